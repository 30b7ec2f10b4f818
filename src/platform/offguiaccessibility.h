#pragma once

#include "platform/accessibility.h"

#include <memory>

namespace vorpix::platform {

// The accessibility seam with every call made on the GUI thread carried out on a worker
// thread of its own: meanwhile the GUI runs its timers, sockets and painting (user input
// waits), so a program that answers slowly, or with a tree of thousands of elements,
// never holds the program's windows. The call returns when the worker is done, or as
// timed out (kCallTimedOut and the call's empty result) once its time is over: the
// calling thread's AccessibilityTimeLimit, or the call's own bound, whichever is sooner.
// The worker then ends by that time too. Calls on other threads go straight through.
std::unique_ptr<AccessibilityBackend> callsOffGuiThread(std::unique_ptr<AccessibilityBackend> inner);

} // namespace vorpix::platform
