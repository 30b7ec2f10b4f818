// The program in English, as a user who sets the language to English sees it at
// 1920 × 1080: the tray menu, the control center's rail and each of its pages built
// the way the program builds them. Read from the widgets themselves: no Chinese left
// (except the texts that stay Chinese in every language), no label or button whose
// text is cut or wider than the widget, and counts of one in the singular. Pictures
// of each go to <build>/gallery/en-*.png for a person to look at.

#include "app/aichatwiring.h"
#include "app/appcallbacks.h"
#include "app/hubcallbacks.h"
#include "capture/capturemanager.h"
#include "history/storageservice.h"
#include "hub/controlcenter.h"
#include "hub/hubwiring.h"
#include "hub/trayservice.h"
#include "pins/pinmanager.h"
#include "pins/pinwindow.h"
#include "widgets/button.h"
#include "hubtest.h"
#include "widgettest.h"
#include "workflow/workflowstore.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

using namespace vorpix;
using Page = ControlCenter::Page;

namespace {

bool hasChinese(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
    return han.match(text).hasMatch();
}

// Texts that the program shows in Chinese in every language: those listed in
// i18n/untranslated.tsv (a %1 there stands for any text), and fixed texts built
// without translation (the workflow list's count badge and its rows).
bool staysChinese(const QString &text)
{
    static const QList<QRegularExpression> listed = [] {
        QList<QRegularExpression> patterns;
        QFile file(QStringLiteral(VORPIX_SOURCE_DIR "/i18n/untranslated.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return patterns;
        static const QRegularExpression placeholder(QStringLiteral("%\\d"));
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QString source = line.section(u'\t', 1).replace(QLatin1String("\\n"), QLatin1String("\n"));
            QStringList parts;
            for (const QString &part : source.split(placeholder))
                parts << QRegularExpression::escape(part);
            patterns << QRegularExpression(QRegularExpression::anchoredPattern(parts.join(QLatin1String(".*"))),
                                           QRegularExpression::DotMatchesEverythingOption);
        }
        return patterns;
    }();
    static const QRegularExpression fixed(QStringLiteral("^(\\d+ 条|\\d+ / \\d+ 条)$|\\d+ 步 · 跑过 \\d+ 次"));
    return fixed.match(text).hasMatch()
           || std::any_of(listed.begin(), listed.end(), [&](const QRegularExpression &re) { return re.match(text).hasMatch(); });
}

// "1 pins", "1 minutes ago": a count of one that kept the plural.
bool wrongSingular(const QString &text)
{
    static const QRegularExpression one(QStringLiteral("(^|[^\\d.,:/])1 (pins|items|minutes|hours|days|seconds|steps|"
                                                       "workflows|windows|clips|frames|records|entries|tools|clients|"
                                                       "hotkeys|codes|times)\\b"));
    return one.match(text).hasMatch();
}

QString plain(const QString &text)
{
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
    return t;
}

QString where(const QWidget *w)
{
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            name = p->objectName() + u'/' + name;
            break;
        }
    }
    return name;
}

// The innermost widgets of a scroll area's content that reach past its visible width:
// what makes the content too wide.
QStringList pastTheEdge(QScrollArea *scroll)
{
    QWidget *content = scroll->widget();
    const int edge = scroll->viewport()->width();
    const auto reaches = [&](QWidget *w) {
        return w->isVisibleTo(content) && w->mapTo(content, QPoint(w->width(), 0)).x() > edge;
    };
    QStringList found;
    for (QWidget *w : content->findChildren<QWidget *>()) {
        if (!reaches(w))
            continue;
        const QList<QWidget *> children = w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        if (std::none_of(children.begin(), children.end(), reaches))
            found << where(w);
    }
    found.removeDuplicates();
    return found.mid(0, 6);
}

