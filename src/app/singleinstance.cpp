#include "app/singleinstance.h"

#include "app/localsockets.h"
#include "app/logger.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace vorpix {

namespace {

constexpr int kConnectWaitMs = 250;
constexpr int kProbeAttempts = 4;
constexpr int kRetryPauseMs = 120;
constexpr qsizetype kMaxPending = 64 * 1024;
const char *const kBufferProperty = "vxPending";

QString trimmedMessage(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes.trimmed());
}

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::kName()
{
    return QStringLiteral("Vorpix.SingleInstance.v1") + localsockets::nameSuffix();
}

QString SingleInstance::socketPath(QString *error)
{
    return localsockets::socketPath(kName(), error);
}

bool SingleInstance::forward(const QString &message)
{
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
    for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(path, QIODevice::ReadWrite);
        if (socket.waitForConnected(kConnectWaitMs)) {
            // The folder is private, but check who answers before handing it a command.
            if (!localsockets::isPeerSameUser(socket.socketDescriptor())) {
                qCWarning(vpCore).noquote() << "SingleInstance · the socket's owner is another user · not forwarding";
                socket.abort();
                return false;
            }
            socket.write(message.toUtf8() + '\n');
            socket.flush();
            socket.waitForBytesWritten(kConnectWaitMs);
            socket.disconnectFromServer();
            qCInfo(vpCore).noquote() << "Already running · forwarded command:" << message;
            return true;
        }
        const QLocalSocket::LocalSocketError error = socket.error();
        if (error == QLocalSocket::ServerNotFoundError)
            return false;
        // Refused means nobody listens: the owner died and left its socket behind.
        // Clear it now rather than spending the retries on it.
        if (error == QLocalSocket::ConnectionRefusedError && localsockets::removeStaleSocket(path)) {
            qCInfo(vpCore).noquote() << "SingleInstance · removed a stale socket ·" << path;
            return false;
        }
        qCInfo(vpCore).noquote() << QStringLiteral("SingleInstance probe attempt %1 failed (%2) · retrying")
                                        .arg(attempt)
                                        .arg(int(error));
        QThread::msleep(kRetryPauseMs);
    }
    return false;
}

bool SingleInstance::listen(const QString &path)
{
    return !path.isEmpty() && m_server->listen(path);
}

bool SingleInstance::tryAcquire(const QString &message)
{
    if (forward(message))
        return false;

    QString error;
    const QString path = socketPath(&error);
    if (!m_server) {
        m_server = new QLocalServer(this);
        // Owner only: the socket folder is private as well, and every connection's
        // user id is checked before a byte is read.
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
    }
    if (!listen(path)) {
        if (forward(message))
            return false;
        // Only a socket nobody listens on is removed; a live one belongs to an
        // instance that was merely slow to answer.
        if (!path.isEmpty())
            localsockets::removeStaleSocket(path);
        if (!listen(path)) {
            if (forward(message))
                return false;
            qCWarning(vpCore).noquote() << "QLocalServer listen failed (after stale cleanup):"
                                        << (path.isEmpty() ? error : m_server->errorString());
            return true;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    m_owner = true;
    qCInfo(vpCore).noquote() << "Single instance owner · listening" << path;
    return true;
}

bool SingleInstance::waitForPreviousExit(int timeoutMs)
{
    const QString path = socketPath();
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (timer.elapsed() >= timeoutMs) {
            qCWarning(vpCore) << "waitForPreviousExit · timed out, previous instance still alive";
            return false;
        }
        QLocalSocket socket;
        if (!path.isEmpty())
            socket.connectToServer(path, QIODevice::ReadWrite);
        if (path.isEmpty() || !socket.waitForConnected(100)) {
            if (!path.isEmpty() && socket.error() == QLocalSocket::ConnectionRefusedError)
                localsockets::removeStaleSocket(path);
            qCInfo(vpCore) << "waitForPreviousExit · previous instance gone after" << timer.elapsed() << "ms";
            return true;
        }
        socket.disconnectFromServer();
        QThread::msleep(80);
    }
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        localsockets::PeerCredentials peer;
        if (!localsockets::peerCredentials(socket->socketDescriptor(), &peer) || peer.uid != ::geteuid()) {
            qCWarning(vpCore).noquote() << QStringLiteral("SingleInstance · refused a connection · peer uid = %1 · pid = %2")
                                               .arg(qint64(peer.uid))
                                               .arg(qint64(peer.pid));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket, false); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            readFrom(socket, true);
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            readFrom(socket, false);
    }
}

// Each line is one message; bytes left without a line end when the sender hangs up
// are a message too.
void SingleInstance::readFrom(QLocalSocket *socket, bool flushRest)
{
    QByteArray pending = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    qsizetype newline;
    while ((newline = pending.indexOf('\n')) >= 0) {
        const QString message = trimmedMessage(pending.left(newline));
        pending.remove(0, newline + 1);
        if (!message.isEmpty())
            Q_EMIT messageReceived(message);
    }
    if (flushRest || pending.size() > kMaxPending) {
        const QString message = trimmedMessage(pending);
        pending.clear();
        if (!message.isEmpty() && flushRest)
            Q_EMIT messageReceived(message);
    }
    socket->setProperty(kBufferProperty, pending);
}

} // namespace vorpix
