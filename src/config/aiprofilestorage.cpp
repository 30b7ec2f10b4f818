/*
 * Keeps the list of AI service profiles in memory and in the settings file, as the part of
 * ConfigManager that readAll() and save() call into. Loading reads the stored array, brings older
 * profiles to schema 2, builds one default profile when the list is empty, and then makes the
 * active id name a profile of the list. The setters change m_aiProfiles or the active id and
 * finish in commitAiProfiles(), which writes the list and signals the change. API keys stay out of
 * the array: a side file holds them by profile id. Loading needs an open m_settings.
 */
#include "config/configmanager.h"

#include "base/logger.h"
#include "config/secretstore.h"

#include <QSettings>
#include <QSet>
#include <QUuid>

namespace vorpix {

namespace {

const QString kGroup = QStringLiteral("aiProfiles");
const QString kActiveIdKey = QStringLiteral("ai/activeId");

// A missing key, text that is no number and a stored 0 all come back as nullopt, so a limit held
// in memory is at least 1 when it was read from the file.
std::optional<quint32> readLimit(const QSettings &s, const char *key)
{
    bool ok = false;
    const uint v = s.value(QLatin1String(key)).toUInt(&ok);
    if (!ok || v == 0)
        return std::nullopt;
    return quint32(v);
}

// An unset limit writes no key at all. That is enough to clear an older value because
// writeAiProfileList() empties the group before it writes the entries.
void writeLimit(QSettings &s, const char *key, const std::optional<quint32> &v)
{
    if (v)
        s.setValue(QLatin1String(key), uint(*v));
}

} // namespace

void writeAiProfileList(QSettings &file, const QList<AiProfile> &profiles)
{
    file.beginGroup(kGroup);
    // Removing the empty key removes the whole current group. Without it, going from three
    // profiles to one would leave the entries 2 and 3 in the file.
    file.remove(QString());
    file.beginWriteArray(QStringLiteral("list"));
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        const AiProfile &p = profiles.at(i);
        // QSettings counts from 0 here but names entries from 1: the first profile's id lands in
        // aiProfiles/list/1/id.
        file.setArrayIndex(int(i));
        file.setValue(QStringLiteral("id"), p.id);
        file.setValue(QStringLiteral("name"), p.name);
        file.setValue(QStringLiteral("preset"), p.preset);
        file.setValue(QStringLiteral("provider"), p.provider);
        file.setValue(QStringLiteral("endpoint"), p.endpoint);
        file.setValue(QStringLiteral("model"), p.model);
        writeLimit(file, "userContextWindow", p.userContextWindow);
        writeLimit(file, "userMaxOutput", p.userMaxOutput);
        writeLimit(file, "endpointContextWindow", p.endpointContextWindow);
        writeLimit(file, "endpointMaxOutput", p.endpointMaxOutput);
    }
    file.endArray();
    // Written inside the group but outside the array. loadAiProfiles() takes a missing schema for
    // 1, so a list without this key goes through the migration.
    file.setValue(QStringLiteral("schema"), 2);
    file.endGroup();
}

void ConfigManager::saveAiProfiles()
{
    // The profiles in memory stay as they are; they just do not reach the file.
    if (!m_settings || m_frozen || m_memoryOnly)
        return;
    // A one-shot or headless run beside the interactive instance must not put its
    // stale copy of the profiles back over the instance's.
    if (m_writeMode == WriteMode::ChangedKeysOnly && !m_aiProfilesChanged)
        return;
    QSettings &s = *m_settings;
    writeAiProfileList(s, m_aiProfiles);
    // This key lies outside the aiProfiles group, so emptying the group above leaves it alone.
    s.setValue(kActiveIdKey, m_activeAiProfileId);
    syncSettingsFile(s);
}

