/*
 * Exercises ConfigManager's settings in general: defaults, repair of unusable values, migrations,
 * setters and their signals, save modes, imports and oversized files. A test typically writes
 * config.ini, loads it through a ConfigManager, and compares the getters with the file, the
 * signals and the log. A second manager on the same path plays the next start or another process.
 * A manager may also save as it is destroyed, so inner scopes and the write mode decide what the
 * file holds at a given step. The folder is emptied before each test, but two flags carry over,
 * because some notices are given once per process.
 */
#include "base/datapaths.h"
#include "config/configmanager.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>
#include <optional>

#include <sys/stat.h>

using namespace vorpix;
using vorpix::test::readFile;
using vorpix::test::writeFile;

class TestConfigManager : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    bool m_toldOfAFailedSave = false; // the notice comes once per run of the program
    // Set by the first row of oversizedFileIsSetAside. Its later rows run in the same process and
    // must not expect the notice again.
    bool m_toldOfTooLarge = false;
    QString path() const { return m_dir.filePath(QStringLiteral("config.ini")); }
    // Returns text, so a stored boolean compares as "true" or "false". An absent key and an empty
    // value both give an empty string; tests that need to tell them apart ask contains() instead.
    QString fileValue(const QString &key) const
    {
        return QSettings(path(), QSettings::IniFormat).value(key).toString();
    }
    // The QSettings object ends with the function and writes the file as it goes, so a manager can
    // load the value right after the call.
    void store(const QString &key, const QVariant &value) const
    {
        QSettings s(path(), QSettings::IniFormat);
        s.setValue(key, value);
    }

