// The isolated-desktop page of the real program, driven from outside over the
// accessibility bus as a screen reader would: a program typed into its path field and
// launched shows nowhere on the user's display, runs against the hidden desktop's own
// server, and ends with that server when the program quits.
#include "a11yclient.h"
#include "e2eprogram.h"
#include "mcpe2e.h"
#include "traymenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

using test::Program;
using test::textOf;
using test::xdotool;

namespace {

QByteArray environmentValue(qint64 pid, const QByteArray &name)
{
    QFile f(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &entry : f.readAll().split('\0')) {
        if (entry.startsWith(QByteArray(name + '=')))
            return entry.mid(name.size() + 1);
    }
    return {};
}

// An X client run against the hidden desktop's server, with the display and the key
// a program launched there was given.
QString onHiddenDisplay(qint64 launched, const QString &program, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(environmentValue(launched, "DISPLAY")));
    env.insert(QStringLiteral("XAUTHORITY"), QString::fromLocal8Bit(environmentValue(launched, "XAUTHORITY")));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(test::scaledMs(10000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The window ids of the hidden desktop's _NET_CLIENT_LIST, as xprop reads it there.
QStringList clientList(qint64 launched)
{
    const QString out = onHiddenDisplay(launched, QStringLiteral("xprop"),
                                        {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    QStringList ids;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(out);
    while (it.hasNext())
        ids << it.next().captured(0);
    return ids;
}

// The value of a caption of the page's statistics ("2" of "个进程"), as a screen reader
// reads them: the caption, then its value.
QString statValue(const QStringList &names, const QString &caption)
{
    const qsizetype at = names.indexOf(caption);
    return at >= 0 && at + 1 < names.size() ? names.at(at + 1) : QString();
}

// The processes that run `path` with the key to an X server kept in this test's
// runtime folder (where the program started here writes the hidden desktop's key).
QList<qint64> launchedHere(const QString &path)
{
    // The key of a hidden desktop lies in that desktop's own runtime folder.
    QList<qint64> out;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (ok && QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).canonicalFilePath()
                          == QFileInfo(path).canonicalFilePath()
            && environmentValue(pid, "XAUTHORITY").contains("/vorpix-desk-"))
            out << pid;
    }
    return out;
}

} // namespace

class TestSandboxE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The page's own tiles start Debian's classic X programs, which name no process on
    // their windows (no _NET_WM_PID): the page and the background tools still see both
    // windows and both processes, found through what the X server knows of its clients.
    void classicProgramsFromTheTilesAreListed()
    {
        test::A11yClient a11y;
        QVERIFY(a11y.start());
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\nmcpYieldToUser=false\n"), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("sandbox")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page sandbox", test::kHubOpenMs), vorpix.out.constData());

