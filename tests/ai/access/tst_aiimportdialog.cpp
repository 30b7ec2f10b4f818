#include "ai/access/aiimportdialog.h"
#include "accesstest.h"
#include "capture/grab/clipboardservice.h"
#include "widgets/badge.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgettest.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTimer>

using namespace vorpix;
using namespace vorpix::aiaccess;
using accesstest::shown;

namespace {

QString single(const QString &data)
{
    return QString::fromUtf8(R"({"kind":"ai.profile","v":1,"data":{%1}})").arg(data);
}

// What the preview shows a reader, one label a line.
QString preview(const AiImportDialog &d)
{
    QStringList lines;
    for (QLabel *label : d.previewHost()->findChildren<QLabel *>()) {
        if (label->isVisibleTo(d.previewHost()) && !label->text().isEmpty())
            lines << shown(label);
    }
    return lines.join(u'\n');
}

// Pastes the text and waits for the preview it gives.
bool paste(AiImportDialog &d, const QString &text)
{
    d.pasteEdit()->setPlainText(text);
    return QTest::qWaitFor([&d] { return !d.debounceTimer()->isActive(); }, test::scaledMs(5000));
}

ui::Button *previewButton(const AiImportDialog &d)
{
    const QList<ui::Button *> buttons = d.previewHost()->findChildren<ui::Button *>();
    for (ui::Button *b : buttons) {
        if (b->isVisibleTo(d.previewHost()))
            return b;
    }
    return nullptr;
}

} // namespace

class TestAiImportDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { test::useTheme(false); }

    void newDialog()
    {
        AiImportDialog d;
        QVERIFY(d.previewTextForTesting().isEmpty());
        QVERIFY(d.templateButton()->isEnabled());
        QVERIFY(!d.importButton()->isEnabled());
        QCOMPARE(d.importButton()->text(), QStringLiteral("导入"));
        QCOMPARE(d.footerNote()->text(), QStringLiteral("导入后不会自动设为当前"));
    }

    // The preview comes 150 ms after the last change, not at once.
    void singleProfile()
    {
        AiImportDialog d;
        d.pasteEdit()->setPlainText(single(QString::fromUtf8("\"name\":\"Work\",\"provider\":\"deepseek\",\"baseURL\":\"https://api.deepseek.com/v1\",\"apiKey\":\"sk-abcdefghijklmnop1234\",\"model\":\"deepseek-v4-pro\"")));
        QVERIFY(d.debounceTimer()->isActive());
        QCOMPARE(d.debounceTimer()->interval(), 150);
        QVERIFY(d.previewTextForTesting().isEmpty());
        QVERIFY(!d.templateButton()->isEnabled());
        QTRY_VERIFY(!d.previewTextForTesting().isEmpty());
        const QString dots(8, QChar(0x2022));
        QCOMPARE(d.previewTextForTesting(),
                 QStringList({"✓ 识别到 1 条配置", "名称", "Work", "协议", "deepseek", "→", "OpenAI 兼容", "服务商", "DeepSeek 深度求索",
                              "地址", "https://api.deepseek.com/v1", "密钥", "sk-a" + dots + "1234", "模型"})
                     .join(u'\n'));
        QVERIFY(d.importButton()->isEnabled());
        QCOMPARE(d.importButton()->text(), QStringLiteral("导入"));
        QCOMPARE(d.modelBox()->currentText(), QStringLiteral("deepseek-v4-pro"));
        QCOMPARE(d.modelBox()->accessibleName(), QStringLiteral("模型"));
        QCOMPARE(d.items().size(), 1);
        QCOMPARE(d.items().first().apiKey, QStringLiteral("sk-abcdefghijklmnop1234"));
        d.importButton()->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void bundleWithOneOAuthEntry()
    {
        AiImportDialog d;
        const QString pasted = QString::fromUtf8("{\"kind\":\"ai.profile.bundle\",\"v\":1,\"data\":{\"profiles\":[\n"
            "            {\"name\":\"A\",\"provider\":\"openai\",\"baseURL\":\"https://a.example/v1\",\"apiKey\":\"sk-a\",\"model\":\"m-a\"},\n"
            "            {\"name\":\"B\",\"provider\":\"anthropic\",\"apiKey\":\"\",\"model\":\"claude-x\"},\n"
            "            {\"name\":\"C\",\"provider\":\"openai\",\"baseURL\":\"https://api.deepseek.com/v1\"},\n"
            "            {\"name\":\"D\",\"authType\":\"oauth\",\"model\":\"x\"}]}}");
        QVERIFY(paste(d, pasted));
        QCOMPARE(d.previewHost()->findChildren<QWidget *>(QStringLiteral("AiBundleRow")).size(), 3);
        const QString text = d.previewTextForTesting();
        QVERIFY2(text.startsWith(QStringLiteral("✓ 识别到 3 条配置，将全部导入\nA\nOpenAI 兼容\nm-a\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("B\nAnthropic\nclaude-x\n（无密钥）")));
        QVERIFY(text.contains(QStringLiteral("C\nOpenAI 兼容\ndeepseek-flash\n模型待确认")));
        QVERIFY(text.endsWith(QStringLiteral("另有 1 条已跳过：OAuth 档案的凭据与签发它的设备绑定，换一台机器用不了。")));
        QCOMPARE(d.importButton()->text(), QStringLiteral("导入 3 条"));
        QVERIFY(d.importButton()->isEnabled());
        QCOMPARE(d.footerNote()->text(), QStringLiteral("导入后不会自动设为当前；重名会自动加序号"));
        QVERIFY(!d.modelBox());
    }

    // Text that is not an importable config: the parser's explanation, no import.
    // The pasted kind is quoted as text, never as markup.
    void notImportable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << "hello there" << "这段内容不是合法的 JSON，没法当作配置读取。";
        QTest::newRow("markup in the kind")
            << R"({"kind":"<b>bold</b><img src='x'>","data":{}})"
            << R"(这段内容不是 ai.profile 配置 —— 读到的类型是「<b>bold</b><img src='x'>」。)";
        QTest::newRow("newer version") << R"({"kind":"ai.profile","v":7,"data":{}})"
                                       << "这份配置的协议版本是 v7，本应用只认到 v1 —— 请升级 Vorpix。";
    }
    void notImportable()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        AiImportDialog d;
        QVERIFY(paste(d, text));
        QCOMPARE(preview(d), QStringLiteral("⚠ 这段内容不是可导入的 ai.profile 配置\n") + message);
        QVERIFY(!d.importButton()->isEnabled());
        QVERIFY(d.items().isEmpty());
        QVERIFY(paste(d, QString()));
        QVERIFY(d.previewTextForTesting().isEmpty());
        QVERIFY(d.templateButton()->isEnabled());
    }

    // A missing model is filled in and flagged; the user's choice clears the flag.
    void modelFallback_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("kept") << "" << true;
        QTest::newRow("changed") << "deepseek-v4-pro" << false;
    }
    void modelFallback()
    {
        QFETCH(QString, choice);
        QFETCH(bool, flagged);
        AiImportDialog d;
        const QString pasted = single(QString::fromUtf8("\"provider\":\"openai\",\"baseURL\":\"https://api.deepseek.com/v1\""));
        QVERIFY(paste(d, pasted));
        QVERIFY(d.previewTextForTesting().contains(QStringLiteral("来源未提供，已填默认值 · 请确认")));
        QVERIFY(d.previewTextForTesting().contains(QStringLiteral("（未提供）")));
        QCOMPARE(d.modelBox()->currentText(), QStringLiteral("deepseek-flash"));
        if (!choice.isEmpty())
            d.modelBox()->setEditText(choice);
        d.importButton()->click();
        QCOMPARE(d.items().first().modelFallback, flagged);
        QCOMPARE(d.items().first().profile.model, choice.isEmpty() ? QStringLiteral("deepseek-flash") : choice);
    }

    // The single preview's fetch: the service's list replaces the entries, the typed
    // model stays; a refused key names the reason.
    void fetch_data()
    {
        QTest::addColumn<LoopbackAiServer::Answer>("answer");
        QTest::addColumn<QString>("status");
        QTest::newRow("list") << accesstest::models({{QStringLiteral("x1")}, {QStringLiteral("x2")}}) << "✓ 发现 2 个可对话模型";
        QTest::newRow("refused key") << accesstest::unauthorized() << "✗ 获取失败（auth_failed）—— 导入后可以在编辑里细查";
    }
    void fetch()
    {
        QFETCH(LoopbackAiServer::Answer, answer);
        QFETCH(QString, status);
        LoopbackAiServer server;
        server.answers = {answer};
        AiImportDialog d;
        const QString pasted = single(QString::fromUtf8(R"("provider":"openai","baseURL":"%1","apiKey":"sk-import","model":"mine")")
                                    .arg(server.url(QStringLiteral("/v1"))));
        QVERIFY(paste(d, pasted));
        ui::Button *button = previewButton(d);
        QVERIFY(button);
        button->click();
        QCOMPARE(button->text(), QStringLiteral("获取中…"));
        QVERIFY(!button->isEnabled());
        QTRY_VERIFY(d.previewTextForTesting().endsWith(status));
        QCOMPARE(button->text(), QStringLiteral("获取"));
        QCOMPARE(d.modelBox()->currentText(), QStringLiteral("mine"));
        QCOMPARE(server.requests.first().headers.value("authorization"), QByteArray("Bearer sk-import"));
        if (status.startsWith(u'✓'))
            QCOMPARE(d.modelBox()->count(), 2);
    }

    // A fetch belongs to the preview that started it: new text drops it.
    void newTextDropsTheFetch()
    {
        LoopbackAiServer server;
        server.answers = {accesstest::hang()};
        AiImportDialog d;
        const QString pasted = single(QString::fromUtf8(R"("provider":"openai","baseURL":"%1","model":"mine")").arg(server.url(QStringLiteral("/v1"))));
        QVERIFY(paste(d, pasted));
        previewButton(d)->click();
        QTRY_COMPARE(server.requests.size(), 1);
        const int open = accesstest::openConnections(server);
        const QString other = single(QString::fromUtf8(R"("name":"Other","provider":"openai","baseURL":"%1","model":"theirs")").arg(server.url(QStringLiteral("/v1"))));
        QVERIFY(paste(d, other));
        QTRY_COMPARE(accesstest::openConnections(server), open - 1);
        QVERIFY(!d.previewTextForTesting().contains(QStringLiteral("获取失败")));
        QCOMPARE(d.modelBox()->currentText(), QStringLiteral("theirs"));
        QVERIFY(previewButton(d)->isEnabled());
    }

    void templateAndClipboard()
    {
        AiImportDialog d;
        d.templateButton()->click();
        QCOMPARE(d.pasteEdit()->toPlainText(), AiImportDialog::templateText());
        QTRY_VERIFY(d.importButton()->isEnabled());
        QCOMPARE(d.items().first().profile.name, QStringLiteral("我的 DeepSeek"));
        QCOMPARE(d.items().first().profile.preset, QStringLiteral("deepseek"));
        QVERIFY(!d.templateButton()->isEnabled());
        ClipboardService::instance().setText(single(QString::fromUtf8(R"("name":"From clipboard","model":"m")")));
        d.clipboardButton()->click();
        QTRY_COMPARE(d.items().size(), 1);
        QTRY_COMPARE(d.items().first().profile.name, QStringLiteral("From clipboard"));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestAiImportDialog)
#include "tst_aiimportdialog.moc"
