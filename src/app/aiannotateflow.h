#pragma once

#include <QPixmap>

#include <functional>

class QObject;

namespace vorpix {

class CaptureManager;
class EditorWindow;
class TrayService;

// AI annotation of a capture: the overlay's annotate intent (the tray's AI-annotation
// row) asks what to focus on, the annotation service marks the key elements, and a
// new editor opens with the marks as editable shapes. The service's stages show as
// one persistent notice. GUI thread; no state of its own.
namespace aiannotateflow {

// `openEditor` opens a new editor window on an image (its pin requests wired), shown.
using EditorOpener = std::function<EditorWindow *(const QPixmap &image)>;

void annotateCaptureWithAi(const QPixmap &image, TrayService *tray, const EditorOpener &openEditor);
// The stage notice of a run: 1 locating text, 2 the AI at work, 3 gone.
void showStage(int stage);
// The capture manager's annotate requests and the service's stages to the above.
void connect(CaptureManager *capture, TrayService *tray, EditorOpener openEditor, QObject *context);

} // namespace aiannotateflow

} // namespace vorpix
