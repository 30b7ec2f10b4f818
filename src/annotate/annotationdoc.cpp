#include "annotate/annotationdoc.h"

namespace vorpix {

bool ShapeItem::operator==(const ShapeItem &o) const
{
    return kind == o.kind && p1 == o.p1 && p2 == o.p2 && points == o.points && text == o.text
        && tolerance == o.tolerance && dx == o.dx && dy == o.dy && color == o.color
        && width == o.width && label == o.label && number == o.number;
}

bool AnnotationDoc::operator==(const AnnotationDoc &o) const
{
    // QList compares shared data by identity first, so a snapshot equals its source
    // without walking the items.
    return shapes == o.shapes && texts == o.texts && counters == o.counters
        && callouts == o.callouts;
}

} // namespace vorpix
