#pragma once

// Signals other programs send on the session and system buses (the desktop portal's
// colour scheme, the login manager's sleep and lock) arrive at any rate the sender
// likes. They are received on a thread of their own, never on the GUI thread, and what
// they change is handed to the GUI thread through a gate: at most once an interval for
// each kind, the latest change winning.

#include <QString>

#include <functional>

class QThread;

namespace vorpix::platform::busgate {

// The thread that receives such signals (a listener object is moved there before it is
// connected to the bus). It ends when the application does.
QThread *thread();

// Hands `deliver` to the GUI thread for `kind`: at once when nothing of that kind was
// handed over within the last `intervalMs`, else once that interval is over; what is
// posted meanwhile replaces what waits. Any thread.
void post(const QString &kind, int intervalMs, std::function<void()> deliver);

// How many times `kind` was handed to the GUI thread so far (the tests' count).
int deliveredCount(const QString &kind);

} // namespace vorpix::platform::busgate
