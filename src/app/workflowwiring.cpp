/*
 * Connects the workflow player and recorder to global hooks, a recording badge and toasts.
 * installWorkflowWiring() fills the hooks of g_workflowPlayer and subscribes to the recorder,
 * whose signals then create, update and hide the one badge. The badge's stop request runs
 * stopAndSaveFromBadge(), while a replay started through a hook reports its end through
 * tellWhenDone().
 */
#include "app/workflowwiring.h"

#include "app/appcallbacks.h"
#include "hub/hotkeytable.h"
#include "widgets/toastnotification.h"
#include "workflow/workflowplayer.h"
#include "workflow/workflowrecordbadge.h"
#include "workflow/workflowrecorder.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace vorpix::app {

namespace {

// Null until the first recording starts, and null again once the badge has been deleted.
QPointer<WorkflowRecordBadge> badgeGuard;

QString lastTool()
{
    const QList<WorkflowStep> &steps = WorkflowRecorder::instance().steps();
    return steps.isEmpty() ? QString() : steps.constLast().tool;
}

void onRecordingChanged(bool on)
{
    WorkflowRecorder &recorder = WorkflowRecorder::instance();
    // Stopping only hides the badge; the next recording shows the same one again with fresh
    // values.
    if (!on) {
        if (badgeGuard)
            badgeGuard->hide();
        return;
    }
    if (!badgeGuard) {
        badgeGuard = new WorkflowRecordBadge;
        // Connected only when the badge is created: connecting at every start would make one click
        // run the stop handler several times. The badge has no parent, so the quit signal is what
        // gets it deleted.
        QObject::connect(badgeGuard, &WorkflowRecordBadge::stopRequested, badgeGuard, &stopAndSaveFromBadge);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, badgeGuard, &QObject::deleteLater);
    }
    badgeGuard->setInitiator(recorder.initiator());
    badgeGuard->setStepCount(recorder.stepCount());
    badgeGuard->setLastTool(lastTool());
    badgeGuard->showAtCorner();
}

void onStepRecorded(int count)
{
    if (!badgeGuard)
        return;
    badgeGuard->setStepCount(count);
    badgeGuard->setLastTool(lastTool());
}

// After a replay started: one toast when it ends.
bool tellWhenDone(bool started)
{
    if (!started)
        return false;
    // The lambda needs its own connection handle to disconnect itself, but the handle exists only
    // after connect() returns; the shared pointer bridges that gap. Without the disconnect, each
    // earlier replay would add one more toast to the next end.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&WorkflowPlayer::instance(), &WorkflowPlayer::finished, qApp,
                                   [connection](bool ok, const QString &summary) {
                                       QObject::disconnect(*connection);
                                       ToastNotification::notify(
                                           ok ? QCoreApplication::translate("vorpix::WorkflowWiring", "Vorpix · 回放完成")
                                              : QCoreApplication::translate("vorpix::WorkflowWiring", "Vorpix · 回放中断"),
                                           summary, 5000);
                                   });
    return true;
}

} // namespace

WorkflowRecordBadge *workflowRecordBadge()
{
    return badgeGuard;
}

void stopAndSaveFromBadge()
{
    WorkflowRecorder &recorder = WorkflowRecorder::instance();
    // Read before the stop, so the messages do not depend on what the recorder keeps afterwards.
    // With 5 steps, a positive id reports 5 saved and any other id reports a failed write; with 0
    // steps and no id, the toast says nothing was recorded. The badge is not hidden here: that is
    // left to onRecordingChanged().
    const int n = recorder.stepCount();
    const qint64 id = recorder.stopAndSave(QString(), QString());
    const QString title = QCoreApplication::translate("vorpix::WorkflowWiring", "Vorpix · 操作流");
    if (id > 0) {
        ToastNotification::notify(title, QCoreApplication::translate("vorpix::WorkflowWiring", "已保存 · %n 步", nullptr, n), 3500);
        if (g_revealWorkflow)
            g_revealWorkflow(id);
    } else if (n == 0) {
        ToastNotification::notify(
            title, QCoreApplication::translate("vorpix::WorkflowWiring", "没录到任何步骤 —— 只有经 Vorpix 工具发生的动作才算数"), 3500);
    } else {
        // The recording goes on with its steps: the badge stays for another try.
        ToastNotification::notify(
            title,
            QCoreApplication::translate("vorpix::WorkflowWiring", "已录 %n 步但写库失败 —— 录制还在继续，稍后再点一次停止", nullptr, n),
            3500);
    }
}

void installWorkflowWiring(QObject *context)
{
    WorkflowPlayer &player = WorkflowPlayer::instance();
    g_workflowPlayer.isReplaying = [&player] { return player.isRunning(); };
    // Every road through these hooks is the user's own (a workflow hotkey, the hub,
    // "--run-workflow" and the single-instance command); its end is told in a toast,
    // whether or not the workflow page is open.
    g_workflowPlayer.start = [&player](qint64 id) {
        return tellWhenDone(player.start(id, WorkflowPlayer::StartedBy::User));
    };
    g_workflowPlayer.startByName = [&player](const QString &name) {
        return tellWhenDone(player.startByName(name, WorkflowPlayer::StartedBy::User));
    };
    g_workflowPlayer.stop = [&player] { player.stop(); };
    WorkflowRecorder &recorder = WorkflowRecorder::instance();
    // Both slots touch widgets and run in the thread of `context`, so it must live in the GUI
    // thread. A second call would connect them twice.
    QObject::connect(&recorder, &WorkflowRecorder::recordingChanged, context, &onRecordingChanged);
    QObject::connect(&recorder, &WorkflowRecorder::stepRecorded, context, &onStepRecorded);
}

} // namespace vorpix::app
