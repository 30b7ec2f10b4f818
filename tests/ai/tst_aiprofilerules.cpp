#include "ai/aiprofile.h"
#include "ai/aispec.h"
#include "ai/tokenlimits.h"
#include "testsupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;
using namespace vorpix::aiprofile;

namespace {
const QString H = QStringLiteral("https://api.example.com");
using OptU = std::optional<quint32>;
}

class TestAiProfileRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalogue()
    {
        const Spec &spec = Spec::instance();
        QVERIFY2(spec.error.isEmpty(), qPrintable(spec.error));
        QCOMPARE(spec.presetsOfKind(QStringLiteral("chat")).size(), 25);
        const Preset *anthropic = spec.presetByKey(QStringLiteral("anthropic_official"));
        QVERIFY(anthropic && !anthropic->baseUrl);
        QVERIFY(spec.rules.anthropicDefaultBaseUrl.contains(anthropic->matchHosts.value(0)));
        QCOMPARE(aiProviderForPreset(*spec.presetByKey(QStringLiteral("codex"))), QStringLiteral("openai"));
        QCOMPARE(aiProviderForPreset(*spec.presetByKey(QStringLiteral("claude_code"))), QStringLiteral("anthropic"));
        QCOMPARE(aiProviderForPreset(*spec.presetByKey(kCustomPresetKey)), QStringLiteral("custom"));
        QCOMPARE(aiPresetById(QStringLiteral("no-such"))->id, kCustomPresetKey);
        QVERIFY(!protocolFromString(QStringLiteral("Anthropic")));
    }

    void brokenCatalogues()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("conformance")));
        for (const char *f : {"presets.json", "conformance/model_filter.json", "conformance/models_response.json",
                              "conformance/history.json", "conformance/preset_lookup.json"})
            QVERIFY(QFile::copy(QStringLiteral(":/aispec/") + QLatin1String(f), dir.filePath(QLatin1String(f))));
        // Copies from the resource are read-only.
        QFile::setPermissions(dir.filePath("conformance/history.json"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        // An empty rule table keeps the presets but carries the error.
        QJsonObject history = QJsonDocument::fromJson(test::readFile(dir.filePath("conformance/history.json"))).object();
        history.insert(QStringLiteral("rules"), QJsonObject {{QStringLiteral("patterns"), QJsonArray {}}});
        QVERIFY(test::writeFile(dir.filePath("conformance/history.json"), QJsonDocument(history).toJson()));
        Spec spec = Spec::loadFrom(dir.path());
        QCOMPARE(spec.presets.size(), 25);
        QVERIFY(spec.error.startsWith(QStringLiteral("the catalogue lacks its presets or rules tables")));

        // A missing file leaves the catalogue empty, naming the file.
        QFile::remove(dir.filePath("conformance/history.json"));
        spec = Spec::loadFrom(dir.path());
        QVERIFY(spec.presets.isEmpty());
        QCOMPARE(spec.error, QStringLiteral("cannot open the catalogue file %1").arg(dir.filePath("conformance/history.json")));
    }

    void legacyEndpoint_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("base");
        QTest::newRow("chat completions") << H + "/v1/chat/completions/" << H + "/v1";
        QTest::newRow("completions") << H + "/v1/completions" << H + "/v1";
        QTest::newRow("responses") << H + "/v1/responses" << H + "/v1";
        QTest::newRow("messages") << H + "/v1/messages" << H + "/v1";
        QTest::newRow("bare host") << H << H + "/v1";
        QTest::newRow("already v1") << H + "/v1" << H + "/v1";
        QTest::newRow("blank") << "  " << QString();
    }
    void legacyEndpoint()
    {
        QFETCH(QString, url);
        QFETCH(QString, base);
        QCOMPARE(aiLegacyEndpointToBase(url), base);
    }

    void presetInference_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        const int A = int(Protocol::Anthropic), O = int(Protocol::OpenAiCompatible);
        QTest::newRow("anthropic, no url") << A << QString() << "anthropic_official";
        QTest::newRow("anthropic, own api") << A << "https://api.anthropic.com" << "anthropic_official";
        QTest::newRow("anthropic, relay") << A << H << "claude_code";
        QTest::newRow("openai, blank") << O << "   " << "openai_compatible_custom";
        QTest::newRow("deepseek, upper case") << O << "HTTPS://API.DEEPSEEK.COM" << "deepseek";
        QTest::newRow("ollama port") << O << "http://127.0.0.1:11434/v1" << "ollama";
        QTest::newRow("anthropic host under openai") << O << "https://api.anthropic.com/v1" << "openai_compatible_custom";
        QTest::newRow("unknown host") << O << H << "openai_compatible_custom";
    }
    void presetInference()
    {
        QFETCH(int, protocol);
        QFETCH(QString, url);
        QFETCH(QString, key);
        const std::optional<QString> base = url.isNull() ? std::nullopt : std::optional<QString>(url);
        QCOMPARE(inferPresetKey(Protocol(protocol), base, Spec::instance()), key);
    }

    void joins_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("chat");
        QTest::addColumn<QString>("messages");
        QTest::addColumn<QString>("models");
        QTest::newRow("v1") << H + "/v1" << H + "/v1/chat/completions" << H + "/v1/messages" << H + "/v1/models";
        QTest::newRow("host") << H << H + "/chat/completions" << H + "/v1/messages" << H + "/models";
        QTest::newRow("pasted chat") << H + "/v1/chat/completions" << H + "/v1/chat/completions" << H + "/v1/messages" << H + "/v1/models";
        QTest::newRow("raw marker") << H + "/raw#" << H + "/raw/chat/completions" << H + "/raw/messages" << H + "/raw/models";
        QTest::newRow("upper V1") << H + "/V1" << H + "/V1/chat/completions" << H + "/V1/v1/messages" << H + "/V1/models";
        QTest::newRow("empty") << QString() << "/chat/completions" << "/messages" << "/models";
    }
    void joins()
    {
        QFETCH(QString, base);
        QFETCH(QString, chat);
        QFETCH(QString, messages);
        QFETCH(QString, models);
        QCOMPARE(joinChatEndpoint(base, QStringLiteral("chat/completions")), chat);
        QCOMPARE(joinChatEndpoint(base, QStringLiteral("messages")), messages);
        QCOMPARE(joinApiPath(base, QStringLiteral("models")), models);
    }

    void effectiveValues()
    {
        const Spec &spec = Spec::instance();
        QCOMPARE(presetEndpoint(QStringLiteral("anthropic_official"), spec), std::optional(spec.rules.anthropicDefaultBaseUrl));
        QCOMPARE(presetEndpoint(QStringLiteral("claude_code"), spec), std::optional<QString>());
        QCOMPARE(presetEndpoint(QStringLiteral("nope"), spec), std::optional<QString>());
        QCOMPARE(effectiveModelFor(QStringLiteral("deepseek"), QStringLiteral("  ")), QStringLiteral("deepseek-flash"));
        QCOMPARE(effectiveModelFor(QStringLiteral("lmstudio"), QString()), QString());
        QCOMPARE(effectiveModelFor(QStringLiteral("whatever"), QStringLiteral("  m  ")), QStringLiteral("m"));
        AiProfile p;
        p.provider = QStringLiteral("Anthropic");
        QCOMPARE(aiProtocolOf(p), Protocol::OpenAiCompatible);
    }

    void limitMerge()
    {
        const auto user = TokenLimits::make(64000, std::nullopt, LimitSource::User);
        const auto endpoint = TokenLimits::make(128000, 8192, LimitSource::Endpoint);
        const auto preset = TokenLimits::make(1000000, 384000, LimitSource::Preset);
        TokenLimits m = mergeLimits({user, endpoint, preset});
        QCOMPARE(m.contextWindow, OptU(64000));
        QCOMPARE(m.contextWindowSource, std::optional(LimitSource::User));
        QCOMPARE(m.maxOutput, OptU(8192));
        QCOMPARE(m.maxOutputSource, std::optional(LimitSource::Endpoint));
        QCOMPARE(m.source, LimitSource::User);

        m = mergeLimits(TokenLimits::make(std::nullopt, std::nullopt, LimitSource::User),
                        TokenLimits::make(std::nullopt, std::nullopt, LimitSource::Endpoint));
        QVERIFY(!m.hasValue() && !m.contextWindowSource && !m.maxOutputSource);
        QCOMPARE(m.source, LimitSource::Endpoint);

        QVERIFY(!modelLimits(Protocol::OpenAiCompatible, QStringLiteral("https://api.deepseek.com"), QStringLiteral("other"), Spec::instance()));
        const auto found = modelLimits(Protocol::OpenAiCompatible, QStringLiteral("https://api.deepseek.com"),
                                       QStringLiteral("  deepseek-flash "), Spec::instance());
        QVERIFY(found);
        QCOMPARE(found->contextWindow, OptU(1000000));
    }
};

QTEST_GUILESS_MAIN(TestAiProfileRules)
#include "tst_aiprofilerules.moc"
