// Text on screen that the element tree does not show (canvas, custom-drawn, web
// surfaces): find_ocr_text lists the OCR lines of a window that match, click_ocr_text
// clicks one, through the control's own action where one happens to be there.
#include "mcp/tools/elementtools_p.h"

#include "capture/input/automation.h"
#include "mcp/clienttext.h"
#include "mcp/mcptargets.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"

#include <QJsonDocument>

namespace vorpix::mcptools {

namespace {

// The OCR function the program lends the dispatcher. Taken once, before any tool is
// registered; it names the one hook object, so a function installed later is the one
// called.
McpToolDispatcher::OcrHook *const g_ocrHook = &McpToolDispatcher::ocrHook();

// Given to the OCR function as its last argument in ocrFindInWindow. 20000 ms is 20 seconds, and
// the busy scope there is held for as long as that call runs.
constexpr int kOcrTimeLimitMs = 20000;

} // namespace

// A true return means the window was read, even when nothing matched, so callers must look at hits
// themselves. False means it could not be read, with *error set and both lists empty, since they
// are filled only after recognition succeeds. *window is written as soon as the target is known,
// before the later checks. The output pointers are used without a null test, so the caller must
// pass real objects.
bool ocrFindInWindow(const QJsonObject &args, const QString &text, bool contains, winquery::WindowInfo *window,
                     QList<OcrHit> *hits, QString *error, QStringList *allTexts)
{
    hits->clear();
    allTexts->clear();
    winquery::WindowInfo target;
    // The presence of a key decides, not its value: an "hwnd" that is given but useless goes to
    // resolveTargetWindow and does not fall back to the foreground window.
    if (args.contains(QStringLiteral("hwnd")) || args.contains(QStringLiteral("title_contains"))) {
        if (!resolveTargetWindow(args, &target, error, nullptr))
            return false;
    } else {
        target = winquery::foregroundWindow();
        if (target.hwnd == 0) {
            *error = QStringLiteral("No foreground window");
            return false;
        }
    }
    *window = target;
    // Tested on each call and not once at start-up, because the function may be installed after
    // this file took the address of the hook.
    if (!*g_ocrHook) {
        *error = QStringLiteral("OCR is unavailable (Vorpix GUI/OCR engine not running in this process). Open Vorpix and "
                                "retry.");
        return false;
    }
    // Reading a window leaves it as it is: a minimised one would have to be restored.
    if (target.minimized) {
        *error = QStringLiteral("The window \"%1\" (hwnd=%2) is minimised, so there is no text on screen to read — it was "
                                "left minimised and nothing was captured. Bring it back with activate_window{hwnd:%2}, "
                                "then retry.")
                     .arg(target.title, QString::number(target.hwnd));
        return false;
    }
    // The capture does not raise or restore the window. A null pixmap is the sign of failure and
    // ends the search before the engine is started.
    const QPixmap image = elementtools::captureInPlace(target.hwnd, true);
    if (image.isNull()) {
        *error = QStringLiteral("captureWindow failed for OCR target");
        return false;
    }
    QList<McpToolDispatcher::OcrTextBox> boxes;
    // Declared outside the inner block so that the busy scope ends as soon as the OCR function
    // returns, while the result stays readable below.
    bool recognised = false;
    {
        // The OCR function runs an event loop of its own: no other call may start inside it.
        const BusyWaitScope busy;
        recognised = (*g_ocrHook)(image, &boxes, error, kOcrTimeLimitMs);
    }
    if (!recognised) {
        // The engines' failures are written for the user.
        *error = QStringLiteral("Text recognition (OCR) failed: %1").arg(clientText(*error));
        return false;
    }
    // Boxes are counted from the window's top left corner, clicks from the desktop's. A box from
    // (10,20) to (50,30) in a window at (100,200) has its centre at (30,25) and its click point at
    // (130,225).
    const QPoint origin = target.rect.topLeft();
    for (const McpToolDispatcher::OcrTextBox &box : std::as_const(boxes)) {
        // Recorded before the match test, so that ocrNoMatchMessage can suggest texts that were
        // read but did not match.
        allTexts->append(box.text);
        if (!a11y::nameMatches(box.text, text, contains))
            continue;
        const QPoint centre((box.rect.left() + box.rect.right()) / 2, (box.rect.top() + box.rect.bottom()) / 2);
        // The two positions in a hit use different origins: the rectangle stays relative to the
        // window, the click point is on the desktop.
        hits->append({box.text, box.rect, centre + origin});
    }
    return true;
}

// Has three endings: the closest texts, a remark that nothing was read at all, or the bare first
// sentence when there was text but none of it close.
QString ocrNoMatchMessage(const QString &text, const QString &title, const QStringList &allTexts)
{
    QString message = QStringLiteral("No OCR text matching \"%1\" in window \"%2\".").arg(text, title);
    QStringList quoted;
    // At most three suggestions, each cut to its first 40 characters to keep the message short.
    for (const QString &near : a11y::nearestNames(allTexts, text, 3))
        quoted << QLatin1Char('"') + near.left(40) + QLatin1Char('"');
    if (!quoted.isEmpty())
        message += QStringLiteral(" Closest OCR text in this window: %1 — retry with one of these, or a shorter fragment "
                                  "of it.")
                       .arg(quoted.join(QStringLiteral(", ")));
    else if (allTexts.isEmpty())
        message += QStringLiteral(" OCR found no text at all in this window (is it minimized, covered, or still "
                                  "loading?).");
    return message;
}

namespace elementtools {

namespace {

// The result of one runOcrSearch: "all" holds each text that was read, "hits" just those that
// match "text".
struct OcrSearch {
    QString text;
    winquery::WindowInfo window;
    QList<OcrHit> hits;
    QStringList all;
};

// "text" (trimmed, required) and "contains" (default true), searched in the target window.
bool runOcrSearch(const QJsonObject &args, OcrSearch *search, QJsonObject *failure)
{
    // A missing key, a value that is not a string and a string of blanks all become empty here and
    // get the same error.
    search->text = args.value(QStringLiteral("text")).toString().trimmed();
    if (search->text.isEmpty()) {
        *failure = mcpError(QStringLiteral("Missing 'text'"));
        return false;
    }
    QString error;
    // The whole args object is passed on, because the keys that choose the window are read there.
    if (!ocrFindInWindow(args, search->text, argBool(args, "contains", true), &search->window, &search->hits, &error,
                         &search->all)) {
        *failure = mcpError(error);
        return false;
    }
    return true;
}

} // namespace

QJsonObject toolFindOcrText(const QJsonObject &args)
{
    OcrSearch search;
    QJsonObject failure;
    if (!runOcrSearch(args, &search, &failure))
        return failure;
    // Finding nothing is a valid answer to a search, so it is returned as a success.
    // toolClickOcrText returns the same message as an error, because there the click did not
    // happen.
    if (search.hits.isEmpty())
        return mcpOkText(ocrNoMatchMessage(search.text, search.window.title, search.all));
    // The arguments go into one arg call, which fills the places in a single pass: a "%2" inside
    // the searched text or the title stays as it is.
    QString out = QStringLiteral("%1 OCR match(es) for \"%2\" in \"%3\":\n")
                      .arg(QString::number(search.hits.size()), search.text, search.window.title);
    QJsonArray json;
    // The index is the position in this run's hits. click_ocr_text runs the OCR again and counts
    // its own hits, so a number carries over as long as the window still shows the same matches.
    for (int i = 0; i < int(search.hits.size()); ++i) {
        const OcrHit &hit = search.hits.at(i);
        out += QStringLiteral("  [%1] \"%2\" → click at logical (%3,%4)\n")
                   .arg(QString::number(i), quotedName(hit.text), QString::number(hit.clickPoint.x()),
                        QString::number(hit.clickPoint.y()));
        json.append(QJsonObject{{QStringLiteral("index"), i},
                                {QStringLiteral("text"), hit.text},
                                {QStringLiteral("clickX"), hit.clickPoint.x()},
                                {QStringLiteral("clickY"), hit.clickPoint.y()}});
    }
    out += QStringLiteral("\nTo click one: click_ocr_text{text:\"%1\"[,index:N]}, or click{x,y,origin:\"desktop\"} with a "
                          "point above.\nJSON: %2")
               .arg(search.text, QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
    return mcpOkText(out);
}

QJsonObject toolClickOcrText(const QJsonObject &args)
{
    const bool doubleClick = argBool(args, "double", false);
    OcrSearch search;
    QJsonObject failure;
    if (!runOcrSearch(args, &search, &failure))
        return failure;
    if (search.hits.isEmpty())
        return mcpError(ocrNoMatchMessage(search.text, search.window.title, search.all));
    // With a single hit an "index" argument is not looked at.
    int chosen = 0;
    if (search.hits.size() > 1) {
        // Several hits without an index end here with the numbered list, before anything is
        // clicked.
        if (!args.contains(QStringLiteral("index"))) {
            QString list;
            for (int i = 0; i < int(search.hits.size()); ++i)
                list += QStringLiteral("\n  [%1] \"%2\"").arg(QString::number(i), quotedName(search.hits.at(i).text));
            return mcpError(QStringLiteral("Ambiguous: %1 OCR matches for \"%2\" — pass index:N to pick one.%3")
                                .arg(QString::number(search.hits.size()), search.text, list));
        }
        // An index out of range is pulled to the nearest end: with three hits, 7 picks the last
        // (2) and -1 the first (0).
        chosen = std::clamp(argInt(args, "index", 0), 0, int(search.hits.size()) - 1);
    }
    const OcrHit &hit = search.hits.at(chosen);
    // Clamped before the refusal check, so that the point checked is the very point clicked. The
    // check stands ahead of both ways of clicking, and an empty object from it means go on.
    const QPoint p = automation::clampToVirtualDesktop(hit.clickPoint.x(), hit.clickPoint.y());
    const QJsonObject host = hostPointRefusal(p, QStringLiteral("click_ocr_text"));
    if (!host.isEmpty())
        return host;
    // A double click has to be made with the mouse, and raw:true asks for the mouse outright, so
    // both skip the control's own action.
    if (!doubleClick && !argBool(args, "raw", false)) {
        QString how, disabled, acted;
        // 0 means the action was carried out and 2 that the control is disabled. Other results
        // fall through to the mouse click below.
        const int upgraded = tryA11yInvokeAtLogical(p, &how, &disabled, &acted);
        if (upgraded == 0)
            return withActedElement(
                mcpOkText(QStringLiteral("Invoked %1 at OCR text \"%2\" (%3,%4) in \"%5\" — cursor not moved (target "
                                         "window was focused).")
                              .arg(how, hit.text, QString::number(p.x()), QString::number(p.y()), search.window.title)),
                acted);
        if (upgraded == 2)
            return mcpError(QStringLiteral("Refused: %1 at OCR text \"%2\" (%3,%4). Clicking a disabled control does "
                                           "nothing — wait for it to become enabled (wait_for_element) or act elsewhere. "
                                           "Pass raw:true if you really want the pixel click anyway.")
                                .arg(disabled, hit.text, QString::number(p.x()), QString::number(p.y())));
    }
    const automation::CursorBorrow borrow = automation::borrowCursor(p.x(), p.y());
    const bool clicked = automation::clickAtCursor(QStringLiteral("left"), doubleClick);
    // Given back before the result is examined, so a failed click returns the cursor too.
    automation::returnCursor(borrow);
    if (!clicked)
        return mcpError(QStringLiteral("click failed (platform unsupported?)"));
    return mcpOkText(QStringLiteral("%1clicked OCR text \"%2\" at logical (%3,%4) in \"%5\".")
                         .arg(doubleClick ? QStringLiteral("Double-") : QString(), hit.text, QString::number(p.x()),
                              QString::number(p.y()), search.window.title));
}

} // namespace elementtools

} // namespace vorpix::mcptools
