#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vorpix::minisign {

// Checks a detached signature in the minisign format: an untrusted comment line, the
// signature ("Ed" over the message, or "ED" over its BLAKE2b-512 digest), a trusted
// comment line and the Ed25519 signature over the signature and the trusted comment.
// `publicKey` is the key's base64 line (the second line of a minisign .pub file; a
// whole .pub file is accepted too). True only when the key ids match and both
// signatures hold; otherwise `error` says what failed, in one line of the user's
// language.
bool verify(const QByteArray &message, const QByteArray &signatureFile, const QString &publicKey,
            QString *error = nullptr);

// The four lines of a signature file, decoded (line ends "\n" or "\r\n"; the untrusted
// comment is not interpreted). Empty when a line is missing, a base64 line does not
// decode to its size, or the third line lacks "trusted comment: ".
struct SignatureFile {
    QByteArray algorithm;       // 2 bytes: "Ed" or "ED" in a signature worth checking
    QByteArray keyId;           // 8 bytes
    QByteArray signature;       // 64 bytes
    QByteArray trustedComment;  // after "trusted comment: "
    QByteArray globalSignature; // 64 bytes
};
std::optional<SignatureFile> parseSignatureFile(const QByteArray &text);

// A public key's base64 line, decoded. Empty unless it is 42 bytes.
struct PublicKey {
    QByteArray algorithm; // 2 bytes
    QByteArray keyId;     // 8 bytes
    QByteArray key;       // 32 bytes
};
std::optional<PublicKey> decodePublicKey(const QByteArray &base64Line);

// The Ed25519 signature over `signedBytes` (the message, or its 64-byte digest for
// "ED") and the global signature over the signature and the trusted comment.
bool signatureHolds(const SignatureFile &signature, const PublicKey &key, const QByteArray &signedBytes);
bool trustedCommentHolds(const SignatureFile &signature, const PublicKey &key);

} // namespace vorpix::minisign
