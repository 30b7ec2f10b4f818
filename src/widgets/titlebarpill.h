#pragma once

#include <QColor>
#include <QFrame>

class QVariantAnimation;

namespace vorpix::ui {

// The rounded status capsule of a title bar. Paints only its capsule: a background
// that reacts to hover, an optional progress fill with a moving shine, an optional
// breathing pulse and an outline in its accent colour. Subclasses put labels inside.
class TitlebarPill : public QFrame {
    Q_OBJECT
public:
    enum class Emphasis : int { Normal = 0, Strong = 1, Breathing = 2 };
    Q_ENUM(Emphasis)
    enum class Fill : int { None = 0, Active = 1, Paused = 2 };
    Q_ENUM(Fill)

    explicit TitlebarPill(QWidget *parent = nullptr);

    void setAccent(const QColor &accent, bool neutral);
    void setEmphasis(Emphasis emphasis);
    void setProgressFill(Fill fill, double fraction);

    Emphasis emphasis() const { return m_emphasis; }
    Fill fill() const { return m_fill; }
    double shownFraction() const { return m_shownFraction; }
    double breath() const { return m_breath; }
    bool isHovered() const { return m_hovered; }
    bool isShineRunning() const;
    // The fill's target while it animates (the shown fraction otherwise).
    double targetFraction() const;

protected:
    virtual void onHoverChanged(bool hovered);
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void syncBreathing();
    void syncShine();

    QColor m_accent;
    bool m_neutral = true;
    bool m_hovered = false;
    Emphasis m_emphasis = Emphasis::Normal;
    QVariantAnimation *m_breathing = nullptr;
    double m_breath = 0.0;
    Fill m_fill = Fill::None;
    double m_shownFraction = 0.0;
    QVariantAnimation *m_fillAnimation = nullptr;
    QVariantAnimation *m_shineAnimation = nullptr;
    double m_shine = 0.0;
};

} // namespace vorpix::ui
