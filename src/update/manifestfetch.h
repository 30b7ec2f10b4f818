#pragma once

#include "base/wording.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace vorpix::http {
struct Request;
}

namespace vorpix::manifestfetch {

// Reading the update manifest, in this process or in a short-lived child process.
// A request over HTTPS loads the TLS libraries (libssl, libcrypto and Qt's TLS
// backend, about 4 MB of pages) into the process that makes it, and nothing unloads
// them: the program idle in the tray reads the manifest through a child, so they come
// and go with that child.

struct Answer {
    QByteArray body;
    Wording error; // empty when the body arrived
    bool timedOut = false;
    bool tooLarge = false; // the body went past kMaxBodyBytes and was not read on
};
using Done = std::function<void(const Answer &)>;

// The most of a manifest that is read. A real one is a few kilobytes (the version, the
// release notes, a URL, a checksum and a signature); a server that sends more is broken
// or hostile, and its body is not held in memory.
inline constexpr qint64 kMaxBodyBytes = 1024 * 1024;

// The option that makes the program such a child: it reads the manifest at
// UpdateService::manifestUrl() and writes it to its standard output.
inline constexpr char kChildOption[] = "--update-manifest";
// The line on the child's standard error that carries the request's error, in the
// child's language (for a person who runs it)…
inline constexpr char kChildErrorPrefix[] = "update-manifest-error: ";
// … and the line after it with the same error kept by what it says (Wording::stored, in
// base64url: no words of any language on a terminal), which the parent words in its own
// language when it shows it.
inline constexpr char kChildReasonPrefix[] = "update-manifest-reason: ";
// The line on the child's standard error that says the body was too large.
inline constexpr char kChildTooLargeLine[] = "update-manifest-too-large";

// The request the manifest is read with: no more than kMaxBodyBytes of body, and
// `timeoutMs` in all.
http::Request request(const QString &url, int timeoutMs);

// Reads `url`. `done` runs once, on `context`'s thread (not at all if `context` goes
// first); after `timeoutMs` the request is given up (timedOut), and a body declared or
// found larger than kMaxBodyBytes is given up at once (tooLarge).
void fetchHere(const QString &url, int timeoutMs, QObject *context, Done done);

// Runs `program` with `arguments` (this program with kChildOption) and takes what it
// writes to its standard output as the body when it ends with 0; otherwise the error
// is the kChildReasonPrefix line of its standard error (the kChildErrorPrefix line as it
// stands when there is none). After `timeoutMs` the child is
// killed (timedOut), and so is a child that writes more than kMaxBodyBytes or says
// its body was too large (tooLarge). `done` as above.
void fetchInChild(const QString &program, const QStringList &arguments, int timeoutMs, QObject *context, Done done);

// The child's side: reads `url` and writes the body to standard output (0), or the
// error as the kChildErrorPrefix and kChildReasonPrefix lines on standard error (1), or
// the kChildTooLargeLine when the body was too large. Runs its own event loop.
int runChild(const QString &url, int timeoutMs);

} // namespace vorpix::manifestfetch
