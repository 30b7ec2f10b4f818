#include "capture/input/automationarmer.h"

#include "base/logger.h"
#include "config/configmanager.h"

#include <QDateTime>

namespace vorpix {

namespace {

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
    m_timer.setParent(this);
    m_timer.setObjectName(QStringLiteral("countdown"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &AutomationArmer::tick);
    // A grant from before a restart that still has time left.
    if (remainingNow() > 0) {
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

void AutomationArmer::disarm()
{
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
    const int left = remainingNow();
    if (left > 0) {
        Q_EMIT remainingChanged(left);
        return;
    }
    qCInfo(vpService) << "automation: armed expired (auto-disarm)";
    m_armed = false;
    m_timer.stop();
    Q_EMIT remainingChanged(0);
    Q_EMIT armedChanged(false);
}

} // namespace vorpix
