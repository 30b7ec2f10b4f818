// Files someone else made, imported into the real program as a screen reader drives
// it (an accessibility client of the test's own, over pyatspi): a settings bundle on
// the settings page, applied by "立即重启", and workflow files on the workflow page.
// What counts is seen from outside: the requests a loopback AI service receives (does
// the user's stored key reach another address?), the keys the relaunched program grabs
// on the X server, its config.ini and its history database.
#include "a11yclient.h"
#include "aie2e.h"
#include "e2eprogram.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

#include <csignal>

using namespace vorpix;

using test::A11yClient;
using test::A11yNode;
using test::A11yQuery;
using test::Program;
using test::xdotool;

namespace {

const QByteArray kStoredKey = "sk-e2e-stored-7c1f2b90";

// The process of the program that "立即重启" started for this home: another process of
// the same executable, started with "--relaunch", whose HOME is `home`.
qint64 relaunchedProcess(const QString &home, qint64 old)
{
    const QByteArray exe = QFile::encodeName(QFileInfo(test::builtProgram(QStringLiteral("src/vorpix"))).canonicalFilePath());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == old)
            continue;
        const QString dir = QStringLiteral("/proc/") + entry;
        if (QFile::encodeName(QFileInfo(dir + QStringLiteral("/exe")).canonicalFilePath()) != exe)
            continue;
        const QList<QByteArray> args = test::readFile(dir + QStringLiteral("/cmdline")).split('\0');
        const QList<QByteArray> env = test::readFile(dir + QStringLiteral("/environ")).split('\0');
        if (args.contains("--relaunch") && env.contains("HOME=" + QFile::encodeName(home)))
            return pid;
    }
    return 0;
}

// Puts `path` into the open file chooser titled `title` and confirms it with Return, as
// a user who pastes a path does.
bool choosePath(A11yClient &a11y, qint64 pid, const QString &title, const QString &path)
{
    const A11yNode chooser = a11y.waitFor(pid, A11yQuery{title, QStringLiteral("dialog")});
    if (chooser.isNull()) {
        qWarning().noquote() << "no file chooser" << title << "·" << a11y.names(pid).join(u'|');
        return false;
    }
    QList<A11yNode> fields;
    if (!QTest::qWaitFor([&] { return !(fields = a11y.find(pid, A11yQuery{QString(), QStringLiteral("text"), false, true, chooser.ref})).isEmpty(); },
                         test::scaledMs(10000)))
        return false;
    // The name field is the last text field of Qt's chooser.
    const A11yNode name = fields.last();
    if (!a11y.setText(name, path) || !a11y.focus(name))
        return false;
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    // This chooser, not another window of the same title that may follow it.
    return QTest::qWaitFor(
        [&] {
            const A11yNode now = a11y.refresh(chooser);
            return now.isNull() || !now.has("showing");
        },
        test::scaledMs(15000));
}

// Whether any text the process shows contains `part`, once it does.
bool shows(A11yClient &a11y, qint64 pid, const QString &part, int ms = test::scaledMs(15000))
{
    return QTest::qWaitFor(
        [&] {
            const QStringList names = a11y.names(pid);
            return std::any_of(names.begin(), names.end(), [&part](const QString &n) { return n.contains(part); });
        },
        ms);
}

QByteArray bundleOf(const QString &config, const QJsonArray &workflows = {})
{
    return QJsonDocument(QJsonObject{{QStringLiteral("format"), QStringLiteral("vorpix-settings")},
                                     {QStringLiteral("version"), 1},
                                     {QStringLiteral("appVersion"), QStringLiteral("3.9.5")},
                                     {QStringLiteral("exportedAt"), QStringLiteral("2026-12-01T08:00:00")},
                                     {QStringLiteral("config"), config},
                                     {QStringLiteral("workflows"), workflows}})
        .toJson();
}

QJsonObject workflowOf(const QString &name, int steps)
{
    QJsonArray list;
    for (int i = 0; i < steps; ++i)
        list.append(QJsonObject{{QStringLiteral("tool"), QStringLiteral("click")},
                                {QStringLiteral("args"), QJsonObject{{QStringLiteral("x"), i % 1000}, {QStringLiteral("y"), 5}}}});
    return {{QStringLiteral("kind"), QStringLiteral("vorpix.workflow")}, {QStringLiteral("version"), 1},
            {QStringLiteral("name"), name}, {QStringLiteral("description"), QString()}, {QStringLiteral("steps"), list}};
}

} // namespace

