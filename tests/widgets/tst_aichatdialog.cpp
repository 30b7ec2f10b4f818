// The AI chat window against a real history database and a scripted AI service: the
// head row, token and consent lines, the arm button, sending, queueing, stopping,
// turns of two conversations at once, reloading, renaming, deleting, copying,
// attachments and the theme.

#include "ai/aiapiservice.h"
#include "ai/aichatsession.h"
#include "ai/aiprofile.h"
#include "base/durationtext.h"
#include "capture/input/automationarmer.h"
#include "mcp/automationnotice.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "widgets/aichat/aichatdialog.h"
#include "widgets/aichat/turncard.h"
#include "widgets/iconfactory.h"
#include "widgets/toastnotification.h"
#include "annotate/thumbnailstrip.h"

#include "../ai/aitestutil.h"
#include "../ai/chatscript.h"
#include "../ai/loopbackaiserver.h"
#include "widgettest.h"

#include <QClipboard>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>

using namespace vorpix;
using chatscript::Call;

namespace {

// Gives the text of the named label, or a null string when there is none. A missing label
// therefore reads like an empty one: a comparison with real text fails cleanly and does not crash.
QString textOf(QWidget *w, const char *name)
{
    auto *l = w->findChild<QLabel *>(QLatin1String(name));
    return l ? l->text() : QString();
}

// Looks the input field up afresh on each call. The result is used unchecked by type() and
// pressEnter(), so the object name has to match the one the dialog gives its editor.
QTextEdit *input(AiChatDialog &d)
{
    return d.findChild<QTextEdit *>(QStringLiteral("InputEdit"));
}

// Replaces the whole draft and sends nothing. setPlainText leaves the text cursor at the start, so
// a test that goes on typing at the end has to move it there first.
void type(AiChatDialog &d, const QString &text)
{
    input(d)->setFocus();
    input(d)->setPlainText(text);
}

// Sends a real key event to the input field, so the dialog's own key handling decides between
// sending, queueing and breaking the line. Tests that call sendText() go past that handling.
void pressEnter(AiChatDialog &d, Qt::KeyboardModifiers mods = {})
{
    QTest::keyClick(input(d), Qt::Key_Return, mods);
}

// The turn cards of the shown conversation in the order of the widget tree; callers take the last
// one as the newest. isHidden() asks for an explicit hide and not for visibility on screen, so a
// card scrolled out of view still counts.
QList<TurnCard *> cards(AiChatDialog &d)
{
    QList<TurnCard *> out;
    for (TurnCard *c : d.findChildren<TurnCard *>())
        if (!c->isHidden())
            out << c;
    return out;
}

// The composer's computer-control button.
QPushButton *armButton(AiChatDialog &d)
{
    // The button is found by its accessible name because its text changes with the state of the
    // grant. Null when no button carries that name, which callers check first.
    for (QPushButton *b : d.findChildren<QPushButton *>())
        if (b->accessibleName() == QLatin1String("ai-allow-automation"))
            return b;
    return nullptr;
}

// The user's questions as shown, filtered like cards(): a bubble that was hidden explicitly is
// left out, one that is merely scrolled away is not.
QStringList bubbles(AiChatDialog &d)
{
    QStringList out;
    for (QLabel *l : d.findChildren<QLabel *>(QStringLiteral("UserBubble")))
        if (!l->isHidden())
            out << l->text();
    return out;
}

// Lets the window finish replacing its contents. processEvents() does not carry out deleteLater(),
// so the deferred deletions are sent explicitly; without that, findChildren() could still return
// cards of the conversation shown before. Several passes are made because handling one event may
// post another.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Reads how a turn ended from the database and not from the card. It looks at the first assistant
// message in list order, so it suits conversations of one turn; the result is empty when there is
// no such message or its record has no "end".
QString storedTurnEnd(qint64 convId)
{
    for (const MessageRow &row : StorageService::instance().listMessages(convId))
        if (row.role == QLatin1String("assistant"))
            return QJsonDocument::fromJson(row.turnJson.toUtf8()).object().value("end").toString();
    return {};
}

} // namespace

// Drives the dialog as a user would and checks the widgets, the requests the server received and
// the stored rows. The configuration, database, tool list, grants and AI service are singletons
// shared by the tests, which run in the order they are declared, so a test that changes a
// permission switch puts it back at its end.
class TestAiChatDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<LoopbackAiServer> m_server;
    // The time, in seconds, that the grant logic sees. It stands still until a test moves it, so
    // countdown texts can be compared exactly and a five-minute grant runs out without waiting.
    qint64 m_now = 1'700'000'000;

    // Makes a custom service on the local test server the active profile. The server has to exist
    // already, since the address is taken from it. The model "m1" is the one the token label is
    // later checked against.
    void useServer()
    {
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), m_server->url(QStringLiteral("/v1")),
                           QStringLiteral("m1"), std::nullopt, QStringLiteral("sk-test"));
    }

    // A dialog shown at a usual size.
    std::unique_ptr<AiChatDialog> dialog()
    {
        // The caller owns the window, so it goes at the end of the test function, before cleanup()
        // runs. It is shown at once because masks, focus, scroll ranges and grabbed pixels need a
        // laid-out window.
        auto d = std::make_unique<AiChatDialog>();
        d->resize(1200, 800);
        d->show();
        return d;
    }

    // The service asks to click, and answers the refusal it gets back in words.
    void serveRefusedClicks()
    {
        // Tells the rounds apart by the request body: once it holds a tool message, the refusal
        // has come back and words are the answer; until then a click is asked for. One such turn
        // therefore costs two requests, a number the tests count on.
        m_server->responder = [](const LoopbackAiServer::Request &r) {
            if (r.body.contains("\"role\":\"tool\""))
                return LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("没有许可，没点。")));
            return LoopbackAiServer::sse(
                chatscript::round(chatscript::Chat, QStringLiteral("我来点一下。"), {Call{"c1", "fake_click", {}}}));
        };
    }
    // A new conversation of `text` in the dialog, once its turn has ended; -1 when it
    // does not end.
    static qint64 askInNew(AiChatDialog &d, const QString &text)
    {
        // Goes by way of the input field and the Enter key. openEmpty() comes first so that the
        // text starts a conversation of its own and does not continue the shown one.
        d.openEmpty();
        type(d, text);
        pressEnter(d);
        if (!QTest::qWaitFor([&] { return !d.activeBusy(); }, test::scaledMs(10000)))
            return -1;
        // The turn's end may replace widgets, so they are settled before the caller looks for the
        // latest card.
        settle();
        return d.currentConversationId();
    }
    // With no cards the index is -1, for which QList::value() gives a null pointer, so callers can
    // check the result.
    static TurnCard *latestCard(AiChatDialog &d) { return cards(d).value(cards(d).size() - 1); }

