/*
 * Takes pictures of one screen or of all of them, through the monitor reader first and by a direct
 * read of the screen's native rectangle where that gives nothing. Windows marked as excluded are
 * hidden for the length of a read, or painted over with remembered pixels of what lies beneath
 * them. Each result carries both logical and native coordinates, and its pixel ratio comes from
 * measured widths, not from what Qt reports for the screen. The choice to use the reader and the
 * prewarm counter are shared by the whole process.
 */
#include "capture/grab/screencaptureservice.h"

#include "base/logger.h"
#include "capture/grab/capturediag.h"
#include "capture/grab/monitorreader.h"
#include "platform/backend.h"
#include "platform/windowfunctions.h"

#include <QApplication>
#include <QCursor>
#include <QThread>
#include <QWidget>
#include <QElapsedTimer>
#include <QDateTime>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vorpix {

namespace {

// Rounds halves away from zero on both sides, 2.5 to 3 and -2.5 to -3, so screens left of or above
// the origin round like those on the other side.
int roundAway(double v)
{
    return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Read once per process (the tests may ask again).
bool g_useReaderDecided = false;
bool g_useReader = false;

bool useMonitorReader()
{
    if (!g_useReaderDecided) {
        g_useReader = monitorReaderEnabled();
        g_useReaderDecided = true;
    }
    return g_useReader;
}

// Counts prewarm requests across all services; a delayed prewarm runs only if its number is still
// the latest.
quint64 g_prewarmGeneration = 0;

// Gives a null rectangle for an unknown name or an invalid entry, so callers test isValid() before
// falling back.
QRect validMonitorRect(const QList<platform::NativeMonitor> &monitors, const QString &deviceName)
{
    for (const platform::NativeMonitor &m : monitors) {
        if (m.deviceName == deviceName && m.rect.isValid())
            return m.rect;
    }
    return {};
}

// Duplication first; one re-initialisation and retry when it comes back empty.
QImage captureViaDuplication(const QString &deviceName, bool lowLatency)
{
    MonitorReader &reader = globalMonitorReader();
    QImage frame = reader.captureMonitor(deviceName, lowLatency);
    if (frame.isNull()) {
        qCInfo(vpService).noquote() << "Monitor reader gave no frame · reading the screens afresh:" << deviceName;
        // Rebuilding drops the held frames of all monitors, not just this one. If it fails, the
        // reader is not ready and the second capture returns null at once, so there is no endless
        // retry.
        reader.initialize();
        frame = reader.captureMonitor(deviceName, lowLatency);
    }
    return frame;
}

} // namespace

namespace screencapture {

// Hides the excluded windows that touch the area for as long as the object lives. It has to be
// created before the read and outlive it.
ExclusionScope::ExclusionScope(const QRect &nativeArea)
{
    for (const platform::ExcludedWindow &w : platform::visibleExcludedWindows()) {
        if (w.nativeRect.intersects(nativeArea))
            m_ids.append(w.id);
    }
    // With nothing to hide there is no repaint and no 50 ms wait, so captures without such windows
    // cost nothing extra here.
    if (m_ids.isEmpty())
        return;
    platform::display().hideWindows(m_ids);
    // Our own windows below cannot repaint while this thread waits: paint them now.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // internalWinId() only reports an id, while winId() would create a native window for a
        // widget that has none.
        if (w->isVisible() && !m_ids.contains(quint64(w->internalWinId())))
            w->repaint();
    }
    // Other programs repaint on their exposure; give them a moment.
    QThread::msleep(50);
}

ExclusionScope::~ExclusionScope()
{
    // Restores just the windows this scope hid, on every way out of the enclosing block, early
    // returns included.
    if (!m_ids.isEmpty())
        platform::display().restoreWindows(m_ids);
}

// Gives the name under which the platform lists the screen, found through the screen's centre
// point. Both the reader's outputs and the monitor list are searched by it, so Qt's own name
// serves only when the platform gives none.
QString canonicalDeviceName(QScreen *screen)
{
    if (!screen)
        return {};
    const QRect g = screen->geometry();
    const QPoint centre((g.left() + g.right()) / 2, (g.top() + g.bottom()) / 2);
    const QString name = platform::display().monitorAt(centre);
    return name.isEmpty() ? screen->name() : name;
}

QRect scaledGeometry(const QRect &g, qreal ratio)
{
    if (ratio <= 0)
        ratio = 1.0;
    // Position and size are rounded one by one: at ratio 1.5 an x of 101 becomes 152 and a width
    // of 101 becomes 152 as well.
    return QRect(roundAway(g.x() * ratio), roundAway(g.y() * ratio), roundAway(g.width() * ratio),
                 roundAway(g.height() * ratio));
}

QImage composeVirtualDesktop(const QList<ScreenSnapshot> &snapshots)
{
    QRect bounds;
    // The extent comes from the pixels really held, not from the size of nativeRect, so each
    // picture fits on the canvas whole. With screens at x = -1920 and x = 0 the bounds start at
    // -1920, and the pictures are drawn at 0 and 1920.
    for (const ScreenSnapshot &s : snapshots)
        bounds = bounds.united(QRect(s.nativeRect.topLeft(), s.pixmap.size()));
    if (bounds.isEmpty())
        return {};
    // One screen covering the whole area is the desktop as it is: no canvas, no copy.
    if (snapshots.size() == 1 && snapshots.front().nativeRect.topLeft() == bounds.topLeft()) {
        QImage only = snapshots.front().pixmap.toImage();
        // Any other format goes through the canvas below, so the result is Format_RGB32 either
        // way.
        if (only.format() == QImage::Format_RGB32) {
            only.setDevicePixelRatio(1.0);
            return only;
        }
    }
    QImage out(bounds.size(), QImage::Format_RGB32);
    // Areas that no screen covers, as between monitors of different heights, stay black instead of
    // showing uninitialised memory.
    out.fill(Qt::black);
    QPainter p(&out);
    for (const ScreenSnapshot &s : snapshots) {
        QImage physical = s.pixmap.toImage();
        physical.setDevicePixelRatio(1.0); // drawn pixel for pixel
        p.drawImage(s.nativeRect.topLeft() - bounds.topLeft(), physical);
    }
    return out;
}

// Prefers the platform's rectangle; scaling Qt's geometry is an estimate that multiplies the
// origin along with the size. The screen must not be null, since the fallback reads its geometry.
QRect nativeRectForScreen(QScreen *screen, const QList<platform::NativeMonitor> &monitors)
{
    const QRect known = validMonitorRect(monitors, canonicalDeviceName(screen));
    if (known.isValid())
        return known;
    return scaledGeometry(screen->geometry(), screen->devicePixelRatio());
}

// The reverse of scaledGeometry(): a native 3840 x 2160 at x = 1920 with ratio 2 becomes 1920 x
// 1080 at x = 960. A very small rectangle can round to no width or height, so callers check the
// result and use the screen's geometry instead.
QRect overlayLogicalFromNative(const QRect &native, qreal ratio)
{
    if (!native.isValid())
        return {};
    if (ratio <= 0)
        ratio = 1.0;
    return QRect(roundAway(native.x() / ratio), roundAway(native.y() / ratio), roundAway(native.width() / ratio),
                 roundAway(native.height() / ratio));
}

} // namespace screencapture

