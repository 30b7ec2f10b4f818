// The chat's image preview: how it fits, zooms, pans and closes.

#include "widgets/aichat/imagepreviewwindow.h"

#include "widgettest.h"

#include <QPointer>
#include <QWheelEvent>

using namespace vorpix;

namespace {

// w and h are real pixels; the logical size is that divided by dpr, so 2000 × 1000 at ratio 2
// counts as 1000 × 500.
QPixmap picture(int w, int h, qreal dpr = 1)
{
    QPixmap p(w, h);
    p.fill(Qt::darkCyan);
    p.setDevicePixelRatio(dpr);
    return p;
}

// A preview sized as a 1920 × 1040 available area.
ImagePreviewWindow *open(const QPixmap &p)
{
    // Without a parent the window belongs to the caller, who holds it in a smart pointer or lets
    // it close itself.
    auto *w = new ImagePreviewWindow(p, nullptr);
    w->resize(1920, 1040);
    // The fit depends on the window's size, so it has to come after the resize.
    w->fitToWindow();
    return w;
}

// Delivers the event synchronously, so the new scale can be checked on the next line. An angle of
// 120 is one notch of an ordinary wheel.
void wheel(QWidget *w, QPoint at, QPoint angle)
{
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

class TestImagePreviewWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fits_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<double>("scale");
        // The fit leaves 80 pixels of width and 120 of height free and takes the smaller ratio:
        // 1840 / 4000 = 0.46 against 920 / 3000 = 0.307, so the height decides.
        QTest::newRow("4000 × 3000") << QSize(4000, 3000) << qreal(1) << (1040.0 - 120) / 3000;
        QTest::newRow("never enlarged") << QSize(100, 50) << qreal(1) << 1.0;
        // The logical 1000 × 500 would allow a scale of 1.84, which is capped at 1.
        QTest::newRow("pixel ratio 2") << QSize(2000, 1000) << qreal(2) << 1.0;
        QTest::newRow("wide") << QSize(8000, 1000) << qreal(1) << (1920.0 - 80) / 8000;
    }
    void fits()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, dpr);
        QFETCH(double, scale);
        std::unique_ptr<ImagePreviewWindow> w(open(picture(size.width(), size.height(), dpr)));
        QVERIFY(qAbs(w->scale() - scale) < 1e-9);
        const QRectF r = w->currentImageRect();
        QVERIFY(qAbs(r.center().x() - 960) < 0.5 && qAbs(r.center().y() - 520) < 0.5);
        if (dpr == 2)
            QCOMPARE(w->imageLogicalSize(), QSizeF(1000, 500));
    }

    void zoomLimitsAndAnchor()
    {
        std::unique_ptr<ImagePreviewWindow> w(open(picture(4000, 3000)));
        QVERIFY(qAbs(w->scale() - 0.30666) < 1e-3);
        // The image point under the cursor stays where it is.
        const QPointF anchor(700, 400);
        // Turns a window position into an image position: take away the offset, then divide by the
        // scale. The same sum after the zoom must give the same point.
        const QPointF before = (anchor - w->offset()) / w->scale();
        wheel(w.get(), anchor.toPoint(), QPoint(0, 120));
        QVERIFY(qAbs(w->scale() - 0.30666 * 1.15) < 1e-3);
        const QPointF after = (anchor - w->offset()) / w->scale();
        QVERIFY(qAbs(after.x() - before.x()) < 1e-6 && qAbs(after.y() - before.y()) < 1e-6);
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(w.get(), Qt::Key_Plus);
        QCOMPARE(w->scale(), ImagePreviewWindow::kMaxScale);
        const QPointF atLimit = w->offset();
        // The offset has to follow the scale change that really happened, here none; applying the
        // requested 1.25 would make the image drift.
        w->zoomAt(QPointF(10, 10), 1.25); // nothing moves at the limit
        QCOMPARE(w->offset(), atLimit);
        for (int i = 0; i < 60; ++i)
            wheel(w.get(), QPoint(960, 520), QPoint(120, 0)); // horizontal only: out
        QCOMPARE(w->scale(), ImagePreviewWindow::kMinScale);
        QTest::keyClick(w.get(), Qt::Key_0);
        QVERIFY(qAbs(w->scale() - 0.30666) < 1e-3);
        // "1:1" gives scale 1 around the image's centre.
        const QPointF centre = w->currentImageRect().center();
        // zoomAt() takes a factor, not a target scale: 1 / 0.3067, about 3.26, brings the scale to
        // 1.
        w->zoomAt(centre, 1.0 / w->scale());
        QCOMPARE(w->scale(), 1.0);
        QVERIFY(qAbs(w->currentImageRect().center().x() - centre.x()) < 1e-6);
    }

    void panIsBounded()
    {
        std::unique_ptr<ImagePreviewWindow> w(open(picture(4000, 3000)));
        w->zoomAt(QPointF(960, 520), 1.0 / w->scale()); // larger than the window
        // At scale 1 the image's top left corner lies at (-1040, -980), with its centre on the
        // window's.
        QCOMPARE(w->offset(), QPointF(960 - 2000, 520 - 1500));
        // Far to the right: at most 60 px of backdrop shows left of the image.
        QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(w.get(), QPoint(1910, 1030));
        QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(1910, 1030));
        // The drag is (1900, 1020). Horizontally -1040 + 1900 = 860 is cut to 60; vertically -980
        // + 1020 = 40 stays below the limit and is kept.
        QCOMPARE(w->offset(), QPointF(60, -980 + 1020));
        // A small image moves freely where it fits.
        std::unique_ptr<ImagePreviewWindow> small(open(picture(100, 50)));
        QTest::mousePress(small.get(), Qt::LeftButton, {}, QPoint(960, 520));
        QTest::mouseMove(small.get(), QPoint(1660, 920));
        QTest::mouseRelease(small.get(), Qt::LeftButton, {}, QPoint(1660, 920));
        // The image starts at (910, 495) and ends at (1610, 895), where its 100 × 50 still lie
        // wholly inside the window.
        QCOMPARE(small->offset(), QPointF(910 + 700, 495 + 400));
    }

    void closing_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("closes");
        // A shift of (2, 1) between press and release still counts as a click.
        QTest::newRow("click beside the image") << QPoint(20, 20) << QPoint(22, 21) << true;
        QTest::newRow("click on the image") << QPoint(960, 520) << QPoint(960, 520) << false;
        // The press was on the image, so this is a pan, wherever it ends.
        QTest::newRow("drag ending beside it") << QPoint(960, 520) << QPoint(20, 20) << false;
    }
    void closing()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, release);
        QFETCH(bool, closes);
        // Closing deletes the window, so a QPointer is used: it turns null by itself, where an
        // owning pointer would delete twice.
        QPointer<ImagePreviewWindow> w = open(picture(400, 300));
        w->show();
        QTest::mousePress(w.data(), Qt::LeftButton, {}, press);
        QTest::mouseMove(w.data(), release);
        QTest::mouseRelease(w.data(), Qt::LeftButton, {}, release);
        // Deferred deletion normally waits for the event loop; this carries it out now, so the
        // next line sees the result.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.isNull(), closes);
        // A window that stayed open must close with Escape, which also frees it.
        if (w) {
            QTest::keyClick(w.data(), Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(w.isNull());
        }
    }
};

VORPIX_WIDGET_TEST_MAIN(TestImagePreviewWindow)
#include "tst_imagepreviewwindow.moc"
