// Region capture requests: one region overlay per screen over frozen snapshots, the
// intent wrappers, the delayed capture, and saving from the overlay through a dialog.

#include "capture/capturemanager.h"

#include "platform/filereveal.h"
#include "base/imagefilters.h"
#include "base/logger.h"
#include "base/savefailure.h"
#include "capture/output/capturenaming.h"
#include "capture/overlay/captureoverlay.h"
#include "capture/output/postcapture.h"
#include "capture/grab/screencaptureservice.h"
#include "config/configmanager.h"
#include "hub/trayservice.h"
#include "pins/pinmanager.h"
#include "recording/recordingsupport.h"
#include "widgets/applogoiconengine.h"
#include "widgets/iconfactory.h"
#include "widgets/toastnotification.h"
#include "widgets/filechooser.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace vorpix {

namespace {

// A popup or modal window that refuses to close must not keep the request spinning.
constexpr int kMaxCloses = 8;

QString defaultSaveDialog(const QString &caption, const QString &suggested, const QString &filter)
{
    return filechooser::saveFile(nullptr, caption, suggested, filter);
}

int qualityForPath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? ConfigManager::instance().jpgQuality()
                                                                               : -1;
}

} // namespace

CaptureManager::SaveDialog CaptureManager::saveDialog = defaultSaveDialog;