private Q_SLOTS:
    // Runs once, before the first test: opens the history database, puts the grant logic on the
    // test clock and registers two harmless tools, one that runs without permission and one that
    // counts as a click.
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        // The lambda reads m_now at each call, so a test moves time by changing the member and
        // need not set the clock again.
        AutomationArmer::setClock([this] { return m_now; });
        ToolSpec t;
        t.name = QStringLiteral("fake_look");
        t.description = QStringLiteral("looks");
        t.inputSchema = mcptools::schemaNoProps();
        t.handler = [](const QJsonObject &) { return mcptools::mcpOkText(QStringLiteral("looked")); };
        McpToolDispatcher::instance().registerBuiltinTools();
        McpToolDispatcher::instance().registerTool(t);
        // A mouse click: refused to the chat until the user allows computer control.
        ToolSpec click;
        click.name = QStringLiteral("fake_click");
        click.description = QStringLiteral("clicks");
        click.kind = 2;
        click.inputSchema = mcptools::schemaNoProps();
        click.handler = [](const QJsonObject &) { return mcptools::mcpOkText(QStringLiteral("clicked")); };
        McpToolDispatcher::instance().registerTool(click);
    }

    // Here no compositing manager composes the window: standalone it is cut to its
    // rounded panel, docked it keeps its whole rectangle.
    void shapeWithoutACompositor()
    {
        const std::unique_ptr<AiChatDialog> d = dialog();
        // The mask is waited for, since it may arrive only after the window has been shown and
        // laid out.
        QTRY_VERIFY(!d->mask().isEmpty());
        // At 1200 by 800 the corner point is cut away, while the middle of the top edge at (600,
        // 0) and the centre at (600, 400) stay. Only the corners may go, not a whole border.
        QVERIFY(!d->mask().contains(QPoint(0, 0)));
        QVERIFY(d->mask().contains(QPoint(d->width() / 2, 0)));
        QVERIFY(d->mask().contains(QPoint(d->width() / 2, d->height() / 2)));
        d->setEmbedded(true);
        // An empty region contains no point, so this asks for a mask that covers the corner; just
        // clearing the mask would fail. It is checked without waiting, so the change has to happen
        // inside setEmbedded().
        QVERIFY(d->mask().contains(QPoint(0, 0)));
    }

    // Runs before each test. The server is new each time, so requests, answers and responder start
    // out empty, and the profile is then set to its new address. The 300 seconds are what the
    // "5:00" texts of the grant tests come from.
    void init()
    {
        m_server = std::make_unique<LoopbackAiServer>();
        useServer();
        ConfigManager::instance().setMcpAutomationArmDefaultSecs(300);
    }

    // Runs after each test, failed ones included. The grant belongs to the process and would reach
    // the next test. Running requests have to end before init() replaces the server they talk to,
    // so a test that holds an answer open has to stop its turn or destroy the dialog.
    void cleanup()
    {
        AutomationArmer::instance().disarm();
        QTRY_COMPARE(AiApiService::instance().activeCount(), 0);
        settle();
    }

    void headRow()
    {
        // Two profiles for the two ways of labelling: "a" has no name and is listed under its
        // preset's label, "b" is listed under its own name. Both get the kind of interface
        // appended.
        AiProfile a;
        a.id = QStringLiteral("a");
        a.preset = QStringLiteral("anthropic_official");
        a.provider = QStringLiteral("anthropic");
        a.model = QStringLiteral("my-own-model");
        AiProfile b;
        b.id = QStringLiteral("b");
        b.name = QStringLiteral("Work");
        b.preset = QStringLiteral("openai_official");
        b.provider = QStringLiteral("openai");
        ConfigManager::instance().setAiProfiles({a, b});
        ConfigManager::instance().setActiveAiProfileId(QStringLiteral("a"));
        auto d = dialog();
        auto *profiles = d->findChild<QComboBox *>(QStringLiteral("AiProfileCombo"));
        auto *models = d->findChild<QComboBox *>(QStringLiteral("AiModelCombo"));
        QCOMPARE(profiles->count(), 2);
        QCOMPARE(profiles->itemText(0), aiPresetById(QStringLiteral("anthropic_official"))->label + QStringLiteral(" · Messages"));
        QCOMPARE(profiles->itemText(1), QStringLiteral("Work · Chat"));
        QCOMPARE(profiles->currentIndex(), 0);
        // The stored model the preset does not list is kept and shown.
        QCOMPARE(models->currentData().toString(), QStringLiteral("my-own-model"));
        QCOMPARE(d->currentModelId(), QStringLiteral("my-own-model"));

        // Counts the configuration writes. Choosing the current entry must cause none, and one
        // real change must cause exactly one, so a picker that refills itself in answer to the
        // signal may not write again.
        QSignalSpy written(&ConfigManager::instance(), &ConfigManager::aiProfilesChanged);
        profiles->setCurrentIndex(0); // already active: nothing written
        QCOMPARE(written.size(), 0);
        profiles->setCurrentIndex(1);
        QCOMPARE(written.size(), 1);
        QCOMPARE(ConfigManager::instance().activeAiProfileId(), QStringLiteral("b"));
        QVERIFY(models->count() >= 1);
        // Profile "b" stores no model, so the list starts with the preset's first one. Preset
        // models are pairs whose second part is the identifier sent to the service, which is also
        // the item's data.
        QCOMPARE(models->itemData(0).toString(), aiPresetById(QStringLiteral("openai_official"))->models.first().second);
        models->setCurrentIndex(models->count() - 1);
        QCOMPARE(ConfigManager::instance().aiChatModel(), models->itemData(models->count() - 1).toString());
    }

    // The window outlives the settings page: a service made, made current or deleted
    // there while the chat is open shows at once in its pickers and its consent line.
    void headRowFollowsTheProfiles()
    {
        // Builds a profile of the custom preset. These carry their own endpoint and model, so each
        // profile can be recognised by its host in the consent line and by its model in the
        // picker.
        const auto custom = [](const char *id, const char *name, const char *endpoint, const char *model) {
            AiProfile p;
            p.id = QLatin1String(id);
            p.name = QLatin1String(name);
            p.preset = QStringLiteral("openai_compatible_custom");
            p.provider = QStringLiteral("custom");
            p.endpoint = QLatin1String(endpoint);
            p.model = QLatin1String(model);
            return p;
        };
        const AiProfile home = custom("home", "Home", "https://home.example.com/v1", "home-model");
        ConfigManager::instance().setAiProfiles({home});
        auto d = dialog();
        auto *profiles = d->findChild<QComboBox *>(QStringLiteral("AiProfileCombo"));
        auto *models = d->findChild<QComboBox *>(QStringLiteral("AiModelCombo"));
        const auto texts = [](const QComboBox *combo) {
            QStringList out;
            for (int i = 0; i < combo->count(); ++i)
                out.append(combo->itemText(i));
            return out;
        };
        // This test compares whole lists of entries, so a leftover or doubled entry fails as well
        // as a missing one.
        QCOMPARE(texts(profiles), QStringList{QStringLiteral("Home · 自定义")});

        // A profile is added while the window is open. The list grows, but the selection and the
        // model stay with the first profile, as the active one has not changed.
        ConfigManager::instance().setAiProfiles({home, custom("loop", "Loopback", "http://127.0.0.1:9/v1", "e2e-chat")});
        QTRY_COMPARE(texts(profiles), QStringList({QStringLiteral("Home · 自定义"), QStringLiteral("Loopback · 自定义")}));
        QCOMPARE(profiles->currentIndex(), 0);
        QCOMPARE(models->currentText(), QStringLiteral("home-model"));

        ConfigManager::instance().setActiveAiProfileId(QStringLiteral("loop"));
        // Once the picker has followed, the model and the consent line are compared without
        // waiting: the three have to change together, or the user could read the host of one
        // service while another is selected.
        QTRY_COMPARE(profiles->currentIndex(), 1);
        QCOMPARE(models->currentText(), QStringLiteral("e2e-chat"));
        QCOMPARE(textOf(d.get(), "ConsentLabel"), QStringLiteral("本次请求将发送到 127.0.0.1"));

        ConfigManager::instance().setAiProfiles({});
        // Without profiles the picker holds one placeholder entry and is disabled, so the
        // placeholder cannot be chosen as if it were a service.
        QTRY_COMPARE(texts(profiles), QStringList{QStringLiteral("（未配置 Provider）")});
        QVERIFY(!profiles->isEnabled());
    }

    // The expected sums come from dollar prices times 7.2. One million input tokens at $3 give
    // ¥21.6, the first row. The dollar test below fixes the same $3, so a change of price or rate
    // touches both places.
    void tokenLabel_data()
    {
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("text");
        QTest::newRow("sonnet") << 1000000 << 0 << "claude-sonnet-4" << "1000000 token · 预计 ¥21.6000";
        // A model name with a date after it still finds its price: ¥5.4 is $0.75 for a million
        // tokens each way. Taken for the larger gpt-4o, the output alone would cost $10, or ¥72.
        QTest::newRow("mini with a date") << 1000000 << 1000000 << "gpt-4o-mini-2024-07-18" << "2000000 token · 预计 ¥5.4000";
        // Letter case does not matter in the name. 100000 output tokens at $10 a million are $1,
        // shown as ¥7.2.
        QTest::newRow("upper case") << 0 << 100000 << "GPT-4O" << "100000 token · 预计 ¥7.2000";
        QTest::newRow("unknown price: no estimate") << 1000 << 1000 << "local-model" << "2000 token · 价格未知";
        // The name fits two price entries, so the order of the lookup decides: ¥540 is $75 for a
        // million output tokens, the opus price.
        QTest::newRow("opus before sonnet") << 0 << 1000000 << "opus-sonnet" << "1000000 token · 预计 ¥540.0000";
    }
    // tokenLabelText() is static, so the rows run without a window or a service.
    void tokenLabel()
    {
        QFETCH(int, in);
        QFETCH(int, out);
        QFETCH(QString, model);
        QFETCH(QString, text);
        QCOMPARE(AiChatDialog::tokenLabelText(in, out, model), text);
    }
    // Outside the Chinese interface the estimate stays in the dollars of the list prices.
    void tokenLabelOutsideChineseIsInDollars()
    {
        ConfigManager &config = ConfigManager::instance();
        const QString before = config.language();
        config.setLanguage(QStringLiteral("en_US"));
        const QString text = AiChatDialog::tokenLabelText(1000000, 0, QStringLiteral("claude-sonnet-4"));
        // The language is put back before the comparison. QCOMPARE returns from the function when
        // it fails, and the rest of the tests expect Chinese texts.
        config.setLanguage(before);
        QCOMPARE(text, QStringLiteral("1000000 tokens · about $3.0000"));
    }

    void countdownAndArmButton()
    {
        // Minutes are not folded into hours, so 7200 seconds read 120:00. Seconds have two digits,
        // and a negative rest, as after a grant has run out, reads 0:00.
        QCOMPARE(duration::countdown(300), QStringLiteral("5:00"));
        QCOMPARE(duration::countdown(59), QStringLiteral("0:59"));
        QCOMPARE(duration::countdown(7200), QStringLiteral("120:00"));
        QCOMPARE(duration::countdown(-3), QStringLiteral("0:00"));

        // The stored switch is off from the start, so what is seen below comes from the chat's own
        // grant and not from a permission already given.
        ConfigManager::instance().setMcpAllowAutomation(false);
        auto d = dialog();
        QPushButton *arm = armButton(*d);
        QVERIFY(arm);
        QCOMPARE(arm->text(), QStringLiteral("允许操作电脑"));
        arm->click();
        // A grant for the chat's own calls; the stored switch and the shared grant stay.
        QVERIFY(AutomationArmer::instance().isArmedFor(QStringLiteral("ai_chat")));
        QVERIFY(!AutomationArmer::instance().isArmed());
        QVERIFY(!ConfigManager::instance().mcpAllowAutomation());
        QCOMPARE(arm->text(), QStringLiteral("已授权 · 剩 5:00"));
        // 300 - 241 leaves 59 seconds, and the next 58 leave 1. The button is waited for because
        // it learns of the passing time by itself, while a click changes its text at once.
        m_now += 241;
        QTRY_COMPARE(arm->text(), QStringLiteral("已授权 · 剩 0:59"));
        m_now += 58;
        QTRY_COMPARE(arm->text(), QStringLiteral("已授权 · 剩 0:01"));
        // At its end the grant is gone and the button offers it again.
        m_now += 1;
        // The last second brings the rest to exactly 0, and at 0 the grant has ended; there is no
        // further second in which 0:00 is still granted.
        QTRY_COMPARE(arm->text(), QStringLiteral("允许操作电脑"));
        QVERIFY(!AutomationArmer::instance().isArmedFor(QStringLiteral("ai_chat")));
        arm->click();
        QCOMPARE(arm->text(), QStringLiteral("已授权 · 剩 5:00"));
        // The kill switch ends it, and the button shows that.
        AutomationArmer::instance().disarm();
        // Compared without waiting: the button has to follow disarm() straight away, or it would
        // show a running grant that is gone.
        QCOMPARE(arm->text(), QStringLiteral("允许操作电脑"));
        arm->click();
        QVERIFY(AutomationArmer::instance().isArmedFor(QStringLiteral("ai_chat")));
        // The button is a switch: a press while the grant runs takes it back and does not lengthen
        // it.
        arm->click();
        QVERIFY(!AutomationArmer::instance().isArmedFor(QStringLiteral("ai_chat")));
        // Later tests expect the stored switch to be on, so it is restored after the test has
        // turned it off.
        ConfigManager::instance().setMcpAllowAutomation(true);
    }

    // The consent line names the host the request goes to, without port or path. With no endpoint
    // set, the host follows from the preset or the provider.
    void consentHost_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("host");
        QTest::newRow("host, port and path") << "openai_compatible_custom" << "custom" << "https://llm.example.com:8443/v1/chat"
                                             << "llm.example.com";
        QTest::newRow("preset without endpoint") << "deepseek" << "custom" << "" << "api.deepseek.com";
        // A custom service without an endpoint has no host to name, so the line shows a
        // placeholder and not an empty space.
        QTest::newRow("custom without endpoint") << "openai_compatible_custom" << "custom" << "" << "（自定义服务）";
        QTest::newRow("openai without endpoint") << "openai_official" << "openai" << "" << "api.openai.com";
    }
    void consentHost()
    {
        QFETCH(QString, preset);
        QFETCH(QString, provider);
        QFETCH(QString, endpoint);
        QFETCH(QString, host);
        // Replaces the profile init() has set. It has to come before the dialog is made, as the
        // label is compared straight after without waiting.
        aitest::useProfile(preset, provider, endpoint, QStringLiteral("m"));
        auto d = dialog();
        QCOMPARE(textOf(d.get(), "ConsentLabel"), QStringLiteral("本次请求将发送到 %1").arg(host));
        // Asks the helper directly for a provider the rows do not cover. It does not depend on the
        // row.
        QCOMPARE(endpointHost(QString(), QStringLiteral("anthropic")), QStringLiteral("api.anthropic.com"));
    }

    // The hint names the region-capture hotkey the user set, not the chat's own.
    void noScreenshotHintNamesTheRegionHotkey()
    {
        // Set before the window is made, so the hint is written with it.
        ConfigManager::instance().setCaptureRegionHotkey(QKeySequence(QStringLiteral("Ctrl+Shift+F1")));
        auto d = dialog();
        // Both sides use the platform's native form of the key sequence, since the hint shows it
        // in that form. The hint text is printed on failure.
        QVERIFY2(textOf(d.get(), "ThumbMeta").contains(QKeySequence(QStringLiteral("Ctrl+Shift+F1")).toString(QKeySequence::NativeText)),
                 qPrintable(textOf(d.get(), "ThumbMeta")));
        QVERIFY(!textOf(d.get(), "ThumbMeta").contains(QStringLiteral("Ctrl+Alt+A")));
    }

    // The title says what the chat is about: the capture it was opened with, or nothing
    // in particular (the chat hotkey opens it without one).
    void titleSaysWhatTheChatIsAbout()
    {
        auto d = dialog();
        d->openEmpty();
        QCOMPARE(textOf(d.get(), "TitleText"), QStringLiteral("AI 对话"));
        QCOMPARE(textOf(d.get(), "ThumbName"), QStringLiteral("（未附截图）"));
        // The content of the picture does not matter. What counts is that there is one, which
        // changes the title and gives the thumbnail a name.
        QPixmap shot(200, 100);
        shot.fill(Qt::darkCyan);
        d->openWithPixmap(shot);
        QCOMPARE(textOf(d.get(), "TitleText"), QStringLiteral("询问 AI 关于此截图"));
        QCOMPARE(textOf(d.get(), "ThumbName"), QStringLiteral("当前截图.png"));
        // A new conversation drops the capture along with the title. Were it kept, the next
        // question would send a picture the title no longer mentions.
        d->onNewConversationClicked();
        QCOMPARE(textOf(d.get(), "TitleText"), QStringLiteral("AI 对话"));
        // A stored conversation with its capture, and one without.
        m_server->answers = {LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("看到了。")))};
        d->openWithPixmap(shot);
        type(*d, QStringLiteral("这是什么"));
        pressEnter(*d);
        QTRY_VERIFY(!d->activeBusy());
        const qint64 withShot = d->currentConversationId();
        d->openEmpty();
        type(*d, QStringLiteral("你好"));
        pressEnter(*d);
        QTRY_VERIFY(!d->activeBusy());
        const qint64 without = d->currentConversationId();
        // Shown again from the history, the title has to follow what is stored with the
        // conversation and not what the window held last, which was a conversation without a
        // capture.
        d->showConversation(withShot);
        QCOMPARE(textOf(d.get(), "TitleText"), QStringLiteral("询问 AI 关于此截图"));
        d->showConversation(without);
        QCOMPARE(textOf(d.get(), "TitleText"), QStringLiteral("AI 对话"));
    }

    // The card's request for computer control, once answered, is not asked again when
    // the turn is shown again (after another conversation, or by another window reading
    // the history, as after a restart): a refusal stays one, and nothing is sent. A
    // request not answered yet is still asked.
    void aGrantAnswerIsKept()
    {
        // With both switches off and no grant running, the click is refused and the card asks for
        // permission.
        ConfigManager::instance().setMcpAllowAutomation(false);
        ConfigManager::instance().setMcpAutomationAlwaysAllow(false);
        serveRefusedClicks();
        auto d = dialog();
        const auto latest = &latestCard;
        const auto ask = [&](const QString &text) { return askInNew(*d, text); };
        const qint64 refused = ask(QStringLiteral("点一下这里"));
        QVERIFY(refused > 0);
        QVERIFY(latest(*d)->isWaitingForGrant());
        QVERIFY(latest(*d)->grantQuestion());
        // This card's link button is its refusal. It is pressed as a user would press it, so the
        // stored answer comes from the real path.
        auto *deny = latest(*d)->findChild<QPushButton *>(QStringLiteral("TurnLink"));
        QVERIFY(deny);
        deny->click();
        settle();
        QVERIFY(!latest(*d)->isWaitingForGrant());
        // After the refusal the turn no longer waits; its status says that some steps were not
        // carried out.
        QCOMPARE(latest(*d)->statusText(), QStringLiteral("部分步骤未执行"));
        const qint64 open = ask(QStringLiteral("也点一下那里"));
        QVERIFY(open > 0);
        QVERIFY(latest(*d)->isWaitingForGrant());
        // Two turns of two requests each. The number is compared again at the end to show that
        // neither refusing nor showing the turns again sends anything.
        QCOMPARE(m_server->requests.size(), 4);

        // Used for both windows. The refused conversation comes first while the open one is on
        // show, so each showConversation() really changes the conversation. A failing check
        // returns from the lambda only; the test is still marked as failed.
        const auto check = [&](AiChatDialog &dialog) {
            dialog.showConversation(refused);
            settle();
            TurnCard *card = latest(dialog);
            QVERIFY(card);
            QVERIFY(!card->isWaitingForGrant());
            QVERIFY(!card->grantQuestion());
            QCOMPARE(card->statusText(), QStringLiteral("部分步骤未执行"));
            // The refused card may not offer the granting button either, as pressing it would
            // start the work the user has turned down.
            QVERIFY(!card->findChild<QPushButton *>(QStringLiteral("TurnBtnPrimary")));
            dialog.showConversation(open);
            settle();
            QVERIFY(latest(dialog)->isWaitingForGrant());
            QVERIFY(latest(dialog)->grantQuestion());
        };
        check(*d);
        // Destroys the first window completely. The second one has no memory of the refusal and
        // can know it only from the history database.
        d.reset();
        settle();
        auto again = dialog();
        check(*again);
        QCOMPARE(m_server->requests.size(), 4);
        QVERIFY(!AutomationArmer::instance().isArmedFor(QStringLiteral("ai_chat")));
        m_server->responder = nullptr;
        ConfigManager::instance().setMcpAllowAutomation(true);
    }

    // A conversation that stopped for want of computer control says what holds now:
    // once the user has allowed it elsewhere (another conversation's "always allow",
    // the MCP page), its card no longer waits for permission or offers the grant, it
    // offers to go on; taken back, it asks again.
    void aWaitingCardFollowsThePermission()
    {
        ConfigManager &config = ConfigManager::instance();
        // The general switch is on here, yet the click is still refused: without "always allow" or
        // a running grant, that switch alone does not let the chat click.
        config.setMcpAllowAutomation(true);
        config.setMcpAutomationAlwaysAllow(false);
        AutomationArmer::instance().disarm();
        serveRefusedClicks();
        auto d = dialog();
        const auto latest = &latestCard;
        const auto ask = [&](const QString &text) { return askInNew(*d, text); };
        // Two conversations stop at the same question. The second one stays on show, so the first
        // can learn of the permission only when it is shown again.
        const qint64 first = ask(QStringLiteral("点一下这里"));
        const qint64 second = ask(QStringLiteral("也点一下那里"));
        QVERIFY(first > 0 && second > 0);
        QVERIFY(latest(*d)->isWaitingForGrant());

        // "Always allow" in the second conversation.
        QPushButton *always = nullptr;
        // Several buttons may carry this object name, so the right one is chosen by its text.
        for (QPushButton *b : latest(*d)->findChildren<QPushButton *>(QStringLiteral("TurnBtn")))
            if (b->text() == QStringLiteral("一直允许"))
                always = b;
        QVERIFY(always);
        always->click();
        // Granting from the card also sends the conversation on, so that turn has to end before
        // the other conversation is opened.
        QVERIFY(QTest::qWaitFor([&] { return !d->activeBusy(); }, test::scaledMs(10000)));
        settle();
        QVERIFY(config.mcpAutomationAlwaysAllow());

        // The first one, shown again, offers to go on.
        d->showConversation(first);
        settle();
        TurnCard *card = latest(*d);
        QVERIFY(!card->isWaitingForGrant());
        // The permission holds now, but this turn was stopped earlier. The card therefore offers
        // to continue and does not do so by itself: showing a conversation must not set off
        // clicks.
        QVERIFY(card->isReadyToContinue());
        QCOMPARE(card->statusText(), QStringLiteral("已获许可 · 可以继续"));
        QVERIFY(card->grantQuestion());
        // The question area stays, but with the single button for going on; the other granting
        // button is gone because there is nothing left to grant.
        QVERIFY(!card->grantQuestion()->findChild<QPushButton *>(QStringLiteral("TurnBtn")));
        auto *go = card->grantQuestion()->findChild<QPushButton *>(QStringLiteral("TurnBtnPrimary"));
        QVERIFY(go);
        QCOMPARE(go->text(), QStringLiteral("继续"));

        // Taken back on the MCP page: it asks again, at once.
        config.setMcpAutomationAlwaysAllow(false);
        // The card is looked up again on each try, so the check holds whether the card changes in
        // place or is replaced by a new one.
        QTRY_VERIFY(latest(*d)->isWaitingForGrant());
        QCOMPARE(latest(*d)->statusText(), QStringLiteral("等你许可"));
        // Allowed again: "继续" goes on in this conversation.
        config.setMcpAutomationAlwaysAllow(true);
        QTRY_VERIFY(latest(*d)->isReadyToContinue());
        // The number of requests so far is also the index of the next one: after six, indexes 0 to
        // 5 are taken and at(6) is the request the button causes.
        const qsizetype sent = m_server->requests.size();
        latest(*d)->grantQuestion()->findChild<QPushButton *>(QStringLiteral("TurnBtnPrimary"))->click();
        QTRY_VERIFY(m_server->requests.size() > sent);
        // Going on is an ordinary user message with a fixed text, so the service learns from the
        // conversation itself that it may try again.
        QVERIFY(m_server->requests.at(sent).body.contains(QStringLiteral("已授权操作电脑，请继续。").toUtf8()));
        QVERIFY(QTest::qWaitFor([&] { return !d->activeBusy(); }, test::scaledMs(10000)));
        m_server->responder = nullptr;
        config.setMcpAutomationAlwaysAllow(false);
    }

    void enterSendsShiftEnterBreaks()
    {
        m_server->answers = {LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("你好！")))};
        auto d = dialog();
        type(*d, QStringLiteral("第一行"));
        // type() has left the cursor at the start. Without moving it, the line break would land in
        // front of the text and the comparison below would fail.
        QTextCursor c = input(*d)->textCursor();
        c.movePosition(QTextCursor::End);
        input(*d)->setTextCursor(c);
        pressEnter(*d, Qt::ShiftModifier);
        QCOMPARE(input(*d)->toPlainText(), QStringLiteral("第一行\n"));
        // Shift+Enter has changed the draft but sent nothing. The "x" typed next then shows that
        // writing goes on in the new line.
        QVERIFY(bubbles(*d).isEmpty());
        QTest::keyClicks(input(*d), QStringLiteral("x"));
        pressEnter(*d);
        QCOMPARE(bubbles(*d), QStringList{"第一行\nx"});
        QVERIFY(input(*d)->toPlainText().isEmpty());
        QTRY_VERIFY(!d->activeBusy());
        QCOMPARE(cards(*d).size(), 1);
        QCOMPARE(cards(*d).first()->turnRecord().end, AiTurnEnd::Completed);
        QCOMPARE(m_server->requests.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(m_server->requests.first().body).object();
        // The system prompt has to be the first message of the request, in front of the user's
        // text.
        QCOMPARE(body.value("messages").toArray().first().toObject().value("content").toString(), AiChatDialog::systemPrompt());
        // Pins the prompt to 54 line breaks. Adding or removing a line in it means changing this
        // number too.
        QCOMPARE(AiChatDialog::systemPrompt().count(u'\n'), 54);
    }

    void followsTheBottom()
    {
        auto d = dialog();
        auto *area = d->findChild<QScrollArea *>(QStringLiteral("MessageArea"));
        // A stored conversation of many messages fills the column.
        const qint64 id = StorageService::instance().createConversation(QStringLiteral("长对话"));
        // Thirty questions and answers are written straight to the database, which fills the
        // column without a request to the service.
        for (int i = 0; i < 30; ++i) {
            StorageService::instance().appendMessage(id, QStringLiteral("user"), QStringLiteral("问题 %1\n第二行\n第三行").arg(i), {});
            StorageService::instance().appendAssistantTurn(id, QStringLiteral("回答 %1").arg(i), QString());
        }
        auto *list = d->findChild<QListWidget *>(QStringLiteral("ConvList"));
        // The window was made before this conversation was stored, so its list is gone through
        // only after this call.
        d->onNewConversationClicked();
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toLongLong() == id)
                d->onConversationClicked(list->item(i));
        QScrollBar *bar = area->verticalScrollBar();
        // Opening a long conversation ends at the bottom. The range is tested as well, since with
        // a maximum of 0 the equality would hold without any scrolling.
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
        // Stands for a reader who has scrolled up 100 pixels; the text that comes in afterwards
        // may not pull the view down.
        bar->setValue(bar->maximum() - 100);
        QCoreApplication::processEvents();
        cards(*d).last()->setLegacyText(QStringLiteral("长\n\n").repeated(40)); // grows the column
        // The bar stood at maximum - 100. If the text grows by 500 and the view stays, the maximum
        // lies 600 below the value, which passes; a view that followed would be at the maximum and
        // fail.
        QTRY_VERIFY2(bar->maximum() > bar->value() + 100, qPrintable(QStringLiteral("%1 %2").arg(bar->value()).arg(bar->maximum())));
        d->scrollToBottom();
        QTRY_COMPARE(bar->value(), bar->maximum());
    }

    // A turn with a tool call reloads from the database into the same card state.
    void reloadShowsTheSameTurn()
    {
        // Round one asks for the tool and round two answers, with 100 + 200 tokens in and 10 + 20
        // out. The label and the record have to show the sums, 300 and 30.
        m_server->answers = {
            LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("先看看。"), {Call{"c1", "fake_look", {}}}, 100, 10)),
            LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("看完了。"), {}, 200, 20))};
        auto d = dialog();
        d->sendText(QStringLiteral("看一下屏幕"));
        QTRY_VERIFY(!d->activeBusy());
        settle();
        TurnCard *live = cards(*d).last();
        // What the live card shows is kept as plain values, because the card itself goes when the
        // window changes to a new conversation.
        const QString markdown = live->toMarkdown(true);
        const AiTurnRecord liveRecord = live->turnRecord();
        const QString liveStats = live->statsText();
        QCOMPARE(liveRecord.tokensIn, 300);
        QCOMPARE(textOf(d.get(), "TokenLabel"), AiChatDialog::tokenLabelText(300, 30, QStringLiteral("m1")));
        const qint64 id = d->currentConversationId();
        QVERIFY(id > 0);
        QCOMPARE(storedTurnEnd(id), QStringLiteral("completed"));

        d->onNewConversationClicked();
        settle();
        // The window has to be empty first; otherwise the live card could be taken for one rebuilt
        // from the database.
        QVERIFY(cards(*d).isEmpty());
        auto *list = d->findChild<QListWidget *>(QStringLiteral("ConvList"));
        QListWidgetItem *item = nullptr;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toLongLong() == id)
                item = list->item(i);
        QVERIFY(item);
        // The list entry carries the conversation id as user data and the full title as its
        // tooltip. The title comes from the first question.
        QCOMPARE(item->data(Qt::ToolTipRole).toString(), QStringLiteral("看一下屏幕"));
        d->onConversationClicked(item);
        settle();
        QCOMPARE(bubbles(*d), QStringList{"看一下屏幕"});
        QCOMPARE(cards(*d).size(), 1);
        TurnCard *back = cards(*d).first();
        // Text, rounds and statistics are each compared with the live card, so a value that is
        // shown but not written into the stored turn is noticed here.
        QCOMPARE(back->toMarkdown(true), markdown);
        QCOMPARE(back->turnRecord().rounds, liveRecord.rounds);
        QCOMPARE(back->statsText(), liveStats);
        QCOMPARE(back->turnRecord().end, AiTurnEnd::Completed);
    }

    // Text sent while a turn runs waits and goes out when the turn ends; Stop stores a
    // stopped turn.
    void queueAndStop()
    {
        // Sent in pieces 60 ms apart, so the first turn is still running while the next two texts
        // are typed.
        LoopbackAiServer::Answer slow = LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("慢慢说完。")), 25);
        slow.gapMs = 60;
        // Just the beginning of an answer, after which the connection stays open. That turn does
        // not end by itself, which leaves Stop something to end.
        LoopbackAiServer::Answer open = LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("abcdef")).left(150));
        open.holdOpen = true;
        m_server->answers = {slow, open};
        auto d = dialog();
        d->sendText(QStringLiteral("第一句"));
        QVERIFY(d->activeBusy());
        type(*d, QStringLiteral("第二句"));
        pressEnter(*d);
        // While a turn runs, Enter moves the text to the queue and empties the input field. The
        // queue holds one text.
        QCOMPARE(d->queuedText(), QStringLiteral("第二句"));
        QVERIFY(input(*d)->toPlainText().isEmpty());
        type(*d, QStringLiteral("第三句"));
        pressEnter(*d); // replaces the first queued text
        QCOMPARE(d->queuedText(), QStringLiteral("第三句"));
        // Nothing is pressed here: the end of the first turn sends the queued text. The request
        // carries the third sentence, and the second was replaced before it could go out.
        QTRY_COMPARE(m_server->requests.size(), 2);
        QCOMPARE(aitest::lastUserText(m_server->requests.at(1).body), QStringLiteral("第三句"));
        // Waits until part of the answer has arrived, because the test also checks that a stopped
        // turn keeps the text received so far.
        QTRY_VERIFY(cards(*d).size() == 2 && cards(*d).last()->turnRecord().rounds.value(0).text.contains(QStringLiteral("abc")));
        d->findChild<QPushButton *>(QStringLiteral("StopBtn"))->click();
        // Not waited for: Stop has to take effect within the click.
        QVERIFY(!d->activeBusy());
        QCOMPARE(cards(*d).last()->turnRecord().end, AiTurnEnd::Stopped);
        const QList<MessageRow> rows = StorageService::instance().listMessages(d->currentConversationId());
        // Two questions and two answers. The stopped answer is stored like a complete one but
        // marked "stopped", and the replaced question leaves no row.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(QJsonDocument::fromJson(rows.last().turnJson.toUtf8()).object().value("end").toString(), QStringLiteral("stopped"));
        QVERIFY(rows.last().text.contains(QStringLiteral("abc")));
    }

    // Two conversations run at once; the one in the background is reloaded at its end.
    void twoConversationsAtOnce()
    {
        // The answer is chosen by the question and not by order of arrival, since the requests of
        // two conversations may overlap.
        m_server->responder = [](const LoopbackAiServer::Request &r) {
            if (aitest::lastUserText(r.body) == QStringLiteral("慢的")) {
                LoopbackAiServer::Answer a = LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("慢的回答完了")), 10);
                a.gapMs = 80;
                return a;
            }
            return LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("快的回答")));
        };
        auto d = dialog();
        d->sendText(QStringLiteral("慢的"));
        const qint64 a = d->currentConversationId();
        // Leaves the first conversation while its turn runs. From here activeBusy() speaks of the
        // conversation on show, so the fast one can be waited for by itself.
        d->onNewConversationClicked();
        d->sendText(QStringLiteral("快的"));
        const qint64 b = d->currentConversationId();
        QVERIFY(a > 0 && b > 0 && a != b);
        QTRY_VERIFY(!d->activeBusy());
        QCOMPARE(cards(*d).last()->turnRecord().answerText(), QStringLiteral("快的回答"));
        // Back to A while it still runs: its stored question and a running card.
        auto *list = d->findChild<QListWidget *>(QStringLiteral("ConvList"));
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toLongLong() == a)
                d->onConversationClicked(list->item(i));
        settle();
        // On a slow machine the first turn may have ended by now, so a running card is demanded
        // only if the conversation is still busy. The checks after the wait hold in both cases.
        if (d->activeBusy()) {
            QCOMPARE(cards(*d).size(), 1);
            QVERIFY(cards(*d).first()->isRunning());
        }
        QTRY_VERIFY(!d->activeBusy());
        settle();
        // Exactly one card: the running one has to give way to the stored turn and not stay beside
        // it.
        QCOMPARE(cards(*d).size(), 1);
        QCOMPARE(cards(*d).first()->turnRecord().answerText(), QStringLiteral("慢的回答完了"));
        QCOMPARE(storedTurnEnd(a), QStringLiteral("completed"));
        QCOMPARE(storedTurnEnd(b), QStringLiteral("completed"));
        // The list shows A first: its update came last.
        QCOMPARE(list->item(0)->data(Qt::UserRole).toLongLong(), a);
    }

    void renameDeleteAndCopy()
    {
        m_server->answers = {LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("答案")))};
        auto d = dialog();
        // The blanks around the question are cut off before it is used, which shows in the copied
        // text and in the title below.
        d->sendText(QStringLiteral("  问题  "));
        QTRY_VERIFY(!d->activeBusy());
        settle();
        // Copy: one question and one answer, five lines.
        d->findChild<QToolButton *>(QStringLiteral("TitleCopyAll"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("### 你\n问题\n\n### AI\n答案"));
        const qint64 id = d->currentConversationId();

        // Renaming to blanks changes nothing; a title is stored trimmed.
        const auto renameTo = [&d, id](const QString &text) {
            // The rename question is modal and blocks requestRenameConversation(), so the answer
            // is queued before the call and runs inside the dialog's own event loop. If no dialog
            // comes up in time, the lambda gives up and the title check fails.
            QTimer::singleShot(0, [text] {
                QInputDialog *ask = nullptr;
                if (!QTest::qWaitFor([&] { return (ask = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())); }, test::scaledMs(5000)))
                    return;
                ask->setTextValue(text);
                ask->accept();
            });
            d->requestRenameConversation(id);
        };
        // Reads the title from the database, so a change made only in the window's list would not
        // pass.
        const auto title = [id] {
            for (const ConversationRow &c : StorageService::instance().listConversations())
                if (c.id == id)
                    return c.title;
            return QString();
        };
        QCOMPARE(title(), QStringLiteral("问题"));
        renameTo(QStringLiteral("   "));
        QCOMPARE(title(), QStringLiteral("问题"));
        renameTo(QStringLiteral("  新标题 "));
        QCOMPARE(title(), QStringLiteral("新标题"));
        auto *list = d->findChild<QListWidget *>(QStringLiteral("ConvList"));
        QCOMPARE(list->item(0)->data(Qt::ToolTipRole).toString(), QStringLiteral("新标题"));

        // Deleting another conversation keeps the shown one; deleting the shown one
        // empties the window.
        const qint64 other = StorageService::instance().createConversation(QStringLiteral("别的"));
        // Prepared before the request, since the message box blocks until it is answered.
        test::answerNextMessageBox(true);
        d->requestDeleteConversation(other);
        QCOMPARE(d->currentConversationId(), id);
        test::answerNextMessageBox(true);
        d->requestDeleteConversation(id);
        // -1 means that no conversation is shown. The conversation's messages go from the database
        // with it.
        QCOMPARE(d->currentConversationId(), qint64(-1));
        settle();
        QVERIFY(cards(*d).isEmpty());
        QVERIFY(StorageService::instance().listMessages(id).isEmpty());
    }

    // Deleting asks first and stops the conversation's running turn, which then stores
    // nothing and drives nothing.
    void deletingStopsTheRunningTurn()
    {
        // The answer stays open, so the turn is certain to be running both when deletion is
        // declined and when it is confirmed.
        LoopbackAiServer::Answer open = LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("abcdef")).left(150));
        open.holdOpen = true;
        m_server->answers = {open};
        auto d = dialog();
        d->sendText(QStringLiteral("要删掉的"));
        const qint64 id = d->currentConversationId();
        QVERIFY(d->activeBusy());
        bool asked = false;
        test::answerNextMessageBox(false, &asked);
        d->requestDeleteConversation(id);
        // Declined: still there, still running.
        QVERIFY(asked);
        QVERIFY(d->activeBusy());
        QVERIFY(!StorageService::instance().listMessages(id).isEmpty());
        // Reset so that the second check proves a second question and does not see the answer to
        // the first.
        asked = false;
        test::answerNextMessageBox(true, &asked);
        d->requestDeleteConversation(id);
        QVERIFY(asked);
        QVERIFY(!d->activeBusy());
        // The request itself has ended too, not merely its display, so a late answer cannot bring
        // rows back for the deleted conversation.
        QCOMPARE(AiApiService::instance().activeCount(), 0);
        QVERIFY(StorageService::instance().listMessages(id).isEmpty());
        settle();
        QVERIFY(cards(*d).isEmpty()); // the window is back to its empty state
        bool found = false;
        for (const ConversationRow &c : StorageService::instance().listConversations())
            found = found || c.id == id;
        QVERIFY(!found);
    }

    // A conversation the store could not create: the turn runs, nothing is stored, and
    // it joins no other conversation.
    void unstoredConversationStoresNothing()
    {
        m_server->answers = {LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("回答")))};
        QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
        // Makes each insert into the conversations table fail on the store's own connection, while
        // reading and the other tables work as before. This is how a full disk or a locked file
        // would look to the dialog.
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER no_new_conv BEFORE INSERT ON conversations BEGIN SELECT RAISE(ABORT, 'full'); END")));
        const int before = int(StorageService::instance().listConversations().size());
        auto d = dialog();
        d->sendText(QStringLiteral("存不下"));
        // An unstored conversation gets an id below -1, so it can be told both from stored ones
        // and from -1, which means none.
        QVERIFY(d->currentConversationId() < -1);
        QVERIFY(ToastNotification::current());
        QCOMPARE(ToastNotification::current()->title(), QStringLiteral("Vorpix · 对话未保存"));
        QTRY_VERIFY(!d->activeBusy());
        // Taken away once the turn has ended, so its end is also handled while creating fails. The
        // next conversation needs the table to accept rows again.
        QVERIFY(q.exec(QStringLiteral("DROP TRIGGER no_new_conv")));
        QCOMPARE(int(StorageService::instance().listConversations().size()), before);
        // The next new conversation is stored, and holds only its own turn.
        d->onNewConversationClicked();
        m_server->answers = {LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("第二个")))};
        d->sendText(QStringLiteral("存得下"));
        QTRY_VERIFY(!d->activeBusy());
        const QList<MessageRow> rows = StorageService::instance().listMessages(d->currentConversationId());
        // One question and one answer. More rows would mean that the unstored turn had been
        // written into this conversation.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.first().text, QStringLiteral("存得下"));
    }

    void authorizeFromTheCard_data()
    {
        QTest::addColumn<bool>("always");
        QTest::newRow("for the default time") << false;
        QTest::newRow("always") << true;
    }
    void authorizeFromTheCard()
    {
        QFETCH(bool, always);
        ConfigManager::instance().setMcpAllowAutomation(false);
        ConfigManager::instance().setMcpAutomationAlwaysAllow(false);
        // One answer is enough: the card comes from a prepared state and not from a request, so
        // the first request is the one the button sends.
        m_server->answers = {LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("继续做")))};
        auto d = dialog();
        d->openEmpty();
        d->buildProbeStateForDump(); // a card whose step was refused for automation
        settle();
        // The main button grants for the default time and the plain one for good; the row decides
        // which is pressed.
        auto *button = d->findChild<QPushButton *>(always ? QStringLiteral("TurnBtn") : QStringLiteral("TurnBtnPrimary"));
        QVERIFY(button);
        button->click();
        QTRY_COMPARE(m_server->requests.size(), 1);
        QCOMPARE(aitest::lastUserText(m_server->requests.first().body), QStringLiteral("已授权操作电脑，请继续。"));
        // "Always" writes both stored switches. The timed grant leaves them off and lives in the
        // armer alone, so it ends with its time.
        if (always) {
            QVERIFY(ConfigManager::instance().mcpAllowAutomation());
            QVERIFY(ConfigManager::instance().mcpAutomationAlwaysAllow());
        } else {
            QVERIFY(AutomationArmer::instance().isArmedFor(QStringLiteral("ai_chat")));
            // Exactly 300, because the test clock stands still between the click and this line.
            QCOMPARE(AutomationArmer::instance().remainingSecsFor(QStringLiteral("ai_chat")), 300);
            QVERIFY(!ConfigManager::instance().mcpAllowAutomation());
            QVERIFY(!ConfigManager::instance().mcpAutomationAlwaysAllow());
        }
        QTRY_VERIFY(!d->activeBusy());
        ConfigManager::instance().setMcpAllowAutomation(true);
        ConfigManager::instance().setMcpAutomationAlwaysAllow(false);
    }

    // Searching the conversation while an answer streams in keeps it plain text: a
    // picture its Markdown names does not show when the search restores the text.
    void searchKeepsAStreamingAnswerPlain()
    {
        QTemporaryDir elsewhere;
        // A picture of a single strong colour, so that its pixels can be counted if it is ever
        // drawn.
        const QString secret = test::savedPicture(elsewhere, QStringLiteral("secret.png"), Qt::red);
        QVERIFY(!secret.isEmpty());
        // Markdown for a picture, with the address of a local file in it. Rendered as Markdown,
        // the label would load the file and show it.
        const QString text = QStringLiteral("看 ![x](%1) 这里").arg(QUrl::fromLocalFile(secret).toString());
        // The text, and then nothing more for now.
        const QJsonObject delta{{"choices", QJsonArray{QJsonObject{{"index", 0}, {"delta", QJsonObject{{"content", text}}}}}}};
        LoopbackAiServer::Answer open = LoopbackAiServer::sse(QByteArray("data: ") + chatscript::json(delta) + "\n\n");
        open.holdOpen = true;
        m_server->answers = {open};
        auto d = dialog();
        d->sendText(QStringLiteral("看图"));
        QLabel *answer = nullptr;
        // Assigns inside the condition because the label does not exist until the first text
        // arrives. It then has to hold the source text unchanged, marks included.
        QTRY_VERIFY((answer = d->findChild<QLabel *>(QStringLiteral("TurnAnswer"))) && answer->text() == text);
        QCOMPARE(answer->textFormat(), Qt::PlainText);
        auto *search = d->findChild<QLineEdit *>(QStringLiteral("ConvInnerSearch"));
        // Searching and then clearing the search each make the window go over the texts again.
        // Clearing is where the earlier text is put back, possibly with the wrong format.
        search->setText(QStringLiteral("不在这里"));
        search->clear();
        settle();
        QCOMPARE(answer->textFormat(), Qt::PlainText);
        // Checks what is drawn, not just the format flag: no red pixel, so no picture.
        QCOMPARE(test::pixelsOf(answer->grab().toImage(), Qt::red), 0);
        // The answer was held open, so the turn has to be stopped here for the test to end
        // cleanly.
        d->findChild<QPushButton *>(QStringLiteral("StopBtn"))->click();
    }

    // The composer's grant button says what holds and whom it covers: the chat's own grant
    // this chat only, the MCP page's every AI, outside clients included. With "always
    // allow" on it offers no grant that would change nothing, and a press takes every
    // grant back.
    void armButtonSaysWhatHoldsAndWhomItCovers()
    {
        ConfigManager &config = ConfigManager::instance();
        config.setMcpAllowAutomation(true);
        config.setMcpAutomationAlwaysAllow(false);
        auto d = dialog();
        QPushButton *arm = armButton(*d);
        QVERIFY(arm);
        // The tooltip and the accessible description have to be the same text, so that a screen
        // reader tells as much about the grant as the mouse does.
        const auto says = [arm](const QString &text) {
            return arm->toolTip() == arm->accessibleDescription() && arm->accessibleDescription().contains(text);
        };
        QCOMPARE(arm->text(), QStringLiteral("允许操作电脑"));
        QVERIFY2(says(QStringLiteral("只对这个对话有效：通过 MCP 接入的外部 AI 客户端要在「MCP 接入」页另行授权")),
                 qPrintable(arm->accessibleDescription()));
        arm->click();
        QVERIFY(AutomationArmer::instance().isArmedFor(QStringLiteral("ai_chat")));
        QVERIFY2(says(QStringLiteral("通过 MCP 接入的外部 AI 客户端仍会被拒")), qPrintable(arm->accessibleDescription()));
        AutomationArmer::instance().disarm();
        // Without a name, arm() gives the shared grant. It covers the chat as well, so the button
        // counts down as before but names everyone it reaches.
        AutomationArmer::instance().arm(300);
        QCOMPARE(arm->text(), QStringLiteral("已授权 · 剩 5:00"));
        QVERIFY2(says(QStringLiteral("所有 AI（包括通过 MCP 接入的外部 AI 客户端）")), qPrintable(arm->accessibleDescription()));
        AutomationArmer::instance().disarm();

        config.setMcpAutomationAlwaysAllow(true);
        QCOMPARE(arm->text(), QStringLiteral("已始终允许操作电脑"));
        QVERIFY2(says(QStringLiteral("所有 AI（包括通过 MCP 接入的外部 AI 客户端）")), qPrintable(arm->accessibleDescription()));
        // The emergency stop it names is the one in force (the hotkey table registered).
        mcptools::setAutomationKillSwitchText(QStringLiteral("Ctrl+Shift+F12"));
        // Turned off and on again so that the button writes its text anew and picks up the key
        // sequence set just before.
        config.setMcpAutomationAlwaysAllow(false);
        config.setMcpAutomationAlwaysAllow(true);
        // The text is copied before the key sequence is put back, and the check follows after
        // that, so a failure does not leave the changed sequence behind for later tests.
        const QString named = arm->accessibleDescription();
        mcptools::setAutomationKillSwitchText(QStringLiteral("Ctrl+Alt+Esc"));
        QVERIFY2(named.contains(QStringLiteral("Ctrl+Shift+F12 也能急停")) && !named.contains(QStringLiteral("Ctrl+Alt+Esc")),
                 qPrintable(named));
        // One press has to clear the stored "always allow" as well as the timed grants; otherwise
        // the button would offer permission while it still held.
        arm->click();
        QVERIFY(!config.mcpAutomationAlwaysAllow());
        QVERIFY(!AutomationArmer::instance().isArmedFor(QStringLiteral("ai_chat")));
        QCOMPARE(arm->text(), QStringLiteral("允许操作电脑"));
    }

    void attachments()
    {
        auto d = dialog();
        auto *chip = d->findChild<QFrame *>(QStringLiteral("AttachChip"));
        QVERIFY(chip->isHidden());
        // The two pictures differ in size, which tells them apart: after both calls the attachment
        // measures 80 by 60, so the second has replaced the first.
        QPixmap red(50, 40), blue(80, 60);
        red.fill(Qt::red);
        blue.fill(Qt::blue);
        d->setPendingAttachment(red);
        d->setPendingAttachment(blue);
        QVERIFY(!chip->isHidden());
        QCOMPARE(d->pendingAttachment().size(), QSize(80, 60));
        d->findChild<QToolButton *>(QStringLiteral("AttachChipRemove"))->click();
        QVERIFY(chip->isHidden());
        // Removing the chip also drops the picture; otherwise it would go out with the next
        // question unseen.
        QVERIFY(d->pendingAttachment().isNull());

        // The history picker: the newest existing shot's file, picked by a click.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shot.png"));
        QPixmap green(30, 20);
        green.fill(Qt::green);
        // The picture is also saved at the path given to the history.
        QVERIFY(green.save(path));
        QVERIFY(StorageService::instance().insertShot(green, path, QStringLiteral("T"), QStringLiteral("screenshot")) > 0);
        // The picker is modal, so its answer is queued beforehand. The strip's signal is emitted
        // directly with index 0, the newest shot, in place of a click at a computed position.
        QTimer::singleShot(0, [] {
            QDialog *picker = nullptr;
            if (!QTest::qWaitFor([&] { return (picker = qobject_cast<QDialog *>(QApplication::activeModalWidget())); }, test::scaledMs(5000)))
                return;
            if (auto *strip = picker->findChild<ThumbnailStrip *>())
                Q_EMIT strip->activated(0);
        });
        d->pickAttachmentFromHistory();
        // 30 by 20 and green: the picture comes from the history entry and not from the two used
        // before.
        QCOMPARE(d->pendingAttachment().size(), QSize(30, 20));
        QCOMPARE(d->pendingAttachment().toImage().pixelColor(5, 5), QColor(Qt::green));

        // A standalone window hides itself before asking for a capture to attach.
        QSignalSpy asked(d.get(), &AiChatDialog::attachScreenshotRequested);
        // The dialog only announces the wish by its signal and gets out of the way, so that it
        // does not appear in the capture itself.
        d->findChild<QToolButton *>(QStringLiteral("AttachBtn"))->click();
        QCOMPARE(asked.size(), 1);
        QVERIFY(d->isHidden());
    }

    void themeRepaintsPaintedLabels()
    {
        // Starts from the light theme whatever was set before, since the colours below are
        // compared across a change to the dark one.
        test::useTheme(false);
        auto d = dialog();
        d->openEmpty();
        auto *perm = d->findChild<QLabel *>(QStringLiteral("PermIcon"));
        QVERIFY(perm);
        m_server->answers = {LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("好")))};
        d->sendText(QStringLiteral("头像"));
        QTRY_VERIFY(!d->activeBusy());
        auto *avatar = d->findChild<QLabel *>(QStringLiteral("MsgAvatar"));
        QVERIFY(avatar);
        // A pixmap's cache key changes when it is replaced or painted anew, which shows a repaint
        // without comparing pixels.
        const qint64 lightAvatar = avatar->pixmap().cacheKey();
        QPushButton *send = d->findChild<QPushButton *>(QStringLiteral("SendBtn"));
        const QColor lightSend = test::iconColour(send->icon());
        // Disabled (empty input), the plane is drawn in the disabled-text colour.
        QVERIFY(!send->isEnabled());
        // The most opaque pixel is taken because the edges of the drawn shape are blended and do
        // not carry the pure colour.
        const QColor drawn = test::mostOpaque(send->icon().pixmap(QSize(16, 16), QIcon::Disabled).toImage());
        // The sum of the differences in red, green and blue. Below 40 counts as the same colour
        // despite smoothing, and the second check rules out the brand colour being nearly as
        // close.
        const auto distance = [&drawn](const QColor &c) {
            return qAbs(drawn.red() - c.red()) + qAbs(drawn.green() - c.green()) + qAbs(drawn.blue() - c.blue());
        };
        QVERIFY2(distance(ui::c(ui::Role::TextDisabled)) < 40, qPrintable(drawn.name()));
        QVERIFY(distance(ui::c(ui::Role::TextDisabled)) < distance(ui::c(ui::Role::BrandText)));
        test::useTheme(true);
        QCoreApplication::processEvents();
        QVERIFY(avatar->pixmap().cacheKey() != lightAvatar); // painted again for the new theme
        QVERIFY(test::iconColour(d->findChild<QPushButton *>(QStringLiteral("SendBtn"))->icon()) != lightSend);
        d->openEmpty();
        // Looked up again, because going back to the empty state may have made a new icon label
        // and the old pointer would not be current.
        perm = d->findChild<QLabel *>(QStringLiteral("PermIcon"));
        test::useTheme(false);
        QCoreApplication::processEvents();
        // Compared without alpha against the light theme's warning colour, named explicitly. The
        // change back also leaves the light theme in place for whatever runs next.
        QCOMPARE(test::mostOpaque(perm->pixmap().toImage()).rgb(), ui::c(ui::Role::Warning, false).rgb());
    }
};

// Supplies main() for this class. The moc output is included below it because a class with
// Q_OBJECT is defined here in a source file and not in a header.
VORPIX_WIDGET_TEST_MAIN(TestAiChatDialog)
#include "tst_aichatdialog.moc"
