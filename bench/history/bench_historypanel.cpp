// History library timings, on a shown panel (offscreen):
//  - search as you type over 100,000 shots: one keystroke in the search field to the
//    list rebuilt and painted, as p50 and p95 over every keystroke of a few words;
//    beside it the store's query alone for the same keystrokes;
//  - a reload with 200 listed rows whose tiles are cached;
//  - 200 tile decodes of 1920×1080 PNG files at tile size, beside reading each file
//    whole and scaling it down;
//  - a theme switch with 200 rows shown: the GUI thread's part, and until every tile
//    has been decoded again on the new background.

#include "../common/storebenchmain.h"
#include "history/historypanel.h"
#include "history/searchtext.h"
#include "history/storageservice.h"
#include "widgets/theme.h"
#include "shotrows.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace vorpix;

namespace {

constexpr int kShots = 100000;
constexpr int kFiles = 200;
const char *const kWords[] = {"invoice", "config", "zebra", "error", "工具"};

QImage desktopLikeImage(int seed)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient bg(0, 0, 1920, 1080);
    bg.setColorAt(0, QColor(30 + seed % 50, 60, 110));
    bg.setColorAt(1, QColor(180, 90, 140 + seed % 60));
    p.fillRect(image.rect(), bg);
    std::mt19937 rng(seed);
    for (int w = 0; w < 5; ++w) {
        const QRect r(int(rng() % 1200), int(rng() % 600), 500 + int(rng() % 300), 300 + int(rng() % 200));
        p.fillRect(r, QColor(245, 245, 245));
        p.setPen(Qt::black);
        for (int line = 0; line < (r.height() - 40) / 18; ++line)
            p.drawText(r.left() + 10, r.top() + 50 + line * 18, QStringLiteral("Line %1 of window %2").arg(line).arg(w));
    }
    return image;
}

// 200 PNG files and 100,000 shots pointing at them, with OCR text in which the typed
// words occur at known rates.
struct Library {
    QTemporaryDir files;
    QStringList paths;

    Library()
    {
        for (int i = 0; i < kFiles; ++i) {
            const QString path = files.filePath(QStringLiteral("shot_%1.png").arg(i));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            desktopLikeImage(i).save(&buffer, "PNG", 100); // fastest compression; the size matters little
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            paths << path;
        }
        std::mt19937 rng(42);
        static const char *const filler[] = {"window", "button", "menu", "save", "open", "file", "edit", "view",
                                             "help", "tools", "设置", "保存", "打开", "文件", "截图"};
        bench::insertShotRows(
            kShots,
            [&rng](int) {
                QStringList words;
                for (int w = 0; w < 30; ++w)
                    words << QString::fromUtf8(filler[rng() % std::size(filler)]);
                for (int k = 0; k < int(std::size(kWords)); ++k)
                    if (int(rng() % 1000) < 5 * (k + 1))
                        words << QString::fromUtf8(kWords[k]);
                return words.join(u' ');
            },
            [this](int i) { return paths[i % kFiles]; });
    }
};

Library &library()
{
    static Library lib;
    return lib;
}

HistoryPanel &panel()
{
    static HistoryPanel *p = [] {
        library();
        auto *panel = new HistoryPanel;
        panel->resize(1280, 800);
        panel->show();
        if (!QTest::qWaitFor([panel] { return panel->runningDecodes() == 0; }, 60000))
            qWarning("history panel: thumbnails still decoding after 60 s");
        return panel;
    }();
    return *p;
}

void waitForTiles(HistoryPanel &p)
{
    if (!QTest::qWaitFor([&p] { return p.runningDecodes() == 0; }, 60000))
        qWarning("history panel: thumbnails still decoding after 60 s");
}

double percentile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(q * double(values.size() - 1) + 0.5))];
}

