#include "workflow/workflowrecordbadge.h"

#include "widgets/theme.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vorpix {

WorkflowRecordBadge::WorkflowRecordBadge(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("WfRecordBadge"));
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Without a compositing manager a translucent window shows black corners: the
    // badge is an opaque rounded card painted by its style sheet.
    setAttribute(Qt::WA_StyledBackground, true);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(badgeStyleSheet());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 7, 12, 7);
    layout->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_dot = new QLabel(QStringLiteral("●"), this);
    m_dot->setObjectName(QStringLiteral("WfRecDot"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("WfRecText"));
    m_stop = new QPushButton(tr("停止并保存"), this);
    m_stop->setObjectName(QStringLiteral("WfRecStop"));
    m_stop->setCursor(Qt::PointingHandCursor);
    m_stop->setFocusPolicy(Qt::NoFocus);
    m_stop->setAccessibleName(tr("停止并保存操作流录制"));
    // An AI's click on this button must not become a step of the take it ends.
    WorkflowRecorder::instance().setControlElementName(QStringLiteral("badge-stop-btn"), m_stop->accessibleName());
    m_stop->hide();
    connect(m_stop, &QPushButton::clicked, this, &WorkflowRecordBadge::stopRequested);
    row->addWidget(m_dot);
    row->addWidget(m_text);
    row->addWidget(m_stop);
    layout->addLayout(row);
    m_last = new QLabel(this);
    m_last->setObjectName(QStringLiteral("WfRecLast"));
    m_last->hide();
    layout->addWidget(m_last);
    refreshText();

    m_blink = new QTimer(this);
    m_blink->setInterval(kBlinkMs);
    connect(m_blink, &QTimer::timeout, this, &WorkflowRecordBadge::blink);
}

QString WorkflowRecordBadge::statusText() const
{
    if (m_steps <= 0)
        return m_initiator == WorkflowRecorder::Ai ? tr("AI 正在录制操作流") : tr("正在录制操作流");
    return m_initiator == WorkflowRecorder::Ai ? tr("AI 正在录制操作流 · 已记 %n 步", nullptr, m_steps)
                                               : tr("正在录制操作流 · 已记 %n 步", nullptr, m_steps);
}

void WorkflowRecordBadge::refreshText()
{
    m_text->setText(statusText());
    if (m_lastTool.isEmpty()) {
        m_last->clear();
        m_last->hide();
    } else {
        m_last->setText(QFontMetrics(m_last->font())
                            .elidedText(tr("刚刚：%1").arg(m_lastTool), Qt::ElideMiddle, kLastToolMaxPx));
        m_last->show();
    }
    adjustSize();
    if (isVisible())
        reposition();
}

void WorkflowRecordBadge::reposition()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    adjustSize();
    const QRect a = screen->availableGeometry();
    const int right = a.left() + a.width() - 1;
    move(std::max(right - width() - 16, a.left()), a.top() + 16);
}

void WorkflowRecordBadge::showAtCorner()
{
    reposition();
    show();
    raise();
    reposition();
    m_dotOn = true;
    m_dot->setStyleSheet(QString());
    m_blink->start();
}

void WorkflowRecordBadge::setInitiator(WorkflowRecorder::Initiator initiator)
{
    m_initiator = initiator;
    m_stop->setVisible(initiator == WorkflowRecorder::User);
    refreshText();
}

void WorkflowRecordBadge::setStepCount(int count)
{
    m_steps = count;
    refreshText();
}

void WorkflowRecordBadge::setLastTool(const QString &tool)
{
    m_lastTool = tool;
    refreshText();
}

QString WorkflowRecordBadge::badgeStyleSheet()
{
    const QColor danger = ui::Color::DangerV2;
    return QStringLiteral("QWidget#WfRecordBadge { background: %1; border: 1px solid %2; border-radius: 6px; }\n"
                          "QLabel#WfRecDot { color: %3; font-size: 15px; font-weight: bold; }\n"
                          "QLabel#WfRecText { color: %4; font-size: 13px; }\n"
                          "QLabel#WfRecLast { color: %5; font-size: 11px; }\n"
                          "QPushButton#WfRecStop { background: %6; color: %7; border: none; border-radius: 4px; "
                          "padding: 4px 10px; font-size: 11px; }\n"
                          "QPushButton#WfRecStop:hover { background: %8; }\n"
                          "QPushButton#WfRecStop:pressed { background: %6; }\n")
        .arg(QColor(ui::Color::SurfaceGlass).name(), QColor(ui::Color::Border).name(),
             QColor(ui::Color::BrandBright).name(), QColor(ui::Color::TextPrimary).name(),
             QColor(ui::Color::TextSecondary).name(), danger.name(), ui::onBrandText(danger).name(),
             ui::rgba(ui::withAlpha(danger, 220)));
}

void WorkflowRecordBadge::hideEvent(QHideEvent *event)
{
    m_blink->stop();
    QWidget::hideEvent(event);
}

void WorkflowRecordBadge::blink()
{
    m_dotOn = !m_dotOn;
    m_dot->setStyleSheet(m_dotOn ? QString() : QStringLiteral("color: transparent;"));
}

} // namespace vorpix
