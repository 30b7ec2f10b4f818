// The workflow wiring of the interactive instance: the player behind the hotkey
// table's hooks and the kill switch, and the recording badge fed by the recorder,
// whose stop button saves the take and opens it on the hub.

#include "app/appcallbacks.h"
#include "app/interactivewiring.h"
#include "app/workflowwiring.h"
#include "capture/input/hotkeyservice.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "hub/hotkeytable.h"
#include "hub/trayservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "widgets/toastnotification.h"
#include "workflow/workflowplayer.h"
#include "workflow/workflowrecordbadge.h"
#include "workflow/workflowrecorder.h"
#include "workflow/workflowstore.h"
#include "testsupport.h"
#include "../workflow/workflowtesting.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace vorpix;

// Drives the real singletons (recorder, player, store) through the hooks that initTestCase
// installs once, and reads the outcome from the badge, the toast and the revealed ids. Qt Test
// runs the slots in the order they are declared, and they share that state: the badge test expects
// that nothing has been recorded before it, so a test that records must not be placed ahead of it.
class TestWorkflowWiring : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    QObject m_context;
    // Ids passed to the reveal hook, in order. cleanup() does not empty the list, so a test that
    // counts them clears it first.
    QList<qint64> m_revealed;
    WorkflowRecorder &recorder() { return WorkflowRecorder::instance(); }

    // Returns the id of the workflow "slow", saving it on first use and reusing it afterwards, so
    // that repeated calls add no second one of that name. Gives -1 if saving fails.
    qint64 saveSlowWorkflow()
    {
        if (const auto stored = WorkflowStore::instance().findByName(QStringLiteral("slow")))
            return stored->id;
        WorkflowRecord r;
        r.name = QStringLiteral("slow");
        WorkflowStep s;
        s.tool = QStringLiteral("noop");
        // A minute is far longer than a test waits, so the replay is still before its only step
        // when the test looks at it or stops it.
        s.delayMs = 60000;
        r.steps = {s};
        return WorkflowStore::instance().save(r) ? r.id : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        QVERIFY(WorkflowStore::instance().initialize());
        // The step of "slow" names this tool. It takes no arguments, touches nothing and answers
        // "ok".
        ToolSpec noop;
        noop.name = QStringLiteral("noop");
        noop.inputSchema = mcptools::schemaNoProps();
        noop.handler = [](const QJsonObject &) { return mcptools::mcpOkText(QStringLiteral("ok")); };
        McpToolDispatcher::instance().registerTool(noop);
        app::installWorkflowWiring(&m_context);
        // Set after the wiring is installed, so this recording hook is the one in place during the
        // tests.
        app::g_revealWorkflow = [this](qint64 id) { m_revealed.append(id); };
    }

    // Runs after each test, also one that a failed check left early; otherwise a recording or the
    // minute-long replay would run on into the next test.
    void cleanup()
    {
        recorder().cancel();
        QVERIFY(test::endReplay());
    }

    // Workflow hotkeys, "--run-workflow" and "run-workflow:" reach the player.
    void playerBehindTheHooks()
    {
        QVERIFY(app::g_workflowPlayer.isReplaying && app::g_workflowPlayer.start && app::g_workflowPlayer.startByName
                && app::g_workflowPlayer.stop);
        const qint64 id = saveSlowWorkflow();
        // The spaces around the name must not keep it from being found.
        app::runWorkflowByRef(QStringLiteral(" slow "));
        QVERIFY(WorkflowPlayer::instance().isRunning());
        QCOMPARE(WorkflowPlayer::instance().currentId(), id);
        // While it runs, another start explains itself.
        app::runWorkflowByRef(QString::number(id));
        // The second start named the workflow by its id as text, and it is turned down with a
        // toast while the first goes on.
        QCOMPARE(ToastNotification::current()->body(), QStringLiteral("已有一条操作流正在回放,等它跑完再试"));
    }

    // The kill switch takes back the mouse and keyboard and ends a replay at once.
    void killSwitchStopsAReplay()
    {
        saveSlowWorkflow();
        QVERIFY(WorkflowPlayer::instance().startByName(QStringLiteral("slow")));
        // The spy has to be connected before the kill switch is dispatched. wait() counts only a
        // signal that arrives while it waits, so the test relies on the player reporting its end
        // after dispatchHotkey has returned.
        QSignalSpy finished(&WorkflowPlayer::instance(), &WorkflowPlayer::finished);
        InteractiveWiring wiring(nullptr, nullptr, TrayService::instance(), HotkeyService::instance(),
                                 ConfigManager::instance());
        wiring.dispatchHotkey(app::HkKillSwitch);
        QVERIFY(finished.wait(test::scaledMs(3000)));
        // The second signal argument is the message: 0 of 1 steps, as the delay before the step
        // had not run out.
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("已被用户停止(第 0/1 步)"));
    }

    void badgeFollowsTheRecorder()
    {
        QVERIFY(!app::workflowRecordBadge()); // created by the first recording
        // A call noted outside a recording creates no badge and is not counted: the recording
        // below still shows one step after its first call.
        recorder().noteCall(QStringLiteral("click"), {}, true, QString());
        QVERIFY(!app::workflowRecordBadge());

        recorder().start(QString(), WorkflowRecorder::Ai);
        WorkflowRecordBadge *badge = app::workflowRecordBadge();
        QVERIFY(badge);
        QVERIFY(badge->isVisible());
        // A child of a hidden window is never visible, so this check means something only because
        // the badge was found visible just before. A recording by the AI offers no stop button.
        QVERIFY(!badge->stopButton()->isVisible());
        QCOMPARE(badge->statusLabel()->text(), QStringLiteral("AI 正在录制操作流"));
        QVERIFY(!badge->lastToolLabel()->isVisible());
        recorder().noteCall(QStringLiteral("click"), {}, true, QString());
        QCOMPARE(badge->statusLabel()->text(), QStringLiteral("AI 正在录制操作流 · 已记 1 步"));
        QCOMPARE(badge->lastToolLabel()->text(), QStringLiteral("刚刚：click"));
        // Cancelling hides the badge but keeps the object, whose pointer is compared again below.
        recorder().cancel();
        QVERIFY(!badge->isVisible());

        // The next recording reuses the badge and starts from its own state.
        recorder().start(QString(), WorkflowRecorder::User);
        QCOMPARE(app::workflowRecordBadge(), badge);
        QVERIFY(badge->isVisible());
        QVERIFY(badge->stopButton()->isVisible());
        // No step count and no last tool: the step of the cancelled recording is not carried over.
        QCOMPARE(badge->statusLabel()->text(), QStringLiteral("正在录制操作流"));
        QVERIFY(!badge->lastToolLabel()->isVisible());
    }

    // The badge's stop button saves the take, says so and opens it on the hub.
    void stopButtonSaves()
    {
        recorder().start(QString(), WorkflowRecorder::User);
        recorder().noteCall(QStringLiteral("click"), {}, true, QString());
        recorder().noteCall(QStringLiteral("scroll"), {}, true, QString());
        WorkflowRecordBadge *badge = app::workflowRecordBadge();
        QCOMPARE(badge->statusLabel()->text(), QStringLiteral("正在录制操作流 · 已记 2 步"));
        m_revealed.clear();
        // The click is delivered directly, so the take is saved, announced and revealed by the
        // time it returns, and the checks need no waiting.
        QTest::mouseClick(badge->stopButton(), Qt::LeftButton);
        QVERIFY(!recorder().isRecording());
        QVERIFY(!badge->isVisible());
        QCOMPARE(ToastNotification::current()->title(), QStringLiteral("Vorpix · 操作流"));
        QCOMPARE(ToastNotification::current()->body(), QStringLiteral("已保存 · 2 步"));
        QCOMPARE(m_revealed.size(), 1);
        // Looks up the revealed id in the store: the hub is given the saved workflow, with both
        // noted calls as steps.
        QCOMPARE(WorkflowStore::instance().find(m_revealed.first())->steps.size(), 2);

        recorder().start(QString(), WorkflowRecorder::User);
        app::stopAndSaveFromBadge();
        QCOMPARE(ToastNotification::current()->body(), QStringLiteral("没录到任何步骤 —— 只有经 Vorpix 工具发生的动作才算数"));
        // Still the one id from the first take: an empty recording gets its own message and opens
        // nothing.
        QCOMPARE(m_revealed.size(), 1);
    }
};

QTEST_MAIN(TestWorkflowWiring)
#include "tst_workflowwiring.moc"
