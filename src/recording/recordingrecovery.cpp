// What a recording cut short leaves, made into a file that plays: the fragments of an
// MP4 up to the last whole one, the frames of a GIF up to the last whole one, or the
// PNG frames of a GIF recording turned into the GIF.

#include "recording/recordingrecovery.h"

#include "base/checkedfile.h"
#include "recording/framesources.h"
#include "recording/gifencoder.h"
#include "recording/recordingfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vorpix::recordingrecovery {

namespace {

// The end of what plays in an MP4: the file is whole after a box once its header (moov)
// has been read, at least one sample is there, and no fragment waits for its data (a
// moof counts once the mdat after it is whole). A plain MP4 (its index at the end) is
// whole only with that index. -1 when nothing plays.
qint64 mp4PlayableEnd(const uchar *data, qint64 size)
{
    qint64 at = 0;
    qint64 end = -1;
    bool header = false;
    bool samples = false;
    bool fragmentOpen = false;
    while (size - at >= 8) {
        quint64 boxSize = qFromBigEndian<quint32>(data + at);
        qint64 headerSize = 8;
        if (boxSize == 1) {
            if (size - at < 16)
                break;
            boxSize = qFromBigEndian<quint64>(data + at + 8);
            headerSize = 16;
        } else if (boxSize == 0) {
            boxSize = quint64(size - at); // the last box runs to the end of the file
        }
        if (boxSize < quint64(headerSize) || boxSize > quint64(size - at))
            break; // cut off here
        const char *type = reinterpret_cast<const char *>(data + at + 4);
        if (std::memcmp(type, "moov", 4) == 0) {
            header = true;
        } else if (std::memcmp(type, "moof", 4) == 0) {
            fragmentOpen = true;
        } else if (std::memcmp(type, "mdat", 4) == 0) {
            fragmentOpen = false;
            samples = samples || boxSize > quint64(headerSize);
        }
        at += qint64(boxSize);
        if (header && samples && !fragmentOpen)
            end = at;
    }
    return end;
}

// The sub-blocks of a GIF block starting at `at`: the offset after their terminator, -1
// when the data ends first.
qint64 afterSubBlocks(const uchar *data, qint64 size, qint64 at)
{
    while (at < size) {
        const int length = data[at];
        ++at;
        if (length == 0)
            return at;
        at += length;
    }
    return -1;
}

// The end of the last whole frame of a GIF, and whether its trailer follows. -1 when
// no frame is whole (or it is no GIF).
qint64 gifPlayableEnd(const uchar *data, qint64 size, bool *complete)
{
    *complete = false;
    if (size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return -1;
    qint64 at = 13;
    if (data[10] & 0x80)
        at += 3LL << ((data[10] & 7) + 1);
    qint64 end = -1;
    while (at < size) {
        const uchar kind = data[at];
        if (kind == 0x3B) { // the trailer
            *complete = end >= 0;
            return end >= 0 ? at + 1 : -1;
        }
        qint64 next = -1;
        if (kind == 0x21 && size - at >= 2) { // an extension: its label, then sub-blocks
            next = afterSubBlocks(data, size, at + 2);
        } else if (kind == 0x2C && size - at >= 10) { // a frame
            const uchar flags = data[at + 9];
            qint64 codes = at + 10;
            if (flags & 0x80)
                codes += 3LL << ((flags & 7) + 1);
            next = codes < size ? afterSubBlocks(data, size, codes + 1) : -1; // after the LZW code size
            if (next > 0)
                end = next;
        }
        if (next < 0)
            break; // cut off (or something that is no GIF) here
        at = next;
    }
    return end;
}

// Cuts the file at `end`, appends `tail`, and puts it on the disk.
bool cutAndEnd(const QString &path, qint64 end, const QByteArray &tail)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool ok = ::ftruncate(fd, off_t(end)) == 0 && ::lseek(fd, off_t(end), SEEK_SET) == off_t(end)
              && checkedfile::writeAll(fd, tail.constData(), tail.size()) == 0 && ::fdatasync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

} // namespace

bool cutToWhatPlays(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    const qint64 size = file.size();
    const uchar *data = file.map(0, size);
    if (!data)
        return false;
    bool complete = false;
    qint64 end = gifPlayableEnd(data, size, &complete);
    const bool gif = end >= 0 || std::memcmp(data, "GIF8", std::min<qint64>(4, size)) == 0;
    if (!gif)
        end = mp4PlayableEnd(data, size);
    file.unmap(const_cast<uchar *>(data));
    file.close();
    if (end < 0)
        return false;
    // Cut even where nothing is to be cut: that gives back the room held past the end.
    return cutAndEnd(path, end, gif && !complete ? QByteArray(1, char(0x3B)) : QByteArray());
}

bool gifFromFrames(const QString &framesDir, const QString &gifPath, QString *error, bool *anyFrame)
{
    if (anyFrame)
        *anyFrame = false;
    const QDir folder(framesDir);
    const QStringList names =
        folder.entryList({QString::fromLatin1(gifskiframes::kFramePattern)}, QDir::Files, QDir::Name);
    QList<int> delays;
    QFile listed(folder.filePath(QLatin1String(recordingfiles::kFrameDelaysFile)));
    if (listed.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : listed.readAll().split('\n')) {
            bool ok = false;
            const int delay = line.trimmed().toInt(&ok);
            if (!ok)
                break; // the line being written at the end
            delays.append(delay);
        }
    }
    qint64 total = 0;
    for (const int d : std::as_const(delays))
        total += d;
    const int usual = delays.isEmpty() ? 100 : int(total / delays.size());

    std::unique_ptr<GifEncoder> gif;
    for (const QString &name : names) {
        // The program quits: the GIF is not whole, the frames wait for the next start.
        if (QThread::currentThread()->isInterruptionRequested()) {
            if (error)
                *error = QStringLiteral("interrupted");
            if (anyFrame)
                *anyFrame = true;
            if (gif)
                gif->close();
            return false;
        }
        const QImage frame(folder.filePath(name));
        if (frame.isNull())
            continue;
        if (!gif) {
            if (anyFrame)
                *anyFrame = true;
            gif = std::make_unique<GifEncoder>(gifPath, frame.width(), frame.height());
            if (!gif->open()) {
                if (error)
                    *error = gif->writeError();
                return false;
            }
        }
        // "frame_000123.png": the frame's number in the recording, its line in the list.
        bool numbered = false;
        const int number = QStringView(name).sliced(6, name.size() - 10).toInt(&numbered);
        const int delay = numbered && number >= 0 && number < delays.size() ? delays[number] : usual;
        if (!gif->addFrame(frame, delay) && !gif->outOfRoom())
            break; // writeError() says why; close() reports it
        if (gif->outOfRoom())
            break; // the frames that fitted are the GIF
    }
    if (!gif) {
        if (error)
            *error = QCoreApplication::translate("vorpix::recordingrecovery", "没有一帧读得出来");
        return false;
    }
    if (!gif->close()) {
        if (error)
            *error = gif->writeError();
        return false;
    }
    return true;
}

} // namespace vorpix::recordingrecovery
