// The region overlay: construction, coordinate mapping and the end of its life.
#include "capture/overlay/captureoverlay.h"

#include "annotate/floatingtoolbar.h"
#include "annotate/tools/highlightertool.h"
#include "annotate/tools/tool.h"
#include "annotate/tools/toolset.h"
#include "base/keynames.h"
#include "base/logger.h"
#include "capture/overlay/aspectsel.h"
#include "capture/grab/screencaptureservice.h"
#include "config/configmanager.h"
#include "desktop/a11yregionservice.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace vorpix {

namespace {

// How often the overlay retries the keyboard grab, and how many times once its window
// is on the screen (before that every grab fails, however long the window manager
// takes to map it on a busy machine: that wait is not counted).
constexpr int kGrabRetryMs = 20;
constexpr int kGrabRetries = 50;

// The windows to snap to are read on a worker: another program's windows can make the
// read slow (thousands of them, properties made to be large), and a press opens the
// overlay all the same. The read takes a few milliseconds, and the overlay waits that
// long for it; a read that ends later is applied when it ends.
constexpr int kWindowListWaitMs = 100;

struct WindowListing {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool late = false; // the overlay stopped waiting
    QList<QPair<quint64, QRect>> windows;
};

} // namespace

CaptureOverlay::CaptureOverlay(QList<ScreenSnapshot> screens, QWidget *parent)
    : QWidget(parent), m_screens(std::move(screens))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // Every pixel is painted by paintEvent(): the window's background is not filled
    // first (at 4K that fill alone is the first write of the window's 33 MB).
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QStringLiteral("Vorpix"));

    QRect united;
    for (const ScreenSnapshot &s : std::as_const(m_screens))
        united = united.isNull() ? s.geometry : united | s.geometry;
    if (!united.isValid()) {
        united = QRect();
        for (QScreen *screen : QGuiApplication::screens())
            united = united.isNull() ? screen->geometry() : united | screen->geometry();
    }
    setGeometry(united);
    m_desktopOrigin = united.topLeft();
    m_localBounds = united.translated(-m_desktopOrigin);

    for (ScreenSnapshot &s : m_screens)
        s.geometry.translate(-m_desktopOrigin);

    for (const ScreenSnapshot &s : std::as_const(m_screens))
        m_snapRects.append(s.geometry);

    A11yRegionService::instance()->resetSession();
    connect(A11yRegionService::instance(), &A11yRegionService::windowElementsReady, this,
            &CaptureOverlay::onWindowElementsReady);

    listWindowsToSnapTo();

    m_tools = createAnnotationTools(this);
    if (Tool *highlighter = firstTool(QStringLiteral("highlighter"))) {
        highlighter->width = 4;
        highlighter->color = QColor(0xFF, 0xEB, 0x3B);
    }
    if (Tool *stamp = firstTool(QStringLiteral("stamp")))
        stamp->setProperty("stampGlyph", QStringLiteral("✓"));
    m_activeTool = 0;

    m_toolbar = new FloatingToolbar(this, FloatingToolbar::Build::Later);
    m_toolbar->hide();
    connect(m_toolbar, &FloatingToolbar::toolSelected, this, &CaptureOverlay::onToolSelected);
    connect(m_toolbar, &FloatingToolbar::cancelRequested, this, &CaptureOverlay::closeWithCancel);
    connect(m_toolbar, &FloatingToolbar::confirmRequested, this, &CaptureOverlay::confirmAsCopy);
    connect(m_toolbar, &FloatingToolbar::saveRequested, this, &CaptureOverlay::saveSelection);
    connect(m_toolbar, &FloatingToolbar::pinRequested, this, &CaptureOverlay::pinSelection);
    // F7 pins the selection here: the pin hotkey as it is bound now.
    const QString pinKeys = keynames::shown(ConfigManager::instance().pasteAsPinHotkey());
    m_toolbar->setActionToolTip(QStringLiteral("pin"), pinKeys.isEmpty() ? tr("钉桌面") : tr("钉桌面 (%1)").arg(pinKeys));
    connect(m_toolbar, &FloatingToolbar::recordRequested, this, [this](const QString &format) {
        if (m_selection.isNull())
            return;
        Q_EMIT recordRequested(m_selection.translated(m_desktopOrigin), format);
        close();
    });
    connect(m_toolbar, &FloatingToolbar::scrollCaptureRequested, this, [this] {
        if (m_selection.isNull())
            return;
        Q_EMIT scrollCaptureRequested(m_selection.translated(m_desktopOrigin));
        close();
    });
    connect(m_toolbar, &FloatingToolbar::stylingToggled, this, &CaptureOverlay::setBeautifyBarOpen);
    connect(m_toolbar, &FloatingToolbar::aiRequested, this, &CaptureOverlay::aiSelection);
    connect(m_toolbar, &FloatingToolbar::ocrRequested, this, &CaptureOverlay::ocrSelection);
    connect(m_toolbar, &FloatingToolbar::translateRequested, this, &CaptureOverlay::translateSelection);
    connect(m_toolbar, &FloatingToolbar::uploadRequested, this, &CaptureOverlay::uploadSelection);
    connect(m_toolbar, &FloatingToolbar::undoRequested, this, &CaptureOverlay::undoFromToolbar);
    connect(m_toolbar, &FloatingToolbar::redoRequested, this, &CaptureOverlay::redoFromToolbar);
    connect(m_toolbar, &FloatingToolbar::colorChanged, this, &CaptureOverlay::applyColorToShape);
    connect(m_toolbar, &FloatingToolbar::colorChanged, this, &CaptureOverlay::applyColorToToolsAndObjects);
    connect(m_toolbar, &FloatingToolbar::thicknessChanged, this, &CaptureOverlay::applyWidthToShape);
    connect(m_toolbar, &FloatingToolbar::thicknessChanged, this, &CaptureOverlay::applyWidthToToolsAndObjects);
    connect(m_toolbar, &FloatingToolbar::fontSizeChanged, this, &CaptureOverlay::applyFontSize);
    connect(m_toolbar, &FloatingToolbar::stampGlyphChanged, this, &CaptureOverlay::applyStampGlyph);
    connect(&m_commands, &CommandStack::canUndoChanged, m_toolbar, &FloatingToolbar::setUndoEnabled);
    connect(&m_commands, &CommandStack::canRedoChanged, m_toolbar, &FloatingToolbar::setRedoEnabled);
    connect(&m_commands, &CommandStack::changed, this, qOverload<>(&QWidget::update));

    if (vpCapture().isInfoEnabled()) {
        qCInfo(vpCapture).noquote() << "Overlay created · geom =" << geometry() << "· screens =" << m_screens.size()
                                    << "· tools =" << m_tools.size();
    }
}

