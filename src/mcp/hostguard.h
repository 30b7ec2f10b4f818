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

} // namespace vorpix::hostguard
