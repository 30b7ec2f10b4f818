/*
 * Drives the live annotation overlay through real widget events on three simulated screens, and
 * checks its canvases, shared history, tools and text editing. startLive opens a root overlay on
 * the first screen, which brings up one more canvas for each other screen; undo, the toolbar and
 * the history are reached through the root. Strokes are sent as mouse events and judged by the
 * committed image of a canvas. Overlays delete themselves after closing, so tests do not delete
 * them, and cleanup waits until they are gone. The screens exist only because main sets up the
 * platform before the application is created.
 */
#include "annotate/annotateoverlay.h"
#include "annotate/annotatetoolbar.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vorpix;

namespace {

// Counts pixels with an alpha above 100, so faint antialiased edges do not count. A result of 0
// means no solid ink, not necessarily an untouched image.
int opaquePixels(const QImage &image)
{
    int n = 0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            n += qAlpha(argb.pixel(x, y)) > 100 ? 1 : 0;
    return n;
}

// Looks at the 7x7 pixels around the point, so a check does not depend on the exact width or
// rounding of a stroke. Points outside the image are skipped, which allows checks near an edge.
bool paintedNear(const QImage &image, const QPoint &p)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = p.y() - 3; y <= p.y() + 3; ++y)
        for (int x = p.x() - 3; x <= p.x() + 3; ++x)
            if (argb.rect().contains(x, y) && qAlpha(argb.pixel(x, y)) > 100)
                return true;
    return false;
}

// Draws one straight stroke: press, a single move to the midpoint, release at the end. Coordinates
// are local to the given canvas, and the events go straight to it, whatever window has the focus.
void stroke(QWidget *canvas, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    // The move is built by hand to carry the left button as held down; a move without a held
    // button would be mere hovering, not a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF((from + to) / 2), canvas->mapToGlobal(QPointF((from + to) / 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
}

// A live annotation on every screen, with the pen selected.
AnnotateOverlay *startLive()
{
    auto *root = new AnnotateOverlay(nullptr);
    root->startOnScreen(QGuiApplication::screens().first());
    return root;
}

} // namespace

