/*
 * Carries a capture through one of three flows: asking the AI chat about it, recognising its text,
 * or recognising and then translating it. Each flow first checks that its service is set up, and
 * one the user asked for opens the settings when it is not. Recognition and translation report
 * back through callbacks, which share no state but carry copies of the picture, the history row
 * and the action number they need. That number ties a late toast to the action that started the
 * flow. A waiting toast stays up until a callback replaces or dismisses it, so every ending has to
 * do so.
 */
#include "app/captureflows.h"

#include "ai/aiapiservice.h"
#include "app/appcallbacks.h"
#include "base/logger.h"
#include "capture/capturemanager.h"
#include "capture/grab/clipboardservice.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "hub/controlcenter.h"
#include "hub/hubwiring.h"
#include "ocr/ocrservice.h"
#include "ocr/translateservice.h"
#include "widgets/toastnotification.h"

#include <QCoreApplication>

namespace vorpix::captureflows {

// Filled when the chat is wired up; until then askAiAbout() tells the user that the feature is not
// available yet.
std::function<void(const QPixmap &image)> g_presentAiChat;

namespace {

void message(const QString &title, const QString &body)
{
    ToastNotification::notify(title, body, 3500);
}

// An outcome of the action the flow serves (a capture, or the editor's command).
void outcome(quint64 action, const QString &title, const QString &body)
{
    ToastNotification::notifyOutcome(action, ToastNotification::Outcome::Done, title, body);
}

// A flow that showed its waiting toast ends with a failure: the toast goes, the error
// shows, and it stays, whatever the action tells after it.
void failed(quint64 action, const QString &title, const QString &error)
{
    ToastNotification::dismissPersistent();
    ToastNotification::notifyOutcome(action, ToastNotification::Outcome::Failed, title, error);
}

void openAiSettings()
{
    if (app::g_openSettingsPage)
        app::g_openSettingsPage(4);
}

// The capture's row when the flow knows it; else (the editor's image) the rows of the
// same picture.
void storeOcrText(const QPixmap &image, qint64 recordId, const QString &recognised)
{
    StorageService::instance().keepRecognisedText(image.toImage(), recognised, recordId, true);
}

} // namespace

// A null picture is allowed here, unlike in the two flows below, and opens the chat without an
// attachment.
void askAiAbout(const QPixmap &image)
{
    if (!AiApiService::instance().hasApiKey()) {
        message(QCoreApplication::translate("vorpix::captureflows", "Vorpix · 需要 AI Key"), QCoreApplication::translate("vorpix::captureflows", "问 AI 需要 API Key，正在打开设置…"));
        openAiSettings();
        return;
    }
    if (!g_presentAiChat) {
        qCInfo(vpCore) << "Ask AI · no chat window yet";
        message(QCoreApplication::translate("vorpix::captureflows", "Vorpix · 暂不可用"), QCoreApplication::translate("vorpix::captureflows", "%1还不可用").arg(QCoreApplication::translate("vorpix::captureflows", "问 AI")));
        return;
    }
    ControlCenter *hub = app::hubGuard;
    // The chat's place is settled before it is presented. With the hub on screen the chat is
    // docked first, so that the page about to be shown already holds it; with the hub hidden or
    // minimised it is undocked, or it would open inside a window nobody sees.
    if (hub && hub->isVisible() && !hub->isMinimized()) {
        if (app::g_attachAiToHub)
            app::g_attachAiToHub();
        hub->showPage(ControlCenter::Page::Ai);
        hub->bringToFront();
    } else if (app::g_detachAiFromHub) {
        app::g_detachAiFromHub();
    }
    g_presentAiChat(image);
}

// `interactive` is true when the user asked for the text and false when recognition follows a
// capture by itself. The second kind stays quiet: no waiting toast, and no settings page when the
// service is not set up, only a short notice.
void recognizeCaptureText(const QPixmap &image, bool interactive, qint64 recordId, bool autoCopy)
{
    if (image.isNull())
        return;
    // Read now and copied into the callbacks, because another action may be in scope by the time
    // the answer arrives.
    const quint64 action = ToastNotification::actionInScope();
    OcrService &ocr = OcrService::instance();
    if (!ocr.isConfigured()) {
        if (interactive) {
            failed(action, QCoreApplication::translate("vorpix::captureflows", "Vorpix · 需要 AI Key"), QCoreApplication::translate("vorpix::captureflows", "OCR 需要 AI API Key，正在打开设置…"));
            openAiSettings();
        } else {
            // Told after the capture's own outcomes, at every capture: it needs not stay.
            outcome(action, QCoreApplication::translate("vorpix::captureflows", "截图后识别文字已跳过"), QCoreApplication::translate("vorpix::captureflows", "识别文字还没配好（设置 · AI）"));
        }
        return;
    }
    if (interactive)
        ToastNotification::notifyPersistent(QCoreApplication::translate("vorpix::captureflows", "Vorpix · OCR 中"), QCoreApplication::translate("vorpix::captureflows", "正在识别文字…"));
    ocr.recognize(
        image,
        [image, recordId, autoCopy, action](const QString &recognised) {
            qCInfo(vpCore) << "Capture OCR · done · chars =" << recognised.size() << "· copied =" << autoCopy;
            ToastNotification::dismissPersistent();
            // Finding no text counts as a normal result here, not a failure, and leaves both the
            // clipboard and the history untouched.
            if (recognised.isEmpty()) {
                outcome(action, QCoreApplication::translate("vorpix::captureflows", "Vorpix · OCR 完成"), QCoreApplication::translate("vorpix::captureflows", "未识别到文字"));
                return;
            }
            // The setting decides only about the clipboard; the text is stored in both branches.
            // The count shown is QString::size(), which counts UTF-16 units: "OCR 中" gives 5,
            // while a single emoji outside the basic plane gives 2.
            if (autoCopy) {
                ClipboardService::instance().setText(recognised);
                storeOcrText(image, recordId, recognised);
                outcome(action, QCoreApplication::translate("vorpix::captureflows", "Vorpix · OCR 完成"), QCoreApplication::translate("vorpix::captureflows", "识别 %n 字符 · 已复制到剪贴板", nullptr, int(recognised.size())));
            } else {
                storeOcrText(image, recordId, recognised);
                outcome(action, QCoreApplication::translate("vorpix::captureflows", "Vorpix · OCR 完成"),
                        QCoreApplication::translate("vorpix::captureflows", "识别 %n 字符 · 已存进历史（按设置未自动复制）", nullptr, int(recognised.size())));
            }
        },
        [action](const QString &error) { failed(action, QCoreApplication::translate("vorpix::captureflows", "Vorpix · OCR 失败"), error); },
        OcrService::Configured);
}

// Runs two requests in a row, the second started from the first one's success callback. It has no
// quiet mode: it shows its progress and opens the settings when the service is not set up.
void translateCaptureText(const QPixmap &image, qint64 recordId)
{
    if (image.isNull())
        return;
    const quint64 action = ToastNotification::actionInScope();
    OcrService &ocr = OcrService::instance();
    if (!ocr.isConfigured()) {
        failed(action, QCoreApplication::translate("vorpix::captureflows", "Vorpix · 需要 AI Key"), QCoreApplication::translate("vorpix::captureflows", "翻译需要 AI API Key，正在打开设置…"));
        openAiSettings();
        return;
    }
    ToastNotification::notifyPersistent(QCoreApplication::translate("vorpix::captureflows", "Vorpix · 翻译中"), QCoreApplication::translate("vorpix::captureflows", "正在 OCR 提取文字…"));
    ocr.recognize(
        image,
        [image, recordId, action](const QString &recognised) {
            if (recognised.isEmpty()) {
                // Without text there is nothing to translate, so the same empty result that
                // recognizeCaptureText() reports as done ends this flow as a failure, which also
                // takes the waiting toast down.
                failed(action, QCoreApplication::translate("vorpix::captureflows", "Vorpix · 翻译"), QCoreApplication::translate("vorpix::captureflows", "未识别到文字"));
                return;
            }
            // Stored before the translation starts, so the recognised text is kept even if that
            // request fails.
            storeOcrText(image, recordId, recognised);
            ToastNotification::notifyPersistent(QCoreApplication::translate("vorpix::captureflows", "Vorpix · 翻译中"),
                                                QCoreApplication::translate("vorpix::captureflows", "识别 %n 字符 · 正在翻译…", nullptr, int(recognised.size())));
            // The target language is fixed and does not follow the program's own language. The
            // inner callbacks need only the action number, as the picture and its row have served
            // their purpose.
            TranslateService::instance().translate(
                recognised, QStringLiteral("Simplified Chinese"),
                [action](const QString &translation) {
                    ToastNotification::dismissPersistent();
                    // Only the translation goes to the clipboard, whatever the automatic copy
                    // setting says; the recognised text is found in the history.
                    ClipboardService::instance().setText(translation);
                    outcome(action, QCoreApplication::translate("vorpix::captureflows", "Vorpix · 翻译完成"), QCoreApplication::translate("vorpix::captureflows", "%n 字符 · 已复制到剪贴板", nullptr, int(translation.size())));
                },
                [action](const QString &error) { failed(action, QCoreApplication::translate("vorpix::captureflows", "Vorpix · 翻译失败"), error); });
        },
        [action](const QString &error) { failed(action, QCoreApplication::translate("vorpix::captureflows", "Vorpix · OCR 失败"), error); },
        OcrService::Configured);
}

// Destroying `context` ends all four connections. Calling this twice would run each flow twice for
// one request.
void connectCaptureManager(CaptureManager *capture, QObject *context)
{
    QObject::connect(capture, &CaptureManager::aiRequested, context, [](const QPixmap &image) { askAiAbout(image); });
    QObject::connect(capture, &CaptureManager::ocrRequested, context, [](const QPixmap &image, qint64 recordId) {
        // The setting is read when the request arrives, so a change applies to the next one
        // without connecting again.
        recognizeCaptureText(image, true, recordId, ConfigManager::instance().ocrAutoCopy());
    });
    QObject::connect(capture, &CaptureManager::autoOcrRequested, context,
                     [](const QPixmap &image, qint64 recordId, bool copyText) {
                         // Here the copy choice comes with the signal instead of being read from
                         // the settings, and false selects the quiet mode.
                         recognizeCaptureText(image, false, recordId, copyText);
                     });
    QObject::connect(capture, &CaptureManager::translateRequested, context,
                     [](const QPixmap &image, qint64 recordId) { translateCaptureText(image, recordId); });
}

} // namespace vorpix::captureflows
