// The tray menu built offscreen: every row in order with its hotkey hint, hints that
// follow the settings, the signal of each row, the update, background, theme and
// mouse-gesture rows, and the registry of hotkey rows.
#include "config/configmanager.h"
#include "hub/trayservice.h"
#include "testsupport.h"
#include "widgets/toastnotification.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidgetAction>

using namespace vorpix;

namespace {

// The visible rows of a menu: "-" for a separator, "text [hint]" for a row with a
// hotkey shown, "text >" for a submenu, "(text)" for a disabled command.
QStringList rowsOf(const QMenu *menu)
{
    // Hidden rows are skipped, so a row that exists but is not shown counts as absent. The tests
    // use this to see whether the stop row is out: it is in a fresh menu all along, but invisible.
    QStringList rows;
    for (QAction *a : menu->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator()) {
            rows.append(QStringLiteral("-"));
            continue;
        }
        QString row = a->text();
        if (a->menu())
            row += QStringLiteral(" >");
        // Both conditions count. A row can keep a shortcut and still show no hint when the flag is
        // off, and an empty shortcut has nothing to print. PortableText gives "Ctrl+F6" whatever
        // the language of the desktop, so the expected lists hold everywhere.
        if (a->isShortcutVisibleInContextMenu() && !a->shortcut().isEmpty())
            row += QStringLiteral(" [%1]").arg(a->shortcut().toString(QKeySequence::PortableText));
        // A line of text (a heading, a note) reads as its text.
        rows.append(a->isEnabled() || qobject_cast<QWidgetAction *>(a) ? row : u'(' + row + u')');
    }
    return rows;
}

// The row reached by a path of texts ("钉图会话/全部隐藏").
QAction *rowAt(QMenu *menu, const QString &path)
{
    // Walks down one menu per part: for "延时截图/3 秒后" the first part finds the submenu's row and
    // moves into its menu, the second is looked up in there. Visibility is not checked, so hidden
    // rows are found too, unlike in rowsOf().
    const QStringList parts = path.split(u'/');
    QAction *found = nullptr;
    for (const QString &part : parts) {
        found = nullptr;
        for (QAction *a : menu->actions()) {
            // Only the text before a tab is compared, so the mouse-gesture row is found as
            // "全局鼠标手势" even while it reads "全局鼠标手势\t✓". The loop does not stop at a match: of two
            // rows with the same text the last one wins.
            if (a->text().section(u'\t', 0, 0) == part)
                found = a;
        }
        // A part without a match ends the walk with null, also when the parts before it were
        // found.
        if (!found)
            return nullptr;
        // When the last part is itself a submenu, its row is what comes back, and the caller gets
        // at the submenu through menu().
        if (found->menu())
            menu = found->menu();
    }
    return found;
}

} // namespace

