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
    const LocalOcrEngine &local = LocalOcrEngine::instance();
    if (!local.isAvailable()) {
        fail(tr("本地 OCR 引擎未安装"));
        return;
    }
    QImage picture = image.toImage();
    picture.setDevicePixelRatio(image.devicePixelRatio());
    local.backend()(picture, std::move(onBoxes), std::move(onError));
}

} // namespace vorpix
