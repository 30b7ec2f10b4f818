#pragma once

#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QString>

namespace vorpix {

// What the on-screen marker shows for one desktop-automation call: a short verb (in
// the interface's language) and what it acts on, at an element's rectangle or at a
// point. Never the text that is typed or pasted, only its length.
struct ActionDescription {
    QRect rect;        // logical; null when there is none
    QPoint point;      // logical; (0, 0) when there is none
    QString verb;
    QString detail;    // at most 24 UTF-16 units
    bool show = false;
};

namespace mcptools {

// The description of a call before the tool runs; `show` false for tools that are
// not marked (read-only tools, the hidden desktop's background_* tools).
ActionDescription describeAction(const QString &tool, const QJsonObject &args);

} // namespace mcptools

using mcptools::describeAction;

} // namespace vorpix
