// The region overlay's frame: coordinates, the selection and its geometry, snapping
// to windows and elements, and the dispatch of mouse buttons and keys.
#include "annotate/floatingtoolbar.h"
#include "desktop/a11yregionservice.h"
#include "../overlaytesting.h"
#include "platform/fake/fakeplatform.h"
#include "widgets/toastnotification.h"

#include <QPointer>
#include <QSignalSpy>
#include <QWheelEvent>


using namespace vorpix;
using namespace vorpix::test;

namespace {

using Access = CaptureOverlayTestAccess;

void addFakeWindow(quint64 id, const QRect &native)
{
    platform::WindowProps w;
    w.id = id;
    w.title = QStringLiteral("window %1").arg(id);
    w.pid = 4242;
    w.frameRect = native;
    w.mapped = true;
    w.windowTypes = {QStringLiteral("NORMAL")};
    platform::fake::windows().addWindow(w);
}

// addWindow puts each window on top: add them bottom-most first.
void setWindows(const QList<std::pair<quint64, QRect>> &topmostFirst)
{
    platform::fake::windows().clear();
    for (auto it = topmostFirst.crbegin(); it != topmostFirst.crend(); ++it)
        addFakeWindow(it->first, it->second);
}

OverlayPtr makeOverlay(const QRect &geometry = QRect(0, 0, 800, 600))
{
    return OverlayPtr(new CaptureOverlay({solidSnapshot(geometry)}));
}

QPixmap render(CaptureOverlay &o)
{
    return o.grab();
}

} // namespace

