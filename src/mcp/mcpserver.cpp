/*
 * Carries JSON-RPC lines from stdin to their handlers and the replies back to stdout. The reader
 * thread only emits lineReceived; a queued connection brings each line to handleLine, which parses
 * it and passes the requests to handleRequest one after another. Tool calls go on to
 * callThroughBridge, which blocks until the running program replies or a time limit passes, so
 * later lines wait in the event queue. Two members link the steps: m_protocol, set by initialize,
 * steers how later lines are parsed, and m_batch, while set, collects replies that would otherwise
 * be written at once. The application's event loop must run for lines to be handled.
 */
#include "mcp/mcpserver.h"

#include "app/application.h"
#include "base/localsockets.h"
#include "base/logger.h"
#include "config/configmanager.h"
#include "mcp/bridgeclient.h"
#include "mcp/jsonrpclines.h"
#include "mcp/mcpbridge.h"
#include "mcp/mcpproto.h"
#include "mcp/mcptooldispatcher.h"
#include "platform/childprocess.h"
#include "platform/processfunctions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocalSocket>
#include <QSettings>
#include <QThread>

#include <cstdio>
#include <string>
#include <utility>

namespace vorpix {

namespace {

// One attempt, used for polling after a launch. The first attempt of a call goes through
// bridgeclient::reach instead, which can also report a busy bridge.
bool connectToBridge(QLocalSocket &socket, int waitMs)
{
    return bridgeclient::connect(socket, waitMs, McpBridge::expectedPeerUid());
}

bool autoLaunchAllowed()
{
    const QString config = Application::dataPath() + QStringLiteral("/config.ini");
    // A file past the settings' bounds is not read: the setting's default holds.
    if (!ConfigManager::isWithinForeignLimits(config) && QFileInfo(config).isReadable())
        return true;
    // Opened anew for each tool call, so an edit to the file counts from the next call. A file
    // that cannot be read also ends up here and gives the default, true.
    QSettings settings(config, QSettings::IniFormat);
    return settings.value(QStringLiteral("ai/mcpAutoLaunchGui"), true).toBool();
}

} // namespace

// Works in stages: reach the bridge, start the program if allowed, then send one request with the
// token and wait for one line. Apart from the invalid reply, each failure is returned as an object
// built by mcpproto, so the caller can pass it on like a tool's own result.
QJsonObject callThroughBridge(const QString &name, const QJsonObject &arguments, bool autoLaunch, bool *invalidReply)
{
    if (invalidReply)
        *invalidReply = false;
    QLocalSocket socket;
    // Busy is answered before the launch branch: a bridge exists but is taken, so there is nothing
    // to start.
    const bridgeclient::Reach reach = bridgeclient::reach(socket, 300, McpBridge::expectedPeerUid(), bridgeclient::kBusyConnectMs);
    if (reach == bridgeclient::Reach::Busy)
        return QJsonDocument::fromJson(mcpproto::bridgeBusyLine()).object();
    bool connected = reach == bridgeclient::Reach::Connected;
    if (!connected && autoLaunch) {
        qCInfo(vpService).noquote()
            << "MCP · no bridge to connect to; mcpAutoLaunchGui=on · starting the program in the background";
        // Standard input and output are the client's pipes: the program started here must
        // not hold them (the client's close would wait for it for ever), and it gets a
        // session of its own so that the client's terminal signals do not reach it.
        const QString program = QCoreApplication::applicationFilePath();
        if (const int failed = platform::startDetached({program, {QStringLiteral("--ensure-running")}, {}, {}}))
            qCWarning(vpService).noquote() << "MCP · the program could not be started:"
                                           << platform::startFailureText(program, failed);
        // One clock covers both waits below. Connecting may go on until 12 s and the wait for the
        // token until 15 s, so a connection made after 11 s leaves about 4 s for the token.
        QElapsedTimer wait;
        wait.start();
        while (!connected && wait.elapsed() < 12000) {
            QThread::msleep(300);
            // A QLocalSocket refuses a new connect unless it is unconnected, so what is left of
            // the last attempt is dropped first.
            socket.abort();
            connected = connectToBridge(socket, 300);
        }
        // The program writes its token just after it starts listening: a request sent
        // in between would carry none and be refused.
        while (connected && mcpproto::readBridgeToken(Application::dataPath()).isEmpty() && wait.elapsed() < 15000)
            QThread::msleep(50);
    }
    // The second argument tells the text whether launching was switched off, as opposed to tried
    // without success.
    if (!connected)
        return mcpproto::makeError(mcpproto::needGuiText(QCoreApplication::applicationFilePath(), !autoLaunch));
    // The token is read at this point, after a possible launch, because a freshly started program
    // may only just have written it.
    const QJsonObject request{
        {QStringLiteral("name"), name},
        {QStringLiteral("arguments"), arguments},
        {QStringLiteral("token"), QString::fromLatin1(mcpproto::readBridgeToken(Application::dataPath()))}};
    int elapsed = 0;
    bridgeclient::Ending ending = bridgeclient::Ending::Reply;
    const std::optional<QByteArray> line =
        bridgeclient::exchange(socket, request, mcpproto::bridgeReadTimeoutMs(name, arguments), &elapsed, false, &ending);
    // Without a reply it is unknown whether the tool ran. The text is therefore told whether the
    // tool only reads, and whether the bridge closed the connection or time ran out. The lookup
    // uses this process's own tool list, which McpServer::start fills.
    if (!line) {
        const bool readOnly = mcpproto::catalogSaysReadOnly(McpToolDispatcher::instance().toolsList(), name);
        return mcpproto::makeError(ending == bridgeclient::Ending::Closed
                                       ? mcpproto::bridgeClosedText(name, elapsed, readOnly)
                                       : mcpproto::bridgeTimeoutText(name, elapsed, readOnly));
    }
    const QJsonDocument reply = QJsonDocument::fromJson(*line);
    // fromJson gives a null document for broken JSON, so this one test catches both unparsable
    // text and a top-level array.
    if (!reply.isObject()) {
        qCWarning(vpService).noquote() << "MCP · the bridge reply is not a JSON object";
        if (invalidReply)
            *invalidReply = true;
        return {};
    }
    return reply.object();
}

// A std::thread that is still joinable when destroyed terminates the process; stop() joins or
// detaches it first.
McpServer::~McpServer()
{
    stop();
}

void McpServer::start()
{
    // The exchange makes a second call while running do nothing, so the signal is not connected
    // twice and a running thread is not overwritten.
    if (m_running.exchange(true))
        return;
    McpToolDispatcher::instance().registerBuiltinTools();
    platform::setStdioBinaryMode();
    // Must precede the thread's start, or the first lines would be emitted with no receiver. The
    // queued type moves the work off the reader thread and keeps the lines in order.
    connect(this, &McpServer::lineReceived, this, &McpServer::handleLine, Qt::QueuedConnection);
    m_readerThread = std::thread([this] { readerLoop(); });
}

// Can be called repeatedly: after a join or detach the thread is no longer joinable and the call
// returns early. Clearing m_running makes a reader that is still alive drop further lines.
void McpServer::stop()
{
    m_running = false;
    if (!m_readerThread.joinable())
        return;
    // A reader blocked on stdin must not hold up the exit.
    if (m_readerFinished)
        m_readerThread.join();
    else
        m_readerThread.detach();
}

// Runs on the reader thread until stdin ends, and then ends the whole program, since no more
// requests can come.
void McpServer::readerLoop()
{
    // By bytes: a NUL byte ends nothing, a line may not grow without bound.
    jsonrpc::readStdinLines([this](const jsonrpc::Line &line) {
        if (m_running)
            Q_EMIT lineReceived(line.bytes, line.tooLong);
    });
    m_running = false;
    m_readerFinished = true;
    // Queued behind the lines already emitted, so requests read before the end of stdin are
    // handled before the quit.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void McpServer::handleLine(const QByteArray &bytes, bool tooLong)
{
    // The whole line is parsed under the version agreed so far. An initialize inside a batch
    // therefore affects only the lines after it.
    const jsonrpc::Incoming in = jsonrpc::parseLine(jsonrpc::Line{bytes, tooLong}, m_protocol);
    if (in.batch)
        m_batch = QJsonArray();
    // Errors are written before any request of the same line runs. In a batch they join the array
    // ahead of the other replies.
    for (const QJsonObject &error : in.errors) {
        qCWarning(vpService).noquote() << "MCP · refused line ·"
                                       << error.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString();
        writeMessage(error);
    }
    for (const QJsonObject &request : in.requests)
        handleRequest(request);
    if (in.batch) {
        // Takes the replies and clears m_batch in one step, so that later messages go straight to
        // stdout again. A batch of two requests and one notification gives one line holding an
        // array of two replies.
        const QJsonArray replies = *std::exchange(m_batch, std::nullopt);
        // A batch of notifications alone is not answered.
        if (!replies.isEmpty()) {
            const QByteArray out = QJsonDocument(replies).toJson(QJsonDocument::Compact) + '\n';
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            std::fflush(stdout);
        }
    }
}

// Missing or mistyped fields do not stop the dispatch: toObject() and toString() turn them into
// empty values, which each handler deals with. The id is sent back exactly as it came.
void McpServer::handleRequest(const QJsonObject &request)
{
    const QString method = request.value(QStringLiteral("method")).toString();
    const QJsonValue id = request.value(QStringLiteral("id"));
    const QJsonObject params = request.value(QStringLiteral("params")).toObject();
    qCDebug(vpService).noquote() << "MCP · request method =" << method;
    // A notification is never answered; none of them asks for anything here.
    if (mcpproto::isNotification(request))
        return;
    McpToolDispatcher &dispatcher = McpToolDispatcher::instance();
    if (method == QLatin1String("initialize")) {
        handleInitialize(request);
    } else if (method == QLatin1String("tools/list")) {
        sendResponse(id, {{QStringLiteral("tools"), dispatcher.toolsList()}});
    } else if (method == QLatin1String("tools/call")) {
        handleToolsCall(request);
    } else if (method == QLatin1String("resources/list")) {
        // A missing limit, a string or a fraction such as 2.5 gives 50. Whole numbers pass
        // through, and resourcesList holds them to 1–100.
        const QJsonValue limit = params.value(QStringLiteral("limit"));
        sendResponse(id, {{QStringLiteral("resources"), dispatcher.resourcesList(limit.isDouble() ? limit.toInt(50) : 50)}});
    } else if (method == QLatin1String("resources/read")) {
        const QJsonObject r = dispatcher.resourceRead(params.value(QStringLiteral("uri")).toString());
        // The marker key stays inside the process. All failed reads share one code, and the text
        // tells them apart.
        if (r.contains(QStringLiteral("__error__")))
            sendError(id, -32002, r.value(QStringLiteral("__error__")).toString());
        else
            sendResponse(id, r);
    } else if (method == QLatin1String("prompts/list")) {
        sendResponse(id, {{QStringLiteral("prompts"), mcpproto::promptsList()}});
    } else if (method == QLatin1String("prompts/get")) {
        handlePromptsGet(request);
    } else if (method == QLatin1String("notifications/initialized")) {
    } else if (method == QLatin1String("ping")) {
        sendResponse(id, {});
    } else {
        // The request has an id, so the client is waiting: an unknown method must be answered, not
        // skipped.
        sendError(id, -32601, QStringLiteral("Method not found: ") + method);
    }
}

void McpServer::handleInitialize(const QJsonObject &request)
{
    const QJsonObject params = request.value(QStringLiteral("params")).toObject();
    const QString version = params.value(QStringLiteral("protocolVersion")).toString();
    m_clientCapabilities = params.value(QStringLiteral("capabilities")).toObject();
    m_clientInfo = params.value(QStringLiteral("clientInfo")).toObject();
    m_protocol = mcpproto::negotiateProtocolVersion(version);
    qCInfo(vpService).noquote() << "MCP ·" << mcpproto::describeClient(params);
    sendResponse(request.value(QStringLiteral("id")), mcpproto::initializeResult(version));
}

void McpServer::handlePromptsGet(const QJsonObject &request)
{
    const QJsonObject params = request.value(QStringLiteral("params")).toObject();
    const QString name = params.value(QStringLiteral("name")).toString();
    qCInfo(vpService).noquote() << "MCP · prompts/get ·" << name;
    // An unknown name is reported through this flag, not guessed from the look of the returned
    // object.
    bool found = false;
    const QJsonObject prompt = mcpproto::promptGet(name, params.value(QStringLiteral("arguments")).toObject(), &found);
    if (found)
        sendResponse(request.value(QStringLiteral("id")), prompt);
    else
        sendError(request.value(QStringLiteral("id")), -32602, QStringLiteral("Unknown prompt: ") + name);
}

// The name is not checked here; it is forwarded as given. Failures such as a timeout go out as
// ordinary results, and only a bridge reply that is no JSON object becomes a JSON-RPC error.
void McpServer::handleToolsCall(const QJsonObject &request)
{
    const QJsonObject params = request.value(QStringLiteral("params")).toObject();
    const QString name = params.value(QStringLiteral("name")).toString();
    qCInfo(vpService).noquote() << "MCP · tools/call (forward → GUI bridge) ·" << name;
    bool invalid = false;
    const QJsonObject result =
        callThroughBridge(name, params.value(QStringLiteral("arguments")).toObject(), autoLaunchAllowed(), &invalid);
    if (invalid)
        sendError(request.value(QStringLiteral("id")), mcpproto::kInternalError, mcpproto::invalidBridgeReplyText());
    else
        sendResponse(request.value(QStringLiteral("id")), result);
}

// One compact JSON-RPC message, its line end, and a flush: lines never interleave.
// While a batch is answered the message joins the batch's array instead.
void McpServer::writeMessage(const QJsonObject &message)
{
    if (m_batch) {
        m_batch->append(message);
        return;
    }
    // Compact JSON escapes line breaks inside strings, so the one added here is the only one and
    // marks the end of the message.
    const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void McpServer::sendResponse(const QJsonValue &id, const QJsonObject &result)
{
    writeMessage({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), id},
                  {QStringLiteral("result"), result}});
}

void McpServer::sendError(const QJsonValue &id, int code, const QString &message)
{
    writeMessage({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                  {QStringLiteral("id"), id},
                  {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}});
}

} // namespace vorpix
