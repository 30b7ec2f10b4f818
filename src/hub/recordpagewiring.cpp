#include "hub/recordpagewiring.h"

#include "app/appcallbacks.h"
#include "base/keynames.h"
#include "platform/filereveal.h"
#include "base/durationtext.h"
#include "base/logger.h"
#include "base/savefailure.h"
#include "base/pathdisplay.h"
#include "config/configmanager.h"
#include "history/bytesize.h"
#include "history/historypanel.h"
#include "history/storageservice.h"
#include "hub/controlcenter.h"
#include "hub/hubwiring.h"
#include "hub/settingspagewiring.h"
#include "hub/trayservice.h"
#include "recording/audiocapture.h"
#include "recording/recordingfiles.h"
#include "recording/recordingsupport.h"
#include "recording/recordingtrimdialog.h"
#include "recording/videotrim.h"
#include "widgets/toastnotification.h"
#include "widgets/vorpixmessagebox.h"
#include "widgets/filechooser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QKeySequence>
#include <QStandardPaths>
#include <QtConcurrent>

#include <algorithm>

namespace vorpix::app {

namespace {


RecordPanel *recordPage()
{
    return qobject_cast<RecordPanel *>(hubRecordPanel.data());
}

void pageToast(const QString &title, const QString &text, int ms = 3500)
{
    ToastNotification::notify(title, text, ms);
}

QString scopeText(RecordPanel::Scope scope)
{
    switch (scope) {
    case RecordPanel::Scope::FullScreen:
        return QStringLiteral("screen");
    case RecordPanel::Scope::Window:
        return QStringLiteral("window");
    default:
        return QStringLiteral("region");
    }
}

void restoreRecordDefaults()
{
    ConfigManager &config = ConfigManager::instance();
    config.setRecordingScope(QStringLiteral("region"));
    config.setRecordingFormat(QStringLiteral("gif"));
    config.setRecordingAudio(QStringLiteral("both"));
    config.setRecordingGain(QStringLiteral("auto"));
    config.setRecordingShowClicks(true);
    config.setRecordingShowKeys(true);
    config.setRecordingBarCaptureMode(QStringLiteral("auto"));
    config.setRecordingFps(0);
    config.setGifMaxWidth(0);
    config.setRecordingOpenTrim(true);
    config.setRecordingAfterAction(QStringLiteral("copy"));
    if (RecordPanel *p = recordPage())
        p->setOptions(recordOptionsFromConfig());
    pageToast(QCoreApplication::translate("vorpix::RecordPage", "Vorpix · 录屏"), QCoreApplication::translate("vorpix::RecordPage", "录制选项已恢复出厂默认"));
}

// What the trim's worker hands back: whether the copy was written, and what it holds.
struct TrimOutcome {
    bool ok = false;
    QString error;
    VideoFileFacts facts;
};

void trimClip(const ShotRecord &shot)
{
    const QString title = QCoreApplication::translate("vorpix::RecordPage", "Vorpix · 剪辑");
    if (!videoTrimSupported() || !QFileInfo::exists(shot.path)) {
        pageToast(title, QCoreApplication::translate("vorpix::RecordPage", "这一条现在剪不了（文件不在，或本平台不支持视频裁剪）"));
        return;
    }
    const int rate = shot.fps < 1 ? 30 : shot.fps;
    QList<std::pair<qint64, qint64>> keepUs;
    {
        RecordingTrimDialog dialog(shot.path, 0, rate, hubGuard);
        if (dialog.exec() != QDialog::Accepted)
            return;
        keepUs = dialog.keptTimeRangesUs();
    }
    if (keepUs.isEmpty())
        return;
    // The trim never replaces the saved recording: the result is a copy beside it, as
    // the editor's Save As is, and the original stays as it was.
    QString why;
    const QString output = recordingfiles::claimTrimmedCopy(shot.path, &why);
    if (output.isEmpty()) {
        pageToast(title, QCoreApplication::translate("vorpix::RecordPage", "剪辑失败，原文件没有被动过") + QStringLiteral(" · ") + why);
        qCWarning(vpService).noquote() << "Recording · no file could be made for the trimmed copy ·" << why;
        return;
    }
    pageToast(title, QCoreApplication::translate("vorpix::RecordPage", "正在重编码…（帧精确切割，会跑几秒）"), 3000);
    const QString source = shot.path;
    auto *watcher = new QFutureWatcher<TrimOutcome>(hubGuard);
    // The copy is written to its hidden working file and shows under its name only
    // once it is whole.
    const QString working = recordingfiles::workingPath(output);
    QObject::connect(watcher, &QFutureWatcher<TrimOutcome>::finished, watcher, [watcher, working, wanted = output, title, rate] {
        const TrimOutcome outcome = watcher->result();
        watcher->deleteLater();
        QString why = outcome.error;
        const QString output = outcome.ok ? recordingfiles::publish(working, wanted, &why) : QString();
        if (output.isEmpty()) {
            recordingfiles::discard(working);
            pageToast(title, QCoreApplication::translate("vorpix::RecordPage", "剪辑失败，原文件没有被动过")
                                 + (why.isEmpty() ? QString() : QStringLiteral(" · ") + why));
            return;
        }
        // The trimmed copy becomes a history entry of its own, with the copy's own size,
        // duration and first picture; the original keeps its entry.
        if (addRecordingToHistory(output, outcome.facts, rate) < 1)
            qCWarning(vpService).noquote()
                << "Recording · the trimmed copy could not be added to the history ·" << output;
        ToastNotification::notify(title,
                                  QCoreApplication::translate("vorpix::RecordPage", "已另存为 %1（原文件没动）· 点击打开位置")
                                      .arg(QFileInfo(output).fileName()),
                                  5000, [output] { revealFileInManager(output); });
        refreshRecordingClips();
    });
    watcher->setFuture(QtConcurrent::run([source, working, keepUs] {
        TrimOutcome outcome;
        outcome.ok = trimVideo(source, working, keepUs, {}, {}, &outcome.error);
        if (!outcome.ok) {
            qCWarning(vpService).noquote() << "Recording · trimming failed ·" << outcome.error;
            return outcome;
        }
        outcome.facts = readVideoFileFacts(working);
        return outcome;
    }));
}

void exportClip(const ShotRecord &shot)
{
    const QString proposed = QDir(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation))
                                 .filePath(QFileInfo(shot.path).fileName());
    // The clip's own format: a copy keeps its bytes, so a name typed without an
    // extension gets the clip's.
    const QString target = filechooser::saveFile(
        hubGuard, QCoreApplication::translate("vorpix::RecordPage", "导出录像"), proposed,
        QCoreApplication::translate("vorpix::RecordPage", "录像文件 (*.%1)").arg(QFileInfo(shot.path).suffix().toLower()));
    if (target.isEmpty())
        return;
    // A recording of several GB copies off the GUI thread; the page keeps answering.
    pageToast(QCoreApplication::translate("vorpix::RecordPage", "Vorpix · 录屏"),
              QCoreApplication::translate("vorpix::RecordPage", "正在导出到 %1…").arg(target), 3000);
    struct Copied {
        bool ok = false;
        QString why;
    };
    auto *watcher = new QFutureWatcher<Copied>(hubGuard);
    QObject::connect(watcher, &QFutureWatcher<Copied>::finished, watcher, [watcher, target] {
        const Copied copied = watcher->result();
        watcher->deleteLater();
        if (copied.ok) {
            pageToast(QCoreApplication::translate("vorpix::RecordPage", "Vorpix · 录屏"),
                      QCoreApplication::translate("vorpix::RecordPage", "已导出到 %1").arg(target));
            return;
        }
        qCWarning(vpService).noquote() << "Recording · export failed ·" << target;
        pageToast(QCoreApplication::translate("vorpix::RecordPage", "Vorpix · 导出失败"), savefailure::notSaved(target, copied.why));
    });
    watcher->setFuture(QtConcurrent::run([source = shot.path, target] {
        Copied copied;
        copied.ok = recordingfiles::exportCopy(source, target, &copied.why);
        return copied;
    }));
}

void deleteClip(const ShotRecord &shot)
{
    const auto answer = VorpixMessageBox::confirm(
        hubGuard, QCoreApplication::translate("vorpix::RecordPage", "Vorpix · 删除录像"),
        HistoryPanel::deleteQuestion(shot),
        QCoreApplication::translate("vorpix::RecordPage", "删除"), QCoreApplication::translate("vorpix::RecordPage", "取消"), VorpixMessageBox::PlainText);
    if (answer != VorpixMessageBox::Yes)
        return;
    StorageService::instance().deleteShot(shot.id);
    refreshRecordingClips();
}

} // namespace

