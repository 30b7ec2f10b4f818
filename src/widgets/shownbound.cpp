/*
 * Keeps overlong texts from being laid out whole. Callers can cut a text with the helpers here
 * before setting it, while boundShownTexts watches events and corrects controls whose text was set
 * directly. Item views get a delegate that shortens what is shown and leaves the model's text
 * alone. A control's own bound travels with it as a dynamic property. Corrections write back into
 * the controls and so raise further events, which is why a text is set only when it is past its
 * bound.
 */
#include "widgets/shownbound.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QActionEvent>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace vorpix::ui {

namespace {

constexpr char kShownCharsProperty[] = "vorpixShownChars";

// AutoText is judged by its content, with the same guess Qt offers for telling rich text from
// plain.
bool isRich(const QLabel *label)
{
    return label->textFormat() == Qt::RichText || label->textFormat() == Qt::MarkdownText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// A text past the smallest bound is held to the control's own (which a view that shows
// more raises); the property is looked up only then.
QString bounded(const QWidget *w, const QString &text, qsizetype floor = kShownChars)
{
    if (text.size() <= floor)
        return text;
    // The larger of the two wins: with a floor of 8192, a widget bound of 5000 still allows 8192
    // characters, and one of 20000 allows 20000.
    return shownText(text, std::max(floor, shownChars(w)));
}

void boundLabel(QLabel *label)
{
    const QString text = label->text();
    if (text.size() <= kShownChars)
        return;
    // Rich text of 6000 characters passes the first test but stays whole here, since its bound is
    // 8192.
    const QString shown = bounded(label, text, isRich(label) ? kShownRichChars : kShownChars);
    // A cut text is shorter than the original, so comparing sizes is enough to tell whether
    // anything changed. Setting an unchanged text would only ask for more work.
    if (shown.size() != text.size())
        label->setText(shown);
}

void boundAction(QAction *action)
{
    // The text goes first because an action without an icon text or tool tip of its own derives
    // them from it. Each change raises another ActionChanged event, which finds the texts within
    // the bound and ends there.
    if (action->text().size() > kShownChars)
        action->setText(shownText(action->text()));
    if (action->iconText().size() > kShownChars)
        action->setIconText(shownText(action->iconText()));
    if (action->toolTip().size() > kShownChars)
        action->setToolTip(shownText(action->toolTip()));
}

void boundComboItems(QComboBox *combo)
{
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        if (text.size() > kShownChars)
            combo->setItemText(i, shownText(text));
    }
}

// Qt's own delegate, which every view gets unless it is given another, is replaced by
// the bounded one; a delegate of the program's own derives from it.
void boundItemView(QAbstractItemView *view)
{
    QAbstractItemDelegate *current = view->itemDelegate();
    // The exact class is compared, not the inheritance, so a delegate derived from Qt's own stays
    // in place.
    if (!current || current->metaObject() != &QStyledItemDelegate::staticMetaObject)
        return;
    view->setItemDelegate(new ShownTextDelegate(view));
    // A view does not own its delegate, so the old one is freed only when it is the view's child.
    if (current->parent() == view)
        current->deleteLater();
}

qsizetype textViewBound(const QWidget *view)
{
    // A view without a bound of its own reports 4096 and gets 65536 here; one raised to 200000
    // gets 200000.
    return std::max(kShownTextViewChars, shownChars(view));
}

// A read-only text view's document cut to `bound` characters and "…", its formats kept.
void cutDocument(QTextDocument *doc, qsizetype bound)
{
    // The count includes the paragraph separator that ends every document.
    if (doc->characterCount() - 1 <= bound)
        return;
    // Turning undo off also empties the undo stack, so the removed text is not kept there.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    // With a bound of 65536, 65535 characters stay and "…" makes it full. The next pass counts
    // exactly 65536 and leaves the document alone, so repeated paints do not cut again.
    qsizetype cut = std::max<qsizetype>(bound - 1, 0);
    if (cut > 0 && doc->characterAt(int(cut - 1)).isHighSurrogate())
        --cut;
    cursor.setPosition(int(cut));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(QString(QChar(0x2026)));
    doc->setUndoRedoEnabled(undo);
}

void boundTextView(QWidget *w)
{
    if (auto *edit = qobject_cast<QTextEdit *>(w); edit && edit->isReadOnly())
        cutDocument(edit->document(), textViewBound(edit));
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(w); plain && plain->isReadOnly())
        cutDocument(plain->document(), textViewBound(plain));
}

