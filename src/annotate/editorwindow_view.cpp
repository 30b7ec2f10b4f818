/*
 * Switches the window between viewing, editing and full screen, and keeps the zoom and pan that
 * place the image on the canvas. m_panX and m_panY are the image's top-left offset within
 * canvasRect, in widget pixels, and m_zoom is the scale. While m_fitMode is set, mode changes fit
 * the image again after the bars have been laid out; an explicit zoom clears it.
 */
#include "annotate/editorwindow.h"

#include "pins/imageprinter.h"

#include "annotate/floatingtoolbar.h"
#include "annotate/shaperender.h"
#include "annotate/thumbnailstrip.h"
#include "annotate/tools/brushtool.h"
#include "annotate/tools/callouttool.h"
#include "annotate/tools/countertool.h"
#include "annotate/tools/texttool.h"
#include "annotate/tools/blurtool.h"
#include "annotate/tools/highlightertool.h"
#include "annotate/tools/mosaictool.h"
#include "annotate/tools/stamptool.h"
#include "annotate/tools/tool.h"
#include "annotate/tools/toolset.h"
#include "platform/filereveal.h"
#include "base/imagefilters.h"
#include "base/logger.h"
#include "capture/grab/clipboardservice.h"
#include "capture/output/postcapture.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "widgets/iconfactory.h"
#include "widgets/theme.h"
#include "widgets/toastnotification.h"
#include "widgets/vorpixmessagebox.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QContextMenuEvent>
#include <QMetaMethod>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdlib>

namespace vorpix {

namespace {

constexpr int kHintBubbleMs = 2000;

} // namespace

void EditorWindow::setViewMode(ViewMode mode)
{
    if (mode == m_viewMode)
        return;
    if (mode == Edit) {
        // Full screen belongs to View, so it is left while m_viewMode still says View.
        if (m_immersive)
            setImmersive(false);
        m_spacePan = false;
        m_viewMode = Edit;
        // The movie is paused and the tools receive the image now in m_image, so they work from
        // the frame being annotated.
        if (m_movie) {
            m_movie->setPaused(true);
            for (Tool *tool : std::as_const(m_tools))
                tool->source = m_image;
        }
        m_replayButton->hide();
        setCursor(Qt::CrossCursor);
    } else {
        m_viewMode = View;
        m_spacePan = false;
        commitTextEditor();
        clearSelection();
        // Only a paused movie resumes. One that has finished stays NotRunning and gets the replay
        // button instead.
        if (m_movie && m_movie->state() == QMovie::Paused)
            m_movie->setPaused(false);
        m_replayButton->setVisible(m_movie && m_movie->state() == QMovie::NotRunning);
        setCursor(Qt::ArrowCursor);
    }
    layoutBars();
    if (m_fitMode)
        fitToWindow();
    update();
}

void EditorWindow::setImmersive(bool on)
{
    if (on == m_immersive)
        return;
    if (on) {
        if (m_viewMode != View)
            return;
        // Recorded before showFullScreen changes the window state, so that leaving can restore a
        // maximized window.
        m_wasMaximized = isMaximized();
        m_immersive = true;
        showFullScreen();
        if (!m_slideshowRunning)
            showOverlayHint(tr("全屏 · Esc 退出 · F5 幻灯片"), kHintBubbleMs);
    } else {
        // Cleared before stopSlideshow, so a nested request to leave full screen would return at
        // the guard above.
        m_immersive = false;
        stopSlideshow();
        showNormal();
        if (m_wasMaximized)
            showMaximized();
        m_overlayHint.clear();
    }
    layoutBars();
    if (m_fitMode)
        fitToWindow();
    update();
}

void EditorWindow::setZoom(double z, const QPoint &anchor)
{
    commitTextEditor();
    const double target = z > kMaxZoom ? kMaxZoom : std::max(z, kMinZoom);
    const QRect a = canvasRect();
    if (a.isEmpty())
        return;
    // Keeps the image point under the anchor in place. With a.left() 0, pan 100, anchor 300 and
    // zoom going from 1 to 2, the point lies 200 from the image edge; the new pan is 300 - 200 * 2
    // = -100, and the point lands at 300 again. clampPan may then shift it.
    const QPoint at = anchor.x() < 0 ? QPoint((a.left() + a.right()) / 2, (a.top() + a.bottom()) / 2) : anchor;
    const double z0 = m_zoom;
    m_panX = at.x() - (at.x() - (a.left() + m_panX)) * target / z0 - a.left();
    m_panY = at.y() - (at.y() - (a.top() + m_panY)) * target / z0 - a.top();
    m_zoom = target;
    m_fitMode = false;
    clampPan();
    updateZoomLabel();
    update();
}

void EditorWindow::fitToWindow()
{
    commitTextEditor();
    const QRect a = canvasRect();
    if (m_image.isNull() || a.isEmpty())
        return;
    // The 1.0 stops small images from being enlarged. A 2000x1000 image on a 1000x800 canvas gets
    // min(1, 0.5, 0.8) = 0.5, with offsets 0 and 150.
    m_zoom = std::max(kMinZoom, std::min({1.0, double(a.width()) / m_image.width(), double(a.height()) / m_image.height()}));
    m_fitMode = true;
    m_panX = (a.width() - m_image.width() * m_zoom) / 2;
    m_panY = (a.height() - m_image.height() * m_zoom) / 2;
    updateZoomLabel();
}

void EditorWindow::clampPan()
{
    const QRect a = canvasRect();
    // An axis that fits is centred; a larger one may not show a gap at either edge. With room 800
    // and scaled size 1200 the offset stays within -400 to 0, so 50 becomes 0 and -500 becomes
    // -400.
    auto clampAxis = [](double offset, double room, double scaled) {
        if (scaled <= room)
            return (room - scaled) / 2;
        return std::max(std::min(offset, 0.0), room - scaled);
    };
    m_panX = clampAxis(m_panX, a.width(), m_image.width() * m_zoom);
    m_panY = clampAxis(m_panY, a.height(), m_image.height() * m_zoom);
}

QString EditorWindow::zoomText() const
{
    return QStringLiteral("%1%").arg(std::lround(100 * m_zoom));
}

void EditorWindow::updateZoomLabel()
{
    if (m_zoomLabel)
        m_zoomLabel->setText(zoomText());
}

// Stores the pointer position and the offset together, so a drag can be measured from its start
// rather than summed from small steps.
void EditorWindow::beginPan(const QPoint &pos)
{
    commitTextEditor();
    m_panning = true;
    m_panStartPos = pos;
    m_panStartOffset = QPointF(m_panX, m_panY);
    setCursor(Qt::ClosedHandCursor);
}

} // namespace vorpix
