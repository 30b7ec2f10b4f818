// The audit row of every MCP call whose reply was sent survives the program's death
// right after the reply: the real program on the private display, the official SDK
// client through vorpix-mcp, and kill -9 the moment the client has the last reply.

#include "mcpe2e.h"

#include <QFile>
#include <QJsonObject>

#include <csignal>

#include <sys/types.h>

using namespace vorpix;
using test::textOf;

class TestMcpAuditE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsOfRepliedCallsSurviveAKill()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        const QString dataDir = test::mcpDataDir(vorpix);
        const QString db = dataDir + QStringLiteral("/history.db");
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(!mcp.tools().isEmpty());

        // Each round ends on another kind of reply: a short text, a picture (whose
        // copies are written after the reply), a longer text.
        const QStringList lastTools{QStringLiteral("list_recent_shots"), QStringLiteral("screenshot_fullscreen"),
                                    QStringLiteral("get_screen_info")};
        QStringList replied; // "tool params" of every call the client got a reply for
        for (int round = 0; round < lastTools.size(); ++round) {
            if (round > 0) {
                // The same data directory again; the new bridge writes a new token.
                QFile::remove(dataDir + QStringLiteral("/mcp-bridge.token"));
                vorpix.out.clear();
                QVERIFY2(vorpix.start(), vorpix.out.constData());
                QVERIFY(QTest::qWaitFor([&] { return QFile::exists(dataDir + QStringLiteral("/mcp-bridge.token")); },
                                        30000));
            }
            for (int i = 1; i <= 3; ++i) {
                const QJsonObject args{{QStringLiteral("count"), round * 10 + i}};
                const QJsonObject reply = mcp.call(QStringLiteral("list_recent_shots"), args);
                QVERIFY2(!reply.contains(QStringLiteral("error")) && !reply.value(QStringLiteral("isError")).toBool(),
                         qPrintable(textOf(reply)));
                replied << QStringLiteral("list_recent_shots {\"count\":%1}").arg(round * 10 + i);
            }
            const QJsonObject last = mcp.call(lastTools.at(round), {});
            QVERIFY2(!last.contains(QStringLiteral("error")) && !last.value(QStringLiteral("isError")).toBool(),
                     qPrintable(textOf(last)));
            // The reply is here: the program dies now, with no chance to write anything more.
            QVERIFY(::kill(pid_t(vorpix.process.processId()), SIGKILL) == 0);
            QVERIFY(vorpix.process.waitForFinished(10000));
            replied << lastTools.at(round) + QStringLiteral(" {}");

            QStringList rows;
            for (const test::AuditRow &row : test::auditRows(db))
                rows << row.tool + u' ' + row.params;
            QCOMPARE(rows, replied);
        }
    }
};

QTEST_MAIN(TestMcpAuditE2E)
#include "tst_mcpaudit_e2e.moc"
