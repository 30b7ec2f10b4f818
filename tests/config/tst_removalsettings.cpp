// Settings that remove the user's data, read from a hand-edited config.ini: the history
// holds 40 entries under a capacity of 50 the user confirmed, and the file now says
// "capacity=-5" (used as 20) and "mcpAuditRetentionDays=1". Nothing goes (not as the
// history grows past 20, not at the start) until the user confirms the new values in the
// program; the trim says why it waits; once confirmed, the history is trimmed to 20.
#include "config/configmanager.h"
#include "history/historymanager.h"
#include "history/storageservice.h"
#include "testsupport.h"

#include "../history/historytest.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace vorpix;

namespace {

int userShots()
{
    QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM shots WHERE by_ai = 0")) && q.next() ? q.value(0).toInt() : -1;
}

int auditRows()
{
    QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM mcp_audit")) && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

class TestRemovalSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The history as the confirmed settings left it: 40 entries, and audit rows of
        // ten days ago.
        StorageService &store = StorageService::instance();
        QVERIFY(store.initialize());
        const QDateTime base = QDateTime::currentDateTime().addDays(-3);
        // Past the 20 of the file, the trim holds back and says why.
        test::MessageCapture log;
        for (int i = 0; i < 40; ++i)
            QVERIFY(test::addShot(store, base.addSecs(i)) > 0);
        QVERIFY2(log.contains(QStringLiteral("History · over the capacity read from config.ini")),
                 qPrintable(log.messages().join(u'\n')));
        QCOMPARE(log.matching(QStringLiteral("Vorpix · 历史没有裁剪")).size(), 1);
        for (int i = 0; i < 3; ++i)
            QVERIFY(store.insertMcpAudit(QStringLiteral("external_mcp"), QStringLiteral("click"), QString(), QString(),
                                         QStringLiteral("auto"), QByteArray(), {})
                    > 0);
        QSqlQuery age(QSqlDatabase::database(StorageService::dbConnectionName()));
        age.prepare(QStringLiteral("UPDATE mcp_audit SET created_at = ?"));
        age.addBindValue(QDateTime::currentDateTime().addDays(-10));
        QVERIFY(age.exec());
        QCOMPARE(userShots(), 40);
    }

    void valuesFromTheFileWaitForTheUser()
    {
        ConfigManager &config = ConfigManager::instance();
        QCOMPARE(config.historyCapacity(), 20);
        QCOMPARE(config.historyCapacityInForce(), 50);
        QCOMPARE(config.mcpAuditRetentionDays(), 1);
        QCOMPARE(config.mcpAuditRetentionDaysInForce(), 30);
        QCOMPARE(config.waitingRemovals().size(), 2);

        // The start purges the audit with the confirmed retention: the rows stay.
        HistoryManager manager;
        manager.initialize();
        QCOMPARE(auditRows(), 3);

        // The next capture trims nothing either.
        QVERIFY(test::addShot(StorageService::instance()) > 0);
        QCOMPARE(userShots(), 41);
    }

    // Confirmed in the program, the values act, and the record says so for the next start.
    void confirmedValuesAct()
    {
        ConfigManager &config = ConfigManager::instance();
        QSignalSpy waiting(&config, &ConfigManager::waitingRemovalsChanged);
        config.confirmWaitingRemovals();
        QVERIFY(config.waitingRemovals().isEmpty());
        QVERIFY(waiting.size() >= 1);
        QCOMPARE(config.historyCapacityInForce(), 20);
        QVERIFY(test::addShot(StorageService::instance()) > 0);
        QCOMPARE(userShots(), 20);
        QCOMPARE(StorageService::instance().purgeMcpAuditOlderThan(config.mcpAuditRetentionDaysInForce()), 3);
        const QJsonObject record =
            QJsonDocument::fromJson(test::readFile(QFileInfo(config.configFilePath()).absolutePath() + u'/'
                                                   + QLatin1String(ConfigManager::kConfirmedFile)))
                .object();
        QCOMPARE(record.value(QStringLiteral("history/capacity")).toInt(), 20);
        QCOMPARE(record.value(QStringLiteral("ai/mcpAuditRetentionDays")).toInt(), 1);
    }
};

int main(int argc, char **argv)
{
    test::ScopedDataHome home;
    QApplication app(argc, argv);
    // The file as the user edited it, beside the record of what they had confirmed.
    const QString data = home.dataDir();
    QDir().mkpath(data);
    if (!test::writeFile(data + QStringLiteral("/config.ini"), "[history]\ncapacity=-5\n[ai]\nmcpAuditRetentionDays=1\n")
        || !test::writeFile(data + u'/' + QLatin1String(ConfigManager::kConfirmedFile),
                            R"({"history/capacity": 50, "history/trimDeletesFiles": false,
                                "ai/mcpAuditRetentionDays": 30, "history/screenshotDirCapGb": 2})"))
        return 1;
    ConfigManager::instance().load();
    TestRemovalSettings tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_removalsettings.moc"
