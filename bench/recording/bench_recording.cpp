// Recording encoders: the GIF encoder per frame (time and bytes) at 360p, 720p and
// 1080p, the PNG frame dump at 1080p, and H.264 at 1080p30 through the MP4 sink beside
// the ffmpeg program given the same frames and the same settings.

#include "../common/guibenchmain.h"
#include "recording/audiomixer.h"
#include "recording/gifencoder.h"
#include "recording/mediainterfaces.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

using namespace vorpix;

namespace {

// Each run holds all its frames in memory: at 1920 × 1080 and 4 bytes a pixel, 60 frames take
// about 498 MB.
constexpr int kFrames = 60;

// Something like a desktop: a gradient wallpaper, windows with text, and a window that
// moves from frame to frame.
QImage screenFrame(int width, int height, int index)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient wallpaper(0, 0, width, height);
    wallpaper.setColorAt(0, QColor(30, 60, 120));
    wallpaper.setColorAt(1, QColor(200, 120, 60));
    p.fillRect(image.rect(), wallpaper);
    QFont font = p.font();
    // The text scales with the frame, 18 pixels at 1080p and 12 at 720p, but 360p would give 6 and
    // is raised to 10.
    font.setPixelSize(qMax(10, height / 60));
    p.setFont(font);
    for (int w = 0; w < 3; ++w) {
        // Only the middle window moves, by width / 200 a frame. At 1920 wide it starts at x = 672
        // and has moved 566 pixels by frame 59, so its right edge, at 1878, is still inside the
        // frame. The third window is drawn after it and covers part of it.
        const QRect r(width / 10 + w * width / 4 + (w == 1 ? index * width / 200 : 0), height / 8 + w * height / 8,
                      width / 3, height / 2);
        p.fillRect(r, QColor(245, 245, 245));
        p.fillRect(QRect(r.topLeft(), QSize(r.width(), height / 30)), QColor(50, 50, 60));
        p.setPen(Qt::black);
        for (int line = 0; line < 12; ++line)
            p.drawText(r.adjusted(8, height / 30 + 4 + line * font.pixelSize() * 1.4, -8, 0),
                       QStringLiteral("Line %1 of window %2: the quick brown fox jumps").arg(line).arg(w));
    }
    return image;
}

// Draws every frame ahead of the timed loops, so that the painting does not count as encoding.
QList<QImage> frames(int width, int height)
{
    QList<QImage> list;
    for (int i = 0; i < kFrames; ++i)
        list.append(screenFrame(width, height, i));
    return list;
}

