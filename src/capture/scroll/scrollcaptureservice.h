#pragma once

#include "base/singleton.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QTimer;

namespace vorpix {

// A scrolling capture: a fixed screen rectangle, behind which the user (or the
// program itself, by injecting wheel notches) scrolls a document, becomes one long
// image. The service grabs the rectangle as frames, finds where each new frame
// overlaps the long image so far, appends what is new, keeps undo for the last
// frames and finally hands the long image over through finishedWithImage. It has no
// window of its own: the control bar, the masks and the preview belong to the
// scrolling-capture flow, which connects to the signals below. GUI thread only.
class ScrollCaptureService : public QObject, public Singleton<ScrollCaptureService> {
    Q_OBJECT
public:
    // The outcome of one frame; the flow reads the same numbers.
    enum StitchResult {
        Stitched = 0,        // the frame was appended to the long image
        NoMotion = 1,        // nothing new: same picture, or the overlap lies at the very bottom
        TooLittleMotion = 2, // the overlap lies only inside the bottom margin: scrolled too little
        TrackingLost = 3,    // no unique overlap, or the frame width differs
        Invalid = 4,         // no session, an empty frame or an empty image
        LimitReached = 5,    // the long image cannot grow any more
    };
    Q_ENUM(StitchResult)

    // Why an auto-scroll run ended by itself (autoScrollStopped).
    enum AutoStopReason {
        ReachedEnd = 1,
        NothingMoved = 2,
        LostTrack = 3,
        CannotInjectOrCapture = 4,
        SizeLimit = 5,
        StepLimit = 6,
    };

    struct FrameAnalysis {
        StitchResult result = Invalid;
        int offset = -1; // row of the next frame where the template starts; -1 unless Stitched
        int band = 0;    // rows of the template that matched there
    };

    // The largest size the canvas may reach, in bytes.
    static constexpr qint64 s_maxCanvasBytes = 268435456;

    ScrollCaptureService();
    ~ScrollCaptureService() override;

    // Opens a session on a logical rectangle and takes the first frame. False when a
    // session is open, the rectangle is smaller than 16 x 32, or the first grab fails.
    bool start(const QRect &region);
    // Takes and stitches one frame now; Invalid without a session or while auto scroll runs.
    StitchResult captureNow();
    // Removes the frame stitched last; false without a session, while auto scroll
    // runs, or when only the first frame is left.
    bool undoLastFrame();
    // Takes one last frame, delivers the long image and closes the session.
    void finish();
    // Closes the session without an image.
    void cancel();
    // Auto scroll: false without a session, while a run goes, at the size limit, when
    // injection is unsupported or the first injection fails.
    bool startAutoScroll();
    void stopAutoScroll();

    QSize accumulatedSize() const;
    static bool autoScrollSupported();

    bool isActive() const { return active; }
    bool isAutoRunning() const { return autoRunning; }
    int framesTaken() const { return frameCount; }
    bool canUndo() const { return heightHistory.size() > 1; }
    QRect captureRegion() const { return region; }
    // Rows the canvas holds room for (it grows by doubling up to s_maxCanvasBytes).
    int canvasCapacityRows() const { return canvas.height(); }
    // The scrolling pane within the frame, once the side columns are known.
    int paneLeftColumn() const { return paneLeft; }
    int paneRightColumn() const { return paneRight; }
    int fixedFooterRows() const { return footerRows; }
    // A copy of the long image so far, at full frame width.
    QImage accumulatedImage() const { return accumulatedView().copy(); }

    // ---- overlap search: pure functions on Format_RGB32 images of equal width

    // The row of `next` where the bottom band of `prev` starts, or -1; `band` gets the
    // band's rows (128 at most, fewer in a short frame or for a scroll beyond a full
    // band's reach, 32 at least).
    static int findOverlapOffsetImpl(const QImage &prev, const QImage &next, int topMargin, int bottomMargin,
                                     int *band = nullptr);
    static int findOverlapOffset(const QImage &prev, const QImage &next);
    static FrameAnalysis analyzeFrame(const QImage &accumulated, const QImage &previous, const QImage &next,
                                      bool final);
    // The largest scroll, in rows, after which a frame of this content height can
    // still be stitched.
    static int maxStitchableScrollRows(int height);
    // One 64-bit FNV-1a hash per row over the red, green and blue bytes.
    static QList<quint64> rowHashes(const QImage &img);

    // Where frames come from: by default the screen (the region in logical desktop
    // coordinates). Tests hand in scripted frames; an empty function restores the screen.
    using FrameGrabber = std::function<QImage(const QRect &region)>;
    void setFrameGrabber(FrameGrabber grabber);
    // Tests and benchmarks: the settle time between an injection and the next step.
    void setAutoSettleIntervalForTesting(int ms);

Q_SIGNALS:
    void frameStitched(int frames, QSize size);
    void previewUpdated(const QPixmap &preview);
    void stitchRejected(const QString &reason);
    void trackingLost();
    void autoIdle();
    void limitReached();
    void frameUndone();
    void finishedWithImage(const QPixmap &image);
    void cancelled();
    void autoScrollRunningChanged(bool running);
    void autoScrollStopped(int reason);

public Q_SLOTS:
    void onDebounceFire();
    void onGlobalWheel(int delta, const QPoint &pos);

private:
    StitchResult captureFrame(bool final);
    StitchResult processFrame(QImage frame, bool final);
    void noteResult(StitchResult result);
    QImage accumulatedView() const;
    QImage composeFinalImage() const;
    bool ensureCanvasRows(int rows);
    QImage grabRegion(const QRect &r) const;
    bool beginWithFrame(const QRect &r, QImage frame);
    void resetSession();
    void stopTimers();
    void emitProgress();

    void learnFooter(const QImage &frame);
    void learnSideColumns(const QImage &frame);
    // The rows the page moved from lastFrame to `frame`, judged on columns [left, right)
    // of their first `rows` rows (positive: the content went up); 0 when it cannot be
    // told (nothing moved, or the overlap is not unique).
    int paneMotion(const QImage &frame, int left, int right, int rows) const;

    void onAutoSettled_();
    bool injectWheel_(int notches);
    void endAutoScroll_(int reason, bool logLine = true);

    // Session (reset by resetSession unless said otherwise).
    bool active = false;
    QRect region; // kept after the session ends
    QImage canvas;
    int accumulatedHeight = 0;
    QList<int> heightHistory;
    QList<QImage> undoTails;
    int frameHeight = 0;
    int footerRows = -1;
    int paneLeft = 0;
    int paneRight = 0;
    bool sideColumnsChecked = false;
    bool limitHit = false;
    QImage lastFrame;
    // lastFrame was placed against the long image (it was the first, or it was not
    // lost): only then does a frame equal to it show nothing new.
    bool lastFrameAtEnd = false;
    int frameCount = 0;
    QTimer *debounceTimer = nullptr;
    bool idle = false;
    int noMotionStreak = 0;

    // Auto scroll (not touched by resetSession).
    bool autoRunning = false;
    bool autoRealInput = false;
    bool autoRealInputTried = false;
    int autoPendingNotches = 0;
    int autoStepNotches = 2;
    int autoNotchesSinceStitch = 0;
    int autoStitchedFrames = 0;
    int autoNoMotionStreak = 0;
    int autoLostStreak = 0;
    int autoSteps = 0;
    QTimer *settleTimer = nullptr;

    FrameGrabber m_grabber;
};

// The preview of a long image: its last 2000 rows scaled to 480 pixels wide.
QPixmap buildPreviewThumbnail(const QImage &image);

} // namespace vorpix
