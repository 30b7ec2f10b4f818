// What a killed run leaves, removed at the next start: only the program's own names,
// only what is older than a moment, never a user's file.
#include "app/startcleanup.h"
#include "recording/recordingfiles.h"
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

    // A recovery that reads the fixtures' contents: a working file "that plays" is cut
    // to "what plays"; frames become "a GIF of <n> frames".
    static startcleanup::Recovery fakeRecovery()
    {
        startcleanup::Recovery recovery;
        recovery.cutToWhatPlays = [](const QString &path) {
            const QByteArray content = test::readFile(path);
            if (!content.startsWith("plays"))
                return false;
            return test::writeFile(path, "what plays");
        };
        recovery.playable = [](const QString &path) {
            const QByteArray content = test::readFile(path);
            return content.startsWith("what plays") || content.startsWith("a GIF") || content == "a playable recording";
        };
        recovery.gifFromFrames = [](const QString &framesDir, const QString &gif) {
            const int frames = int(QDir(framesDir).entryList({QStringLiteral("frame_*.png")}, QDir::Files).size());
            return frames > 0 && test::writeFile(gif, "a GIF of " + QByteArray::number(frames) + " frames");
        };
        return recovery;
    }

    startcleanup::Places placesIn(const QTemporaryDir &root)
    {
        startcleanup::Places places;
        places.saveFolders = {root.filePath(QStringLiteral("shots"))};
        places.recordingFolder = root.filePath(QStringLiteral("rec"));
        places.exportFolder = root.filePath(QStringLiteral("exports"));
        places.internalCopyFolder = root.filePath(QStringLiteral("thumbs"));
        places.tempFolder = root.filePath(QStringLiteral("tmp"));
        return places;
    }

    static bool touchHoursAgo(const QStringList &paths)
    {
        QProcess touch;
        touch.start(QStringLiteral("touch"), QStringList{QStringLiteral("-d"), QStringLiteral("2 hours ago")} + paths);
        return touch.waitForFinished() && touch.exitCode() == 0;
    }

