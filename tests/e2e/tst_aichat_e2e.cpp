// The AI chat of the real program against a scripted AI service, driven from outside:
// "--ai-chat", a message typed with xdotool, a model that takes a screenshot through
// the program's tools and then answers; the card and the history show it. The chat's
// computer-control button grants the chat alone and Ctrl+Alt+Esc takes it back. The
// overlay's ask-AI action opens a conversation with the capture, docked in the hub.
#include "desktop/uia.h"
#include "e2eprogram.h"
#include "platform/backend.h"
#include "platform/windowsystem.h"
#include "testsupport.h"

#include "../ai/chatscript.h"
#include "../ai/loopbackaiserver.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTest>

using namespace vorpix;

using test::Program;
using test::xdotool;

namespace {

bool waitOut(Program &vorpix, const QByteArray &marker, int ms)
{
    return QTest::qWaitFor(
        [&] {
            vorpix.out += vorpix.process.readAll();
            return vorpix.out.contains(marker);
        },
        ms);
}

QByteArray settingsFor(const LoopbackAiServer &server)
{
    return "[aiProfiles]\nlist\\1\\id=loop\nlist\\1\\name=Loopback\nlist\\1\\preset=ollama\nlist\\1\\provider=custom\n"
           "list\\1\\endpoint="
        + server.url(QStringLiteral("/v1")).toUtf8()
        + "\nlist\\1\\model=vision-1\nlist\\size=1\nschema=2\n[ai]\nactiveId=loop\nmcpAutomationAlwaysAllow=false\n";
}

// The program's mapped window whose title begins with `title` (the desktop adds the
// program's name); 0 until it shows.
quint64 windowTitled(qint64 pid, const QString &title, int ms = 15000)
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

// The text of a window's controls as the accessibility bus reads it, asked until it
// holds `needle`.
bool windowShows(quint64 window, const QString &needle, QString *seen, int ms = 20000)
{
    return QTest::qWaitFor(
        [&] {
            QString err;
            *seen = uia::readWindowText(window, 400, &err);
            return seen->contains(needle);
        },
        ms);
}

uia::UiElement element(quint64 window, const QString &name)
{
    uia::UiElement found;
    (void)QTest::qWaitFor(
        [&] {
            QString err;
            for (const uia::UiElement &e : uia::findElements(window, name, QString(), QString(), 5, &err))
                if (e.name == name)
                    found = e;
            return !found.id.isEmpty();
        },
        15000);
    return found;
}

} // namespace

