// The JSON-RPC line reader both MCP servers use: lines by bytes (a NUL byte ends no
// line), a cap on a line's length, and what each kind of line is owed.
#include "mcp/jsonrpclines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace vorpix;

namespace {

// Compact form holds no raw line break, so a message serialised here is one line, as parseLine()
// takes it. clientTextsAreBounded() also uses it to measure how large an error reply is on the
// wire.
QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Gives 0 when the reply has no "error" object or no numeric code, because Qt's JSON accessors
// fall back to empty values instead of failing. 0 is none of the codes expected here, so a
// malformed reply shows up as a mismatch.
int errorCode(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toInt();
}

} // namespace

// Covers the two stages a message passes through: takeLines() and finishLines() turn bytes into
// Line records, then parseLine() turns one Line into requests to run and errors to send back. The
// tests share no state, since each makes its own LineBuffer or Line. Qt Test runs a slot once per
// row of the slot with the same name plus "_data", so the column names there must match the QFETCH
// names.
class TestJsonRpcLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Lines come out whole however the bytes are cut, NUL bytes inside them.
    void linesByBytes()
    {
        // QByteArrayLiteral takes its size from the array, so the NUL stays inside; a plain char
        // pointer would end at "ab". The 20 bytes hold a CRLF line, a line with a NUL, an empty
        // line and a tail with no line break.
        const QByteArray stream = QByteArrayLiteral("{\"a\":1}\r\nab\0cd\n\n") + "tail";
        // Cuts at both ends are included, so one of the two calls gets no bytes at cut 0 and at
        // cut 20. Cut 8 falls between the CR and the LF, where the CR must still be dropped
        // although its LF comes with the next call.
        for (int cut = 0; cut <= stream.size(); ++cut) {
            jsonrpc::LineBuffer buffer;
            QList<jsonrpc::Line> lines = jsonrpc::takeLines(buffer, QByteArrayView(stream).first(cut));
            lines += jsonrpc::takeLines(buffer, QByteArrayView(stream).sliced(cut));
            // The tail has no line break, so takeLines() keeps it in the buffer, and only
            // finishLines(), called at the end of input, hands it out.
            if (const std::optional<jsonrpc::Line> last = jsonrpc::finishLines(buffer))
                lines << *last;
            QCOMPARE(lines.size(), 4);
            QCOMPARE(lines[0].bytes, QByteArray("{\"a\":1}"));
            QCOMPARE(lines[1].bytes, QByteArrayLiteral("ab\0cd"));
            // An empty line is delivered, not swallowed by the reader; ignoring blank lines is
            // left to parseLine(). Qt treats a null and an empty QByteArray as equal, so either
            // passes.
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
        // The bytes are dropped as soon as the cap of 16 is passed, not when the line ends.
        // Otherwise a peer that never sends a line break could make the buffer grow without limit.
        QVERIFY(buffer.pending.isEmpty());
        // These 40 bytes continue the same line, so 80 bytes over two calls must give one tooLong
        // record, not two. The "ok" after it shows that the overlong state ends with the line
        // break.
        lines = jsonrpc::takeLines(buffer, QByteArray(QByteArray(40, 'x') + "\nok\n"), 16);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].tooLong);
        QCOMPARE(lines[1].bytes, QByteArray("ok"));
        QVERIFY(!lines[1].tooLong);
        // No line break follows these 20 bytes, so the overflow has to be remembered in the buffer
        // until finishLines() reports it at the end of input.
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
        // The two versions differ here in batches: under 2025-03-26 an array is taken apart, while
        // under 2025-06-18 it is refused whole with one error.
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
        // The id is valid although the request is not, so the error echoes 4. In the two rows
        // above the id itself has a type that is not allowed, so null goes back instead.
        QTest::newRow("no method") << QByteArray(R"({"jsonrpc":"2.0","id":4})") << v0618 << 0 << QStringList{"-32600 4"} << false;
        // A "result" without a method marks an answer to something the server asked. It is neither
        // a request nor an error, since replying to a reply would be wrong in JSON-RPC.
        QTest::newRow("a client's reply") << QByteArray(R"({"jsonrpc":"2.0","id":4,"result":{}})") << v0618 << 0
                                          << QStringList() << false;
        QTest::newRow("without \"jsonrpc\"") << QByteArray(R"({"id":5,"method":"ping"})") << v0618 << 1
                                            << QStringList() << false;
        QTest::newRow("a number") << QByteArray("42") << v0618 << 0 << QStringList{"-32600 -"} << false;
        QTest::newRow("batch refused") << QByteArray(R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])") << v0618 << 0
                                       << QStringList{"-32600 -"} << false;
        // An empty version stands for a session where none has been agreed yet, and batches are
        // refused there too.
        QTest::newRow("batch before initialize") << QByteArray(R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])") << QString()
                                                 << 0 << QStringList{"-32600 -"} << false;
        // Elements are judged one by one: the ping and the notification pass, while 7 (not an
        // object) and the request with an array as id each owe an error. Bad elements do not stop
        // the good ones.
        QTest::newRow("batch answered")
            << QByteArray(R"([{"jsonrpc":"2.0","id":1,"method":"ping"},{"jsonrpc":"2.0","method":"n"},7,{"jsonrpc":"2.0","id":[2],"method":"x"}])")
            << v0326 << 2 << QStringList{"-32600 -", "-32600 -"} << true;
        // An empty array owes a single error object even where batches are taken, so the batch
        // flag stays false and the reply is not wrapped in an array.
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
            // toInt() gives 0 for an id that is not a number, so a row whose error echoes a string
            // id would need another rendering.
            got << QStringLiteral("%1 %2").arg(errorCode(e)).arg(id.isNull() ? QStringLiteral("-") : QString::number(id.toInt()));
            QCOMPARE(e.value(QStringLiteral("jsonrpc")).toString(), QStringLiteral("2.0"));
        }
        // Compares the order as well as the content, so errors must come in the order of the
        // elements that caused them.
        QCOMPARE(got, errors);
    }

    // Every text a server reads, logs, echoes or forwards is bounded before it does:
    // the id, the method, the progress token, a tool's or a prompt's name, a resource
    // URI. At the bound a message passes; one character past it, it is refused with
    // what passed it (the id echoed only when it is itself within its bound), alone
    // or inside a batch, and nothing of it is acted on.
    void clientTextsAreBounded_data()
    {
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<int>("code");       // 0: passes
        QTest::addColumn<QString>("reason"); // the error message
        QTest::addColumn<bool>("echoesId");
        const auto text = [](qsizetype n) { return QString(n, u'a'); };
        // The fixed id 7 is what clientTextsAreBounded() expects back in rows with echoesId set;
        // change both together.
        const auto request = [](const QString &method, const QJsonObject &params = {}) {
            return QJsonObject{{"jsonrpc", "2.0"}, {"id", 7}, {"method", method}, {"params", params}};
        };
        QTest::newRow("method at the bound") << request(text(128)) << 0 << QString() << false;
        QTest::newRow("method past the bound")
            << request(text(129)) << jsonrpc::kInvalidRequest
            << "Invalid Request: the method is 129 characters long; at most 128 are taken" << true;
        // Far past the bound, so that a reply quoting the method would fail the size check at the
        // end of the test. Counts in the message are grouped by thousands.
        QTest::newRow("a 3 MB method") << request(text(3'000'000)) << jsonrpc::kInvalidRequest
                                       << "Invalid Request: the method is 3,000,000 characters long; at most 128 are taken"
                                       << true;
        // With no id to echo, the error carries null, yet an overlong notification is still
        // answered with an error.
        QTest::newRow("a notification's method") << QJsonObject{{"jsonrpc", "2.0"}, {"method", text(129)}}
                                                 << jsonrpc::kInvalidRequest
                                                 << "Invalid Request: the method is 129 characters long; at most 128 are taken"
                                                 << false;
        QTest::newRow("id at the bound") << QJsonObject{{"jsonrpc", "2.0"}, {"id", text(256)}, {"method", "ping"}} << 0
                                         << QString() << false;
        QTest::newRow("id past the bound") << QJsonObject{{"jsonrpc", "2.0"}, {"id", text(257)}, {"method", "ping"}}
                                           << jsonrpc::kInvalidRequest
                                           << "Invalid Request: the id is 257 characters long; at most 256 are taken" << false;
        // The token sits in the "_meta" object of the params, whatever the method; tools/list
        // merely carries it here.
        const auto progress = [&](qsizetype n) {
            return request(QStringLiteral("tools/list"), {{"_meta", QJsonObject{{"progressToken", text(n)}}}});
        };
        QTest::newRow("progress token at the bound") << progress(256) << 0 << QString() << false;
        QTest::newRow("progress token past the bound")
            << progress(257) << jsonrpc::kInvalidParams
            << "Invalid params: the progress token is 257 characters long; at most 256 are taken" << true;
        QTest::newRow("tool name at the bound") << request(QStringLiteral("tools/call"), {{"name", text(128)}}) << 0
                                                << QString() << false;
        QTest::newRow("tool name past the bound")
            << request(QStringLiteral("tools/call"), {{"name", text(2'800'000)}}) << jsonrpc::kInvalidParams
            << "Invalid params: the tool name is 2,800,000 characters long; at most 128 are taken" << true;
        QTest::newRow("prompt name past the bound")
            << request(QStringLiteral("prompts/get"), {{"name", text(129)}}) << jsonrpc::kInvalidParams
            << "Invalid params: the prompt name is 129 characters long; at most 128 are taken" << true;
        QTest::newRow("URI at the bound") << request(QStringLiteral("resources/read"), {{"uri", text(2048)}}) << 0
                                          << QString() << false;
        QTest::newRow("URI past the bound")
            << request(QStringLiteral("resources/read"), {{"uri", text(2049)}}) << jsonrpc::kInvalidParams
            << "Invalid params: the resource URI is 2,049 characters long; at most 2,048 are taken" << true;
        // A name of another method is that method's to read (and none reads it).
        QTest::newRow("a name ping does not read") << request(QStringLiteral("ping"), {{"name", text(129)}}) << 0
                                                   << QString() << false;
    }
    void clientTextsAreBounded()
    {
        QFETCH(QJsonObject, message);
        QFETCH(int, code);
        QFETCH(QString, reason);
        QFETCH(bool, echoesId);
        // This version is needed for the second pass of the loop: under one that refuses batches,
        // the wrapped message would fail for being an array, not for its length.
        const QString v0326 = QStringLiteral("2025-03-26");
        for (const bool inBatch : {false, true}) {
            const QByteArray line = inBatch ? QJsonDocument(QJsonArray{message}).toJson(QJsonDocument::Compact)
                                            : compact(message);
            const jsonrpc::Incoming in = jsonrpc::parseLine(jsonrpc::Line{line, false}, v0326);
            if (code == 0) {
                QCOMPARE(in.requests.size(), 1);
                QVERIFY(in.errors.isEmpty());
                continue;
            }
            QVERIFY(in.requests.isEmpty());
            QCOMPARE(in.errors.size(), 1);
            const QJsonObject error = in.errors.first();
            QCOMPARE(errorCode(error), code);
            QCOMPARE(error.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString(), reason);
            QCOMPARE(error.value(QStringLiteral("id")), echoesId ? QJsonValue(7) : QJsonValue(QJsonValue::Null));
            // Bounds the whole reply, so no overlong text can be copied into it, not even in a
            // field the checks above do not look at.
            QVERIFY(compact(error).size() < 300);
        }
    }

    void tooLongLineIsAParseError()
    {
        // The bytes are empty, as the reader leaves them for an overlong line, so the error can
        // come only from the flag. The same empty line without the flag would count as blank and
        // owe nothing.
        const jsonrpc::Incoming in = jsonrpc::parseLine(jsonrpc::Line{QByteArray(), true}, QStringLiteral("2025-06-18"));
        QCOMPARE(in.errors.size(), 1);
        QCOMPARE(errorCode(in.errors.first()), jsonrpc::kParseError);
        QVERIFY(compact(in.errors.first()).contains("longer than"));
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include below has to stay because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestJsonRpcLines)
#include "tst_jsonrpclines.moc"
