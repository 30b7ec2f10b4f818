/*
 * Writes an AI profile as a small JSON text that can be shared and reads such texts back, singly
 * or as a bundle. Reading runs in two stages: parseProfiles checks the envelope and yields neutral
 * entries, then parseFromText matches them to presets and makes profiles with new ids. Errors
 * travel as a code with a few details and become a sentence for the user in describeParseError.
 * Export writes the effective address and model, so the text doesn't depend on the reader having
 * the same preset defaults.
 */
#include "ai/aiprofileshare.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace vorpix {

namespace aiprofile {

namespace {

using FieldError = QString;

// The strings as read, untrimmed; an absent field is an empty string, which toParsed treats like a
// blank one.
struct RawEntry {
    QString name, provider, model, baseUrl, apiKey, toolId, authType, hintsToolId;
};

// An explicit null counts as absent, the same as a missing key.
bool present(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    return !v.isUndefined() && !v.isNull();
}

// `keys` are spellings of one field, and an empty return means success. With "baseURL" set and
// "base_url" null the first is read; with both set the error names `baseURL`, the first spelling,
// whichever was met second.
std::optional<FieldError> readString(const QJsonObject &object, const QStringList &keys, QString &out)
{
    QString found;
    for (const QString &key : keys) {
        if (!present(object, key))
            continue;
        if (!found.isEmpty())
            return QStringLiteral("duplicate field `%1`").arg(keys.first());
        found = key;
    }
    // The output is cleared before the checks, so an absent or wrongly typed field can't leave an
    // older value in it.
    out.clear();
    if (found.isEmpty())
        return std::nullopt;
    const QJsonValue v = object.value(found);
    if (!v.isString())
        return QStringLiteral("invalid type for `%1`, expected a string").arg(found);
    out = v.toString();
    return std::nullopt;
}

// Stops at the first bad field. Keys outside the table and "hints" are ignored, so extra fields
// don't make an entry fail.
std::optional<FieldError> readEntry(const QJsonObject &object, RawEntry &entry)
{
    const std::pair<QStringList, QString RawEntry::*> fields[] = {
        {{QStringLiteral("name")}, &RawEntry::name},
        {{QStringLiteral("provider")}, &RawEntry::provider},
        {{QStringLiteral("model")}, &RawEntry::model},
        {{QStringLiteral("baseURL"), QStringLiteral("baseUrl"), QStringLiteral("base_url")}, &RawEntry::baseUrl},
        {{QStringLiteral("apiKey"), QStringLiteral("api_key")}, &RawEntry::apiKey},
        {{QStringLiteral("toolId"), QStringLiteral("tool_id")}, &RawEntry::toolId},
        {{QStringLiteral("authType"), QStringLiteral("auth_type")}, &RawEntry::authType},
    };
    // The member pointer picks the field to fill, so a new plain string field needs a line in the
    // table and a member in RawEntry.
    for (const auto &[keys, member] : fields) {
        if (auto error = readString(object, keys, entry.*member))
            return error;
    }
    const QJsonValue hints = object.value(QLatin1String("hints"));
    if (hints.isUndefined() || hints.isNull())
        return std::nullopt;
    if (!hints.isObject())
        return QStringLiteral("invalid type for `hints`, expected an object");
    // The id in the hints is kept apart from the entry's own, because toParsed gives it
    // precedence.
    return readString(hints.toObject(), {QStringLiteral("toolId"), QStringLiteral("tool_id")}, entry.hintsToolId);
}

// Accepts every entry readEntry let through: odd or missing values lead to a default, not to an
// error. All strings are trimmed here, so later code can test them with isEmpty().
ParsedProfile toParsed(const RawEntry &entry, const QString &defaultModel)
{
    ParsedProfile p;
    p.name = entry.name.trimmed();
    p.rawProvider = entry.provider.trimmed();
    p.baseUrl = entry.baseUrl.trimmed();
    p.apiKey = entry.apiKey.trimmed();
    const QString model = entry.model.trimmed();
    const QString provider = textutil::asciiLower(p.rawProvider);
    const QString hintsTool = entry.hintsToolId.trimmed();
    // A hint that is blank after trimming doesn't hide the entry's own tool id.
    const QString tool = textutil::asciiLower(hintsTool.isEmpty() ? entry.toolId.trimmed() : hintsTool);
    // One sign is enough. Provider and tool id may contain the word anywhere, while the model must
    // start with "claude-": provider "custom" with model "claude-x" is Anthropic, but model
    // "my-claude-x" alone is not.
    const bool anthropic = provider.contains(QLatin1String("anthropic")) || provider.contains(QLatin1String("claude"))
        || textutil::asciiLower(model).startsWith(QLatin1String("claude-")) || tool.contains(QLatin1String("claude"))
        || tool.contains(QLatin1String("anthropic"));
    p.protocol = anthropic ? Protocol::Anthropic : Protocol::OpenAiCompatible;
    if (!model.isEmpty()) {
        p.model = model;
    } else {
        // The flag records that the entry named no model, so parseFromText can choose the preset's
        // model instead of this value.
        p.model = defaultModel.trimmed();
        p.modelFallback = true;
    }
    return p;
}

// `ok` stays empty, which is how callers recognise an error.
ParseResult failure(ParseError::Code code, const QString &detail = QString())
{
    ParseResult r;
    r.error.code = code;
    r.error.detail = detail;
    return r;
}

} // namespace

// These words go into the JSON of toJson, so they must stay stable for whoever reads it.
// InvalidJson has no case of its own and takes the default.
QString ParseError::codeToString(Code code)
{
    switch (code) {
    case Empty: return QStringLiteral("empty");
    case NotAiProfile: return QStringLiteral("not_ai_profile");
    case UnsupportedVersion: return QStringLiteral("unsupported_version");
    case MissingData: return QStringLiteral("missing_data");
    case EmptyBundle: return QStringLiteral("empty_bundle");
    default: return QStringLiteral("invalid_json");
    }
}

QJsonObject ParseError::toJson() const
{
    QJsonObject o {{QStringLiteral("code"), codeToString(code)}};
    // Just the details that belong to the code are written; the codes under default have none.
    switch (code) {
    case InvalidJson: o.insert(QStringLiteral("detail"), detail); break;
    case NotAiProfile: o.insert(QStringLiteral("found"), found); break;
    case UnsupportedVersion:
        o.insert(QStringLiteral("found"), double(foundVersion));
        o.insert(QStringLiteral("supported"), kShareVersion);
        break;
    case EmptyBundle: o.insert(QStringLiteral("skipped"), double(skipped)); break;
    default: break;
    }
    return o;
}

// The API key is included in clear text, so this object carries a secret.
QJsonObject ParsedProfile::toJson() const
{
    return QJsonObject {{QStringLiteral("name"), name},         {QStringLiteral("protocol"), protocolToString(protocol)},
                        {QStringLiteral("rawProvider"), rawProvider}, {QStringLiteral("baseUrl"), baseUrl},
                        {QStringLiteral("apiKey"), apiKey},     {QStringLiteral("model"), model},
                        {QStringLiteral("modelFallback"), modelFallback}};
}

QJsonObject ParsedProfiles::toJson() const
{
    QJsonArray list;
    for (const ParsedProfile &p : profiles)
        list.append(p.toJson());
    return QJsonObject {{QStringLiteral("profiles"), list}, {QStringLiteral("skipped"), double(skipped)}, {QStringLiteral("bundle"), bundle}};
}

// The checks run from the outside in: text, JSON, type of `kind`, version, value of `kind`, then
// the data. The first failure is returned, so the order decides which message a text with several
// problems gets.
ParseResult parseProfiles(const QString &text, const QString &defaultModel)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return failure(ParseError::Empty);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failure(ParseError::InvalidJson, parseError.errorString());
    if (!doc.isObject())
        return failure(ParseError::InvalidJson, QCoreApplication::translate("vorpix::aiprofile", "顶层必须是 JSON 对象"));
    const QJsonObject envelope = doc.object();

