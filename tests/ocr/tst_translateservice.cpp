// Translation through a loopback AI service: the prompt, the cache keys, the
// refusals and abort.
#include "ai/aispec.h"
#include "ocr/aicache.h"
#include "ocr/translateservice.h"

#include "../ai/aitestutil.h"
#include "../ai/loopbackaiserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace vorpix;

namespace {

// Both callbacks count into calls, so calls == 1 shows that just one of them ran, once. describe()
// goes by the error alone: an empty translation reads "done:".
struct Outcome {
    int calls = 0;
    QString text;
    QString error;
    QString describe() const { return error.isEmpty() ? QStringLiteral("done:") + text : QStringLiteral("error:") + error; }
};

// The callbacks write through the pointer, so the Outcome must live until one has run. Cache hits
// and refusals fill it before this returns.
void translate(const QString &text, const QString &language, Outcome *o)
{
    TranslateService::instance().translate(
        text, language,
        [o](const QString &t) {
            ++o->calls;
            o->text = t;
        },
        [o](const QString &e) {
            ++o->calls;
            o->error = e;
        });
}

} // namespace

// Each test gets a new server and an empty cache, while the service itself is one object for the
// whole process. The tests tell a cached answer from a fresh one by the number of requests the
// server has seen.
class TestTranslateService : public QObject {
    Q_OBJECT

    std::optional<LoopbackAiServer> m_server;
    TranslateService &service() { return TranslateService::instance(); }
    // The base address and model stay the same for both providers; the provider name alone decides
    // the request path, /v1/chat/completions for "custom" and /v1/messages for "anthropic".
    void useProvider(const QString &provider, bool withKey = true)
    {
        aitest::useProfile(aiprofile::kCustomPresetKey,
                           provider, m_server->url(QStringLiteral("/v1")), QStringLiteral("m"), std::nullopt,
                           withKey ? QStringLiteral("k-1") : QString());
    }

private slots:
    void init()
    {
        m_server.emplace();
        // The blanks around the reply are there to be trimmed: tests expect "你好". This one entry
        // answers repeated requests, three of them in cacheKeysAreTextAndLanguage().
        m_server->answers = {LoopbackAiServer::sse(aitest::chatStream({QStringLiteral("  你好\n")}))};
        useProvider(QStringLiteral("custom"));
        // Several tests translate "hello"; an entry left by an earlier one would answer without a
        // request.
        AiCache::translateCache().clear();
    }
    void cleanup()
    {
        // Ends a request that is still held open before its server goes away.
        service().abort();
        m_server.reset();
    }

    void promptKeepsTheSourceAsItIs()
    {
        // Both values carry placeholders of their own. Filling them in one after the other could
        // replace the %1 or %2 inside a value, so the prompt must treat them as plain text.
        const QString prompt = TranslateService::buildPrompt(QStringLiteral("日本語 %2"), QStringLiteral(" a %1 b\n"));
        const QStringList lines = prompt.split(u'\n');
        QCOMPARE(lines.size(), 10); // nine lines; the source carries a line break of its own
        QCOMPARE(lines.first(), QStringLiteral("Translate the following text into 日本語 %2. Rules:"));
        QCOMPARE(lines.at(5), QString());
        QCOMPARE(lines.at(6), QStringLiteral("--- BEGIN SOURCE ---"));
        // The leading blank is kept. The source's own line break ends this line and leaves an
        // empty one at index 8, before the end marker.
        QCOMPARE(lines.at(7), QStringLiteral(" a %1 b"));
        QCOMPARE(lines.last(), QStringLiteral("--- END SOURCE ---"));
    }

    void refusalsSendNothingAndSignalNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("key");
        QTest::addColumn<QString>("error");
        QTest::newRow("blank text") << " \n\t " << true << "源文本为空";
        QTest::newRow("no key") << "hello" << false << "未配置 AI API Key — 请打开设置 · AI 填入";
    }
    void refusalsSendNothingAndSignalNothing()
    {
        QFETCH(QString, text);
        QFETCH(bool, key);
        QFETCH(QString, error);
        useProvider(QStringLiteral("custom"), key);
        QSignalSpy started(&service(), &TranslateService::translateStarted);
        Outcome o;
        translate(text, QString(), &o);
        // Checked without waiting, since a refusal arrives inside the call.
        QCOMPARE(o.describe(), QStringLiteral("error:") + error);
        QCOMPARE(o.calls, 1);
        QCOMPARE(started.size(), 0);
        QCOMPARE(m_server->requests.size(), 0);
    }

    void cacheKeysAreTextAndLanguage()
    {
        QSignalSpy started(&service(), &TranslateService::translateStarted);
        QSignalSpy finished(&service(), &TranslateService::translateFinished);
        Outcome first;
        translate(QStringLiteral("hello"), QString(), &first);
        QTRY_COMPARE(first.calls, 1);
        QCOMPARE(first.describe(), QStringLiteral("done:你好"));
        // The empty language was sent as "Simplified Chinese", the default that the next call
        // names outright.
        QCOMPARE(aitest::lastUserText(m_server->requests.last().body),
                 TranslateService::buildPrompt(QStringLiteral("Simplified Chinese"), QStringLiteral("hello")));
        QCOMPARE(m_server->requests.last().path, QByteArray("/v1/chat/completions"));
        QCOMPARE(started.size(), 1);
        QCOMPARE(finished.size(), 1);

        // The default language and its name share an entry, answered at once.
        Outcome same;
        translate(QStringLiteral("hello"), QStringLiteral("Simplified Chinese"), &same);
        QCOMPARE(same.describe(), QStringLiteral("done:你好"));
        QCOMPARE(m_server->requests.size(), 1);
        // A cache hit sends translateFinished as well, though no request was made.
        QCOMPARE(finished.size(), 2);

        // Another language name and the untrimmed text are entries of their own.
        Outcome chinese;
        // The name is compared as text, not by meaning, so another name for the same language
        // misses the cache.
        translate(QStringLiteral("hello"), QStringLiteral("简体中文"), &chinese);
        QTRY_COMPARE(chinese.calls, 1);
        QCOMPARE(m_server->requests.size(), 2);
        Outcome padded;
        translate(QStringLiteral(" hello "), QString(), &padded);
        QTRY_COMPARE(padded.calls, 1);
        QCOMPARE(m_server->requests.size(), 3);
        QVERIFY(aitest::lastUserText(m_server->requests.last().body).contains(QStringLiteral("\n hello \n")));
    }

    void blankReplyIsCachedAsEmpty()
    {
        m_server->answers = {LoopbackAiServer::sse(aitest::chatStream({QStringLiteral(" \n ")}))};
        Outcome o;
        translate(QStringLiteral("x"), QString(), &o);
        QTRY_COMPARE(o.calls, 1);
        QCOMPARE(o.describe(), QStringLiteral("done:"));
        Outcome again;
        translate(QStringLiteral("x"), QString(), &again);
        // An empty translation is a valid entry and must not be mistaken for a miss; the request
        // count stays at 1.
        QCOMPARE(again.describe(), QStringLiteral("done:"));
        QCOMPARE(m_server->requests.size(), 1);
    }

    void busyRefusesMissesButServesHits()
    {
        Outcome cached;
        translate(QStringLiteral("cached"), QString(), &cached);
        QTRY_COMPARE(cached.calls, 1);
        LoopbackAiServer::Answer slow = LoopbackAiServer::sse(aitest::chatStream({QStringLiteral("late")}));
        // Only 10 bytes arrive and the connection stays open, which keeps the service busy until
        // abort().
        slow.parts = {slow.parts.first().left(10)};
        slow.holdOpen = true;
        m_server->answers = {slow};
        Outcome running;
        translate(QStringLiteral("slow"), QString(), &running);
        // One request filled the cache, the second is the one now held open.
        QTRY_COMPARE(m_server->requests.size(), 2);
        QVERIFY(service().isBusy());
        Outcome refused, hit;
        translate(QStringLiteral("other"), QString(), &refused);
        // The cache is asked before the busy check, so a known text is answered even while another
        // translation runs.
        translate(QStringLiteral("cached"), QString(), &hit);
        QCOMPARE(refused.describe(), QStringLiteral("error:已有翻译任务进行中"));
        QCOMPARE(hit.describe(), QStringLiteral("done:你好"));

        // Made only now, so it counts the aborted request and not the refusal or the hit before
        // it.
        QSignalSpy finished(&service(), &TranslateService::translateFinished);
        service().abort();
        QCOMPARE(running.describe(), QStringLiteral("error:翻译已中止"));
        QCOMPARE(finished.size(), 1);
        QVERIFY(!service().isBusy());
        service().abort(); // idle: nothing
        QCOMPARE(finished.size(), 1);
        QCOMPARE(running.calls, 1);
    }

    void anthropicProfileUsesItsAdapter()
    {
        useProvider(QStringLiteral("anthropic"));
        // The reply is a recorded stream in this provider's own format, so the text comes out only
        // if the matching adapter reads it. The language affects just the prompt, not this fixed
        // answer.
        LoopbackAiServer::Answer answer = LoopbackAiServer::sse(aitest::fixture(QStringLiteral("anthropic_text.sse")));
        m_server->answers = {answer};
        Outcome o;
        translate(QStringLiteral("hello"), QStringLiteral("German"), &o);
        QTRY_COMPARE(o.calls, 1);
        QCOMPARE(o.describe(), QStringLiteral("done:Hello, 世界"));
        QCOMPARE(m_server->requests.last().path, QByteArray("/v1/messages"));
    }
};

QTEST_MAIN(TestTranslateService)
#include "tst_translateservice.moc"
