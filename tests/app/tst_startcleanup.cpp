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
            make(QStringLiteral("rec/.Vorpix_20260101_101018.gif"), ""),                // a working file's claim
            make(QStringLiteral("rec/.Vorpix_20260101_101019.mp4"), "no moov atom"),    // an unfinished working file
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
        // A killed recording whose working file a player reads shows under its name.
        const QString left = make(QStringLiteral("rec/.Vorpix_20260101_101020.mp4"), "a playable recording");
        const auto playable = [](const QString &path) {
            return path.endsWith(QLatin1String("101014.mp4")) || path.endsWith(QLatin1String("101020.mp4"));
        };
        const startcleanup::Report report = startcleanup::removeDebris(places, known, playable, m_now);
        QCOMPARE(report.temporaries, 2);
        QCOMPARE(report.placeholders, 3);
        QCOMPARE(report.recordings, 2);
        QCOMPARE(report.shown, QStringList{m_root.filePath(QStringLiteral("rec/Vorpix_20260101_101020.mp4"))});
        QVERIFY(!QFile::exists(left));
        QCOMPARE(test::readFile(report.shown.value(0)), QByteArray("a playable recording"));
        QCOMPARE(report.frameFolders, 2);
        QCOMPARE(report.orphanCopies, 1);
        for (const QString &path : debris)
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        QVERIFY(!QFileInfo::exists(m_root.filePath(QStringLiteral("tmp/vorpix-rec-Dead99"))));
        for (const QString &path : kept)
            QVERIFY2(QFile::exists(path), qPrintable(path));
    }

    // Names at the edges of the program's own shapes: each goes (an empty, old,
    // unplayable file in the folder named) or stays, by its name alone.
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
        startcleanup::Places places;
        places.saveFolders = {root.path()};
        places.recordingFolder = root.filePath(QStringLiteral("rec"));
        places.internalCopyFolder = root.filePath(QStringLiteral("thumbs"));
        places.tempFolder = root.filePath(QStringLiteral("tmp"));
        const QString path = root.filePath(relative);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(test::writeFile(path, ""));
        const QString top = root.filePath(relative.section(u'/', 0, relative.count(u'/') > 1 ? 1 : 0));
        QProcess touch;
        touch.start(QStringLiteral("touch"), {QStringLiteral("-d"), QStringLiteral("2 hours ago"), path, top});
        QVERIFY(touch.waitForFinished() && touch.exitCode() == 0);

        const startcleanup::Report report =
            startcleanup::removeDebris(places, {}, [](const QString &) { return false; }, QDateTime::currentDateTime());
        QCOMPARE(report.total() > 0, goes);
        QCOMPARE(QFileInfo::exists(path), !goes);
    }
};

QTEST_GUILESS_MAIN(TestStartCleanup)
#include "tst_startcleanup.moc"
