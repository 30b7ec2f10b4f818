// The window and misc tool families end to end: the official SDK client starts the
// sidecar vorpix-mcp, which forwards to the running program, on a private display with
// openbox and an accessibility bus. The peers are real programs: the Qt accessibility
// peer and the desktop peer (its Qt file dialog), zenity's GTK dialogs, a GTK sign-in
// form, mousepad, an xterm the client itself runs in, and inputprobe as another
// clipboard user. What the
// tools did is read back from outside: xprop, xdotool, the peers' output, /proc.

#include "mcpe2e.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorpix;
using test::imageOf;
using test::textOf;

namespace {

QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(test::scaledMs(10000));
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The processes pgrep finds that run on this test's display (other tests may run the
// same programs on displays of their own).
QStringList processesHere(const QStringList &pgrepArgs)
{
    QStringList mine;
    const QByteArray display = "DISPLAY=" + qgetenv("DISPLAY");
    for (const QString &pid : run(QStringLiteral("pgrep"), pgrepArgs).split(u'\n', Qt::SkipEmptyParts)) {
        QFile env(QStringLiteral("/proc/%1/environ").arg(pid));
        if (env.open(QIODevice::ReadOnly) && env.readAll().split('\0').contains(display))
            mine << pid;
    }
    return mine;
}

// The first shown window whose title contains `name` (xdotool), 0 when none.
quint64 findWindow(const QString &name)
{
    QByteArray ids;
    test::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                   QRegularExpression::escape(name)},
                  &ids);
    return QString::fromUtf8(ids).section(u'\n', 0, 0).trimmed().toULongLong();
}

quint64 waitForWindow(const QString &name, int ms = test::scaledMs(20000))
{
    quint64 id = 0;
    (void)QTest::qWaitFor([&] { return (id = findWindow(name)) != 0; }, ms);
    return id;
}

QString xprop(quint64 id, const QString &property)
{
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id), property});
}

quint64 activeWindow()
{
    const QString out = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    return out.section(QStringLiteral("# "), 1).trimmed().section(u',', 0, 0).toULongLong(nullptr, 16);
}

// The window's frame on the root: its client area as xwininfo reports it, grown by
// the frame the window manager put round it (_NET_FRAME_EXTENTS).
QRect frameOnScreen(quint64 id)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    const auto field = [&](const char *label) {
        const QRegularExpression re(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    const QRect client(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
    const QStringList e = xprop(id, QStringLiteral("_NET_FRAME_EXTENTS")).section(u'=', 1).split(u',');
    if (e.size() != 4)
        return client;
    return client.adjusted(-e[0].trimmed().toInt(), -e[2].trimmed().toInt(), e[1].trimmed().toInt(), e[3].trimmed().toInt());
}

QJsonValue jsonAfter(const QString &text)
{
    const qsizetype at = text.lastIndexOf(QStringLiteral("JSON: "));
    const QJsonDocument doc = QJsonDocument::fromJson(text.mid(at + 6).section(u'\n', 0, 0).toUtf8());
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

bool isError(const QJsonObject &r)
{
    return r.value(QStringLiteral("isError")).toBool();
}

// A program started for a test, ended with it.
class Peer {
public:
    Peer(const QString &program, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcessEnvironment e = env;
        e.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
        process.setProcessEnvironment(e);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(program, args);
        process.waitForStarted(test::scaledMs(10000));
    }
    ~Peer()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(test::scaledMs(5000));
        }
    }
    bool waitForExit(int ms = test::scaledMs(10000)) { return process.waitForFinished(ms); }
    QString out() { return m_out += QString::fromUtf8(process.readAllStandardOutput()); }
    QProcess process;

private:
    QString m_out;
};

// The SDK client run inside an xterm, as a person runs an AI client in a terminal:
// its requests arrive through a pipe, its answers go to a file the test reads.
class XtermClient {
public:
    XtermClient(const QString &home, const QProcessEnvironment &programEnv)
    {
        m_in = m_dir.filePath(QStringLiteral("in"));
        m_outPath = m_dir.filePath(QStringLiteral("out"));
        ::mkfifo(QFile::encodeName(m_in).constData(), 0600);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("VORPIX_SOCKET_DIR"), programEnv.value(QStringLiteral("VORPIX_SOCKET_DIR")));
        env.insert(QStringLiteral("VORPIX_MCP_CLIENT_MODULES"), QStringLiteral(VORPIX_MCP_CLIENT_MODULES));
        m_xterm.setProcessEnvironment(env);
        m_xterm.start(QStringLiteral("xterm"),
                      {QStringLiteral("-T"), QStringLiteral("AI terminal"), QStringLiteral("-e"), QStringLiteral("sh"),
                       QStringLiteral("-c"),
                       QStringLiteral("exec \"$0\" \"$1\" \"$2\" < \"$3\" > \"$4\""), QStringLiteral(VORPIX_NODE),
                       QStringLiteral(VORPIX_MCP_DRIVER), QStringLiteral(VORPIX_SIDECAR), m_in, m_outPath});
        m_xterm.waitForStarted(test::scaledMs(10000));
        // Opening the pipe for writing succeeds once the client reads from it.
        (void)QTest::qWaitFor(
            [&] { return (m_fd = ::open(QFile::encodeName(m_in).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; },
            test::scaledMs(20000));
    }
    ~XtermClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_xterm.terminate();
        if (!m_xterm.waitForFinished(test::scaledMs(5000)))
            m_xterm.kill();
    }
    bool ready() { return m_fd >= 0 && !nextLine(test::scaledMs(30000)).isEmpty(); } // the "tools" line
    QJsonObject call(const QString &name, const QJsonObject &args)
    {
        const QByteArray line =
            QJsonDocument(QJsonObject{{"name", name}, {"arguments", args}}).toJson(QJsonDocument::Compact) + '\n';
        if (::write(m_fd, line.constData(), size_t(line.size())) != line.size())
            return {};
        return QJsonDocument::fromJson(nextLine(test::scaledMs(60000))).object();
    }
    qint64 pid() const { return m_xterm.processId(); }

private:
    QByteArray nextLine(int ms)
    {
        QByteArray line;
        (void)QTest::qWaitFor(
            [&] {
                QFile f(m_outPath);
                if (!f.open(QIODevice::ReadOnly))
                    return false;
                const QList<QByteArray> lines = f.readAll().split('\n');
                if (lines.size() - 1 <= m_read)
                    return false;
                line = lines.at(m_read++);
                return true;
            },
            ms);
        return line;
    }
    QTemporaryDir m_dir;
    QString m_in, m_outPath;
    QProcess m_xterm;
    int m_fd = -1;
    int m_read = 0;
};

} // namespace

