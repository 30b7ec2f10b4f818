/*
 * Builds a frameless bar of tool, colour, thickness, undo, clear and exit buttons, and turns
 * clicks on them into signals. State flows the other way through the setters, which change what
 * the bar shows without emitting those signals. One static table of tools supplies the button
 * order, labels and keys, so the bar and the key lookups cannot disagree. Hovering the colour
 * button opens a palette popup that is built on first need and closed by a short timer; an event
 * filter on both widgets drives it. The bar is dragged by a strip at its left edge.
 */
#include "annotate/annotatetoolbar.h"

#include "widgets/iconfactory.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cmath>

namespace vorpix {

namespace {

struct ToolRow {
    AnnotateTool tool;
    const char *label;
    const char *tooltip;
    // Qt key code, or 0 for a tool without a key; the label, the tooltip and toolForKey each test
    // for 0.
    int key;
};

// The row order is the order of the buttons and of allTools. The strings are only marked for
// translation here, under the class's context, so that tr() can find them when the bar is built.
const ToolRow kTools[] = {
    {Pointer, QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "指针"), QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "指针(鼠标穿透到桌面,批注仍可见)"), 0},
    {Pen, QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "画笔"), QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "画笔"), Qt::Key_P},
    {Highlighter, QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "荧光"), QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "荧光笔"), Qt::Key_H},
    {Line, QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "直线"), QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "直线"), Qt::Key_L},
    {Arrow, QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "箭头"), QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "箭头"), Qt::Key_A},
    {Rect, QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "矩形"), QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "矩形"), Qt::Key_R},
    {Ellipse, QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "椭圆"), QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "椭圆"), Qt::Key_O},
    {Text, QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "文字"), QT_TRANSLATE_NOOP("vorpix::AnnotateToolbar", "文字(点击落字,回车/点别处提交)"), Qt::Key_T},
};

// Returns a clear square pixmap that is painted in logical units. The pixel size is rounded, so
// side 15 at ratio 1.5 gives 22.5 and then 23 pixels.
QPixmap logicalPixmap(int side, qreal dpr)
{
    QPixmap pm(int(std::lround(side * dpr)), int(std::lround(side * dpr)));
    pm.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content, so it has to be cleared before anything is drawn over
    // it.
    pm.fill(Qt::transparent);
    return pm;
}

// The outline is centred on the edge of the disc, so callers inset the disc to keep it whole:
// (1,1,13,13) in a side of 15 reaches from 0.5 to 14.5.
QPixmap discPixmap(int side, const QRectF &disc, const QColor &colour, qreal dpr)
{
    QPixmap pm = logicalPixmap(side, dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ui::Color::WarmEdge, 1));
    p.setBrush(colour);
    p.drawEllipse(disc);
    return pm;
}

} // namespace

