#pragma once

#include <QString>

#include <sys/types.h>

namespace vorpix::localsockets {

// The per-user folder that holds this program's local sockets and the single-instance
// lock (the single-instance guard, the MCP bridge). Every process of the user computes
// the same path without the environment (MCP clients start the sidecar with a bare
// one): "/run/user/<uid>" when it exists, belongs to the user and is closed to others,
// otherwise "/tmp/vorpix-<uid>", created 0700. When that one exists with another owner
// or a looser mode (someone else made it first), it is refused, never repaired, and a
// folder nobody else can create is used instead: ".cache/vorpix-<host>" under the home
// folder of the password database (the host keeps a home shared over the network
// apart). Nothing of the environment enters the choice, so the program, its sidecar and
// "--mcp" started by an MCP client with a bare environment all meet in one folder; the
// first fallback of a process is logged as a warning. The environment variable VORPIX_SOCKET_DIR, when set,
// names the folder instead (tests and diagnostics); it must be an absolute path and the
// same ownership checks apply to it, without a fallback.
// Returns an empty text and fills `error` when no safe folder can be had.
QString socketDir(QString *error = nullptr);

// Why socketDir() is not the usual folder (empty when it is): one line for the user.
QString socketDirNotice();

// The folders socketDir() tries, in order, after VORPIX_SOCKET_DIR.
struct SocketDirCandidates {
    QByteArray runtime;    // "/run/user/<uid>": used only when it is already there and private
    QByteArray shared;     // "/tmp/vorpix-<uid>": created 0700 when missing
    QByteArray home;       // the fallback under the home folder: created 0700 when missing
};
// The choice among `candidates`; `notice` says why the fallback was taken (empty when
// the runtime or shared folder served).
QString chooseSocketDir(const SocketDirCandidates &candidates, QString *error, QString *notice);

// The suffix every socket name of the program carries after its base: ".dev" in the
// development world, then ".p" and 8 hex digits of the SHA-1 of the lower-cased
// portable data directory in portable mode (so portable copies in different folders
// run side by side).
QString nameSuffix();

// Full path of the named socket inside socketDir(); empty (with `error`) when the
// folder is unsafe or the path is too long for a Unix socket address.
QString socketPath(const QString &name, QString *error = nullptr);

// Removes `path` when it is a socket file of this user (not a regular file, folder or
// link). Only the holder of the single-instance lock calls it: a socket at its path can
// only be one a crashed owner left behind. True when a file was removed.
bool removeSocketFile(const QString &path);

// The credentials of the peer of a connected Unix socket. False when they cannot
// be read.
struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
};
bool peerCredentials(qintptr socketDescriptor, PeerCredentials *out);

// True when the peer of the connected socket runs under this process's user id.
bool isPeerSameUser(qintptr socketDescriptor);

} // namespace vorpix::localsockets
