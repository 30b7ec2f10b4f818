#pragma once

#include "ai/airequest.h"

#include <optional>

// Keeps a chat request inside the model's context window. The history is cut into
// units that are kept or dropped whole (a tool call never loses its result), each unit
// is estimated in tokens (images at a flat 1600), the token rules choose the units to
// keep, and the request is rewritten in place. GUI thread, no state.
namespace vorpix::aihistory {

// The wire format of the request's raw turns.
enum class RawFormat { Anthropic = 0, OpenAiResponses = 1, OpenAiChat = 2 };

inline constexpr quint32 kImageTokens = 1600;

// The budget of an ordinary send from the active profile's limits for the request's
// model; nothing when its context window is unknown.
std::optional<quint32> proactiveBudget(const AiRequest &request);
quint32 estimate(const AiRequest &request, RawFormat format);
// Half the current estimate: the budget after the service said the request is too long.
quint32 retryBudget(const AiRequest &request, RawFormat format);
// Trims `request` to the budget; the number of units dropped (0: untouched). The
// newest question is put back when small, and the kept history starts with a plain
// user message.
int trim(AiRequest &request, RawFormat format, std::optional<quint32> budget);

} // namespace vorpix::aihistory
