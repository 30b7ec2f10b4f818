/*
 * Talks to Anthropic's Messages API in both directions: it builds the streaming request body and
 * turns the server-sent events of the reply into chunks, tool calls and a stop reason. The
 * provider keeps nothing between frames; an open tool call lives in the AiSseParseContext, so the
 * frames of one reply must come in order and with the same context. A content_block_start opens
 * the call, input_json_delta events add to partialJson, and content_block_stop parses what was
 * gathered. Text and token counts leave through onChunk at once, while tool uses, the stop reason
 * and an error stay in the context.
 */
#include "ai/aiprovider.h"

#include "ai/aiprofile.h"
#include "base/logger.h"

#include <QJsonDocument>

namespace vorpix {

namespace {

// Anthropic wants an image block's media type to match its bytes; blocks that other
// code built without one (tool results with screenshots) get it from the data.
void fillImageMediaTypes(QJsonArray &blocks);

// Fills in a base64 image's media_type only when it is blank; one that is set stays as it is. A
// tool_result with an array as its content goes back through fillImageMediaTypes, so images nested
// in it are reached too. Qt's JSON getters return values, not references into the parent, so each
// changed part has to be inserted again, from the inside out.
void fillImageMediaType(QJsonObject &block)
{
    const QString type = block.value(QLatin1String("type")).toString();
    if (type == QLatin1String("image")) {
        QJsonObject source = block.value(QLatin1String("source")).toObject();
        if (source.value(QLatin1String("type")).toString() == QLatin1String("base64")
            && source.value(QLatin1String("media_type")).toString().trimmed().isEmpty()) {
            // The first 64 base64 characters are 16 whole groups of four and decode to at most 48
            // bytes, so a large screenshot is not decoded just to look at its start.
            const QByteArray head =
                QByteArray::fromBase64(source.value(QLatin1String("data")).toString().left(64).toLatin1());
            source.insert(QStringLiteral("media_type"), aiprovider::imageMediaType(head));
            block.insert(QStringLiteral("source"), source);
        }
    } else if (type == QLatin1String("tool_result") && block.value(QLatin1String("content")).isArray()) {
        QJsonArray inner = block.value(QLatin1String("content")).toArray();
        fillImageMediaTypes(inner);
        block.insert(QStringLiteral("content"), inner);
    }
}

void fillImageMediaTypes(QJsonArray &blocks)
{
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        // Entries that are not objects stay in the array at their place.
        if (!blocks.at(i).isObject())
            continue;
        QJsonObject block = blocks.at(i).toObject();
        fillImageMediaType(block);
        blocks.replace(i, block);
    }
}

} // namespace

QString AnthropicProvider::defaultEndpoint() const
{
    return QStringLiteral("https://api.anthropic.com/v1/messages");
}

QString AnthropicProvider::normalizeEndpoint(const QString &endpoint) const
{
    if (endpoint.trimmed().isEmpty())
        return defaultEndpoint();
    return aiprofile::joinChatEndpoint(endpoint, QStringLiteral("messages"));
}

void AnthropicProvider::applyAuthHeaders(http::Request &request, const QString &apiKey) const
{
    // An empty key leaves the key header out, but the version header goes with every request
    // because the API requires it.
    if (!apiKey.isEmpty())
        request.setHeader("x-api-key", apiKey.toUtf8());
    request.setHeader("anthropic-version", "2023-06-01");
}

// The typed messages come first and the raw turns after them, so the raw turns are the later part
// of the conversation. The system prompt is not a message in this API: finishBody gets the field
// name "system" for it.
QByteArray AnthropicProvider::buildRequestBody(const AiRequest &request) const
{
    QJsonArray messages;
    for (const AiMessage &m : request.messages) {
        QJsonArray content;
        // Only a user message (role 0) can carry an image, and the image goes before its text. The
        // media type is fixed here, so pixmapToBase64 has to deliver PNG data.
        if (m.role == 0 && !m.image.isNull()) {
            content.append(QJsonObject {
                {QStringLiteral("type"), QStringLiteral("image")},
                {QStringLiteral("source"),
                 QJsonObject {{QStringLiteral("type"), QStringLiteral("base64")},
                              {QStringLiteral("media_type"), QStringLiteral("image/png")},
                              {QStringLiteral("data"), aiprovider::pixmapToBase64(m.image)}}}});
        }
        content.append(QJsonObject {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), m.text}});
        messages.append(QJsonObject {{QStringLiteral("role"), m.role == 0 ? QStringLiteral("user") : QStringLiteral("assistant")},
                                     {QStringLiteral("content"), content}});
    }
    for (const QJsonValue &turn : request.rawTurns) {
        // A turn that is not an object is left out. Content given as a plain string passes
        // unchanged, since only an array can hold image blocks.
        if (!turn.isObject())
            continue;
        QJsonObject object = turn.toObject();
        if (object.value(QLatin1String("content")).isArray()) {
            QJsonArray content = object.value(QLatin1String("content")).toArray();
            fillImageMediaTypes(content);
            object.insert(QStringLiteral("content"), content);
        }
        messages.append(object);
    }
    const QJsonObject body {{QStringLiteral("model"), aiprovider::requestModel(request, QStringLiteral("claude-sonnet-4-20250514"))},
                      {QStringLiteral("max_tokens"), aiRequestMaxTokens(request)},
                      {QStringLiteral("stream"), true},
                      {QStringLiteral("messages"), messages}};
    return aiprovider::finishBody(body, request, QStringLiteral("system"));
}

