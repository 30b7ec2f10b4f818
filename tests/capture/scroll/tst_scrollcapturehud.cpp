// The windows of a scrolling capture: the control bar's cancel confirmation, its
// buttons while auto scroll runs and its place beside the rectangle; the preview's
// place; the mask's hole.
#include "capture/scroll/scrollcapturehud.h"
#include "capture/scroll/scrollcapturemaskoverlay.h"
#include "capture/scroll/scrollcapturepreview.h"
#include "platform/windowfunctions.h"
#include "testsupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace vorpix;

namespace {

QPushButton *button(QWidget *w, const QString &text)
{
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

bool isExcluded(QWidget *w)
{
    for (const platform::ExcludedWindow &e : platform::visibleExcludedWindows()) {
        if (e.id == quint64(w->winId()))
            return true;
    }
    return false;
}

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class TestScrollCaptureHud : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cancelWithOneFrameIsImmediate_data()
    {
        QTest::addColumn<int>("frames");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
    }
    void cancelWithOneFrameIsImmediate()
    {
        QFETCH(int, frames);
        ScrollCaptureHud hud;
        hud.setStatus(frames, QSize(100, 200));
        hud.show();
        QSignalSpy cancel(&hud, &ScrollCaptureHud::cancelClicked);
        hud.requestCancel();
        QCOMPARE(cancel.size(), 1);
        QVERIFY(!hud.isVisible());
    }

    // With several frames the first request only arms; a second within 3 s cancels;
    // after 3 s the button and the status line come back.
    void cancelWithSeveralFramesAsksOnce()
    {
        ScrollCaptureHud hud;
        hud.setStatus(5, QSize(640, 2400));
        hud.show();
        QSignalSpy cancel(&hud, &ScrollCaptureHud::cancelClicked);
        hud.requestCancel();
        QVERIFY(cancel.isEmpty());
        QVERIFY(hud.isCancelArmed());
        QVERIFY(button(&hud, QStringLiteral("确认放弃")));
        QCOMPARE(hud.statusText(), QStringLiteral("再按一次 Esc 或点「确认放弃」，已拼的 5 帧会丢掉"));
        QTRY_VERIFY_WITH_TIMEOUT(!hud.isCancelArmed(), test::scaledMs(5000));
        QVERIFY(button(&hud, QStringLiteral("取消")));
        QCOMPARE(hud.statusText(), QStringLiteral("已截 5 帧 · 累积 640 × 2400 px"));
        QVERIFY(cancel.isEmpty());

        hud.requestCancel();
        QVERIFY(hud.isCancelArmed());
        hud.requestCancel();
        QCOMPARE(cancel.size(), 1);
        QVERIFY(!hud.isVisible());
    }

    void newsFromTheSessionDisarms()
    {
        ScrollCaptureHud hud;
        hud.setStatus(3, QSize(10, 10));
        QSignalSpy cancel(&hud, &ScrollCaptureHud::cancelClicked);
        hud.requestCancel();
        QVERIFY(hud.isCancelArmed());
        hud.setStatus(4, QSize(10, 20));
        QVERIFY(!hud.isCancelArmed());
        QVERIFY(cancel.isEmpty());
        QVERIFY(button(&hud, QStringLiteral("取消")));
    }

    void autoScrollingLocksCaptureAndUndo()
    {
        ScrollCaptureHud hud;
        QPushButton *capture = button(&hud, QStringLiteral("捕获"));
        QPushButton *undo = button(&hud, QStringLiteral("撤销"));
        QVERIFY(capture && undo);
        hud.setUndoEnabled(true);
        hud.setAutoScrolling(true);
        QVERIFY(button(&hud, QStringLiteral("停止滚动")));
        QVERIFY(!capture->isEnabled());
        QVERIFY(!undo->isEnabled());
        hud.setAutoScrolling(false);
        QVERIFY(button(&hud, QStringLiteral("自动滚动")));
        QVERIFY(capture->isEnabled());
        QVERIFY(!undo->isEnabled()); // left as it was
    }

    // The status line changes with every frame, hint and cancel question; the buttons
    // stay where they are, so the pointer stays on the one it was on.
    void buttonsStayWhileTheStatusChanges()
    {
        const QRect a = available();
        ScrollCaptureHud hud;
        hud.setStatus(1, QSize(640, 400));
        hud.show();
        hud.setAnchorRect(QRect(a.center().x() - 150, a.top() + 100, 300, 200));
        QPushButton *finish = button(&hud, QStringLiteral("完成"));
        QPushButton *capture = button(&hud, QStringLiteral("捕获"));
        QVERIFY(finish && capture);
        const QPoint finishAt = finish->mapToGlobal(QPoint(0, 0));
        const QPoint captureAt = capture->mapToGlobal(QPoint(0, 0));
        const auto unmoved = [&](const char *after) {
            const QPoint f = finish->mapToGlobal(QPoint(0, 0));
            const QPoint c = capture->mapToGlobal(QPoint(0, 0));
            return f == finishAt && c == captureAt
                       ? QString()
                       : QStringLiteral("after %1 the buttons moved from %2,%3 to %4,%5 (bar %6 wide at %7)")
                             .arg(QLatin1String(after))
                             .arg(finishAt.x())
                             .arg(finishAt.y())
                             .arg(f.x())
                             .arg(f.y())
                             .arg(hud.width())
                             .arg(hud.x());
        };
        hud.setHint(QStringLiteral("没有检测到滚动 —— 请在框选区域里滚动鼠标滚轮，或点「自动滚动」让程序自己往下滚"));
        QVERIFY2(unmoved("a long hint").isEmpty(), qPrintable(unmoved("a long hint")));
        hud.setStatus(128, QSize(1280, 24000));
        QVERIFY2(unmoved("a new frame").isEmpty(), qPrintable(unmoved("a new frame")));
        hud.setAutoScrolling(true);
        QVERIFY2(unmoved("auto scroll").isEmpty(), qPrintable(unmoved("auto scroll")));
        hud.requestCancel();
        QVERIFY(hud.isCancelArmed());
        QVERIFY2(unmoved("the cancel question").isEmpty(), qPrintable(unmoved("the cancel question")));
    }

    void finishHidesBeforeItEmits()
    {
        ScrollCaptureHud hud;
        hud.show();
        bool visibleAtSignal = true;
        connect(&hud, &ScrollCaptureHud::finishClicked, this, [&] { visibleAtSignal = hud.isVisible(); });
        QTest::mouseClick(button(&hud, QStringLiteral("完成")), Qt::LeftButton);
        QVERIFY(!visibleAtSignal);
    }

    // Below the rectangle and centred under it when there is room; above it near the
    // screen's bottom; 10 px from the rectangle either way; 4 px inside the screen's free
    // area at its edges; inside the rectangle's lower right corner (and excluded from
    // capture) when it covers all. Positions relative to the free area `a`, with W x H
    // the bar's size.
    void barPlacement_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("middle") << "centred below";
        QTest::newRow("at the left edge") << "left edge below";
        QTest::newRow("at the right edge") << "right edge below";
        QTest::newRow("near the bottom") << "centred above";
        QTest::newRow("the whole area") << "inside";
    }
    void barPlacement()
    {
        QFETCH(QString, where);
        const QRect a = available();
        ScrollCaptureHud hud;
        hud.show();
        hud.setAnchorRect(QRect(a.topLeft(), QSize(100, 100)));
        const int W = hud.width(), H = hud.height();
        QRect r = a;
        if (where == QLatin1String("centred below"))
            r = QRect(a.center().x() - 150, a.top() + 100, 300, 200);
        else if (where == QLatin1String("left edge below"))
            r = QRect(a.left(), a.top() + 100, 40, 200);
        else if (where == QLatin1String("right edge below"))
            r = QRect(a.right() - 39, a.top() + 100, 40, 200);
        else if (where == QLatin1String("centred above"))
            r = QRect(a.center().x() - 150, a.bottom() - 149, 300, 140);
        hud.setAnchorRect(r);
        QCOMPARE(hud.size(), QSize(W, H));
        if (where == QLatin1String("centred below")) {
            QCOMPARE(hud.y(), r.bottom() + 10);
            QVERIFY2(qAbs(hud.x() + W / 2 - r.center().x()) <= 1, qPrintable(QString::number(hud.x())));
        } else if (where == QLatin1String("left edge below")) {
            QCOMPARE(hud.pos(), QPoint(a.left() + 4, r.bottom() + 10));
        } else if (where == QLatin1String("right edge below")) {
            QCOMPARE(hud.pos(), QPoint(a.right() - W - 4, r.bottom() + 10));
        } else if (where == QLatin1String("centred above")) {
            QCOMPARE(hud.y(), r.top() - H - 10);
            QVERIFY2(qAbs(hud.x() + W / 2 - r.center().x()) <= 1, qPrintable(QString::number(hud.x())));
        } else {
            QCOMPARE(hud.pos(), QPoint(a.right() - W - 10, a.bottom() - H - 10));
        }
        // Over the rectangle only when there is no room beside it.
        QCOMPARE(isExcluded(&hud), where == QLatin1String("inside"));
    }

