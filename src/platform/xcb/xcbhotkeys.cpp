// Global hotkeys: passive key grabs on the root window of Qt's own connection, once
// for every combination of Caps Lock and Num Lock; the grabbed presses reach the
// program through Qt's native event filter, as do the same combinations pressed
// while one of the program's windows holds the keyboard.
#include "platform/globalinput.h"
#include "platform/xcb/xcbbackends.h"
#include "platform/xcb/xcbkeys.h"
#include "platform/xcb/xcbsupport.h"

#include <xcb/xcb_keysyms.h>

#include <QHash>

#include <cstdlib>

namespace vorpix::platform::xcb {

namespace {

constexpr uint16_t kRelevantMods = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
constexpr int kBadValue = 2;

uint16_t xMods(quint32 m)
{
    uint16_t out = 0;
    if (m & HotkeyBackend::Alt)
        out |= XCB_MOD_MASK_1;
    if (m & HotkeyBackend::Control)
        out |= XCB_MOD_MASK_CONTROL;
    if (m & HotkeyBackend::Shift)
        out |= XCB_MOD_MASK_SHIFT;
    if (m & HotkeyBackend::Meta)
        out |= XCB_MOD_MASK_4;
    return out;
}

class XcbHotkeys final : public HotkeyBackend {
public:
    ~XcbHotkeys() override
    {
        if (m_syms)
            xcb_key_symbols_free(m_syms);
    }

    int grab(int id, int virtualKey, quint32 modifiers) override
    {
        xcb_connection_t *c = qtConnection();
        const xcb_window_t root = qtRootWindow();
        if (!c || !root)
            return 1;
        if (!m_syms)
            m_syms = xcb_key_symbols_alloc(c);
        const xcb_keysym_t sym = keysymForVirtualKey(virtualKey);
        xcb_keycode_t *codes = sym && m_syms ? xcb_key_symbols_get_keycode(m_syms, sym) : nullptr;
        const xcb_keycode_t code = codes ? codes[0] : XCB_NO_SYMBOL;
        std::free(codes);
        if (code == XCB_NO_SYMBOL)
            return kBadValue; // the keyboard has no such key
        Grab g{code, xMods(modifiers), lockVariants(c)};
        for (qsizetype i = 0; i < g.locks.size(); ++i) {
            xcb_generic_error_t *err = xcb_request_check(
                c, xcb_grab_key_checked(c, 0, root, uint16_t(g.mods | g.locks.at(i)), code, XCB_GRAB_MODE_ASYNC,
                                        XCB_GRAB_MODE_ASYNC));
            if (err) {
                const int code = err->error_code;
                std::free(err);
                for (qsizetype j = 0; j < i; ++j)
                    xcb_ungrab_key(c, g.code, root, uint16_t(g.mods | g.locks.at(j)));
                xcb_flush(c);
                return code;
            }
        }
        // The id's earlier combination goes only now, so a failed attempt keeps it.
        const auto old = m_grabs.constFind(id);
        if (old != m_grabs.constEnd() && (old->code != g.code || old->mods != g.mods))
            ungrab(id);
        m_grabs.insert(id, g);
        return 0;
    }

    void ungrab(int id) override
    {
        const auto it = m_grabs.constFind(id);
        if (it == m_grabs.constEnd())
            return;
        if (xcb_connection_t *c = qtConnection()) {
            for (uint16_t locks : it->locks)
                xcb_ungrab_key(c, it->code, qtRootWindow(), uint16_t(it->mods | locks));
            xcb_flush(c);
        }
        m_grabs.erase(it);
    }

    bool matchNativeEvent(const QByteArray &eventType, void *message, int *id) override
    {
        if (eventType != "xcb_generic_event_t" || !message)
            return false;
        const auto *e = static_cast<const xcb_generic_event_t *>(message);
        const int type = e->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        const auto *k = static_cast<const xcb_key_press_event_t *>(message);
        // Only our grabs report key events on the root window.
        if (k->event == qtRootWindow()) {
            *id = type == XCB_KEY_PRESS ? grabbedId(k) : -1;
            return true;
        }
        // While a window of the program holds the keyboard (the region overlay does),
        // the server sends every key to that window and no passive grab fires. A
        // registered combination is still the hotkey there, as it is in front of any
        // other window; the window never sees it.
        if (type != XCB_KEY_PRESS)
            return false;
        const int held = grabbedId(k);
        if (held < 0)
            return false;
        *id = held;
        return true;
    }

private:
    int grabbedId(const xcb_key_press_event_t *k) const
    {
        for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
            if (it->code == k->detail && (k->state & kRelevantMods) == it->mods)
                return it.key();
        }
        return -1;
    }

    struct Grab {
        xcb_keycode_t code = 0;
        uint16_t mods = 0;
        QList<uint16_t> locks;
    };
    QHash<int, Grab> m_grabs;
    xcb_key_symbols_t *m_syms = nullptr;
};

} // namespace

std::unique_ptr<HotkeyBackend> createHotkeys()
{
    return std::make_unique<XcbHotkeys>();
}

} // namespace vorpix::platform::xcb
