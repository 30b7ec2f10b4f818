#pragma once

#include <QByteArray>

class QImage;

namespace vorpix::pngwriter {

// The compression level every PNG of the program is written at (zlib's scale, 1–9):
// measured on 4K desktops, it keeps files within a few per cent of what the common
// one-shot screenshot tools write, at a fraction of the time of the higher levels.
inline constexpr int kDefaultLevel = 1;

// The one PNG encoder of the program. The image is cut into bands of rows; each band is
// converted, row-filtered (the filter of least absolute sum per row, as libpng chooses)
// and deflated on its own core, and the bands' deflate streams are joined at sync-flush
// boundaries into one zlib stream whose checksum is combined from theirs. The result is
// an ordinary 8-bit truecolour PNG: RGB when the image has no alpha channel, else RGBA
// (not premultiplied); its resolution is kept in a pHYs chunk. An image of more than
// 8 bits per channel or with a colour space (an opened file, never a capture) goes
// through Qt's writer at the same level, so neither depth nor profile is lost. `level` is zlib's (1–9,
// out-of-range values take kDefaultLevel). `bands` 0 lets the image size and the core
// count decide how many bands; a positive number asks for that many (at most one per
// row). Returns an empty array for a null image, or when memory runs out.
QByteArray encode(const QImage &image, int level = kDefaultLevel, int bands = 0);

} // namespace vorpix::pngwriter
