// vorpix-mcp: the MCP server an AI client starts. It speaks MCP (JSON-RPC 2.0, one
// message per line) on its standard input and output, answers the protocol's local
// methods itself and forwards tool calls and resource requests over the bridge to the
// running program. It never starts the program and never opens a window.

#include "base/datapaths.h"
#include "base/localsockets.h"
#include "base/logger.h"
#include "base/pathdisplay.h"
#include "mcp/bridgeclient.h"
#include "mcp/hostguard.h"
#include "mcp/jsonrpclines.h"
#include "mcp/mcpproto.h"
#include "mcp/mcpyield.h"
#include "platform/crashhandler.h"
#include "platform/processfunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QThread>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <unistd.h>

using namespace vorpix;

namespace {

QJsonArray g_hostChainJson;
// The protocol version agreed at initialize (batches exist only in one of them).
QString g_protocol;
// While a batch is answered, its replies gather here and go out as one array.
std::optional<QJsonArray> g_batchReplies;


void writeLine(const QJsonObject &message)
{
    if (g_batchReplies) {
        g_batchReplies->append(message);
        return;
    }
    const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void sendResult(const QJsonValue &id, const QJsonObject &result)
{
    writeLine({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), id},
               {QStringLiteral("result"), result}});
}

void sendError(const QJsonValue &id, int code, const QString &message)
{
    writeLine({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
               {QStringLiteral("id"), id},
               {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}});
}

QString catalogPath()
{
    return datapaths::appDataDir() + QStringLiteral("/mcp-tools.json");
}

QJsonArray readToolCatalog()
{
    QFile file(catalogPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("tools")).toArray();
}

// Why the tool list is empty, for the client: the catalogue is the running program's.
QString noCatalogText()
{
    return QStringLiteral("Vorpix lists no tools: its tool list (%1) is missing or empty. The Vorpix program writes it "
                          "when it starts, and no running Vorpix of this user was found from this server's environment. "
                          "Start Vorpix (run `%2` in a terminal) in the user's desktop session, then restart this MCP "
                          "server.")
        .arg(catalogPath(), pathdisplay::forShell(mcpproto::mainProgramCommand()));
}

// The variables that place the program's data and sockets.
constexpr const char *kPlacing[] = {"XDG_DATA_HOME", "VORPIX_SOCKET_DIR", "VORPIX_DEV"};

// An MCP client may start the sidecar with a bare environment (HOME and PATH alone): the
// data and socket folders it computes are then those of a default session. When the
// program is not found there, the sidecar takes the variables that place them from
// the program the user runs: a process of this user that runs the main program beside
// it, from the same home folder (the latest started, when there are several). What it
// did, for the log; empty when its own environment served.
QString followRunningProgram()
{
    // The program's token beside its socket: its own environment reaches it (no
    // connection is made for a look).
    const QString token = datapaths::appDataDir() + QLatin1Char('/') + mcpproto::bridgeTokenFileName();
    const QString socket = localsockets::socketPath(mcpproto::socketName());
    if (QFile::exists(token) && !socket.isEmpty() && QFileInfo::exists(socket))
        return {};
    const QString home = QDir(QDir::homePath()).canonicalPath();
    std::optional<platform::RunningProgram> chosen;
    for (const platform::RunningProgram &p : platform::processesRunningProgram(mcpproto::mainProgramCommand())) {
        if (QDir(p.environment.value(QStringLiteral("HOME"))).canonicalPath() != home)
            continue;
        if (!chosen || p.startedAt > chosen->startedAt)
            chosen = p;
    }
    if (!chosen)
        return QStringLiteral("MCP sidecar · no program answers at %1, and no running Vorpix of this user from %2 was found")
            .arg(datapaths::appDataDir(), home);
    QStringList taken;
    for (const char *name : kPlacing) {
        const QString key = QString::fromLatin1(name);
        if (chosen->environment.contains(key)) {
            qputenv(name, chosen->environment.value(key).toLocal8Bit());
            taken << key + QLatin1Char('=') + chosen->environment.value(key);
        } else {
            qunsetenv(name);
        }
    }
    return QStringLiteral("MCP sidecar · follows the running program (pid %1): data %2 · %3")
        .arg(chosen->pid)
        .arg(datapaths::appDataDir(), taken.isEmpty() ? QStringLiteral("default places") : taken.join(QStringLiteral(" · ")));
}

// The connection to the bridge, kept from one request to the next: a new connection
// costs both sides more than a cheap call (the program checks each new peer's user,
// session and launching chain). Any failure drops it; a kept one that the program
// closed meanwhile (it quit or restarted) is found closed before a request is sent,
// and a new one is made.
std::unique_ptr<QLocalSocket> g_bridge;

