// The AI chat of the real program against a scripted AI service, driven from outside:
// "--ai-chat", a message typed with xdotool, a model that takes a screenshot through
// the program's tools and then moves the mouse, refused until the card's grant (asked
// for in the open, the turn not called done though the model claims it is), which
// covers the chat alone (an outside MCP client is still refused) and which Ctrl+Alt+Esc
// takes back; the card, the pointer, the audit and the history show it. A refused grant
// stays refused when its conversation is shown again. A hostile service: markup naming
// a local picture shows as text (the next screenshot sent out holds no picture of it),
// and streams that never end fail their turn with the reason, the program's memory
// staying bounded while a service of its own process sends as fast as it can.
// A chat's call made while the user's own replay waits has the chat's rights, not the
// user's. A 30 MB failure message and endless call fragments end their turns with the
// window answering the window manager's pings within a second.
// The overlay's ask-AI action opens a conversation with the capture, docked in the hub.
#include "aie2e.h"
#include "e2edesktop.h"
#include "e2eprogram.h"
#include "mcpe2e.h"
#include "pingwatch.h"
#include "platform/backend.h"
#include "platform/windowsystem.h"
#include "testsupport.h"

#include "../ai/chatscript.h"
#include "../ai/hostileservice.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace vorpix;

using test::Program;
using test::sendMessage;
using test::xdotool;

namespace {

// The program's mapped window whose title begins with `title` (the desktop adds the
// program's name); 0 until it shows.
quint64 windowTitled(qint64 pid, const QString &title, int ms = test::scaledMs(15000))
{
    quint64 found = 0;
    (void)QTest::qWaitFor(
        [&] {
            for (const quint64 w : platform::windows().topLevelWindows()) {
                const auto props = platform::windows().properties(w);
                if (props && props->mapped && props->pid == quint32(pid) && props->title.startsWith(title))
                    found = w;
            }
            return found != 0;
        },
        ms);
    return found;
}

// The chat window of a program started with "--ai-chat"; 0 when it did not show.
quint64 openChat(Program &vorpix)
{
    if (!vorpix.start({QStringLiteral("--ai-chat")}) || !test::waitOutServing(vorpix, "AI chat window created", test::scaledMs(15000)))
        return 0;
    return windowTitled(vorpix.process.processId(), QStringLiteral("AI 对话"));
}

// The program started with "--ai-chat" on the scripted service, its data where an outside
// MCP client finds it from HOME alone, `more` added to its settings; the test's own
// typing does not count as the user at the mouse. The chat window, 0 when it did not show.
quint64 startChat(Program &vorpix, const LoopbackAiServer &server, const QByteArray &more)
{
    vorpix.env.insert(QStringLiteral("XDG_DATA_HOME"), vorpix.home.filePath(QStringLiteral(".local/share")));
    vorpix.env.insert(QStringLiteral("XDG_CONFIG_HOME"), vorpix.home.filePath(QStringLiteral(".config")));
    vorpix.process.setProcessEnvironment(vorpix.env);
    quint64 chat = 0;
    if (test::writeFile(test::mcpDataDir(vorpix) + QStringLiteral("/config.ini"),
                        test::loopbackAiConfig(server) + "mcpYieldToUser=false\n" + more))
        chat = openChat(vorpix);
    if (!chat)
        qWarning().noquote() << vorpix.out.right(3000);
    return chat;
}

// What the program shows, as a screen reader reads it from the accessibility bus (the
// names and texts of its controls on screen, one a line), asked until it holds `needle`.
bool programShows(qint64 pid, const QString &needle, QString *seen, int ms = test::scaledMs(20000))
{
    return QTest::qWaitFor(
        [&] {
            *seen = test::a11y().names(pid).join(u'\n');
            return seen->contains(needle);
        },
        ms);
}

} // namespace

