// Text from outside the program shows as it stands wherever the program shows it. The
// outside text here is markup for a picture, `<img src=picture.png width=600
// height=300>`, with picture.png a file of one colour in the working folder, as a
// client, a file or a bundle can bring it: the tool name, arguments and answer of an AI
// client's call, a workflow's name, steps and element names, a workflow file and a
// settings bundle someone sent, a capture's file name and recognised text, a pin's
// file, an element the AI acts on. For each road the program's windows that show it are
// walked as a user meets them: every label, tool tip, list cell, notice, message box,
// window title and status line. The picture's colour shows nowhere (in the windows, in
// the tool tips Qt opens over them, in the notices), and the name is shown as written.

#include "annotate/editorwindow.h"
#include "history/historypanel.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/setup/mcppanel.h"
#include "pins/pinspanel.h"
#include "settings/settingsbackup.h"
#include "settings/settingspanel.h"
#include "widgets/aiactionoverlay.h"
#include "widgets/shownbound.h"
#include "widgets/toastnotification.h"
#include "workflow/workflowfile.h"
#include "workflow/workflowpanel.h"
#include "workflow/workflowplayer.h"
#include "workflow/workflowstore.h"
#include "../settings/settingstest.h"
#include "englishchecks.h"
#include "generatedcases.h"
#include "hubtest.h"
#include "widgettest.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolTip>

using namespace vorpix;

namespace {

const QColor kPicture(0xFF, 0x00, 0xFF);
const QString kName = QStringLiteral("<img src=picture.png width=600 height=300>");

enum Road { Audit, Replay, WorkflowList, WorkflowFile, Bundle, History, Pins, EditorTitle, Marker, Notice };

// What a user meets of the name in one window.
struct Walk {
    QStringList faults;  // the picture shown, or the name read as markup
    QStringList written; // where the name shows as written
};

QString where(const QWidget *w)
{
    return test::english::where(w);
}

// Whether a label shows its text as markup.
bool readsMarkup(const QLabel *label)
{
    return label->textFormat() == Qt::RichText || label->textFormat() == Qt::MarkdownText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

QWidget *shownTip()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    }
    return nullptr;
}

// The tool tip Qt opens for the point `at` of `target` (a control, or an item view's
// viewport), read as it shows.
void readTip(QWidget *target, QPoint at, const QString &what, Walk *walk)
{
    QToolTip::hideText();
    QTRY_VERIFY(!shownTip());
    QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
    QCoreApplication::sendEvent(target, &help);
    QWidget *tip = nullptr;
    if (!QTest::qWaitFor([&] { return (tip = shownTip()) != nullptr; }, test::scaledMs(3000))) {
        walk->faults << QStringLiteral("no tool tip opened over %1").arg(what);
        return;
    }
    auto *label = qobject_cast<QLabel *>(tip);
    const int pixels = test::pixelsOf(tip->grab().toImage(), kPicture);
    if (pixels > 0)
        walk->faults << QStringLiteral("the tool tip of %1 shows %2 px of the picture").arg(what).arg(pixels);
    if (label && readsMarkup(label))
        walk->faults << QStringLiteral("the tool tip of %1 reads the name as markup").arg(what);
    if (label && label->text().contains(kName))
        walk->written << QStringLiteral("tool tip of ") + what;
    QToolTip::hideText();
}

// Walks `window` as a user meets it: what it shows, and the tool tip of every control
// and cell that holds the name.
Walk walkWindow(QWidget *window)
{
    Walk walk;
    window->ensurePolished();
    QCoreApplication::processEvents();
    const int pixels = test::pixelsOf(window->grab().toImage(), kPicture);
    if (pixels > 0)
        walk.faults << QStringLiteral("%1 shows %2 px of the picture").arg(where(window)).arg(pixels);
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : std::as_const(widgets)) {
        if (w != window && !w->isVisibleTo(window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w); label && label->text().contains(kName)) {
            if (readsMarkup(label))
                walk.faults << QStringLiteral("%1 reads the name as markup").arg(where(label));
            else
                walk.written << where(label);
        }
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->text().contains(kName))
            walk.written << where(edit);
        if (w->windowTitle().contains(kName) && w->isWindow())
            walk.written << QStringLiteral("title of ") + where(w);
        if (w->toolTip().contains(kName))
            readTip(w, w->rect().center(), where(w), &walk);
        auto *view = qobject_cast<QAbstractItemView *>(w);
        if (!view || !view->model())
            continue;
        const QAbstractItemModel *model = view->model();
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
            for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
                const QModelIndex index = model->index(r, c, view->rootIndex());
                const QString cell = QStringLiteral("%1 cell %2,%3").arg(where(view)).arg(r).arg(c);
                if (index.data().toString().contains(kName))
                    walk.written << cell;
                if (!index.data(Qt::ToolTipRole).toString().contains(kName))
                    continue;
                view->scrollTo(index);
                const QRect rect = view->visualRect(index);
                if (rect.isValid() && view->viewport()->rect().contains(rect.center()))
                    readTip(view->viewport(), rect.center(), cell, &walk);
            }
        }
    }
    return walk;
}

