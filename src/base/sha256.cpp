#include "base/sha256.h"

// The plain digest functions: deprecated in this major version, present in all of it.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

namespace vorpix {

// The plain SHA-256 functions run the same processor instructions as the EVP interface
// without starting the library's provider machinery, which kept 2 MB more of the
// library in memory from the first capture on.
struct Sha256::Context {
    SHA256_CTX state;
    bool failed = false;
};

Sha256::Sha256()
    : m_context(std::make_unique<Context>())
{
    if (SHA256_Init(&m_context->state) != 1) {
        m_context.reset();
        m_fallback.emplace(QCryptographicHash::Sha256);
    }
}

Sha256::~Sha256() = default;

void Sha256::addData(QByteArrayView bytes)
{
    if (!m_context) {
        m_fallback->addData(bytes);
        return;
    }
    if (!m_context->failed && SHA256_Update(&m_context->state, bytes.data(), size_t(bytes.size())) != 1)
        m_context->failed = true;
}

QByteArray Sha256::result()
{
    if (!m_context)
        return m_fallback->result();
    QByteArray digest(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
    if (m_context->failed || SHA256_Final(reinterpret_cast<unsigned char *>(digest.data()), &m_context->state) != 1)
        return {};
    return digest;
}

QByteArray Sha256::hash(QByteArrayView bytes)
{
    Sha256 sha;
    sha.addData(bytes);
    return sha.result();
}

} // namespace vorpix
