#include "ai/aiapiservice.h"

#include "ai/aispec.h"
#include "ai/modellist.h"
#include "base/logger.h"
#include "config/configmanager.h"

namespace vorpix {

namespace {

constexpr qsizetype kRawBodyCap = 65536;
constexpr int kMaxRetries = 3;
// A service's Retry-After is honoured when longer than our own back-off, up to this.
constexpr int kMaxRetryAfterMs = 60000;

int g_stallMs = AiApiService::kMaxStallMs;
int g_requestMs = AiApiService::kMaxRequestMs;

int retryAfterMs(http::Exchange *reply)
{
    bool ok = false;
    const int seconds = reply->header("Retry-After").trimmed().toInt(&ok);
    if (!ok || seconds <= 0)
        return 0;
    return std::min(seconds, kMaxRetryAfterMs / 1000) * 1000;
}

} // namespace

namespace aiprovider {

QString scrubSecrets(QString text, const QUrl &url, const QString &key)
{
    const QString password = url.password(QUrl::FullyDecoded);
    for (const QString &info : {url.userInfo(QUrl::FullyEncoded), url.userInfo(QUrl::PrettyDecoded)}) {
        if (!info.isEmpty())
            text.replace(info + u'@', QString());
    }
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("[REDACTED]"));
    const QString trimmedKey = key.trimmed();
    if (trimmedKey.size() >= 4)
        text.replace(trimmedKey, QStringLiteral("[REDACTED]"));
    return text;
}

} // namespace aiprovider

void AiApiService::setTimeLimitsForTesting(int stallMs, int requestMs)
{
    g_stallMs = stallMs > 0 ? stallMs : kMaxStallMs;
    g_requestMs = requestMs > 0 ? requestMs : kMaxRequestMs;
}

AiApiService::AiApiService()
{
    m_parsePool.setMaxThreadCount(2);
}

AiApiService::~AiApiService()
{
    // A step still running would hand its result to a service that is gone.
    m_parsePool.waitForDone();
    // At exit: no callback may run into callers that are already gone.
    for (const Ctx &ctx : std::as_const(m_activeContexts)) {
        ctx->ended = true;
        if (ctx->reply)
            ctx->reply->disconnect(this);
    }
}

QString AiApiService::resolveKey(const AiRequest &request) const
{
    if (request.explicitKey || !request.apiKey.isEmpty())
        return request.apiKey;
    return ConfigManager::instance().aiApiKey();
}

bool AiApiService::hasApiKey() const
{
    const ConfigManager &config = ConfigManager::instance();
    return !config.aiApiKey().isEmpty() || config.aiKeyOptional();
}

AiRequestHandle AiApiService::sendStreaming(const AiRequest &request, std::function<void(const AiChunk &)> onChunk,
                                            std::function<void(const QString &)> onError)
{
    const QString key = resolveKey(request);
    if (key.isEmpty() && !request.keyOptional && (request.explicitKey || !ConfigManager::instance().aiKeyOptional())) {
        if (onError)
            onError(missingKeyText());
        return {};
    }
    auto ctx = std::make_shared<RequestContext>();
    ctx->request = request;
    ctx->onChunk = std::move(onChunk);
    ctx->onError = std::move(onError);
    ctx->provider = makeProvider(request.provider);
    ctx->parser = std::make_shared<AiStreamParser>(ctx->provider);
    ctx->sinceStart.start();
    m_activeContexts.append(ctx);
    doSendInternal(ctx);
    AiRequestHandle handle;
    handle.m_ctx = ctx;
    handle.m_service = this;
    handle.m_wasSent = true;
    return handle;
}

