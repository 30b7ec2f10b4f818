#pragma once

// In-process stand-ins for the platform seams, scriptable by logic tests. They are
// what backend.cpp hands out when "VORPIX_PLATFORM" is "fake" or there is no X11
// desktop. Unscripted they are inert: no monitors, no windows, nothing injected.

#include "platform/clipboardreader.h"
#include "platform/display.h"
#include "platform/globalinput.h"
#include "platform/inputinjector.h"
#include "platform/shell.h"
#include "platform/wheelinjection.h"
#include "platform/windowsystem.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QDeadlineTimer>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

namespace vorpix::platform::fake {

class FakeDisplay final : public DisplayBackend {
public:
    QList<NativeMonitor> monitors() override { return monitorList; }
    QString monitorAt(const QPoint &p) override;
    // Reads from `desktop` (whose top-left is native (0, 0)); pixels outside it, and
    // every pixel while `readFails` is set, stay black.
    QImage readScreenRect(const QRect &rect) override;
    void hideWindows(const QList<quint64> &ids) override;
    void restoreWindows(const QList<quint64> &ids) override;

    QList<NativeMonitor> monitorList;
    QList<quint64> hidden;   // hidden now
    QStringList hideLog;     // "hide <id>" and "restore <id>" in order
    QImage desktop;
    bool readFails = false;
    QList<QRect> reads;
};

class FakeDuplication final : public DuplicationBackend {
public:
    struct FakeAdapter {
        Adapter info;
        QList<Output> outputs;
        qint64 openError = 0;        // non-zero: openAdapter fails with it
        QSet<QString> failingOutputs; // duplicate() fails for these device names
    };
    struct Call {
        QString deviceName;
        int waitMs;
        bool operator==(const Call &) const = default;
    };

    bool restart(qint64 *errorCode) override;
    QList<Adapter> adapters() const override;
    bool openAdapter(int adapter, qint64 *errorCode) override;
    QList<Output> outputs(int adapter) const override;
    int duplicate(int adapter, int output, qint64 *errorCode) override;
    AcquiredFrame acquireNextFrame(int handle, int waitMs) override;
    bool readsAtOnce() const override { return atOnce; }
    AcquiredFrame readCurrentFrame(int handle) override;
    void releaseBuffers() override { ++releases; }

    // Shows a new picture on the monitor: the next request for it gets a frame.
    void showFrame(const QString &deviceName, const QImage &image);
    // Every following request for the monitor fails as if the desktop switched.
    void loseAccess(const QString &deviceName) { accessLost.insert(deviceName); }

    QList<FakeAdapter> adapterList;
    qint64 restartError = 0; // non-zero: restart fails with it
    qint64 acquireError = 0; // non-zero: every request fails with it
    QSet<QString> accessLost;
    QList<Call> calls;       // every acquireNextFrame, in order
    int restarts = 0;
    // Reads at once like the X11 server: an unchanged monitor answers Unchanged
    // without waiting, and readCurrentFrame (counted in currentReads) reads it.
    bool atOnce = false;
    int currentReads = 0;
    int releases = 0; // releaseBuffers()

private:
    struct Screen {
        QImage image;
        bool changed = false;
    };
    QHash<QString, Screen> m_screens;
    QList<QString> m_handles;
};

class FakeWindows final : public WindowBackend {
public:
    QList<quint64> topLevelWindows() override;
    bool isWindow(quint64 id) override;
    std::optional<WindowProps> properties(quint64 id) override;
    quint64 activeWindow() override { return active; }
    quint64 focusWindow() override;
    void requestActivate(quint64 id) override;
    bool requestState(quint64 id, StateRequest request) override;
    bool requestMoveResize(quint64 id, const QRect &frame, QRect *expected) override;
    quint64 windowAt(const QPoint &nativePoint) override;
    bool isHung(quint64 id, int) override { return hung.contains(id); }
    QImage paintWindow(quint64 id) override;

    // Back to no windows and every setting at its default.
    void clear();
    // Adds a window on top of the others.
    void addWindow(const WindowProps &props);
    void removeWindow(quint64 id);

    QList<WindowProps> windowList; // topmost first
    quint64 active = 0;
    // The keyboard focus: by default the active window; a function can vary it.
    std::function<quint64()> focus;
    QSet<quint64> hung;
    // What paintWindow returns per window (thread-safe; a function may block).
    std::function<QImage(quint64)> painter;
    bool activationWorks = true;
    QList<quint64> activations;
    QList<QPair<quint64, StateRequest>> stateRequests; // every requestState, in order
    QList<QPair<quint64, QRect>> moves;                // every requestMoveResize, in order
    // How long the window manager takes to carry out a state or move request; until
    // then the window reads as before (0: at once).
    int answerDelayMs = 0;
    // The frame the window manager gives a maximised window (invalid: it keeps its
    // frame), given back on a restore; the frame follows the state flag this much later
    // (0: with it), as a real window manager resizes after it has set the flag.
    QRect maximizedFrame;
    int frameLagMs = 0;
    // When not 0, the new frame comes in two steps, as openbox gives it: first its size
    // (at its old place), this much later its place.
    int placeLagMs = 0;
    // When valid, minimising and restoring a minimised window are animated as openbox
    // does: the frame moves in steps to this frame (where the window's icon would be)
    // over iconifyMs and is hidden there, given back its own frame as it goes; a
    // restore shows it at once at this frame and moves it back in steps.
    QRect iconifiedFrame;
    int iconifyMs = 0;
    mutable QMutex mutex;

private:
    struct PendingAnswer {
        QDeadlineTimer due;
        std::function<void(QList<WindowProps> &)> apply;
    };
    // Carries out `change` now, or once answerDelayMs (and `laterMs`) have passed.
    // Under the mutex.
    void answer(std::function<void(QList<WindowProps> &)> change, int laterMs = 0);
    // The answers whose time has come. Under the mutex.
    void applyDueAnswers();
    QList<PendingAnswer> pendingAnswers;
    QHash<quint64, QRect> normalFrames; // the frames maximised windows had before
};

class FakeInput final : public InputBackend {
public:
    int send(const QList<InputEvent> &events) override;
    QRect virtualScreen() override { return screen; }
    QStringList heldByOthers() override
    {
        ++heldQueries;
        return held;
    }

