/*
 * Creates the set of tools, finds one by id and turns a finished gesture into a model item.
 * `shapeFromGesture` reads the state the tool gathered while drawing, so it has to run before
 * another press resets that state.
 */
#include "annotate/tools/toolset.h"

#include "annotate/tools/arrowtool.h"
#include "annotate/tools/blurtool.h"
#include "annotate/tools/brushtool.h"
#include "annotate/tools/callouttool.h"
#include "annotate/tools/countertool.h"
#include "annotate/tools/ellipsetool.h"
#include "annotate/tools/highlightertool.h"
#include "annotate/tools/linetool.h"
#include "annotate/tools/mosaictool.h"
#include "annotate/tools/recttool.h"
#include "annotate/tools/stamptool.h"
#include "annotate/tools/texttool.h"

#include <cstdlib>

namespace vorpix {

QList<Tool *> createAnnotationTools(QObject *parent)
{
    // Each tool gets `parent` as its QObject parent, which deletes it; with a null parent the
    // caller must do so.
    return {new RectTool(parent),    new EllipseTool(parent),     new ArrowTool(parent),
            new LineTool(parent),    new BrushTool(parent),       new HighlighterTool(parent),
            new MosaicTool(parent),  new BlurTool(parent),        new TextTool(parent),
            new CalloutTool(parent), new CounterTool(parent),     new StampTool(parent)};
}

std::optional<ShapeItem> shapeFromGesture(Tool *tool, const QPoint &start, const QPoint &end)
{
    ShapeItem s;
    s.p1 = start;
    s.p2 = end;
    s.tolerance = 40;
    s.color = tool->color;
    s.width = tool->width;
    // The first four shapes need just the two end points, so the id decides. The later ones are
    // matched by type, mostly to reach members such as `points`.
    const QString id = tool->id();
    if (id == QLatin1String("rect")) {
        s.kind = shapekind::Rect;
    } else if (id == QLatin1String("line")) {
        s.kind = shapekind::Line;
    } else if (id == QLatin1String("ellipse")) {
        s.kind = shapekind::Ellipse;
    } else if (id == QLatin1String("arrow")) {
        s.kind = shapekind::Arrow;
    } else if (auto *brush = qobject_cast<BrushTool *>(tool)) {
        s.kind = shapekind::Pen;
        s.points = brush->points;
    } else if (auto *marker = qobject_cast<HighlighterTool *>(tool)) {
        s.kind = shapekind::Highlighter;
        s.points = marker->points;
    } else if (auto *blur = qobject_cast<BlurTool *>(tool)) {
        s.kind = shapekind::Blur;
        s.points = blur->points;
    } else if (auto *mosaic = qobject_cast<MosaicTool *>(tool)) {
        // A drag stores its stroke points, while a click stores the tolerance for the fill and
        // leaves `points` unset.
        if (mosaic->dragged) {
            s.kind = shapekind::Mosaic;
            s.points = mosaic->points;
        } else {
            s.kind = shapekind::MagicMosaic;
            s.tolerance = mosaic->tolerance();
        }
    } else if (qobject_cast<StampTool *>(tool)) {
        s.kind = shapekind::Stamp;
        const QString glyph = tool->property("stampGlyph").toString();
        s.text = glyph.isEmpty() ? QStringLiteral("✓") : glyph;
    } else {
        // Tools matched by no branch, such as text, callout and counter, yield no shape here.
        return std::nullopt;
    }
    // Drops two-point shapes that hardly moved: (10, 10) to (10, 11) sums to 1 and is discarded,
    // (10, 10) to (11, 11) sums to 2 and is kept. The test relies on the numeric order of the
    // kinds, so a kind placed above `Arrow` is exempt.
    if (s.kind <= shapekind::Arrow && std::abs(s.p2.x() - s.p1.x()) + std::abs(s.p2.y() - s.p1.y()) <= 1)
        return std::nullopt;
    return s;
}

Tool *findTool(const QList<Tool *> &tools, const QString &id)
{
    for (Tool *tool : tools) {
        if (tool->id() == id)
            return tool;
    }
    // An unknown id gives null, which callers must check for.
    return nullptr;
}

} // namespace vorpix
