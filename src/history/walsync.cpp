#include "history/walsync.h"

#include "base/logger.h"
#include "history/storageservice.h"

#include <QCoreApplication>
#include <QMetaObject>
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

// On the sync thread: its own connection to the same file.
void checkpoint(const QString &path)
{
    {
        QSqlDatabase d = QSqlDatabase::contains(kSyncConnection)
                             ? QSqlDatabase::database(kSyncConnection, false)
                             : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kSyncConnection);
        if (!d.isOpen()) {
            d.setDatabaseName(path);
            if (!d.open()) {
                qCWarning(vpService).noquote() << "History · log sync · cannot open ·" << d.lastError().text();
                return;
            }
        }
        // PASSIVE waits for no reader or writer. The log is synced before its pages are
        // copied into the database, and the database after.
        QSqlQuery q(d);
        if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")))
            qCWarning(vpService).noquote() << "History · log sync failed ·" << q.lastError().text();
    }
    ++g_checkpoints;
}

void closeConnection()
{
    if (QSqlDatabase::contains(kSyncConnection))
        QSqlDatabase::removeDatabase(kSyncConnection);
}

struct Syncer {
    QString path;
    QThread thread;
    QObject *worker = nullptr; // lives on `thread`
    QTimer timer;              // GUI thread

    Syncer()
    {
        thread.setObjectName(QStringLiteral("vorpix-history-sync"));
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this] { post(false); });
    }
    ~Syncer() { shutDown(); }

    void post(bool wait)
    {
        if (path.isEmpty())
            return;
        if (!thread.isRunning()) {
            worker = new QObject;
            worker->moveToThread(&thread);
            QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
            thread.start(QThread::LowPriority);
        }
        const QString file = path;
        QMetaObject::invokeMethod(worker, [file] { checkpoint(file); },
                                  wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
    }

    void shutDown()
    {
        timer.stop();
        if (!thread.isRunning())
            return;
        QMetaObject::invokeMethod(worker, &closeConnection, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        worker = nullptr;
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
