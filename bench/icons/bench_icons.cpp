// Painting a list of 200 icons, as a menu, a tool bar or a list view does on every
// repaint. The icon engine keeps no cache: every paint reads the SVG file, rewrites
// its colour and parses it again.

#include "widgets/iconfactory.h"

#include <QApplication>
#include <QImage>
#include <QMetaEnum>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

enum class Mix { FileKinds, PaintedKinds, AllKinds };

QList<IconFactory::Kind> kinds(Mix mix)
{
    QList<IconFactory::Kind> all;
    const QMetaEnum meta = QMetaEnum::fromType<IconFactory::Kind>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        const auto kind = IconFactory::Kind(meta.value(i));
        const bool file = !IconFactory::resourcePath(kind).isEmpty();
        if (mix == Mix::AllKinds || (mix == Mix::FileKinds) == file)
            all << kind;
    }
    return all;
}

QList<QIcon> iconList(Mix mix, int count)
{
    const QList<IconFactory::Kind> pool = kinds(mix);
    QList<QIcon> icons;
    for (int i = 0; i < count; ++i)
        icons << IconFactory::make(pool.at(i % pool.size()), QColor(0x6B, 0x62, 0x55), 16);
    return icons;
}

// 200 icons painted at `size` logical pixels into a canvas of pixel ratio `dpr`.
void paintList(benchmark::State &state, Mix mix)
{
    const int size = int(state.range(0));
    const qreal dpr = state.range(1) / 100.0;
    const QList<QIcon> icons = iconList(mix, 200);
    QImage canvas(QSize(size * 20, size * 10) * dpr, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(dpr);
    for (auto _ : state) {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        for (int i = 0; i < icons.size(); ++i)
            icons.at(i).paint(&p, QRect((i % 20) * size, (i / 20) * size, size, size));
        p.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.SetItemsProcessed(state.iterations() * icons.size());
}

void BM_PaintFileIcons(benchmark::State &state) { paintList(state, Mix::FileKinds); }
void BM_PaintPaintedIcons(benchmark::State &state) { paintList(state, Mix::PaintedKinds); }
void BM_PaintMixedIcons(benchmark::State &state) { paintList(state, Mix::AllKinds); }

// The path QStyle takes for buttons and menus: a pixmap per icon.
void BM_IconPixmaps(benchmark::State &state)
{
    const QList<QIcon> icons = iconList(Mix::AllKinds, 200);
    for (auto _ : state) {
        for (const QIcon &icon : icons)
            benchmark::DoNotOptimize(icon.pixmap(QSize(20, 20)).cacheKey());
    }
    state.SetItemsProcessed(state.iterations() * icons.size());
}

// Building the icons alone (what a widget does on every theme change).
void BM_MakeIcons(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(iconList(Mix::AllKinds, 200).size());
    state.SetItemsProcessed(state.iterations() * 200);
}

} // namespace

BENCHMARK(BM_PaintFileIcons)->Args({16, 100})->Args({20, 100})->Args({20, 200})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPaintedIcons)->Args({20, 100})->Args({20, 200})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintMixedIcons)->Args({20, 100})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconPixmaps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeIcons)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
