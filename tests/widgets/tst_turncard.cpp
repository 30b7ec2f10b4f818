// The turn card of the AI chat: its header, the step list with details and images, the
// request for computer control, the notices of a turn that ended short, the answer and
// its Markdown export.

#include "config/configmanager.h"
#include "history/storageservice.h"
#include "platform/fake/fakeplatform.h"
#include "widgets/aichat/longanswerview.h"
#include "widgets/aichat/turncard.h"

#include "widgettest.h"

#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QDesktopServices>
#include <QVBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>

using namespace vorpix;

namespace {

AiToolStep step(const QString &id, const QString &name, AiToolStep::State state, const QString &result = QStringLiteral("done"),
                qint64 ms = 35, const QString &gate = QString(), const QString &args = QStringLiteral("{\"x\":1}"))
{
    AiToolStep s;
    s.id = id;
    s.name = name;
    s.args = args;
    s.result = result;
    s.state = state;
    s.ms = ms;
    s.gate = gate;
    return s;
}

AiTurnRecord record(AiTurnEnd end, const QList<AiTurnRound> &rounds, qint64 ms = 1500, int in = 1234, int out = 300)
{
    AiTurnRecord r;
    r.end = end;
    r.model = QStringLiteral("m1");
    r.ms = ms;
    r.tokensIn = in;
    r.tokensOut = out;
    r.rounds = rounds;
    return r;
}

QStringList texts(QWidget *w, const QString &objectName)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>(objectName))
        if (!l->isHidden())
            out << l->text();
    return out;
}

QStringList buttons(QWidget *w)
{
    QStringList out;
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (!b->isHidden() && b->objectName() != QLatin1String("TurnStop"))
            out << b->text();
    return out;
}

// Lets the deferred deletions and rebuilds of the card run.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString pillText(TurnCard &card)
{
    return card.findChildren<QLabel *>(QStringLiteral("TurnPill")).first()->text();
}

} // namespace

// Stands in for the system's URL handlers: records what would have been opened.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QStringList opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url.toString(); }
};

