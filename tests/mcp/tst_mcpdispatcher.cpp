// The tool registry, its catalogues, the dispatcher's permission gates in their order,
// and the audit row every call leaves.

#include "capture/input/automationarmer.h"
#include "desktop/userpresenceservice.h"
#include "history/storageservice.h"
#include "mcp/automationnotice.h"
#include "mcp/callbounds.h"
#include "mcp/mcplock.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "platform/fake/fakeplatform.h"
#include "platform/session.h"
#include "workflow/workflowrecorder.h"
#include "mcptesting.h"
#include "testsupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace vorpix;
using namespace vorpix::mcptools;

namespace {

// Holds one mcp_audit row as the tests read it back. auditRows() fills it by position with a
// braced list, so the order of the fields has to stay the order of the columns in its SELECT: six
// strings, then frames, then locked.
struct AuditRow {
    QString source, tool, params, result, verdict, origin;
    int frames = 0;
    bool locked = false;
};

// Reads the audit through the connection the storage service uses, oldest row first, so rows[0] is
// the first call after init() emptied the table and last() is the newest. A query that fails gives
// an empty list, which a size check before the indexing also catches.
QList<AuditRow> auditRows()
{
    QList<AuditRow> rows;
    QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
    // The columns are read below by number, 0 to 7. A column added in the middle shifts every
    // later one, both here and in AuditRow.
    q.exec(QStringLiteral("SELECT source, tool, params, result, verdict, origin, frames, locked FROM mcp_audit ORDER BY id"));
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toString(), q.value(6).toInt(), q.value(7).toBool()});
    return rows;
}

// Walks content[0].text. A step that is not there gives an empty value in Qt's JSON classes, so a
// result without content yields an empty string: a startsWith() check then fails, but a negated
// one passes. Tests that only check what a text does not say therefore prove less.
QString firstText(const QJsonObject &result)
{
    return result.value(QStringLiteral("content")).toArray().first().toObject().value(QStringLiteral("text")).toString();
}

// Builds a minimal test tool. The kind decides how the dispatcher treats it: the tests use 0 for
// tools that only read, 1 for tools that change something without needing the automation grant,
// and 2 for tools that act on the desktop and meet the automation gates. Without a handler the
// tool answers "done", so a test can tell that it ran.
ToolSpec tool(const QString &name, int kind, std::function<QJsonObject(const QJsonObject &)> handler = {})
{
    ToolSpec t;
    t.name = name;
    t.description = name + QStringLiteral(" does a thing");
    // No "properties": the stand-in takes whatever arguments a test gives it.
    t.inputSchema = QJsonObject{{QStringLiteral("type"), QStringLiteral("object")}};
    t.kind = kind;
    t.handler = handler ? std::move(handler) : [](const QJsonObject &) { return mcpOkText(QStringLiteral("done")); };
    return t;
}

// {keyword: string (required), limit: integer, exact: boolean, tags: array,
//  scale: number, page: integer or string, hwnd: integer, kind: "rect" or "ellipse",
//  marks: [{x: integer (required), label: string, at: {dx: number}, shape: "dot" or "ring"}],
//  names: [string]}
QJsonObject objectSchemaForTest()
{
    // The two small builders keep the schema below readable: typed() gives a bare type, choice() a
    // string limited to an enum.
    const auto typed = [](const char *type) { return QJsonObject{{QStringLiteral("type"), QLatin1String(type)}}; };
    const auto choice = [](const QStringList &words) {
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("enum"), QJsonArray::fromStringList(words)}};
    };
    const QJsonObject mark{
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("properties"),
         QJsonObject{{QStringLiteral("x"), typed("integer")},
                     {QStringLiteral("shape"), choice({QStringLiteral("dot"), QStringLiteral("ring")})},
                     {QStringLiteral("label"), typed("string")},
                     {QStringLiteral("at"), QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                                                        {QStringLiteral("properties"),
                                                         QJsonObject{{QStringLiteral("dx"), typed("number")}}}}}}},
        {QStringLiteral("required"), QJsonArray{QStringLiteral("x")}}};
    // The three lists differ on purpose. "tags" says nothing about its items, "names" holds
    // strings and "marks" holds objects. The data rows below rely on that: a bare "one" for tags
    // and "ctrl" for names pass unchanged, while the string "[]" for marks is refused.
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("properties"),
         QJsonObject{{QStringLiteral("keyword"), typed("string")},
                     {QStringLiteral("limit"), typed("integer")},
                     {QStringLiteral("exact"), typed("boolean")},
                     {QStringLiteral("tags"), typed("array")},
                     {QStringLiteral("scale"), typed("number")},
                     {QStringLiteral("page"),
                      QJsonObject{{QStringLiteral("type"), QJsonArray{QStringLiteral("integer"), QStringLiteral("string")}}}},
                     {QStringLiteral("hwnd"), typed("integer")},
                     {QStringLiteral("kind"), choice({QStringLiteral("rect"), QStringLiteral("ellipse")})},
                     {QStringLiteral("marks"), QJsonObject{{QStringLiteral("type"), QStringLiteral("array")},
                                                           {QStringLiteral("items"), mark}}},
                     {QStringLiteral("names"), QJsonObject{{QStringLiteral("type"), QStringLiteral("array")},
                                                           {QStringLiteral("items"), typed("string")}}}}},
        {QStringLiteral("required"), QJsonArray{QStringLiteral("keyword")}}};
}

// "find_things" with objectSchemaForTest(), registered; the arguments of every call it
// runs.
std::shared_ptr<QList<QJsonObject>> registerFindThings()
{
    // The handler stays in the registry after the calling test returns, so the list is owned
    // jointly by the handler and the test; a reference to a local would dangle. Each call makes a
    // fresh list and registers the tool again, so every data row starts counting from zero.
    auto got = std::make_shared<QList<QJsonObject>>();
    ToolSpec find = tool(QStringLiteral("find_things"), 0, [got](const QJsonObject &a) {
        got->append(a);
        return mcpOkText(QStringLiteral("found"));
    });
    // Replaces the open schema that tool() sets. It has to happen before registerTool(), which is
    // handed the spec as it stands.
    find.inputSchema = objectSchemaForTest();
    McpToolDispatcher::instance().registerTool(find);
    return got;
}

// {x: integer, y: integer}, both required.
QJsonObject pointSchemaForTest()
{
    // One object serves both properties, as x and y follow the same rule.
    const QJsonObject integer{{QStringLiteral("type"), QStringLiteral("integer")}};
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                       {QStringLiteral("properties"), QJsonObject{{QStringLiteral("x"), integer}, {QStringLiteral("y"), integer}}},
                       {QStringLiteral("required"), QJsonArray{QStringLiteral("x"), QStringLiteral("y")}}};
}

} // namespace

// All tests share one dispatcher, one database and one presence service, because those are
// singletons. initTestCase() sets them up once, and init() brings configuration, presence, lock
// state and audit back before each test function and each data row. Tools registered inside a test
// stay registered for the later ones, so a test that replaces a shared tool puts it back.
class TestMcpDispatcher : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    // The time in milliseconds that the presence service sees. It moves only when a test adds to
    // it, so texts such as "last input 100 ms ago" can be compared exactly. The test of the call
    // bounds moves its minute and hour windows through this field too.
    qint64 m_now = 1'000'000;

    McpToolDispatcher &d() { return McpToolDispatcher::instance(); }

    // Each call states the whole configuration: a key set by an earlier call and not repeated is
    // back at its default. With an empty map the automation grant is in force and the gates let a
    // click through. Rows that give the grant an invalid QVariant() expect the unarmed state of a
    // new installation.
    void setConfig(const QVariantMap &values) { test::setDispatcherConfig(m_home.dataDir(), values); }

