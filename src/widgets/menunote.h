#pragma once

#include <QIcon>
#include <QString>
#include <QWidgetAction>

class QMenu;

namespace vorpix::ui {

// A line of a menu that is text, not a command: a heading over the rows that follow
// ("AI 工具"), or a note that says something about them ("无合成窗口管理器，钉图保持不透明").
// It is read as the rows are, in the menu's own text colour and font (a heading in bold
// and a little smaller), and a screen reader finds it as text, not as a command that is
// unavailable; the keyboard passes over it and choosing it does nothing. A desktop that draws the menu itself (a tray
// host's) shows its text as a row. The row follows the action's text and tool tip
// (setText, setToolTip) and its visibility.
enum class MenuNoteKind { Note, Heading };
QWidgetAction *addMenuNote(QMenu *menu, const QString &text, const QIcon &icon = {},
                           MenuNoteKind kind = MenuNoteKind::Note);

} // namespace vorpix::ui
