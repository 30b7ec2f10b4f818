// Every window of the program read for contrast, as a user with ordinary sight reads it
// on a 1920 × 1080 desktop: the control center on each of its pages (the settings and
// the MCP page whole, scrolled through), the dialogs they open, the chat window and its
// turn cards, the region overlay with its tool bar and its recording and scrolling
// pickers, the editor, live annotation, pins, the recording bar, the player, notices,
// message boxes and the tray menu, each in the light and the dark theme and in Chinese
// and English. Every text that is not a disabled control's or an unavailable command's
// reads at 4.5:1 (3:1 when large) against what it is painted on, prompts of empty fields
// and headings of menus included, every icon that stands for a control on its own at
// 3:1 (contrastchecks.h); every control that takes input announces a name a person
// reads, and every control that takes the focus by Tab shows it at 3:1
// (accesschecks.h). A fault names the window, the text or the control.
//
// Built as the layout walk (VORPIX_WALK_READS_LAYOUT), the same stops read instead the
// room each window gives its texts on the screen the walk runs on, a small one or one
// at twice the scale (englishchecks.h, layoutFaults): a window larger than its screen,
// a text cut or shortened, a panel or a table wider than its window, naming the window
// and the control.
//
// The walk is a list of stops, each of which opens its windows the way the program
// does and names the window classes it shows. A last check reads the sources for every
// class of window the program has and every dialog or message box it builds in place,
// and fails on any that no stop shows: a new window cannot be left out of the walk.

#include "ai/access/aiimportdialog.h"
#include "ai/access/aiservicedialog.h"
#include "ai/access/providerpicker.h"
#include "ai/aiprofile.h"
#include "annotate/annotateoverlay.h"
#include "annotate/editorwindow.h"
#include "annotate/floatingtoolbar.h"
#include "annotate/tools/tool.h"
#include "app/aichatwiring.h"
#include "app/appcallbacks.h"
#include "app/windowpicker.h"
#include "app/hubcallbacks.h"
#include "app/updateabout.h"
#include "capture/capturemanager.h"
#include "capture/input/automationarmer.h"
#include "capture/input/gesturemanager.h"
#include "capture/scroll/scrollcapturehud.h"
#include "capture/scroll/scrollcapturepreview.h"
#include "history/historypanel.h"
#include "history/storageservice.h"
#include "hub/controlcenter.h"
#include "hub/hubwiring.h"
#include "hub/recordpagewiring.h"
#include "hub/settingspagewiring.h"
#include "hub/trayservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/setup/guidanceupdatemanager.h"
#include "mcp/setup/mcpguidancedialog.h"
#include "mcp/setup/mcppanel.h"
#include "mcp/setup/mcpsetup.h"
#include "pins/pinmanager.h"
#include "pins/pintoolbar.h"
#include "pins/pinwindow.h"
#include "recording/recordingflow.h"
#include "recording/recordingindicator.h"
#include "recording/recordingtrimdialog.h"
#include "recording/recordpanel.h"
#include "recording/videoplayerwindow.h"
#include "settings/settingsbackup.h"
#include "settings/settingspanel.h"
#include "update/licensenotices.h"
#include "update/promo.h"
#include "update/updatedialog.h"
#include "widgets/aiactionoverlay.h"
#include "widgets/aichat/aichatbubble.h"
#include "widgets/aichat/aichatdialog.h"
#include "widgets/aichat/imagepreviewwindow.h"
#include "widgets/aichat/turncard.h"
#include "widgets/colorpickerdialog.h"
#include "widgets/intentdialog.h"
#include "widgets/toastnotification.h"
#include "widgets/vorpixmessagebox.h"
#include "workflow/workflowpanel.h"
#include "workflow/workflowrecordbadge.h"
#include "workflow/workflowrecorder.h"
#include "workflow/workflowstore.h"
#include "../capture/overlaytesting.h"
#include "accesschecks.h"
#include "contrastchecks.h"
#include "englishchecks.h"
#include "hubtest.h"
#include "mcpclientfiles.h"
#include "widgettest.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileDialog>
#include <QGraphicsDropShadowEffect>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>

#include <memory>

using namespace vorpix;
using Page = ControlCenter::Page;

namespace {

// How long the windows of one series may take to show, each read in turn.
constexpr int kSeriesMs = 15000;

#ifdef VORPIX_WALK_READS_LAYOUT
constexpr bool kReadsLayout = true;
#else
constexpr bool kReadsLayout = false;
#endif

// The screen the walk runs on, for the pictures' names: "1366x768", "1280x720@2".
QString screenText()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return QStringLiteral("%1x%2@%3").arg(screen->size().width()).arg(screen->size().height()).arg(screen->devicePixelRatio());
}

// The class names of a window, its own and its bases', without their namespaces.
QStringList classChain(const QObject *o)
{
    QStringList names;
    for (const QMetaObject *m = o->metaObject(); m; m = m->superClass())
        names << QString::fromLatin1(m->className()).section(QLatin1String("::"), -1);
    return names;
}

// The windows on the screen now (tool tips aside: they pass).
QList<QWidget *> shownWindows()
{
    QList<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowType() != Qt::ToolTip && !w->inherits("QTipLabel"))
            windows << w;
    }
    return windows;
}

// One stop of the walk. `shows` names what it brings up: window classes by their name
// ("PinWindow") and windows built in place by their source and kind
// ("src/update/licensenotices.cpp QDialog").
class Walk;
struct Stop {
    QString name;
    QStringList shows;
    std::function<void(Walk &)> open;
};

// Reads windows and keeps what it found.
class Walk {
public:
    explicit Walk(QString where)
        : m_where(std::move(where))
    {
    }

    QStringList faults;
    QStringList read;      // every window read, by stop and class, for the report
    QStringList shownHere; // the class chains of the windows the current stop read

