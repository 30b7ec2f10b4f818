#pragma once

#include "desktop/a11y.h"

#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// What several tools and the dispatcher share about UI elements: the dialog buttons
// pressed by caption, the one-line text of an element, loose element ids in
// arguments, and the titles of open and save dialogs.
namespace vorpix::mcptools {

// The rectangles of the combo boxes among the elements (their arrow buttons are
// never dialog buttons).
QList<QRect> dialogButtonFilter(const QList<a11y::UiElement> &elements);
// How many buttons of the window have a name containing one of the captions.
int countButtonsByNames(quint64 hwnd, const QStringList &names);
// The captions of the window's buttons, those counted above, each once, in listing order.
QStringList dialogButtonNames(quint64 hwnd);
// Presses the last listed button whose name equals a caption (else contains one);
// the name of the pressed button, empty when none was pressed.
QString invokeButtonByNames(quint64 hwnd, const QStringList &names);
// "  [id] type \"name\"" with " @x,y" or " (offscreen)" and " (disabled)", and a line feed.
QString uiElementLine(const QJsonObject &element, bool withGeometry);
// Tools whose "id" argument is an element id.
bool takesElementId(const QString &tool);
// "id" as 5, "5", " 5 " or "[5]" becomes "el_5" for those tools; everything else stays.
QJsonObject normalizeElementIdArg(const QString &tool, QJsonObject args);
bool looksLikeFileDialogTitle(const QString &title);

} // namespace vorpix::mcptools
