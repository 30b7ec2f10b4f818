/*
 * Shows one picture in a frameless window with two modes, View for browsing pictures and Edit for
 * annotating one. Mouse positions become image pixels in toImagePoint; a press picks an object, a
 * shape or the active tool and sets a gesture flag, moves update m_doc or the preview layer, and
 * the release ends the gesture, with an undo snapshot if a drag changed the document. Painting
 * stacks image, committed layer, preview and objects under one transform. layoutBars and
 * canvasRect use the same layout numbers and must change together. Closing emits the result once
 * through editingFinished.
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
#include <QScopeGuard>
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
#include <QListView>
#include <QMenu>
#include <QContextMenuEvent>
#include <QMetaMethod>
#include <QMovie>
#include <QPainter>
#include <QPointer>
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

// The parent owns the button. The hover rule is kept in the button's own style sheet, so a caller
// can append a rule that overrides it, as the close button does.
QToolButton *windowButton(QWidget *parent, IconFactory::Kind kind, const QColor &colour, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setFixedSize(46, 36);
    b->setIcon(IconFactory::make(kind, colour));
    b->setIconSize(QSize(16, 16));
    b->setCursor(Qt::PointingHandCursor);
    // Every control of the window is reached by Tab; a click leaves the keys with the picture.
    b->setFocusPolicy(Qt::TabFocus);
    b->setToolTip(tip);
    b->setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:none;}QToolButton:hover{background:%1;}")
                         .arg(ui::rgba(ui::Color::HoverGlass)));
    return b;
}

} // namespace

EditorWindow::TextRecognizer EditorWindow::s_textRecognizer;
// Shared by all editor windows. The constructor reads these actions through connectImageActions,
// so they have to be set before a window is built for its buttons to appear.
EditorWindow::ImageActions EditorWindow::s_imageActions;

void EditorWindow::setImageActions(ImageActions actions)
{
    s_imageActions = std::move(actions);
}

// Finds the toolbar's buttons by object name, so the names used here must match the ones the
// toolbar gives them. An unknown name yields null from findChild and is skipped.
void EditorWindow::connectImageActions()
{
    // No region of the screen to record or scroll from an image, and no export styling.
    for (const char *key : {"scroll", "record", "record-mp4", "styling"}) {
        if (auto *button = m_toolbar->findChild<QToolButton *>(QString::fromLatin1(key)))
            button->hide();
    }
    // An empty action hides its button and connects nothing. A set action is copied into the
    // lambda, so replacing s_imageActions later does not affect a window that is already wired.
    const auto wire = [this](const char *key, void (FloatingToolbar::*signal)(),
                             const std::function<void(const QPixmap &)> &action) {
        auto *button = m_toolbar->findChild<QToolButton *>(QString::fromLatin1(key));
        if (button)
            button->setVisible(bool(action));
        if (action) {
            connect(m_toolbar, signal, this, [this, action] {
                // Ends text entry before the result is composed, so the action is not handed a
                // picture taken in the middle of typing.
                commitTextEditor();
                action(composeResult());
            });
        }
    };
    wire("ai", &FloatingToolbar::aiRequested, s_imageActions.askAi);
    wire("ocr", &FloatingToolbar::ocrRequested, s_imageActions.recognizeText);
    wire("translate", &FloatingToolbar::translateRequested, s_imageActions.translate);
    wire("upload", &FloatingToolbar::uploadRequested, s_imageActions.upload);
}

void EditorWindow::setTextRecognizer(TextRecognizer fn)
{
    s_textRecognizer = std::move(fn);
}

// Builds the patterns on the first call and keeps them for the life of the process. The format
// "png" becomes "*.png", so the list follows the image plugins that Qt finds at that moment.
QStringList EditorWindow::imageNameFilters()
{
    static const QStringList exts = [] {
        QStringList list;
        for (const QByteArray &format : QImageReader::supportedImageFormats())
            list << QStringLiteral("*.%1").arg(QString::fromLatin1(format).toLower());
        return list;
    }();
    return exts;
}

// The order of construction matters: the layers take their size from m_image, the tools get it as
// their source, and buildTabOrder dereferences the toolbar, both bars of buttons and the strip, so
// it runs after all of them exist. m_originalImage stays untouched as the result of a cancelled
// edit.
EditorWindow::EditorWindow(const QPixmap &image, const QString &filePath, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_image(image)
    , m_originalImage(image)
    , m_filePath(filePath)
{
    setObjectName(QStringLiteral("EditorWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("QWidget#EditorWindow{background-color:%1;border:1px solid %2;}")
                      .arg(ui::Color::SurfaceBase.name(), ui::Color::Border.name()));
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    // With a ratio of 1, an image pixel is one unit for drawing, for mouse mapping and for the
    // layers alike. At a ratio of 2, drawPixmap would show the image at half the size of the
    // layers above it.
    m_image.setDevicePixelRatio(1);
    m_committedLayer = transparentLayer();
    m_previewLayer = transparentLayer();

    m_tools = createAnnotationTools(this);
    for (Tool *tool : std::as_const(m_tools))
        tool->source = m_image;

    m_toolbar = new FloatingToolbar(this);
    // In this window F3 pins; the global pin hotkey pins the clipboard, not this image.
    m_toolbar->setActionToolTip(QStringLiteral("pin"), tr("钉桌面 (F3)"));
    // The starting states are set before the signals are connected, so they cannot call back into
    // a window that is still being built.
    m_toolbar->setActiveToolId(QStringLiteral("rect"));
    m_toolbar->setUndoEnabled(false);
    m_toolbar->setRedoEnabled(false);
    connect(m_toolbar, &FloatingToolbar::toolSelected, this, &EditorWindow::onToolSelected);
    connect(m_toolbar, &FloatingToolbar::undoRequested, this, &EditorWindow::undo);
    connect(m_toolbar, &FloatingToolbar::redoRequested, this, &EditorWindow::redo);
    connect(m_toolbar, &FloatingToolbar::colorChanged, this, &EditorWindow::applyColor);
    connect(m_toolbar, &FloatingToolbar::thicknessChanged, this, &EditorWindow::applyThickness);
    connect(m_toolbar, &FloatingToolbar::fontSizeChanged, this, &EditorWindow::applyFontSize);
    connect(m_toolbar, &FloatingToolbar::stampGlyphChanged, this, [this](const QString &glyph) {
        // The glyph travels as a dynamic property, so no cast to the stamp tool's type is needed.
        // Without a tool of that id the change is dropped.
        if (Tool *tool = toolById(QStringLiteral("stamp")))
            tool->setProperty("stampGlyph", glyph);
    });
    connect(m_toolbar, &FloatingToolbar::saveRequested, this, &EditorWindow::doSaveAs);
    connect(m_toolbar, &FloatingToolbar::pinRequested, this, &EditorWindow::doPin);
    connect(m_toolbar, &FloatingToolbar::confirmRequested, this, &EditorWindow::doCopyToClipboard);
    connect(m_toolbar, &FloatingToolbar::cancelRequested, this, &EditorWindow::cancelEditing);
    connectImageActions();
    // From here on the history drives the two buttons. The stack is still empty, which matches the
    // disabled state set above, and it signals again when that answer changes.
    connect(&m_commands, &CommandStack::canUndoChanged, m_toolbar, &FloatingToolbar::setUndoEnabled);
    connect(&m_commands, &CommandStack::canRedoChanged, m_toolbar, &FloatingToolbar::setRedoEnabled);
    connect(&m_commands, &CommandStack::changed, this, qOverload<>(&QWidget::update));

    buildWindowControls();
    buildBrowseBar();
    buildNavButtons();

    m_slideshowTimer = new QTimer(this);
    m_slideshowTimer->setInterval(3000);
    connect(m_slideshowTimer, &QTimer::timeout, this, [this] { slideshowStep(1); });

    m_hintTimer = new QTimer(this);
    m_hintTimer->setSingleShot(true);
    connect(m_hintTimer, &QTimer::timeout, this, [this] {
        m_overlayHint.clear();
        update();
    });

    m_strip = new ThumbnailStrip(this);
    connect(m_strip, &ThumbnailStrip::activated, this, [this](int row) { navigateTo(row, false); });

    scanSiblingImages();
    startAnimationIfNeeded(m_filePath);
    buildTabOrder();
    // The keys go to the picture first: Tab (or F10) moves on to the bars.
    setFocus(Qt::OtherFocusReason);

    // The window opens on the screen under the cursor. screenAt returns null when the cursor lies
    // on no screen, and without any screen the fixed size below is used.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect a = screen->availableGeometry();
        // At most 1040 by 720 and at most nine tenths of the free area: a 1920 by 1080 area gives
        // 1040 by 720, a 1000 by 700 area gives 900 by 630.
        const int w = std::min(1040, int(std::lround(0.9 * a.width())));
        const int h = std::min(720, int(std::lround(0.9 * a.height())));
        resize(w, h);
        // Centres the window and then clamps it to the free area. The maximum is applied last, so
        // if both limits conflict, the left and top edges win and the title band stays on the
        // screen.
        move(std::max(a.left(), std::min(a.right() - w, a.left() + (a.width() - w) / 2)),
             std::max(a.top(), std::min(a.bottom() - h, a.top() + (a.height() - h) / 2)));
    } else {
        resize(1040, 720);
    }
    updateTitleText();
    qCInfo(vpCore).noquote() << QStringLiteral("Editor opened · %1 (%2x%3)")
                                    .arg(m_filePath.isEmpty() ? QStringLiteral("(in-memory)") : m_filePath)
                                    .arg(m_image.width())
                                    .arg(m_image.height());
}

EditorWindow::~EditorWindow()
{
    stopAnimation();
}

// An empty image still gets a layer of one pixel, because a QPainter cannot start on a null
// pixmap. The fill is required, since a new QPixmap has undefined content.
QPixmap EditorWindow::transparentLayer() const
{
    QPixmap layer(m_image.size().isEmpty() ? QSize(1, 1) : m_image.size());
    layer.fill(Qt::transparent);
    return layer;
}

// ---------------------------------------------------------------------------
// Frame and layout

void EditorWindow::buildWindowControls()
{
    m_minButton = windowButton(this, IconFactory::WindowMinimize, ui::Color::TextSecondary, tr("最小化"));
    m_maxButton = windowButton(this, IconFactory::WindowMaximize, ui::Color::TextSecondary, tr("最大化"));
    m_closeButton = windowButton(this, IconFactory::Close, ui::Color::TextPrimary, tr("关闭"));
    // Appended after the shared hover rule: both selectors are equally specific, so the later one
    // wins and the close button turns red instead of glassy.
    m_closeButton->setStyleSheet(m_closeButton->styleSheet()
                                 + QStringLiteral("QToolButton:hover{background:%1;}").arg(ui::Color::DangerV2.name()));
    connect(m_minButton, &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(m_maxButton, &QToolButton::clicked, this, &EditorWindow::toggleMaximize);
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::close);

    m_openButton = new QPushButton(IconFactory::make(IconFactory::Images, ui::Color::TextPrimary, 14), tr("打开图片…"), this);
    m_openButton->setObjectName(QStringLiteral("EditorOpenBtn"));
    m_openButton->setIconSize(QSize(14, 14));
    m_openButton->setFixedHeight(24);
    m_openButton->setCursor(Qt::PointingHandCursor);
    m_openButton->setFocusPolicy(Qt::TabFocus);
    m_openButton->setToolTip(tr("打开本地图片 (Ctrl+O)"));
    m_openButton->setAccessibleName(tr("打开图片"));
    m_openButton->setStyleSheet(
        QStringLiteral("QPushButton#EditorOpenBtn{background-color:%1;color:%2;border:1px solid %3;border-radius:4px;"
                       "padding-top:2px;padding-right:10px;padding-bottom:2px;padding-left:10px;font-size:12px;}"
                       "QPushButton#EditorOpenBtn:hover{background-color:%4;border-color:%5;}")
            .arg(ui::Color::SurfaceOverlay.name(), ui::Color::TextPrimary.name(), ui::Color::Border.name(),
                 ui::Color::SurfaceGlass.name(), ui::Color::BrandBright.name()));
    connect(m_openButton, &QPushButton::clicked, this, &EditorWindow::doOpenFile);
}

void EditorWindow::buildBrowseBar()
{
    m_browseBar = new QWidget(this);
    m_browseBar->setObjectName(QStringLiteral("BrowseBar"));
    m_browseBar->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(m_browseBar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(2);
    m_browseBar->setStyleSheet(
        QStringLiteral("QWidget#BrowseBar{background-color:%1;border:1px solid %2;border-radius:6px;}"
                       "QToolButton{color:%3;background:transparent;border:none;border-radius:4px;padding:5px 10px;font-size:12px;}"
                       "QToolButton:hover{background-color:%4;}QToolButton:pressed{background-color:%9;}"
                       "QToolButton#editBtn{color:%5;background-color:%6;font-weight:normal;padding:5px 14px;}"
                       "QToolButton#editBtn:hover{background-color:%7;}QLabel{color:%8;font-size:12px;}")
            .arg(ui::Color::SurfaceGlass.name(), ui::rgba(ui::Color::WarmEdge), ui::Color::TextPrimary.name(),
                 ui::rgba(ui::Color::HoverGlass), ui::Color::OnBrandPrimary.name(), ui::Color::BrandPrimary.name(),
                 ui::Color::BrandBright.name(), ui::Color::TextSecondary.name(), ui::rgba(ui::Color::ActiveGlass)));

    // A kind below 0 means a button without an icon, and an empty text with an icon gives an icon
    // alone. Buttons appear in the order of these calls, which is why the zoom label is added
    // between minus and plus. The button is returned so that callers can name it for screen
    // readers.
    auto add = [this, row](const QString &name, const QString &text, int kind, const QString &tip, auto action) {
        auto *b = new QToolButton(m_browseBar);
        b->setObjectName(name);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::TabFocus);
        b->setText(text);
        b->setToolTip(tip);
        if (kind >= 0) {
            const QColor colour = name == QLatin1String("editBtn") ? ui::Color::OnBrandPrimary : ui::Color::TextPrimary;
            b->setIcon(IconFactory::make(IconFactory::Kind(kind), colour, 14));
            b->setIconSize(QSize(14, 14));
            b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        }
        connect(b, &QToolButton::clicked, this, action);
        row->addWidget(b);
        return b;
    };
    // Zooming from a button has no cursor position, so this point is passed in its place; the
    // wheel and the double click pass the real one.
    const QPoint centre(-1, -1);
    // Buttons that show a sign are named by what they do.
    add(QStringLiteral("zoomOutBtn"), QStringLiteral("\u2212"), -1, tr("缩小 (Ctrl+-)"),
        [this, centre] { setZoom(m_zoom / 1.25, centre); })
        ->setAccessibleName(tr("缩小"));
    m_zoomLabel = new QLabel(QStringLiteral("100%"), m_browseBar);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    m_zoomLabel->setMinimumWidth(46);
    row->addWidget(m_zoomLabel);
    add(QStringLiteral("zoomInBtn"), QStringLiteral("+"), -1, tr("放大 (Ctrl++)"), [this, centre] { setZoom(m_zoom * 1.25, centre); })
        ->setAccessibleName(tr("放大"));
    add(QStringLiteral("fitBtn"), tr("适应"), -1, tr("适应窗口 (F)"), [this] {
        fitToWindow();
        update();
    });
    add(QStringLiteral("oneToOneBtn"), QStringLiteral("1:1"), -1, tr("实际大小 (Ctrl+0)"), [this, centre] { setZoom(1.0, centre); })
        ->setAccessibleName(tr("实际大小"));
    m_replayButton = add(QStringLiteral("replayBtn"), QString(), IconFactory::Play, tr("动图已播完，点击重播"),
                         [this] { replayAnimation(); });
    m_replayButton->setAccessibleName(tr("重播"));
    // Hidden at first, which takes it out of the row's layout and out of Tab order until something
    // shows it.
    m_replayButton->hide();
    add(QStringLiteral("editBtn"), tr("编辑"), IconFactory::Pencil, tr("进入编辑标注 (E)"), [this] { setViewMode(Edit); });
    add(QStringLiteral("copyBtn"), tr("复制"), IconFactory::Copy, tr("复制到剪贴板 (Ctrl+C)"), [this] { doCopyToClipboard(); });
    add(QStringLiteral("saveBtn"), tr("保存"), IconFactory::Save, tr("另存为 (Ctrl+S)"), [this] { doSaveAs(); });
    auto *full = add(QStringLiteral("fullscreenBtn"), QString(), IconFactory::Maximize, tr("全屏 (F11) · 幻灯片放映 (F5)"),
                     [this] { setImmersive(true); });
    full->setAccessibleName(tr("全屏"));
    auto *stripBtn = add(QStringLiteral("stripBtn"), QString(), IconFactory::ChevronDown, tr("显示/隐藏缩略图条"), [this] {
        // The strip takes 100 pixels from the canvas, so toggling it moves the bar and changes the
        // space for the picture. In fit mode the zoom is therefore computed again; otherwise the
        // user's zoom stays. m_strip is created after this bar, but the lambda runs no earlier
        // than a click.
        m_strip->setCollapsed(!m_strip->isCollapsed());
        layoutBars();
        if (m_fitMode)
            fitToWindow();
        update();
    });
    stripBtn->setAccessibleName(stripBtn->toolTip());
    m_browseBar->adjustSize();
    auto *shadow = new QGraphicsDropShadowEffect(m_browseBar);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 5);
    shadow->setColor(QColor(0, 0, 0, 150));
    m_browseBar->setGraphicsEffect(shadow);
}

void EditorWindow::buildNavButtons()
{
    auto make = [this](const QString &name, const QString &glyph, const QString &tip, int delta) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(glyph);
        b->setToolTip(tip);
        // The radius of 24 in the style sheet is half of this side, which makes the button a
        // circle; change both together.
        b->setFixedSize(48, 48);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::TabFocus);
        b->setStyleSheet(QStringLiteral(
            "QToolButton{color:#FFFFFF;background-color:rgba(20,20,22,0.55);border:none;border-radius:24px;font-size:18px;}"
            "QToolButton:hover{background-color:rgba(255,159,69,0.9);}QToolButton:pressed{background-color:rgba(255,159,69,1.0);}"));
        connect(b, &QToolButton::clicked, this, [this, delta] { navigateRelative(delta); });
        return b;
    };
    // The glyph font of the original platform is not here; plain arrows read the same.
    m_prevButton = make(QStringLiteral("prevBtn"), QStringLiteral("\u2039"), tr("上一张 (←)"), -1);
    m_nextButton = make(QStringLiteral("nextBtn"), QStringLiteral("\u203A"), tr("下一张 (→)"), 1);
}

// Links the controls of both modes into one chain that starts at the window itself. Qt passes over
// hidden widgets on Tab, so the bar of the other mode needs no chain of its own.
void EditorWindow::buildTabOrder()
{
    // The bar of the mode, then what moves through the pictures, then the title bar.
    QList<QWidget *> order = m_toolbar->keyboardOrder();
    for (QToolButton *b : m_browseBar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        order << b;
    order << m_prevButton << m_nextButton << m_strip->view() << m_openButton << m_minButton << m_maxButton << m_closeButton;
    QWidget::setTabOrder(this, order.constFirst());
    // setTabOrder puts its second widget directly after its first, so the pairs have to be linked
    // from front to back.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

// Works as a toggle: with the focus on a control it returns to the picture, otherwise it enters
// the bar of the current mode. The text editor counts as part of the picture, so from there the
// focus moves to the bar.
void EditorWindow::focusBar()
{
    if (QWidget *f = focusWidget(); f && f != this && f != m_textEditor) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    const QList<QWidget *> controls = m_viewMode == Edit ? m_toolbar->keyboardOrder()
                                                         : QList<QWidget *>(m_browseBar->findChildren<QWidget *>(
                                                               QString(), Qt::FindDirectChildrenOnly));
    // The first entry may be unusable, such as a disabled undo button, a hidden replay button or
    // the zoom label, which takes no focus. If no control qualifies, the focus stays where it is.
    for (QWidget *w : controls) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void EditorWindow::toggleMaximize()
{
    // Icon and tooltip announce what the next click will do, so a maximized window shows the
    // restore sign.
    if (isMaximized()) {
        showNormal();
        m_maxButton->setIcon(IconFactory::make(IconFactory::WindowMaximize, ui::Color::TextSecondary));
        m_maxButton->setToolTip(tr("最大化"));
    } else {
        showMaximized();
        m_maxButton->setIcon(IconFactory::make(IconFactory::WindowRestore, ui::Color::TextSecondary));
        m_maxButton->setToolTip(tr("还原"));
    }
}

// Places the controls from the right edge in steps of 46, the fixed button width. At a width of
// 1040 they start at 994, 948 and 902, and the open button ends at 894, leaving a gap of 8. Its
// width follows its translated text, so it is measured before it is moved.
void EditorWindow::layoutWindowControls()
{
    const int w = width();
    m_closeButton->move(w - 46, 0);
    m_maxButton->move(w - 92, 0);
    m_minButton->move(w - 138, 0);
    m_openButton->adjustSize();
    m_openButton->move(w - 146 - m_openButton->width(), (kTitleBand - m_openButton->height()) / 2);
    for (QWidget *b : {static_cast<QWidget *>(m_closeButton), static_cast<QWidget *>(m_maxButton),
                       static_cast<QWidget *>(m_minButton), static_cast<QWidget *>(m_openButton)})
        b->raise();
}

// Derives place and visibility of the controls from window size, mode, immersive state and strip
// state. Call it after a change to any of them; the picture's zoom and pan are left to the caller.
void EditorWindow::layoutBars()
{
    // A control that goes away with its bar hands the keys back to the picture, not to
    // whatever control Tab would reach next.
    const QPointer<QWidget> focused = focusWidget();
    // The guard runs on both ways out, the early return of the immersive state and the normal end,
    // once the final visibility is known. The QPointer covers a control that is deleted in
    // between.
    const auto keepKeysOnPicture = qScopeGuard([this, focused] {
        if (focused && focused != this && focused != m_textEditor && !focused->isVisible())
            setFocus(Qt::OtherFocusReason);
    });
    const QList<QWidget *> bars{m_strip, m_toolbar, m_browseBar, m_prevButton, m_nextButton,
                                m_minButton, m_maxButton, m_closeButton, m_openButton};
    if (m_immersive) {
        for (QWidget *w : bars)
            if (w)
                w->hide();
        return;
    }
    const int W = width(), H = height();
    for (QWidget *w : {static_cast<QWidget *>(m_openButton), static_cast<QWidget *>(m_minButton),
                       static_cast<QWidget *>(m_maxButton), static_cast<QWidget *>(m_closeButton)})
        w->show();
    layoutWindowControls();

    int stripReserve = 0;
    // The same conditions, reversed, decide stripShown in canvasRect, and both use a height of
    // 100. If they drift apart, the picture runs under the strip or leaves an empty band.
    if (m_viewMode == Edit || m_strip->count() < 2 || m_strip->isCollapsed()) {
        m_strip->hide();
    } else {
        m_strip->setGeometry(0, H - 100, W, 100);
        m_strip->show();
        m_strip->raise();
        stripReserve = 100;
    }
    // Sized before it is moved, because centring reads the width just set.
    m_toolbar->resize(m_toolbar->sizeHint());
    m_toolbar->move((W - m_toolbar->width()) / 2, H - m_toolbar->height() - 8);
    m_toolbar->setVisible(m_viewMode == Edit);
    if (m_viewMode == Edit)
        m_toolbar->raise();
    m_browseBar->adjustSize();
    m_browseBar->resize(m_browseBar->sizeHint());
    m_browseBar->move((W - m_browseBar->width()) / 2, H - m_browseBar->height() - 8 - stripReserve);
    m_browseBar->setVisible(m_viewMode == View);
    if (m_viewMode == View)
        m_browseBar->raise();

    if (m_viewMode == Edit || m_playlist.size() <= 1) {
        m_prevButton->hide();
        m_nextButton->hide();
    } else {
        // Depends on the mode and strip state already in force, so the arrows sit at half the
        // height of the visible canvas, 10 pixels in from its sides.
        const QRect c = canvasRect();
        const int y = (c.top() + c.bottom()) / 2 - m_prevButton->height() / 2;
        m_prevButton->move(c.left() + 10, y);
        m_nextButton->move(c.right() - m_nextButton->width() - 10, y);
        m_prevButton->show();
        m_nextButton->show();
        m_prevButton->raise();
        m_nextButton->raise();
    }
}

// The area for the picture, in widget coordinates. The 60 is made of the top offset of 44 and 16
// below, which leaves 8 pixels between canvas and bar and 8 under the bar: a 1040 by 720 window
// with a 40 pixel bar and no strip gives 1024 by 620. Heights come from size hints and flags, not
// from current visibility, and null bars are tolerated, so it also works before layoutBars has
// run.
QRect EditorWindow::canvasRect() const
{
    if (m_immersive)
        return rect();
    const bool editBar = m_viewMode == Edit && m_toolbar;
    const int barH = editBar ? m_toolbar->sizeHint().height() : (m_browseBar ? m_browseBar->sizeHint().height() : 0);
    const bool stripShown = m_viewMode == View && m_strip && m_strip->count() >= 2 && !m_strip->isCollapsed();
    const int s = stripShown ? 100 : 0;
    return QRect(8, 44, std::max(0, width() - 16), std::max(0, height() - barH - s - 60));
}

QRectF EditorWindow::imageRectOnWidget() const
{
    const QRect c = canvasRect();
    return QRectF(c.left() + m_panX, c.top() + m_panY, m_image.width() * m_zoom, m_image.height() * m_zoom);
}

// Scales first and then shifts by pan and canvas origin, because QTransform applies the call made
// last to a point first. toImagePoint is the inverse and must follow any change here.
QTransform EditorWindow::imageToWidget() const
{
    const QRect c = canvasRect();
    QTransform t;
    t.translate(c.left() + m_panX, c.top() + m_panY);
    t.scale(m_zoom, m_zoom);
    return t;
}

// Undoes the shift and then the scale, and rounds to the nearest pixel. With the canvas at 8, a
// pan of 10 and a zoom of 2, widget x 118 becomes image x 50. The result is not limited to the
// image, so a drag may leave it.
QPoint EditorWindow::toImagePoint(const QPoint &p) const
{
    if (m_zoom <= 0)
        return {};
    const QRect c = canvasRect();
    return QPoint(int(std::lround((p.x() - c.left() - m_panX) / m_zoom)),
                  int(std::lround((p.y() - c.top() - m_panY) / m_zoom)));
}

// A zoomed picture can reach under the title band and the bars, since imageRectOnWidget is not
// clipped to the canvas. Those areas are therefore excluded before the image is tested.
bool EditorWindow::isOnCanvas(const QPoint &p) const
{
    if (!m_immersive && p.y() < kTitleBand)
        return false;
    if (m_toolbar->isVisible() && m_toolbar->geometry().contains(p))
        return false;
    if (m_browseBar->isVisible() && m_browseBar->geometry().contains(p))
        return false;
    return imageRectOnWidget().contains(p);
}

void EditorWindow::showOverlayHint(const QString &text, int ms)
{
    m_overlayHint = text;
    // Starting a running timer restarts it, so a second hint gets its full time and is not cleared
    // by the first one's timeout.
    m_hintTimer->start(ms);
    update();
}

void EditorWindow::updateTitleText()
{
    setWindowTitle(m_filePath.isEmpty() ? QString() : QFileInfo(m_filePath).fileName());
    update();
}

// ---------------------------------------------------------------------------
// Events

void EditorWindow::mousePressEvent(QMouseEvent *event)
{
    // A press on the window's own surface takes the keys back from a bar control, so the shortcuts
    // act on the picture again.
    setFocus();
    const QPoint pos = event->position().toPoint();
    if (!m_immersive && pos.y() < kTitleBand) {
        if (event->button() == Qt::LeftButton) {
            if (pos.x() >= width() - 39) {
                close();
                return;
            }
            if (isMaximized())
                toggleMaximize();
            m_windowDragPending = true;
            // The distance from the frame's corner to the cursor, taken after a maximized window
            // was restored. mouseMoveEvent subtracts it, so the window does not jump under the
            // cursor.
            m_windowDragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        }
        return;
    }
    // Panning is tested before selection and tools, so the middle button, or the left one with
    // Space held, moves the picture even above an annotation.
    if ((event->button() == Qt::MiddleButton && isOnCanvas(pos))
        || (m_spacePan && event->button() == Qt::LeftButton && isOnCanvas(pos))) {
        beginPan(pos);
        return;
    }
    // With Space held, a left press beside the image ends here too, so it neither selects nor
    // draws.
    if (event->button() != Qt::LeftButton || m_spacePan)
        return;
    if (m_viewMode == View) {
        beginPan(pos);
        return;
    }
    if (!isOnCanvas(pos))
        return;
    const QPoint ip = toImagePoint(pos);
    // Committed before the hit test and before m_doc is copied for a drag, so an edit in progress
    // is settled in the document that both of them use.
    commitTextEditor();

    // Objects are tested before shapes because paintEvent draws them on top. Kind 0 means no hit,
    // 1 a text, 2 a counter, 3 the box of a callout and 4 its anchor.
    const ObjHit obj = objectAt(ip);
    if (obj.kind != 0) {
        m_selectedObject = obj;
        m_selectedShape = -1;
        m_shapeDragging = m_shapeDragMoved = false;
        m_objectDragging = true;
        m_objectDragMoved = false;
        m_objectDragStart = ip;
        // Keeps the document from before the drag. Moves are computed from it, and the release
        // compares with it to decide whether there is anything to undo.
        m_objectDragDoc = m_doc;
        setCursor(obj.kind == 4 ? Qt::CrossCursor : Qt::SizeAllCursor);
        rebuildCommittedLayer();
        syncToolbarToSelection();
        return;
    }
    if (m_selectedObject.kind != 0) {
        clearObjectSelection();
        update();
    }
    int hit = -1;
    int handle = 0;
    // The handles of the selected shape come before the bodies of all shapes, so a handle stays
    // usable where another shape covers it. The first handle within the tolerance wins.
    if (m_selectedShape >= 0 && m_selectedShape < m_doc.shapes.size()) {
        const double tol = handleTolerance();
        for (const auto &[h, point] : shapeHandles(m_doc.shapes.at(m_selectedShape))) {
            if (std::abs(point.x() - ip.x()) <= tol && std::abs(point.y() - ip.y()) <= tol) {
                hit = m_selectedShape;
                handle = int(h);
                break;
            }
        }
    }
    if (hit < 0)
        hit = hitTestShape(ip);
    if (hit >= 0) {
        m_selectedShape = hit;
        m_shapeDragging = true;
        m_shapeDragMoved = false;
        // Handle 0 drags the shape as a whole; another value names the point being pulled.
        m_dragHandle = handle;
        m_shapeDragStart = ip;
        m_shapeDragOrigin = m_doc.shapes.at(hit);
        rebuildCommittedLayer();
        renderShapeDragPreview();
        setCursor(handle != 0 ? Qt::CrossCursor : Qt::SizeAllCursor);
        syncToolbarToSelection();
        return;
    }
    // A press on an empty spot drops the selection and still goes on to the active tool, so no
    // extra click is needed before drawing.
    if (m_selectedShape >= 0) {
        m_selectedShape = -1;
        update();
    }

    Tool *tool = activeToolPtr();
    if (!tool) {
        syncToolbarToSelection();
        return;
    }
    const QString id = tool->id();
    if (id == QLatin1String("counter")) {
        m_doc.counters.append(CounterItem{ip, tool->width, tool->color});
        // The new counter is selected by its index, the last in the list, and becomes an undo step
        // at once, because there is no drag or text entry to wait for.
        m_selectedObject = {2, int(m_doc.counters.size()) - 1};
        pushSnapshot();
    } else if (id == QLatin1String("text")) {
        // The index -1 asks for a new text at this point; a double click passes the index of an
        // existing one instead.
        spawnTextEditor(ip, -1);
    } else if (id == QLatin1String("callout")) {
        CalloutItem item;
        item.boxPos = ip;
        // Puts the pointer's tip below and to the left of the box, kept 4 pixels inside the left
        // and bottom edges. In an image 600 high, a press at (100, 50) gives (64, 142), and one at
        // (10, 550) gives (4, 596).
        item.anchor = QPoint(std::max(ip.x() - 36, 4), std::min(ip.y() + 92, m_image.height() - 4));
        item.numbered = true;
        const QVariant px = tool->property("fontPx");
        // A missing, unreadable or non-positive size falls back to 16, the default of CalloutItem.
        item.fontPx = px.isValid() && px.toInt() > 0 ? px.toInt() : 16;
        item.width = tool->width;
        item.color = tool->color;
        m_doc.callouts.append(item);
        m_selectedObject = {3, int(m_doc.callouts.size()) - 1};
        // The item is already in m_doc so that the editor can refer to it by index. Unlike the
        // counter, no snapshot is pushed here.
        spawnCalloutEditor(m_selectedObject.index);
    } else {
        // Refreshed at the start of each stroke, so the tool works on the picture shown now and
        // not on the one it was given at construction.
        tool->source = m_image;
        m_drawing = true;
        m_drawStart = ip;
        m_previewLayer.fill(Qt::transparent);
        {
            // The block ends the painter before the layer is used again: QPixmap refuses a fill
            // while a painter is active on it.
            QPainter p(&m_previewLayer);
            p.setRenderHint(QPainter::Antialiasing, true);
            tool->drawStart(ip, p);
        }
        // A one-shot tool is finished on the press. Clearing m_drawing here keeps the following
        // move and release from treating it as a stroke.
        if (tool->isOneShot()) {
            m_previewLayer.fill(Qt::transparent);
            m_drawing = false;
            commitShapeFromTool(tool, ip);
        }
    }
    syncToolbarToSelection();
    update();
}

void EditorWindow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_windowDragPending && (event->buttons() & Qt::LeftButton)) {
        const QPoint target = event->globalPosition().toPoint() - m_windowDragOffset;
        // Until the cursor has really moved nothing happens, so a plain click on the title does
        // not start a system move.
        if (target == frameGeometry().topLeft())
            return;
        // Once the window system takes over the move, the flag is dropped and no more positions
        // are set here. Where it declines, the window is moved by hand on each event.
        if (windowHandle() && windowHandle()->startSystemMove())
            m_windowDragPending = false;
        else
            move(target);
        return;
    }
    if (m_panning && (event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) {
        // Computed from the values stored at the start of the pan, not step by step, so clamping
        // at an edge leaves no lasting offset between cursor and picture.
        m_panX = m_panStartOffset.x() + (pos.x() - m_panStartPos.x());
        m_panY = m_panStartOffset.y() + (pos.y() - m_panStartPos.y());
        clampPan();
        update();
        return;
    }
    const QPoint q = toImagePoint(pos);
    if (m_objectDragging && (event->buttons() & Qt::LeftButton)) {
        const QPoint d = q - m_objectDragStart;
        // The sum of both distances has to reach the threshold before the drag begins, which keeps
        // a shaky click from moving an object. Once begun, small distances count as well, so it
        // can be dragged back to its start.
        if (!m_objectDragMoved && std::abs(d.x()) + std::abs(d.y()) < dragThreshold())
            return;
        m_objectDragMoved = true;
        // Starts again from the stored document on each move, because d is the whole distance
        // since the press. Adding it to the already moved object would count earlier moves twice.
        m_doc = m_objectDragDoc;
        const ObjHit o = m_selectedObject;
        if (o.kind == 1 && o.index < m_doc.texts.size())
            m_doc.texts[o.index].pos += d;
        else if (o.kind == 2 && o.index < m_doc.counters.size())
            m_doc.counters[o.index].pos += d;
        else if ((o.kind == 3 || o.kind == 4) && o.index < m_doc.callouts.size()) {
            // Dragging the box takes the anchor along, so the callout keeps its form; dragging the
            // anchor alone (kind 4) leaves the box in place.
            if (o.kind == 3)
                m_doc.callouts[o.index].boxPos += d;
            m_doc.callouts[o.index].anchor += d;
        }
        update();
        return;
    }
    if (m_shapeDragging && (event->buttons() & Qt::LeftButton) && m_selectedShape >= 0
        && m_selectedShape < m_doc.shapes.size()) {
        const QPoint d = q - m_shapeDragStart;
        if (!m_shapeDragMoved && std::abs(d.x()) + std::abs(d.y()) < dragThreshold())
            return;
        m_shapeDragMoved = true;
        // Derived from the shape as it was at the press, for the same reason as with objects:
        // rounding and distance do not add up over many moves.
        m_doc.shapes[m_selectedShape] = draggedShape(m_shapeDragOrigin, m_dragHandle, m_shapeDragStart, q);
        renderShapeDragPreview();
        update();
        return;
    }
    if (m_drawing && (event->buttons() & Qt::LeftButton)) {
        if (Tool *tool = activeToolPtr()) {
            // The layer is wiped before each call, so drawMove has to paint the whole stroke so
            // far, not just its newest piece.
            m_previewLayer.fill(Qt::transparent);
            QPainter p(&m_previewLayer);
            p.setRenderHint(QPainter::Antialiasing, true);
            tool->drawMove(q, p);
        }
        update();
        return;
    }
    if (!m_immersive && pos.y() < kTitleBand)
        setCursor(pos.x() >= width() - 39 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    else if (m_viewMode == View)
        setCursor(Qt::OpenHandCursor);
    else
        setCursor(m_spacePan && isOnCanvas(pos) ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void EditorWindow::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_windowDragPending) {
        m_windowDragPending = false;
    } else if (m_panning) {
        m_panning = false;
        setCursor(m_viewMode == View || m_spacePan ? Qt::OpenHandCursor : Qt::ArrowCursor);
    } else if (m_objectDragging) {
        m_objectDragging = false;
        // An object dragged away and back equals its stored document and adds no empty undo step.
        if (m_objectDragMoved && m_doc != m_objectDragDoc)
            pushSnapshot();
        m_objectDragMoved = false;
        setCursor(Qt::ArrowCursor);
        update();
    } else if (m_shapeDragging) {
        m_shapeDragging = false;
        // Evaluated before m_shapeDragMoved is reset, and compared with the shape at the press, so
        // a click that merely selects leaves the history alone.
        const bool changed = m_shapeDragMoved && m_selectedShape >= 0 && m_selectedShape < m_doc.shapes.size()
                             && m_doc.shapes.at(m_selectedShape) != m_shapeDragOrigin;
        m_shapeDragMoved = false;
        m_previewLayer.fill(Qt::transparent);
        rebuildCommittedLayer();
        if (changed)
            pushSnapshot();
        setCursor(Qt::ArrowCursor);
        update();
    } else if (m_drawing) {
        m_drawing = false;
        if (Tool *tool = activeToolPtr()) {
            const QPoint q = toImagePoint(pos);
            m_previewLayer.fill(Qt::transparent);
            {
                QPainter p(&m_previewLayer);
                p.setRenderHint(QPainter::Antialiasing, true);
                tool->drawEnd(q, p);
            }
            // What drawEnd painted is thrown away: the tool needs the call to finish its stroke,
            // while the lasting result comes from commitShapeFromTool. Leaving it would show the
            // stroke twice.
            m_previewLayer.fill(Qt::transparent);
            commitShapeFromTool(tool, q);
        }
        update();
    }
    syncToolbarToSelection();
}

void EditorWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (!m_immersive && pos.y() < kTitleBand) {
        toggleMaximize();
        return;
    }
    if (m_viewMode == Edit && isOnCanvas(pos)) {
        const ObjHit obj = objectAt(toImagePoint(pos));
        // Texts and callout boxes open for editing. Counters and callout anchors have no text to
        // edit, so they fall through to the zoom toggle like an empty spot.
        if (obj.kind == 1 || obj.kind == 3) {
            m_objectDragging = false;
            setCursor(Qt::ArrowCursor);
            if (obj.kind == 1)
                spawnTextEditor(QPoint(), obj.index);
            else
                spawnCalloutEditor(obj.index);
            syncToolbarToSelection();
            return;
        }
    }
    // Switches between fitting the window and actual size, keeping the double-clicked position as
    // the reference for the zoom.
    if (m_fitMode) {
        setZoom(1.0, pos);
    } else {
        fitToWindow();
        update();
    }
    syncToolbarToSelection();
}

void EditorWindow::wheelEvent(QWheelEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (!m_immersive && pos.y() < kTitleBand) {
        event->ignore();
        return;
    }
    // The two factors are reciprocals, so a notch in and a notch out cancel; three notches in
    // enlarge by about 1.52.
    const double factor = event->angleDelta().y() > 0 ? 1.15 : 1.0 / 1.15;
    setZoom(m_zoom * factor, pos);
    event->accept();
}

void EditorWindow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const QPoint centre(-1, -1);

    // From the keyboard: F10 moves between the picture and the bar of the mode, Esc on a
    // control goes back to the picture, and the menu key (or Shift+F10) opens the menu.
    if (key == Qt::Key_F10 && !ctrl && !alt && !shift) {
        focusBar();
        return;
    }
    // Comes before the other Esc rules, so leaving a control neither ends the immersive state nor
    // closes the window. Keys typed in the text editor are exempt.
    if (key == Qt::Key_Escape && focusWidget() && focusWidget() != this && focusWidget() != m_textEditor) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && shift && !ctrl && !alt)) {
        // A new menu is built for each request and released after exec returns, by which time the
        // chosen action has run.
        QMenu *menu = buildContextMenu();
        menu->exec(mapToGlobal(canvasRect().center()));
        menu->deleteLater();
        return;
    }

    if (m_viewMode == View && !ctrl && !alt) {
        if (key == Qt::Key_F11) {
            setImmersive(!m_immersive);
            return;
        }
        if (key == Qt::Key_F5) {
            if (m_slideshowRunning) {
                stopSlideshow();
                setImmersive(false);
            } else {
                startSlideshow();
            }
            return;
        }
        if (key == Qt::Key_Escape && m_immersive) {
            stopSlideshow();
            setImmersive(false);
            return;
        }
        // Handled before the ordinary View keys, so Space pauses the show instead of turning to
        // the next picture. Keys not listed here go on to the rules below.
        if (m_slideshowRunning) {
            int step = 0;
            switch (key) {
            case Qt::Key_Space:
                m_slideshowPaused = !m_slideshowPaused;
                if (m_slideshowPaused) {
                    m_slideshowTimer->stop();
                    showOverlayHint(tr("已暂停 · 空格继续"), 1500);
                } else {
                    m_slideshowTimer->start();
                    showOverlayHint(tr("继续放映"), 1500);
                }
                return;
            case Qt::Key_Backspace:
            case Qt::Key_Left:
            case Qt::Key_Up:
            case Qt::Key_PageUp: step = -1; break;
            case Qt::Key_Right:
            case Qt::Key_Down:
            case Qt::Key_PageDown: step = 1; break;
            default: break;
            }
            if (step != 0) {
                slideshowStep(step);
                // Restarting gives the picture chosen by hand a full interval. The flags are read
                // after the step, so a paused show stays paused and one that the step ended is not
                // revived.
                if (m_slideshowRunning && !m_slideshowPaused)
                    m_slideshowTimer->start();
                return;
            }
        }
    }
    if (ctrl) {
        switch (key) {
        case Qt::Key_Plus:
        // Key_Equal is accepted too, because on many layouts plus is Shift with that key.
        case Qt::Key_Equal: setZoom(m_zoom * 1.25, centre); return;
        case Qt::Key_Minus: setZoom(m_zoom / 1.25, centre); return;
        case Qt::Key_0: setZoom(1.0, centre); return;
        case Qt::Key_C: doCopyToClipboard(); return;
        case Qt::Key_L: rotateBy(-90); return;
        case Qt::Key_O: doOpenFile(); return;
        case Qt::Key_R: rotateBy(90); return;
        case Qt::Key_S: doSaveAs(); return;
        case Qt::Key_P: doPrint(); return;
        case Qt::Key_Z:
            if (event->modifiers() & Qt::ShiftModifier)
                redo();
            else
                undo();
            return;
        case Qt::Key_Y: redo(); return;
        default: break;
        }
    }
    if (m_viewMode == Edit) {
        if (key == Qt::Key_Space) {
            // A held key sends repeated presses; they are swallowed, so the state is set once and
            // Space reaches nothing below.
            if (!event->isAutoRepeat()) {
                m_spacePan = true;
                if (!m_panning)
                    setCursor(Qt::OpenHandCursor);
            }
            return;
        }
        // Without a selection the key is not consumed here and goes on to the remaining rules.
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && (m_selectedShape >= 0 || m_selectedObject.kind != 0)) {
            deleteSelected();
            return;
        }
        if (key >= Qt::Key_1 && key <= Qt::Key_9) {
            // Digit 1 picks entry 0 and digit 9 entry 8, so m_tools needs at least nine entries,
            // and their order defines the digits.
            setActiveToolById(m_tools.at(key - Qt::Key_1)->id());
            return;
        }
    }
    if (m_viewMode == View && !ctrl && !alt) {
        switch (key) {
        case Qt::Key_Delete: deleteCurrentToTrash(); return;
        case Qt::Key_Space:
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_PageDown: navigateRelative(1); return;
        case Qt::Key_Backspace:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_PageUp: navigateRelative(-1); return;
        case Qt::Key_Home: navigateTo(0, false); return;
        // The last row is the count minus one, so an empty playlist passes -1 to navigateTo.
        case Qt::Key_End: navigateTo(int(m_playlist.size()) - 1, false); return;
        default: break;
        }
    }
    // Ctrl+L and Ctrl+R have returned above as rotations, so at this point L means the line tool
    // and R the rectangle.
    static const QHash<int, QString> letters{
        {Qt::Key_A, QStringLiteral("arrow")},  {Qt::Key_B, QStringLiteral("blur")},   {Qt::Key_G, QStringLiteral("callout")},
        {Qt::Key_H, QStringLiteral("highlighter")}, {Qt::Key_K, QStringLiteral("stamp")}, {Qt::Key_L, QStringLiteral("line")},
        {Qt::Key_M, QStringLiteral("mosaic")}, {Qt::Key_N, QStringLiteral("counter")}, {Qt::Key_O, QStringLiteral("ellipse")},
        {Qt::Key_P, QStringLiteral("pencil")}, {Qt::Key_R, QStringLiteral("rect")},   {Qt::Key_T, QStringLiteral("text")}};
    if (letters.contains(key)) {
        setActiveToolById(letters.value(key));
        return;
    }
    switch (key) {
    case Qt::Key_E: setViewMode(Edit); return;
    case Qt::Key_F:
        fitToWindow();
        update();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: doCopyToClipboard(); return;
    case Qt::Key_F3: doPin(); return;
    case Qt::Key_Escape:
        if (m_viewMode == View) {
            // Esc closes the window as ✕ does: whoever waits for the result (a pin being
            // edited) gets the edits; edits nobody has received yet are not dropped
            // without asking.
            close();
        } else if (!clearSelection()) {
            // Esc goes back one level at a time in Edit: the first press drops a selection, and a
            // press with nothing selected returns to View.
            setViewMode(View);
        }
        return;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

void EditorWindow::keyReleaseEvent(QKeyEvent *event)
{
    // Some platforms send releases during key repeat; ignoring them keeps the pan mode on while
    // the key is down. If a pan is still running, its cursor stays until the button is released.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_spacePan) {
        m_spacePan = false;
        if (!m_panning)
            setCursor(m_viewMode == View ? Qt::OpenHandCursor : Qt::ArrowCursor);
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void EditorWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ui::Color::SurfaceBase);
    if (!m_immersive) {
        const QRect band(0, 0, width(), kTitleBand);
        p.fillRect(band, ui::Color::SurfaceRaised);
        p.setPen(ui::Color::Border);
        p.drawLine(0, kTitleBand - 1, width(), kTitleBand - 1);
        p.drawPixmap(QRect(12, 9, 18, 18), IconFactory::appLogoIcon().pixmap(18, 18));
        QString title;
        const QString name = QFileInfo(m_filePath).fileName();
        // The position is shown from 1, so index 2 of 12 pictures reads "3 / 12". The file name is
        // filled in last, because a "%1" inside it would otherwise be taken for a placeholder by a
        // later arg call.
        if (m_filePath.isEmpty())
            title = tr("Vorpix · 编辑");
        else if (m_playlist.size() < 2 || m_playlistIndex < 0)
            title = QStringLiteral("Vorpix · %1").arg(name);
        else
            title = QStringLiteral("Vorpix · %1 / %2 · %3").arg(m_playlistIndex + 1).arg(m_playlist.size()).arg(name);
        // The open button starts 146 pixels plus its own width from the right edge, so 158 leaves
        // 12 free pixels after the title. In a window too narrow for any text the title is left
        // out.
        const int right = width() - 1 - (m_openButton ? m_openButton->width() + 158 : 150);
        if (right >= 38) {
            QFont f = font();
            f.setPixelSize(13);
            p.setFont(f);
            p.setPen(ui::Color::TextPrimary);
            p.drawText(QRect(QPoint(38, 0), QPoint(right, kTitleBand - 1)), Qt::AlignVCenter | Qt::AlignLeft, title);
        }
    }
    p.save();
    // Set before the transform, so the clip is in widget coordinates and stays on the canvas at
    // any zoom and pan.
    p.setClipRect(canvasRect());
    // Smoothing is used when the picture is shrunk. At 100% and above it is off, so enlarged
    // pixels keep sharp edges.
    p.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 1.0);
    p.setTransform(imageToWidget());
    p.drawPixmap(0, 0, m_image);
    p.drawPixmap(0, 0, m_committedLayer);
    // The preview layer is drawn while a stroke or shape drag is under way, so leftovers in it
    // cannot show at other times.
    if (m_drawing || m_shapeDragging)
        p.drawPixmap(0, 0, m_previewLayer);
    p.setRenderHint(QPainter::Antialiasing, true);
    paintObjects(p, true);
    // The selection marks are drawn in widget coordinates, so lines stay one pixel wide and
    // handles 8 by 8 at any zoom. Points are mapped by hand instead.
    p.resetTransform();
    if (m_viewMode == Edit) {
        if (m_selectedShape >= 0 && m_selectedShape < m_doc.shapes.size()) {
            const ShapeItem &s = m_doc.shapes.at(m_selectedShape);
            const QRectF box = shapeHitArea(s, m_image, m_effectCache, 0).boundingRect();
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(ui::Color::BrandBright, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(imageToWidget().mapRect(box).toAlignedRect().adjusted(-2, -2, 2, 2));
            p.setPen(QPen(ui::Color::BrandBright, 1));
            p.setBrush(Qt::white);
            for (const auto &handle : shapeHandles(s))
                p.drawRect(QRectF(imageToWidget().map(QPointF(handle.second)) - QPointF(4, 4), QSizeF(8, 8)));
        }
        paintObjectSelection(p);
    }
    // Lifts the canvas clip, so the hint below is drawn over everything.
    p.restore();
    if (!m_overlayHint.isEmpty()) {
        QFontMetrics fm(font());
        const QRect text = fm.boundingRect(m_overlayHint).adjusted(-14, -8, 14, 8);
        // Takes the size alone, because QFontMetrics places its rectangle around the baseline and
        // not at the origin.
        QRect bubble(QPoint(0, 0), text.size());
        bubble.moveCenter(canvasRect().center());
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 180));
        p.drawRoundedRect(bubble, 8, 8);
        p.setPen(Qt::white);
        p.drawText(bubble, Qt::AlignCenter, m_overlayHint);
    }
}

void EditorWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutBars();
    // In fit mode the zoom follows the new size. Otherwise the zoom is the user's choice, and the
    // pan is brought back within its limits.
    if (m_fitMode)
        fitToWindow();
    else
        clampPan();
}

void EditorWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layoutBars();
    if (m_fitMode)
        fitToWindow();
    update();
    raise();
    activateWindow();
    // Moved to a screen of another scale, the window may keep its size while its
    // pixels change: lay out and fit again for the new screen.
    if (!m_screenHooked && windowHandle()) {
        // The native window handle is there once the widget is shown, and showEvent can come many
        // times, so the flag keeps the connection from being made again.
        m_screenHooked = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] {
            layoutBars();
            if (m_fitMode)
                fitToWindow();
            else
                clampPan();
            update();
        });
    }
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    // The result has already been sent, so a further close event passes without emitting it a
    // second time.
    if (m_finished) {
        QWidget::closeEvent(event);
        return;
    }
    // An edit still being typed becomes part of the result, except after a cancel, where it would
    // be discarded anyway.
    if (!m_cancelled)
        commitTextEditor();
    // Annotations nobody has received yet (not saved, copied or pinned, and no
    // listener takes the result) are lost by closing: ask first.
    const bool resultTaken = isSignalConnected(QMetaMethod::fromSignal(&EditorWindow::editingFinished));
    // A connected receiver of editingFinished counts as taking the result, so the user is asked
    // when nobody listens. Refusing leaves the window open and m_finished unset, so a later close
    // runs through the same steps.
    if (!m_cancelled && !resultTaken && !mayCloseDroppingEdits()) {
        event->ignore();
        return;
    }
    // Set before the signal, so a receiver that closes the window again does not cause a second
    // result.
    m_finished = true;
    Q_EMIT editingFinished(m_cancelled ? m_originalImage : composeResult());
    QWidget::closeEvent(event);
}

} // namespace vorpix
