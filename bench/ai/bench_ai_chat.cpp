// The chat turn's own costs: estimating and trimming a long history (2,000 messages and
// the 79 tool rounds of a full turn), preparing one round's request while a 3840×2160
// screenshot is in the conversation, and a whole scripted 79-round tool loop over
// loopback, beside the same loop driven by the official OpenAI Node client against the
// same server in the same run.
#include "ai/aichatsession.h"
#include "ai/aihistory.h"
#include "ai/aiprovider.h"
#include "config/configmanager.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"

#include "chatscript.h"
#include "loopbackaiserver.h"

#include "../common/privatehome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

constexpr int kMessages = 2000;
constexpr int kRounds = 79;

// One tool round of a turn in each format: the call, its result with a screenshot.
QJsonArray rawRounds(aihistory::RawFormat format, int rounds)
{
    const QString shot(2000, u'A'); // stands for a base64 image; never measured
    const QString shotUrl = QStringLiteral("data:image/png;base64,") + shot;
    QJsonArray raw;
    for (int i = 0; i < rounds; ++i) {
        const QString id = QStringLiteral("call_%1").arg(i);
        const QString args = QStringLiteral("{\"element_id\":\"el_%1\"}").arg(i);
        switch (format) {
        case aihistory::RawFormat::Anthropic:
            raw << QJsonObject{{"role", "assistant"},
                               {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "点一下这个按钮。"}},
                                                      QJsonObject{{"type", "tool_use"}, {"id", id}, {"name", "click_element_by_id"},
                                                                  {"input", QJsonObject{{"element_id", id}}}}}}}
                << QJsonObject{{"role", "user"},
                               {"content", QJsonArray{QJsonObject{
                                               {"type", "tool_result"}, {"tool_use_id", id},
                                               {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "Clicked."}},
                                                                      QJsonObject{{"type", "image"},
                                                                                  {"source", QJsonObject{{"type", "base64"},
                                                                                                         {"media_type", "image/png"},
                                                                                                         {"data", shot}}}}}}}}}};
            break;
        case aihistory::RawFormat::OpenAiChat:
            raw << QJsonObject{{"role", "assistant"}, {"content", "点一下这个按钮。"},
                               {"tool_calls", QJsonArray{QJsonObject{{"id", id}, {"type", "function"},
                                                                     {"function", QJsonObject{{"name", "click_element_by_id"},
                                                                                              {"arguments", args}}}}}}}
                << QJsonObject{{"role", "tool"}, {"tool_call_id", id}, {"content", "Clicked."}}
                << QJsonObject{{"role", "user"},
                               {"content", QJsonArray{QJsonObject{{"type", "image_url"},
                                                                  {"image_url", QJsonObject{{"url", shotUrl}}}}}}};
            break;
        case aihistory::RawFormat::OpenAiResponses:
            raw << QJsonObject{{"type", "function_call"}, {"call_id", id}, {"name", "click_element_by_id"}, {"arguments", args}}
                << QJsonObject{{"type", "function_call_output"}, {"call_id", id},
                               {"output", QJsonArray{QJsonObject{{"type", "input_text"}, {"text", "Clicked."}},
                                                     QJsonObject{{"type", "input_image"},
                                                                 {"image_url", shotUrl}}}}};
            break;
        }
    }
    return raw;
}

AiRequest longConversation(aihistory::RawFormat format)
{
    AiRequest r;
    r.model = QStringLiteral("m");
    for (int i = 0; i < kMessages; ++i)
        r.messages << AiMessage{i % 2, QStringLiteral("第 %1 条消息：把设置窗口里的自动更新关掉，然后告诉我结果。").arg(i), QPixmap()};
    r.messages << AiMessage{0, QStringLiteral("现在继续"), QPixmap()};
    r.rawTurns = rawRounds(format, kRounds);
    return r;
}

const char *const kFormats[] = {"anthropic", "responses", "chat_completions"};

