/*
 * Logs how many of the process's open descriptors are in use: one line at the start, then a timer
 * that feeds fresh readings to the check, which picks the log level.
 */
#include "app/handlewatch.h"

#include "base/logger.h"
#include "platform/processfunctions.h"

#include <QTimer>

namespace vorpix::handlewatch {

void check(qint64 count, qint64 limit)
{
    if (count < 0 || limit <= 0)
        return;
    const QString line = QStringLiteral("Open files · %1 of %2 in use").arg(count).arg(limit);
    // Whole numbers avoid rounding: with a limit of 1024 the right side is 7168, so 716 in use
    // still gives the info line and 717 gives the warning.
    if (10 * count < 7 * limit) {
        qCInfo(vpCore).noquote() << line;
        return;
    }
    qCWarning(vpCore).noquote() << line + QStringLiteral(" · more than 70 %; when none are left, opening files, "
                                                         "network connections and windows fails");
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
        << QStringLiteral("Open files · %1 of %2 in use at start").arg(platform::openDescriptorCount()).arg(limit);
}

} // namespace vorpix::handlewatch
