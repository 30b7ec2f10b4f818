/*
 * Accepts local connections of one user, bounds how many stay open and how long they may idle, and
 * hands each accepted one to its owner as a QLocalSocket. After listen(), a notifier drives
 * acceptPending(), which passes raw descriptors to take(); that checks the peer, makes room when
 * the limit is reached and emits newConnection(). What is known of a connection (held, begun,
 * closed here) lives in dynamic properties on its socket. The spare descriptor is shared by all
 * listeners of the process and guarded by a mutex.
 */
#include "base/locallistener.h"

#include "base/localsockets.h"
#include "base/logger.h"

#include <QFile>
#include <QLocalSocket>
#include <QMutex>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vorpix {

namespace {

const char kHeldProperty[] = "vxHeldOpen";
// Set when bytes come in, cleared when the owner writes an answer.
const char kBegunProperty[] = "vxBegun";
const char kClosedHereProperty[] = "vxClosedHere";

// What the log names, by kind of refusal.
enum Refusal { StrangerRefused = 0, LimitReached = 1, IdleClosed = 2, OutOfDescriptors = 3 };

// One descriptor kept aside, for the whole process: when every other one is taken, it
// is let go for a moment so that a waiting connection can be taken and closed, instead
// of staying in the queue and waking the listener again and again.
QMutex g_spareMutex;
int g_spare = -1;

void keepSpare()
{
    QMutexLocker lock(&g_spareMutex);
    if (g_spare < 0)
        g_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// Takes one waiting connection and closes it with the spare descriptor's room; true
// when one was taken.
bool shedOneWithSpare(int listening)
{
    // Held across close, accept and reopen, so that no other listener meets the spare while it is
    // given up.
    QMutexLocker lock(&g_spareMutex);
    if (g_spare < 0)
        return false;
    ::close(g_spare);
    g_spare = -1;
    const int taken = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (taken >= 0)
        ::close(taken);
    // If this fails, g_spare is -1 again: the next call returns false at once and acceptPending()
    // pauses instead.
    g_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return taken >= 0;
}

} // namespace

LocalListener::LocalListener(const QString &name, Limits limits, QObject *parent)
    : QObject(parent), m_name(name), m_limits(std::move(limits))
{
    if (!m_limits.peerUid)
        m_limits.peerUid = [] { return uint(::geteuid()); };
    // Zero or negative limits become 1, so there is room for at least one connection and the idle
    // timer has a positive interval.
    m_limits.maxConnections = std::max(1, m_limits.maxConnections);
    m_limits.idleMs = std::max(1, m_limits.idleMs);
}

LocalListener::~LocalListener()
{
    close();
}

int LocalListener::spareDescriptorsForTesting()
{
    QMutexLocker lock(&g_spareMutex);
    return g_spare >= 0 ? 1 : 0;
}

bool LocalListener::listen(const QString &path, QString *error)
{
    m_addressInUse = false;
    if (m_fd >= 0) {
        if (error)
            *error = QStringLiteral("already listening at %1").arg(m_path);
        return false;
    }
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The ">=" keeps one byte for the terminating zero, which the zeroed address supplies: where
    // sun_path has 108 bytes, as on Linux, a path may take 107.
    if (native.isEmpty() || native.size() >= qsizetype(sizeof(address.sun_path))) {
        if (error)
            *error = QStringLiteral("socket path empty or too long: %1").arg(path);
        return false;
    }
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const auto fail = [&](const char *step) {
        // Read first, since building the text or closing the descriptor may change errno.
        const int err = errno;
        m_addressInUse = err == EADDRINUSE;
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(err)));
        if (fd >= 0)
            ::close(fd);
        return false;
    };
    if (fd < 0)
        return fail("socket");
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0)
        return fail("bind");
    // Owner only: the folder is private as well, and every peer's user id is checked.
    struct stat st {};
    // lstat() also fetches the inode, by which close() later recognises the file as its own.
    if (::chmod(native.constData(), S_IRUSR | S_IWUSR) != 0 || ::lstat(native.constData(), &st) != 0) {
        // unlink() may overwrite errno, which fail() reports, so the cause is saved and put back.
        // Without the unlink, the file left behind would make the next bind() find the address in
        // use.
        const int err = errno;
        ::unlink(native.constData());
        errno = err;
        return fail("chmod");
    }
    if (::listen(fd, 64) != 0) {
        const int err = errno;
        ::unlink(native.constData());
        errno = err;
        return fail("listen");
    }
    keepSpare();
    // The members are set only after every step has succeeded, so a failed listen() leaves
    // isListening() false and a later try possible.
    m_fd = fd;
    m_inode = quint64(st.st_ino);
    m_path = path;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalListener::acceptPending);
    return true;
}

