// vorpix-mcp against a stand-in bridge: what the sidecar sends for a tool call and a
// resource request, the waits it makes when the program says the user is busy, and
// the faults it must not make (answering or forwarding a notification, taking a reply
// line that is not a JSON object for a result), which the main program's "--mcp"
// server must not make either.

#include "base/checkedfile.h"
#include "base/datapaths.h"
#include "mcp/bridgeclient.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

using namespace vorpix;

namespace {

// Answers each request line with the next of `replies` and keeps what it was sent.
class FakeBridge : public QObject {
public:
    // A request line that does not parse as a JSON object is kept as an empty object, so it still
    // counts in `requests.size()`.
    QList<QJsonObject> requests;
    // Sent in order, one per request line, with the newline added on sending. Entries go out as
    // raw bytes, which lets a test queue text that is not JSON. Once the list is empty the answer
    // is `{}`.
    QList<QByteArray> replies;
    // Counts accepted connections and is not lowered when one closes, so a client that reconnects
    // once leaves 2 here.
    int connections = 0;

    // As when the program quits or restarts: every connection is closed.
    void closeConnections()
    {
        // Sockets taken from a QLocalServer are its children, which is how they are found without
        // a list of their own. Deletion waits for the event loop (see the `disconnected` handler),
        // so the pointers stay valid throughout this loop.
        for (QLocalSocket *socket : m_server.findChildren<QLocalSocket *>())
            socket->abort();
    }

    bool listen()
    {
        const QString path = bridgeclient::socketPath();
        // A socket file left behind by a run that crashed would make `listen()` fail with the
        // address in use.
        QLocalServer::removeServer(path);
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained.
            while (QLocalSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                    // A long line can arrive in several pieces, so bytes are gathered until a
                    // newline shows up. The buffer is shared by the connections and wiped after
                    // one line, which relies on the client awaiting its reply before it sends
                    // again.
                    m_buffer.append(socket->readAll());
                    const qsizetype lf = m_buffer.indexOf('\n');
                    if (lf < 0)
                        return;
                    requests.append(QJsonDocument::fromJson(m_buffer.left(lf)).object());
                    m_buffer.clear();
                    // `+` binds tighter than `?:`, so the newline is appended to the queued reply
                    // alone; the fallback carries its own.
                    socket->write(replies.isEmpty() ? QByteArray("{}\n") : replies.takeFirst() + '\n');
                    socket->flush();
                });
                // The socket is still emitting the signal here, so it must not be deleted on the
                // spot.
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return m_server.listen(path);
    }

private:
    QLocalServer m_server;
    QByteArray m_buffer;
};

// Runs a stdio server as a child process: requests are written to its stdin one per line, and its
// answers are read from stdout. Despite the name, it also runs the main program when given that
// command.
class Sidecar {
public:
    QProcess process;
    // Holds what the latest `answeredUpTo()` read, the ping's own answer included; the next call
    // clears it.
    QList<QJsonObject> lines;

    // The first entry of `command` is the program, the rest its arguments. The constructor does
    // not wait for the start: a program that cannot run shows up as `answeredUpTo()` returning
    // false.
    explicit Sidecar(const QStringList &command = {QStringLiteral(VORPIX_SIDECAR)})
    {
        // Anything the server writes to stderr must stay out of stdout, where each line is parsed
        // as an answer.
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(command.first(), command.mid(1));
    }
    ~Sidecar()
    {
        // End of input is the server's cue to finish. The wait lets it exit by itself; a process
        // still running afterwards is killed by QProcess's destructor.
        process.closeWriteChannel();
        process.waitForFinished(test::scaledMs(5000));
    }
    // The newline ends the message, so `line` must not contain one; that is why built requests are
    // serialised as Compact.
    void send(const QByteArray &line) { process.write(line + '\n'); }
    // Waits for the answer to a ping with `id`, sent last: everything before it is in `lines`.
    bool answeredUpTo(int id)
    {
        // The ping is the end marker: a server that answers in order has dealt with all earlier
        // lines by the time this answer appears. It needs an id the test has not used yet.
        send(QStringLiteral(R"({"jsonrpc":"2.0","id":%1,"method":"ping"})").arg(id).toUtf8());
        QByteArray out;
        // At most 200 waits of 100 ms, about 20 seconds, before the answer counts as missing.
        for (int i = 0; i < 200; ++i) {
            process.waitForReadyRead(100);
            out.append(process.readAllStandardOutput());
            // The trailing comma keeps id 1 from matching `"id":10`. It also means the server must
            // write compact JSON with another member after the id.
            if (out.contains(QStringLiteral(R"("id":%1,)").arg(id).toUtf8()))
                break;
            // FakeBridge lives in this same thread, so it can accept connections and reply only
            // while events are processed. Without this line a forwarded call would hang until the
            // loop gives up.
            QCoreApplication::processEvents();
        }
        // A non-empty line that is not a JSON object becomes an empty object and still counts, so
        // stray output on stdout breaks the tests' size checks.
        lines.clear();
        for (const QByteArray &line : out.split('\n'))
            if (!line.isEmpty())
                lines.append(QJsonDocument::fromJson(line).object());
        // The ping's answer must come last, so an answer that overtakes or trails it fails here. A
        // missing id reads as 0.
        return !lines.isEmpty() && lines.last().value(QStringLiteral("id")).toInt() == id;
    }
};

