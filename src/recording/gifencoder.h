#pragma once

#include "platform/heldroomfile.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

namespace vorpix {

// The palette chosen for one frame and each pixel's index into it.
struct GifPalette {
    QRgb colors[256] = {};
    int count = 0;
    bool exact = false;  // every colour of the frame is in the palette as it is
    QByteArray indexes;  // width × height bytes, row by row
};

// Chooses the palette of a 24-bit RGB frame: the exact colours when it has at most 256,
// else a median cut over a 5-bit-per-channel histogram; no dithering.
GifPalette buildPalette(const QImage &rgb888);

// GIF's LZW code stream for 8-bit indexes (minimum code size 8), clear code first and
// end code last, without the sub-block framing.
QByteArray gifLzwCodes(const QByteArray &indexes);

// Writes an animated, endlessly looping GIF89a frame by frame. Each frame brings its own
// 256-entry colour table; the rounding of each delay to hundredths of a second is carried
// into the next frame. Destroying an opened encoder closes it, so the file always ends
// with a trailer. Room for each frame and the trailer is held before the frame is
// written: when the disk fills, the GIF ends after its last whole frame.
class GifEncoder
{
public:
    GifEncoder(const QString &path, int width, int height);
    ~GifEncoder();
    GifEncoder(const GifEncoder &) = delete;
    GifEncoder &operator=(const GifEncoder &) = delete;

    // Creates (truncates) the file and writes the header and the loop extension.
    bool open();
    // False, writing nothing, before open, after close, for a null image, when the disk
    // has no room for the frame (outOfRoom()), or when the file could not take it
    // (writeError() says why).
    bool addFrame(const QImage &image, int delayMs);
    // Writes the trailer and closes the file. False when the file could not be ended
    // whole, so a truncated GIF is never taken for a finished one; a full disk alone is
    // no failure: the file then holds the frames before it.
    bool close();
    // Why writing failed; empty while every write succeeded.
    QString writeError() const { return m_writeError; }
    // The disk had no room for a frame: no more are taken.
    bool outOfRoom() const { return m_outOfRoom; }

    // Hundredths of a second to write for delayMs, carrying the remainder in *carryMs.
    static int delayHundredths(int delayMs, int *carryMs);

private:
    void writeHeader(QByteArray *out) const;
    void writeNetscapeLoopExt(QByteArray *out) const;
    void writeFrame(QByteArray *out, const QByteArray &indexes, const QRgb *palette, int count,
                    int delayMs);
    void writeLZW(QByteArray *out, const QByteArray &indexes) const;
    bool writeBytes(const QByteArray &bytes, bool trailer = false);

    QString m_path;
    platform::HeldRoomFile m_file;
    int m_width;
    int m_height;
    int m_carryMs = 0;
    bool m_opened = false;
    bool m_closed = false;
    bool m_outOfRoom = false;
    QString m_writeError;
};

} // namespace vorpix
