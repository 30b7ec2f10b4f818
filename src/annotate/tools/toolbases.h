#pragma once

#include "annotate/tools/tool.h"

namespace vorpix {

// A tool that paints one shape from the press point to the pointer (rectangle,
// ellipse, line, arrow). The press only stores `start`.
class DragTool : public Tool {
    Q_OBJECT
public:
    using Tool::Tool;
    void drawStart(const QPoint &point, QPainter &painter) override;
    void drawMove(const QPoint &point, QPainter &painter) override;
    void drawEnd(const QPoint &point, QPainter &painter) override;

    QPoint start;

protected:
    virtual void paintDrag(QPainter &painter, const QPoint &from, const QPoint &to) = 0;
};

// A tool that paints a stroke through every pointer position (pen, highlighter, blur).
// The press starts `points` afresh.
class FreehandTool : public Tool {
    Q_OBJECT
public:
    using Tool::Tool;
    void drawStart(const QPoint &point, QPainter &painter) override;
    void drawMove(const QPoint &point, QPainter &painter) override;
    void drawEnd(const QPoint &point, QPainter &painter) override;

    QList<QPoint> points;

protected:
    virtual void paintStroke(QPainter &painter) = 0;
};

// A tool whose press is the whole gesture (text, callout, counter, stamp): it paints
// on the press only, and the owner sends no moves.
class OneShotTool : public Tool {
    Q_OBJECT
public:
    using Tool::Tool;
    bool isOneShot() const override;
    void drawMove(const QPoint &point, QPainter &painter) override;
    void drawEnd(const QPoint &point, QPainter &painter) override;
};

} // namespace vorpix
