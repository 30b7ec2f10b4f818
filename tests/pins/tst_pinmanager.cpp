// The pin manager and its pin windows: placement with the creation defaults, hiding
// around a capture, pinning the clipboard and the newest history image, closing.
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "pins/pinmanager.h"
#include "pins/pinspanel.h"
#include "pins/pinwindow.h"
#include "testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace vorpix;

// Drives a manager and real pin windows through their public calls, then reads back positions,
// visibility, counts and signals. The configuration and the store are process-wide singletons set
// up once, so a setting written by one test would still hold in the next. For that reason init
// rewrites the three creation defaults and builds a new manager before each test, and cleanup
// deletes the remaining pins and then the manager. Tests that need another default set it before
// they create the pin. Focus changes, the deletion of closed pins and pinsChanged arrive through
// the event loop, so those checks wait, while the others read the state right after the call.
class TestPinManager : public QObject {
    Q_OBJECT
private:
    // Built together with the test object, so it is in place before initTestCase loads the
    // configuration and opens the store, and it lasts until the last test has run.
    test::ScopedDataHome m_home;
    PinManager *m_manager = nullptr;

    // Read anew at each call. QRect::right() and bottom() are left + width - 1 and top + height -
    // 1, so on an 800 pixel wide area starting at 0 right() is 799; the expected positions below
    // count on that.
    QRect avail() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

private Q_SLOTS:
    void initTestCase()
    {
        ConfigManager::instance().load();
        // A failure here, in initTestCase, makes Qt Test skip the tests themselves, so none of
        // them runs against a store that did not open.
        QVERIFY(StorageService::instance().initialize());
    }

    void init()
    {
        ConfigManager::instance().setPinDefaultPosition(QStringLiteral("origin"));
        ConfigManager::instance().setPinDefaultZoom(QStringLiteral("100"));
        ConfigManager::instance().setPinDefaultOpacity(100);
        m_manager = new PinManager(qApp);
    }

    void cleanup()
    {
        // Pins are deleted directly instead of closed, so no close handling runs between tests,
        // and they go while their manager still exists.
        for (PinWindow *pin : m_manager->livePins())
            delete pin;
        delete m_manager;
    }

    void cascadeAroundTheCentre()
    {
        ConfigManager::instance().setPinDefaultPosition(QStringLiteral("center"));
        const QPixmap image = QPixmap::fromImage(test::solidImage({100, 60}, Qt::red));
        const QRect a = avail();
        // Same integer arithmetic as the placement: on an 800 × 800 area at the origin (0 + 799) /
        // 2 is 399, so the 100 × 60 image lands at (349, 369). Rounding in another order could be
        // off by one pixel.
        const QPoint centred((a.left() + a.right()) / 2 - 50, (a.top() + a.bottom()) / 2 - 30);
        // Seven pins are one more than the cascade has steps, so the last one shows the wrap.
        for (int i = 0; i < 7; ++i) {
            PinWindow *pin = m_manager->createPin(image, QString(), QString());
            QVERIFY(pin);
            // Offsets run 0, 24, 48, 72, 96, 120 and then return to 0: the seventh pin (i = 6)
            // lies exactly on the first.
            const int off = (i % 6) * 24;
            QCOMPARE(pin->pos(), centred + QPoint(off, off));
        }
        QCOMPARE(m_manager->visibleCount(), 7);
        // An empty source is replaced by a default label, and createPin and createPinAt use
        // different ones; the next test checks the other.
        QCOMPARE(m_manager->livePins().first()->source(), QStringLiteral("截图"));
    }