AnnotateToolbar::AnnotateToolbar(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("AnnotateToolbar"));
    // A plain QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // Showing the bar does not activate it, so the window in use keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_MouseTracking);
    // Moves must arrive with no button held too, because mouseMoveEvent switches the cursor over
    // the drag strip.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, ui::Color::SurfaceGlass);
    setPalette(pal);
    setCursor(Qt::ArrowCursor);
    setStyleSheet(QStringLiteral("#AnnotateToolbar{background-color:%1;border:1px solid %2;border-radius:6px;}"
                                 "QToolButton{background:transparent;border:none;border-radius:4px;color:%3;padding:3px 8px;font-size:12px;}"
                                 "QToolButton:hover{background-color:%4;}"
                                 "QToolButton:checked{background-color:%5;color:%6;font-weight:bold;}"
                                 "QToolButton#exit:hover{background-color:%7;color:#FFFFFF;}"
                                 "QToolButton#step{font-size:18px;padding-top:0px;padding-right:7px;padding-bottom:0px;padding-left:7px;}"
                                 "QLabel{color:%3;font-size:12px;padding:0 2px;}"
                                 "QFrame#sep{color:%2;background:%2;}")
                      .arg(ui::Color::SurfaceGlass.name(), ui::Color::Border.name(), ui::Color::TextPrimary.name(),
                           ui::Color::SurfaceOverlay.name(), ui::Color::BrandPrimary.name(), ui::Color::OnBrandPrimary.name(),
                           ui::Color::DangerV2.name()));

    auto *row = new QHBoxLayout(this);
    // The left margin of 24 keeps buttons out of the 22 px drag strip and leaves room for the dots
    // that paintEvent draws there.
    row->setContentsMargins(24, 5, 9, 5);
    row->setSpacing(1);
    auto separator = [this, row] {
        auto *sep = new QFrame(this);
        sep->setObjectName(QStringLiteral("sep"));
        sep->setFrameShape(QFrame::VLine);
        sep->setFixedWidth(1);
        row->addWidget(sep);
    };

    for (const ToolRow &r : kTools) {
        QString text = tr(r.label);
        QString tip = tr(r.tooltip);
        // A tool with a key shows it in both texts: Key_P adds "(P)" to the label and " (P)" to
        // the tooltip. The pointer row has key 0 and keeps its plain texts.
        if (r.key) {
            const QString name = QKeySequence(r.key).toString(QKeySequence::PortableText);
            text = tr("%1(%2)", "a tool and its key").arg(text, name);
            tip += QStringLiteral(" (%1)").arg(name);
        }
        QToolButton *b = makeBtn(text, tip, true);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIcon(toolIcon(r.tool));
        b->setIconSize(QSize(15, 15));
        const AnnotateTool tool = r.tool;
        connect(b, &QToolButton::clicked, this, [this, tool] {
            // A click on the button already checked would uncheck it, so the state is set again
            // before the signal goes out. The signal hangs on clicked, which setChecked does not
            // fire, so setActiveTool called from elsewhere does not emit it.
            setActiveTool(tool);
            Q_EMIT toolSelected(tool);
        });
        row->addWidget(b);
        m_toolButtons.append({r.tool, b});
    }
    separator();
    m_colorBtn = makeBtn(QString(), tr("颜色 · 点击循环，悬浮选色"), false);
    m_colorBtn->setObjectName(QStringLiteral("color"));
    m_colorBtn->setProperty("colourSwatch", true);
    // Enter and Leave of this button open and close the palette popup, while a click is reported
    // as colorClicked.
    m_colorBtn->installEventFilter(this);
    connect(m_colorBtn, &QToolButton::clicked, this, &AnnotateToolbar::colorClicked);
    row->addWidget(m_colorBtn);
    QToolButton *minus = makeBtn(QStringLiteral("\u2212"), tr("变细"), false);
    // Both thickness buttons carry this name so that the one #step rule in the style sheet fits
    // them.
    minus->setObjectName(QStringLiteral("step"));
    connect(minus, &QToolButton::clicked, this, &AnnotateToolbar::thinner);
    row->addWidget(minus);
    m_thicknessLabel = new QLabel(QStringLiteral("4px"), this);
    row->addWidget(m_thicknessLabel);
    QToolButton *plus = makeBtn(QStringLiteral("+"), tr("变粗"), false);
    plus->setObjectName(QStringLiteral("step"));
    connect(plus, &QToolButton::clicked, this, &AnnotateToolbar::thicker);
    row->addWidget(plus);
    separator();
    auto action = [this, row](const QString &text, const QString &tip, IconFactory::Kind kind) {
        QToolButton *b = makeBtn(text, tip, false);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIcon(IconFactory::make(kind, ui::Color::TextPrimary, 24));
        b->setIconSize(QSize(15, 15));
        row->addWidget(b);
        return b;
    };
    m_undoBtn = action(tr("撤销"), tr("撤销 (Ctrl+Z)"), IconFactory::Undo);
    m_undoBtn->setObjectName(QStringLiteral("undo"));
    m_redoBtn = action(tr("重做"), tr("重做 (Ctrl+Y)"), IconFactory::Redo);
    m_redoBtn->setObjectName(QStringLiteral("redo"));
    connect(m_undoBtn, &QToolButton::clicked, this, &AnnotateToolbar::undoRequested);
    connect(m_redoBtn, &QToolButton::clicked, this, &AnnotateToolbar::redoRequested);
    // Both buttons start disabled, until the owner reports that there is something to undo or
    // redo.
    setUndoRedoEnabled(false, false);
    QToolButton *clear = action(tr("清屏"), tr("清除全部批注 (C)"), IconFactory::Trash);
    clear->setObjectName(QStringLiteral("clear"));
    connect(clear, &QToolButton::clicked, this, &AnnotateToolbar::clearRequested);
    separator();
    QToolButton *exit = action(tr("退出"), tr("退出屏幕批注 (Esc)"), IconFactory::Close);
    exit->setObjectName(QStringLiteral("exit"));
    connect(exit, &QToolButton::clicked, this, &AnnotateToolbar::exitRequested);

    setColorSwatch(m_swatchColor);
    setActiveTool(Pen);
    // The layout is brought up to date first, so that the size hint covers every button and the
    // bar has its real size before it is shown.
    layout()->activate();
    resize(sizeHint());
}

