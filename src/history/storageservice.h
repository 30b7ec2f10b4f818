#pragma once

#include "base/singleton.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QSqlDatabase;
class QSqlQuery;

namespace vorpix {

// A shot prepared off the GUI thread (internal copy written, pixels hashed) and
// ready to be committed on the thread that owns the history connection.
struct PreparedShot {
    bool ok = false;
    QString filename;
    QString internalPath;
    QString path;
    int width = 0;
    int height = 0;
    qint64 sizeBytes = 0;
    QString sha256;
    // The format of the file `path` names, as its suffix writes it.
    QString format = QStringLiteral("png");
    QString category = QStringLiteral("screenshot");
    QDateTime createdAt;
    // Taken by an AI client (an MCP tool, a tool call of the chat): trimmed among the
    // AI clients' shots, never in place of the user's own.
    bool byAi = false;
};

// The most of a shot's recognised text a record holds: what the history shows.
inline constexpr qsizetype kRecordOcrChars = 64 * 1024;

// One history entry as read back. The empty record (id -1) stands for a missing shot.
struct ShotRecord {
    qint64 id = -1;
    QString filename;
    QString path;
    int width = 0;
    int height = 0;
    qint64 sizeBytes = 0;
    QString format;
    QString sha256;
    // The recognised text, at most kRecordOcrChars of it (a text of hundreds of
    // megabytes is not read whole to list or show its shot); ocrCut when the stored one
    // is longer (StorageService::ocrText reads more).
    QString ocrText;
    bool ocrCut = false;
    QDateTime createdAt;
    bool pinned = false;
    QStringList tags;
    QString category = QStringLiteral("screenshot");
    int durationMs = 0;
    int fps = 0;

    // The name the user knows the shot by: the file it points at (a saved capture, a
    // recording), else the history's copy.
    QString displayName() const;
};

// A shot query for StorageService::listShots.
struct HistoryFilter {
    enum TimeScope { All = 0, Today = 1, ThisWeek = 2, Favorites = 3 };

    TimeScope scope = All;
    int sort = 0;  // 0 newest first, 1 oldest first, 2 largest first
    int type = 0;  // 0 all, 1..5 one category (see StorageService::listShots)
    QString text;  // search text, used as given
    QString tag;   // one tag name, exact
    int limit = 200;
};

// What a conversation's stored fields are read with: far above what the chat stores
// (a turn's text is kept to 256 K characters), so a field past it was not written by the
// program and is read no further than its start.
inline constexpr qsizetype kMaxConversationTitleChars = 1024;
inline constexpr qsizetype kMaxMessageTextChars = 1024 * 1024;
inline constexpr qint64 kMaxTurnJsonBytes = 16 * 1024 * 1024;
inline constexpr qint64 kMaxMessageImageBytes = 64 * 1024 * 1024;

// A conversation as listed; a title past its bound ends with "…".
struct ConversationRow {
    qint64 id = -1;
    QString title;
    QDateTime createdAt;
    QDateTime updatedAt;
    int messageCount = 0;
};

// One stored message as read back. A text past its bound is its start followed by
// "…"; a turn record or a picture past its bound is not read (empty), and the log says so.
struct MessageRow {
    qint64 id = -1;
    qint64 conversationId = -1;
    QString role;
    QString text;
    QByteArray imageBytes;
    QDateTime createdAt;
    QString turnJson;
};

struct McpAuditMeta {
    QString origin;
    bool locked = false;
    int frames = 0;
};

struct McpAuditRow {
    qint64 id = -1;
    QString source;
    QString tool;
    QString params;
    QString result;
    QString verdict;
    QDateTime createdAt;
    QByteArray thumb;
    QString origin;
    bool locked = false;
    int frames = 0;
    QDateTime endedAt;
};

// True when the lower-cased suffix names a video: mp4, mov, mkv, webm or avi.
bool isVideoFile(const QString &path);

// The history database "history.db" in the data directory: shots with tags and a
// full-text index, AI conversations, saved pin sessions and the MCP call audit.
// One connection, owned by the thread that ran initialize() (the GUI thread); every
// operation that touches the database runs there. prepareShotBlob, internalCopyPath,
// writeThumbnailImage and encodePng touch no connection and may run on any thread.
class StorageService : public QObject, public Singleton<StorageService> {
    Q_OBJECT
public:
    struct PinSession {
        qint64 id = -1;
        QPixmap pixmap;
        QRect geometry;
        double zoom = 1.0;
        double opacity = 1.0;
        bool onTop = true;
        bool border = true;
        bool hidden = false; // hidden by the user ("hide all pins"); restored hidden
    };

