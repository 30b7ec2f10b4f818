// Workflows end to end: the official SDK client drives `vorpix-mcp` against the real
// program on a private display with a window manager and an accessibility bus. The
// workflows are read back from history.db as another reader sees it, replays are seen
// in the program's call audit (every replayed step is a "workflow_replay" row) and in
// the peers' own output, and the program's controls are pressed and read by an
// accessibility client of the test's own.

#include "a11yclient.h"
#include "a11ypeer.h"
#include "e2edesktop.h"
#include "mcpe2e.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

using namespace vorpix;
using test::insertWorkflow;
using test::textOf;

namespace {

QJsonObject step(const QString &tool, int delayMs = 0)
{
    QJsonObject s{{QStringLiteral("tool"), tool}, {QStringLiteral("args"), QJsonObject{}}};
    if (delayMs > 0)
        s.insert(QStringLiteral("delayMs"), delayMs);
    return s;
}

int runCount(const QString &db, const QString &name)
{
    int count = -1;
    test::readHistory(db, QStringLiteral("SELECT run_count FROM workflows WHERE name = '%1'").arg(name),
                      [&](const QSqlQuery &q) { count = q.value(0).toInt(); });
    return count;
}

// The window manager's active window (_NET_ACTIVE_WINDOW), read by xprop.
quint64 activeWindowId()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    if (!xprop.waitForFinished(test::scaledMs(5000)))
        return 0;
    bool ok = false;
    const quint64 id = QString::fromLatin1(xprop.readAllStandardOutput())
                           .section(QStringLiteral("# "), 1)
                           .trimmed()
                           .section(u',', 0, 0)
                           .toULongLong(&ok, 16);
    return ok ? id : 0;
}

// A control of the program, found over the accessibility bus by its name in any of
// the program's shown windows, as a screen reader finds it; its window goes to
// `window`. A null node when there is none.
test::A11yNode programControl(qint64 pid, const QString &name, quint64 *window = nullptr)
{
    const QList<test::A11yNode> hits = test::a11y().find(pid, test::A11yQuery{name, QString()}, 5);
    if (hits.isEmpty())
        return {};
    for (const quint64 w : platform::windows().topLevelWindows()) {
        const auto props = platform::windows().properties(w);
        if (!props || !props->mapped || props->pid != quint32(pid))
            continue;
        if (test::windowGeometry(QString::number(w)).contains(hits.first().rect.center())) {
            if (window)
                *window = w;
            return hits.first();
        }
    }
    return {};
}

// The ids a listing of the foreground window gives, by element name, as an AI client
// reads them from list_ui_elements' JSON line.
QHash<QString, QString> listedIds(test::McpDriver &mcp)
{
    const QString text = textOf(mcp.call(QStringLiteral("list_ui_elements"), {{QStringLiteral("detail"), true}}));
    QHash<QString, QString> ids;
    const qsizetype at = text.lastIndexOf(QLatin1String("JSON: "));
    if (at < 0)
        return ids;
    for (const QJsonValue &v : QJsonDocument::fromJson(text.mid(at + 6).trimmed().toUtf8()).array()) {
        const QJsonObject e = v.toObject();
        const QJsonValue id = e.value(QStringLiteral("id"));
        ids.insert(e.value(QStringLiteral("name")).toString(),
                   id.isString() ? id.toString() : QString::number(id.toInteger()));
    }
    return ids;
}

// What a window shows, as a screen reader reads it: the names and texts of its
// controls, one a line.
QString windowText(quint64 window)
{
    return test::shownIn(window);
}

// The program's control matching `query` once it shows; when none does within `ms`, a
// null node, and the failure's output says what the program showed and its last lines.
test::A11yNode shownOrSaid(test::A11yClient &a11y, test::Program &vorpix, const test::A11yQuery &query, int ms)
{
    const qint64 pid = vorpix.process.processId();
    const test::A11yNode found = a11y.waitFor(pid, query, ms);
    if (found.isNull()) {
        vorpix.out += vorpix.process.readAll();
        qWarning().noquote() << "shown:" << a11y.names(pid).join(u'|') << "\nthe program's last lines:\n"
                             << vorpix.out.right(3000);
    }
    return found;
}

bool activate(quint64 window)
{
    return test::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
}

// Presses a key field, as a user clicks it, and types `keys` (one combination, or
// several in a row) once it records (it holds the keyboard then); true once it has
// taken what it takes and let the keyboard go.
bool recordKeys(const test::A11yNode &field, const QStringList &keys)
{
    // The field takes the focus right before it takes the keyboard: a keyboard probe
    // made earlier could hold it just then.
    return test::a11y().press(field)
        && QTest::qWaitFor([&] { return test::a11y().refresh(field).has("focused"); }, test::scaledMs(10000))
        && QTest::qWaitFor(test::keyboardHeldElsewhere, test::scaledMs(10000))
        && test::xdotool(QStringList{QStringLiteral("key")} + keys)
        && QTest::qWaitFor([] { return !test::keyboardHeldElsewhere(); }, test::scaledMs(10000));
}

