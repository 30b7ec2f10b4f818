/*
 * Cuts a request's messages and raw turns into one list of units, prices them through the token
 * rules and writes the surviving ones back into the request. buildUnits is the base for estimate,
 * retryBudget and trim, so their figures refer to the same units. The content in a unit is a
 * reduced copy made for counting; its index range leads back to the real messages or turns, and
 * trim copies from those. A caller gets a budget from proactiveBudget, or from retryBudget after a
 * refusal, and passes it to trim with the same wire format.
 */
#include "ai/aihistory.h"

#include "ai/aiprofile.h"
#include "ai/aiprovider.h"
#include "ai/tokenlimits.h"
#include "config/configmanager.h"

#include <algorithm>

namespace vorpix::aihistory {

namespace {

// `first` and `last` are inclusive indexes, into request.messages when `fromMessage` is set and
// into request.rawTurns otherwise.
struct Unit {
    aiprofile::HistoryItem item;
    bool fromMessage = false;
    int first = 0;
    int last = 0;
};

const QString kType = QStringLiteral("type");

// Images reduced to their type and counted; everything else rebuilt as it was.
QJsonValue stripImages(const QJsonValue &value, int &images)
{
    // `images` is added to and not reset, so one counter can run over several items of a unit.
    // Dropping the picture data keeps its Base64 text from being priced as words; the flat image
    // cost is added separately.
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(stripImages(v, images));
        return out;
    }
    if (!value.isObject())
        return value;
    const QJsonObject o = value.toObject();
    const QString type = o.value(kType).toString();
    if ((type == QLatin1String("image") && o.contains(QLatin1String("source"))) || type == QLatin1String("input_image")
        || type == QLatin1String("image_url")) {
        ++images;
        return QJsonObject{{kType, type}};
    }
    QJsonObject out;
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(), stripImages(it.value(), images));
    return out;
}

// The object is taken by value, so the raw turn it came from keeps its own type.
QJsonObject withType(QJsonObject o, const QString &type)
{
    o.insert(kType, type);
    return o;
}

// Messages come first, one unit each, so for a message the unit index equals the message index;
// trim relies on this. Raw turns follow, grouped by wire format and labelled "tool_use" or
// "tool_result" whatever their own type was.
QList<Unit> buildUnits(const AiRequest &request, RawFormat format)
{
    QList<Unit> units;
    for (int i = 0; i < request.messages.size(); ++i) {
        const AiMessage &m = request.messages.at(i);
        Unit u;
        u.item.role = m.role == 0 ? QStringLiteral("user") : QStringLiteral("assistant");
        if (!m.image.isNull()) {
            u.item.content = QJsonArray{QJsonObject{{kType, QStringLiteral("image")}},
                                        QJsonObject{{kType, QStringLiteral("text")}, {QStringLiteral("text"), m.text}}};
            u.item.extraTokens = kImageTokens;
        } else {
            u.item.content = m.text;
        }
        u.fromMessage = true;
        u.first = u.last = i;
        units << u;
    }
    const QJsonArray &raw = request.rawTurns;
    const auto itemAt = [&raw](int i) { return raw.at(i).toObject(); };
    int i = 0;
    while (i < raw.size()) {
        const QJsonObject item = itemAt(i);
        const QString type = item.value(kType).toString();
        const QString role = item.value(QStringLiteral("role")).toString();
        int images = 0;
        Unit u;
        u.first = i;
        u.last = i;
        // Neighbouring items of the same type form one unit. Calls at 4 and 5 followed by outputs
        // at 6 and 7 give an assistant unit 4 to 5 and a user unit 6 to 7.
        if (format == RawFormat::OpenAiResponses
            && (type == QLatin1String("function_call") || type == QLatin1String("function_call_output"))) {
            const bool calls = type == QLatin1String("function_call");
            QJsonArray content;
            int j = i;
            while (j < raw.size() && itemAt(j).value(kType).toString() == type) {
                content.append(withType(stripImages(itemAt(j), images).toObject(),
                                        calls ? QStringLiteral("tool_use") : QStringLiteral("tool_result")));
                ++j;
            }
            u.last = j - 1;
            u.item.role = calls ? QStringLiteral("assistant") : QStringLiteral("user");
            u.item.content = content;
        } else if (format == RawFormat::OpenAiChat && role == QLatin1String("assistant")
                   && item.contains(QStringLiteral("tool_calls"))) {
            QJsonArray content;
            const QString text = item.value(QStringLiteral("content")).toString();
            if (!text.isEmpty())
                content.append(QJsonObject{{kType, QStringLiteral("text")}, {QStringLiteral("text"), text}});
            for (const QJsonValue &call : item.value(QStringLiteral("tool_calls")).toArray())
                content.append(withType(stripImages(call, images).toObject(), QStringLiteral("tool_use")));
            u.item.role = QStringLiteral("assistant");
            u.item.content = content;
        } else if (format == RawFormat::OpenAiChat && (role == QLatin1String("tool") || role == QLatin1String("user"))) {
            QJsonArray content;
            int j = i;
            while (j < raw.size()) {
                const QString r = itemAt(j).value(QStringLiteral("role")).toString();
                if (r != QLatin1String("tool") && r != QLatin1String("user"))
                    break;
                content.append(withType(stripImages(itemAt(j), images).toObject(), QStringLiteral("tool_result")));
                ++j;
            }
            u.last = j - 1;
            u.item.role = QStringLiteral("user");
            u.item.content = content;
        } else {
            // Covers Anthropic turns and the items the branches above don't take. An item without
            // "content" is priced as a whole, and one without a role counts as the assistant's.
            u.item.role = role.isEmpty() ? QStringLiteral("assistant") : role;
            u.item.content = stripImages(item.contains(QStringLiteral("content")) ? item.value(QStringLiteral("content"))
                                                                                   : QJsonValue(item),
                                         images);
        }
        u.item.extraTokens = kImageTokens * quint32(images);
        units << u;
        // Each grouping loop accepts at least the item it starts on, so `last` is not below `i`
        // and the walk always advances.
        i = u.last + 1;
    }
    return units;
}

