/*
 * Stacks an icon, title, text, action row and footnote in a centred column and styles them from
 * theme tokens. The constructor builds the widgets first, then calls refreshTheme() and subscribes
 * it to later theme changes. Wrapping widths depend on the fonts the style sheet sets, so text
 * setters, width changes and theme refreshes all end in fitText().
 */
#include "widgets/empty.h"

#include "widgets/qsstemplate.h"
#include "widgets/theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vorpix::ui {

Empty::Empty(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VxEmpty"));
    // A QWidget subclass needs this attribute for its style sheet background to be painted.
    setAttribute(Qt::WA_StyledBackground);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 48, 16, 48);
    column->setSpacing(8);
    // Equal stretches above and below the content keep it vertically centred.
    column->addStretch(1);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("VxEmptyIcon"));
    m_icon->setFixedSize(44, 44);
    m_icon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("VxEmptyTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("VxEmptyText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    column->addWidget(m_text, 0, Qt::AlignHCenter);

    m_actionsHost = new QWidget(this);
    m_actions = new QHBoxLayout(m_actionsHost);
    m_actions->setContentsMargins(0, 4, 0, 0);
    m_actions->setSpacing(8);
    // Hidden until addAction() shows it, so an empty row takes no room in the column.
    m_actionsHost->hide();
    column->addWidget(m_actionsHost, 0, Qt::AlignHCenter);

    m_footnote = new QLabel(this);
    m_footnote->setObjectName(QStringLiteral("VxEmptyFootnote"));
    m_footnote->setAlignment(Qt::AlignCenter);
    m_footnote->setWordWrap(true);
    m_footnote->hide();
    column->addWidget(m_footnote, 0, Qt::AlignHCenter);

    column->addStretch(1);

    refreshTheme();
    subscribeTheme(this, [this] { refreshTheme(); });
}

void Empty::setTitle(const QString &title)
{
    m_title->setText(title);
}

void Empty::setText(const QString &text)
{
    m_text->setText(text);
    fitText(m_text);
}

void Empty::setFootnote(const QString &footnote)
{
    m_footnote->setText(footnote);
    fitText(m_footnote);
    m_footnote->setVisible(!footnote.isEmpty());
}

void Empty::setTextWidth(int pixels)
{
    // A negative width becomes 0, which fitText() reads as no host limit.
    m_textWidth = std::max(0, pixels);
    fitText(m_text);
    fitText(m_footnote);
}

void Empty::fitText(QLabel *label)
{
    if (label->text().isEmpty())
        return;
    // With a digit 7 pixels wide, 46 of them make 322: a host limit of 200 gives 200, while a
    // limit of 400 or 0 gives 322.
    const int chars = 46 * QFontMetrics(label->font()).horizontalAdvance(QLatin1Char('0'));
    fitWrappedLabelToWidth(label, m_textWidth > 0 ? std::min(m_textWidth, chars) : chars);
}

void Empty::addAction(QWidget *widget)
{
    if (!widget)
        return;
    // The action row becomes the widget's parent and so deletes it along with itself.
    widget->setParent(m_actionsHost);
    m_actions->addWidget(widget);
    m_actionsHost->show();
}

void Empty::setIcon(IconFactory::Kind kind)
{
    m_kind = kind;
    // The pixmap is drawn only in refreshTheme(), so a new kind shows through a full refresh.
    refreshTheme();
}

void Empty::refreshTheme()
{
    // The screen's pixel ratio is read at each refresh, so the 22-pixel icon is rendered at the
    // density in force then.
    const qreal dpr = devicePixelRatioF();
    m_icon->setPixmap(IconFactory::make(m_kind, c(Role::TextSecondary), 22).pixmap(QSize(22, 22), dpr));
    setStyleSheet(QssTemplate(R"(
#VxEmpty { background-color: transparent; }
#VxEmptyIcon { background-color: @surfaceOverlay@; border-radius: @radiusPanel@px; }
#VxEmptyTitle { color: @textPrimary@; font-size: @fontMedium@px; font-weight: 500; }
#VxEmptyText { color: @textSecondary@; font-size: @fontSmall@px; }
#VxEmptyFootnote { color: @textSecondary@; font-size: @fontCaption@px; }
)")
                      .fillTokens());
    // The style sheet sets the texts' fonts: they are measured again.
    fitText(m_text);
    fitText(m_footnote);
}

} // namespace vorpix::ui
