#include "ai/aiprovider.h"

#include "base/logger.h"
#include "config/configmanager.h"
#include "mcp/clientbounds.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCache>
#include <QMutex>
#include <QJsonDocument>
#include <QUrl>

namespace vorpix {

AiRequest::Provider aiRequestProviderFor(const QString &providerId)
{
    if (providerId == QLatin1String("openai"))
        return AiRequest::OpenAi;
    if (providerId == QLatin1String("custom"))
        return AiRequest::Custom;
    return AiRequest::Anthropic;
}

std::unique_ptr<IAiProvider> makeProvider(AiRequest::Provider provider)
{
    switch (provider) {
    case AiRequest::OpenAi:
        if (ConfigManager::instance().aiUseResponsesApi())
            return std::make_unique<OpenAiResponsesProvider>();
        return std::make_unique<OpenAiChatProvider>();
    case AiRequest::Custom:
        return std::make_unique<OpenAiChatProvider>();
    default:
        return std::make_unique<AnthropicProvider>();
    }
}

int aiRequestMaxTokens(const AiRequest &request)
{
    constexpr quint32 kCap = 2048;
    if (request.maxTokens > 0)
        return request.maxTokens;
    const std::optional<quint32> configured = ConfigManager::instance().aiEffectiveLimits().maxOutput;
    // A stored 0 means "not set": the services reject a zero output limit.
    if (!configured || *configured == 0)
        return int(kCap);
    return int(std::min(*configured, kCap));
}

namespace aiprovider {

QString pixmapToBase64(const QPixmap &image)
{
    if (image.isNull())
        return {};
    // A chat turn sends the conversation's screenshot again with every round: the same
    // pixmap (same cache key) is encoded once. Pixmaps are never changed in place
    // without a new key, so a hit is always the same picture.
    static QMutex mutex;
    static QCache<qint64, QString> encoded(64 * 1024 * 1024);
    const qint64 key = image.cacheKey();
    {
        QMutexLocker lock(&mutex);
        if (const QString *hit = encoded.object(key))
            return *hit;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString text = QString::fromLatin1(bytes.toBase64());
    QMutexLocker lock(&mutex);
    encoded.insert(key, new QString(text), qsizetype(text.size()) * 2);
    return text;
}

QString imageMediaType(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral("image/gif");
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    return QStringLiteral("image/png");
}

QString requestModel(const AiRequest &request, const QString &fallback)
{
    const QString model = request.model.isEmpty() ? ConfigManager::instance().aiChatModelEffective() : request.model;
    return model.trimmed().isEmpty() ? fallback : model;
}

QString displayUrl(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo);
}

bool parseEvent(const QByteArray &data, QJsonObject *event)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        qCDebug(vpService) << "SSE JSON parse err:" << error.errorString() << "raw:" << data.left(200);
        return false;
    }
    *event = doc.object();
    return true;
}

bool parseToolInput(const QByteArray &text, const char *what, AiToolUse *use, QString *error)
{
    use->inputBytes = text.size();
    if (use->isOversized()) {
        qCWarning(vpService) << what << "arguments of" << text.size() << "bytes, more than one call takes — not parsed";
        return true;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error == QJsonParseError::NoError && doc.isObject()) {
        use->input = doc.object();
        return true;
    }
    const QString reason =
        parseError.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object") : parseError.errorString();
    if (error)
        *error = reason + QStringLiteral(" raw: ") + QString::fromUtf8(text.left(200));
    else
        qCWarning(vpService) << what << reason << "raw:" << text.left(200);
    return false;
}

QString callId(const QJsonValue &value)
{
    return clientbounds::clipped(value.toString(), clientbounds::kMaxIdChars);
}

QString toolName(const QJsonValue &value)
{
    return clientbounds::clipped(value.toString(), clientbounds::kMaxNameChars);
}

QString stopReason(const QJsonValue &value)
{
    return clientbounds::clipped(value.toString(), kMaxStopReasonChars);
}

QString shownText(QStringView text, qsizetype maxChars)
{
    if (text.size() <= maxChars)
        return text.toString();
    QString shown = text.left(maxChars).toString();
    // Never half a surrogate pair at the cut.
    if (!shown.isEmpty() && shown.back().isHighSurrogate())
        shown.chop(1);
    const int whole = text.size() < qsizetype(INT_MAX) ? int(text.size()) : INT_MAX;
    return shown + QCoreApplication::translate("vorpix::aiprovider", "…（服务发来的这段文字共 %n 字，这里只显示开头）", nullptr, whole);
}

QString failureMessage(const QJsonValue &message, const QJsonValue &kind, const QString &fallback)
{
    const QString whole = message.toString();
    const QStringView text = QStringView(whole).trimmed();
    const QString kindText = clientbounds::clipped(kind.toString().trimmed(), clientbounds::kMaxNameChars);
    if (text.isEmpty())
        return kindText.isEmpty() ? fallback : kindText;
    const QString shown = shownText(text);
    return kindText.isEmpty() ? shown : shown + QStringLiteral(" (%1)").arg(kindText);
}

void settleToolUses(AiSseParseContext &context)
{
    // Only chat completions collect argument text per call (one for each call); the other
    // protocols parse each call's arguments when the call ends.
    if (context.toolArguments.size() != context.toolUses.size())
        return;
    int failed = 0;
    QString firstFailure;
    for (qsizetype i = context.settledToolUses; i < context.toolUses.size(); ++i) {
        AiToolUse &use = context.toolUses[i];
        if (use.id.isEmpty())
            use.id = QStringLiteral("call_%1").arg(i);
        const QString arguments = context.toolArguments.value(i);
        const QByteArray text = arguments.trimmed().isEmpty() ? QByteArray("{}") : arguments.toUtf8();
        QString failure;
        if (!parseToolInput(text, "Chat tool_call arguments parse failed:", &use, &failure) && failed++ == 0)
            firstFailure = failure;
    }
    context.settledToolUses = context.toolUses.size();
    if (failed > 0)
        qCWarning(vpService).noquote() << "Chat tool_call arguments parse failed:" << failed << "of"
                                       << context.toolUses.size() << "calls · the first:" << firstFailure;
}

void appendRawTurns(QJsonArray &messages, const QJsonArray &rawTurns)
{
    for (const QJsonValue &turn : rawTurns) {
        if (turn.isObject())
            messages.append(turn);
    }
}

QByteArray finishBody(QJsonObject body, const AiRequest &request, const QString &systemKey)
{
    if (!systemKey.isEmpty() && !request.system.isEmpty())
        body.insert(systemKey, request.system);
    if (!request.tools.isEmpty())
        body.insert(QStringLiteral("tools"), request.tools);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace aiprovider

} // namespace vorpix
