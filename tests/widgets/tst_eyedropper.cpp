// The colour picker's eyedropper on a real X server with two monitors, the primary
// one on the right: the colour comes from the screen under the pointer, read in that
// screen's own coordinates, not from the primary screen at the global position.

#include "widgets/colorpickerdialog.h"
#include "widgettest.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>

using namespace vorpix;

namespace {

QWidget *colourWindow(const QColor &colour, const QRect &geometry)
{
    auto *w = new QWidget;
    w->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colour);
    w->setPalette(palette);
    w->setGeometry(geometry);
    w->show();
    return w;
}

} // namespace

class TestEyedropper : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void picksFromTheScreenUnderThePointer()
    {
        QScreen *primary = QGuiApplication::primaryScreen();
        QScreen *other = nullptr;
        for (QScreen *screen : QGuiApplication::screens())
            if (screen != primary)
                other = screen;
        QVERIFY2(other, "xrandr (installed by scripts/setup.sh) did not split the screen into two monitors");
        QCOMPARE(other->geometry().topLeft(), QPoint(0, 0));
        QVERIFY(primary->geometry().x() > 0);

        // The same local spot on both screens shows a different colour.
        const QColor red(0xD0, 0x20, 0x20);
        const QColor blue(0x20, 0x40, 0xD0);
        std::unique_ptr<QWidget> left(colourWindow(red, QRect(100, 100, 200, 200)));
        std::unique_ptr<QWidget> right(colourWindow(blue, QRect(primary->geometry().x() + 100, 100, 200, 200)));
        QVERIFY(QTest::qWaitForWindowExposed(left.get(), test::scaledMs(20000)));
        QVERIFY(QTest::qWaitForWindowExposed(right.get(), test::scaledMs(20000)));

        const QPoint onLeft(200, 200);
        QTRY_COMPARE(ColorPickerDialog::screenColorAt(onLeft), red);
        QTRY_COMPARE(ColorPickerDialog::screenColorAt(onLeft + QPoint(primary->geometry().x(), 0)), blue);

        // The whole road: the dialog hides, takes the pointer's pixel and comes back.
        ColorPickerDialog dialog(QColor(10, 10, 10, 90), nullptr, QString(), true);
        dialog.move(primary->geometry().x() + 400, 50);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, test::scaledMs(20000)));
        QCursor::setPos(onLeft);
        QTRY_COMPARE(QCursor::pos(), onLeft);
        dialog.startEyedropper();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.currentColor(), QColor(red.red(), red.green(), red.blue(), 90)); // alpha kept
    }
};

int main(int argc, char **argv)
{
    // Two monitors side by side, the primary one on the right (x11-session.sh starts
    // the server as one 1600 × 600 screen).
    if (std::system("xrandr --setmonitor VX-L 800/800x600/600+0+0 none >/dev/null 2>&1 && "
                    "xrandr --setmonitor '*VX-R' 800/800x600/600+800+0 screen >/dev/null 2>&1")
        != 0)
        qWarning("xrandr could not split the screen");
    test::ScopedDataHome home;
    Application app(argc, argv);
    app.initialize();
    TestEyedropper tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_eyedropper.moc"
