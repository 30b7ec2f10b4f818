// The OCR service's engine choice, cache, AI roads and abort, against the stand-in
// engine process and a loopback AI service; and the reading of AI replies.
#include "ai/aispec.h"
#include "ocr/aicache.h"
#include "ocr/aiocrreply.h"
#include "ocr/ocrservice.h"
#include "standinengine.h"

#include "../ai/aitestutil.h"
#include "../ai/loopbackaiserver.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace vorpix;

namespace {

// Builds an engine reply with one text line whose box is given as four corners, clockwise from the
// top left. The far edges are left + width and top + height, not QRect::right() and bottom(),
// which are one less: {1, 1, 20, 10} gives (1,1), (21,1), (21,11), (1,11). The text is filled in
// first, so it must hold no %2 to %5 of its own.
QString engineReply(const QString &text, const QRect &r)
{
    return QStringLiteral(R"({"code":100,"data":[{"text":"%1","score":0.9,"box":[[%2,%3],[%4,%3],[%4,%5],[%2,%5]]}]})")
        .arg(text)
        .arg(r.left())
        .arg(r.top())
        .arg(r.left() + r.width())
        .arg(r.top() + r.height());
}

// A distinct image per call, so the cache never answers by accident.
QPixmap freshImage(QSize size = {64, 32})
{
    // The counter lives as long as the process, so images differ across tests too. Its low byte
    // goes into red and the next into green: serial 258 gives red 2, green 1. Images of one size
    // repeat after 65536 calls.
    static int serial = 0;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(serial & 0xff, (serial >> 8) & 0xff, 1));
    ++serial;
    return QPixmap::fromImage(image);
}

// Collects the outcome of one call. Both callbacks raise the same counter, so calls == 1 means
// that exactly one of them ran, once. The callbacks keep a pointer to it, so it must outlive the
// request.
struct Result {
    int calls = 0;
    QString text;
    QList<OcrService::TextBox> boxes;
    QString error;
    QString describe() const { return error.isEmpty() ? QStringLiteral("text:") + text : QStringLiteral("error:") + error; }
};

// Looks for a data URL in the raw request body. At least one request must have arrived, since
// last() needs a non-empty list.
bool lastRequestHasImage(const LoopbackAiServer &server)
{
    return server.requests.last().body.contains("data:image/");
}

} // namespace

class TestOcrService : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> m_dir;
    // Made anew for each test, so the list of requests starts empty and tests can compare absolute
    // counts.
    std::optional<LoopbackAiServer> m_server;
    OcrService &service() { return OcrService::instance(); }

    // Replaces the whole file. The QFile closes on return, so a process started later reads the
    // full content. A failing QVERIFY leaves only this helper; the calling test goes on, already
    // marked as failed.
    void put(const QString &name, const QString &content)
    {
        QFile f(m_dir->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content.toUtf8());
    }
    int engineRequests() const
    {
        QFile f(m_dir->filePath(QStringLiteral("requests")));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }
    // Works like engineRequests(), with one line for each engine process started.
    int engineStarts() const
    {
        QFile f(m_dir->filePath(QStringLiteral("pids")));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }
    // The profile takes its address from the current server, so m_server must exist first. Without
    // a key the profile stays complete except for an empty key, which the service reports as AI
    // not being set up.
    void useAi(bool withKey)
    {
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), m_server->url(QStringLiteral("/v1")),
                           QStringLiteral("vision-model"), std::nullopt, withKey ? QStringLiteral("k-1") : QString());
    }
    // Sets how the local engine behaves: "absent" points at a file that is never written, "ok"
    // answers LOCAL, and any other state, such as "fail", makes the engine exit instead of
    // answering.
    void useLocal(const QString &state)
    {
        if (state == QLatin1String("absent")) {
            LocalOcrEngine::instance().setEnginePath(m_dir->filePath(QStringLiteral("missing")));
            return;
        }
        put(QStringLiteral("reply"), state == QLatin1String("ok") ? engineReply(QStringLiteral("LOCAL"), {1, 1, 20, 10})
                                                                   : QStringLiteral("DIE"));
        LocalOcrEngine::instance().setEnginePath(m_dir->filePath(QStringLiteral("RapidOCR-json")));
    }
    // Starts a text request and returns without waiting. Refusals and cache hits have already
    // filled the Result by then, so tests check those with QCOMPARE; answers from an engine need
    // QTRY_COMPARE, which runs the event loop.
    static void recognize(const QPixmap &image, Result *r, OcrService::Engine engine = OcrService::Configured)
    {
        OcrService::instance().recognize(
            image,
            [r](const QString &t) {
                ++r->calls;
                r->text = t;
            },
            [r](const QString &e) {
                ++r->calls;
                r->error = e;
            },
            engine);
    }
    // The same for the boxes road. A successful call fills boxes and leaves text empty, so
    // describe() is of use here only for errors.
    static void recognizeBoxes(const QPixmap &image, Result *r, OcrService::Engine engine = OcrService::Configured)
    {
        OcrService::instance().recognizeWithBoxes(
            image,
            [r](const QList<OcrService::TextBox> &b) {
                ++r->calls;
                r->boxes = b;
            },
            [r](const QString &e) {
                ++r->calls;
                r->error = e;
            },
            engine);
    }

