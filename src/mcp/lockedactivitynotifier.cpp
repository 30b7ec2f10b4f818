#include "mcp/lockedactivitynotifier.h"

#include "base/logger.h"

#include <algorithm>

namespace vorpix {

namespace {

QString hhmmRange(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid())
        return {};
    return QStringLiteral("%1–%2").arg(from.toLocalTime().toString(QStringLiteral("HH:mm")),
                                        to.toLocalTime().toString(QStringLiteral("HH:mm")));
}

} // namespace

LockedActivityNotifier &LockedActivityNotifier::instance()
{
    static LockedActivityNotifier notifier;
    return notifier;
}

void LockedActivityNotifier::start()
{
    m_lastSeenAuditId = StorageService::instance().maxMcpAuditId();
    m_started = true;
}

void LockedActivityNotifier::onSessionUnlocked()
{
    if (!m_started) {
        start();
        return;
    }
    StorageService &store = StorageService::instance();
    const StorageService::LockedRemoteSummary summary = store.lockedRemoteAuditSince(m_lastSeenAuditId);
    m_lastSeenAuditId = std::max({m_lastSeenAuditId, summary.maxId, store.maxMcpAuditId()});
    qCInfo(vpService).noquote() << "session unlocked · remote calls while locked =" << summary.calls
                                << "· denied =" << summary.denied
                                << "· remote preview sessions =" << summary.previewSessions;
    if (summary.calls > 0 || summary.previewSessions > 0)
        Q_EMIT lockedRemoteActivity(summary);
}

QString LockedActivityNotifier::titleFor(const StorageService::LockedRemoteSummary &summary)
{
    return summary.calls < 1 ? tr("锁屏期间有人远程查看了画面") : tr("锁屏期间有远程操作");
}

QString LockedActivityNotifier::bodyFor(const StorageService::LockedRemoteSummary &summary)
{
    QString preview;
    if (summary.previewSessions >= 1) {
        const QString pr = hhmmRange(summary.previewFirstAt, summary.previewLastAt);
        preview = pr.isEmpty() ? tr("锁屏期间有人远程查看了画面") : tr("锁屏期间有人远程查看了画面（%1）").arg(pr);
    }
    if (summary.calls > 0) {
        const QString calls = summary.denied < 1
                                  ? tr("远程执行了 %n 个操作", nullptr, summary.calls)
                                  : tr("远程执行了 %n 个操作（%1 个被拒绝）", nullptr, summary.calls).arg(summary.denied);
        const QString cr = hhmmRange(summary.firstAt, summary.lastAt);
        if (!preview.isEmpty())
            return tr("%1；%2，点击查看").arg(cr.isEmpty() ? calls : QStringLiteral("%1 %2").arg(cr, calls), preview);
        if (!cr.isEmpty())
            return tr("%1 %2，点击查看").arg(cr, calls);
        return tr("%1，点击查看").arg(calls);
    }
    if (!preview.isEmpty())
        return tr("%1，点击查看").arg(preview);
    return {};
}

} // namespace vorpix