    // What cannot be read in `window` now: its texts and icons, and those of every
    // scroll area in it, scrolled through from top to bottom. A drop shadow paints its
    // widget through a picture in which no text can be told; it is off while the
    // window is read (it changes no colour inside the widget).
    QStringList unreadable(QWidget *window, const QString &name)
    {
        if (kReadsLayout)
            return test::english::layoutFaults(window, m_where + QStringLiteral(" · ") + name);
        QList<QPointer<QGraphicsEffect>> shadows;
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        widgets << window;
        for (QWidget *w : std::as_const(widgets)) {
            if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(w->graphicsEffect()); shadow && shadow->isEnabled()) {
                shadow->setEnabled(false);
                shadows << shadow;
            }
        }
        const QString label = m_where + QStringLiteral(" · ") + name;
        QStringList found = test::contrast::lowContrastTexts(window, label) + test::contrast::lowContrastIcons(window, label);
        for (QScrollArea *scroll : window->findChildren<QScrollArea *>()) {
            QScrollBar *bar = scroll->verticalScrollBar();
            if (!scroll->isVisibleTo(window) || !scroll->widget() || bar->maximum() <= 0)
                continue;
            const int was = bar->value();
            const int step = std::max(100, scroll->viewport()->height() - 40);
            for (int at = 0;; at = std::min(at + step, bar->maximum())) {
                bar->setValue(at);
                QCoreApplication::processEvents();
                if (at != was)
                    found += test::contrast::lowContrastTexts(window, label) + test::contrast::lowContrastIcons(window, label);
                if (at == bar->maximum())
                    break;
            }
            bar->setValue(was);
        }
        for (const QPointer<QGraphicsEffect> &shadow : std::as_const(shadows)) {
            if (shadow)
                shadow->setEnabled(true);
        }
        found.removeDuplicates();
        return found;
    }

    // Reads a shown window once what it shows has settled: its contents and styles may
    // still be arriving from the services, so it is read again until it reads well or
    // a second and a half have passed.
    void readWindow(QWidget *window, const QString &name)
    {
        QVERIFY2(window && window->isVisible(), qUtf8Printable(name + QStringLiteral(" is not on the screen")));
        QStringList found;
        (void)QTest::qWaitFor([&] { return (found = unreadable(window, name)).isEmpty(); }, test::scaledMs(1500));
        // A picture of what failed, for a person to look at.
        if (!found.isEmpty() && QDir().mkpath(QStringLiteral(VORPIX_BINARY_DIR "/gallery")))
            window->grab().save(QStringLiteral(VORPIX_BINARY_DIR "/gallery/%1-%2-%3.png")
                                    .arg(kReadsLayout ? QStringLiteral("layout-%1").arg(screenText()) : QStringLiteral("walk"), m_where,
                                         QString(name).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"))));
        faults += found;
        // Once its contents have settled: what a screen reader says of its controls, and
        // whether each shows the keyboard's focus.
        // (The contrast walk reads these; the layout walk reads only the room.)
        const QString label = m_where + QStringLiteral(" · ") + name;
        int focused = 0;
        if (!kReadsLayout) {
            faults += test::access::unnamedControls(window, label);
            faults += test::access::hiddenFocus(window, label, &focused);
        }
        const QStringList chain = classChain(window);
        shownHere += chain;
        read << name + QStringLiteral(" (") + chain.constFirst()
                    + (focused < 0 ? QStringLiteral(", holds no keyboard)") : QStringLiteral(", %1 focused)").arg(focused));
    }

    // Runs `open` and reads the windows that show after it (a dialog, a message box, a
    // menu: modal ones from within their own loop), then closes them as Cancel would,
    // or hands them to `finish` (which closes them its own way). False when none
    // showed.
    bool readNext(const QString &name, const std::function<void()> &open,
                  const std::function<void(QWidget *)> &finish = {})
    {
        return readSeries({name}, open, {finish});
    }

    // The same for windows that follow one another from one `open` (a file dialog,
    // then what the chosen file brings up): each new window is read under the next of
    // `names` and handed to its `finishes` entry (or closed as Cancel would).
    bool readSeries(const QStringList &names, const std::function<void()> &open,
                    const QList<std::function<void(QWidget *)>> &finishes = {})
    {
        QList<QWidget *> seen = shownWindows();
        qsizetype next = 0;
        QTimer poll;
        poll.setInterval(30);
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (next >= names.size())
                return;
            // A series that stalls inside a modal window's own loop would hold the walk
            // until the test's time runs out: the window is closed and the stop fails.
            if (clock.elapsed() > test::scaledMs(kSeriesMs)) {
                if (QWidget *modal = QApplication::activeModalWidget()) {
                    qWarning().noquote() << "Closed, the series stalled:" << modal->metaObject()->className()
                                         << modal->windowTitle();
                    modal->close();
                }
                return;
            }
            QWidget *window = nullptr;
            for (QWidget *w : shownWindows()) {
                if (!seen.contains(w) && !w->inherits("vorpix::ToastNotification"))
                    window = w;
            }
            if (!window)
                return;
            seen << window;
            const qsizetype at = next++;
            readWindow(window, names.at(at));
            if (at < finishes.size() && finishes.at(at)) {
                finishes.at(at)(window);
            } else if (auto *dialog = qobject_cast<QDialog *>(window)) {
                dialog->reject();
            } else {
                window->close();
            }
        });
        poll.start();
        open();
        (void)QTest::qWaitFor([&] { return next >= names.size(); }, test::scaledMs(kSeriesMs));
        poll.stop();
        return next >= names.size();
    }

private:
    QString m_where;
};

// Shows a window the test made, as the program would, and reads it.
void showAndRead(Walk &walk, QWidget *window, const QString &name)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, test::scaledMs(5000)));
    walk.readWindow(window, name);
}

// The button whose accessible name is `name`, or whose text or accessible name is
// `name` in the language in use (a Chinese source text, as the program's catalogue
// translates it); a %1 in it stands for any text.
QAbstractButton *buttonNamed(QWidget *root, const QString &name)
{
    QStringList patterns;
    for (const QString &n : {name, QCoreApplication::translate("vorpix::aiaccess::AiServicesCard", name.toUtf8().constData()),
                             QCoreApplication::translate("vorpix::SettingsPanel", name.toUtf8().constData())}) {
        QStringList parts = n.split(QLatin1String("%1"));
        for (QString &part : parts)
            part = QRegularExpression::escape(part);
        patterns << QRegularExpression::anchoredPattern(parts.join(QLatin1String(".*")));
    }
    const QRegularExpression pattern(patterns.join(u'|'));
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (pattern.match(b->accessibleName()).hasMatch() || pattern.match(b->text()).hasMatch())
            return b;
    }
    return nullptr;
}

