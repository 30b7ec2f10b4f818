#pragma once

#include "ai/airequest.h"

#include <QByteArray>
#include "base/httpwire.h"

#include <functional>
#include <memory>

namespace vorpix {

// One wire protocol of AI services. The streaming client creates one adapter per
// request (makeProvider), builds the POST with defaultEndpoint / normalizeEndpoint,
// applyAuthHeaders and buildRequestBody, then calls parseSseFrame once per event of
// the reply, in stream order, always with the request's own parse context. Adapters
// hold no state; what spans events lives in the context.
class IAiProvider {
public:
    virtual ~IAiProvider() = default;
    // The full URL used when nothing else is configured.
    virtual QString defaultEndpoint() const = 0;
    // A configured base URL (or full URL) turned into the request URL; blank gives
    // the default endpoint.
    virtual QString normalizeEndpoint(const QString &endpoint) const = 0;
    // An empty key sends no credential.
    virtual void applyAuthHeaders(http::Request &request, const QString &apiKey) const = 0;
    // The compact JSON body of the POST.
    virtual QByteArray buildRequestBody(const AiRequest &request) const = 0;
    // Consumes the joined data payload of one event: text and usage go to onChunk,
    // the protocol's end of response calls onDone, a failure reported inside the
    // stream is left in context.error.
    virtual void parseSseFrame(const QByteArray &data, AiSseParseContext &context,
                               const std::function<void(const AiChunk &)> &onChunk,
                               const std::function<void()> &onDone) const = 0;
};

class AnthropicProvider : public IAiProvider {
public:
    QString defaultEndpoint() const override;
    QString normalizeEndpoint(const QString &endpoint) const override;
    void applyAuthHeaders(http::Request &request, const QString &apiKey) const override;
    QByteArray buildRequestBody(const AiRequest &request) const override;
    void parseSseFrame(const QByteArray &data, AiSseParseContext &context,
                       const std::function<void(const AiChunk &)> &onChunk,
                       const std::function<void()> &onDone) const override;
};

class OpenAiChatProvider : public IAiProvider {
public:
    QString defaultEndpoint() const override;
    QString normalizeEndpoint(const QString &endpoint) const override;
    void applyAuthHeaders(http::Request &request, const QString &apiKey) const override;
    QByteArray buildRequestBody(const AiRequest &request) const override;
    void parseSseFrame(const QByteArray &data, AiSseParseContext &context,
                       const std::function<void(const AiChunk &)> &onChunk,
                       const std::function<void()> &onDone) const override;
};

class OpenAiResponsesProvider : public IAiProvider {
public:
    QString defaultEndpoint() const override;
    QString normalizeEndpoint(const QString &endpoint) const override;
    void applyAuthHeaders(http::Request &request, const QString &apiKey) const override;
    QByteArray buildRequestBody(const AiRequest &request) const override;
    void parseSseFrame(const QByteArray &data, AiSseParseContext &context,
                       const std::function<void(const AiChunk &)> &onChunk,
                       const std::function<void()> &onDone) const override;
};

// A new adapter on every call: OpenAi goes to the responses API while the setting
// "ai/useResponsesApi" is on, else to chat completions; Custom always to chat
// completions; every other value to Anthropic.
std::unique_ptr<IAiProvider> makeProvider(AiRequest::Provider provider);

// The output-token limit of a request: its own maxTokens when above 0, else the
// active profile's maximum output capped at 2048, else 2048.
int aiRequestMaxTokens(const AiRequest &request);

namespace aiprovider {
// The image as a PNG file in standard Base64; empty for a null pixmap.
QString pixmapToBase64(const QPixmap &image);
// The media type the bytes' signature names (PNG, JPEG, GIF, WebP); "image/png" for
// anything else.
QString imageMediaType(const QByteArray &bytes);
// The model the request names, else the active profile's; `fallback` when blank.
QString requestModel(const AiRequest &request, const QString &fallback);
// The URL as text without user name and password, for logs and error texts.
QString displayUrl(const QUrl &url);
// One event's JSON object; false (with the debug line) when the payload is no JSON.
bool parseEvent(const QByteArray &data, QJsonObject *event);
// Tool-call arguments into the call: their size, and the object they hold unless they
// are larger than one call may be (then they are not parsed at all). False (with a
// warning that starts with `what`) when the text is no JSON object, leaving the input
// as it was.
// With `error` the failure is written there instead of the log.
bool parseToolInput(const QByteArray &text, const char *what, AiToolUse *use, QString *error = nullptr);
// What one string of a service's event may hold, bounded where the event is read (past
// it the rest is never copied into the turn, its record, a log line or a window): a
// call's id and a tool's name (the bounds of what any client sends), a stop reason, and
// the message of a failure the service reports, which the user reads.
inline constexpr qsizetype kMaxStopReasonChars = 64;
inline constexpr qsizetype kMaxServiceMessageChars = 2000;
QString callId(const QJsonValue &value);
QString toolName(const QJsonValue &value);
QString stopReason(const QJsonValue &value);
// A service's text as the user reads it: whole up to `maxChars`, else its start, "…" and
// a note of its whole length in the user's language.
QString shownText(QStringView text, qsizetype maxChars = kMaxServiceMessageChars);
// A failure the service reports inside its stream, as the user reads it: its message
// (cut at kMaxServiceMessageChars with "…" and a note of its whole length in the user's
// language), then its kind in brackets; the kind alone, or `fallback`, when it has no
// message.
QString failureMessage(const QJsonValue &message, const QJsonValue &kind, const QString &fallback);
// The arguments of every tool call of a chat-completions response that are not parsed
// yet, each parsed once as the response ends (ids the service left out made up as
// "call_<n>"); arguments that are no JSON object leave the input empty and are named in
// one warning for them all.
void settleToolUses(AiSseParseContext &context);
// The object elements of the request's raw turns, appended in order.
void appendRawTurns(QJsonArray &messages, const QJsonArray &rawTurns);
// The compact body with the prompt under `systemKey` (none when empty) and the tools,
// each only when set.
QByteArray finishBody(QJsonObject body, const AiRequest &request, const QString &systemKey);
} // namespace aiprovider

} // namespace vorpix
