// The audit row of every MCP call whose reply was sent survives the program's death
// right after the reply: the real program on the private display, the official SDK
// client through vorpix-mcp, and kill -9 the moment the client has the last reply. A
// call the kill cuts short reads as interrupted once the program starts again, on the
// audit page as a screen reader reads it.
// And texts of megabytes at every door the program has for outside clients leave
// bounded rows and bounded answers.

#include "e2edesktop.h"
#include "mcpe2e.h"
#include "mcp/bridgeclient.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocalSocket>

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
                                        test::scaledMs(30000)));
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
            QVERIFY(vorpix.process.waitForFinished(test::scaledMs(10000)));
            replied << lastTools.at(round) + QStringLiteral(" {}");

            QStringList rows;
            for (const test::AuditRow &row : test::auditRows(db))
                rows << row.tool + u' ' + row.params;
            QCOMPARE(rows, replied);
        }
    }

    // A drag of ten seconds, killed after two: its row was written before it ran and
    // says "pending" while it runs; the next start marks it interrupted, and the audit
    // page says so, never that the call was done.
    void aCallCutShortByAKillReadsInterrupted()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED), vorpix.out.constData());
        const QString dataDir = test::mcpDataDir(vorpix);
        const QString db = dataDir + QStringLiteral("/history.db");
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("drag")));
        mcp.send(QStringLiteral("drag"), {{"x", 300}, {"y", 300}, {"to_x", 900}, {"to_y", 600}, {"duration_ms", 10000},
                                          {"allow_desktop", true}});
        const auto lastRow = [&db] { return test::auditRows(db).value(test::auditRows(db).size() - 1); };
        QVERIFY2(QTest::qWaitFor([&] { return lastRow().tool == QLatin1String("drag") && lastRow().verdict == QLatin1String("pending"); },
                                 test::scaledMs(15000)),
                 vorpix.out.right(3000).constData());
        QVERIFY(!mcp.hasResult());
        QVERIFY(::kill(pid_t(vorpix.process.processId()), SIGKILL) == 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(10000)));
        QCOMPARE(lastRow().verdict, QStringLiteral("pending"));

        QFile::remove(dataDir + QStringLiteral("/mcp-bridge.token"));
        vorpix.out.clear();
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY2(QTest::qWaitFor([&] { return lastRow().verdict == QLatin1String("interrupted"); }, test::scaledMs(30000)),
                 qPrintable(lastRow().verdict + u'\n' + QString::fromUtf8(vorpix.out.right(3000))));
        QCOMPARE(lastRow().tool, QStringLiteral("drag"));
        const qint64 pid = vorpix.process.processId();
        test::A11yClient &a11y = test::a11y();
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("mcp")}), 0);
        QVERIFY(a11y.press(pid, QStringLiteral("mcp-tab-audit")));
        QVERIFY2(!a11y.waitFor(pid, QStringLiteral("已中断")).isNull(), qPrintable(a11y.names(pid).join(u'|')));
        QVERIFY(a11y.absent(pid, QStringLiteral("进行中")));
    }

    // A tool name, a method, an id, a progress token, a prompt name, a resource URI or a
    // request kind of megabytes, from the official SDK client through vorpix-mcp, as raw
    // lines to vorpix-mcp and as raw lines on the program's own socket: each is
    // answered at once with what passed its bound, the history's audit keeps rows of
    // bounded text (its file grows by no megabytes), and the program answers as
    // before.
    void megabytesAtEveryDoorLeaveBoundedRows()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        const QString dataDir = test::mcpDataDir(vorpix);
        const QString db = dataDir + QStringLiteral("/history.db");
        const auto historyBytes = [&] {
            return QFileInfo(db).size() + QFileInfo(db + QStringLiteral("-wal")).size();
        };
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(!mcp.tools().isEmpty());
        const qint64 before = historyBytes();
        const QString huge(2'800'000, u'x');

        // The official client: eight calls of names of 2.8 MB.
        for (int i = 0; i < 8; ++i) {
            const QJsonObject r = mcp.call(huge + QString::number(i), {});
            QVERIFY2(r.value(QStringLiteral("error")).toString().contains(
                         QStringLiteral("Invalid params: the tool name is 2,800,001 characters long; at most 128 are taken")),
                     qPrintable(textOf(r).left(300)));
        }

        // Raw lines to vorpix-mcp.
        QProcess raw;
        QProcessEnvironment env;
        for (const char *k : {"PATH", "VORPIX_SOCKET_DIR"})
            env.insert(QLatin1String(k), vorpix.env.value(QLatin1String(k)));
        env.insert(QStringLiteral("HOME"), vorpix.home.path());
        raw.setProcessEnvironment(env);
        raw.start(QStringLiteral(VORPIX_SIDECAR), {});
        QVERIFY(raw.waitForStarted(test::scaledMs(10000)));
        const auto line = [](const QJsonObject &o) -> QByteArray { return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n'; };
        raw.write(line({{"jsonrpc", "2.0"}, {"id", 1}, {"method", huge}}));
        raw.write(line({{"jsonrpc", "2.0"}, {"id", huge}, {"method", "ping"}}));
        raw.write(line({{"jsonrpc", "2.0"}, {"id", 3}, {"method", "tools/call"},
                        {"params", QJsonObject{{"name", "get_presence_state"}, {"_meta", QJsonObject{{"progressToken", huge}}}}}}));
        raw.write(line({{"jsonrpc", "2.0"}, {"id", 4}, {"method", "prompts/get"}, {"params", QJsonObject{{"name", huge}}}}));
        raw.write(line({{"jsonrpc", "2.0"}, {"id", 5}, {"method", "resources/read"}, {"params", QJsonObject{{"uri", huge}}}}));
        raw.write(line({{"jsonrpc", "2.0"}, {"id", 6}, {"method", "tools/call"},
                        {"params", QJsonObject{{"name", "get_presence_state"}, {"arguments", QJsonObject{}}}}}));
        raw.closeWriteChannel();
        QVERIFY(raw.waitForFinished(test::scaledMs(60000)));
        QStringList answers;
        for (const QByteArray &l : raw.readAllStandardOutput().split('\n')) {
            if (l.isEmpty())
                continue;
            QVERIFY2(l.size() < 2000, l.left(200).constData());
            const QJsonObject o = QJsonDocument::fromJson(l).object();
            answers << QStringLiteral("%1 %2").arg(o.value(QStringLiteral("id")).isNull() ? QStringLiteral("-")
                                                                                          : QString::number(o.value(QStringLiteral("id")).toInt()),
                                                   o.contains(QStringLiteral("error"))
                                                       ? QString::number(o.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toInt())
                                                       : QStringLiteral("result"));
        }
        QCOMPARE(answers, (QStringList{"1 -32600", "- -32600", "3 -32602", "4 -32602", "5 -32602", "6 result"}));

        // Raw lines on the program's own socket, with its token.
        QLocalSocket bridge;
        bridge.connectToServer(bridgeclient::socketPath());
        QVERIFY(bridge.waitForConnected(test::scaledMs(5000)));
        const QString token = QString::fromLatin1(test::readFile(dataDir + QStringLiteral("/mcp-bridge.token")).trimmed());
        bridge.write(line({{"name", huge}, {"arguments", QJsonObject{}}, {"token", token}}));
        bridge.write(line({{"kind", huge}, {"arguments", QJsonObject{}}, {"token", token}}));
        bridge.write(line({{"kind", "resources/read"}, {"arguments", QJsonObject{{"uri", huge}}}, {"token", token}}));
        bridge.write(line({{"name", "get_presence_state"}, {"arguments", QJsonObject{}}, {"token", token}}));
        QByteArray received;
        QVERIFY(QTest::qWaitFor([&] {
            bridge.waitForReadyRead(50);
            received.append(bridge.readAll());
            return received.count('\n') >= 4;
        }, test::scaledMs(60000)));
        const QList<QByteArray> replies = received.trimmed().split('\n');
        for (const QByteArray &r : replies)
            QVERIFY2(r.size() < 2000, r.left(200).constData());
        QVERIFY(replies.value(0).contains("the tool name is 2,800,000 characters long; at most 128 are taken"));
        QVERIFY(replies.value(1).contains("Unsupported bridge kind: xxx"));
        QVERIFY(replies.value(2).contains("the resource URI is 2,800,000 characters long; at most 2,048 are taken"));
        QVERIFY2(!QJsonDocument::fromJson(replies.value(3)).object().value(QStringLiteral("isError")).toBool(),
                 replies.value(3).constData());

        // The program goes on answering the official client too.
        const QJsonObject presence = mcp.call(QStringLiteral("get_presence_state"), {});
        QVERIFY2(!presence.contains(QStringLiteral("error")) && !presence.value(QStringLiteral("isError")).toBool(),
                 qPrintable(textOf(presence)));

        // Every row of the audit is short; the history grew by no megabytes.
        int rows = 0;
        QVERIFY(test::readHistory(db, QStringLiteral("SELECT tool, params, result FROM mcp_audit"), [&](const QSqlQuery &q) {
            ++rows;
            for (int i = 0; i < 3; ++i)
                QVERIFY2(q.value(i).toString().size() <= 1001, qPrintable(q.value(i).toString().left(200)));
        }));
        QVERIFY(rows >= 4);
        QVERIFY2(historyBytes() - before < 1024 * 1024, qPrintable(QString::number(historyBytes() - before)));
    }
};

QTEST_MAIN(TestMcpAuditE2E)
#include "tst_mcpaudit_e2e.moc"
