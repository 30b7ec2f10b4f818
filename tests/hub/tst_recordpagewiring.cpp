// The hub's side of the record page: clip rows built from history entries, the
// options and the settings in step, and the actions on clips.

#include "app/appcallbacks.h"
#include "app/application.h"
#include "app/hubcallbacks.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "hub/controlcenter.h"
#include "hub/hubwiring.h"
#include "hub/recordpagewiring.h"
#include "recording/recordingtrimdialog.h"
#include "recording/recordpanel.h"
#include "recording/trimrangebar.h"
#include "settings/settingspanel.h"
#include "testsupport.h"
#include "widgets/toastnotification.h"

#include "../recording/mediatesting.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace vorpix;

// Drives the record page through the hub's own wiring: callbacks stubbed in initTestCase go into
// the hub, and the tests emit the page's signals or call runClipAction, then read the settings,
// the history and the recorded calls. QtTest runs the slots in the order they are declared, and
// they share one history, one ConfigManager and one hub. An entry or option left by one test is
// therefore there for the next. thePageAndItsRequests needs the record page not to have been built
// yet, so a test that opens it has to come later or delete the hub afterwards.
class TestRecordPageWiring : public QObject
{
    Q_OBJECT

private:
    test::ScopedDataHome m_home; // a fresh history for every run
    app::HubDeps m_deps;
    // Scopes passed to startRecordingIn and, below, the path and rate passed to the video player.
    // Neither list is cleared between tests, and the checks compare the whole list or its size, so
    // another test that starts or plays something would upset them.
    QStringList m_started;
    QList<std::pair<QString, int>> m_played;
    // The history's clock. It moves on before it is read, so the first reading is 09:00:01 and the
    // second 09:00:02.
    QDateTime m_clock = QDateTime(QDate(2025, 1, 1), QTime(9, 0));

    // Stores a history entry whose file holds plain text, not video. That is enough for list rows
    // and for play requests, which are only recorded here; trimming needs a real clip.
    qint64 addRecording(const QString &name, int durationMs, int fps)
    {
        const QString path = QDir(Application::dataPath()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("recording");
        f.close();
        QPixmap thumb(64, 36);
        thumb.fill(Qt::darkCyan);
        const qint64 id = StorageService::instance().insertShot(thumb, path, QString(), QStringLiteral("recording"));
        // Duration and rate go in as a second step because they are stored under the id that
        // insertShot returns.
        StorageService::instance().setMediaInfo(id, durationMs, fps);
        return id;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        // Each entry a second after the one before, so "newest first" is one order.
        StorageService::instance().setClock([this] { return m_clock = m_clock.addSecs(1); });
        // The callbacks these tests don't look at do nothing, so a request from a page opens no
        // window and starts no capture.
        m_deps.openSettingsTab = [](int) {};
        m_deps.startRecording = [] {};
        m_deps.startRecordingIn = [this](const QString &scope) { m_started << scope; };
        m_deps.startScrollCapture = [] {};
        m_deps.startScreenAnnotation = [] {};
        m_deps.pickAndCaptureWindow = [](QWidget *) {};
        m_deps.refreshSummaries = [] {};
        m_deps.applyCloseAction = [] {};
        m_deps.pinFromClipboard = [] {};
        m_deps.openEditor = [](const QPixmap &) {};
        // The player is reached through a global callback and not through HubDeps, so it is
        // replaced separately.
        app::g_openVideoPlayer = [this](const QString &path, int fps) { m_played.append({path, fps}); };
    }
    void cleanupTestCase() { delete app::hubGuard.data(); }

    void clipTexts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fps");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("trimmable");
        QTest::addColumn<QString>("dimensions");
        QTest::addColumn<QString>("duration");
        // Durations are cut to whole seconds, not rounded: 59,999 ms gives 00:59, where rounding
        // would give 01:00.
        QTest::newRow("59,999 ms") << "/r/a.mp4" << 640 << 15 << 59999 << "MP4" << true << "640 × 360 · 15 fps" << "00:59";
        // The last millisecond before the hour form, 3,599,999 ms, still reads 59:59. A rate of 0
        // drops the fps part, and the upper-case extension still counts as a trimmable MP4.
        QTest::newRow("59:59") << "/r/a.MP4" << 640 << 0 << 3599999 << "MP4" << true << "640 × 360" << "59:59";
        QTest::newRow("an hour") << "/r/a.gif" << 640 << 10 << 3600000 << "GIF" << false << "640 × 360 · 10 fps"
                                 << "1:00:00";
        // Width 0 also makes the height 0 in the test below. Without a size the whole text is
        // empty, even though a rate of 15 is known.
        QTest::newRow("no size, no duration") << "/r/a.gif" << 0 << 15 << 0 << "GIF" << false << "" << "";
    }
    void clipTexts()
    {
        QFETCH(QString, path);
        QFETCH(int, width);
        QFETCH(int, fps);
        QFETCH(int, durationMs);
        ShotRecord shot;
        shot.id = 3;
        shot.path = path;
        // Differs from the name in the path on purpose: the last check shows that the clip is
        // named after the path.
        shot.filename = QStringLiteral("stored.png");
        shot.width = width;
        shot.height = width ? 360 : 0;
        shot.fps = fps;
        shot.durationMs = durationMs;
        shot.sizeBytes = 2048;
        shot.createdAt = QDateTime(QDate(2025, 3, 4), QTime(5, 6));
        const RecordPanel::Clip clip = app::clipFromShot(shot, QSize(72, 40), 1.0);
        QTEST(clip.format, "format");
        QTEST(clip.trimmable, "trimmable");
        QTEST(clip.dimensionsText, "dimensions");
        QTEST(clip.durationText, "duration");
        QCOMPARE(clip.timeText, QStringLiteral("03-04 05:06"));
        QCOMPARE(clip.sizeText, QStringLiteral("2.0 KB")); // the stored size: no such file
        QCOMPARE(clip.name, QFileInfo(path).fileName());
    }

