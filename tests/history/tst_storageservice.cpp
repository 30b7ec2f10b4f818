// The history database itself: schema of a new file, migration of an old one, the
// store before it is ready, internal copies, and the two small shared functions.

#include "history/bytesize.h"
#include "history/searchtext.h"
#include "history/sqlitememory.h"
#include "base/usernotice.h"
#include "history/storageservice.h"
#include "historytest.h"
#include "procstatus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <sqlite3.h>

using namespace vorpix;
using namespace vorpix::test;

namespace {

QStringList columnsOf(const QString &table)
{
    QStringList names;
    QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
    q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        names << q.value(1).toString();
    return names;
}

QStringList schemaObjects()
{
    QStringList names;
    QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
    q.exec(QStringLiteral("SELECT type || ':' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
                          "AND name NOT LIKE 'shot_search_%' ORDER BY name"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Writes a database as an older version left it: no category, duration or fps in
// shots, no turn_json in messages, only two late audit columns, and a search index
// holding the texts as they are.
void writeLegacyDatabase(const QString &path)
{
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("legacy"));
        d.setDatabaseName(path);
        QVERIFY(d.open());
        QSqlQuery q(d);
        const char *statements[] = {
            "CREATE TABLE shots (id INTEGER PRIMARY KEY AUTOINCREMENT, filename TEXT NOT NULL UNIQUE, "
            "path TEXT NOT NULL, width INTEGER NOT NULL, height INTEGER NOT NULL, size_bytes INTEGER NOT NULL, "
            "format TEXT NOT NULL, sha256 TEXT NOT NULL, ocr_text TEXT, created_at DATETIME NOT NULL, "
            "pinned INTEGER DEFAULT 0)",
            "CREATE VIRTUAL TABLE shot_search USING fts5(filename, ocr_text)",
            "CREATE TABLE messages (id INTEGER PRIMARY KEY AUTOINCREMENT, conversation_id INTEGER NOT NULL, "
            "role TEXT NOT NULL, text TEXT NOT NULL, image_bytes BLOB, created_at DATETIME NOT NULL)",
            "CREATE TABLE mcp_audit (id INTEGER PRIMARY KEY AUTOINCREMENT, source TEXT NOT NULL, "
            "tool TEXT NOT NULL, params TEXT, result TEXT, verdict TEXT NOT NULL, created_at DATETIME NOT NULL, "
            "thumb BLOB, origin TEXT NOT NULL DEFAULT '')",
            "INSERT INTO shots VALUES (1, 'Vorpix_AI_20240101_101010_100.png', '/p/1.png', 1, 1, 1, 'png', 'h', "
            "'截图工具 使用说明', '2024-01-01T10:10:10.100', 0)",
            "INSERT INTO shots VALUES (2, 'Vorpix_AIX20240101_101010_200.png', '/p/2.png', 1, 1, 1, 'png', 'h', "
            "NULL, '2024-01-01T10:10:10.200', 0)",
            "INSERT INTO shots VALUES (3, 'VorpixXAI_20240101_101010_300.png', '/p/3.png', 1, 1, 1, 'png', 'h', "
            "NULL, '2024-01-01T10:10:10.300', 0)",
            "INSERT INTO shots VALUES (4, 'Vorpix_20240101_101010_400.png', '/p/Vorpix_Region_2024-01-01_10-10-10.png', "
            "1, 1, 1, 'png', 'h', NULL, '2024-01-01T10:10:10.400', 0)",
            "INSERT INTO shot_search(rowid, filename, ocr_text) SELECT id, filename, COALESCE(ocr_text, '') "
            "FROM shots",
            // An index row of a shot deleted long ago.
            "INSERT INTO shot_search(rowid, filename, ocr_text) VALUES (99, 'gone.png', '截图工具')",
        };
        for (const char *s : statements)
            QVERIFY2(q.exec(QString::fromUtf8(s)), s);
        // An AI image the user kept from the hidden desktop: its path is its internal copy.
        const QString kept = QStringLiteral("Vorpix_AI_20240101_101010_500.png");
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO shots VALUES (5, ?, ?, 1, 1, 1, 'png', 'h', NULL, "
                                         "'2024-01-01T10:10:10.500', 0)")));
        q.addBindValue(kept);
        q.addBindValue(QString(QFileInfo(path).absolutePath() + QStringLiteral("/thumbnails/") + kept));
        QVERIFY(q.exec());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO shot_search(rowid, filename, ocr_text) VALUES (5, '%1', '')").arg(kept)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("legacy"));
}

} // namespace

