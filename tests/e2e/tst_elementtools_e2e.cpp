// The element and input tools end to end: the official MCP SDK client runs inside an
// xterm (so the terminal is the client's own host window), starts the sidecar
// vorpix-mcp, and drives the real program on the private display and accessibility
// bus against real Qt and GTK programs: the element test program, zenity and the
// xterm itself. What each call did is read from outside: the programs' own output,
// the X server (pointer, window state), the audit table.

#include "a11ypeer.h"
#include "mcpe2e.h"

#include <QDir>
#include <QJsonArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSettings>

using namespace vorpix;
using test::imageOf;
using test::textOf;
using test::xdotool;

namespace {

// Serves three purposes: the title the peer's window is found by, the title_contains target that
// callPeer() adds, and the name expected inside the program's refusals. All of them break if it
// differs from the title the peer sets.
const QString kPeerTitle = QStringLiteral("Vorpix Elements Peer");
// Given to xterm with -T, so that findWindow() can find the terminal and the refusal texts can be
// compared with a known title.
const QString kClientTitle = QStringLiteral("Vorpix MCP Client");

// The SDK client as a line-driven peer inside an xterm, talking to the test over a
// local socket: its launching chain (vorpix-mcp ← node ← xterm) is what a real
// client in a terminal has.
class XtermClient {
public:
    // The server listens before xterm starts, because the driver gets the socket's path through
    // its environment and connects by itself. True means that the driver has connected and its
    // first line began with "tools "; call() may be used only after that.
    bool start(const QString &home, const QProcessEnvironment &programEnv)
    {
        const QString path = m_dir.filePath(QStringLiteral("driver.sock"));
        if (!m_server.listen(path))
            return false;
        // Starts empty, so the terminal and the client in it get just the listed variables (each
        // one only if the program's environment has it) and the four set below, not the rest of
        // the test's own environment.
        QProcessEnvironment env;
        for (const char *k : {"DISPLAY", "LOGNAME", "PATH", "SHELL", "USER", "VORPIX_SOCKET_DIR"})
            if (programEnv.contains(QLatin1String(k)))
                env.insert(QLatin1String(k), programEnv.value(QLatin1String(k)));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("TERM"), QStringLiteral("xterm"));
        env.insert(QStringLiteral("VORPIX_MCP_CLIENT_MODULES"), QStringLiteral(VORPIX_MCP_CLIENT_MODULES));
        env.insert(QStringLiteral("VORPIX_MCP_DRIVER_SOCKET"), path);
        m_xterm.setProcessEnvironment(env);
        // What xterm and its children write to the standard error they inherit shows up directly
        // in the test's own output.
        m_xterm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // xterm takes everything after -e as the command to run, so -e and the driver's arguments
        // must stay last. The requested position has its top at y=650, below the points (1500, 40)
        // and (1500, 300) that clicksAtPoints() uses.
        m_xterm.start(QStringLiteral("xterm"),
                      {QStringLiteral("-T"), kClientTitle, QStringLiteral("-geometry"), QStringLiteral("80x12+1100+650"),
                       QStringLiteral("-e"), QStringLiteral(VORPIX_NODE), QStringLiteral(VORPIX_MCP_DRIVER),
                       QStringLiteral(VORPIX_SIDECAR)});
        if (!m_xterm.waitForStarted(test::scaledMs(10000)) || !m_server.waitForNewConnection(test::scaledMs(30000)))
            return false;
        // The socket stays a child of m_server, which deletes it, so this class only borrows the
        // pointer.
        m_socket = m_server.nextPendingConnection();
        return m_socket && readLine(test::scaledMs(30000)).startsWith("tools ");
    }
    // The connection is closed before the wait, so the driver can see its end while xterm still
    // has up to 10 seconds (scaled) to finish; kill() is for a terminal that is still there after
    // that.
    ~XtermClient()
    {
        if (m_socket)
            m_socket->disconnectFromServer();
        if (!m_xterm.waitForFinished(test::scaledMs(10000)))
            m_xterm.kill();
    }
    // One request is one line of JSON and one line comes back. Answers carry no number to match
    // them with a request, so a call has to be complete before the next one starts.
    QJsonObject call(const QString &name, const QJsonObject &args = {})
    {
        // Compact matters here: the indented form has line breaks inside the object, and a line
        // break is what ends a request.
        m_socket->write(QJsonDocument(QJsonObject{{"name", name}, {"arguments", args}}).toJson(QJsonDocument::Compact) + '\n');
        m_socket->flush();
        // If no full line comes in time, the text does not parse and the result is an empty
        // object, so the caller's check of the answer's text is what fails.
        return QJsonDocument::fromJson(readLine(test::scaledMs(130000))).object();
    }
    qint64 pid() const { return m_xterm.processId(); }

private:
    // Waits in slices of at most 100 ms, so the total time is checked between them and a line that
    // arrives in several pieces is put together before it is read. The result has no line break;
    // without a socket it is empty.
    QByteArray readLine(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (m_socket && !m_socket->canReadLine() && t.elapsed() < ms)
            m_socket->waitForReadyRead(100);
        return m_socket ? m_socket->readLine().trimmed() : QByteArray();
    }
    // Holds the socket file. As the first member it is destroyed last, after the process and the
    // server that use the folder.
    QTemporaryDir m_dir;
    QLocalServer m_server;
    // Null until start() has accepted the driver's connection; the destructor allows for that,
    // call() does not.
    QLocalSocket *m_socket = nullptr;
    QProcess m_xterm;
};

