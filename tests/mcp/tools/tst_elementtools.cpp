// The element tool family through the dispatcher, on the stand-in desktop: the
// catalogue, waiting for a window to change or settle, the element queries, typing,
// and the notice of the first desktop-driving call.

#include "elementworld.h"
#include "history/storageservice.h"
#include "mcp/automationnotice.h"
#include "mcp/hostguard.h"
#include "mcp/mcplock.h"
#include "mcp/mcptools.h"
#include "mcp/tools/elementtools.h"
#include "mcp/tools/toolfamilies.h"
#include "testsupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

using namespace vorpix;
using test::ElementWorld;
using test::isError;
using test::textOf;
using test::tree;
namespace ct = platform::controltype;

namespace {

// The order matters: catalogueOrderAndPlace() compares this list with a run of 17 neighbouring
// entries in the dispatcher's catalogue, starting at mouse_move. A tool added to the family,
// dropped from it or moved within it has to change here as well.
const QStringList kFamily{"mouse_move",          "click",          "scroll",           "type_text",
                          "list_ui_elements",    "click_element_by_id", "click_text", "click_mark",
                          "wait_for_ui_idle",    "wait_for_change", "element_from_point", "type_into_element",
                          "get_element_state",   "drag",           "find_ocr_text",    "click_ocr_text",
                          "scroll_element_into_view"};

// Finds a catalogue entry by a linear search over toolsList() and returns the first match. An
// unknown name gives an empty object, so lookups on it yield undefined or empty values instead of
// stopping the test.
QJsonObject toolEntry(const QString &name)
{
    for (const QJsonValue &t : McpToolDispatcher::instance().toolsList())
        if (t.toObject().value(QStringLiteral("name")).toString() == name)
            return t.toObject();
    return {};
}

// Walks inputSchema, properties and then the property itself. In Qt, toObject() on a missing value
// gives an empty object, so a tool without the property ends in an empty result. The origin checks
// use that for tools that have no origin.
QJsonObject propertyOf(const QString &tool, const QString &property)
{
    return toolEntry(tool)
        .value(QStringLiteral("inputSchema"))
        .toObject()
        .value(QStringLiteral("properties"))
        .toObject()
        .value(property)
        .toObject();
}

// The image comes in by value, so painting detaches this copy and the caller's picture keeps its
// pixels; tests can hold a before and an after picture side by side. The painter is a temporary
// that ends with its statement, so the image is no longer being painted when it is returned.
QImage withBlock(QImage image, const QRect &block, QColor colour = Qt::black)
{
    QPainter(&image).fillRect(block, colour);
    return image;
}

} // namespace

