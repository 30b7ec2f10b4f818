#include "app/savedir.h"

#include "base/logger.h"
#include "base/namepattern.h"
#include "base/writtenfiles.h"
#include "config/configmanager.h"
#include "history/bytesize.h"
#include "history/storageservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace vorpix::savedir {

namespace {

std::atomic_bool s_running{false};

QTimer *sweepTimer()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [] { runSweepNow(); });
    }
    return timer;
}

// One folder to sweep: the canonical path it is listed under, and the path the
// settings give, under which history may have recorded its files.
struct SweepFolder {
    QString canonical;
    QString configured;
};

QList<SweepFolder> sweepFolders()
{
    QList<SweepFolder> folders;
    const ConfigManager &config = ConfigManager::instance();
    for (const auto category : {ConfigManager::Screenshot, ConfigManager::Annotated}) {
        const QString configured = QDir::cleanPath(config.saveDirFor(category));
        const QString canonical = QFileInfo(configured).canonicalFilePath();
        if (canonical.isEmpty())
            continue;
        const bool seen = std::any_of(folders.cbegin(), folders.cend(),
                                      [&](const SweepFolder &f) { return f.canonical == canonical; });
        if (!seen)
            folders.append({canonical, configured});
    }
    return folders;
}

void moveToTrash(const QStringList &paths, int keptReferenced, const QHash<QString, qint64> &sizes,
                 const QString &folders, qint64 capBytes, qint64 totalBytes, const QString &notShown)
{
    int trashed = 0;
    int failed = 0;
    qint64 freed = 0;
    for (const QString &path : paths) {
        if (QFile::moveToTrash(path)) {
            ++trashed;
            freed += sizes.value(path);
        } else {
            ++failed;
        }
    }
    writtenfiles::compact();
    const QString failures = failed > 0 ? QStringLiteral(" · failed = %1").arg(failed) : QString();
    const QString kept = keptReferenced > 0
                             ? QStringLiteral(" · kept because the history shows them = %1").arg(keptReferenced)
                             : QString();
    qCInfo(vpService).noquote()
        << QStringLiteral("Screenshot folder cleanup · moved to the trash = %1 · freed = %2 · before = %3 · limit = "
                          "%4%5%6%7 · %8")
               .arg(trashed)
               .arg(bytesize::forDisplay(freed), bytesize::forDisplay(totalBytes), bytesize::forDisplay(capBytes),
                    failures, kept, notShown, folders);
}

// What a sweep finds in the folders, off the GUI thread: the program's own pictures as
// its ledger shows them (oldest first), and what lies there under such a name that it
// cannot show it wrote.
struct Found {
    QList<SweepCandidate> candidates;
    QHash<QString, QString> configuredPathOf; // canonical file path -> path under the configured folder
    qint64 total = 0;
    int notShown = 0;
    qint64 notShownBytes = 0;
};

Found collect(const QList<SweepFolder> &folders)
{
    Found found;
    const writtenfiles::Ledger ledger = writtenfiles::Ledger::read();
    QFileInfoList files;
    for (const SweepFolder &folder : folders) {
        // Links are never candidates: what they point at may lie outside the folder.
        const QFileInfoList entries =
            namepattern::entries(folder.canonical, ownImageFilters(),
                                 QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QFileInfo &entry : entries) {
            if (!ledger.shows(entry.absoluteFilePath())) {
                ++found.notShown;
                found.notShownBytes += entry.size();
                continue;
            }
            files.append(entry);
            found.configuredPathOf.insert(entry.absoluteFilePath(), folder.configured + u'/' + entry.fileName());
        }
    }
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    found.candidates.reserve(files.size());
    for (const QFileInfo &file : std::as_const(files)) {
        found.candidates.append({file.absoluteFilePath(), file.size()});
        found.total += file.size();
    }
    return found;
}

void finish()
{
    s_running.store(false);
}

