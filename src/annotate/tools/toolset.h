#pragma once

#include <QList>
#include <QString>

class QObject;

namespace vorpix {

class Tool;

// Creates the twelve tools in that order, each with `parent` as its QObject parent.
QList<Tool *> createAnnotationTools(QObject *parent);

// The tool of `id` in the list, or nullptr.
Tool *findTool(const QList<Tool *> &tools, const QString &id);

} // namespace vorpix
