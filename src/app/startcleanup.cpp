#include "app/startcleanup.h"

#include "base/logger.h"
#include "base/namepattern.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "platform/mediafile.h"
#include "recording/recordingfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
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

// The names below are checked by hand rather than with regular expressions: this runs
// at every start, and nothing else in the idle program compiles an expression.

bool hasImageOrVideoSuffix(QStringView ext)
{
    static const char16_t *const kinds[] = {u"png", u"jpg", u"jpeg", u"bmp", u"webp", u"gif",
                                            u"tif", u"tiff", u"mp4"};
    for (const char16_t *kind : kinds) {
        if (ext == QStringView(kind))
            return true;
    }
    return false;
}

// ".<name>.<image or video suffix>.tmp-XXXXXX": the checked writer's temporaries.
bool isWriterTemporary(QStringView name)
{
    constexpr qsizetype tail = 11; // ".tmp-" and six letters or digits
    if (name.size() <= tail || !name.startsWith(u'.') || !name.sliced(name.size() - tail, 5).startsWith(u".tmp-")
        || !namepattern::isAsciiAlnum(name.last(6)))
        return false;
    const QStringView stem = name.first(name.size() - tail).sliced(1);
    const qsizetype dot = stem.lastIndexOf(u'.');
    return dot > 0 && hasImageOrVideoSuffix(stem.sliced(dot + 1));
}

// "Vorpix_<name>.trim-XXXXXX.mp4": a trimmed recording's claim.
bool isTrimClaim(QStringView name)
{
    constexpr qsizetype tail = 16; // ".trim-", six letters or digits, ".mp4"
    return name.size() > 7 + tail && name.startsWith(u"Vorpix_") && name.endsWith(u".mp4")
        && name.sliced(name.size() - tail, 6) == u".trim-" && namepattern::isAsciiAlnum(name.sliced(name.size() - 10, 6));
}

// "Vorpix_<8 digits>_<6 digits>[_<number>].mp4|gif": the name a recording claims at its start.
bool isRecordingName(QStringView name)
{
    if (!name.startsWith(u"Vorpix_") || !(name.endsWith(u".mp4") || name.endsWith(u".gif")))
        return false;
    const QStringView stamp = name.sliced(7, name.size() - 7 - 4);
    if (stamp.size() < 15 || !namepattern::isAsciiDigits(stamp.first(8)) || stamp[8] != u'_'
        || !namepattern::isAsciiDigits(stamp.sliced(9, 6)))
        return false;
    const QStringView number = stamp.sliced(15);
    return number.isEmpty() || (number.startsWith(u'_') && namepattern::isAsciiDigits(number.sliced(1)));
}

// "vorpix-rec-XXXXXX": a GIF recording's frame folder.
bool isFrameFolderName(QStringView name)
{
    return name.size() == 17 && name.startsWith(u"vorpix-rec-") && namepattern::isAsciiAlnum(name.sliced(11));
}

// "Vorpix_<name>.png|jpg": one of the history's own copies.
bool isHistoryCopyName(QStringView name)
{
    return name.size() > 11 && name.startsWith(u"Vorpix_") && (name.endsWith(u".png") || name.endsWith(u".jpg"));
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
    QStringList folders = places.saveFolders;
    folders << places.recordingFolder << places.internalCopyFolder;
    folders.removeDuplicates();
    for (const QString &folder : std::as_const(folders)) {
        if (folder.isEmpty())
            continue;
        for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
            const QString name = info.fileName();
            if ((isWriterTemporary(name) || isTrimClaim(name)) && settled(info, now, settleSeconds))
                removeFile(info, &report.temporaries, &report);
        }
    }

    // Recordings that never became one: the name claimed at the start ("Vorpix_<stamp>"
    // with its number), or the hidden working file a recording is written to until it
    // is whole (".Vorpix_<stamp>…"), and either nothing in it, or a file no player can
    // read and no history row knows. A working file a player can read is what a killed
    // recording left: it shows under its name.
    if (!places.recordingFolder.isEmpty()) {
        const QFileInfoList files =
            QDir(places.recordingFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        for (const QFileInfo &info : files) {
            // Only the one instance makes these, and it has just started: no settling.
            const QString name = info.fileName();
            const bool working = name.startsWith(u'.');
            if (!isRecordingName(working ? QStringView(name).sliced(1) : QStringView(name))
                || knownPaths.contains(info.absoluteFilePath()))
                continue;
            if (info.size() == 0) {
                removeFile(info, &report.placeholders, &report);
            } else if (playable && !playable(info.absoluteFilePath())) {
                removeFile(info, &report.recordings, &report);
            } else if (const QString shown = info.absolutePath() + u'/' + name.sliced(1);
                       working && !QFileInfo::exists(shown) && recordingfiles::publish(info.absoluteFilePath(), shown)) {
                report.shown << shown;
            }
        }
    }

    // Frame folders of GIF recordings a killed run left: the program's own name,
    // owned by this user, nothing written in them for a while.
    if (!places.tempFolder.isEmpty()) {
        for (const QFileInfo &info : QDir(places.tempFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            if (!isFrameFolderName(info.fileName()) || info.ownerId() != uint(::geteuid()))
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
    if (!places.internalCopyFolder.isEmpty()) {
        for (const QFileInfo &info : QDir(places.internalCopyFolder).entryInfoList(QDir::Files | QDir::NoSymLinks)) {
            if (isHistoryCopyName(info.fileName()) && !knownPaths.contains(info.fileName())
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
        if (!report.shown.isEmpty())
            qCInfo(vpCore).noquote() << "Start · what a killed recording left shows under its name ·"
                                     << report.shown.join(QStringLiteral(", "));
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