void LocalListener::close()
{
    if (m_fd < 0)
        return;
    // The notifier goes before its descriptor is closed, so that it does not watch a number that
    // is invalid or already reused.
    delete m_notifier;
    m_notifier = nullptr;
    delete m_resume;
    m_resume = nullptr;
    ::close(m_fd);
    m_fd = -1;
    // Only the file this listener bound: one that took its place is someone else's.
    const QByteArray native = QFile::encodeName(m_path);
    struct stat st {};
    // lstat() does not follow links: a symbolic link put at the path fails the socket test and
    // stays.
    if (::lstat(native.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && quint64(st.st_ino) == m_inode)
        ::unlink(native.constData());
}

int LocalListener::connectionCount() const
{
    return int(m_connections.size());
}

void LocalListener::holdOpen(QLocalSocket *socket, bool held)
{
    if (socket)
        socket->setProperty(kHeldProperty, held);
}

bool LocalListener::closedHere(const QLocalSocket *socket)
{
    return socket && socket->property(kClosedHereProperty).toBool();
}

void LocalListener::pauseAccepting(int ms)
{
    if (!m_notifier)
        return;
    // A connection still in the queue keeps the descriptor readable, so an enabled notifier would
    // fire without rest during the pause.
    m_notifier->setEnabled(false);
    if (!m_resume) {
        m_resume = new QTimer(this);
        m_resume->setSingleShot(true);
        connect(m_resume, &QTimer::timeout, this, [this] {
            if (m_notifier) {
                m_notifier->setEnabled(true);
                acceptPending();
            }
        });
    }
    m_resume->start(ms);
}

void LocalListener::acceptPending()
{
    // A burst is taken in slices, so that the event loop runs between them.
    for (int taken = 0; m_fd >= 0 && taken < 64; ++taken) {
        const int descriptor = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor >= 0) {
            take(descriptor);
            continue;
        }
        switch (errno) {
        // These concern a single attempt or a single connection, so the next one is tried; each
        // still counts towards the 64.
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
            continue;
        // The queue is empty; the notifier calls again when a connection arrives.
        case EAGAIN:
            return;
        case EMFILE:
        case ENFILE:
            noteRefusal(OutOfDescriptors,
                        QStringLiteral("no descriptor left for a new connection; it was closed at once"));
            // The spare frees one place, so the waiting connection is closed rather than left
            // queued. Only when that fails does accepting pause.
            if (shedOneWithSpare(m_fd))
                continue;
            pauseAccepting(200);
            return;
        default:
            // Out of kernel memory and the like: listening goes on after a pause.
            qCWarning(vpCore).noquote() << m_name << "· accepting a connection failed ·"
                                        << QString::fromLocal8Bit(std::strerror(errno));
            pauseAccepting(200);
            return;
        }
    }
}

