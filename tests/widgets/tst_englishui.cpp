// The program in English, as a user who sets the language to English sees it at
// 1920 × 1080: the tray menu, the control center's rail and each of its pages and
// settings groups built the way the program builds them, the dialogs the settings open,
// the region overlay, the live-annotation bar, the editor, the chat window and the
// notices that the program's flows show. Read from the widgets and from what they
// paint (englishchecks.h): no Chinese left, no text cut, shortened or wider than its
// widget, and counts of one in the singular. Pictures of each go to
// <build>/gallery/en-*.png for a person to look at.

#include "ai/aiprofile.h"
#include "ai/aispec.h"
#include "annotate/annotateoverlay.h"
#include "annotate/editorwindow.h"
#include "annotate/floatingtoolbar.h"
#include "annotate/tools/tool.h"
#include "app/aiannotateflow.h"
#include "app/aichatwiring.h"
#include "app/appcallbacks.h"
#include "app/captureflows.h"
#include "app/hubcallbacks.h"
#include "app/startup.h"
#include "app/updateabout.h"
#include "app/uploadflow.h"
#include "capture/capturemanager.h"
#include "capture/input/automationarmer.h"
#include "history/historypanel.h"
#include "history/storageservice.h"
#include "hub/controlcenter.h"
#include "hub/hotkeytable.h"
#include "hub/hubwiring.h"
#include "hub/recordpagewiring.h"
#include "hub/settingspagewiring.h"
#include "hub/trayservice.h"
#include "mcp/actiondescription.h"
#include "mcp/automationnotice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/setup/mcpsetup.h"
#include "pins/pinmanager.h"
#include "recording/recordpanel.h"
#include "platform/filereveal.h"
#include "settings/settingspanel.h"
#include "widgets/aiactionoverlay.h"
#include "widgets/aichat/aichatdialog.h"
#include "widgets/toastnotification.h"
#include "workflow/workflowreview.h"
#include "workflow/workflowstore.h"
#include "../ai/aitestutil.h"
#include "../ai/loopbackaiserver.h"
#include "../capture/overlaytesting.h"
#include "../mcp/tools/toolresults.h"
#include "englishchecks.h"
#include "hubtest.h"
#include "mcpclientfiles.h"
#include "widgettest.h"

#include <QClipboard>
#include <QDialog>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

using namespace vorpix;
using namespace vorpix::test::english;
using Page = ControlCenter::Page;

namespace {

// Runs `open`, reads the first new window that shows (a dialog, a file dialog, a
// message box) once its layout has settled, and closes it as Cancel would.
QStringList faultsInNextWindow(const std::function<void()> &open, const QString &picture, bool *shown)
{
    QStringList faults;
    const bool done = test::readNextWindow(open, [&](QWidget *window, bool last) {
        // What is still wrong once the layout has settled (a second and a half at most).
        faults = allFaults(window, picture);
        if (faults.isEmpty() || last)
            savePicture(window, picture);
        return faults.isEmpty();
    });
    if (shown)
        *shown = done;
    return faults;
}

// The button whose accessible name or text is `name` (a %1 in it stands for any text).
QAbstractButton *buttonNamed(QWidget *root, const QString &name)
{
    QStringList parts = name.split(QLatin1String("%1"));
    for (QString &part : parts)
        part = QRegularExpression::escape(part);
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(parts.join(QLatin1String(".*"))));
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (pattern.match(b->accessibleName()).hasMatch() || pattern.match(plain(b->text())).hasMatch())
            return b;
    }
    return nullptr;
}

} // namespace

class TestEnglishUi : public QObject {
    Q_OBJECT
private:
    PinManager *m_pins = nullptr;
    app::HubDeps m_deps;
    QString m_shot;
    qint64 m_longNamed = 0;
    // Every notice shown while the test runs, read as it shows.
    QStringList m_toastFaults;
    QStringList m_toastTexts;

    // The recording page laid out as a user has it at the hub's first size, once its
    // layout has settled: the recent recordings in their column at the page's right.
    // The recent recordings' column where the page puts it at its width: at the right
    // when the page has room for it there, under the recording's controls when not.
    static bool recordingColumnSettled()
    {
        auto *record = qobject_cast<RecordPanel *>(app::hubRecordPanel.data());
        auto *column = record ? record->findChild<QFrame *>(QStringLiteral("RecInspector")) : nullptr;
        if (!column || !record->isVisible() || !column->isVisible())
            return false;
        const QRect at(column->mapTo(record, QPoint(0, 0)), column->size());
        if (record->isInspectorDockedRight())
            return at.right() == record->width() - 1 && at.top() == 0;
        // A full HD screen always has room for it at the right.
        if (QGuiApplication::primaryScreen()->size().width() >= 1920)
            return false;
        return at.top() > 0 && at.left() >= 0 && at.right() <= record->width() - 1;
    }

