// A settings bundle at the limits of what an import takes, and the bundles made to stall
// it:
// - reading and checking a bundle (`settingsbackup::readBundle`, on a worker thread) of
//   16 MB with 500 workflows, and the bundles an import refuses (300,000 settings in
//   3.6 MB; 94 MB), with the peak memory the read adds (VmHWM, reset before each read);
// - what the GUI thread does with a read bundle before the review shows
//   (`settingsbackup::reviewBundle`), and the steps of one workflow of 1,000 steps when
//   the user selects it in the review (`settingsbackup::workflowSteps`);
// - the longest the GUI thread's event loop waits for a turn while a 16 MB bundle is
//   read beside it (a timer asks every 5 ms);
// - adding all 500 workflows of the 16 MB bundle in one transaction
//   (`settingsbackup::importReviewed`), as the GUI thread does when the user confirms;
// - the bundles of settings on carriage-return lines (3,000 and 300,000), refused by the
//   read as those on line feeds are;
// - a bundle within the limits made to stall the GUI (1,990 settings whose names or
//   values are 7.9 KB, 15.7 MB): the review as the GUI thread made it before
//   (`BM_ReviewOnGuiThread_LongKeys`), and the settings page's whole import of it with
//   every group ticked (`BM_PageImport_LongKeys`: the chooser, the review off the GUI
//   thread, the confirmation, the staging off it, the outcome), with the longest the GUI
//   thread's event loop waits for a turn meanwhile and the memory it adds at its peak.
#include "app/application.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "settings/settingsbackup.h"
#include "settings/settingsbundle.h"
#include "settings/settingspanel.h"
#include "settings/workflowaccess.h"
#include "workflow/workflowstore.h"

#include "../common/privatehome.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

#include <malloc.h>

using namespace vorpix;

