// The history manager: start-up order (store, workflow table, audit purge) and the
// capture path split between a worker thread and the GUI thread.

#include "config/configmanager.h"
#include "history/historymanager.h"
#include "history/storageservice.h"
#include "historytest.h"
#include "workflow/workflowstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QtConcurrent>

using namespace vorpix;
using namespace vorpix::test;

// Checks that the history manager opens its stores in the right order and records captures whether
// the work is split over two threads or done in one call. Qt Test runs the slots in declaration
// order and they build on one another: a workflow store is first refused while no history
// connection exists, then initialize() opens the process-wide stores and leaves m_manager set, and
// the two capture tests use that manager and the same database. A capture test run by itself stops
// at its QVERIFY(m_manager).
class TestHistoryManager : public QObject {
    Q_OBJECT
private:
    // One data directory for the process-wide store this binary uses.
    ScopedDataHome m_home;
    HistoryManager *m_manager = nullptr;

    // The seeded rows matter only if this is the very file the store opens later, so the name has
    // to match the store's own.
    QString dbFile() const { return m_home.dataDir() + QStringLiteral("/history.db"); }

    // An audit table as an older version left it, with rows 10 days and 1 day old.
    void seedOldAuditRows()
    {
        // SQLite creates a missing database file but not its folder, so open() would fail without
        // this.
        QDir().mkpath(m_home.dataDir());
        {
            // The inner block destroys the query and the database handle before removeDatabase()
            // is called; Qt warns about a connection still in use if either is alive at that
            // point.
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
            d.setDatabaseName(dbFile());
            QVERIFY(d.open());
            QSqlQuery q(d);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE mcp_audit (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                          "source TEXT NOT NULL, tool TEXT NOT NULL, params TEXT, result TEXT, "
                                          "verdict TEXT NOT NULL, created_at DATETIME NOT NULL)")));
            // Against a retention of 7 days, the row of 10 days ago is purged and the row of 1 day
            // ago stays, which gives the counts checked after start-up.
            for (int daysAgo : {10, 1}) {
                q.prepare(QStringLiteral("INSERT INTO mcp_audit (source, tool, verdict, created_at) "
                                         "VALUES ('external_mcp', 'click', 'auto', ?)"));
                q.addBindValue(QDateTime::currentDateTime().addDays(-daysAgo));
                QVERIFY(q.exec());
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("seed"));
    }