// Brings a window to the front as a user would, and waits until the window manager
// names it the active window (what the program's automation gate reads; xdotool's own
// wait can end before the manager has updated that).
bool activate(quint64 window)
{
    return xdotool({QStringLiteral("windowactivate"), QString::number(window)})
        && QTest::qWaitFor([window] { return platform::windows().activeWindow() == window; }, test::scaledMs(10000));
}

// Asks the X server through xdotool instead of the program under test, so the program's claim that
// the cursor did not move is checked independently.
QPoint mouseLocation()
{
    QByteArray out;
    xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")}, &out);
    QHash<QString, int> v;
    // Each line is NAME=number: "X=1500" and "Y=40" give (1500, 40). A name that is not in the
    // output becomes -1, which is no point on the screen.
    for (const QString &line : QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts))
        v.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
    return {v.value(QStringLiteral("X"), -1), v.value(QStringLiteral("Y"), -1)};
}

// Reads the state that the window manager keeps on the window, where HIDDEN stands for minimised.
// An xprop that does not finish in time also gives false.
bool windowIsHidden(quint64 window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")});
    return xprop.waitForFinished(test::scaledMs(10000)) && xprop.readAllStandardOutput().contains("_NET_WM_STATE_HIDDEN");
}

// The click point of a listed element, from a line "  [el_N] Type "Name" @x,y".
QPoint listedPoint(const QString &listing, const QString &type, const QString &name, QString *id = nullptr)
{
    // The name is escaped and matches literally, while the type goes in as a pattern. For Button
    // and OK, the line [el_7] Button "OK" @410,220 gives the id el_7 and the point (410, 220).
    // With two elements of the same type and name, the first one listed wins.
    const QRegularExpression line(QStringLiteral("\\[(el_\\d+)\\] %1 \"%2\" @(-?\\d+),(-?\\d+)")
                                      .arg(type, QRegularExpression::escape(name)));
    const QRegularExpressionMatch m = line.match(listing);
    // Callers test x() >= 0 to see whether the element was listed; *id keeps its old value when it
    // was not.
    if (!m.hasMatch())
        return {-1, -1};
    if (id)
        *id = m.captured(1);
    return {m.captured(2).toInt(), m.captured(3).toInt()};
}

} // namespace

// One peer, one program and one client serve the whole run, and Qt Test runs the slots in the
// order they are declared. A test that brings another window to the front or minimises the peer
// must activate m_peerWindow before it ends, since the next one relies on it.
// screenshotSwitchCoversTheListing() has to stay last: it leaves the screenshot switch off.
class TestElementToolsE2E : public QObject {
    Q_OBJECT

    std::unique_ptr<test::A11yPeer> m_peer;
    quint64 m_peerWindow = 0;
    // The canvas in desktop coordinates, read once in initTestCase() from the peer's output. It
    // holds as long as the peer's window is not moved.
    QRect m_canvas;
    test::Program m_vorpix;
    XtermClient m_client;
    quint64 m_clientWindow = 0;

