#pragma once

#include <QRect>
#include <QString>

namespace vorpix::capturediag {

// The multi-monitor diagnostic file: on only when "VORPIX_MULTIMON_DIAG" is a non-zero
// integer (decided on the first line of the process); then every line goes to
// "vorpix-multimon.log" in the home folder, the run's first line after a banner.
void append(const QString &line);
bool isEnabled();
QString filePath();

// "(x,y wxh)".
QString rectText(const QRect &r);

// Tests: forget the decision so the next line decides again.
void resetForTesting();

} // namespace vorpix::capturediag