using screencapture::canonicalDeviceName;
using screencapture::overlayLogicalFromNative;

void ScreenCaptureService::resetForTesting()
{
    // Only the decision is forgotten and taken again at the next capture; the reader keeps its
    // outputs and frames.
    g_useReaderDecided = false;
}

// Works in two passes: the reader first, then a direct read for the screens still missing. A
// screen that fails both is left out, so the list can be shorter than Qt's. Late finds are
// appended, so if the first of A, B and C needs the direct read the order is B, C, A; match
// snapshots by geometry, not by index.
QList<ScreenSnapshot> ScreenCaptureService::grabAllScreens(bool lowLatency)
{
    QList<ScreenSnapshot> out;
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        qCWarning(vpService) << "No screens available";
        return out;
    }
    const QList<platform::NativeMonitor> monitors = platform::display().monitors();
    QRect desktop;
    for (const platform::NativeMonitor &m : monitors)
        desktop |= m.rect;
    // Lives until the method returns, so the windows stay hidden through both passes and are
    // hidden and restored only once for all screens.
    const screencapture::ExclusionScope exclusion(desktop);
    const bool kUseReader = useMonitorReader();
    MonitorReader &reader = globalMonitorReader();
    if (kUseReader && !reader.isReady())
        reader.initialize();

    if (reader.isReady()) {
        for (QScreen *screen : screens) {
            const QString dev = canonicalDeviceName(screen);
            const QRect geom = screen->geometry();
            capturediag::append(QStringLiteral("QScreen name=%1 canonicalDev=%2 geom=%3 qdpr=%4")
                                    .arg(screen->name(), dev, capturediag::rectText(geom))
                                    .arg(screen->devicePixelRatio()));
            QImage frame = captureViaDuplication(dev, lowLatency);
            if (frame.isNull()) {
                qCWarning(vpService).noquote() << "Monitor reader failed for" << dev << "· reading the screen directly";
                continue;
            }
            ScreenSnapshot snap;
            snap.geometry = geom;
            snap.pixmap = QPixmap::fromImage(std::move(frame)); // takes the pixels over, no copy
            // Measured from the frame: 3840 pixels over a logical width of 1920 give 2.0, whatever
            // ratio Qt reports for the screen.
            if (geom.width() >= 1)
                snap.pixmap.setDevicePixelRatio(qreal(snap.pixmap.width()) / geom.width());
            snap.nativeRect = validMonitorRect(monitors, dev);
            // Without a listed monitor the logical origin has to stand in for the native one,
            // while the size is still the true pixel size.
            if (!snap.nativeRect.isValid())
                snap.nativeRect = QRect(geom.topLeft(), snap.pixmap.size());
            snap.overlayRect = overlayLogicalFromNative(snap.nativeRect, snap.pixmap.devicePixelRatio());
            if (!snap.overlayRect.isValid())
                snap.overlayRect = geom;
            out.append(snap);
            capturediag::append(QStringLiteral("SNAP screen=%1 logical=%2 native=%3 overlay=%4 pix=%5x%6 pixDpr=%7")
                                    .arg(screen->name(), capturediag::rectText(geom),
                                         capturediag::rectText(snap.nativeRect), capturediag::rectText(snap.overlayRect))
                                    .arg(snap.pixmap.width())
                                    .arg(snap.pixmap.height())
                                    .arg(snap.pixmap.devicePixelRatio()));
        }
    }
    capturediag::append(QStringLiteral("grabAllScreens · monitor reader gathered %1/%2 screens · kUseReader=%3")
                            .arg(out.size())
                            .arg(screens.size())
                            .arg(kUseReader ? 1 : 0));

    if (out.size() < screens.size()) {
        for (const platform::NativeMonitor &m : monitors)
            capturediag::append(
                QStringLiteral("direct read native: dev=%1 rect=%2").arg(m.deviceName, capturediag::rectText(m.rect)));
        QList<QRect> done;
        for (const ScreenSnapshot &s : std::as_const(out))
            done.append(s.geometry);
        for (QScreen *screen : screens) {
            const QRect geom = screen->geometry();
            // Screens are told apart by geometry, so one that mirrors an already gathered screen
            // counts as done too.
            if (done.contains(geom))
                continue;
            const QString dev = canonicalDeviceName(screen);
            const QRect native = screencapture::nativeRectForScreen(screen, monitors);
            const QImage image = platform::display().readScreenRect(native);
            if (image.isNull()) {
                qCWarning(vpService).noquote() << "direct read failed for" << screen->name();
                capturediag::append(QStringLiteral("direct read FAILED · qScreen=%1 dev=%2 native=%3")
                                        .arg(screen->name(), dev, capturediag::rectText(native)));
                continue;
            }
            ScreenSnapshot snap;
            snap.geometry = geom;
            snap.nativeRect = native;
            snap.pixmap = QPixmap::fromImage(image);
            if (geom.width() >= 1)
                snap.pixmap.setDevicePixelRatio(qreal(native.width()) / geom.width());
            snap.overlayRect = overlayLogicalFromNative(native, snap.pixmap.devicePixelRatio());
            if (!snap.overlayRect.isValid())
                snap.overlayRect = geom;
            out.append(snap);
            if (vpService().isDebugEnabled())
                qCDebug(vpService).noquote() << "direct read · screen =" << screen->name() << "· logical =" << geom
                                             << "· native =" << native;
            capturediag::append(
                QStringLiteral("SNAP[direct] qScreen=%1 dev=%2 logical=%3 native=%4 overlay=%5 qdpr=%6 pixDpr=%7 pix=%8x%9")
                    .arg(screen->name(), dev, capturediag::rectText(geom), capturediag::rectText(native),
                         capturediag::rectText(snap.overlayRect))
                    .arg(screen->devicePixelRatio())
                    .arg(snap.pixmap.devicePixelRatio())
                    .arg(snap.pixmap.width())
                    .arg(snap.pixmap.height()));
        }
    }
    return out;
}