QList<AnnotateTool> AnnotateToolbar::allTools()
{
    QList<AnnotateTool> tools;
    for (const ToolRow &r : kTools)
        tools << r.tool;
    return tools;
}

// Maps a pressed key to its tool, for example Key_L to Line, and gives nothing for other keys. The
// bar registers no shortcuts itself, so the caller handles the key event.
std::optional<AnnotateTool> AnnotateToolbar::toolForKey(int key)
{
    // Without this test, key 0 would match the pointer row, whose 0 means that it has no key.
    if (key == 0)
        return std::nullopt;
    for (const ToolRow &r : kTools)
        if (r.key == key)
            return r.tool;
    return std::nullopt;
}

// Returns 0 both for a tool without a key and for one missing from the table.
int AnnotateToolbar::keyForTool(AnnotateTool tool)
{
    for (const ToolRow &r : kTools)
        if (r.tool == tool)
            return r.key;
    return 0;
}

// Draws the icon in a 15 by 15 logical square, at the pixel ratio the bar has at the time of the
// call.
QIcon AnnotateToolbar::toolIcon(AnnotateTool tool) const
{
    const qreal dpr = devicePixelRatioF();
    QPixmap pm = logicalPixmap(15, dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink(0xF0, 0xEB, 0xE3);
    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
    switch (tool) {
    case Pointer: {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        path.moveTo(3, 2);
        for (const QPointF &pt : {QPointF(3, 12), QPointF(6, 9), QPointF(8, 13), QPointF(9.5, 12), QPointF(7.5, 8.5), QPointF(11.5, 8.5)})
            path.lineTo(pt);
        // Closes the outline back to (3,2), which completes the arrow shape that is then filled
        // without a pen.
        path.closeSubpath();
        p.fillPath(path, ink);
        break;
    }
    case Pen:
    case Highlighter: {
        const QIcon icon = IconFactory::make(tool == Pen ? IconFactory::Pencil : IconFactory::Highlighter,
                                             tool == Pen ? ink : ui::Color::BrandBright, 24);
        icon.paint(&p, QRect(0, 0, 15, 15));
        break;
    }
    case Line: p.drawLine(QPointF(3, 12), QPointF(12, 3)); break;
    case Arrow:
        p.drawLine(QPointF(3, 12), QPointF(11.5, 3.5));
        p.drawLine(QPointF(11.5, 3.5), QPointF(7.5, 3.5));
        p.drawLine(QPointF(11.5, 3.5), QPointF(11.5, 7.5));
        break;
    case Rect: p.drawRect(QRectF(3, 4, 9, 7)); break;
    case Ellipse: p.drawEllipse(QRectF(3, 4, 9, 7)); break;
    case Text: {
        QFont f = font();
        f.setPixelSize(12);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(QRect(0, 0, 15, 15), Qt::AlignCenter, QStringLiteral("T"));
        break;
    }
    }
    // Painting has to end before the pixmap is handed to the icon, since the painter is still open
    // on it.
    p.end();
    return QIcon(pm);
}

// The button is a child of the bar, which owns it; the caller still has to add it to the row.
QToolButton *AnnotateToolbar::makeBtn(const QString &text, const QString &tooltip, bool checkable)
{
    auto *b = new QToolButton(this);
    if (!text.isEmpty())
        b->setText(text);
    b->setToolTip(tooltip);
    b->setCheckable(checkable);
    // A click must not take keyboard focus from the widget that has it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QToolButton *AnnotateToolbar::toolButton(AnnotateTool tool) const
{
    for (const ToolButton &tb : m_toolButtons)
        if (tb.tool == tool)
            return tb.button;
    return nullptr;
}

// Checks the matching button and unchecks the others; no button group does this. A tool without a
// button leaves none checked.
void AnnotateToolbar::setActiveTool(AnnotateTool tool)
{
    for (const ToolButton &tb : m_toolButtons)
        tb.button->setChecked(tb.tool == tool);
}

// Reads the answer from the buttons, as the checked state is the only record of the active tool
// here.
std::optional<AnnotateTool> AnnotateToolbar::activeTool() const
{
    for (const ToolButton &tb : m_toolButtons)
        if (tb.button->isChecked())
            return tb.tool;
    return std::nullopt;
}

void AnnotateToolbar::setUndoRedoEnabled(bool undo, bool redo)
{
    m_undoBtn->setEnabled(undo);
    m_undoBtn->setCursor(undo ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_redoBtn->setEnabled(redo);
    m_redoBtn->setCursor(redo ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void AnnotateToolbar::setColorSwatch(const QColor &c)
{
    m_swatchColor = c;
    if (!m_colorBtn)
        return;
    m_colorBtn->setIcon(QIcon(discPixmap(15, QRectF(1, 1, 13, 13), c, devicePixelRatioF())));
    m_colorBtn->setIconSize(QSize(15, 15));
}

// Drops a popup built from the old colours; the next hover builds a new one. An empty list means
// that no popup opens.
void AnnotateToolbar::setColorPalette(const QList<QColor> &colors)
{
    m_palette = colors;
    if (m_colorPopup) {
        // Deletion is deferred because this may run inside a slot of colorSelected, while a button
        // of that popup is still handling its click.
        m_colorPopup->deleteLater();
        m_colorPopup = nullptr;
    }
}

void AnnotateToolbar::setThickness(int n)
{
    m_thicknessLabel->setText(QStringLiteral("%1px").arg(n));
}

// Builds the popup once per palette and does nothing if it exists or there are no colours, so
// callers check the pointer afterwards.
void AnnotateToolbar::ensureColorPopup()
{
    if (m_colorPopup || m_palette.isEmpty())
        return;
    m_colorPopup = new QWidget(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_colorPopup->setObjectName(QStringLiteral("AnnColorPopup"));
    m_colorPopup->setAttribute(Qt::WA_StyledBackground);
    m_colorPopup->setAttribute(Qt::WA_ShowWithoutActivating);
    m_colorPopup->setAutoFillBackground(true);
    QPalette pal = m_colorPopup->palette();
    pal.setBrush(QPalette::Window, ui::Color::SurfaceGlass);
    m_colorPopup->setPalette(pal);
    m_colorPopup->setStyleSheet(
        QStringLiteral("#AnnColorPopup { background:%1; border:1px solid %2; border-radius:6px; }"
                       "QToolButton { background:transparent; border:2px solid transparent; border-radius:6px; padding:2px; }"
                       "QToolButton:hover { border:2px solid %4; background:%3; }")
            .arg(ui::Color::SurfaceGlass.name(), ui::Color::Border.name(), ui::Color::SurfaceOverlay.name(),
                 ui::Color::BrandBright.name()));
    auto *row = new QHBoxLayout(m_colorPopup);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(3);
    for (int i = 0; i < m_palette.size(); ++i) {
        auto *b = new QToolButton(m_colorPopup);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(QIcon(discPixmap(18, QRectF(1, 1, 16, 16), m_palette.at(i), devicePixelRatioF())));
        b->setIconSize(QSize(18, 18));
        b->setToolTip(m_palette.at(i).name());
        connect(b, &QToolButton::clicked, this, [this, i] {
            // Sends the position in the palette, not the colour. It stays valid because
            // setColorPalette discards the popup together with its buttons.
            Q_EMIT colorSelected(i);
            // A slot of the signal may have replaced the palette and cleared the pointer.
            if (m_colorPopup)
                m_colorPopup->hide();
        });
        row->addWidget(b);
    }
    m_colorPopup->adjustSize();
    m_colorPopup->installEventFilter(this);
}

void AnnotateToolbar::showColorPopup()
{
    if (!m_colorBtn)
        return;
    ensureColorPopup();
    if (!m_colorPopup)
        return;
    // Coming back to the button within the delay must cancel the pending hide, or the popup would
    // close under the mouse.
    if (m_hideTimer)
        m_hideTimer->stop();
    // Places the popup 3 px below the button; the mouse crosses that gap on its way, and the hide
    // delay bridges it.
    m_colorPopup->move(m_colorBtn->mapToGlobal(QPoint(-4, m_colorBtn->height() + 3)));
    m_colorPopup->show();
    m_colorPopup->raise();
}

void AnnotateToolbar::scheduleHidePopup()
{
    if (!m_colorPopup)
        return;
    // The timer is created on the first Leave and then reused, so other code checks it for null.
    if (!m_hideTimer) {
        m_hideTimer = new QTimer(this);
        m_hideTimer->setSingleShot(true);
        m_hideTimer->setInterval(180);
        connect(m_hideTimer, &QTimer::timeout, this, [this] {
            if (m_colorPopup)
                m_colorPopup->hide();
        });
    }
    // Starting a running timer restarts it, so the 180 ms count from the latest Leave.
    m_hideTimer->start();
}

bool AnnotateToolbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_colorBtn) {
        if (event->type() == QEvent::Enter)
            showColorPopup();
        else if (event->type() == QEvent::Leave)
            scheduleHidePopup();
    } else if (watched == m_colorPopup) {
        // Reaching the popup in time stops the hide that leaving the button had started.
        if (event->type() == QEvent::Enter && m_hideTimer)
            m_hideTimer->stop();
        else if (event->type() == QEvent::Leave)
            scheduleHidePopup();
    }
    // The base returns false, so the watched widgets still get their events and the hover styles
    // keep working.
    return QWidget::eventFilter(watched, event);
}

void AnnotateToolbar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && event->position().x() < 22) {
        m_dragging = true;
        // Keeps the grip point relative to the frame. With the frame at (100,40) and a press at
        // (110,52) the offset is (10,12), and a move to (160,52) then puts the frame at (150,40).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void AnnotateToolbar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        const QPoint target = event->globalPosition().toPoint() - m_dragOffset;
        if (target != frameGeometry().topLeft()) {
            // Lets the window system carry out the move where it can. It then follows the mouse
            // itself, so the drag ends here; otherwise the bar is moved by hand on each event.
            if (windowHandle() && windowHandle()->startSystemMove())
                m_dragging = false;
            else
                move(target);
        }
        event->accept();
        return;
    }
    setCursor(event->position().x() < 22 ? Qt::SizeAllCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void AnnotateToolbar::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

// Draws six grip dots over the background, inside the drag strip: at height 34 the middle is 17,
// so the rows lie at 13, 17 and 21.
void AnnotateToolbar::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::Color::TextSecondary);
    const int mid = height() / 2;
    for (const int x : {10, 14})
        for (const int dy : {-4, 0, 4})
            p.drawEllipse(QPointF(x, mid + dy), 1.1, 1.1);
}

} // namespace vorpix
