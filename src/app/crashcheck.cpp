#include "app/crashcheck.h"

#include "base/datapaths.h"
#include "base/logger.h"
#include "platform/crashhandler.h"

#include <QFile>
#include <QFileInfo>

namespace vorpix {

bool installCrashHandlerEarly(const QString &dataDir)
{
    // The folder is owner-only before anything is written into it.
    datapaths::ensureAppDataDir();
    return platform::installCrashHandler(dataDir + QStringLiteral("/crashes"), 5, QStringLiteral("gui"));
}

void announceCrashes(const QString &dataDir, bool installed)
{
    const QString folder = dataDir + QStringLiteral("/crashes");
    const QString stamp = folder + QStringLiteral("/.last-start");

    const QFileInfo stampInfo(stamp);
    const qint64 since = stampInfo.exists() ? stampInfo.lastModified().toMSecsSinceEpoch() : -1;
    const QStringList dumps = platform::recentCrashDumps(folder, since);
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
    qCInfo(vpCore).noquote() << QStringLiteral("Crash handler %1 → %2")
                                    .arg(installed ? QStringLiteral("installed") : QStringLiteral("unavailable"), folder);
}

} // namespace vorpix
