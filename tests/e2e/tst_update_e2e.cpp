// Updates end to end, as a user meets them. Version A of the program is installed by
// its own release package (made by the release's script from what the install target
// lays out) into a folder of the test's own; a download server of the test's own
// offers version B (the same program built as the next version) over HTTPS, with a
// certificate of the test's own authority and packages signed with a key of its own
// (the development world's overrides, which a release build ignores). From the About
// group's "检查更新", read and pressed over the accessibility bus, A finds B, downloads
// and checks it, and "立即重启更新" runs the package silently: A quits, the package
// installs B in A's place and starts it, and B says its version. A package signed for
// another file, a tampered byte and an older package offered as B are refused, with the
// reason in the update dialog and nothing installed; an installation that fails starts
// A again, which says why. A check that fails never reads as up to date, also after a
// restart.
#include "../update/updatefixture.h"
#include "a11yclient.h"
#include "e2eprogram.h"
#include "releasee2e.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTest>

#include <algorithm>

#include <signal.h>

using namespace vorpix;
using test::A11yClient;
using test::A11yQuery;
using test::LoopbackHttp;
namespace release = vorpix::test::release;

namespace {

const QString kA = QStringLiteral(VORPIX_VERSION);
const QString kB = QStringLiteral(VORPIX_NEXT_VERSION);
const QString kOlder = QStringLiteral("0.1.0");
const QString kPlatform = QStringLiteral("linux-x86_64");

QString packageName(const QString &version)
{
    return QStringLiteral("Vorpix-Setup-v%1-%2.run").arg(version, kPlatform);
}

// The accessible names (and texts) the process shows that begin with `prefix`.
QStringList namesStarting(A11yClient &a11y, qint64 pid, const QString &prefix)
{
    QStringList hits;
    for (const QString &n : a11y.names(pid))
        if (n.startsWith(prefix))
            hits << n;
    return hits;
}

// The first such name once one shows (the test's event loop serving meanwhile).
// How long a package's download, check and installation may take at most: a whole
// program tree, which in an instrumented build is many times the size of a release.
const int kPackageMs = test::scaledMs(300000);

QString waitForName(A11yClient &a11y, qint64 pid, const QString &prefix, int ms = test::scaledMs(30000))
{
    QString found;
    (void)QTest::qWaitFor(
        [&] {
            found = namesStarting(a11y, pid, prefix).value(0);
            return !found.isEmpty();
        },
        ms);
    return found;
}

// The one visible window with this exact title; empty while there is none.
QString windowNamed(const QString &title)
{
    QByteArray ids;
    test::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                   QStringLiteral("^") + title + QStringLiteral("$")},
                  &ids);
    const QStringList list = QString::fromUtf8(ids).split(u'\n', Qt::SkipEmptyParts);
    return list.size() == 1 ? list.first() : QString();
}

// Whether the process has a window of its own (the tray's): it holds the instance.
bool hasWindows(qint64 pid)
{
    QByteArray ids;
    test::xdotool({QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid)}, &ids);
    return !ids.trimmed().isEmpty();
}

// Ends, when the test is over, the program the installer started (it is no child of
// the test's): asked to quit as a user would, killed if it does not.
struct EndsAtExit {
    test::Program &vorpix;
    qint64 pid = 0;
    ~EndsAtExit()
    {
        if (!pid || release::processGone(pid))
            return;
        vorpix.run({QStringLiteral("--quit")});
        if (!QTest::qWaitFor([&] { return release::processGone(pid); }, test::scaledMs(20000)))
            ::kill(pid_t(pid), SIGKILL);
    }
};

// What the download server offers.
struct Offer {
    QString version;
    QByteArray package;
    QByteArray signature; // the minisign signature's text
};

} // namespace

