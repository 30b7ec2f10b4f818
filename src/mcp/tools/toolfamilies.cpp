/*
 * Holds the helpers the tool families have in common: building tool specs and schemas, picking a
 * screen, cutting an area out of screen pictures and fetching saved shots. The helpers keep no
 * state of their own; screens, history and settings are asked anew at each call. Those that can
 * fail for a client fill a ready error result that the handler can return as it is. A handler
 * working on a saved shot calls findHistoryShot first and hands the record to loadShotFile.
 */
#include "mcp/tools/toolfamilies.h"

#include "capture/grab/screencapturetypes.h"
#include "history/storageservice.h"
#include "mcp/mcptools.h"

#include <QCursor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace vorpix::mcptools {

ToolSpec toolSpec(const QString &name, int kind, const QString &description, QJsonObject inputSchema,
                  ToolHandler handler)
{
    ToolSpec t;
    t.name = name;
    t.description = description;
    t.inputSchema = std::move(inputSchema);
    t.kind = kind;
    t.handler = handler;
    return t;
}

QJsonObject objectSchema(const QJsonObject &properties, const QStringList &required)
{
    QJsonObject s{{QStringLiteral("type"), QStringLiteral("object")}, {QStringLiteral("properties"), properties}};
    if (!required.isEmpty())
        s.insert(QStringLiteral("required"), QJsonArray::fromStringList(required));
    return s;
}

QScreen *screenUnderCursor()
{
    if (QScreen *s = QGuiApplication::screenAt(QCursor::pos()))
        return s;
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s;
    const QList<QScreen *> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

ChosenScreen chooseScreen(bool named, int index)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    ChosenScreen chosen;
    chosen.count = int(screens.size());
    // A named index is kept even when out of range, so that the caller's error can quote it.
    chosen.index = named ? index : 0;
    if (screens.isEmpty())
        return chosen;
    if (named) {
        if (index >= 0 && index < chosen.count)
            chosen.screen = screens.at(index);
        return chosen;
    }
    chosen.screen = screenUnderCursor();
    // indexOf gives -1 for a screen not in the list; the index then reads 0.
    chosen.index = std::max(0, int(screens.indexOf(chosen.screen)));
    return chosen;
}

QImage composeDesktopArea(const QList<ScreenSnapshot> &snapshots, qint64 x, qint64 y, qint64 w, qint64 h)
{
    QRect desktop;
    for (const ScreenSnapshot &s : snapshots)
        desktop |= s.geometry;
    // Only the area is painted.
    const qint64 left = std::max<qint64>(x - desktop.left(), 0);
    // Edges are relative to the desktop's top-left, which may be negative. With two 1920x1080
    // screens at x=-1920 and x=0, x=-2000 and w=200 give left 0 and right 120, so the image is 120
    // wide, not 200. Without snapshots the desktop is 0 wide and the result is null.
    const qint64 top = std::max<qint64>(y - desktop.top(), 0);
    const qint64 right = std::min<qint64>(x - desktop.left() + w, desktop.width());
    const qint64 bottom = std::min<qint64>(y - desktop.top() + h, desktop.height());
    if (right <= left || bottom <= top)
        return {};
    const QRect area(int(left), int(top), int(right - left), int(bottom - top));
    QImage canvas(area.size(), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const ScreenSnapshot &s : snapshots) {
        // The screen's place on the canvas may start at a negative position; the painter clips
        // what sticks out.
        const QRect target(s.geometry.topLeft() - desktop.topLeft() - area.topLeft(), s.geometry.size());
        if (!target.intersects(QRect(QPoint(0, 0), area.size())) || s.pixmap.isNull())
            continue;
        // A copy, so the caller's snapshot keeps its pixel ratio. The whole picture is scaled into
        // the logical rectangle, for instance 2880x1620 pixels into 1920x1080.
        QPixmap pixels = s.pixmap;
        pixels.setDevicePixelRatio(1.0);
        painter.drawPixmap(target, pixels);
    }
    painter.end();
    return canvas;
}

// `shot` is overwritten even when the lookup fails; `failure` is written only then.
bool findHistoryShot(qint64 id, ShotRecord *shot, QJsonObject *failure)
{
    *shot = StorageService::instance().findShot(id);
    if (shot->id >= 1)
        return true;
    *failure = mcpError(QStringLiteral("Shot not found: id=%1").arg(id));
    return false;
}

// True means "stop here", the reverse of the other bool helpers. An unset switch counts as on.
bool refuseWhenScreenshotsOff(const QString &tool, QJsonObject *out)
{
    if (McpToolDispatcher::readConfigBool("ai/mcpAllowScreenshot", true))
        return false;
    *out = mcpRefused(QStringLiteral("Refused: reading what is on the screen via AI is disabled by the user — %1 hands "
                                     "over window or clipboard contents, which the switch %2 on Vorpix's "
                                     "%3 page (%4 section) covers as well as screenshots. Ask the user "
                                     "to turn it on; do not retry before that.")
                          .arg(tool, mcptools::mcpPageLabel("允许 AI 截屏"), mcptools::mcpPageName(),
                               mcptools::mcpPageLabel("安全门控")));
    return true;
}

bool loadShotFile(const ShotRecord &shot, QPixmap *pixmap, QJsonObject *failure)
{
    *pixmap = QPixmap(shot.path);
    if (!pixmap->isNull())
        return true;
    *failure = mcpError(QStringLiteral("Cannot read shot file: ") + shot.path);
    return false;
}

} // namespace vorpix::mcptools
