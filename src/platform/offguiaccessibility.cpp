/*
 * Wraps an accessibility backend so that a call made on the GUI thread runs on a pool thread while
 * the GUI keeps handling events other than user input. Each override packs its arguments by value
 * into a function and hands it to run(), directly or through withCode() when the backend also
 * reports a code. run() picks the thread, sets the time limit and waits; a call from another
 * thread goes straight to the wrapped backend. Worker and waiting GUI share only a small
 * reference-counted state, so either may finish first.
 */
#include "platform/offguiaccessibility.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <functional>

namespace vorpix::platform {

namespace {

// What a worker may take beyond the time it was given before the GUI stops waiting for
// it: the last reply on its way, the listing built from what was read.
constexpr int kGraceMs = 500;

// Created on first use and never deleted, since a QThreadPool's destructor waits for its running
// work and one stuck call would hold up the exit. With four calls running, a fifth waits in the
// queue while its deadline, set before it was queued, keeps running.
QThreadPool &workers()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setObjectName(QStringLiteral("a11y-calls"));
        p->setMaxThreadCount(4);
        return p;
    }();
    return *pool;
}

// Without an application object this is false, and run() then calls the backend in place.
bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

class OffGuiAccessibility final : public AccessibilityBackend {
public:
    explicit OffGuiAccessibility(std::unique_ptr<AccessibilityBackend> inner) : m_inner(std::move(inner)) {}

    quint32 connectService() override
    {
        return run<quint32>(2 * connectionTimeout(), [this] { return m_inner->connectService(); }, kCallTimedOut);
    }
    ElementRef windowElement(const WindowProps &window, quint32 *code) override
    {
        return withCode<ElementRef>(2 * connectionTimeout() + transactionTimeout(), code,
                                    [this, window](quint32 *c) { return m_inner->windowElement(window, c); });
    }
    QList<ElementProps> subtree(const ElementRef &root, int timeoutMs, quint32 *code) override
    {
        return withCode<QList<ElementProps>>(timeoutMs, code, [this, root, timeoutMs](quint32 *c) {
            return m_inner->subtree(root, timeoutMs, c);
        });
    }
    std::optional<ElementProps> describe(const ElementRef &element, quint32 *code) override
    {
        return withCode<std::optional<ElementProps>>(single(), code,
                                                     [this, element](quint32 *c) { return m_inner->describe(element, c); });
    }
    ElementRef elementAt(const ElementRef &window, const QPoint &screen, quint32 *code) override
    {
        return withCode<ElementRef>(single(), code, [this, window, screen](quint32 *c) {
            return m_inner->elementAt(window, screen, c);
        });
    }
    ElementRef parent(const ElementRef &element) override
    {
        return run<ElementRef>(single(), [this, element] { return m_inner->parent(element); }, {});
    }
    quint32 act(const ElementRef &element, Act action) override
    {
        return run<quint32>(single(), [this, element, action] { return m_inner->act(element, action); }, kCallTimedOut);
    }
    quint32 readValues(const ElementRef &element, ElementValues *values) override
    {
        struct Read {
            quint32 code = kCallTimedOut;
            ElementValues values;
        };
        // The worker fills a Read of its own and never the caller's `values`, which may be gone by
        // the time a late call ends. The default code makes the empty Read passed as the last
        // argument mean a timeout.
        const Read r = run<Read>(single(), [this, element] {
            Read out;
            out.code = m_inner->readValues(element, &out.values);
            return out;
        }, {});
        // On any other code the caller's values stay as they were.
        if (values && r.code == kCallOk)
            *values = r.values;
        return r.code;
    }
    quint32 setValue(const ElementRef &element, const QString &value) override
    {
        return run<quint32>(single(), [this, element, value] { return m_inner->setValue(element, value); }, kCallTimedOut);
    }
    quint32 replaceSelection(const ElementRef &element, const QString &text) override
    {
        return run<quint32>(single(), [this, element, text] { return m_inner->replaceSelection(element, text); },
                            kCallTimedOut);
    }
    quint32 selectText(const ElementRef &element, const QString &needle) override
    {
        return run<quint32>(single(), [this, element, needle] { return m_inner->selectText(element, needle); },
                            kCallTimedOut);
    }
    QString selectedText(const ElementRef &element, quint32 *code) override
    {
        return withCode<QString>(single(), code, [this, element](quint32 *c) { return m_inner->selectedText(element, c); });
    }
    bool scrollsVertically(const ElementRef &element) override
    {
        return run<bool>(single(), [this, element] { return m_inner->scrollsVertically(element); }, false);
    }
    quint32 scrollStep(const ElementRef &element, bool up) override
    {
        return run<quint32>(single(), [this, element, up] { return m_inner->scrollStep(element, up); }, kCallTimedOut);
    }
    quint32 scrollIntoView(const ElementRef &element) override
    {
        return run<quint32>(single(), [this, element] { return m_inner->scrollIntoView(element); }, kCallTimedOut);
    }

private:
    // One operation makes a few calls in a row, each within the transaction time.
    int single() const { return 2 * transactionTimeout(); }

