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

// The settings an import would change that wait for the user: one group (AI services,
// their permissions, a program run after a capture, uploads, deletions …) with what
// each change will do. An import applies a group only when the user ticks it; only
// look-and-feel settings apply without being listed (see importguard.h).
struct SensitiveChange {
    QString group;     // "ai", "aigates", "external", … (importguard's groups)
    QString title;     // what the group is, for the confirmation
    QStringList lines; // one per change, saying what it will do
};

// A workflow the import would add, as its review shows it: its steps one per line
// with the marks of the workflow page's import.
struct WorkflowPreview {
    QString name;      // one line
    int stepCount = 0;
    QStringList lines;
    bool attention = false;
};

// What importing a bundle would do, for the confirmation.
struct ImportReview {
    int status = Ok; // Ok, ReadFailed or BadBundle
    int bundleError = 0;
    int bundleVersion = 0;
    QList<SensitiveChange> changes;  // in importguard's group order
    QStringList workflowsAdded;      // names the merge would add
    QList<WorkflowPreview> workflowPreviews; // the same workflows, step by step
    QStringList workflowsKept;       // names already stored: the stored ones stay
    QStringList workflowsTooLong;    // more steps than a workflow may hold: not added
    QStringList profilesWithoutKey;  // AI services that will not get a stored key (another address, or an id the key store cannot keep apart)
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
// name (a stored workflow of the same name stays as it is). The staged file holds the
// settings as the store reads them: every group of the review not in
// `acceptedGroups` keeps its values in force now, and this installation's own state
// (a mouse-and-keyboard grant, a remembered region) is never taken. An AI service
// that is not the same service at the same address as the local one of its id (or
// whose id the key store would fold into another) is staged under a new id, ticked
// or not, so no stored key goes with it. Nothing is changed unless the bundle is
// usable and the staged file is written and reads back as reviewed.
ImportResult importFrom(const QString &path, const QStringList &acceptedGroups = {});

} // namespace vorpix::settingsbackup
