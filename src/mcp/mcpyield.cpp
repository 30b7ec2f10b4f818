#include "mcp/mcpyield.h"

#include <QJsonArray>

namespace vorpix::mcpyield {

QJsonObject withAutoWaitNote(QJsonObject result, int waited)
{
    if (waited < 1)
        return result;
    QString note;
    if (result.value(QStringLiteral("isError")).toBool()) {
        if (!result.contains(QStringLiteral("retry_after_ms")))
            return result;
        note = QStringLiteral(
                   "NOTE — already auto-waited %1 ms and the user is still active. This is a temporary pause, not a "
                   "failure: call get_presence_state with {\"wait_until_idle_ms\": 20000} to wait for them (it returns "
                   "as soon as they stop), then re-send this call. Don't end your turn over it.")
                   .arg(waited);
    } else {
        note = QStringLiteral("NOTE — the user was interacting, so this call auto-waited %1 ms before running.").arg(waited);
    }
    QJsonArray content = result.value(QStringLiteral("content")).toArray();
    content.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), note}});
    result.insert(QStringLiteral("content"), content);
    return result;
}

} // namespace vorpix::mcpyield