void ConfigManager::loadAiProfiles()
{
    QSettings &s = *m_settings;
    m_aiProfiles.clear();
    s.beginGroup(kGroup);
    // The loop runs over the entries that are in the file, not over the size it claims: a size of
    // 1000000 with two entries gives two rounds.
    for (const int i : beginReadArrayHeld(s, QStringLiteral("list"))) {
        s.setArrayIndex(i);
        AiProfile p;
        p.id = s.value(QStringLiteral("id")).toString();
        p.name = s.value(QStringLiteral("name")).toString();
        p.preset = s.value(QStringLiteral("preset")).toString();
        p.provider = s.value(QStringLiteral("provider")).toString();
        p.endpoint = s.value(QStringLiteral("endpoint")).toString();
        p.model = s.value(QStringLiteral("model")).toString();
        p.userContextWindow = readLimit(s, "userContextWindow");
        p.userMaxOutput = readLimit(s, "userMaxOutput");
        p.endpointContextWindow = readLimit(s, "endpointContextWindow");
        p.endpointMaxOutput = readLimit(s, "endpointMaxOutput");
        // An entry without an id is dropped, since the active id, the lookup and the stored key
        // all go by it.
        if (!p.id.isEmpty())
            m_aiProfiles << p;
    }
    s.endArray();
    const int schema = s.value(QStringLiteral("schema"), 1).toInt();
    s.endGroup();
    m_activeAiProfileId = s.value(kActiveIdKey).toString();

    if (schema <= 1 && !m_aiProfiles.isEmpty()) {
        for (AiProfile &p : m_aiProfiles) {
            const AiProfile before = p;
            migrateAiProfileToSchema2(p);
            qCInfo(vpConfig) << "AI services · profile brought to schema 2 ·" << p.name << "· preset" << before.preset
                             << "→" << p.preset << "· endpoint" << before.endpoint << "→" << p.endpoint;
        }
        // Saving puts schema 2 in the file, so a later load skips this block. Where
        // saveAiProfiles() declines to write, the migrated list holds in memory and the next load
        // migrates again.
        saveAiProfiles();
    }

    if (m_aiProfiles.isEmpty()) {
        // An older version kept one service in the ai/ keys; a new configuration has none.
        const bool older = s.contains(QStringLiteral("ai/provider")) || s.contains(QStringLiteral("ai/endpoint"))
                        || s.contains(QStringLiteral("ai/modelChat"));
        AiProfile p;
        p.provider = s.value(QStringLiteral("ai/provider")).toString();
        if (p.provider.isEmpty())
            p.provider = QStringLiteral("anthropic");
        p.endpoint = s.value(QStringLiteral("ai/endpoint")).toString();
        p.model = s.value(QStringLiteral("ai/modelChat")).toString();
        if (p.model.isEmpty())
            p.model = QStringLiteral("claude-haiku-4-5");
        p.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        migrateAiProfileToSchema2(p);
        // The label belongs to the preset, which the migration above picks, so the name can be set
        // only after it.
        p.name = aiprofile::presetText(aiPresetById(p.preset)->label);
        m_aiProfiles << p;
        m_activeAiProfileId = p.id;

        QSettings secrets(sideFilePath(QStringLiteral("ai-secrets.ini")), QSettings::IniFormat);
        QString key;
        // The encrypted entry is tried first; the plain one serves when that is missing or yields
        // nothing.
        const QString enc = secrets.value(QStringLiteral("ai/apiKeyEnc")).toString();
        if (!enc.isEmpty())
            key = SecretStore::unprotect(enc);
        if (key.isEmpty())
            key = secrets.value(QStringLiteral("ai/apiKey")).toString();
        if (!key.isEmpty()) {
            setAiProfileKey(p.id, key);
            secrets.remove(QStringLiteral("ai/apiKeyEnc"));
            secrets.remove(QStringLiteral("ai/apiKey"));
            syncSettingsFile(secrets);
        }
        saveAiProfiles();
        if (older || !key.isEmpty())
            qCInfo(vpConfig) << "AI services · the one service of an older version is now the default profile ·"
                             << p.id;
        else
            qCInfo(vpConfig) << "AI services · new configuration · default profile created ·" << p.id;
    }

    // With profiles a and b and a stored active id c, a becomes active. This happens in memory;
    // the file gets it at the next save.
    if (!m_aiProfiles.isEmpty() && indexOfProfile(m_activeAiProfileId) < 0)
        m_activeAiProfileId = m_aiProfiles.first().id;
}

// Keeps a preset the specification knows as a chat preset and infers one otherwise, from the
// protocol and the base address. The endpoint is shortened to its base in both cases, and last, so
// that aiProtocolOf() still sees the stored one.
void ConfigManager::migrateAiProfileToSchema2(AiProfile &profile)
{
    const aiprofile::Spec &spec = aiprofile::Spec::instance();
    const aiprofile::Preset *preset = spec.presetByKey(profile.preset);
    if (!preset || preset->kind != QLatin1String("chat")) {
        const QString base = aiLegacyEndpointToBase(profile.endpoint);
        profile.preset = aiprofile::inferPresetKey(aiProtocolOf(profile),
                                                   base.isEmpty() ? std::nullopt : std::optional<QString>(base), spec);
    }
    profile.endpoint = aiLegacyEndpointToBase(profile.endpoint);
}

// Gives -1 for an unknown id and the first match when an id occurs twice.
int ConfigManager::indexOfProfile(const QString &id) const
{
    for (qsizetype i = 0; i < m_aiProfiles.size(); ++i) {
        if (m_aiProfiles.at(i).id == id)
            return int(i);
    }
    return -1;
}

