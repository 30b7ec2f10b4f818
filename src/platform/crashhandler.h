#pragma once

#include <QString>
#include <QStringList>

namespace vorpix::platform {

// Crash reports, shared by both programs. When the process dies from a fault signal
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE), abort(), std::terminate or a fatal Qt message,
// the handler writes "crash-<ms since 1970>-<pid>.dmp" (a compact binary dump:
// registers, memory map, raw stack) and ".txt" (a readable report with a stack walk
// of module offsets) into `folder`. Only async-signal-safe calls run after a fault.

// Creates the folder, keeps the newest `keep` dumps (and their reports), records the
// role ("gui", "mcp-sidecar") and the application version, and installs the
// handlers. False (nothing installed) when the folder cannot be created or its path
// does not fit the handler's fixed buffers.
bool installCrashHandler(const QString &folder, int keep, const QString &role);

// Dump file names (no folder) modified after `sinceMs` (ms since the epoch), newest first.
QStringList recentCrashDumps(const QString &folder, qint64 sinceMs);

// The text report that belongs to a dump: at most its first 64 KiB, UTF-8, trimmed;
// empty when there is none.
QString crashReportText(const QString &folder, const QString &dumpFileName);

// Tags of the sections of a ".dmp" file. The file is the 8 bytes "VXDUMP01", then
// sections of: tag (u32), zero (u32), size (u64), payload; all little-endian.
namespace crashdump {
inline constexpr char kMagic[9] = "VXDUMP01";
enum Section : quint32 {
    Header = 1,    // "key=value" lines: role, version, pid, tid, signal, code, address, time_ms, build_id
    Registers = 2, // the raw ucontext of the faulting thread (absent without a fault context)
    MemoryMap = 3, // /proc/self/maps at the time of the crash
    Stack = 4,     // u64 start address, then the raw bytes from the stack pointer up
    Reason = 5,    // the reason text, when there is one
};
} // namespace crashdump

} // namespace vorpix::platform
