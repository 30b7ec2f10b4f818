#pragma once

// The resident memory of a process, for benchmarks that report what a run added to it.
#include <QFile>

#include "../../tests/common/procstatus.h"

// Peak resident memory of this process so far, in MiB (VmHWM).
inline double peakResidentMiB()
{
    return double(vorpix::test::procStatusKiB(QStringLiteral("self"), "VmHWM:")) / 1024.0;
}

// Starts the peak over from the memory in use now (Linux resets VmHWM on "5").
inline void resetPeakResident()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
