// The region overlay snaps to the controls inside another program's window: over a
// button of a Qt program on the accessibility bus, the overlay offers the button's
// rectangle (one wheel step in from the window), and a click and Return capture
// exactly that rectangle.
#include "a11ypeer.h"
#include "desktop/uia.h"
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
        QString err;
        const uia::UiElement press =
            test::elementNamed(uia::listClickableElements(window, 0, &err), QStringLiteral("Press me"));
        QVERIFY2(press.rect.isValid(), qPrintable(err));

        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QCOMPARE(vorpix.run({}), 0);
        QVERIFY(vorpix.waitForOverlays(1, QSize(1920, 1080)));

        const QPoint over = press.rect.center();
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y())}));
        // The worker reads the window's elements from the accessibility bus.
        const QByteArray marker = "uia-region: window " + QByteArray::number(window) + " → ";
        QVERIFY2(vorpix.waitFor(marker, 10000), vorpix.out.constData());
        const int at = vorpix.out.indexOf(marker) + marker.size();
        QVERIFY2(vorpix.out.mid(at, vorpix.out.indexOf(' ', at) - at).toInt() > 0, vorpix.out.constData());

        // The window first; one step of the wheel towards smaller rectangles: the button.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(over.x() + 1), QString::number(over.y())}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("5")}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        const QImage saved = vorpix.waitForScreenshot();
        QVERIFY2(!saved.isNull(), vorpix.out.constData());
        QCOMPARE(saved.size(), press.rect.size());
        QVERIFY(!peer.lines().contains(QStringLiteral("clicked Press me")));
    }
};

QTEST_MAIN(TestElementSnapE2E)
#include "tst_elementsnap_e2e.moc"