QList<aiprofile::HistoryItem> itemsOf(const QList<Unit> &units)
{
    QList<aiprofile::HistoryItem> items;
    items.reserve(units.size());
    for (const Unit &u : units)
        items << u.item;
    return items;
}

// A user unit holding a tool result is not a question and can't open a history, because the call
// it answers would be gone.
bool isPlainUser(const aiprofile::HistoryItem &item)
{
    if (item.role != QLatin1String("user"))
        return false;
    if (!item.content.isArray())
        return true;
    const QJsonArray blocks = item.content.toArray();
    return std::none_of(blocks.begin(), blocks.end(), [](const QJsonValue &b) {
        return b.isObject() && b.toObject().value(QLatin1String("type")).toString() == QLatin1String("tool_result");
    });
}

} // namespace

std::optional<quint32> proactiveBudget(const AiRequest &request)
{
    AiProfile profile = ConfigManager::instance().activeAiProfile();
    const QString model =
        request.model.isEmpty() ? ConfigManager::instance().aiChatModelEffective() : request.model;
    if (model != effectiveModelFor(profile.preset, profile.model)) {
        // The endpoint's figures were reported for the profile's own model.
        profile.endpointContextWindow.reset();
        profile.endpointMaxOutput.reset();
    }
    profile.model = request.model;
    const aiprofile::TokenLimits limits = aiEffectiveLimits(profile);
    // A negative value cast to quint32 would wrap to a huge output reserve, so it is raised to 0
    // first.
    const int maxOutput = std::max(0, aiRequestMaxTokens(request));
    return aiprofile::historyBudget(&limits, quint32(maxOutput));
}

quint32 estimate(const AiRequest &request, RawFormat format)
{
    return aiprofile::estimateTokens(itemsOf(buildUnits(request, format)));
}

quint32 retryBudget(const AiRequest &request, RawFormat format)
{
    return aiprofile::retryBudget(itemsOf(buildUnits(request, format)));
}

int trim(AiRequest &request, RawFormat format, std::optional<quint32> budget)
{
    if (!budget)
        return 0;
    const QList<Unit> units = buildUnits(request, format);
    const QList<aiprofile::HistoryItem> items = itemsOf(units);
    const aiprofile::TrimResult tr = aiprofile::trimHistory(items, budget);
    if (tr.dropped == 0)
        return 0;
    QList<int> kept = tr.kept;
    const int lastMessage = int(request.messages.size()) - 1;
    // The newest question returns if it costs at most a quarter of the budget: with 40000, up to
    // 10000 tokens. lower_bound puts it at its sorted place, as the rebuild below copies units in
    // the order of `kept`.
    if (lastMessage >= 0 && isPlainUser(items.at(lastMessage)) && !kept.contains(lastMessage)
        && aiprofile::messageTokens(items.at(lastMessage)) <= *budget / 4) {
        kept.insert(std::lower_bound(kept.begin(), kept.end(), lastMessage), lastMessage);
    }
    // This must follow the put-back. With messages 0 to 4 and `kept` at 5, 6, 7, the returned
    // question 4 becomes the start; without it no plain question might be found, and then nothing
    // is cut here.
    const auto firstPlain =
        std::find_if(kept.begin(), kept.end(), [&items](int k) { return isPlainUser(items.at(k)); });
    if (firstPlain != kept.end())
        kept.erase(kept.begin(), firstPlain);

    QList<AiMessage> messages;
    // Both lists are built aside because the loop still reads the old ones, and they take the
    // original turns with their images intact.
    QJsonArray raw;
    for (int k : std::as_const(kept)) {
        const Unit &u = units.at(k);
        if (u.fromMessage) {
            messages << request.messages.at(u.first);
        } else {
            for (int r = u.first; r <= u.last; ++r)
                raw.append(request.rawTurns.at(r));
        }
    }
    request.messages = messages;
    request.rawTurns = raw;
    return int(units.size() - kept.size());
}

} // namespace vorpix::aihistory