private slots:
    // The order matters: put() needs the directory, useAi() needs the server's address, and
    // useLocal() writes its reply file into the directory.
    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        put(QStringLiteral("RapidOCR-json"), QString::fromLatin1(kStandIn));
        // A file written through QFile is not executable by default, and the engine is started as
        // a program of its own.
        QVERIFY(QFile::setPermissions(m_dir->filePath(QStringLiteral("RapidOCR-json")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Undoes the 300 ms that localTimeoutNeverAsksTheAi() leaves on the shared engine object.
        LocalOcrEngine::instance().setRequestTimeoutMs(0);
        m_server.emplace();
        // The default answer. The single entry serves repeated requests too: modes() sends two in
        // its AI rows.
        m_server->answers = {LoopbackAiServer::sse(aitest::chatStream({QStringLiteral("AI TEXT")}))};
        useAi(true);
        useLocal(QStringLiteral("ok"));
        ConfigManager::instance().setOcrEngine(QStringLiteral("auto"));
        AiCache::ocrCache().clear();
    }
    // Aborts first, while the engine and the server still exist. The engine is shut down and its
    // path cleared before m_dir.reset() deletes the directory that holds its program.
    void cleanup()
    {
        service().abort();
        LocalOcrEngine::instance().shutdown();
        LocalOcrEngine::instance().setEnginePath({});
        m_server.reset();
        m_dir.reset();
    }

    // --- replies of AI models

    void promptsAreTheFixedTexts()
    {
        // The texts the AI is sent, character for character (558 and 405 characters).
        const QString plain = QStringLiteral(
            "You are an OCR engine. Extract ALL text from this image VERBATIM. STRICT rules:\n"
            "- Output ONLY the recognized text. NO explanations, NO summaries, NO translations.\n"
            "- NO markdown fences (```), NO prefixes like \"Here is the text:\" or \"识别结果:\".\n"
            "- Preserve original line breaks and visual reading order.\n"
            "- Keep each language segment in its source language (don't translate Chinese→English).\n"
            "- If the image contains absolutely no readable text, respond with exactly: [[NO_TEXT]]\n"
            "- Do NOT describe the image or its contents — only transcribe visible text characters.");
        const QString boxed = QStringLiteral(
            "OCR this image and return a STRICT JSON array of text boxes. Each element: {\"text\":\"...\", "
            "\"box\":[x,y,w,h]} where box uses NORMALIZED coordinates (0..1) relative to the image.\n"
            "Rules:\n"
            "- Split text into reasonable line-level or block-level chunks.\n"
            "- Do NOT add markdown fences, explanations, or commentary.\n"
            "- If no text found, return empty array: [].\n"
            "- Box coordinates must tightly bound the text characters.");
        // The sizes guard the expected literals themselves against a stray edit or a wrong source
        // encoding. They count UTF-16 units, so each Chinese character here counts as one.
        QCOMPARE(plain.size(), 558);
        QCOMPARE(boxed.size(), 405);
        QCOMPARE(OcrService::ocrPrompt(), plain);
        QCOMPARE(OcrService::boxedOcrPrompt(), boxed);
    }

    void noTextReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("noText");
        QTest::newRow("sentinel padded") << "  \n[[NO_TEXT]]\n " << true;
        // The sentinel is matched with its exact case. This reply also escapes the phrase check,
        // since it has an underscore where "no text" has a space.
        QTest::newRow("sentinel lower case is text") << "[[no_text]]" << false;
        QTest::newRow("blank") << " \n\t" << true;
        QTest::newRow("cannot detect") << "I cannot detect any text in this image." << true;
        QTest::newRow("no text any case") << "There is NO TEXT here" << true;
        QTest::newRow("chinese") << "图片中没有文字" << true;
        // "cannot detect " has 14 characters, so this reply has 14 + 187 = 201 and is taken as
        // real text however it begins. The next row has 14 + 186 = 200, the longest that is still
        // searched for such phrases.
        QTest::newRow("long reply is text") << QString(QStringLiteral("cannot detect ") + QString(187, u'x')) << false;
        QTest::newRow("200 chars still checked") << QString(QStringLiteral("cannot detect ") + QString(186, u'x')) << true;
        QTest::newRow("real text") << "Invoice 2024" << false;
    }
    void noTextReplies()
    {
        QFETCH(QString, reply);
        QFETCH(bool, noText);
        QCOMPARE(aiocr::looksLikeNoTextResponse(reply), noText);
    }

    void boxedReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<bool>("warns");
        // On the 1000 x 500 image used below, A becomes x 0.1 * 1000 = 100, y 0.2 * 500 = 100,
        // width 300 and height 200. B has zero width and is dropped without a warning.
        const QString array = R"([{"text":"A","box":[0.1,0.2,0.3,0.4]},{"text":"B","box":[0.5,0.5,0,0.1]}])";
        QTest::newRow("bare") << array << "A@100,100 300x200" << false;
        QTest::newRow("json fence") << "```json\n" + array + "\n```" << "A@100,100 300x200" << false;
        QTest::newRow("bare fence") << "```\n" + array + "```" << "A@100,100 300x200" << false;
        // A second pair of brackets after the array makes the whole reply unreadable, though the
        // array itself is sound. Prose without brackets, as in the next row, does no harm.
        QTest::newRow("prose around") << "Here you go: " + array + " Hope [this] helps." << "" << true;
        QTest::newRow("prose before and after") << "Sure!\n" + array + "\nDone." << "A@100,100 300x200" << false;
        QTest::newRow("object") << R"({"text":"A","box":"0,0,1,1"})" << "" << true;
        QTest::newRow("prose only") << "no boxes" << "" << true;
        // Bad elements are dropped one by one and the rest kept, with no warning because the array
        // as a whole parses. D shows that a negative origin is not clamped: -0.1 * 1000 = -100.
        QTest::newRow("five numbers, empty text, not object")
            << R"([{"text":"A","box":[0,0,1,1,1]},{"text":"","box":[0,0,1,1]},7,{"text":"C","box":[0,0,"x",0.5]},{"text":"D","box":[-0.1,0,0.5,0.5]}])"
            << "D@-100,0 500x250" << false;
    }
    void boxedReplies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, boxes);
        QFETCH(bool, warns);
        // Must come before the call. QtTest fails a test whose announced message never arrives, so
        // this also checks that the warning is given.
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^OCR boxes · JSON parse failed:")));
        QStringList got;
        for (const OcrService::TextBox &b : OcrService::parseBoxes(reply, QSize(1000, 500)))
            got << QStringLiteral("%1@%2,%3 %4x%5").arg(b.text).arg(b.rect.left()).arg(b.rect.top()).arg(b.rect.width()).arg(
                b.rect.height());
        QCOMPARE(got.join(u';'), boxes);
    }

    // --- the engine choice

    void modes_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("local");
        QTest::addColumn<bool>("key");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("aiRequests");
        // The enum values travel as plain int, so the column needs no metatype for the enum;
        // modes() casts them back.
        const int cfg = OcrService::Configured, loc = OcrService::Local, ai = OcrService::Ai;
        QTest::newRow("auto: local answers") << "auto" << cfg << "ok" << true << "text:LOCAL" << 0;
        QTest::newRow("auto: local fails, AI asked") << "auto" << cfg << "fail" << true << "text:AI TEXT" << 1;
        // With no key to fall back on, the caller gets the local engine's own error, not one about
        // the missing key. The key is named only when there is no local engine either, as two rows
        // below.
        QTest::newRow("auto: local fails, no key") << "auto" << cfg << "fail" << false << "error:本地 OCR 引擎已退出" << 0;
        QTest::newRow("auto: no local engine") << "auto" << cfg << "absent" << true << "text:AI TEXT" << 1;
        QTest::newRow("auto: nothing set up") << "auto" << cfg << "absent" << false
                                              << "error:未配置 AI API Key — 请打开设置 · AI 填入" << 0;
        // The setting is compared with its case: "Local" is not "local". The local engine fails
        // here so that the fallback to the AI tells the two apart.
        QTest::newRow("unknown setting is auto") << "Local" << cfg << "fail" << true << "text:AI TEXT" << 1;
        QTest::newRow("local: failure is final") << "local" << cfg << "fail" << true << "error:本地 OCR 引擎已退出" << 0;
        QTest::newRow("local: no engine") << "local" << cfg << "absent" << true
                                          << "error:本地 OCR 引擎未安装 — 请在设置改用 AI 或安装本地引擎" << 0;
        QTest::newRow("ai: engine present") << "ai" << cfg << "ok" << true << "text:AI TEXT" << 1;
        QTest::newRow("Ai over setting local") << "local" << ai << "ok" << true << "text:AI TEXT" << 1;
        QTest::newRow("Local over setting ai") << "ai" << loc << "ok" << true << "text:LOCAL" << 0;
        QTest::newRow("Local never asks the AI") << "ai" << loc << "fail" << true << "error:本地 OCR 引擎已退出" << 0;
    }
    void modes()
    {
        QFETCH(QString, setting);
        QFETCH(int, engine);
        QFETCH(QString, local);
        QFETCH(bool, key);
        QFETCH(QString, outcome);
        QFETCH(int, aiRequests);
        ConfigManager::instance().setOcrEngine(setting);
        useLocal(local);
        useAi(key);
        // The spies must exist before the call, because the signals may be sent before it returns.
        QSignalSpy started(&service(), &OcrService::recognitionStarted);
        QSignalSpy finished(&service(), &OcrService::recognitionFinished);
        Result r;
        recognize(freshImage(), &r, OcrService::Engine(engine));
        QTRY_COMPARE(r.calls, 1);
        QCOMPARE(r.describe(), outcome);
        QCOMPARE(m_server->requests.size(), aiRequests);
        QCOMPARE(started.size(), 1);
        QCOMPARE(finished.size(), 1);
        // The boxes road chooses the same way.
        Result b;
        // A new image, though the cache holds only texts. In the AI rows the reply is still "AI
        // TEXT", which is no box array, so only the errors of the two roads are compared.
        recognizeBoxes(freshImage(), &b, OcrService::Engine(engine));
        QTRY_COMPARE(b.calls, 1);
        QCOMPARE(b.error.isEmpty(), r.error.isEmpty());
        QCOMPARE(b.error, r.error);
        // The server's list keeps growing within a test, so the total is twice the count of one
        // road.
        QCOMPARE(m_server->requests.size(), 2 * aiRequests);
        QCOMPARE(started.size(), 2);
        QTRY_COMPARE(finished.size(), 2);
    }

    void localTimeoutNeverAsksTheAi()
    {
        ConfigManager::instance().setOcrEngine(QStringLiteral("local"));
        put(QStringLiteral("reply"), QStringLiteral("HANG"));
        // Well below the five seconds that QTRY_COMPARE waits by default, so the timeout error
        // arrives in time to be seen.
        LocalOcrEngine::instance().setRequestTimeoutMs(300);
        Result r;
        recognize(freshImage(), &r);
        QTRY_COMPARE(r.calls, 1);
        QCOMPARE(r.error, QStringLiteral("本地 OCR 超时"));
        QCOMPARE(m_server->requests.size(), 0);
        // In auto mode the AI is asked instead and only its outcome arrives.
        ConfigManager::instance().setOcrEngine(QStringLiteral("auto"));
        Result a;
        recognize(freshImage(), &a);
        QTRY_COMPARE(a.calls, 1);
        QCOMPARE(a.describe(), QStringLiteral("text:AI TEXT"));
    }

    // --- the cache

    void cacheAnswersARepeatedImage()
    {
        const QPixmap image = freshImage();
        Result first;
        recognize(image, &first, OcrService::Local);
        QTRY_COMPARE(first.calls, 1);
        QCOMPARE(first.text, QStringLiteral("LOCAL"));
        // Whatever engine the second call names, and with the engine gone, the answer
        // comes from the cache before the call returns.
        useLocal(QStringLiteral("absent"));
        QSignalSpy started(&service(), &OcrService::recognitionStarted);
        QSignalSpy finished(&service(), &OcrService::recognitionFinished);
        Result second;
        recognize(image, &second, OcrService::Ai);
        // QCOMPARE without waiting is the point: the callback must already have run. A cache hit
        // still sends both signals, as the spies show.
        QCOMPARE(second.calls, 1);
        QCOMPARE(second.text, QStringLiteral("LOCAL"));
        QCOMPARE(started.size(), 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(m_server->requests.size(), 0);

        // An AI answer serves a later local request the same way; the sentinel reply
        // is cached as an empty text.
        m_server->answers = {LoopbackAiServer::sse(aitest::chatStream({QStringLiteral("  [[NO_"), QStringLiteral("TEXT]]\n")}))};
        const QPixmap other = freshImage();
        Result ai;
        recognize(other, &ai, OcrService::Ai);
        QTRY_COMPARE(ai.calls, 1);
        // The sentinel came in two pieces with blanks around it, so it is recognised only after
        // the stream has been joined and trimmed. The result is a success with no text, not an
        // error.
        QCOMPARE(ai.describe(), QStringLiteral("text:"));
        QVERIFY(lastRequestHasImage(*m_server));
        QCOMPARE(aitest::lastUserText(m_server->requests.last().body), OcrService::ocrPrompt());
        Result again;
        // The engine path still names a missing file, so without the cache this call would end in
        // an error.
        recognize(other, &again, OcrService::Local);
        QCOMPARE(again.calls, 1);
        QCOMPARE(again.describe(), QStringLiteral("text:"));
        QCOMPARE(m_server->requests.size(), 1);
    }

    void cacheKeepsTheHundredNewest()
    {
        AiCache::Cache &cache = AiCache::ocrCache();
        // Keys 0 to 100 are 101 entries of cost 1. The last insert goes over the limit of 100 and
        // pushes out the oldest, "0". The cache takes ownership of the strings.
        for (int i = 0; i < 101; ++i)
            cache.insert(QByteArray::number(i), new QString(QString::number(i)), 1);
        QCOMPARE(cache.size(), 100);
        QVERIFY(!cache.contains("0"));
        QVERIFY(cache.contains("100"));
    }

    void boxesAreNeitherCachedNorUnscaled()
    {
        // The engine measures in image pixels, the caller gets logical ones. With a ratio of 2,
        // left 100 becomes 50 and top 50 becomes 25; the odd sizes are cut, not rounded: 41 / 2 =
        // 20.5 gives 20 and 21 / 2 = 10.5 gives 10.
        put(QStringLiteral("reply"), engineReply(QStringLiteral("A"), {100, 50, 41, 21}));
        QPixmap image = freshImage({200, 100});
        image.setDevicePixelRatio(2);
        for (int round = 1; round <= 2; ++round) {
            Result r;
            recognizeBoxes(image, &r, OcrService::Local);
            QTRY_COMPARE(r.calls, 1);
            QCOMPARE(r.boxes, (QList<OcrService::TextBox>{{QStringLiteral("A"), QRect(50, 25, 20, 10)}}));
            // The same image reaches the engine again in the second round, so boxes are not taken
            // from a cache.
            QCOMPARE(engineRequests(), round);
        }
    }

    // --- the AI roads

    void aiBoxesAreScaledToTheLogicalImage()
    {
        m_server->answers = {LoopbackAiServer::sse(aitest::chatStream(
            {QStringLiteral("```json\n[{\"text\":\"Hi\",\"box\":[0.25,0.5,0.5,0.25]}]"), QStringLiteral("\n```")}))};
        QPixmap image = freshImage({401, 201});
        image.setDevicePixelRatio(2); // 200.5 x 100.5 → 201 x 101
        Result r;
        recognizeBoxes(image, &r, OcrService::Ai);
        QTRY_COMPARE(r.calls, 1);
        // Fractions of 201 x 101, cut to whole numbers: 0.25 * 201 = 50.25 gives 50, 0.5 * 101 =
        // 50.5 gives 50, 0.5 * 201 = 100.5 gives 100 and 0.25 * 101 = 25.25 gives 25. Rounding
        // would give y 51 and width 101.
        QCOMPARE(r.boxes, (QList<OcrService::TextBox>{{QStringLiteral("Hi"), QRect(50, 50, 100, 25)}}));
        QCOMPARE(aitest::lastUserText(m_server->requests.last().body), OcrService::boxedOcrPrompt());
        QCOMPARE(m_server->requests.last().path, QByteArray("/v1/chat/completions"));
    }

    void blankAiReplyIsAnEmptyText()
    {
        m_server->answers = {LoopbackAiServer::sse(aitest::chatStream({QStringLiteral(" \n ")}))};
        Result r;
        recognize(freshImage(), &r, OcrService::Ai);
        QTRY_COMPARE(r.calls, 1);
        QCOMPARE(r.describe(), QStringLiteral("text:"));
    }

    void secondAiRequestIsRefused()
    {
        LoopbackAiServer::Answer slow = LoopbackAiServer::sse(aitest::chatStream({QStringLiteral("late")}));
        // Sends only the first 20 bytes of the stream and then keeps the connection open, so the
        // request can neither finish nor fail by itself.
        slow.parts = {slow.parts.first().left(20)};
        slow.holdOpen = true;
        m_server->answers = {slow};
        Result first;
        recognize(freshImage(), &first, OcrService::Ai);
        // Waits until the request is really on its way, so that the second call meets a running
        // one.
        QTRY_COMPARE(m_server->requests.size(), 1);
        QVERIFY(service().isBusy());
        QSignalSpy started(&service(), &OcrService::recognitionStarted);
        QSignalSpy finished(&service(), &OcrService::recognitionFinished);
        Result second;
        // Uses the boxes road on purpose: the two roads share one AI slot, so a running text
        // request blocks boxes as well.
        recognizeBoxes(freshImage(), &second, OcrService::Ai);
        QCOMPARE(second.describe(), QStringLiteral("error:已有 AI 识别任务进行中"));
        // Unlike a null image, a refused request still sends both signals, so listeners see a
        // matching pair.
        QCOMPARE(started.size(), 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(first.calls, 0);
        QVERIFY(service().isBusy());

        // abort() ends the running one with an error, once.
        service().abort();
        QCOMPARE(first.describe(), QStringLiteral("error:OCR 已中止"));
        QCOMPARE(first.calls, 1);
        // One for the refused call and one for the aborted call.
        QCOMPARE(finished.size(), 2);
        QVERIFY(!service().isBusy());
    }

    void abortEndsEveryLocalCaller()
    {
        put(QStringLiteral("reply"), QStringLiteral("HANG"));
        QSignalSpy finished(&service(), &OcrService::recognitionFinished);
        Result a, b;
        recognize(freshImage(), &a, OcrService::Local);
        recognizeBoxes(freshImage(), &b, OcrService::Local);
        // Two calls were made but only one request has reached the engine; the other waits its
        // turn. abort() must therefore end both the request being worked on and the waiting one.
        QTRY_COMPARE(engineRequests(), 1);
        service().abort();
        QCOMPARE(a.describe(), QStringLiteral("error:OCR 已中止"));
        QCOMPARE(b.describe(), QStringLiteral("error:OCR 已中止"));
        QCOMPARE(finished.size(), 2);
        // Aborting also ends the engine process, since a hanging one could not take another
        // request.
        QCOMPARE(LocalOcrEngine::instance().enginePid(), 0);
        // The next request starts a new engine, and nothing late reaches the old callers.
        put(QStringLiteral("reply"), engineReply(QStringLiteral("NEXT"), {1, 1, 5, 5}));
        Result c;
        recognize(freshImage(), &c, OcrService::Local);
        QTRY_COMPARE(c.calls, 1);
        QCOMPARE(c.text, QStringLiteral("NEXT"));
        QCOMPARE(engineStarts(), 2);
        // One call each, counted after the new engine has answered, so neither old callback ran a
        // second time.
        QCOMPARE(a.calls + b.calls, 2);
    }

    // A null image is turned down before the request counts as started. Both errors arrive inside
    // the call, so nothing is waited for.
    void nullImageIsRefusedWithoutSignals()
    {
        QSignalSpy started(&service(), &OcrService::recognitionStarted);
        Result r, b;
        recognize(QPixmap(), &r);
        recognizeBoxes(QPixmap(), &b);
        QCOMPARE(r.describe(), QStringLiteral("error:空图像"));
        QCOMPARE(b.describe(), QStringLiteral("error:空图像"));
        QCOMPARE(started.size(), 0);
    }
};

// QPixmap needs a GUI application object, which the generated main() creates before the tests run.
// The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestOcrService)
#include "tst_ocrservice.moc"