    struct PinSessionRaw {
        qint64 id = -1;
        QByteArray imageBytes;
        QRect geometry;
        double zoom = 1.0;
        double opacity = 1.0;
        bool onTop = true;
        bool border = true;
        bool hidden = false;
    };

    struct PinSessionStats {
        int count = 0;
        qint64 imageBytes = 0;
        QDateTime lastUpdated;
    };

    // Remote MCP activity while the session was locked, after a given audit row.
    struct LockedRemoteSummary {
        int calls = 0;
        int denied = 0;
        QDateTime firstAt;
        QDateTime lastAt;
        int previewSessions = 0;
        QDateTime previewFirstAt;
        QDateTime previewLastAt;
        qint64 maxId = 0;

        QDateTime rangeFrom() const;
        QDateTime rangeTo() const;
    };

    struct McpAuditStats {
        int rows = 0;
        int withThumb = 0;
        int external = 0; // calls of outside clients (through the sidecar or --mcp)
        QDateTime latestExternalAt; // the newest of those; invalid without one
        QDateTime latestAt;
        QString latestTool;
    };

    StorageService();
    ~StorageService() override;

    // Opens, creates and migrates the database; true when the store is ready.
    bool initialize();
    bool isReady() const { return m_ready; }

    static QString dbConnectionName();
    QString dbPath() const;
    static QString internalCopyPath(const QString &fileName);
    // The history's own copies (file names in the thumbnails folder) whose rows it
    // deleted while their files may still be there, at most `limit`, none that a row
    // names again: the only copies a clean-up may remove on the history's word. Empty
    // when the history cannot be read. GUI thread.
    QStringList droppedCopies(int limit) const;
    // Those copies are gone now: their record goes.
    void forgetDroppedCopies(const QStringList &fileNames);
    // Whether this start made a new history (none was there, it was empty, or an
    // unreadable one was kept aside): it never recorded the copies it may find.
    bool isNew() const { return m_isNew; }
    // Whether the history can say of any of the program's files whether a shot names it:
    // it is open and no unreadable history was kept aside beside it.
    bool answersForEveryFile() const { return m_ready && !m_keptAside; }
    QString writeThumbnailImage(const QImage &image, const QString &fileName) const;
    static QByteArray encodePng(const QImage &image);