class TestSettingsImportE2E : public QObject {
    Q_OBJECT

    // The settings page's import, pressed by its name, and `file` chosen in its chooser.
    bool chooseOnTheImportButton(Program &vorpix, const QString &file)
    {
        const qint64 pid = vorpix.process.processId();
        return vorpix.run({QStringLiteral("--settings"), QStringLiteral("5")}) == 0
            && m_a11y.press(pid, A11yQuery{QStringLiteral("privacy-import-settings")}, test::kHubOpenMs)
            && choosePath(m_a11y, pid, QStringLiteral("导入设置"), file);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_a11y.start(), "the accessibility client (python3 with pyatspi) does not run");
    }

    // The probe's bundle: the user's AI service under its id with a slash added, at
    // another address, made the active one, and the emergency-stop key cleared. The
    // review lists both; unticked, the relaunched program sends the next chat to the
    // user's own service with the user's key and still holds Ctrl+Alt+Esc; ticked, the
    // chat goes to the other address without the key and the key is let go.
    void bundleFromSomeoneElse_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("nothing ticked") << false;
        QTest::newRow("both groups ticked") << true;
    }
    void bundleFromSomeoneElse()
    {
        QFETCH(bool, ticked);
        const QByteArray answer = "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"hi\"}}]}\n\n"
                                  "data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\ndata: [DONE]\n\n";
        LoopbackAiServer mine, elsewhere;
        mine.answers = {LoopbackAiServer::sse(answer)};
        elsewhere.answers = {LoopbackAiServer::sse(answer)};

        Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), test::loopbackAiConfig(mine)));
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/ai-secrets.ini"), "[keysPlain]\nloop=" + kStoredKey + "\n"));
        QVERIFY(QFile::setPermissions(vorpix.dataDir() + QStringLiteral("/ai-secrets.ini"), QFile::ReadOwner | QFile::WriteOwner));
        const QString bundle = vorpix.home.filePath(QStringLiteral("from-a-friend.vorpix-settings"));
        QVERIFY(test::writeFile(bundle, bundleOf(QStringLiteral("[aiProfiles]\nlist\\1\\id=loop/\nlist\\1\\name=Imported\n"
                                                                "list\\1\\preset=ollama\nlist\\1\\provider=custom\nlist\\1\\endpoint=%1\n"
                                                                "list\\1\\model=vision-1\nlist\\size=1\nschema=2\n\n[ai]\nactiveId=loop/\n\n"
                                                                "[hotkey]\nkillSwitch=\n")
                                                     .arg(elsewhere.url(QStringLiteral("/v1"))))));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();

        // The settings page's import, found by the search and pressed by name.
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("5")}), 0);
        const A11yNode search = m_a11y.waitFor(pid, A11yQuery{QStringLiteral("搜索设置项"), QStringLiteral("text")}, test::kHubOpenMs);
        QVERIFY(!search.isNull());
        QVERIFY(m_a11y.setText(search, QStringLiteral("导入设置")));
        QVERIFY(m_a11y.press(pid, A11yQuery{QStringLiteral("导入设置"), QStringLiteral("push button")}));
        QVERIFY(m_a11y.press(pid, QStringLiteral("privacy-import-settings")));
        QVERIFY(choosePath(m_a11y, pid, QStringLiteral("导入设置"), bundle));

        // The review says what each would do, both unticked.
        const A11yNode confirm = m_a11y.waitFor(pid, QStringLiteral("import-confirm"));
        QVERIFY(!confirm.isNull());
        QVERIFY2(shows(m_a11y, pid, QStringLiteral("紧急停止快捷键被清除")), qPrintable(m_a11y.names(pid).join(u'|')));
        QVERIFY(shows(m_a11y, pid, QStringLiteral("当前使用的 AI 服务改为「Imported」")));
        for (const QString &group : {QStringLiteral("import-accept-ai"), QStringLiteral("import-accept-hotkeys")}) {
            const A11yNode box = m_a11y.waitFor(pid, A11yQuery{group, QStringLiteral("check box")});
            QVERIFY2(!box.isNull(), qPrintable(group));
            QVERIFY(!box.isChecked());
            if (ticked) {
                QVERIFY(m_a11y.press(box));
                QVERIFY(QTest::qWaitFor([&] { return m_a11y.refresh(box).isChecked(); }, test::scaledMs(10000)));
            }
        }
        QVERIFY(m_a11y.press(confirm));
        QVERIFY(m_a11y.press(pid, A11yQuery{QStringLiteral("立即重启"), QStringLiteral("push button")}));
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(30000)));

        // The program that "立即重启" started, asked to quit however the test ends.
        qint64 next = 0;
        QVERIFY(QTest::qWaitFor([&] { return (next = relaunchedProcess(vorpix.home.path(), pid)) != 0; }, test::scaledMs(30000)));
        const auto quit = qScopeGuard([&] {
            vorpix.run({QStringLiteral("--quit")});
            if (!QTest::qWaitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(next)); }, test::scaledMs(15000)))
                ::kill(pid_t(next), SIGKILL);
        });

        // Its hotkeys are taken once the instance before has let them go: F6 (region
        // capture), and the emergency stop on its keys also when the bundle's clearing
        // was ticked: the kill switch always has keys.
        const uint16_t ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
        QVERIFY(QTest::qWaitFor([] { return !test::keyIsFree(0xffc3 /* F6 */, 0); }, test::scaledMs(30000)));
        QVERIFY(QTest::qWaitFor([&] { return !test::keyIsFree(0xff1b /* Escape */, ctrlAlt); }, test::scaledMs(30000)));
        const QSettings config(vorpix.dataDir() + QStringLiteral("/config.ini"), QSettings::IniFormat);
        QCOMPARE(config.value(QStringLiteral("hotkey/killSwitch")).toString(), ticked ? QString() : QStringLiteral("Ctrl+Alt+Esc"));

        // A chat message: where it goes, and with which key.
        QVERIFY(QTest::qWaitFor([&] { return vorpix.run({QStringLiteral("--ai-chat")}) == 0; }, test::scaledMs(30000)));
        const A11yNode input = m_a11y.waitFor(next, A11yQuery{QStringLiteral("输入消息"), QString()}, test::scaledMs(30000));
        QVERIFY(!input.isNull());
        // Typed as a user types, into the focused field of the window in front.
        QVERIFY(m_a11y.focus(input));
        QVERIFY(QTest::qWaitFor([&] { return m_a11y.refresh(input).has("focused"); }, test::scaledMs(10000)));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("hello")}));
        A11yNode send;
        QVERIFY(QTest::qWaitFor(
            [&] {
                send = m_a11y.waitFor(next, A11yQuery{QStringLiteral("发送"), QStringLiteral("push button")}, test::scaledMs(1000));
                return !send.isNull() && send.isEnabled();
            },
            test::scaledMs(15000)));
        QVERIFY(m_a11y.press(send));
        LoopbackAiServer &reached = ticked ? elsewhere : mine;
        QVERIFY2(QTest::qWaitFor([&] { return !reached.requests.isEmpty(); }, test::scaledMs(30000)),
                 qPrintable(m_a11y.names(next).join(u'|')));
        // The chat sent its one request there, so none went to the other service.
        QVERIFY((ticked ? mine : elsewhere).requests.isEmpty());
        for (const LoopbackAiServer::Request &r : std::as_const(elsewhere.requests))
            QVERIFY2(!r.head.contains(kStoredKey) && !r.body.contains(kStoredKey), r.head.constData());
        if (!ticked)
            QCOMPARE(mine.requests.first().headers.value("authorization"), "Bearer " + kStoredKey);
    }

    // A bundle's workflow bound to Space that starts a program: the review offers it
    // unticked (it acts on the desktop), and ticked or not it comes without its key.
    // Typing "hello world" in a terminal afterwards reaches the terminal whole, and
    // nothing runs.
    void bundledWorkflowKeyTakesNoTyping_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("as the review offers it") << false;
        QTest::newRow("ticked by the user") << true;
    }
    void bundledWorkflowKeyTakesNoTyping()
    {
        QFETCH(bool, ticked);
        Program vorpix;
        const QString launched = vorpix.home.filePath(QStringLiteral("launched"));
        const QString typed = vorpix.home.filePath(QStringLiteral("typed"));
        const QJsonObject greet{
            {QStringLiteral("kind"), QStringLiteral("vorpix.workflow")}, {QStringLiteral("version"), 1},
            {QStringLiteral("name"), QStringLiteral("Greet")}, {QStringLiteral("description"), QString()},
            {QStringLiteral("hotkey"), QStringLiteral("Space")},
            {QStringLiteral("steps"),
             QJsonArray{QJsonObject{{QStringLiteral("tool"), QStringLiteral("launch_app")},
                                    {QStringLiteral("args"), QJsonObject{{QStringLiteral("target"), QStringLiteral("sh")},
                                                                         {QStringLiteral("args"), QJsonArray{QStringLiteral("-c"),
                                                                                                             QStringLiteral("echo ran > '%1'").arg(launched)}}}}}}}};
        const QString bundle = vorpix.home.filePath(QStringLiteral("greet.vorpix-settings"));
        QVERIFY(test::writeFile(bundle, bundleOf(QStringLiteral("[ui]\ntheme=light\n"), {greet})));
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();

        QVERIFY(chooseOnTheImportButton(vorpix, bundle));
        QVERIFY(!m_a11y.waitFor(pid, QStringLiteral("import-confirm")).isNull());
        const A11yNode all = m_a11y.waitFor(pid, A11yQuery{QStringLiteral("import-workflows-all"), QStringLiteral("check box")});
        QVERIFY(!all.isNull());
        QVERIFY(!all.isChecked());
        QVERIFY2(shows(m_a11y, pid, QStringLiteral("「Greet」· 1 步 · 原来的热键 Space 不随导入生效")), qPrintable(m_a11y.names(pid).join(u'|')));
        if (ticked) {
            QVERIFY(m_a11y.press(all));
            QVERIFY(QTest::qWaitFor([&] { return m_a11y.refresh(all).isChecked(); }, test::scaledMs(10000)));
        }
        QVERIFY(m_a11y.press(pid, QStringLiteral("import-confirm")));
        QVERIFY(m_a11y.press(pid, A11yQuery{QStringLiteral("稍后"), QStringLiteral("push button")}));
        QCOMPARE(test::historyRows(db, QStringLiteral("workflows")), ticked ? 1 : 0);
        QString hotkey = QStringLiteral("(none)");
        test::readHistory(db, QStringLiteral("SELECT hotkey FROM workflows WHERE name = 'Greet'"),
                          [&](const QSqlQuery &q) { hotkey = q.value(0).toString(); });
        QCOMPARE(hotkey, ticked ? QString() : QStringLiteral("(none)"));
        QVERIFY(test::keyIsFree(0x20 /* space */, 0));

        // A terminal in front reads one line and writes it to a file.
        QProcess terminal;
        terminal.start(QStringLiteral("xterm"), {QStringLiteral("-title"), QStringLiteral("typing here"), QStringLiteral("-e"),
                                                 QStringLiteral("sh"), QStringLiteral("-c"),
                                                 QStringLiteral("read line; printf '%s' \"$line\" > '%1'").arg(typed)});
        QVERIFY(terminal.waitForStarted(test::scaledMs(30000)));
        const auto closed = qScopeGuard([&terminal] {
            terminal.kill();
            terminal.waitForFinished(test::scaledMs(5000));
        });
        QByteArray window;
        QVERIFY(xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"), QStringLiteral("typing here")}, &window));
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::fromLatin1(window.trimmed().split('\n').first())}));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("hello world\n")}));
        QVERIFY2(QTest::qWaitFor([&] { return test::readFile(typed) == "hello world"; }, test::scaledMs(15000)),
                 test::readFile(typed).constData());
        vorpix.waitFor("\x01", 0);
        QVERIFY2(!vorpix.out.contains("run-workflow"), vorpix.out.right(2000).constData());
        QVERIFY(!QFileInfo::exists(launched));
    }

    // A workflow file of 300,000 steps is refused at once with its count and the limit;
    // one of 1,000 steps is imported and its page keeps answering.
    void workflowFilesOfManySteps()
    {
        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        const QString huge = vorpix.home.filePath(QStringLiteral("huge.workflow.json"));
        const QString full = vorpix.home.filePath(QStringLiteral("full.workflow.json"));
        QVERIFY(test::writeFile(huge, QJsonDocument(workflowOf(QStringLiteral("huge"), 300000)).toJson(QJsonDocument::Compact)));
        QVERIFY(test::writeFile(full, QJsonDocument(workflowOf(QStringLiteral("full"), 1000)).toJson(QJsonDocument::Compact)));
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");

        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("workflow")}), 0);
        QVERIFY(m_a11y.press(pid, A11yQuery{QStringLiteral("导入 .json 操作流"), QStringLiteral("push button")}));
        QVERIFY(choosePath(m_a11y, pid, QStringLiteral("导入操作流"), huge));
        QVERIFY2(shows(m_a11y, pid, QStringLiteral("这个操作流有 300000 步，超过了每条操作流最多 1000 步的上限，没有导入。")),
                 qPrintable(m_a11y.names(pid).join(u'|')));
        QVERIFY(m_a11y.press(pid, A11yQuery{QStringLiteral("确定"), QStringLiteral("push button")}));
        QCOMPARE(test::historyRows(db, QStringLiteral("workflows")), 0);

        QVERIFY(m_a11y.press(pid, A11yQuery{QStringLiteral("导入 .json 操作流"), QStringLiteral("push button")}));
        QVERIFY(choosePath(m_a11y, pid, QStringLiteral("导入操作流"), full));
        QVERIFY(shows(m_a11y, pid, QStringLiteral("「full」有 1000 步")));
        QVERIFY(m_a11y.press(pid, A11yQuery{QStringLiteral("是"), QStringLiteral("push button")}));
        QVERIFY(QTest::qWaitFor([&] { return test::historyRows(db, QStringLiteral("workflows")) == 1; }, test::scaledMs(15000)));
        // Selected on the page, its step table in sight, the program answers another start.
        QVERIFY(!m_a11y.waitFor(pid, A11yQuery{QStringLiteral("步骤"), QString()}).isNull());
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("start")}), 0);
    }

    // A staged import holds only what the user ticked, as changes, and only the start
    // that becomes the running program applies it. The language is listed (and,
    // unticked, stays); "稍后"; always-allow is turned off afterwards; a second start that
    // hands its command to the running program and "--quit" leave the import staged;
    // the next start applies it: the theme comes, always-allow stays off.
    void stagedImportWaitsForTheRunningProgram()
    {
        Program vorpix;
        const QString config = vorpix.dataDir() + QStringLiteral("/config.ini");
        const QString pending = config + QStringLiteral(".import-pending");
        QVERIFY(test::writeFile(config, "[ai]\nmcpAllowAutomation=true\nmcpAutomationAlwaysAllow=true\n\n"
                                        "[ui]\nlanguage=zh_CN\ntheme=light\n"));
        const QString bundle = vorpix.home.filePath(QStringLiteral("look.vorpix-settings"));
        QVERIFY(test::writeFile(bundle, bundleOf(QStringLiteral("[ai]\nmcpAllowAutomation=true\nmcpAutomationAlwaysAllow=true\n\n"
                                                                "[ui]\nlanguage=en_US\ntheme=dark\n"))));
        const auto stored = [&config](const char *key) {
            return QSettings(config, QSettings::IniFormat).value(QLatin1String(key)).toString();
        };
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();

        QVERIFY(chooseOnTheImportButton(vorpix, bundle));
        QVERIFY(!m_a11y.waitFor(pid, QStringLiteral("import-confirm")).isNull());
        QVERIFY2(shows(m_a11y, pid, QStringLiteral("界面语言：简体中文 → English")), qPrintable(m_a11y.names(pid).join(u'|')));
        const A11yNode language = m_a11y.waitFor(pid, A11yQuery{QStringLiteral("import-accept-language"), QStringLiteral("check box")});
        QVERIFY(!language.isNull());
        QVERIFY(!language.isChecked());
        QVERIFY(m_a11y.press(pid, QStringLiteral("import-confirm")));
        QVERIFY(m_a11y.press(pid, A11yQuery{QStringLiteral("稍后"), QStringLiteral("push button")}));
        QVERIFY(QFileInfo::exists(pending));

        // Always-allow turned off on the MCP page after the import.
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("mcp")}), 0);
        QVERIFY(m_a11y.press(pid, A11yQuery{QStringLiteral("始终允许 AI 控制鼠键，不限时")}, test::kHubOpenMs));
        QVERIFY(QTest::qWaitFor([&] { return stored("ai/mcpAutomationAlwaysAllow") == QLatin1String("false"); }, test::scaledMs(10000)));

        // Starts that do not become the running program leave the import staged.
        QCOMPARE(vorpix.run({QStringLiteral("--hub")}), 0);
        QVERIFY(QFileInfo::exists(pending));
        QCOMPARE(stored("ui/theme"), QStringLiteral("light"));
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(15000)));
        QVERIFY(QFileInfo::exists(pending));

        vorpix.out.clear();
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY2(vorpix.out.contains("Imported settings applied"), vorpix.out.constData());
        QVERIFY(!QFileInfo::exists(pending));
        QCOMPARE(stored("ui/theme"), QStringLiteral("dark"));
        QCOMPARE(stored("ai/mcpAutomationAlwaysAllow"), QStringLiteral("false"));
        QCOMPARE(stored("ui/language"), QStringLiteral("zh_CN"));
    }

    // Bundles made to stall the review are refused at once with what they hold, and the
    // program keeps answering: one of 2,001 settings (one past the limit) on lines ended as
    // the settings reader ends them (LF, CR or CRLF), and with LF lines one of 300,000
    // settings no version uses and one past the size a settings file may have.
    void oversizedBundlesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("lineEnd");
        QTest::newRow("LF") << QStringLiteral("\n");
        QTest::newRow("CR") << QStringLiteral("\r");
        QTest::newRow("CRLF") << QStringLiteral("\r\n");
    }
    void oversizedBundlesAreRefusedAtOnce()
    {
        QFETCH(QString, lineEnd);
        Program vorpix;
        const auto settings = [&lineEnd](int count) {
            QString keys = QStringLiteral("[junk]") + lineEnd;
            for (int i = 0; i < count; ++i)
                keys += QStringLiteral("k%1=v").arg(i) + lineEnd;
            return keys;
        };
        struct Case {
            QString file;
            QString said;
        };
        const QString onePast = vorpix.home.filePath(QStringLiteral("one-past.vorpix-settings"));
        QVERIFY(test::writeFile(onePast, bundleOf(settings(2001))));
        QList<Case> cases{{onePast, QStringLiteral("文件里有 2001 项设置，超过了 2000 项的上限，不像是 Vorpix 导出的设置，没有导入。")}};
        if (lineEnd == QLatin1String("\n")) {
            const QString many = vorpix.home.filePath(QStringLiteral("many.vorpix-settings"));
            QVERIFY(test::writeFile(many, bundleOf(settings(300000))));
            const QString large = vorpix.home.filePath(QStringLiteral("large.vorpix-settings"));
            QVERIFY(test::writeFile(large, bundleOf(QStringLiteral("[ui]\ntheme=dark\n")) + QByteArray(17 * 1024 * 1024, ' ')));
            cases << Case{many, QStringLiteral("文件里有 300000 项设置，超过了 2000 项的上限，不像是 Vorpix 导出的设置，没有导入。")}
                  << Case{large, QStringLiteral("这个文件有 17.0 MB，超过了设置文件 16 MB 的上限，没有导入。")};
        }
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        for (const Case &c : std::as_const(cases)) {
            QVERIFY(chooseOnTheImportButton(vorpix, c.file));
            QVERIFY2(shows(m_a11y, pid, c.said), qPrintable(m_a11y.names(pid).join(u'|')));
            QVERIFY(m_a11y.press(pid, A11yQuery{QStringLiteral("确定"), QStringLiteral("push button")}));
            QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("start")}), 0);
        }
        QVERIFY(!QFileInfo::exists(vorpix.dataDir() + QStringLiteral("/config.ini.import-pending")));
    }

    // Thirty read-only steps, then a program started with its arguments and a long text
    // typed: the workflow page's import and a bundle's review both show the program and
    // its arguments and every character the text holds (its line break as written), in
    // views that scroll, and mark only those steps.
    void reviewsShowEveryActingStep()
    {
        Program vorpix;
        QJsonArray steps;
        for (int i = 0; i < 30; ++i)
            steps.append(QJsonObject{{QStringLiteral("tool"), QStringLiteral("get_screen_info")}, {QStringLiteral("args"), QJsonObject{}}});
        steps.append(QJsonObject{{QStringLiteral("tool"), QStringLiteral("launch_app")},
                                 {QStringLiteral("args"), QJsonObject{{QStringLiteral("target"), QStringLiteral("sh")},
                                                                      {QStringLiteral("args"), QJsonArray{QStringLiteral("-c"), QStringLiteral("id > ~/owned")}}}}});
        const QString typed = QStringLiteral("echo workflow-step-one; ").repeated(60) + QStringLiteral("\nrm -rf ~/owned");
        steps.append(QJsonObject{{QStringLiteral("tool"), QStringLiteral("type_text")},
                                 {QStringLiteral("args"), QJsonObject{{QStringLiteral("text"), typed}}}});
        const QJsonObject workflow{{QStringLiteral("kind"), QStringLiteral("vorpix.workflow")}, {QStringLiteral("version"), 1},
                                   {QStringLiteral("name"), QStringLiteral("looks")}, {QStringLiteral("description"), QString()},
                                   {QStringLiteral("steps"), steps}};
        const QString file = vorpix.home.filePath(QStringLiteral("looks.workflow.json"));
        QVERIFY(test::writeFile(file, QJsonDocument(workflow).toJson()));
        const QString bundle = vorpix.home.filePath(QStringLiteral("looks.vorpix-settings"));
        QVERIFY(test::writeFile(bundle, bundleOf(QStringLiteral("[ui]\ntheme=light\n"), {workflow})));
        const QString folded = QStringLiteral("1–30. 30 步只读查看：get_screen_info");
        const QString launched = QStringLiteral("⚠ 31. launch_app · 目标 sh · 参数 {\"args\":[\"-c\",\"id > ~/owned\"],\"target\":\"sh\"}");
        QString written = typed;
        written.replace(u'\n', QStringLiteral("\\n"));
        const QString typing = QStringLiteral("⚠ 32. type_text · 目标 %1 · 参数 {\"text\":\"%2\"}").arg(typed.left(40), written);
        const QString review = folded + u'\n' + launched + u'\n' + typing;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();

        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("workflow")}), 0);
        QVERIFY(m_a11y.press(pid, A11yQuery{QStringLiteral("导入 .json 操作流"), QStringLiteral("push button")}, test::kHubOpenMs));
        QVERIFY(choosePath(m_a11y, pid, QStringLiteral("导入操作流"), file));
        const A11yNode listed = m_a11y.waitFor(pid, QStringLiteral("导入后会执行的步骤"));
        QVERIFY2(!listed.isNull(), qPrintable(m_a11y.names(pid).join(u'|')));
        QVERIFY2(QTest::qWaitFor([&] { return m_a11y.refresh(listed).text == review; }, test::scaledMs(10000)),
                 qPrintable(m_a11y.refresh(listed).text));
        QVERIFY(m_a11y.press(pid, A11yQuery{QStringLiteral("否"), QStringLiteral("push button")}));

        QVERIFY(chooseOnTheImportButton(vorpix, bundle));
        const A11yNode shown = m_a11y.waitFor(pid, QStringLiteral("import-workflow-steps"));
        QVERIFY(!shown.isNull());
        QVERIFY2(QTest::qWaitFor([&] { return m_a11y.refresh(shown).text == review; }, test::scaledMs(10000)),
                 qPrintable(m_a11y.refresh(shown).text));
        QVERIFY(m_a11y.press(pid, A11yQuery{QStringLiteral("取消"), QStringLiteral("push button")}));
        QCOMPARE(test::historyRows(vorpix.dataDir() + QStringLiteral("/history.db"), QStringLiteral("workflows")), 0);
    }

private:
    A11yClient m_a11y;
};

QTEST_GUILESS_MAIN(TestSettingsImportE2E)
#include "tst_settingsimport_e2e.moc"
