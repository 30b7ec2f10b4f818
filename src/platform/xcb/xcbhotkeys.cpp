// Global hotkeys: passive key grabs on the root window, once for every combination
// of Caps Lock and Num Lock. Most are taken on Qt's own connection: their presses
// reach the program through Qt's native event filter, after the input that came
// before them, as do the same combinations pressed while one of the program's windows
// holds the keyboard. Immediate ones are taken on a connection of their own, read by
// a socket notifier: Qt holds back key events while the program waits with user input
// excluded, and the kill switch must act during such a wait.
#include "platform/globalinput.h"
#include "platform/xcb/xcbbackends.h"
#include "platform/xcb/xcbkeys.h"
#include "platform/xcb/xcbsupport.h"

#include <xcb/xcb_keysyms.h>

#include <QCoreApplication>
#include <QHash>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vorpix::platform::xcb {

namespace {

constexpr uint16_t kRelevantMods = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
constexpr int kBadValue = 2;
constexpr int kBadAccess = 10;
constexpr int kNoConnection = 1;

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
        closeOwnConnection();
    }

    int grab(int id, int virtualKey, quint32 modifiers, bool immediate) override
    {
        xcb_connection_t *c = immediate ? ownConnection() : qtConnection();
        const xcb_window_t root = immediate ? (m_own ? m_own->root() : 0) : qtRootWindow();
        if (!c || !root)
            return kNoConnection;
        if (!m_syms && qtConnection())
            m_syms = xcb_key_symbols_alloc(qtConnection());
        if (!m_syms)
            m_syms = xcb_key_symbols_alloc(c);
        const xcb_keysym_t sym = keysymForVirtualKey(virtualKey);
        xcb_keycode_t *codes = sym && m_syms ? xcb_key_symbols_get_keycode(m_syms, sym) : nullptr;
        const xcb_keycode_t code = codes ? codes[0] : XCB_NO_SYMBOL;
        std::free(codes);
        if (code == XCB_NO_SYMBOL)
            return kBadValue; // the keyboard has no such key
        Grab g{code, xMods(modifiers), lockVariants(c), immediate};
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
        if (old != m_grabs.constEnd() && (old->code != g.code || old->mods != g.mods || old->immediate != g.immediate))
            ungrab(id);
        m_grabs.insert(id, g);
        return 0;
    }

    void ungrab(int id) override
    {
        const auto it = m_grabs.constFind(id);
        if (it == m_grabs.constEnd())
            return;
        xcb_connection_t *c = it->immediate ? (m_own ? m_own->get() : nullptr) : qtConnection();
        const xcb_window_t root = it->immediate ? (m_own ? m_own->root() : 0) : qtRootWindow();
        if (c && root) {
            for (uint16_t locks : it->locks)
                xcb_ungrab_key(c, it->code, root, uint16_t(it->mods | locks));
            xcb_flush(c);
        }
        const bool wasImmediate = it->immediate;
        m_grabs.erase(it);
        if (wasImmediate && std::none_of(m_grabs.cbegin(), m_grabs.cend(), [](const Grab &g) { return g.immediate; }))
            closeOwnConnection();
    }

    void setPressSink(std::function<void(int id)> sink) override { m_sink = std::move(sink); }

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

    // The connection of the immediate grabs, opened with the first of them.
    xcb_connection_t *ownConnection()
    {
        if (m_own)
            return m_own->get();
        if (!QCoreApplication::instance())
            return nullptr;
        m_own = Connection::open();
        if (!m_own)
            return nullptr;
        m_notifier = std::make_unique<QSocketNotifier>(m_own->fd(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readOwnEvents(); });
        return m_own->get();
    }

    void closeOwnConnection()
    {
        if (m_notifier) {
            // It may be the notifier whose signal is running now; without an
            // application it can no longer be deleted safely and is let go.
            m_notifier->setEnabled(false);
            if (QCoreApplication::instance())
                m_notifier.release()->deleteLater();
            else
                (void)m_notifier.release();
        }
        m_own.reset(); // its grabs end with it
    }

    void readOwnEvents()
    {
        if (!m_own)
            return;
        QList<int> pressed;
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_own->get())) {
            if ((e->response_type & 0x7f) == XCB_KEY_PRESS) {
                const int id = grabbedId(reinterpret_cast<const xcb_key_press_event_t *>(e));
                if (id >= 0 && m_grabs.value(id).immediate)
                    pressed.append(id);
            }
            std::free(e);
        }
        for (int id : std::as_const(pressed))
            if (m_sink)
                m_sink(id);
    }

    struct Grab {
        xcb_keycode_t code = 0;
        uint16_t mods = 0;
        QList<uint16_t> locks;
        bool immediate = false;
    };
    QHash<int, Grab> m_grabs;
    xcb_key_symbols_t *m_syms = nullptr;
    std::unique_ptr<Connection> m_own;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void(int id)> m_sink;
};

} // namespace

std::unique_ptr<HotkeyBackend> createHotkeys()
{
    return std::make_unique<XcbHotkeys>();
}

} // namespace vorpix::platform::xcb

namespace vorpix::platform {

QString hotkeyFailureText(int code)
{
    switch (code) {
    case xcb::kNoConnection: return QStringLiteral("no connection to the display");
    case xcb::kBadValue: return QStringLiteral("the keyboard has no key for it");
    case xcb::kBadAccess: return QStringLiteral("another program already holds this key combination");
    default: return QStringLiteral("the display refused the key combination (X error %1)").arg(code);
    }
}

} // namespace vorpix::platform
