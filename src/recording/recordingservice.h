#pragma once

#include "base/singleton.h"
#include "platform/keypressscanner.h"
#include "platform/windowfunctions.h"
#include "recording/audiogain.h"
#include "recording/mediainterfaces.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace vorpix::workingfiles {
class TemporaryDir;
}
class QProcess;
class QThread;
class QTimer;

namespace vorpix {

class RecordingEncoder;
class RecordingFrame;

// Records a rectangle of the desktop to a GIF or an MP4 file. GUI thread only.
//
// The recording flow calls start(), then pause()/resume() as the user asks, then stop().
// Every tick of a precise timer grabs the region, draws the cursor, click rings and key
// labels into it and queues it to the encoder thread ("vorpix-rec-encoder"); an MP4's
// sound is mixed on the capture threads and queued there too. After stop() the outcome
// arrives as one of:
//  - recordingReadyForTrim: the clip waits for the trim step; the caller then calls
//    exportSegments() (or exportTrimmed()), whose outcome is recordingFinished or
//    recordingFailed;
//  - recordingFinished: the file is complete (built-in GIF encoder);
//  - recordingFailed: nothing usable was recorded.
// recordingDegraded may come at any time: the recording goes on with less (no sound).
class RecordingService : public QObject, public Singleton<RecordingService>
{
    Q_OBJECT
    friend class Singleton<RecordingService>;

public:
    enum class Format { Gif = 0, Mp4 = 1 };
    Q_ENUM(Format)
    enum class Audio {
        FromSettings = 0, // sound as "recording/audio" says (MP4 only)
        ForceOff = 1      // no sound device is opened at all
    };
    Q_ENUM(Audio)
    // Who asked for the recording. Recordings an AI client starts never draw key labels:
    // the keys typed meanwhile (passwords included) are the user's, not the client's.
    enum class Origin { User = 0, AiClient = 1 };
    Q_ENUM(Origin)

    // A click ring: where the left button went down (logical desktop pixels) and when,
    // in recorded time.
    struct ClickFx {
        QPoint pos;
        qint64 atMs = 0;
    };
    // A key label and when it was pressed, in recorded time.
    struct KeyFx {
        QString text;
        qint64 atMs = 0;
    };
    // Kept frames, (first, last) both inclusive, counted from 0 in recording order.
    using FrameRange = std::pair<int, int>;

    ~RecordingService() override;

    // Begins recording `region` (logical desktop pixels) into `path`. The file is
    // written to its hidden working file (recordingfiles::workingPath) and shows under
    // `path` only once it is whole (or under the next free name when another file took
    // `path` meanwhile); recordingFinished names where it is. False without a
    // signal when a recording runs or still finishes, or when the region is empty; false
    // after recordingFailed when an MP4 would be narrower than 160 pixels.
    bool start(const QRect &region, const QString &path, Format format,
               Audio audio = Audio::FromSettings, Origin origin = Origin::User);
    // Ends the running recording; the file is completed asynchronously.
    void stop();
    void pause();
    void resume();
    // While recording: the region follows the top-left corner of that window.
    void followWindow(quint64 windowHandle);

    // Recorded time: elapsed time without the pauses; 0 when nothing is recorded.
    qint64 recordedMs() const;
    // Frames sent per second of recorded time, 1 ... 60; the nominal rate before a frame.
    int measuredFps() const;

    // The gifski program for the high-quality GIF mode; empty when there is none.
    static QString findGifski();
    // Length of the command line that starts `program` with `args`, as Windows counts it.
    static qint64 commandLineLength(const QString &program, const QStringList &args);
    // Writes the final file of the recording that waits for export from the kept ranges
    // (empty: everything). The outcome is recordingFinished or recordingFailed.
    void exportSegments(const QList<FrameRange> &keep);
    void exportTrimmed(int first, int last);
    // Throws away the recording that waits for export (its frames and its file) and
    // reports recordingDiscarded.
    void discardPending();

