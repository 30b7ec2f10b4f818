// The clicking tools through the dispatcher, on the stand-in desktop: point clicks and
// their upgrade to the control's own action, the desktop and host refusals, drags and
// scrolls, element clicks by id, text and mark, the before/after check, and the OCR
// tools with a stand-in recogniser.

#include "elementworld.h"
#include "history/storageservice.h"
#include "mcp/hostguard.h"
#include "mcp/mcplock.h"
#include "mcp/mcptools.h"
#include "mcp/tools/elementtools.h"
#include "mcp/tools/elementtools_p.h"
#include "testsupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QSettings>
#include <QTest>

using namespace vorpix;
using test::ElementWorld;
using test::isError;
using test::textOf;
using test::tree;
namespace ct = platform::controltype;
using platform::InputEvent;

namespace {

constexpr quint64 kApp = 100;
constexpr quint64 kTerminal = 200;
constexpr quint64 kDock = 300;

// The button presses injected, as "down 1", "up 1", … in order.
QStringList buttonEvents()
{
    // Other kinds of event, such as moves and wheel turns, are left out, so a test can compare
    // presses and releases alone. A plain left click gives "down 1", "up 1"; the right button is
    // number 3.
    QStringList out;
    for (const InputEvent &e : platform::fake::input().injected)
        if (e.type == InputEvent::Type::MouseButton)
            out << QStringLiteral("%1 %2").arg(e.down ? "down" : "up").arg(e.button);
    return out;
}

// Used for drags, where the number of moves matters and their positions are not compared.
int eventsOf(InputEvent::Type type)
{
    int n = 0;
    for (const InputEvent &e : platform::fake::input().injected)
        n += e.type == type ? 1 : 0;
    return n;
}

} // namespace

