// The MCP call audit: inserts, folded previews, purge, statistics and the summary of
// remote activity while the session was locked.

#include "history/storageservice.h"
#include "historytest.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace vorpix;
using namespace vorpix::test;

namespace {

struct AuditSeed {
    QString origin;
    bool locked;
    QString tool;
    QString verdict;
    int minutesAgo;
    int endedMinutesAgo;  // -1: no end time
};

qint64 seed(StorageService &store, const AuditSeed &s)
{
    const qint64 id = store.insertMcpAudit(QStringLiteral("external_mcp"), s.tool, QStringLiteral("{}"),
                                           QStringLiteral("ok"), s.verdict, {}, {s.origin, s.locked, 0});
    const QDateTime now = QDateTime::currentDateTime();
    sqlExec(QStringLiteral("UPDATE mcp_audit SET created_at = ?, ended_at = ? WHERE id = ?"),
            {now.addSecs(-60 * s.minutesAgo),
             s.endedMinutesAgo < 0 ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(now.addSecs(-60 * s.endedMinutesAgo)),
             id});
    return id;
}

QDateTime minutesAgo(int m)
{
    return QDateTime::currentDateTime().addSecs(-60 * m);
}

} // namespace

Q_DECLARE_METATYPE(AuditSeed)

class TestMcpAudit : public StoreTestCase {
    Q_OBJECT
private Q_SLOTS:
    void insertFillsEndAndThumb()
    {
        const qint64 plain = store().insertMcpAudit("external_mcp", "click", "{\"x\":1}", "done", "auto", {},
                                                    {QStringLiteral("local"), false, 0});
        const qint64 preview = store().insertMcpAudit("external_mcp", "screen_preview", {}, "frame", "auto",
                                                      QByteArrayLiteral("\x89PNG"), {QStringLiteral("remote"), true, 3});
        QVERIFY(plain > 0 && preview > plain);

        const QList<McpAuditRow> rows = store().listMcpAudit(10);
        QCOMPARE(rows.size(), 2);
        const McpAuditRow &p = rows[0].id == plain ? rows[0] : rows[1];
        const McpAuditRow &v = rows[0].id == preview ? rows[0] : rows[1];
        QVERIFY(!p.endedAt.isValid());
        QVERIFY(p.thumb.isEmpty());
        QCOMPARE(p.params, QStringLiteral("{\"x\":1}"));
        QCOMPARE(p.origin, QStringLiteral("local"));
        QVERIFY(sqlValue(QStringLiteral("SELECT thumb FROM mcp_audit WHERE id = ?"), {plain}).isNull());
        QCOMPARE(v.endedAt, v.createdAt);
        QCOMPARE(v.frames, 3);
        QVERIFY(v.locked);
        QCOMPARE(v.thumb, QByteArrayLiteral("\x89PNG"));

        const StorageService::McpAuditStats stats = store().mcpAuditStats();
        QCOMPARE(stats.rows, 2);
        QCOMPARE(stats.withThumb, 1);
        QVERIFY(stats.latestAt.isValid());
        QCOMPARE(store().maxMcpAuditId(), preview);

        // The preview merger rewrites the row of a running preview session.
        const QDateTime end = QDateTime::currentDateTime().addSecs(30);
        store().updateMcpAuditMerged(preview, QStringLiteral("frame 9"), end, 9);
        const McpAuditRow merged = store().listMcpAudit(1).first();
        QCOMPARE(merged.result, QStringLiteral("frame 9"));
        QCOMPARE(merged.frames, 9);
        QCOMPARE(merged.endedAt, end);

        store().clearMcpAudit();
        QCOMPARE(store().mcpAuditStats().rows, 0);
        QVERIFY(!store().mcpAuditStats().latestAt.isValid());
        QCOMPARE(store().maxMcpAuditId(), 0);
    }

    void purgeKeepsRecentRows()
    {
        seed(store(), {"local", false, "a", "auto", 40 * 24 * 60, -1});
        seed(store(), {"local", false, "b", "auto", 29 * 24 * 60, -1});
        seed(store(), {"local", false, "c", "auto", 1, -1});
        QCOMPARE(store().purgeMcpAuditOlderThan(0), 0);
        QCOMPARE(store().purgeMcpAuditOlderThan(-5), 0);
        QTest::ignoreMessage(QtInfoMsg, "MCP audit purged 1 rows older than 30 days");
        QCOMPARE(store().purgeMcpAuditOlderThan(30), 1);
        QCOMPARE(store().mcpAuditStats().rows, 2);
        QCOMPARE(store().mcpAuditStats().latestTool, QStringLiteral("c"));
    }

