// The global hotkey table over the hotkey stand-in: the fixed rows from the settings,
// workflow rows numbered from 1100, registration failures, and starting a workflow
// by reference.
#include "capture/input/hotkeyrule.h"
#include "capture/input/hotkeyservice.h"
#include "config/configmanager.h"
#include "history/historymanager.h"
#include "history/storageservice.h"
#include "hub/hotkeytable.h"
#include "mcp/automationnotice.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"
#include "widgets/toastnotification.h"
#include "workflow/workflowstore.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace vorpix;
using Combo = platform::fake::FakeHotkeys::Combo;
// QFETCH reads its cells back from variants, so the "heldElsewhere" column needs its list type
// declared as a metatype. The macro specialises a Qt template and has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(QList<Combo>)

namespace {

// Keeps the order of the specs, so comparing its result checks the table's order as well as which
// rows are in it.
QList<int> idsOf(const QList<app::HotkeySpec> &specs)
{
    QList<int> ids;
    for (const app::HotkeySpec &s : specs)
        ids.append(s.id);
    return ids;
}

// Replaces the stored workflows with (name, hotkey) rows; the first is the newest.
void storeWorkflows(const QList<QPair<QString, QString>> &rows)
{
    // Borrows the storage service's own connection, so initTestCase() must have initialised the
    // history first.
    QSqlDatabase db = QSqlDatabase::database(StorageService::dbConnectionName());
    QSqlQuery(db).exec(QStringLiteral("DELETE FROM workflows"));
    int age = 0;
    for (const auto &[name, hotkey] : rows) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO workflows (name, steps_json, created_at, updated_at, hotkey) "
                                 "VALUES (?, '[]', ?, ?, ?)"));
        // Each later row is one second older: the first gets 00:00:59, the second 00:00:58. The
        // padding to two digits keeps the text order equal to the time order; the scheme has room
        // for 60 rows.
        const QString at = QStringLiteral("2026-01-01T00:00:%1").arg(59 - age++, 2, 10, QLatin1Char('0'));
        q.addBindValue(name);
        q.addBindValue(at);
        q.addBindValue(at);
        q.addBindValue(hotkey.isNull() ? QStringLiteral("") : hotkey); // the column is NOT NULL
        // A failed check leaves only this helper: the test is marked failed, but its caller goes
        // on.
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
}

// Row ids are given by the database, so tests look them up by name instead of writing them down.
// Gives -1 when the query fails or no row has the name.
qint64 workflowId(const QString &name)
{
    QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
    q.prepare(QStringLiteral("SELECT id FROM workflows WHERE name = ?"));
    q.addBindValue(name);
    return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
}

// Title and body as one "title|body" string, or an empty one when no toast is visible, so a test
// row can expect "no toast" with an empty QString.
QString toastText()
{
    ToastNotification *t = ToastNotification::current();
    return t && t->isVisible() ? t->title() + u'|' + t->body() : QString();
}

} // namespace

class TestHotkeyTable : public QObject {
    Q_OBJECT
private:
    // Being a member, it is constructed with the test object and so is in place before
    // initTestCase() loads the settings and opens the history.
    test::ScopedDataHome m_home;
    ConfigManager &cfg() { return ConfigManager::instance(); }

    // Sets five of the hotkey settings: region capture holds F6 and the other four are empty,
    // which leaves ten fixed rows. The kill switch is not among them, so a test that changes it
    // has to put it back.
    void resetKeys()
    {
        cfg().setCaptureRegionHotkey(QKeySequence(QStringLiteral("F6")));
        cfg().setActiveWindowHotkey({});
        cfg().setScrollCaptureHotkey({});
        cfg().setOcrHotkey({});
        cfg().setLastRegionHotkey({});
    }

private Q_SLOTS:
    // The order matters: the workflow store is checked once the history is initialised, and
    // storeWorkflows() writes through the connection that this opens.
    void initTestCase()
    {
        cfg().load();
        auto *history = new HistoryManager(qApp);
        history->initialize();
        QVERIFY(WorkflowStore::instance().isReady());
    }

    // Runs before every test function and before each row of a data-driven one, so grabs, held
    // keys and workflows don't carry over.
    void init()
    {
        platform::fake::hotkeys() = platform::fake::FakeHotkeys();
        platform::fake::hotkeys().available = true;
        resetKeys();
        storeWorkflows({});
        // The callbacks set in workflowReferences() hold a reference to that function's local
        // list; emptying the player here keeps a later test from calling them.
        app::g_workflowPlayer = {};
    }

