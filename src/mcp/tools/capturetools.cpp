// The capture tools: the screen under the cursor, a region of the virtual desktop,
// one element, the screen layout, a small preview for a person watching, the
// comparison of two history shots and marks drawn on a history shot.

#include "mcp/tools/toolfamilies.h"

#include "annotate/strokes.h"

#include "annotate/tools/arrowtool.h"
#include "annotate/tools/ellipsetool.h"
#include "annotate/tools/highlightertool.h"
#include "annotate/tools/linetool.h"
#include "annotate/tools/recttool.h"
#include "annotate/tools/texttool.h"
#include "base/logger.h"
#include "capture/grab/screencaptureservice.h"
#include "desktop/winquery.h"
#include "history/storageservice.h"
#include "mcp/clientbounds.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "mcp/screenpreview.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace vorpix::mcptools {

// Named, not anonymous: the families share unity batches.
namespace capturefamily {

// Keeps the one slot that turns an element id into a window and a rect. setElementCaptureLookup
// writes through the returned reference and toolScreenshotElement reads it on each call. As a
// function-local static it is built on first use, so neither side depends on the initialisation
// order of other translation units.
ElementCaptureLookup &elementLookup()
{
    static ElementCaptureLookup lookup;
    return lookup;
}

// Reads a whole number the way QJsonValue::toInt does: a missing key, a string such as "12" or a
// fraction such as 2.5 all give `def` without an error. Callers that must refuse such input have
// to test the resulting value themselves, as the region tool does with its w and h.
int captureIntArg(const QJsonObject &args, const char *key, int def = 0)
{
    return args.value(QLatin1String(key)).toInt(def);
}

// Ignores its arguments and leaves the choice of screen to the capture service. A null pixmap is
// the one failure it can see, and it becomes an error result instead of an empty image.
QJsonObject toolScreenshotFullscreen(const QJsonObject &)
{
    const QPixmap shot = ScreenCaptureService::instance().captureFullScreen();
    if (shot.isNull())
        return mcpError(QStringLiteral("Capture failed"));
    return mcpOkImage(shot);
}

// Checks the arguments, picks the screen, grabs it, then scales and encodes it as JPEG; each stage
// returns its own error before the next one starts. The result is built by hand because it pairs a
// JPEG with a caption, where the other capture tools go through the shared image helpers.
QJsonObject toolScreenPreview(const QJsonObject &args)
{
    screenpreview::Params params;
    QString error;
    if (!screenpreview::parseParams(args, &params, &error))
        return mcpError(error);
    // A null screen here means the requested index is out of range. The chosen index and the
    // screen count come back with it, so the error can tell the caller how many screens there are.
    const ChosenScreen chosen = chooseScreen(params.hasScreen, params.screen);
    if (!chosen.screen)
        return mcpError(screenpreview::screenOutOfRangeText(chosen.index, chosen.count));
    QScreen *screen = chosen.screen;
    const int index = chosen.index;
    const QRect geometry = screen->geometry();
    QElapsedTimer timer;
    timer.start();
    // The service is asked for a screen by a point, not by a QScreen, so the centre of the chosen
    // screen stands for it.
    const ScreenGrab grab = ScreenCaptureService::instance().grabScreenContaining(geometry.center(), false);
    // The geometry has to match as well as the image being present: if the layout changes between
    // choosing and grabbing, the centre point may fall on another screen, and the caption would
    // then name one screen above a picture of another.
    if (grab.image.isNull() || grab.geometry != geometry)
        return mcpError(QStringLiteral("Capture failed for screen %1 (%2).").arg(index).arg(screen->name()));
    // Read before scaling and encoding, so the log can set the cost of the grab apart from the
    // total, which is read again when the log line is written.
    const qint64 grabMs = timer.elapsed();
    const QSize logical = geometry.size();
    // The size is worked out from the logical geometry, not from the grabbed pixels. On a
    // 3840×2160 panel at ratio 2 the starting point is therefore 1920×1080.
    const QSize out = screenpreview::outputSize(logical, params.maxEdge);
    const QByteArray jpeg = screenpreview::encodeJpeg(grab.image, out, params.quality);
    if (jpeg.isEmpty())
        return mcpError(QStringLiteral("JPEG encoding failed"));
    qCDebug(vpService).noquote() << "screen_preview · screen" << index << "· out" << out << "· q" << params.quality
                                 << "·" << jpeg.size() << "bytes · grab" << grabMs << "ms · total" << timer.elapsed()
                                 << "ms";
    const QJsonObject image{{QStringLiteral("type"), QStringLiteral("image")},
                            {QStringLiteral("mimeType"), QStringLiteral("image/jpeg")},
                            {QStringLiteral("data"), QString::fromLatin1(jpeg.toBase64())}};
    return {{QStringLiteral("content"),
             QJsonArray{image, textContent(screenpreview::captionText(index, screen->name(), out, logical,
                                                                      QDateTime::currentDateTime()))}}};
}

// Grabs every screen first and then composes the wanted rectangle out of the snapshots, so a
// region may span two monitors. x and y are not checked for sign, because a screen left of or
// above the primary one has negative virtual-desktop coordinates.
QJsonObject toolScreenshotRegion(const QJsonObject &args)
{
    const int x = captureIntArg(args, "x"), y = captureIntArg(args, "y"), w = captureIntArg(args, "w"), h = captureIntArg(args, "h");
    // Also catches a missing or non-integer w or h, since captureIntArg turns those into 0. A
    // missing x or y passes as 0.
    if (w <= 0 || h <= 0)
        return mcpError(QStringLiteral("Invalid region size"));
    const QList<ScreenSnapshot> snapshots = ScreenCaptureService::instance().grabAllScreens(false);
    if (snapshots.isEmpty())
        return mcpError(QStringLiteral("No screens available"));
    // A null canvas is how the composition reports that the rectangle could not be filled from the
    // snapshots; the caller is told the region is out of bounds.
    const QImage canvas = composeDesktopArea(snapshots, x, y, w, h);
    if (canvas.isNull())
        return mcpError(QStringLiteral("Region out of bounds"));
    return mcpOkImage(QPixmap::fromImage(canvas));
}

// Resolves the id to a window and a rect inside it, captures the whole window, then cuts the rect
// out. The cut is taken from the window's own image and not from the desktop, so the rect must be
// in pixels of that image with (0,0) at its top-left corner.
QJsonObject toolScreenshotElement(const QJsonObject &args)
{
    const QString id = args.value(QStringLiteral("id")).toString().trimmed();
    if (id.isEmpty())
        return mcpError(QStringLiteral("Missing 'id' (from list_ui_elements / element_from_point)"));
    quint64 window = 0;
    QRect rect;
    QString error;
    // Held by reference, so a lookup installed after the tools were registered is still picked up
    // on the next call. Until one is installed no id can be known, and the answer is the same
    // advice an unknown id deserves: list the elements first.
    const ElementCaptureLookup &lookup = elementLookup();
    if (!lookup) {
        return mcpError(
            QStringLiteral("Unknown elementId '%1' (call list_ui_elements/element_from_point first)").arg(id));
    }
    if (!lookup(id, &window, &rect, &error))
        return mcpError(error);
    // A read-only tool leaves the window as it found it: not restored, not raised.
    const winquery::WindowInfo info = winquery::windowInfo(window);
    // Tested before the capture, since capturing is what would restore the window. Title and
    // handle go into one arg() call, which fills both places in a single pass: a window title that
    // itself contains "%2" is left as it is.
    if (info.minimized)
        return mcpError(QStringLiteral("The element's window \"%1\" (hwnd=%2) is minimised — capturing it would restore "
                                       "it, so nothing was captured. Bring it back with activate_window{hwnd:%2} first.")
                            .arg(info.title, QString::number(window)));
    const QPixmap image = ScreenCaptureService::instance().captureWindow(window, nullptr, FramePolicy::SettleInPlace);
    if (image.isNull())
        return mcpError(QStringLiteral("captureWindow failed for the element's window"));
    // An element may stick out of its window, so only the overlap is cut. A rect at (-10,20) of
    // 100×30 becomes (0,20) of 90×30; one with no overlap gives an empty rect and is reported,
    // because copying an empty rect would not give the element.
    const QRect part = rect.intersected(QRect(QPoint(0, 0), image.size()));
    if (part.isEmpty())
        return mcpError(QStringLiteral("Element rect out of window bounds (element off-screen?)"));
    QPixmap cut = image.copy(part);
    // QPixmap::size and copy work in device pixels, so the ratio plays no part in the cut itself.
    // It is set on the piece so that it carries the same scale as the window image it came from.
    const qreal ratio = image.devicePixelRatio();
    cut.setDevicePixelRatio(ratio);
    // Only the caption uses these sizes. A part 300 device pixels wide at ratio 1.5 is reported as
    // 200 logical pixels; at a ratio of 1 or less the pixel size is reported unchanged.
    const int lw = ratio > 1.0 ? int(std::lround(part.width() / ratio)) : part.width();
    const int lh = ratio > 1.0 ? int(std::lround(part.height() / ratio)) : part.height();
    return {{QStringLiteral("content"),
             QJsonArray{pixmapToImageContent(cut),
                        textContent(QStringLiteral("Cropped element '%1' (%2x%3 logical px) from its window (hwnd=%4).")
                                        .arg(id)
                                        .arg(lw)
                                        .arg(lh)
                                        .arg(window))}}};
}

// Lists the screens in the order of QGuiApplication::screens(). Clients use the position in this
// list as the `screen` index of the preview tool, so sorting or filtering it here would make them
// point at the wrong monitor.
QJsonObject toolGetScreenInfo(const QJsonObject &)
{
    QJsonArray list;
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *s : screens) {
        // Geometry is in logical pixels, the unit screenshot_region expects. A width of 2048 with
        // a dpr of 1.25 stands for 2560 physical pixels.
        const QRect g = s->geometry();
        list.append(QJsonObject{{QStringLiteral("name"), s->name()},
                                {QStringLiteral("x"), g.x()},
                                {QStringLiteral("y"), g.y()},
                                {QStringLiteral("w"), g.width()},
                                {QStringLiteral("h"), g.height()},
                                {QStringLiteral("dpr"), s->devicePixelRatio()},
                                {QStringLiteral("isPrimary"), s == primary}});
    }
    const QPoint cursor = QCursor::pos();
    const QJsonObject info{{QStringLiteral("screens"), list},
                           {QStringLiteral("cursorX"), cursor.x()},
                           {QStringLiteral("cursorY"), cursor.y()},
                           {QStringLiteral("screenCount"), int(screens.size())}};
    // The answer is one text block, a readable summary followed by the JSON, so a client that
    // parses it has to skip the first line.
    return mcpOkText(QStringLiteral("%1 screen(s). Cursor at (%2,%3). JSON:\n")
                         .arg(screens.size())
                         .arg(cursor.x())
                         .arg(cursor.y())
                     + QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Indented)));
}

