// Reading and translating a capture: what lands on the clipboard, in the history
// record and in the toast, and what a missing set-up does. The local engine is a
// stand-in back-end; the AI is a loopback service.
#include "ai/aispec.h"
#include "app/appcallbacks.h"
#include "app/captureflows.h"
#include "history/storageservice.h"
#include "ocr/aicache.h"
#include "ocr/ocrservice.h"
#include "testsupport.h"
#include "widgets/toastnotification.h"

#include "../ai/aitestutil.h"
#include "../ai/loopbackaiserver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <optional>

using namespace vorpix;

namespace {

// Gives an empty string when there is no toast or it is hidden, so the waiting comparisons can
// poll it without checking for null first.
QString toastTitle()
{
    ToastNotification *t = ToastNotification::current();
    return t && t->isVisible() ? t->title() : QString();
}

QString toastBody()
{
    ToastNotification *t = ToastNotification::current();
    return t && t->isVisible() ? t->body() : QString();
}

// The blue value changes with each call, so successive shots are different pictures; it repeats
// after 250 calls. A QPixmap needs the GUI application, so this cannot be used for static data.
QPixmap shot()
{
    static int serial = 0;
    QImage image(48, 24, QImage::Format_RGB32);
    image.fill(qRgb(250, 250, ++serial % 250));
    return QPixmap::fromImage(image);
}

} // namespace