// What a user would find wrong in the visible widgets under `root`.
QStringList faultsIn(QWidget *root)
{
    QStringList faults;
    const auto text = [&](const QWidget *w, const QString &t) {
        if (hasChinese(t) && !staysChinese(t))
            faults << QStringLiteral("Chinese in %1: %2").arg(where(w), t);
        if (wrongSingular(t))
            faults << QStringLiteral("plural for one in %1: %2").arg(where(w), t);
    };
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root) || w->width() <= 0 || w->height() <= 0)
            continue;
        if (!w->toolTip().isEmpty())
            text(w, w->toolTip());
        if (!w->accessibleName().isEmpty())
            text(w, w->accessibleName());
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty())
                continue;
            // A services row is named after the user's own profile (data, not a text of
            // the program), like the chat's provider list below.
            if (label->objectName() == QLatin1String("AiRowName"))
                continue;
            text(label, label->text());
            const QRect box = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                            -label->margin());
            const bool rich = label->textFormat() == Qt::RichText
                              || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            QSize needed;
            if (rich) {
                QTextDocument doc;
                doc.setDefaultFont(label->font());
                doc.setDocumentMargin(0);
                doc.setHtml(label->text());
                if (label->wordWrap())
                    doc.setTextWidth(box.width());
                needed = QSize(label->wordWrap() ? 0 : qCeil(doc.idealWidth()), qCeil(doc.size().height()) - 2);
            } else if (label->wordWrap()) {
                needed = QSize(0, label->fontMetrics()
                                      .boundingRect(QRect(0, 0, box.width(), 100000), Qt::TextWordWrap | label->alignment(),
                                                    label->text())
                                      .height());
            } else {
                const QStringList lines = label->text().split(u'\n');
                int widest = 0;
                for (const QString &line : lines)
                    widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
                needed = QSize(widest, label->fontMetrics().height() * int(lines.size()) - 2);
            }
            if (needed.width() > box.width() || needed.height() > box.height() + 1)
                faults << QStringLiteral("cut label %1 (%2×%3 needs %4×%5): %6")
                              .arg(where(label))
                              .arg(box.width())
                              .arg(box.height())
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(label->text());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            const QString t = plain(button->text());
            if (t.isEmpty())
                continue;
            text(button, t);
            int needed = button->fontMetrics().horizontalAdvance(t) + 8;
            if (!button->icon().isNull())
                needed += button->iconSize().width() + 4;
            // A check or radio box: the style's own measure of its indicator, spacing and text.
            if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
                needed = button->sizeHint().width();
            if (auto *b = qobject_cast<ui::Button *>(button); b && !b->kbd().isEmpty())
                needed += button->fontMetrics().horizontalAdvance(b->kbd()) + 12;
            if (needed > button->width())
                faults << QStringLiteral("cut button %1 (%2 wide needs %3): %4")
                              .arg(where(button))
                              .arg(button->width())
                              .arg(needed)
                              .arg(t);
        } else if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            // A page or panel that lays out wider than the window hides its right edge
            // behind a scroll bar: what is past it is cut for the user just the same.
            if (scroll->widgetResizable() && scroll->widget() && scroll->horizontalScrollBar()->maximum() > 0)
                faults << QStringLiteral("too wide for the window: %1 (%2 wide needs %3; past the edge: %4)")
                              .arg(where(scroll))
                              .arg(scroll->viewport()->width())
                              .arg(scroll->viewport()->width() + scroll->horizontalScrollBar()->maximum())
                              .arg(pastTheEdge(scroll).join(QLatin1String(", ")));
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // The chat's provider list shows the user's own profile names (data, not
            // texts of the program).
            if (combo->objectName() == QLatin1String("AiProfileCombo"))
                continue;
            for (int i = 0; i < combo->count(); ++i)
                text(combo, combo->itemText(i));
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            text(edit, edit->placeholderText());
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            const QAbstractItemModel *model = view->model();
            if (!model)
                continue;
            for (int c = 0; c < model->columnCount(); ++c)
                text(view, model->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < model->rowCount(); ++r) {
                for (int c = 0; c < model->columnCount(); ++c)
                    text(view, model->index(r, c).data().toString());
            }
        }
    }
    faults.removeDuplicates();
    return faults;
}

