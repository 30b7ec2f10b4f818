#include "app/startcleanup.h"

#include "base/datapaths.h"
#include "base/logger.h"
#include "base/workingfiles.h"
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
#include <QThread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorpix::startcleanup {

namespace {

// What a mark names, as it lies on the disk now (links are not followed).
struct OnDisk {
    bool exists = false;
    bool isFile = false;
    bool isDir = false;
    bool ownedByUs = false;
};

OnDisk look(const QString &path)
{
    OnDisk found;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return found;
    found.exists = true;
    found.isFile = S_ISREG(st.st_mode);
    found.isDir = S_ISDIR(st.st_mode);
    found.ownedByUs = st.st_uid == ::geteuid();
    return found;
}

// The program's working names: hidden names (".<name>…") beside the files they become,
// and "vorpix-…" names of its own in the temporary and runtime folders. A visible name
// in a user's folder never is one.
bool isWorkingFileName(const QString &name)
{
    return (name.startsWith(u'.') && name.size() > 1 && name != QLatin1String(".."))
        || name.startsWith(QLatin1String("vorpix-"));
}

bool isWorkingFolderName(const QString &name)
{
    return name.startsWith(QLatin1String("vorpix-"));
}

// A recording's working file: ".<name>.mp4" or ".<name>.gif".
bool isRecordingWorkingName(const QString &name)
{
    return name.size() > 5 && name.startsWith(u'.')
        && (name.endsWith(QLatin1String(".mp4")) || name.endsWith(QLatin1String(".gif")));
}

// Whether the mark names something this start may finish or remove.
bool isOurs(const workingfiles::Left &left, const OnDisk &found)
{
    const QString name = QFileInfo(left.path).fileName();
    if (!found.ownedByUs)
        return false;
    switch (left.kind) {
    case workingfiles::Kind::Frames:
        return found.isDir && isWorkingFolderName(name);
    case workingfiles::Kind::Recording:
        return found.isFile && isRecordingWorkingName(name);
    case workingfiles::Kind::Temporary:
        return (found.isFile && isWorkingFileName(name)) || (found.isDir && isWorkingFolderName(name));
    }
    return false;
}

// The GIF a frame folder's recording was to become, when the run that wrote the frames
// named it and its working file still waits for them. Empty otherwise.
QString framesRecording(const QString &folder)
{
    QFile named(folder + u'/' + QLatin1String(recordingfiles::kFramesOutputFile));
    if (!named.open(QIODevice::ReadOnly))
        return {};
    const QString path = QString::fromUtf8(named.read(4096));
    const QString working = recordingfiles::workingPath(path);
    const OnDisk claim = look(working);
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path || !path.endsWith(u".gif") || !claim.isFile
        || !claim.ownedByUs)
        return {};
    return path;
}

bool removeFound(const QString &path, const OnDisk &found)
{
    return found.isDir ? QDir(path).removeRecursively() : QFile::remove(path);
}

// A recording plays when its first picture can be read.
bool playableRecording(const QString &path)
{
    const VideoFileFacts facts = readVideoFileFacts(path);
    return facts.ok && facts.frames > 0 && !facts.firstFrame.isNull();
}

// "Vorpix_<name>.png|jpg": one of the history's own copies.
bool isHistoryCopyName(QStringView name)
{
    return name.size() > 11 && name.startsWith(u"Vorpix_") && (name.endsWith(u".png") || name.endsWith(u".jpg"));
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
        bool anyFrame = false;
        if (recordingrecovery::gifFromFrames(framesDir, gifPath, &why, &anyFrame))
            return Recovery::Frames::Made;
        qCWarning(vpCore).noquote() << "Start · the frames of a GIF recording cut short make no GIF ·" << framesDir
                                    << "·" << why;
        return anyFrame ? Recovery::Frames::Failed : Recovery::Frames::NoFrame;
    };
    return recovery;
}

