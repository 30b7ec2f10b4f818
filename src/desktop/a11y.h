#pragma once

#include "platform/windowsystem.h"

namespace vorpix::platform {
class AccessibilityBackend;
}

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The program's client of the controls inside windows (the desktop's accessibility
// service, platform/accessibility.h). Free functions that run synchronously on the
// calling thread: list the interactive elements of a window, find elements, read a
// window's text, identify the element under a point, and act on an element by the id
// a listing gave it.
//
// Sessions are per thread: each thread that calls these functions has its own table
// of element ids and its own "root window" (the window of its last listing). Only the
// three listings issue ids ("el_%1", "f_%1", "pt_0"), and each listing voids every id
// the thread had before. A thread other than the GUI thread calls releaseThreadState()
// before it ends.
//
// Coordinates are native screen pixels; window ids are those of platform::windows()
// (or of the thread's desktop view, below). Error texts are English, for AI clients.
namespace vorpix::a11y {

struct UiElement {
    QString id;          // "el_%1", "f_%1", "pt_0"; empty when built without an id
    QString name;        // trimmed
    QString controlType; // controlTypeName
    QString automationId;
    QString className;
    QRect rect;          // null when unknown
    QPoint clickPoint;   // meaningful only when hasClickPoint
    bool hasClickPoint = false;
    QStringList patterns; // "Invoke", "Toggle", "SelectionItem", "ExpandCollapse", "Value", "Legacy"
    bool enabled = true;
};

struct UiElementState {
    bool found = false;
    bool enabled = true;
    bool focused = false;
    bool offscreen = false;
    bool password = false; // a password field: hasValue, but the value stays empty
    QRect rect;
    QStringList patterns; // as UiElement, with "RangeValue" between "Value" and "Legacy"
    QString value;           // at most platform::kMaxTextChars characters
    qint64 valueLength = 0;  // the whole value's length (more than `value` holds when it was cut)
    bool hasValue = false;
    QString toggle; // "Off", "On", "Indeterminate"
    bool hasToggle = false;
    QString expand; // "Collapsed", "Expanded", "PartiallyExpanded", "LeafNode"
    bool hasExpand = false;
    bool selected = false;
    bool hasSelected = false;
    double rangeValue = 0.0;
    bool hasRangeValue = false;
};

// ---- session (per thread)

void releaseThreadState();
quint64 cachedRootWindow();
// Whether the window answers in time (true for 0; false for a window that is gone).
bool targetWindowResponsive(quint64 hwnd, int timeoutMs);
// The rectangle of the top-level window under a point; null when none.
QRect topLevelWindowRectAt(const QPoint &pt);

// The windows a thread's functions see. By default the desktop of platform::windows();
// a thread that works on another desktop (the hidden desktop's worker) installs its own
// view before its first call. Empty members fall back to the default.
struct DesktopView {
    std::function<std::optional<platform::WindowProps>(quint64 hwnd)> window;
    std::function<quint64(const QPoint &pt)> windowAt; // top-level window under a point
    std::function<quint64()> foreground;
    std::function<bool(quint64 hwnd, int timeoutMs)> responsive;
    // The accessibility service of that desktop (its own bus), owned by the thread.
    platform::AccessibilityBackend *accessibility = nullptr;
};
void setThreadDesktopView(const DesktopView &view);

// The control-type name of a number ("Button", … or "Ctrl#%1").
QString controlTypeName(int id);
// %1 "%2" (kind and the first 40 units of the name), or the kind alone.
QString elementLabel(const UiElement &el);

// ---- listing and search (issue ids)

QList<UiElement> listClickableElements(quint64 hwnd, int limit, QString *err);
QList<UiElement> findElements(quint64 hwnd, const QString &name, const QString &automationId,
                              const QString &controlType, int max, QString *err);
bool elementFromPoint(const QPoint &pt, UiElement *out, QList<QString> *ancestors, QString *err);

// ---- window text

QString readWindowText(quint64 hwnd, int maxLines, QString *err);

// ---- name matching (pure)

bool nameMatches(const QString &candidate, const QString &query, bool contains);
QList<QString> nearestNames(const QList<QString> &names, const QString &query, int n);

// ---- invocation

bool invokeElementById(const QString &id, QString *method, QString *err, bool *timedOut);
int invokeAtPoint(const QPoint &physicalPoint, UiElement *out, QString *method, QString *err);
int probeAtPoint(const QPoint &physicalPoint, UiElement *out, QString *err);
bool clickByText(const QString &text, bool contains, quint64 hwnd, UiElement *out,
                 QList<UiElement> *candidates, QString *err);

// ---- values, text and selection

bool focusElementById(const QString &id, QString *err);
bool setElementValueById(const QString &id, const QString &value, QString *err, bool *timedOut);
// Never the contents of a password field (empty).
QString getElementValueById(const QString &id);
bool replaceTextInNativeEdit(const QString &id, const QString &text, bool selectAll, QString *err,
                             bool *timedOut);
bool focusedElementValue(QString *value, QString *label);
bool selectText(quint64 hwnd, const QString &needle, QString *err);
QString getSelectedText(quint64 hwnd, QString *err);

// ---- state, scrolling and lookups by id

bool getElementState(const QString &id, UiElementState *state, QString *err);
bool scrollElementIntoView(const QString &id, QString *err);
bool scrollAtPoint(const QPoint &physicalPoint, int wheelDelta, QString *label, QString *err);
bool elementBriefById(const QString &id, QRect *rect, quint64 *hwnd, QString *label);
QString elementLabelById(const QString &id);
// Whether the element of an id of this thread's last listing is a password field; an
// empty id asks about the focused element of the foreground window. False when the
// element cannot be read.
bool isPasswordField(const QString &id);
bool elementCaptureInfoById(const QString &id, quint64 *hwnd, QRect *rectInWindow, QString *err);

// ---- element rectangles for the region overlay (any thread; no ids)

// The rectangles of the window's element and its on-screen descendants, at least
// 80 px on both sides, at most 3000, in tree order.
QList<QRect> regionRectsOfWindow(quint64 hwnd);

} // namespace vorpix::a11y
