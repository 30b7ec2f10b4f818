// The recording flow after the stop: from the stop of a 10 s 1080p30 MP4 recording
// (the recording service over a stand-in 1080p desktop) until the trim dialog shows its
// first frame; the dialog alone on a finished clip; and trimming a 10 s 1080p30 clip
// (keep [0, 4 s) and [6 s, 10 s)) beside the ffmpeg program re-encoding the same cut
// with the same settings, in the same run.

#include "recording/mediainterfaces.h"
#include "recording/mp4sink.h"
#include "recording/recordingservice.h"
#include "recording/recordingtrimdialog.h"
#include "platform/fake/fakeplatform.h"
#include "config/configmanager.h"
#include "recording/videotrim.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

using namespace vorpix;

namespace {

// Points at a folder that lives in main(), so it is valid only while main() runs, and is set
// before the benchmarks start.
QTemporaryDir *g_dir = nullptr;
// The clip is written once, before the benchmarks, and they only read it; their output goes to
// other names in the same folder.
QString g_clip;

// A desktop-like 1080p frame with a window that moves, and a little sound.
bool writeClip(const QString &path)
{
    std::unique_ptr<VideoSink> sink = makeMp4Sink(path, 1920, 1080, 30, 0);
    // The sound is announced before the sink opens, and the || keeps that order: if beginAudio()
    // fails, open() is not called.
    if (!sink->audioTrack()->beginAudio(48000, 2, nullptr) || !sink->open(nullptr))
        return false;
    QImage frame(1920, 1080, QImage::Format_RGB32);
    // 300 frames at 30 fps make the 10 s. The window moves 3 pixels a frame, so its right edge
    // reaches 1897 in the last one and stays inside the picture.
    for (int i = 0; i < 300; ++i) {
        QPainter p(&frame);
        QLinearGradient wallpaper(0, 0, 1920, 1080);
        wallpaper.setColorAt(0, QColor(30, 60, 120));
        wallpaper.setColorAt(1, QColor(200, 120, 60));
        p.fillRect(frame.rect(), wallpaper);
        p.fillRect(QRect(200 + i * 3, 200, 800, 500), QColor(245, 245, 245));
        p.setPen(Qt::black);
        for (int line = 0; line < 20; ++line)
            p.drawText(220 + i * 3, 240 + line * 22, QStringLiteral("Line %1 of frame %2").arg(line).arg(i));
        // The painter must be finished with the frame before the sink reads it.
        p.end();
        sink->writeFrame(frame, 0);
        // The sound for one video frame: 48000 / 30 = 1600 stereo sample frames of 4 bytes. Over
        // 300 frames that is 480,000, as long as the picture. The samples run from -1000 to 999,
        // so the track is not silent.
        QByteArray pcm(1600 * 4, '\0');
        for (int s = 0; s < 1600 * 2; ++s)
            reinterpret_cast<qint16 *>(pcm.data())[s] = qint16((s * 37) % 2000 - 1000);
        // Worked out from the frame number instead of adding up a rounded step, so the rounding
        // does not grow: frame 1 is at 33,333 µs and frame 3 at exactly 100,000.
        sink->audioTrack()->writeAudio(pcm, qint64(i) * 1000000 / 30);
    }
    return sink->close(nullptr);
}

// Polls without sleeping, so the wait adds little to the measured time. The dialog must own a
// label with this object name, and there is no time limit: a preview that stays empty keeps this
// running.
void waitForPreview(RecordingTrimDialog &dialog)
{
    auto *preview = dialog.findChild<QLabel *>(QStringLiteral("TrimPreview"));
    while (preview->pixmap().isNull())
        QApplication::processEvents();
}

// Records 10 s (not timed), then times stop() → the clip is ready → the dialog shows
// its first frame.
void BM_StopToTrimDialog10s1080p30(benchmark::State &state)
{
    RecordingService &service = RecordingService::instance();
    const QString path = g_dir->filePath(QStringLiteral("recorded.mp4"));
    for (auto _ : state) {
        state.PauseTiming();
        QString readyPath;
        int readyFrames = 0;
        // The lambda writes to locals of this iteration while the service outlives them, so the
        // connection is cut again before the iteration ends. The signal's first argument, named
        // dir, is used here as the path of the clip to open.
        const QMetaObject::Connection ready = QObject::connect(
            &service, &RecordingService::recordingReadyForTrim,
            [&](const QString &dir, int frames, int, const QString &) { readyPath = dir; readyFrames = frames; });
        if (!service.start(QRect(0, 0, 1920, 1080), path, RecordingService::Format::Mp4,
                           RecordingService::Audio::ForceOff)) {
            state.SkipWithError("the recording did not start");
            return;
        }
        QElapsedTimer recording;
        recording.start();
        // Events are processed instead of sleeping, because the service records from a timer on
        // this thread and would get no frames without the event loop.
        while (recording.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        state.ResumeTiming();
        service.stop();
        // A path that is no longer empty is the sign that the signal has come.
        while (readyPath.isEmpty())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        RecordingTrimDialog dialog(readyPath, readyFrames, 30);
        dialog.show();
        waitForPreview(dialog);
        state.PauseTiming();
        QObject::disconnect(ready);
        service.exportSegments({}); // ends the recording's trim step
        // The service is shared, so the iteration waits until it is idle again and leaves no work
        // running into whatever follows.
        while (service.isFinishing())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        state.counters["frames"] = readyFrames;
        state.ResumeTiming();
    }
}
// One iteration only, since each needs 10 s of untimed recording first.
BENCHMARK(BM_StopToTrimDialog10s1080p30)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_TrimDialogShown10s1080p(benchmark::State &state)
{
    for (auto _ : state) {
        RecordingTrimDialog dialog(g_clip, 0, 30);
        dialog.show();
        waitForPreview(dialog);
    }
}
BENCHMARK(BM_TrimDialogShown10s1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TrimVideo10s1080p30(benchmark::State &state)
{
    const QString out = g_dir->filePath(QStringLiteral("ours.mp4"));
    for (auto _ : state) {
        QString error;
        // The ranges are in microseconds, so 8 of the 10 seconds are kept in two pieces.
        if (!trimVideo(g_clip, out, {{0, 4000000}, {6000000, 10000000}}, {}, {}, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
}
BENCHMARK(BM_TrimVideo10s1080p30)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same cut by the ffmpeg program: libx264 veryfast at the recording's bit rate,
// AAC at 128 kbit/s.
void BM_FfmpegProgramTrim10s1080p30(benchmark::State &state)
{
    const QString out = g_dir->filePath(QStringLiteral("ffmpeg.mp4"));
    // Taken from the recorder's own function, so that both programs aim at the same bit rate.
    const QString bitrate = QString::number(mp4AutoBitrate(1920, 1080, 30));
    // Each piece is cut out and its timestamps are moved back to zero, because concat expects
    // every segment to start there; the second would otherwise begin at 6 s. concat takes its
    // inputs segment by segment, picture before sound.
    const QString graph = QStringLiteral(
        "[0:v]trim=0:4,setpts=PTS-STARTPTS[v0];[0:v]trim=6:10,setpts=PTS-STARTPTS[v1];"
        "[0:a]atrim=0:4,asetpts=PTS-STARTPTS[a0];[0:a]atrim=6:10,asetpts=PTS-STARTPTS[a1];"
        "[v0][a0][v1][a1]concat=n=2:v=1:a=1[v][a]");
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-y", "-i", g_clip, "-filter_complex", graph, "-map", "[v]", "-map", "[a]",
                      "-c:v", "libx264", "-preset", "veryfast", "-b:v", bitrate, "-g", "60", "-pix_fmt", "yuv420p",
                      "-c:a", "aac", "-b:a", "128k", out});
        if (!ffmpeg.waitForStarted()) {
            state.SkipWithError("ffmpeg is missing");
            return;
        }
        ffmpeg.waitForFinished(-1);
        // A failed run can end early and would look like a fast one, so the exit code is checked.
        if (ffmpeg.exitCode() != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
    }
}
BENCHMARK(BM_FfmpegProgramTrim10s1080p30)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // One offscreen 1080p screen at ratio 1.
    QTemporaryDir screens;
    QFile config(screens.filePath(QStringLiteral("screens.json")));
    if (!config.open(QIODevice::WriteOnly)
        || config.write(R"({"screens": [{"name": "a", "x": 0, "y": 0, "width": 1920, "height": 1080, "dpr": 1}]})") < 0)
        return 1;
    // Closing writes the text out to disk, which has to happen before QApplication reads the file.
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    // The recording reads a stand-in 1080p desktop: a gradient with a window of text.
    qputenv("VORPIX_PLATFORM", "fake");
    QApplication app(argc, argv);
    ConfigManager::instance().setRecordingFps(30);
    platform::fake::FakeDisplay &display = platform::fake::display();
    display.monitorList = {{QRect(0, 0, 1920, 1080), QStringLiteral("a")}};
    QImage desktop(1920, 1080, QImage::Format_RGB32);
    {
        QPainter p(&desktop);
        QLinearGradient wallpaper(0, 0, 1920, 1080);
        wallpaper.setColorAt(0, QColor(30, 60, 120));
        wallpaper.setColorAt(1, QColor(200, 120, 60));
        p.fillRect(desktop.rect(), wallpaper);
        p.fillRect(QRect(200, 200, 800, 500), QColor(245, 245, 245));
    }
    // The painter's block has ended, so the picture is complete when the display gets it. It stays
    // the same for the whole recording.
    display.desktop = desktop;
    QTemporaryDir dir;
    g_dir = &dir;
    g_clip = dir.filePath(QStringLiteral("clip.mp4"));
    // Written before any benchmark is chosen, so a run filtered down to one of them still has its
    // clip.
    if (!writeClip(g_clip)) {
        fprintf(stderr, "could not write the 10 s test clip\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
