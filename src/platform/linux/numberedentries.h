#pragma once

#include <cstring>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vorpix::platform {

// Calls `act(number, name, folderFd)` for every entry of the folder `path` whose name is
// a decimal number ("/proc" for processes, "/proc/self/fd" for descriptors), read with
// raw system calls and no allocation, so it may run between fork and exec or in a
// process that must not take a lock. `folderFd` is the descriptor the walk itself holds
// open. False when the folder cannot be read.
template <class Act>
bool forEachNumberedEntry(const char *path, Act act) noexcept
{
    const int dir = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    alignas(8) char buf[4096];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, dir, buf, sizeof buf);
        if (got <= 0)
            break;
        for (long off = 0; off < got;) {
            // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name.
            unsigned short reclen = 0;
            std::memcpy(&reclen, buf + off + 16, sizeof reclen);
            const char *name = buf + off + 19;
            off += reclen;
            long number = 0;
            bool numeric = *name != 0;
            for (const char *p = name; *p && numeric; ++p) {
                numeric = *p >= '0' && *p <= '9' && number < 100000000;
                number = number * 10 + (*p - '0');
            }
            if (numeric)
                act(number, name, dir);
        }
    }
    ::close(dir);
    return true;
}

} // namespace vorpix::platform
