#include "mcp/keyboardguards.h"

#include "base/logger.h"
#include "capture/input/automation.h"
#include "desktop/userpresenceservice.h"
#include "desktop/winquery.h"
#include "mcp/mcptargets.h"
#include "mcp/mcptools.h"

#include <QElapsedTimer>

namespace vorpix::mcptools {

namespace {

constexpr QChar kEllipsis(0x2026);

QString cutWithEllipsis(const QString &text, int maxUnits, QString *ellipsis)
{
    if (text.size() <= maxUnits) {
        *ellipsis = QString();
        return text;
    }
    *ellipsis = QString(kEllipsis);
    return text.left(maxUnits);
}

} // namespace

// Texts from windows and from the client go in through one multi-argument arg(), so
// a "%1" inside a title or a typed text is never read as a marker.

bool prepareKeyboardTarget(const QJsonObject &args, const QString &tool, QJsonObject *out, QString *note)
{
    if (args.contains(QStringLiteral("hwnd")) || args.contains(QStringLiteral("title_contains"))) {
        winquery::WindowInfo window;
        QString err;
        if (!resolveTargetWindow(args, &window, &err, note)) {
            *out = mcpError(err);
            return false;
        }
        if (isCallerHostWindow(window)) {
            *out = hostWindowRefusal(window, tool, true);
            return false;
        }
        if (!winquery::activateWindow(window.hwnd)) {
            *out = mcpError(QStringLiteral("Could not bring \"%1\" (hwnd=%2) to the foreground — the window manager did "
                                           "not give it the focus, so nothing was typed (keys would have "
                                           "gone to whatever window is in front). Retry once, or ask the user to "
                                           "click that window.")
                                .arg(window.title, QString::number(window.hwnd)));
            return false;
        }
    }
    const winquery::WindowInfo foreground = winquery::foregroundWindow();
    if (isCallerHostWindow(foreground)) {
        *out = hostWindowRefusal(foreground, tool, false);
        return false;
    }
    return true;
}

bool refuseIfFocusMayHaveMoved(const QJsonObject &args, const QString &tool, QJsonObject *out)
{
    if (argBool(args, "focus_confirmed", false))
        return false;
    UserPresenceService &presence = UserPresenceService::instance();
    if (!presence.isTracking())
        return false;
    const qint64 anchor = presence.focusAnchorAtMs();
    const qint64 now = UserPresenceService::nowMs();
    if (anchor < 1)
        return false;
    const QList<UserPresenceService::FocusInput> inputs = presence.focusInputsSince(anchor);

    const UserPresenceService::FocusInput *culprit = nullptr;
    for (auto it = inputs.crbegin(); it != inputs.crend(); ++it) {
        if (it->atMs <= anchor)
            continue;
        if (it->rootWindow != 0 && isCallerHostWindow(winquery::windowInfo(it->rootWindow)))
            continue;
        culprit = &*it;
        break;
    }
    if (!culprit)
        return false;

    const qint64 inputAgo = now - culprit->atMs;
    const qint64 actionAgo = now - anchor;
    QString where;
    if (culprit->rootWindow != 0) {
        const winquery::WindowInfo w = winquery::windowInfo(culprit->rootWindow);
        if (w.hwnd != 0)
            where = QStringLiteral(" in \"%1\" (%2)").arg(w.title, w.exeName);
    }
    // The log keeps where; the answer names it only while the screen may be read.
    const QString whereShown = screenTextAllowed() ? where : QString();
    if (vpService().isInfoEnabled())
        qCInfo(vpService).noquote() << QStringLiteral("Focus guard · refused %1 · the user clicked or typed elsewhere "
                                                      "%2 ms ago%3, after the AI's last action (%4 ms ago)")
                                           .arg(tool, QString::number(inputAgo), where, QString::number(actionAgo));
    const QString hint = tool == QLatin1String("type_text")
                             ? QStringLiteral("pass the target to this call (type_text{id} / {automation_id|name} / "
                                              "{x,y}), use type_into_element, or click the field again")
                             : QStringLiteral("click the target field again (or activate_window), check it with "
                                              "get_element_state / a screenshot");
    *out = mcpRefused(QStringLiteral("Refused: the user clicked or pressed a key%1 %2 ms ago — after your previous "
                                     "action (%3 ms ago) — so keyboard focus may no longer be where you left it, and "
                                     "%4 would send the keys to whatever the user clicked. Do NOT just retry the same "
                                     "call. Re-establish focus first: %5. If you have already verified that focus is "
                                     "on the right control (get_element_state shows focused=true, or a fresh "
                                     "screenshot), retry with focus_confirmed:true.")
                          .arg(whereShown, QString::number(inputAgo), QString::number(actionAgo), tool, hint));
    return true;
}

bool typeTextWithFocusGuard(const QString &text, QJsonObject *out)
{
    UserPresenceService &presence = UserPresenceService::instance();
    const bool tracking = presence.isTracking();
    const qint64 start = UserPresenceService::nowMs();
    const auto guard = [&presence, tracking, start]() -> QString {
        if (tracking && presence.lastFocusInputAtMs() > start)
            return QStringLiteral("the user clicked or pressed a key while typing");
        return QString();
    };
    // The keystroke service types at most 1000 units a call: a longer text goes out in
    // passes (never splitting a surrogate pair), so it is typed whole or reported cut.
    const int total = int(text.size());
    int typed = 0;
    quint64 startForeground = 0;
    automation::GuardedTypeResult r;
    for (int pass = 0;; ++pass) {
        int take = std::min(automation::kMaxTypedUnits, total - typed);
        if (typed + take < total && take > 1 && text.at(typed + take - 1).isHighSurrogate())
            --take;
        if (pass > 0 && winquery::foregroundWindow().hwnd != startForeground) {
            r = {};
            r.reason = QStringLiteral("the foreground window changed");
            r.endForeground = winquery::foregroundWindow().hwnd;
            break;
        }
        r = automation::typeTextGuarded(text.mid(typed, take), guard);
        if (pass == 0)
            startForeground = r.startForeground;
        typed += r.typed;
        if (!r.ok)
            break;
        if (typed >= total)
            return true;
    }
    if (typed == 0 && r.reason.contains(QLatin1String("failed"))) {
        *out = mcpError(QStringLiteral("typeText failed (%1 — platform unsupported, or input blocked by a "
                                       "higher-privilege window)")
                            .arg(r.reason));
        return false;
    }
    QString ellipsis;
    const QString shown = cutWithEllipsis(text.mid(typed), 80, &ellipsis);
    // The windows are named only while the screen may be read.
    const bool named = screenTextAllowed();
    const QString startWindow =
        named ? u'"' + (startForeground ? winquery::windowInfo(startForeground).title : QString()) + u'"'
              : QStringLiteral("the window in front when typing began");
    QString fgNote;
    if (r.endForeground != startForeground)
        fgNote = named ? QStringLiteral(" The foreground is now \"%1\".").arg(winquery::windowInfo(r.endForeground).title)
                       : QStringLiteral(" Another window is in front now.");
    QJsonObject result = mcpRefused(
        QStringLiteral("Stopped: %1 after %2 of %3 characters. The first %2 went to %4; the rest were NOT typed.%5 "
                       "Check what is already in the field, re-establish focus on the target (type_into_element, or "
                       "type_text with id / x,y), and type only the remaining text: \"%6\"%7.")
            .arg(r.reason, QString::number(typed), QString::number(total), startWindow, fgNote, shown, ellipsis));
    result.insert(QStringLiteral("typed_chars"), typed);
    result.insert(QStringLiteral("total_chars"), total);
    *out = result;
    return false;
}

QString readBackWarning(const QString &typed, const std::function<bool(QString *)> &read, const QString &target,
                        int timeoutMs)
{
    const QString want = typed.simplified();
    if (want.isEmpty() || !read)
        return QString();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QString current;
        if (!read(&current))
            return QString();
        const QString simplified = current.simplified();
        if (simplified.contains(want))
            return QString();
        if (clock.elapsed() >= timeoutMs) {
            // What the field shows is quoted only while the screen may be read.
            QString ellipsis;
            const QString shown = cutWithEllipsis(simplified, 120, &ellipsis);
            const QString value =
                screenTextAllowed() ? QStringLiteral(" (current value: \"%1\"%2)").arg(shown, ellipsis) : QString();
            return QStringLiteral("\nWARNING: read-back of %1 does not contain the typed text%2. The text may have landed "
                                  "in another field, or the app reformatted it — check with a screenshot / "
                                  "get_element_state before continuing; do not retype blindly.")
                .arg(target, value);
        }
        sleepResponsive(50);
    }
}

void splitKeyCombo(QString *key, QStringList *modifiers)
{
    const QString t = key->trimmed();
    if (t.size() < 3 || !t.contains(u'+'))
        return;
    const QStringList parts = t.split(u'+');
    if (parts.size() < 2)
        return;
    const QString last = parts.last().trimmed();
    if (last.isEmpty())
        return;
    QStringList combo;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString m = parts.at(i).trimmed();
        if (m.isEmpty())
            return;
        combo.append(m);
    }
    *key = last;
    *modifiers = combo + *modifiers;
}

QString unconfirmedActionText(const QString &target, const QString &action)
{
    return QStringLiteral("UNCONFIRMED — %1 was sent to %2, but the app did not answer in time (its UI thread looks "
                          "busy or stuck). It has most likely taken effect, or will once the app recovers. Do NOT "
                          "repeat it: read back first (list_ui_elements / get_element_state / read_window_text) and "
                          "only redo it if it really did not happen. No Enter / follow-up step was sent.")
        .arg(action.isEmpty() ? QStringLiteral("the action") : action, target);
}

} // namespace vorpix::mcptools
