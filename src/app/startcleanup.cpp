#include "app/startcleanup.h"

#include "base/logger.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "platform/mediafile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace vorpix::startcleanup {

namespace {

bool settled(const QFileInfo &info, const QDateTime &now, int settleSeconds)
{
    return info.lastModified().secsTo(now) >= settleSeconds;
}

bool removeFile(const QFileInfo &info, int *count, Report *report)
{
    if (!QFile::remove(info.absoluteFilePath()))
        return false;
    ++*count;
    report->removed << info.absoluteFilePath();
    return true;
}

bool playableRecording(const QString &path)
{
    const std::unique_ptr<platform::MediaFileReader> reader = platform::makeMediaFileReader();
    return reader && reader->open(path) >= 0 && reader->duration() > 0;
}

} // namespace

Report removeDebris(const Places &places, const QSet<QString> &knownPaths,
                    const std::function<bool(const QString &path)> &playable, const QDateTime &now, int settleSeconds)
{
    Report report;
    // The checked writer's temporaries: ".<name>.tmp-XXXXXX" (and its copies'); a
    // trimmed recording's claim "<name>.trim-XXXXXX.mp4".
    static const QRegularExpression temporary(
        QStringLiteral(R"(^\..+\.(png|jpe?g|bmp|webp|gif|tiff?|mp4)\.tmp-[A-Za-z0-9]{6}$)"));
    static const QRegularExpression trimClaim(QStringLiteral(R"(^Vorpix_.+\.trim-[A-Za-z0-9]{6}\.mp4$)"));
    QStringList folders = places.saveFolders;
    folders << places.recordingFolder << places.internalCopyFolder;
    folders.removeDuplicates();
    for (const QString &folder : std::as_const(folders)) {
        if (folder.isEmpty())
            continue;
        for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
            const QString name = info.fileName();
            if ((temporary.match(name).hasMatch() || trimClaim.match(name).hasMatch()) && settled(info, now, settleSeconds))
                removeFile(info, &report.temporaries, &report);
        }
    }

    // Recordings that never became one: the name claimed at the start ("Vorpix_<stamp>"
    // with its number) and either nothing in it, or a file no player can read and no
    // history row knows.
    static const QRegularExpression recording(QStringLiteral(R"(^Vorpix_\d{8}_\d{6}(_\d+)?\.(mp4|gif)$)"));
    if (!places.recordingFolder.isEmpty()) {
        for (const QFileInfo &info : QDir(places.recordingFolder).entryInfoList(QDir::Files | QDir::NoSymLinks)) {
            // Only the one instance makes these, and it has just started: no settling.
            if (!recording.match(info.fileName()).hasMatch() || knownPaths.contains(info.absoluteFilePath()))
                continue;
            if (info.size() == 0)
                removeFile(info, &report.placeholders, &report);
            else if (playable && !playable(info.absoluteFilePath()))
                removeFile(info, &report.recordings, &report);
        }
    }

    // Frame folders of GIF recordings a killed run left: the program's own name,
    // owned by this user, nothing written in them for a while.
    static const QRegularExpression frames(QStringLiteral(R"(^vorpix-rec-[A-Za-z0-9]{6}$)"));
    if (!places.tempFolder.isEmpty()) {
        for (const QFileInfo &info : QDir(places.tempFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            if (!frames.match(info.fileName()).hasMatch() || info.ownerId() != uint(::geteuid()))
                continue;
            // The recording's process is named inside; a folder without the name (or whose
            // name cannot be read) goes only when nothing was written in it for a while.
            QFile owner(info.absoluteFilePath() + QStringLiteral("/.vorpix-pid"));
            const qint64 pid = owner.open(QIODevice::ReadOnly) ? owner.readAll().trimmed().toLongLong() : 0;
            if (pid > 0) {
                if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
                    continue; // its recording still runs
            } else {
                QDateTime newest = info.lastModified();
                for (const QFileInfo &f : QDir(info.absoluteFilePath()).entryInfoList(QDir::Files))
                    newest = std::max(newest, f.lastModified());
                if (newest.secsTo(now) < std::max(settleSeconds, 600))
                    continue; // a recording of another copy of the program may still run
            }
            if (QDir(info.absoluteFilePath()).removeRecursively()) {
                ++report.frameFolders;
                report.removed << info.absoluteFilePath();
            }
        }
    }

    // The history's own copies that no row names (the row was never written).
    static const QRegularExpression copy(QStringLiteral(R"(^Vorpix_.+\.(png|jpg)$)"));
    if (!places.internalCopyFolder.isEmpty()) {
        for (const QFileInfo &info : QDir(places.internalCopyFolder).entryInfoList(QDir::Files | QDir::NoSymLinks)) {
            if (copy.match(info.fileName()).hasMatch() && !knownPaths.contains(info.fileName())
                && !knownPaths.contains(info.absoluteFilePath()) && settled(info, now, settleSeconds))
                removeFile(info, &report.orphanCopies, &report);
        }
    }
    return report;
}

void scheduleAtStart()
{
    const ConfigManager &cfg = ConfigManager::instance();
    Places places;
    for (const ConfigManager::SaveCategory c :
         {ConfigManager::Screenshot, ConfigManager::Annotated, ConfigManager::Ai, ConfigManager::Recognition})
        places.saveFolders << cfg.saveDirFor(c);
    places.recordingFolder = cfg.saveDirFor(ConfigManager::Recording);
    places.internalCopyFolder = QFileInfo(StorageService::internalCopyPath(QStringLiteral("x"))).absolutePath();
    places.tempFolder = QDir::tempPath();
    // The history is read here, on the GUI thread; the files are looked at on a worker.
    const QSet<QString> known = StorageService::instance().knownFilePaths();
    QThreadPool::globalInstance()->start([places, known] {
        const Report report = removeDebris(places, known, &playableRecording, QDateTime::currentDateTime());
        if (report.total() == 0)
            return;
        qCInfo(vpCore).noquote() << QStringLiteral(
                                        "Start · removed what ended runs left: %1 temporary file(s), %2 recording "
                                        "placeholder(s), %3 unfinished recording(s), %4 frame folder(s), %5 orphan "
                                        "history copy(ies) · %6")
                                        .arg(report.temporaries)
                                        .arg(report.placeholders)
                                        .arg(report.recordings)
                                        .arg(report.frameFolders)
                                        .arg(report.orphanCopies)
                                        .arg(report.removed.join(QStringLiteral(", ")));
    });
}

} // namespace vorpix::startcleanup