class TestStorageService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newDatabaseHasEveryTableAndIndex()
    {
        FreshStore store;
        QVERIFY(store.ok());
        QVERIFY(QFile::exists(store.dataDir() + QStringLiteral("/history.db")));
        QVERIFY(QDir(store.thumbDir()).exists());
        QCOMPARE(store->dbPath(), store.dataDir() + QStringLiteral("/history.db"));

        QCOMPARE(schemaObjects(),
                 QStringList({"table:conversations", "table:dropped_copies", "index:idx_mcp_audit_created",
                              "index:idx_msg_conv", "index:idx_shots_created", "table:mcp_audit", "table:messages",
                              "table:pinned_sessions", "table:shot_search", "table:shot_tags", "table:shots",
                              "table:tags"}));
        QCOMPARE(columnsOf(QStringLiteral("shots")),
                 QStringList({"id", "filename", "path", "width", "height", "size_bytes", "format", "sha256",
                              "ocr_text", "created_at", "pinned", "category", "duration_ms", "fps", "by_ai"}));
        QCOMPARE(columnsOf(QStringLiteral("mcp_audit")),
                 QStringList({"id", "source", "tool", "params", "result", "verdict", "created_at", "thumb",
                              "origin", "locked", "frames", "ended_at"}));
        QCOMPARE(columnsOf(QStringLiteral("messages")).last(), QStringLiteral("turn_json"));
        QCOMPARE(sqlValue(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
        QCOMPARE(sqlValue(QStringLiteral("PRAGMA user_version")).toInt(), searchtext::kIndexVersion);

        // Ready stays ready; a second call changes nothing.
        QVERIFY(store->initialize());
        QCOMPARE(schemaObjects().size(), 12);
    }

    // A connection takes cache pages as it reads them and gives them back when
    // released: at rest it keeps its schema, not the block of twenty pages (over
    // 80 KB) SQLite hands each connection on its first read by default.
    void connectionAtRestKeepsNoPageBlock()
    {
        FreshStore store;
        QVERIFY(store.ok());
        {
            QSqlQuery fill(QSqlDatabase::database(StorageService::dbConnectionName()));
            QVERIFY(fill.exec(QStringLiteral("CREATE TABLE filler (t TEXT)")));
            QVERIFY(fill.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                                             "WHERE x < 200) INSERT INTO filler SELECT hex(randomblob(1000)) FROM n")));
        }
        const sqlite3_int64 before = sqlite3_memory_used();
        {
            QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
            probe.setDatabaseName(store->dbPath());
            QVERIFY(probe.open());
            QSqlQuery read(probe);
            // A small read holds its few pages only.
            QVERIFY(read.exec(QStringLiteral("SELECT count(*) FROM shots")));
            QVERIFY(read.next());
            const sqlite3_int64 small = sqlite3_memory_used() - before;
            QVERIFY2(small < 20 * 4096, qPrintable(QString::number(small)));
            QVERIFY(read.exec(QStringLiteral("SELECT count(*), sum(length(t)) FROM filler")));
            QVERIFY(read.next());
            QCOMPARE(read.value(1).toLongLong(), 200 * 2000);
            const sqlite3_int64 reading = sqlite3_memory_used() - before;
            // About a hundred pages of rows were read into the cache...
            QVERIFY2(reading > 100 * 4096, qPrintable(QString::number(reading)));
            read.finish();
            QVERIFY(sqlitememory::releaseCache(probe));
            // ...and went back: what stays is the schema.
            const sqlite3_int64 atRest = sqlite3_memory_used() - before;
            QVERIFY2(atRest < 20 * 4096, qPrintable(QString::number(atRest)));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    }

    void oldDatabaseMigrates()
    {
        ScopedDataHome home;
        QDir().mkpath(home.dataDir());
        writeLegacyDatabase(home.dataDir() + QStringLiteral("/history.db"));

        StorageService store;
        QVERIFY(store.initialize());

        QCOMPARE(columnsOf(QStringLiteral("shots")).mid(11),
                 QStringList({"category", "duration_ms", "fps", "by_ai"}));
        QCOMPARE(columnsOf(QStringLiteral("mcp_audit")).mid(7),
                 QStringList({"thumb", "origin", "locked", "frames", "ended_at"}));
        QCOMPARE(columnsOf(QStringLiteral("messages")).last(), QStringLiteral("turn_json"));

        // Only names built with the tag "AI" become AI images.
        QCOMPARE(store.findShot(1).category, QStringLiteral("ai"));
        QCOMPARE(store.findShot(2).category, QStringLiteral("screenshot"));
        QCOMPARE(store.findShot(3).category, QStringLiteral("screenshot"));
        QCOMPARE(store.findShot(4).category, QStringLiteral("screenshot"));
        QCOMPARE(store.findShot(5).category, QStringLiteral("ai"));
        // An AI client's picture (in a folder of its own) is counted apart from the
        // user's shots; the AI image the user kept from the hidden desktop (its path
        // the internal copy) stays the user's.
        QCOMPARE(sqlValue(QStringLiteral("SELECT group_concat(id) FROM shots WHERE by_ai = 1")).toString(), QStringLiteral("1"));
        QCOMPARE(store.aiShotCount(), 1);

        // The index was rebuilt in the searchable form: a word inside the Chinese run
        // is found, and the row of the deleted shot is gone.
        HistoryFilter f;
        f.text = QStringLiteral("工具");
        const QList<ShotRecord> found = store.listShots(f);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().id, 1);
        // ...and holds the name of the file a shot points at, not only its own.
        f.text = QStringLiteral("Region");
        QCOMPARE(store.listShots(f).size(), 1);
        QCOMPARE(store.listShots(f).first().id, 4);
        QCOMPARE(sqlValue(QStringLiteral("SELECT COUNT(*) FROM shot_search")).toInt(), 5);
        QCOMPARE(sqlValue(QStringLiteral("PRAGMA user_version")).toInt(), searchtext::kIndexVersion);
    }

    // An index of another form rebuilt over a shot whose recognised text and names
    // another program made tens of megabytes long: each field is read to what the index
    // holds of it, and the rebuild still ends with the shot found by its text's start.
    void indexRebuildReadsEachFieldToItsBound()
    {
        ScopedDataHome home;
        {
            StorageService store;
            QVERIFY(store.initialize());
            const qint64 id = addShot(store, {}, {}, QStringLiteral("short"));
            QVERIFY(id > 0);
            const QString chars = QStringLiteral("replace(hex(zeroblob(%1)), '0', '%2')");
            QVERIFY(sqlExec(QStringLiteral("UPDATE shots SET ocr_text = 'head ' || %1 || ' tailword', "
                                           "filename = 'name' || %2, path = '/p/' || %3 WHERE id = ?")
                                .arg(chars.arg(20000000).arg(QStringLiteral("x")), chars.arg(4000000).arg(QStringLiteral("n")), chars.arg(4000000).arg(QStringLiteral("p"))),
                            {id}));
            QVERIFY(sqlExec(QStringLiteral("PRAGMA user_version = 1")));
        }
        const QString self = QStringLiteral("self");
        const long before = restartPeakKiB(self);
        StorageService store;
        QVERIFY(store.initialize());
        const long grown = procStatusKiB(self, "VmHWM:") - before;
        // Read whole, the fields would take some 300 MB on their way into the index.
        QVERIFY2(grown < 48 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
        QCOMPARE(sqlValue(QStringLiteral("PRAGMA user_version")).toInt(), searchtext::kIndexVersion);
        HistoryFilter f;
        f.text = QStringLiteral("head");
        QCOMPARE(store.listShots(f).size(), 1);
        f.text = QStringLiteral("tailword");
        QCOMPARE(store.listShots(f).size(), 0);
    }

    void auditTableGetsOnlyMissingColumns()
    {
        // thumb and origin exist already: exactly the other three are added, in order,
        // without an "SQL failed" line for the two present ones.
        ScopedDataHome home;
        QDir().mkpath(home.dataDir());
        writeLegacyDatabase(home.dataDir() + QStringLiteral("/history.db"));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("SQL failed")));
        StorageService store;
        QVERIFY(store.initialize());
        QCOMPARE(columnsOf(QStringLiteral("mcp_audit")).size(), 12);
    }

    // A history.db whose first bytes were overwritten ("file is not a database") is kept
    // aside as it is, the user is told where, and a new history starts. While it lies
    // there the history answers for no file: no sweep takes a copy of the shots it
    // holds for unused.
    void unreadableHistoryIsKeptAside()
    {
        ScopedDataHome home;
        QDir().mkpath(home.dataDir());
        const QString db = home.dataDir() + QStringLiteral("/history.db");
        QPixmap pixmap(4, 4);
        pixmap.fill(Qt::red);
        {
            StorageService first;
            QVERIFY(first.initialize());
            QVERIFY(first.insertShot(pixmap, QStringLiteral("/pictures/a.png"), QString(), QString()) > 0);
            QVERIFY(first.isPathReferenced(QStringLiteral("/pictures/a.png")));
            QVERIFY(!first.isPathReferenced(QStringLiteral("/pictures/b.png")));
        }
        QByteArray bytes = readFile(db);
        QVERIFY(bytes.startsWith("SQLite format 3"));
        bytes.replace(0, 16, "not a database!!");
        QVERIFY(writeFile(db, bytes));

        QStringList told;
        usernotice::setSink([&told](const QString &title, const QString &text) { told << title + u'|' + text; });
        StorageService store;
        QVERIFY(store.initialize());
        QTRY_COMPARE(told.size(), 1);
        usernotice::setSink({});
        const QStringList aside = QDir(home.dataDir()).entryList({QStringLiteral("history.db.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readFile(home.dataDir() + u'/' + aside.first()), bytes);
        QVERIFY2(told.first().contains(QDir::toNativeSeparators(home.dataDir() + u'/' + aside.first())), qPrintable(told.first()));

        QVERIFY(!store.answersForEveryFile());
        QVERIFY(store.isNew());
        QVERIFY(store.droppedCopies(100).isEmpty());
        QVERIFY(store.isPathReferenced(QStringLiteral("/pictures/b.png")));
        // The new history works.
        QCOMPARE(store.totalCount(), 0);
        QVERIFY(store.insertShot(pixmap, QStringLiteral("/pictures/c.png"), QString(), QString()) > 0);
        QCOMPARE(store.totalCount(), 1);
    }

    // A history.db that is missing or empty starts a new history that judges no copy it
    // finds; one missing or empty beside its log of writes keeps that log aside (SQLite
    // would drop it) and answers for no file while it lies there.
    void aNewHistoryRecordedNothing_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("logAside");
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("0 bytes") << "empty" << false;
        QTest::newRow("missing, its log left") << "missing with log" << true;
        QTest::newRow("0 bytes, its log left") << "empty with log" << true;
    }
    void aNewHistoryRecordedNothing()
    {
        QFETCH(QString, state);
        QFETCH(bool, logAside);
        ScopedDataHome home;
        QDir().mkpath(home.dataDir());
        const QString db = home.dataDir() + QStringLiteral("/history.db");
        {
            StorageService first;
            QVERIFY(first.initialize());
            QVERIFY(first.isNew());
            QVERIFY(first.insertShot(QPixmap(4, 4), {}, QString(), QString()) > 0);
        }
        QVERIFY(QFile::remove(db));
        if (state.startsWith(QLatin1String("empty")))
            QVERIFY(writeFile(db, {}));
        QFile::remove(db + QStringLiteral("-shm"));
        if (logAside)
            QVERIFY(writeFile(db + QStringLiteral("-wal"), "the log of a lost history, its rows in it"));
        else
            QFile::remove(db + QStringLiteral("-wal"));
        StorageService store;
        QVERIFY(store.initialize());
        QVERIFY(store.isNew());
        QVERIFY(store.droppedCopies(100).isEmpty());
        QCOMPARE(store.totalCount(), 0);
        const QStringList aside =
            QDir(home.dataDir()).entryList({QStringLiteral("history.db.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), logAside ? 1 : 0);
        QCOMPARE(store.answersForEveryFile(), !logAside);
        if (logAside) {
            QVERIFY(aside.first().endsWith(QLatin1String("-wal")));
            QCOMPARE(readFile(home.dataDir() + u'/' + aside.first()), QByteArray("the log of a lost history, its rows in it"));
        }
    }

    // A deleted shot's copy whose file could not be removed stays on record as dropped,
    // so a later start removes it on that word; once it is gone the record goes. A copy
    // a row names is never listed.
    void aDroppedCopyStaysOnRecordUntilItIsGone()
    {
        ScopedDataHome home;
        StorageService store;
        QVERIFY(store.initialize());
        const qint64 kept = store.insertShot(QPixmap(4, 4), {}, QString(), QString());
        const qint64 dropped = store.insertShot(QPixmap(5, 5), {}, QString(), QString());
        QVERIFY(kept > 0 && dropped > 0);
        const QString name = store.findShot(dropped).filename;
        const QString copies = home.dataDir() + QStringLiteral("/thumbnails");
        // Something that is no file lies under the copy's name: it cannot be removed now.
        const QString copy = copies + u'/' + name;
        QVERIFY(QFile::remove(copy) && QDir().mkpath(copy + QStringLiteral("/inside")));
        QVERIFY(store.deleteShot(dropped));
        QCOMPARE(store.findShot(dropped).id, -1);
        QCOMPARE(store.droppedCopies(100), QStringList{name});
        QVERIFY(QDir(copy).removeRecursively());
        store.forgetDroppedCopies({name});
        QVERIFY(store.droppedCopies(100).isEmpty());
        QVERIFY(store.deleteShot(kept));
        QVERIFY(store.droppedCopies(100).isEmpty());
    }

    void notReadyStoreAnswersEmpty()
    {
        ScopedDataHome home;
        StorageService store;
        QSignalSpy changed(&store, &StorageService::historyChanged);
        QPixmap pixmap(4, 4);
        pixmap.fill(Qt::red);

        QCOMPARE(store.insertShot(pixmap, QString(), QString(), QString()), -1);
        QCOMPARE(store.commitPreparedShot(store.prepareShotBlob(pixmap.toImage(), 1, {}, {}, {})), -1);
        QVERIFY(store.listShots(HistoryFilter()).isEmpty());
        QCOMPARE(store.findShot(1).id, -1);
        QCOMPARE(store.latestShot().id, -1);
        QVERIFY(!store.deleteShot(1));
        QCOMPARE(store.deleteShots({1, 2}), 0);
        QVERIFY(!store.setTags(1, {QStringLiteral("x")}));
        // A store that cannot answer never lets a file be taken for unused.
        QVERIFY(store.isPathReferenced(QStringLiteral("/x.png")));
        QVERIFY(store.droppedCopies(100).isEmpty());
        QCOMPARE(store.totalCount(), 0);
        QCOMPARE(store.createConversation(QStringLiteral("t")), -1);
        QCOMPARE(store.insertPinSessionEncoded("png", {}), -1);
        QCOMPARE(store.insertMcpAudit("s", "t", {}, {}, "auto", {}, {}), -1);
        QCOMPARE(store.purgeMcpAuditOlderThan(30), 0);
        QCOMPARE(store.lockedRemoteAuditSince(0).maxId, 0);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!QFile::exists(home.dataDir() + QStringLiteral("/history.db")));
    }

    void internalCopyHelpers()
    {
        ScopedDataHome home;
        QCOMPARE(StorageService::internalCopyPath(QString()), QString());
        QCOMPARE(StorageService::internalCopyPath(QStringLiteral("a.png")),
                 home.dataDir() + QStringLiteral("/thumbnails/a.png"));
        QVERIFY(StorageService::encodePng(QImage()).isEmpty());
        const QByteArray png = StorageService::encodePng(solidImage(3, 2, Qt::blue));
        QCOMPARE(QImage::fromData(png, "PNG").size(), QSize(3, 2));

        StorageService store;
        const QString written = store.writeThumbnailImage(solidImage(5, 4, Qt::green), QStringLiteral("w.png"));
        QCOMPARE(written, StorageService::internalCopyPath(QStringLiteral("w.png")));
        QCOMPARE(QImage(written).size(), QSize(5, 4));
    }

    // Deleting a shot removes its internal copy, and its path only when that lies in
    // the thumbnails folder itself: a sibling folder whose name merely begins the same
    // way and the user's own pictures are left alone.
    void deleteRemovesOnlyInternalFiles_data()
    {
        QTest::addColumn<QString>("pathInData");
        QTest::addColumn<bool>("pathDeleted");
        QTest::newRow("user picture folder") << QStringLiteral("Pictures/shot.png") << false;
        QTest::newRow("sibling folder") << QStringLiteral("thumbnails-old/shot.png") << false;
        QTest::newRow("inside thumbnails") << QStringLiteral("thumbnails/other.png") << true;
    }
    void deleteRemovesOnlyInternalFiles()
    {
        QFETCH(QString, pathInData);
        QFETCH(bool, pathDeleted);
        FreshStore store;
        const QString path = store.dataDir() + u'/' + pathInData;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(solidImage(4, 4, Qt::red).save(path));

        const PreparedShot shot = store->prepareShotBlob(solidImage(4, 4, Qt::red), 1, path, {}, {});
        QVERIFY(QFile::exists(shot.internalPath));
        const qint64 id = store->commitPreparedShot(shot);
        QVERIFY(id > 0);
        QVERIFY(store->deleteShot(id));
        QVERIFY(!QFile::exists(shot.internalPath));
        QCOMPARE(!QFile::exists(path), pathDeleted);
        QCOMPARE(store->findShot(id).id, -1);
    }

    // Clearing the whole history deletes every row, search entry, tag link and internal
    // copy in one go (the one-by-one delete took 20 s for 100,000 shots); the user's own
    // pictures stay, and the store goes on taking shots.
    void deleteAllShotsClearsTheHistoryAtOnce()
    {
        FreshStore store;
        const QString own = store.dataDir() + QStringLiteral("/Pictures/mine.png");
        QDir().mkpath(QFileInfo(own).absolutePath());
        QVERIFY(solidImage(4, 4, Qt::red).save(own));
        QStringList copies;
        for (const QString &path : {own, QString(), QString()}) {
            const PreparedShot shot = store->prepareShotBlob(solidImage(4, 4, Qt::red), 1, path, {}, {});
            const qint64 id = store->commitPreparedShot(shot);
            QVERIFY(id > 0);
            QVERIFY(store->setTags(id, {QStringLiteral("发票")}));
            QVERIFY(store->setOcrText(id, QStringLiteral("报销单 2026")));
            copies << shot.internalPath;
        }
        QSignalSpy changed(store.operator->(), &StorageService::historyChanged);
        QCOMPARE(store->deleteAllShots(), 3);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store->totalCount(), 0);
        for (const QString &copy : std::as_const(copies))
            QVERIFY2(!QFile::exists(copy), qPrintable(copy));
        QVERIFY(QFile::exists(own));
        QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
        QVERIFY(q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM shot_search) + (SELECT COUNT(*) FROM shot_tags)")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(store->deleteAllShots(), 0);

        const PreparedShot next = store->prepareShotBlob(solidImage(4, 4, Qt::blue), 1, {}, {}, {});
        QVERIFY(store->commitPreparedShot(next) > 0);
        QCOMPARE(store->totalCount(), 1);
    }

    void videoFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("video");
        QTest::newRow("mp4 capitals") << QStringLiteral("C:/clips/Rec.MP4") << true;
        QTest::newRow("webm") << QStringLiteral("/x/a.b.webm") << true;
        QTest::newRow("mkv mov avi") << QStringLiteral("x.mkv") << true;
        QTest::newRow("gif") << QStringLiteral("/x/anim.gif") << false;
        QTest::newRow("no suffix") << QStringLiteral("/x/mp4") << false;
        QTest::newRow("dot in folder") << QStringLiteral("/x.mp4/file") << false;
    }
    void videoFiles()
    {
        QFETCH(QString, path);
        QFETCH(bool, video);
        QCOMPARE(isVideoFile(path), video);
    }

    void byteSizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        QTest::newRow("rounds up a unit") << qint64(1048575) << "1.0 MB";
        QTest::newRow("5 TB") << qint64(5) * 1024 * 1024 * 1024 * 1024 << "5.0 TB";
        QTest::newRow("stays TB") << qint64(1024) * 1024 * 1024 * 1024 * 1024 << "1024.0 TB";
    }
    void byteSizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(bytesize::forDisplay(bytes), text);
    }

    void negativeByteSizeReadsZeroAndWarns()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("negative byte count = -1")));
        QCOMPARE(bytesize::forDisplay(-1), QStringLiteral("0 B"));
    }
};

QTEST_MAIN(TestStorageService)
#include "tst_storageservice.moc"