void AnthropicProvider::parseSseFrame(const QByteArray &data, AiSseParseContext &context,
                                      const std::function<void(const AiChunk &)> &onChunk,
                                      const std::function<void()> &onDone) const
{
    QJsonObject event;
    if (!aiprovider::parseEvent(data, &event))
        return;
    const QString type = event.value(QLatin1String("type")).toString();
    if (type == QLatin1String("message_start")) {
        // The input side of the usage is only reported here.
        const QJsonObject usage =
            event.value(QLatin1String("message")).toObject().value(QLatin1String("usage")).toObject();
        // Without usage no chunk is sent, so the receiver gets no empty one at the start.
        if (!usage.isEmpty()) {
            AiChunk chunk;
            chunk.inputTokens = usage.value(QLatin1String("input_tokens")).toInt();
            chunk.outputTokens = usage.value(QLatin1String("output_tokens")).toInt();
            onChunk(chunk);
        }
    } else if (type == QLatin1String("content_block_start")) {
        const QJsonObject block = event.value(QLatin1String("content_block")).toObject();
        if (block.value(QLatin1String("type")).toString() == QLatin1String("tool_use")) {
            AiToolUse use;
            use.id = aiprovider::callId(block.value(QLatin1String("id")));
            use.name = aiprovider::toolName(block.value(QLatin1String("name")));
            // Counts the strings as the service sent them, before callId and toolName handle them:
            // an id of 8 characters and a name of 6 add 14.
            context.toolCallChars += block.value(QLatin1String("id")).toString().size()
                + block.value(QLatin1String("name")).toString().size();
            context.toolUses.append(use);
            // From here until the block stops, argument pieces belong to this entry. Clearing
            // partialJson keeps the pieces of an earlier block that never stopped out of this
            // call.
            context.currentToolIndex = int(context.toolUses.size() - 1);
            context.partialJson.clear();
        } else {
            // -1 means that no tool call is open, so a stray input_json_delta is ignored.
            context.currentToolIndex = -1;
            // A thinking block may open with its text, a redacted one holds it whole.
            context.reasoningChars += block.value(QLatin1String("thinking")).toString().size()
                + block.value(QLatin1String("data")).toString().size();
        }
    } else if (type == QLatin1String("content_block_delta")) {
        const QJsonObject delta = event.value(QLatin1String("delta")).toObject();
        const QString deltaType = delta.value(QLatin1String("type")).toString();
        if (deltaType == QLatin1String("text_delta")) {
            AiChunk chunk;
            chunk.text = delta.value(QLatin1String("text")).toString();
            onChunk(chunk);
        } else if (deltaType == QLatin1String("input_json_delta") && context.currentToolIndex >= 0) {
            // A piece is rarely valid JSON by itself: {"a": and 1} arrive as 5 and 2 characters,
            // add 7 to the count and can be parsed only once joined.
            const QString piece = delta.value(QLatin1String("partial_json")).toString();
            context.partialJson += piece;
            context.toolCallChars += piece.size();
        } else if (deltaType == QLatin1String("thinking_delta")) {
            // Thinking is counted but not sent on as a chunk, so it never shows up in the reply's
            // text.
            context.reasoningChars += delta.value(QLatin1String("thinking")).toString().size();
        } else if (deltaType == QLatin1String("signature_delta")) {
            context.reasoningChars += delta.value(QLatin1String("signature")).toString().size();
        }
    } else if (type == QLatin1String("content_block_stop")) {
        // The stop of a text or thinking block finds -1 here and changes nothing.
        if (context.currentToolIndex >= 0 && context.currentToolIndex < context.toolUses.size()) {
            // A tool without arguments may send no pieces at all. Empty text is not valid JSON, so
            // an empty object stands in for it.
            const QByteArray text = context.partialJson.isEmpty() ? QByteArray("{}") : context.partialJson.toUtf8();
            aiprovider::parseToolInput(text, "tool_use input JSON parse failed:", &context.toolUses[context.currentToolIndex]);
            context.currentToolIndex = -1;
            context.partialJson.clear();
        }
    } else if (type == QLatin1String("message_delta")) {
        // An empty reason does not overwrite one that is already stored.
        const QString stop = aiprovider::stopReason(event.value(QLatin1String("delta")).toObject().value(QLatin1String("stop_reason")));
        if (!stop.isEmpty())
            context.stopReason = stop;
        const QJsonObject usage = event.value(QLatin1String("usage")).toObject();
        // This chunk goes out even when the event has no usage. toInt turns a missing count into
        // 0, so a 0 here can mean "not reported".
        AiChunk chunk;
        chunk.inputTokens = usage.value(QLatin1String("input_tokens")).toInt();
        chunk.outputTokens = usage.value(QLatin1String("output_tokens")).toInt();
        onChunk(chunk);
    } else if (type == QLatin1String("message_stop")) {
        onDone();
    } else if (type == QLatin1String("error")) {
        // The service failed mid-stream (overloaded, for example): the answer is cut
        // off, so the request ends as a failure with the service's own message.
        const QJsonObject error = event.value(QLatin1String("error")).toObject();
        // No chunk is sent and onDone is not called for an error: the caller has to look at
        // context.error to learn of it.
        context.error = aiprovider::failureMessage(error.value(QLatin1String("message")), error.value(QLatin1String("type")),
                                                   QStringLiteral("error"));
    }
}

} // namespace vorpix
