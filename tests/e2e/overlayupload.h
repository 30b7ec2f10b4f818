#pragma once

// Where the region overlay puts its upload button for a selection, and what the screen
// shows at a point: for tests that upload from the overlay by a click from outside.

#include "annotate/floatingtoolbar.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QToolButton>

namespace vorpix::test {

// The tool bar stands 8 pixels below the selection, centred on it; the button's place
// inside the bar is the bar's own layout, built here the same way.
inline QPoint uploadButtonFor(const QRect &selection)
{
    FloatingToolbar bar;
    bar.setAttribute(Qt::WA_DontShowOnScreen);
    bar.setUiScale(1.0);
    bar.adjustSize();
    const QSize size = bar.sizeHint();
    bar.show(); // lays out the nested rows
    QCoreApplication::sendPostedEvents();
    auto *button = bar.findChild<QToolButton *>(QStringLiteral("upload"));
    if (!button)
        return {};
    const QPoint inBar = button->mapTo(&bar, button->rect().center());
    const QPoint barTopLeft((selection.left() + selection.right()) / 2 - size.width() / 2, selection.bottom() + 8);
    return barTopLeft + inBar;
}

// What the screen shows at a point, read from the X server.
inline QColor screenPixel(QPoint p)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, p.x(), p.y(), 1, 1).toImage().pixelColor(0, 0);
}

} // namespace vorpix::test
