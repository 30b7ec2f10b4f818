// The post-capture pipeline of the capture manager: what happens to every finished
// image of the normal road, and the save-as worker of the overlay's save button.

#include "capture/capturemanager.h"

#include "platform/filereveal.h"
#include "base/logger.h"
#include "base/savefailure.h"
#include "base/pathdisplay.h"
#include "capture/output/capturenaming.h"
#include "base/writtenfiles.h"
#include "capture/grab/capturememory.h"
#include "capture/grab/clipboardservice.h"
#include "capture/output/postcapture.h"
#include "capture/output/s3uploader.h"
#include "capture/output/watermark.h"
#include "config/configmanager.h"
#include "history/historymanager.h"
#include "history/storageservice.h"
#include "pins/pinmanager.h"
#include "pins/pinwindow.h"
#include "widgets/toastnotification.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace vorpix {

namespace {

// What the worker reports back for one capture.
struct PostProcessResult {
    bool saved = false;
    QString error; // why the file was not written
    PreparedShot shot;
};


// The global switches, replaced by the preset bound to the source when there is one.
postcapture::Switches switchesFor(const QString &label)
{
    const ConfigManager &cfg = ConfigManager::instance();
    postcapture::Switches s;
    s.clipboard = postcapture::clipboardFromKey(cfg.clipboardAfterCapture());
    s.save = cfg.saveAfterCapture();
    s.upload = cfg.uploadAfterCapture();
    s.pin = cfg.pinAfterCapture();
    s.edit = cfg.editAfterCapture();
    s.ocr = cfg.ocrAfterCapture();
    s.openFolder = cfg.openFolderAfterCapture();
    s.external = cfg.externalAfterCapture();
    s.programSet = !cfg.externalProgram().isEmpty();
    s.uploadReady = isUploadSetUp(cfg, s3ConfigFromSettings(cfg));
    if (const int slot = cfg.capturePresetFor(label); slot > 0) {
        const postcapture::Preset p = cfg.capturePreset(slot);
        s.clipboard = p.clipboard;
        s.upload = p.upload;
        s.pin = p.pin;
        s.edit = p.edit;
        s.ocr = p.ocr;
        s.openFolder = p.openFolder;
        s.external = p.external;
        s.programSet = !p.externalProgram.trimmed().isEmpty();
    }
    return s;
}

// Writes the capture's file (when there is a path) and prepares its history record,
// which names the user's file when it was written and says what that file holds. A
// file under a name the program chose (`programNamed`) goes into the ledger of what it
// wrote; one the user named is the user's.
PostProcessResult runPostProcess(const QImage &image, qreal dpr, const QString &savePath, int quality,
                                 const QString &category, const HistoryManager *history,
                                 checkedfile::Existing existing, bool programNamed)
{
    PostProcessResult r;
    QByteArray written;
    if (!savePath.isEmpty())
        r.saved = postcapture::writeImageFile(image, savePath, QByteArray(), quality, &r.error, existing, &written);
    if (r.saved && programNamed)
        writtenfiles::note(savePath);
    if (history) {
        // The record points at the user's saved file when there is one (what "locate"
        // shows) and says what that file holds; the internal copy stays the history's
        // own, sharing the encode of a PNG file.
        const bool png = QFileInfo(savePath).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
        r.shot = history->prepareCapture(image, dpr, r.saved ? savePath : QString(), category,
                                         r.saved && png ? written : QByteArray());
        if (r.saved)
            StorageService::describeSavedFile(r.shot, written);
    }
    return r;
}

void startExternalProgram(const QString &program, const QString &argumentText, const QString &savePath, quint64 notice)
{
    const QString fileName = QFileInfo(program).fileName();
    QString why;
    if (postcapture::startExternalProgram(program, argumentText, savePath, &why)) {
        qCInfo(vpCapture).noquote() << "Post-capture external program started:" << fileName;
        return;
    }
    qCWarning(vpCapture).noquote() << "Post-capture external program FAILED:" << program << "·" << why;
    ToastNotification::notifyOutcome(notice, ToastNotification::Outcome::Failed, CaptureManager::tr("外部程序没启动"),
                                     CaptureManager::tr("「%1」启动失败，请到 设置 · 截图 检查程序路径。").arg(fileName));
}

void showSaveFailure(const QString &path, const QString &reason, quint64 notice)
{
    ToastNotification::notifyOutcome(notice, ToastNotification::Outcome::Failed, CaptureManager::tr("Vorpix · 保存失败"),
                                     CaptureManager::tr("没能写入 %1：%2。请到 设置 · 截图 检查保存目录。").arg(path, reason));
}

} // namespace

