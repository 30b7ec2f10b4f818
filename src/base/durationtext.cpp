/*
 * Turns whole seconds into clock text; both formats first pass the count through notBelowZero(),
 * so their divisions and remainders never see a negative number.
 */
#include "base/durationtext.h"

#include <QDebug>

namespace vorpix::duration {

namespace {

// A count below zero comes from a clock set back or a value never set; it reads 0.
qint64 notBelowZero(qint64 seconds, const char *what)
{
    if (seconds >= 0)
        return seconds;
    qWarning().noquote()
        << QStringLiteral("Duration %1 · negative seconds = %2 · shown as 0 (the system clock was set back, or "
                          "the value was never set)")
               .arg(QLatin1String(what))
               .arg(seconds);
    return 0;
}

} // namespace

QString elapsed(qint64 seconds)
{
    seconds = notBelowZero(seconds, "elapsed");
    // Minutes within the hour: 3725 seconds are 62 minutes, 62 % 60 leaves 2, and with 5 seconds
    // over the result is "1:02:05".
    const qint64 minutes = seconds / 60 % 60;
    const qint64 secs = seconds % 60;
    // 3599 still gives "59:59"; 3600 is the first to read "1:00:00".
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(secs, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

QString countdown(qint64 seconds)
{
    seconds = notBelowZero(seconds, "countdown");
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace vorpix::duration
