#pragma once

#include <QPushButton>

class QVariantAnimation;

namespace vorpix::ui {

// An on/off toggle: a rounded track with a knob that slides with a short spring.
// The checked state is the truth; the knob position only drives the painting.
class Switch : public QPushButton {
    Q_OBJECT
public:
    explicit Switch(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QColor trackColor() const;
    static QColor offEdgeColor();
    QColor knobColor() const;
    double knobPosition() const { return m_knob; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_knob = 0.0;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace vorpix::ui
