// The background tool family over a scripted hook record: the catalogue, the order of
// the checks (available, running, arguments, hook), what each tool hands the hooks and
// how it words their answers, and the answers of the headless mode, where no hook is
// installed.

#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "platform/fake/fakeplatform.h"
#include "platform/session.h"
#include "../mcptesting.h"
#include "testsupport.h"
#include "toolresults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTest>

using namespace vorpix;
using test::textOf;
using D = McpToolDispatcher;

namespace {

// Wider than 32 bits on purpose of the checks: an id cut to an int on its way to a hook would
// differ in the recorded call. It is still below 2^53, so double(kWindow) carries it through JSON
// exactly. In decimal it is 94850070347783, the digits that checksInOrder_data() writes out.
constexpr quint64 kWindow = 0x564400c00007ull;

// What the hooks were asked, and what they answer.
struct Script {
    bool available = true;
    bool running = true;
    bool ok = true;             // the acting hooks succeed
    bool ocrOk = true;
    // The hooks with an error output copy this there on success too. A test can therefore leave ok
    // true and still hand over an error, as emptyListings() does to get an empty list with a
    // reason.
    QString error;              // and otherwise say this
    QString action;             // clickElement's action name
    QImage picture;
    QList<D::BgElement> elements;
    QList<D::OcrTextBox> boxes;
    QStringList calls;          // "name(arguments)" in order
};
// Global because the hooks are lambdas without captures. They read it when they are called, so a
// test may change it after installHooks() and the next tool call sees the new answers.
Script g;

// Builds a complete hook record from lambdas that first note their call in g.calls and then answer
// from g. The notes hold the arguments as the dispatcher passed them, after its own trimming,
// converting and bounding.
void installHooks()
{
    D::BackgroundHooks h;
    // These two queries leave no entry in g.calls. A tool turned away because the desktop is not
    // running can then be checked against an empty list.
    h.available = [] { return g.available; };
    h.running = [] { return g.running; };
    // A successful start does not set g.running. The test switches that itself, which lets
    // startAndStop() see both states independently of what the hook returned.
    h.start = [](QString *e) {
        g.calls << QStringLiteral("start");
        *e = g.error;
        return g.ok;
    };
    h.stop = [] { g.calls << QStringLiteral("stop"); };
    // The answer is a process id, and 0 stands for failure; launchPassesTheListOn() expects the
    // "Could not start it" wording for it.
    h.launch = [](const QString &path, const QStringList &args, QString *e) -> quint64 {
        // The arguments are joined with bars just for the record, so that the borders between them
        // stay visible: a space inside one argument cannot be mistaken for a split.
        g.calls << QStringLiteral("launch(%1|%2)").arg(path, args.join(u'|'));
        *e = g.error;
        return g.ok ? 4242 : 0;
    };
    // Answers the same two windows whatever g.ok says. The title holds a literal %1, which would
    // be replaced if the listing were built by inserting titles and then calling arg() again. The
    // odd width 801 shows the rounding of the default scroll point.
    h.windows = [] {
        g.calls << QStringLiteral("windows");
        return QList<D::BgWindow>{{kWindow, QStringLiteral("Peer %1"), QRect(10, 20, 801, 600), 77},
                                  {kWindow + 1, QString(), QRect(0, 0, 120, 130), 78}};
    };
    // Failure is a null image together with the error text; there is no separate success flag.
    h.screenshot = [](quint64 hwnd, QString *e) {
        g.calls << QStringLiteral("screenshot(%1)").arg(hwnd);
        *e = g.error;
        return g.ok ? g.picture : QImage();
    };
    // The recorded max is the bounded one: for a request of 1000000 the note ends in 500, which
    // shows that the limit is applied before the hook is reached.
    h.elements = [](quint64 hwnd, int max, QString *e) {
        g.calls << QStringLiteral("elements(%1,%2)").arg(hwnd).arg(max);
        *e = g.error;
        return g.ok ? g.elements : QList<D::BgElement>();
    };
    h.clickElement = [](const QString &id, QString *action, QString *e) {
        g.calls << QStringLiteral("clickElement(%1)").arg(id);
        *action = g.action;
        *e = g.error;
        return g.ok;
    };
    h.setElementText = [](const QString &id, const QString &text, QString *e) {
        g.calls << QStringLiteral("setElementText(%1,%2)").arg(id, text);
        *e = g.error;
        return g.ok;
    };
    // Buttons arrive as numbers: 0 left, 1 right, 2 middle. The flag for a double click is noted
    // as 0 or 1, so a right single click at (7,9) in window 5 reads clickPoint(5,7,9,1,0).
    h.clickPoint = [](quint64 hwnd, int x, int y, int button, bool twice, QString *e) {
        g.calls << QStringLiteral("clickPoint(%1,%2,%3,%4,%5)").arg(hwnd).arg(x).arg(y).arg(button).arg(twice);
        *e = g.error;
        return g.ok;
    };
    // The step count is noted as received. A request for -100 is recorded as -100 although the
    // tool's answer speaks of -30.
    h.scroll = [](quint64 hwnd, int x, int y, int steps, bool horizontal, QString *e) {
        g.calls << QStringLiteral("scroll(%1,%2,%3,%4,%5)").arg(hwnd).arg(x).arg(y).arg(steps).arg(horizontal);
        *e = g.error;
        return g.ok;
    };
    // The three modifiers are noted as digits in the order ctrl, shift, alt: 110 is Ctrl+Shift,
    // 001 is Alt alone. The repeat count is the one asked for, not the bounded one in the answer.
    h.pressKey = [](quint64 hwnd, const QString &key, bool ctrl, bool shift, bool alt, int repeat, QString *e) {
        g.calls << QStringLiteral("pressKey(%1,%2,%3%4%5,%6)").arg(hwnd).arg(key).arg(ctrl).arg(shift).arg(alt).arg(repeat);
        *e = g.error;
        return g.ok;
    };
    h.typeText = [](quint64 hwnd, const QString &text, QString *e) {
        g.calls << QStringLiteral("typeText(%1,%2)").arg(hwnd).arg(text);
        *e = g.error;
        return g.ok;
    };
    // Hands over the whole record at once. The recogniser is not part of it and has its own
    // setter, so a test that wants neither has to clear both.
    D::setBackgroundHooks(std::move(h));
    D::setOcrHook([](const QPixmap &picture, QList<D::OcrTextBox> *boxes, QString *e, int timeoutMs) {
        // Notes the picture's size and the time limit, which proves that the screenshot's image
        // reached the recogniser unscaled.
        g.calls << QStringLiteral("ocr(%1x%2,%3)").arg(picture.width()).arg(picture.height()).arg(timeoutMs);
        *boxes = g.boxes;
        *e = g.error;
        // Separate from g.ok because background_ocr uses two hooks in turn: the screenshot has to
        // succeed before a failing recogniser can be seen.
        return g.ocrOk;
    });
}

// Turns a row's JSON text into tool arguments. Text that does not parse gives an empty object and
// no error, so a slip in a row shows up as a missing argument.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The order matters: catalogue() compares this list with a slice of the real tool list. A tool
// added to the family has to be entered here at the same position.
const QStringList kTools{"background_start",    "background_stop",  "background_launch",
                         "background_windows",  "background_screenshot", "background_elements",
                         "background_click",    "background_ocr",   "background_scroll",
                         "background_type",     "background_press_key"};

} // namespace

