#pragma once

#include <QString>

namespace vorpix {

// The crash handler, installed as soon as the data directory is known and before the
// logger and the settings load, so a crash while they load is reported too, into
// "<dataDir>/crashes". Returns whether the handler is installed.
bool installCrashHandlerEarly(const QString &dataDir);

// Once the logger runs: says whether the handler is installed and, off the GUI thread,
// announces in the log the crash reports written since the previous start (the newest
// one in full), marks this start, and keeps the newest five reports.
void announceCrashes(const QString &dataDir, bool handlerInstalled);

} // namespace vorpix
