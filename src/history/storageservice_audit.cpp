// The audit of MCP tool calls.

#include "history/storageservice.h"

#include "base/logger.h"
#include "history/storagesql_p.h"
#include "history/walsync.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vorpix {

using namespace storagesql;

namespace {

// Keeps one row of mcp_audit for each MCP tool call and reads the rows back as a list, as counts
// and as a summary of the remote calls made while locked. insertMcpAudit hands out the row's id,
// and the later updates that complete a row or extend it find the row by that id. A row still
// 'pending' counts as left over from a run that ended, so the step that marks such rows has to run
// before this run inserts pending rows of its own. Methods that change rows emit mcpAuditChanged
// once their statement has succeeded, and the StorageService methods return a neutral value while
// m_ready is false.
QDateTime timeOrInvalid(const QVariant &v)
{
    return v.isNull() ? QDateTime() : v.toDateTime();
}

// The database's own words for a failure ("database or disk is full"), else the driver's.
QString failureText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

} // namespace

// The earlier of the first call and the first preview: calls from 10:05 and previews from 10:02
// give 10:02. It is invalid when the summary found neither.
QDateTime StorageService::LockedRemoteSummary::rangeFrom() const
{
    if (!firstAt.isValid())
        return previewFirstAt;
    if (previewFirstAt.isValid() && previewFirstAt < firstAt)
        return previewFirstAt;
    return firstAt;
}

// The later of the two ends. A preview counts up to its ended_at, so one that began at 10:05 and
// ended at 10:20 reaches past a last call at 10:10.
QDateTime StorageService::LockedRemoteSummary::rangeTo() const
{
    if (!lastAt.isValid())
        return previewLastAt;
    if (previewLastAt.isValid() && previewLastAt > lastAt)
        return previewLastAt;
    return lastAt;
}