    QJsonObject call(const QString &name, QJsonObject args = {})
    {
        return m_client.call(name, args);
    }
    // Takes the arguments by value and adds the peer's title as the target, so the caller's object
    // is unchanged and a title_contains already in it is replaced.
    QJsonObject callPeer(const QString &name, QJsonObject args = {})
    {
        args.insert(QStringLiteral("title_contains"), kPeerTitle);
        return m_client.call(name, args);
    }
    // Asks for a new listing each time, so the points and ids taken from it belong to the window
    // as it is now.
    QString listing() { return textOf(callPeer(QStringLiteral("list_ui_elements"))); }
    // A mark in the peer's output: taken before an action and given to peerLinesFrom() afterwards,
    // it keeps equal lines from earlier steps out of the check.
    int peerLines() { return int(m_peer->lines().size()); }
    // The peer's lines from `from` on that start with `prefix`.
    QStringList peerLinesFrom(int from, const QString &prefix)
    {
        QStringList out;
        for (const QString &l : m_peer->lines().mid(from))
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    bool waitForPeerLine(const QString &line, int ms = test::scaledMs(10000)) { return m_peer->waitForLine(line, ms); }
    // The program's database, read directly to see what the audit table holds.
    QString db() const { return test::mcpDataDir(m_vorpix) + QStringLiteral("/history.db"); }

private Q_SLOTS:
    // The order counts: the client gets the home and environment of the running program, so it
    // starts after it, and the peer is activated last because the program and the terminal opened
    // their windows in the meantime.
    void initTestCase()
    {
        m_peer = std::make_unique<test::A11yPeer>(QStringList{QStringLiteral("--elements")});
        m_peerWindow = m_peer->waitForWindow(kPeerTitle);
        QVERIFY(m_peerWindow);
        // The peer's window can be there before it has printed where its canvas is, so the line is
        // waited for separately; last() below needs at least one.
        QVERIFY(QTest::qWaitFor([this] { return !peerLinesFrom(0, QStringLiteral("canvas at ")).isEmpty(); }, test::scaledMs(10000)));
        // For example, "canvas at 40,300 320x200" becomes a rectangle at (40, 300), 320 wide and
        // 200 high.
        static const QRegularExpression kCanvas(QStringLiteral("^canvas at (-?\\d+),(-?\\d+) (\\d+)x(\\d+)$"));
        const QRegularExpressionMatch c = kCanvas.match(peerLinesFrom(0, QStringLiteral("canvas at ")).last());
        m_canvas = QRect(c.captured(1).toInt(), c.captured(2).toInt(), c.captured(3).toInt(), c.captured(4).toInt());
        // If the line has another form, all four captures are empty and read as 0, which makes an
        // invalid rectangle, so a changed format stops the run here and not in a later click.
        QVERIFY(m_canvas.isValid());
        // The macro's text continues the configuration directly under the [ai] heading, so its
        // keys land in that section.
        QVERIFY2(test::startForMcp(m_vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED), m_vorpix.out.constData());
        QVERIFY(m_client.start(m_vorpix.home.path(), m_vorpix.env));
        m_clientWindow = test::findWindow(kClientTitle);
        QVERIFY(QTest::qWaitFor([this] { return (m_clientWindow = test::findWindow(kClientTitle)) != 0; }, test::scaledMs(10000)));
        QVERIFY(activate(m_peerWindow));
    }
    // Runs after every test function; the program's last 4000 bytes of output are printed only for
    // one that failed.
    void cleanup()
    {
        if (QTest::currentTestFailed())
            qInfo().noquote() << "program output:\n" + QString::fromUtf8(m_vorpix.out.right(4000));
    }

    // A click on a control is its own action (the pointer stays), a click on a surface
    // without controls a real one; the bare desktop is refused unless asked for.
    void clicksAtPoints()
    {
        const QPoint ok = listedPoint(listing(), QStringLiteral("Button"), QStringLiteral("OK"));
        QVERIFY(ok.x() >= 0);
        // Parks the pointer away from the button first. If it already stood on OK, an unchanged
        // position would not show that the click was made without it.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("1500"), QStringLiteral("40")}));
        const QPoint before = mouseLocation();
        const QJsonObject invoked = call(QStringLiteral("click"), {{"x", ok.x()}, {"y", ok.y()}});
        QVERIFY2(textOf(invoked).startsWith(QStringLiteral("Invoked Button \"OK\" via AT-SPI ")), qPrintable(textOf(invoked)));
        QVERIFY(textOf(invoked).contains(QStringLiteral("— cursor not moved (target window was focused).")));
        QVERIFY(waitForPeerLine(QStringLiteral("clicked OK")));
        QCOMPARE(mouseLocation(), before);

        // The two offsets differ so that mixing up x and y shows: with a canvas at (40, 300) the
        // point is (57, 323), while swapped offsets would give (63, 317).
        const QPoint onCanvas = m_canvas.topLeft() + QPoint(17, 23);
        const QJsonObject raw =
            call(QStringLiteral("click"), {{"x", onCanvas.x()}, {"y", onCanvas.y()}, {"raw", true}});
        QVERIFY2(textOf(raw).startsWith(QStringLiteral("left-click at (%1, %2) — delivered").arg(onCanvas.x()).arg(onCanvas.y())),
                 qPrintable(textOf(raw)));
        QVERIFY(waitForPeerLine(QStringLiteral("canvas press at %1,%2").arg(onCanvas.x()).arg(onCanvas.y())));
        // A raw click does move the pointer and the program puts it back afterwards, perhaps after
        // the peer has printed its line. So this comparison is retried, unlike the one after the
        // invoked button.
        QTRY_COMPARE(mouseLocation(), before);

        const QJsonObject desktop = call(QStringLiteral("click"), {{"x", 1500}, {"y", 300}});
        QVERIFY2(textOf(desktop).startsWith(QStringLiteral("Refused: point (1500, 300) is on the desktop/taskbar")),
                 qPrintable(textOf(desktop)));
        const QJsonObject allowed = call(QStringLiteral("click"), {{"x", 1500}, {"y", 300}, {"allow_desktop", true}});
        QVERIFY2(textOf(allowed).startsWith(QStringLiteral("left-click at (1500, 300) — delivered")), qPrintable(textOf(allowed)));
        // The window manager takes the focus from every window for a click on the bare
        // desktop; it is given back once that has happened.
        (void)QTest::qWaitFor([] { return platform::windows().activeWindow() == 0; }, test::scaledMs(5000));
        QVERIFY(activate(m_peerWindow));
    }

    void clicksByText()
    {
        // JSON numbers are doubles; an X window id has at most 32 bits and a double holds it
        // exactly.
        const QJsonObject hwnd{{"hwnd", double(m_peerWindow)}};
        QJsonObject save = hwnd;
        // Lower-case "save" has to find the button "Save", so this covers the search ignoring case
        // as well as the partial match.
        save.insert(QStringLiteral("text"), QStringLiteral("save"));
        save.insert(QStringLiteral("match"), QStringLiteral("contains"));
        const QString saved = textOf(call(QStringLiteral("click_text"), save));
        QVERIFY2(saved.startsWith(QStringLiteral("OK — clicked Button \"Save\"")), qPrintable(saved));
        QVERIFY(waitForPeerLine(QStringLiteral("clicked Save")));

        QJsonObject item = hwnd;
        item.insert(QStringLiteral("text"), QStringLiteral("Item"));
        // Two buttons are named "Item". Without an index the call must be an error that lists the
        // candidates and clicks neither of them.
        const QJsonObject ambiguous = call(QStringLiteral("click_text"), item);
        QVERIFY(ambiguous.value(QStringLiteral("isError")).toBool());
        QVERIFY2(textOf(ambiguous).startsWith(QStringLiteral("Ambiguous: 2 elements match 'Item' — pick one via "
                                                             "click_element_by_id\nCandidates:\n  [0] ")),
                 qPrintable(textOf(ambiguous)));
        // The index counts from 0 like the candidate list, so 1 is the second button, the one that
        // prints "clicked Item 2".
        item.insert(QStringLiteral("index"), 1);
        QVERIFY(textOf(call(QStringLiteral("click_text"), item)).startsWith(QStringLiteral("OK — clicked Button \"Item\"")));
        QVERIFY(waitForPeerLine(QStringLiteral("clicked Item 2")));
        // Looks through the peer's whole output, so it also shows that the ambiguous call before
        // did not click the first button.
        QVERIFY(!m_peer->lines().contains(QStringLiteral("clicked Item 1")));

        // A control that changes nothing on the screen is reported as unverified.
        QJsonObject noop = hwnd;
        noop.insert(QStringLiteral("text"), QStringLiteral("Noop"));
        const QString silent = textOf(call(QStringLiteral("click_text"), noop));
        // The click did reach the button; the warning checked next is about what the screen shows,
        // not about whether the click was delivered.
        QVERIFY(waitForPeerLine(QStringLiteral("clicked Noop")));
        QVERIFY2(silent.contains(QStringLiteral("\n\n⚠ NO VISIBLE CHANGE after this action — Noop may not have accepted it.")),
                 qPrintable(silent));
        // The counterpart to Noop: pressing OK must change something visible, even though
        // clicksAtPoints() has already pressed it, and so must carry no warning.
        QJsonObject ok = hwnd;
        ok.insert(QStringLiteral("text"), QStringLiteral("OK"));
        const QString okText = textOf(call(QStringLiteral("click_text"), ok));
        QVERIFY2(okText.startsWith(QStringLiteral("OK — clicked Button \"OK\"")) && !okText.contains(QStringLiteral("NO VISIBLE")),
                 qPrintable(okText));
    }

    // The steps build on each other: the "vorpix" put into Search here is still there when the "!"
    // is typed at the end, and the click into Log is the focus that the user's click then takes
    // away.
    void typing()
    {
        const QJsonObject search = callPeer(QStringLiteral("type_into_element"), {{"name", "Search"}, {"text", "vorpix"}});
        QVERIFY2(textOf(search).startsWith(QStringLiteral("Typed into Edit \"Search\" via ValueSetValue. Read-back value: "
                                                          "\"vorpix\".")),
                 qPrintable(textOf(search)));
        QVERIFY(waitForPeerLine(QStringLiteral("search=vorpix")));

        // Chinese, typed as keys into the field clicked first.
        QString logId;
        const QPoint log = listedPoint(listing(), QStringLiteral("Edit"), QStringLiteral("Log"), &logId);
        QVERIFY(log.x() >= 0);
        // All of these characters take one UTF-16 unit each, so size() equals the number of
        // characters the answer reports: 5 + 1 + 6 + 1 + 2 = 15.
        const QString chinese = QStringLiteral("你好，世界 Vorpix 截图");
        const int beforeTyping = peerLines();
        const QJsonObject typed = call(QStringLiteral("type_text"), {{"text", chinese}, {"x", log.x()}, {"y", log.y()}});
        QVERIFY2(textOf(typed).startsWith(QStringLiteral("Typed %1 character(s) into the focused control (clicked (%2, %3) "
                                                         "first to focus it)")
                                              .arg(chinese.size())
                                              .arg(log.x())
                                              .arg(log.y())),
                 qPrintable(textOf(typed)));
        QVERIFY2(waitForPeerLine(QStringLiteral("log=") + chinese), qPrintable(peerLinesFrom(beforeTyping, QString()).join(u'|')));

        // Too long: refused before a single key.
        const int before = peerLines();
        // One character above the limit of 1000, so the check sits right at the boundary.
        const QJsonObject tooLong = call(QStringLiteral("type_text"), {{"text", QString(1001, u'字')}});
        QVERIFY(textOf(tooLong).startsWith(QStringLiteral("text is 1001 characters; type_text sends at most 1000 per call — "
                                                          "nothing was typed.")));
        QVERIFY(peerLinesFrom(before, QStringLiteral("log=")).isEmpty());

        // The user clicks into another field (another X client's pointer): focus may have
        // moved since the AI's last action, so untargeted typing is refused until confirmed.
        const QPoint searchPoint = listedPoint(listing(), QStringLiteral("Edit"), QStringLiteral("Search"));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(searchPoint.x()), QString::number(searchPoint.y())}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        // Names neither a point nor a window, so the text would go wherever the focus is now.
        const QJsonObject refused = call(QStringLiteral("type_text"), {{"text", "!"}});
        QVERIFY2(textOf(refused).startsWith(QStringLiteral("Refused: the user clicked or pressed a key in \"%1\"").arg(kPeerTitle)),
                 qPrintable(textOf(refused)));
        const int beforeConfirmed = peerLines();
        const QJsonObject confirmed = call(QStringLiteral("type_text"), {{"text", "!"}, {"focus_confirmed", true}});
        QVERIFY2(textOf(confirmed).startsWith(QStringLiteral("Typed 1 character(s) into the focused control")),
                 qPrintable(textOf(confirmed)));
        QVERIFY(QTest::qWaitFor([&] { return !peerLinesFrom(beforeConfirmed, QStringLiteral("search=")).isEmpty(); }, test::scaledMs(10000)));
        // Compares lengths because the user's click put the caret somewhere within "vorpix" and
        // the "!" lands there. "search=" is 7, "vorpix" 6 and "!" 1, so 14 characters are expected
        // wherever it went.
        QCOMPARE(peerLinesFrom(beforeConfirmed, QStringLiteral("search=")).last().size(), QStringLiteral("search=vorpix!").size());
    }

