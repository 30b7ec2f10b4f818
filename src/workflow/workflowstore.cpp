#include "workflow/workflowstore.h"

#include "base/logger.h"
#include "history/storageservice.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace vorpix {

namespace {

QSqlDatabase historyDb()
{
    return QSqlDatabase::database(StorageService::dbConnectionName(), true);
}

} // namespace

bool WorkflowStore::initialize()
{
    if (m_ready)
        return true;
    QSqlDatabase db = historyDb();
    if (!db.isValid() || !db.isOpen()) {
        qCWarning(vpService).noquote()
            << "WorkflowStore: history.db 未就绪 —— 必须在 StorageService::initialize() 之后调用";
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
        qCWarning(vpService).noquote() << "WorkflowStore 建表失败 ·" << create.lastError().text();
        return false;
    }
    // Tables from before hotkeys existed gain the column; on a current table the
    // statement fails harmlessly.
    QSqlQuery(db).exec(QStringLiteral("ALTER TABLE workflows ADD COLUMN hotkey TEXT NOT NULL DEFAULT ''"));
    QSqlQuery(db).exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_workflows_updated ON workflows(updated_at DESC)"));
    m_ready = true;
    qCInfo(vpService).noquote() << "WorkflowStore ready ·" << count() << "workflow(s)";
    return true;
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

QList<WorkflowRecord> WorkflowStore::list(int limit) const
{
    QList<WorkflowRecord> out;
    if (!m_ready)
        return out;
    QSqlQuery q(historyDb());
    q.prepare(QStringLiteral("SELECT id, name, hotkey FROM workflows ORDER BY updated_at DESC, id DESC LIMIT ?"));
    q.addBindValue(limit > 0 ? limit : -1);
    if (!q.exec()) {
        qCWarning(vpService).noquote() << "WorkflowStore list failed ·" << q.lastError().text();
        return out;
    }
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

} // namespace vorpix