class TestCaptureFlows : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    // Optional so that init can build a fresh server for each test and cleanup can destroy it,
    // which keeps requests and answers from carrying over.
    std::optional<LoopbackAiServer> m_server;
    QList<int> m_settingsOpened;
    QString m_localText;
    // Two records let the tests tell "the record that was named" from "the record that happens to
    // be newest".
    qint64 m_older = -1;
    qint64 m_newest = -1;

    QString clipboard() const { return QGuiApplication::clipboard()->text(); }
    QString ocrTextOf(qint64 id) const { return StorageService::instance().findShot(id).ocrText; }
    // Without a key the profile is otherwise complete, so the key is the one thing missing. The
    // server must exist already, since its address goes into the profile.
    void useAi(bool withKey)
    {
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), m_server->url(QStringLiteral("/v1")),
                           QStringLiteral("m"), std::nullopt, withKey ? QStringLiteral("k-1") : QString());
    }
    void useLocal(bool present)
    {
        LocalOcrEngine &engine = LocalOcrEngine::instance();
        if (!present) {
            engine.setBackend({});
            engine.setEnginePath(m_home.root() + QStringLiteral("/no-engine"));
            return;
        }
        engine.setBackend([this](const QImage &, OcrService::BoxesCallback onBoxes, OcrService::ErrorCallback) {
            QList<OcrService::TextBox> boxes;
            // Empty parts are skipped, so an empty text yields no boxes at all, which is the
            // "nothing recognised" case.
            for (const QString &line : m_localText.split(u'\n', Qt::SkipEmptyParts))
                boxes.append({line, QRect(0, 0, 10, 10)});
            onBoxes(boxes);
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        m_older = StorageService::instance().insertShot(shot(), QStringLiteral("/tmp/a.png"), QString(), QString());
        m_newest = StorageService::instance().insertShot(shot(), QStringLiteral("/tmp/b.png"), QString(), QString());
        QVERIFY(m_older > 0 && m_newest > m_older);
        // Replaces opening the settings with a note of the requested tab; it stays in place for
        // all tests, and init empties the list.
        app::g_openSettingsPage = [this](int tab) { m_settingsOpened << tab; };
    }
    void init()
    {
        // The server comes first because useAi asks it for its address.
        m_server.emplace();
        m_server->answers = {LoopbackAiServer::sse(aitest::chatStream({QStringLiteral("你好世界")}))};
        useAi(true);
        useLocal(true);
        m_localText = QStringLiteral("Hello\nWorld");
        m_settingsOpened.clear();
        // Both caches are emptied so that a result from an earlier test cannot answer in place of
        // the engine or the service.
        AiCache::ocrCache().clear();
        AiCache::translateCache().clear();
        // A marker: a test that still finds it knows the flow left the clipboard alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        StorageService::instance().setOcrText(m_older, QString());
        StorageService::instance().setOcrText(m_newest, QString());
    }
    void cleanup() { m_server.reset(); }

    void ocrCopiesAndStores_data()
    {
        QTest::addColumn<bool>("autoCopy");
        QTest::addColumn<QString>("body");
        // The count includes the line break: 5 + 1 + 5 = 11.
        QTest::newRow("copy on") << true << "识别 11 字符 · 已复制到剪贴板";
        QTest::newRow("copy off") << false << "识别 11 字符 · 已存进历史（按设置未自动复制）";
    }
    void ocrCopiesAndStores()
    {
        QFETCH(bool, autoCopy);
        QFETCH(QString, body);
        captureflows::recognizeCaptureText(shot(), true, m_newest, autoCopy);
        // Only the title is waited for. The checks after it do not retry, so the clipboard and the
        // record must be finished by the time the toast shows.
        QTRY_COMPARE(toastTitle(), QStringLiteral("Vorpix · OCR 完成"));
        QCOMPARE(toastBody(), body);
        QCOMPARE(clipboard(), autoCopy ? QStringLiteral("Hello\nWorld") : QStringLiteral("before"));
        QCOMPARE(ocrTextOf(m_newest), QStringLiteral("Hello\nWorld"));
        QCOMPARE(ocrTextOf(m_older), QString());
    }

    // An image with no record of its own (none was written) never lends its text to
    // whichever record is the newest.
    void ocrWithoutRecordStoresNothing()
    {
        // The id -1 means there is no record; the text is still copied, but neither stored record
        // may receive it.
        captureflows::recognizeCaptureText(shot(), true, -1, true);
        QTRY_COMPARE(toastBody(), QStringLiteral("识别 11 字符 · 已复制到剪贴板"));
        QCOMPARE(ocrTextOf(m_newest), QString());
        QCOMPARE(ocrTextOf(m_older), QString());
    }

    void ocrAfterCaptureUsesItsRecord()
    {
        m_localText = QStringLiteral("𝒜bc"); // outside the BMP: two code units
        // The older record is named on purpose: had the flow picked the newest one, the two checks
        // at the end would fail.
        captureflows::recognizeCaptureText(shot(), false, m_older, true);
        // The count is in UTF-16 units, 2 + 1 + 1 = 4, although three characters are seen.
        QTRY_COMPARE(toastBody(), QStringLiteral("识别 4 字符 · 已复制到剪贴板"));
        QCOMPARE(ocrTextOf(m_older), QStringLiteral("𝒜bc"));
        QCOMPARE(ocrTextOf(m_newest), QString());
    }

    void noTextTouchesNothing()
    {
        m_localText.clear();
        // Automatic copying is on, yet an empty result must not wipe what the user had on the
        // clipboard. The toast keeps its usual title and only the body says that nothing was
        // found.
        captureflows::recognizeCaptureText(shot(), true, -1, true);
        QTRY_COMPARE(toastBody(), QStringLiteral("未识别到文字"));
        QCOMPARE(toastTitle(), QStringLiteral("Vorpix · OCR 完成"));
        QCOMPARE(clipboard(), QStringLiteral("before"));
        QCOMPARE(ocrTextOf(m_newest), QString());
    }

    void missingSetUp_data()
    {
        QTest::addColumn<int>("flow"); // 0 OCR asked for, 1 OCR after a capture, 2 translation
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("opensSettings");
        QTest::newRow("ocr") << 0 << "Vorpix · 需要 AI Key" << "OCR 需要 AI API Key，正在打开设置…" << true;
        // After a capture nobody asked for the text directly, so the flow only tells of the
        // skipped step and does not open the settings.
        QTest::newRow("ocr after capture") << 1 << "截图后识别文字已跳过" << "识别文字还没配好（设置 · AI）" << false;
        QTest::newRow("translate") << 2 << "Vorpix · 需要 AI Key" << "翻译需要 AI API Key，正在打开设置…" << true;
    }
    void missingSetUp()
    {
        QFETCH(int, flow);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(bool, opensSettings);
        // Both ways to read text are removed, since a working local engine alone would let the
        // recognition go ahead.
        useLocal(false);
        useAi(false);
        if (flow == 2)
            captureflows::translateCaptureText(shot(), m_newest);
        else
            captureflows::recognizeCaptureText(shot(), flow == 0, -1, true);
        // Compared without waiting: the missing set-up is noticed before any work starts, so the
        // toast is already up when the call returns.
        QCOMPARE(toastTitle(), title);
        QCOMPARE(toastBody(), body);
        // Comparing the whole list also proves that the settings were opened exactly once or not
        // at all.
        QCOMPARE(m_settingsOpened, opensSettings ? QList<int>{4} : QList<int>{});
        QCOMPARE(clipboard(), QStringLiteral("before"));
    }

    void translationCopiesTheResult()
    {
        // The picture is first read by the local engine, and the text found is then sent to the AI
        // service.
        captureflows::translateCaptureText(shot(), m_older);
        QTRY_COMPARE(toastTitle(), QStringLiteral("Vorpix · 翻译完成"));
        QCOMPARE(toastBody(), QStringLiteral("4 字符 · 已复制到剪贴板"));
        QCOMPARE(clipboard(), QStringLiteral("你好世界"));
        // The record keeps the recognised source text; the translation goes to the clipboard only.
        QCOMPARE(ocrTextOf(m_older), QStringLiteral("Hello\nWorld"));
        QCOMPARE(ocrTextOf(m_newest), QString());
        QVERIFY(m_server->requests.last().body.contains("Simplified Chinese"));
    }

    void translationFailureKeepsTheOcrText()
    {
        // Replaces the good answer from init, so the recognition succeeds and only the translation
        // step fails.
        m_server->answers = {LoopbackAiServer::status(400, R"({"error":{"message":"bad model"}})")};
        captureflows::translateCaptureText(shot(), m_newest);
        QTRY_COMPARE(toastTitle(), QStringLiteral("Vorpix · 翻译失败"));
        QVERIFY(toastBody().startsWith(QStringLiteral("AI 请求失败")));
        // The recognised text is stored even though the translation failed, so that part of the
        // work is not lost.
        QCOMPARE(ocrTextOf(m_newest), QStringLiteral("Hello\nWorld"));
        QCOMPARE(clipboard(), QStringLiteral("before"));
    }

    void askingAiWithoutKeyOpensSettings()
    {
        useAi(false);
        captureflows::askAiAbout(shot());
        QCOMPARE(toastBody(), QStringLiteral("问 AI 需要 API Key，正在打开设置…"));
        QCOMPARE(m_settingsOpened, QList<int>{4});
        // With a key the image goes to the chat as it is.
        useAi(true);
        QPixmap handed;
        // The hook writes into a local variable, so it is cleared again before that variable goes
        // out of scope.
        captureflows::g_presentAiChat = [&handed](const QPixmap &image) { handed = image; };
        const QPixmap image = shot();
        captureflows::askAiAbout(image);
        captureflows::g_presentAiChat = nullptr;
        // QPixmap has no comparison of its own, so the pixels are compared as images.
        QCOMPARE(handed.toImage(), image.toImage());
    }
};

QTEST_MAIN(TestCaptureFlows)
#include "tst_captureflows.moc"
