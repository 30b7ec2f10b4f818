#include "mcp/bridgeclient.h"

#include "base/localsockets.h"
#include "base/logger.h"
#include "mcp/mcpproto.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLocalSocket>

#include <algorithm>

#include <poll.h>

namespace vorpix::bridgeclient {

QString socketPath()
{
    return localsockets::socketPath(mcpproto::socketName());
}

bool connect(QLocalSocket &socket, int waitMs, uint expectedUid)
{
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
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
                                   bool keepOpen)
{
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    socket.flush();
    socket.waitForBytesWritten(2000);
    QElapsedTimer clock;
    clock.start();
    QByteArray received;
    while (!received.contains('\n') && clock.elapsed() < timeoutMs) {
        if (!socket.waitForReadyRead(int(std::max<qint64>(50, timeoutMs - clock.elapsed()))))
            break;
        received.append(socket.readAll());
    }
    if (elapsedMs)
        *elapsedMs = int(clock.elapsed());
    const qsizetype lf = received.indexOf('\n');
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
