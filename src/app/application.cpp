#include "app/application.h"

#include "app/catalogues.h"
#include "base/datapaths.h"
#include "base/logger.h"
#include "base/quitwatch.h"
#include "config/configmanager.h"
#include "platform/childprocess.h"
#include "platform/colorscheme.h"
#include "platform/windowfunctions.h"
#include "widgets/filechooser.h"
#include "widgets/accessiblenames.h"
#include "widgets/enterpress.h"
#include "widgets/focusring.h"
#include "widgets/namedcomboaccessible.h"
#include "widgets/placeholdertext.h"
#include "widgets/scrollfit.h"
#include "widgets/shownbound.h"
#include "widgets/theme.h"
#include "widgets/windowkeeper.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFont>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QProcessEnvironment>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <QWidget>

namespace vorpix {

namespace {

// The file list of Qt's own file dialog in the program's language. Qt writes sizes and
// dates in the session's formats, which speak the session's language, and names
// folders and drives with words its Chinese catalogue lacks; a file's type is already
// the MIME database's comment in the program's language.
class FileListInProgramLanguage : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() == 0)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1: {
            const QString shown = files->data(source, role).toString();
            return shown.isEmpty() ? shown : formats().formattedDataSize(files->size(source));
        }
        case 2: {
            const QFileInfo info = files->fileInfo(source);
            if (!info.isFile() && info.isRoot())
                return QCoreApplication::translate("vorpix::Application", "驱动器");
            if (!info.isFile() && info.isDir())
                return QCoreApplication::translate("vorpix::Application", "文件夹");
            return files->data(source, role);
        }
        case 3: {
            const QDateTime modified = files->lastModified(source);
            return modified.isValid() ? formats().toString(modified, QLocale::ShortFormat) : QString();
        }
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

private:
    // The session's own formats where it speaks the program's language (a British
    // user's dates stay British), the program's otherwise.
    static QLocale formats()
    {
        const QLocale session = QLocale::system();
        return session.language() == QLocale().language() ? session : QLocale();
    }
};

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    datapaths::applyApplicationIdentity();
    setApplicationDisplayName(isDevInstance() ? QStringLiteral("Vorpix (Dev)") : QStringLiteral("Vorpix"));
    setQuitOnLastWindowClosed(false);

    // The UI font; fontconfig falls back to an installed CJK face for the Chinese texts.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    setFont(font);
    // Named pickers are found by their names on the accessibility bus, as on Windows.
    ui::installNamedComboAccessible();
    // Watches for the quit from the start, so that every quit closes what it must.
    QuitWatch::instance();
}

Application::~Application() = default;

Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

QString Application::dataPath()
{
    return datapaths::appDataDir();
}

bool Application::isDevInstance()
{
    return datapaths::isDevWorld();
}

bool Application::looksLikeDevBuildPath(const QString &path)
{
    return datapaths::looksLikeDevBuildPath(path);
}

void Application::initialize()
{
    datapaths::ensureAppDataDir();
    installEventFilter(this);
    // Every window on its screen, every question above the pins.
    windowkeeper::install();
    // The control that has the keyboard focus shows it, whatever it is and lies on.
    ui::FocusRing::install();
    initLogger();
    ConfigManager &config = ConfigManager::instance();
    config.load();

    applyLanguage();
    connect(&config, &ConfigManager::languageChanged, this, &Application::applyLanguage);

    m_effectiveDark = !isEffectiveDark();
    applyTheme();
    connect(platform::colorSchemeWatcher(), &platform::ColorSchemeWatcher::colorSchemeChanged, this,
            &Application::onSystemColorSchemeChanged);
    connect(&config, &ConfigManager::themeChanged, this, &Application::applyTheme);

    qCInfo(vpCore).noquote() << "Application initialized · v" + applicationVersion();
}

bool Application::isEffectiveDark()
{
    if (!instance())
        return true;
    const QString theme = ConfigManager::instance().theme();
    if (theme == QLatin1String("light"))
        return false;
    if (theme == QLatin1String("dark"))
        return true;
    return platform::systemColorScheme() != platform::ColorScheme::Light;
}

void Application::applyTheme()
{
    const QString theme = ConfigManager::instance().theme();
    platform::ColorScheme scheme;
    if (theme == QLatin1String("light"))
        scheme = platform::ColorScheme::Light;
    else if (theme == QLatin1String("dark"))
        scheme = platform::ColorScheme::Dark;
    else
        scheme = platform::systemColorScheme();
    // Qt 6.4 cannot force a scheme on the style hints; the UI kit colours every
    // window from its own palettes, chosen by the dark flag below. What no style sheet
    // of ours covers (Qt's own dialogs, and the windows they open from under a page
    // whose style sheet colours their texts) takes the theme from the application's
    // palette.
    const bool dark = scheme != platform::ColorScheme::Light;
    qCInfo(vpCore).noquote() << "Theme applied · user choice =" << theme << "· effective ="
                             << (dark ? "dark" : "light");
    ui::detail::darkFlag() = dark;
    platform::noteDesktopPalette();
    setPalette(ui::paletteFor(dark));
    if (dark != m_effectiveDark) {
        m_effectiveDark = dark;
        Q_EMIT effectiveThemeChanged(dark);
    }
}

