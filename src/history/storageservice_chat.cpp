// Conversations and messages of the AI chat, and the saved pin sessions.

#include "history/storageservice.h"

#include "base/logger.h"
#include "history/storagesql_p.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QCoreApplication>

namespace vorpix {

using namespace storagesql;

namespace {

// Stores the AI chat's conversations and messages, and the pinned pictures with their place and
// looks. The chat listings first select ids and small columns, then read each large text or
// picture by its row id up to a bound, so one huge field cannot fill the memory. Appending a
// message also moves its conversation's updated_at, and that time orders the conversation list.
// Pin sessions are written through one list of looks and read through one SELECT, and both depend
// on column order. Chat times come from m_now(), while pin times are ISO text made here.
QString nowIsoSeconds()
{
    // Local time in whole seconds. Two pins saved within one second get the same text, which is
    // why kSessionColumns sorts by id as well.
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

// Stores a missing picture as NULL rather than as a blob of zero length.
QVariant blobOrNull(const QByteArray &bytes)
{
    return bytes.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes);
}

// x, y, w, h, zoom, opacity, on_top, border, hidden.
QVariantList sessionLooks(const StorageService::PinSession &s)
{
    // insertPinSessionEncoded and updatePinSession splice these nine values into their own lists,
    // so the order here and the column order in both statements must change together.
    return {s.geometry.x(), s.geometry.y(), s.geometry.width(), s.geometry.height(), s.zoom,
            s.opacity,      s.onTop ? 1 : 0, s.border ? 1 : 0,   s.hidden ? 1 : 0};
}

// A stored text field of a message or a conversation up to `maxChars`, "…" after a
// start that was cut.
QString shownField(const char *table, const char *column, qint64 id, qsizetype maxChars)
{
    bool cut = false;
    const QString text = textPrefix(table, column, id, maxChars, &cut);
    // The mark comes on top of the bound, so a role cut at 64 characters is shown with 65.
    return cut ? text + u'\u2026' : text;
}

QString megabytes(qint64 bytes)
{
    // Divides as double to keep the fraction: 1572864 bytes give "1.5".
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1);
}

// A message's stored turn record, empty when it has none or one past its bound (a
// record cut short would not parse; the card then shows the message's text).
QString boundedTurnJson(qint64 messageId)
{
    qint64 bytes = 0;
    // Asking for 0 bytes loads none of the field and only reports its full length in `bytes`, so
    // the size is known before memory is spent on it.
    bytesPrefix("messages", "turn_json", messageId, 0, &bytes);
    // A record exactly at the bound is still read. A message without one has length 0 and comes
    // out as an empty string.
    if (bytes <= kMaxTurnJsonBytes)
        return QString::fromUtf8(bytesPrefix("messages", "turn_json", messageId, bytes));
    qCWarning(vpService).noquote() << QStringLiteral("Chat history · a stored turn of %1 MB is not read (more than %2 MB); its text is shown")
                                          .arg(megabytes(bytes), megabytes(kMaxTurnJsonBytes));
    return {};
}

// A message's stored picture, empty when it has none or one past its bound.
QByteArray boundedImage(qint64 messageId)
{
    qint64 bytes = 0;
    bytesPrefix("messages", "image_bytes", messageId, 0, &bytes);
    // The size is checked before the picture is read, as for the turn record. An empty field skips
    // the second read.
    if (bytes <= kMaxMessageImageBytes)
        return bytes > 0 ? bytesPrefix("messages", "image_bytes", messageId, bytes) : QByteArray();
    qCWarning(vpService).noquote() << QStringLiteral("Chat history · a stored picture of %1 MB is not read (more than %2 MB)")
                                          .arg(megabytes(bytes), megabytes(kMaxMessageImageBytes));
    return {};
}

// Both pin listings use this statement, and readSessionLooks counts on its column positions.
// Oldest first, so pins come back in the order they were saved.
const char *const kSessionColumns = "SELECT id,image_bytes,x,y,w,h,zoom,opacity,on_top,border,hidden "
                                    "FROM pinned_sessions ORDER BY created_at ASC, id ASC";

// A template because PinSession and PinSessionRaw are separate types with the same field names.
// Column 1, the picture, is left to the caller, since one type keeps the bytes and the other a
// decoded pixmap.
template <class Session>
void readSessionLooks(const QSqlQuery &q, Session &s)
{
    s.id = q.value(0).toLongLong();
    s.geometry = QRect(q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt());
    s.zoom = q.value(6).toDouble();
    s.opacity = q.value(7).toDouble();
    s.onTop = q.value(8).toInt() != 0;
    s.border = q.value(9).toInt() != 0;
    s.hidden = q.value(10).toInt() != 0;
}

} // namespace

