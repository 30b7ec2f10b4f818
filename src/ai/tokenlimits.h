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

// One message of a request's history as the token estimate sees it: its content as it
// will be sent (a string, or an array of blocks with a "type"), images already reduced
// to their type and counted in extraTokens by the caller.
struct HistoryItem {
    QString role;
    QJsonValue content;
    quint32 extraTokens = 0;
};

struct TrimResult {
    QList<int> kept; // indices into the input, ascending (a pinned first question may lead)
    int dropped = 0;
};

// Half a token per byte of the compact JSON text of the content and the role, plus 8
// per message and the item's extra tokens; saturating.
quint32 messageTokens(const HistoryItem &item);
quint32 estimateTokens(const QList<HistoryItem> &items);
// The history's share of the context window: the window minus the answer's room minus
// a reserve of 8192 tokens, 0 when nothing is left; nothing when the window is unknown.
std::optional<quint32> historyBudget(const TokenLimits *limits, quint32 maxOutput);
// After the service rejected a request as too long: half the current estimate.
quint32 retryBudget(const QList<HistoryItem> &items);
// Which items to keep under the budget: the first real question pinned when it is
// small, then the newest items that fit, never starting with a tool result nor ending
// with an unanswered tool call; at worst the newest plain message alone.
TrimResult trimHistory(const QList<HistoryItem> &items, std::optional<quint32> budget);

} // namespace aiprofile

std::optional<aiprofile::TokenLimits> aiPresetLimits(const AiProfile &profile);
// The user's limits over the endpoint's over the catalogue's.
aiprofile::TokenLimits aiEffectiveLimits(const AiProfile &profile);
std::pair<std::optional<aiprofile::LimitSource>, std::optional<aiprofile::LimitSource>> aiLimitSources(
    const AiProfile &profile);

} // namespace vorpix