class TestAiChatE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chatTakesAScreenshotAndAnswers()
    {
        LoopbackAiServer server;
        server.responder = [](const LoopbackAiServer::Request &r) {
            // The model: a screenshot first, then the answer once it has the result.
            if (!r.body.contains("\"role\":\"tool\""))
                return LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("我先看一下屏幕。"),
                                                               {chatscript::Call{"call_1", "screenshot_fullscreen", {}}}, 500, 20));
            return LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("看到了桌面。"), {}, 900, 30));
        };
        Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), settingsFor(server)));
        QVERIFY2(vorpix.start({QStringLiteral("--ai-chat")}), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        QVERIFY2(waitOut(vorpix, "AI chat window created", 15000), vorpix.out.right(3000).constData());
        const quint64 chat = windowTitled(pid, QStringLiteral("AI 对话"));
        QVERIFY(chat);

        // The input has the focus once the window is active; a message typed and sent.
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(chat)}));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                         QStringLiteral("look at my screen")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));

        QString seen;
        QVERIFY2(windowShows(chat, QStringLiteral("看到了桌面。"), &seen), qPrintable(seen + QString::fromUtf8(vorpix.out.right(2000))));
        QCOMPARE(server.requests.size(), 2);
        QVERIFY(server.requests.first().body.contains("look at my screen"));
        // The screenshot went back to the model as an image.
        QVERIFY(server.requests.at(1).body.contains("data:image/png;base64,"));
        QVERIFY2(seen.contains(QStringLiteral("screenshot_fullscreen")), qPrintable(seen));

        // The history: the AI picture as a shot, the conversation with its turn record.
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");
        QString turnJson;
        QVERIFY(QTest::qWaitFor(
            [&] {
                return test::readHistory(db, QStringLiteral("SELECT turn_json FROM messages WHERE role = 'assistant'"),
                                         [&](const QSqlQuery &q) { turnJson = q.value(0).toString(); })
                    && !turnJson.isEmpty();
            },
            10000));
        const QJsonObject record = QJsonDocument::fromJson(turnJson.toUtf8()).object();
        QCOMPARE(record.value("end").toString(), QStringLiteral("completed"));
        const QJsonObject step = record.value("rounds").toArray().first().toObject().value("steps").toArray().first().toObject();
        QCOMPARE(step.value("name").toString(), QStringLiteral("screenshot_fullscreen"));
        QCOMPARE(step.value("state").toString(), QStringLiteral("ok"));
        const qint64 shot = qint64(step.value("shots").toArray().first().toDouble());
        QVERIFY(shot > 0);
        QString category;
        QVERIFY(test::readHistory(db, QStringLiteral("SELECT category FROM shots WHERE id = %1").arg(shot),
                                  [&](const QSqlQuery &q) { category = q.value(0).toString(); }));
        QCOMPARE(category, QStringLiteral("ai"));
        QCOMPARE(record.value("in").toInt(), 1400);

        // Computer control from the chat: a grant for the chat alone, which the kill
        // switch ends; the stored switches stay as they were. The button shows the grant
        // by its shield turning the success green, as another program sees the screen.
        const uia::UiElement arm = element(chat, QStringLiteral("ai-allow-automation"));
        QVERIFY(!arm.id.isEmpty() && !arm.rect.isEmpty());
        const auto greenPixels = [&arm] {
            const QImage screen = test::screenImage().copy(arm.rect);
            int n = 0;
            for (int y = 0; y < screen.height(); ++y)
                for (int x = 0; x < screen.width(); ++x)
                    n += test::nearColour(screen.pixelColor(x, y), QColor(0x16, 0x7C, 0x3C)) ? 1 : 0;
            return n;
        };
        QCOMPARE(greenPixels(), 0);
        QString method, err;
        bool timedOut = false;
        QVERIFY2(uia::invokeElementById(arm.id, &method, &err, &timedOut), qPrintable(err));
        QVERIFY2(waitOut(vorpix, "automation armed for caller \"ai_chat\" for 300 secs", 10000), vorpix.out.right(2000).constData());
        QVERIFY(QTest::qWaitFor([&] { return greenPixels() > 3; }, 10000));
        const QSettings stored(vorpix.dataDir() + QStringLiteral("/config.ini"), QSettings::IniFormat);
        QVERIFY(!stored.value(QStringLiteral("ai/mcpAutomationAlwaysAllow")).toBool());
        QCOMPARE(stored.value(QStringLiteral("ai/mcpAutomationArmedUntil"), 0).toLongLong(), 0);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+Escape")}));
        QVERIFY2(waitOut(vorpix, "automation disarmed for caller \"ai_chat\"", 10000), vorpix.out.right(2000).constData());
        QVERIFY(QTest::qWaitFor([&] { return greenPixels() == 0; }, 10000));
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
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), settingsFor(server)));
        QVERIFY2(vorpix.start({QStringLiteral("--hub")}), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        QVERIFY2(waitOut(vorpix, "Control center", 15000), vorpix.out.constData());

        // The tray's "问 AI 关于…" row, ninth from the end, then a drag and Return.
        QVERIFY(test::openTrayMenu(pid));
        QVERIFY(xdotool(QStringList{QStringLiteral("key")} + QStringList(9, QStringLiteral("Up"))
                        + QStringList{QStringLiteral("Return")}));
        QVERIFY(vorpix.waitForOverlays(1, QSize(1920, 1080)));
        QVERIFY(test::dragWithXdotool(QPoint(350, 250), QPoint(550, 350)));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(waitOut(vorpix, "AI chat window created", 15000), vorpix.out.constData());

        // No chat window of its own: the hub shows the chat with the capture.
        quint64 hub = 0;
        QString seen;
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const quint64 w : platform::windows().topLevelWindows()) {
                    const auto props = platform::windows().properties(w);
                    if (!props || !props->mapped || props->pid != quint32(pid))
                        continue;
                    QString err;
                    const QString text = uia::readWindowText(w, 400, &err);
                    if (text.contains(QStringLiteral("当前截图.png"))) {
                        hub = w;
                        seen = text;
                    }
                }
                return hub != 0;
            },
            20000));
        QVERIFY2(seen.contains(QStringLiteral("201 × 101 · 点击大图")), qPrintable(seen));
        QVERIFY(!windowTitled(pid, QStringLiteral("AI 对话"), 500));
    }
};

QTEST_MAIN(TestAiChatE2E)
#include "tst_aichat_e2e.moc"
