// The screenshot history offered to MCP clients as resources "vorpix://shot/<id>".

#include "mcp/mcptooldispatcher.h"

#include "history/storageservice.h"
#include "mcp/clientbounds.h"
#include "mcp/mcptools.h"

namespace vorpix {

namespace {

const QString kShotPrefix = QStringLiteral("vorpix://shot/");

} // namespace

// Gives the bare array, one entry for each record the storage service returns; McpServer wraps it
// under "resources". An empty history gives an empty array, and the call is still audited.
QJsonArray McpToolDispatcher::resourcesList(int limit, const QString &caller)
{
    // The recognised text of a shot is screen content: without the screenshot switch
    // the list names the shots but does not quote them.
    const bool screenshotsAllowed = readConfigBool("ai/mcpAllowScreenshot", true);
    HistoryFilter filter;
    // Out-of-range limits are pulled in instead of refused: 0 or -5 becomes 1, 5000 becomes 100.
    // The audit row below records this adjusted value, not the one asked for.
    filter.limit = std::clamp(limit, 1, 100);
    QJsonArray out;
    const QList<ShotRecord> shots = StorageService::instance().listShots(filter);
    for (const ShotRecord &shot : shots) {
        QString description = QStringLiteral("Vorpix screenshot history · %1").arg(shot.category);
        // Both values go into a single arg() call, which fills the places in one pass. With
        // chained calls, a "%2" inside the category would be taken for a place to fill.
        if (screenshotsAllowed && !shot.ocrText.isEmpty())
            description =
                QStringLiteral("Vorpix screenshot history · %1 · text: %2").arg(shot.category, shot.ocrText.left(120));
        const QString title = QStringLiteral("%1 · %2×%3")
                                  .arg(shot.createdAt.toString(QStringLiteral("MM-dd HH:mm")))
                                  .arg(shot.width)
                                  .arg(shot.height);
        QJsonObject entry;
        entry.insert(QStringLiteral("uri"), QString(kShotPrefix + QString::number(shot.id)));
        entry.insert(QStringLiteral("name"), shot.filename);
        entry.insert(QStringLiteral("title"), title);
        entry.insert(QStringLiteral("description"), description);
        entry.insert(QStringLiteral("mimeType"), QStringLiteral("image/png"));
        entry.insert(QStringLiteral("size"), double(shot.sizeBytes));
        out.append(entry);
    }
    audit(caller, QStringLiteral("resources/list"), QJsonObject{{QStringLiteral("limit"), filter.limit}},
          QStringLiteral("%1 resources").arg(out.size()), QStringLiteral("auto"), {});
    return out;
}

// Failures come back as an object whose one key is "__error__"; McpServer::handleRequest looks for
// that key and turns it into a JSON-RPC error, so a successful answer must not contain it.
QJsonObject McpToolDispatcher::resourceRead(const QString &uri, const QString &caller)
{
    // The audit row and the answers quote the address held to its bound.
    const QString shown = clientbounds::clipped(uri, 200);
    const QJsonObject args{{QStringLiteral("uri"), shown}};
    // Each refusal goes through here, so the audit row and the client carry the same text.
    auto fail = [&](const QString &text, const QString &verdict) {
        audit(caller, QStringLiteral("resources/read"), args, text, verdict, {});
        return QJsonObject{{QStringLiteral("__error__"), text}};
    };
    if (const QString why = clientbounds::overlong(QStringLiteral("the resource URI"), uri, clientbounds::kMaxUriChars);
        !why.isEmpty())
        return fail(QStringLiteral("Unsupported resource URI: %1 — %2 (expected vorpix://shot/<id>)").arg(shown, why),
                    QStringLiteral("error"));
    // The switch is tested before the address is parsed or the history is asked. While it is off,
    // an existing id and a missing one get the same answer.
    if (!readConfigBool("ai/mcpAllowScreenshot", true))
        return fail(QStringLiteral("Screenshot access via AI is disabled by the user. Ask them to turn on %1 "
                                   "on Vorpix's %2 page.")
                        .arg(mcptools::mcpPageLabel("允许 AI 截屏"), mcptools::mcpPageName()),
                    QStringLiteral("denied"));
    if (!uri.startsWith(kShotPrefix))
        return fail(QStringLiteral("Unsupported resource URI: %1 (expected vorpix://shot/<id>)").arg(shown),
                    QStringLiteral("error"));
    bool ok = false;
    // The whole rest must be a number: "42" passes, while "42.png" or nothing after the prefix
    // clears ok. "0" and "-3" do parse, and the id check refuses them.
    const qint64 id = uri.mid(kShotPrefix.size()).toLongLong(&ok, 10);
    if (!ok || id <= 0)
        return fail(QStringLiteral("Bad shot id in resource URI: %1").arg(shown), QStringLiteral("error"));
    StorageService &store = StorageService::instance();
    const ShotRecord shot = store.findShot(id);
    if (shot.id < 1)
        return fail(QStringLiteral("No such shot: %1").arg(id), QStringLiteral("error"));
    // The record and its image file are separate things, so a shot can be found here and still
    // have no picture to load.
    const QPixmap pixmap = store.loadShotPixmap(shot);
    if (pixmap.isNull())
        return fail(QStringLiteral("Shot %1 exists in history but its image file is gone").arg(id),
                    QStringLiteral("error"));
    const QJsonObject image = mcptools::pixmapToImageContent(pixmap);
    audit(caller, QStringLiteral("resources/read"), args, QStringLiteral("image/png"), QStringLiteral("auto"), {});
    // The answer repeats the full address, not the clipped one, so that the client can match it to
    // its request.
    return {{QStringLiteral("contents"),
             QJsonArray{QJsonObject{{QStringLiteral("uri"), uri},
                                    {QStringLiteral("mimeType"), QStringLiteral("image/png")},
                                    {QStringLiteral("blob"), image.value(QStringLiteral("data"))}}}}};
}

} // namespace vorpix
