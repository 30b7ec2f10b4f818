#include "recording/durationtext.h"

#include <QDebug>

namespace vorpix::duration {

QString elapsed(qint64 seconds)
{
    if (seconds < 0) {
        qWarning().noquote() << QStringLiteral("Vorpix · duration::%1 收到负的秒数 %2 —— 已按 0 显示。秒数的来源都非负,"
                                               "负值只可能来自上游缺陷(系统时间被改 / 哨兵值 / 未初始化)。")
                                    .arg(QStringLiteral("elapsed"))
                                    .arg(seconds);
        seconds = 0;
    }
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