private Q_SLOTS:
    void killedRunsDebrisGoes()
    {
        const startcleanup::Places places = placesIn(m_root);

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
            make(QStringLiteral("rec/.Vorpix_20260101_101018.gif"), ""),                // a working file's claim
            make(QStringLiteral("rec/.Vorpix_20260101_101019.mp4"), "no moov atom"),    // nothing of it plays
            make(QStringLiteral("rec/.Vorpix_20260101_101021.mp4.trim.mp4"), "half a trim", 5),
            make(QStringLiteral("rec/.Vorpix_20260101_101022_trimmed.mp4"), "half a trimmed copy", 5),
            make(QStringLiteral("exports/.Vorpix_20260101_101023.mp4.tmp-x1Y2z3"), "half an export"),
        };
        // What stays: the user's files, finished or known recordings, fresh temporaries
        // (a one-shot run may be writing them now), and names that are not ours.
        const QStringList kept{
            make(QStringLiteral("shots/holiday.png"), "the user's"),
            make(QStringLiteral("shots/.notes.txt.tmp-a1B2c3"), "another program's"),
            make(QStringLiteral("shots/.Vorpix_Region_2.png.tmp-z9Y8x7"), "being written", 5),
            make(QStringLiteral("rec/Vorpix_20260101_101014.mp4"), "a playable recording"),
            make(QStringLiteral("rec/Vorpix_20260101_101015.mp4"), "known to the history"),
            make(QStringLiteral("rec/Vorpix_20260101_101022_trimmed.mp4"), "a trimmed copy"),
            make(QStringLiteral("rec/my video.mp4"), ""),
            make(QStringLiteral("exports/.holiday.mp4.tmp-x1Y2z3"), "another program's export"),
            make(QStringLiteral("exports/.Vorpix_20260101_101024.mp4.tmp-x1Y2z3"), "being exported", 5),
            make(QStringLiteral("thumbs/Vorpix_20260101_101016_000.png"), "a copy with a row"),
            make(QStringLiteral("tmp/vorpix-recording-notes/a.png"), "not a frame folder"),
            make(QStringLiteral("tmp/vorpix-rec-Live42/.vorpix-pid"), QByteArray::number(QCoreApplication::applicationPid()), 7200),
        };
        // Recordings cut short: an MP4 of which something plays, and the frames of a GIF
        // recording whose working file waits for them.
        const QString cutShort = make(QStringLiteral("rec/.Vorpix_20260101_101020.mp4"), "plays, then half a fragment");
        const QString gifClaim = make(QStringLiteral("rec/.Vorpix_20260101_101025.gif"), "");
        const QString gif = m_root.filePath(QStringLiteral("rec/Vorpix_20260101_101025.gif"));
        make(QStringLiteral("tmp/vorpix-rec-Gif777/.vorpix-pid"), "999999999", 5);
        make(QStringLiteral("tmp/vorpix-rec-Gif777/.vorpix-output"), gif.toUtf8(), 5);
        make(QStringLiteral("tmp/vorpix-rec-Gif777/frame_000000.png"), "frame", 5);
        make(QStringLiteral("tmp/vorpix-rec-Gif777/frame_000001.png"), "frame", 5);
        QVERIFY(touchHoursAgo({m_root.filePath(QStringLiteral("tmp/vorpix-rec-AbC123"))}));

        const QSet<QString> known{m_root.filePath(QStringLiteral("rec/Vorpix_20260101_101015.mp4")),
                                  QStringLiteral("Vorpix_20260101_101016_000.png")};
        const startcleanup::Report report = startcleanup::removeDebris(places, known, fakeRecovery(), m_now);
        QCOMPARE(report.temporaries, 3);
        QCOMPARE(report.placeholders, 3);
        QCOMPARE(report.recordings, 2);
        QCOMPARE(report.trims, 2);
        QCOMPARE(report.frameFolders, 3);
        QCOMPARE(report.orphanCopies, 1);
        const QString shown = m_root.filePath(QStringLiteral("rec/Vorpix_20260101_101020.mp4"));
        QCOMPARE(report.shown, (QStringList{gif, shown}));
        QVERIFY(!QFile::exists(cutShort));
        QCOMPARE(test::readFile(shown), QByteArray("what plays"));
        QVERIFY(!QFile::exists(gifClaim));
        QCOMPARE(test::readFile(gif), QByteArray("a GIF of 2 frames"));
        for (const QString &path : debris)
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        QVERIFY(!QFileInfo::exists(m_root.filePath(QStringLiteral("tmp/vorpix-rec-Dead99"))));
        QVERIFY(!QFileInfo::exists(m_root.filePath(QStringLiteral("tmp/vorpix-rec-Gif777"))));
        for (const QString &path : kept)
            QVERIFY2(QFile::exists(path), qPrintable(path));
    }

    // A trim killed half way leaves its copy's working file; once the start has cleared
    // it, the next trim of the same recording is named "…_trimmed" again, not "…_trimmed_2".
    void aTrimCutShortLeavesItsNameFree()
    {
        QTemporaryDir root;
        const startcleanup::Places places = placesIn(root);
        QVERIFY(QDir().mkpath(places.recordingFolder));
        const QString source = places.recordingFolder + QStringLiteral("/Vorpix_20260101_101010.mp4");
        QVERIFY(test::writeFile(source, "a recording"));
        QString error;
        const QString first = recordingfiles::claimTrimmedCopy(source, &error);
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("Vorpix_20260101_101010_trimmed.mp4"));
        QVERIFY(test::writeFile(recordingfiles::workingPath(first), "half a trimmed copy")); // and the kill

        const startcleanup::Report report =
            startcleanup::removeDebris(places, {source}, fakeRecovery(), QDateTime::currentDateTime());
        QCOMPARE(report.trims, 1);
        QCOMPARE(test::readFile(source), QByteArray("a recording"));
        QCOMPARE(recordingfiles::claimTrimmedCopy(source, &error), first);
    }

    // Frames whose folder names a recording that cannot be theirs stay out of it: the
    // folder goes, and no file but the recording's own working file is ever written.
    void framesGoOnlyIntoTheirOwnRecording_data()
    {
        QTest::addColumn<QString>("named");   // the recording the folder names, under the root
        QTest::addColumn<bool>("asWritten");  // named by its absolute path, as the program writes it
        QTest::addColumn<bool>("claimed");    // the recording's working file is there
        QTest::addColumn<bool>("becomesGif");
        QTest::newRow("its recording") << "rec/Vorpix_20260101_101010.gif" << true << true << true;
        QTest::newRow("its recording, the claim gone") << "rec/Vorpix_20260101_101010.gif" << true << false << false;
        QTest::newRow("an MP4's name") << "rec/Vorpix_20260101_101010.mp4" << true << true << false;
        QTest::newRow("not a recording's name") << "rec/notes.gif" << true << true << false;
        QTest::newRow("a relative name") << "rec/Vorpix_20260101_101010.gif" << false << true << false;
        QTest::newRow("a name with a detour") << "rec/../rec/Vorpix_20260101_101010.gif" << true << true << false;
    }
    void framesGoOnlyIntoTheirOwnRecording()
    {
        QFETCH(QString, named);
        QFETCH(bool, asWritten);
        QFETCH(bool, claimed);
        QFETCH(bool, becomesGif);
        QTemporaryDir root;
        const startcleanup::Places places = placesIn(root);
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("rec"))));
        const QString target = QDir::cleanPath(root.filePath(named));
        const QString claim = QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName();
        if (claimed)
            QVERIFY(test::writeFile(claim, ""));
        const QString frames = root.filePath(QStringLiteral("tmp/vorpix-rec-Gif777"));
        QVERIFY(QDir().mkpath(frames));
        QVERIFY(test::writeFile(frames + QStringLiteral("/.vorpix-pid"), "999999999"));
        QVERIFY(test::writeFile(frames + QStringLiteral("/.vorpix-output"), (asWritten ? root.filePath(named) : named).toUtf8()));
        QVERIFY(test::writeFile(frames + QStringLiteral("/frame_000000.png"), "frame"));

        const startcleanup::Report report =
            startcleanup::removeDebris(places, {}, fakeRecovery(), QDateTime::currentDateTime());
        QCOMPARE(report.shown, becomesGif ? QStringList{target} : QStringList{});
        QCOMPARE(QFile::exists(target), becomesGif);
        QVERIFY(!QFileInfo::exists(frames));
    }

    // Every name the program writes under until a file is whole, at the edges of its
    // shape: each goes (an empty, old file in the folder named, of which nothing plays)
    // or stays, by its name alone.
    void onlyOwnNamesGo_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("goes");
        QTest::newRow("writer temporary, jpeg") << ".a.jpeg.tmp-000000" << true;
        QTest::newRow("writer temporary, tif") << ".a.b.tif.tmp-Zz9Zz9" << true;
        QTest::newRow("temporary without a name") << "..png.tmp-a1B2c3" << false;
        QTest::newRow("temporary, five letters") << ".a.png.tmp-a1B2c" << false;
        QTest::newRow("temporary, seven letters") << ".a.png.tmp-a1B2c3d" << false;
        QTest::newRow("temporary, not a letter") << ".a.png.tmp-a1B2c_" << false;
        QTest::newRow("temporary, upper-case suffix") << ".a.PNG.tmp-a1B2c3" << false;
        QTest::newRow("temporary, no leading dot") << "a.png.tmp-a1B2c3" << false;
        QTest::newRow("trim claim") << "Vorpix_x.trim-abcDEF.mp4" << true;
        QTest::newRow("trim claim without a name") << "Vorpix_.trim-abcDEF.mp4" << false;
        QTest::newRow("trim claim, short") << "Vorpix_x.trim-abcDE.mp4" << false;
        QTest::newRow("recording, numbered") << "rec/Vorpix_20260101_101010_12.mp4" << true;
        QTest::newRow("recording, number missing") << "rec/Vorpix_20260101_101010_.mp4" << false;
        QTest::newRow("recording, short time") << "rec/Vorpix_20260101_10101.mp4" << false;
        QTest::newRow("recording, letter in date") << "rec/Vorpix_2026010a_101010.gif" << false;
        QTest::newRow("recording, other suffix") << "rec/Vorpix_20260101_101010.webm" << false;
        QTest::newRow("recording, Arabic-Indic digits") << QStringLiteral("rec/Vorpix_\u0662\u0660260101_101010.gif") << false;
        QTest::newRow("recording's working file") << "rec/.Vorpix_20260101_101010.mp4" << true;
        QTest::newRow("recording's working file, numbered") << "rec/.Vorpix_20260101_101010_3.gif" << true;
        QTest::newRow("recording's working file, other suffix") << "rec/.Vorpix_20260101_101010.mkv" << false;
        QTest::newRow("trimmed recording") << "rec/.Vorpix_20260101_101010.mp4.trim.mp4" << true;
        QTest::newRow("trimmed recording, numbered") << "rec/.Vorpix_20260101_101010_2.mp4.trim.mp4" << true;
        QTest::newRow("trimmed GIF") << "rec/.Vorpix_20260101_101010.gif.trim.mp4" << false;
        QTest::newRow("trimmed copy") << "rec/.Vorpix_20260101_101010_trimmed.mp4" << true;
        QTest::newRow("trimmed copy, numbered") << "rec/.Vorpix_20260101_101010_trimmed_12.mp4" << true;
        QTest::newRow("trimmed copy of a numbered one") << "rec/.Vorpix_20260101_101010_2_trimmed.mp4" << true;
        QTest::newRow("trimmed copy of a copy") << "rec/.Vorpix_20260101_101010_trimmed_2_trimmed.mp4" << true;
        QTest::newRow("trimmed copy, number missing") << "rec/.Vorpix_20260101_101010_trimmed_.mp4" << false;
        QTest::newRow("trimmed copy, more letters") << "rec/.Vorpix_20260101_101010_trimmedx.mp4" << false;
        QTest::newRow("trimmed copy, under its name") << "rec/Vorpix_20260101_101010_trimmed.mp4" << false;
        QTest::newRow("trimmed copy, of another name") << "rec/.holiday_trimmed.mp4" << false;
        QTest::newRow("export of a recording") << "exports/.Vorpix_20260101_101010.mp4.tmp-a1B2c3" << true;
        QTest::newRow("export of a renamed recording") << "exports/.holiday.mp4.tmp-a1B2c3" << false;
        QTest::newRow("copy, jpg") << "thumbs/Vorpix_a.jpg" << true;
        QTest::newRow("copy without a name") << "thumbs/Vorpix_.png" << false;
        QTest::newRow("copy, jpeg") << "thumbs/Vorpix_a.jpeg" << false;
        QTest::newRow("copy, other case") << "thumbs/vorpix_a.png" << false;
        QTest::newRow("frame folder") << "tmp/vorpix-rec-000000/f.png" << true;
        QTest::newRow("frame folder, short") << "tmp/vorpix-rec-00000/f.png" << false;
        QTest::newRow("frame folder, long") << "tmp/vorpix-rec-0000000/f.png" << false;
    }
    void onlyOwnNamesGo()
    {
        QFETCH(QString, relative);
        QFETCH(bool, goes);
        QTemporaryDir root;
        startcleanup::Places places = placesIn(root);
        places.saveFolders = {root.path()};
        const QString path = root.filePath(relative);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(test::writeFile(path, ""));
        const QString top = root.filePath(relative.section(u'/', 0, relative.count(u'/') > 1 ? 1 : 0));
        QVERIFY(touchHoursAgo({path, top}));

        const startcleanup::Report report =
            startcleanup::removeDebris(places, {}, fakeRecovery(), QDateTime::currentDateTime());
        QCOMPARE(report.total() > 0, goes);
        QCOMPARE(QFileInfo::exists(path), !goes);
    }
};

QTEST_GUILESS_MAIN(TestStartCleanup)
#include "tst_startcleanup.moc"