void BM_GifFrame(benchmark::State &state)
{
    const int height = int(state.range(0));
    // Multiplying first keeps the division exact: 360, 720 and 1080 give 640, 1280 and 1920.
    const int width = height * 16 / 9;
    const QList<QImage> input = frames(width, height);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.gif"));
    qint64 bytes = 0;
    for (auto _ : state) {
        GifEncoder gif(path, width, height);
        gif.open();
        for (const QImage &f : input)
            gif.addFrame(f, 100);
        gif.close();
        // Read after close(), when the file is complete. Every iteration writes the same path
        // again, so the size is that of the last one.
        bytes = QFileInfo(path).size();
    }
    // The flags multiply the frames by the iterations, divide by the elapsed time and invert the
    // result, which leaves seconds per frame: one iteration of 3 s over 60 frames shows 0.05.
    state.counters["s_per_frame"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_frame"] = double(bytes) / kFrames;
}
BENCHMARK(BM_GifFrame)->Arg(360)->Arg(720)->Arg(1080)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PngDump1080p(benchmark::State &state)
{
    const QList<QImage> input = frames(1920, 1080);
    for (auto _ : state) {
        // A new folder for each iteration, so no dump meets the files of the one before. The sink
        // is declared after it and is therefore destroyed first, while the folder still exists.
        QTemporaryDir dir;
        std::unique_ptr<VideoSink> sink = makePngDumpSink(dir.path());
        sink->open(nullptr);
        for (const QImage &f : input)
            sink->writeFrame(f, 100);
        sink->close(nullptr);
    }
    state.counters["s_per_frame"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PngDump1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_Mp4Sink1080p30(benchmark::State &state)
{
    const QList<QImage> input = frames(1920, 1080);
    QTemporaryDir dir;
    for (auto _ : state) {
        std::unique_ptr<VideoSink> sink = makeMp4Sink(dir.filePath(QStringLiteral("b.mp4")), 1920, 1080, 30, 0);
        if (!sink->open(nullptr)) {
            state.SkipWithError("the MP4 sink did not open");
            return;
        }
        for (const QImage &f : input)
            sink->writeFrame(f, 0);
        // Closing is timed too, so whatever the encoder still has to finish counts towards the
        // frames.
        sink->close(nullptr);
    }
    state.counters["s_per_frame"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mp4Sink1080p30)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same frames piped raw into the ffmpeg program with the sink's settings.
void BM_FfmpegProgram1080p30(benchmark::State &state)
{
    const QList<QImage> input = frames(1920, 1080);
    QTemporaryDir dir;
    for (auto _ : state) {
        QProcess ffmpeg;
        // Raw video has no header, so the pixel format, size and rate must be told. On a
        // little-endian machine bgr0 is the byte order of Format_RGB32, so the frames go in
        // without conversion.
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgr0", "-s", "1920x1080", "-r", "30",
                      "-i", "-", "-c:v", "libx264", "-preset", "veryfast", "-tune", "zerolatency", "-b:v",
                      "5598720", "-g", "60", "-pix_fmt", "yuv420p", dir.filePath(QStringLiteral("c.mp4"))});
        if (!ffmpeg.waitForStarted()) {
            state.SkipWithError("ffmpeg is missing");
            return;
        }
        for (const QImage &f : input) {
            // A row is 1920 × 4 = 7680 bytes with no padding, so the whole buffer is exactly one
            // raw frame.
            ffmpeg.write(reinterpret_cast<const char *>(f.constBits()), f.sizeInBytes());
            // Waits until the pipe has taken the frame; otherwise QProcess would buffer the frames
            // in memory faster than ffmpeg reads them.
            while (ffmpeg.bytesToWrite() > 0)
                ffmpeg.waitForBytesWritten(-1);
        }
        // The end of its input tells ffmpeg to finish the file. Without it the wait below, which
        // has no time limit, would not return.
        ffmpeg.closeWriteChannel();
        ffmpeg.waitForFinished(-1);
    }
    state.counters["s_per_frame"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Wall-clock time is needed here: the encoding runs in another process, which this thread's CPU
// time leaves out.
BENCHMARK(BM_FfmpegProgram1080p30)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One 10 ms block of each input: 48 kHz stereo system sound and a 44.1 kHz mono
// microphone, mixed to 48 kHz stereo.
void BM_MixerPer10msBlock(benchmark::State &state)
{
    AudioMixer mixer({48000, 2}, {44100, 1});
    // 10 ms is 480 sample frames at 48 kHz, 4 bytes each in 16-bit stereo, and 441 at 44.1 kHz, 2
    // bytes each in mono.
    QByteArray system(480 * 4, Qt::Uninitialized), microphone(441 * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < system.size(); ++i)
        system[i] = char(i * 7);
    for (qsizetype i = 0; i < microphone.size(); ++i)
        microphone[i] = char(i * 13);
    qint64 ts = 0, out = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mixer.push(0, system, ts, &out));
        benchmark::DoNotOptimize(mixer.push(1, microphone, ts, &out));
        // Timestamps are in microseconds, so each iteration follows the last without a gap or an
        // overlap. Both inputs get the same timestamp, as they cover the same 10 ms.
        ts += 10000;
    }
}
BENCHMARK(BM_MixerPer10msBlock)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
