#include "history/storageservice.h"

#include "app/application.h"
#include "base/checkedfile.h"
#include "capture/output/pngwriter.h"
#include "base/logger.h"
#include "base/namepattern.h"
#include "base/usernotice.h"
#include "history/searchtext.h"
#include "history/sqlitememory.h"
#include "history/storagesql_p.h"
#include "history/walsync.h"
#include "base/outsidetext.h"
#include "platform/largeimage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>

namespace vorpix {

namespace storagesql {

QSqlDatabase db()
{
    return QSqlDatabase::database(StorageService::dbConnectionName(), true);
}

namespace {

// Statements that change rows; after them the write-ahead log is synced shortly.
bool changesRows(const QString &statement)
{
    const QStringView head = QStringView(statement).trimmed().left(7);
    for (const char *verb : {"INSERT", "UPDATE", "DELETE", "REPLACE"}) {
        if (head.startsWith(QLatin1String(verb), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

bool exec(const QString &statement)
{
    QSqlQuery q(db());
    if (q.exec(statement)) {
        if (changesRows(statement))
            walsync::noteWrite();
        return true;
    }
    qCWarning(vpService).noquote() << "SQL failed:" << statement << "·" << q.lastError().text();
    return false;
}

bool run(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    if (!query.prepare(statement))
        return false;
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        return false;
    if (changesRows(statement))
        walsync::noteWrite();
    return true;
}

QVariant scalar(const QString &statement, const QVariant &fallback)
{
    QSqlQuery q(db());
    if (q.exec(statement) && q.next())
        return q.value(0);
    return fallback;
}

bool hasColumn(const QString &table, const QString &column)
{
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        return false;
    while (q.next()) {
        if (q.value(1).toString() == column)
            return true;
    }
    return false;
}

QString thumbDir()
{
    return Application::dataPath() + QStringLiteral("/thumbnails");
}

bool isInsideThumbDir(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString folder = QFileInfo(thumbDir()).canonicalFilePath();
    if (file.isEmpty() || folder.isEmpty())
        return false;
    return file.startsWith(folder + u'/');
}

bool removeInternalCopy(const QString &filename, const QString &path)
{
    bool gone = true;
    if (!filename.isEmpty()) {
        const QString copy = thumbDir() + u'/' + filename;
        if (isInsideThumbDir(copy))
            gone = QFile::remove(copy);
    }
    if (isInsideThumbDir(path))
        QFile::remove(path);
    return gone;
}

QString indexedNames(const QString &filename, const QString &path)
{
    const QString shown = QFileInfo(path).fileName();
    return searchtext::searchableText(shown.isEmpty() || shown == filename ? filename : filename + u' ' + shown);
}

QByteArray bytesPrefix(const char *table, const char *column, qint64 rowid, qint64 maxBytes, qint64 *wholeBytes)
{
    if (wholeBytes)
        *wholeBytes = 0;
    const QVariant handle = db().driver()->handle();
    sqlite3 *connection = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                              ? *static_cast<sqlite3 *const *>(handle.constData())
                              : nullptr;
    sqlite3_blob *blob = nullptr;
    // A NULL field, or a row that is gone, opens no handle: it holds nothing.
    if (!connection || sqlite3_blob_open(connection, "main", table, column, rowid, 0, &blob) != SQLITE_OK) {
        if (blob)
            sqlite3_blob_close(blob);
        return {};
    }
    const qint64 bytes = sqlite3_blob_bytes(blob);
    const qint64 wanted = std::min<qint64>(bytes, std::max<qint64>(maxBytes, 0));
    QByteArray data(qsizetype(wanted), Qt::Uninitialized);
    const bool read = wanted == 0 || sqlite3_blob_read(blob, data.data(), int(wanted), 0) == SQLITE_OK;
    sqlite3_blob_close(blob);
    if (!read)
        return {};
    if (wholeBytes)
        *wholeBytes = bytes;
    return data;
}

QString textPrefix(const char *table, const char *column, qint64 rowid, qsizetype maxChars, bool *cut)
{
    *cut = false;
    qint64 bytes = 0;
    // A character takes at most four bytes of UTF-8.
    const QByteArray data = bytesPrefix(table, column, rowid, qint64(maxChars) * 4, &bytes);
    const bool partial = data.size() < bytes;
    QString text = partial ? outsidetext::fromUtf8Prefix(data) : QString::fromUtf8(data);
    *cut = partial;
    if (text.size() > maxChars) {
        text.truncate(maxChars > 0 && text.at(maxChars - 1).isHighSurrogate() ? maxChars - 1 : maxChars);
        *cut = true;
    }
    return text;
}

void warnFailed(const char *operation, const QSqlQuery &query)
{
    qCWarning(vpService).noquote() << QLatin1String(operation) + QLatin1String(" failed:")
                                   << query.lastError().text();
}

} // namespace storagesql

using namespace storagesql;

namespace {

// From the store's opening to the release of what the start's reads cached.
constexpr int kStartQuietMs = 8000;

const char *const kSchemaShots = "CREATE TABLE IF NOT EXISTS shots ("
                                 "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "filename TEXT NOT NULL UNIQUE, "
                                 "path TEXT NOT NULL, "
                                 "width INTEGER NOT NULL, "
                                 "height INTEGER NOT NULL, "
                                 "size_bytes INTEGER NOT NULL, "
                                 "format TEXT NOT NULL, "
                                 "sha256 TEXT NOT NULL, "
                                 "ocr_text TEXT, "
                                 "created_at DATETIME NOT NULL, "
                                 "pinned INTEGER DEFAULT 0, "
                                 "category TEXT NOT NULL DEFAULT 'screenshot')";

// Marks the shots an AI client took (MCP tools and the chat's tool calls): the
// capacity trims them among themselves, never the user's own captures for them.
const char *const kAddByAi = "ALTER TABLE shots ADD COLUMN by_ai INTEGER NOT NULL DEFAULT 0";

const char *const kSchemaMiddle[] = {
    "CREATE TABLE IF NOT EXISTS tags ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "name TEXT UNIQUE NOT NULL)",

    "CREATE TABLE IF NOT EXISTS shot_tags ("
    "shot_id INTEGER NOT NULL, "
    "tag_id INTEGER NOT NULL, "
    "PRIMARY KEY(shot_id, tag_id), "
    "FOREIGN KEY(shot_id) REFERENCES shots(id) ON DELETE CASCADE, "
    "FOREIGN KEY(tag_id) REFERENCES tags(id))",

    "CREATE INDEX IF NOT EXISTS idx_shots_created ON shots(created_at DESC)",

    "CREATE VIRTUAL TABLE IF NOT EXISTS shot_search USING fts5(filename, ocr_text)",

    "CREATE TABLE IF NOT EXISTS conversations ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "title TEXT NOT NULL, "
    "created_at DATETIME NOT NULL, "
    "updated_at DATETIME NOT NULL)",

    "CREATE TABLE IF NOT EXISTS messages ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "conversation_id INTEGER NOT NULL, "
    "role TEXT NOT NULL, "
    "text TEXT NOT NULL, "
    "image_bytes BLOB, "
    "created_at DATETIME NOT NULL, "
    "FOREIGN KEY(conversation_id) REFERENCES conversations(id) ON DELETE CASCADE)",

    "CREATE INDEX IF NOT EXISTS idx_msg_conv ON messages(conversation_id, created_at)",
};

const char *const kSchemaLate[] = {
    "CREATE TABLE IF NOT EXISTS pinned_sessions ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "image_bytes BLOB NOT NULL, "
    "x INTEGER NOT NULL, "
    "y INTEGER NOT NULL, "
    "w INTEGER NOT NULL, "
    "h INTEGER NOT NULL, "
    "zoom REAL NOT NULL, "
    "opacity REAL NOT NULL, "
    "on_top INTEGER NOT NULL, "
    "border INTEGER NOT NULL, "
    "hidden INTEGER NOT NULL DEFAULT 0, "
    "created_at DATETIME NOT NULL, "
    "updated_at DATETIME NOT NULL)",

    "CREATE TABLE IF NOT EXISTS mcp_audit ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "source TEXT NOT NULL, "
    "tool TEXT NOT NULL, "
    "params TEXT, "
    "result TEXT, "
    "verdict TEXT NOT NULL, "
    "created_at DATETIME NOT NULL)",

    "CREATE INDEX IF NOT EXISTS idx_mcp_audit_created ON mcp_audit(created_at DESC)",

    // The history's own copies whose rows it deleted, until their files are gone: the
    // only copies a later start may remove on the history's word.
    "CREATE TABLE IF NOT EXISTS dropped_copies (filename TEXT PRIMARY KEY)",
};

struct LateColumn {
    const char *name;
    const char *alter;
};

const LateColumn kAuditLateColumns[] = {
    {"thumb", "ALTER TABLE mcp_audit ADD COLUMN thumb BLOB"},
    {"origin", "ALTER TABLE mcp_audit ADD COLUMN origin TEXT NOT NULL DEFAULT ''"},
    {"locked", "ALTER TABLE mcp_audit ADD COLUMN locked INTEGER NOT NULL DEFAULT 0"},
    {"frames", "ALTER TABLE mcp_audit ADD COLUMN frames INTEGER NOT NULL DEFAULT 0"},
    {"ended_at", "ALTER TABLE mcp_audit ADD COLUMN ended_at DATETIME"},
};

void addMissingAuditColumns()
{
    QStringList present;
    QSqlQuery q(db());
    const bool listed = q.exec(QStringLiteral("PRAGMA table_info(mcp_audit)"));
    while (listed && q.next())
        present << q.value(1).toString();
    for (const LateColumn &c : kAuditLateColumns) {
        if (!listed || !present.contains(QLatin1String(c.name)))
            exec(QLatin1String(c.alter));
    }
}

int userVersion()
{
    return scalar(QStringLiteral("PRAGMA user_version"), -1).toInt();
}

// Rewrites the full-text index from the shots in the current searchable form. Runs
// once for a database whose index was written in another form (or by an older
// version); in one transaction, so a failure leaves the old index as it was and the
// next start tries again. Rows of deleted shots are dropped on the way.
void rebuildSearchIndexIfStale()
{
    const int version = userVersion();
    if (version < 0 || version == searchtext::kIndexVersion)
        return;
    QSqlDatabase d = db();
    if (!d.transaction()) {
        qCWarning(vpService).noquote() << "Search index · rebuild skipped · error =" << d.lastError().text();
        return;
    }
    bool ok = true;
    int rows = 0;
    QSqlQuery clear(d);
    ok = clear.exec(QStringLiteral("DELETE FROM shot_search"));
    QSqlQuery read(d);
    read.setForwardOnly(true);
    // The shots' fields are read in place, each up to what the index holds of it: a
    // crafted row of hundreds of megabytes costs no more than one the program wrote.
    ok = ok && read.exec(QStringLiteral("SELECT id FROM shots"));
    QSqlQuery insert(d);
    ok = ok && insert.prepare(QStringLiteral("INSERT INTO shot_search(rowid, filename, ocr_text) VALUES (?, ?, ?)"));
    bool cut = false;
    while (ok && read.next()) {
        const qint64 id = read.value(0).toLongLong();
        const QString filename = textPrefix("shots", "filename", id, searchtext::kMaxIndexedNameChars, &cut);
        const QString path = textPrefix("shots", "path", id, searchtext::kMaxIndexedNameChars * 4, &cut);
        insert.addBindValue(id);
        insert.addBindValue(indexedNames(filename, path));
        insert.addBindValue(searchtext::searchableText(textPrefix("shots", "ocr_text", id, searchtext::kMaxIndexedChars, &cut)));
        ok = insert.exec();
        ++rows;
    }
    QSqlQuery mark(d);
    ok = ok && mark.exec(QStringLiteral("PRAGMA user_version = %1").arg(searchtext::kIndexVersion));
    if (ok && d.commit()) {
        qCInfo(vpService).noquote() << "Search index · rebuilt · rows =" << rows << "· from version =" << version;
        return;
    }
    const QString error = !clear.lastError().text().isEmpty() ? clear.lastError().text()
                          : !read.lastError().text().isEmpty() ? read.lastError().text()
                          : !insert.lastError().text().isEmpty() ? insert.lastError().text()
                                                                  : d.lastError().text();
    d.rollback();
    qCWarning(vpService).noquote() << "Search index · rebuild failed · error =" << error;
}

} // namespace

bool StorageService::isUnreadable(QSqlDatabase &d, QString *why)
{
    QSqlQuery probe(d);
    if (probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return false;
    // SQLITE_CORRUPT and SQLITE_NOTADB; a busy or locked file is readable later.
    const QString code = probe.lastError().nativeErrorCode();
    if (code != QLatin1String("11") && code != QLatin1String("26"))
        return false;
    *why = probe.lastError().databaseText();
    return true;
}

QString StorageService::setAsideUnreadable(const QString &why)
{
    const QString db = dbPath();
    QString aside = db + QStringLiteral(".unreadable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = db + QStringLiteral(".unreadable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))
                + QStringLiteral("-%1").arg(n);
    // The log of writes goes with it, under the name SQLite looks for beside it.
    if (!QFile::rename(db, aside)) {
        qCWarning(vpService).noquote() << "history.db cannot be read (" + why + ") and cannot be kept aside · history off";
        return {};
    }
    for (const QString &part : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        if (QFileInfo::exists(db + part))
            QFile::rename(db + part, aside + part);
    }
    qCWarning(vpService).noquote() << "history.db cannot be read ·" << why << "· kept as" << aside
                                   << "· a new history starts";
    usernotice::post(QStringLiteral("history-unreadable"), tr("Vorpix · 历史"),
                     tr("历史记录数据库读不出来（%1），已原样保留为 %2，并新建了空的历史记录。"
                        "它还在那里时，Vorpix 不会自动清理任何旧截图和副本；确认不再需要后可以删掉它。")
                         .arg(why, QDir::toNativeSeparators(aside)));
    return aside;
}

QStringList StorageService::keptAsideHistories() const
{
    const QFileInfo db(dbPath());
    QStringList kept;
    // Matched by hand: this runs at every start, and a name filter compiles an expression.
    const QString pattern = db.fileName() + QStringLiteral(".unreadable-*");
    const QFileInfoList aside = namepattern::entries(db.absolutePath(), QStringView(pattern), QDir::Files);
    for (const QFileInfo &entry : aside) {
        QString name = entry.fileName();
        // A history's log and its index kept aside with it, or alone (its database lost).
        for (const char *part : {"-wal", "-shm", "-journal"}) {
            if (name.endsWith(QLatin1String(part)))
                name.chop(int(qstrlen(part)));
        }
        const QString path = db.absolutePath() + u'/' + name;
        if (!kept.contains(path))
            kept << path;
    }
    return kept;
}

QString StorageService::setAsideLoneLog()
{
    const QString db = dbPath();
    const QString wal = db + QStringLiteral("-wal");
    // SQLite drops the log of a database that is missing or empty as stale: the rows
    // it holds would be gone for good. It is kept aside under the unreadable name.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = db + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(aside + QStringLiteral("-wal")) || QFileInfo::exists(aside); ++n)
        aside = db + QStringLiteral(".unreadable-") + stamp + QStringLiteral("-%1").arg(n);
    if (!QFile::rename(wal, aside + QStringLiteral("-wal"))) {
        qCWarning(vpService).noquote() << "history.db is missing or empty and its log cannot be kept aside · history off";
        return {};
    }
    if (QFileInfo::exists(db + QStringLiteral("-shm")))
        QFile::rename(db + QStringLiteral("-shm"), aside + QStringLiteral("-shm"));
    qCWarning(vpService).noquote() << "history.db is missing or empty, its log is not · the log is kept as"
                                   << aside + QStringLiteral("-wal") << "· a new history starts";
    usernotice::post(QStringLiteral("history-log-alone"), tr("Vorpix · 历史"),
                     tr("历史记录数据库 history.db 不见了（或是空文件），只剩下它的写入日志。日志已原样保留为 %1，"
                        "并新建了空的历史记录。它还在那里时，Vorpix 不会自动清理任何旧截图和副本；确认不再需要后可以删掉它。")
                         .arg(QDir::toNativeSeparators(aside + QStringLiteral("-wal"))));
    return aside;
}

StorageService::StorageService()
{
    qRegisterMetaType<LockedRemoteSummary>();
    // Touch Qt's connection registry and the log syncer now, so that both exist before
    // this object does and, being destroyed in reverse order at exit, still exist when
    // the destructor below stops the syncer and removes the connection.
    QSqlDatabase::contains(dbConnectionName());
    walsync::stop();
}

StorageService::~StorageService()
{
    walsync::stop();
    m_auditInsert.reset();
    if (QSqlDatabase::contains(dbConnectionName()))
        QSqlDatabase::removeDatabase(dbConnectionName());
}

QString StorageService::dbConnectionName()
{
    return QStringLiteral("vorpix_history");
}

QString StorageService::dbPath() const
{
    return Application::dataPath() + QStringLiteral("/history.db");
}

QString StorageService::internalCopyPath(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    return thumbDir() + u'/' + fileName;
}

QString StorageService::writeThumbnailImage(const QImage &image, const QString &fileName) const
{
    QDir().mkpath(thumbDir());
    const QString path = thumbDir() + u'/' + fileName;
    QString error;
    if (!checkedfile::write(path, encodePng(image), &error))
        qCWarning(vpService).noquote() << "Thumbnail not written ·" << error;
    return path;
}

QByteArray StorageService::encodePng(const QImage &image)
{
    return pngwriter::encode(image);
}

bool StorageService::initialize()
{
    if (m_ready)
        return true;

    QDir().mkpath(Application::dataPath());
    QDir().mkpath(thumbDir());

    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        qCWarning(vpService) << "QSQLITE driver unavailable · history disabled";
        return false;
    }

    // Cache pages as they are read, not a block per connection (a later call is a no-op).
    sqlitememory::configureBeforeFirstConnection();
    // A history that is missing or empty starts new here: it never recorded the copies
    // that may lie in the thumbnails folder, and judges none of them.
    m_isNew = QFileInfo(dbPath()).size() == 0;
    if (m_isNew && QFileInfo(dbPath() + QStringLiteral("-wal")).size() > 0 && setAsideLoneLog().isEmpty())
        return false; // opened now, the log would be dropped
    {
        m_auditInsert.reset();
        if (QSqlDatabase::contains(dbConnectionName()))
            QSqlDatabase::removeDatabase(dbConnectionName());
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), dbConnectionName());
        d.setDatabaseName(dbPath());
        if (!d.open()) {
            qCWarning(vpService).noquote() << "Failed to open history.db ·" << d.lastError().text();
            return false;
        }
        // A file that is no database (its first bytes overwritten) or a damaged one is
        // kept aside as it is, the user is told, and a new history starts: it is never
        // written over, and its files are not judged by the new one.
        QString unreadable;
        if (isUnreadable(d, &unreadable)) {
            d.close();
            const QString aside = setAsideUnreadable(unreadable);
            if (aside.isEmpty() || !d.open()) {
                d.close();
                return false;
            }
            m_isNew = true;
        }
    }
    m_keptAside = !keptAsideHistories().isEmpty();
    // A commit costs a write into the log instead of two waits for the disk: an MCP
    // reply waits for its audit row, and the row must be committed before it goes.
    walsync::enable(dbPath());

