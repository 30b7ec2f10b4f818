/*
 * Flattens the image and its annotations into one pixmap and hands it on by file, clipboard,
 * printer or desktop pin; it also moves the open file to the trash and builds the context menu
 * that leads to these actions. The output actions call commitTextEditor first, because
 * composeResult is const and draws just what has already been committed. Saving, copying and
 * pinning then store the current command index in m_handedOnIndex, which marks the editing state
 * that last left the editor. Deleting works on the playlist instead, and ends with another image
 * loaded or the window closed.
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
#include "base/savefailure.h"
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

// Asks first, then trashes the file and moves on to a neighbour in the playlist. An image without
// a file path has nothing to delete, so the call returns at once.
void EditorWindow::deleteCurrentToTrash()
{
    if (m_filePath.isEmpty())
        return;
    const QString name = QFileInfo(m_filePath).fileName();
    if (VorpixMessageBox::confirm(this, tr("删除到回收站"), tr("将「%1」移到回收站？").arg(name)) != VorpixMessageBox::Yes)
        return;
    // Playback stops before the move, since a movie still reading the file can keep it open, and
    // Windows refuses to move an open file. It comes after the confirmation, so declining leaves
    // the animation running.
    stopAnimation();
    if (!QFile::moveToTrash(m_filePath)) {
        ToastNotification::notify(tr("Vorpix · 删除失败"), name, 3500);
        return;
    }
    ToastNotification::notify(tr("Vorpix · 已删除"), tr("「%1」已移到回收站").arg(name), 3500);
    // The index may not point into the playlist, in which case no entry is removed.
    if (m_playlistIndex >= 0 && m_playlistIndex < m_playlist.size())
        m_playlist.removeAt(m_playlistIndex);
    if (m_playlist.isEmpty()) {
        m_cancelled = true; // nothing is left to hand back
        close();
        return;
    }
    // Show the next image that can be read, so the canvas never keeps showing the
    // deleted file; when none is left, close.
    int next = std::clamp(m_playlistIndex, 0, int(m_playlist.size()) - 1);
    // After the removal the old index already names the following image, and the clamp covers
    // deletion of the last one: with three images and index 2 deleted, two remain and next becomes
    // 1. The loop tries each remaining entry at most once and wraps at the end, here from 1 to 0.
    // Unreadable entries are skipped but stay in the playlist.
    QImage image;
    for (int tries = 0; tries < m_playlist.size(); ++tries) {
        image = readImageFile(m_playlist.at(next));
        if (!image.isNull())
            break;
        next = (next + 1) % int(m_playlist.size());
    }
    if (image.isNull()) {
        m_cancelled = true;
        close();
        return;
    }
    m_playlistIndex = next;
    // The strip gets the shortened list before the index, because next counts positions in the new
    // list. The image decoded in the loop is passed on, so this function need not read it again.
    m_strip->setPaths(m_playlist);
    m_strip->setCurrentIndex(next);
    loadImage(QPixmap::fromImage(image), m_playlist.at(next));
    layoutBars();
}

void EditorWindow::locateInExplorer()
{
    if (!m_filePath.isEmpty())
        revealFileInManager(m_filePath);
}

// ---------------------------------------------------------------------------
// Outputs

QPixmap EditorWindow::composeResult() const
{
    // Painting happens on a copy, so m_image stays free of annotations and can be composed again.
    // The pixel ratio of 1 makes one painter unit equal one image pixel, whatever the screen
    // scaling. Later draws cover earlier ones: image, committed layer, preview, then objects.
    QPixmap result = m_image.copy();
    result.setDevicePixelRatio(1);
    QPainter p(&result);
    p.drawPixmap(0, 0, m_committedLayer);
    // A shape being drawn or dragged is left out of the committed layer while it moves:
    // an output taken meanwhile shows it where it is now.
    if (m_drawing || m_shapeDragging)
        p.drawPixmap(0, 0, m_previewLayer);
    p.setRenderHint(QPainter::Antialiasing, true);
    paintObjects(p, false);
    return result;
}

// Proposes a path for the save dialog without creating anything. An opened file gets a sibling
// with a suffix, so the suggestion differs from the source name: photo.v2.jpg gives
// photo.v2_edited.png, as completeBaseName drops just the last extension.
QString EditorWindow::suggestedSavePath() const
{
    if (!m_filePath.isEmpty()) {
        const QFileInfo info(m_filePath);
        return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_edited.png");
    }
    // An image without a file goes to the configured folder under a timestamp. The time uses
    // hyphens because Windows does not allow colons in file names.
    return QStringLiteral("%1/Vorpix_Editor_%2.png")
        .arg(ConfigManager::instance().saveDirFor(ConfigManager::Annotated),
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
}

// Writes the composed image and reports failure through the return value; error may be null when
// the caller doesn't need the reason. Text still being typed is not committed here, so the caller
// has to do that first.
bool EditorWindow::saveTo(const QString &path, QString *error)
{
    QString reason;
    if (!postcapture::writeImageFile(composeResult().toImage(), path, QByteArray(), -1, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    // Reached after a successful write only; a failed save leaves the earlier mark in place.
    m_handedOnIndex = m_commands.index();
    return true;
}

// The text editor is committed before the dialog opens, so typed text becomes part of the
// annotations even if the user then cancels. An empty path means cancelled and ends without a
// message.
void EditorWindow::doSaveAs()
{
    commitTextEditor();
    const QString suggested = suggestedSavePath();
    qCInfo(vpCore).noquote() << "Editor · save dialog ·" << suggested;
    const QString path = filechooser::saveFile(this, tr("另存为"), suggested, imageSaveFilter());
    if (path.isEmpty())
        return;
    QString error;
    if (saveTo(path, &error)) {
        qCInfo(vpCore).noquote() << "Editor · saved ·" << path;
        ToastNotification::notifyFile(tr("Vorpix · 已保存"), path);
    } else {
        qCWarning(vpCore).noquote() << "Editor · save failed ·" << path;
        ToastNotification::notify(tr("Vorpix · 保存失败"), savefailure::notSaved(path, error), 3500);
    }
}

void EditorWindow::doCopyToClipboard()
{
    // What is being typed belongs to the copy.
    commitTextEditor();
    ClipboardService::instance().setImage(composeResult());
    m_handedOnIndex = m_commands.index();
    ToastNotification::notify(tr("Vorpix · 已复制"), tr("带标注图已复制到剪贴板"), 3500);
}

// Passes the print job a name and folder taken from the source file, or a timestamped name and the
// configured folder when there is none. Printing leaves m_handedOnIndex as it was.
void EditorWindow::doPrint()
{
    commitTextEditor();
    ImagePrinter::Job job;
    job.pixmap = composeResult();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    if (!m_filePath.isEmpty()) {
        const QFileInfo info(m_filePath);
        job.documentName = info.completeBaseName();
        job.directory = info.absolutePath();
    } else {
        job.documentName = QStringLiteral("Vorpix_Editor_%1").arg(stamp);
        job.directory = ConfigManager::instance().saveDirFor(ConfigManager::Annotated);
    }
    ImagePrinter::print(this, job);
}

// Delivers the picture through a signal, so this code needs no knowledge of the receiver. The
// window stays open afterwards.
void EditorWindow::doPin()
{
    commitTextEditor();
    Q_EMIT pinRequested(composeResult());
    m_handedOnIndex = m_commands.index();
    ToastNotification::notify(tr("Vorpix · 已钉到桌面"), tr("已生成桌面贴图，查看器保持打开"), 3500);
}

// Builds a fresh menu from the current state. Labels and enabled flags are fixed at this moment,
// so a menu kept for later would show outdated full-screen or slideshow entries. The caller
// disposes of the result; until then the window owns it as parent.
QMenu *EditorWindow::buildContextMenu()
{
    auto *menu = new QMenu(this);
    menu->setStyleSheet(
        QStringLiteral("QMenu{background:%1;color:%2;border:1px solid %3;border-radius:6px;padding:4px 0;font-size:12px;icon-size:14px;}"
                       "QMenu::item{padding:6px 24px 6px 14px;margin:0 4px;border-radius:4px;}"
                       "QMenu::item:selected{background:%4;color:%5;}QMenu::item:disabled{color:%6;}QMenu::icon{left:8px;}"
                       "QMenu::separator{height:1px;background:%3;margin:4px 8px;}")
            .arg(ui::Color::SurfaceRaised.name(), ui::Color::TextPrimary.name(), ui::Color::Border.name(),
                 ui::Color::BrandBright.name(), ui::Color::SurfaceBase.name(), ui::Color::TextDisabled.name()));
    // Icons take the same SurfaceBase and TextDisabled colours that the style sheet gives to
    // selected and disabled text, so both change together. Returning the action lets callers chain
    // setEnabled.
    auto add = [this, menu](IconFactory::Kind kind, const QString &text, auto action) {
        QAction *a = menu->addAction(
            IconFactory::makeStateful(kind, ui::Color::TextSecondary, ui::Color::SurfaceBase, ui::Color::TextDisabled), text);
        connect(a, &QAction::triggered, this, action);
        return a;
    };
    const bool several = m_playlist.size() > 1;
    add(IconFactory::Images, tr("打开图片…"), [this] { doOpenFile(); });
    menu->addSeparator();
    add(IconFactory::ChevronLeft, tr("上一张"), [this] { navigateRelative(-1); })->setEnabled(several);
    add(IconFactory::ChevronRight, tr("下一张"), [this] { navigateRelative(1); })->setEnabled(several);
    menu->addSeparator();
    add(IconFactory::RotateCw, tr("顺时针旋转"), [this] { rotateBy(90); });
    add(IconFactory::RotateCcw, tr("逆时针旋转"), [this] { rotateBy(-90); });
    menu->addSeparator();
    // fitToWindow changes zoom and offset without repainting, hence the update here.
    add(IconFactory::Shrink, tr("适应窗口"), [this] {
        fitToWindow();
        update();
    });
    // A negative x in the anchor tells setZoom to use the canvas centre.
    add(IconFactory::Expand, tr("实际大小 1:1"), [this] { setZoom(1.0, QPoint(-1, -1)); });
    add(IconFactory::Pencil, tr("编辑标注"), [this] { setViewMode(Edit); });
    if (m_viewMode == View) {
        add(IconFactory::Maximize, m_immersive ? tr("退出全屏 (Esc)") : tr("全屏 (F11)"), [this] {
            if (m_immersive) {
                stopSlideshow();
                setImmersive(false);
            } else {
                setImmersive(true);
            }
        });
        // The entry stays enabled while a slideshow runs, even with a single image, so that it can
        // still be stopped.
        add(IconFactory::Play, m_slideshowRunning ? tr("停止幻灯片 (F5)") : tr("幻灯片放映 (F5)"), [this] {
            if (m_slideshowRunning) {
                stopSlideshow();
                setImmersive(false);
            } else {
                startSlideshow();
            }
        })->setEnabled(several || m_slideshowRunning);
    }
    menu->addSeparator();
    // Recognition entries appear only when a recognizer has been set. The picture is composed when
    // the entry is chosen, not when the menu is built.
    if (s_textRecognizer) {
        add(IconFactory::ScanLine, tr("本地识别文字"), [this] { s_textRecognizer(this, composeResult(), OcrService::Local); });
        add(IconFactory::Sparkles, tr("AI 识别文字"), [this] { s_textRecognizer(this, composeResult(), OcrService::Ai); });
        menu->addSeparator();
    }
    add(IconFactory::Copy, tr("复制到剪贴板"), [this] { doCopyToClipboard(); });
    add(IconFactory::Save, tr("另存为…"), [this] { doSaveAs(); });
    add(IconFactory::Printer, tr("打印…"), [this] { doPrint(); });
    add(IconFactory::Pin, tr("钉到桌面"), [this] { doPin(); });
    if (!m_filePath.isEmpty()) {
        menu->addSeparator();
        add(IconFactory::Folder, tr("在文件管理器中定位"), [this] { locateInExplorer(); });
        add(IconFactory::Trash, tr("删除到回收站"), [this] { deleteCurrentToTrash(); });
    }
    menu->addSeparator();
    add(IconFactory::Close, tr("关闭"), [this] { close(); });
    return menu;
}

void EditorWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // Outside full screen, the top kTitleBand pixels don't open this menu.
    if (!m_immersive && event->pos().y() < kTitleBand)
        return;
    QMenu *menu = buildContextMenu();
    menu->exec(event->globalPos());
    // exec blocks until the menu closes. Without the deferred deletion, each right click would
    // leave another menu attached to the window for its lifetime.
    menu->deleteLater();
}

} // namespace vorpix
