#include "ai/access/aiimportdialog.h"
#include "ai/aiapiservice.h"
#include "ai/access/aiservicedialog.h"
#include "ai/access/aiservicescard.h"
#include "ai/access/providerpicker.h"
#include "accesstest.h"
#include "testsupport.h"
#include "widgettest.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>

using namespace vorpix;
using namespace vorpix::aiaccess;

namespace {

struct Notice {
    int kind;
    QString text;
};

struct Shared {
    QString text;
    bool secret;
};

ConfigManager &config()
{
    return ConfigManager::instance();
}

AiProfile stored(const QString &id)
{
    for (const AiProfile &p : config().aiProfiles()) {
        if (p.id == id)
            return p;
    }
    return {};
}

QStringList names()
{
    QStringList out;
    for (const AiProfile &p : config().aiProfiles())
        out << p.name;
    return out;
}

// A service dialog run that fills the form and accepts it.
std::function<int(QDialog &)> acceptService(const QString &name, const QString &endpoint, const QString &key,
                                            std::function<void()> meanwhile = {})
{
    return [=](QDialog &dialog) {
        auto &d = dynamic_cast<AiServiceDialog &>(dialog);
        if (d.picker()->presetKey().isEmpty())
            d.picker()->choose(aiprofile::kCustomPresetKey);
        d.nameField()->setText(name);
        if (!endpoint.isEmpty())
            d.endpointField()->setText(endpoint);
        if (!key.isEmpty())
            d.keyField()->setText(key);
        if (d.modelBox()->currentText().isEmpty())
            d.modelBox()->setEditText(QStringLiteral("m1"));
        if (meanwhile)
            meanwhile();
        return int(QDialog::Accepted);
    };
}

// An import dialog run with the text pasted.
std::function<int(QDialog &)> acceptImport(const QString &text, std::function<void()> meanwhile = {})
{
    return [=](QDialog &dialog) {
        auto &d = dynamic_cast<AiImportDialog &>(dialog);
        d.pasteEdit()->setPlainText(text);
        d.reparse();
        if (meanwhile)
            meanwhile();
        return int(QDialog::Accepted);
    };
}

QString bundle(const QStringList &names)
{
    QJsonArray list;
    for (const QString &n : names)
        list.append(QJsonObject {{QStringLiteral("name"), n}, {QStringLiteral("provider"), QStringLiteral("openai")},
                                 {QStringLiteral("baseURL"), QStringLiteral("https://relay.example/v1")},
                                 {QStringLiteral("apiKey"), QString(QStringLiteral("sk-") + n)}, {QStringLiteral("model"), QStringLiteral("m")}});
    const QJsonObject data {{QStringLiteral("profiles"), list}};
    return QString::fromUtf8(QJsonDocument(QJsonObject {{QStringLiteral("kind"), names.size() == 1 ? QStringLiteral("ai.profile") : QStringLiteral("ai.profile.bundle")},
                                                        {QStringLiteral("v"), 1},
                                                        {QStringLiteral("data"), names.size() == 1 ? list.first().toObject() : data}})
                                 .toJson());
}

void seed(const QList<AiProfile> &profiles, const QString &current = QString())
{
    config().setAiProfiles(profiles);
    if (!current.isEmpty())
        config().setActiveAiProfileId(current);
}

QString fileText(const QString &path)
{
    return QString::fromUtf8(test::readFile(path));
}

} // namespace

class TestAiServicesCard : public QObject {
    Q_OBJECT
private:
    QList<Notice> m_notices;
    std::unique_ptr<AiServicesCard> m_card;

    AiServicesCard &card()
    {
        if (!m_card) {
            m_card = std::make_unique<AiServicesCard>();
            m_card->confirmRemoval = [](const QString &) { return true; };
            connect(m_card.get(), &AiServicesCard::notice, this, [this](int kind, const QString &text) { m_notices << Notice {kind, text}; });
        }
        return *m_card;
    }

private Q_SLOTS:
    void init()
    {
        test::useTheme(false);
        config().setAiProfiles({});
        m_notices.clear();
        m_card.reset();
    }

