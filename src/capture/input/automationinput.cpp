// Synthetic mouse and keyboard input for desktop automation.
#include "capture/input/automation.h"

#include "base/logger.h"
#include "capture/input/hotkeyservice.h"
#include "desktop/winquery.h"
#include "platform/backend.h"
#include "platform/globalinput.h"
#include "platform/inputinjector.h"
#include "platform/session.h"
#include "platform/vdesk.h"
#include "platform/windowsystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

namespace vorpix::automation {

using platform::InputEvent;

namespace {

// Writes the log line itself, so its callers only return false.
bool refusedWhileLocked()
{
    if (!platform::isSessionLocked())
        return false;
    qCWarning(vpService) << "synthetic input refused: session is locked";
    return true;
}

// Button number for a name: 1 left, 2 middle, 3 right; 0 for an unknown name.
int buttonFor(const QString &name)
{
    // Names are compared with their case: "Left" gives 0.
    if (name == QLatin1String("left"))
        return 1;
    if (name == QLatin1String("middle"))
        return 2;
    if (name == QLatin1String("right"))
        return 3;
    return 0;
}

// How long a click waits for a window manager that intercepts it to pass it on.
constexpr int kClickDeliveryMs = 5000;

int sendOne(const InputEvent &e)
{
    // send() returns how many events went out, so 1 means success here.
    return platform::input().send({e});
}

// One absolute move; false when it had to fall back to placing the cursor.
bool absoluteMove(const QPoint &logical)
{
    // Qt works in logical coordinates and the injector in native pixels of the whole virtual
    // screen. Only the injected move is converted; the fallback below hands the logical point to
    // Qt as it came.
    const QPoint phys = winquery::logicalToPhysical(logical);
    const QRect v = platform::input().virtualScreen();
    const InputEvent move = InputEvent::move(platform::normaliseAbsolute(phys.x(), v.x(), v.width()),
                                             platform::normaliseAbsolute(phys.y(), v.y(), v.height()));
    if (sendOne(move) == 1)
        return true;
    QCursor::setPos(logical);
    return false;
}

// Blocks the calling thread, whose event loop stands still meanwhile; zero and negative values
// return at once.
void sleepMs(int ms)
{
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

QString pointText(const QPoint &p)
{
    return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
}

// Why a press was not sent, when keys held down stopped it; empty otherwise.
QString heldKeysReason()
{
    const QStringList held = keysHeldByUser();
    // With Ctrl and Alt held this reads "keys are held down (Ctrl+Alt)". Callers append it to
    // their log lines, where an empty text adds nothing.
    return held.isEmpty() ? QString() : QStringLiteral("keys are held down (%1)").arg(held.join(u'+'));
}

} // namespace

QStringList keysHeldByUser()
{
    return platform::input().heldByOthers();
}

QPoint cursorPos()
{
    return QCursor::pos();
}

bool moveCursorTo(int x, int y)
{
    // setPos() reports nothing back, so true means that the move was asked for, not that the
    // pointer arrived.
    QCursor::setPos(x, y);
    return true;
}

CursorBorrow borrowCursor(int x, int y)
{
    CursorBorrow b;
    b.savedPosition = QCursor::pos();
    QCursor::setPos(x, y);
    // Read back instead of taken from x and y: the pointer can end up elsewhere, for instance when
    // the point lies outside the screens, and returnCursor() compares with this value.
    b.placedPosition = QCursor::pos();
    b.active = true;
    return b;
}

void returnCursor(const CursorBorrow &b)
{
    // With saved (100,100) and placed (500,300), the pointer goes back only while it still stands
    // at (500,300); at any other point it is left alone. A default-constructed borrow is inactive
    // and changes nothing.
    if (b.active && QCursor::pos() == b.placedPosition && b.savedPosition != b.placedPosition)
        QCursor::setPos(b.savedPosition);
}

QRect virtualScreenGeometry()
{
    QRect r;
    // The union is the bounding box: screens of 1920x1080 at (0,0) and 1280x1024 at (1920,0) give
    // 3200x1080, including a strip below the second that no screen shows.
    for (QScreen *s : QGuiApplication::screens())
        r = r.united(s->geometry());
    return r;
}

QPoint clampToVirtualDesktop(int x, int y)
{
    const QRect r = virtualScreenGeometry();
    // Without screens the rectangle is null and its right edge is -1, left of its left edge 0.
    // std::clamp must not get a lower bound above the upper one, so the point is returned
    // unchanged.
    if (r.right() < r.left() || r.bottom() < r.top())
        return {x, y};
    // right() and bottom() are the last pixels inside: on a single 1920x1080 screen at the origin,
    // (2500,-5) becomes (1919,0).
    return {std::clamp(x, r.left(), r.right()), std::clamp(y, r.top(), r.bottom())};
}

bool clickAtCursor(const QString &button, bool doubleClick)
{
    if (refusedWhileLocked())
        return false;
    const int b = buttonFor(button);
    if (!b) {
        qCWarning(vpService).noquote() << "automation: unknown button" << button;
        return false;
    }
    for (int i = 0; i < (doubleClick ? 2 : 1); ++i) {
        // The X server stamps events from a coarse clock (it moves in steps of up to
        // 10 ms); toolkits drop a second press that carries the same stamp as the
        // release before it, so the second click of a double click waits for the
        // clock's next step, well within any double-click interval.
        if (i > 0)
            sleepMs(12);
        // Press and release are sent separately, so a failed press can return at once with no
        // button to let go.
        if (sendOne(InputEvent::mouseButton(b, true)) != 1) {
            qCWarning(vpService).noquote() << "click: the button press could not be sent ·" << button << "· pointer at"
                                           << pointText(QCursor::pos()) << heldKeysReason();
            return false;
        }
        if (sendOne(InputEvent::mouseButton(b, false)) != 1) {
            // Never leave the button held down: one more release after a moment.
            sleepMs(10);
            sendOne(InputEvent::mouseButton(b, false));
            qCWarning(vpService).noquote()
                << "click: the button release could not be sent ·" << button << "· the button may still be held down";
            return false;
        }
    }
    // What comes next (keys typed into the field just clicked) must not overtake it.
    if (!platform::input().waitForClicksDelivered(kClickDeliveryMs))
        qCWarning(vpService).noquote() << "click: another program still holds the pointer after" << kClickDeliveryMs
                                       << "ms · going on";
    // Reached after a timed-out wait as well: the click has been sent by then, and reporting
    // failure would invite the caller to click a second time.
    qCInfo(vpService).noquote() << "click ok:" << button << (doubleClick ? "x2" : "x1") << "· at"
                                << pointText(QCursor::pos());
    return true;
}

bool drag(int x1, int y1, int x2, int y2, const QString &button, int durationMs, int steps)
{
    if (refusedWhileLocked())
        return false;
    const int b = buttonFor(button);
    if (!b) {
        qCWarning(vpService).noquote() << "drag: unknown button" << button;
        return false;
    }
    // Remembers whether any move had to place the cursor instead. That alone does not fail the
    // drag; it leads to one warning at the end.
    bool fellBack = !absoluteMove({x1, y1});
    sleepMs(20);
    if (sendOne(InputEvent::mouseButton(b, true)) != 1) {
        qCWarning(vpService).noquote() << "drag: the button press could not be sent ·" << button << "· start"
                                       << pointText({x1, y1}) << heldKeysReason();
        return false;
    }
    // The lower bound of 1 also keeps the divisions by n below valid.
    const int n = std::clamp(steps, 1, 200);
    // Integer division: 500 ms in 20 steps pauses 25 ms each, while 10 ms in 20 steps gives 0 and
    // the moves follow without a pause. The fixed waits around the loop come on top.
    const int pause = std::clamp(durationMs, 0, 10000) / n;
    sleepMs(30);
    for (int i = 1; i <= n; ++i) {
        // Multiplying before dividing keeps the steps even and ends exactly on the target: from 10
        // to 110 in 4 steps gives 35, 60, 85, 110.
        const QPoint p(x1 + ((x2 - x1) * i) / n, y1 + ((y2 - y1) * i) / n);
        // The move must stand left of the ||. The other way round, the first fallback would
        // short-circuit the later moves and the drag would stop on its way.
        fellBack = !absoluteMove(p) || fellBack;
        sleepMs(pause);
    }
    fellBack = !absoluteMove({x2, y2}) || fellBack;
    sleepMs(30);
    if (fellBack)
        qCWarning(vpService) << "drag: pointer moves could not be sent; the pointer was placed instead, and some "
                                "programs may not follow the drag";
    if (sendOne(InputEvent::mouseButton(b, false)) == 1) {
        qCInfo(vpService).noquote() << "drag ok:" << pointText({x1, y1}) << "->" << pointText({x2, y2}) << button;
        return true;
    }
    // The button may still be down, so the release is tried once more. The drag counts as failed
    // even if this second release gets through.
    sleepMs(10);
    sendOne(InputEvent::mouseButton(b, false));
    qCWarning(vpService) << "drag: the button release could not be sent; sent it once more";
    return false;
}

bool scrollWheel(int delta)
{
    if (refusedWhileLocked())
        return false;
    // Larger values are cut to 1200 in either direction, keeping their sign.
    return sendOne(InputEvent::wheel(std::clamp(delta, -1200, 1200))) == 1;
}

bool typeText(const QString &text)
{
    // Checked before the lock, so typing nothing succeeds even in a locked session.
    if (text.isEmpty())
        return true;
    if (refusedWhileLocked())
        return false;
    // Longer text is cut here and the call still returns true; only the logged count shows it.
    const QString units = text.left(kMaxTypedUnits);
    for (const QChar c : units) {
        // One call carries the press and the release of a unit, so a result below 2 means that the
        // unit did not go out whole. Typing ends there, and the characters before it stay typed.
        if (platform::input().send({InputEvent::unicode(c.unicode(), true), InputEvent::unicode(c.unicode(), false)}) < 2) {
            qCWarning(vpService).noquote() << "automation: typeText could not send the typed characters"
                                           << heldKeysReason();
            return false;
        }
    }
    qCInfo(vpService) << "automation typeText ok:" << units.size() << "chars";
    return true;
}

GuardedTypeResult typeTextGuarded(const QString &text, const std::function<QString()> &guard)
{
    GuardedTypeResult r;
    const QString units = text.left(kMaxTypedUnits);
    r.total = int(units.size());
    // On a locked session the result carries the refusal as its reason, the total to type, nothing
    // typed and both window fields 0.
    if (syntheticInputBlocked(&r.reason))
        return r;

    platform::WindowBackend &windows = platform::windows();
    r.startForeground = windows.activeWindow();
    // A focus of 0, also used when no window is active, switches off the focus check in the loop.
    // The window check still works then: a window becoming active stops the typing.
    const quint64 startFocus = r.startForeground ? windows.focusWindow() : 0;

    // The checks run before each chunk, so 20 plain units are checked at 0, 8 and 16. The guard is
    // asked first, and its reason wins over a changed window or focus.
    while (r.typed < r.total) {
        if (guard) {
            const QString why = guard();
            if (!why.isEmpty()) {
                r.reason = why;
                break;
            }
        }
        if (windows.activeWindow() != r.startForeground) {
            r.reason = QStringLiteral("the foreground window changed");
            break;
        }
        if (startFocus && windows.focusWindow() != startFocus) {
            r.reason = QStringLiteral("keyboard focus moved to another control in the window");
            break;
        }
        // 8 units, or 9 when the eighth opens a surrogate pair that continues.
        int chunk = std::min(8, r.total - r.typed);
        // A pair at units 7 and 8 makes the first chunk 9 units long and the next one start at 9,
        // so no check can stop the typing between the two halves of a character. The middle
        // condition makes sure that a ninth unit exists.
        if (chunk == 8 && r.typed + 8 < r.total && units.at(r.typed + 7).isHighSurrogate())
            chunk = 9;
        bool failed = false;
        for (int i = 0; i < chunk; ++i) {
            const char16_t u = units.at(r.typed).unicode();
            if (platform::input().send({InputEvent::unicode(u, true), InputEvent::unicode(u, false)}) < 2) {
                r.reason = heldKeysReason();
                if (r.reason.isEmpty())
                    r.reason = QStringLiteral("synthetic input failed");
                failed = true;
                break;
            }
            // Counted only once both events are out, so after a failure typed is the index of the
            // unit that did not get through.
            ++r.typed;
        }
        if (failed)
            break;
    }

    if (!r.reason.isEmpty() || r.typed != r.total) {
        r.ok = false;
        r.endForeground = windows.activeWindow();
        qCWarning(vpService).noquote() << "automation typeTextGuarded stopped at" << r.typed << "/" << r.total << "—"
                                       << r.reason;
        return r;
    }
    r.ok = true;
    // On success the starting window is reported without asking again. Empty text also ends here,
    // as the loop never runs.
    r.endForeground = r.startForeground;
    qCInfo(vpService) << "automation typeTextGuarded ok:" << r.total << "units";
    return r;
}

int virtualKeyForName(const QString &name)
{
    return vdesk::virtualKeyForName(name);
}

QList<int> modifierKeysForNames(const QStringList &names)
{
    QList<int> out;
    for (const QString &raw : names) {
        const QString m = raw.trimmed().toLower();
        int key = 0;
        if (m == QLatin1String("ctrl") || m == QLatin1String("control"))
            key = vk::Control;
        else if (m == QLatin1String("alt") || m == QLatin1String("menu"))
            key = vk::Menu;
        else if (m == QLatin1String("shift"))
            key = vk::Shift;
        else if (m == QLatin1String("meta") || m == QLatin1String("super") || m == QLatin1String("win"))
            key = vk::LWin;
        // "win" and "super" name the same key, and pressKey() sends one press and one release per
        // entry, so duplicates must go. ["Ctrl", "control", "shift"] gives Control, Shift.
        if (key && !out.contains(key))
            out.append(key);
    }
    return out;
}

QString ownHotkeyFor(const QString &key, const QStringList &modifiers)
{
    const int vkey = virtualKeyForName(key);
    if (!vkey)
        return {};
    // As a bit mask the order of the modifiers no longer matters: Ctrl+Alt and Alt+Ctrl ask for
    // the same combination.
    quint32 bits = 0;
    for (const int m : modifierKeysForNames(modifiers)) {
        if (m == vk::Control)
            bits |= platform::HotkeyBackend::Control;
        else if (m == vk::Menu)
            bits |= platform::HotkeyBackend::Alt;
        else if (m == vk::Shift)
            bits |= platform::HotkeyBackend::Shift;
        else if (m == vk::LWin)
            bits |= platform::HotkeyBackend::Meta;
    }
    // An empty key sequence turns into an empty string, which callers read as "not one of ours".
    // PortableText keeps the spelling the same on every platform and in every language.
    return HotkeyService::instance().combinationHeld(vkey, bits).toString(QKeySequence::PortableText);
}

bool pressKey(const QString &key, const QStringList &modifiers, int repeat)
{
    if (refusedWhileLocked())
        return false;
    const int vkey = virtualKeyForName(key);
    if (!vkey) {
        qCWarning(vpService).noquote() << "pressKey: unknown key name" << key;
        return false;
    }
    // Decided before any event is built, so a refused combination leaves no modifier pressed.
    if (const QString own = ownHotkeyFor(key, modifiers); !own.isEmpty()) {
        qCWarning(vpService).noquote() << "pressKey: refused ·" << own << "is one of the program's own hotkeys";
        return false;
    }
    const QList<int> mods = modifierKeysForNames(modifiers);
    const int r = std::clamp(repeat, 1, 20);
    QList<InputEvent> events;
    // The modifiers stay down across all repeats. Ctrl+C twice becomes Ctrl down, C down, C up, C
    // down, C up, Ctrl up: six events in one batch.
    for (int m : mods)
        events.append(InputEvent::key(m, true));
    for (int i = 0; i < r; ++i) {
        events.append(InputEvent::key(vkey, true));
        events.append(InputEvent::key(vkey, false));
    }
    for (auto it = mods.crbegin(); it != mods.crend(); ++it)
        events.append(InputEvent::key(*it, false));
    const int sent = platform::input().send(events);
    if (sent == events.size()) {
        qCInfo(vpService).noquote() << "pressKey ok:" << modifiers.join(u'+') << "+" << key << "x" << r;
        return true;
    }
    // The batch may have ended between a press and its release. How far it got is not worked out:
    // the key and all modifiers are released, including those never pressed. The call still
    // returns false, although some of the presses may have reached the window.
    QList<InputEvent> cleanup{InputEvent::key(vkey, false)};
    for (auto it = mods.crbegin(); it != mods.crend(); ++it)
        cleanup.append(InputEvent::key(*it, false));
    platform::input().send(cleanup);
    qCWarning(vpService).noquote() << "pressKey: only" << sent << "of" << events.size()
                                   << "key events were sent · released the keys again ·" << heldKeysReason();
    return false;
}

bool pressEnter()
{
    if (refusedWhileLocked())
        return false;
    // No modifiers are involved, so this goes without the hotkey check of pressKey(); both events
    // must be sent for success.
    return platform::input().send({InputEvent::key(vk::Return, true), InputEvent::key(vk::Return, false)}) == 2;
}

} // namespace vorpix::automation
