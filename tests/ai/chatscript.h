/*
 * Renders one scripted reply as the bytes of a server-sent event stream, in whichever of three
 * wire formats the Path value selects. round() assembles a whole response from text, calls and
 * token counts, passing its JSON events through event(), which frames the compact text that json()
 * yields. Tool arguments are serialised to text first and then cut, so a reader has to join the
 * fragments before it can parse them. chatInPieces() covers long plain answers on the chat path,
 * and urlPath() maps a format to its request path. Nothing here keeps state between calls, so
 * equal arguments give equal bytes.
 */
#pragma once

// Scripted model rounds for the loopback AI server, in each service's own event
// stream: text deltas, tool calls with their arguments split across events, usage,
// and the end of the response.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace chatscript {

// Selects the format in round() and the path in urlPath(). Neither switch has a default, so a new
// value needs a case in both; without one they return empty bytes.
enum Path { Anthropic = 0, Chat = 1, Responses = 2 };

// One tool call of a scripted round. The input is kept as an object and becomes argument text only
// in round(); an empty one is sent as "{}".
struct Call {
    QString id;
    QString name;
    QJsonObject input;
};

// Compact output matters for framing: it has no line breaks, and those inside strings are escaped,
// so a payload always fits on the single "data:" line that event() writes.
inline QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A null name leaves out the "event:" line, as the chat-completions format needs. The blank line
// at the end is what completes the event for a reader.
inline QByteArray event(const char *name, const QJsonObject &data)
{
    QByteArray e;
    if (name)
        e += QByteArray("event: ") + name + "\n";
    return e + "data: " + json(data) + "\n\n";
}

