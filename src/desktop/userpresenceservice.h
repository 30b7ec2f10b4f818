#pragma once

#include "base/singleton.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace vorpix {

// Lets desktop automation step back while a person uses mouse or keyboard. Real
// (not injected) input arrives through markUserInput from the input watch; the
// dispatcher's yield gate asks shouldYield before every automation call, refused
// calls build a yield streak, and yielding ends once the user has been idle for the
// yield window (checked every 400 ms). All times are milliseconds of one monotonic
// clock (nowMs), never the wall clock. GUI thread, except markUserInput.
class UserPresenceService : public QObject, public Singleton<UserPresenceService> {
    Q_OBJECT
    friend class Singleton<UserPresenceService>;

public:
    struct FocusInput {
        qint64 atMs = 0;
        quint64 rootWindow = 0;
    };
    static constexpr qint64 kNever = 4611686018427387903LL;

    // Starts the input watch once; isTracking() tells whether it runs.
    void ensureTracking();
    bool isTracking() const;
    qint64 msSinceLastUserInput() const;
    bool shouldYield(int windowMs) const;
    // `usersOwn`: the call is part of a replay the user started themselves, whose
    // notices speak of the replay, not of an AI.
    void noteAutomationActivity(bool usersOwn = false);
    bool isAiActive(int windowMs) const;
    void setYieldWindowMs(int ms);
    int yieldWindowMs() const { return m_yieldWindowMs; }
    void noteYielded(bool usersOwn = false);
    // Whether the automation that yields now (or yielded last) is the user's own replay.
    bool yieldingForUsersOwn() const { return m_yieldForUsersOwn; }
    // The user just asked for something to run for them (a workflow from its hotkey,
    // its page or the command line): the input that asked is not the user taking over.
    // What came before is forgotten, and so is what the watch reports within
    // kRequestTailMs after (the same key or click reaches the watch on a connection of
    // its own and may come later); the focus guard counts from now.
    void discountRequestInput();
    static constexpr int kRequestTailMs = 1000;
    void clearYieldStreak();
    qint64 yieldStreakMs() const;
    void noteFocusAnchor(qint64 atMs);
    qint64 focusAnchorAtMs() const;
    qint64 lastFocusInputAtMs() const;
    QList<FocusInput> focusInputsSince(qint64 atMs) const;
    bool isYielding() const { return m_yielding; }

    // Any thread: one real user input; a focus input also names the top-level window
    // it went to.
    static void markUserInput(bool focusInput = false, quint64 rootWindow = 0);

    static qint64 nowMs();
    // Tests: a clock of their own (empty restores the real one), and tracking without
    // a watch.
    static void setClockForTesting(std::function<qint64()> clock);
    void setTrackingForTesting(bool on);
    void resetForTesting();

Q_SIGNALS:
    void yieldingStarted();
    void yieldingEnded();

public Q_SLOTS:
    void onUserInputDetected();
    void checkResume();

private:
    UserPresenceService();
    ~UserPresenceService() override;
    void enterYielding(bool usersOwn, const char *why);
    void confirmTakeover();

    QTimer m_resumeTimer;
    QTimer m_takeoverCheck;
    bool m_watchStarted = false;
    bool m_watching = false;
    bool m_yielding = false;
    int m_yieldWindowMs = 2500;
    bool m_lastActivityUsersOwn = false;
    bool m_yieldForUsersOwn = false;
    qint64 m_streakStartMs = 0;
    qint64 m_lastYieldMs = 0;
};

} // namespace vorpix
