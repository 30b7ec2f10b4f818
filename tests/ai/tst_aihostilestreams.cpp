// The streaming client against a hostile AI service (tests/ai/hostile_service.py, its own
// process on loopback, sending as fast as loopback carries): every way a response can go
// on without end (valid events under every bound of one event, events that carry
// nothing, comment lines, blank events, reasoning, text, a service that only keeps the
// connection open, one that drips; and in HTTP's own framing: chunk lines, header lines,
// trailers, a packed body) ends its request with the reason, in each of the three
// protocols and with each way of ending lines, and the next request is answered.
// Meanwhile the memory stays far below what the service sends: the service waits for
// the program instead of the program holding what it sent; and the event loop never
// waits a second, the events being parsed off the GUI thread.
#include "ai/aiapiservice.h"
#include "aitestutil.h"
#include "history/storageservice.h"
#include "hostileservice.h"
#include "hostileturn.h"

#include <QFile>
#include <QTest>

using namespace vorpix;

namespace {

// What the memory may grow by while one hostile request runs: far above what the bounds
// let one response hold at a time (an event of 32 MiB, read and parsed), far below what
// a service sends in the seconds such a request takes when the program holds it all
// (gigabytes).
const long kMemoryGuardKiB = test::memoryBoundKiB(768 * 1024);

// One request, with how it ended and how much text it delivered.
struct Call {
    QString end; // "done" or the error text
    qsizetype textChars = 0;
    QString text;
    AiRequestHandle handle;
};

std::shared_ptr<Call> send(AiRequest::Provider provider, int port)
{
    AiRequest r;
    r.provider = provider;
    r.endpoint = QStringLiteral("http://127.0.0.1:%1/v1").arg(port);
    r.apiKey = QStringLiteral("sk-test-0123456789abcdef");
    r.model = QStringLiteral("m1");
    r.messages = {{0, QStringLiteral("hi"), QPixmap()}};
    auto call = std::make_shared<Call>();
    std::weak_ptr<Call> weak = call;
    call->handle = AiApiService::instance().sendStreaming(
        r,
        [weak](const AiChunk &chunk) {
            if (auto c = weak.lock()) {
                c->textChars += chunk.text.size();
                if (c->text.size() < 100)
                    c->text += chunk.text.left(100);
                if (chunk.done)
                    c->end = QStringLiteral("done");
            }
        },
        [weak](const QString &text) {
            if (auto c = weak.lock())
                c->end = text;
        });
    return call;
}

} // namespace

