#pragma once

#include "app/singleton.h"

#include <QObject>

namespace vorpix {

// The stored workflows: table "workflows" in history.db, on the history connection.
// So far only the table and its count; records, saving and replay come with the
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

Q_SIGNALS:
    void workflowsChanged();

private:
    bool m_ready = false;
};

} // namespace vorpix
