/*
 * Keeps the time-limited permission for desktop automation as end times and works out everything
 * else by comparing them with one replaceable clock. The end of the general grant is stored in the
 * settings and read again on each query, while the ends of the callers' grants sit in a hash in
 * memory. Arming writes an end and starts a shared one-second timer; its tick announces what is
 * left, drops what has run out and stops the timer once neither kind remains. m_armed only
 * remembers that a general grant was seen running, so that its end can be announced.
 */
#include "capture/input/automationarmer.h"

#include "base/logger.h"
#include "config/configmanager.h"

#include <QDateTime>

namespace vorpix {

namespace {

// Being a function-local static, the clock can be set before the singleton exists, and the
// constructor already reads it.
std::function<qint64()> &clock()
{
    static std::function<qint64()> now;
    return now;
}

qint64 nowSecs()
{
    return clock() ? clock()() : QDateTime::currentSecsSinceEpoch();
}

} // namespace

void AutomationArmer::setClock(std::function<qint64()> nowSecs)
{
    clock() = std::move(nowSecs);
}

AutomationArmer::AutomationArmer()
{
    // As a child the timer can be found by its name. As a member it is destroyed before the
    // QObject base and leaves the child list by itself, so it is not deleted twice.
    m_timer.setParent(this);
    m_timer.setObjectName(QStringLiteral("countdown"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &AutomationArmer::tick);
    // A grant from before a restart that still has time left.
    if (remainingNow() > 0) {
        // No signal here: nothing can be connected to an object still under construction.
        m_armed = true;
        m_timer.start();
    }
}

// The stored end minus now, as the 32-bit count the signals carry; not above 0 when
// the end has passed (or lies so far ahead that the count overflows).
int AutomationArmer::remainingNow()
{
    const qint64 until = ConfigManager::instance().mcpAutomationArmedUntil();
    const qint64 now = nowSecs();
    if (until <= now)
        return 0;
    return qint32(until - now);
}

bool AutomationArmer::isArmed() const
{
    return remainingNow() > 0;
}

int AutomationArmer::remainingSecs() const
{
    return std::max(0, remainingNow());
}

void AutomationArmer::arm(int secs)
{
    const int s = std::clamp(secs, kMinSecs, kMaxSecs);
    const qint64 until = nowSecs() + s;
    // Stored before the signals, so a slot that asks isArmed() already sees the new grant.
    ConfigManager::instance().setMcpAutomationArmedUntil(until);
    qCInfo(vpService) << "automation armed for" << s << "secs (until ts" << until << ")";
    if (!m_armed) {
        m_armed = true;
        Q_EMIT armedChanged(true);
    }
    Q_EMIT remainingChanged(s);
    if (!m_timer.isActive())
        m_timer.start();
}

bool AutomationArmer::isArmedFor(const QString &caller) const
{
    return remainingSecsFor(caller) > 0;
}

int AutomationArmer::remainingSecsFor(const QString &caller) const
{
    const qint64 until = m_callerUntil.value(caller, 0);
    const qint64 now = nowSecs();
    // The cap matters when the clock is set back after the grant: the difference would then exceed
    // 7200.
    return until > now ? int(std::min<qint64>(until - now, kMaxSecs)) : 0;
}

void AutomationArmer::armForCaller(const QString &caller, int secs)
{
    const int s = std::clamp(secs, kMinSecs, kMaxSecs);
    m_callerUntil.insert(caller, nowSecs() + s);
    qCInfo(vpService) << "automation armed for caller" << caller << "for" << s << "secs";
    Q_EMIT callerGrantChanged(caller, s);
    if (!m_timer.isActive())
        m_timer.start();
}

void AutomationArmer::disarmCaller(const QString &caller)
{
    if (m_callerUntil.remove(caller) == 0)
        return;
    qCInfo(vpService) << "automation disarmed for caller" << caller;
    Q_EMIT callerGrantChanged(caller, 0);
    if (!m_armed && m_callerUntil.isEmpty())
        m_timer.stop();
}

void AutomationArmer::disarm()
{
    // The kill switch ends the one-off grants of callers as well.
    for (const QString &caller : m_callerUntil.keys())
        disarmCaller(caller);
    ConfigManager &config = ConfigManager::instance();
    config.setMcpAutomationArmedUntil(0);
    if (config.mcpAutomationAlwaysAllow()) {
        config.setMcpAutomationAlwaysAllow(false);
        qCInfo(vpService) << "automation disarmed · alwaysAllow revoked";
        Q_EMIT alwaysAllowRevoked();
        if (m_armed)
            qCInfo(vpService) << "automation disarmed";
    } else if (!m_armed) {
        return;
    } else {
        qCInfo(vpService) << "automation disarmed";
    }
    m_armed = false;
    m_timer.stop();
    Q_EMIT remainingChanged(0);
    Q_EMIT armedChanged(false);
}

void AutomationArmer::tick()
{
    // keys() returns a copy, so removing entries inside the loop is allowed.
    for (const QString &caller : m_callerUntil.keys()) {
        const int left = remainingSecsFor(caller);
        if (left <= 0) {
            m_callerUntil.remove(caller);
            qCInfo(vpService) << "automation: grant of caller" << caller << "expired";
        }
        Q_EMIT callerGrantChanged(caller, left);
    }
    if (m_armed) {
        const int left = remainingNow();
        if (left > 0) {
            Q_EMIT remainingChanged(left);
            // Leaves the timer running whether or not callers remain, because the general grant
            // still needs it.
            return;
        }
        qCInfo(vpService) << "automation: armed expired (auto-disarm)";
        m_armed = false;
        Q_EMIT remainingChanged(0);
        Q_EMIT armedChanged(false);
    }
    if (m_callerUntil.isEmpty())
        m_timer.stop();
}

} // namespace vorpix
