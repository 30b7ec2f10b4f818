// Keys on the open region overlay of the real program, pressed from outside while the
// overlay holds the keyboard: what is typed into its text editor ends up in the
// capture another program finds on the clipboard, and the pin key pins the selection
// where it was taken and ends the capture.
#include "desktopsupport.h"
#include "e2eprogram.h"
#include "platform/xcb/xcbsupport.h"
#include "testsupport.h"

#include <QImage>
#include <QTest>

using namespace vorpix;

using test::Program;
using test::xdotool;

namespace {

// The probe's window and the region dragged over it (root coordinates).
const QRect kProbe(300, 200, 400, 300);
const QPoint kFrom(350, 250);
const QPoint kTo(550, 350);

// F6 from outside, then the drag, once the overlay has the keyboard.
bool openOverlayAndDrag(Program &vorpix)
{
    return xdotool({QStringLiteral("key"), QStringLiteral("F6")}) && vorpix.waitFor("Overlay holds the keyboard", test::scaledMs(10000))
        && test::dragWithXdotool(kFrom, kTo);
}

// The pixel of the screen as another client reads it.
QColor screenPixel(const QPoint &p)
{
    std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
    const QImage one = c ? platform::xcb::getImage(c->get(), c->root(), QRect(p, QSize(1, 1))) : QImage();
    return one.isNull() ? QColor() : one.pixelColor(0, 0);
}

bool isTextRed(QColor c)
{
    return c.red() > 180 && c.green() < 110 && c.blue() < 110;
}

int redPixels(const QImage &image, const QRect &r)
{
    int n = 0;
    const QRect area = r.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            n += isTextRed(image.pixelColor(x, y)) ? 1 : 0;
    }
    return n;
}

} // namespace

class TestOverlayE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // F6, a drag, T, a click in the selection, "hello", Return (commits the text),
    // Return (confirms the capture).
    void typedTextIsInTheCapture()
    {
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#3080c0")});
        QVERIFY(probe.waitReady());
        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY2(openOverlayAndDrag(vorpix), vorpix.out.constData());

        const QPoint click = kFrom + QPoint(20, 20);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("t")}));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(click.x()), QString::number(click.y())}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("hello")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(vorpix.waitFor("Post-capture · clipboard", test::scaledMs(10000)), vorpix.out.constData());

        QCOMPARE(test::probeClipboardImage(probe, QStringLiteral("clipboard image 201x101")),
                 QStringLiteral("clipboard image 201x101"));
        probe.clearLines();
        probe.send("clipboard png");
        QVERIFY(probe.waitForLine(QStringLiteral("clipboard png ")));
        const QString line = probe.linesStartingWith(QStringLiteral("clipboard png ")).value(0);
        const QImage shot = QImage::fromData(QByteArray::fromBase64(line.mid(14).toLatin1()), "PNG");
        QCOMPARE(shot.size(), QSize(201, 101));

        // The red words start at the click; the rest of the region is the probe's blue.
        const QPoint local = click - kFrom;
        QVERIFY2(redPixels(shot, QRect(local - QPoint(5, 10), QSize(120, 50))) > 30, vorpix.out.constData());
        QCOMPARE(redPixels(shot, QRect(0, 75, 201, 26)), 0);
        QCOMPARE(shot.pixelColor(195, 95), QColor(0x30, 0x80, 0xc0));
    }

    // F6, a drag, F7: the selection is pinned where it was taken and the overlay goes.
    void pinKeyPinsTheSelection()
    {
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#30a050")});
        QVERIFY(probe.waitReady());
        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(vorpix.out.contains("Hotkey registered · id = 1006 · seq = F7"));
        QVERIFY2(openOverlayAndDrag(vorpix), vorpix.out.constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F7")}));
        QVERIFY2(vorpix.waitFor("Pin created at (350,250)", test::scaledMs(10000)), vorpix.out.constData());

        // The probe turns red: outside the selection the screen follows it (no frozen
        // overlay is left), inside the pin still shows the green that was selected.
        probe.send("colour #c03030");
        const QPoint outside(kProbe.right() - 20, kProbe.bottom() - 20);
        const QPoint inside = (kFrom + kTo) / 2;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return screenPixel(outside) == QColor(0xc0, 0x30, 0x30)
                             && screenPixel(inside) == QColor(0x30, 0xa0, 0x50);
                     },
                     test::scaledMs(10000)),
                 qPrintable(screenPixel(outside).name() + u' ' + screenPixel(inside).name()));
        QVERIFY(vorpix.out.contains("size=201x101"));
    }
};

QTEST_GUILESS_MAIN(TestOverlayE2E)
#include "tst_overlay_e2e.moc"
