#pragma once

#include <QPoint>

namespace vorpix::platform {

// Wheel turns for the scrolling capture's auto scroll, at a point given in native
// (physical) pixels of the desktop. Negative notches scroll a document towards its
// end, positive towards its start; one notch is a wheel delta of 120, and one call
// carries at most 20 notches (more are clamped).

// Whether wheel injection works here (the X server's XTEST extension is what every
// supported desktop offers; a refused injection shows as a failed call).
bool wheelInjectionSupported();

// Delivers the notches straight to the window under the point, as events sent to it:
// the cursor does not move, the focus does not change and the program's own windows
// above the point are skipped. False when no window of another program lies under
// the point or the events cannot be sent. Sending succeeds also when the window
// ignores such events (many toolkits listen only to the input devices): the caller
// then sees that nothing moved and turns to sendWheelAt. Refused (false, with a
// warning) while the session is locked.
bool postWheelAt(const QPoint &physicalPoint, int notches);

// Real input: the cursor moves to the point, the wheel turns and the cursor moves
// back, as one injected sequence. Refused (false, with a warning) while the session
// is locked; false when not every event could be injected.
bool sendWheelAt(const QPoint &physicalPoint, int notches);

// How posted wheel events reach a window.
class WheelPostBackend {
public:
    virtual ~WheelPostBackend() = default;
    // Sends |notches| wheel events (away from the user for notches > 0) to the
    // deepest visible window under the native point inside the top-level window,
    // descending at most 32 levels. False when they cannot be sent.
    virtual bool postWheel(quint64 topLevel, const QPoint &nativePoint, int notches) = 0;
};

} // namespace vorpix::platform
