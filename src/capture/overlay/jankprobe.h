#pragma once

#include <QString>

namespace vorpix::jank {

// Watches the GUI thread for `windowMs` from now: a precise 10 ms timer notes every gap
// of more than 40 ms between its ticks, and at the end one line on the capture
// category reports them. Returns at once; the timer belongs to the application.
void probeMainThread(const QString &label, int windowMs);

} // namespace vorpix::jank