void CaptureManager::handleProducedPixmap(const QPixmap &input, const char *source, bool thumbnailToast,
                                          const QString &unavailableAction,
                                          std::function<void(qint64 historyId)> afterRecord)
{
    const ConfigManager &cfg = ConfigManager::instance();
    const QString label = QString::fromLatin1(source);
    // Every notice of this capture, also those of the flows it starts (upload,
    // recognition, translation), is one of the same action: a failure among them stays.
    const quint64 notice = ToastNotification::actionInScope();
    if (input.isNull()) {
        qCWarning(vpCapture).noquote() << "Post-capture · null image ignored · source =" << label;
        if (afterRecord)
            afterRecord(-1);
        return;
    }

    QPixmap pixmap = input;
    if (cfg.watermarkEnabled()) {
        WatermarkConfig wm;
        wm.enabled = true;
        wm.text = cfg.watermarkText();
        wm.anchor = watermarkAnchorFromKey(cfg.watermarkAnchor());
        wm.opacity = cfg.watermarkOpacity();
        wm.fontPx = cfg.watermarkFontSize();
        wm.color = cfg.watermarkColor();
        wm.margin = 12;
        pixmap = QPixmap::fromImage(applyWatermark(input.toImage(), wm));
        pixmap.setDevicePixelRatio(input.devicePixelRatio());
    }
    lastPixmap = pixmap;
    capturememory::dropAtRelease(this, [this] { lastPixmap = QPixmap(); });

    const postcapture::Switches switches = switchesFor(label);
    postcapture::PostActions actions = postcapture::decideActions(label, switches);
    actions.pinAt = pendingPinOrigin;
    // The remembered last capture is this one when it left its pin point for it.
    const std::optional<quint64> lastSerial = pendingPinOrigin ? std::optional(lastCaptureSerial) : std::nullopt;
    pendingPinOrigin.reset();

    QElapsedTimer timer;
    timer.start();
    if (switches.clipboard != postcapture::Clipboard::None)
        ClipboardService::instance().setImage(pixmap);
    const qint64 clipboardMs = timer.restart();

    const QImage image = pixmap.toImage();
    const qreal dpr = pixmap.devicePixelRatio();
    QString savePath;
    int quality = -1;
    if (cfg.saveAfterCapture()) {
        const QString extension = cfg.defaultFormat().toLower();
        savePath = buildSavePath(label, extension);
        if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
            quality = cfg.jpgQuality();
    }
    const QString category = ConfigManager::categoryToken(categoryForSourceLabel(label));
    const QString title = CaptureManager::tr("Vorpix · %1").arg(sourceDisplayName(label));

    // The message toast claims "saved" only once the file is there, so with saving on it
    // waits for the worker.
    QString message;
    if (!unavailableAction.isEmpty()) {
        qCInfo(vpCapture).noquote() << "Post-capture · no flow for" << unavailableAction << "yet · capture kept";
        ToastNotification::notifyOutcome(notice, ToastNotification::Outcome::Done, CaptureManager::tr("Vorpix · 暂不可用"),
                                         CaptureManager::tr("%1还不可用，这张截图已按普通截图保留（剪贴板、文件、历史）")
                                             .arg(unavailableAction));
    } else if (afterRecord) {
        // A flow takes the capture over once it is kept and tells the user itself; a
        // toast of the pipeline would only push the flow's own off the screen.
    } else if (thumbnailToast) {
        const QString revealPath = savePath;
        const QPixmap edited = pixmap;
        QPointer<CaptureManager> self(this);
        ToastNotification::notifyThumbnail(
            title, pixmap,
            [revealPath] {
                const QString dir = ConfigManager::instance().effectiveSaveDir();
                if (!revealPath.isEmpty())
                    revealFileInManager(revealPath);
                else if (!revealNewestInDir(dir, {}))
                    ToastNotification::notify(CaptureManager::tr("Vorpix · 打不开保存目录"),
                                              CaptureManager::tr("保存目录还不存在，也没能建立：%1").arg(pathdisplay::forDisplay(dir)),
                                              5000);
            },
            [self, edited] {
                if (self)
                    emit self->editRequested(edited);
            },
            4000, notice);
        // The toast holds the capture while it shows: what it held goes back after it.
        if (ToastNotification *toast = ToastNotification::current())
            connect(toast, &QObject::destroyed, this, [] { capturememory::noteActivity(); });
    } else {
        message = CaptureManager::tr("截图 %1×%2 已就绪").arg(pixmap.width()).arg(pixmap.height());
        if (switches.clipboard != postcapture::Clipboard::None)
            message += CaptureManager::tr(" · 已复制到剪贴板");
        if (savePath.isEmpty())
            ToastNotification::notifyOutcome(notice, ToastNotification::Outcome::Done, title, message);
    }
    qCInfo(vpCapture).noquote() << "Post-capture · clipboard" << clipboardMs << "ms · prepare + thumbnail toast"
                                << timer.elapsed() << "ms";

    // The pin learns its history row once the worker has written it.
    QPointer<PinWindow> pin;
    if (actions.pin && pinManager) {
        if (actions.pinAt)
            pin = pinManager->createPinAt(pixmap, *actions.pinAt, CaptureManager::tr("截图后自动钉图（原位）"), QString());
        else
            pin = pinManager->createPin(pixmap, CaptureManager::tr("截图后自动钉图"), QString());
    }
    if (actions.edit)
        emit editRequested(pixmap);
    if (actions.uploadSkipped) {
        static bool s_told = false;
        if (!s_told) {
            s_told = true;
            ToastNotification::notifyOutcome(notice, ToastNotification::Outcome::Failed, CaptureManager::tr("截图后自动上传已跳过"),
                                             CaptureManager::tr("上传还没配好（设置 · 截图 · 分享上传）"));
        }
    }
    if (actions.externalSkipped) {
        static bool s_told = false;
        if (!s_told) {
            s_told = true;
            ToastNotification::notifyOutcome(notice, ToastNotification::Outcome::Failed, CaptureManager::tr("没有交给外部程序"),
                                             CaptureManager::tr("还没选程序（设置 · 截图 · 截图后还要做）"));
        }
    }
    QString program;
    QString arguments;
    if (actions.runExternal) {
        if (const int slot = cfg.capturePresetFor(label); slot > 0) {
            const postcapture::Preset preset = cfg.capturePreset(slot);
            program = preset.externalProgram.trimmed();
            arguments = preset.externalArgs;
        } else {
            program = cfg.externalProgram();
            arguments = cfg.externalArgs();
        }
    }

    auto *watcher = new QFutureWatcher<PostProcessResult>(this);
    const QPointer<HistoryManager> history = historyManager;
    ++m_pendingSaves;
    connect(watcher, &QFutureWatcher<PostProcessResult>::finished, this,
            [this, watcher, savePath, actions, pixmap, program, arguments, title, message, history, afterRecord, pin, lastSerial,
             notice] {
                // The flows started from here tell their outcomes as this capture's.
                const ToastNotification::ActionScope scope(notice);
                const PostProcessResult r = watcher->result();
                watcher->deleteLater();
                --m_pendingSaves;
                if (!savePath.isEmpty())
                    releaseSavePath(savePath);

                qint64 historyId = -1;
                if (history && r.shot.ok)
                    historyId = history->commitCapture(r.shot);
                if (pin && historyId > 0)
                    pin->setHistoryShotId(historyId);
                if (lastSerial && *lastSerial == lastCaptureSerial)
                    lastCaptureHistoryId = historyId;

                if (!savePath.isEmpty() && !r.saved) {
                    qCWarning(vpCapture).noquote() << "Auto-save FAILED to" << savePath;
                    showSaveFailure(savePath, r.error, notice);
                } else if (r.saved) {
                    qCInfo(vpCapture).noquote() << "Auto-saved to" << savePath;
                    if (!message.isEmpty())
                        ToastNotification::notifyOutcome(notice, ToastNotification::Outcome::Done, title,
                                                         message + CaptureManager::tr(" · 已保存"));
                }
                if (r.saved) {
                    if (actions.openFolder)
                        revealFileInManager(savePath);
                    if (actions.runExternal)
                        startExternalProgram(program, arguments, savePath, notice);
                }
                if (actions.upload)
                    emit autoUploadRequested(pixmap, actions.copyLink);
                if (actions.ocr)
                    emit autoOcrRequested(pixmap, historyId, actions.copyText);
                emit captureProcessed(savePath, r.saved, historyId);
                capturememory::noteActivity();
                if (afterRecord)
                    afterRecord(historyId);
            });
    const HistoryManager *historyForWorker = historyManager.data();
    // The name was chosen free; another process may have taken it since.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &runPostProcess, image, dpr, savePath,
                                         quality, category, historyForWorker, checkedfile::Existing::Refuse, true));
}

