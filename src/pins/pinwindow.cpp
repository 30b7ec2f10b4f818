#include "pins/pinwindow.h"

#include "base/keynames.h"
#include "base/logger.h"
#include "base/quitwatch.h"
#include "config/configmanager.h"
#include "pins/pinmanager.h"
#include "pins/pintoolbar.h"
#include "pins/qrcodebadge.h"
#include "widgets/opaqueshape.h"
#include "widgets/theme.h"
#include "widgets/toastnotification.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <atomic>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorpix {

namespace {

std::atomic<quint64> g_pinIds{0};

constexpr double kTolerance = 1e-12;
bool nearlyEqual(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

QPoint frameCentre(const QRect &r)
{
    return {(r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2};
}

// A private folder of this user for dragged-out images (0700), never the shared /tmp.
QString dragFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString folder = base + QStringLiteral("/vorpix-drag");
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

} // namespace

PinWindow::PinWindow(const QPixmap &image, QWidget *parent)
    : QWidget(parent)
    , m_id(++g_pinIds)
    , m_pixmap(image)
{
    QuitWatch::instance(); // watching before any quit, so that a quit keeps the session
    setObjectName(QStringLiteral("PinWindow"));
    const ConfigManager &cfg = ConfigManager::instance();
    m_roundedCorners = cfg.pinRoundedCorners();
    m_shadowMargin = cfg.pinShadow() ? 8 : 0;
    m_borderColor = cfg.pinBorderColor();
    m_borderVisible = cfg.pinBorderVisible();
    m_onTop = cfg.pinDefaultOnTop();

    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    // Without a compositing manager the shadow cannot be seen through: the pin is cut
    // to its picture and, while hovered, its handles and size label.
    ui::keepOpaqueShape(this, [this] { return opaqueShape(); });
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (m_onTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setCursor(Qt::SizeAllCursor);

    applyZoom();
    rebuildContextMenu();
    ui::subscribeTheme(this, [this] { rebuildContextMenu(); });

    m_toolbar = new PinToolbar(this);
    connect(m_toolbar->copyButton(), &QToolButton::clicked, this, &PinWindow::copyToClipboard);
    connect(m_toolbar->saveButton(), &QToolButton::clicked, this, &PinWindow::saveAs);
    connect(m_toolbar->editButton(), &QToolButton::clicked, this, [this] { emit editRequested(this); });
    connect(m_toolbar->ocrButton(), &QToolButton::clicked, this,
            [this] { recognizeText(OcrService::Local); });
    connect(m_toolbar->closeButton(), &QToolButton::clicked, this, &QWidget::close);

    m_toolbarHideTimer = new QTimer(this);
    m_toolbarHideTimer->setSingleShot(true);
    m_toolbarHideTimer->setInterval(80);
    connect(m_toolbarHideTimer, &QTimer::timeout, this, &PinWindow::toolbarHideCheck);

    scanQrCodesAsync();
}

PinWindow::~PinWindow()
{
    if (m_manager)
        m_manager->forgetPin(this);
    if (m_toolbar)
        m_toolbar->deleteLater();
}

void PinWindow::setManager(PinManager *manager)
{
    m_manager = manager;
}

PinManager *PinWindow::manager() const
{
    return m_manager;
}

PinToolbar *PinWindow::toolbar() const
{
    return m_toolbar;
}

void PinWindow::setOrigin(const QString &source, const QString &detail)
{
    m_source = source;
    m_detail = detail;
}

QSize PinWindow::logicalImageSize() const
{
    const qreal r = m_pixmap.devicePixelRatio() > 0 ? m_pixmap.devicePixelRatio() : 1.0;
    return {int(std::lround(m_pixmap.width() / r)), int(std::lround(m_pixmap.height() / r))};
}

QRect PinWindow::contentRect() const
{
    const int m = m_shadowMargin;
    return rect().adjusted(m, m, -m, -m);
}

void PinWindow::applyZoom()
{
    const QSize logical = logicalImageSize();
    const int m = m_shadowMargin;
    setFixedSize(int(std::lround(logical.width() * m_zoom)) + 2 * m, int(std::lround(logical.height() * m_zoom)) + 2 * m);
}

void PinWindow::setZoom(double zoom)
{
    zoom = std::clamp(zoom, 0.1, 5.0);
    if (nearlyEqual(zoom, m_zoom))
        return;
    const QPoint anchor = m_useZoomAnchor ? m_zoomAnchor : frameCentre(frameGeometry());
    m_zoom = zoom;
    const qreal r = m_pixmap.devicePixelRatio() > 0 ? m_pixmap.devicePixelRatio() : 1.0;
    const int m = m_shadowMargin;
    const double w = m_pixmap.width() / r * m_zoom + 2 * m;
    const double h = m_pixmap.height() / r * m_zoom + 2 * m;
    const QSize size(int(std::lround(w)), int(std::lround(h)));
    const QPoint topLeft(int(std::lround(anchor.x() - w / 2)), int(std::lround(anchor.y() - h / 2)));
    m_keepPlaceAfterShow = false;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setGeometry(QRect(topLeft, size));
    setFixedSize(size);
    clearSelection();
    update();
    emit stateChanged();
}

void PinWindow::setOpacityLevel(double opacity)
{
    opacity = std::clamp(opacity, 0.2, 1.0);
    if (nearlyEqual(opacity, m_opacity))
        return;
    m_opacity = opacity;
    setWindowOpacity(m_opacity);
    emit stateChanged();
}

void PinWindow::reapplyWindowFlags()
{
    const bool wasVisible = isVisible();
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (m_onTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (m_clickThrough)
        flags |= Qt::WindowTransparentForInput;
    setWindowFlags(flags);
    // Changing the flags hides the window; a pin hidden around a capture stays hidden.
    if (wasVisible)
        show();
}

void PinWindow::setAlwaysOnTop(bool on)
{
    if (on == m_onTop)
        return;
    m_onTop = on;
    reapplyWindowFlags();
    emit stateChanged();
}

void PinWindow::setBorderVisible(bool on)
{
    if (on == m_borderVisible)
        return;
    m_borderVisible = on;
    update();
    emit stateChanged();
}

void PinWindow::setClickThrough(bool on)
{
    if (on == m_clickThrough)
        return;
    if (on) {
        m_opacityBeforeThrough = m_opacity;
        m_clickThrough = true;
        reapplyWindowFlags();
        setOpacityLevel(0.5);
        const QString keys = keynames::shown(ConfigManager::instance().restorePinsHotkey());
        ToastNotification::notify(tr("Vorpix · 点击穿透"),
                                  keys.isEmpty() ? tr("已开启 · 在钉图页点「全部显示」退出所有贴图穿透")
                                                 : tr("已开启 · 按 %1 退出所有贴图穿透").arg(keys),
                                  3500);
    } else {
        m_clickThrough = false;
        reapplyWindowFlags();
        setOpacityLevel(m_opacityBeforeThrough);
    }
    update();
    emit stateChanged();
}

void PinWindow::setPixmap(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    const QPoint centre = frameCentre(frameGeometry());
    m_pixmap = pixmap;
    m_thumbCache = QPixmap();
    m_thumbCacheSize = QSize(-1, -1);
    resetTextLayer();
    applyZoom();
    m_keepPlaceAfterShow = false;
    move(centre - QPoint((width() - 1) / 2, (height() - 1) / 2));
    update();
    emit stateChanged();
    m_qrCodes.clear();
    if (m_qrBadge)
        m_qrBadge->hide();
    scanQrCodesAsync();
}

void PinWindow::transformImage(const QTransform &transform)
{
    if (m_pixmap.isNull())
        return;
    const QPixmap changed = m_pixmap.transformed(transform, Qt::SmoothTransformation);
    if (!changed.isNull())
        setPixmap(changed);
}

void PinWindow::rotateClockwise()
{
    transformImage(QTransform().rotate(90));
}

void PinWindow::rotateCounterClockwise()
{
    transformImage(QTransform().rotate(-90));
}

void PinWindow::flipHorizontal()
{
    transformImage(QTransform().scale(-1, 1));
}

void PinWindow::flipVertical()
{
    transformImage(QTransform().scale(1, -1));
}

QPixmap PinWindow::thumbnail(const QSize &box) const
{
    if (m_pixmap.isNull() || box.width() <= 0 || box.height() <= 0)
        return {};
    if (m_thumbCacheSize == box)
        return m_thumbCache;
    m_thumbCache = m_pixmap.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_thumbCacheSize = box;
    return m_thumbCache;
}

PinWindow::Handle PinWindow::hitTestHandle(const QPoint &p) const
{
    const int m = m_shadowMargin;
    const int l = m, t = m, r = width() - 1 - m, b = height() - 1 - m;
    if (std::abs(p.x() - l) <= 8) {
        if (std::abs(p.y() - t) <= 8)
            return TopLeft;
        if (std::abs(p.y() - b) <= 8)
            return BottomLeft;
        return None;
    }
    if (std::abs(p.x() - r) <= 8) {
        if (std::abs(p.y() - t) <= 8)
            return TopRight;
        if (std::abs(p.y() - b) <= 8)
            return BottomRight;
    }
    return None;
}

Qt::CursorShape PinWindow::cursorForHandle(Handle handle) const
{
    switch (handle) {
    case TopLeft:
    case BottomRight:
        return Qt::SizeFDiagCursor;
    case TopRight:
    case BottomLeft:
        return Qt::SizeBDiagCursor;
    case None:
        break;
    }
    return Qt::SizeAllCursor;
}

void PinWindow::resizeFromHandle(const QPoint &g)
{
    const QPoint p = m_pressPoint;
    const bool left = m_handle == TopLeft || m_handle == BottomLeft;
    const bool top = m_handle == TopLeft || m_handle == TopRight;
    const int dx = left ? p.x() - g.x() : g.x() - p.x();
    const int dy = top ? p.y() - g.y() : g.y() - p.y();
    const int m = m_shadowMargin;
    const int cw0 = m_startFrame.width() - 2 * m;
    const int ch0 = m_startFrame.height() - 2 * m;
    int newWidth = 0;
    if (std::abs(dx) >= std::abs(dy)) {
        newWidth = std::max(20, cw0 + dx);
    } else {
        const int newHeight = std::max(20, ch0 + dy);
        newWidth = int(std::lround(double(newHeight) * cw0 / std::max(ch0, 1)));
    }
    const int logicalWidth = std::max(logicalImageSize().width(), 1);
    const double zoom = std::clamp(double(newWidth) / logicalWidth, 0.1, 5.0);
    if (nearlyEqual(zoom, m_zoom))
        return;
    m_zoom = zoom;
    applyZoom();
    const QRect s = m_startFrame;
    QPoint topLeft;
    switch (m_handle) {
    case TopLeft:
        topLeft = QPoint(s.right() - width() + 1, s.bottom() - height() + 1);
        break;
    case TopRight:
        topLeft = QPoint(s.left(), s.bottom() - height() + 1);
        break;
    case BottomLeft:
        topLeft = QPoint(s.right() - width() + 1, s.top());
        break;
    default:
        topLeft = s.topLeft();
        break;
    }
    m_keepPlaceAfterShow = false;
    move(topLeft);
    update();
}

// ---- wheel

void PinWindow::wheelEvent(QWheelEvent *event)
{
    double steps = 0;
    if (!event->pixelDelta().isNull())
        steps = event->pixelDelta().y() / 30.0;
    else
        steps = event->angleDelta().y() / 120.0;
    if (std::abs(steps) <= kTolerance) {
        event->ignore();
        return;
    }
    if (!m_wheelTimer) {
        m_wheelTimer = new QTimer(this);
        m_wheelTimer->setSingleShot(true);
        connect(m_wheelTimer, &QTimer::timeout, this, &PinWindow::applyWheelSteps);
    }
    if (!m_wheelTimer->isActive() && std::abs(m_pendingWheelSteps) <= kTolerance)
        m_zoomAnchor = frameCentre(frameGeometry());
    m_pendingWheelSteps += steps;
    if (!m_wheelTimer->isActive())
        m_wheelTimer->start(8);
    event->accept();
}

void PinWindow::applyWheelSteps()
{
    if (std::abs(m_pendingWheelSteps) <= kTolerance)
        return;
    const double factor = std::pow(1.0 + ConfigManager::instance().pinWheelZoomStep() / 100.0, m_pendingWheelSteps);
    m_useZoomAnchor = true;
    m_pendingWheelSteps = 0;
    setZoom(m_zoom * factor);
    m_useZoomAnchor = false;
}

// ---- mouse

void PinWindow::mousePressEvent(QMouseEvent *event)
{
    m_keepPlaceAfterShow = false;
    if (event->button() != Qt::LeftButton)
        return;
    if (event->modifiers() & Qt::ShiftModifier) {
        startDragOut();
        event->accept();
        return;
    }
    const QPoint p = event->position().toPoint();
    const Handle handle = hitTestHandle(p);
    if (m_textLayerActive && !m_textBoxes.isEmpty() && !(event->modifiers() & Qt::AltModifier) && handle == None) {
        const bool onBox = hitTestTextBox(p) >= 0;
        if (onBox || !ConfigManager::instance().pinDragBlankMoves()) {
            m_selecting = true;
            m_selectionAnchor = p;
            m_selection = QRect(p, QSize(1, 1));
            setCursor(Qt::IBeamCursor);
            update();
            event->accept();
            return;
        }
        if (m_selection.isValid()) {
            clearSelection();
            update();
        }
    }
    if (handle == None) {
        m_drag.press(this, event, true);
        setCursor(Qt::SizeAllCursor);
    } else {
        m_handle = handle;
        m_pressPoint = event->globalPosition().toPoint();
        m_startFrame = frameGeometry();
        setCursor(cursorForHandle(handle));
    }
    event->accept();
}

void PinWindow::mouseMoveEvent(QMouseEvent *event)
{
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    const QPoint p = event->position().toPoint();
    if (m_selecting && leftHeld) {
        m_selection = QRect(m_selectionAnchor, p).normalized();
        update();
        event->accept();
        return;
    }
    if (m_handle != None && leftHeld) {
        resizeFromHandle(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (m_drag.isDragging() && leftHeld) {
        m_keepPlaceAfterShow = false;
        m_drag.move(this, event);
        event->accept();
        return;
    }
    if (m_hovered) {
        if (m_textLayerActive && hitTestTextBox(p) >= 0)
            setCursor(Qt::IBeamCursor);
        else
            setCursor(cursorForHandle(hitTestHandle(p)));
    }
}

void PinWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_selecting) {
        finishSelection();
        event->accept();
        return;
    }
    m_drag.release();
    m_handle = None;
    setCursor(m_textLayerActive ? Qt::IBeamCursor : Qt::SizeAllCursor);
}

void PinWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    const QString action = ConfigManager::instance().pinDoubleClickAction();
    if (action == QLatin1String("copy"))
        copyToClipboard();
    else if (action == QLatin1String("edit"))
        emit editRequested(this);
    else if (action == QLatin1String("through"))
        setClickThrough(!m_clickThrough);
    else if (action == QLatin1String("none"))
        return;
    else
        close();
}

// ---- keyboard

void PinWindow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && ConfigManager::instance().pinTabSwitchFocus()) {
        if (m_manager) {
            if (key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier))
                m_manager->focusPrev(this);
            else
                m_manager->focusNext(this);
        }
        event->accept();
        return;
    }
    const double step = ConfigManager::instance().pinOpacityStep() / 100.0;
    switch (key) {
    case Qt::Key_BracketLeft:
        if (ctrl) {
            setOpacityLevel(m_opacity - step);
            return;
        }
        break;
    case Qt::Key_BracketRight:
        if (ctrl) {
            setOpacityLevel(m_opacity + step);
            return;
        }
        break;
    case Qt::Key_S:
        if (ctrl)
            saveAs();
        return;
    case Qt::Key_C:
        if (ctrl)
            copyToClipboard();
        return;
    case Qt::Key_P:
        if (ctrl)
            printImage();
        return;
    // The tool bar's other two buttons, for the keyboard: it never takes the focus.
    case Qt::Key_E:
        if (ctrl)
            emit editRequested(this);
        return;
    case Qt::Key_T:
        if (ctrl)
            recognizeText(OcrService::Local);
        return;
    case Qt::Key_Menu:
    case Qt::Key_F10:
        if (key == Qt::Key_Menu || (event->modifiers() & Qt::ShiftModifier)) {
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, rect().center(), mapToGlobal(rect().center()));
            contextMenuEvent(&menu);
            return;
        }
        break;
    case Qt::Key_Escape:
        if (m_selection.isValid()) {
            clearSelection();
            update();
        } else {
            close();
        }
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

// ---- hover, focus and window events

void PinWindow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    if (m_toolbar) {
        updateToolbarPosition();
        m_toolbar->show();
        m_toolbar->raise();
    }
    m_toolbarHideTimer->stop();
    if (!m_textAttempted && ConfigManager::instance().pinAutoOcr())
        loadTextBoxes();
    ui::refreshOpaqueShape(this);
    update();
}

