#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <memory>

namespace vorpix {

// SHA-256 of large buffers (a 4K screen's 32 MB of pixels). Where the processor has
// the SHA extensions the blocks go through them (about five times faster than portable
// code); elsewhere libsodium's portable code digests. Both give the same digests.
class Sha256 {
public:
    enum class Route {
        Fastest,  // the processor's instructions where it has them
        Portable, // always libsodium's portable code
    };

    explicit Sha256(Route route = Route::Fastest);
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(QByteArrayView bytes);
    // The 32-byte digest of everything added; the object is spent afterwards.
    QByteArray result();

    static QByteArray hash(QByteArrayView bytes);
    // True when this processor digests with its own SHA instructions.
    static bool processorInstructions();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace vorpix
