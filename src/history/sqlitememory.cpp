#include "history/sqlitememory.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

namespace vorpix::sqlitememory {

bool configureBeforeFirstConnection()
{
    // No memory of our own and no initial block: cache pages come from malloc as read.
    return sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
}

bool releaseCache(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    return q.exec(QStringLiteral("PRAGMA shrink_memory"));
}

} // namespace vorpix::sqlitememory