    void optionsFromTheSettings()
    {
        ConfigManager &config = ConfigManager::instance();
        // With the capital S this reads back as Region, not as a full-screen scope, while the
        // upper-case "MP4" below is accepted.
        config.setRecordingScope(QStringLiteral("Screen"));
        QCOMPARE(app::recordOptionsFromConfig().scope, RecordPanel::Scope::Region);
        config.setRecordingScope(QStringLiteral("window"));
        config.setRecordingFormat(QStringLiteral("MP4"));
        const RecordPanel::Options o = app::recordOptionsFromConfig();
        QCOMPARE(o.scope, RecordPanel::Scope::Window);
        QVERIFY(o.mp4);
    }

    void thePageAndItsRequests()
    {
        // Two more than the page lists, lasting 1 to 8 seconds. The clock makes Vorpix_7 the
        // newest.
        for (int i = 0; i < 8; ++i)
            addRecording(QStringLiteral("Vorpix_%1.mp4").arg(i), 1000 * (i + 1), 30);
        app::ensureControlCenter(m_deps);
        QVERIFY(!app::hubRecordPanel); // built when first shown
        app::hubGuard->showPage(ControlCenter::Page::Record);
        auto *page = qobject_cast<RecordPanel *>(app::hubRecordPanel.data());
        QVERIFY(page);
        QCOMPARE(app::hubGuard->pageWidget(ControlCenter::Page::Record), page);

        // The six newest recordings, newest first.
        const QList<QLabel *> names = page->findChildren<QLabel *>(QStringLiteral("RecClipName"));
        QCOMPARE(names.size(), 6);
        QCOMPARE(names.first()->toolTip(), QDir(Application::dataPath()).filePath(QStringLiteral("Vorpix_7.mp4")));

        // Options reported by the page land in the settings; restore leaves the cursor.
        ConfigManager &config = ConfigManager::instance();
        config.setRecordingShowCursor(false);
        // Starts from the current options so that only the two fields changed below differ from
        // the settings.
        RecordPanel::Options o = app::recordOptionsFromConfig();
        o.fps = 15;
        o.afterAction = QStringLiteral("open");
        Q_EMIT page->optionsChanged(o);
        QCOMPARE(config.recordingFps(), 15);
        QCOMPARE(config.recordingAfterAction(), QStringLiteral("open"));
        Q_EMIT page->restoreDefaultsRequested();
        QCOMPARE(config.recordingFps(), 0);
        QCOMPARE(config.recordingAfterAction(), QStringLiteral("copy"));
        QCOMPARE(config.recordingShowCursor(), false);
        // The page itself has to show the restored value too, not just the settings.
        QCOMPARE(page->options().fps, 0);
        QCOMPARE(ToastNotification::current()->body(), QStringLiteral("录制选项已恢复出厂默认"));

        // Emitted as the page would do it. The list is compared without waiting, so the hub must
        // pass the scope on, as text, within the emit.
        Q_EMIT page->startRecordingRequested(RecordPanel::Scope::FullScreen);
        Q_EMIT page->startRecordingRequested(RecordPanel::Scope::Region);
        QCOMPARE(m_started, (QStringList{QStringLiteral("screen"), QStringLiteral("region")}));

        const qint64 id = addRecording(QStringLiteral("Vorpix_play.mp4"), 2000, 24);
        app::runClipAction(id, RecordPanel::ClipAction::Play);
        QCOMPARE(m_played.size(), 1);
        // The rate comes from the history entry, since the file holds no video to read it from.
        QCOMPARE(m_played.first().second, 24);
        QVERIFY(m_played.first().first.endsWith(QStringLiteral("Vorpix_play.mp4")));
        // The list follows the history.
        QTRY_COMPARE(page->findChildren<QLabel *>(QStringLiteral("RecClipName")).first()->text(),
                     QStringLiteral("Vorpix_play.mp4"));

        // No entry has this id, so the action ends in a notice and deletes nothing.
        app::runClipAction(987654, RecordPanel::ClipAction::Delete);
        QCOMPARE(ToastNotification::current()->body(), QStringLiteral("这一条已经不在历史里了"));
    }

