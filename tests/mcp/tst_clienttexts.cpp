// What an AI client reads when something below a tool failed. The services write
// their failures for the user, in Chinese here (the program's own language); the
// client gets English. Failing tools run through the dispatcher over the real
// services where they fail on this machine (text recognition with no AI key, the
// hidden desktop not started, a workflow whose check fails), and over a recorder that
// reports a recording service's failure; the sidecar's own answers; and the English
// for a text of the user's on its own.

#include "app/mcpenginehooks.h"
#include "base/datapaths.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "mcp/clienttext.h"
#include "mcp/mcpproto.h"
#include "mcp/mcptooldispatcher.h"
#include "ocr/ocrservice.h"
#include "platform/session.h"
#include "workflow/workflowstore.h"
#include "../workflow/workflowtesting.h"
#include "mcptesting.h"
#include "testsupport.h"
#include "tools/toolresults.h"

#include <QJsonDocument>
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
                                 << QStringList{QStringLiteral("「Start with the session」 on the 「General」 page"),
                                                QStringLiteral("「Start the main program when it is not running」 on the 「MCP」 page")};
        QTest::newRow("Chinese") << QByteArray("[ui]\nlanguage=zh_CN\n")
                                 << QStringList{QStringLiteral("「开机时自动启动」 on the 「通用」 page"),
                                                QStringLiteral("「主程序没开时自动拉起」 on the 「MCP 接入」 page")};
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

    void englishOfUserTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("english");
        QTest::newRow("a text of the catalogue") << OcrService::noKeyText()
                                                 << "No AI API key is set up — open Settings · AI and enter one";
        QTest::newRow("a reason inside a reason") << "创建隐藏桌面失败: 连不上隐藏桌面的 X 服务器 :7"
                                                  << "Could not create the hidden desktop: Cannot connect to the hidden "
                                                     "desktop's X server :7";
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
