// The watermark is stamped on every capture on the GUI thread before the copy and save.
#include "../common/guibenchmain.h"
#include "capture/output/watermark.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace vorpix;

static void BM_ApplyWatermark(benchmark::State &state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(40, 90, 160));
    WatermarkConfig c;
    c.enabled = true;
    c.text = QStringLiteral("© Vorpix 2026 · 截图");
    for (auto _ : state)
        benchmark::DoNotOptimize(applyWatermark(img, c));
    state.SetLabel(QStringLiteral("%1x%2").arg(w).arg(h).toStdString());
}
BENCHMARK(BM_ApplyWatermark)->Args({1920, 1080})->Args({3840, 2160})->Args({7680, 4320})->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
