// What an AI client reads when something below a tool failed. The services write
// their failures for the user, in Chinese here (the program's own language); the
// client gets English. Failing tools run through the dispatcher over the real
// services where they fail on this machine (text recognition with no AI key, the
// hidden desktop not started, a workflow whose check fails), and over a recorder that
// reports a recording service's failure; the sidecar's own answers; and the English
// for a text of the user's on its own.

#include "ai/aishot.h"
#include "app/mcpenginehooks.h"
#include "base/datapaths.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "mcp/clienttext.h"
#include "mcp/mcpbridge.h"
#include "mcp/mcpproto.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "ocr/ocrservice.h"
#include "platform/session.h"
#include "workflow/workflowstore.h"
#include "../workflow/workflowtesting.h"
#include "mcptesting.h"
#include "testsupport.h"
#include "tools/toolresults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

using namespace vorpix;
using test::textOf;
using D = McpToolDispatcher;

class TestClientTexts : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;

    QJsonObject call(const QString &tool, const QJsonObject &args)
    {
        return D::instance().dispatch(QStringLiteral("external_mcp"), tool, args);
    }

private Q_SLOTS:
    void initTestCase()
    {
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
        test::setDispatcherConfig(m_home.dataDir(), {});
        test::addAppWindow(100, QStringLiteral("notes.txt - Editor"), 4321, QRect(0, 0, 800, 600));
        platform::fake::windows().active = 100;
        QVERIFY(StorageService::instance().initialize());
        QVERIFY(WorkflowStore::instance().initialize());
        D::instance().registerBuiltinTools();
        // A workflow whose check after its one step fails: the player's own words.
        WorkflowRecord flow;
        flow.name = QStringLiteral("checked");
        WorkflowStep step;
        step.tool = QStringLiteral("count_shots");
        step.assertKind = QStringLiteral("element_exists");
        step.assertValue = QStringLiteral("Gone");
        flow.steps.append(step);
        QVERIFY(WorkflowStore::instance().save(flow));
    }

    void cleanup() { QVERIFY(test::endReplay()); }

    void failingToolsAnswerInEnglish_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("english");
        // The hidden desktop's service refuses a launch before a start.
        QTest::newRow("hidden desktop not started") << "background_launch" << QByteArray(R"({"path":"/bin/true"})")
                                                    << "call background_start first";
        QTest::newRow("background tool before a start") << "background_windows" << QByteArray("{}")
                                                        << "call background_start first";
        // OCR set to the AI, with no key: the service's refusal.
        QTest::newRow("recognition without an AI key") << "background_ocr" << QByteArray(R"({"hwnd":7})")
                                                       << "No AI API key is set up";
        QTest::newRow("a recording that failed") << "recording_stop" << QByteArray("{}") << "No frames were recorded";
        QTest::newRow("a workflow whose check fails") << "workflow_run" << QByteArray(R"({"name":"checked"})")
                                                      << "Step 1/1 failed (count_shots): Check failed: no element";
    }
    void failingToolsAnswerInEnglish()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, args);
        QFETCH(QString, english);
        ConfigManager::instance().setOcrEngine(QStringLiteral("ai"));
        // The real hidden desktop (never started here) and the real recognition; for
        // the recognition tool a desktop that runs and shows one window.
        D::BackgroundHooks desk = mcphooks::backgroundDesktopHooks();
        if (tool == QLatin1String("background_ocr")) {
            desk.available = [] { return true; };
            desk.running = [] { return true; };
            desk.screenshot = [](quint64, QString *) { return test::solidImage({120, 40}, Qt::white); };
        }
        D::setBackgroundHooks(std::move(desk));
        D::setOcrHook(&mcphooks::recognizeBoxesBlocking);
        // A recording that stops with the recording service's own failure.
        D::RecordingHooks recorder;
        recorder.status = [](int *elapsed, int *frames, bool *paused, bool *byAi) {
            *elapsed = 1000;
            *frames = 0;
            *paused = false;
            *byAi = true;
            return true;
        };
        recorder.stop = [](int, QString *, qint64 *, int *, qint64 *, QString *error) {
            *error = QStringLiteral("未录到任何帧");
            return false;
        };
        D::setRecordingHooks(recorder);

        const QJsonObject result = call(tool, QJsonDocument::fromJson(args).object());
        const QString text = textOf(result);
        QVERIFY2(result.value(QStringLiteral("isError")).toBool(), qPrintable(text));
        QVERIFY2(test::userLanguageIn(text).isEmpty(), qPrintable(text));
        QVERIFY2(text.contains(english), qPrintable(text));
    }

    // The answers of the sidecar (and of the headless mode) when the program is not
    // there or does not answer. The switches it names are those the user's screen
    // shows: the interface's language is read from the configuration the program left.
    void sidecarNamesSwitchesInTheUsersLanguage_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("English") << QByteArray("[ui]\nlanguage=en_US\n")
                                 << QStringList{QStringLiteral("\"Start with the session\" on the \"General\" page"),
                                                QStringLiteral("\"Start the main program when it is not running\" on the \"MCP\" page")};
        QTest::newRow("Chinese") << QByteArray("[ui]\nlanguage=zh_CN\n")
                                 << QStringList{QStringLiteral("\"开机时自动启动\" on the \"通用\" page"),
                                                QStringLiteral("\"主程序没开时自动拉起\" on the \"MCP 接入\" page")};
    }
    void sidecarNamesSwitchesInTheUsersLanguage()
    {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, names);
        const QString path = datapaths::appDataDir() + QStringLiteral("/config.ini");
        const QByteArray before = test::readFile(path);
        QVERIFY(test::writeFile(path, config));
        const QString text = mcpproto::needGuiText(QStringLiteral("/usr/bin/vorpix"), true);
        QVERIFY(test::writeFile(path, before));
        for (const QString &name : names)
            QVERIFY2(text.contains(name), qPrintable(text));
    }

    void sidecarAnswersInEnglish()
    {
        for (const QString &text : {mcpproto::needGuiText(QStringLiteral("/usr/bin/vorpix"), true),
                                    mcpproto::bridgeTimeoutText(QStringLiteral("click"), 31000, false),
                                    mcpproto::bridgeTimeoutText(QStringLiteral("get_shot"), 31000, true)}) {
            QVERIFY2(test::userLanguageIn(text).isEmpty(), qPrintable(text));
            QVERIFY2(text.startsWith(QLatin1String("[need_gui] The Vorpix main program is not running"))
                         || text.startsWith(QLatin1String("[timeout] The Vorpix main program did not answer within 31 s")),
                     qPrintable(text));
        }
    }

    // The "[need_gui]" answer tells the user how to start the program: each command in
    // it, pasted into a shell as it stands, runs the program it names, whatever the
    // program's folder is called.
    void commandsToPasteAreOneShellWord_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << "/usr/bin/vorpix";
        QTest::newRow("a blank") << "/home/me/odd dir/build/src/vorpix";
        QTest::newRow("a quote") << "/home/me/it's/vorpix";
        QTest::newRow("shell characters") << "/tmp/$HOME $(id) ; a&b|c/*/vorpix";
        QTest::newRow("a leading =") << "=vorpix";
    }
    void commandsToPasteAreOneShellWord()
    {
        QFETCH(QString, program);
        const QString text = mcpproto::needGuiText(program, true);
        const QRegularExpression command(QStringLiteral("`([^`]*)`"));
        QStringList seen;
        for (QRegularExpressionMatchIterator it = command.globalMatch(text); it.hasNext();) {
            const QString pasted = it.next().captured(1);
            QProcess sh;
            sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' ") + pasted});
            QVERIFY(sh.waitForFinished(test::scaledMs(10000)));
            seen << QString::fromUtf8(sh.readAllStandardOutput());
        }
        QCOMPARE(seen, (QStringList{program + u'\n', program + QStringLiteral("\n--mcp\n")}));
    }

    // Every English answer that names a switch or a page of the program's window quotes
    // it in double quotes (in the interface's language), never in 「」: the refusals of
    // the user's switches, the locked screen's, the presence tool's, the resource
    // reader's, the note on a picture kept out of the history, the sidecar's, and the
    // tool descriptions that name a switch.
    void switchesAreQuotedInDoubleQuotes_data()
    {
        QTest::addColumn<QString>("tool"); // a tool to call, or what else answers
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QVariantMap>("config");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("label"); // the name as the text quotes it
        const auto off = [](const char *key) { return QVariantMap{{QLatin1String(key), false}}; };
        QTest::newRow("screenshots") << "screenshot_fullscreen" << QByteArray("{}") << off("ai/mcpAllowScreenshot") << false
                                     << "\"允许 AI 截屏\"";
        QTest::newRow("reading the screen") << "list_visible_windows" << QByteArray("{}") << off("ai/mcpAllowScreenshot")
                                            << false << "\"允许 AI 截屏\"";
        QTest::newRow("recording") << "recording_start" << QByteArray("{}") << QVariantMap{} << false << "\"允许 AI 录屏\"";
        QTest::newRow("deleting") << "delete_shot" << QByteArray(R"({"id":1})") << off("ai/mcpAllowDelete") << false
                                  << "\"允许 AI 删除历史记录\"";
        QTest::newRow("automation") << "click" << QByteArray(R"({"x":1,"y":1})") << off("ai/mcpAllowAutomation") << false
                                    << "\"允许 AI 控制鼠标键盘\"";
        QTest::newRow("not armed") << "click" << QByteArray(R"({"x":1,"y":1})")
                                   << QVariantMap{{"ai/mcpAutomationAlwaysAllow", QVariant()}} << false << "\"立即授权\"";
        QTest::newRow("locked screen") << "click" << QByteArray(R"({"x":1,"y":1})") << QVariantMap{} << true
                                       << "\"锁屏时允许后台操作（远程协同用）\"";
        QTest::newRow("presence while locked") << "get_presence_state" << QByteArray("{}") << QVariantMap{} << true
                                               << "\"锁屏时允许后台操作（远程协同用）\"";
        QTest::newRow("a resource") << "(resources/read)" << QByteArray() << off("ai/mcpAllowScreenshot") << false
                                    << "\"允许 AI 截屏\"";
        QTest::newRow("a picture kept out of the history") << "(saved image note)" << QByteArray() << QVariantMap{} << false
                                                           << "\"AI 截的图自动进历史\"";
        QTest::newRow("the sidecar") << "(need_gui)" << QByteArray() << QVariantMap{{"ui/language", "zh_CN"}} << false
                                     << "\"开机时自动启动\"";
        QTest::newRow("a description") << "(mouse_move description)" << QByteArray() << QVariantMap{} << false
                                       << "\"始终允许（不限时）\"";
        QTest::newRow("another description") << "(screen_preview description)" << QByteArray() << QVariantMap{} << false
                                             << "\"允许 AI 截屏\"";
    }
    void switchesAreQuotedInDoubleQuotes()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, args);
        QFETCH(QVariantMap, config);
        QFETCH(bool, locked);
        QFETCH(QString, label);
        test::setDispatcherConfig(m_home.dataDir(), config);
        platform::setSessionLockOverrideForTesting(locked ? platform::SessionLockState::Locked
                                                          : platform::SessionLockState::Unlocked);
        const auto restore = qScopeGuard([this] {
            platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
            test::setDispatcherConfig(m_home.dataDir(), {});
        });
        QString text;
        if (tool == QLatin1String("(resources/read)")) {
            text = D::instance().resourceRead(QStringLiteral("vorpix://shot/1")).value(QStringLiteral("__error__")).toString();
        } else if (tool == QLatin1String("(saved image note)")) {
            aishot::Persisted kept;
            kept.path = QStringLiteral("/tmp/a.png");
            text = McpBridge::withSavedImageNotes(mcptools::mcpOkText(QStringLiteral("a picture")), {kept})
                       .value(QStringLiteral("content"))
                       .toArray()
                       .last()
                       .toObject()
                       .value(QStringLiteral("text"))
                       .toString();
        } else if (tool == QLatin1String("(need_gui)")) {
            text = mcpproto::needGuiText(QStringLiteral("/usr/bin/vorpix"), true);
        } else if (tool.endsWith(QLatin1String(" description)"))) {
            const QString name = tool.mid(1).section(u' ', 0, 0);
            for (const QJsonValue &t : D::instance().toolsList())
                if (t.toObject().value(QStringLiteral("name")).toString() == name)
                    text = t.toObject().value(QStringLiteral("description")).toString();
        } else {
            text = textOf(call(tool, QJsonDocument::fromJson(args).object()));
        }
        QVERIFY2(text.contains(label), qPrintable(text));
        QVERIFY2(!text.contains(u'「') && !text.contains(u'」'), qPrintable(text));
        QVERIFY2(test::userLanguageIn(text).isEmpty(), qPrintable(text));
    }

    void englishOfUserTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("english");
        QTest::newRow("a text of the catalogue") << OcrService::noKeyText()
                                                 << "No AI API key is set up — open Settings · AI and enter one";
        QTest::newRow("a reason inside a reason") << "创建隐藏桌面失败: 找不到 Xvfb(隐藏桌面需要它)"
                                                  << "Could not create the hidden desktop: Xvfb was not found (the hidden "
                                                     "desktop needs it)";
        QTest::newRow("one step") << "1 步全部完成" << "1 step completed";
        QTest::newRow("three steps") << "3 步全部完成" << "All 3 steps completed";
        QTest::newRow("the caller's words first") << "Recording failed: 未录到任何帧" << "Recording failed: No frames were recorded";
        // What a text names (a label, a title) stays as it is.
        QTest::newRow("a name it quotes") << "断言失败:界面上找不到元素「确定」" << "Check failed: no element \"确定\" on the screen";
        QTest::newRow("English quoting a title") << "No OCR text matching \"确定\" in window \"记事本\"."
                                                 << "No OCR text matching \"确定\" in window \"记事本\".";
        QTest::newRow("no English for it")
            << "一段程序里没有的说明" << "(the reason is written in the user's language only; it is in Vorpix's log)";
    }
    void englishOfUserTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, english);
        QCOMPARE(mcptools::clientText(text), english);
    }
};

QTEST_MAIN(TestClientTexts)
#include "tst_clienttexts.moc"
