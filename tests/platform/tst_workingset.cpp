// The working-set trim: what it takes out of the resident set, and that nothing the
// program wrote is lost by it.
#include "platform/workingset.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace vorpix;

namespace {

// The resident kilobytes of the mapping that starts at `address`, as /proc/self/smaps
// reports them; -1 when there is no such mapping.
qint64 residentKb(const void *address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray start = QByteArray::number(quintptr(address), 16) + '-';
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        if (line.startsWith(start))
            inside = true;
        else if (inside && line.startsWith("Rss:"))
            return line.simplified().split(' ').value(1).toLongLong();
    }
    return -1;
}

constexpr size_t kPages = 64;

} // namespace

class TestWorkingSet : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QByteArray m_content;
    QString m_path;
    int m_fd = -1;
    size_t m_length = 0;

private Q_SLOTS:
    void initTestCase()
    {
        m_length = kPages * size_t(::sysconf(_SC_PAGESIZE));
        m_content.resize(qsizetype(m_length));
        for (qsizetype i = 0; i < m_content.size(); ++i)
            m_content[i] = char(i * 31 + i / 4096);
        m_path = m_dir.filePath(QStringLiteral("pages.bin"));
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(m_content), qint64(m_content.size()));
        f.close();
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY);
        QVERIFY(m_fd >= 0);
    }
    void cleanupTestCase()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Pages only read (a library's code, a font) leave the resident set and read the
    // same afterwards. The file is a library of the system: a file of a memory file
    // system (a temporary folder may be one) has no clean pages to let go of.
    void pagesOnlyReadAreTrimmedAndReadTheSame()
    {
        Dl_info info{};
        QVERIFY(::dladdr(reinterpret_cast<void *>(&qVersion), &info) != 0 && info.dli_fname);
        QFile library(QFile::decodeName(info.dli_fname));
        QVERIFY(library.open(QIODevice::ReadOnly));
        const QByteArray content = library.read(qint64(m_length));
        QCOMPARE(qsizetype(content.size()), qsizetype(m_length));
        void *map = ::mmap(nullptr, m_length, PROT_READ, MAP_PRIVATE, library.handle(), 0);
        QVERIFY(map != MAP_FAILED);
        QCOMPARE(QByteArray(static_cast<const char *>(map), qsizetype(m_length)), content);
        QVERIFY(residentKb(map) > 0);
        const qint64 resident = residentKb(map);
        const platform::WorkingSetTrim trim = platform::trimWorkingSet();
        QVERIFY(trim.mappings >= 1);
        QVERIFY(trim.trimmedKb >= resident);
        QCOMPARE(residentKb(map), 0);
        QCOMPARE(QByteArray(static_cast<const char *>(map), qsizetype(m_length)), content);
        ::munmap(map, m_length);
    }

    // Pages the program wrote are its own: a writable mapping, and a read-only one that
    // was written before it became read-only (as relocated data is), keep what was written.
    void writtenPagesAreKept_data()
    {
        QTest::addColumn<bool>("readOnlyAfterwards");
        QTest::newRow("still writable") << false;
        QTest::newRow("read-only after the write") << true;
    }
    void writtenPagesAreKept()
    {
        QFETCH(bool, readOnlyAfterwards);
        void *map = ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE, m_fd, 0);
        QVERIFY(map != MAP_FAILED);
        auto *bytes = static_cast<char *>(map);
        // One page written, the others only read.
        const qsizetype page = qsizetype(::sysconf(_SC_PAGESIZE));
        QByteArray expected = m_content;
        for (qsizetype i = 0; i < page; ++i)
            bytes[3 * page + i] = expected[3 * page + i] = char(0x5a);
        QCOMPARE(QByteArray(bytes, qsizetype(m_length)), expected);
        if (readOnlyAfterwards)
            QCOMPARE(::mprotect(map, m_length, PROT_READ), 0);
        const qint64 before = residentKb(map);
        platform::trimWorkingSet();
        QCOMPARE(residentKb(map), before);
        QCOMPARE(QByteArray(bytes, qsizetype(m_length)), expected);
        ::munmap(map, m_length);
    }
};

QTEST_GUILESS_MAIN(TestWorkingSet)
#include "tst_workingset.moc"
