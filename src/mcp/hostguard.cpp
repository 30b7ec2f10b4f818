#include "mcp/hostguard.h"

#include <QJsonObject>
#include <QStringList>

namespace vorpix::hostguard {

QJsonArray chainToJson(const QList<HostProc> &chain)
{
    QJsonArray out;
    for (const HostProc &p : chain)
        out.append(QJsonObject{{QStringLiteral("pid"), double(p.pid)},
                               {QStringLiteral("created"), double(p.created)},
                               {QStringLiteral("exe"), p.exe},
                               {QStringLiteral("dir"), p.dir}});
    return out;
}

QList<HostProc> chainFromJson(const QJsonArray &array)
{
    QList<HostProc> chain;
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject();
        const double pid = o.value(QStringLiteral("pid")).toDouble();
        if (pid <= 0)
            continue;
        chain.append({quint64(pid), qint64(o.value(QStringLiteral("created")).toDouble()),
                      o.value(QStringLiteral("exe")).toString(), o.value(QStringLiteral("dir")).toString()});
    }
    return chain;
}

QString describeChain(const QList<HostProc> &chain)
{
    QStringList parts;
    for (const HostProc &p : chain)
        parts << QStringLiteral("%1(%2)").arg(p.exe).arg(p.pid);
    return parts.isEmpty() ? QStringLiteral("(empty)") : parts.join(QStringLiteral(" ← "));
}

} // namespace vorpix::hostguard
