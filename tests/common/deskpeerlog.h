#pragma once

// What the hidden-desktop tests read of their peer program (tests/desktop/deskpeer):
// its log, one line per event, and where it last said its button is.

#include <QFile>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace vorpix::test {

inline QStringList readPeerLog(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The peer's button centre relative to its window; null before the peer reported it
// inside that window (it reports once when shown, maybe before the window manager
// placed the window, and again when moved).
inline QPoint peerButtonCentre(const QString &log, const QRect &window)
{
    QPoint at;
    for (const QString &line : readPeerLog(log)) {
        const QStringList f = line.split(u' ');
        if (f.value(0) == QLatin1String("button") && f.size() == 5)
            at = QPoint(f[1].toInt() + f[3].toInt() / 2, f[2].toInt() + f[4].toInt() / 2);
    }
    return at.isNull() || !window.contains(at) ? QPoint() : at - window.topLeft();
}

} // namespace vorpix::test