    // Ends what is in flight without the event loop, for a program that ends: a running
    // recording stops and its file is completed whole (an MP4 with its index, a GIF with
    // its trailer, the frames of a gifski recording made into the GIF by the program's
    // own encoder), untrimmed; a recording that waits for its trim is kept whole; one
    // whose trimmed or assembled file is being written is waited for. recordingFinished
    // (or recordingFailed) comes before it returns. Nothing happens when nothing is in
    // flight.
    void finishBeforeExit();
    // A stopped recording waits for its trim step (exportSegments or discardPending).
    bool hasPendingExport() const { return !m_pendingOutPath.isEmpty() || m_trimFramesDir != nullptr; }
    // Frames not taken while the recording ran because the encoder fell behind; the
    // last recording's count once it has ended.
    int framesDropped() const { return m_framesDropped; }

    // A level-meter test of a sound source while nothing is recorded; levels arrive as
    // audioLevel. False during a recording or when the device does not open or start.
    bool startInputMonitor(AudioSourceKind kind);
    void stopInputMonitor();

    bool isRecording() const { return m_recording; }
    bool isPaused() const { return m_paused; }
    int framesRecorded() const { return m_framesSent; }
    QImage firstFrame() const { return m_firstFrameImage; }
    int lastDurationMs() const { return m_finishedDurationMs; }
    int lastFps() const { return m_finishedFps; }
    // The previous recording's file is still being completed: start() refuses until then.
    bool isFinishing() const { return !m_recording && m_encoderThread != nullptr; }
    // The recorded rectangle (even size) and the size of the frames handed to the encoder.
    QRect recordedRegion() const { return m_region; }
    QSize encodedSize() const { return m_encodeSize; }
    int nominalFps() const { return m_fps; }
    QString outputPath() const { return m_outPath; }

    // Sound level 0..1 of a sample peak: -60 dBFS and below read 0, full scale 1.
    static double levelFromPeak(int peak);
    // Gain mode from "recording/gain": "off", "auto" or empty, or a number of dB.
    static void applyGainFromConfig(AudioGain &gain);
    static void applyGainSetting(AudioGain &gain, const QString &setting);

signals:
    void recordingStarted();
    void recordingProgress(int frames, int elapsedMs);
    void pauseStateChanged(bool paused);
    void recordingReadyForTrim(const QString &framesDir, int frameCount, int fps,
                               const QString &outPath);
    void recordingFinished(const QString &gifPath, qint64 fileSize);
    void recordingFailed(const QString &reason);
    // The running recording's file is open and takes its frames: the recording can no
    // longer fail to start (a file that cannot be written fails with recordingFailed).
    void recordingFileOpened();
    // The user threw away the recording that waited for export: no file was kept.
    void recordingDiscarded();
    // The disk that takes the recording (or its frames) is full or about to be: the
    // recording stops at once, and what was recorded is kept as a playable file.
    // `folder` is where the space ran out. Sent just before the stop.
    void diskNearlyFull(const QString &folder);
    void recordingRegionMoved(const QRect &desktopRegion);
    void trimProgress(int percent);
    void recordingDegraded(const QString &reason);
    void audioLevel(double level);

private slots:
    void onTick();
    void onEncoderFinished();
    void onEncoderFailed(const QString &reason);
    void onEncoderOutOfRoom();
    void reportAudioLevel(int peak);
    void reportMonitorLevel(int peak);

private:
    RecordingService();
    // Below this much free space in the folders a recording writes, it stops: room is
    // left for what is still queued and for the file's index (an MP4 without it does
    // not play).
    static constexpr qint64 kMinFreeBytes = 32 * 1024 * 1024;
    bool spaceRunsOut_();

    // frame capture and overlays
    QImage grabRegionFrame_(int *inset, double *ratio);
    void drawCursor_(QImage &frame, double ratio, int inset);
    void updateFollowedRegion_();
    void showFrames_();
    void hideFrames_();
    void setFramesPaused_(bool paused);

