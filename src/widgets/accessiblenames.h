#pragma once

#include <QString>

class QEvent;
class QObject;
class QWidget;

// What a screen reader says for a control: its accessible name, and where that name is
// an id that callers find the control by ("general-language", "hotkey-captureRegion"),
// a description of what a sighted user reads beside it, in the session's language.
namespace vorpix::ui {

// Whether `text` is an id of the program's rather than words: one run of Latin letters
// and digits that begins in lower case, joined by "-", "_" or "." ("update-badge",
// "rec.scope.region") or written in camel case ("captureRegion"). "Re-detect" is a word.
bool looksLikeId(const QString &text);

// Whether `widget` takes the user's input: a button, a field, a box, a slider, a list or
// any other control that takes the keyboard focus by Tab. Labels, frames and scroll
// areas that only hold other widgets do not.
bool takesInput(const QWidget *widget);

// What a sighted user reads as the control's name: the text of the label that names it
// (its buddy), its own text (unless it is only signs: "+", "‹", "✕"), its tool tip, or
// the prompt of an empty field; empty when it shows none.
QString visibleLabel(const QWidget *widget);

// Gives a control that takes input what a screen reader says for it: a control without a
// name is named by its visible label (and follows it), and one whose name is an id keeps
// it and is described by that label. Controls named by their own text (buttons, check
// boxes) are left to it.
void nameForReaders(QWidget *widget);

// What `widget` holds, heard after its label: a control whose own text is its value (a
// key field shows its keys) and whose name is an id is described as "label · value".
void setSpokenValue(QWidget *widget, const QString &value);

// The application's share of this: every control as it shows, and again when its tool
// tip changes. Returns false (the event goes on).
bool nameForReadersOn(QObject *watched, QEvent *event);

} // namespace vorpix::ui
