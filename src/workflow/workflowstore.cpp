#include "workflow/workflowstore.h"

#include "base/logger.h"
#include "history/storageservice.h"
#include "history/walsync.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vorpix {

namespace {

std::function<QDateTime()> &clockOverride()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QSqlDatabase historyDb()
{
    return QSqlDatabase::database(StorageService::dbConnectionName(), true);
}

QString isoText(const QDateTime &time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

QDateTime fromIso(const QVariant &value)
{
    const QString text = value.toString();
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODate);
}

// A whole JSON number, else 0.
int wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    if (d != std::floor(d))
        return 0;
    return int(std::clamp(d, -2147483648.0, 2147483647.0));
}

QByteArray stepsJson(const QList<WorkflowStep> &steps)
{
    QJsonArray array;
    for (const WorkflowStep &step : steps)
        array.append(step.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

WorkflowRecord readRow(const QSqlQuery &q)
{
    WorkflowRecord r;
    r.id = q.value(QStringLiteral("id")).toLongLong();
    r.name = q.value(QStringLiteral("name")).toString();
    r.description = q.value(QStringLiteral("description")).toString();
    r.createdAt = fromIso(q.value(QStringLiteral("created_at")));
    r.updatedAt = fromIso(q.value(QStringLiteral("updated_at")));
    r.lastRunAt = fromIso(q.value(QStringLiteral("last_run_at")));
    r.runCount = q.value(QStringLiteral("run_count")).toInt();
    r.hotkey = q.value(QStringLiteral("hotkey")).toString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(q.value(QStringLiteral("steps_json")).toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        qCWarning(vpService) << "workflow" << r.id << r.name << "· steps_json cannot be read ·"
                             << (doc.isNull() ? error.errorString() : QStringLiteral("not an array"));
        return r;
    }
    for (const QJsonValue &v : doc.array())
        if (v.isObject())
            r.steps.append(WorkflowStep::fromJson(v.toObject()));
    return r;
}

} // namespace

QJsonObject WorkflowStep::toJson() const
{
    QJsonObject o{{QStringLiteral("tool"), tool}, {QStringLiteral("args"), args}};
    if (delayMs > 0)
        o.insert(QStringLiteral("delayMs"), delayMs);
    if (retry > 0)
        o.insert(QStringLiteral("retry"), retry);
    if (!assertKind.isEmpty()) {
        o.insert(QStringLiteral("assertKind"), assertKind);
        o.insert(QStringLiteral("assertValue"), assertValue);
    }
    return o;
}

QString WorkflowRecord::boundedLine(const QString &text, int maxChars)
{
    QString line;
    line.reserve(std::min<qsizetype>(text.size(), maxChars + 1));
    for (const QChar c : text) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            line += u' ';
            break;
        case QChar::Other_Format:
            // Direction overrides and marks reorder what follows them; the joiners of
            // emoji sequences stay.
            if (c == QChar(0x200D) || c == QChar(0x200C))
                line += c;
            break;
        default:
            line += c;
            break;
        }
        if (line.size() > maxChars)
            break;
    }
    line = line.trimmed();
    if (line.size() > maxChars) {
        line.truncate(maxChars - 1);
        // Never half of a surrogate pair at the cut.
        if (!line.isEmpty() && line.back().isHighSurrogate())
            line.chop(1);
        line = line.trimmed() + u'…';
    }
    return line;
}

WorkflowStep WorkflowStep::fromJson(const QJsonObject &object)
{
    WorkflowStep s;
    s.tool = WorkflowRecord::boundedLine(object.value(QStringLiteral("tool")).toString(), kMaxToolChars);
    s.args = object.value(QStringLiteral("args")).toObject();
    s.delayMs = std::clamp(wholeNumber(object.value(QStringLiteral("delayMs"))), 0, kMaxDelayMs);
    s.retry = std::clamp(wholeNumber(object.value(QStringLiteral("retry"))), 0, kMaxRetry);
    s.assertKind = WorkflowRecord::boundedLine(object.value(QStringLiteral("assertKind")).toString(), kMaxToolChars);
    // A value without a kind checks nothing, and toJson() would not keep it.
    if (!s.assertKind.isEmpty()) {
        s.assertValue = object.value(QStringLiteral("assertValue")).toString().left(kMaxAssertValueChars);
        if (s.assertValue.size() == kMaxAssertValueChars && s.assertValue.back().isHighSurrogate())
            s.assertValue.chop(1);
    }
    return s;
}

QJsonObject WorkflowRecord::toJson() const
{
    QJsonArray array;
    for (const WorkflowStep &step : steps)
        array.append(step.toJson());
    return QJsonObject{{QStringLiteral("kind"), QStringLiteral("vorpix.workflow")},
                       {QStringLiteral("version"), 1},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("description"), description},
                       {QStringLiteral("steps"), array}};
}

