#include "app/startcleanup.h"

#include "base/logger.h"
#include "base/namepattern.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "platform/filereveal.h"
#include "recording/recordingfiles.h"
#include "recording/recordingrecovery.h"
#include "recording/videotrim.h"
#include "widgets/toastnotification.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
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

// "Vorpix_<name>.trim-XXXXXX.mp4": a trimmed recording's claim (earlier versions).
bool isTrimClaim(QStringView name)
{
    constexpr qsizetype tail = 16; // ".trim-", six letters or digits, ".mp4"
    return name.size() > 7 + tail && name.startsWith(u"Vorpix_") && name.endsWith(u".mp4")
        && name.sliced(name.size() - tail, 6) == u".trim-" && namepattern::isAsciiAlnum(name.sliced(name.size() - 10, 6));
}

// The end of the digits that start at `at` (`at` itself when there are none).
qsizetype afterDigits(QStringView text, qsizetype at)
{
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
        ++at;
    return at;
}

// The length of "Vorpix_<8 digits>_<6 digits>[_<number>]" at the start of `name`, the
// stem every recording's name begins with; 0 when it does not begin so.
qsizetype recordingStemLength(QStringView name)
{
    if (name.size() < 22 || !name.startsWith(u"Vorpix_") || !namepattern::isAsciiDigits(name.sliced(7, 8))
        || name[15] != u'_' || !namepattern::isAsciiDigits(name.sliced(16, 6)))
        return 0;
    if (name.size() > 23 && name[22] == u'_' && afterDigits(name, 23) > 23)
        return afterDigits(name, 23);
    return 22;
}

// "Vorpix_<8 digits>_<6 digits>[_<number>].mp4|gif": the name a recording claims at its start.
bool isRecordingName(QStringView name)
{
    const qsizetype stem = recordingStemLength(name);
    return stem > 0 && (name.sliced(stem) == u".mp4" || name.sliced(stem) == u".gif");
}

// What a trim writes under a recording's name until it is whole: the trimmed recording
// ("Vorpix_<stamp>.mp4.trim.mp4") or a trimmed copy of one ("Vorpix_<stamp>_trimmed.mp4",
// "…_trimmed_2.mp4", a copy of a copy "…_trimmed_trimmed.mp4").
bool isTrimOutputName(QStringView name)
{
    const qsizetype stem = recordingStemLength(name);
    if (stem == 0 || !name.endsWith(u".mp4"))
        return false;
    QStringView rest = name.sliced(stem, name.size() - stem - 4);
    if (rest == u".mp4.trim")
        return true;
    if (!rest.startsWith(u"_trimmed"))
        return false;
    while (rest.startsWith(u"_trimmed")) {
        rest = rest.sliced(8);
        if (rest.size() > 1 && rest[0] == u'_' && afterDigits(rest, 1) > 1)
            rest = rest.sliced(afterDigits(rest, 1));
    }
    return rest.isEmpty();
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

// A recording plays when its first picture can be read.
bool playableRecording(const QString &path)
{
    const VideoFileFacts facts = readVideoFileFacts(path);
    return facts.ok && facts.frames > 0 && !facts.firstFrame.isNull();
}

// The GIF a frame folder's recording was to become, when the run that wrote the frames
// named it and its working file still waits for them (a file of this user beside the
// name, the name itself still free). Empty otherwise.
QString framesRecording(const QString &folder)
{
    QFile named(folder + u'/' + QLatin1String(recordingfiles::kFramesOutputFile));
    if (!named.open(QIODevice::ReadOnly))
        return {};
    const QString path = QString::fromUtf8(named.read(4096));
    const QFileInfo working(recordingfiles::workingPath(path));
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path || !path.endsWith(u".gif")
        || !isRecordingName(QFileInfo(path).fileName()) || QFileInfo::exists(path) || !working.isFile()
        || working.isSymLink() || working.ownerId() != uint(::geteuid()))
        return {};
    return path;
}

// The recordings made to play go into the history, and the user hears of them. GUI thread.
void keepInHistory(const QList<std::pair<QString, VideoFileFacts>> &recovered)
{
    for (const auto &[path, facts] : recovered) {
        const qint64 id = addRecordingToHistory(path, facts, fpsOf(facts));
        qCInfo(vpCore).noquote() << "Start · a recording cut short plays under its name ·" << path << "·"
                                 << facts.durationMs << "ms · history id =" << id;
    }
    const QString first = recovered.first().first;
    const QString body =
        recovered.size() == 1
            ? QCoreApplication::translate("vorpix::startcleanup", "上次的录屏中途被打断，录到的部分已保存为 %1 · 点击打开位置")
                  .arg(QFileInfo(first).fileName())
            : QCoreApplication::translate("vorpix::startcleanup", "上次有 %n 段录屏中途被打断，录到的部分都已保存 · 点击打开位置",
                                          nullptr, int(recovered.size()));
    ToastNotification::notify(QCoreApplication::translate("vorpix::startcleanup", "Vorpix · 录屏"), body, 8000,
                              [first] { revealFileInManager(first); });
}

} // namespace

Recovery programRecovery()
{
    Recovery recovery;
    recovery.cutToWhatPlays = [](const QString &path) { return recordingrecovery::cutToWhatPlays(path); };
    recovery.playable = &playableRecording;
    recovery.gifFromFrames = [](const QString &framesDir, const QString &gifPath) {
        QString why;
        if (recordingrecovery::gifFromFrames(framesDir, gifPath, &why))
            return true;
        qCWarning(vpCore).noquote() << "Start · the frames of a GIF recording cut short make no GIF ·" << framesDir
                                    << "·" << why;
        return false;
    };
    return recovery;
}

