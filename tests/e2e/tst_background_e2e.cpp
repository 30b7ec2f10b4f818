// The background tools end to end: the official SDK client starts the sidecar
// vorpix-mcp, which forwards to the running program on a private display with openbox
// and an accessibility bus. The program starts its hidden desktop (a private display
// of its own), launches the desktop peer and zenity there, and the client lists,
// captures, reads and drives them. Meanwhile the user's display is watched: its
// pointer and active window never move, and nothing appears on it. The headless mode,
// `vorpix --mcp`, is driven by the same client and says background mode is unavailable.

#include "e2edesktop.h"
#include "mcpe2e.h"
#include "platform/backend.h"
#include "platform/windowsystem.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <csignal>

using namespace vorpix;
using test::imageOf;
using test::textOf;

namespace {

const QString kUnavailable = QStringLiteral("Background mode is unavailable: the hidden desktop is a private display that "
                                            "the Vorpix program in the tray creates with Xvfb — this mode (the headless "
                                            "--mcp server) has no access to it, or Xvfb is not installed on this computer.");
const QStringList kTools{"background_start",   "background_stop",       "background_launch",   "background_windows",
                         "background_screenshot", "background_elements", "background_click",    "background_ocr",
                         "background_scroll",  "background_type",       "background_press_key"};

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(test::scaledMs(10000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The user's display as another program sees it: where the pointer is and which
// window is active.
QString userDisplayState()
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")}).trimmed() + QLatin1Char('|')
           + run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")}).trimmed();
}

bool isError(const QJsonObject &r)
{
    return r.value(QStringLiteral("isError")).toBool();
}

QJsonValue jsonAfter(const QString &text)
{
    const qsizetype at = text.lastIndexOf(QStringLiteral("JSON: "));
    return QJsonDocument::fromJson(text.mid(at + 6).section(u'\n', 0, 0).toUtf8()).array();
}

// The window of that title among background_windows' JSON.
QJsonObject windowTitled(const QString &listing, const QString &title)
{
    for (const QJsonValue &v : jsonAfter(listing).toArray())
        if (v.toObject().value(QStringLiteral("title")).toString() == title)
            return v.toObject();
    return {};
}

QString elementId(const QString &listing, const QString &name)
{
    for (const QJsonValue &v : jsonAfter(listing).toArray())
        if (v.toObject().value(QStringLiteral("name")).toString() == name)
            return v.toObject().value(QStringLiteral("id")).toString();
    return {};
}

// The centre of the pixels of exactly this colour in the picture; null when none.
QPoint centreOf(const QImage &image, QColor colour)
{
    qint64 sx = 0, sy = 0, n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour.rgb() & 0xffffff)) {
                sx += x;
                sy += y;
                ++n;
            }
    return n ? QPoint(int(sx / n), int(sy / n)) : QPoint();
}

