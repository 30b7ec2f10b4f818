// The settings transaction as a user meets it: every control reaches its key on
// Apply and shows the stored value on load, the odd stored values load as the
// mapping says, nothing is written while a hotkey is claimed twice or nothing
// changed, a change made elsewhere while the page is open shows on it and is never
// undone by Apply (the user's own edits stay and are written), Cancel reverts, Reset
// asks and keeps what it must, and the upload secret is never shown and never lost.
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
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace vorpix;
using StoreFn = std::function<void(ConfigManager &)>;
// Lets a data table carry a function in a column: oddLoads and outsideChangeShowsAndStays fetch a
// StoreFn and call it on the ConfigManager. The macro specialises a Qt template, so it has to
// stand outside the anonymous namespace below.
Q_DECLARE_METATYPE(StoreFn)

namespace {

// Finds a control by the name the data tables use and returns null when there is none. The two
// colour buttons are matched by the start of their accessible name, because the rest of it changes
// with the colour. A pointer from here belongs to the panel it was found in, so a test that makes
// a second panel looks the control up again.
QWidget *control(QWidget *root, const QString &name)
{
    // The colour buttons carry the colour they show in their names.
    static const QHash<QString, QString> colourButtons{{QStringLiteral("watermark-color"), QStringLiteral("水印颜色 ")},
                                                       {QStringLiteral("pin-border-color"), QStringLiteral("钉图边框颜色 ")}};
    if (colourButtons.contains(name)) {
        for (QPushButton *b : root->findChildren<QPushButton *>())
            if (b->accessibleName().startsWith(colourButtons.value(name)))
                return b;
        return nullptr;
    }
    return test::named<QWidget>(root, name);
}

// Does to a control what a user would, choosing by widget type. What the value means depends on
// its type too, so a row has to pick that type with care: an int and a string address a combo box
// differently, and an invalid value on a button means a click.
void setControl(QWidget *w, const QVariant &value)
{
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        // An int is the position in the list, anything else is the item's data: 1 on
        // general-language picks the second entry, "150" on general-scale picks the entry whose
        // data is "150". Data the list does not have gives -1, which leaves the box with nothing
        // selected.
        const int at = value.typeId() == QMetaType::Int ? value.toInt() : combo->findData(value);
        combo->setCurrentIndex(at);
    } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
        spin->setValue(value.toInt());
    } else if (auto *slider = qobject_cast<QSlider *>(w)) {
        slider->setValue(value.toInt());
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // setText raises textChanged but not textEdited. A test that depends on real typing sends
        // key events instead, as uploadSecret does.
        edit->setText(value.toString());
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        // A bool sets the state and does nothing if the button already has it. An invalid
        // QVariant, as in the theme-dark and capture-format-bmp rows, falls through to click(),
        // which also raises clicked().
        if (button->isCheckable() && value.typeId() == QMetaType::Bool)
            button->setChecked(value.toBool());
        else
            button->click(); // a segment's item
    }
}

// Reads a control back in the form of the value it will be compared with; only the type of "like"
// counts, not its content. The pairs match setControl, so what was set with an int is read as an
// index and what was set with a string is read as item data.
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
    // A string asks for the caption, which is how the tests read the hotkey buttons ("F2") and the
    // colour buttons ("#123456"). Any other type asks for the checked state, so a row that clicks
    // a segment expects true.
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return like.typeId() == QMetaType::QString ? QVariant(button->text()) : QVariant(button->isChecked());
    // An unknown widget type gives an invalid value, which makes the comparison in the test fail
    // instead of passing by chance.
    return {};
}

// Writes a workflow row straight into the table, with no steps and the hotkey exactly as given,
// spaces and letter case included. That is how a test gets two workflows on one key. No change
// signal of the workflow store goes with it. Returns false when the insert fails.
bool addWorkflow(const QString &name, const QString &hotkey)
{
    QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
    q.prepare(QStringLiteral("INSERT INTO workflows(name, steps_json, created_at, updated_at, hotkey) "
                             "VALUES(?, '[]', datetime('now'), datetime('now'), ?)"));
    q.addBindValue(name);
    q.addBindValue(hotkey);
    return q.exec();
}

// Empties the table by plain SQL, again without a signal. cleanup runs it after each test and each
// data row, and hotkeyConflictBlocksEveryWrite uses it in the middle to take the conflict away. A
// table that is already empty is fine.
void clearWorkflows()
{
    QSqlQuery(QSqlDatabase::database(StorageService::dbConnectionName())).exec(QStringLiteral("DELETE FROM workflows"));
}

} // namespace

