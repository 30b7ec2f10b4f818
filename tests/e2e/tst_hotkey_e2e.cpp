// The tray-resident program driven only from outside, as a person would: the region
// hotkey (pressed through XTest while another program is in front) and the tray
// menu's capture row each open the overlay; a drag and Return put the region on the
// clipboard, in a file named by the template and in the history, with the thumbnail
// toast. Keys another client holds are named in one notice, read from the
// accessibility bus; the tray's quit row ends the program with exit code 0.
#include "a11yclient.h"
#include "desktopsupport.h"
#include "e2eprogram.h"
#include "platform/xcb/xcbsupport.h"
#include "testsupport.h"

#include <QDir>
#include <QImage>
#include <QSettings>
#include <QTest>

#include <xcb/xcb_keysyms.h>

#include <memory>

using namespace vorpix;

namespace {

// Grabs key combinations on the root window from a connection of its own, as another
// program holding them would; they are released when the object goes.
class OtherClientGrabs {
public:
    explicit OtherClientGrabs(const QList<QPair<quint32 /*keysym*/, quint16 /*modifiers*/>> &combos)
        : m_connection(platform::xcb::Connection::open())
    {
        if (!m_connection)
            return;
        xcb_key_symbols_t *syms = xcb_key_symbols_alloc(m_connection->get());
        for (const auto &[keysym, modifiers] : combos) {
            xcb_keycode_t *codes = xcb_key_symbols_get_keycode(syms, keysym);
            if (codes && codes[0]) {
                xcb_generic_error_t *err = xcb_request_check(
                    m_connection->get(), xcb_grab_key_checked(m_connection->get(), 0, m_connection->root(), modifiers,
                                                              codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
                m_ok = m_ok && !err;
                std::free(err);
            } else {
                m_ok = false;
            }
            std::free(codes);
        }
        xcb_key_symbols_free(syms);
    }
    bool ok() const { return m_connection && m_ok; }

private:
    std::unique_ptr<platform::xcb::Connection> m_connection;
    bool m_ok = true;
};

} // namespace

class TestHotkeyE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void regionHotkeyCapturesARegion()
    {
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#30a050")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);
        test::Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QCOMPARE(test::historyRows(vorpix.dataDir() + QStringLiteral("/history.db")), 0);

        // The probe is in front and has the focus; F6 still reaches the program, whose
        // overlay comes up, and not the probe.
        QVERIFY(test::xdotool({QStringLiteral("windowfocus"), QString::number(probeWindow)}));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
        QVERIFY(probe.linesStartingWith(QStringLiteral("key F6")).isEmpty());
        test::captureTheProbeRegion(vorpix, probe, probeWindow, QColor(0x30, 0xa0, 0x50));
    }

    void trayCaptureRowCapturesARegion()
    {
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#2050c0")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);
        test::Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(test::openTrayMenu(vorpix.process.processId()));
        // The first row the keyboard reaches is the control center, the next the
        // region capture.
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"),
                               QStringLiteral("Return")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
        test::captureTheProbeRegion(vorpix, probe, probeWindow, QColor(0x20, 0x50, 0xc0));
    }