    // Runs `op` on a worker when called on the GUI thread, within `boundMs` and the
    // calling thread's limit; `timedOut` when it is not done by then.
    template <class R>
    R run(int boundMs, std::function<R()> op, R timedOut)
    {
        // The wrapper's current timeouts are handed on before each call, whichever thread it runs
        // on, so a change made on the wrapper takes effect with the next call.
        m_inner->setTimeouts(connectionTimeout(), transactionTimeout());
        // Off the GUI thread neither `boundMs` nor `timedOut` plays a part; the call simply blocks
        // its caller.
        if (!onGuiThread())
            return op();
        QDeadlineTimer deadline(std::max(1, boundMs));
        const QDeadlineTimer limit = AccessibilityTimeLimit::current();
        // The earlier end wins: a bound of 2000 ms under a caller's limit with 800 ms left gives
        // 800 ms.
        if (limit < deadline)
            deadline = limit;
        struct State {
            std::atomic<bool> done{false};
            R result{};
        };
        // Held by this function and by the worker, so a worker that ends after the GUI gave up
        // still writes to live memory.
        auto state = std::make_shared<State>();
        QThread *gui = QThread::currentThread();
        workers().start([state, op = std::move(op), deadline, gui] {
            {
                // The limit was read on the calling thread, so it is set again here, around the
                // operation alone.
                const AccessibilityTimeLimit within(deadline);
                state->result = op();
            }
            // The release pairs with the acquire in the loop below: whoever sees `done` set also
            // sees the complete result. It must therefore stay after the write.
            state->done.store(true, std::memory_order_release);
            // Setting the flag does not end a wait for events; without this wake-up the GUI would
            // sleep on until another event or the alarm came.
            if (QAbstractEventDispatcher *d = gui->eventDispatcher())
                d->wakeUp();
        });
        // The GUI goes on while it waits; user input waits for the answer.
        const QDeadlineTimer giveUp = deadline.isForever() ? deadline : deadline + kGraceMs;
        QEventLoop loop;
        // Nothing is connected to the alarm. Its firing is itself the event that ends the wait, so
        // that the loop can notice the time is up: with a 2000 ms deadline, after 2500 ms.
        QTimer alarm;
        alarm.setSingleShot(true);
        if (!giveUp.isForever())
            alarm.start(int(std::max<qint64>(1, giveUp.remainingTime())));
        // Timers and posted events run in here, so callers must expect their own state to have
        // changed on return, and another call may start inside this one.
        while (!state->done.load(std::memory_order_acquire) && !giveUp.hasExpired())
            loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        // Asked once more, so an answer that arrived just as the time ran out is still used.
        if (!state->done.load(std::memory_order_acquire))
            return timedOut;
        return state->result;
    }

    // Folds a value and its code into one Answer, so both cross the threads together. A timeout
    // gives kCallTimedOut with an empty value.
    template <class R>
    R withCode(int boundMs, quint32 *code, std::function<R(quint32 *)> op)
    {
        struct Answer {
            quint32 code = kCallTimedOut;
            R value{};
        };
        Answer a = run<Answer>(boundMs, [op = std::move(op)] {
            Answer out;
            // Starts as success, so an operation that leaves the code alone counts as having
            // worked.
            out.code = kCallOk;
            out.value = op(&out.code);
            return out;
        }, {});
        if (code)
            *code = a.code;
        return a.value;
    }

    // Called from pool threads as well as directly from non-GUI callers, so calls on it can
    // overlap.
    std::unique_ptr<AccessibilityBackend> m_inner;
};

} // namespace

std::unique_ptr<AccessibilityBackend> callsOffGuiThread(std::unique_ptr<AccessibilityBackend> inner)
{
    return std::make_unique<OffGuiAccessibility>(std::move(inner));
}

} // namespace vorpix::platform