    QString kind;
    const QJsonValue kindValue = envelope.value(QLatin1String("kind"));
    if (kindValue.isString())
        kind = kindValue.toString();
    else if (!kindValue.isUndefined() && !kindValue.isNull())
        return failure(ParseError::InvalidJson, QCoreApplication::translate("vorpix::aiprofile", "`kind` 必须是字符串"));

    // A missing or null version is accepted. The check comes before the one for `kind`, so a newer
    // format with an unknown kind is reported as too new rather than as no profile.
    const QJsonValue version = envelope.value(QLatin1String("v"));
    if (!version.isUndefined() && !version.isNull()) {
        const double v = version.toDouble(-1);
        // A value that isn't a number fails isDouble(), and the floor comparison refuses fractions
        // such as 1.5.
        if (!version.isDouble() || v < 0 || v != std::floor(v))
            return failure(ParseError::InvalidJson, QCoreApplication::translate("vorpix::aiprofile", "`v` 必须是非负整数"));
        if (v > kShareVersion) {
            ParseResult r = failure(ParseError::UnsupportedVersion);
            // Converting a double beyond the qint64 range is undefined in C++, so a version like
            // 1e300 is reported as the largest qint64.
            r.error.foundVersion = v >= 9.2e18 ? std::numeric_limits<qint64>::max() : qint64(v);
            return r;
        }
    }