    // Trimming a saved MP4 from the page: the kept frames are saved beside it under a
    // name of their own, with a history entry of their own that says what they hold;
    // the recording and its entry stay as they were.
    void trimmingASavedRecordingKeepsTheOriginal()
    {
        VORPIX_REQUIRE_FFPROBE();
        constexpr int kFps = 10;
        const QString original = QDir(Application::dataPath()).filePath(QStringLiteral("Vorpix_kept.mp4"));
        // Thirty real frames, 3 seconds at 10 fps. Green rises by 8 a frame up to 232, so each
        // frame has its own colour and the value stays within 255.
        QVERIFY(test::writeColourClip(original, 30, kFps, [](int i) { return qRgb(40, 8 * i, 90); }, 0));
        QPixmap thumb(64, 48);
        thumb.fill(Qt::darkCyan);
        const qint64 id = StorageService::instance().insertShot(thumb, original, QString(), QStringLiteral("recording"));
        QVERIFY(id > 0);
        StorageService::instance().setMediaInfo(id, 3000, kFps);
        const QByteArray bytes = test::readFile(original);
        const ShotRecord before = StorageService::instance().findShot(id);

        // The dialog is modal: it is answered once it is up, its first ten frames cut.
        QTimer answer;
        // Trim blocks in the dialog's own event loop, so the timer must be running before
        // runClipAction is called. Ticks that come before the dialog is up do nothing.
        answer.setInterval(20);
        bool answered = false;
        connect(&answer, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<RecordingTrimDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the clicks, so that a later tick can't cut a second time.
            answer.stop();
            // Noted here and checked after the call, because a failing QVERIFY inside the lambda
            // would only leave the lambda.
            answered = dialog->frameCount == 30;
            // Both ends are included: 0 to 9 is ten frames, which leaves 20 of the 30.
            dialog->rangeBar()->selStart = 0;
            dialog->rangeBar()->selEnd = 9;
            dialog->findChild<QPushButton *>(QStringLiteral("cut"))->click();
            dialog->findChild<QPushButton *>(QStringLiteral("primary"))->click();
        });
        answer.start();
        app::runClipAction(id, RecordPanel::ClipAction::Trim);
        QVERIFY2(answered, "the trim dialog did not count the recording's 30 frames");

