#pragma once

// The resident memory of a process, for benchmarks that report what a run added to it.
#include <QByteArray>
#include <QFile>
#include <QString>

// A field of /proc/<pid>/status in KiB ("VmRSS:", "VmHWM:"); `pid` "self" for this
// process. 0 when it cannot be read.
inline long processStatusKiB(const QString &pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    return 0;
}

// Peak resident memory of this process so far, in MiB (VmHWM).
inline double peakResidentMiB()
{
    return double(processStatusKiB(QStringLiteral("self"), "VmHWM:")) / 1024.0;
}

// Starts the peak over from the memory in use now (Linux resets VmHWM on "5").
inline void resetPeakResident()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
