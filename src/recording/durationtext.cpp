/*
 * Formats a count of seconds as clock text, with a shorter layout below one hour and a logged
 * fallback to 0 for negative input.
 */
#include "recording/durationtext.h"

#include <QDebug>

namespace vorpix::duration {

QString elapsed(qint64 seconds)
{
    if (seconds < 0) {
        qWarning().noquote()
            << QStringLiteral("Duration %1 · negative seconds = %2 · shown as 0 (the system clock was set back, or "
                              "the value was never set)")
                   .arg(QStringLiteral("elapsed"))
                   .arg(seconds);
        seconds = 0;
    }
    // Minutes within the hour, for the long form only: 3725 s is 62 minutes, 62 % 60 = 2, shown as
    // 1:02:05.
    const qint64 minutes = seconds / 60 % 60;
    const qint64 secs = seconds % 60;
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(secs, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

} // namespace vorpix::duration
