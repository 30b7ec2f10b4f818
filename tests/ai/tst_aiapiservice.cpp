#include "ai/aiapiservice.h"
#include "aitestutil.h"
#include "app/networkproxy.h"
#include "loopbackaiserver.h"
#include "proxypeers.h"

#include <QSignalSpy>
#include <QTest>

using namespace vorpix;

namespace {

const QString kKey = QStringLiteral("sk-test-0123456789abcdef");

// One request through the service, with everything the caller heard.
struct Call {
    QStringList trace; // chunks, then "error:…" or "overflow:…"
    int ends = 0;
    AiRequestHandle handle;
};

std::shared_ptr<Call> send(const AiRequest &request)
{
    auto call = std::make_shared<Call>();
    std::weak_ptr<Call> weak = call;
    AiRequest r = request;
    if (r.onContextOverflow) {
        r.onContextOverflow = [weak](const QString &text) {
            if (auto c = weak.lock()) {
                c->trace << QStringLiteral("overflow:") + text;
                ++c->ends;
            }
        };
    }
    call->handle = AiApiService::instance().sendStreaming(
        r,
        [weak](const AiChunk &chunk) {
            if (auto c = weak.lock()) {
                c->trace << aitest::describe(chunk);
                if (chunk.done)
                    ++c->ends;
            }
        },
        [weak](const QString &text) {
            if (auto c = weak.lock()) {
                c->trace << QStringLiteral("error:") + text;
                ++c->ends;
            }
        });
    return call;
}

AiRequest request(const LoopbackAiServer &server, AiRequest::Provider provider = AiRequest::Anthropic)
{
    AiRequest r;
    r.provider = provider;
    r.endpoint = server.url(QStringLiteral("/v1"));
    r.apiKey = kKey;
    r.model = QStringLiteral("m1");
    r.messages = {{0, QStringLiteral("hi"), QPixmap()}};
    return r;
}

// Qt never proxies loopback names, so the proxied target is reached by this machine's
// own name, and only where that name resolves to a loopback address.
} // namespace

