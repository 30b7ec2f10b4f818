#include "capture/grab/clipboardservice.h"

#include "base/logger.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>

namespace vorpix {

QString ClipboardService::text() const
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void ClipboardService::setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    qCInfo(vpService) << "Text copied to clipboard · chars =" << text.size();
}

QMimeData *ClipboardService::mimeDataForSecret(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    // The hint KDE's Klipper, GPaste, CopyQ and similar histories honour.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    return data;
}

void ClipboardService::setSecretText(const QString &text)
{
    QGuiApplication::clipboard()->setMimeData(mimeDataForSecret(text), QClipboard::Clipboard);
    qCInfo(vpService) << "Secret text copied to clipboard · chars =" << text.size();
}

void ClipboardService::setImage(const QPixmap &pixmap)
{
    if (pixmap.isNull()) {
        qCWarning(vpService) << "Refuse to copy null pixmap to clipboard";
        return;
    }
    QGuiApplication::clipboard()->setPixmap(pixmap, QClipboard::Clipboard);
    qCInfo(vpService) << "Pixmap copied to clipboard · size =" << pixmap.size();
}

QMimeData *ClipboardService::mimeDataForFile(const QString &path, bool *inlined, bool *firstFrame)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return nullptr;
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(info.absoluteFilePath())});

    bool bytesStored = false;
    if (info.size() <= kInlineLimit) {
        QFile f(info.absoluteFilePath());
        if (f.open(QIODevice::ReadOnly)) {
            const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchDefault);
            data->setData(type.name(), f.readAll());
            bytesStored = true;
        }
    }

    QImageReader reader(info.absoluteFilePath());
    reader.setAutoTransform(true);
    const QImage first = reader.read();
    if (!first.isNull())
        data->setImageData(first);

    if (inlined)
        *inlined = bytesStored;
    if (firstFrame)
        *firstFrame = !first.isNull();
    return data;
}

void ClipboardService::setImageFile(const QString &path)
{
    bool inlined = false, firstFrame = false;
    QMimeData *data = mimeDataForFile(path, &inlined, &firstFrame);
    if (!data) {
        qCWarning(vpService).noquote() << "Refuse to copy missing image file to clipboard:" << path;
        return;
    }
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    const QFileInfo info(path);
    qCInfo(vpService).noquote() << "Image file copied to clipboard ·" << info.fileName() << "· bytes =" << info.size()
                                << "· inlined =" << (inlined ? "true" : "false") << "· firstFrame ="
                                << (firstFrame ? "true" : "false");
}

} // namespace vorpix
