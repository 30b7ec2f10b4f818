#pragma once

#include <QString>

namespace vorpix::recordingrecovery {

// What a recording cut short (a crash, a kill, a power cut) left in its file, cut back to
// what plays: an MP4 (written in fragments) to its last whole fragment, a GIF to its last
// whole frame with the trailer after it. Room the writer still held past the end is given
// back. False, leaving the file as it was, when nothing in it plays (no whole fragment or
// frame, or no MP4 or GIF at all). The file must not be written meanwhile.
bool cutToWhatPlays(const QString &path);

// The frames a GIF recording cut short left in its frame folder ("frame_*.png", each
// with its delay when the folder lists them; frames a trim set aside stay out), written
// as the GIF `gifPath` in place. A frame that cannot be read (the one being written at
// the end) is left out. False, leaving `gifPath` untouched, when no frame
// can be read; false when the GIF cannot be written (`error` says why), or when the
// thread is asked to stop (the GIF is then not whole). `anyFrame` tells the first apart
// from the others: it is true once a frame could be read, or after a stop.
bool gifFromFrames(const QString &framesDir, const QString &gifPath, QString *error = nullptr, bool *anyFrame = nullptr);

} // namespace vorpix::recordingrecovery
