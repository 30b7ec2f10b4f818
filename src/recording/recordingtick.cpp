// The per-frame work of the recording: grab the region, draw the cursor, click rings
// and key labels, scale to the encoded size and hand the frame to the encoder at the
// recording's pace; the border windows and the region that follows a window.
#include "recording/recordingservice.h"

#include "base/logger.h"
#include "base/workingfiles.h"
#include "capture/grab/screencaptureservice.h"
#include "desktop/winquery.h"
#include "recording/recordingencoder.h"
#include "recording/recordingframe.h"
#include "recording/recordingoverlays.h"
#include "recording/recordregion.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStorageInfo>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vorpix {

bool RecordingService::spaceRunsOut_()
{
    // Once a second is enough: at most a second of frames is queued by then. The first
    // look comes after the first second, so a recording always has something to keep.
    if (m_framesSent == 0 || m_framesSent % std::max(1, m_fps) != 0)
        return false;
    // The frames folder may lie on another disk than the output file, so both are checked.
    QStringList folders{QFileInfo(m_outPath).absolutePath()};
    if (m_framesDir && m_framesDir->isValid())
        folders << m_framesDir->path();
    for (const QString &folder : std::as_const(folders)) {
        QStorageInfo storage(folder);
        // A disk whose free space cannot be read counts as having room, so the recording goes on.
        if (!storage.isValid() || storage.bytesAvailable() >= kMinFreeBytes)
            continue;
        qCWarning(vpService).noquote() << "Recording · the disk of" << folder << "is nearly full ·"
                                       << storage.bytesAvailable() << "bytes free · stopping";
        emit diskNearlyFull(folder);
        stop();
        // True tells onTick() to leave at once, since stop() has just ended the recording it was
        // working for.
        return true;
    }
    return false;
}

