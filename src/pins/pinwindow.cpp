#include "pins/pinwindow.h"

#include "app/logger.h"
#include "capture/clipboardservice.h"
#include "config/configmanager.h"
#include "pins/pinmanager.h"
#include "widgets/iconfactory.h"
#include "widgets/theme.h"
#include "widgets/toastnotification.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <atomic>
#include <cmath>

namespace vorpix {

namespace {

std::atomic<quint64> g_pinIds{0};

} // namespace

PinWindow::PinWindow(const QPixmap &image, QWidget *parent)
    : QWidget(parent)
    , m_id(++g_pinIds)
    , m_pixmap(image)
{
    const ConfigManager &cfg = ConfigManager::instance();
    m_onTop = cfg.pinDefaultOnTop();
    m_borderVisible = cfg.pinBorderVisible();
    m_borderColor = cfg.pinBorderColor();

    setObjectName(QStringLiteral("PinWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (m_onTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setCursor(Qt::SizeAllCursor);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("VxPinMenu"));
    QAction *copy = m_menu->addAction(IconFactory::make(IconFactory::Copy, ui::c(ui::Role::TextPrimary)), tr("复制"));
    copy->setObjectName(QStringLiteral("copy"));
    copy->setShortcut(QKeySequence::Copy); // shown in the menu; the pin handles the key itself
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &PinWindow::copyToClipboard);
    m_menu->addSeparator();
    QAction *close = m_menu->addAction(IconFactory::make(IconFactory::Close, ui::c(ui::Role::TextPrimary)), tr("关闭"));
    close->setObjectName(QStringLiteral("close"));
    close->setShortcut(Qt::Key_Escape);
    close->setShortcutContext(Qt::WidgetShortcut);
    connect(close, &QAction::triggered, this, &PinWindow::closeByUser);

    applySize();
}

PinWindow::~PinWindow() = default;

void PinWindow::setOrigin(const QString &source, const QString &detail)
{
    m_source = source;
    m_detail = detail;
    setWindowTitle(detail.isEmpty() ? source : detail);
}

QSize PinWindow::logicalImageSize() const
{
    const qreal r = m_pixmap.devicePixelRatio() > 0 ? m_pixmap.devicePixelRatio() : 1.0;
    return {int(std::lround(m_pixmap.width() / r)), int(std::lround(m_pixmap.height() / r))};
}

void PinWindow::setZoom(double zoom)
{
    zoom = std::clamp(zoom, 0.1, 5.0);
    if (std::abs(zoom - m_zoom) < 1e-9)
        return;
    m_zoom = zoom;
    applySize();
    update();
}

void PinWindow::setOpacityLevel(double opacity)
{
    m_opacity = std::clamp(opacity, 0.2, 1.0);
    setWindowOpacity(m_opacity);
}

void PinWindow::applySize()
{
    const QSize logical = logicalImageSize();
    const QSize size(std::max(1, int(std::lround(logical.width() * m_zoom))),
                     std::max(1, int(std::lround(logical.height() * m_zoom))));
    setFixedSize(size);
}

void PinWindow::copyToClipboard()
{
    if (m_pixmap.isNull()) {
        qCWarning(vpCapture) << "PinWindow::copyToClipboard · m_pixmap is null!";
        ToastNotification::notify(tr("Vorpix · 复制失败"), tr("钉图源数据为空"), 3500);
        return;
    }
    ClipboardService::instance().setImage(m_pixmap);
    ToastNotification::notify(tr("Vorpix · 已复制"), tr("钉图已复制到剪贴板"), 3500);
}

void PinWindow::closeByUser()
{
    emit userClosed();
    close();
}

void PinWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom != 1.0);
    p.drawPixmap(rect(), m_pixmap);
    if (m_borderVisible || hasFocus()) {
        p.setPen(QPen(m_borderColor, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PinWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_moving = true;
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PinWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_moving && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void PinWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_moving = false;
    QWidget::mouseReleaseEvent(event);
}

void PinWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeByUser();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copyToClipboard();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PinWindow::contextMenuEvent(QContextMenuEvent *event)
{
    m_menu->popup(event->globalPos());
}

} // namespace vorpix