    void defaultTableHasTenRowsInOrder()
    {
        const QList<app::HotkeySpec> specs = app::allHotkeySpecs(cfg());
        // The order is the table's own, not numeric: 1008 stands before 1007. The positions used
        // below, such as 5 for 1008 and 7 for 1009, depend on it.
        QCOMPARE(idsOf(specs), (QList<int>{1001, 1002, 1004, 1005, 1006, 1008, 1007, 1009, 1010, 1012}));
        QCOMPARE(specs.at(0).label, QStringLiteral("区域截图"));
        QCOMPARE(specs.at(0).sequence, QKeySequence(Qt::Key_F6));
        QCOMPARE(specs.at(5).label, QStringLiteral("隐藏钉图"));
        QCOMPARE(specs.at(7).sequence, QKeySequence(QStringLiteral("Ctrl+Alt+Esc")));
        // Building the table also fills this map from hotkey id to workflow id; with no stored
        // workflow it stays empty.
        QVERIFY(app::g_workflowHotkeys.isEmpty());
    }

    void emptySettingsDropRowsAndSetOnesAddThem()
    {
        cfg().setCaptureRegionHotkey({});
        cfg().setOcrHotkey(QKeySequence(QStringLiteral("Ctrl+Shift+O")));
        cfg().setLastRegionHotkey(QKeySequence(QStringLiteral("Shift+F6")));
        const QList<app::HotkeySpec> specs = app::allHotkeySpecs(cfg());
        // Ten default rows, less the cleared 1001, plus 1015 and 1016 for the two settings just
        // given keys: eleven, the number of grabs expected below.
        QCOMPARE(idsOf(specs), (QList<int>{1002, 1004, 1005, 1006, 1008, 1007, 1009, 1010, 1012, 1015, 1016}));
        QCOMPARE(specs.last().label, QStringLiteral("重复上次区域"));

        // A cleared row is neither registered nor a failure.
        HotkeyService service;
        QVERIFY(app::reregisterAllHotkeys(service, cfg()).isEmpty());
        QVERIFY(!service.isRegistered(1001));
        QVERIFY(service.isRegistered(1016));
        QCOMPARE(platform::fake::hotkeys().grabs.size(), 11);

        // With every setting holding keys, all fourteen fixed rows are registered.
        cfg().setCaptureRegionHotkey(QKeySequence(QStringLiteral("F6")));
        cfg().setActiveWindowHotkey(QKeySequence(QStringLiteral("Ctrl+Shift+W")));
        cfg().setScrollCaptureHotkey(QKeySequence(QStringLiteral("Ctrl+Shift+G")));
        // Registering again on the same service replaces the earlier grabs: the count becomes 14,
        // not 11 + 14.
        QVERIFY(app::reregisterAllHotkeys(service, cfg()).isEmpty());
        QCOMPARE(platform::fake::hotkeys().grabs.size(), 14);
        // The second number adds up the modifiers: 1 for Alt, 2 for Ctrl, 4 for Shift.
        // Ctrl+Shift+W is thus 0x57 with 2 | 4.
        QCOMPARE(platform::fake::hotkeys().grabs.value(1013), (Combo{0x57, 2 | 4}));
    }

    void workflowRowsAreNumberedWithoutGaps()
    {
        // Missing, blank and unreadable keys give no row and use up no number, while blanks around
        // good keys are ignored. Of these five only "second" and "third" get rows, so the ten
        // fixed rows become twelve.
        storeWorkflows({{QStringLiteral("no keys"), QString()},
                        {QStringLiteral("blank"), QStringLiteral("   ")},
                        {QStringLiteral("second"), QStringLiteral(" Ctrl+Alt+1 ")},
                        {QStringLiteral("garbage"), QStringLiteral("Ctrl+Nonsense")},
                        {QStringLiteral("third"), QStringLiteral("Ctrl+Alt+2")}});
        const QList<app::HotkeySpec> specs = app::allHotkeySpecs(cfg());
        QCOMPARE(specs.size(), 12);
        QCOMPARE(specs.at(10).id, 1100);
        QCOMPARE(specs.at(10).label, QStringLiteral("操作流「second」"));
        QCOMPARE(specs.at(10).sequence, QKeySequence(QStringLiteral("Ctrl+Alt+1")));
        QCOMPARE(specs.at(11).id, 1101);
        QCOMPARE(app::g_workflowHotkeys,
                 (QHash<int, qint64>{{1100, workflowId(QStringLiteral("second"))},
                                     {1101, workflowId(QStringLiteral("third"))}}));

        // Deleting a workflow moves the later ones down; the old id leaves the map.
        storeWorkflows({{QStringLiteral("third"), QStringLiteral("Ctrl+Alt+2")}});
        // Called for its effect on the map alone. The map is rebuilt on each call, so 1101 is gone
        // and 1100 now leads to "third", whose row was inserted anew and is looked up again.
        app::allHotkeySpecs(cfg());
        QCOMPARE(app::g_workflowHotkeys, (QHash<int, qint64>{{1100, workflowId(QStringLiteral("third"))}}));
    }

