/*
 * Waits until captures have paused, then runs the pending drops and hands memory back. Each
 * noteActivity call starts a timer of its own, and the shared counter lets the newest one alone do
 * the release.
 */
#include "capture/grab/capturememory.h"

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/largeimage.h"
#include "base/logger.h"
#include "widgets/quietfonts.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace vorpix::capturememory {

namespace {

int g_quietMs = 3000;
int g_releases = 0;
quint64 g_activity = 0;

struct PendingDrop {
    QPointer<QObject> context;
    std::function<void()> drop;
};
QList<PendingDrop> g_drops;

} // namespace

void noteActivity()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // With 3000 ms, calls at 0 and 2000 get the numbers 1 and 2: the timer ending at 3000 finds 2
    // and returns, the one ending at 5000 releases.
    const quint64 armed = ++g_activity;
    QTimer::singleShot(g_quietMs, Qt::CoarseTimer, app, [armed] {
        if (g_activity != armed)
            return;
        // Emptied before the loop, so a drop that registers another one adds it for the next
        // release instead of changing the list being walked.
        const QList<PendingDrop> drops = std::exchange(g_drops, {});
        for (const PendingDrop &d : drops) {
            if (d.context)
                d.drop();
        }
        platform::duplication().releaseBuffers();
        // The faces the overlay, the tool bar and the toast drew with go too, once the
        // last window showing text has gone.
        quietfonts::release();
        platform::returnFreeMemory();
        qCInfo(vpCapture).noquote() << QStringLiteral("Capture memory released");
        ++g_releases;
    });
}

void dropAtRelease(QObject *context, std::function<void()> drop)
{
    // Entries whose context has died are cleared out here as well.
    g_drops.removeIf([context](const PendingDrop &d) { return !d.context || d.context == context; });
    g_drops.append({context, std::move(drop)});
}

void setQuietMsForTesting(int ms)
{
    g_quietMs = ms;
}

int releasesForTesting()
{
    return g_releases;
}

} // namespace vorpix::capturememory
