// Streamed AI answers: how fast each adapter turns a 10,000-event stream into chunks
// (beside parsing the same event payloads as bare JSON), how long the first text
// delta takes to reach the caller on loopback (beside a bare network request reading
// its first bytes from the same server), and how long a request to an address nothing
// answers at takes to fail (beside curl asking the same address).
#include "ai/aiapiservice.h"
#include "base/httpexchange.h"
#include "config/configmanager.h"
#include "loopbackaiserver.h"

#include "../common/privatehome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

// BM_ParseStream also uses this as its pass mark, so the streams and the check grow together. The
// output_tokens figures inside the closing events are plain text and do not follow it.
constexpr int kEvents = 10000;

// A stream of kEvents text deltas in each protocol's own framing, with its opening
// and closing events.
QByteArray makeStream(int adapter)
{
    QByteArray s;
    // It is pasted into JSON string literals unescaped, so it must hold no quote, backslash or
    // control character. The two Chinese characters take three bytes each in UTF-8, which makes
    // the text 35 bytes long and lets a read boundary fall inside a character.
    const QByteArray delta = "Lorem ipsum dolor sit amet, 中文 ";
    switch (adapter) {
    case 0:
        // The empty line after the data line is what ends an event in this format. Without it, two
        // neighbouring events would run together into one.
        s += "event: message_start\ndata: {\"type\":\"message_start\",\"message\":{\"id\":\"m\",\"usage\":{\"input_tokens\":9}}}\n\n";
        s += "event: content_block_start\ndata: {\"type\":\"content_block_start\",\"index\":0,\"content_block\":{\"type\":\"text\",\"text\":\"\"}}\n\n";
        for (int i = 0; i < kEvents; ++i)
            s += "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":0,\"delta\":{\"type\":\"text_delta\",\"text\":\"" + delta + "\"}}\n\n";
        s += "event: message_delta\ndata: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"end_turn\"},\"usage\":{\"output_tokens\":10000}}\n\n";
        s += "event: message_stop\ndata: {\"type\":\"message_stop\"}\n\n";
        break;
    case 1:
        for (int i = 0; i < kEvents; ++i)
            s += "data: {\"id\":\"c\",\"object\":\"chat.completion.chunk\",\"created\":1,\"model\":\"gpt-4o\",\"choices\":[{\"index\":0,\"delta\":{\"content\":\"" + delta + "\"},\"finish_reason\":null}]}\n\n";
        // The last payload, [DONE], is a bare marker and not JSON, unlike the other payloads of
        // this stream.
        s += "data: {\"id\":\"c\",\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\ndata: [DONE]\n\n";
        break;
    default:
        // The sequence number grows from one to four digits, so these events are not all of the
        // same length, and the text has to be joined from two pieces around it.
        for (int i = 0; i < kEvents; ++i)
            s += "event: response.output_text.delta\ndata: {\"type\":\"response.output_text.delta\",\"sequence_number\":" + QByteArray::number(i)
                + ",\"item_id\":\"msg\",\"output_index\":0,\"content_index\":0,\"delta\":\"" + delta + "\"}\n\n";
        s += "event: response.completed\ndata: {\"type\":\"response.completed\",\"response\":{\"usage\":{\"input_tokens\":9,\"output_tokens\":10000}}}\n\n";
    }
    return s;
}

// The numbers have to mean the same here, in makeStream and in kNames: 0 and 1 are picked by name
// and anything else falls through to the Responses adapter. A mismatch would feed one protocol's
// stream to another's parser.
std::unique_ptr<IAiProvider> adapterOf(int adapter)
{
    if (adapter == 0)
        return std::make_unique<AnthropicProvider>();
    if (adapter == 1)
        return std::make_unique<OpenAiChatProvider>();
    return std::make_unique<OpenAiResponsesProvider>();
}

// Indexed straight from the benchmark argument without a range check, so a wider DenseRange needs
// a new entry here first.
const char *const kNames[] = {"anthropic", "chat_completions", "responses"};

} // namespace

