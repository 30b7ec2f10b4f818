#pragma once

// The barcode reader module (libvorpix-barcodes.so): ZXing behind one C function, so
// that the resident program maps ZXing only once a picture is scanned. Plain C types
// cross the boundary.

extern "C" {

// Called once per symbol found: the library's name of its format, its text as UTF-8
// and the bounding box of its corner points.
using VorpixBarcodeFound = void (*)(void *context, const char *format, const char *text, int left, int top,
                                    int right, int bottom);

// Reads every barcode in an 8-bit grey image with the library's default options.
// 0 when the read ran (whether or not it found anything); otherwise -1 and the
// library's complaint in `error` (cut to `errorSize`, always terminated).
using VorpixReadBarcodes = int (*)(const unsigned char *grey, int width, int height, int bytesPerLine,
                                   VorpixBarcodeFound found, void *context, char *error, int errorSize);
}

namespace vorpix::barcodemodule {
inline constexpr const char *kStem = "vorpix-barcodes";
inline constexpr const char *kReadSymbol = "vorpix_read_barcodes";
} // namespace vorpix::barcodemodule
