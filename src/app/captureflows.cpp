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

std::function<void(const QPixmap &image)> g_presentAiChat;

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("vorpix::captureflows", source);
}

void message(const QString &title, const QString &body)
{
    ToastNotification::notify(title, body, 3500);
}

// A flow that showed its waiting toast ends with a failure: the toast goes, the error shows.
void failed(const QString &title, const QString &error)
{
    ToastNotification::dismissPersistent();
    message(title, error);
}

void openAiSettings()
{
    if (app::g_openSettingsPage)
        app::g_openSettingsPage(4);
}

void storeOcrText(qint64 recordId, const QString &recognised)
{
    if (recordId > 0)
        StorageService::instance().setOcrText(recordId, recognised);
}

} // namespace

void askAiAbout(const QPixmap &image)
{
    if (!AiApiService::instance().hasApiKey()) {
        message(text("Vorpix · 需要 AI Key"), text("问 AI 需要 API Key，正在打开设置…"));
        openAiSettings();
        return;
    }
    if (!g_presentAiChat) {
        qCInfo(vpCore) << "Ask AI · no chat window yet";
        message(text("Vorpix · 暂不可用"), text("%1还不可用").arg(text("问 AI")));
        return;
    }
    ControlCenter *hub = app::hubGuard;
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

void recognizeCaptureText(const QPixmap &image, bool interactive, qint64 recordId, bool autoCopy)
{
    if (image.isNull())
        return;
    OcrService &ocr = OcrService::instance();
    if (!ocr.isConfigured()) {
        if (interactive) {
            message(text("Vorpix · 需要 AI Key"), text("OCR 需要 AI API Key，正在打开设置…"));
            openAiSettings();
        } else {
            message(text("截图后识别文字已跳过"), text("识别文字还没配好（设置 · AI）"));
        }
        return;
    }
    if (interactive)
        ToastNotification::notifyPersistent(text("Vorpix · OCR 中"), text("正在识别文字…"));
    ocr.recognize(
        image,
        [recordId, autoCopy](const QString &recognised) {
            qCInfo(vpCore) << "Capture OCR · done · chars =" << recognised.size() << "· copied =" << autoCopy;
            ToastNotification::dismissPersistent();
            if (recognised.isEmpty()) {
                message(text("Vorpix · OCR 完成"), text("未识别到文字"));
                return;
            }
            if (autoCopy) {
                ClipboardService::instance().setText(recognised);
                storeOcrText(recordId, recognised);
                message(text("Vorpix · OCR 完成"), text("识别 %1 字符 · 已复制到剪贴板").arg(recognised.size()));
            } else {
                storeOcrText(recordId, recognised);
                message(text("Vorpix · OCR 完成"),
                        text("识别 %1 字符 · 已存进历史（按设置未自动复制）").arg(recognised.size()));
            }
        },
        [](const QString &error) { failed(text("Vorpix · OCR 失败"), error); },
        OcrService::Configured);
}

void translateCaptureText(const QPixmap &image, qint64 recordId)
{
    if (image.isNull())
        return;
    OcrService &ocr = OcrService::instance();
    if (!ocr.isConfigured()) {
        message(text("Vorpix · 需要 AI Key"), text("翻译需要 AI API Key，正在打开设置…"));
        openAiSettings();
        return;
    }
    ToastNotification::notifyPersistent(text("Vorpix · 翻译中"), text("正在 OCR 提取文字…"));
    ocr.recognize(
        image,
        [recordId](const QString &recognised) {
            if (recognised.isEmpty()) {
                failed(text("Vorpix · 翻译"), text("未识别到文字"));
                return;
            }
            storeOcrText(recordId, recognised);
            ToastNotification::notifyPersistent(text("Vorpix · 翻译中"),
                                                text("识别 %1 字符 · 正在翻译…").arg(recognised.size()));
            TranslateService::instance().translate(
                recognised, QStringLiteral("Simplified Chinese"),
                [](const QString &translation) {
                    ToastNotification::dismissPersistent();
                    ClipboardService::instance().setText(translation);
                    message(text("Vorpix · 翻译完成"), text("%1 字符 · 已复制到剪贴板").arg(translation.size()));
                },
                [](const QString &error) { failed(text("Vorpix · 翻译失败"), error); });
        },
        [](const QString &error) { failed(text("Vorpix · OCR 失败"), error); },
        OcrService::Configured);
}

void connectCaptureManager(CaptureManager *capture, QObject *context)
{
    QObject::connect(capture, &CaptureManager::aiRequested, context, [](const QPixmap &image) { askAiAbout(image); });
    QObject::connect(capture, &CaptureManager::ocrRequested, context, [](const QPixmap &image, qint64 recordId) {
        recognizeCaptureText(image, true, recordId, ConfigManager::instance().ocrAutoCopy());
    });
    QObject::connect(capture, &CaptureManager::autoOcrRequested, context,
                     [](const QPixmap &image, qint64 recordId, bool copyText) {
                         recognizeCaptureText(image, false, recordId, copyText);
                     });
    QObject::connect(capture, &CaptureManager::translateRequested, context,
                     [](const QPixmap &image, qint64 recordId) { translateCaptureText(image, recordId); });
}

} // namespace vorpix::captureflows