void CaptureManager::requestRegion()
{
    if (!overlays.isEmpty()) {
        qCDebug(vpCapture).noquote() << "Overlay session already active · ignore";
        showIntentOnOverlays(); // a wrapper may have changed what Enter does
        // The press of a gesture that could not open a capture must not start the
        // drag of a later one.
        pendingGesturePress = QPoint();
        pendingGestureRelease.reset();
        return;
    }

    for (int i = 0; i < kMaxCloses && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    for (int i = 0; i < kMaxCloses && QApplication::activeModalWidget(); ++i)
        QApplication::activeModalWidget()->close();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    if (pinManager && ConfigManager::instance().hidePinsBeforeCapture())
        pinManager->hideForCapture();

    QElapsedTimer read;
    read.start();
    QList<ScreenSnapshot> snapshots = ScreenCaptureService::instance().grabAllScreens(false);
    const qint64 readMs = read.elapsed();
    if (snapshots.isEmpty()) {
        qCWarning(vpCapture).noquote() << "Failed to grab any screen";
        restorePins();
        pendingGesturePress = QPoint();
        pendingGestureRelease.reset();
        intent = IntentCapture;
        return;
    }
    qCInfo(vpCapture).noquote()
        << QStringLiteral("Region capture · spawning %1 overlay(s) · screens read in %2 ms")
               .arg(snapshots.size())
               .arg(readMs);

    QScreen *cursorScreen = QGuiApplication::screenAt(QCursor::pos());
    if (!cursorScreen)
        cursorScreen = QGuiApplication::primaryScreen();

    QElapsedTimer steps;
    steps.start();
    qint64 buildMs = 0;
    qint64 showMs = 0;
    for (const ScreenSnapshot &snapshot : std::as_const(snapshots)) {
        const qint64 buildStart = steps.elapsed();
        auto *overlay = new CaptureOverlay({snapshot}, nullptr);
        adoptOverlay(overlay);
        for (QScreen *screen : QGuiApplication::screens()) {
            if (screen->geometry() == snapshot.geometry) {
                {
                    // The overlay's window gets one small picture of the logo as its icon.
                    AppLogoOneSize oneIcon;
                    overlay->createWinId();
                }
                overlay->windowHandle()->setScreen(screen);
                overlay->setGeometry(snapshot.geometry);
                break;
            }
        }
        if (intent == IntentRecording || intent == IntentScrollCapture) {
            CaptureOverlay::RegionPickerOptions options;
            if (intent == IntentRecording) {
                const bool mp4 = mp4RecordingSupported();
                const bool preferMp4 = ConfigManager::instance().recordingFormatIsMp4() && mp4;
                options.primaryIcon = options.secondaryIcon = IconFactory::CircleDot;
                if (!mp4) {
                    options.primaryLabel = tr("录 GIF");
                    options.primaryFormat = QStringLiteral("gif");
                } else if (preferMp4) {
                    options.primaryLabel = tr("录 MP4");
                    options.primaryFormat = QStringLiteral("mp4");
                    options.secondaryLabel = tr("录 GIF");
                    options.secondaryFormat = QStringLiteral("gif");
                } else {
                    options.primaryLabel = tr("录 GIF");
                    options.primaryFormat = QStringLiteral("gif");
                    options.secondaryLabel = tr("录 MP4");
                    options.secondaryFormat = QStringLiteral("mp4");
                }
            } else {
                options.primaryLabel = tr("开始滚动截图");
                options.primaryIcon = IconFactory::ScrollCapture;
                options.secondaryIcon = IconFactory::Check;
            }
            overlay->setRegionPicker(options);
        }
        const qint64 showStart = steps.elapsed();
        buildMs += showStart - buildStart;
        overlay->show();
        showMs += steps.elapsed() - showStart;
        if (!pendingGesturePress.isNull() && snapshot.geometry.contains(pendingGesturePress)) {
            QMetaObject::invokeMethod(overlay, "beginDragFromExternalPress", Qt::QueuedConnection,
                                      Q_ARG(QPoint, pendingGesturePress));
            // The button went up while the overlays were being made: the drag ends as
            // soon as it has begun.
            if (pendingGestureRelease) {
                QMetaObject::invokeMethod(overlay, "endDragFromExternalRelease", Qt::QueuedConnection,
                                          Q_ARG(QPoint, *pendingGestureRelease));
            }
        }
    }

    showIntentOnOverlays();
    for (const QPointer<CaptureOverlay> &overlay : std::as_const(overlays)) {
        if (overlay && overlay->screen() == cursorScreen) {
            overlay->activateForInput();
            break;
        }
    }
    qCInfo(vpCapture).noquote()
        << QStringLiteral("Region capture · overlays built in %1 ms · shown in %2 ms").arg(buildMs).arg(showMs);
    pendingGesturePress = QPoint();
    pendingGestureRelease.reset();
}

void CaptureManager::endGestureDrag(const QPoint &globalPos)
{
    if (overlays.isEmpty()) {
        // The request is still making its overlays (it lets events through while it
        // closes menus): the release is kept for the drag that is about to begin.
        if (!pendingGesturePress.isNull())
            pendingGestureRelease = globalPos;
        return;
    }
    // Queued: a drag whose beginning is still queued begins first.
    for (const QPointer<CaptureOverlay> &o : std::as_const(overlays)) {
        if (o)
            QMetaObject::invokeMethod(o, "endDragFromExternalRelease", Qt::QueuedConnection, Q_ARG(QPoint, globalPos));
    }
}

void CaptureManager::requestDelayed(int seconds)
{
    if (seconds < 1) {
        requestRegion();
        return;
    }
    TrayService::instance().showMessage(tr("Vorpix · 延时截图"), tr("将在 %n 秒后开始截图", nullptr, seconds));
    // Nothing of the program's own may be in the capture: the countdown's toast (or
    // any other) leaves the screen a moment before the grab, so the windows below have
    // repainted by then.
    constexpr int kClearBeforeGrabMs = 300;
    QTimer::singleShot(std::max(0, seconds * 1000 - kClearBeforeGrabMs), this, [] { ToastNotification::dismissAll(); });
    // A timer of its own, by name, so a test can see the countdown and end it.
    auto *countdown = new QTimer(this);
    countdown->setObjectName(QStringLiteral("delayedCaptureCountdown"));
    countdown->setSingleShot(true);
    connect(countdown, &QTimer::timeout, this, [this, countdown] {
        countdown->deleteLater();
        ToastNotification::dismissAll();
        requestRegion();
    });
    countdown->start(seconds * 1000);
}

void CaptureManager::showIntentOnOverlays()
{
    // A quick OCR reads the text of the region on Enter, not a copy: the overlay says so.
    const QString enter = intent == IntentOcr ? tr("识别文字") : QString();
    for (const QPointer<CaptureOverlay> &overlay : std::as_const(overlays)) {
        if (overlay && !overlay->isPickerMode())
            overlay->setEnterAction(enter);
    }
}

void CaptureManager::requestRegionForOcr()
{
    intent = IntentOcr;
    requestRegion();
}

void CaptureManager::requestRegionForAi()
{
    intent = IntentAi;
    requestRegion();
}

void CaptureManager::requestRegionForAiAttach()
{
    intent = IntentAiAttach;
    requestRegion();
}

void CaptureManager::requestRegionForAnnotate()
{
    intent = IntentAnnotate;
    requestRegion();
}

void CaptureManager::requestRegionForPin()
{
    intent = IntentPin;
    requestRegion();
}

void CaptureManager::requestRegionForGifRecording()
{
    intent = IntentRecording;
    requestRegion();
}

void CaptureManager::requestRegionForScrollCapture()
{
    intent = IntentScrollCapture;
    requestRegion();
}

void CaptureManager::onOverlaySaveRequested(const QPixmap &shot)
{
    auto *sending = qobject_cast<CaptureOverlay *>(sender());
    recordLastRegionFrom_(sender());

    // The overlays step aside while the dialog asks; they come back if it is
    // cancelled, so the capture and its annotation are not lost.
    const QList<QPointer<CaptureOverlay>> open = overlays;
    for (const QPointer<CaptureOverlay> &o : open) {
        if (o)
            o->hide();
    }
    const QString fmt = ConfigManager::instance().defaultFormat().toLower();
    const QString suggested = buildSavePath(QStringLiteral("Region"), fmt);
    const QString path = saveDialog(tr("保存截图"), suggested, imageSaveFilter());
    releaseSavePath(suggested);

    if (path.isEmpty()) {
        bool back = false;
        for (const QPointer<CaptureOverlay> &o : open) {
            if (o && overlays.contains(o)) {
                o->show();
                back = true;
            }
        }
        if (back && sending && overlays.contains(sending)) {
            sending->returnFromSave();
            sending->activateForInput();
            qCInfo(vpCapture).noquote() << "Save dialog cancelled · back to the overlay";
            return;
        }
        // The overlays went away meanwhile: end the capture and keep the image
        // through the normal pipeline rather than dropping it.
        dismissAllOverlays();
        restorePins();
        intent = IntentCapture;
        handleProducedPixmap(shot, "region", true);
        return;
    }

    dismissAllOverlays();
    restorePins();
    intent = IntentCapture;
    const int quality = qualityForPath(path);
    QImage image = shot.toImage();
    image.detach();
    startSaveAs(image, path, quality);
}

QString CaptureManager::savePixmap(const QPixmap &shot, bool saveAs, const QString &sourceLabel, bool announce)
{
    const QString folder = ConfigManager::instance().saveDirFor(categoryForSourceLabel(sourceLabel));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QString fmt = ConfigManager::instance().defaultFormat().toLower();
    // The label is outside input to this slot: it must not add folders or odd
    // characters to the name.
    QString label = naming::sanitizeSegment(sourceLabel, 40);
    if (label.isEmpty())
        label = QStringLiteral("Capture");
    QString path = QStringLiteral("%1/Vorpix_%2_%3.%4").arg(folder, label, stamp, fmt);
    if (saveAs) {
        path = saveDialog(tr("保存截图"), path, imageSaveFilter());
        if (path.isEmpty())
            return {};
    }
    QString error;
    // A path the user picked is replaced, as the dialog asked; a name of our own gives
    // way when another save in the same second holds it.
    const QImage image = shot.toImage();
    const int quality = qualityForPath(path);
    const QString written =
        saveAs ? (postcapture::writeImageFile(image, path, QByteArray(), quality, &error) ? path : QString())
               : postcapture::writeImageFileUnderNewName(image, path, QByteArray(), quality, &error);
    if (!written.isEmpty()) {
        qCInfo(vpCapture).noquote() << "Saved to" << written;
        if (announce) {
            ToastNotification::notifyFile(tr("Vorpix · 已保存"), written);
        }
        return written;
    }
    qCWarning(vpCapture).noquote() << "Save FAILED to" << path;
    ToastNotification::notify(tr("Vorpix · 保存失败"), savefailure::notSaved(path, error), 3500);
    return {};
}

} // namespace vorpix
