/*
 * Keeps the list of image paths and the index of the picture on screen in step with the thumbnail
 * strip, and swaps one picture for another. Stepping by key, button or slideshow timer ends in
 * navigateTo, which asks about edits, reads the file, and moves the index and calls loadImage
 * after the read succeeded. loadImage drops the editing state of the old picture and starts the
 * movie if the new file is animated. While a movie plays, its frames replace m_image one after
 * another. An index of -1 means that the picture shown is not in the list, and stepping then does
 * nothing.
 */
#include "annotate/editorwindow.h"
#include "annotate/editorwindow_p.h"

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
#include "widgets/filechooser.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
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

void EditorWindow::setPlaylist(const QStringList &paths, int index)
{
    m_playlist = paths;
    // An index outside the list is stored as -1 instead of being clamped, so no thumbnail is
    // marked as current.
    m_playlistIndex = index >= 0 && index < paths.size() ? index : -1;
    m_strip->setPaths(paths);
    if (m_playlistIndex >= 0)
        m_strip->setCurrentIndex(m_playlistIndex);
    layoutBars();
    updateTitleText();
}

// ---------------------------------------------------------------------------
// Viewer

void EditorWindow::scanSiblingImages()
{
    // Both are reset first, so a file that the name filters leave out ends with index -1 rather
    // than a stale position.
    m_playlist.clear();
    m_playlistIndex = -1;
    if (m_filePath.isEmpty()) {
        m_strip->setPaths({});
        updateTitleText();
        return;
    }
    const QFileInfo self(m_filePath);
    const QString selfPath = self.absoluteFilePath();
    const QFileInfoList entries = self.absoluteDir().entryInfoList(imageNameFilters(), QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // The size before the append is the index the entry is about to get: with two paths
        // already listed, a match is number 2.
        if (entry.absoluteFilePath() == selfPath)
            m_playlistIndex = int(m_playlist.size());
        m_playlist << entry.absoluteFilePath();
    }
    m_strip->setPaths(m_playlist);
    if (m_playlistIndex >= 0)
        m_strip->setCurrentIndex(m_playlistIndex);
    updateTitleText();
}

void EditorWindow::navigateTo(int index, bool fromSlideshow)
{
    // The question comes last, so the user is not asked about a move that would go nowhere.
    // Agreeing discards nothing yet: if the file then proves unreadable, the picture and its
    // annotations stay.
    if (index < 0 || index >= m_playlist.size() || index == m_playlistIndex || !maybeDiscardEdits())
        return;
    const QString path = m_playlist.at(index);
    const QImage image = readImageFile(path);
    if (image.isNull()) {
        if (fromSlideshow)
            qCInfo(vpCore).noquote() << "Viewer · skip unreadable" << path;
        else
            ToastNotification::notify(tr("Vorpix · 打开失败"), QFileInfo(path).fileName(), 3500);
        return;
    }
    // slideshowStep reads this index to learn whether the move succeeded, so it must not change on
    // the failure path above.
    m_playlistIndex = index;
    loadImage(QPixmap::fromImage(image), path);
    m_strip->setCurrentIndex(index);
}

void EditorWindow::navigateRelative(int delta)
{
    if (m_playlist.size() < 2 || m_playlistIndex < 0)
        return;
    // Stops at either end instead of wrapping: at index 4 of 5 pictures, a delta of 1 clamps back
    // to 4 and nothing is loaded.
    const int target = std::clamp(m_playlistIndex + delta, 0, int(m_playlist.size()) - 1);
    if (target != m_playlistIndex)
        navigateTo(target, false);
}

void EditorWindow::loadImage(const QPixmap &pixmap, const QString &path)
{
    // Has to come first, because a frame of the old movie would otherwise overwrite the new
    // m_image.
    stopAnimation();
    m_image = pixmap;
    m_image.setDevicePixelRatio(1);
    m_originalImage = m_image;
    m_filePath = path;
    m_committedLayer = transparentLayer();
    m_previewLayer = transparentLayer();
    // Closed without committing: what was being typed belongs to the picture that is going away.
    closeTextEditor();
    resetEditing();
    // The tools hold the picture they work on themselves, so each needs the new one.
    for (Tool *tool : std::as_const(m_tools))
        tool->source = m_image;
    if (m_viewMode == Edit)
        setViewMode(View);
    m_fitMode = true;
    fitToWindow();
    startAnimationIfNeeded(path);
    updateTitleText();
    update();
}

