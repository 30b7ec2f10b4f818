#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// How both MCP servers (the sidecar vorpix-mcp and "vorpix --mcp") read JSON-RPC 2.0
// from their standard input: one message per line, read by bytes. One piece of code
// for both, free of any I/O, so it can be driven (and fuzzed) with bytes alone.
namespace vorpix::jsonrpc {

// The longest line read, as the bridge between a server and the program allows: a
// longer one is answered with an error and its bytes are dropped as they come.
inline constexpr qsizetype kMaxLineBytes = 4 * 1024 * 1024;

struct Line {
    QByteArray bytes;     // without its LF (and a CR before it)
    bool tooLong = false; // longer than the limit: `bytes` holds nothing of it
};

// What is left of a line between two reads.
struct LineBuffer {
    QByteArray pending;
    bool overflowing = false; // the current line has passed the limit
};

// Appends `bytes` (NUL bytes and all) and returns the lines they complete, in order. A
// line that passes `maxBytes` is returned once, marked too long, at its LF.
QList<Line> takeLines(LineBuffer &buffer, QByteArrayView bytes, qsizetype maxBytes = kMaxLineBytes);
// At the end of input: the last line when it had no LF.
std::optional<Line> finishLines(LineBuffer &buffer);

// JSON-RPC error codes.
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kInvalidParams = -32602;

// What to do with one line: the requests in it, and the error replies owed at once
// (for a line that is no JSON, holds a NUL byte, is too long, or for a malformed
// message: one whose id, method, progress token, tool or prompt name or resource URI
// passes its bound in clientbounds is refused here, before a server logs or
// forwards any of it). `batch` is true for a JSON array of requests, whose replies go back as one
// array; batches are answered only in protocol versions that have them.
struct Incoming {
    QList<QJsonObject> requests;
    QList<QJsonObject> errors;
    bool batch = false;
};
Incoming parseLine(const Line &line, const QString &protocolVersion);

// Whether the protocol version has JSON-RPC batches (only "2025-03-26").
bool versionHasBatches(const QString &protocolVersion);

// A JSON-RPC error reply.
QJsonObject errorReply(const QJsonValue &id, int code, const QString &message);

// Reads standard input (file descriptor 0) by bytes until it ends, handing each line
// to `handle`. Used by both servers' readers.
void readStdinLines(const std::function<void(const Line &line)> &handle);

} // namespace vorpix::jsonrpc
