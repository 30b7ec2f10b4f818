#pragma once

class QEvent;
class QObject;
class QWidget;

namespace vorpix::ui {

// The prompt of an empty field says something the user must read (what to type, that
// the field is required, the default in force): it is drawn in the field's own text
// colour faded only as far as it still reads at 4.5:1 on the field, in every window,
// whatever its style sheet (which would fade it to half the text colour).
void keepPlaceholderReadable(QWidget *field);

// The application's share of this: every field as it shows and whenever its style or
// palette changes. Returns false (the event goes on).
bool keepPlaceholderReadableOn(QObject *watched, QEvent *event);

} // namespace vorpix::ui
