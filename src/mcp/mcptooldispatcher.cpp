#include "mcp/mcptooldispatcher.h"

namespace vorpix {

McpToolDispatcher::ActionOverlayHooks &McpToolDispatcher::actionOverlayHooks()
{
    static ActionOverlayHooks h;
    return h;
}

void McpToolDispatcher::setActionOverlayHooks(ActionOverlayHooks hooks)
{
    actionOverlayHooks() = std::move(hooks);
}

} // namespace vorpix
