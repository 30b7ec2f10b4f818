#pragma once

#include "recording/recordingindicator.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <utility>

namespace vorpix {

class CaptureManager;


// Runs a screen recording from the request (hotkey, tray, record page, the region
// overlay's record action, or an AI client) until the clip is stored: chooses what to
// record (a region picked on the overlay, the screen under the cursor, or a window
// from a menu), refuses a second recording while one runs or is still being
// finished, claims the output name, starts the recording service, shows and wires the
// recording bar, runs the trim step, writes the history entry and ends with the
// user's after-action or a toast. One instance, made by the start function; GUI
// thread only.
class RecordingFlow : public QObject
{
    Q_OBJECT
public:
    RecordingFlow(CaptureManager *capture, QObject *parent = nullptr);

    // Empty scope: the setting's. "screen", "window", anything else a region pick.
    void startScoped(const QString &scope);
    // The recording hotkey: stops a recording the user started, as the bar's stop
    // does; otherwise starts one as startScoped(QString()) would (a recording an AI
    // client started, or one being finished, is still refused).
    void toggleFromHotkey();
    // Records `region` (logical desktop pixels); format "mp4" (any case) for MP4,
    // other text for GIF, empty for the setting. When it does not start for a reason of
    // its own (no screen under the region, no file can be written), `refusal` gets the
    // reason as the user is told it; the service's reasons come as recordingFailed.
    void launch(const QRect &region, const QString &format, bool fromMcp, int maxSeconds,
                QString *refusal = nullptr);

    // The recorder as the MCP recording tools reach it. Status: whether a recording
    // runs, with its figures. Start: refuses while one runs or is being finished; such
    // recordings have no sound, draw no keys, skip the trim dialog and stop after
    // maxSeconds (0: never); it answers once the recording's file is open (or at most
    // after a few seconds), and a start that fails names its own reason. Stop: waits in a nested event loop for the stored file, at
    // most timeoutMs (at least 1000); a time-out returns false with an empty error. The
    // kill switch ends that wait at once (the file is still finished and kept).
    bool mcpStatus(int *elapsedMs, int *frames, bool *paused, bool *startedByMcp) const;
    bool mcpStart(const QRect &region, bool mp4, int maxSeconds, QString *error);
    bool mcpStop(int timeoutMs, QString *path, qint64 *bytes, int *durationMs, qint64 *historyId, QString *error);
    // Lends the three to the MCP tool dispatcher's recording hooks (once, at start-up).
    void installMcpHooks();

    // True from a successful start until the file is stored or the recording failed.
    bool isBusy() const;
    RecordingIndicator *indicator() const { return m_indicator; }
    qint64 lastHistoryId() const { return m_lastHistoryId; }

    // The trim dialog of the trim step; tests replace it (kept ranges, copy chosen).
    struct TrimChoice {
        QList<std::pair<int, int>> keptRanges;
        bool copy = false;
        bool discard = false; // the user threw the recording away
    };
    using TrimAsker = std::function<TrimChoice(const QString &framesDir, int frameCount, int fps)>;
    void setTrimAskerForTests(TrimAsker asker) { m_trimAsker = std::move(asker); }

private:
    void ensureIndicator_();
    void onRecordingFinished_(const QString &path, qint64 bytes);
    void onRecordingFailed_(const QString &reason);
    void onReadyForTrim_(const QString &framesDir, int frameCount, int fps, const QString &outPath);
    void onRecordingDiscarded_();
    void showTrimProgress_(int percent);
    bool refuseWhileBusy_();
    void chooseWindow_();

    CaptureManager *m_capture = nullptr;
    QPointer<RecordingIndicator> m_indicator;
    bool m_copyChosen = false;
    bool m_startedByMcp = false;
    int m_generation = 0;
    qint64 m_lastHistoryId = 0;
    // The file the running recording writes, until it is stored or failed.
    QString m_pendingPath;
    int m_lastTrimToast = -1;
    TrimAsker m_trimAsker;
};

} // namespace vorpix
