/*
 * Lets a test set up, drive and inspect a CaptureOverlay inside one process. Screens come either
 * from hand-built snapshots or from the fake display, which scriptTwoMonitorDesktop fills before
 * anything is captured. Gestures such as drag and click are composed of press, move and release,
 * and these all go through sendMouse, which delivers the event before it returns. A test can
 * therefore read the outcome through CaptureOverlayTestAccess right after a gesture, without
 * running an event loop.
 */
#pragma once

// Helpers of the region overlay tests: overlays over solid snapshots, input sent
// straight to the widget, and a window into the overlay's state.

#include "capture/overlay/captureoverlay.h"
#include "capture/grab/screencaptureservice.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <memory>

namespace vorpix {

// Reads and sets the overlay's inner state for the tests.
struct CaptureOverlayTestAccess {
    // Borrowed, not owned: the overlay must outlive this object. Because it is a reference, even
    // the const methods below reach a mutable overlay.
    CaptureOverlay &o;

    CaptureOverlay::DragMode mode() const { return o.m_mode; }
    // Accessors that return a reference write straight into the overlay's field. The assignment
    // itself triggers no repaint and recomputes nothing that depends on the field, so a test that
    // sets one value must also set or rebuild whatever goes with it.
    QRect &selection() { return o.m_selection; }
    QRect &hoverRect() { return o.m_hoverRect; }
    QList<QRect> &hoverChain() { return o.m_hoverChain; }
    quint64 hoverWindow() const { return o.m_hoverWindow; }
    QList<QRect> &snapRects() { return o.m_snapRects; }
    QList<QPair<quint64, QRect>> &visibleWindows() { return o.m_visibleWindows; }
    QHash<quint64, QList<QRect>> &elementRects() { return o.m_elementRectsByWindow; }
    QList<ScreenSnapshot> &screens() { return o.m_screens; }
    QRect localBounds() const { return o.m_localBounds; }
    CaptureOverlay::RegionPickerOptions &pickerOptions() { return o.m_pickerOptions; }
    QPoint desktopOrigin() const { return o.m_desktopOrigin; }
    double &lockedRatio() { return o.m_lockedRatio; }
    QString &ratioLabel() { return o.m_ratioLabel; }
    QSize &fixedOutputSize() { return o.m_fixedOutputSize; }
    QRect sizeLabelRect() const { return o.m_sizeLabelRect; }
    CaptureOverlay::BeautifyOptions &beautify() { return o.m_beautify; }
    QList<ShapeItem> &shapes() { return o.m_shapes; }
    QList<TextItem> &texts() { return o.m_texts; }
    QList<CounterItem> &counters() { return o.m_counters; }
    QList<CalloutItem> &callouts() { return o.m_callouts; }
    int &selectedShape() { return o.m_selectedShape; }
    int &selectedText() { return o.m_selectedText; }
    int &selectedCounter() { return o.m_selectedCounter; }
    int &selectedCallout() { return o.m_selectedCallout; }
    CommandStack &commands() { return o.m_commands; }
    QList<Tool *> &tools() { return o.m_tools; }
    int activeTool() const { return o.m_activeTool; }
    bool toolArmed() const { return o.m_toolArmed; }
    // The const covers only this accessor; the test can still act on the widget behind the
    // returned pointer.
    FloatingToolbar *toolbar() const { return o.m_toolbar; }
    QWidget *beautifyBar() const { return o.m_beautifyBar; }
    QLineEdit *textEditor() const { return o.m_textEditor; }
    QPixmap &committedLayer() { return o.m_committedLayer; }
    QString hudText() const { return o.m_hudText; }
    QList<OcrService::TextBox> &textBoxes() { return o.m_textBoxes; }
    bool &textBoxesLoaded() { return o.m_textBoxesLoaded; }
    QRect &textSelectionRect() { return o.m_textSelectionRect; }
    CaptureOverlay::ColorFormat colorFormat() const { return o.m_colorFormat; }
    QPoint &cursorPos() { return o.m_cursorPos; }
    QPoint &magnifierPos() { return o.m_magnifierPos; }
    bool &cursorInside() { return o.m_cursorInside; }
    QPixmap &virtualBackdrop() { return o.m_virtualBackdrop; }