WorkflowRecord WorkflowRecord::fromJson(const QJsonObject &object)
{
    WorkflowRecord r;
    r.name = boundedLine(object.value(QStringLiteral("name")).toString(), kMaxNameChars);
    r.description = boundedLine(object.value(QStringLiteral("description")).toString(), kMaxDescriptionChars);
    for (const QJsonValue &v : object.value(QStringLiteral("steps")).toArray())
        if (v.isObject())
            r.steps.append(WorkflowStep::fromJson(v.toObject()));
    return r;
}

void WorkflowStore::setClockForTesting(std::function<QDateTime()> clock)
{
    clockOverride() = std::move(clock);
}

QDateTime WorkflowStore::now()
{
    return clockOverride() ? clockOverride()() : QDateTime::currentDateTime();
}

bool WorkflowStore::initialize()
{
    if (m_ready)
        return true;
    QSqlDatabase db = historyDb();
    if (!db.isValid() || !db.isOpen()) {
        qCWarning(vpService).noquote()
            << "WorkflowStore · history.db is not open yet · the workflows are not available";
        return false;
    }
    QSqlQuery create(db);
    if (!create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS workflows ("
                                    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "name TEXT NOT NULL UNIQUE, "
                                    "description TEXT NOT NULL DEFAULT '', "
                                    "steps_json TEXT NOT NULL, "
                                    "created_at TEXT NOT NULL, "
                                    "updated_at TEXT NOT NULL, "
                                    "last_run_at TEXT, "
                                    "run_count INTEGER NOT NULL DEFAULT 0, "
                                    "hotkey TEXT NOT NULL DEFAULT '')"))) {
        qCWarning(vpService).noquote() << "WorkflowStore · the table could not be created ·"
                                       << create.lastError().text();
        return false;
    }
    // Tables from before hotkeys existed gain the column; on a current table the
    // statement fails harmlessly.
    QSqlQuery(db).exec(QStringLiteral("ALTER TABLE workflows ADD COLUMN hotkey TEXT NOT NULL DEFAULT ''"));
    // What lists show of the steps (their count, the tools they call), written with the
    // steps so that a list never parses them; rows from before, or written by another
    // hand, hold NULL there and are counted from their steps when listed.
    QSqlQuery(db).exec(QStringLiteral("ALTER TABLE workflows ADD COLUMN step_count INTEGER"));
    QSqlQuery(db).exec(QStringLiteral("ALTER TABLE workflows ADD COLUMN step_tools TEXT"));
    QSqlQuery(db).exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_workflows_updated ON workflows(updated_at DESC)"));
    m_dbPath = db.databaseName();
    m_ready = true;
    qCInfo(vpService).noquote() << "WorkflowStore ready ·" << count() << "workflow(s)";
    return true;
}

