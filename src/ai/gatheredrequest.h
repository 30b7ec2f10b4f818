#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace vorpix {

struct AiChunk;
struct AiRequest;
class AiRequestHandle;

// One streamed AI request at a time whose reply is wanted whole: the chunks are
// gathered until the last one. A request ended by abort() may still have a callback
// queued; it is told apart from a newer request and ignored. GUI thread only.
class GatheredAiRequest {
public:
    using ReplyCallback = std::function<void(const QString &reply, const AiChunk &last)>;
    using ErrorCallback = std::function<void(const QString &)>;

    // `onEnded` runs each time a request is over, however it ended.
    explicit GatheredAiRequest(std::function<void()> onEnded);
    ~GatheredAiRequest();

    bool isRunning() const { return m_running; }
    // Sends `request`. onReply hears the gathered reply with the last chunk and ends
    // the request with finish() once it has answered its caller. A failure is logged
    // after `failLog` (the message only, never the reply), told to onError and ends it.
    void start(const AiRequest &request, ReplyCallback onReply, ErrorCallback onError, const char *failLog);
    // The running request is over: its state is cleared, then onEnded runs.
    void finish();
    // Cancels the running request; its caller hears `abortedText` once, then onEnded
    // runs. Idle: nothing.
    void abort(const QString &abortedText);

private:
    void clear();

    std::function<void()> m_onEnded;
    std::unique_ptr<AiRequestHandle> m_handle;
    QString m_text;
    bool m_running = false;
    quint64 m_generation = 0;
    ErrorCallback m_onError;
};

} // namespace vorpix