// Each test, and each row of a data table, builds its own ElementWorld on the stack, while the
// data home lives as long as the class. State in singletons and static hooks outlasts a world,
// which is why init() puts it back.
class TestElementClicks : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    // Tree path of the app window's root. buildDesktop() fills it together with m_ok, so both are
    // meaningful only after that call and for the world it was given.
    QString m_root;
    QString m_ok;

    // Written to disk under this class's data home. init() writes an empty set before each row, so
    // a setting made by one test does not reach the next.
    void setConfig(const QVariantMap &values) { test::writeMcpConfig(m_home.dataDir(), values); }

    // An app window (0,0 800×600) with OK, a disabled Later, a button with a long name
    // and a canvas; the caller's terminal beside it; a dock at the bottom.
    void buildDesktop(ElementWorld &world)
    {
        // The dock is added straight to the fake window list. It covers y 1040 to 1079, the bottom
        // strip of the 1080-pixel screen, and its DOCK type is what sets it apart from an app
        // window: a point inside it is refused like the bare desktop.
        platform::WindowProps dock;
        dock.id = kDock;
        dock.title = QStringLiteral("panel");
        dock.className = QStringLiteral("panel");
        dock.pid = test::kOtherPid;
        dock.mapped = true;
        dock.frameRect = QRect(0, 1040, 1920, 40);
        dock.windowTypes = {QStringLiteral("DOCK")};
        platform::fake::windows().addWindow(dock);
        // The terminal carries the pid of this test process. A host chain built from the same pid
        // then leads to this window, which is how the tests make it the caller's own.
        world.addWindow(kTerminal, QStringLiteral("AI terminal"), QRect(1000, 0, 600, 400), quint32(::getpid()));
        // The order of these calls matters, because tree paths are numbered as elements are
        // created: the terminal is /1, the app /2 and OK /3. The expected logs such as "Focus /3
        // Invoke /3" shift if anything is added earlier.
        m_root = world.addWindow(kApp, QStringLiteral("App"), QRect(0, 0, 800, 600));
        m_ok = world.add(m_root, ct::Button, QStringLiteral("OK"), QRect(100, 100, 80, 30), platform::AbilityInvoke);
        // add() returns a path, and node() turns it into the element itself so that a property can
        // be changed after creation.
        tree().node(world.add(m_root, ct::Button, QStringLiteral("Later"), QRect(200, 100, 80, 30), platform::AbilityInvoke))
            ->props.enabled = false;
        world.add(m_root, ct::Button, QString(41, u'L'), QRect(300, 100, 80, 30), platform::AbilityInvoke);
        // The canvas has neither a name nor an ability, so a click on it has no action to be
        // upgraded to and goes out as real button events.
        world.add(m_root, ct::Custom, QString(), QRect(100, 200, 300, 200));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Storage comes up before the tools are registered. A failed check in initTestCase() makes
        // Qt Test skip all the tests, so none of them runs on storage that did not open.
        QVERIFY(StorageService::instance().initialize());
        McpToolDispatcher::instance().registerBuiltinTools();
    }
    void init()
    {
        // Qt Test calls init() before each data row too, not just before each test function, so
        // every row starts from the same settings, presence state, cursor and OCR hook.
        setConfig({});
        UserPresenceService::instance().resetForTesting();
        // A spot inside the app window but outside all of its controls. Most tests compare the
        // cursor with it afterwards to show that a tool put the pointer back or did not move it.
        QCursor::setPos(700, 500);
        // The hook is static and would survive the test that set it, along with what its lambda
        // captured. ocrWithoutCapture() also depends on starting without one.
        McpToolDispatcher::setOcrHook({});
    }

    // ---------------------------------------------------------------- click

    void pointClicks_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("text"); // the start of the answer
        QTest::addColumn<QStringList>("buttons");
        // The accessibility actions in the order they ran. Together with the buttons column it
        // tells the two ways of clicking apart: an upgraded click fills this one and leaves the
        // buttons empty, a pixel click does the opposite.
        QTest::addColumn<QString>("treeLog");
        const QStringList none;
        const QStringList leftClick{"down 1", "up 1"};
        // The point is the middle of OK: 100 + 80/2 = 140 and 100 + 30/2 = 115. Focus is logged
        // before Invoke, so the window is focused first.
        QTest::newRow("button: invoked, cursor stays")
            << QJsonObject{{"x", 140}, {"y", 115}}
            << "Invoked Button \"OK\" via AT-SPI Invoke at (140, 115) — cursor not moved (target window was focused)."
            << none << "Focus /3 Invoke /3";
        // A disabled control stops the click altogether. It does not fall back to a pixel click,
        // hence no button events and an empty tree log.
        QTest::newRow("disabled button")
            << QJsonObject{{"x", 240}, {"y", 115}}
            << "Refused: Element at point is disabled: Button \"Later\" at (240, 115). Clicking a disabled control does "
               "nothing — wait for it to become enabled (wait_for_element) or act elsewhere. Pass raw:true if you "
               "really want the pixel click anyway."
            << none << "";
        QTest::newRow("canvas: pixel click")
            << QJsonObject{{"x", 150}, {"y", 250}} << "left-click at (150, 250) — delivered; read back to confirm."
            << leftClick << "";
        // raw:true skips the upgrade, so real button events go out even though OK could be
        // invoked. The expected text runs on into the hint, which must follow the delivery
        // sentence directly.
        QTest::newRow("raw on a button: hint")
            << QJsonObject{{"x", 140}, {"y", 115}, {"raw", true}, {"verify", false}}
            << "left-click at (140, 115) — delivered; read back to confirm.\n\nNOTE — raw:true was not needed here: "
               "the point is on Button \"OK\", which can be clicked by element — click_text{text:\"OK\"}"
            << leftClick << "";
        QTest::newRow("raw on a 41-character name: no hint")
            << QJsonObject{{"x", 340}, {"y", 115}, {"raw", true}, {"verify", false}}
            << "left-click at (340, 115) — delivered; read back to confirm." << leftClick << "";
        // Invoke has no notion of a double click, so two full press and release pairs are sent
        // although OK offers the action.
        QTest::newRow("double is never upgraded")
            << QJsonObject{{"x", 140}, {"y", 115}, {"double", true}, {"verify", false}}
            << "Double left-click at (140, 115)" << QStringList{"down 1", "up 1", "down 1", "up 1"} << "";
        // The capital in "Right" is accepted and the answer uses the lower-case name. A right
        // click is not turned into Invoke either: the tree log stays empty.
        QTest::newRow("right") << QJsonObject{{"x", 140}, {"y", 115}, {"button", "Right"}, {"verify", false}}
                               << "right-click at (140, 115)" << QStringList{"down 3", "up 3"} << "";
        // x 900 lies between the app, which ends at 799, and the terminal, which starts at 1000,
        // so there is no window under the point.
        QTest::newRow("desktop") << QJsonObject{{"x", 900}, {"y", 700}}
                                 << "Refused: point (900, 700) is on the desktop/taskbar, not an app window" << none << "";
        // Here there is a window under the point, but it is the dock (y 1040 to 1079), and it gets
        // the same refusal as empty desktop.
        QTest::newRow("dock") << QJsonObject{{"x", 50}, {"y", 1050}, {"verify", false}}
                              << "Refused: point (50, 1050) is on the desktop/taskbar" << none << "";
        // The point is pulled onto the 1920×1080 screen before use: 5000 becomes 1919 and -20
        // becomes 0. The result is still bare desktop, right of the terminal's last column 1599,
        // so allow_desktop is needed for it to go through.
        QTest::newRow("desktop allowed, clamped")
            << QJsonObject{{"x", 5000}, {"y", -20}, {"allow_desktop", true}} << "left-click at (1919, 0)" << leftClick
            << "";
        // The point is inside the terminal, which the host scope in pointClicks() marks as the
        // caller's own. The expected text stops at the opening bracket, leaving out the details of
        // the window that follow.
        QTest::newRow("own terminal")
            << QJsonObject{{"x", 1100}, {"y", 100}}
            << "Refused: the target window \"AI terminal\" (" << none << "";
        // Turned down while the arguments are checked, before any window or element is looked at,
        // so the answer can promise that nothing was done.
        QTest::newRow("bad button") << QJsonObject{{"x", 140}, {"y", 115}, {"button", "back"}}
                                    << "Refused: invalid arguments for click — 'button' must be one of 'left', 'right', "
                                       "'middle', not the string \"back\". Nothing was done."
                                    << none << "";
    }
    void pointClicks()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, text);
        QFETCH(QStringList, buttons);
        QFETCH(QString, treeLog);
        ElementWorld world;
        buildDesktop(world);
        // The scope has to be a named variable: a temporary would end with this statement and the
        // call below would run without a caller. With it, the terminal, which has the same pid, is
        // refused as a target.
        const mcptools::CallerHostScope host(hostguard::buildHostChainFromProc(quint64(::getpid())));
        const QJsonObject r = ElementWorld::call(QStringLiteral("click"), args);
        // Just the start is compared, so a row may leave out the tail of a long answer, such as
        // window details or a verification note.
        QVERIFY2(textOf(r).startsWith(text), qPrintable(textOf(r)));
        QCOMPARE(buttonEvents(), buttons);
        QCOMPARE(tree().log.join(u' '), treeLog);
        // The cursor is where the user left it, whatever the click did.
        QCOMPARE(QCursor::pos(), QPoint(700, 500));
    }

    // An upgraded click reports the element it acted on to the workflow recorder.
    void upgradedClickNamesItsElement()
    {
        ElementWorld world;
        buildDesktop(world);
        // The tool function is called directly, not through the dispatcher, so the test reads the
        // result object exactly as the tool builds it, including the key meant for the recorder.
        const QJsonObject r = mcptools::elementtools::toolClick({{"x", 140}, {"y", 115}, {"verify", false}});
        QCOMPARE(r.value(QLatin1String(mcptools::kActedElementKey)).toString(), QStringLiteral("OK"));
    }

    // The before/after check: nothing changed in the window gets the warning, a repaint
    // none; a lock during the click gets the note that nothing could be compared.
    void clickVerification_data()
    {
        QTest::addColumn<QString>("after"); // "same", "repaint", "locked"
        QTest::addColumn<QString>("note");
        QTest::newRow("nothing changed")
            << "same" << "\n\n⚠ NO VISIBLE CHANGE after this action — element el_0 may not have accepted it.";
        QTest::newRow("repainted") << "repaint" << QString();
        QTest::newRow("locked in between")
            << "locked" << "\n\nNOTE — no change could be seen in the window capture, but the screen is locked";
    }
    void clickVerification()
    {
        QFETCH(QString, after);
        QFETCH(QString, note);
        ElementWorld world;
        buildDesktop(world);
        // This listing fills the id cache that the click below looks up: OK is the first element
        // and becomes el_0. The id is cast to int because a JSON value has no unsigned 64-bit
        // form.
        ElementWorld::call(QStringLiteral("list_ui_elements"), {{"hwnd", int(kApp)}});
        // The second paint is the one after the click.
        world.painter.onPaint = [&world, after](quint64 w, int n) {
            if (w != kApp || n != 2)
                return;
            // The new picture has the size of the window, 800×600, so what differs between the two
            // captures is the content and not the dimensions.
            if (after == QLatin1String("repaint"))
                world.painter.set(kApp, test::windowPicture({800, 600}, Qt::white));
            else if (after == QLatin1String("locked"))
                platform::setSessionLockOverrideForTesting(platform::SessionLockState::Locked);
        };
        const QJsonObject r = mcptools::elementtools::toolClickElementById({{"id", "el_0"}});
        // Notes are set off by a blank line, so the part before the first one is the bare outcome,
        // which must be the same in all three cases.
        QCOMPARE(textOf(r).section(QStringLiteral("\n\n"), 0, 0), QStringLiteral("OK — element el_0 actioned via Invoke"));
        // Without a note the whole answer must equal the outcome sentence; a search for an empty
        // note would match anything.
        if (note.isEmpty())
            QCOMPARE(textOf(r), QStringLiteral("OK — element el_0 actioned via Invoke"));
        else
            QVERIFY2(textOf(r).contains(note), qPrintable(textOf(r)));
        // One capture before and one after. The count also shows that the listing above painted
        // nothing, which the number tested in onPaint depends on.
        QCOMPARE(world.painter.paints(kApp), 2);
    }

    // A verification that begins with the screen locked compares nothing.
    void lockedBeforeTheClick()
    {
        ElementWorld world;
        buildDesktop(world);
        // The setting has to be in place, and the call marked as remote further down, before the
        // click is made on a locked screen. The listing runs while the screen is still unlocked,
        // so el_0 is already known by then.
        setConfig({{mcplock::kConfigKey, true}});
        ElementWorld::call(QStringLiteral("list_ui_elements"), {{"hwnd", int(kApp)}});
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Locked);
        const mcplock::CallerOriginScope remote(mcplock::CallerOrigin::Remote);
        const QJsonObject r = ElementWorld::call(QStringLiteral("click_element_by_id"), {{"id", "el_0"}});
        // The full answer is compared: the action itself goes through without real input, and the
        // note replaces the comparison and says how to confirm the effect by other means.
        QCOMPARE(textOf(r), QStringLiteral("OK — element el_0 actioned via Invoke\n\nNOTE — the screen is locked, so no "
                                           "before/after capture was compared (GPU-drawn windows capture as blank while "
                                           "locked). Confirm element el_0 took effect with list_ui_elements / "
                                           "get_element_state / read_window_text before acting again."));
        // Not even the first capture is taken. A blank picture before and a blank one after would
        // look like "no change" and raise a false warning.
        QCOMPARE(world.painter.paints(kApp), 0);
        // A raw click needs real input, which the lock refuses.
        const QJsonObject raw = ElementWorld::call(QStringLiteral("click_element_by_id"), {{"id", "el_0"}, {"raw", true}});
        // Nothing may have been pressed by either call: the first acted through Invoke, the second
        // was refused before any event was sent.
        QVERIFY(isError(raw));
        QVERIFY(buttonEvents().isEmpty());
    }

    // ---------------------------------------------------------------- element clicks

    void elementClicks_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("buttons");
        const QStringList none;
        // The listing in elementClicks() gives out el_0 to el_4, so el_9 was never issued.
        QTest::newRow("unknown id") << "click_element_by_id" << QJsonObject{{"id", "el_9"}}
                                    << "Unknown elementId 'el_9' (call list_ui_elements first; ids expire on re-list)"
                                    << none;
        QTest::newRow("missing id") << "click_element_by_id" << QJsonObject{}
                                    << "Refused: invalid arguments for click_element_by_id — the required argument 'id' is "
                                       "missing."
                                    << none;
        // The pixel is QRect::center() of OK, which rounds down because the last column is 179:
        // (100 + 179) / 2 = 139 and (100 + 129) / 2 = 114. The answer warns that whatever is on
        // top there got the click.
        QTest::newRow("raw") << "click_element_by_id" << QJsonObject{{"id", "el_0"}, {"raw", true}}
                             << "Raw pixel click sent at (139, 114). It hit whatever is TOP-MOST there — not "
                                "necessarily element el_0"
                             << QStringList{"down 1", "up 1"};
        // el_3 is Start, with its centre at (59, 1054). It hangs in the app's tree, but the pixel
        // lies in the dock, and for a raw click the window under the pixel decides.
        QTest::newRow("raw in the dock") << "click_element_by_id" << QJsonObject{{"id", "el_3"}, {"raw", true}}
                                         << "Refused: point (59, 1054) is on the desktop/taskbar" << none;
        // el_4 is Send, centred at (1139, 114) in the terminal. Its place in the app's tree does
        // not get it past the check on the caller's own window.
        QTest::newRow("raw in the terminal") << "click_element_by_id" << QJsonObject{{"id", "el_4"}, {"raw", true}}
                                             << "Refused: the target window \"AI terminal\"" << none;
        // Marks are counted from 0, and a listing is enough to make them usable: no marked
        // screenshot is taken here first.
        QTest::newRow("mark") << "click_mark" << QJsonObject{{"index", 0}} << "OK — mark 0 actioned via Invoke" << none;
        // The digits of an index are that index; a fraction is refused, naming it.
        QTest::newRow("mark as digits") << "click_mark" << QJsonObject{{"index", "3"}} << "OK — mark 3 actioned via Invoke"
                                        << none;
        QTest::newRow("mark 2.5") << "click_mark" << QJsonObject{{"index", 2.5}}
                                  << "Refused: invalid arguments for click_mark — 'index' must be a whole number, not 2.5."
                                  << none;
        QTest::newRow("mark missing") << "click_mark" << QJsonObject{}
                                      << "Refused: invalid arguments for click_mark — the required argument 'index' is "
                                         "missing."
                                      << none;
        // The same pixel as for el_0, so mark 0 and el_0 are the same button.
        QTest::newRow("mark raw") << "click_mark" << QJsonObject{{"index", 0}, {"raw", true}}
                                  << "Raw pixel click sent at (139, 114)" << QStringList{"down 1", "up 1"};
    }
    void elementClicks()
    {
        QFETCH(QString, tool);
        QFETCH(QJsonObject, args);
        QFETCH(QString, text);
        QFETCH(QStringList, buttons);
        ElementWorld world;
        buildDesktop(world);
        // Elements of the dock and the terminal join the listing's cache through a root
        // of their own: the listing of the app gives el_0…el_2, these el_3 and el_4.
        tree().addElement(tree().windows.value(kApp),
                          test::elementProps(ct::Button, QStringLiteral("Start"), QRect(10, 1045, 100, 20),
                                             platform::AbilityInvoke));
        tree().addElement(tree().windows.value(kApp),
                          test::elementProps(ct::Button, QStringLiteral("Send"), QRect(1100, 100, 80, 30),
                                             platform::AbilityInvoke));
        const mcptools::CallerHostScope host(hostguard::buildHostChainFromProc(quint64(::getpid())));
        // Checks the numbering before the tool runs. If the fixture or the order of the listing
        // changes, the test fails here and not with a puzzling answer about the wrong element.
        QVERIFY(textOf(ElementWorld::call(QStringLiteral("list_ui_elements"), {{"hwnd", int(kApp)}, {"max", 0}}))
                    .contains(QStringLiteral("[el_4] Button \"Send\"")));
        const QJsonObject r = ElementWorld::call(tool, args);
        QVERIFY2(textOf(r).startsWith(text), qPrintable(textOf(r)));
        QCOMPARE(buttonEvents(), buttons);
        QCOMPARE(QCursor::pos(), QPoint(700, 500));
    }

    void unconfirmedInvokeIsASuccess()
    {
        ElementWorld world;
        buildDesktop(world);
        // Makes Invoke on OK report a timeout. m_ok is the path buildDesktop() has just set, so
        // this line has to come after it.
        tree().node(m_ok)->results.insert(int(platform::AccessibilityBackend::Act::Invoke), platform::kCallTimedOut);
        ElementWorld::call(QStringLiteral("list_ui_elements"), {{"hwnd", int(kApp)}});
        const QJsonObject r = ElementWorld::call(QStringLiteral("click_element_by_id"), {{"id", "el_0"}});
        // A timeout does not tell whether the app acted. Reporting an error would invite a second
        // click on something that may already have happened, so the answer is a success marked as
        // unconfirmed.
        QVERIFY(!isError(r));
        QVERIFY2(textOf(r).startsWith(QStringLiteral("UNCONFIRMED — Invoke was sent to element el_0, but the app did not "
                                                     "answer in time")),
                 qPrintable(textOf(r)));
    }

    // ---------------------------------------------------------------- click_text

    void clickText_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("invoked"); // the tree path of the element acted on, "" for none
        QTest::addColumn<int>("candidates");
        // With "contains", both "Save" and "Save as" match. The one whose whole name equals the
        // text wins, regardless of case, so there is nothing to choose and no candidate list.
        QTest::newRow("save, contains: the exact one")
            << QJsonObject{{"text", "save"}, {"match", "contains"}} << "OK — clicked Button \"Save\" (id=el_0)" << "/2" << 0;
        // A choice written in capitals is that choice.
        QTest::newRow("Contains is contains")
            << QJsonObject{{"text", "sav"}, {"match", "Contains"}}
            << "Ambiguous: 2 elements match 'sav' — pick one via click_element_by_id\n" << "" << 2;
        QTest::newRow("a mode it does not know")
            << QJsonObject{{"text", "sav"}, {"match", "fuzzy"}}
            << "Refused: invalid arguments for click_text — 'match' must be one of 'exact', 'contains', not the string "
               "\"fuzzy\". Nothing was done."
            << "" << 0;
        // Default matching finds both Items, the disabled one included and labelled as such. The
        // points are the centres of their rectangles, again rounded down.
        QTest::newRow("ambiguous")
            << QJsonObject{{"text", "Item"}}
            << "Ambiguous: 2 elements match 'Item' — pick one via click_element_by_id\nCandidates:\n  [0] el_2 Button "
               "\"Item\" at (139,114)\n  [1] el_3 Button \"Item\" at (239,114) (disabled)\n"
            << "" << 2;
        // The index counts candidates from 0. Paths follow creation order: window /1, Save /2,
        // Save as /3, the two Items /4 and /5, so candidate 1 is /5.
        QTest::newRow("index picks") << QJsonObject{{"text", "Item"}, {"index", 1}}
                                     << "OK — clicked Button \"Item\" (id=el_3, candidate [1] of 2)" << "/5" << 0;
        // Two matches allow 0 and 1. An index past the end is refused here, whereas click_ocr_text
        // settles for its last match.
        QTest::newRow("index out of range") << QJsonObject{{"text", "Item"}, {"index", 2}}
                                            << "index 2 is out of range — 2 elements match 'Item' (valid: 0..1)." << ""
                                            << 0;
        QTest::newRow("index not a number") << QJsonObject{{"text", "Item"}, {"index", "one"}}
                                            << "Refused: invalid arguments for click_text — 'index' must be a whole "
                                               "number, not the string \"one\"."
                                            << "" << 0;
        // With one match there is nothing to pick, so an index of 3 is not held against the range.
        QTest::newRow("single match ignores index")
            << QJsonObject{{"text", "Save as"}, {"index", 3}} << "OK — clicked Button \"Save as\" (id=el_1)" << "/3" << 0;
        // Blanks count as empty text; searching for them would otherwise hit nearly any name with
        // a space in it.
        QTest::newRow("blanks") << QJsonObject{{"text", "   "}} << "Empty text" << "" << 0;
        // The array in the result carries all ten matches, while the readable text stops after
        // eight and gives the number left over.
        QTest::newRow("ten rows")
            << QJsonObject{{"text", "Row"}, {"match", "contains"}}
            << "Ambiguous: 10 elements match 'Row'" << "" << 10;
    }
    void clickText()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, text);
        QFETCH(QString, invoked);
        QFETCH(int, candidates);
        ElementWorld world;
        // This window is the first thing in the tree, without the desktop of the other tests, so
        // its root is /1 and its elements start at /2.
        const QString root = world.addWindow(kApp, QStringLiteral("App"), QRect(0, 0, 800, 600));
        world.add(root, ct::Button, QStringLiteral("Save"), QRect(100, 50, 80, 30), platform::AbilityInvoke);
        world.add(root, ct::Button, QStringLiteral("Save as"), QRect(200, 50, 80, 30), platform::AbilityInvoke);
        world.add(root, ct::Button, QStringLiteral("Item"), QRect(100, 100, 80, 30), platform::AbilityInvoke);
        tree().node(world.add(root, ct::Button, QStringLiteral("Item"), QRect(200, 100, 80, 30), platform::AbilityInvoke))
            ->props.enabled = false;
        // Rows are 25 high and 30 apart, from y 200 to 494, so all ten fit into the 600-pixel
        // window without overlapping.
        for (int i = 0; i < 10; ++i)
            world.add(root, ct::ListItem, QStringLiteral("Row %1 of a long list with names longer than sixty characters, too").arg(i),
                      QRect(100, 200 + 30 * i, 400, 25), platform::AbilitySelectionItem);
        // Set here for every row, so no before/after check runs and the answers carry no note
        // about it. args is the row's local copy; the table itself is not changed.
        args.insert(QStringLiteral("verify"), false);
        const QJsonObject r = ElementWorld::call(QStringLiteral("click_text"), args);
        QVERIFY2(textOf(r).startsWith(text), qPrintable(textOf(r)));
        // Keeps the Invoke entries and drops the first word, so "Invoke /2" becomes "/2" and an
        // empty log stays "". A second Invoke would leave extra text behind and fail the
        // comparison.
        QCOMPARE(tree().log.filter(QStringLiteral("Invoke")).join(u' ').section(u' ', 1),
                 invoked);
        // A missing key reads as an empty array, so 0 also covers answers that have no candidates
        // at all.
        QCOMPARE(int(r.value(QStringLiteral("candidates")).toArray().size()), candidates);
        // Row 7 has id el_11 because four buttons come before the rows. Its rectangle starts at y
        // 200 + 7 × 30 = 410, which puts its centre at (299, 422).
        if (candidates == 10) {
            // Eight lines, names cut at 60, then how many more.
            QVERIFY(textOf(r).contains(QStringLiteral("  [7] el_11 ListItem \"Row 7 of a long list with names longer than "
                                                      "sixty characters\" at (299,422)\n  … and 2 more\nPick one: call "
                                                      "click_text again with the same text plus index:N, or "
                                                      "click_element_by_id{id}.")));
        }
    }

    // While the screen may not be read, a miss names no other element of the window and
    // the candidates of an ambiguous text are listed without their names.
    void clickTextNamesNothingWhileTheScreenMayNotBeRead()
    {
        setConfig({{"ai/mcpAllowScreenshot", false}});
        ElementWorld world;
        const QString root = world.addWindow(kApp, QStringLiteral("App"), QRect(0, 0, 800, 600));
        world.add(root, ct::Button, QStringLiteral("Save"), QRect(100, 50, 80, 30), platform::AbilityInvoke);
        world.add(root, ct::Button, QStringLiteral("Approve payment"), QRect(200, 50, 80, 30), platform::AbilityInvoke);
        world.add(root, ct::Button, QStringLiteral("Approve refund"), QRect(300, 50, 80, 30), platform::AbilityInvoke);
        // Matching is exact by default, so "Approv" misses although two names begin with it: just
        // the case where close names would normally be suggested.
        const QJsonObject missed = ElementWorld::call(QStringLiteral("click_text"), {{"text", "Approv"}, {"verify", false}});
        // Compared as a whole, so not a word may follow the sentence. The text quoted in it is the
        // caller's own and reveals nothing.
        QCOMPARE(textOf(missed), QStringLiteral("No element matching text 'Approv'."));
        const QJsonObject ambiguous =
            ElementWorld::call(QStringLiteral("click_text"), {{"text", "Approve"}, {"match", "contains"}, {"verify", false}});
        // Id, type and position are still given, enough to pick a candidate. Save has el_0, so the
        // first Approve button is el_1.
        QVERIFY2(textOf(ambiguous).contains(QStringLiteral("[0] el_1 Button at (")), qPrintable(textOf(ambiguous)));
        QVERIFY2(!textOf(ambiguous).contains(QStringLiteral("payment")) && !textOf(ambiguous).contains(QStringLiteral("refund")),
                 qPrintable(textOf(ambiguous)));
        const QJsonArray candidates = ambiguous.value(QStringLiteral("candidates")).toArray();
        QCOMPARE(candidates.size(), 2);
        // The structured result must keep the names back as well; leaving them out of the text
        // alone would still hand them over.
        for (const QJsonValue &c : candidates)
            QVERIFY(!c.toObject().contains(QStringLiteral("name")));
        QVERIFY(tree().log.filter(QStringLiteral("Invoke")).isEmpty());
        // The same miss names the window's closest names while the screen may be read.
        setConfig({});
        // Run in the same world with the default settings back, so the setting is the one thing
        // that differs from the first call. It also shows that a change of settings reaches the
        // next call.
        QVERIFY(textOf(ElementWorld::call(QStringLiteral("click_text"), {{"text", "Approv"}, {"verify", false}}))
                    .contains(QStringLiteral("'Approve payment'")));
    }

    // ---------------------------------------------------------------- drag, scroll, move

    void drags_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("moves"); // absolute moves injected; -1: nothing injected
        // The expected counts are the number of steps plus two. No steps are given here, so 22
        // stands for a default of 20. A negative duration is accepted and does not stop the drag.
        QTest::newRow("in the app") << QJsonObject{{"x", 150}, {"y", 250}, {"to_x", 350}, {"to_y", 350}, {"duration_ms", -5}}
                                    << "Dragged left from (150,250) to (350,350)." << 22;
        // 0 is raised to 1, which gives 1 + 2 = 3 moves.
        QTest::newRow("steps 0 uses 1") << QJsonObject{{"x", 150}, {"y", 250}, {"to_x", 350}, {"to_y", 350}, {"steps", 0},
                                                       {"duration_ms", 0}}
                                        << "Dragged left" << 3;
        // 500 is cut to 200, which gives 200 + 2 = 202 moves.
        QTest::newRow("steps 500 uses 200") << QJsonObject{{"x", 150}, {"y", 250}, {"to_x", 350}, {"to_y", 350},
                                                           {"steps", 500}, {"duration_ms", 0}}
                                            << "Dragged left" << 202;
        // The app's corner is at (0, 0), so window coordinates and desktop coordinates are the
        // same numbers here.
        QTest::newRow("window origin") << QJsonObject{{"x", 10}, {"y", 10}, {"to_x", 20}, {"to_y", 20}, {"origin", "window"},
                                                      {"hwnd", int(kApp)}, {"duration_ms", 0}}
                                       << "Dragged left from (10,10) to (20,20)." << 22;
        // The start is fine and the end is not. The end is checked before the button goes down, so
        // a refused drag leaves nothing half done.
        QTest::newRow("end on the desktop") << QJsonObject{{"x", 150}, {"y", 250}, {"to_x", 900}, {"to_y", 700}}
                                            << "Refused: point (900, 700) is on the desktop/taskbar" << -1;
        QTest::newRow("start on the dock") << QJsonObject{{"x", 50}, {"y", 1050}, {"to_x", 150}, {"to_y", 250}}
                                           << "Refused: point (50, 1050) is on the desktop/taskbar" << -1;
        QTest::newRow("desktop allowed") << QJsonObject{{"x", 150}, {"y", 250}, {"to_x", 900}, {"to_y", 700},
                                                        {"allow_desktop", true}, {"duration_ms", 0}}
                                         << "Dragged left from (150,250) to (900,700)." << 22;
        // allow_desktop opens the desktop and the dock, not the caller's own window.
        QTest::newRow("end in the terminal") << QJsonObject{{"x", 150}, {"y", 250}, {"to_x", 1100}, {"to_y", 100},
                                                            {"allow_desktop", true}}
                                             << "Refused: the target window \"AI terminal\"" << -1;
        QTest::newRow("no end") << QJsonObject{{"x", 150}, {"y", 250}}
                                << "Refused: invalid arguments for drag — the required arguments 'to_x', 'to_y' are "
                                   "missing."
                                << -1;
        QTest::newRow("bad button") << QJsonObject{{"x", 150}, {"y", 250}, {"to_x", 350}, {"to_y", 350}, {"button", "x"}}
                                    << "Refused: invalid arguments for drag — 'button' must be one of 'left', 'right', "
                                       "'middle', not the string \"x\". Nothing was done."
                                    << -1;
    }
    void drags()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, text);
        QFETCH(int, moves);
        ElementWorld world;
        buildDesktop(world);
        const mcptools::CallerHostScope host(hostguard::buildHostChainFromProc(quint64(::getpid())));
        const QJsonObject r = ElementWorld::call(QStringLiteral("drag"), args);
        QVERIFY2(textOf(r).startsWith(text), qPrintable(textOf(r)));
        // A refusal must come before the first event of any kind. A press without its release
        // would leave the button held down.
        if (moves < 0) {
            QVERIFY(platform::fake::input().injected.isEmpty());
            return;
        }
        QCOMPARE(eventsOf(InputEvent::Type::MouseMove), moves);
        // One press and one release however many steps there are. The extra parentheses keep the
        // comma inside the braces from splitting the macro's arguments.
        QCOMPARE(buttonEvents(), (QStringList{"down 1", "up 1"}));
    }

    void scrolls_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("steps");      // container steps logged
        QTest::addColumn<int>("wheelDelta"); // 0: no wheel event
        QTest::newRow("no dy") << QJsonObject{{"x", 150}, {"y", 250}}
                               << "Refused: invalid arguments for scroll — the required argument 'dy' is missing." << 0
                               << 0;
        // A missing dy is caught by the argument check; a zero passes that and is turned down by
        // the tool itself, hence the different wording.
        QTest::newRow("dy zero") << QJsonObject{{"x", 150}, {"y", 250}, {"dy", 0}}
                                 << "dy must be non-zero (positive=up, negative=down)" << 0 << 0;
        // A wheel notch is 120 units, so -360 makes three steps of the container, and no wheel
        // event is sent.
        QTest::newRow("container") << QJsonObject{{"x", 150}, {"y", 250}, {"dy", -360}}
                                   << "Scrolled Pane \"Rows\" by dy=-360 at (150, 250) — cursor not moved." << 3 << 0;
        // 5000 would be 41 notches; the steps stop at ten. The answer still repeats the dy that
        // was asked for.
        QTest::newRow("container, 5000") << QJsonObject{{"x", 150}, {"y", 250}, {"dy", 5000}}
                                         << "Scrolled Pane \"Rows\" by dy=5000 at (150, 250)" << 10 << 0;
        // The point is inside the app but outside the Rows pane, which ends at (399, 399). Real
        // wheel input takes over, and the answer gives the reason.
        QTest::newRow("wheel fallback")
            << QJsonObject{{"x", 600}, {"y", 500}, {"dy", 120}}
            << "Scrolled by dy=120 at (600, 500) [wheel fallback: No vertically-scrollable accessible container under the point]"
            << 0 << 120;
        // raw skips the container even though the point is over it and scrolls where the cursor
        // stands. The same limit of ten notches applies: 10 × 120 = 1200.
        QTest::newRow("raw at the cursor") << QJsonObject{{"x", 150}, {"y", 250}, {"dy", 5000}, {"raw", true}}
                                           << "Scrolled by dy=5000 at cursor position" << 0 << 1200;
    }
    void scrolls()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, text);
        QFETCH(int, steps);
        QFETCH(int, wheelDelta);
        ElementWorld world;
        buildDesktop(world);
        // The pane takes exactly the rectangle of the canvas and is added after it, so (150, 250)
        // finds the pane in this test, where pointClicks() finds the canvas.
        const QString list = world.add(m_root, ct::Pane, QStringLiteral("Rows"), QRect(100, 200, 300, 200));
        tree().node(list)->scrollRoom = 100;
        const QJsonObject r = ElementWorld::call(QStringLiteral("scroll"), args);
        QVERIFY2(textOf(r).startsWith(text), qPrintable(textOf(r)));
        QCOMPARE(int(tree().log.filter(QStringLiteral("Scroll ")).size()), steps);
        QList<int> wheels;
        for (const InputEvent &e : platform::fake::input().injected)
            if (e.type == InputEvent::Type::Wheel)
                wheels << e.wheelDelta;
        // The list also fixes the number of events: the whole delta comes as a single event, not
        // as one event per notch.
        QCOMPARE(wheels, wheelDelta ? QList<int>{wheelDelta} : QList<int>{});
        QCOMPARE(QCursor::pos(), QPoint(700, 500));
    }

    void mouseMoveIsClamped()
    {
        ElementWorld world;
        buildDesktop(world);
        // Unlike the clicking tools, this one is meant to leave the cursor where it was sent. The
        // answer names the original point, so the caller can tell that it was changed.
        QCOMPARE(textOf(ElementWorld::call(QStringLiteral("mouse_move"), {{"x", 5000}, {"y", -3}})),
                 QStringLiteral("Cursor moved to (1919, 0) [clamped from (5000, -3)]"));
        QCOMPARE(QCursor::pos(), QPoint(1919, 0));
        // The app's corner is (0, 0), so its window coordinates equal desktop ones. Measured from
        // the terminal, x would have come out as 1005.
        QCOMPARE(textOf(ElementWorld::call(QStringLiteral("mouse_move"),
                                           {{"x", 5}, {"y", 6}, {"origin", "active_window"}})),
                 QStringLiteral("Cursor moved to (5, 6)"));
    }

    // ---------------------------------------------------------------- OCR

    void ocrFind_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        // Matching ignores case and position in the line, so "submit" also hits the middle of
        // "Resubmitted".
        const QStringList three{"Submit", "Submit order", "Resubmitted"};
        // A point is the window's corner plus the centre of the box in the picture. The first box
        // (10, 20, 60×20) has its centre at (39, 29), so with the corner at (100, 50) it becomes
        // (139, 79); the next lines follow 30 pixels apart.
        QTest::newRow("three hits in order")
            << QJsonObject{{"text", "submit"}} << three
            << "3 OCR match(es) for \"submit\" in \"Canvas App\":\n  [0] \"Submit\" → click at logical (139,79)\n  [1] "
               "\"Submit order\" → click at logical (139,109)\n  [2] \"Resubmitted\" → click at logical (139,139)\n\nTo "
               "click one: click_ocr_text{text:\"submit\"[,index:N]}, or click{x,y,origin:\"desktop\"} with a point "
               "above.\nJSON: [{\"clickX\":139,\"clickY\":79,\"index\":0,\"text\":\"Submit\"},{\"clickX\":139,\"clickY\":109,"
               "\"index\":1,\"text\":\"Submit order\"},{\"clickX\":139,\"clickY\":139,\"index\":2,\"text\":\"Resubmitted\"}]";
        // contains:false asks for the whole line but still ignores case, so "SUBMIT" finds the
        // first line alone.
        QTest::newRow("whole lines") << QJsonObject{{"text", "SUBMIT"}, {"contains", false}} << three
                                     << "1 OCR match(es) for \"SUBMIT\" in \"Canvas App\":\n  [0] \"Submit\"";
        // The suggested line is cut at 40 characters, which here leaves a trailing blank inside
        // the quotes. "OK" is not close enough to be offered.
        QTest::newRow("near misses")
            << QJsonObject{{"text", "Cancel order"}} << QStringList{"Cancelled orders and everything else on this line", "OK"}
            << "No OCR text matching \"Cancel order\" in window \"Canvas App\". Closest OCR text in this window: "
               "\"Cancelled orders and everything else on \" — retry with one of these, or a shorter fragment of it.";
        // The recogniser succeeds with an empty list. That is told apart from lines that merely do
        // not match, since the cause is likely to be the window and not the search text.
        QTest::newRow("no text") << QJsonObject{{"text", "Cancel"}} << QStringList{}
                                 << "No OCR text matching \"Cancel\" in window \"Canvas App\". OCR found no text at all in "
                                    "this window (is it minimized, covered, or still loading?).";
        QTest::newRow("nothing close") << QJsonObject{{"text", "Cancel"}} << QStringList{"xyz"}
                                       << "No OCR text matching \"Cancel\" in window \"Canvas App\".";
        // An hwnd of 0 counts as given and is refused. The other rows leave hwnd out, and the tool
        // finds the window by itself.
        QTest::newRow("hwnd 0 is no default") << QJsonObject{{"text", "Submit"}, {"hwnd", 0}} << three
                                              << "Provide either 'hwnd' (from list_visible_windows) or 'title_contains'";
    }
    void ocrFind()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        ElementWorld world;
        world.addWindow(kApp, QStringLiteral("Canvas App"), QRect(100, 50, 600, 400));
        McpToolDispatcher::setOcrHook([lines](const QPixmap &image, QList<McpToolDispatcher::OcrTextBox> *boxes,
                                              QString *, int timeoutMs) {
            boxes->clear();
            // Makes the recogniser fail unless it gets the window at its full 600×400 and a limit
            // of 20000 ms, so a wrong crop, a wrong scale or another timeout shows up as a wrong
            // answer.
            if (image.size() != QSize(600, 400) || timeoutMs != 20000)
                return false;
            // Boxes are in pixels of the window picture, not of the desktop; turning them into
            // desktop points is left to the tool under test.
            for (int i = 0; i < lines.size(); ++i)
                boxes->append({lines.at(i), QRect(10, 20 + 30 * i, 60, 20)});
            return true;
        });
        const QJsonObject r = ElementWorld::call(QStringLiteral("find_ocr_text"), args);
        QVERIFY2(textOf(r).startsWith(text), qPrintable(textOf(r)));
        // Finding nothing is an answer for find_ocr_text, an error for click_ocr_text.
        if (text.startsWith(QLatin1String("No OCR text"))) {
            QVERIFY(!isError(r));
            // The same arguments go to the clicking tool. Nothing can be clicked there, so the
            // identical text now has to arrive as an error.
            const QJsonObject click = ElementWorld::call(QStringLiteral("click_ocr_text"), args);
            QVERIFY(isError(click));
            QCOMPARE(textOf(click), textOf(r));
        }
    }

    void ocrClicks_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("buttons");
        const QStringList none;
        // "Submit" is a whole line and also part of "Submit order". The exact line gets no
        // preference here, unlike in click_text, so an index is asked for.
        QTest::newRow("ambiguous") << QJsonObject{{"text", "Submit"}}
                                   << "Ambiguous: 2 OCR matches for \"Submit\" — pass index:N to pick one.\n  [0] "
                                      "\"Submit\"\n  [1] \"Submit order\""
                                   << none;
        // There are two matches, so 7 is brought down to the last one, index 1, at (139, 109).
        QTest::newRow("index past the end") << QJsonObject{{"text", "Submit"}, {"index", 7}}
                                            << "clicked OCR text \"Submit order\" at logical (139,109) in \"Canvas App\"."
                                            << QStringList{"down 1", "up 1"};
        QTest::newRow("double") << QJsonObject{{"text", "Submit"}, {"index", 0}, {"double", true}}
                                << "Double-clicked OCR text \"Submit\" at logical (139,79)"
                                << QStringList{"down 1", "up 1", "down 1", "up 1"};
        // The box of "Go" has its centre at (139, 139) on the desktop, inside the button at (105,
        // 125, 70×30). The hit is upgraded to the button's own action, just like a point click.
        QTest::newRow("a control there")
            << QJsonObject{{"text", "Go"}}
            << "Invoked Button \"Go\" via AT-SPI Invoke at OCR text \"Go\" (139,139) in \"Canvas App\" — cursor not moved "
               "(target window was focused)."
            << none;
        // "Stop" comes to (139, 169), inside the disabled button that starts at y 155. A text hit
        // does not get round the refusal for disabled controls.
        QTest::newRow("a disabled control there")
            << QJsonObject{{"text", "Stop"}}
            << "Refused: Element at point is disabled: Button \"Stop\" at OCR text \"Stop\" (139,169)." << none;
        QTest::newRow("raw over the control") << QJsonObject{{"text", "Go"}, {"raw", true}}
                                              << "clicked OCR text \"Go\" at logical (139,139)" << QStringList{"down 1", "up 1"};
    }
    void ocrClicks()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, text);
        QFETCH(QStringList, buttons);
        ElementWorld world;
        const QString root = world.addWindow(kApp, QStringLiteral("Canvas App"), QRect(100, 50, 600, 400));
        // The two buttons are placed under the OCR boxes of the same names. The boxes of the two
        // Submit lines have no control beneath them, so those become pixel clicks.
        world.add(root, ct::Button, QStringLiteral("Go"), QRect(105, 125, 70, 30), platform::AbilityInvoke);
        tree().node(world.add(root, ct::Button, QStringLiteral("Stop"), QRect(105, 155, 70, 30), platform::AbilityInvoke))
            ->props.enabled = false;
        // This recogniser ignores the picture and returns fixed boxes, so what is tested is the
        // choice of a match and the click that follows.
        McpToolDispatcher::setOcrHook([](const QPixmap &, QList<McpToolDispatcher::OcrTextBox> *boxes, QString *, int) {
            *boxes = {{QStringLiteral("Submit"), QRect(10, 20, 60, 20)},
                      {QStringLiteral("Submit order"), QRect(10, 50, 60, 20)},
                      {QStringLiteral("Go"), QRect(10, 80, 60, 20)},
                      {QStringLiteral("Stop"), QRect(10, 110, 60, 20)}};
            return true;
        });
        const QJsonObject r = ElementWorld::call(QStringLiteral("click_ocr_text"), args);
        QVERIFY2(textOf(r).startsWith(text), qPrintable(textOf(r)));
        QCOMPARE(buttonEvents(), buttons);
        QCOMPARE(QCursor::pos(), QPoint(700, 500));
    }

    // Nothing is captured when OCR cannot run or the window is minimised; a hit in the
    // caller's own terminal is not clicked.
    void ocrWithoutCapture()
    {
        ElementWorld world;
        world.addWindow(kTerminal, QStringLiteral("AI terminal"), QRect(1000, 0, 600, 400), quint32(::getpid()));
        world.addWindow(kApp, QStringLiteral("Canvas App"), QRect(100, 50, 600, 400));
        // No hook is set at this point, as init() cleared it. Both tools must say that OCR is
        // unavailable before they say anything about the text or the window.
        for (const char *tool : {"find_ocr_text", "click_ocr_text"})
            QCOMPARE(textOf(ElementWorld::call(QLatin1String(tool), {{"text", "Submit"}})),
                     QStringLiteral("OCR is unavailable (Vorpix GUI/OCR engine not running in this process). Open Vorpix "
                                    "and retry."));
        // From here on OCR would find the text, so the refusals below must come from the state or
        // the owner of the window.
        McpToolDispatcher::setOcrHook([](const QPixmap &, QList<McpToolDispatcher::OcrTextBox> *boxes, QString *, int) {
            *boxes = {{QStringLiteral("Submit"), QRect(10, 20, 60, 20)}};
            return true;
        });
        world.setMinimised(kApp);
        const QJsonObject minimised = ElementWorld::call(QStringLiteral("find_ocr_text"), {{"text", "Submit"}, {"hwnd", int(kApp)}});
        QVERIFY2(textOf(minimised).startsWith(QStringLiteral("The window \"Canvas App\" (hwnd=100) is minimised")),
                 qPrintable(textOf(minimised)));
        QCOMPARE(world.painter.paints(kApp), 0);
        // The window is not restored or brought to the front to be read either: a search must not
        // rearrange the user's desktop.
        QVERIFY(platform::fake::windows().activations.isEmpty());

        // Set up only for the last call. The terminal was created with this process's pid, so the
        // scope makes it the caller's own window.
        const mcptools::CallerHostScope host(hostguard::buildHostChainFromProc(quint64(::getpid())));
        const QJsonObject own = ElementWorld::call(QStringLiteral("click_ocr_text"), {{"text", "Submit"}, {"hwnd", int(kTerminal)}});
        QVERIFY2(textOf(own).startsWith(QStringLiteral("Refused: the target window \"AI terminal\"")), qPrintable(textOf(own)));
        // The recogniser did offer a hit in the terminal, so the refusal has to hold before the
        // press.
        QVERIFY(buttonEvents().isEmpty());
    }

    // The OCR function waits in an event loop of its own: a call arriving meanwhile is
    // answered as busy instead of running inside the one that waits.
    void callsDuringOcrAreBusy()
    {
        ElementWorld world;
        world.addWindow(kApp, QStringLiteral("Canvas App"), QRect(100, 50, 600, 400));
        QJsonObject inner;
        // The inner call is made while the outer one is still inside the recogniser, the same
        // nesting that an event loop would cause. Its answer is kept by reference and examined
        // after the outer call has returned.
        McpToolDispatcher::setOcrHook([&inner](const QPixmap &, QList<McpToolDispatcher::OcrTextBox> *boxes, QString *, int) {
            inner = ElementWorld::call(QStringLiteral("mouse_move"), {{"x", 1}, {"y", 1}});
            *boxes = {{QStringLiteral("Submit"), QRect(10, 20, 60, 20)}};
            return true;
        });
        // The outer call must finish normally: turning the inner one away may not disturb it.
        QVERIFY(!isError(ElementWorld::call(QStringLiteral("find_ocr_text"), {{"text", "Submit"}})));
        QCOMPARE(textOf(inner), QStringLiteral("Busy: another Vorpix tool call is still running (it is waiting for the UI). "
                                               "Retry this call in a moment."));
        // mouse_move would have put the cursor at (1, 1), so the old position shows that the inner
        // call did not act at all.
        QCOMPARE(QCursor::pos(), QPoint(700, 500));
        // Afterwards calls run again.
        QCOMPARE(textOf(ElementWorld::call(QStringLiteral("mouse_move"), {{"x", 1}, {"y", 1}})),
                 QStringLiteral("Cursor moved to (1, 1)"));
    }
};

int main(int argc, char **argv)
{
    // The screen layout has to exist before the application object, because Qt's platform plugin
    // sets up its screens while that is being constructed. The tests count on one 1920×1080 screen
    // at scale 1: the clamping to 1919 and the dock at y 1040 come from it.
    const test::OffscreenScreens screens(R"([{"name": "main", "x": 0, "y": 0, "width": 1920, "height": 1080, "dpr": 1}])");
    QGuiApplication app(argc, argv);
    // Created after the application, since the tests use the cursor and pixmaps, which need a
    // running QGuiApplication; being declared later, it is also destroyed first.
    TestElementClicks t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_elementclicks.moc"