RecordPanel::Options recordOptionsFromConfig()
{
    const ConfigManager &config = ConfigManager::instance();
    RecordPanel::Options o;
    const QString scope = config.recordingScope();
    o.scope = scope == QLatin1String("screen")   ? RecordPanel::Scope::FullScreen
              : scope == QLatin1String("window") ? RecordPanel::Scope::Window
                                                 : RecordPanel::Scope::Region;
    o.mp4 = config.recordingFormatIsMp4();
    o.audio = config.recordingAudio();
    o.gain = config.recordingGain();
    o.showClicks = config.recordingShowClicks();
    o.showKeys = config.recordingShowKeys();
    o.showCursor = config.recordingShowCursor();
    o.barMode = config.recordingBarCaptureMode();
    o.fps = config.recordingFps();
    o.gifMaxWidth = config.gifMaxWidth();
    o.openTrim = config.recordingOpenTrim();
    o.afterAction = config.recordingAfterAction();
    return o;
}

void writeRecordOptions(const RecordPanel::Options &o)
{
    ConfigManager &config = ConfigManager::instance();
    config.setRecordingScope(scopeText(o.scope));
    config.setRecordingFormat(o.mp4 ? QStringLiteral("mp4") : QStringLiteral("gif"));
    config.setRecordingAudio(o.audio);
    config.setRecordingGain(o.gain);
    config.setRecordingShowClicks(o.showClicks);
    config.setRecordingShowKeys(o.showKeys);
    config.setRecordingShowCursor(o.showCursor);
    config.setRecordingBarCaptureMode(o.barMode);
    config.setRecordingFps(o.fps);
    config.setGifMaxWidth(o.gifMaxWidth);
    config.setRecordingOpenTrim(o.openTrim);
    config.setRecordingAfterAction(o.afterAction);
}

