#pragma once

#include "base/singleton.h"
#include "workflow/workflowstore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace vorpix {

// Replays one stored workflow, step by step, through the tool dispatcher with the
// caller "workflow_replay", so every step passes the same gates and audit as an AI
// client's call. Around each call it waits the step's delay, finds an element again by
// its recorded label when the recorded id no longer names it, tries a failed call
// again after 300 ms as often as the step allows, checks the step's assertion, and on
// a failed step takes a full-screen screenshot and ends. A step that acts first waits
// until no key or mouse button is held down. A replay that reaches the end is counted
// in the store. One replay at a time.
//
// Nothing waits in a nested event loop: the delay, the retry waits and the 120 ms gap
// between steps are timers, so the program (and a caller that waits for `finished` in
// a loop of its own) keeps running, other tool calls run between steps and never
// inside one, and stop() cuts a wait short at once. GUI thread only.
class WorkflowPlayer : public QObject, public Singleton<WorkflowPlayer> {
    Q_OBJECT
    friend class Singleton<WorkflowPlayer>;

public:
    static constexpr const char *kSource = "workflow_replay";
    static constexpr int kStepGapMs = 120;
    static constexpr int kRetryWaitMs = 300;
    // How long one step waits, at most, for the user to leave the mouse and keyboard
    // alone before its refusal counts as a failure.
    static constexpr int kMaxYieldWaitMs = 60000;
    // How often a step that waits for held keys to be let go looks again.
    static constexpr int kHeldKeysPollMs = 40;

    // Who asked for the replay. The user's own (a workflow hotkey, the workflow page,
    // "--run-workflow") is the user's action: it needs no AI grant, and a failure is
    // told in the user's words. A client's (workflow_run) passes every gate an AI
    // client's call does.
    enum class StartedBy { Client, User };

    // Starts replaying the stored workflow; false (and no signal) while a replay runs
    // or when it is missing or has no steps. Emits `started` before it returns; the
    // first step runs on the next turn of the event loop.
    bool start(qint64 id, StartedBy by = StartedBy::Client);
    // The workflow whose name is exactly `name` (trimmed).
    bool startByName(const QString &name, StartedBy by = StartedBy::Client);
    // Ends the running replay as soon as possible: a wait in progress ends at once; a
    // step whose delay is cut runs no more and the replay ends stopped; a step in its
    // retries makes no further attempt and fails. Nothing while idle.
    void stop();

    bool isRunning() const { return m_running; }
    // The running replay, or the last one once it finished, was started by the user.
    bool startedByUser() const { return m_startedBy == StartedBy::User; }
    qint64 currentId() const { return m_workflow.id; }
    QString currentName() const { return m_workflow.name; }
    // Steps completed so far (the index of the step running now).
    int currentIndex() const { return m_index; }
    int currentStepCount() const { return int(m_workflow.steps.size()); }

    // The id of the element labelled `label` in a listing's JSON array: the first
    // whose name equals it (case-sensitive), else the one whose name contains it when
    // exactly one does; empty otherwise.
    static QString pickElementId(const QJsonArray &elements, const QString &label);
    // A failed step's answer, written for an AI client, said as the user reads it.
    static QString userWordsFor(const QString &toolText);

Q_SIGNALS:
    void started(qint64 id, const QString &name, int totalSteps);
    void stepStarted(int index, const QString &tool);
    void stepFinished(int index, bool ok, const QString &detail);
    // The flags are already clear: a receiver may start the next replay.
    void finished(bool ok, const QString &summary);

private:
    WorkflowPlayer();
    ~WorkflowPlayer() override = default;

    void runNextStep();
    // True (and the replay ended with the stop message when one was asked for) when
    // the replay is over or a stop waits to be honoured.
    bool endIfStopped();
    void afterDelay();
    // The current step's call and what follows it: a yield wait, the relocation
    // after a first failure, the retries.
    void runAttempt();
    void afterYield();
    // True when the current step acts while keys are held down: it then waits for
    // them (or, past kMaxYieldWaitMs in all, fails).
    bool waitsForHeldKeys();
    void nextRetry();
    void retryCall();
    // One call of the current step with its arguments as they stand. A call that
    // succeeds ends the step (by its assertion) and gives true; a failed one false
    // with its error, and in `yieldMs` the wait the dispatcher advises when it
    // refused the call because the user is busy (else 0).
    bool attempt(QString *error, int *yieldMs);
    // The current step's element looked up again by its label; true when that gave
    // another id (now in the arguments).
    bool relocateCurrentElement();
    // `error` is the player's own text (the user's words already) or, with
    // `toolAnswer`, what the step's tool answered (written for an AI client).
    void stepDone(bool ok, const QString &error, bool screenshot = true, bool toolAnswer = false);
    bool callTool(const QString &tool, const QJsonObject &args, QString *error, int *yieldMs = nullptr);
    QString relocateElement(const QString &label);
    bool checkAssert(const WorkflowStep &step, QString *error);
    void finishRun(bool ok, const QString &message);
    void schedule(int ms, void (WorkflowPlayer::*next)());

    QJsonObject dispatch(const QString &tool, const QJsonObject &args) const;

    bool m_running = false;
    bool m_stopRequested = false;
    StartedBy m_startedBy = StartedBy::Client;
    WorkflowRecord m_workflow;
    int m_index = 0;

    // The step under way.
    QJsonObject m_args;   // what the tool gets (the label removed, a relocated id)
    QString m_label;      // the element's recorded label
    int m_retriesLeft = 0;
    QString m_lastError;
    bool m_relocatable = false;
    bool m_relocated = false;
    int m_yieldWaitedMs = 0;

    QTimer m_timer;
    void (WorkflowPlayer::*m_next)() = nullptr;
};

} // namespace vorpix