// A process that has not ended (an ended child may linger unreaped: it counts as gone).
bool alive(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

// Whether the process is stopped by a signal (state T in /proc).
bool stopped(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "T";
}

// The processes whose command line matches, anywhere on the machine.
QStringList processes(const QString &pattern)
{
    return run(QStringLiteral("pgrep"), {QStringLiteral("-f"), pattern}).split(u'\n', Qt::SkipEmptyParts);
}

// The environment a process was started with, name → value.
QHash<QString, QString> environmentOf(const QString &file)
{
    QHash<QString, QString> env;
    for (const QByteArray &line : test::readFile(file).split('\n'))
        if (line.contains('='))
            env.insert(QString::fromLocal8Bit(line.left(line.indexOf('='))), QString::fromLocal8Bit(line.mid(line.indexOf('=') + 1)));
    return env;
}

// A limit of a process as /proc shows it ("Max address space"): its soft value in
// bytes, -1 for unlimited or unreadable.
qint64 processLimit(qint64 pid, const QString &name)
{
    for (const QByteArray &line : test::readFile(QStringLiteral("/proc/%1/limits").arg(pid)).split('\n')) {
        if (!line.startsWith(name.toLatin1()))
            continue;
        bool ok = false;
        const qint64 value = line.mid(name.size()).simplified().split(' ').value(0).toLongLong(&ok);
        return ok ? value : -1;
    }
    return -1;
}

// The program's mapped top-level window (the control center once it shows); 0 when none.
quint64 mappedWindowOf(qint64 pid)
{
    for (const quint64 w : platform::windows().topLevelWindows()) {
        const auto props = platform::windows().properties(w);
        if (props && props->mapped && props->pid == quint32(pid))
            return w;
    }
    return 0;
}

// Background mode started and a sleeper of its own launched there, running: its command
// line ("sleep N", N from `base` on, unique on the machine); empty when that failed.
QString startedSleeper(test::McpDriver &mcp, int base)
{
    const QString start = textOf(mcp.call(QStringLiteral("background_start")));
    const QString sleeper = QStringLiteral("sleep %1").arg(base + QRandomGenerator::global()->bounded(50000));
    const QJsonObject launched =
        mcp.call(QStringLiteral("background_launch"), {{"path", "/bin/sh"}, {"args", QJsonArray{QStringLiteral("-c"), QString(QStringLiteral("exec ") + sleeper)}}});
    if (!start.startsWith(QStringLiteral("Background mode started")) || isError(launched)
        || !QTest::qWaitFor([&] { return !processes(sleeper).isEmpty(); }, test::scaledMs(10000))) {
        qWarning().noquote() << start << textOf(launched);
        return {};
    }
    return sleeper;
}

} // namespace

