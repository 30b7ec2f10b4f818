/*
 * Cuts a video down to chosen time ranges by decoding the source and encoding the kept parts
 * again, and reads back what a finished file holds so it can be entered in the history. trimVideo
 * turns the ranges into a RangeMap, sets up a reader and a writer, then pumps samples from one to
 * the other with their times shifted to the output's timeline. Sound is optional there: trouble
 * setting it up costs only the sound track, while a failed read or write ends the job through one
 * shared failure path. Facts read by readVideoFileFacts feed both fpsOf and addRecordingToHistory.
 */
#include "recording/videotrim.h"

#include "recording/mp4sink.h"

#include "base/logger.h"
#include "base/savefailure.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "platform/mediafile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

namespace vorpix {

namespace {

// The literals passed in are marked with QT_TRANSLATE_NOOP under the same "VideoTrim" context. The
// macro only makes them visible to the translation tools; the lookup happens here, and a different
// context would leave the text untranslated.
QString trimText(const char *text)
{
    return QCoreApplication::translate("VideoTrim", text);
}

// Maps source time to output time, both in microseconds. Keeping 1000000-3000000 and
// 5000000-6000000 gives offsets 0 and 2000000 and a total of 3000000; source time 5500000 then
// lands at 5500000 - 5000000 + 2000000 = 2500000.
struct RangeMap {
    struct Item {
        qint64 start;
        qint64 end;
        qint64 outOffset;
    };
    QList<Item> items;

