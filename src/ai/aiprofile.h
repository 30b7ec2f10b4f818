#pragma once

#include "ai/aispec.h"

#include <QString>

#include <optional>

namespace vorpix {

// One AI service the user configured. The API key is not part of it: the settings
// store keeps it in the protected side file under the profile's id.
struct AiProfile {
    QString id;
    QString name;
    QString preset;   // catalogue preset key
    QString provider; // "anthropic", "openai" or "custom"
    QString endpoint; // base URL as stored (may be empty, may end in "#")
    QString model;
    std::optional<quint32> userContextWindow;
    std::optional<quint32> userMaxOutput;
    std::optional<quint32> endpointContextWindow;
    std::optional<quint32> endpointMaxOutput;

    bool operator==(const AiProfile &) const = default;
};

aiprofile::Protocol aiProtocolOf(const AiProfile &profile);
// The trimmed endpoint, else the endpoint the profile's preset implies, else empty.
QString aiEffectiveBaseUrl(const AiProfile &profile);
// The trimmed model, else the preset's default model, else its first model, else empty.
QString effectiveModelFor(const QString &presetKey, const QString &model);
// The base URL for a full request URL stored by older versions.
QString aiLegacyEndpointToBase(const QString &url);

namespace aiprofile {

namespace textutil {
// "A" to "Z" lowered; every other UTF-16 unit unchanged.
QString asciiLower(const QString &text);
} // namespace textutil

QString storedBaseUrl(const QString &base);
bool endsWithVersionSegment(const QString &base);
QString anthropicBaseUrl(const QString &base);
QString joinApiPath(const QString &base, const QString &path);
QString joinChatEndpoint(const QString &base, const QString &path);
std::optional<QString> presetEndpoint(const QString &presetKey, const Spec &spec);
QString inferPresetKey(Protocol protocol, const std::optional<QString> &baseUrl, const Spec &spec);

} // namespace aiprofile

} // namespace vorpix
