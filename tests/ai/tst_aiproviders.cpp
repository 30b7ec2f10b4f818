/*
 * Drives three provider adapters through the IAiProvider interface and checks both directions: the
 * bodies, addresses and headers they build, and the chunks, tool calls, stop reasons and errors
 * they read out of event streams. Most parsing tests are tables of a stream and its expected
 * trace: the bytes go through SseEventReader, each payload goes to parseSseFrame with one
 * AiSseParseContext per stream, and callbacks and final state are flattened to one string. The
 * tables name an adapter by number, which adapterOf() turns into an object. The active profile and
 * the responses switch are shared by the tests, so a test that changes one puts it back in the
 * end.
 */
#include "ai/aiprovider.h"
#include "ai/sseeventreader.h"
#include "aitestutil.h"
#include "generatedcases.h"
#include "mcp/clientbounds.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace vorpix;

namespace {

// A text that does not parse gives an empty object and no error, so a typo in a literal shows up
// later as a missing key, not here.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The request of the worked examples: a system prompt, an image with the first user
// message (and one with an assistant message, which is never sent), an empty user
// message, a tool, and raw turns with a tool call, its result (an image block of
// unknown media type) and a stray string.
AiRequest exampleRequest()
{
    // One opaque pixel of a known colour, so that maskPng() can decode what was sent and check it
    // exactly.
    QImage red(1, 1, QImage::Format_RGB32);
    red.fill(Qt::red);
    AiRequest r;
    r.model = QStringLiteral("test-model");
    r.system = QStringLiteral("You are Vorpix.");
    // Both pictures hold the same pixels and so encode to the same text. If an adapter did send
    // the assistant's image, it would be masked too and appear as an extra <PNG> in the body
    // comparison.
    r.messages = {{0, QStringLiteral("What is this?"), QPixmap::fromImage(red)},
                  {1, QStringLiteral("A red dot."), QPixmap::fromImage(red)},
                  {0, QString(), QPixmap()}};
    r.tools = {obj(R"({"name":"screenshot","description":"Take a screenshot","input_schema":{"type":"object","properties":{}}})")};
    // The last two literals are one JSON text cut inside the content array, so neither half parses
    // alone. The result's tool_use_id repeats the id of the call in the first turn, which is what
    // ties the two together.
    r.rawTurns = {obj(R"({"role":"assistant","content":[{"type":"tool_use","id":"toolu_1","name":"screenshot","input":{}}]})"),
                  QStringLiteral("not an object"),
                  obj(R"({"role":"user","content":[{"type":"tool_result","tool_use_id":"toolu_1","content":[)"
                      R"({"type":"image","source":{"type":"base64","media_type":"","data":"/9j/4AAQSkZJRg=="}},{"type":"text","text":"ok"}]}]})")};
    return r;
}

// Every PNG data text of the body replaced by "<PNG>", after checking that it holds a
// 1x1 PNG.
QByteArray maskPng(QByteArray body)
{
    // The text to look for is encoded afresh from the same pixels. PNG bytes can differ between
    // builds of Qt or its compression library, so the fixtures hold only the placeholder.
    const QByteArray b64 = aiprovider::pixmapToBase64(exampleRequest().messages.first().image).toLatin1();
    QByteArray png = QByteArray::fromBase64(b64);
    // The buffer works on png itself and not on a copy, so png has to outlive the read.
    QBuffer buffer(&png);
    QImageReader reader(&buffer, "png");
    const QImage image = reader.read();
    // The returned text is no JSON. The caller's parse of it gives a null document, which differs
    // from the fixture's object, so a wrong picture fails the comparison.
    if (image.size() != QSize(1, 1) || image.pixelColor(0, 0) != QColor(Qt::red))
        return "bad image";
    return body.replace(b64, "<PNG>");
}

// 0 Anthropic, 1 chat completions, 2 responses.
std::unique_ptr<IAiProvider> adapterOf(int adapter)
{
    // Numbers other than 0 and 1 all fall through to the responses adapter, so a mistyped row
    // tests that one.
    if (adapter == 0)
        return std::make_unique<AnthropicProvider>();
    if (adapter == 1)
        return std::make_unique<OpenAiChatProvider>();
    return std::make_unique<OpenAiResponsesProvider>();
}

// Feeds a recorded stream through an adapter and writes what came out as a trace.
QString play(const IAiProvider &provider, const QByteArray &stream)
{
    // The stream goes in as one piece. An event without its closing blank line stays in the reader
    // and never reaches the adapter, so the fixtures have to end their last event.
    SseEventReader reader;
    reader.append(stream);
    // One context for the whole stream: a call's id, name and argument pieces arrive in different
    // frames and are put together here.
    AiSseParseContext context;
    QStringList trace;
    QByteArray payload;
    while (reader.nextPayload(&payload)) {
        // The end callback reads the stop reason at the moment it is called, so a reason stored
        // only afterwards would show as a bare "end:". A bare "end:" in an expected trace thus
        // means that the response ended with no reason known.
        provider.parseSseFrame(payload, context, [&](const AiChunk &c) { trace << aitest::describe(c); },
                               [&] { trace << QStringLiteral("end:") + context.stopReason; });
    }
    // Calls and the error are written after the loop, from the context's final state. Their place
    // at the end of a trace says nothing about the frame that completed them.
    for (const AiToolUse &t : context.toolUses)
        trace << QStringLiteral("tool:") + t.id + u' ' + t.name + u' ' + aitest::compact(t.input);
    if (!context.error.isEmpty())
        trace << QStringLiteral("error:") + context.error;
    return trace.join(u'|');
}

// Turns each frame into one event and plays them in order. A frame must not hold a line break, as
// it would leave the data line, nor a real apostrophe, as it would become a quote.
QString playFrames(const IAiProvider &provider, const QList<QByteArray> &frames)
{
    QByteArray stream;
    // A ' in a frame stands for an escaped quote inside a JSON string.
    for (QByteArray f : frames)
        stream += "data: " + f.replace('\'', "\\\"") + "\n\n";
    return play(provider, stream);
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a test once per row of
// the slot with the same name and _data. QFETCH finds a column by its name and type, so both must
// match the addColumn line.
class TestAiProviders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before the tests. The limit of 1000 is below the cap of 2048, so a body built
        // for a request with no limit of its own carries 1000.
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), QString(), QString(), 1000u);
    }

    // Checks the concrete class behind each choice. The provider is a temporary that lives to the
    // end of its statement, so the cast pointer is tested before the object goes.
    void chooseAdapter()
    {
        auto &config = ConfigManager::instance();
        config.setAiUseResponsesApi(false);
        QVERIFY(dynamic_cast<OpenAiChatProvider *>(makeProvider(AiRequest::OpenAi).get()));
        QVERIFY(dynamic_cast<OpenAiChatProvider *>(makeProvider(AiRequest::Custom).get()));
        // With the switch on, only OpenAi moves to the responses adapter; Custom stays on chat
        // completions.
        config.setAiUseResponsesApi(true);
        QVERIFY(dynamic_cast<OpenAiResponsesProvider *>(makeProvider(AiRequest::OpenAi).get()));
        QVERIFY(dynamic_cast<OpenAiChatProvider *>(makeProvider(AiRequest::Custom).get()));
        // A number that the other checks give no adapter of its own ends at Anthropic, and so does
        // an unmatched name further down: the match is case-sensitive, so "OpenAI" is not
        // "openai".
        QVERIFY(dynamic_cast<AnthropicProvider *>(makeProvider(AiRequest::Provider(7)).get()));
        config.setAiUseResponsesApi(false);
        QCOMPARE(aiRequestProviderFor(QStringLiteral("openai")), AiRequest::OpenAi);
        QCOMPARE(aiRequestProviderFor(QStringLiteral("custom")), AiRequest::Custom);
        QCOMPARE(aiRequestProviderFor(QStringLiteral("OpenAI")), AiRequest::Anthropic);
    }

    // A positive limit in the request is used as it is; otherwise the profile's limit counts, cut
    // at 2048. So 5000 asked stays 5000, while 8192 configured becomes 2048.
    void maxTokens_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("configured"); // -1: none
        QTest::addColumn<int>("expected");
        QTest::newRow("own limit never capped") << 5000 << 1000 << 5000;
        QTest::newRow("configured above the cap") << 0 << 8192 << 2048;
        QTest::newRow("configured below the cap") << 0 << 1000 << 1000;
        QTest::newRow("none configured") << 0 << -1 << 2048;
        // A stored 0 is "not set": the services reject max_tokens 0.
        QTest::newRow("configured 0") << 0 << 0 << 2048;
        // A negative request counts as none, so the configured 300 is used and not -5.
        QTest::newRow("negative request") << -5 << 300 << 300;
    }
    void maxTokens()
    {
        QFETCH(int, requested);
        QFETCH(int, configured);
        QFETCH(int, expected);
        // Only a negative column value means "no limit stored". A 0 is passed on as a stored 0,
        // which is a case of its own in the table.
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), QString(), QString(),
                           configured < 0 ? std::nullopt : std::optional<quint32>(quint32(configured)));
        AiRequest r;
        r.maxTokens = requested;
        QCOMPARE(aiRequestMaxTokens(r), expected);
        // The same number has to reach the body, under a different key for each service.
        const QJsonObject anthropic = QJsonDocument::fromJson(AnthropicProvider().buildRequestBody(r)).object();
        QCOMPARE(anthropic.value(QLatin1String("max_tokens")).toInt(), expected);
        const QJsonObject responses = QJsonDocument::fromJson(OpenAiResponsesProvider().buildRequestBody(r)).object();
        QCOMPARE(responses.value(QLatin1String("max_output_tokens")).toInt(), expected);
        // The chat body leaves the key out in every row, even when the request names a limit.
        QVERIFY(!QJsonDocument::fromJson(OpenAiChatProvider().buildRequestBody(r)).object().contains(QLatin1String("max_tokens")));
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), QString(), QString(), 1000u);
    }

    // Blank text gives the public address, a base gets the path added, and an address that already
    // ends in the path is kept, less its trailing slashes.
    void endpoints_data()
    {
        QTest::addColumn<int>("adapter"); // 0 Anthropic, 1 chat, 2 responses
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("expected");
        QTest::newRow("anthropic blank") << 0 << "   " << "https://api.anthropic.com/v1/messages";
        // The base for Anthropic comes without /v1, which is added with the path. For the other
        // two adapters the base already ends in /v1, and only what follows is added.
        QTest::newRow("anthropic base") << 0 << "https://relay.example/api" << "https://relay.example/api/v1/messages";
        QTest::newRow("anthropic full") << 0 << "https://relay.example/v1/messages/" << "https://relay.example/v1/messages";
        QTest::newRow("chat blank") << 1 << "" << "https://api.openai.com/v1/chat/completions";
        QTest::newRow("chat base") << 1 << "http://127.0.0.1:8080/v1" << "http://127.0.0.1:8080/v1/chat/completions";
        QTest::newRow("responses blank") << 2 << " " << "https://api.openai.com/v1/responses";
        QTest::newRow("responses two slashes") << 2 << "https://h/v1/responses//" << "https://h/v1/responses";
        // The path is compared with case, so "Responses" is taken for part of a base and
        // "/responses" is added after it.
        QTest::newRow("responses capital R") << 2 << "https://h/v1/Responses" << "https://h/v1/Responses/responses";
        QTest::newRow("responses base") << 2 << "https://h/v1" << "https://h/v1/responses";
    }
    void endpoints()
    {
        QFETCH(int, adapter);
        QFETCH(QString, endpoint);
        QFETCH(QString, expected);
        const std::unique_ptr<IAiProvider> p = adapterOf(adapter);
        QCOMPARE(p->normalizeEndpoint(endpoint), expected);
    }

    void authHeaders()
    {
        http::Request a;
        AnthropicProvider().applyAuthHeaders(a, QString());
        // The version header is set even when there is no key; only the key header depends on one.
        QCOMPARE(a.header("anthropic-version"), QByteArray("2023-06-01"));
        QVERIFY(a.header("x-api-key").isNull());
        // The key goes out exactly as given, with its spaces: nothing trims it on the way.
        AnthropicProvider().applyAuthHeaders(a, QStringLiteral(" sk-ant "));
        QCOMPARE(a.header("x-api-key"), QByteArray(" sk-ant "));
        for (const IAiProvider *p : std::initializer_list<const IAiProvider *> {new OpenAiChatProvider, new OpenAiResponsesProvider}) {
            http::Request r;
            p->applyAuthHeaders(r, QString());
            // Without a key there is no header at all, not a "Bearer " with nothing behind it.
            QVERIFY(r.headers.isEmpty());
            p->applyAuthHeaders(r, QStringLiteral("sk-1"));
            QCOMPARE(r.header("Authorization"), QByteArray("Bearer sk-1"));
            delete p;
        }
    }

    void images()
    {
        QVERIFY(aiprovider::pixmapToBase64(QPixmap()).isEmpty());
        const QByteArray png = QByteArray::fromBase64(aiprovider::pixmapToBase64(exampleRequest().messages.first().image).toLatin1());
        // The signature at the start and the IEND chunk at the end show that the encoder's output
        // was neither cut nor wrapped in anything else.
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        QVERIFY(png.endsWith(QByteArray::fromHex("49454e44ae426082"))); // IEND: a complete file
        // The type is told from the first bytes alone; none of these samples is a complete
        // picture.
        QCOMPARE(aiprovider::imageMediaType(QByteArray::fromHex("ffd8ffe0")), QStringLiteral("image/jpeg"));
        QCOMPARE(aiprovider::imageMediaType("GIF89a..."), QStringLiteral("image/gif"));
        // The size field holds zero bytes. QByteArrayLiteral keeps the whole literal, while a
        // QByteArray made from a plain char pointer would stop at the first zero and lose the WEBP
        // mark behind it.
        QCOMPARE(aiprovider::imageMediaType(QByteArrayLiteral("RIFF\x10\0\0\0WEBPVP8 ")), QStringLiteral("image/webp"));
        QCOMPARE(aiprovider::imageMediaType("\x89PNG"), QStringLiteral("image/png"));

        // A picture encoded before and painted on since is encoded anew: what is sent is
        // always the picture as it is now.
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        const QString red = aiprovider::pixmapToBase64(picture);
        // A copy of an unchanged pixmap gives the same text as the pixmap it was taken from.
        QCOMPARE(aiprovider::pixmapToBase64(QPixmap(picture)), red);
        // The painter is a temporary, so painting has ended by the semicolon and the next line
        // encodes the finished picture.
        QPainter(&picture).fillRect(0, 0, 8, 8, Qt::blue);
        // Decodes what would be sent and looks at a pixel. Comparing the two texts would show that
        // something changed, but not that the new colour is in it.
        const QImage sent = QImage::fromData(QByteArray::fromBase64(aiprovider::pixmapToBase64(picture).toLatin1()));
        QCOMPARE(sent.pixelColor(3, 3), QColor(Qt::blue));
    }

    void requestBodies_data()
    {
        QTest::addColumn<int>("adapter");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("anthropic") << 0 << "anthropic_body.json";
        QTest::newRow("chat completions") << 1 << "chat_body.json";
        QTest::newRow("responses") << 2 << "responses_body.json";
    }
    void requestBodies()
    {
        QFETCH(int, adapter);
        QFETCH(QString, fixture);
        const std::unique_ptr<IAiProvider> p = adapterOf(adapter);
        const QByteArray body = p->buildRequestBody(exampleRequest());
        // JSON escapes line breaks inside strings, so a raw one could only come from indented
        // output. The body has to be compact.
        QVERIFY(!body.contains('\n'));
        // Both sides are compared as parsed JSON, so key order and spacing in a fixture do not
        // matter, but every key and value does.
        const QJsonDocument actual = QJsonDocument::fromJson(maskPng(body));
        const QJsonDocument expected = QJsonDocument::fromJson(aitest::fixture(fixture));
        // A fixture that cannot be read parses to a null document, and two null documents are
        // equal. This check keeps a broken pair from passing.
        QVERIFY(expected.isObject());
        QVERIFY2(actual == expected, actual.toJson(QJsonDocument::Compact).constData());
    }

    // Blank and unset models fall back: the profile's model, else the adapter's own.
    void modelFallbacks()
    {
        // The steps build on each other: the same request and the active profile are changed in
        // turn, so moving a line changes what the later ones test.
        AiRequest r;
        r.model = QStringLiteral("   ");
        auto model = [](const IAiProvider &p, const AiRequest &r) {
            return QJsonDocument::fromJson(p.buildRequestBody(r)).object().value(QLatin1String("model")).toString();
        };
        // The active profile names no model here, so the adapters' own defaults show.
        QCOMPARE(model(AnthropicProvider(), r), QStringLiteral("claude-sonnet-4-20250514"));
        QCOMPARE(model(OpenAiChatProvider(), r), QStringLiteral("gpt-4o"));
        // Blanks only decide whether a model counts as set. One with other characters is sent as
        // it stands, spaces included.
        r.model = QStringLiteral(" m ");
        QCOMPARE(model(OpenAiChatProvider(), r), QStringLiteral(" m "));
        r.model.clear();
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), QString(), QStringLiteral("from-profile"));
        // The request's model is empty now, so the profile's comes before the adapter's default.
        QCOMPARE(model(OpenAiResponsesProvider(), r), QStringLiteral("from-profile"));
        // A preset profile with no model of its own: the body has to carry the model that
        // effectiveModelFor() gives for that preset, not the chat adapter's default.
        aitest::useProfile(QStringLiteral("deepseek"), QStringLiteral("openai"), QString(), QString(), 1000u);
        QCOMPARE(model(OpenAiChatProvider(), r), effectiveModelFor(QStringLiteral("deepseek"), QString()));
        // Empty system and tools leave their keys out.
        const QJsonObject body = QJsonDocument::fromJson(AnthropicProvider().buildRequestBody(r)).object();
        QVERIFY(!body.contains(QLatin1String("system")) && !body.contains(QLatin1String("tools")));
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), QString(), QString(), 1000u);
    }

    void recordedStreams_data()
    {
        QTest::addColumn<int>("adapter");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("trace");
        // A usage entry is input/output tokens of one event, with 0 for a count the event lacks.
        // The counts are not summed: 25/1 comes first and 0/89 later.
        QTest::newRow("anthropic tool use") << 0 << "anthropic_tool.sse"
            << "usage:25/1|text:I'll take |text:a screenshot.|usage:0/89|end:tool_use|tool:toolu_01A screenshot {\"max_edge\":1280,\"monitor\":1}";
        QTest::newRow("anthropic text") << 0 << "anthropic_text.sse" << "usage:12/1|text:Hello|text:, 世界|usage:12/6|end:end_turn";
        // A stream that fails has no "end:" entry, and the text received before the error stays in
        // the trace.
        QTest::newRow("anthropic error event") << 0 << "anthropic_error.sse" << "usage:12/1|text:Partial|error:Overloaded (overloaded_error)";
        QTest::newRow("chat tool calls") << 1 << "chat_tool.sse"
            << "text:Looking|usage:120/17|end:tool_use|tool:call_abc screenshot {\"monitor\":2}|tool:call_def click {\"x\":5}";
        // The services' own reasons are mapped to one vocabulary: a chat choice cut for length and
        // an incomplete response both end as max_tokens, and calls end as tool_use.
        QTest::newRow("chat length") << 1 << "chat_text.sse" << "text:Hello|text:, 世界|end:max_tokens";
        QTest::newRow("responses function call") << 2 << "responses_tool.sse"
            << "text:Sure|usage:50/12|end:tool_use|tool:call_9 click {\"x\":10,\"y\":20}";
        QTest::newRow("responses incomplete") << 2 << "responses_text.sse" << "text:Hello|text:, 世界|end:max_tokens";
        // Here the failure also ends the response, with no stop reason, so the trace holds a bare
        // "end:" as well as the error.
        QTest::newRow("responses failed") << 2 << "responses_failed.sse"
            << "text:Hel|end:|error:The model failed to respond. (server_error)";
    }
    void recordedStreams()
    {
        QFETCH(int, adapter);
        QFETCH(QString, fixture);
        QFETCH(QString, trace);
        const std::unique_ptr<IAiProvider> p = adapterOf(adapter);
        const QByteArray stream = aitest::fixture(fixture);
        QVERIFY(!stream.isEmpty());
        QCOMPARE(play(*p, stream), trace);
        // The same stream with CR LF line ends must give the same trace. The adapter object is
        // used for both runs, so no state of the first may stay behind in it; the state belongs to
        // the context.
        QCOMPARE(play(*p, aitest::toCrlf(stream)), trace);
    }

    // Frames that show one rule each.
    void frames_data()
    {
        QTest::addColumn<int>("adapter");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<QString>("trace");
        // A call opened and closed with no argument text between is a call with an empty object,
        // not a dropped one.
        QTest::newRow("anthropic empty tool input, no warning") << 0
            << QList<QByteArray> {R"({"type":"content_block_start","content_block":{"type":"tool_use","id":"t","name":"n"}})",
                                  R"({"type":"content_block_stop"})"}
            << "tool:t n {}";
        // The text "[1]" is valid JSON but no object. The call survives with empty input, so it
        // can still be answered by its id.
        QTest::newRow("anthropic bad tool input") << 0
            << QList<QByteArray> {R"({"type":"content_block_start","content_block":{"type":"tool_use","id":"t","name":"n"}})",
                                  R"({"type":"content_block_delta","delta":{"type":"input_json_delta","partial_json":"[1]"}})",
                                  R"({"type":"content_block_stop"})"}
            << "tool:t n {}";
        // Argument text with no open call and a payload that is no JSON are passed over without an
        // error. The three frames together yield one empty chunk.
        QTest::newRow("anthropic json delta without a tool") << 0
            << QList<QByteArray> {R"({"type":"content_block_delta","delta":{"type":"input_json_delta","partial_json":"x"}})",
                                  "not json", R"({"type":"message_delta","delta":{}})"}
            << "empty";
        // The [DONE] payload alone ends a chat response; with no finish reason seen before it, the
        // reason is empty.
        QTest::newRow("chat done only") << 1 << QList<QByteArray> {"[DONE]"} << "end:";
        // One frame can yield two chunks, and usage comes before text. A finish_reason of null is
        // the same as none, so no end follows.
        QTest::newRow("chat usage before text, null finish") << 1
            << QList<QByteArray> {R"({"usage":{"prompt_tokens":3},"choices":[{"delta":{"content":"a"},"finish_reason":null}]})"}
            << "usage:3/0|text:a";
        // Usage may come in a frame whose choices are empty, so it must be read without a first
        // choice to look at.
        QTest::newRow("chat usage with empty choices") << 1
            << QList<QByteArray> {R"({"usage":{"completion_tokens":4},"choices":[]})"} << "usage:0/4";
        // Only a finish reason that is there and not null ends a choice.
        QTest::newRow("chat fragments without a finish key go on") << 1
            << QList<QByteArray> {R"({"choices":[{"delta":{"content":"a"}}]})",
                                  R"({"choices":[{"delta":{"tool_calls":[{"index":0,"id":"c","function":{"name":"f","arguments":"{'x'"}}]}}]})",
                                  R"({"choices":[{"delta":{"tool_calls":[{"index":0,"function":{"arguments":":1}"}}]}}]})", "[DONE]"}
            << "text:a|end:|tool:c f {\"x\":1}";
        // Without an index each fragment is a call of its own, and a missing id is made from its
        // position: call_0, call_1. The reason "length" still ends as tool_use because there are
        // calls. Blank text and "[1]" both become an empty object.
        QTest::newRow("chat indexless fragments, made-up ids") << 1
            << QList<QByteArray> {R"({"choices":[{"delta":{"tool_calls":[{"function":{"name":"a","arguments":"  "}}]},"finish_reason":null}]})",
                                  R"({"choices":[{"delta":{"tool_calls":[{"function":{"name":"b","arguments":"[1]"}}]},"finish_reason":"length"}]})",
                                  "[DONE]"}
            << "end:tool_use|tool:call_0 a {}|tool:call_1 b {}";
        // The pieces {"a", : and 1} join to {"a":1}. The finished item has empty arguments, which
        // must not replace the joined text. The completed event names no reason; tool_use follows
        // from the call that was seen.
        QTest::newRow("responses arguments from deltas") << 2
            << QList<QByteArray> {R"({"type":"response.output_item.added","item":{"type":"function_call","call_id":"c","name":"f"}})",
                                  R"({"type":"response.function_call_arguments.delta","delta":"{'a'"})",
                                  R"({"type":"response.function_call_arguments.delta","delta":":"})",
                                  R"({"type":"response.function_call_arguments.delta","delta":"1}"})",
                                  R"({"type":"response.output_item.done","item":{"type":"function_call","arguments":""}})",
                                  R"({"type":"response.completed","response":{}})"}
            << "empty|end:tool_use|tool:c f {\"a\":1}";
        // What the finished item carries replaces what was gathered: {"b":2} for {"a":1} and c2
        // for c. It carries no name, so f from the opening event stays.
        QTest::newRow("responses item arguments win") << 2
            << QList<QByteArray> {R"({"type":"response.output_item.added","item":{"type":"function_call","call_id":"c","name":"f"}})",
                                  R"({"type":"response.function_call_arguments.delta","delta":"{'a':1}"})",
                                  R"({"type":"response.output_item.done","item":{"type":"function_call","arguments":"{'b':2}","call_id":"c2"}})"}
            << "tool:c2 f {\"b\":2}";
        // The code of an error event is not shown, unlike that of a failed response, which follows
        // its message in parentheses.
        QTest::newRow("responses error event") << 2
            << QList<QByteArray> {R"({"type":"response.output_text.delta","delta":"a"})",
                                  R"({"type":"error","code":"rate_limit_exceeded","message":"Slow down"})"}
            << "text:a|error:Slow down";
        // [DONE] does not end a response for this adapter, so no "end:" appears. A delta with no
        // open call is passed over.
        QTest::newRow("responses stray delta, empty text, [DONE]") << 2
            << QList<QByteArray> {R"({"type":"response.function_call_arguments.delta","delta":"x"})",
                                  R"({"type":"response.output_text.delta"})", "[DONE]"}
            << "empty";
    }
    void frames()
    {
        QFETCH(int, adapter);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(QString, trace);
        const std::unique_ptr<IAiProvider> p = adapterOf(adapter);
        QCOMPARE(playFrames(*p, frames), trace);
    }

    // Arguments larger than one call may take are measured, not parsed: no object of
    // them is ever built (the chat refuses the call by its size alone).
    void argumentsPastOneCallAreNotParsed_data()
    {
        QTest::addColumn<int>("adapter");
        QTest::addColumn<int>("textChars");
        QTest::addColumn<bool>("parsed");
        // The JSON around the text, {"text":""}, is 11 bytes. Text of the bound less 11 thus makes
        // arguments of exactly the bound, which is still allowed, and one character more is the
        // first size refused.
        const int wrapper = int(QByteArray(R"({"text":""})").size());
        for (const int adapter : {0, 1, 2}) {
            const char *names[] = {"anthropic", "chat", "responses"};
            QTest::addRow("%s at the bound", names[adapter]) << adapter << int(AiToolUse::kMaxInputBytes) - wrapper << true;
            QTest::addRow("%s one byte past it", names[adapter]) << adapter << int(AiToolUse::kMaxInputBytes) - wrapper + 1 << false;
        }
    }
    void argumentsPastOneCallAreNotParsed()
    {
        QFETCH(int, adapter);
        QFETCH(int, textChars);
        QFETCH(bool, parsed);
        // Plain ASCII that needs no escaping, so that characters and bytes are the same number and
        // the sizes below can be compared directly.
        const QString text(textChars, u'x');
        const QString args = QStringLiteral("{\"text\":\"%1\"}").arg(text);
        // The arguments in two pieces, as services stream them.
        const QString first = args.left(args.size() / 2), second = args.mid(args.size() / 2);
        const auto json = [](const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); };
        QList<QByteArray> frames;
        if (adapter == 0) {
            frames << json({{"type", "content_block_start"}, {"content_block", QJsonObject{{"type", "tool_use"}, {"id", "t"}, {"name", "n"}}}});
            for (const QString &piece : {first, second})
                frames << json({{"type", "content_block_delta"},
                                {"delta", QJsonObject{{"type", "input_json_delta"}, {"partial_json", piece}}}});
            frames << json({{"type", "content_block_stop"}});
        } else if (adapter == 1) {
            // Both fragments repeat the id and the name. They must set them, not add to them: the
            // name is expected to be "n" afterwards, not "nn".
            for (const QString &piece : {first, second})
                frames << json({{"choices", QJsonArray{QJsonObject{
                                                {"delta", QJsonObject{{"tool_calls", QJsonArray{QJsonObject{
                                                                          {"index", 0}, {"id", "t"},
                                                                          {"function", QJsonObject{{"name", "n"}, {"arguments", piece}}}}}}}},
                                                {"finish_reason", QJsonValue::Null}}}}});
            // The chat adapter parses its calls when the response ends, so these frames are needed
            // before the context can be checked.
            frames << json({{"choices", QJsonArray{QJsonObject{{"delta", QJsonObject{}}, {"finish_reason", "tool_calls"}}}}})
                   << "[DONE]";
        } else {
            frames << json({{"type", "response.output_item.added"}, {"item", QJsonObject{{"type", "function_call"}, {"call_id", "t"}, {"name", "n"}}}});
            for (const QString &piece : {first, second})
                frames << json({{"type", "response.function_call_arguments.delta"}, {"delta", piece}});
            // The responses service sends the arguments twice, in pieces and whole in the finished
            // item. The size of the call must still come out as that of one copy.
            frames << json({{"type", "response.output_item.done"}, {"item", QJsonObject{{"type", "function_call"}, {"arguments", args}}}});
        }
        const std::unique_ptr<IAiProvider> p = adapterOf(adapter);
        AiSseParseContext context;
        for (const QByteArray &f : std::as_const(frames))
            p->parseSseFrame(f, context, [](const AiChunk &) {}, [] {});
        // An oversized call is still listed, with its name and its true size, so that it can be
        // refused by name. Only its input stays empty.
        QCOMPARE(context.toolUses.size(), 1);
        const AiToolUse &use = context.toolUses.first();
        QCOMPARE(use.name, QStringLiteral("n"));
        QCOMPARE(use.inputBytes, qsizetype(args.size()));
        QCOMPARE(use.isOversized(), !parsed);
        // For an unparsed call the key is missing, which reads as an empty string of size 0.
        QCOMPARE(use.input.value("text").toString().size(), parsed ? textChars : 0);
        // A lower limit only, as the running total may count the arguments more than once when a
        // service repeats them.
        QVERIFY(context.toolCallChars >= args.size());
    }

    // A chat-completions response may repeat the end of its choice any number of times:
    // its calls' arguments are parsed once, from their whole text, when the response ends
    // (so the arguments that follow a first end still count), and a call whose arguments
    // are no JSON object is named in one warning, not in one per end.
    void chatCallsAreParsedOnceAtTheEnd()
    {
        const auto chat = [](const QJsonObject &delta, const QJsonValue &finish) {
            return QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"index", 0}, {"delta", delta}, {"finish_reason", finish}}}}})
                .toJson(QJsonDocument::Compact);
        };
        const auto call = [](int index, const QString &args) {
            return QJsonObject{{"tool_calls", QJsonArray{QJsonObject{{"index", index}, {"id", QStringLiteral("c%1").arg(index)},
                                                                    {"function", QJsonObject{{"name", "f"}, {"arguments", args}}}}}}};
        };
        // Call 0 is split around the first end: {"x": comes before it and 1} after. Parsing at
        // that first end would see half an object and lose the call. Call 1 is no object at all
        // and provides the one warning.
        QList<QByteArray> frames{chat(call(0, QStringLiteral("{\"x\":")), QJsonValue::Null),
                                 chat(call(1, QStringLiteral("[1]")), QJsonValue::Null),
                                 chat({}, QStringLiteral("tool_calls")),
                                 chat(call(0, QStringLiteral("1}")), QJsonValue::Null)};
        for (int i = 0; i < 1000; ++i)
            frames << chat({}, QStringLiteral("tool_calls"));
        frames << "[DONE]";
        // Set up before the first frame, so that a warning given at any point of the stream is
        // counted.
        test::MessageCapture log;
        OpenAiChatProvider p;
        AiSseParseContext context;
        int ends = 0;
        for (const QByteArray &f : std::as_const(frames))
            p.parseSseFrame(f, context, [](const AiChunk &) {}, [&] { ++ends; });
        // There are 1001 finish frames and one [DONE], yet the caller is told once.
        QCOMPARE(ends, 1);
        QCOMPARE(context.stopReason, QStringLiteral("tool_use"));
        QCOMPARE(context.toolUses.size(), 2);
        QCOMPARE(aitest::compact(context.toolUses.at(0).input), QStringLiteral("{\"x\":1}"));
        QCOMPARE(context.toolUses.at(1).input, QJsonObject());
        // The one message is for call 1. A second would mean that call 0 was parsed too early or
        // that call 1 was parsed again.
        QCOMPARE(log.matching(QStringLiteral("Chat tool_call arguments parse failed")).size(), 1);
    }

    // Every string a service's event carries is bounded as it is read, whatever the size
    // and characters it comes with: a failure's message (which the user reads: its start,
    // "…" and a note of its whole length), the failure's kind, a call's id, a tool's name
    // and a stop reason.
    void serviceStringsAreBoundedWhereRead_data()
    {
        QTest::addColumn<int>("adapter");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        const QStringList fields{"message", "kind", "id", "name", "stop"};
        const auto add = [&](const QString &tag, const QString &value) {
            for (const int adapter : {0, 1, 2})
                for (const QString &field : fields) {
                    if (field == QLatin1String("stop") && adapter != 0)
                        continue; // only Anthropic passes the service's stop reason on
                    QTest::addRow("%s %s %s", adapter == 0 ? "anthropic" : adapter == 1 ? "chat" : "responses",
                                  qPrintable(field), qPrintable(tag))
                        << adapter << field << value;
                }
        };
        add(QStringLiteral("3 MB"), QString(3 * 1024 * 1024, u'm'));
        // This size and the next sit on either side of the limit: the first must be cut and noted,
        // the second must come through whole.
        add(QStringLiteral("one past the message bound"), QString(aiprovider::kMaxServiceMessageChars + 1, u'm'));
        add(QStringLiteral("at the message bound"), QString(aiprovider::kMaxServiceMessageChars, u'm'));
        // Generated: lengths of every order of magnitude, with line breaks, direction marks
        // and characters outside the basic plane.
        test::CaseRng rng(test::attackSeed(), 0);
        // The emoji is two UTF-16 units in the string, and the loop below picks single units, so
        // the values can also hold halves of a pair standing alone.
        const QString alphabet = QStringLiteral("ab\n\r\t\u202e\u2028中") + QString::fromUcs4(U"\U0001F600");
        for (int i = 0; i < test::attackCases(6); ++i) {
            QString value;
            const qint64 length = rng.size(1024 * 1024);
            value.reserve(length);
            while (value.size() < length)
                value += alphabet.at(int(rng.between(0, alphabet.size() - 1)));
            // The label goes into the row's name, so that a failing generated case can be told
            // from the others.
            add(QStringLiteral("generated %1 (%2)").arg(i).arg(rng.label()), value);
        }
    }
    void serviceStringsAreBoundedWhereRead()
    {
        QFETCH(int, adapter);
        QFETCH(QString, field);
        QFETCH(QString, value);
        const auto json = [](const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); };
        // Both halves of an error need a failure frame; the other fields belong to a tool call or
        // a stop. Only the field under test gets the long value, the rest stay short, so a size
        // that is too large has one possible source.
        const bool isFailure = field == QLatin1String("message") || field == QLatin1String("kind");
        const QString message = field == QLatin1String("message") ? value : QStringLiteral("Overloaded");
        const QString kind = field == QLatin1String("kind") ? value : QStringLiteral("overloaded_error");
        const QString id = field == QLatin1String("id") ? value : QStringLiteral("c1");
        const QString name = field == QLatin1String("name") ? value : QStringLiteral("n");
        QByteArray frame;
        if (adapter == 0) {
            frame = isFailure ? json({{"type", "error"}, {"error", QJsonObject{{"type", kind}, {"message", message}}}})
                    : field == QLatin1String("stop")
                        ? json({{"type", "message_delta"}, {"delta", QJsonObject{{"stop_reason", value}}}})
                        : json({{"type", "content_block_start"}, {"content_block", QJsonObject{{"type", "tool_use"}, {"id", id}, {"name", name}}}});
        } else if (adapter == 1) {
            // The adapters differ in where the error sits: at the top level here, inside the
            // response object for the responses adapter. Both take its kind from "code", while
            // Anthropic uses "type".
            frame = isFailure ? json({{"error", QJsonObject{{"code", kind}, {"message", message}}}})
                              : json({{"choices", QJsonArray{QJsonObject{{"index", 0},
                                                                         {"delta", QJsonObject{{"tool_calls", QJsonArray{QJsonObject{
                                                                                                    {"index", 0}, {"id", id},
                                                                                                    {"function", QJsonObject{{"name", name}}}}}}}}}}}});
        } else {
            frame = isFailure ? json({{"type", "response.failed"},
                                      {"response", QJsonObject{{"error", QJsonObject{{"code", kind}, {"message", message}}}}}})
                              : json({{"type", "response.output_item.added"},
                                      {"item", QJsonObject{{"type", "function_call"}, {"call_id", id}, {"name", name}}}});
        }
        const std::unique_ptr<IAiProvider> p = adapterOf(adapter);
        AiSseParseContext context;
        p->parseSseFrame(frame, context, [](const AiChunk &) {}, [] {});
        // Ends the chat response, which is when that adapter finishes its calls. For the responses
        // adapter this payload is no end, as a row of frames_data() shows.
        p->parseSseFrame("[DONE]", context, [](const AiChunk &) {}, [] {});

        QString got;
        qsizetype bound = 0;
        if (field == QLatin1String("message")) {
            got = context.error;
            // Its start, and past the bound "…" with the note of its whole length.
            const QString trimmed = value.trimmed();
            // Blanks at both ends go before the text is measured or cut. One character less than
            // the bound is compared, since the last place may be taken by the "…".
            QVERIFY(got.startsWith(trimmed.left(aiprovider::kMaxServiceMessageChars - 1)));
            // The note appears only past the bound, and its number is the trimmed length, not the
            // length received or kept.
            const bool cut = trimmed.size() > aiprovider::kMaxServiceMessageChars;
            QCOMPARE(got.contains(QStringLiteral("…（服务发来的这段文字共 %1 字").arg(trimmed.size())), cut);
            // The 64 leaves room for what follows the kept start: the note with its number, and
            // the kind in parentheses.
            bound = aiprovider::kMaxServiceMessageChars + 64;
        } else if (field == QLatin1String("kind")) {
            got = context.error;
            // The message is the short "Overloaded" here, so all but 13 characters of the error
            // are the kind, which is held to the bound for names.
            bound = QStringLiteral("Overloaded ()").size() + clientbounds::kMaxNameChars;
        } else if (field == QLatin1String("stop")) {
            got = context.stopReason;
            bound = aiprovider::kMaxStopReasonChars;
        } else {
            QCOMPARE(context.toolUses.size(), 1);
            got = field == QLatin1String("id") ? context.toolUses.first().id : context.toolUses.first().name;
            bound = field == QLatin1String("id") ? clientbounds::kMaxIdChars : clientbounds::kMaxNameChars;
        }
        // Keeps an adapter from meeting the bound by dropping the string. An empty result is
        // accepted only for a value of nothing but blanks.
        QVERIFY2(!got.isEmpty() || value.trimmed().isEmpty(), qPrintable(field));
        // Reports sizes and not the text, which can be megabytes long.
        QVERIFY2(got.size() <= bound, qPrintable(QStringLiteral("%1 of %2 characters kept %3").arg(field).arg(value.size()).arg(got.size())));
    }

    void sseReader_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QStringList>("payloads");
        QTest::addColumn<QByteArray>("pending");
        // An event ends at a blank line, whichever of the three line ends the stream uses. One
        // space after "data:" is optional and not part of the payload.
        QTest::newRow("LF") << QByteArray("data: a\n\ndata:b\n\n") << QStringList {"a", "b"} << QByteArray();
        QTest::newRow("CRLF") << QByteArray("data: a\r\n\r\ndata: b\r\n\r\n") << QStringList {"a", "b"} << QByteArray();
        QTest::newRow("CR") << QByteArray("data: a\r\rdata: b\r\r") << QStringList {"a", "b"} << QByteArray();
        QTest::newRow("two data lines joined") << QByteArray("data: x\ndata: y\n\n") << QStringList {"x\ny"} << QByteArray();
        // An event with a name but no data, and a comment line, give no payload, not an empty one.
        QTest::newRow("name only, comment") << QByteArray("event: ping\n\n: hi\n\ndata: z\n\n") << QStringList {"z"} << QByteArray();
        // The last event lacks its blank line, so it is not handed out. Its bytes stay in
        // pending() complete, with the "data:" before them.
        QTest::newRow("unfinished tail") << QByteArray("data: a\n\ndata: b\n") << QStringList {"a"} << QByteArray("data: b\n");
        // A body that is no event stream gives no payloads but can still be read whole from
        // pending().
        QTest::newRow("plain JSON body") << QByteArray("{\"error\":1}") << QStringList {} << QByteArray("{\"error\":1}");
    }
    void sseReader()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QStringList, payloads);
        QFETCH(QByteArray, pending);
        // Whole, and one byte per read (a CR LF pair split across reads counts once).
        for (int step : {int(stream.size()), 1}) {
            // Each pass starts with a new reader, so that nothing pending from the first can help
            // the second.
            SseEventReader reader;
            QStringList got;
            QByteArray payload;
            for (qsizetype i = 0; i < stream.size(); i += step) {
                reader.append(stream.mid(i, step));
                // Emptied after every read, as one read can complete several events and the next
                // may complete none.
                while (reader.nextPayload(&payload))
                    got << QString::fromUtf8(payload);
            }
            QCOMPARE(got, payloads);
            QCOMPARE(reader.pending(), pending);
        }
    }
};

// QTEST_MAIN creates the application object that QPixmap needs before it can be used. The include
// after it brings in the code moc makes for the Q_OBJECT class above, which has no header of its
// own.
QTEST_MAIN(TestAiProviders)
#include "tst_aiproviders.moc"
