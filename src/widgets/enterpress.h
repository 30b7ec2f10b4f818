#pragma once

class QEvent;
class QObject;

namespace vorpix::ui {

// Enter (or Return) presses the button that has the keyboard focus, as Space does, in
// every window: a button reached by Tab does what it says whatever window holds it.
// Buttons that take Enter themselves keep it: a dialog's default buttons, and a key
// field while it records keys. Returns true when it pressed one (the event is used).
bool pressFocusedButtonOnEnter(QObject *watched, QEvent *event);

} // namespace vorpix::ui
