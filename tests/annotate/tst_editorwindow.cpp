/*
 * Drives a real EditorWindow through keys, mouse events and tool bar signals, then checks its
 * document, its undo index and the pixels it composes. Tests open a window with openEditor() or
 * openBlank() and convert image points with widgetPointOf() before they click or drag. Windows
 * delete themselves after closing, so tests hold them in QPointers, and cleanup() deletes whatever
 * is left. Message boxes block the call that opens them, so their answer is set up beforehand. The
 * hooks for image actions, text recognition and printing are static and must be reset by the test
 * that sets them.
 */
#include "annotate/editorwindow.h"
#include "annotate/floatingtoolbar.h"
#include "annotate/thumbnailstrip.h"
#include "pins/imageprinter.h"
#include "../widgets/widgettest.h"

#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <memory>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

using namespace vorpix;

namespace {

// Beside the test's own home, so the trash of that home takes the files.
QString homeTemplate()
{
    return QDir::homePath() + QStringLiteral("/editor-XXXXXX");
}

// Returns the path, or an empty string if the image could not be written. A jpg suffix in any case
// selects JPEG; other names are written as PNG, so "C.PNG" really is one.
QString writeImage(const QString &dir, const QString &name, const QSize &size, const QColor &colour = Qt::white)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir + QLatin1Char('/') + name;
    const QByteArray format = QFileInfo(name).suffix().toLower() == QLatin1String("jpg") ? "JPEG" : "PNG";
    return image.save(path, format.constData()) ? path : QString();
}

// With an image suffix the file enters the playlist by its name but cannot be decoded, which is
// what the skipping tests need.
QString writeJunk(const QString &dir, const QString &name)
{
    QFile f(dir + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("broken");
    return f.fileName();
}

// A two-frame 1 x 1 GIF, 20 ms a frame.
QByteArray twoFrameGif()
{
    return QByteArray::fromHex("474946383961" "01000100" "800000" "000000ffffff"
                               "21ff0b4e45545343415045322e30" "0301000000"
                               "21f9040002000000" "2c0000000001000100" "0002024401" "00"
                               "21f9040002000000" "2c0000000001000100" "0002024c01" "00"
                               "3b");
}

// Opens a window on a file (or on a pixmap without one), shown at the given size.
EditorWindow *openEditor(const QString &path, const QSize &size = QSize(1016, 820), const QPixmap &pixmap = {})
{
    // A given pixmap wins over the file; otherwise the file is decoded here and the path tells the
    // window which folder to list.
    const QPixmap pm = pixmap.isNull() ? QPixmap::fromImage(QImage(path)) : pixmap;
    // The window has no parent. It goes away after it is closed, or in cleanup() when a test ends
    // with it still open.
    auto *w = new EditorWindow(pm, path);
    w->resize(size);
    w->show();
    // Geometry and key input are only meaningful once the window is on screen. Callers get null on
    // a timeout, and cleanup() still finds the window.
    if (!QTest::qWaitForWindowExposed(w, test::scaledMs(5000)))
        return nullptr;
    return w;
}

// A window on a white image without a file.
EditorWindow *openBlank(const QSize &imageSize)
{
    QPixmap pm(imageSize);
    // A new pixmap has undefined contents, and the tests compare untouched pixels with pure white.
    pm.fill(Qt::white);
    return openEditor(QString(), QSize(1016, 820), pm);
}

// Drags with the left button from a to b in widget coordinates.
void drag(QWidget *w, const QPoint &a, const QPoint &b)
{
    // The move to the midpoint comes before the final one, so the window sees a drag under way
    // rather than one jump to the end.
    QTest::mousePress(w, Qt::LeftButton, {}, a);
    QTest::mouseMove(w, (a + b) / 2);
    QTest::mouseMove(w, b);
    QTest::mouseRelease(w, Qt::LeftButton, {}, b);
}

// Asks for the transform at each call, so the result follows zoom, resizing and rotation; points
// must not be kept across those. The images drawn on are smaller than the canvas and shown at 100
// %, so a whole image pixel maps back exactly.
QPoint widgetPointOf(EditorWindow *w, const QPoint &imagePoint)
{
    return w->imageToWidget().map(QPointF(imagePoint)).toPoint();
}

} // namespace

class TestEditorWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function and data row, also after a failed one, so no window leaks into
    // the next test.
    void cleanup()
    {
        // The windows are collected first because deleting one changes the list of top-level
        // widgets. A QPointer turns null if its window went with another, and deleting null does
        // nothing.
        QList<QPointer<EditorWindow>> open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<EditorWindow *>(w))
                open << e;
        for (const QPointer<EditorWindow> &e : open)
            delete e.data();
    }

    // No click on the tool bar is silent: the image's AI, OCR, translate and upload
    // buttons hand the edited image to their flows; without a flow (and for recording
    // or scrolling, which need a region of the screen, and the export styling of the
    // region overlay) the button is not shown.
    void toolBarButtonsDoWhatTheySay()
    {
        // Finds a button by its object name, or gives null when there is none, which the checks
        // below tell apart from a hidden button.
        const auto button = [](EditorWindow *w, const char *key) {
            return w->findChild<QToolButton *>(QString::fromLatin1(key));
        };
        // The actions are shared by all windows and are set before one is opened. Emptying them
        // first makes the test independent of what ran before.
        EditorWindow::setImageActions({});
        QPointer<EditorWindow> bare = openBlank(QSize(120, 80));
        // isHidden() tells whether the button itself was hidden, whatever the visibility of the
        // tool bar around it.
        for (const char *key : {"scroll", "record", "styling", "ai", "ocr", "translate", "upload"})
            QVERIFY2(button(bare, key) && button(bare, key)->isHidden(), key);
        QVERIFY(!button(bare, "pin")->isHidden());

        QStringList called;
        QSize handed;
        // The name is captured by value since it is a parameter; the two results are captured by
        // reference, so the actions must not outlive this test.
        const auto keep = [&](const char *name) {
            return [&called, &handed, name](const QPixmap &image) {
                called << QString::fromLatin1(name);
                handed = image.size();
            };
        };
        EditorWindow::setImageActions({keep("ai"), keep("ocr"), keep("translate"), keep("upload")});
        QPointer<EditorWindow> w = openBlank(QSize(120, 80));
        for (const char *key : {"ai", "ocr", "translate", "upload"}) {
            QToolButton *b = button(w, key);
            QVERIFY2(b && !b->isHidden(), key);
            b->click();
        }
        // Reset before the comparisons: a failing check returns from the function at once and
        // would leave actions that point to dead locals.
        EditorWindow::setImageActions({});
        QCOMPARE(called, (QStringList{"ai", "ocr", "translate", "upload"}));
        // The flows get the image at its own size, not the size at which the window shows it.
        QCOMPARE(handed, QSize(120, 80));
        QVERIFY(button(w, "scroll")->isHidden() && button(w, "record")->isHidden());
    }

    // Case-sensitive name order; upper-case suffixes are listed too.
    void folderListsInNameOrder()
    {
        QTemporaryDir dir(homeTemplate());
        // The four names differ in case and suffix so that order and filter show: capitals sort
        // before small letters, giving A, C, a, b.
        for (const QString &name : {QStringLiteral("b.png"), QStringLiteral("A.png"), QStringLiteral("a.jpg"), QStringLiteral("C.PNG")})
            QVERIFY(!writeImage(dir.path(), name, QSize(20, 20)).isEmpty());
        // A file without an image suffix must not be listed, so the playlist has 4 entries and not
        // 5.
        QVERIFY(!writeJunk(dir.path(), QStringLiteral("notes.txt")).isEmpty());
        QPointer<EditorWindow> w = openEditor(dir.filePath(QStringLiteral("a.jpg")));
        QVERIFY(w);
        QStringList names;
        for (const QString &p : w->playlist())
            names << QFileInfo(p).fileName();
        QCOMPARE(names, (QStringList{"A.png", "C.PNG", "a.jpg", "b.png"}));
        // The opened file is the third in the order. The window and its strip must agree on that
        // position.
        QCOMPARE(w->playlistIndex(), 2);
        QCOMPARE(w->strip()->count(), 4);
        QCOMPARE(w->strip()->currentIndex(), 2);
        QCOMPARE(w->windowTitle(), QStringLiteral("a.jpg"));
    }

    void inMemoryImageHasNoPlaylist()
    {
        QPixmap pm(50, 40);
        pm.fill(Qt::blue);
        QPointer<EditorWindow> w = openEditor(QString(), QSize(800, 600), pm);
        QVERIFY(w);
        // Without a path there is no folder to list, so the title is empty and the browsing
        // controls stay out of sight.
        QVERIFY(w->playlist().isEmpty());
        QVERIFY(w->windowTitle().isEmpty());
        QVERIFY(!w->strip()->isVisible());
        QVERIFY(!w->findChild<QToolButton *>(QStringLiteral("nextBtn"))->isVisible());
    }

    void fitAndZoomLimits()
    {
        QPixmap big(4000, 3000);
        big.fill(Qt::gray);
        auto *w = new EditorWindow(big, QString());
        // Taken from the size hint, since the bar has no final geometry before the window is
        // shown.
        const int bar = w->findChild<QWidget *>(QStringLiteral("BrowseBar"))->sizeHint().height();
        // A canvas of 760 × 532 (the window fits on the test's 800 × 800 screen): the
        // picture fits by its height, 532 / 3000.
        w->resize(760 + 16, 532 + 60 + bar);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w, test::scaledMs(5000)));
        // Confirms the margins assumed above: 776 - 16 = 760 wide, and 532 high after 60 pixels
        // and the bar. The percentages below depend on it.
        QCOMPARE(w->canvasRect().size(), QSize(760, 532));
        QVERIFY(w->isFitMode());
        // The width would allow 760 / 4000 = 0.19, the height only 532 / 3000 = 0.177. The smaller
        // one is used and shows as 18%.
        QCOMPARE(w->zoomText(), QStringLiteral("18%"));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("zoomLabel"))->text(), QStringLiteral("18%"));

        auto *out = w->findChild<QToolButton *>(QStringLiteral("zoomOutBtn"));
        // More clicks than the range needs: the surplus ones must leave the zoom at its lower
        // limit.
        for (int i = 0; i < 40; ++i)
            out->click();
        QCOMPARE(w->zoom(), EditorWindow::kMinZoom);
        QCOMPARE(w->zoomText(), QStringLiteral("5%"));
        QVERIFY(!w->isFitMode());
        // The way up uses the keyboard, so both input paths meet a limit.
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(w, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(w->zoom(), EditorWindow::kMaxZoom);
        QCOMPARE(w->zoomText(), QStringLiteral("800%"));
        QTest::keyClick(w, Qt::Key_F);
        QVERIFY(w->isFitMode());

        // A small image is not enlarged and sits in the middle.
        QPixmap small(100, 100);
        small.fill(Qt::red);
        // Loading into the open window must fit again for the new image; the larger picture's zoom
        // of 18% must not stay.
        w->loadImage(small, QString());
        QCOMPARE(w->zoomText(), QStringLiteral("100%"));
        const QRectF r = w->imageRectOnWidget();
        QCOMPARE(r.center(), QRectF(w->canvasRect()).center());
    }

    void wheelKeepsPointUnderCursor()
    {
        QPixmap big(4000, 3000);
        big.fill(Qt::gray);
        QPointer<EditorWindow> w = openEditor(QString(), QSize(1016, 820), big);
        QVERIFY(w);
        // Starts at exactly 1.0, so the zoom after one step is the step's factor itself.
        w->setZoom(1.0, QPoint(-1, -1));
        // Off centre on purpose. Zooming by 1.15 about the canvas centre would shift the image
        // point here by about 13 pixels across and 7 down, far over the tolerance below.
        const QPoint at = w->canvasRect().center() + QPoint(100, 50);
        const QPoint before = w->toImagePoint(at);
        // An angle of 120 is one notch of an ordinary wheel.
        QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
        QCOMPARE(w->zoom(), 1.15);
        // Positions are rounded to whole pixels, so one pixel of difference is accepted.
        QVERIFY((w->toImagePoint(at) - before).manhattanLength() <= 1);
    }

    void drawRectangleUndoAndCompose()
    {
        QPointer<EditorWindow> w = openBlank(QSize(400, 300));
        QVERIFY(w);
        // A tool key pressed in the viewer both enters edit mode and picks the tool.
        QTest::keyClick(w, Qt::Key_R);
        QCOMPARE(w->viewMode(), EditorWindow::Edit);
        QCOMPARE(w->activeToolId(), QStringLiteral("rect"));
        drag(w, widgetPointOf(w, QPoint(50, 50)), widgetPointOf(w, QPoint(200, 150)));
        QCOMPARE(w->document().shapes.size(), 1);
        const QImage result = w->composeResult().toImage();
        // (50, 100) is on the left edge of the box from (50, 50) to (200, 150), while (120, 100)
        // is inside it and must stay white, as the box is only an outline.
        const QColor edge = result.pixelColor(50, 100);
        QVERIFY2(edge.red() > 200 && edge.green() < 120, qPrintable(edge.name()));
        QCOMPARE(result.pixelColor(120, 100), QColor(Qt::white));
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(w->document().shapes.isEmpty());
        // Undo must reach the composed picture as well as the list of shapes.
        QCOMPARE(w->composeResult().toImage().pixelColor(50, 100), QColor(Qt::white));
        QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w->document().shapes.size(), 1);
    }

    // AI marks become editable shapes, one undo step each; empty or inverted boxes
    // are left out.
    void importsAiAnnotations()
    {
        QPointer<EditorWindow> w = openBlank(QSize(400, 300));
        QVERIFY(w);
        QCOMPARE(w->viewMode(), EditorWindow::View);
        using Mark = AiAnnotateService::Annotation;
        // The second box has its right side at 30 and its left at 90, the third has no width;
        // these two are skipped, and the rest keep their order.
        w->importAiAnnotations({Mark{QStringLiteral("保存"), QRect(QPoint(40, 40), QPoint(120, 70)), 1, false},
                                Mark{QStringLiteral("反了"), QRect(QPoint(90, 90), QPoint(30, 30)), 0, false},
                                Mark{QStringLiteral("空"), QRect(50, 50, 0, 10), 0, false},
                                Mark{QStringLiteral("提示"), QRect(200, 150, 30, 20), 3, true},
                                Mark{QStringLiteral("输入"), QRect(10, 200, 100, 30), 2, false}});
        QCOMPARE(w->viewMode(), EditorWindow::Edit);
        const QList<ShapeItem> &shapes = w->document().shapes;
        QCOMPARE(shapes.size(), 3);
        QCOMPARE(shapes[0].kind, shapekind::AiBox);
        QCOMPARE(shapes[0].p1, QPoint(40, 40));
        QCOMPARE(shapes[0].p2, QPoint(120, 70));
        QCOMPARE(shapes[0].label, QStringLiteral("保存"));
        QCOMPARE(shapes[0].number, 1);
        QCOMPARE(shapes[0].width, 3);
        // An imported mark stores no colour of its own, which leaves the choice to its type when
        // it is drawn.
        QVERIFY(!shapes[0].color.isValid());
        QCOMPARE(shapes[1].kind, shapekind::AiCallout);
        QCOMPARE(shapes[1].number, 3);
        // QRect's corners are inclusive: 10 + 100 - 1 = 109 and 200 + 30 - 1 = 229.
        QCOMPARE(shapes[2].p2, QPoint(109, 229));
        // The marks are drawn into the result in their type's colour.
        const QImage result = w->composeResult().toImage();
        // (80, 40) is on the top edge of the first box, which runs from x = 40 to 120 at y = 40.
        QCOMPARE(result.pixelColor(80, 40).rgb() == QColor(Qt::white).rgb(), false);
        QCOMPARE(w->commands().index(), 3);
        w->undo();
        QCOMPARE(w->document().shapes.size(), 2);
        w->undo();
        w->undo();
        QVERIFY(w->document().shapes.isEmpty());
        // Three undos empty the stack, so the import left no further step of its own, such as one
        // for entering edit mode.
        QVERIFY(!w->commands().canUndo());

        // Nothing to import: nothing changes, the viewer stays a viewer.
        QPointer<EditorWindow> other = openBlank(QSize(100, 100));
        other->importAiAnnotations({});
        QCOMPARE(other->viewMode(), EditorWindow::View);
        QCOMPARE(other->commands().index(), 0);
    }

    // Esc first drops the selection, then leaves edit mode, then closes.
    void escapeSteps()
    {
        QPointer<EditorWindow> w = openBlank(QSize(400, 300));
        QVERIFY(w);
        // The spy also makes editingFinished a connected signal, so the edits have a taker when
        // the window closes.
        QSignalSpy finished(w.data(), &EditorWindow::editingFinished);
        QTest::keyClick(w, Qt::Key_R);
        drag(w, widgetPointOf(w, QPoint(50, 50)), widgetPointOf(w, QPoint(200, 150)));
        // The box is hit on its edge at x = 50. Index 0 is the first shape and -1 means nothing is
        // selected.
        QTest::mouseClick(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(50, 100)));
        QCOMPARE(w->selectedShape(), 0);
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(w->selectedShape(), -1);
        QCOMPARE(w->viewMode(), EditorWindow::Edit);
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(w->viewMode(), EditorWindow::View);
        // The third Esc closes the window as ✕ does: whoever takes the result (here the
        // spy, as a pin being edited would) gets the edits.
        QTest::keyClick(w, Qt::Key_Escape);
        // The window is deleted after it closes, once the event loop has run, so this waits for
        // the pointer to turn null.
        QTRY_VERIFY(!w);
        QCOMPARE(finished.count(), 1);
        // The spy keeps its own copy of the signal's pixmap, so it can be read after the window is
        // gone.
        QVERIFY(finished.first().first().value<QPixmap>().toImage().pixelColor(50, 100) != QColor(Qt::white));
    }

    // A copy taken while a shape is dragged shows it where it is now.
    void copyDuringAShapeDrag()
    {
        QPointer<EditorWindow> w = openBlank(QSize(400, 300));
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_R);
        drag(w, widgetPointOf(w, QPoint(50, 50)), widgetPointOf(w, QPoint(150, 150)));
        QTest::mouseClick(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(50, 100)));
        QCOMPARE(w->selectedShape(), 0);
        // Its left edge taken and moved 100 px right, the button still held.
        QTest::mousePress(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(50, 100)));
        // Built by hand to state that the left button is still down and that no button changed
        // with this move.
        QMouseEvent move(QEvent::MouseMove, QPointF(widgetPointOf(w, QPoint(150, 100))),
                         QPointF(w->mapToGlobal(widgetPointOf(w, QPoint(150, 100)))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        // Copies before the release, while the move is not finished. The shape must be taken from
        // where it is drawn, not from where the last undo step has it.
        w->doCopyToClipboard();
        const QImage copied = QGuiApplication::clipboard()->image();
        QTest::mouseRelease(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(150, 100)));
        QVERIFY(!copied.isNull());
        QCOMPARE(copied.pixelColor(50, 100), QColor(Qt::white)); // no longer there
        QVERIFY(copied.pixelColor(150, 100) != QColor(Qt::white)); // its left edge now
    }

    // Cancel hands back the image as it came; closing hands back the edits.
    void cancelDiscardsCloseHandsOn()
    {
        // Both ways out run on the same drawing, so the colour of one edge pixel is all that tells
        // them apart.
        for (const bool cancel : {true, false}) {
            QPixmap pm(200, 100);
            pm.fill(Qt::white);
            QPointer<EditorWindow> w = openEditor(QString(), QSize(1016, 820), pm);
            QVERIFY(w);
            QSignalSpy finished(w.data(), &EditorWindow::editingFinished);
            QTest::keyClick(w, Qt::Key_R);
            drag(w, widgetPointOf(w, QPoint(20, 20)), widgetPointOf(w, QPoint(120, 80)));
            if (cancel)
                Q_EMIT w->toolbar()->cancelRequested();
            else
                w->close();
            // No question may appear in either case: the spy takes the result, and an unanswered
            // box would block here.
            QTRY_VERIFY(!w);
            QCOMPARE(finished.count(), 1);
            const QImage got = finished.first().first().value<QPixmap>().toImage();
            // (20, 50) is on the left edge of the drawn box: white when cancelled, coloured when
            // closed.
            QCOMPARE(got.pixelColor(20, 50) == QColor(Qt::white), cancel);
        }
    }

    void closingWithUnsavedAnnotationsAsks()
    {
        QPointer<EditorWindow> w = openBlank(QSize(200, 100));
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_R);
        drag(w, widgetPointOf(w, QPoint(20, 20)), widgetPointOf(w, QPoint(120, 80)));
        bool asked = false;
        // Set up before close(), which does not return while the box is open. The flag proves that
        // the box really came.
        test::answerNextMessageBox(false, &asked);
        // No spy listens to editingFinished here, unlike in cancelDiscardsCloseHandsOn, so closing
        // would lose the drawing and has to ask.
        w->close();
        QVERIFY(asked);
        // Declined: the window must neither be closed nor merely hidden.
        QVERIFY(w && w->isVisible());
        // Cleared, or the first box would pass for the second.
        asked = false;
        test::answerNextMessageBox(true, &asked);
        w->close();
        QVERIFY(asked);
        QTRY_VERIFY(!w);
    }

    void navigatingAwayFromAnnotationsAsks()
    {
        QTemporaryDir dir(homeTemplate());
        const QString a = writeImage(dir.path(), QStringLiteral("a.png"), QSize(300, 200));
        writeImage(dir.path(), QStringLiteral("b.png"), QSize(300, 200), Qt::green);
        QPointer<EditorWindow> w = openEditor(a);
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_R);
        drag(w, widgetPointOf(w, QPoint(20, 20)), widgetPointOf(w, QPoint(120, 80)));
        // Leaving edit mode keeps the drawing; the arrow key is then pressed in the viewer, where
        // it browses.
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(w->viewMode(), EditorWindow::View);

        bool asked = false;
        test::answerNextMessageBox(false, &asked);
        QTest::keyClick(w, Qt::Key_Right);
        QVERIFY(asked);
        QCOMPARE(w->playlistIndex(), 0);
        // Declining keeps both the position and the drawing.
        QCOMPARE(w->document().shapes.size(), 1);

        asked = false;
        test::answerNextMessageBox(true, &asked);
        QTest::keyClick(w, Qt::Key_Right);
        QVERIFY(asked);
        QCOMPARE(w->playlistIndex(), 1);
        // The shapes belong to the image that was left and must not appear on the next one.
        QVERIFY(w->document().shapes.isEmpty());
        // Shows that b.png itself was loaded and not just the index moved.
        QCOMPARE(w->image().toImage().pixelColor(5, 5), QColor(Qt::green));
        // Next on the last image does nothing.
        QTest::keyClick(w, Qt::Key_Right);
        QCOMPARE(w->playlistIndex(), 1);
    }

    void deletingTheOnlyImageClosesTheWindow()
    {
        QTemporaryDir dir(homeTemplate());
        // With a single file in the folder there is nothing to show after the deletion, so the
        // window closes instead of staying empty.
        const QString only = writeImage(dir.path(), QStringLiteral("only.png"), QSize(30, 30));
        QPointer<EditorWindow> w = openEditor(only);
        QVERIFY(w);
        test::answerNextMessageBox(true);
        QTest::keyClick(w, Qt::Key_Delete);
        QTRY_VERIFY(!w);
        QVERIFY(!QFile::exists(only));
        // The file must be moved to the trash in the test's data folder, not erased. Its name is
        // kept because nothing else of that name is there.
        const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files/only.png");
        QVERIFY2(QFile::exists(trash), qPrintable(trash));
    }

    // The image after the deleted one cannot be read: the one after that is shown, never
    // the deleted file.
    void deletingSkipsAnUnreadableNextImage()
    {
        QTemporaryDir dir(homeTemplate());
        const QString a = writeImage(dir.path(), QStringLiteral("a.png"), QSize(30, 30), Qt::red);
        writeJunk(dir.path(), QStringLiteral("b.png"));
        const QString c = writeImage(dir.path(), QStringLiteral("c.png"), QSize(30, 30), Qt::blue);
        QPointer<EditorWindow> w = openEditor(a);
        QVERIFY(w);
        bool asked = false;
        // The first attempt is declined and must leave the file alone; only the second one
        // deletes.
        test::answerNextMessageBox(false, &asked);
        w->deleteCurrentToTrash();
        QVERIFY(asked);
        QVERIFY(QFile::exists(a));

        test::answerNextMessageBox(true);
        w->deleteCurrentToTrash();
        QVERIFY(!QFile::exists(a));
        // Skipping b.png ends at c.png. The window keeps absolute paths, so the expected path is
        // made absolute too.
        QCOMPARE(w->filePath(), QFileInfo(c).absoluteFilePath());
        QCOMPARE(w->image().toImage().pixelColor(5, 5), QColor(Qt::blue));
        // Only a.png leaves the list. The unreadable b.png stays in it, which puts c.png at index
        // 1.
        QCOMPARE(w->playlist().size(), 2);
        QCOMPARE(w->playlistIndex(), 1);
    }

    void clockwiseTurnMovesShapesAndEndsUndo()
    {
        QPointer<EditorWindow> w = openBlank(QSize(200, 100));
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_R);
        drag(w, widgetPointOf(w, QPoint(10, 20)), widgetPointOf(w, QPoint(50, 60)));
        QTest::keyClick(w, Qt::Key_L); // line tool
        drag(w, widgetPointOf(w, QPoint(100, 10)), widgetPointOf(w, QPoint(150, 40)));
        QCOMPARE(w->document().shapes.size(), 2);
        QVERIFY(w->commands().canUndo());
        QTest::keyClick(w, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(w->image().size(), QSize(100, 200));
        // (x, y) -> (H - 1 - y, x); the box is normalised, the line keeps its direction.
        const ShapeItem rect = w->document().shapes.at(0);
        // With H = 100, (10, 20) goes to (79, 10) and (50, 60) to (39, 50); sorted into top-left
        // and bottom-right this is (39, 10) and (79, 50).
        QCOMPARE(rect.p1, QPoint(39, 10));
        QCOMPARE(rect.p2, QPoint(79, 50));
        const ShapeItem line = w->document().shapes.at(1);
        // The line's ends become (89, 100) and (59, 150) and are not sorted: its first point is
        // now right of its second.
        QCOMPARE(line.p1, QPoint(89, 100));
        QCOMPARE(line.p2, QPoint(59, 150));
        // Earlier snapshots hold positions in the 200 x 100 image and would not fit the turned
        // one, so undo must not reach them.
        QVERIFY(!w->commands().canUndo());
    }

    // Every kind of annotation turns with the image, both ways. Points map as the image
    // does: (x, y) to (H - 1 - y, x) clockwise, to (y, W - 1 - x) counter-clockwise;
    // boxes (the AI's marks too) are normalised, lines, arrows and strokes keep their
    // direction; texts, callout boxes and stamps stay upright and keep their size, their
    // centre turning as a point, so a text that fitted stays on the image. What the result
    // shows of a stroke (a highlighter's ink, the blur or mosaic of the turned picture
    // under it) lies where the turned stroke goes.
    void turnMovesEveryKind_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<int>("degrees");
        for (const char *tool : {"rect", "ellipse", "line", "arrow", "pencil", "highlighter", "blur", "mosaic", "counter",
                                 "stamp", "text", "callout", "ai box", "ai callout"}) {
            // Fourteen tools in two directions give 28 rows, each with a window of its own.
            QTest::addRow("%s clockwise", tool) << QString::fromLatin1(tool) << 90;
            QTest::addRow("%s counter-clockwise", tool) << QString::fromLatin1(tool) << -90;
        }
    }
    void turnMovesEveryKind()
    {
        QFETCH(QString, tool);
        QFETCH(int, degrees);
        // Width and height differ, so a formula that takes the wrong one gives a wrong place.
        constexpr int W = 300, H = 200;
        // Blur and mosaic change nothing on a plain picture: theirs is a checkerboard.
        const bool effect = tool == QLatin1String("blur") || tool == QLatin1String("mosaic");
        QPointer<EditorWindow> w;
        if (effect) {
            QImage checks(W, H, QImage::Format_RGB32);
            // Neighbouring pixels alternate between 20 and 235, so averaging or merging even a few
            // of them changes what is seen.
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    checks.setPixel(x, y, (x + y) % 2 ? qRgb(20, 20, 20) : qRgb(235, 235, 235));
            w = openEditor(QString(), QSize(1016, 820), QPixmap::fromImage(checks));
        } else {
            w = openBlank(QSize(W, H));
        }
        QVERIFY(w);
        // Turns one point as the image turns: (20, 15) becomes (184, 20) clockwise and (15, 279)
        // counter-clockwise. W and H are constants, so they need no capture.
        const auto turn = [degrees](const QPoint &p) {
            return degrees == 90 ? QPoint(H - 1 - p.y(), p.x()) : QPoint(p.y(), W - 1 - p.x());
        };
        // Whole-number halving may lose half a pixel, one reason why drawn centres are compared
        // with a tolerance below.
        const auto centre = [](const QRect &r) { return QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2); };
        // Where the result differs from the picture under it: where the annotation shows.
        const auto ink = [](EditorWindow *window) {
            const QImage result = window->composeResult().toImage();
            const QImage picture = window->image().toImage();
            QRect box;
            for (int y = 0; y < result.height(); ++y)
                for (int x = 0; x < result.width(); ++x)
                    if ((result.pixel(x, y) & 0xffffff) != (picture.pixel(x, y) & 0xffffff))
                        box |= QRect(x, y, 1, 1);
            return box;
        };
        // AI marks have no drawing tool and come in through the import, which enters edit mode by
        // itself.
        if (tool.startsWith(QLatin1String("ai "))) {
            AiAnnotateService::Annotation mark;
            mark.label = QStringLiteral("Save");
            mark.box = QRect(QPoint(20, 15), QPoint(70, 60));
            mark.callout = tool == QLatin1String("ai callout");
            w->importAiAnnotations({mark});
        } else {
            w->setActiveToolById(tool);
            if (tool == QLatin1String("text") || tool == QLatin1String("callout")) {
                // One click opens the text field and Return commits it. The text stays short so
                // that it fits on the image before and after the turn.
                QTest::mouseClick(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(120, 80)));
                QVERIFY(w->textEditor());
                QTest::keyClicks(w->textEditor(), QStringLiteral("Turn me"));
                QTest::keyClick(w->textEditor(), Qt::Key_Return);
            } else if (tool == QLatin1String("counter") || tool == QLatin1String("stamp")) {
                // These are placed by a click and need no second point.
                QTest::mouseClick(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(30, 70)));
            } else {
                drag(w, widgetPointOf(w, QPoint(20, 15)), widgetPointOf(w, QPoint(70, 60)));
            }
        }
        // A copy, because the turn changes the window's own document.
        const AnnotationDoc before = w->document();
        // Exactly one annotation of any kind; the branches below rely on the first list that is
        // not empty.
        QCOMPARE(before.shapes.size() + before.texts.size() + before.counters.size() + before.callouts.size(), 1);
        // The first number selects the kind, 1 for a text and 3 for a callout, the second its
        // place in the list. The boxes read with it are compared only for these two.
        const EditorWindow::ObjHit object{tool == QLatin1String("text") ? 1 : 3, 0};
        const QRect boxBefore = w->objectRect(object);
        const QRect inkBefore = ink(w);
        // Without this, a tool that draws nothing would compare two empty boxes and pass.
        QVERIFY(!inkBefore.isEmpty());

        w->rotateBy(degrees);
        QCOMPARE(w->image().size(), QSize(H, W));
        const AnnotationDoc after = w->document();
        const QRect inkAfter = ink(w);
        if (!before.shapes.isEmpty()) {
            const ShapeItem &s0 = before.shapes.first();
            const ShapeItem &s1 = after.shapes.first();
            QCOMPARE(s1.kind, s0.kind);
            if (tool == QLatin1String("rect") || tool == QLatin1String("ellipse") || tool.startsWith(QLatin1String("ai "))) {
                // Clockwise, (20, 15) and (70, 60) turn into (184, 20) and (139, 70), so the box
                // expected is (139, 20) to (184, 70).
                const QRect box = cornersRect(turn(s0.p1), turn(s0.p2));
                QCOMPARE(s1.p1, box.topLeft());
                QCOMPARE(s1.p2, box.bottomRight());
                QCOMPARE(s1.label, s0.label);
                QCOMPARE(s1.number, s0.number);
            } else {
                // Corner by corner, without sorting: an arrow with its ends exchanged would point
                // the other way.
                QCOMPARE(s1.p1, turn(s0.p1));
                QCOMPARE(s1.p2, turn(s0.p2));
            }
            // The sizes are compared first, so the loop below cannot run past the end of a shorter
            // list.
            QCOMPARE(s1.points.size(), s0.points.size());
            for (qsizetype i = 0; i < s0.points.size(); ++i)
                QCOMPARE(s1.points.at(i), turn(s0.points.at(i)));
            if (tool == QLatin1String("stamp")) {
                // Upright, the same size, about the turned centre.
                QCOMPARE(inkAfter.size(), inkBefore.size());
                QVERIFY((centre(inkAfter) - turn(centre(inkBefore))).manhattanLength() <= 2);
            } else if (!s0.points.isEmpty()) {
                // The drawn area is turned by its two corners, which come back in another order,
                // so cornersRect() sorts them into a proper box.
                const QRect turned = cornersRect(turn(inkBefore.topLeft()), turn(inkBefore.bottomRight()));
                const auto near = [](const QRect &a, const QRect &b) {
                    return qAbs(a.left() - b.left()) <= 2 && qAbs(a.top() - b.top()) <= 2 && qAbs(a.right() - b.right()) <= 2
                        && qAbs(a.bottom() - b.bottom()) <= 2;
                };
                // Two pixels of slack on each side allow for soft edges and for effects computed
                // anew on the turned picture.
                QVERIFY2(near(inkAfter, turned),
                         qPrintable(QStringLiteral("shows at %1,%2 %3x%4, expected %5,%6 %7x%8")
                                        .arg(inkAfter.x()).arg(inkAfter.y()).arg(inkAfter.width()).arg(inkAfter.height())
                                        .arg(turned.x()).arg(turned.y()).arg(turned.width()).arg(turned.height())));
            }
        } else if (!before.counters.isEmpty()) {
            // A counter is held by a single point, which turns like any other.
            QCOMPARE(after.counters.first().pos, turn(before.counters.first().pos));
        } else {
            if (!before.callouts.isEmpty())
                QCOMPARE(after.callouts.first().anchor, turn(before.callouts.first().anchor));
            const QRect box = w->objectRect(object);
            QCOMPARE(box.size(), boxBefore.size());
            // Exact, unlike the drawn centres: the box is moved as a whole and keeps its size, so
            // its halving loses the same on both sides.
            QCOMPARE(centre(box), turn(centre(boxBefore)));
            // Checks the starting condition too: only a box that fitted before has to fit after
            // the turn.
            QVERIFY(QRect(0, 0, W, H).contains(boxBefore));
            QVERIFY2(QRect(0, 0, H, W).contains(box), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
            if (tool == QLatin1String("text")) {
                // What the result shows: the same upright text, around the turned centre.
                QCOMPARE(inkAfter.size(), inkBefore.size());
                QVERIFY((centre(inkAfter) - turn(centre(inkBefore))).manhattanLength() <= 2);
            }
        }
    }

    // A wide text in a narrow turned image is laid around its turned centre, not at its
    // turned corner (which would put all of it beside the image's left part).
    void wideTextTurnsAboutItsCentre()
    {
        QPointer<EditorWindow> w = openBlank(QSize(200, 100));
        QVERIFY(w);
        w->setActiveToolById(QStringLiteral("text"));
        QTest::mouseClick(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(10, 20)));
        QVERIFY(w->textEditor());
        QTest::keyClicks(w->textEditor(), QStringLiteral("A line of text"));
        QTest::keyClick(w->textEditor(), Qt::Key_Return);
        // Read before the turn, since the expected position is worked out from the old box.
        const QRect r = w->objectRect({1, 0});
        const QPoint pos = w->document().texts.first().pos;
        QCOMPARE(pos, QPoint(10, 20));
        QTest::keyClick(w, Qt::Key_R, Qt::ControlModifier);
        const QPoint c((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
        // Turns the centre with H = 100, then goes back by the distance from the text's position
        // to its centre. That distance stays the same because the text stays upright.
        const QPoint expected = QPoint(100 - 1 - c.y(), c.x()) - (c - pos);
        QCOMPARE(w->document().texts.first().pos, expected);
        // Four turns bring it back, within the pixel the halving of its centre may cost.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(w, Qt::Key_R, Qt::ControlModifier);
        // The turn above and the three in the loop make a full circle. Each may round the centre,
        // so the way back is not exact.
        QVERIFY((w->document().texts.first().pos - QPoint(10, 20)).manhattanLength() <= 2);
    }

    void saveSuggestsEditedNameAndWritesPixels()
    {
        QTemporaryDir dir(homeTemplate());
        const QString shot = writeImage(dir.path(), QStringLiteral("shot.png"), QSize(200, 100));
        QPointer<EditorWindow> w = openEditor(shot);
        QVERIFY(w);
        // The suggestion lies beside the original under another name, so accepting it does not
        // overwrite the original.
        QCOMPARE(w->suggestedSavePath(), QFileInfo(shot).absolutePath() + QStringLiteral("/shot_edited.png"));
        QTest::keyClick(w, Qt::Key_R);
        drag(w, widgetPointOf(w, QPoint(20, 20)), widgetPointOf(w, QPoint(120, 80)));
        QString error;
        QVERIFY2(w->saveTo(w->suggestedSavePath(), &error), qPrintable(error));
        // Read back from disk: the file has the image's own size and contains the drawn edge at
        // (20, 50).
        const QImage saved(w->suggestedSavePath());
        QCOMPARE(saved.size(), QSize(200, 100));
        QVERIFY(saved.pixelColor(20, 50).red() > 200 && saved.pixelColor(20, 50).green() < 120);
        // Saved: closing asks nothing.
        w->close();
        // No answer was set up, so a question about unsaved work would keep the window open and
        // fail here.
        QTRY_VERIFY(!w);
        // No file: the annotated folder and a time stamp.
        QPixmap pm(10, 10);
        auto *mem = new EditorWindow(pm, QString());
        QVERIFY(QFileInfo(mem->suggestedSavePath()).fileName().startsWith(QStringLiteral("Vorpix_Editor_")));
        // Deleted directly, as this window was never shown or closed.
        delete mem;
    }

    // What is typed is trimmed; a copy from the tool bar while typing includes it.
    void textTypedAndCopiedWhileOpen()
    {
        QPointer<EditorWindow> w = openBlank(QSize(300, 200));
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_T);
        QTest::mouseClick(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(40, 60)));
        QVERIFY(w->textEditor());
        QTest::keyClicks(w->textEditor(), QStringLiteral("  Hi  "));
        // Sent while the text field is open: the typing must be committed before the image is
        // composed, or the copy would lack it.
        Q_EMIT w->toolbar()->confirmRequested();
        QVERIFY(!w->textEditor());
        QCOMPARE(w->document().texts.size(), 1);
        QCOMPARE(w->document().texts.first().text, QStringLiteral("Hi"));
        // Trimming affects the text only and does not move its position.
        QCOMPARE(w->document().texts.first().pos, QPoint(40, 60));
        const QImage copied = QApplication::clipboard()->image();
        QVERIFY(!copied.isNull());
        bool red = false;
        // Looks for any red pixel in the 30 x 30 area from the text's position, since which pixels
        // a letter covers depends on the font.
        for (int y = 60; y < 90 && !red; ++y)
            for (int x = 40; x < 70 && !red; ++x)
                red = copied.pixelColor(x, y).red() > 200 && copied.pixelColor(x, y).green() < 120;
        QVERIFY2(red, "the copied image lacks the typed text");
        QCOMPARE(w->commands().index(), 1);

        // Clearing it and pressing Return deletes it as one step; Esc instead keeps it.
        QTest::mouseDClick(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(45, 65)));
        QVERIFY(w->textEditor());
        QTest::keyClick(w->textEditor(), Qt::Key_Escape);
        QVERIFY(!w->textEditor());
        // Opening and leaving the field without typing changes nothing and adds no undo step.
        QCOMPARE(w->document().texts.size(), 1);
        QTest::mouseDClick(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(45, 65)));
        QVERIFY(w->textEditor());
        // Opening an existing text selects all of it, so a single Backspace empties it.
        QTest::keyClick(w->textEditor(), Qt::Key_Backspace);
        QTest::keyClick(w->textEditor(), Qt::Key_Return);
        QVERIFY(w->document().texts.isEmpty());
        // One step for adding the text and one for deleting it; the visit ended with Esc between
        // them counts for nothing.
        QCOMPARE(w->commands().index(), 2);
    }

    // Esc ends the typing and keeps what was typed: a new or retyped note stays, an
    // emptied one goes, and each change is one undo step that brings back what was there.
    void escKeepsWhatWasTyped_data()
    {
        QTest::addColumn<bool>("callout");
        QTest::addColumn<QString>("before"); // the note before its editor opened; empty: a new note
        QTest::addColumn<QString>("typed");  // replaces the note's text; empty: Backspace
        QTest::addColumn<QString>("after");  // the note after Esc; empty: no note
        QTest::newRow("new text") << false << QString() << QStringLiteral("abc") << QStringLiteral("abc");
        QTest::newRow("new text left empty") << false << QString() << QString() << QString();
        QTest::newRow("text retyped") << false << QStringLiteral("abc") << QStringLiteral("xyz") << QStringLiteral("xyz");
        QTest::newRow("text emptied") << false << QStringLiteral("abc") << QString() << QString();
        QTest::newRow("new callout") << true << QString() << QStringLiteral("note") << QStringLiteral("note");
        QTest::newRow("callout retyped") << true << QStringLiteral("note") << QStringLiteral("memo") << QStringLiteral("memo");
        QTest::newRow("callout emptied") << true << QStringLiteral("note") << QString() << QString();
    }
    void escKeepsWhatWasTyped()
    {
        QFETCH(bool, callout);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QPointer<EditorWindow> w = openBlank(QSize(300, 200));
        QVERIFY(w);
        // Reads the texts from the list of the tool under test, so both kinds share the checks
        // below.
        const auto notes = [&] {
            QStringList texts;
            if (callout) {
                for (const CalloutItem &c : w->document().callouts)
                    texts << c.text;
            } else {
                for (const TextItem &t : w->document().texts)
                    texts << t.text;
            }
            return texts;
        };
        // An empty text stands for no note at all, not for a note with empty text. A leftover
        // empty note therefore fails the comparison.
        const auto listed = [](const QString &text) { return text.isEmpty() ? QStringList() : QStringList{text}; };
        const QPoint at(40, 60);
        QTest::keyClick(w, callout ? Qt::Key_G : Qt::Key_T);
        // The existing note is made and committed first, so its own step is already in the count
        // taken below.
        if (!before.isEmpty()) {
            QTest::mouseClick(w, Qt::LeftButton, {}, widgetPointOf(w, at));
            QTest::keyClicks(w->textEditor(), before);
            QTest::keyClick(w->textEditor(), Qt::Key_Return);
            QCOMPARE(notes(), listed(before));
        }
        const int steps = w->commands().index();

        // A new note opens with a click on a free spot, an existing callout through its index, and
        // an existing text with a double click 5 pixels inside it.
        if (before.isEmpty())
            QTest::mouseClick(w, Qt::LeftButton, {}, widgetPointOf(w, at));
        else if (callout)
            w->spawnCalloutEditor(0);
        else
            QTest::mouseDClick(w, Qt::LeftButton, {}, widgetPointOf(w, at + QPoint(5, 5)));
        QVERIFY(w->textEditor());
        if (typed.isEmpty())
            QTest::keyClick(w->textEditor(), Qt::Key_Backspace);
        else
            QTest::keyClicks(w->textEditor(), typed); // an existing note's text is selected: typing replaces it
        QTest::keyClick(w->textEditor(), Qt::Key_Escape);

        QVERIFY(!w->textEditor());
        QCOMPARE(notes(), listed(after));
        // Only the new text left empty has the same note before and after, so it adds no step; the
        // other rows add exactly one.
        QCOMPARE(w->commands().index(), steps + (after == before ? 0 : 1));
        if (after != before) {
            // Undoing and redoing shows that the step holds the whole change, including the
            // removal of an emptied note.
            w->undo();
            QCOMPARE(notes(), listed(before));
            w->redo();
            QCOMPARE(notes(), listed(after));
        }
    }

    void calloutCommitAndCancel()
    {
        QPointer<EditorWindow> w = openBlank(QSize(300, 200));
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_G);
        // Near the bottom: the anchor stays 4 px inside the image.
        QTest::mouseClick(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(20, 150)));
        // The callout is in the document as soon as its field opens, before anything is committed.
        QCOMPARE(w->document().callouts.size(), 1);
        // The anchor is kept away from the borders: at least 4 across and at most 200 - 4 = 196
        // down.
        QCOMPARE(w->document().callouts.first().anchor, QPoint(4, 196));
        QTest::keyClick(w->textEditor(), Qt::Key_Escape);
        // Esc on an empty field takes the provisional callout out again.
        QVERIFY(w->document().callouts.isEmpty());
        // Return with no text: no callout, no undo step.
        QTest::mouseClick(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(100, 40)));
        QTest::keyClick(w->textEditor(), Qt::Key_Return);
        QVERIFY(w->document().callouts.isEmpty());
        // Neither of the two empty callouts has reached the undo stack.
        QCOMPARE(w->commands().index(), 0);
        // With text: one step; the same text again: none.
        QTest::mouseClick(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(100, 40)));
        QTest::keyClicks(w->textEditor(), QStringLiteral("note"));
        QTest::keyClick(w->textEditor(), Qt::Key_Return);
        QCOMPARE(w->document().callouts.first().text, QStringLiteral("note"));
        QCOMPARE(w->commands().index(), 1);
        // Reopens the callout and commits its unchanged text, which must not count as an edit.
        w->spawnCalloutEditor(0);
        QTest::keyClick(w->textEditor(), Qt::Key_Return);
        QCOMPARE(w->commands().index(), 1);
    }

    void countersRenumberAndUndo()
    {
        QPointer<EditorWindow> w = openBlank(QSize(300, 200));
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_N);
        // The clicks are 100 pixels apart, so each falls on a free spot and places a counter
        // instead of selecting one.
        for (const QPoint p : {QPoint(50, 50), QPoint(150, 50), QPoint(250, 50)})
            QTest::mouseClick(w, Qt::LeftButton, {}, widgetPointOf(w, p));
        QCOMPARE(w->document().counters.size(), 3);
        // Select the first and delete it: the others are now 1 and 2.
        QTest::mousePress(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(50, 50)));
        QTest::mouseRelease(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(50, 50)));
        // Kind 2 is a counter. With the counter tool active, a click on an existing one selects it
        // and adds no fourth.
        QCOMPARE(w->selectedObject(), (EditorWindow::ObjHit{2, 0}));
        QTest::keyClick(w, Qt::Key_Delete);
        QCOMPARE(w->document().counters.size(), 2);
        // The second counter has moved up to the front of the list.
        QCOMPARE(w->document().counters.first().pos, QPoint(150, 50));
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w->document().counters.size(), 3);
        // Undo puts the deleted counter back in its old place at the front, not at the end.
        QCOMPARE(w->document().counters.first().pos, QPoint(50, 50));
    }

    // Five colours for one shape are one undo step; a width after them is another.
    void propertyEditsCoalesce()
    {
        QPointer<EditorWindow> w = openBlank(QSize(300, 200));
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_R);
        drag(w, widgetPointOf(w, QPoint(50, 50)), widgetPointOf(w, QPoint(150, 120)));
        QTest::mouseClick(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(50, 80)));
        QCOMPARE(w->selectedShape(), 0);
        const int before = w->commands().index();
        // The signals come one after another, as from a colour dialog that is being dragged, and
        // the last colour is the one that stays.
        for (const QColor &c : {QColor(Qt::green), QColor(Qt::blue), QColor(Qt::yellow), QColor(Qt::cyan), QColor(Qt::black)})
            Q_EMIT w->toolbar()->colorChanged(c);
        QCOMPARE(w->commands().index(), before + 1);
        QCOMPARE(w->document().shapes.first().color, QColor(Qt::black));
        // Changing another property of the same shape must not join the step with the colours.
        Q_EMIT w->toolbar()->thicknessChanged(8);
        QCOMPARE(w->commands().index(), before + 2);
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        // The first undo takes back the width and the second all five colours at once: the width
        // is 3 again and none of the picked colours is left.
        QCOMPARE(w->document().shapes.first().width, 3);
        QVERIFY(w->document().shapes.first().color != QColor(Qt::black));
    }

    // Dragging the top-left handle past the bottom-right corner flips the box.
    void handleResizeFlipsBox()
    {
        QPointer<EditorWindow> w = openBlank(QSize(300, 200));
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_R);
        drag(w, widgetPointOf(w, QPoint(50, 50)), widgetPointOf(w, QPoint(150, 120)));
        QTest::mouseClick(w, Qt::LeftButton, {}, widgetPointOf(w, QPoint(50, 80)));
        QCOMPARE(w->selectedShape(), 0);
        // Grabs the handle 2 pixels right of and 1 below the corner, close enough to take it and
        // not the edge.
        drag(w, widgetPointOf(w, QPoint(52, 51)), widgetPointOf(w, QPoint(200, 180)));
        const ShapeItem s = w->document().shapes.first();
        // The corner at (150, 120) stays fixed. The dragged one ends beyond it, so the fixed
        // corner becomes the top-left and p1 and p2 stay in order.
        QCOMPARE(s.p1, QPoint(150, 120));
        QCOMPARE(s.p2, QPoint(200, 180));
        // One step for drawing and one for the whole resize, however many moves it took.
        QCOMPARE(w->commands().index(), 2);
    }

    // Ctrl+P and the menu's "打印…" print the annotated result through the one image
    // printer, named after the file; here Qt's print-to-file writes the PDF.
    void printsTheResult()
    {
        QTemporaryDir dir(homeTemplate());
        const QString shot = writeImage(dir.path(), QStringLiteral("shot.png"), QSize(300, 120));
        QPointer<EditorWindow> w = openEditor(shot);
        QVERIFY(w);
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        const ImagePrinter::PrintDialog systemDialog = ImagePrinter::printDialog;
        // Restores the dialog however the test ends, since a failing check returns early and later
        // tests share this static hook.
        auto restore = qScopeGuard([&] { ImagePrinter::printDialog = systemDialog; });
        QString documentName;
        // Stands in for the system dialog: returning true accepts, and the printer set up here
        // then writes to the file.
        ImagePrinter::printDialog = [&](QPrinter *printer, QWidget *) {
            documentName = printer->docName();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return true;
        };
        QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
        // The document is named after the file without its suffix.
        QCOMPARE(documentName, QStringLiteral("shot"));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        // Also fails when the pdfinfo tool cannot be started, so the test needs it installed.
        QVERIFY(info.waitForFinished(test::scaledMs(10000)));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("Pages:           1")), qPrintable(out));

        bool printed = false;
        // The comma expression notes the call and then returns false, as a user who cancels would,
        // so nothing is printed.
        ImagePrinter::printDialog = [&](QPrinter *, QWidget *) { return printed = true, false; };
        // The caller owns the menu. Triggering its action directly avoids opening it, which would
        // block.
        std::unique_ptr<QMenu> menu(w->buildContextMenu());
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("打印…"))
                a->trigger();
        QVERIFY(printed);
    }

    void contextMenuFollowsState()
    {
        QTemporaryDir dir(homeTemplate());
        const QString only = writeImage(dir.path(), QStringLiteral("only.png"), QSize(30, 30));
        QPointer<EditorWindow> w = openEditor(only);
        QVERIFY(w);
        // Builds a new menu at each call, because the entries are fixed when it is built and would
        // not follow a later change of mode.
        auto entries = [&w] {
            std::unique_ptr<QMenu> menu(w->buildContextMenu());
            QHash<QString, bool> map;
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    map.insert(a->text(), a->isEnabled());
            return map;
        };
        QHash<QString, bool> view = entries();
        // The default is true, so a missing entry fails as well: these three must be present and
        // disabled, as there is just one image.
        QCOMPARE(view.value(QStringLiteral("上一张"), true), false);
        QCOMPARE(view.value(QStringLiteral("下一张"), true), false);
        QCOMPARE(view.value(QStringLiteral("幻灯片放映 (F5)"), true), false);
        QVERIFY(view.contains(QStringLiteral("全屏 (F11)")));
        QVERIFY(view.contains(QStringLiteral("删除到回收站")));
        // Full screen and the slideshow belong to the viewer, so edit mode leaves them out rather
        // than disabling them.
        w->setViewMode(EditorWindow::Edit);
        const QHash<QString, bool> edit = entries();
        QVERIFY(!edit.contains(QStringLiteral("全屏 (F11)")));
        QVERIFY(!edit.contains(QStringLiteral("幻灯片放映 (F5)")));

        QPixmap pm(10, 10);
        QPointer<EditorWindow> mem = openEditor(QString(), QSize(800, 600), pm);
        std::unique_ptr<QMenu> menu(mem->buildContextMenu());
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        // Without a file there is nothing to locate or to delete.
        QVERIFY(!texts.contains(QStringLiteral("在文件管理器中定位")));
        QVERIFY(!texts.contains(QStringLiteral("删除到回收站")));
        QCOMPARE(texts.last(), QStringLiteral("关闭"));
        // No recogniser is installed yet, so its entry is missing instead of doing nothing.
        QVERIFY(!texts.contains(QStringLiteral("本地识别文字")));

        // With a recogniser installed, its entries hand it the image and the engine.
        QList<OcrService::Engine> asked;
        EditorWindow::setTextRecognizer([&asked](QWidget *, const QPixmap &image, OcrService::Engine engine) {
            // Counts only calls that hand over the whole 10 x 10 image.
            if (image.size() == QSize(10, 10))
                asked << engine;
        });
        // A new menu is needed: the one above was built before the recogniser was set.
        std::unique_ptr<QMenu> withOcr(mem->buildContextMenu());
        for (QAction *a : withOcr->actions())
            if (a->text() == QStringLiteral("本地识别文字") || a->text() == QStringLiteral("AI 识别文字"))
                a->trigger();
        // Reset before the comparison, as the lambda refers to a local list and a failing check
        // would leave it installed.
        EditorWindow::setTextRecognizer({});
        QCOMPARE(asked, (QList<OcrService::Engine>{OcrService::Local, OcrService::Ai}));
    }

    // The show wraps from the last image to the first and skips files it cannot read.
    void slideshowWrapsAndSkips()
    {
        QTemporaryDir dir(homeTemplate());
        const QString a = writeImage(dir.path(), QStringLiteral("a.png"), QSize(30, 30), Qt::red);
        writeJunk(dir.path(), QStringLiteral("b.png"));
        const QString c = writeImage(dir.path(), QStringLiteral("c.png"), QSize(30, 30), Qt::blue);
        // Starts on the last of three files, so the first step has to wrap.
        QPointer<EditorWindow> w = openEditor(c);
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_F5);
        QVERIFY(w->isSlideshowRunning());
        QVERIFY(w->isImmersive());
        // Steps are called directly, so the test does not wait for the show's timer.
        w->slideshowStep(1);
        QCOMPARE(w->playlistIndex(), 0);
        w->slideshowStep(1); // b.png cannot be read
        // From index 0 the step passes over b.png at 1 and lands on 2.
        QCOMPARE(w->playlistIndex(), 2);
        QTest::keyClick(w, Qt::Key_Space);
        QVERIFY(w->isSlideshowPaused());
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!w->isSlideshowRunning());
        QVERIFY(!w->isImmersive());
        // Esc ends the show and its full-screen view but does not go on to close the window.
        QVERIFY(w->isVisible());
        // Every other file gone: the show stops with its hint.
        QVERIFY(QFile::remove(a));
        QTest::keyClick(w, Qt::Key_F5);
        w->slideshowStep(1);
        QVERIFY(!w->isSlideshowRunning());
        QVERIFY(w->overlayHint().startsWith(QStringLiteral("其余图片都打不开")));
    }

    void gifPlaysOnceAndOffersReplay()
    {
        QTemporaryDir dir(homeTemplate());
        QFile gif(dir.filePath(QStringLiteral("anim.gif")));
        QVERIFY(gif.open(QIODevice::WriteOnly));
        gif.write(twoFrameGif());
        // Closed before the window opens it, so that all bytes are in the file.
        gif.close();
        QPointer<EditorWindow> w = openEditor(gif.fileName());
        QVERIFY(w);
        auto *replay = w->findChild<QToolButton *>(QStringLiteral("replayBtn"));
        // Waits for the animation to end by itself; one that repeated without end would time out
        // here.
        QTRY_VERIFY(!w->isAnimationRunning());
        QTRY_VERIFY(replay->isVisible());
        replay->click();
        // Checked right after the click, with no waiting: the replay must start at once.
        QVERIFY(w->isAnimationRunning());
        QTRY_VERIFY(!w->isAnimationRunning());
        // The button has to come back after the second run too, so the animation can be replayed
        // again.
        QTRY_VERIFY(replay->isVisible());
    }
};

VORPIX_WIDGET_TEST_MAIN(TestEditorWindow)
#include "tst_editorwindow.moc"
