#pragma once

#include "mcp/mcptooldispatcher.h"

namespace vorpix::mcphooks {

// Recognises the text lines of an image through the OCR service and waits for them
// in a nested event loop, at most `timeoutMs`; a late answer of the engine after the
// wait is dropped safely. The error is "OCR timeout" when the engine did not answer.
// The kill switch ends the wait at once ("OCR stopped by the kill switch"). Either way
// the service's requests are ended.
bool recognizeBoxesBlocking(const QPixmap &image, QList<McpToolDispatcher::OcrTextBox> *boxes, QString *error,
                            int timeoutMs);

// The yield window in whole seconds as the pause notice counts them, rounded up: 2
// for 2000 ms, 3 for 2500 ms.
int yieldSeconds(int windowMs);

// The hidden background desktop for the background_* tools: each member forwards to
// HiddenDesktopService and blocks until its worker answers. Elements and windows are
// copied field by field; a click with a button other than right (1) or middle (2)
// is a left click.
McpToolDispatcher::BackgroundHooks backgroundDesktopHooks();

// Lends the tools the hidden desktop, the OCR engine and the action marker, and shows
// the marker's and a notice's paused state while automation steps back for the user.
// Called once by the start function of the interactive program.
void install(McpToolDispatcher::ActionOverlayHooks overlay);

} // namespace vorpix::mcphooks