QString storedSteps(const QString &db, const QString &name)
{
    QString steps;
    test::readHistory(db, QStringLiteral("SELECT steps_json FROM workflows WHERE name = '%1'").arg(name),
                      [&](const QSqlQuery &q) { steps = q.value(0).toString(); });
    return steps;
}

QString storedHotkey(const QString &db, const QString &name)
{
    QString hotkey;
    test::readHistory(db, QStringLiteral("SELECT hotkey FROM workflows WHERE name = '%1'").arg(name),
                      [&](const QSqlQuery &q) { hotkey = q.value(0).toString(); });
    return hotkey;
}

bool hasElementTools(const QStringList &tools)
{
    return tools.contains(QStringLiteral("click_element_by_id")) && tools.contains(QStringLiteral("type_into_element"))
        && tools.contains(QStringLiteral("list_ui_elements"));
}

int replayedCalls(const QString &db)
{
    int rows = 0;
    test::readHistory(db, QStringLiteral("SELECT COUNT(*) FROM mcp_audit WHERE source = 'workflow_replay'"),
                      [&](const QSqlQuery &q) { rows = q.value(0).toInt(); });
    return rows;
}

// Starts the program once, so that it makes its database, and quits it: workflows can
// then be written into the database before the next start. The database's path.
QString databaseOfAStoppedProgram(test::Program &vorpix)
{
    if (!vorpix.start() || vorpix.run({QStringLiteral("--quit")}) != 0 || !vorpix.process.waitForFinished(test::scaledMs(10000)))
        return {};
    vorpix.out.clear();
    return vorpix.dataDir() + QStringLiteral("/history.db");
}

} // namespace

