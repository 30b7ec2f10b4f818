#pragma once

#include "base/singleton.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

namespace vorpix {

// One recorded MCP tool call of a workflow.
struct WorkflowStep {
    // What a step may ask for at most: a longer wait or more attempts are cut to these
    // when a step is read, so no stored or imported step can hold a replay for hours.
    static constexpr int kMaxDelayMs = 60000;
    static constexpr int kMaxRetry = 10;

    // What a step's own texts may hold: a tool's name (as long as a client's tool name
    // may be), a check's kind and the text it looks for.
    static constexpr int kMaxToolChars = 128;
    static constexpr int kMaxAssertValueChars = 2000;

    QString tool;
    QJsonObject args; // as recorded; "_elementName" and "_secretText" are the recorder's own keys
    int delayMs = 0;  // wait before the call; 0 or less: none
    int retry = 0;    // extra attempts after a failed call; 0 or less: none
    QString assertKind; // "", "text_contains" or "element_exists"
    QString assertValue;

    // The step object: "tool" and "args" always, the other four only when set.
    QJsonObject toJson() const;
    // Never fails: missing or mistyped keys read as empty or 0; delay and retry are
    // held to 0..kMaxDelayMs and 0..kMaxRetry; the tool and the check's kind are one
    // line each (WorkflowRecord::boundedLine), the check's text at most
    // kMaxAssertValueChars.
    static WorkflowStep fromJson(const QJsonObject &object);

    bool operator==(const WorkflowStep &) const = default;
};

// One workflow: a named list of steps, and what the store keeps about it.
struct WorkflowRecord {
    // The most steps a workflow holds: a recording stops taking steps there, and the
    // store, an import and a settings bundle refuse a longer one.
    static constexpr int kMaxSteps = 1000;
    // The longest name and description a workflow keeps, in characters.
    static constexpr int kMaxNameChars = 120;
    static constexpr int kMaxDescriptionChars = 1000;

    // A name or a description as a workflow keeps it, wherever it came from (a file, a
    // bundle, an AI client's recording): one line, line breaks, tabs and other control
    // characters as blanks and direction overrides dropped (a model reading a list of
    // workflows reads one entry per line), trimmed, and at most `maxChars` characters,
    // a longer one cut with "…". Only the first `maxChars` characters are looked at.
    static QString boundedLine(const QString &text, int maxChars);

    qint64 id = -1; // below 1: not stored (saving inserts it)
    QString name;   // unique among stored workflows (stored trimmed)
    QString description;
    QList<WorkflowStep> steps;
    QDateTime createdAt;
    QDateTime updatedAt;
    QDateTime lastRunAt; // invalid until the first complete replay
    int runCount = 0;
    QString hotkey; // one key chord in Qt's portable text form; empty for none

    // The export object {"kind": "vorpix.workflow", "version": 1, name, description,
    // steps}: no id, hotkey, times or run count.
    QJsonObject toJson() const;
    // Reads "name", "description" and "steps" only, the name and the description
    // bounded by boundedLine(); id -1, no hotkey, no history.
    static WorkflowRecord fromJson(const QJsonObject &object);
};

// A stored workflow without its steps: what lists, the hotkey table and searches need,
// read without building the steps (a store can hold half a million of them).
struct WorkflowSummary {
    qint64 id = -1;
    QString name;
    QString description;
    QString hotkey;
    int stepCount = 0;   // the steps the workflow holds
    int runCount = 0;
    QStringList tools;   // the tools its steps call, each once
    QDateTime updatedAt;
};

// The stored workflows: table "workflows" in history.db, on the history connection.
// GUI thread only, but for saveAll(). Every operation is inert (false, 0, nothing) until initialize()
// has succeeded.
class WorkflowStore : public QObject, public Singleton<WorkflowStore> {
    Q_OBJECT
public:
    WorkflowStore() = default;

    // Creates or migrates the table on the open history connection. Must run after
    // StorageService::initialize(); true when ready.
    bool initialize();
    bool isReady() const { return m_ready; }

    // Inserts a record with id below 1 (then sets its id and createdAt) or updates the
    // row of its id; sets updatedAt and announces the change. False for an empty
    // trimmed name, no steps, a name another row has, an id no row has, or a database
    // failure, or more than WorkflowRecord::kMaxSteps steps; the record is then
    // unchanged. Run count and last run are never written.
    bool save(WorkflowRecord &record);
    // Stores every record of `records` in one transaction, or none of them (an
    // interrupted import leaves no half of its workflows); one announcement. The one
    // call of the store any thread may make: off the store's thread it writes over a
    // connection of its own, and the announcement follows on the store's thread.
    bool saveAll(QList<WorkflowRecord> &records);
    // Deletes one row; true (and announced) only when a row went.
    bool remove(qint64 id);
    // One more complete run, now; true when a row changed. Not announced.
    bool noteRun(qint64 id);

    std::optional<WorkflowRecord> find(qint64 id) const;
    // The row whose name equals the trimmed argument exactly (case-sensitive).
    std::optional<WorkflowRecord> findByName(const QString &name) const;
    // Every row, most recently updated first; a limit of 1 or more caps the count.
    QList<WorkflowRecord> list(int limit) const;
    // Every row as a summary, in the same order; the steps are counted and their tools
    // named by the database, never built here.
    QList<WorkflowSummary> summaries() const;
    int count() const;

    // The name itself when no stored workflow has it, else "%1 (%2)" with the first
    // free counter from 2 up.
    QString freeName(const QString &name) const;

    // Tests: the clock the store's times (and the recorder's default names) come from;
    // an empty function restores the system clock.
    static void setClockForTesting(std::function<QDateTime()> clock);
    static QDateTime now();

Q_SIGNALS:
    void workflowsChanged();

private:
    // Inserts or updates one row, unannounced.
    bool writeRow(WorkflowRecord &record);
    std::atomic<bool> m_ready{false};
    QString m_dbPath; // set once, before m_ready turns true
};

} // namespace vorpix
