/*
 * Builds a settings row from a text column and a host for controls, then keeps three things
 * current through separate steps. refitText() limits the widths in the text column, applyLayout()
 * puts the two parts beside or under each other, and refreshTheme() writes the style sheet and
 * then refits. Setters store their value and run the step it affects; those for width, layout,
 * highlight and divider return early when nothing changes.
 */
#include "widgets/formrow.h"

#include "widgets/accessiblenames.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vorpix::ui {

namespace {

// In force while m_textColumnCh is zero or less. With a digit 7 px wide the column is 62 * 7 = 434
// px.
constexpr int kDefaultColumnCh = 62;

// Measures the application font, not a label's, so rows with the same character count get the same
// width whatever their own style. The 13 px match the label size in setLabelFonts().
int zeroAdvance13()
{
    QFont font = QApplication::font();
    font.setPixelSize(13);
    return QFontMetrics(font).horizontalAdvance(QLatin1Char('0'));
}

} // namespace

FormRow::FormRow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VxFormRow"));
    // A plain QWidget subclass does not paint a style sheet's background or border without this
    // attribute, and the highlight and divider are drawn that way.
    setAttribute(Qt::WA_StyledBackground);

    m_rootLayout = new QVBoxLayout(this);
    m_rootLayout->setContentsMargins(0, 12, 0, 12);
    m_rootLayout->setSpacing(8);
    m_rowLayout = new QHBoxLayout;
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(16);
    m_rootLayout->addLayout(m_rowLayout);

    m_textColumn = new QWidget(this);
    m_textLayout = new QVBoxLayout(m_textColumn);
    m_textLayout->setContentsMargins(0, 0, 0, 0);
    m_textLayout->setSpacing(2);

    m_label = new QLabel(m_textColumn);
    m_label->setObjectName(QStringLiteral("VxFormRowLabel"));
    m_label->setWordWrap(true);
    m_textLayout->addWidget(m_label);
    m_hint = new QLabel(m_textColumn);
    m_hint->setObjectName(QStringLiteral("VxFormRowHint"));
    m_hint->setWordWrap(true);
    m_hint->hide();
    // The hint has to stay last in this layout: addTextExtra() inserts just before the last entry.
    m_textLayout->addWidget(m_hint);
    setLabelFonts();

    m_controlHost = new QWidget(this);
    m_controlLayout = new QHBoxLayout(m_controlHost);
    m_controlLayout->setContentsMargins(0, 0, 0, 0);
    m_controlLayout->setSpacing(8);
    m_controlHost->hide();

    // Both columns and their labels must exist by now, since applyLayout() places them and
    // refreshTheme() ends by refitting the labels.
    applyLayout();
    refreshTheme();
    subscribeTheme(this, [this] { refreshTheme(); });
}

FormRow::FormRow(const QString &label, const QString &hint, QWidget *parent)
    : FormRow(parent)
{
    setLabel(label);
    setHint(hint);
}

void FormRow::setLabelFonts()
{
    QFont labelFont = m_label->font();
    labelFont.setPixelSize(13);
    m_label->setFont(labelFont);
    QFont hintFont = m_hint->font();
    hintFont.setPixelSize(11);
    m_hint->setFont(hintFont);
}

void FormRow::setLabel(const QString &label)
{
    m_label->setText(label);
    refitText();
}

void FormRow::setHint(const QString &hint)
{
    m_hint->setText(hint);
    // An empty hint is hidden, so it takes neither a line nor the spacing above it.
    m_hint->setVisible(!hint.isEmpty());
    refitText();
}

QString FormRow::labelText() const
{
    return m_label->text();
}

QString FormRow::hintText() const
{
    return m_hint->text();
}

void FormRow::setTextColumnCh(int ch)
{
    if (ch == m_textColumnCh)
        return;
    m_textColumnCh = ch;
    refitText();
}

void FormRow::setLayoutMode(Layout layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    applyLayout();
}

void FormRow::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    refreshTheme();
}

void FormRow::setDivider(bool divider)
{
    if (divider == m_divider)
        return;
    m_divider = divider;
    refreshTheme();
}

