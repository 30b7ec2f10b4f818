#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

namespace vorpix {

// The tool dispatcher of the MCP server. So far only its hook record for the on-screen
// marker of desktop actions, which the start function fills with the operations of
// the action overlay; the dispatcher itself, its tools and its gates come with the
// MCP server core.
class McpToolDispatcher {
public:
    // The marker of desktop actions; an empty callback is not called.
    struct ActionOverlayHooks {
        // Marks `rect`, or `point` when `rect` is not valid, with a verb and a detail.
        std::function<void(const QRect &rect, const QPoint &point, const QString &verb, const QString &detail)>
            show;
        std::function<void(bool ok, const QString &text)> result;
        std::function<void()> hide;
        std::function<void(bool on)> yielding;
    };

    // Replaces all four marker callbacks; members left empty become empty.
    static void setActionOverlayHooks(ActionOverlayHooks hooks);
    static ActionOverlayHooks &actionOverlayHooks();
};

} // namespace vorpix
