// Reading shots back: the one filtered listing and the small readers beside it.

#include "history/storageservice.h"

#include "base/logger.h"
#include "history/searchtext.h"
#include "history/storagesql_p.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vorpix {

using namespace storagesql;

namespace {

// The recognised text is read apart, in place and within a bound (typeof() reads no
// text): a row may hold hundreds of megabytes of it.
const char *const kShotColumns = "SELECT id, filename, path, width, height, size_bytes, format, sha256, "
                                 "typeof(ocr_text), created_at, pinned, category, duration_ms, fps FROM shots";

// Reads columns by their position in kShotColumns, so the two must change together. The query has
// to stand on a row already.
ShotRecord readShot(const QSqlQuery &q)
{
    ShotRecord r;
    r.id = q.value(0).toLongLong();
    r.filename = q.value(1).toString();
    r.path = q.value(2).toString();
    r.width = q.value(3).toInt();
    r.height = q.value(4).toInt();
    r.sizeBytes = q.value(5).toLongLong();
    r.format = q.value(6).toString();
    r.sha256 = q.value(7).toString();
    // Column 8 holds the type's name and not the text. A shot without recognised text gives "null"
    // here, which saves the extra read and leaves ocrText empty.
    if (q.value(8).toString() == QLatin1String("text"))
        r.ocrText = textPrefix("shots", "ocr_text", r.id, kRecordOcrChars, &r.ocrCut);
    r.createdAt = q.value(9).toDateTime();
    r.pinned = q.value(10).toInt() != 0;
    r.category = q.value(11).toString();
    r.durationMs = q.value(12).toInt();
    r.fps = q.value(13).toInt();
    return r;
}

// Fills the tags of the records with one statement. The ids are integers read from
// the database, so writing them into the statement is safe.
void attachTags(QList<ShotRecord> &records)
{
    if (records.isEmpty())
        return;
    QStringList ids;
    ids.reserve(records.size());
    for (const ShotRecord &r : records)
        ids << QString::number(r.id);
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("SELECT st.shot_id, t.name FROM shot_tags st JOIN tags t ON t.id = st.tag_id "
                               "WHERE st.shot_id IN (%1)")
                    .arg(ids.join(u','))))
        return;
    // There is one result row for each pair of shot and tag, in no fixed order, so the names are
    // gathered by shot first. Shots without tags get an empty list.
    QHash<qint64, QStringList> byShot;
    while (q.next())
        byShot[q.value(0).toLongLong()] << q.value(1).toString();
    for (ShotRecord &r : records)
        r.tags = byShot.value(r.id);
}

// Translates the filter's number into the stored category: 3 gives "recording". Zero and unknown
// numbers give nullptr, which listShots takes as no restriction.
const char *categoryForType(int type)
{
    switch (type) {
    case 1: return "screenshot";
    case 2: return "annotated";
    case 3: return "recording";
    case 4: return "ai";
    case 5: return "recognition";
    default: return nullptr;
    }
}

} // namespace

// Builds one statement from the parts of the filter that are set. Each condition with a
// placeholder appends its values at the same moment, so the order of `values` always matches the
// question marks.
QList<ShotRecord> StorageService::listShots(const HistoryFilter &filter) const
{
    if (!m_ready)
        return {};

    QString sql = QLatin1String(kShotColumns);
    QStringList conditions;
    QVariantList values;

    switch (filter.scope) {
    case HistoryFilter::Today:
        // 'now' is UTC until 'localtime' shifts it, while created_at is compared as it stands, so
        // it counts as local time.
        conditions << QStringLiteral("date(created_at) = date('now', 'localtime')");
        break;
    case HistoryFilter::ThisWeek:
        // 'weekday 0' moves forward to Sunday, or stays if today is one, and then a week is taken
        // off. On Wednesday the 15th that is the 19th and then the 12th.
        conditions << QStringLiteral("date(created_at) >= date('now', 'localtime', 'weekday 0', '-7 days')");
        break;
    case HistoryFilter::Favorites:
        conditions << QStringLiteral("pinned = 1");
        break;
    case HistoryFilter::All:
        break;
    }

    // A NUL ends the text for SQLite's matcher ("unterminated string"): it can be in no
    // file name or recognised text anyway, so it is left out.
    QString searched = filter.text;
    searched.remove(QChar(u'\0'));
    if (!searched.isEmpty()) {
        // Quotes and asterisks have a meaning of their own in a MATCH expression, so they are
        // removed before one is built.
        static const QRegularExpression quotesAndStars(QStringLiteral("[\"'*]"));
        QString remaining = searched;
        remaining.remove(quotesAndStars);
        const QString match = searchtext::matchExpression(remaining);
        if (!match.isEmpty()) {
            // An entry of shot_search has its shot's id as rowid, which lets the matches be
            // compared with shots.id directly.
            conditions << QStringLiteral("id IN (SELECT rowid FROM shot_search WHERE shot_search MATCH ?)");
            values << match;
        } else {
            // Nothing searchable is left (only quotes, asterisks or blanks): look for
            // the text itself.
            conditions << QStringLiteral("(filename LIKE ? OR ocr_text LIKE ?)");
            // arg() leaves the doubled signs as they are, so a search for * becomes %%*%%, which
            // LIKE treats like %*%. The pattern is added twice, once for each column.
            const QString pattern = QStringLiteral("%%%1%%").arg(searched);
            values << pattern << pattern;
        }
    }

    if (!filter.tag.isEmpty()) {
        conditions << QStringLiteral("id IN (SELECT shot_id FROM shot_tags st JOIN tags t ON t.id = st.tag_id "
                                     "WHERE t.name = ?)");
        values << filter.tag;
    }

    if (const char *category = categoryForType(filter.type)) {
        conditions << QStringLiteral("category = ?");
        values << QString::fromLatin1(category);
    }

    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    switch (filter.sort) {
    case 1: sql += QStringLiteral(" ORDER BY created_at ASC "); break;
    case 2: sql += QStringLiteral(" ORDER BY size_bytes DESC "); break;
    default: sql += QStringLiteral(" ORDER BY created_at DESC "); break;
    }
    sql += QStringLiteral(" LIMIT ?");
    // Bound last because LIMIT closes the statement. The range is 1 to 1000: 0 gives one shot and
    // 5000 gives 1000.
    values << qBound(1, filter.limit, 1000);

    QSqlQuery q(db());
    // Has to be set before the query runs; Qt then need not keep rows that were already read.
    q.setForwardOnly(true);
    if (!run(q, sql, values)) {
        warnFailed("listShots", q);
        return {};
    }
    QList<ShotRecord> records;
    while (q.next())
        records.append(readShot(q));
    attachTags(records);
    return records;
}

