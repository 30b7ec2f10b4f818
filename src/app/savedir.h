#pragma once

#include <QStringList>

#include <functional>

namespace vorpix::savedir {

// Keeps the screenshot folders under the size cap the user sets
// ("history/screenshotDirCapGb", 0 = no cap): when the program's own images there
// grow past it, the oldest ones that no history record points at go to the trash
// until the folders are back at 90 % of the cap. The program's own images are those
// its ledger of written files shows (base/writtenfiles.h), never a name alone: a file
// of such a name that the user made or changed, or that another instance wrote, stays,
// and the log says how many.

struct SweepCandidate {
    QString path;
    qint64 size = 0;
};

struct SweepPlan {
    QStringList paths; // oldest first
    qint64 bytes = 0;
    int keptReferenced = 0;
};

// The name patterns of the program's own images; nothing else is ever a candidate, and
// a file of such a name only when the ledger shows the program wrote it.
const QStringList &ownImageFilters();

// Pure planning over candidates sorted oldest first: empty when there is no cap or the
// total is within it; otherwise the oldest files the predicate does not keep, until
// total minus the planned bytes reaches cap / 10 * 9.
SweepPlan planSweep(const QList<SweepCandidate> &candidates, qint64 totalBytes, qint64 capBytes,
                    const std::function<bool(const QString &)> &isReferenced);

// (Re)starts the debounce timer: the sweep runs once, `delayMs` after the last call.
void scheduleScreenshotDirSweep(int delayMs);

// Collects (on a worker), plans (on the GUI thread, which asks the history) and hands
// the moves to a worker; returns at once, also when a sweep is already running.
// Exposed for tests; the program calls it through the timer.
void runSweepNow();

// True while a sweep's worker is busy.
bool isSweepRunning();

} // namespace vorpix::savedir
