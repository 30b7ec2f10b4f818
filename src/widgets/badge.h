#pragma once

#include "widgets/theme.h"

#include <QLabel>

namespace vorpix::ui {

// A compact, non-interactive status label coloured by a semantic tone.
class Badge : public QLabel {
    Q_OBJECT
public:
    explicit Badge(const QString &text = {}, Tone tone = Tone::Neutral, QWidget *parent = nullptr);

    void setTone(Tone tone);
    Tone tone() const { return m_tone; }
    void refreshTheme();

private:
    Tone m_tone = Tone::Neutral;
};

} // namespace vorpix::ui
