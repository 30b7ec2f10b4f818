#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace vorpix {

namespace aiprofile {

// The two wire protocols a service speaks.
enum class Protocol { OpenAiCompatible = 0, Anthropic = 1 };

// Key of the catch-all custom OpenAI-compatible chat preset.
inline const QString kCustomPresetKey = QStringLiteral("openai_compatible_custom");

struct ModelOption {
    QString value;
    QString label;
    std::optional<quint32> contextWindow;
    std::optional<quint32> maxOutput;
};

struct ExtraField {
    QString key;
    QString label;
    QString labelKey;
    QString placeholder;
    bool required = false;
};

// One catalogue preset (a vendor's service of one kind: chat, image, video, tts).
struct Preset {
    QString key, vendorId, kind, groupKey, groupLabel, labelKey, label, hintKey, hint;
    std::optional<QString> baseUrl; // absent for JSON null; "" is present and empty
    QString model;
    QList<ModelOption> models;
    Protocol protocol = Protocol::OpenAiCompatible;
    QStringList matchHosts;
    QList<ExtraField> extraFields;
    QJsonArray defaultExtra;
    std::optional<QString> applyUrl;
    bool isLocal = false;
    std::optional<QString> verifiedAt;
};

struct Rules {
    QStringList nonChatMarkers;
    QStringList nonChatPrefixes;
    QStringList contextWindowFields;
    QStringList maxOutputFields;
    QString nestedFirst;
    QStringList patterns;
    QString anthropicDefaultBaseUrl;
    QString openAiCompatibleDefaultBaseUrl;
};

// The provider catalogue shipped as the resource ":/aispec", loaded once per process.
class Spec {
public:
    QString error;
    QString catalogueVersion;
    QList<Preset> presets;
    Rules rules;

    static const Spec &instance();
    static Spec loadFrom(const QString &dir);

    const Preset *presetByKey(const QString &key) const;
    QList<const Preset *> presetsOfKind(const QString &kind) const;
};

QString protocolToString(Protocol protocol);
std::optional<Protocol> protocolFromString(const QString &text);

// A text of the catalogue (a preset's name, group or hint) in the interface language:
// the catalogue is written in Chinese, and its texts are in the program's translation
// catalogue (aispec_texts.cpp lists them).
QString presetText(const QString &text);

} // namespace aiprofile

// One entry of the built-in chat provider list, derived from the catalogue.
struct AiPreset {
    QString id;
    QString label;
    QList<std::pair<QString, QString>> models; // (label, value)
};

const QList<AiPreset> &aiPresets();
// The entry with that id; else the custom entry; else the last one. Never null.
const AiPreset *aiPresetById(const QString &id);
// "anthropic", "custom" or "openai".
QString aiProviderForPreset(const aiprofile::Preset &preset);
const QStringList &aiProviderIds();

} // namespace vorpix