    // A GTK dialog's entry, named by its label, filled and submitted: zenity prints it.
    void gtkEntry()
    {
        QProcess zenity;
        zenity.start(QStringLiteral("zenity"), {QStringLiteral("--entry"), QStringLiteral("--title"),
                                                QStringLiteral("Vorpix Zenity"), QStringLiteral("--text"),
                                                QStringLiteral("Name?")});
        QVERIFY(zenity.waitForStarted(test::scaledMs(30000)));
        const quint64 dialog = test::waitForAccessibleWindow(QStringLiteral("Vorpix Zenity"));
        QVERIFY(dialog);
        QVERIFY(activate(dialog));
        const QJsonObject r = call(QStringLiteral("type_into_element"), {{"title_contains", "Vorpix Zenity"},
                                                                         {"name", "Name?"},
                                                                         {"text", "Ada Lovelace"},
                                                                         {"submit", true}});
        QVERIFY2(textOf(r).startsWith(QStringLiteral("Typed into Edit \"Name?\" via ValueSetValue + Enter.")),
                 qPrintable(textOf(r)));
        QVERIFY(zenity.waitForFinished(test::scaledMs(10000)));
        // zenity ends with 1 when its dialog is cancelled, so 0 shows that the Enter sent by
        // submit accepted the entry.
        QCOMPARE(zenity.exitCode(), 0);
        QCOMPARE(zenity.readAllStandardOutput().trimmed(), QByteArray("Ada Lovelace"));
        QVERIFY(activate(m_peerWindow));
    }