    // The recording page's rows are on the screen: `clips` recordings, and every row of
    // the hotkey's keys.
    static bool recordRowsShown(RecordPanel *record, int clips)
    {
        int shown = 0;
        for (const QLabel *thumb : record->findChildren<QLabel *>(QStringLiteral("RecClipThumb")))
            shown += thumb->isVisible() ? 1 : 0;
        const auto *keys = record->findChild<QWidget *>(QStringLiteral("RecGoKeys"));
        const QList<QWidget *> keyRows = keys ? keys->findChildren<QWidget *>(Qt::FindDirectChildrenOnly) : QList<QWidget *>();
        return shown == clips && !keyRows.isEmpty()
               && std::all_of(keyRows.cbegin(), keyRows.cend(), [](const QWidget *row) { return row->isVisible(); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *toast = qobject_cast<ToastNotification *>(watched)) {
                m_toastTexts << toast->title() + QStringLiteral(" | ") + toast->body();
                QTimer::singleShot(0, toast, [this, toast] {
                    m_toastFaults += allFaults(toast, QStringLiteral("toast \"%1\"").arg(toast->title()));
                });
            }
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ConfigManager::instance().setLanguage(QStringLiteral("en_US"));
        QCOMPARE(QCoreApplication::translate("vorpix::ControlCenter", "开始"), QStringLiteral("Start"));
        test::useTheme(false);
        qApp->installEventFilter(this);

        // What a user has after a while: one capture in the history, one workflow, one
        // pin on the desktop (counts of one show whether the singular is right).
        QVERIFY(StorageService::instance().initialize());
        m_shot = QDir(Application::dataPath()).filePath(QStringLiteral("Vorpix_Region_1.png"));
        QVERIFY(test::solidPixmap(640, 360, QColor(0x35, 0x61, 0x8e)).save(m_shot, "PNG"));
        QVERIFY(StorageService::instance().insertShot(test::solidPixmap(640, 360, QColor(0x35, 0x61, 0x8e)), m_shot,
                                                      QString(), ConfigManager::categoryToken(ConfigManager::Screenshot))
                > 0);
        // A capture whose name is longer than the details' row, and a recording (the
        // recording page's list of recent recordings shows with one).
        const QString longName = QDir(Application::dataPath()).filePath(QStringLiteral("Vorpix_Region_20261215_031512_687.png"));
        QVERIFY(test::solidPixmap(320, 200, Qt::darkGreen).save(longName, "PNG"));
        m_longNamed = StorageService::instance().insertShot(test::solidPixmap(320, 200, Qt::darkGreen), longName, QString(),
                                                            ConfigManager::categoryToken(ConfigManager::Screenshot));
        QVERIFY(m_longNamed > 0);
        const QString recording = QDir(Application::dataPath()).filePath(QStringLiteral("Vorpix_Recording_1.mp4"));
        QVERIFY(test::writeFile(recording, QByteArray(4096, '\0')));
        QVERIFY(StorageService::instance().insertShot(test::solidPixmap(320, 200, Qt::darkBlue), recording, QString(),
                                                      ConfigManager::categoryToken(ConfigManager::Recording))
                > 0);
        // An AI client typed a text: the MCP page's audit shows its length only.
        QVERIFY(StorageService::instance().insertMcpAudit(
                    QStringLiteral("claude-code"), QStringLiteral("type_text"),
                    McpToolDispatcher::auditParams(QStringLiteral("type_text"), {{QStringLiteral("text"), QStringLiteral("hello world!")}}),
                    QStringLiteral("typed"), QStringLiteral("ok"), {}, McpAuditMeta{QStringLiteral("local"), false, 0})
                > 0);
        // The program's own callers in the audit: the AI chat and a replay of a workflow.
        for (const char *caller : {"ai_chat", "workflow_replay"})
            QVERIFY(StorageService::instance().insertMcpAudit(QString::fromLatin1(caller), QStringLiteral("click"),
                                                              QStringLiteral("{\"x\":10,\"y\":20}"), QStringLiteral("ok"),
                                                              QStringLiteral("auto"), {},
                                                              McpAuditMeta{QStringLiteral("local"), false, 0})
                    > 0);
        // AI clients in every state on the MCP page: one connected here, one pointing at
        // an old program, one whose file cannot be read.
        QVERIFY(test::writeMcpClientsInEveryState());
        QVERIFY(WorkflowStore::instance().initialize());
        WorkflowRecord flow;
        flow.name = QStringLiteral("Weekly report");
        flow.steps.append(WorkflowStep{QStringLiteral("press_key"), {{"key", "ctrl+s"}}, 0, 0, {}, {}});
        QVERIFY(WorkflowStore::instance().save(flow));

        // The About page's build information and showcase, and the AI group's cards, as
        // the program has them.
        UpdateAboutSources::installFor(qApp);
        app::installAiCards();
        m_pins = new PinManager(qApp);
        m_deps = test::quietHubDeps(m_pins);
        app::installHubCallbacks(m_deps);
        // The AI page holds the chat, as in the program.
        aichatwiring::install(new CaptureManager(qApp), [](const QPixmap &) {});
        // The pin's title is its file: one path of a user's, the same wherever the
        // checkout lies, long enough that the pins page must cut it.
        m_pins->createPin(test::solidPixmap(400, 240, QColor(0xc7, 0x75, 0x2c)), QStringLiteral("Region"),
                          QStringLiteral("/home/someone/Pictures/Vorpix/Screenshots/Vorpix_Region_20240611_093015.png"));
        QCOMPARE(int(m_pins->livePins().size()), 1);

        app::ensureControlCenter(m_deps);
        QVERIFY(app::hubGuard);
        app::hubGuard->resize(ControlCenter::initialSizeFor(QSize(1920, 1040)));
    }

    void cleanupTestCase()
    {
        delete app::hubGuard.data();
        m_pins->closeAll(true);
        // The notices shown along the way, by any road of the test.
        m_toastFaults.removeDuplicates();
        QVERIFY2(m_toastFaults.isEmpty(), qUtf8Printable(m_toastFaults.join(u'\n')));
    }

    void trayMenu()
    {
        TrayService &tray = TrayService::instance();
        tray.buildMenu();
        QMenu *menu = tray.menu();
        QVERIFY(menu);
        menu->popup(QPoint(0, 0));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(savePicture(menu, QStringLiteral("tray-menu")));
        const QStringList faults = faultsInMenu(menu);
        menu->hide();
        QVERIFY2(faults.isEmpty(), qUtf8Printable(faults.join(u'\n')));
    }

    // The rail on every page, and the page itself.
    void pages_data()
    {
        QTest::addColumn<Page>("page");
        const QMetaEnum pages = QMetaEnum::fromType<Page>();
        for (int i = 0; i < pages.keyCount(); ++i)
            QTest::newRow(pages.key(i)) << Page(pages.value(i));
    }
    void pages()
    {
        QFETCH(Page, page);
        ControlCenter *hub = app::hubGuard;
        QVERIFY(hub);
        app::ensureControlCenter(m_deps);
        hub->showPage(page);
        QTRY_COMPARE(hub->currentPage(), page);
        // The history with a capture chosen: its details show.
        if (auto *history = qobject_cast<HistoryPanel *>(app::hubHistoryPanel.data()); history && page == Page::History)
            history->selectId(m_longNamed);
        // The recording page as a user has it at this size, once its layout has settled:
        // the recent recordings in their column.
        if (page == Page::Record)
            QTRY_VERIFY(recordingColumnSettled());
        // Summaries and lists arrive from the services after the page shows; what is
        // still wrong once the layouts have settled is what the user sees.
        QStringList faults;
        const bool settled = QTest::qWaitFor([&] { return (faults = allFaults(hub)).isEmpty(); }, test::scaledMs(5000));
        QVERIFY(savePicture(hub, QStringLiteral("hub-") + QString::fromLatin1(QMetaEnum::fromType<Page>().valueToKey(int(page))).toLower()));
        QVERIFY2(settled, qUtf8Printable(faults.join(u'\n')));
    }

    // The recording page's column of recent recordings with none yet, with as many as it
    // lists, and with recordings as the page reads them from the history (three seconds
    // long, one of a wide region and one of a tall one): its head (title, count, the way
    // to the history) fits the column, each recording's duration shows whole on its
    // thumbnail, the hotkey's keys stay together, and the page names only sound devices
    // this system has.
    void recordingColumn_data()
    {
        QTest::addColumn<int>("clips");
        QTest::addColumn<bool>("fromHistory");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("six") << 6 << false;
        QTest::newRow("recorded, wide and tall") << 2 << true;
    }
    void recordingColumn()
    {
        QFETCH(int, clips);
        QFETCH(bool, fromHistory);
        app::ensureControlCenter(m_deps);
        ControlCenter *hub = app::hubGuard;
        hub->showPage(Page::Record);
        auto *record = qobject_cast<RecordPanel *>(app::hubRecordPanel.data());
        QVERIFY(record);
        QList<qint64> added;
        if (fromHistory) {
            StorageService &store = StorageService::instance();
            for (const QSize size : {QSize(1920, 1080), QSize(360, 1080)}) {
                const QString path = QDir(Application::dataPath())
                                         .filePath(QStringLiteral("Vorpix_20261216_17410%1.mp4").arg(added.size()));
                QVERIFY(test::writeFile(path, QByteArray(4096, '\0')));
                const qint64 id = store.insertShot(test::solidPixmap(size.width() / 4, size.height() / 4, Qt::darkCyan), path,
                                                   QString(), ConfigManager::categoryToken(ConfigManager::Recording));
                QVERIFY(id > 0);
                QVERIFY(store.setMediaInfo(id, 3000, 30));
                QVERIFY(store.setMediaFile(id, size, 4096, QStringLiteral("mp4")));
                added << id;
            }
            app::refreshRecordingClips();
        } else {
            QList<RecordPanel::Clip> list;
            for (int i = 0; i < clips; ++i) {
                RecordPanel::Clip clip;
                clip.id = 1000 + i;
                clip.path = QStringLiteral("/home/someone/Videos/Vorpix/Vorpix_Recording_%1.mp4").arg(i + 1);
                clip.name = QStringLiteral("Vorpix_Recording_%1.mp4").arg(i + 1);
                clip.format = QStringLiteral("MP4");
                clip.sizeText = QStringLiteral("4.0 KB");
                clip.dimensionsText = QStringLiteral("320 × 200");
                clip.durationText = QStringLiteral("0:12");
                clip.timeText = QStringLiteral("12-16 11:41");
                clip.trimmable = true;
                clip.thumbnail = test::solidPixmap(72, 40, Qt::darkBlue);
                list << clip;
            }
            record->setClips(list);
        }
        QTRY_VERIFY(recordingColumnSettled());
        // The rows the page built are on the screen: the recordings' and the hotkey's.
        const int rows = fromHistory ? int(added.size()) + 1 : clips;
        QTRY_VERIFY(recordRowsShown(record, rows));
        QStringList faults;
        const bool settled = QTest::qWaitFor([&] { return (faults = allFaults(hub)).isEmpty(); }, test::scaledMs(5000));
        QVERIFY(savePicture(hub, QStringLiteral("hub-record-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u',')));

        // Each recording's duration, whole on its thumbnail (the history's first recording
        // has none).
        const QString duration = fromHistory ? QStringLiteral("00:03") : QStringLiteral("0:12");
        int whole = 0;
        for (const QLabel *thumb : record->findChildren<QLabel *>(QStringLiteral("RecClipThumb"))) {
            const auto *badge = thumb->findChild<QLabel *>(QStringLiteral("RecClipDuration"));
            whole += badge && badge->text() == duration && thumb->rect().contains(badge->geometry()) ? 1 : 0;
        }
        if (whole != (fromHistory ? int(added.size()) : clips))
            faults << QStringLiteral("%1 of %2 recordings show their duration \"%3\" whole on their thumbnails")
                          .arg(whole)
                          .arg(fromHistory ? int(added.size()) : clips)
                          .arg(duration);
        // The hotkey's keys on one row: a key alone under the others reads as a key of its own.
        for (const QStringList &row : record->hotkeyRows()) {
            const qsizetype keys = std::count_if(row.cbegin(), row.cend(), [](const QString &t) { return t.startsWith(u'['); });
            if (keys == 1 && row.size() == 1 && record->hotkeyRows().size() > 1)
                faults << QStringLiteral("the hotkey's key %1 is alone on a row").arg(row.first());
        }
        // Sound devices of another system.
        for (const QLabel *label : record->findChildren<QLabel *>()) {
            for (const char *device : {"Stereo Mix", "WASAPI"}) {
                if (label->text().contains(QLatin1String(device), Qt::CaseInsensitive))
                    faults << QStringLiteral("\"%1\" names %2, which this system does not have").arg(label->text(), QLatin1String(device));
            }
        }
        if (!added.isEmpty())
            StorageService::instance().deleteShots(added);
        app::refreshRecordingClips(); // the recordings the history holds, again
        QVERIFY2(settled && faults.isEmpty(), qUtf8Printable(faults.join(u'\n')));
    }

    // Each group of the settings page, with its part of the navigation open.
    void settingsGroups_data()
    {
        QTest::addColumn<int>("group");
        const QMetaEnum tabs = QMetaEnum::fromType<SettingsPanel::Tab>();
        for (int i = 0; i < tabs.keyCount(); ++i)
            QTest::newRow(tabs.key(i)) << tabs.value(i);
    }
    void settingsGroups()
    {
        QFETCH(int, group);
        app::ensureControlCenter(m_deps);
        ControlCenter *hub = app::hubGuard;
        QVERIFY(hub);
        hub->showPage(Page::Settings);
        SettingsPanel *settings = app::settingsPage();
        QVERIFY(settings);
        settings->showTab(group);
        QStringList faults;
        const bool settled = QTest::qWaitFor([&] { return (faults = allFaults(hub)).isEmpty(); }, test::scaledMs(5000));
        QVERIFY(savePicture(hub, QStringLiteral("settings-")
                                     + QString::fromLatin1(QMetaEnum::fromType<SettingsPanel::Tab>().valueToKey(group)).toLower()));
        QVERIFY2(settled, qUtf8Printable(faults.join(u'\n')));
    }

    // A global hotkey's field while it records a key: its prompt fits the field.
    void hotkeyBeingRecorded()
    {
        app::ensureControlCenter(m_deps);
        ControlCenter *hub = app::hubGuard;
        hub->showPage(Page::Settings);
        SettingsPanel *settings = app::settingsPage();
        QVERIFY(settings);
        settings->showTab(SettingsPanel::Hotkeys);
        QAbstractButton *field = buttonNamed(settings, QStringLiteral("hotkey-captureRegion"));
        QVERIFY(field);
        QTRY_VERIFY(field->isVisible());
        field->click();
        QTRY_VERIFY(field->property("recording").toBool());
        QStringList faults;
        const bool settled = QTest::qWaitFor([&] { return (faults = allFaults(hub)).isEmpty(); }, test::scaledMs(5000));
        QVERIFY(savePicture(hub, QStringLiteral("settings-hotkey-recording")));
        QTest::keyClick(field, Qt::Key_Escape);
        QTRY_VERIFY(!field->property("recording").toBool());
        QVERIFY2(settled, qUtf8Printable(faults.join(u'\n')));
    }

    // The dialogs the settings page opens, each closed again as Cancel would (so
    // nothing is changed, deleted or written).
    void settingsDialogs_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("button"); // accessible name, or text in English
        QTest::addColumn<QString>("first");  // a switch that must be on for the button
        const auto tr = [](const char *context, const char *source) { return QCoreApplication::translate(context, source); };
        QTest::newRow("new AI service") << int(SettingsPanel::Ai) << tr("vorpix::aiaccess::AiServicesCard", "新建模型服务") << QString();
        QTest::newRow("import AI services") << int(SettingsPanel::Ai) << tr("vorpix::aiaccess::AiServicesCard", "粘贴导入") << QString();
        QTest::newRow("save folder") << int(SettingsPanel::Capture) << QStringLiteral("capture-default-dir-browse") << QString();
        QTest::newRow("watermark colour") << int(SettingsPanel::Capture) << tr("vorpix::SettingsPanel", "水印颜色 %1")
                                          << QStringLiteral("watermark-enabled");
        QTest::newRow("OCR engine folder") << int(SettingsPanel::Capture) << QStringLiteral("ocr-engine-folder") << QString();
        QTest::newRow("clear pin sessions") << int(SettingsPanel::Pin) << QStringLiteral("pin-clear-sessions") << QString();
        QTest::newRow("export ZIP") << int(SettingsPanel::Privacy) << QStringLiteral("privacy-export-zip") << QString();
        QTest::newRow("export database") << int(SettingsPanel::Privacy) << QStringLiteral("privacy-export-db") << QString();
        QTest::newRow("export settings") << int(SettingsPanel::Privacy) << QStringLiteral("privacy-export-settings") << QString();
        QTest::newRow("import settings") << int(SettingsPanel::Privacy) << QStringLiteral("privacy-import-settings") << QString();
        QTest::newRow("wipe local data") << int(SettingsPanel::Privacy) << QStringLiteral("privacy-wipe-all") << QString();
        QTest::newRow("purge audit") << int(SettingsPanel::Privacy) << QStringLiteral("mcp-audit-purge-now") << QString();
        QTest::newRow("licences") << int(SettingsPanel::About) << tr("vorpix::SettingsPanel", "查看开源软件声明全文") << QString();
        QTest::newRow("restore defaults") << int(SettingsPanel::General) << QStringLiteral("settings-reset") << QString();
    }
    void settingsDialogs()
    {
        QFETCH(int, group);
        QFETCH(QString, button);
        QFETCH(QString, first);
        app::ensureControlCenter(m_deps);
        ControlCenter *hub = app::hubGuard;
        hub->showPage(Page::Settings);
        SettingsPanel *settings = app::settingsPage();
        QVERIFY(settings);
        settings->showTab(group);
        if (!first.isEmpty()) {
            QAbstractButton *toggle = buttonNamed(settings, first);
            QVERIFY2(toggle, qUtf8Printable(first));
            if (!toggle->isChecked())
                toggle->click();
        }
        QAbstractButton *opener = buttonNamed(settings, button);
        QVERIFY2(opener, qUtf8Printable(button));
        QTRY_VERIFY(opener->isVisible() && opener->isEnabled());
        bool shown = false;
        const QStringList faults = faultsInNextWindow([opener] { opener->click(); },
                                                      QStringLiteral("dialog-") + QString::fromUtf8(QTest::currentDataTag())
                                                          .replace(u' ', u'-'),
                                                      &shown);
        QVERIFY2(shown, "no window opened");
        QVERIFY2(faults.isEmpty(), qUtf8Printable(faults.join(u'\n')));
    }

    // A showcase card opens its product's page.
    void showcaseDialog()
    {
        app::ensureControlCenter(m_deps);
        app::hubGuard->showPage(Page::Settings);
        SettingsPanel *settings = app::settingsPage();
        settings->showTab(SettingsPanel::About);
        QWidget *card = settings->findChild<QWidget *>(QStringLiteral("PromoCard"));
        QVERIFY(card);
        bool shown = false;
        const QStringList faults = faultsInNextWindow([card] { QTest::mousePress(card, Qt::LeftButton, {}, QPoint(10, 10)); },
                                                      QStringLiteral("dialog-showcase"), &shown);
        QVERIFY(shown);
        QVERIFY2(faults.isEmpty(), qUtf8Printable(faults.join(u'\n')));
    }

    // The region overlay over a whole screen: the key hints and the size of the
    // selection, the tool bar with each tool's options, the export styling with every
    // option open, and the magnifier over an empty spot.
    void overlay()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        auto *overlay = new CaptureOverlay({test::solidSnapshot(screen->geometry(), QColor(0x40, 0x50, 0x60))});
        const std::unique_ptr<CaptureOverlay> owner(overlay);
        overlay->setGeometry(screen->geometry());
        overlay->show();
        QVERIFY(QTest::qWaitForWindowExposed(overlay, test::scaledMs(5000)));
        CaptureOverlayTestAccess access{*overlay};
        test::drag(overlay, QPoint(500, 300), QPoint(1100, 700));
        QTRY_VERIFY(access.toolbar() && access.toolbar()->isVisible());
        QStringList faults = allFaults(overlay, QStringLiteral("overlay"));
        QVERIFY(savePicture(overlay, QStringLiteral("overlay")));

        // Each tool, with its options and its name in the passing notice.
        for (Tool *tool : access.tools()) {
            access.setActiveToolById(tool->id());
            faults += allFaults(overlay, QStringLiteral("overlay with ") + tool->id());
            faults << QStringList(access.hudText()).filter(QRegularExpression(QStringLiteral("[\\x{3400}-\\x{9fff}]")));
        }
        // The export styling opened from the tool bar, every option on, so each shows
        // its controls.
        auto *openStyling = access.toolbar()->findChild<QToolButton *>(QStringLiteral("styling"));
        QVERIFY(openStyling);
        openStyling->click();
        QWidget *styling = access.beautifyBar();
        QVERIFY(styling);
        for (QToolButton *toggle : styling->findChildren<QToolButton *>(QStringLiteral("FxToggle")))
            toggle->setChecked(true);
        QTRY_VERIFY(styling->isVisible());
        faults += allFaults(overlay, QStringLiteral("overlay styling"));
        QVERIFY(savePicture(overlay, QStringLiteral("overlay-styling")));

        // A fresh overlay: the magnifier beside the pointer, no selection yet.
        auto *second = new CaptureOverlay({test::solidSnapshot(screen->geometry(), QColor(0x40, 0x50, 0x60))});
        const std::unique_ptr<CaptureOverlay> secondOwner(second);
        second->setGeometry(screen->geometry());
        second->show();
        QVERIFY(QTest::qWaitForWindowExposed(second, test::scaledMs(5000)));
        test::move(second, QPoint(400, 400), Qt::NoButton);
        faults += allFaults(second, QStringLiteral("overlay magnifier"));
        QVERIFY(savePicture(second, QStringLiteral("overlay-magnifier")));
        // The magnifier paints its texts itself: in English they stay inside its dark
        // panel, nothing of them past its right edge (found on a row above the texts,
        // where the panel meets the dimmed screen).
        {
            const QImage shot = second->grab().toImage();
            // Read in the window's own units, whatever the screen's scale.
            const qreal scale = shot.devicePixelRatio();
            const auto pixel = [&](int x, int y) { return shot.pixel(int(x * scale), int(y * scale)); };
            const QPoint at = CaptureOverlayTestAccess{*second}.magnifierPanelPos();
            const QRgb screenColour = pixel(at.x() + 400, at.y() + 137);
            int edge = at.x() + 20;
            while (edge < at.x() + 400 && pixel(edge, at.y() + 137) != screenColour)
                ++edge;
            QVERIFY(edge > at.x() + 100 && edge < at.x() + 400);
            for (int y = at.y() + 140; y < at.y() + 210; ++y) {
                for (int x = edge + 1; x < edge + 60; ++x)
                    QVERIFY2(pixel(x, y) == screenColour, qPrintable(QStringLiteral("magnifier text past its panel at %1,%2").arg(x).arg(y)));
            }
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qUtf8Printable(faults.join(u'\n')));
    }

    // Live annotation's bar, with its colour choice open.
    void liveAnnotationBar()
    {
        auto *live = new AnnotateOverlay(nullptr);
        live->startOnScreen(QGuiApplication::primaryScreen());
        AnnotateToolbar *bar = live->toolbar();
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());
        QStringList faults = allFaults(bar, QStringLiteral("live-annotation bar"));
        QVERIFY(savePicture(bar, QStringLiteral("live-annotation-bar")));
        live->close();
        QVERIFY2(faults.isEmpty(), qUtf8Printable(faults.join(u'\n')));
    }

    // The editor on a saved capture.
    void editor()
    {
        auto *window = new EditorWindow(QPixmap(m_shot), m_shot);
        const std::unique_ptr<EditorWindow> owner(window);
        window->resize(1280, 860);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window, test::scaledMs(5000)));
        QStringList faults;
        const bool settled = QTest::qWaitFor([&] { return (faults = allFaults(window, QStringLiteral("editor"))).isEmpty(); }, test::scaledMs(5000));
        QVERIFY(savePicture(window, QStringLiteral("editor")));
        QVERIFY2(settled, qUtf8Printable(faults.join(u'\n')));
    }

    // What the on-screen marker says while an AI client drives the desktop, and the
    // same call as a step of a workflow about to be replayed.
    // The marker is painted into recordings: what it says is read by whoever watches
    // them, in words (the keys as this desktop names them, not the tool's names).
    void actionMarker_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("label"); // the marker's words, where they are known here
        QTest::newRow("right click") << "click" << QByteArray(R"({"x":200,"y":150,"button":"right"})") << QString();
        QTest::newRow("typing") << "type_text" << QByteArray(R"({"text":"secret"})") << QString();
        QTest::newRow("one typed character") << "type_text" << QByteArray(R"({"text":"x"})") << QString();
        QTest::newRow("key press") << "press_key" << QByteArray(R"({"key":"Enter","modifiers":["ctrl"]})")
                                   << QStringLiteral("Key press · Ctrl+Return");
        QTest::newRow("keys in one name") << "press_key" << QByteArray(R"({"key":"win+shift+k"})")
                                          << QStringLiteral("Key press · Super+Shift+K");
        QTest::newRow("window") << "window_control" << QByteArray(R"({"action":"minimize"})") << QStringLiteral("Window · Minimize");
        QTest::newRow("clipboard") << "clipboard_set" << QByteArray(R"({"text":"copied"})") << QString();
        QTest::newRow("file dialog") << "handle_file_dialog" << QByteArray(R"({"path":"/tmp/a.png"})") << QString();
    }
    void actionMarker()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, args);
        QFETCH(QString, label);
        const QJsonObject arguments = QJsonDocument::fromJson(args).object();
        const ActionDescription description = describeAction(tool, arguments);
        QVERIFY(description.show);
        AiActionOverlay marker;
        marker.dispatcherHooks().show(description.rect, description.point, description.verb, description.detail);
        QTRY_VERIFY(marker.isVisible());
        const QStringList faults = allFaults(&marker, QStringLiteral("action marker"));
        const QString said = marker.labelText();
        marker.hideNow();
        if (!label.isEmpty())
            QCOMPARE(said, label);
        QVERIFY2(faults.isEmpty(), qUtf8Printable(faults.join(u'\n')));
        QVERIFY2(!description.detail.contains(QLatin1String("secret")), qUtf8Printable(description.detail));

        WorkflowRecord record;
        record.name = QStringLiteral("Replay");
        WorkflowStep step;
        step.tool = tool;
        step.args = arguments;
        record.steps = {step};
        const QString line = workflowreview::preview(record).lines.join(u'\n');
        QVERIFY2(!hasChinese(line) && !wrongSingular(line), qUtf8Printable(line));
    }

    // A refusal tells the AI client which switch the user should turn on: by the names
    // the user reads on the MCP page, which the client passes on as they stand.
    void switchNamesForClients_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<bool>("screenshotsOff");
        QTest::newRow("screenshots off") << "screenshot_fullscreen" << QByteArray("{}") << true;
        QTest::newRow("reading the screen off") << "list_visible_windows" << QByteArray("{}") << true;
        QTest::newRow("recording off") << "recording_start" << QByteArray("{}") << false;
        QTest::newRow("deleting off") << "delete_shot" << QByteArray(R"({"id":1})") << false;
        QTest::newRow("automation not granted") << "press_key" << QByteArray(R"({"key":"a"})") << false;
    }
    void switchNamesForClients()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, args);
        QFETCH(bool, screenshotsOff);
        ConfigManager &config = ConfigManager::instance();
        config.setMcpAllowScreenshot(!screenshotsOff);
        config.setMcpAllowRecording(false);
        config.setMcpAllowDelete(false);
        config.setMcpAllowAutomation(true);
        McpToolDispatcher &dispatcher = McpToolDispatcher::instance();
        if (!dispatcher.hasTool(tool))
            dispatcher.registerBuiltinTools();
        const QString text = test::textOf(dispatcher.dispatch(QStringLiteral("external_mcp"), tool,
                                                              QJsonDocument::fromJson(args).object()));
        config.setMcpAllowScreenshot(true);
        config.setMcpAllowDelete(true);

        // Double quotes mark the names for the client.
        QVERIFY2(!hasChinese(text), qUtf8Printable(text));
        ControlCenter *hub = app::hubGuard;
        hub->showPage(Page::Mcp);
        QTRY_COMPARE(hub->currentPage(), Page::Mcp);
        QStringList onScreen;
        for (QWidget *w : hub->findChildren<QWidget *>()) {
            const QString shown = w->property("text").toString();
            if (!shown.isEmpty())
                onScreen << plain(shown);
        }
        static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
        QStringList names;
        for (const QRegularExpressionMatch &m : quoted.globalMatch(text))
            names << m.captured(1);
        QVERIFY2(!names.isEmpty(), qUtf8Printable(text));
        for (const QString &name : std::as_const(names)) {
            const bool shown =
                std::any_of(onScreen.begin(), onScreen.end(), [&](const QString &t) { return t.startsWith(name); });
            QVERIFY2(shown, qUtf8Printable(
                                QStringLiteral("\"%1\" is on no control of the MCP page; the client read: %2").arg(name, text)));
        }
    }

    // The chat window on its own: two conversations in its list, a sent question and
    // the service's refusal in the thread.
    void chatWindow()
    {
        LoopbackAiServer server;
        LoopbackAiServer::Answer refusal;
        refusal.status = 401;
        refusal.headers = {{"Content-Type", "application/json"}};
        refusal.parts = {R"({"error":{"message":"invalid api key"}})"};
        server.answers = {refusal};
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), server.url(QStringLiteral("/v1")),
                           QStringLiteral("m1"), std::nullopt, QStringLiteral("sk-test"));
        StorageService &store = StorageService::instance();
        for (const QString &title : {QStringLiteral("Release notes"), QStringLiteral("Invoice")}) {
            const qint64 id = store.createConversation(title);
            QVERIFY(id > 0);
            QVERIFY(store.appendMessage(id, QStringLiteral("user"), QStringLiteral("Hello"), {}) > 0);
        }
        if (app::g_detachAiFromHub)
            app::g_detachAiFromHub();
        AiChatDialog *chat = aichatwiring::chatWindow();
        chat->resize(1200, 800);
        chat->present();
        QVERIFY(QTest::qWaitForWindowExposed(chat, test::scaledMs(5000)));
        chat->sendText(QStringLiteral("What is on my screen?"));
        QTRY_VERIFY(!server.requests.isEmpty());
        QTRY_VERIFY(!chat->activeBusy());
        QStringList faults;
        const bool settled = QTest::qWaitFor([&] { return (faults = allFaults(chat, QStringLiteral("chat"))).isEmpty(); }, test::scaledMs(5000));
        QVERIFY(savePicture(chat, QStringLiteral("chat")));
        // With the computer handed to the AI, the allow button says so, and its tool
        // tip how to take it back, in English too.
        AutomationArmer::instance().arm(60);
        QStringList armedFaults;
        const bool armedSettled = QTest::qWaitFor(
            [&] { return (armedFaults = allFaults(chat, QStringLiteral("chat, computer handed over"))).isEmpty(); }, test::scaledMs(5000));
        AutomationArmer::instance().disarm();
        chat->hide();
        QVERIFY2(settled, qUtf8Printable(faults.join(u'\n')));
        QVERIFY2(armedSettled, qUtf8Printable(armedFaults.join(u'\n')));
    }

    // The notices of the program's flows that need no service to answer: the AI ones
    // without a key, the upload without a bucket, a path that no file manager showed,
    // a workflow hotkey whose workflow is gone.
    void toasts_data()
    {
        QTest::addColumn<int>("road");
        QTest::newRow("OCR without a key") << 0;
        QTest::newRow("translation without a key") << 1;
        QTest::newRow("ask AI without a key") << 2;
        QTest::newRow("upload not set up") << 3;
        QTest::newRow("AI annotation without a key") << 4;
        QTest::newRow("no file manager") << 5;
        QTest::newRow("workflow hotkey of a removed workflow") << 6;
        QTest::newRow("no browser") << 7;
        QTest::newRow("the AI chat takes the mouse and keyboard") << 8;
        QTest::newRow("a workflow takes the mouse and keyboard") << 9;
    }
    void toasts()
    {
        QFETCH(int, road);
        ConfigManager::instance().setAiProfileKey(ConfigManager::instance().activeAiProfileId(), QString());
        const QPixmap image = test::solidPixmap(200, 120, Qt::white);
        m_toastTexts.clear();
        ToastNotification::dismissAll();
        switch (road) {
        case 0:
            captureflows::recognizeCaptureText(image, true, 0, true);
            break;
        case 1:
            captureflows::translateCaptureText(image, 0);
            break;
        case 2:
            captureflows::askAiAbout(image);
            break;
        case 3:
            uploadflow::uploadCapture(image, false, true);
            break;
        case 4:
            aiannotateflow::annotateCaptureWithAi(image, &TrayService::instance(), [](const QPixmap &) { return nullptr; });
            break;
        case 5:
            startup::showRevealFailure(m_shot);
            break;
        case 6:
            app::runWorkflowByRef(QStringLiteral("Gone"));
            break;
        case 7: {
            // The desktop's opener finds no browser (it ends with an error, as xdg-open
            // does): the notice names the address.
            QTemporaryDir bin;
            QVERIFY(test::writeFile(bin.filePath(QStringLiteral("xdg-open")), "#!/bin/sh\nexit 3\n"));
            QVERIFY(QFile::setPermissions(bin.filePath(QStringLiteral("xdg-open")),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            const test::ScopedEnv path("PATH", QFile::encodeName(bin.path()));
            setBrowserFailureHandler(&startup::showBrowserFailure);
            openWebAddress(QUrl(QStringLiteral("https://vorpix.app/guide/what-is-vorpix")));
            QTRY_VERIFY(!m_toastTexts.isEmpty());
            break;
        }
        case 8:
        case 9: {
            // The notice of the first call of a caller that drives the desktop, shown as the
            // program shows it.
            mcptools::setAutomationNoticeHook(
                [](const mcptools::AutomationNotice &notice) { ToastNotification::notify(notice.title, notice.text, 8000); });
            mcptools::resetAutomationNoticesForTesting();
            mcptools::noteDesktopDrivingCall(road == 8 ? QStringLiteral("ai_chat") : QStringLiteral("workflow_replay"));
            mcptools::setAutomationNoticeHook({});
            break;
        }
        }
        QTRY_VERIFY2(!m_toastTexts.isEmpty(), "no notice showed");
        QTRY_VERIFY(ToastNotification::current());
        QStringList faults;
        const bool settled = QTest::qWaitFor(
            [&] { return (faults = allFaults(ToastNotification::current(), QStringLiteral("toast"))).isEmpty(); }, test::scaledMs(5000));
        QVERIFY(savePicture(ToastNotification::current(), QStringLiteral("toast-") + QString::number(road)));
        for (const QString &text : std::as_const(m_toastTexts)) {
            if (hasChinese(text))
                faults << QStringLiteral("Chinese in a notice: ") + text;
            if (showsDeveloperId(text))
                faults << QStringLiteral("a developer name in a notice: ") + text;
        }
        ToastNotification::dismissAll();
        QVERIFY2(settled && faults.isEmpty(), qUtf8Printable(faults.join(u'\n')));
    }

    // The provider catalogue is written in Chinese: each of its names, groups and hints
    // has its English (a text added to the catalogue file and not to aispec_texts.cpp
    // shows here).
    void providerCatalogue()
    {
        QFile file(QStringLiteral(VORPIX_SOURCE_DIR "/src/ai/aispec/presets.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList untranslated;
        std::function<void(const QJsonValue &, const QString &)> visit = [&](const QJsonValue &v, const QString &key) {
            if (v.isObject()) {
                const QJsonObject o = v.toObject();
                for (auto it = o.begin(); it != o.end(); ++it)
                    visit(it.value(), it.key());
            } else if (v.isArray()) {
                for (const QJsonValue &item : v.toArray())
                    visit(item, key);
            } else if (v.isString() && QStringList{QStringLiteral("label"), QStringLiteral("groupLabel"), QStringLiteral("hint")}.contains(key)
                       && hasChinese(aiprofile::presetText(v.toString()))) {
                untranslated << v.toString();
            }
        };
        visit(QJsonDocument::fromJson(file.readAll()).object(), QString());
        QVERIFY2(untranslated.isEmpty(), qUtf8Printable(untranslated.join(u'\n')));
    }

    // The checks find what they look for: a Chinese text, a label narrower than its
    // text and "1 pins" each count as a fault, while the same texts fitting and in the
    // singular do not; painted texts count as much.
    void checksFindFaults()
    {
        QWidget root;
        root.resize(400, 200);
        auto *label = new QLabel(QStringLiteral("Isolated desktop"), &root);
        auto *button = new QPushButton(QStringLiteral("Restore last session (3 pins)"), &root);
        label->setGeometry(0, 0, 300, 30);
        button->setGeometry(0, 40, 300, 30);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root, test::scaledMs(5000)) || root.isVisible());
        QVERIFY2(allFaults(&root).isEmpty(), qUtf8Printable(allFaults(&root).join(u'\n')));
        label->setFixedWidth(label->fontMetrics().horizontalAdvance(label->text()) - 10);
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) / 2);
        QCOMPARE(faultsIn(&root).size(), 2);
        // The label's text is drawn past its edge; the button's too.
        QCOMPARE(paintedFaults(&root).filter(QStringLiteral("text cut")).size(), 2);
        label->setFixedWidth(300);
        button->setFixedWidth(300);
        // The program's markup shown as it stands.
        label->setTextFormat(Qt::PlainText);
        label->setText(QStringLiteral("<b>Isolated</b> desktop"));
        QCOMPARE(faultsIn(&root).filter(QStringLiteral("markup shown as text")).size(), 1);
        label->setText(QStringLiteral("隔离桌面"));
        button->setText(QStringLiteral("1 pins on the desktop"));
        QCOMPARE(faultsIn(&root).size(), 2);
        QCOMPARE(paintedFaults(&root).size(), 2);

        // A combo box narrower than one of its items, a placeholder cut short.
        label->setText(QStringLiteral("Isolated desktop"));
        button->setText(QStringLiteral("1 pin on the desktop"));
        auto *combo = new QComboBox(&root);
        combo->addItems({QStringLiteral("Off"), QStringLiteral("Automatic (follow the system)")});
        combo->setGeometry(0, 80, 90, 30);
        auto *edit = new QLineEdit(&root);
        edit->setPlaceholderText(QStringLiteral("Search by name or by the tools of its steps"));
        edit->setGeometry(100, 80, 80, 30);
        combo->show();
        edit->show();
        QStringList found = faultsIn(&root);
        QCOMPARE(found.size(), 2);
        QVERIFY(found.filter(QStringLiteral("cut combo box item")).size() == 1);
        QVERIFY(found.filter(QStringLiteral("cut placeholder")).size() == 1);
        combo->setFixedWidth(combo->sizeHint().width() + 20);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + 40);
        QTRY_VERIFY2(faultsIn(&root).isEmpty(), qUtf8Printable(faultsIn(&root).join(u'\n')));

        // Text a widget paints by hand: Chinese, shortened, and past its edge.
        class Painted : public QWidget {
        public:
            QString text;
            void paintEvent(QPaintEvent *) override
            {
                QPainter p(this);
                p.drawText(QPoint(4, 20), text);
            }
        };
        auto *painted = new Painted;
        painted->setParent(&root);
        painted->setGeometry(0, 120, 120, 30);
        painted->show();
        painted->text = QStringLiteral("Rounded corners");
        QVERIFY2(paintedFaults(&root).isEmpty(), qUtf8Printable(paintedFaults(&root).join(u'\n')));
        painted->text = QStringLiteral("切换工具");
        QCOMPARE(paintedFaults(&root).filter(QStringLiteral("Chinese painted")).size(), 1);
        painted->text = QStringLiteral("Copy、Save");
        QCOMPARE(paintedFaults(&root).filter(QStringLiteral("Chinese painted")).size(), 1);
        painted->text = QStringLiteral("\u3000Notes: (1)");
        QVERIFY2(paintedFaults(&root).isEmpty(), qUtf8Printable(paintedFaults(&root).join(u'\n')));
        painted->text = QStringLiteral("Ro…ners");
        QCOMPARE(paintedFaults(&root).filter(QStringLiteral("shortened")).size(), 1);
        painted->text = QStringLiteral("Shift+arrow keys move the selection by ten pixels");
        QCOMPARE(paintedFaults(&root).filter(QStringLiteral("text cut")).size(), 1);
        painted->text = QStringLiteral("ai_chat clicks");
        QCOMPARE(paintedFaults(&root).filter(QStringLiteral("developer name")).size(), 1);
        painted->hide();

        // A panel whose content is laid out wider than the window it sits in.
        auto *scroll = new QScrollArea(&root);
        scroll->setWidgetResizable(true);
        auto *content = new QWidget;
        content->setMinimumWidth(250);
        scroll->setWidget(content);
        scroll->setGeometry(0, 80, 300, 100);
        combo->hide();
        edit->hide();
        scroll->show();
        QTRY_VERIFY(faultsIn(&root).isEmpty());
        content->setMinimumWidth(600);
        QTRY_COMPARE(faultsIn(&root).size(), 1);
        QVERIFY(faultsIn(&root).constFirst().startsWith(QLatin1String("too wide")));
        scroll->hide();

        // A table whose columns reach past its edge, and a heading cut by its column.
        auto *table = new QTableWidget(2, 3, &root);
        table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Recorded at"), QStringLiteral("Size")});
        table->setGeometry(0, 80, 380, 100);
        table->show();
        QTRY_VERIFY2(faultsIn(&root).isEmpty(), qUtf8Printable(faultsIn(&root).join(u'\n')));
        table->setGeometry(0, 80, 150, 100);
        table->horizontalHeader()->resizeSection(1, 30);
        QTRY_VERIFY(!faultsIn(&root).filter(QStringLiteral("columns past the edge")).isEmpty());
        QCOMPARE(faultsIn(&root).filter(QStringLiteral("cut column heading")).size(), 1);
        table->hide();

        // The room alone, in any language: Chinese is no fault of room, a cut text is.
        label->setText(QStringLiteral("隔离桌面"));
        QVERIFY2(layoutFaults(&root, QStringLiteral("fixture")).isEmpty(),
                 qUtf8Printable(layoutFaults(&root, QStringLiteral("fixture")).join(u'\n')));
        label->setFixedWidth(label->fontMetrics().horizontalAdvance(label->text()) / 2);
        QVERIFY(layoutFaults(&root, QStringLiteral("fixture")).filter(QStringLiteral("fixture · cut label")).size() == 1);
        // A full-width closing mark keeps a blank half: clipping the blank cuts nothing,
        // clipping its ink does.
        label->setText(QStringLiteral("自动（跟随系统）"));
        const QFontMetrics metrics = label->fontMetrics();
        const int blank = metrics.rightBearing(QChar(0xff09));
        QVERIFY(blank > 2);
        label->setFixedWidth(metrics.horizontalAdvance(label->text()) - blank + 1);
        QVERIFY2(layoutFaults(&root, QStringLiteral("fixture")).isEmpty(),
                 qUtf8Printable(layoutFaults(&root, QStringLiteral("fixture")).join(u'\n')));
        label->setFixedWidth(metrics.horizontalAdvance(label->text()) - blank - 4);
        QCOMPARE(layoutFaults(&root, QStringLiteral("fixture")).filter(QStringLiteral("cut label")).size(), 1);

        // A window the screen cannot hold.
        QWidget tall;
        tall.setMinimumSize(200, QGuiApplication::primaryScreen()->availableGeometry().height() + 40);
        tall.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tall));
        QCOMPARE(offScreenFaults(&tall, QStringLiteral("tall")).size(), 1);
        tall.setMinimumSize(200, 200);
        tall.resize(200, 200);
        QTRY_VERIFY(offScreenFaults(&tall, QStringLiteral("tall")).isEmpty());
    }
};

VORPIX_WIDGET_TEST_MAIN(TestEnglishUi)

#include "tst_englishui.moc"
