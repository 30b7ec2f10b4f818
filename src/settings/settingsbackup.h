#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Moving the settings and the workflows between installations as one bundle file
// (settingsbundle), and staging an imported configuration for the next start.
namespace vorpix::settingsbackup {

// An imported configuration waits beside "config.ini" under this name until the
// next start moves it into place (keeping a dated backup of the old file).
inline constexpr const char *kPendingConfigName = "config.ini.import-pending";

// StagedTooLarge: the import's changes (with those of an import already waiting for the
// next start, if one does) would be more than a staged import may hold
// (ConfigManager::kMaxStagedSettings).
enum Status : int { Ok = 0, ReadFailed = 1, BadBundle = 2, WriteFailed = 3, StagedTooLarge = 4 };

// The staged file in the data directory.
QString pendingConfigPath();
// True while an import waits for the next start.
bool hasPendingImport();
// Writes the staged file for the next start: atomically (there completely or not at
// all); the running settings are not touched. It replaces what was staged before (an
// import adds its changes to an earlier one itself, see importReviewed()). False, with
// `error`, when it cannot be written.
bool stageConfig(const QByteArray &configText, QString *error = nullptr);

struct ExportResult {
    int status = Ok;
    int workflowCount = 0;
    QString why; // WriteFailed: why, in the user's words
};
// Writes a bundle of "config.ini" (less its secret lines) and every workflow to
// `path`, atomically: an existing file there is replaced only by a complete bundle.
ExportResult exportTo(const QString &path);

// The settings an import would change that wait for the user: one group (AI services,
// their permissions, a program run after a capture, uploads, deletions, the interface
// language …) with what each change will do. An import applies a group only when the
// user ticks it; only look-and-feel settings apply without being listed (see
// importguard.h).
struct SensitiveChange {
    QString group;     // "ai", "aigates", "external", … (importguard's groups)
    QString title;     // what the group is, for the confirmation
    QStringList lines; // one per change, saying what it will do in the interface's words
};

// A workflow the import offers, as its review shows it; its steps come from
// workflowSteps(), one line each, when they are looked at.
struct WorkflowPreview {
    QString name;      // one line
    int stepCount = 0;
    bool attention = false; // some step acts (starts a program, types, clicks …)
    QString hotkey;         // the hotkey the file proposes, as shown; it is not taken
};

// A bundle file as read and checked, before anything of this installation is looked
// at: safe to make on any thread (it touches no store).
struct BundleRead;
// This installation as a review compares a bundle with it: the settings in force, the
// AI services and which of them have a stored key, and the stored workflows' names.
// Taken on the GUI thread (localNow()), read on any.
struct Local;
// What an import decided: the bundle, the settings in force when it was reviewed, and
// the changes between them. Only the import and workflowSteps() look inside.
struct Plan;

// What importing a bundle would do, for the confirmation.
struct ImportReview {
    int status = Ok; // Ok, ReadFailed or BadBundle
    int bundleError = 0;
    int bundleVersion = 0;
    qint64 bundleCount = 0; // for a bundle over a limit: its bytes, settings or workflows
    QList<SensitiveChange> changes;  // in importguard's group order
    int presentationChanges = 0;     // look-and-feel settings the bundle sets otherwise (taken without asking)
    QStringList workflowsAdded;      // names the import offers to add
    QList<WorkflowPreview> workflowPreviews; // the same workflows, in the same order
    QStringList workflowsKept;       // names already stored: the stored ones stay
    QStringList workflowsTooLong;    // more steps than a workflow may hold: not added
    QStringList profilesWithoutKey;  // AI services that will not get a stored key (another address, or an id the key store cannot keep apart)
    bool addsToPending = false;      // an earlier import waits for the next start: this one adds to it
    std::shared_ptr<const Plan> plan; // empty unless status is Ok
};
// Reads and checks a bundle file: at most settingsbundle::kMaxBytes are read, and a
// bundle over one of its limits is refused whole. Any thread.
std::shared_ptr<const BundleRead> readBundle(const QString &path);
// This installation now. GUI thread.
std::shared_ptr<const Local> localNow();
// What the import of a bundle read by readBundle() would change in `local`. Any thread:
// it reads the settings file and touches no store.
ImportReview reviewBundle(const std::shared_ptr<const BundleRead> &read, const std::shared_ptr<const Local> &local);
// The same against this installation now (GUI thread), and from the file at once.
ImportReview reviewBundle(const std::shared_ptr<const BundleRead> &read);
ImportReview reviewImport(const QString &path);
// The steps of the offered workflow `index` as the review shows them (every step that
// acts, with its target and arguments; runs of read-only steps folded).
QStringList workflowSteps(const ImportReview &review, int index);

struct ImportResult {
    int status = Ok;
    int bundleError = 0;
    int bundleVersion = 0;
    qint64 count = 0;            // for StagedTooLarge: the settings the staged file would hold
    bool addsToPending = false;  // for StagedTooLarge: an earlier import waited, and this one was added to it
    int workflowsAdded = 0;
    int workflowsSkipped = 0;    // offered but not chosen, kept, too long, nameless or empty
};
// Stages the reviewed bundle's changes for the next start and adds the chosen
// workflows (indexes into workflowPreviews). The staged file holds only what changes:
// the look-and-feel settings the bundle sets otherwise, and the settings of the groups
// in `acceptedGroups`; every other setting stays as the user has it when the import is
// applied, changed since or not. This installation's own state (a mouse-and-keyboard
// grant, a remembered region) is never taken. An AI service that is not the same service
// at the same address as the local one of its id (or whose id the key store would fold
// into another) is staged under a new id, ticked or not, so no stored key goes with it.
// An import already waiting for the next start stays: this one's changes are added to
// it, and where both change a setting this one's value holds. The chosen workflows are
// added all or none, without a hotkey (an imported workflow gets one only from the user).
// Nothing is changed unless the bundle is usable, the staged file is written and reads
// back as reviewed, and the workflows are stored. Any thread (the page runs it off the
// GUI thread: a bundle can hold half a million steps); the same in two steps is
// stageReviewed() and then finishImport().
ImportResult importReviewed(const ImportReview &review, const QStringList &acceptedGroups, const QList<int> &workflows);

// The settings step of an import: what was staged, and what waited before it.
struct Staging {
    int status = Ok;            // Ok, WriteFailed or StagedTooLarge
    qint64 count = 0;           // for StagedTooLarge: the settings the staged file would hold
    bool hadPending = false;    // an earlier import waited
    QByteArray pendingBefore;   // its staged file, put back when the import is undone
};
Staging stageReviewed(const ImportReview &review, const QStringList &acceptedGroups);
// The workflow step: adds the chosen workflows; when they cannot be stored, the staged
// file is put back as it was before `staging`.
ImportResult finishImport(const ImportReview &review, const Staging &staging, const QStringList &acceptedGroups,
                          const QList<int> &workflows);
// Reviews `path` and imports it: every offered workflow unless `workflows` says which.
ImportResult importFrom(const QString &path, const QStringList &acceptedGroups = {},
                        const std::optional<QList<int>> &workflows = std::nullopt);

} // namespace vorpix::settingsbackup