    // Right of the rectangle (12 px away) and centred on it beside it; below it when a
    // rectangle as wide as the screen leaves no room at either side.
    void previewPlacement()
    {
        const QRect a = available();
        ScrollCapturePreview preview;
        preview.show();
        const QRect left(a.left() + 20, a.top() + 100, 200, 300);
        preview.setAnchorRect(left);
        QCOMPARE(preview.x(), left.right() + 12);
        QVERIFY2(qAbs(preview.y() + preview.height() / 2 - left.center().y()) <= 1, qPrintable(QString::number(preview.y())));
        // At the top of the screen it keeps 4 px from the free area's top.
        const QRect top(a.left() + 20, a.top(), 200, 40);
        preview.setAnchorRect(top);
        QCOMPARE(preview.pos(), QPoint(top.right() + 12, a.top() + 4));
        const QRect wideShort(a.left(), a.top() + 10, a.width(), 100);
        preview.setAnchorRect(wideShort);
        QCOMPARE(preview.y(), wideShort.bottom() + 12);
        QVERIFY(!isExcluded(&preview));

        // A null image keeps the placeholder; an image replaces it, fitted into the box.
        preview.setPreview(QPixmap());
        QVERIFY(!preview.box()->text().isEmpty());
        QPixmap tall(480, 2000);
        tall.fill(Qt::red);
        preview.setPreview(tall);
        QVERIFY(!preview.box()->pixmap().isNull());
        QVERIFY(preview.box()->pixmap().height() <= 280 * preview.box()->devicePixelRatioF());
    }