Report removeDebris(const Places &places, const QSet<QString> &knownPaths, const Recovery &recovery,
                    const QDateTime &now, int settleSeconds)
{
    Report report;

    // Frame folders of GIF recordings whose process is gone: the program's own name,
    // owned by this user. The frames become the GIF they were recorded for, when the
    // folder names it; then the folder goes.
    if (!places.tempFolder.isEmpty()) {
        for (const QFileInfo &info : QDir(places.tempFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            if (!isFrameFolderName(info.fileName()) || info.ownerId() != uint(::geteuid()))
                continue;
            // The recording's process is named inside; a folder without the name (or whose
            // name cannot be read) goes only when nothing was written in it for a while.
            QFile owner(info.absoluteFilePath() + u'/' + QLatin1String(recordingfiles::kFramesOwnerFile));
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
            if (const QString gif = framesRecording(info.absoluteFilePath());
                !gif.isEmpty() && recovery.gifFromFrames
                && recovery.gifFromFrames(info.absoluteFilePath(), recordingfiles::workingPath(gif))
                && recordingfiles::publish(recordingfiles::workingPath(gif), gif)) {
                report.shown << gif;
            }
            if (QDir(info.absoluteFilePath()).removeRecursively()) {
                ++report.frameFolders;
                report.removed << info.absoluteFilePath();
            }
        }
    }

    // The checked writer's temporaries: ".<name>.tmp-XXXXXX" (and its copies'); a
    // trimmed recording's claim "<name>.trim-XXXXXX.mp4". Where recordings are exported
    // to, other programs' files lie too: only the temporaries of recordings' names.
    QStringList folders = places.saveFolders;
    folders << places.recordingFolder << places.internalCopyFolder;
    folders.removeDuplicates();
    const auto sweepTemporaries = [&](const QString &folder, bool recordingsOnly) {
        if (folder.isEmpty())
            return;
        for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
            const QString name = info.fileName();
            const bool ours = recordingsOnly ? isWriterTemporary(name) && name.startsWith(u".Vorpix_")
                                             : isWriterTemporary(name) || isTrimClaim(name);
            if (ours && settled(info, now, settleSeconds))
                removeFile(info, &report.temporaries, &report);
        }
    };
    for (const QString &folder : std::as_const(folders))
        sweepTemporaries(folder, false);
    if (!folders.contains(places.exportFolder))
        sweepTemporaries(places.exportFolder, true);

    // What recordings and trims left in the recordings' folder (only the one instance
    // makes these, and it has just started: no settling):
    // - a name claimed at the start ("Vorpix_<stamp>" with its number, or its hidden
    //   working file ".Vorpix_<stamp>…") with nothing in it: the recording never began;
    // - a working file with something in it: a recording cut short. What plays of it
    //   shows under its name; a file of which nothing plays goes;
    // - a recording under its name that no player reads and no history row knows;
    // - a trim's working file: the trim was cut short, the recording it cut is whole.
    if (!places.recordingFolder.isEmpty()) {
        const QFileInfoList files =
            QDir(places.recordingFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        for (const QFileInfo &info : files) {
            const QString path = info.absoluteFilePath();
            const QString name = info.fileName();
            const bool working = name.startsWith(u'.');
            const QStringView ownName = working ? QStringView(name).sliced(1) : QStringView(name);
            if (knownPaths.contains(path))
                continue;
            if (working && isTrimOutputName(ownName)) {
                removeFile(info, &report.trims, &report);
                continue;
            }
            if (!isRecordingName(ownName))
                continue;
            if (info.size() == 0) {
                removeFile(info, &report.placeholders, &report);
                continue;
            }
            if (!working) {
                if (recovery.playable && !recovery.playable(path))
                    removeFile(info, &report.recordings, &report);
                continue;
            }
            const QString shown = info.absolutePath() + u'/' + ownName.toString();
            if (QFileInfo::exists(shown))
                continue; // the name is taken: the working file stays as it is
            const bool plays = (!recovery.cutToWhatPlays || recovery.cutToWhatPlays(path))
                               && (!recovery.playable || recovery.playable(path));
            if (!plays)
                removeFile(info, &report.recordings, &report);
            else if (recordingfiles::publish(path, shown))
                report.shown << shown;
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
    places.exportFolder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    places.internalCopyFolder = QFileInfo(StorageService::internalCopyPath(QStringLiteral("x"))).absolutePath();
    places.tempFolder = QDir::tempPath();
    // The history is read here, on the GUI thread; the files are looked at on a worker,
    // and what it made to play comes back here for the history.
    const QSet<QString> known = StorageService::instance().knownFilePaths();
    QThreadPool::globalInstance()->start([places, known] {
        const Report report = removeDebris(places, known, programRecovery(), QDateTime::currentDateTime());
        QList<std::pair<QString, VideoFileFacts>> recovered;
        for (const QString &path : report.shown)
            recovered.append({path, readVideoFileFacts(path)});
        if (!recovered.isEmpty())
            QMetaObject::invokeMethod(qApp, [recovered] { keepInHistory(recovered); }, Qt::QueuedConnection);
        if (report.total() == 0)
            return;
        qCInfo(vpCore).noquote() << QStringLiteral(
                                        "Start · removed what ended runs left: %1 temporary file(s), %2 recording "
                                        "placeholder(s), %3 unfinished recording(s), %4 unfinished trim(s), %5 frame "
                                        "folder(s), %6 orphan history copy(ies) · %7")
                                        .arg(report.temporaries)
                                        .arg(report.placeholders)
                                        .arg(report.recordings)
                                        .arg(report.trims)
                                        .arg(report.frameFolders)
                                        .arg(report.orphanCopies)
                                        .arg(report.removed.join(QStringLiteral(", ")));
    });
}

} // namespace vorpix::startcleanup
