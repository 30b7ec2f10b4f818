/*
 * Draws a new Ed25519 key pair and a random key id through libsodium, then writes the public key
 * and signatures as minisign text; both carry the same id, which ties a signature to its key.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <sodium.h>

// A throw-away minisign key pair that signs like the minisign tool does.
struct KeyPair {
    // Sized here because the constructor fills it in place, taking the byte count from its size.
    QByteArray id = QByteArray(8, '\0');
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    KeyPair()
    {
        crypto_sign_keypair(pk, sk);
        randombytes_buf(id.data(), size_t(id.size()));
    }
    QString publicLine() const
    {
        // 2 + 8 + 32 = 42 bytes, so 56 Base64 characters without padding.
        return QString::fromLatin1(QByteArray(QByteArray("Ed") + id + QByteArray(reinterpret_cast<const char *>(pk), sizeof pk)).toBase64());
    }
    QByteArray detached(const QByteArray &data) const
    {
        QByteArray sig(crypto_sign_BYTES, Qt::Uninitialized);
        crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()), sk);
        return sig;
    }
    // A minisign signature file; `prehash` signs the BLAKE2b-512 digest ("ED").
    QByteArray sign(const QByteArray &message, bool prehash = true) const
    {
        QByteArray signedBytes = message;
        if (prehash) {
            // 64 bytes; the null key below makes the hash unkeyed.
            signedBytes = QByteArray(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
            crypto_generichash(reinterpret_cast<unsigned char *>(signedBytes.data()), size_t(signedBytes.size()),
                               reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()),
                               nullptr, 0);
        }
        const QByteArray sig = detached(signedBytes);
        const QByteArray trusted = "timestamp:1760000000\tfile:manifest.json";
        // Covers the raw signature plus the comment text without its "trusted comment: " label, so
        // changing either one breaks verification.
        const QByteArray global = detached(sig + trusted);
        // The tag tells a verifier whether to hash the message first.
        return "untrusted comment: signature from minisign secret key\n" + QByteArray(QByteArray(prehash ? "ED" : "Ed") + id + sig).toBase64()
               + "\ntrusted comment: " + trusted + "\n" + global.toBase64() + "\n";
    }
};