// Every keystroke of the words, one at a time, into the search field; the field is
// cleared (untimed) after each word.
void BM_SearchAsYouType100k(benchmark::State &state)
{
    HistoryPanel &p = panel();
    auto *edit = p.findChild<QLineEdit *>(QStringLiteral("SearchEdit"));
    auto *grid = p.findChild<QListWidget *>(QStringLiteral("HistoryGrid"));
    std::vector<double> keystrokes;
    for (auto _ : state) {
        for (const char *word : kWords) {
            const QString text = QString::fromUtf8(word);
            for (QChar c : text) {
                QElapsedTimer t;
                t.start();
                edit->insert(QString(c));
                grid->viewport()->repaint();
                keystrokes.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            state.PauseTiming();
            edit->clear();
            waitForTiles(p);
            state.ResumeTiming();
        }
    }
    state.counters["p50_ms"] = percentile(keystrokes, 0.5);
    state.counters["p95_ms"] = percentile(keystrokes, 0.95);
    state.counters["keystrokes"] = double(keystrokes.size());
}
BENCHMARK(BM_SearchAsYouType100k)->Iterations(3)->Unit(benchmark::kMillisecond);

// The store's part of the same keystrokes: one query each.
void BM_StoreQueryPerKeystroke100k(benchmark::State &state)
{
    library();
    std::vector<double> keystrokes;
    for (auto _ : state) {
        for (const char *word : kWords) {
            const QString text = QString::fromUtf8(word);
            for (int n = 1; n <= text.size(); ++n) {
                HistoryFilter filter;
                filter.text = text.left(n);
                QElapsedTimer t;
                t.start();
                benchmark::DoNotOptimize(StorageService::instance().listShots(filter).size());
                keystrokes.push_back(double(t.nsecsElapsed()) / 1e6);
            }
        }
    }
    state.counters["p50_ms"] = percentile(keystrokes, 0.5);
    state.counters["p95_ms"] = percentile(keystrokes, 0.95);
}
BENCHMARK(BM_StoreQueryPerKeystroke100k)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Reload200Rows(benchmark::State &state)
{
    HistoryPanel &p = panel();
    p.findChild<QLineEdit *>(QStringLiteral("SearchEdit"))->clear();
    waitForTiles(p);
    auto *grid = p.findChild<QListWidget *>(QStringLiteral("HistoryGrid"));
    for (auto _ : state) {
        p.reload();
        grid->viewport()->repaint();
    }
    state.counters["rows"] = double(p.listedRecords().size());
}
BENCHMARK(BM_Reload200Rows)->Unit(benchmark::kMillisecond);

void BM_Decode200TilesScaled(benchmark::State &state)
{
    Library &lib = library();
    for (auto _ : state) {
        for (const QString &path : std::as_const(lib.paths))
            benchmark::DoNotOptimize(HistoryPanel::decodeThumbBase(path, 1920, 1080, 0xff202020).isNull());
    }
}
BENCHMARK(BM_Decode200TilesScaled)->Unit(benchmark::kMillisecond);

// The plain way: read each file whole, then scale it to the tile.
void BM_Decode200TilesFullThenScale(benchmark::State &state)
{
    Library &lib = library();
    for (auto _ : state) {
        for (const QString &path : std::as_const(lib.paths))
            benchmark::DoNotOptimize(
                QImage(path).scaled(HistoryPanel::kTileWidth, HistoryPanel::kTileHeight, Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation).isNull());
    }
}
BENCHMARK(BM_Decode200TilesFullThenScale)->Unit(benchmark::kMillisecond);

void BM_ThemeSwitch200Rows(benchmark::State &state)
{
    HistoryPanel &p = panel();
    p.findChild<QLineEdit *>(QStringLiteral("SearchEdit"))->clear();
    waitForTiles(p);
    const bool untilTiles = state.range(0) != 0;
    state.SetLabel(untilTiles ? "until every tile is decoded again" : "GUI thread");
    for (auto _ : state) {
        ui::detail::darkFlag() = !ui::detail::darkFlag();
        p.applyTheme();
        p.repaint();
        if (untilTiles)
            waitForTiles(p);
        else {
            state.PauseTiming();
            waitForTiles(p);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ThemeSwitch200Rows)->Arg(0)->Arg(1)->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runStoreBenchmarks(argc, argv);
}
