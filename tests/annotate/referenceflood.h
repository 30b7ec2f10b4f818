#pragma once

// The magic wand as first written, kept as the reference the tool's fill must equal
// (tests) and as the "before" figure beside it (benchmarks).

#include "annotate/tools/mosaictool.h"

#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vorpix::test {

// The magic wand as first written: one depth-first walk over the whole image, each
// pixel tested when it is met, capped at the fill limit. The fill in the tool must take
// exactly these pixels, the capped case included, where the order of the walk decides.
inline QImage referenceFloodMask(const QImage &src, int x, int y, int tolerance)
{
    const int w = src.width();
    const int h = src.height();
    QImage mask(src.size(), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    const QRgb seed = src.pixel(x, y);
    const int limit = 3 * tolerance;
    std::vector<quint8> visited(size_t(w) * size_t(h), 0);
    std::vector<qsizetype> stack{qsizetype(y) * w + x};
    visited[size_t(stack.back())] = 1;
    const auto visit = [&](qsizetype index, int px, int py) {
        if (visited[size_t(index)])
            return;
        const QRgb c = reinterpret_cast<const QRgb *>(src.constScanLine(py))[px];
        if (std::abs(qRed(c) - qRed(seed)) + std::abs(qGreen(c) - qGreen(seed)) + std::abs(qBlue(c) - qBlue(seed))
            > limit)
            return;
        visited[size_t(index)] = 1;
        stack.push_back(index);
    };
    int taken = 0;
    while (!stack.empty() && taken < MosaicTool::kFloodLimit) {
        const qsizetype index = stack.back();
        stack.pop_back();
        ++taken;
        const int py = int(index / w);
        const int px = int(index % w);
        reinterpret_cast<QRgb *>(mask.scanLine(py))[px] = 0xFFFFFFFFu;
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

// The press's fill as first written: the effect converted, the mask walked over the
// whole image, the effect cleared outside it.
inline QImage referenceMagicFill(const QPixmap &source, const QPixmap &effect, const QPoint &point, int tolerance)
{
    QImage src = source.toImage();
    if (src.format() != QImage::Format_RGB32)
        src = std::move(src).convertToFormat(QImage::Format_ARGB32);
    QImage fx = effect.toImage().convertToFormat(QImage::Format_ARGB32);
    const int x = std::clamp(int(qint64(point.x()) * src.width() / std::max(1, source.width())), 0, src.width() - 1);
    const int y = std::clamp(int(qint64(point.y()) * src.height() / std::max(1, source.height())), 0, src.height() - 1);
    const QImage mask = referenceFloodMask(src, x, y, tolerance);
    for (int row = 0; row < fx.height(); ++row) {
        auto *out = reinterpret_cast<QRgb *>(fx.scanLine(row));
        const auto *m = reinterpret_cast<const QRgb *>(mask.constScanLine(row));
        for (int col = 0; col < fx.width(); ++col) {
            if (qAlpha(m[col]) == 0)
                out[col] = 0;
        }
    }
    return fx;
}

} // namespace vorpix::test