    const bool single = kind == QLatin1String("ai.profile");
    // A missing `kind` ends here as well, with `found` empty; describeParseError words that case
    // differently.
    if (!single && kind != QLatin1String("ai.profile.bundle")) {
        ParseResult r = failure(ParseError::NotAiProfile);
        r.error.found = kind;
        return r;
    }
    const QJsonValue data = envelope.value(QLatin1String("data"));
    if (data.isUndefined() || data.isNull())
        return failure(ParseError::MissingData);

    ParsedProfiles out;
    if (single) {
        // A single profile with data of the wrong type counts as missing data, whereas a bundle
        // reports invalid JSON for it.
        if (!data.isObject())
            return failure(ParseError::MissingData);
        RawEntry entry;
        if (const auto error = readEntry(data.toObject(), entry))
            return failure(ParseError::InvalidJson, *error);
        out.profiles << toParsed(entry, defaultModel);
        return ParseResult {out, {}};
    }

    if (!data.isObject())
        return failure(ParseError::InvalidJson, QCoreApplication::translate("vorpix::aiprofile", "打包的 `data` 必须是对象"));
    const QJsonObject bundle = data.toObject();
    const bool hasProfiles = present(bundle, QStringLiteral("profiles"));
    const bool hasApiProfiles = present(bundle, QStringLiteral("api_profiles"));
    // Either name is accepted for the list, but with both present it would be unclear which one to
    // take.
    if (hasProfiles && hasApiProfiles)
        return failure(ParseError::InvalidJson, QCoreApplication::translate("vorpix::aiprofile", "duplicate field `profiles`"));
    QJsonArray list;
    // With neither name present the list stays empty and the result is EmptyBundle.
    if (hasProfiles || hasApiProfiles) {
        const QJsonValue v = bundle.value(hasProfiles ? QLatin1String("profiles") : QLatin1String("api_profiles"));
        if (!v.isArray())
            return failure(ParseError::InvalidJson, QCoreApplication::translate("vorpix::aiprofile", "`profiles` 必须是数组"));
        list = v.toArray();
    }
    out.bundle = true;
    for (const QJsonValue &element : list) {
        // An element that isn't an object is passed over without being counted. From the list 7,
        // an OAuth entry and a normal entry come one profile and `skipped` 1.
        if (!element.isObject())
            continue;
        RawEntry entry;
        // One malformed entry rejects the whole bundle, even after good ones. This runs before the
        // OAuth test, so an OAuth entry needs well-typed fields too.
        if (const auto error = readEntry(element.toObject(), entry))
            return failure(ParseError::InvalidJson, *error);
        if (textutil::asciiLower(entry.authType.trimmed()) == QLatin1String("oauth")) {
            ++out.skipped;
            continue;
        }
        out.profiles << toParsed(entry, defaultModel);
    }
    if (out.profiles.isEmpty()) {
        ParseResult r = failure(ParseError::EmptyBundle);
        // The count lets the message tell a bundle of nothing but OAuth entries from one that was
        // empty.
        r.error.skipped = out.skipped;
        return r;
    }
    return ParseResult {out, {}};
}

// Uses the first spelling of each key from the table in readEntry, so parseProfiles reads the text
// back. The provider is reduced to the two words that stand for the protocol, and the key is
// written in clear text.
QString toProfile(const QString &name, Protocol protocol, const QString &baseUrl, const QString &apiKey, const QString &model)
{
    const QJsonObject data {{QStringLiteral("name"), name},
                            {QStringLiteral("provider"), protocol == Protocol::Anthropic ? QStringLiteral("anthropic") : QStringLiteral("openai")},
                            {QStringLiteral("baseURL"), baseUrl},
                            {QStringLiteral("apiKey"), apiKey},
                            {QStringLiteral("model"), model}};
    const QJsonObject envelope {{QStringLiteral("kind"), QStringLiteral("ai.profile")}, {QStringLiteral("v"), kShareVersion},
                                {QStringLiteral("data"), data}};
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

} // namespace aiprofile

