#pragma once

// The control center as the tests build it: the program's own hub callbacks with every
// road that would start a capture, a recording or a window replaced by nothing.

#include "app/appcallbacks.h"
#include "app/hubcallbacks.h"
#include "pins/pinmanager.h"

#include <QColor>
#include <QPixmap>

namespace vorpix::test {

inline app::HubDeps quietHubDeps(PinManager *pins)
{
    app::HubDeps deps;
    deps.pinManager = pins;
    deps.openSettingsTab = [](int) {};
    deps.startRecording = [] {};
    deps.startRecordingIn = [](const QString &) {};
    deps.startScrollCapture = [] {};
    deps.startScreenAnnotation = [] {};
    deps.pickAndCaptureWindow = [](QWidget *) {};
    deps.refreshSummaries = [pins] { app::refreshHubSummaries(pins); };
    deps.applyCloseAction = &app::applyHubCloseAction;
    deps.pinFromClipboard = [] {};
    deps.openEditor = [](const QPixmap &) {};
    return deps;
}

inline QPixmap solidPixmap(int width, int height, const QColor &colour)
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace vorpix::test
