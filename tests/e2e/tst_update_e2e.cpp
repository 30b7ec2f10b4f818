// Updates end to end: the real program, built for development and pointed at a
// loopback download server (the test's own) that offers a newer version. A click on
// the badge in the control center's title bar finds it and opens the update dialog;
// the dialog downloads and verifies the package, and "立即重启更新" starts it (a
// fixture that records its arguments) and the program quits. A tampered, unsigned or
// older package is refused with its reason and nothing starts.
#include "../update/updatefixture.h"
#include "e2eprogram.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTest>

using namespace vorpix;
using namespace vorpix::test::update;

namespace {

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

QString waitForWindow(const QString &title, int ms = 15000)
{
    QString id;
    return QTest::qWaitFor([&] { return !(id = windowNamed(title)).isEmpty(); }, ms) ? id : QString();
}

// The update badge sits at the end of the hub's title bar, just before its three
// 46-pixel caption buttons (8 pixels apart): a point inside its right end.
QPoint badgeOf(const QRect &hub)
{
    return QPoint(hub.right() - 3 * 46 - 8 - 14, hub.top() + 20);
}

// The dialog's main action is its bottom-right button (20 and 16 pixels in).
QPoint actionButtonOf(const QRect &dialog)
{
    return QPoint(dialog.right() - 20 - 24, dialog.bottom() - 16 - 14);
}

} // namespace

class TestUpdateE2E : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_record;

    // The program as a development build pointed at the server, automatic checks off
    // so the badge starts idle; the hub is open and its badge clicked, which asks the
    // server.
    bool startAndClickTheBadge(test::Program &vorpix, Server &server)
    {
        vorpix.env.insert(QStringLiteral("VORPIX_DEV"), QStringLiteral("1"));
        vorpix.env.insert(QStringLiteral("VORPIX_UPDATE_MANIFEST"), server.http.url(QStringLiteral("/update.json")));
        vorpix.env.insert(QStringLiteral("VORPIX_UPDATE_PUBKEY"), QString::fromLatin1(fixture(QStringLiteral("test.pub")).toBase64()));
        vorpix.env.insert(QStringLiteral("VORPIX_INSTALLER_RECORD"), m_record);
        vorpix.process.setProcessEnvironment(vorpix.env);
        const QString data = vorpix.env.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/VorpixQt/Vorpix-Dev");
        if (!QDir().mkpath(data) || !test::writeFile(data + QStringLiteral("/config.ini"), "[startup]\ncheckUpdate=false\n"))
            return false;
        if (!vorpix.start())
            return false;
        if (vorpix.run({QStringLiteral("--hub")}) != 0)
            return false;
        const QString hub = waitForWindow(QStringLiteral("控制中心"), test::kHubOpenMs);
        if (hub.isEmpty() || !test::waitOutServing(vorpix, "Control center · page", test::kHubOpenMs))
            return false;
        const QRect frame = test::windowGeometry(hub);
        if (!test::clickAt(badgeOf(frame)))
            return false;
        return test::waitOutServing(vorpix, "Update check · GET", 10000);
    }
    // As above; the answer opened the update dialog.
    bool startAndOpenTheDialog(test::Program &vorpix, Server &server, QString *dialog)
    {
        if (!startAndClickTheBadge(vorpix, server))
            return false;
        *dialog = waitForWindow(QStringLiteral("发现新版本"));
        return !dialog->isEmpty();
    }

