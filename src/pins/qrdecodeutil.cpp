// The text of a result as UTF-8 (the library's newer interface).
#define ZX_USE_UTF8 1

#include "pins/qrdecodeutil.h"

#include "base/logger.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/Result.h>

#include <algorithm>
#include <exception>

namespace vorpix::QrDecodeUtil {

namespace {

QList<Code> read(const QImage &grey)
{
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()), 1);
    QList<Code> codes;
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, ZXing::DecodeHints())) {
        if (!result.isValid())
            continue;
        const QString text = QString::fromStdString(result.text());
        if (text.isEmpty())
            continue;
        const ZXing::Position &pos = result.position();
        int left = pos[0].x, right = pos[0].x, top = pos[0].y, bottom = pos[0].y;
        for (int i = 1; i < 4; ++i) {
            left = std::min(left, pos[i].x);
            right = std::max(right, pos[i].x);
            top = std::min(top, pos[i].y);
            bottom = std::max(bottom, pos[i].y);
        }
        codes.append(Code{QString::fromUtf8(ZXing::ToString(result.format())), text,
                          QRect(QPoint(left, top), QPoint(right, bottom))});
    }
    return codes;
}

} // namespace

QList<Code> decode(const QImage &image)
{
    if (image.isNull())
        return {};
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull() || grey.width() < 1 || grey.height() < 1)
        return {};
    try {
        QList<Code> codes = read(grey);
        if (!codes.isEmpty())
            return codes;
        // The library of this platform does not try the inverted image by itself.
        grey.invertPixels();
        return read(grey);
    } catch (const std::exception &e) {
        qCWarning(vpCore).noquote() << "QrDecode · 解码异常:" << e.what();
        return {};
    }
}

} // namespace vorpix::QrDecodeUtil
