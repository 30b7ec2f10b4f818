#pragma once

// Where the region overlay puts its upload button for a selection, what the screen
// shows at a point and when it has settled: for tests that upload from the overlay by
// a click from outside.

#include "annotate/floatingtoolbar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QTest>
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

// Waits until the screen at `p` shows something other than `before` and goes on showing
// the same for `steadyMs`: a drag's own feedback may pass over the point on its way (and
// leave it as it was), the tool bar stays.
inline bool waitForSteadyChange(QPoint p, const QColor &before, int timeoutMs, int steadyMs = 400)
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer since;
    QColor seen; // invalid until something other than `before` shows
    while (total.elapsed() < timeoutMs) {
        const QColor now = screenPixel(p);
        if (now == before) {
            seen = QColor();
        } else if (now != seen) {
            seen = now;
            since.start();
        } else if (since.elapsed() >= steadyMs) {
            return true;
        }
        QTest::qWait(10);
    }
    return false;
}

} // namespace vorpix::test
