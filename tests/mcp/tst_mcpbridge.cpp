// The bridge the running program serves outside MCP clients on: its token and
// catalogue files, authentication, line handling, and the user check on both ends.

#include "ai/aishot.h"
#include "base/localsockets.h"
#include "config/configmanager.h"
#include "mcp/bridgeclient.h"
#include "mcp/hostguard.h"
#include "history/storageservice.h"
#include "mcp/mcpbridge.h"
#include "mcp/mcpproto.h"
#include "mcp/mcpserver.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "rawlocalsocket.h"
#include "testsupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <sys/socket.h>
#include <unistd.h>

using namespace vorpix;

class TestMcpBridge : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;

    QByteArray token() const { return test::readFile(m_home.dataDir() + QStringLiteral("/mcp-bridge.token")); }

    std::unique_ptr<QLocalSocket> connectClient()
    {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(McpBridge::socketPath());
        if (!socket->waitForConnected(test::scaledMs(2000)))
            return nullptr;
        return socket;
    }

    QByteArray request(const QString &name, const QByteArray &tokenValue, const QJsonObject &args = {})
    {
        return QJsonDocument(QJsonObject{{QStringLiteral("name"), name},
                                         {QStringLiteral("arguments"), args},
                                         {QStringLiteral("token"), QString::fromLatin1(tokenValue)}})
                   .toJson(QJsonDocument::Compact)
               + '\n';
    }

    // Reads `count` reply lines, keeping the event loop (and so the bridge) running.
    QList<QJsonObject> replies(QLocalSocket &socket, int count, qint64 ms = test::scaledMs(5000))
    {
        QByteArray received;
        QList<QJsonObject> out;
        QElapsedTimer clock;
        clock.start();
        while (out.size() < count && clock.elapsed() < ms) {
            QTest::qWait(5);
            received.append(socket.readAll());
            qsizetype lf;
            while ((lf = received.indexOf('\n')) >= 0) {
                out.append(QJsonDocument::fromJson(received.left(lf)).object());
                received.remove(0, lf + 1);
            }
        }
        return out;
    }

    static QString text(const QJsonObject &r)
    {
        return r.value(QStringLiteral("content")).toArray().first().toObject().value(QStringLiteral("text")).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        McpToolDispatcher &d = McpToolDispatcher::instance();
        d.registerBuiltinTools();
        ToolSpec echo;
        echo.name = QStringLiteral("echo");
        echo.inputSchema = QJsonObject{{"type", "object"}, {"properties", QJsonObject{{"say", QJsonObject{{"type", "string"}}}}}};
        echo.handler = [](const QJsonObject &args) {
            return mcptools::mcpOkText(args.value(QStringLiteral("say")).toString());
        };
        d.registerTool(echo);
        // A tool that returns a new 2560×1440 picture (and one that returns a stored one).
        for (const QString &name :
             {QStringLiteral("grab_picture"), QStringLiteral("get_shot"), QStringLiteral("screenshot_region")}) {
            ToolSpec picture;
            picture.name = name;
            picture.inputSchema = mcptools::schemaNoProps();
            picture.handler = [](const QJsonObject &) {
                QPixmap pixmap(2560, 1440);
                pixmap.fill(QColor(10, 120, 200));
                QJsonObject r = mcptools::mcpOkImage(pixmap);
                QJsonArray content = r.value(QStringLiteral("content")).toArray();
                content.append(mcptools::textContent(QStringLiteral("a picture")));
                r.insert(QStringLiteral("content"), content);
                return r;
            };
            d.registerTool(withImageOutput(picture));
        }
        // What another tool finds in a file a moment after a reply named it.
        ToolSpec reader;
        reader.name = QStringLiteral("picture_size");
        reader.inputSchema = QJsonObject{{"type", "object"}, {"properties", QJsonObject{{"path", QJsonObject{{"type", "string"}}}}}};
        reader.handler = [](const QJsonObject &args) {
            const QImage image(args.value(QStringLiteral("path")).toString());
            return mcptools::mcpOkText(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()));
        };
        d.registerTool(reader);
        McpBridge::instance().start();
        QVERIFY(McpBridge::instance().isListening());
    }

    void tokenAndCatalogueAreWritten()
    {
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(QString::fromLatin1(token())).hasMatch());
        QCOMPARE(QFileInfo(m_home.dataDir() + QStringLiteral("/mcp-bridge.token")).permissions()
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        const QJsonArray tools = QJsonDocument::fromJson(test::readFile(m_home.dataDir() + QStringLiteral("/mcp-tools.json")))
                                     .object()
                                     .value(QStringLiteral("tools"))
                                     .toArray();
        QCOMPARE(tools, McpToolDispatcher::instance().toolsList());
        // The socket sits in the user's private folder.
        QCOMPARE(QFileInfo(McpBridge::socketPath()).absolutePath(), localsockets::socketDir());
    }

    void linesAreAuthenticatedAndAnsweredInOrder()
    {
        auto socket = connectClient();
        QVERIFY(socket);
        socket->write(request(QStringLiteral("echo"), "0123") + "   \n"
                      + request(QStringLiteral("echo"), token(), {{QStringLiteral("say"), QStringLiteral("first")}})
                      + request(QStringLiteral("echo"), token(), {{QStringLiteral("say"), QStringLiteral("second")}}));
        const QList<QJsonObject> got = replies(*socket, 3);
        QCOMPARE(got.size(), 3);
        QVERIFY(got[0].value(QStringLiteral("isError")).toBool());
        QVERIFY(text(got[0]).startsWith(QStringLiteral("Refused: bridge authentication failed")));
        QCOMPARE(text(got[1]), QStringLiteral("first"));
        QCOMPARE(text(got[2]), QStringLiteral("second"));
        // A request split over two writes is answered once its line ends.
        const QByteArray split = request(QStringLiteral("echo"), token(), {{QStringLiteral("say"), QStringLiteral("late")}});
        socket->write(split.left(10));
        // Looked for a while, well inside the time the bridge gives an unfinished line.
        QCOMPARE(replies(*socket, 1, 1000).size(), 0);
        socket->write(split.mid(10));
        QCOMPARE(text(replies(*socket, 1).value(0)), QStringLiteral("late"));
        QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM mcp_audit WHERE tool = 'echo' AND source = 'external_mcp'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 3);
    }

    void resourceRequestsAndUnknownKinds()
    {
        auto socket = connectClient();
        QVERIFY(socket);
        auto kindRequest = [this](const QString &kind, const QJsonObject &args) -> QByteArray {
            return QJsonDocument(QJsonObject{{QStringLiteral("kind"), kind},
                                             {QStringLiteral("arguments"), args},
                                             {QStringLiteral("token"), QString::fromLatin1(token())}})
                       .toJson(QJsonDocument::Compact)
                   + '\n';
        };
        QByteArray lines = kindRequest(QStringLiteral("resources/list"), {{QStringLiteral("limit"), QStringLiteral("5")}});
        lines += kindRequest(QStringLiteral("resources/read"), {{QStringLiteral("uri"), QStringLiteral("vorpix://shot/9")}});
        lines += kindRequest(QStringLiteral("tools/rename"), {});
        socket->write(lines);
        const QList<QJsonObject> got = replies(*socket, 3);
        QCOMPARE(got.size(), 3);
        QCOMPARE(got[0].value(QStringLiteral("resources")).toArray(), QJsonArray());
        QCOMPARE(got[1].value(QStringLiteral("__error__")).toString(), QStringLiteral("No such shot: 9"));
        QCOMPARE(got[2].value(QStringLiteral("__error__")).toString(), QStringLiteral("Unsupported bridge kind: tools/rename"));
    }

    // What a local client sends is bounded where the bridge takes it: a tool name, a
    // request kind, a resource URI or a token of megabytes is answered in a few words
    // on the same connection, the audit keeps bounded rows and the log bounded lines,
    // and the next request is answered as before.
    void clientTextsAreBoundedAtTheBridge_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("answer"); // a tool result's text, or a resource request's "__error__"
        QTest::newRow("tool name")
            << "name"
            << QStringLiteral("Unknown tool: %1… (3,000,000 characters) — the tool name is 3,000,000 characters long; "
                              "at most 128 are taken.")
                   .arg(QString(104, u'x'));
        QTest::newRow("request kind") << "kind"
                                      << QStringLiteral("Unsupported bridge kind: %1… (3,000,000 characters)").arg(QString(104, u'x'));
        QTest::newRow("resource URI")
            << "uri"
            << QStringLiteral("Unsupported resource URI: %1… (3,000,000 characters) — the resource URI is 3,000,000 "
                              "characters long; at most 2,048 are taken (expected vorpix://shot/<id>)")
                   .arg(QString(176, u'x'));
        QTest::newRow("token") << "token" << QStringLiteral("Refused: bridge authentication failed");
        QTest::newRow("tool name, wrong token") << "name, wrong token" << QStringLiteral("Refused: bridge authentication failed");
    }
    void clientTextsAreBoundedAtTheBridge()
    {
        QFETCH(QString, form);
        QFETCH(QString, answer);
        test::MessageCapture log;
        QSqlQuery(QSqlDatabase::database(StorageService::dbConnectionName())).exec(QStringLiteral("DELETE FROM mcp_audit"));
        const QString huge(3'000'000, u'x');
        QJsonObject request{{QStringLiteral("token"), QString::fromLatin1(token())}};
        if (form == QLatin1String("name") || form == QLatin1String("name, wrong token"))
            request.insert(QStringLiteral("name"), huge);
        if (form == QLatin1String("name, wrong token"))
            request.insert(QStringLiteral("token"), QStringLiteral("0"));
        if (form == QLatin1String("kind"))
            request.insert(QStringLiteral("kind"), huge);
        if (form == QLatin1String("uri")) {
            request.insert(QStringLiteral("kind"), QStringLiteral("resources/read"));
            request.insert(QStringLiteral("arguments"), QJsonObject{{QStringLiteral("uri"), huge}});
        }
        if (form == QLatin1String("token")) {
            request.insert(QStringLiteral("name"), QStringLiteral("echo"));
            request.insert(QStringLiteral("token"), huge);
        }
        auto socket = connectClient();
        QVERIFY(socket);
        socket->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n'
                      + this->request(QStringLiteral("echo"), token(), {{QStringLiteral("say"), QStringLiteral("next")}}));
        const QList<QJsonObject> got = replies(*socket, 2);
        QCOMPARE(got.size(), 2);
        const QString said = got[0].contains(QStringLiteral("__error__")) ? got[0].value(QStringLiteral("__error__")).toString()
                                                                          : text(got[0]);
        QVERIFY2(said.startsWith(answer), qPrintable(said.left(300)));
        QVERIFY(said.size() < 1000);
        QCOMPARE(text(got[1]), QStringLiteral("next"));
        QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
        QVERIFY(q.exec(QStringLiteral("SELECT MAX(LENGTH(tool) + LENGTH(params) + LENGTH(result)) FROM mcp_audit")));
        QVERIFY(q.next());
        QVERIFY2(q.value(0).toInt() < 2000, qPrintable(q.value(0).toString()));
        for (const QString &line : log.messages())
            QVERIFY2(line.size() < 2000, qPrintable(line.left(200)));
        if (form == QLatin1String("name, wrong token"))
            QVERIFY(log.contains(QStringLiteral("tool=%1… (3,000,000 characters)").arg(QString(104, u'x'))));
    }

    // A client's launching chain is read as deep as a chain is built, and a process
    // whose name or folder is longer than a path can be names none.
    void hostChainsAreBounded()
    {
        QJsonArray deep;
        for (int i = 1; i <= 100000; ++i)
            deep.append(QJsonObject{{"pid", i}, {"exe", "sh"}, {"dir", "/bin"}});
        const QList<hostguard::HostProc> chain = hostguard::chainFromJson(deep);
        QCOMPARE(chain.size(), 32);
        QCOMPARE(chain.last().pid, quint64(32));
        const QJsonArray longNames{QJsonObject{{"pid", 1}, {"exe", QString(4097, u'e')}},
                                   QJsonObject{{"pid", 2}, {"exe", "sh"}, {"dir", QString(4097, u'd')}},
                                   QJsonObject{{"pid", 3}, {"exe", QString(4096, u'e')}, {"dir", QString(4096, u'd')}}};
        const QList<hostguard::HostProc> kept = hostguard::chainFromJson(longNames);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().pid, quint64(3));
    }

    void overlongLineEndsTheConnection()
    {
        test::MessageCapture log;
        auto socket = connectClient();
        QVERIFY(socket);
        const QByteArray chunk(1024 * 1024, 'x');
        for (int i = 0; i < 5; ++i)
            socket->write(chunk);
        // The bridge stops buffering past its limit and hangs up (the client, still
        // writing, may lose the refusal line with the connection).
        QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QLocalSocket::UnconnectedState, test::scaledMs(10000));
        QVERIFY(log.contains(QStringLiteral("McpBridge · request line too long, connection closed")));
        auto next = connectClient();
        QVERIFY(next);
        next->write(request(QStringLiteral("echo"), token(), {{QStringLiteral("say"), QStringLiteral("still here")}}));
        QCOMPARE(text(replies(*next, 1).value(0)), QStringLiteral("still here"));
    }

    // What clients have sent and not had answered is bounded: on all connections
    // together (lines still coming, each within the line bound), and on one connection
    // that goes on sending while its request waits for a running call. The connection
    // past the bound is told so and closed; the others, and the next request, are served.
    void unansweredInputIsBounded()
    {
        test::MessageCapture log;
        const QByteArray part(3 * 1024 * 1024 + 512 * 1024, 'x'); // 3.5 MiB, no line end yet
        std::vector<std::unique_ptr<QLocalSocket>> senders;
        for (int i = 0; i < 4; ++i) {
            senders.push_back(connectClient());
            QVERIFY(senders.back());
            senders.back()->write(part);
        }
        // (A client still writing may lose the refusal line with the connection.)
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(senders.begin(), senders.end(),
                                             [&](const std::unique_ptr<QLocalSocket> &s) {
                                                 return s->state() == QLocalSocket::UnconnectedState;
                                             }),
                                 test::scaledMs(10000));
        QVERIFY(log.contains(QStringLiteral("McpBridge · too much unanswered input, connection closed")));
        QVERIFY(std::count_if(senders.begin(), senders.end(), [](const std::unique_ptr<QLocalSocket> &s) {
                    return s->state() == QLocalSocket::ConnectedState;
                }) >= 3);
        senders.clear();

        // One connection piles up input while its request waits for a running call.
        ToolSpec wait;
        wait.name = QStringLiteral("wait_a_while");
        wait.inputSchema = mcptools::schemaNoProps();
        wait.handler = [](const QJsonObject &) {
            mcptools::sleepResponsive(1500);
            return mcptools::mcpOkText(QStringLiteral("waited"));
        };
        McpToolDispatcher::instance().registerTool(wait);
        log.clear();
        auto waiting = connectClient();
        auto piling = connectClient();
        QVERIFY(waiting && piling);
        // The first request's call runs (in this process, the rest happens while it waits).
        waiting->write(request(QStringLiteral("wait_a_while"), token()));
        piling->write(request(QStringLiteral("echo"), token(), {{QStringLiteral("say"), QStringLiteral("later")}}));
        piling->write(QByteArray(4 * 1024 * 1024 + 4096, 'y'));
        QTRY_COMPARE_WITH_TIMEOUT(piling->state(), QLocalSocket::UnconnectedState, test::scaledMs(10000));
        QCOMPARE(text(replies(*waiting, 1).value(0)), QStringLiteral("waited"));
        QCOMPARE(log.matching(QStringLiteral("McpBridge · too much unanswered input, connection closed")).size(), 1);
        auto next = connectClient();
        QVERIFY(next);
        next->write(request(QStringLiteral("echo"), token(), {{QStringLiteral("say"), QStringLiteral("still here")}}));
        QCOMPARE(text(replies(*next, 1).value(0)), QStringLiteral("still here"));
    }

    // A line over the limit is refused whether or not its end came with it (a whole
    // long line arrives at once while a call runs).
    // With every connection of the bridge in the middle of a request, a new one is told
    // that Vorpix is busy, unread; the client sends its request again on a new
    // connection, a little later each time, and gets its answer once a place is free.
    // When none comes free in its time, the busy answer is what it gets: a refusal a
    // client can act on, said after the time it really waited.
    void busyBridgeIsAskedAgain()
    {
        test::MessageCapture log;
        std::vector<int> begun;
        const auto closeAll = qScopeGuard([&begun] {
            for (const int fd : begun)
                ::close(fd);
        });
        for (int i = 0; i < McpBridge::kMaxConnections; ++i) {
            const int fd = test::connectRawLocal(McpBridge::socketPath());
            QVERIFY(fd >= 0);
            QVERIFY(::send(fd, "{\"name\":", 8, MSG_NOSIGNAL) == 8);
            begun.push_back(fd);
        }
        const auto ask = [this](int timeoutMs) {
            return QtConcurrent::run([this, timeoutMs] {
                QLocalSocket socket;
                int elapsed = 0;
                bridgeclient::Ending ending = bridgeclient::Ending::TimedOut;
                std::optional<QByteArray> line;
                if (bridgeclient::connect(socket, 2000, uint(::geteuid())))
                    line = bridgeclient::exchange(
                        socket,
                        QJsonDocument::fromJson(request(QStringLiteral("echo"), token(), {{"say", "through"}})).object(),
                        timeoutMs, &elapsed, false, &ending);
                return std::make_tuple(line.value_or(QByteArray()), int(ending), elapsed);
            });
        };
        auto first = ask(10000);
        QTRY_VERIFY(log.contains(QStringLiteral("was told it is busy")));
        ::close(begun.front());
        begun.erase(begun.begin());
        QTRY_VERIFY(first.isFinished());
        const auto [reply, ending, elapsed] = first.result();
        QCOMPARE(ending, int(bridgeclient::Ending::Reply));
        QCOMPARE(text(QJsonDocument::fromJson(reply).object()), QStringLiteral("through"));

        // Taken again by a request begun, the place is gone: the client stays turned away.
        const int again = test::connectRawLocal(McpBridge::socketPath());
        QVERIFY(again >= 0 && ::send(again, "{", 1, MSG_NOSIGNAL) == 1);
        begun.push_back(again);
        auto second = ask(1500);
        QTRY_VERIFY_WITH_TIMEOUT(second.isFinished(), test::scaledMs(10000));
        const auto [busy, busyEnding, waited] = second.result();
        QCOMPARE(busyEnding, int(bridgeclient::Ending::Reply));
        QVERIFY2(mcpproto::isBridgeBusyLine(busy), busy.constData());
        QVERIFY(text(QJsonDocument::fromJson(busy).object()).startsWith(QStringLiteral("Busy: Vorpix is serving")));
        QVERIFY2(waited >= 1000, qPrintable(QString::number(waited)));
        for (const int fd : begun)
            QVERIFY(!test::closedByPeer(fd));
        // Let go, the places serve again (and the tests after this one find them free).
        for (const int fd : begun)
            ::close(fd);
        begun.clear();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                auto again = ask(2000);
                while (!again.isFinished())
                    QTest::qWait(10);
                return text(QJsonDocument::fromJson(std::get<0>(again.result())).object()) == QLatin1String("through");
            }(),
            test::scaledMs(10000));
    }

    // A program that runs but takes no new connection (its queue of them full) is busy,
    // not gone: a client says so rather than "the program is not running". A socket
    // nobody listens behind, or none at all, is absent at once.
    void aFullQueueIsBusyNotAbsent()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QByteArray before = qgetenv("VORPIX_SOCKET_DIR");
        const auto restore = qScopeGuard([&] { qputenv("VORPIX_SOCKET_DIR", before); });
        qputenv("VORPIX_SOCKET_DIR", QFile::encodeName(dir.path()));
        const QString path = bridgeclient::socketPath();
        QVERIFY(path.startsWith(dir.path()));

        QLocalSocket none;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(bridgeclient::reach(none, 300, uint(::geteuid()), 2000), bridgeclient::Reach::Absent);

        // A listener that never takes a connection, its queue filled.
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(listener >= 0);
        auto closeListener = qScopeGuard([&] { ::close(listener); });
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        QVERIFY(::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0);
        QVERIFY(::listen(listener, 0) == 0);
        std::vector<int> queued;
        const auto closeQueued = qScopeGuard([&] {
            for (int fd : queued)
                ::close(fd);
        });
        for (int i = 0; i < 64; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
                ::close(fd);
                break;
            }
            queued.push_back(fd);
        }
        QVERIFY2(queued.size() < 64, "the queue never filled");

        QLocalSocket busy;
        clock.restart();
        QCOMPARE(bridgeclient::reach(busy, 300, uint(::geteuid()), 1500), bridgeclient::Reach::Busy);
        QVERIFY2(clock.elapsed() >= 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(busy.state(), QLocalSocket::UnconnectedState);

        // The program gone, its socket file left: nobody behind it.
        ::close(listener);
        closeListener.dismiss();
        QLocalSocket stale;
        clock.restart();
        QCOMPARE(bridgeclient::reach(stale, 300, uint(::geteuid()), 2000), bridgeclient::Reach::Absent);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }

    void lineStates_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<int>("state");
        using L = mcpproto::BridgeLine;
        QTest::newRow("nothing yet") << QByteArray() << int(L::Incomplete);
        QTest::newRow("part of a line") << QByteArray("{\"na") << int(L::Incomplete);
        QTest::newRow("part at the limit") << QByteArray(8, 'x') << int(L::Incomplete);
        QTest::newRow("part over the limit") << QByteArray(9, 'x') << int(L::TooLong);
        QTest::newRow("whole line at the limit") << QByteArray(8, 'x') + "\n{" << int(L::Complete);
        QTest::newRow("whole line over the limit") << QByteArray(9, 'x') + "\n" << int(L::TooLong);
        QTest::newRow("short line, long rest") << QByteArray("{}\n") + QByteArray(20, 'x') << int(L::Complete);
    }
    void lineStates()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(int, state);
        QCOMPARE(int(mcpproto::bridgeLineState(buffer, 8)), state);
    }

    // A new picture is kept at full size (file and history) before the reply is scaled,
    // and the reply says where; a stored picture is not kept again.
    // The copy at full size, the reply at the size the client asked; the copy is
    // written after the reply, and the next call finds it whole.
    void newPicturesAreKeptAtFullSizeBesideTheScaledReply()
    {
        const auto shotCount = [] {
            QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
            q.exec(QStringLiteral("SELECT COUNT(*) FROM shots"));
            return q.next() ? q.value(0).toInt() : -1;
        };
        const auto call = [this](const QString &tool) {
            auto socket = connectClient();
            socket->write(request(tool, token(), {{QStringLiteral("max_edge"), 1280}}));
            return replies(*socket, 1).value(0);
        };
        const auto imageSize = [](const QJsonObject &reply) {
            QImage image;
            image.loadFromData(QByteArray::fromBase64(reply.value(QStringLiteral("content"))
                                                          .toArray()
                                                          .first()
                                                          .toObject()
                                                          .value(QStringLiteral("data"))
                                                          .toString()
                                                          .toLatin1()));
            return image.size();
        };
        // The note of the kept picture: the text after the tool's own (the note of the
        // scaling follows it).
        const auto lastText = [](const QJsonObject &reply) {
            const QJsonArray content = reply.value(QStringLiteral("content")).toArray();
            return content.at(2).toObject().value(QStringLiteral("text")).toString();
        };
        const QRegularExpression kept(QStringLiteral("^Saved to history as shot id=(\\d+) \\(also on disk at (.+/Vorpix_AI_"
                                                     "\\d{8}_\\d{6}_[0-9a-f]{1,4}\\.png)\\) — pass this id to annotate_image "
                                                     "/ pin_shot / copy_shot_to_clipboard / get_shot\\.$"));

        ConfigManager::instance().setMcpKeepAiShotsInHistory(true);
        const int before = shotCount();
        // A slow disk: the copy is still being written when the reply has gone.
        aishot::setBeforeWriteForTesting([] { QThread::msleep(300); });
        QJsonObject reply = call(QStringLiteral("grab_picture"));
        QCOMPARE(imageSize(reply), QSize(1280, 720));
        const QRegularExpressionMatch m = kept.match(lastText(reply));
        QVERIFY2(m.hasMatch(), qPrintable(lastText(reply)));
        auto socket = connectClient();
        socket->write(request(QStringLiteral("picture_size"), token(), {{QStringLiteral("path"), m.captured(2)}}));
        QCOMPARE(text(replies(*socket, 1).value(0)), QStringLiteral("2560x1440"));
        aishot::setBeforeWriteForTesting({});
        QCOMPARE(shotCount(), before + 1);
        QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
        q.prepare(QStringLiteral("SELECT path, category, size_bytes, sha256 FROM shots WHERE id = ?"));
        q.addBindValue(m.captured(1).toLongLong());
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toString(), m.captured(2));
        QCOMPARE(q.value(1).toString(), QStringLiteral("ai"));
        // The row is complete once its copy is: the copy's size and the pixels' digest.
        QCOMPARE(q.value(2).toLongLong(), QFileInfo(m.captured(2)).size());
        QCOMPARE(q.value(3).toString(), StorageService::pixelDigest(QImage(m.captured(2))));

        // A new picture of the screen does not wait for the copy still being written;
        // any other call does.
        std::atomic_bool written{false};
        aishot::setBeforeWriteForTesting([&written] {
            QElapsedTimer held;
            held.start();
            while (!written && held.elapsed() < test::scaledMs(5000))
                QThread::msleep(5);
        });
        reply = call(QStringLiteral("grab_picture"));
        const QString held = kept.match(lastText(reply)).captured(2);
        QVERIFY(!held.isEmpty());
        reply = call(QStringLiteral("screenshot_region"));
        QVERIFY2(kept.match(lastText(reply)).hasMatch(), qPrintable(lastText(reply)));
        QCOMPARE(QFileInfo(held).size(), 0); // its name is claimed, its copy not yet written
        written = true;
        socket->write(request(QStringLiteral("picture_size"), token(), {{QStringLiteral("path"), held}}));
        QCOMPARE(text(replies(*socket, 1).value(0)), QStringLiteral("2560x1440"));
        aishot::setBeforeWriteForTesting({});
        QCOMPARE(shotCount(), before + 3);

        ConfigManager::instance().setMcpKeepAiShotsInHistory(false);
        reply = call(QStringLiteral("grab_picture"));
        const QString note = lastText(reply);
        QVERIFY2(note.startsWith(QStringLiteral("Saved to disk at ")), qPrintable(note));
        QVERIFY(note.endsWith(QStringLiteral(", but NOT added to history because the switch \"AI 截的图自动进历史\" on "
                                             "Vorpix's \"MCP 接入\" page is off — so id-based tools (annotate_image / "
                                             "pin_shot / copy_shot_to_clipboard) cannot act on this image.")));
        QCOMPARE(shotCount(), before + 3);
        ConfigManager::instance().setMcpKeepAiShotsInHistory(true);

        reply = call(QStringLiteral("get_shot"));
        QCOMPARE(reply.value(QStringLiteral("content")).toArray().at(1).toObject().value(QStringLiteral("text")).toString(),
                 QStringLiteral("a picture"));
        QVERIFY(lastText(reply).startsWith(QStringLiteral("Image resized from 2560x1440")));
        QCOMPARE(shotCount(), before + 3);
    }

    void strangersAreRefusedOnBothEnds()
    {
        McpBridge::setExpectedPeerUidForTesting(uint(::geteuid()) + 1);
        // The bridge drops a client of another user without a word.
        auto socket = connectClient();
        QVERIFY(socket);
        socket->write(request(QStringLiteral("echo"), token(), {{QStringLiteral("say"), QStringLiteral("hi")}}));
        QTRY_COMPARE(socket->state(), QLocalSocket::UnconnectedState);
        QVERIFY(socket->readAll().isEmpty());
        // A client does not hand its token to a listener of another user.
        QFuture<QJsonObject> call = QtConcurrent::run([] {
            return callThroughBridge(QStringLiteral("echo"), {{QStringLiteral("say"), QStringLiteral("hi")}}, false);
        });
        QTRY_VERIFY_WITH_TIMEOUT(call.isFinished(), test::scaledMs(5000));
        QVERIFY(text(call.result()).startsWith(QStringLiteral("[need_gui]")));
        McpBridge::clearExpectedPeerUidForTesting();
        QFuture<QJsonObject> ok = QtConcurrent::run([] {
            return callThroughBridge(QStringLiteral("echo"), {{QStringLiteral("say"), QStringLiteral("hi")}}, false);
        });
        QTRY_VERIFY_WITH_TIMEOUT(ok.isFinished(), test::scaledMs(5000));
        QCOMPARE(text(ok.result()), QStringLiteral("hi"));
    }
};

QTEST_MAIN(TestMcpBridge)
#include "tst_mcpbridge.moc"
