// The dispatcher's own tool "get_presence_state".

#include "mcp/mcptooldispatcher.h"

#include "capture/input/automation.h"
#include "desktop/userpresenceservice.h"
#include "mcp/mcplock.h"
#include "mcp/mcptools.h"
#include "platform/session.h"

#include <QElapsedTimer>

#include <algorithm>

namespace vorpix {

using namespace mcptools;

QJsonObject McpToolDispatcher::presenceState(const QJsonObject &args)
{
    UserPresenceService &presence = UserPresenceService::instance();
    presence.ensureTracking();
    const int window = std::clamp(readConfigInt("ai/mcpYieldWindowMs", 2500), 300, 600000);
    presence.setYieldWindowMs(window);
    const int wait = argInt(args, "wait_until_idle_ms", 0);
    QElapsedTimer clock;
    clock.start();
    qint64 waited = 0;
    if (wait > 0) {
        const int cap = std::min(wait, 30000);
        while (presence.shouldYield(window)) {
            if (automation::isSecureContext())
                break;
            const qint64 remaining = cap - clock.elapsed();
            if (remaining <= 0)
                break;
            const qint64 untilIdle = window - presence.msSinceLastUserInput() + 50;
            sleepResponsive(int(std::max<qint64>(50, std::min({remaining, qint64(1000), untilIdle}))));
        }
        waited = clock.elapsed();
    }
    const qint64 since = presence.msSinceLastUserInput();
    const bool yielding = presence.shouldYield(window);
    const bool secure = automation::isSecureContext();
    const bool locked = platform::isSessionLocked();
    QString blocker = secure ? automation::lastSecureReason() : QString();
    QString text;
    bool lockedModeAllowed = false;
    if (secure && !locked) {
        text = QStringLiteral("BLOCKED by a sensitive window — %1. Retrying will not clear this; that window must "
                              "go away first (only the user can unlock a screen locker or answer a password prompt "
                              "such as a polkit agent, pinentry or ssh-askpass).")
                   .arg(blocker);
    } else if (locked) {
        if (!readConfigBool(mcplock::kConfigKey, false)) {
            text = QStringLiteral("LOCKED — the screen is locked; waiting will not unlock it, and operating apps while "
                                  "locked is OFF on this computer (the user can enable %1 in "
                                  "Vorpix's %2 page). Read-only tools still work.")
                       .arg(mcptools::mcpPageLabel("锁屏时允许后台操作（远程协同用）"), mcptools::mcpPageName());
        } else if (mcplock::currentOrigin() == mcplock::CallerOrigin::Remote) {
            text = QStringLiteral("LOCKED — the screen is locked; waiting will not unlock it. Background-style "
                                  "operation is ALLOWED on this PC: use list_ui_elements{hwnd} + click_element_by_id / "
                                  "type_into_element, launch_app, or background_* tools. Real mouse/keyboard tools "
                                  "(click, type_text, press_key, scroll, drag, mouse_move) are refused until the user "
                                  "unlocks.");
            lockedModeAllowed = true;
        } else {
            text = QStringLiteral("LOCKED — the screen is locked; waiting will not unlock it. Operating apps while "
                                  "locked is only allowed for remote callers, and this call comes from this PC's own "
                                  "desktop session, so automation is refused until the user unlocks. Read-only tools "
                                  "still work.");
        }
    } else if (yielding) {
        text = QStringLiteral("YIELDING — the user is still active (last input %1 ms ago%2). This is a temporary pause: "
                              "call get_presence_state again with wait_until_idle_ms, then retry your action.")
                   .arg(since)
                   .arg(waited > 0 ? QStringLiteral("; waited %1 ms").arg(waited) : QString());
    } else {
        text = QStringLiteral("CLEAR — no recent user input and no sensitive window in focus; automation may proceed%1.")
                   .arg(waited > 0 ? QStringLiteral(" (waited %1 ms for the user)").arg(waited) : QString());
    }
    QJsonObject result = mcpOkText(text);
    result.insert(QStringLiteral("yielding"), yielding);
    result.insert(QStringLiteral("ms_since_user_input"), since > 3600000 ? -1 : int(since));
    result.insert(QStringLiteral("retry_after_ms"), yielding ? int(window - since) : 0);
    result.insert(QStringLiteral("secure_focus"), secure);
    result.insert(QStringLiteral("blocker"), blocker);
    result.insert(QStringLiteral("session_locked"), locked);
    result.insert(QStringLiteral("locked_mode_allowed"), lockedModeAllowed);
    result.insert(QStringLiteral("caller_origin"), mcplock::originKey(mcplock::currentOrigin()));
    result.insert(QStringLiteral("waited_ms"), int(waited));
    return result;
}

} // namespace vorpix