void AiApiService::doSendInternal(const Ctx &ctx)
{
    ctx->key = resolveKey(ctx->request);
    const QString endpoint =
        ctx->request.endpoint.isEmpty() ? ConfigManager::instance().aiEndpointEffective() : ctx->request.endpoint;
    QString url = ctx->provider->normalizeEndpoint(endpoint);
    if (url.isEmpty())
        url = ctx->provider->defaultEndpoint();
    // Redirects are not followed: a redirect is the answer.
    http::Request req;
    req.method = "POST";
    req.url = QUrl(url, QUrl::TolerantMode);
    req.setHeader("Content-Type", "application/json");
    req.setHeader("Accept", "text/event-stream");
    ctx->provider->applyAuthHeaders(req, ctx->key);
    req.body = ctx->provider->buildRequestBody(ctx->request);
    // Every byte the service sends counts, the head and the framing too; while a
    // megabyte waits unread the service waits; and the exchange's own time in all
    // runs a little past this service's watch (watchTime), whose reason the user reads.
    req.bounds.maxBytes = kMaxResponseBytes;
    req.bounds.readAheadBytes = kReadAheadBytes;
    req.bounds.totalMs = g_requestMs + 1000;
    const QByteArray &body = req.body;
    ctx->parser->clearBytes();
    ctx->moreEvents = false;
    ctx->replyDone = false;
    ctx->rawBody.clear();
    ctx->bytesRead = 0;
    ctx->sinceProgress.start();
    qCInfo(vpService).noquote() << "AI request · provider =" << int(ctx->request.provider) << "· endpoint ="
                                << aiprovider::scrubSecrets(aiprovider::displayUrl(req.url), req.url, ctx->key)
                                << "· body bytes =" << body.size() << "· retryAttempt =" << ctx->retryAttempt
                                << "· active =" << m_activeContexts.size();
    http::Exchange *reply = http::Exchange::send(req, this);
    ctx->reply = reply;
    if (ctx->retryAttempt == 0)
        Q_EMIT requestStarted();
    connect(reply, &http::Exchange::readyRead, this, [this, ctx] { pump(ctx); });
    auto *beat = new QTimer(reply);
    beat->setInterval(kReadBeatMs);
    connect(beat, &QTimer::timeout, this, [this, ctx] {
        pump(ctx);
        watchTime(ctx);
    });
    beat->start();
    connect(reply, &http::Exchange::finished, this, [this, ctx, reply] { onReplyFinished(ctx, reply); });
}

void AiApiService::pump(const Ctx &ctx)
{
    // One step at a time, and the reply is read again only once the parser has taken
    // every complete event of what it was given: the rest waits in the network layer,
    // whose buffer is bounded, so the service waits too.
    if (ctx->ended || ctx->stepping || !ctx->reply)
        return;
    QByteArray bytes;
    if (!ctx->moreEvents) {
        bytes = ctx->reply->read(kReadSliceBytes);
        if (bytes.isEmpty() && !ctx->replyDone)
            return;
        if (ctx->rawBody.size() < kRawBodyCap)
            ctx->rawBody += bytes.left(kRawBodyCap - ctx->rawBody.size());
        ctx->bytesRead += bytes.size();
        if (!bytes.isEmpty() && !ctx->replyDone)
            ctx->dataReceived = true;
        if (ctx->bytesRead > kMaxResponseBytes) {
            failStream(ctx, tr("这次回答超过了 %1 MB 还没有结束，已停止接收").arg(kMaxResponseBytes / (1024 * 1024)));
            return;
        }
    }
    startStep(ctx, bytes, ctx->replyDone && ctx->reply->bytesAvailable() == 0);
}

void AiApiService::startStep(const Ctx &ctx, const QByteArray &bytes, bool atEnd)
{
    ctx->stepping = true;
    // The worker holds the parser, never the request: the request's callbacks and reply
    // are the GUI thread's, and so is its end.
    std::weak_ptr<RequestContext> weak = ctx;
    m_parsePool.start([this, weak, parser = ctx->parser, bytes, atEnd] {
        AiStreamParser::Step step = parser->step(bytes, atEnd);
        QMetaObject::invokeMethod(
            this,
            [this, weak, step = std::move(step), atEnd] {
                if (const Ctx ctx = weak.lock())
                    takeStep(ctx, step, atEnd);
            },
            Qt::QueuedConnection);
    });
}

void AiApiService::takeStep(const Ctx &ctx, const AiStreamParser::Step &step, bool atEnd)
{
    ctx->stepping = false;
    if (ctx->ended)
        return;
    for (const AiChunk &chunk : step.chunks) {
        if (ctx->onChunk)
            ctx->onChunk(chunk);
        // The caller may have cancelled.
        if (ctx->ended)
            return;
    }
    if (step.visibleChars > 0)
        ctx->sinceProgress.restart();
    if (!step.serviceFailure.isEmpty()) {
        failStream(ctx, step.serviceFailure);
        return;
    }
    if (step.bound != AiStreamParser::Step::Bound::None) {
        failStream(ctx, boundText(step.bound));
        return;
    }
    if (step.finished) {
        emitFinishedChunkOnce(ctx);
        // The answer is whole: whatever the service still sends after it is of no use, and
        // the request ends now, its connection closed, so that nothing of it runs on.
        dropReply(ctx);
        finishContext(ctx);
        return;
    }
    ctx->moreEvents = step.moreEvents;
    if (atEnd && !step.moreEvents)
        concludeReply(ctx);
    else
        pump(ctx);
}

