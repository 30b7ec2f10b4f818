#include "annotate/tools/mosaictool.h"

#include "annotate/strokes.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vorpix {

QString MosaicTool::id() const
{
    return QStringLiteral("mosaic");
}

QString MosaicTool::name() const
{
    return QStringLiteral("马赛克");
}

int MosaicTool::tolerance() const
{
    const QVariant v = property("magicTolerance");
    return v.isValid() ? v.toInt() : kDefaultTolerance;
}

void MosaicTool::drawStart(const QPoint &point, QPainter &painter)
{
    effect = buildEffect(source);
    dragged = false;
    start = point;
    magic = magicFill(source, effect, point, tolerance());
    FreehandTool::drawStart(point, painter);
}

void MosaicTool::drawMove(const QPoint &point, QPainter &painter)
{
    if (std::abs(point.x() - start.x()) + std::abs(point.y() - start.y()) > kClickSlop)
        dragged = true;
    FreehandTool::drawMove(point, painter);
}

void MosaicTool::paintStroke(QPainter &painter)
{
    if (source.isNull())
        return;
    if (dragged)
        strokes::paintEffectBrush(painter, points, width, effect);
    else if (!magic.isNull())
        painter.drawPixmap(0, 0, magic);
}

QPixmap MosaicTool::buildEffect(const QPixmap &source)
{
    if (source.isNull())
        return {};
    const int w = source.width();
    const int h = source.height();
    const int sw = w < 24 ? 1 : w / 12;
    const int sh = h < 24 ? 1 : h / 12;
    const QPixmap small = source.scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return small.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QPixmap MosaicTool::magicFill(const QPixmap &source, const QPixmap &effect, const QPoint &point,
                              int tolerance)
{
    QImage fill = magicFillImage(source, effect, point, tolerance);
    if (fill.isNull())
        return {};
    QPixmap result = QPixmap::fromImage(std::move(fill));
    result.setDevicePixelRatio(effect.devicePixelRatio());
    return result;
}

QImage MosaicTool::magicFillImage(const QPixmap &source, const QPixmap &effect,
                                  const QPoint &point, int tolerance)
{
    if (effect.isNull() || source.isNull())
        return {};
    // Only RGB is read from the source, so an opaque (RGB32) screenshot is used as it is:
    // on a 4K image every extra copy costs tens of milliseconds at each press.
    QImage src = source.toImage();
    if (src.format() != QImage::Format_RGB32)
        src = std::move(src).convertToFormat(QImage::Format_ARGB32);
    QImage fx = effect.toImage().convertToFormat(QImage::Format_ARGB32);

    const int x = std::clamp(int(qint64(point.x()) * src.width() / std::max(1, source.width())),
                             0, src.width() - 1);
    const int y = std::clamp(int(qint64(point.y()) * src.height() / std::max(1, source.height())),
                             0, src.height() - 1);
    QImage mask = floodMask(src, x, y, tolerance);
    if (mask.isNull())
        return {};
    if (mask.size() != fx.size())
        mask = mask.scaled(fx.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                   .convertToFormat(QImage::Format_ARGB32);

    const int w = fx.width();
    for (int row = 0; row < fx.height(); ++row) {
        auto *out = reinterpret_cast<QRgb *>(fx.scanLine(row));
        const auto *m = reinterpret_cast<const QRgb *>(mask.constScanLine(row));
        for (int col = 0; col < w; ++col) {
            if (qAlpha(m[col]) == 0)
                out[col] = 0;
        }
    }
    return fx;
}

QImage MosaicTool::floodMask(const QImage &image, int x, int y, int tolerance)
{
    QImage mask(image.size(), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    const int w = image.width();
    const int h = image.height();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return mask;

    const QImage src = image.format() == QImage::Format_ARGB32
                           || image.format() == QImage::Format_RGB32
                       ? image
                       : image.convertToFormat(QImage::Format_ARGB32);
    // Raw scan lines: this runs over up to four million pixels per click.
    const uchar *srcBits = src.constBits();
    const qsizetype srcStride = src.bytesPerLine();
    uchar *maskBits = mask.bits();
    const qsizetype maskStride = mask.bytesPerLine();
    const auto pixelAt = [&](int px, int py) {
        return reinterpret_cast<const QRgb *>(srcBits + py * srcStride)[px];
    };

    const QRgb seed = pixelAt(x, y);
    const int r0 = qRed(seed), g0 = qGreen(seed), b0 = qBlue(seed);
    const int limit = 3 * tolerance;

    // Pixels are kept as their index y * w + x; the stack is visited depth-first.
    std::vector<quint8> visited(size_t(w) * size_t(h), 0);
    std::vector<qsizetype> stack;
    stack.reserve(1024);
    const qsizetype seedIndex = qsizetype(y) * w + x;
    stack.push_back(seedIndex);
    visited[size_t(seedIndex)] = 1;

    const auto visit = [&](qsizetype index, int px, int py) {
        quint8 &seen = visited[size_t(index)];
        if (seen)
            return;
        const QRgb c = pixelAt(px, py);
        if (std::abs(qRed(c) - r0) + std::abs(qGreen(c) - g0) + std::abs(qBlue(c) - b0) > limit)
            return;
        seen = 1;
        stack.push_back(index);
    };

    int taken = 0;
    while (!stack.empty() && taken < kFloodLimit) {
        const qsizetype index = stack.back();
        stack.pop_back();
        ++taken;
        const int py = int(index / w);
        const int px = int(index - qsizetype(py) * w);
        reinterpret_cast<QRgb *>(maskBits + py * maskStride)[px] = 0xFFFFFFFFu;
        if (px + 1 < w)
            visit(index + 1, px + 1, py);
        if (px > 0)
            visit(index - 1, px - 1, py);
        if (py + 1 < h)
            visit(index + w, px, py + 1);
        if (py > 0)
            visit(index - w, px, py - 1);
    }
    return mask;
}

} // namespace vorpix
