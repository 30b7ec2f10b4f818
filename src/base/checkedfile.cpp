#include "base/checkedfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorpix::checkedfile {

namespace {

bool failWith(QString *error, const QString &what, int err)
{
    if (error)
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
    return false;
}

// The mask as the program started with it, read before main() while no other thread
// runs: the one moment setting it to read it harms nothing.
const mode_t g_startUmask = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

mode_t currentUmask()
{
    return mode_t(processUmask());
}

} // namespace

bool copy(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failWith(error, QStringLiteral("Cannot read \"%1\"").arg(source), in.error() == QFileDevice::OpenError ? ENOENT : EIO);
    const QFileInfo targetInfo(target);
    QTemporaryFile out(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() + QStringLiteral(".tmp-XXXXXX"));
    if (!out.open())
        return failWith(error, QStringLiteral("Cannot create a file in \"%1\"").arg(targetInfo.absolutePath()), errno ? errno : EIO);
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            return failWith(error, QStringLiteral("Cannot write \"%1\"").arg(target), errno ? errno : EIO);
    }
    if (in.error() != QFileDevice::NoError)
        return failWith(error, QStringLiteral("Cannot read \"%1\"").arg(source), EIO);
    if (!out.flush() || ::fsync(out.handle()) != 0 || out.size() != in.size())
        return failWith(error, QStringLiteral("Cannot write \"%1\"").arg(target), errno ? errno : ENOSPC);
    ::fchmod(out.handle(), 0666 & ~mode_t(processUmask()));
    if (::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return failWith(error, QStringLiteral("Cannot replace \"%1\"").arg(target), errno);
    out.setAutoRemove(false);
    return true;
}

unsigned processUmask()
{
    // The kernel reports it without touching it; older kernels have no such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mask;
            }
        }
    }
    return g_startUmask;
}

bool write(const QString &path, const QByteArray &data, QString *error, Existing existing, int newFileMode)
{
    const QFileInfo info(path);
    if (path.isEmpty() || info.fileName().isEmpty())
        return failWith(error, QStringLiteral("Cannot write \"%1\"").arg(path), EINVAL);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    QByteArray temp = QFile::encodeName(info.absolutePath()) + "/." + QFile::encodeName(info.fileName())
                      + ".tmp-XXXXXX";

    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return failWith(error, QStringLiteral("Cannot create a file in \"%1\"").arg(info.absolutePath()), errno);
    auto abandon = [&](const QString &what, int err) {
        ::close(fd);
        ::unlink(temp.constData());
        return failWith(error, what, err);
    };

    mode_t mode = newFileMode >= 0 ? mode_t(newFileMode) : (0666 & ~currentUmask());
    struct stat old {};
    if (existing == Existing::Replace && ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;
    if (::fchmod(fd, mode) != 0)
        return abandon(QStringLiteral("Cannot set the mode of \"%1\"").arg(path), errno);

    const char *p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon(QStringLiteral("Cannot write \"%1\"").arg(path), errno);
        }
        p += n;
        left -= n;
    }
    // Delayed allocation can still fail here (a full disk, a quota): only a synced file
    // is known to be whole.
    if (::fsync(fd) != 0)
        return abandon(QStringLiteral("Cannot write \"%1\"").arg(path), errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return failWith(error, QStringLiteral("Cannot write \"%1\"").arg(path), err);
    }

    if (existing == Existing::Refuse) {
        const int rc = ::link(temp.constData(), target.constData());
        const int err = errno;
        ::unlink(temp.constData());
        if (rc != 0)
            return failWith(error, QStringLiteral("Cannot create \"%1\"").arg(path), err);
    } else if (::rename(temp.constData(), target.constData()) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return failWith(error, QStringLiteral("Cannot replace \"%1\"").arg(path), err);
    }
    // Make the new name itself durable.
    const int dirFd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace vorpix::checkedfile
