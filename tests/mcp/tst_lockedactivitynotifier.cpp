// What the user is told after an unlock about remote MCP calls made while locked.

#include "history/storageservice.h"
#include "mcp/lockedactivitynotifier.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace vorpix;

class TestLockedActivityNotifier : public QObject {
    Q_OBJECT
    test::ScopedDataHome m_home;

    static QDateTime at(int h, int m)
    {
        return QDateTime(QDate(2026, 3, 1), QTime(h, m));
    }
    static void row(const QString &tool, const QString &verdict, const QString &origin, bool locked)
    {
        McpAuditMeta meta;
        meta.origin = origin;
        meta.locked = locked;
        meta.frames = tool == QLatin1String("screen_preview") ? 1 : 0;
        StorageService::instance().insertMcpAudit(QStringLiteral("external_mcp"), tool, QStringLiteral("{}"),
                                                  QStringLiteral("ok"), verdict, {}, meta);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(StorageService::instance().initialize()); }

    void texts_data()
    {
        QTest::addColumn<int>("calls");
        QTest::addColumn<int>("denied");
        QTest::addColumn<int>("previews");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("worked example") << 3 << 1 << 1 << "锁屏期间有远程操作"
                                        << "14:05–14:20 远程执行了 3 个操作（1 个被拒绝）；锁屏期间有人远程查看了画面（14:02–14:30），点击查看";
        QTest::newRow("calls only") << 2 << 0 << 0 << "锁屏期间有远程操作" << "14:05–14:20 远程执行了 2 个操作，点击查看";
        QTest::newRow("previews only") << 0 << 0 << 1 << "锁屏期间有人远程查看了画面"
                                       << "锁屏期间有人远程查看了画面（14:02–14:30），点击查看";
        QTest::newRow("nothing") << 0 << 0 << 0 << "锁屏期间有人远程查看了画面" << "";
    }
    void texts()
    {
        QFETCH(int, calls);
        QFETCH(int, denied);
        QFETCH(int, previews);
        QFETCH(QString, title);
        QFETCH(QString, body);
        StorageService::LockedRemoteSummary s;
        s.calls = calls;
        s.denied = denied;
        if (calls > 0) {
            s.firstAt = at(14, 5);
            s.lastAt = at(14, 20);
        }
        s.previewSessions = previews;
        if (previews > 0) {
            s.previewFirstAt = at(14, 2);
            s.previewLastAt = at(14, 30);
        }
        QCOMPARE(LockedActivityNotifier::titleFor(s), title);
        QCOMPARE(LockedActivityNotifier::bodyFor(s), body);
    }

    void unlocksReportOnlyNewRemoteRowsWhileLocked()
    {
        LockedActivityNotifier &n = LockedActivityNotifier::instance();
        QSignalSpy spy(&n, &LockedActivityNotifier::lockedRemoteActivity);
        row(QStringLiteral("click"), QStringLiteral("auto"), QStringLiteral("remote"), true);
        n.onSessionUnlocked(); // before start: only the starting point
        QCOMPARE(spy.size(), 0);
        row(QStringLiteral("click"), QStringLiteral("auto"), QStringLiteral("remote"), true);
        row(QStringLiteral("click"), QStringLiteral("denied"), QStringLiteral("remote"), true);
        row(QStringLiteral("screen_preview"), QStringLiteral("auto"), QStringLiteral("remote"), true);
        row(QStringLiteral("click"), QStringLiteral("auto"), QStringLiteral("local"), true);
        row(QStringLiteral("click"), QStringLiteral("auto"), QStringLiteral("remote"), false);
        n.onSessionUnlocked();
        QCOMPARE(spy.size(), 1);
        const auto summary = spy.at(0).at(0).value<StorageService::LockedRemoteSummary>();
        QCOMPARE(summary.calls, 2);
        QCOMPARE(summary.denied, 1);
        QCOMPARE(summary.previewSessions, 1);
        n.onSessionUnlocked();
        QCOMPARE(spy.size(), 1);
    }
};

QTEST_MAIN(TestLockedActivityNotifier)
#include "tst_lockedactivitynotifier.moc"
