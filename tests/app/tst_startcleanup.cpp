// What a killed run leaves, removed at the next start: only the program's own names,
// only what is older than a moment, never a user's file.
#include "app/startcleanup.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

class TestStartCleanup : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_root;
    QDateTime m_now = QDateTime::currentDateTime();

    QString make(const QString &relative, const QByteArray &bytes, int ageSeconds = 3600)
    {
        const QString path = m_root.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!test::writeFile(path, bytes))
            return {};
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(m_now.addSecs(-ageSeconds), QFileDevice::FileModificationTime);
        return path;
    }

private Q_SLOTS:
    void killedRunsDebrisGoes()
    {
        startcleanup::Places places;
        places.saveFolders = {m_root.filePath(QStringLiteral("shots"))};
        places.recordingFolder = m_root.filePath(QStringLiteral("rec"));
        places.internalCopyFolder = m_root.filePath(QStringLiteral("thumbs"));
        places.tempFolder = m_root.filePath(QStringLiteral("tmp"));

        // Debris of a killed run.
        const QStringList debris{
            make(QStringLiteral("shots/.Vorpix_Region_1.png.tmp-a1B2c3"), "half a png"),
            make(QStringLiteral("rec/Vorpix_20260101_101010.gif"), ""),                 // a placeholder
            make(QStringLiteral("rec/Vorpix_20260101_101011.mp4"), "no moov atom"),     // unfinished
            make(QStringLiteral("rec/Vorpix_20260101_101012.mp4.trim-Q1w2E3.mp4"), "x"),
            make(QStringLiteral("thumbs/Vorpix_20260101_101013_000.png"), "copy without a row"),
            make(QStringLiteral("tmp/vorpix-rec-AbC123/frame_00001.png"), "frame"),
            make(QStringLiteral("tmp/vorpix-rec-Dead99/.vorpix-pid"), "999999999", 5), // its process is gone
            make(QStringLiteral("rec/Vorpix_20260101_101017_2.gif"), "", 5),          // fresh, all the same
        };
        // What stays: the user's files, finished or known recordings, fresh temporaries
        // (a one-shot run may be writing them now), and names that are not ours.
        const QStringList kept{
            make(QStringLiteral("shots/holiday.png"), "the user's"),
            make(QStringLiteral("shots/.notes.txt.tmp-a1B2c3"), "another program's"),
            make(QStringLiteral("shots/.Vorpix_Region_2.png.tmp-z9Y8x7"), "being written", 5),
            make(QStringLiteral("rec/Vorpix_20260101_101014.mp4"), "a playable recording"),
            make(QStringLiteral("rec/Vorpix_20260101_101015.mp4"), "known to the history"),
            make(QStringLiteral("rec/my video.mp4"), ""),
            make(QStringLiteral("thumbs/Vorpix_20260101_101016_000.png"), "a copy with a row"),
            make(QStringLiteral("tmp/vorpix-recording-notes/a.png"), "not a frame folder"),
            make(QStringLiteral("tmp/vorpix-rec-Live42/.vorpix-pid"), QByteArray::number(QCoreApplication::applicationPid()), 7200),
        };
        QDir(places.tempFolder).mkpath(QStringLiteral("."));
        QProcess touch;
        touch.start(QStringLiteral("touch"), {QStringLiteral("-d"), QStringLiteral("2 hours ago"),
                                              m_root.filePath(QStringLiteral("tmp/vorpix-rec-AbC123"))});
        QVERIFY(touch.waitForFinished() && touch.exitCode() == 0);

        const QSet<QString> known{m_root.filePath(QStringLiteral("rec/Vorpix_20260101_101015.mp4")),
                                  QStringLiteral("Vorpix_20260101_101016_000.png")};
        const auto playable = [](const QString &path) { return path.endsWith(QLatin1String("101014.mp4")); };
        const startcleanup::Report report = startcleanup::removeDebris(places, known, playable, m_now);
        QCOMPARE(report.temporaries, 2);
        QCOMPARE(report.placeholders, 2);
        QCOMPARE(report.recordings, 1);
        QCOMPARE(report.frameFolders, 2);
        QCOMPARE(report.orphanCopies, 1);
        for (const QString &path : debris)
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        QVERIFY(!QFileInfo::exists(m_root.filePath(QStringLiteral("tmp/vorpix-rec-Dead99"))));
        for (const QString &path : kept)
            QVERIFY2(QFile::exists(path), qPrintable(path));
    }
};

QTEST_GUILESS_MAIN(TestStartCleanup)
#include "tst_startcleanup.moc"
