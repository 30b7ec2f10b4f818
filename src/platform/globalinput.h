#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <Qt>

#include <functional>
#include <optional>

namespace vorpix::platform {

// System-wide key combinations that reach the program from any application, its own
// windows included, also while one of them holds the keyboard.
class HotkeyBackend {
public:
    // Modifier bits of a hotkey (the values of the Windows API the program follows).
    enum Modifier : quint32 { Alt = 1, Control = 2, Shift = 4, Meta = 8 };

    virtual ~HotkeyBackend() = default;
    // Takes the combination for the id; 0 on success, else the system's error code
    // (for instance when another program holds the combination). A combination taken
    // `immediate` is reported through the press sink as soon as it is pressed, also
    // while the program waits with user input held back (a tool waiting for the
    // screen); the others arrive as native events of the application's event loop,
    // after the input that came before them.
    virtual int grab(int id, int virtualKey, quint32 modifiers, bool immediate = false) = 0;
    virtual void ungrab(int id) = 0;
    // Whether a native event of the application's event loop is a hotkey event; when
    // it reports a taken combination, *id is set to that id, else to -1.
    virtual bool matchNativeEvent(const QByteArray &eventType, void *message, int *id) = 0;
    // Where presses of immediate combinations go (on the GUI thread); empty: nowhere.
    virtual void setPressSink(std::function<void(int id)> sink) = 0;
};

// The system-wide mouse watch: button presses with a modifier held are withheld
// from applications and reported, and wheel turns everywhere are reported.
class MouseHookBackend {
public:
    enum class GestureModifier { Alt = 0, Ctrl = 1, Shift = 2, Win = 3 };
    struct Event {
        enum class Kind { Press, Release, Wheel };
        Kind kind = Kind::Press;
        Qt::MouseButton button = Qt::NoButton; // Press and Release: left, right or middle
        int delta = 0;                         // Wheel: 120 per notch, positive away from the user
        // Press and Release: where the pointer was when the button moved, in the
        // screen's own pixels; unset when the system does not say.
        std::optional<QPoint> nativePos;
    };
    using Sink = std::function<void(const Event &)>;

    virtual ~MouseHookBackend() = default;
    // Starts reporting wheel turns to the sink (on the GUI thread); false with the
    // system's code when the watch cannot be set up.
    virtual bool install(Sink sink, qint64 *errorCode) = 0;
    virtual void uninstall() = 0;
    // While on, a left, middle or right press made with the modifier held is withheld
    // from applications and reported with its release.
    virtual void setGestureCapture(bool on, GestureModifier modifier) = 0;
    virtual bool isModifierDown(GestureModifier modifier) = 0;
};

// What the code of a failed grab or a mouse watch that could not start means, in words
// for the log ("another program already holds this key combination").
QString hotkeyFailureText(int code);
QString mouseWatchFailureText(qint64 code);

} // namespace vorpix::platform
