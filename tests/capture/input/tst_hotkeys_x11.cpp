// Global hotkeys on a real X server: a combination pressed by another program (xdotool,
// as a person's keyboard would) reaches the program while another program is in front;
// one that another client holds fails. The program's own input never presses them, so
// the keys come from outside.
#include "capture/input/hotkeyservice.h"
#include "platform/backend.h"
#include "platform/inputinjector.h"
#include "platform/windowsystem.h"
#include "platform/xcb/xcbsupport.h"
#include "desktopsupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

using namespace vorpix;

namespace {

// A window of the test's own that notes the keys it receives.
class KeyLog : public QWidget {
public:
    KeyLog() : QWidget(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint) {}
    QList<int> keys;

    // Shown, with the keyboard held (as the region overlay and a key recorder hold it).
    bool showHoldingTheKeyboard()
    {
        setGeometry(100, 100, 200, 150);
        show();
        return QTest::qWaitForWindowExposed(this, test::scaledMs(5000))
            && QTest::qWaitFor([&] { return windowHandle()->setKeyboardGrabEnabled(true); }, test::scaledMs(5000));
    }

protected:
    void keyPressEvent(QKeyEvent *e) override { keys.append(e->key()); }
};

} // namespace

class TestHotkeysX11 : public QObject {
    Q_OBJECT
private:
    // Presses `key` with `modifiers` `times` times from another process.
    static bool pressFromOutside(const QString &key, const QStringList &modifiers, int times)
    {
        QString name = key;
        if (name.size() > 1)
            name = name.toUpper(); // f9 → F9
        const QString combo = (QStringList(modifiers) << name).join(QLatin1Char('+'));
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("key"), QStringLiteral("--repeat"), QString::number(times), combo})
            == 0;
    }

    static void toggleCapsLock()
    {
        std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
        xcb_key_symbols_t *syms = xcb_key_symbols_alloc(c->get());
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(syms, 0xffe5 /* Caps_Lock */);
        for (uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)})
            xcb_test_fake_input(c->get(), type, codes[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        c->sync();
        std::free(codes);
        xcb_key_symbols_free(syms);
    }

private Q_SLOTS:
    void pressedAnywhere()
    {
        test::ProbeProcess probe({QStringLiteral("--caption"), QStringLiteral("front")});
        const quint64 id = probe.waitReady();
        QVERIFY(id);
        QTRY_COMPARE(platform::windows().activeWindow(), id);
        HotkeyService &s = HotkeyService::instance();
        QSignalSpy pressed(&s, &HotkeyService::hotkeyPressed);
        QVERIFY(s.registerHotkey(7, QKeySequence(QStringLiteral("Ctrl+Alt+H"))));
        QVERIFY(s.registerHotkey(8, QKeySequence(Qt::Key_F9)));
        probe.clearLines();
        QVERIFY(pressFromOutside(QStringLiteral("h"), {QStringLiteral("ctrl"), QStringLiteral("alt")}, 1));
        QTRY_COMPARE(pressed.size(), 1);
        QCOMPARE(pressed.at(0).at(0).toInt(), 7);
        QVERIFY(pressFromOutside(QStringLiteral("f9"), {}, 2));
        QTRY_COMPARE(pressed.size(), 3);
        QCOMPARE(pressed.at(2).at(0).toInt(), 8);
        // The program in front saw the modifiers at most, never the keys themselves: a
        // plain key typed after them reaches it, and nothing of theirs came first.
        QVERIFY(pressFromOutside(QStringLiteral("x"), {}, 1));
        QVERIFY(probe.waitForLine(QStringLiteral("key X")));
        for (const QString &l : probe.linesStartingWith(QStringLiteral("key")))
            QVERIFY2(!l.startsWith(QLatin1String("key H")) && !l.startsWith(QLatin1String("key F9")), qPrintable(l));
        // With Caps Lock on it is still the hotkey.
        toggleCapsLock();
        QVERIFY(pressFromOutside(QStringLiteral("h"), {QStringLiteral("ctrl"), QStringLiteral("alt")}, 1));
        QTRY_COMPARE(pressed.size(), 4);
        QCOMPARE(pressed.at(3).at(0).toInt(), 7);
        toggleCapsLock();
        s.unregisterHotkey(8);
        QVERIFY(pressFromOutside(QStringLiteral("f9"), {}, 1));
        QVERIFY(probe.waitForLine(QStringLiteral("key F9")));
        QCOMPARE(pressed.size(), 4);
        s.unregisterAll();
    }

    // While the program waits with user input held back (as a tool's wait does), an
    // immediate combination is reported at once; the others wait for the program to
    // take input again, and come then.
    void immediateComesWhileInputIsHeldBack()
    {
        HotkeyService &s = HotkeyService::instance();
        QSignalSpy pressed(&s, &HotkeyService::hotkeyPressed);
        QVERIFY(s.registerHotkey(21, QKeySequence(QStringLiteral("Ctrl+Alt+J")), HotkeyService::Delivery::Immediate));
        QVERIFY(s.registerHotkey(22, QKeySequence(Qt::Key_F8)));
        QEventLoop wait;
        connect(&s, &HotkeyService::hotkeyPressed, &wait, [&](int id) {
            if (id == 21)
                wait.quit();
        });
        QTimer::singleShot(0, &wait, [] {
            QVERIFY(pressFromOutside(QStringLiteral("f8"), {}, 1));
            QVERIFY(pressFromOutside(QStringLiteral("j"), {QStringLiteral("ctrl"), QStringLiteral("alt")}, 1));
        });
        QTimer::singleShot(test::scaledMs(20000), &wait, &QEventLoop::quit); // only a failure ends it this way
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(pressed.at(0).at(0).toInt(), 21);
        QTRY_COMPARE(pressed.size(), 2);
        QCOMPARE(pressed.at(1).at(0).toInt(), 22);
        s.unregisterAll();
        // Let go of, an immediate combination is free for any client again.
        std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
        xcb_key_symbols_t *syms = xcb_key_symbols_alloc(c->get());
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(syms, 'j');
        xcb_generic_error_t *err = xcb_request_check(
            c->get(), xcb_grab_key_checked(c->get(), 0, c->root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, codes[0],
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        QVERIFY(!err);
        std::free(codes);
        xcb_key_symbols_free(syms);
    }

    // A window of the program that holds the keyboard (as the region overlay does)
    // gets every key, and no passive grab fires meanwhile; a registered combination
    // is still the hotkey and never reaches the window.
    void pressedWhileAWindowOfOursHoldsTheKeyboard()
    {
        KeyLog window;
        QVERIFY(window.showHoldingTheKeyboard());
        HotkeyService &s = HotkeyService::instance();
        QSignalSpy pressed(&s, &HotkeyService::hotkeyPressed);
        QVERIFY(s.registerHotkey(11, QKeySequence(Qt::Key_F7)));
        QVERIFY(s.registerHotkey(12, QKeySequence(QStringLiteral("Ctrl+F7"))));

        QVERIFY(pressFromOutside(QStringLiteral("f7"), {}, 1));
        QTRY_COMPARE(pressed.size(), 1);
        QCOMPARE(pressed.at(0).at(0).toInt(), 11);
        QVERIFY(pressFromOutside(QStringLiteral("f7"), {QStringLiteral("ctrl")}, 1));
        QTRY_COMPARE(pressed.size(), 2);
        QCOMPARE(pressed.at(1).at(0).toInt(), 12);
        // Other keys are the window's, and it saw neither hotkey.
        QVERIFY(pressFromOutside(QStringLiteral("x"), {}, 1));
        QTRY_VERIFY(window.keys.contains(Qt::Key_X));
        QVERIFY(!window.keys.contains(Qt::Key_F7));
        QCOMPARE(pressed.size(), 2);

        window.windowHandle()->setKeyboardGrabEnabled(false);
        s.unregisterAll();
    }

    // While a key is recorded the program lets go of its combinations: the key goes to
    // the window in front (the recorder), another client could take it, and nothing is
    // reported; afterwards they are the program's again.
    void suspendedWhileAKeyIsRecorded()
    {
        KeyLog window;
        QVERIFY(window.showHoldingTheKeyboard());
        HotkeyService &s = HotkeyService::instance();
        QSignalSpy pressed(&s, &HotkeyService::hotkeyPressed);
        QVERIFY(s.registerHotkey(13, QKeySequence(Qt::Key_F6)));
        const auto freeForOthers = [] {
            std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
            xcb_key_symbols_t *syms = xcb_key_symbols_alloc(c->get());
            xcb_keycode_t *codes = xcb_key_symbols_get_keycode(syms, 0xffc3 /* F6 */);
            xcb_generic_error_t *err = xcb_request_check(
                c->get(), xcb_grab_key_checked(c->get(), 0, c->root(), 0, codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            std::free(codes);
            xcb_key_symbols_free(syms);
            const bool free = !err;
            std::free(err);
            return free;
        };
        QVERIFY(!freeForOthers());

        s.suspend();
        QVERIFY(freeForOthers());
        QVERIFY(pressFromOutside(QStringLiteral("f6"), {}, 1));
        QTRY_VERIFY(window.keys.contains(Qt::Key_F6));
        s.resume();
        QVERIFY(s.isRegistered(13));
        QVERIFY(!freeForOthers());
        QVERIFY(pressed.isEmpty());
        QVERIFY(pressFromOutside(QStringLiteral("f6"), {}, 1));
        QTRY_COMPARE(pressed.size(), 1);

        window.windowHandle()->setKeyboardGrabEnabled(false);
        s.unregisterAll();
    }

    void killSwitchStaysWhileAKeyIsRecorded()
    {
        HotkeyService &s = HotkeyService::instance();
        QSignalSpy pressed(&s, &HotkeyService::hotkeyPressed);
        QVERIFY(s.registerHotkey(14, QKeySequence(Qt::CTRL | Qt::Key_F9), HotkeyService::Delivery::Immediate));
        s.suspend();
        QVERIFY(pressFromOutside(QStringLiteral("f9"), {QStringLiteral("ctrl")}, 1));
        QTRY_COMPARE(pressed.size(), 1);
        QCOMPARE(pressed.at(0).at(0).toInt(), 14);
        s.resume();
        QVERIFY(s.isRegistered(14));
        QVERIFY(pressFromOutside(QStringLiteral("f9"), {QStringLiteral("ctrl")}, 1));
        QTRY_COMPARE(pressed.size(), 2);
        s.unregisterAll();
    }

    void combinationHeldByAnotherClient()
    {
        // Another client (our own second connection) grabs Ctrl+F7 on the root.
        std::unique_ptr<platform::xcb::Connection> other = platform::xcb::Connection::open();
        QVERIFY(other);
        xcb_key_symbols_t *syms = xcb_key_symbols_alloc(other->get());
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(syms, 0xffc4 /* F7 */);
        QVERIFY(codes && codes[0]);
        xcb_generic_error_t *err = xcb_request_check(
            other->get(), xcb_grab_key_checked(other->get(), 0, other->root(), XCB_MOD_MASK_CONTROL, codes[0],
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        QVERIFY(!err);
        std::free(codes);
        xcb_key_symbols_free(syms);

        HotkeyService &s = HotkeyService::instance();
        test::MessageCapture log;
        QVERIFY(!s.registerHotkey(9, QKeySequence(QStringLiteral("Ctrl+F7"))));
        QVERIFY(!s.isRegistered(9));
        QVERIFY2(log.contains(QStringLiteral("Hotkey not registered · seq = Ctrl+F7 · id = 9 · another program already holds this key combination")),
                 qPrintable(log.messages().join(u'\n')));
        // Once the other client lets go, the combination is free.
        other.reset(); // the server lets the grab go when it sees the connection close
        QTRY_VERIFY(s.registerHotkey(9, QKeySequence(QStringLiteral("Ctrl+F7"))));
        s.unregisterAll();
    }

    // When the program quits, its keys are free before it is gone: a program started in
    // its place (a restart) can take them at once. Runs last: it ends the event loop.
    void everyKeyIsLetGoWhenTheProgramQuits()
    {
        HotkeyService &s = HotkeyService::instance();
        QVERIFY(s.registerHotkey(31, QKeySequence(Qt::Key_F10)));
        QVERIFY(s.registerHotkey(32, QKeySequence(QStringLiteral("Ctrl+Alt+K")), HotkeyService::Delivery::Immediate));
        const auto takenElsewhere = [](xcb_keysym_t keysym, uint16_t modifiers) {
            std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
            xcb_key_symbols_t *syms = xcb_key_symbols_alloc(c->get());
            xcb_keycode_t *codes = xcb_key_symbols_get_keycode(syms, keysym);
            xcb_generic_error_t *err = xcb_request_check(
                c->get(), xcb_grab_key_checked(c->get(), 0, c->root(), modifiers, codes[0], XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
            const bool taken = err != nullptr;
            std::free(err);
            std::free(codes);
            xcb_key_symbols_free(syms);
            return taken;
        };
        QVERIFY(takenElsewhere(0xffc7 /* F10 */, 0));
        bool freeAtQuit = false;
        connect(qApp, &QCoreApplication::aboutToQuit, this, [&] {
            freeAtQuit = !takenElsewhere(0xffc7, 0) && !takenElsewhere('k', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
        });
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        QVERIFY(freeAtQuit);
        QVERIFY(!s.isRegistered(31) && !s.isRegistered(32));
    }
};

QTEST_MAIN(TestHotkeysX11)
#include "tst_hotkeys_x11.moc"
