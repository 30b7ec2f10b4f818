#pragma once

#include "app/commandline.h"

#include <QString>
#include <QStringList>

namespace vorpix::renderdumps {

// Exit codes of a dump.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;   // a check failed, or a folder or file could not be written
inline constexpr int kLeftOut = 3;  // written, but windows of this dump are not in this build

// Whether the command line asks for a render dump, read before the settings are: a
// dump keeps every setting in memory from the first read on, so even the defaults a
// first read fills in are not written.
bool requested(const QStringList &arguments);

// Renders the dump's windows in the dark and the light theme into PNG files in its
// folder and returns the exit code. Themes switch in memory only: config.ini stays
// byte for byte as it was, also beside a running instance. Windows whose subsystem is
// not in this build are left out and named on standard error.
int run(const RenderDump &dump);

} // namespace vorpix::renderdumps
