#include "mcp/actiondescription.h"

#include "mcp/mcptools.h"

namespace vorpix {

ActionDescription describeAction(const QString &tool, const QJsonObject &args)
{
    ActionDescription d;
    d.verb = tool;
    if (args.contains(QStringLiteral("x")) && args.contains(QStringLiteral("y")))
        d.point = QPoint(mcptools::argInt(args, "x", 0), mcptools::argInt(args, "y", 0));
    if (args.value(QStringLiteral("text")).isString())
        d.detail = mcptools::redactedTyping(args.value(QStringLiteral("text")).toString());
    d.show = true;
    return d;
}

} // namespace vorpix
