#pragma once

#include <QPixmap>

#include <functional>

class QObject;

namespace vorpix {

class CaptureManager;

// What happens to a capture the user wants read, translated or asked about: the
// overlay's OCR, translate and ask-AI actions, the OCR hotkey and the OCR after a
// capture end here. The flows keep no state; each request owns its callbacks and
// reports through toasts. GUI thread only.
namespace captureflows {

// Hands the image (or, when null, nothing) to the AI chat; without a usable AI key
// it opens the AI settings instead.
void askAiAbout(const QPixmap &image);
// Recognises the image's text, copies it when `autoCopy` and stores it as the OCR
// text of history record `recordId` (none when it is 0 or less: the text is only
// ever stored on the record of the image it was read from).
// `interactive`: the user asked, so a missing set-up opens the settings and progress
// is shown.
void recognizeCaptureText(const QPixmap &image, bool interactive, qint64 recordId, bool autoCopy);
// Recognises the image's text, stores it on history record `recordId` (none when 0
// or less), translates it into Simplified Chinese and copies the translation.
void translateCaptureText(const QPixmap &image, qint64 recordId);

// Presents the AI chat window with an image attached (a new conversation) or, for a
// null image, as it is. Filled by the AI chat; empty until then.
extern std::function<void(const QPixmap &image)> g_presentAiChat;

// The capture manager's OCR, translate and ask-AI requests to the flows above.
void connectCaptureManager(CaptureManager *capture, QObject *context);

} // namespace captureflows

} // namespace vorpix
