#pragma once

#include "update/updateservice.h"
#include "widgets/iconfactory.h"
#include "widgets/titlebarpill.h"

#include <QColor>

class QLabel;
class QVariantAnimation;

namespace vorpix {

// How the badge's state icon moves.
enum class BadgeMotion : int { Still = 0, Spin = 1, Bounce = 2 };

// A small painted icon of the badge that can turn (spin) or shift (bounce).
class VecIcon : public QWidget {
public:
    explicit VecIcon(QWidget *parent = nullptr);
    IconFactory::Kind kind = IconFactory::Refresh;
    QColor color;
    double angle = 0;
    double offsetY = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The pill at the end of the control center's title bar: "v" and the running version,
// then what the update service is doing (checking, a new version, the download's
// percentage, paused, ready to restart, installing), tinted and animated by phase.
// A click checks for updates when nothing is pending, else opens the update dialog.
class UpdateBadge : public ui::TitlebarPill {
    Q_OBJECT
public:
    // The service defaults to the process-wide one (tests give their own).
    explicit UpdateBadge(QWidget *parent = nullptr, UpdateService *service = nullptr);

    void applyPhase(UpdateService::Phase phase, int percent);
    void refreshFromState();
    void setMotion(BadgeMotion motion);

    UpdateService::Phase phase() const { return m_phase; }
    int percent() const { return m_percent; }
    bool isClickable() const { return m_clickable; }
    BadgeMotion motion() const { return m_motion; }
    QLabel *currentLabel() const { return m_current; }
    QLabel *newLabel() const { return m_new; }
    QLabel *percentLabel() const { return m_percentLabel; }
    VecIcon *stateIcon() const { return m_stateIcon; }
    VecIcon *arrowIcon() const { return m_arrow; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void onHoverChanged(bool hovered) override;

private:
    UpdateService *m_service = nullptr;
    QLabel *m_current = nullptr;
    VecIcon *m_arrow = nullptr;
    VecIcon *m_stateIcon = nullptr;
    QLabel *m_new = nullptr;
    QLabel *m_percentLabel = nullptr;
    QVariantAnimation *m_motionAnimation = nullptr;
    UpdateService::Phase m_phase = UpdateService::Idle;
    int m_percent = -1;
    bool m_clickable = true;
    bool m_accentNeutral = true;
    QColor m_accent;
    BadgeMotion m_motion = BadgeMotion::Still;
};

} // namespace vorpix
