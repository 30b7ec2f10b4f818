#include "app/updatenotices.h"

#include "app/instancecommands.h"
#include "app/interactivewiring.h"
#include "capture/capturemanager.h"
#include "config/configmanager.h"
#include "hub/trayservice.h"
#include "ocr/ocrservice.h"
#include "recording/recordingflow.h"
#include "update/updatedialog.h"
#include "update/updateservice.h"
#include "widgets/toastnotification.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace vorpix::updatenotices {

QString busyReason(bool recording, bool captureOverlayOpen)
{
    if (recording)
        return QCoreApplication::translate("QObject", "正在录屏");
    if (captureOverlayOpen)
        return QCoreApplication::translate("QObject", "正在截图");
    return {};
}

void connectNotices(UpdateService &service, QObject *context, const Targets &targets)
{
    UpdateService *s = &service;
    QObject::connect(s, &UpdateService::installerAboutToLaunch, context, [targets] {
        if (targets.releaseInstallation)
            targets.releaseInstallation();
    });
    QObject::connect(s, &UpdateService::updateAvailable, context, [targets] {
        if (targets.showDialog)
            targets.showDialog();
    });
    QObject::connect(s, &UpdateService::noUpdate, context, [](const QString &version) {
        ToastNotification::notify(QCoreApplication::translate("QObject", "Vorpix · 检查更新"),
                                  QCoreApplication::translate("QObject", "已是最新版本 v%1").arg(version));
    });
    QObject::connect(s, &UpdateService::checkFailed, context, [](const QString &message) {
        ToastNotification::notify(QCoreApplication::translate("QObject", "Vorpix · 检查更新失败"), message);
    });
    QPointer<TrayService> tray = targets.tray;
    QObject::connect(s, &UpdateService::phaseChanged, context, [tray](UpdateService::Phase phase, int percent) {
        if (tray)
            tray->setUpdatePhase(int(phase), percent);
        if (phase == UpdateService::Installing)
            ToastNotification::notify(
                QCoreApplication::translate("QObject", "Vorpix · 正在安装新版本"),
                QCoreApplication::translate("QObject", "应用将自动关闭并在装好后重新打开，请稍候…"));
    });
    QObject::connect(s, &UpdateService::readyToAnnounce, context, [] {
        ToastNotification::notify(QCoreApplication::translate("QObject", "Vorpix · 新版本已就绪"),
                                  QCoreApplication::translate("QObject", "已下载完成，托盘菜单点「重启更新」即可升级"));
    });
    // An automatic download that fails stays quiet: the dialog and the tray row show it.
    QObject::connect(s, &UpdateService::downloadFailed, context, [s](const QString &message) {
        if (s->downloadRequestedByUser())
            ToastNotification::notify(QCoreApplication::translate("QObject", "Vorpix · 更新下载失败"), message);
    });
    service.busyHook = [targets] {
        return busyReason(targets.recording && targets.recording(),
                          targets.captureOverlayOpen && targets.captureOverlayOpen());
    };
}

void install(UpdateService &service, InteractiveWiring &wiring, TrayService &tray, CaptureManager *capture,
             RecordingFlow *recording, QObject *context)
{
    UpdateService *s = &service;
    wiring.later.checkForUpdates = [s] { s->checkManually(); };
    wiring.later.showUpdateDialog = [s] { UpdateDialog::showOrFocus(nullptr, s); };
    Targets targets;
    targets.tray = &tray;
    const QPointer<RecordingFlow> recordingGuard(recording);
    const QPointer<CaptureManager> captureGuard(capture);
    targets.recording = [recordingGuard] { return recordingGuard && recordingGuard->isBusy(); };
    targets.captureOverlayOpen = [captureGuard] { return captureGuard && captureGuard->hasActiveOverlay(); };
    targets.releaseInstallation = [] { LocalOcrEngine::instance().shutdown(); };
    targets.showDialog = [s] { UpdateDialog::showOrFocus(nullptr, s); };
    connectNotices(service, context, targets);
    // After the installer started the program makes way for it: windows that only hide
    // on close (the hub) must not keep it running.
    service.quitAction = [] { requestGracefulQuit(QStringLiteral("Update install"), 400); };
    // The manifest is read by a child run of this program: the TLS libraries an HTTPS
    // request loads leave with it instead of staying in the program idle in the tray.
    service.setManifestChild(QCoreApplication::applicationFilePath(),
                             {QString::fromLatin1(manifestfetch::kChildOption)});
    // An update whose installation failed started this version again: say why, until
    // the user has read it (after the start's own notices).
    if (const UpdateService::InstallFailure failure = UpdateService::takeInstallFailure(); failure.code != 0) {
        QTimer::singleShot(0, context, [failure] {
            ToastNotification::notifyPersistent(QCoreApplication::translate("QObject", "Vorpix · 更新没有装上"),
                                                UpdateService::installFailureText(failure));
        });
    }
    ConfigManager &config = ConfigManager::instance();
    service.setAutoCheckEnabled(config.checkUpdateOnStart());
    QObject::connect(&config, &ConfigManager::checkUpdateOnStartChanged, s, &UpdateService::setAutoCheckEnabled);
}

} // namespace vorpix::updatenotices
