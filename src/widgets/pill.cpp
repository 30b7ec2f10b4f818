/*
 * Draws a label button entirely through its own style sheet, built from the tone and the current
 * theme colours. The constructor, both setters and the theme subscription all lead to
 * refreshTheme(), which reads the stored tone and icon kind, so a setter must store its value
 * before calling it.
 */
#include "widgets/pill.h"

namespace vorpix::ui {

Role toneRole(Tone tone)
{
    switch (tone) {
    case Tone::Brand:
        return Role::BrandText;
    case Tone::Success:
        return Role::Success;
    case Tone::Warning:
        return Role::Warning;
    case Tone::Danger:
        return Role::Danger;
    case Tone::Info:
        return Role::Info;
    case Tone::Ai:
        return Role::Ai;
    case Tone::Neutral:
        break;
    }
    return Role::TextSecondary;
}

Pill::Pill(const QString &text, Tone tone, QWidget *parent)
    : QPushButton(text, parent)
    , m_tone(tone)
{
    // The sheet in refreshTheme() selects by this name; renamed here alone, the pill would lose
    // its styling.
    setObjectName(QStringLiteral("VxPill"));
    // Twice the 11px border-radius of the sheet, which makes the ends half circles; change both
    // together.
    setFixedHeight(22);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFlat(true);
    refreshTheme();
    subscribeTheme(this, [this] { refreshTheme(); });
}

void Pill::setTone(Tone tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    refreshTheme();
}

void Pill::setLeadingIcon(IconFactory::Kind kind)
{
    // The flag is needed because m_leadingIcon starts as Square: without it, a first request for
    // Square would return here and show no icon.
    if (m_hasLeadingIcon && kind == m_leadingIcon)
        return;
    m_leadingIcon = kind;
    m_hasLeadingIcon = true;
    refreshTheme();
    updateGeometry();
}

QColor Pill::foregroundColor() const
{
    return m_tone == Tone::Neutral ? c(toneRole(m_tone)) : onSoft(toneRole(m_tone));
}

void Pill::refreshTheme()
{
    const bool neutral = m_tone == Tone::Neutral;
    const QColor role = foregroundColor();
    const QString background = neutral ? c(Role::SurfaceOverlay).name() : rgba(soft(toneRole(m_tone)));
    const QString border = neutral ? c(Role::Border).name() : role.name();
    const QString hoverBorder = neutral ? borderStrong().name() : role.name();
    const QString hoverText = neutral ? c(Role::TextPrimary).name() : role.name();
    setStyleSheet(QStringLiteral("#VxPill { background-color: %1; color: %2; border: 1px solid %3; "
                                 "border-radius: 11px; font-size: 11px; padding: 0px 8px 0px 8px; }\n"
                                 "#VxPill:hover { border-color: %4; color: %5; }")
                      .arg(background, role.name(), border, hoverBorder, hoverText));
    if (m_hasLeadingIcon) {
        // The icon carries its colour, so it is made again whenever the tone or the theme changes.
        setIcon(IconFactory::make(m_leadingIcon, foregroundColor(), 24));
        setIconSize(QSize(10, 10));
    }
}

} // namespace vorpix::ui
