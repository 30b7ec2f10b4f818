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

namespace vorpix {

QList<Tool *> createAnnotationTools(QObject *parent)
{
    return {new RectTool(parent),    new EllipseTool(parent),     new ArrowTool(parent),
            new LineTool(parent),    new BrushTool(parent),       new HighlighterTool(parent),
            new MosaicTool(parent),  new BlurTool(parent),        new TextTool(parent),
            new CalloutTool(parent), new CounterTool(parent),     new StampTool(parent)};
}

Tool *findTool(const QList<Tool *> &tools, const QString &id)
{
    for (Tool *tool : tools) {
        if (tool->id() == id)
            return tool;
    }
    return nullptr;
}

} // namespace vorpix
