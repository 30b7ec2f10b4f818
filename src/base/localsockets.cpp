#include "base/localsockets.h"

#include "base/datapaths.h"
#include "base/logger.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMutex>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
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

namespace {

// Creates `path` 0700 when missing, then accepts it only when it is private.
bool makePrivateDir(const QByteArray &path, QString *why)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *why = QStringLiteral("cannot create it: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return isPrivateDir(path, why);
}

QByteArray homeFallback()
{
    QByteArray home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(size > 0 ? size : 16384, Qt::Uninitialized);
    passwd entry {};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found
        && found->pw_dir && found->pw_dir[0] == '/')
        home = found->pw_dir;
    if (home.isEmpty())
        return {};
    char host[256] = {};
    if (::gethostname(host, sizeof(host) - 1) != 0 || !host[0])
        std::strcpy(host, "localhost");
    QByteArray name(host);
    name.replace('/', '_');
    return home + "/.cache/vorpix-" + name;
}

QMutex g_noticeMutex;
QString g_notice;
bool g_noticeLogged = false;

} // namespace

QString chooseSocketDir(const SocketDirCandidates &c, QString *error, QString *notice)
{
    QString why;
    if (!c.runtime.isEmpty() && isPrivateDir(c.runtime, &why))
        return QString::fromLocal8Bit(c.runtime);

    // Refuse, never repair: a folder someone else made or opened up may already hold
    // a socket of theirs waiting for our commands.
    if (makePrivateDir(c.shared, &why))
        return QString::fromLocal8Bit(c.shared);
    const QString refused = QStringLiteral("socket folder %1 refused: %2").arg(QString::fromLocal8Bit(c.shared), why);

    // A folder nobody else can create, found the same way by every process of the user
    // whatever its environment: under the home of the password database (MCP clients
    // start their servers without XDG_RUNTIME_DIR; a fallback taken from it split the
    // program and its sidecars into two folders, two locks and two instances).
    QString tried;
    if (!c.home.isEmpty()) {
        const qsizetype slash = c.home.lastIndexOf('/');
        if (slash > 0)
            ::mkdir(c.home.left(slash).constData(), 0700);
        if (makePrivateDir(c.home, &why)) {
            fail(notice, refused + QStringLiteral("; using %1").arg(QString::fromLocal8Bit(c.home)));
            return QString::fromLocal8Bit(c.home);
        }
        tried += QStringLiteral("; %1: %2").arg(QString::fromLocal8Bit(c.home), why);
    }
    fail(error, refused + tried);
    return {};
}

QString socketDir(QString *error)
{
    QString why;
    const QByteArray override = qgetenv("VORPIX_SOCKET_DIR");
    if (!override.isEmpty()) {
        if (!override.startsWith('/')) {
            fail(error, QStringLiteral("socket folder %1 refused: not an absolute path").arg(QString::fromLocal8Bit(override)));
            return {};
        }
        if (isPrivateDir(override, &why))
            return QString::fromLocal8Bit(override);
        fail(error, QStringLiteral("socket folder %1 refused: %2").arg(QString::fromLocal8Bit(override), why));
        return {};
    }

    const QByteArray uid = QByteArray::number(uint(::geteuid()));
    SocketDirCandidates candidates;
    candidates.runtime = "/run/user/" + uid;
    candidates.shared = "/tmp/vorpix-" + uid;
    QString notice;
    QString dir = chooseSocketDir(candidates, error, &notice);
    if (dir.isEmpty()) {
        // Only now look further: the usual case reads no password database.
        candidates.home = homeFallback();
        dir = chooseSocketDir(candidates, error, &notice);
    }
    QMutexLocker lock(&g_noticeMutex);
    g_notice = notice;
    if (!notice.isEmpty() && !g_noticeLogged) {
        g_noticeLogged = true;
        qCWarning(vpCore).noquote() << "Local sockets ·" << notice;
    }
    return dir;
}

QString socketDirNotice()
{
    socketDir();
    QMutexLocker lock(&g_noticeMutex);
    return g_notice;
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
    if (QFile::encodeName(path).size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
        fail(error, QStringLiteral("socket path too long: %1").arg(path));
        return {};
    }
    return path;
}

bool removeSocketFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return ::unlink(native.constData()) == 0;
}

bool peerCredentials(qintptr socketDescriptor, PeerCredentials *out)
{
    if (socketDescriptor < 0 || !out)
        return false;
    ucred cred {};
    socklen_t len = sizeof(cred);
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
