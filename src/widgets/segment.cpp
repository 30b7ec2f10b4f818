/*
 * Keeps a set of checkable buttons and one current index in step, whichever way the choice is
 * made. Clicks, toggles and program calls meet in setCurrentIndex, which stores the index, checks
 * the button, recolours the icons and signals only a real change. A theme change runs refreshTheme
 * again.
 */
#include "widgets/segment.h"

#include "widgets/qsstemplate.h"
#include "widgets/theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace vorpix::ui {

Segment::Segment(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("VxSegment"));
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(2);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &Segment::setCurrentIndex);
    // A screen reader toggles an item instead of clicking it: that chooses it too.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // A click toggles the button first, so this chooses the item and the clicked signal that
        // follows finds the index unchanged and reports nothing. The comparison with m_current
        // also stops setCurrentIndex's own setChecked from coming back in.
        if (on && id != m_current)
            setCurrentIndex(id);
    });
    refreshTheme();
    subscribeTheme(this, [this] { refreshTheme(); });
}

void Segment::addItem(const QString &text, std::optional<IconFactory::Kind> icon, const char *description)
{
    auto *button = new QPushButton(text, this);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(24);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAccessibleName(text);
    if (description)
        button->setAccessibleDescription(QString::fromLatin1(description));
    if (icon)
        button->setIconSize(QSize(13, 13));
    // The position in m_buttons doubles as the group id. m_icons must grow with every button, with
    // or without an icon, because refreshTheme reads both lists at the same index.
    const int index = m_buttons.size();
    m_buttons.append(button);
    m_icons.append(icon);
    m_group->addButton(button, index);
    m_layout->addWidget(button);
    if (m_current < 0) {
        // Set before setChecked, whose toggle signal would otherwise choose the item a second
        // time.
        m_current = 0;
        button->setChecked(true);
        refreshTheme();
        Q_EMIT currentIndexChanged(0);
    } else {
        refreshTheme();
    }
}

void Segment::setCurrentIndex(int index)
{
    // An index out of range leaves the present choice as it is.
    if (index < 0 || index >= m_buttons.size())
        return;
    const int old = m_current;
    m_current = index;
    m_buttons.at(index)->setChecked(true);
    refreshTheme();
    if (old != index)
        Q_EMIT currentIndexChanged(index);
}

QPushButton *Segment::itemAt(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void Segment::refreshTheme()
{
    QString qss = QssTemplate(R"(
#VxSegment { background-color: @surfaceSunken@; border: 1px solid @border@; border-radius: @radiusControl@px; }
#VxSegment QPushButton { background-color: transparent; border: 1px solid transparent; border-radius: @radiusSm@px; color: @textSecondary@; font-size: @fontSmall@px; padding: 0px @itemPadX@px 0px @itemPadX@px; }
#VxSegment QPushButton:hover { color: @textPrimary@; }
#VxSegment QPushButton:checked { background-color: @surfaceRaised@; border: 1px solid @border@; color: @textPrimary@; }
)")
                      .fillTokens();
    qss.replace(QStringLiteral("@itemPadX@"), QStringLiteral("12"));
    setStyleSheet(qss);
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (!m_icons.at(i))
            continue;
        // An icon is drawn in a fixed colour that the style sheet cannot change, so it is made
        // again after each choice and theme change.
        const QColor color = c(i == m_current ? Role::TextPrimary : Role::TextSecondary);
        m_buttons.at(i)->setIcon(IconFactory::make(*m_icons.at(i), color, 13));
    }
}

} // namespace vorpix::ui