void PinWindow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    scheduleToolbarHideCheck();
}

void PinWindow::scheduleToolbarHideCheck()
{
    m_toolbarHideTimer->start();
}

void PinWindow::toolbarHideCheck()
{
    if (!m_toolbar)
        return;
    const QPoint pointer = QCursor::pos();
    if (m_toolbar->isVisible() && m_toolbar->frameGeometry().contains(pointer))
        return;
    if (frameGeometry().contains(pointer))
        return;
    m_toolbar->hide();
    m_hovered = false;
    ui::refreshOpaqueShape(this);
    update();
}

void PinWindow::updateToolbarPosition()
{
    if (!m_toolbar)
        return;
    m_toolbar->adjustSize();
    const QRect frame = frameGeometry();
    QScreen *screen = QGuiApplication::screenAt(frameCentre(frame));
    if (!screen)
        screen = this->screen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    m_toolbar->move(toolbarPlacement(frame, m_shadowMargin, m_toolbar->sizeHint(), avail));
}

void PinWindow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_focused = true;
    update();
}

void PinWindow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_focused = false;
    update();
}

void PinWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_keepPlaceAfterShow && event->spontaneous()) {
        // The report to mend is the origin of the window's new frame; any other place
        // the window system reports (the user moving the pin) is the pin's place.
        if (m_hiddenAt && event->pos() == QPoint(0, 0) && *m_hiddenAt != QPoint(0, 0)) {
            // Queued: the report is being handled now; the move is answered after it.
            const QPoint back = *m_hiddenAt;
            QTimer::singleShot(0, this, [this, back] {
                if (m_keepPlaceAfterShow && pos() != back)
                    move(back);
            });
        } else {
            m_keepPlaceAfterShow = false;
        }
    }
    if (m_toolbar && m_toolbar->isVisible())
        updateToolbarPosition();
    emit stateChanged();
}

void PinWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_toolbar && m_toolbar->isVisible())
        updateToolbarPosition();
    if (m_qrBadge && m_qrBadge->isVisible())
        positionQrBadge();
    emit stateChanged();
}

void PinWindow::closeEvent(QCloseEvent *event)
{
    // The quit closes every window: the pin's saved session stays for the next start.
    if (!QuitWatch::instance().quitting())
        emit userClosed();
    QWidget::closeEvent(event);
}

void PinWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_hiddenAt = pos();
    m_keepPlaceAfterShow = false;
    if (m_toolbar)
        m_toolbar->hide();
}

void PinWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous() && m_hiddenAt)
        m_keepPlaceAfterShow = true;
}

void PinWindow::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_textLayerActive && !m_textBoxes.isEmpty() && !selectedBoxesText().isEmpty()) {
        showTextActionMenu(event->globalPos());
        return;
    }
    if (m_menu)
        m_menu->exec(event->globalPos());
}

// ---- drag out

QString writeDragOutImage(const QPixmap &pixmap)
{
    // An exclusive create in the user's private folder: nobody else can plant or read
    // the file. It stays for the drop target to read and goes with the next drag.
    const QString folder = dragFolder();
    for (const QString &old : QDir(folder).entryList({QStringLiteral("Vorpix_drag_*.png")}, QDir::Files))
        QFile::remove(folder + u'/' + old);
    QString path;
    int fd = -1;
    for (int attempt = 0; attempt < 5 && fd < 0; ++attempt) {
        path = folder
            + QStringLiteral("/Vorpix_drag_%1%2.png")
                  .arg(QDateTime::currentMSecsSinceEpoch())
                  .arg(attempt ? QStringLiteral("_%1").arg(attempt) : QString());
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
        qCWarning(vpCapture).noquote() << "Pin drag-out · no temporary PNG in" << folder;
        return {};
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixmap.toImage().save(&buffer, "PNG");
    qint64 written = 0;
    while (written < png.size()) {
        const ssize_t n = ::write(fd, png.constData() + written, size_t(png.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    ::close(fd);
    if (written != png.size()) {
        qCWarning(vpCapture).noquote() << "Pin drag-out · temporary PNG incomplete:" << path;
        QFile::remove(path);
        return {};
    }
    return path;
}

void PinWindow::startDragOut()
{
    if (m_pixmap.isNull())
        return;
    const QString path = writeDragOutImage(m_pixmap);
    auto *mime = new QMimeData;
    mime->setImageData(m_pixmap.toImage());
    if (!path.isEmpty())
        mime->setUrls({QUrl::fromLocalFile(path)});
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const QPixmap cursor = m_pixmap.scaled(QSize(128, 128) * m_pixmap.devicePixelRatio(), Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation);
    drag->setPixmap(cursor);
    drag->setHotSpot(QPoint(cursor.width(), cursor.height()) / (2 * cursor.devicePixelRatio()));
    drag->exec(Qt::CopyAction);
}

// ---- painting

void PinWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int m = m_shadowMargin;
    const double radius = m_roundedCorners ? 6 : 0;
    const QRect content = contentRect();

    if (m > 0) {
        p.setPen(Qt::NoPen);
        for (int i = m; i >= 1; --i) {
            p.setBrush(QColor(0, 0, 0, 6 + 5 * (m - i)));
            p.drawRoundedRect(QRectF(content).adjusted(-i, -i, i, i), radius + i, radius + i);
        }
    }

    {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(content), radius, radius);
        p.save();
        p.setClipPath(clip);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawPixmap(content, m_pixmap);
        p.restore();
    }

    if (m_borderVisible || m_hovered || m_focused) {
        p.setBrush(Qt::NoBrush);
        const bool strong = m_focused || m_hovered;
        p.setPen(QPen(strong ? kAccent : m_borderColor, strong ? 2 : 1));
        p.drawRoundedRect(QRectF(content).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        if (m_focused && !m_hovered) {
            p.setPen(QPen(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 100), 1));
            const double inner = m_roundedCorners ? 5 : 0;
            p.drawRoundedRect(QRectF(content).adjusted(1.5, 1.5, -1.5, -1.5), inner, inner);
        }
    }

    paintTextLayer(p);

    if (!m_hovered)
        return;
    const HoverMarks marks = hoverMarks();
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(kAccent);
    for (const QRect &handle : marks.handles)
        p.drawRoundedRect(handle, 2, 2);

    p.setFont(marks.font);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 200));
    p.drawRoundedRect(marks.sizeBox, 3, 3);
    p.setPen(Qt::white);
    p.drawText(marks.sizeBox, Qt::AlignCenter, marks.sizeText);
    if (!marks.onTopBox.isNull()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 217));
        p.drawRoundedRect(marks.onTopBox, 3, 3);
        p.setPen(ui::Color::OnBrandPrimary);
        p.drawText(marks.onTopBox, Qt::AlignCenter, tr("置顶"));
    }
}

