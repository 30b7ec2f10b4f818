#pragma once

#include "recording/mediainterfaces.h"

#include <QMetaObject>
#include <QStringList>

class QMovie;

namespace vorpix {

// Picks the frame source for a recorded clip: a folder of PNG frames, a video file, or
// (for anything else) an empty source.
std::unique_ptr<TrimFrameSource> makeTrimFrameSource(const QString &path, int fps);
// The frames of a folder written by the PNG dump sink, whether or not it exists.
std::unique_ptr<TrimFrameSource> makePngDirFrameSource(const QString &dir);
// The pictures of a video file (an MP4, a GIF), as many as the file holds, each at its
// own time; `fps` (30 when below 1) places them only in a file that gives no times. A
// file that cannot be read gives 0 frames.
std::unique_ptr<TrimFrameSource> makeVideoFrameSource(const QString &path, int fps);
// The sound of a video file cut per frame at `fps`; invalid when it has none.
std::unique_ptr<TrimAudioSource> makeTrimAudioSource(const QString &path, int fps);

// Makes `movie` stop on its last frame instead of looping (when it knows its frame
// count). An empty connection for a null movie.
QMetaObject::Connection makeMoviePlayOnce(QMovie *movie);

namespace gifskiframes {
inline constexpr char kFramePattern[] = "frame_*.png";
inline constexpr char kCutSubdir[] = "_cut";

// Moves the frames of `allFrames` (names in frame order) that are not in `keep` into
// `dir`/_cut, so the folder holds only the kept frames. False, moving nothing, when
// `keep` repeats a name or is not in frame order; false when a move fails (moves
// before it stay).
bool setAsideUnselected(const QString &dir, const QStringList &allFrames, const QStringList &keep);
} // namespace gifskiframes

} // namespace vorpix