// ---- conversations and messages

qint64 StorageService::createConversation(const QString &title)
{
    if (!m_ready)
        return -1;
    const QDateTime now = m_now();
    QSqlQuery q(db());
    // An empty title is replaced by the translated default. It is stored as plain text, so it
    // keeps the language that was in use when the conversation was made.
    if (!run(q, QStringLiteral("INSERT INTO conversations(title, created_at, updated_at) VALUES(?,?,?)"),
             {title.isEmpty() ? QCoreApplication::translate("vorpix::StorageService", "(新对话)") : title, now, now})) {
        warnFailed("createConversation", q);
        return -1;
    }
    return q.lastInsertId().toLongLong();
}

// Renaming also sets updated_at, which moves the conversation to the top of listConversations.
// True means that the statement ran, even if no row has this id.
bool StorageService::renameConversation(qint64 id, const QString &title)
{
    if (!m_ready)
        return false;
    QSqlQuery q(db());
    return run(q, QStringLiteral("UPDATE conversations SET title = ?, updated_at = ? WHERE id = ?"),
               {textOrEmpty(title), m_now(), id});
}

bool StorageService::deleteConversation(qint64 id)
{
    if (!m_ready)
        return false;
    QSqlQuery q(db());
    return run(q, QStringLiteral("DELETE FROM conversations WHERE id = ?"), {id});
}

QList<ConversationRow> StorageService::listConversations() const
{
    if (!m_ready)
        return {};
    QSqlQuery q(db());
    // The title is missing here on purpose, as shownField reads it within its bound. Counting in a
    // subquery keeps conversations without messages in the list, with a count of 0.
    if (!q.exec(QStringLiteral("SELECT c.id, c.created_at, c.updated_at, "
                               "(SELECT COUNT(*) FROM messages m WHERE m.conversation_id = c.id) "
                               "FROM conversations c ORDER BY c.updated_at DESC")))
        return {};
    QList<ConversationRow> rows;
    while (q.next()) {
        ConversationRow r;
        r.id = q.value(0).toLongLong();
        r.title = shownField("conversations", "title", r.id, kMaxConversationTitleChars);
        r.createdAt = q.value(1).toDateTime();
        r.updatedAt = q.value(2).toDateTime();
        r.messageCount = q.value(3).toInt();
        rows.append(r);
    }
    return rows;
}

// Returns the message's id, or -1 when it was not stored. The conversation takes the same time as
// the message.
qint64 StorageService::appendMessage(qint64 conversationId, const QString &role, const QString &text,
                                     const QByteArray &imageBytes)
{
    if (!m_ready)
        return -1;
    const QDateTime now = m_now();
    QSqlQuery q(db());
    if (!run(q,
             QStringLiteral("INSERT INTO messages(conversation_id, role, text, image_bytes, created_at) "
                            "VALUES(?,?,?,?,?)"),
             {conversationId, textOrEmpty(role), textOrEmpty(text), blobOrNull(imageBytes), now})) {
        warnFailed("appendMessage", q);
        return -1;
    }
    const qint64 id = q.lastInsertId().toLongLong();
    QSqlQuery touch(db());
    // The message is already stored at this point, so the outcome does not change the returned id;
    // a failure here only leaves the conversation at its old place in the list.
    run(touch, QStringLiteral("UPDATE conversations SET updated_at = ? WHERE id = ?"), {now, conversationId});
    return id;
}

