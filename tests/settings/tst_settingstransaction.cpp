// The settings transaction as a user meets it: every control reaches its key on
// Apply and shows the stored value on load, the odd stored values load as the
// mapping says, nothing is written while a hotkey is claimed twice or nothing
// changed, Cancel reverts, Reset asks and keeps what it must, and the upload secret
// is never shown and never lost.
#include "history/storageservice.h"
#include "platform/shellintegration.h"
#include "settings/settingspanel.h"
#include "settingstest.h"
#include "widgets/switch.h"
#include "widgettest.h"
#include "workflow/workflowstore.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <functional>
#include <memory>

using namespace vorpix;
using StoreFn = std::function<void(ConfigManager &)>;
Q_DECLARE_METATYPE(StoreFn)

namespace {

QWidget *control(QWidget *root, const QString &name)
{
    return test::named<QWidget>(root, name);
}

void setControl(QWidget *w, const QVariant &value)
{
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        const int at = value.typeId() == QMetaType::Int ? value.toInt() : combo->findData(value);
        combo->setCurrentIndex(at);
    } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
        spin->setValue(value.toInt());
    } else if (auto *slider = qobject_cast<QSlider *>(w)) {
        slider->setValue(value.toInt());
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        edit->setText(value.toString());
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        if (button->isCheckable() && value.typeId() == QMetaType::Bool)
            button->setChecked(value.toBool());
        else
            button->click(); // a segment's item
    }
}

QVariant readControl(QWidget *w, const QVariant &like)
{
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return like.typeId() == QMetaType::Int ? QVariant(combo->currentIndex()) : combo->currentData();
    if (auto *spin = qobject_cast<QSpinBox *>(w))
        return spin->value();
    if (auto *slider = qobject_cast<QSlider *>(w))
        return slider->value();
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->isChecked();
    return {};
}

bool addWorkflow(const QString &name, const QString &hotkey)
{
    QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
    q.prepare(QStringLiteral("INSERT INTO workflows(name, steps_json, created_at, updated_at, hotkey) "
                             "VALUES(?, '[]', datetime('now'), datetime('now'), ?)"));
    q.addBindValue(name);
    q.addBindValue(hotkey);
    return q.exec();
}

void clearWorkflows()
{
    QSqlQuery(QSqlDatabase::database(StorageService::dbConnectionName())).exec(QStringLiteral("DELETE FROM workflows"));
}

} // namespace