// The texts of one control, each held to its bound.
void boundWidget(QWidget *w)
{
    if (w->toolTip().size() > kShownChars)
        w->setToolTip(shownText(w->toolTip()));
    if (w->isWindow() && w->windowTitle().size() > kShownChars)
        w->setWindowTitle(shownText(w->windowTitle()));
    if (auto *label = qobject_cast<QLabel *>(w)) {
        boundLabel(label);
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        if (const QString text = button->text(); text.size() > kShownChars)
            button->setText(bounded(button, text));
    } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
        if (const QString title = group->title(); title.size() > kShownChars)
            group->setTitle(bounded(group, title));
    } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (const QString text = tabs->tabText(i); text.size() > kShownChars)
                tabs->setTabText(i, bounded(tabs, text));
            // Tool tips keep the smallest bound even where the control has raised its own.
            if (tabs->tabToolTip(i).size() > kShownChars)
                tabs->setTabToolTip(i, shownText(tabs->tabToolTip(i)));
        }
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        boundComboItems(combo);
    } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
        boundItemView(view);
    } else if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)) {
        boundTextView(w);
    } else if (QWidget *area = w->parentWidget(); area && area->inherits("QAbstractScrollArea")) {
        // A text view paints on its viewport.
        boundTextView(area);
    }
}

} // namespace

QString shownText(const QString &text, qsizetype maxChars)
{
    if (text.size() <= maxChars)
        return text;
    // With maxChars 10, a text of 12 characters becomes 9 and "…". If the ninth is the first half
    // of a surrogate pair it goes too, leaving 8 and "…". A bound of 0 still yields "…" for a text
    // that is not empty.
    qsizetype cut = std::max<qsizetype>(maxChars - 1, 0);
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

QString elided(const QFontMetrics &metrics, const QString &text, Qt::TextElideMode mode, int width)
{
    QString measured = text;
    if (text.size() > kShownChars) {
        // The middle case measures 2048 characters from each end with "…" between them, 4097 in
        // all.
        const qsizetype half = kShownChars / 2;
        switch (mode) {
        case Qt::ElideLeft: measured = text.right(kShownChars); break;
        case Qt::ElideMiddle: measured = text.left(half) + QChar(0x2026) + text.right(half); break;
        default: measured = shownText(text); break;
        }
    }
    return metrics.elidedText(measured, mode, width);
}

void showPlainText(QTextEdit *view, const QString &text)
{
    view->setPlainText(shownText(text, textViewBound(view)));
}

void showPlainText(QPlainTextEdit *view, const QString &text)
{
    view->setPlainText(shownText(text, textViewBound(view)));
}

void appendPlainText(QPlainTextEdit *view, const QString &text)
{
    // What the view holds and the paragraph break before the new one.
    const qsizetype room = textViewBound(view) - view->document()->characterCount();
    // The document's count includes its closing separator, which stands in for the new paragraph
    // break. A view holding 65000 characters counts 65001 and leaves room for 535 of 65536: 65000,
    // the break and 535 fill it exactly.
    if (room <= 0)
        return;
    view->appendPlainText(shownText(text, room));
}

void showHtml(QTextEdit *view, const QString &html)
{
    // Parsed whole, laid out within the bound.
    view->setHtml(html);
    // Cut whether or not the view is read-only, unlike the pass made by boundTextView.
    cutDocument(view->document(), textViewBound(view));
}

void setShownChars(QWidget *widget, qsizetype maxChars)
{
    widget->setProperty(kShownCharsProperty, qlonglong(maxChars));
}

qsizetype shownChars(const QWidget *widget)
{
    bool set = false;
    const qlonglong chars = widget->property(kShownCharsProperty).toLongLong(&set);
    // An unset, unreadable, zero or negative property means the default, so setting 0 takes a
    // raised bound back.
    return set && chars > 0 ? qsizetype(chars) : kShownChars;
}

void boundShownTexts(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::Show:
    case QEvent::Paint:
    case QEvent::ToolTipChange:
    case QEvent::WindowTitleChange:
        if (watched->isWidgetType())
            boundWidget(static_cast<QWidget *>(watched));
        break;
    case QEvent::LayoutRequest:
        // The layout is about to measure the children it holds.
        if (watched->isWidgetType()) {
            boundWidget(static_cast<QWidget *>(watched));
            // Only direct children are visited; deeper ones are bounded through events of their
            // own.
            for (QObject *child : watched->children())
                if (child->isWidgetType())
                    boundWidget(static_cast<QWidget *>(child));
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // A combo box measures every item as its list opens.
        if (auto *combo = qobject_cast<QComboBox *>(watched))
            boundComboItems(combo);
        break;
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
        if (watched->isWidgetType())
            if (QAction *action = static_cast<QActionEvent *>(event)->action())
                boundAction(action);
        break;
    default:
        break;
    }
}

bool ShownTextDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    if (event && view && event->type() == QEvent::ToolTip && index.isValid()) {
        const QVariant tip = index.data(Qt::ToolTipRole);
        // Only an overlong string is handled here; other tips keep Qt's own handling. The cell's
        // rectangle is in viewport coordinates, so the viewport is passed with it, and the tip
        // hides once the cursor leaves the cell.
        if (tip.typeId() == QMetaType::QString && tip.toString().size() > kShownChars) {
            QToolTip::showText(event->globalPos(), shownText(tip.toString()), view->viewport(), option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QString ShownTextDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    // Qt's delegate fills its style option through this method for both painting and size hints,
    // so one override bounds the two alike.
    return shownText(QStyledItemDelegate::displayText(value, locale));
}

} // namespace vorpix::ui
