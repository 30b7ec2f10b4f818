// The audit of MCP calls: one row per call in the history's "mcp_audit" table.

#include "mcp/mcptooldispatcher.h"

#include "capture/output/pngwriter.h"
#include "history/storageservice.h"
#include "mcp/clientbounds.h"
#include "mcp/lastshot.h"
#include "mcp/mcplock.h"
#include "mcp/mcptools.h"
#include "mcp/screenpreview.h"
#include "platform/session.h"

#include <QDateTime>
#include <QImage>
#include <QJsonDocument>
#include <QStringList>

namespace vorpix {

namespace {

// The longest detail a row keeps (a tool may name one up to this length).
constexpr qsizetype kMaxAuditDetailChars = 1000;

// Who is calling: the caller string and the client's launching chain, so that the
// separate connections of one client's previews land in one row.
QString previewCallerKey(const QString &caller)
{
    return mcptools::callerKey(caller);
}

} // namespace

QString McpToolDispatcher::auditParams(const QString &tool, const QJsonObject &args)
{
    return mcptools::argumentsText(tool, args, 300);
}

QString McpToolDispatcher::summarizeForAudit(const QJsonObject &result) const
{
    QStringList parts;
    const QJsonArray content = result.value(QStringLiteral("content")).toArray();
    for (const QJsonValue &v : content) {
        const QJsonObject item = v.toObject();
        const QString type = item.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("image"))
            parts << item.value(QStringLiteral("mimeType")).toString();
        else if (type == QLatin1String("text"))
            parts << item.value(QStringLiteral("text")).toString().left(120).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    QString summary = parts.join(QStringLiteral(" · "));
    if (summary.size() > 200)
        summary = summary.left(200) + QStringLiteral("…");
    return summary.isEmpty() ? QStringLiteral("ok") : summary;
}

QByteArray McpToolDispatcher::auditThumbFrom(const QJsonObject &result)
{
    if (!readConfigBool("ai/mcpAuditKeepImages", false))
        return {};
    const QJsonArray content = result.value(QStringLiteral("content")).toArray();
    for (const QJsonValue &v : content) {
        const QJsonObject item = v.toObject();
        if (item.value(QStringLiteral("type")).toString() != QLatin1String("image"))
            continue;
        QImage image = mcptools::imageOfItem(item);
        if (image.isNull())
            continue;
        if (image.width() > 240 || image.height() > 240)
            image = image.scaled(240, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return pngwriter::encode(image);
    }
    return {};
}

qint64 McpToolDispatcher::auditBeforeActing(const QString &caller, const QString &callerTool, const QJsonObject &args,
                                            QString *why)
{
    const QString tool = clientbounds::clipped(callerTool);
    McpAuditMeta meta;
    meta.origin = mcplock::originKey(mcplock::currentOrigin());
    meta.locked = platform::isSessionLocked();
    QString error;
    const qint64 id = StorageService::instance().insertMcpAudit(
        caller, tool, auditParams(tool, args), QStringLiteral("started; no outcome recorded (the call had not ended)"),
        QStringLiteral("pending"), {}, meta, &error);
    if (id > 0)
        return id;
    if (why)
        *why = error.isEmpty() ? QStringLiteral("the history database did not take the row") : error;
    return 0;
}

void McpToolDispatcher::auditOutcome(qint64 row, const QString &callerDetail, const QString &verdict,
                                     const QJsonObject &result)
{
    const QString detail =
        callerDetail.size() > kMaxAuditDetailChars ? callerDetail.left(kMaxAuditDetailChars) + u'…' : callerDetail;
    // The call has run: a row that cannot be completed keeps saying it started.
    StorageService::instance().completeMcpAudit(row, detail, verdict, auditThumbFrom(result));
}

QString McpToolDispatcher::unauditedRefusalText(const QString &why)
{
    return QStringLiteral("Refused: Vorpix could not record this call in its audit (%1), and a call that acts on "
                          "the desktop or the user's data is made only once it is recorded — nothing was done. Ask "
                          "the user to free disk space or check Vorpix's history database, then retry. Read-only "
                          "tools still work.")
        .arg(clientbounds::clipped(why, 200));
}

void McpToolDispatcher::audit(const QString &caller, const QString &callerTool, const QJsonObject &args,
                              const QString &callerDetail, const QString &verdict, const QJsonObject &result)
{
    StorageService &store = StorageService::instance();
    // A row holds bounded text whatever a caller sent: the name as it stands when it
    // is one a tool could have, and a detail of a screen's length.
    const QString tool = clientbounds::clipped(callerTool);
    const QString detail =
        callerDetail.size() > kMaxAuditDetailChars ? callerDetail.left(kMaxAuditDetailChars) + u'…' : callerDetail;
    const QString params = auditParams(tool, args);
    McpAuditMeta meta;
    meta.origin = mcplock::originKey(mcplock::currentOrigin());
    meta.locked = platform::isSessionLocked();
    meta.frames = 0;
    if (tool != QLatin1String("screen_preview")) {
        store.insertMcpAudit(caller, tool, params, detail, verdict, auditThumbFrom(result), meta);
        return;
    }
    const screenpreview::Frame frame{previewCallerKey(caller), meta.origin, meta.locked, verdict,
                                     QDateTime::currentDateTime()};
    const QByteArray thumb = auditThumbFrom(result);
    screenpreview::merger().record(
        frame, detail,
        [&](const screenpreview::Session &session, const QString &text) {
            McpAuditMeta rowMeta = meta;
            rowMeta.frames = session.frames;
            return store.insertMcpAudit(caller, tool, params, text, verdict, thumb, rowMeta);
        },
        [&](const screenpreview::Session &session, const QString &text) {
            store.updateMcpAuditMerged(session.auditId, text, session.lastAt, session.frames);
        });
}

} // namespace vorpix
