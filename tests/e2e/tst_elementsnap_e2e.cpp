// The region overlay snaps to the controls inside another program's window: over a
// button of a Qt program on the accessibility bus, the overlay offers the button's
// rectangle (one wheel step in from the window), and a click and Return capture
// exactly that rectangle, as the program that shows it reports it.
#include "a11ypeer.h"
#include "desktop/a11y.h"
#include "e2eprogram.h"
#include "testsupport.h"

#include <QRegularExpression>
#include <QTest>

using namespace vorpix;

using test::Program;
using test::xdotool;

class TestElementSnapE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hoveringAButtonOffersItsRectangle()
    {
        test::A11yPeer peer;
        const quint64 window = peer.waitForWindow(QStringLiteral("Vorpix A11y Peer"));
        QVERIFY(window);
        // Where the button is: its place in the window as the program that shows it says,
        // and the window's place on the screen as the X server says.
        QRect press;
        QTRY_VERIFY_WITH_TIMEOUT((press = peer.reportedGeometry(QStringLiteral("Press me"))).isValid(), test::scaledMs(10000));
        const QPoint origin = test::windowOrigin(QString::number(window));
        QVERIFY(!origin.isNull());
        press.translate(origin);

        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        // The button as another client reads the screen just before the capture starts.
        const QImage shown = test::screenImage().copy(press);
        QCOMPARE(shown.size(), press.size());
        QCOMPARE(vorpix.run({}), 0);
        QVERIFY(vorpix.waitForOverlays(1, QSize(1920, 1080)));

        const QPoint over = press.center();
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y())}));
        // The worker reads the window's elements from the accessibility bus.
        const QByteArray marker = "a11y-region: window " + QByteArray::number(window) + " → ";
        QVERIFY2(vorpix.waitFor(marker, test::scaledMs(10000)), vorpix.out.constData());
        const int at = vorpix.out.indexOf(marker) + marker.size();
        QVERIFY2(vorpix.out.mid(at, vorpix.out.indexOf(' ', at) - at).toInt() > 0, vorpix.out.constData());

        // The window first; one step of the wheel towards smaller rectangles: the button.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(over.x() + 1), QString::number(over.y())}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("5")}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        const QImage saved = vorpix.waitForScreenshot();
        QVERIFY2(!saved.isNull(), vorpix.out.constData());
        QCOMPARE(saved.size(), press.size());
        QVERIFY(!peer.lines().contains(QStringLiteral("clicked Press me")));

        // The saved pixels are the button's, taken at its place.
        const QImage a = saved.convertToFormat(QImage::Format_RGB32);
        qint64 same = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                same += (a.pixel(x, y) & 0xffffff) == (shown.pixel(x, y) & 0xffffff);
        QVERIFY2(same >= qint64(a.width()) * a.height() * 98 / 100,
                 qPrintable(QStringLiteral("%1 of %2 pixels equal").arg(same).arg(a.width() * a.height())));
    }
};

QTEST_MAIN(TestElementSnapE2E)
#include "tst_elementsnap_e2e.moc"
