#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>

namespace vorpix {

// One committed shape. Which fields carry meaning depends on `kind`:
//   0 rectangle outline, 1 ellipse outline, 2 line, 3 arrow (p1 tail, p2 tip),
//   4 pen stroke, 5 highlighter stroke, 6 blur stroke, 7 mosaic stroke (points),
//   8 magic-mosaic region (p1 seed, tolerance, dx/dy), 9 stamp (p1 centre, text glyph),
//   10 AI box mark, 11 AI callout mark (p1/p2 corners, label, number = mark type).
// Other kinds are valid values that draw nothing and hit nothing.
struct ShapeItem {
    int kind = 0;
    QPoint p1;
    QPoint p2;
    QList<QPoint> points;
    QString text;
    int tolerance = 40;
    int dx = 0;
    int dy = 0;
    QColor color;
    int width = 3;
    QString label;
    int number = 0;

    ShapeItem() = default;
    ShapeItem(const ShapeItem &) = default;
    ShapeItem(ShapeItem &&) noexcept = default;
    ShapeItem &operator=(const ShapeItem &) = default;
    ShapeItem &operator=(ShapeItem &&) noexcept = default;
    ~ShapeItem() = default;

    bool operator==(const ShapeItem &other) const;
    bool operator!=(const ShapeItem &other) const { return !(*this == other); }
};

// Shape kinds by name, for readers of the owners' code.
namespace shapekind {
inline constexpr int Rect = 0;
inline constexpr int Ellipse = 1;
inline constexpr int Line = 2;
inline constexpr int Arrow = 3;
inline constexpr int Pen = 4;
inline constexpr int Highlighter = 5;
inline constexpr int Blur = 6;
inline constexpr int Mosaic = 7;
inline constexpr int MagicMosaic = 8;
inline constexpr int Stamp = 9;
inline constexpr int AiBox = 10;
inline constexpr int AiCallout = 11;
} // namespace shapekind

// A one-line text; `pos` is the top-left of the line (baseline one ascent below).
struct TextItem {
    QPoint pos;
    QString text;
    int fontPx = 18;
    int weight = 2;
    QColor color;

    bool operator==(const TextItem &other) const = default;
};

// A numbered disc. The number shown is its position in the document's list plus 1.
struct CounterItem {
    QPoint pos;
    int size = 3;
    QColor color;

    bool operator==(const CounterItem &other) const = default;
};

// A text box with a pointer to `anchor`. Its size follows from the text.
struct CalloutItem {
    QPoint boxPos;
    QPoint anchor;
    QString text;
    bool numbered = false;
    int fontPx = 16;
    int width = 3;
    QColor color;

    bool operator==(const CalloutItem &other) const = default;
};

// The box with both points as corners, inclusive, whichever order they come in.
// (QRect(a, b).normalized() would shrink a box dragged up or left by a pixel.)
inline QRect cornersRect(const QPoint &a, const QPoint &b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// The diameter of a counter disc of the given size level.
inline int counterDiameter(int sizeLevel)
{
    return 22 + 8 * (sizeLevel > 0 ? sizeLevel : 0);
}

// What the user has drawn on one canvas. List order is paint order and the basis of
// counter and callout numbering. Copies share their data until one side changes.
struct AnnotationDoc {
    QList<ShapeItem> shapes;
    QList<TextItem> texts;
    QList<CounterItem> counters;
    QList<CalloutItem> callouts;

    AnnotationDoc() = default;
    AnnotationDoc(const AnnotationDoc &) = default;
    AnnotationDoc &operator=(const AnnotationDoc &) = default;
    ~AnnotationDoc() = default;

    bool operator==(const AnnotationDoc &other) const;
    bool operator!=(const AnnotationDoc &other) const { return !(*this == other); }

    bool isEmpty() const
    {
        return shapes.isEmpty() && texts.isEmpty() && counters.isEmpty() && callouts.isEmpty();
    }
};

} // namespace vorpix