private Q_SLOTS:
    void initTestCase()
    {
        // The storage comes first because every dispatch below writes to its audit table. If this
        // check fails, Qt Test runs none of the test functions.
        QVERIFY(StorageService::instance().initialize());
        // The watchdog looks every 20 ms from the first call on, so a test can make it warn.
        setDispatchWatchdogTimingForTesting(20, 15000);
        // The lambda reads m_now at each call instead of copying it, so adding to the field moves
        // the service's time at once.
        UserPresenceService::setClockForTesting([this] { return m_now; });
        // The override keeps the lock state of the machine that runs the tests from deciding their
        // outcome.
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
        // An ordinary editor window is in front by default, so the check for a sensitive window
        // finds nothing to object to. secureFocus() swaps the active window for its one call and
        // then returns to id 100.
        platform::WindowProps editor;
        editor.id = 100;
        editor.title = QStringLiteral("notes.txt - Editor");
        editor.className = QStringLiteral("gedit");
        editor.pid = 4321;
        editor.mapped = true;
        editor.frameRect = QRect(0, 0, 800, 600);
        editor.windowTypes = {QStringLiteral("NORMAL")};
        platform::fake::windows().addWindow(editor);
        platform::fake::windows().active = 100;
        // The built-in tools go in before the test tools. Registering a name again replaces the
        // earlier entry, so where a name is shared it is the test tool that gets called and no
        // real desktop is touched.
        d().registerBuiltinTools();
        d().registerTool(tool(QStringLiteral("read_thing"), 0));
        ToolSpec shot = tool(QStringLiteral("screenshot_fullscreen"), 0);
        // This flag, not the tool's name, puts a tool under the screenshot switch; shoot_at
        // further down sets the same flag and is refused the same way.
        shot.screen = true;
        d().registerTool(withImageOutput(shot));
        ToolSpec rec = tool(QStringLiteral("recording_start"), 1);
        rec.recording = true;
        d().registerTool(rec);
        d().registerTool(tool(QStringLiteral("recording_stop"), 1));
        // read_titles returns no picture but hands over what is on the screen. It obeys the same
        // switch as a screenshot, with a refusal worded for reading.
        d().registerTool(readsScreen(tool(QStringLiteral("read_titles"), 0)));
        d().registerTool(destructive(tool(QStringLiteral("delete_shot"), 1)));
        d().registerTool(tool(QStringLiteral("click"), 2));
        d().registerTool(tool(QStringLiteral("type_text"), 2));
    }

    // Runs before every test function and every data row. Without it a user input, a locked
    // session or a switch left by one row would change which gate the next row meets.
    void init()
    {
        setConfig({});
        UserPresenceService::instance().resetForTesting();
        UserPresenceService::instance().setTrackingForTesting(true);
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
        // The tests count rows and index from 0, so what earlier calls left has to go. The ids may
        // go on rising, which does not matter as the rows are only ordered by them.
        QSqlQuery(QSqlDatabase::database(StorageService::dbConnectionName())).exec(QStringLiteral("DELETE FROM mcp_audit"));
    }

    // Several rows close more than one gate at once; the text they expect then tells which gate is
    // asked first. Taken together they give the order for a click: the automation switch, the
    // grant, yielding to the user, the lock.
    void gatesRefuseInOrder_data()
    {
        QTest::addColumn<QString>("toolName");
        QTest::addColumn<QVariantMap>("config");
        QTest::addColumn<bool>("userActive");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("textStart");
        QTest::addColumn<QString>("detail");
        // The armed-until time is in seconds since the epoch. Taken here, it is equal to or
        // earlier than the time of the dispatch, so the row that uses it checks that the end
        // itself no longer counts as armed.
        const qint64 past = QDateTime::currentSecsSinceEpoch();
        QTest::newRow("screenshot") << "screenshot_fullscreen" << QVariantMap{{"ai/mcpAllowScreenshot", false}} << false
                                    << false << "Screenshot via AI is disabled by the user."
                                    << "screenshot disabled by user";
        QTest::newRow("screen read without a capture") << "read_titles" << QVariantMap{{"ai/mcpAllowScreenshot", false}}
                                                       << false << false
                                                       << "Refused: reading what is on the screen via AI is disabled by "
                                                          "the user — read_titles hands over"
                                                       << "screenshot disabled by user";
        QTest::newRow("recording off by default") << "recording_start" << QVariantMap{} << false << false
                                                  << "Screen RECORDING via AI is disabled"
                                                  << "recording disabled by user";
        QTest::newRow("delete by name") << "delete_shot" << QVariantMap{{"ai/mcpAllowDelete", false}} << false << false
                                        << "Delete via AI is disabled by the user." << "delete disabled by user";
        // The user is active and screenshots are off as well, yet the answer speaks of automation:
        // for a click that switch is asked first, and the screenshot switch has no say.
        QTest::newRow("automation") << "click"
                                    << QVariantMap{{"ai/mcpAllowAutomation", false}, {"ai/mcpAllowScreenshot", false}}
                                    << true << false << "Mouse/keyboard automation via AI is disabled"
                                    << "automation disabled by user";
        QTest::newRow("not armed on a new installation")
            << "click" << QVariantMap{{"ai/mcpAutomationAlwaysAllow", QVariant()}} << false << false
            << "Automation is not armed." << "not armed";
        // The hidden desktop is not the user's, but its tools still need the user's permission.
        // They differ from click in the checks that concern the user's own desktop, as
        // secureFocus() and heldKeysHoldBackDesktopInput() show.
        QTest::newRow("background tools need the grant too")
            << "background_click" << QVariantMap{{"ai/mcpAutomationAlwaysAllow", QVariant()}} << false << false
            << "Automation is not armed." << "not armed";
        // The user is active here too, so "not armed" instead of "Yielded" shows that the grant is
        // looked at before the yield.
        QTest::newRow("armed until now") << "click"
                                         << QVariantMap{{"ai/mcpAutomationAlwaysAllow", false},
                                                        {"ai/mcpAutomationArmedUntil", past}}
                                         << true << false << "Automation is not armed." << "not armed";
        // Both reasons hold at once. The expected answer is the yield, which passes by waiting,
        // and not the lock.
        QTest::newRow("yield before lock") << "click" << QVariantMap{} << true << true
                                           << "Yielded: the user is using the mouse/keyboard right now (last input 100 ms ago)"
                                           << "yielded to user";
        QTest::newRow("locked switch off") << "click" << QVariantMap{} << false << true
                                           << "Automation rejected: the screen is locked (the session's screen locker is up)."
                                           << "screen locked: locked-mode switch is off";
        // The switch for working while locked is on, and still a local caller is refused: the
        // switch lifts the lock for remote callers only. No origin scope is set up here, so
        // external_mcp counts as local.
        QTest::newRow("locked local caller") << "click" << QVariantMap{{"ai/mcpAllowWhileLocked", true}} << false
                                             << true << "Automation rejected: the screen is locked, and operating"
                                             << "screen locked: caller is not remote (local)";
    }
    // Runs one call against the state of its row and checks the three things a refusal leaves: an
    // error with the expected text, exactly one audit row with the short reason, and a depth back
    // at 0.
    void gatesRefuseInOrder()
    {
        QFETCH(QString, toolName);
        QFETCH(QVariantMap, config);
        QFETCH(bool, userActive);
        QFETCH(bool, locked);
        QFETCH(QString, textStart);
        QFETCH(QString, detail);
        setConfig(config);
        if (userActive) {
            // The input is marked first and the clock moved after it, so it is 100 ms old at the
            // call. That is the number the yield row expects in its text.
            UserPresenceService::markUserInput();
            m_now += 100;
        }
        platform::setSessionLockOverrideForTesting(locked ? platform::SessionLockState::Locked
                                                          : platform::SessionLockState::Unlocked);
        const QJsonObject result = d().dispatch(QStringLiteral("external_mcp"), toolName, {});
        QVERIFY(result.value(QStringLiteral("isError")).toBool());
        QVERIFY2(firstText(result).startsWith(textStart), qPrintable(firstText(result)));
        // Keys with a leading underscore are the dispatcher's own notes. They must be gone from
        // what a caller receives, on the refusal path too.
        QVERIFY(!result.contains(QStringLiteral("_denied")));
        const QList<AuditRow> rows = auditRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].verdict, QStringLiteral("denied"));
        QCOMPARE(rows[0].result, detail);
        QCOMPARE(rows[0].source, QStringLiteral("external_mcp"));
        // The row records the lock state at the time of the call, also when the lock was not the
        // reason for refusing it.
        QCOMPARE(rows[0].locked, locked);
        // A refusal returns early. If it left the depth raised, the dispatcher would take the call
        // for one that is still running.
        QCOMPARE(d().depth(), 0);
    }

    // The chat's one-off grant lets the chat's own calls through both automation gates
    // and nobody else's; the stored switches stay; the kill switch ends it.
    void aCallerGrantIsTheCallersAlone()
    {
        // Both gates are shut, the switch and the grant, so the chat's call can only pass through
        // its own grant.
        const QVariantMap closed{{"ai/mcpAllowAutomation", false}, {"ai/mcpAutomationAlwaysAllow", false}};
        setConfig(closed);
        AutomationArmer &armer = AutomationArmer::instance();
        armer.armForCaller(QStringLiteral("ai_chat"), 300);
        QVERIFY(armer.isArmedFor(QStringLiteral("ai_chat")));
        // isArmed() answers for callers in general. It stays false while the chat's grant runs,
        // and that is what keeps other callers out.
        QVERIFY(!armer.isArmed());
        const QJsonObject chat = d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("click"), {});
        QVERIFY2(!chat.value(QStringLiteral("isError")).toBool(), qPrintable(firstText(chat)));
        const QJsonObject outside = d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("click"), {});
        QVERIFY(firstText(outside).startsWith(QStringLiteral("Mouse/keyboard automation via AI is disabled")));
        // This opens the switch but not the grant. The outside client now gets one gate further
        // and hears "not armed", which shows that the chat's grant does not count for it there
        // either.
        setConfig({{"ai/mcpAutomationAlwaysAllow", false}});
        QVERIFY(firstText(d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("click"), {}))
                    .startsWith(QStringLiteral("Automation is not armed.")));
        // Reads the file itself, past any value held in memory. Arming the chat must leave no
        // switch and no armed-until time behind, or the one-off grant would outlive the program's
        // run and apply to everyone.
        QSettings stored(m_home.dataDir() + QStringLiteral("/config.ini"), QSettings::IniFormat);
        QVERIFY(!stored.contains(QStringLiteral("ai/mcpAllowAutomation")));
        QCOMPARE(stored.value(QStringLiteral("ai/mcpAutomationArmedUntil"), 0).toLongLong(), 0);

        // The spy is made after arming, so the one signal it may count is the end of the grant.
        // The second argument of that signal is 0 once nothing is left.
        QSignalSpy ended(&armer, &AutomationArmer::callerGrantChanged);
        armer.disarm();
        QVERIFY(!armer.isArmedFor(QStringLiteral("ai_chat")));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().at(1).toInt(), 0);
        QVERIFY(firstText(d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("click"), {}))
                    .startsWith(QStringLiteral("Automation is not armed.")));
    }

    // The chat's grant ends at its time, whether or not the countdown has ticked: its
    // calls pass in the last second and are refused from the end on.
    void aCallerGrantEndsOnTime()
    {
        setConfig({{"ai/mcpAutomationAlwaysAllow", false}});
        // This clock counts seconds, unlike m_now, which counts milliseconds.
        qint64 clock = 2'000'000'000;
        AutomationArmer::setClock([&clock] { return clock; });
        // The clock lambda refers to a local variable, so it has to be taken out before the
        // function returns, also when a check fails and returns early. The grant is withdrawn as
        // well, as the armer is shared with the other tests.
        const auto restore = qScopeGuard([] {
            AutomationArmer::instance().disarmCaller(QStringLiteral("ai_chat"));
            AutomationArmer::setClock({});
        });
        AutomationArmer::instance().armForCaller(QStringLiteral("ai_chat"), 300);
        // At 299 of 300 seconds the grant still holds; one second more makes exactly 300 and the
        // call is refused. The end is not part of the grant. No countdown ticks in between, so the
        // dispatcher must compare the times itself.
        clock += 299;
        const QJsonObject last = d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("click"), {});
        QVERIFY2(!last.value(QStringLiteral("isError")).toBool(), qPrintable(firstText(last)));
        clock += 1;
        QVERIFY(firstText(d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("click"), {}))
                    .startsWith(QStringLiteral("Automation is not armed.")));
        // An hour past the end and with another tool the answer is the same, so the refusal
        // belongs to the grant and not to one tool or one moment.
        clock += 3600;
        QVERIFY(firstText(d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("type_text"), {}))
                    .startsWith(QStringLiteral("Automation is not armed.")));
    }

    // What is in front on the user's display: nothing (the bare desktop) and a window
    // that names no class are no reason to refuse; a lock screen or a password prompt
    // refuses the tools that act on that display, in words of this platform, and never
    // a tool of the program's own hidden desktop.
    void secureFocus_data()
    {
        QTest::addColumn<quint64>("active");
        QTest::addColumn<QString>("toolName");
        QTest::addColumn<QString>("refusalStart");
        const QString sensitive = QStringLiteral("Automation rejected: a sensitive window has the focus — sensitive window class Pinentry");
        QTest::newRow("no active window") << quint64(0) << "click" << QString();
        // Window 201 exists but has an empty class name. A class that cannot be read is no
        // evidence of a password prompt, so the click goes through.
        QTest::newRow("class unreadable") << quint64(201) << "click" << QString();
        QTest::newRow("pinentry") << quint64(202) << "click" << sensitive;
        QTest::newRow("pinentry, typing") << quint64(202) << "type_text" << sensitive;
        // The same prompt is in front as in the two rows before. The click lands on the hidden
        // desktop and cannot reach the prompt, so nothing is refused.
        QTest::newRow("pinentry, background click") << quint64(202) << "background_click" << QString();
        QTest::newRow("screen locker, background launch") << quint64(203) << "background_launch" << QString();
    }
    void secureFocus()
    {
        QFETCH(quint64, active);
        QFETCH(QString, toolName);
        QFETCH(QString, refusalStart);
        platform::fake::FakeWindows &w = platform::fake::windows();
        const auto add = [&w](quint64 id, const QString &cls) {
            platform::WindowProps p;
            p.id = id;
            p.title = QStringLiteral("window %1").arg(id);
            p.className = cls;
            p.mapped = true;
            p.frameRect = QRect(0, 0, 300, 200);
            w.addWindow(p);
        };
        add(201, QString());
        add(202, QStringLiteral("Pinentry"));
        add(203, QStringLiteral("i3lock"));
        w.active = active;
        // The background tools answer with their own words without a hidden desktop:
        // what counts here is that the gates let them through.
        const QJsonObject r = d().dispatch(QStringLiteral("external_mcp"), toolName, {});
        // The editor goes back in front before the first check, because a failing check returns at
        // once and would leave the prompt active for the tests after it.
        w.active = 100;
        const QString text = firstText(r);
        if (refusalStart.isEmpty()) {
            QVERIFY2(!text.startsWith(QStringLiteral("Automation rejected")), qPrintable(text));
            // Every dispatch leaves a row, so constLast() has one to look at. The audit is checked
            // besides the text because a background tool may fail here for a reason of its own.
            QVERIFY(!auditRows().constLast().result.startsWith(QStringLiteral("secure focus")));
            return;
        }
        QVERIFY2(text.startsWith(refusalStart), qPrintable(text));
        // These name parts of another desktop system. A user of this platform could make nothing
        // of them in a refusal.
        for (const char *windowsOnly : {"UAC", "Start menu", "Notification", "Search"})
            QVERIFY2(!text.contains(QLatin1String(windowsOnly)), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("polkit authentication agent, pinentry")));
        QVERIFY(auditRows().constLast().result.startsWith(QStringLiteral("secure focus: sensitive window class Pinentry")));
    }

    // A replay the user started themselves is their own action: the switches that
    // limit the AI and its grant do not hold it back; yielding to the user still does.
    void theUsersOwnReplayNeedsNoGrant()
    {
        setConfig({{"ai/mcpAllowAutomation", false}, {"ai/mcpAutomationAlwaysAllow", QVariant()},
                   {"ai/mcpAllowScreenshot", false}});
        {
            // The scope marks the calls made while it lives as the user's own; the surrounding
            // braces decide where that ends. All three limits set above are closed, so each
            // success inside comes from the scope.
            const McpToolDispatcher::UserActionScope user;
            const QJsonObject click = d().dispatch(QStringLiteral("workflow_replay"), QStringLiteral("click"), {});
            QVERIFY2(!click.value(QStringLiteral("isError")).toBool(), qPrintable(firstText(click)));
            QVERIFY(!d().dispatch(QStringLiteral("workflow_replay"), QStringLiteral("screenshot_fullscreen"), {})
                         .value(QStringLiteral("isError"))
                         .toBool());
            UserPresenceService::markUserInput();
            m_now += 100;
            QVERIFY(firstText(d().dispatch(QStringLiteral("workflow_replay"), QStringLiteral("click"), {}))
                        .startsWith(QStringLiteral("Yielded:")));
            // Five seconds outlast the time for which an input counts as activity. Without this
            // step the call after the scope could be answered with a yield and would say nothing
            // about the switch.
            m_now += 5000;
        }
        // Outside the scope the same replay's call is an AI's again.
        QVERIFY(firstText(d().dispatch(QStringLiteral("workflow_replay"), QStringLiteral("click"), {}))
                    .startsWith(QStringLiteral("Mouse/keyboard automation via AI is disabled")));
    }

    // Keys held down (the hotkey that started a replay, a user's Ctrl) hold back every
    // call that drives the user's desktop, whoever calls and whether or not automation
    // yields to the user: input sent now would combine with them. The refusal says what
    // is held and when to try again; reading and the program's own hidden desktop go on.
    void heldKeysHoldBackDesktopInput()
    {
        // Yielding is switched off, so the refusals below cannot come from the user's recent
        // activity but only from the keys.
        setConfig({{"ai/mcpYieldToUser", false}});
        platform::fake::FakeInput &input = platform::fake::input();
        // The fake input is shared by all tests. Keys left down after a failed check would hold
        // back every later click.
        const auto released = qScopeGuard([&input] { input.held.clear(); });
        input.held = {QStringLiteral("Ctrl"), QStringLiteral("Alt")};
        const QString refused = QStringLiteral("Yielded: keys are held down on this computer right now (Ctrl+Alt)");
        for (const char *caller : {"external_mcp", "ai_chat"}) {
            const QJsonObject typed = d().dispatch(QLatin1String(caller), QStringLiteral("type_text"), {});
            QVERIFY2(firstText(typed).startsWith(refused), qPrintable(firstText(typed)));
            QCOMPARE(typed.value(QStringLiteral("retry_after_ms")).toInt(), McpToolDispatcher::kHeldKeysRetryMs);
        }
        {
            const McpToolDispatcher::UserActionScope user;
            // Even the user's own replay is refused. The scope lifts what limits an AI, but held
            // keys would mix with the input sent, whoever sends it.
            QVERIFY(firstText(d().dispatch(QStringLiteral("workflow_replay"), QStringLiteral("click"), {}))
                        .startsWith(refused));
        }
        const QList<AuditRow> rows = auditRows();
        // Two callers and the replay make three refused calls, each with its own row.
        QCOMPARE(rows.size(), 3);
        for (const AuditRow &row : rows) {
            QCOMPARE(row.verdict, QStringLiteral("denied"));
            QCOMPARE(row.result, QStringLiteral("keys held down: Ctrl+Alt"));
        }
        QVERIFY(!d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("read_thing"), {})
                     .value(QStringLiteral("isError"))
                     .toBool());
        // The background tool may still fail for want of a hidden desktop, so only the absence of
        // a yield is checked, not success.
        QVERIFY(!firstText(d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("background_click"), {}))
                     .startsWith(QStringLiteral("Yielded:")));
        input.held.clear();
        const QJsonObject clicked = d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("click"), {});
        QVERIFY2(!clicked.value(QStringLiteral("isError")).toBool(), qPrintable(firstText(clicked)));
    }

    // Removing what the user made needs the grant, whatever the tool's own switch: a
    // call the tool says would take the user's own is refused without it, with nothing
    // run and the audit saying why; with the grant, or when the call takes only the
    // program's own data, it runs as a kind-1 call does.
    void removingTheUsersOwnNeedsTheGrant()
    {
        int ran = 0;
        ToolSpec remove = tool(QStringLiteral("remove_thing"), 1, [&ran](const QJsonObject &) {
            ++ran;
            return mcpOkText(QStringLiteral("removed"));
        });
        // The callback looks at the arguments and either describes what of the user's would be
        // lost or returns an empty string. Here id 1 stands for the user's own and any other id
        // for the program's data, so one tool can need the grant for one call and not for the
        // next.
        remove.usersOwn = [](const QJsonObject &args) {
            return args.value(QStringLiteral("id")).toInt() == 1 ? QStringLiteral("thing id=1, the user's only copy")
                                                                 : QString();
        };
        d().registerTool(remove);
        setConfig({{"ai/mcpAutomationAlwaysAllow", QVariant()}});
        const QJsonObject refused = d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("remove_thing"), {{"id", 1}});
        QVERIFY(refused.value(QStringLiteral("isError")).toBool());
        // The answer joins three parts: what the call would remove, as the callback put it, that
        // nothing was done, and the usual text of the grant's gate, which tells how to go on.
        QVERIFY2(firstText(refused).startsWith(QStringLiteral("Refused: remove_thing would remove thing id=1, the user's "
                                                              "only copy, which only the user may let an AI do. Nothing "
                                                              "was done. Automation is not armed.")),
                 qPrintable(firstText(refused)));
        QCOMPARE(ran, 0);
        QCOMPARE(auditRows().last().verdict, QStringLiteral("denied"));
        QVERIFY2(auditRows().last().result.startsWith(QStringLiteral("not armed (acts on the user's own: thing id=1")),
                 qPrintable(auditRows().last().result));
        // The program's own data: no grant needed.
        QVERIFY(!d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("remove_thing"), {{"id", 2}})
                     .value(QStringLiteral("isError"))
                     .toBool());
        QCOMPARE(ran, 1);
        // With the grant, and in the user's own replay, the user's own too.
        {
            const McpToolDispatcher::UserActionScope user;
            QVERIFY(!d().dispatch(QStringLiteral("workflow_replay"), QStringLiteral("remove_thing"), {{"id", 1}})
                         .value(QStringLiteral("isError"))
                         .toBool());
        }
        setConfig({});
        QVERIFY(!d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("remove_thing"), {{"id", 1}})
                     .value(QStringLiteral("isError"))
                     .toBool());
        // One run for the program's own data, one in the user's replay and one with the grant. The
        // refused call at the start added nothing.
        QCOMPARE(ran, 3);
    }

    // Tools whose calls leave something behind run within a rate and a count for an
    // AI: past either the call is refused with the bound it met, runs nothing, and is
    // audited as denied. A minute later (or with fewer open) calls run again; refused
    // or failed calls do not count; the user's own replay is not counted.
    void toolsThatPileUpAreBounded_data()
    {
        QTest::addColumn<QString>("toolName");
        QTest::addColumn<int>("open");      // what the program counts of the pile now
        QTest::addColumn<int>("stepMs");    // between two calls
        QTest::addColumn<int>("runs");      // calls that run before the first refusal
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("againAfterMs");
        // Ten calls at 0, 1000 and so on up to 9000 ms fill the minute, and the clock stands at
        // 10000 when the eleventh comes. The first call leaves the window at 60000, hence the 50
        // seconds in the text and the 50000 ms after which a call runs again.
        QTest::newRow("pins: ten a minute") << "pin_shot" << 0 << 1000 << 10
                                            << "Refused: pin_shot ran 10 times in the last minute, and each call puts a "
                                               "pin window over the user's desktop — at most 10 calls a minute. "
                                               "Nothing was done. Wait 50 s"
                                            << 50000;
        // The count of open pins is full before the first call, so none runs. Time does not help
        // here: -1 tells the test to lower the open count instead of moving the clock.
        QTest::newRow("pins: twenty open at once") << "pin_shot" << 20 << 1000 << 0
                                                   << "Refused: 20 pins made for AI clients are open already — at most "
                                                      "20 at once"
                                                   << -1;
        // Sixty calls 10 seconds apart take 600 seconds. The first is an hour old after 3600
        // seconds, so 3000 seconds remain, which is 3000000 ms.
        QTest::newRow("programs: sixty an hour") << "launch_app" << 0 << 10000 << 60
                                                 << "Refused: launch_app ran 60 times in the last hour, and each call "
                                                    "starts a program on the user's desktop — at most 60 calls an hour."
                                                 << 3000000;
        // The clock stands still between the calls, so all six share one time and the full minute
        // has to pass.
        QTest::newRow("recordings: six a minute") << "recording_start" << 0 << 0 << 6
                                                  << "Refused: recording_start ran 6 times in the last minute" << 60000;
    }
    void toolsThatPileUpAreBounded()
    {
        QFETCH(QString, toolName);
        QFETCH(int, open);
        QFETCH(int, stepMs);
        QFETCH(int, runs);
        QFETCH(QString, refusal);
        QFETCH(int, againAfterMs);
        // The counts live outside the tests and earlier calls have added to them; a row must start
        // from none for its number of runs to hold.
        callbounds::resetForTesting();
        int ran = 0;
        bool fail = false;
        ToolSpec piling = tool(toolName, toolName == QLatin1String("recording_start") ? 1 : 2, [&](const QJsonObject &) {
            ++ran;
            return fail ? mcpError(QStringLiteral("failed")) : mcpOkText(QStringLiteral("done"));
        });
        piling.recording = toolName == QLatin1String("recording_start");
        d().registerTool(piling);
        int there = open;
        // The program's own count of open pins is replaced by a local number, so the test can
        // close a pin by changing it.
        callbounds::setLiveCounter(callbounds::Pile::Pins, [&there] { return there; });
        // The counter and the handler both refer to locals of this function, and both would
        // outlive it in shared state. The guard is declared after those locals and so runs before
        // they go away. It also leaves a plain tool under the name for later tests.
        const auto restore = qScopeGuard([&] {
            callbounds::setLiveCounter(callbounds::Pile::Pins, {});
            piling.handler = [](const QJsonObject &) { return mcpOkText(QStringLiteral("done")); };
            d().registerTool(piling);
        });
        // Recording is off unless switched on, and it would refuse before the bound is reached.
        // With yielding off, user activity cannot refuse a call either.
        setConfig({{"ai/mcpAllowRecording", true}, {"ai/mcpYieldToUser", false}});
        const auto call = [&] { return d().dispatch(QStringLiteral("external_mcp"), toolName, {}); };

        // A failed call leaves nothing and is not counted.
        fail = true;
        // The failing call comes before the counted ones. Were it counted, the last of the calls
        // expected to run would be refused. It did run the handler, so the number of runs is set
        // back afterwards.
        QVERIFY(call().value(QStringLiteral("isError")).toBool());
        fail = false;
        ran = 0;
        for (int i = 0; i < runs; ++i) {
            const QJsonObject result = call();
            QVERIFY2(!result.value(QStringLiteral("isError")).toBool(), qPrintable(QStringLiteral("call %1: %2").arg(i).arg(firstText(result))));
            // The clock moves after each call, the last included, so the refused call comes one
            // step after the last that ran.
            m_now += stepMs;
        }
        const int auditBefore = int(auditRows().size());
        const QJsonObject refused = call();
        QVERIFY(refused.value(QStringLiteral("isError")).toBool());
        QVERIFY2(firstText(refused).startsWith(refusal), qPrintable(firstText(refused)));
        QCOMPARE(ran, runs);
        QCOMPARE(auditRows().size(), auditBefore + 1);
        QCOMPARE(auditRows().last().verdict, QStringLiteral("denied"));
        // The user's own replay is neither refused nor counted.
        {
            // That this replay is not counted shows further down. For the pins it happens at 10000
            // ms; had it been counted, nine old calls and this one would still fill the minute at
            // 60000 and the final call would be refused.
            const McpToolDispatcher::UserActionScope user;
            QVERIFY(!d().dispatch(QStringLiteral("workflow_replay"), toolName, {}).value(QStringLiteral("isError")).toBool());
        }
        QCOMPARE(ran, runs + 1);
        if (againAfterMs >= 0) {
            // One millisecond before the oldest call leaves the window the bound still holds, and
            // at exactly that moment it does not. For the pins these are 59999 and 60000 ms after
            // the first call.
            m_now += againAfterMs - 1;
            QVERIFY(call().value(QStringLiteral("isError")).toBool());
            m_now += 1;
        } else {
            // One pin fewer is enough, 19 instead of 20, without any time passing.
            there = open - 1;
        }
        const QJsonObject again = call();
        QVERIFY2(!again.value(QStringLiteral("isError")).toBool(), qPrintable(firstText(again)));
        callbounds::resetForTesting();
    }

    // A call is checked against its tool's schema before anything runs: a required
    // argument missing, a name the tool does not take and a value no reader could use
    // are refused with the argument's name; what the tools read leniently passes; a
    // replayed step loses a name its tool never read.
    void argumentsFollowTheSchema_data()
    {
        QTest::addColumn<QString>("toolName");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("refusedName"); // empty: the call runs
        QTest::addColumn<QJsonObject>("seen");    // what the tool gets when it runs
        QTest::newRow("required missing") << "find_things" << "external_mcp" << QJsonObject{} << "keyword" << QJsonObject{};
        QTest::newRow("a name the tool does not take")
            << "find_things" << "ai_chat" << QJsonObject{{"keyword", "a"}, {"query", "b"}} << "query" << QJsonObject{};
        QTest::newRow("an object for a string")
            << "find_things" << "external_mcp" << QJsonObject{{"keyword", QJsonObject{}}} << "keyword" << QJsonObject{};
        QTest::newRow("a word for a number")
            << "find_things" << "external_mcp" << QJsonObject{{"keyword", "a"}, {"limit", "many"}} << "limit"
            << QJsonObject{};
        // Written as a client may write them, the values reach the tool in their type's
        // own form: a reader of a JSON number gets the number a client sent as a string.
        QTest::newRow("read as the tools read")
            << "find_things" << "external_mcp"
            << QJsonObject{{"keyword", "a"}, {"limit", "5"}, {"exact", "yes"}, {"tags", "one"}} << ""
            << QJsonObject{{"keyword", "a"}, {"limit", 5}, {"exact", true}, {"tags", "one"}};
        // A null is removed before the handler runs, so the tool sees no key at all and can apply
        // its default as if the client had left it out.
        QTest::newRow("null is not given") << "find_things" << "external_mcp"
                                           << QJsonObject{{"keyword", "a"}, {"limit", QJsonValue()}} << ""
                                           << QJsonObject{{"keyword", "a"}};
        // Only a replay is treated this way. A recorded step may carry a name from when it was
        // recorded, while for a live client an unknown name is refused, as the "query" row shows.
        QTest::newRow("a replay loses a stale name") << "find_things" << "workflow_replay"
                                                     << QJsonObject{{"keyword", "a"}, {"old_name", 1}} << ""
                                                     << QJsonObject{{"keyword", "a"}};
        QTest::newRow("a replay loses a stale nested name")
            << "find_things" << "workflow_replay"
            << QJsonObject{{"keyword", "a"}, {"marks", QJsonArray{QJsonObject{{"x", 1}, {"old_name", 1}}}}} << ""
            << QJsonObject{{"keyword", "a"}, {"marks", QJsonArray{QJsonObject{{"x", 1}}}}};
        // Dropping the stale name leaves an empty object, and the required argument is still asked
        // for. Leniency about extra names does not reach required ones.
        QTest::newRow("a replay still needs what is required")
            << "find_things" << "workflow_replay" << QJsonObject{{"old_name", 1}} << "keyword" << QJsonObject{};
        // The search that named its argument "query" matched every shot.
        QTest::newRow("history search without its keyword")
            << "search_shots" << "external_mcp" << QJsonObject{{"query", "08-01-57"}} << "keyword" << QJsonObject{};
    }
    void argumentsFollowTheSchema()
    {
        QFETCH(QString, toolName);
        QFETCH(QString, caller);
        QFETCH(QJsonObject, args);
        QFETCH(QString, refusedName);
        QFETCH(QJsonObject, seen);
        // Registered anew for each row, so the size of the list is the number of calls this row
        // ran.
        const auto got = registerFindThings();
        const QJsonObject result = d().dispatch(caller, toolName, args);
        if (refusedName.isEmpty()) {
            QVERIFY2(!result.value(QStringLiteral("isError")).toBool(), qPrintable(firstText(result)));
            QCOMPARE(got->size(), 1);
            QCOMPARE(got->first(), seen);
            return;
        }
        QVERIFY(result.value(QStringLiteral("isError")).toBool());
        const QString text = firstText(result);
        QVERIFY2(text.startsWith(QStringLiteral("Refused: invalid arguments for %1").arg(toolName)), qPrintable(text));
        QVERIFY2(text.contains(QLatin1Char('\'') + refusedName + QLatin1Char('\'')), qPrintable(text));
        QVERIFY(got->isEmpty());
        const QList<AuditRow> rows = auditRows();
        QCOMPARE(rows.size(), 1);
        // The verdict is "error" and not "denied", because no permission was refused: the call
        // could not have run for anyone.
        QCOMPARE(rows[0].verdict, QStringLiteral("error"));
        QVERIFY2(rows[0].result.startsWith(QStringLiteral("invalid arguments: ")), qPrintable(rows[0].result));
        QVERIFY2(rows[0].result.contains(refusedName), qPrintable(rows[0].result));
    }

    // Each value is read as its type reads it, or refused naming the argument and what
    // was given: a number that is not whole (or not an int), or a string that is not
    // exactly the digits of one, is no whole number; the tool never runs on a default
    // in its place.
    void valuesAreReadAsTheirType_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("refusal"); // the sentence naming the argument; empty: the call runs
        QTest::addColumn<QJsonObject>("seen"); // what the tool gets when it runs
        // The limits are 2^53 - 1 either way, the range in which a JSON number read as a double
        // still stands for exactly one whole number. The range is added to the refusal only where
        // the number lies outside it.
        const QString range = QStringLiteral(" (whole numbers here lie between -9007199254740991 and 9007199254740991)");
        // Adds the required keyword, so that the one argument under test is the only thing that
        // can be refused.
        const auto with = [](const char *key, const QJsonValue &v) { return QJsonObject{{"keyword", "k"}, {key, v}}; };
        QTest::newRow("a fraction") << with("limit", 1.5) << "'limit' must be a whole number, not 1.5" << QJsonObject{};
        QTest::newRow("1e308") << with("limit", 1e308) << "'limit' must be a whole number, not 1e+308" + range
                               << QJsonObject{};
        // This is 2^53, the first value past the range: 2^53 + 1 rounds to the same double, so the
        // tool could not know which one was meant.
        QTest::newRow("past what a JSON number carries") << with("limit", 9007199254740992.0)
                                                         << "'limit' must be a whole number, not 9007199254740992" + range
                                                         << QJsonObject{};
        // Each of these could be turned into a number by a lenient reader. Only the plain digits
        // of the number are taken, so exponents, blanks, a plus sign, leading zeros, a decimal
        // point and trailing letters are all refused, and so is the empty string.
        for (const char *text : {"1e3", " 12 ", "-0", "012", "+5", "12abc", "0x10", "", "1.0"})
            QTest::addRow("the string \"%s\"", text)
                << with("limit", QLatin1String(text))
                << QStringLiteral("'limit' must be a whole number, not the string \"%1\"").arg(QLatin1String(text))
                << QJsonObject{};
        QTest::newRow("a list for a whole number") << with("limit", QJsonArray{1}) << "'limit' must be a whole number, not a list"
                                                   << QJsonObject{};
        QTest::newRow("digits") << with("limit", "12") << "" << with("limit", 12);
        QTest::newRow("a negative number") << with("limit", -3) << "" << with("limit", -3);
        // As a number, minus zero is simply zero and passes. As the string "-0", in the list
        // above, it is refused, since those are not the digits zero is written with.
        QTest::newRow("minus zero") << with("limit", -0.0) << "" << with("limit", 0);
        // A window handle or an id is read as a 64-bit number, every other whole number
        // as an int: past that the tool would read its default.
        QTest::newRow("a window id past an int") << with("hwnd", "94850070347783") << ""
                                                 << with("hwnd", qint64(94850070347783));
        QTest::newRow("the largest") << with("hwnd", "9007199254740991") << "" << with("hwnd", qint64(9007199254740991));
        QTest::newRow("a count past an int") << with("limit", 3000000000.0)
                                             << "'limit' must lie between -2147483648 and 2147483647, not 3000000000"
                                             << QJsonObject{};
        // One below the smallest int. The string is read as a whole number first and then held to
        // the range, so the refusal shows it as a number and not as a string.
        QTest::newRow("below an int") << with("limit", "-2147483649")
                                      << "'limit' must lie between -2147483648 and 2147483647, not -2147483649"
                                      << QJsonObject{};
        QTest::newRow("an int at its ends") << with("limit", -2147483648.0) << "" << with("limit", qint64(-2147483648LL));
        QTest::newRow("a flag as a fraction") << with("exact", 0.5) << "'exact' must be true or false, not 0.5"
                                              << QJsonObject{};
        // Words for a flag are taken in any case and with blanks around them, unlike numbers,
        // where blanks are refused.
        QTest::newRow("a flag as a word") << with("exact", " No ") << "" << with("exact", false);
        // A whole number other than 0 counts as true. The fraction 0.5 two rows up is refused
        // instead of being rounded either way.
        QTest::newRow("a flag as a whole number") << with("exact", 2) << "" << with("exact", true);
        QTest::newRow("a flag as another word") << with("exact", "maybe")
                                                << "'exact' must be true or false, not the string \"maybe\""
                                                << QJsonObject{};
        QTest::newRow("a number as its text") << with("scale", "0.5") << "" << with("scale", 0.5);
        QTest::newRow("a number with a comma") << with("scale", "0,5") << "'scale' must be a number, not the string \"0,5\""
                                               << QJsonObject{};
        QTest::newRow("a number with blanks") << with("scale", " 2 ") << "'scale' must be a number, not the string \" 2 \""
                                              << QJsonObject{};
        // A string stays a string where the schema takes one.
        QTest::newRow("digits where a string is taken too") << with("page", "12") << "" << with("page", "12");
        QTest::newRow("a number where a string is taken too") << with("page", 12) << "" << with("page", 12);
        // Inside lists and objects each value is held to its type the same way, and a
        // refusal names the path to it.
        const auto marks = [](const QJsonArray &items) { return QJsonObject{{"keyword", "k"}, {"marks", items}}; };
        const QJsonObject fine{{"x", 1}};
        // Two good items stand before the bad one, so the path has to name index 2. It shows that
        // the position is counted from 0 and is that of the faulty item.
        QTest::newRow("a nested fraction") << marks({fine, fine, QJsonObject{{"x", 10.5}}})
                                           << "'marks[2].x' must be a whole number, not 10.5" << QJsonObject{};
        QTest::newRow("a nested 1e308") << marks({QJsonObject{{"x", 1e308}}})
                                        << "'marks[0].x' must be a whole number, not 1e+308" + range << QJsonObject{};
        for (const char *text : {"1e3", "abc", ""})
            QTest::addRow("the nested string \"%s\"", text)
                << marks({fine, QJsonObject{{"x", QLatin1String(text)}}})
                << QStringLiteral("'marks[1].x' must be a whole number, not the string \"%1\"").arg(QLatin1String(text))
                << QJsonObject{};
        QTest::newRow("a nested list for a string") << marks({QJsonObject{{"x", 1}, {"label", QJsonArray{"a"}}}})
                                                    << "'marks[0].label' must be a string, not a list" << QJsonObject{};
        QTest::newRow("two levels down") << marks({QJsonObject{{"x", 1}, {"at", QJsonObject{{"dx", "far"}}}}})
                                         << "'marks[0].at.dx' must be a number, not the string \"far\"" << QJsonObject{};
        // A null item is refused, although a null member of an object is dropped, as "label" is
        // further down. Dropping an item would shift the positions of all those after it.
        QTest::newRow("null for an item") << marks({fine, QJsonValue()}) << "'marks[1]' must be an object, not null"
                                          << QJsonObject{};
        QTest::newRow("a number for an item") << marks({7}) << "'marks[0]' must be an object, not a number"
                                              << QJsonObject{};
        QTest::newRow("a list of objects as a string") << QJsonObject{{"keyword", "k"}, {"marks", "[]"}}
                                                       << "'marks' must be a list, not a string" << QJsonObject{};
        QTest::newRow("a nested item without its required member")
            << marks({fine, QJsonObject{{"label", "a"}}}) << "the required argument 'marks[1].x' is missing"
            << QJsonObject{};
        QTest::newRow("a nested unknown member") << marks({QJsonObject{{"x", 1}, {"colour", "red"}}})
                                                 << "it takes no argument 'marks[0].colour'" << QJsonObject{};
        // Conversion goes all the way down: the string "12" becomes a number, the null label
        // disappears, and "0.5" two levels deep becomes 0.5.
        QTest::newRow("nested values in their type's form")
            << marks({QJsonObject{{"x", "12"}, {"label", QJsonValue()}, {"at", QJsonObject{{"dx", "0.5"}}}}}) << ""
            << marks({QJsonObject{{"x", 12}, {"at", QJsonObject{{"dx", 0.5}}}}});
        QTest::newRow("a list of strings as one string") << QJsonObject{{"keyword", "k"}, {"names", "ctrl"}} << ""
                                                         << QJsonObject{{"keyword", "k"}, {"names", "ctrl"}};
        QTest::newRow("a number in a list of strings") << QJsonObject{{"keyword", "k"}, {"names", QJsonArray{"a", 3}}}
                                                       << "'names[1]' must be a string, not a number" << QJsonObject{};
        // A word is one of the tool's choices (in any case, given as the choice's own
        // spelling), or refused with them: the tool would have read it as nothing.
        QTest::newRow("a word not among the choices") << with("kind", "circle")
                                                      << "'kind' must be one of 'rect', 'ellipse', not the string \"circle\""
                                                      << QJsonObject{};
        // The tool receives the spelling of the schema, so it can compare exactly.
        QTest::newRow("a choice in another case") << with("kind", " Ellipse ") << "" << with("kind", "ellipse");
        QTest::newRow("a nested word not among the choices")
            << marks({fine, QJsonObject{{"x", 1}, {"shape", "blob"}}})
            << "'marks[1].shape' must be one of 'dot', 'ring', not the string \"blob\"" << QJsonObject{};
        // A name a client sends is quoted held to its bound, however long.
        const QString longName(100000, u'n');
        QTest::newRow("a long unknown name")
            << QJsonObject{{"keyword", "k"}, {longName, 1}}
            << QStringLiteral("it takes no argument '%1… (100,000 characters)'").arg(QString(42, u'n')) << QJsonObject{};
    }
    // Runs the call as an outside client and compares either what reached the handler or the full
    // refusal. The list is shared with the handler, so an empty one proves that the tool did not
    // run.
    void valuesAreReadAsTheirType()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, refusal);
        QFETCH(QJsonObject, seen);
        const auto got = registerFindThings();
        const QJsonObject result = d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("find_things"), args);
        if (refusal.isEmpty()) {
            QVERIFY2(!result.value(QStringLiteral("isError")).toBool(), qPrintable(firstText(result)));
            QCOMPARE(got->size(), 1);
            QCOMPARE(got->first(), seen);
            // Read the way the tools read them, the values are those that were meant.
            for (auto it = seen.begin(); it != seen.end(); ++it)
                QCOMPARE(got->first().value(it.key()).type(), it.value().type());
            return;
        }
        QVERIFY(got->isEmpty());
        QVERIFY(result.value(QStringLiteral("isError")).toBool());
        const QString text = firstText(result);
        QVERIFY2(text.startsWith(QStringLiteral("Refused: invalid arguments for find_things — %1. Nothing was done.").arg(refusal)),
                 qPrintable(text));
        // The row with the name of 100,000 letters makes this check matter: both the answer and
        // the audit row have to stay short whatever a client sends.
        QVERIFY2(text.size() < 1000, qPrintable(QString::number(text.size())));
        const QList<AuditRow> rows = auditRows();
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows[0].result.size() < 1000, qPrintable(QString::number(rows[0].result.size())));
    }

    // A tool's name is bounded where every caller's call enters the dispatcher (an
    // outside client's through the bridge, the chat's, a replayed step's): whatever
    // its length and its characters, the answer and the audit row quote it held to
    // the bound and on one line, and nothing runs.
    void toolNamesAreBounded_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("audited"); // the audit row's tool
        QTest::addColumn<QString>("detail");  // the audit row's result
        const QString huge(3'000'000, u'x');
        // 104 letters and the 24 characters of the note make 128, so the shortened name is itself
        // no longer than the bound. With 129 characters the note takes 18, which leaves 110
        // letters.
        const QString hugeShown = QString(104, u'x') + QStringLiteral("… (3,000,000 characters)");
        const QString hugeWhy = QStringLiteral("the tool name is 3,000,000 characters long; at most 128 are taken");
        for (const char *caller : {"external_mcp", "ai_chat", "workflow_replay"})
            QTest::addRow("3 MB from %s", caller) << QString::fromLatin1(caller) << huge
                                                 << QStringLiteral("Unknown tool: %1 — %2.").arg(hugeShown, hugeWhy)
                                                 << hugeShown << QStringLiteral("unknown tool: ") + hugeWhy;
        const QString atBound(128, u'y');
        // Exactly 128 characters pass the check of the length, so the answer is that of any
        // unknown name, without a reason added.
        QTest::newRow("at the bound") << "external_mcp" << atBound << QStringLiteral("Unknown tool: ") + atBound << atBound
                                      << "unknown tool";
        const QString past(129, u'y');
        const QString pastShown = QString(110, u'y') + QStringLiteral("… (129 characters)");
        QTest::newRow("one past the bound")
            << "external_mcp" << past
            << QStringLiteral("Unknown tool: %1 — the tool name is 129 characters long; at most 128 are taken.").arg(pastShown)
            << pastShown << "unknown tool: the tool name is 129 characters long; at most 128 are taken";
        // The audit column gets a backslash and the letter n, which keeps the row on one line. The
        // answer carries the line feed itself.
        QTest::newRow("a line feed") << "external_mcp" << "a\nb" << "Unknown tool: a\nb" << "a\\nb" << "unknown tool";
        QTest::newRow("a carriage return") << "ai_chat" << "a\rb" << "Unknown tool: a\rb" << "a\\rb" << "unknown tool";
    }
    void toolNamesAreBounded()
    {
        QFETCH(QString, caller);
        QFETCH(QString, name);
        QFETCH(QString, answer);
        QFETCH(QString, audited);
        QFETCH(QString, detail);
        // The tool is looked up before anything is known about its arguments, so x plays no part
        // in the answer.
        const QJsonObject result = d().dispatch(caller, name, {{"x", 1}});
        QVERIFY(result.value(QStringLiteral("isError")).toBool());
        QCOMPARE(firstText(result), answer);
        const QList<AuditRow> rows = auditRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].tool, audited);
        QCOMPARE(rows[0].result, detail);
        QCOMPARE(rows[0].verdict, QStringLiteral("error"));
        QCOMPARE(d().depth(), 0);
    }

    // A call no tool could run is answered with the argument at fault before any switch
    // or grant is looked at, and it is no automation: nothing is yielded, no notice
    // tells of an AI at the controls, and the AI is not counted active.
    void badArgumentsComeBeforeTheGates_data()
    {
        QTest::addColumn<QString>("toolName");
        QTest::addColumn<QVariantMap>("config");
        QTest::addColumn<bool>("userActive");
        QTest::addColumn<QString>("gateText"); // what the same call hears with good arguments
        QTest::newRow("not armed") << "press_at" << QVariantMap{{"ai/mcpAutomationAlwaysAllow", QVariant()}} << false
                                   << "Automation is not armed.";
        QTest::newRow("automation off") << "press_at" << QVariantMap{{"ai/mcpAllowAutomation", false}} << false
                                        << "Mouse/keyboard automation via AI is disabled";
        QTest::newRow("the user active") << "press_at" << QVariantMap{} << true << "Yielded: ";
        QTest::newRow("screenshots off") << "shoot_at" << QVariantMap{{"ai/mcpAllowScreenshot", false}} << false
                                         << "Screenshot via AI is disabled";
        // With good arguments this row runs the tool. It shows that the refusals expected in the
        // other rows come from their gates and not from the tool or its schema.
        QTest::newRow("every gate open") << "press_at" << QVariantMap{} << false << "pressed";
    }
    void badArgumentsComeBeforeTheGates()
    {
        QFETCH(QString, toolName);
        QFETCH(QVariantMap, config);
        QFETCH(bool, userActive);
        QFETCH(QString, gateText);
        ToolSpec press = tool(QStringLiteral("press_at"), 2, [](const QJsonObject &) { return mcpOkText(QStringLiteral("pressed")); });
        press.inputSchema = pointSchemaForTest();
        d().registerTool(press);
        ToolSpec shoot = tool(QStringLiteral("shoot_at"), 0);
        shoot.screen = true;
        shoot.inputSchema = pointSchemaForTest();
        d().registerTool(shoot);
        setConfig(config);
        // The notice comes with the first call only, so an earlier test could have used it up.
        // After the reset a notice raised by the bad call would be seen.
        resetAutomationNoticesForTesting();
        QStringList notices;
        setAutomationNoticeHook([&notices](const AutomationNotice &n) { notices << n.title; });
        // The hook refers to the local list and must be gone before the list is, on a failed check
        // too.
        const auto restore = qScopeGuard([] { setAutomationNoticeHook({}); });
        UserPresenceService &presence = UserPresenceService::instance();
        if (userActive) {
            UserPresenceService::markUserInput();
            m_now += 100;
        }

        // "left" cannot be read as a whole number and y is fine, so the refusal has a single
        // argument to name. The text then lists what the tool takes, to let a client repeat the
        // call correctly.
        const QJsonObject bad = d().dispatch(QStringLiteral("external_mcp"), toolName, {{"x", "left"}, {"y", 5}});
        QCOMPARE(firstText(bad), QStringLiteral("Refused: invalid arguments for %1 — 'x' must be a whole number, not the "
                                                "string \"left\". Nothing was done. %1 takes: x (integer, required), y "
                                                "(integer, required). Call it again with those names.")
                                     .arg(toolName));
        QVERIFY(notices.isEmpty());
        QVERIFY(!presence.isAiActive(60000));
        // In the row with the active user a yield would have started a streak. Its staying at 0
        // shows that the yield gate was never reached.
        QCOMPARE(presence.yieldStreakMs(), 0);
        const QList<AuditRow> rows = auditRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].verdict, QStringLiteral("error"));
        QCOMPARE(rows[0].result, QStringLiteral("invalid arguments: wrong type of 'x'"));

        // The same tool in the same state, now with good arguments, hears from the gate. That
        // proves the gate was closed during the first call and the arguments were looked at before
        // it.
        const QJsonObject good = d().dispatch(QStringLiteral("external_mcp"), toolName, {{"x", 5}, {"y", 5}});
        QVERIFY2(firstText(good).startsWith(gateText), qPrintable(firstText(good)));
        m_now += 5000;
    }

    // A call's rights are its caller's, whatever else runs: the chat's call that runs
    // while a step of the user's own replay waits is the chat's (no grant, no switch
    // lifted), and inside an outside client's call it does not take that client's origin.
    void aCallInsideAnotherIsItsCallersOwn()
    {
        // With automation off, a click passes only as the user's own. The nested chat call has no
        // such right, so the way it is answered shows whose rights it ran under.
        setConfig({{"ai/mcpAllowAutomation", false}});
        auto nested = std::make_shared<QJsonObject>();
        // Starts as Unknown, so finding Local at the end also proves that the probe ran. The value
        // is shared with the handler, which stays registered after the test.
        auto origin = std::make_shared<mcplock::CallerOrigin>(mcplock::CallerOrigin::Unknown);
        // The handler dispatches directly, without waiting, and so the nested call gets as far as
        // the gates. The refusal as busy in busyWhileAToolWaits() comes when the outer call sits
        // in a responsive wait.
        d().registerTool(tool(QStringLiteral("wait_for_answer"), 0, [this, nested](const QJsonObject &) {
            *nested = d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("click"), {});
            return mcpOkText(QStringLiteral("answered"));
        }));
        d().registerTool(tool(QStringLiteral("origin_probe"), 0, [origin](const QJsonObject &) {
            *origin = mcplock::currentOrigin();
            return mcpOkText(QStringLiteral("seen"));
        }));
        d().registerTool(tool(QStringLiteral("client_wait"), 0, [this](const QJsonObject &) {
            d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("origin_probe"), {});
            return mcpOkText(QStringLiteral("waited"));
        }));
        {
            const McpToolDispatcher::UserActionScope user;
            const QJsonObject step = d().dispatch(QStringLiteral("workflow_replay"), QStringLiteral("wait_for_answer"), {});
            QVERIFY2(!step.value(QStringLiteral("isError")).toBool(), qPrintable(firstText(step)));
            // The replay's own calls stay the user's.
            const QJsonObject click = d().dispatch(QStringLiteral("workflow_replay"), QStringLiteral("click"), {});
            QVERIFY2(!click.value(QStringLiteral("isError")).toBool(), qPrintable(firstText(click)));
        }
        QVERIFY2(firstText(*nested).startsWith(QStringLiteral("Mouse/keyboard automation via AI is disabled")),
                 qPrintable(firstText(*nested)));
        {
            // The outer call is marked as remote. The chat's probe inside it still has to see
            // Local, because a chat call taken for a remote one could pass or fail the lock rules
            // for the wrong reason.
            const mcplock::CallerOriginScope remote(mcplock::CallerOrigin::Remote);
            d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("client_wait"), {});
        }
        QCOMPARE(*origin, mcplock::CallerOrigin::Local);
        QCOMPARE(d().depth(), 0);
    }

    // Ending background mode needs no grant: a client whose grant ended can still clean
    // up. Replacing the user's clipboard needs one, and the user sees it as other AI
    // actions (the first-call notice, the marker).
    void stoppingNeedsNoGrantTheClipboardDoes()
    {
        setConfig({{"ai/mcpAutomationAlwaysAllow", QVariant()}});
        const QString stop = firstText(d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("background_stop"), {}));
        // There is no background mode to end here, so the tool answers that it is unavailable.
        // What counts is that this is the tool's own answer and not that of the grant's gate.
        QVERIFY2(stop.startsWith(QStringLiteral("Background mode is unavailable")), qPrintable(stop));
        // A known text goes in first, so that the check after the refusal shows the clipboard
        // untouched and not merely different from the client's text.
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));
        const QJsonObject refused =
            d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("clipboard_set"), {{"text", "pwned"}});
        QVERIFY2(firstText(refused).startsWith(QStringLiteral("Automation is not armed.")), qPrintable(firstText(refused)));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own"));

        setConfig({});
        resetAutomationNoticesForTesting();
        QStringList notices, marked;
        setAutomationNoticeHook([&notices](const AutomationNotice &n) { notices << n.title; });
        McpToolDispatcher::ActionOverlayHooks marker;
        // Only the show hook is set; it records the verb that the marker would display.
        marker.show = [&marked](const QRect &, const QPoint &, const QString &verb, const QString &) { marked << verb; };
        McpToolDispatcher::setActionOverlayHooks(marker);
        const auto restore = qScopeGuard([] {
            setAutomationNoticeHook({});
            McpToolDispatcher::setActionOverlayHooks({});
        });
        const QJsonObject set = d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("clipboard_set"), {{"text", "x"}});
        QVERIFY2(!set.value(QStringLiteral("isError")).toBool(), qPrintable(firstText(set)));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("x"));
        // The reset just above makes this the first call again, so exactly one notice is due.
        QCOMPARE(notices.size(), 1);
        QCOMPARE(marked, QStringList{QStringLiteral("写剪贴板")});
    }

    // The keys or click that start the user's own replay are not the user taking over,
    // also when the watch reports them late; input after that counts, and the pause it
    // causes is told as the replay's.
    void theUsersRequestDoesNotHoldUpTheirReplay()
    {
        // The switch is off, so both calls below depend on the scope to get past it and only the
        // yield can refuse them.
        setConfig({{"ai/mcpAllowAutomation", false}});
        UserPresenceService &p = UserPresenceService::instance();
        UserPresenceService::markUserInput(true, 100);
        m_now += 30;
        // Tells the service that the input so far was the user's request for the replay. The input
        // marked 100 ms later stands for the same keys reported late, and the call 10 ms after
        // that still runs.
        p.discountRequestInput();
        m_now += 100;
        UserPresenceService::markUserInput(true, 100);
        m_now += 10;
        {
            const McpToolDispatcher::UserActionScope user;
            const QJsonObject first = d().dispatch(QStringLiteral("workflow_replay"), QStringLiteral("click"), {});
            QVERIFY2(!first.value(QStringLiteral("isError")).toBool(), qPrintable(firstText(first)));
        }
        // Once this time is over, input no longer counts as part of the request. The same kind of
        // input now makes the replay yield.
        m_now += UserPresenceService::kRequestTailMs;
        UserPresenceService::markUserInput(true, 100);
        m_now += 50;
        {
            const McpToolDispatcher::UserActionScope user;
            QVERIFY(firstText(d().dispatch(QStringLiteral("workflow_replay"), QStringLiteral("click"), {}))
                        .startsWith(QStringLiteral("Yielded:")));
        }
        QVERIFY(p.isYielding());
        // Besides the pause, the service remembers whose work is held up, so it can be told as the
        // replay's and not as an AI's.
        QVERIFY(p.yieldingForUsersOwn());
        m_now += 5000;
    }

    void yieldStreakDecidesTheText_data()
    {
        QTest::addColumn<qint64>("streak");
        QTest::addColumn<bool>("longText");
        QTest::newRow("at give-up") << qint64(10000) << true;
        QTest::newRow("1 ms short") << qint64(9999) << false;
    }
    void yieldStreakDecidesTheText()
    {
        QFETCH(qint64, streak);
        QFETCH(bool, longText);
        // 5000 acts as the lowest give-up time, 10000 ms.
        setConfig({{"ai/mcpYieldGiveUpMs", 5000}});
        UserPresenceService &p = UserPresenceService::instance();
        UserPresenceService::markUserInput();
        p.noteYielded(); // the streak starts now
        // The clock goes to 10 ms before the wanted streak, where a fresh input keeps the user
        // active, and then on by 10. For 10000 that is 9990 and 10. Without the second input the
        // user would count as idle and the call would run.
        m_now += streak - 10;
        UserPresenceService::markUserInput();
        m_now += 10;
        const QJsonObject r = d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("click"), {});
        QCOMPARE(firstText(r).contains(QStringLiteral("in a row")), longText);
        // The long text tells the AI to give up, so it carries no time to try again. The short one
        // does.
        QCOMPARE(r.contains(QStringLiteral("retry_after_ms")), !longText);
        QCOMPARE(r.value(QStringLiteral("yield_streak_ms")).toDouble(), double(streak));
        if (!longText)
            QCOMPARE(r.value(QStringLiteral("retry_after_ms")).toInteger(), 2500 - 10);
    }

    void unknownToolAndExceptions()
    {
        QJsonObject r = d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("no_such_tool"), {});
        QCOMPARE(firstText(r), QStringLiteral("Unknown tool: no_such_tool"));
        d().registerTool(tool(QStringLiteral("throws"), 0, [](const QJsonObject &) -> QJsonObject {
            throw std::runtime_error("disk on fire");
        }));
        // Throws something that is no std::exception. There is no message to pass on, so the
        // answer is a general one, and the exception must still not leave the dispatcher.
        d().registerTool(tool(QStringLiteral("throws_other"), 0, [](const QJsonObject &) -> QJsonObject { throw 42; }));
        r = d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("throws"), {});
        QCOMPARE(firstText(r), QStringLiteral("Internal exception: disk on fire"));
        r = d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("throws_other"), {});
        QCOMPARE(firstText(r), QStringLiteral("Internal exception (unknown)"));
        const QList<AuditRow> rows = auditRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].verdict, QStringLiteral("error"));
        QCOMPARE(rows[0].result, QStringLiteral("unknown tool"));
        QCOMPARE(rows[1].verdict, QStringLiteral("error"));
        QCOMPARE(rows[1].result, QStringLiteral("Internal exception: disk on fire"));
        // The depth is counted back although two of the three calls left their handler by an
        // exception.
        QCOMPARE(d().depth(), 0);
    }

    void privateKeysAreStrippedAndClassified()
    {
        // guarded and acted both attach the acted element, which is meant for the program and not
        // for the caller. One refuses and one succeeds, so the key has to be removed on both
        // paths.
        d().registerTool(tool(QStringLiteral("guarded"), 2, [](const QJsonObject &) {
            return withActedElement(mcpRefused(QStringLiteral("Not allowed here")), QStringLiteral("OK button"));
        }));
        d().registerTool(tool(QStringLiteral("acted"), 2, [](const QJsonObject &) {
            return withActedElement(mcpOkText(QStringLiteral("clicked")), QStringLiteral("OK button"));
        }));
        // This error carries no private mark, only a text that starts with "Refused:". That is
        // enough for the audit to list it as denied and not as an error.
        d().registerTool(tool(QStringLiteral("says_refused"), 0, [](const QJsonObject &) {
            return mcpError(QStringLiteral("Refused: the point is on the desktop"));
        }));
        const QJsonObject a = d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("guarded"), {});
        const QJsonObject b = d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("acted"), {});
        d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("says_refused"), {});
        for (const QJsonObject &r : {a, b})
            for (const QString &key : r.keys())
                QVERIFY2(!key.startsWith(QLatin1Char('_')), qPrintable(key));
        // Comparing the whole object shows that only the private key was taken out and the rest
        // left as the tool returned it.
        QCOMPARE(b, mcpOkText(QStringLiteral("clicked")));
        const QList<AuditRow> rows = auditRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].verdict, QStringLiteral("denied"));
        QCOMPARE(rows[1].verdict, QStringLiteral("auto"));
        QCOMPARE(rows[1].result, QStringLiteral("clicked"));
        QCOMPARE(rows[2].verdict, QStringLiteral("denied"));
    }

    void busyWhileAToolWaits()
    {
        QJsonObject inner;
        d().registerTool(tool(QStringLiteral("slow_read"), 0, [&](const QJsonObject &) {
            // The timer fires after 10 ms, inside the 80 ms wait, because the wait keeps the event
            // loop running. That is how a second call can arrive while the first has not returned.
            QTimer::singleShot(10, this, [&] { inner = d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("read_thing"), {}); });
            sleepResponsive(80);
            return mcpOkText(QStringLiteral("slow done"));
        }));
        const QJsonObject outer = d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("slow_read"), {});
        QCOMPARE(firstText(outer), QStringLiteral("slow done"));
        QVERIFY(firstText(inner).startsWith(QStringLiteral("Busy: another Vorpix tool call is still running")));
        const QList<AuditRow> rows = auditRows();
        QCOMPARE(rows.size(), 2);
        // The inner call's row is first: it was refused and audited while the outer tool was
        // waiting, and a reading tool gets its row when it ends. Acting tools differ, as they are
        // on record before they run.
        QCOMPARE(rows[0].result, QStringLiteral("busy: another tool call is waiting"));
        QCOMPARE(rows[0].verdict, QStringLiteral("denied"));
    }

    // Arguments past the bound of one call are refused for every caller before the tool
    // runs; at the bound the call runs. The bound is in bytes of UTF-8, whatever the
    // characters: a text of three-byte characters reaches it with a third as many.
    void argumentsPastTheBoundAreRefused_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("utf8Bytes");
        QTest::newRow("ASCII") << QStringLiteral("x") << 1;
        QTest::newRow("Latin letter, two bytes") << QStringLiteral("é") << 2;
        QTest::newRow("Chinese character, three bytes") << QStringLiteral("界") << 3;
        // The character takes two UTF-16 units but four bytes of UTF-8. A bound counted in QString
        // length would be off by half here.
        QTest::newRow("emoji, four bytes, two UTF-16 units") << QStringLiteral("😀") << 4;
    }
    void argumentsPastTheBoundAreRefused()
    {
        QFETCH(QString, character);
        QFETCH(int, utf8Bytes);
        int runs = 0;
        d().registerTool(tool(QStringLiteral("take_text"), 1, [&](const QJsonObject &) {
            ++runs;
            return mcpOkText(QStringLiteral("taken"));
        }));
        // {"text":"…"}: 11 bytes around the text; ASCII fills what the characters leave.
        const int room = int(McpToolDispatcher::kMaxArgumentBytes) - 11;
        // Fills the room to the byte. With a three-byte character, room / 3 of them and room % 3
        // letters x together take exactly room bytes.
        const QString atBound = character.repeated(room / utf8Bytes) + QString(room % utf8Bytes, u'x');
        QCOMPARE(firstText(d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("take_text"),
                                        QJsonObject{{"text", atBound}})),
                 QStringLiteral("taken"));
        // One more character goes past the bound by one to four bytes. The text already says 257
        // KB, so the size is rounded up and never reads as the permitted 256.
        const QJsonObject refused = d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("take_text"),
                                                 QJsonObject{{"text", QString(atBound + character)}});
        QVERIFY2(firstText(refused).startsWith(QStringLiteral("Refused: the arguments of this call take 257 KB; Vorpix "
                                                              "takes at most 256 KB")),
                 qPrintable(firstText(refused)));
        QCOMPARE(runs, 1);
        const QList<AuditRow> rows = auditRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].verdict, QStringLiteral("denied"));
        QVERIFY(rows[1].result.startsWith(QStringLiteral("arguments too large: ")));
    }

    // The kill switch during a tool's long wait: the wait ends at once and the call is
    // answered as stopped, whatever the tool would have gone on to do; a wait of the
    // chat's own outside any call only ends early; the next call runs normally.
    void killSwitchStopsTheRunningCall()
    {
        int rounds = 0;
        d().registerTool(tool(QStringLiteral("long_wait"), 0, [&](const QJsonObject &) {
            // The loop has no look at the kill switch of its own, and its counter is kept outside
            // so the test can see how far it came.
            for (; rounds < 1000; ++rounds)
                sleepResponsive(100); // 100 s in all
            return mcpOkText(QStringLiteral("waited it out"));
        }));
        QElapsedTimer outside;
        // Runs inside the event loop of the tool's wait, so this pause lies on top of it on the
        // stack. The tool's wait cannot return before the pause does, and a stop that ended only
        // one of them would hang the call for a minute.
        QTimer::singleShot(30, this, [&] {
            outside.start();
            pauseResponsive(60000); // the chat's retry wait, run while the tool waits
        });
        QTimer::singleShot(60, this, [] { stopRunningToolCalls(); });
        const QJsonObject stopped = d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("long_wait"), {});
        QVERIFY2(firstText(stopped).startsWith(QStringLiteral("Refused: the user pressed the kill switch (")),
                 qPrintable(firstText(stopped)));
        QVERIFY(stopped.value(QStringLiteral("isError")).toBool());
        // Had the wait only returned early, the loop would have raced through its remaining rounds
        // to 1000. A lower count shows that the handler was left from within the wait.
        QVERIFY2(rounds < 1000, "the wait ran to its end");
        // The timer is valid only if the pause was entered, so the test did cover two waits at
        // once.
        QVERIFY(outside.isValid());
        QCOMPARE(d().depth(), 0);
        QVERIFY(!responsiveWaitActive());
        const QList<AuditRow> rows = auditRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].verdict, QStringLiteral("denied"));
        QCOMPARE(rows[0].result, QStringLiteral("stopped by the kill switch"));

        // Leaves two rounds of 100 ms. The call runs to its end, which shows that the stop applied
        // to the running call and does not linger for the next.
        rounds = 998;
        QCOMPARE(firstText(d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("long_wait"), {})),
                 QStringLiteral("waited it out"));
    }

    // A call that acts is on record before it does anything: its row is there, pending,
    // while the tool runs, and gets the outcome after. With a history database that
    // takes no row (full), an acting call is refused with the reason and its tool never
    // runs; a read-only one still runs. Once rows fit again, acting calls run.
    void actingCallsRunOnlyOnceAudited()
    {
        QSqlDatabase db = QSqlDatabase::database(StorageService::dbConnectionName());
        QStringList seenWhileRunning; // the tool's audit verdicts as its handler finds them
        int runs = 0;
        // Makes a handler that looks up the audit rows of its own tool while it runs. The name is
        // copied into it, because the handler is called long after the loop that names it has
        // ended.
        const auto handler = [&](const QString &name) {
            return [&, name](const QJsonObject &) {
                ++runs;
                QSqlQuery q(db);
                q.prepare(QStringLiteral("SELECT verdict FROM mcp_audit WHERE tool = ? ORDER BY id"));
                q.addBindValue(name);
                q.exec();
                while (q.next())
                    seenWhileRunning << q.value(0).toString();
                return mcpOkText(QStringLiteral("done"));
            };
        };
        for (const auto &[name, kind] : {std::pair{"keep_thing", 1}, std::pair{"drive_thing", 2}, std::pair{"look_thing", 0}})
            d().registerTool(tool(QLatin1String(name), kind, handler(QLatin1String(name))));

        // The database grows no more, and its last pages are filled to the brim.
        QSqlQuery full(db);
        // SQLite does not set the limit below the present size of the database, so asking for 1
        // page freezes it at what it has now.
        QVERIFY(full.exec(QStringLiteral("PRAGMA max_page_count = 1")));
        auto restore = qScopeGuard([&] {
            QSqlQuery(db).exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
            QSqlQuery(db).exec(QStringLiteral("DELETE FROM mcp_audit"));
        });
        QSqlQuery filler(db);
        int filled = 0;
        // Small empty rows use up the space left inside the existing pages until an insert fails.
        // The count of 100000 only ends the loop should the limit not take effect.
        while (filled < 100000
               && filler.exec(QStringLiteral("INSERT INTO mcp_audit (source, tool, params, result, verdict, created_at) "
                                             "VALUES ('', '', '', '', '', 0)")))
            ++filled;
        // Makes sure that the loop stopped because the database is full and not for another error
        // in the statement, which would leave the rest of the test without its condition.
        QVERIFY2(filler.lastError().databaseText().contains(QStringLiteral("full")), qPrintable(filler.lastError().text()));
        const int rowsBefore = int(auditRows().size());

        for (const char *name : {"keep_thing", "drive_thing"}) {
            const QJsonObject r = d().dispatch(QStringLiteral("external_mcp"), QLatin1String(name), {});
            QVERIFY(r.value(QStringLiteral("isError")).toBool());
            QVERIFY2(firstText(r).startsWith(QStringLiteral("Refused: Vorpix could not record this call in its audit "
                                                           "(database or disk is full)")),
                     qPrintable(firstText(r)));
        }
        QCOMPARE(runs, 0);
        QCOMPARE(d().depth(), 0);
        // Reading leaves nothing to answer for: it runs, its row lost.
        QCOMPARE(firstText(d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("look_thing"), {})),
                 QStringLiteral("done"));
        QCOMPARE(runs, 1);
        QCOMPARE(int(auditRows().size()), rowsBefore);

        // The space is needed now and not at the end of the function, so the guard's work is done
        // here by hand, with each step checked. The limit is raised before the rows are deleted.
        restore.dismiss();
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA max_page_count = 1073741823")));
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("DELETE FROM mcp_audit")));
        seenWhileRunning.clear();
        QCOMPARE(firstText(d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("drive_thing"), {})),
                 QStringLiteral("done"));
        // While the handler ran, its row was there with the verdict "pending". The single row
        // found afterwards says "auto", so the outcome was written into that row and no second one
        // was added.
        QCOMPARE(seenWhileRunning, QStringList{QStringLiteral("pending")});
        const QList<AuditRow> rows = auditRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].tool, QStringLiteral("drive_thing"));
        QCOMPARE(rows[0].verdict, QStringLiteral("auto"));
        QCOMPARE(rows[0].result, QStringLiteral("done"));
    }

    void auditKeepsArgumentsShortAndTypedTextPrivate()
    {
        const QString longText(400, QLatin1Char('x'));
        d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("read_thing"), {{QStringLiteral("q"), longText}});
        d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("type_text"),
                     {{QStringLiteral("text"), QStringLiteral("hunter2")}});
        const QList<AuditRow> rows = auditRows();
        QCOMPARE(rows.size(), 2);
        // 300 characters of the arguments and the ellipsis. The JSON opens with six characters
        // before the text, so 294 of the 400 letters are kept.
        QCOMPARE(rows[0].params.size(), 301);
        QVERIFY(rows[0].params.endsWith(QStringLiteral("…")));
        QCOMPARE(rows[0].params.left(300), QString(QStringLiteral("{\"q\":\"") + longText).left(300));
        QVERIFY(!rows[1].params.contains(QStringLiteral("hunter2")));
        // For typed text only its length is recorded, 7 characters here, so a password typed
        // through the tool does not end up in the history database.
        QCOMPARE(rows[1].params, QStringLiteral(R"({"text":"7 字"})"));
    }

    void previewFramesOfOneCallerShareARow()
    {
        d().registerTool(humanPreview(tool(QStringLiteral("screen_preview"), 0)));
        for (int i = 0; i < 5; ++i)
            d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("screen_preview"), {});
        d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("read_thing"), {});
        const QList<AuditRow> rows = auditRows();
        // Five frames in a row from one caller become one row with a count of 5. The call of the
        // other tool adds the second row.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].tool, QStringLiteral("screen_preview"));
        QCOMPARE(rows[0].frames, 5);
    }

    void summaryOfResults()
    {
        QJsonObject r = mcpOkImage(QPixmap(10, 10));
        QJsonArray content = r.value(QStringLiteral("content")).toArray();
        content.append(textContent(QString(500, QLatin1Char('a'))));
        r.insert(QStringLiteral("content"), content);
        // A picture is summed up by its MIME type and a text by its first 120 characters, joined
        // in the order of the content. An empty result reads "ok".
        QCOMPARE(d().summarizeForAudit(r), QStringLiteral("image/png · ") + QString(120, QLatin1Char('a')));
        QCOMPARE(d().summarizeForAudit({}), QStringLiteral("ok"));
        // The result does hold a picture, but pictures are kept only when the switch is on, and it
        // is off by default.
        QVERIFY(McpToolDispatcher::auditThumbFrom(r).isEmpty());
        setConfig({{"ai/mcpAuditKeepImages", true}});
        QPixmap big(1920, 1080);
        big.fill(Qt::blue);
        QImage thumb;
        QVERIFY(thumb.loadFromData(McpToolDispatcher::auditThumbFrom(mcpOkImage(big))));
        // 1920 by 1080 is reduced by a factor of 8, which keeps the shape: 240 by 135.
        QCOMPARE(thumb.size(), QSize(240, 135));
    }

    void slowToolWarnsOnce()
    {
        // The warning is due after 150 ms, and the stuck tool takes 400. That leaves room for
        // several looks of the watchdog during one call, and still only one warning may come.
        setDispatchWatchdogTimingForTesting(20, 150);
        d().registerTool(tool(QStringLiteral("stuck"), 0, [](const QJsonObject &) {
            // No event loop runs during this sleep, so a timer on the GUI thread could not fire.
            // The warning can appear in time only if the watchdog looks from another thread.
            QThread::msleep(400); // blocks the GUI thread, as a hung synchronous call does
            return mcpOkText(QStringLiteral("late"));
        }));
        d().registerTool(tool(QStringLiteral("quick"), 0));
        test::MessageCapture log;
        d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("quick"), {});
        d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("stuck"), {});
        QCOMPARE(log.matching(QStringLiteral("MCP · tool stuck has run for")).size(), 1);
        QCOMPARE(log.matching(QStringLiteral("MCP · tool stuck returned at last")).size(), 1);
        // The watchdog looked at the quick call's time before the stuck one's warning:
        // the quick one, long over, was never called slow.
        QVERIFY(log.matching(QStringLiteral("MCP · tool quick")).isEmpty());
        QCOMPARE(log.matching(QStringLiteral("has not returned")).size(), 1);
        setDispatchWatchdogTimingForTesting(20, 15000);
    }

    void registrationKeepsPlaceAndCataloguesHaveTheirShapes()
    {
        const QJsonArray before = d().toolsList();
        // Registering the built-in tools a second time must neither add entries nor move them, so
        // the whole list is compared.
        d().registerBuiltinTools();
        QCOMPARE(d().toolsList(), before);
        ToolSpec replaced = tool(QStringLiteral("read_thing"), 1);
        replaced.description = QStringLiteral("changed");
        // Registered under a name that exists, the tool takes the place of the old one: the list
        // keeps its length and the entry its index, while the description changes.
        d().registerTool(replaced);
        const QJsonArray after = d().toolsList();
        QCOMPARE(after.size(), before.size());
        int index = -1;
        for (int i = 0; i < after.size(); ++i)
            if (after[i].toObject().value(QStringLiteral("name")).toString() == QLatin1String("read_thing"))
                index = i;
        QCOMPARE(before[index].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("read_thing"));
        QCOMPARE(after[index].toObject().value(QStringLiteral("description")).toString(), QStringLiteral("changed"));
        // The hints follow from the kind. The entry is now of kind 1, so it is no longer read-only
        // but not destructive either.
        QCOMPARE(after[index].toObject().value(QStringLiteral("annotations")).toObject(),
                 (QJsonObject{{"readOnlyHint", false}, {"destructiveHint", false}, {"openWorldHint", false}}));
        // Puts back the reading tool that the other tests use under this name.
        d().registerTool(tool(QStringLiteral("read_thing"), 0));

        // Finds an entry by name in any of the catalogues: most have the name at the top, the chat
        // form may hold it inside a "function" object. An empty object means that the tool is not
        // listed.
        auto entry = [](const QJsonArray &list, const QString &name, const char *nameKey = "name") {
            for (const QJsonValue &v : list) {
                const QJsonObject o = v.toObject();
                const QJsonObject fn = o.value(QStringLiteral("function")).toObject();
                if (o.value(QLatin1String(nameKey)).toString() == name || fn.value(QStringLiteral("name")).toString() == name)
                    return o;
            }
            return QJsonObject();
        };
        // The whole object is compared, so a tool of kind 2 must carry these two hints and no
        // openWorldHint.
        QCOMPARE(entry(d().toolsList(), QStringLiteral("click")).value(QStringLiteral("annotations")).toObject(),
                 (QJsonObject{{"readOnlyHint", false}, {"destructiveHint", true}}));
        d().registerTool(humanPreview(tool(QStringLiteral("screen_preview"), 0)));
        // A preview meant for a person is offered to MCP clients and left out of the three lists
        // that go to a model.
        QVERIFY(!entry(d().toolsList(), QStringLiteral("screen_preview")).isEmpty());
        QVERIFY(entry(d().toolsListForClaude(), QStringLiteral("screen_preview")).isEmpty());
        QVERIFY(entry(d().toolsListForOpenAiChat(), QStringLiteral("screen_preview")).isEmpty());
        QVERIFY(entry(d().toolsListForOpenAi(), QStringLiteral("screen_preview")).isEmpty());
        QVERIFY(entry(d().toolsListForClaude(), QStringLiteral("click")).contains(QStringLiteral("input_schema")));

        // Strict entries: image options left out, every property required in key order.
        ToolSpec ba = tool(QStringLiteral("shoot_ba"), 0);
        ba.inputSchema = QJsonObject{{"type", "object"},
                                     {"properties", QJsonObject{{"b", QJsonObject{{"type", "string"}}},
                                                                {"a", QJsonObject{{"type", "integer"}}}}}};
        d().registerTool(withImageOutput(ba));
        ToolSpec bare = tool(QStringLiteral("bare"), 0);
        bare.inputSchema = QJsonObject{{"type", "object"}, {"title", "kept"}};
        d().registerTool(withImageOutput(bare));
        const QJsonObject strict = entry(d().toolsListForOpenAi(), QStringLiteral("shoot_ba"));
        QCOMPARE(strict.value(QStringLiteral("strict")).toBool(), true);
        const QJsonObject p = strict.value(QStringLiteral("parameters")).toObject();
        // The properties were written as b, a. QJsonObject keeps its keys sorted, so the required
        // list comes out as a, b.
        QCOMPARE(p.value(QStringLiteral("required")).toArray(), (QJsonArray{"a", "b"}));
        // The default of true makes the check fail if the key is absent, and not only if it has
        // the wrong value.
        QCOMPARE(p.value(QStringLiteral("additionalProperties")).toBool(true), false);
        QVERIFY(!p.value(QStringLiteral("properties")).toObject().contains(QStringLiteral("max_edge")));
        const QJsonObject mcpBare = entry(d().toolsList(), QStringLiteral("bare")).value(QStringLiteral("inputSchema")).toObject();
        QCOMPARE(mcpBare.value(QStringLiteral("title")).toString(), QStringLiteral("kept"));
        // The schema had no properties at all. The image options are added to it nevertheless, and
        // its title is kept.
        QCOMPARE(mcpBare.value(QStringLiteral("properties")).toObject().keys(),
                 (QStringList{QStringLiteral("image_format"), QStringLiteral("max_edge")}));
        const QJsonObject strictBare =
            entry(d().toolsListForOpenAi(), QStringLiteral("bare")).value(QStringLiteral("parameters")).toObject();
        QCOMPARE(strictBare.value(QStringLiteral("required")).toArray(), QJsonArray());
    }

    void presenceToolReportsAndWaits()
    {
        QJsonObject r = d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("get_presence_state"), {});
        QVERIFY2(firstText(r).startsWith(QStringLiteral("CLEAR")), qPrintable(firstText(r)));
        // -1 says that there was no input since init() reset the service, as distinct from 0, an
        // input just now.
        QCOMPARE(r.value(QStringLiteral("ms_since_user_input")).toInt(), -1);
        QCOMPARE(r.value(QStringLiteral("caller_origin")).toString(), QStringLiteral("local"));
        UserPresenceService::markUserInput();
        m_now += 400;
        r = d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("get_presence_state"), {});
        QVERIFY(firstText(r).startsWith(QStringLiteral("YIELDING — the user is still active (last input 400 ms ago).")));
        // The user counts as idle 2500 ms after the last input; 400 have passed, so 2100 remain.
        QCOMPARE(r.value(QStringLiteral("retry_after_ms")).toInt(), 2100);
        // The clock moves on while the tool waits: it returns once the user is idle.
        QTimer ticker;
        // The tool's wait lets timers fire, so each 20 ms of real time adds 500 to the clock. From
        // 400 ms it takes five ticks to get to 2900 and past the 2500 at which the user is idle,
        // so the test needs a fraction of a second.
        connect(&ticker, &QTimer::timeout, this, [this] { m_now += 500; });
        ticker.start(20);
        r = d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("get_presence_state"),
                         {{QStringLiteral("wait_until_idle_ms"), 90000}});
        ticker.stop();
        QVERIFY2(firstText(r).startsWith(QStringLiteral("CLEAR")), qPrintable(firstText(r)));
        QVERIFY(r.value(QStringLiteral("waited_ms")).toInt() > 0);
        // The lock outranks an idle user in the answer, because waiting does not end it.
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Locked);
        r = d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("get_presence_state"), {});
        QVERIFY(firstText(r).startsWith(QStringLiteral("LOCKED — the screen is locked; waiting will not unlock it, and")));
        QCOMPARE(r.value(QStringLiteral("session_locked")).toBool(), true);
    }

    void imageOutputOptions_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("note");
        const QString half = QStringLiteral(
            "Image resized from 2560x1440 to 1280x720 (scale 0.5000). Coordinates you read off this image are NOT "
            "screen coordinates: divide them by 0.5000 before passing them to click / mouse_move / screenshot_region.");
        QTest::newRow("halved") << QSize(2560, 1440) << QByteArray(R"({"max_edge":1280})") << QSize(1280, 720)
                                << "image/png" << half;
        QTest::newRow("fits") << QSize(1000, 600) << QByteArray(R"({"max_edge":1280})") << QSize(1000, 600)
                              << "image/png" << QString();
        // An edge below the lowest accepted one is raised to 256. 1024 to 256 is a scale of 0.25,
        // so the height goes from 512 to 128.
        QTest::newRow("100 acts as 256") << QSize(1024, 512) << QByteArray(R"({"max_edge":100})") << QSize(256, 128)
                                         << "image/png" << "Image resized from 1024x512 to 256x128 (scale 0.2500).";
        // The options are applied directly here, without the dispatcher's reading of arguments, so
        // the string "300" is not turned into a number. An empty MIME type tells the test to
        // expect the result unchanged.
        QTest::newRow("string ignored") << QSize(1024, 512) << QByteArray(R"({"max_edge":"300"})") << QSize(1024, 512)
                                        << "" << QString();
        QTest::newRow("jpeg") << QSize(300, 200) << QByteArray(R"({"image_format":"jpeg"})") << QSize(300, 200)
                              << "image/jpeg" << QString();
        // The format is compared exactly; in capitals it is not recognised and the picture stays
        // as it was.
        QTest::newRow("JPEG keeps png") << QSize(300, 200) << QByteArray(R"({"image_format":"JPEG"})")
                                        << QSize(300, 200) << "" << QString();
    }
    void imageOutputOptions()
    {
        QFETCH(QSize, size);
        QFETCH(QByteArray, args);
        QFETCH(QSize, expected);
        QFETCH(QString, mime);
        QFETCH(QString, note);
        QImage transparent(size, QImage::Format_ARGB32);
        // A fully transparent picture shows what happens to the alpha channel, which JPEG cannot
        // store.
        transparent.fill(Qt::transparent);
        QJsonObject result = mcpOkImage(QPixmap::fromImage(transparent));
        // An extra key that has nothing to do with the picture, to show that it survives the
        // rewriting of the content.
        result.insert(QStringLiteral("isError"), true);
        const QJsonObject out =
            McpToolDispatcher::applyImageOutputOptions(result, QJsonDocument::fromJson(args).object());
        if (mime.isEmpty()) {
            QCOMPARE(out, result); // nothing asked for: unchanged
            return;
        }
        QVERIFY(out.value(QStringLiteral("isError")).toBool());
        const QJsonArray content = out.value(QStringLiteral("content")).toArray();
        const QJsonObject image = content.first().toObject();
        QCOMPARE(image.value(QStringLiteral("mimeType")).toString(), mime);
        QImage decoded;
        QVERIFY(decoded.loadFromData(QByteArray::fromBase64(image.value(QStringLiteral("data")).toString().toLatin1())));
        QCOMPARE(decoded.size(), expected);
        if (mime == QLatin1String("image/jpeg"))
            QCOMPARE(QColor(decoded.pixel(10, 10)).lightness(), 255); // transparency became white
        // The note on the scale is a content item of its own after the picture, and it comes only
        // if the picture was made smaller.
        QCOMPARE(content.size(), note.isEmpty() ? 1 : 2);
        if (!note.isEmpty())
            QVERIFY(content.last().toObject().value(QStringLiteral("text")).toString().startsWith(note));
    }

    void resourcesFollowTheScreenshotSwitch()
    {
        // Three ways to ask for no shot: the scheme is compared with its case, a negative id is no
        // id, and 77 is well formed but the history is empty.
        QCOMPARE(d().resourceRead(QStringLiteral("VORPIX://shot/1")).value(QStringLiteral("__error__")).toString(),
                 QStringLiteral("Unsupported resource URI: VORPIX://shot/1 (expected vorpix://shot/<id>)"));
        QCOMPARE(d().resourceRead(QStringLiteral("vorpix://shot/-3")).value(QStringLiteral("__error__")).toString(),
                 QStringLiteral("Bad shot id in resource URI: vorpix://shot/-3"));
        QCOMPARE(d().resourceRead(QStringLiteral("vorpix://shot/77")).value(QStringLiteral("__error__")).toString(),
                 QStringLiteral("No such shot: 77"));
        QCOMPARE(d().resourcesList(0).size(), 0);
        setConfig({{"ai/mcpAllowScreenshot", false}});
        QVERIFY(d().resourceRead(QStringLiteral("vorpix://shot/1"))
                    .value(QStringLiteral("__error__"))
                    .toString()
                    .startsWith(QStringLiteral("Screenshot access via AI is disabled by the user.")));
        const QList<AuditRow> rows = auditRows();
        // Three reads that failed, one listing and one refused read: resources are audited as
        // tools are, whatever comes of them.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[3].tool, QStringLiteral("resources/list"));
        QCOMPARE(rows[4].tool, QStringLiteral("resources/read"));
        QCOMPARE(rows[4].verdict, QStringLiteral("denied"));
    }

    // The workflow recorder hears of every call whose handler ran, with the acted
    // element, and keeps only the successful ones; the private key never leaves.
    void callsReachTheWorkflowRecorder()
    {
        d().registerTool(tool(QStringLiteral("click_element_by_id"), 2, [](const QJsonObject &) {
            return withActedElement(mcpOkText(QStringLiteral("clicked")), QStringLiteral("Save"));
        }));
        d().registerTool(tool(QStringLiteral("click_broken"), 2, [](const QJsonObject &) {
            return mcpError(QStringLiteral("no such element"));
        }));
        WorkflowRecorder &recorder = WorkflowRecorder::instance();
        // The recorder is shared by the program, so recording has to be started here and ended at
        // the close of the test, or later calls would be recorded too.
        recorder.start(QString(), WorkflowRecorder::Ai);
        const QJsonObject args{{QStringLiteral("id"), QStringLiteral("el_4")}};
        const QJsonObject result = d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("click_element_by_id"), args);
        QVERIFY(!result.contains(QLatin1String(kActedElementKey)));
        d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("click_broken"), args);
        // Closes the gate for a single click, whose handler then never runs, and opens it again at
        // once.
        setConfig({{"ai/mcpAllowAutomation", false}});
        d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("click"), args); // refused by a gate
        setConfig({});
        d().dispatch(QStringLiteral("ai_chat"), QStringLiteral("read_thing"), {}); // not a step

        // Four calls were made and one is a step. The others failed, were refused by a gate or
        // only read.
        QCOMPARE(recorder.stepCount(), 1);
        QCOMPARE(recorder.steps().first().tool, QStringLiteral("click_element_by_id"));
        // The acted element's label, as the click tool read it, names the element
        // for the replay.
        QJsonObject labelled = args;
        labelled.insert(QStringLiteral("_elementName"), QStringLiteral("Save"));
        QCOMPARE(recorder.steps().first().args, labelled);
        // A loosely written id reaches the step in the form the tool saw.
        d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("click_element_by_id"),
                     {{QStringLiteral("id"), 4}});
        d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("click_element_by_id"),
                     {{QStringLiteral("id"), QStringLiteral(" [4] ")}});
        QCOMPARE(recorder.stepCount(), 3);
        QCOMPARE(recorder.steps().at(1).args, labelled);
        QCOMPARE(recorder.steps().at(2).args, labelled);
        // A click on the recorder's own stop button is left out.
        recorder.setControlElementName(QStringLiteral("badge-stop-btn"), QStringLiteral("Save"));
        d().dispatch(QStringLiteral("external_mcp"), QStringLiteral("click_element_by_id"), args);
        // The click carries the label "Save", which now names the recorder's own button, so the
        // count stays at 3. Recording it would make a replay press the stop button.
        QCOMPARE(recorder.stepCount(), 3);
        // An empty name takes the rule away again, so that clicks on other elements labelled
        // "Save" are recorded as before.
        recorder.setControlElementName(QStringLiteral("badge-stop-btn"), QString());
        recorder.cancel();
    }
};

// Supplies main() together with the GUI application object that the clipboard and the pixmaps in
// these tests need. The moc output is included after it because the class with Q_OBJECT is defined
// in a .cpp file.
QTEST_MAIN(TestMcpDispatcher)
#include "tst_mcpdispatcher.moc"