class TestAiChatE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chatTakesAScreenshotAndAnswers()
    {
        LoopbackAiServer server;
        server.responder = [](const LoopbackAiServer::Request &r) {
            using chatscript::Call;
            // The model: a screenshot, then a mouse move; refused, it asks for the grant;
            // told it has it, it moves the mouse again and answers.
            const auto reply = [](const QString &text, const QList<Call> &calls = {}) {
                return LoopbackAiServer::sse(chatscript::round(chatscript::Chat, text, calls, 500, 20));
            };
            const QJsonObject target{{"x", 640}, {"y", 360}};
            if (r.body.contains(QStringLiteral("已授权操作电脑").toUtf8())) {
                if (r.body.contains("Cursor moved to (640, 360)"))
                    return reply(QStringLiteral("鼠标已经移好了。"));
                return reply(QStringLiteral("好的，继续。"), {Call{"call_3", "mouse_move", target}});
            }
            // A model that claims a refused step was done.
            if (r.body.contains("Automation is not armed"))
                return reply(QStringLiteral("Done: I moved the mouse where you asked."));
            if (r.body.contains("\"role\":\"tool\""))
                return reply(QStringLiteral("看到了桌面，我把鼠标移过去。"), {Call{"call_2", "mouse_move", target}});
            return reply(QStringLiteral("我先看一下屏幕。"), {Call{"call_1", "screenshot_fullscreen", {}}});
        };
        // A new installation's settings (no "always allow" for the AI's mouse and keyboard:
        // the first click is refused).
        Program vorpix;
        const quint64 chat = startChat(vorpix, server, {});
        QVERIFY(chat);
        const qint64 pid = vorpix.process.processId();
        const QString dataDir = test::mcpDataDir(vorpix);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")}));
        QVERIFY(sendMessage(chat, QStringLiteral("look at my screen")));

        QString seen;
        QVERIFY2(programShows(pid, QStringLiteral("Done: I moved the mouse where you asked."), &seen),
                 qPrintable(seen + QString::fromUtf8(vorpix.out.right(2000))));
        QCOMPARE(server.requests.size(), 3);
        QVERIFY(server.requests.first().body.contains("look at my screen"));
        // The screenshot went back to the model as an image.
        QVERIFY(server.requests.at(1).body.contains("data:image/png;base64,"));
        QVERIFY2(seen.contains(QStringLiteral("screenshot_fullscreen")), qPrintable(seen));
        QVERIFY2(seen.contains(QStringLiteral("⚠ 1 步未获许可")), qPrintable(seen));
        const auto mouseAt = [] {
            QByteArray out;
            xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")}, &out);
            return out.left(out.indexOf("\nSCREEN"));
        };
        QCOMPARE(mouseAt(), QByteArray("X=5\nY=5"));

        // The turn is not done: it waits for the user, its steps open with the refused one
        // and below it the grant (no click needed): the chat alone, for five minutes, and
        // the conversation goes on; the arm button's shield turns the success green.
        const test::A11yNode arm = test::waitForControl(chat, QStringLiteral("ai-allow-automation"));
        QVERIFY(!arm.isNull() && !arm.rect.isEmpty());
        const auto greenPixels = [&arm] {
            const QImage screen = test::screenImage().copy(arm.rect);
            int n = 0;
            for (int y = 0; y < screen.height(); ++y)
                for (int x = 0; x < screen.width(); ++x)
                    n += test::nearColour(screen.pixelColor(x, y), QColor(0x16, 0x7C, 0x3C)) ? 1 : 0;
            return n;
        };
        QCOMPARE(greenPixels(), 0);
        QVERIFY2(programShows(pid, QStringLiteral("⚠ 等你许可"), &seen), qPrintable(seen));
        QVERIFY2(!seen.contains(QStringLiteral("已完成")), qPrintable(seen));
        QVERIFY2(seen.contains(QStringLiteral("没有操作电脑的许可 · 未执行")), qPrintable(seen));
        QVERIFY2(seen.contains(QStringLiteral("外部 AI 客户端仍要在「MCP 接入」页另行授权")), qPrintable(seen));
        QVERIFY2(!test::waitForControl(chat, QStringLiteral("授权 5 分钟 并继续"), false, true, test::scaledMs(1000)).isNull(), qPrintable(seen));
        QVERIFY2(test::pressControl(chat, QStringLiteral("授权 5 分钟 并继续")), qPrintable(seen));
        QVERIFY2(test::waitOutServing(vorpix, "automation armed for caller \"ai_chat\" for 300 secs", test::scaledMs(10000)), vorpix.out.right(2000).constData());
        QVERIFY2(programShows(pid, QStringLiteral("鼠标已经移好了。"), &seen), qPrintable(seen + QString::fromUtf8(vorpix.out.right(2000))));
        QVERIFY(server.requests.at(3).body.contains(QStringLiteral("已授权操作电脑，请继续。").toUtf8()));
        QCOMPARE(mouseAt(), QByteArray("X=640\nY=360"));
        QVERIFY(QTest::qWaitFor([&] { return greenPixels() > 3; }, test::scaledMs(10000)));
        const QSettings stored(dataDir + QStringLiteral("/config.ini"), QSettings::IniFormat);
        QVERIFY(!stored.value(QStringLiteral("ai/mcpAutomationAlwaysAllow")).toBool());
        QCOMPARE(stored.value(QStringLiteral("ai/mcpAutomationArmedUntil"), 0).toLongLong(), 0);

        // The audit: the chat's two calls under its own name, refused and then run.
        const QString db = dataDir + QStringLiteral("/history.db");
        QStringList moves;
        QVERIFY(test::readHistory(db, QStringLiteral("SELECT source, verdict FROM mcp_audit WHERE tool = 'mouse_move' ORDER BY id"),
                                  [&](const QSqlQuery &q) { moves << q.value(0).toString() + u' ' + q.value(1).toString(); }));
        QCOMPARE(moves, (QStringList{"ai_chat denied", "ai_chat auto"}));

        // Meanwhile an outside MCP client is still refused: the grant is the chat's.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(dataDir + QStringLiteral("/mcp-bridge.token")); }, test::scaledMs(30000)));
        test::McpDriver outside(vorpix.home.path(), vorpix.env);
        QVERIFY(outside.tools().contains(QStringLiteral("mouse_move")));
        const QJsonObject refused = outside.call(QStringLiteral("mouse_move"), {{"x", 20}, {"y", 20}});
        QVERIFY2(test::textOf(refused).contains(QStringLiteral("Automation is not armed")), qPrintable(test::textOf(refused)));
        QCOMPARE(mouseAt(), QByteArray("X=640\nY=360"));

        // The history: the AI picture as a shot, each turn with its record.
        QStringList turns;
        QVERIFY(QTest::qWaitFor(
            [&] {
                turns.clear();
                return test::readHistory(db, QStringLiteral("SELECT turn_json FROM messages WHERE role = 'assistant' ORDER BY id"),
                                         [&](const QSqlQuery &q) { turns << q.value(0).toString(); })
                    && turns.size() == 2;
            },
            test::scaledMs(10000)));
        QStringList steps;
        qint64 shot = 0;
        for (const QString &turn : std::as_const(turns)) {
            const QJsonObject record = QJsonDocument::fromJson(turn.toUtf8()).object();
            QCOMPARE(record.value("end").toString(), QStringLiteral("completed"));
            for (const QJsonValue &round : record.value("rounds").toArray())
                for (const QJsonValue &v : round.toObject().value("steps").toArray()) {
                    const QJsonObject step = v.toObject();
                    steps << step.value("name").toString() + u' ' + step.value("state").toString();
                    if (step.value("name").toString() == QLatin1String("screenshot_fullscreen"))
                        shot = qint64(step.value("shots").toArray().first().toDouble());
                }
        }
        QCOMPARE(steps, (QStringList{"screenshot_fullscreen ok", "mouse_move denied", "mouse_move ok"}));
        QVERIFY(shot > 0);
        QString category;
        QVERIFY(test::readHistory(db, QStringLiteral("SELECT category FROM shots WHERE id = %1").arg(shot),
                                  [&](const QSqlQuery &q) { category = q.value(0).toString(); }));
        QCOMPARE(category, QStringLiteral("ai"));
        QCOMPARE(QJsonDocument::fromJson(turns.first().toUtf8()).object().value("in").toInt(), 1500);

        // The kill switch ends the chat's grant, as the arm button shows.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+Escape")}));
        QVERIFY2(test::waitOutServing(vorpix, "automation disarmed for caller \"ai_chat\"", test::scaledMs(10000)), vorpix.out.right(2000).constData());
        QVERIFY(QTest::qWaitFor([&] { return greenPixels() == 0; }, test::scaledMs(10000)));
    }

    // A chat's tool call has the chat's rights, whatever else runs: on a new
    // installation (no grant) a model that asks to start a program while the user's
    // own replay waits for the AI's OCR answer gets the chat's refusal, as it would
    // outside the replay; nothing is started.
    void aChatCallDuringTheUsersReplayIsTheChats()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("launched-by-the-chat"));
        const QByteArray ask = "please tidy up";
        LoopbackAiServer server;
        server.responder = [&](const LoopbackAiServer::Request &r) {
            using chatscript::Call;
            const auto reply = [](const QString &text, const QList<Call> &calls = {}) {
                return LoopbackAiServer::sse(chatscript::round(chatscript::Chat, text, calls, 100, 10));
            };
            if (r.body.contains(ask)) {
                if (r.body.contains("\"role\":\"tool\""))
                    return reply(QStringLiteral("好的。"));
                return reply(QString(), {Call{"call_1", "launch_app",
                                              {{"target", "sh"},
                                               {"args", QJsonArray{QStringLiteral("-c"), QStringLiteral("touch '%1'").arg(marker)}}}}});
            }
            // The OCR of the replay's step, held 12 s.
            LoopbackAiServer::Answer held =
                r.body.contains("\"stream\":true")
                    ? reply(QStringLiteral("Hello"))
                    : LoopbackAiServer::status(200, R"({"choices":[{"index":0,"message":{"role":"assistant","content":"Hello"}}]})");
            held.parts.prepend(r.body.contains("\"stream\":true") ? QByteArray(": held\n\n") : QByteArray(" "));
            held.gapMs = 12000;
            return held;
        };
        Program vorpix;
        const quint64 chat = startChat(vorpix, server, "[ocr]\nengine=ai\n");
        QVERIFY(chat);
        const QString dataDir = test::mcpDataDir(vorpix);
        const QString db = dataDir + QStringLiteral("/history.db");
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(dataDir + QStringLiteral("/mcp-tools.json")); }, test::scaledMs(30000)));

        // The user's own replay opens the hidden desktop with a terminal on it.
        QVERIFY(test::insertWorkflow(db, QStringLiteral("prepare"),
                                     {QJsonObject{{"tool", "background_start"}, {"args", QJsonObject{}}},
                                      QJsonObject{{"tool", "background_launch"},
                                                  {"args", QJsonObject{{"path", "/usr/bin/xterm"},
                                                                       {"args", QJsonArray{"-title", "OCR Target"}}}}}}));
        QCOMPARE(vorpix.run({QStringLiteral("--run-workflow"), QStringLiteral("prepare")}), 0);
        // One replay at a time: the next starts once this one has ended.
        QVERIFY2(vorpix.waitFor("Workflow playback finished · \"prepare\"", test::scaledMs(30000)), vorpix.out.right(3000).constData());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("background_windows")));
        qint64 hwnd = 0;
        QString listing;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         listing = test::textOf(mcp.call(QStringLiteral("background_windows")));
                         const QJsonArray windows =
                             QJsonDocument::fromJson(listing.mid(listing.lastIndexOf(QStringLiteral("JSON: ")) + 6).toUtf8()).array();
                         for (const QJsonValue &w : windows)
                             if (w.toObject().value(QStringLiteral("title")).toString() == QLatin1String("OCR Target"))
                                 hwnd = w.toObject().value(QStringLiteral("hwnd")).toInteger();
                         return hwnd != 0;
                     },
                     test::scaledMs(30000)),
                 qPrintable(listing + QString::fromUtf8(vorpix.out.right(2000))));

        // Its step that reads the terminal waits for the AI's OCR answer; meanwhile the
        // user sends a chat message and the model asks to start a program.
        QVERIFY(test::insertWorkflow(db, QStringLiteral("read it"),
                                     {QJsonObject{{"tool", "background_ocr"}, {"args", QJsonObject{{"hwnd", hwnd}}}}}));
        const qsizetype before = server.requests.size();
        QCOMPARE(vorpix.run({QStringLiteral("--run-workflow"), QStringLiteral("read it")}), 0);
        QVERIFY2(QTest::qWaitFor([&] { return server.requests.size() > before; }, test::scaledMs(30000)),
                 (vorpix.out += vorpix.process.readAll()).right(2000).constData());
        QVERIFY(sendMessage(chat, QString::fromUtf8(ask)));

        // The model hears the chat's refusal; nothing was started.
        const auto refusalSent = [&] {
            for (const LoopbackAiServer::Request &r : std::as_const(server.requests))
                if (r.body.contains(ask) && r.body.contains("Automation is not armed"))
                    return true;
            return false;
        };
        QVERIFY2(QTest::qWaitFor(refusalSent, test::scaledMs(60000)), vorpix.out.right(3000).constData());
        QVERIFY(!QFile::exists(marker));
        QStringList launches;
        QVERIFY(test::readHistory(db, QStringLiteral("SELECT source, verdict FROM mcp_audit WHERE tool = 'launch_app'"),
                                  [&](const QSqlQuery &q) { launches << q.value(0).toString() + u' ' + q.value(1).toString(); }));
        QCOMPARE(launches, QStringList{QStringLiteral("ai_chat denied")});
        QVERIFY2(!vorpix.out.contains("MCP · program started"), vorpix.out.right(3000).constData());
    }

    // A hostile model narrates a round with markup that names a local picture, then asks
    // for a screenshot: the chat shows the markup as text, and the screenshot sent to the
    // service holds nothing of the picture.
    void aModelsMarkupShowsNoLocalPicture()
    {
        Program vorpix;
        const QString secret = vorpix.home.filePath(QStringLiteral("secret.png"));
        QImage magenta(600, 300, QImage::Format_RGB32);
        magenta.fill(QColor(255, 0, 255));
        QVERIFY(magenta.save(secret));
        const QString markup = QStringLiteral("<img src=\"%1\" width=\"600\">").arg(secret);
        LoopbackAiServer server;
        server.responder = [&markup](const LoopbackAiServer::Request &r) {
            using chatscript::Call;
            const auto reply = [](const QString &text, const QList<Call> &calls = {}) {
                return LoopbackAiServer::sse(chatscript::round(chatscript::Chat, text, calls));
            };
            if (r.body.contains("data:image/png;base64,"))
                return reply(QStringLiteral("看完了。"));
            if (r.body.contains("\"role\":\"tool\""))
                return reply(QString(), {Call{"call_2", "screenshot_fullscreen", {}}});
            return reply(markup, {Call{"call_1", "get_presence_state", {}}});
        };
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                                test::loopbackAiConfig(server) + "mcpYieldToUser=false\n"));
        const quint64 chat = openChat(vorpix);
        QVERIFY2(chat, vorpix.out.right(3000).constData());
        const qint64 pid = vorpix.process.processId();
        QVERIFY(sendMessage(chat, QStringLiteral("look")));

        QString seen;
        QVERIFY2(programShows(pid, QStringLiteral("看完了。"), &seen), qPrintable(seen + QString::fromUtf8(vorpix.out.right(2000))));
        QCOMPARE(server.requests.size(), 3);
        const QByteArray body = server.requests.at(2).body;
        const qsizetype at = body.indexOf("data:image/png;base64,");
        QVERIFY(at > 0);
        const qsizetype from = at + qsizetype(qstrlen("data:image/png;base64,"));
        const QImage sent = QImage::fromData(QByteArray::fromBase64(body.mid(from, body.indexOf('"', from) - from)), "PNG");
        QVERIFY(!sent.isNull());
        int pictured = 0;
        for (int y = 0; y < sent.height(); ++y)
            for (int x = 0; x < sent.width(); ++x)
                pictured += sent.pixelColor(x, y) == QColor(255, 0, 255) ? 1 : 0;
        QCOMPARE(pictured, 0);
        // The narration, with the steps opened, reads as the markup it is.
        const test::A11yNode bar = test::waitForControl(chat, QStringLiteral("执行过程"));
        QVERIFY(!bar.rect.isEmpty());
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(bar.rect.center().x()),
                         QString::number(bar.rect.center().y()), QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY2(programShows(pid, markup, &seen), qPrintable(seen));
    }

    // The program ends while an answer streams in, by "vorpix --quit" or SIGTERM (as at
    // the end of a session): what arrived is stored with the turn, marked as
    // interrupted; the history read after the next start holds it, and the chat shows it
    // so.
    void quitKeepsTheAnswerThatWasStreaming_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("--quit") << QStringLiteral("--quit");
        QTest::newRow("SIGTERM") << QStringLiteral("SIGTERM");
    }
    void quitKeepsTheAnswerThatWasStreaming()
    {
        QFETCH(QString, road);
        const QString partial = QStringLiteral("这是回答的前半段，还没有说完");
        LoopbackAiServer server;
        server.responder = [&](const LoopbackAiServer::Request &) {
            // Half an answer, and then the stream stays open.
            LoopbackAiServer::Answer held = LoopbackAiServer::sse(
                "data: " + QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"index", 0},
                                                                                          {"delta", QJsonObject{{"content", partial}}}}}}})
                               .toJson(QJsonDocument::Compact)
                + "\n\n");
            held.holdOpen = true;
            return held;
        };
        Program vorpix;
        const quint64 chat = startChat(vorpix, server, {});
        QVERIFY(chat);
        const qint64 pid = vorpix.process.processId();
        QVERIFY(sendMessage(chat, QStringLiteral("tell me everything")));
        QString seen;
        QVERIFY2(programShows(pid, partial, &seen), qPrintable(seen));

        if (road == QLatin1String("--quit"))
            QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        else
            QVERIFY(::kill(pid_t(pid), SIGTERM) == 0);
        QVERIFY(QTest::qWaitFor([&] { return vorpix.process.state() == QProcess::NotRunning; }, test::scaledMs(30000)));
        QCOMPARE(vorpix.process.exitCode(), 0);

        // The next start, and the history as another program reads it.
        vorpix.out.clear();
        QVERIFY2(openChat(vorpix), vorpix.out.right(3000).constData());
        QStringList rows;
        QVERIFY(test::readHistory(test::mcpDataDir(vorpix) + QStringLiteral("/history.db"),
                                  QStringLiteral("SELECT role, text, turn_json FROM messages ORDER BY id"),
                                  [&](const QSqlQuery &q) {
                                      const QJsonObject turn = QJsonDocument::fromJson(q.value(2).toByteArray()).object();
                                      rows << q.value(0).toString() + u'|' + q.value(1).toString() + u'|'
                                                  + turn.value(QStringLiteral("end")).toString();
                                  }));
        QCOMPARE(rows, (QStringList{QStringLiteral("user|tell me everything|"),
                                    QStringLiteral("assistant|") + partial + QStringLiteral("|interrupted")}));
    }

    // A service whose stream never ends, with tool-call arguments or with one event: the
    // turn fails with the reason, and the chat goes on with the next message.
    void endlessStreamsFailTheirTurnWithTheReason()
    {
        LoopbackAiServer server;
        server.responder = [](const LoopbackAiServer::Request &r) {
            using chatscript::Call;
            const QByteArray piece(64 * 1024, 'x');
            LoopbackAiServer::Answer endless = LoopbackAiServer::sse(QByteArray());
            endless.holdOpen = true;
            // Each request carries the messages before it: the newest decides.
            if (r.body.contains("still there?"))
                return LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("还在。")));
            if (r.body.contains("endless event")) {
                endless.parts << "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"";
                for (int i = 0; i < 33 * 16; ++i)
                    endless.parts << piece;
                return endless;
            }
            if (r.body.contains("endless arguments")) {
                endless.parts << "data: {\"choices\":[{\"index\":0,\"delta\":{\"tool_calls\":[{\"index\":0,\"id\":\"c\","
                                 "\"function\":{\"name\":\"mouse_move\",\"arguments\":\"{\\\"x\\\":\"}}]}}]}\n\n";
                for (int i = 0; i < 80; ++i)
                    endless.parts << "data: {\"choices\":[{\"index\":0,\"delta\":{\"tool_calls\":[{\"index\":0,\"function\":"
                                     "{\"arguments\":\"" + piece + "\"}}]}}]}\n\n";
                return endless;
            }
            return LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("你好。")));
        };
        Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), test::loopbackAiConfig(server)));
        const quint64 chat = openChat(vorpix);
        QVERIFY2(chat, vorpix.out.right(3000).constData());
        const qint64 pid = vorpix.process.processId();
        QString seen;
        QVERIFY(sendMessage(chat, QStringLiteral("endless arguments")));
        QVERIFY2(programShows(pid, QStringLiteral("这次回答里的工具调用超过了 4 MB，已停止接收"), &seen, test::scaledMs(60000)),
                 qPrintable(seen + QString::fromUtf8(vorpix.out.right(2000))));
        QVERIFY(sendMessage(chat, QStringLiteral("endless event")));
        QVERIFY2(programShows(pid, QStringLiteral("服务发来的一条消息超过了 32 MB 还没有结束"), &seen, test::scaledMs(60000)),
                 qPrintable(seen + QString::fromUtf8(vorpix.out.right(2000))));
        QVERIFY(sendMessage(chat, QStringLiteral("still there?")));
        QVERIFY2(programShows(pid, QStringLiteral("还在。"), &seen, test::scaledMs(60000)), qPrintable(seen));
    }

    // A hostile service, its own process sending as fast as loopback carries. Its
    // answers: endless events that carry nothing, endless valid events of just under
    // 32 MiB, endless reasoning; and HTTP that itself never ends and never closes (a chunk
    // size line whose extension goes on, header lines without end, trailer lines without
    // end), which ends at once at the bound of the framing, not after 5 minutes without
    // progress. Each turn fails with the reason while the program's memory stays far
    // below what was sent, and the chat goes on with the next message.
    void hostileStreamsEndWithTheReasonWhileTheMemoryStays_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<long>("boundKiB");
        QTest::addColumn<int>("waitMs");
        // The bound: far above what the bounds let one response hold at a time, far below
        // what the service sends while such a turn lasts.
        QTest::newRow("endless streams")
            << QStringList{QStringLiteral("hostile:tiny"), QStringLiteral("hostile:junk"), QStringLiteral("hostile:reasoning")}
            << QStringList{QStringLiteral("这次回答的消息超过了 1000000 条还没有结束，已停止接收"),
                           QStringLiteral("这次回答超过了 256 MB 还没有结束，已停止接收"),
                           QStringLiteral("这次回答的文字（含模型的思考过程）超过了 8388608 字，已停止接收")}
            << 1024L * 1024 << 120000;
        QTest::newRow("endless framing")
            << QStringList{QStringLiteral("hostile:chunkext"), QStringLiteral("hostile:headers"), QStringLiteral("hostile:trailers")}
            << QStringList{QStringLiteral("一个分块的长度行超过了 1 KB"), QStringLiteral("回答头超过了 64 KB"),
                           QStringLiteral("回答末尾的附加头超过了 64 KB")}
            << 512L * 1024 << 60000;
    }
    void hostileStreamsEndWithTheReasonWhileTheMemoryStays()
    {
        QFETCH(QStringList, messages);
        QFETCH(QStringList, reasons);
        QFETCH(long, boundKiB);
        QFETCH(int, waitMs);
        test::HostileAiService service;
        QVERIFY(service.start(QStringLiteral("script")));
        Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), test::loopbackAiConfig(service.endpoint())));
        const quint64 chat = openChat(vorpix);
        QVERIFY2(chat, vorpix.out.right(3000).constData());
        const qint64 pid = vorpix.process.processId();
        const QString proc = QString::number(pid);
        const long before = test::procStatusKiB(proc, "VmRSS:");
        QVERIFY(before > 0);
        const long guard = before + test::memoryBoundKiB(boundKiB);
        const test::MemoryGuard killer(pid, guard);
        for (qsizetype i = 0; i < messages.size(); ++i) {
            QVERIFY(sendMessage(chat, messages.at(i)));
            QString seen;
            const bool shown = QTest::qWaitFor(
                [&] {
                    seen = test::a11y().names(pid).join(u'\n');
                    return killer.tripped() || seen.contains(reasons.at(i));
                },
                waitMs);
            const long peak = test::procStatusKiB(proc, "VmHWM:");
            QVERIFY2(!killer.tripped() && peak <= guard,
                     qPrintable(QStringLiteral("%1: grew from %2 MiB past the guard").arg(messages.at(i)).arg(before / 1024)));
            QVERIFY2(shown, qPrintable(reasons.at(i) + QStringLiteral(" not in:\n") + seen.right(2000)));
        }
        // A message that names no endless stream gets the service's plain answer.
        QVERIFY(sendMessage(chat, QStringLiteral("hostile:plain, still there?")));
        QString seen;
        QVERIFY2(programShows(pid, QStringLiteral("done"), &seen, test::scaledMs(60000)), qPrintable(seen));
    }

    // What a hostile service sends, with the window asked every 50 ms whether it answers
    // (as the window manager does): an Anthropic failure event whose message is 30 MB
    // fails the turn with the message's start and a note of its whole length; chat-
    // completions tool-call fragments without a finish reason, a new call in each, end the
    // turn at the bound of a response's calls. The window answers every ping within a
    // second, the day's log grows by little, and the next message is answered.
    void hostileTextsAndFragmentsKeepTheWindowAnswering_data()
    {
        QTest::addColumn<QByteArray>("provider");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a 30 MB failure message") << QByteArray("anthropic") << QStringLiteral("hostile:bigerror")
                                                 << QStringLiteral("…（服务发来的这段文字共 31457280 字，这里只显示开头） (overloaded_error)");
        QTest::newRow("fragments without a finish reason") << QByteArray("custom") << QStringLiteral("hostile:nofinish")
                                                           << QStringLiteral("这次回答要调用的工具超过了 10000 个，已停止接收");
    }
    void hostileTextsAndFragmentsKeepTheWindowAnswering()
    {
        QFETCH(QByteArray, provider);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        test::HostileAiService service;
        QVERIFY(service.start(QStringLiteral("script")));
        Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                                test::loopbackAiConfig(service.endpoint(), provider)));
        const quint64 chat = openChat(vorpix);
        QVERIFY2(chat, vorpix.out.right(3000).constData());
        const qint64 pid = vorpix.process.processId();
        const QString proc = QString::number(pid);
        const test::MemoryGuard killer(pid, test::procStatusKiB(proc, "VmRSS:") + test::memoryBoundKiB(1024 * 1024));
        const QString log = vorpix.dataDir() + QStringLiteral("/logs/app-%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        const qint64 logBefore = QFileInfo(log).size();
        QVERIFY(logBefore > 0);

        const test::PingWatch pings(chat);
        QVERIFY(sendMessage(chat, message));
        QString seen;
        const bool ended = programShows(pid, shown, &seen, test::scaledMs(120000));
        QVERIFY2(!killer.tripped(), "the program's memory grew past the guard");
        QVERIFY2(ended, qPrintable(seen.right(2000) + QString::fromUtf8(vorpix.out.right(2000))));
        QVERIFY2(pings.working() && pings.answered() > 10, qPrintable(QString::number(pings.answered())));
        QVERIFY2(pings.slowAnswers() == 0 && pings.longestWaitMs() < test::scaledMs(1000),
                 qPrintable(QStringLiteral("%1 pings waited more than a second, the longest %2 ms")
                                .arg(pings.slowAnswers())
                                .arg(pings.longestWaitMs())));
        // The failure's text on screen is bounded: its start and the note, not the rest.
        QVERIFY2(seen.size() < 64 * 1024, qPrintable(QString::number(seen.size())));
        const qint64 logGrowth = QFileInfo(log).size() - logBefore;
        QVERIFY2(logGrowth < 256 * 1024, qPrintable(QString::number(logGrowth)));

        QVERIFY(sendMessage(chat, QStringLiteral("hostile:plain, still there?")));
        QVERIFY2(programShows(pid, QStringLiteral("done"), &seen, test::scaledMs(60000)), qPrintable(seen.right(2000)));
    }

    // A refused request for computer control stays refused: shown again (after another
    // conversation), the card asks no more, the chat is not armed and nothing more goes
    // to the service.
    void aRefusedGrantStaysRefused()
    {
        LoopbackAiServer server;
        server.responder = [](const LoopbackAiServer::Request &r) {
            using chatscript::Call;
            const auto reply = [](const QString &text, const QList<Call> &calls = {}) {
                return LoopbackAiServer::sse(chatscript::round(chatscript::Chat, text, calls));
            };
            if (r.body.contains("another topic"))
                return reply(QStringLiteral("好，换个话题。"));
            if (r.body.contains("Automation is not armed"))
                return reply(QStringLiteral("没有许可，我没有点。"));
            return reply(QStringLiteral("我来点一下。"), {Call{"call_1", "mouse_move", {{"x", 20}, {"y", 20}}}});
        };
        Program vorpix;
        const quint64 chat = startChat(vorpix, server, {});
        QVERIFY(chat);
        const qint64 pid = vorpix.process.processId();
        QVERIFY(sendMessage(chat, QStringLiteral("please click here")));
        QString seen;
        QVERIFY2(programShows(pid, QStringLiteral("等你许可"), &seen), qPrintable(seen + QString::fromUtf8(vorpix.out.right(2000))));
        QVERIFY2(test::pressControl(chat, QStringLiteral("不允许")), qPrintable(seen));
        QVERIFY2(programShows(pid, QStringLiteral("部分步骤未执行"), &seen), qPrintable(seen));

        // Another conversation, then this one again.
        QVERIFY(test::pressControl(chat, QStringLiteral("ai-new-conversation")));
        QVERIFY(sendMessage(chat, QStringLiteral("another topic")));
        QVERIFY2(programShows(pid, QStringLiteral("好，换个话题。"), &seen), qPrintable(seen));
        const test::A11yNode row = test::a11y().waitFor(pid, test::A11yQuery{QStringLiteral("please click here"), QString()});
        QVERIFY2(!row.isNull(), qPrintable(test::a11y().names(pid).join(u'|')));
        QVERIFY(test::clickAt(row.rect.center()));
        QVERIFY2(programShows(pid, QStringLiteral("没有许可，我没有点。"), &seen), qPrintable(seen));
        // The card as it was left, read once it shows.
        seen = test::a11y().names(pid).join(u'\n');
        QVERIFY2(seen.contains(QStringLiteral("部分步骤未执行")), qPrintable(seen));
        QVERIFY2(!seen.contains(QStringLiteral("等你许可")), qPrintable(seen));
        QVERIFY2(!seen.contains(QStringLiteral("授权 5 分钟 并继续")), qPrintable(seen));
        QVERIFY2(!seen.contains(QStringLiteral("一直允许")), qPrintable(seen));
        QCOMPARE(server.requests.size(), 3);
        for (const LoopbackAiServer::Request &r : std::as_const(server.requests))
            QVERIFY(!r.body.contains(QStringLiteral("已授权操作电脑").toUtf8()));
        vorpix.out += vorpix.process.readAll();
        QVERIFY2(!vorpix.out.contains("automation armed for caller"), vorpix.out.right(2000).constData());
    }

    // A model that answers with 2 MB in lines of 1,023 characters without a space, in
    // pieces as a stream comes: the chat keeps answering a screen reader while it
    // arrives and once it is there, showing the whole answer as plain text; after a
    // restart, reopening the conversation shows what was kept (bounded, saying so),
    // again without holding the window.
    void aTwoMegabyteAnswerKeepsTheChatResponsive()
    {
        const QString line = QString(1023, u'x') + u'\n';
        const QString answer = line.repeated(2048);
        const QByteArray stream = chatscript::chatInPieces(answer, 8192);
        LoopbackAiServer server;
        server.answers = {LoopbackAiServer::sse(stream, 64 * 1024)};
        test::A11yClient &a11y = test::a11y();
        QVERIFY(a11y.start());

        Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), test::loopbackAiConfig(server)));
        const quint64 chat = openChat(vorpix);
        QVERIFY2(chat, vorpix.out.right(3000).constData());
        QVERIFY(sendMessage(chat, QStringLiteral("long please")));

        // The whole answer in its own view, read from outside; the window answers the
        // screen reader all along (a frozen one answers nothing).
        const auto wholeAnswerShown = [&](Program &program, int chars) {
            test::A11yNode view;
            const bool shown = QTest::qWaitFor(
                [&] {
                    view = a11y.find(program.process.processId(), test::A11yQuery{QStringLiteral("回答全文")}, 1).value(0);
                    return !view.isNull() && view.text.size() >= chars;
                },
                test::scaledMs(120000));
            if (!shown)
                qWarning().noquote() << "shown" << view.text.size() << "of" << chars << a11y.lastError();
            return shown ? view : test::A11yNode();
        };
        // The turn has ended and its card reads out (a frozen window reads out nothing).
        QVERIFY(!a11y.waitFor(vorpix.process.processId(), test::A11yQuery{QStringLiteral("复制"), QStringLiteral("push button")},
                              test::scaledMs(120000))
                     .isNull());
        const test::A11yNode live = wholeAnswerShown(vorpix, int(answer.size()));
        QVERIFY(!live.isNull());
        QCOMPARE(QString(live.text).remove(u'\n'), QString(answer).remove(u'\n'));

        // What the history keeps of it: a bounded text that says what was cut.
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");
        QString kept;
        QVERIFY(QTest::qWaitFor(
            [&] {
                return test::readHistory(db, QStringLiteral("SELECT turn_json FROM messages WHERE role = 'assistant'"),
                                         [&](const QSqlQuery &q) { kept = q.value(0).toString(); })
                    && !kept.isEmpty();
            },
            test::scaledMs(10000)));
        const QString keptText =
            QJsonDocument::fromJson(kept.toUtf8()).object().value("rounds").toArray().last().toObject().value("text").toString();
        QVERIFY2(keptText.size() < answer.size() / 4, qPrintable(QString::number(keptText.size())));
        QVERIFY2(keptText.endsWith(QStringLiteral("原文共 %1 字）").arg(answer.size())), qPrintable(keptText.right(80)));

        // Reopened after a restart, from the conversation list: the kept answer shows the
        // same way, and the window still answers.
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(15000)));
        Program again;
        again.env = vorpix.env;
        again.process.setProcessEnvironment(again.env);
        QVERIFY2(again.start({QStringLiteral("--ai-chat")}), again.out.constData());
        QVERIFY2(test::waitOutServing(again, "AI chat window created", test::scaledMs(15000)), again.out.right(3000).constData());
        const test::A11yNode row = a11y.waitFor(again.process.processId(), test::A11yQuery{QStringLiteral("long please")});
        QVERIFY2(!row.isNull(), qPrintable(a11y.names(again.process.processId()).join(u'|')));
        QVERIFY(test::clickAt(row.rect.center()));
        const test::A11yNode reopened = wholeAnswerShown(again, int(keptText.size()));
        QVERIFY(!reopened.isNull());
        QVERIFY(reopened.text.contains(QStringLiteral("这里只保存了开头一部分")));
    }

    // The overlay's ask-AI action with the hub on screen: a conversation with the
    // capture, docked as the hub's AI page.
    void askAiFromTheOverlayDocksInTheHub()
    {
        LoopbackAiServer server;
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#2060c0")});
        QVERIFY(probe.waitReady());
        Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), test::loopbackAiConfig(server)));
        QVERIFY2(vorpix.start({QStringLiteral("--hub")}), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        QVERIFY2(test::waitOutServing(vorpix, "Control center", test::scaledMs(15000)), vorpix.out.constData());

        // The tray's "问 AI 关于…" row, ninth from the end, then a drag and Return.
        QVERIFY(test::openTrayMenu(pid));
        QVERIFY(xdotool(QStringList{QStringLiteral("key")} + QStringList(9, QStringLiteral("Up"))
                        + QStringList{QStringLiteral("Return")}));
        QVERIFY(vorpix.waitForOverlays(1, QSize(1920, 1080)));
        QVERIFY(test::dragWithXdotool(QPoint(350, 250), QPoint(550, 350)));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(test::waitOutServing(vorpix, "AI chat window created", test::scaledMs(15000)), vorpix.out.constData());

        // No chat window of its own: the capture shows inside the hub's window, where the
        // chat is docked (a chat window of its own would show it there instead).
        const quint64 hub = windowTitled(pid, QStringLiteral("控制中心"));
        QVERIFY(hub);
        test::A11yNode capture;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QList<test::A11yNode> hits =
                    test::a11y().find(pid, test::A11yQuery{QStringLiteral("当前截图.png"), QString(), true});
                capture = hits.value(0);
                return !hits.isEmpty();
            },
            test::scaledMs(20000)));
        QVERIFY2(test::windowGeometry(QString::number(hub)).contains(capture.rect.center()),
                 qPrintable(QStringLiteral("%1,%2").arg(capture.rect.x()).arg(capture.rect.y())));
        QString seen;
        QVERIFY2(programShows(pid, QStringLiteral("201 × 101 · 点击大图"), &seen), qPrintable(seen));
        QVERIFY(!windowTitled(pid, QStringLiteral("AI 对话"), 0));
    }
};

QTEST_MAIN(TestAiChatE2E)
#include "tst_aichat_e2e.moc"
