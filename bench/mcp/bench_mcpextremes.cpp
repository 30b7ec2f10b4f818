// annotate_image at its largest: 500 arrows of the thickest pen, each reaching a
// million pixels out of a 4K shot (a 45 KiB request inside the tool's bounds), as an AI
// client's call costs it in the program (dispatch, the drawing off the GUI thread,
// the PNG answer); beside it the same number of arrows inside the image, and one far
// arrow stroked whole, as the tool drew it before shapes were cut to the image.
// Peak memory is the process's high-water mark after the runs (getrusage).

#include "mcpbenchmain.h"
#include "annotate/tools/arrowtool.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace vorpix;

namespace {

qint64 g_shot = -1;

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

QJsonArray arrows(bool far)
{
    QJsonArray items;
    for (int i = 0; i < 500; ++i) {
        const int sx = far ? (i % 2 ? 1 : -1) * 1000000 : 100 + (i * 37) % 3600;
        const int sy = far ? (i % 3 ? 1 : -1) * 1000000 : 100 + (i * 53) % 1900;
        const int tx = 1920 + (i % 40), ty = 1080 + (i % 30);
        items.append(QJsonObject{{"type", "arrow"}, {"x", sx}, {"y", sy}, {"w", std::clamp(tx - sx, -1000000, 1000000)},
                                 {"h", std::clamp(ty - sy, -1000000, 1000000)}, {"thickness", 64}});
    }
    return items;
}

void runAnnotate(benchmark::State &state, bool far)
{
    McpToolDispatcher &d = McpToolDispatcher::instance();
    const QJsonObject args{{"id", g_shot}, {"annotations", arrows(far)}};
    for (auto _ : state)
        benchmark::DoNotOptimize(d.dispatch(QStringLiteral("external_mcp"), QStringLiteral("annotate_image"), args));
    state.counters["peak_MiB"] = peakMiB();
}

void BM_AnnotateImageMaxFar4K(benchmark::State &state)
{
    runAnnotate(state, true);
}
BENCHMARK(BM_AnnotateImageMaxFar4K)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnnotateImageMaxInside4K(benchmark::State &state)
{
    runAnnotate(state, false);
}
BENCHMARK(BM_AnnotateImageMaxInside4K)->Unit(benchmark::kMillisecond)->UseRealTime();

// One far arrow stroked whole on the 4K image: the old cost of each of the 500.
void BM_OneFarArrowStrokedWhole4K(benchmark::State &state)
{
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (auto _ : state) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        ArrowTool::render(p, QPoint(-1000000, -1000000), QPoint(1920, 1080), Qt::red, 64);
    }
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_OneFarArrowStrokedWhole4K)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir files;
    return bench::runMcpBenchmarks(argc, argv, [&files](McpToolDispatcher &) {
        QImage shot(3840, 2160, QImage::Format_RGB32);
        shot.fill(QColor(0x30, 0x60, 0x90));
        const QString path = files.filePath(QStringLiteral("shot4k.png"));
        shot.save(path);
        g_shot = StorageService::instance().insertShot(QPixmap(path), path, QString(), QStringLiteral("screenshot"));
    });
}
