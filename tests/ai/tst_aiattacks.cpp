// Generated attacks on the door of AI services. Each case is drawn from a small grammar
// of what a service sends (tests/common/generatedcases.h): the framing of the reply
// (a stated length, chunks, chunks with extensions, header lines without end, gzip, a
// connection closed early or never), the protocol (chat completions, the Responses API,
// Anthropic), its events (text, reasoning, tool calls and their arguments, failures,
// unknown kinds, comments, keep-alive lines, ends of a choice or a response, usage),
// the size of the field each event carries (empty to tens of megabytes) and keys left
// out or set to null (tests/ai/hostilecases.h). The service (tests/ai/hostile_service.py,
// its own process on loopback) renders each case; a chat turn runs it in this process as
// the chat window does, with short time limits and each of the three protocols. For
// every case the same holds: the memory stays within its bound, this process's event
// loop never waits a second, the turn ends in bounded time and, when it fails, with a
// reason the user can read in full, the day's log grows by little, and the next turn is
// answered. The same grammar reaches the running program's chat window in
// tests/e2e/tst_doorattacks_e2e.cpp, where the window's answer is measured from outside.
#include "ai/aiapiservice.h"
#include "aitestutil.h"
#include "generatedcases.h"
#include "history/storageservice.h"
#include "hostilecases.h"
#include "hostileturn.h"

#include <QScopeGuard>
#include <QTest>

using namespace vorpix;

namespace {

// What one case may add to the memory: far above what the bounds let one response hold
// (an event of 32 MiB read, parsed and shown), far below what an endless case sends.
const long kMemoryBoundKiB = test::memoryBoundKiB(768 * 1024);
// Shorter limits of time, so that a case that only waits ends soon.
constexpr int kStallMs = 3000;
constexpr int kRequestMs = 20000;
// A turn ends well within its limit of time (its end is noticed on the next beat): at
// most this long after it.
constexpr int kEndMarginMs = 10000;
// The longest the event loop may go without running.
constexpr qint64 kLongestGapMs = 1000;
// The turn after a case: the service answers it at once unless it is still busy with
// the case.
constexpr int kNextEndsWithinMs = 60000;
// What the day's log may grow by in one case.
constexpr qint64 kLogBytesPerCase = 256 * 1024;
// What the user reads of a failure: the client's words and the service's message cut
// to its bound, with the note of its length.
constexpr qsizetype kMaxErrorChars = aiprovider::kMaxServiceMessageChars + 1000;

struct Case {
    AiRequest::Provider provider = AiRequest::Custom;
    QJsonObject spec;
};

Case makeCase(test::CaseRng &rng)
{
    Case c;
    c.provider = rng.pick({AiRequest::Custom, AiRequest::OpenAi, AiRequest::Anthropic});
    c.spec = test::streamCase(rng);
    return c;
}

} // namespace

class TestAiAttacks : public QObject {
    Q_OBJECT
    test::HostileAiService m_service;
    qint64 m_worstGapMs = 0;
    qint64 m_worstMs = 0;
    long m_worstKiB = 0;
    int m_cases = 0;

private Q_SLOTS:
    void initTestCase()
    {
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), QString(), QString());
        QVERIFY2(QProcess::execute(QStringLiteral("python3"), {QStringLiteral("--version")}) == 0,
                 "python3 is installed by scripts/setup.sh");
        // The day's log of this test's own home, whose growth each case measures.
        initLogger();
        QVERIFY(!logger::currentLogFilePath().isEmpty());
        StorageService::instance().initialize();
        AiApiService::setTimeLimitsForTesting(kStallMs, kRequestMs);
        // A long run's cases take hours: the service lasts as long.
        QVERIFY(m_service.start(QStringLiteral("case"), 0, QStringLiteral("lf"), 24 * 3600));
    }
    void cleanupTestCase()
    {
        AiApiService::setTimeLimitsForTesting(0, 0);
        qInfo().noquote() << QStringLiteral("%1 generated cases (seed %2): worst memory +%3 MiB, longest gap %4 ms, "
                                            "longest turn %5 ms")
                                 .arg(m_cases)
                                 .arg(test::attackSeed())
                                 .arg(m_worstKiB / 1024)
                                 .arg(m_worstGapMs)
                                 .arg(m_worstMs);
    }

    void generatedStreams_data()
    {
        QTest::addColumn<int>("caseNumber");
        for (int n = 0; n < test::attackCases(10); ++n)
            QTest::addRow("seed %llu case %d", qulonglong(test::attackSeed()), n) << n;
    }
    void generatedStreams()
    {
        QFETCH(int, caseNumber);
        test::CaseRng rng(test::attackSeed(), caseNumber);
        const Case c = makeCase(rng);
        const QByteArray spec = QJsonDocument(c.spec).toJson(QJsonDocument::Compact);
        const QString label = QStringLiteral("provider %1: ").arg(int(c.provider)) + QString::fromUtf8(spec);
        ConfigManager::instance().setAiUseResponsesApi(c.provider == AiRequest::OpenAi);

        const test::HostileTurnOutcome o = test::runHostileTurn(
            test::hostileRequest(c.provider, m_service.port(), QStringLiteral("attack-case:") + QString::fromLatin1(spec.toBase64())),
            kRequestMs + test::scaledMs(kEndMarginMs + 5000), kMemoryBoundKiB);
        ++m_cases;
        m_worstGapMs = std::max(m_worstGapMs, o.longestGapMs);
        m_worstMs = std::max(m_worstMs, o.ms);
        m_worstKiB = std::max(m_worstKiB, o.peakKiB);
        const QString seen = label + QStringLiteral("\n  ") + o.describe();
        QVERIFY2(!o.memoryTripped && o.peakKiB <= kMemoryBoundKiB, qPrintable(seen));
        QVERIFY2(o.ended && o.ms <= kRequestMs + test::scaledMs(kEndMarginMs), qPrintable(seen));
        QVERIFY2(o.longestGapMs < test::scaledMs(kLongestGapMs), qPrintable(seen));
        QVERIFY2(o.end != AiTurnEnd::Error || !o.error.trimmed().isEmpty(), qPrintable(seen));
        QVERIFY2(o.error.size() <= kMaxErrorChars, qPrintable(seen));
        QVERIFY2(o.logBytes <= kLogBytesPerCase, qPrintable(seen));
        QTRY_COMPARE_WITH_TIMEOUT(AiApiService::instance().activeCount(), 0, test::scaledMs(10000));

        // The next turn is answered as usual, with the program's own time limits: the
        // service may still be building a large case's answer (hundreds of megabytes, in
        // the one interpreter that also answers this turn) after the program gave up on it.
        AiApiService::setTimeLimitsForTesting(0, 0);
        const auto shortLimits = qScopeGuard([] { AiApiService::setTimeLimitsForTesting(kStallMs, kRequestMs); });
        const test::HostileTurnOutcome next =
            test::runHostileTurn(test::hostileRequest(c.provider, m_service.port(), QStringLiteral("hello")), test::scaledMs(kNextEndsWithinMs),
                                 kMemoryBoundKiB);
        QVERIFY2(next.ended && next.end == AiTurnEnd::Completed && next.textStart == QLatin1String("done"),
                 qPrintable(label + QStringLiteral("\n  next: ") + next.describe()));
    }
};

QTEST_MAIN(TestAiAttacks)
#include "tst_aiattacks.moc"
