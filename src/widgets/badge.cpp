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
    const bool neutral = m_tone == Tone::Neutral;
    const Role role = toneRole(m_tone);
    const QString background = neutral ? rgba(activeOverlay()) : rgba(soft(role));
    setStyleSheet(QStringLiteral("#VxBadge { background-color: %1; color: %2; border-radius: 4px; "
                                 "font-size: 11px; font-weight: 500; padding: 0px 8px 0px 8px; }")
                      .arg(background, c(role).name()));
}

} // namespace vorpix::ui
