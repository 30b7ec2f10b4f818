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

QImage readImageFile(const QString &path, QString *error = nullptr)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

QToolButton *windowButton(QWidget *parent, IconFactory::Kind kind, const QColor &colour, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setFixedSize(46, 36);
    b->setIcon(IconFactory::make(kind, colour));
    b->setIconSize(QSize(16, 16));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(tip);
    b->setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:none;}QToolButton:hover{background:%1;}")
                         .arg(ui::rgba(ui::Color::HoverGlass)));
    return b;
}

} // namespace

EditorWindow::TextRecognizer EditorWindow::s_textRecognizer;

void EditorWindow::setTextRecognizer(TextRecognizer fn)
{
    s_textRecognizer = std::move(fn);
}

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

    m_image.setDevicePixelRatio(1);
    m_committedLayer = transparentLayer();
    m_previewLayer = transparentLayer();

    m_tools = createAnnotationTools(this);
    for (Tool *tool : std::as_const(m_tools))
        tool->source = m_image;

    m_toolbar = new FloatingToolbar(this);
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
        if (Tool *tool = toolById(QStringLiteral("stamp")))
            tool->setProperty("stampGlyph", glyph);
    });
    connect(m_toolbar, &FloatingToolbar::saveRequested, this, &EditorWindow::doSaveAs);
    connect(m_toolbar, &FloatingToolbar::pinRequested, this, &EditorWindow::doPin);
    connect(m_toolbar, &FloatingToolbar::confirmRequested, this, &EditorWindow::doCopyToClipboard);
    connect(m_toolbar, &FloatingToolbar::cancelRequested, this, &EditorWindow::cancelEditing);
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

    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect a = screen->availableGeometry();
        const int w = std::min(1040, int(std::lround(0.9 * a.width())));
        const int h = std::min(720, int(std::lround(0.9 * a.height())));
        resize(w, h);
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
    m_openButton->setFocusPolicy(Qt::NoFocus);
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
                 ui::rgba(ui::Color::HoverGlass), ui::Color::BrandOnBrand.name(), ui::Color::BrandPrimary.name(),
                 ui::Color::BrandBright.name(), ui::Color::TextSecondary.name(), ui::rgba(ui::Color::ActiveGlass)));

    auto add = [this, row](const QString &name, const QString &text, int kind, const QString &tip, auto action) {
        auto *b = new QToolButton(m_browseBar);
        b->setObjectName(name);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setText(text);
        b->setToolTip(tip);
        if (kind >= 0) {
            const QColor colour = name == QLatin1String("editBtn") ? ui::Color::BrandOnBrand : ui::Color::TextPrimary;
            b->setIcon(IconFactory::make(IconFactory::Kind(kind), colour, 14));
            b->setIconSize(QSize(14, 14));
            b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        }
        connect(b, &QToolButton::clicked, this, action);
        row->addWidget(b);
        return b;
    };
    const QPoint centre(-1, -1);
    add(QStringLiteral("zoomOutBtn"), QStringLiteral("\u2212"), -1, tr("缩小 (Ctrl+-)"),
        [this, centre] { setZoom(m_zoom / 1.25, centre); });
    m_zoomLabel = new QLabel(QStringLiteral("100%"), m_browseBar);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    m_zoomLabel->setMinimumWidth(46);
    row->addWidget(m_zoomLabel);
    add(QStringLiteral("zoomInBtn"), QStringLiteral("+"), -1, tr("放大 (Ctrl++)"), [this, centre] { setZoom(m_zoom * 1.25, centre); });
    add(QStringLiteral("fitBtn"), tr("适应"), -1, tr("适应窗口 (F)"), [this] {
        fitToWindow();
        update();
    });
    add(QStringLiteral("oneToOneBtn"), QStringLiteral("1:1"), -1, tr("实际大小 (Ctrl+0)"), [this, centre] { setZoom(1.0, centre); });
    m_replayButton = add(QStringLiteral("replayBtn"), QString(), IconFactory::Play, tr("动图已播完，点击重播"),
                         [this] { replayAnimation(); });
    m_replayButton->setAccessibleName(tr("重播"));
    m_replayButton->hide();
    add(QStringLiteral("editBtn"), tr("编辑"), IconFactory::Pencil, tr("进入编辑标注 (E)"), [this] { setViewMode(Edit); });
    add(QStringLiteral("copyBtn"), tr("复制"), IconFactory::Copy, tr("复制到剪贴板 (Ctrl+C)"), [this] { doCopyToClipboard(); });
    add(QStringLiteral("saveBtn"), tr("保存"), IconFactory::Save, tr("另存为 (Ctrl+S)"), [this] { doSaveAs(); });
    auto *full = add(QStringLiteral("fullscreenBtn"), QString(), IconFactory::Maximize, tr("全屏 (F11) · 幻灯片放映 (F5)"),
                     [this] { setImmersive(true); });
    full->setAccessibleName(tr("全屏"));
    auto *stripBtn = add(QStringLiteral("stripBtn"), QString(), IconFactory::ChevronDown, tr("显示/隐藏缩略图条"), [this] {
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
        b->setFixedSize(48, 48);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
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

void EditorWindow::toggleMaximize()
{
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

void EditorWindow::layoutBars()
{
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
    if (m_viewMode == Edit || m_strip->count() < 2 || m_strip->isCollapsed()) {
        m_strip->hide();
    } else {
        m_strip->setGeometry(0, H - 100, W, 100);
        m_strip->show();
        m_strip->raise();
        stripReserve = 100;
    }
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

QTransform EditorWindow::imageToWidget() const
{
    const QRect c = canvasRect();
    QTransform t;
    t.translate(c.left() + m_panX, c.top() + m_panY);
    t.scale(m_zoom, m_zoom);
    return t;
}

QPoint EditorWindow::toImagePoint(const QPoint &p) const
{
    if (m_zoom <= 0)
        return {};
    const QRect c = canvasRect();
    return QPoint(int(std::lround((p.x() - c.left() - m_panX) / m_zoom)),
                  int(std::lround((p.y() - c.top() - m_panY) / m_zoom)));
}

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

void EditorWindow::setPlaylist(const QStringList &paths, int index)
{
    m_playlist = paths;
    m_playlistIndex = index >= 0 && index < paths.size() ? index : -1;
    m_strip->setPaths(paths);
    if (m_playlistIndex >= 0)
        m_strip->setCurrentIndex(m_playlistIndex);
    layoutBars();
    updateTitleText();
}

void EditorWindow::setViewMode(ViewMode mode)
{
    if (mode == m_viewMode)
        return;
    if (mode == Edit) {
        if (m_immersive)
            setImmersive(false);
        m_spacePan = false;
        m_viewMode = Edit;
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
        m_wasMaximized = isMaximized();
        m_immersive = true;
        showFullScreen();
        if (!m_slideshowRunning)
            showOverlayHint(tr("全屏 · Esc 退出 · F5 幻灯片"), kHintBubbleMs);
    } else {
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

void EditorWindow::showOverlayHint(const QString &text, int ms)
{
    m_overlayHint = text;
    m_hintTimer->start(ms);
    update();
}

void EditorWindow::updateTitleText()
{
    setWindowTitle(m_filePath.isEmpty() ? QString() : QFileInfo(m_filePath).fileName());
    update();
}

// ---------------------------------------------------------------------------
// Viewer

void EditorWindow::scanSiblingImages()
{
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
    m_playlistIndex = index;
    loadImage(QPixmap::fromImage(image), path);
    m_strip->setCurrentIndex(index);
}

void EditorWindow::navigateRelative(int delta)
{
    if (m_playlist.size() < 2 || m_playlistIndex < 0)
        return;
    const int target = std::clamp(m_playlistIndex + delta, 0, int(m_playlist.size()) - 1);
    if (target != m_playlistIndex)
        navigateTo(target, false);
}

void EditorWindow::resetEditing()
{
    m_commands.clear();
    m_baseDoc = AnnotationDoc();
    m_doc = m_baseDoc;
    m_selectedShape = -1;
    m_shapeDragging = m_shapeDragMoved = false;
    clearObjectSelection();
    m_lastEditKey.clear();
    m_drawing = false;
    m_handedOnIndex = 0;
    m_effectCache = ShapeEffectCache();
}

void EditorWindow::loadImage(const QPixmap &pixmap, const QString &path)
{
    stopAnimation();
    m_image = pixmap;
    m_image.setDevicePixelRatio(1);
    m_originalImage = m_image;
    m_filePath = path;
    m_committedLayer = transparentLayer();
    m_previewLayer = transparentLayer();
    closeTextEditor();
    resetEditing();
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

void EditorWindow::setZoom(double z, const QPoint &anchor)
{
    commitTextEditor();
    const double target = z > kMaxZoom ? kMaxZoom : std::max(z, kMinZoom);
    const QRect a = canvasRect();
    if (a.isEmpty())
        return;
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
    m_zoom = std::max(kMinZoom, std::min({1.0, double(a.width()) / m_image.width(), double(a.height()) / m_image.height()}));
    m_fitMode = true;
    m_panX = (a.width() - m_image.width() * m_zoom) / 2;
    m_panY = (a.height() - m_image.height() * m_zoom) / 2;
    updateZoomLabel();
}

void EditorWindow::clampPan()
{
    const QRect a = canvasRect();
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

void EditorWindow::beginPan(const QPoint &pos)
{
    commitTextEditor();
    m_panning = true;
    m_panStartPos = pos;
    m_panStartOffset = QPointF(m_panX, m_panY);
    setCursor(Qt::ClosedHandCursor);
}

bool EditorWindow::startAnimationIfNeeded(const QString &path)
{
    stopAnimation();
    if (path.isEmpty())
        return false;
    QImageReader reader(path);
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
    if (m_viewMode == Edit)
        m_movie->setPaused(true);
    return true;
}

void EditorWindow::replayAnimation()
{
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
    m_movie->disconnect(this);
    m_movie->stop();
    delete m_movie;
    m_movie = nullptr;
}

// ---------------------------------------------------------------------------
// File actions

bool EditorWindow::hasUnsavedAnnotations() const
{
    return m_commands.index() > 0 || !m_doc.isEmpty();
}

bool EditorWindow::mayCloseDroppingEdits()
{
    if (!hasUnsavedAnnotations() || m_commands.index() == m_handedOnIndex)
        return true;
    return VorpixMessageBox::confirmCautious(this, tr("未保存的编辑"), tr("当前图片有未保存的标注，关闭后将丢失。\n是否关闭？"))
           == VorpixMessageBox::Yes;
}

bool EditorWindow::maybeDiscardEdits()
{
    if (!hasUnsavedAnnotations())
        return true;
    return VorpixMessageBox::confirmCautious(this, tr("未保存的编辑"), tr("当前图片有未保存的标注，切换后将丢失。\n是否继续？"))
           == VorpixMessageBox::Yes;
}

void EditorWindow::doOpenFile()
{
    if (!maybeDiscardEdits())
        return;
    const QString start = m_filePath.isEmpty() ? ConfigManager::instance().saveDirFor(ConfigManager::Screenshot)
                                               : QFileInfo(m_filePath).absolutePath();
    const QString file = QFileDialog::getOpenFileName(this, tr("打开图片"), start, imageOpenFilter());
    if (file.isEmpty())
        return;
    const QString suffix = QFileInfo(file).suffix();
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
    loadImage(QPixmap::fromImage(image), file);
    scanSiblingImages();
    layoutBars();
    update();
}

void EditorWindow::deleteCurrentToTrash()
{
    if (m_filePath.isEmpty())
        return;
    const QString name = QFileInfo(m_filePath).fileName();
    if (VorpixMessageBox::confirm(this, tr("删除到回收站"), tr("将「%1」移到回收站？").arg(name)) != VorpixMessageBox::Yes)
        return;
    stopAnimation();
    if (!QFile::moveToTrash(m_filePath)) {
        ToastNotification::notify(tr("Vorpix · 删除失败"), name, 3500);
        return;
    }
    ToastNotification::notify(tr("Vorpix · 已删除"), tr("「%1」已移到回收站").arg(name), 3500);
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
// Editing

Tool *EditorWindow::activeToolPtr() const
{
    return m_activeTool >= 0 && m_activeTool < m_tools.size() ? m_tools.at(m_activeTool) : nullptr;
}

QString EditorWindow::activeToolId() const
{
    Tool *tool = activeToolPtr();
    return tool ? tool->id() : QString();
}

void EditorWindow::onToolSelected(const QString &id)
{
    setActiveToolById(id);
}

void EditorWindow::setActiveToolById(const QString &id)
{
    for (int i = 0; i < m_tools.size(); ++i) {
        if (m_tools.at(i)->id() != id)
            continue;
        if (m_viewMode == View)
            setViewMode(Edit);
        m_activeTool = i;
        m_toolbar->setActiveToolId(id);
        m_toolbar->setActiveToolMeta(id);
        qCInfo(vpCore).noquote() << "Editor · tool =" << id;
        // The full-image effect is built on a worker now, not at the first press.
        if (id == QLatin1String("mosaic"))
            MosaicTool::prepareEffect(m_image);
        else if (id == QLatin1String("blur"))
            BlurTool::prepareEffect(m_image);
        return;
    }
}

void EditorWindow::rebuildCommittedLayer()
{
    m_committedLayer = transparentLayer();
    QPainter p(&m_committedLayer);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < m_doc.shapes.size(); ++i) {
        if (m_shapeDragging && i == m_selectedShape)
            continue;
        // Each shape on a layer of its own first, so a highlighter blends with the
        // image only, not with the shapes under it.
        QPixmap single = transparentLayer();
        {
            QPainter sp(&single);
            sp.setRenderHint(QPainter::Antialiasing, true);
            renderShape(sp, m_doc.shapes.at(i), m_image, m_effectCache);
        }
        p.drawPixmap(0, 0, single);
    }
    update();
}

void EditorWindow::renderShapeDragPreview()
{
    m_previewLayer = transparentLayer();
    if (m_selectedShape < 0 || m_selectedShape >= m_doc.shapes.size())
        return;
    QPainter p(&m_previewLayer);
    p.setRenderHint(QPainter::Antialiasing, true);
    renderShape(p, m_doc.shapes.at(m_selectedShape), m_image, m_effectCache);
}

void EditorWindow::pushSnapshot()
{
    m_commands.push(std::make_shared<AnnotationSnapshotCommand>(m_doc));
    m_lastEditKey.clear();
}

void EditorWindow::restoreFromStack()
{
    const AnnotationDoc *doc = appliedSnapshot(m_commands);
    m_doc = doc ? *doc : m_baseDoc;
    m_selectedShape = -1;
    m_shapeDragging = m_shapeDragMoved = false;
    clearObjectSelection();
    m_lastEditKey.clear();
    rebuildCommittedLayer();
    syncToolbarToSelection();
}

void EditorWindow::undo()
{
    commitTextEditor();
    if (m_commands.undo())
        restoreFromStack();
}

void EditorWindow::redo()
{
    commitTextEditor();
    if (m_commands.redo())
        restoreFromStack();
}

void EditorWindow::commitShapeFromTool(Tool *tool, const QPoint &end)
{
    const std::optional<ShapeItem> shape = shapeFromGesture(tool, m_drawStart, end);
    if (!shape)
        return;
    m_doc.shapes.append(*shape);
    rebuildCommittedLayer();
    pushSnapshot();
}

int EditorWindow::hitTestShape(const QPoint &imagePoint)
{
    const double t = handleTolerance();
    for (int i = int(m_doc.shapes.size()) - 1; i >= 0; --i)
        if (shapeHitArea(m_doc.shapes.at(i), m_image, m_effectCache, t).contains(imagePoint))
            return i;
    return -1;
}

double EditorWindow::handleTolerance() const
{
    return m_zoom < 0.01 ? 600.0 : 6.0 / m_zoom;
}

double EditorWindow::dragThreshold() const
{
    return QApplication::startDragDistance() / std::max(m_zoom, 0.01);
}

bool EditorWindow::clearSelection()
{
    const bool had = m_selectedShape >= 0 || m_selectedObject.kind != 0;
    m_selectedShape = -1;
    m_shapeDragging = m_shapeDragMoved = false;
    clearObjectSelection();
    if (had) {
        rebuildCommittedLayer();
        syncToolbarToSelection();
    }
    return had;
}

void EditorWindow::deleteSelected()
{
    const ObjHit o = m_selectedObject;
    if (o.kind == 1 && o.index >= 0 && o.index < m_doc.texts.size()) {
        m_doc.texts.removeAt(o.index);
    } else if (o.kind == 2 && o.index >= 0 && o.index < m_doc.counters.size()) {
        m_doc.counters.removeAt(o.index);
    } else if ((o.kind == 3 || o.kind == 4) && o.index >= 0 && o.index < m_doc.callouts.size()) {
        m_doc.callouts.removeAt(o.index);
    } else if (m_selectedShape >= 0 && m_selectedShape < m_doc.shapes.size()) {
        m_doc.shapes.removeAt(m_selectedShape);
        m_selectedShape = -1;
        m_shapeDragging = m_shapeDragMoved = false;
        rebuildCommittedLayer();
        pushSnapshot();
        syncToolbarToSelection();
        return;
    } else {
        return;
    }
    clearObjectSelection();
    pushSnapshot();
    syncToolbarToSelection();
    update();
}

void EditorWindow::cancelEditing()
{
    m_cancelled = true;
    close();
}

// ---------------------------------------------------------------------------
// Outputs

QPixmap EditorWindow::composeResult() const
{
    QPixmap result = m_image.copy();
    result.setDevicePixelRatio(1);
    QPainter p(&result);
    p.drawPixmap(0, 0, m_committedLayer);
    p.setRenderHint(QPainter::Antialiasing, true);
    paintObjects(p, false);
    return result;
}

QString EditorWindow::suggestedSavePath() const
{
    if (!m_filePath.isEmpty()) {
        const QFileInfo info(m_filePath);
        return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_edited.png");
    }
    return QStringLiteral("%1/Vorpix_Editor_%2.png")
        .arg(ConfigManager::instance().saveDirFor(ConfigManager::Annotated),
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
}

bool EditorWindow::saveTo(const QString &path, QString *error)
{
    QString reason;
    if (!postcapture::writeImageFile(composeResult().toImage(), path, QByteArray(), -1, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    m_handedOnIndex = m_commands.index();
    return true;
}

void EditorWindow::doSaveAs()
{
    commitTextEditor();
    const QString suggested = suggestedSavePath();
    qCInfo(vpCore).noquote() << "Editor · save dialog ·" << suggested;
    const QString path = QFileDialog::getSaveFileName(this, tr("另存为"), suggested, imageSaveFilter());
    if (path.isEmpty())
        return;
    QString error;
    if (saveTo(path, &error)) {
        qCInfo(vpCore).noquote() << "Editor · saved ·" << path;
        ToastNotification::notify(tr("Vorpix · 已保存"), QFileInfo(path).fileName(), 3500);
    } else {
        qCWarning(vpCore).noquote() << "Editor · save failed ·" << path << "·" << error;
        ToastNotification::notify(tr("Vorpix · 保存失败"), path, 3500);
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

void EditorWindow::doPin()
{
    commitTextEditor();
    Q_EMIT pinRequested(composeResult());
    m_handedOnIndex = m_commands.index();
    ToastNotification::notify(tr("Vorpix · 已钉到桌面"), tr("已生成桌面贴图，查看器保持打开"), 3500);
}

void EditorWindow::rotateBy(int degrees)
{
    if (m_image.isNull() || (degrees != 90 && degrees != -90))
        return;
    commitTextEditor();
    const int w = m_image.width(), h = m_image.height();
    QTransform t;
    t.rotate(degrees);
    stopAnimation();
    m_image = m_image.transformed(t, Qt::SmoothTransformation);
    m_image.setDevicePixelRatio(1);
    // Image point (x, y) goes to (h - 1 - y, x) clockwise, (y, w - 1 - x) counter-clockwise.
    auto turn = [degrees, w, h](const QPoint &p) {
        return degrees == 90 ? QPoint(h - 1 - p.y(), p.x()) : QPoint(p.y(), w - 1 - p.x());
    };
    for (ShapeItem &s : m_doc.shapes) {
        s.p1 = turn(s.p1);
        s.p2 = turn(s.p2);
        for (QPoint &pt : s.points)
            pt = turn(pt);
        const int dx = s.dx, dy = s.dy;
        s.dx = degrees == 90 ? -dy : dy;
        s.dy = degrees == 90 ? dx : -dx;
        if (s.kind == shapekind::Rect || s.kind == shapekind::Ellipse || s.kind == shapekind::AiBox
            || s.kind == shapekind::AiCallout) {
            const QRect box = cornersRect(s.p1, s.p2);
            s.p1 = box.topLeft();
            s.p2 = box.bottomRight();
        }
    }
    for (CounterItem &item : m_doc.counters)
        item.pos = turn(item.pos);
    // Texts and callout boxes stay upright; until their editors measure them here, their
    // corner turns with the image.
    for (CalloutItem &item : m_doc.callouts) {
        item.anchor = turn(item.anchor);
        item.boxPos = turn(item.boxPos);
    }
    for (TextItem &item : m_doc.texts)
        item.pos = turn(item.pos);
    // The snapshots before the turn belong to the other orientation.
    const AnnotationDoc turned = m_doc;
    m_commands.clear();
    m_baseDoc = turned;
    m_doc = turned;
    m_selectedShape = -1;
    clearObjectSelection();
    m_lastEditKey.clear();
    m_effectCache = ShapeEffectCache();
    for (Tool *tool : std::as_const(m_tools))
        tool->source = m_image;
    m_previewLayer = transparentLayer();
    rebuildCommittedLayer();
    fitToWindow();
    update();
}

// ---------------------------------------------------------------------------
// Events

void EditorWindow::mousePressEvent(QMouseEvent *event)
{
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
            m_windowDragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        }
        return;
    }
    if ((event->button() == Qt::MiddleButton && isOnCanvas(pos))
        || (m_spacePan && event->button() == Qt::LeftButton && isOnCanvas(pos))) {
        beginPan(pos);
        return;
    }
    if (event->button() != Qt::LeftButton || m_spacePan)
        return;
    if (m_viewMode == View) {
        beginPan(pos);
        return;
    }
    if (!isOnCanvas(pos))
        return;
    const QPoint ip = toImagePoint(pos);
    commitTextEditor();

    const ObjHit obj = objectAt(ip);
    if (obj.kind != 0) {
        m_selectedObject = obj;
        m_selectedShape = -1;
        m_shapeDragging = m_shapeDragMoved = false;
        m_objectDragging = true;
        m_objectDragMoved = false;
        m_objectDragStart = ip;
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
        m_dragHandle = handle;
        m_shapeDragStart = ip;
        m_shapeDragOrigin = m_doc.shapes.at(hit);
        rebuildCommittedLayer();
        renderShapeDragPreview();
        setCursor(handle != 0 ? Qt::CrossCursor : Qt::SizeAllCursor);
        syncToolbarToSelection();
        return;
    }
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
        m_selectedObject = {2, int(m_doc.counters.size()) - 1};
        pushSnapshot();
    } else if (id == QLatin1String("text")) {
        spawnTextEditor(ip, -1);
    } else if (id == QLatin1String("callout")) {
        CalloutItem item;
        item.boxPos = ip;
        item.anchor = QPoint(std::max(ip.x() - 36, 4), std::min(ip.y() + 92, m_image.height() - 4));
        item.numbered = true;
        const QVariant px = tool->property("fontPx");
        item.fontPx = px.isValid() && px.toInt() > 0 ? px.toInt() : 16;
        item.width = tool->width;
        item.color = tool->color;
        m_doc.callouts.append(item);
        m_selectedObject = {3, int(m_doc.callouts.size()) - 1};
        spawnCalloutEditor(m_selectedObject.index);
    } else {
        tool->source = m_image;
        m_drawing = true;
        m_drawStart = ip;
        m_previewLayer.fill(Qt::transparent);
        {
            QPainter p(&m_previewLayer);
            p.setRenderHint(QPainter::Antialiasing, true);
            tool->drawStart(ip, p);
        }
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
        if (target == frameGeometry().topLeft())
            return;
        if (windowHandle() && windowHandle()->startSystemMove())
            m_windowDragPending = false;
        else
            move(target);
        return;
    }
    if (m_panning && (event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) {
        m_panX = m_panStartOffset.x() + (pos.x() - m_panStartPos.x());
        m_panY = m_panStartOffset.y() + (pos.y() - m_panStartPos.y());
        clampPan();
        update();
        return;
    }
    const QPoint q = toImagePoint(pos);
    if (m_objectDragging && (event->buttons() & Qt::LeftButton)) {
        const QPoint d = q - m_objectDragStart;
        if (!m_objectDragMoved && std::abs(d.x()) + std::abs(d.y()) < dragThreshold())
            return;
        m_objectDragMoved = true;
        m_doc = m_objectDragDoc;
        const ObjHit o = m_selectedObject;
        if (o.kind == 1 && o.index < m_doc.texts.size())
            m_doc.texts[o.index].pos += d;
        else if (o.kind == 2 && o.index < m_doc.counters.size())
            m_doc.counters[o.index].pos += d;
        else if ((o.kind == 3 || o.kind == 4) && o.index < m_doc.callouts.size()) {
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
        m_doc.shapes[m_selectedShape] = draggedShape(m_shapeDragOrigin, m_dragHandle, m_shapeDragStart, q);
        renderShapeDragPreview();
        update();
        return;
    }
    if (m_drawing && (event->buttons() & Qt::LeftButton)) {
        if (Tool *tool = activeToolPtr()) {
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
        if (m_objectDragMoved && m_doc != m_objectDragDoc)
            pushSnapshot();
        m_objectDragMoved = false;
        setCursor(Qt::ArrowCursor);
        update();
    } else if (m_shapeDragging) {
        m_shapeDragging = false;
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
    const double factor = event->angleDelta().y() > 0 ? 1.15 : 1.0 / 1.15;
    setZoom(m_zoom * factor, pos);
    event->accept();
}

void EditorWindow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    const QPoint centre(-1, -1);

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
                if (m_slideshowRunning && !m_slideshowPaused)
                    m_slideshowTimer->start();
                return;
            }
        }
    }
    if (ctrl) {
        switch (key) {
        case Qt::Key_Plus:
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
            if (!event->isAutoRepeat()) {
                m_spacePan = true;
                if (!m_panning)
                    setCursor(Qt::OpenHandCursor);
            }
            return;
        }
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && (m_selectedShape >= 0 || m_selectedObject.kind != 0)) {
            deleteSelected();
            return;
        }
        if (key >= Qt::Key_1 && key <= Qt::Key_9) {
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
        case Qt::Key_End: navigateTo(int(m_playlist.size()) - 1, false); return;
        default: break;
        }
    }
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
            // Esc leaves without the edits, as the tool bar's cancel does; edits nobody
            // has received yet are not dropped without asking.
            if (mayCloseDroppingEdits())
                cancelEditing();
        } else if (!clearSelection()) {
            setViewMode(View);
        }
        return;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

void EditorWindow::keyReleaseEvent(QKeyEvent *event)
{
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
        if (m_filePath.isEmpty())
            title = QStringLiteral("Vorpix · 编辑");
        else if (m_playlist.size() < 2 || m_playlistIndex < 0)
            title = QStringLiteral("Vorpix · %1").arg(name);
        else
            title = QStringLiteral("Vorpix · %1 / %2 · %3").arg(m_playlistIndex + 1).arg(m_playlist.size()).arg(name);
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
    p.setClipRect(canvasRect());
    p.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 1.0);
    p.setTransform(imageToWidget());
    p.drawPixmap(0, 0, m_image);
    p.drawPixmap(0, 0, m_committedLayer);
    if (m_drawing || m_shapeDragging)
        p.drawPixmap(0, 0, m_previewLayer);
    p.setRenderHint(QPainter::Antialiasing, true);
    paintObjects(p, true);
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
    p.restore();
    if (!m_overlayHint.isEmpty()) {
        QFontMetrics fm(font());
        const QRect text = fm.boundingRect(m_overlayHint).adjusted(-14, -8, 14, 8);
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
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    if (m_finished) {
        QWidget::closeEvent(event);
        return;
    }
    if (!m_cancelled)
        commitTextEditor();
    // Annotations nobody has received yet (not saved, copied or pinned, and no
    // listener takes the result) are lost by closing: ask first.
    const bool resultTaken = isSignalConnected(QMetaMethod::fromSignal(&EditorWindow::editingFinished));
    if (!m_cancelled && !resultTaken && !mayCloseDroppingEdits()) {
        event->ignore();
        return;
    }
    m_finished = true;
    Q_EMIT editingFinished(m_cancelled ? m_originalImage : composeResult());
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------------------
// Objects: texts, counters, callouts

Tool *EditorWindow::toolById(const QString &id) const
{
    return findTool(m_tools, id);
}

EditorWindow::ObjHit EditorWindow::objectAt(const QPoint &p) const
{
    for (int i = int(m_doc.callouts.size()) - 1; i >= 0; --i)
        if (objectRect({4, i}).contains(p))
            return {4, i};
    for (int i = int(m_doc.callouts.size()) - 1; i >= 0; --i)
        if (objectRect({3, i}).contains(p))
            return {3, i};
    for (int i = int(m_doc.counters.size()) - 1; i >= 0; --i)
        if (objectRect({2, i}).contains(p))
            return {2, i};
    for (int i = int(m_doc.texts.size()) - 1; i >= 0; --i)
        if (objectRect({1, i}).contains(p))
            return {1, i};
    return {};
}

QRect EditorWindow::objectRect(const ObjHit &hit) const
{
    const int i = hit.index;
    switch (hit.kind) {
    case 1:
        return i >= 0 && i < m_doc.texts.size() ? TextTool::itemRect(m_doc.texts.at(i)) : QRect();
    case 2:
        if (i < 0 || i >= m_doc.counters.size())
            return {};
        return CounterTool::discRect(m_doc.counters.at(i).pos, m_doc.counters.at(i).size);
    case 3:
        if (i < 0 || i >= m_doc.callouts.size())
            return {};
        {
            const CalloutItem &c = m_doc.callouts.at(i);
            return CalloutTool::calloutBox(c.boxPos, c.text, c.numbered, c.fontPx, c.width);
        }
    case 4:
        if (i < 0 || i >= m_doc.callouts.size())
            return {};
        return QRect(m_doc.callouts.at(i).anchor - QPoint(7, 7), QSize(14, 14));
    default:
        return {};
    }
}

void EditorWindow::clearObjectSelection()
{
    m_selectedObject = {};
    m_objectDragging = m_objectDragMoved = false;
}

void EditorWindow::paintObjects(QPainter &painter, bool hideEdited) const
{
    const bool editorOpen = hideEdited && m_textEditor;
    for (int i = 0; i < m_doc.texts.size(); ++i) {
        const TextItem &t = m_doc.texts.at(i);
        if (t.text.isEmpty() || (editorOpen && m_editingCallout < 0 && i == m_editingText))
            continue;
        TextTool::renderText(painter, t.pos, t.text, t.fontPx, t.weight, t.color);
    }
    for (int i = 0; i < m_doc.counters.size(); ++i) {
        const CounterItem &c = m_doc.counters.at(i);
        CounterTool::renderCounter(painter, c.pos, i + 1, c.size, c.color);
    }
    for (int i = 0; i < m_doc.callouts.size(); ++i) {
        const CalloutItem &c = m_doc.callouts.at(i);
        const bool edited = editorOpen && i == m_editingCallout;
        CalloutTool::renderCallout(painter, c.boxPos, c.anchor, edited ? QString() : c.text, c.numbered, i + 1, c.fontPx,
                                   c.width, c.color, edited ? c.text : QString());
    }
}

void EditorWindow::paintObjectSelection(QPainter &painter) const
{
    const QRect r = objectRect(m_selectedObject);
    if (!r.isValid())
        return;
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ui::Color::BrandBright, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(imageToWidget().mapRect(QRectF(r)).toAlignedRect().adjusted(-2, -2, 2, 2));
    if (m_selectedObject.kind == 3 || m_selectedObject.kind == 4) {
        const QPointF a = imageToWidget().map(QPointF(m_doc.callouts.at(m_selectedObject.index).anchor));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(ui::Color::BrandBright);
        painter.drawEllipse(a, 4, 4);
    }
    painter.restore();
}

void EditorWindow::syncToolbarToSelection()
{
    if (m_selectedShape >= 0 && m_selectedShape < m_doc.shapes.size()) {
        const ShapeItem &s = m_doc.shapes.at(m_selectedShape);
        const bool noColour = s.kind == shapekind::Blur || s.kind == shapekind::Mosaic || s.kind == shapekind::MagicMosaic
                              || s.kind == shapekind::AiBox || s.kind == shapekind::AiCallout;
        const bool noWidth = s.kind == shapekind::MagicMosaic || s.kind == shapekind::AiBox || s.kind == shapekind::AiCallout;
        m_toolbar->showObjectProperties(noColour ? QColor() : s.color, noWidth ? 0 : s.width);
        return;
    }
    const ObjHit o = m_selectedObject;
    if (o.kind == 1 && o.index >= 0 && o.index < m_doc.texts.size())
        m_toolbar->showObjectProperties(m_doc.texts.at(o.index).color, m_doc.texts.at(o.index).weight);
    else if (o.kind == 2 && o.index >= 0 && o.index < m_doc.counters.size())
        m_toolbar->showObjectProperties(m_doc.counters.at(o.index).color, m_doc.counters.at(o.index).size);
    else if ((o.kind == 3 || o.kind == 4) && o.index >= 0 && o.index < m_doc.callouts.size())
        m_toolbar->showObjectProperties(m_doc.callouts.at(o.index).color, m_doc.callouts.at(o.index).width);
    else
        m_toolbar->clearObjectProperties();
}

void EditorWindow::commitPropertyEdit(const QString &key)
{
    // A run of edits of one property of one object (the key names both) is one undo
    // step.
    if (!m_lastEditKey.isEmpty() && m_lastEditKey == key && m_commands.index() > 0)
        m_commands.undo();
    pushSnapshot();
    m_lastEditKey = key;
}

void EditorWindow::editSelected(const QString &property, const std::function<bool(ShapeItem &)> &shapeEdit,
                                const std::function<void(TextItem *, CounterItem *, CalloutItem *)> &objectEdit)
{
    if (m_selectedShape >= 0 && m_selectedShape < m_doc.shapes.size()) {
        if (shapeEdit && shapeEdit(m_doc.shapes[m_selectedShape])) {
            rebuildCommittedLayer();
            commitPropertyEdit(QStringLiteral("shape:%1:%2").arg(m_selectedShape).arg(property));
        }
        return;
    }
    const ObjHit o = m_selectedObject;
    const int i = o.index;
    TextItem *text = o.kind == 1 && i >= 0 && i < m_doc.texts.size() ? &m_doc.texts[i] : nullptr;
    CounterItem *counter = o.kind == 2 && i >= 0 && i < m_doc.counters.size() ? &m_doc.counters[i] : nullptr;
    CalloutItem *callout = (o.kind == 3 || o.kind == 4) && i >= 0 && i < m_doc.callouts.size() ? &m_doc.callouts[i] : nullptr;
    if (!text && !counter && !callout)
        return;
    const AnnotationDoc before = m_doc;
    objectEdit(text, counter, callout);
    if (m_doc != before) {
        commitPropertyEdit(QStringLiteral("obj:%1:%2:%3").arg(o.kind).arg(i).arg(property));
        update();
    }
}

void EditorWindow::applyColor(const QColor &c)
{
    for (Tool *tool : std::as_const(m_tools))
        tool->color = c;
    editSelected(
        QStringLiteral("colour"),
        [&c](ShapeItem &s) {
            const bool fixed = s.kind == shapekind::Blur || s.kind == shapekind::Mosaic || s.kind == shapekind::MagicMosaic
                               || s.kind == shapekind::AiBox || s.kind == shapekind::AiCallout;
            if (fixed || s.color == c)
                return false;
            s.color = c;
            return true;
        },
        [&c](TextItem *t, CounterItem *n, CalloutItem *k) {
            if (t)
                t->color = c;
            if (n)
                n->color = c;
            if (k)
                k->color = c;
        });
}

void EditorWindow::applyThickness(int w)
{
    for (Tool *tool : std::as_const(m_tools))
        tool->width = w;
    editSelected(
        QStringLiteral("width"),
        [w](ShapeItem &s) {
            const bool fixed = s.kind == shapekind::MagicMosaic || s.kind == shapekind::AiBox || s.kind == shapekind::AiCallout;
            if (fixed || s.width == w)
                return false;
            s.width = w;
            return true;
        },
        [w](TextItem *t, CounterItem *n, CalloutItem *k) {
            if (t)
                t->weight = w;
            if (n)
                n->size = w;
            if (k)
                k->width = w;
        });
}

void EditorWindow::applyFontSize(int px)
{
    for (Tool *tool : std::as_const(m_tools))
        if (tool->id() == QLatin1String("text") || tool->id() == QLatin1String("callout"))
            tool->setProperty("fontPx", px);
    editSelected(QStringLiteral("font"), {}, [px](TextItem *t, CounterItem *, CalloutItem *k) {
        if (t)
            t->fontPx = px;
        if (k)
            k->fontPx = px;
    });
}

// ---------------------------------------------------------------------------
// Line editors of texts and callouts

namespace {

QString editorStyle(const QColor &colour)
{
    return QStringLiteral("QLineEdit{background-color:rgba(255,255,255,40);border:1px dashed #FF9F45;color:%1;padding:0px;}")
        .arg(colour.name());
}

} // namespace

void EditorWindow::spawnTextEditor(const QPoint &imagePoint, int index)
{
    commitTextEditor();
    const bool existing = index >= 0 && index < m_doc.texts.size();
    m_editingText = existing ? index : -1;
    m_textEditorPos = imagePoint;
    int fontPx = 18, weight = 3;
    QColor colour(0xFF, 0x3B, 0x30);
    if (existing) {
        const TextItem &t = m_doc.texts.at(index);
        fontPx = t.fontPx;
        weight = t.weight;
        colour = t.color;
        m_textEditorPos = t.pos;
    } else if (Tool *tool = toolById(QStringLiteral("text"))) {
        const QVariant px = tool->property("fontPx");
        fontPx = px.isValid() && px.toInt() > 0 ? px.toInt() : 18;
        weight = tool->width;
        colour = tool->color;
    }
    const QPoint at = imageToWidget().map(QPointF(m_textEditorPos)).toPoint();
    m_textEditor = new QLineEdit(this);
    m_textEditor->setFont(TextTool::buildFont(std::max(1, int(std::lround(fontPx * m_zoom))), weight));
    m_textEditor->setStyleSheet(editorStyle(colour));
    m_textEditor->setPlaceholderText(tr("输入文字"));
    m_textEditor->setMinimumWidth(120);
    m_textEditor->setMaximumWidth(std::max(120, width() - at.x() - 4));
    if (existing) {
        m_textEditor->setText(m_doc.texts.at(index).text);
        m_textEditor->selectAll();
    }
    m_textEditor->move(at);
    m_textEditor->adjustSize();
    m_textEditor->show();
    m_textEditor->raise();
    m_textEditor->setFocus();
    connect(m_textEditor, &QLineEdit::returnPressed, this, &EditorWindow::commitTextEditor);
    m_textEditor->installEventFilter(this);
    update();
}

void EditorWindow::spawnCalloutEditor(int index)
{
    commitTextEditor();
    if (index < 0 || index >= m_doc.callouts.size())
        return;
    m_editingCallout = index;
    const CalloutItem &c = m_doc.callouts.at(index);
    m_calloutTextBefore = c.text;
    const QRect box = CalloutTool::calloutBox(c.boxPos, c.text, c.numbered, c.fontPx, c.width);
    const int h = QFontMetrics(TextTool::buildFont(c.fontPx, c.width)).height();
    const QPoint imagePos(box.left() + (c.numbered ? h + 18 : 10), (box.top() + box.bottom()) / 2 - h / 2);
    const QPoint at = imageToWidget().map(QPointF(imagePos)).toPoint();
    m_textEditor = new QLineEdit(this);
    m_textEditor->setFont(TextTool::buildFont(std::max(1, int(std::lround(c.fontPx * m_zoom))), c.width));
    m_textEditor->setStyleSheet(editorStyle(c.color));
    m_textEditor->setPlaceholderText(tr("输入标注文字"));
    m_textEditor->setMinimumWidth(80);
    m_textEditor->setMaximumWidth(std::max(80, width() - at.x() - 4));
    if (!c.text.isEmpty()) {
        m_textEditor->setText(c.text);
        m_textEditor->selectAll();
    }
    m_textEditor->move(at);
    m_textEditor->adjustSize();
    m_textEditor->show();
    m_textEditor->raise();
    m_textEditor->setFocus();
    connect(m_textEditor, &QLineEdit::returnPressed, this, &EditorWindow::commitTextEditor);
    connect(m_textEditor, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_editingCallout >= 0 && m_editingCallout < m_doc.callouts.size()) {
            m_doc.callouts[m_editingCallout].text = text;
            update();
        }
    });
    m_textEditor->installEventFilter(this);
    update();
}

void EditorWindow::commitTextEditor()
{
    if (!m_textEditor)
        return;
    const QString t = m_textEditor->text().trimmed();
    if (m_editingCallout < 0) {
        const bool existing = m_editingText >= 0 && m_editingText < m_doc.texts.size();
        if (!t.isEmpty() && !existing) {
            TextItem item;
            item.pos = m_textEditorPos;
            item.text = t;
            Tool *tool = toolById(QStringLiteral("text"));
            const QVariant px = tool ? tool->property("fontPx") : QVariant();
            item.fontPx = px.isValid() && px.toInt() > 0 ? px.toInt() : 18;
            item.weight = tool ? tool->width : 3;
            item.color = tool ? tool->color : QColor(0xFF, 0x3B, 0x30);
            m_doc.texts.append(item);
            m_selectedObject = {1, int(m_doc.texts.size()) - 1};
            pushSnapshot();
        } else if (!t.isEmpty()) {
            if (m_doc.texts.at(m_editingText).text != t) {
                m_doc.texts[m_editingText].text = t;
                pushSnapshot();
            }
            m_selectedObject = {1, m_editingText};
        } else if (existing) {
            m_doc.texts.removeAt(m_editingText);
            clearObjectSelection();
            pushSnapshot();
        }
    } else if (m_editingCallout < m_doc.callouts.size()) {
        if (!t.isEmpty()) {
            m_doc.callouts[m_editingCallout].text = t;
            m_selectedObject = {3, m_editingCallout};
        } else {
            m_doc.callouts.removeAt(m_editingCallout);
            clearObjectSelection();
        }
        const AnnotationDoc *applied = appliedSnapshot(m_commands);
        if (m_doc != (applied ? *applied : m_baseDoc))
            pushSnapshot();
    }
    closeTextEditor();
}

void EditorWindow::cancelTextEditor()
{
    if (!m_textEditor)
        return;
    if (m_editingCallout >= 0 && m_editingCallout < m_doc.callouts.size()) {
        if (!m_calloutTextBefore.isEmpty()) {
            m_doc.callouts[m_editingCallout].text = m_calloutTextBefore;
        } else {
            m_doc.callouts.removeAt(m_editingCallout);
            clearObjectSelection();
        }
    }
    closeTextEditor();
}

void EditorWindow::closeTextEditor()
{
    if (m_textEditor) {
        m_textEditor->removeEventFilter(this);
        m_textEditor->disconnect(this);
        m_textEditor->hide();
        m_textEditor->deleteLater();
    }
    m_textEditor = nullptr;
    m_editingText = -1;
    m_editingCallout = -1;
    m_calloutTextBefore.clear();
    setFocus();
    update();
}

bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textEditor && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        cancelTextEditor();
        return true;
    }
    return QWidget::eventFilter(watched, event);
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
    showOverlayHint(tr("幻灯片放映 · 每张 %1 秒 · 空格暂停 · ←→ 翻页 · Esc 退出").arg(3), 3000);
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
        const int target = ((m_playlistIndex + i * delta) % size + size) % size;
        navigateTo(target, true);
        if (m_playlistIndex == target)
            return;
    }
    stopSlideshow();
    showOverlayHint(tr("其余图片都打不开（源文件可能已删除），已停止放映"), 3000);
}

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
    add(IconFactory::Shrink, tr("适应窗口"), [this] {
        fitToWindow();
        update();
    });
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
        add(IconFactory::Folder, tr("在资源管理器中定位"), [this] { locateInExplorer(); });
        add(IconFactory::Trash, tr("删除到回收站"), [this] { deleteCurrentToTrash(); });
    }
    menu->addSeparator();
    add(IconFactory::Close, tr("关闭"), [this] { close(); });
    return menu;
}

void EditorWindow::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_immersive && event->pos().y() < kTitleBand)
        return;
    QMenu *menu = buildContextMenu();
    menu->exec(event->globalPos());
    menu->deleteLater();
}

} // namespace vorpix
