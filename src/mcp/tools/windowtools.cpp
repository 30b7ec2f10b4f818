// The window tools: list the desktop's windows, bring one forward, change its state or
// place, capture the foreground window or any window's own content (with the short
// "unchanged" reply), capture a window with numbered element marks, and show how a
// window's logical and physical coordinates relate. The text, waiting and dialog
// tools of the family live in windowuitools.cpp; the registration of all thirteen is
// at the end of this file.

#include "mcp/tools/toolfamilies.h"
#include "mcp/tools/windowfamily.h"

#include "capture/grab/screencaptureservice.h"
#include "desktop/a11y.h"
#include "desktop/winquery.h"
#include "mcp/lastshot.h"
#include "mcp/mcpelements.h"
#include "mcp/mcptargets.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace vorpix::mcptools {

namespace windowfamily {

namespace {

// Compact output holds no line breaks, so a record appended after "JSON: " stays on one line of
// the answer. toJson() yields UTF-8 bytes, hence fromUtf8: titles in other scripts come through
// whole.
QString compactJson(const QJsonArray &a)
{
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// The same for a single object. It is a separate overload because QJsonDocument is built
// differently from an array and from an object; callers pick one by the type they pass.
QString compactJson(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// QRect keeps inclusive edges, so right is left + width - 1. A rectangle one pixel wide has left
// equal to right and passes, while one of zero width has right one below left and fails. A default
// QRect (left 0, right -1) therefore counts as not valid.
bool rectValid(const QRect &r)
{
    return r.left() <= r.right() && r.top() <= r.bottom();
}

// Turns a number into a string so that it can go into the arg() overload that takes several
// strings at once. That overload fills all placeholders in a single pass, so a window title that
// happens to contain "%3" is not taken for a placeholder, as it could be with chained arg() calls.
QString num(qint64 n)
{
    return QString::number(n);
}

// The window's rectangle as read again now, or the one it was resolved with.
QRect freshRect(const winquery::WindowInfo &target, winquery::WindowInfo *fresh = nullptr)
{
    // A lookup by handle that finds nothing shows as hwnd 0, and the rest of this code relies on
    // that as the sign that the window is gone.
    const winquery::WindowInfo now = winquery::windowInfo(target.hwnd);
    // The out parameter gets the raw reading, even one with hwnd 0. The fallback to the rectangle
    // in target applies to the return value alone, so the two can differ.
    if (fresh)
        *fresh = now;
    // The fallback keeps the tools answering with a usable rectangle when the window vanished or
    // reported an empty frame between being resolved and being read again.
    return now.hwnd != 0 && rectValid(now.rect) ? now.rect : target.rect;
}

// A minimised window is restored for its capture; this puts it back, hands the
// foreground back to the window that had it, and says so.
QString reminimizeAfterCapture(const winquery::WindowInfo &target, quint64 previousForeground)
{
    // This flag was read when the window was resolved, before the capture restored it, so target
    // must not be refreshed in between. For a window that was not minimised nothing is touched and
    // the empty string returned adds nothing to the answer.
    if (!target.minimized)
        return {};
    // Minimising comes first and handing back the foreground second: the window that had it should
    // be the last one activated. Nothing is activated if there was no foreground window, if it was
    // the captured window itself, or if its handle no longer resolves.
    winquery::minimizeWindow(target.hwnd);
    if (previousForeground != 0 && previousForeground != target.hwnd
        && winquery::windowInfo(previousForeground).hwnd != 0)
        winquery::activateWindow(previousForeground);
    return QStringLiteral("\n\nNOTE — the window was minimised: it was restored for this capture and minimised again "
                          "afterwards, so it is still minimised now.");
}

// Hashes the raw bytes of the picture with a fixed seed of 0, so values from separate calls can be
// compared. The size is not part of the hash, which is why the caller compares width and height
// next to it. The result is a digest, not the pixels, and is cheap to keep between calls.
QByteArray imageHash(const QPixmap &pixmap)
{
    // toImage() gives access to the pixel memory that a QPixmap does not expose. The image is held
    // in a local because constBits() points into it and is read on the next line.
    const QImage image = pixmap.toImage();
    return QByteArray::number(quint64(qHashBits(image.constBits(), size_t(image.sizeInBytes()), 0)));
}

// Puts the picture first and the text second in one content list; the capture tools all answer in
// this form when they return an image.
QJsonObject imageAndText(const QPixmap &pixmap, const QString &text)
{
    return {{QStringLiteral("content"), QJsonArray{pixmapToImageContent(pixmap), textContent(text)}}};
}

} // namespace

// Shared by the tools whose target is optional. With hwnd or title_contains the work goes to
// resolveTargetWindow, which fills out and error itself; with neither, the foreground window is
// taken and noForeground is the caller's own wording for when there is none. A false return means
// the caller should answer with error and leave out alone.
bool targetOrForeground(const QJsonObject &args, winquery::WindowInfo *out, QString *error,
                        const QString &noForeground, bool *explicitTarget)
{
    // It is the presence of the key that counts, not its value. An argument list with hwnd set to
    // 0 is still a named target and goes to the resolver; it does not fall back to the foreground
    // window.
    const bool named = args.contains(QStringLiteral("hwnd")) || args.contains(QStringLiteral("title_contains"));
    // Set before anything can fail, so the caller can rely on it after a false return as well.
    // window_control passes it on to the refusal for the client's own window.
    if (explicitTarget)
        *explicitTarget = named;
    if (named)
        return resolveTargetWindow(args, out, error, nullptr);
    *out = winquery::foregroundWindow();
    if (out->hwnd != 0)
        return true;
    // error may be null here, as may explicitTarget above; out may not, since it is written
    // without a check.
    if (error)
        *error = noForeground;
    return false;
}

// Gives each window twice: a readable line for the model and a record in the JSON array at the
// end. Both come from the same listing, so they agree with each other, and both keep the order in
// which the listing returned the windows.
QJsonObject toolListVisibleWindows(const QJsonObject &)
{
    const QList<winquery::WindowInfo> windows = winquery::listVisibleWindows();
    QJsonArray records;
    QString text = QStringLiteral("%1 visible window(s) (top-to-bottom Z order):\n").arg(windows.size());
    for (const winquery::WindowInfo &w : windows) {
        // Handle and pid are cast to qint64 because QJsonValue has constructors for signed
        // integers and none for a 64-bit unsigned one. The handle goes out as a plain number, and
        // clients send it back in the hwnd argument.
        records.append(QJsonObject{{QStringLiteral("hwnd"), qint64(w.hwnd)},
                                   {QStringLiteral("title"), w.title},
                                   {QStringLiteral("className"), w.className},
                                   {QStringLiteral("pid"), qint64(w.pid)},
                                   {QStringLiteral("process"), w.exeName},
                                   {QStringLiteral("foreground"), w.foreground},
                                   {QStringLiteral("x"), w.rect.left()},
                                   {QStringLiteral("y"), w.rect.top()},
                                   {QStringLiteral("w"), w.rect.width()},
                                   {QStringLiteral("h"), w.rect.height()}});
        // Names go through quotedName here because they stand inside a line of text; the JSON
        // record above takes them raw, as QJsonDocument does its own escaping. The process name
        // brings its own trailing blank, so an empty one leaves no gap of its own.
        text += QStringLiteral("  · \"%1\"  [%2x%3 @ (%4,%5)]  %6%7  class=%8\n")
                    .arg(quotedName(w.title), num(w.rect.width()), num(w.rect.height()), num(w.rect.left()),
                         num(w.rect.top()), w.exeName.isEmpty() ? QString() : quotedName(w.exeName) + QLatin1Char(' '),
                         w.foreground ? QStringLiteral("[fg]") : QString(), quotedName(w.className));
    }
    return mcpOkText(text + QStringLiteral("\nJSON: ") + compactJson(records));
}

// Resolves the target, activates it, then reads its place. A window that did not take the focus is
// not an error answer: the call returns normally with ok false in the record and advice in the
// text, because the window may still have been restored and raised.
QJsonObject toolActivateWindow(const QJsonObject &args)
{
    winquery::WindowInfo target;
    QString error, note;
    if (!resolveTargetWindow(args, &target, &error, &note))
        return mcpError(error);
    const bool ok = winquery::activateWindow(target.hwnd);
    // Read after the activation, since restoring a minimised window can give it another frame than
    // the one it was resolved with. The client is told to click by this rectangle.
    const QRect r = freshRect(target);
    // While the screen may not be read, the window is named by its handle alone.
    const bool titled = screenTextAllowed();
    // The rectangle and handle go in whatever the outcome, so a client can read the result from
    // the record without parsing the sentence.
    QJsonObject record{{QStringLiteral("ok"), ok},
                       {QStringLiteral("hwnd"), qint64(target.hwnd)},
                       {QStringLiteral("x"), r.left()},
                       {QStringLiteral("y"), r.top()},
                       {QStringLiteral("w"), r.width()},
                       {QStringLiteral("h"), r.height()}};
    // The title is screen content. It is left out of the record, of the sentence below and,
    // through the same flag, of the file dialog tip, whose very presence would tell something
    // about the title.
    if (titled)
        record.insert(QStringLiteral("title"), target.title);
    const QString named = titled ? QStringLiteral("\"%1\" (hwnd=%2)").arg(target.title, num(qint64(target.hwnd)))
                                 : QStringLiteral("the window hwnd=%1").arg(num(qint64(target.hwnd)));
    // The failure text gives no rectangle. A client that reads coordinates would be led to click
    // into a window that does not have the focus.
    const QString message =
        ok ? QStringLiteral("Activated %1 — now the foreground window, at logical rect (%2,%3 %4x%5). You "
                            "can now click/type into it.")
                 .arg(named, num(r.left()), num(r.top()), num(r.width()), num(r.height()))
           : QStringLiteral("Restored/raised %1 but it did NOT become the foreground window — the "
                            "window manager did not give it the focus (focus-stealing prevention, or the window refused "
                            "it). Try once more, or ask the user to click it.")
                 .arg(named);
    // A dialog box stands where the other platform's dialog class did.
    const QString tip = titled && target.dialog && looksLikeFileDialogTitle(target.title)
                            ? QStringLiteral("\n\nTIP — this is a native file dialog: handle_file_dialog{path:\"<full "
                                             "path>\", action:\"open\"|\"save\"} fills the filename and confirms in ONE "
                                             "call, instead of typing and clicking step by step.")
                            : QString();
    // note comes from resolving the window and tip may be empty; the record stays last, so
    // everything after the "JSON: " marker is one JSON object.
    return {{QStringLiteral("content"),
             QJsonArray{textContent(message + note + tip + QStringLiteral("\nJSON: ") + compactJson(record))}}};
}

// How long window_control waits for the window manager to carry out its request, and
// how long, once the window's state says it is done, for its frame to follow when the
// action changes the size (a window already the size it is given keeps its frame).
constexpr int kWindowControlWaitMs = 2000;
// This time also lengthens the whole wait: once the state has been reached, the loop in
// toolWindowControl may run to 2000 + 500 = 2500 ms.
constexpr int kWindowFrameFollowMs = 500;
// A window manager moves and resizes a frame in steps of their own (a size, then a place),
// so a frame that has changed counts as placed once it has stayed the same this long.
constexpr int kWindowFrameStillMs = 150;

// Whether the window shows what the action asked for (`asked`: the logical rectangle
// move_resize gives the window, its size steps included; each edge within a pixel for
// the rounding between logical and native).
bool windowControlReached(const QString &action, const QRect &asked, const winquery::WindowInfo &w)
{
    // A window can carry the maximised state while it is minimised, so both flags are read:
    // maximised but hidden in the task bar does not count as done.
    if (action == QLatin1String("maximize"))
        return w.maximized && !w.minimized;
    if (action == QLatin1String("minimize"))
        return w.minimized;
    // Restore is done when both states are gone. A window that leaves the minimised state and
    // comes back maximised has not reached this condition.
    if (action == QLatin1String("restore"))
        return !w.minimized && !w.maximized;
    // One comparison serves both actions. For topmost the right side is true and the flag must be
    // set; for untopmost it is false and the flag must be clear.
    if (action == QLatin1String("topmost") || action == QLatin1String("untopmost"))
        return w.topmost == (action == QLatin1String("topmost"));
    // Edges are compared, not sizes. Asked for (100,50 800x600), the edges are 100, 50, 899 and
    // 649; a window read at left 101 and right 900 passes, one at left 102 does not. The size may
    // thus be off by up to two pixels when opposite edges round apart.
    if (action == QLatin1String("move_resize"))
        return !w.minimized && !w.maximized && std::abs(w.rect.left() - asked.left()) <= 1
               && std::abs(w.rect.top() - asked.top()) <= 1 && std::abs(w.rect.right() - asked.right()) <= 1
               && std::abs(w.rect.bottom() - asked.bottom()) <= 1;
    // Reached by an action with no state to look for. Close is the one action of that kind, and
    // toolWindowControl answers it through closeAnswer before this function is used.
    return true;
}

// A close asks the window's program, which may ask to save or decline: the answer says
// whether the window went within the wait.
QJsonObject closeAnswer(const winquery::WindowInfo &target)
{
    // QElapsedTimer measures time passed and is not a wall clock reading, so a change of the
    // system time neither cuts the wait short nor stretches it.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const winquery::WindowInfo now = winquery::windowInfo(target.hwnd);
        // Gone means either that the handle no longer resolves, or that the window still exists
        // but is neither shown nor minimised, as when a program hides its window on close. A
        // minimised window is not shown either, so without the second flag it would be reported as
        // closed.
        if (now.hwnd == 0 || (!now.shown && !now.minimized))
            return mcpOkText(QStringLiteral("Closed %1: the window is gone.").arg(windowForAnswer(target)));
        // The time is checked after the reading, so the window is looked at at least once and a
        // close that finished during the last sleep is still noticed.
        if (waited.elapsed() >= kWindowControlWaitMs)
            break;
        sleepResponsive(25);
    }
    // Still being open is a normal answer, not an error: the request was delivered, and the
    // program may be waiting for the user. The seconds are worked out from the constant, 2000 /
    // 1000 = 2, so the text follows it when it changes.
    return mcpOkText(QStringLiteral("Asked %1 to close (a polite close request through the window manager), but it is "
                                    "still open after %2 s: it may be asking whether to save, or it declined. Look at "
                                    "it (screenshot_window) before asking again.")
                         .arg(windowForAnswer(target), QString::number(kWindowControlWaitMs / 1000)));
}

// Checks come first and in this order: the target, the action's name, then whether the window
// belongs to the client. After that one request goes to the window manager and the function waits
// for its effect. Errors are returned for a request that was refused; one that was accepted but is
// slow gets a normal answer that says so.
QJsonObject toolWindowControl(const QJsonObject &args)
{
    winquery::WindowInfo target;
    QString error;
    bool explicitTarget = false;
    if (!targetOrForeground(args, &target, &error, QStringLiteral("No foreground window"), &explicitTarget))
        return mcpError(error);
    const QJsonValue actionValue = args.value(QStringLiteral("action"));
    // An action that is missing or not a string becomes the empty string, which the list below
    // does not hold, so it ends in the same error as an unknown word. Lower-casing lets "Maximize"
    // through, and the comparisons from here on expect lower case.
    const QString action = actionValue.isString() ? actionValue.toString().toLower() : QString();
    static const QStringList kActions{QStringLiteral("maximize"), QStringLiteral("minimize"),
                                      QStringLiteral("restore"),  QStringLiteral("close"),
                                      QStringLiteral("topmost"),  QStringLiteral("untopmost"),
                                      QStringLiteral("move_resize")};
    // Because of this check the last else branch below can take whatever is left to be
    // move_resize. A new action needs an entry here, a branch below, a condition in
    // windowControlReached and a place in the registered enum.
    if (!kActions.contains(action))
        return mcpError(QStringLiteral("Invalid action (maximize/minimize/restore/close/topmost/untopmost/move_resize)"));
    // The client's own terminal or app is never closed, minimised or moved under it.
    if (isCallerHostWindow(target))
        return hostWindowRefusal(target, QStringLiteral("window_control"), explicitTarget);
    bool ok = false;
    QRect asked; // move_resize: the logical rectangle asked for
    // Taken before the request is sent. The wait below compares against this state and frame to
    // tell whether the window has moved at all; read any later, it might already show the new
    // frame.
    const winquery::WindowInfo before = winquery::windowInfo(target.hwnd);
    if (action == QLatin1String("maximize")) {
        ok = winquery::maximizeWindow(target.hwnd);
    } else if (action == QLatin1String("minimize")) {
        ok = winquery::minimizeWindow(target.hwnd);
    } else if (action == QLatin1String("restore")) {
        ok = winquery::restoreWindow(target.hwnd);
    } else if (action == QLatin1String("close")) {
        ok = winquery::closeWindow(target.hwnd);
    } else if (action == QLatin1String("topmost") || action == QLatin1String("untopmost")) {
        ok = winquery::setWindowTopmost(target.hwnd, action == QLatin1String("topmost"));
    } else {
        // All four values are required, so a caller that leaves out w does not get a window of
        // width 0 from the default in argInt. The return happens before any request, so the window
        // stays as it was.
        for (const char *key : {"x", "y", "w", "h"})
            if (!args.contains(QLatin1String(key)))
                return mcpError(QStringLiteral("move_resize needs x,y,w,h (virtual-desktop logical px)"));
        // The window may size itself in steps (a terminal's character cells): the window
        // manager rounds the size to them, and that is the size it is done at.
        const QRect given(argInt(args, "x", 0), argInt(args, "y", 0), argInt(args, "w", 0), argInt(args, "h", 0));
        // asked receives the rectangle the request settled on, size steps included, and the wait
        // compares with that one. Comparing with given would leave a terminal that rounds its size
        // looking as if it had not obeyed.
        ok = winquery::moveResizeWindow(target.hwnd, given, &asked);
    }
    // A refused request ends here, since waiting for an effect that cannot come would cost the
    // full two seconds.
    if (!ok)
        return mcpError(QStringLiteral("window_control '%1' failed (hwnd invalid / platform unsupported)").arg(action));
    // Close has its own wait: success there is the window's disappearance, which the loop below
    // treats as a reason to stop looking.
    if (action == QLatin1String("close"))
        return closeAnswer(target);
    // The window manager carries the request out on its own time: the answer gives the
    // frame the window has come to once it is done, not the one it had. It sets the
    // state first and gives the window its frame after, in steps (a size, then a place;
    // openbox also animates a minimise and a restore out of it, moving the frame
    // towards the bottom of the screen and back). So the answer waits until the state
    // is reached, the window is shown (or, minimised, hidden) and its frame has stayed
    // the same for a while; a maximize or a restore out of the maximised state also
    // waits for the frame to change. A minimised window keeps the frame it comes back to.
    // Waited as other tools wait, so the kill switch ends it and the program answers.
    const bool resizes = (action == QLatin1String("maximize") && !before.maximized)
                         || (action == QLatin1String("restore") && before.maximized);
    // Minimise is the one action after which the window should be hidden. For the others it must
    // be shown, so a restore whose flags are already clear still waits until the window is back on
    // the screen.
    const bool wantShown = action != QLatin1String("minimize");
    QElapsedTimer waited;
    waited.start();
    bool applied = false;
    // The time at which the state was reached, in milliseconds of this wait; -1 stands for not
    // reached, because 0 is a possible time.
    qint64 appliedAt = -1;
    // Starting from the old frame at time 0 means a window that does not move counts as still from
    // the beginning, and topmost or an unneeded maximize need not wait for a frame change.
    QRect lastFrame = before.rect;
    qint64 frameSince = 0;
    for (;;) {
        const winquery::WindowInfo now = winquery::windowInfo(target.hwnd);
        // The window can be closed by its program or the user meanwhile. applied then keeps what
        // the last successful reading said.
        if (now.hwnd == 0)
            break;
        applied = windowControlReached(action, asked, now) && now.shown == wantShown;
        if (now.rect != lastFrame) {
            lastFrame = now.rect;
            frameSince = waited.elapsed();
        }
        // A state that is reached and lost again starts the count anew, so a passing flicker while
        // the window manager works does not end the wait.
        if (!applied)
            appliedAt = -1;
        else if (appliedAt < 0)
            appliedAt = waited.elapsed();
        // Stillness counts from the later of two moments, the last change of the frame and the
        // state being reached. With the state reached at 100 ms and the last frame change at 180
        // ms, the window is still from 330 ms on; an early quiet spell before the state arrived
        // does not count.
        const bool still = applied && waited.elapsed() - std::max(frameSince, appliedAt) >= kWindowFrameStillMs;
        const bool framePlaced = now.rect != before.rect;
        // For an action expected to change the size, stillness alone is not enough, as the old
        // frame is still too until the new one arrives. Either the frame differs from the one
        // before or 500 ms have passed since the state was reached, so a window whose maximised
        // frame equals its old one, reached at 100 ms, ends at about 600 ms.
        const bool settled = still && (!resizes || framePlaced || waited.elapsed() - appliedAt >= kWindowFrameFollowMs);
        // The limit is 2000 ms without the state and 2500 ms with it. A state that arrives at 1900
        // ms thus still leaves time for the frame to follow.
        if (settled || waited.elapsed() >= kWindowControlWaitMs + (applied ? kWindowFrameFollowMs : 0))
            break;
        sleepResponsive(25);
    }
    winquery::WindowInfo fresh;
    // Called for the full record, not for the rectangle it returns: the answer also needs the
    // minimised flag as it is now.
    freshRect(target, &fresh);
    const QRect r = fresh.rect;
    // The request itself was accepted, so the text says ok even when applied is false, and the
    // last placeholder then adds that the window manager is not done yet. The rectangle is the
    // latest reading either way.
    return mcpOkText(QStringLiteral("window_control '%1' on %2 ok. Now logical rect (%3,%4 %5x%6)%7.%8")
                         .arg(action, windowForAnswer(target), num(r.left()), num(r.top()), num(r.width()), num(r.height()),
                              fresh.minimized ? QStringLiteral(" [minimized]") : QString(),
                              applied ? QString()
                                      : QStringLiteral(" The window manager had not carried it out within %1 s; "
                                                       "list_visible_windows shows the window's state later.")
                                            .arg(kWindowControlWaitMs / 1000)));
}

// Cuts the window's rectangle out of a picture of the desktop, unlike toolScreenshotWindow, which
// asks for the window's own content. Whatever lies on top of the window within that rectangle is
// in the picture too.
QJsonObject toolScreenshotActiveWindow(const QJsonObject &)
{
    const winquery::WindowInfo fg = winquery::foregroundWindow();
    if (fg.hwnd == 0)
        return mcpError(QStringLiteral("No foreground window or platform not supported"));
    // Without an area there is nothing to cut out. This is checked before the screens are grabbed,
    // which is the costly part.
    if (!rectValid(fg.rect) || fg.rect.isNull())
        return mcpError(QStringLiteral("Foreground window has empty rect"));
    // All screens are taken, not just one, because a window can straddle two of them and its
    // picture is then put together from both.
    const QList<ScreenSnapshot> snapshots = ScreenCaptureService::instance().grabAllScreens(false);
    if (snapshots.isEmpty())
        return mcpError(QStringLiteral("No screens available"));
    // The area is given in logical coordinates, and the text below promises the client an image
    // with one pixel for each logical pixel. That promise is what lets it click by the pixels it
    // reads off without scaling.
    const QImage picture = composeDesktopArea(snapshots, fg.rect.left(), fg.rect.top(), fg.rect.width(), fg.rect.height());
    if (picture.isNull())
        return mcpError(QStringLiteral("Window rect out of bounds"));
    const QString w = num(fg.rect.width()), h = num(fg.rect.height());
    return imageAndText(
        QPixmap::fromImage(picture),
        QStringLiteral("Captured window \"%1\". This image is %2x%3 pixels and its pixels ARE the window's logical "
                       "coordinates (top-left of image = window top-left). To click something you see here, call "
                       "click{x,y,origin:\"active_window\"} with the pixel coordinates you read off THIS image — do NOT "
                       "do any DPI / scaling math yourself, the tool maps it for you. (Window logical rect: %2x%3 @ "
                       "(%4,%5).)")
            .arg(fg.title, w, h, num(fg.rect.left()), num(fg.rect.top())));
}

// Captures the window, reads its place, puts a minimised window back, and only then decides
// whether the image is worth sending. Everything that needs the window on the screen must stand
// between the capture and reminimizeAfterCapture.
QJsonObject toolScreenshotWindow(const QJsonObject &args)
{
    winquery::WindowInfo target;
    QString error, note;
    if (!resolveTargetWindow(args, &target, &error, &note))
        return mcpError(error);
    // Read before the capture, because restoring a minimised window can take the foreground, and
    // the window that had it would no longer be known.
    const quint64 previousForeground = winquery::foregroundWindow().hwnd;
    // Starts at the worst value, so a capture that does not report its confidence ends in a
    // warning and not in a picture presented as settled.
    FrameConfidence confidence = FrameConfidence::Blank;
    const QPixmap shot = ScreenCaptureService::instance().captureWindow(target.hwnd, &confidence, FramePolicy::Settle);
    if (shot.isNull()) {
        // A failed capture may already have restored the window, so it is put back on this path
        // too. The sentence returned is dropped: the error speaks for itself.
        reminimizeAfterCapture(target, previousForeground);
        return mcpError(QStringLiteral("captureWindow failed for \"%1\" (hwnd=%2) — window may have closed, or "
                                       "the window's own picture and the screen-grab fallback both returned nothing.")
                            .arg(target.title, num(qint64(target.hwnd))));
    }
    // Must come before the window is minimised again: the client gets this corner to add to the
    // pixels it reads off the image, and it should be the place the window had while it was
    // captured.
    const QRect r = freshRect(target);
    const QString minimised = reminimizeAfterCapture(target, previousForeground);
    QString warning;
    if (confidence == FrameConfidence::Blank)
        warning = QStringLiteral(
            "\n\n⚠ FRAME WARNING: this capture came back as one flat colour and stayed that way across retries. For a "
            "Chromium / Electron window that almost always means a DROPPED FRAME, not an empty UI. Do NOT "
            "conclude the window is blank or broken from this image — verify with list_ui_elements (the accessibility tree reads "
            "live control state and cannot drop frames), or call wait_for_ui_idle and capture again.");
    else if (confidence == FrameConfidence::Unconfirmed)
        warning = QStringLiteral(
            "\n\n⚠ FRAME WARNING: the content was still changing while capturing (animation, video or a page still "
            "loading), so this image is a single instant and may be torn or half-rendered. Call wait_for_ui_idle first "
            "if you need a settled view, and prefer list_ui_elements for questions about UI structure.");

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A reference to one shared slot that outlives the call. It remembers a single shot, so
    // capturing window A, then B, then A again sends A's image again.
    LastShot &last = lastShotSlot();
    // Only a stable frame is compared or remembered. A blank or half-drawn frame may match another
    // bad one, and calling the window unchanged on that ground would tell the client something the
    // picture cannot show.
    if (confidence == FrameConfidence::Stable) {
        const QByteArray hash = imageHash(shot);
        const bool force = argBool(args, "force", false);
        // force skips the comparison but not the storing below, so the next call can again be
        // answered in short. The wall clock can be set back, so a stored time later than now
        // counts as no match; otherwise the negative difference would pass the 15 s test.
        if (!force && last.valid && last.window == target.hwnd && last.hash == hash && last.width == shot.width()
            && last.height == shot.height() && last.atMs <= now && now - last.atMs <= 15000) {
            // Returns without touching the slot, whose time stays that of the image actually sent.
            // With an image sent at second 10, a call at second 24 answers "14.0 s ago"; one at
            // second 26 is 16 s away and gets the image again.
            return mcpOkText(
                QStringLiteral("UNCHANGED — \"%1\" (hwnd=%2) is pixel-identical to your previous screenshot of it %3 s "
                               "ago, so the image is omitted to save context: that earlier image is still exactly what "
                               "the window shows. If you just performed an action, it changed nothing visible. If you "
                               "can no longer see that earlier image, call again with force:true.%4")
                    .arg(target.title, num(qint64(target.hwnd)), QString::number((now - last.atMs) / 1000.0, 'f', 1),
                         note + minimised));
        }
        // All fields are written together with valid last, and just when the image is really being
        // sent, since the short answer refers the client to an image it has received.
        last.window = target.hwnd;
        last.hash = hash;
        last.width = shot.width();
        last.height = shot.height();
        last.atMs = now;
        last.valid = true;
    } else {
        // The image sent now is an unsettled one, so the stored shot is no longer the client's
        // previous screenshot, and "unchanged" would point at the wrong picture.
        last.valid = false;
    }
    const QString id = num(qint64(target.hwnd));
    return imageAndText(
        shot, QStringLiteral("Captured window \"%1\" (hwnd=%2) — its OWN content, even if occluded on screen. This image "
                             "is %3x%4 px = the window's local logical coordinates (0,0 = window top-left). The window's "
                             "rect in virtual-desktop logical coords is (%5,%6 %3x%4). To CLICK something you see here: "
                             "first bring the window to front with activate_window{hwnd:%2} (an occluded window is NOT "
                             "clickable in place), then click{x:%5+localX, y:%6+localY, origin:\"desktop\"} — add the "
                             "window's top-left to the pixel you read off THIS image; do NOT do any DPI/scaling math, "
                             "the tool maps it for you.%7%8")
                  .arg(target.title, id, num(r.width()), num(r.height()), num(r.left()), num(r.top()), warning,
                       note + minimised));
}

// Captures like toolScreenshotWindow, then draws a numbered box on the picture for each element
// the accessibility tree lists. The number on a box and the index in the marks list come from the
// same element id, so what the client reads off the picture matches the list.
QJsonObject toolScreenshotWithMarks(const QJsonObject &args)
{
    winquery::WindowInfo target;
    QString error;
    // Going through QVariant accepts the handle as a number or as a string of digits. Unlike
    // targetOrForeground, this tool looks at the values: hwnd 0 or a title of blanks counts as not
    // given, and the foreground window is captured.
    const quint64 wanted = args.value(QStringLiteral("hwnd")).toVariant().toULongLong();
    const QString title = args.value(QStringLiteral("title_contains")).toString().trimmed();
    if (wanted != 0 || !title.isEmpty()) {
        if (!resolveTargetWindow(args, &target, &error, nullptr))
            return mcpError(error);
    } else {
        target = winquery::foregroundWindow();
        if (target.hwnd == 0)
            return mcpError(QStringLiteral("No foreground window to capture — pass 'hwnd' (from list_visible_windows)."));
    }
    // Below 1 the listing's own default; above, a bound no window of people's needs.
    int max = argInt(args, "max", 80);
    // With 80 as the default, a call without max lists up to 80 elements. 0 or -5 gives 200, and
    // anything above kMaxListedElements is cut down to it.
    max = max < 1 ? 200 : std::min(max, kMaxListedElements);

    const quint64 previousForeground = winquery::foregroundWindow().hwnd;
    FrameConfidence confidence = FrameConfidence::Blank;
    QPixmap shot = ScreenCaptureService::instance().captureWindow(target.hwnd, &confidence, FramePolicy::Settle);
    if (shot.isNull()) {
        // As in toolScreenshotWindow, a window restored for the attempt goes back to being
        // minimised although there is no picture.
        reminimizeAfterCapture(target, previousForeground);
        return mcpError(QStringLiteral("captureWindow failed for \"%1\" (hwnd=%2) — window may have closed, or "
                                       "the window's own picture and the screen-grab fallback both returned nothing.")
                            .arg(target.title, num(qint64(target.hwnd))));
    }
    const QRect r = freshRect(target);
    // The elements are read while the window is shown: a minimised window's controls
    // report no place on the screen.
    QString listError;
    const QList<a11y::UiElement> elements = a11y::listClickableElements(target.hwnd, max, &listError);
    // Stands after the listing, which needs the window shown, and before the check for an empty
    // list, so the window is put back even when the answer is an error.
    const QString minimised = reminimizeAfterCapture(target, previousForeground);
    // The listing's own message is preferred because it can name a cause. An empty message means
    // the listing ran and found nothing.
    if (elements.isEmpty())
        return mcpError(listError.isEmpty() ? QStringLiteral("No interactive elements to mark") : listError);

    const qreal ratio = shot.devicePixelRatio();
    // A painter on a pixmap with ratio 2 would double every coordinate, while the element
    // rectangles are already in physical pixels. With the ratio set to 1 for the drawing, one
    // painter unit is one pixel of the picture.
    shot.setDevicePixelRatio(1.0);
    {
        // Element rectangles are relative to the desktop, the picture to the window's corner. If
        // that corner maps to (200,100), an element at (260,140) is drawn at (60,40). The block
        // around the painter matters: it has to end painting before the pixmap is changed and used
        // below.
        const QPoint origin = winquery::logicalToPhysical(r.topLeft());
        QPainter painter(&shot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font = painter.font();
        // Given in pixels and not points, so that the digits fit the label strip of 17 pixels
        // whatever the resolution of the screen.
        font.setPixelSize(15);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        for (const a11y::UiElement &e : elements) {
            const QRect box = e.rect.translated(-origin);
            // An element without a usable place gets no box, but it stays in the marks list below.
            // The null test reads the untranslated rectangle.
            if (!rectValid(box) || e.rect.isNull())
                continue;
            // Disabled elements are drawn in grey, so they can be told apart in the picture as
            // well as by the enabled field in the list.
            const QColor colour = e.enabled ? QColor(255, 59, 48) : QColor(153, 153, 153);
            painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
            // Cuts off the first three characters of the id and keeps the rest as the label. The
            // marks list makes its index with the same cut; change both together, or the picture
            // and the list drift apart.
            const QString label = e.id.mid(3);
            // The label sits on top of the box, 17 pixels high, and grows with its digits: "42"
            // gives 14 + 9 * 2 = 32 pixels. For a box at the upper edge, say top 10, the place
            // would be -7, so it is held at 0 and overlaps the box instead of being cut off.
            const QRect labelRect(box.left(), std::max(0, box.top() - 17), 14 + 9 * int(label.size()), 17);
            painter.fillRect(labelRect, colour);
            painter.setPen(Qt::white);
            painter.drawText(labelRect, Qt::AlignCenter, label);
        }
    }
    // Puts back the ratio the capture came with, so the marked picture is encoded under the same
    // conditions as an unmarked one.
    shot.setDevicePixelRatio(ratio);

    QJsonArray marks;
    // Runs over the elements as listed, those without a box included. toInt() makes the index a
    // JSON number; an id whose rest is not a number would come out as 0.
    for (const a11y::UiElement &e : elements)
        marks.append(QJsonObject{{QStringLiteral("index"), e.id.mid(3).toInt()},
                                 {QStringLiteral("name"), e.name},
                                 {QStringLiteral("controlType"), e.controlType},
                                 {QStringLiteral("enabled"), e.enabled}});
    QString warning;
    // The warnings differ from those of toolScreenshotWindow: a bad picture spoils only the
    // background here, since the boxes and the list were read from the accessibility tree and not
    // from the pixels.
    if (confidence == FrameConfidence::Blank)
        warning = QStringLiteral(
            "\n\n⚠ FRAME WARNING: the background image came back as one flat colour across retries — for a Chromium / "
            "Electron window that means a DROPPED FRAME, not an empty UI. The numbered boxes below still come "
            "from the live accessibility tree and remain valid, so prefer click_mark / list_ui_elements over reading the picture.");
    else if (confidence == FrameConfidence::Unconfirmed)
        warning = QStringLiteral("\n\n⚠ FRAME WARNING: content was still changing while capturing, so the background "
                                 "image may be torn. The numbered boxes come from the live accessibility tree and are unaffected.");
    // Nine values go in with one call, so the title and the names inside the JSON cannot be
    // mistaken for placeholders. The warning and the note on minimising share the last one, and
    // both may be empty.
    return imageAndText(
        shot,
        QStringLiteral("Numbered %1 interactive element(s) on window \"%2\" (hwnd=%3) — this is the window's OWN "
                       "content, captured even if it is occluded or minimised. Each red box has an index; call "
                       "click_mark with that index to click it (its accessibility action — no mouse movement, and it works without "
                       "bringing the window to front). The image is the FULL window in logical pixels (%4x%5) — same "
                       "unit as click{} and list_ui_elements — and the window sits at (%6,%7), so a point (px,py) read "
                       "off this image is click{x:%6+px, y:%7+py, origin:\"desktop\"} with no DPI math. Prefer "
                       "click_mark anyway: it needs no coordinates and does not require the window to be in front. "
                       "'max' limits how many elements get boxed, not how much of the window you see. marks JSON: %8%9")
            .arg(num(elements.size()), target.title, num(qint64(target.hwnd)), num(r.width()), num(r.height()),
                 num(r.left()), num(r.top()), compactJson(marks), warning + minimised));
}

// Only reads: it maps the window's corners and its centre from logical to physical coordinates and
// reports both sides. The ratio measured from the window stands next to the one Qt reports for the
// screen, so that a mapping that disagrees with the screen can be seen.
QJsonObject toolDiagnoseCoordinates(const QJsonObject &args)
{
    winquery::WindowInfo target;
    QString error;
    if (!targetOrForeground(args, &target, &error, QStringLiteral("No foreground window")))
        return mcpError(error);
    const QRect r = target.rect;
    // Built from the inclusive edges: left 100 and right 899 make a width of 800.
    const int w = r.right() - r.left() + 1, h = r.bottom() - r.top() + 1;
    const QPoint p = winquery::logicalToPhysical(QPoint(r.left(), r.top()));
    // The last pixel inside the window is mapped, not the first one beyond it, because the point
    // beyond may lie on a neighbouring screen with another scale. The 1 is added again after the
    // mapping.
    const QPoint q = winquery::logicalToPhysical(QPoint(r.right(), r.bottom()));
    const int pw = q.x() + 1 - p.x(), ph = q.y() + 1 - p.y();
    // Measured, not asked for. If the mapping were a plain doubling, edges 100 and 899 would map
    // to 200 and 1798, giving 1599 / 800 = 1.99875: the JSON carries that value and the text shows
    // 2.00. An empty window gives 0 and no division by zero.
    const double ratio = w > 0 ? double(pw) / double(w) : 0.0;
    // The sum is made in 64 bits so that large coordinates cannot overflow an int. Edges 100 and
    // 899 give 999 / 2 = 499.
    const QPoint centre(int((qint64(r.left()) + r.right()) / 2), int((qint64(r.top()) + r.bottom()) / 2));
    const QPoint d = winquery::logicalToPhysical(centre);
    // Null when the centre lies on no screen, for instance with a window dragged mostly off the
    // desktop. The answer then has an empty screen name and a screenDpr of 0.
    QScreen *screen = QGuiApplication::screenAt(centre);
    const QString screenName = screen ? screen->name() : QString();
    const double screenRatio = screen ? screen->devicePixelRatio() : 0.0;
    const QJsonObject json{
        {QStringLiteral("hwnd"), qint64(target.hwnd)},
        {QStringLiteral("title"), target.title},
        {QStringLiteral("logical"),
         QJsonObject{{QStringLiteral("x"), r.left()}, {QStringLiteral("y"), r.top()}, {QStringLiteral("w"), w},
                     {QStringLiteral("h"), h}}},
        {QStringLiteral("physical"),
         QJsonObject{{QStringLiteral("x"), p.x()}, {QStringLiteral("y"), p.y()}, {QStringLiteral("w"), pw},
                     {QStringLiteral("h"), ph}}},
        {QStringLiteral("dpr"), ratio},
        {QStringLiteral("screen"), screenName},
        {QStringLiteral("screenDpr"), screenRatio},
        {QStringLiteral("testPoint"),
         QJsonObject{{QStringLiteral("logicalX"), centre.x()},
                     {QStringLiteral("logicalY"), centre.y()},
                     {QStringLiteral("physicalX"), d.x()},
                     {QStringLiteral("physicalY"), d.y()}}}};
    // One substitution of all thirteen values: a title holding "%5" moves nothing.
    return mcpOkText(
        QStringLiteral("Coordinates for \"%1\" (hwnd=%2): logical rect (use THIS for click/list_visible_windows) "
                       "(%3,%4 %5x%6); physical/accessibility rect (%7,%8 %9x%10); DPR=%11 on screen %12. Always pass LOGICAL "
                       "coords — the tool maps logical→physical for you.\nJSON: %13")
            .arg(target.title, num(qint64(target.hwnd)), num(r.left()), num(r.top()), num(w), num(h), num(p.x()),
                 num(p.y()), num(pw), num(ph), QString::number(ratio, 'f', 2), screenName, compactJson(json)));
}

} // namespace windowfamily

// Each entry ties a tool's name and its argument schema to the handler that runs it. The number
// after the name is 0 for the tools that read or capture and 2 for those that change the focus, a
// window, a dialog or the selection. Limits and defaults written in the descriptions are text for
// the client; the handlers apply their own, so both have to be changed together.
void registerWindowTools(McpToolDispatcher &dispatcher)
{
    using namespace windowfamily;
    const auto str = [](const QString &description) {
        return objType({{"type", QStringLiteral("string")}, {"description", description}});
    };
    const auto integer = [](const QString &description) {
        return objType({{"type", QStringLiteral("integer")}, {"description", description}});
    };
    // For arguments whose name says enough, such as the x, y, w and h of window_control.
    const auto plainInteger = [] { return objType({{"type", QStringLiteral("integer")}}); };
    // Used for the tools that answer with a picture. The spec is taken by value, so the flag is
    // set on this function's own copy before it is moved on.
    const auto screen = [](ToolSpec spec) {
        spec.screen = true;
        return withImageOutput(std::move(spec));
    };

    // Takes no arguments. The handles listed here are what the other tools accept as hwnd.
    dispatcher.registerTool(readsScreen(toolSpec(
        QStringLiteral("list_visible_windows"), 0,
        QStringLiteral("List visible top-level windows on the current desktop, in front-to-back Z order. The system "
                       "shell (taskbar, desktop), tool windows, minimised windows and untitled windows are left out. "
                       "Each entry gives the title, the window class and the rectangle in logical pixels (plus hwnd, "
                       "pid and process). Call this before screenshot_region or mouse_move to find a target window, "
                       "and to get the hwnd the other window tools take."),
        schemaNoProps(), toolListVisibleWindows)));

    // Has no target argument: the handler ignores what it is given and takes the foreground window
    // at the time of the call.
    dispatcher.registerTool(screen(toolSpec(
        QStringLiteral("screenshot_active_window"), 0,
        QStringLiteral("Capture the current foreground window (whichever app the user has focused). Returns PNG + a "
                       "text note with the captured window's title and rect."),
        schemaNoProps(), toolScreenshotActiveWindow)));

    // Neither hwnd nor title_contains is marked as required, since either will do; a call with
    // neither is left to resolveTargetWindow in the handler. The 15 s in the text repeat the 15000
    // ms in toolScreenshotWindow.
    dispatcher.registerTool(screen(toolSpec(
        QStringLiteral("screenshot_window"), 0,
        QStringLiteral(
            "Capture a SPECIFIC window's OWN content by hwnd or title — even if it is occluded by other windows, in the "
            "background, or minimized (you do NOT need to bring it to front first). Works for GPU-drawn windows "
            "too (Electron/Chromium) through the X server's window pictures (Composite). Pass hwnd (from "
            "list_visible_windows, preferred) or title_contains (a case-insensitive substring of the title, minimised "
            "windows included). Returns a PNG and the window's logical rectangle. This is the reliable way to see a "
            "background or hidden app without disturbing the user's focus.\n"
            "LIMITATION — dropped frames: Chromium and Electron windows draw less often (or not at all) while "
            "they are in the background or covered, so an image can come back blank or half-rendered. The tool retries and marks a suspect frame with a \"FRAME "
            "WARNING\" in its text output — heed it. Questions of UI structure (does a panel or button exist?) belong "
            "to list_ui_elements, which reads the live accessibility tree and cannot drop frames; the screenshot is a "
            "visual reference.\n"
            "A window that is pixel-identical to your previous screenshot of it (same window, within 15 s, no other "
            "image returned in between) comes back as a short \"UNCHANGED\" note without the image; \"force:true\" "
            "always returns the image."),
        objectSchema(
            {{QStringLiteral("hwnd"),
              integer(QStringLiteral("Target window handle from list_visible_windows (preferred, exact)."))},
             {QStringLiteral("force"),
              objType({{"type", QStringLiteral("boolean")},
                       {"default", false},
                       {"description", QStringLiteral("Return the image even if it is identical to your previous "
                                                      "screenshot (use when that earlier image is no longer in your "
                                                      "context).")}})},
             {QStringLiteral("title_contains"),
              str(QStringLiteral("Substring of the window title (case-insensitive); resolves to the first matching "
                                 "window, including minimized ones. Use when you have no hwnd."))}}),
        toolScreenshotWindow)));

    // Here too the schema asks for nothing, and the handler settles the target. Unlike
    // window_control, it does not fall back to the foreground window by itself, as activating that
    // would change nothing.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("activate_window"), 2,
        QStringLiteral("Bring a window to the foreground by hwnd or title — restores it if minimized, raises it above "
                       "others, and gives it focus (like clicking its entry in a task bar). Pass hwnd (from "
                       "list_visible_windows) or title_contains. Use it before clicking or typing into a background or "
                       "minimised window: screenshot_window can see an occluded window, but interacting with it needs "
                       "activation first. Because it changes focus it is gated like automation (opt-in + armed). "
                       "Returns {ok, hwnd, title, rect}."),
        objectSchema({{QStringLiteral("hwnd"), integer(QStringLiteral("Target window handle from list_visible_windows."))},
                      {QStringLiteral("title_contains"),
                       str(QStringLiteral("Substring of the window title (case-insensitive), incl. minimized."))}}),
        toolActivateWindow));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("read_window_text"), 0,
        QStringLiteral("Read ALL readable text inside a window over the accessibility bus (AT-SPI) — static labels, error messages, "
                       "table/list content, input-field values — not just clickable controls (that's "
                       "list_ui_elements). Use it to read what an app says without OCR. Target by hwnd or "
                       "title_contains; the foreground window by default. Answers with lines of the form "
                       "\"ControlType: text\"."),
        objectSchema({{QStringLiteral("hwnd"), integer(QStringLiteral("Target window (from list_visible_windows); omit = foreground"))},
                      {QStringLiteral("title_contains"),
                       str(QStringLiteral("Title substring to resolve the window (alt to hwnd)"))},
                      {QStringLiteral("max"), integer(QStringLiteral("Max text lines, 10..1000 (default 300)"))}}),
        toolReadWindowText));

    // Only action is required. x, y, w and h matter to move_resize alone, which a flat list of
    // required names cannot express, so the handler checks for them. The enum has to name the same
    // seven words as kActions.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("window_control"), 2,
        QStringLiteral("Control a window's geometry / lifecycle: maximize, minimize, restore, close (a polite close "
                       "request through the window manager — may prompt to save), topmost/untopmost (always-on-top), or move_resize to a virtual-desktop "
                       "logical rect (x,y,w,h). Target by hwnd or title_contains; the foreground window by default. Use "
                       "it to tidy the layout, close a stray dialog or place windows side by side. Gated as automation."),
        objectSchema({{QStringLiteral("action"),
                       objType({{"type", QStringLiteral("string")},
                                {"enum", QJsonArray{QStringLiteral("maximize"), QStringLiteral("minimize"),
                                                    QStringLiteral("restore"), QStringLiteral("close"),
                                                    QStringLiteral("topmost"), QStringLiteral("untopmost"),
                                                    QStringLiteral("move_resize")}}})},
                      {QStringLiteral("hwnd"), integer(QStringLiteral("Target window; omit = foreground"))},
                      {QStringLiteral("title_contains"), str(QStringLiteral("Title substring to resolve the window"))},
                      {QStringLiteral("x"), plainInteger()},
                      {QStringLiteral("y"), plainInteger()},
                      {QStringLiteral("w"), plainInteger()},
                      {QStringLiteral("h"), plainInteger()}},
                     {QStringLiteral("action")}),
        toolWindowControl));

    dispatcher.registerTool(readsScreen(toolSpec(
        QStringLiteral("wait_for_element"), 0,
        QStringLiteral("Wait until a UI element matching text/automation_id/control_type meets a condition, then return — "
                       "instead of sleeping and re-screenshotting. Conditions: 'appear'(default) / 'disappear' / "
                       "'enabled'. hwnd or title_contains scopes the search to one window (the foreground window by "
                       "default); with title_contains the tool also waits, within timeout_ms, for that window to "
                       "appear — e.g. a dialog that is still opening. Use it after clicking something that loads or "
                       "navigates, e.g. wait_for_element{text:'Done', condition:'appear'}. Returns when the condition "
                       "is met or on timeout."),
        objectSchema(
            {{QStringLiteral("text"), str(QStringLiteral("Element name contains this text (case-insensitive)"))},
             {QStringLiteral("automation_id"), str(QStringLiteral("Exact automation id to match (the control's accessible id)"))},
             {QStringLiteral("control_type"), str(QStringLiteral("Match control type, e.g. Button/Edit/Text/ListItem"))},
             {QStringLiteral("condition"),
              objType({{"type", QStringLiteral("string")},
                       {"enum", QJsonArray{QStringLiteral("appear"), QStringLiteral("disappear"),
                                           QStringLiteral("enabled")}},
                       {"default", QStringLiteral("appear")}})},
             {QStringLiteral("timeout_ms"), integer(QStringLiteral("Max wait 200..30000 (default 5000)"))},
             {QStringLiteral("poll_ms"), integer(QStringLiteral("Poll interval 50..2000 (default 200)"))},
             {QStringLiteral("hwnd"), integer(QStringLiteral("Target window; omit = foreground"))},
             {QStringLiteral("title_contains"), str(QStringLiteral("Title substring to resolve the window"))}}),
        toolWaitForElement)));

    // Both arguments are optional, and the handler takes the foreground window when neither key is
    // present.
    dispatcher.registerTool(readsScreen(toolSpec(
        QStringLiteral("diagnose_coordinates"), 0,
        QStringLiteral("Diagnose the coordinate mapping for a window (hwnd/title_contains; default foreground): returns "
                       "its logical rect (what click origin:desktop and list_visible_windows use), its physical/accessibility "
                       "rect, the DPR, the screen, and a test-point logical→physical mapping. Use it when clicks land "
                       "off target on a mixed-DPI multi-monitor setup, to confirm the tool's logical-to-physical "
                       "conversion. Read-only."),
        objectSchema({{QStringLiteral("hwnd"), integer(QStringLiteral("Target window; omit = foreground"))},
                      {QStringLiteral("title_contains"),
                       str(QStringLiteral("Title substring to resolve the window (alt to hwnd)"))}}),
        toolDiagnoseCoordinates)));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("get_selected_text"), 0,
        QStringLiteral("Read the text the user (or you) currently has SELECTED, through the control's accessible text (AT-SPI) — from "
                       "the focused editor/document/input. Use it to grab a selection to edit or quote, or to verify "
                       "what got selected. hwnd or title_contains scopes it to a window; the focused control is the "
                       "default."),
        objectSchema({{QStringLiteral("hwnd"), integer(QStringLiteral("Fallback window if no focus; omit = focused control"))},
                      {QStringLiteral("title_contains"), str(QStringLiteral("Title substring to resolve the window"))}}),
        toolGetSelectedText));

    // Marked 2 although it copies or types nothing: it changes the user's selection. text is
    // required, as there is no sensible default for what to look for.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("select_text"), 2,
        QStringLiteral("Select the first occurrence of some text inside the focused editor/document (found and "
                       "selected through the control's accessible text, AT-SPI), so you can then copy it (press_key{key:'c',modifiers:['ctrl']} "
                       "+ clipboard_get) or replace it (type_text). Case-insensitive. hwnd or title_contains scopes it "
                       "to a window; the focused control is the default."),
        objectSchema({{QStringLiteral("text"), str(QStringLiteral("Text to find and select"))},
                      {QStringLiteral("hwnd"), integer(QStringLiteral("Fallback window; omit = focused control"))},
                      {QStringLiteral("title_contains"), str(QStringLiteral("Title substring to resolve the window"))}},
                     {QStringLiteral("text")}),
        toolSelectText));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("dismiss_dialog"), 2,
        QStringLiteral("Dismiss a modal dialog that is blocking you: clicks its confirm/close button. button_text picks a "
                       "specific button (e.g. 'Save', 'Don't Save', 'Cancel'); without it the tool tries common "
                       "defaults (OK/Yes/Close/确定/关闭) — but a dialog that also offers No or Cancel is a question, "
                       "and then nothing is clicked and its buttons are named so you can choose. The foreground window "
                       "is the default target. Use it to get past a dialog that pops up in the middle of a task."),
        objectSchema({{QStringLiteral("button_text"),
                       str(QStringLiteral("Exact/substring of the button to click; omit = try OK/Yes/Close defaults"))},
                      {QStringLiteral("hwnd"), integer(QStringLiteral("Target window; omit = foreground"))},
                      {QStringLiteral("title_contains"), str(QStringLiteral("Title substring to resolve the window"))}}),
        toolDismissDialog));

    // Only path is required; the tool looks for the dialog itself and therefore takes neither hwnd
    // nor title_contains, unlike dismiss_dialog.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("handle_file_dialog"), 2,
        QStringLiteral("Drive a native Open/Save file dialog: types the file path into the filename field and clicks "
                       "Open (or Save). Pass path (a full file path); omit action and the Open or Save button is found "
                       "automatically. Use it whenever an app opens a file picker — far more reliable than clicking "
                       "through the folder tree. Call it right after the click that opens the picker: it finds the "
                       "dialog itself (the foreground dialog, or a visible one titled like \"打开/另存为/Open/Save "
                       "As\", brought to the front) and waits up to timeout_ms for it to appear."),
        objectSchema({{QStringLiteral("path"), str(QStringLiteral("Full file path to type into the filename field"))},
                      {QStringLiteral("action"),
                       objType({{"type", QStringLiteral("string")},
                                {"enum", QJsonArray{QStringLiteral("open"), QStringLiteral("save")}},
                                {"description", QStringLiteral("Which button to click after typing the path. Omit to "
                                                               "detect it (tries Open, then Save).")}})},
                      {QStringLiteral("timeout_ms"),
                       objType({{"type", QStringLiteral("integer")},
                                {"default", 3000},
                                {"description",
                                 QStringLiteral("How long to wait for the dialog to appear (0-15000 ms).")}})}},
                     {QStringLiteral("path")}),
        toolHandleFileDialog));

    // The default of 80 is the one toolScreenshotWithMarks passes to argInt. The upper bound,
    // kMaxListedElements, is not mentioned to the client; a larger max is cut down to it without
    // an error.
    dispatcher.registerTool(screen(toolSpec(
        QStringLiteral("screenshot_with_marks"), 0,
        QStringLiteral("Capture a window with numbered boxes drawn over every interactive UI element (Set-of-Marks). "
                       "Returns the annotated image plus a marks list (index → name/controlType). Use it when you need "
                       "to see the layout to decide what to click, then call click_mark with the index of the chosen "
                       "box — far more reliable than guessing coordinates. It captures the window's own content "
                       "as the X server keeps it (Composite), so an occluded or minimised window still comes out complete and "
                       "uncovered. The whole window is always returned: max caps how many elements get boxed, not how "
                       "much of the window is shown. The image is in logical pixels (the unit of click), so a point "
                       "read off it plus the window's top-left corner is a valid click coordinate — but click_mark is "
                       "better: it uses the control's accessibility action, needs no coordinates and works on a background window. An "
                       "optional hwnd targets a specific window; the foreground window is the default."),
        objectSchema({{QStringLiteral("hwnd"), integer(QStringLiteral("Target window; omit = foreground"))},
                      {QStringLiteral("title_contains"),
                       str(QStringLiteral("Title substring to resolve the window (alt to hwnd); matches minimised "
                                          "windows too"))},
                      {QStringLiteral("max"),
                       integer(QStringLiteral("Max elements to box (default 80). Does NOT crop the image — you always "
                                              "get the whole window"))}}),
        toolScreenshotWithMarks)));
}

} // namespace vorpix::mcptools
