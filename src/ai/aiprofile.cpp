/*
 * Turns the base URL a user typed or pasted into the forms the program needs: one to store, one to
 * send to, and a preset guessed from it. The string helpers pass through bareBase, which removes
 * slashes, a pasted endpoint path and the trailing "#" marker. That marker means the base is to be
 * used as written, so storedBaseUrl puts it back and anthropicBaseUrl adds no version after it.
 * The profile functions at the end fill an empty endpoint or model from the preset catalogue.
 */
#include "ai/aiprofile.h"

namespace vorpix {

namespace aiprofile {

namespace {

// The host of the Anthropic API; anthropic_official lists it among its match hosts.
const QString kAnthropicApiHost = QStringLiteral("api.anthropic.com");

void cutTrailing(QString &s, QChar c)
{
    while (s.endsWith(c))
        s.chop(1);
}

void stripEndpointSuffix(QString &s)
{
    static const QString kChat = QStringLiteral("/chat/completions");
    static const QString kMessages = QStringLiteral("/messages");
    if (s.endsWith(kChat)) {
        s.chop(kChat.size());
        cutTrailing(s, u'/');
    } else if (s.endsWith(kMessages)) {
        s.chop(kMessages.size());
        cutTrailing(s, u'/');
    }
}

// The base trimmed, without trailing "#" and "/" and without a pasted chat or
// messages suffix; `raw` tells whether it ended in the "#" marker.
QString bareBase(const QString &base, bool *raw = nullptr)
{
    QString s = base.trimmed();
    // The marker has to be read before the next step cuts it off.
    if (raw)
        *raw = s.endsWith(u'#');
    cutTrailing(s, u'#');
    cutTrailing(s, u'/');
    stripEndpointSuffix(s);
    return s;
}

} // namespace

QString textutil::asciiLower(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return out;
}

bool endsWithVersionSegment(const QString &base)
{
    QString s = base.trimmed();
    cutTrailing(s, u'/');
    const QString seg = s.mid(s.lastIndexOf(u'/') + 1);
    if (seg.size() < 2 || seg.at(0) != u'v')
        return false;
    for (qsizetype i = 1; i < seg.size(); ++i) {
        if (seg.at(i) < u'0' || seg.at(i) > u'9')
            return false;
    }
    return true;
}

QString storedBaseUrl(const QString &base)
{
    bool raw = false;
    QString s = bareBase(base, &raw);
    if (raw)
        s += u'#';
    return s;
}

QString anthropicBaseUrl(const QString &base)
{
    bool raw = false;
    const QString s = bareBase(base, &raw);
    if (raw || s.isEmpty() || endsWithVersionSegment(s))
        return s;
    return s + QStringLiteral("/v1");
}

QString joinApiPath(const QString &base, const QString &path)
{
    return bareBase(base) + u'/' + path;
}

// `path` comes without a leading slash. A base that already ends in it is returned as the full
// endpoint, so the path isn't doubled.
QString joinChatEndpoint(const QString &base, const QString &path)
{
    QString s = base.trimmed();
    cutTrailing(s, u'#');
    cutTrailing(s, u'/');
    if (s.endsWith(u'/' + path))
        return s;
    // The untouched `base` is passed on, not `s`, because the "#" that suppresses "/v1" is already
    // cut from `s`.
    if (path == QLatin1String("messages"))
        return joinApiPath(anthropicBaseUrl(base), path);
    return joinApiPath(base, path);
}

std::optional<QString> presetEndpoint(const QString &presetKey, const Spec &spec)
{
    const Preset *preset = spec.presetByKey(presetKey);
    if (!preset)
        return std::nullopt;
    if (preset->baseUrl)
        return *preset->baseUrl;
    const QString &fallback = preset->protocol == Protocol::Anthropic ? spec.rules.anthropicDefaultBaseUrl
                                                                      : spec.rules.openAiCompatibleDefaultBaseUrl;
    // The protocol's default address applies just when it contains one of the preset's own hosts;
    // otherwise the preset would be sent to another service's address.
    const QString lowered = textutil::asciiLower(fallback);
    for (const QString &host : preset->matchHosts) {
        if (!host.isEmpty() && lowered.contains(textutil::asciiLower(host)))
            return fallback;
    }
    return std::nullopt;
}

QString inferPresetKey(Protocol protocol, const std::optional<QString> &baseUrl, const Spec &spec)
{
    const QString url = textutil::asciiLower(baseUrl.value_or(QString()).trimmed());
    if (protocol == Protocol::Anthropic) {
        // The "://" ties the match to the start of the host, so a proxy URL with this host in its
        // path counts as "claude_code".
        if (url.isEmpty() || url.contains(QStringLiteral("://") + kAnthropicApiHost))
            return QStringLiteral("anthropic_official");
        return QStringLiteral("claude_code");
    }
    if (url.isEmpty())
        return kCustomPresetKey;
    // The first match in catalogue order wins, so that order matters when hosts overlap.
    for (const Preset *preset : spec.presetsOfKind(QStringLiteral("chat"))) {
        if (preset->protocol != Protocol::OpenAiCompatible)
            continue;
        for (const QString &host : preset->matchHosts) {
            if (!host.isEmpty() && url.contains(textutil::asciiLower(host)))
                return preset->key;
        }
    }
    return kCustomPresetKey;
}

} // namespace aiprofile

aiprofile::Protocol aiProtocolOf(const AiProfile &profile)
{
    return profile.provider == QLatin1String("anthropic") ? aiprofile::Protocol::Anthropic
                                                          : aiprofile::Protocol::OpenAiCompatible;
}

QString aiEffectiveBaseUrl(const AiProfile &profile)
{
    const QString t = profile.endpoint.trimmed();
    if (!t.isEmpty())
        return t;
    return aiprofile::presetEndpoint(profile.preset, aiprofile::Spec::instance()).value_or(QString());
}

QString effectiveModelFor(const QString &presetKey, const QString &model)
{
    const QString t = model.trimmed();
    if (!t.isEmpty())
        return t;
    const aiprofile::Preset *preset = aiprofile::Spec::instance().presetByKey(presetKey);
    if (!preset)
        return {};
    if (!preset->model.isEmpty())
        return preset->model;
    return preset->models.isEmpty() ? QString() : preset->models.first().value;
}

QString aiLegacyEndpointToBase(const QString &url)
{
    QString s = url.trimmed();
    while (s.endsWith(u'/'))
        s.chop(1);
    if (s.isEmpty())
        return {};
    static const QString kResponses = QStringLiteral("/responses");
    static const QString kCompletions = QStringLiteral("/completions");
    static const QString kChat = QStringLiteral("/chat/completions");
    if (!s.contains(QLatin1String("/messages")) && !s.contains(kChat) && !s.contains(kCompletions)
        && !s.endsWith(kResponses))
        return s.endsWith(QLatin1String("/v1")) ? s : s + QStringLiteral("/v1");
    // "/chat/completions" also ends in "/completions"; cutting that here would leave "/chat"
    // behind, so chat and messages suffixes are left to storedBaseUrl.
    if (s.endsWith(kResponses))
        s.chop(kResponses.size());
    else if (s.endsWith(kCompletions) && !s.endsWith(kChat))
        s.chop(kCompletions.size());
    return aiprofile::storedBaseUrl(s);
}

} // namespace vorpix
