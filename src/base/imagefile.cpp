/*
 * Opens a picture file, tells SVG from other formats, and decodes it once its sizes have been
 * checked. read() builds one Source, whose open() checks the file, unpacks a gzip-packed SVG into
 * memory and points the image reader at the file or at that memory. The pixel check sits between
 * open() and decoding, on the size the reader reports from the picture.
 */
#include "base/imagefile.h"

#include "base/httpwire.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace vorpix::imagefile {

namespace {

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// The suffix counts first, as a packed SVG normally shows no readable tag. Otherwise the tag must
// lie in the given head, so an SVG under another suffix is still found.
bool isSvg(const QString &path, const QByteArray &head)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("svg") || suffix == QLatin1String("svgz") || head.contains("<svg");
}

// An SVG's text, unpacked when it is gzip, within kMaxSvgBytes.
bool svgText(QFile &file, QByteArray *text, QString *error, bool *tooLarge)
{
    // One byte past the bound tells a file that is too large from one that just fits: 33554432
    // bytes pass, 33554433 do not.
    const QByteArray raw = file.read(kMaxSvgBytes + 1);
    // The single "=" assigns: the flag is set only when the size test holds.
    if (raw.size() > kMaxSvgBytes && (*tooLarge = true))
        return fail(error, QCoreApplication::translate("vorpix::imagefile", "SVG 文件超过 %1 MB，没有打开").arg(kMaxSvgBytes / (1024 * 1024)));
    if (!raw.startsWith("\x1f\x8b")) {
        *text = raw;
        return true;
    }
    http::ContentDecoder decoder(http::ContentDecoder::Coding::Gzip);
    text->clear();
    qsizetype at = 0;
    // Output may still wait after the last input byte was taken, so spent input alone does not end
    // the loop.
    while (at < raw.size() || decoder.holdsOutput()) {
        qsizetype used = 0;
        const qint64 room = kMaxSvgBytes + 1 - text->size();
        if (room <= 0 || !decoder.decode(raw.constData() + at, raw.size() - at, &used, text, room))
            break;
        at += used;
        if (decoder.ended() || (used == 0 && !decoder.holdsOutput()))
            break;
    }
    if (text->size() > kMaxSvgBytes && (*tooLarge = true))
        return fail(error, QCoreApplication::translate("vorpix::imagefile", "SVG 文件解压后超过 %1 MB，没有打开").arg(kMaxSvgBytes / (1024 * 1024)));
    // A stream that broke off or failed to decode never reached its end, so partly unpacked text
    // is refused.
    if (!decoder.ended())
        return fail(error, QCoreApplication::translate("vorpix::imagefile", "压缩的 SVG 文件已损坏"));
    return true;
}

// A picture file opened for its reader, within the bounds of file and SVG size.
struct Source {
    QFile file;
    QBuffer unpacked;
    QByteArray svg;
    QImageReader reader;

    bool tooLarge = false;

    bool open(const QString &path, QString *error)
    {
        const QFileInfo info(path);
        if (!info.isFile())
            return fail(error, QCoreApplication::translate("vorpix::imagefile", "不是普通文件"));
        if (info.size() > kMaxFileBytes) {
            tooLarge = true;
            return fail(error, QCoreApplication::translate("vorpix::imagefile", "文件超过 %1 MB，没有打开").arg(kMaxFileBytes / (1024 * 1024)));
        }
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(error, file.errorString());
        // peek() leaves the position at the start, so the reader or svgText() still gets the whole
        // file.
        if (isSvg(path, file.peek(4096))) {
            if (!svgText(file, &svg, error, &tooLarge))
                return false;
            unpacked.setData(svg);
            unpacked.open(QIODevice::ReadOnly);
            reader.setDevice(&unpacked);
            reader.setFormat("svg");
        } else {
            reader.setDevice(&file);
        }
        reader.setAutoTransform(true);
        return true;
    }
};

} // namespace

QImage read(const QString &path, const QSize &fit, QString *error, bool *tooLarge)
{
    Source source;
    const bool opened = source.open(path, error);
    if (tooLarge)
        *tooLarge = source.tooLarge;
    if (!opened)
        return {};
    const QSize size = source.reader.size();
    // Multiplied as 64-bit: 65536 × 65536 would overflow an int.
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels) {
        if (tooLarge)
            *tooLarge = true;
        fail(error, QCoreApplication::translate("vorpix::imagefile", "图片大小为 %1 × %2，超过可以打开的大小").arg(size.width()).arg(size.height()));
        return {};
    }
    // Keeps the proportions: 4000 × 3000 fitted to 200 × 200 decodes at 200 × 150.
    if (fit.isValid() && size.isValid() && !size.isEmpty())
        source.reader.setScaledSize(size.scaled(fit, Qt::KeepAspectRatio));
    const QImage image = source.reader.read();
    if (image.isNull())
        fail(error, source.reader.errorString());
    return image;
}

} // namespace vorpix::imagefile
