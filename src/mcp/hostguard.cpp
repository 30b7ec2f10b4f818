#include "mcp/hostguard.h"

#include "mcp/clientbounds.h"

#include <QJsonObject>
#include <QStringList>

#include <cmath>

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
        // As deep as any chain is built, no deeper.
        if (chain.size() == clientbounds::kMaxChainLength)
            break;
        const QJsonObject o = v.toObject();
        // Numbers a client sent: only those an id or a time can be are converted.
        const double pid = o.value(QStringLiteral("pid")).toDouble();
        if (!(pid >= 1 && pid < 18446744073709551616.0))
            continue;
        const double created = o.value(QStringLiteral("created")).toDouble();
        const QString exe = o.value(QStringLiteral("exe")).toString();
        const QString dir = o.value(QStringLiteral("dir")).toString();
        // A name or folder longer than a path can be names no process.
        if (exe.size() > clientbounds::kMaxPathChars || dir.size() > clientbounds::kMaxPathChars)
            continue;
        chain.append({quint64(pid), std::abs(created) < 9.2e18 ? qint64(created) : 0, exe, dir});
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
