#include "platform/windowfunctions.h"

namespace vorpix::platform {

void applyRoundedCorners(QWidget *) {}

bool preferGrayscaleTextRendering() { return false; }

} // namespace vorpix::platform
