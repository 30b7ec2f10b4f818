/*
 * Measures how late a 10 ms timer fires on the application's thread, as a sign of how long that
 * thread was busy elsewhere. The timer's lambda and the shared state live until the first tick at
 * or past the window's end, which sums up the stalls and logs them.
 */
#include "capture/overlay/jankprobe.h"

#include "base/logger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace vorpix::jank {

namespace {
constexpr int kJankTickMs = 10;
constexpr qint64 kJankStallMs = 40;
} // namespace

void probeMainThread(const QString &label, int windowMs)
{
    struct State {
        QElapsedTimer clock;
        qint64 lastTick = 0;
        QList<std::pair<qint64, qint64>> stalls;
    };
    auto state = std::make_shared<State>();
    state->clock.start();

    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(kJankTickMs);
    QObject::connect(timer, &QTimer::timeout, timer, [state, timer, label, windowMs] {
        const qint64 now = state->clock.elapsed();
        const qint64 gap = now - state->lastTick;
        // With the last tick at 100 ms and this one at 165 ms, the gap of 65 ms is stored as {100,
        // 65}.
        if (gap > kJankStallMs)
            state->stalls.append({state->lastTick, gap});
        state->lastTick = now;
        // Checked after the gap is stored, so a stall that runs past the window's end still
        // counts.
        if (now < windowMs)
            return;
        // Cleanup comes before the log check, so the timer goes away even when nothing is logged.
        timer->stop();
        timer->deleteLater();
        if (!vpCapture().isInfoEnabled())
            return;
        QStringList items;
        qint64 longest = 0;
        qint64 total = 0;
        for (const auto &[start, duration] : std::as_const(state->stalls)) {
            items.append(QStringLiteral("@%1ms stalled %2ms").arg(start).arg(duration));
            longest = std::max(longest, duration);
            total += duration;
        }
        const QString tail = items.isEmpty() ? QString() : QStringLiteral(" · ") + items.join(QStringLiteral(" , "));
        qCInfo(vpCapture).noquote()
            << QStringLiteral("Main thread stalls · %1 · within %2ms, stalls over %3ms = %4 · longest %5ms · total "
                              "%6ms%7")
                   .arg(label)
                   .arg(windowMs)
                   .arg(kJankStallMs)
                   .arg(items.size())
                   .arg(longest)
                   .arg(total)
                   .arg(tail);
    });
    timer->start();
}

} // namespace vorpix::jank
