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

namespace {

Reach connectOnce(QLocalSocket &socket, int waitMs, uint expectedUid)
{
    const QString path = socketPath();
    if (path.isEmpty())
        return Reach::Absent;
    socket.setProperty(kExpectedUidProperty, expectedUid);
    socket.connectToServer(path, QIODevice::ReadWrite);
    if (!socket.waitForConnected(waitMs)) {
        // Still connecting when the wait ran out: the listener is there but has not
        // taken the connection (a full queue). Refused or not found ends at once.
        const bool waiting = socket.state() == QLocalSocket::ConnectingState
                          || socket.error() == QLocalSocket::SocketTimeoutError;
        socket.abort();
        return waiting ? Reach::Busy : Reach::Absent;
    }
    localsockets::PeerCredentials peer;
    if (!localsockets::peerCredentials(socket.socketDescriptor(), &peer) || uint(peer.uid) != expectedUid) {
        qCWarning(vpCore).noquote() << "MCP · the bridge socket belongs to another user; not used";
        socket.abort();
        return Reach::Absent;
    }
    return Reach::Connected;
}

} // namespace

bool connect(QLocalSocket &socket, int waitMs, uint expectedUid)
{
    return connectOnce(socket, waitMs, expectedUid) == Reach::Connected;
}

Reach reach(QLocalSocket &socket, int waitMs, uint expectedUid, int busyWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    int pauseMs = 50;
    for (;;) {
        const Reach r = connectOnce(socket, waitMs, expectedUid);
        const qint64 left = busyWaitMs - clock.elapsed();
        if (r != Reach::Busy || left < 50)
            return r;
        QThread::msleep(ulong(std::min<qint64>(pauseMs, left - 25)));
        pauseMs = std::min(pauseMs * 2, 1000);
    }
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
        received.clear();
        // A program that turned the connection away at once (told it "busy" and closed
        // it), or took no new connection, has not had the request.
        bool written = false;
        if (socket.state() == QLocalSocket::ConnectedState) {
            socket.write(line);
            socket.flush();
            written = (socket.bytesToWrite() == 0 || socket.waitForBytesWritten(2000))
                   && socket.state() == QLocalSocket::ConnectedState;
        }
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
        if (connectOnce(socket, 300, uid.isValid() ? uid.toUInt() : uint(::geteuid())) == Reach::Absent) {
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