// The tests build their own TrayService on the stack, so rows and phases do not carry over from
// one test to the next. The settings do: ConfigManager is one shared instance, so a test that
// changes a setting others read puts it back or sets it before it builds its menu. Qt Test runs
// the slots in the order they are declared, with the matching _data() slot giving the rows.
class TestTrayService : public QObject {
    Q_OBJECT
private:
    // A member, so it is in place before initTestCase() loads the settings and stays until the
    // test object goes.
    test::ScopedDataHome m_home;
    ConfigManager &cfg() { return ConfigManager::instance(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Both calls come before a menu is built: the hints are taken from the loaded settings,
        // and the header row "Vorpix · v1.2.3" carries the application version.
        cfg().load();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    }

    // Pins the texts, order and default hints of the whole menu. A new, moved or renamed row, or a
    // changed default hotkey, has to be entered here as well.
    void menuHasEveryRowInOrder()
    {
        TrayService tray;
        // Capturing starts before buildMenu(), as the warnings about unknown hotkey names are
        // written while rows are added. One caught too late would let the check for "Tray menu ·"
        // pass.
        test::MessageCapture log;
        tray.buildMenu();
        // The list is compared whole, so the rows of the background mode must be hidden here, as
        // they are not in it.
        QCOMPARE(rowsOf(tray.menu()), (QStringList{
                                          QStringLiteral("Vorpix · v1.2.3"),
                                          QStringLiteral("-"),
                                          QStringLiteral("控制中心…"),
                                          QStringLiteral("-"),
                                          QStringLiteral("区域截图 [F6]"),
                                          QStringLiteral("全屏截图 [Ctrl+F6]"),
                                          QStringLiteral("重复上次区域"),
                                          QStringLiteral("延时截图 >"),
                                          QStringLiteral("录屏… [Ctrl+Alt+R]"),
                                          QStringLiteral("滚动截图…"),
                                          QStringLiteral("屏幕批注 [Ctrl+F7]"),
                                          QStringLiteral("从剪贴板钉图 [F7]"),
                                          QStringLiteral("-"),
                                          QStringLiteral("历史记录 [Ctrl+Alt+H]"),
                                          QStringLiteral("打开保存目录"),
                                          QStringLiteral("钉图会话 >"),
                                          QStringLiteral("-"),
                                          QStringLiteral("AI 工具"),
                                          QStringLiteral("AI 对话… [Ctrl+Alt+A]"),
                                          QStringLiteral("操作流…"),
                                          QStringLiteral("快速 OCR"),
                                          QStringLiteral("问 AI 关于…"),
                                          QStringLiteral("AI 智能标注"),
                                          QStringLiteral("-"),
                                          QStringLiteral("全局鼠标手势"),
                                          QStringLiteral("主题 >"),
                                          QStringLiteral("设置…"),
                                          QStringLiteral("关于"),
                                          QStringLiteral("快捷键"),
                                          QStringLiteral("检查更新"),
                                          QStringLiteral("-"),
                                          QStringLiteral("退出"),
                                      }));
        // rowsOf() writes a submenu only as "text >", so the contents of the two submenus are
        // compared on their own.
        QCOMPARE(rowsOf(rowAt(tray.menu(), QStringLiteral("延时截图"))->menu()),
                 (QStringList{QStringLiteral("3 秒后"), QStringLiteral("5 秒后"), QStringLiteral("10 秒后"),
                              QStringLiteral("-"), QStringLiteral("自定义...")}));
        QCOMPARE(rowsOf(rowAt(tray.menu(), QStringLiteral("钉图会话"))->menu()),
                 (QStringList{QStringLiteral("全部隐藏 [F8]"), QStringLiteral("全部显示 [F9]"), QStringLiteral("-"),
                              QStringLiteral("清空所有钉图")}));
        // Every row with an icon kind got its icon; the header shows the logo.
        QVERIFY(!rowAt(tray.menu(), QStringLiteral("区域截图"))->icon().isNull());
        QVERIFY(!tray.menu()->actions().first()->icon().isNull());
        // Empty means that the declared hotkeys either have a row in the menu or a reason for
        // having none, as "killSwitch" and "activeWindow" do.
        QVERIFY(tray.missingHotkeyRows().isEmpty());
        QVERIFY(!log.contains(QStringLiteral("Tray menu ·")));
        QVERIFY(tray.menu()->styleSheet().contains(QLatin1String("min-height: 14px")));
        // An '@' anywhere in the finished style sheet fails the test, even one inside a comment of
        // the sheet.
        QVERIFY(!tray.menu()->styleSheet().contains(u'@'));
    }

    void hintsFollowTheSettings()
    {
        TrayService tray;
        tray.buildMenu();
        // The two rows are looked up once and read again after the settings have changed. This
        // holds the menu to changing its rows in place: if a new hotkey built the menu again,
        // these pointers would no longer be the rows shown.
        QAction *region = rowAt(tray.menu(), QStringLiteral("区域截图"));
        QAction *ocr = rowAt(tray.menu(), QStringLiteral("快速 OCR"));
        cfg().setCaptureRegionHotkey({});
        cfg().setOcrHotkey(QKeySequence(QStringLiteral("Ctrl+Shift+O")));
        // QStringList::contains() compares whole strings, so plain "区域截图" is found only when the
        // hint is gone; "区域截图 [F6]" would not match.
        QVERIFY(rowsOf(tray.menu()).contains(QStringLiteral("区域截图")));
        QVERIFY(rowsOf(tray.menu()).contains(QStringLiteral("快速 OCR [Ctrl+Shift+O]")));
        cfg().setCaptureRegionHotkey(QKeySequence(QStringLiteral("Alt+F1")));
        QCOMPARE(region->shortcut(), QKeySequence(QStringLiteral("Alt+F1")));
        QVERIFY(region->isShortcutVisibleInContextMenu());
        // Besides testing that a cleared hotkey takes its hint away, these two lines put back the
        // values menuHasEveryRowInOrder() expects: no key for OCR and F6 for the region.
        cfg().setOcrHotkey({});
        cfg().setCaptureRegionHotkey(QKeySequence(QStringLiteral("F6")));
        QVERIFY(!ocr->isShortcutVisibleInContextMenu());
    }

    void rowsEmitTheirSignals_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<int>("argument"); // -1: none
        // The path serves as the name of the data row too, so a failure names the menu row.
        // SIGNAL() turns a signature into a string, which lets signals with and without an
        // argument share one column; pointers to them would have different types.
        const auto row = [](const char *path, const char *signal, int argument = -1) {
            QTest::newRow(path) << QString::fromUtf8(path) << QByteArray(signal) << argument;
        };
        row("控制中心…", SIGNAL(controlCenterRequested()));
        row("区域截图", SIGNAL(captureRegionRequested()));
        row("全屏截图", SIGNAL(captureFullscreenRequested()));
        row("重复上次区域", SIGNAL(lastRegionRequested()));
        // Two of the fixed delays are tried, to show that the seconds in the text are the seconds
        // sent: "3 秒后" sends 3, "10 秒后" sends 10.
        row("延时截图/3 秒后", SIGNAL(captureDelayedRequested(int)), 3);
        row("延时截图/10 秒后", SIGNAL(captureDelayedRequested(int)), 10);
        row("录屏…", SIGNAL(recordingRequested()));
        row("滚动截图…", SIGNAL(scrollCaptureRequested()));
        row("屏幕批注", SIGNAL(screenAnnotateRequested()));
        row("从剪贴板钉图", SIGNAL(pasteAsPinRequested()));
        row("历史记录", SIGNAL(openHistoryRequested()));
        row("打开保存目录", SIGNAL(openSaveDirRequested()));
        row("钉图会话/全部隐藏", SIGNAL(hideAllPinsRequested()));
        row("钉图会话/全部显示", SIGNAL(showAllPinsRequested()));
        row("钉图会话/清空所有钉图", SIGNAL(clearAllPinsRequested()));
        row("AI 对话…", SIGNAL(aiChatRequested()));
        row("操作流…", SIGNAL(openWorkflowsRequested()));
        row("快速 OCR", SIGNAL(quickOcrRequested()));
        row("问 AI 关于…", SIGNAL(quickAiRequested()));
        row("AI 智能标注", SIGNAL(quickAnnotateRequested()));
        row("设置…", SIGNAL(settingsRequested()));
        row("关于", SIGNAL(aboutRequested()));
        row("快捷键", SIGNAL(hotkeysRequested()));
        row("检查更新", SIGNAL(checkUpdateRequested()));
        // This row is hidden while no background mode runs, yet rowAt() finds it and trigger()
        // still sends its signal. Before setBackgroundMode() is called it has the wording for the
        // user's own desktop.
        row("停止隔离桌面", SIGNAL(stopBackgroundModeRequested()));
        row("退出", SIGNAL(quitRequested()));
    }
    void rowsEmitTheirSignals()
    {
        QFETCH(QString, row);
        QFETCH(QByteArray, signal);
        QFETCH(int, argument);
        TrayService tray;
        tray.buildMenu();
        QAction *action = rowAt(tray.menu(), row);
        // Stops here when the path leads nowhere, before the null pointer is used.
        QVERIFY(action);
        QSignalSpy spy(&tray, signal.constData());
        // A second spy watches for a region capture, so a row that sends its own signal and starts
        // a capture on top of it is caught. The check is left out for the capture row itself,
        // where both spies count the same signal.
        QSignalSpy region(&tray, &TrayService::captureRegionRequested);
        action->trigger();
        QCOMPARE(spy.size(), 1);
        if (argument >= 0)
            QCOMPARE(spy.at(0).at(0).toInt(), argument);
        if (signal != SIGNAL(captureRegionRequested()))
            QCOMPARE(region.size(), 0);
    }