// Returns the new row's id, or -1 with the reason in *error. `error` may be null, and it is left
// untouched on success.
qint64 StorageService::insertMcpAudit(const QString &source, const QString &tool, const QString &params,
                                      const QString &result, const QString &verdict, const QByteArray &thumb,
                                      const McpAuditMeta &meta, QString *error)
{
    if (!m_ready) {
        if (error)
            *error = QStringLiteral("the history database is not open");
        return -1;
    }
    // One reading of the clock serves both created_at and ended_at, so a new row with frames
    // starts as a span of zero length.
    const QDateTime now = QDateTime::currentDateTime();
    // The statement is prepared once and kept for later calls. It is stored only after prepare()
    // succeeded, so a failed attempt is made again at the next call.
    if (!m_auditInsert) {
        auto prepared = std::make_unique<QSqlQuery>(db());
        if (!prepared->prepare(
                QStringLiteral("INSERT INTO mcp_audit (source, tool, params, result, verdict, created_at, thumb, "
                               "origin, locked, frames, ended_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
            warnFailed("insertMcpAudit", *prepared);
            if (error)
                *error = failureText(prepared->lastError());
            return -1;
        }
        m_auditInsert = std::move(prepared);
    }
    QSqlQuery &q = *m_auditInsert;
    // The order must follow the eleven columns of the INSERT. An empty thumb becomes NULL, which
    // mcpAuditStats relies on to count pictures. With 0 frames ended_at is NULL too, and
    // lockedRemoteAuditSince then falls back to created_at.
    const QVariantList values{textOrEmpty(source), textOrEmpty(tool), params, result, textOrEmpty(verdict), now,
                              thumb.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(thumb),
                              textOrEmpty(meta.origin), meta.locked ? 1 : 0, meta.frames,
                              meta.frames >= 1 ? QVariant(now) : QVariant(QMetaType::fromType<QDateTime>())};
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    // Committed (into the write-ahead log) when this returns: the caller replies after it.
    const bool ok = q.exec();
    const qint64 id = ok ? q.lastInsertId().toLongLong() : -1;
    if (!ok) {
        warnFailed("insertMcpAudit", q);
        if (error)
            *error = failureText(q.lastError());
    }
    // The id and the error text are read before this, because finish() makes the query inactive
    // and clears its error.
    q.finish();
    // Signalled after finish(), so a slot that inserts another row at once finds the shared query
    // idle.
    if (ok) {
        walsync::noteWrite();
        Q_EMIT mcpAuditChanged();
    }
    return id;
}

// Fills in the outcome of a row written earlier and leaves its times and frames alone. An empty
// thumb writes NULL over a stored one. True means that the statement ran, not that a row with this
// id was still there.
bool StorageService::completeMcpAudit(qint64 id, const QString &result, const QString &verdict, const QByteArray &thumb)
{
    // The -1 of a failed insert ends here, so a caller may pass that id on unchecked.
    if (!m_ready || id <= 0)
        return false;
    QSqlQuery q(db());
    if (!run(q, QStringLiteral("UPDATE mcp_audit SET result = ?, verdict = ?, thumb = ? WHERE id = ?"),
             {result, textOrEmpty(verdict),
              thumb.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(thumb), id})) {
        warnFailed("completeMcpAudit", q);
        return false;
    }
    Q_EMIT mcpAuditChanged();
    return true;
}

// Turns each row still 'pending' into 'interrupted' and returns how many there were. The statement
// has no time limit, so it would also catch a call that is running now.
int StorageService::markUnfinishedMcpAuditInterrupted()
{
    if (!m_ready)
        return 0;
    QSqlQuery q(db());
    if (!run(q,
             QStringLiteral("UPDATE mcp_audit SET verdict = 'interrupted', result = ? WHERE verdict = 'pending'"),
             {QStringLiteral("started; the program ended before the call did, so its outcome was never recorded")})) {
        warnFailed("markUnfinishedMcpAuditInterrupted", q);
        return 0;
    }
    const int rows = q.numRowsAffected();
    if (rows > 0)
        Q_EMIT mcpAuditChanged();
    return rows;
}

// Stretches one row over several merged events: created_at stays while the end moves on. `frames`
// is the new total and not an increment, so a row with 1 frame updated with 5 holds 5.
void StorageService::updateMcpAuditMerged(qint64 id, const QString &result, const QDateTime &end, int frames)
{
    if (!m_ready || id <= 0)
        return;
    QSqlQuery q(db());
    if (!run(q, QStringLiteral("UPDATE mcp_audit SET result = ?, ended_at = ?, frames = ? WHERE id = ?"),
             {result, end, frames, id}))
        warnFailed("updateMcpAuditMerged", q);
    else
        Q_EMIT mcpAuditChanged();
}

// An empty table gives 0. The value fits as `sinceId` of lockedRemoteAuditSince, which takes ids
// strictly above it: after 40 the summary starts at row 41.
qint64 StorageService::maxMcpAuditId() const
{
    if (!m_ready)
        return 0;
    return scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM mcp_audit")).toLongLong();
}

// Calls and previews are read by two queries, since previews are counted as sessions with an end
// of their own. maxId covers only the rows counted here and stays 0 when there are none.
StorageService::LockedRemoteSummary StorageService::lockedRemoteAuditSince(qint64 sinceId) const
{
    LockedRemoteSummary summary;
    if (!m_ready)
        return summary;

    // Previews are left out here whatever their verdict, and the second query takes only those
    // with 'auto', so a denied preview appears in neither count.
    QSqlQuery calls(db());
    if (!run(calls,
             QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN verdict = 'denied' THEN 1 ELSE 0 END), MIN(created_at), "
                            "MAX(created_at), COALESCE(MAX(id), 0) FROM mcp_audit WHERE id > ? AND origin = 'remote' "
                            "AND locked = 1 AND tool <> 'screen_preview'"),
             {sinceId})
        || !calls.next()) {
        warnFailed("lockedRemoteAuditSince", calls);
        return {};
    }
    summary.calls = calls.value(0).toInt();
    // SUM over no rows is NULL, which toInt() turns into 0.
    summary.denied = calls.value(1).toInt();
    summary.firstAt = timeOrInvalid(calls.value(2));
    summary.lastAt = timeOrInvalid(calls.value(3));
    summary.maxId = calls.value(4).toLongLong();

    QSqlQuery previews(db());
    if (!run(previews,
             QStringLiteral("SELECT COUNT(*), MIN(created_at), MAX(COALESCE(ended_at, created_at)), "
                            "COALESCE(MAX(id), 0) FROM mcp_audit WHERE id > ? AND origin = 'remote' AND locked = 1 "
                            "AND tool = 'screen_preview' AND verdict = 'auto'"),
             {sinceId})
        || !previews.next()) {
        warnFailed("lockedRemoteAuditSince (preview)", previews);
        // The part about the calls is already complete, so it is returned without the previews.
        return summary;
    }
    summary.previewSessions = previews.value(0).toInt();
    summary.previewFirstAt = timeOrInvalid(previews.value(1));
    summary.previewLastAt = timeOrInvalid(previews.value(2));
    // The summary ends at the higher id of both queries: calls up to 57 and previews up to 60 give
    // 60.
    summary.maxId = qMax(summary.maxId, previews.value(3).toLongLong());
    return summary;
}

