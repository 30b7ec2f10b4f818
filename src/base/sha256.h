#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>

#include <memory>
#include <optional>

namespace vorpix {

// SHA-256 through the system's cryptography library, which uses the processor's own
// instructions for it where it has them: on the 32 MB of a 4K screen's pixels that is
// several times faster than QCryptographicHash, with the same digests. Where the
// library cannot serve, QCryptographicHash does.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(QByteArrayView bytes);
    // The 32-byte digest of everything added (empty if the library failed on the way);
    // the object is spent afterwards.
    QByteArray result();

    static QByteArray hash(QByteArrayView bytes);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
    std::optional<QCryptographicHash> m_fallback;
};

} // namespace vorpix
