#pragma once

#include "base/manager.h"

#include <QImage>
#include <QList>
#include <QMetaMethod>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace vorpix {

class CaptureOverlay;
class HistoryManager;
class PinManager;
class PinWindow;

// The hub every capture request goes through. Full-screen, active-window and
// repeated-region captures grab here; region captures come back from the region
// overlays as the onOverlay… outcomes. Every finished image runs through the
// post-capture pipeline (watermark, clipboard, save under the name template, the
// after-capture actions, a history record written off the GUI thread, a toast) or,
// by the overlay's intent, leaves as one of the signals below.
//
// The class is spread over several files: capturemanager.cpp (requests without an
// overlay, overlay outcomes, memory of the last capture), postcapturepipeline.cpp
// (the pipeline) and capturerequests.cpp (opening the overlays, the delayed capture
// and the overlay's save-as dialog).
class CaptureManager : public Manager {
    Q_OBJECT
public:
    // What the open region overlay is for.
    enum Intent : int {
        IntentCapture = 0,     // the post-capture pipeline
        IntentOcr = 1,         // recognise text
        IntentAi = 2,          // ask the AI about the region
        IntentAiAttach = 3,    // attach the region to the AI chat
        IntentPin = 4,         // pin the region
        IntentAnnotate = 5,    // annotate the region
        IntentRecording = 6,   // pick a region for GIF or MP4 recording
        IntentScrollCapture = 7 // pick a region for scrolling capture
    };

    // Asks the user for the file to save a capture to; empty when cancelled. A file
    // dialog; tests put their own answer here.
    using SaveDialog = std::function<QString(const QString &caption, const QString &suggested, const QString &filter)>;
    static SaveDialog saveDialog;

    explicit CaptureManager(QObject *parent = nullptr);
    ~CaptureManager() override;

    // Prepares the screen reading in idle time after the start, so the first capture
    // is as quick as the next.
    void initialize() override;
    QString name() const override;

    // Borrowed; either may stay null.
    void setPinManager(PinManager *manager);
    void setHistoryManager(HistoryManager *manager);
    PinManager *pinManagerPtr() const;
    HistoryManager *historyManagerPtr() const;

    // Set by the region request when it opens overlays; every outcome resets it to 0.
    int currentIntent() const { return intent; }
    void setIntent(int value) { intent = value; }

    // Where the mouse press that started a gesture was (global); (0, 0) for none. The
    // next region request continues that drag on its overlay.
    QPoint pendingGesturePress;
    // The gesture's button went up: the overlay that follows its drag ends it there and
    // confirms (also when the release comes before the drag has begun).
    void endGestureDrag(const QPoint &globalPos);

    // The region request hands each overlay it opens here: it joins `overlays`, its
    // outcomes reach the slots below, and it leaves the list when destroyed.
    void adoptOverlay(CaptureOverlay *overlay);

    // The last image that went through the pipeline, watermark included; kept until
    // captures pause (its memory goes back then).
    QPixmap lastProcessedPixmap() const { return lastPixmap; }
    // The last region capture of this run and where its top-left was on the desktop.
    bool hasLastRegionCapture() const { return hasLastCapture; }
    QImage lastRegionCapture() const { return lastCapture; }
    QPoint lastRegionCaptureOrigin() const { return lastCaptureOrigin; }
    std::optional<QPoint> pendingPinPoint() const { return pendingPinOrigin; }

    // The save-as worker: writes the image on the pool (format from the suffix,
    // quality −1 for the default), records it in the history and reports the outcome
    // with a toast and captureProcessed.
    void startSaveAs(const QImage &image, const QString &path, int quality);

