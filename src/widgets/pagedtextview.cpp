/*
 * Splits a text into pages once and puts one page at a time into a read-only editor. setText()
 * stores the text with the start of each page; showPage() cuts out the stretch up to the next
 * start, or to the text's end, and sets the buttons and the page number to match. Buttons and keys
 * go through showPage() too, which clamps the number, so they may ask for one page too many. An
 * empty text still has one start and so counts as one empty page.
 */
#include "widgets/pagedtextview.h"

#include "widgets/shownbound.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vorpix::ui {

PagedTextView::PagedTextView(QWidget *parent, qsizetype pageChars)
    : QWidget(parent)
    , m_pageChars(pageChars > 0 ? pageChars : kShownTextViewChars)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_view = new QPlainTextEdit(this);
    m_view->setReadOnly(true);
    m_view->setUndoRedoEnabled(false);
    m_view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A page, and the "…" a cut line may end with.
    setShownChars(m_view, m_pageChars + 1);
    // The editor has the keyboard focus while it is read, so the page keys have to be caught on
    // their way to it.
    m_view->installEventFilter(this);
    column->addWidget(m_view, 1);

    m_bar = new QWidget(this);
    auto *row = new QHBoxLayout(m_bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_previous = new QPushButton(tr("上一页"), m_bar);
    m_previous->setAccessibleName(tr("上一页"));
    m_next = new QPushButton(tr("下一页"), m_bar);
    m_next->setAccessibleName(tr("下一页"));
    m_where = new QLabel(m_bar);
    row->addWidget(m_previous);
    row->addStretch();
    row->addWidget(m_where);
    row->addStretch();
    row->addWidget(m_next);
    column->addWidget(m_bar);
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    // Fills m_starts and hides the bar from the outset; it comes last because showPage() uses the
    // widgets made above.
    setText(QString());
}

QList<qsizetype> PagedTextView::pageStarts(const QString &text, qsizetype pageChars)
{
    QList<qsizetype> starts{0};
    // With pages of one character, stepping back from a surrogate pair would leave the end at the
    // start and the loop would never finish.
    pageChars = std::max<qsizetype>(pageChars, 2);
    qsizetype at = 0;
    while (text.size() - at > pageChars) {
        qsizetype end = at + pageChars;
        // A page ends after a line break in its last eighth, where there is one (looked
        // for there only, so that the pages of a text without breaks take linear time).
        const qsizetype tail = std::max<qsizetype>(pageChars / 8, 1);
        // The index counts from the start of the tail. With 16 characters a page the tail is 2: a
        // break at 14 is found as 0 and the page ends at 16 - 2 + 0 + 1 = 15, just after it.
        // Without a break the page ends at 16, or at 15 where 16 would split a surrogate pair.
        const qsizetype lineEnd = QStringView(text).sliced(end - tail, tail).lastIndexOf(u'\n');
        if (lineEnd >= 0)
            end = end - tail + lineEnd + 1;
        else if (text.at(end - 1).isHighSurrogate())
            --end;
        starts << end;
        at = end;
    }
    return starts;
}

void PagedTextView::setText(const QString &text)
{
    m_text = text;
    m_starts = pageStarts(text, m_pageChars);
    // No page has this number, so showPage(0) does not take the new text for the page already
    // shown and return early.
    m_page = -1;
    showPage(0);
}

void PagedTextView::showPage(int page)
{
    page = std::clamp(page, 0, pageCount() - 1);
    // Asking for the page already shown leaves its scroll position and selection as they are.
    if (page == m_page)
        return;
    m_page = page;
    const qsizetype start = m_starts.at(page);
    const qsizetype end = page + 1 < pageCount() ? m_starts.at(page + 1) : m_text.size();
    showPlainText(m_view, m_text.mid(start, end - start));
    m_view->verticalScrollBar()->setValue(0);
    m_bar->setVisible(pageCount() > 1);
    m_previous->setEnabled(page > 0);
    m_next->setEnabled(page + 1 < pageCount());
    m_where->setText(tr("第 %1 / %2 页").arg(page + 1).arg(pageCount()));
    m_where->setAccessibleName(m_where->text());
}

bool PagedTextView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers must be Ctrl alone; with Shift added the key goes on to the editor. At the
        // first or last page the key is still consumed, though the page stays.
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp)) {
            showPage(m_page + (key->key() == Qt::Key_PageDown ? 1 : -1));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vorpix::ui
