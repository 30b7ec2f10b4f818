/*
 * Talks to OpenAI's Responses API: it builds the streaming request and turns the typed events of
 * the reply into chunks, tool calls and a stop reason. A function call is opened by
 * response.output_item.added, gathers its arguments in partialJson and is closed by finishOpenCall
 * when the item is done. The context has room for one open call, which fits the request's
 * parallel_tool_calls being false. Text and usage go out through onChunk; the rest stays in the
 * context, and onDone follows the completed, incomplete or failed event.
 */
#include "ai/aiprovider.h"

#include "ai/aiprofile.h"
#include "base/logger.h"

#include <QJsonDocument>

namespace vorpix {

namespace {

// This API names text by its direction: input_text for what the user wrote, output_text for
// earlier answers. Only a user message can carry an image.
QJsonObject responsesMessage(const AiMessage &m)
{
    const bool user = m.role == 0;
    QJsonArray content {QJsonObject {{QStringLiteral("type"), user ? QStringLiteral("input_text") : QStringLiteral("output_text")},
                                     {QStringLiteral("text"), m.text}}};
    if (user && !m.image.isNull()) {
        content.append(QJsonObject {{QStringLiteral("type"), QStringLiteral("input_image")},
                                    {QStringLiteral("image_url"),
                                     QString(QStringLiteral("data:image/png;base64,") + aiprovider::pixmapToBase64(m.image))}});
    }
    return QJsonObject {{QStringLiteral("type"), QStringLiteral("message")},
                        {QStringLiteral("role"), user ? QStringLiteral("user") : QStringLiteral("assistant")},
                        {QStringLiteral("content"), content}};
}

// Closes the open call. The finished item's own arguments win over the gathered deltas, and an
// empty object stands in when neither brought any. The count takes only the surplus: with 20
// characters in the item and 15 from deltas it grows by 5, and with none in the item by 0, never
// by a negative number.
void finishOpenCall(const QJsonObject &item, AiSseParseContext &context)
{
    const QString itemArgs = item.value(QLatin1String("arguments")).toString();
    const QString text = !itemArgs.isEmpty() ? itemArgs : !context.partialJson.isEmpty() ? context.partialJson : QStringLiteral("{}");
    // An item that ends without an open call, because its "added" event never came, is ignored.
    if (context.currentToolIndex < 0 || context.currentToolIndex >= context.toolUses.size())
        return;
    // The item repeats the arguments the deltas brought; only what they did not bring counts.
    context.toolCallChars += std::max<qsizetype>(itemArgs.size() - context.partialJson.size(), 0);
    AiToolUse &use = context.toolUses[context.currentToolIndex];
    // The id and name are taken again from the finished item only if the arguments could be
    // parsed, and only where they are not empty; otherwise those from the "added" event stay.
    if (aiprovider::parseToolInput(text.toUtf8(), "Responses function_call arguments parse failed:", &use)) {
        const QJsonValue callId = item.value(QLatin1String("call_id"));
        if (!callId.toString().isEmpty())
            use.id = aiprovider::callId(callId);
        const QJsonValue name = item.value(QLatin1String("name"));
        if (!name.toString().isEmpty())
            use.name = aiprovider::toolName(name);
    }
    // Done whether or not parsing worked, so that later deltas cannot reach a closed call.
    context.currentToolIndex = -1;
    context.partialJson.clear();
}

} // namespace

QString OpenAiResponsesProvider::defaultEndpoint() const
{
    return QStringLiteral("https://api.openai.com/v1/responses");
}

QString OpenAiResponsesProvider::normalizeEndpoint(const QString &endpoint) const
{
    QString s = endpoint.trimmed();
    if (s.isEmpty())
        return defaultEndpoint();
    // Slashes go before the suffix is tested, so an address ending in "/responses/" is recognised
    // as complete and does not get the path a second time.
    while (s.endsWith(u'/'))
        s.chop(1);
    if (s.endsWith(QLatin1String("/responses")))
        return s;
    return aiprofile::joinApiPath(s, QStringLiteral("responses"));
}

void OpenAiResponsesProvider::applyAuthHeaders(http::Request &request, const QString &apiKey) const
{
    // Both APIs take the same bearer key, so a change to the chat provider's headers also applies
    // here.
    OpenAiChatProvider().applyAuthHeaders(request, apiKey);
}

QByteArray OpenAiResponsesProvider::buildRequestBody(const AiRequest &request) const
{
    QJsonArray input;
    for (const AiMessage &m : request.messages)
        input.append(responsesMessage(m));
    aiprovider::appendRawTurns(input, request.rawTurns);
    // With "store" false the service is not asked to keep the response, so the conversation has to
    // travel whole in "input" each time. The system prompt has its own field, "instructions", and
    // is not part of the input.
    const QJsonObject body {{QStringLiteral("model"), aiprovider::requestModel(request, QStringLiteral("gpt-4o"))},
                      {QStringLiteral("input"), input},
                      {QStringLiteral("stream"), true},
                      {QStringLiteral("store"), false},
                      {QStringLiteral("parallel_tool_calls"), false},
                      {QStringLiteral("max_output_tokens"), aiRequestMaxTokens(request)}};
    return aiprovider::finishBody(body, request, QStringLiteral("instructions"));
}

void OpenAiResponsesProvider::parseSseFrame(const QByteArray &data, AiSseParseContext &context,
                                            const std::function<void(const AiChunk &)> &onChunk,
                                            const std::function<void()> &onDone) const
{
    QJsonObject event;
    // Data that parseEvent does not accept is skipped, and so are event types that no branch below
    // names.
    if (!aiprovider::parseEvent(data, &event))
        return;
    const QString type = event.value(QLatin1String("type")).toString();
    if (type == QLatin1String("response.output_text.delta")) {
        AiChunk chunk;
        chunk.text = event.value(QLatin1String("delta")).toString();
        onChunk(chunk);
    } else if (type.startsWith(QLatin1String("response.reasoning")) && type.endsWith(QLatin1String(".delta"))) {
        // The reasoning's text or its summary, in pieces.
        context.reasoningChars += event.value(QLatin1String("delta")).toString().size();
    } else if (type == QLatin1String("response.output_item.added")) {
        const QJsonObject item = event.value(QLatin1String("item")).toObject();
        if (item.value(QLatin1String("type")).toString() == QLatin1String("function_call")) {
            AiToolUse use;
            // call_id, not the item's own id, is what a tool's result must refer to later.
            use.id = aiprovider::callId(item.value(QLatin1String("call_id")));
            use.name = aiprovider::toolName(item.value(QLatin1String("name")));
            context.toolCallChars += item.value(QLatin1String("call_id")).toString().size()
                + item.value(QLatin1String("name")).toString().size();
            context.toolUses.append(use);
            // Argument deltas go to this entry from now on, starting from an empty partialJson.
            context.currentToolIndex = int(context.toolUses.size() - 1);
            context.partialJson.clear();
        } else {
            // Deltas that follow a message or reasoning item must not land in an earlier call.
            context.currentToolIndex = -1;
        }
    } else if (type == QLatin1String("response.function_call_arguments.delta")) {
        // Deltas without an open call are neither stored nor counted.
        if (context.currentToolIndex >= 0) {
            const QString piece = event.value(QLatin1String("delta")).toString();
            context.partialJson += piece;
            context.toolCallChars += piece.size();
        }
    } else if (type == QLatin1String("response.output_item.done")) {
        const QJsonObject item = event.value(QLatin1String("item")).toObject();
        if (item.value(QLatin1String("type")).toString() == QLatin1String("function_call"))
            finishOpenCall(item, context);
        else
            context.currentToolIndex = -1;
    } else if (type == QLatin1String("response.completed")) {
        // This event brings no stop reason of its own, so it is derived from whether the reply
        // opened a tool call.
        context.stopReason = context.toolUses.isEmpty() ? QStringLiteral("end_turn") : QStringLiteral("tool_use");
        const QJsonObject usage = event.value(QLatin1String("response")).toObject().value(QLatin1String("usage")).toObject();
        AiChunk chunk;
        chunk.inputTokens = usage.value(QLatin1String("input_tokens")).toInt();
        chunk.outputTokens = usage.value(QLatin1String("output_tokens")).toInt();
        // The usage has to go out before onDone, which marks the end of the reply.
        onChunk(chunk);
        onDone();
    } else if (type == QLatin1String("response.incomplete") || type == QLatin1String("response.failed")) {
        const QJsonObject response = event.value(QLatin1String("response")).toObject();
        const QString reason =
            response.value(QLatin1String("incomplete_details")).toObject().value(QLatin1String("reason")).toString();
        // Any other reason for an incomplete response leaves the stop reason as it was.
        if (reason == QLatin1String("max_output_tokens"))
            context.stopReason = QStringLiteral("max_tokens");
        if (type == QLatin1String("response.failed")) {
            // A failed response is no answer: the request ends with the service's message.
            const QJsonObject error = response.value(QLatin1String("error")).toObject();
            context.error = aiprovider::failureMessage(error.value(QLatin1String("message")), error.value(QLatin1String("code")),
                                                       QStringLiteral("response.failed"));
        }
        // Called after a failure too, so context.error has to be set before this line for the
        // caller to tell the two apart.
        onDone();
    } else if (type == QLatin1String("error")) {
        // The stream's own error event (sent before "response.failed" or alone).
        QJsonValue message = event.value(QLatin1String("message"));
        // The message may stand in the event itself or inside an "error" object; the outer one is
        // used unless it is blank.
        if (QStringView(message.toString()).trimmed().isEmpty())
            message = event.value(QLatin1String("error")).toObject().value(QLatin1String("message"));
        // The fallback is empty here, so an event without a message leaves no error text. A
        // message that is already stored is kept, whereas "response.failed" replaces it. The
        // stream is not ended here, since that event may still follow.
        const QString text = aiprovider::failureMessage(message, QJsonValue(), QString());
        if (!text.isEmpty() && context.error.isEmpty())
            context.error = text;
    }
}

} // namespace vorpix
