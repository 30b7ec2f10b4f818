#pragma once

#include "ai/aiprovider.h"
#include "ai/aistreamparser.h"
#include "base/httpexchange.h"
#include "base/singleton.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <QCoreApplication>
#include <QElapsedTimer>

namespace vorpix {

class AiRequestHandle;

// The one HTTP client of every AI request of the program. A caller fills an
// AiRequest and calls sendStreaming with two callbacks; the service picks the
// request's adapter, posts the body, parses the event stream as it arrives, retries
// attempts worth retrying (5xx, 429, dropped connections; 1, 2 and 4 s apart; never an
// address that refuses the connection or does not resolve) and
// ends every request exactly once: with the finished chunk, with one error text, or
// with the request's context-overflow callback. A cancelled request ends silently.
// The service's bytes are parsed on a worker of its own (AiStreamParser), a step at a
// time; everything else, the callbacks included, runs on the GUI thread.
class AiApiService : public QObject, public Singleton<AiApiService> {
    Q_OBJECT
public:
    // What one response may hold, each part on its own: a service that sends more is
    // cut off and the request fails with the reason (without a bound a service could
    // fill the memory, or keep a request from ever ending). One event (its lines up to
    // the blank line that ends it) holds at most a whole answer; the text of all deltas
    // (the model's reasoning counted with it), and the tool calls (their number, and
    // their ids, names and arguments), far more than any real answer has; so do all its
    // bytes and all its events (comments, keep-alive lines and empty events too), which
    // an answer of the longest a model writes fills a few times over.
    static constexpr qsizetype kMaxEventBytes = 32 * 1024 * 1024;
    static constexpr qsizetype kMaxResponseTextChars = 8 * 1024 * 1024;
    static constexpr qsizetype kMaxResponseToolChars = 4 * 1024 * 1024;
    static constexpr int kMaxResponseToolCalls = 10000;
    static constexpr qint64 kMaxResponseBytes = qint64(256) * 1024 * 1024;
    static constexpr qint64 kMaxResponseEvents = 1000000;
    // How long a request may go on: without progress (no text the user can see growing:
    // reasoning no one is shown, tool calls being written, comments and keep-alive lines
    // do not count), and in all, from the first attempt to the end.
    static constexpr int kMaxStallMs = 5 * 60 * 1000;
    static constexpr int kMaxRequestMs = 30 * 60 * 1000;
    // What the network layer may hold of a reply that the program has not read yet: past
    // it the service waits (the connection's own flow control) instead of the memory
    // filling with what it sends. The bytes of the response's head and framing count
    // toward kMaxResponseBytes with its body.
    static constexpr qint64 kReadAheadBytes = 1024 * 1024;
    // What one step of the parser is given at a time: the reply is read again only once
    // the parser has taken every complete event of it.
    static constexpr qint64 kReadSliceBytes = 1024 * 1024;
    // The network layer tells of new data only once its stream of it pauses, so a
    // service that never pauses would go unread: a running reply is also read on this
    // beat, which also watches the request's time.
    static constexpr int kReadBeatMs = 20;

    struct RequestContext {
        QPointer<http::Exchange> reply; // the current attempt's
        QByteArray rawBody; // first 64 KiB of the current attempt's body, for error texts
        std::function<void(const AiChunk &)> onChunk;
        std::function<void(const QString &)> onError;
        AiRequest request;
        int retryAttempt = 0;
        bool dataReceived = false;
        qint64 bytesRead = 0; // of the current attempt
        QElapsedTimer sinceProgress; // when text the user sees last grew
        QElapsedTimer sinceStart;
        bool finishedEmitted = false;
        std::shared_ptr<const IAiProvider> provider;
        // The response's events, parsed in steps on the service's worker (one at a time,
        // `stepping` while one runs); kept across retries.
        std::shared_ptr<AiStreamParser> parser;
        bool stepping = false;
        bool moreEvents = false; // the last step left complete events for the next
        bool replyDone = false;  // the current attempt's reply has ended
        // The caller heard the end (finished chunk, error, overflow) or cancelled.
        bool ended = false;
        bool removed = false;
        QPointer<QTimer> retryTimer;
        QString key; // resolved per attempt; only ever sent, never logged
    };

