/*
 * Loads the AI provider catalogue from five JSON files and answers lookups in it. Spec::instance()
 * reads the resource folder on first use; each file passes a format check in readSpecFile before
 * its presets or rule tables are copied into the Spec. A failed load is reported through the
 * Spec's `error` text, so callers still get an object, perhaps an empty one. The chat provider
 * list at the end is built once from that shared Spec and has an entry even when the catalogue
 * gave none.
 */
#include "ai/aispec.h"

#include "base/logger.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <QCoreApplication>

namespace vorpix {

namespace aiprofile {

namespace {

constexpr auto kVersionKey = "catalogueVersion";

// Returns the file's top-level object, or an empty one on failure. `errorOut` must not be null and
// is written only on failure, so the caller passes an empty string and takes any text in it as the
// sign of an error.
QJsonObject readSpecFile(const QString &path, QString *errorOut)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *errorOut = QStringLiteral("cannot open the catalogue file %1").arg(path);
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        *errorOut = QStringLiteral("the catalogue file %1 is not valid JSON (%2)")
                        .arg(path, parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                                : QStringLiteral("not an object"));
        return {};
    }
    const QJsonObject obj = doc.object();
    const QJsonValue version = obj.value(QLatin1String("specVersion"));
    // A version that is missing, not a number or not whole (1.5) ends up as -1 and is refused; 1.0
    // counts as 1. The 2e9 bound keeps the conversion to int within range.
    double d = version.isDouble() ? version.toDouble() : -1;
    const int read = (d == std::floor(d) && std::abs(d) < 2e9) ? int(d) : -1;
    if (read != 1) {
        *errorOut = QStringLiteral("the catalogue file %1 has specVersion=%2; this version of the program reads %3")
                        .arg(path)
                        .arg(read)
                        .arg(1);
        return {};
    }
    return obj;
}

// Keeps the array's length: an element that is not a string becomes an empty one, so ["a", 3]
// gives "a" and "". A value that is not an array gives an empty list.
QStringList toStringList(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &v : value.toArray())
        list << (v.isString() ? v.toString() : QString());
    return list;
}

// A missing key and a value of another type count as absent, just like null; only a JSON string,
// even an empty one, is present.
std::optional<QString> optionalText(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    return std::nullopt;
}

// Accepts whole numbers from 0 to 4294967295: 128000 is kept, while -1, 4096.5, 4294967296 and the
// string "128000" all give no limit. The range is checked before the cast because converting an
// out-of-range double to quint32 is undefined.
std::optional<quint32> optionalLimit(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d != std::floor(d) || d < 0 || d > 4294967295.0)
        return std::nullopt;
    return quint32(d);
}

// Never fails: a missing or mistyped member leaves its field empty or at its default, and a value
// that is not an object gives a blank preset.
Preset parsePreset(const QJsonValue &value)
{
    Preset p;
    const QJsonObject o = value.toObject();
    auto text = [&o](const char *key) {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isString() ? v.toString() : QString();
    };
    p.key = text("key");
    p.vendorId = text("vendorId");
    p.kind = text("kind");
    p.groupKey = text("groupKey");
    p.groupLabel = text("groupLabel");
    p.labelKey = text("labelKey");
    p.label = text("label");
    p.hintKey = text("hintKey");
    p.hint = text("hint");
    p.baseUrl = optionalText(o, "baseUrl");
    p.model = text("model");
    for (const QJsonValue &m : o.value(QLatin1String("models")).toArray()) {
        const QJsonObject mo = m.toObject();
        ModelOption option;
        option.value = mo.value(QLatin1String("value")).toString();
        option.label = mo.value(QLatin1String("label")).toString();
        option.contextWindow = optionalLimit(mo.value(QLatin1String("contextWindow")));
        option.maxOutput = optionalLimit(mo.value(QLatin1String("maxOutput")));
        p.models << option;
    }
    // An unknown or missing protocol name is read as OpenAI-compatible rather than dropping the
    // preset.
    p.protocol = protocolFromString(text("protocol")).value_or(Protocol::OpenAiCompatible);
    p.matchHosts = toStringList(o.value(QLatin1String("matchHosts")));
    for (const QJsonValue &f : o.value(QLatin1String("extraFields")).toArray()) {
        const QJsonObject fo = f.toObject();
        ExtraField field;
        field.key = fo.value(QLatin1String("key")).toString();
        field.label = fo.value(QLatin1String("label")).toString();
        field.labelKey = fo.value(QLatin1String("labelKey")).toString();
        field.placeholder = fo.value(QLatin1String("placeholder")).toString();
        field.required = fo.value(QLatin1String("required")).toBool(false) && fo.value(QLatin1String("required")).isBool();
        p.extraFields << field;
    }
    p.defaultExtra = o.value(QLatin1String("defaultExtra")).toArray();
    p.applyUrl = optionalText(o, "applyUrl");
    const QJsonValue local = o.value(QLatin1String("isLocal"));
    p.isLocal = local.isBool() && local.toBool();
    p.verifiedAt = optionalText(o, "verifiedAt");
    return p;
}

} // namespace

