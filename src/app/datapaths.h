#pragma once

#include <QString>

namespace vorpix::datapaths {

// True when a "portable.ini" sits beside the executable. Decided once per process.
bool isPortable();

// True in the development world: the environment variable VORPIX_DEV is non-empty, or
// this process was marked by markDevWorld().
bool isDevWorld();
// Puts this process in the development world (an executable in a development build
// folder) without setting VORPIX_DEV, so programs it starts do not inherit the world.
void markDevWorld();

// The data directory: beside the executable in portable mode ("data" or "data-dev"),
// otherwise the per-user application-data location. Follows VORPIX_DEV on every call.
QString appDataDir();

// Creates the data directory (and missing parents) and makes it owner-only.
// Returns false when it could not be created.
bool ensureAppDataDir();

// Data directory rule for an explicit executable folder, as the start function needs
// it before the application object exists.
QString appDataDirFor(const QString &exeDir, bool portable, bool devWorld);

} // namespace vorpix::datapaths