// Stores the text first and the turn record second. When only the record fails, the id is still
// returned and the message has its text to show.
qint64 StorageService::appendAssistantTurn(qint64 conversationId, const QString &text, const QString &turnJson)
{
    const qint64 id = appendMessage(conversationId, QStringLiteral("assistant"), text, {});
    if (id > 0 && !turnJson.isEmpty())
        setAssistantTurn(id, turnJson);
    return id;
}

QString StorageService::assistantTurn(qint64 messageId) const
{
    if (!m_ready)
        return {};
    QSqlQuery q(db());
    // Only checks that the message exists and is the assistant's; the record is then read under
    // its size bound.
    if (!run(q, QStringLiteral("SELECT id FROM messages WHERE id = ? AND role = 'assistant'"), {messageId}) || !q.next())
        return {};
    return boundedTurnJson(messageId);
}

// True only when one row was changed. An unknown id or a message with another role matches no row
// and gives false.
bool StorageService::setAssistantTurn(qint64 messageId, const QString &turnJson)
{
    if (!m_ready)
        return false;
    QSqlQuery q(db());
    if (!run(q, QStringLiteral("UPDATE messages SET turn_json = ? WHERE id = ? AND role = 'assistant'"), {turnJson, messageId})) {
        qCWarning(vpService).noquote() << "setAssistantTurn: turn_json not saved:" << q.lastError().text();
        return false;
    }
    return q.numRowsAffected() == 1;
}

QList<MessageRow> StorageService::listMessages(qint64 conversationId) const
{
    if (!m_ready)
        return {};
    QSqlQuery q(db());
    if (!run(q,
             QStringLiteral("SELECT id, conversation_id, created_at "
                            "FROM messages WHERE conversation_id = ? ORDER BY created_at ASC"),
             {conversationId}))
        return {};
    // Each message's fields are read in place up to their bounds: a crafted field of
    // hundreds of megabytes is not loaded to show its start.
    QList<MessageRow> rows;
    while (q.next()) {
        MessageRow r;
        r.id = q.value(0).toLongLong();
        r.conversationId = q.value(1).toLongLong();
        r.createdAt = q.value(2).toDateTime();
        r.role = shownField("messages", "role", r.id, 64);
        r.text = shownField("messages", "text", r.id, kMaxMessageTextChars);
        // A picture past its bound comes back empty, and the message is still listed with its
        // text.
        r.imageBytes = boundedImage(r.id);
        r.turnJson = boundedTurnJson(r.id);
        rows.append(r);
    }
    return rows;
}

// ---- pin sessions

qint64 StorageService::insertPinSession(const PinSession &session)
{
    if (!m_ready || session.pixmap.isNull())
        return -1;
    // The encoding runs in the calling thread. A caller that already holds the PNG bytes can go
    // straight to insertPinSessionEncoded, which also turns away an empty result of a failed
    // encoding.
    return insertPinSessionEncoded(encodePng(session.pixmap.toImage()), session);
}

// Only `pngBytes` is stored as the picture; the session's own pixmap is not looked at.
qint64 StorageService::insertPinSessionEncoded(const QByteArray &pngBytes, const PinSession &session)
{
    if (!m_ready || pngBytes.isEmpty())
        return -1;
    const QString now = nowIsoSeconds();
    QSqlQuery q(db());
    // One picture, nine looks and two times make up the twelve placeholders.
    if (!run(q,
             QStringLiteral("INSERT INTO pinned_sessions(image_bytes,x,y,w,h,zoom,opacity,on_top,border,"
                            "hidden,created_at,updated_at) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"),
             QVariantList{pngBytes} + sessionLooks(session) + QVariantList{now, now})) {
        warnFailed("insertPinSessionEncoded", q);
        return -1;
    }
    return q.lastInsertId().toLongLong();
}

