// The capture tools over the platform stand-ins, on two offscreen screens of different
// size and pixel density: regions of the virtual desktop, the screen layout, the
// preview, one element's crop, and the comparison of and drawing on history shots.

#include "capture/grab/monitorreader.h"
#include "capture/grab/screencaptureservice.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "mcp/tools/toolfamilies.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"
#include "toolresults.h"

#include <QCursor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;
using test::imageItem;
using test::imageOf;
using test::textOf;
using platform::fake::FakeDuplication;

namespace {

// Screen "left": 0,0 400x300 at ratio 1, red. Screen "right": 400,0 400x200 logical at
// ratio 2 (800x400 physical), blue, with a yellow last physical pixel.
void scriptDesktop()
{
    // The fakes are shared objects reached by reference. Assigning a fresh FakeDisplay first drops
    // whatever was scripted earlier, so the desktop consists of what is set below.
    platform::fake::FakeDisplay &display = platform::fake::display();
    display = platform::fake::FakeDisplay();
    // These rectangles are in physical pixels, while Qt's screens are in logical ones. The right
    // screen is 800x400 here and 400x200 to Qt. Its origin is (400,0) in both, because the left
    // screen has ratio 1 and is 400 wide.
    display.monitorList = {{QRect(0, 0, 400, 300), QStringLiteral("left")},
                           {QRect(400, 0, 800, 400), QStringLiteral("right")}};
    // The size is the bounding box of both monitors: 400 + 800 wide, and as high as the taller
    // one, 400. Green appears in neither screen's frame, so a capture that took its pixels from
    // here would fail the red and blue checks.
    display.desktop = test::solidImage({1200, 400}, Qt::darkGreen);
    FakeDuplication &dup = platform::fake::duplication();
    dup = FakeDuplication();
    FakeDuplication::FakeAdapter a;
    a.info = {0x1002, QStringLiteral("Test adapter")};
    // The output names and rectangles repeat those of the monitor list, and the frames below are
    // filed under the same names. Change a name or a size in one place and the others have to
    // follow.
    a.outputs = {{QStringLiteral("left"), QRect(0, 0, 400, 300), 1}, {QStringLiteral("right"), QRect(400, 0, 800, 400), 1}};
    dup.adapterList = {a};
    dup.showFrame(QStringLiteral("left"), test::solidImage({400, 300}, Qt::red));
    QImage right = test::solidImage({800, 400}, Qt::blue);
    right.setPixelColor(799, 399, Qt::yellow);
    dup.showFrame(QStringLiteral("right"), right);
    // These two calls come last so that whatever they pick up or reset is done against the
    // finished desktop and its frames.
    globalMonitorReader().initialize();
    ScreenCaptureService::resetForTesting();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first. They
// share one history store, one set of fakes and one mouse cursor, so a test that changes the fake
// windows or the lookup has to put them back, and one that depends on the cursor has to set or
// read it itself.
class TestCaptureTools : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    // Holds the PNG files behind the shots. The history is given their paths, so the directory has
    // to outlive every call that reads a shot; it is removed together with the test object.
    QTemporaryDir m_files;

    // Goes through the dispatcher instead of calling a tool directly, so the checking of arguments
    // is tested along with the tool. A failure comes back as an ordinary result with isError set
    // and the reason in its text.
    QJsonObject call(const QString &tool, const QJsonObject &args = {})
    {
        return McpToolDispatcher::instance().dispatch(QStringLiteral("external_mcp"), tool, args);
    }

    // Writes the image to a file and enters it in the history, returning the new shot's id, or -1
    // if the file could not be written. A repeated name overwrites the file, so a shot added
    // earlier under that name then shows the new pixels; the data-driven tests therefore use just
    // the ids from their own row.
    qint64 addShot(const QString &name, const QImage &image)
    {
        const QString path = m_files.filePath(name);
        // PNG is lossless, which lets the tests compare exact colours after the image has been
        // through the disk.
        if (!image.save(path, "PNG"))
            return -1;
        return StorageService::instance().insertShot(QPixmap::fromImage(image), path, QStringLiteral("test"),
                                                     QStringLiteral("screenshot"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The coordinates in the tests below assume the two screens set up in main. A failure in
        // initTestCase makes Qt Test skip the rest, which is clearer than a run of wrong pixels.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        // The store is opened before the first addShot. The data home is a member, so it is
        // already in place by the time this runs.
        QVERIFY(StorageService::instance().initialize());
        McpToolDispatcher::instance().registerBuiltinTools();
        scriptDesktop();
    }

    void catalogueOrder()
    {
        QStringList names;
        for (const QJsonValue &t : McpToolDispatcher::instance().toolsList())
            names << t.toObject().value(QStringLiteral("name")).toString();
        // The seven capture tools take positions 19 to 25 of the catalogue. Adding, removing or
        // moving a tool ahead of them shifts the slice and fails here, even if the capture tools
        // themselves are unchanged.
        QCOMPARE(names.mid(19, 7), (QStringList{"screenshot_fullscreen", "screen_preview", "screenshot_region",
                                               "screenshot_element", "get_screen_info", "compare_screenshots",
                                               "annotate_image"}));
        QVERIFY(McpToolDispatcher::instance().isHumanPreview(QStringLiteral("screen_preview")));
    }

    // One image pixel per logical pixel on both screens; what no screen covers is black.
    void regionAcrossScreens()
    {
        // The region covers x 350 to 449 and y 100 to 249, so image column 50 is the first one of
        // the right screen. Pixel (49,140) is desktop (399,240), the left screen's last column,
        // and (60,10) is (410,110) on the right one. Pixel (60,120) is (410,220), past the right
        // screen's 200 rows.
        const QJsonObject r = call(QStringLiteral("screenshot_region"), {{"x", 350}, {"y", 100}, {"w", 100}, {"h", 150}});
        QVERIFY2(!r.contains(QStringLiteral("isError")), qPrintable(textOf(r)));
        const QImage image = imageOf(r);
        QCOMPARE(image.size(), QSize(100, 150));
        QCOMPARE(image.pixelColor(10, 10), QColor(Qt::red));
        QCOMPARE(image.pixelColor(49, 140), QColor(Qt::red));
        QCOMPARE(image.pixelColor(60, 10), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(60, 120), QColor(Qt::black)); // below the shorter right screen
    }

    // A row with an empty error expects an image of the given size. A row with an error expects a
    // failed call, and its QSize() is just a filler that is not compared.
    void regionBounds_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QSize>("size");
        QTest::newRow("w 0") << QJsonObject{{"x", 10}, {"y", 10}, {"w", 0}, {"h", 10}} << "Invalid region size" << QSize();
        // The logical desktop ends at x = 800, so of the columns 750 to 849 the first 50 remain. A
        // region that partly overlaps is cut down, not refused.
        QTest::newRow("over the right edge") << QJsonObject{{"x", 750}, {"y", 0}, {"w", 100}, {"h", 10}} << QString()
                                             << QSize(50, 10);
        // 800 is the first column past the right edge, so nothing is left after cutting and the
        // call fails instead of returning an empty image.
        QTest::newRow("beyond the desktop") << QJsonObject{{"x", 800}, {"y", 0}, {"w", 10}, {"h", 10}}
                                            << "Region out of bounds" << QSize();
        // 2147483000 + 2000 is 1353 more than the largest 32-bit int. A right edge computed in
        // that type would overflow and could turn negative; the region has to be reported as out
        // of bounds all the same.
        QTest::newRow("far away, no wrap") << QJsonObject{{"x", 2147483000}, {"y", 0}, {"w", 2000}, {"h", 10}}
                                           << "Region out of bounds" << QSize();
        // A value that is no whole number is refused, naming it (a tool reading it would
        // have taken its default instead); the digits of one are that number.
        QTest::newRow("a fraction") << QJsonObject{{"x", 10.5}, {"y", "5"}, {"w", 20}, {"h", 10}}
                                    << "Refused: invalid arguments for screenshot_region — 'x' must be a whole number, not "
                                       "10.5. Nothing was done."
                                    << QSize();
        QTest::newRow("digits") << QJsonObject{{"x", 0}, {"y", "5"}, {"w", "20"}, {"h", 10}} << QString() << QSize(20, 10);
    }
    void regionBounds()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, error);
        QFETCH(QSize, size);
        const QJsonObject r = call(QStringLiteral("screenshot_region"), args);
        if (!error.isEmpty()) {
            QCOMPARE(r.value(QStringLiteral("isError")), QJsonValue(true));
            // Short errors have to match exactly. Where the expected text ends in "Nothing was
            // done." it is enough that the reply starts with it, since a refusal may go on with
            // further advice.
            QVERIFY2(textOf(r) == error || (error.endsWith(QLatin1String("Nothing was done.")) && textOf(r).startsWith(error)),
                     qPrintable(textOf(r)));
            return;
        }
        // A missing image would have size 0x0, so this also proves that an image came back.
        QCOMPARE(imageOf(r).size(), size);
    }

