// The recording's lifecycle: start, pause, resume, stop, the encoder thread and the
// outcome of a finished recording. The tick is in recordingtick.cpp, the sound in
// recordingsound.cpp and the export in recordingexport.cpp.
#include "recording/recordingservice.h"

#include "base/logger.h"
#include "base/workingfiles.h"
#include "capture/grab/screencaptureservice.h"
#include "config/configmanager.h"
#include "recording/recordingencoder.h"
#include "recording/recordingfiles.h"
#include "recording/recordingframe.h"
#include "recording/recordingrecovery.h"
#include "recording/videotrim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <utility>

#include <cmath>

namespace vorpix {

namespace {

const char *formatName(RecordingService::Format f)
{
    return f == RecordingService::Format::Mp4 ? "mp4" : "gif";
}

} // namespace

RecordingService::RecordingService()
{
    m_tickTimer = new QTimer(this);
    m_tickTimer->setTimerType(Qt::PreciseTimer);
    // Only a starting value: start() sets the interval from the frame rate before the timer runs.
    m_tickTimer->setInterval(100);
    connect(m_tickTimer, &QTimer::timeout, this, &RecordingService::onTick);
}

// Only takes things down: a recording still running is not finished here, which is the work of
// finishBeforeExit().
RecordingService::~RecordingService()
{
    stopInputMonitor();
    if (m_audioSource) {
        m_audioSource->stop();
        m_audioSource.reset();
    }
    teardownEncoderThread();
}

// The rate really reached: frames sent over the time of the last one, rounded and held to 1 ...
// 60. With 95 frames and the last at 3200 ms, x is 29.69 and the result 30. Without a usable frame
// time it is the nominal rate.
int RecordingService::measuredFps() const
{
    if (m_framesSent < 1 || m_lastFrameMs < 1)
        return m_fps;
    const double x = m_framesSent * 1000.0 / double(m_lastFrameMs);
    if (x > 60)
        return 60;
    if (x <= 1)
        return 1;
    return int(std::floor(x + 0.5));
}

// The time on the clock less the pauses. During a pause the open one is taken off too, so the
// value stands still: clock 10000, earlier pauses 2000, this one begun at 9000 gives 10000 - 2000
// - 1000 = 7000.
qint64 RecordingService::recordedMs() const
{
    if (!m_recording || !m_clock.isValid())
        return 0;
    qint64 ms = m_clock.elapsed() - m_pausedTotalMs;
    if (m_paused)
        ms -= m_clock.elapsed() - m_pauseStartedMs;
    return std::max<qint64>(ms, 0);
}

// Settles size, mode and sound first, then makes the encoder thread, and only then marks the
// recording as running. True means that the encoder has been asked to begin, not that its file is
// open: a failure there comes later through onEncoderFailed().
bool RecordingService::start(const QRect &regionIn, const QString &finalPath, Format format, Audio audio, Origin origin)
{
    if (m_recording || regionIn.width() < 1 || regionIn.height() < 1)
        return false;
    // A start while the previous file is still being completed would quit that encoder
    // before its queued finish ran and leave the file unfinished.
    if (isFinishing()) {
        qCWarning(vpService).noquote() << "Recording · previous recording still finishing, start refused";
        return false;
    }
    stopInputMonitor();

    m_format = format;
    m_audioMode = audio;
    ConfigManager &cfg = ConfigManager::instance();
    // The defaults, used when the configured rate is below 1.
    m_fps = format == Format::Mp4 ? 30 : 10;
    if (cfg.recordingFps() >= 1)
        m_fps = cfg.recordingFps();
    m_firstFrameImage = QImage();
    // Whole milliseconds: 30 fps gives a tick every 33 ms.
    m_tickTimer->setInterval(1000 / m_fps);

    // The ratio of the screen under the region's top-left corner.
    const ScreenGrab grab = ScreenCaptureService::instance().grabScreenContaining(regionIn.topLeft(), true);
    double ratio = grab.dpr > 0 ? grab.dpr : 1.0;
    // In range whatever the region: a product past INT_MAX would wrap round.
    const auto physical = [&ratio](int logical) { return int(std::clamp(logical * ratio, 0.0, double(1 << 20))); };
    int physW = physical(regionIn.width());
    int physH = physical(regionIn.height());
    // Without a grab the primary screen's ratio is used. physical() holds `ratio` by reference, so
    // the two calls below already reckon with the new value.
    if (grab.image.isNull() || physW < 1 || physH < 1) {
        if (QScreen *primary = QGuiApplication::primaryScreen())
            ratio = primary->devicePixelRatio();
        physW = physical(regionIn.width());
        physH = physical(regionIn.height());
    }
    // Clearing the lowest bit makes both sides even: 1281 becomes 1280.
    QSize encode(physW & ~1, physH & ~1);

    const int gifMaxWidth = cfg.gifMaxWidth();
    if (format == Format::Gif && gifMaxWidth >= 1 && gifMaxWidth < encode.width()) {
        const int oldW = encode.width();
        const int w = gifMaxWidth & ~1;
        // The height is scaled by the configured width, not by the evened `w`. For 1920 x 1080 and
        // a limit of 801, w is 800 and h is 1080 * 801 / 1920 = 450.
        const int h = int(double(encode.height()) * gifMaxWidth / oldW) & ~1;
        encode = QSize(w, h);
        m_downsampled = true;
        qCInfo(vpService) << "GIF downsample · region(logical) =" << regionIn.size() << "· dpr =" << ratio
                          << "→ encode size(physical) =" << encode << "· scale =" << double(gifMaxWidth) / oldW;
    } else {
        m_downsampled = false;
        qCInfo(vpService) << "Encode size(physical) =" << encode << "· format =" << formatName(format)
                          << "· region(logical) =" << regionIn.size() << "· dpr =" << ratio;
    }
    m_dpr = ratio;
    // A window followed in the previous recording must not move this one; followWindow() sets it
    // anew after the start.
    m_followedWindow = 0;
    m_lastFollowCheckMs = -1;
    m_composedCapture = false;
    m_encodeSize = encode;

    m_gifskiMode = false;
    m_gifskiPath.clear();
    if (format == Format::Gif) {
        m_gifskiPath = findGifski();
        // In this mode the encoder only writes PNG frames to a folder and the GIF is made after
        // the trim. If gifski is not found, or the folder cannot be made, the encoder writes the
        // GIF itself.
        m_gifskiMode = !m_gifskiPath.isEmpty();
        if (m_gifskiMode) {
            m_framesDir = std::make_unique<workingfiles::TemporaryDir>(
                workingfiles::Kind::Frames, QLatin1String(recordingfiles::kFramesFolderTemplate));
            if (m_framesDir->isValid()) {
                // Which recording the frames are for: a start after this process was
                // killed makes the GIF from them.
                QFile output(m_framesDir->filePath(QLatin1String(recordingfiles::kFramesOutputFile)));
                if (output.open(QIODevice::WriteOnly))
                    output.write(finalPath.toUtf8());
                qCInfo(vpService).noquote() << "Recording in gifski-enhanced mode · bin =" << m_gifskiPath
                                            << "· tempDir =" << m_framesDir->path();
            } else {
                qCWarning(vpService) << "Cannot create temp dir for gifski frames, falling back";
                m_gifskiMode = false;
                m_framesDir.reset();
            }
        }
    }

    AudioFormat sound;
    if (format == Format::Mp4) {
        // Checked before the audio source and the encoder thread exist, so a refusal has neither
        // to take down. A width of 158 is refused, 160 is accepted.
        if (encode.width() < 160) {
            const QString text = QCoreApplication::translate(
                                     "RecordingService",
                                     "录制区域太小（%1×%2），MP4 编码要求宽度至少 %n 像素。请框选大一点的区域，或在设置里把录屏格式改成 GIF。",
                                     nullptr, 160)
                                     .arg(encode.width())
                                     .arg(encode.height());
            qCWarning(vpService).noquote() << "Recording ·" << text;
            emit recordingFailed(text);
            return false;
        }
        sound = setupAudioSource();
    }

    setupEncoderThread();
    // The calls below run later on the encoder's thread, so they capture copies of the values and
    // do not read this object's members from there.
    RecordingEncoder *enc = m_encoder;
    const int fps = m_fps;
    // Written under a hidden name until it is whole.
    const QString path = recordingfiles::workingPath(finalPath);
    if (format == Format::Mp4) {
        // Queued to the encoder's thread. Calls posted to one object from one thread run in the
        // order they were posted, so this begin comes before the finish() that stop() posts.
        QMetaObject::invokeMethod(
            enc, [enc, path, encode, fps, sound] {
                enc->beginMp4Encode(path, encode.width(), encode.height(), fps, 0, sound.sampleRate, sound.channels);
            },
            Qt::QueuedConnection);
    } else if (m_gifskiMode) {
        const QString dir = m_framesDir->path();
        QMetaObject::invokeMethod(enc, [enc, dir] { enc->beginPngDump(dir); }, Qt::QueuedConnection);
    } else {
        QMetaObject::invokeMethod(
            enc, [enc, path, encode] { enc->beginGifEncode(path, encode.width(), encode.height()); },
            Qt::QueuedConnection);
    }

    // The region stays in logical pixels, unlike m_encodeSize, and its sides are evened
    // separately.
    m_region = QRect(regionIn.topLeft(), QSize(regionIn.width() & ~1, regionIn.height() & ~1));
    m_outPath = path;
    m_finalPath = finalPath;

    m_pendingFps = 0;
    // No frame yet: while this is below 1, measuredFps() answers with the nominal rate.
    m_lastFrameMs = -1;
    m_framesSent = 0;
    m_framesDropped = 0;
    m_recording = true;
    m_paused = false;
    m_pauseStartedMs = 0;
    m_pausedTotalMs = 0;
    m_leftButtonWasDown = false;
    m_clicks.clear();
    m_keys.clear();
    m_keyScanner.reset();
    m_showClicks = cfg.recordingShowClicks();
    // Key labels need both the setting and a recording started by the user; with any other origin
    // the setting is ignored.
    m_showKeys = origin == Origin::User && cfg.recordingShowKeys();
    m_showCursor = cfg.recordingShowCursor();
    m_cursorCache = platform::CursorImage();

    // Zero point of recordedMs() and of the pause times. It starts before the timer so that the
    // first tick finds a valid clock.
    m_clock.start();
    m_tickTimer->start();
    startAudioCapture();

    qCInfo(vpService).noquote() << "Recording started · region =" << m_region << "· path =" << path
                                << "· fps =" << m_fps << "· format =" << formatName(format)
                                << "· showClicks =" << m_showClicks << "· showKeys =" << m_showKeys
                                << "· gifMaxWidth =" << gifMaxWidth << "· encodeSize =" << m_encodeSize;
    showFrames_();
    setFramesPaused_(false);
    emit recordingStarted();
    return true;
}

// Returns before the file is complete. The outcome comes through the encoder's signals, and
// completeAfterEncoder() then decides whether to wait for a trim or to publish. A second call does
// nothing, because m_recording is already false.
void RecordingService::stop()
{
    if (!m_recording)
        return;
    m_tickTimer->stop();
    m_recording = false;
    m_paused = false;
    // Noted now, because the source is gone by the time the report is due.
    const bool hadSound = m_audioSource != nullptr;
    if (m_audioSource) {
        m_audioSource->stop();
        m_audioSource.reset();
    }
    hideFrames_();
    if (!m_encoder) {
        teardownEncoderThread();
        m_framesDir.reset();
        emit recordingFailed(QCoreApplication::translate("RecordingService", "录制未正确初始化"));
        return;
    }
    if (hadSound)
        reportSoundAtStop();
    qCInfo(vpService) << "Recording stopping · flushing encoder · frames =" << m_framesSent;
    RecordingEncoder *enc = m_encoder;
    // Goes behind the calls already queued, so those are worked off before the file is closed. The
    // ticks and the sound were stopped above.
    QMetaObject::invokeMethod(enc, [enc] { enc->finish(); }, Qt::QueuedConnection);
}

void RecordingService::pause()
{
    if (!m_recording || m_paused)
        return;
    m_paused = true;
    // recordedMs() measures the open pause from here, and resume() adds its length to the total.
    m_pauseStartedMs = m_clock.elapsed();
    m_tickTimer->stop();
    if (m_audioSource)
        m_audioSource->setPaused(true);
    setFramesPaused_(true);
    qCInfo(vpService) << "Recording paused at" << m_pauseStartedMs << "ms";
    emit pauseStateChanged(true);
}

void RecordingService::resume()
{
    if (!m_recording || !m_paused)
        return;
    // A pause from 9000 to 12000 adds 3000. This has to come before m_pauseStartedMs is cleared.
    m_pausedTotalMs += m_clock.elapsed() - m_pauseStartedMs;
    m_paused = false;
    m_pauseStartedMs = 0;
    // Key and button states from before the pause are forgotten, so they are not compared with
    // what is held down now.
    m_keyScanner.reset();
    m_leftButtonWasDown = false;
    m_tickTimer->start();
    if (m_audioSource)
        m_audioSource->setPaused(false);
    setFramesPaused_(false);
    qCInfo(vpService) << "Recording resumed · pausedTotal =" << m_pausedTotalMs << "ms";
    emit pauseStateChanged(false);
}

// Has to be called after start(), which clears the followed window; with no recording running the
// call is ignored.
void RecordingService::followWindow(quint64 windowHandle)
{
    if (!m_recording)
        return;
    m_followedWindow = windowHandle;
    m_lastFollowCheckMs = -1;
    qCInfo(vpService).noquote() << "Recording · the region follows window" << QString::number(windowHandle, 16);
}

// Makes a fresh encoder and thread for each recording, after taking down whatever was left. The
// encoder has no parent, which moveToThread() requires. Its signals arrive queued on this object's
// thread, so the handlers may touch the members here and may delete the encoder.
void RecordingService::setupEncoderThread()
{
    teardownEncoderThread();
    m_encoderThread = new QThread;
    m_encoderThread->setObjectName(QStringLiteral("vorpix-rec-encoder"));
    m_encoder = new RecordingEncoder;
    m_encoder->moveToThread(m_encoderThread);
    // An outcome posted by an encoder that has since been torn down (it failed, then
    // still reported finished) must not end a later recording.
    const quint64 generation = ++m_encoderGeneration;
    connect(m_encoder, &RecordingEncoder::finished, this, [this, generation] {
        if (generation == m_encoderGeneration && m_encoder)
            onEncoderFinished();
    });
    connect(m_encoder, &RecordingEncoder::failed, this, [this, generation](const QString &reason) {
        if (generation == m_encoderGeneration && m_encoder)
            onEncoderFailed(reason);
    });
    connect(m_encoder, &RecordingEncoder::opened, this, [this, generation] {
        if (generation == m_encoderGeneration && m_encoder)
            emit recordingFileOpened();
    });
    connect(m_encoder, &RecordingEncoder::degraded, this, &RecordingService::recordingDegraded);
    connect(m_encoder, &RecordingEncoder::outOfRoom, this, [this, generation] {
        if (generation == m_encoderGeneration && m_encoder)
            onEncoderOutOfRoom();
    });
    m_encoderThread->start(QThread::InheritPriority);
}

// Blocks until the encoder's thread has ended and only then deletes the encoder, so nothing can
// still be running in it. Harmless when there is no thread or encoder.
void RecordingService::teardownEncoderThread()
{
    // Counted up here as well as in the setup, so reports already queued are ignored even if no
    // new encoder follows.
    ++m_encoderGeneration;
    if (m_encoderThread) {
        m_encoderThread->quit();
        m_encoderThread->wait();
        delete m_encoderThread;
        m_encoderThread = nullptr;
    }
    if (m_encoder) {
        delete m_encoder;
        m_encoder = nullptr;
    }
}

void RecordingService::onEncoderOutOfRoom()
{
    // The report is queued, so the recording may have been stopped before it arrives.
    if (!m_recording)
        return;
    // The disk that filled is the one that holds the PNG frames in gifski mode, otherwise the one
    // with the output file.
    const QString folder =
        m_gifskiMode && m_framesDir ? m_framesDir->path() : QFileInfo(m_outPath).absolutePath();
    qCWarning(vpService).noquote() << "Recording · the disk of" << folder << "is full · stopping after frame"
                                   << m_encoder->framesWritten.load();
    emit diskNearlyFull(folder);
    // An ordinary stop: what fitted on the disk goes the same way as any other recording.
    stop();
}

void RecordingService::onEncoderFinished()
{
    completeAfterEncoder();
}

// Does in one blocking call what otherwise happens through the event loop. The order follows a
// recording's path: stop capturing, flush the encoder, wait for a trim, wait for gifski, and last
// settle a recording that still waits for its trim. Flushing the encoder can itself leave such a
// recording, so that check has to come after it.
void RecordingService::finishBeforeExit()
{
    if (m_recording) {
        qCInfo(vpService) << "Recording · the program ends · the recording is finished now · frames =" << m_framesSent;
        m_tickTimer->stop();
        m_recording = false;
        m_paused = false;
        if (m_audioSource) {
            m_audioSource->stop();
            m_audioSource.reset();
        }
    }
    if (m_encoder && m_encoderThread) {
        // The frames queued before it are written first; the encoder's own report of its
        // end comes too late (there is no event loop) and is ignored.
        RecordingEncoder *enc = m_encoder;
        // Waits until the encoder's thread has run finish(). Called from that same thread it would
        // deadlock.
        QMetaObject::invokeMethod(enc, [enc] { enc->finish(); }, Qt::BlockingQueuedConnection);
        completeAfterEncoder();
    }
    if (m_completeTrimNow) {
        qCInfo(vpService) << "Recording · the program ends · waiting for the trimmed file";
        // The member is emptied before the call, so the completion cannot run twice.
        std::exchange(m_completeTrimNow, {})();
    }
    if (m_exportProcess) {
        qCInfo(vpService) << "Recording · the program ends · waiting for the GIF being assembled";
        // Its finish is handled as ever; one that takes too long ends as a failure, with
        // the frames kept.
        if (!m_exportProcess->waitForFinished(60000)) {
            m_exportProcess->kill();
            m_exportProcess->waitForFinished(5000);
        }
    }
    if (!hasPendingExport())
        return;
    qCInfo(vpService) << "Recording · the program ends · the recording that waited for its trim is kept whole";
    // A frame folder here means a gifski recording; without one, the MP4 file itself is waiting.
    if (m_trimFramesDir) {
        // gifski would run past the end: the program's own encoder makes the GIF now.
        const QString outPath = m_pendingOutPath;
        const QString shownAs = m_pendingFinalPath;
        const int frames = m_pendingFrameCount;
        const int rate = m_pendingFps >= 1 ? m_pendingFps : m_fps;
        // The folder now belongs to this scope, and the pending paths are cleared below, so the
        // recording no longer counts as waiting while it is being finished. On failure keep() is
        // called before the message that names the folder.
        const std::unique_ptr<workingfiles::TemporaryDir> folder = std::move(m_trimFramesDir);
        m_pendingOutPath.clear();
        m_pendingFinalPath.clear();
        QString error;
        if (!recordingrecovery::gifFromFrames(folder->path(), outPath, &error)) {
            folder->keep();
            recordingfiles::discard(outPath);
            qCWarning(vpService).noquote() << "Recording · the GIF could not be made at the end ·" << error
                                           << "· frames kept in" << folder->path();
            emit recordingFailed(QCoreApplication::translate("RecordingService", "程序退出时没能合成 GIF：%1\n录制帧已保留在：%2")
                                     .arg(error, QDir::toNativeSeparators(folder->path())));
            return;
        }
        finishWith(outPath, QFileInfo(outPath).size(), frames, rate, shownAs);
        return;
    }
    // No segments are given, so the recording is kept whole.
    exportSegments({});
}

// Decides what becomes of a flushed recording. PNG frames, and an MP4 where trimming is supported,
// are parked in the m_pending members and announced for the trim; anything else goes straight to
// finishWith().
void RecordingService::completeAfterEncoder()
{
    // Frames queued after the disk filled (or whose write failed) are not in the file:
    // every count from here on is what the file holds. The rate is that of the frames
    // taken.
    const int rate = measuredFps();
    const int written = m_encoder->framesWritten.load();
    if (written < m_framesSent) {
        qCInfo(vpService) << "Recording · frames sent =" << m_framesSent << "· in the file =" << written;
        m_framesSent = written;
    }
    // Deletes the encoder, so framesWritten had to be read above.
    teardownEncoderThread();
    if (m_gifskiMode) {
        m_gifskiMode = false;
        if (m_framesSent == 0) {
            m_framesDir.reset();
            emit recordingFailed(QCoreApplication::translate("RecordingService", "未录到任何帧"));
            return;
        }
        m_pendingFrameCount = m_framesSent;
        m_pendingOutPath = m_outPath;
        m_pendingFinalPath = m_finalPath;
        // Ownership of the folder moves on, which leaves m_framesDir empty for the next recording.
        m_trimFramesDir = std::move(m_framesDir);
        qCInfo(vpService).noquote() << "Recording stopped · awaiting trim · frames =" << m_pendingFrameCount
                                    << "· dir =" << m_trimFramesDir->path();
        m_pendingFps = rate;
        qCInfo(vpService) << "Recording fps · nominal =" << m_fps << "· measured =" << m_pendingFps;
        // The first argument is the frame folder here, but the video file in the MP4 case below.
        emit recordingReadyForTrim(m_trimFramesDir->path(), m_pendingFrameCount, m_pendingFps, m_pendingOutPath);
        return;
    }
    if (m_format == Format::Mp4 && videoTrimSupported() && m_framesSent > 0) {
        m_pendingFrameCount = m_framesSent;
        m_pendingOutPath = m_outPath;
        m_pendingFinalPath = m_finalPath;
        m_pendingFps = rate;
        qCInfo(vpService) << "Recording stopped · awaiting trim(mp4) · frames =" << m_pendingFrameCount
                          << "· fps =" << m_pendingFps;
        emit recordingReadyForTrim(m_outPath, m_pendingFrameCount, m_pendingFps, m_outPath);
        return;
    }
    if (m_framesSent == 0) {
        recordingfiles::discard(m_outPath); // a file without a single picture is nothing to keep
        emit recordingFailed(QCoreApplication::translate("RecordingService", "未录到任何帧"));
        return;
    }
    const qint64 size = QFileInfo(m_outPath).size();
    qCInfo(vpService) << "Recording finished · frames =" << m_framesSent << "· size =" << size << "bytes"
                      << "· fps nominal =" << m_fps << "measured =" << rate;
    finishWith(m_outPath, size, m_framesSent, rate, m_finalPath);
}

// Gives the finished file its final name, works out rate and duration, and reports the end. If the
// name cannot be taken, the recording still counts as finished under its working path. An empty
// `shownAs` leaves the file where it is.
void RecordingService::finishWith(const QString &path, qint64 bytes, int frames, int fps, const QString &shownAs,
                                  int durationMs)
{
    // A file that is gone (removed or renamed by another program while it was written)
    // is no recording: the user hears that, not that it is done.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() < 1) {
        qCWarning(vpService).noquote() << "Recording · the file it was written to is gone ·" << path;
        recordingfiles::discard(path);
        emit recordingFailed(QCoreApplication::translate("RecordingService", "录像文件在录制时被移走或删掉了，这段录像没能保存：%1")
                                 .arg(QDir::toNativeSeparators(shownAs.isEmpty() ? path : shownAs)));
        return;
    }
    QString shown = path;
    if (!shownAs.isEmpty() && shownAs != path) {
        QString why;
        if (const QString published = recordingfiles::publish(path, shownAs, &why); !published.isEmpty()) {
            shown = published;
        } else {
            // The recording is the file where it is (the history names it there): no
            // longer a working file for a start to finish or remove.
            workingfiles::unmark(path);
            qCWarning(vpService).noquote() << "Recording · the finished file cannot take its name" << shownAs << "·"
                                           << why << "· it stays at" << path;
        }
    }
    // Without a rate no duration can be derived, so both are reported as 0.
    if (fps <= 0) {
        m_finishedFps = 0;
        m_finishedDurationMs = 0;
    } else {
        m_finishedFps = fps;
        // A duration passed in wins; a negative one means it is derived, so 95 frames at 30 fps
        // give 3166 ms. The product is 64 bits wide because an int would overflow beyond 2147483
        // frames.
        m_finishedDurationMs = durationMs >= 0 ? durationMs : frames > 0 ? int(qint64(frames) * 1000 / fps) : 0;
    }
    emit recordingFinished(shown, bytes);
}