    // Captures whose file and history record are still being written.
    int pendingSaves() const { return m_pendingSaves; }

Q_SIGNALS:
    void aiRequested(const QPixmap &pixmap);
    void aiAttachRequested(const QPixmap &pixmap);
    // Sent once the capture's own history record is written: `historyId` is that
    // record (-1 when none was written), so the text lands on the shot it came from.
    void ocrRequested(const QPixmap &pixmap, qint64 historyId = -1);
    void translateRequested(const QPixmap &pixmap, qint64 historyId = -1);
    void uploadRequested(const QPixmap &pixmap);
    void editRequested(const QPixmap &pixmap);
    void autoUploadRequested(const QPixmap &pixmap, bool copyLink);
    void autoOcrRequested(const QPixmap &pixmap, qint64 historyId, bool copyText);
    void annotateRequested(const QPixmap &pixmap);
    void regionPickedForGifRecording(const QRect &rect, const QString &format = QString());
    void regionPickedForScrollCapture(const QRect &rect);
    // A capture's pipeline has finished: its file is written (or failed) and its
    // history record committed (-1 when none). savePath is empty when saving was off.
    void captureProcessed(const QString &savePath, bool saved, qint64 historyId);

public Q_SLOTS:
    void requestRegion();                       // capturerequests.cpp
    void requestFullScreen();
    void requestDelayed(int seconds);           // capturerequests.cpp
    void requestActiveWindow();
    void requestLastRegion();
    void requestRegionForOcr();                 // capturerequests.cpp
    void requestRegionForAi();                  // capturerequests.cpp
    void requestRegionForAiAttach();            // capturerequests.cpp
    void requestFullScreenForAiAttach();
    void requestRegionForAnnotate();            // capturerequests.cpp
    void requestRegionForPin();                 // capturerequests.cpp
    void requestRegionForGifRecording();        // capturerequests.cpp
    void requestRegionForScrollCapture();       // capturerequests.cpp
    bool hasActiveOverlay() const;
    bool pinCurrentOverlaySelection();
    bool tryPinClipboardAtOrigin();
    // Pins `image` where the last capture was taken when it is that capture (the
    // clipboard still holds it); false otherwise.
    bool tryPinImageAtOrigin(const QImage &image);
    bool pinLastShot();
    QString savePixmap(const QPixmap &shot, bool saveAs = false, const QString &sourceLabel = QStringLiteral("Region"),
                       bool announce = true); // capturerequests.cpp
    PinWindow *pinPixmap(const QPixmap &pixmap);
    void publishCapturedPixmap(const QPixmap &pixmap, const QString &source = QStringLiteral("region"));
    void dismissAllOverlays();
    void onOverlayConfirmed(const QPixmap &pixmap);
    void onOverlayCopyAndExit(const QPixmap &pixmap);
    void onOverlayCancelled();
    void onOverlaySaveRequested(const QPixmap &pixmap); // capturerequests.cpp
    void onOverlayPinRequested(const QPixmap &pixmap);
    void onOverlayPinRequestedAt(const QPixmap &pixmap, const QPoint &topLeft);
    void onOverlayAiRequested(const QPixmap &pixmap);
    void onOverlayOcrRequested(const QPixmap &pixmap);
    void onOverlayTranslateRequested(const QPixmap &pixmap);
    void onOverlayUploadRequested(const QPixmap &pixmap);
    // Region picks: no image is taken, the rectangle (logical desktop coordinates) is
    // handed on. The first decides by the intent between recording and scrolling.
    void onOverlayRegionPickedForRecording(const QRect &rect, const QString &format);
    void onOverlayRecordRequested(const QRect &rect, const QString &format);
    void onOverlayScrollCaptureRequested(const QRect &rect);

private:
    // The pipeline. With an unavailable action named, its toast says that the action
    // is not available yet and the capture was kept, in place of the usual one.
    // `afterRecord` runs once the capture's history record is committed, with its id
    // (-1 when none was written).
    void handleProducedPixmap(const QPixmap &pixmap, const char *source, bool thumbnailToast,
                              const QString &unavailableAction = QString(),
                              std::function<void(qint64 historyId)> afterRecord = {});
    // An outcome hands the capture on through its signal to the flow connected there.
    // Until that flow exists the capture is kept as a plain one and the user is told;
    // the flow takes over simply by connecting.
    template <typename Signal>
    bool hasFlow(Signal signal) const
    {
        return isSignalConnected(QMetaMethod::fromSignal(signal));
    }
    // Hands the image on, after the pipeline when `keep` is set.
    void handOn(void (CaptureManager::*signal)(const QPixmap &), const QPixmap &pixmap, const char *label, bool keep,
                const QString &action);
    // Hands the image on to a flow that works on the capture's history record: the
    // pipeline keeps the capture first and the signal follows with the record's id.
    void handOnRecorded(void (CaptureManager::*signal)(const QPixmap &, qint64), const QPixmap &pixmap,
                        const char *label, const QString &action);
    // A region pick no recording flow takes: the sending overlay's selection is kept.
    void keepPickWithoutFlow(QObject *sender, const QString &action);
    void recordLastRegionFrom_(QObject *sender);
    // What Enter does under the current intent, on every open overlay.
    void showIntentOnOverlays();
    bool rememberLastCapture(const QPixmap &pixmap, const QPoint &point);
    void restorePins();
    // A pinned region is kept in the history like any capture, and its pin knows the
    // row (text recognised on the pin goes there).
    void recordForPin(const QPixmap &pixmap, PinWindow *pin);
    void grabLastRegion(const QRect &region, const QPoint &centre);
    QPixmap grabScreenUnderCursor();
    void closeForHandOff();

    int intent = IntentCapture;
    std::optional<QPoint> pendingPinOrigin;
    std::optional<QPoint> pendingGestureRelease;
    QList<QPointer<CaptureOverlay>> overlays;
    QPointer<PinManager> pinManager;
    QPointer<HistoryManager> historyManager;
    QPixmap lastPixmap;
    QImage lastCapture;
    QPoint lastCaptureOrigin;
    bool hasLastCapture = false;
    // The last capture's history row, once the pipeline has written it (-1 before);
    // the serial tells the remembered captures apart.
    qint64 lastCaptureHistoryId = -1;
    quint64 lastCaptureSerial = 0;
    int m_pendingSaves = 0;
};

} // namespace vorpix
