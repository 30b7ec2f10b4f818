#include "pins/pintoolbar.h"

#include "pins/pinwindow.h"
#include "widgets/iconfactory.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

namespace vorpix {

namespace {

QToolButton *makeButton(QWidget *parent, const char *name, const QString &tip, IconFactory::Kind kind)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setIcon(IconFactory::make(kind, QColor(0xE0, 0xE0, 0xE0), 24));
    b->setIconSize(QSize(14, 14));
    b->setFixedSize(26, 26);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

PinToolbar::PinToolbar(PinWindow *pin)
    : QWidget(nullptr)
    , m_pin(pin)
{
    setObjectName(QStringLiteral("PinToolbar"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_StyledBackground, true);
    setAttribute(Qt::WA_TranslucentBackground, false);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setStyleSheet(QStringLiteral(
        "#PinToolbar{background:#262219;border:1px solid #3C3529;border-radius:4px;}"
        "QToolButton{background:transparent;border:none;border-radius:3px;color:#ECE7DF;padding:0px;}"
        "QToolButton:hover{background:#322C22;}"
        "QToolButton:disabled{color:#5A5346;}"
        "QToolButton#close:hover{background:#C42B1C;color:#FFFFFF;}"
        "QFrame#sep{color:#3C3529;background:#3C3529;}"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    m_copy = makeButton(this, "copy", PinWindow::tr("复制 (Ctrl+C)"), IconFactory::Copy);
    m_save = makeButton(this, "save", PinWindow::tr("保存 (Ctrl+S)"), IconFactory::Save);
    m_edit = makeButton(this, "edit", PinWindow::tr("编辑 (Ctrl+E)"), IconFactory::Pencil);
    m_ocr = makeButton(this, "ocr", PinWindow::tr("识别文字 (Ctrl+T)"), IconFactory::ScanLine);
    auto *sep = new QFrame(this);
    sep->setObjectName(QStringLiteral("sep"));
    sep->setFrameShape(QFrame::VLine);
    sep->setFrameShadow(QFrame::Plain);
    sep->setFixedWidth(1);
    m_close = makeButton(this, "close", PinWindow::tr("关闭 (Esc)"), IconFactory::Close);
    for (QWidget *w : {static_cast<QWidget *>(m_copy), static_cast<QWidget *>(m_save),
                       static_cast<QWidget *>(m_edit), static_cast<QWidget *>(m_ocr), static_cast<QWidget *>(sep),
                       static_cast<QWidget *>(m_close)})
        layout->addWidget(w);
    adjustSize();
}

void PinToolbar::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_pin)
        m_pin->update();
}

void PinToolbar::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_pin)
        m_pin->update();
}

QPoint toolbarPlacement(const QRect &frame, int m, const QSize &toolbar, const QRect &avail)
{
    const int tw = toolbar.width();
    const int th = toolbar.height();
    int x = (frame.left() + m + frame.right() - m) / 2 - tw / 2;
    int y = frame.top() + m - th - 8;
    if (!avail.isEmpty()) {
        if (y <= avail.top() + 3)
            y = frame.bottom() - m + 8;
        x = std::max(x, avail.left() + 4);
        x = std::min(x, avail.right() - tw - 4);
    }
    return {x, y};
}

DragBar::DragBar(QWidget *parent)
    : QFrame(parent)
    , m_target(parent ? parent->window() : nullptr)
{
}

void DragBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    if (m_target)
        m_drag.press(m_target, event, true);
    event->accept();
}

void DragBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag.isDragging() || !(event->buttons() & Qt::LeftButton) || !m_target) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    event->accept();
    m_drag.move(m_target, event);
}

void DragBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_drag.release();
    QFrame::mouseReleaseEvent(event);
}

} // namespace vorpix
