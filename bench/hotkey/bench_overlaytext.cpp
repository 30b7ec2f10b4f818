// What the first press after a release of the font faces pays for its texts: opening the
// UI face again (the overlay's tool bar measures its texts while it is built, before the
// overlay is mapped) and drawing the first frame's texts (the hint line and the
// magnifier's lines: shaping tables and glyphs of a face opened afresh), beside the same
// draw with the face open (a warm press). The program's own application object and UI
// font; the offscreen platform unless another is asked for.
#include "app/application.h"

#include "../common/privatehome.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

// The texts of the overlay's first frame, in its fonts and places.
void drawFirstFrameTexts(QImage &canvas)
{
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QColor(0xCC, 0xCC, 0xCC));
    QFont font = QApplication::font();
    font.setPixelSize(14);
    painter.setFont(font);
    painter.drawText(QRect(0, canvas.height() - 48, canvas.width(), 30), Qt::AlignCenter,
                     QStringLiteral("拖动鼠标选择截图区域 · Esc 取消"));
    QFont mono = font;
    mono.setPixelSize(10);
    mono.setFamily(QStringLiteral("JetBrains Mono"));
    painter.setFont(mono);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(24, 150), QStringLiteral("#1E90FF"));
    painter.drawText(QPoint(6, 166), QStringLiteral("x:812 y:455"));
    painter.drawText(QPoint(6, 184), QStringLiteral("Shift 切换格式"));
    painter.drawText(QPoint(6, 200), QStringLiteral("C 复制色值"));
}

void BM_OpenFace(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QFont::cleanup();
        state.ResumeTiming();
        benchmark::DoNotOptimize(QFontMetrics(QApplication::font()).height());
    }
}

void BM_FirstFrameTexts(benchmark::State &state)
{
    const bool released = state.range(0) != 0;
    QImage canvas(1920, 240, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    drawFirstFrameTexts(canvas);
    for (auto _ : state) {
        if (released) {
            state.PauseTiming();
            QFont::cleanup();
            // As at a press: the tool bar opened the face before the first frame.
            QFontMetrics(QApplication::font()).height();
            state.ResumeTiming();
        }
        drawFirstFrameTexts(canvas);
    }
    state.SetLabel(released ? "faces released before" : "faces open (warm)");
}

} // namespace

BENCHMARK(BM_OpenFace)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_FirstFrameTexts)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_FirstFrameTexts)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    usePrivateHome(home);
    preferOffscreen();
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
