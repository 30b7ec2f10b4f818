/*
 * Drives ConnectionTester against loopback servers that replay a scripted list of answers, then
 * checks both what reached the callback and which requests the server recorded. The usual path is
 * to fill server.answers, start a run, spin the event loop with QTRY_COMPARE until an outcome
 * arrives, then call barrier() and check that nothing more came. A second server, m_active, stands
 * behind the configured current profile; its request log has to stay empty, which proves that a
 * run used only the profile and key it was given. barrier() overwrites the script and sends a
 * model-list request of its own, so counts taken after it are one higher.
 */
#include "ai/access/connectiontester.h"
#include "accesstest.h"
#include "testsupport.h"

#include <QJsonDocument>
#include <QTest>

using namespace vorpix;
using namespace vorpix::aiaccess;
using accesstest::Model;

namespace {

const QString kPrompt = QStringLiteral("回一句话证明你在听。");

// Every outcome a test delivered.
struct Outcomes {
    QList<TestOutcome> list;
    // The callback holds a raw pointer to this object, so the object must stay in place for as
    // long as a run can still deliver to it.
    std::function<void(const TestOutcome &)> sink()
    {
        return [this](const TestOutcome &o) { list << o; };
    }
};

AiProfile serviceAt(const LoopbackAiServer &server, const QString &model = QStringLiteral("m1"))
{
    return accesstest::profile(QStringLiteral("p"), QStringLiteral("svc"), server.url(QStringLiteral("/v1")), model);
}

// Runs a plain fetch on a tester of its own and waits for it: everything the server
// was sent before has been answered and delivered by then, so a callback that was
// going to arrive late would have arrived.
bool barrier(LoopbackAiServer &server)
{
    // Replaces whatever is left of the test's script, so the fetch below is answered even after a
    // test that scripted a hang.
    server.answers = {accesstest::models({{QStringLiteral("m1")}})};
    ConnectionTester tester;
    bool done = false;
    tester.fetch(serviceAt(server), QString(), [&done](const aiprofile::VerifyResult &) { done = true; });
    // False means the fetch did not finish in time. Callers wrap this in QVERIFY, because a
    // "nothing more arrived" check proves nothing without it.
    return QTest::qWaitFor([&done] { return done; }, test::scaledMs(10000));
}

int countPath(const LoopbackAiServer &server, const QByteArray &path)
{
    int n = 0;
    for (const auto &r : server.requests)
        n += r.path == path ? 1 : 0;
    return n;
}

} // namespace