// Compares two stored shots pixel by pixel and reports the share of changed pixels and one box
// around all of them. Everything is measured in the pixels of the before shot. Two small changes
// in opposite corners therefore give a box nearly as large as the image, beside a very low
// percentage.
QJsonObject toolCompareScreenshots(const QJsonObject &args)
{
    // A missing or non-integer id becomes 0, and a record whose id is below 1 counts as not found,
    // so bad input ends in the same message as an unknown shot.
    const qint64 beforeId = args.value(QStringLiteral("before_id")).toInteger(0);
    const qint64 afterId = args.value(QStringLiteral("after_id")).toInteger(0);
    StorageService &store = StorageService::instance();
    const ShotRecord before = store.findShot(beforeId);
    if (before.id < 1)
        return mcpError(QStringLiteral("before_id not found: %1").arg(beforeId));
    const ShotRecord after = store.findShot(afterId);
    if (after.id < 1)
        return mcpError(QStringLiteral("after_id not found: %1").arg(afterId));
    QImage a(before.path);
    QImage b(after.path);
    if (a.isNull() || b.isNull())
        return mcpError(QStringLiteral("Cannot read shot file(s)"));
    // Both images need this format because the loop below reads their scan lines as QRgb, one
    // 32-bit value per pixel. A file stored with a palette or 24 bits per pixel would be misread,
    // or read past the end of its rows.
    a = a.convertToFormat(QImage::Format_ARGB32);
    // Shots of different size are still comparable: the after shot is stretched to the before
    // shot, ignoring its proportions. A 2000×1000 after shot is shrunk to 1000×500 to match a
    // before shot of that size. This also guarantees that both rows hold `width` pixels in the
    // loop.
    if (b.size() != a.size())
        b = b.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Comes after the scaling, because a smooth scale may hand back an image in another format
    // than it was given.
    b = b.convertToFormat(QImage::Format_ARGB32);
    const int width = a.width(), height = a.height();
    qint64 changed = 0;
    // The box starts inside out, so the first changed pixel sets all four edges through min and
    // max. These starting values are never reported, since the box is used only when `changed` is
    // above 0.
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int y = 0; y < height; ++y) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pa = ra[x], pb = rb[x];
            // A pixel counts as changed when one colour channel moves by more than 24 of 255, so
            // slight noise from scaling or compression is passed over: 100 against 124 is equal,
            // 100 against 125 is a change. Alpha is not compared.
            if (std::abs(qRed(pa) - qRed(pb)) > 24 || std::abs(qGreen(pa) - qGreen(pb)) > 24
                || std::abs(qBlue(pa) - qBlue(pb)) > 24) {
                ++changed;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    // The maxima are the last changed pixels themselves, hence the + 1: columns 10 to 19 give a
    // width of 10. With 50 changed pixels in a 200×100 image the share reads 0.25%. The division
    // cannot meet zero, as null images were turned away above.
    const QString verdict =
        changed == 0
            ? QStringLiteral("IDENTICAL — no visible change between the two shots.")
            : QStringLiteral("CHANGED: %1% of pixels differ. Changed region (x=%2,y=%3 %4x%5) within the %6x%7 image "
                             "(image pixel coords).")
                  .arg(100.0 * double(changed) / (double(width) * double(height)), 0, 'f', 2)
                  .arg(minX)
                  .arg(minY)
                  .arg(maxX - minX + 1)
                  .arg(maxY - minY + 1)
                  .arg(width)
                  .arg(height);
    return mcpOkText(QStringLiteral("Compared shot #%1 (before) vs #%2 (after): %3").arg(beforeId).arg(afterId).arg(verdict));
}

