// The PNG encoder on a 3840×2160 desktop-like picture (text, a photo-like area, flat
// areas and gradients) beside Qt's PNG writer and libpng called directly, at the same
// zlib level, in the same run. Each benchmark reports the file size it wrote.
//   _build/bench/capture/bench_pngwriter
// `--write-desktop <file.png>` only writes the picture and exits; `--show-desktop [file]`
// shows it (or the given picture) full screen until killed (the whole-process
// comparison captures that screen).
#include "capture/output/pngwriter.h"

#include "../common/ratioreporter.h"

#include <QBuffer>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace vorpix;

namespace {

// A busy desktop: a window of text on a light background, a photo-like area of smooth
// colour with fine grain, a dark flat panel with icons, and gradients.
QImage desktopPicture(int width = 3840, int height = 2160)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(36, 40, 48));
    // The fixed seed gives the same grain on every run, so file sizes can be compared between
    // runs.
    QRandomGenerator random(2160);
    // Photo-like: low-frequency colour waves plus a little grain.
    for (int y = height / 4; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = width / 2; x < width; ++x) {
            const double u = x * 0.004, v = y * 0.006;
            // bounded(9) yields 0 to 8, so the grain is -4 to 4. All three channels share it,
            // which varies brightness rather than hue.
            const int grain = int(random.bounded(9)) - 4;
            // Red stays within 34 to 222 (128 ± 90 ± 4), and the other two are narrower, so the
            // clamp below matters only if these amplitudes grow.
            const int r = int(128 + 90 * std::sin(u + 2 * std::sin(v))) + grain;
            const int g = int(120 + 80 * std::sin(1.7 * v + std::cos(u * 1.3))) + grain;
            const int b = int(110 + 70 * std::cos(u * 0.7 - v)) + grain;
            row[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    QPainter p(&image);
    p.fillRect(40, 60, width / 2 - 80, height - 120, QColor(250, 250, 250));
    p.setPen(QColor(30, 30, 30));
    QFont font = p.font();
    font.setPixelSize(15);
    p.setFont(font);
    const QString line =
        QStringLiteral("int main(int argc, char **argv) { return QApplication(argc, argv).exec(); } // 截图 %1");
    // At the default height y runs from 90 to 2070 in steps of 20, which is 100 lines. The number
    // in each keeps them from being identical.
    for (int y = 90, n = 0; y < height - 80; y += 20, ++n)
        p.drawText(60, y, line.arg(n));
    p.fillRect(width / 2, 0, width / 2, height / 4, QColor(18, 20, 24));
    for (int i = 0; i < 24; ++i) {
        p.setBrush(QColor::fromHsv(i * 15, 180, 220));
        // At the default width the last icon starts at 1920 + 40 + 23 × 76 = 3708 and ends at
        // 3764, inside the picture.
        p.drawRoundedRect(width / 2 + 40 + i * 76, 40, 56, 56, 10, 10);
    }
    QLinearGradient gradient(0, height - 60, width, height);
    gradient.setColorAt(0, QColor(60, 80, 160));
    gradient.setColorAt(1, QColor(200, 90, 60));
    p.fillRect(0, height - 48, width, 48, gradient);
    return image;
}

// Drawn on first use and then shared by all benchmarks. The drawing includes text, which needs
// fonts, so the first call must come after QApplication exists.
const QImage &picture()
{
    static const QImage image = desktopPicture();
    return image;
}

QByteArray encodeWithLibpng(const QImage &image, int level)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. Both structures are then freed and the caller
    // gets an empty array.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<QByteArray *>(png_get_io_ptr(p))->append(reinterpret_cast<const char *>(data), qsizetype(length));
        },
        nullptr);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // These transforms follow png_write_info so that the header still describes plain three-byte
    // RGB while the rows are passed in as four-byte pixels.
    png_set_bgr(png);                              // RGB32 is B, G, R, X in memory
    png_set_filler(png, 0, PNG_FILLER_AFTER);      // drop the X
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

QByteArray encodeWithQt(const QImage &image, int level)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Qt's PNG handler maps quality q to zlib level (100 − q) × 9 / 91.
    writer.setQuality(100 - (level * 91 + 8) / 9);
    writer.write(image);
    return out;
}

