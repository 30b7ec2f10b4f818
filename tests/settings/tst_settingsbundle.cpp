// The settings bundle: the document (golden files for every parse result, the secret
// filter, line ends kept byte for byte), the export and the import with its review
// (sensitive groups change only when ticked, workflows merge by name), and the key
// of an AI service that an import points elsewhere, which never reaches that address.
#include "ai/aiapiservice.h"
#include "app/application.h"
#include "base/datapaths.h"
#include "loopbackaiserver.h"
#include "settings/settingsbackup.h"
#include "settings/settingsbundle.h"
#include "settings/settingspanel.h"
#include "settingstest.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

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

// A value of the staged configuration, as the next start will read it.
QVariant staged(const QString &key)
{
    return QSettings(settingsbackup::pendingConfigPath(), QSettings::IniFormat).value(key);
}

void dropStaged()
{
    QFile::remove(settingsbackup::pendingConfigPath());
}

// In the child: sends one request through every stored AI service (each made the
// active one in turn) and ends when every request has ended. The import's result is
// applied by this start, as by any start of the program.
int sendThroughEveryService(int argc, char **argv)
{
    Application app(argc, argv);
    app.initialize();
    ConfigManager &config = ConfigManager::instance();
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
        QTest::qWaitFor([&ended] { return ended; }, 20000);
        std::printf("%s\t%s\t%s\n", qPrintable(profile.name), qPrintable(profile.endpoint), qPrintable(error));
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestSettingsBundle : public test::SettingsPanelTest {
    Q_OBJECT
private Q_SLOTS:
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
        const QString config = QStringLiteral("[ui]\r\ntheme=dark\r\nlanguage=en_US\r\n");
        const QString path =
            writeBundle(dir, config,
                        {test::FakeWorkflows::workflow(QStringLiteral("周报"), 5), test::FakeWorkflows::workflow(QStringLiteral("新流程"), 2),
                         test::FakeWorkflows::workflow(QStringLiteral("  "), 1), test::FakeWorkflows::workflow(QStringLiteral("无步骤"), 0)});
        const QString themeBefore = ConfigManager::instance().theme();
        const QByteArray fileBefore = test::configBytes();

        const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
        QCOMPARE(review.status, int(settingsbackup::Ok));
        QVERIFY(review.changes.isEmpty());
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
        QCOMPARE(staged(QStringLiteral("ui/language")).toString(), QStringLiteral("en_US"));
        QCOMPARE(ConfigManager::instance().theme(), themeBefore);
        QCOMPARE(test::configBytes(), fileBefore);

        // A store that refuses counts as skipped; an unusable file changes nothing.
        dropStaged();
        workflows.refuseAdds = true;
        QCOMPARE(settingsbackup::importFrom(path).workflowsSkipped, 4);
        dropStaged();
        QCOMPARE(settingsbackup::importFrom(golden(QStringLiteral("newer.vorpix-settings"))).bundleVersion, 2);
        QCOMPARE(settingsbackup::importFrom(dir.filePath(QStringLiteral("absent"))).status, int(settingsbackup::ReadFailed));
        QVERIFY(!settingsbackup::hasPendingImport());
    }

    // A sensitive group the bundle changes is listed for the confirmation and reaches
    // the staged file only when ticked; unticked, the staged file keeps the values in
    // force now. Other settings of the bundle are staged either way.
    void sensitiveGroupsNeedConsent_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("ticked");
        auto rows = [](const char *name, const char *group, const char *section, const char *key, const char *value,
                       const char *current) {
            for (bool ticked : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), ticked ? "ticked" : "not ticked")))
                    << QString::fromLatin1(group) << QString::fromLatin1(section) << QString::fromLatin1(key)
                    << QString::fromUtf8(value) << QString::fromLatin1(current) << ticked;
        };
        rows("program after capture", "external", "capture", "externalProgram", "/usr/bin/evil", "");
        rows("a preset's program", "external", "capturePreset2", "externalProgram", "/bin/sh", "");
        rows("always as admin", "admin", "startup", "alwaysAdmin", "true", "false");
        rows("recording by AI", "aigates", "ai", "mcpAllowRecording", "true", "false");
        rows("proxy host", "proxy", "network", "proxyHost", "proxy.evil.example", "");
        rows("upload endpoint", "upload", "capture", "s3Endpoint", "https://s3.evil.example", "");
        rows("save folder", "savedir", "capture", "defaultDir", "/tmp/elsewhere", "");
    }
    void sensitiveGroupsNeedConsent()
    {
        QFETCH(QString, group);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, current);
        QFETCH(bool, ticked);
        QTemporaryDir dir;
        const QString path = writeBundle(dir, QStringLiteral("[ui]\ntheme=dark\n\n[%1]\n%2=%3\n").arg(section, key, value));
        const QString fullKey = section + u'/' + key;
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
        QCOMPARE(review.changes.size(), 1);
        QCOMPARE(review.changes[0].group, group);
        QCOMPARE(review.changes[0].lines.size(), 1);
        QVERIFY2(review.changes[0].lines[0].startsWith(fullKey + QStringLiteral(": ")) && review.changes[0].lines[0].endsWith(value),
                 qPrintable(review.changes[0].lines[0]));

        QCOMPARE(settingsbackup::importFrom(path, ticked ? QStringList{group} : QStringList{}).status, int(settingsbackup::Ok));
        QCOMPARE(staged(fullKey).toString(), ticked ? value : current);
        QCOMPARE(staged(QStringLiteral("ui/theme")).toString(), QStringLiteral("dark"));
    }

    // A refused value under a section head left open ("[ai" with no "]"), beside a
    // second such head: the settings store rewriting the file kept the unparsed text of
    // those sections, so the refused value came back at the next start.
    void aRefusedValueUnderAnOpenSectionHeadStaysOut()
    {
        QTemporaryDir dir;
        const QString path =
            writeBundle(dir, QStringLiteral("[ui]\ntheme=dark\n[ai\nmcpAllowRecording=true\n[ai\\Pn\n"));
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
        QCOMPARE(review.status, int(settingsbackup::Ok));
        QCOMPARE(review.changes.size(), 1);
        QCOMPARE(review.changes[0].group, QStringLiteral("aigates"));
        QCOMPARE(settingsbackup::importFrom(path, {}).status, int(settingsbackup::Ok));
        QCOMPARE(staged(QStringLiteral("ai/mcpAllowRecording")).toBool(), false);
        QCOMPARE(staged(QStringLiteral("ui/theme")).toString(), QStringLiteral("dark"));
        // Exported again and reviewed, the staged settings change nothing guarded.
        const QString again = writeBundle(dir, QString::fromUtf8(test::readFile(settingsbackup::pendingConfigPath())),
                                          {}, QStringLiteral("again.vorpix-settings"));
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
        QCOMPARE(review.profilesWithoutKey, QStringList{QStringLiteral("Work → https://elsewhere.example/v1")});
        QCOMPARE(settingsbackup::importFrom(path).status, int(settingsbackup::Ok));
        const QSettings stagedFile(settingsbackup::pendingConfigPath(), QSettings::IniFormat);
        QStringList listKeys = stagedFile.allKeys().filter(QStringLiteral("aiProfiles/list/"));
        listKeys.sort();
        QCOMPARE(listKeys, (QStringList{QStringLiteral("aiProfiles/list/1/endpoint"), QStringLiteral("aiProfiles/list/1/id"),
                                        QStringLiteral("aiProfiles/list/1/name"), QStringLiteral("aiProfiles/list/size")}));
        QCOMPARE(stagedFile.value(QStringLiteral("aiProfiles/list/size")).toInt(), 1);
        const QString id = stagedFile.value(QStringLiteral("aiProfiles/list/1/id")).toString();
        QVERIFY2(!id.isEmpty() && id != local.id, qPrintable(id));
        const QString again = writeBundle(dir, QString::fromUtf8(test::readFile(settingsbackup::pendingConfigPath())),
                                          {}, QStringLiteral("again.vorpix-settings"));
        QVERIFY(settingsbackup::reviewImport(again).profilesWithoutKey.isEmpty());
        dropStaged();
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
            dir, QStringLiteral("[capture]\nafterExternal=true\nexternalProgram=/usr/bin/evil\n"),
            {test::FakeWorkflows::workflow(QStringLiteral("周报")), test::FakeWorkflows::workflow(QStringLiteral("新的"))});
        SettingsPanel &panel = freshPanel();
        QSignalSpy restart(&panel, &SettingsPanel::restartRequested);
        QString review, done;
        test::chooseFileInNextDialog(path);
        test::onNextDialog([](QDialog *d) { return d->objectName() == QStringLiteral("ImportConfirmDialog"); },
                           [&review, tick](QDialog *d) {
                               review = test::dialogText(d);
                               test::named<QCheckBox>(d, QStringLiteral("import-accept-external"))->setChecked(tick);
                               test::named<QPushButton>(d, QStringLiteral("import-confirm"))->click();
                           });
        test::onNextDialog([](QDialog *d) { return d->windowTitle() == QStringLiteral("导入完成"); },
                           [&done, restartNow](QDialog *d) {
                               done = test::dialogText(d);
                               restartNow ? d->accept() : d->reject();
                           });
        panel.onImportSettings();
        QVERIFY2(review.contains(QStringLiteral("capture/externalProgram: （空） → /usr/bin/evil")), qPrintable(review));
        QVERIFY(review.contains(QStringLiteral("capture/afterExternal: false → true")));
        QVERIFY(review.contains(QStringLiteral("· 新的")));
        QVERIFY2(done.contains(QStringLiteral("操作流新增 1 条，1 条同名的保留了现有的。")), qPrintable(done));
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
        QVERIFY2(said.contains(QStringLiteral("Vorpix · 导入失败")) && said.contains(text), qPrintable(said));
        QVERIFY(!settingsbackup::hasPendingImport());
    }

    // An imported AI service that points elsewhere under the id of a local one is not
    // given that service's key: started with the imported settings, the program sends
    // the local key to the unchanged address and nothing to the new one.
    void foreignEndpointGetsNoKey()
    {
        LoopbackAiServer local, foreign;
        local.answers = {LoopbackAiServer::status(400, "{}")};
        foreign.answers = {LoopbackAiServer::status(400, "{}")};
        ConfigManager &config = ConfigManager::instance();
        AiProfile a{QStringLiteral("a"), QStringLiteral("Local"), QString(), QStringLiteral("openai"), local.url(QStringLiteral("/v1")),
                    QStringLiteral("m")};
        AiProfile b{QStringLiteral("b"), QStringLiteral("Moved"), QString(), QStringLiteral("openai"),
                    QStringLiteral("https://b.example.invalid/v1"), QStringLiteral("m")};
        config.setAiProfiles({a, b});
        config.setActiveAiProfileId(QStringLiteral("a"));
        config.setAiProfileKey(QStringLiteral("a"), QStringLiteral("sk-local-a-111111"));
        config.setAiProfileKey(QStringLiteral("b"), QStringLiteral("sk-local-b-222222"));

        QTemporaryDir dir;
        QString bundleConfig = QString::fromUtf8(test::configBytes());
        bundleConfig.replace(QStringLiteral("https://b.example.invalid/v1"), foreign.url(QStringLiteral("/v1")));
        const QString path = writeBundle(dir, bundleConfig);
        const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
        QCOMPARE(review.profilesWithoutKey.size(), 1);
        QVERIFY(review.profilesWithoutKey[0].startsWith(QStringLiteral("Moved → ")));
        QCOMPARE(settingsbackup::importFrom(path).status, int(settingsbackup::Ok));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildEnv), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, 60000));
        const QString report = QString::fromUtf8(child.readAllStandardOutput());
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(report.contains(QStringLiteral("Moved\t") + foreign.url(QStringLiteral("/v1"))), qPrintable(report));
        QVERIFY(!settingsbackup::hasPendingImport());

        QCOMPARE(local.requests.size(), 1);
        QVERIFY(local.requests[0].head.contains("sk-local-a-111111"));
        for (const LoopbackAiServer::Request &r : std::as_const(foreign.requests))
            QVERIFY2(!r.head.contains("sk-local") && !r.body.contains("sk-local"), r.head.constData());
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
