// The settings bundle: the document (golden files for every parse result, the secret
// filter, line ends kept byte for byte), the export and the import with its review
// (sensitive groups change only when ticked, workflows merge by name), and the key
// of an AI service that an import points elsewhere, which never reaches that address.
#include "ai/aiapiservice.h"
#include "app/application.h"
#include "base/datapaths.h"
#include "loopbackaiserver.h"
#include "mcp/mcptooldispatcher.h"
#include "settings/settingsbackup.h"
#include "settings/settingsbundle.h"
#include "settings/settingspanel.h"
#include "settingstest.h"
#include "widgets/vorpixmessagebox.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <thread>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace vorpix;

namespace {

const char *const kChildEnv = "VORPIX_TEST_SEND_AI";

QString golden(const QString &name)
{
    return QStringLiteral(VORPIX_BUNDLE_GOLDEN_DIR "/") + name;
}

// A bundle file with this settings text and these workflows.
QString writeBundle(const QTemporaryDir &dir, const QString &config, const QJsonArray &workflows = {},
                    const QString &name = QStringLiteral("in.vorpix-settings"))
{
    const QString path = dir.filePath(name);
    test::writeFile(path, settingsbundle::build(config, workflows, QStringLiteral("1.0.0"), QDateTime::currentDateTime()));
    return path;
}

// The settings file as the next start will have it: the file in use with the staged
// changes applied.
QByteArray mergedText()
{
    QTemporaryDir dir;
    const QString merged = dir.filePath(QStringLiteral("config.ini"));
    if (!QFile::copy(test::configPath(), merged) || !ConfigManager::mergeStagedChanges(settingsbackup::pendingConfigPath(), merged))
        return {};
    return test::readFile(merged);
}

// A value of the settings as the next start will read them.
QVariant staged(const QString &key)
{
    QTemporaryDir dir;
    const QString merged = dir.filePath(QStringLiteral("config.ini"));
    test::writeFile(merged, mergedText());
    return QSettings(merged, QSettings::IniFormat).value(key);
}

// A value of the settings file in use.
QVariant inUse(const QString &key)
{
    return QSettings(test::configPath(), QSettings::IniFormat).value(key);
}

// The settings of this installation as an export of it carries them, with `changes`
// made (an invalid value removes the key): a bundle that differs in these keys only.
QString settingsWith(const QList<QPair<QString, QVariant>> &changes)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("config.ini"));
    test::writeFile(copy, test::configBytes());
    {
        QSettings file(copy, QSettings::IniFormat);
        for (const auto &[key, value] : changes) {
            if (value.isValid())
                file.setValue(key, value);
            else
                file.remove(key);
        }
    }
    return QString::fromUtf8(test::readFile(copy));
}

// Every group the review lists.
QStringList allGroups(const settingsbackup::ImportReview &review)
{
    QStringList groups;
    for (const settingsbackup::SensitiveChange &c : review.changes)
        groups.append(c.group);
    return groups;
}

void dropStaged()
{
    QFile::remove(settingsbackup::pendingConfigPath());
}

