/*
 * Builds an inline notice from an icon, a column of wrapping labels and a row of action widgets.
 * The kind picks both a colour role and a default icon, and refreshTheme() turns these into a
 * pixmap and a style sheet. Setters that change the look store the new value and call
 * refreshTheme(), which is also handed to subscribeTheme(). The text column reports a height that
 * depends on its width, and refreshTheme() gives it the width cap that its size hint relies on.
 */
#include "widgets/banner.h"

#include "widgets/theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vorpix::ui {

namespace {

Role roleOf(Banner::Kind kind)
{
    switch (kind) {
    case Banner::Kind::Success:
        return Role::Success;
    case Banner::Kind::Warning:
        return Role::Warning;
    case Banner::Kind::Danger:
        return Role::Danger;
    case Banner::Kind::Ai:
        return Role::Ai;
    case Banner::Kind::Info:
        break;
    }
    // Reached for Info, and also for a number outside the enum cast to Kind.
    return Role::Info;
}

IconFactory::Kind defaultIcon(Banner::Kind kind)
{
    switch (kind) {
    case Banner::Kind::Success:
        return IconFactory::Check;
    case Banner::Kind::Warning:
        return IconFactory::TriangleAlert;
    case Banner::Kind::Danger:
        return IconFactory::Close;
    case Banner::Kind::Ai:
        return IconFactory::Sparkles;
    case Banner::Kind::Info:
        break;
    }
    return IconFactory::Info;
}

} // namespace

QSize Banner::TextColumn::sizeHint() const
{
    if (maxTextWidth <= 0)
        return QWidget::sizeHint();
    int height = heightForWidth(maxTextWidth);
    // A layout with no height for this width reports -1, so the ordinary hint supplies the height
    // instead.
    if (height < 1)
        height = QWidget::sizeHint().height();
    return {maxTextWidth, height};
}

QSize Banner::TextColumn::minimumSizeHint() const
{
    if (!layout())
        return {0, 0};
    // The zero width lets a parent layout squeeze the column and wrap its text, while the height
    // still keeps the labels from being cut below their minimum.
    return {0, layout()->minimumSize().height()};
}

int Banner::TextColumn::heightForWidth(int width) const
{
    if (!layout())
        return QWidget::heightForWidth(width);
    return layout()->totalHeightForWidth(width);
}

bool Banner::TextColumn::hasHeightForWidth() const
{
    return true;
}

Banner::Banner(Kind kind, QWidget *parent)
    : QFrame(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("VxBanner"));
    setAttribute(Qt::WA_StyledBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Layouts consult heightForWidth() only when the size policy carries this flag, so the banner,
    // the column and both labels all need it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("VxBannerIcon"));
    m_icon->setFixedSize(16, 16);
    row->addWidget(m_icon, 0, Qt::AlignTop);

    m_column = new TextColumn(this);
    m_column->setSizePolicy(policy);
    auto *texts = new QVBoxLayout(m_column);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    QSizePolicy labelPolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    labelPolicy.setHeightForWidth(true);
    m_title = new QLabel(m_column);
    m_title->setObjectName(QStringLiteral("VxBannerTitle"));
    m_title->setWordWrap(true);
    m_title->setSizePolicy(labelPolicy);
    // Hidden until setTitle() gets a non-empty text, so an untitled banner keeps no line or
    // spacing for it.
    m_title->hide();
    m_text = new QLabel(m_column);
    m_text->setObjectName(QStringLiteral("VxBannerText"));
    m_text->setWordWrap(true);
    m_text->setSizePolicy(labelPolicy);
    texts->addWidget(m_title);
    texts->addWidget(m_text);
    row->addWidget(m_column);
    // Takes the width left over once the column reaches its cap, which pushes the actions to the
    // right edge.
    row->addStretch(1);

    m_actions = new QHBoxLayout;
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(8);
    row->addLayout(m_actions);
    row->setAlignment(m_actions, Qt::AlignTop);

    refreshTheme();
    subscribeTheme(this, [this] { refreshTheme(); });
}

void Banner::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
}

void Banner::setText(const QString &text)
{
    m_text->setText(text);
}

void Banner::addAction(QWidget *widget)
{
    if (!widget)
        return;
    widget->setParent(this);
    QSizePolicy policy = widget->sizePolicy();
    // Makes the size hint the widest the widget may get, so spare width is not given to an action.
    // The vertical policy stays as the caller set it.
    policy.setHorizontalPolicy(QSizePolicy::Maximum);
    widget->setSizePolicy(policy);
    m_actions->addWidget(widget);
}

void Banner::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    refreshTheme();
}

void Banner::setIcon(std::optional<IconFactory::Kind> icon)
{
    if (icon == m_iconOverride)
        return;
    m_iconOverride = icon;
    refreshTheme();
}

void Banner::refreshTheme()
{
    const Role role = roleOf(m_kind);

    // The cap is 72 digit widths: with a digit 7 pixels wide, the column may grow to 504 pixels.
    const int maxWidth = 72 * QFontMetrics(m_text->font()).horizontalAdvance(QLatin1Char('0'));
    if (maxWidth != m_column->maxTextWidth) {
        m_column->maxTextWidth = maxWidth;
        // A width of 0 means no limit here as in sizeHint(); passing it on directly would collapse
        // the column.
        m_column->setMaximumWidth(maxWidth > 0 ? maxWidth : QWIDGETSIZE_MAX);
        m_column->updateGeometry();
    }

    // An override outlives setKind(): the icon shape stays, while its colour still follows the new
    // kind.
    const IconFactory::Kind icon = m_iconOverride.value_or(defaultIcon(m_kind));
    m_icon->setPixmap(IconFactory::make(icon, c(role), 16).pixmap(QSize(16, 16), devicePixelRatioF()));

    // The rules find their targets by object name, so these names must match the ones set in the
    // constructor.
    setStyleSheet(QStringLiteral("#VxBanner { background-color: %1; border: 1px solid transparent; "
                                 "border-radius: 8px; }\n"
                                 "#VxBannerTitle { color: %2; font-size: 13px; font-weight: 500; }\n"
                                 "#VxBannerText { color: %3; font-size: 12px; }")
                      .arg(rgba(soft(role)), c(Role::TextPrimary).name(), c(Role::TextSecondary).name()));
}

} // namespace vorpix::ui
