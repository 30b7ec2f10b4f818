#pragma once

#include <QString>

#include <functional>

class QObject;

namespace vorpix {

class CaptureManager;
class InteractiveWiring;
class RecordingFlow;
class TrayService;
class UpdateService;

namespace updatenotices {

// What the user is busy with, for the update service: a recording beats an open
// capture overlay; empty when neither.
QString busyReason(bool recording, bool captureOverlayOpen);

// What the notices reach besides the service.
struct Targets {
    TrayService *tray = nullptr;               // the update row follows the phase
    std::function<bool()> recording;           // a recording runs
    std::function<bool()> captureOverlayOpen;  // a capture overlay is open
    std::function<void()> releaseInstallation; // before the installer starts: stop the OCR engine
    std::function<void()> showDialog;          // the update dialog for the pending update
};

// Connects the update service to the user: a found update opens the dialog, a check's
// outcome, a ready package, an install and a failed download the user asked for show
// toasts, the tray's update row follows the phase, and the busy reason is assigned.
void connectNotices(UpdateService &service, QObject *context, const Targets &targets);

// The start function's update step: the tray's check and restart rows, the notices
// above, and the automatic checks following the setting "startup/checkUpdate".
void install(UpdateService &service, InteractiveWiring &wiring, TrayService &tray, CaptureManager *capture,
             RecordingFlow *recording, QObject *context);

} // namespace updatenotices

} // namespace vorpix
