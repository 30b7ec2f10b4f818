#pragma once

#include <QString>

namespace vorpix {

// The crash handler, installed as soon as the data directory is known and before the
// logger and the settings load, so a crash while they load is reported too. Keeps 5
// reports in "<dataDir>/crashes". Returns whether the handler is installed.
bool installCrashHandlerEarly(const QString &dataDir);

// Once the logger runs: announces in the log the crash reports written since the
// previous start (the newest one in full), says whether the handler is installed and
// marks this start.
void announceCrashes(const QString &dataDir, bool handlerInstalled);

} // namespace vorpix
