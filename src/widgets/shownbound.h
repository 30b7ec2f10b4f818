#pragma once

#include <QString>
#include <QStyledItemDelegate>

class QEvent;
class QFontMetrics;
class QObject;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace vorpix::ui {

// The most characters one control lays out: a label, a button, a tool tip, a list
// cell, a tab, a menu row, a window title, a notice. Text from outside the program can
// be megabytes long (a name in a file, another program's window title, an error a
// service sent); a label lays 16,000 characters out in about 0.1 s and megabytes in
// minutes, during which the window answers nothing. A control that shows more (a long
// answer laid out as Markdown) raises its own bound with setShownChars.
inline constexpr qsizetype kShownChars = 4096;
// Rich text carries its markup besides what it shows.
inline constexpr qsizetype kShownRichChars = 2 * kShownChars;

// The most characters a text view (a text edit, a text browser, a plain-text edit)
// lays out: a few dozen screens. A text edit lays a text of megabytes out for minutes,
// a single line of them even in a plain-text edit, and the window answers nothing
// meanwhile. A view that shows more shows it in pages (PagedTextView) or lays it out
// lazily in lines of its own length, and raises its bound with setShownChars.
inline constexpr qsizetype kShownTextViewChars = 64 * 1024;

// `text` as a control shows it: whole when it has at most `maxChars` characters,
// otherwise its first characters and "…" within `maxChars` (never half a character).
QString shownText(const QString &text, qsizetype maxChars = kShownChars);

// `text` elided to `width` pixels of `metrics` as `mode` says, measured within the
// bound: of a text past it, only the part the elision keeps is measured (its start, its
// end, or both).
QString elided(const QFontMetrics &metrics, const QString &text, Qt::TextElideMode mode, int width);

// `widget` shows up to `maxChars` characters of its text (a view that lays out a long
// answer itself).
void setShownChars(QWidget *widget, qsizetype maxChars);
qsizetype shownChars(const QWidget *widget);

// Fills a text view with `text` as plain text, held to the view's bound (its first
// characters and "…"). Every text the program puts into a text view goes through these.
void showPlainText(QTextEdit *view, const QString &text);
void showPlainText(QPlainTextEdit *view, const QString &text);
// Adds `text` as a new paragraph at the end of a plain-text edit, within its bound: a
// view already full takes nothing more.
void appendPlainText(QPlainTextEdit *view, const QString &text);
// Rich text of the program's own, its text within the view's bound.
void showHtml(QTextEdit *view, const QString &html);

// Holds every control's text to its bound wherever it was set: the application object
// calls it for every event. A control's texts are bounded when it is polished, shown
// or painted, when its tool tip or window title changes, when a menu gains or changes
// a row, before a combo box's list opens, and before its parent lays it out; an item
// view draws, measures and tips its cells through a ShownTextDelegate. A read-only text
// view holding more than its bound is cut to it when it is polished, shown, laid out or
// painted (an editable one keeps what the user typed).
void boundShownTexts(QObject *watched, QEvent *event);

// The item views' delegate: a cell's text is drawn, measured and shown as a tool tip
// within the bound. Views that keep Qt's own delegate get this one when they are
// polished; the program's own delegates derive from it.
class ShownTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A cell's text as it is drawn and measured, within the bound.
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

} // namespace vorpix::ui
