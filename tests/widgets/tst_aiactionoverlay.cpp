/*
 * Checks a marker window that frames the target of an AI action, puts a text label beside it and
 * lets input through. An action sets the target and the label, a result then changes the colour
 * and starts a timer that hides the window, and a yielding state replaces the text while the user
 * is active. The tests read geometry, text, colour and state straight after each call and wait on
 * the event loop only for the cursor and the hide timer. The last test drives the same widget
 * through hooks held by the dispatcher, and clears them at the end because they outlive the
 * widget.
 */
#include "mcp/mcptooldispatcher.h"
#include "widgets/aiactionoverlay.h"
#include "widgettest.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

using namespace vorpix;

class TestAiActionOverlay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsHiddenAndPassive()
    {
        AiActionOverlay overlay;
        QVERIFY(!overlay.isVisible());
        const Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                      | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint
                                      | Qt::WindowTransparentForInput;
        // The whole set of flags is compared, so adding a flag to the overlay fails here just as
        // dropping one does.
        QCOMPARE(overlay.windowFlags(), flags);
        QVERIFY(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(overlay.testAttribute(Qt::WA_ShowWithoutActivating));
        overlay.markResult(true, QStringLiteral("完成")); // hidden: nothing happens
        QVERIFY(!overlay.isVisible());
        QCOMPARE(overlay.state(), AiActionOverlay::State::Running);
    }

    void pointAtTheCursor()
    {
        QCursor::setPos(300, 300);
        // The window system may apply the move late, and the overlay reads the cursor when it is
        // shown, so the position has to be settled first.
        QTRY_COMPARE(QCursor::pos(), QPoint(300, 300));
        AiActionOverlay overlay;
        // The point (0, 0) stands for no known point: the overlay falls back to the cursor, hence
        // a target at (300, 300) with no size.
        overlay.showActionAt(QPoint(0, 0), QStringLiteral("点击"), QStringLiteral("确定"));
        QVERIFY(overlay.isVisible());
        QCOMPARE(overlay.target(), QRect(QPoint(300, 300), QSize(0, 0)));
        QVERIFY(overlay.globalRing().isNull());
        const QRect label = overlay.globalLabel();
        // The label is 26 px high and starts 32 px above the target, which leaves a gap of 6 px:
        // it covers rows 268 to 293.
        QCOMPARE(label.topLeft(), QPoint(300, 300 - 32));
        QCOMPARE(label.height(), 26);
        QCOMPARE(overlay.geometry(), label);
        QCOMPARE(overlay.labelText(), QStringLiteral("点击 · 确定"));
        QCOMPARE(overlay.accentColor(), QColor(0xFF, 0x9F, 0x45));
    }

    void labelAboveOrBelowTheRing()
    {
        AiActionOverlay overlay;
        overlay.showAction(QRect(100, 200, 80, 30), QStringLiteral("输入"), QString());
        // The ring lies 3 px outside the target on each side: 100 - 3 = 97 and 80 + 6 = 86 across,
        // 200 - 3 = 197 and 30 + 6 = 36 down.
        QCOMPARE(overlay.globalRing(), QRect(97, 197, 86, 36));
        QCOMPARE(overlay.globalLabel().top(), 197 - 32);
        QCOMPARE(overlay.globalLabel().left(), 97);
        QCOMPARE(overlay.geometry(), overlay.globalRing().united(overlay.globalLabel()));

        // Less than 32 px of room above the ring: the label goes below it.
        overlay.showAction(QRect(100, 10, 80, 30), QStringLiteral("输入"), QString());
        const QRect ring = overlay.globalRing();
        QCOMPARE(ring.top(), 7);
        // QRect::bottom() is the last row inside the rectangle, 7 + 36 - 1 = 42 here, so the label
        // starts at 48. Above the ring it would have started at 7 - 32 = -25.
        QCOMPARE(overlay.globalLabel().top(), ring.bottom() + 6);
    }

    void longLabelIsKeptOnTheScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        AiActionOverlay overlay;
        // The target begins 40 px from the right edge, far too little for this label, which
        // therefore has to move left until its right side meets the edge.
        const QRect target(area.right() - 40, 300, 30, 30);
        overlay.showAction(target, QStringLiteral("拖动一个很长的操作名称"), QStringLiteral("从左侧列表到右侧"));
        QCOMPARE(overlay.globalLabel().right(), area.right());
        QCOMPARE(overlay.globalRing(), target.adjusted(-3, -3, 3, 3)); // the ring does not move
        // The width depends on the font, so the measurement repeats the label's size and weight;
        // the other 28 px are the room around the text.
        QFont font = overlay.font();
        font.setPointSizeF(9.5);
        font.setWeight(QFont::Bold);
        QCOMPARE(overlay.globalLabel().width(), QFontMetrics(font).horizontalAdvance(overlay.labelText()) + 28);
    }

    void textsAreCut()
    {
        AiActionOverlay overlay;
        // Details keep their first 24 characters and results their first 40, without an ellipsis;
        // the label is built from the cut texts.
        overlay.showAction(QRect(50, 100, 10, 10), QStringLiteral("点击"), QString(30, QLatin1Char('d')));
        QCOMPARE(overlay.detail(), QString(24, QLatin1Char('d')));
        overlay.markResult(false, QString(50, QLatin1Char('m')));
        QCOMPARE(overlay.resultText(), QString(40, QLatin1Char('m')));
        QCOMPARE(overlay.state(), AiActionOverlay::State::Failed);
        QCOMPARE(overlay.accentColor(), QColor(0xE5, 0x48, 0x4D));
        QCOMPARE(overlay.labelText(), QStringLiteral("点击 · %1 — %2").arg(QString(24, QLatin1Char('d')),
                                                                           QString(40, QLatin1Char('m'))));
    }

    void resultHidesAfterADelay()
    {
        AiActionOverlay overlay;
        overlay.showAction(QRect(50, 100, 10, 10), QStringLiteral("点击"), QString());
        overlay.markResult(true, QStringLiteral("完成"));
        QCOMPARE(overlay.state(), AiActionOverlay::State::Ok);
        QCOMPARE(overlay.accentColor(), QColor(0x37, 0xB3, 0x4A));
        QVERIFY(overlay.isVisible());
        // The timer is found by its object name, so renaming it in the overlay breaks this test.
        auto *hide = overlay.findChild<QTimer *>(QStringLiteral("hideTimer"));
        QVERIFY(hide);
        QVERIFY(hide->isActive());
        QCOMPARE(hide->interval(), 700);
        // Restarting the overlay's own timer with no delay runs its real timeout path without
        // waiting 700 ms.
        hide->start(0); // the delay is up
        QTRY_VERIFY(!overlay.isVisible());

        // A new action stops a pending hide.
        overlay.showAction(QRect(50, 100, 10, 10), QStringLiteral("点击"), QString());
        overlay.markResult(true, QString());
        // No events are processed from here to the next check of the timer, so it cannot run out
        // by itself: only showAction can have stopped it.
        QVERIFY(hide->isActive());
        overlay.showAction(QRect(400, 300, 20, 20), QStringLiteral("滚动"), QString());
        QVERIFY(!hide->isActive());
        QVERIFY(overlay.isVisible());
        QCOMPARE(overlay.target(), QRect(400, 300, 20, 20)); // only the second target is marked
        QCOMPARE(overlay.resultText(), QString());
    }

    void yielding()
    {
        // The second overlay below never gets a target and takes the cursor position instead.
        QCursor::setPos(200, 250);
        AiActionOverlay overlay;
        overlay.showAction(QRect(50, 100, 10, 10), QStringLiteral("点击"), QString());
        overlay.setYielding(false, 0); // not yielding: the action stays
        QVERIFY(overlay.isVisible());
        overlay.setYielding(true, 3);
        QCOMPARE(overlay.labelText(), QStringLiteral("你正在操作 · AI 已暂停 3s"));
        QCOMPARE(overlay.accentColor(), QColor(0xF5, 0xA5, 0x24));
        QCOMPARE(overlay.target(), QRect(50, 100, 10, 10)); // a real target is kept
        // The end of a yield hides the marker; it does not bring back the action shown before it.
        overlay.setYielding(false, 0);
        QVERIFY(!overlay.isVisible());

        AiActionOverlay fresh;
        // With 0 seconds the label leaves out the countdown.
        fresh.setYielding(true, 0);
        QCOMPARE(fresh.labelText(), QStringLiteral("你正在操作 · AI 已暂停"));
        QCOMPARE(fresh.target(), QRect(QPoint(200, 250), QSize(0, 0)));
        QVERIFY(fresh.isVisible());
        fresh.hideNow();
        QVERIFY(!fresh.isVisible());
        // Hiding leaves the state as it was, so state() alone does not tell whether the marker is
        // on screen.
        QCOMPARE(fresh.state(), AiActionOverlay::State::Yielding);
    }

    void dispatcherHooksDriveTheOverlay()
    {
        // On the heap, so that the overlay can be destroyed while the dispatcher still holds its
        // hooks.
        auto *overlay = new AiActionOverlay;
        McpToolDispatcher::setActionOverlayHooks(overlay->dispatcherHooks());
        auto &hooks = McpToolDispatcher::actionOverlayHooks();
        // An empty rectangle makes the hook use the point; in the next call a real rectangle wins
        // over the same point.
        hooks.show(QRect(), QPoint(120, 140), QStringLiteral("点击"), QStringLiteral("坐标"));
        QCOMPARE(overlay->target(), QRect(QPoint(120, 140), QSize(0, 0)));
        hooks.show(QRect(10, 60, 30, 30), QPoint(120, 140), QStringLiteral("点击"), QStringLiteral("按钮"));
        QCOMPARE(overlay->target(), QRect(10, 60, 30, 30));
        hooks.result(true, QStringLiteral("好"));
        QCOMPARE(overlay->state(), AiActionOverlay::State::Ok);
        hooks.yielding(true, false);
        QCOMPARE(overlay->labelText(), QStringLiteral("你正在操作 · AI 已暂停"));
        // A replay the user started is theirs: it does not speak of an AI.
        hooks.yielding(true, true);
        QCOMPARE(overlay->labelText(), QStringLiteral("你正在操作 · 回放已暂停"));
        hooks.hide();
        QVERIFY(!overlay->isVisible());
        delete overlay;
        hooks.show(QRect(1, 1, 5, 5), QPoint(), QStringLiteral("x"), QString()); // gone: nothing happens
        hooks.result(false, QString());
        // The hooks belong to the dispatcher, not to the overlay, and would otherwise stay set
        // after this test.
        McpToolDispatcher::setActionOverlayHooks({});
        QVERIFY(!McpToolDispatcher::actionOverlayHooks().show);
    }
};

VORPIX_WIDGET_TEST_MAIN(TestAiActionOverlay)

#include "tst_aiactionoverlay.moc"
