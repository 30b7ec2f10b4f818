#pragma once

#include "ai/tokenlimits.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QString>

#include <optional>

class QDialog;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace vorpix::ui {
class TitleBar;
}

// The small kit the AI service dialogs and cards share: their style sheets, the texts
// and badge tones of profile data, the error mark of a field and an inline hint with
// fix-it buttons. GUI thread only.
namespace vorpix::aiaccess {

// The monospace family of keys, addresses and endpoint quotes.
inline constexpr const char *kMonoFamily = "'JetBrains Mono','Cascadia Code',Consolas,monospace";

// Labels and fields named "AiFieldLabel", "AiFieldHint", "AiFieldError", "AiFieldOk",
// "AiFieldWarn" and "AiMono", and fields whose "aiError" property is true.
QString formQss();
// The whole sheet of an AI dialog with that object name; ends with formQss().
QString dialogQss(const QString &objectName);

// What the AI dialogs share of their frame: a title bar with only its close button
// (which rejects), a scrolling body "AiDialogBody" with margins 20, 16, 20, 16 and the
// given spacing, and the root column for what goes below the body.
struct DialogFrame {
    ui::TitleBar *title = nullptr;
    QVBoxLayout *root = nullptr;
    QWidget *body = nullptr;
    QVBoxLayout *column = nullptr;
};
DialogFrame buildDialogFrame(QDialog *dialog, const QString &title, int spacing);
// Sizes the dialog to the preferred size, at most 95 % × 90 % of the available area of
// the screen under the mouse cursor (else the primary screen), and centres it there.
void placeDialog(QDialog *dialog, QSize preferred);

// A key as lists and previews show it: bullets only, unless the key is long enough
// that its first and last four characters say little about the rest.
QString maskKey(const QString &key);
// 999, 1K, 128K, 1M: a token count for badges and model rows.
QString shortTokens(quint32 tokens);

// "Anthropic" for the provider id "anthropic", the OpenAI-compatible label otherwise.
QString protocolText(const QString &provider);
ui::Tone protocolTone(const QString &provider);
// Where an effective limit comes from: manual, endpoint, preset or unknown.
QString limitSourceText(std::optional<aiprofile::LimitSource> source);
ui::Tone limitSourceTone(std::optional<aiprofile::LimitSource> source);

// Marks a line edit or combo box as erroneous (the "aiError" property) and restyles it
// when the mark changes. A null field is ignored.
void setFieldError(QWidget *field, bool on);

// An inline hint under an input: one of four tones, a rich text, and fix-it buttons the
// caller adds after show(). Created hidden.
class FieldFix : public QFrame {
    Q_OBJECT
public:
    enum Tone { Danger = 0, Warning = 1, Info = 2, Success = 3 };

    explicit FieldFix(QWidget *parent = nullptr);

    using QFrame::show;

    // Sets tone and text, drops the actions added before, restyles and shows.
    void show(Tone tone, const QString &text);
    void addAction(QWidget *widget);
    // Empties the text, drops the actions and hides; the tone stays.
    void clear();
    void refreshTheme();

    Tone tone() const { return m_tone; }
    QLabel *textLabel() const { return m_text; }
    QLabel *iconLabel() const { return m_icon; }
    int actionCount() const;

private:
    void removeActions();

    Tone m_tone = Info;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QHBoxLayout *m_actions = nullptr;
};

} // namespace vorpix::aiaccess
