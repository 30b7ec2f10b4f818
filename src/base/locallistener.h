#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QLocalSocket;
class QSocketNotifier;
class QTimer;

namespace vorpix {

// A local socket the program listens on (the single-instance guard, the MCP bridge):
// the one place where connections of other processes come in, and where they are
// bounded. It accepts only peers of one user (others are closed before a byte is
// read), holds at most `maxConnections` of them, and closes a connection that has sent
// nothing for `idleMs` unless its owner holds it open. A new connection past the bound
// takes the place of the oldest one that waits with nothing begun: not held open by
// its owner, and with no byte it sent still unanswered (read or not). When every one
// has begun a request, the new one is turned away. Either way the connection closed
// is first told `busyLine`, so that a real client knows to try again. It never gives
// up its socket: when the process runs out of descriptors a connection is taken and
// closed at once (a descriptor is kept aside for that), and listening goes on.
class LocalListener : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int maxConnections = 16;
        int idleMs = 10000;
        // The user id a peer must run as; this process's effective one when empty.
        std::function<uint()> peerUid;
        // What a connection turned away for the bound is told (a whole line, written
        // without waiting); nothing when empty.
        QByteArray busyLine;
    };
    // `name` names the socket in the log ("McpBridge", "SingleInstance").
    LocalListener(const QString &name, Limits limits, QObject *parent = nullptr);
    ~LocalListener() override;

    // Binds the socket at `path` (owner-only) and listens. False, with the reason in
    // `error`, when it cannot; addressInUse() then says whether a file lies there.
    bool listen(const QString &path, QString *error = nullptr);
    bool addressInUse() const { return m_addressInUse; }
    // Stops listening and removes the socket file when it is still the one bound here;
    // the connections already made go on.
    void close();
    bool isListening() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    int connectionCount() const;

    // While held, a connection is neither closed as idle nor replaced by a new one: its
    // owner is working for it (a request is waiting or running).
    static void holdOpen(QLocalSocket *socket, bool held);
    // Whether the listener closed the connection (idle, or for a new one), not its peer:
    // what the peer sent last is then no complete message.
    static bool closedHere(const QLocalSocket *socket);

    // Tests: how many descriptors are kept aside for taking connections when the
    // process has run out of them (0 or 1).
    static int spareDescriptorsForTesting();

Q_SIGNALS:
    // A connection of the expected user, a child of the listener, deleted once it is
    // closed. Its owner connects to its signals; data that came with it already is
    // announced by readyRead later.
    void newConnection(QLocalSocket *socket);

private:
    void acceptPending();
    void take(int descriptor);
    // Whether a connection has begun a request: bytes it sent are unanswered.
    static bool hasBegun(QLocalSocket *socket);
    // Tells a descriptor about to be closed for the bound that it was turned away.
    void tellBusy(int descriptor) const;
    void closeConnection(QLocalSocket *socket);
    void pauseAccepting(int ms);
    // Logs `what` for the first few times, then at every power of ten with the count:
    // a flood of connections cannot fill the log.
    void noteRefusal(int kind, const QString &what);

    QString m_name;
    Limits m_limits;
    QString m_path;
    int m_fd = -1;
    quint64 m_inode = 0;
    bool m_addressInUse = false;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_resume = nullptr;
    QList<QLocalSocket *> m_connections; // oldest first
    quint64 m_refusals[4] = {0, 0, 0, 0};
};

} // namespace vorpix
