/*
 * Writes files so that the target name gets its new content only once that content is complete and
 * synced. write(), copy() and Stream share one path: create a marked temporary beside the target,
 * fill it through writeAll(), fsync, close, then rename or link it into place. replaceWith() does
 * the last part for a temporary the caller has already written. Failures go through failWith(),
 * which fills the error text and the calling thread's last failure, and the temporary is removed
 * before the error is returned.
 */
#include "base/checkedfile.h"

#include "base/workingfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <utility>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorpix::checkedfile {

namespace {

// Set by failures only: a later success does not clear it, so it has meaning just after a call
// that failed. Each thread sees its own.
thread_local Failure t_lastFailure;

// Returns false so that callers can report and return in one statement. `error` may be null; the
// errno is recorded either way. `reading` marks a failure on the source side, as opposed to the
// target side.
bool failWith(QString *error, const QString &what, int err, bool reading = false)
{
    t_lastFailure = Failure{err, reading};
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

// The private temporary beside a target: ".<name>.tmp-XXXXXX", marked as a working file
// before it exists, so a kill while it is written leaves nothing the next start does
// not clear.
class Temporary {
public:
    // Creates it (0600 until the writer sets the mode); 0, or the errno of the failure.
    int create(const QFileInfo &target)
    {
        // For "/data/a.txt" this gives "/data/.a.txt.tmp-". Staying in the target's folder keeps
        // both names on one file system, which rename() and link() require.
        const QByteArray prefix =
            QFile::encodeName(target.absolutePath()) + "/." + QFile::encodeName(target.fileName()) + ".tmp-";
        static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray name = prefix;
            // `letters` holds 62 characters plus the closing zero byte, so sizeof is 63 and
            // bounded(62) yields indexes 0 to 61, never the zero byte.
            for (int i = 0; i < 6; ++i)
                name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
            const QString path = QFile::decodeName(name);
            workingfiles::mark(workingfiles::Kind::Temporary, path);
            // O_EXCL makes a name that already exists, even as a symbolic link, fail with EEXIST
            // instead of being opened. Only that error leads to another random name, up to 100
            // times; others end the search at once.
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd >= 0) {
                m_name = name;
                m_fd = fd;
                return 0;
            }
            // Saved first, because unmark() may change errno.
            const int err = errno;
            workingfiles::unmark(path);
            if (err != EEXIST)
                return err;
        }
        return EEXIST;
    }
    int fd() const { return m_fd; }
    const QByteArray &name() const { return m_name; }
    // Closes it; 0, or the errno of a failed close (delayed writes that did not make it).
    int close()
    {
        if (m_fd < 0)
            return 0;
        // The descriptor is forgotten before the result is known: Linux releases it even when
        // close() reports an error, and closing it again could hit a file another thread has just
        // opened.
        const int rc = ::close(std::exchange(m_fd, -1));
        return rc == 0 ? 0 : errno;
    }
    // The file is gone (closed first when still open).
    void discard()
    {
        // An empty name means there is nothing left to remove. done() empties it, so a discard()
        // after that cannot delete anything.
        if (m_name.isEmpty())
            return;
        close();
        ::unlink(m_name.constData());
        done();
    }
    // The file has taken its name, or is gone: it is no working file any more.
    void done()
    {
        if (!m_name.isEmpty())
            workingfiles::unmark(QFile::decodeName(std::exchange(m_name, QByteArray())));
    }

private:
    // There is no destructor: whoever creates the file must end with done() or discard(), or take
    // over the name and descriptor as Stream does.
    QByteArray m_name;
    int m_fd = -1;
};

} // namespace

Failure lastFailure()
{
    return t_lastFailure;
}

