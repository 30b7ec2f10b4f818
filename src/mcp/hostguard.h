#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

// The launching chain of an MCP client: the process that spoke to us, its parent, and
// so on up to the session's shell. Tools refuse to type into or click a window of a
// process in this chain (the client's own terminal or host application).
namespace vorpix::hostguard {

struct HostProc {
    quint64 pid = 0;
    qint64 created = 0; // ms since the epoch, 0 when unknown
    QString exe;        // file name of the executable
    QString dir;        // its folder, normalised; empty for system folders and element 0
    bool operator==(const HostProc &) const = default;
};

QJsonArray chainToJson(const QList<HostProc> &chain);
QList<HostProc> chainFromJson(const QJsonArray &array);
// "name(pid) ← parent(pid) ← …" for logs and messages.
QString describeChain(const QList<HostProc> &chain);

// The chain of a running process from the system's process table: the process, its
// parent and so on, ending before the session's manager, a login program or init, at
// a parent that started after its child (a reused id), or at `depth` elements.
// Folders under /usr (the system's own) are left empty. Empty for an unknown process.
QList<HostProc> buildHostChainFromProc(quint64 startPid, int depth = 32);
// One running process as a chain element would describe it (its folder kept even
// under /usr, as `path` is needed to match by folder); pid 0 when it is gone.
HostProc processEntry(quint64 pid, QString *path = nullptr);
// Whether a process (of a window a tool is about to act on) belongs to the chain:
// 0 no, 1 the same process, 3 a program in the folder of a chain member.
int matchHost(const QList<HostProc> &chain, const HostProc &target, const QString &targetPath);

// The chain we found ourselves, followed by the processes a client claims that are
// not in it: what a client says can only add to the guard, never remove from it.
QList<HostProc> mergeChains(QList<HostProc> trusted, const QList<HostProc> &claimed);

} // namespace vorpix::hostguard