class TestWinToolsE2E : public QObject {
    Q_OBJECT

    test::Program m_vorpix;
    std::unique_ptr<test::McpDriver> m_mcp;
    QTemporaryDir m_files;

    QJsonObject call(const QString &tool, const QJsonObject &args = {}) { return m_mcp->call(tool, args); }
    QString dataDir() const { return test::mcpDataDir(m_vorpix); }
    void setScreenshots(bool on)
    {
        QSettings s(dataDir() + QStringLiteral("/config.ini"), QSettings::IniFormat);
        s.setValue(QStringLiteral("ai/mcpAllowScreenshot"), on);
        s.sync();
    }
    // Waits until the window is the active one.
    bool activate(quint64 id)
    {
        return test::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(id)})
            && QTest::qWaitFor([&] { return activeWindow() == id; }, test::scaledMs(5000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The test's own xdotool input is not the user's: no stepping back for it.
        QVERIFY2(test::startForMcp(m_vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED "mcpYieldToUser=false\n"), m_vorpix.out.constData());
        m_mcp = std::make_unique<test::McpDriver>(m_vorpix.home.path(), m_vorpix.env);
        const QStringList tools = m_mcp->tools();
        for (const char *name : {"list_visible_windows", "screenshot_window", "window_control", "handle_file_dialog",
                                 "clipboard_get", "press_key", "launch_app"})
            QVERIFY2(tools.contains(QLatin1String(name)), qPrintable(tools.join(u' ')));
    }
    void cleanupTestCase()
    {
        m_mcp.reset();
    }

    void windowsListedAndControlled()
    {
        Peer peer(test::builtProgram(QStringLiteral("tests/desktop/vorpix-a11y-peer")), {});
        const quint64 id = waitForWindow(QStringLiteral("Vorpix A11y Peer"));
        QVERIFY(id);
        QVERIFY(activate(id));

        // Listed with its frame where the X server has it, and marked as in front.
        const QString listing = textOf(call(QStringLiteral("list_visible_windows")));
        QJsonObject record;
        for (const QJsonValue &v : jsonAfter(listing).toArray())
            if (quint64(v.toObject().value(QStringLiteral("hwnd")).toDouble()) == id)
                record = v.toObject();
        QVERIFY2(!record.isEmpty(), qPrintable(listing));
        const QRect frame = frameOnScreen(id);
        QCOMPARE(QRect(record.value("x").toInt(), record.value("y").toInt(), record.value("w").toInt(), record.value("h").toInt()),
                 frame);
        QVERIFY2(listing.contains(QStringLiteral("  · \"Vorpix A11y Peer\"  [%1x%2 @ (%3,%4)]  vorpix-a11y-peer [fg]  class=")
                                      .arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())),
                 qPrintable(listing));

        // Another window in front, then the peer brought back by the tool.
        test::ProbeProcess other({QStringLiteral("--caption"), QStringLiteral("Other Window"), QStringLiteral("--rect"),
                                  QStringLiteral("600,300,400,300")});
        const quint64 otherId = other.waitReady();
        QVERIFY(otherId && activate(otherId));
        const QString activated = textOf(call(QStringLiteral("activate_window"), {{"title_contains", "a11y peer"}}));
        QVERIFY2(activated.startsWith(QStringLiteral("Activated \"Vorpix A11y Peer\" (hwnd=%1)").arg(id)), qPrintable(activated));
        QCOMPARE(activeWindow(), id);

        // Every action shows in the window manager's state of the window; a maximize and
        // the restore after it answer with the frame xwininfo reads the moment the answer
        // is here (the window manager resizes after it has set the state).
        const auto state = [&] { return xprop(id, QStringLiteral("_NET_WM_STATE")); };
        const auto answeredFrame = [](const QJsonObject &r) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("Now logical rect \\((-?\\d+),(-?\\d+) (\\d+)x(\\d+)\\)")).match(textOf(r));
            return m.hasMatch() ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
                                : QRect();
        };
        const QRect normal = frameOnScreen(id);
        const QJsonObject maximized = call(QStringLiteral("window_control"), {{"action", "maximize"}, {"hwnd", double(id)}});
        QVERIFY2(!isError(maximized), qPrintable(textOf(maximized)));
        QCOMPARE(answeredFrame(maximized), frameOnScreen(id));
        QVERIFY2(frameOnScreen(id) != normal, qPrintable(textOf(maximized)));
        QVERIFY2(QTest::qWaitFor([&] { return state().contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ")); }, test::scaledMs(15000)), qPrintable(state()));
        const QJsonObject restored = call(QStringLiteral("window_control"), {{"action", "restore"}, {"hwnd", double(id)}});
        QVERIFY2(!isError(restored), qPrintable(textOf(restored)));
        QCOMPARE(answeredFrame(restored), frameOnScreen(id));
        QCOMPARE(frameOnScreen(id), normal);
        QVERIFY2(QTest::qWaitFor([&] { return !state().contains(QStringLiteral("MAXIMIZED")); }, test::scaledMs(15000)), qPrintable(state()));
        QVERIFY(!isError(call(QStringLiteral("window_control"), {{"action", "topmost"}, {"hwnd", double(id)}})));
        QVERIFY2(QTest::qWaitFor([&] { return state().contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }, test::scaledMs(15000)), qPrintable(state()));
        QVERIFY(!isError(call(QStringLiteral("window_control"), {{"action", "untopmost"}, {"hwnd", double(id)}})));
        QVERIFY2(QTest::qWaitFor([&] { return !state().contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }, test::scaledMs(15000)), qPrintable(state()));
        // A minimise and the restore out of it (openbox animates both, the frame going
        // to the bottom of the screen and back): each answer is the frame xwininfo reads
        // once it is here, the minimised window's being the one it comes back to.
        for (int round = 0; round < 3; ++round) {
            const QJsonObject minimized = call(QStringLiteral("window_control"), {{"action", "minimize"}, {"hwnd", double(id)}});
            QVERIFY2(!isError(minimized) && textOf(minimized).endsWith(QStringLiteral(" [minimized].")), qPrintable(textOf(minimized)));
            QCOMPARE(answeredFrame(minimized), frameOnScreen(id));
            QCOMPARE(frameOnScreen(id), normal);
            QVERIFY2(state().contains(QStringLiteral("_NET_WM_STATE_HIDDEN")), qPrintable(state()));
            const QJsonObject shown = call(QStringLiteral("window_control"), {{"action", "restore"}, {"hwnd", double(id)}});
            QVERIFY2(!isError(shown), qPrintable(textOf(shown)));
            QCOMPARE(answeredFrame(shown), frameOnScreen(id));
            QCOMPARE(frameOnScreen(id), normal);
            QVERIFY2(!state().contains(QStringLiteral("_NET_WM_STATE_HIDDEN")), qPrintable(state()));
        }
        const QJsonObject placed = call(QStringLiteral("window_control"),
                                        {{"action", "move_resize"}, {"hwnd", double(id)}, {"x", 200}, {"y", 150}, {"w", 820}, {"h", 760}});
        QVERIFY2(!isError(placed), qPrintable(textOf(placed)));
        QCOMPARE(answeredFrame(placed), QRect(200, 150, 820, 760));
        QCOMPARE(frameOnScreen(id), QRect(200, 150, 820, 760));
        // Minimised, then maximised and restored from there: each answer as xwininfo reads it.
        QVERIFY(!isError(call(QStringLiteral("window_control"), {{"action", "minimize"}, {"hwnd", double(id)}})));
        const QJsonObject fromMinimized = call(QStringLiteral("window_control"), {{"action", "maximize"}, {"hwnd", double(id)}});
        QVERIFY2(!isError(fromMinimized), qPrintable(textOf(fromMinimized)));
        QCOMPARE(answeredFrame(fromMinimized), frameOnScreen(id));
        const QJsonObject back = call(QStringLiteral("window_control"), {{"action", "restore"}, {"hwnd", double(id)}});
        QCOMPARE(answeredFrame(back), frameOnScreen(id));
        QCOMPARE(frameOnScreen(id), QRect(200, 150, 820, 760));
        // Closed through the window manager: the probe's window goes and the program ends.
        QVERIFY(!isError(call(QStringLiteral("window_control"), {{"action", "close"}, {"hwnd", double(otherId)}})));
        QVERIFY(QTest::qWaitFor([&] { return findWindow(QStringLiteral("Other Window")) == 0; }, test::scaledMs(15000)));
    }

    // A terminal sizes itself in whole character cells: a move_resize to a size between
    // two cells is done at the size the window manager rounds it to, and the answer
    // says so, with the frame as it is; a close says the window went.
    void aWindowWithSizeStepsAndItsClose()
    {
        Peer xterm(QStringLiteral("xterm"), {QStringLiteral("-T"), QStringLiteral("Stepped Terminal"),
                                             QStringLiteral("-geometry"), QStringLiteral("80x24+100+100")});
        const quint64 id = waitForWindow(QStringLiteral("Stepped Terminal"));
        QVERIFY(id);
        const QString hints = xprop(id, QStringLiteral("WM_NORMAL_HINTS"));
        const QRegularExpressionMatch step = QRegularExpression(QStringLiteral("resize increment: (\\d+) by (\\d+)")).match(hints);
        QVERIFY2(step.hasMatch() && step.captured(1).toInt() > 1, qPrintable(hints));
        const QJsonObject placed = call(QStringLiteral("window_control"), {{"action", "move_resize"}, {"hwnd", double(id)},
                                                                         {"x", 200}, {"y", 150}, {"w", 400}, {"h", 300}});
        const QString text = textOf(placed);
        QVERIFY2(!isError(placed) && !text.contains(QStringLiteral("had not carried it out")), qPrintable(text));
        const QRect frame = frameOnScreen(id);
        QVERIFY2(text.contains(QStringLiteral("Now logical rect (%1,%2 %3x%4)")
                                   .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())),
                 qPrintable(text));
        QCOMPARE(frame.topLeft(), QPoint(200, 150));
        // Rounded down, by less than one cell.
        QVERIFY2(frame.width() <= 400 && frame.width() > 400 - step.captured(1).toInt(), qPrintable(text));
        QVERIFY2(frame.height() <= 300 && frame.height() > 300 - step.captured(2).toInt(), qPrintable(text));

        const QString closed = textOf(call(QStringLiteral("window_control"), {{"action", "close"}, {"hwnd", double(id)}}));
        QVERIFY2(closed.startsWith(QStringLiteral("Closed")) && closed.contains(QStringLiteral("the window is gone")),
                 qPrintable(closed));
        QCOMPARE(findWindow(QStringLiteral("Stepped Terminal")), 0u);
    }

    // A window that takes the close request and stays (a GTK window that keeps itself
    // open): the answer says it is still open.
    void aCloseThatIsDeclined()
    {
        Peer stubborn(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk\n"
                                      "w = Gtk.Window(title='Stubborn Window'); w.connect('delete-event', lambda *a: True)\n"
                                      "w.show_all(); Gtk.main()")});
        const quint64 id = waitForWindow(QStringLiteral("Stubborn Window"));
        QVERIFY(id);
        const QString declined = textOf(call(QStringLiteral("window_control"), {{"action", "close"}, {"hwnd", double(id)}}));
        QVERIFY2(declined.contains(QStringLiteral("but it is still open after 2 s")), qPrintable(declined));
        QVERIFY(findWindow(QStringLiteral("Stubborn Window")));
    }

    // The client's own terminal: closing it, or keys aimed at it, are refused.
    void theClientsTerminalIsLeftAlone()
    {
        XtermClient client(m_vorpix.home.path(), m_vorpix.env);
        QVERIFY(client.ready());
        const quint64 xterm = waitForWindow(QStringLiteral("AI terminal"));
        QVERIFY(xterm);
        const QJsonObject close = client.call(QStringLiteral("window_control"), {{"action", "close"}, {"hwnd", double(xterm)}});
        QVERIFY2(textOf(close).startsWith(QStringLiteral("Refused: the target window \"AI terminal\"")), qPrintable(textOf(close)));
        const QJsonObject keys = client.call(QStringLiteral("press_key"), {{"key", "enter"}, {"hwnd", double(xterm)}});
        QVERIFY2(textOf(keys).startsWith(QStringLiteral("Refused: the target window \"AI terminal\"")), qPrintable(textOf(keys)));
        QVERIFY(activate(xterm));
        const QJsonObject typed = client.call(QStringLiteral("press_key"), {{"key", "c"}, {"modifiers", QJsonArray{"ctrl"}}});
        QVERIFY2(textOf(typed).startsWith(QStringLiteral("Refused: the foreground window \"AI terminal\"")), qPrintable(textOf(typed)));
        // Still there, and still answering: the refused Ctrl+C never reached it.
        QVERIFY(findWindow(QStringLiteral("AI terminal")));
        QVERIFY(client.call(QStringLiteral("cursor_position"), {}).value(QStringLiteral("content")).isArray());
    }

    void coveredAndMinimisedWindowsCaptured()
    {
        const QColor green(0x20, 0xa0, 0x60);
        test::ProbeProcess target({QStringLiteral("--caption"), QStringLiteral("Covered Probe"), QStringLiteral("--rect"),
                                   QStringLiteral("100,100,500,400"), QStringLiteral("--solid"), QStringLiteral("--colour"),
                                   green.name(), QStringLiteral("--text"), QStringLiteral("AB")});
        const quint64 id = target.waitReady();
        QVERIFY(id);
        test::ProbeProcess cover({QStringLiteral("--caption"), QStringLiteral("Cover"), QStringLiteral("--rect"),
                                  QStringLiteral("50,50,700,600"), QStringLiteral("--solid"), QStringLiteral("--colour"),
                                  QStringLiteral("#c03030")});
        QVERIFY(cover.waitReady());
        QVERIFY(activate(findWindow(QStringLiteral("Cover"))));

        const QJsonObject shot = call(QStringLiteral("screenshot_window"), {{"hwnd", double(id)}});
        const QImage image = imageOf(shot);
        QVERIFY2(!image.isNull(), qPrintable(textOf(shot)));
        // Its own colour, though another window lies over all of it.
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 20), green);
        // Asked again by the same client: unchanged, no image.
        const QJsonObject again = call(QStringLiteral("screenshot_window"), {{"hwnd", double(id)}});
        QVERIFY2(textOf(again).startsWith(QStringLiteral("UNCHANGED — \"Covered Probe\"")), qPrintable(textOf(again)));
        QVERIFY(imageOf(again).isNull());
        // Another client has not seen it: it gets the image.
        {
            test::McpDriver second(m_vorpix.home.path(), m_vorpix.env);
            QVERIFY(!second.tools().isEmpty());
            QCOMPARE(imageOf(second.call(QStringLiteral("screenshot_window"), {{"hwnd", double(id)}})).pixelColor(
                         image.width() / 2, image.height() - 20),
                     green);
        }

        // A minimised window: captured, then minimised again.
        QVERIFY(!isError(call(QStringLiteral("window_control"), {{"action", "minimize"}, {"hwnd", double(id)}})));
        QVERIFY(QTest::qWaitFor([&] { return xprop(id, QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("HIDDEN")); }, test::scaledMs(15000)));
        const QJsonObject minimised = call(QStringLiteral("screenshot_window"), {{"hwnd", double(id)}, {"force", true}});
        QVERIFY2(textOf(minimised).contains(QStringLiteral("minimised again")), qPrintable(textOf(minimised)));
        QCOMPARE(imageOf(minimised).pixelColor(image.width() / 2, image.height() - 20), green);
        QVERIFY(QTest::qWaitFor([&] { return xprop(id, QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("HIDDEN")); }, test::scaledMs(15000)));
    }

    // The numbers screenshot_with_marks draws are the ones click_mark clicks: each named
    // button, clicked through its mark, reports itself in the program.
    void marksClickTheirElements()
    {
        Peer peer(test::builtProgram(QStringLiteral("tests/desktop/vorpix-a11y-peer")), {});
        const quint64 id = waitForWindow(QStringLiteral("Vorpix A11y Peer"));
        QVERIFY(id);
        const QJsonObject shot = call(QStringLiteral("screenshot_with_marks"), {{"hwnd", double(id)}});
        QVERIFY2(!imageOf(shot).isNull(), qPrintable(textOf(shot)));
        int press = -1, openDialog = -1;
        for (const QJsonValue &v : jsonAfter(textOf(shot)).toArray()) {
            const QJsonObject mark = v.toObject();
            if (mark.value(QStringLiteral("name")).toString() == QLatin1String("Press me"))
                press = mark.value(QStringLiteral("index")).toInt();
            else if (mark.value(QStringLiteral("name")).toString() == QLatin1String("Open dialog"))
                openDialog = mark.value(QStringLiteral("index")).toInt();
        }
        QVERIFY2(press >= 0 && openDialog >= 0 && press != openDialog, qPrintable(textOf(shot)));

        QVERIFY(!isError(call(QStringLiteral("click_mark"), {{"index", press}})));
        QVERIFY(QTest::qWaitFor([&] { return peer.out().contains(QStringLiteral("clicked Press me")); }, test::scaledMs(10000)));
        QVERIFY(!isError(call(QStringLiteral("click_mark"), {{"index", openDialog}})));
        QVERIFY(QTest::qWaitFor([&] { return peer.out().contains(QStringLiteral("dialog shown")); }, test::scaledMs(10000)));
        QCOMPARE(peer.out().count(QStringLiteral("clicked Press me")), 1);
    }

    void windowTextWithoutPasswords()
    {
        Peer peer(test::builtProgram(QStringLiteral("tests/desktop/vorpix-a11y-peer")), {});
        QVERIFY(waitForWindow(QStringLiteral("Vorpix A11y Peer")));
        Peer info(QStringLiteral("zenity"), {QStringLiteral("--info"), QStringLiteral("--title"), QStringLiteral("Notice"),
                                             QStringLiteral("--text"), QStringLiteral("Backup finished: 12 files")});
        QVERIFY(waitForWindow(QStringLiteral("Notice")));
        QString qt;
        QVERIFY2(QTest::qWaitFor([&] {
                     qt = textOf(call(QStringLiteral("read_window_text"), {{"title_contains", "A11y Peer"}}));
                     return qt.contains(QStringLiteral("Press me"));
                 }, test::scaledMs(20000)),
                 qPrintable(qt));
        QVERIFY2(qt.contains(QStringLiteral("Remember me")), qPrintable(qt));
        QVERIFY2(!qt.contains(QStringLiteral("hunter2")), qPrintable(qt));
        const QString gtk = textOf(call(QStringLiteral("read_window_text"), {{"title_contains", "Notice"}}));
        QVERIFY2(gtk.contains(QStringLiteral("Backup finished: 12 files")), qPrintable(gtk));

        // A GTK form whose password fields hand the bus their mask and their typed text:
        // the fields are read by their names, their contents never.
        Peer form(QStringLiteral(VORPIX_GTK_SIGNIN_PEER), {QStringLiteral("GTK Sign-in")});
        QVERIFY2(QTest::qWaitFor([&] { return form.out().contains(QStringLiteral("ready")); }, test::scaledMs(20000)),
                 qPrintable(form.process.readAllStandardError()));
        QString signin;
        QVERIFY2(QTest::qWaitFor([&] {
                     signin = textOf(call(QStringLiteral("read_window_text"), {{"title_contains", "GTK Sign-in"}}));
                     return signin.contains(QStringLiteral("alice@example.com"));
                 }, test::scaledMs(20000)),
                 qPrintable(signin));
        QVERIFY2(signin.contains(QStringLiteral("Edit: Password")) && signin.contains(QStringLiteral("Edit: PIN")), qPrintable(signin));
        for (const QString &secret : {QStringLiteral("hunter2-gtk"), QStringLiteral("8642-secret"), QStringLiteral("\u25cf")})
            QVERIFY2(!signin.contains(secret), qPrintable(signin));

        // With screenshots off nothing of what is on the screen is handed over.
        setScreenshots(false);
        for (const char *tool : {"read_window_text", "get_selected_text", "clipboard_get"}) {
            QJsonObject r;
            // Each with what it takes (clipboard_get takes nothing).
            const QJsonObject args = tool == QLatin1String("clipboard_get") ? QJsonObject{}
                                                                            : QJsonObject{{"title_contains", "Notice"}};
            QVERIFY(QTest::qWaitFor([&] {
                r = call(QLatin1String(tool), args);
                return isError(r);
            }, test::scaledMs(5000)));
            QVERIFY2(textOf(r).startsWith(QStringLiteral("Refused: reading what is on the screen via AI is disabled")),
                     qPrintable(textOf(r)));
        }
        setScreenshots(true);
        QVERIFY(QTest::qWaitFor([&] { return !isError(call(QStringLiteral("clipboard_get"))); }, test::scaledMs(5000)));
    }

    void mousepadTextAndClipboard()
    {
        const QString file = m_files.filePath(QStringLiteral("fox.txt"));
        QVERIFY(test::writeFile(file, "The quick brown fox\njumps over the lazy dog\n"));
        Peer editor(QStringLiteral("mousepad"), {file});
        const quint64 id = waitForWindow(QStringLiteral("Mousepad"));
        QVERIFY(id);
        QVERIFY(activate(id));
        QVERIFY(QTest::qWaitFor([&] {
            return textOf(call(QStringLiteral("wait_for_element"), {{"title_contains", "Mousepad"}, {"control_type", "Edit"},
                                                                    {"timeout_ms", 500}}))
                .startsWith(QStringLiteral("Condition 'appear' met"));
        }, test::scaledMs(20000)));

        // Selected by the tool, read back by the tool.
        const QString selected = textOf(call(QStringLiteral("select_text"), {{"text", "BROWN fox"}, {"hwnd", double(id)}}));
        QVERIFY2(selected.startsWith(QStringLiteral("Selected \"BROWN fox\"")), qPrintable(selected));
        QCOMPARE(textOf(call(QStringLiteral("get_selected_text"), {{"hwnd", double(id)}})),
                 QStringLiteral("Selected text (9 chars):\nbrown fox"));
        // Copied with the keys, read from the clipboard.
        QCOMPARE(textOf(call(QStringLiteral("press_key"), {{"key", "ctrl+c"}, {"hwnd", double(id)}, {"focus_confirmed", true}})),
                 QStringLiteral("Pressed ctrl+c"));
        QString clip;
        QVERIFY2(QTest::qWaitFor([&] { return (clip = textOf(call(QStringLiteral("clipboard_get")))).contains(QStringLiteral("Text: brown fox")); }, test::scaledMs(5000)),
                 qPrintable(clip));

        // The clipboard shared with another program, both ways.
        test::ProbeProcess probe({QStringLiteral("--caption"), QStringLiteral("Clipboard Probe"), QStringLiteral("--rect"),
                                  QStringLiteral("1300,700,200,150")});
        QVERIFY(probe.waitReady());
        QVERIFY(!isError(call(QStringLiteral("clipboard_set"), {{"text", QStringLiteral("from the AI — 42")}})));
        const QString hex = QString::fromLatin1(QStringLiteral("from the AI — 42").toUtf8().toHex());
        QVERIFY(QTest::qWaitFor([&] {
            probe.clearLines();
            probe.send("clipboard");
            return probe.waitForLine(QStringLiteral("clipboard text")) && probe.linesStartingWith(QStringLiteral("clipboard text ")).value(0) == QStringLiteral("clipboard text ") + hex;
        }, test::scaledMs(5000)));
        probe.send("clipboard set copied by another program");
        QVERIFY2(QTest::qWaitFor([&] { return (clip = textOf(call(QStringLiteral("clipboard_get")))).contains(QStringLiteral("Text: copied by another program")); }, test::scaledMs(5000)),
                 qPrintable(clip));

        // Ctrl+A selects everything in the editor.
        QVERIFY(activate(id));
        QCOMPARE(textOf(call(QStringLiteral("press_key"), {{"key", "a"}, {"modifiers", QJsonArray{"ctrl"}}, {"focus_confirmed", true}})),
                 QStringLiteral("Pressed ctrl+a"));
        QString all;
        QVERIFY2(QTest::qWaitFor([&] { return (all = textOf(call(QStringLiteral("get_selected_text"), {{"hwnd", double(id)}}))).contains(QStringLiteral("lazy dog")); }, test::scaledMs(5000)),
                 qPrintable(all));
        QVERIFY(all.startsWith(QStringLiteral("Selected text (44 chars):\nThe quick brown fox\njumps over the lazy dog")));

        // With no file dialog open, the editor in front keeps its text: nothing is typed.
        const QJsonObject noDialog = call(QStringLiteral("handle_file_dialog"), {{"path", "/tmp/typed-nowhere.txt"}, {"timeout_ms", 500}});
        QVERIFY2(textOf(noDialog).startsWith(QStringLiteral("No file dialog found within 500 ms")), qPrintable(textOf(noDialog)));
        const QString text = textOf(call(QStringLiteral("read_window_text"), {{"hwnd", double(id)}}));
        QVERIFY2(text.contains(QStringLiteral("The quick brown fox")) && !text.contains(QStringLiteral("typed-nowhere")), qPrintable(text));
    }

    void waitingForElementsAndWindows()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("peer.log"));
        Peer peer(test::builtProgram(QStringLiteral("tests/desktop/vorpix_deskpeer")),
                  {QStringLiteral("--title"), QStringLiteral("Late Peer"), QStringLiteral("--log"), log,
                   QStringLiteral("--late-button"), QStringLiteral("1000")});
        const quint64 id = waitForWindow(QStringLiteral("Late Peer"));
        QVERIFY(id);
        const QString seen = textOf(call(QStringLiteral("wait_for_element"),
                                         {{"hwnd", double(id)}, {"text", "Appeared"}, {"timeout_ms", 10000}}));
        QVERIFY2(seen.startsWith(QStringLiteral("Condition 'appear' met after ")) && seen.contains(QStringLiteral("\"Appeared\"")),
                 qPrintable(seen));
        QVERIFY(test::readFile(log).contains("appeared"));

        // A dialog that opens a second after the call.
        QProcess later;
        later.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                           QStringLiteral("sleep 1; exec zenity --info --title 'Opened Later' --text done")});
        const QString dialog = textOf(call(QStringLiteral("wait_for_element"),
                                           {{"title_contains", "Opened Later"}, {"text", "OK"}, {"timeout_ms", 15000}}));
        QVERIFY2(dialog.startsWith(QStringLiteral("Condition 'appear' met after ")), qPrintable(dialog));
        later.kill();
        later.waitForFinished(test::scaledMs(30000));
    }

    void dialogsDismissed()
    {
        Peer info(QStringLiteral("zenity"), {QStringLiteral("--info"), QStringLiteral("--title"), QStringLiteral("Saved"),
                                             QStringLiteral("--text"), QStringLiteral("All saved")});
        QVERIFY(waitForWindow(QStringLiteral("Saved")));
        const QString ok = textOf(call(QStringLiteral("dismiss_dialog"), {{"title_contains", "Saved"}}));
        QVERIFY2(ok.startsWith(QStringLiteral("Dismissed dialog \"Saved\" by clicking \"OK\" — confirmed")), qPrintable(ok));
        QVERIFY(info.waitForExit());
        QCOMPARE(info.process.exitCode(), 0);

        Peer question(QStringLiteral("zenity"), {QStringLiteral("--question"), QStringLiteral("--title"), QStringLiteral("Erase"),
                                                 QStringLiteral("--text"), QStringLiteral("Erase the disk?")});
        const quint64 id = waitForWindow(QStringLiteral("Erase"));
        QVERIFY(id && activate(id));
        // Not confirmed by default: left open, its buttons named. That nothing was
        // pressed shows in what comes next: the dialog is still there for "No", and
        // zenity ends with No's code (a "Yes" would have ended it with 0 before that).
        const QJsonObject asked = call(QStringLiteral("dismiss_dialog"));
        QVERIFY2(isError(asked) && textOf(asked).startsWith(QStringLiteral("\"Erase\" asks a question — its buttons are")),
                 qPrintable(textOf(asked)));
        QVERIFY(textOf(asked).contains(QStringLiteral("\"No\"")) && textOf(asked).contains(QStringLiteral("\"Yes\"")));
        const QString no = textOf(call(QStringLiteral("dismiss_dialog"), {{"hwnd", double(id)}, {"button_text", "No"}}));
        QVERIFY2(no.startsWith(QStringLiteral("Dismissed dialog \"Erase\" by clicking \"No\"")), qPrintable(no));
        QVERIFY(question.waitForExit());
        QCOMPARE(question.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(question.process.exitCode(), 1);
    }

    void fileDialogsFilled()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("peer.log"));
        const QString qtPath = dir.filePath(QStringLiteral("from qt dialog.txt"));
        Peer qt(test::builtProgram(QStringLiteral("tests/desktop/vorpix_deskpeer")),
                {QStringLiteral("--file-dialog"), QStringLiteral("save"), QStringLiteral("--title"), QStringLiteral("Export"),
                 QStringLiteral("--log"), log});
        // Qt names its save dialog "Save As".
        QVERIFY(QTest::qWaitFor([&] { return test::readFile(log).contains("pid ") && findWindow(QStringLiteral("Save As")); }, test::scaledMs(20000)));
        const QString qtAnswer = textOf(call(QStringLiteral("handle_file_dialog"), {{"path", qtPath}, {"timeout_ms", 10000}}));
        QVERIFY2(qtAnswer.startsWith(QStringLiteral("File dialog: set path to '%1', clicked \"Save\" — the dialog closed.").arg(qtPath)),
                 qPrintable(qtAnswer));
        QVERIFY(qt.waitForExit());
        QVERIFY2(test::readFile(log).contains(("chosen " + qtPath).toUtf8()), test::readFile(log).constData());

        // The GTK dialog opens on a folder of 400 files: its buttons come after every
        // file's row in the dialog's tree of controls, and must still be found.
        QDir crowded(dir.filePath(QStringLiteral("crowded")));
        QVERIFY(crowded.mkpath(QStringLiteral(".")));
        for (int i = 0; i < 400; ++i)
            QVERIFY(test::writeFile(crowded.filePath(QStringLiteral("file %1.txt").arg(i)), "x"));
        const QString gtkPath = dir.filePath(QStringLiteral("from gtk dialog.txt"));
        Peer gtk(QStringLiteral("zenity"), {QStringLiteral("--file-selection"), QStringLiteral("--save"),
                                            QStringLiteral("--title"), QStringLiteral("Save As"),
                                            QStringLiteral("--filename"), crowded.path() + u'/'});
        QVERIFY(waitForWindow(QStringLiteral("Save As")));
        const QString gtkAnswer = textOf(call(QStringLiteral("handle_file_dialog"), {{"path", gtkPath}, {"action", "save"}, {"timeout_ms", 10000}}));
        QVERIFY2(gtkAnswer.startsWith(QStringLiteral("File dialog: set path to '%1', clicked \"OK\" — the dialog closed.").arg(gtkPath)),
                 qPrintable(gtkAnswer));
        QVERIFY(gtk.waitForExit());
        QCOMPARE(gtk.out().trimmed(), gtkPath);
    }

    void programsLaunched()
    {
        const QString file = m_files.filePath(QStringLiteral("launch.txt"));
        QVERIFY(test::writeFile(file, "launch\n"));
        // Kept off the session bus, so that a second start is a program of its own.
        Peer editor(QStringLiteral("mousepad"), {QStringLiteral("--disable-server"), file});
        const quint64 first = waitForWindow(QStringLiteral("launch.txt"));
        QVERIFY(first);
        test::ProbeProcess other({QStringLiteral("--caption"), QStringLiteral("In Front"), QStringLiteral("--rect"),
                                  QStringLiteral("300,300,300,200")});
        QVERIFY(activate(other.waitReady()));
        const auto mousepads = [] { return processesHere({QStringLiteral("-x"), QStringLiteral("mousepad")}).size(); };
        const auto editorWindows = [] {
            QByteArray ids;
            test::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                           QStringLiteral("Mousepad")},
                          &ids);
            return QString::fromUtf8(ids).split(u'\n', Qt::SkipEmptyParts).size();
        };
        QCOMPARE(mousepads(), 1);
        QCOMPARE(editorWindows(), 1);
        // Running already: brought to the front, no second one. The tool answers only
        // once a program it starts has been executed (a detached start waits for that,
        // to report a failure), so a second editor would be counted here already.
        const QString focused = textOf(call(QStringLiteral("launch_app"), {{"target", "mousepad"}}));
        QVERIFY2(focused.startsWith(QStringLiteral("Focused existing window for 'mousepad'")), qPrintable(focused));
        QCOMPARE(mousepads(), 1);
        QVERIFY(QTest::qWaitFor([&] { return activeWindow() == first; }, test::scaledMs(5000)));
        QCOMPARE(editorWindows(), 1);

        // An argument with blanks, quotes and shell characters arrives as one, and no
        // shell ran it.
        const QString pwned = m_files.filePath(QStringLiteral("pwned"));
        const QString caption = QStringLiteral("two words \"quoted\" $(touch %1); `touch %1` | x").arg(pwned);
        const QString launched = textOf(call(QStringLiteral("launch_app"),
                                             {{"target", test::builtProgram(QStringLiteral("tests/capture/inputprobe"))},
                                              {"args", QJsonArray{QStringLiteral("--caption"), caption}}}));
        QVERIFY2(launched.startsWith(QStringLiteral("Launched: ")), qPrintable(launched));
        QString pid;
        QVERIFY(QTest::qWaitFor([&] {
            pid = processesHere({QStringLiteral("-f"), QStringLiteral("inputprobe --caption two words")}).value(0);
            return !pid.isEmpty();
        }, test::scaledMs(10000)));
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        const QList<QByteArray> argv = cmdline.readAll().split('\0');
        QCOMPARE(argv.value(1), QByteArray("--caption"));
        QCOMPARE(QString::fromUtf8(argv.value(2)), caption);
        QVERIFY(!QFile::exists(pwned));
        // Its parent is no shell either: the launcher starts it detached, straight from
        // the argument vector.
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        QVERIFY(status.open(QIODevice::ReadOnly));
        const QString ppid = QString::fromLatin1(status.readAll()).section(QStringLiteral("PPid:"), 1).section(u'\n', 0, 0).trimmed();
        QFile parent(QStringLiteral("/proc/%1/comm").arg(ppid));
        const QByteArray parentName = parent.open(QIODevice::ReadOnly) ? parent.readAll().trimmed() : QByteArray();
        QVERIFY2(parentName != "sh" && parentName != "bash" && parentName != "dash", parentName.constData());
        run(QStringLiteral("kill"), {pid});
        QVERIFY(QTest::qWaitFor([&] { return findWindow(QStringLiteral("two words")) == 0; }, test::scaledMs(10000)));
        QVERIFY(activate(first));

        // force_new starts another editor.
        const QString fresh = textOf(call(QStringLiteral("launch_app"), {{"target", "mousepad"}, {"force_new", true}}));
        QVERIFY2(fresh.startsWith(QStringLiteral("Launched: mousepad")), qPrintable(fresh));
        QVERIFY(QTest::qWaitFor([&] { return mousepads() == 2 && editorWindows() == 2; }, test::scaledMs(15000)));
        for (const QString &p : processesHere({QStringLiteral("-x"), QStringLiteral("mousepad")}))
            if (p.toLongLong() != editor.process.processId())
                run(QStringLiteral("kill"), {p});
    }
};

QTEST_MAIN(TestWinToolsE2E)
#include "tst_wintools_e2e.moc"
