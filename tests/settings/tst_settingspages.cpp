// The Hotkeys, Pin and Privacy groups as a user meets them: keys recorded from key
// presses, cleared and restored, conflicts found between rows and workflows; the pin
// defaults; the privacy page's figures, the audit purge and the grant length.
#include "base/datapaths.h"
#include "capture/input/hotkeyservice.h"
#include "history/bytesize.h"
#include "history/storageservice.h"
#include "hub/hotkeytable.h"
#include "pins/pinmanager.h"
#include "pins/pinwindow.h"
#include "platform/fake/fakeplatform.h"
#include "platform/filereveal.h"
#include "settings/hotkeyrows_p.h"
#include "settings/settingspanel.h"
#include "settingstest.h"
#include "widgets/badge.h"
#include "widgets/kbd.h"
#include "widgets/switch.h"
#include "widgettest.h"
#include "workflow/workflowstore.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QScrollArea>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

using namespace vorpix;

namespace {

// Hands out the connection that StorageService opened under its own name, so rows written here and
// rows the service reads are in one database. It needs initTestCase to have run first.
QSqlDatabase db()
{
    return QSqlDatabase::database(StorageService::dbConnectionName());
}

// Writes the row with plain SQL and stores the hotkey text exactly as given, neither trimmed nor
// normalised. The tests rely on this to put texts such as "ctrl+f6" or " F6 " before the page.
// Returns false when the insert fails.
bool addWorkflow(const QString &name, const QString &hotkey)
{
    QSqlQuery q(db());
    q.prepare(QStringLiteral("INSERT INTO workflows(name, steps_json, created_at, updated_at, hotkey) "
                             "VALUES(?, '[]', datetime('now'), datetime('now'), ?)"));
    q.addBindValue(name);
    q.addBindValue(hotkey);
    return q.exec();
}

// `count` shots, the first `favourites` of them starred.
// `count` shots: the first `favourites` starred, the next `byAi` taken by an AI client.
bool addShots(int count, int favourites, int byAi = 0)
{
    QSqlDatabase d = db();
    // A single transaction spans the whole batch, so the 150 rows of the largest case cost one
    // commit. It covers the query below because both use the same connection.
    d.transaction();
    QSqlQuery q(d);
    // The four placeholders are filename, path, pinned and by_ai, in that order. After each exec()
    // the positional binding starts again at the first one, so the loop binds four values per
    // round in the same order.
    q.prepare(QStringLiteral("INSERT INTO shots (filename, path, width, height, size_bytes, format, sha256, created_at, "
                             "pinned, by_ai) VALUES (?, ?, 1, 1, 1, 'png', 'h', datetime('now'), ?, ?)"));
    for (int i = 0; i < count; ++i) {
        q.addBindValue(QStringLiteral("stat_%1.png").arg(i));
        q.addBindValue(QStringLiteral("/nowhere/stat_%1.png").arg(i));
        q.addBindValue(i < favourites ? 1 : 0);
        // The two ranges never overlap. With count 150, favourites 10 and byAi 100, rows 0 to 9
        // are starred, 10 to 109 are by AI, and the 40 rows from 110 on are neither.
        q.addBindValue(i >= favourites && i < favourites + byAi ? 1 : 0);
        if (!q.exec())
            return false;
    }
    return d.commit();
}

// The object name is the prefix plus the row's key, for example "hotkey-captureRegion". The same
// key after "hotkey-status-", "hotkey-clear-" or "hotkey-reset-" reaches the other parts of that
// row.
QPushButton *hotkeyButton(SettingsPanel &panel, const QString &row)
{
    return test::named<QPushButton>(&panel, QStringLiteral("hotkey-") + row);
}

using Press = QPair<Qt::Key, Qt::KeyboardModifiers>;

// Clicks a row's key button and presses the keys, as a user records a hotkey.
void record(SettingsPanel &panel, const QString &row, const QList<Press> &presses)
{
    QPushButton *button = hotkeyButton(panel, row);
    // The click starts the recording. The presses then go straight to the button, without
    // releases, so a recording has to end on the press itself. With an empty list the row is left
    // recording, which recording() makes use of.
    button->click();
    for (const Press &p : presses)
        QTest::keyPress(button, p.first, p.second);
}

QString statusOf(SettingsPanel &panel, const QString &row)
{
    return test::named<QLabel>(&panel, QStringLiteral("hotkey-status-") + row)->text();
}

} // namespace

