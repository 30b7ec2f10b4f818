#include "app/singleinstance.h"

#include "base/locallistener.h"
#include "base/localsockets.h"
#include "base/logger.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vorpix {

namespace {

constexpr int kConnectWaitMs = 250;
constexpr int kProbeAttempts = 4;
constexpr int kRetryPauseMs = 120;
constexpr int kLockPollMs = 80;
// How long a start waits for the instance to say whether it could do the commands: an
// instance that is still starting answers once its handler is in place.
constexpr int kAnswerWaitMs = 20000;
const QByteArray kAnswerOk = QByteArrayLiteral("ok");
const QByteArray kAnswerRefused = QByteArrayLiteral("refused ");
const char *const kBufferProperty = "vxPending";
const char *const kDroppedProperty = "vxDropped";

enum class Lock { Taken, Busy, Failed };

// Takes the exclusive lock on `path` without waiting. The descriptor is not inherited by
// programs the instance starts, so only this process ever holds the lock.
Lock lockFile(const QString &path, int *fd, QString *why)
{
    const int f = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (f < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return Lock::Failed;
    }
    int rc;
    do {
        rc = ::flock(f, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        *fd = f;
        return Lock::Taken;
    }
    const int err = errno;
    ::close(f);
    if (err == EWOULDBLOCK)
        return Lock::Busy;
    *why = QString::fromLocal8Bit(std::strerror(err));
    return Lock::Failed;
}

bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

const QByteArray SingleInstance::kBusyLine = QByteArrayLiteral("busy\n");

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance()
{
    // The socket goes first, while the lock still says it is ours to remove.
    delete m_server;
    m_server = nullptr;
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString SingleInstance::kName()
{
    return QStringLiteral("Vorpix.SingleInstance.v1") + localsockets::nameSuffix();
}

QString SingleInstance::socketPath(QString *error)
{
    return localsockets::socketPath(kName(), error);
}

bool SingleInstance::isForwardable(const QString &message)
{
    return message.toUtf8().size() <= kMaxMessageBytes && !hasControlCharacters(message);
}

SingleInstance::HandOver SingleInstance::handOver(const QString &path, const QStringList &messages)
{
    m_notDelivered.clear();
    // While the lock is held an instance runs; a refused or missing socket means it is
    // still starting (it listens right after taking the lock) or does not answer. The
    // lock is asked again before every try: an instance that ended meanwhile leaves
    // it to this process. An instance that turns the connection away as busy is asked
    // again, a little later each time, for kBusyRetryMs.
    QElapsedTimer busySince;
    int busyPauseMs = kRetryPauseMs;
    for (int attempt = 0; attempt < kProbeAttempts;) {
        QString why;
        switch (lockFile(path + QStringLiteral(".lock"), &m_lockFd, &why)) {
        case Lock::Taken:
            return HandOver::LockTaken;
        case Lock::Failed:
            qCWarning(vpCore).noquote() << "Single instance · cannot lock" << path + QStringLiteral(".lock") << "·" << why;
            m_notDelivered = QStringLiteral("cannot lock %1: %2").arg(path + QStringLiteral(".lock"), why);
            return HandOver::LockFailed;
        case Lock::Busy:
            break;
        }
        if (!std::all_of(messages.cbegin(), messages.cend(), &isForwardable)) {
            qCWarning(vpCore).noquote()
                << "Already running · the command cannot be handed over: it holds a line break or another control character";
            m_notDelivered = QStringLiteral("the command cannot be handed to the running Vorpix: it holds a line break "
                                            "or another control character");
            return HandOver::NotForwardable;
        }
        QLocalSocket socket;
        socket.connectToServer(path, QIODevice::ReadWrite);
        const bool connected = socket.waitForConnected(kConnectWaitMs);
        // A socket that is there and takes no connection has its queue full: the
        // instance is busy too. One that is missing is an instance still starting (or
        // not answering), asked a few times.
        const bool queueFull = !connected && QFileInfo::exists(path)
                               && socket.error() != QLocalSocket::ServerNotFoundError;
        if (!connected && !queueFull) {
            qCInfo(vpCore).noquote() << QStringLiteral("SingleInstance probe attempt %1 failed (%2) · retrying")
                                            .arg(attempt)
                                            .arg(int(socket.error()));
            if (++attempt < kProbeAttempts)
                QThread::msleep(kRetryPauseMs);
            continue;
        }
        if (connected) {
            // The folder is private, but check who answers before handing it a command.
            if (!localsockets::isPeerSameUser(socket.socketDescriptor())) {
                qCWarning(vpCore).noquote() << "SingleInstance · the socket's owner is another user · not forwarding";
                socket.abort();
                m_notDelivered = QStringLiteral("the socket of the running Vorpix belongs to another user");
                return HandOver::NoAnswer;
            }
            QByteArray lines;
            for (const QString &message : messages)
                lines += message.toUtf8() + '\n';
            const bool written = socket.write(lines) == lines.size() && socket.flush()
                                 && (socket.bytesToWrite() == 0 || socket.waitForBytesWritten(kConnectWaitMs));
            // A connection the instance turned away at once (told "busy" and closed)
            // takes nothing written: the commands were not taken, as with the answer.
            if (written && readAnswers(socket, messages.size())) {
                for (const QString &message : messages)
                    qCInfo(vpCore).noquote() << "Already running · forwarded command:" << message;
                socket.disconnectFromServer();
                return HandOver::Delivered;
            }
        }
        socket.abort();
        if (!busySince.isValid())
            busySince.start();
        if (busySince.elapsed() + busyPauseMs > kBusyRetryMs) {
            qCWarning(vpCore).noquote() << "Already running · the running instance stayed busy with other connections for"
                                        << busySince.elapsed() << "ms · command not delivered:"
                                        << messages.join(QStringLiteral(" · "));
            m_notDelivered = QStringLiteral("the running Vorpix is busy with other connections and did not take the "
                                            "command (tried for %1 s); try again")
                                 .arg(QString::number((busySince.elapsed() + 500) / 1000));
            return HandOver::Busy;
        }
        QThread::msleep(ulong(busyPauseMs));
        busyPauseMs = std::min(busyPauseMs * 2, 1000);
    }
    qCWarning(vpCore).noquote() << "Already running · the running instance does not answer · command not delivered:"
                                << messages.join(QStringLiteral(" · "));
    m_notDelivered = QStringLiteral("another Vorpix is running but does not take commands (see its log)");
    return HandOver::NoAnswer;
}

bool SingleInstance::readAnswers(QLocalSocket &socket, qsizetype count)
{
    m_refusals.clear();
    m_answerMissing.clear();
    QByteArray pending;
    qsizetype answered = 0;
    QElapsedTimer waited;
    waited.start();
    const auto missing = [this](const QString &why) {
        m_answerMissing = why;
        qCWarning(vpCore).noquote() << "Already running ·" << why;
    };
    while (answered < count) {
        qsizetype newline;
        while (answered < count && (newline = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(newline).trimmed();
            pending.remove(0, newline + 1);
            // Turned away before anything was read: nothing was taken.
            if (answered == 0 && line == kBusyLine.trimmed())
                return false;
            ++answered;
            if (line == kAnswerOk)
                continue;
            if (!line.startsWith(kAnswerRefused)) {
                missing(QStringLiteral("the running Vorpix gave an answer this start does not understand"));
                return true;
            }
            const QString why = refusalOf(line);
            qCWarning(vpCore).noquote() << "Already running · the running instance could not do it ·" << why;
            m_refusals << why;
        }
        if (answered >= count)
            break;
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0) {
            missing(QStringLiteral("the running Vorpix closed the connection before it said whether it did the "
                                   "command (see its log)"));
            return true;
        }
        const qint64 left = kAnswerWaitMs - waited.elapsed();
        if (left <= 0) {
            missing(QStringLiteral("the running Vorpix took the command but did not say within %1 s whether it could "
                                   "do it (see its log)")
                        .arg(kAnswerWaitMs / 1000));
            return true;
        }
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(left)))
            continue;
        pending += socket.readAll();
        if (pending.size() > kMaxMessageBytes + 2) {
            missing(QStringLiteral("the running Vorpix answered with a line longer than any answer"));
            return true;
        }
    }
    return true;
}

QByteArray SingleInstance::answerLine(const QString &refusal)
{
    if (refusal.isEmpty())
        return kAnswerOk + '\n';
    // One line, whatever the reason holds.
    QString why = refusal;
    for (QChar &c : why) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return kAnswerRefused + why.trimmed().toUtf8().left(kMaxMessageBytes) + '\n';
}

QString SingleInstance::refusalOf(const QByteArray &line)
{
    if (!line.startsWith(kAnswerRefused))
        return {};
    const QString why = QString::fromUtf8(line.mid(kAnswerRefused.size())).trimmed();
    return hasControlCharacters(why) ? QStringLiteral("the command could not be done") : why;
}

void SingleInstance::setCommandHandler(CommandHandler handler)
{
    m_handler = std::move(handler);
    if (!m_handler || m_waiting.isEmpty())
        return;
    // Once the event loop runs, in their order, as later ones are.
    QTimer::singleShot(0, this, [this] {
        const auto waiting = std::exchange(m_waiting, {});
        for (const auto &[socket, message] : waiting) {
            if (m_handler)
                answer(socket, message);
        }
    });
}

void SingleInstance::answer(QLocalSocket *socket, const QString &message)
{
    const QString refusal = m_handler(message);
    // The sender may have gone meanwhile; the command was done all the same.
    if (!socket || socket->state() != QLocalSocket::ConnectedState)
        return;
    socket->write(answerLine(refusal));
    socket->flush();
}

bool SingleInstance::forward(const QStringList &messages)
{
    const QString path = socketPath();
    if (path.isEmpty() || m_lockFd >= 0)
        return false;
    switch (handOver(path, messages)) {
    case HandOver::Delivered:
        return true;
    case HandOver::LockTaken:
        // No instance runs. This guard never listens: let the lock go at once.
        ::close(m_lockFd);
        m_lockFd = -1;
        m_notDelivered.clear();
        return false;
    default:
        return false;
    }
}

bool SingleInstance::tryAcquire(const QStringList &messages)
{
    m_delivered = false;
    QString error;
    const QString path = socketPath(&error);
    if (path.isEmpty()) {
        qCWarning(vpCore).noquote() << "Single instance · no safe socket folder · running unguarded ·" << error;
        return true;
    }
    if (m_lockFd < 0) {
        switch (handOver(path, messages)) {
        case HandOver::Delivered:
            m_delivered = true;
            return false;
        case HandOver::NoAnswer:
        case HandOver::Busy:
        case HandOver::NotForwardable:
            return false;
        case HandOver::LockFailed:
            qCWarning(vpCore).noquote() << "Single instance · running unguarded";
            return true;
        case HandOver::LockTaken:
            break;
        }
    }

    // The lock is ours: a socket at the path was left by an owner that crashed.
    if (localsockets::removeSocketFile(path))
        qCInfo(vpCore).noquote() << "SingleInstance · removed a stale socket ·" << path;
    if (!m_server) {
        // Owner only: the socket folder is private as well, and every connection's
        // user id is checked before a byte is read.
        LocalListener::Limits limits;
        limits.maxConnections = kMaxConnections;
        limits.idleMs = kIdleMs;
        limits.busyLine = kBusyLine;
        m_server = new LocalListener(QStringLiteral("SingleInstance"), limits, this);
        connect(m_server, &LocalListener::newConnection, this, &SingleInstance::onNewConnection);
    }
    error.clear();
    if (!m_server->isListening() && !m_server->listen(path, &error)) {
        // Still the only instance (the lock stays), but later starts cannot reach it.
        qCWarning(vpCore).noquote() << "Single instance · listening failed:" << error;
        return true;
    }
    m_owner = true;
    qCInfo(vpCore).noquote() << "Single instance owner · listening" << path;
    return true;
}

bool SingleInstance::waitForPreviousExit(int timeoutMs)
{
    const QString path = socketPath();
    if (path.isEmpty() || m_lockFd >= 0)
        return true;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QString why;
        const Lock lock = lockFile(path + QStringLiteral(".lock"), &m_lockFd, &why);
        if (lock != Lock::Busy) {
            qCInfo(vpCore) << "waitForPreviousExit · previous instance gone after" << timer.elapsed() << "ms";
            return true;
        }
        if (timer.elapsed() >= timeoutMs) {
            qCWarning(vpCore) << "waitForPreviousExit · timed out, previous instance still alive";
            return false;
        }
        QThread::msleep(kLockPollMs);
    }
}

