/*
 * Records written files by device and inode, and tells later whether a path still holds the very
 * file recorded. note() appends one line, Ledger::read() loads the lines into a hash, and shows()
 * compares an entry with a fresh lstat. compact() holds the lock from its read to its rewrite, so
 * a line that note() adds meanwhile is not lost. read() takes no lock itself, which is why
 * compact() can call it under its own, and it passes over lines that do not parse.
 */
#include "base/writtenfiles.h"

#include "base/checkedfile.h"
#include "base/datapaths.h"
#include "base/logger.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorpix::writtenfiles {

namespace {

// read() compares the first line with this whole text, newline included; any other first line
// gives an empty ledger.
constexpr char kHeader[] = "vorpix-written 1\n";
// The longest line read: an entry's numbers and one path.
constexpr qint64 kMaxLineBytes = 16 * 1024;
// The most the ledger is read of.
constexpr qint64 kMaxLedgerBytes = 256 * 1024 * 1024;

// One process's writers take turns; processes take turns through the lock file.
std::mutex &processLock()
{
    static auto *m = new std::mutex;
    return *m;
}

QString dataFolder(const QString &dataDir)
{
    return dataDir.isEmpty() ? datapaths::appDataDir() : dataDir;
}

// The ledger's lock, held while the ledger is added to or rewritten; -1 when the data
// folder is not there.
class LedgerLock {
public:
    // The mutex is taken before the file lock and let go after it, as the destructor's body closes
    // the descriptor before m_guard goes. The mutex is not recursive, so a thread holding one
    // LedgerLock must not make another.
    explicit LedgerLock(const QString &dataDir)
        : m_guard(processLock())
    {
        // A file of its own carries the lock because compact() may replace the ledger, and a lock
        // on the replaced file would no longer keep anyone out.
        const QByteArray path = QFile::encodeName(ledgerPath(dataDir) + QStringLiteral(".lock"));
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (m_fd >= 0) {
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~LedgerLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isHeld() const { return m_fd >= 0; }

private:
    std::lock_guard<std::mutex> m_guard;
    int m_fd = -1;
};

qint64 mtimeNs(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

QByteArray lineFor(const struct stat &st, const QString &path)
{
    // Percent-encoding turns a tab or newline in the path into %09 or %0A, so neither can split
    // the entry; slashes stay readable.
    return QByteArray::number(quint64(st.st_dev)) + '\t' + QByteArray::number(quint64(st.st_ino)) + '\t'
           + QByteArray::number(qint64(st.st_size)) + '\t' + QByteArray::number(mtimeNs(st)) + '\t'
           + QUrl::toPercentEncoding(path, "/") + '\n';
}

} // namespace

QString ledgerPath(const QString &dataDir)
{
    return dataFolder(dataDir) + QStringLiteral("/written-files");
}

bool note(const QString &path)
{
    const QString data = dataFolder({});
    if (data.isEmpty() || !QFileInfo(data).isDir() || !QDir::isAbsolutePath(path))
        return false;
    struct stat st {};
    // lstat looks at a link itself, so a link is refused. Size and time are taken here, so a write
    // to the file after this call makes shows() deny it.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const LedgerLock lock(data);
    if (!lock.isHeld())
        return false;
    const QByteArray ledger = QFile::encodeName(ledgerPath(data));
    const int fd = ::open(ledger.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    struct stat held {};
    // Emptiness is tested under the lock, so two processes starting a ledger together do not both
    // write the header.
    const bool fresh = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_size == 0;
    const QByteArray line = (fresh ? QByteArray(kHeader) : QByteArray()) + lineFor(st, QDir::cleanPath(path));
    // When fstat failed, the zeroed mode is not that of a regular file, and nothing is written.
    const bool ok = S_ISREG(held.st_mode) && checkedfile::writeAll(fd, line.constData(), line.size()) == 0;
    ::close(fd);
    if (!ok)
        qCWarning(vpCore).noquote() << "Written files · not noted ·" << path;
    return ok;
}

Ledger Ledger::read(const QString &dataDir)
{
    Ledger ledger;
    QFile file(ledgerPath(dataDir));
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st {};
    // A missing ledger gives an empty one with readWhole() still true. O_NONBLOCK keeps the open
    // from waiting on a pipe, which the mode test then refuses.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return ledger;
    }
    if (file.readLine(kMaxLineBytes) != kHeader)
        return ledger;
    qint64 read = 0;
    while (!file.atEnd()) {
        // Entries count distinct files, so many lines for one file add little to them; the byte
        // limit bounds that case.
        if (ledger.m_byFile.size() >= kMaxEntries || read >= kMaxLedgerBytes) {
            ledger.m_whole = false;
            break;
        }
        const QByteArray line = file.readLine(kMaxLineBytes);
        read += line.size();
        if (!line.endsWith('\n'))
            continue; // longer than any entry, or cut by a kill: not an entry
        const QList<QByteArray> fields = line.chopped(1).split('\t');
        // This also refuses entries run together: one cut inside its path and followed by a full
        // one splits into nine fields.
        if (fields.size() != 5)
            continue;
        bool ok[4] = {};
        const quint64 dev = fields[0].toULongLong(&ok[0]);
        const quint64 ino = fields[1].toULongLong(&ok[1]);
        Written written;
        written.size = fields[2].toLongLong(&ok[2]);
        written.mtimeNs = fields[3].toLongLong(&ok[3]);
        written.path = QUrl::fromPercentEncoding(fields[4]);
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || !QDir::isAbsolutePath(written.path))
            continue;
        written.name = QFileInfo(written.path).fileName();
        // A later line of the same file (the inode taken again) holds.
        ledger.m_byFile.insert({dev, ino}, written);
    }
    return ledger;
}

bool Ledger::shows(const QString &path) const
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const auto it = m_byFile.constFind({quint64(st.st_dev), quint64(st.st_ino)});
    // The name is compared but not the folder, so a file moved within its filesystem under the
    // same name is still shown, while a renamed one is not.
    return it != m_byFile.cend() && it->size == qint64(st.st_size) && it->mtimeNs == mtimeNs(st)
           && it->name == QFileInfo(path).fileName();
}

void compact(const QString &dataDir)
{
    const QString data = dataFolder(dataDir);
    const LedgerLock lock(data);
    if (!lock.isHeld() || !QFileInfo::exists(ledgerPath(data)))
        return;
    const Ledger ledger = Ledger::read(data);
    QByteArray kept = kHeader;
    int dropped = 0;
    for (auto it = ledger.m_byFile.cbegin(); it != ledger.m_byFile.cend(); ++it) {
        struct stat st {};
        // The device and inode are checked again because shows() may match another entry. If inode
        // 10 at a path was replaced by inode 11, noted under the same path, shows() is true for
        // both entries, and this keeps just the second.
        if (ledger.shows(it->path) && ::lstat(QFile::encodeName(it->path).constData(), &st) == 0
            && quint64(st.st_dev) == it.key().first && quint64(st.st_ino) == it.key().second)
            kept += lineFor(st, it->path);
        else
            ++dropped;
    }
    // A ledger cut short at a limit is rewritten even with nothing dropped. Repeated lines for one
    // file merge in the hash and do not count as dropped.
    if (dropped == 0 && ledger.readWhole())
        return;
    QString error;
    if (!checkedfile::write(ledgerPath(data), kept, &error, checkedfile::Existing::Replace, 0600))
        qCWarning(vpCore).noquote() << "Written files · not rewritten ·" << error;
}

} // namespace vorpix::writtenfiles
