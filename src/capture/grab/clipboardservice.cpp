/*
 * Reads and fills the system clipboard. A read goes through Qt when this program owns the
 * clipboard or the platform cannot read other programs, and otherwise through the platform reader
 * on a pool thread. A copied pixmap is offered at once as raw pixels while a worker encodes it to
 * PNG, which then replaces the pixels. A copied file is offered as a link, and where possible also
 * as its bytes and its first picture.
 */
#include "capture/grab/clipboardservice.h"

#include "base/logger.h"
#include "capture/grab/capturememory.h"
#include "capture/output/pngwriter.h"
#include "platform/backend.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QMimeDatabase>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace vorpix {

QString ClipboardService::text() const
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

// Decided anew for each read, since ownership changes whenever another program copies something.
bool ClipboardService::readsThroughToolkit()
{
    return !platform::clipboard().readsOtherPrograms() || QGuiApplication::clipboard()->ownsClipboard();
}

platform::ClipboardContent ClipboardService::readToolkit(const platform::ClipboardLimits &limits)
{
    using Status = platform::ClipboardContent::Status;
    platform::ClipboardContent out;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // With nothing on the clipboard the default-constructed content is returned, its status left
    // as it was.
    if (!data || data->formats().isEmpty())
        return out;
    out.status = Status::Read;
    out.formats = data->formats();
    // Trimmed and lower-cased first, so "Secret" with a line break after it still counts.
    out.secret = data->data(QStringLiteral("x-kde-passwordManagerHint")).trimmed().toLower() == "secret";
    if (data->hasText()) {
        const QString text = data->text();
        // The bound counts bytes of UTF-8; a character takes at least one.
        out.textCut = text.size() > limits.textBytes;
        out.text = out.textCut ? text.left(limits.textBytes) : text;
    }
    out.urls = data->urls();
    out.offersImage = data->hasImage();
    // An image limit of 0 skips the decoding, while offersImage still tells the caller that a
    // picture is there.
    if (out.offersImage && limits.imageBytes > 0)
        out.image = qvariant_cast<QImage>(data->imageData());
    return out;
}

// On the toolkit path `done` runs before this returns; on the other it runs later, from the event
// loop. Callers must cope with both orders.
void ClipboardService::read(const platform::ClipboardLimits &limits, QObject *context,
                            std::function<void(const platform::ClipboardContent &)> done)
{
    if (readsThroughToolkit()) {
        done(readToolkit(limits));
        return;
    }
    // Child and receiver both hang on `context`: if that is destroyed during the read, the watcher
    // goes with it and `done` is not called.
    auto *watcher = new QFutureWatcher<platform::ClipboardContent>(context);
    connect(watcher, &QFutureWatcher<platform::ClipboardContent>::finished, context,
            [watcher, done = std::move(done)] {
                // Deletion waits for the event loop, so the result can still be read on the next
                // line.
                watcher->deleteLater();
                done(watcher->result());
            });
    // Set after the connection, so that a read that ends quickly cannot finish unnoticed. The
    // limits are copied, as the caller's reference may be gone by then.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [limits] {
        QElapsedTimer took;
        took.start();
        const platform::ClipboardContent content = platform::clipboard().read(limits);
        qCInfo(vpService).noquote() << "Clipboard read · status =" << int(content.status) << "· formats ="
                                    << content.formats.size() << "· text chars =" << content.text.size()
                                    << "· text cut =" << content.textCut << "· image cut =" << content.imageCut
                                    << "·" << took.elapsed() << "ms";
        return content;
    }));
}

void ClipboardService::setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    qCInfo(vpService) << "Text copied to clipboard · chars =" << text.size();
}

// The caller owns the returned object until it hands it to the clipboard.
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
    // The length is logged, not the text.
    qCInfo(vpService) << "Secret text copied to clipboard · chars =" << text.size();
}

namespace {

const QString kQtImageMime = QStringLiteral("application/x-qt-image");
const QString kPngMime = QStringLiteral("image/png");

// A copied picture as the clipboard keeps it: the raw pixels only until a worker has
// encoded them to PNG, then the PNG bytes alone (a full-screen capture is a tenth of its
// raw size or less). Other programs mostly ask for image/png and get the bytes as they
// are; any other image format, and the picture this program reads back itself, is
// decoded from them when asked for. GUI thread, like the clipboard.
class EncodedClipboardImage : public QMimeData {
public:
    EncodedClipboardImage(const QImage &image, qreal dpr)
        : m_raw(image)
        , m_dpr(dpr)
    {
    }

