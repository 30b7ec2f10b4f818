// Clicking: the functions every click tool shares (the upgrade of a point click to the
// control's own action, the desktop and host refusals, the before/after check), the
// pointer tools (mouse_move, click, drag, scroll) and the element clicks
// (click_element_by_id, click_text, click_mark).
#include "mcp/tools/elementtools_p.h"

#include "base/logger.h"
#include "capture/input/automation.h"
#include "desktop/winquery.h"
#include "mcp/keyboardguards.h"
#include "mcp/mcptargets.h"
#include "mcp/mcptools.h"
#include "platform/session.h"

#include <QThread>
#include <QVariant>

namespace vorpix::mcptools {

namespace {

// The verification's own capture service, apart from the one the screenshots share.
ScreenCaptureService &verificationCapture()
{
    static ScreenCaptureService service;
    return service;
}

bool windowShowsNothing(const winquery::WindowInfo &info)
{
    return info.hwnd == 0 || info.minimized || !info.visible;
}

} // namespace

ClickVerifier beginClickVerify(quint64 hwnd)
{
    ClickVerifier v;
    // GPU-drawn windows capture as blank while locked: nothing worth comparing.
    if (platform::isSessionLocked()) {
        v.locked = true;
        return v;
    }
    if (hwnd == 0 || windowShowsNothing(winquery::windowInfo(hwnd)))
        return v;
    v.hwnd = hwnd;
    v.before = changeFingerprint(verificationCapture().captureWindow(hwnd, nullptr, FramePolicy::SingleFrame));
    v.armed = !v.before.isEmpty();
    return v;
}

QString finishClickVerify(const ClickVerifier &v, const QString &label)
{
    if (v.locked)
        return QStringLiteral("\n\nNOTE — the screen is locked, so no before/after capture was compared (GPU-drawn "
                              "windows capture as blank while locked). Confirm %1 took effect with list_ui_elements / "
                              "get_element_state / read_window_text before acting again.")
            .arg(label);
    if (!v.armed)
        return {};
    QThread::msleep(150);
    if (windowShowsNothing(winquery::windowInfo(v.hwnd)))
        return {};
    const QList<unsigned short> after =
        changeFingerprint(verificationCapture().captureWindow(v.hwnd, nullptr, FramePolicy::SingleFrame));
    if (after.isEmpty() || diffFingerprints(v.before, after).changedCells > 0)
        return {};
    if (platform::isSessionLocked())
        return QStringLiteral("\n\nNOTE — no change could be seen in the window capture, but the screen is locked: "
                              "the screen locker covers every window, so its capture cannot show the change and this "
                              "check cannot tell. Confirm %1 took effect with read_window_text / get_element_state "
                              "instead. (raw:true real clicks are not available while locked.)")
            .arg(label);
    return QStringLiteral("\n\n⚠ NO VISIBLE CHANGE after this action — %1 may not have accepted it. The call itself "
                          "succeeded, so treat this as 'unverified', not 'failed': a pure focus change legitimately looks "
                          "like this. Verify before moving on (get_element_state / read_window_text / screenshot_window). "
                          "If it really did not take: web dropdowns rendered in a portal (antd Select / rc-select, "
                          "menus, popovers) often ignore a synthesised single click — they want mousedown+mouseup on the "
                          "option element. Re-run list_ui_elements AFTER opening the dropdown so the option is in the "
                          "tree and click it by id, or fall back to click_element_by_id{raw:true} for a real pixel "
                          "click. Async work (a request in flight) also shows up as no change — use wait_for_change to "
                          "catch the result when it lands.")
        .arg(label);
}

int tryA11yInvokeAtLogical(const QPoint &logical, QString *how, QString *disabledReason, QString *actedName)
{
    a11y::UiElement element;
    QString action;
    QString reason;
    const int result = a11y::invokeAtPoint(winquery::logicalToPhysical(logical), &element, &action, &reason);
    if (result == 0) {
        if (how)
            *how = QStringLiteral("%1 \"%2\" via AT-SPI %3")
                       .arg(element.controlType, element.name.isEmpty() ? element.controlType : element.name, action);
        if (actedName)
            *actedName = element.name;
    } else if (result == 2 && disabledReason) {
        *disabledReason = reason;
    }
    return result;
}

QJsonObject desktopShellRefusal(const QPoint &logical)
{
    return mcpRefused(QStringLiteral("Refused: point (%1, %2) is on the desktop/taskbar, not an app window — clicking "
                                     "here would switch focus to the desktop and derail the next steps. Use click_text / "
                                     "click_element_by_id to act on a control instead (they use its accessibility action, don't move "
                                     "the mouse, and never fall through to the desktop). If you really mean to click "
                                     "the desktop, pass allow_desktop:true.")
                          .arg(logical.x())
                          .arg(logical.y()));
}

bool isWebishWindowClass(const QString &className)
{
    for (const char *web : {"Chrome_WidgetWin", "Tauri", "WebView", "Electron"}) {
        if (className.contains(QLatin1String(web)))
            return true;
    }
    return false;
}

QJsonObject hostPointRefusal(const QPoint &logical, const QString &action)
{
    const quint64 root = automation::rootWindowAtPoint(winquery::logicalToPhysical(logical));
    if (root == 0)
        return {};
    const winquery::WindowInfo info = winquery::windowInfo(root);
    if (!isCallerHostWindow(info))
        return {};
    return hostWindowRefusal(info, action, true);
}

QString markElementId(int index)
{
    return QStringLiteral("el_%1").arg(index);
}

namespace elementtools {

namespace {

// Puts a borrowed cursor back however the handler ends.
class CursorReturn {
public:
    ~CursorReturn() { automation::returnCursor(borrow); }
    automation::CursorBorrow borrow;
};

QString buttonArg(const QJsonObject &args)
{
    return args.value(QStringLiteral("button")).toString(QStringLiteral("left")).toLower();
}

bool validButton(const QString &button)
{
    return button == QLatin1String("left") || button == QLatin1String("right") || button == QLatin1String("middle");
}

// The acted-on element's centre in logical pixels of its window, as the candidate lists
// and the raw click compute it.
QPoint logicalCentre(const QRect &logical)
{
    return QPoint((logical.left() + logical.right()) / 2, (logical.top() + logical.bottom()) / 2);
}

QString rawClickHint(const QPoint &p)
{
    a11y::UiElement element;
    QString reason;
    if (a11y::probeAtPoint(winquery::logicalToPhysical(p), &element, &reason) != 0)
        return {};
    const QString name = element.name.simplified();
    if (name.isEmpty() || name.size() > 40)
        return {};
    return QStringLiteral("\n\nNOTE — raw:true was not needed here: the point is on %1 \"%2\", which can be clicked by "
                          "element — click_text{text:\"%2\"}, or the same click without raw (an element action "
                          "through the accessibility bus). Element clicks do not depend on your coordinates being exact. Keep raw:true for "
                          "canvas / drag handles / when the invoke misfires.")
        .arg(element.controlType, name);
}

} // namespace

quint64 hwndArg(const QJsonObject &args)
{
    const QJsonValue v = args.value(QStringLiteral("hwnd"));
    if (v.isDouble())
        return v.toDouble() >= 0 ? quint64(v.toDouble()) : 0;
    if (v.isString())
        return v.toString().trimmed().toULongLong();
    return 0;
}

// ---------------------------------------------------------------- pointer tools

QJsonObject toolMouseMove(const QJsonObject &args)
{
    int x = argInt(args, "x", 0);
    int y = argInt(args, "y", 0);
    QString error;
    if (!resolveOrigin(args, x, y, &error, defaultOriginFor(QStringLiteral("mouse_move"))))
        return mcpError(error);
    const QPoint p = automation::clampToVirtualDesktop(x, y);
    QString clamped;
    if (p != QPoint(x, y)) {
        qCInfo(vpService).noquote() << "mouse_move clamped from" << QPoint(x, y) << "to" << p;
        clamped = QStringLiteral(" [clamped from (%1, %2)]").arg(x).arg(y);
    }
    if (!automation::moveCursorTo(p.x(), p.y()))
        return mcpError(QStringLiteral("moveCursorTo failed"));
    return mcpOkText(QStringLiteral("Cursor moved to (%1, %2)%3").arg(p.x()).arg(p.y()).arg(clamped));
}

QJsonObject toolClick(const QJsonObject &args)
{
    const QString button = buttonArg(args);
    const bool doubleClick = argBool(args, "double", false);
    if (!validButton(button))
        return mcpError(QStringLiteral("Invalid button: ") + button + QStringLiteral(" (must be left/right/middle)"));
    const bool raw = argBool(args, "raw", false);
    const bool allowDesktop = argBool(args, "allow_desktop", false);
    const QString hostAction = args.value(QStringLiteral("refuse_host_for")).toString();
    const bool leftSingle = button == QLatin1String("left") && !doubleClick;

    CursorReturn cursor;
    ClickVerifier verifier;
    QString label;
    QString hint;
    QPoint position;
    if (args.contains(QStringLiteral("x")) && args.contains(QStringLiteral("y"))) {
        int x = argInt(args, "x", 0);
        int y = argInt(args, "y", 0);
        QString error;
        if (!resolveOrigin(args, x, y, &error, defaultOriginFor(QStringLiteral("click"))))
            return mcpError(error);
        const QPoint p = automation::clampToVirtualDesktop(x, y);
        if (!allowDesktop && automation::pointOverDesktopShell(winquery::logicalToPhysical(p)))
            return desktopShellRefusal(p);
        const QJsonObject host = hostPointRefusal(p, hostAction.isEmpty() ? QStringLiteral("click") : hostAction);
        if (!host.isEmpty())
            return host;
        if (argBool(args, "verify", true)) {
            const winquery::WindowInfo foreground = winquery::foregroundWindow();
            if (foreground.hwnd != 0 && foreground.rect.contains(p))
                verifier = beginClickVerify(foreground.hwnd);
        }
        label = QStringLiteral("point (%1,%2)").arg(p.x()).arg(p.y());
        if (!raw && leftSingle) {
            QString how, disabled, acted;
            const int upgraded = tryA11yInvokeAtLogical(p, &how, &disabled, &acted);
            if (upgraded == 0)
                return withActedElement(
                    mcpOkText(QStringLiteral("Invoked %1 at (%2, %3) — cursor not moved (target window was focused).")
                                  .arg(how, QString::number(p.x()), QString::number(p.y()))
                              + finishClickVerify(verifier, label)),
                    acted);
            if (upgraded == 2)
                return mcpError(QStringLiteral("Refused: %1 at (%2, %3). Clicking a disabled control does nothing — "
                                               "wait for it to become enabled (wait_for_element) or act elsewhere. Pass "
                                               "raw:true if you really want the pixel click anyway.")
                                    .arg(disabled, QString::number(p.x()), QString::number(p.y())));
        }
        if (raw && leftSingle)
            hint = rawClickHint(p);
        cursor.borrow = automation::borrowCursor(p.x(), p.y());
        if (!cursor.borrow.active)
            return mcpError(QStringLiteral("moveCursorTo failed before click"));
        position = p;
    } else {
        position = automation::cursorPos();
        const QJsonObject host = hostPointRefusal(position, hostAction.isEmpty() ? QStringLiteral("click") : hostAction);
        if (!host.isEmpty())
            return host;
    }
    if (!allowDesktop && automation::cursorOverDesktopShell())
        return desktopShellRefusal(position);
    if (!automation::clickAtCursor(button, doubleClick))
        return mcpError(QStringLiteral("clickAtCursor failed (platform unsupported?)"));
    return mcpOkText(QStringLiteral("%1%2-click at (%3, %4) — delivered; read back to confirm.")
                         .arg(doubleClick ? QStringLiteral("Double ") : QString(), button,
                              QString::number(position.x()), QString::number(position.y()))
                     + finishClickVerify(verifier, label) + hint);
}

QJsonObject toolDrag(const QJsonObject &args)
{
    if (!args.contains(QStringLiteral("to_x")) || !args.contains(QStringLiteral("to_y")))
        return mcpError(QStringLiteral("drag needs to_x, to_y (and x, y for the start point)"));
    const QString origin = defaultOriginFor(QStringLiteral("drag"));
    QPoint start;
    QString error;
    if (!resolveLogicalPoint(args, &start, &error, origin))
        return mcpError(error);
    QJsonObject endArgs = args;
    endArgs.insert(QStringLiteral("x"), argInt(args, "to_x", 0));
    endArgs.insert(QStringLiteral("y"), argInt(args, "to_y", 0));
    QPoint end;
    if (!resolveLogicalPoint(endArgs, &end, &error, origin))
        return mcpError(error);
    start = automation::clampToVirtualDesktop(start.x(), start.y());
    end = automation::clampToVirtualDesktop(end.x(), end.y());
    // Either end on the desktop or a panel, or in the caller's own window, is refused
    // as a click there would be.
    if (!argBool(args, "allow_desktop", false)) {
        for (const QPoint &p : {start, end}) {
            if (automation::pointOverDesktopShell(winquery::logicalToPhysical(p)))
                return desktopShellRefusal(p);
        }
    }
    for (const QPoint &p : {start, end}) {
        const QJsonObject host = hostPointRefusal(p, QStringLiteral("drag"));
        if (!host.isEmpty())
            return host;
    }
    const QString button = buttonArg(args);
    const int duration = std::clamp(argInt(args, "duration_ms", 300), 0, 10000);
    const int steps = std::clamp(argInt(args, "steps", 20), 1, 200);
    if (!automation::drag(start.x(), start.y(), end.x(), end.y(), button, duration, steps))
        return mcpError(QStringLiteral("drag failed (invalid button / platform unsupported)"));
    return mcpOkText(QStringLiteral("Dragged %1 from (%2,%3) to (%4,%5).")
                         .arg(button, QString::number(start.x()), QString::number(start.y()), QString::number(end.x()),
                              QString::number(end.y())));
}

QJsonObject toolScroll(const QJsonObject &args)
{
    const int dy = argInt(args, "dy", 0);
    if (dy == 0)
        return mcpError(QStringLiteral("dy must be non-zero (positive=up, negative=down)"));
    const bool raw = argBool(args, "raw", false);
    if (args.contains(QStringLiteral("x")) && args.contains(QStringLiteral("y")) && !raw) {
        int x = argInt(args, "x", 0);
        int y = argInt(args, "y", 0);
        QString error;
        if (!resolveOrigin(args, x, y, &error, defaultOriginFor(QStringLiteral("scroll"))))
            return mcpError(error);
        const QPoint p = automation::clampToVirtualDesktop(x, y);
        // The caller's own window is refused here as a click there would be.
        const QJsonObject host = hostPointRefusal(p, QStringLiteral("scroll"));
        if (!host.isEmpty())
            return host;
        QString what, why;
        if (a11y::scrollAtPoint(winquery::logicalToPhysical(p), dy, &what, &why))
            return mcpOkText(QStringLiteral("Scrolled %1 by dy=%2 at (%3, %4) — cursor not moved.")
                                 .arg(what, QString::number(dy), QString::number(p.x()), QString::number(p.y())));
        CursorReturn cursor;
        cursor.borrow = automation::borrowCursor(p.x(), p.y());
        if (!cursor.borrow.active)
            return mcpError(QStringLiteral("moveCursorTo failed before scroll"));
        if (!automation::scrollWheel(dy))
            return mcpError(QStringLiteral("scrollWheel failed (platform unsupported?)"));
        return mcpOkText(QStringLiteral("Scrolled by dy=%1 at (%2, %3) [wheel fallback: %4]")
                             .arg(QString::number(dy), QString::number(p.x()), QString::number(p.y()), why));
    }
    const QJsonObject host = hostPointRefusal(automation::cursorPos(), QStringLiteral("scroll"));
    if (!host.isEmpty())
        return host;
    if (!automation::scrollWheel(dy))
        return mcpError(QStringLiteral("scrollWheel failed (platform unsupported?)"));
    return mcpOkText(QStringLiteral("Scrolled by dy=%1 at cursor position").arg(dy));
}

// ---------------------------------------------------------------- element clicks

QJsonObject rawPixelClickElement(const QString &id, const QString &label)
{
    a11y::UiElementState state;
    QString error;
    QRect logical;
    if (a11y::getElementState(id, &state, &error) && state.rect.right() >= state.rect.left()
        && state.rect.bottom() >= state.rect.top() && !state.rect.isNull()) {
        quint64 window = 0;
        QRect inWindow;
        if (!a11y::elementCaptureInfoById(id, &window, &inWindow, nullptr) || window == 0)
            window = winquery::foregroundWindow().hwnd;
        logical = winquery::physicalRectToLogical(window, state.rect);
    }
    if (logical.isNull() || logical.right() < logical.left() || logical.bottom() < logical.top())
        return mcpError(QStringLiteral("%1 has no bounding rectangle — nothing to pixel-click.").arg(label));
    const QPoint centre = logicalCentre(logical);
    const QPoint p = automation::clampToVirtualDesktop(centre.x(), centre.y());
    if (automation::pointOverDesktopShell(winquery::logicalToPhysical(p)))
        return desktopShellRefusal(p);
    const QJsonObject host = hostPointRefusal(p, QStringLiteral("a raw click"));
    if (!host.isEmpty())
        return host;
    CursorReturn cursor;
    cursor.borrow = automation::borrowCursor(p.x(), p.y());
    if (!cursor.borrow.active)
        return mcpError(QStringLiteral("moveCursorTo failed before the raw click"));
    if (!automation::clickAtCursor(QStringLiteral("left"), false))
        return mcpError(QStringLiteral("clickAtCursor failed (platform unsupported?)"));
    return mcpOkText(QStringLiteral("Raw pixel click sent at (%1, %2). It hit whatever is TOP-MOST there — not "
                                    "necessarily %3 (that is exactly what raw:true is for). Read the result back "
                                    "(wait_for_ui_idle + screenshot, or get_element_state) before assuming it worked.")
                         .arg(QString::number(p.x()), QString::number(p.y()), label));
}

QJsonObject toolClickElementById(const QJsonObject &args)
{
    const QString id = args.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        return mcpError(QStringLiteral("Missing 'id'"));
    QString acted;
    a11y::elementBriefById(id, nullptr, nullptr, &acted);
    const QString label = QStringLiteral("element %1").arg(id);
    if (argBool(args, "raw", false))
        return withActedElement(rawPixelClickElement(id, label), acted);
    ClickVerifier verifier;
    if (argBool(args, "verify", true)) {
        quint64 window = 0;
        QRect inWindow;
        if (!a11y::elementCaptureInfoById(id, &window, &inWindow, nullptr) || window == 0)
            window = winquery::foregroundWindow().hwnd;
        verifier = beginClickVerify(window);
    }
    QString how, error;
    bool unconfirmed = false;
    if (a11y::invokeElementById(id, &how, &error, &unconfirmed))
        return withActedElement(
            mcpOkText(QStringLiteral("OK — element %1 actioned via %2").arg(id, how) + finishClickVerify(verifier, label)),
            acted);
    if (unconfirmed)
        return withActedElement(mcpOkText(unconfirmedActionText(label, how)), acted);
    return mcpError(error.isEmpty() ? QStringLiteral("invoke failed") : error);
}

QJsonObject toolClickText(const QJsonObject &args)
{
    const QString text = args.value(QStringLiteral("text")).toString();
    if (text.isEmpty())
        return mcpError(QStringLiteral("Missing 'text'"));
    const bool contains = args.value(QStringLiteral("match")).toString() == QLatin1String("contains");
    const quint64 hwnd = hwndArg(args);
    ClickVerifier verifier;
    if (argBool(args, "verify", true))
        verifier = beginClickVerify(hwnd != 0 ? hwnd : winquery::foregroundWindow().hwnd);

    a11y::UiElement clicked;
    QList<a11y::UiElement> candidates;
    QString error;
    if (a11y::clickByText(text, contains, hwnd, &clicked, &candidates, &error))
        return mcpOkText(QStringLiteral("OK — clicked %1 \"%2\" (id=%3)").arg(clicked.controlType, clicked.name, clicked.id)
                         + finishClickVerify(verifier, text));
    // While the screen may not be read, a miss names no other element of the window.
    const bool named = screenTextAllowed();
    if (!named && error.startsWith(QLatin1String("No element matching text")))
        error = QStringLiteral("No element matching text '%1'.").arg(text.trimmed());
    if (candidates.isEmpty()) {
        if (!clicked.id.isEmpty())
            error += QStringLiteral(" [matched element id: %1 — to send the pixel click instead call "
                                    "click_element_by_id{id:\"%1\", raw:true}]")
                         .arg(clicked.id);
        return mcpError(error.isEmpty() ? QStringLiteral("clickByText failed") : error);
    }

    const quint64 window = hwnd != 0 ? hwnd : winquery::foregroundWindow().hwnd;
    const int count = int(candidates.size());
    if (!args.contains(QStringLiteral("index"))) {
        QString lines;
        for (int i = 0; i < count && i < 8; ++i) {
            const a11y::UiElement &c = candidates.at(i);
            const QPoint centre = logicalCentre(winquery::physicalRectToLogical(window, c.rect));
            lines += QStringLiteral("  [%1] %2 %3%4 at (%5,%6)%7\n")
                         .arg(QString::number(i), c.id, c.controlType,
                              named ? QStringLiteral(" \"%1\"").arg(c.name.left(60)) : QString(),
                              QString::number(centre.x()), QString::number(centre.y()),
                              c.enabled ? QString() : QStringLiteral(" (disabled)"));
        }
        if (count > 8)
            lines += QStringLiteral("  … and %1 more\n").arg(count - 8);
        QJsonObject result = mcpError(error + QStringLiteral("\nCandidates:\n") + lines
                                      + QStringLiteral("Pick one: call click_text again with the same text plus index:N, "
                                                       "or click_element_by_id{id}."));
        QJsonArray listed = uiElementsToJson(candidates, window);
        if (!named) {
            for (qsizetype i = 0; i < listed.size(); ++i) {
                QJsonObject e = listed.at(i).toObject();
                e.remove(QStringLiteral("name"));
                listed.replace(i, e);
            }
        }
        result.insert(QStringLiteral("candidates"), listed);
        return result;
    }
    const int index = args.value(QStringLiteral("index")).toInt(-1);
    if (index < 0 || index >= count)
        return mcpError(QStringLiteral("index %1 is out of range — %2 elements match '%3' (valid: 0..%4).")
                            .arg(QString::number(index), QString::number(count), text, QString::number(count - 1)));
    const a11y::UiElement &chosen = candidates.at(index);
    QString how;
    error.clear();
    if (a11y::invokeElementById(chosen.id, &how, &error, nullptr))
        return mcpOkText(QStringLiteral("OK — clicked %1 \"%2\" (id=%3, candidate [%4] of %5)")
                             .arg(chosen.controlType, chosen.name, chosen.id, QString::number(index),
                                  QString::number(count))
                         + finishClickVerify(verifier, text));
    return mcpError((error.isEmpty() ? QStringLiteral("invoke failed") : error)
                    + QStringLiteral(" [candidate %1 = id %2 — to send the pixel click instead call "
                                     "click_element_by_id{id:\"%2\", raw:true}]")
                          .arg(QString::number(index), chosen.id));
}

QJsonObject toolClickMark(const QJsonObject &args)
{
    if (!args.contains(QStringLiteral("index")))
        return mcpError(QStringLiteral("Missing 'index'"));
    const int index = args.value(QStringLiteral("index")).toInt(-1);
    if (index < 0)
        return mcpError(QStringLiteral("Invalid index"));
    const QString id = markElementId(index);
    const QString label = QStringLiteral("mark %1").arg(index);
    QString acted;
    a11y::elementBriefById(id, nullptr, nullptr, &acted);
    if (argBool(args, "raw", false))
        return withActedElement(rawPixelClickElement(id, label), acted);
    QString how, error;
    bool unconfirmed = false;
    if (a11y::invokeElementById(id, &how, &error, &unconfirmed))
        return withActedElement(mcpOkText(QStringLiteral("OK — mark %1 actioned via %2").arg(QString::number(index), how)),
                                acted);
    if (unconfirmed)
        return withActedElement(mcpOkText(unconfirmedActionText(label, how)), acted);
    return mcpError(error.isEmpty() ? QStringLiteral("invoke failed") : error);
}

} // namespace elementtools

} // namespace vorpix::mcptools
