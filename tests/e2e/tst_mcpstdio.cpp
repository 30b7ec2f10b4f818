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
        QVERIFY(p.waitForStarted(test::scaledMs(30000)));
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
        QVERIFY(p.waitForFinished(test::scaledMs(20000)));
        QCOMPARE(p.exitCode(), 0);
        const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
        QList<QJsonObject> replies;
        for (const QByteArray &line : lines)
            if (!line.isEmpty())
                replies << QJsonDocument::fromJson(line).object();
        QCOMPARE(replies.size(), 6);
        // The broken line is answered as JSON-RPC asks, with a parse error.
        QCOMPARE(replies[0].value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toInt(), -32700);
        QVERIFY(replies[0].value(QStringLiteral("id")).isNull());
        replies.removeFirst();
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

    // Both servers read the same way (one line reader on bytes) and answer JSON-RPC
    // as it asks: a NUL byte spoils only its own line, broken and malformed lines get
    // their error, batches are refused or answered by the protocol version, and a line
    // past the cap is refused without the server keeping it.
    void conformance_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("vorpix --mcp") << QStringLiteral("src/vorpix") << QStringList{QStringLiteral("--mcp")};
        QTest::newRow("vorpix-mcp") << QStringLiteral("src/vorpix-mcp") << QStringList();
    }
    void conformance()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        test::Program home;
        QVERIFY(QDir().mkpath(home.dataDir()));
        QVERIFY(test::writeFile(home.dataDir() + QStringLiteral("/config.ini"), "[ai]\nmcpAutoLaunchGui=false\n"));
        QProcessEnvironment env = home.env;
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess &p = home.process;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(test::builtProgram(program), args);
        QVERIFY(p.waitForStarted(test::scaledMs(30000)));
        p.write(QByteArray(R"({"jsonrpc":"2.0","id":1,"method":"ping"})") + '\0' + "\n"
                R"({"jsonrpc":"2.0","id":2,"method":"ping"})" "\n"
                "{not json\n"
                R"({"jsonrpc":"2.0","id":{"x":1},"method":"ping"})" "\n"
                R"({"jsonrpc":"2.0","id":3})" "\n"
                R"([{"jsonrpc":"2.0","id":4,"method":"ping"}])" "\n"
                R"({"jsonrpc":"2.0","id":5,"method":"initialize","params":{"protocolVersion":"2025-03-26","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})" "\n"
                R"([{"jsonrpc":"2.0","id":6,"method":"ping"},{"jsonrpc":"2.0","method":"notifications/initialized"},{"jsonrpc":"2.0","id":7,"method":"ping"}])" "\n");
        p.write(QByteArray(5 * 1024 * 1024, 'x') + '\n');
        p.write(R"({"jsonrpc":"2.0","id":8,"method":"ping"})" "\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(test::scaledMs(30000)));
        QCOMPARE(p.exitCode(), 0);
        QList<QJsonDocument> replies;
        for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                replies << QJsonDocument::fromJson(line);
        const auto code = [&](int i) {
            return replies.value(i).object().value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toInt();
        };
        const auto id = [&](int i) { return replies.value(i).object().value(QStringLiteral("id")); };
        QCOMPARE(replies.size(), 10);
        QCOMPARE(code(0), -32700);
        QVERIFY(id(0).isNull());
        QCOMPARE(id(1).toInt(), 2); // the line after the NUL is answered
        QCOMPARE(code(2), -32700);
        QCOMPARE(code(3), -32600);
        QVERIFY(id(3).isNull()); // an object id is not echoed
        QCOMPARE(code(4), -32600);
        QCOMPARE(id(4).toInt(), 3);
        QCOMPARE(code(5), -32600); // no batches before a protocol that has them
        QCOMPARE(id(6).toInt(), 5);
        QCOMPARE(replies[6].object().value(QStringLiteral("result")).toObject().value(QStringLiteral("protocolVersion")).toString(),
                 QStringLiteral("2025-03-26"));
        QVERIFY(replies[7].isArray());
        const QJsonArray batch = replies[7].array();
        QCOMPARE(batch.size(), 2);
        QCOMPARE(batch[0].toObject().value(QStringLiteral("id")).toInt(), 6);
        QCOMPARE(batch[1].toObject().value(QStringLiteral("id")).toInt(), 7);
        QCOMPARE(code(8), -32700);
        QCOMPARE(id(9).toInt(), 8);
    }
};

QTEST_MAIN(TestMcpStdio)
#include "tst_mcpstdio.moc"
