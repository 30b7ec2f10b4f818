// The image editor: opening a 4K image in the viewer up to its first paint (beside a
// bare decode of the same file, the floor any viewer pays), the first screen of
// thumbnails of a 500-image folder (beside decoding those files one after another at
// full size and scaling them, as a naive strip would), and a 200-point pen stroke on
// a 4K canvas as the editor repaints it on every move (beside drawing the finished
// polyline once).
#include "annotate/editorwindow.h"
#include "annotate/thumbnailstrip.h"
#include "annotate/tools/brushtool.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QImage pageImage(const QSize &size, int seed)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(240, 240, 236));
    QPainter p(&img);
    QRandomGenerator rng(seed);
    for (int i = 0; i < 60; ++i)
        p.fillRect(rng.bounded(size.width()), rng.bounded(size.height()), rng.bounded(40, size.width() / 3),
                   rng.bounded(10, size.height() / 8), QColor::fromRgb(rng.generate() | 0xff000000));
    return img;
}

const QString &file4k()
{
    static const QString path = [] {
        const QString p = workDir().filePath(QStringLiteral("big/shot4k.png"));
        QDir().mkpath(QFileInfo(p).absolutePath());
        pageImage(QSize(3840, 2160), 1).save(p, "PNG");
        return p;
    }();
    return path;
}

const QStringList &folder500()
{
    static const QStringList paths = [] {
        QStringList list;
        const QString dir = workDir().filePath(QStringLiteral("folder"));
        QDir().mkpath(dir);
        for (int i = 0; i < 500; ++i) {
            const QString p = QStringLiteral("%1/shot_%2.png").arg(dir).arg(i, 3, 10, QLatin1Char('0'));
            pageImage(QSize(1920, 1080), i).save(p, "PNG");
            list << p;
        }
        return list;
    }();
    return paths;
}

// A 1040 px wide strip shows 12 tiles of 84 px.
constexpr int kFirstScreen = 12;

void BM_ViewerOpen4kToFirstPaint(benchmark::State &state)
{
    const QString path = file4k();
    for (auto _ : state) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        auto *w = new EditorWindow(QPixmap::fromImage(image), path);
        w->resize(1040, 720);
        QPixmap target(w->size());
        w->render(&target);
        benchmark::DoNotOptimize(target);
        delete w;
    }
}
BENCHMARK(BM_ViewerOpen4kToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_Decode4kOnly(benchmark::State &state)
{
    const QString path = file4k();
    for (auto _ : state) {
        QImageReader reader(path);
        benchmark::DoNotOptimize(reader.read());
    }
}
BENCHMARK(BM_Decode4kOnly)->Unit(benchmark::kMillisecond);

void BM_StripFirstScreen500(benchmark::State &state)
{
    const QStringList paths = folder500();
    for (auto _ : state) {
        ThumbnailModel model;
        model.setPaths(paths);
        for (int row = 0; row < kFirstScreen; ++row)
            model.data(model.index(row), Qt::DecorationRole);
        model.waitForReads(60000);
        QCoreApplication::processEvents();
        if (model.thumbnailAt(kFirstScreen - 1).isNull())
            state.SkipWithError("thumbnail missing");
    }
}
BENCHMARK(BM_StripFirstScreen500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NaiveFullDecodeFirstScreen(benchmark::State &state)
{
    const QStringList paths = folder500();
    for (auto _ : state) {
        for (int row = 0; row < kFirstScreen; ++row)
            benchmark::DoNotOptimize(QImage(paths.at(row)).scaled(72, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}
BENCHMARK(BM_NaiveFullDecodeFirstScreen)->Unit(benchmark::kMillisecond);

QList<QPoint> strokePoints()
{
    QList<QPoint> pts;
    for (int i = 0; i < 200; ++i)
        pts << QPoint(200 + i * 16, 1000 + int(300 * std::sin(i / 12.0)));
    return pts;
}

// As the editor does: every move clears the 4K preview layer and repaints the stroke
// so far.
void BM_PenStroke200On4k(benchmark::State &state)
{
    const QList<QPoint> pts = strokePoints();
    QPixmap layer(3840, 2160);
    for (auto _ : state) {
        BrushTool tool;
        for (int i = 0; i < pts.size(); ++i) {
            layer.fill(Qt::transparent);
            QPainter p(&layer);
            p.setRenderHint(QPainter::Antialiasing, true);
            if (i == 0)
                tool.drawStart(pts.at(i), p);
            else if (i + 1 < pts.size())
                tool.drawMove(pts.at(i), p);
            else
                tool.drawEnd(pts.at(i), p);
        }
        benchmark::DoNotOptimize(layer);
    }
}
BENCHMARK(BM_PenStroke200On4k)->Unit(benchmark::kMillisecond);

void BM_PolylineOnceOn4k(benchmark::State &state)
{
    const QList<QPoint> pts = strokePoints();
    QPixmap layer(3840, 2160);
    for (auto _ : state) {
        layer.fill(Qt::transparent);
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, true);
        BrushTool::render(p, pts, Qt::red, 3);
        p.end();
        benchmark::DoNotOptimize(layer);
    }
}
BENCHMARK(BM_PolylineOnceOn4k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
