// A chat turn against a scripted AI service on each of the three paths: the model's
// tool calls run through the real dispatcher behind its gates, their results go back
// in each service's own form, and the turn ends once, with its record.

#include "ai/aiapiservice.h"
#include "ai/aichatsession.h"
#include "ai/aishot.h"
#include "ai/aiprofile.h"
#include "base/datapaths.h"
#include "capture/input/automationarmer.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"

#include "aitestutil.h"
#include "chatscript.h"
#include "loopbackaiserver.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QMutex>
#include <QThread>
#include <QTest>

#include <numeric>

using namespace vorpix;
using chatscript::Call;
using chatscript::Path;

// Starts a turn and waits for its one end.
#define RUN_TURN(session, request, trace, timeoutMs)                                                                   \
    const auto session = startTurn(request, trace);                                                                     \
    QTRY_VERIFY_WITH_TIMEOUT(trace.ends == 1, timeoutMs)

namespace {

// Everything a session said, in order.
struct Trace {
    // Event strings start with round:, text:, start:, finish:, image:, done: or error:, in the
    // order the signals arrive. Tests compare the whole list or count by prefix, so a changed
    // format here must be followed in their expectations.
    QStringList events;
    QStringList imagePaths;
    AiChatSession *session = nullptr;
    // Counts done and error alike. RUN_TURN waits for exactly 1, so a turn that ended twice before
    // the check would time out there; an aborted turn leaves it at 0.
    int ends = 0;

    // Connect before start(): a turn can end inside start(), as noKeyEndsAtOnce() shows, and its
    // signals would be missed. The lambdas hold a pointer to this Trace, so it must not be moved
    // or copied elsewhere while the session can still emit. The session is the context object, so
    // the connections go with it.
    void attach(AiChatSession *s)
    {
        session = s;
        QObject::connect(s, &AiChatSession::roundStarted, s, [this](int n) { events << QStringLiteral("round:%1").arg(n); });
        QObject::connect(s, &AiChatSession::textDelta, s, [this](const QString &t) { events << QStringLiteral("text:") + t; });
        QObject::connect(s, &AiChatSession::toolStarted, s,
                         [this](const AiToolStep &st) { events << QStringLiteral("start:") + st.name; });
        // The state is written as its enum number: in toolRoundThenAnswer() a call that ran reads
        // 1 and one refused by a gate reads 3 (Denied). Reordering AiToolStep's states changes
        // these strings.
        QObject::connect(s, &AiChatSession::toolFinished, s, [this](const AiToolStep &st) {
            events << QStringLiteral("finish:%1:%2").arg(st.name).arg(int(st.state));
        });
        // Row ids differ from run to run, so a positive id is written as "row" and anything else
        // as "-1". That is enough to tell a picture kept in the history from one that is a file
        // only.
        QObject::connect(s, &AiChatSession::toolImageReturned, s, [this](const QString &tool, qint64 id, const QString &path) {
            events << QStringLiteral("image:%1:%2").arg(tool).arg(id > 0 ? QStringLiteral("row") : QStringLiteral("-1"));
            imagePaths << path;
        });
        QObject::connect(s, &AiChatSession::done, s, [this](const QString &t, int in, int out) {
            events << QStringLiteral("done:%1:%2/%3").arg(t).arg(in).arg(out);
            ++ends;
        });
        // The message is cut to 60 characters to keep the event short; checks of the full wording
        // read record().error instead.
        QObject::connect(s, &AiChatSession::error, s, [this](const QString &m) {
            events << QStringLiteral("error:") + m.left(60);
            ++ends;
        });
    }
    // Matches by prefix, so "image:fake_images:row" counts one tool's kept pictures while "round:"
    // counts rounds of any number.
    int count(const QString &prefix) const
    {
        return int(std::count_if(events.begin(), events.end(), [&](const QString &e) { return e.startsWith(prefix); }));
    }
};

QPixmap filled(int w, int h, QColor c)
{
    QPixmap p(w, h);
    p.fill(c);
    return p;
}

// Encodes the pixmap in memory and wraps it as an MCP image item with base64 data. The format
// steers the encoder and the mime type is what the item claims; nothing here compares them, so the
// caller must pass a matching pair.
QJsonObject imageItem(const QPixmap &p, const char *format, const QString &mime)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    p.save(&buffer, format);
    return QJsonObject{{"type", "image"}, {"data", QString::fromLatin1(bytes.toBase64())}, {"mimeType", mime}};
}

// Reads through the store's own connection, so initTestCase() must have initialised it. No result
// row gives -1, which cannot be taken for an empty table.
int shotCount()
{
    QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
    q.exec(QStringLiteral("SELECT COUNT(*) FROM shots"));
    return q.next() ? q.value(0).toInt() : -1;
}

// The index counts requests from 0 in the order they reached the server, and at() needs it to
// exist, so call this once the turn has ended. A body that is not a JSON object comes back as an
// empty object.
QJsonObject body(const LoopbackAiServer &server, int i)
{
    return QJsonDocument::fromJson(server.requests.at(i).body).object();
}

// The native turns a body carries after the question.
QJsonArray nativeTurns(const QJsonObject &b, Path path)
{
    // The Responses API carries the conversation under "input", the two other paths under
    // "messages".
    QJsonArray all = b.value(path == Path::Responses ? "input" : "messages").toArray();
    // Drop the system prompt (chat) and the user's question.
    while (!all.isEmpty() && all.first().toObject().value("role").toString() != QLatin1String("user"))
        all.removeFirst();
    // Takes away the question itself, the first item with the role user. Later user items, such as
    // Anthropic's tool results, stay, because the loop above stops at the first one. The body must
    // hold a question: with none the array would be empty here and removeFirst() has nothing to
    // remove.
    all.removeFirst();
    return all;
}

} // namespace