    quint64 topWindowAt(const QPoint &p) const { return o.topWindowAt(p); }
    void rebuildHoverChain(const QPoint &p, bool keep) { o.rebuildHoverChain(p, keep); }
    CaptureOverlay::Handle hitTestHandle(const QPoint &p) const { return o.hitTestHandle(p); }
    // The rectangle is passed by reference, so a snapped result comes back in the caller's own
    // variable.
    void applyEdgeSnap(QRect &r) const { o.applyEdgeSnap(r); }
    void applyRatio(double r, const QString &label) { o.applyRatioFromMenu(r, label); }
    void applyFixedSize(const QSize &s) { o.applyFixedSize(s); }
    void askCustomSize() { o.askCustomSize(); }
    void showSizeMenu(const QPoint &globalPos) { o.showSizeMenu(globalPos); }
    QPoint magnifierPanelPos() const { return o.magnifierPanelPos(); }
    bool magnifierActive() const { return o.magnifierActive(); }
    QColor pickColorAt(const QPoint &p) const { return o.pickColorAt(p); }
    QRect recordingActionRect(CaptureOverlay::RecordingAction a) const { return o.recordingActionRect(a); }
    int recordingActionWidth() const { return o.recordingActionWidth(); }
    CaptureOverlay::RecordingAction hitTestRecordingAction(const QPoint &p) const { return o.hitTestRecordingAction(p); }
    void showHudToast(const QString &t) { o.showHudToast(t); }
    QList<QPair<QRect, QString>> segments() const { return o.selectionSelectedSegments(); }
    QString selectionText() const { return o.selectionSelectedText(); }
    void positionToolbar() { o.positionToolbar(); }
    void setActiveTool(int i) { o.setActiveTool(i); }
    void setActiveToolById(const QString &id) { o.setActiveToolById(id); }
    void spawnInlineTextEditor(const QPoint &p, int i) { o.spawnInlineTextEditor(p, i); }
    void spawnCalloutTextEditor(int i) { o.spawnCalloutTextEditor(i); }
    void commitInlineText() { o.commitInlineText(); }
    bool cancelActiveEdit() { return o.cancelActiveEdit(); }
    void undoFromToolbar() { o.undoFromToolbar(); }
    void redoFromToolbar() { o.redoFromToolbar(); }
    void pushSnapshot() { o.pushObjectsSnapshot(); }
    void cacheVirtualBackdrop() { o.cacheVirtualBackdrop(); }
    QRect roundedHandleRect() const { return o.roundedHandleRect(); }
};

namespace test {

using OverlayPtr = std::unique_ptr<CaptureOverlay>;

// The region overlays on the screen, left to right.
inline QList<CaptureOverlay *> openOverlays()
{
    // topLevelWidgets gives every top-level widget of the application, hidden ones included, in no
    // particular order; hence the filter and the sort.
    QList<CaptureOverlay *> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *o = qobject_cast<CaptureOverlay *>(w); o && o->isVisible())
            out.append(o);
    }
    // Compares x only, so overlays with the same left edge, such as stacked screens, come out in
    // an unspecified order.
    std::sort(out.begin(), out.end(), [](CaptureOverlay *a, CaptureOverlay *b) { return a->x() < b->x(); });
    return out;
}

