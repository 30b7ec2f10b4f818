#pragma once

// Combo boxes that carry an accessible name of their own are published under that
// name. Qt's own interface names a combo box on X11 by the item it shows (its name
// follows every change of the choice), so a screen reader, the program's own element
// search and an AI client cannot find a picker such as the chat's "ai-provider-combo"
// by its name there, as they can on Windows. The shown item stays readable as the
// element's value and as its text; the list and its items stay the combo box's child.
//
// Only non-editable combo boxes with a non-empty accessible name when they are first
// asked for are served this way; every other one keeps Qt's interface.
namespace vorpix::ui {

// Installs the accessibility factory once; later calls do nothing.
void installNamedComboAccessible();

} // namespace vorpix::ui