static void BM_ParseStream(benchmark::State &state)
{
    const int adapter = int(state.range(0));
    // The stream and the provider are made before the loop, so building about 1.5 MB of text is
    // not part of the measured time.
    const QByteArray stream = makeStream(adapter);
    const auto provider = adapterOf(adapter);
    qint64 events = 0;
    for (auto _ : state) {
        // The reader and the context carry state from one read to the next, so each pass over the
        // stream starts with new ones. The provider is shared by the passes.
        SseEventReader reader;
        AiSseParseContext context;
        int chunks = 0;
        bool done = false;
        // Arrives in network-sized reads.
        for (qsizetype i = 0; i < stream.size(); i += 16384) {
            // A read rarely ends at an event's end. An Anthropic delta event takes about 150
            // bytes, so 16384 bytes hold some 109 of them and a part of the next, which the reader
            // has to keep until the following append. mid() shortens the last read to what is
            // left.
            reader.append(stream.mid(i, 16384));
            QByteArray payload;
            while (reader.nextPayload(&payload)) {
                provider->parseSseFrame(payload, context, [&](const AiChunk &) { ++chunks; }, [&] { done = true; });
                ++events;
            }
        }
        // Guards against timing a parser that drops events: 9,999 chunks fail and 10,000 pass, and
        // the end of the stream must have been reported too. It is a lower bound, so extra chunks
        // do no harm.
        if (!done || chunks < kEvents)
            state.SkipWithError("the stream did not parse");
        benchmark::DoNotOptimize(chunks);
    }
    state.SetLabel(kNames[adapter]);
    // The count runs over all iterations, because a rate counter is divided by the time of the
    // whole run and not of one pass.
    state.counters["events/s"] = benchmark::Counter(double(events), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseStream)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The floor: cutting the same stream into events and parsing each payload as JSON.
static void BM_ParseStreamJsonOnly(benchmark::State &state)
{
    const QByteArray stream = makeStream(int(state.range(0)));
    qint64 events = 0;
    for (auto _ : state) {
        SseEventReader reader;
        // The whole stream goes in at once here, whereas BM_ParseStream feeds it in 16 KB reads,
        // so the gap between the two results also includes the cost of joining split events.
        reader.append(stream);
        QByteArray payload;
        while (reader.nextPayload(&payload)) {
            benchmark::DoNotOptimize(QJsonDocument::fromJson(payload));
            ++events;
        }
    }
    state.SetLabel(kNames[state.range(0)]);
    state.counters["events/s"] = benchmark::Counter(double(events), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseStreamJsonOnly)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// From sendStreaming to the first text delta in the caller's callback.
static void BM_FirstDeltaLatency(benchmark::State &state)
{
    LoopbackAiServer server;
    // The first 4096 bytes are enough, since only the first delta is timed. For Anthropic the two
    // opening events take 218 bytes, which leaves room for 25 whole deltas and a cut one; the
    // closing events are not sent.
    server.answers = {LoopbackAiServer::sse(makeStream(int(state.range(0))).left(4096))};
    // Arguments 1 and 2 build the same request and differ only in this setting. It is written on
    // each run, also as false, because the instance is shared and would otherwise keep the value
    // of an earlier run.
    ConfigManager::instance().setAiUseResponsesApi(state.range(0) == 2);
    AiRequest request;
    request.provider = state.range(0) == 0 ? AiRequest::Anthropic : AiRequest::OpenAi;
    request.endpoint = server.url(QStringLiteral("/v1"));
    request.apiKey = QStringLiteral("bench-key");
    request.model = QStringLiteral("m");
    // Keeps the figure to a single attempt. BM_UnansweredServiceFails leaves this unset because
    // there the retries belong to what is measured.
    request.noRetry = true;
    request.messages = {{0, QStringLiteral("hi"), QPixmap()}};
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer clock;
        qint64 ns = -1;
        clock.start();
        AiRequestHandle handle = AiApiService::instance().sendStreaming(
            request,
            [&](const AiChunk &chunk) {
                // Chunks without text are passed over, and the test on ns keeps later deltas from
                // overwriting the first time.
                if (ns < 0 && !chunk.text.isEmpty()) {
                    ns = clock.nsecsElapsed();
                    loop.quit();
                }
            },
            [&](const QString &) { loop.quit(); });
        // The callbacks must fire from inside this loop, as a quit() before exec() has no effect.
        loop.exec();
        // The callbacks hold references to loop, clock and ns, which end with this iteration, so
        // the request is cancelled while they still exist.
        handle.cancel();
        if (ns < 0) {
            state.SkipWithError("no delta arrived");
            break;
        }
        // With manual time only this value counts, in seconds: 250,000 ns becomes 0.00025 and is
        // shown as 250 µs. The cancel above is left out of it.
        state.SetIterationTime(double(ns) / 1e9);
    }
    state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_FirstDeltaLatency)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floor: a bare POST of the program's HTTP client to the same server, until its
// first body bytes arrive.
static void BM_FirstBytesBareRequest(benchmark::State &state)
{
    LoopbackAiServer server;
    server.answers = {LoopbackAiServer::sse(makeStream(0).left(4096))};
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer clock;
        qint64 ns = -1;
        clock.start();
        // Filling in the request happens after the clock starts and is counted, unlike in
        // BM_FirstDeltaLatency, where the request is prepared once before the loop.
        http::Request request;
        request.method = "POST";
        request.url = QUrl(server.url(QStringLiteral("/v1/messages")));
        request.setHeader("Content-Type", "application/json");
        request.body = QByteArray("{\"model\":\"m\",\"stream\":true}");
        request.bounds.maxBytes = 1024 * 1024;
        request.bounds.totalMs = 30000;
        http::Exchange *reply = http::Exchange::send(request);
        // Passing the loop as context ties the connection to it: once the loop is destroyed, a
        // reply still waiting for its deletion can no longer call a lambda whose captured locals
        // are gone.
        QObject::connect(reply, &http::Exchange::readyRead, &loop, [&] {
            if (ns < 0)
                ns = clock.nsecsElapsed();
            loop.quit();
        });
        // Ends the wait when the exchange finishes without a body; ns then stays -1 and the run is
        // reported as failed.
        QObject::connect(reply, &http::Exchange::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->abort();
        // Deletion is only queued here and takes place when an event loop runs again, normally in
        // the next iteration's exec().
        reply->deleteLater();
        if (ns < 0) {
            state.SkipWithError("no bytes arrived");
            break;
        }
        state.SetIterationTime(double(ns) / 1e9);
    }
}
BENCHMARK(BM_FirstBytesBareRequest)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same POST through Qt's own HTTP stack, as a peer.
static void BM_FirstBytesQtRequest(benchmark::State &state)
{
    LoopbackAiServer server;
    server.answers = {LoopbackAiServer::sse(makeStream(0).left(4096))};
    // One manager serves all iterations, so its construction is not timed.
    QNetworkAccessManager network;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer clock;
        qint64 ns = -1;
        clock.start();
        QNetworkRequest request(QUrl(server.url(QStringLiteral("/v1/messages"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reply = network.post(request, QByteArray("{\"model\":\"m\",\"stream\":true}"));
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            if (ns < 0)
                ns = clock.nsecsElapsed();
            loop.quit();
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // abort() can emit finished() at once, which only calls quit() on a loop that has already
        // returned.
        reply->abort();
        reply->deleteLater();
        if (ns < 0) {
            state.SkipWithError("no bytes arrived");
            break;
        }
        state.SetIterationTime(double(ns) / 1e9);
    }
}
BENCHMARK(BM_FirstBytesQtRequest)->UseManualTime()->Unit(benchmark::kMicrosecond);

// An address nothing answers at: from sendStreaming until the caller has the error
// (retries included, as a chat turn sees them). 0: a port on this machine nobody listens
// on (the connection is refused); 1: a name that does not resolve.
static QString unansweredEndpoint(int kind)
{
    // The .invalid top-level domain is reserved and is guaranteed not to exist in public DNS.
    if (kind == 1)
        return QStringLiteral("http://vorpix-bench-nowhere.invalid/v1");
    QTcpServer probe;
    // Port 0 lets the system choose a free port, so no fixed number can hit a service that happens
    // to run on the machine.
    probe.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("http://127.0.0.1:%1/v1").arg(probe.serverPort()); // closed again here
}

static void BM_UnansweredServiceFails(benchmark::State &state)
{
    const QString endpoint = unansweredEndpoint(int(state.range(0)));
    AiRequest request;
    request.provider = AiRequest::Anthropic;
    request.endpoint = endpoint;
    request.apiKey = QStringLiteral("bench-key");
    request.model = QStringLiteral("m");
    request.messages = {{0, QStringLiteral("hi"), QPixmap()}};
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer clock;
        qint64 ns = -1;
        clock.start();
        // A chunk also ends the wait but leaves ns at -1, so an unexpected answer is reported as a
        // failure and not timed.
        AiRequestHandle handle = AiApiService::instance().sendStreaming(
            request, [&](const AiChunk &) { loop.quit(); },
            [&](const QString &) {
                ns = clock.nsecsElapsed();
                loop.quit();
            });
        loop.exec();
        handle.cancel();
        if (ns < 0) {
            state.SkipWithError("no error arrived");
            break;
        }
        state.SetIterationTime(double(ns) / 1e9);
    }
    state.SetLabel(state.range(0) == 0 ? "refused" : "name not found");
}
BENCHMARK(BM_UnansweredServiceFails)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same address asked by curl, what a user would try by hand (one process each).
static void BM_CurlUnansweredService(benchmark::State &state)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        state.SkipWithError("curl is not installed");
        return;
    }
    const QString endpoint = unansweredEndpoint(int(state.range(0)));
    for (auto _ : state) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(curl, {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-X"),
                             QStringLiteral("POST"), endpoint + QStringLiteral("/messages")});
        // Without -f, curl exits with 0 for any HTTP answer, even an error status, so a non-zero
        // code means that the transfer itself failed. waitForFinished() returns false after 60
        // seconds or if the process did not start.
        if (!process.waitForFinished(60000) || process.exitCode() == 0) {
            state.SkipWithError("curl did not fail as expected");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    state.SetLabel(state.range(0) == 0 ? "refused" : "name not found");
}
BENCHMARK(BM_CurlUnansweredService)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    // The latency runs switch a setting: keep it away from the user's own files.
    QTemporaryDir home;
    // Has to come before the application object and the first use of ConfigManager. The directory
    // is declared first, so it is removed only after the application is gone.
    usePrivateHome(home);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
