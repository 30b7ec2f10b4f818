#include "widgets/keyfield.h"

#include "widgets/accessiblenames.h"

#include "base/keynames.h"
#include "widgets/theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace vorpix::ui {

namespace {

QString prompt()
{
    return KeyField::tr("按下组合键…（Esc 取消）");
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt
        || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_Hyper_L
        || key == Qt::Key_Hyper_R || key == Qt::Key_unknown;
}

} // namespace

KeyField::KeyField(QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (!m_recording)
            startRecording();
    });
    showKeys();
}

KeyField::~KeyField()
{
    // Whoever let go of something while the field recorded takes it back.
    if (m_recording) {
        m_recording = false;
        Q_EMIT recordingChanged(false);
    }
}

void KeyField::setKeys(const QKeySequence &keys)
{
    m_keys = keys.isEmpty() ? QKeySequence() : QKeySequence(keys[0]);
    if (!m_recording)
        showKeys();
}

void KeyField::setEmptyText(const QString &text)
{
    m_emptyText = text;
    if (!m_recording)
        showKeys();
}

void KeyField::setRule(std::function<QString(QKeyCombination)> refusal)
{
    m_rule = std::move(refusal);
}

void KeyField::showKeys()
{
    setText(m_keys.isEmpty() ? m_emptyText : keynames::shown(m_keys));
    // A screen reader hears what the field holds after its name and label.
    setSpokenValue(this, text());
}

void KeyField::startRecording()
{
    if (m_recording || !isEnabled())
        return;
    m_recording = true;
    ++m_generation;
    setText(prompt());
    setSpokenValue(this, text());
    setProperty("recording", true);
    style()->unpolish(this);
    style()->polish(this);
    setFocus(Qt::OtherFocusReason);
    grabKeyboard();
    Q_EMIT recordingChanged(true);
    holdKeyboard(40);
}

void KeyField::holdKeyboard(int attemptsLeft)
{
    QWindow *shown = window()->windowHandle();
    if (!m_recording || !shown || shown->setKeyboardGrabEnabled(true) || attemptsLeft <= 0)
        return;
    const int generation = m_generation;
    QTimer::singleShot(25, this, [this, generation, attemptsLeft] {
        if (generation == m_generation)
            holdKeyboard(attemptsLeft - 1);
    });
}

void KeyField::stopRecording()
{
    if (!m_recording)
        return;
    m_recording = false;
    ++m_generation;
    releaseKeyboard();
    if (QWindow *shown = window()->windowHandle())
        shown->setKeyboardGrabEnabled(false);
    setProperty("recording", false);
    style()->unpolish(this);
    style()->polish(this);
    showKeys();
    Q_EMIT recordingChanged(false);
}

void KeyField::cancelRecording()
{
    stopRecording();
}

void KeyField::takeKey(const QKeyEvent *key)
{
    const int k = key->key();
    if (isModifierKey(k))
        return; // the combination is not complete yet
    stopRecording();
    if (k == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
        return;
    if ((k == Qt::Key_Backspace || k == Qt::Key_Delete) && key->modifiers() == Qt::NoModifier) {
        m_keys = QKeySequence();
        showKeys();
        Q_EMIT cleared();
        return;
    }
    // Shift+Tab comes as its own key; it is Shift with Tab.
    const Qt::Key taken = k == Qt::Key_Backtab ? Qt::Key_Tab : Qt::Key(k);
    const QKeyCombination combination(key->modifiers() & ~Qt::KeypadModifier, taken);
    const QKeySequence keys(combination);
    if (const QString why = m_rule ? m_rule(combination) : QString(); !why.isEmpty()) {
        Q_EMIT refused(keys, why);
        return;
    }
    m_keys = keys;
    showKeys();
    Q_EMIT keysChosen(keys);
}

bool KeyField::event(QEvent *event)
{
    if (m_recording) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // No shortcut of the window acts on a key being recorded.
            event->accept();
            return true;
        case QEvent::KeyPress:
            takeKey(static_cast<QKeyEvent *>(event));
            return true;
        case QEvent::KeyRelease:
            return true;
        default:
            break;
        }
    }
    return QPushButton::event(event);
}

void KeyField::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    // Wide enough for the prompt in the look it is shown with (its page's font and
    // padding): neither it nor the keys are cut, and the row does not shift when
    // recording starts.
    if (!m_widthHeld) {
        m_widthHeld = true;
        holdWidthForTexts(this, {prompt()});
    }
}

void KeyField::hideEvent(QHideEvent *event)
{
    // A field that leaves the screen (its window closed, another page shown) stops
    // recording and keeps its keys.
    stopRecording();
    QPushButton::hideEvent(event);
}

void KeyField::focusOutEvent(QFocusEvent *event)
{
    // A click elsewhere ends the recording; the window losing the focus to another
    // program or a menu does not (the field holds the keyboard meanwhile).
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        stopRecording();
    QPushButton::focusOutEvent(event);
}

} // namespace vorpix::ui