QPixmap screenshot4k()
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    // A desktop-like picture: flat areas with some detail, as PNG meets it.
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = (x / 64 + y / 48) % 7 == 0 ? qRgb(x % 251, y % 241, (x * y) % 239) : qRgb(240, 240, 236);
    }
    return QPixmap::fromImage(image);
}

// Spins the event loop until `done` or the time runs out.
bool spinUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return done();
}

// The scripted model of the loop: a tool call per round until the tool results reach
// 79, then the answer. Both clients meet the same script.
LoopbackAiServer::Answer loopScript(const LoopbackAiServer::Request &r)
{
    const int results = int(r.body.count("\"role\":\"tool\""));
    if (results < kRounds)
        return LoopbackAiServer::sse(chatscript::round(
            chatscript::Chat, QStringLiteral("第 %1 步").arg(results + 1),
            {chatscript::Call{QStringLiteral("call_%1").arg(results), QStringLiteral("bench_step"),
                              QJsonObject{{"i", results}}}},
            1000 + results, 20));
    return LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("全部完成。"), {}, 2000, 10));
}

} // namespace

static void BM_HistoryEstimate(benchmark::State &state)
{
    const auto format = aihistory::RawFormat(state.range(0));
    const AiRequest request = longConversation(format);
    for (auto _ : state)
        benchmark::DoNotOptimize(aihistory::estimate(request, format));
    state.SetLabel(kFormats[state.range(0)]);
    state.counters["units"] = double(kMessages + 1 + 2 * kRounds);
}
BENCHMARK(BM_HistoryEstimate)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Trimmed to a budget of a 128k window: most of the old messages go.
static void BM_HistoryTrim(benchmark::State &state)
{
    const auto format = aihistory::RawFormat(state.range(0));
    const AiRequest request = longConversation(format);
    int dropped = 0;
    for (auto _ : state) {
        AiRequest copy = request;
        dropped = aihistory::trim(copy, format, 128000u - 2048u - 8192u);
        benchmark::DoNotOptimize(copy);
    }
    state.SetLabel(kFormats[state.range(0)]);
    state.counters["dropped"] = dropped;
}
BENCHMARK(BM_HistoryTrim)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// What one round costs before the request goes out, with a 4K screenshot attached to
// the conversation's question: the native turns thinned, the history budgeted and the
// body built (the screenshot encoded as PNG for the body). range(0): 0 = a picture
// not sent before (the first round), 1 = the same picture again, as every later round
// of a turn sends it.
static void BM_SendPreparation4k(benchmark::State &state)
{
    AiRequest request;
    request.model = QStringLiteral("m");
    request.provider = AiRequest::Anthropic;
    request.messages = {AiMessage{0, QStringLiteral("这张图里的设置按钮在哪？"), screenshot4k()},
                        AiMessage{1, QStringLiteral("在右上角。"), QPixmap()},
                        AiMessage{0, QStringLiteral("帮我点一下"), QPixmap()}};
    request.tools = McpToolDispatcher::instance().toolsListForClaude();
    const QJsonArray raw = rawRounds(aihistory::RawFormat::Anthropic, 10);
    AnthropicProvider provider;
    qint64 bytes = 0;
    if (state.range(0) == 1)
        benchmark::DoNotOptimize(provider.buildRequestBody(request)); // the first round's
    const QPixmap picture = request.messages.first().image;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            state.PauseTiming();
            request.messages.first().image = picture.copy(); // a picture of its own
            state.ResumeTiming();
        }
        AiRequest copy = request;
        copy.rawTurns = AiChatSession::slimOldScreenshots(raw, 1);
        aihistory::trim(copy, aihistory::RawFormat::Anthropic, 190000u);
        bytes = provider.buildRequestBody(copy).size();
    }
    state.SetLabel(state.range(0) == 1 ? "a later round" : "the first round");
    state.counters["body_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_SendPreparation4k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 79 tool rounds and the answer, through the program's chat session: 80 streamed
// requests, 79 dispatched tool calls.
static void BM_ToolLoop79_ChatSession(benchmark::State &state)
{
    LoopbackAiServer server;
    server.responder = loopScript;
    for (auto _ : state) {
        server.requests.clear();
        AiChatSession session;
        bool ended = false;
        QObject::connect(&session, &AiChatSession::done, &session, [&] { ended = true; });
        QObject::connect(&session, &AiChatSession::error, &session, [&](const QString &e) {
            ended = true;
            state.SkipWithError(qPrintable(e));
        });
        AiRequest request;
        request.provider = AiRequest::Custom;
        request.endpoint = server.url(QStringLiteral("/v1"));
        request.apiKey = QStringLiteral("bench-key");
        request.model = QStringLiteral("m");
        request.messages = {AiMessage{0, QStringLiteral("把 79 步都做完"), QPixmap()}};
        request.tools = McpToolDispatcher::instance().toolsListForClaude();
        QElapsedTimer clock;
        clock.start();
        session.start(request);
        if (!spinUntil([&] { return ended; }, 120000) || server.requests.size() != kRounds + 1) {
            state.SkipWithError("the loop did not finish");
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["requests"] = kRounds + 1;
}
BENCHMARK(BM_ToolLoop79_ChatSession)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same loop driven by the official OpenAI Node client (streaming chat completions
// with the same tool), timed inside Node from the first request to the answer.
static void BM_ToolLoop79_OpenAiNodeClient(benchmark::State &state)
{
    const QString modules = qEnvironmentVariableIsSet("VORPIX_OPENAI_CLIENT_MODULES")
                                ? qEnvironmentVariable("VORPIX_OPENAI_CLIENT_MODULES")
                                : QStringLiteral(VORPIX_SOURCE_DIR "/third_party/openai-client/node_modules");
    LoopbackAiServer server;
    server.responder = loopScript;
    for (auto _ : state) {
        server.requests.clear();
        QProcess node;
        node.setProcessChannelMode(QProcess::MergedChannels);
        node.start(QStringLiteral("node"), {QStringLiteral(VORPIX_SOURCE_DIR "/bench/ai/openai_tool_loop.mjs"),
                                            server.url(QStringLiteral("/v1")), modules, QString::number(kRounds)});
        QByteArray out;
        const bool finished = spinUntil(
            [&] {
                out += node.readAll();
                return node.state() == QProcess::NotRunning;
            },
            120000);
        out += node.readAll();
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("loop_ms (\\d+\\.?\\d*)")).match(QString::fromUtf8(out));
        if (!finished || !m.hasMatch() || server.requests.size() != kRounds + 1) {
            state.SkipWithError(qPrintable(QStringLiteral("the Node client's loop failed: ") + QString::fromUtf8(out.right(400))));
            break;
        }
        state.SetIterationTime(m.captured(1).toDouble() / 1000.0);
    }
    state.counters["requests"] = kRounds + 1;
}
BENCHMARK(BM_ToolLoop79_OpenAiNodeClient)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    usePrivateHome(home);
    preferOffscreen();
    QApplication app(argc, argv);
    ConfigManager::instance().setAiUseResponsesApi(false);
    // The loop's one tool: what a quick read-only tool answers.
    ToolSpec step;
    step.name = QStringLiteral("bench_step");
    step.description = QStringLiteral("Does one step of the task.");
    step.inputSchema = QJsonObject{{"type", "object"},
                                   {"properties", QJsonObject{{"i", QJsonObject{{"type", "integer"}}}}}};
    step.handler = [](const QJsonObject &args) {
        return mcptools::mcpOkText(QStringLiteral("Step %1 done.").arg(args.value("i").toInt()));
    };
    McpToolDispatcher::instance().registerTool(step);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
