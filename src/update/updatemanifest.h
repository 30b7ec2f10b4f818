#pragma once

#include <QByteArray>
#include <QString>

namespace vorpix::updatemanifest {

// The update manifest as the download server publishes it: one JSON object with
// "version", "notes", "download_url", "pub_date", "size", "sha256" and "signature".
struct Manifest {
    QString version;     // exactly as received
    QString notes;
    QString downloadUrl;
    QString pubDate;
    qint64 size = 0;     // 0: not given (negative, not a number or too large)
    QString sha256;      // trimmed, lower-case
    QString signature;   // trimmed base64 of a minisign signature file
};

struct Parsed {
    bool ok = false;
    QString error; // the JSON parser's text when not ok
    Manifest manifest;
};

// Reads a manifest from the bytes of a reply. Not ok when the bytes are not JSON or
// not an object; a field that is missing or of another type reads as empty (or 0).
// A free function over a byte buffer: safe on any input.
Parsed parse(const QByteArray &body);

// A version text the program accepts from a manifest: an optional "v", digits and
// dots, then a suffix of letters, digits, dots and hyphens ("3.9.6", "v3.10.0",
// "3.9.6-beta.1"), at most 64 characters. It becomes part of a file name, so
// nothing else passes.
bool isPlainVersion(const QString &version);

} // namespace vorpix::updatemanifest
