/*
 * Talks to services with OpenAI's chat completions format: it builds the streaming request and
 * turns each frame of the reply into chunks, tool calls and a stop reason. Tool calls arrive in
 * fragments, which are joined in the AiSseParseContext: toolIndexMap leads from the service's
 * index to a position shared by toolUses and toolArguments. The joined arguments are parsed only
 * when the stream ends, so one context has to serve all frames of a reply, in order.
 */
#include "ai/aiprovider.h"

#include "ai/aiprofile.h"
#include "base/logger.h"

#include <QJsonDocument>

namespace vorpix {

namespace {

// The text part comes first, then the image of a user message (role 0) as a data URL. The URL
// names PNG, so pixmapToBase64 has to deliver that format.
QJsonObject chatMessage(const AiMessage &m)
{
    QJsonArray content {QJsonObject {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), m.text}}};
    if (m.role == 0 && !m.image.isNull()) {
        content.append(QJsonObject {
            {QStringLiteral("type"), QStringLiteral("image_url")},
            {QStringLiteral("image_url"),
             QJsonObject {{QStringLiteral("url"), QString(QStringLiteral("data:image/png;base64,") + aiprovider::pixmapToBase64(m.image))}}}});
    }
    return QJsonObject {{QStringLiteral("role"), m.role == 0 ? QStringLiteral("user") : QStringLiteral("assistant")},
                        {QStringLiteral("content"), content}};
}

// The whole number a JSON value holds, if it holds one.
std::optional<int> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // Rejects fractions such as 1.5. The range has to be tested before the cast, because
    // converting a double that does not fit an int is undefined.
    if (d != std::floor(d) || d < INT_MIN || d > INT_MAX)
        return std::nullopt;
    return int(d);
}

} // namespace

QString OpenAiChatProvider::defaultEndpoint() const
{
    return QStringLiteral("https://api.openai.com/v1/chat/completions");
}

QString OpenAiChatProvider::normalizeEndpoint(const QString &endpoint) const
{
    if (endpoint.trimmed().isEmpty())
        return defaultEndpoint();
    return aiprofile::joinChatEndpoint(endpoint, QStringLiteral("chat/completions"));
}

void OpenAiChatProvider::applyAuthHeaders(http::Request &request, const QString &apiKey) const
{
    // Without a key no Authorization header is sent at all, rather than a "Bearer" with nothing
    // behind it.
    if (!apiKey.isEmpty())
        request.setHeader("Authorization", "Bearer " + apiKey.toUtf8());
}

QByteArray OpenAiChatProvider::buildRequestBody(const AiRequest &request) const
{
    // The order is the conversation's: system prompt, typed messages, then the raw turns.
    QJsonArray messages;
    if (!request.system.isEmpty())
        messages.append(QJsonObject {{QStringLiteral("role"), QStringLiteral("system")}, {QStringLiteral("content"), request.system}});
    for (const AiMessage &m : request.messages)
        messages.append(chatMessage(m));
    aiprovider::appendRawTurns(messages, request.rawTurns);
    const QJsonObject body {{QStringLiteral("model"), aiprovider::requestModel(request, QStringLiteral("gpt-4o"))},
                            {QStringLiteral("stream"), true},
                            {QStringLiteral("messages"), messages}};
    // The system prompt went in as the first message.
    return aiprovider::finishBody(body, request, QString());
}