    void screenInfo()
    {
        const QString text = textOf(call(QStringLiteral("get_screen_info")));
        // The expected head is built from the real cursor position, so the test does not depend on
        // where the cursor happens to be.
        const QPoint cursor = QCursor::pos();
        const QString head = QStringLiteral("2 screen(s). Cursor at (%1,%2). JSON:\n").arg(cursor.x()).arg(cursor.y());
        QVERIFY2(text.startsWith(head), qPrintable(text));
        // The reply is one line for the reader followed by JSON. Cutting off exactly the head that
        // was just checked leaves the JSON to parse.
        const QJsonObject info = QJsonDocument::fromJson(text.mid(head.size()).toUtf8()).object();
        QCOMPARE(info.value(QStringLiteral("screenCount")).toInt(), 2);
        const QJsonObject right = info.value(QStringLiteral("screens")).toArray().at(1).toObject();
        // The values are logical: the right screen reports a height of 200 together with dpr 2,
        // not its 400 physical rows.
        QCOMPARE(right.value(QStringLiteral("x")).toInt(), 400);
        QCOMPARE(right.value(QStringLiteral("h")).toInt(), 200);
        QCOMPARE(right.value(QStringLiteral("dpr")).toDouble(), 2.0);
        QCOMPARE(right.value(QStringLiteral("isPrimary")).toBool(), false);
    }

