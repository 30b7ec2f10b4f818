#pragma once

#include <QString>
#include <QStringList>

namespace vorpix::platform {

// Crash reports, shared by both programs. When the process dies from a fault signal
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE), abort(), std::terminate or a fatal Qt message,
// the handler writes "crash-<ms since 1970>-<pid>.dmp" (a compact binary dump:
// registers, memory map, raw stack) and ".txt" (a readable report with a stack walk
// of module offsets) into `folder`. Only async-signal-safe calls run after a fault.

// Creates the folder, records the role ("gui", "mcp-sidecar") and the application
// version, and installs the handlers. False (nothing installed) when the folder cannot
// be created or its path does not fit the handler's fixed buffers.
bool installCrashHandler(const QString &folder, const QString &role);

// The most entries of the crash folder one listing looks at: a folder that holds more
// (someone else's files) is read that far and no further.
inline constexpr int kMaxCrashFolderEntries = 1000000;

// The handler's dumps in the folder modified after `sinceMs` (ms since the epoch),
// newest first: files named "crash-*.dmp" that begin as the handler writes a dump.
struct CrashDumps {
    QStringList names;      // file names, no folder
    int foreign = 0;        // files named so that are not dumps (not counted, left alone)
    bool folderCut = false; // the folder held more than `maxEntries` entries
};
CrashDumps listCrashDumps(const QString &folder, qint64 sinceMs, int maxEntries = kMaxCrashFolderEntries);
QStringList recentCrashDumps(const QString &folder, qint64 sinceMs);

// Removes all but the newest `keep` of the handler's dumps (with their reports) in the
// folder; other files stay. The number of dumps removed.
int pruneCrashDumps(const QString &folder, int keep);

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