    // The terminal the client runs in is never clicked, dragged into or typed into.
    void ownTerminalIsRefused()
    {
        const QRect terminal = test::windowGeometry(QString::number(m_clientWindow));
        QVERIFY(terminal.isValid());
        const QPoint inside = terminal.center();
        // The same refusal is expected for three ways to reach the terminal: a point in it, the
        // end of a drag, and its window id.
        const QString refusal = QStringLiteral("Refused: the target window \"%1\"").arg(kClientTitle);
        const QJsonObject click = call(QStringLiteral("click"), {{"x", inside.x()}, {"y", inside.y()}});
        QVERIFY2(textOf(click).startsWith(refusal), qPrintable(textOf(click)));
        const QPoint onCanvas = m_canvas.center();
        // The drag starts on the canvas, where it would be allowed, and ends in the terminal. The
        // end has to be checked before the button goes down, or the canvas would already have got
        // a press.
        const QJsonObject drag = call(QStringLiteral("drag"), {{"x", onCanvas.x()}, {"y", onCanvas.y()},
                                                               {"to_x", inside.x()}, {"to_y", inside.y()}});
        QVERIFY2(textOf(drag).startsWith(refusal), qPrintable(textOf(drag)));
        // Searching from the first line is enough: the press made in clicksAtPoints() was near the
        // canvas's corner, not at its centre.
        QVERIFY(peerLinesFrom(0, QStringLiteral("canvas press at %1,%2").arg(onCanvas.x()).arg(onCanvas.y())).isEmpty());
        // Names the terminal by its id while the peer is in front, so it is the target that is
        // refused and not the foreground window.
        const QJsonObject named = call(QStringLiteral("type_text"), {{"text", "/exit"}, {"hwnd", double(m_clientWindow)}});
        QVERIFY2(textOf(named).startsWith(refusal), qPrintable(textOf(named)));
        QVERIFY(activate(m_clientWindow));
        // focus_confirmed answers the question of whether the user moved the focus, so what is
        // left to refuse the call is the foreground window being the client's own terminal.
        const QJsonObject foreground = call(QStringLiteral("type_text"), {{"text", "/exit"}, {"focus_confirmed", true}});
        QVERIFY2(textOf(foreground).startsWith(QStringLiteral("Refused: the foreground window \"%1\"").arg(kClientTitle)),
                 qPrintable(textOf(foreground)));
        QVERIFY(activate(m_peerWindow));
    }

