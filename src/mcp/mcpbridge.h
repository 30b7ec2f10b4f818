#pragma once

#include "ai/aishot.h"
#include "base/singleton.h"
#include "mcp/jsonrpclines.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>

class QLocalSocket;

namespace vorpix {

class LocalListener;

// The local socket through which outside MCP clients (the sidecar, the headless
// stdio server) reach the running program's tools. It lives in the user's private
// socket folder and accepts only peers of the same user; each request line carries
// the token of "mcp-bridge.token". Requests are served one at a time on the GUI
// thread, in arrival order, each through McpToolDispatcher::dispatch. A request that
// has waited kBusyAnswerMs for a call still running (a long wait of another client)
// is answered at once as busy instead of waiting for it.
class McpBridge : public QObject, public Singleton<McpBridge> {
    Q_OBJECT
    friend class Singleton<McpBridge>;

public:
    // Longest request line accepted; a longer one ends the connection.
    static constexpr qsizetype kMaxLineBytes = jsonrpc::kMaxLineBytes; // as the MCP servers read their lines
    static constexpr int kBusyAnswerMs = 2000;
    // Connections held at once; one that has sent nothing for kIdleMs is closed.
    static constexpr int kMaxConnections = 32;
    static constexpr int kIdleMs = 15000;
    // What all connections together may have sent and not yet had answered; a request
    // that would pass it is refused.
    static constexpr qsizetype kMaxUnansweredBytes = 3 * kMaxLineBytes;

    // Listens, then writes the token and the tool catalogue. Nothing when listening.
    void start();
    void stop();
    bool isListening() const { return m_listener != nullptr; }
    void writeToolCatalog();
    static QString socketName();
    // Full path of the socket; empty when the folder is unsafe.
    static QString socketPath(QString *error = nullptr);
    // The user whose processes may talk to the bridge, on both ends: this process's
    // effective user. Tests name another one to see a stranger refused.
    static uint expectedPeerUid();
    static void setExpectedPeerUidForTesting(uint uid);
    static void clearExpectedPeerUidForTesting();
    // The result with one text item per saved image appended: its history id, or why
    // id-based tools cannot reach it.
    static QJsonObject withSavedImageNotes(QJsonObject result, const QList<aishot::Persisted> &saved);

Q_SIGNALS:
    void requestHandled(const QString &tool, bool isError);

private:
    void onNewConnection(QLocalSocket *socket);
    McpBridge() = default;
    ~McpBridge() override;
    bool writeToken();
    void drain(QLocalSocket *socket, const std::shared_ptr<QByteArray> &buffer);
    void reply(QLocalSocket *socket, const QJsonObject &object);

    LocalListener *m_listener = nullptr;
    QHash<QLocalSocket *, std::shared_ptr<QByteArray>> m_unanswered;
    QByteArray m_token;
};

} // namespace vorpix
