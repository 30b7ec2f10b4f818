#include "app/startcleanup.h"

#include "base/datapaths.h"
#include "base/logger.h"
#include "base/usernotice.h"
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
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace vorpix::startcleanup {

namespace {

// Marks read at a time: a folder of many thousands is gone through in pieces.
constexpr int kMarkStep = 256;
// Marked files that are not ours, named in the log one by one up to this many.
constexpr int kKeptNamed = 20;
// Dropped copies the start removes at most (the rest waits for the next start).
constexpr int kDroppedCopiesAtOnce = 10000;
// Copies counted at most in the thumbnails folder of a new history.
constexpr int kCopiesCounted = 100000;

// An open file descriptor, closed with its holder.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    Fd(Fd &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    Fd &operator=(Fd &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Where a mark's path may lie for its form.
enum class Within {
    Below,  // at any depth below one of the roots
    RightIn // right in the given folder
};

// The working-name forms of the program, each with its kind, whether it is a folder,
// and where it lies.
enum class Form { None, BesideTarget, Recording, Scratch, Frames, Credentials };

Form formOf(workingfiles::Kind kind, const QString &name)
{
    const auto is = [&name](const QRegularExpression &form) { return form.match(name).hasMatch(); };
    static const QRegularExpression frames(QStringLiteral("^vorpix-rec-[A-Za-z0-9]{6}\\z"));
    static const QRegularExpression recording(QStringLiteral("^\\.Vorpix_[0-9]{8}_[0-9]{6}(_[0-9]+)?\\.(mp4|gif)\\z"));
    // The checked writer's and the key file's temporaries, the database copy, a trimmed
    // copy and a recording's trim, each beside the file it becomes.
    static const QRegularExpression beside(QStringLiteral(
        "^\\..+(\\.tmp-[A-Za-z0-9]{1,16}|_trimmed(_[0-9]+)?\\.[A-Za-z0-9]{1,8}|\\.trim\\.mp4)\\z"));
    static const QRegularExpression scratch(QStringLiteral("^vorpix-([a-z]+-)?[A-Za-z0-9]{6}\\z"));
    static const QRegularExpression credentials(QStringLiteral("^vorpix-[A-Za-z0-9_.-]+\\.xauth\\z"));
    switch (kind) {
    case workingfiles::Kind::Frames:
        return is(frames) ? Form::Frames : Form::None;
    case workingfiles::Kind::Recording:
        return is(recording) ? Form::Recording : Form::None;
    case workingfiles::Kind::Temporary:
        return is(beside) ? Form::BesideTarget : is(scratch) ? Form::Scratch : is(credentials) ? Form::Credentials : Form::None;
    }
    return Form::None;
}

// A folder of the program and the spellings a mark may give it: as configured, and
// with its links resolved.
QStringList spellings(const QString &folder)
{
    QStringList out;
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return out;
    const QString clean = QDir::cleanPath(folder);
    out << clean;
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    if (!canonical.isEmpty() && canonical != clean)
        out << canonical;
    return out;
}

// What a mark names, reached from one of the program's folders: the folder it lies in,
// open, and its name there.
struct Reached {
    Fd folder;
    QString folderPath; // as the mark spells it
    QString name;
    struct stat st {};
    bool exists = false;

    // A path to it that goes through the open folder, never again through the folders
    // above it.
    QString viaFolder() const { return QStringLiteral("/proc/self/fd/%1/%2").arg(folder.get()).arg(name); }
    bool isFile() const { return exists && S_ISREG(st.st_mode); }
    bool isDir() const { return exists && S_ISDIR(st.st_mode); }
    bool ownedByUs() const { return exists && st.st_uid == ::geteuid(); }
};

// Opens the folder of `path` from one of `folders`, one level after another without
// following a link (`within` says whether deeper folders count), and looks at what
// the path names there without following a link either. False when the path lies in
// none of them or a link or a missing folder is on the way.
bool reach(const QString &path, const QStringList &folders, Within within, Reached *out)
{
    for (const QString &folder : folders) {
        for (const QString &spelling : spellings(folder)) {
            const QString prefix = spelling.endsWith(u'/') ? spelling : spelling + u'/';
            if (!path.startsWith(prefix))
                continue;
            const QStringList parts = path.mid(prefix.size()).split(u'/');
            if (parts.isEmpty() || (within == Within::RightIn && parts.size() != 1))
                continue;
            Fd at(::open(QFile::encodeName(spelling).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            bool whole = at.isValid();
            for (qsizetype i = 0; whole && i + 1 < parts.size(); ++i) {
                const QString &part = parts.at(i);
                if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
                    whole = false;
                    break;
                }
                Fd next(::openat(at.get(), QFile::encodeName(part).constData(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                whole = next.isValid();
                at = std::move(next);
            }
            const QString &name = parts.last();
            if (!whole || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
                continue;
            out->folder = std::move(at);
            out->folderPath = path.left(path.size() - name.size() - 1);
            out->name = name;
            out->exists = ::fstatat(out->folder.get(), QFile::encodeName(name).constData(), &out->st,
                                    AT_SYMLINK_NOFOLLOW)
                          == 0;
            return true;
        }
    }
    return false;
}

// Where a form lies.
bool reachForm(Form form, const QString &path, const Places &places, Reached *out)
{
    switch (form) {
    case Form::BesideTarget:
        return reach(path, places.roots, Within::Below, out);
    case Form::Recording:
        return reach(path, {places.recordings}, Within::RightIn, out);
    case Form::Scratch:
    case Form::Frames:
        return reach(path, {places.temporary}, Within::RightIn, out);
    case Form::Credentials:
        return reach(path, {places.runtime, places.temporary}, Within::RightIn, out);
    case Form::None:
        break;
    }
    return false;
}

// Whether what was reached is one of this user's working files of that form: a plain
// file or a folder as the form says, never a link.
bool isOurs(Form form, const Reached &found)
{
    if (!found.ownedByUs())
        return false;
    switch (form) {
    case Form::Scratch:
    case Form::Frames:
        return found.isDir();
    case Form::BesideTarget:
    case Form::Recording:
    case Form::Credentials:
        return found.isFile();
    case Form::None:
        break;
    }
    return false;
}

// Removes what is in an open folder, then the folder, never following a link: a link
// inside goes as the link it is.
bool removeTree(int parent, const QByteArray &name)
{
    Fd folder(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isValid())
        return false;
    DIR *dir = ::fdopendir(::dup(folder.get()));
    if (!dir)
        return false;
    bool whole = true;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray child(entry->d_name);
        if (child == "." || child == "..")
            continue;
        struct stat st {};
        if (::fstatat(folder.get(), child.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            whole = removeTree(folder.get(), child) && whole;
        else
            whole = ::unlinkat(folder.get(), child.constData(), 0) == 0 && whole;
    }
    ::closedir(dir);
    return whole && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
}

bool removeReached(const Reached &found)
{
    const QByteArray name = QFile::encodeName(found.name);
    return found.isDir() ? removeTree(found.folder.get(), name) : ::unlinkat(found.folder.get(), name.constData(), 0) == 0;
}

// The recording a frame folder's frames were to become, when the run that wrote them
// named it and its working file, a recording's working file of this user in the
// recordings folder, still waits for them. Null otherwise; `waiting` tells a target
// that is there but not ours to write (the frames then stay) from one that is gone.
std::unique_ptr<Reached> framesRecording(const Reached &frames, const Places &places, bool *waiting)
{
    *waiting = false;
    Fd folder(::openat(frames.folder.get(), QFile::encodeName(frames.name).constData(),
                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isValid())
        return {};
    Fd named(::openat(folder.get(), recordingfiles::kFramesOutputFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!named.isValid() || ::fstat(named.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    char buffer[4096];
    const ssize_t n = ::read(named.get(), buffer, sizeof buffer);
    if (n <= 0)
        return {};
    const QString path = QString::fromUtf8(buffer, int(n));
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return {};
    const QString working = recordingfiles::workingPath(path);
    auto target = std::make_unique<Reached>();
    if (formOf(workingfiles::Kind::Recording, QFileInfo(working).fileName()) != Form::Recording
        || !path.endsWith(QLatin1String(".gif")) || !reachForm(Form::Recording, working, places, target.get())
        || !target->exists)
        return {};
    if (!isOurs(Form::Recording, *target)) {
        *waiting = true;
        return {};
    }
    return target;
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
    return name.size() > 11 && name.startsWith(u"Vorpix_") && (name.endsWith(u".png") || name.endsWith(u".jpg"))
        && !name.contains(u'/');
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

// A new history keeps the copies it finds, and the user hears where they are. GUI thread.
void tellCopiesKept(const QString &folder, int copies)
{
    qCInfo(vpCore).noquote() << "Start · the history is new while" << copies
                             << "earlier history copy(ies) lie in" << folder << "· all are kept";
    usernotice::post(QStringLiteral("history-new-copies-kept"),
                     QCoreApplication::translate("vorpix::startcleanup", "Vorpix · 历史"),
                     QCoreApplication::translate("vorpix::startcleanup",
                                                 "历史记录是新建的（原来的 history.db 不在或是空文件），而截图副本文件夹里还有 %n "
                                                 "张以前的截图。它们都原样保留在 %1，Vorpix 不会自动删除。",
                                                 nullptr, copies)
                         .arg(QDir::toNativeSeparators(folder)));
}

struct Pass {
    const Places &places;
    const Recovery &recovery;
    const QSet<QString> &live;
    Report &report;
    QSet<QString> waitingForFrames; // recordings whose frames could not become their GIF this time

    void keep(const workingfiles::Left &item)
    {
        if (report.keptCount++ < kKeptNamed)
            report.kept << item.path;
        workingfiles::forget(item);
    }

    // One mark of a killed run: what it names is finished, removed or kept.
    void handle(const workingfiles::Left &item)
    {
        if (waitingForFrames.contains(item.path))
            return;
        // A process that writes now holds a mark of the same name: the file is its.
        if (live.contains(item.path) || workingfiles::isHeldHere(item.path)) {
            workingfiles::forget(item);
            return;
        }
        struct stat there {};
        if (::lstat(QFile::encodeName(item.path).constData(), &there) != 0 && errno == ENOENT) {
            workingfiles::forget(item); // its writer was done with it
            return;
        }
        const Form form = formOf(item.kind, QFileInfo(item.path).fileName());
        Reached found;
        if (form == Form::None || !reachForm(form, item.path, places, &found)) {
            keep(item);
            return;
        }
        if (!found.exists) {
            workingfiles::forget(item); // its writer was done with it
            return;
        }
        if (!isOurs(form, found)) {
            keep(item);
            return;
        }

        bool done = false;
        switch (item.kind) {
        case workingfiles::Kind::Frames: {
            bool waiting = false;
            const std::unique_ptr<Reached> target = framesRecording(found, places, &waiting);
            if (waiting) {
                keep(item); // its recording lies where the program does not write it now
                return;
            }
            Recovery::Frames made = Recovery::Frames::NoFrame;
            if (target && recovery.gifFromFrames)
                made = recovery.gifFromFrames(found.viaFolder(), target->viaFolder());
            if (made == Recovery::Frames::Failed) {
                waitingForFrames.insert(target->folderPath + u'/' + target->name);
                return; // the frames stay for the next start (a full disk, say)
            }
            if (made == Recovery::Frames::Made) {
                const QString wanted = QStringLiteral("/proc/self/fd/%1/%2").arg(target->folder.get()).arg(target->name.mid(1));
                if (const QString shown = recordingfiles::publish(target->viaFolder(), wanted); !shown.isEmpty())
                    report.shown << target->folderPath + u'/' + QFileInfo(shown).fileName();
            }
            done = removeReached(found);
            if (done) {
                ++report.frameFolders;
                report.removed << item.path;
            }
            break;
        }
        case workingfiles::Kind::Recording: {
            const QString working = found.viaFolder();
            const bool plays = found.st.st_size > 0 && (!recovery.cutToWhatPlays || recovery.cutToWhatPlays(working))
                               && (!recovery.playable || recovery.playable(working));
            if (plays) {
                const QString wanted = QStringLiteral("/proc/self/fd/%1/%2").arg(found.folder.get()).arg(found.name.mid(1));
                const QString shown = recordingfiles::publish(working, wanted);
                done = !shown.isEmpty();
                if (done)
                    report.shown << found.folderPath + u'/' + QFileInfo(shown).fileName();
            } else {
                done = removeReached(found);
                if (done) {
                    ++report.recordings;
                    report.removed << item.path;
                }
            }
            break;
        }
        case workingfiles::Kind::Temporary:
            done = removeReached(found);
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
};

// The first few of `paths` for a log line, with how many more there are.
QString named(const QStringList &paths)
{
    if (paths.size() <= kKeptNamed)
        return paths.join(QStringLiteral(", "));
    return paths.mid(0, kKeptNamed).join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(paths.size() - kKeptNamed);
}

bool interrupted()
{
    return QThread::currentThread()->isInterruptionRequested();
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

Places programPlaces()
{
    Places places;
    places.temporary = QDir::cleanPath(QDir::tempPath());
    places.runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    places.roots << QDir::homePath() << datapaths::appDataDir() << places.temporary << places.runtime;
    if (QCoreApplication::instance()) {
        const ConfigManager &config = ConfigManager::instance();
        places.recordings = config.saveDirFor(ConfigManager::Recording);
        for (const auto category : {ConfigManager::Screenshot, ConfigManager::Annotated, ConfigManager::Recording,
                                    ConfigManager::Ai, ConfigManager::Recognition})
            places.roots << config.saveDirFor(category);
    }
    places.roots.removeAll(QString());
    places.roots.removeDuplicates();
    return places;
}

Report finishWorkingFiles(const QString &dataDir, const Recovery &recovery, const Places &places)
{
    Report report;
    const QSet<QString> live = workingfiles::livePaths(dataDir);
    Pass pass{places, recovery, live, report, {}};
    // Recordings last, in a pass of their own: frames become the GIF whose working file
    // a recording's mark names, which that pass then finds gone.
    for (const bool recordings : {false, true}) {
        workingfiles::LeftBehindReader reader(dataDir);
        while (!reader.atEnd() && !interrupted()) {
            for (const workingfiles::Left &item : reader.next(kMarkStep)) {
                // Asked to stop (the program quits): what is left waits for the next start.
                if (interrupted())
                    break;
                if ((item.kind == workingfiles::Kind::Recording) == recordings)
                    pass.handle(item);
            }
        }
    }
    return report;
}

QStringList removeDroppedCopies(const QString &folder, const QStringList &fileNames, Report *report)
{
    QStringList gone;
    Fd at(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!at.isValid())
        return gone;
    for (const QString &name : fileNames) {
        if (!isHistoryCopyName(name))
            continue;
        const QByteArray native = QFile::encodeName(name);
        struct stat st {};
        if (::fstatat(at.get(), native.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                gone << name;
            continue;
        }
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || ::unlinkat(at.get(), native.constData(), 0) != 0)
            continue;
        gone << name;
        ++report->droppedCopies;
        report->removed << folder + u'/' + name;
    }
    return gone;
}

int countCopies(const QString &folder, int limit)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return 0;
    int copies = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (copies >= limit)
            break;
        if (isHistoryCopyName(QFile::decodeName(entry->d_name)))
            ++copies;
    }
    ::closedir(dir);
    return copies;
}

void scheduleAtStart()
{
    const QString dataDir = datapaths::appDataDir();
    const QString copies = QFileInfo(StorageService::internalCopyPath(QStringLiteral("x"))).absolutePath();
    const Places places = programPlaces();
    // The history is read here, on the GUI thread; the files are looked at on a thread
    // of their own at a low priority (a long recovery holds up no capture and no
    // recording), and what it made to play comes back here for the history. A copy
    // goes only when the history that recorded it says it dropped it; a new history
    // judges none.
    StorageService &store = StorageService::instance();
    const QStringList dropped = store.droppedCopies(kDroppedCopiesAtOnce);
    const bool newHistory = store.isNew() && store.answersForEveryFile();
    QThread *worker = QThread::create([dataDir, copies, places, dropped, newHistory] {
        // Nice 10 for this thread and the programs it starts: it yields to the user's
        // work, yet goes on on a busy machine (an idle-only thread could wait there for
        // as long as the machine stays busy).
        ::setpriority(PRIO_PROCESS, id_t(::gettid()), 10);
        Report report = finishWorkingFiles(dataDir, programRecovery(), places);
        const QStringList gone = removeDroppedCopies(copies, dropped, &report);
        const int lying = newHistory ? countCopies(copies, kCopiesCounted) : 0;
        QList<std::pair<QString, VideoFileFacts>> recovered;
        for (const QString &path : std::as_const(report.shown))
            recovered.append({path, readVideoFileFacts(path)});
        QMetaObject::invokeMethod(
            qApp,
            [recovered, gone, copies, lying] {
                StorageService::instance().forgetDroppedCopies(gone);
                if (lying > 0)
                    tellCopiesKept(copies, lying);
                if (!recovered.isEmpty())
                    keepInHistory(recovered);
            },
            Qt::QueuedConnection);
        if (report.keptCount > 0)
            qCWarning(vpCore).noquote()
                << QStringLiteral("Start · %1 marked file(s) are no working files of this user in the program's "
                                  "folders, kept · %2%3")
                       .arg(report.keptCount)
                       .arg(named(report.kept), report.keptCount > report.kept.size() ? QStringLiteral(", …") : QString());
        // One line, also when there was nothing to do: the start's clean-up is over.
        qCInfo(vpCore).noquote() << QStringLiteral(
                                        "Start · removed what ended runs left: %1 working file(s), %2 unfinished "
                                        "recording(s), %3 frame folder(s), %4 history copy(ies) the history dropped · %5")
                                        .arg(report.temporaries)
                                        .arg(report.recordings)
                                        .arg(report.frameFolders)
                                        .arg(report.droppedCopies)
                                        .arg(report.removed.isEmpty() ? QStringLiteral("nothing") : named(report.removed));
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
