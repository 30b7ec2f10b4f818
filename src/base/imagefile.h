#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Pictures the program reads that it did not write: a file the user opens, its
// siblings in the editor's strip, a file handed over on the command line. Each is read
// within bounds of size, of decoded size and of pixels, so that a small file that
// unpacks to gigabytes (a ".svgz", a picture claiming a huge canvas) fails with its
// reason instead of taking the memory; what passes a bound is named and left alone.
namespace vorpix::imagefile {

// The largest file read as a picture.
inline constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;
// The most an SVG's text may take, unpacked from ".svgz" or not.
inline constexpr qint64 kMaxSvgBytes = 32LL * 1024 * 1024;
// The most pixels a picture may have (16384 × 16384).
inline constexpr qint64 kMaxPixels = 16384LL * 16384;

// Reads the picture at `path`, turned as its metadata says, scaled to fit `fit` when it
// is given (a thumbnail: only that many pixels are decoded where the format allows).
// A null image, with the reason in *error (in the interface language), when the file
// is no plain file, passes a bound (*tooLarge then true), or cannot be decoded. Safe on
// any thread.
QImage read(const QString &path, const QSize &fit = QSize(), QString *error = nullptr, bool *tooLarge = nullptr);

} // namespace vorpix::imagefile