class TestAiChatSession : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    // Replaced for each test and data row, so its list of requests starts empty. The address is
    // taken from the current instance, which is why request() must be called inside the test.
    std::unique_ptr<LoopbackAiServer> m_server;
    // Counts handler runs per tool, not calls the model asked for: a call refused by a gate or a
    // bound leaves its count unchanged.
    QHash<QString, int> m_calls;
    // Run by fake_slow from within its handler, to act on the session while a tool is in progress.
    // A test may capture its locals by reference here, so init() clears it before the next one.
    std::function<void()> m_duringSlowTool;

    McpToolDispatcher &d() { return McpToolDispatcher::instance(); }

    void registerTool(const QString &name, int kind, std::function<QJsonObject(const QJsonObject &)> handler,
                      bool screen = false)
    {
        ToolSpec t;
        t.name = name;
        t.description = name;
        t.kind = kind;
        t.screen = screen;
        // No "properties": the stand-in takes whatever the scripted model gives it.
        t.inputSchema = QJsonObject{{QStringLiteral("type"), QStringLiteral("object")}};
        // The handler outlives this call, so name and the inner handler are captured by value. The
        // count goes up before the inner handler runs, so a handler that aborts the session is
        // still counted.
        t.handler = [this, name, handler](const QJsonObject &args) {
            ++m_calls[name];
            return handler(args);
        };
        d().registerTool(t);
    }

    // Builds a turn's request for one of the three paths. The OpenAi provider takes the Responses
    // path through a global setting that is changed here, so build the request right before its
    // turn and do not prepare requests for different paths side by side.
    AiRequest request(Path path)
    {
        ConfigManager::instance().setAiUseResponsesApi(path == Path::Responses);
        AiRequest r;
        r.provider = path == Path::Anthropic ? AiRequest::Anthropic
                     : path == Path::Chat    ? AiRequest::Custom
                                             : AiRequest::OpenAi;
        r.endpoint = m_server->url(QStringLiteral("/v1"));
        r.apiKey = QStringLiteral("sk-test");
        r.model = QStringLiteral("m1");
        r.system = QStringLiteral("be brief");
        // Role 0 is the user's, and this message is the question nativeTurns() looks for.
        r.messages = {AiMessage{0, QStringLiteral("hi"), QPixmap()}};
        // The list holds the tools registered at this moment. A test that adds its own tool must
        // do so before building the request, as clipboardTextsStayPrivate() does.
        r.tools = d().toolsListForClaude();
        return r;
    }

    // Attaches the trace first so that no signal of start() is lost. The caller owns the session
    // and must keep it until the turn has ended; RUN_TURN holds it in a local that is destroyed
    // before the trace declared above it.
    std::unique_ptr<AiChatSession> startTurn(const AiRequest &r, Trace &trace)
    {
        auto session = std::make_unique<AiChatSession>();
        trace.attach(session.get());
        session->start(r);
        return session;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The settings file lives in the data folder, which must exist before the store.
        QVERIFY(datapaths::ensureAppDataDir());
        ConfigManager::instance().load();
        QVERIFY(StorageService::instance().initialize());
        // With neither the lasting permission nor an armed period, tools of kind 2 are refused.
        // The refusal of fake_click in toolRoundThenAnswer() rests on this, and so does the
        // screenshot limit for a turn without a grant.
        ConfigManager::instance().setMcpAutomationAlwaysAllow(false);
        ConfigManager::instance().setMcpAutomationArmedUntil(0);
        McpToolDispatcher::resyncConfigForTesting();
        // The result depends on the argument i and nothing else. Different values keep rounds
        // distinct, as loopLimit() needs to reach 80 rounds; the same value repeats call and
        // result exactly, which is what stuck() needs.
        registerTool("fake_text", 0, [](const QJsonObject &args) {
            return mcptools::mcpOkText(QStringLiteral("text result %1").arg(args.value("i").toInt()));
        });
        registerTool("fake_click", 2, [](const QJsonObject &) { return mcptools::mcpOkText("clicked"); });
        // The three sizes differ so that a saved file can be matched to its picture, the text
        // stands between images to test that order is kept, and the one JPEG comes last so that
        // the image resent to the model can be told by its mime type.
        registerTool("fake_images", 0, [](const QJsonObject &) {
            return QJsonObject{{"content", QJsonArray{imageItem(filled(40, 30, Qt::red), "PNG", "image/png"),
                                                      mcptools::textContent("two screens"),
                                                      imageItem(filled(20, 10, Qt::blue), "PNG", "image/png"),
                                                      imageItem(filled(16, 16, Qt::green), "JPEG", "image/jpeg")}}};
        });
        // Passes the argument ms through as the JSON value it is. A string therefore stays a
        // string, which lets retryAfter() test a delay of the wrong type.
        registerTool("fake_yield", 0, [](const QJsonObject &args) {
            QJsonObject r = mcptools::mcpError("Yielded: the user is using the mouse/keyboard right now");
            r.insert("retry_after_ms", args.value("ms"));
            return r;
        });
        // The hook runs first, so an abort from it reaches the session while this call is still on
        // the stack, and the handler then still returns a normal result that the session has to
        // drop.
        registerTool("fake_slow", 0, [this](const QJsonObject &) {
            if (m_duringSlowTool)
                m_duringSlowTool();
            mcptools::sleepResponsive(20);
            return mcptools::mcpOkText("slow done");
        });
        registerTool("fake_private", 0, [](const QJsonObject &) { return mcptools::mcpOkText("clipboard secret"); });
        // The last argument, true, makes this a screen tool; without it the limit tested in
        // screenshotsOfATurnWithoutTheGrant() would not apply.
        registerTool("fake_shot", 0, [](const QJsonObject &) {
            return QJsonObject{{"content", QJsonArray{imageItem(filled(8, 8, Qt::gray), "PNG", "image/png")}}};
        }, true);
    }

    // The server comes first because the profile needs its address. The two hooks are emptied
    // because the previous test may have left lambdas that refer to its own locals.
    void init()
    {
        m_server = std::make_unique<LoopbackAiServer>();
        m_calls.clear();
        m_duringSlowTool = {};
        AiChatSession::setRetryWaitForTesting({});
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), m_server->url(QStringLiteral("/v1")),
                           QStringLiteral("m1"), std::nullopt, QStringLiteral("sk-test"));
    }

    // Waits until the client has no request left, so that a reply still closing cannot run into
    // the next test, whose init() destroys this server.
    void cleanup() { QTRY_COMPARE(AiApiService::instance().activeCount(), 0); }

    void toolRoundThenAnswer_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<bool>("crlf");
        for (const bool crlf : {false, true}) {
            const char *f = crlf ? "CRLF" : "LF";
            QTest::addRow("anthropic %s", f) << int(Path::Anthropic) << crlf;
            QTest::addRow("chat %s", f) << int(Path::Chat) << crlf;
            QTest::addRow("responses %s", f) << int(Path::Responses) << crlf;
        }
    }
    void toolRoundThenAnswer()
    {
        QFETCH(int, path);
        QFETCH(bool, crlf);
        const Path p = Path(path);
        // Applied to the whole reply, so the line ends inside an event and the blank line between
        // events change together; the expected events below are the same for both framings.
        const auto frame = [crlf](const QByteArray &s) { return crlf ? aitest::toCrlf(s) : s; };
        m_server->answers = {
            LoopbackAiServer::sse(frame(chatscript::round(p, QStringLiteral("看一下。"),
                                                           {Call{"c1", "fake_text", QJsonObject{{"i", 1}}},
                                                            Call{"c2", "fake_click", QJsonObject{{"x", 1}}}},
                                                           100, 10)),
                                  9),
            LoopbackAiServer::sse(frame(chatscript::round(p, QStringLiteral("好了。"), {}, 150, 20)), 7)};
        Trace trace;
        RUN_TURN(session, request(p), trace, 20000);

        // A refused call is still announced with start: and finish:, so the user sees it. The
        // final text joins both rounds, and the tokens are sums over the rounds: 100 + 150 = 250
        // in, 10 + 20 = 30 out.
        QCOMPARE(trace.events, (QStringList{"round:1", "text:看一", "text:下。", "start:fake_text", "finish:fake_text:1",
                                            "start:fake_click", "finish:fake_click:3", "round:2", "text:好",
                                            "text:了。", "done:看一下。好了。:250/30"}));
        const AiTurnRecord &r = session->record();
        QCOMPARE(r.end, AiTurnEnd::Completed);
        QCOMPARE(r.model, QStringLiteral("m1"));
        QCOMPARE(r.tokensIn, 250);
        QCOMPARE(r.tokensOut, 30);
        QCOMPARE(r.rounds.size(), 2);
        QCOMPARE(r.rounds[0].text, QStringLiteral("看一下。"));
        QCOMPARE(r.rounds[0].steps.size(), 2);
        QCOMPARE(r.rounds[0].steps[0].result, QStringLiteral("text result 1"));
        QCOMPARE(r.rounds[0].steps[0].args, QStringLiteral("{\"i\":1}"));
        // The gate's refusal is an ordinary step with a result, not an error of the turn: it goes
        // back to the model and the second round follows.
        QCOMPARE(r.rounds[0].steps[1].state, AiToolStep::Denied);
        QCOMPARE(r.rounds[0].steps[1].gate, QStringLiteral("automation"));
        QCOMPARE(r.rounds[1].text, QStringLiteral("好了。"));
        QCOMPARE(m_calls.value("fake_click"), 0); // refused by the gate, never run

        QCOMPARE(m_server->requests.size(), 2);
        QCOMPARE(m_server->requests[1].path, chatscript::urlPath(p));
        const QJsonObject second = body(*m_server, 1);
        QVERIFY(!second.value("tools").toArray().isEmpty());
        const QJsonArray turns = nativeTurns(second, p);
        const QString refusal = r.rounds[0].steps[1].result;
        QVERIFY(refusal.startsWith(QStringLiteral("Automation is not armed.")));
        // Indexed by the number of the path, so the order must be that of chatscript::Path; a new
        // or moved value there needs the same change here and its own fixture.
        const char *names[] = {"anthropic", "chat", "responses"};
        QByteArray golden = aitest::fixture(QStringLiteral("session_turns_%1.json").arg(QLatin1String(names[path])));
        // Turns the refusal into the inside of a JSON string. A one-element array prints as
        // ["text"]; mid(2) drops the opening bracket and quote, chopped(2) the closing ones. A
        // refusal of a"b would give a\"b, which fits between the quotes already in the fixture.
        // Inserted raw, a quote or line break would make the fixture invalid JSON.
        const QByteArray escaped = QJsonDocument(QJsonArray{refusal}).toJson(QJsonDocument::Compact).mid(2).chopped(2);
        golden.replace("REFUSAL", escaped);
        QCOMPARE(turns, QJsonDocument::fromJson(golden).array());
    }

    void imagesAreSavedAndSentOnce_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("kept in history") << true;
        QTest::newRow("files only") << false;
    }
    void imagesAreSavedAndSentOnce()
    {
        QFETCH(bool, keep);
        ConfigManager::instance().setMcpKeepAiShotsInHistory(keep);
        // Earlier tests may have left rows in the same database, so the check further down is on
        // the difference.
        const int rows = shotCount();
        // The copies are encoded and written off the GUI thread.
        QMutex writersLock;
        // The hook runs on the writing threads, possibly several at once, so the list is filled
        // under the lock.
        QList<QThread *> writers;
        aishot::setBeforeWriteForTesting([&] {
            QMutexLocker lock(&writersLock);
            writers << QThread::currentThread();
        });
        m_server->answers = {LoopbackAiServer::sse(chatscript::round(Path::Chat, QString(), {Call{"c1", "fake_images", {}}})),
                             LoopbackAiServer::sse(chatscript::round(Path::Chat, QStringLiteral("三张图")))};
        Trace trace;
        RUN_TURN(session, request(Path::Chat), trace, 20000);
        // A failing QCOMPARE returns from the function at once, so the setting is put back before
        // the comparisons; otherwise later tests would run without the history.
        ConfigManager::instance().setMcpKeepAiShotsInHistory(true);
        // Must come before the hook is removed and before writers and the files are read. After it
        // no writer of this turn is left, so the list can be read without the lock and the lambda
        // no longer needs its captured locals.
        aishot::waitForPendingWrites();
        aishot::setBeforeWriteForTesting({});
        QCOMPARE(writers.size(), 3);
        for (QThread *writer : std::as_const(writers))
            QVERIFY(writer != QThread::currentThread());
        // Each named copy holds its picture.
        QCOMPARE(trace.imagePaths.size(), 3);
        // In the order the tool returned them, which imagePaths must keep.
        const QList<QSize> sizes{{40, 30}, {20, 10}, {16, 16}};
        for (qsizetype i = 0; i < sizes.size(); ++i)
            QCOMPARE(QImage(trace.imagePaths.at(i), "PNG").size(), sizes.at(i));
        const QString image = keep ? QStringLiteral("image:fake_images:row") : QStringLiteral("image:fake_images:-1");
        QCOMPARE(trace.count(image), 3);
        QCOMPARE(shotCount(), rows + (keep ? 3 : 0));
        const AiToolStep step = session->record().rounds[0].steps[0];
        // The step refers to pictures by their history rows, so with files only it lists none,
        // although three files were written and three signals came.
        QCOMPARE(step.shots.size(), keep ? 3 : 0);
        // In the record an image is replaced by its mime type on a line of its own, at its place
        // among the texts; the picture data does not enter the result.
        QCOMPARE(step.result, QStringLiteral("[image/png]\ntwo screens\n[image/png]\n[image/jpeg]"));
        // The files are PNG, also the JPEG.
        const QStringList files = QDir(ConfigManager::instance().saveDirFor(ConfigManager::Ai))
                                      .entryList({QStringLiteral("Vorpix_AI_*.png")}, QDir::Files, QDir::Time);
        QVERIFY(files.size() >= 3);

        // The chat path: the tool message names the images, the images message follows;
        // only the newest image is sent again, the older two are placeholders.
        const QJsonArray turns = nativeTurns(body(*m_server, 1), Path::Chat);
        // The assistant's call, the tool message and the user message with the images.
        QCOMPARE(turns.size(), 3);
        QCOMPARE(turns[1]["content"].toString(),
                 QStringLiteral("two screens\n[3 image(s) returned — attached in the next user message]"));
        const QJsonArray parts = turns[2]["content"].toArray();
        // The three images have the places 1, 3 and 5. The first two hold a text in place of the
        // picture, and only 5, the JPEG returned last, still carries data.
        QCOMPARE(parts.size(), 6);
        QCOMPARE(parts[1]["type"].toString(), QStringLiteral("text"));
        QCOMPARE(parts[3]["type"].toString(), QStringLiteral("text"));
        QVERIFY(parts[5]["image_url"]["url"].toString().startsWith(QStringLiteral("data:image/jpeg;base64,")));
    }

    // The 80th tool response ends the turn: 79 rounds of calls ran.
    void loopLimit()
    {
        QList<LoopbackAiServer::Answer> answers;
        // Each round has its own id and argument. Identical rounds would end the turn as stuck
        // after five and never reach the limit.
        for (int i = 1; i <= 80; ++i)
            answers << LoopbackAiServer::sse(
                chatscript::round(Path::Anthropic, QString(), {Call{QStringLiteral("c%1").arg(i), "fake_text", {{"i", i}}}}));
        m_server->answers = answers;
        Trace trace;
        RUN_TURN(session, request(Path::Anthropic), trace, 60000);
        QCOMPARE(session->record().end, AiTurnEnd::LoopLimit);
        // The 80th response is read and recorded as a round, but its call is not run: 80 requests,
        // 80 rounds, 79 handler runs and a last round without steps.
        QCOMPARE(m_calls.value("fake_text"), 79);
        QCOMPARE(m_server->requests.size(), 80);
        QCOMPARE(session->record().rounds.size(), 80);
        QVERIFY(session->record().rounds.last().steps.isEmpty());
        // Reaching the limit ends the turn with done, not with error, so what the model wrote so
        // far is kept as an answer.
        QCOMPARE(trace.count("done:"), 1);
        // Only the newest image would be resent; with text results the turns just grow.
        QCOMPARE(nativeTurns(body(*m_server, 79), Path::Anthropic).size(), 2 * 79);
    }

    // A model that sends more text than any answer holds: the turn takes up to its
    // bound, ends cut short and says so, and the rest of the reply is not read.
    void endlessTextIsCutOff()
    {
        // Lines of 1024 characters, 64 more of them than fit in the bound, so the text runs past
        // it by more than 63 × 1024 characters whether or not the bound is a multiple of 1024.
        const QString endless = QString(1023, u'x').append(u'\n').repeated(AiChatSession::kMaxTurnTextChars / 1024 + 64);
        m_server->answers = {LoopbackAiServer::sse(chatscript::round(Path::Chat, endless))};
        Trace trace;
        RUN_TURN(session, request(Path::Chat), trace, 60000);
        QCOMPARE(trace.count("done:"), 1);
        const AiTurnRecord &r = session->record();
        // The program cut it, not the model's own limit.
        QCOMPARE(r.end, AiTurnEnd::CutOff);
        // The end must also survive being stored: a record read back from JSON still says that the
        // turn was cut off.
        QCOMPARE(AiTurnRecord::fromJson(r.toJson())->end, AiTurnEnd::CutOff);
        const QString text = r.rounds.last().text;
        // The 300 characters leave room for the note that is appended after the cut. The next
        // check makes sure that nothing before the bound was lost.
        QVERIFY2(text.size() < AiChatSession::kMaxTurnTextChars + 300, qPrintable(QString::number(text.size())));
        QVERIFY(text.startsWith(endless.left(AiChatSession::kMaxTurnTextChars)));
        QVERIFY(text.endsWith(QStringLiteral("后面的内容 Vorpix 没有接收。\n\n")));
    }

    // A model that sends megabytes of arguments: a call past the bound of one call, and
    // a call past what the turn has left, are refused without running, and the next
    // request does not carry their arguments (it would grow by them every round). The
    // bounds are in bytes: the call past its bound is 300 KB of three-byte characters,
    // a third of that in UTF-16 units.
    void argumentsPastTheBoundsAreRefusedAndNotSentBack()
    {
        // Plain ASCII, so kb × 1024 characters are as many bytes. The mark differs per call, which
        // lets the checks find one call's payload in the next request.
        const auto payload = [](char mark, int kb) { return QString(kb * 1024, QLatin1Char(mark)); };
        // 102,400 characters of three UTF-8 bytes each are 307,200 bytes, exactly 300 KB; the JSON
        // around them brings the call to the 301 KB quoted in the refusal. Counted in characters
        // it would look like 100 KB, less than the 250 KB calls that are accepted.
        const QString big(100 * 1024, QChar(0x754C)); // 界
        QList<Call> calls{Call{"big", "fake_text", {{"i", 1}, {"text", big}}}};
        for (int i = 0; i < 9; ++i)
            calls << Call{QStringLiteral("c%1").arg(i), "fake_text", {{"i", i}, {"text", payload(char('a' + i), 250)}}};
        m_server->answers = {LoopbackAiServer::sse(chatscript::round(Path::Chat, QString(), calls)),
                             LoopbackAiServer::sse(chatscript::round(Path::Chat, QStringLiteral("好")))};
        Trace trace;
        RUN_TURN(session, request(Path::Chat), trace, 60000);
        // Of the nine calls of 250 KB eight run: 8 × 250 = 2000 KB, the figure in the last
        // refusal. The refused big call is not part of that sum.
        QCOMPARE(m_calls.value("fake_text"), 8);
        const QList<AiToolStep> &steps = session->record().rounds.first().steps;
        // Refused calls keep their steps, so the model gets a result for every call it made: 1 + 9
        // = 10.
        QCOMPARE(steps.size(), 10);
        QVERIFY2(steps.first().result.startsWith(QStringLiteral("Refused: the arguments of this call take 301 KB")),
                 qPrintable(steps.first().result));
        QVERIFY2(steps.last().result.startsWith(QStringLiteral("Refused: this turn has already sent 2000 KB")),
                 qPrintable(steps.last().result));
        QCOMPARE(m_server->requests.size(), 2);
        const QByteArray second = m_server->requests.at(1).body;
        QVERIFY(!second.contains(big.left(1000).toUtf8()));
        // JSON may carry the character as UTF-8 or as an escape, with hex digits in either case,
        // so all forms are looked for; a check of one form could pass while the text was sent in
        // another.
        QVERIFY(!second.contains(QByteArray("\\u754c\\u754c")) && !second.contains(QByteArray("\\u754C\\u754C")));
        // Mark 'i' belongs to the ninth call (i = 8), refused for the turn's total; 'h' belongs to
        // the eighth, the last that ran, whose arguments do go back.
        QVERIFY(!second.contains(payload('i', 250).toLatin1()));
        QVERIFY(second.contains(payload('h', 250).toLatin1()));
        QVERIFY(second.contains("301 KB of arguments, refused and not kept"));
    }

    // A tool name of megabytes from the model, on each service's path, is held to the
    // bound of a name where the call enters: the turn's step and its record, the audit
    // row and the next request quote it cut short, and no tool runs.
    void toolNamesPastTheBoundAreHeldToIt_data()
    {
        QTest::addColumn<int>("path");
        QTest::newRow("anthropic") << int(Path::Anthropic);
        QTest::newRow("chat") << int(Path::Chat);
        QTest::newRow("responses") << int(Path::Responses);
    }
    void toolNamesPastTheBoundAreHeldToIt()
    {
        QFETCH(int, path);
        const Path p = Path(path);
        const QString huge(3'000'000, u'x');
        // The first 104 characters and a note of the full length. The same text must appear in the
        // step, the signal, the result, the request and the audit row.
        const QString shown = QString(104, u'x') + QStringLiteral("… (3,000,000 characters)");
        m_server->answers = {LoopbackAiServer::sse(chatscript::round(p, QString(), {Call{"c1", huge, {{"i", 1}}}})),
                             LoopbackAiServer::sse(chatscript::round(p, QStringLiteral("好")))};
        Trace trace;
        RUN_TURN(session, request(p), trace, 60000);
        QCOMPARE(trace.count("done:"), 1);
        const QList<AiToolStep> &steps = session->record().rounds.first().steps;
        QCOMPARE(steps.size(), 1);
        QCOMPARE(steps.first().name, shown);
        QCOMPARE(steps.first().result, QStringLiteral("Unknown tool: ") + shown);
        QVERIFY(trace.events.contains(QStringLiteral("start:") + shown));
        QCOMPARE(m_server->requests.size(), 2);
        // The name has 3,000,000 characters, so a body under 100,000 bytes cannot contain it, not
        // even once.
        QVERIFY2(m_server->requests.at(1).body.size() < 100'000, qPrintable(QString::number(m_server->requests.at(1).body.size())));
        QVERIFY(m_server->requests.at(1).body.contains(shown.toUtf8()));
        // The turn made a single call, so the newest audit row is its own. An unknown tool is
        // audited too, under the shortened name.
        QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
        QVERIFY(q.exec(QStringLiteral("SELECT tool FROM mcp_audit ORDER BY id DESC LIMIT 1")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), shown);
    }

    // A response with thousands of tool calls: the first ones run, the rest neither run
    // nor go back to the model, and the turn and the model are told so.
    void roundsOfTooManyCallsAreCut()
    {
        QList<Call> calls;
        for (int i = 0; i < 5000; ++i)
            calls << Call{QStringLiteral("c%1").arg(i), "fake_text", {{"i", i}}};
        m_server->answers = {LoopbackAiServer::sse(chatscript::round(Path::Anthropic, QString(), calls)),
                             LoopbackAiServer::sse(chatscript::round(Path::Anthropic, QStringLiteral("好")))};
        Trace trace;
        RUN_TURN(session, request(Path::Anthropic), trace, 60000);
        QCOMPARE(trace.count("done:"), 1);
        // The first calls in the order of the response run; the rest are dropped before they
        // become steps, so the record stays at the bound as well.
        QCOMPARE(m_calls.value("fake_text"), AiChatSession::kMaxCallsPerRound);
        const AiTurnRecord &r = session->record();
        QCOMPARE(r.end, AiTurnEnd::Completed);
        QCOMPARE(r.rounds.first().steps.size(), AiChatSession::kMaxCallsPerRound);
        // The texts below hold the numbers 50 and 4950 (5000 − 50) literally, while the other
        // checks use kMaxCallsPerRound. Changing the constant means changing these strings.
        QVERIFY2(r.rounds.first().text.contains(QStringLiteral("要调用 5000 个工具，一轮最多执行 50 个")), qPrintable(r.rounds.first().text));
        QVERIFY(r.rounds.first().text.contains(QStringLiteral("其余 4950 个没有执行")));
        // The model hears of the calls that ran, each with its result, and of the cut.
        const QJsonArray turns = nativeTurns(body(*m_server, 1), Path::Anthropic);
        // One assistant turn with the 50 calls that were kept and one user turn with their 50
        // results. Anthropic's API wants a result for each call sent back, so the two counts must
        // agree.
        QCOMPARE(turns.size(), 2);
        QCOMPARE(turns[0]["content"].toArray().size(), AiChatSession::kMaxCallsPerRound);
        const QJsonArray results = turns[1]["content"].toArray();
        QCOMPARE(results.size(), AiChatSession::kMaxCallsPerRound);
        const QString last = QString::fromUtf8(QJsonDocument(results.last().toObject()).toJson());
        QVERIFY2(last.contains(QStringLiteral("Note: your response asked for 5000 tool calls")), qPrintable(last));
        // The note is attached to the last result and to no earlier one, so that the model reads
        // it once.
        QVERIFY(!QString::fromUtf8(QJsonDocument(results.first().toObject()).toJson()).contains(QStringLiteral("Note:")));
    }

    // Without the user's grant to operate the computer a turn takes ten screenshots at
    // most; with it, as many as its rounds need.
    void screenshotsOfATurnWithoutTheGrant_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::addColumn<int>("taken");
        QTest::newRow("no grant") << false << AiChatSession::kMaxShotsWithoutGrant;
        QTest::newRow("the chat's grant") << true << 12;
    }
    void screenshotsOfATurnWithoutTheGrant()
    {
        QFETCH(bool, granted);
        QFETCH(int, taken);
        // The grant belongs to one caller, and "ai_chat" must be the name under which the
        // session's calls reach the dispatcher; a grant to another name would leave the limit in
        // force.
        if (granted)
            AutomationArmer::instance().armForCaller(QStringLiteral("ai_chat"), 300);
        // Runs on each way out, a failed check included. A grant left behind would let kind 2
        // tools run in later tests that expect a refusal.
        const auto disarm = qScopeGuard([] { AutomationArmer::instance().disarmCaller(QStringLiteral("ai_chat")); });
        QList<LoopbackAiServer::Answer> answers;
        // Twelve rounds, two more than the limit without a grant, each with one call. The
        // differing argument keeps the rounds from counting as stuck, since the pictures are
        // identical.
        for (int i = 1; i <= 12; ++i)
            answers << LoopbackAiServer::sse(
                chatscript::round(Path::Chat, QString(), {Call{QStringLiteral("s%1").arg(i), "fake_shot", {{"i", i}}}}));
        answers << LoopbackAiServer::sse(chatscript::round(Path::Chat, QStringLiteral("看完了")));
        m_server->answers = answers;
        Trace trace;
        RUN_TURN(session, request(Path::Chat), trace, 60000);
        QCOMPARE(m_calls.value("fake_shot"), taken);
        // Index 11 is the twelfth round. Without the grant its call is refused, yet the turn goes
        // on to the final answer: the limit refuses calls and does not end the turn. The text
        // names 10 literally, so it depends on kMaxShotsWithoutGrant.
        const QString last = session->record().rounds.at(11).steps.first().result;
        QCOMPARE(last.startsWith(QStringLiteral("Refused: this turn has already taken 10 screenshots")), !granted);
    }

    // The same calls with the same results five rounds in a row.
    void stuck()
    {
        // One scripted answer serves all five requests: the server keeps giving its last one. Call
        // id, name, argument and result are therefore the same each round.
        m_server->answers = {
            LoopbackAiServer::sse(chatscript::round(Path::Responses, QString(), {Call{"c", "fake_text", {{"i", 7}}}}))};
        Trace trace;
        RUN_TURN(session, request(Path::Responses), trace, 20000);
        QCOMPARE(session->record().end, AiTurnEnd::Stuck);
        // The fifth call still runs, since its result is needed to see the repetition; what is
        // saved is the sixth request.
        QCOMPARE(m_calls.value("fake_text"), 5);
        QCOMPARE(m_server->requests.size(), 5);
        QCOMPARE(trace.count("done:"), 1);
    }

    void retryAfter_data()
    {
        QTest::addColumn<QJsonValue>("retryAfter");
        QTest::addColumn<int>("dispatches");
        QTest::addColumn<QList<int>>("waits");
        // Each wait is the asked time plus 100 ms. With 1000 there are seven waits, 7 × 1100 =
        // 7700 ms, and eight dispatches, the first one included. With 4000 one wait of 4100 ms is
        // made, and a second, which would bring the sum to 8200 ms, is not.
        QTest::newRow("1000: seven retries") << QJsonValue(1000) << 8 << QList<int>(7, 1100);
        QTest::newRow("4000: one retry") << QJsonValue(4000) << 2 << QList<int>{4100};
        // One millisecond past the longest accepted delay: the call is not repeated and the model
        // gets the tool's answer at once. The same holds for 0 and for a delay given as a string.
        QTest::newRow("4001") << QJsonValue(4001) << 1 << QList<int>{};
        QTest::newRow("0") << QJsonValue(0) << 1 << QList<int>{};
        QTest::newRow("as a string") << QJsonValue("1000") << 1 << QList<int>{};
    }
    void retryAfter()
    {
        QFETCH(QJsonValue, retryAfter);
        QFETCH(int, dispatches);
        QFETCH(QList<int>, waits);
        QList<int> waited;
        // The hook receives the length of each wait. It refers to a local list, so it must not
        // outlive this test's turn; init() removes it.
        AiChatSession::setRetryWaitForTesting([&waited](int ms) { waited << ms; });
        m_server->answers = {LoopbackAiServer::sse(chatscript::round(Path::Chat, QString(),
                                                                     {Call{"c", "fake_yield", {{"ms", retryAfter}}}})),
                             LoopbackAiServer::sse(chatscript::round(Path::Chat, QStringLiteral("等一下")))};
        Trace trace;
        RUN_TURN(session, request(Path::Chat), trace, 20000);
        QCOMPARE(m_calls.value("fake_yield"), dispatches);
        QCOMPARE(waited, waits);
        const QString result = session->record().rounds[0].steps[0].result;
        const int total = std::accumulate(waits.begin(), waits.end(), 0);
        // The model is told the sum, for example 7700 ms, and not the single waits. With no wait
        // the note must be missing altogether, not say 0 ms.
        QCOMPARE(result.contains(QStringLiteral("NOTE — already auto-waited %1 ms").arg(total)), total > 0);
        QCOMPARE(session->record().end, AiTurnEnd::Completed);
    }

    void overflow_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<int>("overflows");
        for (const int path : {int(Path::Anthropic), int(Path::Chat), int(Path::Responses)}) {
            QTest::addRow("%d: three resends", path) << path << 3;
            QTest::addRow("%d: the fourth ends it", path) << path << 4;
        }
    }
    void overflow()
    {
        QFETCH(int, path);
        QFETCH(int, overflows);
        const Path p = Path(path);
        // Status 400 alone does not mean that the conversation is too long: toolsUnsupported()
        // sends the same status with another message and gets another treatment. The wording is
        // what counts.
        const auto tooLong = LoopbackAiServer::status(
            400, "{\"error\":{\"message\":\"This model's maximum context length is 8192 tokens\"}}");
        m_server->answers = QList<LoopbackAiServer::Answer>(overflows, tooLong);
        m_server->answers << LoopbackAiServer::sse(chatscript::round(p, QStringLiteral("短了")));
        AiRequest r = request(p);
        r.messages.clear();
        // Eleven messages with alternating roles; the even ones, the last included, are the
        // user's, so the history ends with a question. The repetition makes each long enough that
        // leaving some out shows in the size of the body.
        for (int i = 0; i < 11; ++i)
            r.messages << AiMessage{i % 2, QStringLiteral("message %1 ").arg(i).repeated(40), QPixmap()};
        Trace trace;
        RUN_TURN(session, r, trace, 20000);
        // Four in both cases: three refusals and the answer, or four refusals after which the turn
        // gives up and the scripted answer is not fetched.
        QCOMPARE(m_server->requests.size(), 4);
        QCOMPARE(session->record().rounds.size(), 1); // the same round resent
        QCOMPARE(trace.count("round:"), 1);
        // Each resend carries less history than the one before.
        int previous = INT_MAX;
        for (const auto &req : std::as_const(m_server->requests)) {
            QVERIFY(req.body.size() < previous);
            previous = int(req.body.size());
        }
        if (overflows == 3) {
            QCOMPARE(session->record().end, AiTurnEnd::Completed);
            // The note about the left-out messages stands in front of the answer in the round's
            // text, so the user learns that the model did not see the whole chat.
            QVERIFY(session->record().rounds[0].text.startsWith(QStringLiteral("> 说明：对话已经很长，这次省略了较早的 ")));
            QVERIFY(session->record().rounds[0].text.endsWith(QStringLiteral("\n\n短了")));
        } else {
            QCOMPARE(session->record().end, AiTurnEnd::Error);
            QVERIFY(session->record().error.contains(QStringLiteral("maximum context length")));
            QCOMPARE(trace.count("error:"), 1);
        }
    }

    void toolsUnsupported_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<bool>("fallsBack");
        // The same refusal is handled by path: chat completions resends without tools, Anthropic
        // ends the turn with an error after one request, leaving the second scripted answer
        // unused.
        QTest::newRow("chat") << int(Path::Chat) << true;
        QTest::newRow("anthropic") << int(Path::Anthropic) << false;
    }
    void toolsUnsupported()
    {
        QFETCH(int, path);
        QFETCH(bool, fallsBack);
        const Path p = Path(path);
        m_server->answers = {LoopbackAiServer::status(400, "{\"error\":{\"message\":\"tools is not supported by this model\"}}"),
                             LoopbackAiServer::sse(chatscript::round(p, QStringLiteral("纯文字")))};
        Trace trace;
        RUN_TURN(session, request(p), trace, 20000);
        if (!fallsBack) {
            QCOMPARE(session->record().end, AiTurnEnd::Error);
            QCOMPARE(m_server->requests.size(), 1);
            return;
        }
        QCOMPARE(session->record().end, AiTurnEnd::Completed);
        QCOMPARE(m_server->requests.size(), 2);
        QVERIFY(body(*m_server, 0).contains("tools"));
        QVERIFY(!body(*m_server, 1).contains("tools"));
        // The resend belongs to the same round, so the notice and the answer end up in one text
        // and no empty round is recorded.
        QCOMPARE(session->record().rounds.size(), 1);
        QVERIFY(session->record().rounds[0].text.startsWith(QStringLiteral("> 说明：当前模型（或服务）不支持工具调用")));
        QVERIFY(session->record().rounds[0].text.endsWith(QStringLiteral("纯文字")));
    }

    // The service fails after some text: the turn is an error and keeps the text.
    void failedResponseAfterText_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("text");
        QTest::newRow("anthropic error event") << int(Path::Anthropic) << "anthropic_error.sse" << "Partial";
        QTest::newRow("responses failed") << int(Path::Responses) << "responses_failed.sse" << "Hel";
    }
    void failedResponseAfterText()
    {
        QFETCH(int, path);
        QFETCH(QString, fixture);
        QFETCH(QString, text);
        // A scripted failure inside a stream that began normally: the text before it was already
        // shown, so the record must keep it although the turn ends with error and not with done.
        m_server->answers = {LoopbackAiServer::sse(aitest::fixture(fixture))};
        Trace trace;
        RUN_TURN(session, request(Path(path)), trace, 20000);
        QCOMPARE(session->record().end, AiTurnEnd::Error);
        QCOMPARE(session->record().rounds[0].text, text);
        QCOMPARE(trace.count("done:"), 0);
        QCOMPARE(trace.count("error:"), 1);
    }

    void clipboardTextsStayPrivate()
    {
        m_server->answers = {
            LoopbackAiServer::sse(chatscript::round(Path::Anthropic, QString(), {Call{"c", "clipboard_get", {}}})),
            LoopbackAiServer::sse(chatscript::round(Path::Anthropic, QStringLiteral("ok")))};
        // Registered before RUN_TURN, which builds the request with its list of tools. The handler
        // returns an ordinary text result; it is the tool's name that makes the record treat it as
        // private, so this must be exactly "clipboard_get".
        registerTool("clipboard_get", 0, [](const QJsonObject &) { return mcptools::mcpOkText("my password 123"); });
        Trace trace;
        RUN_TURN(session, request(Path::Anthropic), trace, 20000);
        const QString json = session->record().toJsonString();
        QVERIFY(!json.contains(QStringLiteral("password 123")));
        // The record keeps the length in place of the text: "my password 123" has 2 + 1 + 8 + 1 +
        // 3 = 15 characters.
        QCOMPARE(session->record().rounds[0].steps[0].result, QStringLiteral("15 字"));
        // The model itself still gets the clipboard's text.
        QVERIFY(m_server->requests[1].body.contains("my password 123"));
    }

    void noKeyEndsAtOnce()
    {
        AiRequest r = request(Path::Anthropic);
        r.apiKey.clear();
        // init() has put the key sk-test in the profile. The flag goes with the emptied key, and
        // the turn must fail with the missing-key text instead of going out with the profile's
        // key.
        r.explicitKey = true;
        Trace trace;
        AiChatSession session;
        trace.attach(&session);
        session.start(r);
        QCOMPARE(trace.ends, 1); // before start() returned
        QCOMPARE(session.record().end, AiTurnEnd::Error);
        QCOMPARE(session.record().error, AiApiService::missingKeyText());
        QCOMPARE(m_server->requests.size(), 0);
    }

    void abortEndsSilently_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::newRow("while streaming") << "streaming";
        QTest::newRow("in the client's back-off") << "back-off";
        QTest::newRow("in a tool's retry wait") << "retry wait";
        QTest::newRow("while a tool waits") << "tool";
    }
    void abortEndsSilently()
    {
        QFETCH(QString, stage);
        auto session = std::make_unique<AiChatSession>();
        Trace trace;
        trace.attach(session.get());
        // Must exist before start(), because the back-off stage recognises its moment by a line in
        // the log.
        test::MessageCapture log;
        if (stage == QLatin1String("streaming")) {
            // The reply is cut after 150 bytes and the connection left open, so some text arrives
            // but the round cannot finish; the abort then meets a stream that is still running.
            LoopbackAiServer::Answer open = LoopbackAiServer::sse(chatscript::round(Path::Chat, QStringLiteral("abcdef")).left(150));
            open.holdOpen = true;
            m_server->answers = {open};
            session->start(request(Path::Chat));
            QTRY_VERIFY(trace.count("text:") > 0);
        } else if (stage == QLatin1String("back-off")) {
            m_server->answers = {LoopbackAiServer::status(429), LoopbackAiServer::sse(chatscript::round(Path::Chat, "x"))};
            session->start(request(Path::Chat));
            QTRY_VERIFY(log.contains(QStringLiteral("AI request · failed, trying again after a pause")));
        } else if (stage == QLatin1String("retry wait")) {
            // Aborts from inside the wait, with the session's own code on the stack. When control
            // returns there the session must notice and neither call the tool again nor send a
            // result.
            AiChatSession::setRetryWaitForTesting([&session](int) { session->abort(); });
            m_server->answers = {
                LoopbackAiServer::sse(chatscript::round(Path::Chat, QString(), {Call{"c", "fake_yield", {{"ms", 1000}}}}))};
            session->start(request(Path::Chat));
            QTRY_VERIFY(session->isFinished());
        } else {
            // Aborts while the first of two calls is being run. Its result must be dropped and the
            // second call, fake_text, must not start.
            m_duringSlowTool = [&session] { session->abort(); };
            m_server->answers = {LoopbackAiServer::sse(chatscript::round(Path::Chat, QString(),
                                                                         {Call{"c1", "fake_slow", {}}, Call{"c2", "fake_text", {}}}))};
            session->start(request(Path::Chat));
            QTRY_VERIFY(session->isFinished());
        }
        // The first abort for the streaming and back-off stages. In the two others the hook has
        // already aborted, so here it must have no effect.
        session->abort();
        QCOMPARE(session->record().end, AiTurnEnd::Stopped);
        // The whole request is gone, a waiting retry with it: nothing can come later.
        // (After the finished chunk the reply may still be closing by itself.)
        if (stage == QLatin1String("streaming") || stage == QLatin1String("back-off"))
            QCOMPARE(AiApiService::instance().activeCount(), 0);
        QTRY_COMPARE(AiApiService::instance().activeCount(), 0);
        if (stage == QLatin1String("back-off")) {
            // The retry was due `delay` ms after the 429: once every timer due by then
            // has fired, a retry still waiting would have been sent (and logged).
            const QString backoff = log.matching(QStringLiteral("trying again after a pause")).value(0);
            // With no match toInt() gives 0, and waiting 0 ms would prove nothing about the retry;
            // the next line turns that into a failure that shows the log line.
            const int delay =
                QRegularExpression(QStringLiteral("delay = (\\d+) ms")).match(backoff).captured(1).toInt();
            QVERIFY2(delay > 0, qPrintable(backoff));
            QVERIFY(test::passTimersDueWithin(delay));
            // The client logs one such line for each request it sends, so a single line means that
            // the retry was not sent.
            QCOMPARE(log.matching(QStringLiteral("AI request · provider =")).size(), 1);
        }
        // Gives work and events still queued a chance to arrive before the checks that nothing
        // more came; without it they could pass merely by being early.
        QVERIFY(test::settleBackgroundWork());
        QCoreApplication::processEvents();
        // An abort raises neither done nor error: whoever calls abort() must not wait for an end
        // signal, but read isFinished() and the record.
        QCOMPARE(trace.ends, 0);
        QCOMPARE(trace.count("finish:"), 0);
        QCOMPARE(trace.count("round:"), 1);
        QCOMPARE(m_server->requests.size(), 1);
        // In the retry wait the tool had run once before the abort; a second run would mean that
        // the wait went on after it.
        QCOMPARE(m_calls.value("fake_yield"), stage == QLatin1String("retry wait") ? 1 : 0);
        QCOMPARE(m_calls.value("fake_text"), 0); // the call after the slow one never ran
        if (stage == QLatin1String("streaming"))
            QVERIFY(!session->record().rounds[0].text.isEmpty());
        // A call interrupted by the abort leaves no step, even if its handler ran, so the record
        // lists completed calls only.
        QVERIFY(session->record().rounds[0].steps.isEmpty());
        // A second abort changes nothing.
        const AiTurnRecord before = session->record();
        session->abort();
        QCOMPARE(session->record(), before);
    }
};

// The pictures are QPixmaps, which need a GUI application object; QTEST_MAIN creates it before the
// tests run.
QTEST_MAIN(TestAiChatSession)
#include "tst_aichatsession.moc"