    // A password field's content reaches no answer and no audit row.
    void passwordsStayPrivate()
    {
        // A second peer, started without --elements, which lives until this test returns.
        test::A11yPeer main;
        const quint64 window = main.waitForWindow(QStringLiteral("Vorpix A11y Peer"));
        QVERIFY(window);
        QVERIFY(activate(window));
        const QJsonObject target{{"title_contains", "Vorpix A11y Peer"}};
        QJsonObject args = target;
        const QString list = textOf(call(QStringLiteral("list_ui_elements"), args));
        const QPoint field = listedPoint(list, QStringLiteral("Edit"), QStringLiteral("Password"));
        QVERIFY2(field.x() >= 0, qPrintable(list));
        // Collects the text of every answer about the field, so the search for the two secrets
        // below covers them all at once.
        QStringList answers{list};
        args.insert(QStringLiteral("name"), QStringLiteral("Password"));
        answers << textOf(call(QStringLiteral("get_element_state"), args));
        QVERIFY2(answers.last().contains(QStringLiteral("password field (value not readable)")), qPrintable(answers.last()));
        answers << textOf(call(QStringLiteral("element_from_point"),
                               {{"x", field.x()}, {"y", field.y()}, {"origin", "desktop"}}));
        args.insert(QStringLiteral("text"), QStringLiteral("typed-secret-42"));
        answers << textOf(call(QStringLiteral("type_into_element"), args));
        // Compared as a whole: for the Search field in typing() the answer goes on with a
        // read-back value, and here nothing may follow.
        QCOMPARE(answers.last(), QStringLiteral("Typed into Edit \"Password\" via ValueSetValue."));
        for (const QString &a : std::as_const(answers))
            QVERIFY2(!a.contains(QStringLiteral("hunter2")) && !a.contains(QStringLiteral("typed-secret-42")), qPrintable(a));
        bool seen = false;
        test::readHistory(db(), QStringLiteral("SELECT params, result FROM mcp_audit"), [&](const QSqlQuery &q) {
            // The typed text was one of the call's arguments, so the stored parameters need
            // checking as much as the stored result.
            const QString row = q.value(0).toString() + q.value(1).toString();
            seen = seen || row.contains(QStringLiteral("hunter2")) || row.contains(QStringLiteral("typed-secret-42"));
        });
        QVERIFY(!seen);
        QVERIFY(activate(m_peerWindow));
    }