    // The mask leaves the rectangle and 2 pixels round it clear; on a screen without
    // the rectangle it covers everything.
    void maskHole()
    {
        const QRect screen(0, 0, 800, 600);
        ScrollCaptureMaskOverlay mask(screen, QRect(100, 50, 200, 100), true);
        QVERIFY(mask.mask().contains(QPoint(97, 47)));
        QVERIFY(!mask.mask().contains(QPoint(98, 48)));
        QVERIFY(!mask.mask().contains(QPoint(301, 151)));
        QVERIFY(mask.mask().contains(QPoint(302, 152)));
        ScrollCaptureMaskOverlay other(QRect(800, 0, 800, 600), QRect(100, 50, 200, 100), true);
        QCOMPARE(other.mask(), QRegion(QRect(0, 0, 800, 600)));
        QVERIFY(mask.testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(mask.windowFlags().testFlag(Qt::WindowTransparentForInput));
    }

    // Without a compositing manager translucency is black: the mask is only a frame
    // round the clear margin, and a screen without the rectangle is left alone.
    void maskWithoutCompositor()
    {
        ScrollCaptureMaskOverlay mask(QRect(0, 0, 800, 600), QRect(100, 50, 200, 100), false);
        QVERIFY(mask.mask().contains(QPoint(94, 44)));   // in the frame
        QVERIFY(!mask.mask().contains(QPoint(98, 48)));  // the clear margin
        QVERIFY(!mask.mask().contains(QPoint(200, 100))); // the rectangle
        QVERIFY(!mask.mask().contains(QPoint(50, 20)));   // the rest of the screen
        QVERIFY(!mask.mask().contains(QPoint(600, 500)));
        ScrollCaptureMaskOverlay other(QRect(800, 0, 800, 600), QRect(100, 50, 200, 100), false);
        QVERIFY(!other.mask().intersects(QRect(0, 0, 800, 600)));
    }
};

// A screen as wide as the bar's users have: on the offscreen platform's own 800 × 600
// the bar with its longest lines reaches the screen's edges.
int main(int argc, char **argv)
{
    const test::OffscreenScreens screens(R"([{"name": "A", "x": 0, "y": 0, "width": 1920, "height": 1080, "dpr": 1}])");
    QApplication app(argc, argv);
    TestScrollCaptureHud test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_scrollcapturehud.moc"
