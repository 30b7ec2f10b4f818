// The pin's AI bubble: a preset asks about the image and the answer streams in; Stop,
// Escape and closing end the request in every state, nothing of it arriving later.

#include "ai/aiapiservice.h"
#include "ai/aichatsession.h"
#include "ai/aiprofile.h"
#include "widgets/aichat/aichatbubble.h"
#include "widgets/toastnotification.h"

#include "../ai/aitestutil.h"
#include "../ai/chatscript.h"
#include "../ai/loopbackaiserver.h"
#include "testsupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace vorpix;

namespace {

// A new QPixmap has undefined content, so it is filled before it is used as the image to send.
QPixmap picture()
{
    QPixmap p(64, 48);
    p.fill(Qt::darkCyan);
    return p;
}

// Gives null if no child has this object name. Callers use the result unchecked, so the name here
// and in the bubble must change together.
QPlainTextEdit *output(QWidget *b)
{
    return b->findChild<QPlainTextEdit *>(QStringLiteral("BubbleOutput"));
}

QString shownText(QWidget *b)
{
    return output(b)->toPlainText();
}

QPushButton *button(QWidget *b, const char *name)
{
    return b->findChild<QPushButton *>(QLatin1String(name));
}

// True only if all four presets are enabled; a negated call therefore proves that at least one is
// disabled, not that all are.
bool presetsEnabled(QWidget *b)
{
    for (const char *n : {"Preset_explain", "Preset_translate", "Preset_summarize", "Preset_ocr"})
        if (!button(b, n)->isEnabled())
            return false;
    return true;
}

} // namespace

// Each test sets the answers of a local server, starts a preset and compares what the bubble shows
// with what the server received. The server and the profile are renewed before each test and data
// row, so request counts start at zero.
class TestAiChatBubble : public QObject {
    Q_OBJECT

    std::unique_ptr<LoopbackAiServer> m_server;

