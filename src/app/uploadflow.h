#pragma once

#include "capture/output/s3uploader.h"

#include <QPixmap>

namespace vorpix {

class CaptureManager;

// Uploading a capture to the user's bucket: the overlay's upload action and the
// upload after a capture end here. Checks that uploading is set up, names and encodes
// the image, starts one uploader per upload and puts the link on the clipboard or
// offers it in a toast. GUI thread only.
namespace uploadflow {

// One upload. `interactive`: the user asked for it (the overlay's action), so a
// missing set-up opens the settings and the start is announced. `copyLink`: the link
// replaces the clipboard's contents when the upload succeeds.
void uploadCapture(const QPixmap &image, bool interactive, bool copyLink);

// The capture manager's upload requests to uploadCapture, bound to `context`.
void connectCaptureManager(CaptureManager *capture, QObject *context);

} // namespace uploadflow

} // namespace vorpix
