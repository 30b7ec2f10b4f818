// The headless "--mcp" mode as a client's pipe sees it: one JSON-RPC answer per
// request line, nothing for notifications, blank or broken lines, and an exit when
// the client closes stdin.

#include "e2eprogram.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

class TestMcpStdio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answersLineByLineAndEndsWithStdin()
    {
        test::Program program;
        QVERIFY(QDir().mkpath(program.dataDir()));
        QVERIFY(test::writeFile(program.dataDir() + QStringLiteral("/config.ini"), "[ai]\nmcpAutoLaunchGui=false\n"));
        QProcessEnvironment env = program.env;
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess &p = program.process;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels); // stdout carries protocol lines only
        p.start(test::builtProgram(QStringLiteral("src/vorpix")), {QStringLiteral("--mcp")});
        QVERIFY(p.waitForStarted());
        p.write("\n"
                "   \n"
                "{not json\n"
                R"({"jsonrpc":"2.0","id":1,"method":"ping"})" "\n"
                R"({"jsonrpc":"2.0","method":"notifications/initialized"})" "\n"
                R"({"jsonrpc":"2.0","id":7,"method":"tools/rename"})" "\n"
                R"({"jsonrpc":"2.0","id":null,"method":"tools/rename"})" "\n"
                R"({"jsonrpc":"2.0","method":"tools/rename"})" "\n"
                R"({"jsonrpc":"2.0","id":"p","method":"prompts/get","params":{"name":"nope"}})" "\n"
                R"({"jsonrpc":"2.0","id":8,"method":"resources/read","params":{"uri":"vorpix://shot/abc"}})" "\n"
                R"({"jsonrpc":"2.0","id":9,"method":"tools/call","params":{"name":"click","arguments":{}}})");
        p.closeWriteChannel(); // the last line has no line end and is still answered
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
        QList<QJsonObject> replies;
        for (const QByteArray &line : lines)
            if (!line.isEmpty())
                replies << QJsonDocument::fromJson(line).object();
        QCOMPARE(replies.size(), 5);
        QCOMPARE(replies[0], (QJsonObject{{"jsonrpc", "2.0"}, {"id", 1}, {"result", QJsonObject()}}));
        QCOMPARE(replies[1].value(QStringLiteral("error")).toObject(),
                 (QJsonObject{{"code", -32601}, {"message", "Method not found: tools/rename"}}));
        QCOMPARE(replies[1].value(QStringLiteral("id")).toInt(), 7);
        QCOMPARE(replies[2].value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toInt(), -32602);
        QCOMPARE(replies[3].value(QStringLiteral("error")).toObject(),
                 (QJsonObject{{"code", -32002}, {"message", "Bad shot id in resource URI: vorpix://shot/abc"}}));
        const QJsonObject call = replies[4].value(QStringLiteral("result")).toObject();
        QVERIFY(call.value(QStringLiteral("isError")).toBool());
        QVERIFY(call.value(QStringLiteral("content")).toArray().first().toObject().value(QStringLiteral("text"))
                    .toString()
                    .startsWith(QStringLiteral("[need_gui]")));
    }
};

QTEST_MAIN(TestMcpStdio)
#include "tst_mcpstdio.moc"
