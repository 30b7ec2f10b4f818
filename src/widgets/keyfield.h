#pragma once

#include <QKeySequence>
#include <QPushButton>

#include <functional>

namespace vorpix::ui {

// The one key field of the program: it shows one hotkey (in this desktop's key names)
// and records a new one. A click, or Space with the focus, starts recording: the field
// then holds the keyboard, so that every key reaches it, and asks for the keys. It takes
// one combination, the first with a key that is not a modifier, and stops recording
// there, so a key pressed after it goes where it would have gone: Esc cancels, Backspace
// and Delete clear the field, and any other combination is put to the field's rule. A
// combination the rule refuses leaves the field as it was and is reported with the
// rule's reason; one it takes becomes the field's keys. The page that holds the field
// decides when the keys are stored.
class KeyField : public QPushButton {
    Q_OBJECT
public:
    explicit KeyField(QWidget *parent = nullptr);
    ~KeyField() override;

    QKeySequence keys() const { return m_keys; }
    // Shows `keys` (the empty text when there are none); announces nothing.
    void setKeys(const QKeySequence &keys);
    // What the field shows without keys ("未设置").
    void setEmptyText(const QString &text);
    // Why a combination cannot be taken, empty when it can; with no rule every
    // combination is taken.
    void setRule(std::function<QString(QKeyCombination)> refusal);

    bool isRecording() const { return m_recording; }
    void startRecording();
    // Ends a recording without taking anything; the field keeps its keys.
    void cancelRecording();

Q_SIGNALS:
    // Recording began or ended (also when the field leaves the screen meanwhile).
    void recordingChanged(bool recording);
    // The user chose these keys (now the field's keys).
    void keysChosen(const QKeySequence &keys);
    // The user cleared the field (Backspace or Delete while recording).
    void cleared();
    // The rule refused what the user pressed; the field keeps its keys.
    void refused(const QKeySequence &keys, const QString &reason);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showKeys();
    void stopRecording();
    // The window system can refuse the keyboard for a moment (a menu closing, another
    // program probing it): asked again while the field still records.
    void holdKeyboard(int attemptsLeft);
    void takeKey(const class QKeyEvent *key);

    QKeySequence m_keys;
    QString m_emptyText;
    std::function<QString(QKeyCombination)> m_rule;
    bool m_recording = false;
    bool m_widthHeld = false;
    int m_generation = 0; // of the current recording, for the keyboard retries
};

} // namespace vorpix::ui
