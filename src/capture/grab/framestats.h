#pragma once

#include <QImage>

namespace vorpix::framestats {

// Cheap tests of a captured frame, sampling at most about 48 x 48 points (every pixel
// below 96 pixels). A null or empty image counts as black and as uniform.
bool isNearlyBlack(const QImage &image);   // 99 % of the samples darker than 16
bool isNearlyUniform(const QImage &image); // 99 % of the samples one colour (5 bits a channel)

// 64-bit average hash of the image scaled to 8 x 8 grey; 0 when it cannot be made.
quint64 aHashOfImage(const QImage &image);
// Two frames agree when they have the same size and hashes at most 2 bits apart.
bool framesAgree(const QImage &a, quint64 hashA, const QImage &b, quint64 hashB);

} // namespace vorpix::framestats