    // ---- shots
    // `encodedPng`, when not empty, is the image's PNG already encoded by the caller
    // (the saved file's bytes); the internal copy is then written from it.
    PreparedShot prepareShotBlob(const QImage &image, double dpr, const QString &path, const QString &tag,
                                 const QString &category, const QByteArray &encodedPng = {}) const;
    // The clock new shots, conversations and messages are stamped by: the wall clock
    // unless a test sets its own; set it while no preparation runs.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    qint64 commitPreparedShot(const PreparedShot &shot);
    qint64 insertShot(const QPixmap &pixmap, const QString &path, const QString &tag, const QString &category);
    // A shot whose files are written after its row, so that the row's id can be named
    // at once (the reply to an MCP client): planShot claims the internal copy's name
    // with an empty file and fills everything but the digest and the size; the row is
    // committed without announcing it; once the copy is written (its bytes `png`, its
    // pixels digested by pixelDigest), completePlannedShot records both and announces
    // the change, and abandonPlannedShot removes the row and the claimed copy when the
    // copy could not be written.
    PreparedShot planShot(const QSize &pixels, double dpr, const QString &path, const QString &tag,
                          const QString &category) const;
    qint64 commitPlannedShot(const PreparedShot &shot);
    // False when the row is gone meanwhile (trimmed or deleted): its files are then
    // the caller's to remove.
    bool completePlannedShot(qint64 id, const QString &sha256, qint64 sizeBytes);
    void abandonPlannedShot(qint64 id);
    // The shot digest: SHA-256 of the pixels as 32-bit ARGB rows, in hexadecimal. Any thread.
    static QString pixelDigest(const QImage &image);
    // Makes a prepared shot say the user's file its `path` names, written as `fileBytes`:
    // that file's format and size, and the digest of the pixels the file holds (a JPG
    // holds other pixels than the capture). Any thread.
    static void describeSavedFile(PreparedShot &shot, const QByteArray &fileBytes);
    // Keeps the user's unpinned shots and, apart from them, the AI clients' unpinned
    // shots each within the history capacity: the oldest of a group beyond it go, with
    // their internal copies; an AI client's picture file goes with its row.
    void enforceCapacityLimit();
    bool deleteShot(qint64 id);
    int deleteShots(const QList<qint64> &ids);
    // Every shot with its search entry and internal copy, in a few statements: the
    // count deleted (0 when the rows could not be deleted; then the copies stay too).
    int deleteAllShots();
    bool setPinned(qint64 id, bool pinned);
    // Keeps recognised text in shot `id`; with `replace` false only a shot without text
    // takes it (a reading the program made by itself never replaces one the user asked
    // for). False when nothing was written.
    bool setOcrText(qint64 id, const QString &text, bool replace = true);
    // Keeps text read in `image` in the history rows of that image, so the History shows
    // it and its search finds it: in row `shot` when the reader knows it, else in every
    // row whose pixels are the image's (their digest is made off the GUI thread). Every
    // road that reads text calls this. Nothing for an empty text. GUI thread.
    void keepRecognisedText(const QImage &image, const QString &text, qint64 shot, bool replace);
    // The shots whose pixel digest (pixelDigest) is `digest`.
    QList<qint64> shotIdsWithDigest(const QString &digest) const;
    bool setMediaInfo(qint64 id, int durationMs, int fps);
    // A recording's own picture size, file size and format (the row was made from its
    // first frame, which has the thumbnail's).
    bool setMediaFile(qint64 id, const QSize &size, qint64 bytes, const QString &format);
    bool setTags(qint64 id, const QStringList &tags);
    QPixmap loadShotPixmap(const ShotRecord &shot) const;
    // Whether shot `id` is one of the user's own (not an AI client's) whose only picture
    // is the history's copy: its row names no file of the user's that is there. Deleting
    // such a shot removes what the user made.
    bool holdsUsersOnlyCopy(qint64 id) const;
    // Whether a shot names `path`; true also whenever the history cannot tell
    // (answersForEveryFile() is false, or the query fails), so nothing is taken for
    // unused on a guess.
    bool isPathReferenced(const QString &path) const;

    // ---- shot queries
    QList<ShotRecord> listShots(const HistoryFilter &filter) const;
    ShotRecord findShot(qint64 id) const;
    // A shot's recognised text, at most `maxChars` of it, read without loading the rest;
    // *cut says whether the stored text is longer.
    QString ocrText(qint64 id, qsizetype maxChars, bool *cut) const;
    ShotRecord latestShot() const;
    QStringList allTags() const;
    int totalCount() const;
    // The starred ("pinned") shots, counted in SQL.
    int favoriteCount() const;
    // The shots AI clients took that are not starred (counted apart from the user's
    // against the capacity).
    int aiShotCount() const;
    qint64 totalSizeBytes() const;

