/*
 * Filters key events down to a plain Enter on a focused, usable button and clicks it; anything
 * else returns false.
 */
#include "widgets/enterpress.h"

#include "widgets/keyfield.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>

namespace vorpix::ui {

bool pressFocusedButtonOnEnter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad's Enter carries KeypadModifier, so that one is masked out, while Ctrl+Enter is
    // refused. Ignoring repeats makes a held key press once.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
        return false;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
        return false;
    if (auto *push = qobject_cast<QPushButton *>(button); push && (push->autoDefault() || push->isDefault()))
        return false;
    if (auto *field = qobject_cast<KeyField *>(button); field && field->isRecording())
        return false;
    // The click is delivered after a short delay, so this returns before the button's handlers
    // run.
    button->animateClick();
    return true;
}

} // namespace vorpix::ui
