#include "widgets/badge.h"

#include "widgets/pill.h"

namespace vorpix::ui {

Badge::Badge(const QString &text, Tone tone, QWidget *parent)
    : QLabel(text, parent)
    , m_tone(tone)
{
    setObjectName(QStringLiteral("VxBadge"));
    setAlignment(Qt::AlignCenter);
    setFixedHeight(18);
    refreshTheme();
    subscribeTheme(this, [this] { refreshTheme(); });
}

void Badge::setTone(Tone tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    refreshTheme();
}

void Badge::refreshTheme()
{
    const Role role = toneRole(m_tone);
    // A tone without a colour of its own (neutral, or one this build does not know)
    // sits on the plain overlay.
    const bool neutral = role == Role::TextSecondary;
    const QColor fill = neutral ? activeOverlay() : soft(role);
    setStyleSheet(QStringLiteral("#VxBadge { background-color: %1; color: %2; border-radius: 4px; "
                                 "font-size: 11px; font-weight: 500; padding: 0px 8px 0px 8px; }")
                      .arg(rgba(fill), readableOnFill(c(role), fill).name()));
}

} // namespace vorpix::ui
