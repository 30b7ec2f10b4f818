#include "mcp/bridgeclient.h"

#include "base/localsockets.h"
#include "base/logger.h"
#include "mcp/mcpproto.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLocalSocket>

#include <QThread>

#include <algorithm>

#include <poll.h>
#include <unistd.h>

namespace vorpix::bridgeclient {

QString socketPath()
{
    return localsockets::socketPath(mcpproto::socketName());
}

namespace {

const char kExpectedUidProperty[] = "vxBridgeUid";

} // namespace

bool connect(QLocalSocket &socket, int waitMs, uint expectedUid)
{
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
    socket.setProperty(kExpectedUidProperty, expectedUid);
    socket.connectToServer(path, QIODevice::ReadWrite);
    if (!socket.waitForConnected(waitMs))
        return false;
    localsockets::PeerCredentials peer;
    if (!localsockets::peerCredentials(socket.socketDescriptor(), &peer) || uint(peer.uid) != expectedUid) {
        qCWarning(vpCore).noquote() << "MCP · the bridge socket belongs to another user; not used";
        socket.abort();
        return false;
    }
    return true;
}

std::optional<QByteArray> exchange(QLocalSocket &socket, const QJsonObject &request, int timeoutMs, int *elapsedMs,
                                   bool keepOpen, Ending *ending)
{
    const QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
    QElapsedTimer clock;
    clock.start();
    QByteArray received;
    int pauseMs = 50;
    for (;;) {
        socket.write(line);
        received.clear();
        // A program that turned the connection away at once (told it "busy" and closed
        // it) takes nothing written: the request did not reach it.
        socket.flush();
        const bool written = (socket.bytesToWrite() == 0 || socket.waitForBytesWritten(2000))
                          && socket.state() == QLocalSocket::ConnectedState;
        if (!written)
            received = mcpproto::bridgeBusyLine();
        while (written && !received.contains('\n') && clock.elapsed() < timeoutMs) {
            if (!socket.waitForReadyRead(int(std::max<qint64>(50, timeoutMs - clock.elapsed()))))
                break;
            received.append(socket.readAll());
        }
        if (written)
            received.append(socket.readAll());
        const qsizetype lf = received.indexOf('\n');
        // Turned away unread: asked again on a new connection while the time lasts.
        const qint64 left = timeoutMs - clock.elapsed();
        if (lf < 0 || !mcpproto::isBridgeBusyLine(received.left(lf)) || left < 50)
            break;
        socket.abort();
        QThread::msleep(ulong(std::min<qint64>(pauseMs, left - 25)));
        pauseMs = std::min(pauseMs * 2, 1000);
        const QVariant uid = socket.property(kExpectedUidProperty);
        if (!connect(socket, 300, uid.isValid() ? uid.toUInt() : uint(::geteuid()))) {
            received.clear();
            break;
        }
    }
    if (elapsedMs)
        *elapsedMs = int(clock.elapsed());
    const qsizetype lf = received.indexOf('\n');
    if (ending)
        *ending = lf >= 0 ? Ending::Reply
                 : socket.state() != QLocalSocket::ConnectedState && clock.elapsed() < timeoutMs ? Ending::Closed
                                                                                                : Ending::TimedOut;
    if (!keepOpen || lf < 0 || lf + 1 != received.size())
        socket.disconnectFromServer();
    if (lf < 0)
        return std::nullopt;
    return received.left(lf);
}

bool canCarryAnother(QLocalSocket &socket)
{
    if (socket.state() != QLocalSocket::ConnectedState || socket.bytesAvailable() > 0)
        return false;
    pollfd p{int(socket.socketDescriptor()), POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, 0) == 0;
}

} // namespace vorpix::bridgeclient
