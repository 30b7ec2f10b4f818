/*
 * Draws the update pill in the title bar and keeps it in step with the update service. Phase
 * signals, theme changes and hover changes all end in applyPhase, which picks one row of looks for
 * the phase and hands it to the labels, icons, fill, cursor and motion. setMotion runs a looping
 * animation that writes the state icon's angle or offset, and the icon reads them when it paints.
 * A left click acts on the phase stored by the last applyPhase.
 */
#include "update/updatebadge.h"

#include "update/updatedialog.h"
#include "widgets/theme.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace vorpix {

VecIcon::VecIcon(QWidget *parent) : QWidget(parent), color(ui::c(ui::Role::TextSecondary))
{
    // Presses on the icon have to reach the badge, which handles the click for the whole pill.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The fields read here are public and have no setters, so whoever changes one has to call update()
// to make it show.
void VecIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    // Shifted before it is turned, so the offset stays vertical on screen whatever the angle.
    if (std::abs(offsetY) > 1e-12)
        p.translate(0, offsetY);
    if (std::abs(angle) > 1e-12) {
        // Turns about the middle: move the origin there, rotate, move it back. For the 13-pixel
        // state icon the pivot is at 7, 7.
        p.translate(w / 2 + 0.5, h / 2 + 0.5);
        p.rotate(angle);
        p.translate(-(w / 2 + 0.5), -(h / 2 + 0.5));
    }
    IconFactory::make(kind, color, 24).paint(&p, rect(), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

UpdateBadge::UpdateBadge(QWidget *parent, UpdateService *service)
    : ui::TitlebarPill(parent), m_service(service ? service : &UpdateService::instance())
{
    setObjectName(QStringLiteral("UpdateBadge"));
    setAccessibleName(QStringLiteral("update-badge"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(9, 0, 10, 0);
    row->setSpacing(4);
    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("UpdateBadgeCur"));
    m_arrow = new VecIcon(this);
    m_arrow->setFixedSize(12, 12);
    m_arrow->hide();
    m_stateIcon = new VecIcon(this);
    m_stateIcon->setFixedSize(13, 13);
    m_new = new QLabel(this);
    m_new->setObjectName(QStringLiteral("UpdateBadgeNew"));
    m_new->setTextFormat(Qt::PlainText);
    m_new->hide();
    m_percentLabel = new QLabel(this);
    m_percentLabel->setObjectName(QStringLiteral("UpdateBadgePct"));
    m_percentLabel->hide();
    for (QWidget *w : {static_cast<QWidget *>(m_current), static_cast<QWidget *>(m_arrow),
                       static_cast<QWidget *>(m_stateIcon), static_cast<QWidget *>(m_new),
                       static_cast<QWidget *>(m_percentLabel)})
        row->addWidget(w);
    m_percentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The pill keeps its width while the percentage grows.
    m_percentLabel->setMinimumWidth(m_percentLabel->fontMetrics().horizontalAdvance(QStringLiteral("100%")));

    m_motionAnimation = new QVariantAnimation(this);
    // Loops without end; a stop comes from setMotion.
    m_motionAnimation->setLoopCount(-1);

    connect(m_service, &UpdateService::phaseChanged, this, &UpdateBadge::applyPhase);
    // The colours are read inside applyPhase, so a new theme needs another pass through it.
    ui::subscribeTheme(this, [this] { applyPhase(m_phase, -1); });
    // The service may be past Idle when the badge is built, so its phase is shown now and not at
    // the next signal.
    applyPhase(m_service->phase(), -1);
    // Put off until the event loop runs, after the constructor has returned. The service is the
    // timer's context and the badge is not captured, so the check is dropped if the service goes
    // first and does not depend on the badge.
    if (m_service->phase() == UpdateService::Idle)
        QTimer::singleShot(0, m_service, [service = m_service] { service->checkAutomatically(); });
}

void UpdateBadge::refreshFromState()
{
    applyPhase(m_phase, -1);
}

// A percent below 0 means "no news" and keeps the last value: after Downloading with 42, a call
// with Paused and -1 still shows 42%.
void UpdateBadge::applyPhase(UpdateService::Phase phase, int percent)
{
    m_phase = phase;
    if (percent >= 0)
        m_percent = percent;
    const QString running = UpdateService::currentVersion();
    const QString latest = m_service->latestVersion();
    const QColor secondary = ui::c(ui::Role::TextSecondary);

    // What one phase looks like. The rows below are filled by position, so a member added or moved
    // here changes all of them.
    struct Row {
        QColor accent;
        IconFactory::Kind icon;
        bool showNew;
        QString newText;
        QString percentText;
        QString tooltip;
        bool clickable;
        BadgeMotion motion;
        Emphasis emphasis;
        Fill fill;
    };
    const double fraction = m_percent >= 0 ? m_percent / 100.0 : 0.0;
    Row r{};
    switch (phase) {
    case UpdateService::Checking:
        r = {secondary, IconFactory::Refresh, false, {}, {}, tr("正在检查更新…"), false, BadgeMotion::Spin,
             Emphasis::Normal, Fill::None};
        break;
    case UpdateService::Available:
        r = {ui::c(ui::Role::Success), IconFactory::Download, true,
             latest.isEmpty() ? tr("新版本") : QStringLiteral("v") + latest, {},
             latest.isEmpty() ? tr("发现新版本，点击查看更新内容")
                              : tr("发现新版本 v%1，点击查看更新内容").arg(latest),
             true, BadgeMotion::Still, Emphasis::Strong, Fill::None};
        break;
    case UpdateService::Downloading:
        r = {ui::c(ui::Role::Success), IconFactory::Download, true, QStringLiteral("v") + latest,
             m_percent >= 0 ? QStringLiteral("%1%").arg(m_percent) : QStringLiteral("…"),
             tr("正在下载新版本 v%1，点击查看进度").arg(latest), true, BadgeMotion::Bounce, Emphasis::Strong,
             Fill::Active};
        break;
    case UpdateService::Paused:
        r = {ui::c(ui::Role::Success), IconFactory::Download, true, QStringLiteral("v") + latest,
             m_percent >= 0 ? tr("已暂停 %1%").arg(m_percent) : tr("已暂停"),
             tr("新版本 v%1 下载已暂停，点击继续").arg(latest), true, BadgeMotion::Still, Emphasis::Strong, Fill::Paused};
        break;
    case UpdateService::Ready:
        r = {ui::c(ui::Role::Info), IconFactory::CircleCheckBig, true, tr("v%1 · 重启").arg(latest), {},
             tr("新版本 v%1 已下载，点击查看更新内容并重启").arg(latest), true, BadgeMotion::Still,
             Emphasis::Breathing, Fill::None};
        break;
    case UpdateService::Installing:
        r = {ui::c(ui::Role::Info), IconFactory::Refresh, true, tr("重启中…"), {}, tr("正在启动安装程序…"), false,
             BadgeMotion::Spin, Emphasis::Strong, Fill::None};
        break;
    // Idle, and any phase without a case of its own.
    default:
        r = {secondary, IconFactory::Refresh, false, {}, {}, tr("点击检查更新"), true, BadgeMotion::Still,
             Emphasis::Normal, Fill::None};
        break;
    }

    m_current->setText(QStringLiteral("v%1").arg(running));
    m_arrow->setVisible(r.showNew);
    m_new->setVisible(r.showNew);
    m_new->setText(r.newText);
    m_percentLabel->setVisible(!r.percentText.isEmpty());
    m_percentLabel->setText(r.percentText);
    setToolTip(r.tooltip);
    m_clickable = r.clickable;
    setCursor(r.clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setMotion(r.motion);
    m_accent = r.accent;
    // Read off the colour itself: the rows for Checking and the default carry the secondary text
    // colour. For these, hovering turns the text to the primary colour; a tinted phase keeps its
    // accent.
    m_accentNeutral = r.accent == secondary;
    setAccent(r.accent, m_accentNeutral);
    setEmphasis(r.emphasis);
    // Without a fill the fraction is 0, so a percentage kept from an earlier download does not
    // show as progress.
    setProgressFill(r.fill, r.fill == Fill::None ? 0.0 : fraction);
    const QColor text = m_accentNeutral && isHovered() ? ui::c(ui::Role::TextPrimary) : r.accent;
    // Repaints only when the kind or colour differs, as this method also runs on each hover
    // change.
    if (m_stateIcon->kind != r.icon || m_stateIcon->color != text) {
        m_stateIcon->kind = r.icon;
        m_stateIcon->color = text;
        m_stateIcon->update();
    }
    // A new VecIcon starts as Refresh, so the first pass gives the arrow its shape; later ones
    // follow the theme's colour.
    if (m_arrow->kind != IconFactory::ArrowRight || m_arrow->color != secondary) {
        m_arrow->kind = IconFactory::ArrowRight;
        m_arrow->color = secondary;
        m_arrow->update();
    }
    const QString sheet = QStringLiteral("color:%1;background:transparent;font-size:12px;");
    m_current->setStyleSheet(sheet.arg(secondary.name()));
    m_new->setStyleSheet(sheet.arg(text.name()));
    m_percentLabel->setStyleSheet(sheet.arg(text.name()));
}

// Clears away the previous motion completely before it sets up the next, so it can be called in
// any order and with the same motion again.
void UpdateBadge::setMotion(BadgeMotion motion)
{
    m_motion = motion;
    m_motionAnimation->stop();
    // The lambdas below are connected anew on each call. Without this they would pile up, and an
    // old Bounce would go on shifting an icon that is meant to spin.
    disconnect(m_motionAnimation, nullptr, this, nullptr);
    // Back to rest, or an icon stopped in mid-turn would stay tilted.
    m_stateIcon->angle = 0;
    m_stateIcon->offsetY = 0;
    m_stateIcon->update();
    if (motion == BadgeMotion::Still)
        return;
    // A Bounce may have been stopped on its way back; a Spin that followed would then turn the
    // wrong way.
    m_motionAnimation->setDirection(QAbstractAnimation::Forward);
    if (motion == BadgeMotion::Spin) {
        m_motionAnimation->setStartValue(0.0);
        // The last angle looks like the first, so with the linear curve the turn runs on without a
        // jerk.
        m_motionAnimation->setEndValue(360.0);
        m_motionAnimation->setDuration(900);
        m_motionAnimation->setEasingCurve(QEasingCurve::Linear);
        connect(m_motionAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            if (value.toDouble() != m_stateIcon->angle) {
                m_stateIcon->angle = value.toDouble();
                m_stateIcon->update();
            }
        });
    } else {
        m_motionAnimation->setStartValue(-1.0);
        // From 1 pixel above the resting place to 2 below it in 550 ms, so down and up again take
        // 1100 ms.
        m_motionAnimation->setEndValue(2.0);
        m_motionAnimation->setDuration(550);
        m_motionAnimation->setEasingCurve(QEasingCurve::InOutSine);
        connect(m_motionAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            if (value.toDouble() != m_stateIcon->offsetY) {
                m_stateIcon->offsetY = value.toDouble();
                m_stateIcon->update();
            }
        });
        // Down and up: every loop runs the other way.
        connect(m_motionAnimation, &QAbstractAnimation::currentLoopChanged, this, [this] {
            m_motionAnimation->setDirection(m_motionAnimation->direction() == QAbstractAnimation::Forward
                                                ? QAbstractAnimation::Backward
                                                : QAbstractAnimation::Forward);
        });
    }
    m_motionAnimation->start();
}

void UpdateBadge::mousePressEvent(QMouseEvent *event)
{
    // Checking and Installing are not clickable. Such presses, and those of other buttons, go to
    // QWidget's handler, which leaves them to the parent.
    if (event->button() != Qt::LeftButton || !m_clickable) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (m_phase == UpdateService::Idle)
        m_service->checkManually();
    else
        UpdateDialog::showOrFocus(this, m_service);
    event->accept();
}

void UpdateBadge::onHoverChanged(bool)
{
    // Hovering matters for the text colour, and applyPhase asks isHovered() itself, so the
    // argument is not needed.
    applyPhase(m_phase, -1);
}

} // namespace vorpix
