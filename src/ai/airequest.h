#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

namespace vorpix {

// One plain conversation message. Adapters send an image only with a user message.
struct AiMessage {
    int role = 0; // 0 user; any other value assistant
    QString text;
    QPixmap image;
};

// One AI request of any feature; copied into the streaming client when sent. Empty
// model, endpoint and key mean those of the active AI profile.
struct AiRequest {
    enum Provider : int { Anthropic = 0, OpenAi = 1, Custom = 2 };

    QList<AiMessage> messages;
    QString model;
    Provider provider = Anthropic;
    QString endpoint;
    QString apiKey;
    int maxTokens = 0; // 0 or less: the configured limit
    bool noRetry = false;
    bool explicitKey = false; // apiKey is used as it stands, also when empty
    bool keyOptional = false;
    QJsonArray tools;    // in the target protocol's own shape
    QJsonArray rawTurns; // messages in the target protocol's own shape, after `messages`
    QString system;
    // When set, a recognised context overflow is reported here instead of the error
    // callback, so the caller can shorten the history and send again.
    std::function<void(const QString &)> onContextOverflow;
};

// "openai" gives OpenAi, "custom" Custom, anything else Anthropic.
AiRequest::Provider aiRequestProviderFor(const QString &providerId);

struct AiToolUse {
    // The most a call's arguments may take as sent, in UTF-8 bytes (the tool
    // dispatcher's bound of one call): larger arguments are not parsed at all.
    static constexpr qsizetype kMaxInputBytes = 256 * 1024;

    QString id;
    QString name;
    QJsonObject input;
    // The size of the arguments as the service sent them, in UTF-8 bytes; past
    // kMaxInputBytes `input` stays empty.
    qsizetype inputBytes = 0;
    bool isOversized() const { return inputBytes > kMaxInputBytes; }
    bool operator==(const AiToolUse &) const = default;
};

// One piece of a streamed answer: a text delta, a usage report, or the one finished
// chunk (done, with the stop reason and every tool call of the response).
struct AiChunk {
    QString text;
    bool done = false;
    int inputTokens = 0;
    int outputTokens = 0;
    QString stopReason; // "end_turn", "tool_use", "max_tokens" or empty
    QList<AiToolUse> toolUses;
};

// The stream state of one response; the adapters keep nothing themselves.
struct AiSseParseContext {
    QList<AiToolUse> toolUses;
    int currentToolIndex = -1;
    QString partialJson;
    QString stopReason;
    QHash<int, int> toolIndexMap;  // chat completions: the stream's "index" -> position
    QList<QString> toolArguments;  // chat completions: argument text per position
    // Chat completions: the calls, from the first, whose arguments are parsed (once, as
    // the response ends: a service may repeat the end of a choice any number of times).
    qsizetype settledToolUses = 0;
    // The characters of every tool call's id, name and argument text the response has
    // sent so far, which the streaming client bounds.
    qsizetype toolCallChars = 0;
    // The characters of the model's reasoning the response has sent so far (its thinking
    // or a summary of it, which no one is shown): the streaming client counts them with
    // the text.
    qsizetype reasoningChars = 0;
    // Set by an adapter when the service reports a failure inside the stream (an
    // error event, a failed response): the service's own message. The streaming
    // client then ends the request with an error rather than a finished chunk.
    QString error;
};

} // namespace vorpix