Report finishWorkingFiles(const QString &dataDir, const Recovery &recovery)
{
    Report report;
    QList<workingfiles::Left> left = workingfiles::leftBehind(dataDir);
    // Frames first: they become the GIF whose working file a recording's mark names.
    std::stable_sort(left.begin(), left.end(), [](const workingfiles::Left &a, const workingfiles::Left &b) {
        const auto rank = [](workingfiles::Kind kind) {
            return kind == workingfiles::Kind::Frames ? 0 : kind == workingfiles::Kind::Recording ? 1 : 2;
        };
        return rank(a.kind) < rank(b.kind);
    });

    // Recordings whose frames could not become their GIF this time: both wait.
    QSet<QString> waitingForFrames;
    for (const workingfiles::Left &item : std::as_const(left)) {
        // Asked to stop (the program quits): what is left waits for the next start.
        if (QThread::currentThread()->isInterruptionRequested())
            break;
        if (waitingForFrames.contains(item.path))
            continue;
        // A process that writes now holds a mark of the same name: the file is its.
        if (workingfiles::isLive(dataDir, item.path)) {
            workingfiles::forget(item);
            continue;
        }
        const OnDisk found = look(item.path);
        if (!found.exists) {
            workingfiles::forget(item); // its writer was done with it
            continue;
        }
        if (!isOurs(item, found)) {
            report.kept << item.path;
            workingfiles::forget(item);
            continue;
        }

        bool done = false;
        switch (item.kind) {
        case workingfiles::Kind::Frames: {
            const QString gif = framesRecording(item.path);
            Recovery::Frames made = Recovery::Frames::NoFrame;
            if (!gif.isEmpty() && recovery.gifFromFrames)
                made = recovery.gifFromFrames(item.path, recordingfiles::workingPath(gif));
            if (made == Recovery::Frames::Failed) {
                waitingForFrames.insert(recordingfiles::workingPath(gif));
                break; // the frames stay for the next start (a full disk, say)
            }
            if (made == Recovery::Frames::Made) {
                if (const QString shown = recordingfiles::publish(recordingfiles::workingPath(gif), gif); !shown.isEmpty())
                    report.shown << shown;
            }
            done = removeFound(item.path, found);
            if (done) {
                ++report.frameFolders;
                report.removed << item.path;
            }
            break;
        }
        case workingfiles::Kind::Recording: {
            const QFileInfo info(item.path);
            const QString wanted = info.absolutePath() + u'/' + info.fileName().mid(1);
            const bool plays = QFileInfo(item.path).size() > 0
                               && (!recovery.cutToWhatPlays || recovery.cutToWhatPlays(item.path))
                               && (!recovery.playable || recovery.playable(item.path));
            if (plays) {
                const QString shown = recordingfiles::publish(item.path, wanted);
                done = !shown.isEmpty();
                if (done)
                    report.shown << shown;
            } else {
                done = removeFound(item.path, found);
                if (done) {
                    ++report.recordings;
                    report.removed << item.path;
                }
            }
            break;
        }
        case workingfiles::Kind::Temporary:
            done = removeFound(item.path, found);
            if (done) {
                ++report.temporaries;
                report.removed << item.path;
            }
            break;
        }
        // What could not be finished keeps its mark: the next start tries again.
        if (done)
            workingfiles::forget(item);
    }
    return report;
}

void removeOrphanCopies(const QString &folder, const std::optional<QSet<QString>> &known, const QDateTime &now,
                        Report *report, int settleSeconds)
{
    if (folder.isEmpty() || !known)
        return;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks)) {
        if (isHistoryCopyName(info.fileName()) && !known->contains(info.fileName())
            && !known->contains(info.absoluteFilePath()) && info.lastModified().secsTo(now) >= settleSeconds
            && QFile::remove(info.absoluteFilePath())) {
            ++report->orphanCopies;
            report->removed << info.absoluteFilePath();
        }
    }
}

void scheduleAtStart()
{
    const QString dataDir = datapaths::appDataDir();
    const QString copies = QFileInfo(StorageService::internalCopyPath(QStringLiteral("x"))).absolutePath();
    // The history is read here, on the GUI thread; the files are looked at on a thread
    // of their own at a low priority (a long recovery holds up no capture and no
    // recording), and what it made to play comes back here for the history.
    const std::optional<QSet<QString>> known = StorageService::instance().knownFilePaths();
    if (!known)
        qCInfo(vpCore).noquote() << "Start · the history cannot say which of its copies it still uses · none is removed";
    QThread *worker = QThread::create([dataDir, copies, known] {
        // Nice 10 for this thread and the programs it starts: it yields to the user's
        // work, yet goes on on a busy machine (an idle-only thread could wait there for
        // as long as the machine stays busy).
        ::setpriority(PRIO_PROCESS, id_t(::gettid()), 10);
        Report report = finishWorkingFiles(dataDir, programRecovery());
        removeOrphanCopies(copies, known, QDateTime::currentDateTime(), &report);
        QList<std::pair<QString, VideoFileFacts>> recovered;
        for (const QString &path : std::as_const(report.shown))
            recovered.append({path, readVideoFileFacts(path)});
        if (!recovered.isEmpty())
            QMetaObject::invokeMethod(qApp, [recovered] { keepInHistory(recovered); }, Qt::QueuedConnection);
        if (!report.kept.isEmpty())
            qCWarning(vpCore).noquote() << "Start · marked as working files but not this user's working names, kept ·"
                                        << report.kept.join(QStringLiteral(", "));
        // One line, also when there was nothing to do: the start's clean-up is over.
        qCInfo(vpCore).noquote() << QStringLiteral(
                                        "Start · removed what ended runs left: %1 working file(s), %2 unfinished "
                                        "recording(s), %3 frame folder(s), %4 orphan history copy(ies) · %5")
                                        .arg(report.temporaries)
                                        .arg(report.recordings)
                                        .arg(report.frameFolders)
                                        .arg(report.orphanCopies)
                                        .arg(report.removed.isEmpty() ? QStringLiteral("nothing")
                                                                      : report.removed.join(QStringLiteral(", ")));
    });
    worker->setObjectName(QStringLiteral("vorpix-start-cleanup"));
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // Quitting does not wait for a long recovery: it stops after the file at hand.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, worker, [worker] {
        worker->requestInterruption();
        worker->wait();
    });
    worker->start();
}

} // namespace vorpix::startcleanup
