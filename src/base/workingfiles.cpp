#include "base/workingfiles.h"

#include "base/datapaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vorpix::workingfiles {

namespace {

constexpr char kMarkHeader[] = "vorpix-working 1\n";
constexpr char kMarkSuffix[] = ".mark";
constexpr char kBirthSuffix[] = ".new";
// A mark being born is named so until it is whole; one left by a kill goes once it is
// this old.
constexpr int kBirthSettleSeconds = 60;
// The longest path a mark names (the system's own limit).
constexpr qsizetype kMaxPathBytes = 4096;

struct Held {
    int fd = -1;
    QByteArray markFile;
};

// The marks this process holds, by the path they name. Never destroyed: a writer may
// unmark while the process winds down.
struct Registry {
    std::mutex lock;
    QHash<QString, Held> held;
};

Registry &registry()
{
    static auto *r = new Registry;
    return *r;
}

QString keyOf(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

char kindLetter(Kind kind)
{
    switch (kind) {
    case Kind::Recording:
        return 'R';
    case Kind::Frames:
        return 'F';
    case Kind::Temporary:
        break;
    }
    return 'T';
}

bool kindOf(char letter, Kind *kind)
{
    switch (letter) {
    case 'T':
        *kind = Kind::Temporary;
        return true;
    case 'R':
        *kind = Kind::Recording;
        return true;
    case 'F':
        *kind = Kind::Frames;
        return true;
    default:
        return false;
    }
}

bool writeWhole(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The data folder when it exists (marks never create it: it is made owner-only by the
// start, before anything is written).
QString existingDataDir()
{
    if (!QCoreApplication::instance())
        return {};
    const QString data = datapaths::appDataDir();
    return !data.isEmpty() && QFileInfo(data).isDir() ? data : QString();
}

// What a mark names, read from an open mark; false when it is not a whole mark.
bool readMark(int fd, Kind *kind, QString *path)
{
    QByteArray content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        content.append(buffer, n);
        // A header and one path: anything longer is no mark of ours.
        if (content.size() > qsizetype(sizeof kMarkHeader) + 2 + kMaxPathBytes)
            return false;
    }
    const qsizetype header = qstrlen(kMarkHeader);
    if (!content.startsWith(kMarkHeader) || content.size() < header + 3 || content[header + 1] != '\n'
        || !kindOf(content[header], kind))
        return false;
    *path = QString::fromUtf8(content.mid(header + 2));
    return QDir::isAbsolutePath(*path) && QDir::cleanPath(*path) == *path;
}

bool isBirth(const QString &name)
{
    return name.startsWith(u'.') && name.endsWith(QLatin1String(kBirthSuffix));
}

bool isMarkName(const char *name)
{
    const size_t length = std::strlen(name);
    const size_t suffix = sizeof kMarkSuffix - 1;
    return length > suffix && std::strcmp(name + length - suffix, kMarkSuffix) == 0;
}

// The next at most `step` entries of an open mark folder that may be marks (or their
// births), by name; sets `*end` once the folder is read through.
QStringList nextNames(DIR *dir, int step, bool *end)
{
    QStringList names;
    for (int read = 0; read < step; ++read) {
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            *end = true;
            break;
        }
        const QString name = QFile::decodeName(entry->d_name);
        if (isMarkName(entry->d_name) || isBirth(name))
            names << name;
    }
    return names;
}

// Calls `held` for each mark of `folder` that a running process holds, with what it names.
template <typename Held>
void forEachHeld(const QString &folder, Held held)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    for (bool end = false; !end;) {
        for (const QString &name : nextNames(dir, 512, &end)) {
            if (isBirth(name))
                continue;
            const int fd = ::open(QFile::encodeName(folder + u'/' + name).constData(),
                                  O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (fd < 0)
                continue;
            const bool live = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
            Kind kind;
            QString named;
            if (live && readMark(fd, &kind, &named))
                held(named);
            if (!live)
                ::flock(fd, LOCK_UN);
            ::close(fd);
        }
    }
    ::closedir(dir);
}

} // namespace

QString markFolder(const QString &dataDir)
{
    return dataDir + QStringLiteral("/working");
}

bool mark(Kind kind, const QString &path)
{
    const QString data = existingDataDir();
    if (data.isEmpty() || path.isEmpty())
        return false;
    const QString key = keyOf(path);
    const QByteArray folder = QFile::encodeName(markFolder(data));
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return false;

    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.held.contains(key))
        return true;
    const QByteArray content = QByteArray(kMarkHeader) + kindLetter(kind) + '\n' + key.toUtf8();
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QByteArray id = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        const QByteArray birth = folder + "/." + id + kBirthSuffix;
        const QByteArray named = folder + '/' + id + kMarkSuffix;
        if (::access(named.constData(), F_OK) == 0)
            continue;
        const int fd = ::open(birth.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // Locked from its first moment, and whole before it takes its name: a start
        // sees a mark only once it names its file.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !writeWhole(fd, content)
            || ::rename(birth.constData(), named.constData()) != 0) {
            ::unlink(birth.constData());
            ::close(fd);
            return false;
        }
        r.held.insert(key, Held{fd, named});
        return true;
    }
    return false;
}

