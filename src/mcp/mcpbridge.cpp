#include "mcp/mcpbridge.h"

#include "app/application.h"
#include "base/checkedfile.h"
#include "base/locallistener.h"
#include "base/localsockets.h"
#include "base/logger.h"
#include "mcp/clientbounds.h"
#include "mcp/hostguard.h"
#include "mcp/mcplock.h"
#include "mcp/mcpproto.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "platform/session.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QRandomGenerator64>
#include <QTimer>

#include <optional>

#include <unistd.h>

namespace vorpix {

namespace {

const char kOriginProperty[] = "vorpix_callerOrigin";
const char kConnectionProperty[] = "vorpix_connectionId";
const char kChainProperty[] = "vorpix_peerChain";
// When the request waiting on a connection first found another call running.
const char kBusySinceProperty[] = "vorpix_busySince";
quint64 g_nextConnectionId = 0;
std::optional<uint> g_expectedUidOverride;

// The launching chain of a peer as this side reads it from /proc, once per process:
// the sidecar connects anew for every call. A process is known by its id and start
// time, so an id the system gave to another process is read afresh. `fresh` says
// whether the peer was not known yet.
QJsonArray peerChain(quint64 pid, bool *fresh)
{
    *fresh = true;
    struct Known {
        qint64 created = 0;
        QJsonArray chain;
    };
    static QHash<quint64, Known> known;
    const hostguard::HostProc peer = hostguard::processEntry(pid);
    if (peer.pid == 0)
        return hostguard::chainToJson(hostguard::buildHostChainFromProc(pid));
    const auto it = known.constFind(pid);
    if (it != known.cend() && it->created == peer.created) {
        *fresh = false;
        return it->chain;
    }
    if (known.size() >= 64)
        known.clear();
    const QJsonArray chain = hostguard::chainToJson(hostguard::buildHostChainFromProc(pid));
    known.insert(pid, {peer.created, chain});
    return chain;
}

} // namespace

McpBridge::~McpBridge()
{
    stop();
}

uint McpBridge::expectedPeerUid()
{
    return g_expectedUidOverride.value_or(uint(::geteuid()));
}

void McpBridge::setExpectedPeerUidForTesting(uint uid)
{
    g_expectedUidOverride = uid;
}

void McpBridge::clearExpectedPeerUidForTesting()
{
    g_expectedUidOverride.reset();
}

QString McpBridge::socketName()
{
    return mcpproto::socketName();
}

QString McpBridge::socketPath(QString *error)
{
    return localsockets::socketPath(socketName(), error);
}

bool McpBridge::writeToken()
{
    QByteArray raw(32, Qt::Uninitialized);
    QRandomGenerator64::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
    m_token = raw.toHex();
    QString error;
    // Owner-only from the first byte: the token is what lets a client drive the desktop.
    const bool ok = checkedfile::write(Application::dataPath() + QLatin1Char('/') + mcpproto::bridgeTokenFileName(),
                                       m_token, &error, checkedfile::Existing::Replace, 0600);
    if (!ok)
        qCWarning(vpService).noquote() << "McpBridge · token not written ·" << error;
    return ok;
}

void McpBridge::start()
{
    if (m_listener)
        return;
    QString error;
    const QString path = socketPath(&error);
    if (path.isEmpty()) {
        qCCritical(vpService).noquote() << "McpBridge listen FAILED · no safe socket folder ·" << error;
        return;
    }
    LocalListener::Limits limits;
    limits.maxConnections = kMaxConnections;
    limits.idleMs = kIdleMs;
    limits.peerUid = [] { return expectedPeerUid(); };
    limits.busyLine = mcpproto::bridgeBusyLine();
    auto *listener = new LocalListener(QStringLiteral("McpBridge"), limits, this);
    if (!listener->listen(path, &error)) {
        if (listener->addressInUse()) {
            QLocalSocket probe;
            probe.connectToServer(path, QIODevice::ReadWrite);
            if (probe.waitForConnected(150)) {
                probe.disconnectFromServer();
                qCWarning(vpService).noquote()
                    << QStringLiteral("McpBridge · another running bridge already listens at %1 · not listening twice")
                           .arg(path);
                delete listener;
                return;
            }
            localsockets::removeSocketFile(path); // only the instance (the lock holder) runs the bridge
        }
        if (!listener->listen(path, &error)) {
            qCCritical(vpService).noquote()
                << QStringLiteral("McpBridge · cannot listen, even after removing the stale socket · %1 · %2")
                       .arg(path, error);
            delete listener;
            return;
        }
    }
    // The token is written only once this instance owns the socket: a duplicate
    // start must not replace the token of the bridge that is really listening.
    if (!writeToken()) {
        qCCritical(vpService).noquote()
            << "McpBridge · the access token could not be written; the bridge does not start";
        delete listener;
        return;
    }
    m_listener = listener;
    connect(m_listener, &LocalListener::newConnection, this, &McpBridge::onNewConnection);
    qCInfo(vpService).noquote() << "McpBridge listening ·" << path;
    writeToolCatalog();
}

void McpBridge::stop()
{
    if (!m_listener)
        return;
    m_listener->close();
    m_listener->deleteLater();
    m_listener = nullptr;
}

void McpBridge::writeToolCatalog()
{
    const QString path = Application::dataPath() + QStringLiteral("/mcp-tools.json");
    const QByteArray json =
        QJsonDocument(QJsonObject{{QStringLiteral("tools"), McpToolDispatcher::instance().toolsList()}})
            .toJson(QJsonDocument::Compact);
    QString error;
    if (checkedfile::write(path, json, &error))
        qCInfo(vpService).noquote() << QStringLiteral("McpBridge · tool catalogue written · %1").arg(path);
    else
        qCWarning(vpService).noquote()
            << QStringLiteral("McpBridge · the tool catalogue could not be written · %1").arg(path) << error;
}

void McpBridge::onNewConnection(QLocalSocket *socket)
{
    // Only peers of the expected user get here (the listener closes the others).
    localsockets::PeerCredentials peer;
    localsockets::peerCredentials(socket->socketDescriptor(), &peer);
    const platform::LocalSocketPeer session = platform::localSocketPeer(socket->socketDescriptor());
    const quint32 own = platform::currentSessionId();
    const mcplock::CallerOrigin origin = mcplock::classifyOrigin(session.ok, session.sessionId, own);
    socket->setProperty(kOriginProperty, int(origin));
    socket->setProperty(kConnectionProperty, ++g_nextConnectionId);
    // The caller's chain as this side sees it, from the peer's process id. The log
    // names each peer once (a sidecar connects anew for every call, and a flood of
    // connections may not fill the log).
    bool freshPeer = false;
    socket->setProperty(kChainProperty, peerChain(quint64(peer.pid), &freshPeer));
    if (freshPeer)
        qCInfo(vpService).noquote()
            << QStringLiteral("McpBridge · new peer · pid=%1 session=%2 · own session=%3 · origin=%4")
                   .arg(peer.pid)
                   .arg(session.ok ? QString::number(session.sessionId) : QStringLiteral("?"))
                   .arg(own)
                   .arg(mcplock::originKey(origin));
    auto buffer = std::make_shared<QByteArray>();
    m_unanswered.insert(socket, buffer);
    connect(socket, &QObject::destroyed, this, [this, socket] { m_unanswered.remove(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
        // A line longer than the bound is answered as such by drain(); beyond one line,
        // input that waits while a call runs may not pile up, on this connection nor on
        // all of them together.
        buffer->append(socket->readAll());
        qsizetype unanswered = 0;
        for (const std::shared_ptr<QByteArray> &b : std::as_const(m_unanswered))
            unanswered += b->size();
        const bool pilingUp = buffer->size() > kMaxLineBytes + 1 && buffer->indexOf('\n') >= 0;
        if (pilingUp || unanswered > kMaxUnansweredBytes) {
            qCWarning(vpService).noquote() << "McpBridge · too much unanswered input, connection closed";
            buffer->clear();
            reply(socket, mcpproto::makeError(QStringLiteral("Refused: Vorpix is still reading or answering other "
                                                             "large requests; nothing was done. Retry in a moment.")));
            LocalListener::holdOpen(socket, false);
            socket->disconnectFromServer();
            return;
        }
        drain(socket, buffer);
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
}

void McpBridge::reply(QLocalSocket *socket, const QJsonObject &object)
{
    socket->write(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
    socket->flush();
}

void McpBridge::drain(QLocalSocket *socketPtr, const std::shared_ptr<QByteArray> &buffer)
{
    const QPointer<QLocalSocket> socket(socketPtr);
    for (;;) {
        if (!socket)
            return;
        const mcpproto::BridgeLine state = mcpproto::bridgeLineState(*buffer, kMaxLineBytes);
        // A connection with a whole request is kept open until it is answered, however
        // long its call runs or waits for another one.
        LocalListener::holdOpen(socket, state == mcpproto::BridgeLine::Complete);
        // A line may not grow without bound, nor be read when it came whole.
        if (state == mcpproto::BridgeLine::TooLong) {
            qCWarning(vpService).noquote() << "McpBridge · request line too long, connection closed";
            buffer->clear();
            reply(socket, mcpproto::makeError(QStringLiteral("Refused: the request line is longer than %1 bytes.")
                                                  .arg(kMaxLineBytes)));
            socket->disconnectFromServer();
            return;
        }
        if (state == mcpproto::BridgeLine::Incomplete)
            return;
        // Calls run one after another; a request that waits too long for a running one
        // (another client's long wait) is told so instead of waiting out its reply time.
        bool answerBusy = false;
        if (McpToolDispatcher::instance().depth() > 0) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            const QVariant since = socket->property(kBusySinceProperty);
            if (!since.isValid())
                socket->setProperty(kBusySinceProperty, now);
            if (!since.isValid() || now - since.toLongLong() < kBusyAnswerMs) {
                QTimer::singleShot(25, socket, [this, socket, buffer] { drain(socket, buffer); });
                return;
            }
            answerBusy = true;
        }
        socket->setProperty(kBusySinceProperty, QVariant());
        const qsizetype lf = buffer->indexOf('\n');
        const QByteArray line = buffer->left(lf).trimmed();
        buffer->remove(0, lf + 1);
        if (line.isEmpty())
            continue;
        const mcpproto::BridgeRequest request = mcpproto::parseBridgeRequest(line);
        const QString &name = request.name;
        const QJsonObject &arguments = request.arguments;
        const QByteArray &token = request.token;
        if (!mcpproto::bridgeTokenMatches(m_token, token)) {
            qCWarning(vpService).noquote()
                << QStringLiteral("McpBridge · wrong access token, call refused · tool=%1").arg(clientbounds::clipped(name));
            reply(socket, mcpproto::makeError(QStringLiteral(
                              "Refused: bridge authentication failed — the MCP sidecar and the running Vorpix are from "
                              "different installs/users, or Vorpix restarted mid-call. Restart the MCP client (it "
                              "respawns vorpix-mcp) and retry.")));
            Q_EMIT requestHandled(name, true);
            continue;
        }
        McpToolDispatcher &dispatcher = McpToolDispatcher::instance();
        const QString &kind = request.kind;
        const QVariant originProperty = socket->property(kOriginProperty);
        const auto origin = originProperty.isValid() ? mcplock::CallerOrigin(originProperty.toInt())
                                                     : mcplock::CallerOrigin::Unknown;
        if (answerBusy) {
            const QJsonObject busy = dispatcher.refuseAsBusy(QStringLiteral("external_mcp"), kind.isEmpty() ? name : kind,
                                                            arguments);
            reply(socket, kind.isEmpty() ? busy
                                         : QJsonObject{{QStringLiteral("__error__"),
                                                        busy.value(QStringLiteral("content"))
                                                            .toArray()
                                                            .first()
                                                            .toObject()
                                                            .value(QStringLiteral("text"))}});
            Q_EMIT requestHandled(kind.isEmpty() ? name : kind, true);
            continue;
        }
        if (!kind.isEmpty()) {
            QJsonObject result;
            {
                mcplock::CallerOriginScope originScope(origin);
                if (kind == QLatin1String("resources/list")) {
                    const QJsonValue limit = arguments.value(QStringLiteral("limit"));
                    result = {{QStringLiteral("resources"),
                               dispatcher.resourcesList(limit.isDouble() ? limit.toInt(50) : 50)}};
                } else if (kind == QLatin1String("resources/read")) {
                    result = dispatcher.resourceRead(arguments.value(QStringLiteral("uri")).toString());
                } else {
                    result = {{QStringLiteral("__error__"),
                               QStringLiteral("Unsupported bridge kind: %1").arg(clientbounds::clipped(kind))}};
                }
            }
            if (!socket)
                return;
            reply(socket, result);
            Q_EMIT requestHandled(kind, result.contains(QStringLiteral("__error__")));
            continue;
        }
        // The call's pictures are encoded once each, at the size the client gets.
        mcptools::DeferredImages images;
        QJsonObject result;
        {
            const QList<hostguard::HostProc> chain = hostguard::mergeChains(
                hostguard::chainFromJson(socket->property(kChainProperty).toJsonArray()),
                hostguard::chainFromJson(request.hostChain));
            mcptools::CallerHostScope hostScope(chain);
            mcplock::CallerOriginScope originScope(origin);
            result = dispatcher.dispatch(QStringLiteral("external_mcp"), name, arguments);
        }
        if (!socket)
            return;
        // Pictures for a person watching go out as they are. New pictures of other
        // tools are kept (file, history) at full size, the reply scaled or re-encoded
        // as the client asked. The reply names the copies; they are written after it
        // is sent, and the next call waits for them.
        aishot::Plan plan;
        if (!dispatcher.isHumanPreview(name)) {
            if (aishot::producesNewImage(name)) {
                plan = aishot::planResultImages(result, [&images](const QJsonObject &item) { return images.image(item); });
                result = withSavedImageNotes(result, plan.saved);
            }
            result = McpToolDispatcher::applyImageOutputOptions(result, arguments);
        }
        result = images.resolve(result);
        reply(socket, result);
        aishot::writePlanned(std::move(plan), [&images](const QJsonObject &item) { return images.madePng(item); });
        Q_EMIT requestHandled(name, result.value(QStringLiteral("isError")).toBool());
    }
}

QJsonObject McpBridge::withSavedImageNotes(QJsonObject result, const QList<aishot::Persisted> &saved)
{
    if (saved.isEmpty())
        return result;
    QJsonArray content = result.value(QStringLiteral("content")).toArray();
    for (const aishot::Persisted &image : saved) {
        const QString note =
            image.id >= 1
                ? QStringLiteral("Saved to history as shot id=%1 (also on disk at %2) — pass this id to annotate_image / "
                                 "pin_shot / copy_shot_to_clipboard / get_shot.")
                      .arg(QString::number(image.id), image.path)
                : QStringLiteral("Saved to disk at %1, but NOT added to history because the switch %2 "
                                 "on Vorpix's %3 page is off — so id-based tools (annotate_image / pin_shot / "
                                 "copy_shot_to_clipboard) cannot act on this image.")
                      .arg(image.path, mcptools::mcpPageLabel("AI 截的图自动进历史"), mcptools::mcpPageName());
        content.append(mcptools::textContent(note));
    }
    result.insert(QStringLiteral("content"), content);
    return result;
}

} // namespace vorpix
