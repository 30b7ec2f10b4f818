#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QMutex>
#include <QSet>

#include <functional>

class QThread;

namespace vorpix {

// Enumerates the element rectangles of one window on the "a11y-region" thread.
class RegionWorker : public QObject {
    Q_OBJECT
public:
    using ElementSource = std::function<QList<QRect>(quint64 hwnd)>;

    explicit RegionWorker(QObject *parent = nullptr);
    // Replaces the source of element rectangles (thread-safe).
    void setSource(ElementSource source);

Q_SIGNALS:
    void done(quint64 hwnd, const QList<QRect> &physicalRects);

public Q_SLOTS:
    void enumerate(quint64 hwnd, qint64 requestedAtMs);

private:
    QMutex m_lock;
    ElementSource m_source;
};

// The rectangles of the larger UI elements of top-level windows, for the region
// overlay's snapping. Enumeration runs on a worker thread of its own ("a11y-region")
// and answers arrive on the GUI thread as windowElementsReady; a fresh cached answer
// for the same window rectangle is given at once, inside requestWindow.
//
// The elements come from the desktop's accessibility service (a11y::regionRectsOfWindow);
// tests replace the source with setElementSource. A window whose program exposes no
// elements is answered with an empty list, so the overlay snaps to it as a whole.
class A11yRegionService : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kCacheAgeMs = 30000;
    static constexpr int kCacheCapacity = 16;
    static constexpr int kMaxRects = 3000;
    static constexpr int kMinSide = 80;

    static A11yRegionService *instance();
    ~A11yRegionService() override;

    // Asks for the element rectangles of a window; does nothing for 0 or a window
    // already requested since the last resetSession.
    void requestWindow(quint64 hwnd);
    // Forgets which windows were requested; the cache stays.
    void resetSession();

    // Installs the source of element rectangles (physical pixels), called on the worker
    // thread. An empty function answers every request with no elements.
    void setElementSource(RegionWorker::ElementSource source);
    // Tests: forget the cache and the session.
    void clearForTesting();

Q_SIGNALS:
    void windowElementsReady(quint64 hwnd, const QList<QRect> &physicalRects);

private:
    struct Cached {
        QList<QRect> rects;
        QRect windowRect;
        qint64 atMs = 0;
    };

    A11yRegionService();
    void onWorkerDone(quint64 hwnd, const QList<QRect> &physicalRects);

    QThread *m_thread = nullptr;
    RegionWorker *m_worker = nullptr;
    QSet<quint64> m_session;
    QHash<quint64, Cached> m_cache;
    QHash<quint64, QRect> m_pending;
};

} // namespace vorpix