void AiApiService::watchTime(const Ctx &ctx)
{
    if (ctx->ended)
        return;
    if (ctx->sinceStart.elapsed() > g_requestMs)
        failStream(ctx, tr("这次回答过了 %1还没有结束，已停止接收").arg(http::spanText(g_requestMs)));
    else if (ctx->sinceProgress.elapsed() > g_stallMs)
        failStream(ctx, tr("服务 %1没有写出新的回答文字，已停止等待").arg(http::spanText(g_stallMs)));
}

QString AiApiService::boundText(AiStreamParser::Step::Bound bound)
{
    using Bound = AiStreamParser::Step::Bound;
    switch (bound) {
    case Bound::Text:
        return tr("这次回答的文字（含模型的思考过程）超过了 %n 字，已停止接收", nullptr, int(kMaxResponseTextChars));
    case Bound::ToolCalls:
        return tr("这次回答要调用的工具超过了 %n 个，已停止接收", nullptr, kMaxResponseToolCalls);
    case Bound::ToolChars:
        return tr("这次回答里的工具调用超过了 %1 MB，已停止接收").arg(kMaxResponseToolChars / (1024 * 1024));
    case Bound::Events:
        return tr("这次回答的消息超过了 %n 条还没有结束，已停止接收", nullptr, int(kMaxResponseEvents));
    case Bound::EventBytes:
        return tr("服务发来的一条消息超过了 %1 MB 还没有结束，已停止接收").arg(kMaxEventBytes / (1024 * 1024));
    case Bound::None:
        break;
    }
    return {};
}

void AiApiService::failStream(const Ctx &ctx, const QString &reason)
{
    if (ctx->ended)
        return;
    qCWarning(vpService).noquote() << "AI request · stream ends early ·" << reason.left(200);
    endWithError(ctx, aiprovider::scrubSecrets(tr("AI 请求失败 · %1").arg(reason), ctx->reply ? ctx->reply->url() : QUrl(),
                                               ctx->key));
    // The rest of the stream is of no use: the exchange ends now and closes its connection.
    dropReply(ctx);
    finishContext(ctx);
}

void AiApiService::emitFinishedChunkOnce(const Ctx &ctx)
{
    if (ctx->finishedEmitted || ctx->ended)
        return;
    ctx->finishedEmitted = true;
    ctx->ended = true;
    AiChunk chunk;
    chunk.done = true;
    chunk.toolUses = ctx->parser->context().toolUses;
    chunk.stopReason = ctx->parser->context().stopReason;
    if (ctx->onChunk)
        ctx->onChunk(chunk);
}

void AiApiService::endWithError(const Ctx &ctx, const QString &text, bool overflow)
{
    if (ctx->ended)
        return;
    ctx->ended = true;
    if (overflow && ctx->request.onContextOverflow)
        ctx->request.onContextOverflow(text);
    else if (ctx->onError)
        ctx->onError(text);
}

