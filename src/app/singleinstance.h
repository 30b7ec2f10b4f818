#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace vorpix {

// Only one main program runs per user, world and (portable) data directory. The first
// process listens on a local socket in the user's private socket folder; a later one
// hands its command (one short line) to it and exits. Connections from other user
// ids are refused before anything is read.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // True: this process is the instance (or runs unguarded, see isOwner()).
    // False: a running instance took `message`; this process should exit.
    bool tryAcquire(const QString &message);
    // Waits until no instance answers any more; false when one still does after
    // `timeoutMs`.
    bool waitForPreviousExit(int timeoutMs);
    // Only hands `message` to the running instance, never taking its place (the
    // starts that cannot be the instance); false when no instance took it.
    bool forward(const QString &message);

    // The socket's name: "Vorpix.SingleInstance.v1" plus the world and portable suffix.
    static QString kName();
    // Where the socket lives (empty when the socket folder is unsafe).
    static QString socketPath(QString *error = nullptr);

    // True only while this guard listens.
    bool isOwner() const { return m_owner; }

Q_SIGNALS:
    void messageReceived(const QString &message);

private Q_SLOTS:
    void onNewConnection();

private:
    bool listen(const QString &path);
    void readFrom(QLocalSocket *socket, bool flushRest);

    QLocalServer *m_server = nullptr;
    bool m_owner = false;
};

} // namespace vorpix
