#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace vorpix::QrDecodeUtil {

// One decoded symbol: the barcode library's name of its format, its text (never
// empty) and the bounding box of its corner points in pixels of the scanned image.
struct Code {
    QString format;
    QString text;
    QRect rect;
    bool operator==(const Code &) const = default;
};

// Every barcode the library finds in the image with its default options; when the
// first pass finds nothing, a second pass reads the inverted grey image (light codes
// on dark ground). Empty for a null image or a failed decode. Keeps no state and may
// run on any thread.
QList<Code> decode(const QImage &image);

} // namespace vorpix::QrDecodeUtil
