/*
 * Shows one pixmap over a screen area and turns wheel, keys, buttons and drags into changes of two
 * values, the scale and the offset of the image's top left corner in window coordinates. Zooming
 * and fitting set both, a drag sets the offset alone. Painting and the click test on release read
 * them back through currentImageRect(), so what is drawn and what counts as the image agree. The
 * constructor sets the window's geometry first, because the hint, the fit and the toolbar's place
 * are worked out from it.
 */
#include "widgets/aichat/imagepreviewwindow.h"

#include "widgets/theme.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

#include <cmath>

namespace vorpix {

ImagePreviewWindow::ImagePreviewWindow(const QPixmap &pixmap, QWidget *anchor)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_pixmap(pixmap)
{
    setObjectName(QStringLiteral("ImagePreviewWindow"));
    setAccessibleName(tr("图片预览"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);

    QScreen *screen = anchor ? anchor->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Has to come before the hint, the fit and the toolbar below, which all use width() and
    // height(). Without any screen a fixed 1280 by 800 stands in.
    setGeometry(screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800));

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("PreviewToolbar"));
    auto *row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(2);
    const auto button = [this, row](const QString &text, const QString &tip, std::function<void()> action) {
        auto *b = new QToolButton(m_toolbar);
        b->setText(text);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, action);
        row->addWidget(b);
    };
    const auto centre = [this] { return QPointF(width() / 2.0, height() / 2.0); };
    button(QStringLiteral("－"), tr("缩小"), [this, centre] { zoomAt(centre(), 0.8); });
    button(QStringLiteral("＋"), tr("放大"), [this, centre] { zoomAt(centre(), 1.25); });
    // Dividing 1 by the current scale makes the next scale 1: at 0.25 the factor is 4. The image's
    // own centre stays in place here, not the window's.
    button(QStringLiteral("1:1"), tr("实际大小"), [this] { zoomAt(currentImageRect().center(), 1.0 / m_scale); });
    button(QStringLiteral("⤢"), tr("适应窗口"), [this] { fitToWindow(); });
    button(QStringLiteral("✕"), tr("关闭 (Esc)"), [this] { close(); });
    m_toolbar->setStyleSheet(
        QStringLiteral("#PreviewToolbar{background:%1;border:1px solid %2;border-radius:8px;}QToolButton{color:%3;"
                       "background:transparent;border:none;padding:6px 9px;font-size:15px;border-radius:6px;}"
                       "QToolButton:hover{background:%4;color:%5;}")
            .arg(ui::rgba(ui::withAlpha(ui::Color::SurfaceRaised, 224)), ui::Color::Border.name(),
                 ui::Color::TextPrimary.name(), ui::rgba(ui::withAlpha(ui::Color::BrandBright, 46)),
                 ui::Color::BrandBright.name()));

    auto *hint = new QLabel(tr("滚轮缩放 · 拖动平移 · 双击适应 · Esc/点击空白关闭"), this);
    hint->setObjectName(QStringLiteral("PreviewHint"));
    hint->setStyleSheet(QStringLiteral("#PreviewHint{color:%1;background:%2;border-radius:6px;padding:4px 10px;"
                                       "font-size:11px;}")
                            .arg(ui::Color::TextSecondary.name(), ui::rgba(ui::withAlpha(ui::Color::SurfaceRaised, 199))));
    hint->adjustSize();
    hint->move((width() - hint->width()) / 2, height() - 18 - hint->height());

    fitToWindow();
    layoutToolbar();
}

QSizeF ImagePreviewWindow::imageLogicalSize() const
{
    // A pixmap 800 pixels wide with a device pixel ratio of 2 counts as 400 wide, so scale 1 is
    // the logical size and not the raw pixel count.
    const double r = m_pixmap.devicePixelRatio() > 0 ? m_pixmap.devicePixelRatio() : 1.0;
    return QSizeF(m_pixmap.width() / r, m_pixmap.height() / r);
}

QRectF ImagePreviewWindow::currentImageRect() const
{
    return QRectF(m_offset, imageLogicalSize() * m_scale);
}