    explicit RangeMap(const QList<std::pair<qint64, qint64>> &keepUs)
    {
        qint64 offset = 0;
        for (const auto &[start, end] : keepUs) {
            // Dropping these pairs here lets trimVideo take an empty item list to mean that
            // nothing is kept, and read items.last() freely after that check.
            if (end <= start)
                continue;
            items.append({start, end, offset});
            offset += end - start;
        }
    }
    qint64 total() const { return items.isEmpty() ? 0 : items.last().outOffset + items.last().end - items.last().start; }
    // Gives null for a time that falls in a gap. The end is exclusive, so where two ranges touch,
    // the shared instant belongs to the later one. The pointer refers into items and holds only
    // while the list is unchanged.
    const Item *find(qint64 t) const
    {
        for (const Item &item : items) {
            if (item.start <= t && t < item.end)
                return &item;
        }
        return nullptr;
    }
};

} // namespace

bool videoTrimSupported()
{
    return true;
}

// Each early return hands back facts with ok still false. The GIF branch has to decode all frames
// to learn their number and duration, while the other branch takes both from the reader and
// decodes only until it has a first picture.
VideoFileFacts readVideoFileFacts(const QString &path)
{
    VideoFileFacts facts;
    // A GIF as its players read it: frame by frame, each lasting its own delay.
    if (QImageReader gif(path); gif.format() == "gif") {
        gif.setAutoTransform(false);
        for (QImage frame = gif.read(); !frame.isNull(); frame = gif.read()) {
            if (facts.firstFrame.isNull())
                facts.firstFrame = frame.convertToFormat(QImage::Format_RGB32);
            // A negative delay must not shorten the sum. Three frames of 100 ms each give 300 ms,
            // which fpsOf turns into 10.
            facts.durationMs += std::max(0, gif.nextImageDelay());
            ++facts.frames;
        }
        facts.size = facts.firstFrame.size();
        facts.ok = facts.frames > 0;
        return facts;
    }
    const std::unique_ptr<platform::MediaFileReader> reader = platform::makeMediaFileReader();
    if (reader->open(path) != 0)
        return facts;
    int stream = -1;
    for (int i = 0; i < reader->streamCount() && stream < 0; ++i) {
        if (reader->streamKind(i) == platform::MediaFileReader::StreamKind::Video)
            stream = i;
    }
    int width = 0, height = 0, rateNum = 0, rateDen = 0;
    // The order matters: the stream index must be valid before it is queried, and the output
    // layout must be set before samples are read, since the copy below counts on four bytes per
    // pixel.
    if (stream < 0 || !reader->videoFormat(stream, &width, &height, &rateNum, &rateDen)
        || reader->setVideoOutput(stream, platform::PixelLayout::Rgb32) != 0)
        return facts;
    facts.size = QSize(width, height);
    facts.frames = int(reader->frameTimes(stream).size());
    // The reader counts in units of 100 ns, 10000 to the millisecond: 25000000 becomes 2500 ms.
    facts.durationMs = reader->duration() / 10000;
    // The limit counts reads, not pictures, so sound samples and empty reads use it up too. If no
    // usable picture turns up, ok still becomes true but firstFrame stays null, and
    // addRecordingToHistory will refuse such facts.
    for (int i = 0; i < 600 && facts.firstFrame.isNull(); ++i) {
        platform::MediaFileReader::Sample sample;
        if (reader->readSample(&sample) != 0 || sample.endOfStream)
            break;
        // The copy reads width * 4 bytes from each of height rows, so a sample with shorter rows
        // or too little data is passed over.
        if (!sample.hasSample || sample.stream != stream || sample.stride < width * 4
            || sample.data.size() < qsizetype(sample.stride) * height)
            continue;
        QImage image(width, height, QImage::Format_RGB32);
        // Copied row by row because the sample's stride may be larger than a row of the image.
        for (int y = 0; y < height; ++y)
            memcpy(image.scanLine(y), sample.data.constData() + qsizetype(y) * sample.stride, size_t(width) * 4);
        facts.firstFrame = image;
    }
    facts.ok = true;
    return facts;
}

int fpsOf(const VideoFileFacts &facts)
{
    if (facts.frames < 1 || facts.durationMs < 1)
        return 0;
    // 75 frames in 2500 ms give 30. One frame in 5000 ms rounds to 0 and is raised to 1, which
    // keeps 0 free to mean "unknown".
    return std::clamp(int(std::lround(facts.frames * 1000.0 / facts.durationMs)), 1, 60);
}

qint64 addRecordingToHistory(const QString &path, const VideoFileFacts &facts, int fps)
{
    if (facts.firstFrame.isNull())
        return -1;
    StorageService &store = StorageService::instance();
    const qint64 id = store.insertShot(QPixmap::fromImage(facts.firstFrame), path, QString(),
                                       ConfigManager::categoryToken(ConfigManager::Recording));
    // The calls below need a row to attach to, so a refused insert returns its id unchanged and
    // sets nothing.
    if (id < 1)
        return id;
    store.setMediaInfo(id, int(facts.durationMs), fps);
    const QFileInfo file(path);
    store.setMediaFile(id, facts.size, file.size(), file.suffix().toLower());
    return id;
}

bool trimVideo(const QString &source, const QString &destination,
               const QList<std::pair<qint64, qint64>> &keepUs, const std::function<void(int)> &progress,
               const std::function<bool()> &cancelled, QString *error)
{
    using platform::MediaFileReader;
    using platform::MediaStatus;
    using platform::PixelLayout;

    const RangeMap map(keepUs);
    if (map.items.isEmpty()) {
        if (error)
            *error = trimText(QT_TRANSLATE_NOOP("VideoTrim", "没有要保留的片段"));
        return false;
    }

    std::unique_ptr<platform::MediaFileWriter> writer;
    // True only while the writer has begun and not yet been finalized, so that fail() finalizes it
    // exactly when that is due.
    bool writing = false;
    // Returns false so that a caller can leave with "return fail(...)". The writer is destroyed
    // before the removal, so that it no longer holds the file.
    auto fail = [&](const QString &text) {
        if (writing)
            writer->finalize();
        writer.reset();
        // Only a plain file is ever removed.
        if (QFileInfo(destination).isFile())
            QFile::remove(destination);
        if (error)
            *error = text;
        return false;
    };

    // A step on the output file that failed for the file's sake (a full disk, a folder
    // closed to the user) says so in the user's words after the step.
    auto failWriting = [&](const QString &step, MediaStatus status) {
        // The writer is asked here because fail() destroys it. A full disk wins over the status;
        // otherwise a status from -4095 to -1 is read as a negated errno, so -13 becomes 13.
        // Anything else gives 0, and the step is reported without a reason.
        const int err = writer && writer->outOfRoom() ? ENOSPC : status < 0 && status > -4096 ? int(-status) : 0;
        return fail(err == 0 ? step : step + QStringLiteral(": ") + savefailure::why(destination, err));
    };

    std::unique_ptr<MediaFileReader> reader = platform::makeMediaFileReader();
    MediaStatus rc = reader->open(source);
    if (rc != 0)
        return fail(mediaStepFailed(trimText(QT_TRANSLATE_NOOP("VideoTrim", "打开源文件「%1」")).arg(source), rc));

    // The first stream of each kind is used and further ones are ignored. The rate stays at 30/1
    // unless the source gives a positive fraction.
    int videoStream = -1, audioStream = -1;
    int width = 0, height = 0, rateNum = 30, rateDen = 1;
    for (int i = 0; i < reader->streamCount(); ++i) {
        const MediaFileReader::StreamKind kind = reader->streamKind(i);
        if (kind == MediaFileReader::StreamKind::Video && videoStream < 0) {
            videoStream = i;
            int w = 0, h = 0, num = 0, den = 0;
            if (reader->videoFormat(i, &w, &h, &num, &den)) {
                width = w;
                height = h;
                if (num > 0 && den > 0) {
                    rateNum = num;
                    rateDen = den;
                }
            }
        } else if (kind == MediaFileReader::StreamKind::Audio && audioStream < 0) {
            audioStream = i;
        }
    }
    if (videoStream < 0 || width == 0 || height == 0)
        return fail(trimText(QT_TRANSLATE_NOOP("VideoTrim", "源文件里没有可读的视频流")));
    // The writer's input is set to the same NV12 layout below, so decoded pictures go across
    // without a conversion here.
    rc = reader->setVideoOutput(videoStream, PixelLayout::Nv12);
    if (rc != 0)
        return fail(mediaStepFailed(trimText(QT_TRANSLATE_NOOP("VideoTrim", "配置视频解码输出（NV12）")), rc));

    int sampleRate = 0, channels = 0;
    if (audioStream >= 0 && (reader->setAudioOutputPcm16(audioStream, &sampleRate, &channels) != 0
                             || sampleRate <= 0 || channels <= 0)) {
        qCWarning(vpService) << "VideoTrim · the sound cannot be decoded · the result has pictures only";
        audioStream = -1;
    }

    writer = platform::makeMediaFileWriter();
    rc = writer->create(destination, hardwareEncoderUsable(), false);
    if (rc != 0)
        return failWriting(mediaStepFailed(trimText(QT_TRANSLATE_NOOP("VideoTrim", "创建输出文件「%1」")).arg(destination), rc),
                           rc);
    // The whole-number rate serves only the bitrate choice: 30000/1001 becomes 29, and a rate
    // below one picture per second becomes 0 and falls back to 30. The stream itself gets the
    // exact fraction.
    int fps = rateDen > 0 ? rateNum / rateDen : 0;
    if (fps <= 0)
        fps = 30;
    int outVideo = -1, outAudio = -1;
    rc = writer->addVideoStream(width, height, rateNum, rateDen, mp4AutoBitrate(width, height, fps), &outVideo);
    if (rc != 0)
        return fail(mediaStepFailed(trimText(QT_TRANSLATE_NOOP("VideoTrim", "配置输出视频流")), rc));
    rc = writer->setVideoInput(outVideo, PixelLayout::Nv12);
    if (rc != 0)
        return fail(mediaStepFailed(trimText(QT_TRANSLATE_NOOP("VideoTrim", "配置视频输入格式")), rc));
    if (audioStream >= 0) {
        rc = writer->addAudioStream(sampleRate, channels, 16000, &outAudio);
        if (rc == 0)
            rc = writer->setAudioInput(outAudio);
        if (rc != 0) {
            qCWarning(vpService).noquote()
                << "VideoTrim · the sound track of the result could not be set up · the result has pictures only ·"
                << mediaStepFailed(trimText(QT_TRANSLATE_NOOP("VideoTrim", "配置输出音频流")), rc);
            outAudio = -1;
        }
    }
    rc = writer->beginWriting();
    if (rc != 0)
        return failWriting(mediaStepFailed(QCoreApplication::translate("Mp4Sink", "开始写入"), rc), rc);
    writing = true;
    qCInfo(vpService).noquote() << "VideoTrim · started ·" << width << "x" << height << "· kept"
                                << map.total() / 1000 << "ms"
                                << "· sound" << (outAudio >= 0 ? "yes" : "no");

    // The pictures end where the source's last picture ends; the kept sound ends there
    // too (a recording's sound may run on past its last picture), and is filled with
    // silence up to there where it ends before. Audio and video stay the same length.
    const QList<qint64> times = reader->frameTimes(videoStream);
    qint64 videoEndUs = map.items.last().end;
    if (!times.isEmpty()) {
        // Times in 100 ns; the last picture lasts as long as the pictures do on average.
        const qint64 frameUs = times.size() > 1
                                   ? std::max<qint64>(1, (times.last() - times.first()) / (times.size() - 1) / 10)
                                   : qint64(1000000) * rateDen / std::max(rateNum, 1);
        videoEndUs = std::min(videoEndUs, times.last() / 10 + frameUs);
    }
    const qint64 lastEnd = map.items.last().end;
    // Bytes of one 16-bit sample across all channels: 4 for stereo.
    const int audioBlock = channels * 2;
    bool videoDone = false;
    // Without an output sound track there is nothing to wait for; starting at false would keep the
    // loop reading to the end of the file.
    bool audioDone = outAudio < 0;
    qint64 videoOutEnd = 0; // µs of the output
    qint64 audioOutEnd = 0;
    int counter = 0;
    int lastPercent = -1;
    for (;;) {
        MediaFileReader::Sample sample;
        if (reader->readSample(&sample) != 0)
            return fail(trimText(QT_TRANSLATE_NOOP("VideoTrim", "读取源样本失败")));
        if (sample.endOfStream)
            break;
        if (!sample.hasSample)
            continue;
        const qint64 t = sample.time / 10;
        if (sample.stream == videoStream) {
            // Each stream is read to the end of what is kept: one may run ahead of the
            // other in the file.
            if (t >= lastEnd) {
                videoDone = true;
            } else if (const RangeMap::Item *item = map.find(t)) {
                // Output times are kept in microseconds, while the sample's duration and the
                // writer's arguments are in 100 ns, hence the factors of 10. A picture of 333333
                // units that starts 10000 µs before its range ends is shortened to 100000.
                const qint64 outTime = t - item->start + item->outOffset;
                // A picture lasts until the next one, never past the end of its range.
                const qint64 duration = std::clamp<qint64>(sample.duration, 0, (item->end - t) * 10);
                rc = writer->writeSample(outVideo, reinterpret_cast<const uchar *>(sample.data.constData()),
                                         sample.data.size(), sample.stride, outTime * 10, duration);
                if (rc != 0)
                    return failWriting(trimText(QT_TRANSLATE_NOOP("VideoTrim", "写入输出样本失败")), rc);
                videoOutEnd = std::max(videoOutEnd, outTime + duration / 10);
            }
        } else if (sample.stream == audioStream && outAudio >= 0 && audioBlock > 0) {
            if (t >= std::min(lastEnd, videoEndUs)) {
                audioDone = true;
            } else {
                // The sound is cut to the sample: a block may start before a range or run
                // past its end.
                const qint64 count = sample.data.size() / audioBlock;
                const qint64 endT = t + count * 1000000 / sampleRate;
                // All ranges are tried, not just the one find() would give for t, because one
                // block can touch several. A 960-sample stereo block at 48000 Hz starting at
                // 990000 µs, with a range from 1000000, gives first = 480 and last = 960: 1920
                // bytes are skipped, and 480 samples are written at the range's output offset with
                // a duration of 100000.
                for (const RangeMap::Item &item : map.items) {
                    const qint64 from = std::max(t, item.start);
                    const qint64 to = std::min({endT, item.end, videoEndUs});
                    const qint64 first = std::clamp<qint64>((from - t) * sampleRate / 1000000, 0, count);
                    const qint64 last = std::clamp<qint64>((to - t) * sampleRate / 1000000, 0, count);
                    if (to <= from || last <= first)
                        continue;
                    const qint64 outTime = from - item.start + item.outOffset;
                    rc = writer->writeSample(outAudio,
                                             reinterpret_cast<const uchar *>(sample.data.constData()) + first * audioBlock,
                                             qsizetype((last - first) * audioBlock), 0, outTime * 10,
                                             (last - first) * 10000000 / sampleRate);
                    if (rc != 0)
                        return failWriting(trimText(QT_TRANSLATE_NOOP("VideoTrim", "写入输出样本失败")), rc);
                    audioOutEnd = std::max(audioOutEnd, outTime + (last - first) * 1000000 / sampleRate);
                }
            }
        }
        if (videoDone && audioDone)
            break;
        // Cancelling and progress are looked at on every 16th sample that gets this far. Progress
        // follows the position in the source, so dropped stretches count as well; 99 is the
        // ceiling because 100 is reported only after the file is finalized.
        if (++counter > 15) {
            if (cancelled && cancelled())
                return fail(trimText(QT_TRANSLATE_NOOP("VideoTrim", "已取消")));
            if (progress) {
                const int p = int(qBound<qint64>(qint64(0), t * 100 / lastEnd, qint64(99)));
                if (p != lastPercent) {
                    lastPercent = p;
                    progress(p);
                }
            }
            counter = 0;
        }
    }
    // Sound that ended before the pictures: silence up to their end.
    if (outAudio >= 0 && audioOutEnd < videoOutEnd) {
        // If pictures end at 2000000 µs and sound at 1990000, then at 48000 Hz this is 480
        // samples. Zero bytes are silence in signed 16-bit PCM.
        const qint64 count = (videoOutEnd - audioOutEnd) * sampleRate / 1000000;
        if (count > 0) {
            const QByteArray silence(qsizetype(count * audioBlock), '\0');
            rc = writer->writeSample(outAudio, reinterpret_cast<const uchar *>(silence.constData()), silence.size(), 0,
                                     audioOutEnd * 10, count * 10000000 / sampleRate);
            if (rc != 0)
                return failWriting(trimText(QT_TRANSLATE_NOOP("VideoTrim", "写入输出样本失败")), rc);
        }
    }

    // Cleared before the call, so that a failing finalize does not make fail() finalize a second
    // time.
    writing = false;
    rc = writer->finalize();
    if (rc != 0)
        return failWriting(trimText(QT_TRANSLATE_NOOP("VideoTrim", "收尾输出文件失败")), rc);
    writer.reset();
    if (progress)
        progress(100);
    qCInfo(vpService).noquote() << "VideoTrim · done ·" << destination;
    return true;
}

} // namespace vorpix
