#include "ai/access/aiproxycard.h"
#include "ai/access/connectiontester.h"
#include "accesstest.h"
#include "app/networkproxy.h"
#include "proxypeers.h"
#include "widgets/formrow.h"
#include "widgets/segment.h"
#include "widgettest.h"

#include <QComboBox>
#include <QLineEdit>

using namespace vorpix;
using namespace vorpix::aiaccess;
using Settings = ConfigManager::NetworkProxySettings;

namespace {

ConfigManager &config()
{
    return ConfigManager::instance();
}

void setManual(AiProxyCard &card, const QString &type, const QString &host, const QString &port, const QString &user,
               const QString &password)
{
    card.modeSegment()->setCurrentIndex(2);
    card.typeCombo()->setCurrentIndex(card.typeCombo()->findData(type));
    card.hostEdit()->setText(host);
    card.portEdit()->setText(port);
    card.userEdit()->setText(user);
    card.passwordEdit()->setText(password);
}

} // namespace

class TestAiProxyCard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        test::useTheme(false);
        config().setNetworkProxyPassword(QString());
        config().setNetworkProxy(Settings {});
    }

    // What the controls describe; a pasted URL gives up its port and credentials.
    void settingsFromTheFields_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("savedHost");
        QTest::addColumn<int>("savedPort");
        QTest::addColumn<QString>("savedUser");
        QTest::newRow("plain") << " 127.0.0.1 " << "7890" << " u " << "127.0.0.1" << 7890 << "u";
        QTest::newRow("scheme and slashes") << "socks5://proxy.lan///" << "1080" << "" << "proxy.lan" << 1080 << "";
        QTest::newRow("pasted URL with credentials") << "http://vx:p%40ss@proxy.lan:3128/" << "" << "" << "proxy.lan" << 3128 << "vx";
        QTest::newRow("URL port wins") << "http://proxy.lan:3128" << "7890" << "" << "proxy.lan" << 3128 << "";
        QTest::newRow("host with port") << "proxy.lan:8080" << "" << "" << "proxy.lan" << 8080 << "";
        QTest::newRow("IPv6 with port") << "[::1]:1080" << "" << "" << "::1" << 1080 << "";
        QTest::newRow("not a port") << "proxy.lan:http" << "" << "" << "proxy.lan:http" << 0 << "";
        QTest::newRow("port out of range") << "proxy.lan:70000" << "" << "" << "proxy.lan:70000" << 0 << "";
        QTest::newRow("empty") << "" << "" << "" << "" << 0 << "";
    }
    void settingsFromTheFields()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, user);
        QFETCH(QString, savedHost);
        QFETCH(int, savedPort);
        QFETCH(QString, savedUser);
        AiProxyCard card;
        setManual(card, QStringLiteral("socks5"), host, port, user, QString());
        const Settings s = card.settings();
        QCOMPARE(s.mode, QStringLiteral("manual"));
        QCOMPARE(s.type, QStringLiteral("socks5"));
        QCOMPARE(s.host, savedHost);
        QCOMPARE(s.port, savedPort);
        QCOMPARE(s.user, savedUser);
    }

    // A pasted URL with a password: the password is sealed in the secret file, the
    // fields show the parts, and config.ini holds no password.
    void pastedUrlKeepsThePasswordOutOfTheSettings()
    {
        AiProxyCard card;
        setManual(card, QStringLiteral("http"), QStringLiteral("http://vx:p%40ss-word@proxy.lan:3128/"), QString(), QString(), QString());
        QVERIFY(card.passwordEdit()->isEnabled());
        Q_EMIT card.hostEdit()->editingFinished();
        QCOMPARE(card.hostEdit()->text(), QStringLiteral("proxy.lan"));
        QCOMPARE(card.portEdit()->text(), QStringLiteral("3128"));
        QCOMPARE(card.userEdit()->text(), QStringLiteral("vx"));
        QCOMPARE(card.passwordEdit()->text(), QStringLiteral("p@ss-word"));
        card.hostEdit()->setText(QStringLiteral("http://vx:p%40ss-word@proxy.lan:3128/")); // and once more, saved directly
        card.save();
        const Settings expected {QStringLiteral("manual"), QStringLiteral("http"), QStringLiteral("proxy.lan"), 3128, QStringLiteral("vx")};
        QCOMPARE(config().networkProxy(), expected);
        QCOMPARE(config().networkProxyPassword(), QStringLiteral("p@ss-word"));
        config().save();
        const QString ini = QString::fromUtf8(test::readFile(config().configFilePath()));
        QVERIFY(ini.contains(QStringLiteral("proxy.lan")));
        QVERIFY(!ini.contains(QStringLiteral("p@ss")) && !ini.contains(QStringLiteral("p%40ss")));
        QVERIFY(card.passwordEdit()->text().isEmpty());
        QCOMPARE(card.passwordEdit()->placeholderText(), QStringLiteral("留空 = 保留原密码"));
    }

    void loadAndSave()
    {
        config().setNetworkProxy(Settings {QStringLiteral("manual"), QStringLiteral("socks5"), QStringLiteral("h"), 1080, QStringLiteral("u")});
        config().setNetworkProxyPassword(QStringLiteral("stored-pass"));
        AiProxyCard card;
        QCOMPARE(card.modeSegment()->currentIndex(), 2);
        QCOMPARE(card.typeCombo()->currentText(), QStringLiteral("SOCKS5"));
        QCOMPARE(card.hostEdit()->text(), QStringLiteral("h"));
        QCOMPARE(card.portEdit()->text(), QStringLiteral("1080"));
        QCOMPARE(card.userEdit()->text(), QStringLiteral("u"));
        QVERIFY(card.passwordEdit()->text().isEmpty());
        QCOMPARE(card.passwordEdit()->placeholderText(), QStringLiteral("留空 = 保留原密码"));
        QVERIFY(card.manualFieldsVisible());

        card.save(); // an empty field keeps the stored password
        QCOMPARE(config().networkProxyPassword(), QStringLiteral("stored-pass"));
        card.passwordEdit()->setText(QStringLiteral("new-pass"));
        card.save();
        QCOMPARE(config().networkProxyPassword(), QStringLiteral("new-pass"));

        card.userEdit()->setText(QStringLiteral("   "));
        QVERIFY(!card.passwordEdit()->isEnabled());
        card.passwordEdit()->setText(QStringLiteral("ignored"));
        card.save(); // no user name: no password
        QVERIFY(config().networkProxyPassword().isEmpty());
        QCOMPARE(card.passwordEdit()->placeholderText(), QStringLiteral("密码"));
        QVERIFY(config().networkProxy().user.isEmpty());

        // A draft is forgotten by load.
        card.hostEdit()->setText(QStringLiteral("draft"));
        card.load();
        QCOMPARE(card.hostEdit()->text(), QStringLiteral("h"));
    }

    void unknownStoredValues()
    {
        Settings odd;
        odd.mode = QStringLiteral("pac");
        odd.type = QStringLiteral("ftp");
        config().setNetworkProxy(odd);
        AiProxyCard card;
        QCOMPARE(card.modeSegment()->currentIndex(), 0);
        QCOMPARE(card.typeCombo()->currentText(), QStringLiteral("HTTP"));
        QVERIFY(!card.manualFieldsVisible());
        card.save();
        QCOMPARE(config().networkProxy().mode, QStringLiteral("system"));
        QCOMPARE(config().networkProxy().type, QStringLiteral("http"));
    }

    void warningAndHints()
    {
        AiProxyCard card;
        QCOMPARE(card.modeRow()->hintText(), QStringLiteral("读系统的代理设置（含 PAC 自动配置脚本）。开了 Clash 等工具的「系统代理」时选这个就行。"));
        setManual(card, QStringLiteral("http"), QStringLiteral("127.0.0.1"), QString(), QString(), QString());
        QVERIFY(!card.warnLabel()->isHidden());
        QCOMPARE(card.warnLabel()->text(), QStringLiteral("⚠ 主机和端口都要填 —— 填不全时保存后按直连处理。"));
        QCOMPARE(card.modeRow()->hintText(), QStringLiteral("只对 Vorpix 生效。"));
        card.portEdit()->setText(QStringLiteral("7890"));
        QVERIFY(card.warnLabel()->isHidden());
        card.hostEdit()->clear();
        QVERIFY(!card.warnLabel()->isHidden());
        card.modeSegment()->setCurrentIndex(1);
        QVERIFY(!card.manualFieldsVisible());
        QVERIFY(card.warnLabel()->isHidden());
        QCOMPARE(card.modeRow()->hintText(), QStringLiteral("所有请求直连，忽略系统代理。"));
        QVERIFY(card.warnLabel()->styleSheet().contains(ui::Light::Warning.name()));
    }

    // Saved as HTTP with Basic auth to tinyproxy and as SOCKS5 to microsocks, the card's
    // proxy carries a connection test to the AI service; a wrong password does not.
    void connectionTestThroughTheProxy_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("http") << "http";
        QTest::newRow("socks5") << "socks5";
    }
    void connectionTestThroughTheProxy()
    {
        QFETCH(QString, type);
        test::ProxyPeers peers;
        QVERIFY2(peers.start(), "tinyproxy and microsocks are installed by scripts/setup.sh");
        const QMetaObject::Connection applied =
            connect(&config(), &ConfigManager::networkProxyChanged, this, &NetworkProxy::applyFromConfig);
        const auto restore = qScopeGuard([applied] {
            disconnect(applied);
            NetworkProxy::apply(Settings {}, QString());
        });
        LoopbackAiServer server(QHostAddress::LocalHost, test::ProxyPeers::kProxiedHost);
        const AiProfile profile = accesstest::profile(QStringLiteral("p"), QStringLiteral("P"), server.url(QStringLiteral("/v1")));
        const QString port = QString::number(type == QLatin1String("http") ? peers.httpPort() : peers.socksPort());
        const auto runTest = [&profile] {
            ConnectionTester tester;
            std::optional<TestOutcome> outcome;
            tester.test(profile, QStringLiteral("sk-x"), [&outcome](const TestOutcome &o) { outcome = o; });
            // After a time-out the outcome stays empty, which the callers check.
            (void)QTest::qWaitFor([&outcome] { return outcome.has_value(); }, test::scaledMs(30000));
            return outcome;
        };

        AiProxyCard card;
        setManual(card, type, QStringLiteral("127.0.0.1"), port, test::ProxyPeers::kUser, QStringLiteral("wrong"));
        card.save();
        server.answers = {accesstest::chatAnswer({QStringLiteral("ok")})};
        std::optional<TestOutcome> refused = runTest();
        QVERIFY(refused.has_value());
        QVERIFY(!refused->ok);
        QVERIFY(server.requests.isEmpty());

        card.passwordEdit()->setText(test::ProxyPeers::kPassword);
        card.save();
        QCOMPARE(config().networkProxy().type, type);
        std::optional<TestOutcome> outcome = runTest();
        QVERIFY(outcome.has_value());
        QVERIFY2(outcome->ok, qPrintable(outcome->chatError));
        QCOMPARE(server.requests.size(), 1);
        const bool viaTinyproxy = server.requests.first().headers.value("via").contains("tinyproxy");
        QCOMPARE(viaTinyproxy, type == QLatin1String("http"));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestAiProxyCard)
#include "tst_aiproxycard.moc"
