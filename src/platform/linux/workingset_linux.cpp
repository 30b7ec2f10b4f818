#include "platform/workingset.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <sys/mman.h>

namespace vorpix::platform {

namespace {

struct FileMapping {
    quintptr start = 0;
    quintptr end = 0;
    bool trimmable = false;
    qint64 rssKb = 0;
    qint64 ownKb = 0; // anonymous (copied-on-write) or locked pages
};

// A mapping line of /proc/self/smaps: "start-end perms offset dev inode [path]".
bool parseMappingLine(const QByteArray &line, FileMapping *m)
{
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() < 5)
        return false;
    const int dash = f[0].indexOf('-');
    if (dash <= 0)
        return false;
    bool okStart = false, okEnd = false;
    m->start = quintptr(f[0].left(dash).toULongLong(&okStart, 16));
    m->end = quintptr(f[0].mid(dash + 1).toULongLong(&okEnd, 16));
    if (!okStart || !okEnd || f[1].size() != 4)
        return false;
    const QByteArray path = f.size() > 5 ? line.mid(line.indexOf(f[5])).trimmed() : QByteArray();
    // Private and never writable, backed by a regular file that is still there.
    const QByteArray perms = f[1];
    m->trimmable = perms[1] != 'w' && perms[3] == 'p' && f[4] != "0" && path.startsWith('/')
        && !path.startsWith("/dev/") && !path.startsWith("/memfd:") && !path.startsWith("/SYSV")
        && !path.endsWith("(deleted)");
    m->rssKb = 0;
    m->ownKb = 0;
    return true;
}

qint64 fieldKb(const QByteArray &line)
{
    const QList<QByteArray> f = line.simplified().split(' ');
    return f.size() >= 2 ? f[1].toLongLong() : 0;
}

} // namespace

WorkingSetTrim trimWorkingSet()
{
    WorkingSetTrim done;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return done;
    // Read whole before anything changes: the trim alters what the file reports.
    const QList<QByteArray> lines = smaps.readAll().split('\n');
    QList<FileMapping> mappings;
    FileMapping current;
    bool have = false;
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        // A mapping starts with its address range in lower-case hex; its fields start
        // with a capitalised name.
        const char first = line.at(0);
        if ((first >= '0' && first <= '9') || (first >= 'a' && first <= 'f')) {
            if (have)
                mappings.append(current);
            have = parseMappingLine(line, &current);
            continue;
        }
        if (!have)
            continue;
        if (line.startsWith("Rss:"))
            current.rssKb = fieldKb(line);
        else if (line.startsWith("Anonymous:") || line.startsWith("Locked:") || line.startsWith("Private_Dirty:")
                 || line.startsWith("Shared_Dirty:"))
            current.ownKb += fieldKb(line);
    }
    if (have)
        mappings.append(current);

    for (const FileMapping &m : std::as_const(mappings)) {
        if (!m.trimmable || m.rssKb == 0 || m.ownKb != 0 || m.end <= m.start)
            continue;
        if (::madvise(reinterpret_cast<void *>(m.start), m.end - m.start, MADV_DONTNEED) == 0) {
            done.trimmedKb += m.rssKb;
            ++done.mappings;
        }
    }
    return done;
}

} // namespace vorpix::platform
