#pragma once

#include <QList>
#include <QRect>
#include <QStringList>

namespace vorpix::platform {

// One synthetic input event, in the terms of the program's input functions.
struct InputEvent {
    enum class Type { MouseButton, MouseMove, Wheel, Key, Unicode };
    Type type = Type::MouseButton;
    bool down = true;    // MouseButton, Key, Unicode
    int button = 1;      // MouseButton: 1 left, 2 middle, 3 right
    int x = 0, y = 0;    // MouseMove: absolute, normalised to 0..65535 over the virtual desktop
    int wheelDelta = 0;  // Wheel: 120 per notch, positive away from the user
    int virtualKey = 0;  // Key: the program's virtual-key code (VK_RETURN = 13, ...)
    char16_t unit = 0;   // Unicode: one UTF-16 code unit

    static InputEvent mouseButton(int button, bool down);
    static InputEvent move(int normX, int normY);
    static InputEvent wheel(int delta);
    static InputEvent key(int virtualKey, bool down);
    static InputEvent unicode(char16_t unit, bool down);
    bool operator==(const InputEvent &) const = default;
};

// Injects synthetic input into the desktop's input stream.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Injects the events in order; returns how many were injected (it stops at the
    // first one that could not be). A press (of a key, a mouse button or the wheel) is
    // not injected while anyone else holds a modifier key down: with it the press would
    // be another combination, one of the program's own hotkeys or gestures among them.
    virtual int send(const QList<InputEvent> &events) = 0;
    // The keys and mouse buttons held down now that this backend did not press itself
    // (the user's, or another program's), by name: "Ctrl", "Alt", "Shift", "Super",
    // "AltGr", a key's own name, "mouse button 1". Empty when none is, and where
    // nobody else's input reaches the desktop (the program's own hidden desktop).
    virtual QStringList heldByOthers() { return {}; }
    // The whole virtual desktop in native pixels (what normalised moves span).
    virtual QRect virtualScreen() = 0;
    // Waits until the clicks injected so far have reached their windows, at most
    // `timeoutMs`; false after that. A window manager that acts on clicks holds the
    // pointer from a press until it passes the press on, while keys go straight to
    // the focused window: a key typed right after a click can overtake it.
    virtual bool waitForClicksDelivered(int timeoutMs)
    {
        Q_UNUSED(timeoutMs)
        return true;
    }
};

// Whether a name heldByOthers() gives is a modifier key's.
bool isModifierName(const QString &name);

// The absolute-move normalisation: a native coordinate p on a desktop that starts
// at origin and spans extent pixels, as a value 0..65535 (rounded to nearest);
// 0 when extent < 2.
int normaliseAbsolute(int p, int origin, int extent);
// Its inverse: the native coordinate a normalised value stands for.
int denormaliseAbsolute(int value, int origin, int extent);

} // namespace vorpix::platform