void ImagePreviewWindow::fitToWindow()
{
    const QSizeF s = imageLogicalSize();
    if (s.width() <= 0 || s.height() <= 0)
        return;
    // Leaves 60 px above and below and 40 px at each side. In a 1280 by 800 window a 2000 by 1000
    // image gets min(680 / 1000, 1200 / 2000) = 0.6 and starts at (40, 100).
    double fit = std::min((height() - 120) / s.height(), (width() - 80) / s.width());
    // The cap of 1 keeps a small image from being enlarged. The lower bound also catches the
    // negative fit of a window smaller than the margins.
    fit = std::clamp(std::min(fit, 1.0), kMinScale, kMaxScale);
    m_scale = fit;
    m_offset = QPointF((width() - s.width() * m_scale) / 2, (height() - s.height() * m_scale) / 2);
    update();
}

void ImagePreviewWindow::zoomAt(const QPointF &anchor, double factor)
{
    const double next = std::clamp(m_scale * factor, kMinScale, kMaxScale);
    if (qFuzzyCompare(next, m_scale))
        return;
    // Keeps the image point under the anchor where it is: with offset 100, anchor 300 and a ratio
    // of 1.25 the new offset is 300 - 200 * 1.25 = 50. The ratio needs the old scale, so m_scale
    // changes afterwards.
    m_offset = anchor - (anchor - m_offset) * (next / m_scale);
    m_scale = next;
    clampOffset();
    update();
}

void ImagePreviewWindow::clampOffset()
{
    const QSizeF img = imageLogicalSize() * m_scale;
    // An axis is held only where the image is the larger one, which also keeps the lower bound
    // below the upper, as std::clamp requires. A 1500 px image in a 1000 px window may start
    // anywhere from -560 to 60.
    if (img.width() > width())
        m_offset.setX(std::clamp(m_offset.x(), width() - img.width() - 60, 60.0));
    if (img.height() > height())
        m_offset.setY(std::clamp(m_offset.y(), height() - img.height() - 60, 60.0));
}

void ImagePreviewWindow::layoutToolbar()
{
    m_toolbar->adjustSize();
    m_toolbar->move(width() - m_toolbar->width() - 18, 18);
    m_toolbar->raise();
}

void ImagePreviewWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 220));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(currentImageRect(), m_pixmap, QRectF(m_pixmap.rect()));
}

void ImagePreviewWindow::wheelEvent(QWheelEvent *event)
{
    zoomAt(event->position(), event->angleDelta().y() > 0 ? 1.15 : 1.0 / 1.15);
    event->accept();
}

void ImagePreviewWindow::keyPressEvent(QKeyEvent *event)
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAt(centre, 1.25);
        return;
    case Qt::Key_Minus:
        zoomAt(centre, 0.8);
        return;
    case Qt::Key_0:
        fitToWindow();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ImagePreviewWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        close();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_moved = false;
    m_pressPos = event->position().toPoint();
    // The drag adds the whole distance since the press to this start value, so clamped steps on
    // the way do not add up to an error.
    m_pressOffset = m_offset;
    setCursor(Qt::ClosedHandCursor);
}

void ImagePreviewWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint delta = event->position().toPoint() - m_pressPos;
    // Up to 3 px in both directions together still counts as a click. Once set, the flag lasts
    // until the next press, so dragging back to the start does not become a click.
    if (std::abs(delta.x()) + std::abs(delta.y()) > 3)
        m_moved = true;
    m_offset = m_pressOffset + QPointF(delta);
    clampOffset();
    update();
}

void ImagePreviewWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    setCursor(Qt::ArrowCursor);
    if (!m_moved && !currentImageRect().contains(QPointF(event->position().toPoint())))
        close();
}

void ImagePreviewWindow::mouseDoubleClickEvent(QMouseEvent *)
{
    fitToWindow();
}

void ImagePreviewWindow::resizeEvent(QResizeEvent *)
{
    layoutToolbar();
    clampOffset();
}

} // namespace vorpix
