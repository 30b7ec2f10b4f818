#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QNetworkAccessManager;
class QNetworkRequest;
class QObject;

namespace vorpix::manifestfetch {

// Reading the update manifest, in this process or in a short-lived child process.
// A request over HTTPS loads the TLS libraries (libssl, libcrypto and Qt's TLS
// backend, about 4 MB of pages) into the process that makes it, and nothing unloads
// them: the program idle in the tray reads the manifest through a child, so they come
// and go with that child.

struct Answer {
    QByteArray body;
    QString error; // empty when the body arrived
    bool timedOut = false;
};
using Done = std::function<void(const Answer &)>;

// The option that makes the program such a child: it reads the manifest at
// UpdateService::manifestUrl() and writes it to its standard output.
inline constexpr char kChildOption[] = "--update-manifest";
// The line on the child's standard error that carries the request's error.
inline constexpr char kChildErrorPrefix[] = "update-manifest-error: ";

// The request the manifest is read with.
QNetworkRequest request(const QString &url);

// Reads `url` over `network`. `done` runs once, on `context`'s thread (not at all if
// `context` goes first); after `timeoutMs` the request is given up (timedOut).
void fetchHere(QNetworkAccessManager *network, const QString &url, int timeoutMs, QObject *context, Done done);

// Runs `program` with `arguments` (this program with kChildOption) and takes what it
// writes to its standard output as the body when it ends with 0; otherwise the error
// is the kChildErrorPrefix line of its standard error. After `timeoutMs` the child is
// killed (timedOut). `done` as above.
void fetchInChild(const QString &program, const QStringList &arguments, int timeoutMs, QObject *context, Done done);

// The child's side: reads `url` and writes the body to standard output (0), or the
// error as the kChildErrorPrefix line on standard error (1). Runs its own event loop.
int runChild(const QString &url, int timeoutMs);

} // namespace vorpix::manifestfetch
