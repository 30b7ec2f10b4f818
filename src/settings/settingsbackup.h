#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Moving the settings and the workflows between installations as one bundle file
// (settingsbundle), and staging an imported configuration for the next start.
namespace vorpix::settingsbackup {

// An imported configuration waits beside "config.ini" under this name until the
// next start moves it into place (keeping a dated backup of the old file).
inline constexpr const char *kPendingConfigName = "config.ini.import-pending";

enum Status : int { Ok = 0, ReadFailed = 1, BadBundle = 2, WriteFailed = 3 };

// The staged file in the data directory.
QString pendingConfigPath();
// True while an import waits for the next start.
bool hasPendingImport();
// Stages a complete settings file for the next start: written atomically (there
// completely or not at all); the running settings are not touched. A second stage
// before that start replaces the first. False, with `error`, when it cannot be written.
bool stageConfig(const QByteArray &configText, QString *error = nullptr);

struct ExportResult {
    int status = Ok;
    int workflowCount = 0;
};
// Writes a bundle of "config.ini" (less its secret lines) and every workflow to
// `path`, atomically: an existing file there is replaced only by a complete bundle.
ExportResult exportTo(const QString &path);

// A group of settings that a bundle could use against the user (a program started
// after every capture, rights, the AI's permissions, where the network and the
// captures go). An import changes such a group only when the user ticks it.
struct SensitiveChange {
    QString group;     // "external", "admin", "aigates", "proxy", "upload", "savedir"
    QString title;     // what the group is, for the confirmation
    QStringList lines; // one per changed key: "key: now → after the import"
};

// What importing a bundle would do, for the confirmation.
struct ImportReview {
    int status = Ok; // Ok, ReadFailed or BadBundle
    int bundleError = 0;
    int bundleVersion = 0;
    QList<SensitiveChange> changes;
    QStringList workflowsAdded;   // names the merge would add
    QStringList workflowsKept;    // names already stored: the stored ones stay
    QStringList profilesWithoutKey; // AI services whose endpoint differs from the local one of the same id
};
ImportReview reviewImport(const QString &path);

struct ImportResult {
    int status = Ok;
    int bundleError = 0;
    int bundleVersion = 0;
    int workflowsAdded = 0;
    int workflowsSkipped = 0;
};
// Stages the bundle's configuration for the next start and merges its workflows by
// name (a stored workflow of the same name stays as it is). Every sensitive group
// not in `acceptedGroups` keeps its current values; an AI service whose endpoint
// differs from the local service of the same id is stored under a new id, so the
// local key never goes to the other address. Nothing is changed unless the bundle is
// usable and the staged file is written.
ImportResult importFrom(const QString &path, const QStringList &acceptedGroups = {});

} // namespace vorpix::settingsbackup
