// The window and misc tool families over the platform stand-ins, on one offscreen
// screen of 3000 × 1800 native pixels shown at QT_SCALE_FACTOR 1.5 (2000 × 1200
// logical): the catalogue, window listing and control, window captures with the
// unchanged reply, marks, coordinates, the text, dialog and file-dialog tools, the
// clipboard, keys and launching.

#include "capture/grab/screencaptureservice.h"
#include "capture/input/automation.h"
#include "capture/input/automationarmer.h"
#include "history/storageservice.h"
#include "mcp/automationnotice.h"
#include "mcp/hostguard.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "platform/fake/fakeaccessibility.h"
#include "platform/fake/fakeplatform.h"
#include "platform/session.h"
#include "desktop/userpresenceservice.h"
#include "../mcptesting.h"
#include "testsupport.h"
#include "toolresults.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

using namespace vorpix;
using test::imageOf;
using test::textOf;
namespace ct = platform::controltype;
using platform::fake::FakeAccessibility;
using platform::fake::FakeWindows;
using State = platform::WindowBackend::StateRequest;

namespace {

// These ids are spelled again as bare numbers in the JSON arguments ("hwnd":200) and in the
// expected answers (hwnd=400), so changing one here means changing those rows as well. Two further
// ids, 9999 and 12345, belong to no window added by the tests and stand for handles that lead
// nowhere.
constexpr quint64 kEditor = 100;  // another program's window, in front
constexpr quint64 kViewer = 200;  // another program's window, behind it
constexpr quint64 kHost = 300;    // the calling client's own terminal
constexpr quint64 kDialog = 400;  // a dialog of the editor

// Handed out by reference: a test that sets active, painter, a delay or an entry of windowList
// changes what the tools meet on their next call, and afterwards reads back what they asked for
// from stateRequests and moves.
FakeWindows &windows()
{
    return platform::fake::windows();
}

FakeAccessibility &tree()
{
    return platform::fake::accessibility();
}

// The rectangle is in native pixels, while the tools answer in logical ones, so expected numbers
// are these divided by 1.5. Each window starts mapped, with class "app" (the class=app of the
// listing) and type NORMAL. Tests that need a dialog set windowTypes or owner on the returned
// value before they add it.
platform::WindowProps window(quint64 id, const QString &title, quint32 pid, const QRect &native)
{
    platform::WindowProps w;
    w.id = id;
    w.title = title;
    w.className = QStringLiteral("app");
    w.pid = pid;
    w.mapped = true;
    w.frameRect = native;
    w.windowTypes = {QStringLiteral("NORMAL")};
    return w;
}

// Adds one element below parent, which is an id returned by addRoot() or by an earlier call. The
// returned id is what tree().node() takes, and what follows "Invoke " in the tree's log.
QString addElement(const QString &parent, int type, const QString &name, const QRect &rect, quint32 abilities = 0,
                   bool enabled = true)
{
    platform::ElementProps p;
    p.controlType = type;
    p.name = name;
    p.rect = rect;
    p.enabled = enabled;
    // Zero abilities means "choose by type": an Edit can have its value set, anything else can be
    // invoked. marks() passes 0 merely to reach the enabled argument and still gets an invokable
    // button. The static text in textToolsFollowTheScreenshotSwitch passes AbilityText, because
    // the default would have made it something to press.
    p.abilities = abilities ? abilities : (type == ct::Edit ? platform::AbilityValue : platform::AbilityInvoke);
    return tree().addElement(parent, p);
}

// A window's accessibility tree is separate from its entry in windows(). The rectangle isn't taken
// from the window, so tests give the same native rectangle to both, and the root has to exist
// before children can be hung on its id.
QString addRoot(quint64 id, const QRect &rect)
{
    platform::ElementProps root;
    root.controlType = ct::Window;
    root.rect = rect;
    return tree().addWindow(id, root);
}

// A picture with detail (a flat colour counts as a dropped frame).
QImage patterned(QSize size, QColor colour)
{
    // For the usual 900×600 window the white block covers x 10 to 309 and y 10 to 209, and the
    // black one starts at the centre, 450,300. Tests that sample the plain colour have to stay
    // clear of both, also after the picture has been scaled to two-thirds.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.fillRect(QRect(10, 10, size.width() / 3, size.height() / 3), Qt::white);
    p.fillRect(QRect(size.width() / 2, size.height() / 2, 40, 30), Qt::black);
    return image;
}

// Text that isn't valid JSON comes out as an empty object without any message. A literal in a test
// therefore has to be well formed: compared with a property that is missing, and so empty too, a
// misspelt one would count as equal.
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// The JSON that follows "JSON: " (or "marks JSON: ") in a text.
QJsonValue jsonAfter(const QString &text, const QString &label = QStringLiteral("JSON: "))
{
    // The last occurrence is taken, so a "JSON: " inside a window title earlier in the answer
    // isn't mistaken for the label. The default label also matches the end of "marks JSON: ". A
    // missing label gives a null value, whose toArray() and toObject() are empty.
    const qsizetype at = text.lastIndexOf(label);
    if (at < 0)
        return {};
    QString rest = text.mid(at + label.size());
    // Parsing stops at the first line break, because fromJson() rejects a document with other text
    // behind it, and an answer may go on with further paragraphs. The JSON thus has to stand on
    // one line. If it can't be parsed, the result is an empty object.
    const QJsonDocument doc = QJsonDocument::fromJson(rest.section(u'\n', 0, 0).toUtf8());
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// A caller chain with made-up process ids. While it is in force through a CallerHostScope, kHost,
// which carries this test process's id, isn't the caller's own terminal, and the calls count as
// those of a second client with its own memory of images.
QList<hostguard::HostProc> otherClient()
{
    return {{4242, 0, QStringLiteral("vorpix-mcp"), {}}, {4243, 0, QStringLiteral("node"), {}}};
}

} // namespace

class TestWindowTools : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    QProcess m_other; // a process that is not the client: the owner of the ordinary windows

    // Calls arrive as the external client "external_mcp". A test about the chat's own rights has
    // to dispatch by itself with "ai_chat", as launchNeedsTheAutomationGrant() does. The result is
    // the tool's reply object: textOf() and imageOf() take its content, and isError is there only
    // for some outcomes.
    QJsonObject call(const QString &tool, const QJsonObject &args = {})
    {
        return McpToolDispatcher::instance().dispatch(QStringLiteral("external_mcp"), tool, args);
    }
    // A call from the client whose terminal is kHost (this test process).
    QJsonObject callFromHost(const QString &tool, const QJsonObject &args = {})
    {
        // The chain is built from this process's id, the same id init() gives to kHost, and that
        // is what makes the window the caller's terminal. The scope needs a name: an unnamed
        // temporary would end with its own statement, before the call is made.
        mcptools::CallerHostScope host(hostguard::buildHostChainFromProc(quint64(::getpid())));
        return call(tool, args);
    }
    // Each call replaces the values set before, it doesn't add to them. In clipboardGetIsGated(),
    // setting only ai/mcpAllowWhileLocked also switches reading the screen back on. With no values
    // the driving tools run without a grant, which most tests here rely on.
    void setConfig(const QVariantMap &values) { test::setDispatcherConfig(m_home.dataDir(), values); }
    // A dialog "Delete" in front with these buttons in a row.
    void showDeleteDialog(const QStringList &buttons)
    {
        // The button row starts at x 650 with a step of 150 and a width of 120, so the first
        // covers 650 to 769 and the third 950 to 1069. The dialog ends at x 1199, so a fourth
        // button, from 1100 to 1219, would stick out of it.
        platform::WindowProps dialog = window(kDialog, QStringLiteral("Delete"), otherPid(), QRect(600, 600, 600, 300));
        dialog.windowTypes = {QStringLiteral("DIALOG")};
        windows().addWindow(dialog);
        windows().active = kDialog;
        const QString root = addRoot(kDialog, QRect(600, 600, 600, 300));
        for (int i = 0; i < buttons.size(); ++i)
            addElement(root, ct::Button, buttons.at(i), QRect(650 + i * 150, 800, 120, 40));
    }

