// The final file of a recording after the trim step: a GIF assembled by gifski from
// the kept PNG frames, or the MP4 cut to the kept time ranges.
#include "recording/recordingservice.h"

#include "base/logger.h"
#include "base/pathdisplay.h"
#include "base/workingfiles.h"
#include "platform/childprocess.h"
#include "recording/framesources.h"
#include "recording/recordingfiles.h"
#include "recording/videotrim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace vorpix {

namespace {

constexpr qint64 kCommandLineLimit = 32767;

// gifski takes the pattern literally here (the Windows build expands it itself), so
// the program gets the matching names, in name order, in its place.
QStringList expandFramePattern(const QString &dir, const QStringList &args)
{
    QStringList out;
    for (const QString &a : args) {
        if (a == QLatin1String(gifskiframes::kFramePattern))
            out += QDir(dir).entryList({a}, QDir::Files, QDir::Name);
        else
            out.append(a);
    }
    return out;
}

} // namespace

QString RecordingService::findGifski()
{
    const QString app = QCoreApplication::applicationDirPath();
    const QString exe = QStringLiteral("gifski");
    for (const QString &candidate : QStringList{app + QLatin1Char('/') + exe, app + QStringLiteral("/bin/") + exe}) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    const QString onPath = QStandardPaths::findExecutable(exe);
    if (!onPath.isEmpty())
        return onPath;
    const QString cargo = QDir::homePath() + QStringLiteral("/.cargo/bin/") + exe;
    if (QFileInfo(cargo).isFile())
        return cargo;
    return {};
}

qint64 RecordingService::commandLineLength(const QString &program, const QStringList &args)
{
    qint64 n = program.size() + 3;
    for (const QString &a : args)
        n += a.size() + 3;
    return n;
}

void RecordingService::exportTrimmed(int first, int last)
{
    exportSegments({{first, last}});
}

void RecordingService::exportSegments(const QList<FrameRange> &keep)
{
    if (m_format == Format::Mp4 && !m_pendingOutPath.isEmpty() && !m_trimFramesDir) {
        exportMp4Segments(keep);
        return;
    }
    if (!m_trimFramesDir) {
        emit recordingFailed(QCoreApplication::translate("RecordingService", "无可导出的录制帧"));
        return;
    }
    exportGifSegments(keep);
}

void RecordingService::discardPending()
{
    m_trimFramesDir.reset(); // the frames' folder goes with it
    recordingfiles::discard(m_pendingOutPath);
    if (!m_pendingOutPath.isEmpty() && QFile::exists(m_pendingOutPath))
        qCWarning(vpService).noquote() << "Recording · the discarded file cannot be removed ·" << m_pendingOutPath;
    qCInfo(vpService).noquote() << "Recording · discarded by the user before it was saved";
    m_pendingOutPath.clear();
    m_pendingFinalPath.clear();
    emit recordingDiscarded();
}