// A colour argument; a missing or unreadable one gives `fallback`.
QColor colorArg(const QJsonObject &item, const QColor &fallback)
{
    const QColor c = QColor::fromString(item.value(QStringLiteral("color")).toString());
    return c.isValid() ? c : fallback;
}

// Coordinates far beyond any image would overflow when added together; nothing
// outside this range can show anyway.
int coordArg(const QJsonObject &item, const char *key)
{
    // With both terms held to a million, x + w stays within two million and fits an int. Two raw
    // values of 2,000,000,000 would overflow when added.
    return std::clamp(captureIntArg(item, key), -1000000, 1000000);
}

// Why the item at `index` cannot be drawn as asked (its path and what is wrong), or
// nothing when it can: the tool draws every item it reports, never a stand-in.
QString unusableAnnotation(const QJsonObject &item, qsizetype index)
{
    // The index is the zero-based place in the caller's own array, so the path in the message
    // leads straight to the item to correct.
    const QString at = QStringLiteral("annotations[%1]").arg(index);
    const QString type = item.value(QStringLiteral("type")).toString();
    // Presence is tested first: an absent colour is fine and takes the default, while one that is
    // given but cannot be read is refused. The caller's string is clipped to 40 before it is
    // quoted, to keep a huge argument out of the error.
    if (item.contains(QStringLiteral("color"))
        && !QColor::fromString(item.value(QStringLiteral("color")).toString()).isValid())
        return QStringLiteral("'%1.color' must be a colour such as '#FF3B30' or 'red', not the string \"%2\"")
            .arg(at, clientbounds::clipped(item.value(QStringLiteral("color")).toString(), 40));
    // Read through the same coordArg as the drawing code, so the values judged here are the ones
    // drawn later.
    const int w = coordArg(item, "w"), h = coordArg(item, "h");
    // Boxes need a positive size in both directions, whereas for lines, arrows and highlights w
    // and h are an offset to the end point. Negative values are valid there, and a horizontal or
    // vertical stroke has one of them at 0; only 0 for both leaves nothing to draw.
    if (type == QLatin1String("rect") || type == QLatin1String("ellipse")) {
        if (w < 1 || h < 1)
            return QStringLiteral("'%1' is a %2 of %3 × %4: its 'w' and 'h' must each be at least 1")
                .arg(at, type)
                .arg(w)
                .arg(h);
    } else if (type == QLatin1String("line") || type == QLatin1String("arrow") || type == QLatin1String("highlight")) {
        if (w == 0 && h == 0)
            return QStringLiteral("'%1' is a %2 of no length: its 'w' and 'h' (the end, relative to x and y) are both 0")
                .arg(at, type);
    } else if (type == QLatin1String("text")) {
        if (item.value(QStringLiteral("text")).toString().isEmpty())
            return QStringLiteral("'%1' is a text without its 'text'").arg(at);
    } else {
        return QStringLiteral("'%1.type' is missing").arg(at);
    }
    // An empty string means the item can be drawn; toolAnnotateImage goes on only when it gets
    // this for each item it will use.
    return {};
}