    // Points the custom profile at the running server, so m_server must exist first. An empty key
    // stands for a user who has not entered one.
    void useKey(const QString &key)
    {
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), m_server->url(QStringLiteral("/v1")),
                           QStringLiteral("vision-1"), std::nullopt, key);
    }

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<LoopbackAiServer>();
        useKey(QStringLiteral("sk-test"));
    }
    // Waits for open requests to end before the next init() replaces the server they talk to; a
    // request left running fails the test that started it.
    void cleanup() { QTRY_COMPARE(AiApiService::instance().activeCount(), 0); }

    void presetStreamsTheAnswer_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("explain") << "explain"
                                 << "详细解释这张图里的内容。如果是代码,逐行说明;如果是报错,定位原因;如果是 UI,描述结构和交互。";
        QTest::newRow("ocr") << "ocr" << "提取图中所有可见文字,按原始排版返回。仅返回文字本身,不要任何说明。";
        // A key without a preset gets a general prompt, yet the bubble still shows the key itself
        // as the heading, [describe].
        QTest::newRow("unknown key") << "describe" << "请描述这张图。";
    }
    void presetStreamsTheAnswer()
    {
        QFETCH(QString, key);
        QFETCH(QString, prompt);
        LoopbackAiServer::Answer slow = LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("这是一个设置窗口。")), 40);
        slow.gapMs = 20;
        m_server->answers = {slow};
        // The bubble deletes itself when it closes, so it lives on the heap and a QPointer tells
        // when it is gone; on the stack it would be destroyed twice.
        auto *bubble = new AiChatBubble(picture());
        QPointer<AiChatBubble> guard(bubble);
        bubble->showNextTo(QPoint(100, 100));
        QCOMPARE(bubble->pos(), QPoint(100, 100));
        bubble->launchPreset(key);
        QVERIFY(bubble->isBusy());
        QVERIFY(!presetsEnabled(bubble));
        QVERIFY(button(bubble, "StopBtn")->isEnabled());
        // The single request and its prompt, checked below, prove that this second preset was
        // dropped and not queued.
        bubble->launchPreset(QStringLiteral("translate")); // ignored while busy
        QTRY_VERIFY(!bubble->isBusy());
        QVERIFY(presetsEnabled(bubble));
        QVERIFY(!button(bubble, "StopBtn")->isEnabled());
        const QString shown = shownText(bubble);
        QVERIFY2(shown.startsWith(QStringLiteral("[%1]").arg(key)), qPrintable(shown));
        QVERIFY(shown.endsWith(QStringLiteral("这是一个设置窗口。")));
        QVERIFY(!shown.contains(QStringLiteral("[错误]")));
        QCOMPARE(m_server->requests.size(), 1);
        QCOMPARE(aitest::lastUserText(m_server->requests.first().body), prompt);
        QVERIFY(m_server->requests.first().body.contains("data:image/png;base64,"));
        // Escape on an idle bubble closes it, which also deletes it.
        QTest::keyClick(bubble, Qt::Key_Escape);
        QTRY_VERIFY(!guard);
    }

    // A model that sends more than the chat takes of one turn, in lines of 1,023
    // characters without a space: the bubble shows what it took as plain text (long
    // lines broken for display only), says where it stopped taking it, and ends the
    // request.
    void aHugeAnswerIsCutAndSaysSo()
    {
        const qsizetype bound = AiChatSession::kMaxTurnTextChars;
        const QString line = QString(QString(1023, u'x') + u'\n');
        // A line is 1,024 characters with its newline. The division rounds down, so the text
        // passes the bound by more than 63 lines whatever the bound is: one of 100,000 would give
        // 97 + 64 = 161 lines, or 164,864 characters.
        const QString answer = line.repeated(bound / line.size() + 64); // 64 lines past the bound
        m_server->answers = {LoopbackAiServer::sse(chatscript::chatInPieces(answer, 65536), 256 * 1024)};
        AiChatBubble bubble(picture());
        bubble.showNextTo(QPoint(40, 40));
        bubble.launchPreset(QStringLiteral("explain"));
        QTRY_VERIFY_WITH_TIMEOUT(!bubble.isBusy(), test::scaledMs(120000));
        QString shown = shownText(&bubble);
        // The note names who cut it: this program, at its own bound.
        const QString note = QStringLiteral("说明：回答超过了 Vorpix 单次接收的上限（%1 字），后面的内容 Vorpix 没有接收。").arg(bound);
        // This check has to come before the next one, which removes the newlines from shown in
        // place.
        QVERIFY2(shown.endsWith(note), qPrintable(shown.right(80)));
        // Newlines are dropped on both sides because the bubble adds its own to break long lines.
        // What remains must be the heading, exactly the first bound characters and the note.
        QCOMPARE(shown.remove(u'\n'), QString(QStringLiteral("[explain]") + answer.left(bound) + note).remove(u'\n'));
        QTRY_COMPARE(AiApiService::instance().activeCount(), 0);
        QVERIFY(presetsEnabled(&bubble));
    }

    void anErrorShowsInRed()
    {
        m_server->answers = {LoopbackAiServer::status(401, "{\"error\":\"bad key\"}")};
        auto bubble = std::make_unique<AiChatBubble>(picture());
        bubble->launchPreset(QStringLiteral("summarize"));
        QTRY_VERIFY(!bubble->isBusy());
        // Plain text would lose the colour, so the document is read as HTML.
        const QString html = output(bubble.get())->document()->toHtml();
        QVERIFY2(html.contains(QStringLiteral("[错误] AI 请求失败")), qPrintable(html.right(600)));
        QVERIFY(html.contains(QStringLiteral("#ff6b6b"), Qt::CaseInsensitive));
    }

    void withoutAKeyOnlyTheToast()
    {
        // Replaces the key that init() has just set.
        useKey(QString());
        AiChatBubble bubble(picture());
        bubble.launchPreset(QStringLiteral("explain"));
        // Checked without waiting: launchPreset has to give up before it returns, having written
        // only the heading.
        QVERIFY(!bubble.isBusy());
        QVERIFY(presetsEnabled(&bubble));
        QCOMPARE(shownText(&bubble).trimmed(), QStringLiteral("[explain]"));
        ToastNotification *toast = ToastNotification::current();
        QVERIFY(toast);
        QCOMPARE(toast->title(), QStringLiteral("Vorpix · 需要 AI Key"));
        QCOMPARE(toast->body(), QStringLiteral("请先在设置中填入 API Key"));
        QCOMPARE(m_server->requests.size(), 0);
    }

    // Stop while the answer streams, Escape while the client waits to retry: the
    // request ends at once and nothing of it reaches the bubble afterwards.
    void stopAndEscapeEndTheRequest_data()
    {
        QTest::addColumn<bool>("inBackOff");
        QTest::newRow("stop while streaming") << false;
        QTest::newRow("escape in the back-off") << true;
    }
    void stopAndEscapeEndTheRequest()
    {
        QFETCH(bool, inBackOff);
        // The capture must exist before the request starts, or the message about the pause could
        // be missed.
        test::MessageCapture log;
        if (inBackOff) {
            // The 503 makes the client pause and try again. The second answer is there to be
            // caught if that retry still happens, which would also raise the request count to 2.
            m_server->answers = {LoopbackAiServer::status(503),
                                 LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("late")))};
        } else {
            // The stream is cut after 150 characters and the connection is held open, so the
            // answer never completes and the bubble stays busy until Stop is clicked.
            LoopbackAiServer::Answer open = LoopbackAiServer::sse(chatscript::round(chatscript::Chat, "abcdef").left(150));
            open.holdOpen = true;
            m_server->answers = {open};
        }
        auto *bubble = new AiChatBubble(picture());
        QPointer<AiChatBubble> guard(bubble);
        bubble->showNextTo(QPoint(10, 10));
        bubble->launchPreset(QStringLiteral("explain"));
        if (inBackOff) {
            // The message marks the start of the pause; an earlier Escape would test a request
            // still under way instead.
            QTRY_VERIFY(log.contains(QStringLiteral("AI request · failed, trying again after a pause")));
            QTest::keyClick(bubble, Qt::Key_Escape);
            QTRY_VERIFY(!guard); // closed and deleted
        } else {
            QTRY_VERIFY(shownText(bubble).contains(QStringLiteral("abc")));
            QTest::mouseClick(button(bubble, "StopBtn"), Qt::LeftButton);
            // No waiting here: Stop has to take effect within the click itself.
            QVERIFY(!bubble->isBusy());
            QVERIFY(presetsEnabled(bubble));
        }
        QCOMPARE(AiApiService::instance().activeCount(), 0);
        // Gives late replies and retries time to arrive; without it the checks below could pass
        // simply by running too early.
        QVERIFY(test::settleBackgroundWork());
        QCOMPARE(m_server->requests.size(), 1);
        // After Escape the bubble is already gone. After Stop it stays open, so its text can be
        // checked and the test has to delete it.
        if (guard) {
            QVERIFY(!shownText(bubble).contains(QStringLiteral("[错误]")));
            delete bubble;
        }
    }
};

QTEST_MAIN(TestAiChatBubble)
#include "tst_aichatbubble.moc"