    exec(QLatin1String(kSchemaShots));
    if (!hasColumn(QStringLiteral("shots"), QStringLiteral("category"))) {
        exec(QStringLiteral("ALTER TABLE shots ADD COLUMN category TEXT NOT NULL DEFAULT 'screenshot'"));
        exec(QStringLiteral("UPDATE shots SET category='ai' WHERE filename LIKE 'Vorpix\\_AI\\_%' ESCAPE '\\'"));
    }
    if (!hasColumn(QStringLiteral("shots"), QStringLiteral("duration_ms")))
        exec(QStringLiteral("ALTER TABLE shots ADD COLUMN duration_ms INTEGER NOT NULL DEFAULT 0"));
    if (!hasColumn(QStringLiteral("shots"), QStringLiteral("fps")))
        exec(QStringLiteral("ALTER TABLE shots ADD COLUMN fps INTEGER NOT NULL DEFAULT 0"));
    if (!hasColumn(QStringLiteral("shots"), QStringLiteral("by_ai")) && exec(QLatin1String(kAddByAi))) {
        // The pictures AI clients took so far: AI pictures whose file lies outside
        // the thumbnails folder (the AI folder). Those the user kept from the hidden
        // desktop point at their internal copy and stay the user's.
        QSqlQuery mark(db());
        run(mark,
            QStringLiteral("UPDATE shots SET by_ai = 1 WHERE category = 'ai' AND filename LIKE 'Vorpix\\_AI\\_%' ESCAPE '\\' "
                           "AND path <> ? || '/' || filename"),
            {thumbDir()});
    }