    void failedRowsAreReportedInTableOrder()
    {
        storeWorkflows({{QStringLiteral("a"), QStringLiteral("Ctrl+Alt+1")},
                        {QStringLiteral("b"), QStringLiteral("Ctrl+Alt+1")}});
        platform::fake::hotkeys().heldElsewhere = {Combo{0x41, 2 | 1}, Combo{0x75, 0}}; // Ctrl+Alt+A, F6
        HotkeyService service;
        // No table row has the id 1050, so this shows that registering the table first clears what
        // the service held.
        service.registerHotkey(1050, QKeySequence(Qt::Key_F1)); // left over from before: dropped
        const QStringList failed = app::reregisterAllHotkeys(service, cfg());
        // Two workflows with the same keys: the second one fails.
        QCOMPARE(failed, (QStringList{QStringLiteral("区域截图(F6)"), QStringLiteral("AI 对话(Ctrl+Alt+A)"),
                                      QStringLiteral("操作流「b」(Ctrl+Alt+1)")}));
        QVERIFY(!service.isRegistered(1050));
        QVERIFY(service.isRegistered(1002));
        QVERIFY(service.isRegistered(1100));
        QVERIFY(!service.isRegistered(1101));
    }

    // Keys typing or everyday work needs, kept by an older version in config.ini or in
    // the workflow store, are never registered: they are named apart from the keys
    // another program holds, and every other row is registered.
    void keysTypingNeedsAreNeverRegistered()
    {
        cfg().setCaptureRegionHotkey(QKeySequence(Qt::Key_Space));
        storeWorkflows({{QStringLiteral("fill"), QStringLiteral("Ctrl+A")},
                        {QStringLiteral("type"), QStringLiteral("A")},
                        {QStringLiteral("fine"), QStringLiteral("Ctrl+Alt+1")}});
        HotkeyService service;
        // This list is for keys the desktop turned down; keys the rule refuses are never offered
        // to it and come from refusedHotkeys() instead.
        QVERIFY(app::reregisterAllHotkeys(service, cfg()).isEmpty());
        QCOMPARE(app::refusedHotkeys(cfg()), (QStringList{QStringLiteral("区域截图(Space)"), QStringLiteral("操作流「fill」(Ctrl+A)"),
                                                           QStringLiteral("操作流「type」(A)")}));
        QVERIFY(!service.isRegistered(1001));
        // Unlike a blank or unreadable one, a refused workflow hotkey still takes its number:
        // "fill" is 1100, "type" 1101, and "fine" therefore 1102.
        QVERIFY(!service.isRegistered(1100));
        QVERIFY(!service.isRegistered(1101));
        QVERIFY(service.isRegistered(1102));
        // Ten fixed rows and three workflows make 13; the three refused ones leave 10 grabs.
        QCOMPARE(platform::fake::hotkeys().grabs.size(), 10);
        // The const view keeps the range loop from detaching the shared container.
        for (const Combo &grabbed : std::as_const(platform::fake::hotkeys().grabs))
            QVERIFY(grabbed != (Combo{0x20, 0}) && grabbed != (Combo{0x41, 2}) && grabbed != (Combo{0x41, 0}));
        // The missing rows stay unregistered however often the table is registered.
        QVERIFY(app::registerMissingHotkeys(service, cfg()).isEmpty());
        QVERIFY(!service.isRegistered(1001));
    }