namespace {

QTemporaryDir *g_files = nullptr;

QJsonObject workflowOf(const QString &name, int steps)
{
    QJsonArray list;
    for (int i = 0; i < steps; ++i)
        list.append(QJsonObject{{QStringLiteral("tool"), i % 3 == 0 ? QStringLiteral("get_screen_info") : QStringLiteral("click")},
                                {QStringLiteral("args"), QJsonObject{{QStringLiteral("x"), i % 1000}, {QStringLiteral("y"), 5}}}});
    return {{QStringLiteral("kind"), QStringLiteral("vorpix.workflow")}, {QStringLiteral("version"), 1},
            {QStringLiteral("name"), name}, {QStringLiteral("description"), QString()}, {QStringLiteral("steps"), list}};
}

QString write(const QString &name, const QByteArray &bytes)
{
    const QString path = g_files->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

QString settingsText()
{
    QFile f(ConfigManager::instance().configFilePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("[ui]\ntheme=dark\n");
}

// 500 workflows, as many steps each (up to 1,000) as keep the file within 16 MB: the
// first one always has 1,000.
const QString &fullBundle()
{
    static const QString path = [] {
        QJsonArray workflows;
        workflows.append(workflowOf(QStringLiteral("long"), 1000));
        int steps = 240;
        for (int i = 1; i < settingsbundle::kMaxWorkflows; ++i)
            workflows.append(workflowOf(QStringLiteral("w%1").arg(i), steps));
        QByteArray bytes = settingsbundle::build(settingsText(), workflows, QStringLiteral("1.0"), QDateTime::currentDateTime());
        while (bytes.size() > settingsbundle::kMaxBytes && steps > 10) {
            steps -= 10;
            for (int i = 1; i < workflows.size(); ++i)
                workflows[i] = workflowOf(QStringLiteral("w%1").arg(i), steps);
            bytes = settingsbundle::build(settingsText(), workflows, QStringLiteral("1.0"), QDateTime::currentDateTime());
        }
        return write(QStringLiteral("full.vorpix-settings"), bytes);
    }();
    return path;
}

const QString &manySettingsBundle()
{
    static const QString path = [] {
        QString config = QStringLiteral("[junk]\n");
        for (int i = 0; i < 300000; ++i)
            config += QStringLiteral("k%1=v\n").arg(i);
        return write(QStringLiteral("many.vorpix-settings"),
                     settingsbundle::build(config, {}, QStringLiteral("1.0"), QDateTime::currentDateTime()));
    }();
    return path;
}

// Settings on carriage-return lines: the reader ends a line there as at a line feed.
QString crSettingsBundle(int count)
{
    QString config = QStringLiteral("[junk]\r");
    for (int i = 0; i < count; ++i)
        config += QStringLiteral("k%1=v\r").arg(i);
    return write(QStringLiteral("cr-%1.vorpix-settings").arg(count),
                 settingsbundle::build(config, {}, QStringLiteral("1.0"), QDateTime::currentDateTime()));
}

// 1,990 settings, every other one with a 7.9 KB name, the others with a 7.9 KB value:
// 15.7 MB, within every limit.
const QString &longKeysBundle()
{
    static const QString path = [] {
        QString config = QStringLiteral("[junk]\n");
        const QString filler(7900, u'x');
        for (int i = 0; i < 1990; ++i)
            config += i % 2 == 0 ? QStringLiteral("k%1%2=v\n").arg(i).arg(filler) : QStringLiteral("k%1=%2\n").arg(i).arg(filler);
        return write(QStringLiteral("long-keys.vorpix-settings"),
                     settingsbundle::build(config, {}, QStringLiteral("1.0"), QDateTime::currentDateTime()));
    }();
    return path;
}

const QString &hugeBundle()
{
    static const QString path = [] {
        QByteArray bytes = settingsbundle::build(QStringLiteral("[ui]\ntheme=dark\n"), {}, QStringLiteral("1.0"),
                                                 QDateTime::currentDateTime());
        bytes.append(QByteArray(94 * 1024 * 1024, ' '));
        return write(QStringLiteral("huge.vorpix-settings"), bytes);
    }();
    return path;
}

qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Hands freed memory back to the system and sets the peak resident size back to the
// current one (Linux: "5" to clear_refs), so that the next peak is what follows.
void resetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void readOne(benchmark::State &state, const QString &path, int expectedError)
{
    if (path.isEmpty()) {
        state.SkipWithError("the bundle could not be written");
        return;
    }
    qint64 added = 0;
    for (auto _ : state) {
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        const auto read = settingsbackup::readBundle(path);
        added = std::max(added, statusKb("VmHWM:") - before);
        const settingsbackup::ImportReview review = settingsbackup::reviewBundle(read);
        if (review.bundleError != expectedError) {
            state.SkipWithError("the bundle was not read as expected");
            return;
        }
    }
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024 * 1024);
    state.counters["peak_added_MB"] = double(added) / 1024;
}

void BM_ReadBundle_Full(benchmark::State &state)
{
    readOne(state, fullBundle(), settingsbundle::None);
}
BENCHMARK(BM_ReadBundle_Full)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadBundle_300000Settings(benchmark::State &state)
{
    readOne(state, manySettingsBundle(), settingsbundle::TooManySettings);
}
BENCHMARK(BM_ReadBundle_300000Settings)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadBundle_3000CrSettings(benchmark::State &state)
{
    static const QString path = crSettingsBundle(3000);
    readOne(state, path, settingsbundle::TooManySettings);
}
BENCHMARK(BM_ReadBundle_3000CrSettings)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadBundle_300000CrSettings(benchmark::State &state)
{
    static const QString path = crSettingsBundle(300000);
    readOne(state, path, settingsbundle::TooManySettings);
}
BENCHMARK(BM_ReadBundle_300000CrSettings)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadBundle_LongKeys(benchmark::State &state)
{
    readOne(state, longKeysBundle(), settingsbundle::None);
}
BENCHMARK(BM_ReadBundle_LongKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadBundle_94MB(benchmark::State &state)
{
    readOne(state, hugeBundle(), settingsbundle::TooLarge);
}
BENCHMARK(BM_ReadBundle_94MB)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the GUI thread does with the read bundle before the review shows.
void BM_ReviewOnGuiThread_Full(benchmark::State &state)
{
    const auto read = settingsbackup::readBundle(fullBundle());
    int offered = 0;
    for (auto _ : state)
        offered = int(settingsbackup::reviewBundle(read).workflowPreviews.size());
    state.counters["workflows"] = offered;
}
BENCHMARK(BM_ReviewOnGuiThread_Full)->Unit(benchmark::kMillisecond)->Iterations(5);

// The review of the 15.7 MB bundle as the GUI thread made it before it moved off it.
void BM_ReviewOnGuiThread_LongKeys(benchmark::State &state)
{
    const auto read = settingsbackup::readBundle(longKeysBundle());
    qsizetype lines = 0;
    for (auto _ : state) {
        const settingsbackup::ImportReview review = settingsbackup::reviewBundle(read);
        lines = 0;
        for (const settingsbackup::SensitiveChange &c : review.changes)
            lines += c.lines.size();
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_ReviewOnGuiThread_LongKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

// The settings page's import of the 15.7 MB bundle, every group ticked, answered as a
// user answers: the longest the GUI thread waits for a turn from the chooser to the
// outcome (a timer asks every 5 ms), and the memory it adds at its peak.
void BM_PageImport_LongKeys(benchmark::State &state)
{
    const QString path = longKeysBundle();
    qint64 longest = 0, added = 0;
    for (auto _ : state) {
        SettingsPanel panel;
        bool done = false;
        QElapsedTimer since;
        QTimer tick;
        tick.setInterval(5);
        qint64 gap = 0;
        // Answers each box of the road as it shows, and measures the turns between.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            gap = std::max(gap, since.restart());
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (auto *chooser = qobject_cast<QFileDialog *>(box)) {
                if (auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(path);
                static_cast<QDialog *>(chooser)->accept();
            } else if (box->objectName() == QLatin1String("ImportConfirmDialog")) {
                for (QCheckBox *group : box->findChildren<QCheckBox *>())
                    group->setChecked(true);
                for (QPushButton *button : box->findChildren<QPushButton *>())
                    if (button->accessibleName() == QLatin1String("import-confirm"))
                        button->click();
            } else {
                done = true;
                box->reject();
            }
        });
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        since.start();
        tick.start();
        QTimer::singleShot(0, &panel, [&panel] { panel.onImportSettings(); });
        while (!done || panel.property("importBusy").toBool())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        tick.stop();
        longest = std::max(longest, gap);
        added = std::max(added, statusKb("VmHWM:") - before);
        QFile::remove(settingsbackup::pendingConfigPath());
    }
    state.counters["longest_gui_wait_ms"] = double(longest);
    state.counters["peak_added_MB"] = double(added) / 1024;
}
BENCHMARK(BM_PageImport_LongKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

// The steps of the 1,000-step workflow, when it is selected in the review.
void BM_WorkflowSteps_1000(benchmark::State &state)
{
    const settingsbackup::ImportReview review = settingsbackup::reviewImport(fullBundle());
    qsizetype lines = 0;
    for (auto _ : state)
        lines = settingsbackup::workflowSteps(review, 0).size();
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_WorkflowSteps_1000)->Unit(benchmark::kMillisecond);

// The longest wait of the GUI thread's event loop while the full bundle is read beside it.
void BM_GuiTurnWhileReading_Full(benchmark::State &state)
{
    const QString path = fullBundle();
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer since;
        since.start();
        qint64 gap = 0;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            gap = std::max(gap, since.restart());
        });
        tick.start();
        auto future = QtConcurrent::run([path] { return settingsbackup::readBundle(path); });
        while (!future.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const settingsbackup::ImportReview review = settingsbackup::reviewBundle(future.result());
        gap = std::max(gap, since.elapsed());
        longest = std::max(longest, gap);
        benchmark::DoNotOptimize(review.workflowPreviews.size());
    }
    state.counters["longest_gui_wait_ms"] = double(longest);
}
BENCHMARK(BM_GuiTurnWhileReading_Full)->Unit(benchmark::kMillisecond)->Iterations(3);

// Adding all 500 workflows in one transaction, then removing them again (untimed).
void BM_ImportAllWorkflows_Full(benchmark::State &state)
{
    const settingsbackup::ImportReview review = settingsbackup::reviewImport(fullBundle());
    QList<int> all(review.workflowPreviews.size());
    std::iota(all.begin(), all.end(), 0);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const settingsbackup::ImportResult result = settingsbackup::importReviewed(review, {}, all);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (result.status != settingsbackup::Ok || result.workflowsAdded != int(all.size())) {
            state.SkipWithError("the workflows were not added");
            return;
        }
        settingsworkflows::access().removeAll();
        QFile::remove(settingsbackup::pendingConfigPath());
    }
    state.counters["workflows"] = double(all.size());
}
BENCHMARK(BM_ImportAllWorkflows_Full)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    usePrivateHome(home);
    preferOffscreen();
    Application app(argc, argv);
    app.initialize();
    ConfigManager::instance().save();
    if (!StorageService::instance().initialize() || !WorkflowStore::instance().initialize())
        return 1;
    QTemporaryDir files;
    g_files = &files;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
