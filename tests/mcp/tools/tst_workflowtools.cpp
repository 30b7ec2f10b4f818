// The workflow tools through the dispatcher: their exact answers, a recording the
// user started (which an AI client may add steps to but neither restart nor end), a
// save that fails, the list and its limit, and workflow_run's wait with its time-out,
// its refusal of a second replay and other calls running between steps.

#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "../mcptesting.h"
#include "platform/session.h"
#include "workflow/workflowplayer.h"
#include "workflow/workflowrecorder.h"
#include "workflow/workflowstore.h"
#include "testsupport.h"
#include "../../workflow/workflowtesting.h"
#include "toolresults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace vorpix;
using test::textOf;

// Drives the real dispatcher, recorder, store and player, which are process-wide singletons,
// against a throwaway data home and a fake window, with small handlers in place of tools that
// would touch the desktop. A test sends a request through call(), then compares the answer text
// word for word and checks the recorder, store or player for the state left behind. initTestCase()
// sets up storage and tools once. Because the singletons outlive each test, init() and cleanup()
// drop the recording, the saved rows and a replay still running, so tests don't depend on their
// order.
class TestWorkflowTools : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    bool m_inStep = false;
    QList<QPair<int, bool>> m_probes; // dispatcher depth and whether a step was running

    McpToolDispatcher &d() { return McpToolDispatcher::instance(); }
    WorkflowRecorder &recorder() { return WorkflowRecorder::instance(); }
    WorkflowStore &store() { return WorkflowStore::instance(); }

    // The caller id goes to the dispatcher with the request. Tests speak as an external client by
    // default; callsRunBetweenSteps() passes ai_chat to make a second client call while the first
    // one waits.
    QJsonObject call(const QString &tool, const QJsonObject &args = {},
                     const QString &caller = QStringLiteral("external_mcp"))
    {
        return d().dispatch(caller, tool, args);
    }

    static bool isError(const QJsonObject &result) { return result.value(QStringLiteral("isError")).toBool(); }

    // Writes a workflow straight to the store, without recording it. The id is read from the
    // record after the save, and -1 means the save failed. Every step gets the same delay and no
    // arguments, so a test that needs arguments has to build its own record.
    qint64 save(const QString &name, const QStringList &tools, int delayMs = 0, const QString &description = {})
    {
        WorkflowRecord r;
        r.name = name;
        r.description = description;
        for (const QString &tool : tools) {
            WorkflowStep s;
            s.tool = tool;
            s.delayMs = delayMs;
            r.steps.append(s);
        }
        return store().save(r) ? r.id : -1;
    }

    // Registers a handler under the given name with a schema that takes no properties. The handler
    // lives on in the dispatcher after the registering function returns, so a lambda may capture
    // the test object but no locals.
    void fakeTool(const QString &name, std::function<QJsonObject(const QJsonObject &)> body)
    {
        ToolSpec t;
        t.name = name;
        t.description = name;
        t.inputSchema = mcptools::schemaNoProps();
        t.handler = std::move(body);
        d().registerTool(t);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Fixes the session state as unlocked, so the results don't depend on the machine the
        // tests run on.
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
        // workflow_run drives the desktop: the user allowed that, and its gates want an
        // ordinary window in front.
        test::setDispatcherConfig(m_home.dataDir(), {});
        test::addAppWindow(100, QStringLiteral("notes.txt - Editor"), 4321, QRect(0, 0, 800, 600));
        // Adding the window doesn't bring it to the front here; the fake's active id has to name
        // window 100 as well.
        platform::fake::windows().active = 100;
        // The storage service comes first: the workflows table is reached through its database
        // connection.
        QVERIFY(StorageService::instance().initialize());
        QVERIFY(store().initialize());
        d().registerBuiltinTools();
        fakeTool(QStringLiteral("click"), [](const QJsonObject &) { return mcptools::mcpOkText(QStringLiteral("ok")); });
        fakeTool(QStringLiteral("step_tool"), [this](const QJsonObject &) {
            m_inStep = true;
            m_inStep = false;
            return mcptools::mcpOkText(QStringLiteral("ok"));
        });
        // Answers with an error. It serves both as a call that must not be recorded and as a step
        // that makes a replay fail.
        fakeTool(QStringLiteral("broken"), [](const QJsonObject &) { return mcptools::mcpError(QStringLiteral("it broke")); });
        // Notes how deep the dispatcher is at the moment of the call. The depth counts the probe's
        // own call too, so a probe made with nothing else in progress would note 1.
        fakeTool(QStringLiteral("probe"), [this](const QJsonObject &) {
            m_probes.append({d().depth(), m_inStep});
            return mcptools::mcpOkText(QStringLiteral("probed"));
        });
        fakeTool(QStringLiteral("screenshot_fullscreen"),
                 [](const QJsonObject &) { return mcptools::mcpOkText(QStringLiteral("shot")); });
    }

    void init()
    {
        recorder().cancel();
        // Clears the table by SQL on the storage connection. Data-driven tests need this as well:
        // init() runs before each row, so the rows can save the same names again without a clash.
        QSqlQuery(QSqlDatabase::database(StorageService::dbConnectionName())).exec(QStringLiteral("DELETE FROM workflows"));
        m_probes.clear();
    }

    void cleanup()
    {
        recorder().cancel();
        // A test may return while a replay is still waiting on its step delays, as
        // runTimesOutAndKeepsGoing() does. It has to end here, or the next workflow_run would be
        // refused as a second replay.
        QVERIFY(test::endReplay());
    }

    // Listed after the element tools' place and before the recording tools, with
    // their kinds.
    void registration()
    {
        QStringList names;
        QList<QJsonObject> annotations;
        // Both lists are filled in the same pass, so an index found in names is valid for
        // annotations too.
        for (const QJsonValue &v : d().toolsList()) {
            names << v.toObject().value(QStringLiteral("name")).toString();
            annotations << v.toObject().value(QStringLiteral("annotations")).toObject();
        }
        const qsizetype at = names.indexOf(QStringLiteral("workflow_list"));
        // indexOf() gives -1 for a missing name, and -1 is never greater than another result. A
        // missing workflow_list therefore fails here, before the index is used below.
        QVERIFY(at > names.indexOf(QStringLiteral("screenshot_fullscreen")));
        QCOMPARE(names.mid(at, 4), (QStringList{"workflow_list", "workflow_run", "workflow_record_start",
                                                "workflow_record_stop"}));
        // Other tools may stand between the four and recording_start. If recording_start is
        // missing, its -1 fails the check.
        QVERIFY(at + 4 <= names.indexOf(QStringLiteral("recording_start")));
        QCOMPARE(annotations.at(at).value(QStringLiteral("readOnlyHint")).toBool(), true);
        QCOMPARE(annotations.at(at + 1).value(QStringLiteral("destructiveHint")).toBool(), true);
        QCOMPARE(annotations.at(at + 2).value(QStringLiteral("readOnlyHint")).toBool(), false);
        QCOMPARE(annotations.at(at + 2).value(QStringLiteral("destructiveHint")).toBool(), false);
    }

    void recordStart()
    {
        // The spaces around the name are there to be trimmed: the answer and pendingName() both
        // hold "my flow".
        QJsonObject r = call(QStringLiteral("workflow_record_start"), {{QStringLiteral("name"), QStringLiteral("  my flow ")}});
        QVERIFY(!isError(r));
        QCOMPARE(textOf(r), QStringLiteral("Recording started as \"my flow\". Now just do the task with the normal tools "
                                           "(click / type / activate_window …). Only actions that actually change "
                                           "something get recorded — pure queries like get_screen_info are skipped, and "
                                           "so are failed calls. Call workflow_record_stop when done."));
        QVERIFY(recorder().isRecording());
        QCOMPARE(recorder().initiator(), WorkflowRecorder::Ai);
        QCOMPARE(recorder().pendingName(), QStringLiteral("my flow"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(!isError(call(QStringLiteral("click"))));
        // Three clicks give exactly three steps, so the workflow_record_start call itself is not
        // recorded.
        QCOMPARE(recorder().stepCount(), 3);
        r = call(QStringLiteral("workflow_record_start"));
        QCOMPARE(textOf(r), QStringLiteral("Already recording (3 step(s) so far). Restarting — the previous take is discarded."));
        QCOMPARE(recorder().stepCount(), 0);
        // The restart came without a name, and the old "my flow" must not carry over to the new
        // take.
        QCOMPARE(recorder().pendingName(), QString());
        // Without this cancel the next start would take the restart path again, and the plain
        // opening without a name would go unchecked.
        recorder().cancel();
        r = call(QStringLiteral("workflow_record_start"));
        QVERIFY(textOf(r).startsWith(QStringLiteral("Recording started. Now just do the task")));
    }

    // A recording the user started on the page: the AI's calls land in it, but the AI
    // can neither restart it nor save or discard it.
    void userRecordingBelongsToTheUser()
    {
        // Started on the recorder directly, since a start through the tool would set the initiator
        // to Ai.
        recorder().start(QString(), WorkflowRecorder::User);
        QVERIFY(!isError(call(QStringLiteral("click"))));
        QVERIFY(!isError(call(QStringLiteral("click"))));
        const QJsonObject start = call(QStringLiteral("workflow_record_start"), {{QStringLiteral("name"), QStringLiteral("mine")}});
        QVERIFY(isError(start));
        QVERIFY2(textOf(start).startsWith(QStringLiteral("Refused: the user is recording a workflow")), qPrintable(textOf(start)));
        // Both stop calls are made while the list is built, before the first check in the body.
        // The second one therefore runs even if the first wrongly ended the recording.
        for (const QJsonObject &stop : {call(QStringLiteral("workflow_record_stop"), {{QStringLiteral("name"), QStringLiteral("x")}}),
                                        call(QStringLiteral("workflow_record_stop"), {{QStringLiteral("discard"), true}})}) {
            QVERIFY(isError(stop));
            QVERIFY2(textOf(stop).startsWith(QStringLiteral("Refused: the user is recording a workflow")), qPrintable(textOf(stop)));
        }
        QVERIFY(recorder().isRecording());
        QCOMPARE(recorder().initiator(), WorkflowRecorder::User);
        // Still the two clicks: the three refused calls neither added a step nor cleared any.
        QCOMPARE(recorder().stepCount(), 2);
        QCOMPARE(store().count(), 0);
    }

    void recordStop()
    {
        QJsonObject r = call(QStringLiteral("workflow_record_stop"));
        QVERIFY(isError(r));
        QCOMPARE(textOf(r), QStringLiteral("Not recording. Call workflow_record_start first."));

        call(QStringLiteral("workflow_record_start"));
        for (int i = 0; i < 4; ++i)
            call(QStringLiteral("click"));
        // The answer counts the steps thrown away, here the four clicks.
        r = call(QStringLiteral("workflow_record_stop"), {{QStringLiteral("discard"), true}});
        QCOMPARE(textOf(r), QStringLiteral("Recording discarded (4 step(s) thrown away)."));
        QVERIFY(!recorder().isRecording());
        QCOMPARE(store().count(), 0);

        call(QStringLiteral("workflow_record_start"));
        call(QStringLiteral("broken")); // failed calls leave no step
        r = call(QStringLiteral("workflow_record_stop"), {{QStringLiteral("name"), QStringLiteral("empty")}});
        QVERIFY(isError(r));
        QCOMPARE(textOf(r), QStringLiteral("Nothing was recorded, so nothing was saved. Only state-changing actions get "
                                           "recorded; pure queries and failed calls are skipped."));
        // An empty take is closed even though the stop answers with an error. A name clash also
        // answers with an error but leaves the recording open, as the next test shows.
        QVERIFY(!recorder().isRecording());
    }

    // A clash keeps the take; the second stop under another name stores all of it.
    void clashingNameKeepsTheSteps()
    {
        // Occupies the name first. The check on the id matters, because without this row the stop
        // below would simply succeed.
        QVERIFY(save(QStringLiteral("taken"), {QStringLiteral("click")}) > 0);
        call(QStringLiteral("workflow_record_start"));
        call(QStringLiteral("click"));
        call(QStringLiteral("click"));
        QJsonObject r = call(QStringLiteral("workflow_record_stop"), {{QStringLiteral("name"), QStringLiteral("taken")}});
        QVERIFY(isError(r));
        QVERIFY(textOf(r).startsWith(QStringLiteral("Could not save the recording (2 step(s)) — most likely the name is "
                                                    "already taken. Retry with a different name.")));
        QVERIFY(recorder().isRecording());
        r = call(QStringLiteral("workflow_record_stop"),
                 {{QStringLiteral("name"), QStringLiteral("fresh")}, {QStringLiteral("description"), QStringLiteral(" d ")}});
        QVERIFY(!isError(r));
        // Looked up afresh in the store, so the count of 2 and the trimmed description are what
        // was stored, not what the answer claims.
        const std::optional<WorkflowRecord> saved = store().findByName(QStringLiteral("fresh"));
        QVERIFY(saved);
        QCOMPARE(saved->steps.size(), 2);
        QCOMPARE(saved->description, QStringLiteral("d"));
        QCOMPARE(textOf(r), QStringLiteral("Saved workflow \"fresh\" (id=%1) with 2 step(s). Replay it any time with "
                                           "workflow_run{name:\"fresh\"}.")
                                .arg(saved->id));
    }

    void defaultNameIsQuoted()
    {
        call(QStringLiteral("workflow_record_start"));
        call(QStringLiteral("click"));
        const QJsonObject r = call(QStringLiteral("workflow_record_stop"));
        // No name was given at start or stop, so the expected answer is built from the name found
        // in the store. Only its prefix is fixed here.
        const QList<WorkflowRecord> all = store().list(0);
        QCOMPARE(all.size(), 1);
        QVERIFY(all.first().name.startsWith(QStringLiteral("录制 ")));
        QCOMPARE(textOf(r), QStringLiteral("Saved workflow \"%1\" (id=%2) with 1 step(s). Replay it any time with "
                                           "workflow_run{name:\"%1\"}.")
                                .arg(all.first().name)
                                .arg(all.first().id));
    }

    void list()
    {
        QCOMPARE(textOf(call(QStringLiteral("workflow_list"))),
                 QStringLiteral("No saved workflows yet. Record one: call workflow_record_start, do the task with the "
                                "normal tools, then workflow_record_stop{name:\"...\"}."));
        // Six steps are more than the summary line shows: it stops after four and adds an
        // ellipsis, while the JSON lists all six. The tool names are registered nowhere, which
        // saving and listing accept.
        const qint64 six = save(QStringLiteral("six"), {"a1", "a2", "a3", "a4", "a5", "a6"}, 0, QStringLiteral("long one"));
        const QJsonObject r = call(QStringLiteral("workflow_list"));
        // The JSON keys stand in alphabetical order because QJsonObject keeps them sorted. Both
        // places marked %1 take the same id.
        QCOMPARE(textOf(r), QStringLiteral("1 workflow(s):\n"
                                           "  id=%1 · \"six\" · 6 step(s) · run 0 time(s) · long one\n"
                                           "      a1 → a2 → a3 → a4 → …\n"
                                           "\nRun one with workflow_run{name:\"...\"}.\n"
                                           "JSON: [{\"description\":\"long one\",\"id\":%1,\"name\":\"six\",\"runCount\":0,"
                                           "\"stepCount\":6,\"steps\":[\"a1\",\"a2\",\"a3\",\"a4\",\"a5\",\"a6\"]}]")
                                .arg(six));
    }

    // The limit is held to the schema's 1..200.
    void listLimit_data()
    {
        QTest::addColumn<QJsonValue>("limit");
        QTest::addColumn<int>("listed");
        // An undefined value marks the row that leaves the argument out. Three workflows are saved
        // for each row, so 0 and -7 are raised to 1 and list one, while 500 is cut to 200 and
        // still lists all three.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 3;
        QTest::newRow("zero") << QJsonValue(0) << 1;
        QTest::newRow("negative") << QJsonValue(-7) << 1;
        QTest::newRow("two") << QJsonValue(2) << 2;
        QTest::newRow("huge") << QJsonValue(500) << 3;
    }
    void listLimit()
    {
        QFETCH(QJsonValue, limit);
        QFETCH(int, listed);
        for (const char *name : {"one", "two", "three"})
            save(QString::fromLatin1(name), {QStringLiteral("click")});
        QJsonObject args;
        if (!limit.isUndefined())
            args.insert(QStringLiteral("limit"), limit);
        QVERIFY(textOf(call(QStringLiteral("workflow_list"), args)).startsWith(QStringLiteral("%1 workflow(s):").arg(listed)));
    }

    void runFindsTheWorkflow_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("text");
        // The id -1 is a placeholder, since the rows are built before anything is saved. The name
        // points at a workflow whose only step fails, so the "good" answer can come only from the
        // id.
        QTest::newRow("id wins over name") << QJsonObject{{"id", -1}, {"name", "bad"}} << "Workflow \"good\" finished: 1 step completed";
        QTest::newRow("unknown id, name given") << QJsonObject{{"id", 999999}, {"name", "good"}}
                                                << "No workflow with id=999999. Call workflow_list to see what exists.";
        // An id written as its digits is that id, as a number would be.
        QTest::newRow("id as digits") << QJsonObject{{"id", "999999"}, {"name", "good"}}
                                      << "No workflow with id=999999. Call workflow_list to see what exists.";
        // Differs from the saved "good" only in case, so it pins that names are matched
        // case-sensitively.
        QTest::newRow("unknown name") << QJsonObject{{"name", "Good"}}
                                      << "No workflow named \"Good\". Call workflow_list to see what exists.";
        // A name of blanks counts as no name, so the answer asks for an argument and doesn't
        // report an unknown workflow.
        QTest::newRow("neither") << QJsonObject{{"name", "  "}} << "Provide either 'name' (preferred) or 'id'.";
    }
    void runFindsTheWorkflow()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, text);
        const qint64 good = save(QStringLiteral("good"), {QStringLiteral("click")});
        save(QStringLiteral("bad"), {QStringLiteral("broken")});
        // Only the placeholder row matches: toInt() gives 0 for a missing id and for the string
        // "999999", so those rows go through unchanged.
        if (args.value(QStringLiteral("id")).toInt() == -1)
            args.insert(QStringLiteral("id"), good);
        const QJsonObject r = call(QStringLiteral("workflow_run"), args);
        QCOMPARE(textOf(r), text);
        QCOMPARE(isError(r), !text.contains(QStringLiteral("finished")));
    }

    void runOfAWorkflowWithoutSteps()
    {
        // The row is written by SQL, so the step list is empty whatever the recorder or the store
        // would accept.
        QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO workflows (name, steps_json, created_at, updated_at) VALUES ('hollow', '[]', '', '')")));
        QCOMPARE(textOf(call(QStringLiteral("workflow_run"), {{QStringLiteral("name"), QStringLiteral("hollow")}})),
                 QStringLiteral("Failed to start workflow \"hollow\"."));
        QVERIFY(!WorkflowPlayer::instance().isRunning());
    }

    // timeout_ms 10 waits 1000 ms: the replay goes on, and a second run is refused
    // while it does.
    void runTimesOutAndKeepsGoing()
    {
        // Each delay of 4000 ms outlasts the 1000 ms wait, so the replay is still on step 1 of 3
        // when the call returns.
        save(QStringLiteral("slow"), {QStringLiteral("click"), QStringLiteral("click"), QStringLiteral("click")}, 4000);
        QElapsedTimer waited;
        waited.start();
        const QJsonObject r = call(QStringLiteral("workflow_run"),
                                   {{QStringLiteral("name"), QStringLiteral("slow")}, {QStringLiteral("timeout_ms"), 10}});
        // Allows one millisecond less than the full wait for timer rounding.
        QVERIFY(waited.elapsed() >= 999);
        QVERIFY(isError(r));
        QCOMPARE(textOf(r), QStringLiteral("Workflow \"slow\" is still running after 1000 ms (step 1/3). It was NOT stopped "
                                           "— take a screenshot to see where it is, or call workflow_run again later to "
                                           "check. Pass a larger timeout_ms for long flows."));
        QVERIFY(WorkflowPlayer::instance().isRunning());
        save(QStringLiteral("quick"), {QStringLiteral("click")});
        const QJsonObject second = call(QStringLiteral("workflow_run"), {{QStringLiteral("name"), QStringLiteral("quick")}});
        // The refusal names the workflow that is running, "slow", not the one asked for.
        QCOMPARE(textOf(second), QStringLiteral("Another workflow (\"slow\") is already replaying. Wait for it to finish — "
                                                "two flows would fight over the mouse."));
    }

    // While workflow_run waits, a call of the AI chat runs between two steps, never
    // inside one; a replayed workflow_run finds the player busy, so replays never nest.
    void callsRunBetweenSteps()
    {
        WorkflowRecord paced;
        paced.name = QStringLiteral("paced");
        for (const char *tool : {"step_tool", "step_tool", "workflow_run"}) {
            WorkflowStep s;
            s.tool = QString::fromLatin1(tool);
            s.delayMs = 150;
            paced.steps.append(s);
        }
        // The last step asks for the workflow it belongs to. Were it let through, the replay would
        // start itself again without end.
        paced.steps.last().args = {{QStringLiteral("name"), QStringLiteral("paced")}};
        QVERIFY(store().save(paced));
        // Armed before the run, because the call below returns only when the replay is over. The
        // timer can fire only from the event loop that runs during that wait. With steps 150 ms
        // apart, 200 ms falls between two of them.
        QTimer::singleShot(200, this, [this] {
            QCOMPARE(textOf(call(QStringLiteral("probe"), {}, QStringLiteral("ai_chat"))), QStringLiteral("probed"));
        });
        const QJsonObject r = call(QStringLiteral("workflow_run"), {{QStringLiteral("name"), QStringLiteral("paced")}});
        QCOMPARE(m_probes.size(), 1);
        // Depth 2 is the waiting workflow_run plus the probe itself. A probe made from inside a
        // replayed step would sit deeper.
        QCOMPARE(m_probes.first(), (QPair<int, bool>{2, false}));
        QVERIFY(isError(r));
        // The inner refusal becomes the reason of the third step's failure, so the outer run
        // reports the step number, the tool and then the full inner text.
        QCOMPARE(textOf(r), QStringLiteral("Workflow \"paced\" stopped: Step 3/3 failed (workflow_run): Another workflow "
                                           "(\"paced\") is already replaying. Wait for it to finish — two flows would "
                                           "fight over the mouse."));
    }
};

QTEST_MAIN(TestWorkflowTools)
#include "tst_workflowtools.moc"