// The rows of a menu and its submenus: Chinese, wrong singulars, and rows whose text
// (with its shortcut hint) is wider than the row the menu gives it.
QStringList faultsInMenu(QMenu *menu)
{
    QStringList faults;
    menu->ensurePolished();
    menu->adjustSize();
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QString t = plain(action->text());
        const QStringList parts = t.split(u'\t');
        if (hasChinese(t) || hasChinese(action->toolTip()))
            faults << QStringLiteral("Chinese in the menu: %1 %2").arg(t, action->toolTip());
        if (wrongSingular(t))
            faults << QStringLiteral("plural for one in the menu: %1").arg(t);
        int needed = menu->fontMetrics().horizontalAdvance(parts.join(QStringLiteral("    ")));
        if (!action->shortcut().isEmpty())
            needed += menu->fontMetrics().horizontalAdvance(action->shortcut().toString(QKeySequence::NativeText)) + 12;
        if (needed > menu->actionGeometry(action).width())
            faults << QStringLiteral("cut menu row (%1 wide needs %2): %3").arg(menu->actionGeometry(action).width()).arg(needed).arg(t);
        if (action->menu())
            faults += faultsInMenu(action->menu());
    }
    return faults;
}

bool savePicture(QWidget *widget, const QString &name)
{
    const QString dir = QStringLiteral(VORPIX_BINARY_DIR "/gallery");
    QDir().mkpath(dir);
    return widget->grab().save(dir + QStringLiteral("/en-") + name + QStringLiteral(".png"));
}

} // namespace

class TestEnglishUi : public QObject {
    Q_OBJECT
private:
    PinManager *m_pins = nullptr;
    app::HubDeps m_deps;

private Q_SLOTS:
    void initTestCase()
    {
        ConfigManager::instance().setLanguage(QStringLiteral("en_US"));
        QCOMPARE(QCoreApplication::translate("vorpix::ControlCenter", "开始"), QStringLiteral("Start"));
        test::useTheme(false);

        // What a user has after a while: one capture in the history, one workflow, one
        // pin on the desktop (counts of one show whether the singular is right).
        QVERIFY(StorageService::instance().initialize());
        const QString shot = QDir(Application::dataPath()).filePath(QStringLiteral("Vorpix_Region_1.png"));
        QVERIFY(test::solidPixmap(640, 360, QColor(0x35, 0x61, 0x8e)).save(shot, "PNG"));
        QVERIFY(StorageService::instance().insertShot(test::solidPixmap(640, 360, QColor(0x35, 0x61, 0x8e)), shot, QString(),
                                                      ConfigManager::categoryToken(ConfigManager::Screenshot))
                > 0);
        QVERIFY(WorkflowStore::instance().initialize());
        WorkflowRecord flow;
        flow.name = QStringLiteral("Weekly report");
        flow.steps.append(WorkflowStep{QStringLiteral("press_key"), {{"key", "ctrl+s"}}, 0, 0, {}, {}});
        QVERIFY(WorkflowStore::instance().save(flow));

        m_pins = new PinManager(qApp);
        m_deps = test::quietHubDeps(m_pins);
        app::installHubCallbacks(m_deps);
        // The AI page holds the chat, as in the program.
        aichatwiring::install(new CaptureManager(qApp), [](const QPixmap &) {});
        // The pin's title is its file: one path of a user's, the same wherever the
        // checkout lies, long enough that the pins page must cut it.
        m_pins->createPin(test::solidPixmap(400, 240, QColor(0xc7, 0x75, 0x2c)), QStringLiteral("Region"),
                          QStringLiteral("/home/someone/Pictures/Vorpix/Screenshots/Vorpix_Region_20240611_093015.png"));
        QCOMPARE(int(m_pins->livePins().size()), 1);

        app::ensureControlCenter(m_deps);
        QVERIFY(app::hubGuard);
        app::hubGuard->resize(ControlCenter::initialSizeFor(QSize(1920, 1040)));
    }