class TestAnnotateOverlay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this after each test. Closing the roots is enough, because the other canvases
    // end with theirs.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *a = qobject_cast<AnnotateOverlay *>(w); a && a->root() == a)
                a->close();
        // Deletion happens later, in the event loop, so the list of windows is read afresh on
        // every try. Without the wait, an overlay of one test could still be alive in the next.
        QTRY_VERIFY([] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<AnnotateOverlay *>(w))
                    return false;
            return true;
        }());
    }

    void toolbarStartsOnPen()
    {
        AnnotateToolbar bar;
        QCOMPARE(bar.activeTool(), std::optional<AnnotateTool>(Pen));
        QVERIFY(!bar.findChild<QToolButton *>(QStringLiteral("undo"))->isEnabled());
        QVERIFY(!bar.findChild<QToolButton *>(QStringLiteral("redo"))->isEnabled());
        // The pointer tool shows no shortcut in its text, whereas tools with a key carry it in
        // brackets.
        QCOMPARE(bar.toolButton(Pointer)->text(), QStringLiteral("指针"));
        QCOMPARE(bar.toolButton(Pen)->text(), QStringLiteral("画笔(P)"));
        QCOMPARE(AnnotateToolbar::toolForKey(Qt::Key_O), std::optional<AnnotateTool>(Ellipse));
        QCOMPARE(AnnotateToolbar::toolForKey(Qt::Key_X), std::nullopt);
        QSignalSpy clicked(&bar, &AnnotateToolbar::colorClicked);
        bar.findChild<QToolButton *>(QStringLiteral("color"))->click();
        QCOMPARE(clicked.count(), 1);
        // The spy is created after the bar, so it counts the click on Rect and nothing the bar did
        // while starting on the pen.
        QSignalSpy selected(&bar, &AnnotateToolbar::toolSelected);
        bar.toolButton(Rect)->click();
        QCOMPARE(bar.activeTool(), std::optional<AnnotateTool>(Rect));
        QCOMPARE(selected.count(), 1);
    }

    void threeScreensTwoSecondaries()
    {
        // Depends on the screen file written in main. On any other set of screens the test stops
        // here, before it indexes canvases.
        QCOMPARE(QGuiApplication::screens().size(), 3);
        AnnotateOverlay *root = startLive();
        const QList<AnnotateOverlay *> all = root->canvases();
        QCOMPARE(all.size(), 3);
        QCOMPARE(all.at(1)->root(), root);
        // Canvases follow the order of QGuiApplication::screens(), with the root at index 0; other
        // tests rely on this when they pick a canvas by index.
        QCOMPARE(all.at(1)->geometry(), QGuiApplication::screens().at(1)->geometry());
        QVERIFY(!root->isPassthrough());
        QCOMPARE(root->currentTool(), Pen);
    }

    // A stroke shows only on its own screen; undo walks back through all screens in
    // the order the strokes were drawn.
    void strokesStayOnTheirScreenUndoIsGlobal()
    {
        AnnotateOverlay *root = startLive();
        AnnotateOverlay *second = root->canvases().at(1);
        stroke(second, QPoint(100, 100), QPoint(300, 100));
        stroke(root, QPoint(100, 400), QPoint(300, 400));
        QVERIFY(paintedNear(second->committedImage(), QPoint(200, 100)));
        QVERIFY(!paintedNear(second->committedImage(), QPoint(200, 400)));
        QVERIFY(paintedNear(root->committedImage(), QPoint(200, 400)));
        QVERIFY(!paintedNear(root->committedImage(), QPoint(200, 100)));
        // The key goes to the second canvas, yet the stroke on the root disappears, because it was
        // drawn last. The order of drawing decides, not the canvas that has the key.
        QTest::keyClick(second, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!paintedNear(root->committedImage(), QPoint(200, 400)));
        QVERIFY(paintedNear(second->committedImage(), QPoint(200, 100)));
        root->undo();
        QCOMPARE(opaquePixels(second->committedImage()), 0);
        QVERIFY(root->toolbar()->findChild<QToolButton *>(QStringLiteral("redo"))->isEnabled());
    }

    void clearThenUndoRestores()
    {
        AnnotateOverlay *root = startLive();
        // Clearing an empty canvas adds no step; otherwise the first undo would appear to do
        // nothing.
        root->clearCanvas();
        QCOMPARE(root->stack().size(), 0);
        stroke(root, QPoint(50, 50), QPoint(250, 80));
        const int painted = opaquePixels(root->committedImage());
        QVERIFY(painted > 0);
        // Clearing by key is a step in the history, so a single undo brings back all the ink at
        // once.
        QTest::keyClick(root, Qt::Key_C);
        QCOMPARE(opaquePixels(root->committedImage()), 0);
        root->undo();
        QCOMPARE(opaquePixels(root->committedImage()), painted);
    }

    void pointerModeDrawsNothing()
    {
        AnnotateOverlay *root = startLive();
        root->toolbar()->toolButton(Pointer)->click();
        QVERIFY(root->isPassthrough());
        // These events reach the widget directly, past any click-through of the window system, so
        // the overlay itself has to ignore them in pointer mode.
        stroke(root, QPoint(50, 50), QPoint(250, 80));
        QCOMPARE(root->stack().size(), 0);
        root->toolbar()->toolButton(Line)->click();
        QVERIFY(!root->isPassthrough());
        QCOMPARE(root->currentTool(), Line);
    }

    void closingAnyCanvasEndsOnce()
    {
        // Guarded pointers, since both canvases delete themselves during the test and a plain
        // pointer would dangle.
        QPointer<AnnotateOverlay> root = startLive();
        QSignalSpy exited(root.data(), &AnnotateOverlay::exited);
        QPointer<AnnotateOverlay> third = root->canvases().at(2);
        third->close();
        QTRY_VERIFY(!root);
        QVERIFY(!third);
        // Closing a secondary canvas takes down the whole set, but listeners hear of it once, not
        // once per canvas.
        QCOMPARE(exited.count(), 1);
    }

    void thicknessAndTextSizeLimits()
    {
        AnnotateOverlay *root = startLive();
        // 40 steps of 2 add up to 80, more than the whole range, so the value must stop at 60
        // wherever it started. The 70 key presses then do the same for the lower end, from 60 down
        // to 1.
        for (int i = 0; i < 40; ++i)
            root->stepThickness(2);
        QCOMPARE(root->thickness(), 60);
        for (int i = 0; i < 70; ++i)
            QTest::keyClick(root, Qt::Key_BracketLeft);
        QCOMPARE(root->thickness(), 1);
        // With the text tool active the same call changes the text size instead, which has its own
        // upper limit: 60 steps of 2 would add 120, and it stops at 96.
        root->applyTool(Text);
        for (int i = 0; i < 60; ++i)
            root->stepThickness(2);
        QCOMPARE(root->textPx(), 96);
    }

    // A stroke keeps only the area it painted; the history stays small.
    void strokeKeepsOnlyItsArea()
    {
        AnnotateOverlay *root = startLive();
        stroke(root, QPoint(100, 100), QPoint(140, 110));
        // The bytes of one full copy of the canvas at 4 per pixel: 1,920,000 for 800x600. The
        // stroke must stay below a tenth of that, and above 0, so that a history that counts
        // nothing fails too.
        const qint64 full = qint64(root->width()) * root->height() * 4;
        QVERIFY(root->historyBytes() > 0);
        QVERIFY2(root->historyBytes() * 10 < full, qPrintable(QString::number(root->historyBytes())));
    }

    // The oldest strokes leave the history at its limit, but not the screen.
    void strokesBeyondTheLimitStayDrawn()
    {
        AnnotateOverlay *root = startLive();
        stroke(root, QPoint(20, 20), QPoint(60, 20));
        // With the stroke before the loop this makes one more than the limit. The short strokes
        // form a grid, 20 to a row and 30 px apart: i = 21 goes from (130, 130) to (140, 130). All
        // lie at y = 100 or lower down, so ink found at (40, 20) can only be from the first
        // stroke.
        for (int i = 0; i < CommandStack::kLimit; ++i)
            stroke(root, QPoint(100 + (i % 20) * 30, 100 + (i / 20) * 30), QPoint(110 + (i % 20) * 30, 100 + (i / 20) * 30));
        QVERIFY(root->stack().hasDroppedCommands());
        QVERIFY(paintedNear(root->committedImage(), QPoint(40, 20)));
    }

    // Re-editing a text is a step of its own: undo shows the old text again.
    void textReeditIsUndoable()
    {
        AnnotateOverlay *root = startLive();
        root->applyTool(Text);
        QTest::mouseClick(root, Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(root->textEditor());
        QTest::keyClicks(root->textEditor(), QStringLiteral("first"));
        QTest::keyClick(root->textEditor(), Qt::Key_Return);
        // The editor may be removed a little after Return, so this waits for it before the history
        // is read.
        QTRY_VERIFY(!root->textEditor());
        QCOMPARE(root->stack().index(), 1);
        const QImage before = root->committedImage();
        QVERIFY(opaquePixels(before) > 0);

        // This point lies inside the text placed at (100, 100), so the click reopens that text
        // instead of starting a new one. The next checks depend on it.
        QTest::mouseClick(root, Qt::LeftButton, {}, QPoint(110, 110));
        QVERIFY(root->textEditor());
        QCOMPARE(root->textEditor()->text(), QStringLiteral("first"));
        root->textEditor()->setText(QStringLiteral("WWWWWWWWWW"));
        QTest::keyClick(root->textEditor(), Qt::Key_Return);
        QTRY_VERIFY(!root->textEditor());
        // The edit is a second command; the first is not rewritten, which is what lets undo return
        // to it.
        QCOMPARE(root->stack().index(), 2);
        QVERIFY(root->committedImage() != before);
        root->undo();
        // Compares whole images: undo has to remove the wider new text completely and put the old
        // one back pixel for pixel.
        QCOMPARE(root->committedImage(), before);
    }
};

// Written out instead of using QTEST_MAIN, because the platform must be chosen before QApplication
// is constructed; setting the variable later would have no effect.
int main(int argc, char **argv)
{
    // Three screens side by side.
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    // Without the screen file the tests would run on the wrong screens, so the program ends with
    // an error code before any of them starts.
    if (!config.open(QIODevice::WriteOnly))
        return 2;
    config.write(R"({"screens":[
        {"name":"s1","x":0,"y":0,"width":800,"height":600,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},
        {"name":"s2","x":800,"y":0,"width":800,"height":600,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},
        {"name":"s3","x":1600,"y":0,"width":640,"height":480,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    // Closing writes out the buffered text, so the platform plugin finds the complete file when it
    // loads.
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestAnnotateOverlay tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_annotateoverlay.moc"