    // As in regionBounds, an invalid QSize() marks a row that expects an error. The text is
    // compared by its beginning, so the replies may say more.
    void preview_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("textStart");
        QTest::addColumn<QSize>("size");
        // The frame has 800x400 physical pixels and max_edge would allow 1920, yet the preview
        // stays at 400x200: the limit can shrink the picture but does not lift it above its
        // logical size.
        QTest::newRow("2x screen at most its logical size")
            << QJsonObject{{"screen", 1}, {"max_edge", 1920}} << "Preview of screen 1 (right): 400x200 px (logical 400x200)"
            << QSize(400, 200);
        // An edge of 100 is raised to 320. The 400x300 screen is then scaled by 320 / 400 = 0.8,
        // which gives 320x240.
        QTest::newRow("smallest edge 320") << QJsonObject{{"screen", 0}, {"max_edge", 100}}
                                           << "Preview of screen 0 (left): 320x240 px (logical 400x300)" << QSize(320, 240);
        QTest::newRow("index beyond") << QJsonObject{{"screen", -1}} << "screen -1 is out of range" << QSize();
        QTest::newRow("fraction") << QJsonObject{{"screen", 1.5}}
                                  << "Refused: invalid arguments for screen_preview — 'screen' must be a whole number, not 1.5."
                                  << QSize();
    }
    void preview()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, textStart);
        QFETCH(QSize, size);
        const QJsonObject r = call(QStringLiteral("screen_preview"), args);
        QVERIFY2(textOf(r).startsWith(textStart), qPrintable(textOf(r)));
        if (!size.isValid()) {
            QCOMPARE(r.value(QStringLiteral("isError")), QJsonValue(true));
            return;
        }
        // JPEG is lossy, so the colours below are tested against loose limits and at the centre,
        // away from any edge.
        QCOMPARE(imageItem(r).value(QStringLiteral("mimeType")).toString(), QStringLiteral("image/jpeg"));
        const QImage image = imageOf(r);
        QCOMPARE(image.size(), size);
        const QColor c = image.pixelColor(size.width() / 2, size.height() / 2);
        // Screen 1 must look blue and screen 0 red, which shows that the index picked the right
        // screen and not just one of the right shape.
        QVERIFY(args.value(QStringLiteral("screen")).toInt() == 1 ? c.blue() > 200 && c.red() < 50
                                                                 : c.red() > 200 && c.blue() < 50);
    }

    // The whole screen under the mouse cursor, at its logical size.
    void fullScreen_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("left") << QPoint(100, 100) << QSize(400, 300) << QColor(Qt::red);
        // The cursor position is logical: (650,150) lies inside the right screen, which spans x
        // 400 to 799 and y 0 to 199.
        QTest::newRow("right") << QPoint(650, 150) << QSize(400, 200) << QColor(Qt::blue);
    }
    void fullScreen()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QSize, size);
        QFETCH(QColor, colour);
        QCursor::setPos(cursor);
        // The new position may reach Qt through the event loop, so this keeps processing events
        // until it shows. Capturing earlier could photograph the screen the cursor has just left.
        QTRY_COMPARE(QCursor::pos(), cursor);
        const QJsonObject shot = call(QStringLiteral("screenshot_fullscreen"));
        const QImage image = imageOf(shot);
        QVERIFY2(!image.isNull(), qPrintable(textOf(shot)));
        QCOMPARE(image.size(), size);
        QCOMPARE(image.pixelColor(size.width() / 2, size.height() / 2), colour);
    }

    // The element's own window, cropped to the element; sizes reported in logical pixels.
    void element()
    {
        // This has to come before the lookup is installed below, because that lookup answers true
        // for every id and none would be unknown any more. The reply also shows that the id is
        // trimmed: " el_3 " is reported as 'el_3'.
        const QJsonObject unknown = call(QStringLiteral("screenshot_element"), {{"id", " el_3 "}});
        QCOMPARE(textOf(unknown), QStringLiteral("Unknown elementId 'el_3' (call list_ui_elements/element_from_point first)"));
        // An id of nothing but spaces is empty after trimming and counts as missing, not as
        // unknown.
        QCOMPARE(textOf(call(QStringLiteral("screenshot_element"), {{"id", "  "}})),
                 QStringLiteral("Missing 'id' (from list_ui_elements / element_from_point)"));

        platform::WindowProps w;
        w.id = 77;
        w.title = QStringLiteral("Editor");
        w.mapped = true;
        // In physical pixels, inside the right screen's x range of 400 to 1199. The position
        // decides the ratio of 2 by which the sizes are reported further down.
        w.frameRect = QRect(500, 20, 600, 300); // on the 2x screen
        w.windowTypes = {QStringLiteral("NORMAL")};
        platform::fake::windows().clear();
        platform::fake::windows().addWindow(w);
        // Supplies the window's own picture, as large as its frame. The green patch covers exactly
        // the rectangle the lookup gives for el_1, so a crop that is shifted or scaled wrongly
        // would miss it or include white.
        platform::fake::windows().painter = [](quint64) {
            QImage image = test::solidImage({600, 300}, Qt::white);
            // The painter is a temporary that ends with this statement, so painting is finished
            // before the image is returned.
            QPainter(&image).fillRect(QRect(100, 50, 300, 150), QColor(0, 128, 0));
            return image;
        };
        // The rectangles are relative to the window and in physical pixels. The one for el_1 lies
        // inside the 600x300 window; any other id gets one starting at (700,400), wholly outside
        // it, which leads to the out-of-bounds reply for el_2.
        mcptools::setElementCaptureLookup([](const QString &id, quint64 *window, QRect *rect, QString *) {
            *window = 77;
            *rect = id == QLatin1String("el_1") ? QRect(100, 50, 300, 150) : QRect(700, 400, 10, 10);
            return true;
        });
        const QJsonObject r = call(QStringLiteral("screenshot_element"), {{"id", "el_1"}});
        QCOMPARE(textOf(r), QStringLiteral("Cropped element 'el_1' (150x75 logical px) from its window (hwnd=77)."));
        const QImage crop = imageOf(r);
        // The 300x150 physical pixels of the element are halved by the screen's ratio of 2 to
        // 150x75, and the size in the text agrees with that of the image.
        QCOMPARE(crop.size(), QSize(150, 75));
        QCOMPARE(crop.pixelColor(75, 37), QColor(0, 128, 0));
        QCOMPARE(textOf(call(QStringLiteral("screenshot_element"), {{"id", "el_2"}})),
                 QStringLiteral("Element rect out of window bounds (element off-screen?)"));
        // A minimised window is left minimised: nothing is painted, nothing activated.
        platform::fake::windows().clear();
        // The same window is entered again, now minimised and unmapped, so its state is all that
        // differs from the successful capture above.
        w.minimized = true;
        w.mapped = false;
        platform::fake::windows().addWindow(w);
        int paints = 0;
        // Holds a reference to the local counter and must therefore be removed before this
        // function returns, as is done at the end.
        platform::fake::windows().painter = [&paints](quint64) {
            ++paints;
            return test::solidImage({600, 300}, Qt::white);
        };
        QCOMPARE(textOf(call(QStringLiteral("screenshot_element"), {{"id", "el_1"}})),
                 QStringLiteral("The element's window \"Editor\" (hwnd=77) is minimised — capturing it would restore it, "
                                "so nothing was captured. Bring it back with activate_window{hwnd:77} first."));
        QCOMPARE(paints, 0);
        QVERIFY(platform::fake::windows().activations.isEmpty());
        platform::fake::windows().painter = {};
        mcptools::setElementCaptureLookup({});
        platform::fake::windows().clear();
    }

    // The before shot has the same 1920x1080 grey, 100 in each channel, in every row; a row gives
    // the after shot and the verdict that follows from it.
    void compare_data()
    {
        QTest::addColumn<QImage>("after");
        QTest::addColumn<QString>("verdict");
        QImage base = test::solidImage({1920, 1080}, QColor(100, 100, 100));
        QTest::newRow("identical") << base << "IDENTICAL — no visible change between the two shots.";
        // All three channels differ by 24, some up and some down, and the shots still count as
        // identical. The differences are not added up, since their sum of 72 would be far more
        // than the 25 in a single channel that counts as a change in the next row.
        QTest::newRow("24 apart is no change") << test::solidImage({1920, 1080}, QColor(124, 76, 124))
                                                << "IDENTICAL — no visible change between the two shots.";
        QImage onePixel = base;
        onePixel.setPixelColor(700, 300, QColor(125, 100, 100));
        // One pixel in 2,073,600 rounds to 0.00%, yet the verdict is CHANGED. The verdict follows
        // from whether a changed pixel exists, not from the rounded percentage.
        QTest::newRow("one pixel") << onePixel
                                   << "CHANGED: 0.00% of pixels differ. Changed region (x=700,y=300 1x1) within the "
                                      "1920x1080 image (image pixel coords).";
        // Scaled by 1.5 to the before shot's size, the white 640x360 block becomes 960x540, a
        // quarter of the 1920x1080 image.
        QImage smaller = test::solidImage({1280, 720}, QColor(100, 100, 100));
        QPainter(&smaller).fillRect(QRect(0, 0, 640, 360), Qt::white);
        QTest::newRow("scaled to the before size")
            << smaller
            << "CHANGED: 25.00% of pixels differ. Changed region (x=0,y=0 960x540) within the 1920x1080 image (image "
               "pixel coords).";
    }
    void compare()
    {
        QFETCH(QImage, after);
        QFETCH(QString, verdict);
        const qint64 before = addShot(QStringLiteral("before.png"), test::solidImage({1920, 1080}, QColor(100, 100, 100)));
        const qint64 afterId = addShot(QStringLiteral("after.png"), after);
        const QJsonObject r = call(QStringLiteral("compare_screenshots"), {{"before_id", before}, {"after_id", afterId}});
        QVERIFY(!r.contains(QStringLiteral("isError")));
        // Just the scaled row is loosened: 24.xx or 25.xx percent and 960 or 961 by 540 or 541 are
        // rewritten to the ideal figures. Larger deviations stay in the text and fail the
        // comparison below; the other rows must match as they are.
        QString text = textOf(r);
        // Smooth scaling may soften the edge of the white block by a pixel.
        if (QTest::currentDataTag() == QByteArray("scaled to the before size"))
            text.replace(QRegularExpression(QStringLiteral("2[45]\\.\\d\\d%")), QStringLiteral("25.00%"))
                .replace(QRegularExpression(QStringLiteral("96[01]x54[01]")), QStringLiteral("960x540"));
        // The verdict is inserted last because it contains percent signs itself, which a later
        // arg() could mistake for place markers.
        QCOMPARE(text, QStringLiteral("Compared shot #%1 (before) vs #%2 (after): %3").arg(before).arg(afterId).arg(verdict));
    }

    void compareFailures()
    {
        const qint64 id = addShot(QStringLiteral("gone.png"), test::solidImage({10, 10}, Qt::red));
        // Neither id exists, and the reply names the before shot: it is the first one reported.
        QCOMPARE(textOf(call(QStringLiteral("compare_screenshots"), {{"before_id", 999999}, {"after_id", 999998}})),
                 QStringLiteral("before_id not found: 999999"));
        QVERIFY(textOf(call(QStringLiteral("compare_screenshots"), {{"before_id", id}, {"after_id", "x"}}))
                    .startsWith(QStringLiteral("Refused: invalid arguments for compare_screenshots — 'after_id' must be a "
                                               "whole number, not the string \"x\".")));
        // The file goes but the history entry stays. The id is therefore still found, and the
        // failure is that of reading the file, a different reply from the one for an unknown id.
        QVERIFY(QFile::remove(m_files.filePath(QStringLiteral("gone.png"))));
        QCOMPARE(textOf(call(QStringLiteral("compare_screenshots"), {{"before_id", id}, {"after_id", id}})),
                 QStringLiteral("Cannot read shot file(s)"));
    }

    void annotate()
    {
        // The list below holds one mark of each kind except line, plus a second rect written
        // "Rect". That is six good items at indexes 0 to 5, so anything appended to them is
        // reported as annotations[6].
        const qint64 id = addShot(QStringLiteral("plain.png"), test::solidImage({300, 200}, Qt::white));
        // A kind written in capitals is that kind.
        const QJsonArray items{
            QJsonObject{{"type", "rect"}, {"x", 10}, {"y", 10}, {"w", 100}, {"h", 50}, {"color", "#0000ff"}},
            QJsonObject{{"type", "Rect"}, {"x", 0}, {"y", 0}, {"w", 300}, {"h", 200}},
            QJsonObject{{"type", "arrow"}, {"x", 150}, {"y", 150}, {"w", 100}, {"h", 0}},
            QJsonObject{{"type", "ellipse"}, {"x", 200}, {"y", 20}, {"w", 60}, {"h", 40}},
            QJsonObject{{"type", "highlight"}, {"x", 20}, {"y", 120}, {"w", 80}, {"h", 0}},
            QJsonObject{{"type", "text"}, {"x", 5}, {"y", 170}, {"text", "Hi"}, {"color", "green"}}};
        // An item that is no object is refused by its path, and nothing is drawn.
        QJsonArray withANumber = items;
        withANumber.append(42);
        QVERIFY(textOf(call(QStringLiteral("annotate_image"), {{"id", id}, {"annotations", withANumber}}))
                    .contains(QStringLiteral("'annotations[6]' must be an object")));
        // An item the tool cannot draw as asked is refused by its path, with what is
        // wrong, and nothing is drawn or kept: the tool drew the rest and said it had
        // drawn them all, or drew a stand-in of its own.
        const struct {
            // One unusable item, appended on its own to the six good ones, and the beginning of
            // the expected reply. The two huge numbers must be refused, not squeezed into 32 bits:
            // 3000000000 would wrap to -1294967296 and place the mark somewhere else.
            QJsonObject item;
            QString refusal;
        } unusable[] = {
            {QJsonObject{{"type", "rect"}, {"x", 0}, {"y", 0}, {"w", 0}, {"h", 200}},
             QStringLiteral("Nothing drawn: 'annotations[6]' is a rect of 0 × 200: its 'w' and 'h' must each be at least 1.")},
            {QJsonObject{{"type", "line"}, {"x", 5}, {"y", 5}},
             QStringLiteral("Nothing drawn: 'annotations[6]' is a line of no length")},
            {QJsonObject{{"type", "text"}, {"x", 5}, {"y", 170}},
             QStringLiteral("Nothing drawn: 'annotations[6]' is a text without its 'text'.")},
            {QJsonObject{{"type", "text"}, {"x", 5}, {"y", 170}, {"text", "Hi"}, {"color", "not a colour"}},
             QStringLiteral("Nothing drawn: 'annotations[6].color' must be a colour such as '#FF3B30' or 'red', not the string "
                            "\"not a colour\".")},
            {QJsonObject{{"type", "circle"}, {"x", 5}, {"y", 5}, {"w", 20}, {"h", 20}},
             QStringLiteral("Refused: invalid arguments for annotate_image — 'annotations[6].type' must be one of 'rect', "
                            "'ellipse', 'arrow', 'line', 'highlight', 'text', not the string \"circle\".")},
            {QJsonObject{{"type", "rect"}, {"x", 3000000000.0}, {"y", 5}, {"w", 20}, {"h", 20}},
             QStringLiteral("Refused: invalid arguments for annotate_image — 'annotations[6].x' must lie between "
                            "-2147483648 and 2147483647, not 3000000000.")},
            {QJsonObject{{"type", "rect"}, {"x", 5}, {"y", 5}, {"w", 9007199254740991.0}, {"h", 20}},
             QStringLiteral("Refused: invalid arguments for annotate_image — 'annotations[6].w' must lie between "
                            "-2147483648 and 2147483647, not 9007199254740991.")},
        };
        // Compared again after the loop. A successful call may save an annotated shot, so an
        // unchanged count shows that none of the refused calls left one behind.
        const int shotsBefore = StorageService::instance().totalCount();
        for (const auto &u : unusable) {
            QJsonArray withIt = items;
            withIt.append(u.item);
            const QJsonObject refused = call(QStringLiteral("annotate_image"), {{"id", id}, {"annotations", withIt}});
            QVERIFY2(refused.value(QStringLiteral("isError")).toBool() && textOf(refused).startsWith(u.refusal),
                     qPrintable(textOf(refused)));
            QVERIFY(imageOf(refused).isNull());
        }
        QCOMPARE(StorageService::instance().totalCount(), shotsBefore);
        const QJsonObject r = call(QStringLiteral("annotate_image"), {{"id", id}, {"annotations", items}});
        // The counts show that "Rect" was taken as a rect, making two, and that a kind not used is
        // still listed with 0.
        QCOMPARE(textOf(r), QStringLiteral("Annotated shot id=%1 · 2 rect / 1 ellipse / 1 arrow / 0 line / 1 highlight / "
                                           "1 text")
                                .arg(id));
        const QImage image = imageOf(r);
        QCOMPARE(image.size(), QSize(300, 200));
        QCOMPARE(image.pixelColor(60, 10), QColor(Qt::blue));   // the rectangle's top edge
        QCOMPARE(image.pixelColor(60, 35), QColor(Qt::white));  // no fill
        // The arrow runs from (150,150) to (250,150), so x = 200 is halfway along its shaft, clear
        // of the head. It was given no colour and shows the default.
        QCOMPARE(image.pixelColor(200, 150), QColor(0xFF, 0x3B, 0x30)); // the default red arrow
        // The highlight has a height of 0 and still leaves a mark, because it is a stroke from
        // (20,120) to (100,120) with a width of its own. (60,120) is its middle.
        const QColor marker = image.pixelColor(60, 120);
        QVERIFY(marker != QColor(Qt::white) && marker.blue() < marker.red()); // yellow multiplied on white
        // The shot in the history is not touched.
        QCOMPARE(QImage(m_files.filePath(QStringLiteral("plain.png"))).pixelColor(60, 10), QColor(Qt::white));

        // Without a mark to draw, or with every mark off the image, nothing is drawn,
        // nothing comes back and the call says why.
        const QJsonObject none = call(QStringLiteral("annotate_image"), {{"id", id}, {"annotations", QJsonArray()}});
        QVERIFY2(textOf(none).startsWith(QStringLiteral("Nothing drawn: 'annotations' is empty — there is nothing to draw")),
                 qPrintable(textOf(none)));
        QVERIFY(imageOf(none).isNull());
        // The rect starts at x = 400 on an image 300 wide, and the text starts 500 pixels to its
        // left. With no mark left to draw the call reports why, instead of returning an unchanged
        // copy.
        const QJsonObject off = call(QStringLiteral("annotate_image"),
                                     {{"id", id},
                                      {"annotations", QJsonArray{QJsonObject{{"type", "rect"}, {"x", 400}, {"y", 10}, {"w", 50}, {"h", 50}},
                                                                 QJsonObject{{"type", "text"}, {"x", -500}, {"y", 10}, {"text", "Hi"}}}}});
        QCOMPARE(textOf(off), QStringLiteral("Nothing drawn: none of the 2 annotations lies on shot id=%1, which is 300 × 200 pixels "
                                             "with (0,0) at its top-left corner — nothing was drawn and no shot was saved. "
                                             "Give x and y in the shot's own pixels and call annotate_image again.")
                                  .arg(id));
        QVERIFY(imageOf(off).isNull());
        const QJsonObject partly = call(QStringLiteral("annotate_image"),
                                        {{"id", id},
                                         {"annotations", QJsonArray{items.first(), QJsonObject{{"type", "rect"}, {"x", 400},
                                                                                               {"y", 10}, {"w", 50}, {"h", 50}}}}});
        // One mark on the image is enough for the call to go ahead. The note counts from 0 in the
        // list as it was sent, so [1] is the second item.
        QVERIFY2(textOf(partly).endsWith(QStringLiteral("NOTE — annotations [1] lie wholly outside the 300 × 200 image and "
                                                        "were not drawn.")),
                 qPrintable(textOf(partly)));
        QCOMPARE(textOf(call(QStringLiteral("annotate_image"), {{"id", 0}, {"annotations", items}})),
                 QStringLiteral("Shot not found: id=0"));
    }

    // Shapes reaching far outside the image are drawn by their visible part, pixel for
    // pixel as the same shapes drawn from just outside the image.
    void farShapesDrawTheirVisiblePart_data()
    {
        // The two columns describe shapes that look the same within the 300x200 image. The far one
        // starts close to a million pixels away, the near one a few thousand at most.
        QTest::addColumn<QJsonObject>("far");
        QTest::addColumn<QJsonObject>("near");
        // The thickness of 64 makes the strokes wide, so errors at their edges or in their
        // direction affect many pixels.
        const auto item = [](const char *type, int x, int y, int w, int h) {
            return QJsonObject{{"type", type}, {"x", x}, {"y", y}, {"w", w}, {"h", h}, {"thickness", 64}};
        };
        // Each coordinate and size is at most a million (the tool's own bound).
        QTest::newRow("arrow from far left") << item("arrow", -999850, 100, 1000000, 0) << item("arrow", -2000, 100, 2150, 0);
        // Both columns hold the same arrow, so this row rests on the check that something is drawn
        // at all when the tip is a million pixels away.
        QTest::newRow("arrow to far right") << item("arrow", 100, 80, 1000000, 40) << item("arrow", 100, 80, 1000000, 40);
        // Both lines follow the diagonal where x equals y and end at (200,200), inside the image.
        QTest::newRow("line across") << item("line", -999800, -999800, 1000000, 1000000) << item("line", -3000, -3000, 3200, 3200);
        // Both rects end at x = 1000 and start left of the image, so their vertical sides are out
        // of sight and just the top edge at y = 50 and the bottom edge at y = 150 are compared.
        QTest::newRow("rect around") << item("rect", -999000, 50, 1000000, 100) << item("rect", -3000, 50, 4000, 100);
        QTest::newRow("highlight across") << item("highlight", -999000, 150, 1000000, 0) << item("highlight", -3000, 150, 4000, 0);
    }
    void farShapesDrawTheirVisiblePart()
    {
        QFETCH(QJsonObject, far);
        QFETCH(QJsonObject, near);
        const qint64 id = addShot(QStringLiteral("far.png"), test::solidImage({300, 200}, Qt::white));
        const QImage a = imageOf(call(QStringLiteral("annotate_image"), {{"id", id}, {"annotations", QJsonArray{far}}}));
        const QImage b = imageOf(call(QStringLiteral("annotate_image"), {{"id", id}, {"annotations", QJsonArray{near}}}));
        QVERIFY(!a.isNull() && a.size() == b.size());
        // QImage treats images of different formats as unequal. Without the conversion an
        // untouched white image could pass as drawn on merely because its format had changed.
        QVERIFY(a != test::solidImage({300, 200}, Qt::white).convertToFormat(a.format())); // something shows
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                // The sum of the three channel differences is compared with 24, and the resulting
                // true or false adds 1 or 0. Differences of 8, 8 and 8 are let pass as rounding at
                // soft edges; one step more counts as a differing pixel.
                differing += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 24;
            }
        QCOMPARE(differing, 0);
    }

    // An ellipse far larger than the image: its arc crosses where the circle runs.
    void hugeEllipseArc()
    {
        const qint64 id = addShot(QStringLiteral("arc.png"), test::solidImage({300, 200}, Qt::white));
        // A circle of radius 500,000 whose top passes through (150, 100).
        const QJsonObject circle{{"type", "ellipse"}, {"x", 150 - 500000}, {"y", 100}, {"w", 1000000}, {"h", 1000000},
                                 {"thickness", 8}, {"color", "#000000"}};
        const QImage image = imageOf(call(QStringLiteral("annotate_image"), {{"id", id}, {"annotations", QJsonArray{circle}}}));
        QCOMPARE(image.pixelColor(150, 100), QColor(Qt::black));
        // 140 pixels to the side of the top, the circle has dropped by about 140 * 140 / (2 *
        // 500000) = 0.02 pixels, so the pen of 8 still covers row 100.
        QCOMPARE(image.pixelColor(10, 100), QColor(Qt::black)); // still flat this close to the top
        QCOMPARE(image.pixelColor(150, 80), QColor(Qt::white));
        // Row 120 lies inside the circle and beyond the pen, which shows that the ellipse is an
        // outline without a fill.
        QCOMPARE(image.pixelColor(150, 120), QColor(Qt::white));
    }

    // A pen, a font and a number of items beyond anything the editor draws are kept
    // within bounds, and the answer says what was left out.
    void annotateBounds()
    {
        const qint64 id = addShot(QStringLiteral("bounds.png"), test::solidImage({400, 400}, Qt::white));
        // The thick line comes first so that it falls among the items that are drawn; at the end
        // of the list it would be cut off and the pen could not be measured.
        QJsonArray items{QJsonObject{{"type", "line"}, {"x", 0}, {"y", 200}, {"w", 400}, {"h", 0},
                                     {"thickness", 100000}, {"color", "#000000"}}};
        // With the thick line this makes kAnnotateMaxItems + 21 items, hence the 21 ignored ones
        // in the note. The fillers are one pixel long and sit in the corner, away from the pixels
        // probed below.
        for (int i = 0; i < mcptools::kAnnotateMaxItems + 20; ++i)
            items.append(QJsonObject{{"type", "line"}, {"x", 0}, {"y", 0}, {"w", 1}, {"h", 0}});
        const QJsonObject r = call(QStringLiteral("annotate_image"), {{"id", id}, {"annotations", items}});
        QVERIFY2(textOf(r).contains(QStringLiteral("%1 line").arg(mcptools::kAnnotateMaxItems)), qPrintable(textOf(r)));
        QVERIFY(textOf(r).endsWith(
            QStringLiteral("NOTE — only the first %1 annotations were drawn; the other 21 were ignored.").arg(mcptools::kAnnotateMaxItems)));
        const QImage image = imageOf(r);
        const int half = mcptools::kAnnotateMaxThickness / 2;
        // The line is centred on row 200, so a pen held to the limit reaches half of it downwards.
        // The probes keep 2 pixels inside and 3 outside to allow for a soft edge. They fall within
        // the 400 rows as long as 200 + half + 3 stays below 400.
        QCOMPARE(image.pixelColor(200, 200 + half - 2), QColor(Qt::black));
        QCOMPARE(image.pixelColor(200, 200 + half + 3), QColor(Qt::white));

        // Text is drawn at most kAnnotateMaxFontPx high, however large the size asked.
        const qint64 big = addShot(QStringLiteral("bigtext.png"), test::solidImage({1400, 1400}, Qt::white));
        const QJsonObject t = call(QStringLiteral("annotate_image"),
                                   {{"id", big},
                                    {"annotations", QJsonArray{QJsonObject{{"type", "text"}, {"text", "MM"}, {"x", 10},
                                                                           {"y", 10}, {"fontPx", 100000},
                                                                           {"color", "#000000"}}}}});
        QVERIFY2(textOf(t).contains(QStringLiteral("1 text")), qPrintable(textOf(t)));
        const QImage drawn = imageOf(t);
        // Starts as a null rectangle, which a union ignores, and grows to the box around the dark
        // pixels. The threshold of 128 leaves out the pale fringe of the letters.
        QRect ink;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qGray(drawn.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        QVERIFY(ink.isValid());
        // The lower bound matters too: a font that fell back to some small size would satisfy the
        // upper one. Capitals fill just part of the font's height, so a third of the limit is
        // enough.
        QVERIFY2(ink.height() <= mcptools::kAnnotateMaxFontPx && ink.height() >= mcptools::kAnnotateMaxFontPx / 3,
                 qPrintable(QStringLiteral("ink %1x%2").arg(ink.width()).arg(ink.height())));
    }
};

int main(int argc, char **argv)
{
    // Set up before the application object, because Qt chooses its platform and creates the
    // screens while that is constructed. The layout has to agree with scriptDesktop: 400x200 at
    // dpr 2 is the 800x400 monitor there.
    const test::OffscreenScreens screens(R"([
        {"name": "left", "x": 0, "y": 0, "width": 400, "height": 300, "dpr": 1},
        {"name": "right", "x": 400, "y": 0, "width": 400, "height": 200, "dpr": 2}])");
    QGuiApplication app(argc, argv);
    // Created after the application and destroyed before it, so the pixmaps made by the tests
    // exist while Qt's GUI side is running.
    TestCaptureTools t;
    // Returns a value other than 0 if a test failed, which becomes the exit code of the program.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_capturetools.moc"
