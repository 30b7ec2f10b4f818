#include "ai/aiprofileshare.h"
#include "testsupport.h"

#include <QJsonDocument>
#include <QTest>

using namespace vorpix;
using namespace vorpix::aiprofile;

namespace {

// The result in the JSON form the catalogue's examples use.
QString resultJson(const ParseResult &r)
{
    const QJsonObject o = r.ok ? r.ok->toJson() : r.error.toJson();
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString entryJson(const char *fields, bool fallback, const char *protocol = "openai_compatible")
{
    return QStringLiteral("{\"profiles\":[{%1,\"modelFallback\":%2,\"protocol\":\"%3\"}],\"skipped\":0,\"bundle\":false}")
        .arg(QLatin1String(fields), fallback ? QStringLiteral("true") : QStringLiteral("false"), QLatin1String(protocol));
}

} // namespace

class TestAiProfileShare : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("defaultModel");
        QTest::addColumn<QString>("result"); // JSON, or a prefix ending in "…" for InvalidJson details
        QTest::newRow("empty") << "" << "" << R"({"code":"empty"})";
        QTest::newRow("blanks") << " \t\n " << "" << R"({"code":"empty"})";
        QTest::newRow("not JSON") << "hello" << "" << R"({"code":"invalid_json","detail":…)";
        QTest::newRow("array") << R"(["ai.profile",1,{}])" << "" << R"({"code":"invalid_json","detail":"顶层必须是 JSON 对象"})";
        QTest::newRow("no envelope") << R"({"x":1})" << "" << R"({"code":"not_ai_profile","found":""})";
        QTest::newRow("version before kind") << R"({"kind":"something.else","v":99})" << "" << R"({"code":"unsupported_version","found":99,"supported":1})";
        QTest::newRow("v as string") << R"({"kind":"ai.profile","v":"1","data":{}})" << "" << R"({"code":"invalid_json","detail":"`v` 必须是非负整数"})";
        QTest::newRow("v fraction") << R"({"kind":"ai.profile","v":0.5,"data":{}})" << "" << R"({"code":"invalid_json","detail":"`v` 必须是非负整数"})";
        QTest::newRow("kind number") << R"({"kind":1})" << "" << R"({"code":"invalid_json","detail":"`kind` 必须是字符串"})";
        QTest::newRow("single data string") << R"({"kind":"ai.profile","data":"x"})" << "" << R"({"code":"missing_data"})";
        QTest::newRow("single data null") << R"({"kind":"ai.profile","v":0,"data":null})" << "" << R"({"code":"missing_data"})";
        QTest::newRow("bundle data string") << R"({"kind":"ai.profile.bundle","data":"x"})" << ""
                                            << R"({"code":"invalid_json","detail":"打包的 `data` 必须是对象"})";
        QTest::newRow("name a number") << R"({"kind":"ai.profile","data":{"name":123}})" << ""
                                       << R"({"code":"invalid_json","detail":"invalid type for `name`, expected a string"})";
        QTest::newRow("bad entry fails the bundle") << R"({"kind":"ai.profile.bundle","data":{"profiles":[{"name":"ok"},{"name":123}]}})" << ""
                                                    << R"({"code":"invalid_json","detail":"invalid type for `name`, expected a string"})";
        QTest::newRow("duplicate base url") << R"({"kind":"ai.profile","data":{"baseURL":"a","base_url":"b"}})" << ""
                                            << R"({"code":"invalid_json","detail":"duplicate field `baseURL`"})";
        QTest::newRow("duplicate list") << R"({"kind":"ai.profile.bundle","data":{"profiles":[],"api_profiles":[]}})" << ""
                                        << R"({"code":"invalid_json","detail":"duplicate field `profiles`"})";
        QTest::newRow("list a string") << R"({"kind":"ai.profile.bundle","data":{"api_profiles":"x"}})" << ""
                                       << R"({"code":"invalid_json","detail":"`profiles` 必须是数组"})";
        QTest::newRow("hints not an object") << R"({"kind":"ai.profile","data":{"hints":1}})" << ""
                                             << R"({"code":"invalid_json","detail":"invalid type for `hints`, expected an object"})";
        QTest::newRow("aliases and trimming") << R"({"kind":"ai.profile","data":{"name":" N ","base_url":" h.example/v1 ","api_key":" k ","model":" m ","provider":" deepseek "}})" << "d"
                                              << entryJson(R"("apiKey":"k","baseUrl":"h.example/v1","model":"m","name":"N","rawProvider":"deepseek")", false);
        QTest::newRow("default model, no inference from it") << R"({"kind":"ai.profile","v":1,"data":{"baseUrl":"x"}})" << "claude-opus-5"
                                                             << entryJson(R"("apiKey":"","baseUrl":"x","model":"claude-opus-5","name":"","rawProvider":"")", true);
        QTest::newRow("anthropic provider") << R"({"kind":"ai.profile","data":{"provider":"anthropic","model":"m"}})" << ""
                                            << entryJson(R"("apiKey":"","baseUrl":"","model":"m","name":"","rawProvider":"anthropic")", false, "anthropic");
        QTest::newRow("claude model") << R"({"kind":"ai.profile","data":{"provider":"custom","model":"claude-sonnet-5"}})" << ""
                                      << entryJson(R"("apiKey":"","baseUrl":"","model":"claude-sonnet-5","name":"","rawProvider":"custom")", false, "anthropic");
        QTest::newRow("hints tool id") << R"({"kind":"ai.profile","data":{"model":"m","hints":{"tool_id":"claude-code"}}})" << ""
                                       << entryJson(R"("apiKey":"","baseUrl":"","model":"m","name":"","rawProvider":"")", false, "anthropic");
        QTest::newRow("single oauth is imported") << R"({"kind":"ai.profile","data":{"model":"m","auth_type":"oauth"}})" << ""
                                                  << entryJson(R"("apiKey":"","baseUrl":"","model":"m","name":"","rawProvider":"")", false);
        QTest::newRow("bundle skips oauth") << R"({"kind":"ai.profile.bundle","data":{"api_profiles":[{"model":"a","auth_type":"OAuth"},1,{"model":"b"}]}})" << ""
                                            << R"({"bundle":true,"profiles":[{"apiKey":"","baseUrl":"","model":"b","modelFallback":false,"name":"","protocol":"openai_compatible","rawProvider":""}],"skipped":1})";
        QTest::newRow("bundle only oauth") << R"({"kind":"ai.profile.bundle","data":{"profiles":[{"authType":"oauth"},{"authType":"oauth"}]}})" << ""
                                           << R"({"code":"empty_bundle","skipped":2})";
        QTest::newRow("bundle empty data") << R"({"kind":"ai.profile.bundle","data":{}})" << "" << R"({"code":"empty_bundle","skipped":0})";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, defaultModel);
        QFETCH(QString, result);
        const QString actual = resultJson(parseProfiles(text, defaultModel));
        if (result.endsWith(u'…'))
            QVERIFY2(actual.startsWith(result.chopped(1)), qPrintable(actual));
        else if (QJsonDocument::fromJson(result.toUtf8()).isNull())
            QFAIL("the expected result is no JSON");
        else
            QVERIFY2(QJsonDocument::fromJson(actual.toUtf8()) == QJsonDocument::fromJson(result.toUtf8()), qPrintable(actual));
    }

    void writer()
    {
        const QString expected = QString::fromUtf8("{\"data\":{\"apiKey\":\" k\",\"baseURL\":\"http://h/v1\",\"model\":\"\",\"name\":\" N \",\"provider\":\"openai\"},\"kind\":\"ai.profile\",\"v\":1}");
        QCOMPARE(toProfile(QStringLiteral(" N "), Protocol::OpenAiCompatible, QStringLiteral("http://h/v1"), QStringLiteral(" k"), QString()), expected);
        QVERIFY(toProfile({}, Protocol::Anthropic, {}, {}, {}).contains(QLatin1String("\"provider\":\"anthropic\"")));
    }

    // A profile exported and read back is the same service, with its key.
    void roundTrip()
    {
        AiProfile p;
        p.id = QStringLiteral("old-id");
        p.name = QStringLiteral("My relay");
        p.preset = QStringLiteral("claude_code");
        p.provider = QStringLiteral("anthropic");
        p.endpoint = QStringLiteral("https://relay.example/api");
        p.model = QStringLiteral("claude-opus-5");
        const QString text = AiProfileShare::exportToText(p, QStringLiteral("sk-ant-1"));
        const AiProfileShare::ImportResult r = AiProfileShare::parseFromText(text);
        QVERIFY(r.ok);
        QCOMPARE(r.items.size(), 1);
        const AiProfileShare::ImportItem &item = r.items.first();
        QCOMPARE(item.apiKey, QStringLiteral("sk-ant-1"));
        QVERIFY(!item.profile.id.isEmpty() && item.profile.id != p.id && !item.profile.id.startsWith(u'{'));
        AiProfile expected = p;
        expected.id = item.profile.id;
        QCOMPARE(item.profile, expected);

        // The DeepSeek preset's profile without a model of its own.
        AiProfile d;
        d.preset = QStringLiteral("deepseek");
        d.provider = QStringLiteral("openai");
        const AiProfileShare::ImportResult back = AiProfileShare::parseFromText(AiProfileShare::exportToText(d, QString()));
        QVERIFY(back.ok);
        QCOMPARE(back.items.first().profile.endpoint, QStringLiteral("https://api.deepseek.com/v1"));
        QCOMPARE(back.items.first().profile.model, QStringLiteral("deepseek-flash"));
        QCOMPARE(back.items.first().profile.name, QStringLiteral("DeepSeek 深度求索"));
    }

    void importItems()
    {
        auto r = AiProfileShare::parseFromText(QString::fromUtf8("{\"kind\":\"ai.profile\",\"data\":{\"baseURL\":\"https://api.deepseek.com/v1\"}}"));
        QVERIFY(r.ok && !r.bundle);
        const AiProfile &deepseek = r.items.first().profile;
        QCOMPARE(deepseek.preset, QStringLiteral("deepseek"));
        QCOMPARE(deepseek.provider, QStringLiteral("openai"));
        QCOMPARE(deepseek.model, QStringLiteral("deepseek-flash"));
        QVERIFY(r.items.first().modelFallback);
        QVERIFY(!deepseek.userMaxOutput && !deepseek.userContextWindow && !deepseek.endpointMaxOutput && !deepseek.endpointContextWindow);

        r = AiProfileShare::parseFromText(QString::fromUtf8("{\"kind\":\"ai.profile\",\"data\":{\"provider\":\"anthropic\",\"baseURL\":\"https://relay.example\",\"model\":\"m\"}}"));
        QCOMPARE(r.items.first().profile.preset, QStringLiteral("claude_code"));
        QCOMPARE(r.items.first().profile.provider, QStringLiteral("anthropic"));
        QCOMPARE(r.items.first().profile.name, QStringLiteral("Claude Code 中转（Anthropic 协议）"));

        r = AiProfileShare::parseFromText(QString::fromUtf8("{\"kind\":\"ai.profile\",\"data\":{\"provider\":\"acme\",\"baseURL\":\"https://acme.example/v1\",\"model\":\"m\"}}"));
        QCOMPARE(r.items.first().profile.preset, kCustomPresetKey);
        QCOMPARE(r.items.first().profile.provider, QStringLiteral("custom"));
        QCOMPARE(r.items.first().profile.name, aiprofile::Spec::instance().presetByKey(kCustomPresetKey)->label);
    }

    void messages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "内容是空的 —— 先复制一段 ai.profile 配置再来。";
        QTest::newRow("invalid") << "{" << "这段内容不是合法的 JSON，没法当作配置读取。";
        QTest::newRow("other kind") << R"({"kind":"x"})" << "这段内容不是 ai.profile 配置 —— 读到的类型是「x」。";
        QTest::newRow("no kind") << R"({"a":1})" << "这段 JSON 不是 ai.profile 配置（没有 kind 字段）。";
        QTest::newRow("version") << R"({"v":3})" << "这份配置的协议版本是 v3，本应用只认到 v1 —— 请升级 Vorpix。";
        QTest::newRow("no data") << R"({"kind":"ai.profile"})" << "配置缺少 data 部分，没有可导入的内容。";
        QTest::newRow("empty bundle") << R"({"kind":"ai.profile.bundle","data":{}})" << "打包里没有可导入的配置。";
        QTest::newRow("oauth bundle") << R"({"kind":"ai.profile.bundle","data":{"profiles":[{"authType":"oauth"}]}})"
                                      << "打包里没有可导入的配置：1 条 OAuth 档案已跳过（凭据与签发它的设备绑定，换一台机器用不了）。";
    }
    void messages()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const auto r = AiProfileShare::parseFromText(text);
        QVERIFY(!r.ok);
        QCOMPARE(AiProfileShare::describeParseError(r.error), message);
    }
};

QTEST_GUILESS_MAIN(TestAiProfileShare)
#include "tst_aiprofileshare.moc"
