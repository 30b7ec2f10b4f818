// Synthetic input through the XTEST extension. Characters the keyboard map lacks are
// typed through spare keycodes that are mapped to them for the purpose.
#include "platform/inputinjector.h"
#include "platform/xcb/xcbbackends.h"
#include "platform/xcb/xcbkeys.h"
#include "platform/userinputwatch.h"
#include "platform/xcb/xcbsupport.h"

#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <cstdlib>

namespace vorpix::platform::xcb {

namespace {

constexpr xcb_keysym_t kShiftL = 0xffe1;
// A spare keycode is not given a new character sooner than this after its last
// change, so programs that read the map late still see the one they were sent.
constexpr int kRemapSpacingMs = 100;

class XcbInput final : public InputBackend {
public:
    XcbInput()
    {
        m_conn = Connection::open();
        if (!m_conn)
            return;
        init();
        // Give the spare keycodes back when the program ends.
        qAddPostRoutine([] { instance->restoreSpareKeys(); });
        instance = this;
    }

    // Input into another X server (the hidden desktop's): nobody watches it for the
    // user's own input, and its keyboard map ends with it.
    XcbInput(const QByteArray &display, const QByteArray &cookie)
        : m_private(true)
    {
        m_conn = Connection::open(display, cookie);
        if (m_conn)
            init();
    }

    void init()
    {
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(m_conn->get(), &xcb_test_id);
        m_hasXTest = ext && ext->present;
        loadKeyboardMap();
    }

    int send(const QList<InputEvent> &events) override
    {
        QMutexLocker lock(&m_mutex);
        if (!m_conn || m_conn->hasError() || !m_hasXTest)
            return 0;
        if (m_mapAge.elapsed() > 2000)
            loadKeyboardMap();
        int injected = 0;
        for (const InputEvent &e : events) {
            if (!inject(e))
                break;
            ++injected;
        }
        xcb_flush(m_conn->get());
        return injected;
    }

    QStringList heldByOthers() override
    {
        QMutexLocker lock(&m_mutex);
        if (m_private || !m_conn || m_conn->hasError())
            return {};
        return heldNames(false);
    }

    // The press is delivered once nobody holds the pointer any more: our own grab of
    // it then succeeds, and is let go at once.
    bool waitForClicksDelivered(int timeoutMs) override
    {
        QMutexLocker lock(&m_mutex);
        if (!m_conn || m_conn->hasError())
            return false;
        xcb_connection_t *c = m_conn->get();
        m_conn->sync(); // the server has handled what was injected
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            xcb_grab_pointer_reply_t *r = xcb_grab_pointer_reply(
                c, xcb_grab_pointer(c, 0, m_conn->root(), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                    XCB_CURRENT_TIME),
                nullptr);
            const bool delivered = r && r->status == XCB_GRAB_STATUS_SUCCESS;
            std::free(r);
            if (delivered) {
                xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
                m_conn->sync();
                return true;
            }
            if (clock.elapsed() >= timeoutMs)
                return false;
            QThread::msleep(5);
        }
    }

    QRect virtualScreen() override
    {
        if (!m_conn)
            return {};
        return QRect(0, 0, m_conn->screen()->width_in_pixels, m_conn->screen()->height_in_pixels);
    }

    void restoreSpareKeys()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_conn || m_conn->hasError())
            return;
        for (auto it = m_spareOwner.cbegin(); it != m_spareOwner.cend(); ++it)
            mapKeycode(it.key(), 0);
        m_conn->sync();
    }

    static XcbInput *instance;

