#include "mcp/lastshot.h"

#include "mcp/mcptools.h"

#include <QHash>
#include <QJsonArray>

#include <optional>

namespace vorpix::mcptools {

namespace {

struct Slots {
    QHash<QString, LastShot> byCaller;
    QHash<QString, quint64> lastUse;
    quint64 clock = 0;
};

Slots &slotStore()
{
    static Slots s;
    return s;
}

std::optional<QString> &currentCaller()
{
    static std::optional<QString> caller;
    return caller;
}

void dropLeastRecentlyUsed(Slots &s)
{
    while (s.byCaller.size() > kLastShotCallers) {
        auto oldest = s.lastUse.cbegin();
        for (auto it = s.lastUse.cbegin(); it != s.lastUse.cend(); ++it)
            if (it.value() < oldest.value())
                oldest = it;
        s.byCaller.remove(oldest.key());
        s.lastUse.remove(oldest.key());
    }
}

QString currentKey()
{
    const std::optional<QString> &caller = currentCaller();
    return caller ? callerKey(*caller) : QStringLiteral("(no caller)");
}

} // namespace

QString callerKey(const QString &caller)
{
    return caller + QLatin1Char('|') + hostguard::describeChain(callerHostChain());
}

LastShot &lastShotSlotFor(const QString &key)
{
    Slots &s = slotStore();
    s.lastUse.insert(key, ++s.clock);
    if (!s.byCaller.contains(key)) {
        s.byCaller.insert(key, LastShot());
        dropLeastRecentlyUsed(s);
    }
    return s.byCaller[key];
}

LastShot &lastShotSlot()
{
    return lastShotSlotFor(currentKey());
}

void forgetLastShotAfter(const QString &tool, const QJsonObject &result)
{
    if (tool == QLatin1String("screenshot_window"))
        return;
    const QJsonArray content = result.value(QStringLiteral("content")).toArray();
    for (const QJsonValue &item : content) {
        if (item.toObject().value(QStringLiteral("type")).toString() == QLatin1String("image")) {
            const QString key = currentKey();
            if (slotStore().byCaller.contains(key))
                lastShotSlotFor(key).valid = false;
            return;
        }
    }
}

QString callerOfCurrentCall()
{
    return currentCaller().value_or(QString());
}

CallerScope::CallerScope(const QString &caller)
    : m_saved(currentCaller().value_or(QString()))
    , m_hadSaved(currentCaller().has_value())
{
    currentCaller() = caller;
}

CallerScope::~CallerScope()
{
    if (m_hadSaved)
        currentCaller() = m_saved;
    else
        currentCaller().reset();
}

} // namespace vorpix::mcptools