// What annotate_image drew, by kind, and which items lay wholly off the image.
struct AnnotationCounts {
    // Each item handled by drawAnnotations either raises one of these counters by one or has its
    // index put in offImage, so drawn() and the length of offImage add up to the number of items
    // handled. A new kind needs its own counter and a place in drawn(); otherwise an image holding
    // only that kind would be reported as empty.
    int rects = 0, ellipses = 0, arrows = 0, lines = 0, highlights = 0, texts = 0;
    QList<qsizetype> offImage;
    int drawn() const { return rects + ellipses + arrows + lines + highlights + texts; }
};

// Draws the first `used` annotations onto `image`. Every shape is cut to the image
// (grown by what a pen and an arrow head can reach beyond a shape) before it is
// stroked: a segment a million pixels long would otherwise keep the painter busy for
// seconds. An item with no part on the image is not counted as drawn. Runs on any
// thread: the image and the painter are its own.
AnnotationCounts drawAnnotations(QImage &image, const QJsonArray &items, qsizetype used)
{
    AnnotationCounts n;
    // The painter works in logical units on an image that carries a device pixel ratio, so the
    // image area is brought to the same units. An image 3000 pixels wide at ratio 2 spans 0 to
    // 1500 here. A ratio of 0 or less is read as 1 to avoid dividing by it.
    const double dpr = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    const QRectF imageArea(0, 0, image.width() / dpr, image.height() / dpr);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < used; ++i) {
        const QJsonObject item = items.at(i).toObject();
        const QString type = item.value(QStringLiteral("type")).toString();
        const QColor color = colorArg(item, QColor(0xFF, 0x3B, 0x30));
        // The range keeps the pen at least 1 wide and bounds the margin computed from it below.
        const int thickness = std::clamp(captureIntArg(item, "thickness", 3), 1, kAnnotateMaxThickness);
        // Beyond this margin nothing of a stroke (nor of an arrow head, a few widths
        // long) can reach into the image.
        const double reach = 8.0 * thickness + 32.0;
        const QRectF area = imageArea.adjusted(-reach, -reach, reach, reach);
        const int x = coordArg(item, "x"), y = coordArg(item, "y");
        const QPoint from(x, y);
        // Cannot overflow, because coordArg has bounded both terms.
        const QPoint to(x + coordArg(item, "w"), y + coordArg(item, "h"));
        // Whether a stroke of this width along the shape reaches into the image.
        const auto onImage = [&](const QRectF &bounds) {
            // Half the pen plus one for smoothed edges: 2.5 at thickness 3. The growth matters for
            // straight strokes too, as the bounds of a horizontal or vertical line have no area
            // and QRectF::intersects never reports an overlap for such a rect.
            const double pen = thickness / 2.0 + 1.0;
            return bounds.adjusted(-pen, -pen, pen, pen).intersects(imageArea);
        };
        bool shown = false;
        if (type == QLatin1String("rect") || type == QLatin1String("ellipse")) {
            const QRect box(x, y, coordArg(item, "w"), coordArg(item, "h"));
            // A box around the image shows none of its outline on it.
            const bool encloses = QRectF(box).adjusted(thickness, thickness, -thickness, -thickness).contains(imageArea);
            shown = onImage(QRectF(box)) && !encloses;
            if (shown && type == QLatin1String("rect")) {
                // Cut to the grown image: the new sides lie outside the image.
                const QRect seen = box.intersected(area.toAlignedRect());
                if (!seen.isEmpty())
                    RectTool::render(painter, seen, color, thickness);
                ++n.rects;
            } else if (shown) {
                // An ellipse cannot be cut by shrinking its box, since a smaller box describes a
                // different curve. One that fits the grown area goes to the normal tool; a larger
                // one is drawn as the open runs of its outline that pass through that area.
                if (area.contains(QRectF(box))) {
                    EllipseTool::render(painter, box, color, thickness);
                } else {
                    painter.setPen(strokes::pen(color, thickness, Qt::SquareCap, Qt::MiterJoin));
                    painter.setBrush(Qt::NoBrush);
                    for (const QPolygonF &run : strokes::ellipseRunsIn(QRectF(box), area))
                        painter.drawPolyline(run);
                }
                ++n.ellipses;
            }
        } else if (type == QLatin1String("line") || type == QLatin1String("arrow")
                   || type == QLatin1String("highlight")) {
            // Gives nothing when the segment misses the grown area. What remains may still lie
            // wholly in the margin, so it is tested again against the image itself. The rect is
            // normalised because a stroke may run left or up, which would give it a negative width
            // or height.
            const std::optional<QLineF> seen = strokes::clipLine(QLineF(from, to), area);
            shown = seen && onImage(QRectF(seen->p1(), seen->p2()).normalized());
            if (shown && type == QLatin1String("line")) {
                LineTool::render(painter, seen->p1().toPoint(), seen->p2().toPoint(), color, thickness);
                ++n.lines;
            } else if (shown && type == QLatin1String("arrow")) {
                // The head sits at the tip: with the tip in view the arrow keeps its
                // direction from a start cut to the view; without it only the shaft
                // shows.
                if (area.contains(QPointF(to)))
                    ArrowTool::render(painter, seen->p1().toPoint(), to, color, thickness);
                else
                    LineTool::render(painter, seen->p1().toPoint(), seen->p2().toPoint(), color, thickness);
                ++n.arrows;
            } else if (shown) {
                // A highlight has defaults of its own, yellow and a width of 4, while the other
                // marks fall back to red and 3. Presence of the key decides, so asking for
                // thickness 3 explicitly does give 3.
                const QColor marker = item.contains(QStringLiteral("color")) ? color : QColor(0xFF, 0xEB, 0x3B);
                const int width = item.contains(QStringLiteral("thickness")) ? thickness : 4;
                HighlighterTool::render(painter, {seen->p1().toPoint(), seen->p2().toPoint()}, marker, width);
                ++n.highlights;
            }
        } else if (type == QLatin1String("text")) {
            const QString text = item.value(QStringLiteral("text")).toString();
            // A rough box of one full font size per character is enough to decide whether the text
            // can show: "Hello" at 18 px is taken as 90×27. Text starting at x = -80 is then still
            // drawn, while at x = -100 it counts as off the image.
            const int fontPx = std::clamp(captureIntArg(item, "fontPx", 18), 6, kAnnotateMaxFontPx);
            // The text starts at its point and runs right and down from it.
            shown = QRectF(from, QSizeF(double(fontPx) * text.size(), fontPx * 1.5)).intersects(imageArea);
            if (shown) {
                TextTool tool;
                tool.color = color;
                // Text and font size are handed over as named properties before drawStart is
                // called with the painter, so both are in place by the time the tool draws.
                tool.setProperty("inlineText", text);
                tool.setProperty("fontPx", fontPx);
                tool.drawStart(from, painter);
                ++n.texts;
            }
        }
        // Order is kept and indices are zero-based, so the note built from this list refers to the
        // caller's array.
        if (!shown)
            n.offImage << i;
    }
    return n;
}

