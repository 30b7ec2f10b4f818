#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <vector>

// What the local OCR engine reads, and the order it gives its lines in. Pure
// functions, apart from the engine so that tests call them directly.
namespace vorpix::ocrreading {

// The picture the engine reads: the picture itself, with text on dark blocks turned
// into dark text on white (turnOverDarkBlocks) and light pixels white, so a light
// tinted selection reads as the page around it (read as a colour of its own, it looks
// like a picture rather than text). Format_RGB888.
QImage readingImage(const QImage &image);

// In place, on a grey picture: each dark block that holds light letters (a terminal's
// or a list's selection, a dark title bar) and all it encloses become dark letters on
// white, shaded in proportion from the block's own brightness to its brightest letter.
// A block is a dark area much larger than the text's strokes, filling 30 % of its
// bounds or more, at least twice as wide as high, with three or more light shapes
// inside, none of them larger than a letter (a dark window holding light fields is
// none).
// Dark text on a light page is left as it is.
// `turned`, when given, has a flag for each pixel (row after row) and is set where a
// pixel was turned.
void turnOverDarkBlocks(QImage &grey, std::vector<bool> *turned = nullptr);

// The picture inside a white margin of `margin` pixels. The engine finds lines and
// columns better with room around the text: a picture cut right at its letters can be
// read as columns split through a line. (A margin in the colour of a window's frame at
// the picture's edge hides the window's own text from it.)
QImage withMargin(const QImage &image, int margin);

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
