#pragma once

#include "ai/aiprofile.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vorpix {

namespace aiprofile {

// Why a share text could not be read.
struct ParseError {
    enum Code { Empty = 0, InvalidJson = 1, NotAiProfile = 2, UnsupportedVersion = 3, MissingData = 4, EmptyBundle = 5 };

    Code code = InvalidJson;
    QString detail;      // InvalidJson
    QString found;       // NotAiProfile: the kind read
    qint64 foundVersion = 0; // UnsupportedVersion
    quint32 skipped = 0; // EmptyBundle: OAuth entries skipped

    static QString codeToString(Code code);
    QJsonObject toJson() const;
};

// One entry of a share text after normalisation (fields trimmed, protocol inferred).
struct ParsedProfile {
    QString name;
    Protocol protocol = Protocol::OpenAiCompatible;
    QString rawProvider;
    QString baseUrl;
    QString apiKey;
    QString model;
    bool modelFallback = false; // the model is the default one

    QJsonObject toJson() const;
};

struct ParsedProfiles {
    QList<ParsedProfile> profiles;
    quint32 skipped = 0;
    bool bundle = false;

    QJsonObject toJson() const;
};

struct ParseResult {
    std::optional<ParsedProfiles> ok;
    ParseError error;
};

// The current (and highest readable) format version.
inline constexpr int kShareVersion = 1;

// Reads an "ai.profile" or "ai.profile.bundle" text; entries without a model get
// `defaultModel`. One malformed entry fails the whole text; OAuth entries of a
// bundle are skipped and counted.
ParseResult parseProfiles(const QString &text, const QString &defaultModel);
// The compact share text of one profile. The key travels in the clear.
QString toProfile(const QString &name, Protocol protocol, const QString &baseUrl, const QString &apiKey, const QString &model);

} // namespace aiprofile

// Moves AI profiles between installations as share text on the clipboard.
class AiProfileShare {
public:
    struct ImportItem {
        AiProfile profile; // a fresh id, ready to save
        QString apiKey;
        bool modelFallback = false;
        QString rawProvider;
    };
    struct ImportResult {
        bool ok = false;
        aiprofile::ParseError error;
        QList<ImportItem> items;
        quint32 skipped = 0;
        bool bundle = false;
    };

    static QString exportToText(const AiProfile &profile, const QString &apiKey);
    static ImportResult parseFromText(const QString &text);
    // The user-facing message of a parse error.
    static QString describeParseError(const aiprofile::ParseError &error);
};

} // namespace vorpix
