// The optional "max_edge" and "image_format" arguments of image tools, applied to the
// copy of a result that goes to the model.

#include "mcp/mcptooldispatcher.h"

#include "capture/output/pngwriter.h"
#include "mcp/mcptools.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace vorpix {

QJsonObject McpToolDispatcher::applyImageOutputOptions(const QJsonObject &result, const QJsonObject &args)
{
    const QJsonValue edge = args.value(QStringLiteral("max_edge"));
    // toInt() gives 0 for a number that is not whole, so 512.5 means no resizing, like a missing
    // value.
    const int requested = edge.isDouble() ? edge.toInt() : 0;
    // Positive requests are pulled into the range: 100 becomes 256 and 20000 becomes 8192.
    const int maxEdge = requested < 1 ? 0 : std::clamp(requested, 256, 8192);
    const bool jpeg = args.value(QStringLiteral("image_format")).toString() == QLatin1String("jpeg");
    // With neither option in effect the result goes back untouched, and a deferred picture stays
    // deferred.
    if (maxEdge == 0 && !jpeg)
        return result;
    QJsonArray content = result.value(QStringLiteral("content")).toArray();
    QStringList notes;
    for (qsizetype i = 0; i < content.size(); ++i) {
        QJsonObject item = content.at(i).toObject();
        if (item.value(QStringLiteral("type")).toString() != QLatin1String("image"))
            continue;
        // A deferred picture is at hand as it is: scaled before it is ever encoded.
        QImage image = mcptools::imageOfItem(item);
        if (image.isNull())
            continue;
        // Only ever shrinks, by the longer side. With max_edge 1920, a 3840x2160 image becomes
        // 1920x1080 at scale 0.5000, and a point read at 600,300 stands for 1200,600 in the old
        // image.
        if (maxEdge > 0 && maxEdge < std::max(image.width(), image.height())) {
            const QSize old = image.size();
            image = image.scaled(maxEdge, maxEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            const QString scale = QString::number(double(image.width()) / old.width(), 'f', 4);
            notes << QStringLiteral("Image resized from %1x%2 to %3x%4 (scale %5). Coordinates you read off this image "
                                    "are NOT screen coordinates: divide them by %5 before passing them to click / "
                                    "mouse_move / screenshot_region.")
                         .arg(old.width())
                         .arg(old.height())
                         .arg(image.width())
                         .arg(image.height())
                         .arg(scale);
        }
        QByteArray bytes;
        if (jpeg) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            // JPEG has no alpha channel, so the image is painted over white and transparent areas
            // come out white.
            QImage opaque(image.size(), QImage::Format_RGB32);
            opaque.fill(Qt::white);
            // The temporary painter ends with this statement, so the drawing is finished before
            // the image is saved.
            QPainter(&opaque).drawImage(0, 0, image);
            opaque.save(&buffer, "JPEG", 80);
        } else {
            bytes = pngwriter::encode(image);
        }
        item.insert(QStringLiteral("data"), QString::fromLatin1(bytes.toBase64()));
        // The item now carries its encoded data; the deferred key would still refer to the picture
        // before scaling or conversion.
        item.remove(QLatin1String(mcptools::kDeferredImageKey));
        item.insert(QStringLiteral("mimeType"), jpeg ? QStringLiteral("image/jpeg") : QStringLiteral("image/png"));
        // The item is a copy, so it must be written back to take effect.
        content[i] = item;
    }
    // Added after the loop, so the notes follow the whole content, in the order of the images they
    // describe.
    for (const QString &note : std::as_const(notes))
        content.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), note}});
    QJsonObject out = result;
    out.insert(QStringLiteral("content"), content);
    return out;
}

} // namespace vorpix
