#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

// What the local OCR engine reads, and the order it gives its lines in. Pure
// functions, apart from the engine so that tests call them directly.
namespace vorpix::ocrreading {

// The picture the engine reads: its brightness (the colour channels apart make a
// coloured selection look like a picture rather than text), with text on dark blocks
// turned into dark text on white (turnOverDarkBlocks). Format_Grayscale8.
QImage readingImage(const QImage &image);

// In place, on a grey picture: each dark block that holds light letters (a terminal's
// or a list's selection, a dark title bar) and all it encloses become dark letters on
// white, shaded in proportion from the block's own brightness to its brightest letter.
// A block is a dark area much larger than the text's strokes, filling 30 % of its
// bounds or more, at least twice as wide as high, with three or more light shapes
// inside.
// Dark text on a light page is left as it is.
void turnOverDarkBlocks(QImage &grey);

// The grey picture inside a margin of `margin` pixels in the brightness most common
// along its edge. The engine finds lines and columns better with room around the text:
// a picture cut right at its letters can be read as columns split through a line.
QImage withMargin(const QImage &grey, int margin);

struct Line {
    QString text;
    double score = 0;
    QRect box;
};

// Lines in reading order: the order found (column after column), except that a line
// lying wholly above another one of the same column (their spans across overlap) comes
// before it.
QList<Line> inReadingOrder(const QList<Line> &found);

} // namespace vorpix::ocrreading
