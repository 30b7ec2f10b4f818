#include "app/crashcheck.h"

#include "base/datapaths.h"
#include "base/logger.h"
#include "platform/crashhandler.h"

#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent>

namespace vorpix {

namespace {

constexpr int kKeptCrashDumps = 5;

// Logs the dumps written since the previous start (counted before any is pruned; files
// of that name that are no dump of the handler's are not crashes), marks this start,
// then keeps the newest five dumps.
void reportCrashes(const QString &dataDir, bool installed)
{
    const QString folder = dataDir + QStringLiteral("/crashes");
    const QString stamp = folder + QStringLiteral("/.last-start");

    const QFileInfo stampInfo(stamp);
    const qint64 since = stampInfo.exists() ? stampInfo.lastModified().toMSecsSinceEpoch() : -1;
    const platform::CrashDumps found = platform::listCrashDumps(folder, since);
    const QStringList &dumps = found.names;
    if (found.foreign > 0 || found.folderCut)
        qCWarning(vpCore).noquote() << QStringLiteral("Crash report · the crash folder holds %1 files named as dumps that "
                                                      "are none (left as they are)%2")
                                           .arg(found.foreign)
                                           .arg(found.folderCut ? QStringLiteral(" · only its first %1 entries were read")
                                                                      .arg(platform::kMaxCrashFolderEntries)
                                                                : QString());
    if (!dumps.isEmpty()) {
        qCWarning(vpCore).noquote() << QStringLiteral("Crash report · crashes since the last start = %1 · dump = %2/%3")
                                           .arg(dumps.size())
                                           .arg(folder, dumps.first());
        const QStringList lines = platform::crashReportText(folder, dumps.first()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty())
                qCWarning(vpCore).noquote() << "  │ " + trimmed;
        }
    }

    QFile marker(stamp);
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.close();
    if (!installed)
        return;
    if (const int removed = platform::pruneCrashDumps(folder, kKeptCrashDumps); removed > 0)
        qCInfo(vpCore).noquote() << QStringLiteral("Crash report · older dumps removed = %1").arg(removed);
}

} // namespace

bool installCrashHandlerEarly(const QString &dataDir)
{
    // The folder is owner-only before anything is written into it.
    datapaths::ensureAppDataDir();
    return platform::installCrashHandler(dataDir + QStringLiteral("/crashes"), QStringLiteral("gui"));
}

void announceCrashes(const QString &dataDir, bool installed)
{
    qCInfo(vpCore).noquote() << QStringLiteral("Crash handler %1 → %2")
                                    .arg(installed ? QStringLiteral("installed") : QStringLiteral("unavailable"),
                                         dataDir + QStringLiteral("/crashes"));
    // A crash folder may hold anything up to a million files: it is read off the GUI
    // thread, and the start goes on meanwhile; a run that ends first (a one-shot
    // command) waits for the report as the application object goes.
    static QFuture<void> report;
    report = QtConcurrent::run([dataDir, installed] { reportCrashes(dataDir, installed); });
    qAddPostRoutine([] { report.waitForFinished(); });
}

} // namespace vorpix
