// The hub as the start function builds it: one window however often it is asked for,
// the start page's summaries from the history and the pins, the pins page acting on
// the pin manager and the stored sessions, and the process-wide callbacks.
#include "ai/access/aiproxycard.h"
#include "ai/access/aiservicescard.h"
#include "app/appcallbacks.h"
#include "app/hubcallbacks.h"
#include "history/historypanel.h"
#include "history/storageservice.h"
#include "hub/controlcenter.h"
#include "widgets/kbd.h"
#include "widgets/button.h"
#include "config/configmanager.h"
#include "hub/hubwiring.h"
#include "hub/hotkeytable.h"
#include "capture/input/hotkeyservice.h"
#include "platform/fake/fakeplatform.h"
#include "desktop/sandboxpanel.h"
#include "pins/pinmanager.h"
#include "pins/pinspanel.h"
#include "pins/pinwindow.h"
#include "settings/settingspanel.h"
#include "widgets/toastnotification.h"
#include "widgets/vorpixmessagebox.h"
#include "widgettest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTimer>

using namespace vorpix;
using Page = ControlCenter::Page;

namespace {

QPixmap solid(int w, int h, const QColor &colour)
{
    QPixmap p(w, h);
    p.fill(colour);
    return p;
}

// How often each widget was shown.
class ShowCounter : public QObject {
public:
    QHash<QObject *, int> shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shown[watched];
        return false;
    }
};

} // namespace

class TestHubWiring : public QObject {
    Q_OBJECT
private:
    PinManager *m_pins = nullptr;
    app::HubDeps m_deps;
    int m_refreshes = 0;
    QList<int> m_settingsTabs;
    QList<QSize> m_edited;

