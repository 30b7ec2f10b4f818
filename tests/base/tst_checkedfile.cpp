// The checked writer: whole files or nothing, also on a full disk.
#include "base/checkedfile.h"
#include "base/datapaths.h"
#include "base/workingfiles.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include <atomic>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorpix;

class TestCheckedFile : public QObject
{
    Q_OBJECT

private:
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    static QStringList leftovers(const QString &dir)
    {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp-"));
    }

private slots:
    void replacesAndKeepsTheMode()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        QVERIFY(checkedfile::write(path, "first"));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        QVERIFY(checkedfile::write(path, "second"));
        QCOMPARE(contents(path), QByteArray("second"));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), 0640);
        QVERIFY(leftovers(dir.path()).isEmpty());
    }

    // The umask is read without being changed: another thread that reads it all the
    // while never sees anything but the program's own mask (setting it to 0 to read
    // it gave files made at that instant mode 0666).
    void umaskIsReadWithoutChangingIt()
    {
        const mode_t previous = ::umask(027);
        QCOMPARE(checkedfile::processUmask(), 027u);
        std::atomic_bool done{false};
        std::atomic_int wrong{0};
        std::thread watcher([&] {
            while (!done) {
                QFile status(QStringLiteral("/proc/self/status"));
                if (status.open(QIODevice::ReadOnly) && !status.readAll().contains("Umask:\t0027"))
                    ++wrong;
            }
        });
        for (int i = 0; i < 20000; ++i)
            QCOMPARE(checkedfile::processUmask(), 027u);
        done = true;
        watcher.join();
        ::umask(previous);
        QCOMPARE(wrong.load(), 0);
    }

    void newFileModeIsApplied()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("token"));
        QVERIFY(checkedfile::write(path, "secret", nullptr, checkedfile::Existing::Replace, 0600));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void refuseKeepsAnExistingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shot.png"));
        QVERIFY(checkedfile::write(path, "mine", nullptr, checkedfile::Existing::Refuse));
        QString error;
        QVERIFY(!checkedfile::write(path, "theirs", &error, checkedfile::Existing::Refuse));
        QVERIFY2(error.contains(QStringLiteral("exists")), qPrintable(error));
        QCOMPARE(contents(path), QByteArray("mine"));
        QVERIFY(leftovers(dir.path()).isEmpty());
    }

    void missingFolderFails()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!checkedfile::write(dir.filePath(QStringLiteral("no/such/a.txt")), "x", &error));
        QVERIFY(!error.isEmpty());
    }

    // A full disk, as a small tmpfs filled up (needs the right to mount) or as a limit
    // on the size of this process's files (needs nothing): the write fails with the
    // reason and the old file stays whole.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("tmpfs");
        QTest::addColumn<QString>("reason");
        QTest::newRow("small tmpfs") << true << QStringLiteral("space");
        QTest::newRow("file size limit") << false << QStringLiteral("too large");
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(bool, tmpfs);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        std::unique_ptr<test::SmallTmpfs> disk;
        QString folder = dir.path();
        if (tmpfs) {
            disk = std::make_unique<test::SmallTmpfs>(dir.filePath(QStringLiteral("small")));
            if (!disk->isMounted())
                QSKIP("cannot mount a small tmpfs: that needs root with the right to mount (CI runs as root)");
            folder = disk->path();
        }
        const QString path = folder + QStringLiteral("/out.bin");
        const QByteArray old(100 * 1024, 'o');
        QVERIFY(checkedfile::write(path, old));
        QString error;
        {
            std::optional<test::ScopedFileSizeLimit> limit;
            if (!tmpfs)
                limit.emplace(200 * 1024);
            QVERIFY(!checkedfile::write(path, QByteArray(300 * 1024, 'n'), &error));
        }
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(contents(path), old);
        QVERIFY(leftovers(folder).isEmpty());

        // Full to the last byte: not even a small file is created.
        {
            std::optional<test::ScopedFileSizeLimit> limit;
            if (tmpfs)
                QVERIFY(disk->fill());
            else
                limit.emplace(0);
            QVERIFY(!checkedfile::write(folder + QStringLiteral("/new.txt"), "tiny", &error, checkedfile::Existing::Refuse));
        }
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/new.txt")));
        QCOMPARE(contents(path), old);
        QVERIFY(leftovers(folder).isEmpty());
    }

    // The temporary is a working file of this data folder for exactly as long as it is
    // written: marked while the stream is open (a kill then leaves nothing the next start
    // does not clear), unmarked once it has its name or is gone, whether the write
    // succeeded, failed or was given up.
    void temporaryIsMarkedWhileWritten()
    {
        test::ScopedDataHome home;
        QVERIFY(datapaths::ensureAppDataDir());
        const QString marks = workingfiles::markFolder(datapaths::appDataDir());
        const auto marked = [&marks] { return QDir(marks).entryList({QStringLiteral("*.mark")}, QDir::Files | QDir::Hidden); };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("export.zip"));
        {
            checkedfile::Stream stream(path);
            QVERIFY(stream.write("half"));
            const QStringList temporaries = leftovers(dir.path());
            QCOMPARE(temporaries.size(), 1);
            QVERIFY(workingfiles::isLive(datapaths::appDataDir(), dir.filePath(temporaries.first())));
            QCOMPARE(marked().size(), 1);
            stream.abandon();
        }
        QVERIFY(marked().isEmpty());
        {
            checkedfile::Stream stream(path);
            QVERIFY(stream.write("whole") && stream.commit());
        }
        QVERIFY(checkedfile::write(path, "again"));
        QVERIFY(!checkedfile::write(path, "taken", nullptr, checkedfile::Existing::Refuse));
        const QByteArray large(64 * 1024, 'l');
        QVERIFY(checkedfile::write(dir.filePath(QStringLiteral("large.bin")), large));
        QVERIFY(checkedfile::copy(dir.filePath(QStringLiteral("large.bin")), dir.filePath(QStringLiteral("copy.bin"))));
        {
            // Room for a mark, not for the content: each write fails half way.
            test::ScopedFileSizeLimit limit(1024);
            QVERIFY(!checkedfile::write(path, large));
            QVERIFY(!checkedfile::copy(dir.filePath(QStringLiteral("large.bin")), dir.filePath(QStringLiteral("copy2.bin"))));
            checkedfile::Stream stream(path);
            QVERIFY(stream.isOpen());
            QVERIFY(!stream.write(large));
        }
        QVERIFY(marked().isEmpty());
        QVERIFY(leftovers(dir.path()).isEmpty());
        QCOMPARE(contents(path), QByteArray("again"));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vorpix::datapaths::applyApplicationIdentity();
    TestCheckedFile tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_checkedfile.moc"