namespace {

// A record as one row's texts: checked and turned into JSON before any statement runs,
// so that a transaction holds the database no longer than its statements take.
struct RowText {
    QString name;
    QVariant description;
    QString steps;
    QVariant hotkey;
    int stepCount = 0;
    QString tools; // each tool once, in the order the steps first call it, joined by U+001F
};

constexpr QChar kToolSeparator(31);

QString toolsOf(const QList<WorkflowStep> &steps)
{
    QStringList tools;
    for (const WorkflowStep &step : steps)
        if (!tools.contains(step.tool))
            tools.append(step.tool);
    return tools.join(kToolSeparator);
}

std::optional<RowText> rowText(const WorkflowRecord &record)
{
    const QString name = record.name.trimmed();
    if (name.isEmpty() || record.steps.isEmpty()) {
        qCWarning(vpService).noquote() << "WorkflowStore::save refused · the workflow has no name or no steps";
        return std::nullopt;
    }
    if (record.steps.size() > WorkflowRecord::kMaxSteps) {
        qCWarning(vpService).noquote() << "WorkflowStore::save refused · steps =" << record.steps.size()
                                       << "· at most" << WorkflowRecord::kMaxSteps;
        return std::nullopt;
    }
    return RowText{name, record.description.isNull() ? QVariant() : QVariant(record.description),
                   QString::fromUtf8(stepsJson(record.steps)),
                   record.hotkey.isNull() ? QVariant() : QVariant(record.hotkey), int(record.steps.size()),
                   toolsOf(record.steps)};
}

// Inserts (id below 1) or updates one row over `db`; the record takes its id and times.
bool writeRowText(QSqlDatabase db, const RowText &row, WorkflowRecord &record)
{
    const QString stamp = isoText(WorkflowStore::now());
    const bool insert = record.id < 1;
    QSqlQuery q(db);
    if (insert) {
        q.prepare(QStringLiteral("INSERT INTO workflows (name, description, steps_json, step_count, step_tools, "
                                 "created_at, updated_at, hotkey) VALUES (:name, IFNULL(:desc, ''), :steps, :count, "
                                 ":tools, :now, :now, IFNULL(:hotkey, ''))"));
    } else {
        q.prepare(QStringLiteral("UPDATE workflows SET name = :name, description = IFNULL(:desc, ''), "
                                 "steps_json = :steps, step_count = :count, step_tools = :tools, updated_at = :now, "
                                 "hotkey = IFNULL(:hotkey, '') WHERE id = :id"));
        q.bindValue(QStringLiteral(":id"), record.id);
    }
    q.bindValue(QStringLiteral(":name"), row.name);
    q.bindValue(QStringLiteral(":desc"), row.description);
    q.bindValue(QStringLiteral(":steps"), row.steps);
    q.bindValue(QStringLiteral(":count"), row.stepCount);
    q.bindValue(QStringLiteral(":tools"), row.tools);
    q.bindValue(QStringLiteral(":hotkey"), row.hotkey);
    q.bindValue(QStringLiteral(":now"), stamp);
    if (!q.exec()) {
        qCWarning(vpService).noquote() << "WorkflowStore::save failed ·" << q.lastError().text();
        return false;
    }
    // An update whose row has gone stored nothing: saying "saved" would lose the edits.
    if (!insert && q.numRowsAffected() < 1) {
        qCWarning(vpService).noquote() << "WorkflowStore::save failed · no workflow with id =" << record.id;
        return false;
    }
    const QDateTime stored = fromIso(stamp);
    if (insert) {
        record.id = q.lastInsertId().toLongLong();
        record.createdAt = stored;
    }
    record.updatedAt = stored;
    return true;
}

// Every record in one transaction over `db`, or none of them.
bool writeAll(QSqlDatabase db, QList<WorkflowRecord> &records)
{
    QList<RowText> rows;
    rows.reserve(records.size());
    for (const WorkflowRecord &record : std::as_const(records)) {
        std::optional<RowText> row = rowText(record);
        if (!row)
            return false;
        rows.append(std::move(*row));
    }
    if (!db.transaction()) {
        qCWarning(vpService).noquote() << "WorkflowStore::saveAll · no transaction ·" << db.lastError().text();
        return false;
    }
    QList<WorkflowRecord> written = records;
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (!writeRowText(db, rows.at(i), written[i])) {
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        qCWarning(vpService).noquote() << "WorkflowStore::saveAll · commit failed ·" << db.lastError().text();
        db.rollback();
        return false;
    }
    records = written;
    return true;
}

} // namespace

bool WorkflowStore::writeRow(WorkflowRecord &record)
{
    const std::optional<RowText> row = rowText(record);
    return row && writeRowText(historyDb(), *row, record);
}

bool WorkflowStore::save(WorkflowRecord &record)
{
    if (!m_ready || !writeRow(record))
        return false;
    walsync::noteWrite();
    Q_EMIT workflowsChanged();
    return true;
}

bool WorkflowStore::saveAll(QList<WorkflowRecord> &records)
{
    if (!m_ready)
        return false;
    if (records.isEmpty())
        return true;
    if (QThread::currentThread() == thread()) {
        if (!writeAll(historyDb(), records))
            return false;
        walsync::noteWrite();
        Q_EMIT workflowsChanged();
        return true;
    }
    // Off the store's thread (an import's worker): a connection of this thread's own to
    // the same file, gone again before the call returns; the announcement follows on
    // the store's thread, where every reader is.
    const QString connection = QStringLiteral("vorpix_workflows_%1").arg(quintptr(QThread::currentThreadId()));
    bool stored = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(m_dbPath);
        // The GUI thread's writes (a capture's history row) wait for this transaction,
        // and it waits for theirs.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open())
            qCWarning(vpService).noquote() << "WorkflowStore::saveAll · history.db does not open ·" << db.lastError().text();
        else
            stored = writeAll(db, records);
    }
    QSqlDatabase::removeDatabase(connection);
    if (stored)
        QMetaObject::invokeMethod(
            this,
            [this] {
                walsync::noteWrite();
                Q_EMIT workflowsChanged();
            },
            Qt::QueuedConnection);
    return stored;
}