private Q_SLOTS:
    void workflowStoreNeedsTheHistoryConnection()
    {
        // A local store, not instance(), is refused here, before any slot has opened the history
        // database.
        WorkflowStore early;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("WorkflowStore · history.db is not open yet")));
        QVERIFY(!early.initialize());
        QVERIFY(!early.isReady());
        QCOMPARE(early.count(), 0);
    }

    void initializeOpensStoresAndPurgesAudit()
    {
        // The old table must be on disk before initialize(), because the purge happens during that
        // call.
        seedOldAuditRows();
        ConfigManager::instance().setMcpAuditRetentionDays(7);
        m_manager = new HistoryManager(qApp);
        QCOMPARE(m_manager->name(), QStringLiteral("HistoryManager"));

        // Registered ahead of the call that logs it; Qt Test fails the slot if the message never
        // comes.
        QTest::ignoreMessage(QtInfoMsg, "MCP audit purged 1 rows older than 7 days");
        m_manager->initialize();

        StorageService &store = StorageService::instance();
        QVERIFY(store.isReady());
        QVERIFY(WorkflowStore::instance().isReady());
        QCOMPARE(WorkflowStore::instance().count(), 0);
        // A count of 0 is also what the refused store reported above, so the schema is asked
        // whether the table was really created.
        QCOMPARE(sqlValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'workflows'")).toInt(), 1);
        QCOMPARE(store.mcpAuditStats().rows, 1);
        // The seeded table has no origin column, yet the surviving row must still be listed, with
        // an empty origin.
        QCOMPARE(store.listMcpAudit(5).first().origin, QString());
        QVERIFY(QDir(m_home.dataDir() + QStringLiteral("/thumbnails")).exists());
    }

    // The capture flow prepares on a pool thread and commits when the result is back
    // on the GUI thread.
    void captureIsPreparedOnWorkerAndCommittedOnGuiThread()
    {
        QVERIFY(m_manager);
        StorageService &store = StorageService::instance();
        QSignalSpy changed(&store, &StorageService::historyChanged);
        const QImage image = solidImage(300, 200, QColor(40, 90, 200));
        QThread *gui = QThread::currentThread();

        QFutureWatcher<PreparedShot> watcher;
        // commitCapture() also returns -1 on failure, so waiting for a positive id times out when
        // the commit fails.
        qint64 committed = -1;
        bool committedOnGui = false;
        // Connected before setFuture(), so that a job which finishes at once cannot be missed.
        connect(&watcher, &QFutureWatcher<PreparedShot>::finished, this, [&] {
            committedOnGui = QThread::currentThread() == gui;
            committed = m_manager->commitCapture(watcher.result());
        });
        QThread *worker = nullptr;
        HistoryManager *manager = m_manager;
        // The image is a QImage held by value, which may be used off the GUI thread where a
        // QPixmap may not. The worker pointer is written on the pool thread and read after the
        // future has finished.
        watcher.setFuture(QtConcurrent::run([manager, image, &worker] {
            worker = QThread::currentThread();
            return manager->prepareCapture(image, 1.5, QString(), QStringLiteral("screenshot"));
        }));
        QTRY_VERIFY(committed > 0);
        QVERIFY(worker && worker != gui);
        QVERIFY(committedOnGui);
        QCOMPARE(changed.count(), 1);

        const ShotRecord r = store.findShot(committed);
        // The record holds logical sizes: 300 / 1.5 = 200 and 200 / 1.5 = 133.3, stored as 133.
        // The stored picture keeps its full 300 × 200 pixels, as the pixmap check below shows.
        QCOMPARE(r.width, 200);
        QCOMPARE(r.height, 133);
        QCOMPARE(r.category, QStringLiteral("screenshot"));
        QCOMPARE(r.path, StorageService::internalCopyPath(r.filename));
        QCOMPARE(QFileInfo(r.path).absolutePath(), m_home.dataDir() + QStringLiteral("/thumbnails"));
        QCOMPARE(r.sizeBytes, QFileInfo(r.path).size());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(r.sha256).hasMatch());
        QCOMPARE(store.loadShotPixmap(r).size(), QSize(300, 200));
        QCOMPARE(store.latestShot().id, committed);
    }

    void recordCaptureInOneStep()
    {
        QVERIFY(m_manager);
        StorageService &store = StorageService::instance();
        QSignalSpy changed(&store, &StorageService::historyChanged);
        // The shot of the previous slot is still in the store, so the counts here are relative.
        const int before = store.totalCount();

        // A null pixmap is dropped without a row and without a change signal.
        m_manager->recordCapture(QPixmap(), QString(), QStringLiteral("screenshot"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(store.totalCount(), before);

        QPixmap pixmap(120, 80);
        pixmap.fill(Qt::yellow);
        pixmap.setDevicePixelRatio(2.0);
        m_manager->recordCapture(pixmap, QString(), QStringLiteral("screenshot"));
        QCOMPARE(changed.count(), 1);
        const ShotRecord r = store.latestShot();
        // 120 × 80 pixels at a ratio of 2.0 are recorded as 60 × 40.
        QCOMPARE(QSize(r.width, r.height), QSize(60, 40));
        QCOMPARE(r.path, StorageService::internalCopyPath(r.filename));

        // A failed commit returns -1 and records nothing.
        QCOMPARE(m_manager->commitCapture(PreparedShot()), -1);
        QCOMPARE(store.totalCount(), before + 1);
    }
};

QTEST_MAIN(TestHistoryManager)
#include "tst_historymanager.moc"