void RecordingService::exportGifSegments(const QList<FrameRange> &keep)
{
    const QString folder = m_trimFramesDir->path();
    const QStringList all = QDir(folder).entryList({QLatin1String(gifskiframes::kFramePattern)}, QDir::Files,
                                                   QDir::Name);
    if (all.isEmpty()) {
        m_trimFramesDir.reset();
        recordingfiles::discard(m_pendingOutPath);
        m_pendingOutPath.clear();
        emit recordingFailed(QCoreApplication::translate("RecordingService", "录制帧丢失"));
        return;
    }
    const int n = int(all.size());
    const QList<FrameRange> pairs = keep.isEmpty() ? QList<FrameRange>{{0, n - 1}} : keep;
    QStringList selected;
    for (const FrameRange &pr : pairs) {
        const int lo = std::max(0, std::min(n - 1, pr.first));
        const int hi = std::max(lo, std::min(n - 1, pr.second));
        for (int i = lo; i <= hi; ++i)
            selected.append(all.at(i));
    }
    if (selected.isEmpty())
        selected = all;
    // The history shows the GIF by its first frame: the first one kept.
    if (const QImage first(QDir(folder).filePath(selected.first())); !first.isNull())
        m_firstFrameImage = first;

    const int rate = m_pendingFps >= 1 ? m_pendingFps : m_fps;
    const QString outPath = m_pendingOutPath;
    const QString shownAs = m_pendingFinalPath;
    QStringList args{QStringLiteral("--fps"), QString::number(rate), QStringLiteral("--quality"), QStringLiteral("90")};
    // Without a width gifski shrinks anything larger than about 800 × 600 (a full HD
    // screen to 384 × 216): the GIF keeps the frames' own width, which is already the
    // smaller one when the user chose a maximum width.
    const int width = QImageReader(QDir(folder).filePath(selected.first())).size().width();
    if (width > 0)
        args << QStringLiteral("--width") << QString::number(width);
    args << QStringLiteral("--output") << outPath;
    const qsizetype fixedArgs = args.size();
    args += selected;
    // gifski refuses a single input ("not enough to make an animation"), so a recording
    // stopped after its first frame would fail: one frame goes in twice, and gifski
    // merges the two equal frames into one.
    if (selected.size() == 1)
        args += selected.first();

    qint64 length = commandLineLength(m_gifskiPath, args);
    if (length > kCommandLineLimit - 1) {
        if (gifskiframes::setAsideUnselected(folder, all, selected)) {
            args = args.mid(0, fixedArgs);
            args.append(QLatin1String(gifskiframes::kFramePattern));
            qCInfo(vpService) << "Exporting GIF · too many frames to name one by one, passing a pattern · frames ="
                              << selected.size();
        }
        length = commandLineLength(m_gifskiPath, args);
    }
    if (length > kCommandLineLimit - 1) {
        // The frames are the user's now (the message names them).
        m_trimFramesDir->keep();
        m_trimFramesDir.reset();
        recordingfiles::discard(m_pendingOutPath);
        m_pendingOutPath.clear();
        qCWarning(vpService).noquote() << "Exporting GIF · the command would be too long · frames =" << selected.size()
                                       << "· cmdline =" << length << ">=" << kCommandLineLimit
                                       << "· frames kept in =" << folder;
        emit recordingFailed(QCoreApplication::translate(
                                 "RecordingService",
                                 "这段录制有 %n 帧，一次合成放不下（命令行上限 %1 字符，本次需要 %2）。\n"
                                 "可以：① 在裁剪框里裁短一些；② 改用 MP4 录制（不受此限制）；③ 降低帧率。\n"
                                 "帧已保留在：%3",
                                 nullptr, int(selected.size()))
                                 .arg(kCommandLineLimit)
                                 .arg(length)
                                 .arg(pathdisplay::forDisplay(folder)));
        return;
    }

    auto *process = new QProcess(this);
    process->setWorkingDirectory(folder);
    platform::prepareChild(*process);
    qCInfo(vpService).noquote() << "Exporting GIF · segments =" << pairs.size() << "· frames =" << selected.size()
                                << "of" << n << "· cmdline =" << length << "→" << outPath;
    // The frame folder now belongs to the export: removed after success, kept (and
    // named to the user) after a failure.
    std::shared_ptr<workingfiles::TemporaryDir> frames(m_trimFramesDir.release());
    auto handled = std::make_shared<bool>(false);
    const int selectedCount = int(selected.size());

    connect(process, &QProcess::errorOccurred, this, [this, process, frames, handled, outPath](QProcess::ProcessError error) {
        if (*handled)
            return;
        *handled = true;
        const QString text =
            error == QProcess::FailedToStart ? platform::startFailureText(*process) : process->errorString();
        const QString dir = frames ? frames->path() : QString();
        if (frames)
            frames->keep();
        recordingfiles::discard(outPath);
        qCWarning(vpService).noquote() << "gifski could not start or run · error =" << int(error) << "·" << text
                                       << "· frames kept in =" << dir;
        emit recordingFailed(QCoreApplication::translate("RecordingService",
                                                         "gifski 没能运行起来：%1\n录制帧已保留在：%2")
                                 .arg(text, dir.isEmpty() ? QString() : pathdisplay::forDisplay(dir)));
        process->deleteLater();
    });
    connect(process, &QProcess::finished, this,
            [this, process, frames, handled, outPath, shownAs, selectedCount, rate](int exitCode, QProcess::ExitStatus) {
                process->deleteLater();
                if (*handled)
                    return;
                *handled = true;
                const QString dir = frames->path();
                if (exitCode == 0) {
                    const qint64 size = QFileInfo(outPath).size();
                    qCInfo(vpService) << "Trimmed GIF done · frames =" << selectedCount << "· size =" << size
                                      << "bytes";
                    finishWith(outPath, size, selectedCount, rate, shownAs);
                    if (!frames->remove())
                        qCWarning(vpService).noquote()
                            << "Exporting GIF · the frames folder could not be removed (the GIF is fine) =" << dir;
                    return;
                }
                const QString err = QString::fromUtf8(process->readAllStandardError());
                qCWarning(vpService).noquote() << "gifski(trim) exit" << exitCode << "· stderr:" << err;
                qCWarning(vpService).noquote() << "Exporting GIF · frames kept in =" << dir;
                // What gifski wrote before it failed is no GIF: it goes (the frames stay,
                // the user's now).
                recordingfiles::discard(outPath);
                frames->keep();
                const QString target = QFileInfo(outPath).absolutePath();
                const QStorageInfo disk(target);
                if (disk.isValid() && disk.bytesAvailable() < kMinFreeBytes) {
                    qCWarning(vpService).noquote() << "Exporting GIF · the disk of" << target << "is full";
                    emit recordingFailed(QCoreApplication::translate("RecordingService",
                                                                     "「%1」所在的磁盘已满，GIF 没能写完。\n录制帧已保留在：%2")
                                             .arg(pathdisplay::forDisplay(target), pathdisplay::forDisplay(dir)));
                    return;
                }
                emit recordingFailed(QCoreApplication::translate("RecordingService",
                                                                 "gifski 失败（exit %1）： %2\n录制帧已保留在：%3")
                                         .arg(exitCode)
                                         .arg(err, dir.isEmpty() ? QString() : pathdisplay::forDisplay(dir)));
            });
    m_exportProcess = process;
    process->start(m_gifskiPath, expandFramePattern(folder, args), QIODevice::ReadWrite);
}