CaptureOverlay::~CaptureOverlay()
{
    Q_EMIT destroying(this);
    // The line editor is a child and goes with the widget; it must not call back.
    if (m_textEditor)
        m_textEditor->removeEventFilter(this);
}

void CaptureOverlay::setEnterAction(const QString &action)
{
    m_enterAction = action;
    m_toolbar->setActionToolTip(QStringLiteral("confirm"), action.isEmpty() ? tr("复制并退出 (Enter)")
                                                                            : tr("%1 (Enter)").arg(action));
    update();
}

void CaptureOverlay::setRegionPicker(const RegionPickerOptions &options)
{
    m_pickerOptions = options;
    m_pickerMode = true;
    m_toolbar->hide();
    hideBars();
    update();
}

bool CaptureOverlay::hasSelection() const
{
    return !m_selection.isNull() && m_selection.width() > 2 && m_selection.height() > 2;
}

QPoint CaptureOverlay::selectionDesktopTopLeft() const
{
    return m_selection.topLeft() + geometry().topLeft();
}

QRect CaptureOverlay::selectionDesktopRect() const
{
    return m_selection.normalized().translated(geometry().topLeft());
}

QRect CaptureOverlay::widgetRectToDesktopGlobal(const QRect &r) const
{
    return r.translated(m_desktopOrigin);
}

