/*
 * Checks a file on disk against a minisign public key and signature, both handed in as text. The
 * arguments, the key, the signature's form and the key ids are checked first, and the file is
 * opened and hashed chunk by chunk only when they fit together. The finished digest then goes to
 * the signature check, followed by the trusted comment's. The order of the steps decides which
 * code comes back when several things are wrong.
 */
#include "update/update_sig.h"

#include "update/minisign.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <sodium.h>

#include <optional>

namespace {

constexpr qint64 kChunkBytes = 262144;

bool isUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end count as an error, instead of being held back
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

// Line 1 is the comment; the key is on line 2, whatever line 1 says.
std::optional<vorpix::minisign::PublicKey> publicKeyOf(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 2)
        return std::nullopt;
    QByteArray line = lines.at(1);
    // Text with CRLF line ends leaves a carriage return on the key's line.
    if (line.endsWith('\r'))
        line.chop(1);
    std::optional<vorpix::minisign::PublicKey> key = vorpix::minisign::decodePublicKey(line);
    if (!key || (key->algorithm != "Ed" && key->algorithm != "ED"))
        return std::nullopt;
    return key;
}

} // namespace

extern "C" int rt_update_verify_file(const char *publicKeyText, const char *signatureText, const char *filePath)
{
    using namespace vorpix::minisign;
    if (!publicKeyText || !signatureText || !filePath)
        return 6;
    const QByteArray keyText(publicKeyText);
    const QByteArray signatureBytes(signatureText);
    const QByteArray path(filePath);
    if (!isUtf8(keyText) || !isUtf8(signatureBytes) || !isUtf8(path))
        return 6;
    if (sodium_init() < 0)
        return 6;
    const std::optional<PublicKey> key = publicKeyOf(keyText);
    if (!key)
        return 2;
    const std::optional<SignatureFile> signature = parseSignatureFile(signatureBytes);
    if (!signature || (signature->algorithm != "Ed" && signature->algorithm != "ED"))
        return 3;
    // Compared before the algorithm is narrowed to "ED", so an "Ed" signature by another key gives
    // 4, not 3.
    if (signature->keyId != key->keyId)
        return 4;
    // Only a signature over the digest: the file is never held whole.
    if (signature->algorithm != "ED")
        return 3;

    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return 5;
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    QByteArray buffer(kChunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), kChunkBytes);
        // A read error must not pass for the end of the file, or the digest of a partial file
        // would be compared.
        if (n < 0)
            return 5;
        if (n == 0)
            break;
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(buffer.constData()),
                                  static_cast<unsigned long long>(n));
    }
    QByteArray digest(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash_final(&state, reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()));
    return signatureHolds(*signature, *key, digest) && trustedCommentHolds(*signature, *key) ? 0 : 1;
}