class TestBackgroundE2E : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The hidden desktop runs as the user, but what it starts is handed no way to the
    // user's display or buses, and nothing it leaves behind outlives background_stop: a
    // descendant that left its parent with `setsid -f` ends as well.
    void launchedProgramsKeepToTheHiddenDesktop()
    {
        QTemporaryDir dir;
        test::Program vorpix;
        // A user's session names the cookie file of the user's display, and facilities of
        // that display: a terminal's window on it, an input method, a key agent.
        const QString cookie = dir.filePath(QStringLiteral("user.xauth"));
        QVERIFY(test::writeFile(cookie, QByteArray()));
        vorpix.env.insert(QStringLiteral("XAUTHORITY"), cookie);
        const QStringList sessionOnly{QStringLiteral("WINDOWID"), QStringLiteral("XMODIFIERS"), QStringLiteral("SSH_AUTH_SOCK")};
        vorpix.env.insert(QStringLiteral("WINDOWID"), QStringLiteral("4194311"));
        vorpix.env.insert(QStringLiteral("XMODIFIERS"), QStringLiteral("@im=ibus"));
        vorpix.env.insert(QStringLiteral("SSH_AUTH_SOCK"), dir.filePath(QStringLiteral("agent.sock")));
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED "mcpYieldToUser=false\n"), vorpix.out.constData());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("background_launch")));
        QVERIFY(textOf(mcp.call(QStringLiteral("background_start"))).startsWith(QStringLiteral("Background mode started")));

        const QString envFile = dir.filePath(QStringLiteral("env"));
        const int n = 300000 + QRandomGenerator::global()->bounded(50000);
        const QString escaped = QStringLiteral("sleep %1").arg(n), stays = QStringLiteral("sleep %1").arg(n + 1);
        const QJsonObject launched = mcp.call(
            QStringLiteral("background_launch"),
            {{"path", "/bin/sh"},
             {"args", QJsonArray{"-c", QStringLiteral("env > \"$1\"; setsid -f %1; exec %2").arg(escaped, stays), "sh", envFile}}});
        QVERIFY2(textOf(launched).startsWith(QStringLiteral("Started \"sh\" on the background desktop")), qPrintable(textOf(launched)));
        QVERIFY(QTest::qWaitFor([&] { return !processes(escaped).isEmpty() && !processes(stays).isEmpty(); }, test::scaledMs(10000)));

        // Its display is the private one, with the private key; nothing names the user's
        // display or the user's cookie file (the program runs with one here, as a user's
        // session does).
        const QHash<QString, QString> env = environmentOf(envFile);
        const QString userDisplay = vorpix.env.value(QStringLiteral("DISPLAY"));
        const QString userCookie = vorpix.env.value(QStringLiteral("XAUTHORITY"));
        QVERIFY(!userDisplay.isEmpty() && !userCookie.isEmpty());
        QVERIFY2(env.value(QStringLiteral("DISPLAY")).startsWith(u':') && env.value(QStringLiteral("DISPLAY")) != userDisplay,
                 qPrintable(env.value(QStringLiteral("DISPLAY"))));
        QVERIFY(!env.value(QStringLiteral("XAUTHORITY")).isEmpty());
        for (auto it = env.cbegin(); it != env.cend(); ++it) {
            QVERIFY2(it.value() != userDisplay && !it.value().contains(userCookie), qPrintable(it.key() + u'=' + it.value()));
        }
        for (const QString &name : sessionOnly)
            QVERIFY2(!env.contains(name), qPrintable(name + u'=' + env.value(name)));
        // What the programs there need stays (the user, the path); their home, runtime
        // folder and session bus are the desktop's own.
        QCOMPARE(env.value(QStringLiteral("PATH")), vorpix.env.value(QStringLiteral("PATH")));
        QCOMPARE(env.value(QStringLiteral("HOME")), test::mcpDataDir(vorpix) + QStringLiteral("/isolated-desktop/home"));
        for (const char *name : {"XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"}) {
            QVERIFY2(!env.value(QLatin1String(name)).isEmpty(), name);
            QVERIFY2(env.value(QLatin1String(name)) != vorpix.env.value(QLatin1String(name)), name);
        }

        QCOMPARE(textOf(mcp.call(QStringLiteral("background_stop"))),
                 QStringLiteral("Background mode stopped: the processes started on its desktop (with their "
                                "child processes) were ended and the desktop was closed."));
        QVERIFY2(QTest::qWaitFor([&] { return processes(escaped).isEmpty() && processes(stays).isEmpty(); }, test::scaledMs(10000)),
                 qPrintable(processes(escaped).join(u' ') + u'|' + processes(stays).join(u' ')));
    }

    // The private server's memory is bounded, a window larger than its screen is
    // captured only where it shows, and a server that dies is noticed and reported.
    void theHiddenServerIsBoundedAndWatched()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED "mcpYieldToUser=false\n"), vorpix.out.constData());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("background_launch")));
        QVERIFY(textOf(mcp.call(QStringLiteral("background_start"))).startsWith(QStringLiteral("Background mode started")));
        const QList<qint64> servers = test::childrenRunning(vorpix.process.processId(), QStringLiteral("Xvfb"));
        QCOMPARE(servers.size(), 1);
        const qint64 limit = processLimit(servers.first(), QStringLiteral("Max address space"));
        QVERIFY2(limit > 0 && limit <= (qint64(2) << 30), qPrintable(QString::number(limit)));

        // A terminal of 400 × 200 characters reaches far past the 1920 × 1080 screen.
        QVERIFY(!isError(mcp.call(QStringLiteral("background_launch"),
                                  {{"path", "/usr/bin/xterm"}, {"args", QJsonArray{"-geometry", "400x200+0+0", "-title", "Wide Term"}}})));
        QJsonObject wide;
        QVERIFY(QTest::qWaitFor([&] { return !(wide = windowTitled(textOf(mcp.call(QStringLiteral("background_windows"))), QStringLiteral("Wide Term"))).isEmpty(); }, test::scaledMs(20000)));
        QVERIFY2(wide.value(QStringLiteral("w")).toInt() > 1920 || wide.value(QStringLiteral("h")).toInt() > 1080,
                 qPrintable(QString::fromUtf8(QJsonDocument(wide).toJson())));
        const QImage shot = imageOf(mcp.call(QStringLiteral("background_screenshot"), {{"hwnd", wide.value(QStringLiteral("hwnd"))}}));
        QVERIFY(!shot.isNull());
        QVERIFY2(shot.width() <= 1920 && shot.height() <= 1080, qPrintable(QStringLiteral("%1x%2").arg(shot.width()).arg(shot.height())));

        // The server killed from outside: the next call says so, and a new start works.
        QVERIFY(::kill(pid_t(servers.first()), SIGKILL) == 0);
        QString lost;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         lost = textOf(mcp.call(QStringLiteral("background_windows")));
                         return lost.startsWith(QStringLiteral("The background desktop's display server (Xvfb) ended unexpectedly"));
                     },
                     test::scaledMs(10000)),
                 qPrintable(lost));
        QVERIFY2(lost.contains(QStringLiteral("it was killed")), qPrintable(lost));
        QVERIFY(QTest::qWaitFor([&] { return processes(QStringLiteral("Wide Term")).isEmpty(); }, test::scaledMs(10000)));
        QVERIFY(textOf(mcp.call(QStringLiteral("background_start"))).startsWith(QStringLiteral("Background mode started")));
        QCOMPARE(textOf(mcp.call(QStringLiteral("background_stop"))),
                 QStringLiteral("Background mode stopped: the processes started on its desktop (with their "
                                "child processes) were ended and the desktop was closed."));
    }

    // A client whose grant the user took back can still end what it started: the
    // programs it launched on the hidden desktop end with background_stop.
    void stoppingAfterTheGrantEndedCleansUp()
    {
        test::Program vorpix;
        const QByteArray until = QByteArray::number(QDateTime::currentSecsSinceEpoch() + 3600);
        QVERIFY2(test::startForMcp(vorpix, "[ai]\nmcpAutomationArmedUntil=" + until + "\nmcpYieldToUser=false\n"),
                 vorpix.out.constData());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("background_stop")));
        const QString sleeper = startedSleeper(mcp, 200000);
        QVERIFY2(!sleeper.isEmpty(), vorpix.out.right(2000).constData());

        // The user takes the grant back on the MCP page; an acting call is refused from then on.
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("mcp")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page mcp", test::kHubOpenMs), vorpix.out.right(2000).constData());
        quint64 hub = 0;
        QVERIFY(QTest::qWaitFor([&] { return (hub = mappedWindowOf(vorpix.process.processId())) != 0; }, test::kHubOpenMs));
        QVERIFY(test::pressControl(hub, QStringLiteral("立即收回 AI 鼠键授权")));
        QString refused;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         refused = textOf(mcp.call(QStringLiteral("background_press_key"), {{"hwnd", 1}, {"key", "a"}}));
                         return refused.startsWith(QStringLiteral("Automation is not armed."));
                     },
                     test::scaledMs(10000)),
                 qPrintable(refused));
        QCOMPARE(textOf(mcp.call(QStringLiteral("background_stop"))),
                 QStringLiteral("Background mode stopped: the processes started on its desktop (with their "
                                "child processes) were ended and the desktop was closed."));
        QVERIFY2(QTest::qWaitFor([&] { return processes(sleeper).isEmpty(); }, test::scaledMs(10000)), qPrintable(processes(sleeper).join(u' ')));
    }

    // The kill switch, pressed on the user's display, ends the hidden desktop an AI
    // client started with the programs on it, and the client is told why.
    void theKillSwitchEndsTheDesktopAnAiStarted()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED "mcpYieldToUser=false\n"), vorpix.out.constData());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("background_start")));
        const QString sleeper = startedSleeper(mcp, 250000);
        QVERIFY2(!sleeper.isEmpty(), vorpix.out.right(2000).constData());

        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+Escape")}));
        QVERIFY2(QTest::qWaitFor([&] { return processes(sleeper).isEmpty(); }, test::scaledMs(10000)),
                 qPrintable(processes(sleeper).join(u' ') + u'\n' + QString::fromUtf8(vorpix.out.right(2000))));
        const QString why = textOf(mcp.call(QStringLiteral("background_windows")));
        QVERIFY2(why.startsWith(QStringLiteral("The user pressed the kill switch")), qPrintable(why));
        // The grant went with it; ending the mode is still answered, not refused.
        QCOMPARE(textOf(mcp.call(QStringLiteral("background_stop"))), QStringLiteral("Background mode was not running."));
    }

    // Quitting while the hidden desktop runs (as a logout or "--quit" does) ends the
    // program cleanly: the desktop and what runs on it stop first, while the tray and
    // the windows it reports to are still there, and no crash is reported. The order is
    // the one the program's start set up (the desktop made before the tray), read from
    // what the quitting program says.
    void quitWhileTheHiddenDesktopRuns()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED "mcpYieldToUser=false\n"), vorpix.out.constData());
        const QString crashes = test::mcpDataDir(vorpix) + QStringLiteral("/crashes");
        const QStringList crashesBefore = QDir(crashes).entryList(QDir::Files);
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("background_start")));
        QVERIFY(textOf(mcp.call(QStringLiteral("background_start"))).startsWith(QStringLiteral("Background mode started")));
        const QString stays = QStringLiteral("sleep %1").arg(300000 + QRandomGenerator::global()->bounded(50000));
        QVERIFY(!isError(mcp.call(QStringLiteral("background_launch"),
                                  {{"path", "/bin/sh"}, {"args", QJsonArray{"-c", QStringLiteral("exec %1").arg(stays)}}})));
        QVERIFY(QTest::qWaitFor([&] { return !processes(stays).isEmpty(); }, test::scaledMs(10000)));
        const QList<qint64> servers = test::childrenRunning(vorpix.process.processId(), QStringLiteral("Xvfb"));
        QCOMPARE(servers.size(), 1);

        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY2(vorpix.process.waitForFinished(test::scaledMs(20000)), vorpix.out.right(3000).constData());
        vorpix.out += vorpix.process.readAll();
        QCOMPARE(vorpix.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vorpix.process.exitCode(), 0);
        // The desktop stopped, and said so, while the tray was still there: the tray let
        // its icon and menu go after.
        const qsizetype stopped = vorpix.out.indexOf("HiddenDesktop · stopped");
        const qsizetype trayReleased = vorpix.out.indexOf("System tray · icon and menu released");
        QVERIFY2(stopped >= 0 && trayReleased > stopped, vorpix.out.right(3000).constData());
        QCOMPARE(QDir(crashes).entryList(QDir::Files), crashesBefore);
        QVERIFY(QTest::qWaitFor([&] { return processes(stays).isEmpty() && !alive(QString::number(servers.first())); }, test::scaledMs(10000)));
    }

    // `vorpix --mcp` serves the client itself and hands every tool call to the running
    // program; where that program cannot make a hidden desktop (no Xvfb on its PATH)
    // every background tool says so, with the reason.
    void headlessModeSaysUnavailable()
    {
        // A window in front: the acting tools' gates want one.
        test::ProbeProcess front({QStringLiteral("--caption"), QStringLiteral("In Front"), QStringLiteral("--rect"),
                                  QStringLiteral("100,100,300,200")});
        const quint64 frontWindow = front.waitReady();
        QVERIFY(frontWindow);
        QVERIFY(test::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(frontWindow)}));
        QTemporaryDir emptyPath;
        test::Program vorpix;
        vorpix.env.insert(QStringLiteral("PATH"), emptyPath.path());
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED), vorpix.out.constData());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env, test::builtProgram(QStringLiteral("src/vorpix")),
                            {QStringLiteral("--mcp")});
        const QStringList tools = mcp.tools();
        // Each tool with the arguments it takes (a name it does not take is refused).
        const QHash<QString, QJsonObject> args{{"background_launch", {{"path", "/usr/bin/true"}}},
                                               {"background_screenshot", {{"hwnd", 5}}},
                                               {"background_elements", {{"hwnd", 5}}},
                                               {"background_click", {{"id", "el_0"}}},
                                               {"background_ocr", {{"hwnd", 5}}},
                                               {"background_scroll", {{"hwnd", 5}, {"steps", 1}}},
                                               {"background_type", {{"id", "el_0"}, {"text", "x"}}},
                                               {"background_press_key", {{"hwnd", 5}, {"key", "a"}}}};
        for (const QString &tool : kTools) {
            QVERIFY2(tools.contains(tool), qPrintable(tools.join(u' ')));
            const QJsonObject r = mcp.call(tool, args.value(tool));
            QCOMPARE(textOf(r), kUnavailable);
        }
    }

    void workOutOfTheUsersSight()
    {
        QTemporaryDir dir;
        test::Program vorpix;
        // The test's own xdotool calls are not the user's; recognition by the local engine.
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED "mcpYieldToUser=false\n[ocr]\nengine=local\nautoCopy=false\n"),
                 vorpix.out.constData());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("background_start")));
        // A window of the user's, in front: it stays the active one throughout.
        test::ProbeProcess user({QStringLiteral("--caption"), QStringLiteral("User Window"), QStringLiteral("--rect"),
                                 QStringLiteral("100,100,400,300")});
        const quint64 userWindow = user.waitReady();
        QVERIFY(userWindow);
        QVERIFY(test::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(userWindow)}));
        QVERIFY(test::xdotool({QStringLiteral("mousemove"), QStringLiteral("333"), QStringLiteral("222")}));
        const QString userState = userDisplayState();

        // Before the start the launch fails with the service's own words.
        const QJsonObject early = mcp.call(QStringLiteral("background_launch"), {{"path", "/usr/bin/true"}});
        QVERIFY2(textOf(early).startsWith(QStringLiteral("Could not start it on the background desktop: Background mode not started; "
                                                         "call background_start first")),
                 qPrintable(textOf(early)));
        QVERIFY2(textOf(mcp.call(QStringLiteral("background_start"))).startsWith(QStringLiteral("Background mode started")),
                 vorpix.out.right(2000).constData());
        QCOMPARE(textOf(mcp.call(QStringLiteral("background_start"))), QStringLiteral("Background mode is already running (this call changed nothing)."));
        // A program that is not installed is named so, in words.
        QCOMPARE(textOf(mcp.call(QStringLiteral("background_launch"), {{"path", "vorpix-no-such-program"}})),
                 QStringLiteral("Could not start it on the background desktop: vorpix-no-such-program is not installed"));

        // The peer with known colours, OK, a line edit, a list, a canvas and a grandchild.
        const QString log = dir.filePath(QStringLiteral("peer.log"));
        const QString sleeper = QStringLiteral("sleep %1").arg(70000 + QRandomGenerator::global()->bounded(20000));
        const QJsonObject launched = mcp.call(
            QStringLiteral("background_launch"),
            {{"path", test::builtProgram(QStringLiteral("tests/desktop/vorpix_deskpeer"))},
             {"args", QJsonArray{"--extended", "--title", "Deskpeer Rich", "--color", "#2050c0", "--size", "760x480",
                                 "--log", log, "--grandchild", sleeper.mid(6)}}});
        QVERIFY2(textOf(launched).startsWith(QStringLiteral("Started \"vorpix_deskpeer\" on the background desktop (pid=")), qPrintable(textOf(launched)));
        const QString peerPid = QRegularExpression(QStringLiteral("pid=(\\d+)")).match(textOf(launched)).captured(1);
        // zenity, with an argument of blanks and quotes, its output kept in a file.
        const QString zenityOut = dir.filePath(QStringLiteral("zenity.out"));
        const QString entryTitle = QStringLiteral("Name \"please\" — two words");
        const QJsonObject zenity = mcp.call(
            QStringLiteral("background_launch"),
            {{"path", "/bin/sh"},
             {"args", QJsonArray{"-c", "out=$1; shift; exec \"$@\" > \"$out\"", "sh", zenityOut, "/usr/bin/zenity", "--entry",
                                 "--title", entryTitle, "--text", "Who?"}}});
        const QString zenityPid = QRegularExpression(QStringLiteral("pid=(\\d+)")).match(textOf(zenity)).captured(1);
        QVERIFY2(!zenityPid.isEmpty(), qPrintable(textOf(zenity)));

        QString listing;
        QVERIFY2(QTest::qWaitFor([&] {
                     listing = textOf(mcp.call(QStringLiteral("background_windows")));
                     return !windowTitled(listing, QStringLiteral("Deskpeer Rich")).isEmpty()
                         && !windowTitled(listing, entryTitle).isEmpty();
                 }, test::scaledMs(30000)),
                 qPrintable(listing));
        // The argument arrived as one.
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(zenityPid));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        QVERIFY2(cmdline.readAll().split('\0').contains(entryTitle.toUtf8()), "the title is not one argument");
        // Nothing of it on the user's display.
        for (const QString &title : {QStringLiteral("Deskpeer Rich"), QStringLiteral("please")}) {
            QByteArray found;
            test::xdotool({QStringLiteral("search"), QStringLiteral("--name"), title}, &found);
            QVERIFY2(found.trimmed().isEmpty(), found.constData());
        }
        const QJsonObject peerWindow = windowTitled(listing, QStringLiteral("Deskpeer Rich"));
        const double peer = peerWindow.value(QStringLiteral("hwnd")).toDouble();
        const double entry = windowTitled(listing, entryTitle).value(QStringLiteral("hwnd")).toDouble();

        // The whole window, in its colours.
        const QImage shot = imageOf(mcp.call(QStringLiteral("background_screenshot"), {{"hwnd", peer}}));
        QCOMPARE(shot.size(), QSize(peerWindow.value("w").toInt(), peerWindow.value("h").toInt()));
        QCOMPARE(shot.pixelColor(shot.width() - 30, shot.height() - 30), QColor(0x20, 0x50, 0xc0));

        // OK by its id: its label changes, as the next listing shows.
        QString elements;
        QVERIFY2(QTest::qWaitFor([&] {
                     elements = textOf(mcp.call(QStringLiteral("background_elements"), {{"hwnd", peer}}));
                     return !elementId(elements, QStringLiteral("OK")).isEmpty();
                 }, test::scaledMs(20000)),
                 qPrintable(elements));
        const QString clicked = textOf(mcp.call(QStringLiteral("background_click"), {{"id", elementId(elements, QStringLiteral("OK"))}}));
        QVERIFY2(clicked.startsWith(QStringLiteral("Ran ")), qPrintable(clicked));
        QVERIFY(QTest::qWaitFor([&] { return test::readFile(log).contains("ok 1"); }, test::scaledMs(10000)));
        QVERIFY(QTest::qWaitFor([&] {
            return !elementId(textOf(mcp.call(QStringLiteral("background_elements"), {{"hwnd", peer}})), QStringLiteral("OK 1")).isEmpty();
        }, test::scaledMs(10000)));
        // The line edit filled by its id.
        elements = textOf(mcp.call(QStringLiteral("background_elements"), {{"hwnd", peer}}));
        QVERIFY(!textOf(mcp.call(QStringLiteral("background_type"), {{"id", elementId(elements, QStringLiteral("Entry"))},
                                                                     {"text", "set by value"}}))
                     .isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return test::readFile(log).contains("text:set by value"); }, test::scaledMs(10000)));

        // A point read off the picture: the yellow button's centre.
        const QPoint yellow = centreOf(shot, QColor(0xff, 0xd0, 0x00));
        QVERIFY(!yellow.isNull());
        const QJsonObject pointClick = mcp.call(QStringLiteral("background_click"), {{"hwnd", peer}, {"x", yellow.x()}, {"y", yellow.y()}});
        QVERIFY2(!isError(pointClick), qPrintable(textOf(pointClick)));
        QVERIFY(QTest::qWaitFor([&] { return test::readFile(log).contains("clicked"); }, test::scaledMs(10000)));

        // The list scrolls under the wheel at its place.
        const QJsonObject scrolled = mcp.call(QStringLiteral("background_scroll"),
                                              {{"hwnd", peer}, {"steps", -3}, {"x", 560}, {"y", 200}});
        QVERIFY2(!isError(scrolled), qPrintable(textOf(scrolled)));
        QVERIFY(QTest::qWaitFor([&] { return test::readFile(log).contains("list scrolled"); }, test::scaledMs(10000)));

        // The canvas: "Submit" found by recognition, its centre clicked.
        QString found;
        QVERIFY2(QTest::qWaitFor([&] {
                     found = textOf(mcp.call(QStringLiteral("background_ocr"), {{"hwnd", peer}, {"text", "submit"}}));
                     return found.contains(QStringLiteral("→ ("));
                 }, test::scaledMs(60000)),
                 qPrintable(found));
        const QRegularExpressionMatch at = QRegularExpression(QStringLiteral("→ \\((\\d+),(\\d+)\\)")).match(found);
        QVERIFY(mcp.call(QStringLiteral("background_click"),
                         {{"hwnd", peer}, {"x", at.captured(1).toInt()}, {"y", at.captured(2).toInt()}})
                    .value(QStringLiteral("content")).isArray());
        QVERIFY2(QTest::qWaitFor([&] { return test::readFile(log).contains("canvas press"); }, test::scaledMs(10000)), test::readFile(log).constData());

        // Keystrokes into zenity's focused entry, then Enter: zenity prints it and ends.
        QVERIFY(!isError(mcp.call(QStringLiteral("background_type"), {{"hwnd", entry}, {"text", "Ada Lovelace"}})));
        QVERIFY(!isError(mcp.call(QStringLiteral("background_press_key"), {{"hwnd", entry}, {"key", "enter"}})));
        QVERIFY(QTest::qWaitFor([&] { return test::readFile(zenityOut).trimmed() == "Ada Lovelace"; }, test::scaledMs(10000)));
        QVERIFY(QTest::qWaitFor([&] { return !alive(zenityPid); }, test::scaledMs(10000)));

        // A window of the user's display is refused by every acting tool and the capture.
        const double userHwnd = double(userWindow);
        const QList<QPair<QString, QJsonObject>> refused{
            {QStringLiteral("background_screenshot"), {{"hwnd", userHwnd}}},
            {QStringLiteral("background_click"), {{"hwnd", userHwnd}, {"x", 5}, {"y", 5}}},
            {QStringLiteral("background_scroll"), {{"hwnd", userHwnd}, {"steps", 1}}},
            {QStringLiteral("background_type"), {{"hwnd", userHwnd}, {"text", "x"}}},
            {QStringLiteral("background_press_key"), {{"hwnd", userHwnd}, {"key", "a"}}},
            {QStringLiteral("background_elements"), {{"hwnd", userHwnd}}}};
        for (const auto &[tool, args] : refused) {
            const QJsonObject r = mcp.call(tool, args);
            QVERIFY2(isError(r) && textOf(r).contains(QStringLiteral("is not on the background desktop")), qPrintable(tool + u' ' + textOf(r)));
        }
        QVERIFY(user.linesStartingWith(QStringLiteral("key ")).isEmpty());

        // A frozen program there does not freeze the bridge: the click ends in an error
        // while the program is still frozen, and the bridge answers the next call.
        elements = textOf(mcp.call(QStringLiteral("background_elements"), {{"hwnd", peer}}));
        const QString okId = elementId(elements, QStringLiteral("OK 1"));
        QVERIFY2(!okId.isEmpty(), qPrintable(elements));
        QVERIFY(::kill(pid_t(peerPid.toLongLong()), SIGSTOP) == 0);
        QVERIFY(QTest::qWaitFor([&] { return stopped(peerPid); }, test::scaledMs(10000)));
        const QJsonObject stuck = mcp.call(QStringLiteral("background_click"), {{"id", okId}});
        QVERIFY2(isError(stuck) && textOf(stuck).startsWith(QStringLiteral("Click failed: ")), qPrintable(textOf(stuck)));
        QVERIFY(!isError(mcp.call(QStringLiteral("get_presence_state"))));
        QVERIFY(stopped(peerPid));
        ::kill(pid_t(peerPid.toLongLong()), SIGCONT);

        // Throughout, the user's pointer and active window stayed where they were.
        QCOMPARE(userDisplayState(), userState);

        // Stop ends what was launched, and the peer's grandchild with it.
        QVERIFY(!processes(sleeper).isEmpty());
        QCOMPARE(textOf(mcp.call(QStringLiteral("background_stop"))),
                 QStringLiteral("Background mode stopped: the processes started on its desktop (with their "
                                "child processes) were ended and the desktop was closed."));
        QVERIFY(QTest::qWaitFor([&] { return processes(sleeper).isEmpty() && !alive(peerPid); }, test::scaledMs(10000)));
        QCOMPARE(textOf(mcp.call(QStringLiteral("background_stop"))), QStringLiteral("Background mode was not running."));
        QCOMPARE(userDisplayState(), userState);
    }
};

QTEST_MAIN(TestBackgroundE2E)
#include "tst_background_e2e.moc"