void RecordingService::keepWhatWasWritten(const QString &working, const QString &shownAs)
{
    // A missing file has size 0 here, so it is passed over just like an empty one.
    if (working.isEmpty() || shownAs.isEmpty() || working == shownAs || QFileInfo(working).size() < 1)
        return;
    const QString shown = recordingfiles::publish(working, shownAs);
    qCWarning(vpService).noquote() << "Recording · what was written before the failure is kept ·"
                                   << (shown.isEmpty() ? working : shown);
}

// Can come during the recording or after stop(), while the encoder is still flushing. In the
// second case the timer and the frames were already dealt with, hence the check on m_recording.
void RecordingService::onEncoderFailed(const QString &reason)
{
    qCWarning(vpService).noquote() << "Recording encoder failed:" << reason;
    if (m_recording) {
        m_tickTimer->stop();
        m_recording = false;
        m_paused = false;
        hideFrames_();
    }
    if (m_audioSource) {
        m_audioSource->stop();
        m_audioSource.reset();
    }
    // The encoder has to be gone before its frame folder is removed and its file renamed. `reason`
    // stays valid, since the queued signal carries its own copy.
    teardownEncoderThread();
    m_gifskiMode = false;
    m_framesDir.reset();
    m_trimFramesDir.reset();
    keepWhatWasWritten(m_outPath, m_finalPath);
    emit recordingFailed(reason);
}

} // namespace vorpix