// Stops at the first file that cannot be used and returns with `error` set and no presets or
// rules. `dir` comes without a trailing slash, as the file names bring their own.
Spec Spec::loadFrom(const QString &dir)
{
    Spec spec;
    // The order matters: the code below picks the files by index, 0 for the presets and 1 to 4 for
    // the rule tables.
    static const char *const kFiles[] = {"/presets.json", "/conformance/model_filter.json",
                                         "/conformance/models_response.json", "/conformance/history.json",
                                         "/conformance/preset_lookup.json"};
    QJsonObject files[5];
    for (int i = 0; i < 5; ++i) {
        QString error;
        files[i] = readSpecFile(dir + QLatin1String(kFiles[i]), &error);
        if (!error.isEmpty()) {
            spec.error = error;
            return spec;
        }
    }
    spec.catalogueVersion = files[0].value(QLatin1String(kVersionKey)).toString();
    for (const QJsonValue &v : files[0].value(QLatin1String("presets")).toArray())
        spec.presets << parsePreset(v);

    auto rules = [&files](int i) { return files[i].value(QLatin1String("rules")).toObject(); };
    Rules &r = spec.rules;
    r.nonChatMarkers = toStringList(rules(1).value(QLatin1String("nonChatMarkers")));
    r.nonChatPrefixes = toStringList(rules(1).value(QLatin1String("nonChatPrefixes")));
    r.contextWindowFields = toStringList(rules(2).value(QLatin1String("contextWindowFields")));
    r.maxOutputFields = toStringList(rules(2).value(QLatin1String("maxOutputFields")));
    r.nestedFirst = rules(2).value(QLatin1String("nestedFirst")).toString();
    r.patterns = toStringList(rules(3).value(QLatin1String("patterns")));
    const QJsonObject defaults = rules(4).value(QLatin1String("protocolDefaultBaseUrls")).toObject();
    r.anthropicDefaultBaseUrl = defaults.value(QLatin1String("anthropic")).toString();
    r.openAiCompatibleDefaultBaseUrl = defaults.value(QLatin1String("openai_compatible")).toString();

    // A mistyped or absent table reads as empty above and is caught here; what was parsed stays in
    // the Spec beside the error. nonChatPrefixes, nestedFirst and catalogueVersion may be empty
    // without failing the load.
    if (spec.presets.isEmpty() || r.nonChatMarkers.isEmpty() || r.contextWindowFields.isEmpty()
        || r.maxOutputFields.isEmpty() || r.patterns.isEmpty() || r.anthropicDefaultBaseUrl.isEmpty()
        || r.openAiCompatibleDefaultBaseUrl.isEmpty())
        spec.error = QStringLiteral("the catalogue lacks its presets or rules tables (folder %1)").arg(dir);
    return spec;
}

