#include "history/historymanager.h"

#include "base/logger.h"
#include "config/configmanager.h"
#include "workflow/workflowstore.h"

namespace vorpix {

void HistoryManager::initialize()
{
    StorageService &store = StorageService::instance();
    store.initialize();
    WorkflowStore::instance().initialize();
    // The retention the user confirmed (a shorter one read from a hand-edited file waits).
    store.purgeMcpAuditOlderThan(ConfigManager::instance().mcpAuditRetentionDaysInForce());
}

QString HistoryManager::name() const
{
    return QStringLiteral("HistoryManager");
}

PreparedShot HistoryManager::prepareCapture(const QImage &image, double dpr, const QString &path,
                                            const QString &category, const QByteArray &encodedPng) const
{
    return StorageService::instance().prepareShotBlob(image, dpr, path, QString(), category, encodedPng);
}

qint64 HistoryManager::commitCapture(const PreparedShot &shot)
{
    const qint64 id = StorageService::instance().commitPreparedShot(shot);
    if (id > 0) {
        qCDebug(vpCapture).noquote() << "History · recorded(async) id =" << id << "· size =" << shot.width << "x"
                                     << shot.height << "· category =" << shot.category;
    }
    return id;
}

qint64 HistoryManager::recordCapture(const QPixmap &pixmap, const QString &path, const QString &category)
{
    if (pixmap.isNull())
        return -1;
    const qint64 id = StorageService::instance().insertShot(pixmap, path, QString(), category);
    if (id > 0) {
        qCDebug(vpCapture).noquote() << "History · recorded id =" << id << "· size =" << pixmap.size()
                                     << "· category =" << category;
    }
    return id;
}

} // namespace vorpix
