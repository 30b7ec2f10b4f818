#pragma once

#include "app/singleton.h"

#include <QList>
#include <QObject>
#include <QString>

namespace vorpix {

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