    // The canvas has no elements: OCR finds its text, and the click lands there.
    void textByOcr()
    {
        const QJsonObject found = callPeer(QStringLiteral("find_ocr_text"), {{"text", "Submit"}});
        static const QRegularExpression kHit(QStringLiteral("\\[0\\] \"Submit\" → click at logical \\((\\d+),(\\d+)\\)"));
        const QRegularExpressionMatch m = kHit.match(textOf(found));
        QVERIFY2(m.hasMatch(), qPrintable(textOf(found)));
        const QPoint point(m.captured(1).toInt(), m.captured(2).toInt());
        // The point must lie on the canvas itself, not on some other text of the window that OCR
        // might read as the same word.
        QVERIFY2(m_canvas.contains(point), qPrintable(textOf(found)));
        const int before = peerLines();
        const QJsonObject clicked = callPeer(QStringLiteral("click_ocr_text"), {{"text", "Submit"}});
        QVERIFY2(textOf(clicked).startsWith(QStringLiteral("clicked OCR text \"Submit\" at logical (%1,%2)")
                                                .arg(point.x())
                                                .arg(point.y())),
                 qPrintable(textOf(clicked)));
        QVERIFY(QTest::qWaitFor([&] { return !peerLinesFrom(before, QStringLiteral("canvas press")).isEmpty(); }, test::scaledMs(10000)));
        // Comparing the whole list demands exactly one press since the mark, at the very point
        // that the search reported before.
        QCOMPARE(peerLinesFrom(before, QStringLiteral("canvas press")),
                 QStringList{QStringLiteral("canvas press at %1,%2").arg(point.x()).arg(point.y())});
    }

