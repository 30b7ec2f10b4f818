#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>

namespace vorpix::recordregion {

// A screen: its logical desktop rectangle and its device-pixel ratio.
struct ScreenGeo {
    QRect geometry;
    double dpr = 1.0;
};
// What one screen's image contributes to a composed region.
struct Piece {
    int screenIndex = 0;
    QRectF source; // in that screen's physical pixels
    QRectF target; // in the composed image's pixels
};
// One screen's share of the region, for the border windows.
struct FramePiece {
    QRect rect;      // logical
    Qt::Edges edges; // the sides that are sides of the whole region
};

// The region assembled from per-screen images (images[i] belongs to screens[i], null
// when that screen could not be grabbed), at outputDpr pixels per logical pixel.
// Parts no screen covers stay black; null when no image was drawn.
QImage compose(const QRect &region, const QList<ScreenGeo> &screens, const QList<QImage> &images,
               double outputDpr);
// The pieces compose() draws, one per screen that meets the region.
QList<Piece> pieces(const QRect &region, const QList<ScreenGeo> &screens, double outputDpr);
// The region cut by the screens, in screen order; the whole region with all edges when
// it meets no screen.
QList<FramePiece> framePieces(const QRect &region, const QList<QRect> &screens);

// The part of `region` the screens can show: the bounding box of its pieces on each
// screen, as the region overlay could have selected it. Empty when it meets no screen.
QRect clipToScreens(const QRect &region, const QList<QRect> &screens);
// The screens' logical rectangles now (GUI thread).
QList<QRect> screenRects();

} // namespace vorpix::recordregion
