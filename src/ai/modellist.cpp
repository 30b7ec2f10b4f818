/*
 * Reads model ids and token limits out of a service's model list, sorts chat models from the
 * others, and recognises errors that mean the context window is full. The functions keep no state;
 * field names, prefixes and patterns come from Rules. Ids and error bodies are lower-cased before
 * they are compared, so those prefixes, markers and patterns must be lower case to match.
 */
#include "ai/modellist.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

namespace vorpix::aiprofile {

namespace {

// The largest quint32 (2^32 - 1), so the casts below cannot overflow.
constexpr double kMaxLimit = 4294967295.0;

// Invalid JSON gives a document that is neither array nor object, and so an empty list, just like
// a missing "data".
QJsonArray modelArray(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isArray())
        return doc.array();
    if (doc.isObject())
        return doc.object().value(QLatin1String("data")).toArray();
    return {};
}

// Accepts a number, rounded down, or a decimal string: 8192.7 gives 8192 and " 4096 " gives 4096,
// while 0.5, 0, "4096.5" and anything above kMaxLimit give nothing.
std::optional<quint32> reportedLimit(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (!(d >= 0))
            return std::nullopt;
        const double whole = std::floor(d);
        if (whole <= 0 || whole > kMaxLimit)
            return std::nullopt;
        return quint32(whole);
    }
    if (value.isString()) {
        bool ok = false;
        const qlonglong n = value.toString().trimmed().toLongLong(&ok, 10);
        if (!ok || n < 1 || n > qlonglong(kMaxLimit))
            return std::nullopt;
        return quint32(n);
    }
    return std::nullopt;
}

// The order of `fields` is their priority. The nested object is tried with all of them before the
// entry itself, and an unusable value passes the turn to the next field.
std::optional<quint32> pickLimit(const QJsonObject &entry, const QStringList &fields, const QString &nested)
{
    if (!nested.isEmpty()) {
        const QJsonObject inner = entry.value(nested).toObject();
        for (const QString &field : fields) {
            if (const auto v = reportedLimit(inner.value(field)))
                return v;
        }
    }
    for (const QString &field : fields) {
        if (const auto v = reportedLimit(entry.value(field)))
            return v;
    }
    return std::nullopt;
}

bool containsAny(const QString &text, const QStringList &needles)
{
    for (const QString &n : needles) {
        if (text.contains(n))
            return true;
    }
    return false;
}

} // namespace

QStringList parseModelIds(const QByteArray &body)
{
    QStringList ids;
    for (const QJsonValue &v : modelArray(body)) {
        if (v.isString())
            ids << v.toString();
        else if (v.isObject() && v.toObject().value(QLatin1String("id")).isString())
            ids << v.toObject().value(QLatin1String("id")).toString();
    }
    return ids;
}

QList<std::pair<QString, TokenLimits>> parseModelLimits(const QByteArray &body, const Rules &rules)
{
    QList<std::pair<QString, TokenLimits>> out;
    for (const QJsonValue &v : modelArray(body)) {
        const QJsonObject entry = v.toObject();
        if (!entry.value(QLatin1String("id")).isString())
            continue;
        const auto window = pickLimit(entry, rules.contextWindowFields, rules.nestedFirst);
        const auto output = pickLimit(entry, rules.maxOutputFields, rules.nestedFirst);
        if (window || output)
            out.append({entry.value(QLatin1String("id")).toString(), TokenLimits::make(window, output, LimitSource::Endpoint)});
    }
    return out;
}

// Prefixes count only at the start of the id, markers anywhere in it.
bool isChatModelId(const QString &id, const Rules &rules)
{
    const QString s = textutil::asciiLower(id.trimmed());
    if (s.isEmpty())
        return false;
    for (const QString &prefix : rules.nonChatPrefixes) {
        if (s.startsWith(prefix))
            return false;
    }
    return !containsAny(s, rules.nonChatMarkers);
}

CleanedModels cleanFetchedModels(const QStringList &ids, const Rules &rules)
{
    QStringList unique;
    QSet<QString> seen;
    bool cut = false;
    for (const QString &id : ids) {
        const QString t = id.trimmed();
        if (t.isEmpty() || seen.contains(t))
            continue;
        // Checked after the duplicate test, so repeats behind the 5000th distinct id do not cut
        // the list; only a 5001st distinct one does.
        if (unique.size() == kMaxListedModels) {
            cut = true;
            break;
        }
        seen.insert(t);
        unique << t;
    }
    CleanedModels out;
    // Past the bound the ids are counted as the service sent them, repeats and all.
    out.named = cut ? ids.size() : 0;
    for (const QString &id : unique)
        (isChatModelId(id, rules) ? out.models : out.droppedModels) << id;
    // When no id looks like a chat model, the rules probably do not fit this service: all are
    // offered and none counts as dropped.
    if (out.models.isEmpty()) {
        out.models = unique;
        out.droppedModels.clear();
    }
    out.dropped = qint32(out.droppedModels.size());
    return out;
}

bool isContextOverflow(int status, const QString &body, const Rules &rules)
{
    if (status == 413)
        return true;
    if (status != 400 && status != 422)
        return false;
    const QString b = textutil::asciiLower(body);
    // A complaint about the output limit alone is no overflow: status 400 with "max_tokens must be
    // at most 4096" returns false here, before the patterns are tried.
    if ((b.contains(QLatin1String("max_tokens")) || b.contains(QLatin1String("max_completion_tokens")))
        && !b.contains(QLatin1String("context")) && !b.contains(QLatin1String("prompt")) && !b.contains(QLatin1String("input")))
        return false;
    return containsAny(b, rules.patterns);
}

} // namespace vorpix::aiprofile
