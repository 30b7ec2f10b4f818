#include "widgets/accessiblenames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <algorithm>

namespace vorpix::ui {

namespace {

// The texts this file set, kept beside them: a name or description that still reads so
// follows its source, one someone else gave since (or before) is never replaced.
constexpr char kNameFromLabel[] = "vxNameFromLabel";
constexpr char kDescriptionFromLabel[] = "vxDescriptionFromLabel";
// The label a description was made of, and what the control holds (a key field's keys),
// heard after it.
constexpr char kDescribedLabel[] = "vxDescribedLabel";
constexpr char kSpokenValue[] = "vxSpokenValue";

// How far up the label of a control is looked for: a form row holds its label and its
// control in columns of their own.
constexpr int kLabelDepth = 4;

QString spokenText(QString text)
{
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    // Mnemonic marks ("&Save", "R&&D") are not read.
    QString unmarked;
    unmarked.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size() && text[i + 1] != u'\n' && text[i + 1] != u'\r')
            ++i;
        unmarked.append(text[i]);
    }
    text = unmarked.simplified();
    while (text.endsWith(u':') || text.endsWith(QChar(0xFF1A)))
        text.chop(1);
    return text.trimmed();
}

bool hasWords(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

const QLabel *buddyLabelOf(const QWidget *widget)
{
    int depth = 0;
    for (const QWidget *up = widget->parentWidget(); up && depth < kLabelDepth; up = up->parentWidget(), ++depth) {
        for (const QLabel *label : up->findChildren<QLabel *>()) {
            if (label->buddy() == widget)
                return label;
        }
        if (up->isWindow())
            break;
    }
    return nullptr;
}

// The layout that holds `widget` itself, among those of its parent.
QLayout *layoutHolding(QLayout *layout, const QWidget *widget)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *inner = layoutHolding(layout->itemAt(i)->layout(), widget))
            return inner;
    }
    return nullptr;
}

QLabel *textLabel(QLayoutItem *item)
{
    auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return label && !label->text().trimmed().isEmpty() && label->pixmap().isNull() ? label : nullptr;
}

// The label a form lays out before `widget`: the field's label of a form layout, the
// cell to its left in a grid, the item before it in a row.
QLabel *labelBeside(const QWidget *widget)
{
    QLayout *layout = widget->parentWidget() ? layoutHolding(widget->parentWidget()->layout(), widget) : nullptr;
    if (!layout)
        return nullptr;
    const int at = layout->indexOf(widget);
    if (auto *form = qobject_cast<QFormLayout *>(layout))
        return qobject_cast<QLabel *>(form->labelForField(const_cast<QWidget *>(widget)));
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        for (int c = column - 1; c >= 0; --c) {
            if (QLayoutItem *item = grid->itemAtPosition(row, c))
                return textLabel(item);
        }
        return nullptr;
    }
    auto *row = qobject_cast<QBoxLayout *>(layout);
    if (!row || (row->direction() != QBoxLayout::LeftToRight && row->direction() != QBoxLayout::RightToLeft))
        return nullptr;
    for (int i = at - 1; i >= 0; --i) {
        QLayoutItem *item = row->itemAt(i);
        if (item->spacerItem())
            continue;
        return textLabel(item);
    }
    return nullptr;
}

} // namespace

bool looksLikeId(const QString &text)
{
    // Matched by hand: a regular expression here would keep the expression engine
    // resident in the tray for the names of the first windows.
    const QString t = text.trimmed();
    const auto lower = [](QChar c) { return c >= u'a' && c <= u'z'; };
    const auto upper = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto joiner = [](QChar c) { return c == u'-' || c == u'_' || c == u'.'; };
    if (t.isEmpty() || !lower(t[0]))
        return false;
    qsizetype i = 1;
    while (i < t.size() && (lower(t[i]) || digit(t[i])))
        ++i;
    if (i == t.size())
        return false;
    if (upper(t[i])) {
        // Camel case: lower-case letters only up to the first capital.
        for (qsizetype k = 0; k < i; ++k) {
            if (!lower(t[k]))
                return false;
        }
        return std::all_of(t.cbegin() + i, t.cend(), [&](QChar c) { return lower(c) || upper(c) || digit(c); });
    }
    // Joined: every joiner is followed by at least one letter or digit of either case.
    while (i < t.size()) {
        if (!joiner(t[i++]))
            return false;
        const qsizetype start = i;
        while (i < t.size() && (lower(t[i]) || upper(t[i]) || digit(t[i])))
            ++i;
        if (i == start)
            return false;
    }
    return true;
}

