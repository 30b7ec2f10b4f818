#include "base/sha256.h"

#include <openssl/evp.h>

namespace vorpix {

struct Sha256::Context {
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    bool failed = false;
    ~Context() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256()
    : m_context(std::make_unique<Context>())
{
    if (!m_context->ctx || EVP_DigestInit_ex(m_context->ctx, EVP_sha256(), nullptr) != 1) {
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
    if (!m_context->failed && EVP_DigestUpdate(m_context->ctx, bytes.data(), size_t(bytes.size())) != 1)
        m_context->failed = true;
}

QByteArray Sha256::result()
{
    if (!m_context)
        return m_fallback->result();
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (m_context->failed
        || EVP_DigestFinal_ex(m_context->ctx, reinterpret_cast<unsigned char *>(digest.data()), &length) != 1)
        return {};
    digest.resize(length);
    return digest;
}

QByteArray Sha256::hash(QByteArrayView bytes)
{
    Sha256 sha;
    sha.addData(bytes);
    return sha.result();
}

} // namespace vorpix
