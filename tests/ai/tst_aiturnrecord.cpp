// The stored record of a chat turn: its JSON, the redaction of tool arguments, the
// gate a refusal names, and the queries the turn card reads.

#include "ai/aiturnrecord.h"

#include <QJsonDocument>
#include <QTest>

using namespace vorpix;

namespace {

// Gives every step the same name, args and duration, so a caller varies just the id, the state and
// the result.
AiToolStep step(const QString &id, AiToolStep::State state, const QString &result = QStringLiteral("ok"))
{
    AiToolStep s;
    s.id = id;
    s.name = QStringLiteral("click");
    s.args = QStringLiteral("{\"x\":1}");
    s.result = result;
    s.state = state;
    s.ms = 42;
    return s;
}

} // namespace

// Each slot whose name ends in _data fills a table, and the slot of the same name without the
// suffix runs once per row. No slot needs a server or an event loop; the records are built in
// place or parsed from literals.
class TestAiTurnRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Compares the whole record with its read-back copy. A field left at its default here would
    // compare equal even if the JSON lost it, so a new field needs a non-default value in this
    // record.
    void roundTripKeepsEveryField()
    {
        AiTurnRecord r;
        r.end = AiTurnEnd::Error;
        r.error = QStringLiteral("AI 请求失败 · boom");
        r.model = QStringLiteral("claude-x");
        r.ms = 5'000'000'000LL; // beyond 32 bits
        r.tokensIn = 1200;
        r.tokensOut = 300;
        AiTurnRound first;
        first.text = QStringLiteral("先截图。");
        AiToolStep denied = step(QStringLiteral("t1"), AiToolStep::Denied, QStringLiteral("Automation is not armed."));
        denied.gate = QStringLiteral("automation");
        AiToolStep shot = step(QStringLiteral("t2"), AiToolStep::Ok);
        // Two ids rather than one, so that both the order and the length of the list have to
        // survive.
        shot.shots = {7, 9};
        first.steps = {denied, shot};
        r.rounds = {first, AiTurnRound{QStringLiteral("答案"), {}}};
        r.grantAnswered = true;
        const QString json = r.toJsonString();
        // The stored form is a single line: a line break inside a text may appear only as the
        // escape \n, never as a raw character.
        QVERIFY(!json.contains(u'\n'));
        const auto back = AiTurnRecord::fromJsonString(json);
        // A failed QVERIFY returns from the slot, so the dereference below is not reached with an
        // empty optional.
        QVERIFY(back);
        QCOMPARE(*back, r);
    }

    void optionalKeysAreLeftOut()
    {
        AiTurnRecord r;
        r.end = AiTurnEnd::Completed;
        r.rounds = {AiTurnRound{QStringLiteral("a"), {step(QStringLiteral("t1"), AiToolStep::Ok)}}};
        const QJsonObject o = r.toJson();
        QCOMPARE(o.value("v").toInt(), 1);
        QCOMPARE(o.value("end").toString(), QStringLiteral("completed"));
        QVERIFY(!o.contains("error"));
        QVERIFY(!o.contains("grantAnswered"));
        // QJsonArray::first() on an empty array gives an undefined value, which turns into an
        // empty object. The two "not contained" checks would then pass for nothing; the comparison
        // of args below shows that a real step was reached.
        const QJsonObject s = o.value("rounds").toArray().first().toObject().value("steps").toArray().first().toObject();
        QVERIFY(!s.contains("gate"));
        QVERIFY(!s.contains("shots"));
        QCOMPARE(s.value("args").toString(), QStringLiteral("{\"x\":1}")); // a string, not an object
        // A record without rounds must still be readable. The size check alone would also pass if
        // the key were missing, so the text is read back as well.
        AiTurnRecord empty;
        QCOMPARE(empty.toJson().value("rounds").toArray().size(), 0);
        QVERIFY(AiTurnRecord::fromJsonString(empty.toJsonString())->rounds.isEmpty());
    }

    // Rows with accepted = false carry filler in the last three columns, since reading() returns
    // before it fetches them. An empty stepState means the row has no step to look at.
    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("end");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("stepState");
        // A missing end reads as "running" and a missing ms as 0; neither makes the record
        // unreadable.
        QTest::newRow("minimal") << R"({"v":1,"rounds":[]})" << true << "running" << qint64(0) << "";
        // JSON has one number type, so 1.0 is the same version as 1. The next three rows show that
        // another number, a string or no version at all refuses the whole text.
        QTest::newRow("v as 1.0") << R"({"v":1.0,"end":"stopped","rounds":[]})" << true << "stopped" << qint64(0) << "";
        QTest::newRow("v 2") << R"({"v":2,"rounds":[]})" << false << "" << qint64(0) << "";
        QTest::newRow("v as string") << R"({"v":"1","rounds":[]})" << false << "" << qint64(0) << "";
        QTest::newRow("no v") << R"({"rounds":[]})" << false << "" << qint64(0) << "";
        QTest::newRow("rounds not an array") << R"({"v":1,"rounds":{}})" << false << "" << qint64(0) << "";
        QTest::newRow("not an object") << R"([1,2])" << false << "" << qint64(0) << "";
        QTest::newRow("not json") << "plain answer text" << false << "" << qint64(0) << "";
        QTest::newRow("blank") << "  \n " << false << "" << qint64(0) << "";
        // End names are matched case-sensitively, and an unknown one falls back to "running"
        // instead of refusing the record.
        QTest::newRow("end in other case") << R"({"v":1,"end":"Completed","rounds":[]})" << true << "running" << qint64(0) << "";
        // A fractional number is not rounded or truncated to 1; it counts as no value and gives 0.
        QTest::newRow("ms fractional") << R"({"v":1,"ms":1.5,"rounds":[]})" << true << "running" << qint64(0) << "";
        QTest::newRow("loop limit") << R"({"v":1,"end":"loop_limit","ms":77,"rounds":[]})" << true << "loop_limit" << qint64(77) << "";
        QTest::newRow("state OK") << R"({"v":1,"rounds":[{"steps":[{"state":"OK"}]}]})" << true << "running" << qint64(0) << "running";
        QTest::newRow("state denied") << R"({"v":1,"rounds":[{"steps":[{"state":"denied"}]}]})" << true << "running" << qint64(0) << "denied";
        // Something that is not an object still yields a step with default values, in state
        // "running", so the step count stays as stored.
        QTest::newRow("non-object step") << R"({"v":1,"rounds":[{"steps":[3]}]})" << true << "running" << qint64(0) << "running";
    }
    void reading()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        const auto r = AiTurnRecord::fromJsonString(text);
        QCOMPARE(r.has_value(), accepted);
        // A refused text has no record, so everything below may dereference r only after this
        // return.
        if (!accepted)
            return;
        QFETCH(QString, end);
        QFETCH(qint64, ms);
        QFETCH(QString, stepState);
        QCOMPARE(AiTurnRecord::endToString(r->end), end);
        QCOMPARE(r->ms, ms);
        // The guard also keeps first() away from the empty lists of the rows without steps.
        if (!stepState.isEmpty()) {
            AiTurnRecord one;
            // The step is put into a fresh record and written out again, because the name of its
            // state is read here from the JSON.
            one.rounds = {AiTurnRound{QString(), {r->rounds.first().steps.first()}}};
            const QJsonObject written = one.toJson();
            const QString state = written.value("rounds")[0]["steps"][0]["state"].toString();
            QCOMPARE(state, stepState);
        }
    }

    void shotsReadLeniently()
    {
        const auto r = AiTurnRecord::fromJsonString(R"({"v":1,"rounds":[{"text":"x","steps":[{"shots":[5,"a",2.5,9]}]}]})");
        QVERIFY(r);
        // Bad entries become 0 and are not dropped: "a" and 2.5 leave zeros in their places, so 9
        // is still the fourth entry.
        QCOMPARE(r->rounds.first().steps.first().shots, (QList<qint64>{5, 0, 0, 9}));
    }

    // What the history keeps of a turn: the rounds' texts together within the bound,
    // each cut one saying how much of how much it keeps; the rest as it was.
    void boundedForStorage_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("bound");
        QTest::addColumn<QStringList>("kept");
        // 3 + 2 characters make exactly 5, so the bound is inclusive and nothing is marked as cut.
        QTest::newRow("within") << QStringList{"abc", "de"} << 5 << QStringList{"abc", "de"};
        // The bound is spent from the first round on: "ab" takes 2 of 5, which leaves 3 of the 6
        // characters of the second text. The notice itself is not counted against the bound.
        QTest::newRow("the answer cut") << QStringList{"ab", "cdefgh"} << 5
                                        << QStringList{"ab", "cde\n\n…（回答太长，这里只保存了开头一部分，原文共 6 字）"};
        // The first text uses up all 4 characters. The second round stays in the list with the
        // notice alone, so its steps keep their place.
        QTest::newRow("nothing left for the last")
            << QStringList{"abcdef", "gh"} << 4
            << QStringList{"abcd\n\n…（回答太长，这里只保存了开头一部分，原文共 6 字）",
                           "\n\n…（回答太长，这里只保存了开头一部分，原文共 2 字）"};
    }
    void boundedForStorage()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, bound);
        QFETCH(QStringList, kept);
        AiTurnRecord r;
        r.end = AiTurnEnd::Completed;
        r.model = QStringLiteral("m");
        // This local hides the helper function step() for the rest of the slot.
        AiToolStep step;
        step.id = QStringLiteral("c1");
        step.name = QStringLiteral("click");
        for (const QString &t : texts)
            r.rounds.append(AiTurnRound{t, {step}});
        const AiTurnRecord b = r.boundedForStorage(bound);
        QStringList got;
        for (const AiTurnRound &round : b.rounds) {
            got << round.text;
            // Steps are neither cut nor counted, even in a round whose text was shortened.
            QCOMPARE(round.steps, QList<AiToolStep>{step});
        }
        // Comparing the whole list also checks that no round was dropped or moved.
        QCOMPARE(got, kept);
        QCOMPARE(b.model, r.model);
        QCOMPARE(b.end, r.end);
    }

    // QJsonObject keeps its keys sorted, so the expected texts list them alphabetically whatever
    // the order in args. An empty tool name applies the key rules alone.
    void sanitizeArgs_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "" << R"({"x":10,"ok":true,"n":null})" << R"({"n":null,"ok":true,"x":10})";
        QTest::newRow("password") << "" << R"({"password":"hunter2"})" << R"({"password":"[REDACTED]"})";
        // The match is on a part of the key, so max_tokens is hidden because it contains "token",
        // even though its value is just a number.
        QTest::newRow("substring token") << "" << R"({"max_tokens":5})" << R"({"max_tokens":"[REDACTED]"})";
        // A null has nothing to hide and stays, which still shows that the argument was passed as
        // null. Any other value, such as the object in the next row, is replaced as a whole.
        QTest::newRow("null secret kept") << "" << R"({"apiKey":null})" << R"({"apiKey":null})";
        QTest::newRow("object secret") << "" << R"({"apiKey":{"a":1}})" << R"({"apiKey":"[REDACTED]"})";
        // Keys are judged, not values: the word "token" as an array element is left alone.
        QTest::newRow("array elements") << "" << R"({"items":["token"]})" << R"({"items":["token"]})";
        // The search goes down through arrays and objects, and ignores case.
        QTest::newRow("nested key") << "" << R"({"h":[{"Authorization":"Bearer x"}]})" << R"({"h":[{"Authorization":"[REDACTED]"}]})";
        QTest::newRow("cookie") << "" << R"({"Cookie":"sid=1"})" << R"({"Cookie":"[REDACTED]"})";
        QTest::newRow("ends in _key") << "" << R"({"private_key":"k"})" << R"({"private_key":"[REDACTED]"})";
        QTest::newRow("ends in -key") << "" << R"({"x-access-key":"k"})" << R"({"x-access-key":"[REDACTED]"})";
        // The suffix rule needs "_key" or "-key"; a bare "key" names the pressed key here and has
        // to stay readable.
        QTest::newRow("a key press stays") << "press_key" << R"({"key":"ctrl+s"})" << R"({"key":"ctrl+s"})";
        // For the tools that enter text, the text is replaced by its length, whatever it holds:
        // "hunter2" becomes 7 characters. The same key under click_text, in the last row, is kept.
        QTest::newRow("typed password") << "type_text" << R"({"text":"hunter2","submit":true})" << R"({"submit":true,"text":"7 字"})";
        QTest::newRow("typed into element") << "type_into_element" << R"({"element_id":"el_3","text":"秘密"})"
                                            << R"({"element_id":"el_3","text":"2 字"})";
        QTest::newRow("clipboard set") << "clipboard_set" << R"({"text":"abc"})" << R"({"text":"3 字"})";
        QTest::newRow("other tool keeps text") << "click_text" << R"({"text":"Save"})" << R"({"text":"Save"})";
    }
    void sanitizeArgs()
    {
        QFETCH(QString, tool);
        QFETCH(QString, args);
        QFETCH(QString, expected);
        QCOMPARE(AiTurnRecord::sanitizeArgs(QJsonDocument::fromJson(args.toUtf8()).object(), tool), expected);
    }

    void longTextsAreClipped()
    {
        // A single string is cut to its first 200 characters, and the note names the original 300.
        // The note is inside the quotes, so this result is still valid JSON.
        const QString s300(300, u'a');
        QCOMPARE(AiTurnRecord::sanitizeArgs(QJsonObject{{"q", s300}}),
                 QStringLiteral("{\"q\":\"%1…(共 300 字)\"}").arg(QString(200, u'a')));
        // Each value has 150 characters, short enough to escape the cut of single strings, so the
        // total length alone triggers the second cut. An entry takes 158 characters; with 39
        // commas and 2 braces the whole is 6361.
        QJsonObject many;
        // The two-digit padding makes the sorted order equal the numeric one, so k00 comes first.
        for (int i = 0; i < 40; ++i)
            many.insert(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), QString(150, u'b'));
        const QString clipped = AiTurnRecord::sanitizeArgs(many);
        QVERIFY(clipped.startsWith(QStringLiteral("{\"k00\":\"bbb")));
        QVERIFY(clipped.endsWith(QStringLiteral("…(共 %1 字)")
                                     .arg(QJsonDocument(many).toJson(QJsonDocument::Compact).size())));
        // Exactly 2000 characters come before the note. This cut ignores the structure, so the
        // result is no longer parseable JSON.
        QCOMPARE(clipped.indexOf(QStringLiteral("…(共")), 2000);
    }

    // The gate is worked out from the wording of the refusal, so a changed message can lose its
    // gate. These rows pin the phrases that must be recognised.
    void deniedGate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gate");
        QTest::newRow("not armed") << "Automation is not armed. Ask the user…" << "automation";
        QTest::newRow("disabled") << "Mouse/keyboard automation via AI is disabled by the user." << "automation";
        // This text also begins with "Screen", yet it must not be taken for the screenshot gate.
        QTest::newRow("recording") << "Screen RECORDING via AI is disabled (this one is OFF" << "recording";
        QTest::newRow("screenshot") << "Screenshot via AI is disabled by the user." << "screenshot";
        QTest::newRow("screenshot access") << "Screenshot access via AI is disabled by the user." << "screenshot";
        QTest::newRow("screen read") << "Refused: reading what is on the screen via AI is disabled by the user — "
                                        "list_visible_windows hands over" << "screenshot";
        QTest::newRow("delete") << "Delete via AI is disabled by the user." << "delete";
        // A failure that is no refusal gives an empty gate.
        QTest::newRow("other failure") << "Unknown tool: nope" << "";
    }
    void deniedGate()
    {
        QFETCH(QString, text);
        QFETCH(QString, gate);
        QCOMPARE(AiTurnRecord::deniedGate(text), gate);
    }

    void queries()
    {
        AiTurnRecord r;
        QVERIFY(r.answerText().isEmpty());
        QVERIFY(r.fullText().isEmpty());
        QCOMPARE(r.toolCount(), 0);
        // The middle round holds blanks only: fullText() skips it and joins the others, trimmed,
        // with an empty line. answerText() hands back the last round's text untouched, with its
        // line break.
        r.rounds = {AiTurnRound{QStringLiteral("A"), {step("t1", AiToolStep::Ok), step("t2", AiToolStep::Error)}},
                    AiTurnRound{QStringLiteral("  "), {}}, AiTurnRound{QStringLiteral("B\n"), {}}};
        QCOMPARE(r.fullText(), QStringLiteral("A\n\nB"));
        QCOMPARE(r.answerText(), QStringLiteral("B\n"));
        QCOMPARE(r.toolCount(), 2);
        QCOMPARE(r.countSteps(AiToolStep::Error), 1);
        r.rounds.append(AiTurnRound{QStringLiteral("C"), {step("t3", AiToolStep::Running)}});
        QVERIFY(r.answerText().isEmpty()); // the last round called a tool

        for (AiTurnEnd end : {AiTurnEnd::Running, AiTurnEnd::Stopped, AiTurnEnd::LoopLimit, AiTurnEnd::Stuck,
                              AiTurnEnd::Error}) {
            r.end = end;
            QVERIFY(r.keepsProcessOpen());
        }
        // A completed end is not enough while step t3 is still running. Once it is Ok the process
        // may close, although the failed step t2 is still in the first round.
        r.end = AiTurnEnd::Completed;
        QVERIFY(r.keepsProcessOpen()); // a step still runs
        r.rounds.last().steps.first().state = AiToolStep::Ok;
        QVERIFY(!r.keepsProcessOpen());
        r.end = AiTurnEnd::Truncated;
        QVERIFY(!r.keepsProcessOpen());

        // The headline is the first line of the result with the blanks around it removed.
        AiToolStep s = step("t", AiToolStep::Ok, QStringLiteral("  first line \nsecond"));
        QCOMPARE(s.resultHeadline(), QStringLiteral("first line"));
        QCOMPARE(AiTurnRecord::endFromStopReason(QStringLiteral("max_tokens")), AiTurnEnd::Truncated);
        QCOMPARE(AiTurnRecord::endFromStopReason(QStringLiteral("end_turn")), AiTurnEnd::Completed);
        // A value outside the enum gets the same name that an unknown end is read as.
        QCOMPARE(AiTurnRecord::endToString(AiTurnEnd(42)), QStringLiteral("running"));
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestAiTurnRecord)
#include "tst_aiturnrecord.moc"
