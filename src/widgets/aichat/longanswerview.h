#pragma once

#include <QPlainTextEdit>
#include <QTextCharFormat>

namespace vorpix {

// An answer too long to lay out as Markdown in the card: plain text in a box of its
// own height with its own scroll bar, laid out lazily (only the lines in view are
// measured), so a model that sends megabytes does not hold the window. Lines longer
// than kLineChars are shown broken there (the answer itself, copied or stored, keeps
// them whole). A streamed answer is extended by what is new only. Read-only; styled
// by the chat window's sheet through its object name "TurnLongAnswer". The pin's AI
// bubble shows its answers in one too, at the bubble's own size.
class LongAnswerView : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kLineChars = 2000;
    static constexpr int kMaxHeight = 420;
    // An answer of the most a turn receives, with the breaks of its long lines.
    static constexpr qsizetype kShownAnswerChars = 8 * 1024 * 1024;

    explicit LongAnswerView(QWidget *parent = nullptr);

    // Shows `text` from the start.
    void showText(const QString &text);
    // `text` grew at its end since the last call (or showText): adds what is new.
    void showGrown(const QString &text);
    // Adds `piece` at the end, in `format` where one is given. A reader who scrolled up
    // keeps the place; otherwise the newest text stays in view.
    void addText(const QString &piece, const QTextCharFormat &format = QTextCharFormat());
    // The characters of the answer shown so far.
    qsizetype shownChars() const { return m_shown; }

    // `text` with a line break after every `lineChars` characters of a line; the
    // length of the line it ends on is carried in and out through `lineLength`.
    static QString breakLongLines(const QString &text, int lineChars, int *lineLength);

    QSize sizeHint() const override;

private:
    qsizetype m_shown = 0;
    int m_lineLength = 0;
};

} // namespace vorpix
