#pragma once

#include "history/storageservice.h"

#include <QObject>

namespace vorpix {

// Tells the user, after an unlock, what remote MCP callers did while the session was
// locked. It keeps only the highest audit row already accounted for; the rows carry
// their origin and locked flag themselves.
class LockedActivityNotifier : public QObject {
    Q_OBJECT
public:
    static LockedActivityNotifier &instance();

    void start();
    void onSessionUnlocked();
    static QString titleFor(const StorageService::LockedRemoteSummary &summary);
    // Empty when there is nothing to tell.
    static QString bodyFor(const StorageService::LockedRemoteSummary &summary);

Q_SIGNALS:
    void lockedRemoteActivity(const StorageService::LockedRemoteSummary &summary);

private:
    LockedActivityNotifier() = default;
    bool m_started = false;
    qint64 m_lastSeenAuditId = 0;
};

} // namespace vorpix
