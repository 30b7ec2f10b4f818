/*
 * Computes SHA-256 over data that arrives in pieces, by a route fixed when the object is made. On
 * the portable route libsodium's state does the buffering and padding. On the other, addData
 * passes whole 64-byte blocks to compressWithShaExtensions and keeps the remainder in the context,
 * and result pads and digests that remainder. Add all data first, then call result once. Nothing
 * here locks, so threads must not use one object at the same time.
 */
#include "base/sha256.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define VORPIX_SHA256_X86 1
#endif

namespace vorpix {

namespace {

#ifdef VORPIX_SHA256_X86

// The alignment is required: the rounds read four constants at a time with _mm_load_si128, which
// faults on an address that is not a multiple of 16.
alignas(16) constexpr std::array<uint32_t, 64> kSha256RoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

bool cpuHasShaExtensions()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    // All three features named in the target attribute of compressWithShaExtensions must be
    // present, or it would stop on an illegal instruction. SSSE3 and SSE4.1 are reported in leaf
    // 1, SHA in leaf 7.
    const bool ssse3 = c & (1u << 9), sse41 = c & (1u << 19);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    const bool sha = b & (1u << 29);
    return ssse3 && sse41 && sha;
}

// Digests `blocks` 64-byte blocks into `state` (a..h) with the SHA extensions. The
// instructions keep the eight words as two registers, ABEF and CDGH; each
// sha256rnds2 does two rounds and hands back the new ABEF, the old ABEF being the new
// CDGH, so the two registers take turns and four message words take two of them.
__attribute__((target("sha,sse4.1,ssse3"))) void compressWithShaExtensions(uint32_t state[8],
                                                                             const unsigned char *data,
                                                                             size_t blocks)
{
    // Reverses the bytes in each 32-bit word, since SHA-256 reads its words big-endian: the bytes
    // 61 62 63 80 become 0x61626380.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i *>(state));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i *>(state + 4));
    // The shuffles regroup a..h into the two registers the instructions expect, with A and C in
    // the highest lanes. The steps after the loop undo this, so the state in memory stays in plain
    // order between calls.
    const __m128i badc = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(badc, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, badc, 0xF0);

    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abefSaved = abef;
        const __m128i cdghSaved = cdgh;
        __m128i w[4];
#pragma GCC unroll 16
        // Each pass does four rounds, 64 in all. w is a ring of the last sixteen schedule words:
        // passes 0 to 3 load it from the block, later passes use words computed in place.
        for (int i = 0; i < 16; ++i) {
            if (i < 4)
                w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 16 * i)), byteSwap);
            __m128i wk = _mm_add_epi32(w[i % 4],
                                       _mm_load_si128(reinterpret_cast<const __m128i *>(&kSha256RoundConstants[4 * i])));
            // The result is the new ABEF, although it lands in cdgh; the second call below swaps
            // the roles back, so both names are right again at the end of the pass.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
            // The next schedule words: W[t] = msg2(msg1(W[t-16], W[t-12]) + W[t-7], W[t-2]).
            if (i >= 3 && i < 15) {
                // Gives W[t-7] for four words at once: for W[16..19], in pass 3, it joins W[9..11]
                // with W[12].
                const __m128i w7 = _mm_alignr_epi8(w[i % 4], w[(i + 3) % 4], 4);
                w[(i + 1) % 4] = _mm_sha256msg2_epu32(_mm_add_epi32(w[(i + 1) % 4], w7), w[i % 4]);
            }
            // sha256rnds2 reads only the two low words, so the upper pair moves down for the next
            // two rounds.
            wk = _mm_shuffle_epi32(wk, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, wk);
            // Must come after the msg2 step, which still needs the old value of this entry for
            // W[t-7]. It stops after pass 12, whose result goes into the last words, W[60..63].
            if (i >= 1 && i < 13)
                w[(i + 3) % 4] = _mm_sha256msg1_epu32(w[(i + 3) % 4], w[i % 4]);
        }
        // Each block's result is added to the state it began with, as SHA-256 requires.
        abef = _mm_add_epi32(abef, abefSaved);
        cdgh = _mm_add_epi32(cdgh, cdghSaved);
    }

    const __m128i fbea = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i hgdc = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(fbea, hgdc, 0xF0);
    hgfe = _mm_alignr_epi8(hgdc, fbea, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state + 4), hgfe);
}

