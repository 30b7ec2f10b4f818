#include "ai/tokenlimits.h"

#include <cmath>

namespace vorpix {

namespace aiprofile {

TokenLimits TokenLimits::make(std::optional<quint32> contextWindow, std::optional<quint32> maxOutput,
                              LimitSource source)
{
    TokenLimits l;
    l.contextWindow = contextWindow;
    l.maxOutput = maxOutput;
    l.source = source;
    if (contextWindow)
        l.contextWindowSource = source;
    if (maxOutput)
        l.maxOutputSource = source;
    return l;
}

namespace {

QJsonValue limitValue(const std::optional<quint32> &v)
{
    return v ? QJsonValue(double(*v)) : QJsonValue(QJsonValue::Null);
}

QJsonValue sourceValue(const std::optional<LimitSource> &s);

std::optional<quint32> readLimitValue(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d < 0 || d > 4294967295.0 || d != std::floor(d))
        return std::nullopt;
    return quint32(d);
}

} // namespace

QJsonObject TokenLimits::toJson() const
{
    return QJsonObject {{QStringLiteral("contextWindow"), limitValue(contextWindow)},
                        {QStringLiteral("maxOutput"), limitValue(maxOutput)},
                        {QStringLiteral("source"), limitSourceToString(source)},
                        {QStringLiteral("contextWindowSource"), sourceValue(contextWindowSource)},
                        {QStringLiteral("maxOutputSource"), sourceValue(maxOutputSource)}};
}

std::optional<TokenLimits> TokenLimits::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto source = limitSourceFromString(o.value(QLatin1String("source")).toString());
    if (!source)
        return std::nullopt;
    TokenLimits l;
    l.source = *source;
    l.contextWindow = readLimitValue(o.value(QLatin1String("contextWindow")));
    l.maxOutput = readLimitValue(o.value(QLatin1String("maxOutput")));
    const auto fieldSource = [&](const char *key, bool read) -> std::optional<LimitSource> {
        if (!o.contains(QLatin1String(key)))
            return read ? std::optional<LimitSource>(*source) : std::nullopt;
        return limitSourceFromString(o.value(QLatin1String(key)).toString());
    };
    l.contextWindowSource = fieldSource("contextWindowSource", l.contextWindow.has_value());
    l.maxOutputSource = fieldSource("maxOutputSource", l.maxOutput.has_value());
    return l;
}

QString limitSourceToString(LimitSource source)
{
    switch (source) {
    case LimitSource::User: return QStringLiteral("user");
    case LimitSource::Endpoint: return QStringLiteral("endpoint");
    case LimitSource::Preset: break;
    }
    return QStringLiteral("preset");
}

std::optional<LimitSource> limitSourceFromString(const QString &text)
{
    if (text == QLatin1String("user"))
        return LimitSource::User;
    if (text == QLatin1String("endpoint"))
        return LimitSource::Endpoint;
    if (text == QLatin1String("preset"))
        return LimitSource::Preset;
    return std::nullopt;
}

namespace {
QJsonValue sourceValue(const std::optional<LimitSource> &s)
{
    return s ? QJsonValue(limitSourceToString(*s)) : QJsonValue(QJsonValue::Null);
}
} // namespace

TokenLimits mergeLimits(const TokenLimits &high, const TokenLimits &low)
{
    if (!high.hasValue())
        return low;
    TokenLimits out;
    out.source = high.source;
    // Each value travels together with the source that supplied it.
    const TokenLimits &cw = high.contextWindow ? high : low;
    out.contextWindow = cw.contextWindow;
    out.contextWindowSource = cw.contextWindowSource;
    const TokenLimits &mo = high.maxOutput ? high : low;
    out.maxOutput = mo.maxOutput;
    out.maxOutputSource = mo.maxOutputSource;
    return out;
}

TokenLimits mergeLimits(const QList<TokenLimits> &layers)
{
    if (layers.isEmpty())
        return TokenLimits {};
    TokenLimits merged = layers.first();
    for (qsizetype i = 1; i < layers.size(); ++i)
        merged = mergeLimits(merged, layers.at(i));
    return merged;
}

std::optional<TokenLimits> modelLimits(Protocol protocol, const std::optional<QString> &baseUrl, const QString &model,
                                       const Spec &spec)
{
    const Preset *preset = spec.presetByKey(inferPresetKey(protocol, baseUrl, spec));
    if (!preset)
        return std::nullopt;
    const QString id = model.trimmed();
    for (const ModelOption &option : preset->models) {
        if (option.value != id)
            continue;
        if (!option.contextWindow && !option.maxOutput)
            return std::nullopt;
        return TokenLimits::make(option.contextWindow, option.maxOutput, LimitSource::Preset);
    }
    return std::nullopt;
}

} // namespace aiprofile

std::optional<aiprofile::TokenLimits> aiPresetLimits(const AiProfile &profile)
{
    const QString base = aiEffectiveBaseUrl(profile);
    return aiprofile::modelLimits(aiProtocolOf(profile), base.isEmpty() ? std::nullopt : std::optional<QString>(base),
                                  effectiveModelFor(profile.preset, profile.model), aiprofile::Spec::instance());
}

aiprofile::TokenLimits aiEffectiveLimits(const AiProfile &profile)
{
    using aiprofile::LimitSource;
    using aiprofile::TokenLimits;
    QList<TokenLimits> layers;
    if (profile.userContextWindow || profile.userMaxOutput)
        layers << TokenLimits::make(profile.userContextWindow, profile.userMaxOutput, LimitSource::User);
    if (profile.endpointContextWindow || profile.endpointMaxOutput)
        layers << TokenLimits::make(profile.endpointContextWindow, profile.endpointMaxOutput, LimitSource::Endpoint);
    if (const auto preset = aiPresetLimits(profile))
        layers << *preset;
    return aiprofile::mergeLimits(layers);
}

std::pair<std::optional<aiprofile::LimitSource>, std::optional<aiprofile::LimitSource>> aiLimitSources(
    const AiProfile &profile)
{
    const aiprofile::TokenLimits limits = aiEffectiveLimits(profile);
    return {limits.contextWindowSource, limits.maxOutputSource};
}

} // namespace vorpix
