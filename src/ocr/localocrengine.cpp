/*
 * Reads text from pictures through a separate program that is kept running, with one JSON line out
 * per picture and JSON lines back. recognize writes the picture to a temporary BMP and queues a
 * request; pump sends the oldest one once the engine has reported ready, and onStdout hands the
 * parsed answer to finishCurrent, which calls back and pumps again. At most one request is in
 * flight (current, no longer in queue), because answers are matched to requests by nothing but
 * that. Timeouts, exits and oversized output first tear the process down, then fail the current
 * request and start a new process if others wait. Restarts and answers depend on a running Qt
 * event loop.
 */
#include "base/datapaths.h"
#include "base/logger.h"
#include "base/namepattern.h"
#include "base/outsidetext.h"
#include "ocr/ocrservice.h"
#include "platform/childprocess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <signal.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace vorpix {

// One recognition request; owned by the engine, deleted when it ends.
class OcrReq {
public:
    // The file this request owns, removed when the request ends; imagePath is the same file,
    // absolute and with forward slashes, as sent to the engine.
    QString tempFile;
    QString imagePath;
    LocalOcrEngine::DoneCallback onDone;
    LocalOcrEngine::FailCallback onError;
    // Sets how long the engine may take (requestTimeoutMs) and appears in the log.
    QSize imageSize{-1, -1};
    // Covers both converting the pixmap and writing the file.
    qint64 encodeMs = 0;
    qint64 queuedAtMs = 0;
    qint64 sentAtMs = 0;
};