void RecordingService::onTick()
{
    if (!m_recording || m_paused || !m_encoder)
        return;
    if (spaceRunsOut_())
        return;
    // Recorded time: with 12000 ms on the clock and 3000 ms of pauses, t is 9000. Rings and labels
    // age by it, so a pause does not use up their life.
    const qint64 t = m_clock.elapsed() - m_pausedTotalMs;

    if (m_showClicks) {
        const bool down = platform::isLeftMouseButtonDown();
        // Only the change from up to down adds a ring, so a button held over many ticks gives one.
        if (down && !m_leftButtonWasDown)
            m_clicks.append({QCursor::pos(), t});
        m_leftButtonWasDown = down;
        m_clicks.removeIf([t](const ClickFx &c) { return t - c.atMs > recordoverlay::kClickLifeMs; });
    }
    if (m_showKeys) {
        for (const QString &label : m_keyScanner.poll())
            m_keys.append({label, t});
        m_keys.removeIf([t](const KeyFx &k) { return t - k.atMs > recordoverlay::kKeyLifeMs; });
    }
    // Must come before the grab: the picture, cursor, rings and labels of one frame all have to
    // use the same m_region.
    updateFollowedRegion_();

    int inset = 0;
    double ratio = m_dpr;
    QImage frame = grabRegionFrame_(&inset, &ratio);
    if (frame.isNull())
        return;
    if (m_showCursor)
        drawCursor_(frame, ratio, inset);
    if (!m_clicks.isEmpty() || !m_keys.isEmpty()) {
        // QPainter cannot paint on every image format, an indexed one for instance, so other
        // formats are converted first.
        if (frame.format() != QImage::Format_RGB32 && frame.format() != QImage::Format_ARGB32_Premultiplied)
            frame = frame.convertToFormat(QImage::Format_RGB32);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        // The step added last applies first: subtract the region's corner, scale, then subtract
        // the inset. With the region at (100, 50), ratio 1.5 and inset 1, a click at (300, 150)
        // becomes (200, 100), then (300, 150), then (299, 149).
        QTransform tr;
        tr.translate(-inset, -inset);
        tr.scale(ratio, ratio);
        tr.translate(-m_region.left(), -m_region.top());
        p.setTransform(tr);
        QList<recordoverlay::Click> clicks;
        for (const ClickFx &c : std::as_const(m_clicks))
            clicks.append({c.pos, t - c.atMs});
        QList<recordoverlay::Key> keys;
        for (const KeyFx &k : std::as_const(m_keys))
            keys.append({k.text, t - k.atMs});
        recordoverlay::drawClickRings(p, clicks);
        recordoverlay::drawKeyLabels(p, m_region, keys);
    }
    // Brings every frame to the one size the encoder was set up for. This also undoes the inset: a
    // 638 x 478 crop grows back to 640 x 480.
    if (frame.size() != m_encodeSize)
        frame = frame.scaled(m_encodeSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // The backlog may reach 1.2 seconds of frames. At 10 fps the limit is 12, so with 13 waiting
    // this frame is dropped.
    const int pending = m_encoder->pendingFrames.load();
    if (int(m_fps * 1.2) < pending) {
        // The next frame taken lasts until it: the file keeps the recording's pace, with
        // a jump where frames are missing. The finished recording says how many.
        ++m_framesDropped;
        qCWarning(vpService) << "encoder backlog =" << pending << "· dropping frame to avoid OOM";
    } else {
        if (m_framesSent == 0)
            m_firstFrameImage = frame.copy();
        // The first frame gets the nominal length; a later one gets the time since the last frame
        // taken. If that was at 500 ms and this one is at 800, the delay is 300. Gaps over a
        // second count as 1000 ms, and two ticks in the same millisecond as 1.
        const int delay = m_lastFrameMs < 0 ? 1000 / m_fps : int(std::clamp<qint64>(t - m_lastFrameMs, 1, 1000));
        m_lastFrameMs = t;
        // Counted before it is queued, so the backlog includes the frame by the time the encoder
        // can see it.
        m_encoder->pendingFrames.fetch_add(1);
        RecordingEncoder *enc = m_encoder;
        // The lambda's copy of the image keeps the pixels alive until the encoder thread runs it.
        QMetaObject::invokeMethod(enc, [enc, frame, delay] { enc->encodeFrame(frame, delay); },
                                  Qt::QueuedConnection);
        ++m_framesSent;
    }
    emit recordingProgress(m_framesSent, int(t));
}

// Grabs the region from one screen when it can, else from each screen it touches and composes
// them. A null image means that this tick yields no frame. `inset` and `ratio` tell the caller how
// to map desktop positions into the returned picture.
QImage RecordingService::grabRegionFrame_(int *inset, double *ratio)
{
    QList<recordregion::ScreenGeo> screens;
    for (QScreen *s : QGuiApplication::screens())
        screens.append({s->geometry(), s->devicePixelRatio()});
    if (screens.isEmpty())
        return {};
    // One device pixel is left out on each side, but only when the frame is not scaled down and is
    // larger than 4 pixels both ways.
    const int in = (!m_downsampled && m_encodeSize.width() > 4 && m_encodeSize.height() > 4) ? 1 : 0;
    *inset = in;

    bool single = false;
    for (const recordregion::ScreenGeo &s : std::as_const(screens)) {
        // One screen is enough only if it holds the whole region and its scale matches m_dpr. A
        // region that follows a window from a 100% screen to a 150% one therefore switches to
        // composing.
        if (s.geometry.contains(m_region)) {
            single = std::abs(s.dpr - m_dpr) <= 0.01;
            break;
        }
    }
    if (single == m_composedCapture) { // the mode changes
        m_composedCapture = !single;
        qCInfo(vpService).noquote()
            << "Recording · frames are now taken"
            << (single ? QStringLiteral("from one screen")
                       : QStringLiteral("screen by screen and put together (the region spans screens or scales)"))
            << "· region =" << m_region;
    }

    ScreenCaptureService &capture = ScreenCaptureService::instance();
    if (single) {
        const ScreenGrab grab =
            capture.grabScreenContaining(m_region.topLeft(), true, m_region, ScreenCaptureService::Exclusion::Patch);
        if (grab.image.isNull()) {
            qCWarning(vpService) << "grabScreenContaining returned null · skip frame";
            return {};
        }
        const double r = grab.dpr > 0 ? grab.dpr : 1.0;
        *ratio = r;
        // Logical offset times the grab's scale: region left 300 on a screen starting at 100 with
        // scale 1.5 gives 300, or 301 with the inset.
        int x = int((m_region.left() - grab.geometry.left()) * r);
        int y = int((m_region.top() - grab.geometry.top()) * r);
        QRect crop;
        if (!m_downsampled) {
            x += in;
            y += in;
            // The size comes from m_encodeSize rather than from the region times the scale, so
            // rounding cannot change it from frame to frame.
            crop = QRect(x, y, m_encodeSize.width() - 2 * in, m_encodeSize.height() - 2 * in);
        } else {
            // A downsampled recording takes the region at full device resolution and leaves the
            // shrinking to onTick().
            crop = QRect(x, y, int(m_region.width() * r), int(m_region.height() * r));
        }
        crop = crop.intersected(grab.image.rect());
        if (crop.isEmpty()) {
            qCWarning(vpService) << "crop empty · skip frame";
            return {};
        }
        return grab.image.copy(crop);
    }

    // `entries` and `images` share the screens' indexes. A screen outside the region, or one whose
    // grab failed, keeps a null image while the others are still composed.
    QList<recordregion::ScreenGeo> entries = screens;
    QList<QImage> images(screens.size());
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (!screens.at(i).geometry.intersects(m_region))
            continue;
        const ScreenGrab grab = capture.grabScreenContaining(screens.at(i).geometry.center(), true, m_region,
                                                             ScreenCaptureService::Exclusion::Patch);
        if (grab.image.isNull())
            continue;
        entries[i] = {grab.geometry, grab.dpr > 0 ? grab.dpr : 1.0};
        images[i] = grab.image;
    }
    const QImage composed = recordregion::compose(m_region, entries, images, m_dpr);
    if (composed.isNull()) {
        qCWarning(vpService) << "Recording · no screen could be grabbed for the frame · frame skipped";
        return {};
    }
    *ratio = m_dpr;
    if (!m_downsampled)
        return composed.copy(in, in, m_encodeSize.width() - 2 * in, m_encodeSize.height() - 2 * in);
    return composed;
}

