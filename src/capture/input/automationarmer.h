#pragma once

#include "base/singleton.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>

namespace vorpix {

// The time-limited grant of desktop automation: the end of the grant lives in the
// settings ("ai/mcpAutomationArmedUntil"), so it survives a restart until it runs out;
// a countdown announces the remaining time every second and disarms at the end.
// disarm() also takes away the grant without a time limit ("always allow").
//
// Beside it, grants for one caller only: the AI chat's one-off consent lets the chat's
// own tool calls ("ai_chat") through the dispatcher's automation gates until it runs
// out, while the stored switch and the grant outside clients need stay as they are.
// They live in this process only; disarm() (Ctrl+Alt+Esc) ends them too.
class AutomationArmer : public QObject, public Singleton<AutomationArmer> {
    Q_OBJECT
public:
    static constexpr int kMinSecs = 10;
    static constexpr int kMaxSecs = 7200;

    AutomationArmer();

    // The stored end lies in the future (read from the settings on every call).
    bool isArmed() const;
    int remainingSecs() const;

    // The clock, in seconds since the epoch: the wall clock unless a test sets its own
    // (an empty function brings the wall clock back). The countdown is the child
    // timer "countdown", a tick each second.
    static void setClock(std::function<qint64()> nowSecs);

    bool isArmedFor(const QString &caller) const;
    int remainingSecsFor(const QString &caller) const;

public Q_SLOTS:
    // Grants automation for secs seconds, clamped to 10..7200; replaces any running grant.
    void arm(int secs);
    void disarm();
    // A grant for `caller` alone, for secs seconds clamped to 10..7200; replaces that
    // caller's running grant.
    void armForCaller(const QString &caller, int secs);
    void disarmCaller(const QString &caller);

Q_SIGNALS:
    void armedChanged(bool armed);
    void remainingChanged(int secs);
    void alwaysAllowRevoked();
    // A caller's grant: every second while it runs, with 0 when it ends.
    void callerGrantChanged(const QString &caller, int secs);

private:
    void tick();
    static int remainingNow();

    QTimer m_timer;
    bool m_armed = false;
    QHash<QString, qint64> m_callerUntil; // caller -> end, seconds since the epoch
};

} // namespace vorpix