// "[3, 7, 9]", at most ten of them and how many in all.
QString indexList(const QList<qsizetype> &indices)
{
    QStringList shown;
    // With twelve indices 0 to 11 the result is "[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, … (12 in all)]",
    // which keeps the note short however many marks missed the image.
    for (qsizetype i = 0; i < std::min<qsizetype>(indices.size(), 10); ++i)
        shown << QString::number(indices.at(i));
    if (indices.size() > 10)
        shown << QStringLiteral("… (%1 in all)").arg(indices.size());
    return QStringLiteral("[%1]").arg(shown.join(QStringLiteral(", ")));
}

// Checks the items, loads the shot, draws on a worker thread and reports what was drawn. The
// checks run before the history is touched, so a refused request costs no file access. The stored
// shot is not changed: the marks go onto an image copy, which is returned in the result.
QJsonObject toolAnnotateImage(const QJsonObject &args)
{
    const qint64 id = args.value(QStringLiteral("id")).toInteger(0);
    const QJsonArray items = args.value(QStringLiteral("annotations")).toArray();
    // Bounds the editor itself stays within: a pen up to 64 px, text up to 512 px,
    // and no more items than a person could review on one image.
    const qsizetype used = std::min<qsizetype>(items.size(), kAnnotateMaxItems);
    if (used == 0)
        return mcpError(QStringLiteral("Nothing drawn: 'annotations' is empty — there is nothing to draw, so nothing was drawn "
                                       "and no shot was saved. Pass at least one annotation."));
    // Every item is one the tool can draw as asked before anything is drawn or kept.
    for (qsizetype i = 0; i < used; ++i) {
        if (const QString why = unusableAnnotation(items.at(i).toObject(), i); !why.isEmpty())
            return mcpError(QStringLiteral("Nothing drawn: %1. No shot was saved; correct that "
                                           "annotation and call annotate_image again.")
                                .arg(why));
    }
    ShotRecord shot;
    QPixmap pixmap;
    QJsonObject failure;
    // The order matters: the file is loaded only once the record has been found, and `failure`
    // then holds the reply of whichever step gave up.
    if (!findHistoryShot(id, &shot, &failure) || !loadShotFile(shot, &pixmap, &failure))
        return failure;
    // Drawn off the GUI thread: the tray, the hotkeys and other clients go on meanwhile.
    QFutureWatcher<std::pair<QImage, AnnotationCounts>> watcher;
    QEventLoop wait;
    // Connected before the future is set, so the finished signal cannot slip by unseen.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &wait, &QEventLoop::quit);
    // toImage runs here, while the lambda is being built, and not on the worker: QPixmap belongs
    // to the GUI thread, QImage may be painted elsewhere. Image, items and count are captured by
    // value, so the worker shares no local variable of this function. The lambda is mutable
    // because drawAnnotations paints on the captured image.
    watcher.setFuture(QtConcurrent::run([image = pixmap.toImage(), items, used]() mutable {
        const AnnotationCounts counts = drawAnnotations(image, items, used);
        return std::make_pair(image, counts);
    }));
    // Work that is already done skips the loop. Otherwise events keep running in here until the
    // watcher quits it, so other handlers may run before this function goes on; only user input is
    // held back.
    if (!watcher.isFinished())
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    const auto [image, n] = watcher.result();
    // The same units drawAnnotations used for the image area, so the size named in the messages is
    // the one the coordinates were judged by: 3000×2000 at ratio 2 is reported as 1500×1000.
    const QSize logical = (QSizeF(image.size()) / (pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0)).toSize();
    qCInfo(vpService).noquote() << "MCP annotate_image · id =" << id
                                << "· applied rect/ellipse/arrow/line/highlight/text =" << n.rects << n.ellipses
                                << n.arrows << n.lines << n.highlights << n.texts << "· off the image =" << n.offImage.size();
    // Nothing of any mark lies on the image: no annotated shot that looks like the original.
    if (n.drawn() == 0)
        return mcpError(QStringLiteral("Nothing drawn: none of the %1 annotations lies on shot id=%2, which is %3 × %4 pixels "
                                       "with (0,0) at its top-left corner — nothing was drawn and no shot was saved. "
                                       "Give x and y in the shot's own pixels and call annotate_image again.")
                            .arg(used)
                            .arg(id)
                            .arg(logical.width())
                            .arg(logical.height()));
    QPixmap painted = QPixmap::fromImage(image);
    // Restores the scale of the loaded shot on the pixmap that is sent back.
    painted.setDevicePixelRatio(pixmap.devicePixelRatio());
    QString text = QStringLiteral("Annotated shot id=%1 · %2 rect / %3 ellipse / %4 arrow / %5 line / %6 highlight / "
                                  "%7 text")
                       .arg(id)
                       .arg(n.rects)
                       .arg(n.ellipses)
                       .arg(n.arrows)
                       .arg(n.lines)
                       .arg(n.highlights)
                       .arg(n.texts);
    // Some marks missing the image is not an error as long as at least one was drawn; the caller
    // is told which ones by index.
    if (!n.offImage.isEmpty())
        text += QStringLiteral("\n\nNOTE — annotations %1 lie wholly outside the %2 × %3 image and were not drawn.")
                    .arg(indexList(n.offImage))
                    .arg(logical.width())
                    .arg(logical.height());
    // With 5 items over the limit, the note names the limit and the 5 left out, so the caller does
    // not take the image for complete.
    if (items.size() > used)
        text += QStringLiteral("\n\nNOTE — only the first %1 annotations were drawn; the other %2 were ignored.")
                    .arg(used)
                    .arg(items.size() - used);
    return {{QStringLiteral("content"), QJsonArray{pixmapToImageContent(painted), textContent(text)}}};
}