    void listLimitsClamp()
    {
        QSqlDatabase d = QSqlDatabase::database(StorageService::dbConnectionName());
        QVERIFY(d.transaction());
        for (int i = 0; i < 5001; ++i)
            store().insertMcpAudit("external_mcp", "t", {}, {}, "auto", {}, {});
        QVERIFY(d.commit());
        QCOMPARE(store().listMcpAudit(0).size(), 1);
        QCOMPARE(store().listMcpAudit(10000).size(), 5000);
    }

    void lockedRemoteSummary_data()
    {
        QTest::addColumn<QList<AuditSeed>>("rows");
        QTest::addColumn<int>("calls");
        QTest::addColumn<int>("denied");
        QTest::addColumn<int>("previews");
        QTest::addColumn<int>("fromMinutesAgo");  // -1: invalid
        QTest::addColumn<int>("toMinutesAgo");
        QTest::addColumn<int>("maxIdIndex");      // index into rows; -1: 0

        QTest::newRow("nothing remote") << QList<AuditSeed>{{"local", true, "click", "auto", 5, -1},
                                                            {"remote", false, "click", "auto", 4, -1},
                                                            {"unknown", true, "click", "auto", 3, -1}}
                                        << 0 << 0 << 0 << -1 << -1 << -1;
        QTest::newRow("calls and a denial") << QList<AuditSeed>{{"remote", true, "click", "auto", 50, -1},
                                                                {"remote", true, "type_text", "denied", 20, -1},
                                                                {"local", true, "click", "auto", 1, -1}}
                                            << 2 << 1 << 0 << 50 << 20 << 1;
        QTest::newRow("only previews") << QList<AuditSeed>{{"remote", true, "screen_preview", "auto", 30, 10}}
                                       << 0 << 0 << 1 << 30 << 10 << 0;
        QTest::newRow("denied preview counts nowhere")
            << QList<AuditSeed>{{"remote", true, "screen_preview", "denied", 30, -1}} << 0 << 0 << 0 << -1 << -1 << -1;
        QTest::newRow("preview end widens the range")
            << QList<AuditSeed>{{"remote", true, "click", "auto", 40, -1},
                                {"remote", true, "screen_preview", "auto", 60, 2},
                                {"remote", true, "click", "auto", 20, -1}}
            << 2 << 0 << 1 << 60 << 2 << 2;
    }
    void lockedRemoteSummary()
    {
        QFETCH(QList<AuditSeed>, rows);
        QFETCH(int, calls);
        QFETCH(int, denied);
        QFETCH(int, previews);
        QFETCH(int, fromMinutesAgo);
        QFETCH(int, toMinutesAgo);
        QFETCH(int, maxIdIndex);

        // A row before the starting id never counts.
        seed(store(), {"remote", true, "click", "denied", 1, -1});
        const qint64 since = store().maxMcpAuditId();
        QList<qint64> ids;
        for (const AuditSeed &s : rows)
            ids << seed(store(), s);

        const StorageService::LockedRemoteSummary sum = store().lockedRemoteAuditSince(since);
        QCOMPARE(sum.calls, calls);
        QCOMPARE(sum.denied, denied);
        QCOMPARE(sum.previewSessions, previews);
        QCOMPARE(sum.maxId, maxIdIndex < 0 ? 0 : ids[maxIdIndex]);
        if (fromMinutesAgo < 0) {
            QVERIFY(!sum.rangeFrom().isValid());
            QVERIFY(!sum.rangeTo().isValid());
        } else {
            QVERIFY(qAbs(sum.rangeFrom().secsTo(minutesAgo(fromMinutesAgo))) <= 2);
            QVERIFY(qAbs(sum.rangeTo().secsTo(minutesAgo(toMinutesAgo))) <= 2);
        }
    }

    void summaryIsARegisteredMetaType()
    {
        QVERIFY(QMetaType::fromName("vorpix::StorageService::LockedRemoteSummary").isValid());
        StorageService::LockedRemoteSummary s;
        s.calls = 4;
        QVariant v = QVariant::fromValue(s);
        QCOMPARE(v.value<StorageService::LockedRemoteSummary>().calls, 4);
    }
};

QTEST_MAIN(TestMcpAudit)
#include "tst_mcpaudit.moc"
