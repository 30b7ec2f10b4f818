#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <utility>

namespace vorpix {

// Writes `destination` as the kept time ranges of the MP4 `source`, joined without gaps,
// re-encoded (H.264, AAC) so the cut is exact to the sample. Ranges are [start, end)
// microseconds of the source, ascending and not overlapping; pairs with end <= start are
// left out. Runs on the calling thread: `progress` gets whole percentages (0 ... 99
// while copying, 100 once at the end) and `cancelled` is polled; either may be empty.
// On failure `destination` is removed (once it was opened) and `error` says why.
bool trimVideo(const QString &source, const QString &destination,
               const QList<std::pair<qint64, qint64>> &keepUs, const std::function<void(int)> &progress,
               const std::function<bool()> &cancelled, QString *error);

// Whether trimming is offered: always.
bool videoTrimSupported();

// What a video file (an MP4, or a GIF) holds, as a player reads it back: the size of
// its pictures, their number (as the file's index counts them, as ffprobe does), the
// file's duration and its first picture. `ok` is false when the file has no readable
// video. Any thread.
struct VideoFileFacts {
    bool ok = false;
    QSize size;
    int frames = 0;
    qint64 durationMs = 0;
    QImage firstFrame;
};
VideoFileFacts readVideoFileFacts(const QString &path);
// The frame rate the history gives a file of these facts: its frames over its duration,
// rounded, 1 ... 60; 0 when the file does not tell.
int fpsOf(const VideoFileFacts &facts);

// Adds a recording the program wrote (a trimmed copy, a recording cut short) to the
// history with its facts (its own size, duration and first picture) and frame rate.
// The new row's id; 0 or less when no row was written (no first picture, or the history
// refused it). GUI thread.
qint64 addRecordingToHistory(const QString &path, const VideoFileFacts &facts, int fps);

} // namespace vorpix
