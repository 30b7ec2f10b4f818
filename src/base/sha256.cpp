#include "base/sha256.h"

#include <openssl/evp.h>

#include <dlfcn.h>

#include <type_traits>

namespace vorpix {

namespace {

// The functions of the system's cryptography library that a digest needs. The library
// is opened on the first digest, not at start: a program idle in the tray never maps
// it (about 1.4 MB of its pages stay out of memory).
struct CryptoDigestApi {
    decltype(&::EVP_MD_CTX_new) mdCtxNew = nullptr;
    decltype(&::EVP_MD_CTX_free) mdCtxFree = nullptr;
    decltype(&::EVP_sha256) sha256 = nullptr;
    decltype(&::EVP_DigestInit_ex) digestInit = nullptr;
    decltype(&::EVP_DigestUpdate) digestUpdate = nullptr;
    decltype(&::EVP_DigestFinal_ex) digestFinal = nullptr;
};

// Null when the library or one of its functions is missing; then QCryptographicHash
// serves.
const CryptoDigestApi *loadCryptoDigestApi()
{
    // The major version the program was built against: its functions keep their form.
    void *handle = ::dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    static CryptoDigestApi api; // lives as long as the library: until the process ends
    bool complete = true;
    const auto resolve = [&](auto &function, const char *symbol) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, symbol));
        complete = complete && function;
    };
    resolve(api.mdCtxNew, "EVP_MD_CTX_new");
    resolve(api.mdCtxFree, "EVP_MD_CTX_free");
    resolve(api.sha256, "EVP_sha256");
    resolve(api.digestInit, "EVP_DigestInit_ex");
    resolve(api.digestUpdate, "EVP_DigestUpdate");
    resolve(api.digestFinal, "EVP_DigestFinal_ex");
    return complete ? &api : nullptr;
}

const CryptoDigestApi *cryptoDigestApi()
{
    static const CryptoDigestApi *const api = loadCryptoDigestApi(); // once, whichever thread asks first
    return api;
}

} // namespace

struct Sha256::Context {
    const CryptoDigestApi &api;
    EVP_MD_CTX *ctx = api.mdCtxNew();
    bool failed = false;
    explicit Context(const CryptoDigestApi &functions) : api(functions) {}
    ~Context() { api.mdCtxFree(ctx); }
};

Sha256::Sha256()
{
    if (const CryptoDigestApi *api = cryptoDigestApi()) {
        m_context = std::make_unique<Context>(*api);
        if (!m_context->ctx || api->digestInit(m_context->ctx, api->sha256(), nullptr) != 1)
            m_context.reset();
    }
    if (!m_context)
        m_fallback.emplace(QCryptographicHash::Sha256);
}

Sha256::~Sha256() = default;

void Sha256::addData(QByteArrayView bytes)
{
    if (!m_context) {
        m_fallback->addData(bytes);
        return;
    }
    if (!m_context->failed && m_context->api.digestUpdate(m_context->ctx, bytes.data(), size_t(bytes.size())) != 1)
        m_context->failed = true;
}

QByteArray Sha256::result()
{
    if (!m_context)
        return m_fallback->result();
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (m_context->failed
        || m_context->api.digestFinal(m_context->ctx, reinterpret_cast<unsigned char *>(digest.data()), &length) != 1)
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

bool Sha256::systemLibraryServes()
{
    return cryptoDigestApi() != nullptr;
}

} // namespace vorpix
