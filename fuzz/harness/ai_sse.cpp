// The event streams of the AI services: bytes cut into events as they arrive, each
// event's data handed to the protocol's adapter (Anthropic messages, OpenAI chat
// completions, OpenAI responses), as the streaming client does. For every stream: the
// events are the same however the bytes are split into reads, and every string the
// adapter keeps of them is within its bound (a call's id and a tool's name, the stop
// reason, the failure's message), however long the service's was; only one end of a
// chat-completions choice's calls parses their arguments.

#include "fuzzsupport.h"

#include "ai/aiprovider.h"
#include "ai/sseeventreader.h"
#include "mcp/clientbounds.h"

#include <QList>

using namespace vorpix;

namespace {

QList<QByteArray> drain(SseEventReader &reader)
{
    QList<QByteArray> payloads;
    QByteArray payload;
    while (reader.nextPayload(&payload))
        payloads << payload;
    return payloads;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const auto provider = AiRequest::Provider(in.ConsumeIntegralInRange(0, 2));
    const bool responsesApi = in.ConsumeBool();
    const QByteArray cuts = fuzz::takeBytes(in, 16);
    const QByteArray stream = fuzz::restBytes(in);

    // The whole stream in one read...
    SseEventReader whole;
    whole.append(stream);
    const QList<QByteArray> expected = drain(whole);

    // ...and in reads of the sizes the fuzzer picks, events taken after each.
    SseEventReader pieces;
    QList<QByteArray> got;
    qsizetype at = 0;
    for (qsizetype i = 0; at < stream.size(); ++i) {
        const qsizetype length = cuts.isEmpty() ? stream.size() : qsizetype(uchar(cuts.at(i % cuts.size()))) + 1;
        pieces.append(stream.mid(at, length));
        at += length;
        got += drain(pieces);
    }
    fuzz::check(got == expected, "the events depend on how the stream was split into reads");
    fuzz::check(pieces.pending() == whole.pending(), "the unread rest depends on the reads");

    std::unique_ptr<IAiProvider> adapter;
    if (provider == AiRequest::Anthropic)
        adapter = std::make_unique<AnthropicProvider>();
    else if (responsesApi)
        adapter = std::make_unique<OpenAiResponsesProvider>();
    else
        adapter = std::make_unique<OpenAiChatProvider>();
    AiSseParseContext context;
    const auto onChunk = [](const AiChunk &) {};
    const auto onDone = [] {};
    for (const QByteArray &payload : expected)
        adapter->parseSseFrame(payload, context, onChunk, onDone);
    aiprovider::settleToolUses(context);
    for (const AiToolUse &use : std::as_const(context.toolUses)) {
        fuzz::check(use.id.size() <= clientbounds::kMaxIdChars, "a call's id past its bound");
        fuzz::check(use.name.size() <= clientbounds::kMaxNameChars, "a tool's name past its bound");
    }
    fuzz::check(context.stopReason.size() <= aiprovider::kMaxStopReasonChars, "the stop reason past its bound");
    // The message, a note of its length and the kind in brackets.
    fuzz::check(context.error.size() <= aiprovider::kMaxServiceMessageChars + 64 + clientbounds::kMaxNameChars,
                "a failure's message past its bound");
    fuzz::check(context.settledToolUses <= context.toolUses.size(), "calls settled that do not exist");
    return 0;
}