class TestConnectionTester : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so every row
    // starts with the same configuration and an empty log.
    void init()
    {
        // A current profile with a key of its own: a test must never fall back to it.
        auto &config = ConfigManager::instance();
        config.setAiProfiles({accesstest::profile(QStringLiteral("active"), QStringLiteral("active"), m_active.url(QStringLiteral("/v1")))});
        config.setAiProfileKey(QStringLiteral("active"), QStringLiteral("sk-configured-for-the-active-profile"));
        // m_active outlives the single tests, so without this a request from an earlier row would
        // fail a later isEmpty() check.
        m_active.requests.clear();
    }

    void requestAndServiceConfig_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("requestProvider");
        QTest::addColumn<int>("protocol");
        QTest::newRow("anthropic") << "anthropic" << int(AiRequest::Anthropic) << int(aiprofile::Protocol::Anthropic);
        QTest::newRow("custom") << "custom" << int(AiRequest::Custom) << int(aiprofile::Protocol::OpenAiCompatible);
        QTest::newRow("openai") << "openai" << int(AiRequest::OpenAi) << int(aiprofile::Protocol::OpenAiCompatible);
        // A provider id that is not recognised is treated as an OpenAI-compatible service and is
        // not refused.
        QTest::newRow("unknown id") << "mystery" << int(AiRequest::OpenAi) << int(aiprofile::Protocol::OpenAiCompatible);
    }
    void requestAndServiceConfig()
    {
        QFETCH(QString, provider);
        QFETCH(int, requestProvider);
        QFETCH(int, protocol);
        // The address has a space at each end and the model is empty on purpose: probeRequest
        // trims the one and fills in the other from the preset, while toServiceConfig hands the
        // address on untouched.
        AiProfile p = accesstest::profile(QStringLiteral("x"), QStringLiteral("x"), QStringLiteral(" https://h.example/v1 "),
                                          QString(), QStringLiteral("deepseek"), provider);
        const AiRequest r = ConnectionTester::probeRequest(p, QString());
        QCOMPARE(int(r.provider), requestProvider);
        QCOMPARE(r.endpoint, QStringLiteral("https://h.example/v1"));
        QCOMPARE(r.model, QStringLiteral("deepseek-flash")); // the preset's default
        QCOMPARE(r.maxTokens, 256);
        QVERIFY(r.noRetry && r.explicitKey && r.keyOptional);
        QCOMPARE(r.messages.size(), 1);
        QCOMPARE(r.messages.first().text, kPrompt);
        // The key passed in was empty and stays empty in the request; the empty-key row of
        // goodService checks the effect on the wire, where no authorization is sent.
        QVERIFY(r.apiKey.isEmpty() && r.system.isEmpty() && r.tools.isEmpty());
        const aiprofile::ServiceConfig c = ConnectionTester::toServiceConfig(p, QStringLiteral("k"));
        QCOMPARE(int(c.protocol), protocol);
        QCOMPARE(c.baseUrl, p.endpoint); // as stored
        QCOMPARE(c.presetKey, std::optional<QString>(QStringLiteral("deepseek")));
        QCOMPARE(c.apiKey, QStringLiteral("k"));
        // Without a preset the key has to be absent, not an empty string inside the optional.
        p.preset.clear();
        QVERIFY(!ConnectionTester::toServiceConfig(p, QString()).presetKey);
    }

    // A service that answers: one outcome, the reply trimmed, no model-list request;
    // the key given is the one sent, an empty key none at all.
    void goodService_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("authorization");
        QTest::newRow("with key") << "sk-typed" << QByteArray("Bearer sk-typed");
        QTest::newRow("empty key stays empty") << "" << QByteArray();
    }
    void goodService()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, authorization);
        LoopbackAiServer server;
        server.answers = {accesstest::chatAnswer({QStringLiteral("  我在"), QStringLiteral("听。") + QString(300, u'!')})};
        ConnectionTester tester;
        Outcomes outcomes;
        tester.test(serviceAt(server), key, outcomes.sink());
        QTRY_COMPARE(outcomes.list.size(), 1);
        const TestOutcome o = outcomes.list.first();
        QVERIFY(o.ok);
        // The chunks join to 306 characters: two spaces, four of text and 300 '!'. The reply is
        // trimmed first and cut to 200 afterwards, leaving the four characters and 196 '!'.
        // Cutting first would leave only 198.
        QCOMPARE(o.reply, QString(QStringLiteral("我在听。") + QString(300, u'!')).left(200));
        QVERIFY(o.chatError.isEmpty());
        QVERIFY(!o.fetch);
        QCOMPARE(o.model, QStringLiteral("m1"));
        QVERIFY(o.latencyMs >= 0);
        QVERIFY(barrier(server));
        QCOMPARE(outcomes.list.size(), 1);
        QCOMPARE(countPath(server, "/v1/chat/completions"), 1);
        QCOMPARE(countPath(server, "/v1/models"), 1); // the barrier's own
        // The probe is the first request on this server; the barrier's fetch comes after it.
        const LoopbackAiServer::Request &probe = server.requests.first();
        QCOMPARE(probe.headers.value("authorization"), authorization);
        QCOMPARE(aitest::lastUserText(probe.body), kPrompt);
        QVERIFY(m_active.requests.isEmpty());
    }

    // The probe fails; the model list then says why.
    void failedProbeIsExplained_data()
    {
        QTest::addColumn<QList<LoopbackAiServer::Answer>>("answers");
        QTest::addColumn<bool>("fetchOk");
        QTest::addColumn<int>("code");
        // The first answer goes to the probe, the second to the model-list request that follows
        // it.
        QTest::newRow("wrong key") << QList<LoopbackAiServer::Answer> {accesstest::unauthorized(), accesstest::unauthorized()}
                                   << false << int(aiprofile::VerifyError::AuthFailed);
        QTest::newRow("unknown model")
            << QList<LoopbackAiServer::Answer> {LoopbackAiServer::status(404, R"({"error":{"message":"model nope does not exist"}})"),
                                                accesstest::models({{QStringLiteral("m1")}, {QStringLiteral("m2")}})}
            << true << -1;
        // The stream ends properly but carries no text, and that counts as a failed probe as well.
        QTest::newRow("empty answer")
            << QList<LoopbackAiServer::Answer> {LoopbackAiServer::sse("data: [DONE]\n\n"), accesstest::models({{QStringLiteral("m1")}})}
            << true << -1;
    }
    void failedProbeIsExplained()
    {
        QFETCH(QList<LoopbackAiServer::Answer>, answers);
        QFETCH(bool, fetchOk);
        QFETCH(int, code);
        LoopbackAiServer server;
        server.answers = answers;
        ConnectionTester tester;
        Outcomes outcomes;
        // No scripted list contains "nope", so modelInList has to be false in the rows where the
        // fetch succeeds.
        tester.test(serviceAt(server, QStringLiteral("nope")), QStringLiteral("sk-x"), outcomes.sink());
        QTRY_COMPARE(outcomes.list.size(), 1);
        const TestOutcome o = outcomes.list.first();
        QVERIFY(!o.ok);
        QCOMPARE(o.latencyMs, 0);
        QVERIFY(!o.chatError.isEmpty());
        // Two optionals are nested here: fetch tells whether the follow-up step took place,
        // fetch->ok whether it succeeded. The error is compared only when ok is empty, so the -1
        // in the other rows is never looked at.
        QVERIFY(o.fetch.has_value());
        QCOMPARE(o.fetch->ok.has_value(), fetchOk);
        if (!fetchOk)
            QCOMPARE(int(o.fetch->error.code), code);
        else
            QVERIFY(!o.fetch->ok->modelInList);
        QCOMPARE(countPath(server, "/v1/models"), 1);
        QCOMPARE(server.requests.last().headers.value("authorization"), QByteArray("Bearer sk-x"));
    }

    // Nothing of a dropped run reaches its caller: cancelled during the probe, during
    // the follow-up fetch or during a plain fetch, superseded, or the tester gone.
    void droppedRunsDeliverNothing_data()
    {
        QTest::addColumn<QString>("how");
        // The names steer the test: the beginning selects cancel() or destruction, the ending
        // selects the script, and "cancel plain fetch" is compared as a whole. Renaming a row
        // changes what it does.
        for (const char *how : {"cancel during probe", "cancel during follow-up", "cancel plain fetch", "destroyed during probe",
                                "destroyed during follow-up"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void droppedRunsDeliverNothing()
    {
        QFETCH(QString, how);
        LoopbackAiServer server;
        const bool followUp = how.endsWith(QLatin1String("follow-up"));
        // For a follow-up row the 401 ends the probe at once, and the model-list request is then
        // the one that hangs.
        server.answers = followUp ? QList<LoopbackAiServer::Answer> {accesstest::unauthorized(), accesstest::hang()}
                                  : QList<LoopbackAiServer::Answer> {accesstest::hang()};
        auto tester = std::make_unique<ConnectionTester>();
        int delivered = 0;
        if (how == QLatin1String("cancel plain fetch"))
            tester->fetch(serviceAt(server), QString(), [&delivered](const aiprofile::VerifyResult &) { ++delivered; });
        else
            tester->test(serviceAt(server), QString(), [&delivered](const TestOutcome &) { ++delivered; });
        // Waits until the hanging request has reached the server, so that the run is dropped in
        // the intended phase and not before anything was sent.
        QTRY_COMPARE(server.requests.size(), followUp ? 2 : 1);
        // The connection of the request now waiting, beside any kept alive.
        const int open = accesstest::openConnections(server);
        QVERIFY(open >= 1);
        if (how.startsWith(QLatin1String("cancel")))
            tester->cancel();
        else
            tester.reset();
        // The request in flight is given up, not left to run.
        QTRY_COMPARE(accesstest::openConnections(server), open - 1);
        QVERIFY(barrier(server));
        QCOMPARE(delivered, 0);
        // A dropped probe is not handled like a failed one: no model-list request follows it. The
        // totals are 1 + 1 or 2 + 1, the last being the barrier's.
        QCOMPARE(server.requests.size(), (followUp ? 2 : 1) + 1);
        if (tester) {
            // and the tester stays usable
            server.answers = {accesstest::chatAnswer({QStringLiteral("ok")})};
            Outcomes outcomes;
            tester->test(serviceAt(server), QString(), outcomes.sink());
            QTRY_COMPARE(outcomes.list.size(), 1);
            QVERIFY(outcomes.list.first().ok);
            // A new run must not revive the callback of the dropped one.
            QCOMPARE(delivered, 0);
        }
    }

    void secondTestSupersedesTheFirst()
    {
        LoopbackAiServer server;
        server.answers = {accesstest::hang(), accesstest::chatAnswer({QStringLiteral("second")})};
        ConnectionTester tester;
        Outcomes first;
        Outcomes second;
        tester.test(serviceAt(server, QStringLiteral("first-model")), QString(), first.sink());
        // The first request has to take the hanging answer before the second test starts;
        // otherwise the second could receive it.
        QTRY_COMPARE(server.requests.size(), 1);
        tester.test(serviceAt(server, QStringLiteral("second-model")), QString(), second.sink());
        QTRY_COMPARE(second.list.size(), 1);
        QCOMPARE(second.list.first().model, QStringLiteral("second-model"));
        QCOMPARE(second.list.first().reply, QStringLiteral("second"));
        QVERIFY(barrier(server));
        QVERIFY(first.list.isEmpty());
        QCOMPARE(second.list.size(), 1);
    }

    // A client that reports its error inside sendStreaming and sends nothing: one
    // fetch, one outcome.
    void errorInsideSend()
    {
        LoopbackAiServer server;
        server.answers = {accesstest::models({{QStringLiteral("m1")}})};
        ConnectionTester tester;
        int sends = 0;
        // Reports the error before returning and then returns an empty handle. requestNotSent
        // shows that such a handle alone already fails a probe, so two failure signals arrive for
        // one probe here, and they must lead to one outcome that keeps the client's text.
        tester.sender = [&sends](const AiRequest &, std::function<void(const AiChunk &)>, std::function<void(const QString &)> onError) {
            ++sends;
            onError(QStringLiteral("未配置 API Key"));
            return AiRequestHandle();
        };
        Outcomes outcomes;
        tester.test(serviceAt(server), QString(), outcomes.sink());
        QTRY_COMPARE(outcomes.list.size(), 1);
        QCOMPARE(outcomes.list.first().chatError, QStringLiteral("未配置 API Key"));
        QVERIFY(outcomes.list.first().fetch && outcomes.list.first().fetch->ok);
        QVERIFY(barrier(server));
        QCOMPARE(sends, 1);
        QCOMPARE(outcomes.list.size(), 1);
        QCOMPARE(countPath(server, "/v1/models"), 2); // the follow-up and the barrier's
    }

    // A client that sends nothing and says nothing.
    void requestNotSent()
    {
        LoopbackAiServer server;
        server.answers = {accesstest::models({{QStringLiteral("m1")}})};
        ConnectionTester tester;
        tester.sender = [](const AiRequest &, auto, auto) { return AiRequestHandle(); };
        Outcomes outcomes;
        tester.test(serviceAt(server), QString(), outcomes.sink());
        QTRY_COMPARE(outcomes.list.size(), 1);
        // No error text came from the client, so the tester supplies this one itself.
        QCOMPARE(outcomes.list.first().chatError, QStringLiteral("请求没有发出"));
        QVERIFY(outcomes.list.first().fetch && outcomes.list.first().fetch->ok);
    }

    // A profile without any address of its own is not probed at all: the client would
    // otherwise take the current profile's address and hand it this key.
    void noAddressSendsNothing()
    {
        ConnectionTester tester;
        Outcomes outcomes;
        tester.test(accesstest::profile(QStringLiteral("p"), QStringLiteral("p"), QString()), QStringLiteral("sk-other-service"),
                    outcomes.sink());
        QTRY_COMPARE(outcomes.list.size(), 1);
        const TestOutcome o = outcomes.list.first();
        QCOMPARE(o.chatError, QStringLiteral("请求没有发出"));
        QVERIFY(o.fetch && !o.fetch->ok);
        // The follow-up names the field that is missing, so the caller can point at the address
        // instead of showing a network error.
        QCOMPARE(int(o.fetch->error.code), int(aiprofile::VerifyError::MissingExtraField));
        QCOMPARE(o.fetch->error.key, QStringLiteral("base_url"));
        QVERIFY(m_active.requests.isEmpty());
    }

private:
    // Never given any answers: only its address and its request log are used. As a member it keeps
    // the address stored by init() valid through all tests.
    LoopbackAiServer m_active;
};

// The Q_OBJECT class is declared in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestConnectionTester)
#include "tst_connectiontester.moc"
