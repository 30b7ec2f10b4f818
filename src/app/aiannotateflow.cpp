/*
 * Takes one captured picture from the annotate request to an editor that holds the marks the AI
 * service returns. A null picture, an unconfigured service or a dismissed intent dialog ends the
 * run before anything is requested; from there the work continues in two callbacks, one for the
 * marks and one for the error text. Progress travels separately: the service's stage signal drives
 * one persistent toast through showStage().
 */
#include "app/aiannotateflow.h"

#include "ai/aiannotateservice.h"
#include "annotate/editorwindow.h"
#include "app/appcallbacks.h"
#include "base/logger.h"
#include "capture/capturemanager.h"
#include "hub/trayservice.h"
#include "widgets/intentdialog.h"
#include "widgets/toastnotification.h"

#include <QCoreApplication>
#include <QPointer>

namespace vorpix::aiannotateflow {

namespace {

} // namespace

void annotateCaptureWithAi(const QPixmap &image, TrayService *tray, const EditorOpener &openEditor)
{
    if (image.isNull())
        return;
    AiAnnotateService &service = AiAnnotateService::instance();
    if (!service.isConfigured()) {
        ToastNotification::notify(QCoreApplication::translate("vorpix::aiannotateflow", "Vorpix · 需要 AI Key"), QCoreApplication::translate("vorpix::aiannotateflow", "AI 标注需要 AI API Key，正在打开设置…"), 3500);
        if (app::g_openSettingsPage)
            app::g_openSettingsPage(4);
        return;
    }
    IntentDialog dialog(nullptr);
    qCInfo(vpCore) << "AI annotation · asking for the intent";
    // A result other than 1 ends the run silently: no request and no toast.
    if (dialog.exec() != 1)
        return;
    const QString intent = dialog.intent().trimmed();
    // The callbacks may run after the tray object is gone, so it is held by a guarded pointer;
    // once that reads null, the message shows as a toast instead.
    QPointer<TrayService> trayGuard(tray);
    const auto message = [trayGuard](const QString &title, const QString &body) {
        if (trayGuard)
            trayGuard->showMessage(title, body);
        else
            ToastNotification::notify(title, body, 3500);
    };
    // The callbacks own copies of the picture and the opener, because the references passed in
    // need not outlive this function.
    service.annotate(
        image, intent,
        [image, message, openEditor](const QList<AiAnnotateService::Annotation> &marks) {
            qCInfo(vpCore) << "AI annotation · editor · marks =" << marks.size();
            EditorWindow *editor = openEditor ? openEditor(image) : nullptr;
            // With no marks the editor still opens on the plain picture, for marking by hand; only
            // the import is skipped.
            if (editor && !marks.isEmpty())
                editor->importAiAnnotations(marks);
            if (editor) {
                editor->show();
                editor->raise();
                editor->activateWindow();
            }
            message(QCoreApplication::translate("vorpix::aiannotateflow", "Vorpix · AI 标注"), marks.isEmpty() ? QCoreApplication::translate("vorpix::aiannotateflow", "AI 没识别到关键元素 · 可在编辑器手工标注")
                                                            : QCoreApplication::translate("vorpix::aiannotateflow", "已生成 %n 处标注 · 可在编辑器调整", nullptr, int(marks.size())));
        },
        [message](const QString &error) {
            // showStage() takes the stage toast down only for Done, so a failed run has to remove
            // it here.
            ToastNotification::dismissPersistent();
            message(QCoreApplication::translate("vorpix::aiannotateflow", "Vorpix · AI 标注失败"), error);
        });
}

void showStage(int stage)
{
    switch (stage) {
    case AiAnnotateService::Ocr:
        ToastNotification::notifyPersistent(QCoreApplication::translate("vorpix::aiannotateflow", "Vorpix · AI 标注"), QCoreApplication::translate("vorpix::aiannotateflow", "正在 OCR 识别文字位置…"));
        break;
    case AiAnnotateService::Reasoning:
        ToastNotification::notifyPersistent(QCoreApplication::translate("vorpix::aiannotateflow", "Vorpix · AI 标注"), QCoreApplication::translate("vorpix::aiannotateflow", "AI 推理 UI 元素分类中…"));
        break;
    case AiAnnotateService::Done:
        ToastNotification::dismissPersistent();
        break;
    default:
        break;
    }
}

// Call this once: a second call would connect everything again and start two runs for one request.
// Destroying `context` ends both connections.
void connect(CaptureManager *capture, TrayService *tray, EditorOpener openEditor, QObject *context)
{
    QObject::connect(capture, &CaptureManager::annotateRequested, context,
                     [tray, openEditor](const QPixmap &image) { annotateCaptureWithAi(image, tray, openEditor); });
    QObject::connect(&AiAnnotateService::instance(), &AiAnnotateService::stageChanged, context,
                     [](AiAnnotateService::Stage stage) { showStage(stage); });
}

} // namespace vorpix::aiannotateflow