// A rename is an entry in the folder, so it survives a power cut for certain only after the folder
// itself is synced. This is best effort: the file already has its name, and a failure here is not
// reported.
void syncFolderOf(const QString &path)
{
    const int dirFd =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// Copies the content only: the new file gets its mode from the umask, not from the source or from
// a file it replaces.
bool copy(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failWith(error, QStringLiteral("Cannot read \"%1\"").arg(source), in.error() == QFileDevice::OpenError ? ENOENT : EIO,
                        true);
    const QFileInfo targetInfo(target);
    Temporary out;
    if (const int err = out.create(targetInfo); err != 0)
        return failWith(error, QStringLiteral("Cannot create a file in \"%1\"").arg(targetInfo.absolutePath()), err);
    // The errno arrives as a value, so closing and unlinking in discard() cannot change what is
    // reported.
    const auto abandon = [&](const QString &what, int err, bool reading = false) {
        out.discard();
        return failWith(error, what, err, reading);
    };
    QByteArray chunk;
    qint64 total = 0;
    // Reads at most 1 MiB (1 << 20 bytes) at a time, so a 2.5 MiB file takes three rounds. read()
    // returns an empty array at the end and on an error alike, which is why the error is checked
    // after the loop.
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (const int err = writeAll(out.fd(), chunk.constData(), chunk.size()); err != 0)
            return abandon(QStringLiteral("Cannot write \"%1\"").arg(target), err);
        total += chunk.size();
    }
    if (in.error() != QFileDevice::NoError)
        return abandon(QStringLiteral("Cannot read \"%1\"").arg(source), EIO, true);
    if (::fsync(out.fd()) != 0)
        return abandon(QStringLiteral("Cannot write \"%1\"").arg(target), errno);
    // Compares with the source's size as it is now: a source that grew or shrank during the copy
    // makes the copy fail and leaves the target as it was.
    if (total != in.size())
        return abandon(QStringLiteral("Cannot write \"%1\"").arg(target), ENOSPC);
    ::fchmod(out.fd(), 0666 & ~mode_t(processUmask()));
    if (const int err = out.close(); err != 0)
        return abandon(QStringLiteral("Cannot write \"%1\"").arg(target), err);
    if (::rename(out.name().constData(), QFile::encodeName(targetInfo.absoluteFilePath()).constData()) != 0)
        return abandon(QStringLiteral("Cannot replace \"%1\"").arg(target), errno);
    out.done();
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
                // The value is octal: "Umask:" followed by 0022 parses to 18, and a new file then
                // gets 0666 & ~0022 = 0644.
                const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mask;
            }
        }
    }
    // The fallback is the mask from program start; changes made since then are not seen.
    return g_startUmask;
}

bool write(const QString &path, const QByteArray &data, QString *error, Existing existing, int newFileMode)
{
    const QFileInfo info(path);
    // A path ending in "/" has no file name and is refused before anything is created.
    if (path.isEmpty() || info.fileName().isEmpty())
        return failWith(error, QStringLiteral("Cannot write \"%1\"").arg(path), EINVAL);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());

    Temporary temp;
    if (const int err = temp.create(info); err != 0)
        return failWith(error, QStringLiteral("Cannot create a file in \"%1\"").arg(info.absolutePath()), err);
    const int fd = temp.fd();
    auto abandon = [&](const QString &what, int err) {
        temp.discard();
        return failWith(error, what, err);
    };

    // fchmod() does not apply the umask, so the default has it taken out by hand, while a mode
    // given by the caller is used exactly as passed. When a regular file is replaced, its own mode
    // wins over both: a 0600 file stays 0600.
    mode_t mode = newFileMode >= 0 ? mode_t(newFileMode) : (0666 & ~currentUmask());
    struct stat old {};
    if (existing == Existing::Replace && ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;
    if (::fchmod(fd, mode) != 0)
        return abandon(QStringLiteral("Cannot set the mode of \"%1\"").arg(path), errno);

    if (const int err = writeAll(fd, data.constData(), data.size()); err != 0)
        return abandon(QStringLiteral("Cannot write \"%1\"").arg(path), err);
    // Delayed allocation can still fail here (a full disk, a quota): only a synced file
    // is known to be whole.
    if (::fsync(fd) != 0)
        return abandon(QStringLiteral("Cannot write \"%1\"").arg(path), errno);
    if (const int err = temp.close(); err != 0)
        return abandon(QStringLiteral("Cannot write \"%1\"").arg(path), err);

    if (existing == Existing::Refuse) {
        // link() fails with EEXIST when the target exists, so test and creation are one step;
        // rename() would silently overwrite it.
        const int rc = ::link(temp.name().constData(), target.constData());
        const int err = errno;
        // Removes only the temporary name. After a successful link the content lives on under the
        // target name. errno was saved above because this call can change it.
        temp.discard();
        if (rc != 0)
            return failWith(error, QStringLiteral("Cannot create \"%1\"").arg(path), err);
    } else if (::rename(temp.name().constData(), target.constData()) != 0) {
        return abandon(QStringLiteral("Cannot replace \"%1\"").arg(path), errno);
    }
    temp.done();
    // Make the new name itself durable.
    syncFolderOf(path);
    return true;
}

Stream::Stream(const QString &path)
    : m_path(path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || info.fileName().isEmpty()) {
        fail(QStringLiteral("Cannot write \"%1\"").arg(path), EINVAL);
        return;
    }
    Temporary temp;
    if (const int err = temp.create(info); err != 0) {
        fail(QStringLiteral("Cannot create a file in \"%1\"").arg(info.absolutePath()), err);
        return;
    }
    // The stream takes over the name and descriptor; `temp` going out of scope neither closes nor
    // removes anything. The working-file mark stays until commit() or abandon().
    m_temp = temp.name();
    m_fd = temp.fd();
    ::fchmod(m_fd, 0666 & ~currentUmask());
}

