#include "ocr/ocrservice.h"

#include <QTimer>

#include <utility>

namespace vorpix {

void OcrService::recognizeWithBoxes(const QPixmap &image, BoxesCallback onBoxes, ErrorCallback onError,
                                    Engine engine)
{
    auto fail = [onError](const QString &message) {
        QTimer::singleShot(0, QCoreApplication::instance(), [onError, message] {
            if (onError)
                onError(message);
        });
    };
    if (image.isNull()) {
        fail(tr("没有可识别的图片"));
        return;
    }
    if (engine == Ai) {
        fail(tr("AI 识别暂不可用"));
        return;
    }
    LocalOcrEngine &local = LocalOcrEngine::instance();
    if (!local.isAvailable()) {
        fail(tr("本地 OCR 引擎未安装"));
        return;
    }
    const qreal dpr = image.devicePixelRatio();
    if (local.hasBackend()) {
        QImage picture = image.toImage();
        picture.setDevicePixelRatio(dpr);
        local.backend()(picture, std::move(onBoxes), std::move(onError));
        return;
    }
    // The engine answers in device pixels; callers work in logical pixels.
    local.recognize(
        image,
        [onBoxes, dpr](const QString &, const QList<LocalOcrEngine::Box> &boxes) {
            QList<TextBox> result;
            result.reserve(boxes.size());
            for (const LocalOcrEngine::Box &box : boxes) {
                const QRectF r(box.rect);
                result.append({box.text, dpr > 1 ? QRectF(r.topLeft() / dpr, r.size() / dpr).toRect() : box.rect});
            }
            if (onBoxes)
                onBoxes(result);
        },
        [fail](const QString &message) { fail(message); });
}

void OcrService::recognize(const QPixmap &image, TextCallback onText, ErrorCallback onError, Engine engine)
{
    recognizeWithBoxes(
        image,
        [onText](const QList<TextBox> &boxes) {
            QStringList lines;
            for (const TextBox &box : boxes)
                lines << box.text;
            if (onText)
                onText(lines.join(u'\n'));
        },
        std::move(onError), engine);
}

bool OcrService::isConfigured() const
{
    return LocalOcrEngine::instance().isAvailable();
}

void TranslateService::translate(const QString &text, const QString &targetLanguage, DoneCallback onDone,
                                 ErrorCallback onError)
{
    if (!m_backend) {
        QTimer::singleShot(0, QCoreApplication::instance(), [onError] {
            if (onError)
                onError(tr("翻译需要 AI API Key，请在设置中填入"));
        });
        return;
    }
    m_backend(text, targetLanguage, std::move(onDone), std::move(onError));
}

} // namespace vorpix
