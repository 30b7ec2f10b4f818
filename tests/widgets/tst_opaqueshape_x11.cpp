// Translucent windows on a real X display, with and without a compositing manager.
// Without one, what a window leaves see-through shows black: the message box's rounded
// corners, a pin's shadow and the inside of the AI action ring must show what lies
// below them instead, as another client reading the screen sees it.
#include "config/configmanager.h"
#include "desktopsupport.h"
#include "pins/pinwindow.h"
#include "platform/xcb/xcbsupport.h"
#include "widgets/aiactionoverlay.h"
#include "widgets/opaqueshape.h"
#include "widgets/vorpixmessagebox.h"
#include "widgettest.h"

#include <QPainter>
#include <QProcess>
#include <QScopeGuard>

#include <cstdlib>
#include <memory>

using namespace vorpix;

namespace {

const QColor kGreen(0x20, 0xc0, 0x40);

// A plain green window the translucent ones are shown over: managed by the window
// manager like them, so the ones shown later lie above it.
class Backdrop : public QWidget {
public:
    Backdrop()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(0, 0, 1000, 700);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kGreen); }
};

// One pixel of the screen as another client reads it.
QColor screenPixel(const QPoint &p)
{
    std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
    const QImage image = c ? platform::xcb::getImage(c->get(), c->root(), QRect(p, QSize(1, 1))) : QImage();
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

// The backdrop's green, also seen through a faint shadow (a composited one darkens it a
// little; black is what a see-through pixel shows without a compositing manager).
bool isGreen(const QColor &c)
{
    return std::abs(c.red() - kGreen.red()) < 32 && std::abs(c.green() - kGreen.green()) < 32
        && std::abs(c.blue() - kGreen.blue()) < 32;
}

} // namespace

class TestOpaqueShapeX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundedRegionIsTheFill_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("inside");
        QTest::newRow("corner") << QPoint(0, 0) << false;
        QTest::newRow("just inside the arc") << QPoint(4, 4) << true;
        QTest::newRow("top edge's middle") << QPoint(50, 0) << true;
        QTest::newRow("left edge's middle") << QPoint(0, 30) << true;
        QTest::newRow("far corner") << QPoint(99, 59) << false;
        QTest::newRow("past the rectangle") << QPoint(100, 30) << false;
    }
    void roundedRegionIsTheFill()
    {
        QFETCH(QPoint, point);
        QFETCH(bool, inside);
        QCOMPARE(ui::roundedRegion(QRectF(0, 0, 100, 60), 10).contains(point), inside);
        QVERIFY(ui::roundedRegion(QRectF(0, 0, 100, 60), 0).contains(QPoint(0, 0)));
    }

    void seeThroughPartsShowTheDesktop_data()
    {
        QTest::addColumn<bool>("compositor");
        QTest::newRow("no compositing manager") << false;
        QTest::newRow("xcompmgr") << true;
    }
    void seeThroughPartsShowTheDesktop()
    {
        QFETCH(bool, compositor);
        QProcess xcompmgr;
        if (compositor) {
            xcompmgr.start(QStringLiteral("xcompmgr"), QStringList());
            QVERIFY2(xcompmgr.waitForStarted(test::scaledMs(30000)), "xcompmgr is missing: scripts/setup.sh installs it");
        }
        const auto stopCompositor = qScopeGuard([&] {
            if (xcompmgr.state() != QProcess::NotRunning) {
                xcompmgr.terminate();
                xcompmgr.waitForFinished(test::scaledMs(5000));
            }
        });
        QTRY_COMPARE_WITH_TIMEOUT(test::compositorRunning(), compositor, test::scaledMs(10000));

        Backdrop backdrop;
        backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&backdrop, test::scaledMs(5000)));
        QTRY_VERIFY_WITH_TIMEOUT(isGreen(screenPixel(QPoint(500, 350))), test::scaledMs(15000));

        // The message box's rounded corner.
        VorpixMessageBox box(nullptr, VorpixMessageBox::Info, QStringLiteral("标题"), QStringLiteral("正文"),
                             QStringLiteral("确定"), QString());
        box.setModal(false);
        box.move(100, 100);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box, test::scaledMs(5000)));
        const QPoint boxCorner = box.geometry().topLeft();
        QTRY_VERIFY2_WITH_TIMEOUT(!isGreen(screenPixel(box.geometry().center())), "the box is not on the screen", test::scaledMs(15000));
        QTRY_VERIFY2(isGreen(screenPixel(boxCorner)), qPrintable(screenPixel(boxCorner).name()));
        QCOMPARE(box.mask().isEmpty(), compositor);
        // The box stays: hiding it would hand the focus back to the backdrop, which the
        // window manager then raises over what is shown next.

        // A pin's shadow around its picture, and its picture itself.
        ConfigManager::instance().setPinShadow(true);
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        auto *pin = new PinWindow(QPixmap::fromImage(picture));
        const auto closePin = qScopeGuard([pin] { pin->close(); });
        pin->move(600, 360);
        pin->show();
        QVERIFY(QTest::qWaitForWindowExposed(pin, test::scaledMs(5000)));
        const QRect frame = pin->geometry();
        QTRY_VERIFY2_WITH_TIMEOUT(screenPixel(frame.center()).blue() > 200, qPrintable(screenPixel(frame.center()).name()),
                                  test::scaledMs(15000));
        QTRY_VERIFY2(isGreen(screenPixel(frame.topLeft() + QPoint(1, frame.height() / 2))),
                     qPrintable(screenPixel(frame.topLeft() + QPoint(1, frame.height() / 2)).name()));

        // Inside the AI action ring the marked control stays visible.
        AiActionOverlay overlay;
        overlay.showAction(QRect(200, 400, 300, 150), QStringLiteral("点击"), QStringLiteral("按钮"));
        QVERIFY(QTest::qWaitForWindowExposed(&overlay, test::scaledMs(5000)));
        QTRY_VERIFY2(isGreen(screenPixel(QPoint(350, 475))), qPrintable(screenPixel(QPoint(350, 475)).name()));
        QTRY_VERIFY_WITH_TIMEOUT(!isGreen(screenPixel(overlay.globalRing().topLeft() + QPoint(1, 20))), test::scaledMs(15000));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestOpaqueShapeX11)
#include "tst_opaqueshape_x11.moc"
