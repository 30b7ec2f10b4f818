#pragma once

// Shared by the sources of the element functions (a11y*.cpp): the calling thread's
// session, the id table and the helpers that turn element properties into records.

#include "desktop/a11y.h"
#include "platform/accessibility.h"

#include <QHash>

#include <optional>

namespace vorpix::a11y::detail {

struct Session {
    bool ready = false;
    QHash<QString, platform::ElementRef> cache; // id → element
    quint64 rootWindow = 0;                     // the window of the last listing
    DesktopView view;
};

// The calling thread's session.
Session &session();
platform::AccessibilityBackend &backend();

// The thread's client; false with `err` when the accessibility service cannot be reached.
bool ensureAccessibility(QString *err);
// The element of a window (the foreground window for 0); null with `err` on failure.
platform::ElementRef rootForTarget(quint64 hwnd, QString *err, quint64 *outHwnd);
void clearCache();
// The element of an id of this thread's last listing.
std::optional<platform::ElementRef> lookup(const QString &id);
// The thread's client and the element of an id; on failure `err` holds the client's
// error or `unknownText` with the id (%1).
std::optional<platform::ElementRef> sessionElement(const QString &id, QString *err, const QString &unknownText);
// The end of a call that changes an element: true on success; a time-out sets
// `timedOut` and `timeoutText`, any other failure `failureText` (%1: failureReason).
bool finishWrite(quint32 code, QString *err, bool *timedOut, const QString &timeoutText, const QString &failureText);
// The session's fixed limits: one call into a program, and one bulk read.
inline constexpr int kConnectionTimeoutMs = 2000;
inline constexpr int kTransactionTimeoutMs = 5000;
inline constexpr int kBulkTimeoutMs = 20000;

// What a failed accessibility call's result code means, in a few words for AI clients.
QString failureReason(quint32 code);

// Windows as the thread's desktop view sees them.
std::optional<platform::WindowProps> windowProps(quint64 hwnd);
quint64 windowAtPoint(const QPoint &pt);
quint64 foregroundWindow();

// Pattern names of an element's abilities in the fixed order; `withRange` adds
// "RangeValue" between "Value" and "Legacy".
QStringList patternNames(quint32 abilities, bool withRange);
// Control types that count as interactive whatever their patterns.
bool isInteractiveType(int controlType);
// rect (when known), clickPoint = its centre.
void fillElementGeometry(const platform::ElementProps &props, UiElement &el);
// Every field but the id from current properties; false when the element is gone.
// The properties read go to `props` when given.
bool buildElementAny(const platform::ElementRef &element, UiElement &el,
                     std::optional<platform::ElementProps> *props = nullptr);
// Whether `ancestor` is among the first `maxDepth` parents of `element` (all for <= 0).
bool isAncestorOf(const platform::ElementRef &element, const platform::ElementRef &ancestor, int maxDepth);
// Empty when the element may be acted on; otherwise the refusal text. The second
// form takes the element's properties as the caller has just read them.
QString protectedElementRefusal(const platform::ElementRef &element);
QString protectedElementRefusal(const platform::ElementRef &element, const std::optional<platform::ElementProps> &props);
// The element under a point, through the window under it.
platform::ElementRef elementAtPoint(const QPoint &pt, quint32 *code, quint64 *window);
// The focused element of the foreground window (or of `hwnd`); null when none.
platform::ElementRef focusedElement(quint64 hwnd);
// label as focusedElementValue and scrollAtPoint write it: type, or type "name".
QString shortLabel(int controlType, const QString &name);

} // namespace vorpix::a11y::detail
