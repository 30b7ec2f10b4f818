#pragma once

#include "annotate/tools/toolbases.h"

#include <QImage>

namespace vorpix {

// Hides parts of the source behind blocks of about 12 px. A drag paints the mosaic
// through a wide round brush; a click (the pointer never went more than 5 px away)
// fills the connected area of similar colour around the press point (magic wand).
//
// Reads the dynamic property "magicTolerance" (int, default 40).
class MosaicTool : public FreehandTool {
    Q_OBJECT
public:
    using FreehandTool::FreehandTool;
    QString id() const override;
    QString name() const override;
    void drawStart(const QPoint &point, QPainter &painter) override;
    void drawMove(const QPoint &point, QPainter &painter) override;

    // Farthest a click may wander (|dx| + |dy|) before it counts as a stroke.
    static constexpr int kClickSlop = 5;
    // Most pixels a magic-wand fill takes.
    static constexpr int kFloodLimit = 4000000;
    static constexpr int kDefaultTolerance = 40;

    int tolerance() const;

    // The whole source pixelated in blocks of about 12 px; null for a null source.
    static QPixmap buildEffect(const QPixmap &source);
    // The same from an image, on any thread.
    static QImage buildEffectImage(const QImage &source);
    // Starts building the effect of a source on a worker, as soon as the source is
    // known; effectFor then has it without waiting (or waits for the rest of it).
    static void prepareEffect(const QPixmap &source);
    static QPixmap effectFor(const QPixmap &source);
    // `effect` made transparent outside the region of similar colour around `point`
    // (clamped into the image). Null when either image is null.
    // `bounds`, when given, receives the rectangle (device pixels of the effect) outside
    // which the fill is clear.
    static QPixmap magicFill(const QPixmap &source, const QPixmap &effect, const QPoint &point,
                             int tolerance, QRect *bounds = nullptr);
    // The same as an ARGB32 image (device pixels of the effect).
    static QImage magicFillImage(const QPixmap &source, const QPixmap &effect,
                                 const QPoint &point, int tolerance, QRect *bounds = nullptr);
    // An ARGB32 mask of the image's size: opaque white over the 4-connected pixels whose
    // summed RGB difference to the seed's is at most 3 x tolerance, transparent
    // elsewhere. All transparent for a seed outside the image.
    static QImage floodMask(const QImage &image, int x, int y, int tolerance);

    QPixmap effect;
    QPoint start;
    bool dragged = false;
    QPixmap magic;
    QRect magicBounds; // outside it `magic` is clear

protected:
    void paintStroke(QPainter &painter) override;
};

} // namespace vorpix
