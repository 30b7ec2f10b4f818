/*
 * Splits a region of the logical desktop among the screens it crosses and builds its picture from
 * one image per screen. pieces() does the coordinate work for compose(), turning each overlap into
 * a source rectangle in the screen's pixels and a target rectangle in the output's. framePieces()
 * and clipToScreens() make the same cut but stay in logical coordinates, and screenRects()
 * supplies the live screen rectangles. Nothing here keeps state between calls.
 */
#include "recording/recordregion.h"

#include <QGuiApplication>
#include <QScreen>

#include <QPainter>

namespace vorpix::recordregion {

QList<Piece> pieces(const QRect &region, const QList<ScreenGeo> &screens, double outputDpr)
{
    QList<Piece> out;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect &geo = screens.at(i).geometry;
        const QRect inter = region.intersected(geo);
        if (inter.isEmpty())
            continue;
        const double g = screens.at(i).dpr > 0 ? screens.at(i).dpr : 1.0;
        // A region from x 1800, 300 wide, on a 1920-wide screen at dpr 1.5 with outputDpr 2: the
        // overlap is 120 wide, read from x 2700 over 180 pixels and drawn at 0 over 240. The next
        // screen's piece then starts at 240.
        out.append({i,
                    QRectF((inter.left() - geo.left()) * g, (inter.top() - geo.top()) * g,
                           inter.width() * g, inter.height() * g),
                    QRectF((inter.left() - region.left()) * outputDpr, (inter.top() - region.top()) * outputDpr,
                           inter.width() * outputDpr, inter.height() * outputDpr)});
    }
    return out;
}

QImage compose(const QRect &region, const QList<ScreenGeo> &screens, const QList<QImage> &images,
               double outputDpr)
{
    const int w = int(region.width() * outputDpr);
    const int h = int(region.height() * outputDpr);
    if (w <= 0 || h <= 0)
        return {};
    QImage out(w, h, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    bool drawn = false;
    for (const Piece &piece : pieces(region, screens, outputDpr)) {
        // The image list may be shorter than the screen list; such a screen counts as not grabbed.
        if (piece.screenIndex >= images.size() || images.at(piece.screenIndex).isNull())
            continue;
        p.drawImage(piece.target, images.at(piece.screenIndex), piece.source);
        drawn = true;
    }
    p.end();
    return drawn ? out : QImage();
}

QList<FramePiece> framePieces(const QRect &region, const QList<QRect> &screens)
{
    QList<FramePiece> out;
    for (const QRect &geo : screens) {
        const QRect inter = region.intersected(geo);
        if (inter.isEmpty())
            continue;
        Qt::Edges edges;
        // An edge where the region runs on into another screen differs from the region's own, so
        // no border is marked there.
        if (inter.top() == region.top())
            edges |= Qt::TopEdge;
        if (inter.left() == region.left())
            edges |= Qt::LeftEdge;
        if (inter.right() == region.right())
            edges |= Qt::RightEdge;
        if (inter.bottom() == region.bottom())
            edges |= Qt::BottomEdge;
        out.append({inter, edges});
    }
    if (out.isEmpty())
        out.append({region, Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge});
    return out;
}

QRect clipToScreens(const QRect &region, const QList<QRect> &screens)
{
    QRect out;
    for (const QRect &screen : screens)
        out |= region.intersected(screen);
    return out;
}

QList<QRect> screenRects()
{
    QList<QRect> out;
    for (QScreen *screen : QGuiApplication::screens())
        out << screen->geometry();
    return out;
}

} // namespace vorpix::recordregion