// Builds the shape of a tool result holding one text: `{"content":[{"type":"text","text":...}]}`.
QJsonObject mcpText(const QString &text)
{
    return {{QStringLiteral("content"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                                               {QStringLiteral("text"), text}}}}};
}

// The reverse of `mcpText()` for an answer line. A missing member or an empty array ends in an
// empty string, so a wrong answer fails the comparison instead of crashing the test.
QString replyText(const QJsonObject &line)
{
    return line.value(QStringLiteral("result")).toObject().value(QStringLiteral("content")).toArray().first()
        .toObject().value(QStringLiteral("text")).toString();
}

} // namespace

// (URIs inside raw strings are written with JSON's \/ escape: moc reads "//" there as
// the start of a comment.)
class TestMcpSidecar : public QObject {
    Q_OBJECT
    FakeBridge *m_bridge = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        datapaths::applyApplicationIdentity();
        QVERIFY(QDir().mkpath(datapaths::appDataDir()));
        QVERIFY(QDir().mkpath(qEnvironmentVariable("VORPIX_SOCKET_DIR")));
        QFile::setPermissions(qEnvironmentVariable("VORPIX_SOCKET_DIR"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The same text must come back as `token` in a forwarded call;
        // `forwardsCallsAndResources()` compares it.
        QVERIFY(checkedfile::write(datapaths::appDataDir() + QStringLiteral("/mcp-bridge.token"), "t0ken", nullptr,
                                   checkedfile::Existing::Replace, 0600));
        // "--mcp" never starts the program here: the stand-in bridge is all there is.
        QVERIFY(checkedfile::write(datapaths::appDataDir() + QStringLiteral("/config.ini"), "[ai]\nmcpAutoLaunchGui=false\n",
                                   nullptr, checkedfile::Existing::Replace, 0600));
    }
    // Runs before every test function and every data row, so the queued replies and both counters
    // start afresh.
    void init()
    {
        m_bridge = new FakeBridge;
        QVERIFY(m_bridge->listen());
    }
    void cleanup()
    {
        // Takes the server and its sockets down, which frees the path for the next `listen()`.
        delete m_bridge;
    }

    void forwardsCallsAndResources()
    {
        Sidecar sidecar;
        // Replies are matched by order, not by id: the first goes to the tool call, the second to
        // the list, the third to the read.
        m_bridge->replies = {R"({"content":[{"type":"text","text":"ok"}]})", R"({"resources":[{"uri":"vorpix:\/\/shot/1"}]})",
                             R"({"__error__":"No such shot: 9"})"};
        sidecar.send(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_shots","arguments":{"n":2}}})");
        sidecar.send(R"({"jsonrpc":"2.0","id":2,"method":"resources/list","params":{"limit":3}})");
        sidecar.send(R"({"jsonrpc":"2.0","id":3,"method":"resources/read","params":{"uri":"vorpix:\/\/shot/9"}})");
        // Id 4 is the ping. Its answer makes four lines, while the bridge below has seen three
        // requests, so a ping is answered without being forwarded.
        QVERIFY(sidecar.answeredUpTo(4));
        QCOMPARE(sidecar.lines.size(), 4);
        QCOMPARE(sidecar.lines[0].value(QStringLiteral("result")).toObject().value(QStringLiteral("content")).toArray().size(), 1);
        QCOMPARE(sidecar.lines[1].value(QStringLiteral("result")).toObject().value(QStringLiteral("resources")).toArray().size(), 1);
        // A reply carrying `__error__` turns into a JSON-RPC error with that text as its message.
        // The whole object is compared, so an extra member would fail too. The parentheses keep
        // the macro from splitting its arguments at the commas inside the braces.
        QCOMPARE(sidecar.lines[2].value(QStringLiteral("error")).toObject(),
                 (QJsonObject{{QStringLiteral("code"), -32002}, {QStringLiteral("message"), QStringLiteral("No such shot: 9")}}));

        QCOMPARE(m_bridge->requests.size(), 3);
        // A tool call reaches the bridge with `name` and `arguments` at the top level and no
        // `kind`. A resource request is told apart by `kind`, which holds the method, and its
        // params travel as `arguments`.
        const QJsonObject call = m_bridge->requests[0];
        QCOMPARE(call.value(QStringLiteral("name")).toString(), QStringLiteral("list_shots"));
        QCOMPARE(call.value(QStringLiteral("arguments")).toObject(), (QJsonObject{{QStringLiteral("n"), 2}}));
        QCOMPARE(call.value(QStringLiteral("token")).toString(), QStringLiteral("t0ken"));
        QVERIFY(!call.contains(QStringLiteral("kind")));
        // The chain starts at the sidecar itself.
        QCOMPARE(call.value(QStringLiteral("host_chain")).toArray().first().toObject().value(QStringLiteral("pid")).toInteger(),
                 sidecar.process.processId());
        QCOMPARE(m_bridge->requests[1].value(QStringLiteral("kind")).toString(), QStringLiteral("resources/list"));
        QCOMPARE(m_bridge->requests[1].value(QStringLiteral("arguments")).toObject(), (QJsonObject{{QStringLiteral("limit"), 3}}));
        QCOMPARE(m_bridge->requests[2].value(QStringLiteral("kind")).toString(), QStringLiteral("resources/read"));
    }

    // Calls one after another share one connection to the program; once the program
    // closed it (it quit or restarted), the next call connects anew and is answered.
    void callsShareAConnectionUntilTheProgramClosesIt()
    {
        Sidecar sidecar;
        const auto reply = [](const char *text) {
            return QJsonDocument(mcpText(QString::fromLatin1(text))).toJson(QJsonDocument::Compact);
        };
        // Three different texts, so an answer paired with the wrong call would be noticed.
        m_bridge->replies = {reply("one"), reply("two"), reply("three")};
        sidecar.send(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_presence_state"}})");
        sidecar.send(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"get_presence_state"}})");
        QVERIFY(sidecar.answeredUpTo(3));
        // The lines are the answers to ids 1, 2 and 3, so index 1 is the second call.
        QCOMPARE(replyText(sidecar.lines.at(1)), QStringLiteral("two"));
        QCOMPARE(m_bridge->requests.size(), 2);
        QCOMPARE(m_bridge->connections, 1);