private Q_SLOTS:
    void init()
    {
        m_record = m_dir.filePath(QStringLiteral("installer-record"));
        QFile::remove(m_record);
    }

    // Every end-to-end program starts as this one does: its automatic check, which would
    // go to the real download host, is off from the start.
    void testProgramsMakeNoAutomaticCheck()
    {
        test::Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY2(test::waitOutServing(vorpix, "Update auto-check disabled", 10000), vorpix.out.constData());
        QVERIFY2(!vorpix.out.contains("Update auto-check enabled"), vorpix.out.constData());
        QVERIFY(QSettings(vorpix.dataDir() + QStringLiteral("/config.ini"), QSettings::IniFormat)
                    .value(QStringLiteral("startup/checkUpdate"), true)
                    .toBool()
                == false);
    }

    void installsANewerSignedPackage()
    {
        Server server;
        server.offer(QStringLiteral("3.9.6"));
        test::Program vorpix;
        QString dialog;
        QVERIFY2(startAndOpenTheDialog(vorpix, server, &dialog), vorpix.out.constData());
        QVERIFY2(test::waitOutServing(vorpix, "Update check · local=3.9.5 remote=3.9.6 cmp=1", 5000), vorpix.out.constData());

        QVERIFY(test::clickAt(actionButtonOf(test::windowGeometry(dialog)))); // 立即下载
        QVERIFY2(test::waitOutServing(vorpix, "Update downloaded ·", 20000), vorpix.out.constData());
        QCOMPARE(server.packageRequests(), 1);
        QVERIFY(!QFileInfo::exists(m_record));

        QElapsedTimer sinceClick;
        sinceClick.start();
        QVERIFY(test::clickAt(actionButtonOf(test::windowGeometry(dialog)))); // 立即重启更新
        QVERIFY(QTest::qWaitFor([&] { return test::readFile(m_record).startsWith("installer 3.9.6\n--silent\n--restart-after\n"); }, 10000));
        QVERIFY(vorpix.process.waitForFinished(10000));
        QCOMPARE(vorpix.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vorpix.process.exitCode(), 0);
        // It quits by itself shortly after the installer started (1.6 s; loaded
        // machines take longer to get there).
        QVERIFY2(sinceClick.elapsed() < 8000, qPrintable(QString::number(sinceClick.elapsed())));
        vorpix.out += vorpix.process.readAll();
        QVERIFY(vorpix.out.contains("Update install · startDetached"));
    }

    // A manifest past 1 MiB (release notes of 2 MiB here) is not read: the check, made
    // through the program's child process, fails with its reason in the failure toast,
    // and no dialog offers the version it names.
    void oversizedManifestIsNotRead()
    {
        Server server;
        server.offer(QStringLiteral("3.9.6"), QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.minisig"),
                     [](QJsonObject &o) { o[QStringLiteral("notes")] = QString(2 * 1024 * 1024, u'x'); });
        test::Program vorpix;
        QVERIFY2(startAndClickTheBadge(vorpix, server), vorpix.out.constData());
        QVERIFY2(test::waitOutServing(vorpix, "Update check failed: 更新清单过大（超过 1 MiB），没有读取", 20000),
                 vorpix.out.constData());
        QVERIFY2(test::waitOutServing(vorpix, "Toast · Vorpix · 检查更新失败", 5000), vorpix.out.constData());
        QVERIFY(windowNamed(QStringLiteral("发现新版本")).isEmpty());
        QVERIFY(!vorpix.out.contains("remote=3.9.6"));
    }

    void refusesWhatDoesNotHold_data()
    {
        QTest::addColumn<QString>("offer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("tampered") << "tampered" << "安装包签名校验失败，已拒绝安装";
        QTest::newRow("unsigned") << "unsigned" << "更新清单缺少安装包签名，已拒绝安装，请到官网手动下载";
        QTest::newRow("older package as newer") << "older" << "安装包签名不是为版本 99.0.0 签发的，已拒绝安装";
    }
    void refusesWhatDoesNotHold()
    {
        QFETCH(QString, offer);
        QFETCH(QString, reason);
        Server server;
        if (offer == QLatin1String("tampered")) {
            server.package[100] = '#'; // the manifest's checksum follows, the signature cannot
            server.offer(QStringLiteral("3.9.6"));
        } else if (offer == QLatin1String("unsigned")) {
            server.offer(QStringLiteral("3.9.6"), QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.minisig"),
                         [](QJsonObject &o) { o.remove(QStringLiteral("signature")); });
        } else {
            server.package = fixture(QStringLiteral("Vorpix-Setup-v3.9.4-linux-x86_64.run"));
            server.offer(QStringLiteral("99.0.0"), QStringLiteral("Vorpix-Setup-v3.9.4-linux-x86_64.run.minisig"));
        }
        test::Program vorpix;
        QString dialog;
        QVERIFY2(startAndOpenTheDialog(vorpix, server, &dialog), vorpix.out.constData());
        QVERIFY(test::clickAt(actionButtonOf(test::windowGeometry(dialog)))); // 立即下载
        QVERIFY2(test::waitOutServing(vorpix, ("Update package rejected · " + reason).toUtf8(), 20000), vorpix.out.constData());
        // The dialog offers the download again; a second click fetches and refuses
        // again, and nothing was ever started.
        QVERIFY(test::clickAt(actionButtonOf(test::windowGeometry(dialog))));
        QVERIFY(QTest::qWaitFor(
            [&] {
                vorpix.out += vorpix.process.readAll();
                return vorpix.out.count(("Update package rejected · " + reason).toUtf8()) == 2;
            },
            20000));
        QCOMPARE(server.packageRequests(), 2);
        QVERIFY(vorpix.process.state() == QProcess::Running);
        QVERIFY(!QFileInfo::exists(m_record));
        QVERIFY(!vorpix.out.contains("Update install · startDetached"));
    }
};

QTEST_GUILESS_MAIN(TestUpdateE2E)
#include "tst_update_e2e.moc"
