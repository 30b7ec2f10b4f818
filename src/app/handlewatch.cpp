#include "app/handlewatch.h"

#include "base/logger.h"
#include "platform/processfunctions.h"

#include <QTimer>

namespace vorpix::handlewatch {

void check(qint64 count, qint64 limit)
{
    if (count < 0 || limit <= 0)
        return;
    const QString line = QStringLiteral("资源句柄 · FD %1 / %2").arg(count).arg(limit);
    if (10 * count < 7 * limit) {
        qCInfo(vpCore).noquote() << line;
        return;
    }
    qCWarning(vpCore).noquote() << line + QStringLiteral(" —— 已超七成,用尽后打开文件、网络连接和窗口都会失败");
}

void start(QObject *parent)
{
    const qint64 limit = platform::openDescriptorLimit();
    if (limit <= 0)
        return;
    auto *timer = new QTimer(parent);
    timer->setInterval(kIntervalMs);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [] { check(platform::openDescriptorCount(), platform::openDescriptorLimit()); });
    timer->start();
    qCInfo(vpCore).noquote()
        << QStringLiteral("资源句柄 · 启动时 FD %1 / %2").arg(platform::openDescriptorCount()).arg(limit);
}

} // namespace vorpix::handlewatch