void RecordingService::exportMp4Segments(const QList<FrameRange> &keep)
{
    const QString src = m_pendingOutPath;
    const QString shownAs = m_pendingFinalPath;
    m_pendingOutPath.clear();
    m_pendingFinalPath.clear();
    const int rate = m_pendingFps >= 1 ? m_pendingFps : m_fps;
    const int n = m_pendingFrameCount;

    if (keep.isEmpty() || (keep.size() == 1 && keep.first().first <= 0 && keep.first().second >= n - 1)) {
        const qint64 size = QFileInfo(src).size();
        qCInfo(vpService) << "Recording finished (mp4, not trimmed) ·" << size << "bytes";
        finishWith(src, size, n, rate, shownAs);
        return;
    }

    const int top = std::max(n - 1, 0);
    QList<FrameRange> kept;
    int keptFrames = 0;
    for (const FrameRange &pr : keep) {
        int lo = std::min(pr.first, top);
        if (lo < 1)
            lo = 0;
        const int hi = std::max(lo, std::min(pr.second, top));
        kept.append({lo, hi});
        keptFrames += hi - lo + 1;
    }

    const QString dst = src + QStringLiteral(".trim.mp4");
    QFile::remove(dst);
    workingfiles::mark(workingfiles::Kind::Temporary, dst);
    emit trimProgress(0);

    struct Cut {
        bool ok = false;
        qint64 keptUs = 0;
        QString error;
    };
    auto *watcher = new QFutureWatcher<Cut>(this);
    const auto complete = [this, src, dst, shownAs, rate, n, keptFrames](const Cut &cut) {
        if (cut.ok) {
            const int keptMs = int(cut.keptUs / 1000);
            // One rename over the recording: it is never gone while the trimmed file
            // has not taken its place.
            QString error;
            if (recordingfiles::replaceWithTrimmed(dst, src, &error)) {
                // The history shows the video by its first frame: the first one kept.
                if (const VideoFileFacts facts = readVideoFileFacts(src); !facts.firstFrame.isNull())
                    m_firstFrameImage = facts.firstFrame;
                const qint64 size = QFileInfo(src).size();
                qCInfo(vpService) << "Recording finished (mp4, trimmed) ·" << size << "bytes";
                finishWith(src, size, keptFrames, rate, shownAs, keptMs);
            } else {
                qCWarning(vpService).noquote()
                    << "Recording · the trimmed file could not replace the recording · kept" << dst << "·" << error;
                finishWith(dst, QFileInfo(dst).size(), keptFrames, rate, shownAs, keptMs);
            }
            return;
        }
        recordingfiles::discard(dst);
        emit recordingFailed(QCoreApplication::translate("RecordingService", "裁剪失败：%1。已保留未裁剪的原始录制")
                                 .arg(cut.error));
        const qint64 size = QFileInfo(src).size();
        if (size < 1)
            return;
        finishWith(src, size, n, rate, shownAs);
    };
    connect(watcher, &QFutureWatcher<Cut>::finished, this, [this, watcher, complete] {
        m_completeTrimNow = {};
        watcher->deleteLater();
        complete(watcher->result());
    });
    // A program that ends meanwhile waits for the cut and completes it itself.
    m_completeTrimNow = [watcher, complete] {
        watcher->disconnect();
        watcher->waitForFinished();
        const Cut cut = watcher->result();
        watcher->deleteLater();
        complete(cut);
    };
    watcher->setFuture(QtConcurrent::run([this, src, dst, kept, rate] {
        // Each kept frame at the time the file gives it: a frame lasts until the screen
        // gave the next one, longer than 1 / rate while the machine was busy, so frame i
        // is not at i / rate (a range ending there would lose or gain frames at its edge).
        const std::unique_ptr<TrimFrameSource> times = makeTrimFrameSource(src, rate);
        QList<std::pair<qint64, qint64>> ranges;
        Cut cut;
        for (const auto &[lo, hi] : kept) {
            ranges.append({times->frameStartUs(lo, rate), times->frameStartUs(hi + 1, rate)});
            cut.keptUs += std::max<qint64>(0, ranges.last().second - ranges.last().first);
        }
        cut.ok = trimVideo(
            src, dst, ranges,
            [this](int percent) {
                QMetaObject::invokeMethod(this, [this, percent] { emit trimProgress(percent); },
                                          Qt::QueuedConnection);
            },
            {}, &cut.error);
        if (!cut.ok)
            qCWarning(vpService).noquote() << "Recording · trimming failed";
        return cut;
    }));
}

} // namespace vorpix