    void pinAtAPointKeepsItThere()
    {
        const QPixmap image = QPixmap::fromImage(test::solidImage({80, 40}, Qt::blue));
        PinWindow *pin = m_manager->createPinAt(image, QPoint(30, 40), QString(), QStringLiteral("detail"));
        QVERIFY(pin);
        // An explicit point wins over the configured default position, and no cascade offset is
        // added to it.
        QCOMPARE(pin->pos(), QPoint(30, 40));
        QCOMPARE(pin->source(), QStringLiteral("区域截图"));
        QCOMPARE(pin->detailText(), QStringLiteral("detail"));
        // Creation shows the pin by itself; the caller makes no show() call.
        QVERIFY(pin->isVisible());
        QVERIFY(pin->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(pin->windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    // A window of the program's own that comes forward and takes the focus (the
    // control center, a dialog of it, the editor) stays in its own layer, under the
    // pins that stay on top, also after a click into it; a pin keeps its place above.
    void ownWindowsStayUnderOnTopPins()
    {
        // Called in this test alone; the others work with a manager that was only constructed.
        m_manager->initialize();
        PinWindow *pin = m_manager->createPin(QPixmap::fromImage(test::solidImage({80, 40}, Qt::blue)), QString(), QString());
        QVERIFY(pin && pin->isAlwaysOnTop());
        QWidget hub;
        hub.setWindowTitle(QStringLiteral("hub"));
        hub.resize(200, 100);
        hub.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hub, test::scaledMs(5000)));
        // Reads the flags of the native window rather than those of the widget, so a change made
        // directly on the QWindow is seen too. windowHandle() is null until the native window
        // exists, so use this only after show().
        const auto onTop = [](const QWidget &w) { return w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); };
        hub.raise();
        hub.activateWindow();
        // Activation is asynchronous. Without waiting for the focus, the flag would be read before
        // any reaction to the focus change could have run.
        QTRY_COMPARE(QGuiApplication::focusWindow(), hub.windowHandle());
        QVERIFY(!onTop(hub));
        QDialog dialog(&hub);
        dialog.show();
        dialog.activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), dialog.windowHandle());
        QVERIFY(!onTop(dialog) && !onTop(hub));
        dialog.close();
        QTest::mouseClick(&hub, Qt::LeftButton, {}, QPoint(20, 20));
        // Delivers what the click may have queued, so that a late flag change would show in the
        // checks below.
        QCoreApplication::processEvents();
        QVERIFY(!onTop(hub));
        QVERIFY(onTop(*pin));
    }

    void offScreenPointIsPulledIn()
    {
        const QPixmap image = QPixmap::fromImage(test::solidImage({80, 40}, Qt::blue));
        PinWindow *pin = m_manager->createPinAt(image, QPoint(-5000, -5000), QString(), QString());
        QVERIFY(pin->frameGeometry().intersects(avail()));
        // Both coordinates are clamped separately to the nearest edge, so a point far up and left
        // ends in the top left corner of the available area.
        QCOMPARE(pin->pos(), avail().topLeft());
    }

    void zoomAndOpacityDefaults_data()
    {
        QTest::addColumn<QString>("zoom");
        QTest::addColumn<int>("opacity");
        QTest::addColumn<double>("expectedZoom");
        QTest::addColumn<double>("expectedOpacity");
        // The zoom setting is a percentage kept as text: "150" becomes 1.5, and the 100 × 50 image
        // gives a 150 × 75 window.
        QTest::newRow("150") << QStringLiteral("150") << 100 << 1.5 << 1.0;
        // A zoom of 0 or a text that is no number falls back to 1.0 instead of giving an empty
        // window. Opacity is a whole percentage, so 99 becomes 0.99.
        QTest::newRow("zero") << QStringLiteral("0") << 99 << 1.0 << 0.99;
        QTest::newRow("text") << QStringLiteral("big") << 20 << 1.0 << 0.2;
        // Fitting only ever shrinks: 100 × 50 is far below the limits, so the factor stays 1.0 and
        // the image is not enlarged.
        QTest::newRow("fit small") << QStringLiteral("fit") << 100 << 1.0 << 1.0;
    }

    void zoomAndOpacityDefaults()
    {
        QFETCH(QString, zoom);
        QFETCH(int, opacity);
        QFETCH(double, expectedZoom);
        QFETCH(double, expectedOpacity);
        ConfigManager::instance().setPinDefaultZoom(zoom);
        ConfigManager::instance().setPinDefaultOpacity(opacity);
        PinWindow *pin = m_manager->createPin(QPixmap::fromImage(test::solidImage({100, 50}, Qt::red)), {}, {});
        QCOMPARE(pin->zoom(), expectedZoom);
        QCOMPARE(pin->opacityLevel(), expectedOpacity);
        QCOMPARE(pin->size(), QSize(qRound(100 * expectedZoom), qRound(50 * expectedZoom)));
    }

    void nullPixmapIsRefused()
    {
        // ignoreMessage also fails the test when the warning does not come, so this checks that a
        // refusal is logged. The text has to match exactly; change it here along with the manager.
        QTest::ignoreMessage(QtWarningMsg, "PinManager::createPin · null pixmap");
        QVERIFY(!m_manager->createPin(QPixmap(), {}, {}));
        QTest::ignoreMessage(QtWarningMsg, "PinManager::createPinAt · null pixmap");
        QVERIFY(!m_manager->createPinAt(QPixmap(), {}, {}, {}));
    }

    void hideAndRestore()
    {
        // The whole burst of changes is announced once.
        QSignalSpy changed(m_manager, &PinManager::pinsChanged);
        const QPixmap image = QPixmap::fromImage(test::solidImage({20, 20}, Qt::red));
        PinWindow *a = m_manager->createPin(image, {}, {});
        PinWindow *b = m_manager->createPin(image, {}, {});
        b->hide(); // hidden by the user: not brought back by restoreAll
        m_manager->hideAll();
        QVERIFY(!a->isVisible());
        // Counts each pin that is not visible, so b is included although it was hidden directly
        // and not by hideAll.
        QCOMPARE(m_manager->hiddenCount(), 2);
        m_manager->restoreAll();
        QVERIFY(a->isVisible());
        QVERIFY(!b->isVisible());
        // The signal comes only once the event loop runs, after the two creations, the hiding and
        // the restoring, which is why a single one covers them all.
        QVERIFY(changed.wait(test::scaledMs(5000)));
        QCOMPARE(changed.size(), 1);
    }

    // The line the control center shows of the pins counts the hidden ones apart and
    // says how to show them; a pin the user hid counts as hidden.
    void desktopSummary_data()
    {
        // The first number is the total, hidden ones included: 3 pins with 1 hidden read as 2 on
        // the desktop and 1 more hidden.
        QTest::addColumn<int>("pins");
        QTest::addColumn<int>("hidden");
        QTest::addColumn<QString>("showKey");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << 0 << QStringLiteral("F9") << QStringLiteral("桌面上没有钉图");
        QTest::newRow("all shown") << 2 << 0 << QStringLiteral("F9") << QStringLiteral("2 个钉图在桌面上");
        QTest::newRow("all hidden") << 2 << 2 << QStringLiteral("F9") << QStringLiteral("2 个钉图都隐藏着，按 F9 显示");
        QTest::newRow("some hidden") << 3 << 1 << QStringLiteral("F9")
                                     << QStringLiteral("2 个钉图在桌面上 · 另有 1 个隐藏着，按 F9 显示");
        // With no key assigned the sentence names the button on the pins page instead, so it never
        // tells the user to press nothing.
        QTest::newRow("no show key") << 1 << 1 << QString()
                                     << QStringLiteral("1 个钉图都隐藏着，在钉图页点「全部显示」显示");
    }
    void desktopSummary()
    {
        QFETCH(int, pins);
        QFETCH(int, hidden);
        QFETCH(QString, showKey);
        QFETCH(QString, text);
        ConfigManager &config = ConfigManager::instance();
        const QKeySequence before = config.restorePinsHotkey();
        config.setRestorePinsHotkey(QKeySequence(showKey));
        const QString summary = PinManager::desktopSummary(pins, hidden);
        // Put back before the comparison, because a failing QCOMPARE returns from the function at
        // once and would leave the changed hotkey to later tests.
        config.setRestorePinsHotkey(before);
        QCOMPARE(summary, text);
    }
    void hiddenPinsCountAsHidden()
    {
        const QPixmap image = QPixmap::fromImage(test::solidImage({20, 20}, Qt::red));
        m_manager->createPin(image, {}, {});
        m_manager->createPin(image, {}, {});
        QCOMPARE(m_manager->hiddenByUserCount(), 0);
        m_manager->hideAll();
        QCOMPARE(m_manager->hiddenByUserCount(), 2);
        m_manager->restoreAll();
        QCOMPARE(m_manager->hiddenByUserCount(), 0);
    }

    // A pin and the pins page say the same zoom: the nearest whole percent.
    void pinAndPageSayTheSameZoom()
    {
        PinWindow *pin = m_manager->createPin(QPixmap::fromImage(test::solidImage({200, 100}, Qt::red)), {}, {});
        // 1.16 has no exact binary form and 1.16 * 100 comes out just below 116, so cutting off
        // the decimals would give 115%. Both places have to round.
        pin->setZoom(1.16);
        QVERIFY2(pin->hoverMarks().sizeText.endsWith(QStringLiteral(" · 116%")), qPrintable(pin->hoverMarks().sizeText));
        PinsPanel page;
        page.setPins(m_manager->listPins(QSize(50, 50)));
        // findChild returns a single match, which is enough here because the page lists just one
        // pin.
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("PinZoom"))->text(), QStringLiteral("116%"));
    }

    // "fit" keeps a pin within 80 % of the available area in each direction; smaller
    // images keep their own size. The offscreen screen is 800 × 800, so the limits are
    // 640 × 640 pixels.
    void fitZoomShrinksLargeImages_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("zoom");
        // The smaller of the two ratios decides: 640 / 4000 = 0.16 against 640 / 3000 = 0.213.
        QTest::newRow("4000 x 3000") << QSize(4000, 3000) << 0.16;
        QTest::newRow("wide") << QSize(4000, 1000) << 0.16;
        // Here the height decides: 640 / 2000 = 0.32, while the width alone would allow 0.64.
        QTest::newRow("tall") << QSize(1000, 2000) << 0.32;
        QTest::newRow("just too wide") << QSize(700, 100) << 640.0 / 700;
        QTest::newRow("just too tall") << QSize(100, 700) << 640.0 / 700;
        // Exactly at the limit counts as fitting, so no scaling takes place.
        QTest::newRow("fits") << QSize(640, 640) << 1.0;
    }
    void fitZoomShrinksLargeImages()
    {
        QFETCH(QSize, size);
        QFETCH(double, zoom);
        // The expected factors hold only for this screen size; on another one the test stops here
        // with a clear reason instead of failing on the zoom.
        QCOMPARE(avail().size(), QSize(800, 800));
        ConfigManager::instance().setPinDefaultZoom(QStringLiteral("fit"));
        PinWindow *pin = m_manager->createPin(QPixmap::fromImage(test::solidImage(size, Qt::red)), {}, {});
        QVERIFY(qAbs(pin->zoom() - zoom) < 1e-6);
    }

    void cornerPositionsCascadeInward_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QPoint>("step");
        // The steps point away from the corner: from the top right to the left and down, from the
        // bottom right to the left and up. A step outward would push later pins off the screen.
        QTest::newRow("topRight") << QStringLiteral("topRight") << QPoint(-24, 24);
        QTest::newRow("bottomRight") << QStringLiteral("bottomRight") << QPoint(-24, -24);
    }

    void cornerPositionsCascadeInward()
    {
        QFETCH(QString, position);
        QFETCH(QPoint, step);
        ConfigManager::instance().setPinDefaultPosition(position);
        const QPixmap image = QPixmap::fromImage(test::solidImage({50, 40}, Qt::red));
        const QRect a = avail();
        PinWindow *first = m_manager->createPin(image, {}, {});
        PinWindow *second = m_manager->createPin(image, {}, {});
        // The margin is 24 pixels, measured from right(): with a 50 pixel wide pin on an 800 pixel
        // area 799 - 50 - 24 = 725.
        QCOMPARE(first->pos().x(), a.right() - 50 - 24);
        QCOMPARE(second->pos() - first->pos(), step);
    }

    void changesCoalesceIntoOneSignal()
    {
        PinWindow *pin = m_manager->createPin(QPixmap::fromImage(test::solidImage({20, 20}, Qt::red)), {}, {});
        QSignalSpy changed(m_manager, &PinManager::pinsChanged);
        QVERIFY(changed.wait(test::scaledMs(1000))); // the creation's own signal
        // From here on only the moves count; left in, the creation's signal would make the final
        // count 2.
        changed.clear();
        QElapsedTimer clock;
        clock.start();
        // Fifty separate position changes in one go, with no event loop turn between them, all
        // fall into one debounce period.
        for (int i = 0; i < 50; ++i)
            pin->move(pin->pos() + QPoint(1, 0));
        QVERIFY(changed.wait(test::scaledMs(1000)));
        // Shows that the signal waited for the debounce and was not sent at the first move. The
        // bound lies 10 ms under the 180 ms so that a timer firing slightly early does not fail
        // the test.
        QVERIFY(clock.elapsed() >= 170);
        // Another quiet period of the 180 ms debounce: no second signal for the same moves.
        QVERIFY(test::passTimersDueWithin(180));
        QCOMPARE(changed.size(), 1);
    }

    // Hiding all pins is the user's state: a capture takes away only what showed before
    // it and gives back only that.
    void captureGivesBackOnlyWhatShowed()
    {
        const QPixmap image = QPixmap::fromImage(test::solidImage({20, 20}, Qt::red));
        PinWindow *a = m_manager->createPin(image, {}, {});
        PinWindow *b = m_manager->createPin(image, {}, {});
        m_manager->hideAll(); // the hide hotkey
        PinWindow *c = m_manager->createPin(image, {}, {}); // pinned after it: shows
        m_manager->hideForCapture();
        QVERIFY(!c->isVisible());
        m_manager->restoreAfterCapture();
        QVERIFY(!a->isVisible());
        QVERIFY(!b->isVisible());
        QVERIFY(c->isVisible());
        // The user's mark on a outlives the capture, and c never gets one, since only the capture
        // hid it.
        QVERIFY(m_manager->isHiddenByUser(a) && !m_manager->isHiddenByUser(c));

        // The hide hotkey during a capture hides what the capture took away as well.
        m_manager->hideForCapture();
        m_manager->hideAll();
        // By now hideAll has turned c from a pin the capture would give back into one the user
        // hid, so ending the capture must leave it hidden.
        m_manager->restoreAfterCapture();
        QVERIFY(!c->isVisible());
        // Show all brings back every pin the user hid, and a second hide forgets none.
        m_manager->hideAll();
        m_manager->restoreAll();
        QVERIFY(a->isVisible() && b->isVisible() && c->isVisible());
        QVERIFY(!m_manager->isHiddenByUser(a));
    }

    void captureKeepsClickThroughButShowAllEndsIt()
    {
        const QPixmap image = QPixmap::fromImage(test::solidImage({20, 20}, Qt::red));
        PinWindow *through = m_manager->createPin(image, {}, {});
        PinWindow *plain = m_manager->createPin(image, {}, {});
        through->setClickThrough(true);
        m_manager->hideForCapture();
        m_manager->restoreAfterCapture();
        QVERIFY(through->isVisible());
        // Hiding and showing around a capture must not reset this mode, or each screenshot would
        // silently make the pin catch the mouse again.
        QVERIFY(through->isClickThrough());
        QVERIFY(!plain->isClickThrough());
        QCOMPARE(m_manager->clickThroughCount(), 1);
        m_manager->restoreAll(); // F9: the way out
        QVERIFY(!through->isClickThrough());
        // Leaving click-through ends at the full opacity the pin was created with.
        QCOMPARE(through->opacityLevel(), 1.0);
    }

    void actionsById()
    {
        const QPixmap image = QPixmap::fromImage(test::solidImage({40, 30}, Qt::red));
        PinWindow *pin = m_manager->createPinAt(image, QPoint(5, 5), {}, {});
        // An id that belongs to no pin, 0 included, returns false and changes nothing.
        QVERIFY(!m_manager->applyPinAction(0, PinManager::Show));
        QVERIFY(!m_manager->applyPinAction(pin->id() + 1000, PinManager::Show));
        QCOMPARE(m_manager->findPin(pin->id()), pin);
        m_manager->hideAll();
        pin->setClickThrough(true);
        // Locate does three things at once: it shows the hidden pin, ends click-through and moves
        // the pin to the centre.
        QVERIFY(m_manager->applyPinAction(pin->id(), PinManager::Locate));
        QVERIFY(pin->isVisible());
        QVERIFY(!pin->isClickThrough());
        const QRect a = avail();
        // Centred as in the cascade test but without an offset: for the 40 × 30 pin on an 800 ×
        // 800 area that is (379, 384).
        QCOMPARE(pin->pos(), QPoint((a.left() + a.right()) / 2 - 20, (a.top() + a.bottom()) / 2 - 15));
        m_manager->restoreAfterCapture(); // Locate took it out of the hidden set already
        QVERIFY(m_manager->applyPinAction(pin->id(), PinManager::PinAction(7)));
        QSignalSpy edit(m_manager, &PinManager::editPinRequested);
        QVERIFY(m_manager->applyPinAction(pin->id(), PinManager::Edit));
        QCOMPARE(edit.size(), 1);
        // QPointer turns null when the window is destroyed. The deletion follows later from the
        // event loop, so a plain pointer could not be checked afterwards.
        QPointer<PinWindow> guarded(pin);
        QVERIFY(m_manager->applyPinAction(pin->id(), PinManager::Close));
        QTRY_VERIFY(guarded.isNull());
    }

    void focusCyclesThroughThePins()
    {
        const QPixmap image = QPixmap::fromImage(test::solidImage({20, 20}, Qt::red));
        PinWindow *a = m_manager->createPin(image, {}, {});
        PinWindow *b = m_manager->createPin(image, {}, {});
        QApplication::setActiveWindow(b);
        // b is the last pin, so going forward wraps to the first; focusPrev from a then wraps the
        // other way, back to b.
        m_manager->focusNext(b);
        QTRY_COMPARE(QApplication::focusWidget(), a);
        m_manager->focusPrev(a);
        QTRY_COMPARE(QApplication::focusWidget(), b);
        // Tab inside a pin takes the same route as focusNext.
        QTest::keyClick(b, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), a);
    }

    void listingDescribesEachPin()
    {
        PinWindow *pin = m_manager->createPin(QPixmap::fromImage(test::solidImage({200, 100}, Qt::red)), {}, {});
        m_manager->createPin(QPixmap::fromImage(test::solidImage({10, 10}, Qt::red)), QStringLiteral("src"),
                             QStringLiteral("named"))
            ->hide();
        const QList<PinManager::PinInfo> list = m_manager->listPins(QSize(50, 50));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].id, pin->id());
        // A pin created without a detail text gets a title made of a fixed label and its image
        // size; the second pin shows that a given text is used as it is.
        QCOMPARE(list[0].title, QStringLiteral("未命名钉图 200 × 100"));
        QCOMPARE(list[0].size, QSize(200, 100));
        // The thumbnail keeps the proportions: 200 × 100 scaled into 50 × 50 gives 50 × 25.
        QCOMPARE(list[0].thumbnail.size(), QSize(50, 25));
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // Screens are numbered from 1 and described by their full geometry, not by the available
        // area.
        QCOMPARE(list[0].screen, QStringLiteral("屏幕 1(%1 × %2)").arg(screen.width()).arg(screen.height()));
        QVERIFY(!list[0].hidden);
        QCOMPARE(list[1].title, QStringLiteral("named"));
        QCOMPARE(list[1].source, QStringLiteral("src"));
        QVERIFY(list[1].hidden);
        // An empty size asks for the list without thumbnails; the entries themselves are still
        // there.
        QVERIFY(m_manager->listPins(QSize()).first().thumbnail.isNull());
        QCOMPARE(m_manager->hiddenCount(), 1);
    }

    void escClosesThePin()
    {
        QPointer<PinWindow> pin = m_manager->createPin(QPixmap::fromImage(test::solidImage({20, 20}, Qt::red)), {}, {});
        QSignalSpy closed(pin.data(), &PinWindow::userClosed);
        QTest::keyClick(pin.data(), Qt::Key_Escape);
        // userClosed is emitted while the key press is handled, so it is checked without waiting,
        // whereas the window itself disappears later.
        QCOMPARE(closed.size(), 1);
        QTRY_VERIFY(pin.isNull());
        QVERIFY(m_manager->livePins().isEmpty());
    }

    void dragMovesThePin()
    {
        PinWindow *pin = m_manager->createPinAt(QPixmap::fromImage(test::solidImage({60, 60}, Qt::red)),
                                                QPoint(100, 100), {}, {});
        QTest::mousePress(pin, Qt::LeftButton, {}, QPoint(10, 10));
        // Built by hand so that it carries the left button as held and a global position that
        // matches the local one.
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), pin->mapToGlobal(QPointF(40, 30)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pin, &move);
        QTest::mouseRelease(pin, Qt::LeftButton, {}, QPoint(40, 30));
        // The pointer went from (10, 10) to (40, 30) inside the pin, so the pin moves by (30, 20)
        // from (100, 100).
        QCOMPARE(pin->pos(), QPoint(130, 120));
    }

    void pasteFromClipboard()
    {
        QGuiApplication::clipboard()->clear();
        // An empty clipboard is refused with false and creates no pin.
        QVERIFY(!m_manager->pasteFromClipboard());
        QGuiApplication::clipboard()->setImage(test::solidImage({33, 22}, Qt::green));
        QVERIFY(m_manager->pasteFromClipboard());
        // New pins are appended, so the last one in the list is the one just pasted.
        PinWindow *pin = m_manager->livePins().constLast();
        QCOMPARE(pin->pixmap().size(), QSize(33, 22));
        QCOMPARE(pin->source(), QStringLiteral("剪贴板钉图 F7"));
    }

    void pinLatestStillImageFromHistory()
    {
        StorageService &store = StorageService::instance();
        // The store is shared by the whole run, so this also requires that no earlier test
        // recorded a shot: creating or pasting pins must not add to the history.
        QVERIFY(!m_manager->pinLatestFromHistory()); // empty history

        const QString folder = m_home.root() + QStringLiteral("/shots");
        QDir().mkpath(folder);
        const QString still = folder + QStringLiteral("/still.png");
        QImage hiDpi = test::solidImage({200, 100}, Qt::red);
        // Saved before the ratio is set on the pixmap, so the file holds plain 200 × 100 pixels
        // and the ratio of 2 checked at the end has to come from the history row.
        QVERIFY(hiDpi.save(still));
        QPixmap logical = QPixmap::fromImage(hiDpi);
        logical.setDevicePixelRatio(2.0); // recorded as 100 × 50 logical pixels
        // The recording is a second newer than the still.
        const QDateTime stillAt = QDateTime::currentDateTime();
        // Fixed clocks give the two rows a definite order; two inserts in quick succession could
        // otherwise get nearly the same time.
        store.setClock([stillAt] { return stillAt; });
        const qint64 stillId = store.insertShot(logical, still, QString(), QStringLiteral("screenshot"));
        QVERIFY(stillId > 0);
        store.setClock([stillAt] { return stillAt.addSecs(1); });
        const QString video = folder + QStringLiteral("/clip.MP4");
        QVERIFY(test::writeFile(video, "not an image"));
        // The pixmap passed along is a valid image, so the row must be passed over for being a
        // recording, not for lacking a picture.
        const qint64 videoId = store.insertShot(QPixmap::fromImage(test::solidImage({10, 10}, Qt::black)), video, QString(),
                                                QStringLiteral("recording"));
        // The store outlives this test, so the real clock goes back in before the id is checked.
        store.setClock([] { return QDateTime::currentDateTime(); });
        QVERIFY(videoId > 0);

        QVERIFY(m_manager->pinLatestFromHistory());
        PinWindow *pin = m_manager->livePins().constLast();
        // The id in the label proves that the older still was chosen although the recording is
        // newer.
        QCOMPARE(pin->source(), QStringLiteral("历史 #%1").arg(stillId));
        QCOMPARE(pin->detailText(), QStringLiteral("still.png"));
        QCOMPARE(pin->pixmap().devicePixelRatio(), 2.0);
        // 200 × 100 pixels at a ratio of 2 give a window of 100 × 50, the size at which the shot
        // was taken.
        QCOMPARE(pin->size(), QSize(100, 50));
    }
};

// Creates the application object before the tests run, which the pixmaps, the widgets and qApp as
// the manager's parent depend on.
QTEST_MAIN(TestPinManager)
#include "tst_pinmanager.moc"
