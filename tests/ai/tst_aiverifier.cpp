/*
 * Tests the check of an AI service's settings in two layers. The functions that judge a status, a
 * body or a setting are called directly with table rows, while Verifier sends real requests to
 * services on loopback. For those, config() builds a setting that points at the server, check()
 * starts the request and turns the event loop until the callback has run, and the test then reads
 * the result and the request the server recorded. Each test builds its own server and verifier, so
 * nothing carries over between tests; within one, server.answers has to be set before the check it
 * is meant for.
 */
#include "ai/aiverifier.h"
#include "hostileservice.h"
#include "loopbackaiserver.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

using namespace vorpix;
using namespace vorpix::aiprofile;

namespace {

// QJsonObject sorts its keys, so the expected texts in the tests below list them alphabetically
// and can be compared as strings.
QString json(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Runs one check and waits for its result.
std::optional<VerifyResult> check(Verifier &verifier, const ServiceConfig &config, int timeoutMs = test::scaledMs(10000))
{
    // The callback writes into a local of this function. After a timeout the context dies with the
    // frame, which keeps a late answer from writing into a variable that no longer exists.
    QObject context;
    std::optional<VerifyResult> result;
    verifier.verify(config, &context, [&](const VerifyResult &r) { result = r; });
    // An empty return means that no callback came in time, which differs from a result that
    // carries an error. That is why callers test r before they look at r->ok.
    if (!QTest::qWaitFor([&] { return result.has_value(); }, timeoutMs))
        return std::nullopt;
    return result;
}

ServiceConfig config(const LoopbackAiServer &server, Protocol protocol, const QString &model = QString())
{
    ServiceConfig c;
    c.protocol = protocol;
    c.baseUrl = server.url(QStringLiteral("/v1"));
    // The blanks are deliberate: the request has to carry the key trimmed, as the comparison with
    // "Bearer sk-verify" shows.
    c.apiKey = QStringLiteral("  sk-verify  ");
    c.model = model;
    return c;
}

} // namespace

// Tests with a _data slot run once per row of it. Those that use check() depend on a running event
// loop, since the server and the verifier share this thread.
class TestAiVerifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row gives the status, the body and the configured base; the result column is the complete
    // JSON of the error, so an extra or missing key fails too.
    void diagnoseFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("result");
        const QString req = QStringLiteral("http://h/models");
        QTest::newRow("401 message") << 401 << R"({"error":{"message":"invalid key"}})" << "" << R"({"code":"auth_failed","detail":"invalid key"})";
        // Without a usable message in the body, the detail falls back to the status as "HTTP 403".
        QTest::newRow("403 nothing") << 403 << "{}" << "" << R"({"code":"auth_failed","detail":"HTTP 403"})";
        QTest::newRow("404 host only") << 404 << "" << "https://h.example/" << "{\"code\":\"not_found\",\"requested_url\":\"http://h/models\",\"suggested_url\":\"https://h.example/v1\"}";
        QTest::newRow("404 api path") << 404 << "" << "https://h.example/api" << "{\"code\":\"not_found\",\"requested_url\":\"http://h/models\",\"suggested_url\":\"https://h.example/api/v1\"}";
        // A version segment anywhere in the path stops the suggestion: v4 here, v1beta and an
        // inner v1 in the next two rows. The suggestion is then null, but its key stays.
        QTest::newRow("404 version") << 404 << "" << "https://h.example/v4" << "{\"code\":\"not_found\",\"requested_url\":\"http://h/models\",\"suggested_url\":null}";
        QTest::newRow("404 v1beta") << 404 << "" << "https://h.example/v1beta/openai" << "{\"code\":\"not_found\",\"requested_url\":\"http://h/models\",\"suggested_url\":null}";
        QTest::newRow("404 v1 inside") << 404 << "" << "https://h.example/v1/extra" << "{\"code\":\"not_found\",\"requested_url\":\"http://h/models\",\"suggested_url\":null}";
        // v2beta does not count as a version segment, unlike v1beta, so /v1 is still appended.
        QTest::newRow("404 v2beta") << 404 << "" << "https://h.example/v2beta/openai" << "{\"code\":\"not_found\",\"requested_url\":\"http://h/models\",\"suggested_url\":\"https://h.example/v2beta/openai/v1\"}";
        QTest::newRow("404 empty base") << 404 << "" << "" << "{\"code\":\"not_found\",\"requested_url\":\"http://h/models\",\"suggested_url\":null}";
        QTest::newRow("400 top message") << 400 << R"({"message":"bad request"})" << "" << R"({"code":"malformed","detail":"bad request"})";
        // A body that is not JSON is never quoted in the detail; the plain text and the HTML page
        // both leave only the status.
        QTest::newRow("429 text") << 429 << "slow down" << "" << R"({"code":"malformed","detail":"HTTP 429"})";
        QTest::newRow("502 html") << 502 << "<html></html>" << "" << R"({"code":"malformed","detail":"HTTP 502"})";
        QTest::newRow("error string") << 400 << R"({"error":"model not supported"})" << "" << R"({"code":"malformed","detail":"model not supported"})";
        // The message inside "error" wins over the one at the top level, and is trimmed. A message
        // of blanks alone, as in the next row, counts as none.
        QTest::newRow("error object first") << 400 << R"({"error":{"message":"  from error  "},"message":"from top"})" << ""
                                            << R"({"code":"malformed","detail":"from error"})";
        QTest::newRow("blank message") << 400 << R"({"message":"   "})" << "" << R"({"code":"malformed","detail":"HTTP 400"})";
        QTest::newRow("array body") << 400 << R"(["x"])" << "" << R"({"code":"malformed","detail":"HTTP 400"})";
        QTest::newRow("302") << 302 << "" << "" << R"({"code":"malformed","detail":"HTTP 302"})";
        Q_UNUSED(req);
    }
    void diagnoseFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, base);
        QFETCH(QString, result);
        QCOMPARE(json(diagnose(status, body, QStringLiteral("http://h/models"), base).toJson()), result);
    }

    void longDetailIsCut()
    {
        // 319 letters and one emoji make 320 characters but 321 UTF-16 units. The cut leaves the
        // first 300 letters, with no mark at the end.
        const QString longText = QString(319, u'a') + QChar(0xD83D) + QChar(0xDE00);
        const QString body = json(QJsonObject {{QStringLiteral("message"), longText}});
        QCOMPARE(diagnose(400, body, QString(), QString()).detail, QString(300, u'a'));
        // A surrogate pair counts as one character.
        const QString emoji = QString(QChar(0xD83D)) + QChar(0xDE00);
        QString pairs;
        // 301 pairs are 602 units. Keeping 300 characters must give 600 units; a cut that counted
        // units would stop at 300.
        for (int i = 0; i < 301; ++i)
            pairs += emoji;
        QCOMPARE(diagnose(400, json(QJsonObject {{QStringLiteral("message"), pairs}}), QString(), QString()).detail.size(), 600);
    }

    // A success status is not enough: the body must be exactly one JSON value. Its shape is not
    // judged at this step, so an empty list, a string and even null pass.
    void successBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::newRow("html") << QByteArray("<!doctype html><html></html>") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // Two values in a row are no valid JSON document, although each one alone would be.
        QTest::newRow("two values") << QByteArray("1 2") << false;
        QTest::newRow("empty list") << QByteArray(R"({"data":[]})") << true;
        QTest::newRow("array") << QByteArray(R"(["gpt-4o"])") << true;
        QTest::newRow("scalar") << QByteArray("\"x\"") << true;
        QTest::newRow("null") << QByteArray("null") << true;
    }
    void successBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        const auto error = diagnoseSuccess(body, QStringLiteral("http://h/models"), QStringLiteral("http://h"));
        QCOMPARE(!error.has_value(), success);
        // No error means the body passed. A refused one is reported as not_found with a suggested
        // base, because a page that answers with 200 usually means the path missed the API.
        if (error) {
            const QString expected1 = QStringLiteral("{\"code\":\"not_found\",\"requested_url\":\"http://h/models\",\"suggested_url\":\"http://h/v1\"}");
            QCOMPARE(json(error->toJson()), expected1);
        }
    }

    void requiredFields()
    {
        Spec spec;
        Preset p;
        p.key = QStringLiteral("volc");
        p.kind = QStringLiteral("tts");
        // The last member marks a field as required: appid is, cluster is not.
        p.extraFields = {{QStringLiteral("appid"), {}, {}, {}, true}, {QStringLiteral("cluster"), {}, {}, {}, false}};
        spec.presets << p;
        using Pairs = QList<std::pair<QString, QString>>;
        const std::optional<QString> key = QStringLiteral("volc");
        // An empty value is fine for the optional field. The next two checks show that a required
        // one fails both when it is absent and when it holds only blanks.
        QVERIFY(!checkRequiredFields(key, Pairs {{"appid", "123"}, {"cluster", ""}}, spec));
        QCOMPARE(checkRequiredFields(key, Pairs {{"cluster", "volcano_tts"}}, spec)->key, QStringLiteral("appid"));
        QCOMPARE(checkRequiredFields(key, Pairs {{"appid", "   "}}, spec)->code, VerifyError::MissingExtraField);
        // With no preset, or with a key that the spec does not hold, there is nothing to require.
        QVERIFY(!checkRequiredFields(std::nullopt, {}, spec));
        QVERIFY(!checkRequiredFields(QStringLiteral("none"), {}, spec));
    }

    // The base a check requests: the config's own (trimmed), else its preset's; an
    // Anthropic base gets its version segment.
    void bases_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("base"); // empty: none
        QTest::newRow("nothing") << "" << int(Protocol::OpenAiCompatible) << "" << "";
        // This address comes from the application's own spec, so the row has to change along with
        // that preset.
        QTest::newRow("preset") << "deepseek" << int(Protocol::OpenAiCompatible) << "" << "https://api.deepseek.com/v1";
        // A base of blanks counts as not given, so the preset is asked; it has no endpoint either,
        // and no base results.
        QTest::newRow("preset without endpoint") << "openai_compatible_custom" << int(Protocol::OpenAiCompatible) << "   "
                                                 << "";
        QTest::newRow("own base beats the preset") << "deepseek" << int(Protocol::OpenAiCompatible)
                                                   << " https://relay.example/v1 " << "https://relay.example/v1";
        // Blanks and the trailing slash go first, then /v1 is added. The next row shows that an
        // existing version is not doubled.
        QTest::newRow("anthropic relay") << "" << int(Protocol::Anthropic) << " https://relay.example/ "
                                         << "https://relay.example/v1";
        QTest::newRow("anthropic with version") << "" << int(Protocol::Anthropic) << "https://relay.example/v1"
                                                << "https://relay.example/v1";
    }
    void bases()
    {
        QFETCH(QString, preset);
        QFETCH(int, protocol);
        QFETCH(QString, baseUrl);
        QFETCH(QString, base);
        ServiceConfig c;
        if (!preset.isEmpty())
            c.presetKey = preset;
        c.protocol = Protocol(protocol);
        c.baseUrl = baseUrl;
        const std::optional<QString> got = Verifier::effectiveBase(c, Spec::instance());
        QCOMPARE(got.value_or(QString()), base);
        // value_or() makes an absent base and an empty one look alike; this line demands that the
        // optional itself is empty.
        QCOMPARE(got.has_value(), !base.isEmpty());
    }

    void proxyHints()
    {
        // The hint depends on the host alone: upper case, the port and the path make no
        // difference.
        QVERIFY(Verifier::needsProxyHint(QStringLiteral("HTTPS://API.OPENAI.COM:443/v1/models")));
        QVERIFY(Verifier::needsProxyHint(QStringLiteral("https://openrouter.ai/api/v1")));
        QVERIFY(!Verifier::needsProxyHint(QStringLiteral("https://api.deepseek.com/v1")));
    }

    // Against a loopback service: the request each protocol sends and what its answers
    // turn into.
    void againstAService()
    {
        LoopbackAiServer server;
        // The list names gpt-4o twice and an embedding model once. The result has to hold gpt-4o a
        // single time and move the embedding model to the dropped ones.
        server.answers = {LoopbackAiServer::status(200, R"({"object":"list","data":[{"id":"gpt-4o","context_length":128000},{"id":"text-embedding-3-large"},{"id":"gpt-4o"}]})")};
        Verifier verifier;
        // The model is padded with blanks and must still be found in the list.
        auto r = check(verifier, config(server, Protocol::OpenAiCompatible, QStringLiteral(" gpt-4o ")));
        QVERIFY(r && r->ok);
        QCOMPARE(r->ok->models, QStringList {"gpt-4o"});
        QCOMPARE(r->ok->droppedModels, QStringList {"text-embedding-3-large"});
        QVERIFY(r->ok->modelInList);
        QCOMPARE(r->ok->limits->contextWindow, std::optional<quint32>(128000));
        const QJsonObject ok = r->ok->toJson();
        const QString limitsJson = QString::fromUtf8(R"({"contextWindow":128000,"contextWindowSource":"endpoint","maxOutput":null,"maxOutputSource":null,"source":"endpoint"})");
        // modelLimits is an array of pairs, the limits being the second element, hence at(1). A
        // limit the service did not name is written as null, together with its source.
        QCOMPARE(json(ok.value(QLatin1String("modelLimits")).toArray().first().toArray().at(1).toObject()), limitsJson);
        QCOMPARE(server.requests.last().method, QByteArray("GET"));
        QCOMPARE(server.requests.last().path, QByteArray("/v1/models"));
        QCOMPARE(server.requests.last().headers.value("authorization"), QByteArray("Bearer sk-verify"));

        // Anthropic: the version header always, the key only when given.
        ServiceConfig anthropic = config(server, Protocol::Anthropic, QStringLiteral("claude-x"));
        anthropic.apiKey.clear();
        // The server still gives the list set above. It has no claude-x, which is no error: the
        // check succeeds and modelInList is false.
        r = check(verifier, anthropic);
        QVERIFY(r && r->ok);
        QVERIFY(!r->ok->modelInList);
        QCOMPARE(server.requests.last().path, QByteArray("/v1/models"));
        QCOMPARE(server.requests.last().headers.value("anthropic-version"), QByteArray("2023-06-01"));
        QVERIFY(!server.requests.last().headers.contains("x-api-key"));
        QVERIFY(!server.requests.last().headers.contains("authorization"));

        server.answers = {LoopbackAiServer::status(401, R"({"error":{"message":"Invalid API key"}})")};
        r = check(verifier, config(server, Protocol::OpenAiCompatible));
        QVERIFY(r && !r->ok);
        const QString expected2 = QString::fromUtf8(R"({"code":"auth_failed","detail":"Invalid API key"})");
        QCOMPARE(json(r->error.toJson()), expected2);

        server.answers = {LoopbackAiServer::status(200, "<html><title>Welcome</title></html>", "text/html")};
        ServiceConfig site = config(server, Protocol::OpenAiCompatible);
        // The base goes without /v1 here; with it there would be no version left to suggest.
        site.baseUrl = server.url();
        r = check(verifier, site);
        QVERIFY(r && !r->ok);
        QCOMPARE(r->error.code, VerifyError::NotFound);
        QCOMPARE(r->error.requestedUrl, server.url(QStringLiteral("/models")));
        QCOMPARE(r->error.suggestedUrl, server.url(QStringLiteral("/v1")));

        // Redirects are reported, not followed.
        LoopbackAiServer::Answer moved = LoopbackAiServer::status(302);
        // The target is on the same server, so a redirect that was followed would show up as a
        // second request in the count below.
        moved.headers << qMakePair(QByteArray("Location"), server.url(QStringLiteral("/elsewhere")).toUtf8());
        server.answers = {moved};
        const qsizetype before = server.requests.size();
        r = check(verifier, config(server, Protocol::OpenAiCompatible));
        QVERIFY(r && !r->ok);
        const QString expected3 = QString::fromUtf8(R"({"code":"malformed","detail":"HTTP 302"})");
        QCOMPARE(json(r->error.toJson()), expected3);
        QCOMPARE(server.requests.size(), before + 1);
    }

    // A service whose model list never ends (its own process, sending as fast as
    // loopback carries) is cut off once the list passes what one may take: the check
    // says the answer was not what was expected, long before its time runs out, and
    // the memory never holds what was sent.
    void anEndlessModelListIsCutOff()
    {
        test::HostileAiService service;
        QVERIFY(service.start(QStringLiteral("list")));
        // Writing 5 to this Linux file resets the process's peak memory mark, VmHWM. Without that,
        // an earlier peak of this process could be taken for growth caused by the check.
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        QVERIFY(refs.open(QIODevice::WriteOnly) && refs.write("5") == 1);
        // QFile buffers the byte, so it may reach the kernel only on closing. The reset has to
        // happen before the baseline is read.
        refs.close();
        const long before = test::procStatusKiB(QStringLiteral("self"), "VmRSS:");
        // Far above the bound, far below what the service sends meanwhile.
        const long kGuardKiB = test::memoryBoundKiB(256 * 1024);
        const test::MemoryGuard guard(QCoreApplication::applicationPid(), before + kGuardKiB);
        Verifier verifier;
        ServiceConfig c;
        c.baseUrl = service.endpoint();
        const auto r = check(verifier, c, test::scaledMs(15000));
        // The peak is read, not the current size, so memory that was taken and given back during
        // the check counts as well. Both figures are in KiB.
        const long peak = test::procStatusKiB(QStringLiteral("self"), "VmHWM:") - before;
        QVERIFY2(peak <= kGuardKiB, qPrintable(QStringLiteral("grew by %1 MiB").arg(peak / 1024)));
        // An empty r would mean that the time ran out, so this also proves that the check ended by
        // itself.
        QVERIFY(r && !r->ok);
        QCOMPARE(r->error.code, VerifyError::Malformed);
        QCOMPARE(r->error.detail, QStringLiteral("（一份超过 16 MB 的回答，已停止接收）"));
    }

    // A service naming 1,200,000 distinct models (12 MB, inside the byte bound): the
    // list is read off the GUI thread (whose loop keeps turning meanwhile), cut at the
    // bound of a list, and says how many the service named.
    void aListOfAMillionModels()
    {
        QByteArray body = "{\"object\":\"list\",\"data\":[";
        for (int i = 0; i < 1200000; ++i)
            body += (i ? "," : "") + QByteArray("\"m-") + QByteArray::number(i) + '"';
        body += "]}";
        // If the body passed the byte bound, the answer would be cut off for its size and the
        // bound on the number of models would go untested.
        QVERIFY(body.size() < Verifier::kMaxModelListBytes);
        LoopbackAiServer server;
        server.answers = {LoopbackAiServer::status(200, body)};
        Verifier verifier;
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer ticks;
        ticks.setInterval(20);
        // Each tick measures the time since the one before. While the loop is blocked no tick can
        // fire, so the next one comes late and its gap shows how long the block lasted.
        connect(&ticks, &QTimer::timeout, this, [&] {
            longestGap = std::max(longestGap, sinceTick.restart());
        });
        // The clock has to run before the first tick, because restart() is not defined on a timer
        // that was never started.
        sinceTick.start();
        ticks.start();
        const auto r = check(verifier, config(server, Protocol::OpenAiCompatible, QStringLiteral("m-7")), test::scaledMs(30000));
        ticks.stop();
        QVERIFY(r && r->ok);
        // models holds the capped list, while named counts all 1,200,000 entries, so the cut can
        // still be told from the result.
        QCOMPARE(r->ok->models.size(), aiprofile::kMaxListedModels);
        QCOMPARE(r->ok->named, 1200000);
        QVERIFY(r->ok->modelInList);
        QVERIFY2(longestGap < test::scaledMs(3000), qPrintable(QStringLiteral("the loop stood %1 ms").arg(longestGap)));
    }

    void unreachableAndMissing()
    {
        Verifier verifier;
        // The object has to live until the check is over, since the URL below uses its port.
        test::RefusingPort refusing;
        ServiceConfig c;
        c.baseUrl = QStringLiteral("http://127.0.0.1:%1/v1").arg(refusing.port());
        auto r = check(verifier, c);
        QVERIFY(r && !r->ok);
        // The hint is false because a loopback host is not among those that need a proxy.
        const QString expected4 = QString::fromUtf8(R"({"code":"unreachable","proxy_hint":false})");
        QCOMPARE(json(r->error.toJson()), expected4);
        // With neither a base nor a preset there is nothing to request. The check still answers
        // through its callback and names base_url as the missing field.
        c.baseUrl.clear();
        r = check(verifier, c);
        QVERIFY(r && !r->ok);
        const QString expected5 = QString::fromUtf8(R"({"code":"missing_extra_field","key":"base_url"})");
        QCOMPARE(json(r->error.toJson()), expected5);
    }

    // A cancelled check, or one whose context is gone, never calls back.
    void noLateResults()
    {
        LoopbackAiServer server;
        LoopbackAiServer::Answer slow = LoopbackAiServer::status(200, "[]");
        // The answer is left unfinished, so the check is still waiting when it is cancelled.
        slow.holdOpen = true;
        server.answers = {slow};
        Verifier verifier;
        int calls = 0;
        // This context lives to the end of the test, so only cancelAll() can account for the first
        // check staying silent.
        QObject context;
        verifier.verify(config(server, Protocol::OpenAiCompatible), &context, [&](const VerifyResult &) { ++calls; });
        // Waiting for the request to arrive makes sure that a request under way is cancelled, not
        // one that was never sent.
        QTRY_COMPARE(server.requests.size(), 1);
        verifier.cancelAll();
        {
            // The context is destroyed at the end of this block, while its request is still open.
            auto gone = std::make_unique<QObject>();
            verifier.verify(config(server, Protocol::OpenAiCompatible), gone.get(), [&](const VerifyResult &) { ++calls; });
            QTRY_COMPARE(server.requests.size(), 2);
        }
        // The second check's answer comes in full now; its context is already gone.
        server.answers = {LoopbackAiServer::status(200, "[]")};
        // A check with its own counter shows that the verifier still works after a cancel and
        // after the loss of a context.
        int delivered = 0;
        verifier.verify(config(server, Protocol::OpenAiCompatible), &context, [&](const VerifyResult &) { ++delivered; });
        QTRY_COMPARE(delivered, 1);
        verifier.cancelAll(); // aborts the second one's held reply
        // Whatever the aborts queued is delivered before a later check's answer.
        int after = 0;
        verifier.verify(config(server, Protocol::OpenAiCompatible), &context, [&](const VerifyResult &) { ++after; });
        QTRY_COMPARE(after, 1);
        // Only the first two checks raise this counter, and by now the loop has had time to
        // deliver whatever they left behind.
        QCOMPARE(calls, 0);
    }
};

// The main function creates a QCoreApplication, whose event loop the network requests need, and no
// display.
QTEST_GUILESS_MAIN(TestAiVerifier)
#include "tst_aiverifier.moc"