    for (const char *statement : kSchemaMiddle)
        exec(QLatin1String(statement));
    if (!hasColumn(QStringLiteral("messages"), QStringLiteral("turn_json")))
        exec(QStringLiteral("ALTER TABLE messages ADD COLUMN turn_json TEXT"));

    exec(QStringLiteral("PRAGMA foreign_keys = ON"));

    for (const char *statement : kSchemaLate)
        exec(QLatin1String(statement));
    // Pins the user hid stay hidden across a restart (stores made before that knew only
    // shown pins).
    if (!hasColumn(QStringLiteral("pinned_sessions"), QStringLiteral("hidden")))
        exec(QStringLiteral("ALTER TABLE pinned_sessions ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0"));
    addMissingAuditColumns();

    rebuildSearchIndexIfStale();

    m_ready = true;
    // Once the start's reads (pins, workflows, summaries) are over, the pages they
    // cached go back, and with them the heap pages they leave free.
    QTimer::singleShot(kStartQuietMs, this, [] {
        if (sqlitememory::releaseCache(storagesql::db()))
            platform::returnFreeMemory();
    });
    qCInfo(vpService).noquote() << "StorageService initialized · db =" << dbPath() << "· total =" << totalCount();
    return true;
}

bool isVideoFile(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString suffix = path.mid(dot + 1).toLower();
    for (const char *video : {"mp4", "mov", "mkv", "webm", "avi"}) {
        if (suffix == QLatin1String(video))
            return true;
    }
    return false;
}

} // namespace vorpix