QString clipDurationText(int durationMs)
{
    return durationMs > 0 ? duration::elapsed(durationMs / 1000) : QString();
}

RecordPanel::Clip clipFromShot(const ShotRecord &shot, QSize box, qreal dpr)
{
    RecordPanel::Clip clip;
    clip.id = shot.id;
    clip.path = shot.path;
    clip.name = QFileInfo(shot.path).fileName();
    if (clip.name.isEmpty())
        clip.name = shot.filename;
    clip.format = shot.path.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive) ? QStringLiteral("MP4")
                                                                                  : QStringLiteral("GIF");
    const QFileInfo file(shot.path);
    clip.sizeText = bytesize::forDisplay(file.exists() ? file.size() : shot.sizeBytes);
    if (shot.width > 0 && shot.height > 0) {
        clip.dimensionsText = QStringLiteral("%1 × %2").arg(shot.width).arg(shot.height);
        if (shot.fps > 0)
            clip.dimensionsText += QStringLiteral(" · %1 fps").arg(shot.fps);
    }
    clip.durationText = clipDurationText(shot.durationMs);
    clip.timeText = shot.createdAt.toString(QStringLiteral("MM-dd HH:mm"));
    clip.trimmable = clip.format == QLatin1String("MP4") && videoTrimSupported();
    QImageReader reader(StorageService::internalCopyPath(shot.filename));
    reader.setAutoTransform(true);
    if (reader.size().isValid())
        reader.setScaledSize(reader.size().scaled(box, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (!image.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(dpr > 0 ? dpr : 1.0);
        clip.thumbnail = pixmap;
    }
    return clip;
}

void refreshAudioDevices()
{
    RecordPanel *p = recordPage();
    if (!p)
        return;
    RecordPanel::AudioDevices d;
    d.systemName = defaultAudioDeviceName(AudioSourceKind::System);
    d.micName = defaultAudioDeviceName(AudioSourceKind::Microphone);
    if (audioCaptureSupported()) {
        d.systemCount = int(enumerateAudioDevices(AudioSourceKind::System).size());
        d.micCount = int(enumerateAudioDevices(AudioSourceKind::Microphone).size());
    }
    p->setAudioDevices(d);
}

void refreshRecordingClips()
{
    RecordPanel *p = recordPage();
    if (!p)
        return;
    HistoryFilter filter;
    filter.scope = HistoryFilter::All;
    filter.sort = 0;
    filter.type = 3;
    filter.limit = 6;
    const QSize box = p->thumbBoxDevicePx();
    QList<RecordPanel::Clip> clips;
    for (const ShotRecord &shot : StorageService::instance().listShots(filter))
        clips << clipFromShot(shot, box, p->devicePixelRatioF());
    p->setClips(clips);
}

void runClipAction(qint64 id, RecordPanel::ClipAction action)
{
    const ShotRecord shot = StorageService::instance().findShot(id);
    if (shot.id < 0) {
        pageToast(QCoreApplication::translate("vorpix::RecordPage", "Vorpix · 录屏"), QCoreApplication::translate("vorpix::RecordPage", "这一条已经不在历史里了"));
        return;
    }
    switch (action) {
    case RecordPanel::ClipAction::Play:
        if (g_openVideoPlayer)
            g_openVideoPlayer(shot.path, shot.fps);
        return;
    case RecordPanel::ClipAction::Trim:
        trimClip(shot);
        return;
    case RecordPanel::ClipAction::Export:
        exportClip(shot);
        return;
    case RecordPanel::ClipAction::Reveal:
        revealFileInManager(shot.path);
        return;
    case RecordPanel::ClipAction::Delete:
        deleteClip(shot);
        return;
    }
}

void wireRecordPage(ControlCenter *hub, const HubDeps &deps)
{
    auto *p = new RecordPanel;
    hubRecordPanel = p;
    p->setFormatDefaultFps(10, 30);
    p->setMp4Supported(mp4RecordingSupported());
    p->setVideoTrimSupported(videoTrimSupported());
    QObject::connect(p, &RecordPanel::optionsChanged, p, &writeRecordOptions);
    QObject::connect(p, &RecordPanel::restoreDefaultsRequested, p, &restoreRecordDefaults);
    QObject::connect(p, &RecordPanel::reEnumerateDevicesRequested, p, [] {
        refreshAudioDevices();
        ToastNotification::notify(QCoreApplication::translate("vorpix::RecordPage", "Vorpix · 录屏"), QCoreApplication::translate("vorpix::RecordPage", "已重新问过系统：输入/输出设备清单已刷新"), 2500);
    });
    refreshAudioDevices();
    connectRecordingService(p, hub);
    QObject::connect(&StorageService::instance(), &StorageService::historyChanged, p, &refreshRecordingClips);
    refreshRecordingClips();
    QObject::connect(p, &RecordPanel::summaryChanged, hub, &ControlCenter::setPanelSummary);
    ConfigManager &config = ConfigManager::instance();
    p->setOutputDir(config.saveDirFor(ConfigManager::Recording));
    p->setHotkey(keynames::shown(config.recordingHotkey()));
    QObject::connect(&config, &ConfigManager::recordingHotkeyChanged, p,
                     [p](const QKeySequence &keys) { p->setHotkey(keynames::shown(keys)); });
    p->setOptions(recordOptionsFromConfig());
    g_syncRecordPanelFromConfig = [] {
        if (RecordPanel *live = recordPage())
            live->setOptions(recordOptionsFromConfig());
    };
    // The page stores its choices at once; what another road changes (the settings
    // page, an import) shows on it as soon as it is stored.
    QObject::connect(&config, &ConfigManager::valuesChanged, p, [p](const QStringList &keys) {
        const auto any = [&keys](auto test) { return std::any_of(keys.cbegin(), keys.cend(), test); };
        if (any([](const QString &k) { return k.startsWith(QLatin1String("recording/")) || k == QLatin1String("capture/gifMaxWidth"); }))
            p->setOptions(recordOptionsFromConfig());
        if (any([](const QString &k) { return k == QLatin1String("capture/defaultDir"); }))
            p->setOutputDir(ConfigManager::instance().saveDirFor(ConfigManager::Recording));
    });
    QObject::connect(p, &RecordPanel::startRecordingRequested, p,
                     [start = deps.startRecordingIn](RecordPanel::Scope scope) {
                         if (start)
                             start(scopeText(scope));
                     });
    QObject::connect(p, &RecordPanel::clipActionRequested, p, &runClipAction);
    QObject::connect(p, &RecordPanel::openHistoryRequested, hub, [hub] { hub->showPage(ControlCenter::Page::History); });
    QObject::connect(p, &RecordPanel::openOutputDirRequested, &TrayService::instance(),
                     &TrayService::openSaveDirRequested);
    linkRecordAndSettingsPages();
    hub->setPageWidget(ControlCenter::Page::Record, p);
}

} // namespace vorpix::app
