#pragma once

class QThreadPool;

namespace vorpix {

// The threads that decode pictures for lists (history tiles and previews, the start
// page's recent captures). Not the global pool: Qt itself scales and converts images
// for painting on the global pool and waits for that work, so a few hundred queued
// decodes there would stall every repaint on the GUI thread behind them. One thread
// fewer than the machine has cores, at least one. Created on first use.
QThreadPool *imageDecodePool();

} // namespace vorpix