    // An element a listing handed out is captured at its own size: the button's as the
    // peer itself reports it, showing what another program reads from the screen there.
    void elementShot()
    {
        // The button's rectangle relative to the peer's window; the window's origin is added below
        // to find it on the screen.
        QRect reported;
        QVERIFY(QTest::qWaitFor([&] { return (reported = m_peer->reportedGeometry(QStringLiteral("Save"))).isValid(); }, test::scaledMs(10000)));
        QVERIFY(activate(m_peerWindow)); // in front, so the screen shows it too
        const QString detail = textOf(callPeer(QStringLiteral("list_ui_elements"), {{"detail", true}}));
        // Takes what follows the JSON marker. Without a marker this is empty, no element is found,
        // and the check below fails with the listing's text.
        const QJsonArray elements = QJsonDocument::fromJson(detail.section(QStringLiteral("\nJSON: "), 1).toUtf8()).array();
        QJsonObject save;
        for (const QJsonValue &e : elements)
            if (e.toObject().value(QStringLiteral("name")).toString() == QLatin1String("Save"))
                save = e.toObject();
        QVERIFY2(!save.isEmpty(), qPrintable(detail));
        const QJsonObject shot = call(QStringLiteral("screenshot_element"), {{"id", save.value(QStringLiteral("id"))}});
        // Brings the picture to plain RGB. A missing picture stays null through the conversion, so
        // the check after it still catches that.
        const QImage image = imageOf(shot).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!image.isNull(), qPrintable(textOf(shot)));
        QCOMPARE(image.size(), reported.size());
        const QPoint origin = test::windowOrigin(QString::number(m_peerWindow));
        // A null point stands for a failed lookup here, so the peer's window must not sit exactly
        // at (0, 0).
        QVERIFY(!origin.isNull());
        const QImage screen = test::screenImage().copy(QRect(origin + reported.topLeft(), reported.size()));
        int differing = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                differing += test::nearColour(image.pixelColor(x, y), screen.pixelColor(x, y)) ? 0 : 1;
        // Fewer than 2 % of the pixels may differ: for a button of 80x30, 2400 pixels, 47 pass
        // (2350 < 2400) and 48 do not.
        QVERIFY2(differing * 50 < image.width() * image.height(),
                 qPrintable(QStringLiteral("%1 of %2 pixels differ from the screen").arg(differing).arg(image.width() * image.height())));
    }

    // A toast that arrives a moment after the click is caught with its frame; a still
    // window settles, a spinning one does not; a minimised one stays minimised.
    void waiting()
    {
        QJsonObject toastArgs{{"hwnd", double(m_peerWindow)}, {"text", "Show toast"}};
        QVERIFY(textOf(call(QStringLiteral("click_text"), toastArgs)).startsWith(QStringLiteral("OK — clicked")));
        const QJsonObject change = call(QStringLiteral("wait_for_change"), {{"hwnd", double(m_peerWindow)}});
        QVERIFY2(textOf(change).contains(QStringLiteral("changed, concentrated at the bottom-right.")), qPrintable(textOf(change)));
        const QImage frame = imageOf(change);
        QVERIFY(!frame.isNull());
        // The toast's dark box in the frame's bottom-right corner.
        QCOMPARE(qGray(frame.pixel(frame.width() - 130, frame.height() - 40)) < 60, true);

        // The spinner below gets the same limit of 1000 ms, so the two results differ because of
        // the window and not because of the time allowed.
        const QJsonObject still = call(QStringLiteral("wait_for_ui_idle"), {{"hwnd", double(m_peerWindow)}, {"timeout_ms", 1000}});
        QVERIFY2(textOf(still).startsWith(QStringLiteral("UI SETTLED for window \"%1\"").arg(kPeerTitle)), qPrintable(textOf(still)));

        {
            // The block ends this peer, and with it the spinner's window, before the element
            // window is activated again.
            test::A11yPeer spinner({QStringLiteral("--spinner")});
            QVERIFY(QTest::qWaitFor([] { return test::findWindow(QStringLiteral("Vorpix Spinner")) != 0; }, test::scaledMs(10000)));
            const QJsonObject busy = call(QStringLiteral("wait_for_ui_idle"),
                                          {{"title_contains", "Vorpix Spinner"}, {"timeout_ms", 1000}});
            QVERIFY2(textOf(busy).startsWith(QStringLiteral("TIMEOUT — still changing for window \"Vorpix Spinner\"")),
                     qPrintable(textOf(busy)));
        }
        // With the spinner gone, the element window is in front again (as a user would have it).
        QVERIFY(activate(m_peerWindow));

        // This click takes the window off the screen, so the call is told not to verify a visible
        // result.
        QJsonObject minimise{{"hwnd", double(m_peerWindow)}, {"text", "Minimise me"}, {"verify", false}};
        const QJsonObject minimised = call(QStringLiteral("click_text"), minimise);
        QVERIFY2(textOf(minimised).startsWith(QStringLiteral("OK — clicked")),
                 QJsonDocument(minimised).toJson(QJsonDocument::Compact).constData());
        // The window manager minimises on its own time after the click, and the calls below need
        // the window already hidden.
        QTRY_VERIFY_WITH_TIMEOUT(windowIsHidden(m_peerWindow), test::scaledMs(10000));
        // Both tools must say at once that the window is minimised, since there is nothing on the
        // screen to watch.
        for (const char *tool : {"wait_for_ui_idle", "wait_for_change"}) {
            const QJsonObject r = call(QLatin1String(tool), {{"hwnd", double(m_peerWindow)}});
            QVERIFY2(textOf(r).startsWith(QStringLiteral("The window \"%1\" (hwnd=%2) is MINIMISED").arg(kPeerTitle).arg(m_peerWindow)),
                     qPrintable(textOf(r)));
        }
        // Neither tool may have restored the window in order to look at it.
        QVERIFY(windowIsHidden(m_peerWindow));
        QVERIFY(activate(m_peerWindow));
        QTRY_VERIFY_WITH_TIMEOUT(!windowIsHidden(m_peerWindow), test::scaledMs(10000));
    }


    // With the screenshot switch off, even the listing of control names is refused.
    void screenshotSwitchCoversTheListing()
    {
        // Changes the file of the running program from outside, as an edit by the user would;
        // sync() writes it out now instead of when the object is destroyed.
        QSettings config(test::mcpDataDir(m_vorpix) + QStringLiteral("/config.ini"), QSettings::IniFormat);
        config.setValue(QStringLiteral("ai/mcpAllowScreenshot"), false);
        config.sync();
        // The program notices the changed file in its own time, so the listing is asked for again
        // until it is refused.
        QVERIFY(QTest::qWaitFor(
            [this] {
                return textOf(callPeer(QStringLiteral("list_ui_elements")))
                    .startsWith(QStringLiteral("Screenshot via AI is disabled by the user."));
            },
            test::scaledMs(10000)));
    }
};

QTEST_MAIN(TestElementToolsE2E)
#include "tst_elementtools_e2e.moc"
