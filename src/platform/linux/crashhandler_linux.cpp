// Crash handler on Linux: sigaction on an alternate stack for the fault signals,
// std::set_terminate and a chained Qt message handler for fatal messages. Everything
// the writer touches after a fault is a fixed buffer prepared at install time or a
// local; it uses only async-signal-safe system calls (open, read, write, close,
// clock_gettime, getpid, gettid) and libunwind's local, signal-safe unwinder.

#include "platform/crashhandler.h"


#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <algorithm>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

namespace vorpix::platform {

namespace {

constexpr size_t kDirCap = 1024;    // crash folder, UTF-8, with terminator
// The folder takes at most 1023 bytes, and "/crash-", two numbers of up to 20 digits and the dash
// at most 48 more, so a base path fits uncut.
constexpr size_t kPathCap = kDirCap + 64;
constexpr size_t kLineCap = 637;    // bytes of one report line before its end
constexpr int kMaxFrames = 64;
constexpr size_t kStackBytes = 64 * 1024;
constexpr size_t kMapsCap = 512 * 1024;
// Mappings past this count are not indexed; addresses inside them are reported as module "?".
constexpr int kMaxMappings = 4096;
constexpr const char *kReportTitle = "Vorpix crash report";

// This and the buffers below are filled by installCrashHandler() and only read while a crash is
// written.
char g_dumpDir[kDirCap];
char g_role[32];
char g_version[32];
// Two hex digits for each of at most 64 bytes, and the terminator.
char g_buildId[2 * 64 + 1];
char g_exePath[kPathCap];
uint64_t g_exePreferredBase = 0;
// g_writing is set by the first thread to claim the report and is not reset, so a process writes
// one report at most; g_done tells the waiting threads that it is complete.
std::atomic<int> g_writing {0};
std::atomic<int> g_done {0};
QtMessageHandler g_prevMsgHandler = nullptr;
bool g_msgHandlerChained = false;
// A stack overflow leaves no room on the thread's own stack, so the handler needs another one to
// run on.
alignas(16) char g_altStack[128 * 1024];

// The memory map as read at crash time.
char g_maps[kMapsCap];
// One line of the memory map. The range includes start and excludes end; path stays null for a
// mapping without a name.
struct Mapping {
    uintptr_t start = 0;
    uintptr_t end = 0;
    const char *path = nullptr; // inside g_maps, terminated
};
Mapping g_mappings[kMaxMappings];
int g_mappingCount = 0;
size_t g_mapsLen = 0;

// SIGABRT is among them so that a plain abort() leaves a report too.
const int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// ---- tiny async-signal-safe formatting

size_t cstrLen(const char *s)
{
    size_t n = 0;
    while (s && s[n])
        ++n;
    return n;
}

// Cuts at a byte, not at a character: 40 bytes into a cap of 32 keep the first 31. The cap must be
// at least 1.
void copyCapped(char *dst, size_t cap, const char *src, size_t len)
{
    if (len >= cap)
        len = cap - 1;
    std::memcpy(dst, src, len);
    dst[len] = '\0';
}

// Writes to a file descriptor through a small buffer; lines are cut at kLineCap bytes.
struct Writer {
    int fd = -1;
    char buf[4096];
    size_t len = 0;
    size_t lineLen = 0;