// The windows of the program as its sources make them: every class that is a window
// of its own (a dialog, or a widget that makes itself a window in its constructor), by
// its name; and every dialog, message box, file or input dialog, popup and menu built in
// place, by its source and kind ("src/hub/trayservice.cpp QMenu").
QStringList windowsInSources(const QString &root)
{
    struct Class {
        QStringList bases;
        QString file;
        QString source; // the sources of its file's name, its constructor among them
    };
    QHash<QString, Class> classes;
    QSet<QString> sites;
    static const QRegularExpression declaration(QStringLiteral("\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:\\s*([^{;]+)\\{"));
    static const QList<QPair<QRegularExpression, QString>> inPlace{
        {QRegularExpression(QStringLiteral("\\bnew\\s+QDialog\\s*\\(|\\bQDialog\\s+\\w+\\s*\\(")), QStringLiteral("QDialog")},
        {QRegularExpression(QStringLiteral("\\bQInputDialog::get\\w+\\s*\\(")), QStringLiteral("QInputDialog")},
        {QRegularExpression(QStringLiteral("\\bnew\\s+QMessageBox\\s*\\(|\\bQMessageBox::(information|warning|critical|question|about)\\s*\\(")),
         QStringLiteral("QMessageBox")},
        {QRegularExpression(QStringLiteral("\\bQFileDialog::get\\w+\\s*\\(|\\bnew\\s+QFileDialog\\s*\\(")), QStringLiteral("QFileDialog")},
        {QRegularExpression(QStringLiteral("\\bnew\\s+QFrame\\s*\\([^;]*Qt::Popup")), QStringLiteral("QFrame")},
        {QRegularExpression(QStringLiteral("\\bnew\\s+QWidget\\s*\\([^;]*Qt::(Tool|Popup|Window)\\b")), QStringLiteral("QWidget")},
        {QRegularExpression(QStringLiteral("\\bnew\\s+QMenu\\s*[(;]|\\bQMenu\\s+\\w+\\s*[({;]")), QStringLiteral("QMenu")},
        {QRegularExpression(QStringLiteral("\\w+\\s*->\\s*setWindowFlags\\s*\\([^;]*Qt::Window\\b")), QStringLiteral("Window")},
    };
    QHash<QString, QString> sources; // path → text
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        sources.insert(path, QString::fromUtf8(test::readFile(path)));
    }
    for (auto s = sources.cbegin(); s != sources.cend(); ++s) {
        const QString relative = s.key().mid(root.size() + 1);
        for (const QRegularExpressionMatch &m : declaration.globalMatch(s.value())) {
            Class c;
            c.file = s.key();
            for (QString base : m.captured(2).split(u',')) {
                base = base.simplified().section(u' ', -1).section(QLatin1String("::"), -1).section(u'<', 0, 0);
                c.bases << base;
            }
            classes.insert(m.captured(1), c);
        }
        if (!s.key().endsWith(QLatin1String(".cpp")))
            continue;
        for (const auto &[pattern, kind] : inPlace) {
            if (pattern.match(s.value()).hasMatch())
                sites << relative + u' ' + kind;
        }
    }
    // The source of a class's constructor: from "Name::Name(" to the end of its body.
    const auto constructorOf = [&](const QString &name, const Class &c) {
        const QString stem = QFileInfo(c.file).path() + u'/' + QFileInfo(c.file).completeBaseName();
        const QRegularExpression start(QStringLiteral("\\b%1::%1\\s*\\(").arg(name));
        for (auto s = sources.cbegin(); s != sources.cend(); ++s) {
            if (!s.key().startsWith(stem) && s.key() != c.file)
                continue;
            const QRegularExpressionMatch m = start.match(s.value());
            if (!m.hasMatch())
                continue;
            qsizetype at = s.value().indexOf(u'{', m.capturedEnd());
            int depth = 0;
            for (qsizetype i = at; i >= 0 && i < s.value().size(); ++i) {
                depth += s.value().at(i) == u'{' ? 1 : s.value().at(i) == u'}' ? -1 : 0;
                if (depth == 0)
                    return s.value().mid(m.capturedStart(), i - m.capturedStart());
            }
        }
        return QString();
    };
    static const QStringList widgetRoots{QStringLiteral("QWidget"), QStringLiteral("QFrame"), QStringLiteral("QLabel"),
                                         QStringLiteral("QDialog"), QStringLiteral("QMainWindow")};
    std::function<bool(const QString &, const QStringList &, int)> derives = [&](const QString &name, const QStringList &roots, int depth) {
        if (roots.contains(name))
            return true;
        if (depth > 12 || !classes.contains(name))
            return false;
        const QStringList bases = classes.value(name).bases;
        return std::any_of(bases.begin(), bases.end(), [&](const QString &b) { return derives(b, roots, depth + 1); });
    };
    static const QRegularExpression ownFlags(
        QStringLiteral("(?<![\\w>.])setWindowFlags?\\s*\\(|(?<!new )\\bQ\\w+\\s*\\(\\s*\\w+\\s*,\\s*Qt::(Window|Tool|Popup|ToolTip|Dialog)\\b"));
    QStringList windows(sites.begin(), sites.end());
    for (auto c = classes.cbegin(); c != classes.cend(); ++c) {
        if (derives(c.key(), {QStringLiteral("QDialog"), QStringLiteral("QMainWindow")}, 0)
            || (derives(c.key(), widgetRoots, 0) && ownFlags.match(constructorOf(c.key(), c.value())).hasMatch()))
            windows << c.key();
    }
    windows.sort();
    return windows;
}

} // namespace

class TestContrastWalk : public QObject {
    Q_OBJECT
private:
    PinManager *m_pins = nullptr;
    CaptureManager *m_capture = nullptr;
    app::HubDeps m_deps;
    QString m_shot;
    QString m_bundle;
    qint64 m_conversation = 0;

    ControlCenter *hub()
    {
        app::ensureControlCenter(m_deps);
        return app::hubGuard;
    }

    // The region overlay of the one screen, as a capture request opens it, with a
    // region chosen.
    CaptureOverlay *overlayWithSelection(const std::function<void()> &request)
    {
        request();
        QList<CaptureOverlay *> overlays;
        if (!QTest::qWaitFor([&] { return !(overlays = test::openOverlays()).isEmpty(); }, test::scaledMs(10000)))
            return nullptr;
        CaptureOverlay *overlay = overlays.constFirst();
        test::drag(overlay, QPoint(500, 300), QPoint(1100, 700));
        return overlay;
    }

