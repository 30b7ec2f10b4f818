#pragma once

#include <QString>

namespace vorpix {

// At start: announces in the log the crash reports written since the previous start
// (the newest one in full), installs the crash handler (keeping 5 reports) and marks
// this start. Returns whether the handler is installed.
bool checkCrashesAndInstallHandler(const QString &dataDir);

} // namespace vorpix
