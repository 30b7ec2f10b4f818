// History store timings:
//  - one 1920×1080 capture: preparation (PNG copy + pixel hash, the worker's part),
//    commit (the GUI thread's part, with the capacity trim) and both in one call;
//  - full-text search over 100,000 shots with OCR text through StorageService::listShots,
//    and the same statement run by the sqlite3 command-line shell on the same file.
//
// rows/s is the number of shots searched per second (100,000 per query).

#include "../common/shelltiming.h"
#include "../common/storebenchmain.h"
#include "history/searchtext.h"
#include "history/storageservice.h"
#include "shotrows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace vorpix;

namespace {

// Both the number of rows inserted and the numerator of rows/s, so the two stay in step when it
// changes.
constexpr int kShots = 100000;

// Something like a desktop: a gradient, windows with title bars and lines of text.
QImage desktopLikeImage()
{
    QImage image(1920, 1080, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient bg(0, 0, 1920, 1080);
    bg.setColorAt(0, QColor(30, 60, 110));
    bg.setColorAt(1, QColor(180, 90, 140));
    p.fillRect(image.rect(), bg);
    // The fixed seed repeats the same sequence of numbers in each run.
    std::mt19937 rng(7);
    for (int w = 0; w < 6; ++w) {
        // Left edges reach 1199 and widths 799, so a window may run past the right edge of the
        // 1920 pixels, where the painter clips it.
        const QRect r(int(rng() % 1200), int(rng() % 600), 500 + int(rng() % 300), 300 + int(rng() % 200));
        p.fillRect(r, QColor(245, 245, 245));
        p.fillRect(QRect(r.topLeft(), QSize(r.width(), 28)), QColor(60, 60, 70));
        p.setPen(Qt::black);
        // The 40 pixels taken off leave room for the title bar: a window 300 high gets (300 - 40)
        // / 18 = 14 lines, the last with its baseline at 50 + 13 * 18 = 284.
        for (int line = 0; line < (r.height() - 40) / 18; ++line)
            p.drawText(r.left() + 10, r.top() + 50 + line * 18,
                       QStringLiteral("Line %1 of window %2 — 截图工具 settings v1.%3").arg(line).arg(w).arg(rng() % 9));
    }
    return image;
}

// ---- one capture

struct CaptureFixture {
    QImage image = desktopLikeImage();
    StorageService &store = StorageService::instance();
};

// Built on the first call, which comes from a running benchmark, so the store is already open and
// the picture is painted before any timed loop.
CaptureFixture &captureFixture()
{
    static CaptureFixture fixture;
    return fixture;
}

void BM_PrepareCapture1080p(benchmark::State &state)
{
    CaptureFixture &f = captureFixture();
    for (auto _ : state) {
        const PreparedShot shot = f.store.prepareShotBlob(f.image, 1.0, QString(), QString(), QString());
        // Removes the file each preparation leaves, so that they do not pile up over the passes.
        // The removal is inside the timed part.
        QFile::remove(shot.internalPath);
        benchmark::DoNotOptimize(shot.sha256);
    }
}
BENCHMARK(BM_PrepareCapture1080p)->Unit(benchmark::kMillisecond);

void BM_CommitCapture1080p(benchmark::State &state)
{
    CaptureFixture &f = captureFixture();
    for (auto _ : state) {
        // Preparation is kept off the clock, so only the commit counts. Each pass commits a newly
        // prepared shot.
        state.PauseTiming();
        const PreparedShot shot = f.store.prepareShotBlob(f.image, 1.0, QString(), QString(), QString());
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.store.commitPreparedShot(shot));
    }
}
BENCHMARK(BM_CommitCapture1080p)->Unit(benchmark::kMillisecond);

void BM_InsertShot1080p(benchmark::State &state)
{
    CaptureFixture &f = captureFixture();
    // Converted once before the loop, which keeps the image-to-pixmap conversion out of the insert
    // time.
    const QPixmap pixmap = QPixmap::fromImage(f.image);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store.insertShot(pixmap, QString(), QString(), QString()));
}
BENCHMARK(BM_InsertShot1080p)->Unit(benchmark::kMillisecond);

// ---- full-text search

