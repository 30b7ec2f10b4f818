// The update service against a loopback download server (the manifest and the
// packages the minisign program signed, tests/update/fixtures/packages): what a check
// finds, the automatic policy, downloading and accepting or refusing a package, the
// verified package kept across runs, and starting the installer.
#include "testsupport.h"
#include "updatefixture.h"
#include "platform/processfunctions.h"
#include "update/updatedownloader.h"
#include "update/updatemanifest.h"
#include "update/updateservice.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/stat.h>

using namespace vorpix;
using test::LoopbackHttp;
using namespace vorpix::test::update;

namespace {

constexpr int kMiB = 1024 * 1024;

// A manifest offering 3.9.6 whose notes pad it to exactly `size` bytes.
QByteArray manifestOfSize(int size)
{
    const QByteArray head = "{\"version\":\"3.9.6\",\"notes\":\"";
    const QByteArray tail = "\"}";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

} // namespace

class TestUpdateService : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Server> m_server;
    std::unique_ptr<test::ScopedEnv> m_manifestEnv;
    test::ScopedEnv m_dev{"VORPIX_DEV", "1"};
    test::ScopedEnv m_key{"VORPIX_UPDATE_PUBKEY", test::readFile(kFixtures + QStringLiteral("test.pub")).toBase64()};

    // A service as the program makes it, with the test's seams: the installer start and
    // the quit are recorded, not done.
    std::unique_ptr<UpdateService> makeService()
    {
        auto service = std::make_unique<UpdateService>();
        service->downloader()->setBackoffBaseMs(10);
        service->quitAction = [] {};
        return service;
    }
    // A service that found 3.9.6 offered, downloaded it and accepted it (Ready); null
    // when it did not get there.
    std::unique_ptr<UpdateService> readyService()
    {
        m_server->offer(QStringLiteral("3.9.6"));
        auto service = makeService();
        service->checkManually();
        if (!QTest::qWaitFor([&] { return service->phase() == UpdateService::Available; }, test::scaledMs(5000)))
            return {};
        service->downloadUpdate();
        if (!QTest::qWaitFor([&] { return service->phase() == UpdateService::Ready; }, test::scaledMs(5000)))
            return {};
        return service;
    }
    // The manifest override in force (the previous one is put back first, so that
    // overrides never restore each other's values).
    void useManifest(const QByteArray &url)
    {
        m_manifestEnv.reset();
        m_manifestEnv = std::make_unique<test::ScopedEnv>("VORPIX_UPDATE_MANIFEST", url);
    }
    static QString net() { return QStringLiteral("网络异常，无法连接更新服务器："); }
    static bool hasChinese(const QString &text)
    {
        static const QRegularExpression han(QStringLiteral("[\\x{3001}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff01}-\\x{ff60}]"));
        return han.match(text).hasMatch();
    }