namespace {

// Looked for anywhere in an output line. Until it is seen, output is dropped and no request is
// sent.
const QString kReadyMarker = QStringLiteral("OCR init completed");

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The bounding rectangle of a polygon given as [[x,y],...]; null without extent.
QRect boundingRectOf(const QJsonArray &points)
{
    // The engine's numbers are held to a range in which a rectangle's sides fit an int.
    const auto coordinate = [](const QJsonValue &value) {
        // A value that is not a number reads as 0. NaN is caught before the cast, which would be
        // undefined for it; fractions are cut towards zero, so 12.9 gives 12. With both ends
        // within 1e9, a side is at most 2e9, below INT_MAX.
        const double d = value.toDouble();
        return std::isnan(d) ? 0 : int(std::clamp(std::trunc(d), -1.0e9, 1.0e9));
    };
    // Inverted start values, so the first usable point sets all four bounds.
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    bool any = false;
    for (const QJsonValue &value : points) {
        const QJsonArray point = value.toArray();
        if (point.size() < 2)
            continue;
        const int x = coordinate(point.at(0));
        const int y = coordinate(point.at(1));
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        any = true;
    }
    if (!any || maxX == minX || maxY == minY)
        return {};
    // The far edge is not part of the rectangle: corners (10,20) and (110,50) give a width of 100
    // and a height of 30, so right() is 109.
    return QRect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

const QStringList &LocalOcrEngine::engineNames()
{
    // In order of preference within one folder; findEngine takes the first that exists.
    static const QStringList names{QStringLiteral("vorpix-ocr"), QStringLiteral("RapidOCR-json"),
                                   QStringLiteral("PaddleOCR-json")};
    return names;
}

namespace {
// One value for the whole program, shared by all engine objects; the reference lets setProgramDir
// write to it.
QString &programDirOverride()
{
    static QString dir;
    return dir;
}
} // namespace

namespace {
// Writes the image as a BMP file under a name no file has yet; a file it could not
// finish is removed. False when the name is taken or the write failed.
bool writeNewImage(const QString &path, const QImage &picture)
{
    QFile file(path);
    // A picture of the user's screen: readable by this user only, from its first byte.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // Bytes may still sit in the file's buffer after save, so flush is what brings a full disk to
    // light. The removal below can only hit a file this call created, as a taken name has already
    // returned.
    const bool written = picture.save(&file, "BMP") && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        return false;
    }
    return true;
}
} // namespace

QString LocalOcrEngine::programDir()
{
    const QString &dir = programDirOverride();
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
}

// An engine already looked up keeps its path until refresh; an empty dir brings back the
// application's own folder.
void LocalOcrEngine::setProgramDir(const QString &dir)
{
    programDirOverride() = dir;
}

QString LocalOcrEngine::userEngineDir()
{
    return datapaths::appDataDir() + QStringLiteral("/ocr");
}

LocalOcrEngine::LocalOcrEngine() = default;

LocalOcrEngine::~LocalOcrEngine()
{
    shutdown();
}

QString LocalOcrEngine::findEngine() const
{
    // A path that was set is the only candidate: if it is not an executable file, the result is
    // empty and the folders are not searched.
    if (!m_enginePathOverride.isEmpty()) {
        const QFileInfo info(m_enginePathOverride);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    const QString dir0 = programDir();
    // The folder counts before the name: a PaddleOCR-json in the user's folder wins over a
    // vorpix-ocr beside the program.
    for (const QString &dir : QStringList{userEngineDir(), dir0 + QStringLiteral("/ocr"), dir0}) {
        for (const QString &name : engineNames()) {
            const QFileInfo info(dir + u'/' + name);
            if (info.isFile() && info.isExecutable())
                return info.absoluteFilePath();
        }
    }
    return {};
}

bool LocalOcrEngine::isAvailable()
{
    return m_backend || lookupEngine();
}

bool LocalOcrEngine::lookupEngine()
{
    // A failed search is remembered as well, so an engine installed later is found only after
    // refresh.
    if (!resolved) {
        resolved = true;
        exePath = findEngine();
        engineDir = exePath.isEmpty() ? QString() : QFileInfo(exePath).absolutePath();
        if (exePath.isEmpty())
            qCInfo(vpService) << "LocalOCR · engine binary not found (will fall back to AI)";
        else
            qCInfo(vpService) << "LocalOCR · engine =" << exePath;
    }
    return !exePath.isEmpty();
}

// Forgets the lookup only. A running process stays, and the new path counts from the next start.
void LocalOcrEngine::refresh()
{
    resolved = false;
    exePath.clear();
    engineDir.clear();
}

void LocalOcrEngine::setEnginePath(const QString &path)
{
    m_enginePathOverride = path;
    refresh();
}

namespace {

QString requestFolder()
{
    return datapaths::appDataDir() + QStringLiteral("/ocr-requests");
}

} // namespace

QString LocalOcrEngine::privateTempDir()
{
    // A folder of this user only, 0700, in the program's data folder (never the engine's
    // folder, which others may read, nor a fixed name in the shared temporary folder).
    const QString dir = requestFolder();
    // The permissions are set on each call, so a folder that already existed with wider ones is
    // narrowed too. An empty result makes recognize report a failed write.
    if (!QDir().mkpath(dir) || !QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return QString();
    return dir;
}

int LocalOcrEngine::removeLeftoverRequests()
{
    const QString dir = requestFolder();
    int removed = 0;
    for (const QFileInfo &entry : namepattern::entries(dir, u"vorpix_ocr_*.bmp", QDir::Files | QDir::Hidden)) {
        const QString name = entry.fileName();
        // The third field of the name recognize gives: vorpix_ocr_4711_3.bmp yields 4711, and a
        // field that is no number yields 0, which counts as ended. Signal 0 only asks whether the
        // process exists; a refusal other than ESRCH, such as for another user's process, keeps
        // the file. Testing pid <= 0 first matters because kill takes such values as process
        // groups.
        const qint64 pid = name.section(u'_', 2, 2).toLongLong();
        // Only pictures of runs that have ended: a process of the same data folder that
        // still runs (a start may overlap a quit) keeps its own.
        const bool ended = pid <= 0 || (pid != QCoreApplication::applicationPid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
        if (ended && QFile::remove(dir + u'/' + name))
            ++removed;
    }
    if (removed > 0)
        qCInfo(vpService).noquote() << "Local OCR · removed" << removed << "picture(s) earlier runs left in" << dir;
    return removed;
}

// Failures up to and including writing the file call onError before this returns; later outcomes
// arrive through the engine's signals and timers.
void LocalOcrEngine::recognize(const QPixmap &image, DoneCallback onDone, FailCallback onError)
{
    if (image.isNull()) {
        if (onError)
            onError(tr("空图像"));
        return;
    }
    if (!lookupEngine()) {
        if (onError)
            onError(tr("本地 OCR 引擎不可用"));
        return;
    }
    const qint64 n = ++sequence;
    QElapsedTimer stopwatch;
    stopwatch.start();
    const QImage picture = image.toImage();
    // The engine folder can be shared by several running programs (other users, a
    // portable copy): the name carries the process id, and a name already taken is
    // never written over.
    const QString dir = privateTempDir();
    const QString path =
        dir.isEmpty() ? QString() : dir + QStringLiteral("/vorpix_ocr_%1_%2.bmp").arg(QCoreApplication::applicationPid()).arg(n);
    if (path.isEmpty() || !writeNewImage(path, picture)) {
        if (onError)
            onError(tr("临时图写入失败"));
        return;
    }
    auto *req = new OcrReq;
    req->tempFile = path;
    req->imagePath = QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath());
    req->onDone = std::move(onDone);
    req->onError = std::move(onError);
    req->imageSize = image.size();
    req->encodeMs = stopwatch.elapsed();
    req->queuedAtMs = nowMs();
    // Queued before the start: if starting fails at once, restartOrGiveUp must find the request
    // waiting, or it would do nothing. Resetting the counter gives each new request the full
    // number of tries.
    queue.append(req);
    m_failedStarts = 0;
    ensureProcess();
    // Sends at once if the engine is ready and idle; otherwise the ready marker or the end of the
    // current request pumps.
    pump();
}

void LocalOcrEngine::ensureProcess()
{
    // A process still starting counts as running, so this can be called repeatedly without
    // launching a second one.
    if (proc && proc->state() != QProcess::NotRunning)
        return;
    if (proc)
        teardownProcess();
    if (exePath.isEmpty())
        return;
    proc = new QProcess(this);
    // The relative models folder passed at the start is resolved from here.
    proc->setWorkingDirectory(engineDir);
    // Tesseract's OpenMP threads spin for the cores: on a busy desktop one thread
    // reads a screen as fast and takes a fraction of the CPU. A limit the user set
    // stays.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("OMP_THREAD_LIMIT")))
        environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    proc->setProcessEnvironment(environment);
    proc->setProcessChannelMode(QProcess::SeparateChannels);
    // Error output is discarded, so it can neither mix with the answers nor pile up unread.
    proc->setStandardErrorFile(QProcess::nullDevice());
    connect(proc, &QProcess::readyReadStandardOutput, this, &LocalOcrEngine::onStdout);
    // A crash raises both errorOccurred and finished. The first one runs teardownProcess, which
    // disconnects the process, so it is handled once.
    connect(proc, &QProcess::finished, this, &LocalOcrEngine::onProcGone);
    connect(proc, &QProcess::errorOccurred, this, &LocalOcrEngine::onProcGone);
    // Both timers are made with the first process and reused for later ones.
    if (!requestTimer) {
        requestTimer = new QTimer(this);
        requestTimer->setSingleShot(true);
        connect(requestTimer, &QTimer::timeout, this, &LocalOcrEngine::onReqTimeout);
        startTimer = new QTimer(this);
        startTimer->setSingleShot(true);
        connect(startTimer, &QTimer::timeout, this, &LocalOcrEngine::onStartTimeout);
    }
    // State of an earlier process must not carry over: a stale ready would let pump write before
    // the marker.
    ready = false;
    stdoutBuffer.clear();
    platform::prepareChild(*proc, platform::ChildLife::EndsWithThisProgram);
    // Started before the process: if start reports a failure from within, teardownProcess stops
    // this timer. Started afterwards, it would run for a process already gone.
    startTimer->start(m_startTimeoutMs);
    // start may run onProcGone before it returns, which clears proc; the comparison below keeps
    // the null pointer from being used.
    QProcess *started = proc;
    proc->start(exePath, {QStringLiteral("--models=models"), QStringLiteral("--ensureLogger=0")},
                QIODevice::ReadWrite);
    if (proc == started && proc->processId() > 0)
        qCInfo(vpService) << "LocalOCR · engine pid =" << proc->processId() << "· dies with us = true";
    qCInfo(vpService) << "LocalOCR · resident engine starting…";
}

void LocalOcrEngine::onStdout()
{
    if (!proc)
        return;
    // A read can bring part of a line or several lines; an unfinished rest stays in the buffer for
    // the next read.
    stdoutBuffer += proc->readAllStandardOutput();
    qsizetype newline;
    // proc is tested each round because finishCurrent runs the caller's callback, which may call
    // abort and so end the process and clear the buffer.
    while (proc && (newline = stdoutBuffer.indexOf('\n')) >= 0) {
        const QByteArray line = stdoutBuffer.left(newline).trimmed();
        stdoutBuffer.remove(0, newline + 1);
        if (line.isEmpty())
            continue;
        if (!ready) {
            if (QString::fromUtf8(line).contains(kReadyMarker)) {
                ready = true;
                m_failedStarts = 0;
                startTimer->stop();
                qCInfo(vpService) << "LocalOCR · resident engine ready";
                pump();
            }
            continue;
        }
        // Output while no request is in flight belongs to none and is dropped.
        if (!current)
            continue;
        const std::optional<Reply> reply = parseReply(line);
        // A line that is no answer leaves the request waiting, with its timer still running.
        if (!reply)
            continue;
        finishCurrent(reply->code, reply->text, reply->boxes, reply->error);
    }
    // Complete lines are already taken out here, so only an unfinished one is measured.
    if (proc && stdoutBuffer.size() > kMaxReplyBytes) {
        // Megabytes without a line end is no answer: the engine is started afresh.
        qCWarning(vpService) << "LocalOCR · engine wrote more than" << kMaxReplyBytes
                             << "bytes without ending its answer · restarting engine";
        // Before failCurrent, whose callback may call recognize and start a new process that a
        // later teardown would kill.
        teardownProcess();
        failCurrent(tr("本地 OCR 引擎的回答超出上限（%1 MB），这次识别已放弃").arg(kMaxReplyBytes / (1024 * 1024)));
        if (!queue.isEmpty())
            QTimer::singleShot(0, this, [this] {
                if (!queue.isEmpty())
                    ensureProcess();
            });
    }
}

// No value means the line is not an answer and waiting goes on; a Reply, even a failed one, ends
// the request.
std::optional<LocalOcrEngine::Reply> LocalOcrEngine::parseReply(const QByteArray &line)
{
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject reply = doc.object();
    if (!reply.contains(QLatin1String("code")))
        return std::nullopt;
    const QJsonValue codeValue = reply.value(QLatin1String("code"));
    const double codeNumber = codeValue.toDouble();
    // Only a whole number within 1e9 is taken as a code: "100" as a string or 100.5 becomes 0 and
    // ends as a failure.
    const bool whole = codeValue.isDouble() && std::abs(codeNumber) <= 1.0e9 && codeNumber == std::trunc(codeNumber);
    const int code = whole ? int(codeNumber) : 0;
    const QJsonValue data = reply.value(QLatin1String("data"));
    Reply out;
    out.code = code;
    if (code == 100) {
        QStringList texts;
        qsizetype chars = 0;
        for (const QJsonValue &element : data.toArray()) {
            // Tested before a piece is added, so the text can exceed kMaxTextChars by its last
            // piece.
            if (out.boxes.size() >= kMaxBoxes || chars >= kMaxTextChars)
                break;
            const QJsonObject item = element.toObject();
            Box box;
            // A piece is one line of the picture: kept on one line, bounded.
            box.text = outsidetext::name(item.value(QLatin1String("text")).toString(), kMaxBoxChars);
            // Skipped in both lists, so each line of the text matches the box at the same index.
            if (box.text.isEmpty())
                continue;
            box.score = item.value(QLatin1String("score")).toDouble();
            box.rect = boundingRectOf(item.value(QLatin1String("box")).toArray());
            // One more for the line break that joins the pieces.
            chars += box.text.size() + 1;
            texts << box.text;
            out.boxes << box;
        }
        out.text = texts.join(u'\n');
    } else if (code == -1) {
        return std::nullopt;
    } else {
        // A blank message would leave the user a failure with nothing to read.
        const QString message = outsidetext::name(data.toString()).trimmed();
        out.error = !message.isEmpty()
                        ? message
                        : QCoreApplication::translate("vorpix::LocalOcrEngine", "本地 OCR 失败 code=%1").arg(code);
    }
    return out;
}

int LocalOcrEngine::requestTimeoutMs(const QSize &size)
{
    // Widened before multiplying so large sizes cannot overflow; the unset size of -1 counts as 0
    // pixels.
    const qint64 pixels = qint64(std::max(0, size.width())) * qint64(std::max(0, size.height()));
    // 20 s plus 8 s for each full million pixels: 1920x1080 has 2,073,600, so 2 are counted and 36
    // s result. From 13 million on, the 120 s cap applies.
    const qint64 ms = 20000 + 8000 * (pixels / 1000000);
    return int(std::clamp<qint64>(ms, 20000, 120000));
}

void LocalOcrEngine::pump()
{
    if (!ready || current || queue.isEmpty() || !proc)
        return;
    current = queue.takeFirst();
    // Compact JSON holds no raw line break, even if the path does, so the added one ends the
    // request.
    const QByteArray line =
        QJsonDocument(QJsonObject{{QStringLiteral("image_path"), current->imagePath}}).toJson(QJsonDocument::Compact)
        + '\n';
    proc->write(line);
    current->sentAtMs = nowMs();
    requestTimer->start(m_requestTimeoutMs > 0 ? m_requestTimeoutMs : requestTimeoutMs(current->imageSize));
}

// Calls no callback; whoever must report the failure takes onError out first.
void LocalOcrEngine::discard(OcrReq *req)
{
    if (!req->tempFile.isEmpty())
        QFile::remove(req->tempFile);
    delete req;
}

void LocalOcrEngine::finishCurrent(int code, const QString &text, const QList<Box> &boxes, const QString &error)
{
    if (!current)
        return;
    requestTimer->stop();
    // Cleared before the callback, which may call recognize or abort and must not meet a request
    // that is already over.
    OcrReq *req = std::exchange(current, nullptr);
    if (!req->tempFile.isEmpty())
        QFile::remove(req->tempFile);
    // Moved out because the request is deleted before they are called.
    DoneCallback onDone = std::move(req->onDone);
    FailCallback onError = std::move(req->onError);
    const qint64 now = nowMs();
    const QString summary = QStringLiteral("%1x%2 · encode %3 ms · queued %4 ms · engine %5 ms")
                                .arg(req->imageSize.width())
                                .arg(req->imageSize.height())
                                .arg(req->encodeMs)
                                .arg(req->sentAtMs - req->queuedAtMs)
                                .arg(now - req->sentAtMs);
    delete req;
    // The recognised text itself is never logged: only its length and the timings.
    if (code == 100) {
        qCInfo(vpService).noquote() << "LocalOCR · done · boxes =" << boxes.size() << "· chars =" << text.size()
                                    << "·" << summary;
        if (onDone)
            onDone(text, boxes);
    } else if (code == 101) {
        qCInfo(vpService).noquote() << "LocalOCR · no text in image ·" << summary;
        if (onDone)
            onDone({}, {});
    } else {
        qCWarning(vpService) << "LocalOCR · failed · code =" << code << error.size() << "chars of error";
        if (onError)
            onError(error.isEmpty() ? tr("本地 OCR 失败") : error);
    }
    // Does nothing if the callback has already sent the next request or ended the process.
    pump();
}

// Leaves the request timer alone: callers run teardownProcess first, which stops it.
void LocalOcrEngine::failCurrent(const QString &message)
{
    if (!current)
        return;
    OcrReq *req = std::exchange(current, nullptr);
    FailCallback onError = std::move(req->onError);
    discard(req);
    if (onError)
        onError(message);
}

void LocalOcrEngine::onReqTimeout()
{
    qCWarning(vpService) << "LocalOCR · request timeout · restarting engine";
    // The process has to go, not just the request: a late answer would otherwise be taken for that
    // of the next picture.
    teardownProcess();
    failCurrent(tr("本地 OCR 超时"));
    if (!queue.isEmpty())
        ensureProcess();
}

void LocalOcrEngine::onStartTimeout()
{
    qCWarning(vpService) << "LocalOCR · engine not ready after" << m_startTimeoutMs << "ms";
    // No request is in flight at this point, since pump sends none before ready; only the queue is
    // affected.
    teardownProcess();
    restartOrGiveUp();
}

void LocalOcrEngine::onProcGone()
{
    qCWarning(vpService) << "LocalOCR · engine exited unexpectedly";
    // Read before teardownProcess, which clears it.
    const bool wasReady = ready;
    teardownProcess();
    failCurrent(tr("本地 OCR 引擎已退出"));
    if (wasReady) {
        // A ready engine that dies is started again for the requests that wait, later
        // (never from inside the call that is starting it).
        if (!queue.isEmpty())
            QTimer::singleShot(0, this, [this] {
                if (!queue.isEmpty())
                    ensureProcess();
            });
        return;
    }
    restartOrGiveUp();
}

// An engine that never became ready: start again a bounded number of times in a
// row, then fail every waiting request. The next recognize tries afresh.
void LocalOcrEngine::restartOrGiveUp()
{
    if (queue.isEmpty())
        return;
    // Were the limit 3, the first and second failure would each schedule another start and the
    // third would give up.
    if (++m_failedStarts < kMaxFailedStarts) {
        QTimer::singleShot(0, this, [this] {
            if (!queue.isEmpty())
                ensureProcess();
        });
        return;
    }
    qCWarning(vpService) << "LocalOCR · engine failed to start" << m_failedStarts << "times · giving up";
    m_failedStarts = 0;
    // Emptied before the callbacks run, so a recognize called from one joins a fresh queue and is
    // not failed along with these.
    const QList<OcrReq *> waiting = std::exchange(queue, {});
    for (OcrReq *req : waiting) {
        FailCallback onError = std::move(req->onError);
        discard(req);
        if (onError)
            onError(tr("本地 OCR 引擎无法启动"));
    }
}

// Ends the process but leaves current and queue to the caller, who decides whether to fail, drop
// or retry them.
void LocalOcrEngine::teardownProcess()
{
    if (requestTimer)
        requestTimer->stop();
    if (startTimer)
        startTimer->stop();
    ready = false;
    stdoutBuffer.clear();
    if (proc) {
        QProcess *dying = std::exchange(proc, nullptr);
        // Before kill: the exit it causes would otherwise reach onProcGone and count as an
        // unexpected one.
        dying->disconnect(this);
        dying->kill();
        // Blocks the calling thread for up to half a second.
        dying->waitForFinished(500);
        // Not deleted directly, because this can run inside a signal of that same process.
        dying->deleteLater();
    }
}

// Drops the current and the waiting requests without calling either callback, and removes their
// files.
void LocalOcrEngine::abort()
{
    if (requestTimer)
        requestTimer->stop();
    if (current)
        discard(std::exchange(current, nullptr));
    for (OcrReq *req : std::exchange(queue, {}))
        discard(req);
    m_failedStarts = 0;
    if (proc)
        teardownProcess();
}

void LocalOcrEngine::shutdown()
{
    abort();
    teardownProcess();
    m_tempDir.reset();
}

bool LocalOcrEngine::isBusy() const
{
    // Requests that wait for the engine to start count as well.
    return current || !queue.isEmpty();
}

int LocalOcrEngine::pendingCount() const
{
    return int(queue.size()) + (current ? 1 : 0);
}

// 0 while there is no process.
qint64 LocalOcrEngine::enginePid() const
{
    return proc ? proc->processId() : 0;
}

} // namespace vorpix
