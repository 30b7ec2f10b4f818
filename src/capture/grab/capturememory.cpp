#include "capture/grab/capturememory.h"

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/largeimage.h"

#include <QCoreApplication>
#include <QTimer>

namespace vorpix::capturememory {

namespace {

int g_quietMs = 3000;
int g_releases = 0;
quint64 g_activity = 0;

} // namespace

void noteActivity()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    const quint64 armed = ++g_activity;
    QTimer::singleShot(g_quietMs, Qt::CoarseTimer, app, [armed] {
        if (g_activity != armed)
            return;
        platform::duplication().releaseBuffers();
        platform::returnFreeMemory();
        ++g_releases;
    });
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
