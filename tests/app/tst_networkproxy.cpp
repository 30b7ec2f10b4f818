#include "app/networkproxy.h"
#include "base/httpexchange.h"
#include "proxypeers.h"
#include "testsupport.h"

#include "../update/loopbackhttp.h"

#include <QNetworkProxyFactory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace vorpix;
using Settings = ConfigManager::NetworkProxySettings;

namespace {

Settings settings(const QString &mode, const QString &type, const QString &host, int port, const QString &user = {})
{
    Settings s;
    s.mode = mode;
    s.type = type;
    s.host = host;
    s.port = port;
    s.user = user;
    return s;
}

// Qt never proxies a loopback address: the target is named as the proxies expect.
// Nothing depends on what this machine's name resolves to.
const QString kTargetHost = test::ProxyPeers::kProxiedHost;

// A tiny HTTP server that answers "ok" and keeps the request heads it saw.
class Target : public QTcpServer {
public:
    QList<QByteArray> requests;
    Target()
    {
        listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // Proxies may send the request line and the headers apart.
                    const QByteArray head = s->property("head").toByteArray() + s->readAll();
                    s->setProperty("head", head);
                    if (!head.contains("\r\n\r\n"))
                        return;
                    requests << head;
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://%1:%2/x").arg(kTargetHost).arg(serverPort()); }
};

} // namespace

class TestNetworkProxy : public QObject {
    Q_OBJECT
private:
    test::ProxyPeers m_peers;
    quint16 m_httpPort = 0;
    quint16 m_socksPort = 0;
    Target m_target;

    // GET through whatever proxy is configured, as every request of the program goes;
    // the error, or empty on success.
    QString fetch(const QString &url = QString(), const std::optional<QSslConfiguration> &tls = std::nullopt)
    {
        http::Request request;
        request.url = QUrl(url.isEmpty() ? m_target.url() : url);
        request.tls = tls;
        request.bounds.maxBytes = 1024 * 1024;
        request.bounds.totalMs = 20000;
        http::Exchange *reply = http::Exchange::send(request);
        QSignalSpy done(reply, &http::Exchange::finished);
        if (!done.wait(test::scaledMs(30000))) {
            qWarning().noquote() << "proxy log:" << test::readFile(m_peers.logPath()).right(1500);
            delete reply;
            return QStringLiteral("timeout");
        }
        const QString error = reply->errorText().isEmpty() && reply->readAll() == "ok"
                                  ? QString()
                                  : QStringLiteral("%1 (%2)").arg(reply->errorText()).arg(int(reply->failure()));
        delete reply;
        return error;
    }
    // tinyproxy names itself in the Via header it adds.
    bool lastRequestVia(const char *proxy) const
    {
        if (m_target.requests.isEmpty())
            return false;
        for (const QByteArray &line : m_target.requests.last().toLower().split('\n')) {
            if (line.startsWith("via:") && line.contains(proxy))
                return true;
        }
        return false;
    }

    // Starts tinyproxy (HTTP, Basic auth) and microsocks (SOCKS5, password) unless they
    // already run, so every test function works on its own.
    void startProxies()
    {
        QVERIFY2(test::ProxyPeers::installed(), "tinyproxy and microsocks are installed by scripts/setup.sh");
        QVERIFY(m_target.isListening());
        QVERIFY(m_peers.start());
        m_httpPort = m_peers.httpPort();
        m_socksPort = m_peers.socksPort();
    }

private Q_SLOTS:
    void describeAndManualProxy_data()
    {
        QTest::addColumn<Settings>("s");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("type");
        QTest::newRow("none") << settings("none", "http", "h", 1) << "direct (no proxy)" << int(QNetworkProxy::HttpProxy);
        QTest::newRow("http") << settings("manual", "http", " h ", 8080) << "manual http://h:8080" << int(QNetworkProxy::HttpProxy);
        QTest::newRow("socks with user") << settings("manual", "socks5", "h", 1080, "u") << "manual socks5://h:1080 (with sign-in)"
                                         << int(QNetworkProxy::Socks5Proxy);
        QTest::newRow("upper-case SOCKS5 is http") << settings("manual", "SOCKS5", "h", 1080) << "manual http://h:1080"
                                                    << int(QNetworkProxy::HttpProxy);
        QTest::newRow("host of spaces") << settings("manual", "http", "   ", 8080) << "manual (address incomplete, connecting directly)"
                                        << int(QNetworkProxy::NoProxy);
        QTest::newRow("port 0") << settings("manual", "http", "h", 0) << "manual (address incomplete, connecting directly)" << int(QNetworkProxy::NoProxy);
        QTest::newRow("Manual is not manual") << settings("Manual", "http", "h", 1) << "the system's proxy" << int(QNetworkProxy::HttpProxy);
        QTest::newRow("system") << settings("system", "http", "", 0) << "the system's proxy" << int(QNetworkProxy::NoProxy);
    }
    void describeAndManualProxy()
    {
        QFETCH(Settings, s);
        QFETCH(QString, description);
        QFETCH(int, type);
        QCOMPARE(NetworkProxy::describe(s), description);
        const QNetworkProxy p = NetworkProxy::manualProxy(s, QStringLiteral("pw"));
        QCOMPARE(int(p.type()), type);
        if (type != int(QNetworkProxy::NoProxy)) {
            QCOMPARE(p.hostName(), s.host.trimmed());
            QCOMPARE(p.user(), s.user);
            QCOMPARE(p.password(), s.user.isEmpty() ? QString() : QStringLiteral("pw"));
        }
    }

