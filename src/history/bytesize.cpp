#include "history/bytesize.h"

#include <QDebug>

namespace vorpix::bytesize {

QString forDisplay(qint64 bytes)
{
    if (bytes < 0) {
        qWarning().noquote()
            << QStringLiteral("Byte size · negative byte count = %1 · shown as 0 B (an overflow, or a value that was "
                              "never set)")
                   .arg(bytes);
        bytes = 0;
    }
    if (bytes <= 1023)
        return QStringLiteral("%1 B").arg(bytes);

    constexpr int kLast = int(kUnits.size()) - 1;
    double value = double(bytes) / 1024.0;
    int unit = 1;
    while (value >= 1024.0 && unit < kLast) {
        value /= 1024.0;
        ++unit;
    }
    QString number = QString::number(value, 'f', 1);
    if (unit < kLast && number == QLatin1String("1024.0")) {
        number = QString::number(value / 1024.0, 'f', 1);
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(number, QLatin1String(kUnits[unit]));
}

} // namespace vorpix::bytesize
