#pragma once

#include "desktop/a11y.h"
#include "desktop/winquery.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

// What the element tool family (mouse_move … scroll_element_into_view, registered by
// registerElementTools) is built from, and what other families and the tests use of
// it. Everything here runs on the GUI thread, inside tool handlers.
namespace vorpix::mcptools {

// ---- change detection (wait_for_change, click verification)

// 48 × 48 cells of a window image, row-major; each entry is the cell's darkest grey
// level × 256 + its brightest. Empty for a null image.
inline constexpr int kFingerprintGrid = 48;
inline constexpr int kFingerprintCells = kFingerprintGrid * kFingerprintGrid;
QList<unsigned short> changeFingerprint(const QPixmap &image);

struct FingerprintDiff {
    int changedCells = 0;
    QRect box; // grid units, inclusive; null when nothing changed
};
// A cell changed when its darkest or brightest level moved by 10 or more.
FingerprintDiff diffFingerprints(const QList<unsigned short> &before, const QList<unsigned short> &after);
// Where a change sits: "top-left" … "bottom-right", "centre", or most of the window.
QString changeLocationPhrase(const QRect &box);
// 64 bits of an 8 × 8 grey thumbnail: bit i set where pixel i is at least the mean.
quint64 brightnessHash(const QPixmap &image);

// ---- shared click functions

// A before/after comparison of one window around an action.
struct ClickVerifier {
    quint64 hwnd = 0;
    QList<unsigned short> before;
    bool armed = false;
    bool locked = false;
};
ClickVerifier beginClickVerify(quint64 hwnd);
// The note for the tool's answer (after a blocking 150 ms), or empty.
QString finishClickVerify(const ClickVerifier &verifier, const QString &label);

// A click at a logical point done as the control's own action: 0 actioned (label in
// `how`, the element's name in `actedName`), 1 not upgraded, 2 the control is disabled
// (`disabledReason`). Never fails the call.
int tryA11yInvokeAtLogical(const QPoint &logical, QString *how, QString *disabledReason, QString *actedName);
QJsonObject desktopShellRefusal(const QPoint &logical);
bool isWebishWindowClass(const QString &className);

// Every click and drag refuses a point in the caller's own host window (its terminal
// or app): the refusal when the window under the logical point is one, else empty.
QJsonObject hostPointRefusal(const QPoint &logical, const QString &action);

// ---- element queries

QJsonArray uiElementsToJson(const QList<a11y::UiElement> &elements, quint64 hwnd);
bool isWindowChromeElement(const a11y::UiElement &element);
// "id", or "automation_id" / "name" within the window ("hwnd" / "title_contains",
// else the foreground window), to an element id of the current listing.
bool resolveTypeTarget(const QJsonObject &args, QString *id, QString *label, QString *error);
// The most list_ui_elements lists (and the screen gate applies to it).
inline constexpr int kListMaxElements = 400;

// click_mark{index:N} acts on the element "el_N" of the latest listing on the GUI
// thread (list_ui_elements, click_text, or a marked screenshot that lists through
// a11y::listClickableElements and numbers its marks by those ids).
QString markElementId(int index);

// ---- OCR search

struct OcrHit {
    QString text;
    QRect box;         // logical pixels of the window image
    QPoint clickPoint; // logical virtual-desktop pixels
};
// The OCR lines of the target window ("hwnd" / "title_contains", else the foreground
// window) that match `text`; false with `error` when no OCR could run.
bool ocrFindInWindow(const QJsonObject &args, const QString &text, bool contains, winquery::WindowInfo *window,
                     QList<OcrHit> *hits, QString *error, QStringList *allTexts);
QString ocrNoMatchMessage(const QString &text, const QString &title, const QStringList &allTexts);

// ---- typing

// The native edit control's replace-selection way of type_into_element; by default
// a11y::replaceTextInNativeEdit. Tests put a stand-in here (empty restores it).
using NativeEditWriter = std::function<bool(const QString &id, const QString &text, bool selectAll, QString *error,
                                            bool *timedOut)>;
void setNativeEditWriterForTesting(NativeEditWriter writer);

} // namespace vorpix::mcptools