        // The sidecar keeps running; only its connection is gone when the next call arrives.
        m_bridge->closeConnections();
        sidecar.send(R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"get_presence_state"}})");
        QVERIFY(sidecar.answeredUpTo(5));
        QCOMPARE(sidecar.lines.first().value(QStringLiteral("id")).toInt(), 4);
        QCOMPARE(replyText(sidecar.lines.first()), QStringLiteral("three"));
        // Three requests for three calls: the call after the break was received once, not repeated
        // after a first try.
        QCOMPARE(m_bridge->requests.size(), 3);
        // The counter went from 1 to 2, so the last call came over a new connection.
        QCOMPARE(m_bridge->connections, 2);
    }

    // Both stdio servers: the sidecar and the main program's "--mcp" mode.
    void notificationsAreNeitherAnsweredNorForwarded_data()
    {
        QTest::addColumn<QStringList>("server");
        QTest::newRow("vorpix-mcp") << QStringList{QStringLiteral(VORPIX_SIDECAR)};
        QTest::newRow("vorpix --mcp") << QStringList{QStringLiteral(VORPIX_MAIN), QStringLiteral("--mcp")};
    }
    void notificationsAreNeitherAnsweredNorForwarded()
    {
        QFETCH(QStringList, server);
        Sidecar sidecar(server);
        // A message without an id is a notification. These include `ping` and `initialize`, which
        // do get an answer when they carry an id, so the decision has to rest on the id and not on
        // the method.
        sidecar.send(R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"click","arguments":{}}})");
        sidecar.send(R"({"jsonrpc":"2.0","method":"ping"})");
        sidecar.send(R"({"jsonrpc":"2.0","method":"initialize","params":{}})");
        sidecar.send(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})");
        QVERIFY(sidecar.answeredUpTo(1));
        // The single line is the answer to the closing ping.
        QCOMPARE(sidecar.lines.size(), 1);
        QVERIFY(m_bridge->requests.isEmpty());
    }

    // Both stdio servers bound what a client sends before they log or forward any of
    // it: a tool name, a method, an id, a progress token, a prompt name or a resource
    // URI of megabytes is refused at once, saying which passed its bound; nothing
    // reaches the program, every line either server logged stays short, and the next
    // request is served. A client's own name of megabytes is logged held to its bound.
    void clientTextsAreBoundedBeforeAnythingIsForwarded_data()
    {
        QTest::addColumn<QStringList>("server");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("code"); // 0: answered with a result
        QTest::addColumn<QString>("message");
        const QStringList sidecar{QStringLiteral(VORPIX_SIDECAR)};
        const QStringList mcpMode{QStringLiteral(VORPIX_MAIN), QStringLiteral("--mcp")};
        // Seven forms for each of the two servers, 14 rows. The label goes into the row name so
        // that a failure tells which server it was.
        for (const auto &[label, server] : {std::pair{"vorpix-mcp", sidecar}, std::pair{"vorpix --mcp", mcpMode}}) {
            // Faults in the params expect -32602, faults in the request itself (method, id)
            // -32600. The messages are compared in full, digit grouping included.
            QTest::addRow("%s, tool name", label)
                << server << "tool name" << -32602
                << "Invalid params: the tool name is 2,800,000 characters long; at most 128 are taken";
            QTest::addRow("%s, method", label) << server << "method" << -32600
                                               << "Invalid Request: the method is 2,800,000 characters long; at most 128 are taken";
            QTest::addRow("%s, id", label) << server << "id" << -32600
                                           << "Invalid Request: the id is 2,800,000 characters long; at most 256 are taken";
            QTest::addRow("%s, progress token", label)
                << server << "progress token" << -32602
                << "Invalid params: the progress token is 2,800,000 characters long; at most 256 are taken";
            QTest::addRow("%s, prompt name", label)
                << server << "prompt name" << -32602
                << "Invalid params: the prompt name is 2,800,000 characters long; at most 128 are taken";
            QTest::addRow("%s, resource URI", label)
                << server << "resource URI" << -32602
                << "Invalid params: the resource URI is 2,800,000 characters long; at most 2,048 are taken";
            QTest::addRow("%s, client name", label) << server << "client name" << 0 << QString();
        }
    }
    void clientTextsAreBoundedBeforeAnythingIsForwarded()
    {
        QFETCH(QStringList, server);
        QFETCH(QString, form);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString logs = datapaths::appDataDir() + QStringLiteral("/logs");
        // Starts with no logs, so the lines measured at the end come from this row's server.
        QDir(logs).removeRecursively();
        const QString huge(2'800'000, u'x');
        // A valid call to begin with; each form below swaps in one oversized piece, so the refusal
        // can have no other cause.
        QJsonObject request{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"}};
        QJsonObject params{{"name", "list_shots"}, {"arguments", QJsonObject{}}};
        if (form == QLatin1String("tool name"))
            params.insert(QStringLiteral("name"), huge);
        if (form == QLatin1String("method"))
            request.insert(QStringLiteral("method"), huge);
        if (form == QLatin1String("id"))
            request.insert(QStringLiteral("id"), huge);
        if (form == QLatin1String("progress token"))
            params.insert(QStringLiteral("_meta"), QJsonObject{{"progressToken", huge}});
        // Prompt names and resource URIs belong to other methods, so these forms replace the
        // method and the params as a whole.
        if (form == QLatin1String("prompt name")) {
            request.insert(QStringLiteral("method"), QStringLiteral("prompts/get"));
            params = {{"name", huge}};
        }
        if (form == QLatin1String("resource URI")) {
            request.insert(QStringLiteral("method"), QStringLiteral("resources/read"));
            params = {{"uri", huge}};
        }
        if (form == QLatin1String("client name")) {
            request.insert(QStringLiteral("method"), QStringLiteral("initialize"));
            params = {{"protocolVersion", "2025-06-18"}, {"capabilities", QJsonObject{}},
                      {"clientInfo", QJsonObject{{"name", huge}, {"version", huge.left(600'000)}}}};
        }
        // Must follow the branches above: the object stores a copy, so later changes to `params`
        // would not reach the request.
        request.insert(QStringLiteral("params"), params);
        {
            // The inner scope ends the server before its log files are read.
            Sidecar sidecar(server);
            sidecar.send(QJsonDocument(request).toJson(QJsonDocument::Compact));
            QVERIFY(sidecar.answeredUpTo(2));
            QCOMPARE(sidecar.lines.size(), 2);
            const QJsonObject answer = sidecar.lines.first();
            if (code == 0) {
                QVERIFY(answer.contains(QStringLiteral("result")));
            } else {
                const QJsonObject error = answer.value(QStringLiteral("error")).toObject();
                QCOMPARE(error.value(QStringLiteral("code")).toInt(), code);
                QCOMPARE(error.value(QStringLiteral("message")).toString(), message);
                // An id beyond its bound is not echoed; the error then carries a null id. In the
                // other forms the id is the request's own, 1.
                QCOMPARE(answer.value(QStringLiteral("id")),
                         form == QLatin1String("id") ? QJsonValue(QJsonValue::Null) : QJsonValue(1));
            }
            QVERIFY(m_bridge->requests.isEmpty());
        }
        int lines = 0;
        for (const QFileInfo &file : QDir(logs).entryInfoList(QDir::Files)) {
            QFile f(file.filePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            for (const QByteArray &line : f.readAll().split('\n')) {
                ++lines;
                // Measured in bytes. The failure message is cut to 200 so that an overlong line
                // does not flood the test output.
                QVERIFY2(line.size() < 1000, line.left(200).constData());
            }
        }
        // Splitting even an empty file gives one piece, so 0 would mean there was no log file and
        // the loop above checked nothing.
        QVERIFY(lines > 0);
    }

    void replyThatIsNotAnObjectIsAnError_data()
    {
        QTest::addColumn<QStringList>("server");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        const QStringList sidecar{QStringLiteral(VORPIX_SIDECAR)};
        const QStringList mcpMode{QStringLiteral(VORPIX_MAIN), QStringLiteral("--mcp")};
        const QByteArray call = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_shots"}})";
        const QByteArray read = R"({"jsonrpc":"2.0","id":1,"method":"resources/read","params":{"uri":"vorpix:\/\/shot/1"}})";
        // The replies cover JSON of the wrong kind (an array, a number) and text that is not JSON
        // at all, since a parser tells these apart.
        QTest::newRow("call, array") << sidecar << call << QByteArray("[1,2]");
        QTest::newRow("call, garbage") << sidecar << call << QByteArray("oops");
        QTest::newRow("call, number") << sidecar << call << QByteArray("42");
        QTest::newRow("read, array") << sidecar << read << QByteArray("[]");
        // The main program's --mcp mode forwards tool calls only (it reads resources itself).
        QTest::newRow("--mcp call, array") << mcpMode << call << QByteArray("[1,2]");
        QTest::newRow("--mcp call, garbage") << mcpMode << call << QByteArray("oops");
    }
    void replyThatIsNotAnObjectIsAnError()
    {
        QFETCH(QStringList, server);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        Sidecar sidecar(server);
        m_bridge->replies = {reply};
        sidecar.send(request);
        QVERIFY(sidecar.answeredUpTo(2));
        // The second line is the ping's answer: a bad reply must not stop the server from serving
        // the next request.
        QCOMPARE(sidecar.lines.size(), 2);
        QCOMPARE(sidecar.lines[0].value(QStringLiteral("id")).toInt(), 1);
        QVERIFY(!sidecar.lines[0].contains(QStringLiteral("result")));
        // -32603 is JSON-RPC's code for an internal error: the client's request was fine, the
        // reply to it was not.
        QCOMPARE(sidecar.lines[0].value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toInt(), -32603);
    }

    void busyUserIsWaitedOutThenNoted()
    {
        Sidecar sidecar;
        // `retry_after_ms` marks the first reply as "busy, try later"; the second is what the
        // repeated call gets.
        m_bridge->replies = {R"({"isError":true,"retry_after_ms":150,"content":[{"type":"text","text":"user active"}]})",
                             R"({"content":[{"type":"text","text":"done"}]})"};
        sidecar.send(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"click"}})");
        QVERIFY(sidecar.answeredUpTo(2));
        // One call from the client, two requests at the bridge: the sidecar repeated it by itself.
        QCOMPARE(m_bridge->requests.size(), 2);
        const QJsonArray content = sidecar.lines[0].value(QStringLiteral("result")).toObject().value(QStringLiteral("content")).toArray();
        // The program's own text stays first and the note about the wait is added behind it. The
        // note must say 250 ms although the reply asked for 150, so it is not simply the hint
        // repeated.
        QCOMPARE(content.size(), 2);
        QVERIFY(content[1].toObject().value(QStringLiteral("text")).toString().contains(QStringLiteral("250 ms")));
    }
};

// The guiless main creates a QCoreApplication, enough for the sockets and processes used here, so
// no display is needed.
QTEST_GUILESS_MAIN(TestMcpSidecar)
#include "tst_mcpsidecar.moc"
