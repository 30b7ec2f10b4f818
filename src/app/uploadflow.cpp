/*
 * Takes a captured image from request to uploaded link in one pass: check the settings, build a
 * file name, encode the image in memory, then hand the bytes to an uploader that finishes later.
 * Each step that can fail ends the pass with a notice. All notices of one upload carry the same
 * `notice` number, taken at the start, because the result arrives after the calling action has
 * returned.
 */
#include "app/uploadflow.h"

#include "app/appcallbacks.h"
#include "base/logger.h"
#include "capture/capturemanager.h"
#include "capture/output/capturenaming.h"
#include "capture/grab/clipboardservice.h"
#include "config/configmanager.h"
#include "history/bytesize.h"
#include "widgets/toastnotification.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>

namespace vorpix::uploadflow {

namespace {

// Compares exactly, so it expects the lower-case extension that uploadCapture() prepares: "JPG"
// would not match.
bool isJpeg(const QString &extension)
{
    return extension == QLatin1String("jpg") || extension == QLatin1String("jpeg");
}

QString contentTypeFor(const QString &extension)
{
    if (isJpeg(extension))
        return QStringLiteral("image/jpeg");
    // A BMP declared as PNG would be stored and served under the wrong type.
    if (extension == QLatin1String("bmp"))
        return QStringLiteral("image/bmp");
    // Every extension not handled above is declared as PNG, so a further image format needs its
    // own branch.
    return QStringLiteral("image/png");
}

using Outcome = ToastNotification::Outcome;

// Runs once the link is known. With `copyLink` the clipboard is overwritten first and the notice
// reports it; after an automatic upload the text also says that the image there was replaced.
// Without it the clipboard stays untouched until the user clicks.
void announceSuccess(const QString &url, bool interactive, bool copyLink, quint64 notice)
{
    if (copyLink) {
        ClipboardService::instance().setText(url);
        ToastNotification::notifyOutcome(notice, Outcome::Done,
                                         interactive ? QCoreApplication::translate("vorpix::uploadflow", "已上传 · 链接已复制")
                                                     : QCoreApplication::translate("vorpix::uploadflow", "已上传 · 链接已复制（替换了剪贴板里的图片）"),
                                         url, 5000);
        return;
    }
    // The link is captured by value: the click comes after this function has returned.
    ToastNotification::notifyOutcome(notice, Outcome::Done, QCoreApplication::translate("vorpix::uploadflow", "已上传 · 点这里复制链接"),
                                     url, 6000, [url] { ClipboardService::instance().setText(url); });
}

} // namespace

void uploadCapture(const QPixmap &image, bool interactive, bool copyLink)
{
    if (image.isNull())
        return;
    // The upload's notices are those of the action that asked for it (a capture).
    const quint64 notice = ToastNotification::actionInScope();
    const ConfigManager &cfg = ConfigManager::instance();
    const S3Config s3 = s3ConfigFromSettings(cfg);
    // Settings are checked before anything is named or encoded. A user who asked for the upload is
    // taken to the settings page; an automatic upload only leaves a notice, so no window opens
    // after a capture.
    if (!isUploadSetUp(cfg, s3)) {
        if (interactive) {
            ToastNotification::notifyOutcome(
                notice, Outcome::Failed, QCoreApplication::translate("vorpix::uploadflow", "先配一下上传去哪"),
                QCoreApplication::translate("vorpix::uploadflow", "支持 S3 / R2 / 阿里云 OSS / MinIO —— 填好 endpoint、bucket 和密钥就能一键上传并复制链接"));
            if (app::g_openSettingsPage)
                app::g_openSettingsPage(2);
        } else {
            ToastNotification::notifyOutcome(notice, Outcome::Failed,
                                             QCoreApplication::translate("vorpix::uploadflow", "截图后自动上传已跳过"),
                                             QCoreApplication::translate("vorpix::uploadflow", "上传还没配好（设置 · 截图 · 分享上传）"));
        }
        return;
    }

    NameContext name;
    name.time = QDateTime::currentDateTime();
    name.source = QStringLiteral("Upload");
    // Drawn after the set-up check, so a skipped upload uses up no sequence number.
    name.seq = nextNameSequence();
    QString templ = cfg.nameTemplate().trimmed();
    // A template of blanks alone counts as empty here, because it was trimmed first.
    if (templ.isEmpty())
        templ = QString::fromLatin1(kDefaultNameTemplate);
    // One lower-case text serves the file name, the quality choice and the content type. A setting
    // of "JPG" gives a name ending in ".jpg", the type image/jpeg and, turned back to upper case,
    // the format "JPG" for the encoder.
    const QString extension = cfg.defaultFormat().toLower();
    const QString fileName = expandNameTemplate(templ, name) + u'.' + extension;

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // -1 asks Qt for the format's default quality; the user's value applies to JPEG alone.
        const int quality = isJpeg(extension) ? cfg.jpgQuality() : -1;
        // A failed save may leave part of an image behind. Clearing it lets the single test for
        // empty bytes below catch every failure.
        if (!image.save(&buffer, extension.toUpper().toLatin1().constData(), quality))
            bytes.clear();
    }
    if (bytes.isEmpty()) {
        qCWarning(vpCore).noquote() << "Upload · encoding failed · format =" << extension;
        ToastNotification::notifyOutcome(notice, Outcome::Failed, QCoreApplication::translate("vorpix::uploadflow", "上传失败"),
                                         QCoreApplication::translate("vorpix::uploadflow", "图片编码失败"));
        return;
    }
    if (interactive)
        ToastNotification::notifyOutcome(notice, Outcome::Progress, QCoreApplication::translate("vorpix::uploadflow", "正在上传…"),
                                         QStringLiteral("%1 · %2").arg(fileName, bytesize::forDisplay(bytes.size())), 2000);

    QObject *app = QCoreApplication::instance();
    // The uploader outlives this call. The application object owns it in case no result comes
    // before the program ends; otherwise whichever handler runs releases it with deleteLater(),
    // since it is still emitting its signal at that moment.
    auto *uploader = new S3Uploader(app);
    QObject::connect(uploader, &S3Uploader::succeeded, app, [uploader, interactive, copyLink, notice](const QString &url) {
        announceSuccess(url, interactive, copyLink, notice);
        uploader->deleteLater();
    });
    QObject::connect(uploader, &S3Uploader::failed, app, [uploader, notice](const QString &message) {
        ToastNotification::notifyOutcome(notice, Outcome::Failed, QCoreApplication::translate("vorpix::uploadflow", "上传失败"),
                                         message);
        uploader->deleteLater();
    });
    // Started after both connections are made, so a result reported during this very call would
    // still reach its handler.
    uploader->upload(s3, fileName, bytes, contentTypeFor(extension));
}

// The overlay's action counts as interactive and copies the link every time; the automatic request
// brings its own choice about the clipboard.
void connectCaptureManager(CaptureManager *capture, QObject *context)
{
    QObject::connect(capture, &CaptureManager::uploadRequested, context,
                     [](const QPixmap &image) { uploadCapture(image, true, true); });
    QObject::connect(capture, &CaptureManager::autoUploadRequested, context,
                     [](const QPixmap &image, bool copyLink) { uploadCapture(image, false, copyLink); });
}

} // namespace vorpix::uploadflow
