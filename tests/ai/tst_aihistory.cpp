// The token estimate and the budgeting of a chat request's history: what is kept
// under a budget, by whole units, in each of the three wire formats.

#include "ai/aihistory.h"
#include "ai/tokenlimits.h"
#include "config/configmanager.h"

#include <QJsonDocument>
#include <QTest>

using namespace vorpix;
using aiprofile::HistoryItem;

namespace {

// The Part's figure, written out here: half a token per byte of the compact content
// and the role, plus 8.
quint32 tokensOf(const QString &role, const QJsonValue &content, quint32 extra = 0)
{
    const QByteArray json = QJsonDocument(QJsonArray{content}).toJson(QJsonDocument::Compact);
    return quint32((json.size() - 2 + role.toUtf8().size()) / 2 + 8) + extra;
}

HistoryItem plain(const QString &role, const QString &text)
{
    return HistoryItem{role, text, 0};
}

HistoryItem block(const QString &role, const QString &type)
{
    return HistoryItem{role, QJsonArray{QJsonObject{{"type", type}, {"pad", QString(40, u'p')}}}, 0};
}

QJsonObject anthropicCall(const QString &id)
{
    return QJsonObject{{"role", "assistant"},
                       {"content", QJsonArray{QJsonObject{{"type", "tool_use"}, {"id", id}, {"name", "click"},
                                                          {"input", QJsonObject{{"x", 1}}}}}}};
}

QJsonObject anthropicResult(const QString &id, const QString &pngData = QString())
{
    QJsonArray inner{QJsonObject{{"type", "text"}, {"text", "done"}}};
    if (!pngData.isEmpty())
        inner.append(QJsonObject{{"type", "image"},
                                 {"source", QJsonObject{{"type", "base64"}, {"media_type", "image/png"}, {"data", pngData}}}});
    return QJsonObject{{"role", "user"},
                       {"content", QJsonArray{QJsonObject{{"type", "tool_result"}, {"tool_use_id", id}, {"content", inner}}}}};
}

AiMessage msg(int role, const QString &text)
{
    return AiMessage{role, text, QPixmap()};
}

void useProfile(const QString &preset, const QString &model, std::optional<quint32> endpointWindow = std::nullopt,
                std::optional<quint32> endpointOutput = std::nullopt, std::optional<quint32> userWindow = std::nullopt)
{
    AiProfile p;
    p.id = QStringLiteral("p1");
    p.preset = preset;
    p.provider = QStringLiteral("custom");
    p.model = model;
    p.endpointContextWindow = endpointWindow;
    p.endpointMaxOutput = endpointOutput;
    p.userContextWindow = userWindow;
    ConfigManager::instance().setAiProfiles({p});
    ConfigManager::instance().setActiveAiProfileId(p.id);
}

} // namespace

class TestAiHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void estimateExamples()
    {
        QCOMPARE(aiprofile::messageTokens(plain("user", "hello")), 13u);
        HistoryItem image{"user", QJsonArray{QJsonObject{{"type", "image"}}}, 1600};
        QCOMPARE(aiprofile::messageTokens(image), tokensOf("user", image.content) + 1600);
        QCOMPARE(aiprofile::estimateTokens({plain("user", "hello"), plain("user", "hello")}), 26u);
        QCOMPARE(aiprofile::retryBudget({plain("user", "hello"), plain("user", "hello"), plain("user", "hello")}), 19u);
        HistoryItem huge{"user", "x", 4294967290u};
        QCOMPARE(aiprofile::estimateTokens({huge, huge}), 4294967295u); // saturates
    }

    void historyBudget_data()
    {
        QTest::addColumn<int>("window"); // -1: unknown
        QTest::addColumn<int>("maxOutput");
        QTest::addColumn<int>("budget"); // -1: none
        QTest::newRow("200k") << 200000 << 2048 << 189760;
        QTest::newRow("below the reserve") << 10000 << 2048 << 0;
        QTest::newRow("answer fills the window") << 4096 << 4096 << 0;
        QTest::newRow("unknown window") << -1 << 2048 << -1;
    }
    void historyBudget()
    {
        QFETCH(int, window);
        QFETCH(int, maxOutput);
        QFETCH(int, budget);
        const auto limits = aiprofile::TokenLimits::make(window < 0 ? std::nullopt : std::optional<quint32>(window),
                                                         std::nullopt, aiprofile::LimitSource::User);
        const auto got = aiprofile::historyBudget(&limits, quint32(maxOutput));
        QCOMPARE(got.has_value(), budget >= 0);
        if (budget >= 0)
            QCOMPARE(*got, quint32(budget));
        QVERIFY(!aiprofile::historyBudget(nullptr, 0));
    }

    void trimHistoryRules()
    {
        // Everything fits: every index, also an empty history under a zero budget.
        QCOMPARE(aiprofile::trimHistory({}, 0u).kept, QList<int>{});
        const QList<HistoryItem> chat{plain("user", "first question"), plain("assistant", "answer"),
                                      plain("user", "next"), block("assistant", "tool_use")};
        QCOMPARE(aiprofile::trimHistory(chat, std::nullopt).kept, (QList<int>{0, 1, 2, 3}));
        QCOMPARE(aiprofile::trimHistory(chat, 100000u).kept, (QList<int>{0, 1, 2, 3}));

        // One token short: the small first question is pinned (and counted again inside
        // the window), so the window holds the last two; the unanswered call at the end
        // goes as well.
        const quint32 all = aiprofile::estimateTokens(chat);
        aiprofile::TrimResult r = aiprofile::trimHistory(chat, all - 1);
        QCOMPARE(r.kept, (QList<int>{0, 2}));
        QCOMPARE(r.dropped, 2);

        // The window never starts with a tool result whose call was cut off.
        const QList<HistoryItem> rounds{plain("user", QString(300, u'q')), block("assistant", "tool_use"),
                                        block("user", "tool_result"), plain("assistant", "ok")};
        const quint32 lastTwo = tokensOf("user", rounds[2].content) + tokensOf("assistant", "ok");
        r = aiprofile::trimHistory(rounds, lastTwo);
        QCOMPARE(r.kept, QList<int>{3}); // the big question is not pinned, the result is skipped
        QCOMPARE(r.dropped, 3);

        // Even the newest message is over the budget: the newest item without tool blocks.
        const QList<HistoryItem> big{plain("user", "a"), plain("assistant", QString(500, u'b')),
                                     block("user", "tool_result")};
        r = aiprofile::trimHistory(big, 20u);
        QCOMPARE(r.kept, QList<int>{1});
        QCOMPARE(r.dropped, 2);
        r = aiprofile::trimHistory({block("assistant", "tool_use"), block("user", "tool_result")}, 1u);
        QVERIFY(r.kept.isEmpty());
        QCOMPARE(r.dropped, 2);
    }

    void unitsAreNeverSplit_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QJsonArray>("raw");
        QTest::addColumn<int>("units");
        // Responses: two calls, then their two outputs, are two units.
        QTest::newRow("responses") << int(aihistory::RawFormat::OpenAiResponses)
                                   << QJsonArray{QJsonObject{{"type", "function_call"}, {"call_id", "a"}, {"arguments", "{}"}},
                                                 QJsonObject{{"type", "function_call"}, {"call_id", "b"}, {"arguments", "{}"}},
                                                 QJsonObject{{"type", "function_call_output"}, {"call_id", "a"}, {"output", "x"}},
                                                 QJsonObject{{"type", "function_call_output"}, {"call_id", "b"}, {"output", "y"}}}
                                   << 2;
        // Chat completions: the call, then two tool messages and the images message.
        QTest::newRow("chat") << int(aihistory::RawFormat::OpenAiChat)
                              << QJsonArray{QJsonObject{{"role", "assistant"}, {"content", ""},
                                                        {"tool_calls", QJsonArray{QJsonObject{{"id", "a"}, {"type", "function"}}}}},
                                            QJsonObject{{"role", "tool"}, {"tool_call_id", "a"}, {"content", "x"}},
                                            QJsonObject{{"role", "tool"}, {"tool_call_id", "b"}, {"content", "y"}},
                                            QJsonObject{{"role", "user"},
                                                        {"content", QJsonArray{QJsonObject{{"type", "image_url"}}}}}}
                              << 2;
        QTest::newRow("anthropic") << int(aihistory::RawFormat::Anthropic)
                                   << QJsonArray{anthropicCall("a"), anthropicResult("a")} << 2;
    }
    void unitsAreNeverSplit()
    {
        QFETCH(int, format);
        QFETCH(QJsonArray, raw);
        QFETCH(int, units);
        const auto fmt = aihistory::RawFormat(format);
        AiRequest request;
        request.messages = {msg(0, QString(4000, u'o')), msg(1, QString(4000, u'a')), msg(0, QStringLiteral("now"))};
        request.rawTurns = raw;
        // Room for the newest question and the rounds, not for the old exchange.
        AiRequest onlyNew;
        onlyNew.messages = {msg(0, QStringLiteral("now"))};
        onlyNew.rawTurns = raw;
        const quint32 budget = aihistory::estimate(onlyNew, fmt) + 10;
        const int dropped = aihistory::trim(request, fmt, budget);
        QCOMPARE(dropped, 2); // the old question and answer, each one unit
        QCOMPARE(request.messages.size(), 1);
        QCOMPARE(request.messages.first().text, QStringLiteral("now"));
        QCOMPARE(request.rawTurns, raw); // every raw item kept, none separated
        // With no room at all, the newest question stays alone: its rounds go, each of
        // their units whole.
        AiRequest again = onlyNew;
        QCOMPARE(aihistory::trim(again, fmt, 1), units);
        QCOMPARE(again.messages.size(), 1);
        QCOMPARE(again.messages.first().text, QStringLiteral("now"));
        QCOMPARE(again.rawTurns, QJsonArray());
    }

    void imagesCountFlat()
    {
        AiRequest request;
        QPixmap pix(4000, 3000);
        pix.fill(Qt::red);
        request.messages = {AiMessage{0, QStringLiteral("look"), pix}};
        const QJsonArray content{QJsonObject{{"type", "image"}}, QJsonObject{{"type", "text"}, {"text", "look"}}};
        QCOMPARE(aihistory::estimate(request, aihistory::RawFormat::Anthropic), tokensOf("user", content, 1600));

        AiRequest shots;
        const QString data(100000, u'A');
        const auto resultBlock = [&data](const char *id) {
            return anthropicResult(QLatin1String(id), data).value("content").toArray().first();
        };
        shots.rawTurns = {QJsonObject{{"role", "user"},
                                      {"content", QJsonArray{resultBlock("a"), resultBlock("b"), resultBlock("c")}}}};
        const quint32 estimate = aihistory::estimate(shots, aihistory::RawFormat::Anthropic);
        QVERIFY(estimate > 4800);
        QVERIFY(estimate < 4800 + 400); // the data is never measured
    }

    void newestQuestionIsPutBack()
    {
        // The current turn's tool rounds fill the window and the question falls out.
        const auto fmt = aihistory::RawFormat::Anthropic;
        QJsonArray raw;
        for (int i = 0; i < 6; ++i)
            raw << anthropicCall(QString::number(i)) << anthropicResult(QString::number(i));
        AiRequest rounds;
        rounds.rawTurns = raw;
        const quint32 roundsCost = aihistory::estimate(rounds, fmt);
        const QString question = QStringLiteral("open the settings");
        const quint32 questionCost = tokensOf("user", question);
        const quint32 budget = std::max(roundsCost - questionCost, questionCost * 4);

        AiRequest request;
        request.messages = {msg(0, QString(2000, u'x')), msg(1, QString(2000, u'y')), msg(0, question)};
        request.rawTurns = raw;
        aihistory::trim(request, fmt, budget);
        QCOMPARE(request.messages.size(), 1);
        QCOMPARE(request.messages.first().text, question);
        QVERIFY(!request.rawTurns.isEmpty());
        // The kept history starts with a plain user message: the question, then results
        // whose call was dropped would come first otherwise.
        QCOMPARE(request.rawTurns.first().toObject().value("role").toString(), QStringLiteral("assistant"));

        // A question larger than a quarter of the budget stays out; with no plain question
        // kept at all, the newest rounds stay as they are, starting with a call.
        AiRequest bigQuestion;
        bigQuestion.messages = {msg(0, QString(3000, u'q'))};
        bigQuestion.rawTurns = raw;
        QVERIFY(aihistory::trim(bigQuestion, fmt, roundsCost / 2) > 1);
        QVERIFY(bigQuestion.messages.isEmpty());
        QVERIFY(!bigQuestion.rawTurns.isEmpty());
        QCOMPARE(bigQuestion.rawTurns.first().toObject().value("role").toString(), QStringLiteral("assistant"));

        // Kept units that lead with anything but a plain question are dropped up to it.
        AiRequest stray;
        stray.messages = {msg(0, QString(3000, u'q')), msg(1, QStringLiteral("ans")), msg(0, QStringLiteral("q"))};
        QCOMPARE(aihistory::trim(stray, fmt, tokensOf("assistant", "ans") + tokensOf("user", "q")), 2);
        QCOMPARE(stray.messages.size(), 1);
        QCOMPARE(stray.messages.first().text, QStringLiteral("q"));
    }

    void fittingRequestIsUntouched()
    {
        AiRequest request;
        request.messages = {msg(1, QStringLiteral("stray answer first")), msg(0, QStringLiteral("q"))};
        const AiRequest before = request;
        QCOMPARE(aihistory::trim(request, aihistory::RawFormat::Anthropic, 100000u), 0);
        QCOMPARE(request.messages.size(), before.messages.size());
        QCOMPARE(aihistory::trim(request, aihistory::RawFormat::Anthropic, std::nullopt), 0);
    }

    void proactiveBudget()
    {
        // No window known for the model: no budget, so nothing is ever trimmed.
        useProfile(QStringLiteral("qwen"), QStringLiteral("qwen-plus"));
        AiRequest request;
        QVERIFY(!aihistory::proactiveBudget(request));

        // The endpoint's figures belong to the profile's own model.
        useProfile(QStringLiteral("zhipu"), QStringLiteral("glm-4.6"), 50000u, 4096u);
        request.model = QStringLiteral("glm-4.6");
        QCOMPARE(aihistory::proactiveBudget(request), std::optional<quint32>(50000 - 2048 - 8192));
        request.model = QStringLiteral("glm-5"); // the catalogue's 200000, not the endpoint's 50000
        QCOMPARE(aihistory::proactiveBudget(request), std::optional<quint32>(189760));

        // What the user typed stays for any model.
        useProfile(QStringLiteral("zhipu"), QStringLiteral("glm-4.6"), 50000u, 4096u, 30000u);
        QCOMPARE(aihistory::proactiveBudget(request), std::optional<quint32>(30000 - 2048 - 8192));
    }
};

QTEST_MAIN(TestAiHistory)
#include "tst_aihistory.moc"