        QVERIFY(a11y.press(pid, QStringLiteral("启动隔离桌面"), QStringLiteral("push button")));
        QVERIFY(!a11y.waitFor(pid, QStringLiteral("停止隔离桌面"), QStringLiteral("push button")).isNull());
        QVERIFY(a11y.press(pid, QStringLiteral("在隔离桌面里打开 计算器")));
        QVERIFY2(vorpix.waitFor("Sandbox · launched · \"xcalc\"", test::scaledMs(20000)), vorpix.out.right(2000).constData());
        QVERIFY(a11y.press(pid, QStringLiteral("在隔离桌面里打开 文本编辑器")));
        QVERIFY2(vorpix.waitFor("Sandbox · launched · \"xedit\"", test::scaledMs(20000)), vorpix.out.right(2000).constData());
        QList<qint64> launched;
        QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("Sandbox · launched · \"[^\"]*\" pid (\\d+)"))
                                                 .globalMatch(QString::fromUtf8(vorpix.out));
        while (it.hasNext())
            launched << it.next().captured(1).toLongLong();
        QCOMPARE(launched.size(), 2);

        // Both are on the hidden desktop's server, and neither names its process there.
        QStringList clients;
        QVERIFY2(QTest::qWaitFor([&] { return (clients = clientList(launched.first())).size() == 2; }, test::scaledMs(20000)),
                 qPrintable(clients.join(u' ')));
        for (const QString &window : std::as_const(clients))
            QVERIFY(!onHiddenDisplay(launched.first(), QStringLiteral("xprop"), {QStringLiteral("-id"), window})
                         .contains(QStringLiteral("_NET_WM_PID")));

        // The page counts both windows and both processes.
        QVERIFY(a11y.press(pid, QStringLiteral("刷新窗口列表")));
        QStringList names;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         names = a11y.names(pid);
                         return statValue(names, QStringLiteral("个窗口")) == QLatin1String("2")
                             && statValue(names, QStringLiteral("个进程")) == QLatin1String("2");
                     },
                     test::scaledMs(20000)),
                 qPrintable(names.join(u'|')));

        // So do the background tools of an AI client, with the processes that were started.
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("background_windows")));
        const QString listing = textOf(mcp.call(QStringLiteral("background_windows")));
        const QJsonArray windows =
            QJsonDocument::fromJson(listing.mid(listing.lastIndexOf(QStringLiteral("JSON: ")) + 6).toUtf8()).array();
        QCOMPARE(windows.size(), 2);
        QSet<qint64> pids;
        for (const QJsonValue &w : windows)
            pids.insert(w.toObject().value(QStringLiteral("pid")).toInteger());
        QCOMPARE(pids, QSet<qint64>(launched.cbegin(), launched.cend()));
        const QImage shot = test::imageOf(
            mcp.call(QStringLiteral("background_screenshot"), {{"hwnd", windows.first().toObject().value(QStringLiteral("hwnd"))}}));
        QVERIFY(!shot.isNull());
    }

    // The isolated desktop the user starts from its page is the user's: no notice says an
    // AI made it, the tray names it the user's, and a window kept from it is the user's
    // capture in the history. The tiles tell which programs are not installed here, the
    // launch field takes a program with its arguments, and a program that is not
    // installed is named so.
    void theUsersDesktopAndWhatStartsThere()
    {
        // As far as the program can see, only these programs are installed.
        QTemporaryDir bin;
        for (const char *name : {"Xvfb", "openbox", "xedit"}) {
            const QString path = QStandardPaths::findExecutable(QLatin1String(name));
            QVERIFY2(!path.isEmpty(), name);
            QVERIFY(QFile::link(path, bin.filePath(QLatin1String(name))));
        }
        test::A11yClient a11y;
        QVERIFY(a11y.start());
        Program vorpix;
        vorpix.env.insert(QStringLiteral("PATH"), bin.path());
        vorpix.process.setProcessEnvironment(vorpix.env);
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("sandbox")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page sandbox", test::kHubOpenMs), vorpix.out.constData());

        // The tiles: only the text editor can start here, the others say why not.
        const struct {
            const char *label;
            const char *program;
            bool installed;
        } tiles[] = {{"文本编辑器", "xedit", true},          {"浏览器", "x-www-browser", false},
                     {"文件管理器", "pcmanfm", false},      {"终端", "x-terminal-emulator", false},
                     {"计算器", "xcalc", false},            {"画图", "xpaint", false}};
        const QStringList shown = a11y.names(pid);
        for (const auto &tile : tiles) {
            const test::A11yNode node = a11y.waitFor(
                pid, test::A11yQuery{QStringLiteral("在隔离桌面里打开 ") + QString::fromUtf8(tile.label), QStringLiteral("push button")});
            QVERIFY2(!node.isNull(), tile.label);
            QVERIFY2(node.isEnabled() == tile.installed, tile.label);
            QVERIFY2(shown.contains(QString::fromLatin1(tile.program) + (tile.installed ? QString() : QStringLiteral(" · 未安装"))),
                     tile.program);
        }

        // Started by the user: no notice of an AI's desktop, and the tray says whose it is.
        QVERIFY(a11y.press(pid, QStringLiteral("启动隔离桌面"), QStringLiteral("push button")));
        QVERIFY(!a11y.waitFor(pid, QStringLiteral("停止隔离桌面"), QStringLiteral("push button")).isNull());
        QVERIFY(a11y.noNameStarting(pid, QStringLiteral("后台模式已启动")));
        QVERIFY(a11y.noNameStarting(pid, QStringLiteral("AI 创建了一个独立桌面")));
        const QStringList menu = test::trayMenuNames(a11y, pid);
        QVERIFY2(menu.contains(QStringLiteral("⏺ 隔离桌面运行中")), qPrintable(menu.join(u'|')));
        QVERIFY(!menu.contains(QStringLiteral("⏺ 后台模式运行中（AI 隔离桌面）")));

        // A program that is not installed is named so.
        const test::A11yNode edit =
            a11y.waitFor(pid, test::A11yQuery{QStringLiteral("要在隔离桌面里启动的程序"), QStringLiteral("text")});
        QVERIFY(!edit.isNull());
        QVERIFY2(a11y.setText(edit, QStringLiteral("x-www-browser")), qPrintable(a11y.lastError()));
        QVERIFY(a11y.press(pid, test::A11yQuery{QStringLiteral("在隔离桌面启动"), QStringLiteral("push button")}));
        const QString notInstalled = QStringLiteral("启动 x-www-browser 失败。\n\n「x-www-browser」没有安装");
        QStringList names;
        QVERIFY2(QTest::qWaitFor([&] { return (names = a11y.names(pid)).contains(notInstalled); }, test::scaledMs(15000)),
                 qPrintable(names.join(u'|')));
        QVERIFY(a11y.press(pid, test::A11yQuery{QStringLiteral("确定"), QStringLiteral("push button")}));

        // A program with its arguments: a file whose name holds a blank, in quotes.
        const QString notes = vorpix.home.filePath(QStringLiteral("my notes.txt"));
        QVERIFY(test::writeFile(notes, "a line to edit\n"));
        QVERIFY2(a11y.setText(edit, QStringLiteral("xedit \"%1\"").arg(notes)), qPrintable(a11y.lastError()));
        QVERIFY(a11y.press(pid, test::A11yQuery{QStringLiteral("在隔离桌面启动"), QStringLiteral("push button")}));
        QVERIFY2(vorpix.waitFor("Sandbox · launched · \"xedit\" pid ", test::scaledMs(20000)), vorpix.out.right(2000).constData());
        const qint64 editor = QRegularExpression(QStringLiteral("Sandbox · launched · \"xedit\" pid (\\d+)"))
                                  .match(QString::fromUtf8(vorpix.out))
                                  .captured(1)
                                  .toLongLong();
        QVERIFY(editor > 0);
        const QList<QByteArray> argv = test::readFile(QStringLiteral("/proc/%1/cmdline").arg(editor)).split('\0');
        QCOMPARE(QString::fromLocal8Bit(argv.value(1)), notes);

        // Its window, kept in the history from the page, is the user's capture.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         a11y.press(pid, QStringLiteral("刷新窗口列表"));
                         return statValue(a11y.names(pid), QStringLiteral("个窗口")) == QLatin1String("1");
                     },
                     test::scaledMs(20000)),
                 qPrintable(a11y.names(pid).join(u'|')));
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");
        QVERIFY(a11y.press(pid, test::A11yQuery{QStringLiteral("截取选中的窗口并存进历史"), QStringLiteral("push button")}));
        QVERIFY(QTest::qWaitFor([&] { return test::historyRows(db) == 1; }, test::scaledMs(15000)));
        QString filename, category;
        int byAi = -1;
        QVERIFY(test::readHistory(db, QStringLiteral("SELECT filename, category, by_ai FROM shots"), [&](const QSqlQuery &q) {
            filename = q.value(0).toString();
            category = q.value(1).toString();
            byAi = q.value(2).toInt();
        }));
        QVERIFY2(!filename.startsWith(QLatin1String("Vorpix_AI_")), qPrintable(filename));
        QCOMPARE(category, QStringLiteral("screenshot"));
        QCOMPARE(byAi, 0);
    }

    void launchFromThePageAndQuitEndsIt()
    {
        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("sandbox")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page sandbox", test::kHubOpenMs), vorpix.out.constData());
        const qint64 program = vorpix.process.processId();

        // The hub on the accessibility bus, as a screen reader finds it: the path field
        // filled in and the launch button pressed.
        test::A11yClient a11y;
        QVERIFY(a11y.start());
        const test::A11yNode edit =
            a11y.waitFor(program, test::A11yQuery{QStringLiteral("要在隔离桌面里启动的程序"), QStringLiteral("text")}, test::scaledMs(20000));
        QVERIFY(!edit.isNull());
        QVERIFY2(a11y.setText(edit, QStringLiteral(VORPIX_DESKPEER)), qPrintable(a11y.lastError()));
        QVERIFY(a11y.press(program, test::A11yQuery{QStringLiteral("在隔离桌面启动"), QStringLiteral("push button")}));

        // The hidden desktop is an X server the program started; the program launched
        // runs against it (with the key the program wrote into the desktop's runtime folder).
        QList<qint64> servers;
        QVERIFY(QTest::qWaitFor([&] { return !(servers = test::childrenRunning(program, QStringLiteral("Xvfb"))).isEmpty(); },
                                test::scaledMs(20000)));
        QCOMPARE(servers.size(), 1);
        QList<qint64> peers;
        QVERIFY(QTest::qWaitFor([&] { return !(peers = launchedHere(QStringLiteral(VORPIX_DESKPEER))).isEmpty(); }, test::scaledMs(20000)));
        QCOMPARE(peers.size(), 1);
        const qint64 launched = peers.first();

        // It runs against the hidden desktop's server, and nothing of it shows here.
        const QByteArray display = environmentValue(launched, "DISPLAY");
        QVERIFY(!display.isEmpty());
        QVERIFY(display != qgetenv("DISPLAY"));
        // Its window is on that server (xdotool there, with the key the program gave it)…
        QProcessEnvironment hidden = QProcessEnvironment::systemEnvironment();
        hidden.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(display));
        hidden.insert(QStringLiteral("XAUTHORITY"), QString::fromLocal8Bit(environmentValue(launched, "XAUTHORITY")));
        QVERIFY(QTest::qWaitFor(
            [&] {
                QProcess search;
                search.setProcessEnvironment(hidden);
                search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                         QStringLiteral("--pid"), QString::number(launched)});
                return search.waitForFinished(test::scaledMs(5000)) && !search.readAllStandardOutput().trimmed().isEmpty();
            },
            test::scaledMs(15000)));
        // …and not on this one.
        QByteArray found;
        xdotool({QStringLiteral("search"), QStringLiteral("--pid"), QString::number(launched)}, &found);
        QVERIFY2(found.trimmed().isEmpty(), found.constData());

        // Quitting ends the program on the hidden desktop and the desktop's server.
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(15000)));
        QVERIFY(QTest::qWaitFor([&] { return !test::processAlive(launched) && !test::processAlive(servers.first()); }, test::scaledMs(10000)));
    }
};

QTEST_MAIN(TestSandboxE2E)
#include "tst_sandbox_e2e.moc"
