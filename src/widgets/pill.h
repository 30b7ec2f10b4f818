#pragma once

#include "widgets/iconfactory.h"
#include "widgets/theme.h"

#include <QPushButton>

namespace vorpix::ui {

// The tone's colour role; Neutral has none and uses neutral colours of its own.
Role toneRole(Tone tone);

// A rounded, clickable status label coloured by a semantic tone, with an optional
// leading icon.
class Pill : public QPushButton {
    Q_OBJECT
public:
    explicit Pill(const QString &text = {}, Tone tone = Tone::Neutral, QWidget *parent = nullptr);

    void setTone(Tone tone);
    Tone tone() const { return m_tone; }
    void setLeadingIcon(IconFactory::Kind kind);
    QColor foregroundColor() const;
    void refreshTheme();

private:
    Tone m_tone = Tone::Neutral;
    IconFactory::Kind m_leadingIcon = IconFactory::Square;
    bool m_hasLeadingIcon = false;
};

} // namespace vorpix::ui