    void raw(const char *p, size_t n)
    {
        while (n > 0) {
            if (len == sizeof(buf))
                flush();
            const size_t take = n < sizeof(buf) - len ? n : sizeof(buf) - len;
            std::memcpy(buf + len, p, take);
            len += take;
            p += take;
            n -= take;
        }
    }
    void flush()
    {
        size_t off = 0;
        // A write may take only part of the data, so it goes on from where the last one ended.
        // After an error other than EINTR the rest of the buffer is dropped, since a crash handler
        // has nobody to tell.
        while (fd >= 0 && off < len) {
            const ssize_t w = ::write(fd, buf + off, len - off);
            if (w <= 0) {
                if (w < 0 && errno == EINTR)
                    continue;
                break;
            }
            off += size_t(w);
        }
        len = 0;
    }
    void text(const char *p, size_t n)
    {
        // What exceeds the cap is dropped silently until endLine() starts a new count. With 630
        // bytes on the line, a text of 20 keeps its first 7.
        if (lineLen >= kLineCap)
            return;
        if (n > kLineCap - lineLen)
            n = kLineCap - lineLen;
        raw(p, n);
        lineLen += n;
    }
    void str(const char *s) { text(s, cstrLen(s)); }
    void dec(uint64_t v)
    {
        // Digits come out lowest first, so the buffer is filled from its end; the largest 64-bit
        // value has 20 of them.
        char tmp[24];
        int i = sizeof(tmp);
        do {
            tmp[--i] = char('0' + v % 10);
            v /= 10;
        } while (v);
        text(tmp + i, sizeof(tmp) - size_t(i));
    }
    void sdec(int64_t v)
    {
        if (v < 0) {
            str("-");
            // Negating the smallest int64_t directly would overflow, so one is added before the
            // negation and again after it, unsigned: -5 becomes 4, then 5.
            dec(uint64_t(-(v + 1)) + 1);
        } else {
            dec(uint64_t(v));
        }
    }
    // Pads with zeros on the left: 0x1f with minDigits 4 gives 001f. minDigits may not exceed 16,
    // the size of the buffer.
    void hex(uint64_t v, int minDigits = 1)
    {
        char tmp[16];
        int i = sizeof(tmp);
        int digits = 0;
        do {
            tmp[--i] = "0123456789abcdef"[v & 0xf];
            v >>= 4;
            ++digits;
        } while (v || digits < minDigits);
        text(tmp + i, sizeof(tmp) - size_t(i));
    }
    // Writes just the last two decimal digits, which is enough for frame numbers below kMaxFrames.
    void twoDigits(int v)
    {
        char tmp[2] = {char('0' + (v / 10) % 10), char('0' + v % 10)};
        text(tmp, 2);
    }
    void endLine()
    {
        // Goes past the line cap on purpose: a line that was cut still gets its end.
        raw("\r\n", 2);
        lineLen = 0;
    }
};

uint64_t nowMs()
{
    timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

long currentTid()
{
    return long(::syscall(SYS_gettid));
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// ---- the memory map

uintptr_t parseHex(const char *&p)
{
    // Leaves p on the first character that is not a lower-case hex digit, so "1f-" yields 31 with
    // p on the dash. There is no end pointer; the terminator of g_maps stops it at the latest.
    uintptr_t v = 0;
    for (;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9')
            v = (v << 4) | uintptr_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            v = (v << 4) | uintptr_t(c - 'a' + 10);
        else
            return v;
    }
}

void readMemoryMap()
{
    // Reset first, so that a failed open leaves an empty map, with which every address is reported
    // as module "?", and not a stale one.
    g_mapsLen = 0;
    g_mappingCount = 0;
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    for (;;) {
        if (g_mapsLen + 1 >= kMapsCap)
            break;
        // The kernel hands the map out in pieces, so one read is not enough. One byte is kept back
        // for the terminator, and a map larger than the buffer is cut.
        const ssize_t n = ::read(fd, g_maps + g_mapsLen, kMapsCap - 1 - g_mapsLen);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        g_mapsLen += size_t(n);
    }
    ::close(fd);
    g_maps[g_mapsLen] = '\0';
}

// Splits a copy of the map into records (the text in g_maps stays intact for the dump,
// so the paths are copied into a second buffer).
char g_mapPaths[kMapsCap];

// Needs readMemoryMap() to have run. A line such as "1000-3000 r-xp 0000 08:01 42
// /usr/lib/libx.so" becomes start 0x1000, end 0x3000 and that path.
void indexMemoryMap()
{
    size_t out = 0;
    const char *p = g_maps;
    const char *end = g_maps + g_mapsLen;
    while (p < end && g_mappingCount < kMaxMappings) {
        const char *lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n')
            ++lineEnd;
        const char *q = p;
        Mapping m;
        m.start = parseHex(q);
        if (*q == '-')
            ++q;
        m.end = parseHex(q);
        // Skip perms, offset, device and inode: the path is the sixth field.
        int field = 1;
        // Each round skips the rest of one field and the spaces after it; after four rounds q
        // stands on the inode, the fifth field.
        while (q < lineEnd && field < 5) {
            while (q < lineEnd && *q != ' ')
                ++q;
            while (q < lineEnd && *q == ' ')
                ++q;
            ++field;
        }
        while (q < lineEnd && *q != ' ')
            ++q;
        while (q < lineEnd && *q == ' ')
            ++q;
        // Nothing is left on the line for an anonymous mapping, and its path stays null. Otherwise
        // the path runs to the end of the line, so spaces within it are kept.
        if (q < lineEnd && out + size_t(lineEnd - q) + 1 < kMapsCap) {
            const size_t n = size_t(lineEnd - q);
            std::memcpy(g_mapPaths + out, q, n);
            g_mapPaths[out + n] = '\0';
            m.path = g_mapPaths + out;
            out += n + 1;
        }
        g_mappings[g_mappingCount++] = m;
        p = lineEnd + 1;
    }
}

// A null text equals nothing, not even another null, so mappings without a name are never taken
// for the same file.
bool sameText(const char *a, const char *b)
{
    if (!a || !b)
        return false;
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// A base of 0 means that no module was found; callers then print the plain address in place of an
// offset.
struct ModuleRef {
    const char *name = "?"; // file name without folder
    uintptr_t base = 0;
    bool isExe = false;
};

// The module that contains `addr`: its file name and the start of its lowest mapping.
ModuleRef describeModule(uintptr_t addr)
{
    ModuleRef ref;
    const Mapping *hit = nullptr;
    for (int i = 0; i < g_mappingCount; ++i) {
        if (addr >= g_mappings[i].start && addr < g_mappings[i].end) {
            hit = &g_mappings[i];
            break;
        }
    }
    // Anonymous memory and entries such as [stack] or [vdso] have no file, and keep the "?".
    if (!hit || !hit->path || hit->path[0] != '/')
        return ref;
    uintptr_t base = hit->start;
    // A file is mapped in several pieces, and offsets count from the lowest. With pieces at
    // 0x1000-0x2000 and 0x2000-0x5000, address 0x2340 is found in the second, but its base is
    // 0x1000 and its offset 0x1340.
    for (int i = 0; i < g_mappingCount; ++i) {
        if (g_mappings[i].start < base && sameText(g_mappings[i].path, hit->path))
            base = g_mappings[i].start;
    }
    const char *name = hit->path;
    for (const char *c = hit->path; *c; ++c) {
        if (*c == '/')
            name = c + 1;
    }
    ref.name = name;
    ref.base = base;
    ref.isExe = sameText(hit->path, g_exePath);
    return ref;
}

const Mapping *mappingOf(uintptr_t addr)
{
    for (int i = 0; i < g_mappingCount; ++i) {
        if (addr >= g_mappings[i].start && addr < g_mappings[i].end)
            return &g_mappings[i];
    }
    return nullptr;
}

// ---- the dump

void writeFully(int fd, const void *data, uint64_t size)
{
    // Gives up quietly on an error, such as a full disk; the file then simply ends early.
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        p += n;
        size -= uint64_t(n);
    }
}

// Sixteen bytes in the machine's own byte order: the tag, a zero word, then the size of the data
// that follows.
void writeSectionHead(int fd, uint32_t tag, uint64_t size)
{
    const uint32_t head[2] = {tag, 0};
    writeFully(fd, head, sizeof(head));
    writeFully(fd, &size, sizeof(size));
}

void writeSection(int fd, uint32_t tag, const void *data, uint64_t size)
{
    writeSectionHead(fd, tag, size);
    writeFully(fd, data, size);
}

// The default values stand for a crash without a signal (std::terminate, qFatal): signal 0 leaves
// the signal lines out of the report, and a null context makes the stack start at the writer
// itself.
struct FaultInfo {
    int signal = 0;
    int code = 0;
    uintptr_t address = 0; // instruction pointer of the fault
    uintptr_t target = 0;  // the inaccessible address (SIGSEGV, SIGBUS)
    int access = -1;       // 0 read, 1 write, 8 execute, -1 unknown
    const ucontext_t *context = nullptr;
    // Sent by a process (kill, raise), not raised by the processor: there is no
    // faulting access to report, but a sender.
    bool sent = false;
    uint64_t senderPid = 0;
    uint64_t senderUid = 0;
};

uintptr_t stackPointerOf(const ucontext_t *uc)
{
#if defined(__x86_64__)
    return uintptr_t(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return uintptr_t(uc->uc_mcontext.sp);
#else
    (void)uc;
    // Zero makes writeDump() leave the stack section out.
    return 0;
#endif
}

void writeDump(const char *path, const FaultInfo &fault, const char *reason, uint64_t timeMs)
{
    // The dump holds raw stack memory, so its mode lets only the owner read it.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // isOwnDump() recognises a dump by these first eight bytes, and listing and pruning pass over
    // files without them.
    writeFully(fd, crashdump::kMagic, 8);

    {
        char header[1024];
        // All the header lines together must fit into the Writer's buffer: with no descriptor, a
        // flush would throw the earlier ones away.
        Writer w; // formats into header through a pipe-less buffer
        w.fd = -1;
        w.str("role=");
        w.str(g_role);
        w.endLine();
        w.str("version=");
        w.str(g_version);
        w.endLine();
        w.str("pid=");
        w.dec(uint64_t(::getpid()));
        w.endLine();
        w.str("tid=");
        w.dec(uint64_t(currentTid()));
        w.endLine();
        w.str("signal=");
        w.sdec(fault.signal);
        w.endLine();
        w.str("code=");
        w.sdec(fault.code);
        w.endLine();
        w.str("address=0x");
        w.hex(fault.address);
        w.endLine();
        w.str("time_ms=");
        w.dec(timeMs);
        w.endLine();
        w.str("build_id=");
        w.str(g_buildId);
        w.endLine();
        const size_t n = w.len < sizeof(header) ? w.len : sizeof(header);
        std::memcpy(header, w.buf, n);
        writeSection(fd, crashdump::Header, header, n);
    }
    if (fault.context)
        writeSection(fd, crashdump::Registers, fault.context, sizeof(ucontext_t));
    writeSection(fd, crashdump::MemoryMap, g_maps, g_mapsLen);

    int here = 0;
    // Without a context, the address of a local variable is close enough to the current stack
    // pointer.
    const uintptr_t sp = fault.context ? stackPointerOf(fault.context) : reinterpret_cast<uintptr_t>(&here);
    if (const Mapping *m = sp ? mappingOf(sp) : nullptr) {
        // The stack grows downwards, so the callers' frames lie from sp up to the end of its
        // mapping. Staying inside that mapping keeps the copy off unmapped memory; with sp 0x2000
        // below the end, 8192 bytes are saved.
        uint64_t size = m->end - sp;
        if (size > kStackBytes)
            size = kStackBytes;
        const uint64_t start = sp;
        // The section begins with the 8-byte address its bytes were copied from, which the size
        // has to include.
        writeSectionHead(fd, crashdump::Stack, size + 8);
        writeFully(fd, &start, 8);
        writeFully(fd, reinterpret_cast<const void *>(sp), size);
    }
    if (reason && *reason)
        writeSection(fd, crashdump::Reason, reason, cstrLen(reason));
    ::close(fd);
}

void writeFrame(Writer &w, int index, uintptr_t ip)
{
    const ModuleRef mod = describeModule(ip);
    const uintptr_t offset = mod.base ? ip - mod.base : ip;
    w.str("#");
    w.twoDigits(index);
    w.str(" 0x");
    w.hex(ip, 16);
    w.str(" ");
    w.str(mod.name);
    w.str("+0x");
    w.hex(offset);
    if (mod.isExe && mod.base) {
        w.str("  addr2line=0x");
        // The address as the executable file itself counts it, wherever it was loaded: a preferred
        // base of 0x400000 and an offset of 0x1234 give 0x401234. With a preferred base of 0 it
        // equals the offset.
        w.hex(g_exePreferredBase + offset);
    }
    w.endLine();
}

void writeStack(Writer &w, const FaultInfo &fault)
{
    unw_context_t context;
    unw_cursor_t cursor;
    int rc;
    if (fault.context) {
        // On x86-64 and AArch64 libunwind's context is the ucontext itself.
        std::memcpy(&context, fault.context, sizeof(context) < sizeof(ucontext_t) ? sizeof(context) : sizeof(ucontext_t));
        // The first frame was interrupted rather than left by a call, so its instruction pointer
        // is no return address; the flag tells the unwinder so. Starting from the fault's context
        // also keeps the handler's own frames out of the list.
        rc = unw_init_local2(&cursor, &context, UNW_INIT_SIGNAL_FRAME);
    } else {
        // No fault context: the walk starts here, so the writer's own frames come first in the
        // report.
        unw_getcontext(&context);
        rc = unw_init_local(&cursor, &context);
    }
    if (rc != 0)
        return;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        unw_word_t ip = 0;
        if (unw_get_reg(&cursor, UNW_REG_IP, &ip) != 0 || ip == 0)
            break;
        writeFrame(w, frame, uintptr_t(ip));
        // Zero is the outermost frame and a negative value an error; either way the frames written
        // so far stay.
        if (unw_step(&cursor) <= 0)
            break;
    }
}

void writeReport(const char *path, const FaultInfo &fault, const char *reason)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    Writer w;
    w.fd = fd;
    w.str(kReportTitle);
    w.endLine();
    w.str("role=");
    w.str(g_role);
    w.str(" version=");
    w.str(g_version);
    w.str(" pid=");
    w.dec(uint64_t(::getpid()));
    w.str(" tid=");
    w.dec(uint64_t(currentTid()));
    w.endLine();
    w.str("exe_build_id=");
    w.str(g_buildId[0] ? g_buildId : "?");
    w.str(" exe_preferred_base=0x");
    w.hex(g_exePreferredBase);
    w.endLine();
    if (reason && *reason) {
        w.str("reason=");
        w.str(reason);
        w.endLine();
    }
    if (fault.signal) {
        // Works from the mapping index, so indexMemoryMap() must have run before.
        const ModuleRef mod = describeModule(fault.address);
        w.str("signal=");
        w.sdec(fault.signal);
        w.str(" (");
        w.str(signalName(fault.signal));
        w.str(") code=");
        w.sdec(fault.code);
        w.str(" address=0x");
        w.hex(fault.address);
        w.str(" (");
        w.str(mod.name);
        w.str("+0x");
        w.hex(mod.base ? fault.address - mod.base : fault.address);
        w.str(")");
        w.endLine();
        // A signal sent by a process has a sender but no access, so one line or the other is
        // written. On AArch64 access stays -1 and neither appears for a real fault.
        if (fault.sent) {
            w.str("sent_by_pid=");
            w.dec(fault.senderPid);
            w.str(" uid=");
            w.dec(fault.senderUid);
            w.endLine();
        } else if (fault.signal == SIGSEGV && fault.access >= 0) {
            w.str("access=");
            w.str(fault.access == 0 ? "read" : fault.access == 1 ? "write" : fault.access == 8 ? "execute" : "other");
            w.str(" target=0x");
            w.hex(fault.target);
            w.endLine();
        }
    }
    w.str("stack:");
    w.endLine();
    writeStack(w, fault);
    // The Writer does not flush by itself when it goes away; without this the last lines would be
    // lost.
    w.flush();
    ::close(fd);
}

// Builds "<folder>/crash-<ms>-<pid>" into `out` and returns its length.
size_t basePath(char *out, size_t cap, uint64_t timeMs)
{
    Writer w;
    w.fd = -1;
    w.lineLen = 0;
    // Written with raw(), and the numbers below by hand, because text() and dec() obey the line
    // cap of 637 bytes and would cut a long folder path.
    w.raw(g_dumpDir, cstrLen(g_dumpDir));
    w.raw("/crash-", 7);
    char num[24];
    int i = sizeof(num);
    uint64_t v = timeMs;
    do {
        num[--i] = char('0' + v % 10);
        v /= 10;
    } while (v);
    w.raw(num + i, sizeof(num) - size_t(i));
    w.raw("-", 1);
    i = sizeof(num);
    v = uint64_t(::getpid());
    do {
        num[--i] = char('0' + v % 10);
        v /= 10;
    } while (v);
    w.raw(num + i, sizeof(num) - size_t(i));
    copyCapped(out, cap, w.buf, w.len);
    return w.len < cap ? w.len : cap - 1;
}

void writeAll(const FaultInfo &fault, const char *reason)
{
    // Both files resolve addresses through the shared map, so it is read and indexed once, before
    // either of them is written.
    readMemoryMap();
    indexMemoryMap();
    const uint64_t timeMs = nowMs();
    // The extra bytes hold the suffix, which is put at n after basePath() has used up to kPathCap.
    char path[kPathCap + 8];
    const size_t n = basePath(path, kPathCap, timeMs);
    std::memcpy(path + n, ".dmp", 5);
    // The dump goes first, so it is already written when the report starts to unwind the stack.
    writeDump(path, fault, reason, timeMs);
    // Five bytes, the terminator included, replace the old suffix. Both files share one base name,
    // by which crashReportText() and pruneCrashDumps() find the report of a dump.
    std::memcpy(path + n, ".txt", 5);
    writeReport(path, fault, reason);
}

// Only the first handler writes; a second fault on another thread waits (bounded)
// for that report to be complete before the process goes down.
bool claimWriter()
{
    if (g_writing.exchange(1) == 0)
        return true;
    // At most 300 waits of 10 ms, about three seconds, so a report that hangs cannot hold the
    // process for ever.
    for (int i = 0; i < 300 && !g_done.load(); ++i) {
        timespec ts {0, 10 * 1000 * 1000};
        ::nanosleep(&ts, nullptr);
    }
    return false;
}

void signalHandler(int sig, siginfo_t *info, void *ucontext)
{
    const int savedErrno = errno;
    if (claimWriter()) {
        FaultInfo fault;
        fault.signal = sig;
        fault.code = info ? info->si_code : 0;
        fault.context = static_cast<const ucontext_t *>(ucontext);
        // SI_USER, SI_QUEUE, SI_TKILL…: the fields of a fault are not filled in then.
        fault.sent = info && info->si_code <= 0;
        // These fields share their storage with those of a fault, and mean a sender only for a
        // sent signal.
        if (fault.sent) {
            fault.senderPid = uint64_t(info->si_pid);
            fault.senderUid = uint64_t(info->si_uid);
        }
#if defined(__x86_64__)
        if (fault.context) {
            fault.address = uintptr_t(fault.context->uc_mcontext.gregs[REG_RIP]);
            if (sig == SIGSEGV && !fault.sent) {
                const auto err = fault.context->uc_mcontext.gregs[REG_ERR];
                // Bits of the processor's page-fault error code: 0x10 is an instruction fetch, 0x2
                // a write, neither a read. A code of 6 has bit 0x2 set and gives 1, a write.
                fault.access = (err & 0x10) ? 8 : (err & 0x2) ? 1 : 0;
            }
        }
#elif defined(__aarch64__)
        if (fault.context)
            fault.address = uintptr_t(fault.context->uc_mcontext.pc);
#endif
        if ((sig == SIGSEGV || sig == SIGBUS) && !fault.sent)
            fault.target = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
        writeAll(fault, sig == SIGABRT ? "abort()" : nullptr);
        // Set only after both files are closed, since waiting threads let the process end as soon
        // as they see it.
        g_done.store(1);
    }
    errno = savedErrno;
    // SA_RESETHAND restored the default action; the signal is blocked until we
    // return, so the process ends with it right after.
    ::raise(sig);
}

void onTerminate()
{
    if (claimWriter()) {
        writeAll(FaultInfo {}, "std::terminate (uncaught C++ exception)");
        g_done.store(1);
    }
    // Raises SIGABRT, whose handler finds the report claimed and done, so the reason given here is
    // not overwritten.
    std::abort();
}

void fatalAwareHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The earlier handler comes first and sees every message, fatal or not; only fatal ones go on
    // to a report.
    if (g_prevMsgHandler)
        g_prevMsgHandler(type, context, message);
    if (type != QtFatalMsg)
        return;
    // This is ordinary code and not a signal handler, so it may allocate. 240 UTF-16 units can
    // take more bytes than the reason buffer holds; copyCapped() then keeps 299.
    const QByteArray text = QByteArray("qFatal: ") + message.left(240).toUtf8();
    char reason[300];
    copyCapped(reason, sizeof(reason), text.constData(), size_t(text.size()));
    // Qt aborts after a fatal message. The SIGABRT handler then finds the claim taken, and the
    // report keeps the message as its reason.
    if (claimWriter()) {
        writeAll(FaultInfo {}, reason);
        g_done.store(1);
    }
}

// Build id and preferred load address of the executable, from its program headers.
int readExeHeader(dl_phdr_info *info, size_t, void *)
{
    // The first object reported is the executable itself.
    uint64_t lowest = UINT64_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type == PT_LOAD && ph.p_vaddr < lowest)
            lowest = ph.p_vaddr;
        if (ph.p_type != PT_NOTE)
            continue;
        // The notes are read from memory, where the executable is already mapped; dlpi_addr is the
        // shift between the file's addresses and the real ones.
        const char *p = reinterpret_cast<const char *>(info->dlpi_addr + ph.p_vaddr);
        const char *end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto *note = reinterpret_cast<const ElfW(Nhdr) *>(p);
            const char *name = p + sizeof(ElfW(Nhdr));
            // Name and description are each padded to a multiple of four bytes: a size of 5 takes
            // up 8.
            const char *desc = name + ((note->n_namesz + 3) & ~3u);
            // The name size of 4 counts the terminator of "GNU".
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                // Cut to what g_buildId can hold; an id of 20 bytes becomes 40 digits.
                const size_t bytes = note->n_descsz < 64 ? note->n_descsz : 64;
                for (size_t b = 0; b < bytes; ++b) {
                    const auto c = static_cast<unsigned char>(desc[b]);
                    g_buildId[2 * b] = "0123456789abcdef"[c >> 4];
                    g_buildId[2 * b + 1] = "0123456789abcdef"[c & 0xf];
                }
                g_buildId[2 * bytes] = '\0';
            }
            p = desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    const long page = ::sysconf(_SC_PAGESIZE);
    // Rounded down to the page, as the loader maps whole pages: 0x400040 becomes 0x400000. That
    // makes it comparable with the mapping start which offsets are counted from.
    g_exePreferredBase = lowest == UINT64_MAX ? 0 : (lowest & ~uint64_t(page > 0 ? page - 1 : 4095));
    return 1; // stop after the executable
}