class TestWorkflowE2E : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // workflow_run on a slow flow answers before the flow ends and leaves it running;
    // meanwhile another run is refused; the flow then ends by itself and counts.
    void slowReplayAnswersWhileItRuns()
    {
        // An ordinary window in front: replayed steps pass the automation gates.
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED), vorpix.out.constData());
        QVERIFY(test::xdotool({QStringLiteral("windowactivate"), QString::number(probeWindow)}));
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        QVERIFY(insertWorkflow(db, QStringLiteral("slow"),
                               {step(QStringLiteral("get_screen_info"), 2500), step(QStringLiteral("get_screen_info"), 2500),
                                step(QStringLiteral("get_screen_info"))}));
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        const QStringList tools = mcp.tools();
        for (const char *name : {"workflow_list", "workflow_run", "workflow_record_start", "workflow_record_stop"})
            QVERIFY2(tools.contains(name), qPrintable(tools.join(u' ')));
        QVERIFY(textOf(mcp.call(QStringLiteral("workflow_list"))).contains(QStringLiteral("\"slow\" · 3 step(s) · run 0 time(s)")));

        const QJsonObject first = mcp.call(QStringLiteral("workflow_run"),
                                           {{QStringLiteral("name"), QStringLiteral("slow")}, {QStringLiteral("timeout_ms"), 1000}});
        QVERIFY(first.value(QStringLiteral("isError")).toBool());
        QVERIFY2(textOf(first).startsWith(QStringLiteral("Workflow \"slow\" is still running after 1000 ms (step 1/3).")),
                 qPrintable(textOf(first)));
        const QJsonObject second = mcp.call(QStringLiteral("workflow_run"), {{QStringLiteral("name"), QStringLiteral("slow")}});
        QCOMPARE(textOf(second), QStringLiteral("Another workflow (\"slow\") is already replaying. Wait for it to finish — two "
                                                "flows would fight over the mouse."));
        QVERIFY2(QTest::qWaitFor([&] { return runCount(db, QStringLiteral("slow")) == 1; }, test::scaledMs(20000)), vorpix.out.constData());
        QCOMPARE(replayedCalls(db), 3);
        const QJsonObject third = mcp.call(QStringLiteral("workflow_run"), {{QStringLiteral("name"), QStringLiteral("slow")}});
        QCOMPARE(textOf(third), QStringLiteral("Workflow \"slow\" finished: All 3 steps completed"));
        QCOMPARE(runCount(db, QStringLiteral("slow")), 2);
    }

    // A workflow bound to Ctrl+Alt+K replays on the key; "--run-workflow" and the
    // single-instance command start one by name. The keys that start a replay are not
    // the user taking over: one that moves the pointer, replayed twice from its key (the
    // second time with the input watch running and the first replay just behind), has
    // no step wait for the user, and nothing says the user took over.
    void hotkeyAndCommandLineReplay()
    {
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);
        test::Program vorpix;
        const QString db = databaseOfAStoppedProgram(vorpix);
        QVERIFY2(!db.isEmpty(), vorpix.out.constData());
        QVERIFY(insertWorkflow(db, QStringLiteral("keyed"), {step(QStringLiteral("get_screen_info"))},
                               QStringLiteral("Ctrl+Alt+K")));
        const QJsonArray moves{QJsonObject{{"tool", "mouse_move"}, {"args", QJsonObject{{"x", 420}, {"y", 260}}}},
                               QJsonObject{{"tool", "mouse_move"}, {"args", QJsonObject{{"x", 460}, {"y", 280}}}}};
        QVERIFY(insertWorkflow(db, QStringLiteral("keyed moves"), moves, QStringLiteral("Shift+F10")));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(test::xdotool({QStringLiteral("windowactivate"), QString::number(probeWindow)}));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}));
        QVERIFY2(QTest::qWaitFor([&] { return runCount(db, QStringLiteral("keyed")) == 1; }, test::scaledMs(10000)), vorpix.out.constData());

        QCOMPARE(vorpix.run({QStringLiteral("--run-workflow"), QStringLiteral("keyed")}), 0);
        QVERIFY2(QTest::qWaitFor([&] { return runCount(db, QStringLiteral("keyed")) == 2; }, test::scaledMs(10000)), vorpix.out.constData());
        QCOMPARE(replayedCalls(db), 2);

        for (int run = 1; run <= 2; ++run) {
            QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("shift+F10")}));
            QVERIFY2(QTest::qWaitFor([&] { return runCount(db, QStringLiteral("keyed moves")) == run; }, test::scaledMs(30000)),
                     vorpix.out.right(2000).constData());
        }
        QStringList yielded;
        test::readHistory(db,
                          QStringLiteral("SELECT tool, result FROM mcp_audit WHERE source = 'workflow_replay' AND "
                                         "verdict = 'denied'"),
                          [&](const QSqlQuery &q) { yielded << q.value(0).toString() + u':' + q.value(1).toString(); });
        QVERIFY2(yielded.isEmpty(), qPrintable(yielded.join(u'|')));
        QCOMPARE(replayedCalls(db), 6);
        vorpix.out += vorpix.process.readAll();
        QVERIFY2(!vorpix.out.contains("user took over"), vorpix.out.right(3000).constData());
    }

    // A workflow key pressed as a person does (Ctrl and Alt held a quarter of a second
    // around the key): the replay types nothing until the keys are up, so the letters
    // it types are letters in the other program, whole, and none of them with the
    // held Ctrl+Alt becomes one of the program's own hotkeys (Ctrl+Alt+H, Ctrl+Alt+R…).
    void hotkeyReplayWaitsForTheUsersKeys()
    {
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);
        test::Program vorpix;
        const QString db = databaseOfAStoppedProgram(vorpix);
        QVERIFY2(!db.isEmpty(), vorpix.out.constData());
        const QString text = QStringLiteral("echo workflow-step-one");
        const QJsonArray typing{QJsonObject{{"tool", "type_text"}, {"args", QJsonObject{{"text", text}}}}};
        QVERIFY(insertWorkflow(db, QStringLiteral("typed"), typing, QStringLiteral("Ctrl+Alt+Y")));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        for (int run = 1; run <= 2; ++run) {
            QVERIFY(activate(probeWindow));
            probe.clearLines();
            QVERIFY(test::xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt"), QStringLiteral("keydown"),
                                   QStringLiteral("y"), QStringLiteral("sleep"), QStringLiteral("0.25"),
                                   QStringLiteral("keyup"), QStringLiteral("y"), QStringLiteral("keyup"),
                                   QStringLiteral("ctrl+alt")}));
            QVERIFY2(QTest::qWaitFor([&] { return runCount(db, QStringLiteral("typed")) == run; }, test::scaledMs(20000)),
                     vorpix.out.right(3000).constData());
            QString typed;
            QStringList withModifiers;
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             typed.clear();
                             withModifiers.clear();
                             for (const QString &line : probe.linesStartingWith(QStringLiteral("key "))) {
                                 const QStringList parts = line.split(u' ');
                                 typed += QString::fromUtf8(QByteArray::fromHex(parts.value(3).toLatin1()));
                                 if (!parts.value(2).isEmpty() && !parts.value(1).startsWith(QLatin1String("Control"))
                                     && !parts.value(1).startsWith(QLatin1String("Alt"))
                                     && !parts.value(1).startsWith(QLatin1String("Meta")))
                                     withModifiers << line;
                             }
                             return typed.size() >= text.size();
                         },
                         test::scaledMs(10000)),
                     qPrintable(probe.lines().join(u'\n')));
            QCOMPARE(typed, text);
            QVERIFY2(withModifiers.isEmpty(), qPrintable(withModifiers.join(u'\n')));
        }
        vorpix.out += vorpix.process.readAll();
        QStringList pressed;
        for (const QByteArray &line : vorpix.out.split('\n')) {
            if (line.contains("Hotkey pressed"))
                pressed << QString::fromUtf8(line.mid(line.indexOf("seq =")));
        }
        QCOMPARE(pressed, QStringList(2, QStringLiteral("seq = Ctrl+Alt+Y")));
    }

    // A replay the user starts with the workflow's own key is the user's own action: on
    // a new installation (no grant for the AI) its step acts; a step that fails is told
    // in the user's words, not the AI's; and the kill switch still ends such a replay.
    void theUsersOwnReplayNeedsNoGrant()
    {
        test::A11yClient a11y;
        QVERIFY(a11y.start());
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);
        test::Program vorpix;
        const QString db = databaseOfAStoppedProgram(vorpix);
        QVERIFY2(!db.isEmpty(), vorpix.out.constData());
        QVERIFY(!test::readFile(vorpix.dataDir() + QStringLiteral("/config.ini")).contains("mcpAutomationAlwaysAllow=true"));
        QVERIFY(insertWorkflow(db, QStringLiteral("move"),
                               {QJsonObject{{"tool", "mouse_move"}, {"args", QJsonObject{{"x", 555}, {"y", 333}}}}},
                               QStringLiteral("F10")));
        QVERIFY(insertWorkflow(db, QStringLiteral("broken"),
                               {QJsonObject{{"tool", "click_element_by_id"}, {"args", QJsonObject{{"id", "el_987654"}}}}},
                               QStringLiteral("Shift+F10")));
        QVERIFY(insertWorkflow(db, QStringLiteral("long"), {step(QStringLiteral("get_screen_info"), 60000)},
                               QStringLiteral("Shift+F11")));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        QVERIFY(activate(probeWindow));

        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("F10")}));
        QVERIFY2(QTest::qWaitFor([&] { return runCount(db, QStringLiteral("move")) == 1; }, test::scaledMs(30000)), vorpix.out.right(2000).constData());
        QByteArray where;
        QVERIFY(test::xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")}, &where));
        QVERIFY2(where.startsWith("X=555\nY=333\n"), where.constData());

        // The failure as the user reads it: the step, and why in the user's language.
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("shift+F10")}));
        const test::A11yNode failed = shownOrSaid(
            a11y, vorpix, test::A11yQuery{QStringLiteral("第 1/1 步失败(click_element_by_id):"), QString(), true}, test::scaledMs(30000));
        QVERIFY(!failed.isNull());
        const QString why = failed.name.mid(QStringLiteral("第 1/1 步失败(click_element_by_id):").size());
        // No English sentence written for an AI (two Latin words in a row) in it.
        QVERIFY2(!why.isEmpty() && !why.contains(QRegularExpression(QStringLiteral("[A-Za-z]+ [A-Za-z]+"))),
                 qPrintable(failed.name));

        // The kill switch ends a replay the user started.
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("shift+F11")}));
        QVERIFY2(vorpix.waitFor("Workflow playback started · \"long\"", test::scaledMs(20000)), vorpix.out.right(2000).constData());
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+Escape")}));
        QVERIFY2(!a11y.waitFor(pid, test::A11yQuery{QStringLiteral("已被用户停止(第 0/1 步)"), QString(), true}, test::scaledMs(20000)).isNull(),
                 qPrintable(a11y.names(pid).join(u'|')));
        QCOMPARE(runCount(db, QStringLiteral("long")), 0);
    }

    // An AI client records a click on the OK button and typing into the Search field
    // by element id; after the program was restarted (every id stale) workflow_run
    // finds both again by name. The same workflow, given Ctrl+Alt+K on the workflow
    // page, replays on the key.
    void recordedElementsReplayAfterARestart()
    {
        auto peer = std::make_unique<test::A11yPeer>(QStringList{QStringLiteral("--workflow")});
        quint64 window = peer->waitForWindow(QStringLiteral("Vorpix Workflow Peer"));
        QVERIFY(window);
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED), vorpix.out.constData());
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(hasElementTools(mcp.tools()));
        QVERIFY(activate(window));

        // The AI lists the window first (a listing made while recording is a step too).
        QHash<QString, QString> ids = listedIds(mcp);
        QVERIFY(!mcp.call(QStringLiteral("workflow_record_start"), {{QStringLiteral("name"), QStringLiteral("fill search")}})
                     .value(QStringLiteral("isError")).toBool());
        QVERIFY2(ids.contains(QStringLiteral("OK")) && ids.contains(QStringLiteral("Search")),
                 qPrintable(QStringList(ids.keys()).join(u',')));
        QJsonObject r = mcp.call(QStringLiteral("click_element_by_id"), {{QStringLiteral("id"), ids.value(QStringLiteral("OK"))}});
        QVERIFY2(!r.value(QStringLiteral("isError")).toBool(), qPrintable(textOf(r)));
        QVERIFY(peer->waitForLine(QStringLiteral("clicked OK")));
        r = mcp.call(QStringLiteral("type_into_element"),
                     {{QStringLiteral("id"), ids.value(QStringLiteral("Search"))}, {QStringLiteral("text"), QStringLiteral("quarterly report")}});
        QVERIFY2(!r.value(QStringLiteral("isError")).toBool(), qPrintable(textOf(r)));
        QVERIFY(peer->waitForLine(QStringLiteral("search=quarterly report")));
        r = mcp.call(QStringLiteral("workflow_record_stop"));
        QVERIFY2(textOf(r).startsWith(QStringLiteral("Saved workflow \"fill search\" (id=")) && textOf(r).contains(QStringLiteral("with 2 step(s)")),
                 qPrintable(textOf(r)));
        const QJsonArray steps = QJsonDocument::fromJson(storedSteps(db, QStringLiteral("fill search")).toUtf8()).array();
        QCOMPARE(steps.size(), 2);
        QCOMPARE(steps.at(0).toObject().value(QStringLiteral("tool")).toString(), QStringLiteral("click_element_by_id"));
        QCOMPARE(steps.at(0).toObject().value(QStringLiteral("args")).toObject().value(QStringLiteral("_elementName")).toString(),
                 QStringLiteral("OK"));
        QCOMPARE(steps.at(1).toObject().value(QStringLiteral("args")).toObject().value(QStringLiteral("_elementName")).toString(),
                 QStringLiteral("Search"));

        // A new start of the test program: the recorded ids name nothing any more.
        peer = std::make_unique<test::A11yPeer>(QStringList{QStringLiteral("--workflow")});
        window = peer->waitForWindow(QStringLiteral("Vorpix Workflow Peer"));
        QVERIFY(window);
        QVERIFY(activate(window));
        QVERIFY(windowText(window).contains(QStringLiteral("Waiting")));
        r = mcp.call(QStringLiteral("workflow_run"), {{QStringLiteral("name"), QStringLiteral("fill search")}});
        QCOMPARE(textOf(r), QStringLiteral("Workflow \"fill search\" finished: All 2 steps completed"));
        QVERIFY(windowText(window).contains(QStringLiteral("OK pressed")));
        QVERIFY(windowText(window).contains(QStringLiteral("quarterly report")));
        QCOMPARE(runCount(db, QStringLiteral("fill search")), 1);

        // Ctrl+Alt+K bound on the workflow page, where the new workflow is the first.
        const qint64 pid = vorpix.process.processId();
        QCOMPARE(vorpix.run({QStringLiteral("--workflows")}), 0);
        test::A11yNode hotkeyField;
        quint64 hub = 0;
        QVERIFY(QTest::qWaitFor([&] { return !(hotkeyField = programControl(pid, QStringLiteral("流程热键"), &hub)).isNull(); },
                                test::scaledMs(20000)));
        QVERIFY(windowText(hub).contains(QStringLiteral("fill search")));
        QVERIFY(activate(hub));
        QVERIFY(recordKeys(hotkeyField, {QStringLiteral("ctrl+alt+k")}));
        const test::A11yNode save = programControl(pid, QStringLiteral("保存改动"));
        QVERIFY(!save.isNull());
        QVERIFY(test::a11y().press(save));
        QVERIFY2(QTest::qWaitFor([&] { return storedHotkey(db, QStringLiteral("fill search")) == QLatin1String("Ctrl+Alt+K"); }, test::scaledMs(10000)),
                 qPrintable(storedHotkey(db, QStringLiteral("fill search"))));

        peer = std::make_unique<test::A11yPeer>(QStringList{QStringLiteral("--workflow")});
        window = peer->waitForWindow(QStringLiteral("Vorpix Workflow Peer"));
        QVERIFY(window);
        QVERIFY(activate(window));
        // The page stores the key a moment before the program takes it from the window
        // system; a press that comes first reaches the peer, which ignores it, and no
        // replay starts: pressed again then (a press while a replay runs starts none).
        int presses = 0;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         ++presses;
                         return test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")})
                             && peer->waitForLine(QStringLiteral("clicked OK"), test::scaledMs(10000));
                     },
                     test::scaledMs(60000)),
                 qPrintable(QStringLiteral("%1 presses").arg(presses)));
        QVERIFY(peer->waitForLine(QStringLiteral("search=quarterly report")));
        QVERIFY(QTest::qWaitFor([&] { return runCount(db, QStringLiteral("fill search")) == 2; }, test::scaledMs(10000)));
    }

    // A step on a GTK dialog's button (zenity) replays on the next such dialog.
    void gtkDialogButtonReplays()
    {
        const auto zenity = [] {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral("zenity"), {QStringLiteral("--question"), QStringLiteral("--title"),
                                                QStringLiteral("Vorpix Zenity"), QStringLiteral("--text"),
                                                QStringLiteral("Proceed?")});
            return p;
        };
        auto dialog = zenity();
        QVERIFY(dialog->waitForStarted(test::scaledMs(30000)));
        quint64 window = test::waitForAccessibleWindow(QStringLiteral("Vorpix Zenity"));
        QVERIFY(window);
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED), vorpix.out.constData());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(hasElementTools(mcp.tools()));
        QVERIFY(activate(window));
        const QHash<QString, QString> ids = listedIds(mcp);
        mcp.call(QStringLiteral("workflow_record_start"), {{QStringLiteral("name"), QStringLiteral("confirm")}});
        QVERIFY2(ids.contains(QStringLiteral("Yes")), qPrintable(QStringList(ids.keys()).join(u',')));
        const QJsonObject click = mcp.call(QStringLiteral("click_element_by_id"), {{QStringLiteral("id"), ids.value(QStringLiteral("Yes"))}});
        QVERIFY2(!click.value(QStringLiteral("isError")).toBool(), qPrintable(textOf(click)));
        QVERIFY(dialog->waitForFinished(test::scaledMs(10000)));
        QCOMPARE(dialog->exitCode(), 0); // Yes
        const QJsonObject saved = mcp.call(QStringLiteral("workflow_record_stop"));
        QVERIFY2(textOf(saved).contains(QStringLiteral("with 1 step(s)")), qPrintable(textOf(saved)));

        dialog = zenity();
        QVERIFY(dialog->waitForStarted(test::scaledMs(30000)));
        window = test::waitForAccessibleWindow(QStringLiteral("Vorpix Zenity"));
        QVERIFY(window);
        QVERIFY(activate(window));
        QCOMPARE(textOf(mcp.call(QStringLiteral("workflow_run"), {{QStringLiteral("name"), QStringLiteral("confirm")}})),
                 QStringLiteral("Workflow \"confirm\" finished: 1 step completed"));
        QVERIFY(dialog->waitForFinished(test::scaledMs(10000)));
        QCOMPARE(dialog->exitCode(), 0);
    }

    // An AI recording whose name is taken keeps its steps; the next stop under another
    // name stores them all.
    void clashingNameKeepsTheTake()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED), vorpix.out.constData());
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        QVERIFY(insertWorkflow(db, QStringLiteral("taken"), {step(QStringLiteral("get_screen_info"))}));
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("clipboard_set")));
        mcp.call(QStringLiteral("workflow_record_start"));
        for (const char *text : {"one", "two"})
            QVERIFY(!mcp.call(QStringLiteral("clipboard_set"), {{QStringLiteral("text"), QString::fromLatin1(text)}})
                         .value(QStringLiteral("isError")).toBool());
        const QJsonObject clash = mcp.call(QStringLiteral("workflow_record_stop"), {{QStringLiteral("name"), QStringLiteral("taken")}});
        QVERIFY2(textOf(clash).startsWith(QStringLiteral("Could not save the recording (2 step(s))")), qPrintable(textOf(clash)));
        const QJsonObject saved = mcp.call(QStringLiteral("workflow_record_stop"), {{QStringLiteral("name"), QStringLiteral("copy twice")}});
        QVERIFY2(textOf(saved).contains(QStringLiteral("with 2 step(s)")), qPrintable(textOf(saved)));
        QCOMPARE(QJsonDocument::fromJson(storedSteps(db, QStringLiteral("copy twice")).toUtf8()).array().size(), 2);
        QCOMPARE(runCount(db, QStringLiteral("taken")), 0);
    }

    // A key the program holds for itself is refused on the workflow page, as on the
    // Hotkeys page, with the action that holds it: F8 (hide pins) pressed into a
    // workflow's hotkey field and saved is not stored, and the program still holds F8.
    void hotkeyTheProgramHoldsIsRefused()
    {
        test::Program vorpix;
        const QString db = databaseOfAStoppedProgram(vorpix);
        QVERIFY2(!db.isEmpty(), vorpix.out.constData());
        QVERIFY(insertWorkflow(db, QStringLiteral("Type echo"), {step(QStringLiteral("get_screen_info"))}));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        QVERIFY(QTest::qWaitFor([] { return !test::keyIsFree(0xffc5 /* F8 */, 0); }, test::scaledMs(10000)));
        QCOMPARE(vorpix.run({QStringLiteral("--workflows")}), 0);
        quint64 hub = 0;
        test::A11yNode field;
        QVERIFY(QTest::qWaitFor([&] { return !(field = programControl(pid, QStringLiteral("流程热键"), &hub)).isNull(); },
                                test::kHubOpenMs));
        QVERIFY(activate(hub));
        QVERIFY(QTest::qWaitFor([&] { return test::a11y().refresh(field).isEnabled(); }, test::scaledMs(10000)));
        // The field takes the keyboard's keys while it records (the program lets its own
        // keys go meanwhile).
        QVERIFY(recordKeys(field, {QStringLiteral("F8")}));
        QVERIFY(test::a11y().press(pid, test::A11yQuery{QStringLiteral("保存改动"), QStringLiteral("push button")}));
        const test::A11yNode said = shownOrSaid(
            test::a11y(), vorpix,
            test::A11yQuery{QStringLiteral("快捷键 F8 已被占用：隐藏钉图。请换一组按键再保存。"), QString()}, test::scaledMs(15000));
        QVERIFY(!said.isNull());
        QCOMPARE(storedHotkey(db, QStringLiteral("Type echo")), QString());
        QVERIFY(test::a11y().press(pid, test::A11yQuery{QStringLiteral("确定"), QStringLiteral("push button")}));
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("start")}), 0);
        QVERIFY(QTest::qWaitFor([] { return !test::keyIsFree(0xffc5 /* F8 */, 0); }, test::scaledMs(10000)));
    }

    // Keys programs use for everyday work never become a workflow's hotkey. A key an
    // older version stored (Ctrl+V on the workflow, Ctrl+A on a program hotkey) is not
    // taken at the start, and the start notice says so; on the workflow page Ctrl+A is
    // refused with why, and the field takes one combination: Ctrl+V pressed right after
    // Ctrl+Shift+L is not recorded. In a terminal afterwards Ctrl+A and Ctrl+V reach the
    // terminal, and no workflow runs.
    void everydayKeysNeverBecomeHotkeys()
    {
        test::Program vorpix;
        const QString db = databaseOfAStoppedProgram(vorpix);
        QVERIFY2(!db.isEmpty(), vorpix.out.constData());
        QVERIFY(insertWorkflow(db, QStringLiteral("Click"),
                               {QJsonObject{{"tool", "click"}, {"args", QJsonObject{{"x", 300}, {"y", 300}}}}},
                               QStringLiteral("Ctrl+V")));
        const QString config = vorpix.dataDir() + QStringLiteral("/config.ini");
        {
            QSettings older(config, QSettings::IniFormat);
            older.setValue(QStringLiteral("hotkey/ocr"), QStringLiteral("Ctrl+A"));
        }
        // The screen reader runs before the start, so the start's notice is read while it shows.
        QVERIFY(test::a11y().start());
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        const uint16_t ctrl = XCB_MOD_MASK_CONTROL;
        // The notice of the start names both, apart from keys another program holds.
        const test::A11yNode notice = shownOrSaid(
            test::a11y(), vorpix,
            test::A11yQuery{QStringLiteral("以下快捷键是打字或日常操作要用的键，没有注册成全局热键，请在设置中换一组键：\n"
                                           "文字识别(Ctrl+A)\n操作流「Click」(Ctrl+V)"),
                            QString()},
            test::scaledMs(20000));
        QVERIFY(!notice.isNull());
        QVERIFY(test::keyIsFree(0x61 /* a */, ctrl));
        QVERIFY(test::keyIsFree(0x76 /* v */, ctrl));

        QCOMPARE(vorpix.run({QStringLiteral("--workflows")}), 0);
        quint64 hub = 0;
        test::A11yNode field;
        QVERIFY(QTest::qWaitFor([&] { return !(field = programControl(pid, QStringLiteral("流程热键"), &hub)).isNull(); },
                                test::kHubOpenMs));
        QVERIFY(activate(hub));
        QVERIFY(QTest::qWaitFor([&] { return test::a11y().refresh(field).isEnabled(); }, test::scaledMs(10000)));
        QCOMPARE(test::a11y().refresh(field).description, QStringLiteral("Ctrl+V"));
        QVERIFY(recordKeys(field, {QStringLiteral("ctrl+a")}));
        QVERIFY(!shownOrSaid(test::a11y(), vorpix,
                             test::A11yQuery{QStringLiteral("Ctrl+A 是各个程序日常要用的「全选」"), QString(), true}, test::scaledMs(15000))
                     .isNull());
        QVERIFY(test::a11y().press(pid, test::A11yQuery{QStringLiteral("确定"), QStringLiteral("push button")}));
        QCOMPARE(test::a11y().refresh(field).description, QStringLiteral("Ctrl+V"));

        // One combination, and a slip after it goes where it would.
        QVERIFY(recordKeys(field, {QStringLiteral("ctrl+shift+l"), QStringLiteral("ctrl+v")}));
        QVERIFY(QTest::qWaitFor([&] { return test::a11y().refresh(field).description == QLatin1String("Ctrl+Shift+L"); }, test::scaledMs(10000)));
        QVERIFY(test::a11y().press(pid, test::A11yQuery{QStringLiteral("保存改动"), QStringLiteral("push button")}));
        QVERIFY2(QTest::qWaitFor([&] { return storedHotkey(db, QStringLiteral("Click")) == QLatin1String("Ctrl+Shift+L"); }, test::scaledMs(10000)),
                 qPrintable(storedHotkey(db, QStringLiteral("Click"))));
        QVERIFY(QTest::qWaitFor([] { return !test::keyIsFree(0x6c /* l */, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT); }, test::scaledMs(10000)));

        // A terminal in front takes Ctrl+A and Ctrl+V as its own (bytes 01 and 16).
        QTemporaryDir dir;
        const QString read = dir.filePath(QStringLiteral("read"));
        QProcess terminal;
        terminal.start(QStringLiteral("xterm"),
                       {QStringLiteral("-title"), QStringLiteral("everyday keys"), QStringLiteral("-e"), QStringLiteral("sh"),
                        QStringLiteral("-c"), QStringLiteral("stty raw -echo; head -c 2 | od -An -tx1 > '%1'").arg(read)});
        QVERIFY(terminal.waitForStarted(test::scaledMs(30000)));
        const auto closed = qScopeGuard([&terminal] {
            terminal.kill();
            terminal.waitForFinished(test::scaledMs(5000));
        });
        QByteArray window;
        QVERIFY(test::xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"), QStringLiteral("everyday keys")},
                              &window));
        QVERIFY(activate(window.trimmed().split('\n').first().toULongLong()));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+v")}));
        QVERIFY2(QTest::qWaitFor([&] { return test::readFile(read).simplified() == "01 16"; }, test::scaledMs(15000)), test::readFile(read).constData());
        QCOMPARE(runCount(db, QStringLiteral("Click")), 0);
        vorpix.out += vorpix.process.readAll();
        QVERIFY2(!vorpix.out.contains("run-workflow"), vorpix.out.right(2000).constData());
    }

    // A recording started on the workflow page shows the badge without taking the
    // active window; the AI's steps count on it; an AI client can neither restart nor
    // end it; its stop button saves it and the hub shows the new workflow.
    void recordingFromThePage()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("clipboard_set")));
        QCOMPARE(vorpix.run({QStringLiteral("--workflows")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page workflow", test::kHubOpenMs), vorpix.out.constData());
        test::A11yNode record;
        quint64 hub = 0;
        QVERIFY(QTest::qWaitFor([&] { return !(record = programControl(pid, QStringLiteral("录制新操作流"), &hub)).isNull(); },
                                test::scaledMs(20000)));
        QVERIFY(activate(hub));
        QTRY_COMPARE(activeWindowId(), hub);

        QVERIFY(test::a11y().press(record));
        test::A11yNode stop;
        quint64 badge = 0;
        QVERIFY2(QTest::qWaitFor([&] { return !(stop = programControl(pid, QStringLiteral("停止并保存操作流录制"), &badge)).isNull(); },
                                 test::scaledMs(10000)),
                 vorpix.out.constData());
        QVERIFY(badge != hub);
        // Shown, mapped and managed: the active window is still the hub.
        QCOMPARE(activeWindowId(), hub);
        QVERIFY(windowText(badge).contains(QStringLiteral("正在录制操作流")));

        const QJsonObject start = mcp.call(QStringLiteral("workflow_record_start"), {{QStringLiteral("name"), QStringLiteral("mine")}});
        QVERIFY2(textOf(start).startsWith(QStringLiteral("Refused: the user is recording a workflow")), qPrintable(textOf(start)));
        const QJsonObject stopByAi = mcp.call(QStringLiteral("workflow_record_stop"), {{QStringLiteral("discard"), true}});
        QVERIFY2(textOf(stopByAi).startsWith(QStringLiteral("Refused: the user is recording a workflow")),
                 qPrintable(textOf(stopByAi)));

        // The AI's calls that change something are the take's steps, counted on the badge.
        for (const char *text : {"first", "second"}) {
            const QJsonObject r = mcp.call(QStringLiteral("clipboard_set"), {{QStringLiteral("text"), QString::fromLatin1(text)}});
            QVERIFY2(!r.value(QStringLiteral("isError")).toBool(), qPrintable(textOf(r)));
        }
        QTRY_VERIFY2(windowText(badge).contains(QStringLiteral("正在录制操作流 · 已记 2 步")), qPrintable(windowText(badge)));
        QVERIFY(windowText(badge).contains(QStringLiteral("刚刚：clipboard_set")));

        QVERIFY(test::a11y().press(stop));
        // The toast says so (looked for by what it reads: walking every window of the
        // program once per look takes longer than the toast stays on a busy machine).
        const test::A11yNode saved =
            shownOrSaid(test::a11y(), vorpix, test::A11yQuery{QStringLiteral("已保存 · 2 步"), QString()}, test::scaledMs(20000));
        QVERIFY(!saved.isNull());
        // The hub opens on the new workflow, named after the time of the recording;
        // its steps show the texts they will put on the clipboard.
        const auto newWorkflowNamed = [&] {
            for (const test::A11yNode &field : test::controlsIn(hub, QStringLiteral("text")))
                if (field.text.startsWith(QStringLiteral("录制 ")))
                    return true;
            return false;
        };
        QTRY_VERIFY2(newWorkflowNamed(), qPrintable(windowText(hub)));
        QTRY_VERIFY2(windowText(hub).contains(QStringLiteral("second")), qPrintable(windowText(hub)));
        QTRY_VERIFY(programControl(pid, QStringLiteral("停止并保存操作流录制")).isNull());
    }
};

QTEST_MAIN(TestWorkflowE2E)
#include "tst_workflow_e2e.moc"
