// The barcode reader module: built as libvorpix-barcodes.so, opened by QrDecodeUtil on
// the first scan. It links ZXing and the C++ runtime only.

// The text of a result as UTF-8 (the library's newer interface).
#define ZX_USE_UTF8 1

#include "pins/barcodereader.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/Result.h>

#include <algorithm>
#include <cstring>
#include <exception>

// Finds the barcodes in a grey image and passes each valid one to the caller's function, turning a
// standard exception into -1 and a message. It has C linkage and default visibility so that it can
// be looked up by its plain name at run time.
extern "C" __attribute__((visibility("default"))) int vorpix_read_barcodes(const unsigned char *grey, int width,
                                                                           int height, int bytesPerLine,
                                                                           VorpixBarcodeFound found, void *context,
                                                                           char *error, int errorSize)
{
    try {
        // One byte per pixel; rows start bytesPerLine apart, so padded rows are read correctly.
        // The view does not copy the pixels, so the buffer must outlive the read.
        const ZXing::ImageView view(grey, width, height, ZXing::ImageFormat::Lum, bytesPerLine, 1);
        for (const ZXing::Result &result : ZXing::ReadBarcodes(view, ZXing::DecodeHints())) {
            if (!result.isValid())
                continue;
            const ZXing::Position &pos = result.position();
            // The four corners may form a tilted shape: (10,5), (50,15), (40,55), (0,45) give left
            // 0, top 5, right 50, bottom 55.
            int left = pos[0].x, right = pos[0].x, top = pos[0].y, bottom = pos[0].y;
            for (int i = 1; i < 4; ++i) {
                left = std::min(left, pos[i].x);
                right = std::max(right, pos[i].x);
                top = std::min(top, pos[i].y);
                bottom = std::max(bottom, pos[i].y);
            }
            // The text pointer lasts only for this call; a receiver that keeps the text must copy
            // it.
            found(context, ZXing::ToString(result.format()), result.text().c_str(), left, top, right, bottom);
        }
        return 0;
    } catch (const std::exception &e) {
        if (error && errorSize > 0) {
            // strncpy adds no terminator when the message fills the space: with errorSize 8, seven
            // characters are copied and the next line ends them.
            std::strncpy(error, e.what(), size_t(errorSize) - 1);
            error[errorSize - 1] = '\0';
        }
        return -1;
    }
}
