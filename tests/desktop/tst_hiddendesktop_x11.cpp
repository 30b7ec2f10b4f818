// The hidden desktop end to end: a private X server started by the service, the test
// peer program launched on it, and what the user's own display (this test's Xvfb)
// sees meanwhile.
#include "desktop/hiddendesktopservice.h"
#include "desktop/a11y.h"
#include "platform/backend.h"
#include "platform/session.h"
#include "platform/vdesk.h"
#include "platform/windowsystem.h"
#include "deskpeerlog.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <QScopeGuard>
#include <QSet>

#include <array>
#include <atomic>

#include <signal.h>

using namespace vorpix;

namespace {

const QString kNotStarted = QStringLiteral("后台模式未启动(先调 background_start)");

QString peerPath()
{
    return QStringLiteral(VORPIX_DESKPEER);
}

QStringList readLog(const QString &path)
{
    return test::readPeerLog(path);
}

vdesk::DeskWindow findWindow(HiddenDesktopService &s, const QString &title)
{
    for (const vdesk::DeskWindow &w : s.listWindowsSync()) {
        if (w.title == title)
            return w;
    }
    return {};
}

QPoint buttonCentre(const QString &log, const vdesk::DeskWindow &w)
{
    return test::peerButtonCentre(log, w.rect);
}

} // namespace

class TestHiddenDesktop : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString logPath(const QString &name) const { return m_dir.filePath(name + QStringLiteral(".log")); }

    quint64 launchPeer(const QString &title, const QStringList &extra = {})
    {
        QString err;
        const quint64 pid = HiddenDesktopService::instance().launchAppSync(
            peerPath(), QStringList{QStringLiteral("--title"), title, QStringLiteral("--log"), logPath(title)} + extra,
            &err);
        if (!pid)
            qWarning() << "launch failed:" << err;
        return pid;
    }

    // Waits until the peer's window is listed on the hidden desktop. When it is not, a
    // warning says how far the peer got (its log starts once its window is shown) and
    // what the desktop lists instead.
    bool waitListed(const QString &title)
    {
        const int kMs = test::scaledMs(60000);
        HiddenDesktopService &s = HiddenDesktopService::instance();
        if (QTest::qWaitFor([&] { return findWindow(s, title).hwnd != 0; }, kMs))
            return true;
        QStringList listed;
        for (const vdesk::DeskWindow &w : s.listWindowsSync())
            listed << QStringLiteral("\"%1\" %2,%3 %4x%5").arg(w.title).arg(w.rect.x()).arg(w.rect.y()).arg(w.rect.width()).arg(w.rect.height());
        qWarning().noquote() << QStringLiteral("\"%1\" not listed within %2 s; its log: [%3]; listed: [%4]")
                                    .arg(title)
                                    .arg(kMs / 1000)
                                    .arg(readLog(logPath(title)).join(QStringLiteral(" | ")), listed.join(QStringLiteral(", ")));
        return false;
    }

