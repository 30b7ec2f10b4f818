/*
 * Picks a private per-user folder for Unix sockets, builds socket paths in it, clears dead socket
 * files and reads who is at the other end of a connection. socketPath() gets its folder from
 * socketDir(), which accepts a candidate only after isPrivateDir() has checked it. Failures come
 * back as an empty string or false, with a reason passed through fail() where the caller gave an
 * error pointer. No state is kept between calls, so the environment and the folder are examined
 * afresh each time.
 */
#include "app/localsockets.h"

#include "app/datapaths.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vorpix::localsockets {

namespace {

// A folder is safe for our sockets when it is a real directory (not a link), owned
// by us, and neither group nor others can enter or write it.
bool isPrivateDir(const QByteArray &path, QString *why)
{
    struct stat st {};
    // lstat() looks at the entry itself, so a symbolic link fails the directory test below even
    // when its target would pass.
    if (::lstat(path.constData(), &st) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *why = QStringLiteral("not a directory");
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        *why = QStringLiteral("owned by uid %1").arg(st.st_uid);
        return false;
    }
    // The mask keeps the group and other bits: 0700 & 077 is 0 and passes, while 0750 & 077 is 050
    // and is refused.
    if ((st.st_mode & 077) != 0) {
        *why = QStringLiteral("mode %1 is open to others").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
        return false;
    }
    return true;
}

void fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QString socketDir(QString *error)
{
    QString why;
    const QByteArray override = qgetenv("VORPIX_SOCKET_DIR");
    if (!override.isEmpty()) {
        // A refused override ends the call with an error instead of falling through to the default
        // folders.
        if (isPrivateDir(override, &why))
            return QString::fromLocal8Bit(override);
        fail(error, QStringLiteral("socket folder %1 refused: %2").arg(QString::fromLocal8Bit(override), why));
        return {};
    }

    const uid_t uid = ::geteuid();
    const QByteArray runtime = "/run/user/" + QByteArray::number(uint(uid));
    if (isPrivateDir(runtime, &why))
        return QString::fromLatin1(runtime);

    const QByteArray fallback = "/tmp/vorpix-" + QByteArray::number(uint(uid));
    // EEXIST is not a failure here, since an earlier run may have made the folder; the check below
    // decides whether it can be used.
    if (::mkdir(fallback.constData(), 0700) != 0 && errno != EEXIST) {
        fail(error, QStringLiteral("cannot create %1: %2")
                        .arg(QString::fromLatin1(fallback), QString::fromLocal8Bit(std::strerror(errno))));
        return {};
    }
    // Refuse, never repair: a folder someone else made or opened up may already hold
    // a socket of theirs waiting for our commands.
    if (!isPrivateDir(fallback, &why)) {
        fail(error, QStringLiteral("socket folder %1 refused: %2").arg(QString::fromLatin1(fallback), why));
        return {};
    }
    return QString::fromLatin1(fallback);
}

QString nameSuffix()
{
    QString suffix;
    if (datapaths::isDevWorld())
        suffix += QStringLiteral(".dev");
    if (datapaths::isPortable()) {
        const QByteArray digest =
            QCryptographicHash::hash(datapaths::appDataDir().toLower().toUtf8(), QCryptographicHash::Sha1).toHex();
        suffix += QStringLiteral(".p") + QString::fromLatin1(digest.left(8));
    }
    return suffix;
}

QString socketPath(const QString &name, QString *error)
{
    const QString dir = socketDir(error);
    if (dir.isEmpty())
        return {};
    const QString path = dir + u'/' + name;
    // The size is counted in encoded bytes, and >= keeps one byte for the terminating NUL: with
    // Linux's 108-byte sun_path, 107 bytes pass and 108 do not.
    if (QFile::encodeName(path).size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
        fail(error, QStringLiteral("socket path too long: %1").arg(path));
        return {};
    }
    return path;
}

bool removeStaleSocket(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if (native.size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return false;

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Zero-filling the address supplies the NUL that the memcpy below does not copy.
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    const int rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr));
    // errno is saved before close(), which may overwrite it.
    const int err = errno;
    ::close(fd);
    // Only a refused connection proves nobody listens; a full backlog (EAGAIN) or any
    // other error leaves the socket alone.
    if (rc == 0 || err != ECONNREFUSED)
        return false;
    return ::unlink(native.constData()) == 0;
}

bool peerCredentials(qintptr socketDescriptor, PeerCredentials *out)
{
    if (socketDescriptor < 0 || !out)
        return false;
    ucred cred {};
    socklen_t len = sizeof(cred);
    // A length other than the full struct counts as failure, so `out` is written only from a
    // complete answer.
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred))
        return false;
    out->pid = cred.pid;
    out->uid = cred.uid;
    out->gid = cred.gid;
    return true;
}

bool isPeerSameUser(qintptr socketDescriptor)
{
    PeerCredentials peer;
    return peerCredentials(socketDescriptor, &peer) && peer.uid == ::geteuid();
}

} // namespace vorpix::localsockets