bool WorkflowStore::remove(qint64 id)
{
    if (!m_ready || id < 1)
        return false;
    QSqlQuery q(historyDb());
    q.prepare(QStringLiteral("DELETE FROM workflows WHERE id = :id"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        qCWarning(vpService).noquote() << "WorkflowStore::remove failed ·" << q.lastError().text();
        return false;
    }
    if (q.numRowsAffected() < 1)
        return false;
    walsync::noteWrite();
    Q_EMIT workflowsChanged();
    return true;
}

bool WorkflowStore::noteRun(qint64 id)
{
    if (!m_ready || id < 1)
        return false;
    QSqlQuery q(historyDb());
    q.prepare(QStringLiteral("UPDATE workflows SET run_count = run_count + 1, last_run_at = :now WHERE id = :id"));
    q.bindValue(QStringLiteral(":now"), isoText(now()));
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        qCWarning(vpService).noquote() << "WorkflowStore::noteRun failed ·" << q.lastError().text();
        return false;
    }
    walsync::noteWrite();
    return q.numRowsAffected() > 0;
}

std::optional<WorkflowRecord> WorkflowStore::find(qint64 id) const
{
    if (!m_ready || id < 1)
        return std::nullopt;
    QSqlQuery q(historyDb());
    q.prepare(QStringLiteral("SELECT * FROM workflows WHERE id = :id"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return readRow(q);
}

std::optional<WorkflowRecord> WorkflowStore::findByName(const QString &name) const
{
    const QString trimmed = name.trimmed();
    if (!m_ready || trimmed.isEmpty())
        return std::nullopt;
    QSqlQuery q(historyDb());
    q.prepare(QStringLiteral("SELECT * FROM workflows WHERE name = :name"));
    q.bindValue(QStringLiteral(":name"), trimmed);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return readRow(q);
}

QList<WorkflowRecord> WorkflowStore::list(int limit) const
{
    QList<WorkflowRecord> out;
    if (!m_ready)
        return out;
    QString sql = QStringLiteral("SELECT * FROM workflows ORDER BY updated_at DESC, id DESC");
    if (limit >= 1)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    QSqlQuery q(historyDb());
    if (!q.exec(sql)) {
        qCWarning(vpService).noquote() << "WorkflowStore::list failed ·" << q.lastError().text();
        return out;
    }
    while (q.next())
        out.append(readRow(q));
    return out;
}

QList<WorkflowSummary> WorkflowStore::summaries() const
{
    QList<WorkflowSummary> out;
    if (!m_ready)
        return out;
    // The counts written with the steps; a row without them (older, or written by
    // another hand) is counted from its steps, and one whose steps are no JSON array
    // counts no steps, as readRow() reads it.
    const QString steps = QStringLiteral("(CASE WHEN json_valid(steps_json) AND json_type(steps_json) = 'array' "
                                         "THEN steps_json ELSE '[]' END)");
    const QString written = QStringLiteral("step_count IS NOT NULL AND step_tools IS NOT NULL");
    QSqlQuery q(historyDb());
    if (!q.exec(QStringLiteral("SELECT id, name, description, hotkey, run_count, updated_at, "
                               "CASE WHEN %2 THEN step_count ELSE "
                               "(SELECT count(*) FROM json_each(%1) WHERE type = 'object') END AS step_count, "
                               "CASE WHEN %2 THEN step_tools ELSE "
                               "(SELECT group_concat(tool, char(31)) FROM (SELECT DISTINCT json_extract(value, '$.tool') AS tool "
                               "FROM json_each(%1) WHERE type = 'object' AND json_type(value, '$.tool') = 'text')) END AS tools "
                               "FROM workflows ORDER BY updated_at DESC, id DESC")
                    .arg(steps, written))) {
        qCWarning(vpService).noquote() << "WorkflowStore::summaries failed ·" << q.lastError().text();
        return out;
    }
    while (q.next()) {
        WorkflowSummary w;
        w.id = q.value(0).toLongLong();
        w.name = q.value(1).toString();
        w.description = q.value(2).toString();
        w.hotkey = q.value(3).toString();
        w.runCount = q.value(4).toInt();
        w.updatedAt = fromIso(q.value(5));
        w.stepCount = q.value(6).toInt();
        const QString tools = q.value(7).toString();
        if (!tools.isEmpty())
            w.tools = tools.split(kToolSeparator);
        out.append(w);
    }
    return out;
}

int WorkflowStore::count() const
{
    if (!m_ready)
        return 0;
    QSqlQuery q(historyDb());
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM workflows")) && q.next())
        return q.value(0).toInt();
    return 0;
}

QString WorkflowStore::freeName(const QString &name) const
{
    QString candidate = name;
    for (int n = 2; findByName(candidate); ++n)
        candidate = QStringLiteral("%1 (%2)").arg(name, QString::number(n));
    return candidate;
}

} // namespace vorpix