class TestSettingsTransaction : public test::SettingsPanelTest {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        QVERIFY(WorkflowStore::instance().initialize());
    }
    void cleanup()
    {
        m_panel.reset();
        clearWorkflows();
        // A row of the round trip switches the program to English; the texts below are
        // compared in Chinese.
        ConfigManager::instance().setLanguage(QStringLiteral("zh_CN"));
    }

    // Control → key on Apply, key → control on the next load, for the rows of the
    // value mapping.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("inFile");
        QTest::addColumn<QVariant>("shown");
        auto row = [](const char *name, const QVariant &value, const char *key, const QString &inFile,
                      const QVariant &shown = {}) {
            QTest::newRow(name) << QString::fromLatin1(name) << value << QString::fromLatin1(key) << inFile
                                << (shown.isValid() ? shown : value);
        };
        row("theme-dark", QVariant(), "ui/theme", QStringLiteral("dark"), true);
        row("general-language", 1, "ui/language", QStringLiteral("en_US"));
        row("general-scale", QStringLiteral("150"), "ui/scale", QStringLiteral("150"));
        row("general-close-action", QStringLiteral("quit"), "ui/closeAction", QStringLiteral("quit"));
        row("general-tray-recording", false, "ui/trayRecordingIndicator", QStringLiteral("false"));
        row("general-alwaysadmin", true, "startup/alwaysAdmin", QStringLiteral("true"));
        row("general-checkupdate", false, "startup/checkUpdate", QStringLiteral("false"));
        row("general-minimize", false, "startup/minimizeToTray", QStringLiteral("false"));
        row("capture-format-bmp", QVariant(), "capture/defaultFormat", QStringLiteral("bmp"), true);
        row("capture-jpg-quality", 55, "capture/jpgQuality", QStringLiteral("55"));
        row("capture-name-template", QStringLiteral("  Shot_%seq%  "), "capture/nameTemplate", QStringLiteral("Shot_%seq%"),
            QStringLiteral("Shot_%seq%"));
        row("capture-default-dir", QStringLiteral("/tmp/shots dir"), "capture/defaultDir", QStringLiteral("/tmp/shots dir"));
        row("watermark-enabled", true, "capture/watermarkEnabled", QStringLiteral("true"));
        row("watermark-text", QStringLiteral("© %date%"), "capture/watermarkText", QStringLiteral("© %date%"));
        row("watermark-anchor", 1, "capture/watermarkAnchor", QStringLiteral("TopCenter"));
        row("watermark-opacity", 40, "capture/watermarkOpacity", QStringLiteral("40"));
        row("watermark-font-size", 30, "capture/watermarkFontSize", QStringLiteral("30"));
        row("capture-copy-after", false, "capture/clipboard", QStringLiteral("none"));
        row("capture-save-after", false, "capture/saveAfter", QStringLiteral("false"));
        row("capture-hide-pins", true, "capture/hidePinsBeforeCapture", QStringLiteral("true"));
        row("capture-global-mouse", true, "globalMouse/enabled", QStringLiteral("true"));
        row("capture-after-upload", true, "capture/afterUpload", QStringLiteral("true"));
        row("capture-after-pin", true, "capture/afterPin", QStringLiteral("true"));
        row("capture-after-edit", true, "capture/afterEdit", QStringLiteral("true"));
        row("capture-after-ocr", true, "capture/afterOcr", QStringLiteral("true"));
        row("capture-after-open-folder", true, "capture/afterOpenFolder", QStringLiteral("true"));
        row("capture-after-external", true, "capture/afterExternal", QStringLiteral("true"));
        row("capture-external-program", QStringLiteral(" /usr/bin/true "), "capture/externalProgram",
            QStringLiteral("/usr/bin/true"), QStringLiteral("/usr/bin/true"));
        row("capture-external-args", QStringLiteral("--in \"{path}\" "), "capture/externalArgs",
            QStringLiteral("--in \"{path}\" "));
        row("upload-enabled", true, "capture/s3Enabled", QStringLiteral("true"));
        row("upload-endpoint", QStringLiteral(" s3.example.com "), "capture/s3Endpoint", QStringLiteral("s3.example.com"),
            QStringLiteral("s3.example.com"));
        row("upload-bucket", QStringLiteral("shots"), "capture/s3Bucket", QStringLiteral("shots"));
        row("upload-region", QStringLiteral("auto"), "capture/s3Region", QStringLiteral("auto"));
        row("upload-prefix", QStringLiteral("/a/b/"), "capture/s3Prefix", QStringLiteral("/a/b/"));
        row("upload-public-base-url", QStringLiteral("https://cdn.example.com"), "capture/s3PublicBaseUrl",
            QStringLiteral("https://cdn.example.com"));
        row("upload-path-style", true, "capture/s3PathStyle", QStringLiteral("true"));
        row("upload-https", false, "capture/s3UseHttps", QStringLiteral("false"));
        row("upload-access-key", QStringLiteral("AKIA1"), "capture/s3AccessKeyId", QStringLiteral("AKIA1"));
        row("recording-audio", QStringLiteral("mic"), "recording/audio", QStringLiteral("mic"));
        row("recording-gain", QStringLiteral("12"), "recording/gain", QStringLiteral("12"));
        row("recording-gif-width", 1280, "capture/gifMaxWidth", QStringLiteral("1280"));
        row("recording-bar-mode", QStringLiteral("always"), "recording/barCaptureMode", QStringLiteral("always"));
        row("recording-show-clicks", false, "recording/showClicks", QStringLiteral("false"));
        row("recording-show-keys", false, "recording/showKeys", QStringLiteral("false"));
        row("ocr-engine", QStringLiteral("local"), "ocr/engine", QStringLiteral("local"));
        row("ocr-autocopy", false, "ocr/autoCopy", QStringLiteral("false"));
        row("ai-responses", true, "ai/useResponsesApi", QStringLiteral("true"));
    }
    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(QString, key);
        QFETCH(QString, inFile);
        QFETCH(QVariant, shown);
        SettingsPanel &panel = freshPanel();
        QWidget *w = control(&panel, name);
        QVERIFY2(w, qPrintable(name));
        bool asked = false;
        if (name == QLatin1String("capture-after-upload"))
            test::answerNextDialog(true, &asked); // turning automatic upload on asks first
        setControl(w, value);
        QCOMPARE(asked, name == QLatin1String("capture-after-upload"));
        panel.onApplyClicked();
        QCOMPARE(test::fileValue(key).toString(), inFile);

        SettingsPanel &again = freshPanel();
        w = control(&again, name);
        QCOMPARE(readControl(w, shown), shown);
    }

    // Stored values that no control offers load as the mapping says and the next
    // Apply stores what the control shows.
    void oddLoads_data()
    {
        QTest::addColumn<StoreFn>("store");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("shown");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("inFile");
        QTest::newRow("scale 175") << StoreFn([](ConfigManager &c) { c.setUiScale(QStringLiteral("175")); })
                                   << QStringLiteral("general-scale") << QVariant(QStringLiteral("auto"))
                                   << QStringLiteral("ui/scale") << QStringLiteral("auto");
        QTest::newRow("unknown theme") << StoreFn([](ConfigManager &c) { c.setTheme(QStringLiteral("sepia")); })
                                       << QStringLiteral("theme-auto") << QVariant(true) << QStringLiteral("ui/theme")
                                       << QStringLiteral("auto");
        QTest::newRow("lower-case anchor")
            << StoreFn([](ConfigManager &c) { c.setWatermarkAnchor(QStringLiteral("bottomright")); })
            << QStringLiteral("watermark-anchor") << QVariant(8) << QStringLiteral("capture/watermarkAnchor")
            << QStringLiteral("BottomRight");
        QTest::newRow("unknown anchor") << StoreFn([](ConfigManager &c) { c.setWatermarkAnchor(QStringLiteral("Nowhere")); })
                                        << QStringLiteral("watermark-anchor") << QVariant(8)
                                        << QStringLiteral("capture/watermarkAnchor") << QStringLiteral("BottomRight");
        QTest::newRow("clipboard none") << StoreFn([](ConfigManager &c) { c.setClipboardAfterCapture(QStringLiteral("none")); })
                                        << QStringLiteral("capture-copy-what") << QVariant(QStringLiteral("image"))
                                        << QStringLiteral("capture/clipboard") << QStringLiteral("none");
        QTest::newRow("bar mode OFF")
            << StoreFn([](ConfigManager &c) { c.setRecordingBarCaptureMode(QStringLiteral("OFF")); })
            << QStringLiteral("recording-bar-mode") << QVariant(QStringLiteral("off"))
            << QStringLiteral("recording/barCaptureMode") << QStringLiteral("off");
        QTest::newRow("opacity below the range")
            << StoreFn([](ConfigManager &c) { c.setWatermarkOpacity(3); }) << QStringLiteral("watermark-opacity")
            << QVariant(5) << QStringLiteral("capture/watermarkOpacity") << QStringLiteral("5");
        QTest::newRow("unknown recording format")
            << StoreFn([](ConfigManager &c) { c.setRecordingFormat(QStringLiteral("webm")); })
            << QStringLiteral("recording-format") << QVariant(QStringLiteral("gif")) << QStringLiteral("recording/format")
            << QStringLiteral("gif");
        QTest::newRow("format in capitals") << StoreFn([](ConfigManager &c) { c.setDefaultFormat(QStringLiteral("JPG")); })
                                            << QStringLiteral("capture-format-jpg") << QVariant(true)
                                            << QStringLiteral("capture/defaultFormat") << QStringLiteral("jpg");
    }
    void oddLoads()
    {
        QFETCH(StoreFn, store);
        QFETCH(QString, name);
        QFETCH(QVariant, shown);
        QFETCH(QString, key);
        QFETCH(QString, inFile);
        store(ConfigManager::instance());
        SettingsPanel &panel = freshPanel();
        QWidget *w = control(&panel, name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(readControl(w, shown), shown);
        panel.onApplyClicked();
        QCOMPARE(test::fileValue(key).toString(), inFile);
    }

    // "none" loads as copy-after off with the list disabled on its first item;
    // switching copy-after on and applying stores "image".
    void clipboardNoneThenOn()
    {
        ConfigManager::instance().setClipboardAfterCapture(QStringLiteral("none"));
        SettingsPanel &panel = freshPanel();
        auto *copy = test::named<ui::Switch>(&panel, QStringLiteral("capture-copy-after"));
        auto *what = test::named<QComboBox>(&panel, QStringLiteral("capture-copy-what"));
        QVERIFY(!copy->isChecked());
        QVERIFY(!what->isEnabled());
        QCOMPARE(what->currentIndex(), 0);
        copy->setChecked(true);
        QVERIFY(what->isEnabled());
        panel.onApplyClicked();
        QCOMPARE(test::fileValue(QStringLiteral("capture/clipboard")).toString(), QStringLiteral("image"));
    }

    // Two actions claim one key: nothing of the edit is written, not even the theme.
    void hotkeyConflictBlocksEveryWrite()
    {
        QVERIFY(addWorkflow(QStringLiteral("整理截图"), QStringLiteral("Ctrl+Shift+Q")));
        QVERIFY(addWorkflow(QStringLiteral("发周报"), QStringLiteral(" ctrl+shift+q ")));
        SettingsPanel &panel = freshPanel();
        QSignalSpy applied(&panel, &SettingsPanel::settingsApplied);
        QSignalSpy closed(&panel, &SettingsPanel::closeRequested);
        const QByteArray before = test::configBytes();
        const bool dark = ConfigManager::instance().theme() == QLatin1String("dark");
        test::named<QAbstractButton>(&panel, dark ? QStringLiteral("theme-light") : QStringLiteral("theme-dark"))->click();
        test::named<QSlider>(&panel, QStringLiteral("capture-jpg-quality"))->setValue(33);
        panel.onOkClicked();
        QCOMPARE(test::configBytes(), before);
        QCOMPARE(applied.size(), 0);
        QCOMPARE(closed.size(), 0); // OK stays on the page
        QString message;
        QVERIFY(!panel.detectHotkeyConflicts(&message));
        QCOMPARE(message, QStringLiteral("快捷键 Ctrl+Shift+Q 被多个动作占用：操作流「发周报」, 操作流「整理截图」"));
        QVERIFY(panel.inlineToastLabel()->text().contains(message));

        // Solved: the same edit is written.
        clearWorkflows();
        panel.onOkClicked();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(test::fileValue(QStringLiteral("capture/jpgQuality")).toInt(), 33);
    }

    // Apply with nothing changed leaves the file as it is (same bytes, same file).
    void untouchedApplyLeavesTheFile()
    {
        SettingsPanel &panel = freshPanel();
        panel.onApplyClicked(); // the first Apply may normalise what the file held
        const QByteArray before = test::configBytes();
        const quint64 inode = test::configInode();
        SettingsPanel &again = freshPanel();
        QSignalSpy applied(&again, &SettingsPanel::settingsApplied);
        again.onApplyClicked();
        QCOMPARE(applied.size(), 1);
        QCOMPARE(test::configBytes(), before);
        QCOMPARE(test::configInode(), inode);
    }

    // One Apply is one save: a listener of the first change finds every later value
    // of the same Apply already in the file.
    void applyIsOneSaveThenSignals()
    {
        ConfigManager &c = ConfigManager::instance();
        c.setTheme(QStringLiteral("light"));
        c.setLanguage(QStringLiteral("zh_CN"));
        SettingsPanel &panel = freshPanel();
        test::named<QAbstractButton>(&panel, QStringLiteral("theme-dark"))->click();
        test::named<QComboBox>(&panel, QStringLiteral("general-language"))->setCurrentIndex(1);
        test::named<ui::Switch>(&panel, QStringLiteral("ocr-autocopy"))->setChecked(!c.ocrAutoCopy());
        QByteArray seen;
        const auto connection =
            connect(&c, &ConfigManager::themeChanged, this, [&seen] { seen = test::configBytes(); });
        panel.onApplyClicked();
        disconnect(connection);
        QVERIFY(seen.contains("theme=dark"));
        QVERIFY(seen.contains("language=en_US"));
        QVERIFY(seen.contains(c.ocrAutoCopy() ? "autoCopy=true" : "autoCopy=false"));
        c.setTheme(QStringLiteral("light"));
        c.setLanguage(QStringLiteral("zh_CN"));
    }

    // Cancel puts every control back to the stored value, writes nothing and leaves.
    void cancelRevertsEveryControl()
    {
        SettingsPanel &panel = freshPanel();
        QSignalSpy closed(&panel, &SettingsPanel::closeRequested);
        const QByteArray before = test::configBytes();
        struct Edit {
            const char *name;
            QVariant value;
        };
        const QList<Edit> edits = {{"general-scale", QStringLiteral("125")},     {"general-close-action", QStringLiteral("ask")},
                                   {"capture-jpg-quality", 12},                   {"capture-name-template", QStringLiteral("x")},
                                   {"watermark-anchor", 0},                       {"upload-endpoint", QStringLiteral("host")},
                                   {"capture-after-pin", true},                   {"recording-gain", QStringLiteral("20")},
                                   {"ocr-engine", QStringLiteral("ai")},          {"ai-responses", true},
                                   {"capture-external-args", QStringLiteral("y")}};
        QList<QVariant> stored;
        for (const Edit &e : edits) {
            QWidget *w = control(&panel, QLatin1String(e.name));
            QVERIFY2(w, e.name);
            stored << readControl(w, e.value);
            setControl(w, e.value.typeId() == QMetaType::Bool ? QVariant(!stored.last().toBool()) : e.value);
            QVERIFY2(readControl(w, e.value) != stored.last(), e.name);
        }
        panel.switchChainSlot(2);
        test::named<ui::Switch>(&panel, QStringLiteral("capture-after-edit"))->setChecked(true);
        panel.onCancelClicked();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(test::configBytes(), before);
        for (int i = 0; i < edits.size(); ++i)
            QCOMPARE(readControl(control(&panel, QLatin1String(edits[i].name)), edits[i].value), stored[i]);
        QCOMPARE(panel.shownChainSlot(), 0);
        QCOMPARE(panel.chainSlotValue(2), ConfigManager::instance().capturePreset(2));
    }

    // The stored upload secret is never shown; an untouched field keeps it, a
    // cleared one removes it, and a typed one is stored exactly, even when it looks
    // like the mask.
    void uploadSecret()
    {
        ConfigManager &c = ConfigManager::instance();
        c.setS3SecretKey(QStringLiteral("s3cr3t"));
        const QString mask(8, QChar(0x2022));
        SettingsPanel &panel = freshPanel();
        auto *field = test::named<QLineEdit>(&panel, QStringLiteral("upload-secret-key"));
        QCOMPARE(field->text(), mask);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        panel.onApplyClicked();
        QCOMPARE(c.s3SecretKey(), QStringLiteral("s3cr3t"));
        QVERIFY(!test::configBytes().contains("s3cr3t"));

        field->selectAll();
        for (const QChar bullet : mask) { // a user whose secret is eight bullets types it
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(bullet));
            QApplication::sendEvent(field, &key);
        }
        QCOMPARE(field->text(), mask);
        panel.onApplyClicked();
        QCOMPARE(c.s3SecretKey(), mask);

        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QString());
        panel.onApplyClicked();
        QCOMPARE(c.s3SecretKey(), QString());
        QCOMPARE(test::named<QLineEdit>(&freshPanel(), QStringLiteral("upload-secret-key"))->text(), QString());
    }

    // Reset asks first; declined, nothing changes. Confirmed, it writes the factory
    // values but keeps the AI profiles, the proxy, the recording permission and the
    // folder limit, removes the autostart entry and leaves switched-off AI
    // permissions off.
    void resetAsksAndKeeps()
    {
        ConfigManager &c = ConfigManager::instance();
        AiProfile profile;
        profile.id = QStringLiteral("p1");
        profile.name = QStringLiteral("我的服务");
        profile.provider = QStringLiteral("openai");
        profile.endpoint = QStringLiteral("https://api.example.com");
        c.setAiProfiles({profile});
        ConfigManager::NetworkProxySettings proxy;
        proxy.mode = QStringLiteral("manual");
        proxy.host = QStringLiteral("proxy.example.com");
        proxy.port = 3128;
        c.setNetworkProxy(proxy);
        c.setMcpAllowRecording(true);
        c.setScreenshotDirCapGb(7);
        c.setMcpAllowDelete(false);
        c.setMcpAutomationAlwaysAllow(false);
        c.setMcpAutomationArmedUntil(QDateTime::currentSecsSinceEpoch() + 600);
        c.setTheme(QStringLiteral("dark"));
        c.setJpgQuality(55);
        c.setS3SecretKey(QStringLiteral("keep-or-not"));
        QVERIFY(AutoStart::setEnabled(true));
        SettingsPanel &panel = freshPanel();
        QSignalSpy hotkeys(&panel, &SettingsPanel::hotkeysChanged);

        const QByteArray before = test::configBytes();
        bool asked = false;
        test::answerNextDialog(false, &asked);
        panel.onResetDefaultsClicked();
        QVERIFY(asked);
        QCOMPARE(test::configBytes(), before);
        QVERIFY(AutoStart::isEnabled());
        QCOMPARE(c.s3SecretKey(), QStringLiteral("keep-or-not"));
        QCOMPARE(hotkeys.size(), 0);

        asked = false;
        test::answerNextDialog(true, &asked);
        panel.onResetDefaultsClicked();
        QVERIFY(asked);
        QCOMPARE(c.theme(), QStringLiteral("light"));
        QCOMPARE(c.jpgQuality(), 90);
        QCOMPARE(c.s3SecretKey(), QString());
        QVERIFY(!AutoStart::isEnabled());
        QCOMPARE(c.aiProfiles().size(), 1);
        QCOMPARE(c.networkProxy(), proxy);
        QVERIFY(c.mcpAllowRecording());
        QCOMPARE(c.screenshotDirCapGb(), 7);
        QVERIFY(!c.mcpAllowDelete());
        QVERIFY(!c.mcpAutomationAlwaysAllow());
        QVERIFY(c.mcpAllowScreenshot());
        QCOMPARE(c.mcpAutomationArmedUntil(), 0);
        QCOMPARE(c.captureRegionHotkey(), QKeySequence(QStringLiteral("F6")));
        QCOMPARE(hotkeys.size(), 1);
        // The page shows the factory values at once.
        QVERIFY(test::named<QAbstractButton>(&panel, QStringLiteral("theme-light"))->isChecked());
        QCOMPARE(test::named<QSlider>(&panel, QStringLiteral("capture-jpg-quality"))->value(), 90);
        QCOMPARE(test::fileValue(QStringLiteral("ai/mcpAllowDelete")).toString(), QStringLiteral("false"));
        c.setMcpAllowDelete(true);
        c.setMcpAutomationAlwaysAllow(true);
        c.setMcpAllowRecording(false);
        c.setScreenshotDirCapGb(2);
        c.setAiProfiles({});
        c.setNetworkProxy(ConfigManager::NetworkProxySettings{});
    }

    // Reset, then OK, as a user closes the window after it: the file holds what a new
    // installation in this session holds — the session's language, and the folder limit
    // as it was (2, the value of a new installation), however far the page was built.
    void resetThenOkInAnEnglishSession()
    {
        ConfigManager &c = ConfigManager::instance();
        const QByteArray lang = qgetenv("LANG"), language = qgetenv("LANGUAGE"), all = qgetenv("LC_ALL"),
                         messages = qgetenv("LC_MESSAGES");
        const auto restore = qScopeGuard([&] {
            for (const auto &[name, value] : {std::pair{"LANG", lang}, std::pair{"LANGUAGE", language},
                                              std::pair{"LC_ALL", all}, std::pair{"LC_MESSAGES", messages}})
                value.isNull() ? qunsetenv(name) : qputenv(name, value);
        });
        qunsetenv("LANGUAGE");
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qputenv("LANG", "en_US.UTF-8");
        c.setLanguage(QStringLiteral("en_US"));
        c.setScreenshotDirCapGb(2);
        SettingsPanel &panel = freshPanel();
        test::answerNextDialog(true);
        panel.onResetDefaultsClicked();
        QCOMPARE(c.language(), QStringLiteral("en_US"));
        panel.onOkClicked();
        QCOMPARE(test::fileValue(QStringLiteral("ui/language")).toString(), QStringLiteral("en_US"));
        QCOMPARE(test::fileValue(QStringLiteral("history/screenshotDirCapGb")).toInt(), 2);
        QCOMPARE(test::named<QSpinBox>(&panel, QStringLiteral("screenshot-dir-cap"))->value(), 2);
    }
};

VORPIX_WIDGET_TEST_MAIN(TestSettingsTransaction)
#include "tst_settingstransaction.moc"
