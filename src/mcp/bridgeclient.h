#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class QLocalSocket;

// The client side of the bridge to the running program, as the sidecar and the
// headless stdio server use it: connect to the bridge socket of the user's private
// socket folder, make sure the listener runs under our own user, send one request
// line and read the first reply line.
namespace vorpix::bridgeclient {

// Full path of the bridge socket; empty when the socket folder is unsafe.
QString socketPath();

// Connects within `waitMs` and checks that the listener runs under `expectedUid`: a
// socket of somebody else must never receive our token or our calls. False (and the
// socket aborted) otherwise.
bool connect(QLocalSocket &socket, int waitMs, uint expectedUid);

// How an attempt to reach the program ended.
enum class Reach {
    Connected,
    Absent, // no program listens there (no socket, or nobody behind it)
    Busy,   // the program listens but took no connection: its queue of them is full
};

// As connect(), but a socket whose listener takes no connection within `waitMs` (the
// program runs, and its queue of connections is full) is asked again, a little later
// each time, for up to `busyWaitMs` in all: it is busy, not absent.
Reach reach(QLocalSocket &socket, int waitMs, uint expectedUid, int busyWaitMs);
// How long the clients ask a busy program again before a call is answered "busy".
inline constexpr int kBusyConnectMs = 5000;

// How an exchange ended.
enum class Ending {
    Reply,    // a line came (the busy line, when the program stayed busy all along)
    Closed,   // the program closed the connection without a line
    TimedOut, // nothing whole came within the time
};

// Writes `request` as one compact JSON line, then reads until the first LF, the end
// of the connection or `timeoutMs`. The bytes before the first LF, or nothing when
// no whole line came. A program that turns the connection away as busy (it holds as
// many connections as it takes) read nothing of it: the request goes again on a new
// connection, a little later each time, while the time lasts. `elapsedMs` is the time
// from the first write to the end, those waits included. Disconnects, unless
// `keepOpen` and the reply came alone and whole: then the connection can carry the
// next request (the bridge answers a connection's lines in order).
std::optional<QByteArray> exchange(QLocalSocket &socket, const QJsonObject &request, int timeoutMs, int *elapsedMs,
                                   bool keepOpen = false, Ending *ending = nullptr);

// True when a connection kept after an exchange can carry another request: still
// connected, and nothing arrived since (a closed end or a stray line means the
// program went away or the connection is out of step).
bool canCarryAnother(QLocalSocket &socket);

} // namespace vorpix::bridgeclient