bool takesInput(const QWidget *widget)
{
    if (!widget || widget->isWindow())
        return false;
    const QWidget *parent = widget->parentWidget();
    // The parts of a composite control are spoken as the control.
    if (qobject_cast<const QLineEdit *>(widget)
        && (qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent)))
        return false;
    // A table's header is read by its sections, a tab bar by its tabs.
    if (qobject_cast<const QScrollBar *>(widget) || qobject_cast<const QTabBar *>(widget) || qobject_cast<const QTabBar *>(parent)
        || qobject_cast<const QHeaderView *>(widget))
        return false;
    if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QAbstractItemView *>(widget))
        return true;
    if (auto *rich = qobject_cast<const QTextEdit *>(widget))
        return !rich->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractScrollArea *>(widget))
        return false;
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

QString visibleLabel(const QWidget *widget)
{
    if (!widget)
        return {};
    if (const QLabel *label = buddyLabelOf(widget)) {
        const QString text = spokenText(label->text());
        if (!text.isEmpty())
            return text;
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(widget); button && hasWords(button->text()))
        return spokenText(button->text());
    const QString tip = spokenText(widget->toolTip());
    if (!tip.isEmpty())
        return tip;
    // The toolkit's button that empties a field shows only its sign.
    if (widget->inherits("QLineEditIconButton"))
        return QCoreApplication::translate("vorpix::ui", "清空");
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return spokenText(edit->placeholderText());
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return spokenText(combo->placeholderText());
    if (auto *rich = qobject_cast<const QTextEdit *>(widget))
        return spokenText(rich->placeholderText());
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return spokenText(plain->placeholderText());
    return {};
}

namespace {

// Describes `widget` by `label` and what it holds, unless someone else gave it a
// description.
void describeBy(QWidget *widget, const QString &label)
{
    QStringList parts;
    for (const QString &part : {label, widget->property(kSpokenValue).toString()}) {
        if (!part.isEmpty())
            parts << part;
    }
    const QString text = parts.join(QStringLiteral(" · "));
    const QString description = widget->accessibleDescription();
    if (text.isEmpty() || (!description.isEmpty() && description != widget->property(kDescriptionFromLabel).toString()))
        return;
    if (description != text)
        widget->setAccessibleDescription(text);
    widget->setProperty(kDescriptionFromLabel, text);
    widget->setProperty(kDescribedLabel, label);
}

} // namespace

void nameForReaders(QWidget *widget)
{
    if (!takesInput(widget))
        return;
    const QString name = widget->accessibleName();
    // A control that says nothing readable of its own is named by the label a form lays
    // out before it, which becomes its buddy (and gives it its mnemonic).
    auto *own = qobject_cast<QAbstractButton *>(widget);
    if ((name.isEmpty() || looksLikeId(name)) && !(own && hasWords(own->text())) && !buddyLabelOf(widget)) {
        if (QLabel *label = labelBeside(widget); label && !label->buddy())
            label->setBuddy(widget);
    }
    const bool ownName = !name.isEmpty() && name == widget->property(kNameFromLabel).toString();
    // A button with a text of its own is named by it (and follows it); the label of its
    // row says what it belongs to. A text of signs alone ("+", "‹", "✕") names nothing.
    auto *button = qobject_cast<QAbstractButton *>(widget);
    if (button && !ownName && name.isEmpty() && hasWords(button->text())) {
        if (const QLabel *row = buddyLabelOf(widget))
            describeBy(widget, spokenText(row->text()));
        return;
    }
    const QString label = visibleLabel(widget);
    if (label.isEmpty() || looksLikeId(label))
        return;
    if (name.isEmpty() || ownName) {
        if (name != label)
            widget->setAccessibleName(label);
        widget->setProperty(kNameFromLabel, label);
        return;
    }
    // An id stays the name, for those who find the control by it.
    if (looksLikeId(name))
        describeBy(widget, label);
}

void setSpokenValue(QWidget *widget, const QString &value)
{
    widget->setProperty(kSpokenValue, value);
    describeBy(widget, widget->property(kDescribedLabel).toString());
}

bool nameForReadersOn(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Show || event->type() == QEvent::ToolTipChange) && watched->isWidgetType())
        nameForReaders(static_cast<QWidget *>(watched));
    return false;
}

} // namespace vorpix::ui