        const QString copy = QDir(Application::dataPath()).filePath(QStringLiteral("Vorpix_kept_trimmed.mp4"));
        // The entry is written in steps (the row, its duration, then the file's facts):
        // read once the last is in.
        ShotRecord trimmed;
        // Each try reads the history afresh. Until a row has both the copy's path and its format,
        // trimmed keeps its default id and the wait goes on.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            for (const ShotRecord &r : StorageService::instance().listShots(HistoryFilter{}))
                if (r.path == copy && r.format == QLatin1String("mp4"))
                    trimmed = r;
            return trimmed.id > 0;
        }(), test::scaledMs(60000));
        QCOMPARE(test::readFile(original), bytes);
        const ShotRecord after = StorageService::instance().findShot(id);
        QCOMPARE(after.path, before.path);
        QCOMPARE(after.sizeBytes, before.sizeBytes);
        QCOMPARE(after.durationMs, before.durationMs);

        const QJsonObject probed = test::ffprobe(copy);
        QCOMPARE(test::probedFrames(test::probedStream(probed, QStringLiteral("video"))), 20);
        QCOMPARE(trimmed.sizeBytes, QFileInfo(copy).size());
        // 20 frames at 10 fps last 2000 ms; the tolerance of 100 ms is one frame.
        QVERIFY2(qAbs(trimmed.durationMs - 2000) <= 100, qPrintable(QString::number(trimmed.durationMs)));
        QCOMPARE(trimmed.category, QStringLiteral("recording"));
    }

    // The settings page follows what the record page writes, whichever of the two the
    // user opened first.
    void settingsFollowTheRecordPage_data()
    {
        QTest::addColumn<bool>("settingsFirst");
        QTest::newRow("record page first") << false;
        QTest::newRow("settings page first") << true;
    }
    void settingsFollowTheRecordPage()
    {
        QFETCH(bool, settingsFirst);
        // Drops the hub left by earlier tests, so that both rows start with neither page built and
        // the order below really decides which comes first.
        delete app::hubGuard.data();
        app::ensureControlCenter(m_deps);
        ControlCenter *hub = app::hubGuard;
        using Page = ControlCenter::Page;
        for (const Page page : settingsFirst ? QList<Page>{Page::Settings, Page::Record} : QList<Page>{Page::Record, Page::Settings})
            hub->showPage(page);
        auto *record = qobject_cast<RecordPanel *>(app::hubRecordPanel.data());
        QVERIFY(record);
        // Looked for group by group: a page opened and left before it painted holds its
        // lower groups back until it is shown again.
        auto *settings = qobject_cast<SettingsPanel *>(hub->pageWidget(Page::Settings));
        QVERIFY(settings);
        QSpinBox *gifWidth = nullptr;
        // Relies on General and About being the first and last of the consecutive group numbers; a
        // group added outside them would not be searched.
        for (int group = SettingsPanel::General; group <= SettingsPanel::About; ++group) {
            for (QSpinBox *box : settings->groupPage(group)->findChildren<QSpinBox *>()) {
                if (box->accessibleName() == QLatin1String("recording-gif-width"))
                    gifWidth = box;
            }
        }
        QVERIFY(gifWidth);
        RecordPanel::Options o = app::recordOptionsFromConfig();
        // Picks a width the box doesn't show yet: 960 becomes 1280, and anything else becomes 960.
        // With an unchanged value the final check would pass without any update.
        o.gifMaxWidth = gifWidth->value() == 960 ? 1280 : 960;
        Q_EMIT record->optionsChanged(o);
        QCOMPARE(ConfigManager::instance().gifMaxWidth(), o.gifMaxWidth);
        // The setting is written within the emit, but the box may follow later, so only the box is
        // waited for.
        QTRY_COMPARE(gifWidth->value(), o.gifMaxWidth);
    }
};

QTEST_MAIN(TestRecordPageWiring)
#include "tst_recordpagewiring.moc"