// Grabs the screen under the point, or the primary one when the point lies on none. A non-null
// usedArea, in Qt's logical desktop coordinates, limits which excluded windows matter; the image
// still shows the whole screen. On failure the image is null but the geometry is filled in, unless
// there is no screen at all.
ScreenGrab ScreenCaptureService::grabScreenContaining(const QPoint &point, bool lowLatency, const QRect &usedArea,
                                                     Exclusion exclusion)
{
    ScreenGrab grab;
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        qCWarning(vpService) << "grabScreenContaining: no screen for" << point;
        return grab;
    }
    grab.geometry = screen->geometry();
    const QString dev = canonicalDeviceName(screen);
    const QRect screenNative = screencapture::nativeRectForScreen(screen, platform::display().monitors());
    QRect excludeOver = screenNative;
    if (!usedArea.isNull() && grab.geometry.width() > 0) {
        // Converts the area to native pixels relative to the screen's own origin. For a screen at
        // logical x = 1920 and native x = 3840 with ratio 2, an area at x = 2020 is 100 in, so 200
        // native pixels in, and lands at 4040. An area off this screen ends up empty and no window
        // is touched.
        const qreal ratio = qreal(screenNative.width()) / grab.geometry.width();
        excludeOver = screencapture::scaledGeometry(usedArea.translated(-grab.geometry.topLeft()), ratio)
                          .translated(screenNative.topLeft())
                          .intersected(screenNative);
    }
    // Reads whatever the screen shows at the moment of the call, so it is the caller's scope that
    // decides whether the excluded windows are in the picture. The direct read steps in when the
    // reader is switched off, not ready or without a frame.
    const auto readScreen = [&] {
        QImage image;
        if (useMonitorReader()) {
            MonitorReader &reader = globalMonitorReader();
            if (!reader.isReady())
                reader.initialize();
            if (reader.isReady())
                image = captureViaDuplication(dev, lowLatency);
        }
        if (image.isNull()) {
            image = platform::display().readScreenRect(screenNative);
            if (image.isNull())
                qCWarning(vpService).noquote() << "grabScreenContaining: monitor reader and direct read both failed for" << dev;
        }
        return image;
    };

    // Hides the windows anew for every grab, which costs the scope's wait each time; the other
    // branch hides them only when a remembered patch is missing or outdated.
    if (exclusion == Exclusion::Hide) {
        const screencapture::ExclusionScope scope(excludeOver);
        grab.image = readScreen();
    } else {
        // The excluded windows' parts on this screen, keyed by window and screen.
        QList<QPair<UnderneathKey, QRect>> over;
        for (const platform::ExcludedWindow &w : platform::visibleExcludedWindows()) {
            const QRect part = w.nativeRect.intersected(screenNative);
            // The used area decides whether a window counts, but its whole part on this screen is
            // remembered, so the patch does not depend on how far the two overlap.
            if (part.intersects(excludeOver))
                over.append({{w.id, screenNative.topLeft()}, part});
        }
        // What lay under windows of this screen that are gone (each recording has a bar
        // of its own) is dropped.
        for (auto it = m_underneath.begin(); it != m_underneath.end();) {
            // Entries of other screens are left alone, since this grab knows nothing about them. A
            // window still visible but outside the used area is missing from the list as well, so
            // its patch is dropped and taken again when needed.
            const bool gone = it.key().second == screenNative.topLeft()
                && std::none_of(over.cbegin(), over.cend(), [&](const auto &entry) { return entry.first == it.key(); });
            it = gone ? m_underneath.erase(it) : std::next(it);
        }
        const qint64 now = m_patchClock ? m_patchClock() : QDateTime::currentMSecsSinceEpoch();
        bool takeOff = false;
        // One missing, moved, resized or expired patch is enough to hide the windows, and then the
        // patches of all of them are renewed from the same read. A patch dated later than now
        // means the clock was set back; without that test it could outlive its lifetime by far.
        for (const auto &[key, part] : std::as_const(over)) {
            const auto known = m_underneath.constFind(key);
            takeOff = takeOff || known == m_underneath.cend() || known->nativeRect != part
                || now - known->takenMs >= kPatchLifetimeMs || now < known->takenMs;
        }
        if (takeOff) {
            {
                // The inner block ends the scope right after the read, so the windows are back on
                // screen before the patches are cut out.
                const screencapture::ExclusionScope scope(excludeOver);
                grab.image = readScreen();
            }
            for (const auto &[key, part] : std::as_const(over)) {
                // A failed read stores nothing, so what made this renewal necessary still holds
                // and the next grab tries again. A part at native x = 4000 on a screen starting at
                // 3840 is cut at x = 160 of the image.
                if (!grab.image.isNull())
                    m_underneath.insert(key, {part, grab.image.copy(part.translated(-screenNative.topLeft())), now});
            }
        } else if (grab.image = readScreen(); !grab.image.isNull() && !over.isEmpty()) {
            if (grab.image.format() != QImage::Format_RGB32 && grab.image.format() != QImage::Format_ARGB32
                && grab.image.format() != QImage::Format_ARGB32_Premultiplied)
                grab.image = grab.image.convertToFormat(QImage::Format_RGB32);
            // Painting detaches the image from the frame the monitor reader holds, so the patches
            // do not end up in its cached copy.
            QPainter p(&grab.image);
            for (const auto &[key, part] : std::as_const(over))
                p.drawImage(part.topLeft() - screenNative.topLeft(), m_underneath.value(key).pixels);
        }
    }
    if (!grab.image.isNull() && grab.geometry.width() >= 1)
        grab.dpr = qreal(grab.image.width()) / grab.geometry.width();
    return grab;
}