// A stream that was never committed leaves no file behind. After commit() the descriptor is -1 and
// this does nothing.
Stream::~Stream()
{
    abandon();
}

// write() may take less than it was given: if it accepts 60 of 100 bytes, the next round sends the
// other 40 from data + 60. Interrupted calls are repeated, and a result of 0 ends the loop as
// ENOSPC instead of spinning. `written` is filled on failure too.
int writeAll(int fd, const char *data, qint64 size, qint64 *written)
{
    qint64 done = 0;
    int err = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    if (written)
        *written = done;
    return err;
}

// Does not close the stream: after a failed write the temporary stays open until commit(),
// abandon() or the destructor.
bool Stream::fail(const QString &what, int err)
{
    m_errno = err;
    return failWith(&m_error, what, err);
}

bool Stream::write(const char *data, qint64 size)
{
    if (m_fd < 0)
        return false;
    qint64 written = 0;
    const int err = writeAll(m_fd, data, size, &written);
    // Advanced even when the write failed partway, so m_pos keeps matching the file offset.
    m_pos += written;
    if (err != 0)
        return fail(QStringLiteral("Cannot write \"%1\"").arg(m_path), err);
    return true;
}

// pwrite() leaves the file offset alone, so m_pos does not change: after 100 written bytes,
// patching 4 bytes at offset 0 still lets the next write() go on at 100.
bool Stream::writeAt(qint64 offset, const QByteArray &data)
{
    if (m_fd < 0)
        return false;
    const char *p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(m_fd, p, size_t(left), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(QStringLiteral("Cannot write \"%1\"").arg(m_path), errno);
        }
        p += n;
        left -= n;
        offset += n;
    }
    return true;
}

bool Stream::truncate(qint64 size)
{
    if (m_fd < 0)
        return false;
    // ftruncate() does not move the file offset. Cutting 100 bytes to 60 without the lseek() would
    // put the next write at 100 and leave zeros from 60 to 99.
    if (::ftruncate(m_fd, off_t(size)) != 0 || ::lseek(m_fd, off_t(size), SEEK_SET) < 0)
        return fail(QStringLiteral("Cannot write \"%1\"").arg(m_path), errno);
    m_pos = size;
    return true;
}

bool Stream::commit()
{
    if (m_fd < 0)
        return false;
    // Taken out first, so the stream is over whatever the outcome: later writes return false and
    // abandon() does nothing. The failure paths below therefore remove the temporary themselves.
    const int fd = std::exchange(m_fd, -1);
    const auto failed = [this](const QString &what, int err) {
        ::unlink(m_temp.constData());
        workingfiles::unmark(QFile::decodeName(m_temp));
        return fail(what, err);
    };
    // Delayed allocation can still fail here (a full disk, a quota).
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return failed(QStringLiteral("Cannot write \"%1\"").arg(m_path), err);
    }
    if (::close(fd) != 0)
        return failed(QStringLiteral("Cannot write \"%1\"").arg(m_path), errno);
    if (::rename(m_temp.constData(), QFile::encodeName(QFileInfo(m_path).absoluteFilePath()).constData()) != 0)
        return failed(QStringLiteral("Cannot replace \"%1\"").arg(m_path), errno);
    workingfiles::unmark(QFile::decodeName(m_temp));
    syncFolderOf(m_path);
    return true;
}

void Stream::abandon()
{
    // Makes a repeated call, or one after commit(), harmless; without it the unlink could run for
    // a name already given up.
    if (m_fd < 0)
        return;
    ::close(std::exchange(m_fd, -1));
    ::unlink(m_temp.constData());
    workingfiles::unmark(QFile::decodeName(m_temp));
}

// Consumes `temporary` in every case: it becomes the target or is deleted. It must be on the
// target's file system, or the rename fails.
bool replaceWith(const QString &temporary, const QString &target, QString *error)
{
    const QByteArray temp = QFile::encodeName(temporary);
    // Opened only to sync it: fsync() flushes the file's data whichever descriptor wrote it, so
    // read access is enough.
    const int fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return failWith(error, QStringLiteral("Cannot read \"%1\"").arg(temporary), err);
    }
    const bool synced = ::fsync(fd) == 0;
    // Kept before close() can overwrite it; it has meaning only when the sync failed.
    const int err = errno;
    ::close(fd);
    if (!synced) {
        ::unlink(temp.constData());
        return failWith(error, QStringLiteral("Cannot write \"%1\"").arg(target), err);
    }
    if (::rename(temp.constData(), QFile::encodeName(QFileInfo(target).absoluteFilePath()).constData()) != 0) {
        const int renameErr = errno;
        ::unlink(temp.constData());
        return failWith(error, QStringLiteral("Cannot replace \"%1\"").arg(target), renameErr);
    }
    syncFolderOf(target);
    return true;
}

} // namespace vorpix::checkedfile