double CaptureOverlay::dprAt(const QPoint &p) const
{
    for (const ScreenSnapshot &s : m_screens) {
        if (s.geometry.contains(p)) {
            const double d = s.pixmap.devicePixelRatio();
            return d > 0 ? d : 1.0;
        }
    }
    return 1.0;
}

double CaptureOverlay::selectionDpr() const
{
    const QPoint centre((m_selection.left() + m_selection.right()) / 2, (m_selection.top() + m_selection.bottom()) / 2);
    return dprAt(centre);
}

QRect CaptureOverlay::snapshotRectAt(const QPoint &p) const
{
    for (const ScreenSnapshot &s : m_screens) {
        if (s.geometry.contains(p))
            return s.geometry;
    }
    return {};
}

void CaptureOverlay::listWindowsToSnapTo()
{
    auto listing = std::make_shared<WindowListing>();
    QPointer<CaptureOverlay> self(this);
    std::thread([listing, self] {
        QList<QPair<quint64, QRect>> windows;
        for (const ScreenCaptureService::VisibleWindow &w : ScreenCaptureService::instance().listVisibleWindows())
            windows.append({w.hwnd, w.rect});
        bool late = false;
        {
            std::lock_guard lock(listing->mutex);
            late = listing->late;
            listing->windows = windows;
            listing->finished = true;
        }
        listing->done.notify_all();
        if (late) {
            QMetaObject::invokeMethod(
                qApp, [self, windows] { if (self) self->addWindowsToSnapTo(windows); }, Qt::QueuedConnection);
        }
    }).detach();
    std::unique_lock lock(listing->mutex);
    if (!listing->done.wait_for(lock, std::chrono::milliseconds(kWindowListWaitMs), [&] { return listing->finished; })) {
        listing->late = true;
        qCWarning(vpCapture).noquote() << "Region capture · the windows to snap to were not read within"
                                       << kWindowListWaitMs << "ms · the overlay opens without them for now";
        return;
    }
    const QList<QPair<quint64, QRect>> windows = listing->windows;
    lock.unlock();
    addWindowsToSnapTo(windows);
}

void CaptureOverlay::addWindowsToSnapTo(const QList<QPair<quint64, QRect>> &windows)
{
    // Windows before the screens: the topmost window under the cursor is found first.
    QList<QRect> rects;
    for (const auto &[hwnd, nativeRect] : windows) {
        QRect r = physicalRectToWidgetLocal(nativeRect);
        if (!r.isValid())
            continue;
        if (r.width() > 6 && r.height() > 6)
            r.adjust(2, 1, -2, -2);
        rects.append(r);
        m_visibleWindows.append({hwnd, r});
    }
    m_snapRects = rects + m_snapRects;

    QTimer::singleShot(0, this, [this] {
        const QPoint p = mapFromGlobal(QCursor::pos());
        if (!rect().contains(p))
            return;
        const quint64 w = topWindowAt(p);
        if (w != 0 && !m_elementRectsByWindow.contains(w))
            A11yRegionService::instance()->requestWindow(w);
    });
}

QRect CaptureOverlay::physicalRectToWidgetLocal(const QRect &r) const
{
    QRect result;
    if (!r.isValid())
        return result;
    for (const ScreenSnapshot &s : m_screens) {
        if (!s.nativeRect.isValid())
            continue;
        const QRect inter = s.nativeRect & r;
        if (inter.isEmpty())
            continue;
        double d = s.pixmap.devicePixelRatio();
        if (d <= 0)
            d = 1.0;
        const QRect part(aspectsel::roundAway((inter.left() - s.nativeRect.left()) / d) + s.geometry.left(),
                         aspectsel::roundAway((inter.top() - s.nativeRect.top()) / d) + s.geometry.top(),
                         aspectsel::roundAway(inter.width() / d), aspectsel::roundAway(inter.height() / d));
        result = result.isNull() ? part : result | part;
    }
    return result;
}