private Q_SLOTS:
    void init()
    {
        QFile::remove(path());
        // Clears the whole folder because the program keeps more than config.ini there: backups, a
        // staged import, the record of confirmed values and files set aside would all affect the
        // next test. The folder itself is then made again, since m_dir created it only once.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // On a full disk (a small tmpfs filled up, or a limit on the size of this process's
    // files) a save leaves the file as it was, and the user hears of it once.
    void fullDiskKeepsTheFileAndTellsOnce_data()
    {
        QTest::addColumn<bool>("tmpfs");
        QTest::newRow("small tmpfs") << true;
        QTest::newRow("file size limit") << false;
    }
    // One save succeeds first, so that there is known content to protect. Then writing is made
    // impossible, two setters are called, and the file must still hold the earlier bytes.
    void fullDiskKeepsTheFileAndTellsOnce()
    {
        QFETCH(bool, tmpfs);
        // Declared before the manager and therefore destroyed after it, so the small disk is still
        // there when the manager goes.
        std::unique_ptr<test::SmallTmpfs> disk;
        QString folder = m_dir.path();
        if (tmpfs) {
            disk = std::make_unique<test::SmallTmpfs>(m_dir.filePath(QStringLiteral("small")), 64);
            // The skip ends this data row only; the row with the file size limit needs no mount
            // and still runs.
            if (!disk->isMounted())
                QSKIP("cannot mount a small tmpfs: that needs root with the right to mount (CI runs as root)");
            folder = disk->path();
        }
        const QString file = folder + QStringLiteral("/config.ini");
        ConfigManager cm;
        cm.loadFile(file);
        cm.setTheme(QStringLiteral("dark"));
        const QByteArray before = readFile(file);
        QVERIFY(before.contains("theme=dark"));

        test::MessageCapture log;
        {
            // Filled in for the size limit row alone. The scope closes before the checks, so the
            // limit holds only while the two setters try to save.
            std::optional<test::ScopedFileSizeLimit> limit;
            if (tmpfs)
                QVERIFY(disk->fill());
            else
                limit.emplace(16);
            // Two setters mean two failed saves, which gives the single notice expected below its
            // meaning.
            cm.setTheme(QStringLiteral("light"));
            cm.setLanguage(QStringLiteral("en_US"));
        }
        // Comparing all bytes shows that a failed save neither truncates the file nor leaves half
        // of the new content in it.
        QCOMPARE(readFile(file), before);
        QCOMPARE(cm.theme(), QStringLiteral("light")); // kept in memory
        // Whichever row gets here first expects the notice. If the tmpfs row was skipped, the flag
        // is still false and the size limit row expects it.
        QCOMPARE(log.matching(QStringLiteral("Vorpix · 设置没能保存")).size(), m_toldOfAFailedSave ? 0 : 1);
        m_toldOfAFailedSave = true;
    }

    void emptyFileGivesDefaultsAndOnlyMarkers()
    {
        ConfigManager cm;
        // There is no file at this path: init() has just emptied the folder, so each getter below
        // shows a built-in default.
        cm.loadFile(path());
        QCOMPARE(cm.theme(), QStringLiteral("light"));
        QCOMPARE(cm.language(), QStringLiteral("zh_CN"));
        QCOMPARE(cm.defaultFormat(), QStringLiteral("png"));
        QCOMPARE(cm.watermarkAnchor(), QStringLiteral("BottomRight"));
        QCOMPARE(cm.watermarkColor(), QColor(Qt::white));
        QCOMPARE(cm.s3Region(), QStringLiteral("us-east-1"));
        QCOMPARE(cm.clipboardAfterCapture(), QStringLiteral("image"));
        QVERIFY(cm.saveAfterCapture());
        QCOMPARE(cm.externalArgs(), QStringLiteral("{path}"));
        QCOMPARE(cm.recordingAudio(), QStringLiteral("both"));
        QCOMPARE(cm.recordingBarCaptureMode(), QStringLiteral("auto"));
        QCOMPARE(cm.historyCapacity(), 100);
        QCOMPARE(cm.pinBorderColor(), QColor(255, 159, 69));
        QCOMPARE(cm.captureRegionHotkey(), QKeySequence(Qt::Key_F6));
        QCOMPARE(cm.killSwitchHotkey(), QKeySequence(QStringLiteral("Ctrl+Alt+Esc")));
        // Some hotkeys have no default at all, and an empty sequence stands for that.
        QVERIFY(cm.ocrHotkey().isEmpty());
        QCOMPARE(cm.networkProxy().mode, QStringLiteral("system"));
        QCOMPARE(cm.capturePresetFor(QStringLiteral("scroll")), 0);
        QCOMPARE(cm.configFilePath(), path());

        QSettings file(path(), QSettings::IniFormat);
        QStringList keys = file.allKeys();
        // Sorted because the comparison with the list of markers below goes by position.
        keys.sort();
        // Besides the markers, a first start stores its default AI profile.
        const QStringList profileKeys = keys.filter(QRegularExpression(QStringLiteral("^(aiProfiles/|ai/activeId$)")));
        QCOMPARE(profileKeys.size(), 9); // activeId, 6 fields, list size, schema
        for (const QString &k : profileKeys)
            keys.removeOne(k);
        // The complete remainder is compared, so a load that wrote an ordinary default into the
        // file would fail here. Those are written by the first real save, which
        // setterWritesBeforeSignalAndSkipsUnchanged checks.
        QCOMPARE(keys, (QStringList{QStringLiteral("capture/saveAfterDefaultVersion"),
                                    QStringLiteral("pin/defaultPositionDefaultVersion"),
                                    QStringLiteral("pin/doubleClickActionDefaultVersion")}));
        // A new file starts with the marker at 2. A later choice by the user is then not mistaken
        // for an old default; migrations() shows what a load does to a file that lacks the
        // markers.
        QCOMPARE(file.value(QStringLiteral("capture/saveAfterDefaultVersion")).toInt(), 2);
    }

    // A settings file without a language takes the session's; one that has a
    // language keeps it whatever the session asks.
    void sessionLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcMessages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        // The columns are LANGUAGE, LC_ALL, LC_MESSAGES, LANG and the language expected. An empty
        // string counts as not set, and with nothing set the result is zh_CN.
        QTest::newRow("nothing set") << "" << "" << "" << "" << "zh_CN";
        QTest::newRow("C locale") << "" << "" << "" << "C.UTF-8" << "zh_CN";
        // LC_ALL goes before LANG, so the English LANG is not looked at. POSIX names no language,
        // which leaves zh_CN.
        QTest::newRow("POSIX") << "" << "POSIX" << "" << "en_US.UTF-8" << "zh_CN";
        QTest::newRow("English") << "" << "" << "" << "en_US.UTF-8" << "en_US";
        QTest::newRow("British English") << "" << "" << "" << "en_GB" << "en_US";
        QTest::newRow("Chinese") << "" << "" << "" << "zh_CN.UTF-8" << "zh_CN";
        QTest::newRow("Taiwan Chinese") << "" << "" << "" << "zh_TW.UTF-8" << "zh_CN";
        // A language that is neither Chinese nor English leads to English, whereas a locale that
        // names no language leads to Chinese.
        QTest::newRow("another language") << "" << "" << "" << "de_DE.UTF-8" << "en_US";
        QTest::newRow("LC_MESSAGES over LANG") << "" << "" << "zh_CN.UTF-8" << "en_US.UTF-8" << "zh_CN";
        QTest::newRow("LC_ALL over the others") << "" << "en_US.UTF-8" << "zh_CN.UTF-8" << "zh_CN.UTF-8" << "en_US";
        QTest::newRow("LANGUAGE first") << "en" << "" << "" << "zh_CN.UTF-8" << "en_US";
        // LANGUAGE is a list in order of preference: "de" is passed over and zh_CN is found before
        // "en".
        QTest::newRow("LANGUAGE, its first Chinese or English") << "de:zh_CN:en" << "" << "" << "en_US.UTF-8" << "zh_CN";
        // With nothing usable in the LANGUAGE list, LANG decides. The French and German entries do
        // not lead to English here, as a German LANG does on its own.
        QTest::newRow("LANGUAGE of neither") << "fr:de" << "" << "" << "zh_CN.UTF-8" << "zh_CN";
    }
    void sessionLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, lcAll);
        QFETCH(QString, lcMessages);
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("LANGUAGE"), language);
        environment.insert(QStringLiteral("LC_ALL"), lcAll);
        environment.insert(QStringLiteral("LC_MESSAGES"), lcMessages);
        environment.insert(QStringLiteral("LANG"), lang);
        // The static function is checked first with an environment handed to it, apart from any
        // file.
        QCOMPARE(ConfigManager::sessionLanguage(environment), expected);

        // Now the same four values go into the environment of the process, because loadFile()
        // takes none as an argument. The guards are named objects so that they last until the end
        // of the function and cover both managers below.
        const test::ScopedEnv env1("LANGUAGE", language.toUtf8());
        const test::ScopedEnv env2("LC_ALL", lcAll.toUtf8());
        const test::ScopedEnv env3("LC_MESSAGES", lcMessages.toUtf8());
        const test::ScopedEnv env4("LANG", lang.toUtf8());
        {
            ConfigManager fresh;
            fresh.loadFile(path());
            QCOMPARE(fresh.language(), expected);
        }
        // Picks the other of the two languages, so a load that followed the session and not the
        // file would fail in every row.
        const QString chosen = expected == QLatin1String("en_US") ? QStringLiteral("zh_CN") : QStringLiteral("en_US");
        store(QStringLiteral("ui/language"), chosen);
        ConfigManager chose;
        chose.loadFile(path());
        QCOMPARE(chose.language(), chosen);
    }

    // The AI's mouse and keyboard need the user's grant on a new installation; a file
    // that already holds the switch keeps what it holds, through a load and a save.
    void alwaysAllowIsOffOnANewInstallation_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("new installation") << QVariant() << false;
        QTest::newRow("kept on") << QVariant(true) << true;
        QTest::newRow("kept off") << QVariant(false) << false;
    }
    void alwaysAllowIsOffOnANewInstallation()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, expected);
        // An invalid QVariant stands for a file without the key. Nothing is stored then, and the
        // load starts with no file.
        if (stored.isValid())
            store(QStringLiteral("ai/mcpAutomationAlwaysAllow"), stored);
        {
            ConfigManager cm;
            cm.loadFile(path());
            QCOMPARE(cm.mcpAutomationAlwaysAllow(), expected);
            // This is a separate setting that no row stores, so its default, on, must show
            // whatever the standing permission is.
            QVERIFY(cm.mcpAllowAutomation());
            // A save writes every key, including this one, so the check below sees what the
            // manager made of the stored value.
            cm.save();
        }
        QCOMPARE(QSettings(path(), QSettings::IniFormat).value(QStringLiteral("ai/mcpAutomationAlwaysAllow")).toBool(), expected);
    }

    void loadNormalises_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("getter");
        QTest::addColumn<QVariant>("expected");
        // The getter is passed by name because the data table holds plain values; the test
        // function turns the name into a call.
        auto row = [](const char *name, const char *key, const QVariant &stored, const char *getter, const QVariant &exp) {
            QTest::newRow(name) << QString::fromLatin1(key) << stored << QString::fromLatin1(getter) << exp;
        };
        // A number outside the range moves to the nearer end, 5 to 20 and 200000 to 100000. Text
        // that is no number gives the default of 100 and not an end of the range.
        row("capacity low", "history/capacity", 5, "historyCapacity", 20);
        row("capacity high", "history/capacity", 200000, "historyCapacity", 100000);
        row("capacity text", "history/capacity", QStringLiteral("abc"), "historyCapacity", 100);
        row("dir cap neg", "history/screenshotDirCapGb", -3, "screenshotDirCapGb", 0);
        row("dir cap high", "history/screenshotDirCapGb", 5000, "screenshotDirCapGb", 1000);
        row("fps 60", "recording/fps", 60, "recordingFps", 60);
        // The frame rate is not moved to the nearest end: 61 becomes 0 and not 60, and so does -5.
        // 60 itself is still accepted.
        row("fps 61", "recording/fps", 61, "recordingFps", 0);
        row("fps -5", "recording/fps", -5, "recordingFps", 0);
        row("wheel 0", "pin/wheelZoomStep", 0, "pinWheelZoomStep", 1);
        row("wheel 99", "pin/wheelZoomStep", 99, "pinWheelZoomStep", 50);
        row("opacity 5", "pin/defaultOpacity", 5, "pinDefaultOpacity", 20);
        row("restore limit text", "pin/restoreLimit", QStringLiteral("x"), "pinRestoreLimit", 8);
        row("audit 0", "ai/mcpAuditRetentionDays", 0, "mcpAuditRetentionDays", 1);
        row("audit 400", "ai/mcpAuditRetentionDays", 400, "mcpAuditRetentionDays", 365);
        // This setting is trimmed and put into lower case before it is compared, so "  ALWAYS "
        // counts as "always".
        row("bar mode upper", "recording/barCaptureMode", QStringLiteral("  ALWAYS "), "recordingBarCaptureMode", QStringLiteral("always"));
        row("bar mode unknown", "recording/barCaptureMode", QStringLiteral("never"), "recordingBarCaptureMode", QStringLiteral("auto"));
        // Unlike the bar mode, the scope is compared as it stands. "Screen" with a capital is no
        // known value and gives "region"; "Link" below fares the same and gives "image".
        row("scope case", "recording/scope", QStringLiteral("Screen"), "recordingScope", QStringLiteral("region"));
        row("after folder", "recording/afterAction", QStringLiteral("folder"), "recordingAfterAction", QStringLiteral("folder"));
        row("after delete", "recording/afterAction", QStringLiteral("delete"), "recordingAfterAction", QStringLiteral("copy"));
        row("clipboard case", "capture/clipboard", QStringLiteral("Link"), "clipboardAfterCapture", QStringLiteral("image"));
        row("clipboard none", "capture/clipboard", QStringLiteral("none"), "clipboardAfterCapture", QStringLiteral("none"));
        // Only the older boolean is stored here. Without capture/clipboard beside it, false is
        // read as the mode "none".
        row("copyAfter legacy", "capture/copyAfter", false, "clipboardAfterCapture", QStringLiteral("none"));
        row("border colour junk", "pin/borderColor", QStringLiteral("notacolour"), "pinBorderColor", QColor(255, 159, 69));
        // A stored empty string is a choice: the hotkey stays cleared and does not return to the
        // default F6.
        row("region hotkey empty", "hotkey/captureRegion", QString(), "captureRegionHotkey", QKeySequence());
        row("ocr hotkey set", "hotkey/ocr", QStringLiteral("Ctrl+Shift+O"), "ocrHotkey", QKeySequence(QStringLiteral("Ctrl+Shift+O")));
    }

    void loadNormalises()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, getter);
        QFETCH(QVariant, expected);
        store(key, stored);
        ConfigManager cm;
        cm.loadFile(path());
        // The lambdas refer to the local manager, so they are valid only inside this function and
        // give its state after the load.
        const QHash<QString, std::function<QVariant()>> get = {
            {QStringLiteral("historyCapacity"), [&] { return QVariant(cm.historyCapacity()); }},
            {QStringLiteral("screenshotDirCapGb"), [&] { return QVariant(cm.screenshotDirCapGb()); }},
            {QStringLiteral("recordingFps"), [&] { return QVariant(cm.recordingFps()); }},
            {QStringLiteral("pinWheelZoomStep"), [&] { return QVariant(cm.pinWheelZoomStep()); }},
            {QStringLiteral("pinDefaultOpacity"), [&] { return QVariant(cm.pinDefaultOpacity()); }},
            {QStringLiteral("pinRestoreLimit"), [&] { return QVariant(cm.pinRestoreLimit()); }},
            {QStringLiteral("mcpAuditRetentionDays"), [&] { return QVariant(cm.mcpAuditRetentionDays()); }},
            {QStringLiteral("recordingBarCaptureMode"), [&] { return QVariant(cm.recordingBarCaptureMode()); }},
            {QStringLiteral("recordingScope"), [&] { return QVariant(cm.recordingScope()); }},
            {QStringLiteral("recordingAfterAction"), [&] { return QVariant(cm.recordingAfterAction()); }},
            {QStringLiteral("clipboardAfterCapture"), [&] { return QVariant(cm.clipboardAfterCapture()); }},
            {QStringLiteral("pinBorderColor"), [&] { return QVariant(cm.pinBorderColor()); }},
            {QStringLiteral("captureRegionHotkey"), [&] { return QVariant(cm.captureRegionHotkey()); }},
            {QStringLiteral("ocrHotkey"), [&] { return QVariant(cm.ocrHotkey()); }},
        };
        // value() for an unknown name returns an empty std::function, and calling that throws. The
        // check turns a mistyped getter in the table into a readable failure.
        QVERIFY2(get.contains(getter), qPrintable(getter));
        QCOMPARE(get.value(getter)(), expected);
    }

    // Every kind of value a hand-edited file can hold that the program cannot use as it
    // stands (numbers out of range or no number at all, words none of the choices,
    // colours and key combinations that do not parse, booleans neither true nor false)
    // is used as the program can, and named: the key, the value read and the value used.
    // A value it can use as it stands is named nowhere.
    void loadNamesWhatItChanged_data()
    {
        QTest::addColumn<QByteArray>("line");   // under [group]
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("used");     // as the settings file gets it again
        QTest::addColumn<QString>("read");      // as named; empty: nothing is named
        auto row = [](const char *name, const char *line, const char *key, const QVariant &used, const char *read) {
            // The read text goes through fromUtf8 and the key through fromLatin1, so a key in the
            // table has to stay within Latin-1.
            QTest::newRow(name) << QByteArray(line) << QString::fromLatin1(key) << used << QString::fromUtf8(read);
        };
        // Each text holds a group header and one key, so a correction found after the load can
        // come from this setting alone.
        row("capacity below", "[history]\ncapacity=-5", "history/capacity", 20, "-5");
        row("capacity no number", "[history]\ncapacity=lots", "history/capacity", 100, "lots");
        row("capacity in range", "[history]\ncapacity=250", "history/capacity", 250, "");
        row("jpg quality below", "[capture]\njpgQuality=-20", "capture/jpgQuality", 10, "-20");
        row("watermark opacity above", "[capture]\nwatermarkOpacity=300", "capture/watermarkOpacity", 100, "300");
        row("pin opacity word", "[pin]\ndefaultOpacity=lots", "pin/defaultOpacity", 100, "lots");
        row("fps word", "[recording]\nfps=ten", "recording/fps", 0, "ten");
        row("fps above", "[recording]\nfps=240", "recording/fps", 0, "240");
        // 0 is a valid choice for the frame rate and is not reported, although the unusable values
        // "ten" and 240 are turned into the same 0.
        row("fps automatic", "[recording]\nfps=0", "recording/fps", 0, "");
        row("arm seconds below", "[ai]\nmcpAutomationArmDefaultSecs=1", "ai/mcpAutomationArmDefaultSecs", 10, "1");
        row("armed until word", "[ai]\nmcpAutomationArmedUntil=soon", "ai/mcpAutomationArmedUntil", 0, "soon");
        row("theme", "[ui]\ntheme=purple", "ui/theme", QStringLiteral("light"), "purple");
        row("theme dark", "[ui]\ntheme=dark", "ui/theme", QStringLiteral("dark"), "");
        row("language", "[ui]\nlanguage=fr_FR", "ui/language", QStringLiteral("zh_CN"), "fr_FR");
        row("scale", "[ui]\nscale=1000", "ui/scale", QStringLiteral("auto"), "1000");
        row("format", "[capture]\ndefaultFormat=tiff", "capture/defaultFormat", QStringLiteral("png"), "tiff");
        // MP4 is used as "mp4" without a report: a difference in case alone is no correction for
        // this setting.
        row("recording format any case", "[recording]\nformat=MP4", "recording/format", QStringLiteral("mp4"), "");
        row("recording format", "[recording]\nformat=webm", "recording/format", QStringLiteral("gif"), "webm");
        row("gain", "[recording]\ngain=loud", "recording/gain", QStringLiteral("auto"), "loud");
        row("gain in dB", "[recording]\ngain=12", "recording/gain", QStringLiteral("12"), "");
        row("zoom", "[pin]\ndefaultZoom=9999", "pin/defaultZoom", QStringLiteral("100"), "9999");
        row("zoom fit", "[pin]\ndefaultZoom=fit", "pin/defaultZoom", QStringLiteral("fit"), "");
        row("ocr engine", "[ocr]\nengine=cloud", "ocr/engine", QStringLiteral("auto"), "cloud");
        row("preset choice", "[capture]\npresetFor_region=7", "capture/presetFor_region", 0, "7");
        row("preset clipboard", "[capturePreset2]\nclipboard=everything", "capturePreset2/clipboard", QStringLiteral("image"),
            "everything");
        row("colour", "[capture]\nwatermarkColor=sky", "capture/watermarkColor", QStringLiteral("#ffffff"), "sky");
        // Five digits after the # match none of the forms QColor reads, so the default colour is
        // used.
        row("border colour", "[pin]\nborderColor=#12345", "pin/borderColor", QStringLiteral("#ff9f45"), "#12345");
        row("bool word", "[history]\ntrimDeletesFiles=maybe", "history/trimDeletesFiles", false, "maybe");
        // "yes" is understood as true and not reported, while "maybe" in the row above is neither
        // true nor false and gives the default.
        row("bool yes", "[pin]\nshadow=yes", "pin/shadow", true, "");
        row("hotkey no key", "[hotkey]\nocr=Ctrl+Banana", "hotkey/ocr", QString(), "Ctrl+Banana");
        // The quotes keep the comma inside the value; without them QSettings would read a list of
        // two strings. Only the first chord is used, and the full text is reported as read.
        row("hotkey two chords", "[hotkey]\nocr=\"Ctrl+Alt+1, F2\"", "hotkey/ocr", QStringLiteral("Ctrl+Alt+1"), "Ctrl+Alt+1, F2");
        row("hotkey cleared", "[hotkey]\ncaptureRegion=", "hotkey/captureRegion", QString(), "");
        // 65535 is the highest port number there is, so 70000 is brought down to it.
        row("proxy port", "[network]\nproxyPort=70000", "network/proxyPort", 65535, "70000");
    }
    void loadNamesWhatItChanged()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, key);
        QFETCH(QVariant, used);
        QFETCH(QString, read);
        QVERIFY(writeFile(path(), line + '\n'));
        test::MessageCapture log;
        ConfigManager cm;
        cm.loadFile(path());
        // currentValues() gives pairs of key and value. The pair for the tested key is picked out,
        // and the variable stays invalid if there is none.
        QVariant inForce;
        for (const auto &[k, v] : cm.currentValues())
            if (k == key)
                inForce = v;
        // Compared as text because an INI file stores text: the number 20 and the string "20" are
        // the same there.
        QCOMPARE(inForce.toString(), used.toString());
        const QList<ConfigManager::Correction> corrections = cm.corrections();
        if (read.isEmpty()) {
            // value(0), unlike first(), may be called on an empty list, so the failure message can
            // be built whether or not there is a correction.
            QVERIFY2(corrections.isEmpty(), qPrintable(corrections.value(0).key + u' ' + corrections.value(0).read));
            return;
        }
        // Exactly one correction is expected: the settings the file does not mention take their
        // defaults and must not be reported as changed.
        QCOMPARE(corrections.size(), 1);
        QCOMPARE(corrections.first().key, key);
        QCOMPARE(corrections.first().read, read);
        // The user hears of it, with the key, what was read and what is used.
        const QString shown = ConfigManager::correctionsText(corrections);
        QCOMPARE(shown, QStringLiteral("%1：读到「%2」，改用 %3").arg(key, read, corrections.first().used));
        // The log line names the key and the text read. On failure the whole captured log is
        // printed, which shows how the wording differs.
        QVERIFY2(log.contains(QStringLiteral("Config · a value could not be used as it stands · %1 · read \"%2\"").arg(key, read)),
                 qPrintable(log.messages().join(u'\n')));
    }

    // A file full of values it must change is named in one notice, the first ones line by
    // line and how many more; the log holds every one.
    void manyChangedValuesAreOneNotice()
    {
        QByteArray text = "[pin]\n";
        for (const char *key : {"defaultOpacity", "wheelZoomStep", "opacityStep", "restoreLimit", "shadow", "border",
                                "autoOcr", "qrBadge", "roundedCorners"})
            text += QByteArray(key) + "=???\n";
        QVERIFY(writeFile(path(), text));
        test::MessageCapture log;
        ConfigManager cm;
        cm.loadFile(path());
        QCOMPARE(cm.corrections().size(), 9);
        const QStringList lines = ConfigManager::correctionsText(cm.corrections()).split(u'\n');
        // Seven lines for nine corrections: the first six are written out and the last line gives
        // the number of the others, 9 - 6 = 3.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.first(), QStringLiteral("pin/defaultOpacity：读到「???」，改用 100"));
        QCOMPARE(lines.last(), QStringLiteral("……另有 3 项，详见日志。"));
        QCOMPARE(log.matching(QStringLiteral("Config · a value could not be used as it stands")).size(), 9);
    }

    // A removal setting read from the file that removes more than the value last
    // confirmed waits for the user, acting with the confirmed value (nothing at all when
    // none is known); one that removes less (or the same) stands and becomes the
    // confirmed value. The next start finds the record as this one left it.
    void removalValuesWaitForTheUser_data()
    {
        QTest::addColumn<QByteArray>("record"); // empty: none
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<QVariant>("inForce");
        // The values a new installation has, confirmed.
        const QByteArray confirmed = R"({"history/capacity": 100, "history/trimDeletesFiles": false,
                                         "ai/mcpAuditRetentionDays": 30, "history/screenshotDirCapGb": 2})";
        auto row = [&](const char *name, const QByteArray &record, const char *line, const char *key, bool waits,
                       const QVariant &inForce) {
            QTest::newRow(name) << record << QByteArray(line) << QString::fromLatin1(key) << waits << inForce;
        };
        // A capacity of 20 keeps fewer entries than the confirmed 100, so it waits and 100 stays
        // in force.
        row("smaller capacity", confirmed, "[history]\ncapacity=20", "history/capacity", true, 100);
        // -5 is first raised to the lowest allowed value, 20. That is still below 100, so the
        // corrected value waits as well.
        row("capacity below its range", confirmed, "[history]\ncapacity=-5", "history/capacity", true, 100);
        row("larger capacity", confirmed, "[history]\ncapacity=500", "history/capacity", false, 500);
        // Turning this on removes more than before, so a switch from false to true waits just as a
        // smaller number does.
        row("trim deletes files", confirmed, "[history]\ntrimDeletesFiles=true", "history/trimDeletesFiles", true, false);
        row("shorter retention", confirmed, "[ai]\nmcpAuditRetentionDays=1", "ai/mcpAuditRetentionDays", true, 30);
        row("longer retention", confirmed, "[ai]\nmcpAuditRetentionDays=90", "ai/mcpAuditRetentionDays", false, 90);
        row("smaller folder cap", confirmed, "[history]\nscreenshotDirCapGb=1", "history/screenshotDirCapGb", true, 2);
        // A cap of 0 means no cap. It removes less than a cap of 2 although the number is smaller,
        // so a plain comparison of the numbers would get this row wrong.
        row("folder cap off", confirmed, "[history]\nscreenshotDirCapGb=0", "history/screenshotDirCapGb", false, 0);
        // The first start of this version: what the file holds stands, unless it had to
        // be changed; then nothing is removed for it.
        row("no record", QByteArray(), "[history]\ncapacity=40", "history/capacity", false, 40);
        // With no confirmed value to fall back on, the largest int is in force, and no history is
        // long enough to be trimmed by that.
        row("no record, changed value", QByteArray(), "[history]\ncapacity=-5", "history/capacity", true,
            std::numeric_limits<int>::max());
        // A record that does not parse is not the same as no record. 400 is a valid capacity and
        // would stand on a first start, but here it has to wait.
        row("damaged record", "{not json", "[history]\ncapacity=400", "history/capacity", true,
            std::numeric_limits<int>::max());
    }
    void removalValuesWaitForTheUser()
    {
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, line);
        QFETCH(QString, key);
        QFETCH(bool, waits);
        QFETCH(QVariant, inForce);
        // The record lies beside config.ini under a name the class provides, and it has to be in
        // place before the load that compares the two.
        const QString recordPath = m_dir.filePath(QLatin1String(ConfigManager::kConfirmedFile));
        if (!record.isEmpty())
            QVERIFY(writeFile(recordPath, record));
        QVERIFY(writeFile(path(), line + '\n'));
        // Finds the getter for the value acted on, which can differ from the setting itself while
        // something waits. A key other than the three named ones ends at the folder cap, so a new
        // key in the table needs a branch of its own.
        const auto valueInForce = [&key](const ConfigManager &cm) -> QVariant {
            if (key == QLatin1String("history/capacity"))
                return cm.historyCapacityInForce();
            if (key == QLatin1String("history/trimDeletesFiles"))
                return cm.historyTrimDeletesFilesInForce();
            if (key == QLatin1String("ai/mcpAuditRetentionDays"))
                return cm.mcpAuditRetentionDaysInForce();
            return cm.screenshotDirCapGbInForce();
        };
        // Reduces the waiting removals to their keys, which is all the checks below need.
        const auto waiting = [](const ConfigManager &cm) {
            QStringList keys;
            for (const ConfigManager::WaitingRemoval &w : cm.waitingRemovals())
                keys.append(w.key);
            return keys;
        };
        {
            ConfigManager cm;
            cm.loadFile(path());
            QCOMPARE(valueInForce(cm), inForce);
            QCOMPARE(waiting(cm).contains(key), waits);
            // Of a record that could be read, only what the file changed waits.
            if (!record.startsWith("{not"))
                QCOMPARE(waiting(cm).size(), waits ? 1 : 0);
            // Saving must not count as confirming. The new value may now be in config.ini, but the
            // wait is decided by the record and has to last into the next start.
            cm.save(); // the value used goes to the file, as at a quit
        }
        // The next start waits just the same.
        ConfigManager again;
        again.loadFile(path());
        // Take the row without a record and with -5: after the save the file holds a corrected,
        // valid number, so this start cannot tell from config.ini that a change was needed. The
        // result must still be the largest int, which means the first start has to leave a record
        // of it.
        QCOMPARE(valueInForce(again), inForce);
        QCOMPARE(waiting(again).contains(key), waits);
    }

    // Confirming in the program makes the file's value act; keeping the old one puts it
    // back into the settings. Either way nothing waits any more, now or at the next start.
    void confirmOrKeepEndsTheWait_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirm") << true;
        QTest::newRow("keep") << false;
    }
    void confirmOrKeepEndsTheWait()
    {
        QFETCH(bool, confirm);
        // The other three entries match the defaults a new installation has, so only the capacity
        // can wait: 25 in the file against 300 confirmed.
        QVERIFY(writeFile(m_dir.filePath(QLatin1String(ConfigManager::kConfirmedFile)),
                          R"({"history/capacity": 300, "history/trimDeletesFiles": false,
                              "ai/mcpAuditRetentionDays": 30, "history/screenshotDirCapGb": 2})"));
        QVERIFY(writeFile(path(), "[history]\ncapacity=25\n"));
        {
            ConfigManager cm;
            cm.loadFile(path());
            QCOMPARE(cm.waitingRemovals().size(), 1);
            // Created after the load, so it counts just the signal of the call that follows.
            QSignalSpy changed(&cm, &ConfigManager::waitingRemovalsChanged);
            if (confirm)
                cm.confirmWaitingRemovals();
            else
                cm.revertWaitingRemovals();
            QVERIFY(cm.waitingRemovals().isEmpty());
            QCOMPARE(changed.size(), 1);
            // Checks the setting itself and not only the value acted on: keeping the old value
            // puts 300 back in place of the 25 from the file.
            QCOMPARE(cm.historyCapacity(), confirm ? 25 : 300);
            QCOMPARE(cm.historyCapacityInForce(), confirm ? 25 : 300);
        }
        ConfigManager again;
        again.loadFile(path());
        // Nothing may wait in either row, so the decision has to be stored by the time the first
        // manager is gone.
        QVERIFY(again.waitingRemovals().isEmpty());
        QCOMPARE(again.historyCapacityInForce(), confirm ? 25 : 300);
        // Setting a value in the program is confirming it.
        again.setHistoryCapacity(21);
        ConfigManager third;
        // Loads while the other manager is still alive, so the setter must have written both the
        // setting and its confirmation already.
        third.loadFile(path());
        QVERIFY(third.waitingRemovals().isEmpty());
        QCOMPARE(third.historyCapacityInForce(), 21);
    }

    void barModeLegacyKeyDecides()
    {
        // "never" is no known mode and would give "auto" on its own, as loadNormalises shows. With
        // the older switch set to true the result is "off", so that key decides when both are
        // present.
        store(QStringLiteral("recording/barCaptureMode"), QStringLiteral("never"));
        store(QStringLiteral("capture/recordingBarVisibleToCapture"), true);
        ConfigManager cm;
        cm.loadFile(path());
        QCOMPARE(cm.recordingBarCaptureMode(), QStringLiteral("off"));
    }

    void proxyNormalisation()
    {
        // The mode is compared with its case, so "Manual" is not "manual" and falls back to
        // "system". The other fields are still read and cleaned up, although that mode was
        // refused.
        store(QStringLiteral("network/proxyMode"), QStringLiteral("Manual"));
        store(QStringLiteral("network/proxyHost"), QStringLiteral("  proxy.lan  "));
        store(QStringLiteral("network/proxyPort"), 70000);
        store(QStringLiteral("network/proxyUser"), QStringLiteral(" bob "));
        ConfigManager cm;
        cm.loadFile(path());
        QCOMPARE(cm.networkProxy().mode, QStringLiteral("system"));
        QCOMPARE(cm.networkProxy().host, QStringLiteral("proxy.lan"));
        QCOMPARE(cm.networkProxy().port, 65535);
        // The host loses its surrounding blanks but the user name keeps them, so the two fields
        // must not share one clean-up step.
        QCOMPARE(cm.networkProxy().user, QStringLiteral(" bob "));
    }

    void migrations()
    {
        // None of the three version markers is stored, so the load takes the position, the
        // double-click action and saveAfter for old defaults: "center" becomes "origin", "copy"
        // becomes "close" and false becomes true. The two hotkeys change as well, from Ctrl+Alt+S
        // to Ctrl+F6 and from F8 to F9.
        store(QStringLiteral("hotkey/captureFullscreen"), QStringLiteral("Ctrl+Alt+S"));
        store(QStringLiteral("hotkey/restorePins"), QStringLiteral("F8"));
        store(QStringLiteral("pin/defaultPosition"), QStringLiteral("center"));
        store(QStringLiteral("pin/doubleClickAction"), QStringLiteral("copy"));
        store(QStringLiteral("capture/saveAfter"), false);
        // This key and the next one are no longer kept: the load has to delete them from the file
        // and not merely pass over them.
        store(QStringLiteral("hotkey/cheatsheet"), QStringLiteral("F1"));
        store(QStringLiteral("privacy/usageStats"), true);
        {
            ConfigManager cm;
            cm.loadFile(path());
            QCOMPARE(cm.captureFullscreenHotkey(), QKeySequence(QStringLiteral("Ctrl+F6")));
            QCOMPARE(cm.restorePinsHotkey(), QKeySequence(Qt::Key_F9));
            QCOMPARE(cm.pinDefaultPosition(), QStringLiteral("origin"));
            QCOMPARE(cm.pinDoubleClickAction(), QStringLiteral("close"));
            QVERIFY(cm.saveAfterCapture());
            // Read straight after the load with no save in between, so the migration itself has to
            // write its results.
            QCOMPARE(fileValue(QStringLiteral("hotkey/captureFullscreen")), QStringLiteral("Ctrl+F6"));
            QCOMPARE(fileValue(QStringLiteral("hotkey/restorePins")), QStringLiteral("F9"));
            QCOMPARE(fileValue(QStringLiteral("pin/defaultPositionDefaultVersion")), QStringLiteral("2"));
            // contains() is needed here, because fileValue() gives the same empty string for a
            // missing key and for an empty value.
            QVERIFY(!QSettings(path(), QSettings::IniFormat).contains(QStringLiteral("hotkey/cheatsheet")));
            QVERIFY(!QSettings(path(), QSettings::IniFormat).contains(QStringLiteral("privacy/usageStats")));
            cm.setWriteMode(ConfigManager::WriteMode::ChangedKeysOnly); // no exit-time rewrite
        }
        // With the markers at 2, the user's later choice sticks.
        store(QStringLiteral("pin/defaultPosition"), QStringLiteral("center"));
        // Stored after the first manager is gone, so nothing it does can overwrite the two values.
        // They are the same ones the migration replaced above, and now they must stay.
        store(QStringLiteral("capture/saveAfter"), false);
        ConfigManager again;
        again.loadFile(path());
        QCOMPARE(again.pinDefaultPosition(), QStringLiteral("center"));
        QVERIFY(!again.saveAfterCapture());
        again.setWriteMode(ConfigManager::WriteMode::ChangedKeysOnly);
    }

    void markerNotANumberRunsAgain()
    {
        // A marker that cannot be read as a number does not count as up to date. The migration
        // runs once more and "copy" becomes "close", even though a marker is there.
        store(QStringLiteral("pin/doubleClickActionDefaultVersion"), QStringLiteral("x"));
        store(QStringLiteral("pin/doubleClickAction"), QStringLiteral("copy"));
        ConfigManager cm;
        cm.loadFile(path());
        QCOMPARE(cm.pinDoubleClickAction(), QStringLiteral("close"));
    }

    void secondLoadReadsNothing()
    {
        ConfigManager cm;
        cm.loadFile(path());
        // Changes the file behind the manager's back. The second loadFile() on the same object
        // must not read it, so the theme in memory stays "light".
        store(QStringLiteral("ui/theme"), QStringLiteral("dark"));
        cm.loadFile(path());
        QCOMPARE(cm.theme(), QStringLiteral("light"));
        cm.setWriteMode(ConfigManager::WriteMode::ChangedKeysOnly);
    }

    void setterWritesBeforeSignalAndSkipsUnchanged()
    {
        ConfigManager cm;
        cm.loadFile(path());
        QString seenInFile;
        // The lambda reads the file at the moment of the signal. If the signal came before the
        // write, it would find the old content and the comparison below would fail.
        connect(&cm, &ConfigManager::themeChanged, this, [&] { seenInFile = fileValue(QStringLiteral("ui/theme")); });
        QSignalSpy spy(&cm, &ConfigManager::themeChanged);
        cm.setTheme(QStringLiteral("dark"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(seenInFile, QStringLiteral("dark"));
        // Every key is written by a save.
        QCOMPARE(fileValue(QStringLiteral("hotkey/aiChat")), QStringLiteral("Ctrl+Alt+A"));
        QCOMPARE(fileValue(QStringLiteral("pin/borderColor")), QStringLiteral("#ff9f45"));

        // With the file gone, a write of any kind would bring it back. Setting the theme to the
        // value it already has must therefore end early, with neither a signal nor a save.
        QFile::remove(path());
        cm.setTheme(QStringLiteral("dark"));
        QCOMPARE(spy.count(), 1);
        QVERIFY(!QFileInfo::exists(path())); // nothing was written
    }

    void setterClamps_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("expected");
        // The ends of the range are the same 20 and 100000 that a load applies, so a value
        // accepted by the setter is not changed by the next start.
        QTest::newRow("below") << 5 << 20;
        QTest::newRow("above") << 200000 << 100000;
        QTest::newRow("inside") << 500 << 500;
    }

    void setterClamps()
    {
        QFETCH(int, input);
        QFETCH(int, expected);
        ConfigManager cm;
        cm.loadFile(path());
        cm.setHistoryCapacity(input);
        QCOMPARE(cm.historyCapacity(), expected);
        // The file has to hold the adjusted number and not the input, or the next load would
        // report a correction.
        QCOMPARE(fileValue(QStringLiteral("history/capacity")).toInt(), expected);
    }

    void setterNormalisations()
    {
        ConfigManager cm;
        cm.loadFile(path());
        // The setters follow the same rules as the load: 61 frames become 0 and not 60, the bar
        // mode is trimmed and put into lower case, and the scope is compared with its case.
        cm.setRecordingFps(61);
        QCOMPARE(cm.recordingFps(), 0);
        cm.setRecordingBarCaptureMode(QStringLiteral("  ALWAYS "));
        QCOMPARE(cm.recordingBarCaptureMode(), QStringLiteral("always"));
        cm.setRecordingScope(QStringLiteral("Screen"));
        QCOMPARE(cm.recordingScope(), QStringLiteral("region"));
        cm.setMcpAutomationArmDefaultSecs(1);
        // Raised to the lowest allowed value, the same 10 that a load makes of a stored 1.
        QCOMPARE(cm.mcpAutomationArmDefaultSecs(), 10);
        cm.setWatermarkFontSize(500);
        QCOMPARE(cm.watermarkFontSize(), 200);
        cm.setS3Endpoint(QStringLiteral("  s3.example.com  "));
        QCOMPARE(cm.s3Endpoint(), QStringLiteral("s3.example.com"));

        const QColor border = cm.pinBorderColor();
        // A default-constructed QColor is invalid. The setter ignores it, so the earlier colour
        // stays and is not replaced by black or by the default.
        cm.setPinBorderColor(QColor());
        QCOMPARE(cm.pinBorderColor(), border);

        cm.setWatermarkColor(QColor(10, 20, 30, 100));
        // 10, 20 and 30 are 0a, 14 and 1e in hexadecimal. The alpha of 100 is not part of the
        // stored text, so it does not survive a restart.
        QCOMPARE(fileValue(QStringLiteral("capture/watermarkColor")), QStringLiteral("#0a141e"));
    }

    void clipboardModeSignalsOnlyWhenCopyFlips()
    {
        ConfigManager cm;
        cm.loadFile(path());
        QSignalSpy spy(&cm, &ConfigManager::copyAfterCaptureChanged);
        // The signal tells whether a capture is copied at all. Going from "image" to "link" still
        // copies something, so there is no signal; going on to "none" turns it to false.
        cm.setClipboardAfterCapture(QStringLiteral("link"));
        QCOMPARE(spy.count(), 0);
        cm.setClipboardAfterCapture(QStringLiteral("none"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        QCOMPARE(fileValue(QStringLiteral("capture/clipboard")), QStringLiteral("none"));
        // The older boolean is written along with the mode, so the two keys agree in the file.
        QCOMPARE(fileValue(QStringLiteral("capture/copyAfter")), QStringLiteral("false"));
    }

    void networkProxySetter()
    {
        ConfigManager cm;
        cm.loadFile(path());
        QSignalSpy spy(&cm, &ConfigManager::networkProxyChanged);
        ConfigManager::NetworkProxySettings p;
        p.mode = QStringLiteral("manual");
        p.host = QStringLiteral(" h ");
        p.port = 70000;
        // The values are adjusted on the way in: the port is brought down to 65535 and the host is
        // trimmed to "h".
        cm.setNetworkProxy(p);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(cm.networkProxy().port, 65535);
        QCOMPARE(cm.networkProxy().host, QStringLiteral("h"));
        // The settings just read are already in their adjusted form, so setting them again changes
        // nothing and must not signal a second time.
        cm.setNetworkProxy(cm.networkProxy());
        QCOMPARE(spy.count(), 1);
    }

    void freezeDropsLaterSaves()
    {
        // Held by a pointer so that the test can destroy the manager midway and look at the file
        // afterwards.
        auto cm = std::make_unique<ConfigManager>();
        cm->loadFile(path());
        cm->setTheme(QStringLiteral("dark"));
        cm->freezeForRestart();
        // The reference is taken after the freeze, so it contains the theme "dark", which was
        // still saved.
        const QByteArray frozen = readFile(path());
        QSignalSpy spy(cm.get(), &ConfigManager::themeChanged);
        cm->setTheme(QStringLiteral("light"));
        // The change is announced and held in memory as usual; only the writing is turned off.
        QCOMPARE(spy.count(), 1);
        cm.reset(); // the exit-time save is dropped too
        QCOMPARE(readFile(path()), frozen);
    }

    void presets()
    {
        // "Text" with a capital is no known choice, so this preset falls back to copying the
        // image.
        store(QStringLiteral("capturePreset1/clipboard"), QStringLiteral("Text"));
        store(QStringLiteral("capturePreset2/externalProgram"), QStringLiteral("  /usr/bin/gimp  "));
        // 9 is no preset number, so scroll captures end up at 0, while the 2 for window captures
        // below is accepted.
        store(QStringLiteral("capture/presetFor_scroll"), 9);
        store(QStringLiteral("capture/presetFor_window"), 2);
        ConfigManager cm;
        cm.loadFile(path());
        QCOMPARE(cm.capturePreset(1).clipboard, postcapture::Clipboard::Image);
        // A load keeps the blanks around the program as they are stored. Only the setter trims
        // them, as the check with /bin/x shows.
        QCOMPARE(cm.capturePreset(2).externalProgram, QStringLiteral("  /usr/bin/gimp  "));
        QCOMPARE(cm.capturePreset(0), postcapture::Preset{});
        // Nothing is stored for this preset, so its arguments show the default.
        QCOMPARE(cm.capturePreset(4).externalArgs, QStringLiteral("{path}"));
        QCOMPARE(cm.capturePresetFor(QStringLiteral("scroll")), 0);
        // The capture kind is looked up without regard to case, so "Window" finds the value stored
        // under presetFor_window.
        QCOMPARE(cm.capturePresetFor(QStringLiteral("Window")), 2);
        QCOMPARE(cm.capturePresetFor(QStringLiteral("desktop")), 0);

        postcapture::Preset p;
        p.pin = true;
        p.externalProgram = QStringLiteral("  /bin/x  ");
        cm.setCapturePreset(2, p);
        QCOMPARE(cm.capturePreset(2).externalProgram, QStringLiteral("/bin/x"));
        QCOMPARE(fileValue(QStringLiteral("capturePreset2/pin")), QStringLiteral("true"));

        // 7 is no preset number and becomes 0, replacing the stored 2. "WINDOW" and "window" reach
        // the same entry.
        cm.setCapturePresetFor(QStringLiteral("WINDOW"), 7);
        QCOMPARE(cm.capturePresetFor(QStringLiteral("window")), 0);
        QFile::remove(path());
        // "desktop" reads as 0, so setting 2 would be a real change. That no file appears shows
        // that the setter ignores this kind altogether.
        cm.setCapturePresetFor(QStringLiteral("desktop"), 2);
        QVERIFY(!QFileInfo::exists(path()));
    }

    void saveFolders()
    {
        // An empty value counts as not set, so a VORPIX_DEV from the environment the tests are
        // started in cannot turn /AI into /AI-Dev.
        test::ScopedEnv noDev("VORPIX_DEV", QByteArray());
        // Moves the pictures folder into the temporary one, because saveDirFor() really creates
        // folders.
        test::ScopedEnv pictures("XDG_PICTURES_DIR", m_dir.filePath(QStringLiteral("pics")).toLocal8Bit());
        ConfigManager cm;
        cm.loadFile(path());
        const QString base = cm.effectiveSaveDir();
        QVERIFY(base.endsWith(QStringLiteral("/Vorpix")));
        const QString ai = cm.saveDirFor(ConfigManager::Ai);
        QCOMPARE(ai, base + QStringLiteral("/AI"));
        // saveDirFor() has created the folder and not just put its name together.
        QVERIFY(QFileInfo(ai).isDir());
        {
            // The variable is read at each call, not once at the load: the same manager gives
            // another folder name while this inner guard lasts.
            test::ScopedEnv dev("VORPIX_DEV", "1");
            QCOMPARE(cm.saveDirFor(ConfigManager::Ai), base + QStringLiteral("/AI-Dev"));
        }
        // Neither part of this path exists yet, so the whole chain has to be created. A folder
        // chosen by the user is taken as it is, without /Vorpix added to it.
        const QString custom = m_dir.filePath(QStringLiteral("nowhere/yet"));
        cm.setDefaultDir(custom);
        QCOMPARE(cm.effectiveSaveDir(), custom);
        QCOMPARE(cm.saveDirFor(ConfigManager::Screenshot), custom + QStringLiteral("/Screenshots"));
        QVERIFY(QFileInfo(custom + QStringLiteral("/Screenshots")).isDir());
        QCOMPARE(ConfigManager::categoryToken(ConfigManager::Screenshot), QStringLiteral("screenshot"));
        // The cast passes a number outside the listed categories, and the function answers with
        // the token of Screenshot.
        QCOMPARE(ConfigManager::categoryToken(ConfigManager::SaveCategory(9)), QStringLiteral("screenshot"));
        QCOMPARE(ConfigManager::categoryToken(ConfigManager::Recognition), QStringLiteral("recognition"));
    }

    // A staged import waits for the start that becomes the running program: reading
    // the settings leaves it staged; adopting it applies it with a backup, reads the file
    // again and announces what changed.
    void pendingImportIsAppliedWithBackup()
    {
        writeFile(path(), "[ui]\ntheme=light\n");
        writeFile(m_dir.filePath(QStringLiteral("config.ini.import-pending")), "[ui]\ntheme=dark\n");
        ConfigManager cm;
        cm.loadFile(path());
        QCOMPARE(cm.theme(), QStringLiteral("light"));
        QVERIFY(QFileInfo::exists(m_dir.filePath(QStringLiteral("config.ini.import-pending"))));
        // Created after the load, so the one signal counted below comes from adopting the import.
        QSignalSpy theme(&cm, &ConfigManager::themeChanged);
        // Adopting reads the file again, unlike a second loadFile() on the same object. It returns
        // true when an import was applied; the next call finds no staged file and returns false.
        QVERIFY(cm.adoptPendingImport());
        QCOMPARE(cm.theme(), QStringLiteral("dark"));
        QCOMPARE(theme.size(), 1);
        QVERIFY(!cm.adoptPendingImport());
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("config.ini.import-pending"))));
        const QStringList backups = QDir(m_dir.path()).entryList({QStringLiteral("config.ini.bak-*")});
        QCOMPARE(backups.size(), 1);
        QCOMPARE(backups.first().size(), QStringLiteral("config.ini.bak-").size() + 15);
        // The backup must hold the settings from before the import, so that they can be brought
        // back.
        QVERIFY(readFile(m_dir.filePath(backups.first())).contains("theme=light"));
        cm.setWriteMode(ConfigManager::WriteMode::ChangedKeysOnly);
    }

    // A staged file of changes changes only what it names, in the file as it is when it
    // is applied: a value changed after the import stays, a key it removes goes, and
    // its AI service list replaces the file's whole.
    void stagedChangesAreMergedIntoTheFileInForce()
    {
        writeFile(path(), "[ui]\ntheme=light\n\n[ai]\nmcpAutomationAlwaysAllow=false\n\n[plugin]\nold=1\n\n"
                          "[aiProfiles]\nlist\\1\\id=mine\nlist\\2\\id=other\nlist\\size=2\n");
        // The vorpixImport group is an instruction and not a setting. kind=changes asks for a
        // merge into the current file, remove names a key to delete, and replacesProfiles=true
        // makes the staged list take the place of the stored one.
        writeFile(m_dir.filePath(QStringLiteral("config.ini.import-pending")),
                  "[vorpixImport]\nkind=changes\nremove=plugin/old\nreplacesProfiles=true\n\n[ui]\ntheme=dark\n\n"
                  "[aiProfiles]\nlist\\1\\id=theirs\nlist\\size=1\n");
        // Called on the path alone, without a manager, so the file read next holds the result of
        // the merge and no other save.
        ConfigManager::applyPendingImport(path());
        const QSettings file(path(), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("ui/theme")).toString(), QStringLiteral("dark"));
        // The staged file does not mention this key, so the value in the current file has to stay.
        QCOMPARE(file.value(QStringLiteral("ai/mcpAutomationAlwaysAllow")).toString(), QStringLiteral("false"));
        QVERIFY(!file.contains(QStringLiteral("plugin/old")));
        QCOMPARE(file.value(QStringLiteral("aiProfiles/list/1/id")).toString(), QStringLiteral("theirs"));
        // A merge key by key would replace entry 1 but leave the old entry 2 in the file. Its
        // absence shows that the old list was removed first.
        QVERIFY(!file.contains(QStringLiteral("aiProfiles/list/2/id")));
        // The instructions must not end up among the settings, even though they came in the same
        // file.
        QVERIFY(!file.childGroups().contains(QStringLiteral("vorpixImport")));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("config.ini.import-pending"))));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("config.ini.*")}).filter(QStringLiteral(".bak-")).size(), 1);
        // The merge must not leave a working file of this name behind.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("config.ini.import-merged")}).size(), 0);
        for (const QString &backup : QDir(m_dir.path()).entryList({QStringLiteral("config.ini.bak-*")}))
            QFile::remove(m_dir.filePath(backup));
    }

    void pendingImportKeepsEverythingWhenBlocked()
    {
        // The old file cannot be moved aside (the backup's name would be longer than
        // the file system takes), so the import must wait and nothing may change.
        const QString config = m_dir.filePath(QString(240, u'c'));
        // Linux file systems commonly allow 255 bytes in a name. The 240 characters fit, but with
        // ".bak-" and the 15 characters after it the backup's name would need 260, so the rename
        // fails.
        writeFile(config, "[ui]\ntheme=light\n");
        const QString pending = m_dir.filePath(QStringLiteral("config.ini.import-pending"));
        writeFile(pending, "[ui]\ntheme=dark\n");
        ConfigManager::applyPendingImport(config);
        QVERIFY(readFile(config).contains("theme=light"));
        QVERIFY(readFile(pending).contains("theme=dark"));
        QFile::remove(pending);
    }

    // A settings file far past anything the program writes (someone else's doing) is
    // not read: the defaults are in force, the file is kept whole under another name,
    // the user is told, and the settings go on in a new file.
    void oversizedFileIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Both settings differ from their defaults, light and F6, so the test would notice even a
        // partial read of the file.
        const QByteArray head = "[ui]\ntheme=dark\n[hotkey]\ncaptureRegion=Meta+F12\n[other]\n";
        QByteArray keys = head;
        // These lines come on top of the two settings in the head, so the total is past the limit
        // whatever its value is.
        for (int i = 0; i < ConfigManager::kMaxForeignSettings; ++i)
            keys += "key" + QByteArray::number(i) + "=1\n";
        QTest::newRow("more settings than any settings file holds") << keys;
        // QSettings also takes a lone carriage return as the end of a line. A count that looked
        // for newlines only would see little more than the head and let this file through.
        QByteArray carriageReturns = head;
        for (int i = 0; i < ConfigManager::kMaxForeignSettings; ++i)
            carriageReturns += "key" + QByteArray::number(i) + "=1\r";
        QTest::newRow("settings ended by carriage returns") << carriageReturns;
        // Just three settings, but the one value alone is as long as the byte limit, so with the
        // rest of the text the file is too large.
        QTest::newRow("more bytes than any settings file holds")
            << head + "big=" + QByteArray(ConfigManager::kMaxForeignBytes, 'v') + "\n";
    }
    void oversizedFileIsSetAside()
    {
        QFETCH(QByteArray, content);
        writeFile(path(), content);
        test::MessageCapture log;
        {
            ConfigManager cm;
            cm.loadFile(path());
            QCOMPARE(cm.theme(), QStringLiteral("light"));
            QCOMPARE(cm.captureRegionHotkey(), QKeySequence(Qt::Key_F6));
            // Causes a save, which has to start a new file now that the old one has been moved
            // away.
            cm.setTheme(QStringLiteral("dark"));
        }
        const QStringList aside = QDir(m_dir.path()).entryList({QStringLiteral("config.ini.too-large-*")});
        QCOMPARE(aside.size(), 1);
        // The file set aside must be the original byte for byte; nothing of it may be lost or
        // rewritten.
        QVERIFY(readFile(m_dir.filePath(aside.first())) == content);
        // The new file holds the settings of this run, and none of the old one's.
        QCOMPARE(fileValue(QStringLiteral("ui/theme")), QStringLiteral("dark"));
        QVERIFY(!readFile(path()).contains("key0"));
        QVERIFY(!readFile(path()).contains("Meta+F12"));
        QVERIFY(log.contains(QStringLiteral("Config NOT read")));
        // The notice to the user comes once per process while the log line comes every time, so
        // only the first row to get here expects it.
        QCOMPARE(log.matching(QStringLiteral("Vorpix · 设置文件太大，没有读入")).size(), m_toldOfTooLarge ? 0 : 1);
        m_toldOfTooLarge = true;
        QFile::remove(m_dir.filePath(aside.first()));
    }

    // Just within the limits, the file is read as it is.
    void largestFileIsRead()
    {
        QByteArray content = "[ui]\ntheme=dark\n[other]\n";
        // The theme and these keys add up to exactly kMaxForeignSettings, so the limit itself
        // still counts as allowed.
        for (int i = 0; i < ConfigManager::kMaxForeignSettings - 1; ++i)
            content += "key" + QByteArray::number(i) + "=1\n";
        writeFile(path(), content);
        ConfigManager cm;
        cm.loadFile(path());
        QCOMPARE(cm.theme(), QStringLiteral("dark"));
        QVERIFY(QDir(m_dir.path()).entryList({QStringLiteral("config.ini.too-large-*")}).isEmpty());
    }

    // Where the file cannot be moved aside (its new name would be longer than the file
    // system takes), it stays as it is: nothing reads it and nothing is written over it.
    // A run that writes no settings leaves it in place too.
    void oversizedFileThatCannotMoveIsLeftAlone_data()
    {
        QTest::addColumn<bool>("memoryOnly");
        QTest::newRow("the rename fails") << false;
        QTest::newRow("a run that writes no settings") << true;
    }
    void oversizedFileThatCannotMoveIsLeftAlone()
    {
        QFETCH(bool, memoryOnly);
        // The two rows fail to move the file for different reasons. In one the 240-character name
        // leaves no room for the ".too-large-" ending and what follows it. In the other the name
        // is ordinary and could be moved, so the mode alone has to keep the file in place.
        const QString config = memoryOnly ? path() : m_dir.filePath(QString(240, u'c'));
        const QByteArray content = "[ui]\ntheme=dark\nbig=" + QByteArray(ConfigManager::kMaxForeignBytes, 'v') + "\n";
        writeFile(config, content);
        {
            ConfigManager cm;
            // Must come before the load, because the load is the step that would move the file
            // aside.
            cm.setMemoryOnly(memoryOnly);
            cm.loadFile(config);
            QCOMPARE(cm.theme(), QStringLiteral("light"));
            // The setter, the save and the end of the scope are each an occasion to write, and
            // none of them may touch the file.
            cm.setTheme(QStringLiteral("dark"));
            cm.save();
        }
        QVERIFY(readFile(config) == content);
        // One file in the folder means that no copy was set aside and no settings were started
        // under another name.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).size(), 1);
    }

    // A secrets file past the limits is not read either: it is kept aside, and keys go
    // on in a new file.
    void oversizedSecretsFileIsSetAside()
    {
        const QString secrets = m_dir.filePath(QStringLiteral("ai-secrets.ini"));
        // The key comes first in the file, so a reader that stopped at the limit would still have
        // found it. The lookup below must return nothing.
        const QByteArray content = "[keysPlain]\nold=secret\nbig=" + QByteArray(ConfigManager::kMaxForeignBytes, 'v') + "\n";
        writeFile(secrets, content);
        ConfigManager cm;
        cm.loadFile(path());
        QVERIFY(cm.aiProfileKey(QStringLiteral("old")).isEmpty());
        const QStringList aside = QDir(m_dir.path()).entryList({QStringLiteral("ai-secrets.ini.too-large-*")});
        QCOMPARE(aside.size(), 1);
        QVERIFY(readFile(m_dir.filePath(aside.first())) == content);
        // The old file is out of the way, so this key can be stored and read back in the same run.
        cm.setAiProfileKey(QStringLiteral("new"), QStringLiteral("sk-new"));
        QCOMPARE(cm.aiProfileKey(QStringLiteral("new")), QStringLiteral("sk-new"));
        // The size shows that a new file was started: carrying over the large value would take it
        // far past this bound.
        QVERIFY(QFileInfo(secrets).size() < 4096);
    }

    void changedKeysOnlyDoesNotRevertOtherProcesses()
    {
        // A one-shot run loaded the file, then the interactive instance changed a
        // permission; the one-shot run's own change must not revert it.
        ConfigManager oneShot;
        // Here the mode is set before the load. In the profile storage tests it is set after it,
        // so both orders have to work.
        oneShot.setWriteMode(ConfigManager::WriteMode::ChangedKeysOnly);
        oneShot.loadFile(path());
        {
            ConfigManager instance;
            instance.loadFile(path());
            // These two changes reach the file after the one-shot run has read it, so that run
            // still holds the earlier values of both.
            instance.setMcpAllowDelete(false);
            instance.setTheme(QStringLiteral("dark"));
        }
        // The only setting this run changes. A save of all keys would also write back its outdated
        // theme and delete permission, which the checks on the file rule out.
        oneShot.setMcpAutomationArmedUntil(12345);
        oneShot.save();
        QSettings file(path(), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("ai/mcpAllowDelete")).toString(), QStringLiteral("false"));
        QCOMPARE(file.value(QStringLiteral("ui/theme")).toString(), QStringLiteral("dark"));
        QCOMPARE(file.value(QStringLiteral("ai/mcpAutomationArmedUntil")).toLongLong(), 12345);
    }

    // A batch (the settings window's Apply) writes the file once, after its last
    // setter, and announces the changes only then: a listener already finds every
    // value of the batch in the file. A crash midway leaves the file as it was.
    void batchWritesOnceThenAnnounces()
    {
        ConfigManager cm;
        cm.loadFile(path());
        const QByteArray before = readFile(path());
        QStringList seenInFile;
        // Keeps the complete file as it is at the moment of the signal, so the checks can look for
        // settings other than the theme.
        connect(&cm, &ConfigManager::themeChanged, this, [&] { seenInFile << QString::fromUtf8(readFile(path())); });
        QSignalSpy languages(&cm, &ConfigManager::languageChanged);
        {
            // The batch lasts as long as this object. It needs a name: an unnamed temporary would
            // end with its own statement, and each setter would save by itself again.
            const ConfigManager::Batch batch(cm);
            cm.setTheme(QStringLiteral("dark"));
            cm.setLanguage(QStringLiteral("en_US"));
            cm.setJpgQuality(55);
            QCOMPARE(cm.theme(), QStringLiteral("dark")); // read back at once
            // Still the content from before the batch, although the getters already give the new
            // values.
            QCOMPARE(readFile(path()), before);
            QVERIFY(seenInFile.isEmpty());
            QCOMPARE(languages.size(), 0);
        }
        QCOMPARE(seenInFile.size(), 1);
        // The language and the quality are set after the theme, yet the listener for the theme
        // already finds them in the file. The write therefore comes after the last setter and
        // before the first signal.
        QVERIFY(seenInFile.first().contains(QStringLiteral("language=en_US")));
        QVERIFY(seenInFile.first().contains(QStringLiteral("jpgQuality=55")));
        QCOMPARE(languages.size(), 1);
        QCOMPARE(fileValue(QStringLiteral("ui/theme")), QStringLiteral("dark"));
    }

    // A batch whose setters all keep their values does not touch the file, not even
    // the setters that otherwise save every time.
    void unchangedBatchLeavesTheFileAlone()
    {
        ConfigManager cm;
        cm.loadFile(path());
        // Makes sure that a full file exists and that 70 is the value in force before the batch
        // sets it again.
        cm.setJpgQuality(70);
        const QByteArray before = readFile(path());
        // A save that puts a new file in place of the old one gives it another inode. This catches
        // a rewrite with the same content, which comparing the bytes alone would miss.
        const auto inode = [this] {
            struct stat st {};
            return ::stat(QFile::encodeName(path()).constData(), &st) == 0 ? st.st_ino : 0;
        };
        const auto inodeBefore = inode();
        // 0 stands for a failed stat. Without this check two failures would compare as equal and
        // the test would prove nothing.
        QVERIFY(inodeBefore != 0);
        {
            const ConfigManager::Batch batch(cm);
            cm.setJpgQuality(70);
            // Each setter gets the value already in force, so the batch ends with nothing to
            // write.
            cm.setDefaultFormat(cm.defaultFormat());
            cm.setTheme(cm.theme());
        }
        QCOMPARE(readFile(path()), before);
        QCOMPARE(inode(), inodeBefore);
    }
};

// Runs with a QCoreApplication and without a display; the colours and key sequences used here are
// plain values that need no window system.
QTEST_GUILESS_MAIN(TestConfigManager)
#include "tst_configmanager.moc"