// Returns one screen, not the whole desktop: the one under the cursor, else the primary, else the
// first gathered. Since all screens are grabbed, a screen that failed can be replaced by another
// one's picture; null means that none could be read.
QPixmap ScreenCaptureService::captureFullScreen()
{
    const QList<ScreenSnapshot> snaps = grabAllScreens(false);
    if (snaps.isEmpty())
        return {};
    const QPoint cursor = QCursor::pos();
    for (const ScreenSnapshot &s : snaps) {
        if (s.geometry.contains(cursor))
            return s.pixmap;
    }
    if (QScreen *primary = QGuiApplication::primaryScreen()) {
        for (const ScreenSnapshot &s : snaps) {
            if (s.geometry == primary->geometry())
                return s.pixmap;
        }
    }
    return snaps.first().pixmap;
}

QPixmap ScreenCaptureService::grabRect(const QRect &rect)
{
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return {};
    // Excluded windows anywhere on the primary screen are hidden, even outside the rectangle, and
    // come back once the pixmap has been made.
    const screencapture::ExclusionScope exclusion(screencapture::nativeRectForScreen(primary, platform::display().monitors()));
    return primary->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height());
}

// Prepares the reader after a delay, so that the first capture need not list the screens. Of
// several requests waiting at once only the last does the work. It asks the environment directly,
// not through the decision remembered for captures.
void ScreenCaptureService::prewarmCapture(const QString &reason, int delayMs)
{
    if (!monitorReaderEnabled())
        return;
    const quint64 mine = ++g_prewarmGeneration;
    QTimer::singleShot(delayMs, this, [reason, mine] {
        if (g_prewarmGeneration != mine)
            return;
        QElapsedTimer timer;
        timer.start();
        // Rebuilds even a reader that is ready, which also drops its held frames, so the next
        // capture of each monitor starts without one.
        const bool ready = globalMonitorReader().initialize();
        qCInfo(vpService).noquote() << QStringLiteral("Monitor reader prewarm · %1 · ready = %2 · %3 ms")
                                           .arg(reason, ready ? QStringLiteral("true") : QStringLiteral("false"))
                                           .arg(timer.elapsed());
    });
}

// Logs Qt's screens and then the platform's monitors, so that logical and native rectangles can be
// compared when a capture lands in the wrong place.
void ScreenCaptureService::dumpScreensToLog() const
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    capturediag::append(QStringLiteral("==== Qt sees %1 screen(s) ====").arg(screens.size()));
    for (QScreen *s : screens) {
        capturediag::append(QStringLiteral("QScreen name=%1 geometry=%2 dpr=%3 logDpi=%4 physDpi=%5")
                                .arg(s->name(), capturediag::rectText(s->geometry()))
                                .arg(s->devicePixelRatio())
                                .arg(s->logicalDotsPerInch())
                                .arg(s->physicalDotsPerInch()));
    }
    const QList<platform::NativeMonitor> monitors = platform::display().monitors();
    capturediag::append(QStringLiteral("==== %1 monitor(s) listed ====").arg(monitors.size()));
    for (const platform::NativeMonitor &m : monitors)
        capturediag::append(QStringLiteral("Native dev=%1 rect=%2").arg(m.deviceName, capturediag::rectText(m.rect)));
}

void ScreenCaptureService::appendDiagLog(const QString &line) const
{
    capturediag::append(line);
}

} // namespace vorpix