// Each test gets a panel from freshPanel(), edits its controls, calls the slot behind Apply, OK,
// Cancel or Reset directly, and then compares the config file or the getters of the ConfigManager.
// That ConfigManager is one instance shared by all tests, so a test sets the values it depends on
// first and puts back those it leaves changed.
class TestSettingsTransaction : public test::SettingsPanelTest {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. If either call fails, QtTest runs none of the tests, so they
    // need not check the database again.
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        QVERIFY(WorkflowStore::instance().initialize());
    }
    void cleanup()
    {
        // The panel goes first, so it no longer exists when the workflows are deleted and the
        // language is set back, and it cannot react to either.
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
        // What the file must hold, as text: roundTrip turns the value it reads into a string, so a
        // switch is compared as "true" or "false" and a number by its digits.
        QTest::addColumn<QString>("inFile");
        QTest::addColumn<QVariant>("shown");
        // The name is both the tag of the row and the name of the control. "shown" is what the
        // next panel must display; left out, it is the value that was set. It is given where the
        // two differ, as when the text is trimmed on the way to the file or the value is only a
        // click.
        auto row = [](const char *name, const QVariant &value, const char *key, const QString &inFile,
                      const QVariant &shown = {}) {
            QTest::newRow(name) << QString::fromLatin1(name) << value << QString::fromLatin1(key) << inFile
                                << (shown.isValid() ? shown : value);
        };
        // There is no value to set here, so setControl clicks the segment. The expected true then
        // makes readControl look at its checked state.
        row("theme-dark", QVariant(), "ui/theme", QStringLiteral("dark"), true);
        // The 1 is an index because it is an int: the second language is chosen and the file must
        // hold its code, en_US.
        row("general-language", 1, "ui/language", QStringLiteral("en_US"));
        row("general-scale", QStringLiteral("150"), "ui/scale", QStringLiteral("150"));
        row("general-close-action", QStringLiteral("quit"), "ui/closeAction", QStringLiteral("quit"));
        row("general-tray-recording", false, "ui/trayRecordingIndicator", QStringLiteral("false"));
        row("general-alwaysadmin", true, "startup/alwaysAdmin", QStringLiteral("true"));
        row("general-checkupdate", false, "startup/checkUpdate", QStringLiteral("false"));
        row("general-minimize", false, "startup/minimizeToTray", QStringLiteral("false"));
        row("capture-format-bmp", QVariant(), "capture/defaultFormat", QStringLiteral("bmp"), true);
        row("capture-jpg-quality", 55, "capture/jpgQuality", QStringLiteral("55"));
        // The outer spaces are dropped: "  Shot_%seq%  " is typed, "Shot_%seq%" is stored, and the
        // next panel shows the stored form.
        row("capture-name-template", QStringLiteral("  Shot_%seq%  "), "capture/nameTemplate", QStringLiteral("Shot_%seq%"),
            QStringLiteral("Shot_%seq%"));
        row("capture-default-dir", QStringLiteral("/tmp/shots dir"), "capture/defaultDir", QStringLiteral("/tmp/shots dir"));
        row("watermark-enabled", true, "capture/watermarkEnabled", QStringLiteral("true"));
        row("watermark-text", QStringLiteral("© %date%"), "capture/watermarkText", QStringLiteral("© %date%"));
        // The list is addressed by position and the file holds a name: 1 is TopCenter here, and 0
        // is TopLeft in the table of outsideChangeShowsAndStays.
        row("watermark-anchor", 1, "capture/watermarkAnchor", QStringLiteral("TopCenter"));
        row("watermark-opacity", 40, "capture/watermarkOpacity", QStringLiteral("40"));
        row("watermark-font-size", 30, "capture/watermarkFontSize", QStringLiteral("30"));
        // Switching the copy off has no key of its own. The key that otherwise says what to copy,
        // such as "image" or "link", then holds "none".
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
        // Unlike the program path above, the arguments are kept to the letter. The trailing space
        // is part of the expected file text and of what the next panel shows.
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
    // Goes the whole way round with two panels: the first turns the control into a stored value,
    // the second is made afterwards and can only know the value from the store. A control that
    // writes the right key but loads from another one fails at the last line.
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
        // The answer has to be prepared before setControl, because the question comes up while the
        // switch is being set and the outcome is checked right after it.
        if (name == QLatin1String("capture-after-upload"))
            test::answerNextDialog(true, &asked); // turning automatic upload on asks first
        setControl(w, value);
        // For capture-after-upload the question must have been asked. For the other rows no answer
        // was prepared, so the flag just stays false.
        QCOMPARE(asked, name == QLatin1String("capture-after-upload"));
        panel.onApplyClicked();
        QCOMPARE(test::fileValue(key).toString(), inFile);

        // The control is looked up again on the new panel, since the earlier pointer belongs to
        // the panel before it.
        SettingsPanel &again = freshPanel();
        w = control(&again, name);
        QCOMPARE(readControl(w, shown), shown);
    }

    // Stored values that no control offers load as the mapping says, and an Apply
    // that did not touch them keeps what is stored.
    void oddLoads_data()
    {
        // Each row stores its value through a setter of the ConfigManager, then names the control
        // that has to cope with it, what that control shows instead, and what the file must still
        // hold after an Apply.
        QTest::addColumn<StoreFn>("store");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("shown");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("inFile");
        // The scale list has no 175, so the page shows "auto", yet the file keeps "175". Showing a
        // fallback must not count as an edit, or opening the page and pressing Apply would change
        // the user's scale.
        QTest::newRow("scale 175") << StoreFn([](ConfigManager &c) { c.setUiScale(QStringLiteral("175")); })
                                   << QStringLiteral("general-scale") << QVariant(QStringLiteral("auto"))
                                   << QStringLiteral("ui/scale") << QStringLiteral("175");
        QTest::newRow("unknown theme") << StoreFn([](ConfigManager &c) { c.setTheme(QStringLiteral("sepia")); })
                                       << QStringLiteral("theme-auto") << QVariant(true) << QStringLiteral("ui/theme")
                                       << QStringLiteral("sepia");
        // This row and the next both end on index 8, the bottom right corner. The file keeps the
        // text as it was stored, lower case here and "Nowhere" there.
        QTest::newRow("lower-case anchor")
            << StoreFn([](ConfigManager &c) { c.setWatermarkAnchor(QStringLiteral("bottomright")); })
            << QStringLiteral("watermark-anchor") << QVariant(8) << QStringLiteral("capture/watermarkAnchor")
            << QStringLiteral("bottomright");
        QTest::newRow("unknown anchor") << StoreFn([](ConfigManager &c) { c.setWatermarkAnchor(QStringLiteral("Nowhere")); })
                                        << QStringLiteral("watermark-anchor") << QVariant(8)
                                        << QStringLiteral("capture/watermarkAnchor") << QStringLiteral("Nowhere");
        // The list of what to copy has no entry for "none", so it shows "image", while the file
        // stays at "none" because the copy switch is off and was not touched.
        QTest::newRow("clipboard none") << StoreFn([](ConfigManager &c) { c.setClipboardAfterCapture(QStringLiteral("none")); })
                                        << QStringLiteral("capture-copy-what") << QVariant(QStringLiteral("image"))
                                        << QStringLiteral("capture/clipboard") << QStringLiteral("none");
        // The one row where the file text differs from what was passed in: "OFF" goes to the
        // setter, and after the Apply the file holds "off".
        QTest::newRow("bar mode OFF")
            << StoreFn([](ConfigManager &c) { c.setRecordingBarCaptureMode(QStringLiteral("OFF")); })
            << QStringLiteral("recording-bar-mode") << QVariant(QStringLiteral("off"))
            << QStringLiteral("recording/barCaptureMode") << QStringLiteral("off");
        // The slider stops at 5, so a stored 3 shows as 5. An Apply that wrote every control
        // differing from the store would put 5 in the file; the 3 has to stay until the user moves
        // the slider.
        QTest::newRow("opacity below the range")
            << StoreFn([](ConfigManager &c) { c.setWatermarkOpacity(3); }) << QStringLiteral("watermark-opacity")
            << QVariant(5) << QStringLiteral("capture/watermarkOpacity") << QStringLiteral("3");
        QTest::newRow("unknown recording format")
            << StoreFn([](ConfigManager &c) { c.setRecordingFormat(QStringLiteral("webm")); })
            << QStringLiteral("recording-format") << QVariant(QStringLiteral("gif")) << QStringLiteral("recording/format")
            << QStringLiteral("webm");
        QTest::newRow("format in capitals") << StoreFn([](ConfigManager &c) { c.setDefaultFormat(QStringLiteral("JPG")); })
                                            << QStringLiteral("capture-format-jpg") << QVariant(true)
                                            << QStringLiteral("capture/defaultFormat") << QStringLiteral("JPG");
    }
    // The value is stored before the panel is made, so this tests loading, not the taking over of
    // a later change. The Apply that follows comes without any edit, which makes the file
    // comparison a check that a displayed fallback is not written back.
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
        // The switch enables the list at once, without an Apply. The list already stands on its
        // first item, so "image" is stored without the user choosing anything.
        copy->setChecked(true);
        QVERIFY(what->isEnabled());
        panel.onApplyClicked();
        QCOMPARE(test::fileValue(QStringLiteral("capture/clipboard")).toString(), QStringLiteral("image"));
    }

    // Two actions claim one key: nothing of the edit is written, not even the theme.
    void hotkeyConflictBlocksEveryWrite()
    {
        // The same key is given in two spellings, "Ctrl+Shift+Q" and " ctrl+shift+q ". The
        // comparison must ignore letter case and outer spaces, otherwise the two would pass as
        // different keys.
        QVERIFY(addWorkflow(QStringLiteral("整理截图"), QStringLiteral("Ctrl+Shift+Q")));
        QVERIFY(addWorkflow(QStringLiteral("发周报"), QStringLiteral(" ctrl+shift+q ")));
        SettingsPanel &panel = freshPanel();
        QSignalSpy applied(&panel, &SettingsPanel::settingsApplied);
        QSignalSpy closed(&panel, &SettingsPanel::closeRequested);
        // Taken after the panel is made and before the first edit, so that only a write by OK
        // could make a difference.
        const QByteArray before = test::configBytes();
        // Picks the theme that is not stored, so the click is a real change whatever the stored
        // theme is. Clicking the current one would leave nothing for OK to write or hold back.
        const bool dark = ConfigManager::instance().theme() == QLatin1String("dark");
        test::named<QAbstractButton>(&panel, dark ? QStringLiteral("theme-light") : QStringLiteral("theme-dark"))->click();
        test::named<QSlider>(&panel, QStringLiteral("capture-jpg-quality"))->setValue(33);
        panel.onOkClicked();
        QCOMPARE(test::configBytes(), before);
        QCOMPARE(applied.size(), 0);
        QCOMPARE(closed.size(), 0); // OK stays on the page
        QString message;
        // The function returns true when the keys are free. On a conflict it returns false and
        // fills in the message, which names the key in its normal spelling and puts 发周报 first
        // although that workflow was added second.
        QVERIFY(!panel.detectHotkeyConflicts(&message));
        QCOMPARE(message, QStringLiteral("快捷键 Ctrl+Shift+Q 被多个动作占用：操作流「发周报」, 操作流「整理截图」"));
        QVERIFY(panel.inlineToastLabel()->text().contains(message));

        // Solved: the same edit is written.
        clearWorkflows();
        // The same panel still holds the dark or light theme and the quality of 33 as pending
        // edits. The workflows were removed without a signal, so this OK passes only if the
        // conflict check reads them anew.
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
        // Equal bytes alone would not show a rewrite with the same content. A save that replaces
        // the file by a new one gives it another inode, so the same number after the second Apply
        // means the file was left in place.
        const quint64 inode = test::configInode();
        SettingsPanel &again = freshPanel();
        QSignalSpy applied(&again, &SettingsPanel::settingsApplied);
        again.onApplyClicked();
        // The signal still comes once: it tells that Apply ran through, not that something was
        // written.
        QCOMPARE(applied.size(), 1);
        QCOMPARE(test::configBytes(), before);
        QCOMPARE(test::configInode(), inode);
    }

    // A setting changed elsewhere while the page is open (the tray's theme, a hotkey
    // from the workflow page, the chat's grant length, the pins' defaults): an Apply
    // that did not touch it keeps it, also before the page has shown it, and the page
    // then shows it. Every group and every kind of control.
    void outsideChangeShowsAndStays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<StoreFn>("change");
        // Puts the setting at a known start before the panel is made and runs again when the row
        // ends, so that one row does not decide what the next one begins with.
        QTest::addColumn<StoreFn>("undo");
        QTest::addColumn<QVariant>("shown");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("inFile");
        using C = ConfigManager;
        // The name is again both the row's tag and the control's name. The type of "shown" decides
        // how the control is read: an int on a combo box is its index, a string on a button is its
        // caption.
        auto row = [](const char *name, StoreFn change, StoreFn undo, const QVariant &shown, const char *key,
                      const QString &inFile) {
            QTest::newRow(name) << QString::fromLatin1(name) << change << undo << shown << QString::fromLatin1(key)
                                << inFile;
        };
        const auto text = [](const char *t) { return QString::fromUtf8(t); };
        row("theme-dark", [](C &c) { c.setTheme(QStringLiteral("dark")); }, [](C &c) { c.setTheme(QStringLiteral("light")); },
            true, "ui/theme", text("dark"));
        row("general-language", [](C &c) { c.setLanguage(QStringLiteral("en_US")); },
            [](C &c) { c.setLanguage(QStringLiteral("zh_CN")); }, 1, "ui/language", text("en_US"));
        row("general-scale", [](C &c) { c.setUiScale(QStringLiteral("125")); }, [](C &c) { c.setUiScale(QStringLiteral("auto")); },
            text("125"), "ui/scale", text("125"));
        row("general-close-action", [](C &c) { c.setCloseAction(QStringLiteral("ask")); },
            [](C &c) { c.setCloseAction(QStringLiteral("tray")); }, text("ask"), "ui/closeAction", text("ask"));
        row("general-tray-recording", [](C &c) { c.setTrayRecordingIndicator(false); },
            [](C &c) { c.setTrayRecordingIndicator(true); }, false, "ui/trayRecordingIndicator", text("false"));
        row("general-alwaysadmin", [](C &c) { c.setAlwaysAdmin(true); }, [](C &c) { c.setAlwaysAdmin(false); }, true,
            "startup/alwaysAdmin", text("true"));
        // A second switch on a key that roundTrip reaches through general-checkupdate. Both show
        // startup/checkUpdate, so an outside change has to arrive at this one as well.
        row("net-check-update", [](C &c) { c.setCheckUpdateOnStart(false); }, [](C &c) { c.setCheckUpdateOnStart(true); },
            false, "startup/checkUpdate", text("false"));
        row("general-minimize", [](C &c) { c.setMinimizeToTrayOnStart(false); },
            [](C &c) { c.setMinimizeToTrayOnStart(true); }, false, "startup/minimizeToTray", text("false"));
        row("hotkey-captureRegion", [](C &c) { c.setCaptureRegionHotkey(QKeySequence(QStringLiteral("F2"))); },
            [](C &c) { c.setCaptureRegionHotkey(QKeySequence(QStringLiteral("F6"))); }, text("F2"), "hotkey/captureRegion",
            text("F2"));
        // The stored number is expected as the index of the list, so preset 2 has to be the entry
        // at position 2.
        row("hotkey-preset-captureRegion", [](C &c) { c.setCapturePresetFor(QStringLiteral("region"), 2); },
            [](C &c) { c.setCapturePresetFor(QStringLiteral("region"), 0); }, 2, "capture/presetFor_region", text("2"));
        row("capture-format-jpg", [](C &c) { c.setDefaultFormat(QStringLiteral("jpg")); },
            [](C &c) { c.setDefaultFormat(QStringLiteral("png")); }, true, "capture/defaultFormat", text("jpg"));
        row("capture-jpg-quality", [](C &c) { c.setJpgQuality(42); }, [](C &c) { c.setJpgQuality(90); }, 42,
            "capture/jpgQuality", text("42"));
        row("capture-name-template", [](C &c) { c.setNameTemplate(QStringLiteral("Mine_%seq%")); },
            [](C &c) { c.setNameTemplate(QString()); }, text("Mine_%seq%"), "capture/nameTemplate", text("Mine_%seq%"));
        row("watermark-anchor", [](C &c) { c.setWatermarkAnchor(QStringLiteral("TopLeft")); },
            [](C &c) { c.setWatermarkAnchor(QStringLiteral("BottomRight")); }, 0, "capture/watermarkAnchor", text("TopLeft"));
        row("watermark-opacity", [](C &c) { c.setWatermarkOpacity(33); }, [](C &c) { c.setWatermarkOpacity(60); }, 33,
            "capture/watermarkOpacity", text("33"));
        // The colour is read from the button's caption, which is why the expected value is a
        // string and control() has to find the button by the start of its name.
        row("watermark-color", [](C &c) { c.setWatermarkColor(QColor(0x12, 0x34, 0x56)); },
            [](C &c) { c.setWatermarkColor(QColor(Qt::white)); }, text("#123456"), "capture/watermarkColor", text("#123456"));
        row("capture-copy-what", [](C &c) { c.setClipboardAfterCapture(QStringLiteral("link")); },
            [](C &c) { c.setClipboardAfterCapture(QStringLiteral("image")); }, text("link"), "capture/clipboard", text("link"));
        row("capture-save-after", [](C &c) { c.setSaveAfterCapture(false); }, [](C &c) { c.setSaveAfterCapture(true); },
            false, "capture/saveAfter", text("false"));
        row("capture-after-pin", [](C &c) { c.setPinAfterCapture(true); }, [](C &c) { c.setPinAfterCapture(false); }, true,
            "capture/afterPin", text("true"));
        row("capture-external-args", [](C &c) { c.setExternalArgs(QStringLiteral("--x {path}")); },
            [](C &c) { c.setExternalArgs(QStringLiteral("{path}")); }, text("--x {path}"), "capture/externalArgs",
            text("--x {path}"));
        row("upload-bucket", [](C &c) { c.setS3Bucket(QStringLiteral("elsewhere")); }, [](C &c) { c.setS3Bucket(QString()); },
            text("elsewhere"), "capture/s3Bucket", text("elsewhere"));
        row("recording-format", [](C &c) { c.setRecordingFormat(QStringLiteral("mp4")); },
            [](C &c) { c.setRecordingFormat(QStringLiteral("gif")); }, text("mp4"), "recording/format", text("mp4"));
        row("recording-gain", [](C &c) { c.setRecordingGain(QStringLiteral("12")); },
            [](C &c) { c.setRecordingGain(QStringLiteral("auto")); }, text("12"), "recording/gain", text("12"));
        row("recording-show-keys", [](C &c) { c.setRecordingShowKeys(false); }, [](C &c) { c.setRecordingShowKeys(true); },
            false, "recording/showKeys", text("false"));
        row("ocr-engine", [](C &c) { c.setOcrEngine(QStringLiteral("local")); },
            [](C &c) { c.setOcrEngine(QStringLiteral("auto")); }, text("local"), "ocr/engine", text("local"));
        row("pin-default-opacity", [](C &c) { c.setPinDefaultOpacity(70); }, [](C &c) { c.setPinDefaultOpacity(100); }, 70,
            "pin/defaultOpacity", text("70"));
        row("pin-default-ontop", [](C &c) { c.setPinDefaultOnTop(false); }, [](C &c) { c.setPinDefaultOnTop(true); }, false,
            "pin/defaultOnTop", text("false"));
        row("pin-doubleclick", [](C &c) { c.setPinDoubleClickAction(QStringLiteral("copy")); },
            [](C &c) { c.setPinDoubleClickAction(QStringLiteral("close")); }, text("copy"), "pin/doubleClickAction",
            text("copy"));
        // The caption shows the colour in capitals and the file holds it in lower case, so the two
        // expected texts differ on purpose.
        row("pin-border-color", [](C &c) { c.setPinBorderColor(QColor(0x00, 0xAA, 0x44)); },
            [](C &c) { c.setPinBorderColor(defaultPinBorderColor()); }, text("#00AA44"), "pin/borderColor", text("#00aa44"));
        row("pin-restore-limit", [](C &c) { c.setPinRestoreLimit(3); }, [](C &c) { c.setPinRestoreLimit(8); }, 3,
            "pin/restoreLimit", text("3"));
        row("ai-responses", [](C &c) { c.setAiUseResponsesApi(true); }, [](C &c) { c.setAiUseResponsesApi(false); }, true,
            "ai/useResponsesApi", text("true"));
        row("history-capacity", [](C &c) { c.setHistoryCapacity(300); }, [](C &c) { c.setHistoryCapacity(100); }, 300,
            "history/capacity", text("300"));
        row("history-trim-deletes-files", [](C &c) { c.setHistoryTrimDeletesFiles(true); },
            [](C &c) { c.setHistoryTrimDeletesFiles(false); }, true, "history/trimDeletesFiles", text("true"));
        row("mcp-audit-keep-images", [](C &c) { c.setMcpAuditKeepImages(true); }, [](C &c) { c.setMcpAuditKeepImages(false); },
            true, "ai/mcpAuditKeepImages", text("true"));
        // The 2 is the position in the list of durations, not seconds: 900 has to select the third
        // entry.
        row("mcp-arm-default-secs", [](C &c) { c.setMcpAutomationArmDefaultSecs(900); },
            [](C &c) { c.setMcpAutomationArmDefaultSecs(300); }, 2, "ai/mcpAutomationArmDefaultSecs", text("900"));
    }
    // Checks both orders in which an Apply can meet a change made elsewhere: first right after the
    // change, with no event loop run in between, then again once the control shows the new value.
    // The setting must survive both, and the user's own edit must be written by the first.
    void outsideChangeShowsAndStays()
    {
        QFETCH(QString, name);
        QFETCH(StoreFn, change);
        QFETCH(StoreFn, undo);
        QFETCH(QVariant, shown);
        QFETCH(QString, key);
        QFETCH(QString, inFile);
        ConfigManager &c = ConfigManager::instance();
        undo(c); // from the value the row leaves it at
        SettingsPanel &panel = freshPanel();
        QWidget *w = control(&panel, name);
        QVERIFY2(w, qPrintable(name));
        // The row changes what the page shows.
        QVERIFY2(readControl(w, shown) != shown, qPrintable(name));
        // The user changes another setting meanwhile, which Apply writes.
        auto *quality = test::named<QSlider>(&panel, QStringLiteral("capture-jpg-quality"));
        auto *limit = test::named<QSpinBox>(&panel, QStringLiteral("pin-restore-limit"));
        // The edit must be on a setting other than the one under test. It is the JPG quality, set
        // to 17, except in the row about the quality itself, where the restore limit is set to 5.
        const bool onQuality = name != QLatin1String("capture-jpg-quality");
        if (onQuality)
            quality->setValue(17);
        else
            limit->setValue(5);

        change(c);
        // A failed comparison returns from the function at once; the guard still runs then. It
        // also puts back the quality and the limit, because the Apply below writes one of them.
        const auto restore = qScopeGuard([&] {
            undo(c);
            c.setJpgQuality(90);
            c.setPinRestoreLimit(8);
        });
        // Applied at once, before the page has come to show it: kept all the same.
        panel.onApplyClicked();
        QCOMPARE(test::fileValue(key).toString(), inFile);
        QCOMPARE(test::fileValue(onQuality ? QStringLiteral("capture/jpgQuality") : QStringLiteral("pin/restoreLimit")).toInt(),
                 onQuality ? 17 : 5);
        // And the page shows it.
        QTRY_COMPARE(readControl(control(&panel, name), shown), shown);
        // The control has taken over the outside value by now. This Apply must treat it as the
        // loaded state, not as an edit, and leave the file at the same value.
        panel.onApplyClicked();
        QCOMPARE(test::fileValue(key).toString(), inFile);
    }

    // What the user changed and has not applied stays through a change made
    // elsewhere, for every kind of edit the page holds, and Apply writes it next to
    // the change made elsewhere.
    void editsStayThroughAChangeElsewhere()
    {
        ConfigManager &c = ConfigManager::instance();
        c.setTheme(QStringLiteral("light"));
        c.setS3SecretKey(QStringLiteral("old-secret"));
        SettingsPanel &panel = freshPanel();
        // groupPage brings in a group that is not there yet, as aGroupBuiltLaterShowsItsValues
        // relies on, so its controls exist before the edits look for them.
        panel.groupPage(SettingsPanel::Privacy);
        struct Edit {
            const char *name;
            QVariant value;
        };
        // An invalid value stands for a click and is read back as checked further down. Each of
        // the other values is used both to set the control and to compare it later.
        const QList<Edit> edits = {{"theme-dark", QVariant()},           {"general-scale", QStringLiteral("150")},
                                   {"capture-jpg-quality", 21},          {"capture-name-template", QStringLiteral("edited")},
                                   {"watermark-enabled", true},          {"upload-https", false},
                                   {"recording-gain", QStringLiteral("20")}, {"pin-restore-limit", 4},
                                   {"mcp-audit-retention", 9}};
        for (const Edit &e : edits) {
            QWidget *w = control(&panel, QLatin1String(e.name));
            QVERIFY2(w, e.name);
            setControl(w, e.value);
        }
        // A hotkey recorded, a preset edited on its own slot, a typed secret.
        panel.restoreHotkeyRow(QStringLiteral("ocr"), QStringLiteral("Ctrl+Shift+O"));
        // The switch for editing after a capture belongs to the preset slot on show. Going to slot
        // 2 first makes the next line change that preset and not slot 0, and the page must keep
        // both the edit and the slot on show.
        panel.switchChainSlot(2);
        test::named<ui::Switch>(&panel, QStringLiteral("capture-after-edit"))->setChecked(true);
        auto *secret = test::named<QLineEdit>(&panel, QStringLiteral("upload-secret-key"));
        secret->setText(QStringLiteral("new-secret"));

        // Elsewhere: the language from the tray, the pins' opacity, a hotkey.
        c.setLanguage(QStringLiteral("en_US"));
        // None of the three settings changed here is among the user's edits, so no value is
        // contested: the page has to take these over and leave the edited ones alone.
        c.setPinDefaultOpacity(55);
        c.setHidePinsHotkey(QKeySequence(QStringLiteral("Ctrl+F8")));
        // Covers a part of what the test changes; the edits it does not name are put back at the
        // very end. It runs on an early return too.
        const auto restore = qScopeGuard([&c] {
            c.setLanguage(QStringLiteral("zh_CN"));
            c.setPinDefaultOpacity(100);
            c.setHidePinsHotkey(QKeySequence(QStringLiteral("F8")));
            c.setTheme(QStringLiteral("light"));
            c.setUiScale(QStringLiteral("auto"));
            c.setOcrHotkey(QKeySequence());
            c.setCapturePreset(2, postcapture::Preset{});
            c.setS3SecretKey(QString());
        });
        // Only this line waits for the page to catch up. The two after it compare without waiting,
        // so all outside changes have to be on the page by the time the language is.
        QTRY_COMPARE(test::named<QComboBox>(&panel, QStringLiteral("general-language"))->currentIndex(), 1);
        QCOMPARE(test::named<QSlider>(&panel, QStringLiteral("pin-default-opacity"))->value(), 55);
        QCOMPARE(test::named<QPushButton>(&panel, QStringLiteral("hotkey-hidePins"))->text(), QStringLiteral("Ctrl+F8"));
        for (const Edit &e : edits) {
            const QWidget *w = control(&panel, QLatin1String(e.name));
            // The theme click has no value of its own and must read as checked. The other controls
            // must still hold what was set, although the page was refreshed around them.
            QCOMPARE(readControl(const_cast<QWidget *>(w), e.value.isValid() ? e.value : QVariant(true)),
                     e.value.isValid() ? e.value : QVariant(true));
        }
        QCOMPARE(test::named<QPushButton>(&panel, QStringLiteral("hotkey-ocr"))->text(), QStringLiteral("Ctrl+Shift+O"));
        QCOMPARE(panel.shownChainSlot(), 2);
        QVERIFY(panel.chainSlotValue(2).edit);
        QCOMPARE(secret->text(), QStringLiteral("new-secret"));

        // The Apply has to merge: the three outside values stay, and every edit, the hotkey, the
        // preset in slot 2 and the secret are written. Saving the page as loaded would bring back
        // the old language; dropping the edits would bring back "old-secret".
        panel.onApplyClicked();
        QCOMPARE(c.language(), QStringLiteral("en_US"));
        QCOMPARE(c.pinDefaultOpacity(), 55);
        QCOMPARE(c.hidePinsHotkey(), QKeySequence(QStringLiteral("Ctrl+F8")));
        QCOMPARE(c.theme(), QStringLiteral("dark"));
        QCOMPARE(c.uiScale(), QStringLiteral("150"));
        QCOMPARE(c.jpgQuality(), 21);
        QCOMPARE(c.nameTemplate(), QStringLiteral("edited"));
        QVERIFY(c.watermarkEnabled());
        QVERIFY(!c.s3UseHttps());
        QCOMPARE(c.recordingGain(), QStringLiteral("20"));
        QCOMPARE(c.pinRestoreLimit(), 4);
        QCOMPARE(c.mcpAuditRetentionDays(), 9);
        QCOMPARE(c.ocrHotkey(), QKeySequence(QStringLiteral("Ctrl+Shift+O")));
        QVERIFY(c.capturePreset(2).edit);
        QCOMPARE(c.s3SecretKey(), QStringLiteral("new-secret"));
        // From here on, the settings that the edits wrote and the guard does not cover are put
        // back.
        c.setWatermarkEnabled(false);
        c.setS3UseHttps(true);
        c.setRecordingGain(QStringLiteral("auto"));
        c.setJpgQuality(90);
        c.setNameTemplate(QString());
        c.setPinRestoreLimit(8);
        c.setMcpAuditRetentionDays(30);
    }

    // A group that comes in after the page has shown (as the control center builds the
    // page) shows the stored values of every control on it, those another group's
    // loading fills included, and what the user changed meanwhile on a group already
    // there stays.
    void aGroupBuiltLaterShowsItsValues()
    {
        ConfigManager &c = ConfigManager::instance();
        c.setAiUseResponsesApi(true);
        c.setCapturePresetFor(QStringLiteral("region"), 3);
        const auto restore = qScopeGuard([&c] {
            c.setAiUseResponsesApi(false);
            c.setCapturePresetFor(QStringLiteral("region"), 0);
            c.setTheme(QStringLiteral("light"));
        });
        c.setTheme(QStringLiteral("light"));
        // The old panel is destroyed before the new one is constructed; a plain assignment would
        // build the new one while the old one still exists.
        m_panel.reset();
        // The second argument limits how many groups are built at once. With 1 only the first is
        // there, and the later calls to groupPage bring in the others.
        m_panel = std::make_unique<SettingsPanel>(nullptr, 1);
        SettingsPanel &panel = *m_panel;
        QCOMPARE(panel.groupsBuilt(), 1);
        // This edit is made while the other groups do not exist yet. Building them loads stored
        // values, and that must not put the theme back to light.
        test::named<QAbstractButton>(&panel, QStringLiteral("theme-dark"))->click();
        // The preset list stands on the hotkey page but is filled by the loading of another group.
        // It is compared by its data, so 3 is the stored preset number, not a position in the
        // list.
        QCOMPARE(test::named<QComboBox>(panel.groupPage(SettingsPanel::Hotkeys), QStringLiteral("hotkey-preset-captureRegion"))
                     ->currentData()
                     .toInt(),
                 3);
        QVERIFY(test::named<ui::Switch>(panel.groupPage(SettingsPanel::Ai), QStringLiteral("ai-responses"))->isChecked());
        QVERIFY(test::named<QAbstractButton>(&panel, QStringLiteral("theme-dark"))->isChecked());
        // If the late groups had come in with blank controls, this Apply could store those over
        // the real values. It must write the dark theme and leave the other two settings as they
        // were.
        panel.onApplyClicked();
        QCOMPARE(c.theme(), QStringLiteral("dark"));
        QVERIFY(c.aiUseResponsesApi());
        QCOMPARE(c.capturePresetFor(QStringLiteral("region")), 3);
    }

    // The workflows that carry a hotkey are listed as the workflow store holds them
    // now: one given a hotkey on the workflow page shows, and a key it shares with a
    // global hotkey is named at once.
    void workflowHotkeysFollowTheStore()
    {
        // The test supplies its own workflows here, so it can change a hotkey and send the change
        // signal separately.
        test::FakeWorkflows flows;
        flows.add(QStringLiteral("整理截图"));
        SettingsPanel &panel = freshPanel();
        QWidget *page = panel.groupPage(SettingsPanel::Hotkeys);
        QVERIFY(!test::named<QPushButton>(page, QStringLiteral("flow-run-1")));
        // F6 is the factory key for capturing a region, so giving it to the workflow creates a
        // clash with a global hotkey. The change alone tells the page nothing; that takes the
        // changed() call after it.
        flows.items[0].hotkey = QStringLiteral("F6");
        flows.changed();
        QVERIFY(test::named<QPushButton>(page, QStringLiteral("flow-run-1")));
        QString message;
        QVERIFY(!panel.detectHotkeyConflicts(&message));
        auto *banner = test::named<QLabel>(&panel, QStringLiteral("hotkey-conflict"));
        // isHidden() tells whether the banner itself was hidden. isVisible() would also be false
        // when the panel around it is not on screen.
        QVERIFY(banner && !banner->isHidden());
        QVERIFY2(banner->text().contains(QStringLiteral("整理截图")), qPrintable(banner->text()));
        // Without a hotkey the workflow no longer belongs on the list, so its button goes away,
        // and the banner with it once the clash is gone.
        flows.items[0].hotkey.clear();
        flows.changed();
        QVERIFY(!test::named<QPushButton>(page, QStringLiteral("flow-run-1")));
        QVERIFY(banner->isHidden());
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
        // Flips whatever is stored, so the switch is an edit for certain. After the Apply the
        // getter returns the new value, which the last comparison uses to choose the text it looks
        // for.
        test::named<ui::Switch>(&panel, QStringLiteral("ocr-autocopy"))->setChecked(!c.ocrAutoCopy());
        QByteArray seen;
        // The lambda reads the file at the very moment the theme signal comes. If Apply saved and
        // signalled one setting after another, the language or the OCR switch could still be
        // missing from the bytes it sees.
        const auto connection =
            connect(&c, &ConfigManager::themeChanged, this, [&seen] { seen = test::configBytes(); });
        panel.onApplyClicked();
        // The lambda writes to a local variable and the theme is set again below. Without this the
        // slot would run once more and could overwrite what was seen during the Apply.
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
        // Holds what each control showed before its edit, in the same order as the edits, so the
        // final loop can compare them by index.
        QList<QVariant> stored;
        for (const Edit &e : edits) {
            QWidget *w = control(&panel, QLatin1String(e.name));
            QVERIFY2(w, e.name);
            stored << readControl(w, e.value);
            // For a switch only the type of the listed value matters: the new state is the
            // opposite of the one shown, so it is an edit whatever is stored. The other kinds take
            // the listed value as it is.
            setControl(w, e.value.typeId() == QMetaType::Bool ? QVariant(!stored.last().toBool()) : e.value);
            // Makes sure the edit really changed the control. If it already showed the listed
            // value, the comparison after Cancel would pass without anything being reverted.
            QVERIFY2(readControl(w, e.value) != stored.last(), e.name);
        }
        // An edit in a preset slot other than the first. Cancel must drop it and go back to
        // showing slot 0, even though the slot is not on show any more after that.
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
        // Eight bullet characters, the fixed text the field shows in place of a stored secret. Its
        // length says nothing about the secret, which has six characters here.
        const QString mask(8, QChar(0x2022));
        SettingsPanel &panel = freshPanel();
        auto *field = test::named<QLineEdit>(&panel, QStringLiteral("upload-secret-key"));
        QCOMPARE(field->text(), mask);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        panel.onApplyClicked();
        QCOMPARE(c.s3SecretKey(), QStringLiteral("s3cr3t"));
        // The secret is back from the getter as it was set, but its plain text must not appear
        // anywhere in the config file.
        QVERIFY(!test::configBytes().contains("s3cr3t"));

        field->selectAll();
        for (const QChar bullet : mask) { // a user whose secret is eight bullets types it
            // The event has no key code and only carries the bullet as text, which is enough for a
            // line edit to insert it. The first one replaces the selected mask, the rest are added
            // after it.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(bullet));
            QApplication::sendEvent(field, &key);
        }
        // The field now looks just as it did when untouched, yet this time the content was typed.
        // The page therefore has to remember that the field was edited; comparing its text with
        // the mask would keep "s3cr3t".
        QCOMPARE(field->text(), mask);
        panel.onApplyClicked();
        QCOMPARE(c.s3SecretKey(), mask);

        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QString());
        panel.onApplyClicked();
        QCOMPARE(c.s3SecretKey(), QString());
        // With no secret stored a new panel leaves the field empty, so the mask shows only when
        // there is something behind it.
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
        // An automation grant that still has ten minutes to run. After the confirmed reset it must
        // be 0, which means the grant has ended and not only that its default length was restored.
        c.setMcpAutomationArmedUntil(QDateTime::currentSecsSinceEpoch() + 600);
        c.setTheme(QStringLiteral("dark"));
        c.setJpgQuality(55);
        c.setS3SecretKey(QStringLiteral("keep-or-not"));
        // The entry must really exist before the reset. If this failed and was not checked, the
        // later test that it is gone would pass without the reset doing anything.
        QVERIFY(AutoStart::setEnabled(true));
        SettingsPanel &panel = freshPanel();
        QSignalSpy hotkeys(&panel, &SettingsPanel::hotkeysChanged);

        const QByteArray before = test::configBytes();
        bool asked = false;
        // Declines the question. The file, the autostart entry, the secret and the hotkey signal
        // are then checked one by one, since the secret and the autostart entry may not show as a
        // difference in the file.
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
        // The reset takes effect as soon as it is confirmed; no Apply follows in this test.
        QCOMPARE(c.theme(), QStringLiteral("light"));
        QCOMPARE(c.jpgQuality(), 90);
        QCOMPARE(c.s3SecretKey(), QString());
        QVERIFY(!AutoStart::isEnabled());
        QCOMPARE(c.aiProfiles().size(), 1);
        QCOMPARE(c.networkProxy(), proxy);
        QVERIFY(c.mcpAllowRecording());
        QCOMPARE(c.screenshotDirCapGb(), 7);
        // The two permissions the user had switched off stay off, while the screenshot permission,
        // which was not switched off, stays on. A reset must not grant something the user had
        // refused.
        QVERIFY(!c.mcpAllowDelete());
        QVERIFY(!c.mcpAutomationAlwaysAllow());
        QVERIFY(c.mcpAllowScreenshot());
        QCOMPARE(c.mcpAutomationArmedUntil(), 0);
        QCOMPARE(c.captureRegionHotkey(), QKeySequence(QStringLiteral("F6")));
        // Counts the declined reset as well: nothing came from that one, and the confirmed one
        // announces the hotkeys exactly once.
        QCOMPARE(hotkeys.size(), 1);
        // The page shows the factory values at once.
        QVERIFY(test::named<QAbstractButton>(&panel, QStringLiteral("theme-light"))->isChecked());
        QCOMPARE(test::named<QSlider>(&panel, QStringLiteral("capture-jpg-quality"))->value(), 90);
        // The file must state the refusal itself, so the permission is still off when the settings
        // are read again.
        QCOMPARE(test::fileValue(QStringLiteral("ai/mcpAllowDelete")).toString(), QStringLiteral("false"));
        c.setMcpAllowDelete(true);
        c.setMcpAutomationAlwaysAllow(true);
        c.setMcpAllowRecording(false);
        c.setScreenshotDirCapGb(2);
        c.setAiProfiles({});
        c.setNetworkProxy(ConfigManager::NetworkProxySettings{});
    }

    // Reset does exactly what its question says: every setting takes the value of a new
    // installation, but the ones it names as kept (the AI permissions among them) and the
    // program's own state; a factory key a workflow holds stays free, and the workflow
    // keeps it.
    void resetRestoresExactlyWhatItsQuestionSays()
    {
        ConfigManager &c = ConfigManager::instance();
        test::FakeWorkflows flows;
        flows.add(QStringLiteral("整理截图"));
        // F7 is the factory key for pasting as a pin. The line below moves that action to another
        // key, so there is no conflict yet; the reset then finds its factory key taken by the
        // workflow.
        flows.items[0].hotkey = QStringLiteral("F7");
        c.setPasteAsPinHotkey(QKeySequence(QStringLiteral("Ctrl+Shift+P")));
        c.setMcpAutomationArmDefaultSecs(90);
        c.setOcrEnginePublicKey(QStringLiteral("RWQ-some-key"));
        c.setRecordingShowCursor(false);
        c.setMcpAllowRecording(true);
        c.setMcpAllowWhileLocked(true);
        c.setScreenshotDirCapGb(7);
        c.setPinDefaultOpacity(40);
        SettingsPanel &panel = freshPanel();
        QString question;
        // Has to be prepared before the reset, because the message appears during the call. It
        // copies the text of the question and confirms it.
        test::readNextMessage(&question, true);
        panel.onResetDefaultsClicked();

        // What the question names as kept (and the state the program keeps for itself).
        const QStringList kept{QStringLiteral("ai/mcpAllowScreenshot"), QStringLiteral("ai/mcpAllowDelete"),
                               QStringLiteral("ai/mcpAutoLaunchGui"), QStringLiteral("ai/mcpAllowAutomation"),
                               QStringLiteral("ai/mcpKeepAiShotsInHistory"),
                               QStringLiteral("ai/mcpAllowRecording"), QStringLiteral("ai/mcpAllowWhileLocked"),
                               QStringLiteral("recording/showCursor"), QStringLiteral("history/screenshotDirCapGb"),
                               QStringLiteral("hotkey/pasteAsPin"), QStringLiteral("capture/lastRegion"),
                               QStringLiteral("mcp/guidanceDismissedSignature")};
        // Checks that the question names the pointer setting, the permission while locked, the
        // folder limit and the workflows with their hotkeys. These are kept, so the user has to be
        // told before agreeing.
        QVERIFY2(question.contains(QStringLiteral("录屏时是否录入鼠标指针")) && question.contains(QStringLiteral("锁屏时也允许"))
                     && question.contains(QStringLiteral("截图目录上限")) && question.contains(QStringLiteral("操作流和它们的快捷键")),
                 qPrintable(question));
        // The folder is new and empty, so there is no config.ini in it and the values read from
        // that path are those of a new installation. The test thus carries no list of factory
        // values that would need updating with each new setting.
        QTemporaryDir fresh;
        QHash<QString, QVariant> factory;
        for (const auto &[key, value] : ConfigManager::readAsAtStart(fresh.filePath(QStringLiteral("config.ini"))).values)
            factory.insert(key, value);
        QStringList differ;
        // Goes through every current setting and collects the differences instead of stopping at
        // the first, so a failure names them all. A key the factory values lack gives an invalid
        // value and is reported as well, unless it is on the kept list. A new setting that Reset
        // forgets therefore shows up here by itself.
        for (const auto &[key, value] : c.currentValues())
            if (factory.value(key) != value && !kept.contains(key))
                differ.append(key + QStringLiteral(" = ") + value.toString());
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u'\n')));
        QVERIFY(c.mcpAllowRecording());
        QVERIFY(c.mcpAllowWhileLocked());
        QVERIFY(!c.recordingShowCursor());
        QCOMPARE(c.screenshotDirCapGb(), 7);
        // F7 stays the workflow's; the page says why its row has no key.
        QCOMPARE(c.pasteAsPinHotkey(), QKeySequence());
        QCOMPARE(flows.items[0].hotkey, QStringLiteral("F7"));
        // The action is left without a key, so the message on the page has to name F7; otherwise
        // the empty row would have no explanation.
        QVERIFY2(panel.inlineToastLabel()->text().contains(QStringLiteral("F7")), qPrintable(panel.inlineToastLabel()->text()));
        c.setMcpAllowRecording(false);
        c.setMcpAllowWhileLocked(false);
        c.setRecordingShowCursor(true);
        c.setScreenshotDirCapGb(2);
        c.setPasteAsPinHotkey(QKeySequence(QStringLiteral("F7")));
    }

    // Reset, then OK, as a user closes the window after it: the file holds what a new
    // installation in this session holds — the session's language, and the folder limit
    // as it was (2, the value of a new installation), however far the page was built.
    void resetThenOkInAnEnglishSession()
    {
        ConfigManager &c = ConfigManager::instance();
        // qgetenv gives a null array for a variable that is not set and an empty one for a
        // variable set to nothing. The guard uses that difference to remove the former and write
        // back the latter.
        const QByteArray lang = qgetenv("LANG"), language = qgetenv("LANGUAGE"), all = qgetenv("LC_ALL"),
                         messages = qgetenv("LC_MESSAGES");
        const auto restore = qScopeGuard([&] {
            for (const auto &[name, value] : {std::pair{"LANG", lang}, std::pair{"LANGUAGE", language},
                                              std::pair{"LC_ALL", all}, std::pair{"LC_MESSAGES", messages}})
                value.isNull() ? qunsetenv(name) : qputenv(name, value);
        });
        // These three take precedence over LANG when the language of messages is chosen, so they
        // are removed; otherwise the English value set below might have no effect.
        qunsetenv("LANGUAGE");
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qputenv("LANG", "en_US.UTF-8");
        c.setLanguage(QStringLiteral("en_US"));
        c.setScreenshotDirCapGb(2);
        SettingsPanel &panel = freshPanel();
        test::answerNextDialog(true);
        // The language must come out as the session's, en_US, and not as a fixed factory language.
        panel.onResetDefaultsClicked();
        QCOMPARE(c.language(), QStringLiteral("en_US"));
        // OK saves the page after the reset has already written the file. Controls still holding
        // values from before the reset, or a folder limit its control never loaded, would end up
        // in the file at this point.
        panel.onOkClicked();
        QCOMPARE(test::fileValue(QStringLiteral("ui/language")).toString(), QStringLiteral("en_US"));
        QCOMPARE(test::fileValue(QStringLiteral("history/screenshotDirCapGb")).toInt(), 2);
        QCOMPARE(test::named<QSpinBox>(&panel, QStringLiteral("screenshot-dir-cap"))->value(), 2);
    }
};

// Provides the program's main function for this class. The generated moc code is included after it
// because the class with Q_OBJECT is declared in a source file, not in a header.
VORPIX_WIDGET_TEST_MAIN(TestSettingsTransaction)
#include "tst_settingstransaction.moc"
