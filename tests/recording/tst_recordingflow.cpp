// The recording flow over the real recording service and the platform stand-ins: one
// recording at a time (also while the last one is still being finished), the file
// name it claims, the trim step, the history entry and the after-action toasts, the
// trimming toasts, and the recorder as the MCP tools reach it (also when the kill
// switch ends their wait).
#include "app/application.h"
#include "base/quitwatch.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "mcp/tools/toolfamilies.h"
#include "mediatesting.h"
#include "platform/fake/fakeplatform.h"
#include "recording/mediainterfaces.h"
#include "recording/recordingencoder.h"
#include "recording/recordingflow.h"
#include "recording/recordingservice.h"
#include "recording/videotrim.h"
#include "testsupport.h"
#include "widgets/toastnotification.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QMimeData>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSettings>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace vorpix;

namespace {

RecordingService &service()
{
    return RecordingService::instance();
}

QString toastTitle()
{
    return ToastNotification::current() ? ToastNotification::current()->title() : QString();
}

QString toastBody()
{
    return ToastNotification::current() ? ToastNotification::current()->body() : QString();
}

QStringList recordings()
{
    return QDir(ConfigManager::instance().saveDirFor(ConfigManager::Recording))
        .entryList({QStringLiteral("Vorpix_*")}, QDir::Files, QDir::Name);
}

// The hidden files recordings are written to until they are whole.
QStringList workingFiles()
{
    return QDir(ConfigManager::instance().saveDirFor(ConfigManager::Recording))
        .entryList({QStringLiteral(".Vorpix_*")}, QDir::Files | QDir::Hidden, QDir::Name);
}

// A sink that takes no frame until the test lets it: an encoder that falls behind.
class GatedSink : public VideoSink
{
public:
    GatedSink(std::unique_ptr<VideoSink> inner, QSemaphore *gate) : m_inner(std::move(inner)), m_gate(gate) {}
    bool open(QString *error) override { return m_inner->open(error); }
    void writeFrame(const QImage &frame, int delayMs) override
    {
        waitForTheGate();
        m_inner->writeFrame(frame, delayMs);
    }
    qint64 framesWritten() const override { return m_inner->framesWritten(); }
    bool close(QString *error) override
    {
        waitForTheGate();
        return m_inner->close(error);
    }
    QString name() const override { return QStringLiteral("gated"); }

private:
    void waitForTheGate()
    {
        if (!m_passed)
            m_gate->acquire();
        m_passed = true;
    }
    std::unique_ptr<VideoSink> m_inner;
    QSemaphore *m_gate;
    bool m_passed = false;
};

} // namespace

class TestRecordingFlow : public QObject
{
    Q_OBJECT

    test::ScopedDataHome m_home;
    RecordingFlow *m_flow = nullptr;
    QList<std::pair<QString, int>> m_trimAsked;
    QStringList m_shownWhileAsked; // the recordings folder as a file manager lists it during the trim step
    bool m_discardNext = false;

private Q_SLOTS:
    void initTestCase()
    {
        VORPIX_REQUIRE_FFPROBE();
        QVERIFY(StorageService::instance().initialize());
        platform::fake::FakeDisplay &display = platform::fake::display();
        display = platform::fake::FakeDisplay();
        display.monitorList = {{QRect(0, 0, 1280, 720), QStringLiteral("a")}};
        QImage desktop(1280, 720, QImage::Format_RGB32);
        desktop.fill(QColor(20, 120, 40));
        display.desktop = desktop;
        qputenv("PATH", QByteArray("/usr/bin:/bin")); // no gifski: the built-in GIF encoder
        ConfigManager &cfg = ConfigManager::instance();
        // The test's own home keeps its files between runs: start with no recordings.
        QDir(cfg.saveDirFor(ConfigManager::Recording)).removeRecursively();
        cfg.setRecordingAudio(QStringLiteral("none"));
        cfg.setRecordingAfterAction(QStringLiteral("copy"));
        m_flow = new RecordingFlow(nullptr, qApp);
        m_flow->setTrimAskerForTests([this](const QString &path, int frames, int fps) {
            m_trimAsked.append({path, frames});
            m_shownWhileAsked = recordings();
            Q_UNUSED(fps)
            if (m_discardNext)
                return RecordingFlow::TrimChoice{{}, false, true};
            return RecordingFlow::TrimChoice{{{0, 1}}, true};
        });
    }