class TestAiHostileStreams : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), QString(), QString());
        // The day's log of this test's own home, whose growth a turn measures.
        initLogger();
        StorageService::instance().initialize();
        QVERIFY2(QProcess::execute(QStringLiteral("python3"), {QStringLiteral("--version")}) == 0, "python3 is installed by scripts/setup.sh");
    }

    void cleanup() { AiApiService::setTimeLimitsForTesting(0, 0); }

    void endlessStreamsEndWithTheReason_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("stallMs"); // shorter limits of time for the rows that need them
        QTest::addColumn<int>("requestMs");
        const QString bytes = QStringLiteral("这次回答超过了 256 MB 还没有结束");
        const QString events = QStringLiteral("这次回答的消息超过了 1000000 条还没有结束");
        const QString text = QStringLiteral("这次回答的文字（含模型的思考过程）超过了 8388608 字");
        const struct {
            const char *name;
            const char *mode;
            int count;
            const char *sep;
            QString reason;
            int stallMs, requestMs;
        } forms[] = {
            {"events just under the bound of one", "junk", int(AiApiService::kMaxEventBytes) - 200, "lf", bytes, 0, 0},
            {"events that carry nothing", "tiny", 0, "crlf", events, 0, 0},
            {"comment lines", "comments", 0, "lf", events, 0, 0},
            {"blank events, CR", "blank", 0, "cr", events, 0, 0},
            {"blank events, LF", "blank", 0, "lf", events, 0, 0},
            {"reasoning", "reasoning", 0, "cr", text, 0, 0},
            {"text", "text", 0, "crlf", text, 0, 0},
            {"nothing but keep-alive", "silent", 0, "lf", QStringLiteral("服务 2 秒没有写出新的回答文字，已停止等待"), 2000, 60000},
            // Reasoning no one is shown is no progress: the limit without progress ends it.
            {"a drip of reasoning", "drip", 5, "lf", QStringLiteral("服务 4 秒没有写出新的回答文字，已停止等待"), 4000, 60000},
            // The framing of HTTP itself, which never closes: its bounds end it at once.
            {"a chunk extension that never ends", "chunkext", 0, "lf", QStringLiteral("一个分块的长度行超过了 1 KB"), 0, 0},
            {"header lines without end", "headers", 0, "lf", QStringLiteral("回答头超过了 64 KB"), 0, 0},
            {"a header line that never ends", "headerline", 0, "lf", QStringLiteral("回答头超过了 64 KB"), 0, 0},
            {"trailer lines without end", "trailers", 0, "lf", QStringLiteral("回答末尾的附加头超过了 64 KB"), 0, 0},
            {"a packed stream that unpacks without end", "gzip", 0, "lf", QStringLiteral("服务发来的一条消息超过了 32 MB"), 0, 0},
        };
        const struct {
            const char *name;
            int provider;
        } protocols[] = {{"chat", AiRequest::Custom}, {"anthropic", AiRequest::Anthropic}, {"responses", AiRequest::OpenAi}};
        QTest::addColumn<int>("provider");
        for (const auto &f : forms)
            for (const auto &p : protocols)
                QTest::addRow("%s, %s", f.name, p.name)
                    << QString::fromLatin1(f.mode) << f.count << QString::fromLatin1(f.sep) << f.reason << f.stallMs
                    << f.requestMs << p.provider;
    }
    void endlessStreamsEndWithTheReason()
    {
        QFETCH(QString, mode);
        QFETCH(int, count);
        QFETCH(QString, sep);
        QFETCH(QString, reason);
        QFETCH(int, stallMs);
        QFETCH(int, requestMs);
        QFETCH(int, provider);
#if defined(__SANITIZE_ADDRESS__)
        // A million events take the instrumented reader many seconds, and Qt's network
        // layer takes in gigabytes meanwhile in this build (docs/testing.md); the plain
        // build checks these rows.
        if (mode == QLatin1String("tiny") || mode == QLatin1String("comments") || mode == QLatin1String("blank"))
            QSKIP("the sanitizer build cannot hold a million-event stream within any guard; the plain build checks it");
#endif
        ConfigManager::instance().setAiUseResponsesApi(provider == AiRequest::OpenAi);
        AiApiService::setTimeLimitsForTesting(stallMs, requestMs);
        test::HostileAiService service;
        QVERIFY(service.start(mode, count, sep));

        // From here on the peak counts anew.
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        QVERIFY(refs.open(QIODevice::WriteOnly) && refs.write("5") == 1);
        refs.close();
        const QString self = QStringLiteral("self");
        const long before = test::procStatusKiB(self, "VmRSS:");
        const test::MemoryGuard guard(QCoreApplication::applicationPid(), before + kMemoryGuardKiB);
        qint64 longestGap = 0;
        auto call = send(AiRequest::Provider(provider), service.port());
        {
            const test::Heartbeat heart;
            QTRY_VERIFY_WITH_TIMEOUT(!call->end.isEmpty(), test::scaledMs(120000));
            longestGap = heart.longestGapMs();
        }
        const long peak = test::procStatusKiB(self, "VmHWM:") - before;
        // The events are parsed off the GUI thread: one of 32 MB takes seconds to parse.
        QVERIFY2(longestGap < 1000, qPrintable(QStringLiteral("the event loop waited %1 ms").arg(longestGap)));
        QVERIFY2(peak <= kMemoryGuardKiB, qPrintable(QStringLiteral("grew by %1 MiB").arg(peak / 1024)));
        QVERIFY2(call->end.startsWith(QStringLiteral("AI 请求失败 · ")) && call->end.contains(reason), qPrintable(call->end.left(300)));
        // Nothing past the bound reached the caller.
        QVERIFY(call->textChars <= AiApiService::kMaxResponseTextChars);
        QTRY_COMPARE(AiApiService::instance().activeCount(), 0);

        // The next request goes on as usual.
        auto next = send(AiRequest::Provider(provider), service.port());
        QTRY_VERIFY_WITH_TIMEOUT(!next->end.isEmpty(), test::scaledMs(30000));
        QCOMPARE(next->end, QStringLiteral("done"));
        QCOMPARE(next->text, QStringLiteral("done"));
    }

    // Events whose work grows with what came before, and one failure message of 30 MB, in
    // a chat turn as the chat window runs it: tool-call fragments without a finish reason
    // (a new call in each), thousands of calls or calls of 255 KB followed by endless
    // ends of the choice. Each event costs the same little, however many came before;
    // the parsing stays off the GUI thread, whose event loop never waits a second; the
    // turn ends with the reason the user can read in full; the log grows by little.
    void perEventWorkStaysBounded_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("provider");
        QTest::addColumn<QString>("reason");
        const QString calls = QStringLiteral("这次回答要调用的工具超过了 10000 个，已停止接收");
        const QString events = QStringLiteral("这次回答的消息超过了 1000000 条还没有结束，已停止接收");
        const QString cut = QStringLiteral("…（服务发来的这段文字共 31457280 字，这里只显示开头）");
        QTest::newRow("fragments without a finish reason") << "nofinish" << 0 << int(AiRequest::Custom) << calls;
        QTest::newRow("9,990 calls, then endless ends") << "refinish" << 9990 << int(AiRequest::Custom) << events;
        QTest::newRow("15 calls of 255 KB, then endless ends") << "refinish" << 15 << int(AiRequest::Custom) << events;
        QTest::newRow("30 MB failure, anthropic") << "bigerror" << 30 << int(AiRequest::Anthropic) << cut;
        QTest::newRow("30 MB failure, responses") << "bigerror" << 30 << int(AiRequest::OpenAi) << cut;
        QTest::newRow("30 MB failure, chat") << "bigerror" << 30 << int(AiRequest::Custom) << cut;
    }
    void perEventWorkStaysBounded()
    {
        QFETCH(QString, mode);
        QFETCH(int, count);
        QFETCH(int, provider);
        QFETCH(QString, reason);
        ConfigManager::instance().setAiUseResponsesApi(provider == AiRequest::OpenAi);
        test::HostileAiService service;
        QVERIFY(service.start(mode, count));
        const test::HostileTurnOutcome o = test::runHostileTurn(
            test::hostileRequest(AiRequest::Provider(provider), service.port(), QStringLiteral("hi")), test::scaledMs(120000), kMemoryGuardKiB);
        const QString seen = o.describe();
        QVERIFY2(!o.memoryTripped && o.peakKiB <= kMemoryGuardKiB, qPrintable(seen));
        QVERIFY2(o.ended && o.end == AiTurnEnd::Error && o.error.startsWith(QStringLiteral("AI 请求失败 · ")), qPrintable(seen));
        QVERIFY2(o.error.contains(reason) && o.error.size() < 4096, qPrintable(seen));
        QVERIFY2(o.longestGapMs < test::scaledMs(1000), qPrintable(seen));
        QVERIFY2(o.logBytes < 256 * 1024, qPrintable(seen));
        QTRY_COMPARE(AiApiService::instance().activeCount(), 0);
    }
};

QTEST_MAIN(TestAiHostileStreams)
#include "tst_aihostilestreams.moc"