    void hotkeyRegistry()
    {
        // The order of the ids is part of the comparison. An id added to the registry must be
        // added here, and it also needs a menu row or a skip reason to keep
        // menuHasEveryRowInOrder() passing.
        QCOMPARE(TrayService::declaredHotkeyIds(),
                 (QStringList{"captureRegion", "captureFullscreen", "toggleHistory", "recording", "pasteAsPin",
                              "hidePins", "restorePins", "aiChat", "killSwitch", "screenAnnotate", "activeWindow",
                              "scrollCapture", "ocr", "lastRegion"}));
        QVERIFY(TrayService::hotkeyRowSkipReason(QStringLiteral("killSwitch")).startsWith(QStringLiteral("Emergency stop")));
        QVERIFY(TrayService::hotkeyRowSkipReason(QStringLiteral("activeWindow")).startsWith(QStringLiteral("Capture the active window")));
        QVERIFY(TrayService::hotkeyRowSkipReason(QStringLiteral("captureRegion")).isEmpty());
        // An unknown id gives an empty reason just like one that has a row, so an empty answer
        // does not prove that the id exists.
        QVERIFY(TrayService::hotkeyRowSkipReason(QStringLiteral("nope")).isEmpty());

        // A row naming a key the registry lacks is still added, plainly, with a warning.
        TrayService tray;
        // The row goes into a menu of the test's own; the menu of the tray stays unbuilt, which
        // the last check of this test depends on.
        QMenu menu;
        test::MessageCapture log;
        QAction *odd = tray.addMenuRow(&menu, QStringLiteral("x"), "nope");
        QVERIFY(odd->shortcut().isEmpty());
        QVERIFY(log.contains(QStringLiteral("Tray menu · a row names a hotkey that does not exist · nope")));
        // Of the 14 declared ids, two have a skip reason, which leaves 14 - 2 = 12 without a row.
        // The "nope" row fills none of them.
        QCOMPARE(tray.missingHotkeyRows().size(), 12); // the menu itself was never built
    }