class TestTurnCard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(StorageService::instance().initialize()); }

    void formats_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("999") << qint64(999) << "999ms";
        QTest::newRow("1000") << qint64(1000) << "1.0s";
        QTest::newRow("59999") << qint64(59999) << "60.0s";
        QTest::newRow("60000") << qint64(60000) << "01:00";
        QTest::newRow("65000") << qint64(65000) << "01:05";
        QTest::newRow("3600000") << qint64(3600000) << "1:00:00";
        QTest::newRow("3723000") << qint64(3723000) << "1:02:03";
    }
    void formats()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(TurnCard::fmtMs(ms), text);
        QCOMPARE(TurnCard::fmtTokens(999), QStringLiteral("999"));
        QCOMPARE(TurnCard::fmtTokens(1000), QStringLiteral("1.0k"));
        QCOMPARE(TurnCard::fmtTokens(15360), QStringLiteral("15.4k"));
        QCOMPARE(TurnCard::clipLine(QStringLiteral("a\nb"), 10), QStringLiteral("a b"));
        QCOMPARE(TurnCard::clipLine(QStringLiteral("abcdef"), 3), QStringLiteral("abc…"));
    }

    void statusByEnding_data()
    {
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("pillState");
        QTest::addColumn<QString>("notice");     // object name of the notice frame, empty: none
        QTest::addColumn<QStringList>("actions"); // latest card with a prompt, footer included
        QTest::newRow("completed") << int(AiTurnEnd::Completed) << "✓ 已完成" << "ok" << ""
                                   << QStringList{"复制", "复制含工具过程", "重新生成"};
        QTest::newRow("stopped") << int(AiTurnEnd::Stopped) << "■ 已停止" << "mute" << "TurnNoticeInfo"
                                 << QStringList{"继续", "复制", "复制含工具过程", "重新生成"};
        // Who cut the answer short is named: the model at its own limit may go on; this
        // program's bound is no limit of the model's, and asking for more would only
        // send more past it.
        QTest::newRow("truncated by the model") << int(AiTurnEnd::Truncated) << "✂ 输出被模型的上限截断" << "wait"
                                                << "TurnNoticeWarn"
                                                << QStringList{"继续生成", "复制", "复制含工具过程", "重新生成"};
        QTest::newRow("cut off by the program") << int(AiTurnEnd::CutOff) << "✂ 输出被 Vorpix 截断" << "wait"
                                                << "TurnNoticeWarn" << QStringList{"复制", "复制含工具过程", "重新生成"};
        QTest::newRow("loop limit") << int(AiTurnEnd::LoopLimit) << "‖ 达到批次上限，已暂停" << "wait" << "TurnNoticeWarn"
                                    << QStringList{"接着跑一批", "复制", "复制含工具过程", "重新生成"};
        QTest::newRow("stuck") << int(AiTurnEnd::Stuck) << "⚠ 原地打转，已暂停" << "wait" << "TurnNoticeWarn"
                               << QStringList{"补充说明后继续", "复制", "复制含工具过程", "重新生成"};
        QTest::newRow("error") << int(AiTurnEnd::Error) << "✗ 请求失败" << "err" << "TurnNoticeErr"
                               << QStringList{"重试", "去 AI 设置", "复制错误", "复制", "复制含工具过程"};
    }
    void statusByEnding()
    {
        QFETCH(int, end);
        QFETCH(QString, pill);
        QFETCH(QString, pillState);
        QFETCH(QString, notice);
        QFETCH(QStringList, actions);
        TurnCard card;
        card.prompt = QStringLiteral("打开设置");
        card.setRecord(record(AiTurnEnd(end), {AiTurnRound{QString(), {step("a", "click", AiToolStep::Ok)}},
                                               AiTurnRound{QStringLiteral("好了"), {}}}));
        settle();
        QCOMPARE(pillText(card), pill);
        QCOMPARE(card.findChildren<QLabel *>(QStringLiteral("TurnPill")).first()->property("state").toString(), pillState);
        QCOMPARE(card.findChild<QFrame *>(QStringLiteral("TurnNoticeInfo")) != nullptr, notice == "TurnNoticeInfo");
        QCOMPARE(card.findChild<QFrame *>(QStringLiteral("TurnNoticeErr")) != nullptr, notice == "TurnNoticeErr");
        QCOMPARE(card.findChild<QFrame *>(QStringLiteral("TurnNoticeWarn")) != nullptr, notice == "TurnNoticeWarn");
        QCOMPARE(buttons(&card), actions);
        QCOMPARE(card.property("state").toString(), end == int(AiTurnEnd::Error) ? QStringLiteral("error") : QString());

        // Not the latest any more: the actions that go on are gone.
        card.setIsLatest(false);
        settle();
        for (const QString &b : buttons(&card))
            QVERIFY2(!QStringList({"继续", "继续生成", "接着跑一批", "补充说明后继续", "重试", "重新生成"}).contains(b), qPrintable(b));
    }

    void statsAndChips()
    {
        TurnCard card;
        card.setRecord(record(AiTurnEnd::Completed,
                              {AiTurnRound{QString(), {step("1", "screenshot", AiToolStep::Ok), step("2", "screenshot", AiToolStep::Ok)}},
                               AiTurnRound{QString(), {step("3", "screenshot", AiToolStep::Ok)}}},
                              1500, 1234, 300));
        QCOMPARE(card.statsText(), QStringLiteral("2 轮 · 3 次工具 · 1.5s · 1.2k↑ 300↓"));
        settle();
        QVERIFY(!card.isProcessExpanded()); // a completed turn folds its steps
        QCOMPARE(texts(&card, QStringLiteral("TurnChip")), QStringList{"screenshot ×3"});
        QCOMPARE(texts(&card, QStringLiteral("TurnProcSum")), QStringList{"2 轮 · 3 个工具 · 全部成功"});

        TurnCard many;
        QList<AiToolStep> steps;
        for (const char *n : {"a", "a", "a", "b", "c", "d", "e"})
            steps << step(QString::number(steps.size()), QLatin1String(n), AiToolStep::Ok);
        many.setRecord(record(AiTurnEnd::Completed, {AiTurnRound{QString(), steps}}));
        settle();
        QCOMPARE(texts(&many, QStringLiteral("TurnChip")), (QStringList{"a ×3", "b", "c", "+2"}));
        // A turn without tools shows no process section and no counts.
        TurnCard plain;
        plain.setRecord(record(AiTurnEnd::Completed, {AiTurnRound{QStringLiteral("hi"), {}}}, 900, 0, 0));
        QCOMPARE(plain.statsText(), QStringLiteral("900ms"));
        QVERIFY(plain.findChild<QFrame *>(QStringLiteral("TurnProcess"))->isHidden());
    }

    void longResultsShowTwentyLines()
    {
        QStringList lines;
        for (int i = 1; i <= 25; ++i)
            lines << QStringLiteral("line %1").arg(i);
        TurnCard card;
        card.setRecord(record(AiTurnEnd::Stopped, {AiTurnRound{QString(), {step("s", "read", AiToolStep::Ok, lines.join(u'\n'))}}}));
        settle();
        QWidget *row = card.findChild<QWidget *>(QStringLiteral("TurnStepRow"));
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton);
        settle();
        const QStringList shown = texts(&card, QStringLiteral("TurnDetailPre"));
        QCOMPARE(shown.size(), 2); // arguments, result
        QCOMPARE(shown.last(), lines.mid(0, 20).join(u'\n') + QStringLiteral("\n… 还有 5 行，点「复制」拿到完整内容"));
        QPushButton *copy = nullptr;
        for (QPushButton *b : card.findChildren<QPushButton *>(QStringLiteral("TurnLink")))
            copy = b;
        QVERIFY(copy);
        copy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), lines.join(u'\n'));
    }

    // One box below the first step refused for automation, on the latest card only.
    void authorisationBox()
    {
        ConfigManager::instance().setMcpAutomationArmDefaultSecs(300);
        const AiTurnRecord asking =
            record(AiTurnEnd::Completed,
                   {AiTurnRound{QString(), {step("1", "click", AiToolStep::Denied, "Automation is not armed.", 3, "automation")}},
                    AiTurnRound{QString(), {step("2", "type_text", AiToolStep::Denied, "Automation is not armed.", 3, "automation")}},
                    AiTurnRound{QStringLiteral("需要许可"), {}}});
        TurnCard card;
        card.setRecord(asking);
        card.setProcessExpanded(true);
        settle();
        QCOMPARE(card.findChildren<QFrame *>(QStringLiteral("TurnAuth")).size(), 1);
        QCOMPARE(card.property("state").toString(), QStringLiteral("waiting"));
        QCOMPARE(texts(&card, QStringLiteral("TurnStepResWait")).first(), QStringLiteral("没有操作电脑的许可 · 未执行"));
        // It sits right below the first denied row.
        QVBoxLayout *steps = nullptr;
        const QWidget *auth = card.findChild<QFrame *>(QStringLiteral("TurnAuth"))->parentWidget();
        for (QWidget *w = auth->parentWidget(); w && !steps; w = w->parentWidget())
            steps = qobject_cast<QVBoxLayout *>(w->layout());
        QVERIFY(steps);
        const int at = steps->indexOf(const_cast<QWidget *>(auth));
        QCOMPARE(steps->itemAt(at - 1)->widget()->property("vxTurnStepId").toString(), QStringLiteral("1"));
        QCOMPARE(card.findChild<QPushButton *>(QStringLiteral("TurnBtnPrimary"))->text(), QStringLiteral("授权 5 分钟 并继续"));

        QSignalSpy authorized(&card, &TurnCard::authorizeRequested);
        card.findChild<QPushButton *>(QStringLiteral("TurnBtnPrimary"))->click();
        QCOMPARE(authorized.size(), 1);
        QCOMPARE(authorized.first().first().toBool(), false);
        QTRY_VERIFY(card.findChildren<QFrame *>(QStringLiteral("TurnAuth")).isEmpty());
        settle();
        QCOMPARE(card.property("state").toString(), QString());
        // The answer is the record's: the turn shown again asks no more.
        QVERIFY(card.turnRecord().grantAnswered);
        TurnCard again;
        again.setRecord(card.turnRecord());
        settle();
        QVERIFY(again.findChildren<QFrame *>(QStringLiteral("TurnAuth")).isEmpty());
        QVERIFY(!again.isWaitingForGrant());

        // Another latest card: the box of an older one is gone.
        TurnCard older;
        older.setRecord(asking);
        settle();
        QCOMPARE(older.findChildren<QFrame *>(QStringLiteral("TurnAuth")).size(), 1);
        older.setIsLatest(false);
        settle();
        QVERIFY(older.findChildren<QFrame *>(QStringLiteral("TurnAuth")).isEmpty());
        QCOMPARE(older.property("state").toString(), QString());
    }

    // A turn that ended after a step was refused for want of computer control is no
    // finished task, whatever the model's answer says: it waits for the user, with the
    // steps and the question open (also when the user had folded the steps while it
    // ran); answered, it still says that steps did not run.
    void aRefusedStepIsNotDone()
    {
        ConfigManager::instance().setMcpAutomationArmDefaultSecs(300);
        TurnCard card;
        card.prompt = QStringLiteral("点一下 (300, 400)");
        card.start(QStringLiteral("m1"));
        card.beginRound(1);
        card.stepStarted(step("1", "click", AiToolStep::Running));
        card.setProcessExpanded(false);
        card.stepFinished(step("1", "click", AiToolStep::Denied, "Automation is not armed.", 3, "automation"));
        card.beginRound(2);
        card.appendText(QStringLiteral("Done: I clicked where you asked"));
        AiTurnRecord r = card.turnRecord();
        r.end = AiTurnEnd::Completed;
        card.resize(700, 500);
        card.show();
        card.finish(r);
        settle();
        QCOMPARE(pillText(card), QStringLiteral("⚠ 等你许可"));
        QCOMPARE(card.findChildren<QLabel *>(QStringLiteral("TurnPill")).first()->property("state").toString(), QStringLiteral("wait"));
        QCOMPARE(card.property("state").toString(), QStringLiteral("waiting"));
        QVERIFY(card.isProcessExpanded());
        QVERIFY(card.grantQuestion() && card.grantQuestion()->isVisible());
        // It says whom each answer lets through.
        QVERIFY(texts(&card, QStringLiteral("TurnAuthDesc")).join(u'\n').contains(QStringLiteral("外部 AI 客户端仍要在「MCP 接入」页另行授权")));

        card.findChild<QPushButton *>(QStringLiteral("TurnLink"))->click(); // 不允许
        QTRY_VERIFY(!card.grantQuestion());
        settle();
        QCOMPARE(pillText(card), QStringLiteral("⚠ 部分步骤未执行"));
        QCOMPARE(card.property("state").toString(), QString());

        // A stored turn reopened as the conversation's latest asks again, open.
        TurnCard reopened;
        reopened.setIsLatest(false);
        reopened.setRecord(r);
        settle();
        QVERIFY(!reopened.isProcessExpanded());
        reopened.setIsLatest(true);
        settle();
        QVERIFY(reopened.isProcessExpanded());
        QVERIFY(reopened.grantQuestion());
        QCOMPARE(pillText(reopened), QStringLiteral("⚠ 等你许可"));
    }

    // What the model and the service write shows as the text it is, wherever the card
    // puts it: markup that names a local picture shows no picture (a screenshot the
    // model asks for next would carry it out).
    void modelTextsShowNoPictures_data()
    {
        QTest::addColumn<QString>("where");
        for (const char *where : {"narration", "tool name", "arguments", "result", "chips", "error", "model", "answer"})
            QTest::newRow(where) << QString::fromLatin1(where);
    }
    void modelTextsShowNoPictures()
    {
        QFETCH(QString, where);
        QTemporaryDir elsewhere;
        const QString secret = test::savedPicture(elsewhere, QStringLiteral("secret.png"), Qt::red);
        QVERIFY(!secret.isEmpty());
        const QString markup = QStringLiteral("<img src=\"%1\" width=\"200\" height=\"120\">").arg(secret);

        AiToolStep s = step("1", "list_windows", AiToolStep::Ok, "3 windows");
        AiTurnRecord r = record(AiTurnEnd::Completed, {AiTurnRound{QString(), {s}}, AiTurnRound{QStringLiteral("好"), {}}});
        if (where == "narration")
            r.rounds[0].text = markup;
        else if (where == "tool name" || where == "chips")
            r.rounds[0].steps[0].name = markup;
        else if (where == "arguments")
            r.rounds[0].steps[0].args = markup;
        else if (where == "result")
            r.rounds[0].steps[0].result = markup;
        else if (where == "model")
            r.model = markup;
        else if (where == "answer")
            r.rounds[1].text = QStringLiteral("看这里\n\n") + markup;
        if (where == "error") {
            r.end = AiTurnEnd::Error;
            r.error = QStringLiteral("AI 请求失败 · ") + markup;
        }
        TurnCard card;
        card.resize(900, 500);
        card.show();
        card.setRecord(r);
        card.setProcessExpanded(where != "chips");
        settle();
        QCOMPARE(test::pixelsOf(card.grab().toImage(), Qt::red), 0);
        if (where != "answer") {
            // The markup itself is what the card shows.
            bool shown = false;
            for (QLabel *l : card.findChildren<QLabel *>())
                shown = shown || (l->isVisible() && l->text().contains(QStringLiteral("<img src=")) && l->textFormat() == Qt::PlainText);
            QVERIFY(shown);
        }
    }

    void authDuration_data()
    {
        QTest::addColumn<int>("secs");
        QTest::addColumn<QString>("button");
        QTest::newRow("90 s") << 90 << "授权 1 分钟 并继续";
        QTest::newRow("10 s") << 10 << "授权 10 秒 并继续";
    }
    void authDuration()
    {
        QFETCH(int, secs);
        QFETCH(QString, button);
        ConfigManager::instance().setMcpAutomationArmDefaultSecs(secs);
        TurnCard card;
        card.setRecord(record(AiTurnEnd::Stopped, {AiTurnRound{QString(), {step("1", "click", AiToolStep::Denied, "x", 3, "automation")}}}));
        QCOMPARE(card.findChild<QPushButton *>(QStringLiteral("TurnBtnPrimary"))->text(), button);
        ConfigManager::instance().setMcpAutomationArmDefaultSecs(300);
    }

    void liveTurn()
    {
        TurnCard card;
        QSignalSpy stop(&card, &TurnCard::stopRequested);
        card.start(QStringLiteral("m1"));
        QVERIFY(!card.findChild<QPushButton *>(QStringLiteral("TurnStop"))->isHidden());
        QCOMPARE(pillText(card), QStringLiteral("⟳ 思考中"));
        card.beginRound(1);
        card.appendText(QStringLiteral("我先截"));
        card.appendText(QStringLiteral("个图。"));
        // The live label catches up with the streamed pieces shortly after.
        QTRY_COMPARE(texts(&card, QStringLiteral("TurnAnswer")), QStringList{"我先截个图。"});
        card.stepStarted(step("c1", "screenshot_fullscreen", AiToolStep::Running));
        settle();
        QVERIFY(texts(&card, QStringLiteral("TurnAnswer")).isEmpty()); // narration now
        QCOMPARE(texts(&card, QStringLiteral("TurnNarr")), QStringList{"我先截个图。"});
        QCOMPARE(pillText(card), QStringLiteral("⟳ 调用工具 · 第 1 轮"));
        QCOMPARE(texts(&card, QStringLiteral("TurnStepResRun")), QStringList{"执行中…"});
        card.stepFinished(step("c1", "screenshot_fullscreen", AiToolStep::Ok, "Screenshot 1920x1080"));
        card.beginRound(2);
        card.appendText(QStringLiteral("完成"));
        settle();
        QCOMPARE(texts(&card, QStringLiteral("TurnStepRes")), QStringList{"Screenshot 1920x1080"});
        card.findChild<QPushButton *>(QStringLiteral("TurnStop"))->click();
        QCOMPARE(stop.size(), 1);
        AiTurnRecord r = card.turnRecord();
        r.end = AiTurnEnd::Completed;
        card.finish(r);
        settle();
        QVERIFY(card.findChild<QPushButton *>(QStringLiteral("TurnStop"))->isHidden());
        QCOMPARE(texts(&card, QStringLiteral("TurnAnswer")), QStringList{"完成"});
    }

    void answerAndMarkdown()
    {
        TurnCard card;
        AiToolStep s = step("c1", "list_ui_elements", AiToolStep::Ok, "142 个元素\n第二行", 35,
                            QString(), QStringLiteral("{\"window\":\"设置\"}"));
        card.setRecord(record(AiTurnEnd::Completed, {AiTurnRound{QStringLiteral("先看看窗口。"), {s}},
                                                     AiTurnRound{QStringLiteral("第一段\n\n---\n\n第二段"), {}}}));
        settle();
        QCOMPARE(texts(&card, QStringLiteral("TurnAnswer")), (QStringList{"第一段", "第二段"}));
        QCOMPARE(card.findChildren<QFrame *>(QStringLiteral("TurnRule")).size(), 1);
        QCOMPARE(card.toMarkdown(true), QStringLiteral("#### 执行过程\n> 先看看窗口。\n- ✓ `list_ui_elements` `{\"window\":\"设置\"}` → 142 个元素(35ms)\n\n第一段\n\n---\n\n第二段"));
        QCOMPARE(card.toMarkdown(false), QStringLiteral("第一段\n\n---\n\n第二段"));

        // With no answer the copy falls back to every narration.
        TurnCard stopped;
        stopped.setRecord(record(AiTurnEnd::Stopped, {AiTurnRound{QStringLiteral("第一步"), {s}}}));
        QCOMPARE(stopped.toMarkdown(false), QStringLiteral("第一步"));
        TurnCard legacy;
        legacy.setLegacyText(QStringLiteral("旧的回答"));
        settle();
        QCOMPARE(legacy.toMarkdown(true), QStringLiteral("旧的回答"));
        QCOMPARE(pillText(legacy), QStringLiteral("○ 旧版记录"));
        QVERIFY(!buttons(&legacy).contains(QStringLiteral("复制含工具过程")));
        TurnCard empty;
        empty.setRecord(record(AiTurnEnd::Completed, {AiTurnRound{}}));
        settle();
        QCOMPARE(texts(&empty, QStringLiteral("TurnEmpty")), QStringList{"（模型没有返回任何内容）"});
    }

    // An answer of megabytes in lines without a break, finished or streaming in: shown
    // whole as plain text in the long view, which measures only what is in view, with a
    // note; never as a Markdown label (that layout took minutes). Copying gives the
    // answer as it came.
    void longAnswersArePlainInTheirOwnView()
    {
        QString text = QString(1023, u'x') + u'\n';
        text = text.repeated(2048) + QString(5000, u'y'); // 2 MB, its last line long
        TurnCard done;
        done.resize(900, 600);
        done.show();
        done.setRecord(record(AiTurnEnd::Completed, {AiTurnRound{text, {}}}));
        settle();
        QVERIFY(texts(&done, QStringLiteral("TurnAnswer")).isEmpty());
        auto *view = done.findChild<LongAnswerView *>();
        QVERIFY(view);
        QCOMPARE(view->shownChars(), text.size());
        QCOMPARE(view->toPlainText().remove(u'\n'), QString(text).remove(u'\n'));
        QCOMPARE(view->document()->lastBlock().text().size(), 5000 - LongAnswerView::kLineChars * 2);
        QCOMPARE(texts(&done, QStringLiteral("TurnLongNote")).value(0).left(12), QStringLiteral("回答很长（%1 字）").arg(text.size()).left(12));
        QCOMPARE(done.toMarkdown(false), text.trimmed());

        // Streamed: the label until it grows long, then the view, which takes only what
        // is new at each refresh.
        TurnCard live;
        live.resize(900, 600);
        live.show();
        live.start(QStringLiteral("m1"));
        live.beginRound(1);
        live.appendText(QStringLiteral("开头"));
        QTRY_COMPARE(texts(&live, QStringLiteral("TurnAnswer")), QStringList{"开头"});
        for (qsizetype at = 0; at < text.size(); at += 65536)
            live.appendText(text.mid(at, 65536));
        const QString streamed = QStringLiteral("开头") + text;
        QTRY_COMPARE(live.findChild<LongAnswerView *>() ? live.findChild<LongAnswerView *>()->shownChars() : 0,
                     streamed.size());
        settle();
        QVERIFY(texts(&live, QStringLiteral("TurnAnswer")).isEmpty());
        QCOMPARE(live.findChild<LongAnswerView *>()->toPlainText().remove(u'\n'), QString(streamed).remove(u'\n'));
    }

    // A picture the model's Markdown names shows only when it is one of the program's
    // own: a local file elsewhere stays out of the chat, in its place a note. Both sit in
    // folders whose names hold a space, written in every form Markdown reads a local
    // picture in (and as a plain path, which Markdown alone reads as text).
    void answerPicturesOnlyFromTheProgramsFolders_data()
    {
        QTest::addColumn<QString>("form"); // {url}, {path}, {encoded}: the picture's file
        QTest::newRow("file address") << QStringLiteral("看这里 ![图]({url})");
        QTest::newRow("path in angle brackets") << QStringLiteral("看这里 ![图](<{path}>)");
        QTest::newRow("plain path") << QStringLiteral("看这里 ![图]({path})");
        QTest::newRow("plain path with spaces around") << QStringLiteral("看这里 ![图]( {path} ) 和后文");
        QTest::newRow("percent-encoded path") << QStringLiteral("看这里 ![图]({encoded})");
        QTest::newRow("reference") << QStringLiteral("看这里 ![图][r]\n\n[r]: <{path}>");
        QTest::newRow("reference, plain path") << QStringLiteral("看这里 ![图][r]\n\n[r]: {path}");
        QTest::newRow("in a table") << QStringLiteral("| a |\n|---|\n| ![图][r] |\n\n[r]: {url}");
    }
    void answerPicturesOnlyFromTheProgramsFolders()
    {
        QFETCH(QString, form);
        QTemporaryDir home;
        const QString saves = home.filePath(QStringLiteral("my shots"));
        ConfigManager &config = ConfigManager::instance();
        const QString savedBefore = config.defaultDir();
        config.setDefaultDir(saves);
        const auto restore = qScopeGuard([&] { config.setDefaultDir(savedBefore); });
        const QString aiDir = config.saveDirFor(ConfigManager::Ai);
        QVERIFY(aiDir.contains(QLatin1String("my shots/")));
        QImage blue(40, 40, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        const QString own = aiDir + QStringLiteral("/Vorpix AI test.png");
        QVERIFY(blue.save(own));
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("else where"))));
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString foreign = home.filePath(QStringLiteral("else where/secret.png"));
        QVERIFY(red.save(foreign));
        const auto written = [&form](const QString &path) {
            return QString(form)
                .replace(QLatin1String("{url}"), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded))
                .replace(QLatin1String("{path}"), path)
                .replace(QLatin1String("{encoded}"), QString::fromUtf8(QUrl::toPercentEncoding(path, "/")));
        };
        const auto shown = [](const QString &markdown) {
            auto *card = new TurnCard;
            card->resize(600, 300);
            card->show();
            card->setRecord(record(AiTurnEnd::Completed, {AiTurnRound{markdown, {}}}));
            settle();
            return std::unique_ptr<TurnCard>(card);
        };
        // What the answer reads as (a picture is an object in it, not text).
        const auto answerText = [](const TurnCard &card) {
            QStringList texts;
            for (const QLabel *l : card.findChildren<QLabel *>(QStringLiteral("TurnAnswer"))) {
                QTextDocument shown;
                shown.setMarkdown(l->text());
                texts << shown.toPlainText();
            }
            return texts.join(u'\n');
        };

        // The program's own picture shows, and no Markdown of it is left as text.
        const auto mine = shown(written(own));
        QVERIFY2(test::pixelsOf(mine->grab().toImage(), Qt::blue) > 100, qPrintable(answerText(*mine)));
        QVERIFY2(!answerText(*mine).contains(QLatin1String("![")), qPrintable(answerText(*mine)));
        // Anything else shows as the note, not as the picture, nor as text.
        const auto theirs = shown(written(foreign));
        QCOMPARE(test::pixelsOf(theirs->grab().toImage(), Qt::red), 0);
        QVERIFY2(answerText(*theirs).contains(QStringLiteral("〔本地图片未显示〕")), qPrintable(answerText(*theirs)));
        QVERIFY2(!answerText(*theirs).contains(QLatin1String("secret")), qPrintable(answerText(*theirs)));
        // Together: the one shows, the other does not.
        const auto both = shown(written(own) + QStringLiteral("\n\n") + written(foreign).replace(QLatin1String("[r]"), QLatin1String("[s]")));
        QVERIFY2(test::pixelsOf(both->grab().toImage(), Qt::blue) > 100, qPrintable(answerText(*both)));
        QCOMPARE(test::pixelsOf(both->grab().toImage(), Qt::red), 0);
    }

    // Text without a local picture stays exactly as the model wrote it, also a path with
    // a space that names no picture, or one inside code.
    void answerTextWithoutPicturesStaysAsWritten()
    {
        for (const QString &plain : {QStringLiteral("**粗体** 和 [链接](https://example.org)\n\n![远程](https://example.org/a.png)"),
                                     QStringLiteral("文件在 /home/me/my shots/a.png 里"),
                                     QStringLiteral("```\n![图](/home/me/my shots/a.png)\n```"),
                                     QStringLiteral("写法是 `![图](/home/me/my shots/a.png)`")})
            QCOMPARE(markdown::withoutForeignPictures(plain), plain);
    }

    void splitAtRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("rule after a blank line") << "a\n\n---\n\nb" << QStringList{"a", "b"};
        QTest::newRow("setext heading stays") << "a\n---\n\nb" << QStringList{"a\n---\n\nb"};
        QTest::newRow("in a fence") << "```\n\n---\n```" << QStringList{"```\n\n---\n```"};
        QTest::newRow("spaced stars") << "x\n\n * * *\n\ny" << QStringList{"x", "y"};
        QTest::newRow("four spaces is code") << "x\n\n    ---\n\ny" << QStringList{"x\n\n    ---\n\ny"};
        QTest::newRow("only rules") << "---\n\n***\n" << QStringList{};
    }
    void splitAtRules()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(markdown::splitAtRules(text), pieces);
    }

    // Links in model output reach the system only when they are web or mail links.
    void linksOpenOnlyWebAndMail()
    {
        UrlCatcher catcher;
        for (const char *scheme : {"http", "https", "mailto", "file", "javascript", "vorpix"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "open");
        TurnCard card;
        card.setRecord(record(AiTurnEnd::Completed, {AiTurnRound{QStringLiteral("[a](https://example.org) [b](file:///etc/passwd)"), {}}}));
        QLabel *answer = card.findChild<QLabel *>(QStringLiteral("TurnAnswer"));
        QVERIFY(answer);
        QVERIFY(!answer->openExternalLinks());
        platform::fake::shell().webAddresses.clear();
        for (const char *link : {"https://example.org", "file:///etc/passwd", "mailto:a@b.c", "javascript:alert(1)", "vorpix:x"})
            Q_EMIT answer->linkActivated(QLatin1String(link));
        // Web links go to the browser (the desktop's opener), mail links to the desktop.
        QCOMPARE(platform::fake::shell().webAddresses, QList<QUrl>{QUrl(QStringLiteral("https://example.org"))});
        QCOMPARE(catcher.opened, (QStringList{"mailto:a@b.c"}));
        for (const char *scheme : {"http", "https", "mailto", "file", "javascript", "vorpix"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    // Step images are card-sized thumbnails, read once off the GUI thread and filled in
    // when they arrive; a missing one is not read again at every rebuild, and the full
    // picture is read only for an action.
    void stepImagesAreThumbnails()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.png"));
        QImage big(3840, 2160, QImage::Format_RGB32);
        big.fill(Qt::darkGreen);
        QVERIFY(big.save(path));
        TurnCard card;
        AiToolStep s = step("c1", "screenshot_fullscreen", AiToolStep::Ok, "ok");
        s.shots = {501, 502};
        card.start(QStringLiteral("m1"));
        card.stepStarted(s);
        card.stepImage(501, path); // 502 never comes: not in the history either
        auto rowThumb = [&card] {
            for (QWidget *row : card.findChildren<QWidget *>(QStringLiteral("TurnStepRow")))
                if (!row->isHidden())
                    if (QLabel *l = row->findChild<QLabel *>(QStringLiteral("TurnThumb")))
                        return l->pixmap().size();
            return QSize(-1, -1);
        };
        // A placeholder until the decode, which reports through the event loop, is in.
        QCOMPARE(rowThumb(), QSize(0, 0));
        QTRY_COMPARE(rowThumb(), QSize(36, 22));
        AiTurnRecord r = card.turnRecord();
        r.end = AiTurnEnd::Stopped;
        const int loads = TurnCard::shotLoadsForTesting();
        const int lookups = TurnCard::shotLookupsForTesting();
        card.finish(r);
        card.setIsLatest(false);
        card.setIsLatest(true);
        settle();
        QCOMPARE(TurnCard::shotLoadsForTesting() - loads, 0); // the thumbnail was read once, at stepImage
        QCOMPARE(TurnCard::shotLookupsForTesting() - lookups, 0); // 502 was looked up once
        QTest::mouseClick(card.findChild<QWidget *>(QStringLiteral("TurnStepRow")), Qt::LeftButton);
        settle();
        QLabel *thumb = nullptr;
        for (QLabel *l : card.findChildren<QLabel *>(QStringLiteral("TurnThumb")))
            if (l->pixmap().width() > 100)
                thumb = l;
        QVERIFY(thumb);
        QCOMPARE(thumb->pixmap().width(), 240);
        QSignalSpy preview(&card, &TurnCard::previewImageRequested);
        QPushButton *previewButton = nullptr;
        for (QPushButton *b : card.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("预览"))
                previewButton = b;
        QVERIFY(previewButton);
        previewButton->click();
        QCOMPARE(preview.size(), 1);
        QCOMPARE(preview.first().first().value<QPixmap>().size(), QSize(3840, 2160));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestTurnCard)
#include "tst_turncard.moc"