    QString writeShot(const QString &name, const QColor &colour)
    {
        const QString path = QDir(Application::dataPath()).filePath(name);
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path, "PNG");
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        m_pins = new PinManager(qApp);
        m_deps.pinManager = m_pins;
        m_deps.openSettingsTab = [this](int tab) { m_settingsTabs << tab; };
        m_deps.startRecording = [] {};
        m_deps.startRecordingIn = [](const QString &) {};
        m_deps.startScrollCapture = [] {};
        m_deps.startScreenAnnotation = [] {};
        m_deps.pickAndCaptureWindow = [](QWidget *) {};
        m_deps.refreshSummaries = [this] {
            ++m_refreshes;
            app::refreshHubSummaries(m_pins);
        };
        m_deps.applyCloseAction = &app::applyHubCloseAction;
        m_deps.pinFromClipboard = [] {};
        m_deps.openEditor = [this](const QPixmap &image) { m_edited << image.size(); };
        app::installHubCallbacks(m_deps);
    }

    void cleanupTestCase()
    {
        delete app::hubGuard.data();
        m_pins->closeAll(true);
    }

    void oneHubForEveryCall()
    {
        QVERIFY(!app::hubGuard);
        ConfigManager::instance().setRecordingFormat(QStringLiteral("mp4"));
        app::ensureControlCenter(m_deps);
        QPointer<ControlCenter> first = app::hubGuard;
        QVERIFY(first);
        QVERIFY(first->isVisible());
        // Only the page it opens at is built; every other page when it is first shown.
        for (const Page page : {Page::History, Page::Record, Page::Pins, Page::Workflow, Page::Sandbox, Page::Mcp,
                                Page::Settings})
            QVERIFY(!first->hasPageWidget(page));
        QVERIFY(!app::hubPinsPanel && !app::hubHistoryPanel && !app::hubSettingsPanel);
        first->showPage(Page::Pins);
        QVERIFY(first->hasPageWidget(Page::Pins));
        QCOMPARE(app::hubPinsPanel.data(), first->pageWidget(Page::Pins));
        QVERIFY(!first->hasPageWidget(Page::History));
        first->showPage(Page::Start);
        auto *detail = first->findChild<QFrame *>(QStringLiteral("HubStrip"))->findChild<QLabel *>(QStringLiteral("HubActionHint"));
        QVERIFY(detail);
        QCOMPARE(detail->text(), QStringLiteral("MP4 · 录制系统声音 · 录完可剪"));

        const int before = m_refreshes;
        ConfigManager::instance().setRecordingFormat(QStringLiteral("gif"));
        first->hide();
        app::ensureControlCenter(m_deps);
        QCOMPARE(app::hubGuard.data(), first.data());
        QVERIFY(first->isVisible());
        QVERIFY(m_refreshes > before);
        QCOMPARE(detail->text(), QStringLiteral("GIF · 无声 · 录完可剪"));
        int hubs = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            hubs += qobject_cast<ControlCenter *>(w) ? 1 : 0;
        QCOMPARE(hubs, 1);
    }

    // The history page is the library, embedded; its requests reach the pins, the
    // editor and the settings, and its summary the status bar.
    void historyPageIsTheLibrary()
    {
        ControlCenter *hub = app::hubGuard;
        QVERIFY(hub);
        hub->showPage(Page::History);
        auto *page = qobject_cast<HistoryPanel *>(app::hubHistoryPanel.data());
        QVERIFY(page);
        QCOMPARE(hub->pageWidget(Page::History), page);
        QVERIFY(page->isEmbedded());
        QVERIFY(!page->findChild<QFrame *>(QStringLiteral("HistoryTitleBar"))->isVisibleTo(page));

        const int pinsBefore = int(m_pins->livePins().size());
        Q_EMIT page->pinImageRequested(solid(60, 40, Qt::green), QStringLiteral("/tmp/x.png"), 7);
        QCOMPARE(int(m_pins->livePins().size()), pinsBefore + 1);
        QCOMPARE(m_pins->livePins().last()->historyShotId(), qint64(7)); // recognised text goes to that row
        delete m_pins->livePins().last();
        QCOMPARE(int(m_pins->livePins().size()), pinsBefore);
        Q_EMIT page->editImageRequested(solid(30, 20, Qt::green));
        QCOMPARE(m_edited.value(0), QSize(30, 20));
        Q_EMIT page->capacitySettingsRequested();
        QCOMPARE(m_settingsTabs.last(), 5);
        hub->showPage(Page::History);
        Q_EMIT page->summaryChanged(QStringLiteral("共 9 张 · 1.0 MB"));
        bool shown = false;
        for (QLabel *label : hub->findChildren<QLabel *>(QStringLiteral("HubStatusText")))
            shown = shown || label->text() == QStringLiteral("共 9 张 · 1.0 MB");
        QVERIFY(shown);
    }

    // The isolated-desktop page is installed; its images go to the history as AI images,
    // and its summary to the status bar.
    void sandboxPageKeepsImages()
    {
        ControlCenter *hub = app::hubGuard;
        QVERIFY(hub);
        hub->showPage(Page::Sandbox);
        auto *page = qobject_cast<SandboxPanel *>(app::hubSandboxPanel.data());
        QVERIFY(page);
        QCOMPARE(hub->pageWidget(Page::Sandbox), page);
        StorageService &store = StorageService::instance();
        const int before = store.totalCount();
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        Q_EMIT page->saveImageRequested(image, QStringLiteral("演示窗口"));
        QCOMPARE(store.totalCount(), before + 1);
        // The user kept it: a capture of the user's, not a picture of an AI client's.
        QList<qint64> kept;
        for (const ShotRecord &shot : store.listShots(HistoryFilter{})) {
            if (shot.width == 320 && shot.height == 200) {
                QCOMPARE(shot.category, ConfigManager::categoryToken(ConfigManager::Screenshot));
                QVERIFY2(!shot.filename.startsWith(QLatin1String("Vorpix_AI_")), qPrintable(shot.filename));
                kept << shot.id;
            }
        }
        QCOMPARE(kept.size(), 1);
        QVERIFY(ToastNotification::current());
        QCOMPARE(ToastNotification::current()->body(), QStringLiteral("「演示窗口」已存进历史"));
        Q_EMIT page->saveImageRequested(QImage(), QStringLiteral("x"));
        QCOMPARE(store.totalCount(), before + 1);
        Q_EMIT page->mcpPageRequested();
        QCOMPARE(hub->currentPage(), Page::Mcp);
        QVERIFY(store.deleteShot(kept.first())); // the later tests start from the history they expect
    }

    void callbacksOpenPages()
    {
        app::g_openSettingsPage(3);
        QCOMPARE(app::hubGuard->currentPage(), Page::Settings);
        // The settings page is installed and selects the asked group; leaving it shows
        // the start page.
        auto *settings = qobject_cast<SettingsPanel *>(app::hubGuard->pageWidget(Page::Settings));
        QVERIFY(settings);
        QCOMPARE(settings->currentGroup(), 3);
        // Its AI group holds the AI configuration's two cards.
        QVERIFY(settings->groupPage(SettingsPanel::Ai)->findChild<aiaccess::AiServicesCard *>());
        QVERIFY(settings->groupPage(SettingsPanel::Ai)->findChild<aiaccess::AiProxyCard *>());
        app::g_openSettingsPage(-1); // keeps the group
        QCOMPARE(settings->currentGroup(), 3);
        Q_EMIT settings->closeRequested();
        QCOMPARE(app::hubGuard->currentPage(), Page::Start);
        app::g_openHubAtPage(QStringLiteral("pins"));
        QCOMPARE(app::hubGuard->currentPage(), Page::Pins);
        app::g_toggleHistoryPage();
        QCOMPARE(app::hubGuard->currentPage(), Page::History);
        QVERIFY(app::hubGuard->isVisible());
        app::g_toggleHistoryPage();
        QVERIFY(!app::hubGuard->isVisible());
        // Without a page the hub only comes up, at the page it shows (as the tray's
        // "控制中心…" does).
        app::g_openHubAtPage(QString());
        QCOMPARE(app::hubGuard->currentPage(), Page::History);
        QVERIFY(app::hubGuard->isVisible());
    }

    void closeActionFromSettings_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<ControlCenter::CloseAction>("action");
        QTest::newRow("quit") << QStringLiteral("quit") << ControlCenter::CloseAction::Quit;
        QTest::newRow("ask") << QStringLiteral("ask") << ControlCenter::CloseAction::Ask;
        QTest::newRow("tray") << QStringLiteral("tray") << ControlCenter::CloseAction::MinimizeToTray;
        QTest::newRow("unknown") << QStringLiteral("explode") << ControlCenter::CloseAction::MinimizeToTray;
    }
    void closeActionFromSettings()
    {
        QFETCH(QString, setting);
        QFETCH(ControlCenter::CloseAction, action);
        ConfigManager::instance().setCloseAction(setting);
        app::ensureControlCenter(m_deps);
        QCOMPARE(app::hubGuard->closeAction, action);
    }

    // The keys the program's own rule refused were never offered to the desktop: they
    // are not said to be taken by other programs.
    void hotkeySummary_data()
    {
        QTest::addColumn<int>("registered");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("refused");
        QTest::addColumn<QString>("text");
        QTest::newRow("all") << 14 << 14 << 0 << QStringLiteral("14 个全局热键已注册");
        QTest::newRow("taken") << 12 << 14 << 0 << QStringLiteral("12/14 个全局热键已注册（其余被别的程序占用）");
        QTest::newRow("refused") << 11 << 13 << 2
                                 << QStringLiteral("11/13 个全局热键已注册（其余是不能用作全局热键的组合，没有注册）");
        QTest::newRow("both") << 10 << 13 << 2
                              << QStringLiteral("10/13 个全局热键已注册（2 个是不能用作全局热键的组合，没有注册；1 个被别的程序占用）");
    }
    void hotkeySummary()
    {
        QFETCH(int, registered);
        QFETCH(int, total);
        QFETCH(int, refused);
        QFETCH(QString, text);
        QCOMPARE(app::hotkeySummaryText(registered, total, refused), text);
    }

    // The hub's status line as the start registers the table: a key kept in the settings
    // that the program's own rule refuses is counted as such, not as taken by another
    // program (none took it).
    void hotkeyStatusNamesKeysTheRuleRefused()
    {
        ConfigManager &config = ConfigManager::instance();
        const QKeySequence kept = config.captureFullscreenHotkey();
        platform::fake::hotkeys().available = true;
        config.setCaptureFullscreenHotkey(QKeySequence(QStringLiteral("Ctrl+C")));
        const auto restore = qScopeGuard([&] {
            config.setCaptureFullscreenHotkey(kept);
            HotkeyService::instance().unregisterAll();
            platform::fake::hotkeys().available = false;
        });
        QVERIFY(app::reregisterAllHotkeys(HotkeyService::instance(), config).isEmpty());
        const int total = int(app::allHotkeySpecs(config).size());
        QCOMPARE(HotkeyService::instance().registeredCount(), total - 1);
        app::ensureControlCenter(m_deps);
        QString status;
        for (QLabel *l : app::hubGuard->findChildren<QLabel *>())
            if (l->text().contains(QStringLiteral("个全局热键已注册")))
                status = l->text();
        QCOMPARE(status, QStringLiteral("%1/%2 个全局热键已注册（其余是不能用作全局热键的组合，没有注册）").arg(total - 1).arg(total));
    }

    // Every text of the hub that names a hotkey follows a changed binding at once: the
    // start page's chips and the pins page's key chips, an unbound one shown as none.
    void hotkeyTextsFollowTheBinding()
    {
        app::ensureControlCenter(m_deps);
        ControlCenter *hub = app::hubGuard;
        auto *pins = qobject_cast<PinsPanel *>(hub->pageWidget(Page::Pins));
        QVERIFY(pins);
        const auto chips = [](QWidget *w) {
            QStringList out;
            for (ui::Kbd *k : w->findChildren<ui::Kbd *>())
                if (!k->isHidden())
                    out << k->text();
            out.sort();
            return out;
        };
        QVERIFY(chips(hub->placeholder(Page::Start)).contains(QStringLiteral("F6")));
        ConfigManager &c = ConfigManager::instance();
        c.setCaptureRegionHotkey(QKeySequence(Qt::Key_F2));
        c.setScreenAnnotateHotkey(QKeySequence());
        c.setHidePinsHotkey(QKeySequence(QStringLiteral("Ctrl+F8")));
        const QStringList start = chips(hub->placeholder(Page::Start));
        QVERIFY2(start.contains(QStringLiteral("F2")) && !start.contains(QStringLiteral("F6"))
                     && !start.contains(QStringLiteral("Ctrl+F7")),
                 qPrintable(start.join(u',')));
        QCOMPARE(hub->hotkeyTexts().hidePins, QStringLiteral("Ctrl+F8"));
        QStringList pinKeys;
        for (ui::Button *b : pins->findChildren<ui::Button *>())
            if (b->accessibleName() == QStringLiteral("全部隐藏钉图"))
                pinKeys << b->kbd();
        QCOMPARE(pinKeys, QStringList{QStringLiteral("Ctrl+F8")});
        c.setCaptureRegionHotkey(QKeySequence(Qt::Key_F6));
        c.setScreenAnnotateHotkey(QKeySequence(QStringLiteral("Ctrl+F7")));
        c.setHidePinsHotkey(QKeySequence(Qt::Key_F8));
        QCOMPARE(hub->hotkeyTexts(), ControlCenter::HotkeyTexts());
    }

    void ageTexts_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("future") << qint64(-30) << QStringLiteral("刚刚");
        QTest::newRow("59 s") << qint64(59) << QStringLiteral("刚刚");
        QTest::newRow("60 s") << qint64(60) << QStringLiteral("1 分钟前");
        QTest::newRow("3599 s") << qint64(3599) << QStringLiteral("59 分钟前");
        QTest::newRow("3600 s") << qint64(3600) << QStringLiteral("1 小时前");
        QTest::newRow("86400 s") << qint64(86400) << QStringLiteral("1 天前");
        QTest::newRow("90 days") << qint64(90) * 86400 << QStringLiteral("90 天前");
    }
    void ageTexts()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(app::recentAgeText(seconds), text);
    }

    void recentItemTags()
    {
        const QDateTime now = QDateTime::currentDateTime();
        ShotRecord rec;
        rec.filename = QStringLiteral("Vorpix_20261214_234918_579.png");
        rec.path = QStringLiteral("/nowhere/clip.mp4");
        rec.category = QStringLiteral("recording");
        rec.pinned = true;
        rec.createdAt = now.addSecs(-120);
        ControlCenter::RecentItem item = app::recentItemFor(rec, now);
        // Named by the file the user has, not by the history's own copy.
        QCOMPARE(item.title, QStringLiteral("clip.mp4"));
        QCOMPARE(item.tagText, QStringLiteral("MP4"));
        QCOMPARE(item.tag, ControlCenter::TagKind::Recording);
        QCOMPARE(item.timeText, QStringLiteral("2 分钟前"));
        QVERIFY(item.thumbnail.isNull());

        rec.filename = QStringLiteral("clip");
        rec.path = QStringLiteral("/nowhere/clip");
        QCOMPARE(app::recentItemFor(rec, now).tagText, QStringLiteral("录屏"));

        rec.category = QStringLiteral("screenshot");
        rec.filename = QStringLiteral("Vorpix_AI_1.png");
        QCOMPARE(app::recentItemFor(rec, now).tag, ControlCenter::TagKind::Ai);

        rec.filename = QStringLiteral("plain.png");
        QCOMPARE(app::recentItemFor(rec, now).tagText, QStringLiteral("已收藏"));
        rec.pinned = false;
        QVERIFY(app::recentItemFor(rec, now).tagText.isEmpty());
    }

    // The summaries follow the history: badge, library size, at most six recent items
    // with their thumbnails; a deleted file shows its internal copy.
    void summariesFollowHistory()
    {
        StorageService &store = StorageService::instance();
        ControlCenter *hub = app::hubGuard;
        QVERIFY(hub);
        auto *badge = hub->findChildren<QLabel *>(QStringLiteral("HubNavBadge")).at(1);
        QVERIFY(!badge->isVisible() || badge->text().isEmpty());
        for (int i = 0; i < 7; ++i) {
            const QString path = writeShot(QStringLiteral("shot%1.png").arg(i), QColor(30 * i, 90, 150));
            QVERIFY(store.insertShot(QPixmap(path), path, QString(), QStringLiteral("screenshot")) > 0);
        }
        QTRY_COMPARE(badge->text(), QStringLiteral("7"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(hub->findChildren<QFrame *>(QStringLiteral("HubThumb")).size(), 6);
        QVERIFY(hub->findChild<QLabel *>(QStringLiteral("HubCountBadge"))->text().startsWith(QStringLiteral("7 张 · ")));

        const ShotRecord newest = store.latestShot();
        QVERIFY(QFile::remove(newest.path));
        ControlCenter::RecentItem item = app::recentItemFor(newest, QDateTime::currentDateTime());
        QVERIFY(!item.thumbnail.isNull());
        QVERIFY(item.thumbnail.width() >= 296 && item.thumbnail.height() >= 222);
    }

    void pinsPageAndSummary()
    {
        ControlCenter *hub = app::hubGuard;
        PinsPanel *page = app::hubPinsPanel;
        QVERIFY(page);
        m_pins->createPin(solid(200, 100, Qt::red), QStringLiteral("t"), QStringLiteral("one"));
        m_pins->createPin(solid(120, 90, Qt::blue), QStringLiteral("t"), QStringLiteral("two"));
        QTRY_COMPARE(page->findChildren<QFrame *>(QStringLiteral("PinCard")).size(), 2);
        QCOMPARE(hub->findChildren<QLabel *>(QStringLiteral("HubStatusText")).at(2)->text(),
                 QStringLiteral("2 个钉图在桌面上"));

        // Saving stores one session per pin (written on the pool); the page shows them.
        Q_EMIT page->saveLayoutRequested();
        QTRY_COMPARE(StorageService::instance().pinSessionStats().count, 2);
        auto *path = page->findChild<QLabel *>(QStringLiteral("PinSessionPath"));
        QVERIFY(path->text().endsWith(QStringLiteral("history.db")));

        // Declined: nothing changes.
        bool asked = false;
        test::answerNextMessageBox(false, &asked);
        Q_EMIT page->closeAllRequested();
        QVERIFY(asked);
        QCOMPARE(m_pins->livePins().size(), 2);

        // Accepted: every pin closes and the stored sessions are gone.
        asked = false;
        test::answerNextMessageBox(true, &asked);
        Q_EMIT page->closeAllRequested();
        QVERIFY(asked);
        QTRY_VERIFY(m_pins->livePins().isEmpty());
        QCOMPARE(StorageService::instance().pinSessionStats().count, 0);
        QTRY_COMPARE(page->findChildren<QFrame *>(QStringLiteral("PinCard")).size(), 0);
        QTRY_COMPARE(hub->findChildren<QLabel *>(QStringLiteral("HubStatusText")).at(2)->text(),
                     QStringLiteral("桌面上没有钉图"));

        // With no pin open, close-all asks nothing.
        asked = false;
        Q_EMIT page->closeAllRequested();
        QCoreApplication::processEvents();
        QVERIFY(!asked);

        Q_EMIT page->pinSettingsRequested();
        QCOMPARE(m_settingsTabs.last(), 3);
    }

    void pinActionOnGonePinRefreshes()
    {
        PinWindow *pin = m_pins->createPin(solid(50, 50, Qt::green), QString(), QString());
        QVERIFY(pin);
        const quint64 id = pin->id();
        QVERIFY(m_pins->applyPinAction(id, PinAction::Close));
        QTRY_VERIFY(!m_pins->findPin(id));
        QVERIFY(!m_pins->applyPinAction(id, PinAction::Show));
        QVERIFY(!m_pins->applyPinAction(0, PinAction::Show));
    }

    void destroyedHubIsBuiltAgain()
    {
        delete app::hubGuard.data();
        QVERIFY(!app::hubGuard);
        QVERIFY(!app::hubPinsPanel);
        app::refreshHubSummaries(m_pins); // no hub: nothing, and no hub is made
        QVERIFY(!app::hubGuard);
        app::ensureControlCenter(m_deps);
        QVERIFY(app::hubGuard);
        QVERIFY(!app::hubGuard->hasPageWidget(Page::Pins));
        app::g_openHubAtPage(QStringLiteral("pins"));
        QVERIFY(app::hubGuard->hasPageWidget(Page::Pins));
        QCOMPARE(app::hubPinsPanel.data(), app::hubGuard->pageWidget(Page::Pins));
    }

    // The start page's pin line follows the pins made and closed while the pins page
    // was never opened (a pin made from the editor or with F7).
    void pinLineWithoutThePinsPage()
    {
        delete app::hubGuard.data();
        app::ensureControlCenter(m_deps);
        ControlCenter *hub = app::hubGuard;
        QVERIFY(hub && !hub->hasPageWidget(Page::Pins));
        QLabel *line = hub->findChildren<QLabel *>(QStringLiteral("HubStatusText")).at(2);
        QCOMPARE(line->text(), QStringLiteral("桌面上没有钉图"));
        PinWindow *pin = m_pins->createPin(solid(60, 40, Qt::red), QString(), QString());
        QVERIFY(pin);
        QTRY_COMPARE(line->text(), QStringLiteral("1 个钉图在桌面上"));
        pin->close();
        QTRY_COMPARE(line->text(), QStringLiteral("桌面上没有钉图"));
        QVERIFY(!hub->hasPageWidget(Page::Pins));
    }

    // Opened for the first time, the settings page builds and paints the group in view
    // first; the groups below it are built and come in by themselves once it has
    // painted, each holding its stored values; a group asked for further down comes in
    // at once, and one asked for by code is built with its values.
    void settingsGroupsComeInAfterTheFirstPaint()
    {
        delete app::hubGuard.data();
        ConfigManager::instance().setPinRestoreLimit(37);
        // The page asked for is in place before the window shows: the start page is
        // never shown (nor styled and laid out) on the way.
        ShowCounter starts;
        qApp->installEventFilter(&starts);
        app::g_openHubAtPage(QStringLiteral("settings"));
        qApp->removeEventFilter(&starts);
        QVERIFY(app::hubGuard->placeholder(Page::Start));
        QCOMPARE(starts.shown.value(app::hubGuard->placeholder(Page::Start)), 0);
        auto *page = qobject_cast<SettingsPanel *>(app::hubGuard->pageWidget(Page::Settings));
        QVERIFY(page);
        QCOMPARE(page->currentGroup(), int(SettingsPanel::General));
        QCOMPARE(page->groupsBuilt(), 1);
        QVERIFY(!page->groupPage(SettingsPanel::General)->isHidden());
        QVERIFY(page->groupHead(SettingsPanel::Hotkeys)->isHidden());
        QVERIFY(page->groupHead(SettingsPanel::About)->isHidden());
        // Asked for while held back: built with the groups before it, loaded, not shown.
        QSpinBox *limit = nullptr;
        for (QSpinBox *box : page->groupPage(SettingsPanel::Pin)->findChildren<QSpinBox *>())
            limit = box->accessibleName() == QLatin1String("pin-restore-limit") ? box : limit;
        QVERIFY(limit);
        QCOMPARE(limit->value(), 37);
        QCOMPARE(page->groupsBuilt(), int(SettingsPanel::Pin) + 1);
        QVERIFY(page->groupPage(SettingsPanel::Hotkeys)->isHidden());
        QVERIFY(page->groupHead(SettingsPanel::Pin)->isHidden());
        QVERIFY(page->groupPage(SettingsPanel::Ai)->findChild<aiaccess::AiServicesCard *>());
        // Scrolling while groups are held back keeps the nav at the group in view.
        Q_EMIT page->scrollArea()->verticalScrollBar()->valueChanged(0);
        QCOMPARE(page->currentGroup(), int(SettingsPanel::General));
        QTRY_VERIFY(page->allGroupsShown());
        for (int group = SettingsPanel::General; group <= SettingsPanel::About; ++group) {
            QVERIFY2(page->groupPage(group)->isVisible() && page->groupHead(group)->isVisible(),
                     qPrintable(QString::number(group)));
        }
        QCOMPARE(page->currentGroup(), int(SettingsPanel::General));
        QCOMPARE(limit->value(), 37);

        delete app::hubGuard.data();
        app::g_openHubAtPage(QStringLiteral("settings"));
        page = qobject_cast<SettingsPanel *>(app::hubGuard->pageWidget(Page::Settings));
        QVERIFY(page && page->groupHead(SettingsPanel::About)->isHidden());
        page->showTab(SettingsPanel::About);
        for (int group = SettingsPanel::General; group <= SettingsPanel::About; ++group)
            QVERIFY(!page->groupPage(group)->isHidden());
        QTRY_COMPARE(page->currentGroup(), int(SettingsPanel::About));

        // A search before the groups came in finds the rows of every group, and a hit
        // brings its group in.
        delete app::hubGuard.data();
        app::g_openHubAtPage(QStringLiteral("settings"));
        page = qobject_cast<SettingsPanel *>(app::hubGuard->pageWidget(Page::Settings));
        QVERIFY(page && page->groupsBuilt() == 1);
        auto *search = page->findChild<QLineEdit *>(QStringLiteral("SettingsSearch"));
        QVERIFY(search);
        const QString pinRow = QCoreApplication::translate("vorpix::SettingsPanel", "启动时恢复钉图");
        search->setText(pinRow);
        QStringList hits;
        for (QPushButton *hit : page->findChildren<QPushButton *>(QStringLiteral("SettingsNavHit")))
            hits << hit->accessibleName();
        QVERIFY2(hits.contains(pinRow), qPrintable(hits.join(u'|')));
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(page->highlightedRow());
        QCOMPARE(page->highlightedRow()->labelText(), pinRow);
        QVERIFY(!page->groupHead(SettingsPanel::Pin)->isHidden());
        QVERIFY(page->highlightedRow()->isVisibleTo(page));

        // Closed before its groups came in, the page takes them along.
        delete app::hubGuard.data();
        app::g_openHubAtPage(QStringLiteral("settings"));
        page = qobject_cast<SettingsPanel *>(app::hubGuard->pageWidget(Page::Settings));
        QVERIFY(page && !page->allGroupsShown());
        QPointer<QWidget> heldBack = page->groupPage(SettingsPanel::Privacy);
        QVERIFY(heldBack);
        delete app::hubGuard.data();
        QVERIFY(!heldBack);
    }

    // Opened at a group, the settings page names that group, in its nav and in the
    // hub's header, once it has glided there: at the page's first opening (the groups
    // below come in meanwhile, after the first paint) as when it was open already. The
    // group's head is at the top unless the page ends before.
    void settingsOpenAtTheGroupAskedFor_data()
    {
        QTest::addColumn<bool>("firstOpening");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("header");
        const struct {
            int group;
            const char *name;
            QString header;
        } groups[] = {
            {SettingsPanel::Pin, "pin", QStringLiteral("钉图 —— 贴在桌面上那些浮窗的默认样子与行为")},
            {SettingsPanel::Ai, "ai", QStringLiteral("AI —— 模型服务与网络代理")},
            {SettingsPanel::Privacy, "privacy", QStringLiteral("隐私与数据 —— 东西存在哪、留多久、什么时候联网")},
        };
        for (const auto &g : groups) {
            QTest::newRow(qPrintable(QStringLiteral("first opening, %1").arg(QLatin1String(g.name)))) << true << g.group << g.header;
            QTest::newRow(qPrintable(QStringLiteral("open already, %1").arg(QLatin1String(g.name)))) << false << g.group << g.header;
        }
    }
    void settingsOpenAtTheGroupAskedFor()
    {
        QFETCH(bool, firstOpening);
        QFETCH(int, group);
        QFETCH(QString, header);
        delete app::hubGuard.data();
        SettingsPanel *page = nullptr;
        const auto settled = [&] {
            page = qobject_cast<SettingsPanel *>(app::hubGuard->pageWidget(Page::Settings));
            return page && page->allGroupsShown() && !page->isScrollAnimating();
        };
        if (!firstOpening) {
            app::g_openSettingsPage(SettingsPanel::General);
            QTRY_VERIFY(settled());
        }
        app::g_openSettingsPage(group);
        QTRY_VERIFY(settled());
        QCOMPARE(page->currentGroup(), group);
        auto *shown = app::hubGuard->findChild<QLabel *>(QStringLiteral("HubDesc"));
        QVERIFY(shown);
        QCOMPARE(shown->text(), header);
        const QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        const int headTop = page->groupHead(group)->mapTo(page->scrollArea()->viewport(), QPoint(0, 0)).y();
        QVERIFY2(qAbs(headTop) <= 1 || (bar->value() == bar->maximum() && headTop > 0),
                 qPrintable(QStringLiteral("head at %1, bar %2 of %3").arg(headTop).arg(bar->value()).arg(bar->maximum())));
        // Scrolled by hand, the nav follows the page again.
        page->scrollArea()->verticalScrollBar()->setValue(0);
        QCOMPARE(page->currentGroup(), int(SettingsPanel::General));
        QCOMPARE(shown->text(), QStringLiteral("通用 —— 外观、启动行为与文件关联"));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestHubWiring)
#include "tst_hubwiring.moc"
