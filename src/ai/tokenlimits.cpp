/*
 * Decides how many tokens a model accepts and which part of a chat history fits. Limits from the
 * user, the endpoint and the catalogue become layers that mergeLimits() folds into one
 * TokenLimits, each value keeping the source it came from. From that, historyBudget() derives the
 * share left for the history, and trimHistory() picks the items to send, with messageTokens() as
 * the common measure. The estimates stop at the largest 32-bit value instead of wrapping, so an
 * oversized history cannot look small.
 */
#include "ai/tokenlimits.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace vorpix {

namespace aiprofile {

TokenLimits TokenLimits::make(std::optional<quint32> contextWindow, std::optional<quint32> maxOutput,
                              LimitSource source)
{
    // A per-field source is set only when its value is present, while the overall source is
    // recorded even if both values are absent.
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
    // The range test comes before the cast because converting a double outside the range of
    // quint32 is undefined. Negative or fractional numbers such as 1.5 read as absent, while
    // 4294967295 still passes.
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
    // A missing key differs from a null one: without the key, a value that was read inherits the
    // overall source, whereas a key holding null or an unknown word yields no source.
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
    // With a user window of 1000 over a preset of 200000 and 8192, the result is window 1000 from
    // the user, output 8192 from the preset, and the overall source is the user.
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
    // Starting from the first layer and passing the running result as the higher one keeps earlier
    // layers in charge; a later layer can only fill gaps.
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
    // Only the given name is trimmed; after that the match is exact and case-sensitive. The first
    // matching option decides, and one without any limit yields nothing, so callers never get a
    // TokenLimits without values from here.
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

namespace {

constexpr quint32 kMaxTokens = 4294967295u;
constexpr quint32 kHistoryReserve = 8192;

quint32 saturatingAdd(quint32 a, quint64 b)
{
    // The sum is formed in 64 bits so that an overflow is visible before narrowing.
    const quint64 sum = quint64(a) + b;
    return sum > kMaxTokens ? kMaxTokens : quint32(sum);
}

bool hasBlock(const QJsonValue &content, QLatin1String type)
{
    // Plain string content holds no blocks, so such an item counts neither as a tool call nor as a
    // tool result.
    if (!content.isArray())
        return false;
    const QJsonArray blocks = content.toArray();
    return std::any_of(blocks.begin(), blocks.end(), [type](const QJsonValue &b) {
        return b.isObject() && b.toObject().value(QLatin1String("type")).toString() == type;
    });
}

bool hasToolUse(const HistoryItem &item)
{
    return hasBlock(item.content, QLatin1String("tool_use"));
}

bool hasToolResult(const HistoryItem &item)
{
    return hasBlock(item.content, QLatin1String("tool_result"));
}

} // namespace

quint32 messageTokens(const HistoryItem &item)
{
    // The content's compact text: that of a one-element array less its two brackets.
    const qsizetype json = QJsonDocument(QJsonArray{item.content}).toJson(QJsonDocument::Compact).size() - 2;
    // Example: role "user" with the content "hi" gives 4 bytes of JSON, quotes included, plus 4
    // for the role; 8 / 2 + 8 makes 12 tokens.
    const quint64 bytes = quint64(std::max<qsizetype>(0, json)) + quint64(item.role.toUtf8().size());
    const quint32 base = saturatingAdd(0, bytes / 2 + 8);
    return saturatingAdd(base, item.extraTokens);
}

quint32 estimateTokens(const QList<HistoryItem> &items)
{
    quint32 total = 0;
    for (const HistoryItem &item : items)
        total = saturatingAdd(total, messageTokens(item));
    return total;
}

std::optional<quint32> historyBudget(const TokenLimits *limits, quint32 maxOutput)
{
    if (!limits || !limits->contextWindow)
        return std::nullopt;
    const quint32 window = *limits->contextWindow;
    // Tested before the subtraction, which would wrap around in unsigned arithmetic. A window of
    // 32768 with 4096 for the answer leaves 28672, less the reserve 20480; a window of 10000 with
    // 4000 leaves 6000, which is under the reserve and gives 0.
    if (maxOutput >= window)
        return 0u;
    const quint32 room = window - maxOutput;
    return room >= kHistoryReserve ? room - kHistoryReserve : 0u;
}

quint32 retryBudget(const QList<HistoryItem> &items)
{
    return estimateTokens(items) / 2;
}

TrimResult trimHistory(const QList<HistoryItem> &items, std::optional<quint32> budget)
{
    TrimResult result;
    const int n = int(items.size());
    const auto keepAll = [&] {
        for (int i = 0; i < n; ++i)
            result.kept << i;
        result.dropped = 0;
        return result;
    };
    if (!budget || n == 0)
        return keepAll();
    // Each item's estimate once: it serialises the item.
    QList<quint32> cost;
    cost.reserve(n);
    quint32 total = 0;
    for (const HistoryItem &item : items) {
        cost << messageTokens(item);
        total = saturatingAdd(total, cost.back());
    }
    if (total <= *budget)
        return keepAll();

    // Example: a budget of 100 and costs 20, 50, 30, 40 without tool blocks, item 0 being the
    // question. Pinning it leaves 80; from the end 40 and 70 fit, 120 does not, so items 0, 2 and
    // 3 stay and one is dropped.
    quint32 remaining = *budget;
    int anchor = -1;
    for (int i = 0; i < n; ++i) {
        if (items.at(i).role == QLatin1String("user") && !hasToolResult(items.at(i))) {
            // Only the first real question is considered, since the loop ends there even when it
            // is too large to pin. The half-budget bound also keeps the subtraction from going
            // below zero.
            if (cost.at(i) <= *budget / 2) {
                anchor = i;
                remaining -= cost.at(i);
            }
            break;
        }
    }

    int start = n;
    quint32 sum = 0;
    for (int i = n - 1; i >= 0; --i) {
        sum = saturatingAdd(sum, cost.at(i));
        // Stopping at the first item that does not fit keeps the tail contiguous; smaller, older
        // items are not used to fill the gap.
        if (sum > remaining)
            break;
        start = i;
    }

    // Takes the newest item without tool blocks whatever it costs, so the result may exceed the
    // budget. If each item has such blocks, nothing is kept.
    const auto fallback = [&] {
        result.kept.clear();
        for (int i = n - 1; i >= 0; --i) {
            if (!hasToolUse(items.at(i)) && !hasToolResult(items.at(i))) {
                result.kept << i;
                break;
            }
        }
        result.dropped = n - int(result.kept.size());
        return result;
    };

    if (start < n) {
        // The calls these results answer lie before the cut, so the results go too.
        while (start < n && hasToolResult(items.at(start)))
            ++start;
    }
    if (start >= n)
        return fallback();
    int end = n;
    // A call in the last item has no result after it, so the item is left out; if the tail held
    // nothing else, the fallback decides.
    if (hasToolUse(items.at(n - 1))) {
        end = n - 1;
        if (start >= n - 1)
            return fallback();
    }
    // A pinned question that already lies inside the tail is not added twice.
    if (anchor >= 0 && anchor < start)
        result.kept << anchor;
    for (int i = start; i < end; ++i)
        result.kept << i;
    result.dropped = n - int(result.kept.size());
    return result;
}

} // namespace aiprofile

std::optional<aiprofile::TokenLimits> aiPresetLimits(const AiProfile &profile)
{
    // An empty address is passed on as absent, not as an empty string.
    const QString base = aiEffectiveBaseUrl(profile);
    return aiprofile::modelLimits(aiProtocolOf(profile), base.isEmpty() ? std::nullopt : std::optional<QString>(base),
                                  effectiveModelFor(profile.preset, profile.model), aiprofile::Spec::instance());
}

aiprofile::TokenLimits aiEffectiveLimits(const AiProfile &profile)
{
    using aiprofile::LimitSource;
    using aiprofile::TokenLimits;
    // The order of these appends is the priority. Layers without a value are left out, so with
    // none at all the result is a default TokenLimits that has no values and no per-field sources.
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