bool EditorWindow::startAnimationIfNeeded(const QString &path)
{
    stopAnimation();
    if (path.isEmpty())
        return false;
    QImageReader reader(path);
    // A count of 1 is a still picture. Other values, including 0 for an unknown count, go on to
    // QMovie, whose isValid decides.
    if (!reader.supportsAnimation() || reader.imageCount() == 1)
        return false;
    m_movie = new QMovie(path, QByteArray(), this);
    if (!m_movie->isValid()) {
        stopAnimation();
        return false;
    }
    m_movie->setCacheMode(QMovie::CacheNone);
    connect(m_movie, &QMovie::frameChanged, this, [this](int frame) {
        QPixmap pm = m_movie->currentPixmap();
        if (!pm.isNull()) {
            pm.setDevicePixelRatio(1);
            m_image = pm;
            update();
        }
        // Plays once: the last frame stays on screen.
        const int count = m_movie->frameCount();
        // Frames count from 0, so a movie of 12 stops at frame 11; an unknown count of 0 never
        // stops it here. The stop is queued so that it runs after the movie has finished
        // delivering this signal.
        if (count > 0 && frame >= count - 1)
            QMetaObject::invokeMethod(m_movie, &QMovie::stop, Qt::QueuedConnection);
    });
    connect(m_movie, &QMovie::stateChanged, this, [this](QMovie::MovieState state) {
        m_replayButton->setVisible(state == QMovie::NotRunning && m_viewMode == View);
        m_browseBar->adjustSize();
        layoutBars();
    });
    m_replayButton->hide();
    m_movie->start();
    // Started first and then paused, so the picture does not change under the annotations being
    // drawn.
    if (m_viewMode == Edit)
        m_movie->setPaused(true);
    return true;
}

void EditorWindow::replayAnimation()
{
    // A paused movie is not NotRunning, so this does not resume one that edit mode has paused.
    if (m_movie && m_movie->state() == QMovie::NotRunning)
        m_movie->start();
}

bool EditorWindow::isAnimationRunning() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

void EditorWindow::stopAnimation()
{
    if (!m_movie)
        return;
    // Disconnected before the stop, since stopping emits stateChanged and the handler would show
    // the replay button for a movie about to be deleted.
    m_movie->disconnect(this);
    m_movie->stop();
    delete m_movie;
    m_movie = nullptr;
}

void EditorWindow::doOpenFile()
{
    if (!maybeDiscardEdits())
        return;
    const QString start = m_filePath.isEmpty() ? ConfigManager::instance().saveDirFor(ConfigManager::Screenshot)
                                               : QFileInfo(m_filePath).absolutePath();
    const QString file = filechooser::openFile(this, tr("打开图片"), imageOpenFilter(), start);
    if (file.isEmpty())
        return;
    const QString suffix = QFileInfo(file).suffix();
    // A video goes to the system's player, and the current picture and its annotations remain as
    // they are.
    if (isVideoFile(file)) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
            ToastNotification::notify(tr("Vorpix · 无法打开"), tr("系统没有可播放 %1 的程序").arg(suffix.toUpper()), 3500);
        return;
    }
    QString error;
    const QImage image = readImageFile(file, &error);
    if (image.isNull()) {
        ToastNotification::notify(tr("Vorpix · 打开失败"), QStringLiteral("%1 —— %2").arg(QFileInfo(file).fileName(), error), 3500);
        return;
    }
    // Sets m_filePath, from which the scan below takes the folder, so the two calls cannot be
    // swapped.
    loadImage(QPixmap::fromImage(image), file);
    scanSiblingImages();
    layoutBars();
    update();
}

// ---------------------------------------------------------------------------
// Slideshow and context menu

void EditorWindow::startSlideshow()
{
    if (m_viewMode != View)
        return;
    if (m_playlist.size() < 2) {
        setImmersive(true);
        showOverlayHint(tr("只有这一张图，没有可放映的"), 2000);
        return;
    }
    m_slideshowRunning = true;
    m_slideshowPaused = false;
    setImmersive(true);
    m_slideshowTimer->start();
    showOverlayHint(tr("幻灯片放映 · 每张 %n 秒 · 空格暂停 · ←→ 翻页 · Esc 退出", nullptr, 3), 3000);
}

void EditorWindow::stopSlideshow()
{
    m_slideshowTimer->stop();
    m_slideshowRunning = m_slideshowPaused = false;
}

void EditorWindow::slideshowStep(int delta)
{
    const int size = int(m_playlist.size());
    if (size < 2 || m_playlistIndex < 0) {
        stopSlideshow();
        return;
    }
    for (int i = 1; i < size; ++i) {
        // Wraps at both ends. The second addition is needed because % keeps the sign: from index 0
        // of 5 with delta -1, -1 % 5 is -1, and adding 5 gives 4.
        const int target = ((m_playlistIndex + i * delta) % size + size) % size;
        navigateTo(target, true);
        // navigateTo returns nothing; an unchanged index means this picture did not load, so the
        // next one is tried.
        if (m_playlistIndex == target)
            return;
    }
    stopSlideshow();
    showOverlayHint(tr("其余图片都打不开（源文件可能已删除），已停止放映"), 3000);
}

} // namespace vorpix
