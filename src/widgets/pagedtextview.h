#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vorpix::ui {

// A text whose whole matters (recognised or translated text, a licence) shown read-only
// a page at a time: each page holds at most `pageChars` characters, ending at a line
// break where one lies near its end, so the view lays out no more than a page whatever
// the text's length. Below the text, "上一页" and "下一页" and the page's number, shown only
// when the text takes more than one page; Ctrl+PageUp and Ctrl+PageDown turn pages too.
class PagedTextView : public QWidget {
    Q_OBJECT
public:
    explicit PagedTextView(QWidget *parent = nullptr, qsizetype pageChars = 0);

    // Shows `text` from its first page.
    void setText(const QString &text);
    QString text() const { return m_text; }
    int pageCount() const { return int(m_starts.size()); }
    int page() const { return m_page; }
    void showPage(int page);

    // The text view itself (for its font, its sheet and its accessible name).
    QPlainTextEdit *view() const { return m_view; }

    // Where each page of `text` begins, pages of at most `pageChars` characters.
    static QList<qsizetype> pageStarts(const QString &text, qsizetype pageChars);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_text;
    QList<qsizetype> m_starts;
    qsizetype m_pageChars;
    int m_page = 0;
    QPlainTextEdit *m_view;
    QWidget *m_bar;
    QPushButton *m_previous;
    QPushButton *m_next;
    QLabel *m_where;
};

} // namespace vorpix::ui
