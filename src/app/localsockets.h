#pragma once

#include <QString>

#include <sys/types.h>

namespace vorpix::localsockets {

// The per-user folder that holds this program's local sockets (the single-instance
// guard, the MCP bridge). Every process of the user computes the same path without
// the environment (MCP clients start the sidecar with a bare one): "/run/user/<uid>"
// when it exists, belongs to the user and is closed to others, otherwise
// "/tmp/vorpix-<uid>", created 0700 and refused when it exists with another owner or
// a looser mode. The environment variable VORPIX_SOCKET_DIR, when set, names the
// folder instead (tests and diagnostics); the same ownership checks apply to it.
// Returns an empty text and fills `error` when no safe folder can be had.
QString socketDir(QString *error = nullptr);

// The suffix every socket name of the program carries after its base: ".dev" in the
// development world, then ".p" and 8 hex digits of the SHA-1 of the lower-cased
// portable data directory in portable mode (so portable copies in different folders
// run side by side).
QString nameSuffix();

// Full path of the named socket inside socketDir(); empty (with `error`) when the
// folder is unsafe or the path is too long for a Unix socket address.
QString socketPath(const QString &name, QString *error = nullptr);

// Removes `path` when it is a socket nobody listens on any more (its owner died):
// a connect() is refused. Returns true when a stale socket was removed.
bool removeStaleSocket(const QString &path);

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
