// The one test that keeps every action away from lock screens, sign-in screens and
// credential or elevation prompts.
#include "desktop/a11y_p.h"

#include "base/logger.h"
#include "capture/input/automation.h"
#include "platform/process.h"
#include "platform/session.h"

#include <QFileInfo>

#include <algorithm>

namespace vorpix::a11y::detail {

QString protectedElementRefusal(const platform::ElementRef &element)
{
    if (element.isNull())
        return {};
    return protectedElementRefusal(element, backend().describe(element, nullptr));
}

QString protectedElementRefusal(const platform::ElementRef &element, const std::optional<platform::ElementProps> &props)
{
    if (element.isNull())
        return {};
    QString process;
    if (props && props->processId > 0)
        process = QFileInfo(platform::processImagePath(props->processId)).fileName();
    const bool locked = platform::isSessionLocked();
    bool refuse = false;
    if (!process.isEmpty()) {
        const automation::RefusalTable &t = automation::refusalTable();
        auto listed = [&process](const QStringList &names) {
            return std::any_of(names.cbegin(), names.cend(),
                               [&process](const QString &n) { return n.compare(process, Qt::CaseInsensitive) == 0; });
        };
        refuse = listed(t.lockProcesses) || listed(t.promptProcesses);
    } else if (locked) {
        // Elements carry no window of their own here: an element of a program that
        // cannot be named counts as protected while the screen is locked.
        refuse = true;
    } else if (props && props->rect.isValid()) {
        const QRect r = props->rect;
        const QPoint centre((r.left() + r.left() + r.width()) / 2, (r.top() + r.top() + r.height()) / 2);
        const quint64 w = windowAtPoint(centre);
        refuse = w != 0 && automation::isProtectedSystemWindow(w);
    }
    if (!refuse)
        return {};
    const QString who = process.isEmpty() ? QStringLiteral("a process Vorpix cannot identify (protected system UI)") : process;
    qCWarning(vpService).noquote() << "Accessibility write refused on protected system UI:" << who;
    return QStringLiteral(
               "Automation rejected: this element belongs to %1 — a screen locker, a login greeter or a password "
               "prompt (polkit authentication agent, pinentry, ssh-askpass). Vorpix never clicks, focuses or types "
               "into these, whatever the settings; only the user can unlock the screen or answer a password prompt. "
               "If you meant an app window, pass its hwnd (from "
               "list_visible_windows) to list_ui_elements / click_text instead of relying on the foreground window.")
        .arg(who);
}

} // namespace vorpix::a11y::detail
