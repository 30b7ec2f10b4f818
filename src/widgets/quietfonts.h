#pragma once

// The font faces the GUI thread opened (the CJK face alone is about 4 MB of mapped file,
// FreeType and shaping tables) are let go of while no window of ours shows: fonts and
// text layouts that still exist find their faces again when they next draw. GUI thread.
namespace vorpix::quietfonts {

// The faces go now if no window of ours shows (the caller gives the freed memory back
// to the system); otherwise once the last one has hidden and nothing showed for the
// quiet time (3000 ms), and their memory goes back then. Windows that hide later arm the same
// release, so text drawn by a menu or a page is let go of too once it is gone.
void release();

// Whether a window of ours shows (the tray's own icon window aside: it draws no text).
bool windowShowing();

// Tests: the quiet time, and the number of releases so far.
void setQuietMsForTesting(int ms);
int releasesForTesting();

} // namespace vorpix::quietfonts
