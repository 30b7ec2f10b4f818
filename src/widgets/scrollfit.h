#pragma once

class QEvent;
class QObject;

namespace vorpix::ui {

// A scroll area that sizes its content to itself (widgetResizable) fits it again only
// when the content's least size changes: a wrapped text that grows a line, or a row that
// goes under another, changes only the height the content needs for its width, and the
// content kept its old height, its rows squeezed over one another. Called from the
// application's event filter for every event: when anything inside a scroll area's
// content is laid out again, the scroll area fits its content again too (the requests
// of one turn of the event loop become one).
void keepScrollContentFitted(QObject *watched, QEvent *event);

} // namespace vorpix::ui
