/*
 * Feeds plain text to a read-only editor, either whole or as the tail that is not shown yet.
 * m_shown counts characters of the source text and m_lineLength the length of the last displayed
 * line. Both have to move with each insertion, or streamed pieces would be repeated, lost or
 * broken at the wrong place.
 */
#include "widgets/aichat/longanswerview.h"
#include "widgets/shownbound.h"

#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

namespace vorpix {

LongAnswerView::LongAnswerView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("TurnLongAnswer"));
    setAccessibleName(tr("回答全文"));
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    // Streamed insertions would otherwise pile up as undo steps for a text nobody can edit.
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFixedHeight(kMaxHeight);
    // Lines of at most kLineChars, laid out as they come in sight: the whole answer.
    ui::setShownChars(this, kShownAnswerChars);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize LongAnswerView::sizeHint() const
{
    return {QPlainTextEdit::sizeHint().width(), kMaxHeight};
}

QString LongAnswerView::breakLongLines(const QString &text, int lineChars, int *lineLength)
{
    QString out;
    out.reserve(text.size() + text.size() / std::max(lineChars, 1) + 1);
    int run = *lineLength;
    for (const QChar c : text) {
        if (c == u'\n') {
            run = 0;
        } else if (run >= lineChars) {
            // The break goes in before the character that would be too many: with lineChars 3,
            // "abcdefg" becomes abc, def, g and leaves a length of 1. A line of exactly 3 gets no
            // extra break before its own newline.
            out += u'\n';
            run = 0;
        }
        if (c != u'\n')
            ++run;
        out += c;
    }
    *lineLength = run;
    return out;
}

void LongAnswerView::showText(const QString &text)
{
    m_lineLength = 0;
    setPlainText(breakLongLines(text, kLineChars, &m_lineLength));
    m_shown = text.size();
}

void LongAnswerView::showGrown(const QString &text)
{
    // A shorter text cannot be a continuation, so it replaces what is shown.
    if (text.size() < m_shown) {
        showText(text);
        return;
    }
    addText(text.mid(m_shown));
}

void LongAnswerView::addText(const QString &piece, const QTextCharFormat &format)
{
    if (piece.isEmpty())
        return;
    QScrollBar *bar = verticalScrollBar();
    // Read before the insertion, which can raise the maximum.
    const bool atEnd = bar->value() >= bar->maximum();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(breakLongLines(piece, kLineChars, &m_lineLength), format);
    // Counts the piece as received, without the added breaks, since showGrown uses it as an index
    // into the source text.
    m_shown += piece.size();
    if (atEnd)
        bar->setValue(bar->maximum());
}

} // namespace vorpix