    void cleanup()
    {
        if (service().isRecording())
            service().stop();
    }

    void init()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!m_flow->isBusy(), test::scaledMs(30000));
        ToastNotification::dismissPersistent();
    }

    void oneRecordingAtATime()
    {
        const QStringList before = recordings();
        m_flow->launch(QRect(100, 100, 320, 240), QStringLiteral("gif"), false, 0);
        QVERIFY(service().isRecording());
        QVERIFY(m_flow->indicator() && m_flow->indicator()->isVisible());
        // The name is claimed by the hidden file the recording is written to.
        const QStringList working = workingFiles();
        QCOMPARE(working.size(), 1);
        QVERIFY(working.first().endsWith(QStringLiteral(".gif")));
        QCOMPARE(recordings(), before);
        const QStringList first{working.first().mid(1)};

        // A second start while recording changes nothing but says why.
        m_flow->launch(QRect(0, 0, 320, 240), QStringLiteral("mp4"), false, 0);
        QCOMPARE(toastBody(), QStringLiteral("已在录屏中，先停止再开始新录制"));
        QCOMPARE(workingFiles(), working);

        QTRY_VERIFY_WITH_TIMEOUT(service().framesRecorded() >= 3, test::scaledMs(10000));
        QSignalSpy finished(&service(), &RecordingService::recordingFinished);
        ConfigManager::instance().setRecordingAfterAction(QStringLiteral("copy"));
        service().stop();
        // Stopped but not yet stored (the encoder finishes on its own thread, and no
        // event has been processed since): still refused, the file cannot be overwritten.
        QVERIFY(finished.isEmpty());
        QVERIFY(m_flow->isBusy());
        ToastNotification::dismissPersistent();
        m_flow->startScoped(QStringLiteral("screen"));
        QCOMPARE(toastBody(), QStringLiteral("已在录屏中，先停止再开始新录制"));
        QVERIFY(!service().isRecording());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, test::scaledMs(30000));
        QVERIFY(!m_flow->isBusy());
        QVERIFY(!m_flow->indicator()->isVisible());
        QVERIFY(workingFiles().isEmpty());

        // Stored: the history row with duration and rate, and the "finished" toast.
        QVERIFY(m_flow->lastHistoryId() > 0);
        const ShotRecord shot = StorageService::instance().findShot(m_flow->lastHistoryId());
        QCOMPARE(QFileInfo(shot.path).fileName(), first.first());
        QCOMPARE(shot.category, QStringLiteral("recording"));
        QVERIFY(shot.durationMs > 0);
        QVERIFY(shot.fps > 0);
        QCOMPARE(toastTitle(), QStringLiteral("Vorpix · 录屏完成"));
        QVERIFY(toastBody().startsWith(first.first() + QStringLiteral(" (")));
        QVERIFY(toastBody().endsWith(QStringLiteral(") · 已复制到剪贴板 · 点击打开位置")));
    }

    void scopes()
    {
        // "screen": the screen under the cursor, with no picking step.
        ConfigManager::instance().setRecordingFormat(QStringLiteral("gif"));
        m_flow->startScoped(QStringLiteral("screen"));
        QVERIFY(service().isRecording());
        QCOMPARE(service().recordedRegion(), QRect(0, 0, 1280, 720));
        QSignalSpy finished(&service(), &RecordingService::recordingFinished);
        QTRY_VERIFY_WITH_TIMEOUT(service().framesRecorded() >= 1, test::scaledMs(10000));
        service().stop();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, test::scaledMs(30000));
        QTRY_VERIFY_WITH_TIMEOUT(!m_flow->isBusy(), test::scaledMs(30000));
        // Any other word (the same one in capitals too) asks for a region pick, which
        // needs the overlay: nothing records meanwhile.
        m_flow->startScoped(QStringLiteral("Screen"));
        QVERIFY(!service().isRecording());
        // An empty scope follows the setting.
        ConfigManager::instance().setRecordingScope(QStringLiteral("screen"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_flow->isBusy(), test::scaledMs(30000));
        m_flow->startScoped(QString());
        QVERIFY(service().isRecording());
        QTRY_VERIFY_WITH_TIMEOUT(service().framesRecorded() >= 1, test::scaledMs(10000));
        service().stop();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, test::scaledMs(30000));
        ConfigManager::instance().setRecordingScope(QStringLiteral("region"));
    }

    void trimStepAndCopyChoice()
    {
        ConfigManager::instance().setRecordingOpenTrim(true);
        m_trimAsked.clear();
        m_flow->launch(QRect(0, 0, 320, 240), QStringLiteral("MP4"), false, 0);
        QVERIFY(service().isRecording());
        QTRY_VERIFY_WITH_TIMEOUT(service().framesRecorded() >= 6, test::scaledMs(10000));
        QSignalSpy finished(&service(), &RecordingService::recordingFinished);
        service().stop();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, test::scaledMs(30000));
        QCOMPARE(m_trimAsked.size(), 1);
        QVERIFY(m_trimAsked.first().first.endsWith(QStringLiteral(".mp4")));
        QVERIFY(m_trimAsked.first().second >= 6);
        // Frames 0 and 1 kept, however long each took to come.
        const QString path = finished.first().at(0).toString();
        QCOMPARE(test::probedFrames(test::probedStream(test::ffprobe(path), QStringLiteral("video"))), 2);
        QCOMPARE(toastTitle(), QStringLiteral("Vorpix · 已复制到剪贴板"));
        QVERIFY(toastBody().endsWith(QStringLiteral(") · 已存到本地 · 点击打开位置")));
    }

    // Discarded in the trim step: nothing is kept (no file, hidden or shown, no history
    // entry), the user is told, and at no point did the recordings folder show an
    // empty or unfinished file. A GIF through gifski (its frames wait in a folder of
    // their own) and an MP4.
    void discardedRecordingLeavesNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("gif") << QStringLiteral("gif");
        QTest::newRow("mp4") << QStringLiteral("mp4");
    }
    void discardedRecordingLeavesNothing()
    {
        QFETCH(QString, format);
        const QByteArray plainPath = qgetenv("PATH");
        QTemporaryDir bin;
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", plainPath);
            m_discardNext = false;
        });
        if (format == QLatin1String("gif")) {
            const QString gifski = QStringLiteral(VORPIX_SOURCE_DIR "/third_party/gifski/node_modules/gifski/bin/debian/gifski");
            if (!QFileInfo(gifski).isExecutable())
                QFAIL("gifski is missing: scripts/setup.sh installs it into third_party/gifski");
            QVERIFY(QFile::link(gifski, bin.filePath(QStringLiteral("gifski"))));
            qputenv("PATH", bin.path().toLocal8Bit() + ':' + plainPath);
        }
        ConfigManager::instance().setRecordingOpenTrim(true);
        m_discardNext = true;
        m_trimAsked.clear();
        m_shownWhileAsked = {QStringLiteral("(not asked)")};
        const QStringList before = recordings();
        const int rows = StorageService::instance().totalCount();
        QSignalSpy discarded(&service(), &RecordingService::recordingDiscarded);
        QSignalSpy finished(&service(), &RecordingService::recordingFinished);
        m_flow->launch(QRect(0, 0, 320, 240), format, false, 0);
        QVERIFY(service().isRecording());
        QTRY_VERIFY_WITH_TIMEOUT(service().framesRecorded() >= 3, test::scaledMs(10000));
        service().stop();
        QTRY_COMPARE_WITH_TIMEOUT(discarded.size(), 1, test::scaledMs(30000));
        QCOMPARE(m_trimAsked.size(), 1);
        QCOMPARE(m_shownWhileAsked, before);
        QCOMPARE(recordings(), before);
        QCOMPARE(workingFiles(), QStringList());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(StorageService::instance().totalCount(), rows);
        QCOMPARE(toastBody(), QStringLiteral("这段录制已丢弃，没有保存"));
        QVERIFY(!m_flow->isBusy());
        QVERIFY(!m_flow->indicator()->isVisible());
        if (format == QLatin1String("gif"))
            QVERIFY(!QFileInfo::exists(m_trimAsked.first().first)); // the frames' folder went too
    }

    void afterActionNoneShowsNoToast()
    {
        ConfigManager::instance().setRecordingAfterAction(QStringLiteral("none"));
        m_flow->launch(QRect(0, 0, 200, 200), QStringLiteral("gif"), false, 0);
        QTRY_VERIFY_WITH_TIMEOUT(service().framesRecorded() >= 2, test::scaledMs(10000));
        ToastNotification::notify(QStringLiteral("marker"), QStringLiteral("marker"), 60000);
        QSignalSpy finished(&service(), &RecordingService::recordingFinished);
        service().stop();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, test::scaledMs(30000));
        QCOMPARE(toastTitle(), QStringLiteral("marker"));
        QVERIFY(m_flow->lastHistoryId() > 0);
        ConfigManager::instance().setRecordingAfterAction(QStringLiteral("copy"));
    }

    // Frames the encoder cannot keep up with are left out (the next frame lasts until it
    // was taken, so the GIF keeps the recording's pace), and the user hears how many with
    // the recording's outcome.
    void framesTheEncoderFellBehindOnAreTold()
    {
        QSemaphore gate;
        RecordingEncoder::setGifSinkFactoryForTests([&gate](const QString &path, int width, int height) {
            return std::make_unique<GatedSink>(makeGifSink(path, width, height), &gate);
        });
        const auto restore = qScopeGuard([] { RecordingEncoder::setGifSinkFactoryForTests({}); });
        ConfigManager::instance().setRecordingAfterAction(QStringLiteral("copy"));
        m_flow->launch(QRect(0, 0, 200, 200), QStringLiteral("gif"), false, 0);
        QTRY_VERIFY_WITH_TIMEOUT(service().framesDropped() >= 3, 30000);
        // The encoder catches up, and the recording goes on.
        gate.release();
        const int dropped = service().framesDropped();
        const int before = service().framesRecorded();
        QTRY_VERIFY_WITH_TIMEOUT(service().framesRecorded() >= before + 5, 30000);
        QSignalSpy finished(&service(), &RecordingService::recordingFinished);
        service().stop();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(service().framesDropped(), dropped);
        QVERIFY2(toastBody().contains(QStringLiteral("电脑编码跟不上，这段录像少了 %1 帧").arg(dropped)), qPrintable(toastBody()));
        // The GIF lasts as long as the recording ran: the frames that are left carry the
        // time of those left out.
        const ShotRecord shot = StorageService::instance().findShot(m_flow->lastHistoryId());
        const VideoFileFacts facts = readVideoFileFacts(shot.path);
        const int ticks = service().framesRecorded() + dropped; // ten a second
        QVERIFY2(facts.durationMs >= (ticks - 1) * 90,
                 qPrintable(QStringLiteral("%1 ms for %2 frames taken and %3 left out")
                                .arg(facts.durationMs)
                                .arg(service().framesRecorded())
                                .arg(dropped)));
    }

    // With no sound daemon to reach, no device opens: the recording holds the picture
    // only, and the user is told so once for the audio setting, not at every start, in
    // a toast clear of the recording bar (which a whole screen's recording puts in the
    // toasts' corner).
    void recordingWithoutSoundIsToldOnce()
    {
        const test::ScopedEnv noDaemon("PULSE_SERVER", "unix:/nonexistent/vorpix-test-no-sound");
        ConfigManager &cfg = ConfigManager::instance();
        const auto noSound = qScopeGuard([&cfg] { cfg.setRecordingAudio(QStringLiteral("none")); });
        const QString title = QStringLiteral("Vorpix · 录屏声音不可用");
        const QString told = QStringLiteral("录屏只录画面、不带声音：声音设备打不开。"
                                            "接上设备或在设置里换一个录音来源之前，之后的录像也都没有声音。\n");
        // The toast shown while the recording runs, and the recorded file.
        const auto record = [this](const QString &audio, QString *file) {
            ConfigManager::instance().setRecordingAudio(audio);
            if (!QTest::qWaitFor([this] { return !m_flow->isBusy(); }, test::scaledMs(30000)))
                return QStringLiteral("still busy");
            ToastNotification::notify(QStringLiteral("marker"), QStringLiteral("marker"), 60000);
            QSignalSpy finished(&service(), &RecordingService::recordingFinished);
            m_flow->launch(QRect(0, 0, 1280, 720), QStringLiteral("mp4"), false, 0);
            if (!service().isRecording())
                return QStringLiteral("not recording");
            (void)QTest::qWaitFor([] { return service().framesRecorded() >= 3; }, test::scaledMs(10000));
            QString shown = toastTitle() + u'|' + toastBody();
            const QWidget *bar = m_flow->indicator();
            if (toastTitle() != QLatin1String("marker") && bar && bar->isVisible()
                && ToastNotification::current()->frameGeometry().intersects(bar->frameGeometry()))
                shown += QStringLiteral(" (under the recording bar)");
            service().stop();
            if (!QTest::qWaitFor([&finished] { return !finished.isEmpty(); }, test::scaledMs(30000)))
                return QStringLiteral("not finished");
            *file = finished.first().at(0).toString();
            return shown;
        };
        QString file;
        QCOMPARE(record(QStringLiteral("both"), &file),
                 title + u'|' + told + QStringLiteral("找不到音频输出设备，无法录制系统声音\n找不到麦克风"));
        const QJsonObject probe = test::ffprobe(file);
        QVERIFY(test::probedFrames(test::probedStream(probe, QStringLiteral("video"))) > 0);
        QVERIFY(test::probedStream(probe, QStringLiteral("audio")).isEmpty());
        // The next recording fails the same way: nothing new to tell.
        QCOMPARE(record(QStringLiteral("both"), &file), QStringLiteral("marker|marker"));
        // Another source is told about again.
        QCOMPARE(record(QStringLiteral("mic"), &file), title + u'|' + told + QStringLiteral("找不到麦克风"));
    }

    void trimmingToastsAtQuarters()
    {
        QVERIFY(m_flow->indicator()); // the flow's wiring exists
        QStringList shown;
        for (int percent : {0, 10, 30, 40, 60, 99, 100}) {
            ToastNotification::notify(QStringLiteral("marker"), QString(), 60000);
            Q_EMIT service().trimProgress(percent);
            if (toastTitle() == QStringLiteral("Vorpix · 正在裁剪"))
                shown << toastBody();
        }
        QCOMPARE(shown, (QStringList{QStringLiteral("30%"), QStringLiteral("60%"), QStringLiteral("99%")}));
        // A new trim starts at 0 and is shown again from its first quarter.
        Q_EMIT service().trimProgress(0);
        Q_EMIT service().trimProgress(26);
        QCOMPARE(toastBody(), QStringLiteral("26%"));
    }

    void mcpHooks()
    {
        QString error;
        QCOMPARE(m_flow->mcpStatus(nullptr, nullptr, nullptr, nullptr), false);
        int elapsed = -1, frames = -1;
        bool paused = true, byMcp = true;
        QVERIFY(!m_flow->mcpStatus(&elapsed, &frames, &paused, &byMcp));
        QCOMPARE(elapsed, 0);
        QCOMPARE(frames, 0);
        QVERIFY(!paused);
        QVERIFY(!byMcp);
        QVERIFY(!m_flow->mcpStop(60000, nullptr, nullptr, nullptr, nullptr, &error));
        QCOMPARE(error, QStringLiteral("Not recording."));

        test::MessageCapture log;
        QVERIFY(m_flow->mcpStart(QRect(0, 0, 320, 240), true, 0, &error));
        // No sound and no key labels for recordings an AI client starts.
        QVERIFY(log.contains(QStringLiteral("showKeys = false")));
        QVERIFY(!m_flow->mcpStart(QRect(0, 0, 320, 240), false, 0, &error));
        QCOMPARE(error, QStringLiteral("A recording is already running."));
        QTRY_VERIFY_WITH_TIMEOUT(service().framesRecorded() >= 3, test::scaledMs(10000));
        QVERIFY(m_flow->mcpStatus(&elapsed, &frames, &paused, &byMcp));
        QVERIFY(byMcp);
        QVERIFY(frames >= 3);

        m_trimAsked.clear();
        // The user's after-action ("copy") is for the user's own recordings: what the
        // user copied stays on the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
        QString path;
        qint64 bytes = 0, historyId = 0;
        int durationMs = 0;
        QVERIFY2(m_flow->mcpStop(60000, &path, &bytes, &durationMs, &historyId, &error), qPrintable(error));
        QVERIFY(m_trimAsked.isEmpty()); // no trim dialog for an AI client
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own text"));
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasUrls());
        QVERIFY(path.endsWith(QStringLiteral(".mp4")));
        QCOMPARE(bytes, QFileInfo(path).size());
        QVERIFY(durationMs > 0);
        QCOMPARE(historyId, m_flow->lastHistoryId());
        QVERIFY(historyId > 0);
        // The AI client's recording is the AI's entry in the history, not the user's.
        QSqlQuery byAi(QSqlDatabase::database(StorageService::dbConnectionName()));
        QVERIFY(byAi.exec(QStringLiteral("SELECT by_ai FROM shots WHERE id = %1").arg(historyId)) && byAi.next());
        QCOMPARE(byAi.value(0).toInt(), 1);

        // Too small for MP4: the hook says so, in the service's words.
        QVERIFY(!m_flow->mcpStart(QRect(0, 0, 100, 100), true, 0, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Recording did not start: 录制区域太小（100×100），MP4 编码要求宽度至少 160 像素")),
                 qPrintable(error));
        QVERIFY(!m_flow->isBusy());
    }

    void hooksReachTheDispatcher()
    {
        m_flow->installMcpHooks();
        const McpToolDispatcher::RecordingHooks &hooks = McpToolDispatcher::recordingHooks();
        QVERIFY(hooks.status && hooks.start && hooks.stop);
        QString error;
        QVERIFY(!hooks.stop(1000, nullptr, nullptr, nullptr, nullptr, &error));
        QCOMPARE(error, QStringLiteral("Not recording."));
        QVERIFY(hooks.start(QRect(0, 0, 320, 240), false, 0, &error));
        QVERIFY(hooks.status(nullptr, nullptr, nullptr, nullptr));
        QTRY_VERIFY_WITH_TIMEOUT(service().framesRecorded() >= 2, test::scaledMs(10000));
        QString path;
        QVERIFY2(hooks.stop(60000, &path, nullptr, nullptr, nullptr, &error), qPrintable(error));
        QVERIFY(path.endsWith(QStringLiteral(".gif")));
        McpToolDispatcher::setRecordingHooks({});
    }

    // The kill switch while recording_stop waits for the file: the call ends at once,
    // answered as stopped and audited as denied; the recording is still finished and
    // kept with its history entry.
    void killSwitchEndsTheWaitForTheFile()
    {
        {
            QSettings config(m_home.dataDir() + QStringLiteral("/config.ini"), QSettings::IniFormat);
            config.setValue(QStringLiteral("ai/mcpAutomationAlwaysAllow"), true);
        }
        McpToolDispatcher::resyncConfigForTesting();
        McpToolDispatcher &dispatcher = McpToolDispatcher::instance();
        mcptools::registerRecordingTools(dispatcher);
        m_flow->installMcpHooks();
        const qint64 historyBefore = m_flow->lastHistoryId();
        QString error;
        QVERIFY(m_flow->mcpStart(QRect(0, 0, 320, 240), false, 0, &error));
        QTRY_VERIFY_WITH_TIMEOUT(service().framesRecorded() >= 2, test::scaledMs(10000));
        QSignalSpy finished(&service(), &RecordingService::recordingFinished);
        // The encoder finishes on its own thread and reports back later: the stop comes
        // first, in the tool's wait (or just before it).
        QTimer::singleShot(0, this, [] { mcptools::stopRunningToolCalls(); });
        const QJsonObject answer =
            dispatcher.dispatch(QStringLiteral("external_mcp"), QStringLiteral("recording_stop"), {});
        const QString text =
            answer.value(QStringLiteral("content")).toArray().first().toObject().value(QStringLiteral("text")).toString();
        QVERIFY2(text.startsWith(QStringLiteral("Refused: the user pressed the kill switch (")), qPrintable(text));
        QVERIFY2(finished.isEmpty(), "the call waited until the file was finished");
        QSqlQuery audit(QSqlDatabase::database(StorageService::dbConnectionName()));
        QVERIFY(audit.exec(QStringLiteral("SELECT tool, result, verdict FROM mcp_audit ORDER BY id DESC LIMIT 1")));
        QVERIFY(audit.next());
        QCOMPARE(audit.value(0).toString(), QStringLiteral("recording_stop"));
        QCOMPARE(audit.value(1).toString(), QStringLiteral("stopped by the kill switch"));
        QCOMPARE(audit.value(2).toString(), QStringLiteral("denied"));

        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, test::scaledMs(60000));
        QVERIFY(QFileInfo::exists(finished.first().first().toString()));
        QTRY_VERIFY(m_flow->lastHistoryId() > historyBefore);
        QVERIFY(!service().isRecording());
        McpToolDispatcher::setRecordingHooks({});
    }

    void mcpRecordingStopsItselfAtItsLimit()
    {
        QString error;
        QSignalSpy finished(&service(), &RecordingService::recordingFinished);
        QVERIFY(m_flow->mcpStart(QRect(0, 0, 320, 240), false, 1, &error));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, test::scaledMs(15000));
        QVERIFY(!service().isRecording());
    }

    // The program ends while the trim step asks what to keep (its dialog open): the
    // recording is kept whole under its name and listed, before the program goes on to
    // end; the answer the dialog gives after that exports nothing more and says no failure.
    // (Last: from here on the program counts as quitting.)
    void quitDuringTheTrimStepKeepsTheRecordingWhole()
    {
        ConfigManager::instance().setRecordingAfterAction(QStringLiteral("copy"));
        QSignalSpy finished(&service(), &RecordingService::recordingFinished);
        QSignalSpy failed(&service(), &RecordingService::recordingFailed);
        QString keptAtQuit;
        m_flow->setTrimAskerForTests([&](const QString &, int, int) {
            QuitWatch::instance().runKeepers(); // a quit arrives while the dialog is open
            keptAtQuit = finished.isEmpty() ? QString() : finished.first().first().toString();
            return RecordingFlow::TrimChoice{{{0, 1}}, true};
        });
        m_flow->launch(QRect(0, 0, 320, 240), QStringLiteral("mp4"), false, 0);
        QTRY_VERIFY_WITH_TIMEOUT(service().framesRecorded() >= 5, 10000);
        const int taken = service().framesRecorded();
        ToastNotification::notify(QStringLiteral("marker"), QStringLiteral("marker"), 60000);
        service().stop();
        QTRY_VERIFY_WITH_TIMEOUT(!keptAtQuit.isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_flow->isBusy(), 30000);
        QCOMPARE(finished.size(), 1);
        QVERIFY(failed.isEmpty());
        QVERIFY(workingFiles().isEmpty());
        QCOMPARE(test::probedFrames(test::probedStream(test::ffprobe(keptAtQuit), QStringLiteral("video"))), taken);
        QCOMPARE(StorageService::instance().findShot(m_flow->lastHistoryId()).path, keptAtQuit);
        // Ending, it neither copies nor tells: the marker is still the last toast.
        QCOMPARE(toastTitle(), QStringLiteral("marker"));
    }
};

int main(int argc, char **argv)
{
    const test::OffscreenScreens screens(R"([{"name": "a", "x": 0, "y": 0, "width": 1280, "height": 720, "dpr": 1}])");
    QApplication app(argc, argv);
    TestRecordingFlow t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_recordingflow.moc"