private Q_SLOTS:
    void cleanup() { HiddenDesktopService::instance().stop(); }

    void operationsBeforeStartFail()
    {
        HiddenDesktopService &s = HiddenDesktopService::instance();
        QVERIFY(!s.isRunning());
        QString e1, e2, e3, e4, e5, e6;
        QCOMPARE(s.launchAppSync(peerPath(), {}, &e1), quint64(0));
        QVERIFY(s.captureWindowSync(1, &e2).isNull());
        QVERIFY(!s.clickPointSync(1, 1, 1, 0, false, &e3));
        QVERIFY(!s.scrollPointSync(1, 1, 1, 1, false, &e4));
        QVERIFY(!s.typeTextSync(1, QStringLiteral("x"), &e5));
        QVERIFY(!s.pressKeySync(1, QStringLiteral("enter"), false, false, false, 1, &e6));
        for (const QString &e : {e1, e2, e3, e4, e5, e6})
            QCOMPARE(e, kNotStarted);
        QVERIFY(s.listWindowsSync().isEmpty());
        bool called = false;
        s.launchApp(peerPath(), {}, [&](quint64 pid, const QString &err) {
            called = true;
            QCOMPARE(pid, quint64(0));
            QCOMPARE(err, QStringLiteral("后台模式未启动(先调 start)"));
        });
        QVERIFY(called);
        bool ran = false;
        s.postToWorker([&] { ran = true; });
        QCoreApplication::processEvents();
        QVERIFY(!ran);
    }

    void keyNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("vk");
        QTest::addColumn<bool>("extended");
        QTest::newRow("enter in blanks, any case") << QStringLiteral("  Enter ") << 0x0D << false;
        QTest::newRow("return") << QStringLiteral("return") << 0x0D << false;
        QTest::newRow("esc") << QStringLiteral("esc") << 0x1B << false;
        QTest::newRow("delete is extended") << QStringLiteral("del") << 0x2E << true;
        QTest::newRow("pgdn") << QStringLiteral("pgdn") << 0x22 << true;
        QTest::newRow("left") << QStringLiteral("left") << 0x25 << true;
        QTest::newRow("f1") << QStringLiteral("f1") << 0x70 << false;
        QTest::newRow("F12") << QStringLiteral("F12") << 0x7B << false;
        QTest::newRow("letter") << QStringLiteral("A") << 0x41 << false;
        QTest::newRow("digit") << QStringLiteral("7") << 0x37 << false;
        QTest::newRow("F13") << QStringLiteral("F13") << 0 << false;
        QTest::newRow("f0") << QStringLiteral("f0") << 0 << false;
        QTest::newRow("f01") << QStringLiteral("f01") << 0 << false;
        QTest::newRow("two letters") << QStringLiteral("ab") << 0 << false;
        QTest::newRow("empty") << QString() << 0 << false;
    }
    void keyNames()
    {
        QFETCH(QString, name);
        QFETCH(int, vk);
        QFETCH(bool, extended);
        bool ext = false;
        QCOMPARE(vdesk::virtualKeyForName(name, &ext), vk);
        if (vk)
            QCOMPARE(ext, extended);
        else
            QCOMPARE(vdesk::unknownKeyText(name),
                     QStringLiteral("认不出键名 \"%1\"(可用:enter/tab/esc/space/backspace/delete/insert/home/end/pageup/"
                                    "pagedown/up/down/left/right/f1..f12/单个字母或数字)")
                         .arg(name));
    }

    void startIsIdempotentAndStopEmitsOnce()
    {
        HiddenDesktopService &s = HiddenDesktopService::instance();
        QSignalSpy spy(&s, &HiddenDesktopService::runningChanged);
        QString err;
        QVERIFY2(s.start(&err), qPrintable(err));
        const QString name = s.deskName();
        QVERIFY(s.start(&err));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(s.deskName(), name);
        QVERIFY(s.startedAt().isValid());
        s.stop();
        s.stop();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
        QVERIFY(!s.startedAt().isValid());
    }

    // The peer shows on the hidden desktop only; the user's display lists nothing new.
    void launchedProgramIsListedThereAndNotHere()
    {
        HiddenDesktopService &s = HiddenDesktopService::instance();
        QString err;
        QVERIFY2(s.start(&err), qPrintable(err));
        const QString title = QStringLiteral("peer-listed");
        QVERIFY(launchPeer(title));
        QVERIFY(waitListed(title));
        const vdesk::DeskWindow w = findWindow(s, title);
        QVERIFY(w.rect.width() >= 900 && w.rect.height() >= 600);
        QVERIFY(w.pid != 0);
        platform::WindowBackend &mine = platform::windows();
        for (const quint64 id : mine.topLevelWindows())
            QVERIFY(mine.properties(id).value_or(platform::WindowProps{}).title != title);
    }

    // Two large windows must overlap on a 1920 × 1080 desktop; the lower one is still
    // captured whole, in its own colour.
    void captureIsWholeWhenCovered()
    {
        HiddenDesktopService &s = HiddenDesktopService::instance();
        QVERIFY(s.start());
        QVERIFY(launchPeer(QStringLiteral("peer-below"), {QStringLiteral("--color"), QStringLiteral("#20c040"),
                                                          QStringLiteral("--size"), QStringLiteral("1500x900")}));
        QVERIFY(waitListed(QStringLiteral("peer-below")));
        QVERIFY(launchPeer(QStringLiteral("peer-above"), {QStringLiteral("--color"), QStringLiteral("#2040c0"),
                                                          QStringLiteral("--size"), QStringLiteral("1500x900")}));
        QVERIFY(waitListed(QStringLiteral("peer-above")));
        const vdesk::DeskWindow below = findWindow(s, QStringLiteral("peer-below"));
        const vdesk::DeskWindow above = findWindow(s, QStringLiteral("peer-above"));
        const QRect overlap = below.rect & above.rect;
        QVERIFY(!overlap.isEmpty());
        QImage image;
        QString err;
        // The first frame may come before the program painted everything.
        QTRY_VERIFY_WITH_TIMEOUT((image = s.captureWindowSync(below.hwnd, &err)).pixel(image.width() - 40, image.height() - 40)
                                     == qRgb(0x20, 0xc0, 0x40),
                                 test::scaledMs(10000));
        QCOMPARE(image.size(), below.rect.size());
        const QPoint inOverlap = overlap.center() - below.rect.topLeft();
        QCOMPARE(QColor(image.pixel(inOverlap)), QColor(0x20, 0xc0, 0x40));
    }

    void clicksKeysAndWheelReachTheProgram()
    {
        HiddenDesktopService &s = HiddenDesktopService::instance();
        QVERIFY(s.start());
        const QString title = QStringLiteral("peer-input");
        QVERIFY(launchPeer(title));
        QVERIFY(waitListed(title));
        const vdesk::DeskWindow w = findWindow(s, title);
        const QString log = logPath(title);
        QTRY_VERIFY(!buttonCentre(log, w).isNull());
        QString err;
        QVERIFY2(s.clickPointSync(w.hwnd, buttonCentre(log, w).x(), buttonCentre(log, w).y(), vdesk::LeftButton, false, &err),
                 qPrintable(err));
        QTRY_VERIFY(readLog(log).contains(QStringLiteral("clicked")));
        QVERIFY2(s.typeTextSync(w.hwnd, QStringLiteral("héllo\r\n"), &err), qPrintable(err));
        QTRY_VERIFY(readLog(log).contains(QStringLiteral("text:héllo")));
        QTRY_VERIFY(readLog(log).contains(QStringLiteral("return")));
        QVERIFY(s.pressKeySync(w.hwnd, QStringLiteral(" B "), false, true, false, 2, &err));
        QTRY_VERIFY(readLog(log).contains(QStringLiteral("text:hélloBB")));
        QVERIFY(s.pressKeySync(w.hwnd, QStringLiteral("backspace"), false, false, false, 50, &err));
        QTRY_VERIFY(readLog(log).contains(QStringLiteral("text:")));
        QVERIFY(s.scrollPointSync(w.hwnd, w.rect.width() / 2, w.rect.height() - 20, -2, false, &err));
        QTRY_VERIFY(readLog(log).contains(QStringLiteral("wheel 0 -120")));

        // Errors of the posting functions come back unchanged.
        QVERIFY(!s.clickPointSync(w.hwnd, w.rect.width(), 0, vdesk::LeftButton, false, &err));
        QCOMPARE(err, QStringLiteral("坐标 (%1,0) 超出窗口范围 %1x%2").arg(w.rect.width()).arg(w.rect.height()));
        QVERIFY(!s.scrollPointSync(w.hwnd, 1, 1, 0, false, &err));
        QCOMPARE(err, QStringLiteral("steps 不能为 0"));
        QVERIFY(!s.typeTextSync(w.hwnd, QString(), &err));
        QCOMPARE(err, QStringLiteral("text 不能为空"));
        QVERIFY(!s.pressKeySync(w.hwnd, QStringLiteral("F13"), false, false, false, 1, &err));
        QVERIFY(err.startsWith(QStringLiteral("认不出键名 \"F13\"")));
    }

    // Only windows of programs started there: a window of the user's display, a
    // window too small to be listed and an unknown id are all refused.
    void windowsOutsideTheDesktopAreRefused()
    {
        HiddenDesktopService &s = HiddenDesktopService::instance();
        QVERIFY(s.start());
        const QString tiny = QStringLiteral("peer-tiny");
        QVERIFY(launchPeer(tiny, {QStringLiteral("--size"), QStringLiteral("100x100")}));
        QTRY_VERIFY_WITH_TIMEOUT(readLog(logPath(tiny)).size() >= 2, test::scaledMs(15000));
        QVERIFY(findWindow(s, tiny).hwnd == 0);
        // The private display numbers its windows as the user's display does: a listed
        // handle carries the desktop's tag, and the bare number (which may well name a
        // window of the user's) is not one of its windows.
        const QString listed = QStringLiteral("peer-numbered");
        QVERIFY(launchPeer(listed));
        QVERIFY(waitListed(listed));
        const quint64 tagged = findWindow(s, listed).hwnd;
        QCOMPARE(tagged & ~quint64(0xffffffffu), HiddenDesktopService::kHandleTag);
        QString shotErr;
        QVERIFY2(!s.captureWindowSync(tagged, &shotErr).isNull(), qPrintable(shotErr));

        QWidget mine;
        mine.resize(300, 300);
        mine.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mine, test::scaledMs(5000)));
        const QString notOnDesk = QStringLiteral("该窗口不在后台桌面上");
        for (const quint64 id : {quint64(mine.winId()), quint64(0x7ffffff0), tagged & 0xffffffffu}) {
            QString err;
            QVERIFY(!s.clickPointSync(id, 5, 5, vdesk::LeftButton, false, &err));
            QVERIFY2(err.startsWith(notOnDesk), qPrintable(err));
            err.clear();
            QVERIFY(s.captureWindowSync(id, &err).isNull());
            QVERIFY(err.startsWith(notOnDesk));
            err.clear();
            QVERIFY(!s.typeTextSync(id, QStringLiteral("x"), &err));
            QVERIFY(err.startsWith(notOnDesk));
        }
    }

    // A blocking call waits a bounded time; a call that could not start in time never
    // acts afterwards.
    void aBusyWorkerBoundsTheWaitAndDropsTheCall()
    {
        HiddenDesktopService &s = HiddenDesktopService::instance();
        QVERIFY(s.start());
        const QString title = QStringLiteral("peer-busy");
        QVERIFY(launchPeer(title));
        QVERIFY(waitListed(title));
        const vdesk::DeskWindow w = findWindow(s, title);
        QTRY_VERIFY(!buttonCentre(logPath(title), w).isNull());
        const QPoint at = buttonCentre(logPath(title), w);
        std::atomic<bool> release{false};
        s.postToWorker([&release] {
            while (!release)
                QThread::msleep(5);
        });
        s.syncTimeoutMs = 300;
        // The call comes back while the worker is still held (it is let go below): it
        // did not wait for the worker.
        QString err;
        QVERIFY(!s.clickPointSync(w.hwnd, at.x(), at.y(), vdesk::LeftButton, false, &err));
        QVERIFY2(err.contains(QStringLiteral("没有执行")), qPrintable(err));
        // A second call while the worker is still stuck is refused at once.
        QVERIFY(!s.typeTextSync(w.hwnd, QStringLiteral("x"), &err));
        QVERIFY(err.contains(QStringLiteral("没有执行")));
        release = true;
        s.syncTimeoutMs = 5000;
        // The worker is free again: a listing goes through, and the dropped click never came.
        QTRY_VERIFY(findWindow(s, title).hwnd != 0);
        QVERIFY(!readLog(logPath(title)).contains(QStringLiteral("clicked")));
        QVERIFY(!readLog(logPath(title)).contains(QStringLiteral("text:x")));
    }

    void inputIsRefusedWhileLockedForLocalCallers()
    {
        HiddenDesktopService &s = HiddenDesktopService::instance();
        QVERIFY(s.start());
        const QString title = QStringLiteral("peer-locked");
        QVERIFY(launchPeer(title));
        QVERIFY(waitListed(title));
        const vdesk::DeskWindow w = findWindow(s, title);
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Locked);
        QString err;
        QVERIFY(!s.clickPointSync(w.hwnd, 10, 10, vdesk::LeftButton, false, &err));
        QVERIFY2(err.startsWith(QStringLiteral("Automation rejected:")), qPrintable(err));
        QCOMPARE(s.launchAppSync(peerPath(), {}, &err), quint64(0));
        QVERIFY(err.startsWith(QStringLiteral("Automation rejected:")));
        // Reading stays possible while locked.
        const vdesk::DeskWindow listed = findWindow(s, title);
        platform::clearSessionLockOverrideForTesting();
        QCOMPARE(listed.hwnd, w.hwnd);
        QVERIFY(!readLog(logPath(title)).contains(QStringLiteral("clicked")));
    }

    // Stop ends the launched program and what descends from it, also after the
    // intermediate parent exited; a process the desktop did not start survives.
    void stopEndsChildrenAndGrandchildrenOnly()
    {
        HiddenDesktopService &s = HiddenDesktopService::instance();
        QVERIFY(s.start());
        const QString pids = m_dir.filePath(QStringLiteral("pids"));
        const QString script = QStringLiteral("sleep 600 & echo $! > '%1.a'; (sleep 600 & echo $! > '%1.b'); "
                                              "setsid sleep 600 & echo $! > '%1.c'; wait")
                                   .arg(pids);
        QString err;
        const quint64 shell = s.launchAppSync(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, &err);
        QVERIFY2(shell, qPrintable(err));
        QList<qint64> spawned;
        for (const char *suffix : {".a", ".b", ".c"}) {
            QTRY_VERIFY(QFile::exists(pids + QLatin1String(suffix)) && !readLog(pids + QLatin1String(suffix)).isEmpty());
            spawned.append(readLog(pids + QLatin1String(suffix)).value(0).toLongLong());
        }
        QProcess bystander;
        bystander.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY(bystander.waitForStarted(test::scaledMs(30000)));
        for (const qint64 p : spawned)
            QVERIFY(test::processAlive(p));
        // Not ours: refused whatever the id.
        vdesk::terminateProcessTree(quint64(bystander.processId()));
        QVERIFY(test::processAlive(bystander.processId()));

        s.stop();
        QVERIFY(!test::processAlive(qint64(shell)));
        for (const qint64 p : spawned)
            QTRY_VERIFY2(!test::processAlive(p), qPrintable(QString::number(p)));
        QVERIFY(test::processAlive(bystander.processId()));
        bystander.kill();
        bystander.waitForFinished(test::scaledMs(30000));
    }

    // The element functions on the worker: a listing of a program on the hidden desktop
    // gives ids that invoke and set values there; the peer sees both.
    void elementsOfAProgramThere()
    {
        HiddenDesktopService &s = HiddenDesktopService::instance();
        QVERIFY(s.start());
        const QString title = QStringLiteral("peer-elements");
        QVERIFY(launchPeer(title));
        QVERIFY(waitListed(title));
        const vdesk::DeskWindow w = findWindow(s, title);
        QList<a11y::UiElement> elements;
        QString err;
        QTRY_VERIFY_WITH_TIMEOUT(!(elements = s.listElementsSync(w.hwnd, 60, &err)).isEmpty(), test::scaledMs(20000));
        a11y::UiElement button, edit;
        for (const a11y::UiElement &e : elements) {
            if (e.controlType == QLatin1String("Button") && e.name == QLatin1String("Press"))
                button = e;
            if (e.controlType == QLatin1String("Edit"))
                edit = e;
        }
        QStringList seen;
        for (const a11y::UiElement &e : elements)
            seen << e.controlType + u':' + e.name;
        QVERIFY2(!button.id.isEmpty(), qPrintable(seen.join(u',')));
        QVERIFY2(!edit.id.isEmpty(), qPrintable(seen.join(u',')));
        // In the hidden desktop's own pixels, inside the window.
        QVERIFY(w.rect.contains(button.clickPoint));
        QString method;
        QVERIFY2(s.invokeElementSync(button.id, &method, &err), qPrintable(err));
        QVERIFY(!method.isEmpty());
        QTRY_VERIFY(readLog(logPath(title)).contains(QStringLiteral("clicked")));
        QVERIFY2(s.setElementValueSync(edit.id, QStringLiteral("filled"), &err), qPrintable(err));
        QTRY_VERIFY(readLog(logPath(title)).contains(QStringLiteral("text:filled")));
        // Only windows of programs started there.
        QWidget mine;
        mine.resize(300, 300);
        mine.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mine, test::scaledMs(5000)));
        QVERIFY(s.listElementsSync(mine.winId(), 60, &err).isEmpty());
        QVERIFY(err.startsWith(QStringLiteral("该窗口不在后台桌面上")));
        // Acting follows the locked-session policy.
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Locked);
        QVERIFY(!s.invokeElementSync(button.id, &method, &err));
        QVERIFY(err.startsWith(QStringLiteral("Automation rejected:")));
        platform::clearSessionLockOverrideForTesting();
    }

    // The desktop's server admits only clients with its key, which programs started
    // there get; another program of this user without it is turned away.
    void theServerAdmitsOnlyItsOwnPrograms()
    {
        HiddenDesktopService &s = HiddenDesktopService::instance();
        QVERIFY(s.start());
        const QString out = m_dir.filePath(QStringLiteral("env"));
        QString err;
        QVERIFY2(s.launchAppSync(QStringLiteral("/bin/sh"),
                                 {QStringLiteral("-c"), QStringLiteral("printf '%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" > '%1'").arg(out)},
                                 &err),
                 qPrintable(err));
        QTRY_COMPARE(readLog(out).size(), 2);
        const QStringList env = readLog(out);
        QVERIFY(env[0] != qEnvironmentVariable("DISPLAY"));
        const auto xdpyinfo = [&](const QString &xauthority) {
            QProcess p;
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert(QStringLiteral("DISPLAY"), env[0]);
            e.insert(QStringLiteral("XAUTHORITY"), xauthority);
            p.setProcessEnvironment(e);
            p.start(QStringLiteral("xdpyinfo"), QStringList());
            return p.waitForFinished(test::scaledMs(10000)) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
        QVERIFY(xdpyinfo(env[1]));
        QVERIFY(!xdpyinfo(m_dir.filePath(QStringLiteral("no-key"))));
        QVERIFY((QFile::permissions(env[1]) & (QFile::ReadGroup | QFile::ReadOther)) == 0);
        s.stop();
        QVERIFY(!QFile::exists(env[1]));
    }

    // Desktops started side by side (two instances, two tests) each get a display of
    // their own, apart from a server that picked its own number before: none takes
    // over the socket of another, and each desktop still admits its own programs.
    void desktopsStartedSideBySideKeepTheirDisplays()
    {
        // A server that picks its own number and listens at its socket file only.
        QProcess other;
        other.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                     QStringLiteral("-nolisten"), QStringLiteral("local"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("320x200x24")});
        QByteArray number;
        QVERIFY(QTest::qWaitFor(
            [&] {
                number += other.readAllStandardOutput();
                return number.contains('\n') || other.state() == QProcess::NotRunning;
            },
            test::scaledMs(20000)));
        QString err;
        std::array<vdesk::DeskHandle, 3> desks{};
        const auto nameOf = [](std::size_t i) { return QStringLiteral("side-by-side-%1").arg(i); };
        for (std::size_t i = 0; i < desks.size(); ++i) {
            desks[i] = vdesk::create(nameOf(i), &err);
            QVERIFY2(desks[i], qPrintable(err));
        }
        const auto cleanupDesks = qScopeGuard([&] {
            for (auto d : desks)
                vdesk::destroy(d);
        });
        QSet<QString> displays;
        for (auto d : desks)
            displays.insert(vdesk::displayName(d));
        QCOMPARE(displays.size(), int(desks.size()));
        QVERIFY(!displays.contains(u':' + QString::fromLatin1(number.trimmed())));
        QVERIFY(other.state() == QProcess::Running);

        // Each desktop's server is still the one its programs reach with its key.
        for (std::size_t i = 0; i < desks.size(); ++i) {
            const QString out = m_dir.filePath(QStringLiteral("reach-%1").arg(i));
            QVERIFY2(vdesk::launchIn(nameOf(i), QStringLiteral("/bin/sh"),
                                     {QStringLiteral("-c"), QStringLiteral("xdpyinfo >/dev/null 2>&1; echo \"$DISPLAY $?\" > '%1'").arg(out)},
                                     &err),
                     qPrintable(err));
            QTRY_COMPARE_WITH_TIMEOUT(readLog(out), QStringList{vdesk::displayName(desks[i]) + QStringLiteral(" 0")},
                                      test::scaledMs(20000));
        }
        other.terminate();
        other.waitForFinished(test::scaledMs(5000));
    }

    // A runtime folder with a blank in its name: the desktop's own buses still start
    // there, their address written as D-Bus addresses are.
    void buses_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << QStringLiteral("run");
        QTest::newRow("a blank") << QStringLiteral("run time");
        QTest::newRow("a percent and a comma") << QStringLiteral("run%20,x");
    }
    void buses()
    {
        QFETCH(QString, folder);
        const QString runtime = m_dir.filePath(folder);
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", saved); });
        QString err;
        const vdesk::DeskHandle desk = vdesk::create(QStringLiteral("buses"), &err);
        QVERIFY2(desk, qPrintable(err));
        const auto end = qScopeGuard([&] { vdesk::destroy(desk); });
        QVERIFY(vdesk::isolationOf(desk).ownSession);
        const QString address = vdesk::sessionBusAddress(desk);
        QVERIFY2(!address.isEmpty(), "the desktop's session bus did not start");
        const QString out = m_dir.filePath(QStringLiteral("bus-") + QString::number(qHash(folder)));
        QVERIFY2(vdesk::launchIn(QStringLiteral("buses"), QStringLiteral("/bin/sh"),
                                 {QStringLiteral("-c"),
                                  QStringLiteral("dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                                                 "org.freedesktop.DBus.GetId >/dev/null 2>&1; echo \"$?\" > '%1'")
                                      .arg(out)},
                                 &err),
                 qPrintable(err));
        QTRY_COMPARE_WITH_TIMEOUT(readLog(out), QStringList{QStringLiteral("0")}, test::scaledMs(20000));
    }

    // Arguments reach the program as given: blanks, quotes and backslashes unchanged.
    void argumentsAreAVector()
    {
        HiddenDesktopService &s = HiddenDesktopService::instance();
        QVERIFY(s.start());
        const QString out = m_dir.filePath(QStringLiteral("args"));
        const QStringList args{QStringLiteral("a b"), QStringLiteral("\"q\""), QStringLiteral("; touch /tmp/x"),
                               QStringLiteral("tail\\"), QString()};
        QString err;
        QVERIFY(s.launchAppSync(QStringLiteral("/bin/sh"),
                                QStringList{QStringLiteral("-c"), QStringLiteral("for a; do printf '%s\\n' \"[$a]\"; done > '%1'")
                                                                      .arg(out),
                                            QStringLiteral("sh")} + args,
                                &err));
        QTRY_COMPARE(readLog(out).size(), 5);
        QCOMPARE(readLog(out), (QStringList{QStringLiteral("[a b]"), QStringLiteral("[\"q\"]"), QStringLiteral("[; touch /tmp/x]"),
                                            QStringLiteral("[tail\\]"), QStringLiteral("[]")}));
        // Each failure says why in words, naming the program.
        QCOMPARE(s.launchAppSync(QStringLiteral("no-such-program-here"), {}, &err), quint64(0));
        QCOMPARE(err, QStringLiteral("「no-such-program-here」没有安装"));
        // A file that cannot be run is a failure, not a launch: a folder, and a file
        // marked executable that is no program.
        QCOMPARE(s.launchAppSync(m_dir.path(), {}, &err), quint64(0));
        QCOMPARE(err, QStringLiteral("「%1」是文件夹，不是程序").arg(QFileInfo(m_dir.path()).fileName()));
        const QString junk = m_dir.filePath(QStringLiteral("junk"));
        {
            QFile f(junk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(64, '\x01'));
        }
        QFile::setPermissions(junk, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(s.launchAppSync(junk, {}, &err), quint64(0));
        QCOMPARE(err, QStringLiteral("「junk」不是这台电脑能运行的程序"));
    }
};

QTEST_MAIN(TestHiddenDesktop)

#include "tst_hiddendesktop_x11.moc"