// Zero or negative days delete nothing rather than everything. With 30, rows created more than 30
// days before this moment go.
int StorageService::purgeMcpAuditOlderThan(int days)
{
    if (!m_ready || days <= 0)
        return 0;
    QSqlQuery q(db());
    if (!run(q, QStringLiteral("DELETE FROM mcp_audit WHERE created_at < ?"),
             {QDateTime::currentDateTime().addDays(-days)})) {
        warnFailed("purgeMcpAuditOlderThan", q);
        return 0;
    }
    const int deleted = q.numRowsAffected();
    if (deleted > 0) {
        qCInfo(vpService).noquote() << "MCP audit purged" << deleted << "rows older than" << days << "days";
        Q_EMIT mcpAuditChanged();
    }
    return deleted;
}

void StorageService::clearMcpAudit()
{
    if (!m_ready)
        return;
    QSqlQuery q(db());
    // The signal follows even when the table was empty already, unlike in the purge.
    if (!q.exec(QStringLiteral("DELETE FROM mcp_audit")))
        warnFailed("clearMcpAudit", q);
    else
        Q_EMIT mcpAuditChanged();
}

// Two separate queries fill the result; when one fails, its fields keep their defaults and the
// others still count.
StorageService::McpAuditStats StorageService::mcpAuditStats() const
{
    McpAuditStats stats;
    if (!m_ready)
        return stats;
    QSqlQuery counts(db());
    // The last CASE has no ELSE, so other sources yield NULL, which MAX skips. Without an external
    // call the time stays invalid.
    if (counts.exec(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN thumb IS NOT NULL THEN 1 ELSE 0 END), "
                                   "SUM(CASE WHEN source = 'external_mcp' THEN 1 ELSE 0 END), "
                                   "MAX(CASE WHEN source = 'external_mcp' THEN created_at END) FROM mcp_audit"))
        && counts.next()) {
        stats.rows = counts.value(0).toInt();
        stats.withThumb = counts.value(1).toInt();
        stats.external = counts.value(2).toInt();
        stats.latestExternalAt = timeOrInvalid(counts.value(3));
    }
    QSqlQuery latest(db());
    if (latest.exec(QStringLiteral("SELECT created_at, tool FROM mcp_audit ORDER BY created_at DESC, id DESC LIMIT 1"))
        && latest.next()) {
        stats.latestAt = timeOrInvalid(latest.value(0));
        stats.latestTool = latest.value(1).toString();
    }
    return stats;
}

// Newest first, with the higher id first among equal times. The limit is held within 1 to 5000, so
// 0 still returns one row.
QList<McpAuditRow> StorageService::listMcpAudit(int limit) const
{
    if (!m_ready)
        return {};
    QSqlQuery q(db());
    if (!run(q,
             QStringLiteral("SELECT id, source, tool, params, result, verdict, created_at, thumb, origin, locked, "
                            "frames, ended_at FROM mcp_audit ORDER BY created_at DESC, id DESC LIMIT ?"),
             {qBound(1, limit, 5000)})) {
        warnFailed("listMcpAudit", q);
        return {};
    }
    QList<McpAuditRow> rows;
    while (q.next()) {
        McpAuditRow r;
        // The positions follow the SELECT list above; a column added in its middle shifts those
        // after it.
        r.id = q.value(0).toLongLong();
        r.source = q.value(1).toString();
        r.tool = q.value(2).toString();
        r.params = q.value(3).toString();
        r.result = q.value(4).toString();
        r.verdict = q.value(5).toString();
        r.createdAt = timeOrInvalid(q.value(6));
        r.thumb = q.value(7).toByteArray();
        r.origin = q.value(8).toString();
        r.locked = q.value(9).toInt() != 0;
        r.frames = q.value(10).toInt();
        r.endedAt = timeOrInvalid(q.value(11));
        rows.append(r);
    }
    return rows;
}

} // namespace vorpix
