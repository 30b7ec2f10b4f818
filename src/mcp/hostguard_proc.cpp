// The launching chain of a process, read from /proc.

#include "mcp/hostguard.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace vorpix::hostguard {

namespace {

// Where a chain ends: the system's process manager, the login and remote-login
// programs and the desktop session's own manager. Our caller's chain never includes them.
bool isLinuxBoundary(const QString &exe)
{
    static const QSet<QString> names{QStringLiteral("systemd"), QStringLiteral("init"), QStringLiteral("sshd"),
                                     QStringLiteral("login"), QStringLiteral("gdm-session-worker"),
                                     QStringLiteral("lightdm"), QStringLiteral("sddm"),
                                     QStringLiteral("gnome-session-binary"), QStringLiteral("xfce4-session"),
                                     QStringLiteral("ksmserver"), QStringLiteral("plasma_session")};
    return names.contains(exe.trimmed().toLower());
}

struct ProcInfo {
    bool ok = false;
    quint64 parent = 0;
    qint64 startTicks = 0;
    QString exe;
    QString path;
};

ProcInfo readProc(quint64 pid)
{
    ProcInfo info;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return info;
    const QByteArray line = stat.readAll();
    // "pid (comm) state ppid …": comm may hold blanks and parentheses; the last ")" ends it.
    const qsizetype close = line.lastIndexOf(')');
    const qsizetype open = line.indexOf('(');
    if (open < 0 || close < open)
        return info;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 20)
        return info;
    info.parent = fields.at(1).toULongLong();
    info.startTicks = fields.at(19).toLongLong();
    info.path = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    info.exe = info.path.isEmpty() ? QString::fromUtf8(line.mid(open + 1, close - open - 1))
                                   : QFileInfo(info.path).fileName();
    info.ok = true;
    return info;
}

QString dirOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QString() : path.left(slash).toLower();
}

} // namespace

QList<HostProc> buildHostChainFromProc(quint64 startPid, int depth)
{
    QList<HostProc> chain;
    ProcInfo current = readProc(startPid);
    if (startPid == 0 || !current.ok)
        return chain;
    // Start ticks stand in for creation times: they order processes and tell a reused id.
    chain.append({startPid, current.startTicks, current.exe, QString()});
    QSet<quint64> visited{startPid};
    while (chain.size() < depth) {
        const quint64 parentPid = current.parent;
        if (parentPid == 0 || visited.contains(parentPid))
            break;
        const ProcInfo parent = readProc(parentPid);
        if (!parent.ok || isLinuxBoundary(parent.exe) || parent.startTicks > current.startTicks)
            break;
        QString dir = dirOf(parent.path);
        if (dir == QLatin1String("/usr") || dir.startsWith(QLatin1String("/usr/")))
            dir.clear();
        chain.append({parentPid, parent.startTicks, parent.exe, dir});
        visited.insert(parentPid);
        current = parent;
    }
    return chain;
}

HostProc processEntry(quint64 pid, QString *path)
{
    const ProcInfo info = readProc(pid);
    if (pid == 0 || !info.ok)
        return {};
    if (path)
        *path = info.path;
    return {pid, info.startTicks, info.exe, dirOf(info.path)};
}

int matchHost(const QList<HostProc> &chain, const HostProc &target, const QString &targetPath)
{
    if (chain.isEmpty() || target.pid == 0)
        return 0;
    for (const HostProc &p : chain)
        if (p.pid == target.pid && (p.created == target.created || p.created < 1 || target.created < 1))
            return 1;
    const QString dir = dirOf(targetPath.trimmed());
    if (!dir.isEmpty())
        for (const HostProc &p : chain)
            if (!p.dir.isEmpty() && p.dir == dir)
                return 3;
    return 0;
}

QList<HostProc> mergeChains(QList<HostProc> trusted, const QList<HostProc> &claimed)
{
    for (const HostProc &p : claimed) {
        const bool known = std::any_of(trusted.cbegin(), trusted.cend(), [&](const HostProc &t) { return t.pid == p.pid; });
        if (!known)
            trusted.append(p);
    }
    return trusted;
}

} // namespace vorpix::hostguard
