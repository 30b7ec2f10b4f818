#pragma once

#include "base/singleton.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

#include <atomic>
#include <optional>
#include <thread>

namespace vorpix {

// The headless "--mcp" mode: MCP (JSON-RPC 2.0, one message per line) on this
// process's stdin and stdout. It answers initialize, the tool list, prompts,
// resources and ping itself and forwards every tools/call over the bridge to the
// running program, which applies the gates and runs the tool. A reader thread reads
// stdin; everything else runs on the GUI thread, one request at a time.
class McpServer : public QObject, public Singleton<McpServer> {
    Q_OBJECT
    friend class Singleton<McpServer>;

public:
    void start();
    void stop();

Q_SIGNALS:
    // A line read from stdin (by the reader thread), handled on the GUI thread.
    void lineReceived(const QByteArray &bytes, bool tooLong);

public Q_SLOTS:
    void handleLine(const QByteArray &bytes, bool tooLong);
    void handleRequest(const QJsonObject &request);

private:
    McpServer() = default;
    ~McpServer() override;
    void handleInitialize(const QJsonObject &request);
    void handleToolsCall(const QJsonObject &request);
    void handlePromptsGet(const QJsonObject &request);
    void sendResponse(const QJsonValue &id, const QJsonObject &result);
    void sendError(const QJsonValue &id, int code, const QString &message);
    void readerLoop();

    std::thread m_readerThread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_readerFinished{false};
    void writeMessage(const QJsonObject &message);

    QJsonObject m_clientCapabilities;
    QJsonObject m_clientInfo;
    QString m_protocol;                   // agreed at initialize
    std::optional<QJsonArray> m_batch;    // a batch's replies while it is answered
};

// What a tool call through the bridge answers: the reply of the running program, or
// "[need_gui]" / "[timeout]" results when it is not running or does not answer.
// Connects as a client of the same user only. `autoLaunch` starts the program when
// it does not listen. A reply line that is not a JSON object sets *invalidReply and
// gives an empty object.
QJsonObject callThroughBridge(const QString &name, const QJsonObject &arguments, bool autoLaunch,
                              bool *invalidReply = nullptr);

} // namespace vorpix