#endif

bool shaExtensionsAvailable()
{
#ifdef VORPIX_SHA256_X86
    static const bool available = cpuHasShaExtensions();
    return available;
#else
    return false;
#endif
}

} // namespace

struct Sha256::Context {
    // Set once by the constructor; portable is initialised only when this is false, so it must not
    // change later.
    bool instructions = false;
    crypto_hash_sha256_state portable;
    // The processor's route: the state, the unfinished block and the length so far.
    uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    unsigned char pending[64];
    // Below 64 whenever addData returns, so result has room for the 0x80 byte.
    size_t pendingSize = 0;
    // Counted in bytes; result turns it into bits.
    uint64_t total = 0;

    void blocks(const unsigned char *data, size_t count)
    {
#ifdef VORPIX_SHA256_X86
        compressWithShaExtensions(state, data, count);
#else
        Q_UNUSED(data);
        Q_UNUSED(count);
#endif
    }
};

Sha256::Sha256(Route route)
    : m_context(std::make_unique<Context>())
{
    m_context->instructions = route == Route::Fastest && shaExtensionsAvailable();
    if (!m_context->instructions)
        crypto_hash_sha256_init(&m_context->portable);
}

Sha256::~Sha256() = default;

bool Sha256::processorInstructions()
{
    return shaExtensionsAvailable();
}

void Sha256::addData(QByteArrayView bytes)
{
    // Nothing to add (and an empty view may hold no pointer at all, which no copy may read).
    if (bytes.isEmpty())
        return;
    Context &c = *m_context;
    auto data = reinterpret_cast<const unsigned char *>(bytes.data());
    size_t size = size_t(bytes.size());
    if (!c.instructions) {
        crypto_hash_sha256_update(&c.portable, data, size);
        return;
    }
    c.total += size;
    if (c.pendingSize > 0) {
        const size_t take = std::min(size, sizeof c.pending - c.pendingSize);
        std::memcpy(c.pending + c.pendingSize, data, take);
        c.pendingSize += take;
        data += take;
        size -= take;
        // Without this return, the end of the function would set pendingSize to the remaining
        // size, 0, and lose the bytes gathered so far.
        if (c.pendingSize < sizeof c.pending)
            return;
        c.blocks(c.pending, 1);
        c.pendingSize = 0;
    }
    // Whole blocks are digested straight from the caller's buffer. With 60 bytes pending and 200
    // added, 4 complete the pending block, 192 go through here as three blocks and 4 are kept.
    if (size >= 64) {
        c.blocks(data, size / 64);
        data += size / 64 * 64;
        size %= 64;
    }
    std::memcpy(c.pending, data, size);
    c.pendingSize = size;
}

QByteArray Sha256::result()
{
    Context &c = *m_context;
    QByteArray digest(crypto_hash_sha256_BYTES, Qt::Uninitialized);
    auto out = reinterpret_cast<unsigned char *>(digest.data());
    if (!c.instructions) {
        crypto_hash_sha256_final(&c.portable, out);
        return digest;
    }
    // The padding: one bit, zeros up to 56 bytes into a block, the length in bits.
    unsigned char tail[128] = {};
    std::memcpy(tail, c.pending, c.pendingSize);
    tail[c.pendingSize] = 0x80;
    // The 0x80 byte and the 8-byte length need nine bytes: 55 pending bytes just fit one block, 56
    // need a second.
    const size_t tailSize = c.pendingSize < 56 ? 64 : 128;
    const uint64_t bits = c.total * 8;
    // Written big-endian from the last byte backwards: 3 bytes of data are 24 bits, so the tail
    // ends in 0x18.
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    // This changes the state itself, so more data or a second result would continue from the
    // padded message.
    c.blocks(tail, tailSize / 64);
    for (int i = 0; i < 8; ++i) {
        out[4 * i] = static_cast<unsigned char>(c.state[i] >> 24);
        out[4 * i + 1] = static_cast<unsigned char>(c.state[i] >> 16);
        out[4 * i + 2] = static_cast<unsigned char>(c.state[i] >> 8);
        out[4 * i + 3] = static_cast<unsigned char>(c.state[i]);
    }
    return digest;
}

QByteArray Sha256::hash(QByteArrayView bytes)
{
    Sha256 sha;
    sha.addData(bytes);
    return sha.result();
}

} // namespace vorpix