void CaptureManager::startSaveAs(const QImage &image, const QString &path, int quality)
{
    // A capture saved under a name of the user's own is kept like every other: its
    // history record names that file (and, should the write fail, the history's copy
    // still keeps the capture).
    auto *watcher = new QFutureWatcher<PostProcessResult>(this);
    const QPointer<HistoryManager> history = historyManager;
    ++m_pendingSaves;
    connect(watcher, &QFutureWatcher<PostProcessResult>::finished, this, [this, watcher, path, history] {
        const PostProcessResult r = watcher->result();
        watcher->deleteLater();
        --m_pendingSaves;
        qint64 historyId = -1;
        if (history && r.shot.ok)
            historyId = history->commitCapture(r.shot);
        if (r.saved) {
            qCInfo(vpCapture).noquote() << "Saved asynchronously to" << path;
            ToastNotification::notifyFile(CaptureManager::tr("Vorpix · 已保存"), path);
        } else {
            qCWarning(vpCapture).noquote() << "Async save FAILED to" << path;
            ToastNotification::notify(CaptureManager::tr("Vorpix · 保存失败"), savefailure::notSaved(path, r.error), 3500);
        }
        emit captureProcessed(path, r.saved, historyId);
        capturememory::noteActivity();
    });
    // The dialog asked before a file of that name is replaced.
    const QString category = ConfigManager::categoryToken(categoryForSourceLabel(QStringLiteral("region")));
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &runPostProcess, image,
                                         image.devicePixelRatio(), path, quality, category, historyManager.data(),
                                         checkedfile::Existing::Replace, false));
}

} // namespace vorpix
