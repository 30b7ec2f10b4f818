#pragma once

#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QString>

namespace vorpix {

// What the on-screen marker shows for one desktop-automation call.
struct ActionDescription {
    QRect rect;
    QPoint point;
    QString verb;
    QString detail;
    bool show = false;
};

// The tool's name as the verb, the point of "x"/"y" arguments when given, and a typed
// text only as its length. The tool families add their own verbs and places.
ActionDescription describeAction(const QString &tool, const QJsonObject &args);

} // namespace vorpix
