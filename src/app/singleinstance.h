#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include <QLocalSocket>

namespace vorpix {

class LocalListener;

// Only one main program runs per user, world and (portable) data directory. Which
// process that is decides an exclusive lock (flock) on a lock file in the user's
// private socket folder, held for the life of the instance: the kernel gives it to
// exactly one process and takes it back when that process ends, however it ends. The
// holder listens on a local socket beside it; a later start hands its command (one
// line) to it and exits. Only the holder ever removes the socket file. Connections
// from other user ids are refused before anything is read, and connections are bounded
// in number and idle time (LocalListener).
//
// The holder answers every command it takes with one line on the same connection:
// "ok" once it did what the command asks, or "refused " and the reason it could not
// (a workflow that is not there, a page that does not exist), so that the start that
// handed the command over can say so and fail. A connection past the bound is told
// "busy" and closed before anything is read: the start tries again for a while and
// then fails with that reason. A command counts as done only on its "ok".
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // True: this process is the instance (or runs unguarded, see isOwner()).
    // False: another instance holds the lock; this process should exit.
    // messageDelivered() then says whether it took the messages, one line each, in
    // their order.
    bool tryAcquire(const QStringList &messages);
    bool tryAcquire(const QString &message) { return tryAcquire(QStringList{message}); }
    // After tryAcquire() returned false: true when the running instance took the
    // message; false when it did not answer in time (stalled, or still starting) or the
    // message cannot travel as one line (isForwardable()).
    bool messageDelivered() const { return m_delivered; }
    // After a delivery: the reasons the running instance gave for the commands it could
    // not do, in their order; empty when it said "ok" to every one.
    QStringList refusals() const { return m_refusals; }
    // A delivery whose answers did not all come: the instance took the commands but did
    // not say whether it could do them (it did not answer in time, closed the
    // connection, or answered what is no answer). answerMissingReason() says which.
    bool answerMissing() const { return !m_answerMissing.isEmpty(); }
    QString answerMissingReason() const { return m_answerMissing; }
    // Why the messages were not handed over (tryAcquire() false without a delivery, or
    // forward() false): one line for a terminal; empty when no instance runs.
    QString notDeliveredReason() const { return m_notDelivered; }
    // Waits until no instance holds the lock any more, and then holds it itself; false
    // when one still does after `timeoutMs`.
    bool waitForPreviousExit(int timeoutMs);
    // Only hands the messages to the running instance, never taking its place (the
    // starts that cannot be the instance); false when no instance took them (none
    // runs, it does not answer, or a message is not isForwardable()).
    bool forward(const QStringList &messages);
    bool forward(const QString &message) { return forward(QStringList{message}); }

    // The socket's name: "Vorpix.SingleInstance.v1" plus the world and portable suffix.
    static QString kName();
    // Where the socket lives (empty when the socket folder is unsafe). The lock file
    // is this path plus ".lock".
    static QString socketPath(QString *error = nullptr);
    // A message travels as one line of at most kMaxMessageBytes UTF-8 bytes: no line
    // feed nor any other control character may be part of it.
    static bool isForwardable(const QString &message);
    static constexpr qsizetype kMaxMessageBytes = 64 * 1024;
    // Connections held at once; one that has sent nothing for kIdleMs is closed.
    static constexpr int kMaxConnections = 16;
    static constexpr int kIdleMs = 10000;
    // How long a start tries again while the instance answers "busy".
    static constexpr int kBusyRetryMs = 8000;
    // The line a connection turned away for the bound is told.
    static const QByteArray kBusyLine;

    // The messages complete in what a connection sent so far, taken off the front of
    // `pending`; at the end of the connection the rest is one too. Each line is one
    // message, exactly as sent: only its line end ("\n", or "\r\n") goes; empty lines
    // and lines with control characters are dropped. A line longer than `maxBytes`
    // sets tooLong: what follows it is never a message, and the connection ends.
    struct Received {
        QStringList messages;
        bool tooLong = false;
    };
    static Received takeMessages(QByteArray *pending, bool atEnd, qsizetype maxBytes = kMaxMessageBytes);

    // True only while this guard holds the lock and listens.
    bool isOwner() const { return m_owner; }

    // What the instance does with a command a later start handed over: empty once it
    // did it, else the reason it could not (one line, for the other start's terminal).
    using CommandHandler = std::function<QString(const QString &message)>;
    // From now on every command goes to `handler` and is answered with its result;
    // commands that came before (while the instance was still starting) go to it once
    // the event loop runs, in their order. Until a handler is set, commands wait.
    void setCommandHandler(CommandHandler handler);

    // The answer line for a handler's result, and the reason in an answer line (empty
    // for "ok" and for lines that are no answer).
    static QByteArray answerLine(const QString &refusal);
    static QString refusalOf(const QByteArray &line);

Q_SIGNALS:
    void messageReceived(const QString &message);

private:
    void onNewConnection(QLocalSocket *socket);
    enum class HandOver { Delivered, LockTaken, NoAnswer, Busy, NotForwardable, LockFailed };
    // Takes the lock when it is free (LockTaken), else hands the messages to its holder.
    HandOver handOver(const QString &path, const QStringList &messages);
    void readFrom(QLocalSocket *socket, bool atEnd);
    void answer(QLocalSocket *socket, const QString &message);
    // Reads the instance's answers to `count` commands from `socket`; false when the
    // instance turned the connection away as busy before it took any.
    bool readAnswers(QLocalSocket &socket, qsizetype count);

    LocalListener *m_server = nullptr;
    int m_lockFd = -1;
    bool m_owner = false;
    bool m_delivered = false;
    QString m_answerMissing;
    QString m_notDelivered;
    QStringList m_refusals;
    CommandHandler m_handler;
    // Commands taken before there was a handler, with the connection each came on.
    QList<QPair<QPointer<QLocalSocket>, QString>> m_waiting;
};

} // namespace vorpix