class TestUpdateE2E : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    release::SigningKey m_key;
    release::Authority m_authority;
    QString m_packageA; // the release package of version A
    QByteArray m_packageB;
    QByteArray m_signatureB;
    QByteArray m_packageOlder;
    QByteArray m_signatureOlder;
    A11yClient m_a11y;

    // A fresh folder with version A installed by its release package; empty on failure.
    QString installA(QTemporaryDir &prefix)
    {
        if (!release::run(m_packageA, {QStringLiteral("--silent"), QStringLiteral("--prefix"), prefix.path()}))
            return {};
        return prefix.path();
    }

    // The installed program A in a home of its own, in the development world, reading
    // its manifest from `server` and trusting the test's key and authority; automatic
    // checks off, so only the About group's button checks.
    bool startA(test::Program &vorpix, const QString &prefix, const LoopbackHttp &server)
    {
        vorpix.program = prefix + QStringLiteral("/bin/vorpix");
        vorpix.env.insert(QStringLiteral("VORPIX_DEV"), QStringLiteral("1"));
        vorpix.env.insert(QStringLiteral("VORPIX_UPDATE_MANIFEST"), server.url(QStringLiteral("/update.json")));
        vorpix.env.insert(QStringLiteral("VORPIX_UPDATE_PUBKEY"), m_key.publicKeyBase64());
        vorpix.env.insert(QStringLiteral("VORPIX_UPDATE_CA"), m_authority.caFile);
        vorpix.env.insert(QStringLiteral("XDG_CACHE_HOME"), vorpix.home.filePath(QStringLiteral(".cache")));
        vorpix.process.setProcessEnvironment(vorpix.env);
        const QString data = vorpix.env.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/VorpixQt/Vorpix-Dev");
        if (!QDir().mkpath(data) || !test::writeFile(data + QStringLiteral("/config.ini"), "[startup]\ncheckUpdate=false\n"))
            return false;
        return vorpix.start();
    }

    // The About group of the running program, its update check pressed.
    bool checkFromAbout(test::Program &vorpix, qint64 pid)
    {
        return vorpix.run({QStringLiteral("--settings"), QStringLiteral("6")}) == 0
            && m_a11y.press(pid, A11yQuery{QStringLiteral("检查更新"), QStringLiteral("push button")}, test::scaledMs(30000));
    }

    // The update dialog's download pressed, and the package downloaded and accepted.
    bool downloadTheOffer(qint64 pid)
    {
        return m_a11y.press(pid, A11yQuery{QStringLiteral("update-action"), QStringLiteral("push button")}, test::scaledMs(30000)) // 立即下载
            && !waitForName(m_a11y, pid, QStringLiteral("下载完成，点「立即重启更新」升级"), kPackageMs).isEmpty();
    }

    static void serve(LoopbackHttp &server, const Offer &offer)
    {
        const QString name = packageName(offer.version);
        const QByteArray manifest = QJsonDocument(QJsonObject{
            {QStringLiteral("version"), offer.version},
            {QStringLiteral("notes"), QStringLiteral("- Faster")},
            {QStringLiteral("download_url"), server.url(QStringLiteral("/pkg/") + name)},
            {QStringLiteral("pub_date"), QStringLiteral("2026-12-01T08:00:00Z")},
            {QStringLiteral("size"), double(offer.package.size())},
            {QStringLiteral("sha256"), test::update::sha256(offer.package)},
            {QStringLiteral("signature"), QString::fromLatin1(offer.signature.toBase64())}}).toJson();
        server.handler = [manifest, package = offer.package](const LoopbackHttp::Request &r) {
            if (r.path == "/update.json")
                return LoopbackHttp::ok(manifest, "application/json");
            if (r.path.startsWith("/pkg/"))
                return LoopbackHttp::file(package, r);
            return LoopbackHttp::status(404);
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_a11y.start());
        QVERIFY(m_key.make(m_dir.path()));
        QVERIFY(m_authority.make(m_dir.path()));

        // Version A as the install target lays it out, and its release package.
        const QString treeA = m_dir.filePath(QStringLiteral("tree-a"));
        QVERIFY(release::installTarget(treeA));
        m_packageA = release::makePackage(treeA, m_dir.filePath(QStringLiteral("packages")), kA);
        QVERIFY(!m_packageA.isEmpty());
        QCOMPARE(QFileInfo(m_packageA).fileName(), packageName(kA));

        // Version B: the same tree with the program built as the next version.
        const QString treeB = m_dir.filePath(QStringLiteral("tree-b"));
        QVERIFY(release::run(QStringLiteral("cp"), {QStringLiteral("-a"), treeA, treeB}));
        QVERIFY(QFile::remove(treeB + QStringLiteral("/lib/vorpix/vorpix")));
        QVERIFY(QFile::copy(test::builtProgram(QStringLiteral("tests/e2e/next-version/vorpix")),
                            treeB + QStringLiteral("/lib/vorpix/vorpix")));
        const QString packageB = release::makePackage(treeB, m_dir.filePath(QStringLiteral("packages")), kB);
        QVERIFY(!packageB.isEmpty());
        m_packageB = test::readFile(packageB);
        m_signatureB = m_key.sign(packageB, QStringLiteral("file:%1 version:%2").arg(packageName(kB), kB));
        QVERIFY(!m_signatureB.isEmpty());

        // An older version, signed as what it is.
        const QString older = release::makePackage(treeA, m_dir.filePath(QStringLiteral("packages")), kOlder);
        QVERIFY(!older.isEmpty());
        m_packageOlder = test::readFile(older);
        m_signatureOlder = m_key.sign(older, QStringLiteral("file:%1 version:%2").arg(packageName(kOlder), kOlder));
        QVERIFY(!m_signatureOlder.isEmpty());
    }

    // Every end-to-end program starts as this one does: its automatic check, which would
    // go to the real download host, is off from the start.
    void testProgramsMakeNoAutomaticCheck()
    {
        test::Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY2(test::waitOutServing(vorpix, "Update auto-check disabled", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY2(!vorpix.out.contains("Update auto-check enabled"), vorpix.out.constData());
        QVERIFY(QSettings(vorpix.dataDir() + QStringLiteral("/config.ini"), QSettings::IniFormat)
                    .value(QStringLiteral("startup/checkUpdate"), true)
                    .toBool()
                == false);
    }

    // A finds B, downloads and checks it; the restart runs B's package silently, A
    // quits, B is installed in A's place, starts, and says its version.
    void installsTheNextVersion()
    {
        QTemporaryDir prefixDir;
        const QString prefix = installA(prefixDir);
        QVERIFY(!prefix.isEmpty());
        const QString installed = prefix + QStringLiteral("/lib/vorpix/vorpix");
        LoopbackHttp server(QHostAddress::LocalHost, m_authority.certificate, m_authority.key);
        serve(server, {kB, m_packageB, m_signatureB});
        test::Program vorpix;
        QVERIFY2(startA(vorpix, prefix, server), vorpix.out.constData());
        QCOMPARE(release::versionOf(vorpix.program, vorpix.env), kA);
        const qint64 a = vorpix.process.processId();

        QVERIFY(checkFromAbout(vorpix, a));
        QVERIFY(downloadTheOffer(a));
        // One download of the package. A busy machine may stall its transfer, and the
        // program then takes it up again by itself: each try is a request of its own, but
        // a try given up before its secure connection was set up never reaches the server
        // as a request. The program's lines come through a pipe a busy machine may not
        // have emptied yet: those of the tries are awaited.
        const int fetches = int(std::count_if(server.requests.cbegin(), server.requests.cend(),
                                              [](const LoopbackHttp::Request &r) { return r.path.startsWith("/pkg/"); }));
        vorpix.waitFor("Update download · source 1/1 · try ", test::scaledMs(10000), fetches);
        const qsizetype tries = vorpix.out.count("Update download · source 1/1 · try ");
        const QByteArray seen = QByteArray::number(fetches) + " requests of the package, " + QByteArray::number(tries)
                                + " tries in the program's output:\n" + vorpix.out.right(3000);
        QVERIFY2(fetches >= 1 && tries >= fetches && vorpix.out.count("Update download · source 1/1 · try 1 ·") == 1,
                 seen.constData());

        EndsAtExit ends{vorpix};
        qint64 &b = ends.pid;
        QVERIFY(m_a11y.press(a, A11yQuery{QStringLiteral("update-action"), QStringLiteral("push button")})); // 立即重启更新
        QVERIFY(vorpix.process.waitForFinished(kPackageMs));
        QCOMPARE(vorpix.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vorpix.process.exitCode(), 0);

        // B runs from where A was installed, as the single instance.
        QVERIFY(QTest::qWaitFor([&] { return (b = release::processRunning(installed, a)) != 0; }, kPackageMs));
        QVERIFY(QTest::qWaitFor([&] { return hasWindows(b); }, test::scaledMs(30000)));
        QCOMPARE(release::versionOf(prefix + QStringLiteral("/bin/vorpix"), vorpix.env), kB);
        QCOMPARE(release::versionOf(QStringLiteral("/proc/%1/exe").arg(b), vorpix.env), kB);
        QVERIFY(test::readFile(prefix + QStringLiteral("/lib/vorpix/package.txt")).startsWith(QByteArray("version=" + kB.toUtf8() + '\n')));
        // Its About group says so too.
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("6")}), 0);
        QVERIFY(!waitForName(m_a11y, b, QStringLiteral("当前 v%1 · ").arg(kB)).isEmpty());
        QVERIFY(release::processRunning(installed, b) == 0); // one program, not two
    }

    // An installation that fails leaves the program that ran before: the package refuses
    // to put B over what it takes for a newer installation, starts A again, and A says why.
    void failedInstallationStartsTheOldVersionAgain()
    {
        QTemporaryDir prefixDir;
        const QString prefix = installA(prefixDir);
        QVERIFY(!prefix.isEmpty());
        const QString installed = prefix + QStringLiteral("/lib/vorpix/vorpix");
        QVERIFY(test::writeFile(prefix + QStringLiteral("/lib/vorpix/package.txt"), "version=99.0.0\nplatform=linux-x86_64\n"));
        LoopbackHttp server(QHostAddress::LocalHost, m_authority.certificate, m_authority.key);
        serve(server, {kB, m_packageB, m_signatureB});
        test::Program vorpix;
        QVERIFY2(startA(vorpix, prefix, server), vorpix.out.constData());
        const qint64 a = vorpix.process.processId();
        QVERIFY(checkFromAbout(vorpix, a));
        QVERIFY(downloadTheOffer(a));

        EndsAtExit ends{vorpix};
        qint64 &again = ends.pid;
        QVERIFY(m_a11y.press(a, A11yQuery{QStringLiteral("update-action"), QStringLiteral("push button")})); // 立即重启更新
        QVERIFY(vorpix.process.waitForFinished(kPackageMs));
        QVERIFY(QTest::qWaitFor([&] { return (again = release::processRunning(installed, a)) != 0; }, kPackageMs));
        QCOMPARE(release::versionOf(QStringLiteral("/proc/%1/exe").arg(again), vorpix.env), kA);
        QCOMPARE(waitForName(m_a11y, again, QStringLiteral("这里已经装了")),
                 QStringLiteral("这里已经装了更新的版本 99.0.0，没有换成旧版本。"));
        QCOMPARE(release::versionOf(prefix + QStringLiteral("/bin/vorpix"), vorpix.env), kA);
    }

    // Refused packages: the reason in the dialog, nothing installed, nothing started, A
    // still running as it was.
    void refusesWhatDoesNotHold_data()
    {
        QTest::addColumn<QString>("offer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("signed for another file")
            << "another file"
            << QStringLiteral("安装包签名是为另一个文件（Vorpix-portable-v%1-%2.tar.xz）签发的，不是这个安装包，已拒绝安装")
                   .arg(kB, kPlatform);
        QTest::newRow("a tampered byte") << "tampered" << QStringLiteral("安装包签名校验失败，已拒绝安装");
        QTest::newRow("an older package offered as the next version")
            << "older" << QStringLiteral("安装包签名不是为版本 %1 签发的，已拒绝安装").arg(kB);
    }
    void refusesWhatDoesNotHold()
    {
        QFETCH(QString, offer);
        QFETCH(QString, reason);
        Offer served{kB, m_packageB, m_signatureB};
        if (offer == QLatin1String("another file")) {
            // B's installer under a signature for the portable archive of B.
            const QString file = m_dir.filePath(packageName(kB));
            QVERIFY(test::writeFile(file, m_packageB));
            served.signature = m_key.sign(file, QStringLiteral("file:Vorpix-portable-v%1-%2.tar.xz version:%1").arg(kB, kPlatform));
            QVERIFY(!served.signature.isEmpty());
        } else if (offer == QLatin1String("tampered")) {
            served.package[served.package.size() - 100] = char(served.package.at(served.package.size() - 100) ^ 0x20);
        } else {
            served.package = m_packageOlder;
            served.signature = m_signatureOlder;
        }
        QTemporaryDir prefixDir;
        const QString prefix = installA(prefixDir);
        QVERIFY(!prefix.isEmpty());
        const QString installed = prefix + QStringLiteral("/lib/vorpix/vorpix");
        const QByteArray before = test::readFile(installed);
        LoopbackHttp server(QHostAddress::LocalHost, m_authority.certificate, m_authority.key);
        serve(server, served);
        test::Program vorpix;
        QVERIFY2(startA(vorpix, prefix, server), vorpix.out.constData());
        const qint64 a = vorpix.process.processId();

        QVERIFY(checkFromAbout(vorpix, a));
        QVERIFY(m_a11y.press(a, A11yQuery{QStringLiteral("update-action"), QStringLiteral("push button")}, test::scaledMs(30000))); // 立即下载
        QCOMPARE(waitForName(m_a11y, a, QStringLiteral("下载失败："), kPackageMs), QStringLiteral("下载失败：") + reason);

        // The dialog offers the download again; nothing was started or installed.
        const QString cache = vorpix.home.filePath(QStringLiteral(".cache/VorpixQt/Vorpix-Dev/updates"));
        QVERIFY(!QFileInfo::exists(cache + u'/' + packageName(kB)));
        QVERIFY(!QFileInfo::exists(cache + QStringLiteral("/install.log")));
        QCOMPARE(vorpix.process.state(), QProcess::Running);
        QCOMPARE(release::processRunning(installed, a), 0);
        QCOMPARE(test::readFile(installed), before);
        QVERIFY(test::readFile(prefix + QStringLiteral("/lib/vorpix/package.txt")).startsWith(QByteArray("version=" + kA.toUtf8() + '\n')));
        QCOMPARE(release::versionOf(prefix + QStringLiteral("/bin/vorpix"), vorpix.env), kA);
    }

    // A manifest past 1 MiB (release notes of 2 MiB here) is not read: the check, made
    // through the program's child process, fails with its reason on the About card. Once
    // the card says so the check is over, and no dialog offers the version it names.
    void oversizedManifestIsNotRead()
    {
        LoopbackHttp server(QHostAddress::LocalHost, m_authority.certificate, m_authority.key);
        const QByteArray manifest = QJsonDocument(QJsonObject{{QStringLiteral("version"), kB},
                                                              {QStringLiteral("notes"), QString(2 * 1024 * 1024, u'x')}})
                                        .toJson();
        server.handler = [manifest](const LoopbackHttp::Request &) { return LoopbackHttp::ok(manifest, "application/json"); };
        QTemporaryDir prefixDir;
        const QString prefix = installA(prefixDir);
        QVERIFY(!prefix.isEmpty());
        test::Program vorpix;
        QVERIFY2(startA(vorpix, prefix, server), vorpix.out.constData());
        const qint64 a = vorpix.process.processId();
        QVERIFY(checkFromAbout(vorpix, a));
        QVERIFY(!waitForName(m_a11y, a, QStringLiteral("检查更新失败")).isEmpty());
        const QString text = waitForName(m_a11y, a, QStringLiteral("当前 v%1 · ").arg(kA));
        QVERIFY2(text.contains(QStringLiteral("更新清单过大（超过 1 MiB），没有读取")), qPrintable(text));
        QVERIFY(m_a11y.absent(a, QStringLiteral("update-action"), QStringLiteral("push button")));
        QVERIFY(windowNamed(QStringLiteral("发现新版本")).isEmpty());
    }

    // A check that fails never reads as up to date: the card says it failed, why, and
    // when the last successful check was, after a restart as well.
    void failedCheckIsNeverUpToDate()
    {
        LoopbackHttp server(QHostAddress::LocalHost, m_authority.certificate, m_authority.key);
        bool answer = false;
        const QByteArray current = QJsonDocument(QJsonObject{{QStringLiteral("version"), kA}}).toJson();
        server.handler = [&](const LoopbackHttp::Request &) {
            return answer ? LoopbackHttp::ok(current, "application/json") : LoopbackHttp::status(503);
        };
        QTemporaryDir prefixDir;
        const QString prefix = installA(prefixDir);
        QVERIFY(!prefix.isEmpty());
        const QString failedText = QStringLiteral("当前 v%1 · 网络异常，无法连接更新服务器：").arg(kA);
        {
            test::Program vorpix;
            QVERIFY2(startA(vorpix, prefix, server), vorpix.out.constData());
            const qint64 a = vorpix.process.processId();
            QVERIFY(checkFromAbout(vorpix, a));
            QVERIFY(!waitForName(m_a11y, a, QStringLiteral("检查更新失败")).isEmpty());
            const QString text = waitForName(m_a11y, a, failedText);
            QVERIFY2(text.endsWith(QStringLiteral(" · 还没有成功检查过")), qPrintable(text));
            QVERIFY(m_a11y.noNameStarting(a, QStringLiteral("已是最新版本")));
            QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
            QVERIFY(vorpix.process.waitForFinished(test::scaledMs(30000)));

            // The next run, no check made: still the failure.
            vorpix.out.clear();
            QVERIFY2(vorpix.start(), vorpix.out.constData());
            const qint64 again = vorpix.process.processId();
            QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("6")}), 0);
            QVERIFY(!waitForName(m_a11y, again, QStringLiteral("检查更新失败")).isEmpty());
            QVERIFY(!waitForName(m_a11y, again, failedText).isEmpty());

            // An answer: up to date, checked now; then a failure names that check.
            answer = true;
            QVERIFY(m_a11y.press(again, A11yQuery{QStringLiteral("检查更新"), QStringLiteral("push button")}));
            QVERIFY(!waitForName(m_a11y, again, QStringLiteral("已是最新版本")).isEmpty());
            const QString upToDate = waitForName(m_a11y, again, QStringLiteral("当前 v%1 · 上次检查 ").arg(kA));
            QVERIFY(!upToDate.isEmpty());
            const QString when = upToDate.section(QStringLiteral("上次检查 "), 1);
            answer = false;
            QVERIFY(m_a11y.press(again, A11yQuery{QStringLiteral("检查更新"), QStringLiteral("push button")}));
            QVERIFY(!waitForName(m_a11y, again, QStringLiteral("检查更新失败")).isEmpty());
            const QString failedAfter = waitForName(m_a11y, again, failedText);
            QVERIFY2(failedAfter.endsWith(QStringLiteral(" · 上次成功检查 ") + when), qPrintable(failedAfter));
        }
    }
};

QTEST_GUILESS_MAIN(TestUpdateE2E)
#include "tst_update_e2e.moc"
