#pragma once

#include <functional>

namespace vorpix::platform {

// Ends the program cleanly when the session or the terminal asks it to (SIGTERM at
// logout, SIGINT from Ctrl+C, SIGHUP when the terminal closes): the signal is carried
// through a pipe to the event loop, where `onSignal` runs on the GUI thread (by
// default QCoreApplication::quit), so exit-time saves still happen. Call once, after
// the application object exists. Returns false when the pipe cannot be set up.
bool installQuitSignalHandlers(std::function<void(int signal)> onSignal = {});

// A log line written to an output whose reader went away (the pipe of the program or
// terminal that started this one, as after a restart) fails instead of ending the
// program. Call first thing in main.
void ignoreBrokenPipes();

} // namespace vorpix::platform