// The key is a separate argument because AiProfile doesn't hold it. A "#" at the end of the
// address is kept on the way out and in, as both sides do no more than trim.
QString AiProfileShare::exportToText(const AiProfile &profile, const QString &apiKey)
{
    return aiprofile::toProfile(profile.name, aiProtocolOf(profile), aiEffectiveBaseUrl(profile), apiKey,
                                effectiveModelFor(profile.preset, profile.model));
}

AiProfileShare::ImportResult AiProfileShare::parseFromText(const QString &text)
{
    ImportResult result;
    // The default model is empty on purpose: the right one depends on the preset, which isn't
    // known until the loop below.
    const aiprofile::ParseResult r = aiprofile::parseProfiles(text, QString());
    if (!r.ok) {
        result.error = r.error;
        return result;
    }
    result.ok = true;
    result.skipped = r.ok->skipped;
    result.bundle = r.ok->bundle;
    const aiprofile::Spec &spec = aiprofile::Spec::instance();
    for (const aiprofile::ParsedProfile &p : r.ok->profiles) {
        ImportItem item;
        // Every item gets a fresh id, so importing the same text twice gives separate profiles and
        // can't overwrite a stored one.
        item.profile.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString key = aiprofile::inferPresetKey(p.protocol, p.baseUrl.isEmpty() ? std::nullopt : std::optional<QString>(p.baseUrl), spec);
        item.profile.preset = key;
        // The key may have no entry in the catalogue, so `preset` can be null; provider and name
        // below each have a fallback for it.
        const aiprofile::Preset *preset = spec.presetByKey(key);
        if (p.protocol == aiprofile::Protocol::Anthropic)
            item.profile.provider = QStringLiteral("anthropic");
        else
            item.profile.provider = preset ? aiProviderForPreset(*preset) : QStringLiteral("custom");
        item.profile.endpoint = p.baseUrl;
        // The order is the name in the text, then the preset's label, then the provider as
        // written, which may itself be empty.
        item.profile.name = !p.name.isEmpty() ? p.name : preset ? aiprofile::presetText(preset->label) : p.rawProvider;
        item.profile.model = p.modelFallback ? effectiveModelFor(key, QString()) : p.model;
        // The key stays beside the profile, not in it, so whoever stores the item has to save it
        // separately.
        item.apiKey = p.apiKey;
        item.modelFallback = p.modelFallback;
        item.rawProvider = p.rawProvider;
        result.items << item;
    }
    return result;
}

QString AiProfileShare::describeParseError(const aiprofile::ParseError &error)
{
    using E = aiprofile::ParseError;
    // The switch has no default, so a compiler can warn about a code without a message; the return
    // after it still covers a value outside the enum.
    switch (error.code) {
    case E::Empty: return QCoreApplication::translate("QObject", "内容是空的 —— 先复制一段 ai.profile 配置再来。");
    case E::InvalidJson: return QCoreApplication::translate("QObject", "这段内容不是合法的 JSON，没法当作配置读取。");
    case E::NotAiProfile:
        if (!error.found.isEmpty())
            return QCoreApplication::translate("QObject", "这段内容不是 ai.profile 配置 —— 读到的类型是「%1」。").arg(error.found);
        return QCoreApplication::translate("QObject", "这段 JSON 不是 ai.profile 配置（没有 kind 字段）。");
    case E::UnsupportedVersion:
        return QCoreApplication::translate("QObject", "这份配置的协议版本是 v%1，本应用只认到 v%2 —— 请升级 Vorpix。")
            .arg(error.foundVersion)
            .arg(aiprofile::kShareVersion);
    case E::MissingData: return QCoreApplication::translate("QObject", "配置缺少 data 部分，没有可导入的内容。");
    case E::EmptyBundle:
        if (error.skipped == 0)
            return QCoreApplication::translate("QObject", "打包里没有可导入的配置。");
        // The count is passed to translate() because %n takes its number, and the plural form,
        // from that argument and not from arg().
        return QCoreApplication::translate("QObject",
                                           "打包里没有可导入的配置：%n 条 OAuth 档案已跳过（凭据与签发它的设备绑定，换一台机器用不了）。",
                                           nullptr, int(error.skipped));
    }
    return QCoreApplication::translate("QObject", "无法识别这段配置。");
}

} // namespace vorpix