const Spec &Spec::instance()
{
    // Initialisation of a local static runs once even with several threads calling, so the outcome
    // is logged once and a failed load is not retried.
    static const Spec spec = [] {
        Spec s = loadFrom(QStringLiteral(":/aispec"));
        if (!s.error.isEmpty())
            qCWarning(vpConfig).noquote() << "AI provider catalogue (Tessary) · could not be loaded ·" << s.error;
        else
            qCInfo(vpConfig).noquote() << "AI provider catalogue (Tessary) · loaded · catalogue" << s.catalogueVersion
                                       << "·" << s.presets.size() << "presets";
        return s;
    }();
    return spec;
}

// The first exact match, or null. The pointer refers into `presets`, so it holds only while this
// Spec lives and its list is unchanged.
const Preset *Spec::presetByKey(const QString &key) const
{
    for (const Preset &p : presets) {
        if (p.key == key)
            return &p;
    }
    return nullptr;
}

// Keeps catalogue order; the pointers have the same lifetime as those of presetByKey.
QList<const Preset *> Spec::presetsOfKind(const QString &kind) const
{
    QList<const Preset *> out;
    for (const Preset &p : presets) {
        if (p.kind == kind)
            out << &p;
    }
    return out;
}

QString protocolToString(Protocol protocol)
{
    return protocol == Protocol::Anthropic ? QStringLiteral("anthropic") : QStringLiteral("openai_compatible");
}

// The inverse of protocolToString; the match is case-sensitive, so "Anthropic" gives nothing.
std::optional<Protocol> protocolFromString(const QString &text)
{
    if (text == QLatin1String("anthropic"))
        return Protocol::Anthropic;
    if (text == QLatin1String("openai_compatible"))
        return Protocol::OpenAiCompatible;
    return std::nullopt;
}

} // namespace aiprofile

namespace {

QList<AiPreset> buildPresets()
{
    QList<AiPreset> list;
    for (const aiprofile::Preset *p : aiprofile::Spec::instance().presetsOfKind(QStringLiteral("chat"))) {
        AiPreset entry {p->key, p->label, {}};
        for (const aiprofile::ModelOption &m : p->models)
            entry.models.append({m.label.isEmpty() ? m.value : m.label, m.value});
        list << entry;
    }
    // Keeps the list from ever being empty, for instance after a failed load; aiPresetById relies
    // on this.
    if (list.isEmpty())
        list << AiPreset {aiprofile::kCustomPresetKey, QCoreApplication::translate("vorpix::aiprofile", "OpenAI 兼容（自定义接口地址）"), {}};
    return list;
}

} // namespace

const QList<AiPreset> &aiPresets()
{
    // Built on the first call and constant afterwards, so pointers from aiPresetById stay valid.
    static const QList<AiPreset> kPresets = buildPresets();
    return kPresets;
}

const AiPreset *aiPresetById(const QString &id)
{
    const QList<AiPreset> &list = aiPresets();
    for (const AiPreset &p : list) {
        if (p.id == id)
            return &p;
    }
    for (const AiPreset &p : list) {
        if (p.id == aiprofile::kCustomPresetKey)
            return &p;
    }
    // last() needs a non-empty list, which buildPresets guarantees.
    return &list.last();
}

QString aiProviderForPreset(const aiprofile::Preset &preset)
{
    // The protocol is tested before the key, so an Anthropic preset gives "anthropic" whatever its
    // key.
    if (preset.protocol == aiprofile::Protocol::Anthropic)
        return QStringLiteral("anthropic");
    if (preset.key == aiprofile::kCustomPresetKey)
        return QStringLiteral("custom");
    return QStringLiteral("openai");
}

// Holds each value aiProviderForPreset can return; a new one there belongs here too.
const QStringList &aiProviderIds()
{
    static const QStringList kIds = {QStringLiteral("anthropic"), QStringLiteral("openai"), QStringLiteral("custom")};
    return kIds;
}

} // namespace vorpix