    void httpProxyWithBasicAuth()
    {
        startProxies();
        if (QTest::currentTestFailed())
            return;
        NetworkProxy::apply(settings("manual", "http", "127.0.0.1", m_httpPort, "vxuser"), QStringLiteral("vx-pass"));
        QCOMPARE(fetch(), QString());
        QVERIFY(lastRequestVia("tinyproxy"));
        NetworkProxy::apply(settings("manual", "http", "127.0.0.1", m_httpPort, "vxuser"), QStringLiteral("wrong"));
        QVERIFY(!fetch().isEmpty());
    }

    void socks5ProxyWithPassword()
    {
        startProxies();
        if (QTest::currentTestFailed())
            return;
        const qsizetype before = m_target.requests.size();
        NetworkProxy::apply(settings("manual", "socks5", "127.0.0.1", m_socksPort, "vxuser"), QStringLiteral("vx-pass"));
        QCOMPARE(fetch(), QString());
        QCOMPARE(m_target.requests.size(), before + 1);
        QVERIFY(!lastRequestVia("tinyproxy"));
        NetworkProxy::apply(settings("manual", "socks5", "127.0.0.1", m_socksPort, "vxuser"), QStringLiteral("wrong"));
        QVERIFY(!fetch().isEmpty());
        QCOMPARE(m_target.requests.size(), before + 1);
    }

    // An encrypted request goes through the HTTP proxy as a tunnel (CONNECT), with its
    // sign-in; the proxy sees only the tunnel's address, the target the request.
    void httpsThroughTheHttpProxy()
    {
        startProxies();
        if (QTest::currentTestFailed())
            return;
        QSslCertificate certificate;
        QSslKey key;
        QVERIFY2(test::LoopbackHttp::makeCertificate(&certificate, &key), "openssl is installed by scripts/setup.sh");
        test::LoopbackHttp tlsTarget(QHostAddress(QStringLiteral("127.0.0.1")), certificate, key);
        tlsTarget.handler = [](const test::LoopbackHttp::Request &) { return test::LoopbackHttp::ok("ok"); };
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(tls.caCertificates() << certificate);
        // The certificate names 127.0.0.1; the proxy reaches it at the address that is not
        // taken for a local one.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        const QString url = QStringLiteral("https://%1:%2/x").arg(kTargetHost).arg(tlsTarget.port());
        NetworkProxy::apply(settings("manual", "http", "127.0.0.1", m_httpPort, "vxuser"), QStringLiteral("vx-pass"));
        QCOMPARE(fetch(url, tls), QString());
        QCOMPARE(tlsTarget.requests.size(), 1);
        QVERIFY(test::readFile(m_peers.logPath()).contains("CONNECT"));
        NetworkProxy::apply(settings("manual", "http", "127.0.0.1", m_httpPort, "vxuser"), QStringLiteral("wrong"));
        QVERIFY(!fetch(url, tls).isEmpty());
        QCOMPARE(tlsTarget.requests.size(), 1);
        NetworkProxy::apply(settings("manual", "socks5", "127.0.0.1", m_socksPort, "vxuser"), QStringLiteral("vx-pass"));
        QCOMPARE(fetch(url, tls), QString());
        QCOMPARE(tlsTarget.requests.size(), 2);
    }

    // Switching to "none" takes effect for the next request, without a restart.
    void noneConnectsDirectly()
    {
        startProxies();
        if (QTest::currentTestFailed())
            return;
        NetworkProxy::apply(settings("manual", "http", "127.0.0.1", m_httpPort, "vxuser"), QStringLiteral("wrong"));
        QVERIFY(!fetch().isEmpty());
        NetworkProxy::apply(settings("none", "http", "127.0.0.1", m_httpPort, "vxuser"), QStringLiteral("wrong"));
        QCOMPARE(fetch(), QString());
        QVERIFY(!lastRequestVia("tinyproxy"));
    }

    // "system" follows the environment, as Qt reads it on Linux.
    void systemFollowsTheEnvironment()
    {
        startProxies();
        if (QTest::currentTestFailed())
            return;
        test::ScopedEnv env("http_proxy", QStringLiteral("http://vxuser:vx-pass@127.0.0.1:%1").arg(m_httpPort).toLatin1());
        test::ScopedEnv noProxy("no_proxy", "none.invalid");
        NetworkProxy::apply(settings("system", "http", "", 0), QString());
        const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl(m_target.url())));
        QVERIFY(!proxies.isEmpty());
        QCOMPARE(proxies.first().port(), m_httpPort);
        QCOMPARE(proxies.first().type(), QNetworkProxy::HttpProxy);
    }

    void cleanupTestCase() { m_peers.stop(); }
};

QTEST_GUILESS_MAIN(TestNetworkProxy)
#include "tst_networkproxy.moc"
