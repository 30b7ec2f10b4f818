// Files of recordings: new names never shared, exports that cannot destroy the source
// and replace the target in one step, and trims that never share a temporary.

#include "recording/recordingfiles.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <unistd.h>

using namespace vorpix;

class TestRecordingFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private Q_SLOTS:
    // A name is claimed by its hidden working file: nothing shows under the name until
    // the recording is whole, and a second recording in the same second gets the next
    // name. Releasing an unused name removes only an empty working file.
    void twoRecordingsInOneSecondGetTwoNames()
    {
        const QString folder = m_dir.filePath(QStringLiteral("Recordings"));
        QString error;
        const QString first = recordingfiles::reserveRecordingPath(folder, QStringLiteral("20250101_120000"),
                                                                   QStringLiteral("mp4"), &error);
        const QString second = recordingfiles::reserveRecordingPath(folder, QStringLiteral("20250101_120000"),
                                                                    QStringLiteral("mp4"), &error);
        QCOMPARE(first, folder + QStringLiteral("/Vorpix_20250101_120000.mp4"));
        QCOMPARE(second, folder + QStringLiteral("/Vorpix_20250101_120000_2.mp4"));
        QCOMPARE(recordingfiles::workingPath(first), folder + QStringLiteral("/.Vorpix_20250101_120000.mp4"));
        QVERIFY(QFile::exists(recordingfiles::workingPath(first)));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
        recordingfiles::releaseUnusedPath(second);
        QVERIFY(!QFile::exists(recordingfiles::workingPath(second)));
        // A working file that received content is kept.
        write(QStringLiteral("Recordings/.Vorpix_20250101_120000.mp4"), "video");
        recordingfiles::releaseUnusedPath(first);
        QVERIFY(QFile::exists(recordingfiles::workingPath(first)));
        // A name taken by a visible file is not handed out either.
        write(QStringLiteral("Recordings/Vorpix_20250101_120001.mp4"), "someone's");
        QCOMPARE(recordingfiles::reserveRecordingPath(folder, QStringLiteral("20250101_120001"), QStringLiteral("mp4")),
                 folder + QStringLiteral("/Vorpix_20250101_120001_2.mp4"));
    }

    // A finished working file takes its name in one step; one that is gone says why. A
    // file that took the name meanwhile (the user's) stays: the recording shows under
    // the next free name.
    void publishingPutsTheFileUnderItsName()
    {
        const QString wanted = m_dir.filePath(QStringLiteral("pub.mp4"));
        const QString working = write(QStringLiteral(".pub.mp4"), "finished");
        QString error;
        QCOMPARE(recordingfiles::publish(working, wanted, &error), wanted);
        QCOMPARE(read(wanted), QByteArray("finished"));
        QVERIFY(!QFile::exists(working));
        QVERIFY(recordingfiles::publish(m_dir.filePath(QStringLiteral(".gone.mp4")), wanted, &error).isEmpty());
        QVERIFY(!error.isEmpty());
        QCOMPARE(read(wanted), QByteArray("finished"));

        const QString second = write(QStringLiteral(".pub.mp4"), "the second");
        QCOMPARE(recordingfiles::publish(second, wanted, &error), m_dir.filePath(QStringLiteral("pub_2.mp4")));
        QCOMPARE(read(wanted), QByteArray("finished"));
        QCOMPARE(read(m_dir.filePath(QStringLiteral("pub_2.mp4"))), QByteArray("the second"));
    }

    void exportRefusesTheSourceItself_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("same path") << QStringLiteral("clip.mp4");
        QTest::newRow("same file by another path") << QStringLiteral("sub/../clip.mp4");
        QTest::newRow("hard link") << QStringLiteral("link.mp4");
    }
    void exportRefusesTheSourceItself()
    {
        QFETCH(QString, target);
        QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
        const QString source = write(QStringLiteral("clip.mp4"), "the recording");
        QFile::remove(m_dir.filePath(QStringLiteral("link.mp4")));
        QCOMPARE(::link(QFile::encodeName(source).constData(),
                        QFile::encodeName(m_dir.filePath(QStringLiteral("link.mp4"))).constData()),
                 0);
        QString error;
        QVERIFY(!recordingfiles::exportCopy(source, m_dir.filePath(target), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(read(source), QByteArray("the recording"));
    }

    void exportReplacesTheTargetWhole()
    {
        const QString source = write(QStringLiteral("big.mp4"), QByteArray(3 << 20, 'v'));
        const QString target = write(QStringLiteral("old.mp4"), "an older file");
        QString error;
        QVERIFY2(recordingfiles::exportCopy(source, target, &error), qPrintable(error));
        QCOMPARE(read(target), read(source));
        // No private copy is left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral(".old.mp4*")}, QDir::Hidden | QDir::Files).size(), 0);
        // A failed export says why: no such folder, or a source that is gone, which
        // leaves the existing target as it was.
        QVERIFY(!recordingfiles::exportCopy(source, m_dir.filePath(QStringLiteral("nowhere/x.mp4")), &error));
        QVERIFY(!error.isEmpty());
        error.clear();
        const QByteArray before = read(target);
        QVERIFY(!recordingfiles::exportCopy(m_dir.filePath(QStringLiteral("gone.mp4")), target, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(read(target), before);
    }

    // Trimmed copies are claimed beside the source under names of their own, each
    // working file with the source's permission bits; the source itself is never touched.
    void trimmedCopiesAreClaimedBeside()
    {
        const QString source = write(QStringLiteral("trim.mp4"), "original");
        QVERIFY(::chmod(QFile::encodeName(source).constData(), 0644) == 0);
        const auto mode = [](const QString &path) {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            QString error;
            names << recordingfiles::claimTrimmedCopy(source, &error);
            QVERIFY2(!names.last().isEmpty(), qPrintable(error));
            // Claimed by its working file; nothing shows under the name while it is trimmed.
            QVERIFY(!QFile::exists(names.last()));
            QCOMPARE(mode(recordingfiles::workingPath(names.last())), 0644);
        }
        QCOMPARE(names, (QStringList{m_dir.filePath(QStringLiteral("trim_trimmed.mp4")),
                                     m_dir.filePath(QStringLiteral("trim_trimmed_2.mp4")),
                                     m_dir.filePath(QStringLiteral("trim_trimmed_3.mp4"))}));
        QCOMPARE(read(source), QByteArray("original"));
        QString error;
        QVERIFY(recordingfiles::claimTrimmedCopy(m_dir.filePath(QStringLiteral("gone.mp4")), &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }

    // The recording flow's own trim puts the result in the fresh recording's place; an
    // empty (never written) result does not replace it.
    void trimmedResultReplacesAFreshRecording()
    {
        const QString source = write(QStringLiteral("fresh.mp4"), "original");
        const QString done = write(QStringLiteral("fresh.mp4.trim.mp4"), "trimmed");
        const QString empty = write(QStringLiteral("empty.mp4"), QByteArray());
        QVERIFY(!recordingfiles::replaceWithTrimmed(empty, source));
        QCOMPARE(read(source), QByteArray("original"));
        QVERIFY(recordingfiles::replaceWithTrimmed(done, source));
        QCOMPARE(read(source), QByteArray("trimmed"));
        QVERIFY(!QFile::exists(done));
    }
};

QTEST_GUILESS_MAIN(TestRecordingFiles)
#include "tst_recordingfiles.moc"
