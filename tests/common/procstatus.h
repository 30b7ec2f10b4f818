#pragma once

// The memory of a process as Linux reports it, for tests and benchmarks.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace vorpix::test {

// A field of /proc/<pid>/status in KiB ("VmRSS:", "VmHWM:"); `pid` "self" for this
// process. 0 when it cannot be read.
inline long procStatusKiB(const QString &pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    return 0;
}

// Starts the peak resident size (VmHWM) of process `pid` ("self" for this one) afresh
// from its resident size now, and returns that size in KiB: VmHWM read later, less
// this, is how much the process grew at its peak in between.
inline long restartPeakKiB(const QString &pid)
{
    QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
    refs.close();
    return procStatusKiB(pid, "VmRSS:");
}

} // namespace vorpix::test