void FormRow::addControl(QWidget *widget)
{
    if (!widget)
        return;
    widget->setParent(m_controlHost);
    m_controlLayout->addWidget(widget, 0);
    m_controlHost->show();
    // The row's label names its first control for screen readers (and its mnemonic).
    if (!m_label->buddy()) {
        // The control itself is preferred, then the first of its descendants that takes input. If
        // none does, the label stays without a buddy and the next control added may claim it.
        QWidget *named = takesInput(widget) ? widget : nullptr;
        for (QWidget *inner : widget->findChildren<QWidget *>()) {
            if (!named && takesInput(inner))
                named = inner;
        }
        if (named)
            m_label->setBuddy(named);
    }
}

void FormRow::addTextExtra(QWidget *widget)
{
    if (!widget)
        return;
    widget->setParent(m_textColumn);
    // Extras keep their order of adding between label and hint: with only those two the index is
    // 1, for the next extra it is 2.
    m_textLayout->insertWidget(m_textLayout->count() - 1, widget);
    // refitText() walks these plain pointers, so an extra must not be deleted while the row is
    // still in use.
    m_extras.append(widget);
    refitText();
}

// Matches rows that keep the default count; a row given its own through setTextColumnCh() has a
// different width.
int FormRow::textColumnWidth()
{
    return kDefaultColumnCh * zeroAdvance13();
}

void FormRow::refitText()
{
    const int ch = m_textColumnCh > 0 ? m_textColumnCh : kDefaultColumnCh;
    const int width = zeroAdvance13() * ch;
    fitWrappedLabelToWidth(m_label, width);
    fitWrappedLabelToWidth(m_hint, width);
    for (QWidget *extra : std::as_const(m_extras)) {
        auto *label = qobject_cast<QLabel *>(extra);
        if (label && label->wordWrap())
            fitWrappedLabelToWidth(label, width);
        else
            extra->setMaximumWidth(width);
    }
    // The column has stretch 1 in the row, so this cap is what stops it from taking more than its
    // measured width.
    m_textColumn->setMaximumWidth(width);
}

// Can run again at any time: only layout items are deleted, while the widgets remain children of
// the row and are added anew.
void FormRow::applyLayout()
{
    while (QLayoutItem *item = m_rowLayout->takeAt(0))
        delete item;
    // Entry 0 is m_rowLayout, which is emptied above but kept; whatever follows it is the control
    // host of a stacked row.
    while (m_rootLayout->count() > 1)
        delete m_rootLayout->takeAt(m_rootLayout->count() - 1);

    m_rowLayout->addWidget(m_textColumn, 1);
    if (m_layout == Layout::Inline) {
        m_rowLayout->addWidget(m_controlHost, 0);
        m_rowLayout->addStretch(0);
        // Beside the text the host keeps to its hinted width; stacked, it may use the full row.
        m_controlHost->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    } else {
        m_rowLayout->addStretch(0);
        m_rootLayout->addWidget(m_controlHost);
        m_controlHost->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // A host without controls stays hidden, so a stacked row gets no empty gap below its text.
    m_controlHost->setVisible(m_controlLayout->count() > 0);
}

void FormRow::refreshTheme()
{
    const QString background = m_highlighted ? rgba(soft(Role::BrandFill)) : QStringLiteral("transparent");
    const QString divider = m_divider ? QStringLiteral("border-top: 1px solid %1;").arg(rgba(c(Role::BorderSubtle)))
                                      : QStringLiteral("border: none;");
    // The markers are filled by argument order, not by where they stand: %1 is the divider, %2 and
    // %3 the text colours, %4 the background.
    setStyleSheet(QStringLiteral("#VxFormRow { background-color: %4; %1 }\n"
                                 "#VxFormRowLabel { color: %2; }\n"
                                 "#VxFormRowHint  { color: %3; }")
                      .arg(divider, c(Role::TextPrimary).name(), c(Role::TextSecondary).name(), background));
    // The new style sheet restyles the labels, so their widths are settled again after it.
    refitText();
}

} // namespace vorpix::ui