void AiApiService::dropReply(const Ctx &ctx)
{
    if (http::Exchange *reply = ctx->reply) {
        ctx->reply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

bool AiApiService::shouldRetry(const Ctx &ctx, int status, http::Failure failure) const
{
    if (ctx->dataReceived || ctx->request.noRetry || ctx->retryAttempt >= kMaxRetries)
        return false;
    if (failure == http::Failure::None)
        return (status >= 500 && status <= 599) || status == 429;
    // A refused connection or a name that does not resolve is an address nothing answers
    // at (a service that is not running, a mistyped endpoint): asking again a few
    // seconds later only keeps the user waiting for the same answer, so it fails at once
    // with its reason. A connection the service dropped or that went silent, or a
    // passing network failure, is worth the back-off.
    switch (failure) {
    case http::Failure::Closed:
    case http::Failure::Idle:
    case http::Failure::Network:
        return true;
    default:
        return false;
    }
}

void AiApiService::onReplyFinished(const Ctx &ctx, http::Exchange *reply)
{
    if (ctx->removed || ctx->reply != reply) {
        reply->deleteLater();
        return;
    }
    ctx->replyDone = true;
    if (!ctx->ended) {
        // The rest of the reply is parsed first; the attempt concludes after.
        pump(ctx);
        return;
    }
    reply->deleteLater();
    ctx->reply.clear();
    finishContext(ctx);
}

void AiApiService::concludeReply(const Ctx &ctx)
{
    http::Exchange *reply = ctx->reply;
    const int status = reply->status();
    const http::Failure failure = reply->failure();
    const bool answered = failure == http::Failure::None && status >= 200 && status <= 299;
    // An answer that ends before the first byte of its body was cut off: the service
    // sent its head and closed the connection, which for an answer that runs to the
    // close is a complete, empty one. An answer that states its length as none says what
    // the service meant.
    const bool cutOff = answered && ctx->rawBody.isEmpty() && reply->contentLength() < 0;
    const http::Failure seen = cutOff ? http::Failure::Closed : failure;
    if (!ctx->ended) {
        if ((!answered || cutOff) && shouldRetry(ctx, status, seen)) {
            const int delay = std::max(1000 << ctx->retryAttempt, retryAfterMs(reply));
            ++ctx->retryAttempt;
            qCInfo(vpService).noquote() << "AI request · failed, trying again after a pause ·"
                                        << "attempt =" << ctx->retryAttempt << "delay =" << delay << "ms"
                                        << "httpCode =" << status << "failure =" << http::failureName(seen)
                                        << (cutOff ? QStringLiteral("the answer ended before its first byte")
                                                   : aiprovider::scrubSecrets(
                                                       reply->errorText().left(300), reply->url(), ctx->key));
            reply->deleteLater();
            ctx->reply.clear();
            auto *timer = new QTimer(this);
            timer->setSingleShot(true);
            ctx->retryTimer = timer;
            connect(timer, &QTimer::timeout, this, [this, ctx, timer] {
                timer->deleteLater();
                if (!ctx->removed)
                    doSendInternal(ctx);
            });
            timer->start(delay);
            return;
        } else if (answered) {
            if (ctx->parser->textDeltaCount() == 0 && !ctx->parser->hasToolUses()) {
                qCWarning(vpService).noquote()
                    << "AI request · the service answered without any text · unread stream bytes ="
                    << ctx->parser->reader().pendingSize() << "bytes ·"
                    << aiprovider::scrubSecrets(
                           QString::fromUtf8(ctx->parser->reader().pending().left(500)), reply->url(), ctx->key);
                endWithError(ctx, emptyResponseText(ctx, reply, status));
            } else {
                emitFinishedChunkOnce(ctx);
            }
        } else if (failure != http::Failure::None && status >= 200 && status <= 299) {
            // The stream broke off or passed a bound of the exchange after it began.
            const QString reason = failure == http::Failure::TooLarge
                                       ? tr("这次回答超过了 %1 MB 还没有结束，已停止接收").arg(kMaxResponseBytes / (1024 * 1024))
                                       : reply->errorText();
            qCWarning(vpService).noquote() << "AI request · stream ends early ·"
                                           << aiprovider::scrubSecrets(reason, reply->url(), ctx->key).left(200);
            endWithError(ctx, aiprovider::scrubSecrets(tr("AI 请求失败 · %1").arg(reason), reply->url(), ctx->key));
        } else {
            const QString text = failureText(ctx, reply, status);
            const bool overflow = ctx->request.onContextOverflow && ctx->parser->textDeltaCount() == 0
                && aiprofile::isContextOverflow(status, QString::fromUtf8(ctx->rawBody), aiprofile::Spec::instance().rules);
            if (overflow)
                qCInfo(vpService).noquote() << "AI request · the conversation is too long for the model; the caller "
                                               "shortens it and tries again · httpCode ="
                                            << status;
            endWithError(ctx, text, overflow);
        }
    }
    reply->deleteLater();
    ctx->reply.clear();
    finishContext(ctx);
}

void AiApiService::finishContext(const Ctx &ctx)
{
    if (ctx->removed)
        return;
    ctx->removed = true;
    ctx->ended = true;
    m_activeContexts.removeOne(ctx);
    Q_EMIT requestFinished();
}

void AiApiService::cancel(const Ctx &ctx)
{
    if (ctx->removed)
        return;
    ctx->ended = true;
    if (ctx->retryTimer) {
        ctx->retryTimer->stop();
        ctx->retryTimer->deleteLater();
    }
    dropReply(ctx);
    qCInfo(vpService) << "AI request · cancelled · retryAttempt =" << ctx->retryAttempt;
    finishContext(ctx);
}

QString AiApiService::failureText(const Ctx &ctx, http::Exchange *reply, int status) const
{
    const QString snippet = QString::fromUtf8(ctx->rawBody).left(500);
    QString hint;
    const QString lower = snippet.toLower();
    if (status == 400 && lower.contains(QLatin1String("model"))) {
        for (const char *word : {"not exist", "does not exist", "not found", "invalid", "unavailable"}) {
            if (lower.contains(QLatin1String(word))) {
                hint = QStringLiteral("\n\n") + tr("提示：聊天模型可能未设置，或填了该服务商不支持的模型名。请打开「设置 · AI」在「聊天模型」里选一个当前服务商支持的模型。");
                break;
            }
        }
    }
    // Status 0: no answer came at all (refused, unreachable, cut), so there is no HTTP
    // status to name.
    const QString body = snippet.isEmpty() ? QString() : QStringLiteral("\n") + snippet;
    const QString said = reply->failure() != http::Failure::None ? aiprovider::shownText(reply->errorText(), 500)
                                                                 : tr("服务没有接受这次请求");
    const QString text = status > 0 ? tr("AI 请求失败 · %1 (HTTP %2)%3%4").arg(said, QString::number(status), body, hint)
                                    : tr("AI 请求失败 · %1%2%3").arg(said, body, hint);
    return aiprovider::scrubSecrets(text, reply->url(), ctx->key);
}

QString AiApiService::emptyResponseText(const Ctx &ctx, http::Exchange *reply, int status) const
{
    const QString remainder = QString::fromUtf8(ctx->parser->reader().pending().left(500)).trimmed();
    const QString lower = remainder.toLower();
    QString text;
    if (remainder.startsWith(u'<') || lower.contains(QLatin1String("<!doctype")) || lower.contains(QLatin1String("<html"))
        || lower.contains(QLatin1String("enable javascript")) || lower.contains(QLatin1String("<title>"))) {
        QString current = aiprovider::displayUrl(reply->url());
        if (current.isEmpty())
            current = tr("（默认）");
        text = tr("AI 接口地址不对 —— 返回的是网页 HTML，不是 API 的回答。\n当前地址：%1\n\n请打开「设置 · AI」改成正确的 API 地址：\n• Anthropic Claude: ")
                   .arg(current)
            + AnthropicProvider().defaultEndpoint() + QStringLiteral("\n• OpenAI GPT: ") + OpenAiChatProvider().defaultEndpoint()
            + tr("\n• 第三方中转请确认路径（通常含 /v1/messages 或 /v1/chat/completions）\n（留空则用服务商的默认地址）");
    } else {
        const QString model = ctx->request.model.isEmpty() ? ConfigManager::instance().aiChatModel() : ctx->request.model;
        text = tr("AI 的回答里没有文字（HTTP %1，模型 %2）").arg(QString::number(status), model);
        if (ctx->parser->reader().pendingSize() > 0)
            text += tr(" · 没读完的剩余内容：%1").arg(remainder.left(300));
        text += tr("\n请检查：① 模型是否支持看图（如 claude-sonnet-4 / claude-opus-4 / gpt-4o）② API Key 是否有效、有余额 ③ 设置 · AI 里的服务商是否与地址和密钥相符");
    }
    return aiprovider::scrubSecrets(text, reply->url(), ctx->key);
}

bool AiRequestHandle::isActive() const
{
    const auto ctx = m_ctx.lock();
    return ctx && !ctx->removed;
}

void AiRequestHandle::cancel()
{
    if (const auto ctx = m_ctx.lock(); ctx && m_service)
        m_service->cancel(ctx);
}

http::Exchange *AiRequestHandle::reply() const
{
    const auto ctx = m_ctx.lock();
    return ctx ? ctx->reply.data() : nullptr;
}

} // namespace vorpix
