#pragma once

// The large buffers of a capture go back to the system once captures have paused for
// a moment: the duplication's staging buffer, the buffers kept for a while (the frame
// cache where the screen reads at once, the last processed picture) and the memory the
// allocator keeps from the frames, overlays and encodings that were freed, and the font
// faces the overlay and the toast drew with once no window shows any more. Pictures
// still in use (the clipboard's, an open overlay's) are not touched. GUI thread.
#include <QObject>

#include <functional>

namespace vorpix::capturememory {

// A capture grabbed, or let go of, large buffers: the release follows once nothing
// else happened for the quiet time (3000 ms).
void noteActivity();

// A buffer kept only for a while after a capture (the last processed picture): `drop`
// runs at the next release, if `context` still exists then. One drop is pending per
// context: a later call replaces the earlier one.
void dropAtRelease(QObject *context, std::function<void()> drop);

// Tests: the quiet time, and the number of releases so far.
void setQuietMsForTesting(int ms);
int releasesForTesting();

} // namespace vorpix::capturememory
