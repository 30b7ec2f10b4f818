/*
 * Rate-limits callbacks to the GUI thread, separately for each kind. A post stores its callback as
 * the one waiting for that kind, then either hands it over at once or leaves it to a timer on the
 * gate thread. One mutex guards the table of kinds, so posts from different threads and the timers
 * see a consistent state. The thread and its gate are created by whichever public function is
 * called first.
 */
#include "platform/linux/busgate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <utility>

namespace vorpix::platform::busgate {

namespace {

struct Kind {
    std::function<void()> waiting; // posted and not yet handed over
    // Milliseconds on the gate's own clock; -1 means nothing of this kind was handed over yet, so
    // the first post is due at once.
    qint64 lastHandedMs = -1;
    bool scheduled = false;
    int handed = 0;
};

// Lives on the gate thread; its timers hand over what waits.
class Gate : public QObject {
public:
    Gate() { m_clock.start(); }

    void post(const QString &kind, int intervalMs, std::function<void()> deliver)
    {
        QMutexLocker lock(&m_mutex);
        Kind &k = m_kinds[kind];
        k.waiting = std::move(deliver);
        // A timer is already under way and will take whatever waits when it fires, so replacing
        // the callback is enough.
        if (k.scheduled)
            return;
        const qint64 now = m_clock.elapsed();
        // With an interval of 1000, a last handover at 5000 and a post at 5300, this gives 6000
        // and a wait of 700.
        const qint64 due = k.lastHandedMs < 0 ? now : k.lastHandedMs + intervalMs;
        if (due <= now) {
            handOver(k, now);
            return;
        }
        k.scheduled = true;
        const int wait = int(std::min<qint64>(due - now, INT_MAX));
        // A timer must be started on the thread its object lives in, and the caller may be on
        // another.
        QMetaObject::invokeMethod(this, [this, kind, wait] {
            QTimer::singleShot(wait, this, [this, kind] {
                QMutexLocker lock(&m_mutex);
                Kind &k = m_kinds[kind];
                k.scheduled = false;
                if (k.waiting)
                    handOver(k, m_clock.elapsed());
            });
        });
    }

    int handed(const QString &kind)
    {
        QMutexLocker lock(&m_mutex);
        return m_kinds.value(kind).handed;
    }

private:
    // Called with the mutex held. The callback is queued, so it runs later, outside the lock, and
    // may itself post again.
    void handOver(Kind &k, qint64 now)
    {
        k.lastHandedMs = now;
        ++k.handed;
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::exchange(k.waiting, {}), Qt::QueuedConnection);
        else
            k.waiting = {};
    }

    QMutex m_mutex;
    QElapsedTimer m_clock;
    QHash<QString, Kind> m_kinds;
};

struct GateThread {
    QThread *thread = nullptr;
    Gate *gate = nullptr;
};

GateThread &gateThread()
{
    // Never destroyed: a thread object may not go while its thread runs, and the
    // thread ends with the application (below) or with the process.
    static GateThread g = [] {
        GateThread made;
        made.thread = new QThread;
        made.thread->setObjectName(QStringLiteral("bus-signals"));
        made.gate = new Gate;
        made.gate->moveToThread(made.thread);
        made.thread->start();
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QThread *thread = made.thread;
            // Direct, so that the thread emitting aboutToQuit does the waiting, for two seconds at
            // most.
            QObject::connect(app, &QCoreApplication::aboutToQuit, thread, [thread] {
                thread->quit();
                thread->wait(QDeadlineTimer(2000));
            }, Qt::DirectConnection);
        }
        return made;
    }();
    return g;
}

} // namespace

QThread *thread()
{
    return gateThread().thread;
}

void post(const QString &kind, int intervalMs, std::function<void()> deliver)
{
    gateThread().gate->post(kind, intervalMs, std::move(deliver));
}

int deliveredCount(const QString &kind)
{
    return gateThread().gate->handed(kind);
}

} // namespace vorpix::platform::busgate