    static void setLastCheck(qint64 ms) { QSettings().setValue(QStringLiteral("update/lastCheckAt"), ms); }
    static QString cacheFile(const QString &name) { return UpdateService::updateCacheDir() + u'/' + name; }

private Q_SLOTS:
    void initTestCase()
    {
        actAsTheProgram();
        // The cache and the state store are the test's own.
        QVERIFY(UpdateService::updateCacheDir().startsWith(qEnvironmentVariable("XDG_CACHE_HOME")));
        QVERIFY(QSettings().fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    }
    void init()
    {
        m_server = std::make_unique<Server>();
        m_server->package = fixture(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run"));
        useManifest(m_server->http.url(QStringLiteral("/update.json")).toUtf8());
        QDir(UpdateService::updateCacheDir()).removeRecursively();
        QSettings().clear();
    }
    void cleanup()
    {
        m_manifestEnv.reset();
        m_server.reset();
    }

    void versions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("cmp");
        QTest::newRow("newer patch") << "3.9.6" << "3.9.5" << 1;
        QTest::newRow("v and two digits") << "v3.10.0" << "3.9.5" << 1;
        QTest::newRow("older") << "3.9.4" << "3.9.5" << -1;
        QTest::newRow("suffix plays no part") << "3.9.5-beta" << "3.9.5" << 0;
        QTest::newRow("no triple") << "4.0" << "3.9.5" << 0;
        QTest::newRow("beyond 32 bits reads 0") << "99999999999.0.0" << "3.9.5" << -1;
    }
    void versions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, cmp);
        QCOMPARE(UpdateService::compareVersion(a, b), cmp);
    }

    void plainVersions_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("plain");
        QTest::newRow("3.9.6") << "3.9.6" << true;
        QTest::newRow("v3.10.0") << "v3.10.0" << true;
        QTest::newRow("suffix") << "3.9.6-beta.1" << true;
        QTest::newRow("parent folder") << "../x" << false;
        QTest::newRow("parent before a version") << "../99.0.0" << false;
        QTest::newRow("slash") << "3.9.6/../../x" << false;
        QTest::newRow("line feed") << "3.9.6\n" << false;
        QTest::newRow("blank") << "3.9.6 " << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("too long") << QStringLiteral("3.9.6-") + QString(64, u'a') << false;
    }
    void plainVersions()
    {
        QFETCH(QString, version);
        QFETCH(bool, plain);
        QCOMPARE(updatemanifest::isPlainVersion(version), plain);
    }

    void manifestFields()
    {
        const updatemanifest::Parsed p = updatemanifest::parse(
            json("{'version':'3.9.6','size':-5,'sha256':'  ABCDEF  ','signature':' c2ln\\n','notes':7,'extra':1}"));
        QVERIFY(p.ok);
        QCOMPARE(p.manifest.size, qint64(0));
        QCOMPARE(p.manifest.sha256, QStringLiteral("abcdef"));
        QCOMPARE(p.manifest.signature, QStringLiteral("c2ln"));
        QCOMPARE(p.manifest.notes, QString());
        QCOMPARE(updatemanifest::parse(json("{'size':'12'}")).manifest.size, qint64(0));
        QCOMPARE(updatemanifest::parse(json("{'size':1e300}")).manifest.size, qint64(0));
        QCOMPARE(updatemanifest::parse(json("{'size':1234.9}")).manifest.size, qint64(1234));
        QVERIFY(!updatemanifest::parse("[1]").ok);
        QVERIFY(!updatemanifest::parse("").ok);
    }

    // What a manual check reports for each manifest; every answer, good or bad, is the
    // last check, and a failure is kept as the last check's outcome with its reason.
    void manualCheck_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("outcome"); // available / none / failed
        QTest::addColumn<QString>("reason");  // start of the failure text
        QTest::addColumn<int>("phase");
        QTest::newRow("newer") << QByteArray(json("{'version':'3.9.6'}")) << 200 << "available" << "" << 2;
        QTest::newRow("v3.10.0") << QByteArray(json("{'version':'v3.10.0'}")) << 200 << "available" << "" << 2;
        QTest::newRow("equal") << QByteArray(json("{'version':'3.9.5'}")) << 200 << "none" << "" << 0;
        QTest::newRow("older") << QByteArray(json("{'version':'3.9.4'}")) << 200 << "none" << "" << 0;
        QTest::newRow("beta of this version") << QByteArray(json("{'version':'3.9.5-beta'}")) << 200 << "none" << ""
                                              << 0;
        QTest::newRow("invalid JSON") << QByteArray("{\"version\":") << 200 << "failed" << "更新清单格式错误：" << 0;
        QTest::newRow("an array") << QByteArray("[\"3.9.6\"]") << 200 << "failed" << "更新清单格式错误：" << 0;
        QTest::newRow("no version") << QByteArray(json("{'notes':'x'}")) << 200 << "failed" << "更新清单缺少 version 字段"
                                    << 0;
        QTest::newRow("HTTP 500") << QByteArray("{}") << 500 << "failed" << "网络异常，无法连接更新服务器：" << 0;
        QTest::newRow("version ../x") << QByteArray(json("{'version':'../99.0.0','download_url':'http://127.0.0.1:9/x'}"))
                                      << 200 << "failed" << "更新清单里的版本号不合规范：../99.0.0" << 0;
    }
    void manualCheck()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(int, status);
        QFETCH(QString, outcome);
        QFETCH(QString, reason);
        QFETCH(int, phase);
        m_server->http.handler = [&](const LoopbackHttp::Request &) {
            LoopbackHttp::Answer a = LoopbackHttp::ok(manifest, "application/json");
            a.status = status;
            return a;
        };
        auto service = makeService();
        QSignalSpy available(service.get(), &UpdateService::updateAvailable);
        QSignalSpy none(service.get(), &UpdateService::noUpdate);
        QSignalSpy failed(service.get(), &UpdateService::checkFailed);
        QSignalSpy phases(service.get(), &UpdateService::phaseChanged);
        QVERIFY(!service->lastCheckAt().isValid());
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        service->checkManually();
        QCOMPARE(service->phase(), UpdateService::Checking);
        QTRY_COMPARE(available.size() + none.size() + failed.size(), 1);
        QCOMPARE(int(service->phase()), phase);
        QCOMPARE(phases.first().at(0).value<UpdateService::Phase>(), UpdateService::Checking);
        QVERIFY(service->lastCheckAt() >= before);
        QCOMPARE(m_server->http.requests.first().header("user-agent"), QByteArray("Vorpix/3.9.5 (UpdateChecker)"));
        if (outcome == QLatin1String("available")) {
            QCOMPARE(available.first().first().toString(),
                     QJsonDocument::fromJson(manifest).object().value(QStringLiteral("version")).toString());
        } else if (outcome == QLatin1String("none")) {
            QCOMPARE(none.first().first().toString(), QStringLiteral("3.9.5"));
        } else {
            QVERIFY2(failed.first().first().toString().startsWith(reason), qPrintable(failed.first().first().toString()));
            QCOMPARE(service->latestVersion(), QString());
        }
        QCOMPARE(service->lastCheckFailure(), failed.isEmpty() ? QString() : failed.first().first().toString());
        QCOMPARE(service->lastSuccessfulCheckAt().isValid(), failed.isEmpty());
        // Nothing was fetched or written besides the manifest.
        QCOMPARE(m_server->http.requests.size(), 1);
        QVERIFY(!QFileInfo::exists(UpdateService::updateCacheDir())
                || QDir(UpdateService::updateCacheDir()).isEmpty());
    }

    // Over HTTPS the manifest reads as over HTTP; a redirect from HTTPS to plain HTTP
    // is not followed, neither for the manifest nor for the package.
    void httpsAndNoLessSafeRedirects()
    {
        QSslCertificate certificate;
        QSslKey key;
        QVERIFY2(LoopbackHttp::makeCertificate(&certificate, &key), "openssl req made no certificate");
        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = saved;
        trusting.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
        const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(saved); });

        LoopbackHttp https(QHostAddress::LocalHost, certificate, key);
        m_server->offer(QStringLiteral("3.9.6"));
        https.handler = [this, &https](const LoopbackHttp::Request &r) {
            if (r.path == "/update.json")
                return LoopbackHttp::ok(m_server->manifest, "application/json");
            return LoopbackHttp::redirect(m_server->http.url(QString::fromLatin1(r.path.mid(r.path.indexOf('/', 1)))));
        };
        useManifest(https.url(QStringLiteral("/update.json")).toUtf8());
        auto service = makeService();
        QSignalSpy available(service.get(), &UpdateService::updateAvailable);
        QSignalSpy failed(service.get(), &UpdateService::checkFailed);
        service->checkManually();
        QTRY_COMPARE(available.size() + failed.size(), 1);
        QVERIFY2(available.size() == 1, qPrintable(failed.value(0).value(0).toString()));

        useManifest(https.url(QStringLiteral("/moved/update.json")).toUtf8());
        service->checkManually();
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().startsWith(QStringLiteral("网络异常，无法连接更新服务器：")));
        QCOMPARE(m_server->http.requests.size(), 0); // the plain server never heard of it

        QSignalSpy downloadFailed(service.get(), &UpdateService::downloadFailed);
        m_server->offer(QStringLiteral("3.9.6"), QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.minisig"), [&](QJsonObject &o) {
            o[QStringLiteral("download_url")] = https.url(QStringLiteral("/moved/pkg/Vorpix-Setup-v3.9.6-linux-x86_64.run"));
        });
        useManifest(https.url(QStringLiteral("/update.json")).toUtf8());
        service->downloader()->setBackoffBaseMs(10);
        service->checkManually();
        QTRY_COMPARE(service->phase(), UpdateService::Available);
        service->downloadUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(downloadFailed.size(), 1, test::scaledMs(20000));
        QCOMPARE(m_server->packageRequests(), 0);
    }

    // A server that never answers does not keep the check running: it ends within the
    // time limit, and the next check works.
    void hungManifestRequestEnds()
    {
        m_server->holdManifest = true;
        auto service = makeService();
        QCOMPARE(service->manifestTimeoutMs(), 30000);
        service->setManifestTimeoutMs(1000);
        QSignalSpy failed(service.get(), &UpdateService::checkFailed);
        service->checkManually();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, test::scaledMs(10000));
        QCOMPARE(failed.first().first().toString(),
                 QStringLiteral("网络异常，无法连接更新服务器：1 秒内没有答复"));
        QCOMPARE(service->lastCheckFailure(), failed.first().first().toString());
        QCOMPARE(service->phase(), UpdateService::Idle);
        m_server->http.closeAll();
    }

    // A manifest body past 1 MiB is not read: the check ends with its reason whether
    // the server declares the length or streams the body without one. A body of
    // exactly 1 MiB still reads.
    void oversizedManifestIsNotRead_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("declared");
        QTest::addColumn<bool>("read");
        QTest::newRow("1 MiB + 1, declared") << kMiB + 1 << true << false;
        QTest::newRow("8 MiB, streamed without a length") << 8 * kMiB << false << false;
        QTest::newRow("1 MiB + 1, streamed without a length") << kMiB + 1 << false << false;
        QTest::newRow("exactly 1 MiB") << kMiB << true << true;
    }
    void oversizedManifestIsNotRead()
    {
        QFETCH(int, size);
        QFETCH(bool, declared);
        QFETCH(bool, read);
        const QByteArray manifest = manifestOfSize(size);
        m_server->http.handler = [&](const LoopbackHttp::Request &) {
            LoopbackHttp::Answer a = LoopbackHttp::ok(manifest, "application/json");
            a.noLength = !declared;
            a.partSize = declared ? 0 : 64 * 1024;
            return a;
        };
        auto service = makeService();
        QSignalSpy available(service.get(), &UpdateService::updateAvailable);
        QSignalSpy failed(service.get(), &UpdateService::checkFailed);
        service->checkManually();
        QTRY_COMPARE_WITH_TIMEOUT(available.size() + failed.size(), 1, test::scaledMs(20000));
        if (read) {
            QCOMPARE(available.first().first().toString(), QStringLiteral("3.9.6"));
        } else {
            QCOMPARE(failed.first().first().toString(), QStringLiteral("更新清单过大（超过 1 MiB），没有读取"));
            QCOMPARE(service->lastCheckFailure(), failed.first().first().toString());
            QCOMPARE(service->phase(), UpdateService::Idle);
        }
    }

    // The program reads the manifest through a child process (the program itself with
    // "--update-manifest"; here a shell stands in for it): its standard output is the
    // manifest, its error line the failure; a child that fails to start, crashes or
    // hangs ends the check with a reason, and the server is never asked by the service.
    void manifestReadByAChild_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("outcome"); // available / failed
        QTest::addColumn<QString>("reason");  // the failure text, or its start
        const QString net = QStringLiteral("网络异常，无法连接更新服务器：");
        QTest::newRow("manifest on standard output")
            << "/bin/sh" << R"(printf '%s' '{"version":"3.9.6"}')" << "available" << "";
        QTest::newRow("error line among other output")
            << "/bin/sh"
            << "echo 'a log line' >&2; echo 'update-manifest-error: Host download.vorpix.app not found' >&2; exit 1"
            << "failed" << net + "Host download.vorpix.app not found";
        QTest::newRow("output but a failing end")
            << "/bin/sh" << R"(printf '%s' '{"version":"3.9.6"}'; exit 3)" << "failed" << net + "检查更新的进程以代码 3 结束";
        QTest::newRow("crash") << "/bin/sh" << "kill -SEGV $$" << "failed" << net + "检查更新的进程意外退出";
        QTest::newRow("no such program") << "/nonexistent/vorpix" << "" << "failed" << net;
        // A child that never ends by itself, and says who it is first.
        QTest::newRow("hangs") << "/bin/sh" << "echo $$ > \"$VORPIX_TEST_CHILD_PID\"; exec sleep infinity" << "failed"
                               << net + "1 秒内没有答复";
        const QString tooLarge = QStringLiteral("更新清单过大（超过 1 MiB），没有读取");
        QTest::newRow("child refused a large body")
            << "/bin/sh" << "echo 'update-manifest-too-large' >&2; exit 1" << "failed" << tooLarge;
        QTest::newRow("more than 1 MiB on standard output")
            << "/bin/sh"
            << "printf '{\"version\":\"3.9.6\",\"notes\":\"'; head -c 1048576 /dev/zero | tr -c x x; printf '\"}'"
            << "failed" << tooLarge;
        QTest::newRow("endless standard output") << "/bin/sh" << "exec cat /dev/zero" << "failed" << tooLarge;
    }
    void manifestReadByAChild()
    {
        QFETCH(QString, program);
        QFETCH(QString, script);
        QFETCH(QString, outcome);
        QFETCH(QString, reason);
        const QString pidFile = m_dir.filePath(QStringLiteral("child.pid"));
        QFile::remove(pidFile);
        test::ScopedEnv childPid("VORPIX_TEST_CHILD_PID", pidFile.toUtf8());
        auto service = makeService();
        // The limit is met only by the child that hangs; the others get as long as a
        // busy machine needs to write their megabyte.
        service->setManifestTimeoutMs(reason.endsWith(QStringLiteral("1 秒内没有答复")) ? 1000 : 60000);
        service->setManifestChild(program, {QStringLiteral("-c"), script});
        QSignalSpy available(service.get(), &UpdateService::updateAvailable);
        QSignalSpy failed(service.get(), &UpdateService::checkFailed);
        service->checkManually();
        QCOMPARE(service->phase(), UpdateService::Checking);
        QTRY_COMPARE_WITH_TIMEOUT(available.size() + failed.size(), 1, test::scaledMs(90000));
        if (outcome == QLatin1String("available")) {
            QCOMPARE(available.first().first().toString(), QStringLiteral("3.9.6"));
            QCOMPARE(service->phase(), UpdateService::Available);
        } else {
            const QString text = failed.first().first().toString();
            QVERIFY2(reason == net() ? text.startsWith(reason) && text.size() > reason.size() : text == reason,
                     qPrintable(text));
            QCOMPARE(service->lastCheckFailure(), text);
            QCOMPARE(service->phase(), UpdateService::Idle);
        }
        // The hung child (which would never end by itself) was ended at the limit.
        if (QFileInfo::exists(pidFile)) {
            const QByteArray pid = test::readFile(pidFile).trimmed();
            QVERIFY(!pid.isEmpty());
            QTRY_VERIFY(!QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)));
        }
        QCOMPARE(m_server->http.requests.size(), 0);
        // The child is gone with its answer.
        QTRY_VERIFY(service->findChildren<QProcess *>().isEmpty());
    }

    // An accepted download: the package lands under its own name with its record, the
    // phase is Ready and the ready notice comes once. Every refusal names its reason,
    // deletes what came and leaves the update offered.
    void downloadOutcome_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason");
        const QString sig = QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.minisig");
        QTest::newRow("accepted") << "3.9.6" << sig << "" << "";
        QTest::newRow("v3.9.6 accepted") << "v3.9.6" << sig << "" << "";
        QTest::newRow("size -5: no size test") << "3.9.6" << sig << "size -5" << "";
        QTest::newRow("checksum upper case, blanks") << "3.9.6" << sig << "sha upper" << "";
        QTest::newRow("63-hex checksum") << "3.9.6" << sig << "sha 63"
                                         << "更新清单缺少有效的 SHA-256 校验值，已拒绝安装，请到官网手动下载";
        QTest::newRow("other checksum") << "3.9.6" << sig << "sha other" << "安装包校验失败（SHA-256 不符），已拒绝安装";
        QTest::newRow("size differs") << "3.9.6" << sig << "size +1"
                                      << "安装包大小不符（应为 440 字节，实际 439 字节），可能下载不完整";
        QTest::newRow("unsigned") << "3.9.6" << sig << "unsigned"
                                  << "更新清单缺少安装包签名，已拒绝安装，请到官网手动下载";
        QTest::newRow("tampered package") << "3.9.6" << sig << "tamper" << "安装包签名校验失败，已拒绝安装";
        QTest::newRow("legacy signature") << "3.9.6" << "Vorpix-Setup-v3.9.6-linux-x86_64.run.legacy.minisig" << ""
                                          << "更新清单里的安装包签名格式不对，已拒绝安装";
        QTest::newRow("another key") << "3.9.6" << "Vorpix-Setup-v3.9.6-linux-x86_64.run.otherkey.minisig" << ""
                                     << "安装包签名不是官方密钥签的，已拒绝安装";
        QTest::newRow("signed for another file") << "3.9.6" << "Vorpix-Setup-v3.9.6-linux-x86_64.run.otherfile.minisig" << ""
                                                 << "安装包签名是为另一个文件（Vorpix-portable-v3.9.6-linux-x86_64.tar.xz）签发的，"
                                                    "不是这个安装包，已拒绝安装";
        QTest::newRow("older package as 99.0.0") << "99.0.0" << "Vorpix-Setup-v3.9.4-linux-x86_64.run.minisig" << "older"
                                                 << "安装包签名不是为版本 99.0.0 签发的，已拒绝安装";
    }
    void downloadOutcome()
    {
        QFETCH(QString, version);
        QFETCH(QString, signature);
        QFETCH(QString, change);
        QFETCH(QString, reason);
        if (change == QLatin1String("older"))
            m_server->package = fixture(QStringLiteral("Vorpix-Setup-v3.9.4-linux-x86_64.run"));
        if (change == QLatin1String("tamper"))
            m_server->package[60] = 'X'; // the manifest's checksum follows the change
        m_server->offer(version, signature, [&](QJsonObject &o) {
            if (change == QLatin1String("size -5"))
                o[QStringLiteral("size")] = -5;
            else if (change == QLatin1String("size +1"))
                o[QStringLiteral("size")] = o[QStringLiteral("size")].toDouble() + 1;
            else if (change == QLatin1String("sha upper"))
                o[QStringLiteral("sha256")] = QString(QStringLiteral("  ") + o[QStringLiteral("sha256")].toString().toUpper() + u' ');
            else if (change == QLatin1String("sha 63"))
                o[QStringLiteral("sha256")] = o[QStringLiteral("sha256")].toString().left(63);
            else if (change == QLatin1String("sha other"))
                o[QStringLiteral("sha256")] = sha256("other");
            else if (change == QLatin1String("unsigned"))
                o.remove(QStringLiteral("signature"));
        });
        auto service = makeService();
        QSignalSpy failed(service.get(), &UpdateService::downloadFailed);
        QSignalSpy ready(service.get(), &UpdateService::readyToAnnounce);
        service->checkManually();
        QTRY_COMPARE(service->phase(), UpdateService::Available);
        service->downloadUpdate();
        QVERIFY(service->downloadRequestedByUser());
        QTRY_VERIFY_WITH_TIMEOUT(service->phase() == UpdateService::Ready || !failed.isEmpty(), test::scaledMs(10000));
        const QString name = QStringLiteral("Vorpix-Setup-v%1-linux-x86_64.run").arg(version.startsWith(u'v') ? version.mid(1) : version);
        if (reason.isEmpty()) {
            QCOMPARE(failed.size(), 0);
            QCOMPARE(service->readyPath(), cacheFile(name));
            QCOMPARE(test::readFile(service->readyPath()), m_server->package);
            // Not executable until it is about to start.
            QVERIFY(!(QFile::permissions(service->readyPath()) & QFileDevice::ExeOwner));
            const QJsonObject meta = QJsonDocument::fromJson(test::readFile(cacheFile(QStringLiteral("meta.json")))).object();
            QCOMPARE(meta.value(QStringLiteral("version")).toString(), version);
            QCOMPARE(meta.value(QStringLiteral("file")).toString(), name);
            QCOMPARE(meta.value(QStringLiteral("size")).toInteger(), m_server->package.size());
            QCOMPARE(ready.size(), 1);
            QCOMPARE(ready.first().first().toString(), version);
            service->checkManually(); // a check while Ready changes nothing
            QCOMPARE(service->phase(), UpdateService::Ready);
            QCOMPARE(ready.size(), 1);
        } else {
            QCOMPARE(failed.size(), 1);
            QCOMPARE(failed.first().first().toString(), reason);
            QCOMPARE(service->phase(), UpdateService::Available);
            QCOMPARE(ready.size(), 0);
            QVERIFY(!QFileInfo::exists(cacheFile(name)));
            QVERIFY(!QFileInfo::exists(cacheFile(name + QStringLiteral(".part"))));
            QCOMPARE(service->readyPath(), QString());
        }
    }

    // The automatic policy as a table of its inputs.
    void autoPolicy_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("phase");
        QTest::addColumn<qint64>("ageMs"); // -1: never checked; -2: in the future
        QTest::addColumn<bool>("want");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<int>("action");
        const qint64 h4 = 14400000;
        QTest::newRow("off") << false << 0 << qint64(-1) << false << false << 0;
        QTest::newRow("never checked") << true << 0 << qint64(-1) << false << false << 1;
        QTest::newRow("checked in the future") << true << 0 << qint64(-2) << false << false << 1;
        QTest::newRow("4 h ago") << true << 0 << h4 << false << false << 1;
        QTest::newRow("just under 4 h") << true << 0 << h4 - 1 << false << false << 0;
        QTest::newRow("available, wanted") << true << 2 << qint64(10) << true << false << 2;
        QTest::newRow("available, wanted, busy") << true << 2 << h4 * 2 << true << true << 0;
        QTest::newRow("available, not wanted, old") << true << 2 << h4 << false << false << 1;
        for (int phase : {1, 3, 4, 5, 6})
            QTest::addRow("phase %d", phase) << true << phase << qint64(-1) << true << false << 0;
    }
    void autoPolicy()
    {
        QFETCH(bool, enabled);
        QFETCH(int, phase);
        QFETCH(qint64, ageMs);
        QFETCH(bool, want);
        QFETCH(bool, busy);
        QFETCH(int, action);
        const qint64 now = 1800000000000;
        const qint64 last = ageMs == -1 ? 0 : ageMs == -2 ? now + 1000 : now - ageMs;
        QCOMPARE(int(UpdateService::decideAutoAction({enabled, phase, last, now, want, busy})), action);
    }

    // A failed check counts as the last check: the next tick within 4 hours only logs;
    // one older than that fetches.
    void automaticChecksAreThrottled()
    {
        m_server->http.handler = [](const LoopbackHttp::Request &) { return LoopbackHttp::status(500); };
        auto service = makeService();
        QSignalSpy phases(service.get(), &UpdateService::phaseChanged);
        service->checkManually();
        QTRY_COMPARE(service->phase(), UpdateService::Idle);
        QCOMPARE(m_server->http.requests.size(), 1);

        test::MessageCapture log;
        service->checkAutomatically(); // automatic checks still off
        QVERIFY(log.contains(QStringLiteral("Update auto-check skipped · disabled by user")));
        service->setAutoCheckEnabled(true);
        service->checkAutomatically();
        QVERIFY(log.contains(QStringLiteral("Update check throttled · last 0.0h ago")));
        setLastCheck(QDateTime::currentMSecsSinceEpoch() - 3 * 3600000 - 1800000);
        service->checkAutomatically();
        QVERIFY(log.contains(QStringLiteral("Update check throttled · last 3.5h ago")));
        QCOMPARE(m_server->http.requests.size(), 1);
        setLastCheck(QDateTime::currentMSecsSinceEpoch() - 14400000);
        service->checkAutomatically();
        QTRY_COMPARE(m_server->http.requests.size(), 2);
        QTRY_COMPARE(service->phase(), UpdateService::Idle);
    }

    // An automatic check tells nobody of its outcome at once: a failure is kept for the
    // About page with its reason, after the last successful check, and read so by the
    // next run as well; the next answer clears it.
    void automaticCheckFailureIsKept()
    {
        bool answer = true;
        m_server->http.handler = [&](const LoopbackHttp::Request &) {
            return answer ? LoopbackHttp::ok(json("{'version':'3.9.5'}"), "application/json") : LoopbackHttp::status(500);
        };
        auto service = makeService();
        service->setAutoCheckEnabled(true);
        QSignalSpy failed(service.get(), &UpdateService::checkFailed);
        service->checkAutomatically();
        QTRY_VERIFY(service->lastSuccessfulCheckAt().isValid());
        QTRY_COMPARE(service->phase(), UpdateService::Idle);
        const QDateTime success = service->lastSuccessfulCheckAt();
        QCOMPARE(service->lastCheckFailure(), QString());

        answer = false;
        setLastCheck(QDateTime::currentMSecsSinceEpoch() - 14400000);
        service->checkAutomatically();
        QTRY_COMPARE(m_server->http.requests.size(), 2);
        QTRY_VERIFY(!service->lastCheckFailure().isEmpty());
        QVERIFY2(service->lastCheckFailure().startsWith(net()), qPrintable(service->lastCheckFailure()));
        QCOMPARE(service->lastSuccessfulCheckAt(), success);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(makeService()->lastCheckFailure(), service->lastCheckFailure());

        answer = true;
        setLastCheck(QDateTime::currentMSecsSinceEpoch() - 14400000);
        service->checkAutomatically();
        QTRY_VERIFY(service->lastCheckFailure().isEmpty());
        QVERIFY(service->lastSuccessfulCheckAt() >= success);
    }

    // While the user is busy nothing is downloaded and nothing announced; the first
    // tick without the busy reason starts the download, and the ready notice follows
    // once the user is free again.
    void busyUserIsNotInterrupted()
    {
        m_server->offer(QStringLiteral("3.9.6"));
        auto service = makeService();
        QString busy = QStringLiteral("正在录屏");
        service->busyHook = [&] { return busy; };
        service->setAnnounceRetryMs(50);
        QSignalSpy ready(service.get(), &UpdateService::readyToAnnounce);
        QSignalSpy available(service.get(), &UpdateService::updateAvailable);
        test::MessageCapture log;
        service->setAutoCheckEnabled(true);
        service->checkAutomatically();
        QTRY_COMPARE(service->phase(), UpdateService::Available);
        QVERIFY(log.contains(QStringLiteral("Update 3.9.6 found · download deferred, user busy")));
        QCOMPARE(available.size(), 0); // an automatic check does not pop up
        service->checkAutomatically();
        QVERIFY(log.contains(QStringLiteral("Update auto-download waiting · user busy")));
        QCOMPARE(m_server->packageRequests(), 0);

        busy.clear();
        service->checkAutomatically();
        QVERIFY(log.contains(QStringLiteral("Update auto-download resumed · 3.9.6")));
        QCOMPARE(service->phase(), UpdateService::Downloading);
        QVERIFY(!service->downloadRequestedByUser());
        busy = QStringLiteral("正在截图");
        QTRY_COMPARE(service->phase(), UpdateService::Ready);
        QVERIFY(log.contains(QStringLiteral("Update ready announcement deferred · 正在截图")));
        QCOMPARE(ready.size(), 0);
        busy.clear();
        QTRY_COMPARE(ready.size(), 1);
        QCOMPARE(ready.first().first().toString(), QStringLiteral("3.9.6"));
    }

    // A package that was refused is not fetched again by each tick; a changed manifest
    // (another digest) is.
    void refusedPackageIsNotFetchedAgainUntilTheManifestChanges()
    {
        m_server->package[60] = 'X'; // its signature no longer holds
        m_server->offer(QStringLiteral("3.9.6"));
        auto service = makeService();
        QSignalSpy failed(service.get(), &UpdateService::downloadFailed);
        service->setAutoCheckEnabled(true);
        service->checkAutomatically();
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("安装包签名校验失败，已拒绝安装"));
        QCOMPARE(m_server->packageRequests(), 1);
        QCOMPARE(service->phase(), UpdateService::Available);
        service->checkAutomatically();
        service->checkAutomatically();
        QVERIFY(test::settleBackgroundWork());
        QCOMPARE(m_server->packageRequests(), 1);
        QCOMPARE(service->phase(), UpdateService::Available);

        // The same manifest again: still nothing fetched.
        setLastCheck(1);
        service->checkAutomatically();
        QTRY_COMPARE(service->phase(), UpdateService::Available);
        QTRY_COMPARE(m_server->http.requests.size(), 3);
        QCOMPARE(m_server->packageRequests(), 1);

        // The publisher mends the package: a new digest, fetched and accepted.
        m_server->package = fixture(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run"));
        m_server->offer(QStringLiteral("3.9.6"));
        setLastCheck(1);
        service->checkAutomatically();
        QTRY_COMPARE(service->phase(), UpdateService::Ready);
        QCOMPARE(m_server->packageRequests(), 2);
    }

    // The next run finds the verified package of the same version in the cache and is
    // Ready without fetching it; a package changed after its check is refused at
    // install and deleted; a check that finds nothing newer empties the cache.
    void verifiedPackageAcrossRuns()
    {
        QVERIFY(readyService());
        QCOMPARE(m_server->packageRequests(), 1);

        auto second = makeService();
        QSignalSpy available(second.get(), &UpdateService::updateAvailable);
        second->checkManually();
        QTRY_COMPARE(second->phase(), UpdateService::Ready);
        QCOMPARE(available.size(), 1);
        QCOMPARE(m_server->packageRequests(), 1);
        QCOMPARE(second->readyPath(), cacheFile(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run")));

        // Altered after it was verified: refused at install, the launcher never runs.
        QByteArray bytes = test::readFile(second->readyPath());
        bytes[70] = 'Y';
        QVERIFY(test::writeFile(second->readyPath(), bytes));
        int launched = 0;
        second->launcher = [&](const QString &, const QString &) { return ++launched, 0; };
        QSignalSpy failed(second.get(), &UpdateService::downloadFailed);
        second->installAndRestart();
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("安装包签名校验失败，已拒绝安装"));
        QCOMPARE(launched, 0);
        QCOMPARE(second->phase(), UpdateService::Available);
        QVERIFY(!QFileInfo::exists(cacheFile(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run"))));
        QVERIFY(!QFileInfo::exists(cacheFile(QStringLiteral("meta.json"))));

        // Withdrawn: nothing newer any more, and the cache goes.
        QVERIFY(test::writeFile(cacheFile(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.part")), "partial"));
        m_server->offer(QStringLiteral("3.9.5"));
        second->checkManually();
        QTRY_COMPARE(second->phase(), UpdateService::Idle);
        QVERIFY(QDir(UpdateService::updateCacheDir()).isEmpty());
    }

    // What a failed silent installation left beside the package is read once, at the
    // next start, and told in the user's words; nothing there, nothing to tell.
    void installFailureRecord_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("text"); // its start; "…" where the installation's log is named
        QTest::newRow("libraries missing") << QByteArray("code=4\ndetail=libQt6Svg.so.6 libzxing.so.2\n")
                                           << "系统缺少 Vorpix 需要的库（libQt6Svg.so.6 libzxing.so.2），没有安装。请用管理员权限装上 …";
        QTest::newRow("a newer installation") << QByteArray("code=3\ndetail=99.0.0\n")
                                              << "这里已经装了更新的版本 99.0.0，没有换成旧版本。";
        QTest::newRow("not a record") << QByteArray("\x7f" "ELF") << "安装程序出错（代码 1），没有安装。详情见 …";
    }
    void installFailureRecord()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, text);
        QCOMPARE(UpdateService::takeInstallFailure().code, 0);
        QVERIFY(QDir().mkpath(UpdateService::updateCacheDir()));
        QVERIFY(test::writeFile(cacheFile(QStringLiteral("install-failed.txt")), record));
        const UpdateService::InstallFailure failure = UpdateService::takeInstallFailure();
        QVERIFY(failure.code != 0);
        const QString said = UpdateService::installFailureText(failure);
        if (text.endsWith(u'…')) {
            QVERIFY2(said.startsWith(text.chopped(1)) && said.contains(QStringLiteral("install.log")), qPrintable(said));
        } else {
            QCOMPARE(said, text);
        }
        QVERIFY(!QFileInfo::exists(cacheFile(QStringLiteral("install-failed.txt"))));
        QCOMPARE(UpdateService::takeInstallFailure().code, 0);
    }

    // A cached package whose record names another digest than the manifest now does is
    // thrown away, and the new one is fetched.
    void cachedPackageOfAnotherDigestIsDiscarded()
    {
        m_server->offer(QStringLiteral("3.9.6"));
        QVERIFY(QDir().mkpath(UpdateService::updateCacheDir()));
        QVERIFY(test::writeFile(cacheFile(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run")), m_server->package));
        QVERIFY(test::writeFile(cacheFile(QStringLiteral("meta.json")),
                                json("{'version':'3.9.6','sha256':'00','file':'Vorpix-Setup-v3.9.6-linux-x86_64.run','size':1}")));
        QVERIFY(test::writeFile(cacheFile(QStringLiteral("Vorpix-Setup-v3.9.1-linux-x86_64.run")), "old"));
        auto service = makeService();
        test::MessageCapture log;
        service->checkManually();
        QTRY_COMPARE(service->phase(), UpdateService::Available);
        QVERIFY(log.contains(QStringLiteral("Update cache for 3.9.6 no longer matches the manifest · discarded")));
        QVERIFY(log.contains(QStringLiteral("Update cache pruned: Vorpix-Setup-v3.9.1-linux-x86_64.run")));
        QVERIFY(QDir(UpdateService::updateCacheDir()).isEmpty());
    }

    // Restarting into the installer: the signature is checked once more, observers
    // hear of it first, the package starts silently (the fixture records its
    // arguments), told to start the new version once this process has ended, and the
    // program quits 1600 ms later. A start that fails leaves the package Ready.
    void installAndRestart()
    {
        auto service = readyService();
        QVERIFY(service);

        const QString record = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                   .filePath(QStringLiteral("vorpix-installer-record-%1").arg(QCoreApplication::applicationPid()));
        QFile::remove(record);
        test::ScopedEnv recordEnv("VORPIX_INSTALLER_RECORD", record.toUtf8());
        QStringList order;
        connect(service.get(), &UpdateService::installerAboutToLaunch, this, [&] { order << QStringLiteral("about"); });
        service->launcher = [&](const QString &installer, const QString &url) {
            order << QStringLiteral("launch");
            return platform::launchDownloadedInstaller(installer, url);
        };
        bool quit = false;
        QElapsedTimer sinceLaunch;
        service->quitAction = [&] { quit = sinceLaunch.elapsed() >= 1600; };
        sinceLaunch.start();
        service->installAndRestart();
        QTRY_COMPARE(service->phase(), UpdateService::Installing);
        QCOMPARE(order, (QStringList{QStringLiteral("about"), QStringLiteral("launch")}));
        QTRY_COMPARE(test::readFile(record), "installer 3.9.6\n--silent\n--restart-after\n"
                                                 + QByteArray::number(QCoreApplication::applicationPid()) + '\n');
        QTRY_VERIFY(quit);
        QFile::remove(record);

        // Not startable: back to Ready, nothing quits.
        auto again = makeService();
        again->checkManually();
        QTRY_COMPARE(again->phase(), UpdateService::Ready);
        bool quitAgain = false;
        int launches = 0;
        again->launcher = [&](const QString &, const QString &) { return ++launches, 1; };
        again->quitAction = [&] { quitAgain = true; };
        again->installAndRestart();
        QTRY_COMPARE(launches, 1);
        QCOMPARE(again->phase(), UpdateService::Ready);
        QTimer marker; // fires after the 1600 ms a quit would have needed
        marker.setSingleShot(true);
        QSignalSpy markerSpy(&marker, &QTimer::timeout);
        marker.start(1700);
        QVERIFY(markerSpy.wait(test::scaledMs(5000)));
        QVERIFY(!quitAgain);
    }

    // The last check before the installer starts reads the whole package; it runs
    // beside the GUI thread, which goes on serving events meanwhile. The package here
    // is a pipe that gives its bytes only when the test writes them: a check made on
    // the GUI thread would hold it in the read, and no event would be served.
    void lastCheckLeavesTheGuiThreadFree()
    {
        auto service = readyService();
        QVERIFY(service);
        const QString path = service->readyPath();
        QVERIFY(QFile::remove(path));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        int launched = 0;
        service->launcher = [&](const QString &, const QString &) { return ++launched, 0; };

        // The writer gives the bytes once the GUI thread has served an event. Should the
        // check hold the GUI thread, the writer gives them after a long wait all the
        // same (so the test ends) and says so.
        std::mutex mutex;
        std::condition_variable wake;
        bool served = false;
        std::atomic<bool> gaveUp{false};
        const QByteArray bytes = m_server->package;
        std::thread writer([&] {
            {
                std::unique_lock lock(mutex);
                gaveUp = !wake.wait_for(lock, std::chrono::seconds(60), [&] { return served; });
            }
            QFile pipe(path);
            if (pipe.open(QIODevice::WriteOnly)) // waits for the check's reader
                pipe.write(bytes);
        });
        const auto joinWriter = qScopeGuard([&] { writer.join(); });

        service->installAndRestart();
        service->installAndRestart(); // a second press while the check runs changes nothing
        bool servedHere = false;
        QObject context; // goes first: the call below never runs once the test is over
        QTimer::singleShot(0, &context, [&] {
            servedHere = true;
            const std::lock_guard lock(mutex);
            served = true;
            wake.notify_one();
        });
        QTRY_VERIFY(servedHere || gaveUp);
        QVERIFY2(!gaveUp, "the GUI thread served no event while the package was checked");
        QTRY_COMPARE(service->phase(), UpdateService::Installing);
        QCOMPARE(launched, 1);
    }

    // Pause keeps the bytes and resume goes on from them; cancel deletes them and
    // stops automatic downloads of that version for this run.
    void pauseResumeCancel()
    {
        m_server->package = QByteArray(300000, 'p');
        m_server->http.handler = [this](const LoopbackHttp::Request &r) {
            if (r.path == "/update.json")
                return LoopbackHttp::ok(m_server->manifest);
            LoopbackHttp::Answer a = LoopbackHttp::file(m_server->package, r);
            a.partSize = 20000;
            a.gapMs = 100;
            return a;
        };
        m_server->offer(QStringLiteral("3.9.6"));
        auto service = makeService();
        QSignalSpy canceled(service.get(), &UpdateService::downloadCanceled);
        QSignalSpy stats(service.get(), &UpdateService::downloadStats);
        service->checkManually();
        QTRY_COMPARE(service->phase(), UpdateService::Available);
        service->pauseDownload(); // not downloading: nothing
        service->resumeDownload();
        QCOMPARE(service->phase(), UpdateService::Available);
        service->downloadUpdate();
        QTRY_VERIFY(service->receivedBytes() >= 40000);
        service->pauseDownload();
        QCOMPARE(service->phase(), UpdateService::Paused);
        const QString part = cacheFile(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.part"));
        const qint64 kept = QFileInfo(part).size();
        QVERIFY(kept >= 40000);
        service->resumeDownload();
        QCOMPARE(service->phase(), UpdateService::Downloading);
        QTRY_COMPARE(m_server->http.requests.last().header("range"), "bytes=" + QByteArray::number(kept) + '-');
        QTRY_VERIFY(!stats.isEmpty() && stats.last().at(0).toLongLong() > kept);
        service->cancelDownload();
        QTRY_COMPARE(canceled.size(), 1);
        QCOMPARE(service->phase(), UpdateService::Available);
        QVERIFY(!QFileInfo::exists(part));

        const int fetched = m_server->packageRequests();
        service->setAutoCheckEnabled(true);
        service->checkAutomatically(); // canceled this run: not by itself
        QVERIFY(test::settleBackgroundWork());
        QCOMPARE(m_server->packageRequests(), fetched);
        m_server->http.closeAll();
    }

    // A skipped version is remembered; an automatic check still notes the offer but
    // neither announces nor fetches it.
    void skippedVersion()
    {
        m_server->offer(QStringLiteral("3.9.6"));
        auto service = makeService();
        QVERIFY(!service->isVersionSkipped(QString()));
        service->skipVersion(QStringLiteral("3.9.6"));
        QVERIFY(service->isVersionSkipped(QStringLiteral("3.9.6")));
        QVERIFY(!service->isVersionSkipped(QStringLiteral("v3.9.6")));
        QSignalSpy available(service.get(), &UpdateService::updateAvailable);
        test::MessageCapture log;
        service->setAutoCheckEnabled(true);
        service->checkAutomatically();
        QTRY_COMPARE(service->phase(), UpdateService::Available);
        QVERIFY(log.contains(QStringLiteral("Update 3.9.6 available but skipped by user")));
        QCOMPARE(available.size(), 0);
        QCOMPARE(m_server->packageRequests(), 0);
    }

    void portableAddress_data()
    {
        QTest::addColumn<QString>("installer");
        QTest::addColumn<QString>("portable");
        const QString manifest = QStringLiteral("https://dl.example.com/vorpix/update.json");
        QTest::newRow("same host") << "https://dl.example.com/r/Vorpix-Setup-v3.9.6-linux-x86_64.run?sig=1"
                                   << "https://dl.example.com/r/Vorpix-portable-v3.9.6-linux-x86_64.tar.xz";
        QTest::newRow("other host") << "https://evil.example.net/r/Vorpix-Setup-v3.9.6-linux-x86_64.run" << "";
        QTest::newRow("not https") << "http://dl.example.com/r/Vorpix-Setup-v3.9.6-linux-x86_64.run" << "";
        QTest::newRow("no version") << "https://dl.example.com/r/Vorpix-Setup-linux-x86_64.run" << "";
        QTest::newRow("another platform's installer") << "https://dl.example.com/r/Vorpix-Setup-v3.9.6.exe" << "";
        QTest::newRow("not an address") << "::" << "";
        // "$" alone would also match before a final line feed.
        QTest::newRow("line feed after .run") << "https://dl.example.com/r/Vorpix-Setup-v3.9.6-linux-x86_64.run%0A" << "";
    }
    void portableAddress()
    {
        QFETCH(QString, installer);
        QFETCH(QString, portable);
        QCOMPARE(UpdateService::portableZipUrl(installer, QStringLiteral("https://dl.example.com/vorpix/update.json")),
                 portable);
    }

    // In the development world without a manifest of its own nothing checks by
    // itself; the manual check still works.
    void developmentBuildWithoutManifestChecksOnlyOnRequest()
    {
        useManifest(QByteArray());
        QVERIFY(UpdateService::autoCheckBlockedInThisBuild());
        // This platform's manifest on the product's server.
        QCOMPARE(UpdateService::manifestUrl(), QStringLiteral("https://download.vorpix.app/vorpix/linux-x86_64/update.json"));
        test::ScopedEnv notDev("VORPIX_DEV", QByteArray());
        QVERIFY(!UpdateService::autoCheckBlockedInThisBuild());
        // Outside the development world the override is not read at all.
        test::ScopedEnv manifest("VORPIX_UPDATE_MANIFEST", "http://127.0.0.1:9/update.json");
        QCOMPARE(UpdateService::manifestUrl(), QStringLiteral("https://download.vorpix.app/vorpix/linux-x86_64/update.json"));
    }

    // The program's own child run reads the manifest and does nothing else: no log of
    // a start, no window system, the body on its standard output; it reads the network
    // proxy of the settings (a proxy that refuses ends the read with that error, in the
    // program's language).
    void theProgramsChildReadsOnlyTheManifest_data()
    {
        QTest::addColumn<bool>("throughProxy");
        QTest::newRow("direct") << false;
        QTest::newRow("through the settings' proxy") << true;
    }
    void theProgramsChildReadsOnlyTheManifest()
    {
        QFETCH(bool, throughProxy);
        m_server->offer(QStringLiteral("3.9.6"));
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString data = home.filePath(QStringLiteral("data/VorpixQt/Vorpix-Dev"));
        test::RefusingPort proxy;
        // A loopback host is never proxied: through the proxy, the server is named by
        // the unspecified address, which reaches it all the same.
        QString url = m_server->http.url(QStringLiteral("/update.json"));
        if (throughProxy) {
            url.replace(QStringLiteral("127.0.0.1"), QStringLiteral("0.0.0.0"));
            QVERIFY(test::writeFile(data + QStringLiteral("/config.ini"),
                                    QStringLiteral("[network]\nproxyMode=manual\nproxyType=http\nproxyHost=127.0.0.1\n"
                                                   "proxyPort=%1\n")
                                        .arg(proxy.port())
                                        .toUtf8()));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("VORPIX_DEV"), QStringLiteral("1"));
        env.insert(QStringLiteral("VORPIX_UPDATE_MANIFEST"), url);
        // A display that cannot be reached: the child needs none.
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("VORPIX_PLATFORM"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(test::builtProgram(QStringLiteral("src/vorpix")), {QStringLiteral("--update-manifest")});
        QVERIFY(child.waitForStarted(test::scaledMs(30000)));
        QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, test::scaledMs(60000));
        const QByteArray out = child.readAllStandardOutput();
        const QByteArray err = child.readAllStandardError();
        if (throughProxy) {
            QCOMPARE(child.exitCode(), 1);
            QVERIFY2(err.startsWith("update-manifest-error: ")
                         && QString::fromUtf8(err).contains(QStringLiteral("代理服务器 127.0.0.1:%1 拒绝了连接").arg(proxy.port())),
                     err.constData());
            QCOMPARE(m_server->http.requests.size(), 0);
        } else {
            QCOMPARE(child.exitCode(), 0);
            QCOMPARE(out, m_server->manifest);
            QVERIFY2(err.isEmpty(), err.constData());
        }
        // Nothing of a start: no log, no crash folder, no settings written.
        QVERIFY2(QDir(data + QStringLiteral("/logs")).entryList(QDir::Files).isEmpty(),
                 qPrintable(QDir(data + QStringLiteral("/logs")).entryList(QDir::Files).join(u' ')));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/crashes")));
        QCOMPARE(QFileInfo::exists(data + QStringLiteral("/config.ini")), throughProxy);
    }

    // A reason is worded in the language of the moment it is shown, by every process:
    // the program itself as the child of a Chinese parent, in an English session with no
    // language set yet, prints it in English; the parent words what the child kept in
    // its own language; and the reason kept for About reads in the language switched to
    // later, in this run and the next.
    void reasonsFollowTheLanguageOfWhereTheyShow()
    {
        const test::RefusingPort refusing;
        const QString url = QStringLiteral("http://127.0.0.1:%1/update.json").arg(refusing.port());
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("VORPIX_DEV"), QStringLiteral("1"));
        env.insert(QStringLiteral("VORPIX_UPDATE_MANIFEST"), url);
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("VORPIX_PLATFORM"));
        const QString program = test::builtProgram(QStringLiteral("src/vorpix"));

        // The child on its own, as a person who runs it reads it.
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(program, {QStringLiteral("--update-manifest")});
        QVERIFY(child.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, test::scaledMs(60000));
        const QString printed = QString::fromUtf8(child.readAllStandardError());
        const QString refused = QStringLiteral("127.0.0.1:%1 refused the connection").arg(refusing.port());
        QVERIFY2(printed.startsWith(QStringLiteral("update-manifest-error: ")) && printed.contains(refused), qUtf8Printable(printed));
        QVERIFY2(!hasChinese(printed), qUtf8Printable(printed));

        // The same child of this process, which speaks Chinese: the reason in Chinese.
        const QString chinese = QStringLiteral("127.0.0.1:%1 拒绝了连接").arg(refusing.port());
        auto service = makeService();
        const QStringList childEnv = env.toStringList();
        service->setManifestChild(QStringLiteral("/usr/bin/env"), QStringList{QStringLiteral("-i")} + childEnv
                                                                     + QStringList{program, QStringLiteral("--update-manifest")});
        QSignalSpy failed(service.get(), &UpdateService::checkFailed);
        service->checkManually();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, test::scaledMs(60000));
        const QString shown = failed.first().first().toString();
        QVERIFY2(shown.startsWith(net()) && shown.contains(chinese), qUtf8Printable(shown));
        QCOMPARE(service->lastCheckFailure(), shown);

        // Switched to English: the kept reason reads in English, now and in the next run.
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/i18n/vorpix_en_US")));
        QVERIFY(QCoreApplication::installTranslator(&english));
        const QString after = service->lastCheckFailure();
        QVERIFY2(after.contains(refused) && !hasChinese(after), qUtf8Printable(after));
        QCOMPARE(makeService()->lastCheckFailure(), after);
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(service->lastCheckFailure(), shown);

        // A reason an older version kept as a text stays as it was.
        QSettings().setValue(QStringLiteral("update/lastFailure"), QStringLiteral("网络异常，无法连接更新服务器：旧的原因"));
        QCOMPARE(makeService()->lastCheckFailure(), QStringLiteral("网络异常，无法连接更新服务器：旧的原因"));
    }

    // The process-wide service ends with the application object, not after it: a
    // download that runs when the program quits keeps its bytes, and nothing of the
    // network layer outlives the event loop.
    void processWideServiceEndsWithTheApplication()
    {
        QProcess probe;
        probe.start(test::builtProgram(QStringLiteral("tests/update/updateexitprobe")), {});
        QVERIFY(probe.waitForFinished(test::scaledMs(60000)));
        const QByteArray out = probe.readAllStandardOutput();
        const QByteArray err = probe.readAllStandardError();
        QCOMPARE(probe.exitCode(), 0);
        QVERIFY2(out.contains("service ended: yes"), out.constData());
        QVERIFY2(out.contains("part file: 1000"), out.constData());
        QVERIFY2(!err.contains("QObject") && !err.contains("QSocketNotifier") && !err.contains("QTimer"), err.constData());
    }

    // Shut down, the service neither fetches nor keeps timers; a transfer keeps its
    // bytes.
    void shutdownEndsTheNetworkWork()
    {
        m_server->offer(QStringLiteral("3.9.6"));
        auto service = makeService();
        service->setAutoCheckEnabled(true);
        service->shutdown();
        const QList<QTimer *> timers = service->findChildren<QTimer *>();
        QVERIFY(std::none_of(timers.cbegin(), timers.cend(), [](const QTimer *t) { return t->isActive(); }));
        service->checkManually();
        service->checkAutomatically();
        QVERIFY(test::settleBackgroundWork());
        QCOMPARE(m_server->http.requests.size(), 0);
        QCOMPARE(service->phase(), UpdateService::Idle);
        QCOMPARE(service->downloader(), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestUpdateService)
#include "tst_updateservice.moc"
