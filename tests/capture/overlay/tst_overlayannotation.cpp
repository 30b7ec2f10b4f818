// Annotating on the region overlay: gestures, objects, shape editing, undo, the line
// editors, and property edits from the tool bar.
#include "annotate/floatingtoolbar.h"
#include "annotate/tools/countertool.h"
#include "annotate/tools/tool.h"
#include "../overlaytesting.h"
#include "platform/fake/fakeplatform.h"

#include <QLineEdit>
#include <QSignalSpy>


using namespace vorpix;
using namespace vorpix::test;

namespace {

using Access = CaptureOverlayTestAccess;

// An overlay over an 800x600 screen with the selection 100,100 400x300 and a tool.
OverlayPtr annotating(const QString &toolId = QStringLiteral("rect"))
{
    // The screen starts at 0,0, so widget and screen coordinates agree in these tests.
    OverlayPtr o(new CaptureOverlay({solidSnapshot(QRect(0, 0, 800, 600), Qt::white)}));
    Access a{*o};
    // Access hands out references to the overlay's own state. Assigning here replaces the mouse
    // drag that would otherwise make the selection, so no gesture precedes the test's own.
    a.selection() = QRect(100, 100, 400, 300);
    a.setActiveToolById(toolId);
    return o;
}

// A point of the selection in widget coordinates.
QPoint at(int x, int y)
{
    // Mouse helpers take widget positions, while shapes, texts and counters are stored relative to
    // the selection. The 100s have to match the selection's top-left corner set in annotating().
    return QPoint(100 + x, 100 + y);
}

// setText() replaces the whole content and sends no key events. The tests send Return, Escape and
// Ctrl+Z separately, since those keys decide what becomes of the edit.
void typeInto(QLineEdit *editor, const QString &text)
{
    editor->setText(text);
}

} // namespace

