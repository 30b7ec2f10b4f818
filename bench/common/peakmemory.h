#pragma once

// The peak resident memory of this process, for benchmarks that report what a run
// added to it.
#include <QByteArray>
#include <QFile>

// Peak resident memory of this process so far, in MiB (VmHWM).
inline double peakResidentMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Starts the peak over from the memory in use now (Linux resets VmHWM on "5").
inline void resetPeakResident()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
