/*
 * Finds barcodes by handing the grey pixels of an image to a reader function that is looked up in
 * a separate module at run time. decode() prepares the image and runs one or two passes; in each,
 * the reader reports its finds through collectCode, which appends them to the list passed along as
 * context. A missing module and a failed pass both end in an empty list.
 */
#include "pins/qrdecodeutil.h"

#include "base/logger.h"
#include "pins/barcodereader.h"
#include "platform/programmodule.h"

namespace vorpix::QrDecodeUtil {

namespace {

// The reader module, opened on the first scan (from whichever thread scans first);
// null when it cannot be opened, which is logged once.
VorpixReadBarcodes barcodeReader()
{
    // Static initialisation runs once even with several threads, and a null result is kept too, so
    // a failed load is not tried again.
    static const VorpixReadBarcodes read = [] {
        static platform::ProgramModule module;
        if (!module.open(barcodemodule::kStem)) {
            qCWarning(vpCore).noquote() << "QrDecode · the barcode reader could not be loaded ·" << module.error();
            return VorpixReadBarcodes(nullptr);
        }
        auto function = reinterpret_cast<VorpixReadBarcodes>(module.find(barcodemodule::kReadSymbol));
        if (!function)
            qCWarning(vpCore).noquote() << "QrDecode · the barcode reader lacks" << barcodemodule::kReadSymbol;
        return function;
    }();
    return read;
}

void collectCode(void *context, const char *format, const char *text, int left, int top, int right, int bottom)
{
    const QString decoded = QString::fromUtf8(text);
    // Symbols without readable text are dropped here, so a pass that finds only such symbols
    // counts as empty.
    if (decoded.isEmpty())
        return;
    static_cast<QList<Code> *>(context)->append(
        Code{QString::fromUtf8(format), decoded, QRect(QPoint(left, top), QPoint(right, bottom))});
}

bool readBarcodesInto(VorpixReadBarcodes reader, const QImage &grey, QList<Code> *codes)
{
    char error[256] = {};
    // The row stride is passed separately because rows may be padded: 101 grey pixels usually take
    // 104 bytes.
    if (reader(grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine()), collectCode, codes, error,
               int(sizeof error))
        != 0) {
        qCWarning(vpCore).noquote() << "QrDecode · reading failed ·" << error;
        return false;
    }
    return true;
}

} // namespace

QList<Code> decode(const QImage &image)
{
    if (image.isNull())
        return {};
    // An image that is already grey shares its pixels with the caller's; inverting later detaches
    // this copy, so the caller's image stays unchanged.
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull() || grey.width() < 1 || grey.height() < 1)
        return {};
    const VorpixReadBarcodes reader = barcodeReader();
    if (!reader)
        return {};
    QList<Code> codes;
    if (!readBarcodesInto(reader, grey, &codes))
        return {};
    // Inverting only after an empty pass means that no code is listed twice.
    if (!codes.isEmpty())
        return codes;
    // The library of this platform does not try the inverted image by itself.
    grey.invertPixels();
    if (!readBarcodesInto(reader, grey, &codes))
        return {};
    return codes;
}

} // namespace vorpix::QrDecodeUtil