    // The stops of the walk.
    QList<Stop> stops()
    {
        QList<Stop> list;
        // The control center on every page, as the program builds them.
        list.append({QStringLiteral("control center"), {QStringLiteral("ControlCenter")}, [this](Walk &walk) {
                         ControlCenter *h = hub();
                         h->show();
                         const QMetaEnum pages = QMetaEnum::fromType<Page>();
                         for (int i = 0; i < pages.keyCount(); ++i) {
                             const auto page = Page(pages.value(i));
                             h->showPage(page);
                             QTRY_COMPARE(h->currentPage(), page);
                             if (page == Page::Record)
                                 app::refreshRecordingClips();
                             // Every group of the settings, down to the last.
                             if (page == Page::Settings) {
                                 SettingsPanel *settings = app::settingsPage();
                                 QVERIFY(settings);
                                 settings->showTab(SettingsPanel::About);
                                 settings->showTab(SettingsPanel::General);
                             }
                             walk.readWindow(h, QStringLiteral("control center, page ") + QLatin1String(pages.key(i)));
                         }
                     }});
        // The menus the start page and the recording open: the delay of a capture, a
        // window to capture, a window to record.
        list.append({QStringLiteral("window menus"),
                     {QStringLiteral("src/hub/controlcenter_start.cpp QMenu"), QStringLiteral("src/app/windowpicker.cpp QMenu"),
                      QStringLiteral("src/recording/recordingflow.cpp QMenu")},
                     [this](Walk &walk) {
                         ControlCenter *h = hub();
                         h->show();
                         h->showPage(Page::Start);
                         QPushButton *delay = nullptr;
                         for (QPushButton *card : h->findChildren<QPushButton *>()) {
                             if (card->findChild<QLabel *>(QStringLiteral("HubActionChevron")))
                                 delay = card;
                         }
                         QVERIFY(delay);
                         QTRY_VERIFY(delay->isVisible());
                         QVERIFY(walk.readNext(QStringLiteral("capture delay"), [delay] { delay->click(); }));
                         QVERIFY(walk.readNext(QStringLiteral("window to capture"), [&] { pickAndCaptureWindow(m_capture, h); }));
                         RecordingFlow flow(m_capture);
                         QVERIFY(walk.readNext(QStringLiteral("window to record"), [&] { flow.startScoped(QStringLiteral("window")); }));
                     }});
        // The MCP page once the mouse and keyboard may be handed over: not granted yet,
        // with the AI chat's own grant running.
        list.append({QStringLiteral("MCP page, automation"), {QStringLiteral("ControlCenter")}, [this](Walk &walk) {
                         ConfigManager::instance().setMcpAllowAutomation(true);
                         AutomationArmer::instance().disarm();
                         ControlCenter *h = hub();
                         h->show();
                         h->showPage(Page::Mcp);
                         auto *page = qobject_cast<McpPanel *>(app::hubMcpPanel.data());
                         QVERIFY(page);
                         page->reloadSettings();
                         walk.readWindow(h, QStringLiteral("MCP page, not granted"));
                         AutomationArmer::instance().armForCaller(QStringLiteral("ai_chat"), 120);
                         page->refreshArmState();
                         walk.readWindow(h, QStringLiteral("MCP page, the chat's own grant"));
                         AutomationArmer::instance().disarm();
                         ConfigManager::instance().setMcpAllowAutomation(false);
                     }});
        // The MCP page's dialogs: writing a client's entry into chosen files, and the
        // usage rules.
        list.append({QStringLiteral("MCP dialogs"),
                     {QStringLiteral("src/mcp/setup/mcppanel_clients.cpp QDialog"), QStringLiteral("McpGuidanceDialog")},
                     [this](Walk &walk) {
                         ControlCenter *h = hub();
                         h->show();
                         h->showPage(Page::Mcp);
                         auto *page = qobject_cast<McpPanel *>(app::hubMcpPanel.data());
                         QVERIFY(page);
                         const QString home = QDir::homePath();
                         const QList<mcpsetup::ClaudeCodeTarget> targets{
                             {QStringLiteral("User"), home + QStringLiteral("/.claude.json"), true},
                             {QStringLiteral("Project"), home + QStringLiteral("/project/.mcp.json"), false}};
                         QVERIFY(walk.readNext(QStringLiteral("connect a client"), [&] {
                             page->installWithDialog(QStringLiteral("Claude Code"), targets, mcpsetup::ClientFormat::Json, {});
                         }));
                         McpGuidanceDialog rules(mcpguidance::Kind::ClaudeCode, QString(), h);
                         QVERIFY(walk.readNext(QStringLiteral("usage rules"), [&] { rules.open(); }));
                     }});
        // The settings' dialogs, each closed as Cancel would.
        list.append({QStringLiteral("settings dialogs"),
                     {QStringLiteral("src/settings/settingspanel_data.cpp QInputDialog"), QStringLiteral("src/widgets/filechooser.cpp QFileDialog"),
                      QStringLiteral("AiServiceDialog"), QStringLiteral("AiImportDialog"), QStringLiteral("ColorPickerDialog"),
                      QStringLiteral("src/update/licensenotices.cpp QDialog"), QStringLiteral("PromoDetailDialog"),
                      QStringLiteral("src/ai/access/providerpicker.cpp QFrame"), QStringLiteral("ImportConfirmDialog")},
                     [this](Walk &walk) {
                         ControlCenter *h = hub();
                         h->show();
                         h->showPage(Page::Settings);
                         SettingsPanel *settings = app::settingsPage();
                         QVERIFY(settings);
                         const struct {
                             int group;
                             const char *button;
                         } openers[] = {{SettingsPanel::Ai, QT_TRANSLATE_NOOP("vorpix::aiaccess::AiServicesCard", "新建模型服务")},
                                        {SettingsPanel::Ai, QT_TRANSLATE_NOOP("vorpix::aiaccess::AiServicesCard", "粘贴导入")},
                                        {SettingsPanel::Capture, "capture-default-dir-browse"},
                                        {SettingsPanel::Capture, "ocr-engine-folder"},
                                        {SettingsPanel::Pin, "pin-clear-sessions"},
                                        {SettingsPanel::Privacy, "privacy-export-zip"},
                                        {SettingsPanel::Privacy, "privacy-export-settings"},
                                        {SettingsPanel::Privacy, "privacy-wipe-all"},
                                        {SettingsPanel::Privacy, "mcp-audit-purge-now"},
                                        {SettingsPanel::About, QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "查看开源软件声明全文")},
                                        {SettingsPanel::General, "settings-reset"}};
                         for (const auto &o : openers) {
                             settings->showTab(o.group);
                             QAbstractButton *button = buttonNamed(settings, QString::fromUtf8(o.button));
                             QVERIFY2(button, o.button);
                             QTRY_VERIFY(button->isVisible() && button->isEnabled());
                             QVERIFY2(walk.readNext(QString::fromLatin1(o.button), [button] { button->click(); }), o.button);
                         }
                         // The watermark's colour, with the watermark on.
                         settings->showTab(SettingsPanel::Capture);
                         if (QAbstractButton *on = buttonNamed(settings, QStringLiteral("watermark-enabled")); on && !on->isChecked())
                             on->click();
                         // Named by its colour once one is shown, by its role before.
                         QAbstractButton *colour = buttonNamed(settings, QStringLiteral("水印颜色 %1"));
                         if (!colour)
                             colour = buttonNamed(settings, QStringLiteral("watermark-color"));
                         QVERIFY(colour);
                         QTRY_VERIFY(colour->isVisible() && colour->isEnabled());
                         QVERIFY(walk.readNext(QStringLiteral("watermark colour"), [colour] { colour->click(); }));
                         // The provider list of a new AI service, open.
                         AiProfile blank;
                         blank.id = QStringLiteral("walk");
                         aiaccess::AiServiceDialog service(blank, QString(), true, h);
                         showAndRead(walk, &service, QStringLiteral("AI service"));
                         service.picker()->openPopup();
                         QTRY_VERIFY(service.picker()->popup() && service.picker()->popup()->isVisible());
                         walk.readWindow(service.picker()->popup(), QStringLiteral("AI providers"));
                         service.picker()->popup()->hide();
                         service.reject();
                         // A showcase card opens its product's page.
                         settings->showTab(SettingsPanel::About);
                         QWidget *card = settings->findChild<QWidget *>(QStringLiteral("PromoCard"));
                         QVERIFY(card);
                         QTRY_VERIFY(card->isVisible());
                         QVERIFY(walk.readNext(QStringLiteral("showcase"), [card] {
                             QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
                         }));
                         // Importing a settings bundle: the file dialog, then what the import
                         // changes.
                         settings->showTab(SettingsPanel::Privacy);
                         QAbstractButton *import = buttonNamed(settings, QStringLiteral("privacy-import-settings"));
                         QVERIFY(import);
                         QTRY_VERIFY(import->isVisible());
                         QVERIFY(walk.readSeries({QStringLiteral("import settings, the file"), QStringLiteral("import settings, the review")},
                                                 [import] { import->click(); },
                                                 {[&](QWidget *window) {
                                                     auto *files = qobject_cast<QFileDialog *>(window);
                                                     QVERIFY(files);
                                                     QMetaObject::invokeMethod(
                                                         files, [files, this] { test::choosePath(files, m_bundle); },
                                                         Qt::QueuedConnection);
                                                 }}));
                     }});
        // The chat window with its conversations, a turn that asks for the computer, its
        // dialogs and the picture it shows.
        list.append({QStringLiteral("AI chat"),
                     {QStringLiteral("AiChatDialog"), QStringLiteral("src/widgets/aichat/aichatdialog_conversations.cpp QInputDialog"),
                      QStringLiteral("src/widgets/aichat/aichatdialog_conversations.cpp QMenu"),
                      QStringLiteral("src/widgets/aichat/aichatdialog_attachments.cpp QDialog"),
                      QStringLiteral("src/widgets/aichat/aichatdialog_attachments.cpp QMenu"), QStringLiteral("ImagePreviewWindow"),
                      QStringLiteral("AiChatBubble")},
                     [this](Walk &walk) {
                         if (app::g_detachAiFromHub)
                             app::g_detachAiFromHub();
                         AiChatDialog *chat = aichatwiring::chatWindow();
                         QVERIFY(chat);
                         chat->resize(1200, 800);
                         chat->present();
                         QVERIFY(QTest::qWaitForWindowExposed(chat, test::scaledMs(5000)));
                         walk.readWindow(chat, QStringLiteral("AI chat"));
                         chat->buildProbeStateForDump();
                         QTRY_VERIFY(!chat->findChildren<TurnCard *>().isEmpty());
                         walk.readWindow(chat, QStringLiteral("AI chat, a turn asking for the computer"));
                         auto *conversations = chat->findChild<QListWidget *>(QStringLiteral("ConvList"));
                         QVERIFY(conversations && conversations->count() > 0);
                         const QPoint row = conversations->visualItemRect(conversations->item(0)).center();
                         QVERIFY(walk.readNext(QStringLiteral("conversation menu"), [&] { chat->onConversationContextMenu(row); }));
                         auto *attach = chat->findChild<QToolButton *>(QStringLiteral("AttachBtn"));
                         QVERIFY(attach);
                         QVERIFY(walk.readNext(QStringLiteral("attachment menu"),
                                               [&] { Q_EMIT attach->customContextMenuRequested(QPoint(4, 4)); }));
                         QVERIFY(walk.readNext(QStringLiteral("rename a conversation"),
                                               [&] { chat->requestRenameConversation(m_conversation); }));
                         QVERIFY(walk.readNext(QStringLiteral("a capture from the history"), [&] { chat->pickAttachmentFromHistory(); }));
                         QVERIFY(walk.readNext(QStringLiteral("picture preview"), [&] {
                             chat->showImagePreviewPix(test::solidPixmap(640, 400, QColor(0x35, 0x61, 0x8e)));
                         }));
                         chat->hide();
                         AiChatBubble bubble(test::solidPixmap(320, 200, QColor(0x35, 0x61, 0x8e)));
                         bubble.move(400, 300);
                         showAndRead(walk, &bubble, QStringLiteral("ask-AI bubble"));
                     }});
        // The region overlay: a region chosen with a tool checked, its size menu and the
        // custom size; the pickers of a recording's region and a scrolling capture's.
        list.append({QStringLiteral("region overlay"),
                     {QStringLiteral("CaptureOverlay"), QStringLiteral("src/capture/overlay/overlayselection.cpp QInputDialog"),
                      QStringLiteral("src/capture/overlay/overlayselection.cpp QMenu")},
                     [this](Walk &walk) {
                         CaptureOverlay *overlay = overlayWithSelection([this] { m_capture->requestRegion(); });
                         QVERIFY(overlay);
                         CaptureOverlayTestAccess access{*overlay};
                         QTRY_VERIFY(access.toolbar() && access.toolbar()->isVisible());
                         access.setActiveToolById(QStringLiteral("rect"));
                         walk.readWindow(overlay, QStringLiteral("region overlay, a tool checked"));
                         QVERIFY(walk.readNext(QStringLiteral("size menu"), [&] { access.showSizeMenu(QPoint(600, 600)); }));
                         QVERIFY(walk.readNext(QStringLiteral("custom size"), [&] { access.askCustomSize(); }));
                         // Cancelled as the user would: the next request opens anew.
                         QPointer<CaptureOverlay> first(overlay);
                         QTest::keyClick(overlay, Qt::Key_Escape);
                         QTRY_VERIFY(!first);
                         for (const auto &[name, request] :
                              {std::pair<QString, std::function<void()>>{QStringLiteral("recording's region"),
                                                                         [this] { m_capture->requestRegionForGifRecording(); }},
                               std::pair<QString, std::function<void()>>{QStringLiteral("scrolling capture's region"),
                                                                         [this] { m_capture->requestRegionForScrollCapture(); }}}) {
                             CaptureOverlay *picker = overlayWithSelection(request);
                             QVERIFY(picker);
                             walk.readWindow(picker, QStringLiteral("region overlay, the ") + name);
                             QPointer<CaptureOverlay> shown(picker);
                             QTest::keyClick(picker, Qt::Key_Escape);
                             QTRY_VERIFY(!shown);
                         }
                     }});
        // A scrolling capture's bar and its preview of the long image.
        list.append({QStringLiteral("scrolling capture"), {QStringLiteral("ScrollCaptureHud"), QStringLiteral("ScrollCapturePreview")},
                     [](Walk &walk) {
                         ScrollCaptureHud hud;
                         hud.setAutoScrollAvailable(true);
                         hud.setStatus(3, QSize(1200, 2400));
                         hud.setUndoEnabled(true);
                         hud.setAnchorRect(QRect(400, 200, 800, 600));
                         showAndRead(walk, &hud, QStringLiteral("scrolling capture bar"));
                         hud.setAutoScrolling(true);
                         walk.readWindow(&hud, QStringLiteral("scrolling capture bar, scrolling"));
                         ScrollCapturePreview preview;
                         preview.setAnchorRect(QRect(400, 200, 800, 600));
                         preview.setPreview(test::solidPixmap(400, 1200, QColor(0x35, 0x61, 0x8e)));
                         showAndRead(walk, &preview, QStringLiteral("scrolling capture preview"));
                     }});
        // The editor viewing a capture and editing it with a tool checked, and its menu.
        list.append({QStringLiteral("editor"), {QStringLiteral("EditorWindow"), QStringLiteral("src/annotate/editorwindow_output.cpp QMenu")},
                     [this](Walk &walk) {
                         EditorWindow editor(QPixmap(m_shot), m_shot);
                         editor.resize(1280, 860);
                         showAndRead(walk, &editor, QStringLiteral("editor, viewing"));
                         editor.setViewMode(EditorWindow::Edit);
                         QTRY_VERIFY(editor.toolbar() && editor.toolbar()->isVisible());
                         editor.toolbar()->setActiveToolId(QStringLiteral("arrow"));
                         walk.readWindow(&editor, QStringLiteral("editor, editing"));
                         const std::unique_ptr<QMenu> menu(editor.buildContextMenu());
                         QVERIFY(walk.readNext(QStringLiteral("editor menu"), [&] { menu->popup(editor.mapToGlobal(QPoint(300, 300))); }));
                     }});
        // Live annotation on the screen, its bar with a tool checked.
        list.append({QStringLiteral("live annotation"),
                     {QStringLiteral("AnnotateOverlay"), QStringLiteral("AnnotateToolbar"),
                      QStringLiteral("src/annotate/annotatetoolbar.cpp QWidget")},
                     [](Walk &walk) {
                         auto *live = new AnnotateOverlay(nullptr);
                         live->startOnScreen(QGuiApplication::primaryScreen());
                         AnnotateToolbar *bar = live->toolbar();
                         QVERIFY(bar);
                         QTRY_VERIFY(bar->isVisible());
                         live->applyTool(AnnotateTool::Arrow);
                         walk.readWindow(live, QStringLiteral("live annotation"));
                         walk.readWindow(bar, QStringLiteral("live-annotation bar"));
                         // The preset colours, shown as the pointer rests on the colour button.
                         auto *colour = bar->findChild<QToolButton *>(QStringLiteral("color"));
                         QVERIFY(colour);
                         QEnterEvent enter(QPointF(4, 4), QPointF(colour->mapToGlobal(QPoint(4, 4))),
                                           QPointF(colour->mapToGlobal(QPoint(4, 4))));
                         QCoreApplication::sendEvent(colour, &enter);
                         QTRY_VERIFY(bar->colorPopup() && bar->colorPopup()->isVisible());
                         walk.readWindow(bar->colorPopup(), QStringLiteral("live-annotation colours"));
                         live->close();
                     }});
        // A pin under the pointer with its tool bar, its menu and its text's window.
        list.append({QStringLiteral("pin"),
                     {QStringLiteral("PinWindow"), QStringLiteral("PinToolbar"), QStringLiteral("src/pins/pinwindow_text.cpp QDialog"),
                      QStringLiteral("src/pins/pinwindow_output.cpp QMenu")},
                     [this](Walk &walk) {
                         PinWindow *pin = m_pins->livePins().constFirst();
                         QVERIFY(pin);
                         pin->show();
                         QVERIFY(QTest::qWaitForWindowExposed(pin, test::scaledMs(5000)));
                         QEnterEvent enter(QPointF(40, 40), QPointF(pin->mapToGlobal(QPoint(40, 40))),
                                           QPointF(pin->mapToGlobal(QPoint(40, 40))));
                         QCoreApplication::sendEvent(pin, &enter);
                         QTRY_VERIFY(pin->isHovered());
                         walk.readWindow(pin, QStringLiteral("pin, under the pointer"));
                         QTRY_VERIFY(pin->toolbar() && pin->toolbar()->isVisible());
                         walk.readWindow(pin->toolbar(), QStringLiteral("pin tool bar"));
                         QVERIFY(walk.readNext(QStringLiteral("pin menu"),
                                               [pin] { pin->contextMenu()->popup(pin->mapToGlobal(QPoint(40, 40))); }));
                         // The opacity's rows, with the note a desktop without compositing gets.
                         auto *opacity = pin->contextMenu()->findChild<QMenu *>(QStringLiteral("opacityMenu"));
                         QVERIFY(opacity);
                         QVERIFY(walk.readNext(QStringLiteral("pin opacity"),
                                               [pin, opacity] { opacity->popup(pin->mapToGlobal(QPoint(60, 60))); }));
                         QVERIFY(walk.readNext(QStringLiteral("recognised text"), [pin] {
                             PinWindow::showTextResultDialog(pin, QStringLiteral("OCR"), QStringLiteral("Vorpix 2026\n发票 128.50"));
                         }));
                     }});
        // Recording: its bar running and paused, the trimming of a recording, the player.
        list.append({QStringLiteral("recording"),
                     {QStringLiteral("RecordingIndicator"), QStringLiteral("RecordingTrimDialog"), QStringLiteral("VideoPlayerWindow")},
                     [](Walk &walk) {
                         RecordingIndicator bar;
                         bar.setAudioVisible(true);
                         bar.updateProgress(90, 3000);
                         bar.updateAudioLevel(0.6);
                         bar.positionForRegion(QRect(400, 200, 800, 600));
                         showAndRead(walk, &bar, QStringLiteral("recording bar"));
                         bar.setPaused(true);
                         walk.readWindow(&bar, QStringLiteral("recording bar, paused"));
                         RecordingTrimDialog trim(QStringLiteral("/nonexistent/Vorpix_Recording.gif"), 120, 30);
                         showAndRead(walk, &trim, QStringLiteral("trim"));
                         VideoPlayerWindow player;
                         player.resize(900, 600);
                         showAndRead(walk, &player, QStringLiteral("video player"));
                     }});
        // Notices: a plain one, one with a thumbnail, a copied text.
        list.append({QStringLiteral("notices"), {QStringLiteral("ToastNotification")}, [](Walk &walk) {
                         ToastNotification::notify(QStringLiteral("截图已保存"), QStringLiteral("/home/user/Pictures/Vorpix/截图.png"), 0);
                         QTRY_VERIFY(ToastNotification::current());
                         walk.readWindow(ToastNotification::current(), QStringLiteral("notice"));
                         ToastNotification::notifyThumbnail(QStringLiteral("截图已复制"), test::solidPixmap(1920, 1080, Qt::darkCyan),
                                                            [] {}, [] {});
                         QTRY_VERIFY(ToastNotification::current());
                         walk.readWindow(ToastNotification::current(), QStringLiteral("notice with a thumbnail"));
                         ToastNotification::notifyCopied(QStringLiteral("Hello, Vorpix"));
                         QTRY_VERIFY(ToastNotification::current());
                         walk.readWindow(ToastNotification::current(), QStringLiteral("copied notice"));
                         ToastNotification::dismissAll();
                     }});
        // The program's message box of each kind, the intent dialog, the colour picker.
        list.append({QStringLiteral("message boxes"),
                     {QStringLiteral("VorpixMessageBox"), QStringLiteral("IntentDialog"), QStringLiteral("ColorPickerDialog")},
                     [](Walk &walk) {
                         const std::pair<VorpixMessageBox::Kind, const char *> kinds[] = {{VorpixMessageBox::Info, "information"},
                                                                                          {VorpixMessageBox::Warning, "warning"},
                                                                                          {VorpixMessageBox::Critical, "critical"},
                                                                                          {VorpixMessageBox::Question, "question"}};
                         for (const auto &[kind, kindName] : kinds) {
                             VorpixMessageBox box(nullptr, kind, QStringLiteral("删除截图"),
                                                  QStringLiteral("确定要删除这 3 张截图吗？文件会移到回收站。"), QStringLiteral("删除"),
                                                  QStringLiteral("取消"));
                             showAndRead(walk, &box, QStringLiteral("message box, ") + QLatin1String(kindName));
                         }
                         IntentDialog intent;
                         showAndRead(walk, &intent, QStringLiteral("intent"));
                         ColorPickerDialog picker(QColor(0xF0, 0x7A, 0x1F, 200), nullptr, QString(), true);
                         showAndRead(walk, &picker, QStringLiteral("colour picker"));
                     }});
        // The marker of an AI action, the badge of a workflow being recorded.
        list.append({QStringLiteral("markers"), {QStringLiteral("AiActionOverlay"), QStringLiteral("WorkflowRecordBadge")},
                     [](Walk &walk) {
                         AiActionOverlay overlay;
                         overlay.showAction(QRect(620, 420, 160, 40), QStringLiteral("点击"), QStringLiteral("「保存」按钮"));
                         QTRY_VERIFY(overlay.isVisible());
                         walk.readWindow(&overlay, QStringLiteral("AI action"));
                         overlay.markResult(true, QStringLiteral("已完成"));
                         walk.readWindow(&overlay, QStringLiteral("AI action, done"));
                         WorkflowRecordBadge badge;
                         badge.setInitiator(WorkflowRecorder::User);
                         badge.setStepCount(2);
                         badge.setLastTool(QStringLiteral("click"));
                         showAndRead(walk, &badge, QStringLiteral("workflow recording badge"));
                     }});
        // The history and the workflows in windows of their own.
        list.append({QStringLiteral("history and workflow windows"),
                     {QStringLiteral("HistoryPanel"), QStringLiteral("src/history/historypanel_detail.cpp QMenu"), QStringLiteral("WorkflowPanel")},
                     [](Walk &walk) {
                         HistoryPanel history;
                         history.resize(1280, 860);
                         showAndRead(walk, &history, QStringLiteral("history window"));
                         QTRY_VERIFY(!history.listedRecords().isEmpty());
                         history.selectId(history.listedRecords().constFirst().id);
                         walk.readWindow(&history, QStringLiteral("history window, a capture chosen"));
                         QVERIFY(walk.readNext(QStringLiteral("capture menu"),
                                               [&] { history.showItemMenu(history.mapToGlobal(QPoint(400, 300))); }));
                         WorkflowPanel workflows;
                         workflows.resize(1100, 760);
                         showAndRead(walk, &workflows, QStringLiteral("workflow window"));
                     }});
        // An update offered.
        list.append({QStringLiteral("update"), {QStringLiteral("UpdateDialog")}, [](Walk &walk) {
                         UpdateDialog dialog(QStringLiteral("9.9.0"), QStringLiteral("- 更快的区域截图\n- 修复若干问题"),
                                             QStringLiteral("https://vorpix.app/download/vorpix-9.9.0.run"), QStringLiteral("2026-12-01"));
                         showAndRead(walk, &dialog, QStringLiteral("update"));
                     }});
        // The tray menu, and the delay it asks for.
        list.append({QStringLiteral("tray"), {QStringLiteral("src/hub/trayservice.cpp QMenu"), QStringLiteral("src/hub/trayservice.cpp QInputDialog")},
                     [](Walk &walk) {
                         TrayService &tray = TrayService::instance();
                         tray.buildMenu();
                         // With the isolated desktop running: its line of status shows too.
                         tray.setBackgroundMode(true, false);
                         QVERIFY(walk.readNext(QStringLiteral("tray menu"), [&] { tray.menu()->popup(QPoint(200, 200)); }));
                         tray.setBackgroundMode(false, false);
                         // The delay's own choice, the last row of its submenu.
                         QMenu *delay = nullptr;
                         for (QAction *row : tray.menu()->actions()) {
                             if (row->menu() && row->menu()->title() == QCoreApplication::translate("vorpix::TrayService", "延时截图"))
                                 delay = row->menu();
                         }
                         QVERIFY(delay);
                         QVERIFY(walk.readNext(QStringLiteral("delayed capture"), [delay] { delay->actions().constLast()->trigger(); }));
                     }});
        // The first use of mouse gestures, and the prompt of outdated usage rules.
        list.append({QStringLiteral("prompts"),
                     {QStringLiteral("src/capture/input/gesturemanager.cpp QMessageBox"),
                      QStringLiteral("src/mcp/setup/guidanceupdatemanager.cpp QMessageBox")},
                     [](Walk &walk) {
                         ConfigManager::instance().setGlobalMouseOnboardingShown(false);
                         GestureManager gestures;
                         QVERIFY(walk.readNext(QStringLiteral("mouse gestures"), [&] { gestures.showOnboardingDialogIfNeeded(); }));
                         GuidanceUpdateManager guidance;
                         mcpguidance::OutdatedTarget outdated;
                         outdated.kind = mcpguidance::Kind::ClaudeCode;
                         outdated.target.label = QStringLiteral("Claude Code");
                         outdated.target.path = QDir::homePath() + QStringLiteral("/.claude/CLAUDE.md");
                         QVERIFY(walk.readNext(QStringLiteral("usage rules outdated"),
                                               [&] { guidance.showPrompt({outdated}, QStringLiteral("walk")); }));
                     }});
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // What a user has after a while: captures and a recording in the history, a
        // conversation, a workflow, a pin on the desktop, AI clients in every state.
        StorageService &store = StorageService::instance();
        QVERIFY(store.initialize());
        m_shot = QDir(Application::dataPath()).filePath(QStringLiteral("Vorpix_Region_1.png"));
        QVERIFY(test::solidPixmap(640, 360, QColor(0x35, 0x61, 0x8e)).save(m_shot, "PNG"));
        QVERIFY(store.insertShot(test::solidPixmap(640, 360, QColor(0x35, 0x61, 0x8e)), m_shot, QString(),
                                 ConfigManager::categoryToken(ConfigManager::Screenshot))
                > 0);
        const QString recording = QDir(Application::dataPath()).filePath(QStringLiteral("Vorpix_Recording_1.mp4"));
        QVERIFY(test::writeFile(recording, QByteArray(4096, '\0')));
        const qint64 clip = store.insertShot(test::solidPixmap(320, 200, Qt::darkBlue), recording, QString(),
                                             ConfigManager::categoryToken(ConfigManager::Recording));
        QVERIFY(clip > 0);
        QVERIFY(store.setMediaInfo(clip, 3000, 30));
        m_conversation = store.createConversation(QStringLiteral("发布说明"));
        QVERIFY(m_conversation > 0);
        QVERIFY(store.appendMessage(m_conversation, QStringLiteral("user"), QStringLiteral("你好"), {}) > 0);
        QVERIFY(store.insertMcpAudit(QStringLiteral("claude-code"), QStringLiteral("click"), QStringLiteral("{\"x\":10,\"y\":20}"),
                                     QStringLiteral("ok"), QStringLiteral("auto"), {}, McpAuditMeta{QStringLiteral("local"), false, 0})
                > 0);
        QVERIFY(test::writeMcpClientsInEveryState());
        QVERIFY(WorkflowStore::instance().initialize());
        WorkflowRecord flow;
        flow.name = QStringLiteral("周报导出");
        flow.steps.append(WorkflowStep{QStringLiteral("press_key"), {{"key", "ctrl+s"}}, 0, 0, {}, {}});
        QVERIFY(WorkflowStore::instance().save(flow));
        // A bundle of the settings as they are, and a setting changed since, so its
        // import has something to show.
        m_bundle = QDir(Application::dataPath()).filePath(QStringLiteral("walk.vorpix-settings"));
        QCOMPARE(settingsbackup::exportTo(m_bundle).status, int(settingsbackup::Ok));
        ConfigManager::instance().setRecordingFps(ConfigManager::instance().recordingFps() == 30 ? 20 : 30);

