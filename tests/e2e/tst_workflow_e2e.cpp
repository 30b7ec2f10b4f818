// Workflows end to end: the official SDK client drives `vorpix-mcp` against the real
// program on a private display with a window manager and an accessibility bus. The
// workflows are read back from history.db as another reader sees it, and replays are
// seen in the program's call audit (every replayed step is a "workflow_replay" row).

#include "a11ypeer.h"
#include "mcpe2e.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace vorpix;
using test::textOf;

namespace {

// Adds a workflow through the sqlite3 shell, as another program writing the file would.
bool insertWorkflow(const QString &db, const QString &name, const QJsonArray &steps, const QString &hotkey = {})
{
    const auto quoted = [](QString text) -> QString { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; };
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {db});
    if (!shell.waitForStarted())
        return false;
    shell.write(QStringLiteral("PRAGMA busy_timeout = 5000;\nINSERT INTO workflows (name, steps_json, created_at, "
                               "updated_at, hotkey) VALUES (%1, %2, '2025-01-01T00:00:00', '2025-01-01T00:00:00', %3);\n")
                    .arg(quoted(name), quoted(QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact))),
                         quoted(hotkey))
                    .toUtf8());
    shell.closeWriteChannel();
    return shell.waitForFinished(10000) && shell.exitCode() == 0;
}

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
    if (!xprop.waitForFinished(5000))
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
// the program's shown windows; its window goes to `window`.
uia::UiElement programControl(qint64 pid, const QString &name, quint64 *window = nullptr)
{
    for (const quint64 w : platform::windows().topLevelWindows()) {
        const auto props = platform::windows().properties(w);
        if (!props || !props->mapped || props->pid != quint32(pid))
            continue;
        QString err;
        const uia::UiElement e = test::elementNamed(uia::listClickableElements(w, 0, &err), name);
        if (!e.id.isEmpty()) {
            if (window)
                *window = w;
            return e;
        }
    }
    return {};
}

