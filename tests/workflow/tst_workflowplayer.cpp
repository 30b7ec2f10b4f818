// The workflow player against scripted tools in the real dispatcher: the order of its
// signals, its waits (the 120 ms gap, 300 ms retries), finding stale elements again by
// their label, assertions, stopping, and steps it must not replay.

#include "desktop/a11y.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "workflow/workflowplayer.h"
#include "workflow/workflowrecorder.h"
#include "workflow/workflowstore.h"
#include "testsupport.h"
#include "workflowtesting.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace vorpix;
using namespace vorpix::mcptools;

namespace {

struct Call {
    QString tool;
    QJsonObject args;
    qint64 atMs = 0;
};

WorkflowStep step(const QString &tool, const QJsonObject &args = {}, int retry = 0, int delayMs = 0)
{
    WorkflowStep s;
    s.tool = tool;
    s.args = args;
    s.retry = retry;
    s.delayMs = delayMs;
    return s;
}

} // namespace

class TestWorkflowPlayer : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    QElapsedTimer m_clock;
    QList<Call> m_calls;
    int m_failuresLeft = 0;   // "flaky" fails this many more times
    int m_flakyCalls = 0;
    int m_busyLeft = 0;       // "busy_user" is refused this many more times for the user
    int m_busyHintMs = 150;   // the wait its refusal advises
    QJsonArray m_elements;    // what list_ui_elements lists
    QString m_windowText;     // what read_window_text reads
    QStringList m_clickable;  // the ids click_element_by_id accepts

    WorkflowPlayer &player() { return WorkflowPlayer::instance(); }

    QStringList toolsCalled() const
    {
        QStringList out;
        for (const Call &c : m_calls)
            out << c.tool;
        return out;
    }

    void tool(const QString &name, std::function<QJsonObject(const QJsonObject &)> body, int kind = 0)
    {
        ToolSpec t;
        t.name = name;
        t.kind = kind;
        t.description = name;
        // No "properties": the stand-in takes whatever a step gives it.
        t.inputSchema = QJsonObject{{QStringLiteral("type"), QStringLiteral("object")}};
        t.handler = [this, name, body](const QJsonObject &args) {
            m_calls.append({name, args, m_clock.elapsed()});
            return body(args);
        };
        McpToolDispatcher::instance().registerTool(t);
    }

    qint64 save(const QString &name, const QList<WorkflowStep> &steps)
    {
        WorkflowRecord r;
        r.name = name;
        r.steps = steps;
        return WorkflowStore::instance().save(r) ? r.id : -1;
    }

    // Runs a stored workflow to its end; the `finished` arguments.
    QPair<bool, QString> run(qint64 id)
    {
        QSignalSpy finished(&player(), &WorkflowPlayer::finished);
        if (!player().start(id))
            return {false, QStringLiteral("(not started)")};
        if (!finished.wait(test::scaledMs(20000)))
            return {false, QStringLiteral("(did not finish)")};
        return {finished.first().at(0).toBool(), finished.first().at(1).toString()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        QVERIFY(WorkflowStore::instance().initialize());
        m_clock.start();
        tool(QStringLiteral("ok_tool"), [](const QJsonObject &) { return mcpOkText(QStringLiteral("done")); });
        tool(QStringLiteral("flaky"), [this](const QJsonObject &) {
            ++m_flakyCalls;
            if (m_failuresLeft-- > 0)
                return mcpError(QStringLiteral("flaky failure %1").arg(m_flakyCalls));
            return mcpOkText(QStringLiteral("done"));
        });
        // Refused as the dispatcher refuses a step while the user works the mouse.
        tool(QStringLiteral("busy_user"), [this](const QJsonObject &) {
            if (m_busyLeft-- > 0) {
                QJsonObject refused = mcpError(QStringLiteral("Yielded: the user is using the mouse/keyboard right now."));
                refused.insert(QStringLiteral("retry_after_ms"), m_busyHintMs);
                return refused;
            }
            return mcpOkText(QStringLiteral("done"));
        });
        tool(QStringLiteral("screenshot_fullscreen"), [](const QJsonObject &) { return mcpOkText(QStringLiteral("shot")); });
        // A step that changes something (not read-only), as typing or a click does.
        tool(QStringLiteral("acting_tool"), [](const QJsonObject &) { return mcpOkText(QStringLiteral("acted")); }, 1);
        tool(QStringLiteral("list_ui_elements"), [this](const QJsonObject &) {
            return mcpOkText(QStringLiteral("%1 elements\nJSON: %2")
                                 .arg(m_elements.size())
                                 .arg(QString::fromUtf8(QJsonDocument(m_elements).toJson(QJsonDocument::Compact))));
        });
        tool(QStringLiteral("read_window_text"), [this](const QJsonObject &) {
            return mcpOkText(QStringLiteral("Text in foreground window:\n") + m_windowText);
        });
        tool(QStringLiteral("click_element_by_id"), [this](const QJsonObject &args) {
            if (!m_clickable.contains(args.value(QStringLiteral("id")).toString()))
                return mcpError(QStringLiteral("Unknown elementId '%1'").arg(args.value(QStringLiteral("id")).toString()));
            return mcpOkText(QStringLiteral("clicked"));
        });
    }

    void init()
    {
        m_calls.clear();
        m_failuresLeft = 0;
        m_flakyCalls = 0;
        m_busyLeft = 0;
        m_busyHintMs = 150;
        m_elements = {};
        m_windowText.clear();
        m_clickable.clear();
    }

    void cleanup()
    {
        QVERIFY(test::endReplay());
    }

    void completeReplay()
    {
        const qint64 id = save(QStringLiteral("three"), {step(QStringLiteral("ok_tool"), {{QStringLiteral("n"), 1}}),
                                                          step(QStringLiteral("ok_tool"), {{QStringLiteral("n"), 2}}),
                                                          step(QStringLiteral("ok_tool"), {{QStringLiteral("n"), 3}})});
        QSignalSpy started(&player(), &WorkflowPlayer::started);
        QSignalSpy stepStarted(&player(), &WorkflowPlayer::stepStarted);
        QSignalSpy stepFinished(&player(), &WorkflowPlayer::stepFinished);
        QSignalSpy finished(&player(), &WorkflowPlayer::finished);
        QVERIFY(player().start(id));
        QCOMPARE(started.size(), 1); // before start returned
        QCOMPARE(started.first(), (QList<QVariant>{id, QStringLiteral("three"), 3}));
        QVERIFY(player().isRunning());
        QCOMPARE(m_calls.size(), 0); // the first step waits for the event loop
        QVERIFY(finished.wait(test::scaledMs(10000)));
        QCOMPARE(finished.first(), (QList<QVariant>{true, QStringLiteral("3 步全部完成")}));
        QVERIFY(!player().isRunning());
        QCOMPARE(stepStarted.size(), 3);
        QCOMPARE(stepFinished.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(stepStarted.at(i), (QList<QVariant>{i, QStringLiteral("ok_tool")}));
            QCOMPARE(stepFinished.at(i), (QList<QVariant>{i, true, QString()}));
            QCOMPARE(m_calls.at(i).args.value(QStringLiteral("n")).toInt(), i + 1);
        }
        // 120 ms between one success and the next call, however loaded the machine.
        QVERIFY2(m_calls.at(1).atMs - m_calls.at(0).atMs >= WorkflowPlayer::kStepGapMs - 1,
                 qPrintable(QString::number(m_calls.at(1).atMs - m_calls.at(0).atMs)));
        QVERIFY(m_calls.at(2).atMs - m_calls.at(1).atMs >= WorkflowPlayer::kStepGapMs - 1);
        const WorkflowRecord after = *WorkflowStore::instance().find(id);
        QCOMPARE(after.runCount, 1);
        QVERIFY(after.lastRunAt.isValid());
        QCOMPARE(player().currentName(), QStringLiteral("three"));
        QCOMPARE(player().currentIndex(), 3);
    }

    void refusedStarts()
    {
        QSignalSpy started(&player(), &WorkflowPlayer::started);
        QVERIFY(!player().start(999999));
        QVERIFY(!player().startByName(QStringLiteral("no such flow")));
        QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO workflows (name, steps_json, created_at, updated_at) "
                                      "VALUES ('empty', '[]', '', '')")));
        QVERIFY(!player().startByName(QStringLiteral("empty")));
        QCOMPARE(started.size(), 0);

        const qint64 slow = save(QStringLiteral("slow"), {step(QStringLiteral("ok_tool"), {}, 0, 5000)});
        const qint64 other = save(QStringLiteral("other"), {step(QStringLiteral("ok_tool"))});
        QVERIFY(player().startByName(QStringLiteral(" slow ")));
        QVERIFY(!player().start(other));
        QCOMPARE(started.size(), 1);
        QCOMPARE(player().currentIndex(), 0);
        QCOMPARE(player().currentName(), QStringLiteral("slow"));
        Q_UNUSED(slow);
    }

    // A failed step: its last error, a screenshot after its last call, and no run counted.
    void failedStep_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("retry");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("calls");
        QTest::addColumn<QString>("summary");
        QTest::newRow("unknown tool") << "no_such_tool" << 0 << 1 << false << 0
                                      << "第 2/2 步失败(no_such_tool):Unknown tool: no_such_tool";
        QTest::newRow("second attempt works") << "flaky" << 1 << 2 << true << 2 << "2 步全部完成";
        QTest::newRow("every attempt fails") << "flaky" << 5 << 2 << false << 3
                                             << "第 2/2 步失败(flaky):flaky failure 3";
        QTest::newRow("negative retry") << "flaky" << 1 << -4 << false << 1 << "第 2/2 步失败(flaky):flaky failure 1";
        // A step file may name anything: a name of megabytes is held to the bound of a
        // tool's name as the step is stored, so the answer and the summary quote no more.
        const QString stored = WorkflowRecord::boundedLine(QString(3'000'000, u'x'), WorkflowStep::kMaxToolChars);
        QTest::newRow("a name of megabytes")
            << QString(3'000'000, u'x') << 0 << 1 << false << 0
            << QStringLiteral("第 2/2 步失败(%1):Unknown tool: %1").arg(stored);
    }
    void failedStep()
    {
        QFETCH(QString, tool);
        QFETCH(int, failures);
        QFETCH(int, retry);
        QFETCH(bool, ok);
        QFETCH(int, calls);
        QFETCH(QString, summary);
        m_failuresLeft = failures;
        const qint64 id = save(QStringLiteral("failing ") + QTest::currentDataTag(),
                               {step(QStringLiteral("ok_tool")), step(tool, {}, retry)});
        const QPair<bool, QString> end = run(id);
        QCOMPARE(end.first, ok);
        QCOMPARE(end.second, summary);
        QStringList expected{QStringLiteral("ok_tool")};
        for (int i = 0; i < calls; ++i)
            expected << tool;
        if (!ok)
            expected << QStringLiteral("screenshot_fullscreen");
        QCOMPARE(toolsCalled(), expected);
        // Retries come 300 ms apart.
        for (int i = 2; i < 1 + calls; ++i)
            QVERIFY2(m_calls.at(i).atMs - m_calls.at(i - 1).atMs >= WorkflowPlayer::kRetryWaitMs - 1,
                     qPrintable(QString::number(m_calls.at(i).atMs - m_calls.at(i - 1).atMs)));
        QCOMPARE(WorkflowStore::instance().find(id)->runCount, ok ? 1 : 0);
    }

    // The label picks the element of a listing.
    void pickElement_data()
    {
        QTest::addColumn<QByteArray>("listing");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("id");
        QTest::newRow("exact anywhere beats partial first")
            << QByteArray(R"([{"id":"el_1","name":"OK and more"},{"id":"el_2","name":"OK"}])") << "OK" << "el_2";
        QTest::newRow("the only partial match") << QByteArray(R"([{"id":"el_1","name":"Save as…"},{"id":"el_2","name":"Open"}])")
                                                << "Save" << "el_1";
        QTest::newRow("Delete is not Delete all")
            << QByteArray(R"([{"id":"el_1","name":"Delete all"},{"id":"el_2","name":"Delete row"}])") << "Delete" << "";
        QTest::newRow("letter case counts") << QByteArray(R"([{"id":"el_1","name":"ok"}])") << "OK" << "";
        QTest::newRow("numeric id") << QByteArray(R"([{"id":5,"name":"OK"}])") << "OK" << "5";
        QTest::newRow("nothing") << QByteArray(R"([{"id":"el_1","name":"Cancel"}])") << "OK" << "";
    }
    void pickElement()
    {
        QFETCH(QByteArray, listing);
        QFETCH(QString, label);
        QFETCH(QString, id);
        QCOMPARE(WorkflowPlayer::pickElementId(QJsonDocument::fromJson(listing).array(), label), id);
    }

    // A window of the stand-in desktop with the buttons "Delete all" and "Delete", listed
    // as an element listing does: the real element lookup then knows their ids, and the
    // scripted list_ui_elements lists them under the same ids. Returns name -> id.
    QHash<QString, QString> listDeleteButtons()
    {
        const QString rootPath = test::oneFakeWindow(QStringLiteral("Rows"));
        int y = 10;
        for (const QString &name : {QStringLiteral("Delete all"), QStringLiteral("Delete")}) {
            platform::ElementProps p;
            p.controlType = platform::controltype::Button;
            p.name = name;
            p.rect = QRect(10, y, 200, 30);
            p.abilities = platform::AbilityInvoke;
            p.processId = quint32(QCoreApplication::applicationPid());
            platform::fake::accessibility().addElement(rootPath, p);
            y += 50;
        }
        QString err;
        QHash<QString, QString> ids;
        m_elements = {};
        for (const a11y::UiElement &e : a11y::listClickableElements(10, 0, &err)) {
            ids.insert(e.name, e.id);
            m_elements.append(QJsonObject{{"id", e.id}, {"name", e.name}});
        }
        return ids;
    }

    // A step recorded on "Delete" clicks "Delete": directly while its id still names
    // it; after a lookup by its label when the id names nothing any more, or names
    // another element now ("Delete all", which would take the click just as well).
    void recordedElementIsClickedByItsLabel_data()
    {
        QTest::addColumn<QString>("recordedOn");
        QTest::addColumn<bool>("lookedUp");
        QTest::newRow("id still names it") << "Delete" << false;
        QTest::newRow("id names another element") << "Delete all" << true;
        QTest::newRow("id names nothing") << "" << true;
    }
    void recordedElementIsClickedByItsLabel()
    {
        QFETCH(QString, recordedOn);
        QFETCH(bool, lookedUp);
        const QHash<QString, QString> ids = listDeleteButtons();
        QCOMPARE(ids.size(), 2);
        m_clickable = ids.values();
        const QString recordedId = recordedOn.isEmpty() ? QStringLiteral("el_99") : ids.value(recordedOn);
        const qint64 id = save(QStringLiteral("relocate ") + QTest::currentDataTag(),
                               {step(QStringLiteral("click_element_by_id"),
                                     {{QStringLiteral("id"), recordedId},
                                      {QStringLiteral("_elementName"), QStringLiteral("Delete")}},
                                     3)});
        QCOMPARE(run(id), (QPair<bool, QString>{true, QStringLiteral("1 步全部完成")}));
        QStringList expected{QStringLiteral("click_element_by_id")};
        if (lookedUp)
            expected.prepend(QStringLiteral("list_ui_elements"));
        QCOMPARE(toolsCalled(), expected);
        QCOMPARE(m_calls.last().args, (QJsonObject{{QStringLiteral("id"), ids.value(QStringLiteral("Delete"))}}));
        platform::fake::accessibility().clear();
    }

    // Gone from the listing: the recorded id is tried, then the step's retries.
    void goneElementSpendsTheRetries()
    {
        m_elements = QJsonArray{QJsonObject{{"id", "el_7"}, {"name", "Cancel"}}};
        const qint64 id = save(QStringLiteral("gone"),
                               {step(QStringLiteral("click_element_by_id"),
                                     {{QStringLiteral("id"), QStringLiteral("el_3")},
                                      {QStringLiteral("_elementName"), QStringLiteral("Delete")}},
                                     3)});
        const QPair<bool, QString> end = run(id);
        QVERIFY(!end.first);
        QCOMPARE(end.second, QStringLiteral("第 1/1 步失败(click_element_by_id):Unknown elementId 'el_3'"));
        QCOMPARE(toolsCalled().count(QStringLiteral("click_element_by_id")), 4);
        QCOMPARE(toolsCalled().count(QStringLiteral("list_ui_elements")), 1);
    }

    void assertions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("text found") << "text_contains" << "Saved" << "";
        QTest::newRow("text missing") << "text_contains" << "saved" << "断言失败:窗口文本里没有「saved」";
        QTest::newRow("element found") << "element_exists" << "Done" << "";
        QTest::newRow("element missing") << "element_exists" << "Gone" << "断言失败:界面上找不到元素「Gone」";
        QTest::newRow("element without a name") << "element_exists" << "" << "断言失败:界面上找不到元素「」";
        QTest::newRow("unknown kind") << "pixel_is" << "red" << "未知的断言类型:pixel_is";
    }
    void assertions()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, error);
        m_windowText = QStringLiteral("Document Saved at 12:00");
        m_elements = QJsonArray{QJsonObject{{"id", "el_1"}, {"name", "Done"}}, QJsonObject{{"id", "el_2"}, {"name", ""}}};
        WorkflowStep checked = step(QStringLiteral("ok_tool"), {}, 2);
        checked.assertKind = kind;
        checked.assertValue = value;
        const qint64 id = save(QStringLiteral("assert ") + QTest::currentDataTag(), {checked});
        const QPair<bool, QString> end = run(id);
        QCOMPARE(end.first, error.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(end.second, QStringLiteral("第 1/1 步失败(ok_tool):") + error);
        // A failed check is not retried.
        QCOMPARE(toolsCalled().count(QStringLiteral("ok_tool")), 1);
    }

    // Stop during a step's delay: the step does not run and the replay ends at once,
    // however long the delay.
    void stopDuringDelay()
    {
        const qint64 id = save(QStringLiteral("long delay"),
                               {step(QStringLiteral("ok_tool")), step(QStringLiteral("flaky"), {}, 0, 60000)});
        QSignalSpy stepStarted(&player(), &WorkflowPlayer::stepStarted);
        QSignalSpy finished(&player(), &WorkflowPlayer::finished);
        // Runs out before the step's 60 s delay would, which starts after this.
        const QDeadlineTimer delayEnd(test::scaledMs(60000));
        QVERIFY(player().start(id));
        QTRY_COMPARE(stepStarted.size(), 2);
        player().stop();
        QVERIFY(finished.wait(test::scaledMs(120000)));
        QVERIFY2(!delayEnd.hasExpired(), "the replay ended only with the step's delay");
        QCOMPARE(finished.first(), (QList<QVariant>{false, QStringLiteral("已被用户停止(第 1/2 步)")}));
        QCOMPARE(toolsCalled(), QStringList{QStringLiteral("ok_tool")});
        QCOMPARE(WorkflowStore::instance().find(id)->runCount, 0);
    }

    // Stop during a retry wait: no further attempt, and the step fails as it stands.
    void stopDuringRetryWait()
    {
        m_failuresLeft = 100;
        const qint64 id = save(QStringLiteral("retrying"), {step(QStringLiteral("flaky"), {}, 10)});
        QSignalSpy finished(&player(), &WorkflowPlayer::finished);
        QVERIFY(player().start(id));
        QTRY_COMPARE(m_calls.size(), 1);
        player().stop();
        QVERIFY(finished.wait(test::scaledMs(5000)));
        QCOMPARE(finished.first(),
                 (QList<QVariant>{false, QStringLiteral("第 1/1 步失败(flaky):flaky failure 1")}));
        QCOMPARE(toolsCalled(), (QStringList{QStringLiteral("flaky"), QStringLiteral("screenshot_fullscreen")}));
    }

    // A step that typed into a password field holds no text: the replay stops there
    // for the user, without calling the tool.
    void passwordStepStopsForTheUser()
    {
        const qint64 id = save(QStringLiteral("sign in"),
                               {step(QStringLiteral("ok_tool")),
                                step(QStringLiteral("type_text"), {{QLatin1String(WorkflowRecorder::kSecretTextKey), true}})});
        const QPair<bool, QString> end = run(id);
        QVERIFY(!end.first);
        QVERIFY2(end.second.startsWith(QStringLiteral("第 2/2 步失败(type_text):")) && end.second.contains(QStringLiteral("密码")),
                 qPrintable(end.second));
        QCOMPARE(toolsCalled(), QStringList{QStringLiteral("ok_tool")});
    }

    // A replay the user starts with a key or a click meets the user at the keyboard:
    // the step waits for them as advised, without spending its retries; a stop ends
    // that wait at once.
    void waitsForTheUser()
    {
        m_busyLeft = 2;
        const qint64 id = save(QStringLiteral("after the hotkey"), {step(QStringLiteral("busy_user"))});
        QCOMPARE(run(id), (QPair<bool, QString>{true, QStringLiteral("1 步全部完成")}));
        QCOMPARE(toolsCalled(), QStringList(3, QStringLiteral("busy_user")));
        for (int i = 1; i < 3; ++i)
            QVERIFY(m_calls.at(i).atMs - m_calls.at(i - 1).atMs >= 149);

        m_calls.clear();
        m_busyLeft = 1000;
        m_busyHintMs = 4000;
        QSignalSpy finished(&player(), &WorkflowPlayer::finished);
        QVERIFY(player().start(id));
        QTRY_COMPARE(m_calls.size(), 1);
        player().stop();
        QVERIFY(finished.wait(test::scaledMs(5000)));
        QCOMPARE(finished.first(), (QList<QVariant>{false, QStringLiteral("已被用户停止(第 0/1 步)")}));
        QCOMPARE(toolsCalled(), QStringList{QStringLiteral("busy_user")});
    }

    // The keys of the hotkey that started a replay are still down as it begins: a step
    // that acts sends nothing until every key and button is up (a letter typed under a
    // held Ctrl+Alt is another shortcut), and waiting is no call, so nothing is refused
    // in the audit; a step that only reads runs at once.
    void actingStepsWaitForHeldKeys()
    {
        platform::fake::FakeInput &input = platform::fake::input();
        const auto released = qScopeGuard([&input] { input.held.clear(); });
        input.held = {QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Y")};
        const qint64 id = save(QStringLiteral("under the hotkey"),
                               {step(QStringLiteral("ok_tool")), step(QStringLiteral("acting_tool"))});
        QSignalSpy finished(&player(), &WorkflowPlayer::finished);
        input.heldQueries = 0;
        QVERIFY(player().start(id, WorkflowPlayer::StartedBy::User));
        QTRY_VERIFY(input.heldQueries >= 3);
        QCOMPARE(toolsCalled(), QStringList{QStringLiteral("ok_tool")});
        // The modifiers let go first, the key last: still held is still held.
        input.held = {QStringLiteral("Y")};
        input.heldQueries = 0;
        QTRY_VERIFY(input.heldQueries >= 3);
        QCOMPARE(toolsCalled(), QStringList{QStringLiteral("ok_tool")});
        input.held.clear();
        QVERIFY(finished.wait(test::scaledMs(5000)));
        QCOMPARE(finished.first(), (QList<QVariant>{true, QStringLiteral("2 步全部完成")}));
        QCOMPARE(toolsCalled(), (QStringList{QStringLiteral("ok_tool"), QStringLiteral("acting_tool")}));
        QSqlQuery refusals(QSqlDatabase::database(StorageService::dbConnectionName()));
        QVERIFY(refusals.exec(QStringLiteral("SELECT COUNT(*) FROM mcp_audit WHERE verdict = 'denied' AND tool = 'acting_tool'")) && refusals.next());
        QCOMPARE(refusals.value(0).toInt(), 0);
    }

    void stopWhileIdleChangesNothing()
    {
        QSignalSpy finished(&player(), &WorkflowPlayer::finished);
        player().stop();
        QVERIFY(!player().isRunning());
        QCOMPARE(finished.size(), 0);
    }
};

QTEST_MAIN(TestWorkflowPlayer)
#include "tst_workflowplayer.moc"
