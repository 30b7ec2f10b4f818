// The JSON-RPC line reader both MCP servers use: lines by bytes (a NUL byte ends no
// line), a cap on a line's length, and what each kind of line is owed.
#include "mcp/jsonrpclines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace vorpix;

namespace {

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

int errorCode(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toInt();
}

} // namespace

class TestJsonRpcLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Lines come out whole however the bytes are cut, NUL bytes inside them.
    void linesByBytes()
    {
        const QByteArray stream = QByteArray("{\"a\":1}\r\nab\0cd\n\n", 16) + "tail";
        for (int cut = 0; cut <= stream.size(); ++cut) {
            jsonrpc::LineBuffer buffer;
            QList<jsonrpc::Line> lines = jsonrpc::takeLines(buffer, QByteArrayView(stream).first(cut));
            lines += jsonrpc::takeLines(buffer, QByteArrayView(stream).sliced(cut));
            if (const std::optional<jsonrpc::Line> last = jsonrpc::finishLines(buffer))
                lines << *last;
            QCOMPARE(lines.size(), 4);
            QCOMPARE(lines[0].bytes, QByteArray("{\"a\":1}"));
            QCOMPARE(lines[1].bytes, QByteArray("ab\0cd", 5));
            QCOMPARE(lines[2].bytes, QByteArray());
            QCOMPARE(lines[3].bytes, QByteArray("tail"));
        }
    }

    // A line past the cap is reported once, at its end, and keeps no bytes; the next
    // line is whole.
    void overlongLine()
    {
        jsonrpc::LineBuffer buffer;
        QList<jsonrpc::Line> lines = jsonrpc::takeLines(buffer, QByteArray(40, 'x'), 16);
        QVERIFY(lines.isEmpty());
        QVERIFY(buffer.pending.isEmpty());
        lines = jsonrpc::takeLines(buffer, QByteArray(QByteArray(40, 'x') + "\nok\n"), 16);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].tooLong);
        QCOMPARE(lines[1].bytes, QByteArray("ok"));
        QVERIFY(!lines[1].tooLong);
        jsonrpc::takeLines(buffer, QByteArray(20, 'y'), 16);
        const std::optional<jsonrpc::Line> last = jsonrpc::finishLines(buffer);
        QVERIFY(last && last->tooLong);
    }

    // Each row: a line, the protocol version, how many requests, and the error codes
    // owed (with the id they echo, "-" for null).
    void whatALineIsOwed_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<bool>("batch");
        const QString v0618 = QStringLiteral("2025-06-18"), v0326 = QStringLiteral("2025-03-26");
        QTest::newRow("request") << QByteArray(R"({"jsonrpc":"2.0","id":1,"method":"ping"})") << v0618 << 1 << QStringList() << false;
        QTest::newRow("notification") << QByteArray(R"({"jsonrpc":"2.0","method":"n"})") << v0618 << 1 << QStringList() << false;
        QTest::newRow("blank") << QByteArray("   ") << v0618 << 0 << QStringList() << false;
        QTest::newRow("invalid JSON") << QByteArray("{not json") << v0618 << 0 << QStringList{"-32700 -"} << false;
        QTest::newRow("NUL byte") << QByteArray(R"({"jsonrpc":"2.0","id":1,"method":"ping"}\0)", 42) << v0618 << 0
                                  << QStringList{"-32700 -"} << false;
        QTest::newRow("object id") << QByteArray(R"({"jsonrpc":"2.0","id":{"a":1},"method":"ping"})") << v0618 << 0
                                   << QStringList{"-32600 -"} << false;
        QTest::newRow("array id") << QByteArray(R"({"jsonrpc":"2.0","id":[1],"method":"ping"})") << v0618 << 0
                                  << QStringList{"-32600 -"} << false;
        QTest::newRow("no method") << QByteArray(R"({"jsonrpc":"2.0","id":4})") << v0618 << 0 << QStringList{"-32600 4"} << false;
        QTest::newRow("a client's reply") << QByteArray(R"({"jsonrpc":"2.0","id":4,"result":{}})") << v0618 << 0
                                          << QStringList() << false;
        QTest::newRow("without \"jsonrpc\"") << QByteArray(R"({"id":5,"method":"ping"})") << v0618 << 1
                                            << QStringList() << false;
        QTest::newRow("a number") << QByteArray("42") << v0618 << 0 << QStringList{"-32600 -"} << false;
        QTest::newRow("batch refused") << QByteArray(R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])") << v0618 << 0
                                       << QStringList{"-32600 -"} << false;
        QTest::newRow("batch before initialize") << QByteArray(R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])") << QString()
                                                 << 0 << QStringList{"-32600 -"} << false;
        QTest::newRow("batch answered")
            << QByteArray(R"([{"jsonrpc":"2.0","id":1,"method":"ping"},{"jsonrpc":"2.0","method":"n"},7,{"jsonrpc":"2.0","id":[2],"method":"x"}])")
            << v0326 << 2 << QStringList{"-32600 -", "-32600 -"} << true;
        QTest::newRow("empty batch") << QByteArray("[]") << v0326 << 0 << QStringList{"-32600 -"} << false;
    }
    void whatALineIsOwed()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, version);
        QFETCH(int, requests);
        QFETCH(QStringList, errors);
        QFETCH(bool, batch);
        const jsonrpc::Incoming in = jsonrpc::parseLine(jsonrpc::Line{line, false}, version);
        QCOMPARE(in.requests.size(), requests);
        QCOMPARE(in.batch, batch);
        QStringList got;
        for (const QJsonObject &e : in.errors) {
            const QJsonValue id = e.value(QStringLiteral("id"));
            got << QStringLiteral("%1 %2").arg(errorCode(e)).arg(id.isNull() ? QStringLiteral("-") : QString::number(id.toInt()));
            QCOMPARE(e.value(QStringLiteral("jsonrpc")).toString(), QStringLiteral("2.0"));
        }
        QCOMPARE(got, errors);
    }

    void tooLongLineIsAParseError()
    {
        const jsonrpc::Incoming in = jsonrpc::parseLine(jsonrpc::Line{QByteArray(), true}, QStringLiteral("2025-06-18"));
        QCOMPARE(in.errors.size(), 1);
        QCOMPARE(errorCode(in.errors.first()), jsonrpc::kParseError);
        QVERIFY(compact(in.errors.first()).contains("longer than"));
    }
};

QTEST_GUILESS_MAIN(TestJsonRpcLines)
#include "tst_jsonrpclines.moc"