// On the GUI thread, with what the folders hold: the plan, and its moves for a worker.
void planAndMove(const Found &found, const QList<SweepFolder> &folders, qint64 capBytes)
{
    const StorageService &store = StorageService::instance();
    // A file counts as referenced when history names it under either spelling of its
    // folder, and also whenever history cannot answer.
    const auto isReferenced = [&](const QString &path) {
        if (!store.answersForEveryFile())
            return true;
        return store.isPathReferenced(path) || store.isPathReferenced(found.configuredPathOf.value(path));
    };
    const SweepPlan plan = planSweep(found.candidates, found.total, capBytes, isReferenced);
    QStringList folderNames;
    for (const SweepFolder &folder : folders)
        folderNames.append(folder.canonical);
    const QString joined = folderNames.join(QStringLiteral(" , "));
    const QString notShown = found.notShown > 0 ? QStringLiteral(" · kept because this program did not write them = %1 (%2)")
                                                      .arg(found.notShown)
                                                      .arg(bytesize::forDisplay(found.notShownBytes))
                                                : QString();
    if (plan.paths.isEmpty()) {
        // Over the limit only with what the program cannot show it wrote: it stays, and
        // the log says so once for each new count.
        static int toldNotShown = 0;
        if (found.notShown > 0 && found.notShown != toldNotShown && found.total + found.notShownBytes > capBytes
            && found.total <= capBytes) {
            toldNotShown = found.notShown;
            qCInfo(vpService).noquote()
                << QStringLiteral("Screenshot folder cleanup · over the limit = %1 only with files this program did "
                                  "not write: nothing moved%2 · %3")
                       .arg(bytesize::forDisplay(capBytes), notShown, joined);
        }
        finish();
        return;
    }
    QHash<QString, qint64> sizes;
    for (const SweepCandidate &candidate : std::as_const(found.candidates))
        sizes.insert(candidate.path, candidate.size);
    QObject *context = QCoreApplication::instance();
    QThreadPool::globalInstance()->start([plan, sizes, joined, capBytes, total = found.total, notShown, context] {
        moveToTrash(plan.paths, plan.keptReferenced, sizes, joined, capBytes, total, notShown);
        QMetaObject::invokeMethod(context, &finish, Qt::QueuedConnection);
    });
}

} // namespace

const QStringList &ownImageFilters()
{
    static const QStringList filters = {QStringLiteral("Vorpix_*.png"), QStringLiteral("Vorpix_*.jpg"),
                                        QStringLiteral("Vorpix_*.jpeg"), QStringLiteral("Vorpix_*.webp"),
                                        QStringLiteral("Vorpix_*.bmp")};
    return filters;
}

SweepPlan planSweep(const QList<SweepCandidate> &candidates, qint64 totalBytes, qint64 capBytes,
                    const std::function<bool(const QString &)> &isReferenced)
{
    SweepPlan plan;
    if (capBytes <= 0 || totalBytes <= capBytes)
        return plan;
    const qint64 target = capBytes / 10 * 9;
    const qint64 need = totalBytes - target;
    for (const SweepCandidate &candidate : candidates) {
        if (plan.bytes >= need)
            break;
        if (isReferenced && isReferenced(candidate.path)) {
            ++plan.keptReferenced;
            continue;
        }
        plan.paths.append(candidate.path);
        plan.bytes += candidate.size;
    }
    return plan;
}

void scheduleScreenshotDirSweep(int delayMs)
{
    sweepTimer()->start(delayMs);
}

bool isSweepRunning()
{
    return s_running.load();
}

void runSweepNow()
{
    if (s_running.load())
        return;
    // The cap the user confirmed (a smaller one read from a hand-edited file waits).
    const qint64 capBytes = qint64(ConfigManager::instance().screenshotDirCapGbInForce()) << 30;
    if (capBytes <= 0)
        return;
    const QList<SweepFolder> folders = sweepFolders();
    s_running.store(true);
    QObject *context = QCoreApplication::instance();
    QThreadPool::globalInstance()->start([folders, capBytes, context] {
        const Found found = collect(folders);
        QMetaObject::invokeMethod(context, [found, folders, capBytes] { planAndMove(found, folders, capBytes); },
                                  Qt::QueuedConnection);
    });
}

} // namespace vorpix::savedir