    AiApiService();
    ~AiApiService() override;

    // Starts the request; the handle cancels it in every state. A request without a
    // usable key is refused at once: onError gets the key text before this returns
    // and the handle is null.
    AiRequestHandle sendStreaming(const AiRequest &request, std::function<void(const AiChunk &)> onChunk,
                                  std::function<void(const QString &)> onError);
    // The active profile has a key, or its preset needs none.
    bool hasApiKey() const;
    int activeCount() const { return int(m_activeContexts.size()); }
    // Tests: shorter times for kMaxStallMs and kMaxRequestMs; 0 restores them.
    static void setTimeLimitsForTesting(int stallMs, int requestMs);

    static QString missingKeyText() { return QCoreApplication::translate("vorpix::AiApiService", "未配置 API Key — 请打开设置 · AI 填入"); }

Q_SIGNALS:
    void requestStarted();
    void requestFinished();

private:
    friend class AiRequestHandle;
    using Ctx = std::shared_ptr<RequestContext>;

    void doSendInternal(const Ctx &ctx);
    // Gives the parser its next step: the events it left, else the reply's next bytes;
    // once the reply has ended and every event is parsed, concludes the attempt.
    void pump(const Ctx &ctx);
    void startStep(const Ctx &ctx, const QByteArray &bytes, bool atEnd);
    // Back on the GUI thread: the step's chunks to the caller, its end or failure.
    void takeStep(const Ctx &ctx, const AiStreamParser::Step &step, bool atEnd);
    // Fails the request when it has gone on too long, with or without progress.
    void watchTime(const Ctx &ctx);
    void onReplyFinished(const Ctx &ctx, http::Exchange *reply);
    // The attempt's reply has ended and all of it is parsed: success, retry or failure.
    void concludeReply(const Ctx &ctx);
    void emitFinishedChunkOnce(const Ctx &ctx);
    void endWithError(const Ctx &ctx, const QString &text, bool overflow = false);
    // Ends the request with "AI 请求失败 · " and the reason, and drops the reply with
    // whatever of it is still waiting.
    void failStream(const Ctx &ctx, const QString &reason);
    // What the user reads when a response passed one of its bounds.
    static QString boundText(AiStreamParser::Step::Bound bound);
    bool shouldRetry(const Ctx &ctx, int status, http::Failure failure) const;
    void finishContext(const Ctx &ctx);
    void cancel(const Ctx &ctx);
    QString failureText(const Ctx &ctx, http::Exchange *reply, int status) const;
    QString emptyResponseText(const Ctx &ctx, http::Exchange *reply, int status) const;
    QString resolveKey(const AiRequest &request) const;
    // Ends the attempt's exchange (and its connection) without a callback.
    void dropReply(const Ctx &ctx);

    QList<Ctx> m_activeContexts;
    // Where responses are parsed, off the GUI thread.
    QThreadPool m_parsePool;
};

// What sendStreaming hands back: cancels its request whatever state it is in (an
// attempt running, a retry waiting), after which no callback of the request runs.
class AiRequestHandle {
public:
    AiRequestHandle() = default;
    bool isNull() const { return !m_wasSent; }
    // The request has not ended yet.
    bool isActive() const;
    void cancel();
    // The running attempt's exchange; null while a retry waits or after the end.
    http::Exchange *reply() const;

private:
    friend class AiApiService;
    std::weak_ptr<AiApiService::RequestContext> m_ctx;
    QPointer<AiApiService> m_service;
    bool m_wasSent = false;
};

namespace aiprovider {
// The text with the URL's user name and password and the key taken out.
QString scrubSecrets(QString text, const QUrl &url, const QString &key);
} // namespace aiprovider

} // namespace vorpix
