// The MCP page of the real program, driven from outside over the accessibility bus as
// a screen reader would: with ~/.cursor/ in a temporary HOME, Cursor's "一键写入" and
// the dialog's confirmation write Cursor's file; the official SDK client started with
// the command that file names lists the tools; with "允许 AI 截屏" switched off on the
// page its screenshot call is refused and the audit shows the refusal; the page's
// self-test agrees on the tool count; and the start page names Cursor as connected.

#include "e2edesktop.h"
#include "mcpe2e.h"
#include "platform/backend.h"
#include "platform/windowsystem.h"

#include <QJsonArray>

using namespace vorpix;
using test::textOf;

namespace {

// The program's mapped top-level window whose title contains `title` (any when empty).
quint64 windowOf(qint64 pid, const QString &title = QString())
{
    for (const quint64 w : platform::windows().topLevelWindows()) {
        const auto props = platform::windows().properties(w);
        if (props && props->mapped && props->pid == quint32(pid) && props->title.contains(title))
            return w;
    }
    return 0;
}

// Everything the program shows on screen, as a screen reader reads it, one line each.
QString shown(qint64 pid)
{
    return test::a11y().names(pid).join(u'\n');
}

int catalogueSize(const QString &dataDir)
{
    QFile f(dataDir + QStringLiteral("/mcp-tools.json"));
    return f.open(QIODevice::ReadOnly) ? int(QJsonDocument::fromJson(f.readAll()).object().value("tools").toArray().size()) : -1;
}

} // namespace

// The number of rows the audit's badge shows ("最近 12 条"); -1 when none shows.
int auditBadge(test::A11yClient &a11y, qint64 pid)
{
    for (const QString &name : a11y.names(pid)) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^最近 (\\d+) 条$")).match(name);
        if (m.hasMatch())
            return m.captured(1).toInt();
    }
    return -1;
}