void unmark(const QString &path)
{
    if (path.isEmpty())
        return;
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.held.find(keyOf(path));
    if (it == r.held.end())
        return;
    // Gone before it is unlocked: a start never finds it unlocked under its name.
    ::unlink(it->markFile.constData());
    ::close(it->fd);
    r.held.erase(it);
}

Scoped::Scoped(Kind kind, const QString &path)
{
    if (mark(kind, path))
        m_path = path;
}

Scoped::Scoped(Scoped &&other) noexcept
    : m_path(std::exchange(other.m_path, QString()))
{
}

Scoped &Scoped::operator=(Scoped &&other) noexcept
{
    if (this != &other) {
        release();
        m_path = std::exchange(other.m_path, QString());
    }
    return *this;
}

void Scoped::release()
{
    if (!m_path.isEmpty())
        unmark(std::exchange(m_path, QString()));
}

TemporaryDir::TemporaryDir(Kind kind, const QString &nameTemplate, const QString &in)
{
    QString folder = in.isEmpty() ? QDir::tempPath() : in;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    const QString stem = nameTemplate.endsWith(QLatin1String("XXXXXX")) ? nameTemplate.chopped(6) : nameTemplate + u'-';
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString path = folder + u'/' + stem;
        for (int i = 0; i < 6; ++i)
            path += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        mark(kind, path);
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0) {
            m_path = path;
            return;
        }
        const int err = errno;
        unmark(path);
        if (err != EEXIST)
            return;
    }
}

TemporaryDir::~TemporaryDir()
{
    remove();
}

bool TemporaryDir::remove()
{
    if (m_path.isEmpty())
        return true;
    const QString path = std::exchange(m_path, QString());
    // What stays (a file another program holds open) is tried again at the next start.
    const bool gone = QDir(path).removeRecursively();
    if (gone)
        unmark(path);
    return gone;
}

void TemporaryDir::keep()
{
    if (!m_path.isEmpty())
        unmark(std::exchange(m_path, QString()));
}

LeftBehindReader::LeftBehindReader(const QString &dataDir)
    : m_folder(markFolder(dataDir))
{
    m_dir = ::opendir(QFile::encodeName(m_folder).constData());
    m_end = !m_dir;
}

LeftBehindReader::~LeftBehindReader()
{
    if (m_dir)
        ::closedir(static_cast<DIR *>(m_dir));
}

QList<Left> LeftBehindReader::next(int step)
{
    QList<Left> left;
    if (m_end)
        return left;
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString &name : nextNames(static_cast<DIR *>(m_dir), qMax(1, step), &m_end)) {
        const bool birth = isBirth(name);
        const QString file = m_folder + u'/' + name;
        const QByteArray native = QFile::encodeName(file);
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat held {};
        // Held by a process that writes: its file is not ours to touch. A mark whose
        // writer just let it go is no longer under its name.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || held.st_nlink == 0
            || !S_ISREG(held.st_mode)) {
            ::close(fd);
            continue;
        }
        if (birth) {
            if (QDateTime::fromSecsSinceEpoch(held.st_mtim.tv_sec).secsTo(now) >= kBirthSettleSeconds)
                ::unlink(native.constData());
            ::close(fd);
            continue;
        }
        Left item;
        const bool whole = readMark(fd, &item.kind, &item.path);
        ::close(fd);
        if (!whole) {
            ::unlink(native.constData());
            continue;
        }
        item.markFile = file;
        left.append(item);
    }
    if (m_end && m_dir) {
        ::closedir(static_cast<DIR *>(m_dir));
        m_dir = nullptr;
    }
    return left;
}

QList<Left> leftBehind(const QString &dataDir)
{
    QList<Left> left;
    LeftBehindReader reader(dataDir);
    while (!reader.atEnd())
        left += reader.next();
    return left;
}

bool isHeldHere(const QString &path)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.held.contains(keyOf(path));
}

bool isLive(const QString &dataDir, const QString &path)
{
    if (isHeldHere(path))
        return true;
    const QString key = keyOf(path);
    bool live = false;
    forEachHeld(markFolder(dataDir), [&](const QString &named) { live = live || named == key; });
    return live;
}

QSet<QString> livePaths(const QString &dataDir)
{
    QSet<QString> live;
    {
        Registry &r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        for (auto it = r.held.cbegin(); it != r.held.cend(); ++it)
            live.insert(it.key());
    }
    forEachHeld(markFolder(dataDir), [&](const QString &named) { live.insert(named); });
    return live;
}

void forget(const Left &left)
{
    if (!left.markFile.isEmpty())
        ::unlink(QFile::encodeName(left.markFile).constData());
}

} // namespace vorpix::workingfiles
