// The region overlay's selection: new drags, moves, handles, ratios, edge snapping,
// nudges, the size menu and drags started by a mouse gesture.
#include "capture/overlay/captureoverlay.h"

#include "annotate/floatingtoolbar.h"
#include "base/logger.h"
#include "capture/overlay/aspectsel.h"
#include "widgets/menunote.h"
#include "widgets/theme.h"
#include "widgets/toastnotification.h"

#include <QApplication>
#include <QCursor>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPointingDevice>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorpix {

namespace {

struct RatioEntry {
    const char *label;
    double ratio;
};
const RatioEntry kRatios[] = {{"1:1", 1.0},     {"4:3", 4.0 / 3.0},  {"3:2", 1.5},
                              {"16:9", 16.0 / 9.0}, {"9:16", 0.5625}, {"3:4", 0.75}};
const QSize kFixedSizes[] = {{1920, 1080}, {1280, 720}, {1080, 1080}, {800, 600}};

constexpr int kHandleReach = 10;
constexpr int kEdgeSnapPx = 8;
constexpr int kMaxTypedSide = 20000;
constexpr int kFollowMs = 15;

bool selNear(int a, int b)
{
    return std::abs(a - b) <= kHandleReach;
}

// The snapped value of one edge: the nearest candidate within reach, the first of equal
// distances winning.
int snapEdge(int edge, const QList<int> &candidates)
{
    int best = edge;
    int bestDistance = kEdgeSnapPx + 1;
    for (int c : candidates) {
        const int d = std::abs(c - edge);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

QString sizeMenuQss()
{
    return QStringLiteral("QMenu{background:%1;color:%2;border:1px solid %3;border-radius:6px;padding:4px 0;font-size:%4px;}"
                          "QMenu::item{padding:6px 24px 6px 14px;margin:0 4px;border-radius:4px;}"
                          "QMenu::item:selected{background:%5;color:%6;}QMenu::item:disabled{color:%7;}"
                          "QMenu::separator{height:1px;background:%3;margin:4px 8px;}")
        .arg(ui::Color::SurfaceRaised.name(), ui::Color::TextPrimary.name(), ui::Color::Border.name())
        .arg(12)
        .arg(ui::Color::BrandBright.name(), ui::Color::SurfaceBase.name(), ui::Color::TextDisabled.name());
}

} // namespace

CaptureOverlay::Handle CaptureOverlay::hitTestHandle(const QPoint &p) const
{
    if (m_selection.isNull())
        return NoHandle;
    // Corners and integer middles, in handle order.
    const std::array<QPoint, 8> h = handlePoints(m_selection);
    const int l = h[0].x();
    const int t = h[0].y();
    const int r = h[7].x();
    const int b = h[7].y();
    const int cx = h[1].x();
    const int cy = h[3].y();
    const int x = p.x();
    const int y = p.y();
    if (selNear(x, l)) {
        if (selNear(y, t))
            return HandleTopLeft;
        if (selNear(y, cy))
            return HandleLeft;
        if (selNear(y, b))
            return HandleBottomLeft;
        return NoHandle;
    }
    if (selNear(x, cx)) {
        if (selNear(y, t))
            return HandleTop;
        if (selNear(x, r)) {
            if (selNear(y, cy))
                return HandleRight;
            if (selNear(y, b))
                return HandleBottom;
            return NoHandle;
        }
        if (selNear(y, b))
            return HandleBottom;
        return NoHandle;
    }
    if (selNear(x, r)) {
        if (selNear(y, t))
            return HandleTopRight;
        if (selNear(y, cy))
            return HandleRight;
        if (selNear(y, b))
            return HandleBottomRight;
    }
    return NoHandle;
}

std::array<QPoint, 8> CaptureOverlay::handlePoints(const QRect &r)
{
    const int cx = (r.left() + r.right()) / 2;
    const int cy = (r.top() + r.bottom()) / 2;
    return {QPoint(r.left(), r.top()),    QPoint(cx, r.top()),    QPoint(r.right(), r.top()),
            QPoint(r.left(), cy),         QPoint(r.right(), cy),  QPoint(r.left(), r.bottom()),
            QPoint(cx, r.bottom()),       QPoint(r.right(), r.bottom())};
}

Qt::CursorShape CaptureOverlay::cursorForHandle(Handle h)
{
    switch (h) {
    case HandleTopLeft:
    case HandleBottomRight:
        return Qt::SizeFDiagCursor;
    case HandleTop:
    case HandleBottom:
        return Qt::SizeVerCursor;
    case HandleTopRight:
    case HandleBottomLeft:
        return Qt::SizeBDiagCursor;
    case HandleLeft:
    case HandleRight:
        return Qt::SizeHorCursor;
    default:
        return Qt::CrossCursor;
    }
}

QRect CaptureOverlay::resizedSelection(Handle h, const QPoint &p) const
{
    int l = m_selectionAtPress.left();
    int t = m_selectionAtPress.top();
    int r = m_selectionAtPress.right();
    int b = m_selectionAtPress.bottom();
    switch (h) {
    case HandleTopLeft: l = p.x(); t = p.y(); break;
    case HandleTop: t = p.y(); break;
    case HandleTopRight: t = p.y(); r = p.x(); break;
    case HandleLeft: l = p.x(); break;
    case HandleRight: r = p.x(); break;
    case HandleBottomLeft: l = p.x(); b = p.y(); break;
    case HandleBottom: b = p.y(); break;
    case HandleBottomRight: r = p.x(); b = p.y(); break;
    default: break;
    }
    return cornersRect(QPoint(l, t), QPoint(r, b));
}

double CaptureOverlay::effectiveRatio(bool shiftHeld, bool resizing) const
{
    if (m_lockedRatio > 0)
        return m_lockedRatio;
    if (!shiftHeld)
        return 0;
    if (!resizing)
        return 1.0;
    const int w = m_selectionAtPress.width();
    const int h = m_selectionAtPress.height();
    return w > 0 && h > 0 ? double(w) / double(h) : 1.0;
}

void CaptureOverlay::applyEdgeSnap(QRect &r) const
{
    if (m_snapRects.isEmpty() || r.isNull())
        return;
    QList<int> vertical;
    QList<int> horizontal;
    vertical.reserve(m_snapRects.size() * 2);
    horizontal.reserve(m_snapRects.size() * 2);
    for (const QRect &s : m_snapRects) {
        vertical << s.left() << s.right();
        horizontal << s.top() << s.bottom();
    }
    const int left = snapEdge(r.left(), vertical);
    const int right = snapEdge(r.right(), vertical);
    const int top = snapEdge(r.top(), horizontal);
    const int bottom = snapEdge(r.bottom(), horizontal);
    if (right >= left) {
        r.setLeft(left);
        r.setRight(right);
    }
    if (bottom >= top) {
        r.setTop(top);
        r.setBottom(bottom);
    }
}

QRect CaptureOverlay::keptInBounds(const QRect &rect) const
{
    QRect r = rect;
    if (r.left() < m_localBounds.left())
        r.moveLeft(m_localBounds.left());
    if (r.top() < m_localBounds.top())
        r.moveTop(m_localBounds.top());
    if (r.right() > m_localBounds.right())
        r.moveRight(m_localBounds.right());
    if (r.bottom() > m_localBounds.bottom())
        r.moveBottom(m_localBounds.bottom());
    return r;
}

void CaptureOverlay::startNewSelection(const QPoint &p)
{
    m_mode = NewSelection;
    m_selectionAnchor = p;
    m_selection = QRect(p, p - QPoint(1, 1));
    m_toolbar->hide();
    update();
}

void CaptureOverlay::selectionDragMove(const QPoint &p, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    switch (m_mode) {
    case NewSelection: {
        m_fixedOutputSize = QSize(-1, -1);
        const double ratio = effectiveRatio(shift, false);
        if (ratio > 0) {
            m_selection = aspectsel::dragRect(m_selectionAnchor, p, ratio, m_localBounds);
        } else {
            QRect r = cornersRect(m_selectionAnchor, p);
            applyEdgeSnap(r);
            m_selection = r;
        }
        break;
    }
    case PressedInside: {
        const QPoint d = p - m_selectionAnchor;
        if (std::abs(d.x()) + std::abs(d.y()) < QApplication::startDragDistance())
            break;
        m_mode = MovingSelection;
        m_toolbar->hide();
        hideBars();
        [[fallthrough]];
    }
    case MovingSelection:
        m_selection = keptInBounds(m_selectionAtPress.translated(p - m_pressPos));
        break;
    case ResizingSelection: {
        m_fixedOutputSize = QSize(-1, -1);
        const double ratio = effectiveRatio(shift, true);
        QRect r;
        if (ratio > 0) {
            r = aspectsel::resizeRect(m_selectionAtPress, aspectsel::Edge(int(m_resizeHandle) - 1), p, ratio,
                                      m_localBounds);
        } else {
            r = resizedSelection(m_resizeHandle, p);
            applyEdgeSnap(r);
        }
        m_selection = r;
        if (!m_committedLayer.isNull() && m_committedLayer.size() != m_selection.size())
            invalidateForSizeChange();
        break;
    }
    default:
        break;
    }
}

void CaptureOverlay::finishNewSelection()
{
    m_mode = Idle;
    resetSelectionText();
    if (m_selection.width() <= 2 || m_selection.height() <= 2) {
        m_selection = m_hoverRect;
        if (m_selection.isNull()) {
            m_toolbar->hide();
            hideBars();
            return;
        }
    }
    m_selectionSource = QPixmap();
    if (!m_pickerMode)
        positionToolbar();
    prepareToolEffect();
}

void CaptureOverlay::selectHoveredFromKeys()
{
    m_selection = keptInBounds(m_hoverRect.isNull() ? rect() : m_hoverRect);
    resetSelectionText();
    m_selectionSource = QPixmap();
    m_magnifierRested = true;
    if (!m_pickerMode)
        positionToolbar();
    prepareToolEffect();
}

void CaptureOverlay::finishMoveOrResize()
{
    m_mode = Idle;
    m_resizeHandle = NoHandle;
    m_selectionSource = QPixmap();
    resetSelectionText();
    if (!m_pickerMode)
        positionToolbar();
    prepareToolEffect();
}

void CaptureOverlay::nudgeSelection(int key, bool shift)
{
    const int step = shift ? 10 : 1;
    QPoint d;
    switch (key) {
    case Qt::Key_Left: d = QPoint(-step, 0); break;
    case Qt::Key_Right: d = QPoint(step, 0); break;
    case Qt::Key_Up: d = QPoint(0, -step); break;
    case Qt::Key_Down: d = QPoint(0, step); break;
    default: return;
    }
    m_selection = keptInBounds(m_selection.translated(d));
    if (!m_pickerMode)
        positionToolbar();
}

void CaptureOverlay::releaseGrabAfterDrag()
{
    if (QWidget::mouseGrabber() != this)
        return;
    releaseMouse();
    qCDebug(vpUi).noquote() << "Overlay · mouse grab released after drag";
}

void CaptureOverlay::beginDragFromExternalPress(QPoint screenPos)
{
    const QPoint p = mapFromGlobal(screenPos);
    if (!rect().contains(p)) {
        qCDebug(vpUi).noquote() << "Overlay beginDragFromExternalPress · point" << screenPos << "outside overlay"
                                << pos() << "— ignore (other overlay will handle)";
        return;
    }
    m_mode = NewSelection;
    m_cursorInside = true;
    m_selectionAnchor = m_cursorPos = m_magnifierPos = p;
    m_selection = QRect(p, p - QPoint(1, 1));
    m_toolbar->hide();
    hideBars();
    setMouseTracking(true);
    grabMouse();
    setFocus(Qt::OtherFocusReason);
    takeKeyboard();
    m_externalDrag = true;
    if (!m_externalDragTimer) {
        m_externalDragTimer = new QTimer(this);
        m_externalDragTimer->setInterval(kFollowMs);
        connect(m_externalDragTimer, &QTimer::timeout, this, &CaptureOverlay::followExternalDrag);
    }
    m_externalDragTimer->start();
    update();
    if (vpUi().isInfoEnabled()) {
        qCInfo(vpUi).noquote() << "Overlay · beginDragFromExternalPress · screen =" << screenPos << "· widget =" << p
                               << "· overlay =" << pos();
    }
}

void CaptureOverlay::endDragFromExternalRelease(QPoint screenPos)
{
    if (!m_externalDrag)
        return;
    const QPoint local = mapFromGlobal(screenPos);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(screenPos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier, QPointingDevice::primaryPointingDevice());
    mouseReleaseEvent(&release);
}

void CaptureOverlay::followExternalDrag()
{
    if (!m_externalDrag || m_mode != NewSelection) {
        m_externalDrag = false;
        if (m_externalDragTimer)
            m_externalDragTimer->stop();
        return;
    }
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (p == m_cursorPos)
        return;
    m_cursorPos = m_magnifierPos = p;
    if (m_virtualBackdrop.isNull())
        cacheVirtualBackdrop();
    selectionDragMove(p, QGuiApplication::queryKeyboardModifiers());
    update();
}

void CaptureOverlay::showSizeMenu(const QPoint &globalPos)
{
    QMenu menu(this);
    menu.setStyleSheet(sizeMenuQss());
    ui::addMenuNote(&menu, tr("锁定比例（拖框、拖控制点都保持）"), QIcon(), ui::MenuNoteKind::Heading);
    QAction *free = menu.addAction(tr("自由"));
    free->setCheckable(true);
    free->setChecked(m_lockedRatio <= 0);
    QList<QAction *> ratioActions;
    for (const RatioEntry &e : kRatios) {
        QAction *a = menu.addAction(QString::fromLatin1(e.label));
        a->setCheckable(true);
        a->setChecked(a->text() == m_ratioLabel);
        a->setData(e.ratio);
        ratioActions.append(a);
    }
    menu.addSeparator();
    ui::addMenuNote(&menu, tr("固定尺寸（出图像素）"), QIcon(), ui::MenuNoteKind::Heading);
    QList<QAction *> sizeActions;
    for (const QSize &s : kFixedSizes) {
        QAction *a = menu.addAction(QStringLiteral("%1 × %2").arg(s.width()).arg(s.height()));
        a->setData(s);
        sizeActions.append(a);
    }
    QAction *custom = menu.addAction(tr("自定义尺寸…"));

    pauseKeyboardGrab();
    QAction *chosen = menu.exec(globalPos);
    resumeKeyboardGrab();
    if (!chosen)
        return;
    if (chosen == free) {
        m_lockedRatio = 0;
        m_ratioLabel.clear();
        update();
    } else if (ratioActions.contains(chosen)) {
        applyRatioFromMenu(chosen->data().toDouble(), chosen->text());
    } else if (sizeActions.contains(chosen)) {
        applyFixedSize(chosen->data().toSize());
    } else if (chosen == custom) {
        askCustomSize();
    }
}

void CaptureOverlay::applyRatioFromMenu(double ratio, const QString &label)
{
    m_lockedRatio = ratio;
    m_ratioLabel = label;
    m_fixedOutputSize = QSize(-1, -1);
    if (!m_selection.isValid()) {
        setSelectionBySizeMenu(m_selection);
        return;
    }
    const double area = double(m_selection.width()) * double(m_selection.height());
    int w = std::max(1, aspectsel::roundAway(std::sqrt(area * ratio)));
    int h = std::max(1, aspectsel::roundAway(w / ratio));
    const int boundsW = std::max(1, m_localBounds.width());
    const int boundsH = std::max(1, m_localBounds.height());
    if (w > boundsW) {
        h = std::max(1, aspectsel::roundAway(boundsW / ratio));
        w = boundsW;
    }
    if (h > boundsH) {
        w = std::max(1, aspectsel::roundAway(boundsH * ratio));
        h = boundsH;
    }
    const int cx = (m_selection.left() + m_selection.right()) / 2;
    const int cy = (m_selection.top() + m_selection.bottom()) / 2;
    setSelectionBySizeMenu(keptInBounds(QRect(cx - (w - 1) / 2, cy - (h - 1) / 2, w, h)));
}

void CaptureOverlay::applyFixedSize(const QSize &size)
{
    m_lockedRatio = 0;
    m_ratioLabel.clear();
    m_fixedOutputSize = size;
    double d = selectionDpr();
    if (d <= 0)
        d = 1.0;
    const int w = std::max(1, aspectsel::roundAway(size.width() / d));
    const int h = std::max(1, aspectsel::roundAway(size.height() / d));
    if (w > m_localBounds.width() || h > m_localBounds.height()) {
        ToastNotification::notify(QStringLiteral("Vorpix"), tr("这个尺寸比屏幕还大，放不下"), 3500);
        m_fixedOutputSize = QSize(-1, -1);
        update();
        return;
    }
    setSelectionBySizeMenu(keptInBounds(QRect(m_selection.topLeft(), QSize(w, h))));
}

void CaptureOverlay::askCustomSize()
{
    double d = selectionDpr();
    if (d <= 0)
        d = 1.0;
    const QString current = QStringLiteral("%1x%2")
                                .arg(aspectsel::roundAway(m_selection.width() * d))
                                .arg(aspectsel::roundAway(m_selection.height() * d));
    bool ok = false;
    pauseKeyboardGrab();
    const QString text = QInputDialog::getText(this, tr("自定义尺寸"), tr("出图的宽 × 高（像素），例如 1280x720："),
                                               QLineEdit::Normal, current, &ok);
    resumeKeyboardGrab();
    if (!ok)
        return;
    QSize size;
    if (aspectsel::parseSize(text, &size) && size.width() > 0 && size.width() <= kMaxTypedSide && size.height() > 0
        && size.height() <= kMaxTypedSide) {
        applyFixedSize(size);
        return;
    }
    ToastNotification::notify(QStringLiteral("Vorpix"), tr("没看懂这个尺寸 —— 请写成 宽x高，例如 1280x720"), 3500);
}

void CaptureOverlay::setSelectionBySizeMenu(const QRect &r)
{
    if (r.isValid() && r != m_selection) {
        if (r.size() == m_selection.size())
            m_selectionSource = QPixmap();
        else
            invalidateForSizeChange();
        m_selection = r;
        if (!m_pickerMode)
            positionToolbar();
    }
    update();
}

} // namespace vorpix