class TestOverlaySelection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        platform::fake::windows().clear();
        A11yRegionService::instance()->setElementSource({});
        A11yRegionService::instance()->clearForTesting();
    }

    void constructionMapsWindowsAndScreens()
    {
        setWindows({{1, QRect(100, 100, 300, 200)},
                    {2, QRect(-26, 10, 32, 40)},       // 6 px of it on the screen: kept at full size
                    {3, QRect(5000, 5000, 100, 100)},  // on no captured screen
                    {4, QRect(700, 500, 200, 200)}});  // partly off the screen
        auto o = makeOverlay(QRect(1920, 0, 800, 600));
        Access a{*o};
        QCOMPARE(o->geometry(), QRect(1920, 0, 800, 600));
        QCOMPARE(a.desktopOrigin(), QPoint(1920, 0));
        QCOMPARE(a.localBounds(), QRect(0, 0, 800, 600));
        QCOMPARE(a.screens().first().geometry, QRect(0, 0, 800, 600));
        // Native rectangles stay physical: the snapshot's native rect is 1920,0 here.
        QCOMPARE(a.screens().first().nativeRect, QRect(1920, 0, 800, 600));
        QCOMPARE(a.visibleWindows().size(), 0); // every window lies left of this screen

        auto left = makeOverlay();
        Access b{*left};
        QCOMPARE(b.visibleWindows().size(), 3);
        QCOMPARE(b.visibleWindows().at(0).second, QRect(QPoint(102, 101), QPoint(397, 297)));
        QCOMPARE(b.visibleWindows().at(1).second, QRect(0, 10, 6, 40));
        QCOMPARE(b.visibleWindows().at(2).second, QRect(QPoint(702, 501), QPoint(797, 597)));
        QCOMPARE(b.snapRects().size(), 4);
        QCOMPARE(b.snapRects().last(), QRect(0, 0, 800, 600));
    }

    void physicalRectsAcrossScreensOfTwoRatios()
    {
        // Left 0,0 400x300 at ratio 1; right 400,0 400x300 logical at ratio 1.5 (600x450
        // physical from native 400,0).
        CaptureOverlay o({solidSnapshot(QRect(0, 0, 400, 300), QRect(0, 0, 400, 300), 1.0, Qt::red),
                          solidSnapshot(QRect(400, 0, 400, 300), QRect(400, 0, 600, 450), 1.5, Qt::blue)});
        // 300..700 physical: 300..399 on the left (100 px), 400..699 on the right (300 px
        // physical = 200 logical).
        QCOMPARE(o.physicalRectToWidgetLocal(QRect(300, 30, 400, 150)), QRect(300, 20, 300, 160));
        QCOMPARE(o.physicalRectToWidgetLocal(QRect(550, 150, 150, 150)), QRect(500, 100, 100, 100));
        QVERIFY(o.physicalRectToWidgetLocal(QRect(5000, 0, 10, 10)).isNull());
        QVERIFY(o.physicalRectToWidgetLocal(QRect()).isNull());
    }

    void selectionQueries_data()
    {
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<bool>("has");
        QTest::newRow("null") << QRect() << false;
        QTest::newRow("2x50") << QRect(10, 10, 2, 50) << false;
        QTest::newRow("50x2") << QRect(10, 10, 50, 2) << false;
        QTest::newRow("3x3") << QRect(10, 10, 3, 3) << true;
    }
    void selectionQueries()
    {
        QFETCH(QRect, selection);
        QFETCH(bool, has);
        auto o = makeOverlay(QRect(100, 50, 800, 600));
        Access a{*o};
        a.selection() = selection;
        QCOMPARE(o->hasSelection(), has);
        if (!selection.isNull()) {
            QCOMPARE(o->selectionDesktopTopLeft(), selection.topLeft() + QPoint(100, 50));
            QCOMPARE(o->selectionDesktopRect(), selection.translated(100, 50));
        }
    }

    void selectionRatioOfTheScreenUnderItsCentre()
    {
        CaptureOverlay o({solidSnapshot(QRect(0, 0, 400, 300), QRect(0, 0, 400, 300), 1.0, Qt::red),
                          solidSnapshot(QRect(400, 0, 400, 300), QRect(400, 0, 600, 450), 1.5, Qt::blue)});
        Access a{o};
        a.selection() = QRect(300, 10, 300, 10); // centre x 449: the right screen
        QCOMPARE(o.selectionDpr(), 1.5);
        a.selection() = QRect(10, 10, 100, 10);
        QCOMPARE(o.selectionDpr(), 1.0);
        a.selection() = QRect(10, 400, 100, 100); // below both screens
        QCOMPARE(o.selectionDpr(), 1.0);
    }

    void clickLocksTheHoveredWindow()
    {
        setWindows({{7, QRect(100, 100, 300, 200)}});
        auto o = makeOverlay();
        Access a{*o};
        move(o.get(), QPoint(200, 200), Qt::NoButton);
        const QRect window(QPoint(102, 101), QPoint(397, 297));
        QCOMPARE(a.hoverRect(), window);
        click(o.get(), QPoint(200, 200));
        QCOMPARE(o->selection(), window);
        QCOMPARE(a.mode(), CaptureOverlay::Idle);
        QVERIFY(a.toolbar()->isVisibleTo(o.get()));
    }

    void clickOnNothingSelectsNothing()
    {
        // Without a window the screen itself is the last candidate; with nothing
        // hovered at all a click selects nothing.
        auto o = makeOverlay();
        Access a{*o};
        move(o.get(), QPoint(200, 200), Qt::NoButton);
        QCOMPARE(a.hoverChain(), QList<QRect>{QRect(0, 0, 800, 600)});
        a.hoverRect() = QRect();
        click(o.get(), QPoint(200, 200));
        QVERIFY(o->selection().isNull());
        QVERIFY(!a.toolbar()->isVisibleTo(o.get()));
    }

    void lockedRatioShapesANewDrag()
    {
        auto o = makeOverlay();
        Access a{*o};
        a.lockedRatio() = 16.0 / 9.0;
        a.ratioLabel() = QStringLiteral("16:9");
        drag(o.get(), QPoint(100, 100), QPoint(259, 109));
        QCOMPARE(o->selection(), QRect(100, 100, 160, 90));
        // Shift without a lock gives a square.
        a.lockedRatio() = 0;
        press(o.get(), QPoint(600, 100));
        move(o.get(), QPoint(630, 150), Qt::LeftButton, Qt::ShiftModifier);
        release(o.get(), QPoint(630, 150), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(o->selection(), QRect(600, 100, 51, 51));
    }

    void ratioFromTheMenuKeepsAreaAndCentre()
    {
        auto o = makeOverlay();
        Access a{*o};
        a.selection() = QRect(100, 100, 400, 400);
        a.applyRatio(16.0 / 9.0, QStringLiteral("16:9"));
        QCOMPARE(o->selection().size(), QSize(533, 300));
        QCOMPARE(o->selection().center(), QRect(100, 100, 400, 400).center());
        QCOMPARE(a.ratioLabel(), QStringLiteral("16:9"));
    }

    void edgeSnap_data()
    {
        QTest::addColumn<int>("gap");
        QTest::addColumn<bool>("snaps");
        QTest::newRow("8 px") << 8 << true;
        QTest::newRow("9 px") << 9 << false;
    }
    void edgeSnap()
    {
        QFETCH(int, gap);
        QFETCH(bool, snaps);
        auto o = makeOverlay();
        Access a{*o};
        a.snapRects() = {QRect(200, 150, 300, 200)};
        // The left edge lies `gap` px right of the window's left edge.
        QRect r(200 + gap, 170 + 30, 100, 60);
        a.applyEdgeSnap(r);
        QCOMPARE(r.left(), snaps ? 200 : 200 + gap);
        QCOMPARE(r.right(), 200 + gap + 99); // right edge far from every candidate
        // The same through a real drag.
        a.snapRects() = {QRect(200, 150, 300, 200)};
        drag(o.get(), QPoint(200 + gap, 200), QPoint(299 + gap, 259));
        QCOMPARE(o->selection().left(), snaps ? 200 : 200 + gap);
    }

    void handlesResizeAndFlip()
    {
        auto o = makeOverlay();
        Access a{*o};
        a.snapRects().clear();
        a.selection() = QRect(100, 100, 200, 100);
        QCOMPARE(a.hitTestHandle(QPoint(299, 199)), CaptureOverlay::HandleBottomRight);
        QCOMPARE(a.hitTestHandle(QPoint(90, 149)), CaptureOverlay::HandleLeft);
        QCOMPARE(a.hitTestHandle(QPoint(199, 110)), CaptureOverlay::HandleTop);
        QCOMPARE(a.hitTestHandle(QPoint(200, 150)), CaptureOverlay::NoHandle);
        // Dragging the bottom-right handle past the top-left corner flips the selection.
        drag(o.get(), QPoint(299, 199), QPoint(50, 60));
        QCOMPARE(o->selection(), QRect(QPoint(50, 60), QPoint(100, 100)));
    }

    void resizingDropsAnnotationMovingKeepsIt()
    {
        auto o = makeOverlay();
        Access a{*o};
        a.snapRects().clear();
        drag(o.get(), QPoint(100, 100), QPoint(399, 299));
        a.setActiveTool(0);
        drag(o.get(), QPoint(150, 150), QPoint(200, 200)); // a rectangle
        a.counters().append(CounterItem{QPoint(10, 10), 0, Qt::red});
        a.texts().append(TextItem{QPoint(20, 20), QStringLiteral("hi"), 18, 2, Qt::red});
        QCOMPARE(a.shapes().size(), 1);
        QVERIFY(a.commands().canUndo());

        // Ctrl+drag from inside moves: the annotation stays.
        drag(o.get(), QPoint(250, 250), QPoint(270, 260), Qt::ControlModifier);
        QCOMPARE(o->selection(), QRect(120, 110, 300, 200));
        QCOMPARE(a.shapes().size(), 1);
        QCOMPARE(a.counters().size(), 1);

        // Resizing drops the annotation with its history.
        drag(o.get(), QPoint(419, 309), QPoint(450, 330));
        QCOMPARE(o->selection(), QRect(QPoint(120, 110), QPoint(450, 330)));
        QVERIFY(a.shapes().isEmpty());
        QVERIFY(a.texts().isEmpty());
        QVERIFY(a.counters().isEmpty());
        QVERIFY(!a.commands().canUndo());
    }

    void clickInsideConfirmsDragInsideMoves()
    {
        auto o = makeOverlay();
        QPointer<CaptureOverlay> guard(o.get());
        Access a{*o};
        a.snapRects().clear();
        a.selection() = QRect(100, 100, 200, 100);
        QSignalSpy confirmed(o.get(), &CaptureOverlay::confirmed);
        drag(o.get(), QPoint(150, 150), QPoint(170, 160));
        QCOMPARE(o->selection(), QRect(120, 110, 200, 100));
        QCOMPARE(confirmed.size(), 0);
        click(o.get(), QPoint(200, 150));
        QCOMPARE(confirmed.size(), 1);
        QCOMPARE(confirmed.first().first().value<QPixmap>().size(), QSize(200, 100));
        o.release(); // closed: it deletes itself
        QTRY_VERIFY(guard.isNull());
    }

    void nudges_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("left 1") << int(Qt::Key_Left) << false << QPoint(4, 100);
        QTest::newRow("shift+left stops at the edge") << int(Qt::Key_Left) << true << QPoint(0, 100);
        QTest::newRow("down 10") << int(Qt::Key_Down) << true << QPoint(5, 110);
        QTest::newRow("right 1") << int(Qt::Key_Right) << false << QPoint(6, 100);
    }
    void nudges()
    {
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(QPoint, topLeft);
        auto o = makeOverlay();
        Access a{*o};
        a.selection() = QRect(5, 100, 50, 50);
        QTest::keyClick(o.get(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(o->selection(), QRect(topLeft, QSize(50, 50)));
    }

    void fixedSizes()
    {
        // 1920x1080 output pixels on a ratio 1.5 screen: a 1280x720 logical selection.
        CaptureOverlay hi({solidSnapshot(QRect(0, 0, 1600, 1000), QRect(0, 0, 2400, 1500), 1.5, Qt::gray)});
        Access a{hi};
        a.selection() = QRect(10, 10, 100, 100);
        a.applyFixedSize(QSize(1920, 1080));
        QCOMPARE(hi.selection(), QRect(10, 10, 1280, 720));
        QCOMPARE(a.fixedOutputSize(), QSize(1920, 1080));

        // Too large for a 1280x720 screen at ratio 1: a toast, nothing changes.
        auto small = makeOverlay(QRect(0, 0, 1280, 720));
        Access b{*small};
        b.selection() = QRect(10, 10, 100, 100);
        b.applyFixedSize(QSize(1920, 1080));
        QCOMPARE(small->selection(), QRect(10, 10, 100, 100));
        QCOMPARE(b.fixedOutputSize(), QSize(-1, -1));
        QVERIFY(ToastNotification::current());
        QCOMPARE(ToastNotification::current()->body(), QStringLiteral("这个尺寸比屏幕还大，放不下"));
    }

    void labelAboveOrInsideTheSelection_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("inside");
        QTest::newRow("29") << 29 << true;
        QTest::newRow("30") << 30 << false;
    }
    void labelAboveOrInsideTheSelection()
    {
        QFETCH(int, top);
        QFETCH(bool, inside);
        auto o = makeOverlay();
        Access a{*o};
        a.selection() = QRect(100, top, 200, 100);
        render(*o);
        QCOMPARE(a.sizeLabelRect().topLeft(), inside ? QPoint(104, top + 4) : QPoint(100, top - 26));
        QCOMPARE(a.sizeLabelRect().height(), 20);
    }

    void rightOrMiddleButtonCancels_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("right") << int(Qt::RightButton);
        QTest::newRow("middle") << int(Qt::MiddleButton);
    }
    void rightOrMiddleButtonCancels()
    {
        QFETCH(int, button);
        auto *o = new CaptureOverlay({solidSnapshot(QRect(0, 0, 800, 600))});
        QPointer<CaptureOverlay> guard(o);
        Access a{*o};
        a.selection() = QRect(100, 100, 200, 100);
        a.counters().append(CounterItem{QPoint(10, 10), 0, Qt::red});
        QSignalSpy cancelled(o, &CaptureOverlay::cancelled);
        press(o, QPoint(150, 150), Qt::MouseButton(button));
        QCOMPARE(cancelled.size(), 1);
        QTRY_VERIFY(guard.isNull());
    }

    void escapeDeselectsBeforeItCancels()
    {
        auto *o = new CaptureOverlay({solidSnapshot(QRect(0, 0, 800, 600))});
        QPointer<CaptureOverlay> guard(o);
        Access a{*o};
        a.selection() = QRect(100, 100, 200, 100);
        a.counters().append(CounterItem{QPoint(10, 10), 0, Qt::red});
        a.selectedCounter() = 0;
        QSignalSpy cancelled(o, &CaptureOverlay::cancelled);
        QTest::keyClick(o, Qt::Key_Escape);
        QCOMPARE(a.selectedCounter(), -1);
        QCOMPARE(cancelled.size(), 0);
        QTest::keyClick(o, Qt::Key_Escape);
        QCOMPARE(cancelled.size(), 1);
        QTRY_VERIFY(guard.isNull());
    }

    void returnConfirmsOrPicks()
    {
        auto o = makeOverlay();
        QSignalSpy confirmed(o.get(), &CaptureOverlay::confirmed);
        QTest::keyClick(o.get(), Qt::Key_Return); // nothing selected: nothing happens
        QCOMPARE(confirmed.size(), 0);

        auto *picker = new CaptureOverlay({solidSnapshot(QRect(0, 0, 800, 600))});
        picker->setRegionPicker({QStringLiteral("录 MP4"), 22, QStringLiteral("录 GIF"), 22, QStringLiteral("mp4"),
                                 QStringLiteral("gif")});
        Access a{*picker};
        a.selection() = QRect(100, 100, 200, 100);
        QSignalSpy picked(picker, &CaptureOverlay::regionPickedForRecording);
        QTest::keyClick(picker, Qt::Key_Enter);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().at(0).toRect(), QRect(100, 100, 200, 100));
        QCOMPARE(picked.first().at(1).toString(), QStringLiteral("mp4"));
    }

    void toolKeysAndTheMagnifierKeys()
    {
        auto o = makeOverlay();
        Access a{*o};
        a.selection() = QRect(100, 100, 200, 100);
        a.cursorInside() = true;
        a.cursorPos() = a.magnifierPos() = QPoint(150, 150);
        a.setActiveToolById(QStringLiteral("ellipse"));
        QVERIFY(a.toolArmed());
        QVERIFY(!a.magnifierActive()); // a tool is armed over the selection
        // C does nothing there (the key falls through); R chooses the rectangle.
        QTest::keyClick(o.get(), Qt::Key_C);
        QVERIFY(!a.hudText().startsWith(QStringLiteral("✓")));
        QTest::keyClick(o.get(), Qt::Key_R);
        QCOMPARE(a.activeTool(), 0);
        QTest::keyClick(o.get(), Qt::Key_5);
        QCOMPARE(a.activeTool(), 4);
        QTest::keyClick(o.get(), Qt::Key_Tab);
        QCOMPARE(a.activeTool(), 5);
        QTest::keyClick(o.get(), Qt::Key_K);
        QCOMPARE(a.activeTool(), 11);
        QTest::keyClick(o.get(), Qt::Key_Tab);
        QCOMPARE(a.activeTool(), 0);
    }

    void hoverChainWithElements()
    {
        setWindows({{5, QRect(100, 100, 402, 303)}}); // widget-local 102,101 .. 499,400
        auto o = makeOverlay();
        Access a{*o};
        const QRect window(QPoint(102, 101), QPoint(499, 400));
        move(o.get(), QPoint(300, 300), Qt::NoButton);
        QCOMPARE(a.hoverChain(), QList<QRect>{window});

        // An element inset at most 2 px is the window itself; one inset 10 px on one side
        // stands for the window; one inset 30 px is a candidate of its own; small ones
        // (under 100 px) never count; two that differ by 2 px appear once.
        const QRect same(QPoint(103, 102), QPoint(498, 399));
        const QRect body(QPoint(102, 111), QPoint(499, 400));
        const QRect panel(QPoint(200, 200), QPoint(420, 380));
        const QRect panelTwin(QPoint(202, 202), QPoint(420, 380));
        const QRect tiny(QPoint(280, 280), QPoint(330, 330));
        o->onWindowElementsReady(5, {same, body, panel, panelTwin, tiny});
        QCOMPARE(a.hoverChain(), (QList<QRect>{panelTwin, body}));
        // The cursor rested, so the highlight stayed on the same region: the body
        // overlaps the window by more than 0.9.
        QCOMPARE(a.hoverRect(), body);

        // The wheel walks to the smaller candidate and stops there, and back up.
        QWheelEvent down(QPointF(300, 300), QPointF(300, 300), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(o.get(), &down);
        QCOMPARE(a.hoverRect(), panelTwin);
        QCoreApplication::sendEvent(o.get(), &down);
        QCOMPARE(a.hoverRect(), panelTwin);
        QWheelEvent up(QPointF(300, 300), QPointF(300, 300), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(o.get(), &up);
        QCoreApplication::sendEvent(o.get(), &up);
        QCOMPARE(a.hoverRect(), body);
    }

    void keptRectangleWhenNothingOverlapsEnough()
    {
        setWindows({{5, QRect(100, 100, 402, 303)}});
        auto o = makeOverlay();
        Access a{*o};
        const QRect window(QPoint(102, 101), QPoint(499, 400));
        move(o.get(), QPoint(300, 300), Qt::NoButton);
        // The window is now represented by an element inset 24 px on two sides, which
        // overlaps it by less than 0.9: the old highlight is kept in the chain at its
        // area position.
        const QRect nearWindow(QPoint(126, 125), QPoint(499, 400));
        const QRect panel(QPoint(200, 200), QPoint(420, 380));
        o->onWindowElementsReady(5, {nearWindow, panel});
        QCOMPARE(a.hoverRect(), window);
        QCOMPARE(a.hoverChain(), (QList<QRect>{panel, nearWindow, window}));
    }

    void maximisedWindowsAreNeverHovered()
    {
        setWindows({{1, QRect(0, 0, 800, 600)}, {2, QRect(50, 50, 200, 200)}});
        auto o = makeOverlay();
        Access a{*o};
        QCOMPARE(a.topWindowAt(QPoint(100, 100)), quint64(2));
        QCOMPARE(a.topWindowAt(QPoint(500, 500)), quint64(0));
        move(o.get(), QPoint(500, 500), Qt::NoButton);
        // Neither the maximised window nor the screen is below the threshold: the
        // screen itself is the last resort.
        QCOMPARE(a.hoverChain(), QList<QRect>{QRect(0, 0, 800, 600)});
    }

    // Element rectangles come from the worker later (queued), at once from the cache
    // (synchronously, inside the request), or not at all.
    void elementAnswersQueuedCachedAndAbsent()
    {
        setWindows({{9, QRect(100, 100, 402, 303)}});
        const QRect element(150, 150, 200, 200); // physical = logical at ratio 1
        A11yRegionService::instance()->setElementSource([element](quint64 hwnd) {
            return hwnd == 9 ? QList<QRect>{element} : QList<QRect>{};
        });
        {
            auto o = makeOverlay();
            Access a{*o};
            move(o.get(), QPoint(200, 200), Qt::NoButton);
            QCOMPARE(a.hoverChain().size(), 1); // the request is on its way
            QTRY_COMPARE(a.hoverChain().size(), 2);
            QCOMPARE(a.hoverChain().first(), element);
        }
        {
            // A new overlay asks again and is answered at once from the cache.
            auto o = makeOverlay();
            Access a{*o};
            QSignalSpy answers(A11yRegionService::instance(), &A11yRegionService::windowElementsReady);
            move(o.get(), QPoint(200, 200), Qt::NoButton);
            QCOMPARE(a.hoverChain().size(), 2);
            QCOMPARE(a.hoverChain().first(), element);
            QCOMPARE(answers.size(), 1);
            QTRY_COMPARE(answers.size(), 2); // the worker's fresh answer changes nothing
            QCOMPARE(a.hoverChain().size(), 2);
        }
        A11yRegionService::instance()->setElementSource({});
        A11yRegionService::instance()->clearForTesting();
        {
            auto o = makeOverlay();
            Access a{*o};
            QSignalSpy answers(A11yRegionService::instance(), &A11yRegionService::windowElementsReady);
            move(o.get(), QPoint(200, 200), Qt::NoButton);
            QTRY_COMPARE(answers.size(), 1); // an empty one
            QCOMPARE(a.hoverChain(), QList<QRect>{QRect(QPoint(102, 101), QPoint(499, 400))});
            render(*o); // the hint reads "点击锁定窗口" and nothing breaks without elements
        }
    }

    void externalPressStartsADrag()
    {
        auto o = makeOverlay(QRect(800, 0, 800, 600));
        Access a{*o};
        o->beginDragFromExternalPress(QPoint(100, 100)); // on the other screen
        QCOMPARE(a.mode(), CaptureOverlay::Idle);
        o->beginDragFromExternalPress(QPoint(900, 120));
        QCOMPARE(a.mode(), CaptureOverlay::NewSelection);
        move(o.get(), QPoint(300, 220));
        release(o.get(), QPoint(300, 220));
        QCOMPARE(o->selection(), QRect(QPoint(100, 120), QPoint(300, 220)));
        QVERIFY(QWidget::mouseGrabber() != o.get());
    }
};

int main(int argc, char **argv)
{
    const test::OffscreenScreens screens(R"([
        {"name": "left", "x": 0, "y": 0, "width": 800, "height": 600, "dpr": 1},
        {"name": "right", "x": 800, "y": 0, "width": 800, "height": 600, "dpr": 1.5}])");
    QApplication app(argc, argv);
    TestOverlaySelection t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_overlayselection.moc"