// Builds the schema of an integer argument. The description key is left out altogether when there
// is no text, instead of being sent as an empty one.
QJsonObject captureIntProp(const QString &description = {})
{
    if (description.isEmpty())
        return objType({{"type", QStringLiteral("integer")}});
    return objType({{"type", QStringLiteral("integer")}, {"description", description}});
}

// A tool of the family; `screen` puts it under the screenshot switch.
ToolSpec captureSpec(const QString &name, int kind, bool screen, const QString &description, QJsonObject inputSchema,
                     ToolHandler handler)
{
    ToolSpec t = toolSpec(name, kind, description, std::move(inputSchema), handler);
    t.screen = screen;
    return t;
}

} // namespace capturefamily

using namespace capturefamily;

// Replaces whatever lookup was installed before. It may be called before or after
// registerCaptureTools, because the handler fetches the lookup when it runs and not when it is
// registered.
void setElementCaptureLookup(ElementCaptureLookup lookup)
{
    elementLookup() = std::move(lookup);
}

// Ties each tool's name, description and argument schema to its handler. The wrappers around
// captureSpec mark what a tool returns, so a new tool needs the wrapper that fits its result as
// well as the right `screen` flag. The descriptions are what a client goes by, and limits quoted
// in them have to follow the handlers.
void registerCaptureTools(McpToolDispatcher &dispatcher)
{
    dispatcher.registerTool(withImageOutput(captureSpec(
        QStringLiteral("screenshot_fullscreen"), 0, true,
        QStringLiteral("Capture the whole screen the mouse cursor is on. Returns PNG image content. There is no screen "
                       "parameter: on a multi-monitor setup, call get_screen_info first and pass the wanted screen's "
                       "geometry to screenshot_region instead. Large / 4K screens cost many tokens — consider "
                       "max_edge."),
        schemaNoProps(), toolScreenshotFullscreen)));

    // The limits and defaults written here only inform the client. The values in force come from
    // screenpreview::parseParams, so the two have to be changed together.
    const QJsonObject previewProps{
        {QStringLiteral("max_edge"),
         objType({{"type", QStringLiteral("integer")},
                  {"default", 1280},
                  {"description", QStringLiteral("Longest edge of the returned image in pixels, measured against the "
                                                 "screen's LOGICAL size; clamped to 320..1920 (default 1280). Smaller "
                                                 "screens are not upscaled.")}})},
        {QStringLiteral("quality"),
         objType({{"type", QStringLiteral("integer")},
                  {"default", 70},
                  {"description", QStringLiteral("JPEG quality, clamped to 30..90 (default 70).")}})},
        {QStringLiteral("screen"),
         captureIntProp(QStringLiteral("0-based screen index, in the same order as get_screen_info's 'screens'. Omit to use "
                                "the screen the mouse cursor is on. Out of range is an error that says how many "
                                "screens there are."))}};
    // Takes its name from the preview module and the humanPreview wrapper in place of
    // withImageOutput, which sets it apart from the screenshot tools although it sits under the
    // same switch.
    dispatcher.registerTool(humanPreview(captureSpec(
        QLatin1String(screenpreview::kToolName), 0, true,
        QStringLiteral("Low-resolution live PREVIEW of one screen, for a HUMAN watching this computer remotely (e.g. a "
                       "remote desktop view that refreshes every few seconds). Returns a JPEG. It is NEVER saved to "
                       "disk or to the user's history, and consecutive calls on one connection are merged into a "
                       "single audit entry. Not meant for AI work: if you (the AI) need to look at the screen to "
                       "decide or verify an action, use screenshot_fullscreen / screenshot_region / "
                       "screenshot_window instead — those go into the user's history so every step can be reviewed "
                       "afterwards. Gated by the same %1 switch as screenshot_*. While the session is "
                       "locked it shows the lock screen.")
            .arg(mcpPageLabel("允许 AI 截屏")),
        objectSchema(previewProps), toolScreenPreview)));

    dispatcher.registerTool(withImageOutput(
        captureSpec(QStringLiteral("screenshot_region"), 0, true,
             QStringLiteral("Capture a screen region by virtual-desktop logical coordinates."),
             objectSchema({{QStringLiteral("x"), captureIntProp()},
                     {QStringLiteral("y"), captureIntProp()},
                     {QStringLiteral("w"), captureIntProp()},
                     {QStringLiteral("h"), captureIntProp()}},
                    {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("w"), QStringLiteral("h")}),
             toolScreenshotRegion)));

    dispatcher.registerTool(withImageOutput(captureSpec(
        QStringLiteral("screenshot_element"), 0, true,
        QStringLiteral("Capture just ONE UI element's region (not the whole window) — cheaper on tokens and better for "
                       "precise before/after diff of a table cell, editor, or sub-panel. Pass an element 'id' from "
                       "list_ui_elements / element_from_point. Captures the element's own window (even if occluded) "
                       "and crops to the element. Returns PNG."),
        objectSchema({{QStringLiteral("id"),
                 objType({{"type", QStringLiteral("string")},
                          {"description", QStringLiteral("Element id from list_ui_elements / element_from_point")}})}},
               {QStringLiteral("id")}),
        toolScreenshotElement)));

    // Not under the screenshot switch: the handler returns only geometry, screen names and the
    // cursor position, no pixels.
    dispatcher.registerTool(
        captureSpec(QStringLiteral("get_screen_info"), 0, false,
             QStringLiteral("Get screen topology (count, geometry, DPR per screen) and current cursor position."),
             schemaNoProps(), toolGetScreenInfo));

    // Under the screenshot switch because it reports on screen content, but without
    // withImageOutput, as its result is text only.
    dispatcher.registerTool(captureSpec(
        QStringLiteral("compare_screenshots"), 0, true,
        QStringLiteral("Compare two screenshots from history (before vs after an action) and report whether anything "
                       "changed, how much (percent of pixels), and WHERE (changed bounding box) — cheaper and more "
                       "reliable than eyeballing two images. Typical flow: screenshot (note its id) → do the action → "
                       "screenshot again → compare_screenshots{before_id, after_id}. Both ids come from "
                       "list_recent_shots. Returns a text verdict."),
        objectSchema({{QStringLiteral("before_id"), captureIntProp(QStringLiteral("History id of the BEFORE shot"))},
                {QStringLiteral("after_id"), captureIntProp(QStringLiteral("History id of the AFTER shot"))}},
               {QStringLiteral("before_id"), QStringLiteral("after_id")}),
        toolCompareScreenshots));

    // The enum has to match the type strings tested in unusableAnnotation and drawAnnotations. A
    // new kind needs a branch in both, a counter in AnnotationCounts and a place in the reply
    // text. The defaults 3 and 18 repeat the fallbacks drawAnnotations passes to captureIntArg and
    // should change with them.
    QJsonObject itemProps{
        {QStringLiteral("type"),
         objType({{"type", QStringLiteral("string")},
                  {"enum", QJsonArray{QStringLiteral("rect"), QStringLiteral("ellipse"), QStringLiteral("arrow"),
                                      QStringLiteral("line"), QStringLiteral("highlight"), QStringLiteral("text")}}})},
        {QStringLiteral("x"), captureIntProp()},
        {QStringLiteral("y"), captureIntProp()},
        {QStringLiteral("w"), captureIntProp(QStringLiteral("for rect: width; for arrow: end-x relative; for text: ignored"))},
        {QStringLiteral("h"), captureIntProp(QStringLiteral("for rect: height; for arrow: end-y relative; for text: ignored"))},
        {QStringLiteral("text"),
         objType({{"type", QStringLiteral("string")}, {"description", QStringLiteral("required when type=text")}})},
        {QStringLiteral("color"),
         objType({{"type", QStringLiteral("string")}, {"description", QStringLiteral("hex like '#FF3B30', default red")}})},
        {QStringLiteral("thickness"), objType({{"type", QStringLiteral("integer")}, {"default", 3}})},
        {QStringLiteral("fontPx"), objType({{"type", QStringLiteral("integer")}, {"default", 18}})}};
    // It hands back the stored shot's pixels with the marks on them.
    dispatcher.registerTool(withImageOutput(readsScreen(captureSpec(
        QStringLiteral("annotate_image"), 1, false,
        QStringLiteral("Overlay annotations (rectangles, arrows, text) on a history shot. Returns the annotated PNG image "
                       "content. Use this to 'draw on the screen' for the user."),
        objectSchema({{QStringLiteral("id"),
                 captureIntProp(QStringLiteral("History shot id. For a shot you just took, use the 'shot id=N' line appended "
                                        "to the screenshot_* result directly; older shots come from list_recent_shots "
                                        "/ search_shots. Call get_shot(id) first only if you need to look at the "
                                        "original before annotating."))},
                {QStringLiteral("annotations"),
                 QJsonObject{{QStringLiteral("type"), QStringLiteral("array")},
                             {QStringLiteral("items"), objectSchema(itemProps)}}}},
               {QStringLiteral("id"), QStringLiteral("annotations")}),
        toolAnnotateImage))));
}

} // namespace vorpix::mcptools
