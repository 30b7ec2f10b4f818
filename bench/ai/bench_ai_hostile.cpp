// A chat turn against a hostile OpenAI-compatible service (tests/ai/hostile_service.py,
// its own process on loopback): tool-call arguments that never end, one event that
// never ends, thousands of tool calls in one response, one huge tool argument, endless
// valid events of just under 32 MiB, endless events that carry nothing, endless
// reasoning, and reasoning dripped one byte every 5 ms. Each run feeds a turn card in a
// scrolled view as the chat window does and reports how long the turn took to end, the
// longest the event loop went without running (what a user, or the kill switch, waits
// for at most) and how much the peak memory grew.
#include "ai/aiapiservice.h"
#include "ai/aichatsession.h"
#include "ai/aiturnrecord.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "widgets/aichat/turncard.h"

#include "../common/peakmemory.h"
#include "../common/privatehome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

// From here on the peak resident size counts anew.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

const char *const kModes[] = {"args", "event", "calls", "arg", "junk", "tiny", "reasoning", "drip"};

struct Outcome {
    double endS = 0;
    double stallMs = 0;
    double peakMiB = 0;
    QString end;
    bool ok = false;
};

Outcome runHostileTurn(const char *mode, int count)
{
    Outcome out;
    QProcess service;
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.start(QStringLiteral("python3"), {QStringLiteral(VORPIX_SOURCE_DIR "/tests/ai/hostile_service.py"),
                                              QLatin1String(mode), QString::number(count), QStringLiteral("--seconds"),
                                              QStringLiteral("150")});
    if (!service.waitForReadyRead(10000)) {
        out.end = QStringLiteral("the service did not start");
        return out;
    }
    const QByteArray first = service.readLine().trimmed();
    const int port = first.startsWith("PORT ") ? first.mid(5).toInt() : 0;

    auto *area = new QScrollArea;
    area->resize(900, 600);
    area->setWidgetResizable(true);
    auto *card = new TurnCard;
    area->setWidget(card);
    area->show();
    AiChatSession session;
    QObject::connect(&session, &AiChatSession::roundStarted, card, &TurnCard::beginRound);
    QObject::connect(&session, &AiChatSession::textDelta, card, &TurnCard::appendText);
    QObject::connect(&session, &AiChatSession::toolStarted, card, &TurnCard::stepStarted);
    QObject::connect(&session, &AiChatSession::toolFinished, card, &TurnCard::stepFinished);
    bool ended = false;
    QObject::connect(&session, &AiChatSession::done, card, [&] { ended = true; });
    QObject::connect(&session, &AiChatSession::error, card, [&] { ended = true; });

    AiRequest request;
    request.provider = AiRequest::Custom;
    request.endpoint = QStringLiteral("http://127.0.0.1:%1/v1").arg(port);
    request.apiKey = QStringLiteral("bench-key");
    request.model = QStringLiteral("m");
    request.messages = {AiMessage{0, QStringLiteral("点一下那个按钮"), QPixmap()}};
    request.tools = McpToolDispatcher::instance().toolsListForClaude();

    // The event loop's heartbeat: the longest gap between two beats is the longest the
    // window (and the kill switch's hotkey) waited.
    QElapsedTimer beat;
    qint64 longest = 0;
    QTimer heart;
    heart.setInterval(5);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        longest = std::max(longest, beat.restart());
    });
    const long baseKiB = vorpix::test::procStatusKiB(QStringLiteral("self"), "VmRSS:");
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    beat.start();
    heart.start();
    card->start(request.model);
    session.start(request);
    // Waits for events (the heart beats every 5 ms): the overload with a time limit never
    // waits, and its spinning would be counted as the turn's processor time.
    while (!ended && clock.elapsed() < 150000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    heart.stop();
    out.endS = double(clock.elapsed()) / 1000.0;
    out.stallMs = double(longest);
    out.peakMiB = double(vorpix::test::procStatusKiB(QStringLiteral("self"), "VmHWM:") - baseKiB) / 1024.0;
    card->finish(session.record());
    const AiTurnRecord &r = session.record();
    out.ok = ended;
    out.end = !ended ? QStringLiteral("did not end in 150 s")
              : r.end == AiTurnEnd::Error ? QStringLiteral("error: ") + r.error.left(60)
                                           : QStringLiteral("ended, %1 steps").arg(r.toolCount());
    session.abort();
    delete area;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    service.kill();
    service.waitForFinished(5000);
    return out;
}

} // namespace

// Arguments: the mode (0 arguments that never end, 1 an event that never ends, 2 many
// calls, 3 one huge argument, 4 endless events of just under 32 MiB, 5 endless events
// that carry nothing, 6 endless reasoning, 7 reasoning dripped) and its count (calls,
// megabytes, bytes of one event, or milliseconds between two bytes).
static void BM_HostileService(benchmark::State &state)
{
    const char *mode = kModes[state.range(0)];
    // The drip is reasoning no one sees, which is no progress: the limit without progress
    // would end it after 5 minutes; here the time a request may take in all ends it
    // after 20 s.
    AiApiService::setTimeLimitsForTesting(0, qstrcmp(mode, "drip") == 0 ? 20000 : 0);
    Outcome o;
    for (auto _ : state) {
        o = runHostileTurn(mode, int(state.range(1)));
        state.SetIterationTime(o.endS);
    }
    state.SetLabel(qPrintable(o.end));
    state.counters["stall_max_ms"] = o.stallMs;
    state.counters["peak_rss_delta_MiB"] = o.peakMiB;
    if (!o.ok)
        state.SkipWithError(qPrintable(o.end));
}
BENCHMARK(BM_HostileService)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 5000})
    ->Args({3, 50})
    ->Args({3, 200})
    ->Args({4, 32 * 1024 * 1024 - 200})
    ->Args({5, 0})
    ->Args({6, 0})
    ->Args({7, 5})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    usePrivateHome(home);
    preferOffscreen();
    QApplication app(argc, argv);
    ConfigManager::instance().setAiUseResponsesApi(false);
    StorageService::instance().initialize();
    // The hostile model's tool: a mouse click, which the chat may not do without a grant.
    ToolSpec click;
    click.name = QStringLiteral("bench_click");
    click.description = QStringLiteral("Clicks at a point.");
    click.kind = 2;
    click.inputSchema = QJsonObject{{"type", "object"},
                                    {"properties", QJsonObject{{"x", QJsonObject{{"type", "integer"}}},
                                                               {"y", QJsonObject{{"type", "integer"}}},
                                                               {"text", QJsonObject{{"type", "string"}}}}}};
    click.handler = [](const QJsonObject &) { return mcptools::mcpOkText(QStringLiteral("Clicked.")); };
    McpToolDispatcher::instance().registerTool(click);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