// Each test scripts g, sends a tool call through call() and then looks at two things: the text
// that came back, for the wording, and g.calls, for what reached the hooks and in which order.
// Functions ending in _data supply the rows for the test of the same name.
class TestBackgroundTools : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;

    // Goes through the dispatcher as an external client would, not straight to a tool. The
    // argument check against the schema and the screenshot permission therefore take part in the
    // answers.
    QJsonObject call(const QString &tool, const QJsonObject &args = {})
    {
        return D::instance().dispatch(QStringLiteral("external_mcp"), tool, args);
    }
    // Settings go to the dispatcher under this test's own data directory. init() passes an empty
    // map, because screenshot() and ocr() run after catalogue() and need the permission that it
    // withdraws.
    void setConfig(const QVariantMap &values) { test::setDispatcherConfig(m_home.dataDir(), values); }

private Q_SLOTS:
    // Runs once, before the first init(). The tools are registered while no hook is installed yet
    // and are not registered again when the hooks change, so a tool has to consult the hooks at
    // the time of the call.
    void initTestCase()
    {
        // Fixes the lock state, so the results do not depend on whether the machine running the
        // tests is locked.
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
        platform::WindowProps editor;
        editor.id = 100;
        editor.title = QStringLiteral("Editor");
        editor.className = QStringLiteral("editor");
        editor.mapped = true;
        editor.frameRect = QRect(0, 0, 800, 600);
        editor.windowTypes = {QStringLiteral("NORMAL")};
        platform::fake::windows().addWindow(editor);
        // Has to match the id given to the editor window above, which makes that window the active
        // one of the fake platform.
        platform::fake::windows().active = 100;
        QVERIFY(StorageService::instance().initialize());
        D::instance().registerBuiltinTools();
    }

    // Runs before each test function and before each data row. Reinstalling the hooks is needed as
    // well as resetting g, since some tests remove or replace them.
    void init()
    {
        setConfig({});
        g = Script();
        installHooks();
    }

    // Without the hook record (the headless mode) every tool says so, whatever it is given
    // of what it takes.
    void headlessModeIsUnavailable()
    {
        D::setBackgroundHooks({});
        D::setOcrHook({});
        // A pool of values from which the loop below picks. The path is never started, as the
        // launch hook has just been removed.
        const QJsonObject given = parse(R"({"hwnd":1,"id":"el_1","text":"x","key":"a","steps":1,"path":"/bin/true"})");
        QHash<QString, QJsonObject> schemas;
        // Collects the input schemas by tool name from the live catalogue, so the loop follows a
        // schema that gains or loses a property.
        for (const QJsonValue &t : McpToolDispatcher::instance().toolsList())
            schemas.insert(t.toObject().value(QStringLiteral("name")).toString(),
                           t.toObject().value(QStringLiteral("inputSchema")).toObject());
        for (const QString &tool : kTools) {
            QJsonObject args;
            // Passes on just the keys that the tool's own schema declares. A tool is not handed an
            // argument foreign to it, whose refusal could hide the answer under test.
            for (const QString &key : schemas.value(tool).value(QStringLiteral("properties")).toObject().keys())
                if (given.contains(key))
                    args.insert(key, given.value(key));
            const QJsonObject r = call(tool, args);
            QVERIFY(r.value(QStringLiteral("isError")).toBool());
            // background_ocr has to give this text too, although its recogniser is also gone: the
            // check for the desktop comes before the one for text recognition.
            QCOMPARE(textOf(r), QStringLiteral("Background mode is unavailable: the hidden desktop is a private display that "
                                               "the Vorpix program in the tray creates with Xvfb — this mode (the headless "
                                               "--mcp server) has no access to it, or Xvfb is not installed on this "
                                               "computer."));
        }
    }

    // A new hook record replaces the whole earlier one: lending only `available` leaves
    // no `running` or `windows` of the record before it, so the tools say the desktop is
    // not started and call nothing of the old record.
    void aNewHookRecordReplacesTheOldOne()
    {
        // A default record with one member set. The missing running hook has to count as "not
        // running", not as "unavailable" and not as a call into nothing.
        D::BackgroundHooks onlyAvailable;
        onlyAvailable.available = [] { return true; };
        D::setBackgroundHooks(onlyAvailable);
        const QJsonObject r = call(QStringLiteral("background_windows"));
        QVERIFY(r.value(QStringLiteral("isError")).toBool());
        QCOMPARE(textOf(r), QStringLiteral("Background mode is not running — call background_start first."));
        // The old record's windows hook would have left "windows" here, so an empty list proves
        // that it was dropped.
        QCOMPARE(g.calls, QStringList());
    }

    void catalogue()
    {
        // The list keeps the order for the position checks; the hash finds a tool's entry by name
        // for the checks that follow.
        QStringList names;
        QHash<QString, QJsonObject> byName;
        for (const QJsonValue &t : D::instance().toolsList()) {
            names << t.toObject().value(QStringLiteral("name")).toString();
            byName.insert(names.last(), t.toObject());
        }
        // Directly after the history tools (the first family, eight tools).
        QCOMPARE(names.indexOf(QStringLiteral("background_start")), 8);
        // Takes as many names as kTools has, 11, from index 8 on. A tool moved, dropped or slipped
        // in between makes the two lists differ.
        QCOMPARE(names.mid(8, kTools.size()), kTools);
        for (const QString &tool : kTools) {
            // Four tools count as reading. Starting, stopping, launching, clicking, scrolling,
            // typing and pressing keys change something and must not carry the hint.
            const bool reads = tool == QLatin1String("background_windows") || tool == QLatin1String("background_screenshot")
                               || tool == QLatin1String("background_elements") || tool == QLatin1String("background_ocr");
            const QJsonObject spec = byName.value(tool);
            // A missing hint reads as false here, so a tool that acts may either leave it out or
            // set it to false.
            QCOMPARE(spec.value(QStringLiteral("annotations")).toObject().value(QStringLiteral("readOnlyHint")).toBool(), reads);
            QCOMPARE(spec.value(QStringLiteral("inputSchema")).toObject().value(QStringLiteral("properties")).toObject()
                         .contains(QStringLiteral("max_edge")),
                     tool == QLatin1String("background_screenshot"));
        }
        // Screenshots off: the two tools that return what a window shows are refused.
        setConfig({{"ai/mcpAllowScreenshot", false}});
        for (const QString &tool : kTools) {
            // Several tools lack a required argument in this call and answer with some other
            // complaint. That does not matter: the test asks only whether the answer is the
            // screenshot refusal. Recognised text counts as window content, which is why
            // background_ocr has to be refused as well.
            const bool refused = textOf(call(tool, {{"hwnd", double(kWindow)}})).startsWith(QStringLiteral("Screenshot via AI is disabled"));
            QCOMPARE(refused, tool == QLatin1String("background_screenshot") || tool == QLatin1String("background_ocr"));
        }
    }

    // Each row gives a tool, the running state, the arguments, the beginning of the expected
    // answer and the exact hook calls. Rows with several things wrong at once show which check
    // comes first.
    void checksInOrder_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("calls");
        const QString notStarted = QStringLiteral("Background mode is not running — call background_start first.");
        // Both the desktop and the arguments are wrong here; the desktop has to be named, since a
        // client must start it before any argument can help.
        QTest::newRow("click, not running, no arguments") << "background_click" << false << QByteArray("{}") << notStarted << QStringList{};
        QTest::newRow("ocr, not running") << "background_ocr" << false << QByteArray(R"({"hwnd":5})") << notStarted << QStringList{};
        QTest::newRow("windows, not running") << "background_windows" << false << QByteArray("{}") << notStarted << QStringList{};
        // Launch leaves the running check to its hook.
        QTest::newRow("launch, not running") << "background_launch" << false << QByteArray(R"({"path":" /opt/app/run "})")
                                             << "Started \"run\" on the background desktop (pid=4242)." << QStringList{"launch(/opt/app/run|)"};
        // A window id written as its digits is that window.
        QTest::newRow("hwnd as digits") << "background_elements" << true << QByteArray(R"({"hwnd":"94850070347783"})")
                                        << "" << QStringList{"elements(94850070347783,120)"};
        // Zero is a valid number for the schema but no window, so it is answered like a missing id
        // and the hook is not called.
        QTest::newRow("hwnd 0") << "background_elements" << true << QByteArray(R"({"hwnd":0})")
                                << "Missing 'hwnd' (from background_windows)" << QStringList{};
        // The path is trimmed before it is tested, so blanks count as no path. The same trimming
        // turns " /opt/app/run " into "/opt/app/run" in the launch row above.
        QTest::newRow("path of blanks") << "background_launch" << true << QByteArray(R"({"path":"  "})")
                                        << "Missing 'path' (the program to start" << QStringList{};
        // Refused by the schema check, whose wording differs from the tools' own "Missing ..."
        // answers. The same holds for the next two rows.
        QTest::newRow("scroll without steps") << "background_scroll" << true << QByteArray(R"({"hwnd":5})")
                                              << "Refused: invalid arguments for background_scroll — the required "
                                                 "argument 'steps' is missing."
                                              << QStringList{};
        QTest::newRow("type without text") << "background_type" << true << QByteArray("{}")
                                           << "Refused: invalid arguments for background_type — the required argument "
                                              "'text' is missing."
                                           << QStringList{};
        // Digits in a string are accepted, as the "30" of elements_data() shows; a word is not,
        // and is refused instead of falling back to the default of 120.
        QTest::newRow("elements, max in words") << "background_elements" << true << QByteArray(R"({"hwnd":5,"max":"many"})")
                                                << "Refused: invalid arguments for background_elements — 'max' must be a "
                                                   "whole number, not the string \"many\"."
                                                << QStringList{};
        // With the text present the schema is satisfied, and the tool itself finds that neither an
        // element nor a window was named.
        QTest::newRow("type, neither mode") << "background_type" << true << QByteArray(R"({"text":"x"})")
                                            << "Needs 'id' (from background_elements: the value is set through AT-SPI" << QStringList{};
        QTest::newRow("key of blanks") << "background_press_key" << true << QByteArray(R"({"hwnd":5,"key":"  "})")
                                       << "Missing 'key' (e.g. enter/tab/esc/f5/a)" << QStringList{};
        // A blank id counts as none, and a window without x and y is not a point either, so both
        // ways of clicking are offered.
        QTest::newRow("click, neither mode") << "background_click" << true << QByteArray(R"({"id":"  ","hwnd":5})")
                                             << "Needs 'id' (from background_elements, preferred) or 'hwnd' + 'x' + 'y'" << QStringList{};
        // With x and y given the intent is clear, so the answer names just the missing window.
        QTest::newRow("click, point without hwnd") << "background_click" << true << QByteArray(R"({"x":1,"y":2})")
                                                   << "Coordinate mode also needs 'hwnd' (from background_windows)" << QStringList{};
    }
    void checksInOrder()
    {
        QFETCH(QString, tool);
        QFETCH(bool, running);
        QFETCH(QByteArray, args);
        QFETCH(QString, answer);
        QFETCH(QStringList, calls);
        // init() has already reset the script for this row, so the row's state is the one
        // difference from the defaults.
        g.running = running;
        const QString text = textOf(call(tool, parse(args.constData())));
        // Compares the beginning only, so hints that follow the first sentence may change freely.
        // The text is printed on failure, because the comparison alone would not show it.
        QVERIFY2(text.startsWith(answer), qPrintable(text));
        QCOMPARE(g.calls, calls);
    }

    void startAndStop()
    {
        // The sequence is a failed start, a good start, a stop while not running, a start while
        // running and a stop while running. The state changes only where the test sets it.
        g.running = false;
        g.ok = false;
        // The desktop's failure, written for the user, reaches the client in English.
        g.error = QStringLiteral("创建隐藏桌面失败: Xvfb exited");
        QCOMPARE(textOf(call(QStringLiteral("background_start"))),
                 QStringLiteral("Could not start background mode: Could not create the hidden desktop: Xvfb exited"));
        g.ok = true;
        const QString started = textOf(call(QStringLiteral("background_start")));
        // One line feed means exactly two lines: the message and a single line of advice.
        QCOMPARE(started.count(u'\n'), 1);
        QVERIFY(started.startsWith(QStringLiteral("Background mode started — ")));
        // The start before this succeeded, yet g.running is still false. The answer therefore
        // follows the running hook and not a memory of earlier calls.
        QCOMPARE(textOf(call(QStringLiteral("background_stop"))), QStringLiteral("Background mode was not running."));
        g.running = true;
        QCOMPARE(textOf(call(QStringLiteral("background_start"))),
                 QStringLiteral("Background mode is already running (this call changed nothing)."));
        // Stop calls the stop hook and nothing else.
        g.calls.clear();
        QCOMPARE(textOf(call(QStringLiteral("background_stop"))),
                 QStringLiteral("Background mode stopped: the processes started on its desktop (with their child "
                                "processes) were ended and the desktop was closed."));
        QCOMPARE(g.calls, QStringList{"stop"});
    }

    // The argument list reaches the hook as a list, never joined.
    void launchPassesTheListOn()
    {
        // The program's name in the answer is the part after the last separator, and a backslash
        // counts as one: C:\Apps\tool.exe gives tool.exe on this platform too.
        QCOMPARE(textOf(call(QStringLiteral("background_launch"),
                             {{"path", "C:\\Apps\\tool.exe"}, {"args", QJsonArray{"a b \"c\"", "", "x"}}})),
                 QStringLiteral("Started \"tool.exe\" on the background desktop (pid=4242).\nGUI apps take a few "
                                "seconds to show a window — poll background_windows."));
        QCOMPARE(g.calls, QStringList{"launch(C:\\Apps\\tool.exe|a b \"c\"||x)"});
        // Cleared so that the last comparison sees the second launch alone.
        g.calls.clear();
        g.ok = false;
        g.error = QStringLiteral("后台模式未启动(先调 background_start)");
        // The hook's message is in Chinese and the answer in English, so the dispatcher translates
        // it before adding its own beginning.
        QCOMPARE(textOf(call(QStringLiteral("background_launch"), {{"path", "/bin/app"}, {"args", QJsonArray{}}})),
                 QStringLiteral("Could not start it on the background desktop: Background mode not started; call "
                                "background_start first"));
        QCOMPARE(g.calls, QStringList{"launch(/bin/app|)"});
    }

    void windowsListing()
    {
        const QString text = textOf(call(QStringLiteral("background_windows")));
        // The ids are joined in with plus signs, because the expected text contains a literal %1
        // from the window title and arg() would overwrite that instead.
        const QString w1 = QString::number(kWindow), w2 = QString::number(kWindow + 1);
        // The whole answer is compared, JSON included. QJsonObject sorts its keys, hence h, hwnd,
        // pid, title, w. The ids must appear with all their digits, as a client sends them back
        // unchanged.
        QCOMPARE(text, QStringLiteral("2 window(s) on the background desktop:\n  · \"Peer %1\"  801x600  hwnd=") + w1
                           + QStringLiteral(" pid=77\n  · \"\"  120x130  hwnd=") + w2
                           + QStringLiteral(" pid=78\n\nNote: sizes are **physical pixels** (that desktop has no DPI "
                                            "scaling). See a window with background_screenshot{hwnd}.\n"
                                            "JSON: [{\"h\":600,\"hwnd\":")
                           + w1 + QStringLiteral(",\"pid\":77,\"title\":\"Peer %1\",\"w\":801},{\"h\":130,\"hwnd\":") + w2
                           + QStringLiteral(",\"pid\":78,\"title\":\"\",\"w\":120}]"));
    }

    // The second column is the limit the hook must receive, not the one the client wrote.
    void elements_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<int>("asked");
        QTest::newRow("default") << QByteArray("{}") << 120;
        QTest::newRow("string") << QByteArray(R"({"max":"30"})") << 30;
        // Bounded like the foreground listing.
        QTest::newRow("zero") << QByteArray(R"({"max":0})") << 120;
        // Zero and negative limits mean the default of 120; they are not raised to 1. At the upper
        // end the value is cut: 1000000 becomes 500.
        QTest::newRow("negative") << QByteArray(R"({"max":-5})") << 120;
        QTest::newRow("huge") << QByteArray(R"({"max":1000000})") << 500;
    }
    void elements()
    {
        QFETCH(QByteArray, args);
        QFETCH(int, asked);
        // One enabled element with a pattern and one disabled without, so both forms of a listing
        // line appear. The %1 in the first name has to come out untouched.
        g.elements = {{QStringLiteral("el_0"), QStringLiteral("OK %1"), QStringLiteral("Button"), {QStringLiteral("Invoke")}, true},
                      {QStringLiteral("el_1"), QStringLiteral("Later"), QStringLiteral("Button"), {}, false}};
        QJsonObject a = parse(args.constData());
        // Added here because the window id is a constant of the code and not part of the rows'
        // text.
        a.insert(QStringLiteral("hwnd"), double(kWindow));
        const QString text = textOf(call(QStringLiteral("background_elements"), a));
        QCOMPARE(g.calls, QStringList{QStringLiteral("elements(%1,%2)").arg(kWindow).arg(asked)});
        QVERIFY2(text.startsWith(QStringLiteral("2 interactive element(s):\n  [el_0] Button \"OK %1\"\n  [el_1] Button "
                                                "\"Later\" (disabled)\n")),
                 qPrintable(text));
        // Only the beginning and the end are fixed; the advice between the listing and the JSON is
        // left open. The JSON names the patterns, which the readable lines leave out.
        QVERIFY(text.endsWith(QStringLiteral("JSON: [{\"controlType\":\"Button\",\"enabled\":true,\"id\":\"el_0\",\"name\":\"OK %1\","
                                             "\"patterns\":[\"Invoke\"]},{\"controlType\":\"Button\",\"enabled\":false,\"id\":\"el_1\","
                                             "\"name\":\"Later\",\"patterns\":[]}]")));
    }

    void emptyListings()
    {
        // The hook succeeds with no elements and no error, so the answer explains why a window may
        // have none and points to another tool.
        QCOMPARE(textOf(call(QStringLiteral("background_elements"), {{"hwnd", double(kWindow)}})),
                 QStringLiteral("No interactive elements in this window (custom-drawn or canvas UIs may publish no "
                                "controls on the accessibility bus); look at it with background_screenshot instead."));
        // g.ok stays true, so the list is just as empty as before. The error text alone tells a
        // failed query from a window without controls, and it is passed on as it is.
        g.error = QStringLiteral("Element list failed: x");
        QCOMPARE(textOf(call(QStringLiteral("background_elements"), {{"hwnd", double(kWindow)}})), g.error);
    }

    void screenshot()
    {
        // Uneven sides, so a swapped, rounded or scaled size would be noticed in the decoded
        // image.
        g.picture = test::solidImage({321, 123}, Qt::blue);
        const QJsonObject r = call(QStringLiteral("background_screenshot"), {{"hwnd", double(kWindow)}});
        const QJsonArray content = r.value(QStringLiteral("content")).toArray();
        // The image is the sole content item; no text goes with it. On success the isError key is
        // absent altogether, not set to false.
        QCOMPARE(content.size(), 1);
        QCOMPARE(test::imageOf(r).size(), QSize(321, 123));
        QVERIFY(!r.contains(QStringLiteral("isError")));
        // The hook returns a null image without a reason, so the tool supplies its own
        // explanation. Once the hook gives a reason, below, that replaces it.
        g.ok = false;
        QCOMPARE(textOf(call(QStringLiteral("background_screenshot"), {{"hwnd", double(kWindow)}})),
                 QStringLiteral("Capture failed (the window may have closed; background_windows lists those still "
                                "there)."));
        g.error = QStringLiteral("窗口无效或已关闭");
        QCOMPARE(textOf(call(QStringLiteral("background_screenshot"), {{"hwnd", double(kWindow)}})),
                 QStringLiteral("Capture failed: Window invalid or closed"));
    }

    // The middle column is the hook call as installHooks() notes it: window, x, y, button number,
    // double flag.
    void clicks_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("answer");
        // An id wins over a complete point given with it, and is trimmed before use. clickPoint
        // must not be called as well.
        QTest::newRow("element first") << QByteArray(R"({"id":" el_3 ","hwnd":5,"x":1,"y":2})") << "clickElement(el_3)"
                                       << "Ran the default action on element el_3 on the background desktop. Confirm "
                                          "the change with background_screenshot.";
        // Covers two liberties at once: the button's name in capitals and x as a string. Both
        // arrive as numbers, 7 for x and 1 for the right button.
        QTest::newRow("RIGHT") << QByteArray(R"({"hwnd":5,"x":"7","y":9,"button":"RIGHT"})") << "clickPoint(5,7,9,1,0)"
                               << "Sent a right click to the background window at (7,9).";
        // A button written with a blank is that button (it was sent as a left click).
        QTest::newRow("blank right") << QByteArray(R"({"hwnd":5,"x":0,"y":0,"button":" right"})") << "clickPoint(5,0,0,1,0)"
                                     << "Sent a right click to the background window at (0,0).";
        QTest::newRow("middle double") << QByteArray(R"({"hwnd":5,"x":3,"y":4,"button":"middle","double":true})")
                                       << "clickPoint(5,3,4,2,1)" << "Sent a middle double-click to the background window at (3,4).";
        // A flag written as a word is that flag.
        QTest::newRow("double as a word") << QByteArray(R"({"hwnd":5,"x":3,"y":4,"double":"true"})")
                                          << "clickPoint(5,3,4,0,1)" << "Sent a left double-click to the background window at (3,4).";
        // A blank id must not block the point mode; the button defaults to left, 0, and the click
        // to a single one.
        QTest::newRow("blank id, point") << QByteArray(R"({"id":"  ","hwnd":5,"x":3,"y":4})") << "clickPoint(5,3,4,0,0)"
                                         << "Sent a left click to the background window at (3,4).";
    }
    void clicks()
    {
        QFETCH(QByteArray, args);
        QFETCH(QString, call);
        QFETCH(QString, answer);
        // Written with this-> because the fetched variable call hides the method of that name.
        const QString text = textOf(this->call(QStringLiteral("background_click"), parse(args.constData())));
        QVERIFY2(text.startsWith(answer), qPrintable(text));
        QCOMPARE(g.calls, QStringList{call});
        // The failures carry the hook's words, in English.
        g.ok = false;
        g.error = QStringLiteral("坐标 (900,0) 超出窗口范围 801x600");
        const QString failed = textOf(this->call(QStringLiteral("background_click"), parse(args.constData())));
        // The same arguments are sent again with a failing hook. Which beginning is expected
        // follows from the row's call, as the two ways of clicking word their failures
        // differently. The numbers from the Chinese message have to survive the translation.
        QVERIFY2(failed.startsWith(call.startsWith(QLatin1String("clickElement")) ? QStringLiteral("Click failed: ")
                                                                                 : QStringLiteral("Click at the point failed: "))
                     && failed.contains(QStringLiteral("The point (900,0) is outside the window (801x600)")),
                 qPrintable(failed));
    }

    // @W@ stands for kWindow in both the arguments and the expected call; scrolls() puts the
    // digits in before parsing.
    void scrolls_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("answer");
        // The window's centre by default (801 × 600 → 400, 300).
        QTest::newRow("centre") << QByteArray(R"({"hwnd":@W@,"steps":-2})")
                                << "scroll(@W@,400,300,-2,0)" << "Sent -2 vertical wheel step(s) to the background window at (400,300).";
        // A point needs both coordinates. With x alone the 5 is ignored and the window's centre is
        // used for both.
        QTest::newRow("lone x") << QByteArray(R"({"hwnd":@W@,"steps":1,"x":5,"horizontal":true})")
                                << "scroll(@W@,400,300,1,1)" << "Sent 1 horizontal wheel step(s) to the background window at (400,300).";
        // Window 5 is not in the list of the windows hook, so there is no size to halve and the
        // point is (0,0). The scroll is still sent.
        QTest::newRow("unlisted window") << QByteArray(R"({"hwnd":5,"steps":3})") << "scroll(5,0,0,3,0)"
                                         << "Sent 3 vertical wheel step(s) to the background window at (0,0).";
        // What is sent, not what was asked: the desktop scrolls at most 30 notches.
        QTest::newRow("beyond 30") << QByteArray(R"({"hwnd":5,"steps":-100,"x":1,"y":1})") << "scroll(5,1,1,-100,0)"
                                   << "Sent -30 vertical wheel step(s) to the background window at (1,1).";
    }
    void scrolls()
    {
        QFETCH(QByteArray, args);
        QFETCH(QString, call);
        QFETCH(QString, answer);
        args.replace("@W@", QByteArray::number(kWindow));
        call.replace(QStringLiteral("@W@"), QString::number(kWindow));
        const QString text = textOf(this->call(QStringLiteral("background_scroll"), parse(args.constData())));
        QVERIFY2(text.startsWith(answer), qPrintable(text));
        // Looks at the last call only: where the centre is needed, the windows hook has been asked
        // for the size first and stands before the scroll in the list.
        QCOMPARE(g.calls.last(), call);
    }

    void typing()
    {
        // Longer than the answer quotes: the hook must receive all 100 characters, while the
        // answer shows the first 60.
        const QString hundred = QString(100, u'x');
        const QString set = textOf(call(QStringLiteral("background_type"), {{"id", "el_2"}, {"text", hundred}, {"hwnd", 5}}));
        QVERIFY(set.startsWith(QStringLiteral("Set the value of element el_2 to \"%1\".\n").arg(QString(60, u'x'))));
        QCOMPARE(g.calls, QStringList{QStringLiteral("setElementText(el_2,%1)").arg(hundred)});
        // A failed element write does not fall back to typing.
        g.calls.clear();
        g.ok = false;
        g.error = QStringLiteral("Element has no editable text (type it with keystrokes instead)");
        QVERIFY(textOf(call(QStringLiteral("background_type"), {{"id", "el_2"}, {"text", ""}, {"hwnd", 5}}))
                    .startsWith(QStringLiteral("Setting the value failed: Element has no editable text (type it with "
                                               "keystrokes instead)\n")));
        // A window was given too, so typing would have been possible. The single entry shows that
        // it was not tried after the failed write.
        QCOMPARE(g.calls, QStringList{"setElementText(el_2,)"});
        g.calls.clear();
        g.ok = true;
        // Without an id the text goes to the window key by key, and the line feed in it reaches
        // the hook unchanged.
        const QString typed = textOf(call(QStringLiteral("background_type"), {{"hwnd", 5}, {"text", "a\nb"}}));
        QVERIFY(typed.startsWith(QStringLiteral("Typed \"a\nb\" key by key into the **focused control** of the background "
                                                "window.")));
        // Real key presses here: no remark that key-downs are missing.
        QVERIFY(!typed.contains(QStringLiteral("WM_CHAR")));
        QVERIFY(typed.contains(QStringLiteral("⚠️ Only delivery is certain")));
        QCOMPARE(g.calls, QStringList{"typeText(5,a\nb)"});
    }

    void keys_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("modifierNote");
        // The key's name is trimmed but keeps its capital letter, in the hook call as well as in
        // the answer.
        QTest::newRow("trimmed") << QByteArray(R"({"hwnd":5,"key":" Enter "})") << "pressKey(5,Enter,000,1)"
                                 << "Sent the key Enter to the focused control" << false;
        QTest::newRow("ctrl shift") << QByteArray(R"({"hwnd":5,"key":"s","ctrl":true,"shift":true})") << "pressKey(5,s,110,1)"
                                    << "Sent the key Ctrl+Shift+s to the focused control" << true;
        // A flag written as a word is that flag.
        QTest::newRow("ctrl as a word") << QByteArray(R"({"hwnd":5,"key":"s","ctrl":"true"})") << "pressKey(5,s,100,1)"
                                        << "Sent the key Ctrl+s to the focused control" << true;
        QTest::newRow("three") << QByteArray(R"({"hwnd":5,"key":"down","repeat":3})") << "pressKey(5,down,000,3)"
                               << "Sent the key down ×3 to the focused control" << false;
        // The hook receives the 0 as it is, while the answer speaks of the key without a count, as
        // it does for a single press.
        QTest::newRow("zero") << QByteArray(R"({"hwnd":5,"key":"down","repeat":0})") << "pressKey(5,down,000,0)"
                              << "Sent the key down to the focused control" << false;
        // What is sent: at most 20 presses.
        QTest::newRow("fifty") << QByteArray(R"({"hwnd":5,"key":"tab","repeat":50,"alt":true})") << "pressKey(5,tab,001,50)"
                               << "Sent the key Alt+tab ×20 to the focused control" << true;
    }
    void keys()
    {
        QFETCH(QByteArray, args);
        QFETCH(QString, call);
        QFETCH(QString, answer);
        QFETCH(bool, modifierNote);
        const QString text = textOf(this->call(QStringLiteral("background_press_key"), parse(args.constData())));
        QVERIFY2(text.startsWith(answer), qPrintable(text));
        QCOMPARE(g.calls, QStringList{call});
        // The remark about modifiers has to appear with Ctrl, Shift or Alt and stay away without
        // them, so plain keys get a shorter answer.
        QCOMPARE(text.contains(QStringLiteral("modifier keys are really pressed on the hidden desktop")), modifierNote);
        QVERIFY(!text.contains(QStringLiteral("🔴")));
    }

    void ocr()
    {
        g.picture = test::solidImage({400, 300}, Qt::white);
        // The first box is given by its corners, which QRect includes: 10 to 21 and 5 to 6. Its
        // centre is 31/2 = 15 and 11/2 = 5, rounded down. Adding half the width of 12 to the left
        // edge would give 16. The second box spans 100 to 149 and 100 to 119, hence (124,109).
        g.boxes = {{QStringLiteral("OK"), QRect(QPoint(10, 5), QPoint(21, 6))},
                   {QStringLiteral("Cookie %1"), QRect(100, 100, 50, 20)},
                   {QStringLiteral("Submit"), QRect(200, 200, 80, 30)}};
        const QString all = textOf(call(QStringLiteral("background_ocr"), {{"hwnd", double(kWindow)}}));
        QVERIFY2(all.startsWith(QStringLiteral("3 piece(s) of text in the background window (coordinates = the text's "
                                               "centre, already what background_click takes — pass them **without any "
                                               "conversion**):\n  \"OK\" → (15,5)\n  \"Cookie %1\" → (124,109)\n  "
                                               "\"Submit\" → (239,214)\n")),
                 qPrintable(all));
        QVERIFY(all.contains(QStringLiteral("background_click{hwnd:%1, x:…, y:…}").arg(kWindow)));
        // The capture comes first and its picture goes to the recogniser, with a limit of 20000
        // ms.
        QCOMPARE(g.calls, (QStringList{QStringLiteral("screenshot(%1)").arg(kWindow), "ocr(400x300,20000)"}));
        // The filter is trimmed, ignores case and matches inside a word: "ok" finds "OK" and also
        // "Cookie %1", but not "Submit".
        const QString filtered = textOf(call(QStringLiteral("background_ocr"), {{"hwnd", double(kWindow)}, {"text", " ok "}}));
        QVERIFY2(filtered.startsWith(QStringLiteral("2 piece(s) of text matching \"ok\" in the background window")),
                 qPrintable(filtered));
        QVERIFY(!filtered.contains(QStringLiteral("Submit")));
        // The count is the one before filtering, which tells the client that recognition worked
        // and the filter was at fault.
        QCOMPARE(textOf(call(QStringLiteral("background_ocr"), {{"hwnd", double(kWindow)}, {"text", "zzz"}})),
                 QStringLiteral("Recognised 3 piece(s) of text, but none contains \"zzz\". Leave out the text argument "
                                "to see them all."));
        g.boxes.clear();
        QCOMPARE(textOf(call(QStringLiteral("background_ocr"), {{"hwnd", double(kWindow)}})),
                 QStringLiteral("No text was recognised in the background window (a purely graphical UI? Look at it "
                                "with background_screenshot)."));
        // The screenshot still succeeds, as g.ok is untouched, so the failure comes from the
        // recogniser.
        g.ocrOk = false;
        g.error = QStringLiteral("OCR timeout");
        QCOMPARE(textOf(call(QStringLiteral("background_ocr"), {{"hwnd", double(kWindow)}})), QStringLiteral("OCR failed: OCR timeout"));
        // No recogniser installed: said before the arguments are read.
        D::setOcrHook({});
        // The desktop hooks are still installed and running, so this answer is about text
        // recognition and differs from the one in headlessModeIsUnavailable().
        QCOMPARE(textOf(call(QStringLiteral("background_ocr"), {{"hwnd", double(kWindow)}})),
                 QStringLiteral("OCR is unavailable (no text recognition is installed in this process)."));
    }
};

// The OCR hook takes a QPixmap, which needs a GUI application object; this macro creates one when
// the Qt GUI module is in use. The moc include below is needed because the Q_OBJECT class is
// defined in a source file.
QTEST_MAIN(TestBackgroundTools)
#include "tst_backgroundtools.moc"