// OCR text: words drawn from Zipf-distributed vocabularies (synthetic Latin words and
// Chinese words made of common Han characters, the Chinese ones run together without
// spaces), plus the searched words at known rates.
class OcrTextGenerator {
public:
    // One seeded generator drives the vocabularies and all texts, so an added or removed draw
    // changes everything generated after it.
    OcrTextGenerator()
        : m_rng(42)
    {
        static const char *const syllables[] = {"ka", "to", "re", "mi", "sa", "lo", "ne", "vi", "da", "pu",
                                                "ri", "en", "st", "ar", "co", "ul", "ex", "in", "or", "te"};
        // Two to four syllables of two letters give words of 4 to 8 letters. Repeats are certain,
        // as two syllables allow only 20 * 20 = 400 words.
        for (int i = 0; i < 20000; ++i) {
            QString word;
            for (int n = 2 + int(m_rng() % 3); n > 0; --n)
                word += QLatin1String(syllables[m_rng() % std::size(syllables)]);
            m_latin << word;
        }
        // Two or three characters each, from U+4E00 to U+59B7 (0x4E00 + 2999).
        for (int i = 0; i < 8000; ++i) {
            QString word;
            for (int n = 2 + int(m_rng() % 2); n > 0; --n)
                word += QChar(char16_t(0x4E00 + m_rng() % 3000));
            m_chinese << word;
        }
        // Must not be larger than the Latin vocabulary, because next() uses the picked rank as an
        // index into it without a bounds check.
        m_zipf = zipfTable(20000);
    }

    // Draws 20 to 59 entries, about 40% of them runs of one to four Chinese words, and then adds
    // the searched words by chance.
    QString next()
    {
        QStringList words;
        const int n = 20 + int(m_rng() % 40);
        for (int i = 0; i < n; ++i) {
            if (m_rng() % 100 < 40) {
                QString run;
                // The table has 20,000 ranks but there are 8,000 Chinese words, so ranks wrap:
                // 8000 becomes 0 and 19999 becomes 3999.
                for (int k = 1 + int(m_rng() % 4); k > 0; --k)
                    run += m_chinese[pickZipf() % m_chinese.size()];
                words << run;
            } else {
                words << m_latin[pickZipf()];
            }
        }
        // The rate is in ten-thousandths: 100 puts a word in about 1,000 of the 100,000 shots, 1
        // in about ten.
        const auto chance = [this](int perTenThousand) { return int(m_rng() % 10000) < perTenThousand; };
        if (chance(100))
            words << QStringLiteral("invoice");
        for (const char *w : {"config", "conference", "confirm"}) {
            if (chance(50))
                words << QLatin1String(w);
        }
        // The searched 工具 stands at the end of this run and 保存 inside the next one, with no spaces
        // to set them apart.
        if (chance(100))
            words << QStringLiteral("点击截图工具");
        if (chance(200))
            words << QStringLiteral("请保存设置");
        if (chance(300))
            words << QStringLiteral("error");
        // Days stop at 28, so each date exists in its month. About 30% of shots get one, and a
        // twelfth of those, some 2,500 shots, fall in 2024-05.
        if (chance(3000))
            words << QStringLiteral("2024-%1-%2").arg(1 + m_rng() % 12, 2, 10, QChar(u'0')).arg(1 + m_rng() % 28, 2, 10, QChar(u'0'));
        if (chance(1))
            words << QStringLiteral("zebra");
        // Without the shuffle the searched words would sit at the end of each text.
        std::shuffle(words.begin(), words.end(), m_rng);
        return words.join(u' ');
    }

private:
    // Cumulative shares of the weights 1, 1/2, 1/3 and so on. For n = 3 the sums 1, 1.5 and 1.833
    // become 0.545, 0.818 and 1.
    static std::vector<double> zipfTable(int n)
    {
        std::vector<double> cumulative(n);
        double sum = 0;
        for (int i = 0; i < n; ++i)
            cumulative[i] = sum += 1.0 / (i + 1);
        for (double &c : cumulative)
            c /= sum;
        return cumulative;
    }
    // Finds the first rank whose cumulative share reaches u; with the three shares above, u = 0.6
    // gives rank 1. The last share is exactly 1, so the search does not run off the end.
    int pickZipf()
    {
        const double u = std::uniform_real_distribution<double>(0, 1)(m_rng);
        return int(std::lower_bound(m_zipf.begin(), m_zipf.end(), u) - m_zipf.begin());
    }

    std::mt19937 m_rng;
    QStringList m_latin;
    QStringList m_chinese;
    std::vector<double> m_zipf;
};