    // Nothing is injected until a test says so.
    bool accepting = false;
    // Called for each event while accepting; false makes it (and the rest of its
    // call) fail.
    std::function<bool(const InputEvent &)> accept;
    QList<InputEvent> injected;
    QList<int> callSizes; // the number of events asked for in each send()
    QRect screen{0, 0, 1920, 1080};
    // What the user holds down, by name ("Ctrl", "mouse button 1"): while it names a
    // modifier, presses are not injected (send stops at the first).
    QStringList held;
    int heldQueries = 0; // how often heldByOthers() was asked
};

class FakeHotkeys final : public HotkeyBackend {
public:
    int grab(int id, int virtualKey, quint32 modifiers, bool immediate = false) override;
    void ungrab(int id) override;
    // Event type "vorpix_fake_hotkey": the message points to the id (an int) of the
    // combination that was pressed.
    bool matchNativeEvent(const QByteArray &eventType, void *message, int *id) override;
    void setPressSink(std::function<void(int id)> s) override { sink = std::move(s); }
    // A press of an immediate combination, as its own connection reports it; false
    // when the id is not grabbed immediate or nothing listens.
    bool pressImmediate(int id);

    struct Combo {
        int virtualKey;
        quint32 modifiers;
        bool operator==(const Combo &) const = default;
    };
    bool available = false;     // until a test says so, every grab fails (code 1)
    QHash<int, Combo> grabs;
    QList<Combo> heldElsewhere; // grab() fails with code 10 for these
    int refusals = 0;           // how often grab() failed so
    QSet<int> immediate;        // the ids grabbed immediate
    std::function<void(int id)> sink;
};

class FakeMouseHook final : public MouseHookBackend {
public:
    bool install(Sink sink, qint64 *errorCode) override;
    void uninstall() override;
    void setGestureCapture(bool on, GestureModifier modifier) override;
    bool isModifierDown(GestureModifier) override { return modifierDown; }

    // A button or wheel event as the X server would route it; returns whether it was
    // withheld from applications. A press made with the modifier while the capture is
    // on starts a grab: every button event until all buttons are up goes to the hook.
    bool deliver(const Event &event);

    bool available = false; // until a test says so, install() fails (code 1)
    qint64 installError = 0;
    bool installed = false;
    bool gestureCapture = false;
    bool modifierDown = false;
    Qt::MouseButtons held;
    bool grabbing = false;
    Sink sink;
};

class FakeShell final : public ShellBackend {
public:
    void showFileSelected(const QString &absolutePath, std::function<void(bool shown)> done) override;
    bool openWithDefaultHandler(const QString &absolutePath) override;
    void openWithOpener(const QUrl &url, std::function<void(bool opened)> done) override;

    // Until a test says otherwise, no file manager answers; folders always open (with
    // the default handler or the opener: both count in `opened`); a browser takes
    // every web address.
    bool fileManagerAvailable = false;
    bool handlerAvailable = true;
    bool browserAvailable = true;
    QList<QUrl> webAddresses; // addresses handed to the browser, in order
    QStringList shown;  // files shown selected, in order
    QStringList opened; // paths opened with the default handler, in order
};

class FakeWheelPoster final : public WheelPostBackend {
public:
    bool postWheel(quint64 topLevel, const QPoint &nativePoint, int notches) override;

    struct Post {
        quint64 window;
        QPoint point;
        int notches;
        bool operator==(const Post &) const = default;
    };
    // Nothing is sent until a test says so; `deliver`, when set, decides instead.
    bool accepting = false;
    std::function<bool(const Post &)> deliver;
    QList<Post> posts; // every post that was sent, in order
};

class FakeClipboard final : public ClipboardBackend {
public:
    bool readsOtherPrograms() const override { return othersContent.has_value(); }
    ClipboardContent read(const ClipboardLimits &limits) override;

    // Until a test sets what another program holds, the clipboard is left to the
    // toolkit's in-process one; `reads` counts the reads made here, `lastLimits` keeps
    // what the last one asked for.
    std::optional<ClipboardContent> othersContent;
    int reads = 0;
    ClipboardLimits lastLimits;
};

// The instances backend.cpp hands out in fake mode.
FakeDisplay &display();
FakeDuplication &duplication();
FakeWindows &windows();
FakeInput &input();
FakeHotkeys &hotkeys();
FakeMouseHook &mouseHook();
FakeShell &shell();
FakeWheelPoster &wheelPoster();
FakeClipboard &clipboard();

} // namespace vorpix::platform::fake