// Whether the file begins as the handler writes a dump.
bool isOwnDump(const QFileInfo &info)
{
    QFile file(info.absoluteFilePath());
    // Type and link are checked before the file is opened, so a symbolic link or a special file is
    // not read at all.
    if (!info.isFile() || info.isSymLink() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.read(8) == QByteArrayView(crashdump::kMagic, 8);
}

} // namespace

// Newest first. maxEntries limits the files looked at, whatever their names, and not the dumps
// found; folderCut tells the caller that the limit was hit and the list may lack some, even the
// newest, as the folder is read in no set order.
CrashDumps listCrashDumps(const QString &folder, qint64 sinceMs, int maxEntries)
{
    CrashDumps found;
    QList<std::pair<qint64, QString>> dumps;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    int looked = 0;
    while (it.hasNext()) {
        if (looked == maxEntries) {
            found.folderCut = true;
            break;
        }
        ++looked;
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = info.fileName();
        if (!name.startsWith(QLatin1String("crash-")) || !name.endsWith(QLatin1String(".dmp")))
            continue;
        const qint64 modified = info.lastModified().toMSecsSinceEpoch();
        // Strictly newer: a dump modified exactly at sinceMs is left out, so the time of the last
        // one seen can be passed in again.
        if (modified <= sinceMs)
            continue;
        if (!isOwnDump(info)) {
            // Named like a dump but not beginning like one: counted for the caller, but never
            // listed and so never pruned.
            ++found.foreign;
            continue;
        }
        dumps.append({modified, name});
    }
    std::sort(dumps.begin(), dumps.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &dump : std::as_const(dumps))
        found.names << dump.second;
    return found;
}

