// The Hotkeys page on a real X server: a key another client holds shows as held, a
// registered one as registered, an empty row as not set; after Apply moves the held
// action to a free key, the page shows it registered.
#include "capture/input/hotkeyservice.h"
#include "config/configmanager.h"
#include "hub/hotkeytable.h"
#include "platform/xcb/xcbsupport.h"
#include "settings/settingspanel.h"
#include "settingstest.h"
#include "widgettest.h"

#include <QLabel>
#include <QPushButton>

#include <xcb/xcb_keysyms.h>

using namespace vorpix;

namespace {

// F7 held on the root window by another connection until it closes.
std::unique_ptr<platform::xcb::Connection> holdF7Elsewhere()
{
    std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
    if (!c)
        return c;
    xcb_key_symbols_t *syms = xcb_key_symbols_alloc(c->get());
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(syms, 0xffc4 /* F7 */);
    xcb_generic_error_t *err = xcb_request_check(
        c->get(), xcb_grab_key_checked(c->get(), 0, c->root(), 0, codes ? codes[0] : 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::free(codes);
    xcb_key_symbols_free(syms);
    if (err) {
        std::free(err);
        c.reset();
    }
    return c;
}

// The keyboard actively grabbed by another connection until it closes.
std::unique_ptr<platform::xcb::Connection> holdKeyboardElsewhere()
{
    std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
    if (!c)
        return c;
    xcb_grab_keyboard_reply_t *r = xcb_grab_keyboard_reply(
        c->get(), xcb_grab_keyboard(c->get(), 0, c->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    if (!r || r->status != XCB_GRAB_STATUS_SUCCESS)
        c.reset();
    std::free(r);
    return c;
}

bool keyboardHeldByOthers()
{
    std::unique_ptr<platform::xcb::Connection> probe = holdKeyboardElsewhere();
    return !probe;
}

QString statusOf(SettingsPanel &panel, const char *row)
{
    return test::named<QLabel>(&panel, QStringLiteral("hotkey-status-") + QLatin1String(row))->text();
}

} // namespace

class TestSettingsHotkeysX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void heldKeyShowsAsHeld()
    {
        ConfigManager &config = ConfigManager::instance();
        std::unique_ptr<platform::xcb::Connection> other = holdF7Elsewhere();
        QVERIFY(other);
        HotkeyService &hotkeys = HotkeyService::instance();
        QCOMPARE(app::reregisterAllHotkeys(hotkeys, config), QStringList{QStringLiteral("钉图(F7)")});

        SettingsPanel panel;
        QCOMPARE(statusOf(panel, "pasteAsPin"), QStringLiteral("⚠ 被占用"));
        QVERIFY(!test::named<QLabel>(&panel, QStringLiteral("hotkey-status-pasteAsPin"))->toolTip().isEmpty());
        QCOMPARE(statusOf(panel, "captureRegion"), QStringLiteral("✓  已注册"));
        QCOMPARE(statusOf(panel, "ocr"), QStringLiteral("未设置"));

        // Moved to a free key and applied: the wiring registers the table again, and the
        // page reads the new state by itself.
        QObject::connect(&panel, &SettingsPanel::hotkeysChanged, &panel,
                         [&] { app::reregisterAllHotkeys(hotkeys, config); });
        auto *button = test::named<QPushButton>(&panel, QStringLiteral("hotkey-pasteAsPin"));
        button->click();
        QTest::keyPress(button, Qt::Key_F7, Qt::ShiftModifier);
        panel.onApplyClicked();
        QCOMPARE(config.pasteAsPinHotkey(), QKeySequence(QStringLiteral("Shift+F7")));
        QTRY_COMPARE(statusOf(panel, "pasteAsPin"), QStringLiteral("✓  已注册"));
        hotkeys.unregisterAll();
    }

    // Another client holds the keyboard for a moment just as recording starts: the
    // recorder gets the keyboard once it is free, and the keys pressed then are recorded.
    void recorderTakesTheKeyboardOnceItIsFree()
    {
        SettingsPanel panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel, test::scaledMs(5000)));
        std::unique_ptr<platform::xcb::Connection> other = holdKeyboardElsewhere();
        QVERIFY(other);
        auto *button = test::named<QPushButton>(&panel, QStringLiteral("hotkey-ocr"));
        button->click();
        QVERIFY(button->property("recording").toBool());
        other.reset();
        QTRY_VERIFY(keyboardHeldByOthers());
        QTest::keyPress(button, Qt::Key_F10, Qt::ControlModifier);
        QCOMPARE(button->text(), QStringLiteral("Ctrl+F10"));
        QTRY_VERIFY(!keyboardHeldByOthers());
    }
};

VORPIX_WIDGET_TEST_MAIN(TestSettingsHotkeysX11)
#include "tst_settingshotkeys_x11.moc"