class TestMcpPageE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Read as a screen reader does: the page's header names the command the client
    // entries run (the sidecar) and the automatic start says what it applies to; the
    // start page says "configured" once an entry is written and "connected" once a
    // client's call arrives; and the open call audit follows new calls without a press.
    void thePageTellsWhatRunsAndFollowsTheCalls()
    {
        test::A11yClient a11y;
        QVERIFY(a11y.start());
        test::Program vorpix;
        QVERIFY(QDir().mkpath(vorpix.home.filePath(QStringLiteral(".cursor"))));
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("mcp")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page mcp", test::kHubOpenMs), vorpix.out.constData());

        QStringList names;
        QVERIFY(QTest::qWaitFor([&] { return (names = a11y.names(pid)).contains(QStringLiteral("Cursor · 一键写入")); }, test::scaledMs(20000)));
        const QString sidecar = QFileInfo(QStringLiteral(VORPIX_SIDECAR)).canonicalFilePath();
        const auto shows = [&names](const QString &part) {
            return std::any_of(names.cbegin(), names.cend(), [&](const QString &n) { return n.contains(part); });
        };
        QVERIFY2(shows(QStringLiteral("vorpix-mcp")), qPrintable(names.join(u'|')));
        // Not the main program's path, which the entries do not run.
        QVERIFY2(std::none_of(names.cbegin(), names.cend(), [](const QString &n) { return n.endsWith(QStringLiteral("/vorpix")); }),
                 qPrintable(names.join(u'|')));
        QVERIFY2(shows(QStringLiteral("只对用 vorpix --mcp 启动的客户端有效")), qPrintable(names.join(u'|')));

        QVERIFY(a11y.press(pid, QStringLiteral("Cursor · 一键写入")));
        QVERIFY(a11y.press(pid, QStringLiteral("接入选中")));
        const QString cursorFile = vorpix.home.filePath(QStringLiteral(".cursor/mcp.json"));
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(cursorFile); }, test::scaledMs(15000)), vorpix.out.constData());
        QFile file(cursorFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString command =
            QJsonDocument::fromJson(file.readAll())["mcpServers"]["vorpix"].toObject().value(QStringLiteral("command")).toString();
        QCOMPARE(QFileInfo(command).canonicalFilePath(), sidecar);

        // Written, but no client has called yet.
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("start")}), 0);
        QVERIFY2(!a11y.waitFor(pid, QStringLiteral("MCP 已配置")).isNull(), qPrintable(a11y.names(pid).join(u'|')));
        QVERIFY(a11y.absent(pid, QStringLiteral("MCP 已接入")));
        // The client's first call makes it connected, with nothing pressed.
        test::McpDriver mcp(vorpix.home.path(), vorpix.env, command);
        QVERIFY(mcp.tools().contains(QStringLiteral("get_presence_state")));
        QVERIFY(!mcp.call(QStringLiteral("get_presence_state")).value(QStringLiteral("isError")).toBool());
        QVERIFY2(!a11y.waitFor(pid, QStringLiteral("MCP 已接入")).isNull(), qPrintable(a11y.names(pid).join(u'|')));

        // The audit tab, open, counts the calls as they come.
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("mcp")}), 0);
        QVERIFY(a11y.press(pid, QStringLiteral("mcp-tab-audit")));
        int before = -1;
        QVERIFY(QTest::qWaitFor([&] { return (before = auditBadge(a11y, pid)) >= 1; }, test::scaledMs(15000)));
        for (int i = 0; i < 3; ++i)
            QVERIFY(!mcp.call(QStringLiteral("get_screen_info")).value(QStringLiteral("isError")).toBool());
        QVERIFY2(QTest::qWaitFor([&] { return auditBadge(a11y, pid) == before + 3; }, test::scaledMs(15000)),
                 qPrintable(QString::number(auditBadge(a11y, pid))));
    }

    void connectCursorFromThePage()
    {
        test::Program vorpix;
        QVERIFY(QDir().mkpath(vorpix.home.filePath(QStringLiteral(".cursor"))));
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        const QString dataDir = test::mcpDataDir(vorpix);
        const qint64 pid = vorpix.process.processId();
        // Before: the start page knows of no client.
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("start")}), 0);
        quint64 hub = 0;
        QVERIFY(QTest::qWaitFor([&] { return (hub = windowOf(pid)) != 0; }, test::kHubOpenMs));
        QString startPage;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         startPage = shown(pid);
                         return startPage.contains(QStringLiteral("MCP 未接入"));
                     },
                     test::scaledMs(15000)),
                 qPrintable(startPage));
        QVERIFY2(!startPage.contains(QStringLiteral("MCP 已接入")), qPrintable(startPage));
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("mcp")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page mcp", test::kHubOpenMs), vorpix.out.constData());

        // Cursor's one-click write and the dialog's confirmation.
        QVERIFY(test::pressControl(hub, QStringLiteral("Cursor · 一键写入")));
        quint64 dialog = 0;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = windowOf(pid, QStringLiteral("接入 Cursor"))) != 0; }, test::scaledMs(15000)));
        QVERIFY(test::pressControl(dialog, QStringLiteral("接入选中")));
        const QString cursorFile = vorpix.home.filePath(QStringLiteral(".cursor/mcp.json"));
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(cursorFile); }, test::scaledMs(15000)), vorpix.out.constData());
        QFile file(cursorFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject entry = QJsonDocument::fromJson(file.readAll())["mcpServers"]["vorpix"].toObject();
        const QString command = entry.value(QStringLiteral("command")).toString();
        QCOMPARE(QFileInfo(command).canonicalFilePath(), QFileInfo(QStringLiteral(VORPIX_SIDECAR)).canonicalFilePath());

        // An AI client starts what the file names and reaches the running program.
        test::McpDriver mcp(vorpix.home.path(), vorpix.env, command);
        const QStringList tools = mcp.tools();
        QCOMPARE(tools.size(), catalogueSize(dataDir));
        QVERIFY(tools.contains(QStringLiteral("screenshot_fullscreen")));

        // The screenshot goes through while the gate is open, and is refused once it is
        // switched off on the page.
        const QJsonObject shot = mcp.call(QStringLiteral("screenshot_fullscreen"));
        QVERIFY2(!shot.value(QStringLiteral("isError")).toBool(), qPrintable(textOf(shot)));
        QVERIFY(!test::imageOf(shot).isNull());
        QVERIFY(test::pressControl(hub, QStringLiteral("允许 AI 截屏")));
        QJsonObject refused;
        QVERIFY(QTest::qWaitFor(
            [&] {
                refused = mcp.call(QStringLiteral("screenshot_fullscreen"));
                return refused.value(QStringLiteral("isError")).toBool();
            },
            test::scaledMs(10000)));
        QVERIFY2(textOf(refused).contains(QStringLiteral("\"允许 AI 截屏\"")), qPrintable(textOf(refused)));
        QVERIFY(test::pressControl(hub, QStringLiteral("mcp-tab-audit")));
        QVERIFY(test::pressControl(hub, QStringLiteral("刷新调用审计")));
        QVERIFY(QTest::qWaitFor([&] { return shown(pid).contains(QStringLiteral("门控拒绝")); }, test::scaledMs(10000)));

        // The page's self-test takes the client's road and finds the same tools.
        QVERIFY(test::pressControl(hub, QStringLiteral("开始 MCP 链路自检")));
        const QString expected = QStringLiteral("工具数=%1").arg(tools.size());
        QString log;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         log = shown(pid);
                         return log.contains(QStringLiteral("[OK] MCP 链路往返 OK")) && log.contains(expected);
                     },
                     test::scaledMs(20000)),
                 qPrintable(log));

        // The start page names Cursor as connected.
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("start")}), 0);
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         startPage = shown(pid);
                         return startPage.contains(QStringLiteral("MCP 已接入")) && startPage.contains(QStringLiteral("Cursor"));
                     },
                     test::scaledMs(10000)),
                 qPrintable(startPage));
    }
};

QTEST_MAIN(TestMcpPageE2E)
#include "tst_mcppage_e2e.moc"
