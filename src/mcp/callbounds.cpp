#include "mcp/callbounds.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <deque>

namespace vorpix::callbounds {

namespace {

constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kHourMs = 60 * kMinuteMs;

struct Entry {
    const char *tool;
    Bound bound;
    const char *leaves;   // what one call leaves, for the refusal: "a pin over the user's desktop"
    const char *counted;  // what the count counts: "pins that AI clients made are open"
};

const Entry kEntries[] = {
    {"pin_shot", {Pile::Pins, 10, 20, 0}, "puts a pin window over the user's desktop", "pins made for AI clients are open"},
    {"launch_app", {Pile::Programs, 10, 0, 60}, "starts a program on the user's desktop", nullptr},
    {"background_launch", {Pile::BackgroundPrograms, 10, 0, 60}, "starts a program on the background desktop", nullptr},
    {"recording_start", {Pile::Recordings, 6, 0, 30}, "starts a screen recording that is kept as a file", nullptr},
};

const Entry *entryOf(const QString &tool)
{
    for (const Entry &entry : kEntries) {
        if (tool == QLatin1String(entry.tool))
            return &entry;
    }
    return nullptr;
}

// The times of the calls that ran, by tool, within the last hour.
QHash<QString, std::deque<qint64>> &calls()
{
    static QHash<QString, std::deque<qint64>> c;
    return c;
}

QHash<int, std::function<int()>> &counters()
{
    static QHash<int, std::function<int()>> c;
    return c;
}

std::deque<qint64> &recent(const QString &tool, qint64 nowMs)
{
    std::deque<qint64> &times = calls()[tool];
    while (!times.empty() && nowMs - times.front() >= kHourMs)
        times.pop_front();
    return times;
}

} // namespace

const Bound *boundOf(const QString &tool)
{
    const Entry *entry = entryOf(tool);
    return entry ? &entry->bound : nullptr;
}

void setLiveCounter(Pile pile, std::function<int()> count)
{
    counters()[int(pile)] = std::move(count);
}

McpToolDispatcher::Refusal check(const QString &tool, qint64 nowMs)
{
    const Entry *entry = entryOf(tool);
    if (!entry)
        return {};
    const Bound &bound = entry->bound;
    const std::deque<qint64> &times = recent(tool, nowMs);
    const auto lastMinute = std::count_if(times.cbegin(), times.cend(), [&](qint64 t) { return nowMs - t < kMinuteMs; });
    if (bound.perMinute > 0 && lastMinute >= bound.perMinute) {
        // The oldest call of the minute leaves it first.
        const auto oldest = std::find_if(times.cbegin(), times.cend(), [&](qint64 t) { return nowMs - t < kMinuteMs; });
        const qint64 waitS = oldest == times.cend() ? 1 : (kMinuteMs - (nowMs - *oldest) + 999) / 1000;
        return {QStringLiteral("too many calls: %1 in a minute, at most %2").arg(lastMinute).arg(bound.perMinute),
                QStringLiteral("Refused: %1 ran %2 times in the last minute, and each call %3 — at most %4 calls a "
                               "minute. Nothing was done. Wait %5 s before the next call, and ask the user whether "
                               "they want more.")
                    .arg(tool)
                    .arg(lastMinute)
                    .arg(QLatin1String(entry->leaves))
                    .arg(bound.perMinute)
                    .arg(waitS)};
    }
    if (bound.atOnce > 0) {
        const std::function<int()> &count = counters().value(int(bound.pile));
        const int there = count ? count() : 0;
        if (there >= bound.atOnce)
            return {QStringLiteral("too many at once: %1, at most %2").arg(there).arg(bound.atOnce),
                    QStringLiteral("Refused: %1 %2 already — at most %3 at once, since each call %4. Nothing was "
                                   "done. Ask the user to close the ones they no longer need, then try again.")
                        .arg(there)
                        .arg(QLatin1String(entry->counted))
                        .arg(bound.atOnce)
                        .arg(QLatin1String(entry->leaves))};
    }
    if (bound.perHour > 0 && qsizetype(times.size()) >= bound.perHour)
        return {QStringLiteral("too many calls: %1 in an hour, at most %2").arg(times.size()).arg(bound.perHour),
                QStringLiteral("Refused: %1 ran %2 times in the last hour, and each call %3 — at most %4 calls an "
                               "hour. Nothing was done. Ask the user before doing more of this.")
                    .arg(tool)
                    .arg(times.size())
                    .arg(QLatin1String(entry->leaves))
                    .arg(bound.perHour)};
    return {};
}

void noteCall(const QString &tool, qint64 nowMs)
{
    if (entryOf(tool))
        recent(tool, nowMs).push_back(nowMs);
}

void resetForTesting()
{
    calls().clear();
}

} // namespace vorpix::callbounds