QLocalSocket *bridgeConnection(bridgeclient::Reach *reach)
{
    *reach = bridgeclient::Reach::Connected;
    if (g_bridge && bridgeclient::canCarryAnother(*g_bridge))
        return g_bridge.get();
    g_bridge = std::make_unique<QLocalSocket>();
    *reach = bridgeclient::reach(*g_bridge, 300, uint(::geteuid()), bridgeclient::kBusyConnectMs);
    if (*reach != bridgeclient::Reach::Connected) {
        g_bridge.reset();
        return nullptr;
    }
    return g_bridge.get();
}

// One exchange with the bridge. The reply object; a "[need_gui]" or "[timeout]" tool
// error when the program is absent or silent; nothing when the reply line is not a
// JSON object.
std::optional<QJsonObject> forwardToGuiBridge(const QString &name, const QJsonObject &arguments, const QString &kind)
{
    bridgeclient::Reach reach = bridgeclient::Reach::Connected;
    QLocalSocket *bridge = bridgeConnection(&reach);
    if (!bridge && reach == bridgeclient::Reach::Busy)
        return QJsonDocument::fromJson(mcpproto::bridgeBusyLine()).object();
    if (!bridge)
        return mcpproto::makeError(mcpproto::needGuiText(mcpproto::mainProgramCommand()));
    QLocalSocket &socket = *bridge;
    QJsonObject request{{QStringLiteral("name"), name},
                        {QStringLiteral("arguments"), arguments},
                        {QStringLiteral("token"), QString::fromLatin1(mcpproto::readBridgeToken(datapaths::appDataDir()))},
                        {QStringLiteral("host_chain"), g_hostChainJson}};
    if (!kind.isEmpty())
        request.insert(QStringLiteral("kind"), kind);
    const int timeout = kind.isEmpty() ? mcpproto::bridgeReadTimeoutMs(name, arguments) : 30000;
    int elapsed = 0;
    bridgeclient::Ending ending = bridgeclient::Ending::Reply;
    const std::optional<QByteArray> line = bridgeclient::exchange(socket, request, timeout, &elapsed, true, &ending);
    if (socket.state() != QLocalSocket::ConnectedState)
        g_bridge.reset();
    if (!line) {
        const QString what = kind.isEmpty() ? name : kind;
        const bool readOnly = kind.isEmpty() && mcpproto::catalogSaysReadOnly(readToolCatalog(), name);
        const bool closed = ending == bridgeclient::Ending::Closed;
        qCWarning(vpCore).noquote() << QStringLiteral("MCP sidecar · %1 · %2 after %3 ms")
                                           .arg(what, closed ? QStringLiteral("the program closed the connection unanswered")
                                                             : QStringLiteral("no answer from the program"))
                                           .arg(elapsed);
        return mcpproto::makeError(closed ? mcpproto::bridgeClosedText(what, elapsed, readOnly)
                                          : mcpproto::bridgeTimeoutText(what, elapsed, readOnly));
    }
    const QJsonDocument doc = QJsonDocument::fromJson(*line);
    if (!doc.isObject()) {
        qCWarning(vpCore).noquote() << "MCP sidecar · the bridge reply is not a JSON object";
        return std::nullopt;
    }
    return doc.object();
}

bool yieldRetryOn()
{
    static const bool on = qgetenv("VORPIX_MCP_YIELD_RETRY") != "0";
    return on;
}

// A tool call, waited out and tried again while the program answers that the user is
// busy, up to 8000 ms of waits in all.
std::optional<QJsonObject> forwardToolCall(const QString &name, const QJsonObject &arguments)
{
    int waited = 0;
    for (;;) {
        std::optional<QJsonObject> reply = forwardToGuiBridge(name, arguments, QString());
        if (!reply)
            return reply;
        const QJsonValue isError = reply->value(QStringLiteral("isError"));
        const QJsonValue after = reply->value(QStringLiteral("retry_after_ms"));
        const double n = after.toDouble();
        const bool whole = after.isDouble() && n == double(qint64(n)) && n >= 1 && n <= 4000;
        if (yieldRetryOn() && isError.isBool() && isError.toBool() && whole && waited + int(n) + 100 <= 8000) {
            QThread::msleep(ulong(n) + 100);
            waited += int(n) + 100;
            continue;
        }
        return mcpyield::withAutoWaitNote(*reply, waited);
    }
}