class TestAiApiService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), QString(), QString(), std::nullopt,
                           QStringLiteral("configured-key"));
    }

    void init() { ConfigManager::instance().setAiUseResponsesApi(false); }

    // Each service's recorded stream, LF and CRLF framed, in 7-byte reads: deltas in
    // order, then exactly one end.
    void streams_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<bool>("responsesApi");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("trace");
        const QString anthropicTool = "usage:25/1|text:I'll take |text:a screenshot.|usage:0/89|"
                                      "done:tool_use[toolu_01A screenshot {\"max_edge\":1280,\"monitor\":1}]";
        const QString chatTool = "text:Looking|usage:120/17|done:tool_use[call_abc screenshot {\"monitor\":2}; call_def click {\"x\":5}]";
        for (const bool crlf : {false, true}) {
            const char *f = crlf ? " CRLF" : " LF";
            QTest::addRow("anthropic%s", f) << int(AiRequest::Anthropic) << false << "anthropic_tool.sse" << "/v1/messages" << anthropicTool;
            QTest::addRow("openai chat%s", f) << int(AiRequest::OpenAi) << false << "chat_tool.sse" << "/v1/chat/completions" << chatTool;
            QTest::addRow("custom%s", f) << int(AiRequest::Custom) << true << "chat_text.sse" << "/v1/chat/completions"
                                         << "text:Hello|text:, 世界|done:max_tokens[]";
            QTest::addRow("responses%s", f) << int(AiRequest::OpenAi) << true << "responses_tool.sse" << "/v1/responses"
                                            << "text:Sure|usage:50/12|done:tool_use[call_9 click {\"x\":10,\"y\":20}]";
            QTest::addRow("anthropic error event%s", f) << int(AiRequest::Anthropic) << false << "anthropic_error.sse" << "/v1/messages"
                                                        << "usage:12/1|text:Partial|error:AI 请求失败 · Overloaded (overloaded_error)";
            QTest::addRow("responses failed%s", f) << int(AiRequest::OpenAi) << true << "responses_failed.sse" << "/v1/responses"
                                                   << "text:Hel|error:AI 请求失败 · The model failed to respond. (server_error)";
        }
    }
    void streams()
    {
        QFETCH(int, provider);
        QFETCH(bool, responsesApi);
        QFETCH(QString, fixture);
        QFETCH(QString, path);
        QFETCH(QString, trace);
        ConfigManager::instance().setAiUseResponsesApi(responsesApi);
        QByteArray stream = aitest::fixture(fixture);
        if (QByteArray(QTest::currentDataTag()).endsWith("CRLF"))
            stream = aitest::toCrlf(stream);
        LoopbackAiServer server;
        server.answers = {LoopbackAiServer::sse(stream, 7)};
        QSignalSpy started(&AiApiService::instance(), &AiApiService::requestStarted);
        QSignalSpy finished(&AiApiService::instance(), &AiApiService::requestFinished);
        auto call = send(request(server, AiRequest::Provider(provider)));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(call->trace.join(u'|'), trace);
        QCOMPARE(call->ends, 1);
        QCOMPARE(started.size(), 1);
        QCOMPARE(server.requests.size(), 1);
        const LoopbackAiServer::Request &r = server.requests.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(QString::fromLatin1(r.path), path);
        QCOMPARE(r.headers.value("accept"), QByteArray("text/event-stream"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
        if (provider == AiRequest::Anthropic) {
            QCOMPARE(r.headers.value("x-api-key"), kKey.toUtf8());
            QCOMPARE(r.headers.value("anthropic-version"), QByteArray("2023-06-01"));
        } else {
            QCOMPARE(r.headers.value("authorization"), "Bearer " + kKey.toUtf8());
        }
        QCOMPARE(QJsonDocument::fromJson(r.body).object().value(QLatin1String("model")).toString(), QStringLiteral("m1"));
        QTRY_COMPARE(AiApiService::instance().activeCount(), 0);
    }

    // The deltas reach the caller while the service holds its connection open, and an
    // answer that is whole ends the request there: it does not wait for the service to
    // close, and a cancel afterwards changes nothing.
    void deltasArriveAsTheyStream()
    {
        LoopbackAiServer server;
        LoopbackAiServer::Answer a = LoopbackAiServer::sse(aitest::fixture(QStringLiteral("anthropic_text.sse")));
        a.holdOpen = true;
        server.answers = {a};
        auto call = send(request(server));
        QTRY_VERIFY(call->trace.contains(QStringLiteral("text:Hello")));
        QTRY_VERIFY(call->trace.contains(QStringLiteral("done:end_turn[]")));
        QCOMPARE(call->ends, 1);
        QTRY_VERIFY(!call->handle.isActive());
        QTRY_COMPARE(AiApiService::instance().activeCount(), 0);
        call->handle.cancel();
        QCOMPARE(call->ends, 1);
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("withOverflowCallback");
        QTest::addColumn<QString>("starts");
        QTest::addColumn<QStringList>("contains");
        QTest::addColumn<QStringList>("lacks");
        QTest::newRow("401 quoted, no hint") << 401 << QByteArray("application/json")
                                             << QByteArray(R"({"error":{"type":"authentication_error","message":"invalid x-api-key"}})") << false
                                             << "error:AI 请求失败 · " << QStringList {"(HTTP 401)\n{\"error\"", "invalid x-api-key"}
                                             << QStringList {"提示"};
        QTest::newRow("400 unknown model hint") << 400 << QByteArray("application/json")
                                                << QByteArray(R"({"error":{"message":"The model `m1` does not exist"}})") << false
                                                << "error:AI 请求失败 · " << QStringList {"(HTTP 400)", "提示：聊天模型可能未设置"} << QStringList {};
        QTest::newRow("429 with a body is not retried") << 429 << QByteArray("application/json")
                                                        << QByteArray(R"({"error":{"message":"Rate limit"}})") << false
                                                        << "error:AI 请求失败 · " << QStringList {"(HTTP 429)"} << QStringList {};
        QTest::newRow("overflow to its callback") << 400 << QByteArray("application/json")
                                                  << QByteArray(R"({"error":{"code":"context_length_exceeded","message":"Maximum context length is 128000 tokens."}})")
                                                  << true << "overflow:AI 请求失败 · " << QStringList {"(HTTP 400)"} << QStringList {};
        QTest::newRow("overflow without a callback") << 413 << QByteArray("text/plain") << QByteArray("Request Entity Too Large") << false
                                                     << "error:AI 请求失败 · " << QStringList {"(HTTP 413)"} << QStringList {};
        QTest::newRow("HTML page") << 200 << QByteArray("text/html")
                                   << QByteArray("<!DOCTYPE html><html><title>Home</title></html>") << false
                                   << "error:AI 接口地址不对" << QStringList {"当前地址：http://127.0.0.1:", "/v1/messages"}
                                   << QStringList {};
        QTest::newRow("plain JSON, no events") << 200 << QByteArray("application/json") << QByteArray(R"({"id":"x"})") << false
                                               << "error:AI 的回答里没有文字（HTTP 200，模型 m1）" << QStringList {"没读完的剩余内容：{\"id\":\"x\"}"}
                                               << QStringList {};
        QTest::newRow("stream that only stops") << 200 << QByteArray("text/event-stream")
                                                << QByteArray("data: {\"type\":\"message_stop\"}\r\n\r\n") << false
                                                << "error:AI 的回答里没有文字（HTTP 200，模型 m1）" << QStringList {} << QStringList {"剩余内容"};
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, withOverflowCallback);
        QFETCH(QString, starts);
        QFETCH(QStringList, contains);
        QFETCH(QStringList, lacks);
        LoopbackAiServer server;
        server.answers = {LoopbackAiServer::status(status, body, contentType)};
        AiRequest r = request(server);
        if (withOverflowCallback)
            r.onContextOverflow = [](const QString &) {};
        QSignalSpy finished(&AiApiService::instance(), &AiApiService::requestFinished);
        auto call = send(r);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(call->ends, 1);
        QCOMPARE(call->trace.size(), 1);
        const QString text = call->trace.first();
        QVERIFY2(text.startsWith(starts), qPrintable(text));
        for (const QString &c : contains)
            QVERIFY2(text.contains(c), qPrintable(text));
        for (const QString &c : lacks)
            QVERIFY2(!text.contains(c), qPrintable(text));
        QCOMPARE(server.requests.size(), 1);
    }

    // A service that sends more than any answer holds, in any one part of a stream, is
    // cut off while it still sends: the request fails with the reason.
    void streamsPastTheirBounds_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<bool>("responsesApi");
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("reason");
        const auto event = [](const QJsonObject &o) -> QByteArray {
            return "data: " + QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n\n";
        };
        const auto chat = [&](const QJsonObject &delta) -> QByteArray {
            return event({{"choices", QJsonArray{QJsonObject{{"index", 0}, {"delta", delta}, {"finish_reason", QJsonValue::Null}}}}});
        };
        const QString piece(64 * 1024, u'x');
        const int pieces = int(AiApiService::kMaxResponseToolChars / piece.size()) + 1;
        const QString events = QStringLiteral("一条消息超过了 32 MB 还没有结束");
        const QString toolChars = QStringLiteral("工具调用超过了 4 MB");

        QTest::newRow("one data line without end")
            << int(AiRequest::Custom) << false
            << QByteArray("data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"")
                   + QByteArray(AiApiService::kMaxEventBytes + 1024, 'x')
            << events;
        QTest::newRow("data lines without a blank line") << int(AiRequest::Custom) << false
                                                         << QByteArray("data: x\n").repeated(AiApiService::kMaxEventBytes / 8 + 1024)
                                                         << events;

        QByteArray args = chat({{"tool_calls", QJsonArray{QJsonObject{{"index", 0}, {"id", "c"},
                                                                       {"function", QJsonObject{{"name", "click"}, {"arguments", "{"}}}}}}});
        for (int i = 0; i < pieces; ++i)
            args += chat({{"tool_calls", QJsonArray{QJsonObject{{"index", 0}, {"function", QJsonObject{{"arguments", piece}}}}}}});
        QTest::newRow("chat arguments without end") << int(AiRequest::Custom) << false << args << toolChars;

        QByteArray spread;
        for (int i = 0; i < pieces; ++i)
            spread += chat({{"tool_calls", QJsonArray{QJsonObject{{"index", i}, {"id", QStringLiteral("c%1").arg(i)},
                                                                  {"function", QJsonObject{{"name", "n"}, {"arguments", piece}}}}}}});
        QTest::newRow("chat arguments over many calls") << int(AiRequest::Custom) << false << spread << toolChars;

        QByteArray anthropic = event({{"type", "content_block_start"}, {"index", 0},
                                      {"content_block", QJsonObject{{"type", "tool_use"}, {"id", "t"}, {"name", "click"}}}});
        for (int i = 0; i < pieces; ++i)
            anthropic += event({{"type", "content_block_delta"}, {"index", 0},
                                {"delta", QJsonObject{{"type", "input_json_delta"}, {"partial_json", piece}}}});
        QTest::newRow("anthropic arguments without end") << int(AiRequest::Anthropic) << false << anthropic << toolChars;

        QByteArray responses = event({{"type", "response.output_item.added"},
                                      {"item", QJsonObject{{"type", "function_call"}, {"call_id", "c"}, {"name", "click"}}}});
        for (int i = 0; i < pieces; ++i)
            responses += event({{"type", "response.function_call_arguments.delta"}, {"delta", piece}});
        QTest::newRow("responses arguments without end") << int(AiRequest::OpenAi) << true << responses << toolChars;

        QByteArray calls;
        for (int i = 0; i <= AiApiService::kMaxResponseToolCalls; ++i)
            calls += chat({{"tool_calls", QJsonArray{QJsonObject{{"index", i}, {"function", QJsonObject{{"name", "n"}}}}}}});
        QTest::newRow("calls without end") << int(AiRequest::Custom) << false << calls
                                           << QStringLiteral("要调用的工具超过了 %1 个").arg(AiApiService::kMaxResponseToolCalls);

        QByteArray text;
        for (qsizetype n = 0; n <= AiApiService::kMaxResponseTextChars; n += piece.size())
            text += chat({{"content", piece}});
        QTest::newRow("text without end") << int(AiRequest::Custom) << false << text
                                          << QStringLiteral("文字（含模型的思考过程）超过了 %1 字").arg(AiApiService::kMaxResponseTextChars);
    }
    void streamsPastTheirBounds()
    {
        QFETCH(int, provider);
        QFETCH(bool, responsesApi);
        QFETCH(QByteArray, stream);
        QFETCH(QString, reason);
        ConfigManager::instance().setAiUseResponsesApi(responsesApi);
        LoopbackAiServer server;
        LoopbackAiServer::Answer answer = LoopbackAiServer::sse(stream, 256 * 1024);
        answer.holdOpen = true; // the service would go on
        server.answers = {answer};
        auto call = send(request(server, AiRequest::Provider(provider)));
        QTRY_COMPARE_WITH_TIMEOUT(call->ends, 1, test::scaledMs(60000));
        const QString end = call->trace.last();
        QVERIFY2(end.startsWith(QStringLiteral("error:AI 请求失败 · ")) && end.contains(reason), qPrintable(end.left(300)));
        QTRY_VERIFY(!call->handle.isActive());
        // Nothing of the text past the bound reached the caller.
        qsizetype delivered = 0;
        for (const QString &t : std::as_const(call->trace))
            if (t.startsWith(QStringLiteral("text:")))
                delivered += t.size() - 5;
        QVERIFY(delivered <= AiApiService::kMaxResponseTextChars);
    }

    // 503 and 429 (without body) are retried after 1 s and 2 s, or after the service's
    // longer Retry-After, and the third attempt succeeds.
    void retriesThenSucceeds()
    {
        test::MessageCapture log;
        LoopbackAiServer server;
        LoopbackAiServer::Answer limited = LoopbackAiServer::status(429);
        limited.headers << qMakePair(QByteArray("Retry-After"), QByteArray("3"));
        server.answers = {LoopbackAiServer::status(503), limited, LoopbackAiServer::sse(aitest::fixture(QStringLiteral("anthropic_text.sse")))};
        QSignalSpy started(&AiApiService::instance(), &AiApiService::requestStarted);
        QSignalSpy finished(&AiApiService::instance(), &AiApiService::requestFinished);
        auto call = send(request(server));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, test::scaledMs(15000));
        QCOMPARE(call->trace.join(u'|'), QStringLiteral("usage:12/1|text:Hello|text:, 世界|usage:12/6|done:end_turn[]"));
        QCOMPARE(server.requests.size(), 3);
        QCOMPARE(started.size(), 1);
        const QStringList retries = log.matching(QStringLiteral("AI request · failed, trying again after a pause"));
        QCOMPARE(retries.size(), 2);
        QVERIFY2(retries[0].contains(QLatin1String("attempt = 1 delay = 1000 ms httpCode = 503")), qPrintable(retries[0]));
        QVERIFY2(retries[1].contains(QLatin1String("attempt = 2 delay = 3000 ms httpCode = 429")), qPrintable(retries[1]));
    }

    void retriesRunOut()
    {
        test::MessageCapture log;
        LoopbackAiServer server;
        server.answers = {LoopbackAiServer::status(503)};
        QSignalSpy started(&AiApiService::instance(), &AiApiService::requestStarted);
        QSignalSpy finished(&AiApiService::instance(), &AiApiService::requestFinished);
        auto call = send(request(server));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, test::scaledMs(20000));
        QCOMPARE(server.requests.size(), 4);
        QCOMPARE(call->ends, 1);
        QVERIFY2(call->trace.first().contains(QLatin1String("(HTTP 503)")), qPrintable(call->trace.first()));
        QCOMPARE(started.size(), 1);
        const QStringList retries = log.matching(QStringLiteral("AI request · failed, trying again after a pause"));
        QCOMPARE(retries.size(), 3);
        QVERIFY(retries[2].contains(QLatin1String("attempt = 3 delay = 4000 ms")));

        // With noRetry the first failure is the answer.
        AiRequest r = request(server);
        r.noRetry = true;
        auto once = send(r);
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(server.requests.size(), 5);
        QCOMPARE(started.size(), 2);
        QCOMPARE(once->ends, 1);
    }

    // An address nothing answers at fails with its first attempt and names the reason;
    // a stream the service breaks off before its first event is still worth the back-off.
    void unansweredAddressesFailAtOnce_data()
    {
        QTest::addColumn<QString>("endpoint"); // %1: a port that refuses
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:%1/v1") << QStringLiteral("拒绝了连接");
        // The final dot makes the name absolute: no search domain of the machine's
        // resolver is tried after it.
        QTest::newRow("name that does not resolve") << QStringLiteral("http://vorpix-ai-service.invalid./v1")
                                                    << QStringLiteral("找不到服务器 vorpix-ai-service.invalid.");
    }
    void unansweredAddressesFailAtOnce()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, reason);
        test::MessageCapture log;
        LoopbackAiServer unused;
        test::RefusingPort refusing;
        AiRequest r = request(unused);
        r.endpoint = endpoint.contains(u'%') ? endpoint.arg(refusing.port()) : endpoint;
        QSignalSpy finished(&AiApiService::instance(), &AiApiService::requestFinished);
        auto call = send(r);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, test::scaledMs(30000));
        QCOMPARE(call->ends, 1);
        const QString text = call->trace.value(0);
        QVERIFY2(text.startsWith(QStringLiteral("error:AI 请求失败 · ")) && text.contains(reason), qPrintable(text));
        // No HTTP answer came, so none is named.
        QVERIFY2(!text.contains(QLatin1String("HTTP")), qPrintable(text));
        QVERIFY2(!log.contains(QStringLiteral("AI request · failed, trying again after a pause")), qPrintable(log.matching(QStringLiteral("AI request · failed, trying again after a pause")).join(u'\n')));
        QCOMPARE(log.matching(QStringLiteral("AI request · provider =")).size(), 1);
    }

    // An answer that ends before the first byte of its body was cut off, and is worth
    // the back-off: the connection closed after the head (which the network layer may
    // report as a complete, empty answer when the close comes with the head) or an empty
    // stream. An answer that states its length as none is what the service meant.
    void emptyAnswers_data()
    {
        QTest::addColumn<LoopbackAiServer::Answer>("first");
        QTest::addColumn<bool>("retried");
        QTest::newRow("closed after the head") << LoopbackAiServer::dropped() << true;
        QTest::newRow("empty stream") << LoopbackAiServer::sse(QByteArray()) << true;
        LoopbackAiServer::Answer none = LoopbackAiServer::sse(QByteArray());
        none.lengthGiven = true;
        QTest::newRow("stated as empty") << none << false;
    }
    void emptyAnswers()
    {
        QFETCH(LoopbackAiServer::Answer, first);
        QFETCH(bool, retried);
        test::MessageCapture log;
        LoopbackAiServer server;
        server.answers = {first, LoopbackAiServer::sse(aitest::fixture(QStringLiteral("anthropic_text.sse")))};
        QSignalSpy finished(&AiApiService::instance(), &AiApiService::requestFinished);
        auto call = send(request(server));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, test::scaledMs(15000));
        const QStringList retries = log.matching(QStringLiteral("AI request · failed, trying again after a pause"));
        if (!retried) {
            QVERIFY2(call->trace.join(u'|').startsWith(QStringLiteral("error:AI 的回答里没有文字（HTTP 200")),
                     qPrintable(call->trace.join(u'|')));
            QCOMPARE(server.requests.size(), 1);
            QCOMPARE(retries.size(), 0);
            return;
        }
        QCOMPARE(call->trace.join(u'|'), QStringLiteral("usage:12/1|text:Hello|text:, 世界|usage:12/6|done:end_turn[]"));
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(retries.size(), 1);
        QVERIFY2(retries[0].contains(QLatin1String("attempt = 1 delay = 1000 ms")), qPrintable(retries[0]));
        QVERIFY2(retries[0].contains(QLatin1String("failure = closed")), qPrintable(retries[0])); // the remote end closed
    }

    // Cancelling while a retry waits ends the request there: no callback, no further
    // attempt.
    void cancelDuringBackOff()
    {
        test::MessageCapture log;
        LoopbackAiServer server;
        server.answers = {LoopbackAiServer::status(503), LoopbackAiServer::sse(aitest::fixture(QStringLiteral("anthropic_text.sse")))};
        QSignalSpy finished(&AiApiService::instance(), &AiApiService::requestFinished);
        auto call = send(request(server));
        QTRY_VERIFY(log.contains(QStringLiteral("AI request · failed, trying again after a pause")));
        QVERIFY(call->handle.isActive());
        QVERIFY(!call->handle.reply());
        call->handle.cancel();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(AiApiService::instance().activeCount(), 0);
        // A later request that waits the same back-off, started after the cancel: once
        // it has its answer, the cancelled one's back-off has run out too, and it sent
        // nothing more (one request of its own, two of the later one).
        server.answers = {LoopbackAiServer::status(503), LoopbackAiServer::sse(aitest::fixture(QStringLiteral("anthropic_text.sse")))};
        auto later = send(request(server));
        QTRY_COMPARE_WITH_TIMEOUT(later->ends, 1, test::scaledMs(15000));
        QCOMPARE(server.requests.size(), 3);
        QVERIFY(call->trace.isEmpty());
        // The answer's end comes with its last event, before the reply closes.
        QTRY_COMPARE(finished.size(), 2);
    }

    // Aborting the reply itself (before any byte) is a failure, never retried.
    void abortThroughTheReply()
    {
        LoopbackAiServer server;
        LoopbackAiServer::Answer silent;
        silent.holdOpen = true;
        server.answers = {silent};
        AiRequest r = request(server);
        auto call = send(r);
        QVERIFY(call->handle.reply());
        QTRY_COMPARE(server.requests.size(), 1);
        call->handle.reply()->abort();
        QTRY_COMPARE(call->ends, 1);
        QVERIFY2(call->trace.first().startsWith(QStringLiteral("error:AI 请求失败 · ")), qPrintable(call->trace.join(u'|')));
        // No retry follows, not even after the first back-off would have run out: a later
        // request that waits that back-off gets its answer, and the server saw only its
        // two attempts besides the aborted one.
        server.answers = {LoopbackAiServer::status(503), LoopbackAiServer::sse(aitest::fixture(QStringLiteral("chat_text.sse")))};
        auto later = send(request(server));
        QTRY_COMPARE_WITH_TIMEOUT(later->ends, 1, test::scaledMs(15000));
        QCOMPARE(server.requests.size(), 3);
        QCOMPARE(call->ends, 1);
        QCOMPARE(AiApiService::instance().activeCount(), 0);
    }

    void keys()
    {
        LoopbackAiServer server;
        server.answers = {LoopbackAiServer::sse(aitest::fixture(QStringLiteral("chat_text.sse")))};
        // An explicit empty key is refused at once, though a key is configured.
        AiRequest r = request(server, AiRequest::Custom);
        r.apiKey.clear();
        r.explicitKey = true;
        auto refused = send(r);
        QVERIFY(refused->handle.isNull());
        QCOMPARE(refused->trace, QStringList {QStringLiteral("error:") + AiApiService::missingKeyText()});
        // Allowed to go without: no credential header.
        r.keyOptional = true;
        auto keyless = send(r);
        QTRY_COMPARE(keyless->ends, 1);
        QVERIFY(!server.requests.last().headers.contains("authorization"));
        // Without explicitKey the configured key fills in.
        r.explicitKey = false;
        r.keyOptional = false;
        auto configured = send(r);
        QTRY_COMPARE(configured->ends, 1);
        QCOMPARE(server.requests.last().headers.value("authorization"), QByteArray("Bearer configured-key"));
        QVERIFY(AiApiService::instance().hasApiKey());
    }

    // Neither the key nor the password of an endpoint URL reaches a log line or an
    // error text, even when the service echoes them.
    void secretsStayOut()
    {
        test::MessageCapture log(true);
        LoopbackAiServer server;
        server.answers = {LoopbackAiServer::status(401, (R"({"error":{"message":"Incorrect API key provided: )" + kKey + R"( for hunter2"}})").toUtf8())};
        AiRequest r = request(server);
        r.endpoint = QStringLiteral("http://bob:hunter2@127.0.0.1:%1/v1").arg(server.serverPort());
        auto call = send(r);
        QTRY_COMPARE(call->ends, 1);
        const QString text = call->trace.first();
        QVERIFY2(text.contains(QLatin1String("Incorrect API key provided: [REDACTED]")), qPrintable(text));
        QVERIFY(log.contains(QStringLiteral("endpoint = http://127.0.0.1:%1/v1/messages").arg(server.serverPort())));
        for (const QString &secret : {kKey, QStringLiteral("hunter2"), QStringLiteral("bob:")}) {
            QVERIFY2(!text.contains(secret), qPrintable(text));
            QVERIFY2(log.matching(secret).isEmpty(), qPrintable(log.matching(secret).join(u'\n')));
        }
    }

    // The application's proxy settings carry AI requests too.
    void throughTinyproxy()
    {
        test::ProxyPeers proxy;
        QVERIFY2(proxy.startHttp(), "tinyproxy is installed by scripts/setup.sh");
        // Qt never sends loopback addresses or "localhost" through a proxy; the target is
        // named so that it goes through.
        LoopbackAiServer server(QHostAddress::LocalHost, test::ProxyPeers::kProxiedHost);
        server.answers = {LoopbackAiServer::sse(aitest::fixture(QStringLiteral("anthropic_text.sse")))};
        ConfigManager::NetworkProxySettings settings;
        settings.mode = QStringLiteral("manual");
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = proxy.httpPort();
        settings.user = test::ProxyPeers::kUser;
        NetworkProxy::apply(settings, test::ProxyPeers::kPassword);
        auto call = send(request(server));
        QTRY_COMPARE_WITH_TIMEOUT(call->ends, 1, test::scaledMs(15000));
        NetworkProxy::apply(ConfigManager::NetworkProxySettings {}, QString());
        proxy.stop();
        QCOMPARE(call->trace.join(u'|'), QStringLiteral("usage:12/1|text:Hello|text:, 世界|usage:12/6|done:end_turn[]"));
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(server.requests.first().headers.value("via").contains("tinyproxy"));
    }
};

QTEST_MAIN(TestAiApiService)
#include "tst_aiapiservice.moc"