// Owns the descriptor from here on: every path either closes it or hands it to a QLocalSocket.
void LocalListener::take(int descriptor)
{
    localsockets::PeerCredentials peer;
    if (!localsockets::peerCredentials(descriptor, &peer) || uint(peer.uid) != m_limits.peerUid()) {
        noteRefusal(StrangerRefused, QStringLiteral("refused a connection · peer uid = %1 · pid = %2")
                                         .arg(qint64(peer.uid))
                                         .arg(qint64(peer.pid)));
        ::close(descriptor);
        return;
    }
    // The list is in order of arrival, so the first match is the oldest. With a limit of 2, the
    // first connection held and the second silent, a newcomer replaces the second; had the second
    // sent an unanswered byte, the newcomer would be turned away.
    if (m_connections.size() >= m_limits.maxConnections) {
        QLocalSocket *oldest = nullptr;
        for (QLocalSocket *s : std::as_const(m_connections)) {
            if (!s->property(kHeldProperty).toBool() && !hasBegun(s)) {
                oldest = s;
                break;
            }
        }
        if (!oldest) {
            noteRefusal(LimitReached, QStringLiteral("%1 connections have begun requests; a new one was told it is busy "
                                                     "and closed at once")
                                          .arg(m_limits.maxConnections));
            tellBusy(descriptor);
            ::close(descriptor);
            return;
        }
        noteRefusal(LimitReached,
                    QStringLiteral("%1 connections open; the oldest one waiting with nothing begun was told it is busy "
                                   "and closed for a new one")
                        .arg(m_limits.maxConnections));
        // Must come before closeConnection(), whose abort() closes this descriptor.
        tellBusy(int(oldest->socketDescriptor()));
        closeConnection(oldest);
    }
    auto *socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    m_connections.append(socket);
    // A child of the socket, so the timer and the handlers bound to it go when the socket is
    // deleted.
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(m_limits.idleMs);
    connect(idle, &QTimer::timeout, this, [this, socket, idle] {
        // A held connection gets another full interval, so the limit applies again once the owner
        // lets go.
        if (socket->property(kHeldProperty).toBool()) {
            idle->start();
            return;
        }
        noteRefusal(IdleClosed, QStringLiteral("a connection idle for %1 s was closed").arg(m_limits.idleMs / 1000.0));
        closeConnection(socket);
    });
    // Traffic either way restarts the idle time; what differs is the mark, which bytes received
    // set and bytes written clear.
    connect(socket, &QLocalSocket::readyRead, idle, [socket, idle] {
        socket->setProperty(kBegunProperty, true);
        idle->start();
    });
    connect(socket, &QLocalSocket::bytesWritten, idle, [socket, idle] {
        socket->setProperty(kBegunProperty, false);
        idle->start();
    });
    // closeConnection() takes the socket off the list before aborting it, so this finds nothing
    // then and deletion is scheduled only once.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        if (m_connections.removeOne(socket))
            socket->deleteLater();
    });
    idle->start();
    // Emitted last, with the timer and handlers in place. As they were connected before the
    // owner's, a request is marked as begun before the owner's readyRead slot can answer it.
    Q_EMIT newConnection(socket);
}

bool LocalListener::hasBegun(QLocalSocket *socket)
{
    if (socket->property(kBegunProperty).toBool() || socket->bytesAvailable() > 0)
        return true;
    // Bytes the peer sent that no one has read yet: its request has begun all the same.
    int pending = 0;
    // Asks the kernel, because bytes may have arrived that the event loop has not yet moved into
    // the socket's buffer.
    const qintptr fd = socket->socketDescriptor();
    return fd >= 0 && ::ioctl(int(fd), FIONREAD, &pending) == 0 && pending > 0;
}

void LocalListener::tellBusy(int descriptor) const
{
    if (descriptor < 0 || m_limits.busyLine.isEmpty())
        return;
    // Never waits: a peer that reads nothing is not worth a stall.
    const ssize_t sent = ::send(descriptor, m_limits.busyLine.constData(), size_t(m_limits.busyLine.size()),
                                MSG_DONTWAIT | MSG_NOSIGNAL);
    Q_UNUSED(sent)
}

void LocalListener::closeConnection(QLocalSocket *socket)
{
    if (!m_connections.removeOne(socket))
        return;
    // Set before abort(), so that a slot run by the disconnect can already ask closedHere().
    socket->setProperty(kClosedHereProperty, true);
    socket->abort();
    socket->deleteLater();
}

void LocalListener::noteRefusal(int kind, const QString &what)
{
    // Each kind has its own counter, so m_refusals needs a place for every Refusal value. Counts
    // 1, 2, 3, 10, 100 and 1000 are logged; 4 to 9 and 11 to 99 are not.
    const quint64 n = ++m_refusals[kind];
    bool power = n <= 3;
    for (quint64 p = 10; !power && p <= n; p *= 10)
        power = n == p;
    if (power)
        qCWarning(vpCore).noquote() << QStringLiteral("%1 · %2%3")
                                           .arg(m_name, what,
                                                n > 3 ? QStringLiteral(" (%1 times since the start)").arg(n) : QString());
}

} // namespace vorpix
