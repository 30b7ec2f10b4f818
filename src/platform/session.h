#pragma once

#include <QString>

#include <functional>

namespace vorpix::platform {

// The login session the program runs in, through systemd-logind: whether it is
// locked, and the events after which screen capture must be prepared again.

enum class SessionLockState { Unlocked = 0, Locked = 1, Unknown = 2 };

// Starts watching (once per process): the callback gets "resume from sleep", "session
// unlock", "console connect", "remote connect" or "display settings changed". False
// when a watcher exists already (the new callback is ignored). Main program only.
bool installSessionWakeWatcher(std::function<void(const QString &event)> onWake);
// Called with true when the session locks and false when it unlocks (an empty
// function removes it).
void setSessionLockListener(std::function<void(bool locked)> onLockChanged);

// Any thread. Unknown (not locked) when logind cannot say, e.g. where it does not run.
bool isSessionLocked();
SessionLockState sessionLockState();
// "locked", "unlocked" or "unknown (logind query error %1)" with this thread's last error.
QString sessionLockStateText();

// Tests: pin the state for every thread (Unlocked or Locked), or let the system decide.
void setSessionLockOverrideForTesting(SessionLockState state);
void clearSessionLockOverrideForTesting();

// The login session of this process; 0xFFFFFFFF when it cannot be determined.
quint32 currentSessionId();

struct LocalSocketPeer {
    bool ok = false;
    quint32 processId = 0;
    quint32 sessionId = 0xFFFFFFFF;
};
// The process at the other end of a connected local socket and its login session.
LocalSocketPeer localSocketPeer(qintptr socketDescriptor);

// Tests: forget the watcher and the session looked up so far.
void resetSessionWatcherForTesting();

} // namespace vorpix::platform