// 100,000 shots written in one transaction, in the form the store writes them.
struct SearchFixture {
    StorageService &store = StorageService::instance();
    QString dbPath = store.dbPath();

    SearchFixture()
    {
        OcrTextGenerator ocrTexts;
        bench::insertShotRows(kShots, [&ocrTexts](int) { return ocrTexts.next(); });
    }
};

// Filled when the first search benchmark asks for it. The capture benchmarks are registered
// earlier, so by default they run before these rows are in the store.
SearchFixture &searchFixture()
{
    static SearchFixture fixture;
    return fixture;
}

// The benchmarks pick a query by index, so DenseRange(0, 5) in both registrations has to follow
// the length of this list.
const char *const kQueries[] = {"invoice", "conf", "工具", "2024-05", "保存 error", "zebra"};

HistoryFilter filterFor(int query)
{
    HistoryFilter f;
    f.text = QString::fromUtf8(kQueries[query]);
    return f;
}

void BM_ListShotsSearch(benchmark::State &state)
{
    SearchFixture &f = searchFixture();
    const HistoryFilter filter = filterFor(int(state.range(0)));
    state.SetLabel(filter.text.toStdString());
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<ShotRecord> found = f.store.listShots(filter);
        rows = found.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["matches"] = double(rows);
    // Scaled by the iterations and divided by the time: a query of 20 ms gives 100,000 / 0.02 =
    // 5,000,000 rows/s, however few rows match.
    state.counters["rows/s"] = benchmark::Counter(kShots, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ListShotsSearch)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The statement listShots runs for a search text, as the shell gets it: the same SQL
// with the MATCH expression and the limit bound as parameters ?1 and ?2.
QString shellScript(const HistoryFilter &filter, int repetitions)
{
    // Makes an SQL string literal by doubling the single quotes inside: it's becomes 'it''s'.
    const auto quoted = [](QString text) -> QString { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; };
    // ".parameter init" creates the temp.sqlite_parameters table, so it has to come before the
    // INSERT that fills it.
    QString script = QStringLiteral(".output /dev/null\n.parameter init\n");
    script += QStringLiteral("INSERT INTO temp.sqlite_parameters VALUES ('?1', %1), ('?2', %2);\n")
                  .arg(quoted(searchtext::matchExpression(filter.text)))
                  .arg(filter.limit);
    // The bare question marks are numbered from left to right, so the first takes the value stored
    // as ?1 and the second ?2.
    const QString statement = QStringLiteral(
        "SELECT id, filename, path, width, height, size_bytes, format, sha256, ocr_text, created_at, pinned, "
        "category, duration_ms, fps FROM shots WHERE id IN (SELECT rowid FROM shot_search WHERE shot_search "
        "MATCH ?) ORDER BY created_at DESC  LIMIT ?;\n");
    for (int i = 0; i < repetitions; ++i)
        script += statement;
    return script;
}

// Per query: (time of a shell running the statement N times − time of a shell that
// only opens the file and binds the parameters) / N.
void BM_Sqlite3ShellSearch(benchmark::State &state)
{
    SearchFixture &f = searchFixture();
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("sqlite3 shell not found");
        return;
    }
    const HistoryFilter filter = filterFor(int(state.range(0)));
    state.SetLabel(filter.text.toStdString());
    // Spreads the noise of two process starts over many queries: 0.02 s for the empty script and
    // 1.02 s for the full one give 1.0 / 50 = 20 ms.
    constexpr int kRepetitions = 50;
    const QString empty = shellScript(filter, 0);
    const QString full = shellScript(filter, kRepetitions);
    for (auto _ : state) {
        const double base = runShellSeconds(shell, {QStringLiteral("-batch"), f.dbPath}, empty);
        const double total = runShellSeconds(shell, {QStringLiteral("-batch"), f.dbPath}, full);
        // Clamped at zero, since a very fast query can leave the full run no slower than the empty
        // one.
        state.SetIterationTime(std::max(0.0, total - base) / kRepetitions);
    }
    state.counters["rows/s"] = benchmark::Counter(kShots, benchmark::Counter::kIsIterationInvariantRate);
}
// Manual time makes the benchmark report the value set in the loop. The count is fixed because a
// pass takes far longer than the time it reports, which would otherwise drive the choice of
// iterations.
BENCHMARK(BM_Sqlite3ShellSearch)->DenseRange(0, 5)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runStoreBenchmarks(argc, argv);
}