// One response: `text` (may be empty), then the calls (none: a plain answer), the
// usage figures, and the end ("tool_use" with calls, else "end_turn").
inline QByteArray round(Path path, const QString &text, const QList<Call> &calls = {}, int in = 0, int out = 0)
{
    QByteArray s;
    switch (path) {
    case Anthropic: {
        // The input count travels in this first event; the output count here is a fixed 1, and the
        // real figure follows in message_delta.
        s += event("message_start", QJsonObject{{"type", "message_start"},
                                                {"message", QJsonObject{{"id", "msg"},
                                                                        {"usage", QJsonObject{{"input_tokens", in},
                                                                                              {"output_tokens", 1}}}}}});
        // Numbers the content blocks across text and calls. With text, the text is block 0 and the
        // first call block 1; without text, the first call is block 0.
        int index = 0;
        if (!text.isEmpty()) {
            s += event("content_block_start", QJsonObject{{"type", "content_block_start"}, {"index", index},
                                                          {"content_block", QJsonObject{{"type", "text"}, {"text", ""}}}});
            // Halves by integer division: 5 characters go out as 2 and 3, and a single one as an
            // empty delta followed by the whole text.
            for (const QString &piece : {text.left(text.size() / 2), text.mid(text.size() / 2)})
                s += event("content_block_delta",
                           QJsonObject{{"type", "content_block_delta"}, {"index", index},
                                       {"delta", QJsonObject{{"type", "text_delta"}, {"text", piece}}}});
            s += event("content_block_stop", QJsonObject{{"type", "content_block_stop"}, {"index", index}});
            ++index;
        }
        for (const Call &c : calls) {
            // The block opens with an empty input object; the real arguments arrive only through
            // the input_json_delta events.
            s += event("content_block_start",
                       QJsonObject{{"type", "content_block_start"}, {"index", index},
                                   {"content_block", QJsonObject{{"type", "tool_use"}, {"id", c.id}, {"name", c.name},
                                                                 {"input", QJsonObject{}}}}});
            // For {"a":1}, 7 characters, the fragments are {"a and ":1}, neither of which parses
            // alone.
            const QString args = QString::fromUtf8(json(c.input));
            for (const QString &piece : {args.left(args.size() / 2), args.mid(args.size() / 2)})
                s += event("content_block_delta",
                           QJsonObject{{"type", "content_block_delta"}, {"index", index},
                                       {"delta", QJsonObject{{"type", "input_json_delta"}, {"partial_json", piece}}}});
            s += event("content_block_stop", QJsonObject{{"type", "content_block_stop"}, {"index", index}});
            ++index;
        }
        s += event("message_delta", QJsonObject{{"type", "message_delta"},
                                                {"delta", QJsonObject{{"stop_reason", calls.isEmpty() ? "end_turn" : "tool_use"}}},
                                                {"usage", QJsonObject{{"output_tokens", out}}}});
        s += event("message_stop", QJsonObject{{"type", "message_stop"}});
        break;
    }
    case Chat: {
        // Every chunk built here carries finish_reason, as JSON null until the closing one passes
        // a string.
        const auto chunk = [](const QJsonObject &delta, const QJsonValue &finish = QJsonValue::Null) {
            return event(nullptr, QJsonObject{{"object", "chat.completion.chunk"},
                                              {"choices", QJsonArray{QJsonObject{{"index", 0}, {"delta", delta},
                                                                                 {"finish_reason", finish}}}}});
        };
        if (!text.isEmpty()) {
            for (const QString &piece : {text.left(text.size() / 2), text.mid(text.size() / 2)})
                s += chunk(QJsonObject{{"content", piece}});
        }
        // The index ties a call's fragments together: id and name come only with the first, so the
        // second can be matched by index alone. Arguments of "{}" fit whole in the first three
        // characters, which leaves the second fragment empty.
        for (int i = 0; i < calls.size(); ++i) {
            const Call &c = calls.at(i);
            const QString args = QString::fromUtf8(json(c.input));
            s += chunk(QJsonObject{{"tool_calls", QJsonArray{QJsonObject{
                                                      {"index", i}, {"id", c.id}, {"type", "function"},
                                                      {"function", QJsonObject{{"name", c.name}, {"arguments", args.left(3)}}}}}}});
            s += chunk(QJsonObject{{"tool_calls", QJsonArray{QJsonObject{
                                                      {"index", i}, {"function", QJsonObject{{"arguments", args.mid(3)}}}}}}});
        }
        s += chunk(QJsonObject{}, calls.isEmpty() ? "stop" : "tool_calls");
        // Usage comes in a chunk of its own with no choices, after the finish reason, so a reader
        // that stops at the finish reason misses it.
        s += event(nullptr, QJsonObject{{"object", "chat.completion.chunk"}, {"choices", QJsonArray{}},
                                        {"usage", QJsonObject{{"prompt_tokens", in}, {"completion_tokens", out}}}});
        // The end marker is not JSON, so it is written directly rather than through event().
        s += "data: [DONE]\n\n";
        break;
    }
    case Responses: {
        // The sequence number goes up with every event, the output index only once per item, text
        // or call.
        int seq = 0;
        int output = 0;
        s += event("response.created", QJsonObject{{"type", "response.created"}, {"sequence_number", seq++},
                                                   {"response", QJsonObject{{"id", "resp"}, {"status", "in_progress"}}}});
        if (!text.isEmpty()) {
            s += event("response.output_item.added",
                       QJsonObject{{"type", "response.output_item.added"}, {"sequence_number", seq++},
                                   {"output_index", output},
                                   {"item", QJsonObject{{"id", "msg"}, {"type", "message"}, {"role", "assistant"}}}});
            for (const QString &piece : {text.left(text.size() / 2), text.mid(text.size() / 2)})
                s += event("response.output_text.delta",
                           QJsonObject{{"type", "response.output_text.delta"}, {"sequence_number", seq++},
                                       {"item_id", "msg"}, {"output_index", output}, {"content_index", 0},
                                       {"delta", piece}});
            ++output;
        }
        for (const Call &c : calls) {
            // The item id differs from the call id: "c1" gives item "fc_c1". Argument events name
            // only the item, so a reader needs the added or done item event to get back to the
            // call id.
            const QString itemId = QStringLiteral("fc_") + c.id;
            const QString args = QString::fromUtf8(json(c.input));
            s += event("response.output_item.added",
                       QJsonObject{{"type", "response.output_item.added"}, {"sequence_number", seq++},
                                   {"output_index", output},
                                   {"item", QJsonObject{{"id", itemId}, {"type", "function_call"}, {"call_id", c.id},
                                                        {"name", c.name}, {"arguments", ""}}}});
            for (const QString &piece : {args.left(2), args.mid(2)})
                s += event("response.function_call_arguments.delta",
                           QJsonObject{{"type", "response.function_call_arguments.delta"}, {"sequence_number", seq++},
                                       {"item_id", itemId}, {"output_index", output}, {"delta", piece}});
            // Both this event and the item's done event repeat the complete arguments. They stand
            // in place of the joined deltas; appending them would double the text.
            s += event("response.function_call_arguments.done",
                       QJsonObject{{"type", "response.function_call_arguments.done"}, {"sequence_number", seq++},
                                   {"item_id", itemId}, {"output_index", output}, {"arguments", args}});
            s += event("response.output_item.done",
                       QJsonObject{{"type", "response.output_item.done"}, {"sequence_number", seq++},
                                   {"output_index", output},
                                   {"item", QJsonObject{{"id", itemId}, {"type", "function_call"}, {"call_id", c.id},
                                                        {"name", c.name}, {"arguments", args}}}});
            ++output;
        }
        // The status is "completed" with or without calls, so only the output items show that
        // tools were asked for.
        s += event("response.completed",
                   QJsonObject{{"type", "response.completed"}, {"sequence_number", seq++},
                               {"response", QJsonObject{{"id", "resp"}, {"status", "completed"},
                                                        {"usage", QJsonObject{{"input_tokens", in},
                                                                              {"output_tokens", out}}}}}});
        break;
    }
    }
    return s;
}

// A plain answer on the chat-completions path in text deltas of `piece` characters
// each, as a model streams a long one.
inline QByteArray chatInPieces(const QString &text, qsizetype piece)
{
    QByteArray s;
    // The piece size must be positive, or the position never advances and the loop does not end.
    // Ten characters in pieces of 4 give 4, 4 and 2; empty text gives no delta, just the ending.
    for (qsizetype at = 0; at < text.size(); at += piece)
        s += event(nullptr,
                   QJsonObject{{"choices", QJsonArray{QJsonObject{{"index", 0},
                                                                  {"delta", QJsonObject{{"content", text.mid(at, piece)}}}}}}});
    // Unlike round(), this ending has no usage chunk.
    s += event(nullptr, QJsonObject{{"choices", QJsonArray{QJsonObject{
                                                    {"index", 0}, {"delta", QJsonObject{}}, {"finish_reason", "stop"}}}}});
    return s + "data: [DONE]\n\n";
}

// The path a request URL of the loopback server belongs to.
inline QByteArray urlPath(Path path)
{
    switch (path) {
    case Anthropic: return "/v1/messages";
    case Chat: return "/v1/chat/completions";
    case Responses: return "/v1/responses";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace chatscript