// One fixture object serves the whole run, while the dispatcher, the storage and the presence
// service are process-wide singletons. initTestCase() sets those up once, init() brings the shared
// settings back to a known start before each function and data row, and each test that needs
// windows builds its own ElementWorld on the stack. Calls go in as tool name plus JSON arguments,
// and checks read the answer text, the returned image, and the input, paints and activations that
// the fakes recorded.
class TestElementTools : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    // The presence service's clock reads this value, so time passes for it only when a test adds
    // to it. typeTextGuards() uses that to place a click and a later tool call at exact distances
    // without sleeping.
    qint64 m_now = 50'000;

    // Writes the settings into the fixture's own data directory. init() passes an empty map, so a
    // switch set by one test, such as the screenshot switch or the locked mode, is not meant to
    // reach the next one.
    void setConfig(const QVariantMap &values) { test::writeMcpConfig(m_home.dataDir(), values); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        McpToolDispatcher::instance().registerBuiltinTools();
        // The lambda captures this fixture, so the clock must be taken out again before the
        // fixture goes away; cleanupTestCase() does that.
        UserPresenceService::setClockForTesting([this] { return m_now; });
    }
    void cleanupTestCase() { UserPresenceService::setClockForTesting({}); }
    // Qt Test runs this before each test function and again before each data row, so rows of one
    // table do not see each other's presence state or native writer.
    void init()
    {
        setConfig({});
        // The jump comes before the reset, so a new row starts well after anything an earlier row
        // noted. The largest step a test makes itself is 3100 in total, in typeTextGuards().
        m_now += 10'000;
        UserPresenceService::instance().resetForTesting();
        UserPresenceService::instance().setTrackingForTesting(true);
        // An empty writer removes the one a previous test installed. This is needed for lifetime
        // too: the writer in typeIntoElementWays() holds a reference to a local list that is gone
        // once that test returns.
        mcptools::setNativeEditWriterForTesting({});
    }

    // ---------------------------------------------------------------- catalogue

    void catalogueOrderAndPlace()
    {
        QStringList names;
        for (const QJsonValue &t : McpToolDispatcher::instance().toolsList())
            names << t.toObject().value(QStringLiteral("name")).toString();
        // The position of mouse_move anchors the whole check: the family has to fill the 17 places
        // from here on.
        const int at = int(names.indexOf(QStringLiteral("mouse_move")));
        QCOMPARE(names.mid(at, kFamily.size()), kFamily);
        // After the capture family, before the recording family; each name once.
        QVERIFY(names.indexOf(QStringLiteral("annotate_image")) < at);
        // The end of the run may lie before recording_start without touching it, so other entries
        // can sit between the two families. Only the order is fixed here, not that they are
        // neighbours.
        QVERIFY(at + kFamily.size() <= names.indexOf(QStringLiteral("recording_start")));
        for (const QString &n : kFamily)
            QCOMPARE(names.count(n), 1);
        // Registering the family again replaces its entries in place.
        mcptools::registerElementTools(McpToolDispatcher::instance());
        // The list is read again in full and compared with the first one, so a second registration
        // that appended duplicates, or moved an entry to the end, would show up as a different
        // list.
        QStringList again;
        for (const QJsonValue &t : McpToolDispatcher::instance().toolsList())
            again << t.toObject().value(QStringLiteral("name")).toString();
        QCOMPARE(again, names);
    }

    void catalogueSchemas_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QStringList>("required"); // empty: no "required" key at all
        QTest::addColumn<QString>("origin");       // the origin default, empty for none
        // The number of values in the origin enum. It is 0 for a tool without an origin, because a
        // missing property reads as an empty array.
        QTest::addColumn<int>("originValues");
        const QStringList none;
        QTest::newRow("mouse_move") << "mouse_move" << false << QStringList{"x", "y"} << "desktop" << 2;
        QTest::newRow("click") << "click" << false << none << "desktop" << 2;
        QTest::newRow("scroll") << "scroll" << false << QStringList{"dy"} << "desktop" << 2;
        QTest::newRow("type_text") << "type_text" << false << QStringList{"text"} << "desktop" << 2;
        QTest::newRow("list_ui_elements") << "list_ui_elements" << true << none << QString() << 0;
        QTest::newRow("click_mark") << "click_mark" << false << QStringList{"index"} << QString() << 0;
        QTest::newRow("wait_for_ui_idle") << "wait_for_ui_idle" << true << none << QString() << 0;
        QTest::newRow("wait_for_change") << "wait_for_change" << true << none << QString() << 0;
        // This tool differs from the pointer tools in its default: a point is taken relative to
        // the active window unless the call says otherwise. elementFromPoint() shows the effect
        // with real coordinates.
        QTest::newRow("element_from_point") << "element_from_point" << true << QStringList{"x", "y"} << "active_window"
                                            << 3;
        QTest::newRow("get_element_state") << "get_element_state" << true << none << QString() << 0;
        QTest::newRow("drag") << "drag" << false << QStringList{"x", "y", "to_x", "to_y"} << "desktop" << 3;
        QTest::newRow("click_ocr_text") << "click_ocr_text" << false << QStringList{"text"} << QString() << 0;
        QTest::newRow("scroll_element_into_view") << "scroll_element_into_view" << false << none << QString() << 0;
    }
    void catalogueSchemas()
    {
        QFETCH(QString, tool);
        QFETCH(bool, readOnly);
        QFETCH(QStringList, required);
        QFETCH(QString, origin);
        QFETCH(int, originValues);
        const QJsonObject entry = toolEntry(tool);
        const QJsonObject annotations = entry.value(QStringLiteral("annotations")).toObject();
        QCOMPARE(annotations.value(QStringLiteral("readOnlyHint")).toBool(), readOnly);
        // The destructive hint is demanded only of tools that can change something. For a
        // read-only tool the test leaves it open whether the hint is there.
        if (!readOnly)
            QVERIFY(annotations.value(QStringLiteral("destructiveHint")).toBool());
        const QJsonObject schema = entry.value(QStringLiteral("inputSchema")).toObject();
        // Checks the key itself and not only its contents: a tool without mandatory arguments must
        // leave "required" out, and an empty array in its place would fail.
        QCOMPARE(schema.contains(QStringLiteral("required")), !required.isEmpty());
        QStringList listed;
        for (const QJsonValue &r : schema.value(QStringLiteral("required")).toArray())
            listed << r.toString();
        // List equality also fixes the order, so drag has to name x, y, to_x and to_y in just that
        // sequence.
        QCOMPARE(listed, required);
        // For a tool without an origin this object is empty, its default reads as an empty string
        // and its enum as size 0. The two comparisons below therefore cover both the present and
        // the absent case without a branch.
        const QJsonObject o = propertyOf(tool, QStringLiteral("origin"));
        QCOMPARE(o.value(QStringLiteral("default")).toString(), origin);
        QCOMPARE(int(o.value(QStringLiteral("enum")).toArray().size()), originValues);
        // The family's own properties carry no range: the handlers clamp.
        const QJsonObject props = schema.value(QStringLiteral("properties")).toObject();
        for (auto it = props.constBegin(); it != props.constEnd(); ++it) {
            if (it.key() == QLatin1String("max_edge"))
                continue;
            QVERIFY2(!it.value().toObject().contains(QStringLiteral("minimum"))
                         && !it.value().toObject().contains(QStringLiteral("maximum")),
                     qPrintable(tool + QLatin1Char('.') + it.key()));
        }
        // The one property allowed to carry a range in the loop above must exist in
        // wait_for_change and must be absent from the other tools in the table, so the exemption
        // cannot quietly cover something else.
        QCOMPARE(props.contains(QStringLiteral("max_edge")), tool == QLatin1String("wait_for_change"));
    }

    void catalogueDefaults()
    {
        // Returns the raw JSON value, not a converted one. That keeps a default of false apart
        // from no default at all, which the last two checks of this test depend on.
        const auto def = [](const char *tool, const char *prop) {
            return propertyOf(QLatin1String(tool), QLatin1String(prop)).value(QStringLiteral("default"));
        };
        QCOMPARE(def("click", "button"), QJsonValue(QStringLiteral("left")));
        QCOMPARE(def("drag", "button"), QJsonValue(QStringLiteral("left")));
        QCOMPARE(def("click", "verify"), QJsonValue(true));
        QCOMPARE(def("click", "allow_desktop"), QJsonValue(false));
        QCOMPARE(def("click_ocr_text", "double"), QJsonValue(false));
        QCOMPARE(def("type_into_element", "clear"), QJsonValue(true));
        QCOMPARE(def("find_ocr_text", "contains"), QJsonValue(true));
        // Defaults a description states are no schema defaults.
        QVERIFY(def("type_text", "submit").isUndefined());
        QVERIFY(def("list_ui_elements", "max").isUndefined());
    }

    // The screenshot switch covers every tool that reads what is on the screen, the
    // listing of control names included; a tool without the flag still runs.
    void screenshotSwitchOff_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<bool>("refused");
        // Arguments that satisfy the mandatory parameters of the tools below, so that a refusal
        // comes from the switch and not from a missing argument.
        const QJsonObject point{{"x", 1}, {"y", 1}};
        const QJsonObject text{{"text", "x"}};
        QTest::newRow("list_ui_elements") << "list_ui_elements" << QJsonObject{} << true;
        QTest::newRow("wait_for_ui_idle") << "wait_for_ui_idle" << QJsonObject{} << true;
        QTest::newRow("wait_for_change") << "wait_for_change" << QJsonObject{} << true;
        QTest::newRow("element_from_point") << "element_from_point" << point << true;
        QTest::newRow("get_element_state") << "get_element_state" << QJsonObject{{"id", "el_0"}} << true;
        QTest::newRow("find_ocr_text") << "find_ocr_text" << text << true;
        QTest::newRow("click_ocr_text") << "click_ocr_text" << text << true;
        // The counterexample: clicking is not covered by the switch, yet the button name is
        // invalid, so the call still ends in an error. The row shows that this error is a
        // different one from the screenshot refusal.
        QTest::newRow("click") << "click" << QJsonObject{{"button", "sideways"}, {"x", 1}, {"y", 1}} << false;
    }
    void screenshotSwitchOff()
    {
        QFETCH(QString, tool);
        QFETCH(QJsonObject, args);
        QFETCH(bool, refused);
        ElementWorld world;
        world.addWindow(10, QStringLiteral("Editor"), QRect(0, 0, 400, 300));
        setConfig({{"ai/mcpAllowScreenshot", false}});
        const QJsonObject r = ElementWorld::call(tool, args);
        // One comparison serves both kinds of row: the refusal text must be there when refused is
        // true and must be missing when it is false.
        QCOMPARE(textOf(r).startsWith(QStringLiteral("Screenshot via AI is disabled by the user.")), refused);
        QVERIFY(isError(r));
        // The switch has to be honoured before a picture is taken. A tool that captured the window
        // first and then withheld the result would leave a paint count above zero.
        QCOMPARE(world.painter.paints(10), 0);
    }

    // ---------------------------------------------------------------- change grid

    void fingerprintLevels_data()
    {
        QTest::addColumn<int>("darken"); // grey levels the cell's darkest pixel moves by
        QTest::addColumn<int>("changed");
        // The two rows sit on either side of the tolerance. From a grey of 120, a pixel at 111
        // still counts as the same and one at 110 counts as changed.
        QTest::newRow("9 levels is the same") << 9 << 0;
        QTest::newRow("10 levels is a change") << 10 << 1;
    }
    void fingerprintLevels()
    {
        QFETCH(int, darken);
        QFETCH(int, changed);
        // 384 × 384: one image pixel per grid pixel, 8 × 8 per cell.
        const QImage base = test::solidImage({384, 384}, QColor(120, 120, 120));
        QImage after = base;
        // The pixel is (43, 58). With cells of 8 by 8 pixels it lies in column 5 and row 7, at an
        // offset of 3 and 2 inside the cell, so a single dark pixel must be enough to change its
        // whole cell and no neighbour.
        after.setPixelColor(8 * 5 + 3, 8 * 7 + 2, QColor(120 - darken, 120 - darken, 120 - darken));
        const QList<unsigned short> a = mcptools::changeFingerprint(QPixmap::fromImage(base));
        QCOMPARE(a.size(), mcptools::kFingerprintCells);
        // A cell packs two brightness values into 16 bits, one in the high byte and one in the
        // low. In an evenly grey cell both are 120, which gives 120 * 256 + 120 = 30840.
        QCOMPARE(a.first(), (unsigned short)(120 * 256 + 120));
        const mcptools::FingerprintDiff d = mcptools::diffFingerprints(a, mcptools::changeFingerprint(QPixmap::fromImage(after)));
        QCOMPARE(d.changedCells, changed);
        // The box is measured in cells, not pixels, so one changed cell gives a rectangle of 1 by
        // 1 at (5, 7). Without a change it is the default, empty rectangle.
        QCOMPARE(d.box, changed ? QRect(5, 7, 1, 1) : QRect());
        // A null pixmap has no fingerprint. Comparing such an empty list with a full one reports
        // zero changed cells, so a failed capture is not taken for a change of the whole window.
        QVERIFY(mcptools::changeFingerprint(QPixmap()).isEmpty());
        QCOMPARE(mcptools::diffFingerprints({}, a).changedCells, 0);
    }

    void locationPhrases_data()
    {
        // Boxes are given in cells of the 48 by 48 grid that results from 384 pixels divided by 8
        // per cell, with 2304 cells in all.
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QString>("phrase");
        // The two-point form of QRect includes both corners, so this is 4 by 2 cells, the same
        // eight cells that changeIsCaughtWithItsFrame() darkens.
        QTest::newRow("corner") << QRect(QPoint(44, 46), QPoint(47, 47)) << "bottom-right";
        // Columns 20 to 27 have their middle near 23.5, inside the middle third of 48 columns (16
        // to 31), while rows 0 to 3 lie in the top third.
        QTest::newRow("top middle") << QRect(QPoint(20, 0), QPoint(27, 3)) << "top-centre";
        QTest::newRow("middle third both ways") << QRect(QPoint(20, 20), QPoint(27, 27)) << "centre";
        QTest::newRow("middle left") << QRect(QPoint(0, 20), QPoint(5, 27)) << "middle-left";
        // One cell below half of the grid's 2304, so a place is still named. The box is wider than
        // the grid could produce; it is there for its area, and its middle near column 575 simply
        // counts as right.
        QTest::newRow("1151 cells") << QRect(0, 0, 1151, 1) << "top-right";
        // 48 times 24 is 1152, exactly half of the grid. From here on the answer speaks of most of
        // the window and gives no corner.
        QTest::newRow("1152 cells") << QRect(0, 0, 48, 24) << "most of the window (a full re-render / navigation, not a toast)";
    }
    void locationPhrases()
    {
        QFETCH(QRect, box);
        QFETCH(QString, phrase);
        QCOMPARE(mcptools::changeLocationPhrase(box), phrase);
    }

    // ---------------------------------------------------------------- wait_for_change

    // Eight cells in the bottom-right corner change on the third paint: the change, its
    // share and place, and the frame after it.
    void changeIsCaughtWithItsFrame()
    {
        ElementWorld world;
        world.addWindow(20, QStringLiteral("Form"), QRect(0, 0, 384, 384));
        const QImage base = test::windowPicture({384, 384});
        // In cells this block covers columns 44 to 47 and rows 46 to 47. Eight of 2304 cells are
        // 0.347 percent, which the answer rounds to the 0.3% expected below.
        const QImage toast = withBlock(base, QRect(352, 368, 32, 16));
        world.painter.set(20, base);
        // The hook gets the window and its running paint count, so the change is tied to a capture
        // and not to a timer, and the test does not depend on the machine's speed. The world is
        // captured by reference and outlives the hook's use; the changed picture is held by value.
        world.painter.onPaint = [&world, toast](quint64 w, int n) {
            if (w == 20 && n == 3)
                world.painter.set(20, toast);
        };
        // A settle time of 0 asks for the final picture without an extra delay. That is what makes
        // "a further 0ms later" a fixed part of the expected text.
        const QJsonObject r = ElementWorld::call(QStringLiteral("wait_for_change"), {{"hwnd", 20}, {"settle_ms", 0}});
        QVERIFY2(!isError(r), qPrintable(textOf(r)));
        // Elapsed times are real and therefore matched as digits. The share, the place and the
        // count of 3 samples are fixed, since they follow from the picture and the paint count.
        static const QRegularExpression kText(
            QStringLiteral("^CHANGED after \\d+ms — 0\\.3% of \"Form\" changed, concentrated at the bottom-right\\. The "
                           "image above was taken a further 0ms later .* \\(\\d+ms total, 3 samples\\.\\)$"));
        QVERIFY2(kText.match(textOf(r)).hasMatch(), qPrintable(textOf(r)));
        const QJsonArray content = r.value(QStringLiteral("content")).toArray();
        QCOMPARE(content.at(0).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("image"));
        // The point lies inside the black block, which spans x 352 to 383 and y 368 to 383. The
        // returned image must be the one after the change, not the baseline the change was
        // measured against.
        QCOMPARE(test::imageOf(r).pixelColor(370, 375), QColor(Qt::black));
        // Watching a window must not bring it to the front, since that would take the focus from
        // whatever the user is working in.
        QVERIFY(platform::fake::windows().activations.isEmpty());
    }

    void noChangeAndFlatFrame()
    {
        ElementWorld world;
        world.addWindow(21, QStringLiteral("Blank"), QRect(0, 0, 300, 200));
        // An even white picture serves two checks at once: it does not change between captures,
        // and its final frame is what triggers the flat colour warning.
        world.painter.set(21, test::solidImage({300, 200}, Qt::white));
        // The title is matched without regard to case, "blank" finding "Blank". The timeout of 100
        // is below the tool's floor and is raised, so the answer speaks of 300ms.
        const QJsonObject r = ElementWorld::call(QStringLiteral("wait_for_change"),
                                                 {{"title_contains", "blank"}, {"timeout_ms", 100}});
        // Running out of time is an ordinary answer. The test asks that the error key be absent
        // altogether, not just that it be false.
        QVERIFY(!r.contains(QStringLiteral("isError")));
        QVERIFY2(textOf(r).startsWith(QStringLiteral("NO CHANGE in \"Blank\" within 300ms (")), qPrintable(textOf(r)));
        QVERIFY(textOf(r).contains(QStringLiteral("\n\n⚠ FRAME WARNING: the final capture came back as one flat colour")));
        QCOMPARE(test::imageOf(r).size(), QSize(300, 200));
    }

    // A window that is minimised is left so: answered without a capture, and a window
    // that closes while watched ends the wait at once.
    void minimisedOrClosedWindows()
    {
        ElementWorld world;
        world.addWindow(22, QStringLiteral("Hidden"), QRect(0, 0, 300, 200));
        world.setMinimised(22);
        for (const char *tool : {"wait_for_change", "wait_for_ui_idle"}) {
            const QJsonObject r = ElementWorld::call(QLatin1String(tool), {{"hwnd", 22}});
            QVERIFY2(!isError(r), qPrintable(textOf(r)));
            QVERIFY2(textOf(r).startsWith(QStringLiteral("The window \"Hidden\" (hwnd=22) is MINIMISED")), qPrintable(textOf(r)));
        }
        // Nothing was painted by either tool, so the minimised state was recognised before the
        // first capture. A window in that state must also not be restored just to look at it,
        // which the next check covers.
        QCOMPARE(world.painter.paints(22), 0);
        QVERIFY(platform::fake::windows().activations.isEmpty());

        world.addWindow(23, QStringLiteral("Closing"), QRect(0, 0, 300, 200));
        // The window disappears during its second paint, which means after the wait has begun.
        // That separates this case from a window that was missing from the start.
        world.painter.onPaint = [](quint64 w, int n) {
            if (w == 23 && n == 2)
                platform::fake::windows().removeWindow(23);
        };
        const QJsonObject closed = ElementWorld::call(QStringLiteral("wait_for_change"), {{"hwnd", 23}});
        QVERIFY2(textOf(closed).contains(QStringLiteral("the window \"Closing\" was CLOSED or MINIMISED (no image")),
                 qPrintable(textOf(closed)));
        QVERIFY(test::imageItem(closed).isEmpty());

        // This tool insists on a target. wait_for_ui_idle behaves differently and falls back to
        // the foreground window, as the next test shows.
        const QJsonObject none = ElementWorld::call(QStringLiteral("wait_for_change"));
        QCOMPARE(textOf(none), QStringLiteral("Provide either 'hwnd' (from list_visible_windows) or 'title_contains' (a "
                                              "substring of the window title)."));
    }

    // ---------------------------------------------------------------- wait_for_ui_idle

    void idleSettlesOrTimesOut()
    {
        ElementWorld world;
        world.addWindow(30, QStringLiteral("Still"), QRect(0, 0, 320, 240));
        const QJsonObject still = ElementWorld::call(QStringLiteral("wait_for_ui_idle"));
        QVERIFY2(textOf(still).startsWith(QStringLiteral("UI SETTLED for window \"Still\" after ")), qPrintable(textOf(still)));
        // When the tool picked the window by itself, the answer must end by saying which one it
        // was, so that a client notices if it has been waiting on the wrong window.
        QVERIFY(textOf(still).endsWith(QStringLiteral("Safe to screenshot now.\n\nNOTE — no hwnd/title_contains given, so "
                                                      "the FOREGROUND window \"Still\" (hwnd=30) was used.")));

        // Black and white swap on every paint: the brightness pattern never repeats.
        const QImage a = withBlock(test::solidImage({320, 240}, Qt::white), QRect(0, 0, 160, 240));
        const QImage b = withBlock(test::solidImage({320, 240}, Qt::white), QRect(160, 0, 160, 240));
        // Odd paints show the left half black and even paints the right half, so two captures in a
        // row differ in every column. The pictures are captured by value, because the hook keeps
        // running for as long as the tool samples.
        world.painter.onPaint = [&world, a, b](quint64 w, int n) { world.painter.set(w, n % 2 ? a : b); };
        const QJsonObject busy = ElementWorld::call(QStringLiteral("wait_for_ui_idle"), {{"hwnd", 30}, {"timeout_ms", 50}});
        QVERIFY(!isError(busy));
        static const QRegularExpression kTimeout(QStringLiteral("^TIMEOUT — still changing for window \"Still\" after "
                                                                "(\\d+)ms \\(\\d+ samples\\)\\. It kept changing"));
        const QRegularExpressionMatch m = kTimeout.match(textOf(busy));
        QVERIFY2(m.hasMatch(), qPrintable(textOf(busy)));
        QVERIFY(m.captured(1).toInt() >= 200); // 50 is raised to the 200 floor
    }

    // The hash is 64 bits for an 8 by 8 raster, and bright places set their bit. The picture is
    // black above and white below: the top four rows fill the low 32 bits with zeros and the
    // bottom four fill the high 32 bits with ones, giving 0xffffffff00000000.
    void brightnessHash()
    {
        QImage halves = test::solidImage({80, 80}, Qt::black);
        QPainter(&halves).fillRect(0, 40, 80, 40, Qt::white);
        QCOMPARE(mcptools::brightnessHash(QPixmap::fromImage(halves)), quint64(0xffffffff00000000ull));
        // A hue-only change keeps the pattern: the limitation the description names.
        QImage blue = test::solidImage({80, 80}, QColor(0, 0, 200));
        QPainter(&blue).fillRect(0, 40, 80, 40, Qt::white);
        QImage red = test::solidImage({80, 80}, QColor(200, 0, 0));
        QPainter(&red).fillRect(0, 40, 80, 40, Qt::white);
        // Blue and red differ in hue, but both are darker than the white half, so the same bits
        // are set. An interface that changes only its colours in this way therefore looks idle to
        // wait_for_ui_idle.
        QCOMPARE(mcptools::brightnessHash(QPixmap::fromImage(blue)), mcptools::brightnessHash(QPixmap::fromImage(red)));
    }

    // ---------------------------------------------------------------- list_ui_elements

    void listingNotes_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QStringList>("names"); // buttons
        QTest::addColumn<QString>("note");      // the start of the note after "refused."; empty for none
        // Large enough for a sparse listing to be worth a note. The "narrow" row has a single
        // button too, but at a width of 599 it gets none.
        const QRect big(0, 0, 1200, 800);
        // All of these are plain buttons and count as window chrome through their names alone,
        // whatever the case and also in Chinese.
        QTest::newRow("chrome only") << "app" << big << QStringList{"close", "最小化", "System"}
                                     << "\n\n⚠ ONLY WINDOW CHROME: every element listed";
        QTest::newRow("web shell") << "Chrome_WidgetWin_1" << big << QStringList{"Close"}
                                   << "\n\n⚠ WEBVIEW CONTENT NOT READY: every element listed is a title-bar button — "
                                      "the page itself is missing. Chromium and Electron build their accessibility tree "
                                      "LAZILY, so the first enumeration of a Chrome_WidgetWin_1 window";
        QTest::newRow("empty") << "app" << big << QStringList{} << "\n\n⚠ ONLY WINDOW CHROME";
        // Four buttons are added, but the note has to say 3: the title-bar button "Close" is not
        // counted as content. The row "six" marks the other side, where there is enough content
        // and no note.
        QTest::newRow("three in a big window") << "app" << big << QStringList{"A", "B", "C", "Close"}
                                               << "\n\nⓘ FEW ELEMENTS: only 3 content element(s) in a 1200x800 window.";
        QTest::newRow("six") << "app" << big << QStringList{"A", "B", "C", "D", "E", "F"} << QString();
        QTest::newRow("narrow") << "app" << QRect(0, 0, 599, 800) << QStringList{"A"} << QString();
        // A single content element in a big window would earn the note about few elements, but a
        // web-like window class is left out of it.
        QTest::newRow("web, few") << "Electron" << big << QStringList{"A"} << QString();
    }
    void listingNotes()
    {
        QFETCH(QString, className);
        QFETCH(QRect, frame);
        QFETCH(QStringList, names);
        QFETCH(QString, note);
        ElementWorld world;
        const QString root = world.addWindow(40, QStringLiteral("Editor"), frame, test::kOtherPid, className);
        int y = 10;
        // The buttons are stacked 40 apart and are 30 high, so they do not overlap and each
        // remains an element of its own.
        for (const QString &n : names) {
            world.add(root, ct::Button, n, QRect(10, y, 100, 30), platform::AbilityInvoke);
            y += 40;
        }
        const QJsonObject r = ElementWorld::call(QStringLiteral("list_ui_elements"));
        QVERIFY2(!isError(r), qPrintable(textOf(r)));
        const QString text = textOf(r);
        // Cuts off everything up to the end of the id hint, which comes right before the place
        // where a note may stand. Without a note the coordinate section must follow directly, so
        // an unexpected note of whatever wording makes the row fail.
        const QString afterHint = text.section(QStringLiteral("e.g. id:\"el_3\"."), 1);
        if (note.isEmpty())
            QVERIFY2(afterHint.startsWith(QStringLiteral("\nCOORDINATE SPACE")), qPrintable(afterHint));
        else
            QVERIFY2(afterHint.startsWith(note), qPrintable(afterHint));
    }

    // Two rules are checked. A TitleBar counts by its type, even without a name. A Button counts
    // by its whole name without regard to case, so "MAXIMIZE" is chrome while "Close tab" is
    // ordinary content.
    void windowChrome()
    {
        a11y::UiElement e;
        e.controlType = QStringLiteral("TitleBar");
        QVERIFY(mcptools::isWindowChromeElement(e));
        e.controlType = QStringLiteral("Button");
        for (const char *name : {"关闭", "MAXIMIZE", "向下还原"}) {
            e.name = QString::fromUtf8(name);
            QVERIFY(mcptools::isWindowChromeElement(e));
        }
        e.name = QStringLiteral("Close tab");
        QVERIFY(!mcptools::isWindowChromeElement(e));
        QVERIFY(mcptools::isWebishWindowClass(QStringLiteral("Chrome_WidgetWin_1")));
        // Unlike button names, the window class is compared with its case, and an empty class is
        // not web-like.
        QVERIFY(!mcptools::isWebishWindowClass(QStringLiteral("chrome_widgetwin_1")));
        QVERIFY(!mcptools::isWebishWindowClass(QString()));
    }

    void listingLinesAndDetail()
    {
        ElementWorld world;
        const QString root = world.addWindow(41, QStringLiteral("Editor"), QRect(100, 50, 400, 300));
        // The odd size makes the middle exact: 110 + 50 is 160 and 60 + 15 is 75. The even size of
        // the second button shows the rounding: it covers x 110 to 209 and y 100 to 129, so its
        // middle is (159, 114), as QRect::center() gives, and not (160, 115).
        world.add(root, ct::Button, QStringLiteral("OK"), QRect(110, 60, 101, 31), platform::AbilityInvoke);
        tree().node(world.add(root, ct::Button, QStringLiteral("Later"), QRect(110, 100, 100, 30), platform::AbilityInvoke))
            ->props.enabled = false;
        const QJsonObject compact = ElementWorld::call(QStringLiteral("list_ui_elements"), {{"hwnd", 41}});
        // Takes the first three lines only: the heading and one line for each button. The disabled
        // button is listed and marked instead of being left out.
        QCOMPARE(textOf(compact).section(u'\n', 0, 2),
                 QStringLiteral("2 interactive element(s) in target window:\n  [el_0] Button \"OK\" @160,75\n"
                                "  [el_1] Button \"Later\" @159,114 (disabled)"));
        QVERIFY(textOf(compact).contains(QStringLiteral("(dpiScale=1.00 for this window)")));
        QVERIFY(!textOf(compact).contains(QStringLiteral("JSON: ")));

        // With detail the coordinates move from the readable lines into JSON, which is why the
        // line for "OK" must end right after its name.
        const QJsonObject detail = ElementWorld::call(QStringLiteral("list_ui_elements"), {{"hwnd", 41}, {"detail", true}});
        const QString text = textOf(detail);
        QVERIFY(text.contains(QStringLiteral("  [el_0] Button \"OK\"\n")));
        QVERIFY(!text.contains(QStringLiteral("Pass the id as the string")));
        QVERIFY(text.contains(QStringLiteral("coordSpace=\"logical\"")));
        // The JSON has to be the last part of the answer. Text after it would make the parser
        // reject the whole remainder, and the size check below would see 0.
        const QJsonArray json = QJsonDocument::fromJson(text.section(QStringLiteral("\nJSON: "), 1).toUtf8()).array();
        QCOMPARE(json.size(), 2);
        const QJsonObject ok = json.at(0).toObject();
        QCOMPARE(ok.value(QStringLiteral("rect")).toObject(),
                 (QJsonObject{{"x", 110}, {"y", 60}, {"w", 101}, {"h", 31}}));
        QCOMPARE(ok.value(QStringLiteral("clickX")).toInt(), 160);
        QCOMPARE(ok.value(QStringLiteral("clickY")).toInt(), 75);
        QCOMPARE(ok.value(QStringLiteral("patterns")).toArray(), QJsonArray{QStringLiteral("Invoke")});
    }

    // "max" is clamped to 0..400; 0 (and below) leaves the listing's own 200.
    void listingMax_data()
    {
        QTest::addColumn<QJsonValue>("max");
        QTest::addColumn<int>("listed");
        QTest::newRow("default") << QJsonValue() << 120;
        QTest::newRow("5") << QJsonValue(5) << 5;
        QTest::newRow("0") << QJsonValue(0) << 200;
        QTest::newRow("-3") << QJsonValue(-3) << 200;
        QTest::newRow("100000") << QJsonValue(100000) << 400;
    }
    void listingMax()
    {
        QFETCH(QJsonValue, max);
        QFETCH(int, listed);
        ElementWorld world;
        const QString root = world.addWindow(42, QStringLiteral("Many"), QRect(0, 0, 1000, 1000));
        // With 450 buttons the supply is above the ceiling of 400, so each count in the table is
        // set by a limit and not by the window running out. At 30 per row they fill 15 rows and
        // end at x 895 and y 445, all inside the window of 1000 by 1000.
        for (int i = 0; i < 450; ++i)
            world.add(root, ct::Button, QStringLiteral("B%1").arg(i), QRect((i % 30) * 30, (i / 30) * 30, 25, 25),
                      platform::AbilityInvoke);
        QJsonObject args;
        if (!max.isUndefined())
            args.insert(QStringLiteral("max"), max);
        QVERIFY(textOf(ElementWorld::call(QStringLiteral("list_ui_elements"), args))
                    .startsWith(QStringLiteral("%1 interactive element(s) in foreground window:").arg(listed)));
    }

    // ---------------------------------------------------------------- element_from_point

    void elementFromPoint()
    {
        ElementWorld world;
        const QString root = world.addWindow(50, QStringLiteral("Editor"), QRect(100, 100, 400, 300));
        world.add(root, ct::Button, QStringLiteral("Apply"), QRect(120, 120, 80, 30), platform::AbilityInvoke);
        // This element has no name, so the answer has to fall back on its automation id, "hint".
        // It also offers no ability, which leads to the answer about no actionable pattern.
        const QString label = world.add(root, ct::Text, QString(), QRect(220, 120, 80, 30));
        tree().node(label)->props.automationId = QStringLiteral("hint");
        tree().node(label)->props.enabled = false;
        // No origin is given, so the point counts from the active window's corner: (100 + 40, 100
        // + 30) is (140, 130), which lies in the button at (120, 120) sized 80 by 30.
        const QJsonObject button = ElementWorld::call(QStringLiteral("element_from_point"), {{"x", 40}, {"y", 30}});
        QVERIFY2(textOf(button).startsWith(QStringLiteral("Element at (140,130): Button \"Apply\". Actionable: call "
                                                          "click_element_by_id{id:\"pt_0\"} (or type_into_element for "
                                                          "edits).\nJSON: ")),
                 qPrintable(textOf(button)));
        const QJsonObject probe =
            QJsonDocument::fromJson(textOf(button).section(QStringLiteral("JSON: "), 1).toUtf8()).object();
        // The element's rectangle comes back in desktop coordinates, even though the question was
        // put relative to the window.
        QCOMPARE(probe.value(QStringLiteral("x")).toInt(), 120);
        QCOMPARE(probe.value(QStringLiteral("w")).toInt(), 80);
        QCOMPARE(probe.value(QStringLiteral("ancestry")).toArray(), QJsonArray{QStringLiteral("Window 'Editor'")});
        // The same tool with absolute coordinates: the window offset is not added, and (250, 130)
        // lies directly in the text element.
        const QJsonObject text =
            ElementWorld::call(QStringLiteral("element_from_point"), {{"x", 250}, {"y", 130}, {"origin", "desktop"}});
        QVERIFY2(textOf(text).startsWith(QStringLiteral("Element at (250,130): Text \"hint\" [disabled]. No actionable "
                                                        "pattern — likely static/decorative.")),
                 qPrintable(textOf(text)));
        // The largest numbers a client can send, beside the window's offset, stay far off
        // to the right and below: they never wrap round to a point on the screen.
        const QJsonObject far = ElementWorld::call(QStringLiteral("element_from_point"),
                                                   {{"x", 2147483647}, {"y", 2147483647}});
        // In 32 bits, 2147483647 + 100 would wrap to -2147483549. The answer therefore must hold
        // no minus sign, and it must not name a button from the window either.
        QVERIFY2(!textOf(far).contains(u'-') && !textOf(far).contains(QStringLiteral("Apply")), qPrintable(textOf(far)));
    }

    // ---------------------------------------------------------------- get_element_state / resolveTypeTarget

    void typeTargetMessages_data()
    {
        // The arguments are raw JSON text and are passed through callJson(), so a row holds
        // exactly what a client would send.
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<int>("fields"); // Edit fields in the window, named Field 0…
        QTest::addColumn<QString>("expected");
        QTest::newRow("no target") << QByteArray("{}") << 1
                                   << "Provide 'id' (from list_ui_elements/element_from_point), or "
                                      "'automation_id'/'name' to locate the input field.";
        // Neither a usable window nor a target is given here. The window is checked first, so the
        // message is about the handle and not about the missing id or name.
        QTest::newRow("window first") << QByteArray(R"({"hwnd":999})") << 1 << "hwnd 999 is not a valid window";
        QTest::newRow("fields listed") << QByteArray(R"({"name":"Nothing"})") << 12
                                       << "No field matching name 'Nothing' in target window.\nInput fields in this "
                                          "window:\n  [el_0] Edit \"Field 0\" automation_id=f0\n";
        // With both an automation id and a name given, the message is about the automation id.
        QTest::newRow("automation id named") << QByteArray(R"({"automation_id":"zz","name":"Nothing"})") << 1
                                             << "No field matching automation_id 'zz' in target window.";
        // The window has no input field, so there is nothing to list. The misspelt name is
        // compared with the names that do exist, and the nearest is that of the Search button.
        QTest::newRow("closest names") << QByteArray(R"({"name":"Serch"})") << 0
                                       << "No field matching name 'Serch' in target window. No Edit/ComboBox in this "
                                          "window; closest names: 'Search'. If the field is not published on the accessibility bus "
                                          "(canvas / custom control), click it first and use type_text.";
    }
    void typeTargetMessages()
    {
        QFETCH(QByteArray, args);
        QFETCH(int, fields);
        QFETCH(QString, expected);
        ElementWorld world;
        const QString root = world.addWindow(60, QStringLiteral("Form"), QRect(0, 0, 800, 800));
        for (int i = 0; i < fields; ++i) {
            const QString f = world.add(root, ct::Edit, QStringLiteral("Field %1").arg(i), QRect(10, 10 + 40 * i, 200, 30),
                                        platform::AbilityValue);
            tree().node(f)->props.automationId = QStringLiteral("f%1").arg(i);
        }
        // The button is in the window for all rows, but where input fields exist the answer lists
        // those and leaves the button out.
        world.add(root, ct::Button, QStringLiteral("Search"), QRect(700, 10, 80, 30), platform::AbilityInvoke);
        const QJsonObject r = ElementWorld::callJson(QStringLiteral("get_element_state"), args);
        QVERIFY(isError(r));
        QVERIFY2(textOf(r).startsWith(expected), qPrintable(textOf(r)));
        if (fields == 12) {
            // Eight fields, then the mark that more exist.
            QVERIFY(textOf(r).contains(QStringLiteral("  [el_7] Edit \"Field 7\" automation_id=f7\n  …\nPass one as "
                                                      "id:\"el_N\" (or its name / automation_id).")));
            // Fields are numbered from 0, so eight entries end at "Field 7". The other four of the
            // twelve are hinted at only by the ellipsis.
            QVERIFY(!textOf(r).contains(QStringLiteral("Field 8")));
        }
    }

    void elementStateAndPassword()
    {
        ElementWorld world;
        const QString root = world.addWindow(61, QStringLiteral("Login"), QRect(0, 0, 400, 300));
        const QString name = world.add(root, ct::Edit, QStringLiteral("User"), QRect(10, 10, 200, 30), platform::AbilityValue);
        tree().node(name)->values.hasValue = true;
        // Longer than the readable line allows: the sentence shows the first 120 characters, while
        // the JSON part carries all 300.
        tree().node(name)->values.value = QString(300, u'n');
        const QString secret = world.add(root, ct::Edit, QStringLiteral("Password"), QRect(10, 50, 200, 30),
                                         platform::AbilityValue);
        // The value is filled in on purpose, so that a tool which did read it would be caught by
        // the checks on the answer.
        tree().node(secret)->props.password = true;
        tree().node(secret)->values.hasValue = true;
        tree().node(secret)->values.value = QStringLiteral("hunter2");

        const QJsonObject user = ElementWorld::call(QStringLiteral("get_element_state"), {{"name", "user"}});
        QVERIFY2(textOf(user).startsWith(QStringLiteral("State of Edit \"User\": enabled, value=\"%1\"\nJSON: ")
                                             .arg(QString(120, u'n'))),
                 qPrintable(textOf(user)));
        QCOMPARE(QJsonDocument::fromJson(textOf(user).section(QStringLiteral("JSON: "), 1).toUtf8())
                     .object()
                     .value(QStringLiteral("value"))
                     .toString()
                     .size(),
                 300);

        const QJsonObject password = ElementWorld::call(QStringLiteral("get_element_state"), {{"name", "Password"}});
        QVERIFY2(textOf(password).startsWith(QStringLiteral("State of Edit \"Password\": enabled, password field (value "
                                                            "not readable)\nJSON: ")),
                 qPrintable(textOf(password)));
        QVERIFY(!textOf(password).contains(QStringLiteral("hunter2")));
        // Even the key must be missing from the JSON. An empty value would suggest that the field
        // is empty, while the answer is meant to say that it cannot be read.
        QVERIFY(!textOf(password).contains(QStringLiteral("\"value\"")));
    }

    // Toolkits here rarely scroll an item into view themselves: the element layer's
    // error passes through; where one does, the answer names the target.
    void scrollIntoView()
    {
        ElementWorld world;
        const QString root = world.addWindow(62, QStringLiteral("List"), QRect(0, 0, 400, 300));
        const QString row = world.add(root, ct::ListItem, QStringLiteral("Row 40"), QRect(10, 10, 200, 20),
                                      platform::AbilitySelectionItem);
        // This call also gives the row its id: finding it by name registers it as el_0, which the
        // next call uses without a listing having been made.
        QCOMPARE(textOf(ElementWorld::call(QStringLiteral("scroll_element_into_view"), {{"name", "Row 40"}})),
                 QStringLiteral("Element cannot be scrolled into view (its container may not support programmatic scroll — "
                                "use the scroll tool after moving the mouse over the container)."));
        tree().node(row)->results.insert(-3, platform::kCallOk);
        // The id has a blank on both sides and is still found, so it is trimmed before the lookup.
        // The answer repeats it in its trimmed form.
        QCOMPARE(textOf(ElementWorld::call(QStringLiteral("scroll_element_into_view"), {{"id", " el_0 "}})),
                 QStringLiteral("Scrolled id=el_0 into view."));
        QCOMPARE(textOf(ElementWorld::call(QStringLiteral("scroll_element_into_view"), {{"id", "el_7"}})),
                 QStringLiteral("Unknown elementId 'el_7' (call list_ui_elements/element_from_point first)"));
    }

    // ---------------------------------------------------------------- type_into_element

    void typeIntoElementWays_data()
    {
        QTest::addColumn<bool>("valuePattern");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<bool>("nativeEdit"); // a stand-in native edit control takes the text
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("log");     // what the element tree saw written, "" for nothing
        // The method depends on all three columns. Writing the value replaces what is there, so it
        // is used when the field has a value and clearing is wanted.
        QTest::newRow("value") << true << true << false << "ValueSetValue" << "SetValue";
        QTest::newRow("native, replace") << false << true << true << "direct text insert (select-all + replace)" << "";
        // The field does have a value, but without clearing a value write would wipe the old text.
        // The native control inserts at the caret instead.
        QTest::newRow("native, at caret") << true << false << true << "direct text insert (at caret)" << "";
        // Neither a value nor a native control is available, so only keys are left, and they add
        // to the text. The answer has to admit that the requested clearing did not happen.
        QTest::newRow("keys, clear not applied") << false << true << false
                                                 << "keystrokes (append — no editable text, clear not applied)" << "";
        QTest::newRow("keys") << true << false << false << "keystrokes" << "";
    }
    void typeIntoElementWays()
    {
        QFETCH(bool, valuePattern);
        QFETCH(bool, clear);
        QFETCH(bool, nativeEdit);
        QFETCH(QString, method);
        QFETCH(QString, log);
        ElementWorld world;
        const QString root = world.addWindow(70, QStringLiteral("Form"), QRect(0, 0, 400, 300));
        world.add(root, ct::Edit, QStringLiteral("Search"), QRect(10, 10, 200, 30),
                  valuePattern ? platform::AbilityValue : platform::AbilityText);
        QStringList nativeCalls;
        // Takes the place of a native text control and notes the id, the text and whether
        // everything is selected first. Returning true tells the tool that the text was accepted,
        // so no keystrokes may follow.
        if (nativeEdit)
            mcptools::setNativeEditWriterForTesting([&](const QString &id, const QString &text, bool selectAll,
                                                        QString *, bool *) {
                nativeCalls << QStringLiteral("%1 %2 %3").arg(id, text, selectAll ? "all" : "caret");
                return true;
            });
        const QJsonObject r = ElementWorld::call(QStringLiteral("type_into_element"),
                                                 {{"name", "search"}, {"text", "héllo"}, {"clear", clear}});
        QVERIFY2(!isError(r), qPrintable(textOf(r)));
        QVERIFY2(textOf(r).startsWith(QStringLiteral("Typed into Edit \"Search\" via %1.").arg(method)), qPrintable(textOf(r)));
        // The log column decides only between nothing and one write. The text must reach the tree
        // as it was sent, with its accented letter intact.
        QCOMPARE(tree().log.filter(QStringLiteral("SetValue")).join(u'|'),
                 log.isEmpty() ? QString() : QStringLiteral("SetValue /2 héllo"));
        QCOMPARE(nativeCalls, nativeEdit ? QStringList{QStringLiteral("el_0 héllo %1").arg(clear ? "all" : "caret")}
                                         : QStringList{});
        const bool keys = method.startsWith(QLatin1String("keystrokes"));
        // Each of the five letters in the text takes two events, hence 10. The other ways must not
        // inject anything, or the text would arrive twice.
        QCOMPARE(platform::fake::input().injected.size(), keys ? 10 : 0);
    }

    // The element layer never reads a password field; the tool adds no read-back either.
    void passwordFieldIsNotReadBack()
    {
        ElementWorld world;
        const QString root = world.addWindow(71, QStringLiteral("Login"), QRect(0, 0, 400, 300));
        const QString secret = world.add(root, ct::Edit, QStringLiteral("Password"), QRect(10, 10, 200, 30),
                                         platform::AbilityValue);
        tree().node(secret)->props.password = true;
        tree().node(secret)->values.hasValue = true;
        tree().node(secret)->values.value = QStringLiteral("hunter2");
        const QJsonObject r = ElementWorld::call(QStringLiteral("type_into_element"),
                                                 {{"name", "Password"}, {"text", "s3cret"}});
        // The comparison is exact, so a read-back sentence, even one with a masked or empty value,
        // would fail it.
        QCOMPARE(textOf(r), QStringLiteral("Typed into Edit \"Password\" via ValueSetValue."));
        // type_text with a target goes the same way as type_into_element, and the silence about
        // the password has to hold there too.
        const QJsonObject typed = ElementWorld::call(QStringLiteral("type_text"),
                                                     {{"name", "Password"}, {"text", "more"}, {"clear", true}});
        QCOMPARE(textOf(typed), QStringLiteral("Typed into Edit \"Password\" via ValueSetValue."));
    }

    void readBackShowsTheValue()
    {
        ElementWorld world;
        const QString root = world.addWindow(72, QStringLiteral("Form"), QRect(0, 0, 400, 300));
        const QString field = world.add(root, ct::Edit, QStringLiteral("Notes"), QRect(10, 10, 200, 30), platform::AbilityValue);
        tree().node(field)->values.hasValue = true;
        const QString text(300, u't');
        // The read-back is cut to 200 characters of the 300 written. The exact comparison also
        // shows that this cut is not taken for a mismatch: no warning follows.
        QCOMPARE(textOf(ElementWorld::call(QStringLiteral("type_into_element"), {{"name", "Notes"}, {"text", text}})),
                 QStringLiteral("Typed into Edit \"Notes\" via ValueSetValue. Read-back value: \"%1\".").arg(QString(200, u't')));
        // An app that reformats the value: the warning names what the field holds.
        tree().node(field)->results.insert(-2, platform::kCallFailed);
        // Reports success without touching the tree, and the value write has just been made to
        // fail. The field thus holds a text that nobody typed, just as with an app that rewrites
        // its input.
        mcptools::setNativeEditWriterForTesting([](const QString &, const QString &, bool, QString *, bool *) { return true; });
        tree().node(field)->values.value = QStringLiteral("something else");
        const QString warned = textOf(ElementWorld::call(QStringLiteral("type_into_element"), {{"name", "Notes"}, {"text", "abc"}}));
        QVERIFY2(warned.contains(QStringLiteral("Read-back value: \"something else\".\nWARNING: read-back of Edit \"Notes\" "
                                                "does not contain the typed text (current value: \"something else\").")),
                 qPrintable(warned));
    }

    // Enter is reported as pressed only when it was sent; an unconfirmed write presses none.
    void submitIsReportedAsItWent_data()
    {
        QTest::addColumn<bool>("enterWorks");
        QTest::addColumn<bool>("timesOut");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sent") << true << false << "Typed into Edit \"Search\" via ValueSetValue + Enter. Read-back value: \"go\".";
        // The text is written through the value and needs no keys, so it succeeds although the
        // Enter press is refused. The answer must report the two results separately.
        QTest::newRow("refused") << false << false
                                 << "Typed into Edit \"Search\" via ValueSetValue. Read-back value: \"go\".\n\n⚠ Enter was "
                                    "NOT sent: the key press was refused";
        // Enter would work here, yet it must not be pressed: nobody knows whether the text has
        // arrived, and submitting could send an empty or an old one.
        QTest::newRow("unconfirmed") << true << true
                                     << "UNCONFIRMED — ValueSetValue was sent to Edit \"Search\", but the app did not "
                                        "answer in time";
    }
    void submitIsReportedAsItWent()
    {
        QFETCH(bool, enterWorks);
        QFETCH(bool, timesOut);
        QFETCH(QString, expected);
        ElementWorld world;
        const QString root = world.addWindow(73, QStringLiteral("Form"), QRect(0, 0, 400, 300));
        const QString field = world.add(root, ct::Edit, QStringLiteral("Search"), QRect(10, 10, 200, 30), platform::AbilityValue);
        tree().node(field)->values.hasValue = true;
        if (timesOut)
            tree().node(field)->results.insert(-2, platform::kCallTimedOut);
        // Refuses only events of type Key. Typed characters are of another type, as
        // typeTextRefusals() shows with the same kind of filter, so this blocks Enter and leaves
        // text alone.
        platform::fake::input().accept = [enterWorks](const platform::InputEvent &e) {
            return enterWorks || e.type != platform::InputEvent::Type::Key;
        };
        const QJsonObject r = ElementWorld::call(QStringLiteral("type_into_element"),
                                                 {{"name", "Search"}, {"text", "go"}, {"submit", true}});
        // None of the three outcomes is an error. The unconfirmed write is reported in words,
        // since the app may still have taken the text.
        QVERIFY2(!isError(r), qPrintable(textOf(r)));
        QVERIFY2(textOf(r).startsWith(expected), qPrintable(textOf(r)));
        if (timesOut)
            QVERIFY(platform::fake::input().injected.isEmpty());
    }

    // While the screen is locked (a remote caller with the locked mode on) only the
    // element's value can be written: keystrokes are refused with what was tried.
    void lockedLeavesOnlyTheValue()
    {
        ElementWorld world;
        const QString root = world.addWindow(74, QStringLiteral("Form"), QRect(0, 0, 400, 300));
        // An image that offers only Invoke has neither a value nor editable text. All quiet ways
        // fail, and real keystrokes would be the only one left.
        world.add(root, ct::Image, QStringLiteral("Canvas field"), QRect(10, 10, 200, 30), platform::AbilityInvoke);
        setConfig({{mcplock::kConfigKey, true}});
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Locked);
        // The scope marks the calls as remote until the test returns. Together with the setting
        // and the locked session above it brings about the state in which only value writes are
        // allowed.
        const mcplock::CallerOriginScope remote(mcplock::CallerOrigin::Remote);
        const QJsonObject r = ElementWorld::call(QStringLiteral("type_into_element"),
                                                 {{"name", "Canvas field"}, {"text", "x"}});
        QCOMPARE(textOf(r), QStringLiteral(
                                "Automation rejected: the screen is locked — synthetic mouse/keyboard input is blocked "
                                "while the session is locked (it would go to the lock screen itself). Image \"Canvas "
                                "field\" has no writable text over the accessibility bus, so the only way left "
                                "is real keystrokes, which is not possible while the screen is locked. Nothing was typed. "
                                "(editable text: Element has no editable text (type it with keystrokes instead); native edit: "
                                "no direct text insert on this desktop (text fields are written through their editable text))"));
        QVERIFY(platform::fake::input().injected.isEmpty());
    }

    // A text past the keystroke service's 1000 units still goes out whole.
    void longTextByKeystrokesIsTypedWhole()
    {
        ElementWorld world;
        const QString root = world.addWindow(75, QStringLiteral("Form"), QRect(0, 0, 400, 300));
        world.add(root, ct::Edit, QStringLiteral("Body"), QRect(10, 10, 200, 30), platform::AbilityText);
        const QString text = QString(1500, u'k');
        const QJsonObject r = ElementWorld::call(QStringLiteral("type_text"), {{"name", "Body"}, {"text", text}});
        QVERIFY2(textOf(r).startsWith(QStringLiteral("Typed into Edit \"Body\" via keystrokes.")), qPrintable(textOf(r)));
        // 1500 characters with two events each. The limit that typeTextRefusals() checks applies
        // to text for the focused control; with a target named, the text is not turned away at
        // 1000.
        QCOMPARE(platform::fake::input().injected.size(), 3000);
    }

    // ---------------------------------------------------------------- type_text

    void typeTextRefusals_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("injected");
        // The empty text is reported even though an id is given, so the text is checked before the
        // target is looked up.
        QTest::newRow("empty") << QJsonObject{{"text", ""}, {"id", "el_0"}} << "text is required and must be non-empty" << 0;
        // One unit above the limit, and nothing is injected. The text is refused as a whole and
        // not cut to 1000, which would leave half a message in the control.
        QTest::newRow("1001 units")
            << QJsonObject{{"text", QString(1001, u'a')}}
            << "text is 1001 characters; type_text sends at most 1000 per call — nothing was typed. Either split it" << 0;
        QTest::newRow("1000 units") << QJsonObject{{"text", QString(1000, u'a')}}
                                    << "Typed 1000 character(s) into the focused control" << 2000;
        // The two letters go out as four events and then Enter is refused. The count stays at 4,
        // so only accepted events are recorded, and the message keeps the typed text apart from
        // the failed key.
        QTest::newRow("submit refused") << QJsonObject{{"text", "hi"}, {"submit", true}}
                                        << "typed OK but pressEnter failed" << 4;
    }
    void typeTextRefusals()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, expected);
        QFETCH(int, injected);
        ElementWorld world;
        world.addWindow(80, QStringLiteral("Chat"), QRect(0, 0, 400, 300));
        platform::fake::input().accept = [](const platform::InputEvent &e) {
            return e.type != platform::InputEvent::Type::Key;
        };
        const QJsonObject r = ElementWorld::call(QStringLiteral("type_text"), args);
        QVERIFY2(textOf(r).startsWith(expected), qPrintable(textOf(r)));
        QCOMPARE(platform::fake::input().injected.size(), injected);
    }

    // Keys never go to the caller's own terminal, nor where the user's click moved focus.
    void typeTextGuards()
    {
        ElementWorld world;
        world.addWindow(81, QStringLiteral("Chat"), QRect(0, 0, 400, 300));
        // The window belongs to this test process, and the host chain is built from the same
        // process id. That makes it the caller's own window, and having been added last it is also
        // in the foreground.
        world.addWindow(82, QStringLiteral("AI terminal"), QRect(500, 0, 400, 300), quint32(::getpid()));
        const mcptools::CallerHostScope host(hostguard::buildHostChainFromProc(quint64(::getpid())));
        QVERIFY(textOf(ElementWorld::call(QStringLiteral("type_text"), {{"text", "/exit"}}))
                    .startsWith(QStringLiteral("Refused: the foreground window \"AI terminal\"")));
        QVERIFY(platform::fake::input().injected.isEmpty());

        // Chat now has the focus, and it is not the caller's window. What follows is therefore
        // refused by the check on the user's click and not by the one on the terminal.
        platform::fake::windows().active = 81;
        UserPresenceService &presence = UserPresenceService::instance();
        // The order counts: the anchor is noted first and the user's click comes 100 later, so the
        // click is newer than the last focus the automation knew of.
        presence.noteFocusAnchor(m_now);
        m_now += 100;
        UserPresenceService::markUserInput(true, 81);
        // Long enough ago that automation no longer steps back for the user.
        m_now += 3000;
        const QJsonObject moved = ElementWorld::call(QStringLiteral("type_text"), {{"text", "hi"}});
        QVERIFY2(textOf(moved).startsWith(QStringLiteral("Refused: the user clicked or pressed a key in \"Chat\"")),
                 qPrintable(textOf(moved)));
        QVERIFY(platform::fake::input().injected.isEmpty());
        // The same call with nothing changed but the confirmation. The client states that it means
        // the window now in front, and the text goes out.
        const QJsonObject confirmed =
            ElementWorld::call(QStringLiteral("type_text"), {{"text", "hi"}, {"focus_confirmed", true}});
        QCOMPARE(textOf(confirmed), QStringLiteral("Typed 2 character(s) into the focused control"));
    }

    // A pointer action in the caller's own window is refused with nothing sent: the
    // wheel scrolls it as surely as a click lands there.
    void pointerToolsRefuseTheCallersOwnWindow_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QJsonObject>("args");
        // Where the real pointer stands before the call. It matters for the scroll rows that act
        // at the cursor; the other rows park it in the harmless window.
        QTest::addColumn<QPoint>("cursor");
        QTest::newRow("click") << "click" << QJsonObject{{"x", 600}, {"y", 100}} << QPoint(10, 10);
        // The drag begins in the chat window and only ends in the terminal, so both ends have to
        // be checked before the button goes down.
        QTest::newRow("drag into it") << "drag" << QJsonObject{{"x", 100}, {"y", 100}, {"to_x", 600}, {"to_y", 100}}
                                      << QPoint(10, 10);
        QTest::newRow("scroll at a point") << "scroll" << QJsonObject{{"x", 600}, {"y", 100}, {"dy", -3}} << QPoint(10, 10);
        QTest::newRow("scroll at the cursor") << "scroll" << QJsonObject{{"dy", -3}} << QPoint(600, 100);
        // The given point lies in the chat window, but the cursor is over the terminal. The
        // refusal shows that for a raw scroll the cursor decides and the point does not.
        QTest::newRow("raw scroll at the cursor") << "scroll" << QJsonObject{{"x", 100}, {"y", 100}, {"dy", 2}, {"raw", true}}
                                                  << QPoint(700, 200);
    }
    void pointerToolsRefuseTheCallersOwnWindow()
    {
        QFETCH(QString, tool);
        QFETCH(QJsonObject, args);
        QFETCH(QPoint, cursor);
        ElementWorld world;
        world.addWindow(83, QStringLiteral("Chat"), QRect(0, 0, 400, 300));
        world.addWindow(84, QStringLiteral("AI terminal"), QRect(500, 0, 400, 300), quint32(::getpid()));
        QCursor::setPos(cursor);
        const mcptools::CallerHostScope host(hostguard::buildHostChainFromProc(quint64(::getpid())));
        const QJsonObject r = ElementWorld::call(tool, args);
        QVERIFY2(textOf(r).startsWith(QStringLiteral("Refused: the target window \"AI terminal\"")), qPrintable(textOf(r)));
        QVERIFY(platform::fake::input().injected.isEmpty());
    }

    // ---------------------------------------------------------------- the first desktop-driving call

    void firstDesktopCallOfEachCallerIsAnnounced()
    {
        ElementWorld world;
        world.addWindow(90, QStringLiteral("Editor"), QRect(0, 0, 400, 300));
        QList<mcptools::AutomationNotice> notices;
        mcptools::setAutomationNoticeHook([&](const mcptools::AutomationNotice &n) { notices << n; });
        // Earlier tests in the same process have already driven the mouse. Without this reset
        // their callers would count as announced and the number of notices would depend on the
        // test order.
        mcptools::resetAutomationNoticesForTesting();
        // The chain starts with the program's own bridge process and goes on to the client behind
        // it. The notice has to name the second one with its process id 9000, since the user would
        // not recognise the bridge.
        const QList<hostguard::HostProc> client{{9001, 1, QStringLiteral("vorpix-mcp"), {}},
                                                {9000, 1, QStringLiteral("claude"), {}}};
        {
            const mcptools::CallerHostScope host(client);
            ElementWorld::call(QStringLiteral("mouse_move"), {{"x", 5}, {"y", 5}});
            ElementWorld::call(QStringLiteral("mouse_move"), {{"x", 6}, {"y", 6}});
            // Reading does not count.
            ElementWorld::call(QStringLiteral("list_ui_elements"));
        }
        // Two mouse moves and one listing by the same caller give a single notice: the first move
        // announces it and the second finds it already announced.
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().text,
                 QStringLiteral("外部 AI 客户端 claude（pid 9000） 正在控制鼠标和键盘。随时按 Ctrl+Alt+Esc 收回授权；在控制中心"
                                "「MCP 接入」页的「鼠键自动化」中可关闭 AI 控制。"));
        {
            // Another client process is another caller.
            const mcptools::CallerHostScope host({{9101, 1, QStringLiteral("vorpix-mcp"), {}},
                                                  {9100, 1, QStringLiteral("codex"), {}}});
            // The bridge has the same name as before, but the process ids differ, and so this
            // counts as a new caller with a notice of its own.
            ElementWorld::call(QStringLiteral("mouse_move"), {{"x", 5}, {"y", 5}});
        }
        // The program's own callers by the names the user knows them by.
        McpToolDispatcher::instance().dispatch(QStringLiteral("workflow_replay"), QStringLiteral("mouse_move"),
                                               {{"x", 5}, {"y", 5}});
        // These two calls run outside a host scope and are told apart by the caller name handed to
        // the dispatcher. They bring the count to 4: two clients, the workflow and the chat.
        McpToolDispatcher::instance().dispatch(QStringLiteral("ai_chat"), QStringLiteral("mouse_move"), {{"x", 5}, {"y", 5}});
        QCOMPARE(notices.size(), 4);
        QVERIFY(notices.at(1).text.startsWith(QStringLiteral("外部 AI 客户端 codex（pid 9100）")));
        QVERIFY2(notices.at(2).text.startsWith(QStringLiteral("你的操作流 正在控制鼠标和键盘。")), qPrintable(notices.at(2).text));
        QVERIFY2(notices.at(3).text.startsWith(QStringLiteral("Vorpix 的 AI 对话 正在控制鼠标和键盘。")), qPrintable(notices.at(3).text));
        // The hook writes into a local list, so it must be removed before the test returns; later
        // desktop calls would otherwise write to a list that is gone.
        mcptools::setAutomationNoticeHook({});
    }
};

int main(int argc, char **argv)
{
    // Set up before the application object, because Qt reads the platform and its screens while
    // that is being built. A single screen at the origin with a scale of 1 makes logical and
    // physical coordinates equal, and the expected numbers rely on this.
    const test::OffscreenScreens screens(R"([{"name": "main", "x": 0, "y": 0, "width": 1920, "height": 1080, "dpr": 1}])");
    QGuiApplication app(argc, argv);
    TestElementTools t;
    // The return value is the number of failed tests, so the process exits with 0 only when all
    // passed. The fixture is a local made after the application and is therefore destroyed before
    // it.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_elementtools.moc"