// Returns a copy, falling back to the first profile and, for an empty list, to a default-built
// one.
AiProfile ConfigManager::activeAiProfile() const
{
    const int i = indexOfProfile(m_activeAiProfileId);
    if (i >= 0)
        return m_aiProfiles.at(i);
    return m_aiProfiles.isEmpty() ? AiProfile {} : m_aiProfiles.first();
}

QString ConfigManager::aiChatModelEffective() const
{
    const AiProfile p = activeAiProfile();
    return effectiveModelFor(p.preset, p.model);
}

QString ConfigManager::aiEndpointEffective() const
{
    return aiEffectiveBaseUrl(activeAiProfile());
}

namespace {
// A local service (one on this machine) takes requests without a key.
bool keyOptionalFor(const AiProfile &profile)
{
    const aiprofile::Preset *preset = aiprofile::Spec::instance().presetByKey(profile.preset);
    return preset && preset->isLocal;
}
} // namespace

bool ConfigManager::aiKeyOptional() const
{
    return keyOptionalFor(activeAiProfile());
}

bool ConfigManager::aiProfileUsable(const QString &id) const
{
    const int i = indexOfProfile(id);
    return i >= 0 && (!aiProfileKey(id).isEmpty() || keyOptionalFor(m_aiProfiles.at(i)));
}

aiprofile::TokenLimits ConfigManager::aiEffectiveLimits() const
{
    // The namespace is needed: the plain name would find this member, which takes no argument.
    return vorpix::aiEffectiveLimits(activeAiProfile());
}

void ConfigManager::commitAiProfiles()
{
    // Set before saving, because saveAiProfiles() writes nothing in ChangedKeysOnly mode without
    // it. The signal below goes out at once, even inside a batch.
    m_aiProfilesChanged = true;
    saveAiProfiles();
    Q_EMIT aiProfilesChanged();
}

void ConfigManager::setAiProfiles(const QList<AiProfile> &profiles)
{
    QSet<QString> kept;
    for (const AiProfile &p : profiles)
        kept.insert(p.id);
    // Runs while m_aiProfiles still holds the old list: comparing it with the new ids shows whose
    // keys have to go.
    QSettings secrets(sideFilePath(QStringLiteral("ai-secrets.ini")), QSettings::IniFormat);
    for (const AiProfile &p : std::as_const(m_aiProfiles)) {
        // An id that is not keyable names another profile's entry in the file.
        if (!kept.contains(p.id) && isKeyableProfileId(p.id)) {
            secrets.remove(QStringLiteral("keys/") + p.id);
            secrets.remove(QStringLiteral("keysPlain/") + p.id);
        }
    }
    syncSettingsFile(secrets);

    m_aiProfiles = profiles;
    if (m_aiProfiles.isEmpty())
        m_activeAiProfileId.clear();
    else if (indexOfProfile(m_activeAiProfileId) < 0)
        m_activeAiProfileId = m_aiProfiles.first().id;
    commitAiProfiles();
}

void ConfigManager::setActiveAiProfileId(const QString &id)
{
    if (id == m_activeAiProfileId || indexOfProfile(id) < 0)
        return;
    m_activeAiProfileId = id;
    commitAiProfiles();
}

// Changes the profile the active id names, without the fallback to the first one that
// activeAiProfile() has. False means nothing was written or signalled.
bool ConfigManager::setActiveProfileField(QString AiProfile::*field, const QString &value)
{
    const int i = indexOfProfile(m_activeAiProfileId);
    if (i < 0 || m_aiProfiles.at(i).*field == value)
        return false;
    m_aiProfiles[i].*field = value;
    commitAiProfiles();
    return true;
}

void ConfigManager::setAiChatModel(const QString &model) { setActiveProfileField(&AiProfile::model, model); }
void ConfigManager::setAiEndpoint(const QString &endpoint) { setActiveProfileField(&AiProfile::endpoint, endpoint); }
void ConfigManager::setAiProvider(const QString &provider) { setActiveProfileField(&AiProfile::provider, provider); }

void ConfigManager::setAiProfileEndpointLimits(const QString &id, std::optional<quint32> contextWindow,
                                               std::optional<quint32> maxOutput)
{
    const int i = indexOfProfile(id);
    if (i < 0)
        return;
    AiProfile &p = m_aiProfiles[i];
    // Equal limits end here without a write. Passing nullopt clears a limit.
    if (p.endpointContextWindow == contextWindow && p.endpointMaxOutput == maxOutput)
        return;
    p.endpointContextWindow = contextWindow;
    p.endpointMaxOutput = maxOutput;
    commitAiProfiles();
}

} // namespace vorpix