// The notice on screen, if any.
ToastNotification *shownNotice()
{
    ToastNotification *toast = ToastNotification::current();
    return toast && toast->isVisible() ? toast : nullptr;
}

const QString kDoor = QStringLiteral("door-");

// Megabytes as a door forgotten upstream would let them in: lines, turns of direction,
// markup and emoji.
QString megabytes(test::CaseRng &rng)
{
    static const QStringList pieces = {QStringLiteral("\n"), QStringLiteral("\u202E"), QStringLiteral("😀"),
                                       QStringLiteral("<img src=picture.png>"), QStringLiteral("中文"),
                                       QStringLiteral("\r\n"), QStringLiteral("\t")};
    QString out = kDoor;
    const qsizetype size = 1024 * 1024 + rng.between(0, 1024 * 1024);
    out.reserve(size + 32);
    while (out.size() < size)
        out += rng.chance(20) ? rng.pick(pieces) : QString(int(rng.between(1, 300)), QChar(u'a' + int(rng.between(0, 25))));
    return out;
}

// Every control of `window` that lays out more than a control shows: labels, buttons,
// line edits, tool tips, window titles and the cells of item views (as their delegate
// draws them).
QStringList oversized(QWidget *window)
{
    QStringList faults;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    const auto check = [&](const QString &what, qsizetype size, qsizetype limit = ui::kShownChars) {
        if (size > limit)
            faults << QStringLiteral("%1 holds %2 characters").arg(what).arg(size);
    };
    for (QWidget *w : std::as_const(widgets)) {
        if (w != window && !w->isVisibleTo(window))
            continue;
        const QString name = where(w);
        check(QStringLiteral("the tool tip of ") + name, w->toolTip().size());
        if (w->isWindow())
            check(QStringLiteral("the title of ") + name, w->windowTitle().size());
        if (auto *label = qobject_cast<QLabel *>(w))
            check(name, label->text().size(), std::max(ui::shownChars(label), ui::kShownRichChars));
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            check(name, button->text().size());
        // A header shows its sections' titles, not the cells of the model it heads.
        auto *view = qobject_cast<QAbstractItemView *>(w);
        if (!view || !view->model() || qobject_cast<QHeaderView *>(view))
            continue;
        const QAbstractItemModel *model = view->model();
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
            for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
                const QModelIndex index = model->index(r, c, view->rootIndex());
                const auto *delegate = qobject_cast<QStyledItemDelegate *>(view->itemDelegateForIndex(index));
                const QString shown = delegate ? delegate->displayText(index.data(), QLocale()) : index.data().toString();
                check(QStringLiteral("%1 cell %2,%3").arg(name).arg(r).arg(c), shown.size());
            }
        }
    }
    return faults;
}

} // namespace