void handleRequest(const QJsonObject &request)
{
    const QString method = request.value(QStringLiteral("method")).toString();
    const QJsonValue id = request.value(QStringLiteral("id"));
    const QJsonObject params = request.value(QStringLiteral("params")).toObject();
    // A notification is never answered; none of them asks for anything here.
    if (mcpproto::isNotification(request))
        return;
    if (method == QLatin1String("initialize")) {
        const QString version = params.value(QStringLiteral("protocolVersion")).toString();
        qCInfo(vpCore).noquote() << "MCP sidecar ·" << mcpproto::describeClient(params);
        g_protocol = mcpproto::negotiateProtocolVersion(version);
        sendResult(id, mcpproto::initializeResult(version));
    } else if (method == QLatin1String("tools/list")) {
        const QJsonArray tools = readToolCatalog();
        // An empty list would leave the client with no tools and no reason.
        if (tools.isEmpty())
            sendError(id, mcpproto::kInternalError, noCatalogText());
        else
            sendResult(id, {{QStringLiteral("tools"), tools}});
    } else if (method == QLatin1String("tools/call")) {
        const std::optional<QJsonObject> result = forwardToolCall(params.value(QStringLiteral("name")).toString(),
                                                                  params.value(QStringLiteral("arguments")).toObject());
        if (result)
            sendResult(id, *result);
        else
            sendError(id, mcpproto::kInternalError, mcpproto::invalidBridgeReplyText());
    } else if (method == QLatin1String("resources/list")) {
        const std::optional<QJsonObject> reply = forwardToGuiBridge(QString(), params, method);
        if (!reply)
            sendError(id, mcpproto::kInternalError, mcpproto::invalidBridgeReplyText());
        else if (reply->contains(QStringLiteral("resources")))
            sendResult(id, *reply);
        else
            sendResult(id, {{QStringLiteral("resources"), QJsonArray()}});
    } else if (method == QLatin1String("resources/read")) {
        const std::optional<QJsonObject> reply = forwardToGuiBridge(QString(), params, method);
        if (!reply)
            sendError(id, mcpproto::kInternalError, mcpproto::invalidBridgeReplyText());
        else if (reply->contains(QStringLiteral("__error__")))
            sendError(id, -32002, reply->value(QStringLiteral("__error__")).toString());
        else if (reply->contains(QStringLiteral("isError")))
            sendError(id, -32002,
                      QStringLiteral("Cannot read resource — the Vorpix main program is not running or not answering"));
        else
            sendResult(id, *reply);
    } else if (method == QLatin1String("prompts/list")) {
        sendResult(id, {{QStringLiteral("prompts"), mcpproto::promptsList()}});
    } else if (method == QLatin1String("prompts/get")) {
        const QString name = params.value(QStringLiteral("name")).toString();
        bool found = false;
        const QJsonObject prompt = mcpproto::promptGet(name, params.value(QStringLiteral("arguments")).toObject(), &found);
        if (found)
            sendResult(id, prompt);
        else
            sendError(id, -32602, QStringLiteral("Unknown prompt: ") + name);
    } else if (method == QLatin1String("ping")) {
        sendResult(id, {});
    } else if (method != QLatin1String("notifications/initialized")) {
        sendError(id, -32601, QStringLiteral("Method not found: ") + method);
    }
}

// One line of standard input: its requests answered in order, a batch's replies as
// one array, the errors a broken line is owed.
void handleLine(const jsonrpc::Line &line)
{
    const jsonrpc::Incoming in = jsonrpc::parseLine(line, g_protocol);
    if (in.batch)
        g_batchReplies = QJsonArray();
    for (const QJsonObject &error : in.errors)
        writeLine(error);
    for (const QJsonObject &request : in.requests)
        handleRequest(request);
    if (in.batch) {
        const QJsonArray replies = *std::exchange(g_batchReplies, std::nullopt);
        // A batch of notifications alone is not answered.
        if (!replies.isEmpty()) {
            const QByteArray bytes = QJsonDocument(replies).toJson(QJsonDocument::Compact) + '\n';
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    datapaths::setProgramVersion(VORPIX_VERSION);
    QCoreApplication app(argc, argv);
    datapaths::applyApplicationIdentity();
    platform::setStdioBinaryMode();
    const QString followed = followRunningProgram();
    datapaths::ensureAppDataDir();
    initLogger();
    if (!followed.isEmpty())
        qCInfo(vpCore).noquote() << followed;
    platform::installCrashHandler(datapaths::appDataDir() + QStringLiteral("/crashes"), QStringLiteral("mcp-sidecar"));

    const QList<hostguard::HostProc> chain = hostguard::buildHostChainFromProc(quint64(::getpid()), 32);
    g_hostChainJson = hostguard::chainToJson(chain);
    qCInfo(vpCore).noquote() << "MCP sidecar · host chain ="
                             << (chain.isEmpty() ? QStringLiteral("(unavailable)") : hostguard::describeChain(chain));

    jsonrpc::readStdinLines(&handleLine);
    return 0;
}