void OpenAiChatProvider::parseSseFrame(const QByteArray &data, AiSseParseContext &context,
                                       const std::function<void(const AiChunk &)> &onChunk,
                                       const std::function<void()> &onDone) const
{
    // The end marker is not JSON, so it has to be recognised before parseEvent sees the data.
    if (data == "[DONE]") {
        // The arguments are parsed once, here (or when the reply ends without this).
        aiprovider::settleToolUses(context);
        onDone();
        return;
    }
    QJsonObject event;
    if (!aiprovider::parseEvent(data, &event))
        return;
    // Read before the choices, because the chunk that reports usage may have an empty choices
    // array and would otherwise be lost at the return below.
    const QJsonObject usage = event.value(QLatin1String("usage")).toObject();
    if (!usage.isEmpty()) {
        AiChunk chunk;
        chunk.inputTokens = usage.value(QLatin1String("prompt_tokens")).toInt();
        chunk.outputTokens = usage.value(QLatin1String("completion_tokens")).toInt();
        onChunk(chunk);
    }
    const QJsonArray choices = event.value(QLatin1String("choices")).toArray();
    if (choices.isEmpty()) {
        // Services that fail mid-stream send an error object in place of the choices:
        // the answer is cut off, so the request ends as a failure with their message.
        const QJsonValue error = event.value(QLatin1String("error"));
        if (error.isObject()) {
            const QJsonObject e = error.toObject();
            // A code that is not a string, such as the number 429 or null, gives way to the
            // error's type.
            const QJsonValue code = e.value(QLatin1String("code")).isString() ? e.value(QLatin1String("code"))
                                                                               : e.value(QLatin1String("type"));
            context.error = aiprovider::failureMessage(e.value(QLatin1String("message")), code, QStringLiteral("error"));
        } else if (error.isString()) {
            context.error = aiprovider::failureMessage(error, QJsonValue(), QStringLiteral("error"));
        }
        // Reached by a plain usage chunk as well as by an error. onDone is not called, so a
        // failure shows only in context.error.
        return;
    }
    // Only the first choice is read.
    const QJsonObject choice = choices.first().toObject();
    const QJsonObject delta = choice.value(QLatin1String("delta")).toObject();
    const QJsonValue content = delta.value(QLatin1String("content"));
    // Content may be null or empty, in a tool call's fragments for example; no chunk is sent for
    // it.
    if (content.isString() && !content.toString().isEmpty()) {
        AiChunk chunk;
        chunk.text = content.toString();
        onChunk(chunk);
    }
    // Services that stream the model's reasoning name it one of two ways.
    for (const QLatin1String field : {QLatin1String("reasoning_content"), QLatin1String("reasoning")})
        context.reasoningChars += delta.value(field).toString().size();
    for (const QJsonValue &v : delta.value(QLatin1String("tool_calls")).toArray()) {
        const QJsonObject call = v.toObject();
        // Without a usable index the number of known calls takes its place: with calls 0 and 1
        // known, the fragment gets index 2 and opens a third call.
        const int index = wholeNumber(call.value(QLatin1String("index"))).value_or(int(context.toolIndexMap.size()));
        auto it = context.toolIndexMap.constFind(index);
        int position;
        if (it == context.toolIndexMap.constEnd()) {
            // Positions follow first appearance, not the index: if index 3 comes first, it gets
            // position 0. Both lists grow together, so that a position is valid in each.
            position = int(context.toolUses.size());
            context.toolUses.append(AiToolUse {});
            context.toolArguments.append(QString());
            context.toolIndexMap.insert(index, position);
        } else {
            position = it.value();
        }
        const QJsonValue idValue = call.value(QLatin1String("id"));
        const QJsonObject function = call.value(QLatin1String("function")).toObject();
        const QJsonValue nameValue = function.value(QLatin1String("name"));
        const QString arguments = function.value(QLatin1String("arguments")).toString();
        context.toolCallChars += idValue.toString().size() + nameValue.toString().size() + arguments.size();
        // The id and name usually come with a call's first fragment only. Later ones lack them or
        // send them empty, and must not wipe what is stored.
        if (idValue.isString() && !idValue.toString().isEmpty())
            context.toolUses[position].id = aiprovider::callId(idValue);
        if (nameValue.isString() && !nameValue.toString().isEmpty())
            context.toolUses[position].name = aiprovider::toolName(nameValue);
        // Fragments are joined as plain text: {"q": and "x"} become {"q":"x"}, which can be parsed
        // only once complete.
        context.toolArguments[position] += arguments;
    }
    // Only a finish reason that is there and not null ends the choice: a fragment without
    // the key is one more piece of it.
    const QJsonValue finish = choice.value(QLatin1String("finish_reason"));
    if (finish.isNull() || finish.isUndefined())
        return;
    // A call that was opened decides the reason, whatever the service's own word for it. Without
    // one, "length" becomes max_tokens and any other value, such as "stop", end_turn, so the
    // context holds the same names the Anthropic API uses.
    if (!context.toolUses.isEmpty())
        context.stopReason = QStringLiteral("tool_use");
    else if (finish.isString() && finish.toString() == QLatin1String("length"))
        context.stopReason = QStringLiteral("max_tokens");
    else
        context.stopReason = QStringLiteral("end_turn");
    // The end signal waits for "[DONE]" (or the reply's end): services send the
    // usage chunk after the finish reason, and the finished chunk comes last.
}

} // namespace vorpix