PinWindow::HoverMarks PinWindow::hoverMarks() const
{
    HoverMarks marks;
    const int m = m_shadowMargin;
    const int l = m, t = m, r = width() - 1 - m, b = height() - 1 - m;
    for (const QPoint &corner : {QPoint(l, t), QPoint(r, t), QPoint(l, b), QPoint(r, b)})
        marks.handles.append(QRect(corner - QPoint(6, 6), QSize(12, 12)));

    marks.font = font();
    marks.font.setPixelSize(11);
    const QFontMetrics fm(marks.font);
    const qreal ratio = m_pixmap.devicePixelRatio() > 0 ? m_pixmap.devicePixelRatio() : 1.0;
    marks.sizeText = QStringLiteral("%1 × %2 · %3")
                         .arg(m_pixmap.width() / ratio)
                         .arg(m_pixmap.height() / ratio)
                         .arg(zoomPercentText(m_zoom));
    marks.sizeBox = QRect(l, height() - 20, fm.horizontalAdvance(marks.sizeText) + 12, 18);
    if (m_onTop) {
        const int advance = fm.horizontalAdvance(tr("置顶"));
        marks.onTopBox = QRect(QPoint(r - advance - 16, height() - 20), QPoint(r - 1, height() - 3));
    }
    return marks;
}

QRegion PinWindow::opaqueShape() const
{
    QRegion shape = ui::roundedRegion(QRectF(contentRect()), m_roundedCorners ? 6 : 0);
    if (m_hovered) {
        const HoverMarks marks = hoverMarks();
        for (const QRect &handle : marks.handles)
            shape += handle;
        shape += marks.sizeBox;
        shape += marks.onTopBox;
    }
    return shape;
}

} // namespace vorpix
