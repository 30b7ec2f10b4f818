// The scrolling-capture session: opening it on a rectangle, grabbing frames, the
// manual mode's debounce, undo, finish and cancel, and the canvas that holds the long
// image.
#include "capture/scroll/scrollcaptureservice.h"

#include "base/logger.h"
#include "capture/grab/screencaptureservice.h"
#include "capture/input/globalmouseservice.h"
#include "capture/scroll/overlapsearch.h"
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/wheelinjection.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cstring>

namespace vorpix {

namespace {

// The frame as RGB32 at its ratio. A frame that is RGB32 already is not copied: images
// are shared until written, and every grab hands over a fresh one.
QImage toRgb32(QImage image, qreal dpr)
{
    if (image.format() != QImage::Format_RGB32)
        image = std::move(image).convertToFormat(QImage::Format_RGB32);
    // A ratio of zero or less becomes 1.0, so later code can divide and scale by it.
    image.setDevicePixelRatio(dpr > 0 ? dpr : 1.0);
    return image;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// Shows only the last 2000 rows, which bounds the cost for a long image and keeps the newest part
// in view. An image of 800 × 10000 gives rows 8000 to 9999, scaled to 480 × 1200.
QPixmap buildPreviewThumbnail(const QImage &image)
{
    if (image.isNull() || image.height() < 1)
        return {};
    const int rows = std::min(image.height(), 2000);
    const QImage tail = scrollmatch::rowsView(image, image.height() - rows, rows);
    // Scaled before it becomes a pixmap: only the small picture is copied.
    return QPixmap::fromImage(tail.scaledToWidth(480, Qt::FastTransformation));
}

ScrollCaptureService::ScrollCaptureService()
{
    debounceTimer = new QTimer(this);
    debounceTimer->setSingleShot(true);
    // Each wheel event restarts this timer, so a manual frame is taken 400 ms after the last one,
    // when the scrolling has come to rest, and not during it.
    debounceTimer->setInterval(400);
    connect(debounceTimer, &QTimer::timeout, this, &ScrollCaptureService::onDebounceFire);
    // Queued, so the handler runs later from the event loop and not inside the emitter's call.
    connect(&GlobalMouseService::instance(), &GlobalMouseService::globalWheel, this,
            &ScrollCaptureService::onGlobalWheel, Qt::QueuedConnection);
    settleTimer = new QTimer(this);
    settleTimer->setSingleShot(true);
    settleTimer->setInterval(350);
    connect(settleTimer, &QTimer::timeout, this, &ScrollCaptureService::onAutoSettled_);
}

ScrollCaptureService::~ScrollCaptureService() = default;

void ScrollCaptureService::setFrameGrabber(FrameGrabber grabber)
{
    m_grabber = std::move(grabber);
}

void ScrollCaptureService::setAutoSettleIntervalForTesting(int ms)
{
    settleTimer->setInterval(ms);
}

bool ScrollCaptureService::start(const QRect &r)
{
    if (active) {
        qCWarning(vpService) << "ScrollCapture::start while active · ignore";
        return false;
    }
    // The smallest region accepted is 16 × 32.
    if (r.width() <= 15 || r.height() <= 31) {
        qCWarning(vpService).noquote() << "Region too small:" << rectText(r);
        return false;
    }
    QImage frame = grabRegion(r);
    if (frame.isNull()) {
        qCWarning(vpService).noquote() << "ScrollCapture · first frame grab failed · region =" << rectText(r);
        return false;
    }
    return beginWithFrame(r, std::move(frame));
}

// Opens the session on a frame already at hand. The checks that can fail come before the session
// becomes active and before the mouse watch is acquired, so a false return leaves nothing to
// release.
bool ScrollCaptureService::beginWithFrame(const QRect &r, QImage frame)
{
    if (active || frame.isNull())
        return false;
    const qreal dpr = frame.devicePixelRatio() > 0 ? frame.devicePixelRatio() : 1.0;
    frame = toRgb32(frame, dpr);
    region = r;

    const int w = frame.width(), h = frame.height();
    const qint64 capRows = s_maxCanvasBytes / (4 * qint64(w));
    // Reserves room for four frames, less if the byte limit allows fewer rows, but at least the
    // first frame. For h = 1000, a limit of 3000 rows gives 3000 and one of 500 gives 1000.
    const int rows = int(std::max<qint64>(h, std::min<qint64>(4 * qint64(h), capRows)));
    // The new rows are uninitialised: only those above accumulatedHeight hold picture data.
    canvas = QImage(w, rows, QImage::Format_RGB32);
    if (canvas.isNull()) {
        qCWarning(vpService).noquote() << "ScrollCapture · canvas allocation failed ·" << w << "x" << rows;
        return false;
    }
    canvas.setDevicePixelRatio(dpr);
    for (int y = 0; y < h; ++y)
        std::memcpy(canvas.scanLine(y), frame.constScanLine(y), size_t(w) * 4);

    accumulatedHeight = frameHeight = h;
    // Holds the image height after each frame, with the first frame at the bottom; undoLastFrame
    // goes back to the entry before the last and needs two of them.
    heightHistory = {h};
    undoTails.clear();
    footerRows = -1;
    paneLeft = 0;
    paneRight = w;
    sideColumnsChecked = false;
    lastFrame = frame;
    lastFrameAtEnd = true;
    active = true;
    frameCount = 1;
    idle = false;
    noMotionStreak = 0;
    limitHit = false;

    qCInfo(vpService).noquote() << "ScrollCapture started · region =" << rectText(r) << "· first frame =" << w << "x"
                                << h;
    // Runs after the state is complete, so a receiver that asks the service finds an active
    // session with one frame.
    emitProgress();
    // Paired with the release in resetSession.
    GlobalMouseService::instance().acquire(GlobalMouseService::Client::ScrollCapture);
    return true;
}

void ScrollCaptureService::emitProgress()
{
    emit frameStitched(frameCount, accumulatedSize());
    emit previewUpdated(buildPreviewThumbnail(scrollmatch::colsView(accumulatedView(), paneLeft, paneRight)));
}

// Takes a frame from the injected grabber if one is set, else from the one screen that holds the
// region, else from a picture composed of all screens. A null image means that no way worked.
QImage ScrollCaptureService::grabRegion(const QRect &r) const
{
    if (m_grabber) {
        const QImage f = m_grabber(r);
        return f.isNull() ? f : toRgb32(f, f.devicePixelRatio());
    }

    // The one screen that holds the whole region, read straight from the desktop with
    // our excluded windows (the control bar, when it lies over the region) taken off.
    const QList<platform::NativeMonitor> monitors = platform::display().monitors();
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        // A region that spans two screens is contained in neither; the loop then ends without a
        // read and the composed picture below is used.
        if (!g.contains(r))
            continue;
        const qreal dpr = screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
        const QRect native = screencapture::nativeRectForScreen(screen, monitors);
        // The region is made relative to its screen before scaling, and the monitor's native
        // origin is added after it, since that origin is already in native pixels.
        const QRect local = screencapture::scaledGeometry(r.translated(-g.topLeft()), dpr);
        const QRect want = local.translated(native.topLeft());
        QImage img;
        {
            // The inner block ends the exclusion right after the read, before the image is
            // handled.
            const screencapture::ExclusionScope exclusion(want);
            img = platform::display().readScreenRect(want);
        }
        if (!img.isNull())
            return toRgb32(img, dpr);
        qCWarning(vpService).noquote() << "ScrollCapture · grabWindow null · screen =" << screen->name()
                                       << rectText(g) << "dpr =" << dpr << "local =" << rectText(local)
                                       << "→ fallback grabAllScreens";
        break;
    }

    qCInfo(vpService).noquote() << "ScrollCapture · grabRegion fallback path · region =" << rectText(r);
    const QList<ScreenSnapshot> shots = ScreenCaptureService::instance().grabAllScreens(false);
    if (shots.isEmpty()) {
        qCWarning(vpService).noquote() << "ScrollCapture · fallback grabAllScreens returned nothing · region ="
                                       << rectText(r);
        return {};
    }
    QRect virt;
    for (const ScreenSnapshot &s : shots)
        virt = virt.united(s.geometry);
    qreal dpr = 0;
    // The composed picture takes the ratio of the screen under the region's top left corner. If
    // that is not above zero, the largest of all screens counts, and 1.0 when none is known.
    for (const ScreenSnapshot &s : shots) {
        if (s.geometry.contains(r.topLeft())) {
            dpr = s.pixmap.devicePixelRatio();
            if (dpr <= 0) {
                for (const ScreenSnapshot &o : shots)
                    dpr = std::max(dpr, o.pixmap.devicePixelRatio());
            }
            break;
        }
    }
    if (dpr <= 0)
        dpr = 1.0;
    const QSize canvasSize = screencapture::scaledGeometry(QRect(QPoint(0, 0), virt.size()), dpr).size();
    QImage canvasImage(std::max(1, canvasSize.width()), std::max(1, canvasSize.height()), QImage::Format_RGB32);
    if (canvasImage.isNull())
        return {};
    canvasImage.setDevicePixelRatio(dpr);
    // Screens of unequal size leave parts of their bounding rectangle uncovered; these come out
    // black instead of uninitialised.
    canvasImage.fill(Qt::black);
    {
        QPainter p(&canvasImage);
        // The painter works in logical units: a screen at ratio 1 drawn on a canvas at ratio 2 is
        // enlarged to twice its pixels, so all parts line up.
        for (const ScreenSnapshot &s : shots)
            p.drawPixmap(s.geometry.topLeft() - virt.topLeft(), s.pixmap);
    }
    // From here on in pixels of the composed picture. A region that reaches past the screens is
    // cut, so the frame can be smaller than asked for.
    const QRect crop = screencapture::scaledGeometry(r.translated(-virt.topLeft()), dpr)
                           .intersected(QRect(QPoint(0, 0), canvasImage.size()));
    if (crop.isEmpty()) {
        qCWarning(vpService).noquote() << "ScrollCapture · fallback crop empty · region =" << rectText(r)
                                       << "virt =" << rectText(virt) << "canvasDpr =" << dpr
                                       << "cropPhys =" << rectText(crop) << "canvas =" << canvasImage.size();
        return {};
    }
    return toRgb32(canvasImage.copy(crop), dpr);
}

// Position and direction do not matter: a wheel event anywhere during a session counts as a sign
// of scrolling.
void ScrollCaptureService::onGlobalWheel(int delta, const QPoint &pos)
{
    Q_UNUSED(delta);
    Q_UNUSED(pos);
    if (!active)
        return;
    if (autoRunning) {
        if (autoRealInput)
            return; // our own injected wheel passes the watch too
        qCInfo(vpService) << "ScrollCapture · auto · user wheel → hand back to manual";
        settleTimer->stop();
        // The flag is cleared before the signal, so receivers see the run as ended. The method
        // then goes on to the debounce, and the wheel that stopped the run also leads to the first
        // manual frame.
        autoRunning = false;
        emit autoScrollRunningChanged(false);
    }
    debounceTimer->start();
}

void ScrollCaptureService::onDebounceFire()
{
    if (!active)
        return;
    noteResult(captureFrame(false));
}

ScrollCaptureService::StitchResult ScrollCaptureService::captureNow()
{
    if (!active || autoRunning)
        return Invalid;
    // Drops a frame still pending from a wheel event; it would grab the same picture soon after
    // this one and could count as a frame without motion.
    debounceTimer->stop();
    const StitchResult r = captureFrame(false);
    noteResult(r);
    return r;
}

ScrollCaptureService::StitchResult ScrollCaptureService::captureFrame(bool final)
{
    if (!active)
        return Invalid;
    // Once the limit is hit, no frame is grabbed until undoLastFrame or a new session clears the
    // flag.
    if (limitHit)
        return LimitReached;
    QElapsedTimer t;
    t.start();
    QImage frame = grabRegion(region);
    const qint64 grabMs = t.elapsed();
    const StitchResult r = processFrame(std::move(frame), final);
    qCDebug(vpService).noquote() << "ScrollCapture · grab =" << grabMs << "ms · total =" << t.elapsed()
                                 << "ms · result =" << int(r);
    return r;
}

// Two frames in a row without motion emit autoIdle, once: a third changes only the count. Lost
// tracking restarts the count but keeps the idle state, so the signal can come again only after a
// stitched frame, an undo or a new session. Other results change nothing.
void ScrollCaptureService::noteResult(StitchResult result)
{
    switch (result) {
    case NoMotion:
        ++noMotionStreak;
        if (noMotionStreak > 1 && !idle) {
            idle = true;
            qCInfo(vpService).noquote() << "ScrollCapture · auto idle after" << noMotionStreak << "no-motion frames";
            emit autoIdle();
        }
        break;
    case TrackingLost:
        noMotionStreak = 0;
        break;
    case Stitched:
        noMotionStreak = 0;
        if (idle) {
            idle = false;
            qCInfo(vpService) << "ScrollCapture · idle reset (new content arrived)";
        }
        break;
    default:
        break;
    }
}

// Goes back one entry: heights 1000, 1400, 1900 become 1000, 1400. The rows beyond the new height
// stay in the canvas but no longer belong to the image.
bool ScrollCaptureService::undoLastFrame()
{
    if (!active || autoRunning || heightHistory.size() < 2)
        return false;
    heightHistory.removeLast();
    accumulatedHeight = heightHistory.last();
    if (!undoTails.isEmpty()) {
        const QImage tail = undoTails.takeLast();
        if (!tail.isNull() && accumulatedHeight >= tail.height()) {
            const size_t bytes = size_t(std::min(tail.bytesPerLine(), canvas.bytesPerLine()));
            // The saved rows are put back so that they end at the restored height: a tail of 60
            // rows at height 1400 fills rows 1340 to 1399.
            const int first = accumulatedHeight - tail.height();
            for (int y = 0; y < tail.height(); ++y)
                std::memcpy(canvas.scanLine(first + y), tail.constScanLine(y), bytes);
        }
    }
    --frameCount;
    lastFrame = QImage();
    idle = false;
    noMotionStreak = 0;
    // The image is shorter now, so captureFrame may try again.
    limitHit = false;
    qCInfo(vpService).noquote() << "ScrollCapture · undo · frames =" << frameCount << "· H =" << accumulatedHeight;
    // An undo reports through frameStitched too, with the lower count, before frameUndone follows.
    emitProgress();
    emit frameUndone();
    return true;
}

void ScrollCaptureService::finish()
{
    if (!active)
        return;
    // Stopped first, so no timer can start another capture while the session closes.
    stopTimers();
    // Takes in what was scrolled since the last frame. The result does not go through noteResult,
    // so finishing never emits autoIdle.
    captureFrame(true);
    QImage final = composeFinalImage();
    const QPixmap pm = final.isNull() ? QPixmap() : QPixmap::fromImage(std::move(final));
    qCInfo(vpService).noquote() << "ScrollCapture finished · frames =" << frameCount << "· final size =" << pm.size();
    // The picture is taken out before the reset drops the canvas, and the reset comes before the
    // signal, so a receiver can start a new session at once. The pixmap is null when no image
    // could be composed.
    resetSession();
    emit finishedWithImage(pm);
}

void ScrollCaptureService::cancel()
{
    if (!active)
        return;
    stopTimers();
    resetSession();
    qCInfo(vpService) << "ScrollCapture cancelled";
    emit cancelled();
}

void ScrollCaptureService::stopTimers()
{
    // The end of a session ends an auto-scroll run without a stop reason.
    debounceTimer->stop();
    if (autoRunning) {
        settleTimer->stop();
        autoRunning = false;
        emit autoScrollRunningChanged(false);
    }
}

// Its callers return early without an active session, which keeps this release matched to one
// acquire. The large buffers are freed here and not held until the next session.
void ScrollCaptureService::resetSession()
{
    GlobalMouseService::instance().release(GlobalMouseService::Client::ScrollCapture);
    active = false;
    canvas = QImage();
    accumulatedHeight = 0;
    heightHistory.clear();
    undoTails.clear();
    frameHeight = 0;
    footerRows = -1;
    paneLeft = paneRight = 0;
    sideColumnsChecked = false;
    lastFrame = QImage();
    lastFrameAtEnd = false;
    idle = false;
    frameCount = 0;
    noMotionStreak = 0;
    limitHit = false;
}

// Makes room for `rows` rows or returns false with the canvas as it was. Growth doubles the height
// to keep copying rare: with a limit of 10000 rows, a canvas of 4000 asked for 4500 becomes 8000,
// and asked for 8200 after that becomes 10000.
bool ScrollCaptureService::ensureCanvasRows(int rows)
{
    const qint64 bpl = canvas.bytesPerLine();
    const qint64 maxRows = bpl > 0 ? s_maxCanvasBytes / bpl : 0;
    if (rows > maxRows)
        return false;
    if (canvas.height() >= rows)
        return true;
    const int newRows = int(std::min<qint64>(std::max<qint64>(2 * qint64(canvas.height()), rows), maxRows));
    QImage grown(canvas.width(), newRows, QImage::Format_RGB32);
    if (grown.isNull())
        return false;
    grown.setDevicePixelRatio(canvas.devicePixelRatio());
    const size_t bytes = size_t(std::min(grown.bytesPerLine(), canvas.bytesPerLine()));
    // Only the rows in use are copied; the rest of the old canvas holds nothing of the image.
    for (int y = 0; y < accumulatedHeight; ++y)
        std::memcpy(grown.scanLine(y), canvas.constScanLine(y), bytes);
    // Replaces the pixel buffer: a view taken over the canvas before this call must not be used
    // after it, so take accumulatedView again.
    canvas = std::move(grown);
    return true;
}

// A view without pixels of its own, for use only while the canvas is neither replaced nor reset.
QImage ScrollCaptureService::accumulatedView() const
{
    if (canvas.isNull() || accumulatedHeight < 1)
        return {};
    return scrollmatch::topRowsView(canvas, accumulatedHeight);
}

QImage ScrollCaptureService::composeFinalImage() const
{
    const QImage view = accumulatedView();
    if (view.isNull())
        return {};
    // Cuts the image to the pane's columns when they are narrower than the canvas: 200 to 980
    // gives 780 columns. A right edge of 0 counts as not set. Both returns copy, since the result
    // must outlive the canvas.
    if (paneLeft > 0 || (paneRight > 0 && paneRight < canvas.width()))
        return scrollmatch::colsView(view, paneLeft, paneRight).copy();
    return view.copy();
}

QSize ScrollCaptureService::accumulatedSize() const
{
    return QSize(canvas.width(), accumulatedHeight);
}

bool ScrollCaptureService::autoScrollSupported()
{
    return platform::wheelInjectionSupported();
}

} // namespace vorpix