int pruneCrashDumps(const QString &folder, int keep)
{
    keep = std::max(keep, 0);
    // The smallest time lets dumps of any date through. With five dumps and keep 3, indexes 3 and
    // 4 are removed, which are the two oldest.
    const QStringList dumps = listCrashDumps(folder, std::numeric_limits<qint64>::min()).names;
    int removed = 0;
    for (qsizetype i = keep; i < dumps.size(); ++i) {
        const QString base = folder + u'/' + QFileInfo(dumps.at(i)).completeBaseName();
        if (QFile::remove(base + QStringLiteral(".dmp")))
            ++removed;
        // The report goes along with its dump but is not counted, and it may be absent.
        QFile::remove(base + QStringLiteral(".txt"));
    }
    return removed;
}

// Does everything that allocates or looks things up, so that the handler finds its buffers ready.
// The buffers are filled before the signals are hooked; on false, no handler was installed by this
// call.
bool installCrashHandler(const QString &folder, const QString &role)
{
    if (!QDir().mkpath(folder))
        return false;

    // Made absolute, because the working directory may have changed by the time of a crash.
    const QByteArray dir = QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    // Refused rather than cut, as a shortened path would name another folder.
    if (size_t(dir.size()) >= kDirCap)
        return false;
    copyCapped(g_dumpDir, kDirCap, dir.constData(), size_t(dir.size()));
    const QByteArray roleBytes = role.toUtf8();
    copyCapped(g_role, sizeof(g_role), roleBytes.constData(), size_t(roleBytes.size()));
    // Copied now, so the application's version has to be set before this call to appear in
    // reports.
    const QByteArray version = QCoreApplication::applicationVersion().toUtf8();
    copyCapped(g_version, sizeof(g_version), version.constData(), size_t(version.size()));

    // describeModule() compares this path with those in the memory map to tell the executable from
    // its libraries.
    const QByteArray exe = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    copyCapped(g_exePath, sizeof(g_exePath), exe.constData(), size_t(exe.size()));
    g_buildId[0] = '\0';
    dl_iterate_phdr(readExeHeader, nullptr);

    // The unwinder resolves its lazy symbols and tables now, not inside a handler.
    {
        unw_context_t context;
        unw_cursor_t cursor;
        unw_getcontext(&context);
        if (unw_init_local(&cursor, &context) == 0)
            unw_step(&cursor);
    }

    stack_t altStack {};
    altStack.ss_sp = g_altStack;
    altStack.ss_size = sizeof(g_altStack);
    ::sigaltstack(&altStack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = signalHandler;
    // SA_SIGINFO passes the fault's details and context, SA_ONSTACK uses the stack registered
    // above, and SA_RESETHAND restores the default action on entry, so the raise at the handler's
    // end finishes the process.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : kFaultSignals)
        ::sigaction(sig, &action, nullptr);
    std::set_terminate(onTerminate);

    // Only once: a second install would return this very handler as the previous one, and it would
    // then call itself without end.
    if (!g_msgHandlerChained) {
        g_prevMsgHandler = qInstallMessageHandler(fatalAwareHandler);
        g_msgHandlerChained = true;
    }
    return true;
}

QStringList recentCrashDumps(const QString &folder, qint64 sinceMs)
{
    return listCrashDumps(folder, sinceMs).names;
}

QString crashReportText(const QString &folder, const QString &dumpFileName)
{
    // Only the base name is used, so a path in dumpFileName does not lead out of the folder:
    // "x/crash-1-2.dmp" reads "crash-1-2.txt" there.
    QFile report(folder + u'/' + QFileInfo(dumpFileName).completeBaseName() + QStringLiteral(".txt"));
    if (!report.open(QIODevice::ReadOnly))
        return {};
    // Reads 64 KiB at most; a longer report is cut.
    return QString::fromUtf8(report.read(65536)).trimmed();
}

} // namespace vorpix::platform
