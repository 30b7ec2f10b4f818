#pragma once

#include "base/singleton.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

#include <atomic>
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
    void requestReceived(const QJsonDocument &doc);

public Q_SLOTS:
    void handleRequest(const QJsonDocument &doc);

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
    QJsonObject m_clientCapabilities;
    QJsonObject m_clientInfo;
};

// What a tool call through the bridge answers: the reply of the running program, or
// "[need_gui]" / "[timeout]" results when it is not running or does not answer.
// Connects as a client of the same user only. `autoLaunch` starts the program when
// it does not listen. A reply line that is not a JSON object sets *invalidReply and
// gives an empty object.
QJsonObject callThroughBridge(const QString &name, const QJsonObject &arguments, bool autoLaunch,
                              bool *invalidReply = nullptr);

} // namespace vorpix
