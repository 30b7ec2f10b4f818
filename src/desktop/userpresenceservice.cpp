/*
 * Decides when automation has to pause for the person at the machine and when it may go on. Input
 * reports only stamp shared atomics and a small ring, then queue one call to the service, which
 * arms a delayed check that may enter the yielding state. A refused automation call enters the
 * same state directly through noteYielded. From then on a repeating timer compares the last input
 * time with the yield window and ends the state. The time stamps live outside the object because
 * the static markUserInput may write them from another thread.
 */
#include "desktop/userpresenceservice.h"

#include "base/logger.h"
#include "platform/userinputwatch.h"

#include <QMetaObject>
#include <QMutex>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>

namespace vorpix {

namespace {

// Zero means no input so far, so readers test for it before subtracting. Relaxed order is enough,
// since no other data is published through these stamps.
std::atomic<qint64> g_lastUserInputMs{0};
std::atomic<qint64> g_lastAutomationMs{0};
std::atomic<qint64> g_focusAnchorMs{0};
std::atomic<qint64> g_lastFocusInputMs{0};
// True while a call to onUserInputDetected is queued, so a burst of input posts one event instead
// of hundreds.
std::atomic<bool> g_notifyPending{false};
// Input reported before this time is the request the user just made (0: none).
std::atomic<qint64> g_ignoreInputUntilMs{0};

// The head is the next slot to write and the count stops at kRing; the mutex guards the slots and
// both numbers.
constexpr int kRing = 32;
std::array<UserPresenceService::FocusInput, kRing> g_focusRing;
int g_focusRingHead = 0;
int g_focusRingCount = 0;
QMutex g_focusRingMutex;

std::function<qint64()> &testClock()
{
    static std::function<qint64()> clock;
    return clock;
}

} // namespace

UserPresenceService::UserPresenceService()
{
    m_resumeTimer.setInterval(400);
    connect(&m_resumeTimer, &QTimer::timeout, this, &UserPresenceService::checkResume);
    // The check waits as long as the discount window: input at 5000 is judged at about 6000, and a
    // discountRequestInput in between cancels its effect by zeroing the input time.
    m_takeoverCheck.setSingleShot(true);
    m_takeoverCheck.setInterval(kRequestTailMs);
    connect(&m_takeoverCheck, &QTimer::timeout, this, &UserPresenceService::confirmTakeover);
}

UserPresenceService::~UserPresenceService()
{
    platform::stopUserInputWatch();
}

qint64 UserPresenceService::nowMs()
{
    if (const auto &clock = testClock())
        return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void UserPresenceService::setClockForTesting(std::function<qint64()> clock)
{
    testClock() = std::move(clock);
}

void UserPresenceService::ensureTracking()
{
    if (m_watchStarted)
        return;
    // Set before the result is known, so a failed start is not tried again; m_watching then stays
    // false and shouldYield refuses nothing.
    m_watchStarted = true;
    m_watching = platform::startUserInputWatch(
        [](bool focusInput, quint64 root) { UserPresenceService::markUserInput(focusInput, root); });
    qCInfo(vpService).noquote() << "presence: tracking started on the input watch —"
                                << (m_watching ? "ok" : "FAILED");
}

bool UserPresenceService::isTracking() const
{
    return m_watching;
}

qint64 UserPresenceService::msSinceLastUserInput() const
{
    const qint64 last = g_lastUserInputMs.load(std::memory_order_relaxed);
    return last == 0 ? kNever : nowMs() - last;
}

bool UserPresenceService::shouldYield(int windowMs) const
{
    const qint64 last = g_lastUserInputMs.load(std::memory_order_relaxed);
    return m_watching && last != 0 && nowMs() - last < windowMs;
}

void UserPresenceService::noteAutomationActivity(bool usersOwn)
{
    g_lastAutomationMs.store(nowMs(), std::memory_order_relaxed);
    m_lastActivityUsersOwn = usersOwn;
}

void UserPresenceService::discountRequestInput()
{
    const qint64 now = nowMs();
    g_ignoreInputUntilMs.store(now + kRequestTailMs, std::memory_order_relaxed);
    // Zero also turns a pending confirmTakeover into a no-op and lets the next checkResume tick
    // end a running yield without waiting out the window.
    g_lastUserInputMs.store(0, std::memory_order_relaxed);
    g_focusAnchorMs.store(now, std::memory_order_relaxed);
    clearYieldStreak();
}

bool UserPresenceService::isAiActive(int windowMs) const
{
    const qint64 last = g_lastAutomationMs.load(std::memory_order_relaxed);
    return last != 0 && nowMs() - last < windowMs;
}

void UserPresenceService::setYieldWindowMs(int ms)
{
    m_yieldWindowMs = std::clamp(ms, 300, 600000);
}

void UserPresenceService::enterYielding(bool usersOwn, const char *why)
{
    // Only the entry into the state sets the owner and emits; later calls while yielding change
    // neither.
    if (!m_yielding) {
        m_yielding = true;
        m_yieldForUsersOwn = usersOwn;
        qCInfo(vpService).noquote() << why;
        Q_EMIT yieldingStarted();
    }
    // An active timer is left alone, because restarting it on every refused call would keep
    // pushing its next tick back.
    if (!m_resumeTimer.isActive())
        m_resumeTimer.start();
}

void UserPresenceService::noteYielded(bool usersOwn)
{
    const qint64 now = nowMs();
    g_lastAutomationMs.store(now, std::memory_order_relaxed);
    m_lastActivityUsersOwn = usersOwn;
    // Refusals up to 30 s apart form one streak: yields at 10000, 35000 and 60000 give 50000 ms,
    // while one at 91000 starts anew.
    if (m_streakStartMs == 0 || now - m_lastYieldMs > 30000)
        m_streakStartMs = now;
    m_lastYieldMs = now;
    enterYielding(usersOwn, usersOwn ? "presence: a step of the user's own replay waits for the user — pausing it"
                                     : "presence: automation call yielded — entering yielding state");
}

void UserPresenceService::clearYieldStreak()
{
    m_streakStartMs = 0;
    m_lastYieldMs = 0;
}

qint64 UserPresenceService::yieldStreakMs() const
{
    const qint64 now = nowMs();
    if (m_streakStartMs == 0 || now - m_lastYieldMs > 30000)
        return 0;
    return now - m_streakStartMs;
}

void UserPresenceService::noteFocusAnchor(qint64 atMs)
{
    g_focusAnchorMs.store(atMs, std::memory_order_relaxed);
}

qint64 UserPresenceService::focusAnchorAtMs() const
{
    return g_focusAnchorMs.load(std::memory_order_relaxed);
}

qint64 UserPresenceService::lastFocusInputAtMs() const
{
    return g_lastFocusInputMs.load(std::memory_order_relaxed);
}

QList<UserPresenceService::FocusInput> UserPresenceService::focusInputsSince(qint64 atMs) const
{
    QMutexLocker lock(&g_focusRingMutex);
    QList<FocusInput> out;
    for (int i = 0; i < g_focusRingCount; ++i) {
        // Walks from oldest to newest; adding kRing keeps the index from going negative. With head
        // 3 and count 5 it visits slots 30, 31, 0, 1, 2.
        const FocusInput &f = g_focusRing[(g_focusRingHead + kRing - g_focusRingCount + i) % kRing];
        if (f.atMs > atMs)
            out.append(f);
    }
    return out;
}

void UserPresenceService::markUserInput(bool focusInput, quint64 rootWindow)
{
    const qint64 now = nowMs();
    if (now < g_ignoreInputUntilMs.load(std::memory_order_relaxed))
        return;
    g_lastUserInputMs.store(now, std::memory_order_relaxed);
    if (focusInput) {
        g_lastFocusInputMs.store(now, std::memory_order_relaxed);
        QMutexLocker lock(&g_focusRingMutex);
        FocusInput &newest = g_focusRing[(g_focusRingHead + kRing - 1) % kRing];
        // Repeated input to the newest window only moves its time, so it cannot push out older
        // entries: A, A, B, A fills three slots. The count is tested because an empty ring may
        // still hold old slots.
        if (g_focusRingCount > 0 && newest.rootWindow == rootWindow) {
            newest.atMs = now;
        } else {
            g_focusRing[g_focusRingHead] = {now, rootWindow};
            g_focusRingHead = (g_focusRingHead + 1) % kRing;
            g_focusRingCount = std::min(g_focusRingCount + 1, kRing);
        }
    }
    bool expected = false;
    if (g_notifyPending.compare_exchange_strong(expected, true))
        QMetaObject::invokeMethod(&instance(), "onUserInputDetected", Qt::QueuedConnection);
}

void UserPresenceService::onUserInputDetected()
{
    // Cleared before the stamps are read, so input arriving from here on can queue another call.
    g_notifyPending.store(false);
    const qint64 automation = g_lastAutomationMs.load(std::memory_order_relaxed);
    // Input counts as taking over only within 10 s of automation.
    if (automation == 0 || nowMs() - automation > 9999)
        return;
    // The input may be the user asking for their replay (its key reaches the watch
    // before the program sees the key): it is taken as taking over only once the
    // request has had its time to be discounted.
    if (!m_takeoverCheck.isActive())
        m_takeoverCheck.start();
}

void UserPresenceService::confirmTakeover()
{
    if (g_lastUserInputMs.load(std::memory_order_relaxed) == 0)
        return;
    enterYielding(m_lastActivityUsersOwn, m_lastActivityUsersOwn
                                              ? "presence: user input during their own replay — pausing it"
                                              : "presence: user took over — yielding");
}

void UserPresenceService::checkResume()
{
    const qint64 last = g_lastUserInputMs.load(std::memory_order_relaxed);
    if (last != 0 && nowMs() - last < m_yieldWindowMs)
        return;
    // Timer and flag are reset before the signal, so a slot that yields again enters the state
    // cleanly.
    m_resumeTimer.stop();
    if (m_yielding) {
        m_yielding = false;
        qCInfo(vpService).noquote() << "presence: user idle — resuming";
        Q_EMIT yieldingEnded();
    }
}

void UserPresenceService::setTrackingForTesting(bool on)
{
    // Makes a later ensureTracking return early instead of starting the real watch.
    m_watchStarted = true;
    m_watching = on;
}

// Emits no signal even when yielding, and leaves a test clock in place.
void UserPresenceService::resetForTesting()
{
    g_lastUserInputMs = 0;
    g_lastAutomationMs = 0;
    g_focusAnchorMs = 0;
    g_lastFocusInputMs = 0;
    g_ignoreInputUntilMs = 0;
    m_lastActivityUsersOwn = false;
    m_yieldForUsersOwn = false;
    {
        QMutexLocker lock(&g_focusRingMutex);
        g_focusRingHead = 0;
        g_focusRingCount = 0;
    }
    m_resumeTimer.stop();
    m_takeoverCheck.stop();
    m_yielding = false;
    m_yieldWindowMs = 2500;
    clearYieldStreak();
}

} // namespace vorpix