// A snapshot of one screen in one colour: logical geometry, native rectangle and a
// pixmap at the given device pixel ratio.
inline ScreenSnapshot solidSnapshot(const QRect &logical, const QRect &native, double dpr, QColor colour)
{
    ScreenSnapshot s;
    s.geometry = logical;
    s.nativeRect = native;
    s.overlayRect = logical;
    // The image is sized in native pixels, not logical ones: a 400x300 screen at ratio 1.5 needs a
    // native rectangle of 600x450.
    s.pixmap = QPixmap::fromImage(solidImage(native.size(), colour));
    // Setting the ratio leaves the pixels alone and only changes the size at which they are drawn.
    // Without it the 600x450 pixmap would cover 600x450 logical units instead of 400x300.
    s.pixmap.setDevicePixelRatio(dpr);
    return s;
}

// Shorthand for a screen at ratio 1, where native and logical rectangles coincide.
inline ScreenSnapshot solidSnapshot(const QRect &logical, QColor colour = Qt::darkGray)
{
    return solidSnapshot(logical, logical, 1.0, colour);
}

// The stand-in desktop of the two offscreen screens "main" (800x600 at ratio 1, dark
// red) and "hidpi" (400x300 logical at ratio 1.5, dark blue) that the capture tests use.
inline void scriptTwoMonitorDesktop()
{
    // A reference to the shared fake display, so the layout stays in place after this function
    // returns.
    platform::fake::FakeDisplay &display = platform::fake::display();
    // These rectangles are in native pixels: 400x300 at ratio 1.5 becomes 600x450, placed directly
    // right of the first screen at x = 800.
    display.monitorList = {{QRect(0, 0, 800, 600), QStringLiteral("main")},
                           {QRect(800, 0, 600, 450), QStringLiteral("hidpi")}};
    // Spans both monitors: 800 + 600 wide and as high as the taller one. The strip below the
    // second monitor, from y = 450 down, belongs to neither and keeps the red fill.
    QImage desktop(1400, 600, QImage::Format_RGB32);
    desktop.fill(Qt::darkRed);
    // The temporary painter is destroyed at the end of this statement, so painting has finished
    // before the image is shared with the display.
    QPainter(&desktop).fillRect(QRect(800, 0, 600, 450), Qt::darkBlue);
    display.desktop = desktop;
    // Comes after the display is complete, so that a capture following the reset meets the new
    // layout.
    ScreenCaptureService::resetForTesting();
}

// `pos` is in the widget's own coordinates. `button` is the one that caused the event, `buttons`
// those still down after it.
inline void sendMouse(QWidget *w, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The global position is derived from where the widget is now, so place the widget before
    // sending input.
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, mods,
                  QPointingDevice::primaryPointingDevice());
    // Goes to `w` itself, even where a child widget covers `pos`. sendEvent does not take
    // ownership, so the event can live on the stack.
    QCoreApplication::sendEvent(w, &e);
}

inline void press(QWidget *w, const QPoint &pos, Qt::MouseButton b = Qt::LeftButton,
                  Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, b, b, mods);
}

// Defaults to a left-button drag; pass Qt::NoButton as `held` for plain hovering.
inline void move(QWidget *w, const QPoint &pos, Qt::MouseButtons held = Qt::LeftButton,
                 Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // No button changes state during a move, so the held ones appear only in `buttons`.
    sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, held, mods);
}

inline void release(QWidget *w, const QPoint &pos, Qt::MouseButton b = Qt::LeftButton,
                    Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The released button is no longer down, so `buttons` is empty; this assumes no second button
    // is held.
    sendMouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton, mods);
}

// Press, one or more moves and a release.
inline void drag(QWidget *w, const QPoint &from, const QPoint &to, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    press(w, from, Qt::LeftButton, mods);
    // The halfway stop gives the widget an intermediate position: from (10, 10) to (110, 60) it
    // passes (60, 35).
    move(w, (from + to) / 2, Qt::LeftButton, mods);
    move(w, to, Qt::LeftButton, mods);
    release(w, to, Qt::LeftButton, mods);
}

// Sends no move in between. Two calls in a row are two separate presses, since Qt derives double
// clicks from window-system input, which this bypasses.
inline void click(QWidget *w, const QPoint &pos)
{
    press(w, pos);
    release(w, pos);
}

} // namespace test
} // namespace vorpix
