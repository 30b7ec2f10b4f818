#pragma once

// The large buffers of a capture go back to the system once captures have paused for
// a moment: the duplication's staging buffer and the memory the allocator keeps from
// the frames, overlays and encodings that were freed. Frames still in use (the frame
// cache, the clipboard, an open overlay) are not touched. GUI thread.
namespace vorpix::capturememory {

// A capture grabbed, or let go of, large buffers: the release follows once nothing
// else happened for the quiet time (3000 ms).
void noteActivity();

// Tests: the quiet time, and the number of releases so far.
void setQuietMsForTesting(int ms);
int releasesForTesting();

} // namespace vorpix::capturememory
