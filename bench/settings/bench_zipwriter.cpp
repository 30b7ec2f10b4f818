// The history ZIP as the Privacy page writes it (stored entries, streamed through a
// temporary file that takes the target's name at the end): 10,000 shots of 200 KB,
// 65,535 tiny entries (the most the format holds), and one sparse 2 GB recording,
// each beside Info-ZIP's `zip -0` (store only, the same files) in the same run. Time
// and the growth of the peak resident set: the writer copies in chunks, so its memory
// must not grow with the files. The source files are hard links of one file, so the
// set-up costs no disk; the archives are real and removed after each run.
#include "settings/zipwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

using namespace vorpix;

namespace {

long peakKiB(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// A folder of `count` names, hard links of one file of `size` bytes (sparse when
// `sparse`); the names in order.
struct SourceSet {
    static constexpr int kLinksPerFile = 50000;
    QTemporaryDir dir {QDir::currentPath() + QStringLiteral("/zipbench-XXXXXX")};
    QStringList files;

    SourceSet(int count, qint64 size, bool sparse)
    {
        QDir().mkpath(dir.filePath(QStringLiteral("src")));
        QByteArray block;
        if (!sparse) {
            block.resize(size);
            for (qint64 i = 0; i < size; ++i)
                block[i] = char((i * 2654435761u) >> 13); // not all one byte
        }
        QString base;
        for (int i = 0; i < count; ++i) {
            const QString name = dir.filePath(QStringLiteral("src/shot-%1.bin").arg(i, 5, 10, QLatin1Char('0')));
            // A file system allows some 65,000 links of one file: a new one now and then.
            if (i % kLinksPerFile == 0) {
                QFile f(name);
                if (!f.open(QIODevice::WriteOnly) || !(sparse ? f.resize(size) : f.write(block) == size))
                    return;
                base = name;
            } else if (::link(QFile::encodeName(base).constData(), QFile::encodeName(name).constData()) != 0) {
                return;
            }
            files.append(name);
        }
    }
    bool ok(int count) const { return dir.isValid() && files.size() == count; }
};

void runWriter(benchmark::State &state, int count, qint64 size, bool sparse)
{
    SourceSet set(count, size, sparse);
    if (!set.ok(count)) {
        state.SkipWithError("could not make the source files");
        return;
    }
    const QString target = set.dir.filePath(QStringLiteral("out.zip"));
    const long before = peakKiB(RUSAGE_SELF);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        ZipWriter zip(target);
        for (const QString &file : std::as_const(set.files)) {
            if (!zip.addFile(file, QStringLiteral("shots/") + QFileInfo(file).fileName())) {
                state.SkipWithError(qPrintable(zip.errorString()));
                return;
            }
        }
        if (!zip.close()) {
            state.SkipWithError(qPrintable(zip.errorString()));
            return;
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["archive_MB"] = double(QFileInfo(target).size()) / 1e6;
        QFile::remove(target);
    }
    state.counters["peak_growth_MiB"] = double(peakKiB(RUSAGE_SELF) - before) / 1024.0;
}

void runInfoZip(benchmark::State &state, int count, qint64 size, bool sparse)
{
    SourceSet set(count, size, sparse);
    if (!set.ok(count)) {
        state.SkipWithError("could not make the source files");
        return;
    }
    const QString target = set.dir.filePath(QStringLiteral("out.zip"));
    for (auto _ : state) {
        QProcess zip;
        zip.setWorkingDirectory(set.dir.path());
        QElapsedTimer t;
        t.start();
        zip.start(QStringLiteral("zip"), {QStringLiteral("-0"), QStringLiteral("-q"), QStringLiteral("-r"), target, QStringLiteral("src")});
        if (!zip.waitForFinished(-1) || zip.exitCode() != 0) {
            state.SkipWithError("zip failed (is it installed?)");
            return;
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["archive_MB"] = double(QFileInfo(target).size()) / 1e6;
        QFile::remove(target);
    }
    // The children's peak: the largest of every zip run so far.
    state.counters["peak_child_MiB"] = double(peakKiB(RUSAGE_CHILDREN)) / 1024.0;
}

void BM_ZipWriter10kShots(benchmark::State &s) { runWriter(s, 10000, 200 * 1024, false); }
void BM_InfoZip10kShots(benchmark::State &s) { runInfoZip(s, 10000, 200 * 1024, false); }
void BM_ZipWriter65535Tiny(benchmark::State &s) { runWriter(s, 65535, 16, false); }
void BM_InfoZip65535Tiny(benchmark::State &s) { runInfoZip(s, 65535, 16, false); }
void BM_ZipWriterSparse2GB(benchmark::State &s) { runWriter(s, 1, 2000LL * 1000 * 1000, true); }
void BM_InfoZipSparse2GB(benchmark::State &s) { runInfoZip(s, 1, 2000LL * 1000 * 1000, true); }

} // namespace

BENCHMARK(BM_ZipWriter10kShots)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoZip10kShots)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipWriter65535Tiny)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoZip65535Tiny)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipWriterSparse2GB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoZipSparse2GB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
