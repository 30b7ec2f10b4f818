// One pin window: its size with the shadow, zoom by wheel and by corner drag, opacity
// keys, click-through, transforms, Esc, the quiet close at quit; its tool bar and
// menu; copying, saving and printing its image.
#include "base/pathdisplay.h"
#include "config/configmanager.h"
#include "pins/imageprinter.h"
#include "pins/pintoolbar.h"
#include "pins/pinwindow.h"
#include "testsupport.h"
#include "widgets/dialogchrome.h"
#include "widgets/toastnotification.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPrinter>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <unistd.h>

using namespace vorpix;

namespace {

// The tests show real PinWindow objects, send them synthetic wheel, mouse, key and hover events,
// and read back geometry, state, toasts, the clipboard and written files. showPin() creates a pin,
// init() puts the shared settings back to known values before each run, and cleanup() deletes the
// pins left over. System dialogs and the window manager's move are replaced through static hooks,
// so no run waits for a person. The quit test has to stay last, because nested event loops no
// longer work after it.
QPixmap image(QSize size, qreal dpr = 1.0, QColor colour = Qt::red)
{
    QPixmap p = QPixmap::fromImage(test::solidImage(size, colour));
    p.setDevicePixelRatio(dpr);
    return p;
}

// right() is left + width - 1, so a frame 300 wide at x = 200 has its centre at (200 + 499) / 2 =
// 349. The half pixel is dropped, which is one reason why sameCentre() allows a pixel of
// difference.
QPoint centreOf(const QRect &r)
{
    return {(r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2};
}

// The centres of two frames differ by at most a pixel on each axis.
bool sameCentre(const QRect &frame, const QPoint &centre)
{
    const QPoint d = centreOf(frame) - centre;
    return qAbs(d.x()) <= 1 && qAbs(d.y()) <= 1;
}

// angle follows Qt's wheel unit, where 120 is one notch of a common mouse; pixel is the finer
// delta a touchpad gives. sendEvent() delivers at once, wherever the real pointer is.
void sendWheel(QWidget *w, QPoint angle, QPoint pixel = {})
{
    QWheelEvent e(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), pixel, angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// held is the set of buttons down after the event, as Qt defines it: the left button for a press
// or a drag, none for a release. A move has no button of its own, so NoButton is filled in for it.
void sendMouse(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButtons held, Qt::KeyboardModifiers mods = {})
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(local), w->mapToGlobal(QPointF(local)), button, held, mods);
    QApplication::sendEvent(w, &e);
}

// A drag inside a pin from one local point by a global offset. Global positions are
// taken at the press, as the window moves while its corner is dragged.
void dragFrom(QWidget *w, QPoint local, QPoint by)
{
    const QPoint globalPress = w->mapToGlobal(local);
    sendMouse(w, QEvent::MouseButtonPress, local, Qt::LeftButton);
    const QPoint target = globalPress + by;
    QMouseEvent move(QEvent::MouseMove, QPointF(w->mapFromGlobal(target)), QPointF(target), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    // The local position is worked out again, because the move just handled may have shifted or
    // resized the window under the same global point.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(w->mapFromGlobal(target)), QPointF(target),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Title and body joined by a bar, or an empty string without a toast, so a missing toast fails a
// comparison instead of crashing.
QString toastText()
{
    ToastNotification *t = ToastNotification::current();
    return t ? t->title() + u'|' + t->body() : QString();
}

} // namespace

class TestPinWindow : public QObject {
    Q_OBJECT
private:
    // A member, so the data folder is in place before initTestCase() loads the configuration and
    // stays until the last test is done. Tests that write files use its root.
    test::ScopedDataHome m_home;

    // Pins live on the heap because closing one deletes it. A test that closes its pin holds it in
    // a QPointer to watch that happen; the others leave it to cleanup().
    PinWindow *showPin(const QPixmap &pixmap, QPoint at = {200, 200})
    {
        auto *pin = new PinWindow(pixmap);
        pin->move(at);
        pin->show();
        return pin;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ConfigManager::instance().load();
        // init() does not touch this setting, so it holds for the whole run.
        ConfigManager::instance().setPinQrBadge(false);
    }

    // Runs before each test and each data row, so a test may change one of these settings without
    // putting it back. With the shadow off, a window is exactly as large as its zoomed image, and
    // the sizes expected below count on that.
    void init()
    {
        ConfigManager &cfg = ConfigManager::instance();
        cfg.setPinShadow(false);
        cfg.setPinWheelZoomStep(5);
        cfg.setPinOpacityStep(10);
        cfg.setPinDoubleClickAction(QStringLiteral("close"));
    }

    void cleanup()
    {
        // Guarded pointers, gathered before the first deletion: if deleting one pin takes another
        // with it, that entry turns null and deleting it does nothing.
        QList<QPointer<PinWindow>> pins;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *pin = qobject_cast<PinWindow *>(w))
                pins.append(pin);
        }
        qDeleteAll(pins);
    }

