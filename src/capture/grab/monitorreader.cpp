/*
 * Serves single monitors from a list of duplicated outputs that initialize() builds and
 * captureMonitor() searches by device name. A successful read turns the frame upright, stores it
 * as that output's last frame and returns the same pixels; an unchanged screen is answered from
 * the stored one. A failed read only returns null, and initialising again is left to the caller.
 * Normal captures arm the expiry that frees the stored frames, and a generation counter lets only
 * the latest arming take effect.
 */
#include "capture/grab/monitorreader.h"

#include "base/logger.h"
#include "capture/grab/capturediag.h"
#include "capture/grab/capturememory.h"
#include "platform/backend.h"
#include "platform/display.h"

#include <QCoreApplication>
#include <QTimer>
#include <QTransform>

namespace vorpix {

namespace {

int g_cacheExpiryMs = 30000;

QString hex(qint64 code)
{
    // Keeps the low 32 bits, so a negative code prints in its usual short form: -1 becomes
    // 0xffffffff instead of sixteen digits.
    return QStringLiteral("0x") + QString::number(quint64(code) & 0xffffffffu, 16);
}

} // namespace

MonitorReader &globalMonitorReader()
{
    static MonitorReader capture;
    return capture;
}

bool monitorReaderEnabled()
{
    if (!qEnvironmentVariableIsSet("VORPIX_USE_MONITOR_READER"))
        return true;
    return qEnvironmentVariableIntValue("VORPIX_USE_MONITOR_READER") != 0;
}

QString vendorName(quint32 vendorId)
{
    switch (vendorId) {
    case 0x10DE: return QStringLiteral("NVIDIA");
    case 0x1002: return QStringLiteral("AMD");
    case 0x8086: return QStringLiteral("Intel");
    default: return QStringLiteral("Other");
    }
}

// Frees pixels only: the outputs and their handles stay usable, and the next capture takes the
// path for an output without a held frame. Images handed out earlier share the pixels and keep
// them alive.
void MonitorReader::dropFrames()
{
    for (Output &o : m_outputs)
        o.lastFrame = QImage();
}

QImage rotateForOutput(const QImage &frame, int rotation)
{
    int degrees = 0;
    switch (rotation) {
    case 2: degrees = 90; break;
    case 3: degrees = 180; break;
    case 4: degrees = 270; break;
    default: return frame;
    }
    // Quarter turns map pixel to pixel, so the fast mode loses nothing; 90 and 270 degrees swap
    // width and height.
    return frame.transformed(QTransform().rotate(degrees), Qt::FastTransformation);
}

void MonitorReader::setCacheExpiryMsForTesting(int ms)
{
    // Read when a timer is armed, so a new value leaves timers that are already running as they
    // are.
    g_cacheExpiryMs = ms;
}

bool MonitorReader::initialize()
{
    // Cleared before the restart, so that a failure leaves the reader not ready instead of holding
    // handles from the earlier run.
    m_outputs.clear();
    m_ready = false;
    platform::DuplicationBackend &dup = platform::duplication();

    qint64 code = 0;
    if (!dup.restart(&code)) {
        qCWarning(vpService).noquote() << "Monitor reader: the screens could not be listed · code =" << hex(code);
        return false;
    }
    // Forcing wins over skipping: with both variables set to 1 the Intel adapter is still used.
    const bool skipIntel = qEnvironmentVariableIntValue("VORPIX_SKIP_INTEL_ADAPTER") != 0
                           && qEnvironmentVariableIntValue("VORPIX_FORCE_INTEL_ADAPTER") == 0;

    const QList<platform::DuplicationBackend::Adapter> adapters = dup.adapters();
    for (int a = 0; a < adapters.size(); ++a) {
        const auto &adapter = adapters.at(a);
        capturediag::append(QStringLiteral("adapter[%1] = %2 (VendorId=0x%3, %4)")
                                .arg(a)
                                .arg(vendorName(adapter.vendorId), QString::number(adapter.vendorId, 16),
                                     adapter.description));
        if (adapter.vendorId == 0x8086 && skipIntel) {
            qCInfo(vpService) << "Skipping Intel iGPU adapter (VORPIX_SKIP_INTEL_ADAPTER=1 set)";
            capturediag::append(QStringLiteral("skip Intel iGPU adapter[%1] (env opt-out)").arg(a));
            continue;
        }
        if (!dup.openAdapter(a, &code)) {
            if (vpService().isDebugEnabled())
                qCDebug(vpService).noquote() << "Monitor reader: adapter could not be opened:" << a << "· code =" << hex(code);
            continue;
        }
        const QList<platform::DuplicationBackend::Output> outs = dup.outputs(a);
        for (int o = 0; o < outs.size(); ++o) {
            const auto &desc = outs.at(o);
            // A screen that cannot be duplicated is left out and the others go on. Asking for it
            // later by name finds no output and gives a null image.
            const int handle = dup.duplicate(a, o, &code);
            if (handle < 0) {
                qCWarning(vpService).noquote() << "Monitor reader: screen could not be read:" << desc.deviceName << "· code =" << hex(code);
                continue;
            }
            Output out;
            out.deviceName = desc.deviceName;
            out.handle = handle;
            out.size = desc.desktopRect.size();
            out.rotation = desc.rotation;
            m_outputs.push_back(std::move(out));
            capturediag::append(QStringLiteral("screen dev=%1 native=(%2,%3 %4x%5) rotation=%6")
                                    .arg(desc.deviceName)
                                    .arg(desc.desktopRect.x())
                                    .arg(desc.desktopRect.y())
                                    .arg(desc.desktopRect.width())
                                    .arg(desc.desktopRect.height())
                                    .arg(desc.rotation));
        }
    }
    // One readable output is enough to be ready, so ready does not promise that every monitor can
    // be captured.
    m_ready = !m_outputs.empty();
    qCInfo(vpService).noquote() << "Monitor reader (X server) initialize · ready =" << (m_ready ? "true" : "false") << "· outputs ="
                                << m_outputs.size();
    return m_ready;
}

QImage MonitorReader::captureMonitor(const QString &deviceName, bool lowLatency)
{
    if (!m_ready)
        return {};
    Output *out = nullptr;
    for (Output &o : m_outputs) {
        if (o.deviceName == deviceName) {
            out = &o;
            break;
        }
    }
    if (!out) {
        qCWarning(vpService).noquote() << "No monitor reader output for" << deviceName;
        return {};
    }

    // The longest waits when only changes are handed out: a normal capture waits 1 x 100 ms with a
    // held frame and 3 x 100 ms without; a low latency one waits 1 x 6 ms or 5 x 40 ms. With a
    // held frame one short try will do, because a timeout can be answered from it.
    bool cached = !out->lastFrame.isNull();
    int waitMs = 100;
    int attempts = cached ? 1 : 3;
    if (lowLatency) {
        waitMs = cached ? 6 : 40;
        attempts = cached ? 1 : 5;
    }

    platform::DuplicationBackend &dup = platform::duplication();
    capturememory::noteActivity();
    platform::AcquiredFrame frame;
    if (dup.readsAtOnce()) {
        // A held frame the output no longer shows is let go of before the read: when
        // nothing else holds it, the new frame goes into its memory, whose pages are
        // in place, instead of into memory the system must first clear.
        if (cached && dup.changedSinceLastFrame(out->handle)) {
            out->lastFrame = QImage();
            cached = false;
        }
        // Nothing to wait for: a frame when the output changed, the held frame while
        // nothing did, the picture as it shows now when none is held.
        frame = cached ? dup.acquireNextFrame(out->handle, waitMs) : dup.readCurrentFrame(out->handle);
        if (frame.status == platform::FrameStatus::Unchanged && !cached)
            frame = dup.readCurrentFrame(out->handle);
    } else {
        // Only a timeout is worth another try; a frame, an unchanged screen or an error ends the
        // loop at once.
        for (int i = 0; i < attempts; ++i) {
            frame = dup.acquireNextFrame(out->handle, waitMs);
            if (frame.status != platform::FrameStatus::WaitTimeout)
                break;
        }
    }
    switch (frame.status) {
    // Nothing is rebuilt here: the null result makes captureViaDuplication() initialise the reader
    // and ask once more.
    case platform::FrameStatus::AccessLost:
        qCWarning(vpService) << "Monitor reader lost its screens · reading them afresh";
        return {};
    case platform::FrameStatus::Failed:
        qCWarning(vpService).noquote() << "Monitor reader: frame read failed · code =" << hex(frame.error);
        return {};
    case platform::FrameStatus::WaitTimeout:
    case platform::FrameStatus::Unchanged:
        // The screen did not change: the cached frame is still what it shows.
        if (cached) {
            QImage copy = out->lastFrame; // shared until someone writes to it
            if (!lowLatency)
                armScreenshotCacheExpiry();
            return copy;
        }
        if (!lowLatency)
            qCWarning(vpService).noquote() << "Monitor reader: no frame in time for" << deviceName;
        return {};
    case platform::FrameStatus::Frame:
        break;
    }

    QImage image = rotateForOutput(frame.image.format() == QImage::Format_RGB32
                                       ? frame.image
                                       : frame.image.convertToFormat(QImage::Format_RGB32),
                                   out->rotation);
    // Stored after conversion and rotation, so an unchanged screen is answered later without
    // repeating either. The stored and the returned image share their pixels until one is written
    // to.
    out->lastFrame = image;
    // Low latency reads do not arm or extend the expiry, so a timer from an earlier normal capture
    // can drop the held frame in the middle of a recording; the next read then uses the waits for
    // no held frame.
    if (!lowLatency)
        armScreenshotCacheExpiry();
    return image;
}

void MonitorReader::armScreenshotCacheExpiry()
{
    // Outdates every drop armed before. If one capture arms 5 and the next arms 6, the timer of 5
    // finds 6 and does nothing, so the lifetime counts from the last normal capture.
    const quint64 armed = ++m_generation;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (platform::duplication().readsAtOnce()) {
        // A duplication that reads the screen at once needs no frame held to answer
        // without waiting: the frames go with the other capture buffers once captures
        // pause, and a later capture reads the screen again.
        capturememory::dropAtRelease(m_releaseContext.get(), [this, armed] {
            if (m_generation == armed)
                dropFrames();
        });
    }
    // Armed in addition to the release above; whichever runs second finds the images null or drops
    // newer ones. The timer is bound to the application, not to this reader, so the reader has to
    // live until it fires or the application is gone.
    QTimer::singleShot(g_cacheExpiryMs, Qt::CoarseTimer, app, [this, armed] {
        if (m_generation == armed)
            dropFrames();
    });
}

} // namespace vorpix
