// SHA-256 of one 4K frame's pixels (3840×2160×4 bytes), the digest every capture's
// history row carries: the program's two routes beside OpenSSL's SHA256 (what the
// program used before) and Qt's own QCryptographicHash.
#include "base/sha256.h"

#include <QCryptographicHash>

#include <benchmark/benchmark.h>

#ifdef BENCH_WITH_OPENSSL
#include <openssl/sha.h>
#endif

using namespace vorpix;

namespace {

// Fills one pseudo-frame and hashes it with SHA-256 through each route in turn. The benchmarks
// borrow the same static buffer from frame4k() before their loops, so the fill is never timed and
// the inputs are identical. Each reports throughput as iterations times the 33,177,600 bytes of
// the buffer, which makes the rows directly comparable.
const QByteArray &frame4k()
{
    static const QByteArray bytes = [] {
        QByteArray b(3840 * 2160 * 4, Qt::Uninitialized);
        // The product repeats every 256 bytes; i >> 12 moves the pattern on by one every 4096, so
        // byte 0 is 0 and byte 4096 is 1.
        for (qsizetype i = 0; i < b.size(); ++i)
            b[i] = char(i * 131 + (i >> 12));
        return b;
    }();
    return bytes;
}

void BM_Sha256(benchmark::State &state, Sha256::Route route)
{
    // A processor without SHA instructions gives a skipped row, so a time under "processor" means
    // they were present.
    if (route == Sha256::Route::Fastest && !Sha256::processorInstructions()) {
        state.SkipWithError("no SHA instructions on this processor");
        return;
    }
    const QByteArray &data = frame4k();
    for (auto _ : state) {
        Sha256 sha(route);
        sha.addData(data);
        benchmark::DoNotOptimize(sha.result());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK_CAPTURE(BM_Sha256, processor, Sha256::Route::Fastest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sha256, libsodium, Sha256::Route::Portable)->Unit(benchmark::kMillisecond);

#ifdef BENCH_WITH_OPENSSL
void BM_OpenSslSha256(benchmark::State &state)
{
    const QByteArray &data = frame4k();
    unsigned char digest[SHA256_DIGEST_LENGTH];
    for (auto _ : state) {
        SHA256(reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_OpenSslSha256)->Unit(benchmark::kMillisecond);
#endif

void BM_QCryptographicHash(benchmark::State &state)
{
    const QByteArray &data = frame4k();
    for (auto _ : state)
        benchmark::DoNotOptimize(QCryptographicHash::hash(data, QCryptographicHash::Sha256));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_QCryptographicHash)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
