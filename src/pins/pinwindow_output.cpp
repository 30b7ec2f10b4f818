// The pin's context menu and its image outputs: copy, save as, print, ask AI.
#include "base/checkedfile.h"
#include "base/imagefilters.h"
#include "base/logger.h"
#include "base/savefailure.h"
#include "capture/grab/clipboardservice.h"
#include "capture/output/postcapture.h"
#include "config/configmanager.h"
#include "pins/imageprinter.h"
#include "pins/pinwindow.h"
#include "platform/windowfunctions.h"
#include "widgets/iconfactory.h"
#include "widgets/theme.h"
#include "widgets/menunote.h"
#include "widgets/toastnotification.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QImageWriter>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>

namespace vorpix {

// Builds the pin's context menu and carries out the rows that send its image elsewhere: to the
// clipboard, a file, the printer or the AI chat. rebuildContextMenu makes the whole menu anew and
// connects its rows to the pin's setters and output methods, while the ticked rows are read again
// from the members at each opening. The outputs take m_pixmap as it is stored, so the zoom level
// does not change what leaves the pin. askAi works out a place for the bubble and passes it to
// askAiHandler, which is static and therefore one for all pins.
PinWindow::AskAiHandler PinWindow::askAiHandler;

QPoint askAiBubblePlacement(const QRect &frame, const QRect &avail)
{
    // QRect::right() is the last column inside the frame: a frame 200 px wide at x 100 has right()
    // 299, so the bubble starts at 311 and its last column is 311 + 299 = 610.
    QPoint p(frame.right() + 12, frame.top());
    // With no known screen area the bubble simply stays at the right of the frame, level with its
    // top.
    if (!avail.isEmpty()) {
        if (p.x() + 299 >= avail.right())
            p.setX(frame.left() - 312);
        // With an area 1080 px high from 0, bottom() is 1079, so a top edge of 660 or more is
        // moved up to 655.
        if (p.y() + 419 >= avail.bottom())
            p.setY(avail.bottom() - 424);
    }
    return p;
}

void PinWindow::rebuildContextMenu()
{
    // Deleting the old menu also deletes its submenus and actions and ends their connections, so
    // pointers taken from an earlier contextMenu() do not survive a rebuild. On the first call
    // m_menu is null and the delete does nothing.
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PinContextMenu"));
    // Each arg call fills the lowest place markers still left, so the calls must keep this order:
    // three colours for %1 to %3, 12 for %4, three colours for %5 to %7, then 14 for %8.
    m_menu->setStyleSheet(
        QStringLiteral("QMenu{background:%1;color:%2;border:1px solid %3;border-radius:6px;padding:4px 0;"
                       "font-size:%4px;icon-size:%8px;}QMenu::item{padding:6px 26px 6px 14px;margin:0 4px;"
                       "border-radius:4px;}QMenu::item:selected{background:%5;color:%6;}QMenu::item:disabled{"
                       "color:%7;}QMenu::separator{height:1px;background:%3;margin:4px 8px;}QMenu::icon{left:6px;}"
                       "QMenu::indicator{width:14px;height:14px;left:6px;}")
            .arg(ui::Color::SurfaceRaised.name(), ui::Color::TextPrimary.name(), ui::Color::Border.name())
            .arg(12)
            .arg(ui::Color::BrandBright.name(), ui::Color::SurfaceBase.name(), ui::Color::TextDisabled.name())
            .arg(14));
    // The colours match the style sheet above: SurfaceBase is also the text colour of a selected
    // row and TextDisabled that of a disabled one.
    auto icon = [](IconFactory::Kind kind) {
        return IconFactory::makeStateful(kind, ui::Color::TextSecondary, ui::Color::SurfaceBase,
                                         ui::Color::TextDisabled);
    };
    auto add = [&](QMenu *menu, const char *name, IconFactory::Kind kind, const QString &text) {
        QAction *a = menu->addAction(icon(kind), text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    // The part after the tab is only shown in the menu's shortcut column. No shortcut is
    // registered on the action, so changing a key here changes the label alone.
    connect(add(m_menu, "copy", IconFactory::Copy, tr("复制\tCtrl+C")), &QAction::triggered, this,
            &PinWindow::copyToClipboard);
    connect(add(m_menu, "saveAs", IconFactory::Save, tr("另存为...\tCtrl+S")), &QAction::triggered, this,
            &PinWindow::saveAs);
    connect(add(m_menu, "print", IconFactory::Printer, tr("打印...\tCtrl+P")), &QAction::triggered, this,
            &PinWindow::printImage);
    m_menu->addSeparator();

    QMenu *zoom = m_menu->addMenu(icon(IconFactory::ZoomIn), tr("缩放"));
    zoom->setObjectName(QStringLiteral("zoomMenu"));
    for (int percent : {25, 50, 100, 150, 200, 300, 500}) {
        QAction *a = zoom->addAction(tr("%1%").arg(percent));
        // The percent is captured by value because the loop variable is gone when the row is
        // clicked. 25 becomes setZoom(0.25), and 500 gives 5.0, the highest zoom setZoom accepts.
        connect(a, &QAction::triggered, this, [this, percent] { setZoom(percent / 100.0); });
    }
    QMenu *transform = m_menu->addMenu(icon(IconFactory::RotateCw), tr("变换"));
    transform->setObjectName(QStringLiteral("transformMenu"));
    connect(add(transform, "rotateCw", IconFactory::RotateCw, tr("顺时针 90°")), &QAction::triggered, this,
            &PinWindow::rotateClockwise);
    connect(add(transform, "rotateCcw", IconFactory::RotateCcw, tr("逆时针 90°")), &QAction::triggered, this,
            &PinWindow::rotateCounterClockwise);
    transform->addSeparator();
    connect(add(transform, "flipH", IconFactory::FlipHorizontal, tr("水平翻转")), &QAction::triggered, this,
            &PinWindow::flipHorizontal);
    connect(add(transform, "flipV", IconFactory::FlipVertical, tr("垂直翻转")), &QAction::triggered, this,
            &PinWindow::flipVertical);

    QAction *border = m_menu->addAction(tr("边框"));
    border->setObjectName(QStringLiteral("border"));
    border->setCheckable(true);
    // The tick is set before the connection is made, so building the menu does not call the
    // setter; the on-top and click-through rows below keep the same order.
    border->setChecked(m_borderVisible);
    connect(border, &QAction::toggled, this, &PinWindow::setBorderVisible);

    QMenu *opacity = m_menu->addMenu(icon(IconFactory::Blend), tr("透明度"));
    opacity->setObjectName(QStringLiteral("opacityMenu"));
    for (int percent : {100, 80, 60, 40, 20}) {
        QAction *a = opacity->addAction(tr("%1%").arg(percent));
        // 20 becomes 0.2, the lowest level setOpacityLevel accepts, so each row gives exactly the
        // opacity it names.
        connect(a, &QAction::triggered, this, [this, percent] { setOpacityLevel(percent / 100.0); });
    }
    // Only a compositing manager draws a window translucent, and one may start or end
    // while the pin is up: the note is decided each time the menu opens.
    QAction *noteSeparator = opacity->addSeparator();
    QAction *note = ui::addMenuNote(opacity, tr("无合成窗口管理器，钉图保持不透明"));
    note->setObjectName(QStringLiteral("opacityNote"));
    // The note is the context object, so the connection ends with it. Separator and note are shown
    // or hidden together, leaving no stray line at the end of the list.
    connect(opacity, &QMenu::aboutToShow, note, [noteSeparator, note] {
        const bool shown = !platform::hasCompositingManager();
        noteSeparator->setVisible(shown);
        note->setVisible(shown);
    });
    m_menu->addSeparator();

    QAction *onTop = m_menu->addAction(tr("永远置顶"));
    onTop->setObjectName(QStringLiteral("onTop"));
    onTop->setCheckable(true);
    onTop->setChecked(m_onTop);
    connect(onTop, &QAction::toggled, this, &PinWindow::setAlwaysOnTop);
    QAction *through = m_menu->addAction(tr("点击穿透"));
    through->setObjectName(QStringLiteral("clickThrough"));
    through->setCheckable(true);
    through->setChecked(m_clickThrough);
    connect(through, &QAction::toggled, this, &PinWindow::setClickThrough);
    m_menu->addSeparator();

    connect(add(m_menu, "ocrLocal", IconFactory::ScanLine, tr("本地识别文字")), &QAction::triggered, this,
            [this] { recognizeText(OcrService::Local); });
    connect(add(m_menu, "ocrAi", IconFactory::Sparkles, tr("AI 识别文字")), &QAction::triggered, this,
            [this] { recognizeText(OcrService::Ai); });
    QMenu *ask = m_menu->addMenu(icon(IconFactory::Bot), tr("问 AI"));
    ask->setObjectName(QStringLiteral("askAiMenu"));
    // The key is the fixed word handed to the AI handler and stays untranslated; only the text
    // follows the user's language.
    const struct {
        const char *key;
        IconFactory::Kind kind;
        QString text;
    } presets[] = {{"explain", IconFactory::CircleHelp, tr("解释")},
                   {"translate", IconFactory::Languages, tr("翻译")},
                   {"summarize", IconFactory::FileText, tr("总结")},
                   {"ocr", IconFactory::ScanLine, tr("OCR")}};
    for (const auto &preset : presets) {
        // The array ends with this method, so the lambda keeps its own copy of the key.
        const QString key = QString::fromLatin1(preset.key);
        connect(ask->addAction(icon(preset.kind), preset.text), &QAction::triggered, this,
                [this, key] { askAi(key); });
    }
    ask->addSeparator();
    connect(ask->addAction(icon(IconFactory::Send), tr("自由提问…")), &QAction::triggered, this,
            [this] { askAi(QString()); });
    m_menu->addSeparator();
    connect(add(m_menu, "close", IconFactory::Close, tr("关闭\tEsc")), &QAction::triggered, this, &QWidget::close);

    // The ticks say the state as it is when the menu opens: the show-all key ends
    // click-through, and the pins page or a restored session set the rest, without it.
    connect(m_menu, &QMenu::aboutToShow, this, [this, border, onTop, through] {
        for (const auto &[action, on] : {std::pair{border, m_borderVisible}, std::pair{onTop, m_onTop},
                                         std::pair{through, m_clickThrough}}) {
            // Without the blocker a changed tick would emit toggled and call the pin's setter from
            // a mere refresh. It lasts for one pass of the loop, so later clicks by the user reach
            // the setters again.
            const QSignalBlocker quiet(action);
            action->setChecked(on);
        }
    });
}

void PinWindow::askAi(const QString &preset)
{
    QScreen *screen = QGuiApplication::screenAt(frameGeometry().center());
    // screenAt returns null when the frame's centre lies on no screen; the empty rectangle then
    // makes askAiBubblePlacement skip its edge checks.
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    const QPoint at = askAiBubblePlacement(frameGeometry(), avail);
    // Calling an empty std::function throws, so the handler is tested first and a notice takes its
    // place.
    if (askAiHandler) {
        askAiHandler(m_pixmap, at, preset);
        return;
    }
    qCInfo(vpUi) << "Ask AI about a pin · no AI chat in this build";
    ToastNotification::notify(tr("Vorpix · 问 AI"), tr("这个版本还没有 AI 对话"), 3500);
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

void PinWindow::saveAs()
{
    // Without a dialog function the path stays empty, and an empty path ends the save with no
    // message.
    const QString path = ImagePrinter::saveDialog
        ? ImagePrinter::saveDialog(this, tr("保存截图"), QStringLiteral("Vorpix.png"), imageSaveFilter())
        : QString();
    if (path.isEmpty())
        return;
    QString error;
    // Only a failure is reported: error is filled for the notice, while a successful save stays
    // silent.
    if (!postcapture::writeImageFile(m_pixmap.toImage(), path, QByteArray(), -1, &error)) {
        qCWarning(vpCapture).noquote() << "Pin save-as failed ·" << path;
        ToastNotification::notify(tr("Vorpix · 保存失败"), savefailure::notSaved(path, error), 3500);
    }
}

void PinWindow::printImage()
{
    ImagePrinter::Job job;
    job.pixmap = m_pixmap;
    // The time is written with dashes because Windows allows no colon in file names.
    job.documentName = QStringLiteral("Vorpix_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    job.directory = ConfigManager::instance().saveDirFor(ConfigManager::Screenshot);
    ImagePrinter::print(this, job);
}

} // namespace vorpix