    void sizeWithShadowAtPixelRatioTwo()
    {
        ConfigManager::instance().setPinShadow(true);
        PinWindow *pin = showPin(image({400, 200}, 2.0));
        // 400 × 200 pixels at ratio 2 are 200 × 100 logical ones, and the shadow adds 8 on each
        // side: 200 + 16 = 216 and 100 + 16 = 116.
        QCOMPARE(pin->size(), QSize(216, 116));
        QCOMPARE(pin->contentRect(), QRect(8, 8, 200, 100));
        QCOMPARE(pin->id() > 0, true);
        PinWindow *next = showPin(image({10, 10}));
        // Ids count up by one per window, so no other pin may be made between these two.
        QCOMPARE(next->id(), pin->id() + 1);
    }

    void zoomIsClampedAndKeepsTheCentre()
    {
        PinWindow *pin = showPin(image({300, 100}));
        const QPoint centre = centreOf(pin->frameGeometry());
        QSignalSpy changed(pin, &PinWindow::stateChanged);
        // 300 × 1.7 = 510 and 100 × 1.7 = 170, growing evenly to both sides of the centre.
        pin->setZoom(1.7);
        QCOMPARE(pin->size(), QSize(510, 170));
        QVERIFY(sameCentre(pin->frameGeometry(), centre));
        const QPoint centre2 = centreOf(pin->frameGeometry());
        // Below the range: 0.05 becomes 0.1. Further down 7 becomes 5.0, which gives 1500 × 500.
        pin->setZoom(0.05);
        QCOMPARE(pin->zoom(), 0.1);
        QVERIFY(sameCentre(pin->frameGeometry(), centre2));
        pin->setZoom(7);
        QCOMPARE(pin->zoom(), 5.0);
        QCOMPARE(pin->size(), QSize(1500, 500));
        // Cleared so that only the next call counts: setting the zoom already held must not
        // announce a change.
        changed.clear();
        pin->setZoom(5.0);
        QCOMPARE(changed.size(), 0);
    }

