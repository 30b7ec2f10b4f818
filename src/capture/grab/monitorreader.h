#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

namespace vorpix {

// Reads whole monitors frame by frame through the platform's duplication (on X11:
// XDamage tells what changed, MIT-SHM reads it). It keeps each monitor's last frame
// so that an unchanged monitor is served at once, and drops those frames again 30 s
// after the last normal capture. A duplication that only hands out changes makes a
// request wait for one (the table in captureMonitor); one that reads at once (X11)
// is never waited for, cached frame or not, and lets its frames go with the other
// capture buffers once captures pause. One instance per process: globalMonitorReader().
class MonitorReader {
public:
    struct Output {
        QString deviceName;
        int handle = -1;        // the platform's duplication handle
        QSize size{-1, -1};
        int rotation = 1;       // 1 identity, 2 = 90°, 3 = 180°, 4 = 270°
        QImage lastFrame;       // after rotation; null when none
    };

    // Rebuilds the outputs (dropping every cached frame); returns isReady().
    bool initialize();
    // One frame of the named output in Format_RGB32, in the monitor's current
    // orientation; null on failure. lowLatency selects the short waits of recording.
    QImage captureMonitor(const QString &deviceName, bool lowLatency);

    bool isReady() const { return m_ready; }
    quint64 generation() const { return m_generation; }
    const std::vector<Output> &outputs() const { return m_outputs; }

    // Tests: the cache lifetime (30000 ms).
    static void setCacheExpiryMsForTesting(int ms);

private:
    void armScreenshotCacheExpiry();
    void dropFrames();

    // Lives as long as this object: a pending drop of the frames ends with it.
    std::unique_ptr<QObject> m_releaseContext = std::make_unique<QObject>();

    quint64 m_generation = 0;
    bool m_ready = false;
    std::vector<Output> m_outputs;
};

MonitorReader &globalMonitorReader();
// Duplication is used unless "VORPIX_USE_MONITOR_READER" is set to 0 or to text that is not an integer.
bool monitorReaderEnabled();

// The frame turned to the monitor's orientation: rotation 2, 3 and 4 turn by 90, 180
// and 270 degrees; any other value leaves it as it is.
QImage rotateForOutput(const QImage &frame, int rotation);

// "NVIDIA", "AMD", "Intel" or "Other".
QString vendorName(quint32 vendorId);

} // namespace vorpix