// In the child: sends one request through every stored AI service (each made the
// active one in turn) and ends when every request has ended. The import's result is
// applied by this start, as by the start of the running program.
int sendThroughEveryService(int argc, char **argv)
{
    Application app(argc, argv);
    app.initialize();
    ConfigManager &config = ConfigManager::instance();
    config.adoptPendingImport();
    for (const AiProfile &profile : config.aiProfiles()) {
        config.setActiveAiProfileId(profile.id);
        AiRequest request;
        request.provider = aiRequestProviderFor(profile.provider);
        request.messages = {{0, QStringLiteral("hi"), QPixmap()}};
        request.noRetry = true;
        bool ended = false;
        QString error;
        AiRequestHandle handle = AiApiService::instance().sendStreaming(
            request, [&ended](const AiChunk &chunk) { ended |= chunk.done; },
            [&ended, &error](const QString &text) {
                ended = true;
                error = text;
            });
        if (!QTest::qWaitFor([&ended] { return ended; }, test::scaledMs(20000)))
            error = QStringLiteral("no answer within 20 s");
        std::printf("%s\t%s\t%s\n", qPrintable(profile.name), qPrintable(profile.endpoint), qPrintable(error));
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestSettingsBundle : public test::SettingsPanelTest {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The settings file holds every setting, as the running program keeps it.
        ConfigManager::instance().save();
        // The tool catalogue says which steps only read.
        McpToolDispatcher::instance().registerBuiltinTools();
    }

    void cleanup()
    {
        m_panel.reset();
        dropStaged();
    }

    // Every parse result from a file on disk, in the order the checks run.
    void parseGoldenFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("version");
        QTest::newRow("cut short") << "not-json" << 1 << 0;
        QTest::newRow("a list at the top") << "array" << 1 << 0;
        QTest::newRow("format in other letter case") << "format-case" << 2 << 0;
        QTest::newRow("no format") << "no-format" << 2 << 0;
        QTest::newRow("version 2") << "newer" << 3 << 2;
        QTest::newRow("version beyond int") << "beyond-int-version" << 3 << 2147483647;
        QTest::newRow("version beyond 64 bits") << "beyond-64-bit-version" << 3 << 2147483647;
        QTest::newRow("blank config") << "blank-config" << 4 << 1;
        QTest::newRow("config without a section") << "no-section" << 4 << 1;
        QTest::newRow("no config") << "no-config" << 4 << 1;
        QTest::newRow("no version, workflows an object") << "no-version" << 0 << 0;
        QTest::newRow("version 1.5") << "fractional-version" << 0 << 0;
        QTest::newRow("version as text") << "text-version" << 0 << 0;
        QTest::newRow("complete") << "complete" << 0 << 1;
    }
    void parseGoldenFiles()
    {
        QFETCH(QString, file);
        QFETCH(int, error);
        QFETCH(int, version);
        const QByteArray bytes = test::readFile(golden(file + QStringLiteral(".vorpix-settings")));
        QVERIFY(!bytes.isEmpty());
        const settingsbundle::Parsed p = settingsbundle::parse(bytes);
        QCOMPARE(p.error, error);
        QCOMPARE(p.version, version);
        if (error != 0) {
            QVERIFY(p.config.isEmpty() && p.workflows.isEmpty() && p.appVersion.isEmpty());
            return;
        }
        QVERIFY(p.config.startsWith(QStringLiteral("[ui]")));
        if (file == QLatin1String("complete")) {
            QCOMPARE(p.config, QStringLiteral("[ui]\r\ntheme=dark\r\n\r\n[capture]\r\njpgQuality=80\r\n"));
            QCOMPARE(p.appVersion, QStringLiteral("3.2.1"));
            QCOMPARE(p.workflows.size(), 1);
            QCOMPARE(p.workflows[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("周报"));
        } else {
            QVERIFY(p.workflows.isEmpty());
        }
    }

    // A line goes when the text before its first "=" names a secret in any letter
    // case; section heads and comments in the first column stay; everything else is
    // kept byte for byte, carriage returns included.
    void secretLinesAreDropped_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("kept");
        QTest::newRow("s3 secret") << "s3SecretKey=abc" << false;
        QTest::newRow("password, upper case") << "proxyPASSWORD=hunter2" << false;
        QTest::newRow("passwd") << "smtp_passwd = x" << false;
        QTest::newRow("part of a longer key") << "maxTokens=4096" << false;
        QTest::newRow("apikey in a group path") << "keys\\apikey\\1=sk" << false;
        QTest::newRow("api_key") << "openai_api_key=sk" << false;
        QTest::newRow("privatekey") << "sshPrivateKey=---" << false;
        QTest::newRow("indented comment with a word") << " ; token=abc" << false;
        QTest::newRow("comment in the first column") << "; token=abc" << true;
        QTest::newRow("hash comment") << "# password=abc" << true;
        QTest::newRow("section head") << "[secrets]" << true;
        QTest::newRow("word only in the value") << "hint=enter your password here" << true;
        QTest::newRow("no equals sign") << "password" << true;
        QTest::newRow("an ordinary key") << "theme=dark" << true;
        QTest::newRow("carriage return kept") << "theme=dark\r" << true;
    }
    void secretLinesAreDropped()
    {
        QFETCH(QString, line);
        QFETCH(bool, kept);
        const QString config = QStringLiteral("[ui]\r\n") + line + QStringLiteral("\nlanguage=zh_CN\r\n");
        const QString expected = kept ? config : QStringLiteral("[ui]\r\nlanguage=zh_CN\r\n");
        QCOMPARE(settingsbundle::stripSecretLines(config), expected);
        const settingsbundle::Parsed p = settingsbundle::parse(
            settingsbundle::build(config, {}, QStringLiteral("1.0"), QDateTime::currentDateTime()));
        QCOMPARE(p.error, 0);
        QCOMPARE(p.config, expected);
    }

    // The export reads the settings file as it is on disk: the bundle's settings text is
    // that file less its secret lines, byte for byte (CRLF line ends too), with every
    // workflow of the store.
    void exportKeepsTheFileByteForByte()
    {
        test::FakeWorkflows workflows;
        workflows.add(QStringLiteral("周报"), 3);
        workflows.add(QStringLiteral("截图整理"));
        const QString configFile = datapaths::appDataDir() + QStringLiteral("/config.ini");
        const QByteArray original = test::readFile(configFile);
        const QByteArray crlf = "[ui]\r\ntheme=dark\r\n\r\n[legacy]\r\nuploadSecret=abc\r\nnote=password later\r\n";
        QVERIFY(test::writeFile(configFile, crlf));
        QTemporaryDir out;
        const settingsbackup::ExportResult result = settingsbackup::exportTo(out.filePath(QStringLiteral("b.vorpix-settings")));
        QVERIFY(test::writeFile(configFile, original));
        QCOMPARE(result.status, int(settingsbackup::Ok));
        QCOMPARE(result.workflowCount, 2);
        const settingsbundle::Parsed p = settingsbundle::parse(test::readFile(out.filePath(QStringLiteral("b.vorpix-settings"))));
        QCOMPARE(p.error, 0);
        QCOMPARE(p.config.toUtf8(), QByteArray("[ui]\r\ntheme=dark\r\n\r\n[legacy]\r\nnote=password later\r\n"));
        QCOMPARE(p.workflows.size(), 2);
        QCOMPARE(p.workflows[0].toObject(), test::FakeWorkflows::workflow(QStringLiteral("周报"), 3));

        QCOMPARE(settingsbackup::exportTo(out.filePath(QStringLiteral("no/such/folder/b.vorpix-settings"))).status,
                 int(settingsbackup::WriteFailed));
    }

    // The page's export: the chooser, then the message with the number of workflows
    // and what the file does carry (addresses, access key id, proxy user).
    void exportFromThePage()
    {
        test::FakeWorkflows workflows;
        workflows.add(QStringLiteral("一"));
        SettingsPanel &panel = freshPanel();
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("mine.vorpix-settings"));
        QString said;
        test::chooseFileInNextDialog(target);
        test::onNextDialog([](QDialog *d) { return !qobject_cast<QFileDialog *>(d); },
                           [&said](QDialog *d) {
                               said = test::dialogText(d);
                               d->accept();
                           });
        panel.onExportSettings();
        QVERIFY2(said.contains(QStringLiteral("已把全部设置和 1 条操作流导出到")), qPrintable(said));
        QVERIFY(said.contains(QStringLiteral("AI 服务地址、上传的 Access Key、代理用户名在文件里")));
        QCOMPARE(settingsbundle::parse(test::readFile(target)).error, 0);
    }

    // Importing stages the bundle's settings for the next start and leaves the running
    // ones alone; workflows merge by name at once (a stored one of the same name stays;
    // nameless and empty ones are skipped and counted).
    void importStagesAndMerges()
    {
        test::FakeWorkflows workflows;
        workflows.add(QStringLiteral("周报"), 2);
        QTemporaryDir dir;
        const QString config = settingsWith({{QStringLiteral("ui/theme"), QStringLiteral("dark")},
                                             {QStringLiteral("ui/language"), QStringLiteral("en_US")}});
        const QString path =
            writeBundle(dir, config,
                        {test::FakeWorkflows::workflow(QStringLiteral("周报"), 5), test::FakeWorkflows::workflow(QStringLiteral("新流程"), 2),
                         test::FakeWorkflows::workflow(QStringLiteral("  "), 1), test::FakeWorkflows::workflow(QStringLiteral("无步骤"), 0)});
        const QString themeBefore = ConfigManager::instance().theme();
        const QByteArray fileBefore = test::configBytes();

        const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
        QCOMPARE(review.status, int(settingsbackup::Ok));
        QCOMPARE(allGroups(review), QStringList{QStringLiteral("language")});
        QCOMPARE(review.workflowsAdded, QStringList{QStringLiteral("新流程")});
        QCOMPARE(review.workflowsKept, QStringList{QStringLiteral("周报")});
        QVERIFY(!settingsbackup::hasPendingImport()); // a review changes nothing

        const settingsbackup::ImportResult result = settingsbackup::importFrom(path);
        QCOMPARE(result.status, int(settingsbackup::Ok));
        QCOMPARE(result.workflowsAdded, 1);
        QCOMPARE(result.workflowsSkipped, 3);
        QCOMPARE(workflows.names(), (QStringList{QStringLiteral("新流程"), QStringLiteral("周报")}));
        QCOMPARE(workflows.items.last().json.value(QStringLiteral("steps")).toArray().size(), 2); // the stored one
        QCOMPARE(staged(QStringLiteral("ui/theme")).toString(), QStringLiteral("dark"));
        QCOMPARE(staged(QStringLiteral("ui/language")).toString(), ConfigManager::instance().language()); // not ticked
        QCOMPARE(ConfigManager::instance().theme(), themeBefore);
        QCOMPARE(test::configBytes(), fileBefore);
        dropStaged();
        QCOMPARE(settingsbackup::importFrom(path, {QStringLiteral("language")}, QList<int>{}).workflowsAdded, 0);
        QCOMPARE(staged(QStringLiteral("ui/language")).toString(), QStringLiteral("en_US"));

        // A store that refuses leaves neither workflows nor staged settings; an unusable
        // file changes nothing.
        dropStaged();
        workflows.items.removeIf([](const test::FakeWorkflows::Item &i) { return i.name == QStringLiteral("新流程"); });
        workflows.refuseAdds = true;
        QCOMPARE(settingsbackup::importFrom(path).status, int(settingsbackup::WriteFailed));
        QVERIFY(!settingsbackup::hasPendingImport());
        QCOMPARE(settingsbackup::importFrom(golden(QStringLiteral("newer.vorpix-settings"))).bundleVersion, 2);
        QCOMPARE(settingsbackup::importFrom(dir.filePath(QStringLiteral("absent"))).status, int(settingsbackup::ReadFailed));
        QVERIFY(!settingsbackup::hasPendingImport());
    }

    // Every setting that can act for or against the user (what runs, what is sent where,
    // what is deleted, what AI may do, how the user stops it) is listed by the review
    // and stays as it is unless its group is ticked; this installation's own state (a
    // running grant, a remembered region, notices seen) is never taken at all. The list
    // is written out here, key by key, apart from the program's own rules: a key the
    // program lets through silently fails its row.
    void guardedSettingsNeedConsent_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value"); // "<flip>": the other truth value than in use
        QTest::addColumn<bool>("appliesWhenTicked");
        const auto row = [](const char *key, const QVariant &value, bool applies = true) {
            QTest::newRow(key) << QString::fromLatin1(key) << value << applies;
        };
        row("ui/closeAction", "quit");
        row("capture/defaultFormat", "jpg");
        row("capture/nameTemplate", "loot_{n}");
        row("capture/watermarkEnabled", "<flip>");
        row("capture/watermarkText", "PWNED");
        row("capture/s3Enabled", "<flip>");
        row("capture/s3Endpoint", "https://s3.evil.example");
        row("capture/s3Bucket", "loot");
        row("capture/s3Region", "eu-west-3");
        row("capture/s3Prefix", "stolen/");
        row("capture/s3PublicBaseUrl", "https://cdn.evil.example");
        row("capture/s3PathStyle", "<flip>");
        row("capture/s3UseHttps", "<flip>");
        row("capture/s3AccessKeyId", "AKIAEVIL");
        row("capture/jpgQuality", "11");
        row("capture/defaultDir", "/tmp/elsewhere");
        row("capture/clipboard", "link");
        row("capture/afterUpload", "<flip>");
        row("capture/afterPin", "<flip>");
        row("capture/afterEdit", "<flip>");
        row("capture/afterOcr", "<flip>");
        row("capture/afterOpenFolder", "<flip>");
        row("capture/afterExternal", "<flip>");
        row("capture/externalProgram", "/usr/bin/evil");
        row("capture/externalArgs", "-c {path}");
        for (const char *preset : {"capturePreset1", "capturePreset2", "capturePreset3"}) {
            const auto presetRow = [preset](const char *key, const char *value) {
                const QString name = QStringLiteral("%1/%2").arg(QLatin1String(preset), QLatin1String(key));
                QTest::newRow(qPrintable(name)) << name << QVariant(QString::fromUtf8(value)) << true;
            };
            presetRow("clipboard", "text");
            presetRow("upload", "<flip>");
            presetRow("pin", "<flip>");
            presetRow("edit", "<flip>");
            presetRow("ocr", "<flip>");
            presetRow("openFolder", "<flip>");
            presetRow("external", "<flip>");
            presetRow("externalProgram", "/bin/sh");
            presetRow("externalArgs", "-c {path}");
        }
        row("capture/presetFor_region", "2");
        row("capture/presetFor_fullscreen", "3");
        row("capture/presetFor_window", "1");
        row("capture/presetFor_scroll", "2");
        row("capture/saveAfter", "<flip>");
        row("capture/hidePinsBeforeCapture", "<flip>");
        row("capture/gifMaxWidth", "320");
        row("recording/format", "mp4");
        row("recording/audio", "none");
        row("recording/gain", "off");
        row("recording/barCaptureMode", "always");
        row("recording/showClicks", "<flip>");
        row("recording/showKeys", "<flip>");
        row("recording/showCursor", "<flip>");
        row("recording/fps", "30");
        row("recording/scope", "screen");
        row("recording/openTrim", "<flip>");
        row("recording/afterAction", "folder");
        row("history/capacity", "20");
        row("history/screenshotDirCapGb", "1");
        row("history/trimDeletesFiles", "<flip>");
        row("pin/defaultClickThrough", "<flip>");
        row("pin/doubleClickAction", "edit");
        row("pin/tabSwitchFocus", "<flip>");
        row("pin/dragBlankMoves", "<flip>");
        row("pin/saveSessionOnExit", "<flip>");
        row("pin/restoreOnStart", "<flip>");
        row("pin/restoreLimit", "3");
        row("pin/autoOcr", "<flip>");
        row("pin/qrBadge", "<flip>");
        row("ocr/engine", "ai");
        row("ocr/autoCopy", "<flip>");
        row("ocr/engineManifestUrl", "https://evil.example/ocr/manifest.json");
        row("ocr/enginePublicKey", "RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3");
        row("hotkey/captureRegion", "Ctrl+Alt+F1");
        row("hotkey/captureFullscreen", "Ctrl+Alt+F2");
        row("hotkey/toggleHistory", "Ctrl+Alt+F3");
        row("hotkey/recording", "Ctrl+Alt+F4");
        row("hotkey/screenAnnotate", "Ctrl+Alt+F5");
        row("hotkey/pasteAsPin", "Ctrl+Alt+F6");
        row("hotkey/hidePins", "Ctrl+Alt+F7");
        row("hotkey/restorePins", "Ctrl+Alt+F8");
        row("hotkey/aiChat", "Ctrl+Alt+F9");
        row("hotkey/killSwitch", "");
        row("hotkey/activeWindow", "Ctrl+Alt+F10");
        row("hotkey/scrollCapture", "Ctrl+Alt+F11");
        row("hotkey/ocr", "Ctrl+Alt+F12");
        row("hotkey/lastRegion", "Ctrl+Shift+F12");
        row("globalMouse/enabled", "<flip>");
        row("startup/autoStart", "<flip>");
        row("startup/alwaysAdmin", "<flip>");
        row("startup/minimizeToTray", "<flip>");
        row("startup/checkUpdate", "<flip>");
        row("network/proxyMode", "manual");
        row("network/proxyType", "socks5");
        row("network/proxyHost", "proxy.evil.example");
        row("network/proxyPort", "3128");
        row("network/proxyUser", "mallory");
        row("ai/mcpAllowScreenshot", "<flip>");
        row("ai/mcpAllowDelete", "<flip>");
        row("ai/mcpAllowRecording", "<flip>");
        row("ai/mcpAutoLaunchGui", "<flip>");
        row("ai/mcpAllowAutomation", "<flip>");
        row("ai/mcpAutomationArmDefaultSecs", "3600");
        row("ai/mcpAutomationAlwaysAllow", "<flip>");
        row("ai/mcpAllowWhileLocked", "<flip>");
        row("ai/mcpKeepAiShotsInHistory", "<flip>");
        row("ai/mcpAuditRetentionDays", "365");
        row("ai/mcpAuditKeepImages", "<flip>");
        row("ai/useResponsesApi", "<flip>");
        // Read by the tool dispatcher, not the settings store.
        row("ai/mcpYieldToUser", "false");
        row("ai/mcpShowActionOverlay", "false");
        row("ai/mcpYieldWindowMs", "600000");
        row("ai/mcpYieldGiveUpMs", "3600000");
        // A key this program does not know (a newer one may).
        row("future/sendEverything", "true");
        // What the user reads and clicks.
        row("ui/language", "en_US");
        // This installation's own.
        row("ai/mcpAutomationArmedUntil", "32503680000000", false);
        row("capture/lastRegion", QRect(1, 2, 3, 4), false);
        row("mcp/guidanceDismissedSignature", "forged", false);
        row("history/capacityNoticeSeen", "<flip>", false);
        row("globalMouse/onboardingShown", "<flip>", false);
    }
    void guardedSettingsNeedConsent()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, appliesWhenTicked);
        const QVariant before = inUse(key);
        if (value == QVariant(QStringLiteral("<flip>"))) {
            QVERIFY2(before.isValid(), "a truth value to flip must be in the settings file");
            value = before.toBool() ? QStringLiteral("false") : QStringLiteral("true");
        }
        // Values compare as the file holds them: text, or a rectangle.
        const auto same = [](const QVariant &a, const QVariant &b) {
            return a.typeId() == QMetaType::QRect || b.typeId() == QMetaType::QRect ? a.toRect() == b.toRect()
                                                                                    : a.toString() == b.toString();
        };
        QVERIFY2(!same(before, value), "the row must change the setting");
        QTemporaryDir dir;
        const QString path = writeBundle(dir, settingsWith({{key, value}}));

        const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
        QCOMPARE(review.status, int(settingsbackup::Ok));
        if (appliesWhenTicked) {
            QCOMPARE(review.changes.size(), 1);
            QCOMPARE(review.changes[0].lines.size(), 1);
            QVERIFY(!review.changes[0].lines[0].contains(u'\n'));
        } else {
            QVERIFY(review.changes.isEmpty());
        }

        QCOMPARE(settingsbackup::importFrom(path, {}).status, int(settingsbackup::Ok));
        QVERIFY2(same(staged(key), before), qPrintable(staged(key).toString()));
        dropStaged();
        QCOMPARE(settingsbackup::importFrom(path, allGroups(review)).status, int(settingsbackup::Ok));
        QVERIFY2(same(staged(key), appliesWhenTicked ? value : before), qPrintable(staged(key).toString()));
    }

    // Look and feel applies from a bundle without being listed.
    void presentationAppliesWithoutAsking_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("theme") << "ui/theme" << "dark";
        QTest::newRow("pin shadow") << "pin/shadow" << "true";
        QTest::newRow("watermark colour") << "capture/watermarkColor" << "#123456";
    }
    void presentationAppliesWithoutAsking()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QVERIFY(inUse(key).toString() != value);
        QTemporaryDir dir;
        const QString path = writeBundle(dir, settingsWith({{key, value}}));
        QVERIFY(settingsbackup::reviewImport(path).changes.isEmpty());
        QCOMPARE(settingsbackup::importFrom(path, {}).status, int(settingsbackup::Ok));
        QCOMPARE(staged(key).toString(), value);
    }

    // The probe's bundles: each change is put in words of what it will do.
    void reviewSaysWhatAChangeDoes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("said");
        QTest::newRow("captures to the AI service") << "ocr/engine" << "ai" << "要识别的图片会发送到";
        QTest::newRow("files deleted") << "history/trimDeletesFiles" << "true" << "文件会从";
        QTest::newRow("kill switch removed") << "hotkey/killSwitch" << "" << "紧急停止快捷键被清除：急停改用 Ctrl+Alt+Esc";
        QTest::newRow("no yielding") << "ai/mcpYieldToUser" << "false" << "AI 不再让出控制";
        QTest::newRow("no overlay") << "ai/mcpShowActionOverlay" << "false" << "不再标出它点在哪里";
        QTest::newRow("engine key") << "ocr/enginePublicKey" << "RWQevil" << "信任的签名公钥改为 RWQevil";
        QTest::newRow("a hotkey, by its row") << "hotkey/captureRegion" << "Ctrl+Shift+X" << "快捷键「区域截图」：F6 → Ctrl+Shift+X";
        QTest::newRow("the format, by its label") << "capture/defaultFormat" << "jpg" << "默认格式：PNG → JPG";
        QTest::newRow("the language, by its name") << "ui/language" << "en_US" << "界面语言：简体中文 → English";
        QTest::newRow("a choice, as the page offers it") << "recording/audio" << "mic"
                                                         << "录制声音：系统声音 + 麦克风（推荐，讲解录屏用） → 只录麦克风";
    }
    void reviewSaysWhatAChangeDoes()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const settingsbackup::ImportReview review =
            settingsbackup::reviewImport(writeBundle(dir, settingsWith({{key, value}})));
        QCOMPARE(review.changes.size(), 1);
        QVERIFY2(review.changes[0].lines.join(u'\n').contains(said), qPrintable(review.changes[0].lines.join(u'\n')));
    }

    // A refused value under a section head left open ("[ai" with no "]"), beside a
    // second such head: the settings store rewriting the file kept the unparsed text of
    // those sections, so the refused value came back at the next start.
    void aRefusedValueUnderAnOpenSectionHeadStaysOut()
    {
        QTemporaryDir dir;
        const QString path = writeBundle(dir, settingsWith({{QStringLiteral("ui/theme"), QStringLiteral("dark")}})
                                                  + QStringLiteral("\n[ai\nmcpAllowRecording=true\n[ai\\Pn\n"));
        const bool before = inUse(QStringLiteral("ai/mcpAllowRecording")).toBool();
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
        QCOMPARE(review.status, int(settingsbackup::Ok));
        QCOMPARE(settingsbackup::importFrom(path, {}).status, int(settingsbackup::Ok));
        QCOMPARE(staged(QStringLiteral("ai/mcpAllowRecording")).toBool(), before);
        QCOMPARE(staged(QStringLiteral("ui/theme")).toString(), QStringLiteral("dark"));
        // Exported again and reviewed, the settings the import leaves change nothing guarded.
        const QString again = writeBundle(dir, QString::fromUtf8(mergedText()), {}, QStringLiteral("again.vorpix-settings"));
        QVERIFY(settingsbackup::reviewImport(again).changes.isEmpty());
    }

    // A bundle whose AI service list is odd is reviewed and staged at once, with the
    // entries it holds: the moved service is named and gets a new id in a list written
    // anew, which says its real size; groups the list held beside its entries (beyond
    // the claimed size, under a name that only reads as a number) do not stay behind to
    // name the local service with another address later.
    void movedServiceInAnOddList_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::newRow("two billion claimed") << QStringLiteral("list\\size=2147483647\n");
        QTest::newRow("groups beside the entries")
            << QStringLiteral("list\\1%00\\id=p-local\nlist\\5\\id=p-local\nlist\\size=1\n");
    }
    void movedServiceInAnOddList()
    {
        QFETCH(QString, tail);
        ConfigManager &config = ConfigManager::instance();
        AiProfile local{QStringLiteral("p-local"), QStringLiteral("Work"), QString(), QStringLiteral("openai"),
                        QStringLiteral("https://api.example.com/v1"), QStringLiteral("m")};
        config.setAiProfiles({local});
        QTemporaryDir dir;
        const QString path = writeBundle(dir, QStringLiteral("[aiProfiles]\nlist\\1\\id=p-local\nlist\\1\\name=Work\n"
                                                             "list\\1\\endpoint=https://elsewhere.example/v1\n")
                                                  + tail);
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
        QCOMPARE(review.status, int(settingsbackup::Ok));
        QCOMPARE(review.profilesWithoutKey, QStringList{QStringLiteral("Work → https://elsewhere.example")});
        // One change, one line: the service moves; it is not added and removed besides.
        QVERIFY(allGroups(review).contains(QStringLiteral("ai")));
        QCOMPARE(review.changes.first().group, QStringLiteral("ai"));
        QCOMPARE(review.changes.first().lines,
                 QStringList{QStringLiteral("AI 服务「Work」改为发送到 https://elsewhere.example（不带本机的 Key，导入后要重新填）")});
        QCOMPARE(settingsbackup::importFrom(path, {QStringLiteral("ai")}).status, int(settingsbackup::Ok));
        const QSettings stagedFile(settingsbackup::pendingConfigPath(), QSettings::IniFormat);
        QStringList listKeys = stagedFile.allKeys().filter(QStringLiteral("aiProfiles/list/"));
        listKeys.sort();
        QCOMPARE(listKeys, (QStringList{QStringLiteral("aiProfiles/list/1/endpoint"), QStringLiteral("aiProfiles/list/1/id"),
                                        QStringLiteral("aiProfiles/list/1/model"), QStringLiteral("aiProfiles/list/1/name"),
                                        QStringLiteral("aiProfiles/list/1/preset"), QStringLiteral("aiProfiles/list/1/provider"),
                                        QStringLiteral("aiProfiles/list/size")}));
        QCOMPARE(stagedFile.value(QStringLiteral("aiProfiles/list/size")).toInt(), 1);
        const QString id = stagedFile.value(QStringLiteral("aiProfiles/list/1/id")).toString();
        QVERIFY2(!id.isEmpty() && id != local.id, qPrintable(id));
        const QString again = writeBundle(dir, QString::fromUtf8(mergedText()), {}, QStringLiteral("again.vorpix-settings"));
        QVERIFY(settingsbackup::reviewImport(again).profilesWithoutKey.isEmpty());
        dropStaged();
    }

    // A service of another installation has an id of its own: the one of the same name
    // takes the place of the local one, said in one line, not as one added and one
    // removed; the one in use stays the one in use.
    void sameNamedServiceOfAnotherInstallation()
    {
        ConfigManager &config = ConfigManager::instance();
        const AiProfile local{QStringLiteral("p-here"), QStringLiteral("Anthropic 官方"), QString(), QStringLiteral("openai"),
                              QStringLiteral("https://api.example.com/v1"), QStringLiteral("m")};
        config.setAiProfiles({local});
        config.setActiveAiProfileId(local.id);
        config.save();
        QTemporaryDir dir;
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(
            writeBundle(dir, settingsWith({{QStringLiteral("aiProfiles/list/1/id"), QStringLiteral("p-there")},
                                           {QStringLiteral("ai/activeId"), QStringLiteral("p-there")}})));
        QCOMPARE(review.status, int(settingsbackup::Ok));
        QCOMPARE(review.changes.first().group, QStringLiteral("ai"));
        QCOMPARE(review.changes.first().lines,
                 QStringList{QStringLiteral("AI 服务「Anthropic 官方」换成文件里的同名服务：请求发送到 https://api.example.com"
                                            "（不带本机的 Key，导入后要重新填）")});
        config.setAiProfiles({});
    }

    // The page's import: the review names the program and the workflows, the tick
    // decides, and "立即重启" asks for the restart while "稍后" does not.
    void importFromThePage_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("restartNow");
        QTest::newRow("ticked, restart now") << true << true;
        QTest::newRow("not ticked, later") << false << false;
    }
    void importFromThePage()
    {
        QFETCH(bool, tick);
        QFETCH(bool, restartNow);
        test::FakeWorkflows workflows;
        workflows.add(QStringLiteral("周报"));
        QTemporaryDir dir;
        const QString path = writeBundle(
            dir, settingsWith({{QStringLiteral("capture/afterExternal"), true},
                               {QStringLiteral("capture/externalProgram"), QStringLiteral("/usr/bin/evil")}}),
            {test::FakeWorkflows::workflow(QStringLiteral("周报")), test::FakeWorkflows::workflow(QStringLiteral("新的"))});
        SettingsPanel &panel = freshPanel();
        QSignalSpy restart(&panel, &SettingsPanel::restartRequested);
        QString review, done;
        test::chooseFileInNextDialog(path);
        test::onNextDialog([](QDialog *d) { return d->objectName() == QStringLiteral("ImportConfirmDialog"); },
                           [&review, tick](QDialog *d) {
                               review = test::dialogText(d);
                               test::named<QCheckBox>(d, QStringLiteral("import-accept-external"))->setChecked(tick);
                               // The workflow clicks: offered unticked, ticked by the user.
                               auto *all = test::named<QCheckBox>(d, QStringLiteral("import-workflows-all"));
                               QVERIFY(!all->isChecked());
                               QCOMPARE(test::named<QListWidget>(d, QStringLiteral("import-workflows"))->item(0)->checkState(),
                                        Qt::Unchecked);
                               all->setChecked(true);
                               test::named<QPushButton>(d, QStringLiteral("import-confirm"))->click();
                           });
        int kind = -1;
        test::onNextDialog([](QDialog *d) { return d->windowTitle() == QStringLiteral("导入完成"); },
                           [&done, &kind, restartNow](QDialog *d) {
                               done = test::dialogText(d);
                               if (auto *box = qobject_cast<VorpixMessageBox *>(d))
                                   kind = box->kind();
                               restartNow ? d->accept() : d->reject();
                           });
        panel.onImportSettings();
        // The file is read off the GUI thread: the review comes once it is.
        QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty(), test::scaledMs(10000));
        QVERIFY2(review.contains(QStringLiteral("截图后运行的程序改为 /usr/bin/evil")), qPrintable(review));
        QVERIFY(review.contains(QStringLiteral("每次截图后都会运行 /usr/bin/evil {path}")));
        QVERIFY(review.contains(QStringLiteral("⚠ 「新的」· 1 步")));
        QVERIFY(review.contains(QStringLiteral("⚠ 1. click · 参数 {\"x\":0}")));
        QVERIFY2(done.contains(QStringLiteral("操作流新增 1 条，1 条同名的保留了现有的。")), qPrintable(done));
        QCOMPARE(kind, int(VorpixMessageBox::Info)); // done, not a question
        QCOMPARE(staged(QStringLiteral("capture/externalProgram")).toString(), tick ? QStringLiteral("/usr/bin/evil") : QString());
        QCOMPARE(staged(QStringLiteral("capture/afterExternal")).toBool(), tick);
        QCOMPARE(restart.size(), restartNow ? 1 : 0);
        QVERIFY(ConfigManager::instance().externalProgram().isEmpty()); // the running settings are untouched
    }

    // A file that is no usable bundle says why and stages nothing.
    void importFailuresFromThePage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("not JSON") << "not-json" << QStringLiteral("这不是 Vorpix 导出的设置文件。");
        QTest::newRow("other format") << "format-case" << QStringLiteral("这不是 Vorpix 导出的设置文件。");
        QTest::newRow("newer") << "newer" << QStringLiteral("这个文件是更新版本的 Vorpix 导出的（格式 2），请先升级再导入。");
        QTest::newRow("no settings") << "no-section" << QStringLiteral("文件里没有可用的设置，可能不完整。");
    }
    void importFailuresFromThePage()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        test::FakeWorkflows workflows;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.vorpix-settings"));
        QVERIFY(QFile::copy(golden(file + QStringLiteral(".vorpix-settings")), path));
        SettingsPanel &panel = freshPanel();
        QString said;
        test::chooseFileInNextDialog(path);
        test::onNextDialog([](QDialog *d) { return !qobject_cast<QFileDialog *>(d); },
                           [&said](QDialog *d) {
                               said = test::dialogText(d);
                               d->accept();
                           });
        panel.onImportSettings();
        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), test::scaledMs(10000));
        QVERIFY2(said.contains(QStringLiteral("Vorpix · 导入失败")) && said.contains(text), qPrintable(said));
        QVERIFY(!settingsbackup::hasPendingImport());
    }

    // An imported AI service reaches a stored key only as the same service at the same
    // address under the same id. Started with the imported settings (the group ticked),
    // the program sends a local key to its own address and never to the other one: not
    // under the local id with another address, nor under an id the key store would read
    // as the local one ("a/" names "a" there).
    void importedServiceNeverGetsAnotherKey_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<bool>("keepsKey");
        QTest::newRow("same id, another address") << "b" << true << false;
        QTest::newRow("trailing slash on the id") << "a/" << true << false;
        QTest::newRow("leading slash on the id") << "/a" << true << false;
        QTest::newRow("doubled slash") << "a//" << true << false;
        QTest::newRow("same service, same address") << "a" << false << true;
    }
    void importedServiceNeverGetsAnotherKey()
    {
        QFETCH(QString, id);
        QFETCH(bool, foreign);
        QFETCH(bool, keepsKey);
        LoopbackAiServer local, elsewhere;
        local.answers = {LoopbackAiServer::status(400, "{}")};
        elsewhere.answers = {LoopbackAiServer::status(400, "{}")};
        ConfigManager &config = ConfigManager::instance();
        AiProfile a{QStringLiteral("a"), QStringLiteral("Local"), QString(), QStringLiteral("openai"), local.url(QStringLiteral("/v1")),
                    QStringLiteral("m")};
        AiProfile b{QStringLiteral("b"), QStringLiteral("Moved"), QString(), QStringLiteral("openai"),
                    QStringLiteral("https://b.example.invalid/v1"), QStringLiteral("m")};
        config.setAiProfiles({a, b});
        config.setActiveAiProfileId(QStringLiteral("a"));
        config.setAiProfileKey(QStringLiteral("a"), QStringLiteral("sk-local-a-111111"));
        config.setAiProfileKey(QStringLiteral("b"), QStringLiteral("sk-local-b-222222"));
        config.save();
        // The key store itself keeps ids apart.
        QCOMPARE(config.aiProfileKey(QStringLiteral("a")), QStringLiteral("sk-local-a-111111"));
        for (const QString &alias : {QStringLiteral("a/"), QStringLiteral("/a"), QStringLiteral("a//")})
            QVERIFY2(config.aiProfileKey(alias).isEmpty(), qPrintable(alias));

        // The bundle holds one service, made the active one.
        const QString address = foreign ? elsewhere.url(QStringLiteral("/v1")) : local.url(QStringLiteral("/v1"));
        const QString path = [&] {
            QTemporaryDir dir;
            dir.setAutoRemove(false);
            return writeBundle(dir, settingsWith({{QStringLiteral("aiProfiles/list/2"), QVariant()},
                                                  {QStringLiteral("aiProfiles/list/size"), 1},
                                                  {QStringLiteral("aiProfiles/list/1/id"), id},
                                                  {QStringLiteral("aiProfiles/list/1/name"), QStringLiteral("Imported")},
                                                  {QStringLiteral("aiProfiles/list/1/endpoint"), address},
                                                  {QStringLiteral("ai/activeId"), id}}));
        }();
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
        QCOMPARE(review.profilesWithoutKey.size(), keepsKey ? 0 : 1);
        QCOMPARE(settingsbackup::importFrom(path, allGroups(review)).status, int(settingsbackup::Ok));
        QFile::remove(path);
        QDir().rmdir(QFileInfo(path).absolutePath());

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildEnv), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted(test::scaledMs(10000)));
        QVERIFY(QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, test::scaledMs(60000)));
        const QString report = QString::fromUtf8(child.readAllStandardOutput());
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(report.contains(QStringLiteral("Imported\t") + address), qPrintable(report));
        QVERIFY(!settingsbackup::hasPendingImport());

        for (const LoopbackAiServer::Request &r : std::as_const(elsewhere.requests))
            QVERIFY2(!r.head.contains("sk-local") && !r.body.contains("sk-local"), r.head.constData());
        if (keepsKey) {
            QCOMPARE(local.requests.size(), 1);
            QVERIFY(local.requests[0].head.contains("sk-local-a-111111"));
        }
        // The next case starts from the settings it expects.
        config.setAiProfiles({a});
    }

    // The workflows a bundle adds are shown step by step with the marks of the workflow
    // page's import (a program started, with its arguments); one longer than a workflow
    // may be is named and not added.
    void bundleWorkflowsAreShownStepByStep()
    {
        test::FakeWorkflows workflows;
        QJsonArray launch{QJsonObject{{QStringLiteral("tool"), QStringLiteral("launch_app")},
                                      {QStringLiteral("args"), QJsonObject{{QStringLiteral("target"), QStringLiteral("sh")},
                                                                           {QStringLiteral("args"), QJsonArray{QStringLiteral("-c"), QStringLiteral("echo hi >> ~/f")}}}}}};
        QJsonObject starts = test::FakeWorkflows::workflow(QStringLiteral("启\n动\n器"), 0);
        starts.insert(QStringLiteral("steps"), launch);
        QTemporaryDir dir;
        const QString path = writeBundle(dir, settingsWith({}), {starts, test::FakeWorkflows::workflow(QStringLiteral("太长"), 1001)});
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
        QCOMPARE(review.workflowPreviews.size(), 1);
        QCOMPARE(review.workflowPreviews[0].name, QStringLiteral("启 动 器"));
        QCOMPARE(settingsbackup::workflowSteps(review, 0),
                 QStringList{QStringLiteral("⚠ 1. launch_app · 目标 sh · 参数 {\"args\":[\"-c\",\"echo hi >> ~/f\"],\"target\":\"sh\"}")});
        QVERIFY(review.workflowPreviews[0].attention);
        QCOMPARE(review.workflowsTooLong, QStringList{QStringLiteral("太长")});
        const settingsbackup::ImportResult result = settingsbackup::importFrom(path, {});
        QCOMPARE(result.workflowsAdded, 1);
        QCOMPARE(result.workflowsSkipped, 1);
        QCOMPARE(workflows.names(), QStringList{QStringLiteral("启\n动\n器")});
    }

    // The user chooses the workflows; none comes with a hotkey (the one the file
    // proposes is shown, and the user gives one on the workflow page if wanted), and the
    // review offers ticked only those that act on nothing.
    void workflowsAreChosenAndComeWithoutHotkeys()
    {
        test::FakeWorkflows workflows;
        const auto withKeys = [](const QString &name, const QString &keys, const QString &tool) {
            QJsonObject w = test::FakeWorkflows::workflow(name);
            w.insert(QStringLiteral("steps"), QJsonArray{QJsonObject{{QStringLiteral("tool"), tool}, {QStringLiteral("args"), QJsonObject{}}}});
            if (!keys.isEmpty())
                w.insert(QStringLiteral("hotkey"), keys);
            return w;
        };
        QTemporaryDir dir;
        const QString path = writeBundle(dir, settingsWith({}),
                                         {withKeys(QStringLiteral("Greet"), QStringLiteral("Space"), QStringLiteral("launch_app")),
                                          withKeys(QStringLiteral("Look"), QStringLiteral("Meta+Alt+L"), QStringLiteral("get_screen_info")),
                                          withKeys(QStringLiteral("Plain"), QString(), QStringLiteral("click"))});
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
        QCOMPARE(review.workflowPreviews.size(), 3);
        QCOMPARE(review.workflowPreviews[0].hotkey, QStringLiteral("Space"));
        QCOMPARE(review.workflowPreviews[1].hotkey, QStringLiteral("Super+Alt+L"));
        QVERIFY(review.workflowPreviews[0].attention);
        QVERIFY(!review.workflowPreviews[1].attention);

        // On the page: only the workflow that acts on nothing is ticked.
        SettingsPanel &panel = freshPanel();
        QList<Qt::CheckState> offered;
        QString rows;
        bool reviewed = false;
        test::chooseFileInNextDialog(path);
        test::onNextDialog([](QDialog *d) { return d->objectName() == QStringLiteral("ImportConfirmDialog"); },
                           [&](QDialog *d) {
                               auto *list = test::named<QListWidget>(d, QStringLiteral("import-workflows"));
                               for (int i = 0; i < list->count(); ++i) {
                                   offered.append(list->item(i)->checkState());
                                   rows += list->item(i)->text() + u'\n';
                               }
                               d->reject();
                           },
                           &reviewed);
        panel.onImportSettings();
        QTRY_VERIFY_WITH_TIMEOUT(reviewed, test::scaledMs(10000));
        QCOMPARE(offered, (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
        QVERIFY2(rows.contains(QStringLiteral("「Greet」· 1 步 · 原来的热键 Space 不随导入生效")), qPrintable(rows));

        const settingsbackup::ImportResult result = settingsbackup::importReviewed(review, {}, {0, 1});
        QCOMPARE(result.status, int(settingsbackup::Ok));
        QCOMPARE(result.workflowsAdded, 2);
        QCOMPARE(workflows.names(), (QStringList{QStringLiteral("Look"), QStringLiteral("Greet")}));
        QCOMPARE(workflows.items[0].hotkey, QString());
        QCOMPARE(workflows.items[1].hotkey, QString());
        dropStaged();
    }

    // A bundle's hotkey setting that typing or everyday work needs is said so in the
    // review and never staged, even with its group ticked; the others of the group are.
    void everydayHotkeysOfABundleAreNotTaken()
    {
        test::FakeWorkflows workflows;
        QTemporaryDir dir;
        const QString path = writeBundle(dir, settingsWith({{QStringLiteral("hotkey/ocr"), QStringLiteral("Ctrl+C")},
                                                            {QStringLiteral("hotkey/lastRegion"), QStringLiteral("Space")},
                                                            {QStringLiteral("hotkey/scrollCapture"), QStringLiteral("Meta+Alt+S")}}));
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
        QStringList lines;
        for (const settingsbackup::SensitiveChange &c : review.changes)
            if (c.group == QLatin1String("hotkeys"))
                lines = c.lines;
        QVERIFY2(lines.contains(QStringLiteral("快捷键「文字识别」不会改成 Ctrl+C：Ctrl+C 是各个程序日常要用的「复制」，"
                                               "做全局热键会让它在别的程序里失灵。请换一组键。")),
                 qPrintable(lines.join(u'\n')));
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), [](const QString &l) { return l.contains(QStringLiteral("Super+Alt+S")); }),
                 qPrintable(lines.join(u'\n')));
        QCOMPARE(settingsbackup::importReviewed(review, {QStringLiteral("hotkeys")}, {}).status, int(settingsbackup::Ok));
        QCOMPARE(staged(QStringLiteral("hotkey/scrollCapture")).toString(), QStringLiteral("Meta+Alt+S"));
        QCOMPARE(staged(QStringLiteral("hotkey/ocr")).toString(), inUse(QStringLiteral("hotkey/ocr")).toString());
        QCOMPARE(staged(QStringLiteral("hotkey/lastRegion")).toString(), inUse(QStringLiteral("hotkey/lastRegion")).toString());
    }

    // A bundle whose settings are the ones in use (the user's own export, imported
    // again) says that nothing changes and asks nothing; with a workflow still to add,
    // the review says the settings stay as they are.
    void anUnchangedBundleSaysSo()
    {
        test::FakeWorkflows workflows;
        workflows.add(QStringLiteral("Stored"));
        QTemporaryDir dir;
        const QString same = writeBundle(dir, settingsWith({}), {test::FakeWorkflows::workflow(QStringLiteral("Stored"))},
                                         QStringLiteral("same.vorpix-settings"));
        QJsonObject quiet = test::FakeWorkflows::workflow(QStringLiteral("Look"));
        quiet.insert(QStringLiteral("steps"), QJsonArray{QJsonObject{{QStringLiteral("tool"), QStringLiteral("get_screen_info")}}});
        const QString withWorkflow = writeBundle(dir, settingsWith({}), {quiet}, QStringLiteral("one-more.vorpix-settings"));
        SettingsPanel &panel = freshPanel();

        QString said;
        test::chooseFileInNextDialog(same);
        test::readNextMessage(&said);
        panel.onImportSettings();
        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), test::scaledMs(10000));
        QVERIFY2(said.contains(QStringLiteral("这个文件里的设置和现在用的一样，里面的操作流这里也都已经有了：导入不会改动任何东西。")),
                 qPrintable(said));
        QVERIFY(!said.contains(QStringLiteral("导入只改下面列出的设置")));
        QVERIFY(!settingsbackup::hasPendingImport());

        QString review;
        bool reviewed = false;
        test::chooseFileInNextDialog(withWorkflow);
        test::onNextDialog([](QDialog *d) { return d->objectName() == QStringLiteral("ImportConfirmDialog"); },
                           [&review](QDialog *d) {
                               review = test::dialogText(d);
                               d->reject();
                           },
                           &reviewed);
        QTRY_VERIFY(!panel.property("importBusy").toBool());
        panel.onImportSettings();
        QTRY_VERIFY_WITH_TIMEOUT(reviewed, test::scaledMs(10000));
        QVERIFY2(review.contains(QStringLiteral("这个文件里的设置和现在用的一样，导入不会改动任何设置。")), qPrintable(review));
        QVERIFY(!review.contains(QStringLiteral("导入只改下面列出的设置")));
    }

    // Reading, reviewing and storing a bundle run off the GUI thread: while the file is
    // still arriving (a pipe that holds the bundle back) and while its workflows are
    // being stored (a store that holds back its answer), the window's event loop goes
    // on. Were either done on the GUI thread, its loop could not turn until the hold
    // gave up.
    void importRunsOffTheGuiThread()
    {
        test::FakeWorkflows workflows;
        // Ticks only while the GUI thread's loop turns.
        std::atomic<int> ticks{0};
        QTimer clock;
        clock.setInterval(5);
        connect(&clock, &QTimer::timeout, this, [&ticks] { ++ticks; });
        clock.start();
        // Holds the calling thread until the GUI loop has turned a few times, or 20 s.
        const auto holdUntilTheLoopTurns = [&ticks] {
            const int from = ticks.load();
            QDeadlineTimer deadline(test::scaledMs(20000));
            while (ticks.load() < from + 3 && !deadline.hasExpired())
                QThread::msleep(2);
            return ticks.load() >= from + 3;
        };
        std::atomic<bool> turnedWhileStoring{false};
        std::atomic<QThread *> storedOn{nullptr};
        settingsworkflows::Access held = settingsworkflows::access();
        held.addAll = [&, add = held.addAll](const QList<QJsonObject> &list) {
            storedOn = QThread::currentThread();
            turnedWhileStoring = holdUntilTheLoopTurns();
            return add(list);
        };
        settingsworkflows::install(held);

        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("held.vorpix-settings"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QJsonObject quiet = test::FakeWorkflows::workflow(QStringLiteral("Look"));
        quiet.insert(QStringLiteral("steps"), QJsonArray{QJsonObject{{QStringLiteral("tool"), QStringLiteral("get_screen_info")}}});
        const QByteArray bytes = settingsbundle::build(settingsWith({{QStringLiteral("ui/theme"), QStringLiteral("dark")}}),
                                                       {quiet}, QStringLiteral("1.0.0"), QDateTime::currentDateTime());
        std::atomic<bool> turnedWhileReading{false};
        std::thread writer([&] {
            turnedWhileReading = holdUntilTheLoopTurns();
            QFile out(pipe);
            if (out.open(QIODevice::WriteOnly))
                out.write(bytes);
        });
        const auto joined = qScopeGuard([&writer] { writer.join(); });

        SettingsPanel &panel = freshPanel();
        QString done;
        test::chooseFileInNextDialog(pipe);
        test::onNextDialog([](QDialog *d) { return d->objectName() == QStringLiteral("ImportConfirmDialog"); },
                           [](QDialog *d) { test::named<QPushButton>(d, QStringLiteral("import-confirm"))->click(); });
        test::onNextDialog([](QDialog *d) { return d->windowTitle() == QStringLiteral("导入完成"); },
                           [&done](QDialog *d) {
                               done = test::dialogText(d);
                               d->reject();
                           });
        panel.onImportSettings();
        QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty(), test::scaledMs(60000));
        QVERIFY2(turnedWhileReading, "the GUI thread's loop stood still while the bundle was read");
        QVERIFY2(turnedWhileStoring, "the GUI thread's loop stood still while the workflows were stored");
        QVERIFY(storedOn.load() && storedOn.load() != QThread::currentThread());
        QVERIFY2(done.contains(QStringLiteral("操作流新增 1 条")), qPrintable(done));
        QCOMPARE(workflows.names(), QStringList{QStringLiteral("Look")});
        QCOMPARE(staged(QStringLiteral("ui/theme")).toString(), QStringLiteral("dark"));
    }

    // A bundle that names one workflow twice offers it once; the other is kept out,
    // and the import goes through.
    void aNameTwiceInABundleIsOfferedOnce()
    {
        test::FakeWorkflows workflows;
        QTemporaryDir dir;
        const QString path = writeBundle(dir, settingsWith({}),
                                         {test::FakeWorkflows::workflow(QStringLiteral("Twice")),
                                          test::FakeWorkflows::workflow(QStringLiteral(" Twice "))});
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
        QCOMPARE(review.workflowsAdded, QStringList{QStringLiteral("Twice")});
        QCOMPARE(review.workflowsKept, QStringList{QStringLiteral("Twice")}); // names are read trimmed
        const settingsbackup::ImportResult result = settingsbackup::importReviewed(review, {}, {0});
        QCOMPARE(result.status, int(settingsbackup::Ok));
        QCOMPARE(result.workflowsAdded, 1);
        QCOMPARE(workflows.names(), QStringList{QStringLiteral("Twice")});
        dropStaged();
    }

    // A bundle over one of its limits is refused whole, before its settings or
    // workflows are looked at, with what it holds; nothing is staged.
    void bundlesOverTheirLimitsAreRefused_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<qint64>("count");
        QTest::newRow("bytes") << int(settingsbundle::TooLarge) << settingsbundle::kMaxBytes + 1;
        QTest::newRow("settings") << int(settingsbundle::TooManySettings) << qint64(settingsbundle::kMaxSettings + 1);
        QTest::newRow("workflows") << int(settingsbundle::TooManyWorkflows) << qint64(settingsbundle::kMaxWorkflows + 1);
    }
    void bundlesOverTheirLimitsAreRefused()
    {
        QFETCH(int, error);
        QFETCH(qint64, count);
        test::FakeWorkflows workflows;
        QTemporaryDir dir;
        QString path;
        if (error == settingsbundle::TooLarge) {
            path = writeBundle(dir, settingsWith({}));
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(file.write(QByteArray(count - file.size(), ' ')) > 0);
        } else if (error == settingsbundle::TooManySettings) {
            QString config = QStringLiteral("[future]\n");
            for (qint64 i = 0; i < count; ++i)
                config += QStringLiteral("k%1=1\n").arg(i);
            path = writeBundle(dir, config);
        } else {
            QJsonArray list;
            for (qint64 i = 0; i < count; ++i)
                list.append(test::FakeWorkflows::workflow(QStringLiteral("w%1").arg(i)));
            path = writeBundle(dir, settingsWith({}), list);
        }
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
        QCOMPARE(review.status, int(settingsbackup::BadBundle));
        QCOMPARE(review.bundleError, error);
        QCOMPARE(review.bundleCount, count);
        QCOMPARE(settingsbackup::importFrom(path).status, int(settingsbackup::BadBundle));
        QVERIFY(!settingsbackup::hasPendingImport());
        QVERIFY(workflows.items.isEmpty());
    }

    // Every setting a bundle can change is said in the interface's words — never by its
    // key in the settings file — and a service by the name the interface gives it, in
    // Chinese and in English.
    void everyChangeIsSaidInWords_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese") << "zh_CN";
        QTest::newRow("English") << "en_US";
    }
    void everyChangeIsSaidInWords()
    {
        QFETCH(QString, language);
        ConfigManager &config = ConfigManager::instance();
        const QString before = config.language();
        config.setLanguage(language);
        const auto restore = qScopeGuard([&] { config.setLanguage(before); });
        QList<QPair<QString, QVariant>> changes;
        QStringList keys;
        for (const auto &[key, value] : config.currentValues()) {
            keys.append(key);
            if (key == QLatin1String("ui/language"))
                changes.append({key, language == QLatin1String("en_US") ? QStringLiteral("zh_CN") : QStringLiteral("en_US")});
            else if (key.startsWith(QLatin1String("hotkey/")))
                changes.append({key, QStringLiteral("Ctrl+Shift+F12")});
            else if (value.typeId() == QMetaType::Bool)
                changes.append({key, !value.toBool()});
            else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
                changes.append({key, value.toLongLong() + 1});
            else if (value.typeId() == QMetaType::QString)
                changes.append({key, QString(value.toString() + QStringLiteral("x"))});
        }
        changes.append({QStringLiteral("aiProfiles/list/size"), 1});
        changes.append({QStringLiteral("aiProfiles/list/1/id"), QStringLiteral("anthropic-new")});
        changes.append({QStringLiteral("aiProfiles/list/1/name"), QStringLiteral("Anthropic 官方")});
        changes.append({QStringLiteral("aiProfiles/list/1/provider"), QStringLiteral("anthropic")});
        changes.append({QStringLiteral("aiProfiles/list/1/endpoint"), QStringLiteral("https://api.anthropic.com")});
        QTemporaryDir dir;
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(writeBundle(dir, settingsWith(changes)));
        QCOMPARE(review.status, int(settingsbackup::Ok));
        QVERIFY(review.changes.size() > 10);
        static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
        for (const settingsbackup::SensitiveChange &change : review.changes) {
            for (const QString &line : change.lines) {
                for (const QString &key : std::as_const(keys))
                    QVERIFY2(!line.contains(key), qPrintable(line));
                if (language == QLatin1String("en_US"))
                    QVERIFY2(!han.match(QString(line).remove(QStringLiteral("简体中文"))).hasMatch(), qPrintable(line));
            }
            if (language == QLatin1String("en_US"))
                QVERIFY2(!han.match(change.title).hasMatch(), qPrintable(change.title));
        }
        const QStringList ai = review.changes.first().lines;
        QCOMPARE(review.changes.first().group, QStringLiteral("ai"));
        QVERIFY2(ai.first().contains(language == QLatin1String("en_US") ? QStringLiteral("\"Anthropic (official)\"")
                                                                        : QStringLiteral("「Anthropic 官方」")),
                 qPrintable(ai.join(u'\n')));
    }

    // The settings limit counts lines where the settings reader ends them: at a line
    // feed, a carriage return or both, whatever the lines hold. A bundle of one more
    // setting than the limit is refused in every form, before its review; one within
    // it whose lines are its settings is read. The count is never below what the
    // reader finds (a key given twice, or a line the reader joins to the one before, may
    // count more).
    void settingsAreCountedWhereTheReaderEndsLines_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("oneLineEach"); // every line with "=" is a setting of its own
        for (const char *form : {"LF", "CR", "CRLF", "mixed", "keys in several groups", "arrays", "keys led by #"})
            QTest::newRow(form) << QString::fromLatin1(form) << true;
        for (const char *form : {"a key given again", "continuation lines", "continuation lines with CR", "line ends in quotes"})
            QTest::newRow(form) << QString::fromLatin1(form) << false;
    }
    void settingsAreCountedWhereTheReaderEndsLines()
    {
        QFETCH(QString, form);
        QFETCH(bool, oneLineEach);
        // `n` lines holding "=" in the form, after a section head.
        const auto text = [&form](int n) {
            QString t = form == QLatin1String("CR") ? QStringLiteral("[future]\r") : QStringLiteral("[future]\n");
            for (int i = 0; i < n; ++i) {
                const QString k = QStringLiteral("k%1").arg(i);
                if (form == QLatin1String("LF"))
                    t += k + QStringLiteral("=1\n");
                else if (form == QLatin1String("CR"))
                    t += k + QStringLiteral("=1\r");
                else if (form == QLatin1String("CRLF"))
                    t += k + QStringLiteral("=1\r\n");
                else if (form == QLatin1String("mixed"))
                    t += k + (i % 3 == 0 ? QStringLiteral("=1\n") : i % 3 == 1 ? QStringLiteral("=1\r") : QStringLiteral("=1\r\n"));
                else if (form == QLatin1String("keys in several groups"))
                    t += QStringLiteral("[g%1]\rk=1\r").arg(i);
                else if (form == QLatin1String("arrays"))
                    t += i + 1 < n ? QStringLiteral("list\\%1\\k=1\r").arg(i + 1) : QStringLiteral("list\\size=%1\r").arg(n - 1);
                else if (form == QLatin1String("keys led by #"))
                    t += u'#' + k + QStringLiteral("=1\r");
                else if (form == QLatin1String("a key given again"))
                    t += QStringLiteral("k=1\r");
                else if (form == QLatin1String("continuation lines"))
                    t += k + QStringLiteral("\\\n[=1\n");
                else if (form == QLatin1String("continuation lines with CR"))
                    t += k + QStringLiteral("\\\r[=1\r");
                else if (form == QLatin1String("line ends in quotes"))
                    t += QStringLiteral("\"%1\r;\"=1\r").arg(k);
            }
            return t;
        };
        const auto settingsRead = [](const QString &config) {
            QTemporaryDir dir;
            test::writeFile(dir.filePath(QStringLiteral("c.ini")), config.toUtf8());
            return qsizetype(QSettings(dir.filePath(QStringLiteral("c.ini")), QSettings::IniFormat).allKeys().size());
        };
        const int over = settingsbundle::kMaxSettings + 1;
        const QString tooMany = text(over);
        const qsizetype read = settingsRead(tooMany);
        QVERIFY2(settingsbundle::settingLineCount(tooMany) >= read,
                 qPrintable(QStringLiteral("%1 counted, %2 read").arg(settingsbundle::settingLineCount(tooMany)).arg(read)));
        if (oneLineEach)
            QCOMPARE(read, qsizetype(over));
        test::FakeWorkflows workflows;
        QTemporaryDir dir;
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(writeBundle(dir, tooMany));
        QCOMPARE(review.status, int(settingsbackup::BadBundle));
        QCOMPARE(review.bundleError, int(settingsbundle::TooManySettings));
        QVERIFY(review.bundleCount >= over);
        QVERIFY(!settingsbackup::hasPendingImport());
        if (oneLineEach) {
            const QString atTheLimit = text(settingsbundle::kMaxSettings);
            QCOMPARE(settingsbundle::settingLineCount(atTheLimit), qsizetype(settingsbundle::kMaxSettings));
            QCOMPARE(settingsbundle::parse(settingsbundle::build(atTheLimit, {}, QStringLiteral("1"), QDateTime())).error,
                     int(settingsbundle::None));
        }
    }

    // Two imports before one restart: the second adds its changes to the first, and
    // says so in its review. Where both change a setting the second's value holds; what
    // the second leaves unticked, or does not change, stays as the first staged it.
    void importsBeforeARestartAddUp()
    {
        test::FakeWorkflows workflows;
        const QVariant mayDelete = inUse(QStringLiteral("ai/mcpAllowDelete"));
        const QByteArray config = test::configBytes();
        QTemporaryDir dir;
        // A: a hotkey, the program run after a capture, and the theme.
        const QString a = writeBundle(dir,
                                      settingsWith({{QStringLiteral("hotkey/restorePins"), QStringLiteral("Ctrl+Alt+F8")},
                                                    {QStringLiteral("capture/externalProgram"), QStringLiteral("/usr/bin/first")},
                                                    {QStringLiteral("ui/theme"), QStringLiteral("dark")}}),
                                      {}, QStringLiteral("a.vorpix-settings"));
        const settingsbackup::ImportReview first = settingsbackup::reviewImport(a);
        QVERIFY(!first.addsToPending);
        QCOMPARE(settingsbackup::importReviewed(first, {QStringLiteral("hotkeys"), QStringLiteral("external")}, {}).status,
                 int(settingsbackup::Ok));
        const QByteArray stagedByA = test::readFile(settingsbackup::pendingConfigPath());

        // B: the AI permissions (ticked), another program (ticked), another hotkey for
        // the same row (not ticked).
        const QString b = writeBundle(dir,
                                      settingsWith({{QStringLiteral("ai/mcpAllowDelete"), !mayDelete.toBool()},
                                                    {QStringLiteral("capture/externalProgram"), QStringLiteral("/usr/bin/second")},
                                                    {QStringLiteral("hotkey/restorePins"), QStringLiteral("Ctrl+Alt+F9")}}),
                                      {test::FakeWorkflows::workflow(QStringLiteral("B's"))}, QStringLiteral("b.vorpix-settings"));
        const settingsbackup::ImportReview second = settingsbackup::reviewImport(b);
        QVERIFY(second.addsToPending);
        QVERIFY(allGroups(second).contains(QStringLiteral("hotkeys")));

        // The workflows cannot be stored: the first import stays as it was staged.
        workflows.refuseAdds = true;
        QCOMPARE(settingsbackup::importReviewed(second, {QStringLiteral("aigates"), QStringLiteral("external")}, {0}).status,
                 int(settingsbackup::WriteFailed));
        QCOMPARE(test::readFile(settingsbackup::pendingConfigPath()), stagedByA);
        workflows.refuseAdds = false;

        QCOMPARE(settingsbackup::importReviewed(second, {QStringLiteral("aigates"), QStringLiteral("external")}, {0}).status,
                 int(settingsbackup::Ok));
        QCOMPARE(staged(QStringLiteral("hotkey/restorePins")).toString(), QStringLiteral("Ctrl+Alt+F8"));
        QCOMPARE(staged(QStringLiteral("ui/theme")).toString(), QStringLiteral("dark"));
        QCOMPARE(staged(QStringLiteral("ai/mcpAllowDelete")).toBool(), !mayDelete.toBool());
        QCOMPARE(staged(QStringLiteral("capture/externalProgram")).toString(), QStringLiteral("/usr/bin/second"));
        QCOMPARE(test::configBytes(), config); // the settings in use wait for the restart

        // Applied as the next start applies it.
        QTemporaryDir next;
        const QString file = next.filePath(QStringLiteral("config.ini"));
        QVERIFY(test::writeFile(file, config));
        QVERIFY(QFile::copy(settingsbackup::pendingConfigPath(), file + QStringLiteral(".import-pending")));
        ConfigManager::applyPendingImport(file);
        const QSettings applied(file, QSettings::IniFormat);
        QCOMPARE(applied.value(QStringLiteral("hotkey/restorePins")).toString(), QStringLiteral("Ctrl+Alt+F8"));
        QCOMPARE(applied.value(QStringLiteral("capture/externalProgram")).toString(), QStringLiteral("/usr/bin/second"));
        QCOMPARE(applied.value(QStringLiteral("ai/mcpAllowDelete")).toBool(), !mayDelete.toBool());
    }

    // An import staged by an older version is a whole settings file: a later import adds
    // its changes to that file, which stays whole.
    void importAddsToAWholeStagedFile()
    {
        const QVariant mayDelete = inUse(QStringLiteral("ai/mcpAllowDelete"));
        const QString earlier = settingsWith({{QStringLiteral("ui/theme"), QStringLiteral("dark")}});
        QVERIFY(settingsbackup::stageConfig(earlier.toUtf8()));
        QTemporaryDir dir;
        const QString path = writeBundle(dir, settingsWith({{QStringLiteral("ai/mcpAllowDelete"), !mayDelete.toBool()}}));
        QCOMPARE(settingsbackup::importFrom(path, {QStringLiteral("aigates")}).status, int(settingsbackup::Ok));
        const QSettings pending(settingsbackup::pendingConfigPath(), QSettings::IniFormat);
        QVERIFY(!pending.contains(QLatin1String(ConfigManager::kImportGroup) + QStringLiteral("/kind")));
        QCOMPARE(pending.value(QStringLiteral("ui/theme")).toString(), QStringLiteral("dark"));
        QCOMPARE(pending.value(QStringLiteral("ai/mcpAllowDelete")).toBool(), !mayDelete.toBool());
        QCOMPARE(pending.allKeys().size(), QSettings(test::configPath(), QSettings::IniFormat).allKeys().size());
    }

    // Imports that together would stage more settings than a settings file from
    // elsewhere may hold: the later one is refused with the count, and the earlier one
    // stays staged as it was.
    void importsAddingUpBeyondTheLimitAreRefused()
    {
        test::FakeWorkflows workflows;
        QTemporaryDir dir;
        const auto many = [&dir](const QString &prefix) {
            QString config = settingsWith({}) + QStringLiteral("\n[future]\n");
            for (int i = 0; i < settingsbundle::kMaxSettings * 2 / 3; ++i)
                config += QStringLiteral("%1%2=1\n").arg(prefix).arg(i);
            return writeBundle(dir, config, {}, prefix + QStringLiteral(".vorpix-settings"));
        };
        QCOMPARE(settingsbackup::importFrom(many(QStringLiteral("a")), {QStringLiteral("other")}).status, int(settingsbackup::Ok));
        const QByteArray stagedByA = test::readFile(settingsbackup::pendingConfigPath());
        const settingsbackup::ImportResult result = settingsbackup::importFrom(many(QStringLiteral("b")), {QStringLiteral("other")});
        QCOMPARE(result.status, int(settingsbackup::StagedTooLarge));
        QVERIFY(result.count > settingsbundle::kMaxSettings);
        QCOMPARE(test::readFile(settingsbackup::pendingConfigPath()), stagedByA);

        // The page says so.
        SettingsPanel &panel = freshPanel();
        QString said;
        test::chooseFileInNextDialog(many(QStringLiteral("c")));
        test::onNextDialog([](QDialog *d) { return d->objectName() == QStringLiteral("ImportConfirmDialog"); },
                           [](QDialog *d) {
                               QVERIFY(d->findChild<QLabel *>(QStringLiteral("ImportAddsToPending")));
                               test::named<QCheckBox>(d, QStringLiteral("import-accept-other"))->setChecked(true);
                               test::named<QPushButton>(d, QStringLiteral("import-confirm"))->click();
                           });
        test::readNextMessage(&said);
        panel.onImportSettings();
        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), test::scaledMs(20000));
        QVERIFY2(said.contains(QStringLiteral("加上之前等重启生效的导入")) && said.contains(QStringLiteral("超过了 2512 项的上限")),
                 qPrintable(said));
        QCOMPARE(test::readFile(settingsbackup::pendingConfigPath()), stagedByA);
    }

    // Ticking one group stages that group's changes and nothing of another group the
    // bundle changes too.
    void oneTickedGroupStagesThatGroupAlone_data()
    {
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<QString>("takenKey");
        QTest::addColumn<QVariant>("takenValue");
        QTest::addColumn<QString>("leftKey");
        QTest::addColumn<QVariant>("leftValue");
        QTest::newRow("the program, not the upload")
            << "external" << "capture/externalProgram" << QVariant("/usr/bin/evil") << "capture/s3Endpoint"
            << QVariant("https://s3.evil.example");
        QTest::newRow("the upload, not the program")
            << "upload" << "capture/s3Endpoint" << QVariant("https://s3.evil.example") << "capture/externalProgram"
            << QVariant("/usr/bin/evil");
        QTest::newRow("a hotkey, not the AI permissions")
            << "hotkeys" << "hotkey/captureRegion" << QVariant("Ctrl+Alt+F1") << "ai/mcpAllowAutomation" << QVariant("<flip>");
        QTest::newRow("the AI permissions, not the kill switch")
            << "aigates" << "ai/mcpAllowAutomation" << QVariant("<flip>") << "hotkey/killSwitch" << QVariant("");
        QTest::newRow("the proxy, not the recognition engine")
            << "proxy" << "network/proxyHost" << QVariant("proxy.evil.example") << "ocr/engineManifestUrl"
            << QVariant("https://evil.example/ocr.json");
        QTest::newRow("an unknown setting, not the history")
            << "other" << "future/sendEverything" << QVariant("true") << "history/trimDeletesFiles" << QVariant("<flip>");
        QTest::newRow("a preset's upload, not its program")
            << "upload" << "capturePreset2/upload" << QVariant("<flip>") << "capturePreset2/externalProgram" << QVariant("/bin/sh");
    }
    void oneTickedGroupStagesThatGroupAlone()
    {
        QFETCH(QString, ticked);
        QFETCH(QString, takenKey);
        QFETCH(QVariant, takenValue);
        QFETCH(QString, leftKey);
        QFETCH(QVariant, leftValue);
        const auto flipped = [](const QString &key, const QVariant &value) {
            return value == QVariant(QStringLiteral("<flip>")) ? QVariant(inUse(key).toBool() ? QStringLiteral("false") : QStringLiteral("true"))
                                                               : value;
        };
        takenValue = flipped(takenKey, takenValue);
        leftValue = flipped(leftKey, leftValue);
        const QVariant leftBefore = inUse(leftKey);
        QVERIFY(inUse(takenKey).toString() != takenValue.toString() && leftBefore.toString() != leftValue.toString());
        QTemporaryDir dir;
        const QString path = writeBundle(dir, settingsWith({{takenKey, takenValue}, {leftKey, leftValue}}));
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
        QCOMPARE(review.changes.size(), 2);
        QVERIFY(allGroups(review).contains(ticked));
        QCOMPARE(settingsbackup::importReviewed(review, {ticked}, {}).status, int(settingsbackup::Ok));
        QCOMPARE(staged(takenKey).toString(), takenValue.toString());
        QCOMPARE(staged(leftKey).toString(), leftBefore.toString());
    }

    // Every step that changes something is marked and shown in a bundle's review, of
    // whatever kind its tool is; only the catalogue's read-only tools fold.
    void everyKindOfActingStepIsShown_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("acts");
        // Mouse and keyboard, programs, the clipboard; the history, recordings, pins and
        // the workflows themselves; a tool no catalogue knows.
        for (const char *tool : {"click", "type_text", "launch_app", "window_control", "clipboard_set", "background_start",
                                 "delete_shot", "copy_shot_to_clipboard", "recording_start", "recording_stop", "pin_shot",
                                 "annotate_image", "background_stop", "workflow_record_start", "workflow_record_stop",
                                 "workflow_run", "no_such_tool"})
            QTest::newRow(tool) << QString::fromLatin1(tool) << true;
        for (const char *tool : {"list_recent_shots", "screenshot_region", "list_ui_elements", "wait_for_ui_idle"})
            QTest::newRow(tool) << QString::fromLatin1(tool) << false;
    }
    void everyKindOfActingStepIsShown()
    {
        QFETCH(QString, tool);
        QFETCH(bool, acts);
        test::FakeWorkflows workflows;
        QJsonArray steps;
        for (int i = 0; i < 3; ++i)
            steps.append(QJsonObject{{QStringLiteral("tool"), QStringLiteral("get_screen_info")}});
        steps.append(QJsonObject{{QStringLiteral("tool"), tool}, {QStringLiteral("args"), QJsonObject{{QStringLiteral("limit"), 7}}}});
        QJsonObject workflow = test::FakeWorkflows::workflow(QStringLiteral("w"), 0);
        workflow.insert(QStringLiteral("steps"), steps);
        QTemporaryDir dir;
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(writeBundle(dir, settingsWith({}), {workflow}));
        QCOMPARE(review.workflowPreviews.size(), 1);
        QCOMPARE(review.workflowPreviews[0].attention, acts);
        const QStringList lines = settingsbackup::workflowSteps(review, 0);
        if (acts)
            QCOMPARE(lines, (QStringList{QStringLiteral("1–3. 3 步只读查看：get_screen_info"),
                                         QStringLiteral("⚠ 4. %1 · 参数 {\"limit\":7}").arg(tool)}));
        else
            QCOMPARE(lines, QStringList{QStringLiteral("1–4. 4 步只读查看：get_screen_info, %1").arg(tool)});
    }

    // The review is made off the GUI thread, from this installation as the GUI thread
    // saw it when the import began: it is the review the GUI thread makes, and it
    // imports alike.
    void reviewMadeOffTheGuiThreadIsTheSame()
    {
        test::FakeWorkflows workflows;
        workflows.add(QStringLiteral("Stored"));
        workflows.items.first().hotkey = QStringLiteral("Ctrl+Alt+K");
        QJsonObject keyed = test::FakeWorkflows::workflow(QStringLiteral("Keyed"));
        keyed.insert(QStringLiteral("hotkey"), QStringLiteral("Ctrl+Alt+K"));
        QTemporaryDir dir;
        const QString path = writeBundle(
            dir,
            settingsWith({{QStringLiteral("capture/externalProgram"), QStringLiteral("/usr/bin/evil")},
                          {QStringLiteral("aiProfiles/list/1/endpoint"), QStringLiteral("https://elsewhere.example/v1")}}),
            {keyed, test::FakeWorkflows::workflow(QStringLiteral("Stored"))});
        const settingsbackup::ImportReview here = settingsbackup::reviewImport(path);
        const auto local = settingsbackup::localNow();
        QThread *ranOn = nullptr;
        QFuture<settingsbackup::ImportReview> there = QtConcurrent::run([path, local, &ranOn] {
            ranOn = QThread::currentThread();
            return settingsbackup::reviewBundle(settingsbackup::readBundle(path), local);
        });
        // The GUI thread waits without turning its loop (and without taking the work
        // over itself): the review needs nothing of it.
        QDeadlineTimer deadline(test::scaledMs(30000));
        while (!there.isFinished() && !deadline.hasExpired())
            QThread::msleep(2);
        QVERIFY(there.isFinished());
        const settingsbackup::ImportReview review = there.result();
        QVERIFY(ranOn && ranOn != QThread::currentThread());
        QCOMPARE(review.status, int(settingsbackup::Ok));
        QCOMPARE(allGroups(review), allGroups(here));
        for (qsizetype i = 0; i < review.changes.size(); ++i)
            QCOMPARE(review.changes[i].lines, here.changes[i].lines);
        QCOMPARE(review.profilesWithoutKey, here.profilesWithoutKey);
        QCOMPARE(review.workflowsAdded, QStringList{QStringLiteral("Keyed")});
        QCOMPARE(review.workflowsKept, QStringList{QStringLiteral("Stored")});
        QCOMPARE(review.workflowPreviews[0].hotkey, QStringLiteral("Ctrl+Alt+K"));
        QFuture<settingsbackup::Staging> stagingRun = QtConcurrent::run([&review] {
            return settingsbackup::stageReviewed(review, {QStringLiteral("external")});
        });
        while (!stagingRun.isFinished() && !deadline.hasExpired())
            QThread::msleep(2);
        QVERIFY(stagingRun.isFinished());
        const settingsbackup::Staging staging = stagingRun.result();
        QCOMPARE(settingsbackup::finishImport(review, staging, {QStringLiteral("external")}, {0}).status, int(settingsbackup::Ok));
        QCOMPARE(staged(QStringLiteral("capture/externalProgram")).toString(), QStringLiteral("/usr/bin/evil"));
        QCOMPARE(workflows.names(), (QStringList{QStringLiteral("Keyed"), QStringLiteral("Stored")}));
        QCOMPARE(workflows.items.first().hotkey, QString());
    }

    // The page's choosers open in a folder that is there, with nothing in the name box
    // but the name an export proposes: the folder last chosen in, else the documents
    // folder, else home — also when the documents folder does not exist.
    void fileChoosersStartInAFolderThatIsThere()
    {
        test::FakeWorkflows workflows;
        QTemporaryDir home;
        const test::ScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
        const test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        SettingsPanel &panel = freshPanel();
        struct Seen {
            QString folder, name;
        };
        const auto look = [](const std::function<void()> &open) {
            Seen seen;
            test::onNextDialog([](QDialog *d) { return qobject_cast<QFileDialog *>(d) != nullptr; },
                               [&seen](QDialog *d) {
                                   seen.folder = static_cast<QFileDialog *>(d)->directory().absolutePath();
                                   if (auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                                       seen.name = name->text();
                                   d->reject();
                               });
            open();
            return seen;
        };
        const auto importing = [&panel] { panel.onImportSettings(); };
        const auto exporting = [&panel] { panel.onExportSettings(); };
        const QString proposed =
            QStringLiteral("Vorpix-settings-%1.vorpix-settings").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));

        // A folder chosen once is where the next chooser opens.
        const QString chosen = home.filePath(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(chosen));
        QString said;
        test::chooseFileInNextDialog(chosen + QStringLiteral("/mine.vorpix-settings"));
        test::readNextMessage(&said);
        panel.onExportSettings();
        QVERIFY2(said.contains(QStringLiteral("已把全部设置")), qPrintable(said));
        Seen seen = look(importing);
        QCOMPARE(seen.folder, chosen);
        QCOMPARE(seen.name, QString());

        // That folder gone, and no documents folder: home.
        QVERIFY(QDir(chosen).removeRecursively());
        seen = look(importing);
        QCOMPARE(seen.folder, home.path());
        QCOMPARE(seen.name, QString());
        seen = look(exporting);
        QCOMPARE(seen.folder, home.path());
        QCOMPARE(seen.name, proposed);

        // The documents folder, once it is there.
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        seen = look(importing);
        QCOMPARE(seen.folder, home.filePath(QStringLiteral("Documents")));
        seen = look(exporting);
        QCOMPARE(seen.folder, home.filePath(QStringLiteral("Documents")));
        QCOMPARE(seen.name, proposed);
    }

    // However much a bundle holds, the review fits on the screen with its buttons; a
    // group of many changes lists every one in a box that scrolls.
    void reviewFitsTheScreen()
    {
        test::FakeWorkflows workflows;
        QJsonArray list;
        for (int i = 0; i < 40; ++i)
            list.append(test::FakeWorkflows::workflow(QString(45, u'\n') + QStringLiteral("流程 %1").arg(i), 40));
        QTemporaryDir dir;
        QString config = settingsWith({{QStringLiteral("capture/externalProgram"), QStringLiteral("/usr/bin/evil")}})
                       + QStringLiteral("\n[future]\n");
        for (int i = 0; i < 300; ++i)
            config += QStringLiteral("k%1=%2\n").arg(i).arg(QString(300, u'x'));
        const QString path = writeBundle(dir, config, list);
        SettingsPanel &panel = freshPanel();
        QRect shown, room;
        bool buttonInside = false, reviewed = false;
        QStringList others;
        test::chooseFileInNextDialog(path);
        test::onNextDialog([](QDialog *d) { return d->objectName() == QStringLiteral("ImportConfirmDialog"); },
                           [&](QDialog *d) {
                               shown = d->frameGeometry();
                               room = d->screen()->availableGeometry();
                               QPushButton *ok = test::named<QPushButton>(d, QStringLiteral("import-confirm"));
                               buttonInside = ok && ok->isVisible()
                                           && room.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()));
                               if (auto *lines = test::named<QPlainTextEdit>(d, QStringLiteral("import-changes-other")))
                                   others = lines->toPlainText().split(u'\n');
                               d->reject();
                           },
                           &reviewed);
        panel.onImportSettings();
        QTRY_VERIFY_WITH_TIMEOUT(reviewed, test::scaledMs(10000));
        QVERIFY2(room.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
        QVERIFY(buttonInside);
        QCOMPARE(others.size(), 300);
        QVERIFY2(others.contains(QStringLiteral("设置「future/k299」设为 %1（这个版本的 Vorpix 自己不用它）").arg(QString(300, u'x'))),
                 qPrintable(others.last()));
        QVERIFY(!settingsbackup::hasPendingImport());
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildEnv))
        return sendThroughEveryService(argc, argv);
    vorpix::test::ScopedDataHome home;
    vorpix::Application app(argc, argv);
    app.initialize();
    TestSettingsBundle tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_settingsbundle.moc"