void RecordingService::drawCursor_(QImage &frame, double ratio, int inset)
{
    const platform::CursorImage c = platform::currentCursorHandle();
    if (!c.ok)
        return;
    // Rendered again only when the cursor's handle changes, or when the last rendering gave no
    // image.
    if (c.handle != m_cursorCache.handle || m_cursorCache.image.isNull())
        m_cursorCache = platform::renderCursor(c.handle);
    if (m_cursorCache.image.isNull())
        return;
    const QPoint p = QCursor::pos();
    // The hotspot, not the image's corner, has to land on the pointer. Region left 100, pointer
    // 300, ratio 1.5, inset 1 and hotspot 4 give 300 - 1 - 4 = 295.
    const int x = int(std::lround((p.x() - m_region.left()) * ratio)) - inset - m_cursorCache.hotspot.x();
    const int y = int(std::lround((p.y() - m_region.top()) * ratio)) - inset - m_cursorCache.hotspot.y();
    const QRect where(QPoint(x, y), m_cursorCache.image.size());
    // Checked before the conversion, so a pointer outside the region costs nothing more.
    if (!where.intersects(frame.rect()))
        return;
    if (frame.format() != QImage::Format_RGB32 && frame.format() != QImage::Format_ARGB32_Premultiplied)
        frame = frame.convertToFormat(QImage::Format_RGB32);
    QPainter p2(&frame);
    p2.drawImage(QPoint(x, y), m_cursorCache.image);
}

void RecordingService::updateFollowedRegion_()
{
    if (m_followedWindow == 0)
        return;
    const qint64 now = m_clock.elapsed();
    // The first check runs at once because the stored time is negative; later ones are at least
    // 200 ms apart.
    if (m_lastFollowCheckMs >= 0 && !(now - m_lastFollowCheckMs > 199))
        return;
    m_lastFollowCheckMs = now;
    const winquery::WindowInfo info = winquery::windowInfo(m_followedWindow);
    if (info.hwnd == 0) {
        qCInfo(vpService).noquote() << "Recording · the followed window is gone · the region stays where it was last";
        m_followedWindow = 0;
        return;
    }
    const QRect r = info.rect;
    // Only a visible window with a non-empty rectangle moves the region. Just the corner is
    // followed: resizing the window leaves the region's size, and with it the encoded size,
    // unchanged.
    if (info.visible && !info.minimized && r.left() <= r.right() && r.top() <= r.bottom()
        && r.topLeft() != m_region.topLeft()) {
        m_region.moveTopLeft(r.topLeft());
        showFrames_();
        emit recordingRegionMoved(m_region);
    }
}

// Matches border windows to the pieces by index and reuses those that exist. A QPointer turns null
// when its window is destroyed, and that slot gets a new one.
void RecordingService::showFrames_()
{
    const QList<recordregion::FramePiece> pieces = recordregion::framePieces(m_region, recordregion::screenRects());
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        if (m_borderFrames.size() <= k)
            m_borderFrames.append(QPointer<RecordingFrame>());
        if (!m_borderFrames[k])
            m_borderFrames[k] = new RecordingFrame(nullptr);
        m_borderFrames[k]->showOnRegion(pieces.at(k).rect, pieces.at(k).edges);
    }
    // Surplus windows are hidden, not deleted: when three pieces become two, the third waits for
    // later use.
    for (qsizetype k = pieces.size(); k < m_borderFrames.size(); ++k) {
        if (m_borderFrames[k])
            m_borderFrames[k]->hide();
    }
}

void RecordingService::hideFrames_()
{
    // The windows stay in the list, so the next showFrames_() can show them again.
    for (const QPointer<RecordingFrame> &f : std::as_const(m_borderFrames)) {
        if (f)
            f->hide();
    }
}

void RecordingService::setFramesPaused_(bool paused)
{
    for (const QPointer<RecordingFrame> &f : std::as_const(m_borderFrames)) {
        if (f)
            f->setPaused(paused);
    }
}

} // namespace vorpix
