#include "ai/aiprovider.h"

#include "config/configmanager.h"

#include <QBuffer>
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
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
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

} // namespace aiprovider

} // namespace vorpix