    // The first service becomes current; its key goes to the secret store, never to
    // config.ini; a second "Chat" is told apart.
    void creating()
    {
        AiServicesCard &c = card();
        QCOMPARE(c.rowCount(), 0);
        QVERIFY(c.emptyStateVisible());

        c.runDialog = acceptService(QStringLiteral("Chat"), QStringLiteral("https://relay.example/v1"), QStringLiteral("sk-first-secret-key-000"));
        // The store announces the new service to everyone who lists services (the chat).
        QSignalSpy announced(&config(), &ConfigManager::aiProfilesChanged);
        c.openCreator();
        QVERIFY(!announced.isEmpty());
        QCOMPARE(c.rowCount(), 1);
        QVERIFY(!c.emptyStateVisible());
        QCOMPARE(c.rowTextForTesting(0).split(u'\n').mid(0, 4),
                 QStringList({"Chat", "OpenAI 兼容", "当前", "m1  ·  https://relay.example/v1"}));
        QVERIFY(!c.triggerRowActionForTesting(0, QStringLiteral("current")));
        QCOMPARE(m_notices.size(), 1);
        QCOMPARE(m_notices.first().kind, 1);
        QCOMPARE(m_notices.first().text, QStringLiteral("✓ 已添加「Chat」"));
        const AiProfile first = config().aiProfiles().first();
        QCOMPARE(first.id.size(), 36);
        QVERIFY(!first.id.startsWith(u'{'));
        QCOMPARE(config().activeAiProfileId(), first.id);
        QCOMPARE(config().aiProfileKey(first.id), QStringLiteral("sk-first-secret-key-000"));
        config().save();
        QVERIFY(!fileText(config().configFilePath()).contains(QStringLiteral("sk-first-secret-key-000")));
        QVERIFY(fileText(config().configFilePath()).contains(QStringLiteral("relay.example")));

        c.runDialog = acceptService(QStringLiteral("Chat"), QStringLiteral("https://other.example/v1"), QString());
        c.openCreator();
        c.openCreator();
        QCOMPARE(names(), QStringList({"Chat", "Chat (2)", "Chat (3)"}));
        QCOMPARE(m_notices.at(1).text, QStringLiteral("✓ 已添加「Chat (2)」"));
        QCOMPARE(config().activeAiProfileId(), first.id);
        QVERIFY(c.rowTextForTesting(1).startsWith(QStringLiteral("Chat (2)\nOpenAI 兼容\nm1")));
        QVERIFY(c.triggerRowActionForTesting(1, QStringLiteral("current")));
        QCOMPARE(config().activeAiProfileId(), config().aiProfiles().at(1).id);
        QVERIFY(c.rowTextForTesting(1).contains(QStringLiteral("\n当前\n")));

        // Renaming to a taken name keeps the duplicate.
        c.runDialog = acceptService(QStringLiteral("Chat"), QString(), QString());
        QVERIFY(c.triggerRowActionForTesting(2, QStringLiteral("edit")));
        QCOMPARE(names(), QStringList({"Chat", "Chat (2)", "Chat"}));
        QCOMPARE(m_notices.size(), 3);

        // A cancelled dialog changes nothing.
        c.runDialog = [](QDialog &) { return int(QDialog::Rejected); };
        c.openCreator();
        QVERIFY(c.triggerRowActionForTesting(0, QStringLiteral("edit")));
        QCOMPARE(names(), QStringList({"Chat", "Chat (2)", "Chat"}));
        QCOMPARE(m_notices.size(), 3);
    }