void CaptureOverlay::invalidateForSizeChange()
{
    m_committedLayer = QPixmap();
    m_selectionSource = QPixmap();
    m_textBoxes.clear();
    m_textBoxesLoaded = false;
    m_textSelecting = false;
    m_textSelectionRect = QRect();
    m_shapes.clear();
    m_selectedShape = -1;
    m_shapeDragging = false;
    m_shapeDragMoved = false;
    m_texts.clear();
    m_selectedText = -1;
    m_counters.clear();
    m_selectedCounter = -1;
    m_callouts.clear();
    m_selectedCallout = -1;
    m_commands.clear();
}

// A press outside the selection: the selection and everything tied to it go.
void CaptureOverlay::discardSelection()
{
    discardInlineText();
    m_selection = QRect();
    m_committedLayer = QPixmap();
    m_previewLayer = QPixmap();
    m_selectionSource = QPixmap();
    resetSelectionText();
    m_shapes.clear();
    m_texts.clear();
    m_counters.clear();
    m_callouts.clear();
    m_selectedShape = m_selectedText = m_selectedCounter = m_selectedCallout = -1;
    m_shapeDragging = m_shapeDragMoved = false;
    m_commands.clear();
    m_lastEditKey.clear();
    m_toolbar->hide();
    hideBars();
}

void CaptureOverlay::closeWithCancel()
{
    Q_EMIT cancelled();
    close();
}

void CaptureOverlay::activateForInput()
{
    m_grabRetries = 0;
    raise();
    activateWindow();
    takeKeyboard();
}

// A screenshot tool owns the keyboard while it is open: the overlay asks for the
// focus and grabs the keyboard, retrying until the window manager has mapped it.
// While a line editor is open the grab is the editor's, so what the user types is
// text and Esc or Return end only the edit.
void CaptureOverlay::takeKeyboard()
{
    QWidget *owner = m_textEditor ? static_cast<QWidget *>(m_textEditor) : this;
    if (QWidget::keyboardGrabber() == owner && m_keyboardGrabbed)
        return;
    activateWindow();
    owner->setFocus(Qt::OtherFocusReason);
    owner->grabKeyboard();
    QWindow *window = windowHandle();
    const bool wasGrabbed = m_keyboardGrabbed;
    m_keyboardGrabbed = window && window->setKeyboardGrabEnabled(true);
    if (m_keyboardGrabbed && !wasGrabbed)
        qCInfo(vpCapture).noquote() << "Overlay holds the keyboard · for =" << (m_textEditor ? "editor" : "overlay");
    if (!m_keyboardGrabbed && m_grabRetries < kGrabRetries) {
        if (window && window->isExposed())
            ++m_grabRetries;
        QTimer::singleShot(kGrabRetryMs, this, [this] {
            if (isVisible() && holdsKeyboard())
                takeKeyboard();
        });
    }
}

bool CaptureOverlay::holdsKeyboard() const
{
    QWidget *grabber = QWidget::keyboardGrabber();
    return grabber && (grabber == this || isAncestorOf(grabber));
}

// The keys go to the editor that just opened, or back to the overlay when it closed;
// an overlay that does not hold the keyboard only moves the focus.
void CaptureOverlay::handOverKeyboard()
{
    if (holdsKeyboard()) {
        m_grabRetries = 0;
        takeKeyboard();
    } else if (m_textEditor) {
        m_textEditor->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

void CaptureOverlay::pauseKeyboardGrab()
{
    if (holdsKeyboard())
        QWidget::keyboardGrabber()->releaseKeyboard();
    m_keyboardGrabbed = false;
}

void CaptureOverlay::resumeKeyboardGrab()
{
    if (isVisible()) {
        m_grabRetries = 0;
        takeKeyboard();
    }
}

void CaptureOverlay::hideEvent(QHideEvent *event)
{
    if (holdsKeyboard())
        QWidget::keyboardGrabber()->releaseKeyboard();
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    m_keyboardGrabbed = false;
    QWidget::hideEvent(event);
}

Tool *CaptureOverlay::firstTool(const QString &id) const
{
    return findTool(m_tools, id);
}

Tool *CaptureOverlay::activeToolPtr() const
{
    return m_activeTool >= 0 && m_activeTool < m_tools.size() ? m_tools.at(m_activeTool) : nullptr;
}

} // namespace vorpix