private:
    bool fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0)
    {
        xcb_connection_t *c = m_conn->get();
        const xcb_window_t root = type == XCB_MOTION_NOTIFY ? m_conn->root() : XCB_NONE;
        const bool press = type == XCB_KEY_PRESS || type == XCB_BUTTON_PRESS;
        // Checked right before each press: a modifier the user holds (the keys of the
        // hotkey that started a replay, say) would turn it into another combination.
        if (!m_private && press && !heldNames(true).isEmpty())
            return false;
        if (!m_private && (press || type == XCB_BUTTON_RELEASE))
            noteOwnInjectedInput();
        xcb_generic_error_t *err =
            xcb_request_check(c, xcb_test_fake_input_checked(c, type, detail, XCB_CURRENT_TIME, root, x, y, 0));
        if (err) {
            std::free(err);
            return false;
        }
        switch (type) {
        case XCB_KEY_PRESS:
            m_ownKeys.insert(detail);
            break;
        case XCB_KEY_RELEASE:
            m_ownKeys.remove(detail);
            break;
        case XCB_BUTTON_PRESS:
            m_ownButtons.insert(detail);
            break;
        case XCB_BUTTON_RELEASE:
            m_ownButtons.remove(detail);
            break;
        default:
            break;
        }
        return true;
    }

    // What others hold down now, by name (only the modifier keys with `modifiersOnly`).
    // Under the mutex.
    QStringList heldNames(bool modifiersOnly)
    {
        xcb_connection_t *c = m_conn->get();
        const xcb_query_keymap_cookie_t keymapCookie = xcb_query_keymap(c);
        xcb_query_pointer_reply_t *pointer =
            modifiersOnly ? nullptr : xcb_query_pointer_reply(c, xcb_query_pointer(c, m_conn->root()), nullptr);
        xcb_query_keymap_reply_t *keymap = xcb_query_keymap_reply(c, keymapCookie, nullptr);
        QStringList names;
        for (int code = 8; keymap && code < 256; ++code) {
            if (!(keymap->keys[code / 8] & (1u << (code % 8))) || m_ownKeys.contains(xcb_keycode_t(code)))
                continue;
            const QString name = keyName(m_codeSyms.value(xcb_keycode_t(code)), code);
            if ((!modifiersOnly || isModifierName(name)) && !names.contains(name))
                names.append(name);
        }
        for (int button = 1; pointer && button <= 5; ++button) {
            if ((pointer->mask & (XCB_KEY_BUT_MASK_BUTTON_1 << (button - 1))) && !m_ownButtons.contains(uint8_t(button)))
                names.append(QStringLiteral("mouse button %1").arg(button));
        }
        std::free(keymap);
        std::free(pointer);
        return names;
    }

    static QString keyName(xcb_keysym_t sym, int code)
    {
        switch (sym) {
        case 0xffe1: case 0xffe2:
            return QStringLiteral("Shift");
        case 0xffe3: case 0xffe4:
            return QStringLiteral("Ctrl");
        case 0xffe7: case 0xffe8: case 0xffe9: case 0xffea:
            return QStringLiteral("Alt");
        case 0xffeb: case 0xffec: case 0xffed: case 0xffee:
            return QStringLiteral("Super");
        case 0xfe03: case 0xff7e:
            return QStringLiteral("AltGr");
        default:
            break;
        }
        char buf[64] = {};
        if (sym && xkb_keysym_get_name(sym, buf, sizeof buf) > 0) {
            const QString name = QString::fromLatin1(buf);
            return name.size() == 1 ? name.toUpper() : name;
        }
        return QStringLiteral("key %1").arg(code);
    }

    bool key(xcb_keycode_t code, bool down)
    {
        return fake(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code);
    }

    bool inject(const InputEvent &e)
    {
        switch (e.type) {
        case InputEvent::Type::MouseButton:
            return fake(e.down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, uint8_t(e.button));
        case InputEvent::Type::MouseMove: {
            const QRect v = virtualScreen();
            return fake(XCB_MOTION_NOTIFY, 0, int16_t(denormaliseAbsolute(e.x, v.x(), v.width())),
                        int16_t(denormaliseAbsolute(e.y, v.y(), v.height())));
        }
        case InputEvent::Type::Wheel: {
            // Buttons 4 and 5 are one notch (120) each, away from and toward the user.
            const uint8_t button = e.wheelDelta > 0 ? 4 : 5;
            const int notches = e.wheelDelta == 0 ? 0 : std::max(1, (std::abs(e.wheelDelta) + 60) / 120);
            for (int i = 0; i < notches; ++i) {
                if (!fake(XCB_BUTTON_PRESS, button) || !fake(XCB_BUTTON_RELEASE, button))
                    return false;
            }
            return true;
        }
        case InputEvent::Type::Key: {
            const xcb_keysym_t sym = keysymForVirtualKey(e.virtualKey);
            const Placement p = sym ? placementFor(sym) : Placement{};
            return p.code && key(p.code, e.down);
        }
        case InputEvent::Type::Unicode:
            return injectUnit(e.unit, e.down);
        }
        return false;
    }

    // One UTF-16 unit: a surrogate pair is typed as one character when its second
    // half comes down; each half still counts as injected.
    bool injectUnit(char16_t unit, bool down)
    {
        if (QChar::isHighSurrogate(unit)) {
            if (down)
                m_pendingHigh = unit;
            return true;
        }
        if (down) {
            char32_t cp = unit;
            if (QChar::isLowSurrogate(unit)) {
                if (!m_pendingHigh)
                    return true; // half a character cannot be typed
                cp = QChar::surrogateToUcs4(m_pendingHigh, unit);
            }
            m_pendingHigh = 0;
            const Placement p = placementFor(keysymForCodePoint(cp));
            if (!p.code)
                return false;
            if (p.shifted && (!m_shift || !key(m_shift, true)))
                return false;
            m_down = p;
            return key(p.code, true);
        }
        if (QChar::isLowSurrogate(unit) && !m_down.code)
            return true;
        const Placement p = m_down;
        m_down = {};
        if (!p.code)
            return true;
        const bool ok = key(p.code, false);
        return (p.shifted ? key(m_shift, false) : true) && ok;
    }

    struct Placement {
        xcb_keycode_t code = 0;
        bool shifted = false;
    };

    // The key that types a keysym: from the map, else a spare keycode mapped to it.
    Placement placementFor(xcb_keysym_t sym)
    {
        if (const auto it = m_keys.constFind(sym); it != m_keys.constEnd())
            return *it;
        if (m_spare.isEmpty())
            return {};
        const xcb_keycode_t code = m_spare.at(m_nextSpare);
        m_nextSpare = (m_nextSpare + 1) % m_spare.size();
        QElapsedTimer &changed = m_spareChanged[code];
        if (changed.isValid() && changed.elapsed() < kRemapSpacingMs)
            QThread::msleep(ulong(kRemapSpacingMs - changed.elapsed()));
        if (const xcb_keysym_t old = m_spareOwner.value(code))
            m_keys.remove(old);
        if (!mapKeycode(code, sym))
            return {};
        m_conn->sync();
        changed.start();
        m_spareOwner.insert(code, sym);
        m_keys.insert(sym, {code, false});
        return {code, false};
    }

    bool mapKeycode(xcb_keycode_t code, xcb_keysym_t sym)
    {
        QList<xcb_keysym_t> syms(m_symsPerCode, sym);
        xcb_generic_error_t *err = xcb_request_check(
            m_conn->get(), xcb_change_keyboard_mapping_checked(m_conn->get(), 1, code, uint8_t(m_symsPerCode), syms.constData()));
        std::free(err);
        return !err;
    }

    // Which keycode types which keysym (first two levels), and the free keycodes.
    void loadKeyboardMap()
    {
        xcb_connection_t *c = m_conn->get();
        const xcb_setup_t *setup = xcb_get_setup(c);
        const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *r =
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, xcb_keycode_t(first), uint8_t(count)), nullptr);
        m_mapAge.start();
        if (!r)
            return;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(r);
        m_symsPerCode = r->keysyms_per_keycode;
        QHash<xcb_keysym_t, Placement> keys;
        QList<xcb_keycode_t> spare;
        m_codeSyms.clear();
        for (int i = 0; i < count; ++i) {
            const xcb_keycode_t code = xcb_keycode_t(first + i);
            const xcb_keysym_t *row = syms + i * m_symsPerCode;
            if (row[0] && !m_spareOwner.contains(code))
                m_codeSyms.insert(code, row[0]);
            bool empty = true;
            for (int col = 0; col < m_symsPerCode; ++col)
                empty = empty && row[col] == 0;
            if (m_spareOwner.contains(code)) {
                spare.append(code); // ours, mapped to a character we typed
                if (row[0])
                    keys.insert(row[0], {code, false});
                continue;
            }
            if (empty) {
                spare.append(code);
                continue;
            }
            for (int col = 0; col < std::min(2, m_symsPerCode); ++col) {
                if (row[col] && !keys.contains(row[col]))
                    keys.insert(row[col], {code, col == 1});
            }
        }
        // A level-0 placement wins over a shifted one found on an earlier key.
        for (int i = 0; i < count; ++i) {
            const xcb_keysym_t s0 = syms[i * m_symsPerCode];
            if (s0 && keys.value(s0).shifted)
                keys.insert(s0, {xcb_keycode_t(first + i), false});
        }
        std::free(r);
        m_keys = keys;
        m_spare = spare;
        if (m_nextSpare >= m_spare.size())
            m_nextSpare = 0;
        m_shift = m_keys.value(kShiftL).code;
    }

    QMutex m_mutex;
    const bool m_private = false;
    std::unique_ptr<Connection> m_conn;
    bool m_hasXTest = false;
    int m_symsPerCode = 1;
    QElapsedTimer m_mapAge;
    QHash<xcb_keysym_t, Placement> m_keys;
    QList<xcb_keycode_t> m_spare;
    int m_nextSpare = 0;
    QHash<xcb_keycode_t, xcb_keysym_t> m_spareOwner;
    QHash<xcb_keycode_t, QElapsedTimer> m_spareChanged;
    xcb_keycode_t m_shift = 0;
    QHash<xcb_keycode_t, xcb_keysym_t> m_codeSyms; // the first keysym of each key
    QSet<xcb_keycode_t> m_ownKeys;                 // pressed here and not yet released
    QSet<uint8_t> m_ownButtons;
    char16_t m_pendingHigh = 0;
    Placement m_down;
};

XcbInput *XcbInput::instance = nullptr;

} // namespace

std::unique_ptr<InputBackend> createInputOn(const QByteArray &display, const QByteArray &cookie)
{
    return std::make_unique<XcbInput>(display, cookie);
}

std::unique_ptr<InputBackend> createInput()
{
    return std::make_unique<XcbInput>();
}

} // namespace vorpix::platform::xcb