    // The raw pixels are cleared at the moment the PNG is adopted, so their absence marks the
    // switch.
    bool encoded() const { return m_raw.isNull(); }

    void adoptPng(const QByteArray &png)
    {
        // An empty result means the encoding failed, and the raw pixels stay as the source. If a
        // paste request has already had the picture encoded, the worker's later result is ignored.
        if (png.isEmpty() || encoded())
            return;
        m_png = png;
        m_raw = QImage();
        // The raw pixels just freed go back to the system once captures pause.
        capturememory::noteActivity();
    }

    // The same two formats before and after the switch, so a program that listed them earlier can
    // still ask for either.
    QStringList formats() const override { return {kQtImageMime, kPngMime}; }

protected:
    QVariant retrieveData(const QString &mime, QMetaType type) const override
    {
        // Qt's own image type asked for as bytes gets the PNG too; asked for as anything else it
        // gets a QImage below.
        if (mime == kPngMime || (mime == kQtImageMime && type.id() == QMetaType::QByteArray))
            return pngBytes();
        if (mime != kQtImageMime)
            return {}; // other image formats are written from the picture on request
        if (!m_raw.isNull())
            return m_raw;
        QImage image = QImage::fromData(m_png, "PNG");
        // The scale factor is kept apart and put back here, so that a picture decoded from the PNG
        // has the same logical size as the raw one.
        image.setDevicePixelRatio(m_dpr);
        return image;
    }

private:
    QByteArray pngBytes() const
    {
        // Asked for before the worker is done: encoded here, and kept.
        if (m_png.isEmpty())
            const_cast<EncodedClipboardImage *>(this)->adoptPng(pngwriter::encode(m_raw));
        return m_png;
    }

    QImage m_raw;
    QByteArray m_png;
    qreal m_dpr = 1.0;
};

} // namespace

// The order matters: the clipboard gets the data first, so a paste works straight away, and the
// encoding follows in the background.
void ClipboardService::setImage(const QPixmap &pixmap)
{
    if (pixmap.isNull()) {
        qCWarning(vpService) << "Refuse to copy null pixmap to clipboard";
        return;
    }
    const QImage image = pixmap.toImage();
    auto *data = new EncodedClipboardImage(image, pixmap.devicePixelRatio());
    // The clipboard takes ownership here and deletes the data when something else is copied.
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    // The watcher goes with the data when the clipboard lets go of it before the encode ends.
    auto *watcher = new QFutureWatcher<QByteArray>(data);
    connect(watcher, &QFutureWatcher<QByteArray>::finished, data, [data, watcher] {
        data->adoptPng(watcher->result());
        watcher->deleteLater();
    });
    // The worker holds its own QImage, which shares the pixels, and not the data object, so it can
    // finish even after the clipboard has dropped that object.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                         [image] { return pngwriter::encode(image); }));
    qCInfo(vpService) << "Pixmap copied to clipboard · size =" << pixmap.size();
}

// False for content of another kind, and also for a copied picture whose pixels are still raw.
bool ClipboardService::holdsEncodedImage()
{
    const auto *data = dynamic_cast<const EncodedClipboardImage *>(
        QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
    return data && data->encoded();
}

// Returns null for a missing path or a folder; otherwise the caller owns the result. The file link
// is always present, while the raw bytes depend on the size limit and the picture on whether the
// file can be decoded.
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
    // Applies the orientation stored in the file, so a photo taken sideways is offered upright.
    reader.setAutoTransform(true);
    const QImage first = reader.read();
    if (!first.isNull())
        data->setImageData(first);

    // Both outputs are optional and stay untouched on the null return above, so callers should
    // initialise them.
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
    // From here the clipboard owns `data`, so the log line below works from the path instead.
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    const QFileInfo info(path);
    qCInfo(vpService).noquote() << "Image file copied to clipboard ·" << info.fileName() << "· bytes =" << info.size()
                                << "· inlined =" << (inlined ? "true" : "false") << "· firstFrame ="
                                << (firstFrame ? "true" : "false");
}

} // namespace vorpix
