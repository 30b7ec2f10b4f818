#pragma once

#include <QList>
#include <QPoint>
#include <QString>

class QPainter;
class QRect;

namespace vorpix::recordoverlay {

inline constexpr qint64 kClickLifeMs = 1200;
inline constexpr qint64 kKeyLifeMs = 1800;
inline constexpr int kLabelsShown = 4;

struct Click {
    QPoint pos; // logical desktop pixels
    qint64 ageMs = 0;
};
struct Key {
    QString text;
    qint64 ageMs = 0;
};

// Radius and alpha of a click ring of that age (0 ... 1200 ms).
int clickRadius(qint64 ageMs);
int clickAlpha(qint64 ageMs);
// Alpha of a key label of that age: 220 until 1.5 s, then fading to 0 at 1.8 s.
int keyAlpha(qint64 ageMs);

// Draws on a painter whose transform maps logical desktop points to frame pixels:
// a growing, fading red ring per click, then the last four key labels as dark pills
// centred near the bottom of `region`.
void drawClickRings(QPainter &painter, const QList<Click> &clicks);
void drawKeyLabels(QPainter &painter, const QRect &region, const QList<Key> &keys);

} // namespace vorpix::recordoverlay