    // The kill switch always has keys: its own when they can be registered, else the
    // first stand-in that can; the notice names the keys in force, and so does every
    // text that names the kill switch.
    void killSwitchFallsBackToKeysThatWork_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QList<Combo>>("heldElsewhere");
        QTest::addColumn<QString>("inForce");
        QTest::addColumn<QString>("note");
        const Combo ctrlAltEsc{0x1B, 2 | 1}, ctrlAltShiftEsc{0x1B, 2 | 1 | 4}, ctrlAltF12{0x7B, 2 | 1},
            ctrlAltK{0x4B, 2 | 1};
        QTest::newRow("own keys") << QStringLiteral("Ctrl+Alt+K") << QList<Combo>{} << QStringLiteral("Ctrl+Alt+K")
                                  << QString();
        // The %1 in a note is the place for the rule's own reason, which the test fills in, so its
        // wording is not repeated here.
        QTest::newRow("refused by the rule")
            << QStringLiteral("Esc") << QList<Combo>{} << QStringLiteral("Ctrl+Alt+Esc")
            << QStringLiteral("自动化急停设的 Esc 不能用作全局热键（%1）。现在按 Ctrl+Alt+Esc 急停自动化；可在设置的「快捷键」里换一组键。");
        QTest::newRow("everyday combination")
            << QStringLiteral("Ctrl+C") << QList<Combo>{} << QStringLiteral("Ctrl+Alt+Esc")
            << QStringLiteral("自动化急停设的 Ctrl+C 不能用作全局热键（%1）。现在按 Ctrl+Alt+Esc 急停自动化；可在设置的「快捷键」里换一组键。");
        QTest::newRow("cleared") << QString() << QList<Combo>{} << QStringLiteral("Ctrl+Alt+Esc")
                                 << QStringLiteral("自动化急停没有设置快捷键。现在按 Ctrl+Alt+Esc 急停自动化；可在设置的「快捷键」里换一组键。");
        QTest::newRow("taken") << QStringLiteral("Ctrl+Alt+K") << QList<Combo>{ctrlAltK} << QStringLiteral("Ctrl+Alt+Esc")
                               << QStringLiteral("自动化急停设的 Ctrl+Alt+K 被别的程序占用了。现在按 Ctrl+Alt+Esc 急停自动化；可在设置的「快捷键」里换一组键。");
        QTest::newRow("factory keys taken")
            << QStringLiteral("Ctrl+Alt+Esc") << QList<Combo>{ctrlAltEsc} << QStringLiteral("Ctrl+Alt+Shift+Esc")
            << QStringLiteral("自动化急停设的 Ctrl+Alt+Esc 被别的程序占用了。现在按 Ctrl+Alt+Shift+Esc 急停自动化；可在设置的「快捷键」里换一组键。");
        QTest::newRow("every key taken")
            << QStringLiteral("Esc") << QList<Combo>{ctrlAltEsc, ctrlAltShiftEsc, ctrlAltF12} << QString()
            << QStringLiteral("自动化急停设的 Esc 不能用作全局热键（%1），备用的键也都注册不上：现在没有能急停自动化的快捷键。"
                              "移动鼠标仍会让 AI 让路；请在设置的「快捷键」里给「自动化急停」换一组键。");
    }
    void killSwitchFallsBackToKeysThatWork()
    {
        QFETCH(QString, set);
        QFETCH(QList<Combo>, heldElsewhere);
        QFETCH(QString, inForce);
        QFETCH(QString, note);
        // Portable text reads names such as "Ctrl" the same way on every platform and in every
        // language.
        cfg().setKillSwitchHotkey(QKeySequence(set, QKeySequence::PortableText));
        platform::fake::hotkeys().heldElsewhere = heldElsewhere;
        HotkeyService service;
        const QStringList failed = app::reregisterAllHotkeys(service, cfg());
        const QKeySequence expected(inForce, QKeySequence::PortableText);
        // The table, the service and the text shown to users must agree on the same keys; with
        // none in force all three are empty.
        QCOMPARE(app::killSwitchInForce(), expected);
        QCOMPARE(service.sequenceOf(app::HkKillSwitch), expected);
        QCOMPARE(platform::fake::hotkeys().immediate.contains(app::HkKillSwitch), !inForce.isEmpty());
        QCOMPARE(mcptools::automationKillSwitchText(), inForce);
        // Only a note with a %1 goes through arg(), which warns when there is no marker to
        // replace.
        QCOMPARE(app::killSwitchNote(cfg()),
                 note.contains(QStringLiteral("%1")) ? note.arg(hotkeyrule::refusal(QKeySequence(set))) : note);
        // The note tells it: it is in neither list the other rows are named in.
        QVERIFY(failed.filter(QStringLiteral("自动化")).isEmpty());
        QVERIFY(app::refusedHotkeys(cfg()).filter(QStringLiteral("自动化")).isEmpty());
        // The rows after it are registered as before.
        QVERIFY(service.isRegistered(app::HkAiChat));
        // init() does not reset this setting, and later tables expect the kill switch at
        // Ctrl+Alt+Esc.
        cfg().setKillSwitchHotkey(QKeySequence(QStringLiteral("Ctrl+Alt+Esc")));
    }

    void workflowReferences_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("startedBy"); // "id:N", "name:X" or empty
        QTest::addColumn<QString>("toast");
        // Blanks are trimmed first, then a whole number above zero is taken as an id and anything
        // else as a name. Hence " 12 " starts by id, while "0" and "-3" below are looked up as
        // names.
        QTest::newRow("id with blanks") << QStringLiteral(" 12 ") << false << QStringLiteral("id:12") << QString();
        QTest::newRow("name") << QStringLiteral("daily") << false << QStringLiteral("name:daily") << QString();
        QTest::newRow("zero is a name") << QStringLiteral("0") << false << QStringLiteral("name:0")
                                        << QStringLiteral("操作流没能启动|没找到叫「0」的操作流");
        QTest::newRow("negative is a name") << QStringLiteral("-3") << false << QStringLiteral("name:-3")
                                            << QStringLiteral("操作流没能启动|没找到叫「-3」的操作流");
        // An unknown id is not tried again as a name: one call is expected, though the toast words
        // it like a missing name.
        QTest::newRow("unknown id") << QStringLiteral("99") << false << QStringLiteral("id:99")
                                    << QStringLiteral("操作流没能启动|没找到叫「99」的操作流");
        // The start is still attempted; only after it fails does the busy player decide which
        // reason the toast gives.
        QTest::newRow("busy") << QStringLiteral("nothing") << true << QStringLiteral("name:nothing")
                              << QStringLiteral("操作流没能启动|已有一条操作流正在回放,等它跑完再试");
        // Nothing is left after trimming, so neither callback runs and no toast appears.
        QTest::newRow("blank") << QStringLiteral("  ") << false << QString() << QString();
    }
    void workflowReferences()
    {
        QFETCH(QString, reference);
        QFETCH(bool, busy);
        QFETCH(QString, startedBy);
        QFETCH(QString, toast);
        QStringList calls;
        // Only workflow 12 and the one called "daily" exist; a busy player starts nothing.
        app::g_workflowPlayer.isReplaying = [busy] { return busy; };
        // Records the call before answering, so refused starts are seen too.
        app::g_workflowPlayer.start = [&calls, busy](qint64 id) {
            calls.append(QStringLiteral("id:%1").arg(id));
            return !busy && id == 12;
        };
        app::g_workflowPlayer.startByName = [&calls, busy](const QString &name) {
            calls.append(QStringLiteral("name:") + name);
            return !busy && name == QLatin1String("daily");
        };
        // A toast left from an earlier row would otherwise be read as this row's result.
        if (ToastNotification *t = ToastNotification::current())
            t->close();
        // Must exist before the run, since the messages checked below are logged during it.
        test::MessageCapture log;
        app::runWorkflowByRef(reference);
        QCOMPARE(calls, startedBy.isEmpty() ? QStringList() : QStringList{startedBy});
        QCOMPARE(toastText(), toast);
        // A row with a toast must log a failure and a row that started must log the start, both
        // with the trimmed reference; the blank row has neither and its log is not checked.
        if (!toast.isEmpty())
            QVERIFY(log.contains(QStringLiteral("run-workflow · failed · ") + reference.trimmed()));
        else if (!startedBy.isEmpty())
            QVERIFY(log.contains(QStringLiteral("run-workflow · started · ") + reference.trimmed()));
    }

    // init() left all the player's callbacks empty, so the call has to manage without them; it
    // ends in the not-found toast, not the busy one.
    void withoutAPlayerNothingStarts()
    {
        app::runWorkflowByRef(QStringLiteral("5"));
        QCOMPARE(toastText(), QStringLiteral("操作流没能启动|没找到叫「5」的操作流"));
    }
};

// Supplies main() with the application object that qApp and the toasts need. The .moc include
// after it is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestHotkeyTable)
#include "tst_hotkeytable.moc"