// Called after the loop with the last PNG written, so the size counters describe one file, not a
// sum.
void reportSize(benchmark::State &state, const QByteArray &png)
{
    state.counters["MB"] = double(png.size()) / 1e6;
    // Compares with three bytes per pixel, not the four held in memory: 24,883,200 bytes here, so
    // a 5 MB file gives about 0.2. The throughput below counts the same raw bytes.
    state.counters["ratio"] = double(png.size()) / double(picture().sizeInBytes() / 4 * 3);
    state.SetBytesProcessed(int64_t(state.iterations()) * picture().width() * picture().height() * 3);
}

void BM_PngWriter(benchmark::State &state)
{
    QByteArray png;
    for (auto _ : state)
        benchmark::DoNotOptimize(png = pngwriter::encode(picture(), int(state.range(0))));
    reportSize(state, png);
}

// Kept apart from BM_PngWriter, though the body is the same, so the ratios at the end read a row
// holding only the default level.
void BM_PngWriterLevels(benchmark::State &state)
{
    QByteArray png;
    for (auto _ : state)
        benchmark::DoNotOptimize(png = pngwriter::encode(picture(), int(state.range(0))));
    reportSize(state, png);
}

void BM_PngWriterOneBand(benchmark::State &state)
{
    QByteArray png;
    // The extra argument is the sole difference from BM_PngWriter; there the choice is left to
    // encode().
    for (auto _ : state)
        benchmark::DoNotOptimize(png = pngwriter::encode(picture(), int(state.range(0)), 1));
    reportSize(state, png);
}

void BM_QtPng(benchmark::State &state)
{
    QByteArray png;
    for (auto _ : state)
        benchmark::DoNotOptimize(png = encodeWithQt(picture(), int(state.range(0))));
    reportSize(state, png);
}

void BM_Libpng(benchmark::State &state)
{
    QByteArray png;
    for (auto _ : state)
        benchmark::DoNotOptimize(png = encodeWithLibpng(picture(), int(state.range(0))));
    reportSize(state, png);
}

// Wall-clock time is used because the default CPU time covers the main thread alone and would miss
// work done on others. The benchmarks that feed the ratios share one level, so speed is compared
// at equal settings.
BENCHMARK(BM_PngWriter)->Arg(pngwriter::kDefaultLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngWriterLevels)->Arg(2)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngWriterOneBand)->Arg(pngwriter::kDefaultLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QtPng)->Arg(pngwriter::kDefaultLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Libpng)->Arg(pngwriter::kDefaultLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is only the default: a platform already set in the environment wins, which
    // --show-desktop needs in order to appear on a real screen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Both picture modes return before the benchmark library sees the arguments, so nothing is
    // timed in them.
    if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "--show-desktop") == 0) {
        const QImage shown = argc == 3 ? QImage(QString::fromLocal8Bit(argv[2])) : picture();
        // A file that is missing or cannot be decoded loads as a null image and ends the program
        // with status 1.
        if (shown.isNull())
            return 1;
        QLabel label;
        label.setWindowTitle(QStringLiteral("vorpix-bench-desktop"));
        label.setWindowFlag(Qt::FramelessWindowHint);
        label.setPixmap(QPixmap::fromImage(shown));
        label.setGeometry(0, 0, shown.width(), shown.height());
        label.show();
        return app.exec();
    }
    if (argc == 3 && std::strcmp(argv[1], "--write-desktop") == 0) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        const QByteArray png = pngwriter::encode(picture());
        // Success needs every byte accepted; a failed open or a short write exits with 1.
        return file.open(QIODevice::WriteOnly) && file.write(png) == png.size() ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The second name is divided by the first: 400 ms for Qt against 100 ms for ours gives 4.
    reporter.ratio("Qt's PNG writer / ours", "BM_PngWriter", "BM_QtPng");
    reporter.ratio("libpng / ours", "BM_PngWriter", "BM_Libpng");
    reporter.ratio("ours on one band / ours", "BM_PngWriter", "BM_PngWriterOneBand");
    return 0;
}