    // An empty clickSignal goes with a disabled row, where there is no click to try. A percentage
    // of -1 stands for unknown: the downloading text then shows 0%, the paused text drops the
    // number.
    void updateRowFollowsThePhase_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QByteArray>("clickSignal");
        QTest::newRow("checking") << 1 << 0 << QStringLiteral("正在检查更新…") << false << QByteArray();
        QTest::newRow("downloading") << 3 << 42 << QStringLiteral("下载更新中 42%") << false << QByteArray();
        QTest::newRow("downloading, unknown") << 3 << -1 << QStringLiteral("下载更新中 0%") << false << QByteArray();
        QTest::newRow("paused") << 4 << 40 << QStringLiteral("更新下载已暂停 40%") << true
                                << QByteArray(SIGNAL(restartUpdateRequested()));
        QTest::newRow("paused, unknown") << 4 << -1 << QStringLiteral("更新下载已暂停") << true
                                         << QByteArray(SIGNAL(restartUpdateRequested()));
        QTest::newRow("ready") << 5 << 100 << QStringLiteral("重启更新 ✓") << true
                               << QByteArray(SIGNAL(restartUpdateRequested()));
        QTest::newRow("installing") << 6 << 0 << QStringLiteral("正在安装…") << false << QByteArray();
        // An available update leaves the row as the plain check, and so does a number beyond the
        // known phases, such as 7.
        QTest::newRow("available") << 2 << 0 << QStringLiteral("检查更新") << true
                                   << QByteArray(SIGNAL(checkUpdateRequested()));
        QTest::newRow("beyond the phases") << 7 << 0 << QStringLiteral("检查更新") << true
                                           << QByteArray(SIGNAL(checkUpdateRequested()));
    }
    void updateRowFollowsThePhase()
    {
        QFETCH(int, phase);
        QFETCH(int, percent);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(QByteArray, clickSignal);
        TrayService tray;
        tray.buildMenu();
        // Looked up before the phase is set: afterwards the row may read "下载更新中 42%", and a search
        // for "检查更新" would find nothing.
        QAction *row = rowAt(tray.menu(), QStringLiteral("检查更新"));
        tray.setUpdatePhase(phase, percent);
        QCOMPARE(row->text(), text);
        QCOMPARE(row->isEnabled(), enabled);
        if (!clickSignal.isEmpty()) {
            // One and the same row sends different signals by phase: checkUpdateRequested() in
            // phases 2 and 7, restartUpdateRequested() when paused or ready.
            QSignalSpy spy(&tray, clickSignal.constData());
            row->trigger();
            QCOMPARE(spy.size(), 1);
        }
    }

    // The rows say whose desktop runs; only one an AI client started is announced.
    void backgroundModeRowsAndNotice_data()
    {
        QTest::addColumn<bool>("byAi");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("stopRow");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("an AI client's") << true << QStringLiteral("⏺ 后台模式运行中（AI 隔离桌面）")
                                        << QStringLiteral("停止后台模式") << QStringLiteral(" · 后台模式运行中");
        QTest::newRow("the user's") << false << QStringLiteral("⏺ 隔离桌面运行中") << QStringLiteral("停止隔离桌面")
                                    << QStringLiteral(" · 隔离桌面运行中");
    }
    void backgroundModeRowsAndNotice()
    {
        QFETCH(bool, byAi);
        QFETCH(QString, status);
        QFETCH(QString, stopRow);
        QFETCH(QString, toolTip);
        TrayService tray;
        tray.buildMenu();
        QVERIFY(!rowsOf(tray.menu()).contains(stopRow));
        // A notice still on the screen from elsewhere would count as one announced by this test,
        // so it is closed and waited for first. The wait accepts either no current notice or one
        // that is no longer visible.
        if (ToastNotification *t = ToastNotification::current())
            t->close();
        QTRY_VERIFY(!ToastNotification::current() || !ToastNotification::current()->isVisible());
        tray.setBackgroundMode(true, byAi);
        QVERIFY2(rowsOf(tray.menu()).contains(stopRow), qPrintable(rowsOf(tray.menu()).join(u'|')));
        QVERIFY2(rowsOf(tray.menu()).contains(status), qPrintable(rowsOf(tray.menu()).join(u'|')));
        // The status is a line of text, shown as the action says.
        auto *note = qobject_cast<QWidgetAction *>(rowAt(tray.menu(), status));
        // The cast gives null for an ordinary action, so this also checks that the status is a
        // widget row. rowsOf() reads only the text of the action; the label on the screen has a
        // text of its own and is compared separately.
        QVERIFY(note && note->defaultWidget());
        QCOMPARE(note->defaultWidget()->findChild<QLabel *>(QStringLiteral("VxMenuNoteText"))->text(), status);
        // Only buildMenu() was called, not initialize(), so there may be no icon; the tool tip is
        // then left unchecked.
        if (tray.trayIcon())
            QVERIFY2(tray.trayIcon()->toolTip().endsWith(toolTip), qPrintable(tray.trayIcon()->toolTip()));
        // Read at once, without waiting, so the notice must be visible by the time
        // setBackgroundMode() returns.
        const bool announced = ToastNotification::current() && ToastNotification::current()->isVisible();
        QCOMPARE(announced, byAi);
        if (announced) {
            QCOMPARE(ToastNotification::current()->title(), QStringLiteral("后台模式已启动"));
            // The first notice is closed and gone before the next calls, so that a visible notice
            // further down can only be a new one.
            ToastNotification::current()->close();
            QTRY_VERIFY(!ToastNotification::current() || !ToastNotification::current()->isVisible());
        }
        tray.setBackgroundMode(true, byAi); // already on: no second notice
        // A language switch builds the menu again: the rows stay as they were.
        tray.retranslate();
        // The rebuilt menu has new rows, so the running state and whose desktop it is must be kept
        // outside them and applied again. The menu is asked for afresh through tray.menu(), as
        // rows found earlier may be gone.
        QVERIFY2(rowsOf(tray.menu()).contains(status), qPrintable(rowsOf(tray.menu()).join(u'|')));
        tray.setBackgroundMode(false, false);
        // Covers three calls at once: the repeated switch-on, the rebuilding and the switch-off
        // must all stay silent.
        QVERIFY(!ToastNotification::current() || !ToastNotification::current()->isVisible());
        QVERIFY(!rowsOf(tray.menu()).contains(stopRow));
    }

    // The rows write the setting themselves instead of sending a signal, so the test goes both
    // ways: from a click to the setting, and from the setting to the check marks.
    void themeRowsFollowTheSetting()
    {
        TrayService tray;
        tray.buildMenu();
        QAction *light = rowAt(tray.menu(), QStringLiteral("主题/亮色"));
        QAction *dark = rowAt(tray.menu(), QStringLiteral("主题/暗色"));
        QAction *system = rowAt(tray.menu(), QStringLiteral("主题/跟随系统"));
        dark->trigger();
        QCOMPARE(cfg().theme(), QStringLiteral("dark"));
        QVERIFY(dark->isChecked() && !light->isChecked() && !system->isChecked());
        cfg().setTheme(QStringLiteral("light"));
        QVERIFY(light->isChecked() && !dark->isChecked());
        // The value is compared with its case, so "Dark" is not "dark". The marks must then all go
        // out rather than stay on the last match, "light".
        cfg().setTheme(QStringLiteral("Dark")); // not a key of the rows: none checked
        QVERIFY(!light->isChecked() && !dark->isChecked() && !system->isChecked());
        // The row that follows the system stands for the value "auto".
        cfg().setTheme(QStringLiteral("auto"));
        QVERIFY(system->isChecked());
    }

    void globalMouseRowAndSettingStayInStep()
    {
        // Set before the menu is built, as the row takes its first state from the setting.
        cfg().setGlobalMouseEnabled(false);
        TrayService tray;
        tray.buildMenu();
        QAction *row = rowAt(tray.menu(), QStringLiteral("全局鼠标手势"));
        QVERIFY(row->isCheckable() && !row->isChecked());
        row->trigger();
        QVERIFY(cfg().globalMouseEnabled());
        // The tick is part of the text, after a tab, where QMenu draws it in the shortcut column.
        // rowAt() cuts texts at the tab for this reason.
        QCOMPARE(row->text(), QStringLiteral("全局鼠标手势\t✓"));
        // The other direction: a change made outside the menu must clear both the check state and
        // the tick in the text.
        cfg().setGlobalMouseEnabled(false);
        QVERIFY(!row->isChecked());
        QCOMPARE(row->text(), QStringLiteral("全局鼠标手势"));
    }

    // Without a tray host the icon and its menu are made all the same and wait for
    // one; the calls the program makes on them go through.
    void withoutASystemTrayTheIconWaits()
    {
        TrayService tray;
        test::MessageCapture log;
        tray.initialize(); // the offscreen platform has no tray
        QVERIFY(log.contains(QStringLiteral("System tray unavailable for now · the icon waits for a tray host")));
        QVERIFY(tray.menu() && tray.trayIcon());
        // These calls need the menu and the icon to exist although nothing is shown. The update
        // phase is set after the recording, so the last check also shows that it does not push the
        // recording note out of the tool tip.
        tray.setRecordingActive(true);
        tray.setUpdatePhase(3, 10);
        tray.applyMenuIcons();
        QVERIFY(tray.trayIcon()->toolTip().contains(QStringLiteral("正在录制")));
    }
};

// Menus and labels are widgets and need the QApplication this macro makes. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestTrayService)
#include "tst_trayservice.moc"
