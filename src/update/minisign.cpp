/*
 * Checks minisign signatures with libsodium: the base64 lines of the signature file and of the key
 * are cut into algorithm, key id and payload, and the Ed25519 checks run on those pieces. verify()
 * goes through the whole sequence and stops at the first step that fails, with a translated
 * reason. The decoders and the two signature checks can also be called alone; they look at sizes
 * and signatures and leave comparing the algorithm and the key id to the caller.
 */
#include "update/minisign.h"

#include <QCoreApplication>
#include <QList>

#include <sodium.h>

namespace vorpix::minisign {

namespace {

// The key id follows the 2-byte algorithm in both decoded blobs: 2 + 8 + 64 = 74 bytes for a
// signature, 2 + 8 + 32 = 42 for a key.
constexpr int kKeyIdBytes = 8;
constexpr char kTrustedPrefix[] = "trusted comment: ";

// The reasons are read by the user (the OCR engine's installer shows them): in the
// user's language.
bool failWith(QString *error, const char *text)
{
    if (error)
        *error = QCoreApplication::translate("vorpix::minisign", text);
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
    // An empty line decodes to 0 bytes instead of 42, so verify() reports a malformed key.
    return {};
}

bool verifyDetached(const QByteArray &signature, const QByteArray &message, const QByteArray &key)
{
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(message.constData()),
                                       size_t(message.size()), reinterpret_cast<const unsigned char *>(key.constData()))
           == 0;
}

} // namespace

std::optional<SignatureFile> parseSignatureFile(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // Four lines are needed and later ones are ignored: a final line end merely adds an empty
    // fifth.
    if (lines.size() < 4 || !lines.at(2).startsWith(kTrustedPrefix))
        return std::nullopt;
    const QByteArray sig = QByteArray::fromBase64(lines.at(1), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray global = QByteArray::fromBase64(lines.at(3), QByteArray::AbortOnBase64DecodingErrors);
    if (sig.size() != 2 + kKeyIdBytes + int(crypto_sign_BYTES) || global.size() != int(crypto_sign_BYTES))
        return std::nullopt;
    // sizeof counts the closing NUL, so 18 - 1 = 17 characters of prefix are skipped.
    return SignatureFile{sig.left(2), sig.mid(2, kKeyIdBytes), sig.mid(2 + kKeyIdBytes),
                         lines.at(2).mid(int(sizeof kTrustedPrefix) - 1), global};
}

std::optional<PublicKey> decodePublicKey(const QByteArray &base64Line)
{
    const QByteArray key = QByteArray::fromBase64(base64Line.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (key.size() != 2 + kKeyIdBytes + int(crypto_sign_PUBLICKEYBYTES))
        return std::nullopt;
    return PublicKey{key.left(2), key.mid(2, kKeyIdBytes), key.mid(2 + kKeyIdBytes)};
}

bool signatureHolds(const SignatureFile &signature, const PublicKey &key, const QByteArray &signedBytes)
{
    // sodium_init() returns 1 when the library is already set up, so repeated calls pass.
    return sodium_init() >= 0 && verifyDetached(signature.signature, signedBytes, key.key);
}

bool trustedCommentHolds(const SignatureFile &signature, const PublicKey &key)
{
    // The signed data is the 64 raw signature bytes directly followed by the comment text, without
    // its prefix.
    return sodium_init() >= 0
           && verifyDetached(signature.globalSignature, signature.signature + signature.trustedComment, key.key);
}

bool verify(const QByteArray &message, const QByteArray &signatureFile, const QString &publicKey, QString *error)
{
    if (sodium_init() < 0)
        return failWith(error, QT_TRANSLATE_NOOP("vorpix::minisign", "签名校验功能不可用（缺少 libsodium）"));
    const std::optional<PublicKey> key = decodePublicKey(keyLine(publicKey));
    if (!key || key->algorithm != "Ed")
        return failWith(error, QT_TRANSLATE_NOOP("vorpix::minisign", "签名公钥的格式不对"));
    const std::optional<SignatureFile> sig = parseSignatureFile(signatureFile);
    // The parser leaves the first line unread, so its prefix is checked here.
    if (!sig || !signatureFile.startsWith("untrusted comment:"))
        return failWith(error, QT_TRANSLATE_NOOP("vorpix::minisign", "签名文件的格式不对"));
    if (sig->algorithm != "Ed" && sig->algorithm != "ED")
        return failWith(error, QT_TRANSLATE_NOOP("vorpix::minisign", "签名用了不支持的算法"));
    if (sig->keyId != key->keyId)
        return failWith(error, QT_TRANSLATE_NOOP("vorpix::minisign", "签名用的是另一把密钥"));

    QByteArray signedBytes = message;
    if (sig->algorithm == "ED") {
        // The 64-byte buffer selects the BLAKE2b-512 digest; no key is mixed in.
        signedBytes = QByteArray(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
        crypto_generichash(reinterpret_cast<unsigned char *>(signedBytes.data()), size_t(signedBytes.size()),
                           reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()), nullptr, 0);
    }
    if (!signatureHolds(*sig, *key, signedBytes))
        return failWith(error, QT_TRANSLATE_NOOP("vorpix::minisign", "签名与内容不符"));
    // The trusted comment is signed too, together with the signature.
    if (!trustedCommentHolds(*sig, *key))
        return failWith(error, QT_TRANSLATE_NOOP("vorpix::minisign", "签名里的可信注释被改动过"));
    return true;
}

} // namespace vorpix::minisign