        UpdateAboutSources::installFor(qApp);
        app::installAiCards();
        m_pins = new PinManager(qApp);
        m_capture = new CaptureManager(qApp);
        m_capture->setPinManager(m_pins);
        m_deps = test::quietHubDeps(m_pins);
        app::installHubCallbacks(m_deps);
        aichatwiring::install(m_capture, [](const QPixmap &) {});
        m_pins->createPin(test::solidPixmap(400, 240, QColor(0xc7, 0x75, 0x2c)), QStringLiteral("Region"),
                          QStringLiteral("/home/someone/Pictures/Vorpix/Screenshots/Vorpix_Region_20240611_093015.png"));
        QCOMPARE(int(m_pins->livePins().size()), 1);
    }

    void cleanupTestCase()
    {
        delete app::hubGuard.data();
        m_pins->closeAll(true);
    }

    // The whole walk in one theme and one language.
    void walk_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        for (const QString &language : {QStringLiteral("zh_CN"), QStringLiteral("en_US")}) {
            for (const bool dark : {false, true})
                QTest::addRow("%s, %s", dark ? "dark" : "light", qPrintable(language)) << dark << language;
        }
    }
    void walk()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        ConfigManager::instance().setLanguage(language);
        // What the program does on a change of language: the chat window and the tray's
        // menu are built again in it (the control center follows below).
        QVERIFY(aichatwiring::rebuildChatWindow());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TrayService::instance().retranslate();
        test::useTheme(dark);
        // The control center as a user opens it in this theme and language.
        delete app::hubGuard.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app::ensureControlCenter(m_deps);
        QVERIFY(app::hubGuard);
        app::hubGuard->resize(ControlCenter::initialSizeFor(QGuiApplication::primaryScreen()->availableGeometry().size()));

        Walk walk(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1String(", "), QLatin1String("-")));
        QStringList missing;
        for (const Stop &stop : stops()) {
            walk.shownHere.clear();
            const bool failedBefore = QTest::currentTestFailed();
            stop.open(walk);
            // A stop that could not finish has said why; the others are read still.
            if (QTest::currentTestFailed() && !failedBefore)
                missing << QStringLiteral("%1: did not finish").arg(stop.name);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // What the stop says it shows, it showed.
            for (const QString &shown : stop.shows) {
                const QString kind = shown.section(u' ', -1);
                if (!walk.shownHere.contains(kind))
                    missing << QStringLiteral("%1: no %2 was read").arg(stop.name, shown);
            }
        }
        qInfo().noquote() << "Read:" << walk.read.join(QStringLiteral("; "));
        walk.faults.removeDuplicates();
        for (const QString &fault : std::as_const(walk.faults))
            qWarning().noquote() << fault;
        QVERIFY2(missing.isEmpty(), qUtf8Printable(missing.join(u'\n')));
        QVERIFY2(walk.faults.isEmpty(),
                 qUtf8Printable((kReadsLayout ? QStringLiteral("%1 text(s) or control(s) without their room on a %2 screen:\n")
                                                    .arg(walk.faults.size())
                                                    .arg(screenText())
                                              : QStringLiteral("%1 text(s) or icon(s) cannot be read:\n").arg(walk.faults.size()))
                                + walk.faults.join(u'\n')));
    }

    // The sources' windows, each shown by a stop of the walk: every class that is a
    // window of its own (a dialog, or a widget that makes itself a window in its
    // constructor) and every dialog, message box, file or input dialog, popup and menu
    // built in place.
    void everyWindowIsWalked()
    {
        QSet<QString> walked;
        for (const Stop &stop : stops()) {
            for (const QString &shown : stop.shows)
                walked << shown;
        }
        // Windows with nothing to read: they paint neither a text nor an icon.
        const QMap<QString, QString> notWalked{
            {QStringLiteral("ScrollCaptureMaskOverlay"), QStringLiteral("dims the screen round a scrolling capture")},
            {QStringLiteral("RecordingFrame"), QStringLiteral("the dashed line round a recorded region")},
            {QStringLiteral("FramelessDialog"), QStringLiteral("the base of the program's dialogs, shown through them")},
            {QStringLiteral("src/app/aichatwiring.cpp Window"), QStringLiteral("the AI chat made a window of its own, read as such")},
            // Menus in the program's palette with no style of their own, as the pin's
            // parts are; each needs codes or recognised text found in the pin.
            {QStringLiteral("src/pins/pinwindow_qr.cpp QMenu"), QStringLiteral("the codes found in a pin")},
            {QStringLiteral("src/pins/pinwindow_text.cpp QMenu"), QStringLiteral("what to do with text chosen in a pin")},
        };
        const QStringList found = windowsInSources(QStringLiteral(VORPIX_SOURCE_DIR));
        QVERIFY2(found.size() > 30, qPrintable(QString::number(found.size())));
        QStringList left;
        for (const QString &window : found) {
            if (!walked.contains(window) && !notWalked.contains(window))
                left << window;
        }
        QVERIFY2(left.isEmpty(), qUtf8Printable(QStringLiteral("windows no stop of the walk shows:\n") + left.join(u'\n')));
    }

    // The checks find what they look for: an enabled label in the disabled grey, a
    // white title on a light red, a grey icon on orange; and not their readable forms.
    void checksFindFaults()
    {
        test::useTheme(false);
        QWidget root;
        root.setObjectName(QStringLiteral("Root"));
        root.setStyleSheet(QStringLiteral("#Root { background: #ffffff; }"));
        root.setAttribute(Qt::WA_StyledBackground);
        root.resize(300, 120);
        auto *label = new QLabel(QStringLiteral("○ Not granted"), &root);
        label->setGeometry(10, 10, 200, 24);
        auto *button = new QToolButton(&root);
        button->setGeometry(10, 50, 33, 33);
        button->setIconSize(QSize(19, 19));
        button->setStyleSheet(QStringLiteral("QToolButton { background: #c7752c; border: none; }"));
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root, test::scaledMs(5000)));
        const auto check = [&](const QColor &text, const QColor &icon) {
            label->setStyleSheet(QStringLiteral("color: %1;").arg(text.name()));
            button->setIcon(IconFactory::make(IconFactory::Square, icon, 24));
            return test::contrast::lowContrastTexts(&root, QStringLiteral("fixture"))
                   + test::contrast::lowContrastIcons(&root, QStringLiteral("fixture"));
        };
        QCOMPARE(check(ui::Light::TextDisabled, QColor(0xE0, 0xE0, 0xE0)).size(), 2);
        QVERIFY2(check(ui::Light::TextSecondary, ui::Color::OnBrandPrimary).isEmpty(),
                 qUtf8Printable(check(ui::Light::TextSecondary, ui::Color::OnBrandPrimary).join(u'\n')));
        // A disabled control is not held to it.
        label->setEnabled(false);
        button->setEnabled(false);
        QVERIFY(check(ui::Light::TextDisabled, QColor(0xE0, 0xE0, 0xE0)).isEmpty());
    }
};

VORPIX_WIDGET_TEST_MAIN(TestContrastWalk)

#include "tst_contrastwalk.moc"
