// The hotkey table on a real X server: keys another client holds are reported, a
// changed setting registers the table again with one notice naming every key still
// held, and a key pressed through XTest reaches its action under its new keys.
#include "app/interactivewiring.h"
#include "capture/input/hotkeyservice.h"
#include "config/configmanager.h"
#include "hub/trayservice.h"
#include "platform/xcb/xcbsupport.h"
#include "testsupport.h"
#include "widgets/toastnotification.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <xcb/xcb_keysyms.h>

using namespace vorpix;

namespace {

// Key combinations held on the root by another connection until it closes.
std::unique_ptr<platform::xcb::Connection> grabElsewhere(const QList<QPair<xcb_keysym_t, uint16_t>> &combos)
{
    std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
    if (!c)
        return c;
    xcb_key_symbols_t *syms = xcb_key_symbols_alloc(c->get());
    for (const auto &[keysym, mods] : combos) {
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(syms, keysym);
        xcb_generic_error_t *err = xcb_request_check(
            c->get(), xcb_grab_key_checked(c->get(), 0, c->root(), mods, codes ? codes[0] : 0, XCB_GRAB_MODE_ASYNC,
                                           XCB_GRAB_MODE_ASYNC));
        std::free(codes);
        if (err) {
            std::free(err);
            c.reset();
            break;
        }
    }
    xcb_key_symbols_free(syms);
    return c;
}

bool xdotoolKey(const QString &keys)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    return p.waitForFinished(test::scaledMs(10000)) && p.exitCode() == 0;
}

QString shownToast()
{
    ToastNotification *t = ToastNotification::current();
    return t && t->isVisible() ? t->title() + u'|' + t->body() : QString();
}

} // namespace

class TestHotkeyRegistrationX11 : public QObject {
    Q_OBJECT
private:
    test::ScopedDataHome m_home;

private Q_SLOTS:
    void heldKeysAreReportedAndChangesTakeEffect()
    {
        ConfigManager &config = ConfigManager::instance();
        config.load();
        std::unique_ptr<platform::xcb::Connection> other =
            grabElsewhere({{0xffc4 /* F7 */, 0}, {0x61 /* a */, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1}});
        QVERIFY(other);

        TrayService tray;
        HotkeyService &hotkeys = HotkeyService::instance();
        InteractiveWiring wiring(nullptr, nullptr, tray, hotkeys, config);
        QStringList recordings;
        wiring.later.startRecording = [&recordings](const QString &scope) { recordings.append(scope); };
        QCOMPARE(wiring.registerHotkeys(), (QStringList{QStringLiteral("钉图(F7)"), QStringLiteral("AI 对话(Ctrl+Alt+A)")}));
        QVERIFY(hotkeys.isRegistered(1005));

        // New keys for the recording: registered again at once, the held keys named
        // once more in a single notice.
        config.setRecordingHotkey(QKeySequence(QStringLiteral("Ctrl+Alt+J")));
        QTRY_COMPARE(shownToast(),
                     QStringLiteral("这些快捷键没能注册|钉图(F7)、AI 对话(Ctrl+Alt+A) — 可能被别的程序占用了"));
        QVERIFY(xdotoolKey(QStringLiteral("ctrl+alt+j")));
        QTRY_COMPARE(recordings, QStringList{QString()});
        QVERIFY(xdotoolKey(QStringLiteral("ctrl+alt+r"))); // the old keys are free again
        QVERIFY(xdotoolKey(QStringLiteral("ctrl+alt+j"))); // and this one, pressed later, arrives next
        QTRY_COMPARE(recordings.size(), 2);
        QCOMPARE(recordings, (QStringList{QString(), QString()}));

        // Once the other program lets go, the next registration takes every key.
        other.reset();
        ToastNotification::current()->close();
        QTRY_VERIFY(shownToast().isEmpty());
        config.setRecordingHotkey(QKeySequence(QStringLiteral("Ctrl+Alt+R")));
        QTRY_VERIFY(hotkeys.isRegistered(1006));
        QVERIFY(hotkeys.isRegistered(1010));
        QVERIFY(shownToast().isEmpty());
        hotkeys.unregisterAll();
    }
};

QTEST_MAIN(TestHotkeyRegistrationX11)
#include "tst_hotkeyregistration_x11.moc"