void SingleInstance::onNewConnection(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket, false); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        // What a connection the listener closed (idle, or for a new one) had sent is no
        // message: its last line was cut off.
        if (!LocalListener::closedHere(socket))
            readFrom(socket, true);
        socket->deleteLater();
    });
    if (socket->bytesAvailable() > 0)
        readFrom(socket, false);
}

SingleInstance::Received SingleInstance::takeMessages(QByteArray *pending, bool atEnd, qsizetype maxBytes)
{
    Received received;
    auto deliver = [&received](QByteArray line) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString message = QString::fromUtf8(line);
        if (message.isEmpty())
            return;
        if (hasControlCharacters(message)) {
            qCWarning(vpCore).noquote() << "SingleInstance · dropped a message with control characters";
            return;
        }
        received.messages << message;
    };
    qsizetype newline;
    while ((newline = pending->indexOf('\n')) >= 0 && newline <= maxBytes) {
        const QByteArray line = pending->left(newline);
        pending->remove(0, newline + 1);
        deliver(line);
    }
    if (pending->size() > maxBytes) {
        received.tooLong = true;
        pending->clear();
        return received;
    }
    if (atEnd) {
        deliver(*pending);
        pending->clear();
    }
    return received;
}

// A line longer than kMaxMessageBytes ends the connection, so neither its head nor its
// tail nor anything after it is read as a command.
void SingleInstance::readFrom(QLocalSocket *socket, bool atEnd)
{
    if (socket->property(kDroppedProperty).toBool())
        return;
    QByteArray pending = socket->property(kBufferProperty).toByteArray();
    if (socket->isOpen())
        pending += socket->readAll();
    const Received received = takeMessages(&pending, atEnd);
    // What is left is stored before any command runs: a command may open a window that
    // runs an event loop of its own, in which more of the connection is read, or the
    // sender goes and its connection is deleted.
    socket->setProperty(kBufferProperty, received.tooLong ? QByteArray() : pending);
    if (received.tooLong)
        socket->setProperty(kDroppedProperty, true);
    const QPointer<QLocalSocket> alive(socket);
    for (const QString &message : received.messages) {
        Q_EMIT messageReceived(message);
        // Commands answer in the order they came: none passes one still waiting.
        if (m_handler && m_waiting.isEmpty())
            answer(alive, message);
        else
            m_waiting.append({alive, message});
    }
    if (received.tooLong && alive) {
        qCWarning(vpCore).noquote() << "SingleInstance · a line longer than" << kMaxMessageBytes
                                    << "bytes · connection closed";
        alive->abort();
    }
}

} // namespace vorpix