int replayedCalls(const QString &db)
{
    int rows = 0;
    test::readHistory(db, QStringLiteral("SELECT COUNT(*) FROM mcp_audit WHERE source = 'workflow_replay'"),
                      [&](const QSqlQuery &q) { rows = q.value(0).toInt(); });
    return rows;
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
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        QVERIFY(test::xdotool({QStringLiteral("windowactivate"), QString::number(probeWindow)}));
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        QVERIFY(insertWorkflow(db, QStringLiteral("slow"),
                               {step(QStringLiteral("get_screen_info"), 2500), step(QStringLiteral("get_screen_info"), 2500),
                                step(QStringLiteral("get_screen_info"))}));
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        const QStringList tools = mcp.tools();
        for (const char *name : {"workflow_list", "workflow_run", "workflow_record_start", "workflow_record_stop"})
            QVERIFY2(tools.contains(name), qPrintable(tools.join(u' ')));
        QVERIFY(textOf(mcp.call(QStringLiteral("workflow_list"))).contains(QStringLiteral("\"slow\" · 3 步 · 跑过 0 次")));

        const QJsonObject first = mcp.call(QStringLiteral("workflow_run"),
                                           {{QStringLiteral("name"), QStringLiteral("slow")}, {QStringLiteral("timeout_ms"), 1000}});
        QVERIFY(first.value(QStringLiteral("isError")).toBool());
        QVERIFY2(textOf(first).startsWith(QStringLiteral("Workflow \"slow\" is still running after 1000 ms (step 1/3).")),
                 qPrintable(textOf(first)));
        const QJsonObject second = mcp.call(QStringLiteral("workflow_run"), {{QStringLiteral("name"), QStringLiteral("slow")}});
        QCOMPARE(textOf(second), QStringLiteral("Another workflow (\"slow\") is already replaying. Wait for it to finish — two "
                                                "flows would fight over the mouse."));
        QVERIFY2(QTest::qWaitFor([&] { return runCount(db, QStringLiteral("slow")) == 1; }, 20000), vorpix.out.constData());
        QCOMPARE(replayedCalls(db), 3);
        const QJsonObject third = mcp.call(QStringLiteral("workflow_run"), {{QStringLiteral("name"), QStringLiteral("slow")}});
        QCOMPARE(textOf(third), QStringLiteral("Workflow \"slow\" finished: 3 步全部完成"));
        QCOMPARE(runCount(db, QStringLiteral("slow")), 2);
    }

    // A workflow bound to Ctrl+Alt+K replays on the key; "--run-workflow" and the
    // single-instance command start one by name.
    void hotkeyAndCommandLineReplay()
    {
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);
        test::Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(10000));
        QVERIFY(insertWorkflow(db, QStringLiteral("keyed"), {step(QStringLiteral("get_screen_info"))},
                               QStringLiteral("Ctrl+Alt+K")));
        vorpix.out.clear();
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(test::xdotool({QStringLiteral("windowactivate"), QString::number(probeWindow)}));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}));
        QVERIFY2(QTest::qWaitFor([&] { return runCount(db, QStringLiteral("keyed")) == 1; }, 10000), vorpix.out.constData());
        QVERIFY(vorpix.waitFor("run-workflow · 已启动 · 1", 5000));

        QCOMPARE(vorpix.run({QStringLiteral("--run-workflow"), QStringLiteral("keyed")}), 0);
        QVERIFY2(QTest::qWaitFor([&] { return runCount(db, QStringLiteral("keyed")) == 2; }, 10000), vorpix.out.constData());
        QCOMPARE(replayedCalls(db), 2);
    }

    // A recording started on the workflow page shows the badge without taking the
    // active window; an AI client cannot restart or end it; its stop button ends it.
    void recordingFromThePage()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        QCOMPARE(vorpix.run({QStringLiteral("--workflows")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page workflow", 10000), vorpix.out.constData());
        uia::UiElement record;
        quint64 hub = 0;
        QVERIFY(QTest::qWaitFor([&] { return !(record = programControl(pid, QStringLiteral("录制新操作流"), &hub)).id.isEmpty(); },
                                20000));
        QVERIFY(test::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(hub)}));
        QTRY_COMPARE(activeWindowId(), hub);

        QString err, method;
        bool timedOut = false;
        QVERIFY2(uia::invokeElementById(record.id, &method, &err, &timedOut), qPrintable(err));
        uia::UiElement stop;
        quint64 badge = 0;
        QVERIFY2(QTest::qWaitFor([&] { return !(stop = programControl(pid, QStringLiteral("停止并保存操作流录制"), &badge)).id.isEmpty(); },
                                 10000),
                 vorpix.out.constData());
        QVERIFY(badge != hub);
        // Shown, mapped and managed: the active window is still the hub.
        QCOMPARE(activeWindowId(), hub);
        QVERIFY(!programControl(pid, QStringLiteral("停止并保存 · 已记 0 步")).id.isEmpty());

        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        mcp.tools();
        const QJsonObject start = mcp.call(QStringLiteral("workflow_record_start"), {{QStringLiteral("name"), QStringLiteral("mine")}});
        QVERIFY2(textOf(start).startsWith(QStringLiteral("Refused: the user is recording a workflow")), qPrintable(textOf(start)));
        const QJsonObject stopByAi = mcp.call(QStringLiteral("workflow_record_stop"), {{QStringLiteral("discard"), true}});
        QVERIFY2(textOf(stopByAi).startsWith(QStringLiteral("Refused: the user is recording a workflow")),
                 qPrintable(textOf(stopByAi)));
        QVERIFY(!programControl(pid, QStringLiteral("停止并保存操作流录制")).id.isEmpty()); // still recording

        QVERIFY2(uia::invokeElementById(stop.id, &method, &err, &timedOut), qPrintable(err));
        QVERIFY2(vorpix.waitFor("Workflow 录制结束 · 没录到任何步骤", 10000), vorpix.out.constData());
        QVERIFY(QTest::qWaitFor([&] { return programControl(pid, QStringLiteral("停止并保存操作流录制")).id.isEmpty(); }, 10000));
        QVERIFY(!programControl(pid, QStringLiteral("录制新操作流")).id.isEmpty());
    }
};

QTEST_MAIN(TestWorkflowE2E)
#include "tst_workflow_e2e.moc"