    // ---- conversations and messages
    qint64 createConversation(const QString &title);
    bool renameConversation(qint64 id, const QString &title);
    bool deleteConversation(qint64 id);
    QList<ConversationRow> listConversations() const;
    qint64 appendMessage(qint64 conversationId, const QString &role, const QString &text,
                         const QByteArray &imageBytes);
    qint64 appendAssistantTurn(qint64 conversationId, const QString &text, const QString &turnJson);
    // The stored turn of an assistant message (empty when there is none), and its
    // replacement (a turn the user answered later).
    QString assistantTurn(qint64 messageId) const;
    bool setAssistantTurn(qint64 messageId, const QString &turnJson);
    QList<MessageRow> listMessages(qint64 conversationId) const;

    // ---- pin sessions
    qint64 insertPinSession(const PinSession &session);
    qint64 insertPinSessionEncoded(const QByteArray &pngBytes, const PinSession &session);
    bool updatePinSession(qint64 id, const PinSession &session);
    // Replaces a row's image (a pin rotated or edited since its row was written).
    bool updatePinSessionImage(qint64 id, const QByteArray &pngBytes);
    bool deletePinSession(qint64 id);
    void clearPinSessions();
    QList<PinSessionRaw> listPinSessionsRaw() const;
    QList<PinSession> listPinSessions() const;
    PinSessionStats pinSessionStats() const;

    // ---- MCP audit
    // The new row's id, or -1 with the reason in `error` (the store not open, the
    // database's own text: "database or disk is full", "database is locked", …).
    qint64 insertMcpAudit(const QString &source, const QString &tool, const QString &params, const QString &result,
                          const QString &verdict, const QByteArray &thumb, const McpAuditMeta &meta,
                          QString *error = nullptr);
    // Gives a row written before its call ran the call's outcome; false when it could
    // not be written.
    bool completeMcpAudit(qint64 id, const QString &result, const QString &verdict, const QByteArray &thumb);
    // The rows still "pending" become "interrupted": their calls never ended, since the
    // run that wrote them is over. Only for the one program that makes calls for this
    // data folder, as it starts and before it takes any call. The number of rows.
    int markUnfinishedMcpAuditInterrupted();
    void updateMcpAuditMerged(qint64 id, const QString &result, const QDateTime &end, int frames);
    qint64 maxMcpAuditId() const;
    LockedRemoteSummary lockedRemoteAuditSince(qint64 sinceId) const;
    int purgeMcpAuditOlderThan(int days);
    void clearMcpAudit();
    McpAuditStats mcpAuditStats() const;
    QList<McpAuditRow> listMcpAudit(int limit) const;

Q_SIGNALS:
    // The rows of shots or a shot's tags changed.
    void historyChanged();
    // A row of the MCP audit was added, changed or removed (once per call: listeners
    // that reload gather a burst of them).
    void mcpAuditChanged();

private:
    // Whether the open file is no database or a damaged one (`why` says how).
    static bool isUnreadable(QSqlDatabase &d, QString *why);
    // Renames the unreadable history.db (and its log) to "history.db.unreadable-<time>"
    // and tells the user; the new name, or empty when it could not be renamed.
    QString setAsideUnreadable(const QString &why);
    // Keeps aside the log of writes of a history.db that is missing or empty (SQLite
    // would drop it as stale) and tells the user; the name it is kept under without
    // "-wal", or empty when it could not be moved.
    QString setAsideLoneLog();
    // The unreadable histories kept aside in the data folder (by the database's name,
    // also where only its log was kept).
    QStringList keptAsideHistories() const;

    bool m_ready = false;
    bool m_keptAside = false; // an unreadable history.db lies beside this one
    bool m_isNew = false;
    // Inserts the row and its search entry and trims the history to its capacity; the
    // id, -1 on failure. Announces nothing.
    qint64 commitShotRow(const PreparedShot &shot);
    // Deletes the `count` oldest unpinned shots of one group (the AI clients' or the
    // user's).
    void trimOldest(bool byAi, int count);
    // The audit's insert, prepared once: it runs on the reply path of every MCP call.
    std::unique_ptr<QSqlQuery> m_auditInsert;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
};

} // namespace vorpix

Q_DECLARE_METATYPE(vorpix::StorageService::LockedRemoteSummary)