class TestOutsideText : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_home;

    // A workflow of someone else's: its name, its step's tool and the element the step
    // acts on are the name.
    static WorkflowRecord hostileWorkflow()
    {
        WorkflowRecord record;
        record.name = kName;
        record.description = kName;
        record.steps.append(WorkflowStep{kName, {{"_elementName", kName}, {"window_title", kName}}, 0, 0, {}, {}});
        return record;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The picture the markup names lies in the program's working folder.
        QImage picture(60, 30, QImage::Format_RGB32);
        picture.fill(kPicture);
        QVERIFY(picture.save(m_dir.filePath(QStringLiteral("picture.png"))));
        m_home = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QVERIFY(StorageService::instance().initialize());
        QVERIFY(WorkflowStore::instance().initialize());
        test::useTheme(false);
    }
    void cleanupTestCase() { QDir::setCurrent(m_home); }

    // The check finds what it looks for: a label that reads the name as markup shows the
    // picture; one that shows it as written does not, and its tool tip is read.
    void theWalkSeesThePicture()
    {
        QWidget window;
        auto *label = new QLabel(&window);
        label->setTextFormat(Qt::RichText);
        label->setText(kName);
        label->setGeometry(0, 0, 700, 320);
        auto *plain = new QLabel(kName, &window);
        plain->setTextFormat(Qt::PlainText);
        plain->setToolTip(kName);
        plain->setGeometry(0, 330, 700, 30);
        window.resize(700, 360);
        window.show();
        const Walk walk = walkWindow(&window);
        QCOMPARE(walk.faults.filter(QStringLiteral("px of the picture")).size(), 1);
        QCOMPARE(walk.faults.filter(QStringLiteral("reads the name as markup")).size(), 1);
        QVERIFY2(walk.written.contains(QStringLiteral("tool tip of ") + where(plain)), qUtf8Printable(walk.written.join(u'\n')));
    }

    // The same doors with megabytes in place of the name, as a door forgotten upstream
    // would let them through: every window that shows them shows no more of them than a
    // control shows, and the name still shows (its start).
    void megabytesAtTheDoors_data()
    {
        QTest::addColumn<int>("road");
        QTest::newRow("a workflow's name, description, step and element in the workflow page") << int(WorkflowList);
        QTest::newRow("a step's tool in the status line and notice after a replay") << int(Replay);
        QTest::newRow("recognised text in the history") << int(History);
        QTest::newRow("an element's name on the marker of an AI action") << int(Marker);
        QTest::newRow("a notice") << int(Notice);
    }
    void megabytesAtTheDoors()
    {
        QFETCH(int, road);
        const int cases = test::attackCases(1);
        for (int n = 0; n < cases; ++n) {
            test::CaseRng rng(test::attackSeed(), n * 10 + road);
            const QString name = megabytes(rng);
            ToastNotification::dismissAll();
            QStringList faults;
            bool shown = false;
            const auto walk = [&](QWidget *window) {
                window->ensurePolished();
                QCoreApplication::processEvents();
                faults += oversized(window);
                for (QLabel *label : window->findChildren<QLabel *>())
                    shown = shown || label->text().contains(kDoor);
                for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>())
                    for (int r = 0; view->model() && r < view->model()->rowCount(); ++r)
                        shown = shown || view->model()->index(r, 0).data().toString().contains(kDoor);
            };
            switch (Road(road)) {
            case WorkflowList:
            case Replay: {
                WorkflowRecord record;
                record.name = QStringLiteral("megabytes ") + QString::number(WorkflowStore::instance().count()) + name;
                record.description = name;
                record.steps.append(WorkflowStep{name, {{"_elementName", name}, {"window_title", name}}, 0, 0, {}, {}});
                QVERIFY(WorkflowStore::instance().save(record));
                WorkflowPanel page;
                page.resize(1200, 800);
                page.show();
                page.selectWorkflow(record.id);
                if (Road(road) == Replay) {
                    page.runButton()->click();
                    QTRY_VERIFY(!WorkflowPlayer::instance().isRunning());
                    QTRY_VERIFY(shownNotice());
                    walk(shownNotice());
                }
                walk(&page);
                QVERIFY(WorkflowStore::instance().remove(record.id));
                break;
            }
            case History: {
                const QString path = m_dir.filePath(QStringLiteral("recognised %1.png").arg(n));
                QVERIFY(test::solidPixmap(320, 200, Qt::darkGreen).save(path, "PNG"));
                const qint64 id = StorageService::instance().insertShot(
                    test::solidPixmap(320, 200, Qt::darkGreen), path, QString(),
                    ConfigManager::categoryToken(ConfigManager::Screenshot));
                QVERIFY(id > 0);
                QVERIFY(StorageService::instance().setOcrText(id, name));
                HistoryPanel page;
                page.resize(1400, 900);
                page.show();
                page.selectId(id);
                walk(&page);
                for (QTextEdit *edit : page.findChildren<QTextEdit *>())
                    shown = shown || edit->toPlainText().startsWith(kDoor);
                for (QTextEdit *edit : page.findChildren<QTextEdit *>())
                    if (edit->toPlainText().size() > 64 * 1024)
                        faults << QStringLiteral("the recognised text box holds %1 characters").arg(edit->toPlainText().size());
                break;
            }
            case Marker: {
                AiActionOverlay marker;
                marker.showAction(QRect(200, 200, 160, 40), QStringLiteral("点击"), name);
                QTRY_VERIFY(marker.isVisible());
                walk(&marker);
                shown = shown || marker.labelText().contains(kDoor);
                break;
            }
            case Notice: {
                ToastNotification::notify(name, name, 0);
                QTRY_VERIFY(shownNotice());
                walk(shownNotice());
                break;
            }
            default:
                break;
            }
            ToastNotification::dismissAll();
            QVERIFY2(faults.isEmpty(), qPrintable(rng.label() + u'\n' + faults.join(u'\n')));
            QVERIFY2(shown, qPrintable(rng.label() + QStringLiteral(": the name showed nowhere")));
        }
    }

    void doors_data()
    {
        QTest::addColumn<int>("road");
        QTest::newRow("an AI client's tool name, arguments and answer in the MCP page's call list") << int(Audit);
        QTest::newRow("a step's tool in the workflow page's status line and notice after a replay") << int(Replay);
        QTest::newRow("a workflow's name, step and element in the workflow page's list and steps") << int(WorkflowList);
        QTest::newRow("a workflow file's name and steps in the import question") << int(WorkflowFile);
        QTest::newRow("a settings bundle's workflow in the import review") << int(Bundle);
        QTest::newRow("a capture's file name and recognised text in the history") << int(History);
        QTest::newRow("a pin's file in the pins page's card and tool tip") << int(Pins);
        QTest::newRow("an image's file name in the editor's title") << int(EditorTitle);
        QTest::newRow("an element's name on the marker of an AI action") << int(Marker);
        QTest::newRow("a notice naming an outside text") << int(Notice);
    }
    void doors()
    {
        QFETCH(int, road);
        ToastNotification::dismissAll();
        QList<Walk> walks;
        switch (Road(road)) {
        case Audit: {
            // A hostile client calls a tool of that name: the program answers that it
            // has none and lists the call.
            StorageService::instance().clearMcpAudit();
            McpToolDispatcher::instance().dispatch(QStringLiteral("external_mcp"), kName, {{"note", kName}});
            McpPanel page;
            page.resize(1200, 900);
            page.show();
            page.refreshAudit();
            page.showTab(McpPanel::Audit);
            walks << walkWindow(&page);
            break;
        }
        case Replay: {
            WorkflowStore &store = WorkflowStore::instance();
            WorkflowRecord record = hostileWorkflow();
            record.name = QStringLiteral("Replay ") + QString::number(store.count());
            QVERIFY(store.save(record));
            WorkflowPanel page;
            page.show();
            page.selectWorkflow(record.id);
            page.runButton()->click();
            QTRY_VERIFY_WITH_TIMEOUT(page.statusLabel()->text().contains(kName), test::scaledMs(10000));
            QTRY_VERIFY(!WorkflowPlayer::instance().isRunning());
            walks << walkWindow(&page);
            QTRY_VERIFY(shownNotice());
            walks << walkWindow(shownNotice());
            break;
        }
        case WorkflowList: {
            WorkflowRecord record = hostileWorkflow();
            record.name = WorkflowStore::instance().freeName(kName);
            QVERIFY(WorkflowStore::instance().save(record));
            WorkflowPanel page;
            page.show();
            page.selectWorkflow(record.id);
            walks << walkWindow(&page);
            break;
        }
        case WorkflowFile: {
            const QString file = m_dir.filePath(QStringLiteral("shared.json"));
            QVERIFY(test::writeFile(file, workflowfile::serialize(hostileWorkflow())));
            WorkflowPanel page;
            page.askOpenPath = [file](const QString &, const QString &) { return file; };
            page.show();
            Walk question;
            const bool shown = test::readNextWindow([&page] { page.importButton()->click(); },
                                                    [&](QWidget *window, bool) {
                                                        question = walkWindow(window);
                                                        return !question.written.isEmpty();
                                                    });
            QVERIFY2(shown, "no question");
            walks << question;
            break;
        }
        case Bundle: {
            WorkflowRecord record = hostileWorkflow();
            record.name = WorkflowStore::instance().freeName(kName);
            QVERIFY(WorkflowStore::instance().save(record));
            const QString bundle = m_dir.filePath(QStringLiteral("sent.vorpixsettings"));
            QCOMPARE(settingsbackup::exportTo(bundle).status, int(settingsbackup::Ok));
            // Imported here, where the workflow is no longer.
            QVERIFY(WorkflowStore::instance().remove(record.id));
            SettingsPanel panel;
            panel.resize(1180, 900);
            panel.show();
            bool reviewed = false;
            Walk review;
            test::chooseFileInNextDialog(bundle);
            test::onNextDialog([](QDialog *d) { return d->objectName() == QStringLiteral("ImportConfirmDialog"); },
                               [&](QDialog *d) {
                                   review = walkWindow(d);
                                   reviewed = true;
                                   d->reject();
                               });
            panel.onImportSettings();
            QTRY_VERIFY_WITH_TIMEOUT(reviewed, test::scaledMs(10000));
            walks << review;
            break;
        }
        case History: {
            const QString path = m_dir.filePath(kName + QStringLiteral(".png"));
            QVERIFY(test::solidPixmap(320, 200, Qt::darkGreen).save(path, "PNG"));
            const qint64 id = StorageService::instance().insertShot(test::solidPixmap(320, 200, Qt::darkGreen), path,
                                                                    QString(),
                                                                    ConfigManager::categoryToken(ConfigManager::Screenshot));
            QVERIFY(id > 0);
            QVERIFY(StorageService::instance().setOcrText(id, kName));
            HistoryPanel page;
            page.resize(1400, 900);
            page.show();
            page.selectId(id);
            walks << walkWindow(&page);
            break;
        }
        case Pins: {
            PinsPanel page;
            PinInfo pin;
            pin.id = 1;
            pin.title = m_dir.filePath(kName + QStringLiteral(".png"));
            pin.source = QStringLiteral("Region");
            pin.size = QSize(320, 200);
            pin.thumbnail = test::solidPixmap(320, 200, Qt::darkGreen);
            page.setPins({pin});
            page.resize(1200, 800);
            page.show();
            walks << walkWindow(&page);
            break;
        }
        case EditorTitle: {
            const QString path = m_dir.filePath(kName + QStringLiteral(".png"));
            QVERIFY(test::solidPixmap(320, 200, Qt::darkGreen).save(path, "PNG"));
            EditorWindow editor(QPixmap(path), path);
            editor.resize(1000, 700);
            editor.show();
            Walk walk = walkWindow(&editor);
            // The title band is painted: the name is there as it stands.
            QVERIFY2(editor.windowTitle().contains(kName), qUtf8Printable(editor.windowTitle()));
            walks << walk;
            break;
        }
        case Marker: {
            AiActionOverlay marker;
            marker.showAction(QRect(200, 200, 160, 40), QStringLiteral("点击"), kName);
            QTRY_VERIFY(marker.isVisible());
            Walk walk = walkWindow(&marker);
            if (marker.labelText().contains(kName.left(24)))
                walk.written << QStringLiteral("the marker's label");
            walks << walk;
            break;
        }
        case Notice: {
            ToastNotification::notify(kName, QStringLiteral("%1 · %1").arg(kName), 0);
            QTRY_VERIFY(shownNotice());
            walks << walkWindow(shownNotice());
            break;
        }
        }
        QStringList faults;
        QStringList written;
        for (const Walk &walk : std::as_const(walks)) {
            faults += walk.faults;
            written += walk.written;
        }
        ToastNotification::dismissAll();
        QVERIFY2(faults.isEmpty(), qUtf8Printable(faults.join(u'\n')));
        // The road reached a door: the name shows there as written.
        QVERIFY2(!written.isEmpty(), "the name showed nowhere");
    }
};

VORPIX_WIDGET_TEST_MAIN(TestOutsideText)

#include "tst_outsidetext.moc"
