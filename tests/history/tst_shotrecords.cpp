// Writing shots: preparation, unique internal copies, the capacity trim, deletion,
// tags, media information and the paths the history still references.

#include "base/pathdisplay.h"
#include "base/usernotice.h"
#include "base/writtenfiles.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "historytest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent>

#include <memory>
#include <optional>

using namespace vorpix;
using namespace vorpix::test;

class TestShotRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        ConfigManager::instance().setHistoryCapacity(100);
        ConfigManager::instance().setHistoryTrimDeletesFiles(false);
    }

    void preparedShotDescribesTheImage()
    {
        FreshStore store;
        QImage image = solidImage(300, 200, QColor(10, 20, 30));
        const PreparedShot shot = store->prepareShotBlob(image, 1.5, QString(), QString(), QString());
        QVERIFY(shot.ok);
        QCOMPARE(shot.width, 200);
        QCOMPARE(shot.height, 133);
        QCOMPARE(shot.category, QStringLiteral("screenshot"));
        QCOMPARE(shot.path, shot.internalPath);
        QCOMPARE(shot.internalPath, store.thumbDir() + u'/' + shot.filename);
        QCOMPARE(shot.sizeBytes, QFileInfo(shot.internalPath).size());
        QVERIFY(shot.sizeBytes > 0);
        QCOMPARE(QImage(shot.internalPath).size(), QSize(300, 200));
        QCOMPARE(shot.filename,
                 QStringLiteral("Vorpix_%1.png").arg(shot.createdAt.toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"))));

        const PreparedShot none = store->prepareShotBlob(QImage(), 1, QString(), QString(), QString());
        QVERIFY(!none.ok);
        QVERIFY(!none.createdAt.isValid());
        QCOMPARE(store->commitPreparedShot(none), -1);
    }

    // The internal copy does not fit (a small tmpfs filled up, or no file of this
    // process may grow): no file is left and no row is stored.
    void fullDiskStoresNoRow_data()
    {
        QTest::addColumn<bool>("tmpfs");
        QTest::newRow("small tmpfs") << true;
        QTest::newRow("file size limit") << false;
    }
    void fullDiskStoresNoRow()
    {
        QFETCH(bool, tmpfs);
        FreshStore store;
        QVERIFY(store.ok());
        std::unique_ptr<SmallTmpfs> disk;
        if (tmpfs) {
            disk = std::make_unique<SmallTmpfs>(store.thumbDir(), 64);
            if (!disk->isMounted())
                QSKIP("cannot mount a small tmpfs: that needs root with the right to mount (CI runs as root)");
            QVERIFY(disk->fill());
        }
        const QStringList before = QDir(store.thumbDir()).entryList(QDir::Files | QDir::Hidden);
        PreparedShot shot;
        {
            std::optional<ScopedFileSizeLimit> limit;
            if (!tmpfs)
                limit.emplace(0);
            shot = store->prepareShotBlob(solidImage(300, 200, QColor(10, 20, 30)), 1.0, QString(), QString(), QString());
        }
        QVERIFY(!shot.ok);
        QCOMPARE(store->commitPreparedShot(shot), qint64(-1));
        QCOMPARE(store->totalCount(), 0);
        QCOMPARE(QDir(store.thumbDir()).entryList(QDir::Files | QDir::Hidden), before);
    }

    // The digest is of the pixels as B, G, R, A bytes, whatever the format or ratio.
    void hashIsOfThePixels()
    {
        FreshStore store;
        const QByteArray pixel("\x03\x02\x01\xff", 4);
        const QString expected = QString::fromLatin1(QCryptographicHash::hash(pixel, QCryptographicHash::Sha256).toHex());

        QImage argb = solidImage(1, 1, QColor(1, 2, 3));
        QImage rgb32 = argb.convertToFormat(QImage::Format_RGB32);
        QImage rgb888 = argb.convertToFormat(QImage::Format_RGB888);
        QCOMPARE(store->prepareShotBlob(argb, 1, {}, {}, {}).sha256, expected);
        QCOMPARE(store->prepareShotBlob(rgb32, 2, {}, {}, {}).sha256, expected);
        QCOMPARE(store->prepareShotBlob(rgb888, 0, {}, {}, {}).sha256, expected);
    }

    // A caller that encoded the PNG already (the saved file) hands it over: the copy is
    // those very bytes, not a second encode; without it the copy decodes to the image.
    void internalCopyReusesTheCallersPng()
    {
        FreshStore store;
        const QImage image = solidImage(40, 30, QColor(200, 100, 50));
        const QByteArray given = StorageService::encodePng(image) + QByteArray("-marker");
        const PreparedShot reused = store->prepareShotBlob(image, 1, {}, {}, {}, given);
        QVERIFY(reused.ok);
        QFile copy(reused.internalPath);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), given);
        QCOMPARE(reused.sizeBytes, given.size());

        const PreparedShot own = store->prepareShotBlob(image, 1, {}, {}, {});
        QCOMPARE(QImage(own.internalPath).convertToFormat(QImage::Format_ARGB32), image);
        QCOMPARE(own.sha256, reused.sha256);
    }

    // Two shots prepared in the same millisecond get their own internal copies and
    // both commit.
    void sameMillisecondShotsKeepTheirCopies()
    {
        FreshStore store;
        const QDateTime instant(QDate(2026, 3, 4), QTime(5, 6, 7, 890));
        store->setClock([instant] { return instant; });
        const PreparedShot first = store->prepareShotBlob(solidImage(2, 2, Qt::red), 1, {}, QStringLiteral("AI"), {});
        const PreparedShot second = store->prepareShotBlob(solidImage(2, 2, Qt::blue), 1, {}, QStringLiteral("AI"), {});
        QCOMPARE(first.createdAt, instant);
        QCOMPARE(second.createdAt, instant);
        QVERIFY(first.filename != second.filename);
        QCOMPARE(QImage(first.internalPath).pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(QImage(second.internalPath).pixelColor(0, 0), QColor(Qt::blue));
        QVERIFY(store->commitPreparedShot(first) > 0);
        QVERIFY(store->commitPreparedShot(second) > 0);
    }

    // Preparations running on several threads at once never share a file.
    void concurrentPreparationsNeverShareAFile()
    {
        FreshStore store;
        QList<QColor> colors;
        for (int i = 0; i < 24; ++i)
            colors << QColor::fromHsv(i * 15, 255, 255);
        StorageService *s = &*store;
        const QList<PreparedShot> shots = QtConcurrent::blockingMapped(colors, [s](const QColor &c) {
            return s->prepareShotBlob(solidImage(16, 16, c), 1, QString(), QStringLiteral("AI"), QStringLiteral("ai"));
        });
        QSet<QString> names;
        for (int i = 0; i < shots.size(); ++i) {
            names.insert(shots[i].filename);
            QCOMPARE(QImage(shots[i].internalPath).pixel(0, 0), colors[i].rgb());
        }
        QCOMPARE(names.size(), shots.size());
        for (const PreparedShot &shot : shots)
            QVERIFY(store->commitPreparedShot(shot) > 0);
        QCOMPARE(store->totalCount(), shots.size());
    }

    void tagIsSafeInFileName_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("inName");
        QTest::newRow("AI") << QStringLiteral("ai") << QStringLiteral("AI_");
        QTest::newRow("path parts") << QStringLiteral("../../etc/x") << QStringLiteral("______ETC_X_");
        QTest::newRow("reserved characters") << QStringLiteral("a:b*c?<d>|\"e\\") << QStringLiteral("A_B_C__D___E__");
        QTest::newRow("chinese kept") << QStringLiteral("截图") << QStringLiteral("截图_");
        QTest::newRow("long tag cut") << QString(50, u'x') << QString(32, u'X') + u'_';
    }
    void tagIsSafeInFileName()
    {
        QFETCH(QString, tag);
        QFETCH(QString, inName);
        FreshStore store;
        const PreparedShot shot = store->prepareShotBlob(solidImage(2, 2, Qt::red), 1, {}, tag, {});
        QVERIFY2(shot.filename.startsWith(QStringLiteral("Vorpix_") + inName), qPrintable(shot.filename));
        QVERIFY(QRegularExpression(QStringLiteral("_\\d{8}_\\d{6}_\\d{3}\\.png$")).match(shot.filename).hasMatch());
        QCOMPARE(QFileInfo(shot.internalPath).absolutePath(), store.thumbDir());
        QVERIFY(QFile::exists(shot.internalPath));
    }

    // The oldest unpinned shots go, with their copies and tag links; pinned ones stay.
    void capacityTrimsOldestUnpinned()
    {
        FreshStore store;
        ConfigManager::instance().setHistoryCapacity(20);
        const QDateTime base = QDateTime::currentDateTime().addDays(-1);
        QList<qint64> pinned;
        for (int i = 0; i < 3; ++i) {
            pinned << addShot(*store, base.addSecs(i));
            store->setPinned(pinned.last(), true);
        }
        QList<qint64> unpinned;
        for (int i = 0; i < 20; ++i)
            unpinned << addShot(*store, base.addSecs(100 + i));
        const ShotRecord oldest = store->findShot(unpinned.first());
        store->setTags(oldest.id, {QStringLiteral("old")});
        QCOMPARE(store->totalCount(), 23);

        QSignalSpy changed(&*store, &StorageService::historyChanged);
        const qint64 newest = addShot(*store);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store->totalCount(), 23);
        QCOMPARE(store->findShot(oldest.id).id, -1);
        QVERIFY(!QFile::exists(oldest.path));
        QCOMPARE(sqlValue(QStringLiteral("SELECT COUNT(*) FROM shot_tags WHERE shot_id = ?"), {oldest.id}).toInt(), 0);
        for (const qint64 id : pinned)
            QCOMPARE(store->findShot(id).id, id);
        QCOMPARE(store->findShot(newest).id, newest);
    }

    // The AI clients' shots are trimmed among themselves: thirty of them against a
    // capacity of twenty leave the user's five captures (and the image the user kept
    // from the hidden desktop) alone, and each one trimmed takes its picture file
    // along, the one the program wrote (a file of that name the user put there since
    // stays). The user's own shots are trimmed by their own count, never for the AI's.
    // A row trimmed before its files were written says so when it is completed.
    void aiShotsAreTrimmedAmongThemselves()
    {
        FreshStore store;
        ConfigManager::instance().setHistoryCapacity(20);
        const QDateTime base = QDateTime::currentDateTime().addDays(-1);
        QList<qint64> mine;
        for (int i = 0; i < 5; ++i)
            mine << addShot(*store, base.addSecs(i));
        const qint64 kept = store->insertShot(QPixmap::fromImage(solidImage(8, 6, Qt::blue)), QString(),
                                              QStringLiteral("AI"), QStringLiteral("ai"));
        QVERIFY(kept > 0);
        QVERIFY(sqlExec(QStringLiteral("UPDATE shots SET created_at = ? WHERE id = ?"), {base.addSecs(10), kept}));
        mine << kept;

        const QString folder = store.dataDir() + QStringLiteral("/Pictures/Vorpix/AI");
        QVERIFY(QDir().mkpath(folder));
        QStringList files;
        QList<qint64> ai;
        const auto addAiShot = [&](int i) {
            const QString file = QStringLiteral("%1/Vorpix_AI_20260101_1000%2_a.png").arg(folder).arg(i, 2, 10, QLatin1Char('0'));
            PreparedShot shot = store->planShot(QSize(8, 6), 1.0, file, QStringLiteral("AI"), QStringLiteral("ai"));
            shot.byAi = true;
            shot.createdAt = base.addSecs(100 + i);
            const qint64 id = store->commitPlannedShot(shot);
            files << file;
            ai << id;
            return std::make_pair(id, shot);
        };
        const auto [firstId, first] = addAiShot(0);
        QVERIFY(firstId > 0);
        for (int i = 1; i < 30; ++i) {
            const auto [id, shot] = addAiShot(i);
            QVERIFY(id > 0);
            QVERIFY(writeFile(shot.path, "picture") && writeFile(shot.internalPath, "copy"));
            // The program notes what it wrote; the fifth is the user's own by now.
            QVERIFY(i == 5 ? writeFile(shot.path, "the user's own picture") : writtenfiles::note(shot.path));
            QVERIFY(store->completePlannedShot(id, QStringLiteral("h"), 4));
        }
        // The first AI shot was trimmed before its files came: its completion says so.
        QVERIFY(!store->completePlannedShot(firstId, QStringLiteral("h"), 4));

        for (const qint64 id : mine)
            QCOMPARE(store->findShot(id).id, id);
        QCOMPARE(store->aiShotCount(), 20);
        QCOMPARE(store->totalCount(), 26);
        for (int i = 1; i < 30; ++i) {
            QCOMPARE(store->findShot(ai[i]).id, i < 10 ? qint64(-1) : ai[i]);
            QVERIFY2(QFile::exists(files[i]) == (i >= 10 || i == 5), qPrintable(files[i]));
        }

        // Twenty more of the user's own: the user's oldest go, the AI's stay.
        for (int i = 0; i < 20; ++i)
            addShot(*store);
        QCOMPARE(store->aiShotCount(), 20);
        QCOMPARE(store->totalCount(), 40);
        for (const qint64 id : mine)
            QCOMPARE(store->findShot(id).id, qint64(-1));
        QCOMPARE(store->findShot(ai.last()).id, ai.last());
    }

    // A recording an AI client made is trimmed among the AI's entries like its
    // pictures, but its video may be one the user asked for: the file stays, and the
    // user is told where it is now that the history no longer lists it.
    void aiRecordingLeavesTheHistoryWithItsVideoKept()
    {
        FreshStore store;
        ConfigManager::instance().setHistoryCapacity(20);
        QStringList told;
        usernotice::setSink([&told](const QString &, const QString &text) { told << text; });
        const auto unsink = qScopeGuard([] { usernotice::setSink({}); });
        const QString video = store.dataDir() + QStringLiteral("/Videos/Vorpix_20260101_100000.mp4");
        QVERIFY(writeFile(video, "the AI's recording"));
        PreparedShot recording = store->prepareShotBlob(solidImage(8, 6, Qt::green), 1.0, video, QString(),
                                                        QStringLiteral("recording"));
        recording.byAi = true;
        recording.createdAt = QDateTime::currentDateTime().addDays(-1);
        const qint64 id = store->commitPreparedShot(recording);
        QVERIFY(id > 0);
        for (int i = 0; i < 20; ++i) {
            PreparedShot shot = store->prepareShotBlob(solidImage(8, 6, Qt::blue), 1.0, QString(), QStringLiteral("AI"),
                                                       QStringLiteral("ai"));
            shot.byAi = true;
            QVERIFY(store->commitPreparedShot(shot) > 0);
        }
        QCOMPARE(store->findShot(id).id, qint64(-1));
        QVERIFY(!QFile::exists(recording.internalPath));
        QVERIFY(QFile::exists(video));
        QTRY_COMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QStringLiteral("Vorpix_20260101_100000.mp4"))
                     && told.first().contains(pathdisplay::forDisplay(QFileInfo(video).absolutePath())),
                 qPrintable(told.first()));
    }

    void trimDeletesUserFileOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("deleteFiles");
        QTest::newRow("default keeps the picture") << false;
        QTest::newRow("switch on deletes it") << true;
    }
    void trimDeletesUserFileOnlyWhenAsked()
    {
        QFETCH(bool, deleteFiles);
        FreshStore store;
        ConfigManager::instance().setHistoryCapacity(20);
        ConfigManager::instance().setHistoryTrimDeletesFiles(deleteFiles);
        const QString userFile = store.dataDir() + QStringLiteral("/Pictures/mine.png");
        QDir().mkpath(QFileInfo(userFile).absolutePath());
        QVERIFY(solidImage(4, 4, Qt::red).save(userFile));

        PreparedShot saved = store->prepareShotBlob(solidImage(4, 4, Qt::red), 1, userFile, {}, {});
        saved.createdAt = QDateTime::currentDateTime().addDays(-2);
        QVERIFY(store->commitPreparedShot(saved) > 0);
        PreparedShot internal = store->prepareShotBlob(solidImage(4, 4, Qt::red), 1, {}, {}, {});
        internal.createdAt = QDateTime::currentDateTime().addDays(-2).addSecs(1);
        QVERIFY(store->commitPreparedShot(internal) > 0);
        for (int i = 0; i < 20; ++i)
            addShot(*store);

        QCOMPARE(store->totalCount(), 20);
        QVERIFY(!QFile::exists(saved.internalPath));
        QVERIFY(!QFile::exists(internal.internalPath));
        QCOMPARE(QFile::exists(userFile), !deleteFiles);
    }

    void recordingKeepsItsVideoPath()
    {
        FreshStore store;
        const QString video = store.dataDir() + QStringLiteral("/clip.mp4");
        QVERIFY(writeFile(video, QByteArray(100000, 'v')));
        QPixmap poster(64, 36);
        poster.fill(Qt::darkCyan);
        const qint64 id = store->insertShot(poster, video, QString(), QStringLiteral("recording"));
        QVERIFY(id > 0);
        ShotRecord r = store->findShot(id);
        QCOMPARE(r.path, video);
        QCOMPARE(r.category, QStringLiteral("recording"));
        QCOMPARE(r.sizeBytes, QFileInfo(StorageService::internalCopyPath(r.filename)).size());
        QVERIFY(r.sizeBytes < 100000);
        // The video does not load as an image: the poster frame comes from the copy.
        QCOMPARE(store->loadShotPixmap(r).size(), QSize(64, 36));

        QVERIFY(!store->setMediaInfo(id, 0, 0));
        QVERIFY(store->setMediaInfo(id, -5, 30));
        r = store->findShot(id);
        QCOMPARE(r.durationMs, 0);
        QCOMPARE(r.fps, 30);
        QVERIFY(!store->setMediaInfo(-1, 1000, 30));
    }

    void tagsAreTrimmedAndUnique()
    {
        FreshStore store;
        const qint64 id = addShot(*store);
        QSignalSpy changed(&*store, &StorageService::historyChanged);
        QVERIFY(store->setTags(id, {QStringLiteral("  work "), QStringLiteral("work"), QString(),
                                    QStringLiteral("Work")}));
        QCOMPARE(changed.count(), 1);
        QStringList tags = store->findShot(id).tags;
        tags.sort();
        QCOMPARE(tags, QStringList({"Work", "work"}));

        QVERIFY(store->setTags(id, {}));
        QVERIFY(store->findShot(id).tags.isEmpty());
        QCOMPARE(store->allTags(), QStringList({"Work", "work"}));
    }

    void deletingSignalsOnceAndCountsOnlyRealDeletions()
    {
        FreshStore store;
        const qint64 a = addShot(*store);
        const qint64 b = addShot(*store);
        QSignalSpy changed(&*store, &StorageService::historyChanged);
        // A missing id is not reported as deleted and changes nothing.
        QVERIFY(!store->deleteShot(987654));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(store->deleteShots({a, 987655, b}), 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store->deleteShots({987656}), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store->totalCount(), 0);
        QCOMPARE(store->deleteShots({}), 0);
        QCOMPARE(changed.count(), 1);
    }

    void referencedPathsAreExact()
    {
        FreshStore store;
        const QString saved = store.dataDir() + QStringLiteral("/Pictures/a.png");
        QPixmap pixmap(4, 4);
        pixmap.fill(Qt::red);
        QVERIFY(store->insertShot(pixmap, saved, QString(), QString()) > 0);
        QVERIFY(store->isPathReferenced(saved));
        QVERIFY(!store->isPathReferenced(saved.toUpper()));
        QVERIFY(!store->isPathReferenced(store.dataDir() + QStringLiteral("/Pictures/b.png")));
        QVERIFY(!store->isPathReferenced(QString()));
    }

    void ocrTextAndFavouriteSignal()
    {
        FreshStore store;
        const qint64 id = addShot(*store);
        QSignalSpy changed(&*store, &StorageService::historyChanged);
        QVERIFY(store->setOcrText(id, QStringLiteral("识别的文字")));
        QVERIFY(store->setPinned(id, true));
        QCOMPARE(changed.count(), 2);
        const ShotRecord r = store->findShot(id);
        QCOMPARE(r.ocrText, QStringLiteral("识别的文字"));
        QVERIFY(r.pinned);
        QCOMPARE(r.format, QStringLiteral("png"));
    }

    // Text read in a picture reaches that picture's rows: the row the reader names, or
    // every row of the same pixels. A reading the program made by itself fills only a
    // row without text; one the user asked for replaces it. An empty reading writes
    // nothing.
    void recognisedTextReachesItsRows_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QStringList>("kept"); // the two red rows' texts, then the blue one's
        const QString read = QStringLiteral("发票 2026 合计");
        const QString held = QStringLiteral("早先的文字");
        QTest::newRow("named row, asked for") << true << true << read << QStringList{read, QString(), QString()};
        QTest::newRow("named row, by itself") << true << false << read << QStringList{held, QString(), QString()};
        QTest::newRow("same picture, asked for") << false << true << read << QStringList{read, read, QString()};
        QTest::newRow("same picture, by itself") << false << false << read << QStringList{held, read, QString()};
        QTest::newRow("nothing read") << false << true << QStringLiteral(" \n") << QStringList{held, QString(), QString()};
    }
    void recognisedTextReachesItsRows()
    {
        QFETCH(bool, named);
        QFETCH(bool, replace);
        QFETCH(QString, read);
        QFETCH(QStringList, kept);
        FreshStore store;
        const QString held = QStringLiteral("早先的文字");
        // Two rows of one picture (one read before, one not) and one of another.
        const qint64 first = addShot(*store, {}, {}, held, Qt::red);
        const qint64 second = addShot(*store, {}, {}, {}, Qt::red);
        const qint64 other = addShot(*store, {}, {}, {}, Qt::blue);
        QVERIFY(first > 0 && second > 0 && other > 0);
        // A named reading names the row that holds text already.
        store->keepRecognisedText(test::solidImage(8, 6, Qt::red), read, named ? first : -1, replace);
        const auto texts = [&] {
            return QStringList{store->findShot(first).ocrText, store->findShot(second).ocrText, store->findShot(other).ocrText};
        };
        QTRY_COMPARE(texts(), kept);
        // What a search finds follows the rows.
        HistoryFilter search;
        search.text = QStringLiteral("合计");
        QCOMPARE(store->listShots(search).size(), qsizetype(kept.count(read)));
    }
};

QTEST_MAIN(TestShotRecords)
#include "tst_shotrecords.moc"
