#pragma once

#include "mcp/mcptooldispatcher.h"

namespace vorpix::mcphooks {

// Recognises the text lines of an image through the OCR service and waits for them
// in a nested event loop, at most `timeoutMs`; a late answer of the engine after the
// wait is dropped safely. The error is "OCR timeout" when the engine did not answer.
bool recognizeBoxesBlocking(const QPixmap &image, QList<McpToolDispatcher::OcrTextBox> *boxes, QString *error,
                            int timeoutMs);

// Lends the tools the OCR engine, the action marker and the presence state of the
// marker. Called once by the start function of the interactive program.
void install(McpToolDispatcher::ActionOverlayHooks overlay);

} // namespace vorpix::mcphooks
