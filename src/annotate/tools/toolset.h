#pragma once

#include "annotate/annotationdoc.h"

#include <QList>
#include <QString>

#include <optional>

class QObject;

namespace vorpix {

class Tool;

// Creates the twelve tools in that order, each with `parent` as its QObject parent.
QList<Tool *> createAnnotationTools(QObject *parent);

// The shape a finished gesture of `tool` from `start` to `end` commits, with the tool's
// colour and width; none for the object tools and for a rectangle, ellipse, line or
// arrow shorter than 2 px (|dx| + |dy|).
std::optional<ShapeItem> shapeFromGesture(Tool *tool, const QPoint &start, const QPoint &end);

// The tool of `id` in the list, or nullptr.
Tool *findTool(const QList<Tool *> &tools, const QString &id);

} // namespace vorpix