    void cleanupTestCase()
    {
        delete app::hubGuard.data();
        m_pins->closeAll(true);
    }

    void trayMenu()
    {
        TrayService &tray = TrayService::instance();
        tray.buildMenu();
        QMenu *menu = tray.menu();
        QVERIFY(menu);
        menu->popup(QPoint(0, 0));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(savePicture(menu, QStringLiteral("tray-menu")));
        const QStringList faults = faultsInMenu(menu);
        menu->hide();
        QVERIFY2(faults.isEmpty(), qUtf8Printable(faults.join(u'\n')));
    }

    // The rail on every page, and the page itself.
    void pages_data()
    {
        QTest::addColumn<Page>("page");
        const QMetaEnum pages = QMetaEnum::fromType<Page>();
        for (int i = 0; i < pages.keyCount(); ++i)
            QTest::newRow(pages.key(i)) << Page(pages.value(i));
    }
    void pages()
    {
        QFETCH(Page, page);
        ControlCenter *hub = app::hubGuard;
        QVERIFY(hub);
        app::ensureControlCenter(m_deps);
        hub->showPage(page);
        QTRY_COMPARE(hub->currentPage(), page);
        // Summaries and lists arrive from the services after the page shows; what is
        // still wrong once the layouts have settled is what the user sees.
        QStringList faults;
        const bool settled = QTest::qWaitFor([&] { return (faults = faultsIn(hub)).isEmpty(); });
        QVERIFY(savePicture(hub, QStringLiteral("hub-") + QString::fromLatin1(QMetaEnum::fromType<Page>().valueToKey(int(page))).toLower()));
        QVERIFY2(settled, qUtf8Printable(faults.join(u'\n')));
    }

    // The checks find what they look for: a Chinese text, a label narrower than its
    // text and "1 pins" each count as a fault, while the same texts fitting and in the
    // singular do not.
    void checksFindFaults()
    {
        QWidget root;
        root.resize(400, 200);
        auto *label = new QLabel(QStringLiteral("Isolated desktop"), &root);
        auto *button = new QPushButton(QStringLiteral("Restore last session (3 pins)"), &root);
        label->setGeometry(0, 0, 300, 30);
        button->setGeometry(0, 40, 300, 30);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root) || root.isVisible());
        QVERIFY2(faultsIn(&root).isEmpty(), qUtf8Printable(faultsIn(&root).join(u'\n')));
        label->setFixedWidth(label->fontMetrics().horizontalAdvance(label->text()) - 10);
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) / 2);
        QCOMPARE(faultsIn(&root).size(), 2);
        label->setFixedWidth(300);
        button->setFixedWidth(300);
        label->setText(QStringLiteral("隔离桌面"));
        button->setText(QStringLiteral("1 pins on the desktop"));
        QCOMPARE(faultsIn(&root).size(), 2);

        // A panel whose content is laid out wider than the window it sits in.
        label->setText(QStringLiteral("Isolated desktop"));
        button->setText(QStringLiteral("1 pin on the desktop"));
        auto *scroll = new QScrollArea(&root);
        scroll->setWidgetResizable(true);
        auto *content = new QWidget;
        content->setMinimumWidth(250);
        scroll->setWidget(content);
        scroll->setGeometry(0, 80, 300, 100);
        scroll->show();
        QTRY_VERIFY(faultsIn(&root).isEmpty());
        content->setMinimumWidth(600);
        QTRY_COMPARE(faultsIn(&root).size(), 1);
        QVERIFY(faultsIn(&root).constFirst().startsWith(QLatin1String("too wide")));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestEnglishUi)

#include "tst_englishui.moc"
