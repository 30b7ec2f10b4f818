#pragma once

#include "ai/aiprofile.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>
#include <utility>

namespace vorpix {

namespace aiprofile {

// Where a limit came from: what the user typed, what the endpoint's model list
// reported, or the catalogue.
enum class LimitSource { User = 0, Endpoint = 1, Preset = 2 };

struct TokenLimits {
    std::optional<quint32> contextWindow;
    std::optional<quint32> maxOutput;
    LimitSource source = LimitSource::Preset;
    std::optional<LimitSource> contextWindowSource;
    std::optional<LimitSource> maxOutputSource;

    bool hasValue() const { return contextWindow.has_value() || maxOutput.has_value(); }
    static TokenLimits make(std::optional<quint32> contextWindow, std::optional<quint32> maxOutput, LimitSource source);
    // The stored form: "contextWindow", "maxOutput", "source" and the two per-field
    // sources, absent values as null.
    QJsonObject toJson() const;
    // Nothing for a value that is not an object or has no valid "source".
    static std::optional<TokenLimits> fromJson(const QJsonValue &value);
    bool operator==(const TokenLimits &) const = default;
};

QString limitSourceToString(LimitSource source);
std::optional<LimitSource> limitSourceFromString(const QString &text);

// Field by field the higher layer wins; an empty higher layer yields the lower one whole.
TokenLimits mergeLimits(const TokenLimits &high, const TokenLimits &low);
// Layers ordered from the highest to the lowest.
TokenLimits mergeLimits(const QList<TokenLimits> &layers);

// The catalogue's limits for a model of the preset the protocol and base URL point at.
std::optional<TokenLimits> modelLimits(Protocol protocol, const std::optional<QString> &baseUrl, const QString &model,
                                       const Spec &spec);

} // namespace aiprofile

std::optional<aiprofile::TokenLimits> aiPresetLimits(const AiProfile &profile);
// The user's limits over the endpoint's over the catalogue's.
aiprofile::TokenLimits aiEffectiveLimits(const AiProfile &profile);
std::pair<std::optional<aiprofile::LimitSource>, std::optional<aiprofile::LimitSource>> aiLimitSources(
    const AiProfile &profile);

} // namespace vorpix