    void wheelNotchesCoalesceIntoOneResize()
    {
        PinWindow *pin = showPin(image({200, 100}));
        const QPoint centre = centreOf(pin->frameGeometry());
        int resizes = 0;
        QObject counter;
        // Counts the resize events that reach the pin. Returning false passes each one on, so the
        // pin still handles it.
        struct Filter : QObject {
            int *n;
            explicit Filter(int *count) : n(count) {}
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Resize)
                    ++*n;
                return false;
            }
        } filter(&resizes);
        pin->installEventFilter(&filter);
        sendWheel(pin, {0, 120});
        sendWheel(pin, {0, 120});
        sendWheel(pin, {0, 0}, {0, 30}); // a touchpad step of 30 px counts as one notch
        // sendEvent() does not run the event loop, so the pin's timer cannot have fired yet. The
        // zoom changes only once QTRY_VERIFY lets the loop run.
        QCOMPARE(pin->zoom(), 1.0);   // nothing applied before the 8 ms window ends
        QTRY_VERIFY(pin->zoom() > 1.0);
        // Three notches of 5 % multiply: 1.05 × 1.05 × 1.05 = 1.157625, not 1.15. The size rounds
        // from 231.525 × 115.7625 to 232 × 116.
        QVERIFY(qAbs(pin->zoom() - 1.157625) < 1e-9);
        QCOMPARE(resizes, 1);
        QCOMPARE(pin->size(), QSize(qRound(200 * 1.157625), qRound(100 * 1.157625)));
        QVERIFY(sameCentre(pin->frameGeometry(), centre));
        pin->removeEventFilter(&filter);
    }

    void cornerDragKeepsTheAspectRatio_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("fixedCorner");
        // The width grows from 300 to 350 while the height stays, so the width sets the zoom.
        QTest::newRow("bottom-right right") << QPoint(299, 199) << QPoint(50, 0) << 350.0 / 300 << "topLeft";
        // Here the height leads: 240 / 200 = 1.2 against 305 / 300 for the width. 1.2 is written
        // as 360 / 300.
        QTest::newRow("bottom-right vertical") << QPoint(299, 199) << QPoint(5, 40) << 360.0 / 300 << "topLeft";
        // Moving out to the upper left grows the image: the width by 30 / 300, the height by only
        // 10 / 200, so the width leads again.
        QTest::newRow("top-left out") << QPoint(0, 0) << QPoint(-30, -10) << 330.0 / 300 << "bottomRight";
        // Dragged past the opposite corner, the size would turn negative; the zoom stops at its
        // lower limit of 0.1.
        QTest::newRow("bottom-right far in") << QPoint(299, 199) << QPoint(-1000, -900) << 0.1 << "topLeft";
    }

    void cornerDragKeepsTheAspectRatio()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, by);
        QFETCH(double, zoom);
        QFETCH(QString, fixedCorner);
        PinWindow *pin = showPin(image({300, 200}), {400, 300});
        const QRect before = pin->frameGeometry();
        dragFrom(pin, press, by);
        QVERIFY2(qAbs(pin->zoom() - zoom) < 1e-9, qPrintable(QString::number(pin->zoom())));
        const QRect after = pin->frameGeometry();
        QCOMPARE(after.width(), qRound(300 * zoom));
        QCOMPARE(after.height(), qRound(200 * zoom));
        // The corner opposite the dragged one must not move, so the top-left drag is measured at
        // the bottom right.
        if (fixedCorner == QLatin1String("topLeft"))
            QCOMPARE(after.topLeft(), before.topLeft());
        else
            QCOMPARE(after.bottomRight(), before.bottomRight());
    }

    // A drag asks the window manager to carry the move. A manager that takes it leaves
    // the pin no further steps; one that drops the request (a busy one can) leaves the
    // pin getting steps, and the pin then follows the pointer by itself.
    void dragFollowsWhenTheSystemDropsTheMove_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("request dropped") << false;
        QTest::newRow("no window manager") << true;
    }

    void dragFollowsWhenTheSystemDropsTheMove()
    {
        QFETCH(bool, refused);
        int asks = 0;
        // "Dropped": the request is sent and answered as accepted, but nothing moves.
        // "No window manager": the request is refused outright.
        ui::WindowDrag::setSystemMoveForTesting([&](QWindow *) {
            // Counts the requests. The return value is what the pin is told: true for a move taken
            // over, false for a refusal.
            ++asks;
            return !refused;
        });
        // The hook is static and refers to this function's local variables, so it must be removed
        // before they go, also when a check returns early.
        const auto restore = qScopeGuard([] { ui::WindowDrag::setSystemMoveForTesting({}); });
        PinWindow *pin = showPin(image({200, 100}), {400, 300});
        const QPoint start = pin->frameGeometry().topLeft();
        const QPoint press(100, 50);
        const QPoint globalPress = pin->mapToGlobal(press);
        sendMouse(pin, QEvent::MouseButtonPress, press, Qt::LeftButton);
        // Offsets count from the press and not from the step before. The local point is worked out
        // anew each time, since the pin may have moved in between.
        const auto step = [&](QPoint by) {
            const QPoint global = globalPress + by;
            QMouseEvent move(QEvent::MouseMove, QPointF(pin->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pin, &move);
        };
        step({3, 0});
        QCOMPARE(asks, 1);
        // After a refusal the pin moves at once. After an accepted request it waits, as the window
        // manager is expected to do the moving.
        QCOMPARE(pin->frameGeometry().topLeft(), refused ? start + QPoint(3, 0) : start);
        step({40, 30});
        step({45, 32});
        QCOMPARE(asks, 1);
        // The pin ends at the full offset from the press, so the way covered while it waited is
        // not lost. The count above shows that it did not ask a second time during the same drag.
        QCOMPARE(pin->frameGeometry().topLeft(), start + QPoint(45, 32));
        sendMouse(pin, QEvent::MouseButtonRelease, pin->mapFromGlobal(globalPress + QPoint(45, 32)), Qt::NoButton);
        // The next drag asks again.
        sendMouse(pin, QEvent::MouseButtonPress, press, Qt::LeftButton);
        // The pin now lies (45, 32) further on and the press is at the same local point, so this
        // step is 5 pixels to the right of the new press.
        step({50, 32});
        QCOMPARE(asks, 2);
    }

    void handleZonesReachEightPixels()
    {
        PinWindow *pin = showPin(image({100, 100}));
        // The zone is a square reaching 8 pixels from the corner pixel in each direction, the
        // limit included: 8 is a hit and 9 is not. It also reaches outside the image. In the last
        // case 107 - 99 = 8 and 99 - 91 = 8.
        QCOMPARE(pin->hitTestHandle({8, 8}), PinWindow::TopLeft);
        QCOMPARE(pin->hitTestHandle({9, 0}), PinWindow::None);
        QCOMPARE(pin->hitTestHandle({-8, 99}), PinWindow::BottomLeft);
        QCOMPARE(pin->hitTestHandle({107, 91}), PinWindow::BottomRight);
        QCOMPARE(pin->cursorForHandle(PinWindow::TopRight), Qt::SizeBDiagCursor);
    }

    void opacityKeysStepAndStopAtTheFloor()
    {
        PinWindow *pin = showPin(image({50, 50}));
        QSignalSpy changed(pin, &PinWindow::stateChanged);
        // A new pin is fully opaque, so a step up changes nothing and must not signal.
        QTest::keyClick(pin, Qt::Key_BracketRight, Qt::ControlModifier);
        QCOMPARE(changed.size(), 0);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(pin, Qt::Key_BracketLeft, Qt::ControlModifier);
        // Five steps of 10 % from 1.0. The tolerance takes up what repeated subtraction leaves.
        QVERIFY(qAbs(pin->opacityLevel() - 0.5) < 1e-9);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(pin, Qt::Key_BracketLeft, Qt::ControlModifier);
        // 0.5 goes to 0.4, 0.3 and 0.2, which is the floor. The further press below must neither
        // go lower nor signal.
        QCOMPARE(pin->opacityLevel(), 0.2);
        changed.clear();
        QTest::keyClick(pin, Qt::Key_BracketLeft, Qt::ControlModifier);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(pin->windowOpacity(), 0.2);
    }

    void clickThroughRestoresThePreviousOpacity()
    {
        PinWindow *pin = showPin(image({50, 50}));
        pin->setOpacityLevel(0.8);
        pin->setClickThrough(true);
        QVERIFY(pin->windowFlags().testFlag(Qt::WindowTransparentForInput));
        QCOMPARE(pin->opacityLevel(), 0.5);
        // Qt hides a window when its flags change, so the pin has to show itself again after
        // click-through is switched, in both directions.
        QVERIFY(pin->isVisible());
        QCOMPARE(toastText(), QStringLiteral("Vorpix · 点击穿透|已开启 · 按 F9 退出所有贴图穿透"));
        pin->setClickThrough(false);
        QVERIFY(!pin->windowFlags().testFlag(Qt::WindowTransparentForInput));
        // The 0.8 from before is remembered across the drop to 0.5, rather than going back to full
        // opacity.
        QCOMPARE(pin->opacityLevel(), 0.8);
        QVERIFY(pin->isVisible());
    }

    void rotationSwapsTheSizeAroundTheCentre()
    {
        PinWindow *pin = showPin(image({300, 100}), {500, 500});
        const QPoint centre = centreOf(pin->frameGeometry());
        QSignalSpy changed(pin, &PinWindow::stateChanged);
        pin->rotateClockwise();
        QCOMPARE(pin->size(), QSize(100, 300));
        QVERIFY(sameCentre(pin->frameGeometry(), centre));
        // At least one signal: the exact number is left open.
        QVERIFY(changed.size() >= 1);
        pin->flipHorizontal();
        QCOMPARE(pin->size(), QSize(100, 300));
    }

    void doubleClickActionIsComparedExactly()
    {
        ConfigManager::instance().setPinDoubleClickAction(QStringLiteral("copy"));
        QPointer<PinWindow> pin = showPin(image({30, 20}));
        // Emptied first, so an image left by an earlier test cannot pass for this copy.
        QApplication::clipboard()->clear();
        QTest::mouseDClick(pin.data(), Qt::LeftButton, {}, QPoint(15, 10));
        QCOMPARE(QApplication::clipboard()->image().size(), QSize(30, 20));
        QVERIFY(pin);
        ConfigManager::instance().setPinDoubleClickAction(QStringLiteral("Copy"));
        QTest::mouseDClick(pin.data(), Qt::LeftButton, {}, QPoint(15, 10));
        // "Copy" with a capital is not the known value "copy", so the pin falls back to closing.
        // The deletion comes later through the event loop, hence the retry.
        QTRY_VERIFY(pin.isNull());
    }

    void dragOutFileIsPrivate()
    {
        const QString first = writeDragOutImage(image({40, 20}, 1.0, Qt::green));
        QVERIFY(QFileInfo(first).fileName().startsWith(QStringLiteral("Vorpix_drag_")));
        QCOMPARE(QImage(first).size(), QSize(40, 20));
        QCOMPARE(QFileInfo(first).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        // Wherever it lives (the session's runtime folder, or a fallback under /tmp on a
        // machine without one), the folder is the user's own and open to nobody else.
        const QFileInfo folder(QFileInfo(first).absolutePath());
        QCOMPARE(folder.ownerId(), uint(::getuid()));
        // QFileInfo reports the current user's rights in a set of bits apart from the owner's.
        // With those masked out, exactly read, write and enter for the owner must remain, and a
        // single bit for group or others fails the comparison.
        QCOMPARE(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Writing a new drag file removes the one before, so at most the latest of these two is
        // left.
        const QString second = writeDragOutImage(image({10, 10}));
        QVERIFY(QFile::exists(second));
        QVERIFY(!QFile::exists(first)); // the earlier drag's file is gone
    }

    // The bar is centred on the pin and ends 8 pixels above it. For the first row the centre is
    // (400 + 599) / 2 = 499, so x = 499 - 80 = 419 and y = 300 - 34 - 8 = 258.
    void toolbarSitsAboveOrBelowInsideTheScreen_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("expected");
        // A 160 × 34 tool bar.
        QTest::newRow("above") << QRect(400, 300, 200, 100) << QPoint(419, 258);
        // Above would be 40 - 34 - 8 = -2, off the screen, so the bar goes below: the pin's last
        // row 139 + 8 = 147.
        QTest::newRow("near top") << QRect(400, 40, 200, 100) << QPoint(419, 147);
        // Centred it would start at 949 - 80 = 869 and run off the screen. It is held 4 pixels
        // from the last column: 999 - 160 - 4 = 835.
        QTest::newRow("right edge") << QRect(900, 300, 100, 100) << QPoint(835, 258);
        // Centred it would start at -80, so it is held at 4.
        QTest::newRow("left edge") << QRect(-50, 300, 100, 100) << QPoint(4, 258);
    }

    void toolbarSitsAboveOrBelowInsideTheScreen()
    {
        QFETCH(QRect, frame);
        QFETCH(QPoint, expected);
        QCOMPARE(toolbarPlacement(frame, 0, QSize(160, 34), QRect(0, 0, 1000, 800)), expected);
    }

    void hoverShowsTheToolbarAndItsButtonsAct()
    {
        PinWindow *pin = showPin(image({200, 100}), {300, 300});
        PinToolbar *bar = pin->toolbar();
        QVERIFY(bar);
        QVERIFY(!bar->isVisible());
        // The hover is sent by hand, so the test does not depend on where the real pointer is.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), pin->mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(pin, &enter);
        QVERIFY(bar->isVisible());
        QVERIFY(pin->isHovered());
        // A bar that took the focus would draw the keyboard away from the pin and its shortcuts.
        QVERIFY(bar->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        // Compared with the placement function on the live screen, since the screen's size differs
        // between machines. The function's own numbers are checked in the test above.
        QCOMPARE(bar->pos(), toolbarPlacement(pin->frameGeometry(), 0, bar->sizeHint(),
                                              pin->screen()->availableGeometry()));

        QApplication::clipboard()->clear();
        bar->copyButton()->click();
        QCOMPARE(QApplication::clipboard()->image().size(), QSize(200, 100));
        QCOMPARE(toastText(), QStringLiteral("Vorpix · 已复制|钉图已复制到剪贴板"));

        QSignalSpy edit(pin, &PinWindow::editRequested);
        bar->editButton()->click();
        QCOMPARE(edit.size(), 1);
        QCOMPARE(edit.first().first().value<PinWindow *>(), pin);

        // Hiding the pin hides its bar; closing deletes it later.
        pin->hide();
        QVERIFY(!bar->isVisible());
        // Guarded, because the bar is deleted along with the closed pin, and only once the event
        // loop runs.
        QPointer<PinToolbar> guarded(bar);
        QSignalSpy closed(pin, &PinWindow::userClosed);
        pin->show();
        bar->closeButton()->click();
        QCOMPARE(closed.size(), 1);
        QTRY_VERIFY(guarded.isNull());
    }

    void toolbarStaysWhileThePointerIsOnIt()
    {
        PinWindow *pin = showPin(image({200, 100}), {300, 300});
        PinToolbar *bar = pin->toolbar();
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), pin->mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(pin, &enter);
        QVERIFY(bar->isVisible());
        // The pointer moves from the pin onto its bar: the bar stays.
        QCursor::setPos(bar->frameGeometry().center());
        // The pointer is already on the bar when the leave is sent, so the pin can find it there
        // when it decides whether to hide the bar.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(pin, &leave);
        // The delay must have passed before the check. Otherwise the bar would be visible merely
        // because its hiding was not due yet.
        QVERIFY(test::passTimersDueWithin(80)); // the bar's hide delay has run out
        QVERIFY(bar->isVisible());
        QVERIFY(pin->isHovered());
        // Onto the empty desktop: the bar goes and so do the hover decorations.
        QCursor::setPos(QPoint(5, 5));
        // Entered and left once more, so that the hide delay starts afresh with the pointer away
        // from both windows.
        QApplication::sendEvent(pin, &enter);
        QApplication::sendEvent(pin, &leave);
        QTRY_VERIFY(!bar->isVisible());
        QVERIFY(!pin->isHovered());
    }

    void menuRowsSetAbsoluteValues()
    {
        PinWindow *pin = showPin(image({100, 100}));
        QMenu *menu = pin->contextMenu();
        // Looks a row up by the submenu's object name and the row's visible text, and gives null
        // when either is missing.
        auto find = [menu](const QString &menuName, const QString &text) -> QAction * {
            QMenu *sub = menu->findChild<QMenu *>(menuName);
            for (QAction *a : sub ? sub->actions() : QList<QAction *>())
                if (a->text() == text)
                    return a;
            return nullptr;
        };
        find(QStringLiteral("zoomMenu"), QStringLiteral("500%"))->trigger();
        QCOMPARE(pin->zoom(), 5.0);
        // From 500% this must give 0.25. A row that scaled the current zoom would give 1.25.
        find(QStringLiteral("zoomMenu"), QStringLiteral("25%"))->trigger();
        QCOMPARE(pin->zoom(), 0.25);
        find(QStringLiteral("opacityMenu"), QStringLiteral("20%"))->trigger();
        QCOMPARE(pin->opacityLevel(), 0.2);
        // The spy starts only now, so it sees just the second choice of 20%, which changes
        // nothing.
        QSignalSpy changed(pin, &PinWindow::stateChanged);
        find(QStringLiteral("opacityMenu"), QStringLiteral("20%"))->trigger();
        QCOMPARE(changed.size(), 0);
        QAction *onTop = menu->findChild<QAction *>(QStringLiteral("onTop"));
        QVERIFY(onTop->isChecked());
        // setChecked() sends toggled but not triggered, so the pin has to follow the tick itself
        // and not only a click on the row.
        onTop->setChecked(false);
        QVERIFY(!pin->isAlwaysOnTop());
        QVERIFY(!pin->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        menu->findChild<QAction *>(QStringLiteral("border"))->setChecked(false);
        QVERIFY(!pin->isBorderVisible());
        // The menu keeps its dark colours in either theme.
        QVERIFY(menu->styleSheet().contains(QStringLiteral("background:#26221a")));
    }

    // The menu's ticks say the pin's state when the menu opens, also after the state
    // was changed elsewhere (click-through ended by the show-all key, on top or the
    // border set from the pins page or a restored session).
    void menuTicksFollowTheState_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("click-through") << QStringLiteral("clickThrough");
        QTest::newRow("on top") << QStringLiteral("onTop");
        QTest::newRow("border") << QStringLiteral("border");
    }
    void menuTicksFollowTheState()
    {
        QFETCH(QString, row);
        PinWindow *pin = showPin(image({100, 100}));
        QMenu *menu = pin->contextMenu();
        QAction *action = menu->findChild<QAction *>(row);
        QVERIFY(action && action->isCheckable());
        // state and setState pick the pin's property that belongs to the row, so one test body
        // serves all three.
        const auto state = [&] {
            return row == QLatin1String("clickThrough") ? pin->isClickThrough()
                   : row == QLatin1String("onTop")      ? pin->isAlwaysOnTop()
                                                        : pin->isBorderVisible();
        };
        const auto setState = [&](bool on) {
            if (row == QLatin1String("clickThrough"))
                pin->setClickThrough(on);
            else if (row == QLatin1String("onTop"))
                pin->setAlwaysOnTop(on);
            else
                pin->setBorderVisible(on);
        };
        // Changed from the menu, then back from elsewhere.
        const bool before = state();
        // trigger() turns the tick and the pin's state together. The direct call after it puts
        // only the pin back, so the tick is right again only if opening the menu reads the state.
        action->trigger();
        QCOMPARE(state(), !before);
        setState(before);
        // popup() returns at once, unlike exec(), so the ticks can be read while the menu is open.
        menu->popup(pin->mapToGlobal(QPoint(10, 10)));
        QCOMPARE(action->isChecked(), before);
        menu->close();
        // The tick set while the menu shows changes nothing by itself.
        QCOMPARE(state(), before);
    }

    void askAiBubbleOpensBesideThePin_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("expected");
        // The bubble starts 12 pixels beyond the pin's last column: 299 + 12 = 311, level with the
        // pin's top.
        QTest::newRow("right") << QRect(100, 100, 200, 100) << QPoint(311, 100);
        // To the right it would start at 1699 + 12 = 1711, too close to the screen's edge, so it
        // changes to the pin's left side.
        QTest::newRow("near right edge") << QRect(1500, 100, 200, 100) << QPoint(1188, 100);
        // 1079 is the screen's last row. The bubble is moved up until it fits, instead of staying
        // level with the pin's top at 700.
        QTest::newRow("near bottom") << QRect(100, 700, 200, 100) << QPoint(311, 1079 - 424);
    }

    void askAiBubbleOpensBesideThePin()
    {
        QFETCH(QRect, frame);
        QFETCH(QPoint, expected);
        QCOMPARE(askAiBubblePlacement(frame, QRect(0, 0, 1920, 1080)), expected);
    }

    void saveAsWritesTheFormatOrSaysWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("toastTitle");
        QTest::newRow("jpeg") << QStringLiteral("shot.jpg") << QByteArray("jpeg") << QString();
        QTest::newRow("png") << QStringLiteral("shot.png") << QByteArray("png") << QString();
        // An empty format marks the rows in which no file may appear and a failure toast must.
        QTest::newRow("unknown suffix") << QStringLiteral("shot.xyz") << QByteArray() << QStringLiteral("Vorpix · 保存失败");
        QTest::newRow("missing folder") << QStringLiteral("gone/shot.png") << QByteArray()
                                        << QStringLiteral("Vorpix · 保存失败");
    }

    void saveAsWritesTheFormatOrSaysWhy()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(QString, toastTitle);
        const QString path = m_home.root() + u'/' + name;
        // A file from an earlier run would otherwise make the existence check and the format check
        // meaningless.
        QFile::remove(path);
        // Replaces the file dialog. It gives the path only when the caption, the suggested name
        // and the first filter are as expected. Otherwise it returns an empty path, as a cancelled
        // dialog does, and the checks below fail.
        ImagePrinter::saveDialog = [path](QWidget *, const QString &caption, const QString &suggested,
                                          const QString &filter) {
            return caption == QStringLiteral("保存截图") && suggested == QStringLiteral("Vorpix.png")
                    && filter.startsWith(QStringLiteral("PNG"))
                ? path
                : QString();
        };
        PinWindow *pin = showPin(image({64, 32}, 1.0, Qt::blue));
        // A toast of our own to start from. A successful save shows none, so this one must still
        // be current afterwards.
        ToastNotification::notify(QStringLiteral("before"), QString(), 3500);
        QTest::keyClick(pin, Qt::Key_S, Qt::ControlModifier);
        if (format.isEmpty()) {
            QVERIFY(!QFile::exists(path));
            QVERIFY(toastText().startsWith(toastTitle + u'|'));
        } else {
            // Read back from disk, which shows that the chosen suffix decided the format written
            // and that the size was kept.
            QImageReader reader(path);
            QCOMPARE(reader.format(), format);
            QCOMPARE(reader.size(), QSize(64, 32));
            QCOMPARE(toastText(), QStringLiteral("before|"));
        }
    }

    void printTargetFitsInsideTheMargins_data()
    {
        QTest::addColumn<QSizeF>("logical");
        QTest::addColumn<QRect>("expected");
        // A4 landscape at 600 dpi: 7016 × 4961 device pixels, printable area inset 100 px.
        QTest::newRow("wide is scaled down")
            << QSizeF(1920, 1080) << QRect(136, 540, 6544, 3681);
        // Logical pixels count 96 to the inch, so the scale is 600 / 96 = 6.25 and the image
        // becomes 1250 × 625. It is centred on the paper, and the result counts from the printable
        // area's corner: (7016 - 1250) / 2 - 100 = 2783 and (4961 - 625) / 2 - 100 = 2068.
        QTest::newRow("small is not enlarged") << QSizeF(200, 100) << QRect(2783, 2068, 1250, 625);
    }

    void printTargetFitsInsideTheMargins()
    {
        QFETCH(QSizeF, logical);
        QFETCH(QRect, expected);
        const QRect paper(0, 0, 7016, 4961);
        const QRect page(100, 100, 6816, 4761);
        // In the wide row 1920 × 6.25 = 12000 is more than the page holds, so the width is cut to
        // 6544, with 136 left free on each side. The height follows the ratio: 6544 × 1080 / 1920
        // = 3681.
        QCOMPARE(ImagePrinter::targetRect(paper, page, 600, logical), expected);
        // The printer's name or its driver may give it away. Case is ignored, and the words may
        // stand inside a longer driver name.
        QVERIFY(ImagePrinter::isPdfPrinterName(QStringLiteral("microsoft PRINT to pdf"), QString()));
        QVERIFY(ImagePrinter::isPdfPrinterName(QStringLiteral("x"), QStringLiteral("Driver Microsoft Print To PDF v2")));
        QVERIFY(!ImagePrinter::isPdfPrinterName(QStringLiteral("Office Laser"), QStringLiteral("HP")));
    }

    void printToPdfWritesALandscapePage_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("wide") << QSize(1920, 1080) << 1.0 << true;
        // 400 × 800 pixels at ratio 2 are 200 × 400 logical ones, still taller than wide, so the
        // page stays upright.
        QTest::newRow("tall at dpr 2") << QSize(400, 800) << 2.0 << false;
    }

    void printToPdfWritesALandscapePage()
    {
        QFETCH(QSize, pixels);
        QFETCH(qreal, dpr);
        QFETCH(bool, landscape);
        const QString pdf = m_home.root() + QStringLiteral("/out.pdf");
        QFile::remove(pdf);
        QString documentName;
        // Stands in for the print dialog: it sends the output to a PDF file and returns true, as
        // if the user had accepted. The document name is read here, so it must be set before the
        // dialog opens.
        ImagePrinter::printDialog = [&](QPrinter *printer, QWidget *) {
            documentName = printer->docName();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return true;
        };
        PinWindow *pin = showPin(image(pixels, dpr));
        QTest::keyClick(pin, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(documentName.startsWith(QStringLiteral("Vorpix_")));
        // The notice says where the file is.
        QCOMPARE(toastText(), QStringLiteral("Vorpix · 已存为 PDF|%1 · 点击打开位置").arg(pathdisplay::forDisplay(pdf)));
        QProcess info;
        // Needs the pdfinfo program. If it cannot be started, waitForFinished() returns false and
        // the test fails there.
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(test::scaledMs(10000)));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        // The two captures are the page's width and height in points; wider than high means
        // landscape.
        QCOMPARE(m.captured(1).toDouble() > m.captured(2).toDouble(), landscape);
        QVERIFY(out.contains(QStringLiteral("Pages:           1")));
    }

    void printFailuresAreReported()
    {
        ImagePrinter::printDialog = [&](QPrinter *printer, QWidget *) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            // The folder does not exist, so the dialog is accepted but the file cannot be written.
            printer->setOutputFileName(m_home.root() + QStringLiteral("/no/such/folder/out.pdf"));
            return true;
        };
        PinWindow *pin = showPin(image({100, 50}));
        pin->printImage();
        // Printed to a PDF file: the failure names the file and why it was not written.
        QVERIFY2(toastText().startsWith(QStringLiteral("Vorpix · 没有存成 PDF|没有保存 out.pdf：")) && toastText().contains(QStringLiteral("不存在")),
                 qPrintable(toastText()));
        // A cancelled dialog says nothing.
        ToastNotification::notify(QStringLiteral("before"), QString(), 3500);
        // Returning false is how the dialog reports that the user cancelled.
        ImagePrinter::printDialog = [](QPrinter *, QWidget *) { return false; };
        pin->printImage();
        QCOMPARE(toastText(), QStringLiteral("before|"));

        // Without the print module no dialog comes and no printer was chosen: the toast
        // says the module is missing rather than naming an empty printer.
        bool dialogShown = false;
        // The assignment is also the return value: the hook records that it was called and
        // accepts.
        ImagePrinter::printDialog = [&](QPrinter *, QWidget *) { return dialogShown = true; };
        const char *stem = ImagePrinter::moduleStem;
        // The stem is a static that each later print reads, so it is put back even when a check
        // below returns early.
        const auto restore = qScopeGuard([stem] { ImagePrinter::moduleStem = stem; });
        ImagePrinter::moduleStem = "vorpix-print-not-installed";
        pin->printImage();
        QCOMPARE(toastText(), QStringLiteral("Vorpix · 未能打印|打印组件没能加载，没有开始打印"));
        QVERIFY(!dialogShown);
    }

    // Last: the quit event leaves the test without nested event loops.
    void escClosesAndQuitClosesQuietly()
    {
        // Held in a QPointer, since the closed pin deletes itself once the event loop runs.
        QPointer<PinWindow> pin = showPin(image({20, 20}));
        QSignalSpy closed(pin.data(), &PinWindow::userClosed);
        QTest::keyClick(pin.data(), Qt::Key_Escape);
        QCOMPARE(closed.size(), 1);
        QTRY_VERIFY(pin.isNull());

        // The quit closes every window: a pin closed so keeps its saved session.
        QPointer<PinWindow> other = showPin(image({20, 20}));
        QSignalSpy quietly(other.data(), &PinWindow::userClosed);
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        // The quit may either delete the pin or only hide it so far; both count as closed. What
        // matters is the next check: the user did not close it, so userClosed must stay silent.
        QVERIFY(other.isNull() || !other->isVisible());
        QCOMPARE(quietly.size(), 0);
        // Once the quit is over (cancelled here: no event loop ends), closing speaks again.
        QTest::qWait(0);
        // A fresh pin shows that the silence belonged to the quit alone and is not left switched
        // on for later closes.
        QPointer<PinWindow> third = showPin(image({20, 20}));
        QSignalSpy speaks(third.data(), &PinWindow::userClosed);
        third->close();
        QCOMPARE(speaks.size(), 1);
    }
};

QTEST_MAIN(TestPinWindow)
#include "tst_pinwindow.moc"