// Saves place and looks without the picture, so moving a pin does not write its PNG again.
// created_at is kept, and with it the pin's place in the listings.
bool StorageService::updatePinSession(qint64 id, const PinSession &session)
{
    if (!m_ready || id < 1)
        return false;
    QSqlQuery q(db());
    return run(q,
               QStringLiteral("UPDATE pinned_sessions SET x=?,y=?,w=?,h=?,zoom=?,opacity=?,on_top=?,border=?,"
                              "hidden=?,updated_at=? WHERE id=?"),
               sessionLooks(session) + QVariantList{nowIsoSeconds(), id});
}

bool StorageService::updatePinSessionImage(qint64 id, const QByteArray &pngBytes)
{
    // Empty bytes are refused, as they would wipe the stored picture and listPinSessionsRaw would
    // then skip the row.
    if (!m_ready || id < 1 || pngBytes.isEmpty())
        return false;
    QSqlQuery q(db());
    return run(q, QStringLiteral("UPDATE pinned_sessions SET image_bytes=?,updated_at=? WHERE id=?"),
               {pngBytes, nowIsoSeconds(), id});
}

bool StorageService::deletePinSession(qint64 id)
{
    if (!m_ready || id < 1)
        return false;
    QSqlQuery q(db());
    return run(q, QStringLiteral("DELETE FROM pinned_sessions WHERE id = ?"), {id});
}

void StorageService::clearPinSessions()
{
    if (!m_ready)
        return;
    QSqlQuery q(db());
    q.exec(QStringLiteral("DELETE FROM pinned_sessions"));
}

// Returns the stored bytes undecoded, so the caller chooses when and where to decode them.
QList<StorageService::PinSessionRaw> StorageService::listPinSessionsRaw() const
{
    if (!m_ready)
        return {};
    QSqlQuery q(db());
    if (!q.exec(QLatin1String(kSessionColumns))) {
        warnFailed("listPinSessionsRaw", q);
        return {};
    }
    QList<PinSessionRaw> rows;
    while (q.next()) {
        PinSessionRaw s;
        s.imageBytes = q.value(1).toByteArray();
        if (s.imageBytes.isEmpty())
            continue;
        readSessionLooks(q, s);
        rows.append(s);
    }
    return rows;
}

// Decodes each picture on the way. A row whose bytes do not load as PNG is left out but stays in
// the table, so this list can be shorter than the count in pinSessionStats.
QList<StorageService::PinSession> StorageService::listPinSessions() const
{
    if (!m_ready)
        return {};
    QSqlQuery q(db());
    if (!q.exec(QLatin1String(kSessionColumns))) {
        warnFailed("listPinSessions", q);
        return {};
    }
    QList<PinSession> rows;
    while (q.next()) {
        PinSession s;
        if (!s.pixmap.loadFromData(q.value(1).toByteArray(), "PNG"))
            continue;
        readSessionLooks(q, s);
        rows.append(s);
    }
    return rows;
}

StorageService::PinSessionStats StorageService::pinSessionStats() const
{
    PinSessionStats stats;
    if (!m_ready)
        return stats;
    QSqlQuery q(db());
    if (q.exec(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(LENGTH(image_bytes)),0), MAX(updated_at) "
                              "FROM pinned_sessions"))
        && q.next()) {
        stats.count = q.value(0).toInt();
        stats.imageBytes = q.value(1).toLongLong();
        // MAX over an empty table is NULL, which becomes an invalid time. The ISO text sorts like
        // the times it stands for, so MAX finds the latest.
        stats.lastUpdated = q.value(2).isNull() ? QDateTime() : q.value(2).toDateTime();
    }
    return stats;
}

} // namespace vorpix
