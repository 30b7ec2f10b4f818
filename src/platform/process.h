#pragma once

#include <QString>

namespace vorpix::platform {

// Full path of the program file a process runs; empty when the process id is 0 or
// the path cannot be read (another user's process, a process that has ended).
QString processImagePath(quint32 pid);

} // namespace vorpix::platform
