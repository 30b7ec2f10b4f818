#include "history/walsync.h"

#include "base/logger.h"
#include "history/sqlitememory.h"
#include "history/storageservice.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace vorpix::walsync {

namespace {

const QString kSyncConnection = QStringLiteral("vorpix_history_sync");

int g_delayMs = 1000;
std::atomic<int> g_checkpoints{0};

// On a checkpoint's own thread: a connection of its own to the same file, closed
// again before the thread ends, so an idle program keeps neither the thread nor the
// connection's schema and page cache. Checkpoints run one at a time, so the
// connection's name is free again when the next one starts.
void checkpoint(const QString &path)
{
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kSyncConnection);
        d.setDatabaseName(path);
        if (!d.open()) {
            qCWarning(vpService).noquote() << "History · log sync · cannot open ·" << d.lastError().text();
        } else {
            // PASSIVE waits for no reader or writer. The log is synced before its pages
            // are copied into the database, and the database after.
            QSqlQuery q(d);
            if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")))
                qCWarning(vpService).noquote() << "History · log sync failed ·" << q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(kSyncConnection);
    ++g_checkpoints;
}

struct Syncer {
    QString path;
    std::unique_ptr<QThread> running; // the last checkpoint's thread
    QTimer timer;                     // GUI thread

    Syncer()
    {
        timer.setSingleShot(true);
        // The writes have settled: the checkpoint goes to its thread, and the history
        // connection gives back the pages it cached for them.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            post(false);
            sqlitememory::releaseCache(QSqlDatabase::database(StorageService::dbConnectionName(), false));
        });
    }
    ~Syncer() { shutDown(); }

    void post(bool wait)
    {
        if (path.isEmpty())
            return;
        if (running && !running->isFinished()) {
            // The last checkpoint still runs: a timed one comes again after the delay
            // rather than holding the GUI thread; a flush waits for it.
            if (!wait) {
                timer.start(g_delayMs);
                return;
            }
            running->wait();
        }
        running.reset(QThread::create([file = path] { checkpoint(file); }));
        running->setObjectName(QStringLiteral("vorpix-history-sync"));
        running->start(QThread::LowPriority);
        if (wait)
            running->wait();
    }

    void shutDown()
    {
        timer.stop();
        if (running) {
            running->wait();
            running.reset();
        }
    }
};

Syncer &syncer()
{
    static Syncer s;
    return s;
}

} // namespace

bool enable(const QString &dbPath)
{
    QSqlQuery mode(QSqlDatabase::database(StorageService::dbConnectionName(), false));
    const bool wal = mode.exec(QStringLiteral("PRAGMA journal_mode = WAL")) && mode.next()
                     && mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    if (!wal) {
        qCWarning(vpService).noquote() << "History · no write-ahead log on this file system · rollback journal kept";
        return false;
    }
    QSqlQuery sync(QSqlDatabase::database(StorageService::dbConnectionName(), false));
    sync.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    syncer().path = dbPath;
    return true;
}

void noteWrite()
{
    Syncer &s = syncer();
    if (s.path.isEmpty() || s.timer.isActive() || !QCoreApplication::instance())
        return;
    s.timer.start(g_delayMs);
}

void flush()
{
    Syncer &s = syncer();
    if (!s.timer.isActive())
        return;
    s.timer.stop();
    s.post(true);
}

void stop()
{
    syncer().shutDown();
}

void setDelayForTesting(int ms)
{
    g_delayMs = ms;
}

int checkpointsForTesting()
{
    return g_checkpoints;
}

} // namespace vorpix::walsync
