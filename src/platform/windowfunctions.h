#pragma once

class QWidget;

namespace vorpix::platform {

// Asks the window system to round a top-level window's corners. X11 window managers
// decide that themselves, so this does nothing here.
void applyRoundedCorners(QWidget *window);

// On Windows this selects grey-scale text rendering through a platform option. Qt's
// X11 platform has no such option: nothing to set, returns false.
bool preferGrayscaleTextRendering();

} // namespace vorpix::platform