void Application::onSystemColorSchemeChanged()
{
    if (ConfigManager::instance().theme() != QLatin1String("light")
        && ConfigManager::instance().theme() != QLatin1String("dark"))
        applyTheme();
}

void Application::applyLanguage()
{
    if (m_appTranslator) {
        removeTranslator(m_appTranslator);
        m_appTranslator->deleteLater();
        m_appTranslator = nullptr;
    }
    if (m_qtTranslator) {
        removeTranslator(m_qtTranslator);
        m_qtTranslator->deleteLater();
        m_qtTranslator = nullptr;
    }
    const bool english = ConfigManager::instance().language() == QLatin1String("en_US");
    // Dates, numbers and Qt's own dialogs follow the program's language, not the
    // session's. The desktop's file dialogs speak the session's language: where that
    // differs from the program's, Qt's own dialogs (translated with it) are used.
    QLocale::setDefault(english ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(QLocale::Chinese, QLocale::China));
    setAttribute(Qt::AA_DontUseNativeDialogs,
                 !sessionSpeaks(QProcessEnvironment::systemEnvironment(), english ? QStringLiteral("en") : QStringLiteral("zh")));
    const catalogues::Installed installed = catalogues::install(ConfigManager::instance().language(), this);
    m_appTranslator = installed.program;
    m_qtTranslator = installed.qt;
    if (english) {
        if (m_appTranslator)
            qCInfo(vpCore) << "Language → en_US · loaded vorpix_en_US.qm";
        else
            qCWarning(vpCore) << "Failed to load vorpix_en_US.qm · falling back to source (zh_CN)";
        return;
    }
    if (m_qtTranslator)
        qCInfo(vpCore) << "Language → zh_CN(source language)· loaded qtbase_zh_CN.qm for built-in widget menus";
    else
        qCWarning(vpCore).noquote() << "Language → zh_CN · qtbase_zh_CN.qm not found (resource :/i18n nor"
                                    << QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                    << ")· the toolkit's own menus (a text field's right-click menu) stay English";
}

bool Application::sessionSpeaks(const QProcessEnvironment &environment, const QString &language)
{
    // The language the desktop's own programs show their texts in (gettext's order).
    const auto code = [](const QString &locale) { return locale.section(u'.', 0, 0).section(u'@', 0, 0).section(u'_', 0, 0); };
    QString locale;
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = environment.value(QLatin1String(name));
        if (!locale.isEmpty())
            break;
    }
    const QString localeCode = code(locale);
    if (localeCode.isEmpty() || localeCode == QLatin1String("C") || localeCode == QLatin1String("POSIX"))
        return language == QLatin1String("en");
    const QStringList preferred = environment.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts);
    return (preferred.isEmpty() ? localeCode : code(preferred.constFirst())) == language;
}

bool Application::restartSelf()
{
    return restartWith(QCoreApplication::applicationFilePath());
}

bool Application::restartWith(const QString &program)
{
    qCInfo(vpCore) << "Restart requested · relaunching";
    ConfigManager &config = ConfigManager::instance();
    config.freezeForRestart();
    // The new program lives on after this one: it holds none of this one's descriptors,
    // its standard input and output among them, which whoever started this one may stop
    // reading (its log lines would then wait on a full pipe for ever). Its log file has
    // them all.
    if (const int failed = platform::startDetached({program, {QStringLiteral("--relaunch")}, {}, {}})) {
        // Quitting now would leave the user with no program at all; stay, and keep
        // the settings writable again.
        config.thawAfterFailedRestart();
        qCWarning(vpCore).noquote() << "Restart failed · the new process did not start · staying ·"
                                    << platform::startFailureText(program, failed);
        return false;
    }
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    QTimer::singleShot(2000, qApp, [] { QCoreApplication::exit(0); });
    return true;
}

void Application::applyWindowRounding(QWidget *window)
{
    platform::applyRoundedCorners(window);
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        // Text from outside the program (tool names of AI clients, names in workflow
        // files and bundles, file names, titles of other programs' windows, recognised
        // text) shows as it stands, never as markup that loads a picture or a file: a
        // label is plain text unless it asks for rich text itself, and so is every tool
        // tip, which Qt shows in a label of its own.
        if (auto *label = qobject_cast<QLabel *>(watched); label && label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
        // Qt's own file dialog (its widgets exist once it is polished, before it shows).
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        if (dialog && !dialog->proxyModel() && dialog->findChild<QTreeView *>())
            dialog->setProxyModel(new FileListInProgramLanguage(dialog));
        if (dialog)
            filechooser::fitListColumns(dialog);
    }
    // Whatever filled a control, it lays out no more than a screen of text.
    ui::boundShownTexts(watched, event);
    // A screen reader says what a sighted user reads: no control is only an id.
    ui::nameForReadersOn(watched, event);
    // The prompt of an empty field is read as text is.
    ui::keepPlaceholderReadableOn(watched, event);
    // A button reached by Tab is pressed by Enter too.
    if (ui::pressFocusedButtonOnEnter(watched, event))
        return true;
    ui::keepScrollContentFitted(watched, event);
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowFlags flags = widget->windowFlags();
        if (widget->isWindow() && flags.testFlag(Qt::FramelessWindowHint))
            platform::applyRoundedCorners(widget);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vorpix
