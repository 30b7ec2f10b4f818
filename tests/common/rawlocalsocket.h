#pragma once

// A peer of the program's local sockets at the level of the system: a raw connection
// that sends nothing unless told to, and whether the other end has closed it.

#include "testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vorpix::test {

// A connection to the Unix socket at `path`, made within `timeoutMs` (a listener that
// takes no connections leaves them waiting in its queue; a full queue is tried again);
// -1 when it cannot be made (no descriptor left, nobody listening, the time is up).
// `meanwhile` runs between tries.
template <class Meanwhile>
int connectRawLocal(const QString &path, int timeoutMs, Meanwhile meanwhile)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), size_t(std::min<qsizetype>(native.size(), sizeof(address.sun_path) - 1)));
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0)
            return fd;
        if (errno != EAGAIN || clock.elapsed() >= timeoutMs) {
            ::close(fd);
            return -1;
        }
        meanwhile();
        ::usleep(1000);
    }
}

inline int connectRawLocal(const QString &path, int timeoutMs = test::scaledMs(5000))
{
    return connectRawLocal(path, timeoutMs, [] {});
}

// Whether the other end has closed the connection (it reads as ended, after whatever
// it was told before: a listener tells a connection it turns away that it is busy;
// what was told is read and let go).
inline bool closedByPeer(int fd)
{
    char bytes[256];
    for (;;) {
        const ssize_t n = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
        if (n > 0)
            continue;
        return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
}

} // namespace vorpix::test
