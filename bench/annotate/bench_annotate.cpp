// The annotation engine on a 4K screenshot: what a press with the mosaic tool costs
// before the first preview shows, the blur built at a blur press, re-rendering the
// committed layer after an edit, and hit-testing a press against every shape.
#include "../../tests/annotate/referenceflood.h"
#include "../common/guibenchmain.h"
#include "annotate/shapeeffectcache.h"
#include "annotate/shaperender.h"
#include "annotate/tools/blurtool.h"
#include "annotate/tools/mosaictool.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

// A screenshot-like 4K image: a light page with rows of text and a few panels.
const QPixmap &screenshot4k()
{
    static const QPixmap pm = [] {
        QImage img(3840, 2160, QImage::Format_RGB32);
        img.fill(QColor(246, 246, 243));
        QPainter p(&img);
        p.fillRect(0, 0, 3840, 80, QColor(40, 44, 52));
        p.fillRect(0, 80, 520, 2080, QColor(230, 232, 236));
        QFont f;
        f.setPixelSize(22);
        p.setFont(f);
        p.setPen(QColor(30, 30, 30));
        for (int y = 140; y < 2160; y += 34)
            p.drawText(560, y, QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing "
                                              "elit, sed do eiusmod tempor incididunt 0123456789"));
        p.end();
        return QPixmap::fromImage(img);
    }();
    return pm;
}

// 200 shapes of every drawing kind spread over the image.
QList<ShapeItem> mixedShapes(int count)
{
    QRandomGenerator rng(42);
    QList<ShapeItem> shapes;
    for (int i = 0; i < count; ++i) {
        ShapeItem s;
        s.kind = i % 12 == 8 ? 0 : i % 12; // magic regions are measured on their own
        const QPoint a(rng.bounded(100, 3600), rng.bounded(100, 1950));
        s.p1 = a;
        s.p2 = a + QPoint(rng.bounded(40, 240), rng.bounded(30, 200));
        s.color = QColor(255, 59, 48);
        s.width = 1 + i % 5;
        for (int k = 0; k < 24; ++k)
            s.points << a + QPoint(k * 9, int(20 * std::sin(k / 3.0)));
        s.text = QString(QChar(0x2713));
        s.label = QStringLiteral("Label %1").arg(i);
        s.number = i % 5;
        shapes << s;
    }
    return shapes;
}

} // namespace

// A press with the mosaic tool: the magic-wand fill and the first preview. The
// full-image mosaic was started on a worker when the tool and the source became known
// (as the overlay and the editor do), so the press only picks it up. The click on the
// page's background fills the large connected area, where the fill stops at its cap of
// four million pixels (the worst case); the one in the title bar fills a small one.
static void BM_MosaicPress(benchmark::State &state)
{
    const QPoint seed = state.range(0) == 0 ? QPoint(3000, 1500) : QPoint(1000, 40);
    MosaicTool tool;
    tool.source = screenshot4k();
    MosaicTool::prepareEffect(tool.source);
    QImage layer(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        layer.fill(Qt::transparent);
        QPainter p(&layer);
        tool.drawStart(seed, p);
    }
    state.SetLabel(state.range(0) == 0 ? "background click" : "title-bar click");
}
BENCHMARK(BM_MosaicPress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same press as first written, beside it: the full-image mosaic built at the press
// and the magic-wand fill walked, tested and written over the whole image.
static void BM_MosaicPressBefore(benchmark::State &state)
{
    const QPoint seed = state.range(0) == 0 ? QPoint(3000, 1500) : QPoint(1000, 40);
    const QPixmap &source = screenshot4k();
    QImage layer(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        layer.fill(Qt::transparent);
        QPainter p(&layer);
        const QPixmap effect = MosaicTool::buildEffect(source);
        const QPixmap magic =
            QPixmap::fromImage(test::referenceMagicFill(source, effect, seed, MosaicTool::kDefaultTolerance));
        p.drawPixmap(0, 0, magic);
    }
    state.SetLabel(state.range(0) == 0 ? "background click" : "title-bar click");
}
BENCHMARK(BM_MosaicPressBefore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The worker's share: the full-image mosaic of a 4K source, built once per source.
static void BM_MosaicEffectBuild(benchmark::State &state)
{
    const QImage src = screenshot4k().toImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(MosaicTool::buildEffectImage(src));
}
BENCHMARK(BM_MosaicEffectBuild)->Unit(benchmark::kMillisecond);

static void BM_BlurBuild(benchmark::State &state)
{
    const QPixmap &src = screenshot4k();
    for (auto _ : state)
        benchmark::DoNotOptimize(BlurTool::buildEffect(src));
}
BENCHMARK(BM_BlurBuild)->Unit(benchmark::kMillisecond);

// Rebuilding the committed layer after an edit, with the effect cache warm.
static void BM_RenderShapes(benchmark::State &state)
{
    const QPixmap &src = screenshot4k();
    const QList<ShapeItem> shapes = mixedShapes(int(state.range(0)));
    ShapeEffectCache cache;
    QImage layer(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    const auto renderAll = [&] {
        layer.fill(Qt::transparent);
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        for (const ShapeItem &s : shapes)
            renderShape(p, s, src, cache);
    };
    renderAll();
    for (auto _ : state)
        renderAll();
    state.SetLabel("3840x2160");
}
BENCHMARK(BM_RenderShapes)->Arg(200)->Unit(benchmark::kMillisecond);

// A press that misses everything: every shape's hit area is built and tested, topmost
// first, as an owner does to find the shape under the pointer.
static void BM_HitTestShapes(benchmark::State &state)
{
    const QPixmap &src = screenshot4k();
    const QList<ShapeItem> shapes = mixedShapes(int(state.range(0)));
    ShapeEffectCache cache;
    const QPointF press(5, 5);
    for (auto _ : state) {
        int hit = -1;
        for (int i = int(shapes.size()) - 1; i >= 0 && hit < 0; --i) {
            if (shapeHitArea(shapes.at(i), src, cache, 4).contains(press))
                hit = i;
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HitTestShapes)->Arg(200)->Unit(benchmark::kMicrosecond);

// A committed magic-mosaic region: the first paint computes and caches its fill, later
// paints reuse it.
static void BM_MagicRegionRepaint(benchmark::State &state)
{
    const QPixmap &src = screenshot4k();
    ShapeItem region;
    region.kind = shapekind::MagicMosaic;
    region.p1 = QPoint(1000, 40);
    ShapeEffectCache cache;
    QImage layer(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&layer);
        renderShape(p, region, src, cache);
    }
}
BENCHMARK(BM_MagicRegionRepaint)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
