#pragma once

#include <QByteArray>
#include <QString>

namespace vorpix::minisign {

// Checks a detached signature in the minisign format: an untrusted comment line, the
// signature ("Ed" over the message, or "ED" over its BLAKE2b-512 digest), a trusted
// comment line and the Ed25519 signature over the signature and the trusted comment.
// `publicKey` is the key's base64 line (the second line of a minisign .pub file; a
// whole .pub file is accepted too). True only when the key ids match and both
// signatures hold; otherwise `error` says what failed, in one line.
bool verify(const QByteArray &message, const QByteArray &signatureFile, const QString &publicKey,
            QString *error = nullptr);

} // namespace vorpix::minisign