// Each test works on panels from freshPanel(), while ConfigManager, StorageService and the fake
// platform are process-wide and outlive the test. Tests therefore put back the settings they
// change in their last lines; cleanup() resets just the tables, the audit, the pin sessions and
// the language.
class TestSettingsPages : public test::SettingsPanelTest {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. The helpers above insert straight into the shots and workflows
    // tables, so both stores must be ready before the first of them is called.
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        QVERIFY(WorkflowStore::instance().initialize());
    }
    // Qt Test calls this after each test function and after each data row, so the rows of
    // conflicts() or historyStat() never see one another's workflows or shots.
    void cleanup()
    {
        // The panel goes first, so that no page from this test is still there to react while the
        // tables are emptied.
        m_panel.reset();
        QSqlQuery(db()).exec(QStringLiteral("DELETE FROM workflows"));
        QSqlQuery(db()).exec(QStringLiteral("DELETE FROM shots"));
        StorageService::instance().clearMcpAudit();
        StorageService::instance().clearPinSessions();
        // countSuffixes() switches to English, and the other tests compare Chinese texts.
        ConfigManager::instance().setLanguage(QStringLiteral("zh_CN"));
    }

    // Key presses while a row records: modifiers alone keep it recording, the first
    // other key ends it; Esc gives back what was shown, Backspace and Delete clear the
    // row, and keys typing or everyday work needs are refused with the reason, the row
    // keeping its key. Apply stores what the button shows.
    void recording_data()
    {
        QTest::addColumn<QList<Press>>("presses");
        QTest::addColumn<QString>("shown");
        // The button shows the key in this desktop's names and the config gives it in Qt's
        // portable form, so the two can differ: "Super+Alt+F" is shown where "Meta+Alt+F" is
        // stored. A cleared row shows "未设置" and stores an empty text.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("refusal"); // the start of what the page says, for a refused key
        // Each press carries the modifiers held at that moment, the pressed modifier included. The
        // first two presses must leave the row recording; the result comes from the third, where K
        // arrives with both.
        QTest::newRow("Ctrl, Shift, then K with both")
            << QList<Press>{{Qt::Key_Control, Qt::ControlModifier},
                            {Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier},
                            {Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier}}
            << QStringLiteral("Ctrl+Shift+K") << QStringLiteral("Ctrl+Shift+K") << QString();
        // The keypad flag must not become part of the key: the 5 of the keypad gives the same text
        // as the 5 of the top row.
        QTest::newRow("Ctrl+Alt+keypad 5") << QList<Press>{{Qt::Key_5, Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier}}
                                           << QStringLiteral("Ctrl+Alt+5") << QStringLiteral("Ctrl+Alt+5") << QString();
        QTest::newRow("Super+Alt+F") << QList<Press>{{Qt::Key_F, Qt::MetaModifier | Qt::AltModifier}}
                                     << QStringLiteral("Super+Alt+F") << QStringLiteral("Meta+Alt+F") << QString();
        // Esc cancels a recording when pressed alone. With Alt and Shift held it is a key like any
        // other and gets recorded.
        QTest::newRow("Alt+Shift+Esc") << QList<Press>{{Qt::Key_Escape, Qt::AltModifier | Qt::ShiftModifier}}
                                       << QStringLiteral("Alt+Shift+Esc") << QStringLiteral("Alt+Shift+Esc") << QString();
        // F6 is the key that recording() stores before it builds the panel, so it is what a
        // cancelled or refused recording has to come back to.
        QTest::newRow("Esc") << QList<Press>{{Qt::Key_Escape, Qt::NoModifier}} << QStringLiteral("F6") << QStringLiteral("F6")
                             << QString();
        QTest::newRow("Backspace") << QList<Press>{{Qt::Key_Backspace, Qt::NoModifier}} << QStringLiteral("未设置") << QString()
                                   << QString();
        QTest::newRow("Delete") << QList<Press>{{Qt::Key_Delete, Qt::NoModifier}} << QStringLiteral("未设置") << QString()
                                << QString();
        // Shift alone does not make a letter usable as a hotkey, since it is how capitals are
        // typed. The Shift press keeps the row recording, and the refusal comes with the A.
        QTest::newRow("Shift+A types a capital")
            << QList<Press>{{Qt::Key_Shift, Qt::ShiftModifier}, {Qt::Key_A, Qt::ShiftModifier}} << QStringLiteral("F6")
            << QStringLiteral("F6") << QStringLiteral("Shift+A 是打字和日常操作要按的键");
        QTest::newRow("Space") << QList<Press>{{Qt::Key_Space, Qt::NoModifier}} << QStringLiteral("F6") << QStringLiteral("F6")
                               << QStringLiteral("Space 是打字和日常操作要按的键");
        // Here the modifier would be enough but the combination is in daily use, so the reason
        // names the action it stands for instead of speaking of typing.
        QTest::newRow("Ctrl+C") << QList<Press>{{Qt::Key_C, Qt::ControlModifier}} << QStringLiteral("F6") << QStringLiteral("F6")
                                << QStringLiteral("Ctrl+C 是各个程序日常要用的「复制」");
        QTest::newRow("Alt+Tab") << QList<Press>{{Qt::Key_Tab, Qt::AltModifier}} << QStringLiteral("F6") << QStringLiteral("F6")
                                 << QStringLiteral("Alt+Tab 是各个程序日常要用的「切换窗口」");
    }
    // Plays the presses in two parts, all but the last and then the last, to check the prompt in
    // between. After that it follows the result from the button through Apply and the config into
    // a second panel.
    void recording()
    {
        // The alias Press is needed here: written out, the comma inside QPair<...> would split the
        // macro's arguments.
        QFETCH(QList<Press>, presses);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QFETCH(QString, refusal);
        // Set before the panel is built, because the panel takes its keys from the config when it
        // loads.
        ConfigManager::instance().setCaptureRegionHotkey(QKeySequence(Qt::Key_F6));
        SettingsPanel &panel = freshPanel();
        QPushButton *button = hotkeyButton(panel, QStringLiteral("captureRegion"));
        QCOMPARE(button->text(), QStringLiteral("F6"));
        // For a row with one press this list is empty, so record() just clicks the button and the
        // prompt is checked before any key arrives.
        record(panel, QStringLiteral("captureRegion"), presses.mid(0, presses.size() - 1));
        QCOMPARE(button->text(), QStringLiteral("按下组合键…（Esc 取消）")); // still recording
        QTest::keyPress(button, presses.last().first, presses.last().second);
        QCOMPARE(button->text(), shown);
        // Recording grabs the keyboard for the button. However it ends, by a key, a cancel, a
        // clear or a refusal, the grab must be gone, or the other widgets would get no key
        // presses.
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
        if (!refusal.isEmpty()) {
            // The panel is not shown in this test, so isVisible() would be false whatever the
            // label does. isVisibleTo() asks whether the label would show if the panel did.
            QVERIFY(panel.inlineToastLabel()->isVisibleTo(&panel));
            QVERIFY2(panel.inlineToastLabel()->text().contains(refusal), qPrintable(panel.inlineToastLabel()->text()));
        }
        panel.onApplyClicked();
        QCOMPARE(ConfigManager::instance().captureRegionHotkey().toString(QKeySequence::PortableText), stored);
        // A second panel reads the key back from the config, so this also catches a text that was
        // right on the first button but did not survive being stored and loaded.
        QCOMPARE(hotkeyButton(freshPanel(), QStringLiteral("captureRegion"))->text(), shown);
        // Other tests expect the region row to start at F6.
        ConfigManager::instance().setCaptureRegionHotkey(QKeySequence(Qt::Key_F6));
    }

    // Restore gives back the factory key (or clears a row that has none); a key
    // recorded after a clear takes the clear's place; Cancel shows the stored keys.
    void restoreClearAndCancel()
    {
        SettingsPanel &panel = freshPanel();
        QPushButton *region = hotkeyButton(panel, QStringLiteral("captureRegion"));
        // The new key is pending on the page and not applied. The restore button has to replace
        // this pending key, not just the stored one.
        record(panel, QStringLiteral("captureRegion"), {{Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier}});
        QCOMPARE(region->text(), QStringLiteral("Ctrl+Alt+Q"));
        test::named<QPushButton>(&panel, QStringLiteral("hotkey-reset-captureRegion"))->click();
        QCOMPARE(region->text(), QStringLiteral("F6"));

        // Factory rows 11–14 have no key: they show "未设置", and their restore clears.
        for (const char *row : {"activeWindow", "scrollCapture", "ocr", "lastRegion"}) {
            QCOMPARE(hotkeyButton(panel, QLatin1String(row))->text(), QStringLiteral("未设置"));
            QCOMPARE(statusOf(panel, QLatin1String(row)), QStringLiteral("未设置"));
            auto *reset = test::named<QPushButton>(&panel, QStringLiteral("hotkey-reset-") + QLatin1String(row));
            QCOMPARE(reset->toolTip(), QStringLiteral("恢复这条的出厂键位："));
        }
        // A row without a factory key has nothing to go back to, so restoring it after a recording
        // ends at "未设置". The empty ocrHotkey() after Apply below shows that the recorded
        // Ctrl+Alt+O was dropped and not merely hidden.
        record(panel, QStringLiteral("ocr"), {{Qt::Key_O, Qt::ControlModifier | Qt::AltModifier}});
        test::named<QPushButton>(&panel, QStringLiteral("hotkey-reset-ocr"))->click();
        QCOMPARE(hotkeyButton(panel, QStringLiteral("ocr"))->text(), QStringLiteral("未设置"));

        // A clear followed by a recording, both before Apply. Were the clear still pending when
        // Apply runs, the row would be stored empty instead of as Shift+F10.
        test::named<QPushButton>(&panel, QStringLiteral("hotkey-clear-captureFullscreen"))->click();
        record(panel, QStringLiteral("captureFullscreen"), {{Qt::Key_F10, Qt::ShiftModifier}});
        record(panel, QStringLiteral("hidePins"), {{Qt::Key_F11, Qt::NoModifier}});
        panel.onApplyClicked();
        // A reference to the one shared instance, so the checks before and after Cancel read its
        // current values.
        const ConfigManager &c = ConfigManager::instance();
        QCOMPARE(c.captureFullscreenHotkey(), QKeySequence(QStringLiteral("Shift+F10")));
        QCOMPARE(c.hidePinsHotkey(), QKeySequence(Qt::Key_F11));
        QVERIFY(c.ocrHotkey().isEmpty());

        // One pending change of each kind, a new key and a clear. Cancel must drop both.
        record(panel, QStringLiteral("hidePins"), {{Qt::Key_F12, Qt::NoModifier}});
        test::named<QPushButton>(&panel, QStringLiteral("hotkey-clear-pasteAsPin"))->click();
        panel.onCancelClicked();
        // F11 is the key applied a few lines above, so Cancel returns to the last stored state and
        // not to the state the panel was opened with.
        QCOMPARE(hotkeyButton(panel, QStringLiteral("hidePins"))->text(), QStringLiteral("F11"));
        QCOMPARE(hotkeyButton(panel, QStringLiteral("pasteAsPin"))->text(), QStringLiteral("F7"));
        QCOMPARE(c.hidePinsHotkey(), QKeySequence(Qt::Key_F11));
        // The stored changes are undone by hand. The conflicts() rows depend on Ctrl+F6 belonging
        // to the full-screen capture.
        ConfigManager::instance().setCaptureFullscreenHotkey(QKeySequence(QStringLiteral("Ctrl+F6")));
        ConfigManager::instance().setHidePinsHotkey(QKeySequence(Qt::Key_F8));
    }

    // Rows and workflows share one key space; keys are compared as key sequences
    // (letter case and blanks do not matter) and a row by its state. As soon as a
    // conflict stands, the rows concerned say so and the banner names the actions as
    // the page shows them; Apply stores nothing.
    void conflicts_data()
    {
        QTest::addColumn<QStringList>("workflows"); // "name=hotkey"
        // An empty list leaves the region row untouched. In the same way an empty "clear" below
        // presses no clear button, and an empty "message" means that no conflict is expected.
        QTest::addColumn<QList<Press>>("regionKeys");
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("clashing"); // rows marked as in conflict
        // The two-argument arg() fills both places in one pass, so a percent sign in a name could
        // not be taken for a place marker.
        const QString owners = QStringLiteral("快捷键 %1 被多个动作占用：%2");
        // The baseline: the keys the tests start from do not clash among themselves, so a conflict
        // in a later row comes from what that row adds.
        QTest::newRow("factory") << QStringList() << QList<Press>() << QString() << QString() << QStringList();
        // Ctrl+F6 already belongs to the full-screen capture. Both rows are marked, and the
        // message lists them in table order, not with the edited row singled out.
        QTest::newRow("row 1 takes row 2's key")
            << QStringList() << QList<Press>{{Qt::Key_F6, Qt::ControlModifier}} << QString()
            << owners.arg(QStringLiteral("Ctrl+F6"), QStringLiteral("区域截图, 全屏截图"))
            << QStringList{QStringLiteral("captureRegion"), QStringLiteral("captureFullscreen")};
        // The same clash as above, but the other owner is cleared before the check. A pending
        // clear has to free its key at once, without an Apply.
        QTest::newRow("the other row cleared")
            << QStringList() << QList<Press>{{Qt::Key_F6, Qt::ControlModifier}} << QStringLiteral("captureFullscreen") << QString()
            << QStringList();
        // The lower-case text is matched as a key and the message shows it in the usual spelling.
        // A workflow has no status label in the hotkey table, so just the full-screen row is
        // marked.
        QTest::newRow("workflow ctrl+f6")
            << QStringList{QStringLiteral("周报=ctrl+f6")} << QList<Press>() << QString()
            << owners.arg(QStringLiteral("Ctrl+F6"), QStringLiteral("全屏截图, 操作流「周报」"))
            << QStringList{QStringLiteral("captureFullscreen")};
        QTest::newRow("workflow F6 with blanks")
            << QStringList{QStringLiteral("整理= F6 ")} << QList<Press>() << QString()
            << owners.arg(QStringLiteral("F6"), QStringLiteral("区域截图, 操作流「整理」"))
            << QStringList{QStringLiteral("captureRegion")};
        // The stored key of the region row is still F6 here. The check must go by the cleared
        // state on the page, which leaves the workflow as the single owner.
        QTest::newRow("workflow F6, row cleared")
            << QStringList{QStringLiteral("整理=F6")} << QList<Press>() << QStringLiteral("captureRegion") << QString()
            << QStringList();
        // A clash between workflows alone marks no row of the table, so the message is its one
        // sign. The expected text also fixes the order of the names, 乙 before 甲.
        QTest::newRow("two workflows")
            << QStringList{QStringLiteral("甲=Ctrl+Alt+1"), QStringLiteral("乙=ctrl+alt+1")} << QList<Press>() << QString()
            << owners.arg(QStringLiteral("Ctrl+Alt+1"), QStringLiteral("操作流「乙」, 操作流「甲」")) << QStringList();
        // Neither text is a key. They must not clash with each other, nor with the rows that show
        // "未设置" because they have no key.
        QTest::newRow("a workflow's text that is no key")
            << QStringList{QStringLiteral("甲=未设置"), QStringLiteral("乙=…")} << QList<Press>() << QString() << QString()
            << QStringList();
    }
    // Builds the clash from workflows and page edits, then checks its signs one by one: the layout
    // below, the detector, the banner and the row states. At the end it presses Apply to see
    // whether anything gets written.
    void conflicts()
    {
        QFETCH(QStringList, workflows);
        QFETCH(QList<Press>, regionKeys);
        QFETCH(QString, clear);
        QFETCH(QString, message);
        QFETCH(QStringList, clashing);
        // Splits at the first equals sign and keeps the blanks: "整理= F6 " gives the name "整理" and
        // the hotkey " F6 ".
        for (const QString &w : workflows)
            QVERIFY(addWorkflow(w.section(u'=', 0, 0), w.section(u'=', 1)));
        SettingsPanel &panel = freshPanel();
        // The rows under the hotkey table stay where they are as the conflict's notice
        // comes and goes.
        panel.resize(1100, 800);
        // Shown for real, unlike in most tests here, because the positions compared below exist
        // only once the layouts have run.
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel, test::scaledMs(5000)));
        // The groups may not all be there when the window appears. One that came in later would
        // move the button below and look like a jump caused by the conflict.
        QTRY_VERIFY(panel.allGroupsShown());
        // Layout changes travel as posted events, and handling one can post the next, so several
        // rounds run before the starting position is taken.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QWidget *below = test::named<QPushButton>(&panel, QStringLiteral("flow-manage"));
        QVERIFY(below);
        // Measured within the scrolled content and not the window, so a change of the scroll
        // position does not count as a move.
        const auto belowAt = [&] { return below->mapTo(panel.scrollArea()->widget(), QPoint(0, 0)); };
        const QPoint belowBefore = belowAt();
        if (!regionKeys.isEmpty())
            record(panel, QStringLiteral("captureRegion"), regionKeys);
        if (!clear.isEmpty())
            test::named<QPushButton>(&panel, QStringLiteral("hotkey-clear-") + clear)->click();
        // Delivers the layout requests that the edits caused. Without this the old position would
        // be read and the comparison would pass even if the rows were about to move.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(belowAt(), belowBefore);
        auto *banner = test::named<QLabel>(&panel, QStringLiteral("hotkey-conflict"));
        QString found;
        // Mind the sense of the result: true means that there is no conflict. In that case the
        // text handed in stays empty.
        QCOMPARE(panel.detectHotkeyConflicts(&found), message.isEmpty());
        QCOMPARE(found, message);
        // The banner reacts to edits on the page. A clash that comes from workflows alone is found
        // by the detector but not announced yet; it takes the Apply further down to bring the
        // banner up.
        QCOMPARE(banner->isVisibleTo(&panel), !message.isEmpty() && (!regionKeys.isEmpty() || !clear.isEmpty()));
        if (banner->isVisibleTo(&panel)) {
            QCOMPARE(banner->text(), message);
            // Under the page: no group's heading or control lies under it.
            const QRect view(panel.scrollArea()->viewport()->mapTo(&panel, QPoint(0, 0)),
                             panel.scrollArea()->viewport()->size());
            // Both rectangles are mapped to the panel's coordinates first; in their own parents'
            // coordinates they could not be compared.
            QVERIFY(!view.intersects(QRect(banner->mapTo(&panel, QPoint(0, 0)), banner->size())));
        }
        // Goes through the whole table and compares both ways, so a mark on a row that has no part
        // in the clash fails just as a missing mark does.
        for (const settingshotkeys::Row &row : settingshotkeys::rows()) {
            const QString key = QLatin1String(row.key);
            QCOMPARE(statusOf(panel, key) == QStringLiteral("⚠ 冲突"), clashing.contains(key));
        }

        // The pin limit has nothing to do with hotkeys, which makes it a good witness. With a
        // conflict the config file must stay the same byte for byte, so not even this valid change
        // is written; without one the 17 arrives.
        const QByteArray before = test::configBytes();
        test::named<QSpinBox>(&panel, QStringLiteral("pin-restore-limit"))->setValue(17);
        panel.onApplyClicked();
        if (message.isEmpty()) {
            QCOMPARE(test::fileValue(QStringLiteral("pin/restoreLimit")).toInt(), 17);
        } else {
            QCOMPARE(test::configBytes(), before);
            QVERIFY(banner->isVisibleTo(&panel));
        }
        ConfigManager &c = ConfigManager::instance();
        c.setPinRestoreLimit(8);
        c.setCaptureRegionHotkey(QKeySequence(Qt::Key_F6));
        c.setCaptureFullscreenHotkey(QKeySequence(QStringLiteral("Ctrl+F6")));
    }

    // Workflows with a key: one row each (the chip in this desktop's key names), a divider from the
    // second on, the count of unbound ones, and a run button naming the workflow.
    void workflowCardAndReference()
    {
        // The blanks around the first hotkey must not show on its chip, and the second hotkey is
        // nothing but blanks and counts as unbound. That makes two rows and one unbound workflow.
        QVERIFY(addWorkflow(QStringLiteral("甲"), QStringLiteral(" Ctrl+Alt+J ")));
        QVERIFY(addWorkflow(QStringLiteral("乙"), QStringLiteral("   ")));
        QVERIFY(addWorkflow(QStringLiteral("丙"), QStringLiteral("Ctrl+Alt+K")));
        SettingsPanel &panel = freshPanel();
        QWidget *page = panel.groupPage(SettingsPanel::Hotkeys);
        QStringList chips;
        // Looks for key chips inside form rows, not on the page as a whole, so that chips
        // elsewhere on the page are not taken for workflows.
        for (ui::FormRow *row : page->findChildren<ui::FormRow *>())
            for (ui::Kbd *k : row->findChildren<ui::Kbd *>())
                chips.append(k->text());
        chips.sort();
        QCOMPARE(chips, (QStringList{QStringLiteral("Ctrl+Alt+J"), QStringLiteral("Ctrl+Alt+K")}));
        QVERIFY(test::rowLabelled(page, QStringLiteral("甲")));
        QVERIFY(!test::rowLabelled(page, QStringLiteral("乙")));
        bool hint = false;
        // The hint is searched for by its full text, which fixes the count as well: the 1 is the
        // workflow 乙.
        for (QLabel *l : page->findChildren<QLabel *>())
            hint |= l->text() == QStringLiteral("还有 1 条操作流没有绑定热键。");
        QVERIFY(hint);
        // The panel does not run the workflow itself. It emits a signal with the id, and that
        // signal is what gets checked.
        QSignalSpy run(&panel, &SettingsPanel::workflowRunRequested);
        // The insert helper does not return the id, so it is looked up by name. This constructor
        // runs the query at once, hence next() without an exec().
        QSqlQuery q(QStringLiteral("SELECT id FROM workflows WHERE name = '丙'"), db());
        QVERIFY(q.next());
        const qint64 id = q.value(0).toLongLong();
        test::named<QPushButton>(page, QStringLiteral("flow-run-%1").arg(id))->click();
        QCOMPARE(run.size(), 1);
        QCOMPARE(run.first().first().toLongLong(), id);

        // The in-window reference: four groups of 11, 3, 9 and 15 keys.
        QList<int> rows;
        for (QGridLayout *grid : page->findChildren<QGridLayout *>())
            rows.append(grid->rowCount());
        // Compares the complete list in the order the grids are found, so an added grid or a
        // changed row count on this page needs a new figure here.
        QCOMPARE(rows, (QList<int>{11, 3, 9, 15}));
    }

    // The status column shows the hotkey service's answer: registered, held by another
    // program, or not set (the X11 test holds a key in a real server).
    void statusesFollowTheService()
    {
        ConfigManager &c = ConfigManager::instance();
        platform::fake::FakeHotkeys &backend = platform::fake::hotkeys();
        // The fake backend is shared by the whole process, so it is switched on for this test and
        // off again in the last line.
        backend.available = true;
        backend.heldElsewhere = {{0x76, 0}}; // F7
        // The return value lists the hotkeys that could not be registered, each as its name with
        // the key in brackets. The panel is built afterwards, so it starts from this outcome.
        QCOMPARE(app::reregisterAllHotkeys(HotkeyService::instance(), c), QStringList{QStringLiteral("钉图(F7)")});
        SettingsPanel &panel = freshPanel();
        QCOMPARE(statusOf(panel, QStringLiteral("captureRegion")), QStringLiteral("✓  已注册"));
        QCOMPARE(statusOf(panel, QStringLiteral("killSwitch")), QStringLiteral("✓  已注册"));
        QCOMPARE(statusOf(panel, QStringLiteral("pasteAsPin")), QStringLiteral("⚠ 被占用"));
        QCOMPARE(statusOf(panel, QStringLiteral("lastRegion")), QStringLiteral("未设置"));

        backend.heldElsewhere.clear();
        // Nothing in this test connects the registration to the page, so the labels are refreshed
        // by hand in the next line.
        QVERIFY(app::reregisterAllHotkeys(HotkeyService::instance(), c).isEmpty());
        panel.refreshHotkeyStatuses();
        QCOMPARE(statusOf(panel, QStringLiteral("pasteAsPin")), QStringLiteral("✓  已注册"));

        // A key typing or everyday work needs, kept by an older version: never
        // registered, and the row says why.
        c.setOcrHotkey(QKeySequence(QStringLiteral("Ctrl+V")));
        // The list stays empty although Ctrl+V was not registered: a key refused for everyday use
        // is not reported as one that failed. It shows on the page and in the isRegistered() check
        // below.
        QVERIFY(app::reregisterAllHotkeys(HotkeyService::instance(), c).isEmpty());
        // The key was set behind the panel's back. Cancel loads the stored values again, which
        // brings Ctrl+V into the row.
        panel.onCancelClicked();
        QCOMPARE(statusOf(panel, QStringLiteral("ocr")), QStringLiteral("⚠ 不能用"));
        QVERIFY2(test::named<QLabel>(&panel, QStringLiteral("hotkey-status-ocr"))->toolTip().startsWith(QStringLiteral("Ctrl+V 是各个程序日常要用的「粘贴」")),
                 qPrintable(test::named<QLabel>(&panel, QStringLiteral("hotkey-status-ocr"))->toolTip()));
        QVERIFY(!HotkeyService::instance().isRegistered(app::HkOcr));
        c.setOcrHotkey({});
        // Done while the backend still counts as available, so that no registration is left for
        // the tests that follow.
        HotkeyService::instance().unregisterAll();
        backend.available = false;
    }

    // The pin defaults: the slider's figure, a zoom the list does not offer read as
    // 100 % and kept by an Apply that did not touch it, and a confirmed clear of the
    // saved sessions that leaves open pins open.
    void pinDefaultsAndSessions()
    {
        ConfigManager &c = ConfigManager::instance();
        // 125 is not among the choices of the combo box, so the page has to show something other
        // than what is stored.
        c.setPinDefaultZoom(QStringLiteral("125"));
        SettingsPanel &panel = freshPanel();
        auto *zoom = test::named<QComboBox>(&panel, QStringLiteral("pin-default-zoom"));
        QCOMPARE(zoom->currentData().toString(), QStringLiteral("100"));
        auto *opacity = test::named<QSlider>(&panel, QStringLiteral("pin-default-opacity"));
        opacity->setValue(35);
        QCOMPARE(test::rowLabelled(&panel, QStringLiteral("默认透明度"))->findChildren<QLabel *>(QStringLiteral("HintLabel")).last()->text(),
                 QStringLiteral("35%"));
        panel.onApplyClicked();
        QCOMPARE(test::fileValue(QStringLiteral("pin/defaultOpacity")).toInt(), 35);
        // The box shows 100 while the file keeps 125. Apply must not write the value shown for a
        // setting the user did not touch, or opening the page and pressing Apply would change the
        // zoom.
        QCOMPARE(test::fileValue(QStringLiteral("pin/defaultZoom")).toString(), QStringLiteral("125"));
        c.setPinDefaultOpacity(100);
        c.setPinDefaultZoom(QStringLiteral("100"));

        c.setPinSaveSessionOnExit(true);
        std::unique_ptr<PinManager> pins(new PinManager);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        PinWindow *pin = pins->createPin(QPixmap::fromImage(image), QString(), QString());
        QVERIFY(pin);
        QCOMPARE(pins->saveLayoutNow(), 1);
        // The saved session may reach the database a little after saveLayoutNow() returns, so the
        // count is waited for.
        QTRY_COMPARE(StorageService::instance().pinSessionStats().count, 1);
        panel.refreshPinSessionStat();
        auto *stat = test::named<QLabel>(&panel, QStringLiteral("pin-session-stat"));
        // The text ends in the time of writing, which differs with each run, so the comparison
        // stops before it.
        QVERIFY2(stat->text().startsWith(QStringLiteral("当前已保存会话：1 张 · 上次写入 ")), qPrintable(stat->text()));
        auto *clear = test::named<QPushButton>(&panel, QStringLiteral("pin-clear-sessions"));
        // The answer is arranged before the click because the question is asked while click() is
        // still running. Declining must leave the saved session alone.
        test::answerNextDialog(false);
        clear->click();
        QCOMPARE(StorageService::instance().pinSessionStats().count, 1);
        // Without this flag, a clear that skipped the question would pass the checks below just as
        // well.
        bool asked = false;
        test::answerNextDialog(true, &asked);
        clear->click();
        QVERIFY(asked);
        QCOMPARE(StorageService::instance().pinSessionStats().count, 0);
        QCOMPARE(stat->text(), QStringLiteral("当前没有已保存的会话"));
        // Clearing removes the saved sessions from the database. The pin on the screen stays with
        // the manager and remains visible.
        QCOMPARE(pins->livePins().size(), 1);
        QVERIFY(pin->isVisible());
        pins->closeAll(false);
    }

    // Where the data lives: a file shows its size alone, a folder its size and file
    // count (subfolders included), a missing place "尚未创建".
    void privacySizes()
    {
        QTemporaryDir shots;
        // 3000 and 1500 bytes make 4500, which divided by 1024 is 4.39 and shows as "4.4 KB". The
        // second file lies two folders down, so the figure is right only if subfolders are walked.
        QVERIFY(test::writeFile(shots.filePath(QStringLiteral("a.png")), QByteArray(3000, 'a')));
        QVERIFY(QDir(shots.path()).mkpath(QStringLiteral("2026/03")));
        QVERIFY(test::writeFile(shots.filePath(QStringLiteral("2026/03/b.png")), QByteArray(1500, 'b')));
        ConfigManager &c = ConfigManager::instance();
        c.setDefaultDir(shots.path());
        SettingsPanel &panel = freshPanel();
        QWidget *page = panel.groupPage(SettingsPanel::Privacy);
        // The page is captured by reference because it is pointed at a second panel's page further
        // down, and both helpers must follow it there.
        auto sizeOf = [&page](const QString &label) { return test::inRow<ui::Badge>(page, label)->text(); };
        auto countOf = [&page](const QString &label) {
            return test::rowLabelled(page, label)->findChildren<QLabel *>(QStringLiteral("HintLabel")).last()->text();
        };
        QTRY_COMPARE(sizeOf(QStringLiteral("截图目录")), QStringLiteral("4.4 KB")); // measured on a worker
        // The folders 2026 and 03 do not count as files. No waiting is needed here, because the
        // size has already arrived by this point.
        QCOMPARE(countOf(QStringLiteral("截图目录")), QStringLiteral("2 个文件"));
        QCOMPARE(sizeOf(QStringLiteral("数据库")), bytesize::forDisplay(QFileInfo(StorageService::instance().dbPath()).size()));
        QCOMPARE(countOf(QStringLiteral("数据库")), QString());

        // The folder is named but not made. Showing its size must say so, with no file count
        // beside it.
        c.setDefaultDir(shots.filePath(QStringLiteral("not yet")));
        SettingsPanel &again = freshPanel();
        page = again.groupPage(SettingsPanel::Privacy);
        QTRY_COMPARE(sizeOf(QStringLiteral("截图目录")), QStringLiteral("尚未创建"));
        QCOMPARE(countOf(QStringLiteral("截图目录")), QString());
        // The temporary folder is deleted when the test ends, so the setting must not keep
        // pointing at it.
        c.setDefaultDir(QString());
    }

    // The sizes follow the places without "重新统计": counted again each time the page
    // comes up, and when the history changes while it shows (a capture saved, a shot
    // deleted). So does the history line.
    void privacySizesFollowThePlaces()
    {
        QTemporaryDir shots;
        QVERIFY(test::writeFile(shots.filePath(QStringLiteral("a.png")), QByteArray(1000, 'a')));
        ConfigManager::instance().setDefaultDir(shots.path());
        SettingsPanel &panel = freshPanel();
        QWidget *page = panel.groupPage(SettingsPanel::Privacy);
        const auto countOf = [&page](const QString &label) {
            return test::rowLabelled(page, label)->findChildren<QLabel *>(QStringLiteral("HintLabel")).last()->text();
        };
        panel.show();
        QTRY_COMPARE(countOf(QStringLiteral("截图目录")), QStringLiteral("1 个文件"));

        // Files come while the page is away (the hub shows another page).
        panel.hide();
        // The files are written straight to the disk, without telling the application. Showing the
        // page again is therefore what has to start a new count, from 1 to 3.
        QVERIFY(test::writeFile(shots.filePath(QStringLiteral("b.png")), QByteArray(1000, 'b')));
        QVERIFY(test::writeFile(shots.filePath(QStringLiteral("c.png")), QByteArray(1000, 'c')));
        panel.show();
        QTRY_COMPARE(countOf(QStringLiteral("截图目录")), QStringLiteral("3 个文件"));

        // A capture kept while the page shows.
        QVERIFY(test::writeFile(shots.filePath(QStringLiteral("d.png")), QByteArray(1000, 'd')));
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        // This call changes the history while the page is visible, and that is what makes the page
        // count again; the panel is neither hidden nor refreshed by hand.
        const qint64 id = StorageService::instance().insertShot(QPixmap::fromImage(image), shots.filePath(QStringLiteral("d.png")),
                                                                QString(), QStringLiteral("screenshot"));
        QVERIFY(id > 0);
        QTRY_COMPARE(countOf(QStringLiteral("截图目录")), QStringLiteral("4 个文件"));
        QLabel *line = nullptr;
        // The hint labels share one object name, so the history line is picked by the way its text
        // begins.
        for (QLabel *l : page->findChildren<QLabel *>(QStringLiteral("HintLabel")))
            line = l->text().startsWith(QStringLiteral("当前 ")) ? l : line;
        QVERIFY(line);
        QVERIFY2(line->text().startsWith(QStringLiteral("当前 %1 张").arg(StorageService::instance().totalCount())),
                 qPrintable(line->text()));
        QVERIFY(StorageService::instance().deleteShot(id));
        ConfigManager::instance().setDefaultDir(QString());
    }

    // The Open button of a folder not made yet makes it and opens it; one that cannot
    // be made is said so on the page, and nothing opens.
    void privacyOpenMakesAMissingFolder()
    {
        QTemporaryDir shots;
        // Two levels are missing, so making the folder has to create its parent too.
        const QString missing = shots.filePath(QStringLiteral("not yet/shots"));
        ConfigManager::instance().setDefaultDir(missing);
        SettingsPanel &panel = freshPanel();
        QWidget *page = panel.groupPage(SettingsPanel::Privacy);
        platform::fake::FakeShell &shell = platform::fake::shell();
        // Assigning a new object clears what earlier tests opened. The reference stays valid,
        // since the shared object is overwritten and not replaced.
        shell = platform::fake::FakeShell();
        auto *open = test::named<QPushButton>(page, QStringLiteral("打开 截图目录"));
        QVERIFY(open);
        open->click();
        QVERIFY(QFileInfo(missing).isDir());
        // Comparing the whole list shows that the folder was opened exactly once and by its
        // absolute path.
        QCOMPARE(shell.opened, QStringList{QFileInfo(missing).absoluteFilePath()});
        // The badge has to change from "尚未创建" to the size of an empty folder, so the place is
        // measured again after it was made.
        QTRY_COMPARE(test::inRow<ui::Badge>(page, QStringLiteral("截图目录"))->text(), QStringLiteral("0 B"));

        // Below a file, no folder can be made.
        QVERIFY(test::writeFile(shots.filePath(QStringLiteral("a file")), QByteArray("x")));
        // A part of the path is a regular file, so creating the folder fails whatever rights the
        // test runs with. Taking away write permission would not stop a run as root.
        const QString impossible = shots.filePath(QStringLiteral("a file/shots"));
        ConfigManager::instance().setDefaultDir(impossible);
        SettingsPanel &again = freshPanel();
        page = again.groupPage(SettingsPanel::Privacy);
        shell = platform::fake::FakeShell();
        test::named<QPushButton>(page, QStringLiteral("打开 截图目录"))->click();
        // Checked together with the message: a folder that could not be made must not be handed to
        // the desktop either.
        QVERIFY(shell.opened.isEmpty());
        QVERIFY(again.inlineToastLabel()->isVisibleTo(&again));
        QVERIFY2(again.inlineToastLabel()->text().startsWith(QStringLiteral("✗ 截图目录还不存在，也没能建立：")),
                 qPrintable(again.inlineToastLabel()->text()));
        QVERIFY2(again.inlineToastLabel()->text().contains(QStringLiteral("a file/shots")),
                 qPrintable(again.inlineToastLabel()->text()));
        shell = platform::fake::FakeShell();
        ConfigManager::instance().setDefaultDir(QString());
    }

    // Each place's Open button shows it; where nothing on the desktop opens a folder
    // (no file manager) the user is told its path, as the tray's and the History's
    // buttons do; the clipboard keeps what the user copied.
    void privacyOpenWithoutAFileManager()
    {
        QTemporaryDir shots;
        ConfigManager::instance().setDefaultDir(shots.path());
        // The log folder is made beforehand so that each of the three places exists. A missing one
        // would bring in the making of folders, which another test covers.
        QVERIFY(QDir().mkpath(datapaths::appDataDir() + QStringLiteral("/logs")));
        SettingsPanel &panel = freshPanel();
        QWidget *page = panel.groupPage(SettingsPanel::Privacy);
        platform::fake::FakeShell &shell = platform::fake::shell();
        shell = platform::fake::FakeShell();
        // Set after the reset above, which would otherwise overwrite it.
        shell.handlerAvailable = false;
        QStringList told;
        // The handler is process-wide but writes into a local list, so it has to be removed before
        // this function ends.
        setRevealFailureHandler([&told](const QString &path) { told << path; });
        QGuiApplication::clipboard()->setText(QStringLiteral("what the user copied"));
        // Two of the places are folders and the third is a file; for the database the path of the
        // file itself is expected, not that of its folder.
        for (const auto &[label, path] :
             {std::pair{QStringLiteral("截图目录"), QFileInfo(ConfigManager::instance().effectiveSaveDir()).absoluteFilePath()},
              std::pair{QStringLiteral("日志目录"), QFileInfo(datapaths::appDataDir() + QStringLiteral("/logs")).absoluteFilePath()},
              std::pair{QStringLiteral("数据库"), QFileInfo(StorageService::instance().dbPath()).absoluteFilePath()}}) {
            auto *open = test::named<QPushButton>(page, QStringLiteral("打开 ") + label);
            QVERIFY2(open, qPrintable(label));
            // Emptied before each click, so the comparison also proves that one click gives one
            // message.
            told.clear();
            open->click();
            QCOMPARE(told, QStringList{path});
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("what the user copied"));
        }
        setRevealFailureHandler({});
        shell = platform::fake::FakeShell();
        ConfigManager::instance().setDefaultDir(QString());
    }

    // The history line counts favourites and the AI clients' shots apart (they have a
    // limit of their own) and uses the capacity shown, applied or not; the room never
    // goes below zero.
    void historyStat_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("favourites");
        QTest::addColumn<int>("byAi");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("text");
        // The chained arg() calls each fill the lowest marker left, so the numbers go in as total,
        // favourites, counted, room.
        const QString line = QStringLiteral("当前 %1 张（其中 %2 张已收藏）· 计入上限的 %3 张 · 距离上限还有 %4 张");
        // 130 counted shots against a limit of 100 would leave -30; the line has to say 0.
        QTest::newRow("over the limit") << 130 << 0 << 0 << 100 << line.arg(130).arg(0).arg(130).arg(0);
        QTest::newRow("favourites only") << 5 << 5 << 0 << 100 << line.arg(5).arg(5).arg(0).arg(100);
        // 50 shots less 10 favourites leave 40 that count, and 60 less 40 leaves room for 20.
        QTest::newRow("mixed, unapplied limit") << 50 << 10 << 0 << 60 << line.arg(50).arg(10).arg(40).arg(20);
        QTest::newRow("empty") << 0 << 0 << 0 << 100 << line.arg(0).arg(0).arg(0).arg(100);
        // Of 150 shots, 10 are favourites and 100 are by AI, so 40 count and 100 less 40 leaves
        // 60. With AI shots present the sentence is worded differently, so it is written out here.
        QTest::newRow("AI shots apart")
            << 150 << 10 << 100 << 100
            << QStringLiteral("当前 150 张（其中 10 张已收藏，100 张是 AI 客户端截的、另外计数）· 你的计入上限的 40 张 · 距离上限还有 60 张");
    }
    void historyStat()
    {
        QFETCH(int, count);
        QFETCH(int, favourites);
        QFETCH(int, byAi);
        QFETCH(int, limit);
        QFETCH(QString, text);
        // The shots are there before the panel is built, and the changed limit below is not
        // applied. The refresh has to combine the stored shots with the number in the spin box.
        QVERIFY(addShots(count, favourites, byAi));
        SettingsPanel &panel = freshPanel();
        test::named<QSpinBox>(&panel, QStringLiteral("history-capacity"))->setValue(limit);
        panel.refreshHistoryStat();
        QWidget *page = panel.groupPage(SettingsPanel::Privacy);
        QStringList lines;
        for (QLabel *l : page->findChildren<QLabel *>(QStringLiteral("HintLabel")))
            lines.append(l->text());
        QVERIFY2(lines.contains(text), qPrintable(lines.join(u'\n')));
    }

    // The audit line and the purge: the retention shown (not yet applied) decides what
    // goes, the stored retention stays until Apply.
    void auditStatAndPurge()
    {
        StorageService &store = StorageService::instance();
        const QDateTime now = QDateTime::currentDateTime();
        SettingsPanel &panel = freshPanel();
        QWidget *page = panel.groupPage(SettingsPanel::Privacy);
        // The line has two forms, one with a count and one for an empty audit, so it is found by
        // either beginning. An empty result means that neither was on the page.
        auto auditLine = [page] {
            QLabel *found = nullptr;
            for (QLabel *l : page->findChildren<QLabel *>(QStringLiteral("HintLabel")))
                if (l->text().startsWith(QStringLiteral("共 ")) || l->text().startsWith(QStringLiteral("还没有任何 MCP")))
                    found = l;
            return found ? found->text() : QString();
        };
        QCOMPARE(auditLine(), QStringLiteral("还没有任何 MCP 调用记录"));

        for (int days : {40, 10, 3}) {
            const QString tool = QStringLiteral("tool_%1").arg(days);
            QVERIFY(store.insertMcpAudit(QStringLiteral("external_mcp"), tool, QStringLiteral("{}"), QStringLiteral("ok"),
                                         QStringLiteral("auto"), {}, {})
                    > 0);
            // The record is inserted as of now and then moved back in time by its tool name, which
            // is unique for each age. This gives records of 40, 10 and 3 days.
            QSqlQuery age(db());
            age.prepare(QStringLiteral("UPDATE mcp_audit SET created_at = ? WHERE tool = ?"));
            age.addBindValue(now.addDays(-days));
            age.addBindValue(tool);
            QVERIFY(age.exec());
        }
        panel.refreshAuditStat();
        // Built from the same "now" as the stored times, so the minute matches even if the clock
        // moves on during the test.
        const QString latest = QLocale().toString(now.addDays(-3), QStringLiteral("MM-dd HH:mm"));
        QCOMPARE(auditLine(), QStringLiteral("共 3 条 · 最近一条 %1(tool_3) · 未存任何图像").arg(latest));

        const QVariant storedBefore = test::fileValue(QStringLiteral("ai/mcpAuditRetentionDays"));
        // With 7 days on the page the records of 40 and 10 days go and the one of 3 days stays: 2
        // removed, 1 left. The stored retention is compared afterwards to show that purging does
        // not save the spin box's value.
        test::named<QSpinBox>(&panel, QStringLiteral("mcp-audit-retention"))->setValue(7);
        QString said;
        // Arranged before the click, since the message appears while the click is being handled.
        test::readNextMessage(&said);
        test::named<QPushButton>(&panel, QStringLiteral("mcp-audit-purge-now"))->click();
        QVERIFY2(said.contains(QStringLiteral("清理了 2 条超过 7 天的记录")), qPrintable(said));
        QCOMPARE(store.mcpAuditStats().rows, 1);
        QCOMPARE(auditLine(), QStringLiteral("共 1 条 · 最近一条 %1(tool_3) · 未存任何图像").arg(latest));
        QCOMPARE(test::fileValue(QStringLiteral("ai/mcpAuditRetentionDays")), storedBefore);
        // The second purge finds nothing older than 7 days and must say so, rather than report
        // zero records removed.
        test::readNextMessage(&said);
        test::named<QPushButton>(&panel, QStringLiteral("mcp-audit-purge-now"))->click();
        QVERIFY2(said.contains(QStringLiteral("没有超过 7 天的记录")), qPrintable(said));

        // The bytes passed as a thumbnail are what the line reports. They need not be a real
        // image, because the audit line just counts the records that have some.
        QVERIFY(store.insertMcpAudit(QStringLiteral("external_mcp"), QStringLiteral("screenshot"), {}, {}, QStringLiteral("auto"),
                                     QByteArray("thumb"), {})
                > 0);
        panel.refreshAuditStat();
        QVERIFY2(auditLine().endsWith(QStringLiteral(" · 其中 1 条存了缩略图")), qPrintable(auditLine()));
    }

    // A grant length the list does not offer is one custom item, however often the
    // page loads; the update switch here and General's are one setting.
    // A spin box's unit reads right with its value: one pin, five pins; the suffix
    // follows the value as it changes.
    void countSuffixes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("spin");
        QTest::addColumn<int>("one");
        QTest::addColumn<QString>("oneSuffix");
        QTest::addColumn<int>("many");
        QTest::addColumn<QString>("manySuffix");
        const QString en = QStringLiteral("en_US");
        // Plain literals go into QString columns here; Qt Test turns them into a QString from
        // UTF-8, so the Chinese suffixes below work too.
        QTest::newRow("pins") << en << "pin-restore-limit" << 1 << " pin" << 5 << " pins";
        QTest::newRow("days") << en << "mcp-audit-retention" << 1 << " day" << 30 << " days";
        // The history holds at least 20: its unit is the images', not the pins'.
        QTest::newRow("images") << en << "history-capacity" << 20 << " images" << 500 << " images";
        QTest::newRow("Chinese") << "zh_CN" << "mcp-audit-retention" << 1 << " 天" << 30 << " 天";
    }
    void countSuffixes()
    {
        QFETCH(QString, language);
        QFETCH(QString, spin);
        QFETCH(int, one);
        QFETCH(QString, oneSuffix);
        QFETCH(int, many);
        QFETCH(QString, manySuffix);
        // Set before the panel is built, so that its texts are made in this language.
        ConfigManager::instance().setLanguage(language);
        SettingsPanel &panel = freshPanel();
        auto *box = test::named<QSpinBox>(&panel, spin);
        // Goes from many to one and back, so the suffix is checked after a change in each
        // direction and not just as it was when the page loaded.
        box->setValue(many);
        QCOMPARE(box->suffix(), manySuffix);
        box->setValue(one);
        QCOMPARE(box->suffix(), oneSuffix);
        QCOMPARE(box->text(), QString::number(one) + oneSuffix);
        box->setValue(many);
        QCOMPARE(box->suffix(), manySuffix);
    }

    void grantLengthAndUpdateSwitch()
    {
        ConfigManager &c = ConfigManager::instance();
        // The list does not offer 120 seconds, so the page has to add an item for it. That item is
        // included in the count of 5 below.
        c.setMcpAutomationArmDefaultSecs(120);
        SettingsPanel &panel = freshPanel();
        auto *grant = test::named<QComboBox>(&panel, QStringLiteral("mcp-arm-default-secs"));
        QCOMPARE(grant->count(), 5);
        QCOMPARE(grant->currentText(), QStringLiteral("120 秒（自定义）"));
        // Loads the page twice more, once directly and once through Cancel. An item added on each
        // load would raise the count to 6 and then 7.
        panel.loadFromConfig();
        panel.onCancelClicked();
        QCOMPARE(grant->count(), 5);
        QCOMPARE(grant->currentData().toInt(), 120);
        // The custom item carries its number as data, so Apply writes 120 back and not one of the
        // offered lengths.
        panel.onApplyClicked();
        QCOMPARE(test::fileValue(QStringLiteral("ai/mcpAutomationArmDefaultSecs")).toInt(), 120);
        c.setMcpAutomationArmDefaultSecs(300);

        auto *general = test::named<ui::Switch>(&panel, QStringLiteral("general-checkupdate"));
        auto *network = test::named<ui::Switch>(&panel, QStringLiteral("net-check-update"));
        const bool was = c.checkUpdateOnStart();
        QCOMPARE(network->isChecked(), was);
        // Each switch is moved once and the other is read, so the link is checked in both
        // directions.
        general->setChecked(!was);
        QCOMPARE(network->isChecked(), !was);
        network->setChecked(was);
        QCOMPARE(general->isChecked(), was);
        // The last change is made on the network switch, and Apply must store it. If the two
        // disagreed, the general switch could overwrite it with its old state.
        network->setChecked(!was);
        panel.onApplyClicked();
        QCOMPARE(c.checkUpdateOnStart(), !was);
        // Puts back the value found at the start, whichever it was.
        c.setCheckUpdateOnStart(was);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included here, after the class definition.
VORPIX_WIDGET_TEST_MAIN(TestSettingsPages)
#include "tst_settingspages.moc"