// An unknown id, a failed query and a closed database all give a default ShotRecord.
ShotRecord StorageService::findShot(qint64 id) const
{
    if (!m_ready)
        return {};
    QSqlQuery q(db());
    if (!run(q, QLatin1String(kShotColumns) + QStringLiteral(" WHERE id = ?"), {id}) || !q.next())
        return {};
    QList<ShotRecord> records{readShot(q)};
    attachTags(records);
    return records.first();
}

// `cut` must not be null, since it is written before any check.
QString StorageService::ocrText(qint64 id, qsizetype maxChars, bool *cut) const
{
    *cut = false;
    if (!m_ready)
        return {};
    return textPrefix("shots", "ocr_text", id, maxChars, cut);
}

// Names of copies the history dropped and has not yet seen removed. A name that a present shot
// uses is left out, so that a caller deleting these files does not take the copy of a listed shot.
QStringList StorageService::droppedCopies(int limit) const
{
    QStringList names;
    if (!m_ready || limit <= 0)
        return names;
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!run(q,
             QStringLiteral("SELECT filename FROM dropped_copies WHERE filename NOT IN (SELECT filename FROM shots) "
                            "LIMIT ?"),
             {limit})) {
        qCWarning(vpService).noquote() << "droppedCopies query failed:" << q.lastError().text();
        return {};
    }
    while (q.next())
        names << q.value(0).toString();
    // A read that stopped on a damaged page says nothing of the rest; what it read are
    // still copies the history dropped.
    return names;
}

// To be called once the files are gone, as deleteAllShots does; a name forgotten earlier would
// leave its file with nothing pointing to it.
void StorageService::forgetDroppedCopies(const QStringList &fileNames)
{
    if (!m_ready || fileNames.isEmpty())
        return;
    QSqlDatabase d = db();
    // One transaction spares a commit for each name. If it cannot begin, the deletions still run,
    // and the commit below is left out.
    const bool began = d.transaction();
    QSqlQuery q(d);
    for (const QString &name : fileNames)
        run(q, QStringLiteral("DELETE FROM dropped_copies WHERE filename = ?"), {name});
    // A failed commit is rolled back so that the connection does not stay inside the transaction.
    // The names then remain listed and can be handled again.
    if (began && !d.commit())
        d.rollback();
}

ShotRecord StorageService::latestShot() const
{
    HistoryFilter filter;
    filter.limit = 1;
    const QList<ShotRecord> records = listShots(filter);
    return records.isEmpty() ? ShotRecord() : records.first();
}

// May include tags that no shot carries, because setTags removes the links and leaves the names.
QStringList StorageService::allTags() const
{
    if (!m_ready)
        return {};
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("SELECT name FROM tags ORDER BY name")))
        return {};
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

int StorageService::totalCount() const
{
    if (!m_ready)
        return 0;
    return scalar(QStringLiteral("SELECT COUNT(*) FROM shots")).toInt();
}

int StorageService::favoriteCount() const
{
    if (!m_ready)
        return 0;
    return scalar(QStringLiteral("SELECT COUNT(*) FROM shots WHERE pinned = 1")).toInt();
}

// Favourites are left out, which is the same group that enforceCapacityLimit holds against the
// capacity for AI pictures.
int StorageService::aiShotCount() const
{
    if (!m_ready)
        return 0;
    return scalar(QStringLiteral("SELECT COUNT(*) FROM shots WHERE pinned = 0 AND by_ai = 1")).toInt();
}

// Adds up the sizes recorded in the rows, without looking at the files. SUM over no rows is NULL,
// hence the 0.
qint64 StorageService::totalSizeBytes() const
{
    if (!m_ready)
        return 0;
    return scalar(QStringLiteral("SELECT COALESCE(SUM(size_bytes), 0) FROM shots")).toLongLong();
}

} // namespace vorpix