    void uniqueNames_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unique");
        QTest::newRow("free") << QStringList {"chat"} << "Chat" << "Chat";
        QTest::newRow("taken") << QStringList {"Chat"} << "Chat" << "Chat (2)";
        QTest::newRow("gap") << QStringList {"Chat", "Chat (3)"} << "Chat" << "Chat (2)";
        QTest::newRow("run") << QStringList {"Chat", "Chat (2)", "Chat (3)"} << "Chat" << "Chat (4)";
    }
    void uniqueNames()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, name);
        QFETCH(QString, unique);
        QList<AiProfile> profiles;
        for (const QString &t : taken)
            profiles << accesstest::profile(t, t, QString());
        QCOMPARE(AiServicesCard::uniqueName(name, profiles), unique);
    }

    // Deleting the current service makes the first remaining one current and takes
    // its key off this machine; deleting the last shows the empty state again.
    void deleting()
    {
        seed({accesstest::profile("a", "A", "https://a.example/v1"), accesstest::profile("b", "B", "https://b.example/v1"),
              accesstest::profile("c", "C", "https://c.example/v1")},
             QStringLiteral("b"));
        config().setAiProfileKey(QStringLiteral("b"), QStringLiteral("sk-key-of-b-000000000"));
        AiServicesCard &c = card();
        QStringList asked;
        bool answer = false;
        c.confirmRemoval = [&](const QString &name) {
            asked << name;
            return answer;
        };
        QVERIFY(c.triggerRowActionForTesting(1, QStringLiteral("delete")));
        QCOMPARE(asked, QStringList {"B"});
        QCOMPARE(c.rowCount(), 3);
        QVERIFY(m_notices.isEmpty());
        answer = true;
        QVERIFY(c.triggerRowActionForTesting(1, QStringLiteral("delete")));
        QCOMPARE(names(), QStringList({"A", "C"}));
        QCOMPARE(config().activeAiProfileId(), QStringLiteral("a"));
        QVERIFY(c.rowTextForTesting(0).contains(QStringLiteral("\n当前\n")));
        QVERIFY(config().aiProfileKey(QStringLiteral("b")).isEmpty());
        QVERIFY(!fileText(config().sideFilePath(QStringLiteral("ai-secrets.ini"))).contains(QStringLiteral("/b=")));
        QCOMPARE(m_notices.last().kind, 0);
        QCOMPARE(m_notices.last().text, QStringLiteral("已删除「B」"));
        c.remove(QStringLiteral("a"));
        c.remove(QStringLiteral("c"));
        QCOMPARE(c.rowCount(), 0);
        QVERIFY(c.emptyStateVisible());
        QVERIFY(config().activeAiProfileId().isEmpty());
    }

    // A row's test: "测试中…" while it runs, then what the outcome means.
    void rowTests_data()
    {
        QTest::addColumn<QList<LoopbackAiServer::Answer>>("answers");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<bool>("link");
        QTest::newRow("works") << QList<LoopbackAiServer::Answer> {accesstest::chatAnswer({QStringLiteral("ok")})} << false
                               << "✓ 可以使用 · * ms" << "AiRowOk" << false;
        QTest::newRow("wrong key") << QList<LoopbackAiServer::Answer> {accesstest::unauthorized()} << false << "✗ 密钥无效 · 去修改"
                                   << "AiRowFail" << true;
        QTest::newRow("model silent")
            << QList<LoopbackAiServer::Answer> {LoopbackAiServer::status(400, R"({"error":"model does not exist"})"),
                                                accesstest::models({{QStringLiteral("m2")}})}
            << false << "✗ 地址与密钥正常，但模型没回话 · 去修改" << "AiRowFail" << true;
        QTest::newRow("wrong address") << QList<LoopbackAiServer::Answer> {LoopbackAiServer::status(404, "<html></html>", "text/html")}
                                       << false << "✗ 接口地址不对 · 去修改" << "AiRowFail" << true;
        QTest::newRow("closed port") << QList<LoopbackAiServer::Answer> {} << true << "✗ 连不上" << "AiRowFail" << false;
    }
    void rowTests()
    {
        QFETCH(QList<LoopbackAiServer::Answer>, answers);
        QFETCH(bool, closed);
        QFETCH(QString, line);
        QFETCH(QString, objectName);
        QFETCH(bool, link);
        LoopbackAiServer server;
        server.answers = answers;
        test::RefusingPort refusing;
        const QString endpoint = closed ? QStringLiteral("http://127.0.0.1:%1/v1").arg(refusing.port()) : server.url(QStringLiteral("/v1"));
        seed({accesstest::profile(QStringLiteral("p"), QStringLiteral("P"), endpoint)});
        config().setAiProfileKey(QStringLiteral("p"), QStringLiteral("sk-stored"));
        AiServicesCard &c = card();
        QVERIFY(c.triggerRowActionForTesting(0, QStringLiteral("test")));
        QVERIFY(c.rowTextForTesting(0).contains(QStringLiteral("测试中…")));
        QVERIFY(!c.triggerRowActionForTesting(0, QStringLiteral("test")));
        QTRY_VERIFY(!c.rowTextForTesting(0).contains(QStringLiteral("测试中…")));
        QLabel *status = c.rowFrame(0)->findChild<QLabel *>(objectName);
        QVERIFY(status);
        const QString shownLine = accesstest::shown(status);
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(line).replace(QStringLiteral("\\*"), QStringLiteral("\\d+"))))
                     .match(shownLine)
                     .hasMatch(),
                 qPrintable(shownLine));
        QCOMPARE(status->text().contains(QStringLiteral("href=\"edit\"")), link);
        if (!closed)
            QCOMPARE(server.requests.first().headers.value("authorization"), QByteArray("Bearer sk-stored"));
        QVERIFY(c.triggerRowActionForTesting(0, QStringLiteral("test"))); // enabled again
        if (link) {
            // The link opens the editor; saving there clears the result.
            int opened = 0;
            c.runDialog = [&opened](QDialog &) {
                ++opened;
                return int(QDialog::Accepted);
            };
            QTRY_VERIFY(!c.rowTextForTesting(0).contains(QStringLiteral("测试中…")));
            Q_EMIT c.rowFrame(0)->findChild<QLabel *>(objectName)->linkActivated(QStringLiteral("edit"));
            QCOMPARE(opened, 1);
            QVERIFY(!c.rowTextForTesting(0).contains(line.left(3)));
        }
    }

    // A profile deleted while its test runs: its outcome shows nowhere.
    void deletedWhileTesting()
    {
        LoopbackAiServer server;
        server.answers = {accesstest::hang()};
        seed({accesstest::profile("a", "A", server.url(QStringLiteral("/v1"))), accesstest::profile("b", "B", "https://b.example/v1")});
        config().setAiProfileKey(QStringLiteral("b"), QStringLiteral("sk-b"));
        AiServicesCard &c = card();
        QVERIFY(c.triggerRowActionForTesting(0, QStringLiteral("test")));
        QTRY_COMPARE(server.requests.size(), 1);
        c.remove(QStringLiteral("a"));
        QCOMPARE(c.rowCount(), 1);
        server.answers = {accesstest::unauthorized()};
        server.close(); // the probe's connection drops: the test ends
        for (QTcpSocket *s : server.findChildren<QTcpSocket *>())
            s->abort();
        QTRY_VERIFY(c.findChildren<ConnectionTester *>().isEmpty());
        QCOMPARE(c.rowCount(), 1);
        QVERIFY(!c.rowTextForTesting(0).contains(u'✗'));
    }

    // Sharing: without the key unless the key is asked for; a text with a key is
    // marked secret and warned about.
    void sharing()
    {
        seed({accesstest::profile("k", "Keyed", "https://relay.example/v1"), accesstest::profile("n", "Keyless", "https://relay.example/v1")});
        config().setAiProfileKey(QStringLiteral("k"), QStringLiteral("sk-shared-secret-000000"));
        AiServicesCard &c = card();
        QList<Shared> shared;
        c.clipboardSink = [&shared](const QString &text, bool secret) { shared << Shared {text, secret}; };
        const auto apiKey = [](const QString &text) {
            return QJsonDocument::fromJson(text.toUtf8()).object().value(QLatin1String("data")).toObject().value(QLatin1String("apiKey")).toString();
        };

        QVERIFY(c.triggerRowActionForTesting(0, QStringLiteral("share")));
        QCOMPARE(shared.size(), 1);
        QCOMPARE(apiKey(shared.last().text), QString());
        QVERIFY(!shared.last().secret);
        QCOMPARE(m_notices.last().kind, 1);
        QCOMPARE(m_notices.last().text, QStringLiteral("✓ 已复制「Keyed」（这条没有密钥）"));

        QVERIFY(c.triggerRowActionForTesting(0, QStringLiteral("shareKey")));
        QCOMPARE(apiKey(shared.last().text), QStringLiteral("sk-shared-secret-000000"));
        QVERIFY(shared.last().secret);
        QCOMPARE(m_notices.last().kind, 2);
        QVERIFY(m_notices.last().text.startsWith(QStringLiteral("⚠ 已复制「Keyed」（含明文密钥）")));
        QCOMPARE(shared.last().text, AiServicesCard::shareTextFor(stored(QStringLiteral("k")), QStringLiteral("sk-shared-secret-000000")));

        QVERIFY(!c.triggerRowActionForTesting(1, QStringLiteral("shareKey")));
        QVERIFY(c.triggerRowActionForTesting(1, QStringLiteral("share")));
        QCOMPARE(m_notices.last().text, QStringLiteral("✓ 已复制「Keyless」（这条没有密钥）"));

        // On the real clipboard only the text with the key carries the secret hint.
        c.clipboardSink = nullptr;
        QClipboard *clipboard = QGuiApplication::clipboard();
        QVERIFY(c.triggerRowActionForTesting(0, QStringLiteral("shareKey")));
        QCOMPARE(apiKey(clipboard->text()), QStringLiteral("sk-shared-secret-000000"));
        QCOMPARE(clipboard->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
        QVERIFY(c.triggerRowActionForTesting(0, QStringLiteral("share")));
        QCOMPARE(apiKey(clipboard->text()), QString());
        QVERIFY(!clipboard->mimeData()->hasFormat(QStringLiteral("x-kde-passwordManagerHint")));
    }

    // The store may change while a dialog or the deletion question is up (the chat
    // switching the model): the card changes only its own profile and keeps the rest.
    void changesMadeMeanwhileSurvive_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *action : {"edit", "create", "delete", "import"})
            QTest::newRow(action) << QString::fromLatin1(action);
    }
    void changesMadeMeanwhileSurvive()
    {
        QFETCH(QString, action);
        seed({accesstest::profile("a", "A", "https://a.example/v1"), accesstest::profile("b", "B", "https://b.example/v1")},
             QStringLiteral("a"));
        AiServicesCard &c = card();
        const auto chatSwitchesModel = [] { config().setAiChatModel(QStringLiteral("switched-by-chat")); };
        if (action == QLatin1String("edit")) {
            c.runDialog = acceptService(QStringLiteral("B renamed"), QString(), QString(), chatSwitchesModel);
            c.openEditor(QStringLiteral("b"));
            QCOMPARE(stored(QStringLiteral("b")).name, QStringLiteral("B renamed"));
        } else if (action == QLatin1String("create")) {
            c.runDialog = acceptService(QStringLiteral("New"), QStringLiteral("https://n.example/v1"), QString(), chatSwitchesModel);
            c.openCreator();
            QCOMPARE(names(), QStringList({"A", "B", "New"}));
        } else if (action == QLatin1String("delete")) {
            c.confirmRemoval = [chatSwitchesModel](const QString &) {
                chatSwitchesModel();
                return true;
            };
            c.remove(QStringLiteral("b"));
            QCOMPARE(names(), QStringList({"A"}));
        } else {
            c.runDialog = acceptImport(bundle({QStringLiteral("I")}), chatSwitchesModel);
            c.openImporter();
            QCOMPARE(names(), QStringList({"A", "B", "I"}));
        }
        QCOMPARE(stored(QStringLiteral("a")).model, QStringLiteral("switched-by-chat"));
        QVERIFY(c.rowTextForTesting(0).contains(QStringLiteral("switched-by-chat  ·  ")));
    }

    // Imported services are added; the first becomes current when none was, or when the
    // current one cannot be used (it has no key and its service needs one).
    void importing_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<bool>("storedHaveKeys");
        QTest::addColumn<QStringList>("imported");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("notice");
        QTest::newRow("two named like one stored") << QStringList {"Chat"} << true << QStringList {"Chat", "Chat"}
                                                   << QStringList {"Chat", "Chat (2)", "Chat (3)"} << "✓ 已导入 2 条模型服务";
        QTest::newRow("one named like one stored") << QStringList {"Chat"} << true << QStringList {"Chat"} << QStringList {"Chat", "Chat (2)"}
                                                   << "✓ 已导入「Chat」";
        QTest::newRow("into an empty list") << QStringList {} << true << QStringList {"X", "Y"} << QStringList {"X", "Y"}
                                            << "✓ 已导入 2 条模型服务";
        QTest::newRow("beside one without its key") << QStringList {"Chat"} << false << QStringList {"X", "Y"}
                                                    << QStringList {"Chat", "X", "Y"} << "✓ 已导入 2 条模型服务";
    }
    void importing()
    {
        QFETCH(QStringList, before);
        QFETCH(bool, storedHaveKeys);
        QFETCH(QStringList, imported);
        QFETCH(QStringList, after);
        QFETCH(QString, notice);
        QList<AiProfile> profiles;
        for (const QString &n : before)
            profiles << accesstest::profile(n, n, QString());
        seed(profiles);
        for (const QString &n : before)
            config().setAiProfileKey(n, storedHaveKeys ? QStringLiteral("sk-stored-") + n : QString());
        AiServicesCard &c = card();
        c.runDialog = acceptImport(bundle(imported));
        c.openImporter();
        QCOMPARE(names(), after);
        QCOMPARE(m_notices.last().kind, 1);
        QCOMPARE(m_notices.last().text, notice);
        const AiProfile first = config().aiProfiles().at(before.size());
        QCOMPARE(config().aiProfileKey(first.id), QStringLiteral("sk-") + imported.first());
        QCOMPARE(config().activeAiProfileId(), before.isEmpty() || !storedHaveKeys ? first.id : before.first());
        QCOMPARE(c.rowCount(), after.size());
    }

    // A new service becomes current when the current one cannot be used (it has no key
    // and its service needs one) and the new one can; a usable current one stays.
    void creatingBesideOneWithoutItsKey()
    {
        seed({accesstest::profile(QStringLiteral("keyless"), QStringLiteral("Keyless"), QStringLiteral("https://relay.example/v1"))},
             QStringLiteral("keyless"));
        AiServicesCard &c = card();
        // Another without a key changes nothing.
        c.runDialog = acceptService(QStringLiteral("Also keyless"), QStringLiteral("https://other.example/v1"), QString());
        c.openCreator();
        QCOMPARE(config().activeAiProfileId(), QStringLiteral("keyless"));
        // One with its key is the one the chat, OCR and translation use from now on.
        c.runDialog = acceptService(QStringLiteral("Keyed"), QStringLiteral("https://keyed.example/v1"), QStringLiteral("sk-keyed-0000000000"));
        c.openCreator();
        const AiProfile keyed = config().aiProfiles().last();
        QCOMPARE(keyed.name, QStringLiteral("Keyed"));
        QCOMPARE(config().activeAiProfileId(), keyed.id);
        QVERIFY(c.rowTextForTesting(2).contains(QStringLiteral("\n当前\n")));
        QVERIFY(AiApiService::instance().hasApiKey());
        // A further one, with a key too, leaves the usable current one alone.
        c.runDialog = acceptService(QStringLiteral("Another"), QStringLiteral("https://another.example/v1"), QStringLiteral("sk-another-00000000"));
        c.openCreator();
        QCOMPARE(config().activeAiProfileId(), keyed.id);
        // A local service needs no key: beside a keyless current one it becomes current.
        seed({accesstest::profile(QStringLiteral("keyless"), QStringLiteral("Keyless"), QStringLiteral("https://relay.example/v1"))},
             QStringLiteral("keyless"));
        c.runDialog = [](QDialog &dialog) {
            auto &d = dynamic_cast<AiServiceDialog &>(dialog);
            d.picker()->choose(QStringLiteral("ollama"));
            d.modelBox()->setEditText(QStringLiteral("llama3"));
            return int(QDialog::Accepted);
        };
        c.openCreator();
        QCOMPARE(config().aiProfiles().last().preset, QStringLiteral("ollama"));
        QCOMPARE(config().activeAiProfileId(), config().aiProfiles().last().id);
    }

    // The limits line: one badge when one source gives both, two when they differ.
    void limitsLine_data()
    {
        QTest::addColumn<int>("userContext");
        QTest::addColumn<int>("userOutput");
        QTest::addColumn<int>("endpointOutput");
        QTest::addColumn<QString>("line");
        QTest::newRow("one source") << 128000 << 8192 << 0 << "手动\n窗口 128K · 输出 8K";
        QTest::newRow("two sources") << 128000 << 0 << 8192 << "手动\n窗口 128K\n端点上报\n输出 8K";
        QTest::newRow("window only") << 128000 << 0 << 0 << "手动\n窗口 128K · 输出 ?";
        QTest::newRow("output only") << 0 << 0 << 8192 << "端点上报\n窗口 ? · 输出 8K";
        QTest::newRow("nothing") << 0 << 0 << 0 << "未知\n限额 · 服务端报超长时才裁剪历史";
    }
    void limitsLine()
    {
        QFETCH(int, userContext);
        QFETCH(int, userOutput);
        QFETCH(int, endpointOutput);
        QFETCH(QString, line);
        AiProfile p = accesstest::profile(QStringLiteral("p"), QStringLiteral("P"), QStringLiteral("https://relay.example/v1"));
        if (userContext)
            p.userContextWindow = userContext;
        if (userOutput)
            p.userMaxOutput = userOutput;
        if (endpointOutput)
            p.endpointMaxOutput = endpointOutput;
        seed({p});
        config().setAiProfileKey(QStringLiteral("p"), QStringLiteral("sk-p"));
        const QString text = card().rowTextForTesting(0);
        QVERIFY2(text.endsWith(QStringLiteral("https://relay.example/v1\n") + line), qPrintable(text));
    }

    // A service that needs a key says so while it has none, with a link to the editor:
    // one whose key was never entered, and one whose key file went with the local-data
    // wipe (the card is reloaded by the settings window after it). A service that runs
    // on this machine needs none.
    void missingKeyIsShown()
    {
        seed({accesstest::profile("k", "Keyed", "https://k.example/v1"), accesstest::profile("n", "Never", "https://n.example/v1"),
              accesstest::profile("o", "Local", "http://127.0.0.1:11434/v1", QStringLiteral("llama3"), QStringLiteral("ollama"),
                                  QStringLiteral("openai"))});
        config().setAiProfileKey(QStringLiteral("k"), QStringLiteral("sk-keyed"));
        AiServicesCard &c = card();
        const QString missing = QStringLiteral("✗ 缺少 API Key");
        QVERIFY(!c.rowTextForTesting(0).contains(missing));
        QVERIFY2(c.rowTextForTesting(1).contains(missing), qPrintable(c.rowTextForTesting(1)));
        QVERIFY(!c.rowTextForTesting(2).contains(missing));
        int opened = 0;
        c.runDialog = [&opened](QDialog &) {
            ++opened;
            return int(QDialog::Rejected);
        };
        QLabel *hint = c.rowFrame(1)->findChild<QLabel *>(QStringLiteral("AiRowFail"));
        QVERIFY(hint && hint->text().contains(QStringLiteral("href=\"edit\"")));
        Q_EMIT hint->linkActivated(QStringLiteral("edit"));
        QCOMPARE(opened, 1);

        QVERIFY(QFile::remove(config().sideFilePath(QStringLiteral("ai-secrets.ini"))));
        c.reload();
        QVERIFY2(c.rowTextForTesting(0).contains(missing), qPrintable(c.rowTextForTesting(0)));
        QVERIFY(!c.rowTextForTesting(2).contains(missing));
    }

    void rowDetails()
    {
        const QString longName(200, u'长');
        seed({accesstest::profile("a", longName, QString()), accesstest::profile("b", "B", "https://b.example/v1")},
             QStringLiteral("b"));
        AiServicesCard &c = card();
        const QString first = c.rowTextForTesting(0);
        QVERIFY(first.section(u'\n', 0, 0).endsWith(QChar(0x2026)));
        QCOMPARE(c.rowFrame(0)->findChild<QLabel *>(QStringLiteral("AiRowName"))->toolTip(), longName);
        QVERIFY(first.contains(QStringLiteral("m1  ·  （未填接口地址）")));
        QVERIFY(!first.contains(QStringLiteral("当前")));
        QVERIFY(c.rowFrame(1)->findChild<QLabel *>(QStringLiteral("AiRowName"))->toolTip().isEmpty());
        QVERIFY(c.rowTextForTesting(-1).isEmpty());
        QVERIFY(c.rowTextForTesting(2).isEmpty());
        QVERIFY(!c.triggerRowActionForTesting(2, QStringLiteral("edit")));
        QVERIFY(c.triggerRowActionForTesting(0, QStringLiteral("current")));
        QVERIFY(c.rowTextForTesting(0).contains(QStringLiteral("\n当前\n")));
        QVERIFY(!c.rowTextForTesting(1).contains(QStringLiteral("当前")));
        // A change from elsewhere rebuilds the rows.
        config().setAiProfiles({accesstest::profile("z", "Z", "https://z.example/v1")});
        QCOMPARE(c.rowCount(), 1);
        QVERIFY(c.rowTextForTesting(0).startsWith(QStringLiteral("Z\n")));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestAiServicesCard)
#include "tst_aiservicescard.moc"
