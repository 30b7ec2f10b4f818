#include "desktop/a11yregionservice.h"

#include "desktop/a11y.h"

#include "base/logger.h"
#include "platform/backend.h"
#include "platform/windowsystem.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <utility>

namespace vorpix {

namespace {

QRect a11yWindowRect(quint64 hwnd)
{
    const std::optional<platform::WindowProps> props = platform::windows().properties(hwnd);
    return props ? props->frameRect : QRect();
}

} // namespace

RegionWorker::RegionWorker(QObject *parent) : QObject(parent) {}

void RegionWorker::setSource(ElementSource source)
{
    QMutexLocker lock(&m_lock);
    m_source = std::move(source);
}

void RegionWorker::enumerate(quint64 hwnd, qint64 requestedAtMs)
{
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer elapsed;
    elapsed.start();
    ElementSource source;
    {
        QMutexLocker lock(&m_lock);
        source = m_source;
    }
    QList<QRect> rects;
    if (source && hwnd != 0) {
        for (const QRect &r : source(hwnd)) {
            if (rects.size() >= A11yRegionService::kMaxRects)
                break;
            if (std::min(r.width(), r.height()) >= A11yRegionService::kMinSide)
                rects.append(r);
        }
    }
    if (vpService().isInfoEnabled()) {
        qCInfo(vpService).noquote() << "a11y-region: window" << hwnd << "→" << rects.size()
                                    << "element rects · queued" << (start - requestedAtMs) << "ms · enum"
                                    << elapsed.elapsed() << "ms";
    }
    Q_EMIT done(hwnd, rects);
}

A11yRegionService *A11yRegionService::instance()
{
    static A11yRegionService service;
    return &service;
}

A11yRegionService::A11yRegionService()
{
    qRegisterMetaType<QList<QRect>>("QList<QRect>");
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("a11y-region"));
    m_worker = new RegionWorker;
    // The elements come from the desktop's accessibility service, read on the worker.
    m_worker->setSource(&a11y::regionRectsOfWindow);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &RegionWorker::done, this, &A11yRegionService::onWorkerDone, Qt::QueuedConnection);
    // The thread starts with the first request: the overlay, prepared at rest, makes
    // this service long before anyone points at a window.
}

A11yRegionService::~A11yRegionService()
{
    if (!m_thread->isRunning() && !m_thread->isFinished()) {
        // Never started: no thread will delete the worker.
        delete m_worker;
        m_worker = nullptr;
    }
    m_thread->quit();
    if (!m_thread->wait(2000))
        qCWarning(vpService).noquote() << "a11y-region: worker did not stop within 2000 ms";
    delete m_thread;
}

void A11yRegionService::setElementSource(RegionWorker::ElementSource source)
{
    m_worker->setSource(std::move(source));
}

void A11yRegionService::clearForTesting()
{
    m_session.clear();
    m_cache.clear();
    m_pending.clear();
}

void A11yRegionService::resetSession()
{
    m_session.clear();
}

void A11yRegionService::requestWindow(quint64 hwnd)
{
    if (hwnd == 0 || m_session.contains(hwnd))
        return;
    m_session.insert(hwnd);
    const QRect windowRect = a11yWindowRect(hwnd);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_pending.insert(hwnd, windowRect);
    const auto it = m_cache.constFind(hwnd);
    const bool fresh = it != m_cache.constEnd() && now - it->atMs <= kCacheAgeMs && !windowRect.isNull()
                       && windowRect == it->windowRect;
    // The fresh enumeration is queued first, so that the cached answer, given at once,
    // always comes before it.
    if (!m_thread->isRunning())
        m_thread->start();
    QMetaObject::invokeMethod(m_worker, "enumerate", Qt::QueuedConnection, Q_ARG(quint64, hwnd), Q_ARG(qint64, now));
    if (fresh) {
        qCInfo(vpService).noquote() << "a11y-region: window" << hwnd << "→ served" << it->rects.size()
                                    << "cached rects · age" << (now - it->atMs) << "ms (refreshing)";
        const QList<QRect> rects = it->rects;
        Q_EMIT windowElementsReady(hwnd, rects);
    }
}

void A11yRegionService::onWorkerDone(quint64 hwnd, const QList<QRect> &physicalRects)
{
    const QRect windowRect = m_pending.take(hwnd);
    if (!physicalRects.isEmpty() && !windowRect.isNull()) {
        if (m_cache.size() >= kCacheCapacity && !m_cache.contains(hwnd)) {
            auto oldest = m_cache.begin();
            for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
                if (it->atMs < oldest->atMs)
                    oldest = it;
            }
            m_cache.erase(oldest);
        }
        m_cache.insert(hwnd, Cached{physicalRects, windowRect, QDateTime::currentMSecsSinceEpoch()});
    }
    Q_EMIT windowElementsReady(hwnd, physicalRects);
}

} // namespace vorpix