    // QProcess gives 0 when the process isn't running, so this is usable only between
    // initTestCase() and cleanupTestCase(). The id has to be a real one, since the listing is
    // expected to show the program's name, "sleep".
    quint32 otherPid() const { return quint32(m_other.processId()); }

private Q_SLOTS:
    void initTestCase()
    {
        // The scale is checked before anything else because each expected rectangle and pixel
        // position below is worked out for 1.5. With another factor the tests would fail one by
        // one with misleading numbers.
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 2000, 1200));
        // Ten minutes of sleep has to outlast the whole run. Once the process ended, its id would
        // no longer lead to a program name, and windows added later would get the pid 0.
        m_other.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY(m_other.waitForStarted(test::scaledMs(30000)));
        platform::fake::display().monitorList = {{QRect(0, 0, 3000, 1800), QStringLiteral("main")}};
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
        // The storage has to be open before the first tool call: launchPassesArgumentsUnjoined()
        // later reads the audit row of its call from this database.
        QVERIFY(StorageService::instance().initialize());
        McpToolDispatcher::instance().registerBuiltinTools();
    }
    void cleanupTestCase()
    {
        // Waiting after the kill lets the process end before the QProcess member is destroyed.
        // Destroying a QProcess that still runs makes Qt print a warning and block.
        m_other.kill();
        m_other.waitForFinished(test::scaledMs(30000));
    }

    // Runs before each row, not just each test, so one row's requests, keystrokes or closed
    // windows don't reach the next. It also covers a test that failed half-way: a failing QVERIFY
    // returns at once and skips whatever the test would have put back itself.
    void init()
    {
        setConfig({});
        FakeWindows &w = windows();
        w.clear();
        w.stateRequests.clear();
        w.moves.clear();
        // The window added last lies on top: the listing expects the editor, added third, as its
        // first line. The window in front of the input is a separate setting, so active has to be
        // given as well.
        w.addWindow(window(kHost, QStringLiteral("AI terminal"), quint32(::getpid()), QRect(1500, 900, 1200, 600)));
        // The literal %1 in the title has to come out of each answer unchanged. An answer that
        // inserted the title first and then called arg() for the next value would replace it, for
        // instance giving "Viewer 200".
        w.addWindow(window(kViewer, QStringLiteral("Viewer %1"), otherPid(), QRect(300, 300, 900, 600)));
        w.addWindow(window(kEditor, QStringLiteral("notes.txt - Editor"), otherPid(), QRect(150, 150, 1500, 750)));
        w.active = kEditor;
        tree().clear();
        platform::fake::input().injected.clear();
        platform::fake::input().accepting = true;
        UserPresenceService::instance().resetForTesting();
        // Set again for each row because clipboardGetIsGated() locks the session half-way. If one
        // of its checks failed there, the tests after it would otherwise meet a locked screen.
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
    }

    // ---- catalogues

    void catalogue_data()
    {
        QTest::addColumn<QString>("name");
        // The kind is 0 for a tool that only reads and 2 for one that acts on the desktop.
        // catalogue() expects readOnlyHint for the first and destructiveHint for the second. A row
        // with any other number would expect both hints to be false.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("required");
        QTest::addColumn<bool>("screenGate");
        const QStringList none;
        QTest::newRow("list_visible_windows") << "list_visible_windows" << 0 << none << true;
        QTest::newRow("screenshot_active_window") << "screenshot_active_window" << 0 << none << true;
        QTest::newRow("screenshot_window") << "screenshot_window" << 0 << none << true;
        QTest::newRow("activate_window") << "activate_window" << 2 << none << false;
        QTest::newRow("read_window_text") << "read_window_text" << 0 << none << true;
        QTest::newRow("window_control") << "window_control" << 2 << QStringList{"action"} << false;
        QTest::newRow("wait_for_element") << "wait_for_element" << 0 << none << true;
        QTest::newRow("diagnose_coordinates") << "diagnose_coordinates" << 0 << none << true;
        QTest::newRow("get_selected_text") << "get_selected_text" << 0 << none << true;
        QTest::newRow("select_text") << "select_text" << 2 << QStringList{"text"} << false;
        QTest::newRow("dismiss_dialog") << "dismiss_dialog" << 2 << none << false;
        QTest::newRow("handle_file_dialog") << "handle_file_dialog" << 2 << QStringList{"path"} << false;
        QTest::newRow("screenshot_with_marks") << "screenshot_with_marks" << 0 << none << true;
        QTest::newRow("clipboard_get") << "clipboard_get" << 0 << none << true;
        QTest::newRow("clipboard_set") << "clipboard_set" << 2 << QStringList{"text"} << false;
        QTest::newRow("press_key") << "press_key" << 2 << QStringList{"key"} << false;
        // Among the rows of kind 0 this is the only one without the screenshot switch. No row of
        // kind 2 has it: switching screenshots off leaves the driving tools to their own checks.
        QTest::newRow("cursor_position") << "cursor_position" << 0 << none << false;
        QTest::newRow("launch_app") << "launch_app" << 2 << QStringList{"target"} << false;
    }
    // The eighteen tools follow the capture family in this order, with their kinds,
    // required arguments and the screenshot switch where they hand over screen contents.
    void catalogue()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QStringList, required);
        QFETCH(bool, screenGate);
        const QJsonArray tools = McpToolDispatcher::instance().toolsList();
        QStringList names;
        for (const QJsonValue &t : tools)
            names << t.toObject().value(QStringLiteral("name")).toString();
        // If annotate_image isn't in the list, indexOf() gives -1 and the search starts at 0. The
        // comparison takes one unbroken run of eighteen names, so a tool slipped in between fails
        // it, while tools after launch_app aren't looked at.
        const qsizetype first = names.indexOf(QStringLiteral("annotate_image")) + 1; // the capture family's last
        static const QStringList kOrder{
            "list_visible_windows", "screenshot_active_window", "screenshot_window", "activate_window",
            "read_window_text",     "window_control",           "wait_for_element",  "diagnose_coordinates",
            "get_selected_text",    "select_text",              "dismiss_dialog",    "handle_file_dialog",
            "screenshot_with_marks", "clipboard_get",           "clipboard_set",     "press_key",
            "cursor_position",      "launch_app"};
        QCOMPARE(names.mid(first, kOrder.size()), kOrder);

        // indexOf() can't give -1 here for the rows above: the comparison before it has shown that
        // the eighteen names are in the list, and a failure there would already have returned.
        const QJsonObject tool = tools.at(names.indexOf(name)).toObject();
        const QJsonObject annotations = tool.value(QStringLiteral("annotations")).toObject();
        // A hint that isn't there reads as false, so a tool of kind 2 may state readOnlyHint as
        // false or leave it out. Only the hint that is expected to be true has to be written.
        QCOMPARE(annotations.value(QStringLiteral("readOnlyHint")).toBool(), kind == 0);
        QCOMPARE(annotations.value(QStringLiteral("destructiveHint")).toBool(), kind == 2);
        const QJsonObject schema = tool.value(QStringLiteral("inputSchema")).toObject();
        QCOMPARE(schema.value(QStringLiteral("type")).toString(), QStringLiteral("object"));
        QStringList req;
        for (const QJsonValue &r : schema.value(QStringLiteral("required")).toArray())
            req << r.toString();
        QCOMPARE(req, required);
        const QJsonObject props = schema.value(QStringLiteral("properties")).toObject();
        QCOMPARE(props.contains(QStringLiteral("max_edge")), name.startsWith(QLatin1String("screenshot_")));

        // With screenshots off exactly these are refused, before they look at anything.
        setConfig({{"ai/mcpAllowScreenshot", false}});
        // One value for each argument that some tool requires, picked so that a tool which gets
        // past the switch soon ends: an action and a key that don't exist, a path that leads
        // nowhere, and a timeout of 0 so that nothing is waited for.
        const QJsonObject given{{"text", "x"}, {"key", "zz"}, {"action", "bogus"}, {"path", "/nowhere/x"},
                                {"target", "-x"}, {"timeout_ms", 0}};
        QJsonObject args;
        // Only arguments that the tool's own schema lists are passed, so the answer can't turn on
        // a name the tool doesn't know.
        for (const QString &key : props.keys())
            if (given.contains(key))
                args.insert(key, given.value(key));
        const QJsonObject r = call(name, args);
        const QString text = textOf(r);
        // The switch is recognised by its wording alone and compared in both directions. A tool
        // without the switch may still fail here for another reason, such as an unknown action, as
        // long as it doesn't say that the user disabled it.
        const bool refused = text.contains(QStringLiteral("disabled by the user"));
        QVERIFY2(refused == screenGate, qPrintable(text));
    }

    // The schema members the clients see exactly as given.
    void schemaDetails()
    {
        QHash<QString, QJsonObject> byName;
        for (const QJsonValue &t : McpToolDispatcher::instance().toolsList())
            byName.insert(t.toObject().value(QStringLiteral("name")).toString(),
                          t.toObject().value(QStringLiteral("inputSchema")).toObject());
        // A tool or property that doesn't exist gives an empty object, so the checks that a member
        // is absent would also pass for a misspelt name. The names used here are spelled as in the
        // catalogue and the tools' own arguments.
        const auto prop = [&](const char *tool, const char *name) {
            return byName.value(QLatin1String(tool)).value(QStringLiteral("properties")).toObject().value(QLatin1String(name)).toObject();
        };
        QCOMPARE(byName.value("list_visible_windows"), parse(R"({"type":"object","properties":{}})"));
        for (const char *k : {"x", "y", "w", "h"})
            QCOMPARE(prop("window_control", k), parse(R"({"type":"integer"})"));
        QVERIFY(!prop("window_control", "action").contains(QStringLiteral("description")));
        QCOMPARE(prop("screenshot_window", "force").value(QStringLiteral("default")), QJsonValue(false));
        QCOMPARE(prop("wait_for_element", "condition").value(QStringLiteral("default")), QJsonValue("appear"));
        QVERIFY(!prop("wait_for_element", "timeout_ms").contains(QStringLiteral("default")));
        QCOMPARE(prop("handle_file_dialog", "timeout_ms").value(QStringLiteral("default")), QJsonValue(3000));
        // JSON arrays compare in order, so the four modifiers have to be listed in this sequence,
        // not only be present.
        QCOMPARE(prop("press_key", "modifiers").value(QStringLiteral("items")).toObject().value(QStringLiteral("enum")),
                 QJsonValue(QJsonArray{"ctrl", "alt", "shift", "win"}));
        // QJsonObject::keys() returns the names sorted, so this compares the complete set of
        // properties and says nothing about the order in which they were declared.
        QCOMPARE(byName.value("screenshot_active_window").value(QStringLiteral("properties")).toObject().keys(),
                 (QStringList{"image_format", "max_edge"}));
    }

    // ---- listing and control

    void listing()
    {
        windows().addWindow(window(500, QString(), otherPid(), QRect(0, 0, 300, 300))); // untitled: left out
        const QString text = textOf(call(QStringLiteral("list_visible_windows")));
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.value(0), QStringLiteral("3 visible window(s) (top-to-bottom Z order):"));
        // Native 150,150 1500×750 is logical 100,100 1000×500 at 1.5. The program's
        // name comes from /proc: "sleep" for the other process.
        QCOMPARE(lines.value(1), QStringLiteral("  · \"notes.txt - Editor\"  [1000x500 @ (100,100)]  sleep [fg]  class=app"));
        // The mark [fg] has a place of its own between the program and the class. For a window
        // that isn't in front it is empty, which leaves three blanks before "class=". The numbers
        // are native 300,300 900×600 divided by 1.5.
        QCOMPARE(lines.value(2), QStringLiteral("  · \"Viewer %1\"  [600x400 @ (200,200)]  sleep   class=app"));
        const QJsonArray json = jsonAfter(text).toArray();
        QCOMPARE(json.size(), 3);
        // arg() fills in the pid and can be used because this title has no placeholder of its own.
        // With the viewer's "Viewer %1" in the literal, the pid would land in the title as well.
        // Line breaks in the literal don't matter, since it is parsed before it is compared.
        QCOMPARE(json.at(0).toObject(), parse(QStringLiteral(R"({"hwnd":100,"title":"notes.txt - Editor","className":"app",
            "pid":%1,"process":"sleep","foreground":true,"x":100,"y":100,"w":1000,"h":500})").arg(otherPid()).toUtf8()));
    }

    // A title or class that another program filled with line breaks and turns of
    // direction stays one line of the listing, written with escapes; the JSON keeps it.
    void listingKeepsEachWindowOnItsLine()
    {
        // The title holds a line feed, a complete imitation of a listing line, a carriage return,
        // the Unicode line separator U+2028 and the right-to-left override U+202E, which would
        // show the rest of the text reversed.
        const QString title = QStringLiteral("line one\n  · \"forged\"  [1x1 @ (0,0)]\r\u2028\u202Etxt.exe");
        platform::WindowProps hostile = window(600, title, otherPid(), QRect(0, 0, 300, 300));
        hostile.className = QStringLiteral("cls\nclass=forged");
        windows().addWindow(hostile);
        const QString text = textOf(call(QStringLiteral("list_visible_windows")));
        // Only the part before the JSON line is checked for raw characters. The cut is at the
        // first "\nJSON: " and works because no title or class in this test contains that text.
        const QString listing = text.left(text.indexOf(QStringLiteral("\nJSON: ")));
        const QStringList lines = listing.split(u'\n', Qt::SkipEmptyParts);
        // One heading and four windows. Left as they are, the line feed in the title and the one
        // in the class would each add a line and make seven.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.value(0), QStringLiteral("4 visible window(s) (top-to-bottom Z order):"));
        const QString line = lines.filter(QStringLiteral("line one")).value(0);
        QVERIFY2(line.contains(QStringLiteral("line one\\n  · \"forged\"  [1x1 @ (0,0)]\\r\\u2028\\u202etxt.exe")), qPrintable(line));
        QVERIFY2(line.endsWith(QStringLiteral("class=cls\\nclass=forged")), qPrintable(line));
        QVERIFY(!listing.contains(QChar(0x202E)) && !listing.contains(QChar(0x2028)) && !listing.contains(u'\r'));
        bool found = false;
        for (const QJsonValue &v : jsonAfter(text).toArray())
            found = found || v.toObject().value(QStringLiteral("title")).toString() == title;
        QVERIFY(found);
    }

    // The text is the beginning of the expected answer. The list of requests does two jobs: it is
    // what has to reach the window manager, and an empty list also means that the answer has to be
    // an error.
    void windowControl_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<State>>("requests");
        QTest::newRow("maximize, foreground") << QByteArray(R"({"action":"MAXIMIZE"})")
                                              << "window_control 'maximize' on \"notes.txt - Editor\" ok. Now logical rect (100,100 1000x500)."
                                              << QList<State>{State::Maximize};
        QTest::newRow("minimize") << QByteArray(R"({"action":"minimize","hwnd":200})")
                                  << "window_control 'minimize' on \"Viewer %1\" ok. Now logical rect (200,200 600x400) [minimized]."
                                  << QList<State>{State::Minimize};
        QTest::newRow("topmost") << QByteArray(R"({"action":"topmost","title_contains":"viewer"})")
                                 << "window_control 'topmost' on \"Viewer %1\" ok." << QList<State>{State::TopmostOn};
        QTest::newRow("close") << QByteArray(R"({"action":"close","hwnd":200})")
                               << "Asked \"Viewer %1\" to close (a polite close request through the window manager), but it is still open after 2 s" << QList<State>{State::Close};
        // An action written with a blank or in capitals is that action; one the tool
        // does not know is refused with the actions.
        QTest::newRow("leading blank") << QByteArray(R"({"action":" Maximize"})")
                                       << "window_control 'maximize' on \"notes.txt - Editor\" ok." << QList<State>{State::Maximize};
        QTest::newRow("unknown action") << QByteArray(R"({"action":"shrink"})")
                                        << "Refused: invalid arguments for window_control — 'action' must be one of "
                                           "'maximize', 'minimize', 'restore', 'close', 'topmost', 'untopmost', "
                                           "'move_resize', not the string \"shrink\"."
                                        << QList<State>{};
        // A handle of 0 isn't read as "no handle given", which would have closed the window in
        // front. It is refused with a request to name a target.
        QTest::newRow("hwnd 0") << QByteArray(R"({"action":"close","hwnd":0})")
                                << "Provide either 'hwnd' (from list_visible_windows) or 'title_contains'" << QList<State>{};
        QTest::newRow("move_resize without h") << QByteArray(R"({"action":"move_resize","x":1,"y":2,"w":3})")
                                               << "move_resize needs x,y,w,h (virtual-desktop logical px)" << QList<State>{};
        // A missing h and a width of 0 are told apart: the first is a call with too few arguments,
        // the second a complete call whose rectangle is empty. In neither case is a move sent.
        QTest::newRow("move_resize empty") << QByteArray(R"({"action":"move_resize","x":1,"y":2,"w":0,"h":5})")
                                           << "window_control 'move_resize' failed (hwnd invalid / platform unsupported)"
                                           << QList<State>{};
        // The client's own terminal is never closed, minimised or moved under it.
        QTest::newRow("host, named") << QByteArray(R"({"action":"close","hwnd":300})")
                                     << "Refused: the target window \"AI terminal\"" << QList<State>{};
        QTest::newRow("host, moved") << QByteArray(R"({"action":"move_resize","title_contains":"terminal","x":0,"y":0,"w":10,"h":10})")
                                     << "Refused: the target window \"AI terminal\"" << QList<State>{};
    }
    void windowControl()
    {
        QFETCH(QByteArray, args);
        QFETCH(QString, text);
        QFETCH(QList<State>, requests);
        // All rows come from the client that owns kHost, so the same caller is seen to be refused
        // for its own terminal and served for the other windows.
        const QJsonObject r = callFromHost(QStringLiteral("window_control"), parse(args));
        QVERIFY2(textOf(r).startsWith(text), qPrintable(textOf(r)));
        QCOMPARE(r.value(QStringLiteral("isError")).toBool(), requests.isEmpty());
        QList<State> sent;
        // Each entry pairs a window id with a state, and only the states are compared. That the
        // right window was meant is seen from the title in the answer. No row may leave a move
        // behind either, since both move_resize calls on ordinary input are incomplete or empty
        // and the third aims at the terminal.
        for (const auto &req : std::as_const(windows().stateRequests))
            sent << req.second;
        QCOMPARE(sent, requests);
        QVERIFY(windows().moves.isEmpty());
    }

    // The host window in front is refused too when no target is named.
    void windowControlRefusesTheHostInFront()
    {
        windows().active = kHost;
        const QJsonObject r = callFromHost(QStringLiteral("window_control"), {{"action", "minimize"}});
        QVERIFY2(textOf(r).startsWith(QStringLiteral("Refused: the foreground window \"AI terminal\"")), qPrintable(textOf(r)));
        QVERIFY(windows().stateRequests.isEmpty());
        // Another client may act on it.
        mcptools::CallerHostScope other(otherClient());
        // A successful answer leaves isError out altogether, so its absence is what is checked.
        // The scope above is opened after callFromHost() has ended its own, and kHost is still in
        // front because the refused call changed nothing.
        QVERIFY(!call(QStringLiteral("window_control"), {{"action", "minimize"}}).contains(QStringLiteral("isError")));
    }

    // A window manager that answers a moment later: each answer tells the state the
    // window has come to, not the one it had when asked.
    void windowControlTellsTheStateAfterTheAction()
    {
        // The delay has to stay well below the 2 s that the tool waits. With 150 ms an answer
        // written straight after the request would still describe the old state, for example
        // "minimize" without [minimized].
        windows().answerDelayMs = 150;
        const auto control = [this](const char *action) {
            return textOf(call(QStringLiteral("window_control"), {{"action", action}, {"hwnd", 200}}));
        };
        QCOMPARE(control("minimize"), QStringLiteral("window_control 'minimize' on \"Viewer %1\" ok. Now logical rect (200,200 600x400) [minimized]."));
        QCOMPARE(control("restore"), QStringLiteral("window_control 'restore' on \"Viewer %1\" ok. Now logical rect (200,200 600x400)."));
        QVERIFY(control("maximize").endsWith(QStringLiteral("Now logical rect (200,200 600x400).")));
        QVERIFY(windows().properties(kViewer)->maximized);
        QCOMPARE(textOf(call(QStringLiteral("window_control"),
                             {{"action", "move_resize"}, {"hwnd", 200}, {"x", 10}, {"y", 20}, {"w", 400}, {"h", 300}})),
                 QStringLiteral("window_control 'move_resize' on \"Viewer %1\" ok. Now logical rect (10,20 400x300)."));
        // One that never comes is said to be pending, with the state as it is.
        windows().answerDelayMs = 60000;
        // The rectangle is the one from the move just before, and [minimized] is missing because
        // the window hasn't changed yet. The tool gives up after its 2 s, so this call takes that
        // long.
        QCOMPARE(control("minimize"),
                 QStringLiteral("window_control 'minimize' on \"Viewer %1\" ok. Now logical rect (10,20 400x300). The window "
                                "manager had not carried it out within 2 s; list_visible_windows shows the window's state later."));
    }

    // A window manager that sets the state at once and gives the window its new frame
    // a moment later (as openbox does), whole or its size first and its place after:
    // the answer names the frame the window has on screen after the action, after a
    // maximize as after the restore that undoes it.
    void windowControlAnswersTheFrameAfterTheAction_data()
    {
        // The time between the new size and the new place. With 0 both come together. With 100
        // there is a moment when the viewer is already 1280×720 but still at 200,200, and an
        // answer taken then would name a frame that is neither the old nor the new one.
        QTest::addColumn<int>("placeLagMs");
        QTest::newRow("whole frame") << 0;
        QTest::newRow("size, then place") << 100;
    }
    void windowControlAnswersTheFrameAfterTheAction()
    {
        QFETCH(int, placeLagMs);
        windows().maximizedFrame = QRect(0, 0, 1920, 1080); // native pixels: 1280x720 logical
        // The state changes at once, but the frame follows 300 ms later. A tool that waited only
        // for the state would answer maximize with the old (200,200 600x400), and restore with the
        // maximised (0,0 1280x720).
        windows().frameLagMs = 300;
        windows().placeLagMs = placeLagMs;
        const auto control = [this](const char *action) {
            return textOf(call(QStringLiteral("window_control"), {{"action", action}, {"hwnd", 200}}));
        };
        QCOMPARE(control("maximize"), QStringLiteral("window_control 'maximize' on \"Viewer %1\" ok. Now logical rect (0,0 1280x720)."));
        QCOMPARE(control("restore"), QStringLiteral("window_control 'restore' on \"Viewer %1\" ok. Now logical rect (200,200 600x400)."));
    }

    // A window manager that animates a minimise and the restore out of it (as openbox
    // does): the frame travels towards the bottom of the screen and back. The answers
    // name the frame once the animation is over: the one the minimised window comes back
    // to, and after the restore the one it shows.
    void windowControlWaitsOutTheMinimizeAnimation()
    {
        // In logical pixels this is 1000,1733 with 80×20, below the screen's 1200 rows. If a tool
        // read the frame during the 300 ms, this place or one on the way to it would appear in the
        // answer instead of 200,200.
        windows().iconifiedFrame = QRect(1500, 2600, 120, 30); // native pixels, below the screen
        windows().iconifyMs = 300;
        const auto control = [this](const char *action) {
            return textOf(call(QStringLiteral("window_control"), {{"action", action}, {"hwnd", 200}}));
        };
        QCOMPARE(control("minimize"),
                 QStringLiteral("window_control 'minimize' on \"Viewer %1\" ok. Now logical rect (200,200 600x400) [minimized]."));
        QCOMPARE(control("restore"), QStringLiteral("window_control 'restore' on \"Viewer %1\" ok. Now logical rect (200,200 600x400)."));
        const std::optional<platform::WindowProps> shown = windows().properties(kViewer);
        QVERIFY(shown && shown->mapped && !shown->minimized);
    }

    // Checks both directions of the conversion at once. The call's logical 10,20 400×300 times 1.5
    // is the native 15,30 600×450 that has to reach the window manager, and the answer has to lead
    // back to the logical numbers.
    void moveResizeMapsToNativePixels()
    {
        const QJsonObject r = call(QStringLiteral("window_control"),
                                   {{"action", "move_resize"}, {"hwnd", 200}, {"x", 10}, {"y", 20}, {"w", 400}, {"h", 300}});
        QCOMPARE(textOf(r), QStringLiteral("window_control 'move_resize' on \"Viewer %1\" ok. Now logical rect (10,20 400x300)."));
        QCOMPARE(windows().moves, (QList<QPair<quint64, QRect>>{{kViewer, QRect(15, 30, 600, 450)}}));
    }

    void activation()
    {
        // Native 600,600 600×300 is the logical 400,400 400×200 of the answer. The window keeps
        // the type NORMAL and is tied to the editor by its owner, and the answer is still expected
        // to call it a file dialog.
        platform::WindowProps save = window(kDialog, QStringLiteral("Save As"), otherPid(), QRect(600, 600, 600, 300));
        save.owner = kEditor;
        windows().addWindow(save);
        // The editor is put in front so that the activation has something to change. If the dialog
        // already had the foreground, the check of active further down would prove nothing.
        windows().active = kEditor;
        // No window has the handle 9999, so the tool has to fall back on the title, which it finds
        // in spite of the different case. The answer has to say that the handle was stale and name
        // the one that holds now.
        const QString text = textOf(call(QStringLiteral("activate_window"), {{"hwnd", 9999}, {"title_contains", "save as"}}));
        QVERIFY2(text.startsWith(QStringLiteral("Activated \"Save As\" (hwnd=400) — now the foreground window, at logical "
                                                "rect (400,400 400x200). You can now click/type into it.\n\nNOTE — stale "
                                                "handle recovered: hwnd 9999")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("\n\nTIP — this is a native file dialog: handle_file_dialog")));
        QCOMPARE(jsonAfter(text).toObject().value(QStringLiteral("hwnd")).toInt(), 400);
        QCOMPARE(windows().active, kDialog);

        // When the window manager doesn't hand over the foreground, the reply isn't marked as an
        // error. The failure is told in the text and by "ok":false in the JSON, and a caller has
        // to look there before it types anything.
        windows().activationWorks = false;
        const QJsonObject blocked = call(QStringLiteral("activate_window"), {{"hwnd", 200}});
        QVERIFY(!blocked.contains(QStringLiteral("isError")));
        QVERIFY(textOf(blocked).startsWith(QStringLiteral("Restored/raised \"Viewer %1\" (hwnd=200) but it did NOT")));
        QVERIFY(!textOf(blocked).contains(QStringLiteral("TIP")));
        QCOMPARE(jsonAfter(textOf(blocked)).toObject().value(QStringLiteral("ok")), QJsonValue(false));
    }

    // ---- captures

    void screenshotUnchangedOnlyForTheSameClient()
    {
        // The viewer's picture is the same at each capture, so whether a picture or UNCHANGED
        // comes back depends only on what the client was sent before. Other windows get a null
        // image.
        windows().painter = [](quint64 id) {
            return id == kViewer ? patterned(QSize(900, 600), Qt::darkCyan) : QImage();
        };
        // This scope lasts to the end of the test. The one for the second client lies in an inner
        // block and takes over only there; after its closing brace the calls belong to the first
        // client again.
        mcptools::CallerHostScope clientA(hostguard::buildHostChainFromProc(quint64(::getpid())));
        const QJsonObject first = call(QStringLiteral("screenshot_window"), {{"hwnd", 200}});
        QCOMPARE(imageOf(first).size(), QSize(600, 400)); // 900×600 native at 1.5
        QVERIFY(textOf(first).startsWith(QStringLiteral("Captured window \"Viewer %1\" (hwnd=200) — its OWN content")));
        QVERIFY(textOf(first).contains(QStringLiteral("(200,200 600x400)")));
        // The first capture named the window by its handle and this one by its title. It still
        // counts as the same, so what is remembered belongs to the window and not to the way it
        // was named.
        const QJsonObject again = call(QStringLiteral("screenshot_window"), {{"title_contains", "viewer"}});
        QVERIFY2(textOf(again).startsWith(QStringLiteral("UNCHANGED — \"Viewer %1\" (hwnd=200) is pixel-identical")),
                 qPrintable(textOf(again)));
        QVERIFY(test::imageItem(again).isEmpty());
        QVERIFY(!again.contains(QStringLiteral("isError")));
        {
            // Another client never heard of that image: it gets the picture.
            mcptools::CallerHostScope clientB(otherClient());
            QVERIFY(!test::imageItem(call(QStringLiteral("screenshot_window"), {{"hwnd", 200}})).isEmpty());
        }
        QVERIFY(!test::imageItem(call(QStringLiteral("screenshot_window"), {{"hwnd", 200}, {"force", true}})).isEmpty());
        // A forced picture counts as delivered: the next call without force is told UNCHANGED
        // again.
        QVERIFY(test::imageItem(call(QStringLiteral("screenshot_window"), {{"hwnd", 200}})).isEmpty());
        // Any other image for this client in between: the picture again.
        const QString root = addRoot(kViewer, QRect(300, 300, 900, 600));
        addElement(root, ct::Button, QStringLiteral("OK"), QRect(400, 400, 100, 40));
        QVERIFY(!test::imageItem(call(QStringLiteral("screenshot_with_marks"), {{"hwnd", 200}})).isEmpty());
        // The window hasn't changed, but the last image this client received is the numbered one.
        // "Unchanged" would make it go on with a picture that has marks drawn on it, so the plain
        // one is sent again.
        QVERIFY(!test::imageItem(call(QStringLiteral("screenshot_window"), {{"hwnd", 200}})).isEmpty());
    }

    // A minimised window is restored for the capture, then minimised again, and the
    // window that had the foreground gets it back.
    void minimisedWindowIsMinimisedAgain()
    {
        windows().painter = [](quint64) { return patterned(QSize(900, 600), Qt::darkYellow); };
        for (platform::WindowProps &w : windows().windowList)
            if (w.id == kViewer) {
                // The state is written straight into the window list and not asked for through the
                // tool, so no request is recorded that the check below could mistake for the
                // tool's own.
                w.minimized = true;
                w.mapped = false;
            }
        for (const char *tool : {"screenshot_window", "screenshot_with_marks"}) {
            // Requests, foreground, state and tree are set up anew for each tool. Without this the
            // Minimize left by the first pass would satisfy the check for the second, and the
            // window would have two roots.
            windows().stateRequests.clear();
            windows().active = kEditor;
            for (platform::WindowProps &w : windows().windowList)
                if (w.id == kViewer)
                    w.minimized = true;
            tree().clear();
            const QString root = addRoot(kViewer, QRect(300, 300, 900, 600));
            addElement(root, ct::Button, QStringLiteral("OK"), QRect(400, 400, 100, 40));
            const QJsonObject r = call(QLatin1String(tool), {{"hwnd", 200}});
            QVERIFY2(!test::imageItem(r).isEmpty(), qPrintable(textOf(r)));
            QVERIFY2(textOf(r).contains(QStringLiteral("NOTE — the window was minimised: it was restored for this capture "
                                                       "and minimised again")),
                     qPrintable(textOf(r)));
            // The first recorded request has to be the Minimize that puts the window back. The
            // foreground is checked as well, because bringing the window up for its picture may
            // have taken it from the editor.
            QCOMPARE(windows().stateRequests.value(0).second, State::Minimize);
            QCOMPARE(windows().active, kEditor);
        }
    }

    void marks()
    {
        windows().painter = [](quint64) { return patterned(QSize(900, 600), Qt::darkGreen); };
        const QString root = addRoot(kViewer, QRect(300, 300, 900, 600));
        // Relative to the window this box starts at native 30,2. A label is 17 pixels high and
        // sits above its box, so it would start at -15 and is moved down to 0. The next button, at
        // 300,200 in the window, has the room: its label starts at 183.
        addElement(root, ct::Button, QStringLiteral("Apply"), QRect(330, 302, 120, 60)); // near the top edge
        addElement(root, ct::Button, QStringLiteral("Later"), QRect(600, 500, 150, 60), 0, false);
        // An element without a rectangle has no place for a mark, but it keeps its number and its
        // entry in the JSON. Otherwise the numbers after it would no longer agree with the list.
        addElement(root, ct::Button, QStringLiteral("Hidden"), QRect());
        // A max of 0 doesn't mean "no marks": all three elements are still numbered.
        const QJsonObject r = call(QStringLiteral("screenshot_with_marks"), {{"hwnd", 200}, {"max", 0}});
        const QString text = textOf(r);
        QVERIFY2(text.startsWith(QStringLiteral("Numbered 3 interactive element(s) on window \"Viewer %1\" (hwnd=200)")),
                 qPrintable(text));
        QCOMPARE(jsonAfter(text, QStringLiteral("marks JSON: ")).toArray(),
                 QJsonDocument::fromJson(R"([{"controlType":"Button","enabled":true,"index":0,"name":"Apply"},
                     {"controlType":"Button","enabled":false,"index":1,"name":"Later"},
                     {"controlType":"Button","enabled":true,"index":2,"name":"Hidden"}])").array());
        // Drawn in native pixels, returned in logical ones (two-thirds): the red label
        // of mark 0 (native 30,0 23×17, pressed to the top edge since its box starts
        // at native y 2) and the grey label of mark 1 (native 300,183).
        const QImage image = imageOf(r);
        QCOMPARE(image.size(), QSize(600, 400));
        // Scaling to two-thirds mixes neighbouring pixels, so a colour may differ by up to 23 in
        // each channel. The red and the grey label are much further apart than that and can't be
        // taken for each other.
        const auto near = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
        };
        // The points are logical, so times 1.5 they are native 31.5,13.5 and 303,186. The first
        // lies in the label that covers 30 to 52 and 0 to 16, the second just inside the label
        // that starts at 300,183. The third point, 300,50, is native 450,75, to the right of the
        // white block and above the black one.
        QVERIFY2(near(image.pixelColor(21, 9), QColor(255, 59, 48)), qPrintable(image.pixelColor(21, 9).name()));
        QVERIFY2(near(image.pixelColor(202, 124), QColor(153, 153, 153)), qPrintable(image.pixelColor(202, 124).name()));
        // Where no mark is drawn the window's own picture shows.
        QVERIFY2(near(image.pixelColor(300, 50), QColor(Qt::darkGreen)), qPrintable(image.pixelColor(300, 50).name()));
    }

    // A huge max is bounded: a window of 600 controls gets at most 500 marks.
    void marksAreBounded()
    {
        windows().painter = [](quint64) { return patterned(QSize(900, 600), Qt::darkGreen); };
        const QString root = addRoot(kViewer, QRect(300, 300, 900, 600));
        // Thirty columns and twenty rows with a step of 30. The last button, number 599, starts at
        // 300 + 29 · 30 = 1170 and 300 + 19 · 30 = 870 and ends at 1189,889, still inside the
        // window, so no control is missing from the count for lying outside.
        for (int i = 0; i < 600; ++i)
            addElement(root, ct::Button, QStringLiteral("B%1").arg(i), QRect(300 + i % 30 * 30, 300 + i / 30 * 30, 20, 20));
        const QString text = textOf(call(QStringLiteral("screenshot_with_marks"), {{"hwnd", 200}, {"max", 100000}}));
        QVERIFY2(text.startsWith(QStringLiteral("Numbered 500 interactive element(s)")), qPrintable(text.left(80)));
    }

    void activeWindowCapture()
    {
        // The screen's picture: the editor's window area in one colour.
        QImage desktop = test::solidImage({3000, 1800}, Qt::black);
        QPainter(&desktop).fillRect(QRect(150, 150, 1500, 750), Qt::magenta);
        platform::fake::display().desktop = desktop;
        ScreenCaptureService::resetForTesting();
        const QJsonObject r = call(QStringLiteral("screenshot_active_window"));
        const QImage image = imageOf(r);
        QCOMPARE(image.size(), QSize(1000, 500));
        // The centre of the captured 1000×500 image. The desktop is black outside the editor, so
        // an image cut from elsewhere would show there.
        QCOMPARE(image.pixelColor(500, 250), QColor(Qt::magenta));
        QVERIFY(textOf(r).startsWith(QStringLiteral("Captured window \"notes.txt - Editor\". This image is 1000x500 pixels")));
    }

    // ---- coordinates

    void coordinates()
    {
        const QString text = textOf(call(QStringLiteral("diagnose_coordinates")));
        QVERIFY2(text.startsWith(QStringLiteral(
                     "Coordinates for \"notes.txt - Editor\" (hwnd=100): logical rect (use THIS for "
                     "click/list_visible_windows) (100,100 1000x500); physical/accessibility rect (150,150 1500x750); DPR=1.50 on "
                     "screen main. Always pass LOGICAL coords")),
                 qPrintable(text));
        const QJsonObject json = jsonAfter(text).toObject();
        // The logical point is the centre of the rectangle 100,100 1000×500 as QRect reckons it:
        // (100 + 1099) / 2 = 599 and (100 + 599) / 2 = 349, rounded down. Times 1.5 this is 898.5
        // and 523.5, which round to the physical 899 and 524.
        QCOMPARE(json.value(QStringLiteral("testPoint")).toObject(),
                 parse(R"({"logicalX":599,"logicalY":349,"physicalX":899,"physicalY":524})"));
        QCOMPARE(json.value(QStringLiteral("screenDpr")).toDouble(), 1.5);
        // A title that looks like a placeholder moves nothing.
        const QString viewer = textOf(call(QStringLiteral("diagnose_coordinates"), {{"hwnd", 200}}));
        QVERIFY2(viewer.startsWith(QStringLiteral("Coordinates for \"Viewer %1\" (hwnd=200)")), qPrintable(viewer));
        QVERIFY(textOf(call(QStringLiteral("diagnose_coordinates"), {{"hwnd", 0}})).startsWith(QStringLiteral("Provide either")));
    }

    // ---- window text

    void textToolsFollowTheScreenshotSwitch()
    {
        const QString root = addRoot(kEditor, QRect(150, 150, 1500, 750));
        addElement(root, ct::Text, QStringLiteral("Saved 3 files"), QRect(200, 200, 300, 30), platform::AbilityText);
        // Reading works first with the switch on. This shows that the window and its text can be
        // found, so the refusals that follow come from the switch alone.
        const QString r = textOf(call(QStringLiteral("read_window_text"), {{"hwnd", 100}, {"max", 5}}));
        QVERIFY2(r.startsWith(QStringLiteral("Text in window hwnd=100:\n")) && r.contains(QStringLiteral("Saved 3 files")),
                 qPrintable(r));
        setConfig({{"ai/mcpAllowScreenshot", false}});
        for (const char *tool : {"read_window_text", "get_selected_text"}) {
            const QJsonObject refused = call(QLatin1String(tool), {{"hwnd", 100}});
            QVERIFY(refused.value(QStringLiteral("isError")).toBool());
            QVERIFY2(textOf(refused).startsWith(QStringLiteral("Refused: reading what is on the screen via AI is disabled")),
                     qPrintable(textOf(refused)));
        }
    }

    void selectTextArguments()
    {
        // Blanks alone count as no text, and this is reported before the window is looked for: no
        // window has the handle 12345, yet the answer doesn't mention it.
        QCOMPARE(textOf(call(QStringLiteral("select_text"), {{"text", "   "}, {"hwnd", 12345}})), QStringLiteral("Missing 'text'"));
        QVERIFY(textOf(call(QStringLiteral("read_window_text"), {{"hwnd", 0}})).startsWith(QStringLiteral("Provide either")));
    }

    // ---- dialogs

    void dismissDialog_data()
    {
        // closes says whether the program takes the dialog away after a click, and pressed names
        // the one button that has to be clicked, empty for none. A null buttonText leaves the
        // argument out of the call.
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("information") << QStringList{"OK"} << QString() << true
                                     << "Dismissed dialog \"Delete\" by clicking \"OK\" — confirmed it went away." << "OK";
        // The click is made but the dialog stays, so the answer may report only the click and has
        // to say that the closing wasn't seen.
        QTest::newRow("stays open") << QStringList{"Close"} << QString() << false
                                    << "Clicked \"Close\" in \"Delete\", but could NOT confirm the dialog went away" << "Close";
        // A question is not confirmed by default: nothing is clicked, the buttons are named.
        QTest::newRow("question") << QStringList{"Yes", "_No"} << QString() << false
                                  << "\"Delete\" asks a question — its buttons are \"Yes\", \"_No\" — so nothing was clicked"
                                  << QString();
        // The two buttons are the Chinese OK and Cancel. 确定 alone would be pressed by default, as
        // it is the first in the list of the last row. Next to a button that declines, it is an
        // answer to a question.
        QTest::newRow("chinese question") << QStringList{"确定", "取消"} << QString() << false
                                          << "\"Delete\" asks a question — its buttons are \"确定\", \"取消\"" << QString();
        // With the button named in the call, the same pair that was left alone above is clicked.
        // The blanks around the name don't count.
        QTest::newRow("named answer") << QStringList{"Yes", "No"} << "  No " << true
                                      << "Dismissed dialog \"Delete\" by clicking \"No\"" << "No";
        // A single button isn't reason enough to press it. Its name has to be among those tried,
        // and "Retry" would start something again instead of closing the dialog.
        QTest::newRow("no match") << QStringList{"Retry"} << QString() << false
                                  << "No matching button in \"Delete\" (tried: 确定, OK, 好的, 好, 是, Yes, 明白, 我知道了, "
                                     "知道了, Got it, I understand, 完成, Done, 关闭, Close). Use list_ui_elements"
                                  << QString();
    }
    void dismissDialog()
    {
        QFETCH(QStringList, buttons);
        QFETCH(QString, buttonText);
        QFETCH(bool, closes);
        QFETCH(QString, text);
        QFETCH(QString, pressed);
        showDeleteDialog(buttons);
        // The program closes the dialog when one of its buttons is pressed.
        QTimer watcher;
        // Plays the program behind the dialog. The tool call blocks this function, so the timer
        // can only fire while the tool lets events run during its wait for the dialog to go. It
        // has to be started before the call.
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (closes && !tree().log.filter(QStringLiteral("Invoke ")).isEmpty())
                windows().removeWindow(kDialog);
        });
        watcher.start(20);
        QJsonObject args;
        // isNull() and not isEmpty(): the rows with QString() send no button_text at all, and only
        // then does the tool choose a button by itself.
        if (!buttonText.isNull())
            args.insert(QStringLiteral("button_text"), buttonText);
        const QJsonObject r = call(QStringLiteral("dismiss_dialog"), args);
        QVERIFY2(textOf(r).startsWith(text), qPrintable(textOf(r)));
        QStringList invoked;
        // A log line is the action, a blank and the element's id. "Invoke " has seven characters,
        // so mid(7) leaves the id, which leads to the button's name. Comparing the whole list also
        // catches a second click.
        for (const QString &line : std::as_const(tree().log))
            if (line.startsWith(QLatin1String("Invoke ")))
                invoked << tree().node(line.mid(7))->props.name;
        QCOMPARE(invoked, pressed.isEmpty() ? QStringList() : QStringList{pressed});
    }

    // While the screen may not be read, a driving tool that fails names nothing of it
    // beyond what the call gave: no window title, no dialog's buttons, no other windows.
    void failuresNameNothingOfTheScreenWhileItMayNotBeRead_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("buttons"); // of a dialog "Delete" in front; none: no dialog
        QTest::newRow("focus refused") << "activate_window" << QJsonObject{{"hwnd", 200}} << QStringList();
        QTest::newRow("a question") << "dismiss_dialog" << QJsonObject{} << QStringList{"Yes", "No"};
        QTest::newRow("no matching button") << "dismiss_dialog" << QJsonObject{} << QStringList{"Retry"};
        // "host" here and "file dialog" in the next row aren't buttons but signs for the test,
        // which sets up another scene for each of them.
        QTest::newRow("the host in front") << "dismiss_dialog" << QJsonObject{} << QStringList{"host"};
        QTest::newRow("a file dialog that stays open")
            << "handle_file_dialog" << QJsonObject{{"path", "/tmp/x.txt"}} << QStringList{"file dialog"};
        // Not a failure, but the window is the one in front, which the call did not name.
        QTest::newRow("the window in front asked to close") << "window_control" << QJsonObject{{"action", "close"}} << QStringList();
    }
    void failuresNameNothingOfTheScreenWhileItMayNotBeRead()
    {
        QFETCH(QString, tool);
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, buttons);
        // Each scene also decides what counts as a name from the screen. The terminal has no
        // buttons, so the sign is removed from the list. The file dialog puts its title "Save
        // File" in its place, which is then looked for in the answer.
        const bool host = buttons == QStringList{QStringLiteral("host")};
        if (host) {
            windows().active = kHost;
            buttons.clear();
        } else if (buttons == QStringList{QStringLiteral("file dialog")}) {
            platform::WindowProps dialog = window(kDialog, QStringLiteral("Save File"), otherPid(), QRect(600, 600, 900, 600));
            dialog.owner = kEditor;
            windows().addWindow(dialog);
            windows().active = kDialog;
            const QString root = addRoot(kDialog, QRect(600, 600, 900, 600));
            addElement(root, ct::Edit, QStringLiteral("File name:"), QRect(700, 650, 500, 30));
            addElement(root, ct::Button, QStringLiteral("Save"), QRect(1350, 1100, 100, 40));
            buttons = {QStringLiteral("Save File")};
        } else if (!buttons.isEmpty()) {
            showDeleteDialog(buttons);
        }
        // Keeps activate_window from succeeding, which its row needs. The guard turns it on again
        // also when a check fails and the test returns early.
        windows().activationWorks = false;
        const auto restore = qScopeGuard([] { windows().activationWorks = true; });
        const QStringList onScreen = QStringList{QStringLiteral("Viewer"), QStringLiteral("notes.txt"),
                                                 QStringLiteral("AI terminal"), QStringLiteral("Delete")}
                                     + buttons;
        // Gives the names from the screen that occur in a text. The search is for parts of words
        // and minds the case: with the buttons "Yes" and "No", an answer that contains "Nothing"
        // or "Now" would count as naming the button "No".
        const auto named = [&](const QString &text) {
            QStringList found;
            for (const QString &s : onScreen)
                if (text.contains(s))
                    found << s;
            return found;
        };
        setConfig({{"ai/mcpAllowScreenshot", false}});
        const QJsonObject r = host ? callFromHost(tool, args) : call(tool, args);
        QVERIFY2(named(textOf(r)).isEmpty(), qPrintable(textOf(r)));
        // handle_file_dialog is expected to press Save in its dialog, so it is left out here. The
        // other tools mustn't have pressed anything.
        if (tool != QLatin1String("handle_file_dialog"))
            QVERIFY(tree().log.filter(QStringLiteral("Invoke")).isEmpty());
        // The same failure names what is on the screen while it may be read.
        setConfig({});
        // The same call again, now with reading allowed, has to name something from the list.
        // Without this, the check before would also pass for an answer that had nothing to
        // withhold.
        const QString shown = textOf(host ? callFromHost(tool, args) : call(tool, args));
        QVERIFY2(!named(shown).isEmpty(), qPrintable(shown));
    }

    void dismissDialogRefusesTheHost()
    {
        windows().active = kHost;
        // The terminal gets a button "OK", one of the names that dismiss_dialog presses by
        // default. Only the refusal keeps it from being clicked, and the log has to stay empty.
        const QString root = addRoot(kHost, QRect(1500, 900, 1200, 600));
        addElement(root, ct::Button, QStringLiteral("OK"), QRect(1600, 1000, 100, 40));
        const QJsonObject r = callFromHost(QStringLiteral("dismiss_dialog"));
        QVERIFY2(textOf(r).startsWith(QStringLiteral("Refused: the foreground window \"AI terminal\"")), qPrintable(textOf(r)));
        QVERIFY(tree().log.isEmpty());
    }

    // Without a file dialog nothing is typed anywhere, however long the wait.
    void fileDialogNeedsAFileDialog()
    {
        const QString root = addRoot(kEditor, QRect(150, 150, 1500, 750));
        const QString edit = addElement(root, ct::Edit, QStringLiteral("Body"), QRect(200, 200, 1000, 500));
        // The editor holds a focused text field, just where keystrokes sent blindly would end up.
        // The checks below make sure that neither typing nor setting a value reaches it.
        tree().node(edit)->props.focused = true;
        const QJsonObject r = call(QStringLiteral("handle_file_dialog"), {{"path", "/tmp/x.txt"}, {"timeout_ms", 0}});
        QVERIFY2(textOf(r).startsWith(QStringLiteral("No file dialog found within 0 ms")), qPrintable(textOf(r)));
        QVERIFY(platform::fake::input().injected.isEmpty());
        QVERIFY(tree().log.filter(QStringLiteral("SetValue")).isEmpty());
    }

    void fileDialogFillsTheNameField_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<bool>("chooser");
        QTest::newRow("Qt's file name box") << "File name:" << false;
        // An entry without a name gives no sign that it is meant for a file name. Here the sign is
        // the pane "File Chooser Widget", which stands beside the entry under the same root, not
        // above it.
        QTest::newRow("GTK's unnamed entry in a chooser") << QString() << true;
    }
    void fileDialogFillsTheNameField()
    {
        QFETCH(QString, fieldName);
        QFETCH(bool, chooser);
        platform::WindowProps dialog = window(kDialog, QStringLiteral("Save File"), otherPid(), QRect(600, 600, 900, 600));
        dialog.owner = kEditor;
        windows().addWindow(dialog);
        windows().active = kDialog;
        const QString root = addRoot(kDialog, QRect(600, 600, 900, 600));
        // The pane is added before the entry and its id isn't kept, so the entry becomes its
        // neighbour and has to be found from the dialog's root.
        if (chooser)
            addElement(root, ct::Pane, QStringLiteral("File Chooser Widget"), QRect(600, 600, 900, 500));
        const QString field = addElement(root, ct::Edit, fieldName, QRect(700, 650, 500, 30));
        addElement(root, ct::Button, QStringLiteral("Cancel"), QRect(1200, 1100, 100, 40));
        addElement(root, ct::Button, QStringLiteral("Save"), QRect(1350, 1100, 100, 40));
        QTimer watcher;
        // The dialog goes away once any button has been invoked, which the answer "the dialog
        // closed" depends on. Which button it was is seen from the name in that answer, since
        // Cancel would close it as well.
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (!tree().log.filter(QStringLiteral("Invoke")).isEmpty())
                windows().removeWindow(kDialog);
        });
        watcher.start(20);
        const QJsonObject r = call(QStringLiteral("handle_file_dialog"), {{"path", "/tmp/a b.txt"}});
        QCOMPARE(textOf(r), QStringLiteral("File dialog: set path to '/tmp/a b.txt', clicked \"Save\" — the dialog closed."));
        // The path with its blank has to arrive in the field as it was given, without quotes or
        // escapes. This reads the value that was set in the element, not typed keys.
        QCOMPARE(tree().node(field)->values.value, QStringLiteral("/tmp/a b.txt"));
    }

    // A field that cannot be set directly is typed into only while it holds the focus
    // in the dialog in front.
    void fileDialogTypesOnlyIntoTheFocusedField_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::newRow("field without focus") << false;
        QTest::newRow("focused field") << true;
    }
    void fileDialogTypesOnlyIntoTheFocusedField()
    {
        QFETCH(bool, focused);
        platform::WindowProps dialog = window(kDialog, QStringLiteral("Open"), otherPid(), QRect(600, 600, 900, 600));
        dialog.windowTypes = {QStringLiteral("DIALOG")};
        windows().addWindow(dialog);
        windows().active = kDialog;
        const QString root = addRoot(kDialog, QRect(600, 600, 900, 600));
        const QString field = addElement(root, ct::Edit, QStringLiteral("File name:"), QRect(700, 650, 500, 30));
        // A read-only field refuses to have its value set, which leaves typing as the only way.
        // Whether that may be tried is decided by the focus set on the next line.
        tree().node(field)->props.readOnly = true;
        tree().node(field)->props.focused = focused;
        if (!focused) // the field does not take the focus when asked
            tree().node(field)->results.insert(int(platform::AccessibilityBackend::Act::Focus), platform::kCallFailed);
        const QJsonObject r = call(QStringLiteral("handle_file_dialog"), {{"path", "/tmp/in.txt"}, {"timeout_ms", 0}});
        // Puts the typed text together from the character events. Only those with down set are
        // taken, since a release for the same character would otherwise double it.
        QString typed;
        for (const platform::InputEvent &e : std::as_const(platform::fake::input().injected))
            if (e.type == platform::InputEvent::Type::Unicode && e.down)
                typed += QChar(e.unit);
        if (focused) {
            // Typed (again on each attempt while the stand-in shows no text).
            QVERIFY2(typed.startsWith(QStringLiteral("/tmp/in.txt")), qPrintable(typed));
        } else {
            QVERIFY2(textOf(r).startsWith(QStringLiteral("The filename field of the dialog could not be set directly, "
                                                         "and it does not hold the keyboard focus, so nothing was typed")),
                     qPrintable(textOf(r)));
            // No event of any kind may have been sent, not merely no characters: a lone Enter or
            // Ctrl+A would also act on whatever holds the focus.
            QVERIFY(platform::fake::input().injected.isEmpty());
        }
    }

    // ---- clipboard

    void clipboardGet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("hint"); // the password manager's mark, none when empty
        QTest::addColumn<QString>("answer");
        // Longer than both limits: the preview line shows the first 500 characters and the JSON
        // the first 4000. The expected text has no mark for either cut.
        const QString longText = QString(10000, u'x');
        QTest::newRow("long text") << longText << QByteArray()
                                   << "Clipboard has: text.\nText: " + longText.left(500) + "\nJSON: {\"text\":\"" + longText.left(4000) + "\"}";
        // Placeholders in the copied text have to survive the building of the answer, in which the
        // same text is inserted twice.
        QTest::newRow("placeholders") << "%1 and %3" << QByteArray()
                                      << "Clipboard has: text.\nText: %1 and %3\nJSON: {\"text\":\"%1 and %3\"}";
        // A password manager's secret never leaves, in whatever letter case it is marked.
        const QString secret = QStringLiteral("Clipboard has: a password manager's secret (not shown).\nJSON: {\"secret\":true}");
        QTest::newRow("secret") << "hunter2" << QByteArray("secret") << secret;
        QTest::newRow("SECRET") << "hunter2" << QByteArray("SECRET") << secret;
        QTest::newRow("Secret with a line end") << "hunter2" << QByteArray("Secret\n") << secret;
        // With neither text nor hint the mime data has no format at all. That is a different case
        // from a format that holds nothing.
        QTest::newRow("empty") << QString() << QByteArray() << "Clipboard is empty (or unsupported format).";
    }
    void clipboardGet()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, hint);
        QFETCH(QString, answer);
        auto *data = new QMimeData;
        if (!text.isEmpty())
            data->setText(text);
        if (!hint.isEmpty())
            data->setData(QStringLiteral("x-kde-passwordManagerHint"), hint);
        // The clipboard takes ownership of the mime data, so it isn't deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        const QJsonObject r = call(QStringLiteral("clipboard_get"));
        QCOMPARE(textOf(r), answer);
        QVERIFY(!textOf(r).contains(QStringLiteral("hunter2")));
    }

    // Another program's clipboard, read within bounds off the GUI thread: what the read
    // met is what the answer says (a text too large, an owner that did not answer), never
    // "empty"; its line breaks stay inside the preview's one line.
    void clipboardGetOfAnotherProgram_data()
    {
        using Status = platform::ClipboardContent::Status;
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("answer");
        // The text has just 5000 characters, so the words "more than 1 MB" come from the cut
        // reported by the read and not from its length. Unlike a long text of one's own, this one
        // is marked "truncated" in the JSON.
        QTest::newRow("text past the bound") << int(Status::Read) << QString(5000, u'x') << true
                                             << "Clipboard has: text (too large: more than 1 MB; only its start was read).\nText: "
                                                    + QString(500, u'x') + "\nJSON: {\"text\":\"" + QString(4000, u'x')
                                                    + "\",\"truncated\":true}";
        // A time-out after something has arrived still gives that part, with its length of 3
        // characters. The next row has the same status without any text, and there the answer says
        // that nothing was read.
        QTest::newRow("an owner that stopped handing it over")
            << int(Status::TimedOut) << QStringLiteral("abc") << true
            << "Clipboard has: text (only its start: the program that holds the clipboard stopped handing it over after 3 "
               "characters).\nText: abc\nJSON: {\"text\":\"abc\",\"truncated\":true}";
        QTest::newRow("an owner that never answered")
            << int(Status::TimedOut) << QString() << false
            << "The program that holds the clipboard did not hand its contents over within 3 s (it may be busy or not "
               "responding). Nothing was read; call clipboard_get again later, or ask the user to copy again.";
        // The two places treat the same text differently. The preview escapes the line feed, the
        // carriage return and the turn of direction U+202E. The JSON escapes the first two as its
        // syntax requires and keeps U+202E as the character itself.
        QTest::newRow("lines of the text stay in the preview's line")
            << int(Status::Read) << QStringLiteral("one\nJSON: {\"forged\":1}\r\u202Etwo") << false
            << "Clipboard has: text.\nText: one\\nJSON: {\"forged\":1}\\r\\u202etwo\nJSON: {\"text\":\"one\\nJSON: "
               "{\\\"forged\\\":1}\\r\u202Etwo\"}";
    }
    void clipboardGetOfAnotherProgram()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(bool, cut);
        QFETCH(QString, answer);
        platform::ClipboardContent content;
        content.status = platform::ClipboardContent::Status(status);
        content.text = text;
        content.textCut = cut;
        platform::fake::clipboard().othersContent = content;
        const int reads = platform::fake::clipboard().reads;
        const QJsonObject r = call(QStringLiteral("clipboard_get"));
        // Taken away right after the call and before the checks: a failing comparison returns at
        // once, and later tests would then read this content instead of the clipboard they set.
        platform::fake::clipboard().othersContent.reset();
        // Exactly one read: an owner that doesn't answer mustn't be waited for twice. The limit
        // passed with it, 1024 · 1024 bytes, is the 1 MB that the answer speaks of.
        QCOMPARE(platform::fake::clipboard().reads, reads + 1);
        QCOMPARE(platform::fake::clipboard().lastLimits.textBytes, 1024 * 1024);
        QCOMPARE(textOf(r), answer);
    }

    void clipboardGetIsGated()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("copied by the user"));
        setConfig({{"ai/mcpAllowScreenshot", false}});
        QVERIFY(!textOf(call(QStringLiteral("clipboard_get"))).contains(QStringLiteral("copied")));
        // Allows work while the screen is locked, and clipboard_get is still expected to refuse.
        // This call also drops the screenshot setting from before, so the refusal that follows has
        // the lock as its reason.
        setConfig({{"ai/mcpAllowWhileLocked", true}});
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Locked);
        const QJsonObject locked = call(QStringLiteral("clipboard_get"));
        QVERIFY2(textOf(locked).startsWith(QStringLiteral("Refused: the screen is locked")), qPrintable(textOf(locked)));
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
        // The same clipboard read once more without either obstacle. The text was there all the
        // time, so the two answers before withheld it.
        QVERIFY(textOf(call(QStringLiteral("clipboard_get"))).contains(QStringLiteral("copied by the user")));
    }

    void clipboardSet()
    {
        // The count is in UTF-16 units: one for the letter and two for the emoji, a surrogate
        // pair. The clipboard has to hold the pair unbroken.
        QCOMPARE(textOf(call(QStringLiteral("clipboard_set"), {{"text", QStringLiteral("a😀")}})),
                 QStringLiteral("Clipboard set to text (3 chars). Paste it with press_key{key:\"v\",modifiers:[\"ctrl\"]}."));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a😀"));
        QVERIFY(textOf(call(QStringLiteral("clipboard_set")))
                    .startsWith(QStringLiteral("Refused: invalid arguments for clipboard_set — the required argument "
                                               "'text' is missing.")));
        // The call without text was refused and must leave the clipboard alone, rather than set it
        // to an empty text.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a😀"));
    }

    // ---- keys, cursor, launching

    void pressKey_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("presses");
        // The rows show 17 for ctrl, 16 for shift and 18 for alt. The order is that of pressing:
        // "ctrl+shift+t" with the modifier alt gives 17, 16, 18, first those written in the key,
        // then those of the list.
        QTest::addColumn<QList<int>>("held"); // modifier keys, in order
        QTest::newRow("combination in the key") << QByteArray(R"({"key":"ctrl+a"})") << "Pressed ctrl+a" << 1 << QList<int>{17};
        QTest::newRow("combination and modifiers")
            << QByteArray(R"({"key":"ctrl+shift+t","modifiers":["alt"]})") << "Pressed ctrl+shift+alt+t" << 1
            << QList<int>{17, 16, 18};
        // The number may come as a string: "3" gives three presses. The key is written back in the
        // answer without its blanks but with the capital it was given.
        QTest::newRow("trimmed, case kept") << QByteArray(R"({"key":" Enter ","repeat":"3"})") << "Pressed Enter x3" << 3
                                            << QList<int>{};
        // The count is held between 1 and 20, so 50 becomes 20 and, in the next row, -4 becomes 1.
        // A single press is answered without the "x1".
        QTest::newRow("repeat clamped") << QByteArray(R"({"key":"tab","repeat":50})") << "Pressed tab x20" << 20 << QList<int>{};
        QTest::newRow("repeat below one") << QByteArray(R"({"key":"tab","repeat":-4})") << "Pressed tab" << 1 << QList<int>{};
        QTest::newRow("one modifier string") << QByteArray(R"({"key":"f12","modifiers":"shift"})") << "Pressed shift+f12" << 1
                                             << QList<int>{16};
        // A modifier the key sender does not know was left out while the answer named
        // it: it is refused, by its place in the list.
        QTest::newRow("modifier with blanks") << QByteArray(R"({"key":"a","modifiers":[" Ctrl"]})") << "Pressed ctrl+a" << 1
                                              << QList<int>{17};
        // The places in the list are counted from 0, so "hyper" after "ctrl" is modifiers[1].
        // Nothing is pressed, not even the ctrl that was right.
        QTest::newRow("unknown modifier")
            << QByteArray(R"({"key":"a","modifiers":["ctrl","hyper"]})")
            << "Refused: invalid arguments for press_key — 'modifiers[1]' must be one of 'ctrl', 'alt', 'shift', 'win', "
               "not the string \"hyper\"."
            << 0 << QList<int>{};
        // Splitting at each plus would leave an empty key name. The text is kept whole instead,
        // and is then refused as a name that doesn't exist.
        QTest::newRow("not split") << QByteArray(R"({"key":"ctrl++"})") << "pressKey failed — unknown key name 'ctrl++'" << 0
                                   << QList<int>{};
        QTest::newRow("f13") << QByteArray(R"({"key":"f13"})") << "pressKey failed — unknown key name 'f13'" << 0 << QList<int>{};
        QTest::newRow("no key") << QByteArray(R"({"key":"  "})") << "Missing 'key'" << 0 << QList<int>{};
    }
    void pressKey()
    {
        QFETCH(QByteArray, args);
        QFETCH(QString, answer);
        QFETCH(int, presses);
        QFETCH(QList<int>, held);
        QJsonObject a = parse(args);
        // Added to each row, so that the rows are about reading the arguments and not about the
        // state of the focus.
        a.insert(QStringLiteral("focus_confirmed"), true);
        const QJsonObject r = call(QStringLiteral("press_key"), a);
        // Only the beginning is compared, and "Pressed tab" is also the beginning of "Pressed tab
        // x20". For the repeat rows it is the number of presses, checked below, that tells the two
        // apart.
        QVERIFY2(textOf(r).startsWith(answer), qPrintable(textOf(r)));
        QList<int> downs, mods;
        for (const platform::InputEvent &e : std::as_const(platform::fake::input().injected)) {
            // Each key has a press and a release, and only the press counts. The four codes are
            // kept apart from the others, so that a held modifier doesn't raise the number of key
            // presses.
            if (e.type != platform::InputEvent::Type::Key || !e.down)
                continue;
            if (e.virtualKey == 16 || e.virtualKey == 17 || e.virtualKey == 18 || e.virtualKey == 91)
                mods << e.virtualKey;
            else
                downs << e.virtualKey;
        }
        QCOMPARE(downs.size(), presses);
        QCOMPARE(mods, held);
    }

    void pressKeyRefusesTheHostInFront()
    {
        windows().active = kHost;
        const QJsonObject r = callFromHost(QStringLiteral("press_key"), {{"key", "enter"}});
        QVERIFY2(textOf(r).startsWith(QStringLiteral("Refused: the foreground window \"AI terminal\"")), qPrintable(textOf(r)));
        QVERIFY(platform::fake::input().injected.isEmpty());
    }

    void cursorPosition()
    {
        // The screen's native 3000×1800 divided by 1.5. The position itself isn't checked, as it
        // depends on where the cursor happens to be.
        QVERIFY(textOf(call(QStringLiteral("cursor_position"))).contains(QStringLiteral("Virtual desktop: (0,0 2000x1200)")));
    }

    // The argument list reaches the program one by one, exactly as given; the answer,
    // the audit row and the notice to the user name the program started and its
    // arguments so that nothing is ambiguous.
    void launchPassesArgumentsUnjoined()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("record-args"));
        const QString out = dir.filePath(QStringLiteral("args.txt"));
        // The script writes each argument it receives on a line of its own to the file named in
        // the environment. An argument that was split or dropped on the way changes the number of
        // lines or their contents.
        QVERIFY(test::writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$VORPIX_ARGS_OUT\"\n"));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Set before the launch, because the started program inherits the environment that is in
        // force at that moment.
        test::ScopedEnv env("VORPIX_ARGS_OUT", out.toLocal8Bit());
        QList<mcptools::AutomationNotice> notices;
        mcptools::setAutomationNoticeHook([&](const mcptools::AutomationNotice &n) { notices << n; });
        // Declared after the list, so it is destroyed before it: the hook holds a reference to
        // notices and has to be gone by the time the list is.
        const auto unhook = qScopeGuard([] { mcptools::setAutomationNoticeHook({}); });
        // A number among the arguments is no argument text: the call is refused, naming it.
        const QJsonObject wrong = call(QStringLiteral("launch_app"),
                                       {{"target", script}, {"args", QJsonArray{QStringLiteral("a"), 5}}});
        QVERIFY2(textOf(wrong).startsWith(QStringLiteral("Refused: invalid arguments for launch_app — 'args[1]' must be a "
                                                         "string, not a number.")),
                 qPrintable(textOf(wrong)));
        // Blanks with quotes, an empty argument, and text that a shell would run or split. Each
        // has to arrive as one argument, the empty one included.
        const QJsonArray args{QStringLiteral("two words \"quoted\""), QString(), QStringLiteral("$(id); x")};
        const QJsonObject r = call(QStringLiteral("launch_app"), {{"target", script}, {"args", args}});
        const QString exact = script + QStringLiteral(" 'two words \"quoted\"' '' '$(id); x'");
        // The first line joins the arguments with blanks, where the empty one shows only as a
        // double blank. The second quotes each of them, so their limits can be seen. arg() with
        // both values fills them in one pass, so a percent sign in the path isn't taken for a
        // placeholder.
        QCOMPARE(textOf(r), QStringLiteral("Launched: %1 two words \"quoted\"  $(id); x\nStarted: %2").arg(script, exact));
        // A member for the audit alone; it has to be removed from the reply before the client gets
        // it.
        QVERIFY(!r.contains(QStringLiteral("_auditDetail")));
        // The script runs by itself after the answer has come, and its file exists before it is
        // complete. Three line ends mean that the three arguments have been written.
        QTRY_VERIFY(QFile::exists(out) && test::readFile(out).count('\n') == 3);
        // Splitting three ended lines gives four parts, the last of them empty. The empty part in
        // the middle is the empty argument.
        QCOMPARE(QString::fromUtf8(test::readFile(out)).split(u'\n'),
                 (QStringList{QStringLiteral("two words \"quoted\""), QString(), QStringLiteral("$(id); x"), QString()}));
        // One notice for two calls: the refused call started nothing and so told the user nothing.
        QCOMPARE(notices.size(), 1);
        // The notice says in Chinese that the external AI client started the program, and that
        // Ctrl+Alt+Esc takes the grant back at any time. It uses the quoted form, like the second
        // line of the answer.
        QCOMPARE(notices.first().text, QStringLiteral("外部 AI 客户端 启动了：%1\n随时按 Ctrl+Alt+Esc 收回授权。").arg(exact));
        // The user's own replay starting it is told as theirs, with no grant to take back.
        {
            // While this scope lives, the call counts as the user's own action. The notice then
            // has another title, one that speaks of the user's own action flow, and its text
            // mustn't contain 授权, the word for the grant.
            McpToolDispatcher::UserActionScope usersOwn;
            call(QStringLiteral("launch_app"), {{"target", script}, {"args", args}});
        }
        QCOMPARE(notices.size(), 2);
        QCOMPARE(notices.last().title, QStringLiteral("你的操作流启动了一个程序"));
        QVERIFY2(!notices.last().text.contains(QStringLiteral("授权")), qPrintable(notices.last().text));
        // Takes the newest row of this tool, which is why the call with the blank target comes
        // after the query: a row of its own would otherwise be the last. The row holds just the
        // "Started:" line with the quoted arguments.
        QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
        QVERIFY(q.exec(QStringLiteral("SELECT result FROM mcp_audit WHERE tool = 'launch_app' ORDER BY id DESC LIMIT 1")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Started: ") + exact);
        QCOMPARE(textOf(call(QStringLiteral("launch_app"), {{"target", "  "}})), QStringLiteral("Missing 'target'"));
    }

    // A desktop entry runs only from the desktop's application folders: one anywhere
    // else, by path or by address, is refused and its Exec line never runs (also one in
    // a folder beside an application folder whose name only begins like it); an
    // installed one starts its Exec line, which the answer names.
    void desktopEntriesOnlyFromTheApplicationFolders()
    {
        QTemporaryDir dir;
        // All four copies of the entry would create this one file, so a single check at the end
        // covers them.
        const QString marker = dir.filePath(QStringLiteral("ran"));
        const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Evil\nExec=/bin/sh -c 'echo x > " + marker.toUtf8() + "'\n";
        const QString foreign = dir.filePath(QStringLiteral("evil.desktop"));
        QVERIFY(test::writeFile(foreign, entry));
        // The same entry without the .desktop ending. It has to be refused by what it contains,
        // since its name gives nothing away.
        const QString hidden = dir.filePath(QStringLiteral("notes"));
        QVERIFY(test::writeFile(hidden, entry));
        const QString folder = automation::applicationFolders().value(0);
        QVERIFY(QDir().mkpath(folder));
        // Makes a neighbour such as "applications-x" for a folder "applications". A comparison of
        // the beginning of the path alone, without the separator after the folder, would take it
        // for the folder itself.
        const QString besideFolder = folder + QStringLiteral("-x");
        QVERIFY(QDir().mkpath(besideFolder));
        const auto removeBeside = qScopeGuard([&] { QDir(besideFolder).removeRecursively(); });
        const QString beside = besideFolder + QStringLiteral("/evil.desktop");
        QVERIFY(test::writeFile(beside, entry));
        for (const QString &target : {foreign, QUrl::fromLocalFile(foreign).toString(), hidden, beside}) {
            const QJsonObject r = call(QStringLiteral("launch_app"), {{"target", target}});
            QVERIFY2(textOf(r).startsWith(QStringLiteral("Refused: '%1' is a desktop entry outside the desktop's "
                                                        "application folders").arg(target)),
                     qPrintable(textOf(r)));
            QVERIFY(r.value(QStringLiteral("isError")).toBool());
        }

        const QString script = dir.filePath(QStringLiteral("installed-app"));
        // Writes its arguments next to itself, to its own path with ".out" added, so the test can
        // read what the entry's Exec line handed over.
        QVERIFY(test::writeFile(script, "#!/bin/sh\necho \"$@\" > \"$0.out\"\n"));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString installed = folder + QStringLiteral("/vorpix-test-app.desktop");
        QVERIFY(test::writeFile(installed, "[Desktop Entry]\nType=Application\nName=Test\nExec=" + script.toUtf8() + " --from-entry\n"));
        const auto remove = qScopeGuard([&] { QFile::remove(installed); });
        // The argument of the call comes after the one in the Exec line, which gives "--from-entry
        // x". The answer names the script that ran and not the desktop entry that was asked for.
        const QJsonObject r = call(QStringLiteral("launch_app"), {{"target", installed}, {"args", QJsonArray{"x"}}});
        QVERIFY2(textOf(r).endsWith(QStringLiteral("\nStarted: %1 --from-entry x").arg(script)), qPrintable(textOf(r)));
        QTRY_COMPARE(test::readFile(script + QStringLiteral(".out")), QByteArray("--from-entry x\n"));
        // Checked last, after the installed program has been waited for. A program started by one
        // of the refused calls would have run on its own as well, and has had that time to leave
        // its trace.
        QVERIFY(!QFile::exists(marker));
    }

    // launch_app drives the desktop: without the grant it is refused with nothing
    // started, with the chat's own grant the chat's call runs.
    void launchNeedsTheAutomationGrant()
    {
        QTemporaryDir dir;
        // Each script leaves a file named after itself with ".ran" added. Two names are needed to
        // tell which of the two calls started something.
        const auto makeScript = [&](const QString &name) {
            const QString script = dir.filePath(name);
            test::writeFile(script, "#!/bin/sh\ntouch \"$0.ran\"\n");
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            return script;
        };
        const QString refusedScript = makeScript(QStringLiteral("refused"));
        const QString script = makeScript(QStringLiteral("granted"));
        setConfig({{"ai/mcpAutomationAlwaysAllow", false}, {"ai/mcpAutomationArmedUntil", 0}});
        // Dispatched directly, because call() always comes as the external client and the grant
        // given below is for "ai_chat".
        const QJsonObject refused = McpToolDispatcher::instance().dispatch(
            QStringLiteral("ai_chat"), QStringLiteral("launch_app"), {{"target", refusedScript}, {"force_new", true}});
        QVERIFY2(textOf(refused).startsWith(QStringLiteral("Automation is not armed.")), qPrintable(textOf(refused)));
        AutomationArmer::instance().armForCaller(QStringLiteral("ai_chat"), 60);
        // The grant is kept in a shared object outside the settings, so setConfig() in init()
        // isn't relied on to remove it. The guard takes it back even if a check fails.
        const auto disarm = qScopeGuard([] { AutomationArmer::instance().disarmCaller(QStringLiteral("ai_chat")); });
        const QJsonObject ran = McpToolDispatcher::instance().dispatch(
            QStringLiteral("ai_chat"), QStringLiteral("launch_app"), {{"target", script}, {"force_new", true}});
        QVERIFY2(textOf(ran).startsWith(QStringLiteral("Launched: ")), qPrintable(textOf(ran)));
        // The second script's file is waited for first. When it is there, the refused script, had
        // it been started earlier, would have had at least as long to leave its own.
        QTRY_VERIFY(QFile::exists(script + QStringLiteral(".ran")));
        // The refused call, made first, started nothing.
        QVERIFY(!QFile::exists(refusedScript + QStringLiteral(".ran")));
    }
};

// The order matters: Qt reads the screens and the scale factor while QGuiApplication is being
// built, so both have to be set before it. The test object comes after the application and is
// destroyed before it, together with its process and its data folder.
int main(int argc, char **argv)
{
    const test::OffscreenScreens screens(R"([{"name": "main", "x": 0, "y": 0, "width": 3000, "height": 1800}])");
    qputenv("QT_SCALE_FACTOR", "1.5");
    QGuiApplication app(argc, argv);
    TestWindowTools t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_windowtools.moc"