// Each test builds its own overlay, drives it with mouse events, keys or tool bar signals, and
// reads the outcome through Access. Two things are usually checked together: the stored objects
// and commands(), the undo history. An edit should add exactly the steps a user would expect to
// undo, and a cancelled one none.
class TestOverlayAnnotation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row. The fake platform's window list is shared by the
    // whole process, so entries from one test would otherwise reach the next overlay.
    void init() { platform::fake::windows().clear(); }

    void oneShapeAndOneUndoStepPerDrag()
    {
        auto o = annotating();
        Access a{*o};
        drag(o.get(), at(40, 40), at(140, 90));
        QCOMPARE(a.shapes().size(), 1);
        QCOMPARE(a.shapes().first().kind, shapekind::Rect);
        // Stored relative to the selection: the drag began at widget position 140,140 and p1 is
        // 40,40.
        QCOMPARE(a.shapes().first().p1, QPoint(40, 40));
        QCOMPARE(a.shapes().first().p2, QPoint(140, 90));
        QCOMPARE(a.commands().size(), 1);

        // Undo empties, redo brings it back, a new edit after an undo drops the redo step.
        QTest::keyClick(o.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(a.shapes().isEmpty());
        QTest::keyClick(o.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(a.shapes().size(), 1);
        QTest::keyClick(o.get(), Qt::Key_Z, Qt::ControlModifier);
        drag(o.get(), at(200, 200), at(250, 250));
        QCOMPARE(a.shapes().size(), 1);
        // The start point tells the new shape from the undone one; the count alone would be 1 in
        // both cases.
        QCOMPARE(a.shapes().first().p1, QPoint(200, 200));
        QVERIFY(!a.commands().canRedo());
    }

    void tinyDragsCommitNothing_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<int>("shapes");
        // One pixel of movement in total commits nothing, two commit a shape. The diagonal (1, 1)
        // counts as two, one on each axis.
        QTest::newRow("rect 1 px") << "rect" << QPoint(1, 0) << 0;
        QTest::newRow("arrow 1 px") << "arrow" << QPoint(0, 1) << 0;
        QTest::newRow("line 2 px") << "line" << QPoint(1, 1) << 1;
        QTest::newRow("ellipse 2 px") << "ellipse" << QPoint(2, 0) << 1;
    }
    void tinyDragsCommitNothing()
    {
        QFETCH(QString, tool);
        QFETCH(QPoint, delta);
        QFETCH(int, shapes);
        auto o = annotating(tool);
        Access a{*o};
        press(o.get(), at(50, 50));
        move(o.get(), at(50, 50) + delta);
        release(o.get(), at(50, 50) + delta);
        QCOMPARE(a.shapes().size(), shapes);
        // The same number serves for the undo steps: a dropped drag must not leave an empty step
        // behind.
        QCOMPARE(a.commands().size(), shapes);
    }

    void stampIsCommittedOnPress()
    {
        auto o = annotating(QStringLiteral("stamp"));
        Access a{*o};
        press(o.get(), at(40, 40));
        QCOMPARE(a.shapes().size(), 1);
        QCOMPARE(a.shapes().first().kind, shapekind::Stamp);
        QCOMPARE(a.shapes().first().p1, QPoint(40, 40));
        // A stamp has no extent of its own making, so both points are the pressed one.
        QCOMPARE(a.shapes().first().p2, QPoint(40, 40));
        QCOMPARE(a.shapes().first().text, QStringLiteral("✓"));
        // The stamp was finished by the press. The rest of the gesture must neither stretch it nor
        // add another, and the overlay has to be idle afterwards.
        move(o.get(), at(90, 90));
        release(o.get(), at(90, 90));
        QCOMPARE(a.shapes().size(), 1);
        QCOMPARE(a.mode(), CaptureOverlay::Idle);
    }

    void pressOnAShapeEditsItInsteadOfDrawing()
    {
        auto o = annotating();
        Access a{*o};
        drag(o.get(), at(40, 40), at(140, 90));
        // A click on its outline (away from the handles) selects it and records nothing.
        click(o.get(), at(65, 40));
        // The point 65,40 lies on the top edge, between the corner at x 40 and the middle at x 90.
        // Selecting is not an edit, so the history stays at one step.
        QCOMPARE(a.selectedShape(), 0);
        QCOMPARE(a.commands().size(), 1);
        // A drag on it moves it: one more step.
        drag(o.get(), at(65, 40), at(85, 60));
        QCOMPARE(a.shapes().size(), 1);
        // The drag moved by (20, 20), so both corners shift by that much and the size stays
        // 100x50.
        QCOMPARE(a.shapes().first().p1, QPoint(60, 60));
        QCOMPARE(a.shapes().first().p2, QPoint(160, 110));
        QCOMPARE(a.commands().size(), 2);
        // The top-left handle dragged past the bottom-right corner: normalised.
        drag(o.get(), at(60, 60), at(230, 130));
        // The corner at 160,110 stays fixed while the handle goes to 230,130, beyond it. The fixed
        // corner is now the upper left one, so it becomes p1 and the dragged one p2.
        QCOMPARE(a.shapes().first().p1, QPoint(160, 110));
        QCOMPARE(a.shapes().first().p2, QPoint(230, 130));
    }

    void pressOnATextWithTheRectToolDraws()
    {
        auto o = annotating();
        Access a{*o};
        a.texts().append(TextItem{QPoint(50, 50), QStringLiteral("label"), 18, 2, Qt::red});
        // The press lands on the label, 5 px in from its position. Unlike a press on a shape, it
        // starts a new rect and leaves the text where it was.
        drag(o.get(), at(55, 55), at(150, 120));
        QCOMPARE(a.shapes().size(), 1);
        QCOMPARE(a.texts().first().pos, QPoint(50, 50));
    }

    void magicMosaicMovesByItsOffset()
    {
        auto o = annotating(QStringLiteral("mosaic"));
        Access a{*o};
        click(o.get(), at(60, 60)); // a click fills the area of similar colour
        QCOMPARE(a.shapes().size(), 1);
        QCOMPARE(a.shapes().first().kind, shapekind::MagicMosaic);
        // With nothing selected, the drag has to find the shape by the region it covers, far from
        // the clicked point.
        a.selectedShape() = -1;
        // The whole white selection is the region: drag it by (15, 5).
        drag(o.get(), at(200, 200), at(215, 205));
        // A move leaves p1 at the clicked point and goes into dx and dy instead: 215 - 200 = 15
        // and 205 - 200 = 5.
        QCOMPARE(a.shapes().first().p1, QPoint(60, 60));
        QCOMPARE(a.shapes().first().dx, 15);
        QCOMPARE(a.shapes().first().dy, 5);
    }

    void deletingACounterRenumbersTheRest()
    {
        auto o = annotating(QStringLiteral("counter"));
        Access a{*o};
        // The clicks are 60 px apart, more than the 46 px disc, so each one adds a counter and
        // does not press on its neighbour.
        click(o.get(), at(30, 30));
        click(o.get(), at(90, 30));
        click(o.get(), at(150, 30));
        QCOMPARE(a.counters().size(), 3);
        QCOMPARE(a.commands().size(), 3);
        // Select the first (a press on it) and delete it.
        click(o.get(), at(30, 30));
        QCOMPARE(a.selectedCounter(), 0);
        QTest::keyClick(o.get(), Qt::Key_Delete);
        QCOMPARE(a.counters().size(), 2);
        // The list closes up after the deletion, so the former second counter is now at index 0
        // and is drawn as 1.
        QCOMPARE(a.counters().at(0).pos, QPoint(90, 30));
        // Three additions and one deletion; the click that selected the counter added no step.
        QCOMPARE(a.commands().size(), 4);

        // The image shows the two that are left as 1 and 2.
        // At size level 3: 46 px discs with a 3 px ring and 26 px numbers.
        const QImage shot = o->composeSelection().toImage();
        // The reference below is drawn with the measures of level 3, so the level is checked
        // first. Otherwise a changed default size would only show as an unexplained image
        // difference.
        QCOMPARE(a.counters().at(0).size, 3);
        QCOMPARE(a.counters().at(1).size, 3);
        // The counters go onto a transparent layer that is then drawn over white. Smooth edges
        // painted straight onto white can round differently, and the comparison below is exact.
        QPixmap layer(QSize(400, 300));
        layer.fill(Qt::transparent);
        {
            // The block ends the painter before the layer is used as a source; a pixmap should not
            // be read while a painter is still active on it.
            QPainter p(&layer);
            test::drawReferenceCounter(p, QPoint(90, 30), 1, 46, 3, 26, a.counters().at(0).color);
            test::drawReferenceCounter(p, QPoint(150, 30), 2, 46, 3, 26, a.counters().at(1).color);
        }
        QPixmap expected = QPixmap::fromImage(solidImage(QSize(400, 300), Qt::white));
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawPixmap(QRect(0, 0, 400, 300), layer);
        }
        // Both sides are brought to one format, so only the pixel colours can make them differ.
        QCOMPARE(shot.convertToFormat(QImage::Format_RGB32), expected.toImage().convertToFormat(QImage::Format_RGB32));
    }

    void calloutsKeepTheirAnchorInside()
    {
        auto o = annotating(QStringLiteral("callout"));
        Access a{*o};
        click(o.get(), at(20, 250));
        QCOMPARE(a.callouts().size(), 1);
        // The click is 20 px from the left and 50 px from the bottom of the 400x300 selection. The
        // anchor ends at both limits, 4 px inside: x 4 and y 300 - 4 = 296.
        QCOMPARE(a.callouts().first().anchor, QPoint(4, 300 - 4));
        QVERIFY(a.callouts().first().numbered);
        QVERIFY(a.textEditor());
        // A new callout gets its first snapshot when its editor commits.
        QCOMPARE(a.commands().size(), 0);
        typeInto(a.textEditor(), QStringLiteral("note"));
        QTest::keyClick(a.textEditor(), Qt::Key_Return);
        QCOMPARE(a.callouts().first().text, QStringLiteral("note"));
        // Placing the callout and typing its text make a single step, so one undo removes both.
        QCOMPARE(a.commands().size(), 1);
    }

    void textEditorRoundTrips()
    {
        auto o = annotating(QStringLiteral("text"));
        Access a{*o};
        click(o.get(), at(30, 30));
        QVERIFY(a.textEditor());
        typeInto(a.textEditor(), QStringLiteral("   spaced   "));
        QTest::keyClick(a.textEditor(), Qt::Key_Return);
        QCOMPARE(a.texts().size(), 1);
        // Surrounding spaces are trimmed on commit.
        QCOMPARE(a.texts().first().text, QStringLiteral("spaced"));
        QCOMPARE(a.commands().size(), 1);

        // Double-click, change, Esc: the text keeps its string and nothing is recorded.
        QTest::mouseDClick(o.get(), Qt::LeftButton, Qt::NoModifier, at(35, 35));
        QVERIFY(a.textEditor());
        // Reopening fills the editor with the stored, trimmed text.
        QCOMPARE(a.textEditor()->text(), QStringLiteral("spaced"));
        typeInto(a.textEditor(), QStringLiteral("changed"));
        QTest::keyClick(a.textEditor(), Qt::Key_Escape);
        QVERIFY(!a.textEditor());
        QCOMPARE(a.texts().first().text, QStringLiteral("spaced"));
        QCOMPARE(a.commands().size(), 1);

        // Double-click, clear, Enter: the text goes, in one undo step.
        QTest::mouseDClick(o.get(), Qt::LeftButton, Qt::NoModifier, at(35, 35));
        // Committing an empty editor deletes the text it was opened on. Escape, tried just before,
        // would have kept it.
        typeInto(a.textEditor(), QString());
        QTest::keyClick(a.textEditor(), Qt::Key_Return);
        QVERIFY(a.texts().isEmpty());
        QCOMPARE(a.commands().size(), 2);
        // Sent to the overlay, as the editor closed on Return; the deletion is undone and the text
        // is back.
        QTest::keyClick(o.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(a.texts().size(), 1);
    }

    void ctrlZInAnEmptyEditorCancels()
    {
        auto o = annotating(QStringLiteral("text"));
        Access a{*o};
        click(o.get(), at(40, 40));
        QVERIFY(a.textEditor());
        // The key goes to the editor, not to the overlay. With nothing typed there is nothing to
        // undo inside it, so the shortcut closes it.
        QTest::keyClick(a.textEditor(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!a.textEditor());
        QVERIFY(a.texts().isEmpty());

        click(o.get(), at(40, 40));
        typeInto(a.textEditor(), QStringLiteral("   "));
        a.undoFromToolbar(); // only spaces: cancels, undoes nothing
        QVERIFY(!a.textEditor());
        QCOMPARE(a.commands().size(), 0);
    }

    void calloutEscape()
    {
        auto o = annotating(QStringLiteral("callout"));
        Access a{*o};
        click(o.get(), at(50, 50));
        // A callout that was never committed has no earlier text to return to, so Escape removes
        // it entirely. The reopened one further down gets its old text back instead.
        QTest::keyClick(a.textEditor(), Qt::Key_Escape);
        QVERIFY(a.callouts().isEmpty());
        QCOMPARE(a.commands().size(), 0);

        click(o.get(), at(50, 50));
        typeInto(a.textEditor(), QStringLiteral("first"));
        QTest::keyClick(a.textEditor(), Qt::Key_Return);
        // Reopened, typed into (the callout follows live), then Esc restores.
        QTest::mouseDClick(o.get(), Qt::LeftButton, Qt::NoModifier, at(55, 55));
        QVERIFY(a.textEditor());
        typeInto(a.textEditor(), QStringLiteral("second"));
        // The item already holds the uncommitted text here, so Escape has to write the old string
        // back and not merely close the editor.
        QCOMPARE(a.callouts().first().text, QStringLiteral("second"));
        QTest::keyClick(a.textEditor(), Qt::Key_Escape);
        QCOMPARE(a.callouts().first().text, QStringLiteral("first"));
        QCOMPARE(a.commands().size(), 1);
    }

    void editorsKeepTheirMinimumWidthAtTheEdge()
    {
        OverlayPtr o(new CaptureOverlay({solidSnapshot(QRect(0, 0, 800, 600))}));
        Access a{*o};
        // The selection touches the right edge of the screen. An editor at x 90 in it has 10 px
        // left, yet must still be at least 120 px wide.
        a.selection() = QRect(700, 100, 100, 100);
        a.setActiveToolById(QStringLiteral("text"));
        a.spawnInlineTextEditor(QPoint(90, 10), -1);
        QVERIFY(a.textEditor()->width() >= 120);
        // Closes the text editor first, so that textEditor() below refers to the one for the
        // callout.
        a.cancelActiveEdit();
        a.callouts().append(CalloutItem{QPoint(60, 10), QPoint(4, 90), QString(), true, 16, 3, Qt::red});
        a.spawnCalloutTextEditor(0);
        QVERIFY(a.textEditor()->width() >= 80);
    }

    void colourRunsMergeIntoOneStep()
    {
        auto o = annotating(QStringLiteral("counter"));
        Access a{*o};
        click(o.get(), at(30, 30));
        click(o.get(), at(90, 30));
        // Appended directly, without a gesture, so nothing has recorded it yet. The snapshot puts
        // it into the history before base is read, and the steps counted from there belong to the
        // colour changes.
        a.callouts().append(CalloutItem{QPoint(200, 200), QPoint(150, 250), QStringLiteral("c"), true, 16, 3, Qt::red});
        a.pushSnapshot();
        const int base = a.commands().size();
        const QColor original = a.counters().at(0).color;
        a.selectedCounter() = 0;
        // Three colours in a row on the same counter, as when trying out swatches, should count as
        // one step.
        for (const QColor &c : {QColor(Qt::green), QColor(Qt::blue), QColor(Qt::yellow)})
            Q_EMIT a.toolbar()->colorChanged(c);
        QCOMPARE(a.counters().at(0).color, QColor(Qt::yellow));
        QCOMPARE(a.commands().size(), base + 1);
        Q_EMIT a.toolbar()->undoRequested();
        // One undo leads from yellow straight to the first colour and does not stop at blue or
        // green.
        QCOMPARE(a.counters().at(0).color, original);

        // One edit on a counter and one on a callout are two steps.
        const int before = a.commands().index();
        a.selectedCounter() = 1;
        Q_EMIT a.toolbar()->colorChanged(Qt::green);
        // The counter is deselected first, so the next colour goes to the callout.
        a.selectedCounter() = -1;
        a.selectedCallout() = 0;
        Q_EMIT a.toolbar()->colorChanged(Qt::green);
        // Equal colours on different objects must not merge. The position in the history is
        // compared because the undo above left a step that could be redone, which a new edit
        // drops.
        QCOMPARE(a.commands().index(), before + 2);
    }

    void colourOnABlurShapeOnlyRecoloursTools()
    {
        auto o = annotating(QStringLiteral("blur"));
        Access a{*o};
        drag(o.get(), at(20, 20), at(120, 80));
        QCOMPARE(a.shapes().size(), 1);
        a.selectedShape() = 0;
        const int steps = a.commands().size();
        Q_EMIT a.toolbar()->colorChanged(Qt::green);
        // Colour has no effect on a blur shape, so even with one selected no step is recorded. The
        // tools still take the colour for whatever is drawn next.
        QCOMPARE(a.commands().size(), steps);
        for (Tool *t : a.tools())
            QCOMPARE(t->color, QColor(Qt::green));
    }

    void widthResizesACounter()
    {
        auto o = annotating(QStringLiteral("counter"));
        Access a{*o};
        click(o.get(), at(60, 60));
        a.selectedCounter() = 0;
        Q_EMIT a.toolbar()->thicknessChanged(5);
        QCOMPARE(a.counters().first().size, 5);
        // The level sets the disc size: 46 px at level 3, 62 px at level 5.
        QCOMPARE(CounterTool::discRect(a.counters().first().pos, 5).width(), 62);
    }

    void choosingTheActiveToolArmsWithoutAToast()
    {
        // Built without annotating(), which sets a tool itself; this test needs the state of a
        // fresh overlay, where no tool is armed.
        OverlayPtr o(new CaptureOverlay({solidSnapshot(QRect(0, 0, 800, 600))}));
        Access a{*o};
        QVERIFY(!a.toolArmed());
        o->onToolSelected(QStringLiteral("rect"));
        QVERIFY(a.toolArmed());
        // The rect tool was already the active one, so choosing it arms it silently. Changing to
        // the arrow is what brings up the message.
        QVERIFY(a.hudText().isEmpty());
        o->onToolSelected(QStringLiteral("arrow"));
        QVERIFY(a.hudText().startsWith(QStringLiteral("✎  ")));
    }

    void toolbarPlacement_data()
    {
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<QString>("where");
        QTest::newRow("room below") << QRect(100, 100, 200, 100) << "below";
        // The selection ends at y 989 on a screen 1000 px high, too little for the bar below it.
        QTest::newRow("near the bottom") << QRect(100, 900, 200, 90) << "above";
        // No room above or below, so the bar goes inside, along the bottom edge.
        QTest::newRow("whole screen") << QRect(0, 0, 1920, 1000) << "inside";
        // This row and the next are about the sideways limits: beside a 20 px selection at the
        // screen edge the bar has to be pushed inwards.
        QTest::newRow("at the left edge") << QRect(0, 100, 20, 20) << "below";
        QTest::newRow("at the right edge") << QRect(1900, 100, 20, 20) << "below";
    }
    void toolbarPlacement()
    {
        QFETCH(QRect, selection);
        QFETCH(QString, where);
        OverlayPtr o(new CaptureOverlay({solidSnapshot(QRect(0, 0, 1920, 1000))}));
        Access a{*o};
        a.selection() = selection;
        // Assigning the selection directly moves nothing, so the placement is asked for
        // explicitly.
        a.positionToolbar();
        const QRect bar = a.toolbar()->geometry();
        const int h = a.toolbar()->sizeHint().height();
        if (where == QLatin1String("below"))
            QCOMPARE(bar.top(), selection.bottom() + 8);
        else if (where == QLatin1String("above"))
            QCOMPARE(bar.top(), selection.top() - h - 8);
        else
            QCOMPARE(bar.top(), selection.bottom() - h - 8);
        QVERIFY(bar.left() >= 4);
        QVERIFY(bar.top() >= 4);
        // left() + width() is the column just past the bar, one more than right(), so 4 px stay
        // free up to x 1920.
        QVERIFY(bar.left() + bar.width() <= 1920 - 4);
    }
};

// The overlay and its line editors are widgets and need the application object that this macro
// creates.
QTEST_MAIN(TestOverlayAnnotation)
#include "tst_overlayannotation.moc"
