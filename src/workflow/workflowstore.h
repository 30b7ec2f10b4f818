#pragma once

#include "base/singleton.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

namespace vorpix {

// One recorded MCP tool call of a workflow.
struct WorkflowStep {
    QString tool;
    QJsonObject args; // as recorded; "_elementName" is the recorder's own key
    int delayMs = 0;  // wait before the call; 0 or less: none
    int retry = 0;    // extra attempts after a failed call; 0 or less: none
    QString assertKind;
    QString assertValue;
    bool operator==(const WorkflowStep &) const = default;
};

// One stored workflow as the lists of the program see it.
struct WorkflowRecord {
    qint64 id = 0;
    QString name;
    QString hotkey; // the key sequence as the user typed it; empty for none
};

// The stored workflows: table "workflows" in history.db, on the history connection.
// So far the table, its count and the list; saving and replay come with the
// workflow feature.
class WorkflowStore : public QObject, public Singleton<WorkflowStore> {
    Q_OBJECT
public:
    WorkflowStore() = default;

    // Creates or migrates the table on the open history connection. Must run after
    // StorageService::initialize(); true when ready.
    bool initialize();
    bool isReady() const { return m_ready; }
    int count() const;
    // The stored workflows, most recently updated first; limit 0 means all.
    QList<WorkflowRecord> list(int limit) const;

Q_SIGNALS:
    void workflowsChanged();

private:
    bool m_ready = false;
};

} // namespace vorpix
