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

// True for a build configured as an installed release (the CMake option
// VORPIX_RELEASE_BUILD): there only VORPIX_DEV selects the development world.
bool isReleaseBuild();

// The one development rule for an executable's path, behind the world, the MCP entry
// name, the data folder and the update key: true when the path lies in a development
// build folder ("/build/", "/build-release/", "/cmake-build-" or "/out/", without
// regard to case), unless the build is a release, which never follows the path.
bool looksLikeDevBuildPath(const QString &path, bool releaseBuild = isReleaseBuild());

// The development rule for naming: the development world, or a running executable
// that lies in a development build folder (the start-up marks the world for it, so in
// a running program this equals isDevWorld()).
bool isDevBuild();

// The program's version. Each executable states the version it was built as
// (setProgramVersion, first thing in its start); elsewhere (tests) it is the version the
// libraries were built with, which a build gives both alike.
QString programVersion();
void setProgramVersion(const char *version);

// Gives the application object the names and version both programs share (the data
// location derives from them), after marking the development world for an executable
// in a development build folder. Call right after the application object exists.
void applyApplicationIdentity();

// The data directory: beside the executable in portable mode ("data" or "data-dev"),
// otherwise the per-user application-data location. Follows VORPIX_DEV on every call.
QString appDataDir();

// Where files the program can make again live (pictures drawn for style sheets): the
// per-user cache location ($XDG_CACHE_HOME), or "cache" inside the data directory in
// portable mode. Created (owner-only) when missing; empty when it cannot be.
QString cacheDir();

// Creates the data directory (and missing parents) and makes it owner-only.
// Returns false when it could not be created.
bool ensureAppDataDir();

// Data directory rule for an explicit executable folder, as the start function needs
// it before the application object exists.
QString appDataDirFor(const QString &exeDir, bool portable, bool devWorld);

} // namespace vorpix::datapaths