    // export
    void exportMp4Segments(const QList<FrameRange> &keep);
    void exportGifSegments(const QList<FrameRange> &keep);

    // sound
    AudioFormat setupAudioSource();
    void startAudioCapture();
    // Emits recordingDegraded for a recording without sound, once for the audio source
    // setting until a recording's sound starts again.
    void tellRecordingWithoutSound(const QString &reason);
    void reportSoundAtStop();

    void setupEncoderThread();
    void teardownEncoderThread();
    // Puts the finished file under `shownAs` (unless it is there already) and reports it:
    // `frames` at `fps`, lasting `durationMs` where known (a trimmed clip's kept frames),
    // else frames / fps.
    void finishWith(const QString &path, qint64 bytes, int frames, int fps, const QString &shownAs = QString(),
                    int durationMs = -1);
    // A working file that holds something left behind by a failure shows under its name.
    void keepWhatWasWritten(const QString &working, const QString &shownAs);

    // The end of an encoder that finished (or was made to finish before an exit).
    void completeAfterEncoder();

    QTimer *m_tickTimer = nullptr;
    // What is being written after the trim step: gifski assembling the GIF, or the
    // trimmed MP4 (its completion, which waits for the cut first).
    QPointer<QProcess> m_exportProcess;
    std::function<void()> m_completeTrimNow;
    int m_framesDropped = 0;
    QThread *m_encoderThread = nullptr;
    quint64 m_encoderGeneration = 0; // bumped at each set-up and teardown
    RecordingEncoder *m_encoder = nullptr;
    QList<QPointer<RecordingFrame>> m_borderFrames;
    QRect m_region;
    QSize m_encodeSize{-1, -1};
    bool m_downsampled = false;
    double m_dpr = 1.0;
    quint64 m_followedWindow = 0;
    qint64 m_lastFollowCheckMs = -1;
    bool m_composedCapture = false;
    QString m_outPath;   // the working file the encoder writes
    QString m_finalPath; // the name the finished file shows under
    Format m_format = Format::Gif;
    int m_fps = 10;
    QImage m_firstFrameImage;
    int m_finishedDurationMs = 0;
    int m_finishedFps = 0;
    std::unique_ptr<AudioSource> m_audioSource;
    Audio m_audioMode = Audio::FromSettings;
    QString m_toldWithoutSoundFor; // the audio setting of the last told recording without sound
    std::unique_ptr<AudioSource> m_monitorSource;
    AudioSourceKind m_monitorKind = AudioSourceKind::Microphone;
    AudioGain m_monitorGain;
    std::atomic<int> m_monitorPeak{0};
    qint64 m_monitorLastLevelMs = 0;
    bool m_gifskiMode = false;
    QString m_gifskiPath;
    std::unique_ptr<workingfiles::TemporaryDir> m_framesDir;
    std::unique_ptr<workingfiles::TemporaryDir> m_trimFramesDir;
    QString m_pendingOutPath;
    QString m_pendingFinalPath;
    int m_pendingFrameCount = 0;
    int m_pendingFps = 0;
    QElapsedTimer m_clock;
    qint64 m_lastFrameMs = -1;
    int m_framesSent = 0;
    AudioGain m_gain;
    std::atomic<int> m_recordingPeak{0};
    std::atomic<bool> m_signalLogged{false};
    qint64 m_lastLevelMs = 0;
    bool m_recording = false;
    bool m_paused = false;
    qint64 m_pauseStartedMs = 0;
    qint64 m_pausedTotalMs = 0;
    bool m_leftButtonWasDown = false;
    QList<ClickFx> m_clicks;
    QList<KeyFx> m_keys;
    platform::KeyPressScanner m_keyScanner;
    bool m_showClicks = true;
    bool m_showKeys = true;
    bool m_showCursor = true;
    platform::CursorImage m_cursorCache;
};

} // namespace vorpix