    // A delayed capture from the tray holds nothing of the program's own: its
    // countdown toast (bottom right) has left the screen before the grab, so the
    // bottom-right corner of the saved capture is the desktop's own colour.
    void delayedCaptureLeavesItsToastOut()
    {
        const QColor desktop(0x6a, 0x3e, 0x95);
        QProcess xsetroot;
        xsetroot.start(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), desktop.name()});
        QVERIFY(xsetroot.waitForFinished(test::scaledMs(10000)) && xsetroot.exitCode() == 0);
        test::Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(test::openTrayMenu(vorpix.process.processId()));
        // Control center, region, full screen, last region, then the delay submenu;
        // its first row is "3 秒后".
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"),
                               QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                               QStringLiteral("Right"), QStringLiteral("Return")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080), test::scaledMs(15000)), vorpix.out.constData());
        QVERIFY(test::dragWithXdotool(QPoint(1400, 900), QPoint(1919, 1079)));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        const QImage shot = vorpix.waitForScreenshot();
        QVERIFY2(!shot.isNull(), vorpix.out.constData());
        int foreign = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                foreign += test::nearColour(shot.pixelColor(x, y), desktop) ? 0 : 1;
        QVERIFY2(foreign == 0, qPrintable(QStringLiteral("%1 pixels of %2×%3 are not the desktop's")
                                              .arg(foreign).arg(shot.width()).arg(shot.height())));
    }

    // The notice is read as a screen reader reads it (the client runs before the
    // program starts, so the notice is on the bus while it shows).
    void keysHeldElsewhereAreNamedInOneNotice()
    {
        // Another program holds F7 and Ctrl+Alt+A before the start.
        OtherClientGrabs other({{0xffc4 /* F7 */, 0}, {0x61 /* a */, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1}});
        QVERIFY(other.ok());
        test::A11yClient a11y;
        QVERIFY(a11y.start());
        test::Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        QStringList shown;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         shown = a11y.names(pid);
                         return shown.contains(QStringLiteral("Vorpix · 部分热键注册失败"));
                     },
                     test::scaledMs(10000)),
                 qPrintable(shown.join(u'|')));
        const QStringList notices = shown.filter(QStringLiteral("以下快捷键被占用"));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first(), QStringLiteral("以下快捷键被占用，可在设置中改键：\n钉图(F7)\nAI 对话(Ctrl+Alt+A)"));
        // The other keys work.
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    }

    // "立即重启" as the program does it: the new instance starts with --relaunch while
    // the running one quits. Once it is ready, its keys are the ones that act: the kill
    // switch and F6 pressed on the keyboard reach it, and no key was named as taken.
    void hotkeysActAfterARestart()
    {
        test::Program first;
        QVERIFY2(first.start(), first.out.constData());
        test::Program second;
        second.env = first.env;
        second.process.setProcessEnvironment(second.env);
        second.process.start(test::builtProgram(QStringLiteral("src/vorpix")), {QStringLiteral("--relaunch")});
        QVERIFY(second.process.waitForStarted(test::scaledMs(30000)));
        QCOMPARE(first.run({QStringLiteral("--quit")}), 0);
        QVERIFY2(second.waitFor("Vorpix ready", test::scaledMs(30000)), second.out.constData());
        QVERIFY(first.process.waitForFinished(test::scaledMs(15000)));
        // The keys the first one held are free before the second is ready, or taken by it
        // once the first is gone: either way each of them is registered in the end.
        QVERIFY2(second.waitFor("Hotkey registered · id = 1009 · seq = Ctrl+Alt+Esc", test::scaledMs(20000)), second.out.constData());
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+Escape")}));
        QVERIFY2(second.waitFor("Kill switch pressed", test::scaledMs(10000)), second.out.constData());
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY2(second.waitFor("Region capture · spawning 1 overlay(s)", test::scaledMs(10000)), second.out.constData());
        QVERIFY(second.waitForOverlays(1, QSize(1920, 1080)));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QVERIFY2(!second.out.contains("Hotkeys not registered"), second.out.constData());
    }

    // Right after a restart the instance before may still hold keys (here another
    // client holds F6 and the kill switch for a moment): the new one tries them again
    // until they are free and says nothing; a key still taken after that is named in
    // the start notice, as at any start.
    void keysFreedAfterARestartAreTakenAndTheRestNamed()
    {
        auto leaving = std::make_unique<OtherClientGrabs>(QList<QPair<quint32, quint16>>{
            {0xffc3 /* F6 */, 0}, {0xff1b /* Escape */, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1}});
        QVERIFY(leaving->ok());
        const OtherClientGrabs staying({{0xffc4 /* F7 */, 0}});
        QVERIFY(staying.ok());
        test::Program vorpix;
        QVERIFY2(vorpix.start({QStringLiteral("--relaunch")}), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Hotkey not registered · seq = F6", test::scaledMs(10000)), vorpix.out.constData());
        leaving.reset();
        QVERIFY2(vorpix.waitFor("Hotkeys not registered at start", test::scaledMs(30000)), vorpix.out.constData());
        QVERIFY2(vorpix.out.contains("Hotkeys not registered at start · 钉图(F7)\n")
                     || vorpix.out.contains("Hotkeys not registered at start · 钉图(F7)\r"),
                 vorpix.out.right(3000).constData());
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+Escape")}));
        QVERIFY2(vorpix.waitFor("Kill switch pressed", test::scaledMs(10000)), vorpix.out.right(3000).constData());
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY2(vorpix.waitFor("Region capture · spawning 1 overlay(s)", test::scaledMs(10000)), vorpix.out.right(3000).constData());
        QVERIFY(vorpix.waitForOverlays(1, QSize(1920, 1080)));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    }

    // The kill switch always exists: keys written into config.ini by hand that no
    // global hotkey may have, or keys another program holds, give way to keys that
    // work; the start notice says which, and pressing them stops automation.
    void killSwitchThatCannotBeUsedFallsBack_data()
    {
        QTest::addColumn<QByteArray>("set");
        QTest::addColumn<bool>("factoryKeysTaken");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<QString>("notice");
        QTest::newRow("refused key") << QByteArray("Esc") << false << QStringLiteral("ctrl+alt+Escape")
                                     << QStringLiteral("现在按 Ctrl+Alt+Esc 急停自动化");
        QTest::newRow("keys held elsewhere") << QByteArray("Ctrl+Alt+Esc") << true << QStringLiteral("ctrl+alt+shift+Escape")
                                             << QStringLiteral("自动化急停设的 Ctrl+Alt+Esc 被别的程序占用了。现在按 Ctrl+Alt+Shift+Esc 急停自动化");
    }
    void killSwitchThatCannotBeUsedFallsBack()
    {
        QFETCH(QByteArray, set);
        QFETCH(bool, factoryKeysTaken);
        QFETCH(QString, pressed);
        QFETCH(QString, notice);
        std::unique_ptr<OtherClientGrabs> other;
        if (factoryKeysTaken) {
            other = std::make_unique<OtherClientGrabs>(
                QList<QPair<quint32, quint16>>{{0xff1b /* Escape */, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1}});
            QVERIFY(other->ok());
        }
        test::A11yClient a11y;
        QVERIFY(a11y.start());
        test::Program vorpix;
        QVERIFY(QDir().mkpath(vorpix.dataDir()));
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), "[hotkey]\nkillSwitch=" + set + '\n'));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QStringList shown;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         shown = a11y.names(vorpix.process.processId());
                         return !shown.filter(notice).isEmpty();
                     },
                     10000),
                 qPrintable(shown.join(u'|')));
        QVERIFY(shown.contains(QStringLiteral("Vorpix · 自动化急停键")));
        QVERIFY(test::xdotool({QStringLiteral("key"), pressed}));
        QVERIFY2(vorpix.waitFor("Kill switch pressed", 10000), vorpix.out.right(3000).constData());
        // The user's own setting is left as it was.
        QCOMPARE(QSettings(vorpix.dataDir() + QStringLiteral("/config.ini"), QSettings::IniFormat)
                     .value(QStringLiteral("hotkey/killSwitch"))
                     .toString(),
                 QString::fromLatin1(set));
    }

    void trayQuitRowEndsTheProgram()
    {
        test::Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(test::openTrayMenu(vorpix.process.processId()));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")}));
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(10000)));
        QCOMPARE(vorpix.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vorpix.process.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHotkeyE2E)
#include "tst_hotkey_e2e.moc"
