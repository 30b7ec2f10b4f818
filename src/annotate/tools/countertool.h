#pragma once

#include "annotate/tools/toolbases.h"

#include <QRect>

namespace vorpix {

// A numbered disc centred on the click. Each click paints the next number; the
// disc grows with the width level (22 + 8 x level px).
class CounterTool : public OneShotTool {
    Q_OBJECT
public:
    using OneShotTool::OneShotTool;
    QString id() const override;
    QString name() const override;
    void drawStart(const QPoint &point, QPainter &painter) override;

    // The square the disc of a size level fills around `center`.
    static QRect discRect(const QPoint &center, int sizeLevel);
    // Paints a disc with its number (a committed counter item).
    static void renderCounter(QPainter &painter, const QPoint &center, int number, int sizeLevel,
                              const QColor &color);

    int next = 1;
};

} // namespace vorpix
