#include "update/minisign.h"

#include <QList>

#include <sodium.h>

namespace vorpix::minisign {

namespace {

constexpr int kKeyIdBytes = 8;

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The first line that is neither empty nor a comment.
QByteArray keyLine(const QString &publicKey)
{
    for (const QByteArray &line : publicKey.toLatin1().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith("untrusted comment:"))
            return trimmed;
    }
    return {};
}

} // namespace

bool verify(const QByteArray &message, const QByteArray &signatureFile, const QString &publicKey, QString *error)
{
    if (sodium_init() < 0)
        return failWith(error, QStringLiteral("signature check unavailable (libsodium)"));
    const QByteArray key = QByteArray::fromBase64(keyLine(publicKey), QByteArray::AbortOnBase64DecodingErrors);
    if (key.size() != 2 + kKeyIdBytes + int(crypto_sign_PUBLICKEYBYTES) || !key.startsWith("Ed"))
        return failWith(error, QStringLiteral("public key malformed"));

    QList<QByteArray> lines = signatureFile.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (lines.size() < 4 || !lines.at(0).startsWith("untrusted comment:")
        || !lines.at(2).startsWith("trusted comment: "))
        return failWith(error, QStringLiteral("signature file malformed"));
    const QByteArray sig = QByteArray::fromBase64(lines.at(1), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray global = QByteArray::fromBase64(lines.at(3), QByteArray::AbortOnBase64DecodingErrors);
    if (sig.size() != 2 + kKeyIdBytes + int(crypto_sign_BYTES) || global.size() != int(crypto_sign_BYTES))
        return failWith(error, QStringLiteral("signature file malformed"));
    const QByteArray algorithm = sig.left(2);
    if (algorithm != "Ed" && algorithm != "ED")
        return failWith(error, QStringLiteral("signature algorithm unsupported"));
    if (sig.mid(2, kKeyIdBytes) != key.mid(2, kKeyIdBytes))
        return failWith(error, QStringLiteral("signed with another key"));

    const auto *pk = reinterpret_cast<const unsigned char *>(key.constData() + 2 + kKeyIdBytes);
    const auto *signature = reinterpret_cast<const unsigned char *>(sig.constData() + 2 + kKeyIdBytes);
    QByteArray signedBytes = message;
    if (algorithm == "ED") {
        QByteArray digest(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
        crypto_generichash(reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()),
                           reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()), nullptr, 0);
        signedBytes = digest;
    }
    if (crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char *>(signedBytes.constData()),
                                    size_t(signedBytes.size()), pk)
        != 0)
        return failWith(error, QStringLiteral("signature does not match"));

    // The trusted comment is signed too, together with the signature.
    const QByteArray trusted = sig.mid(2 + kKeyIdBytes) + lines.at(2).mid(int(qstrlen("trusted comment: ")));
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(global.constData()),
                                    reinterpret_cast<const unsigned char *>(trusted.constData()), size_t(trusted.size()),
                                    pk)
        != 0)
        return failWith(error, QStringLiteral("trusted comment signature does not match"));
    return true;
}

} // namespace vorpix::minisign
