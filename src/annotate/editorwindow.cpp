#include "annotate/editorwindow.h"

#include "annotate/floatingtoolbar.h"
#include "annotate/shaperender.h"
#include "annotate/thumbnailstrip.h"
#include "annotate/tools/brushtool.h"
#include "annotate/tools/blurtool.h"
#include "annotate/tools/highlightertool.h"
#include "annotate/tools/mosaictool.h"
#include "annotate/tools/stamptool.h"
#include "annotate/tools/tool.h"
#include "annotate/tools/toolset.h"
#include "app/filereveal.h"
#include "app/imagefilters.h"
#include "app/logger.h"
#include "capture/clipboardservice.h"
#include "capture/postcapture.h"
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
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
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
    connect(m_toolbar, &FloatingToolbar::colorChanged, this, [this](const QColor &c) {
        for (Tool *tool : std::as_const(m_tools))
            tool->color = c;
        if (m_selectedShape >= 0 && m_selectedShape < m_doc.shapes.size() && m_doc.shapes[m_selectedShape].color != c) {
            m_doc.shapes[m_selectedShape].color = c;
            rebuildCommittedLayer();
            pushSnapshot();
        }
    });
    connect(m_toolbar, &FloatingToolbar::thicknessChanged, this, [this](int px) {
        if (Tool *tool = activeToolPtr())
            tool->width = px;
        if (m_selectedShape >= 0 && m_selectedShape < m_doc.shapes.size() && m_doc.shapes[m_selectedShape].width != px) {
            m_doc.shapes[m_selectedShape].width = px;
            rebuildCommittedLayer();
            pushSnapshot();
        }
    });
    connect(m_toolbar, &FloatingToolbar::fontSizeChanged, this,
            [this](int px) { if (Tool *tool = activeToolPtr()) tool->setProperty("fontPx", px); });
    connect(m_toolbar, &FloatingToolbar::stampGlyphChanged, this,
            [this](const QString &glyph) { if (Tool *tool = activeToolPtr()) tool->setProperty("stampGlyph", glyph); });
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
        showOverlayHint(tr("全屏 · Esc 退出 · F5 幻灯片"), kHintBubbleMs);
    } else {
        m_immersive = false;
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
        return;
    }
}

void EditorWindow::rebuildCommittedLayer()
{
    m_committedLayer = transparentLayer();
    QPainter p(&m_committedLayer);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < m_doc.shapes.size(); ++i) {
        p.save();
        renderShape(p, m_doc.shapes.at(i), m_image, m_effectCache);
        p.restore();
    }
    update();
}

void EditorWindow::pushSnapshot()
{
    m_commands.push(std::make_shared<AnnotationSnapshotCommand>(m_doc));
}

void EditorWindow::restoreFromStack()
{
    const AnnotationDoc *doc = appliedSnapshot(m_commands);
    m_doc = doc ? *doc : m_baseDoc;
    m_selectedShape = -1;
    m_shapeDragging = m_shapeDragMoved = false;
    rebuildCommittedLayer();
}

void EditorWindow::undo()
{
    if (m_commands.undo())
        restoreFromStack();
}

void EditorWindow::redo()
{
    if (m_commands.redo())
        restoreFromStack();
}

void EditorWindow::commitShapeFromTool(Tool *tool, const QPoint &end)
{
    ShapeItem s;
    s.p1 = m_drawStart;
    s.p2 = end;
    s.color = tool->color;
    s.width = tool->width;
    const QString id = tool->id();
    if (id == QLatin1String("rect")) {
        s.kind = shapekind::Rect;
    } else if (id == QLatin1String("ellipse")) {
        s.kind = shapekind::Ellipse;
    } else if (id == QLatin1String("line")) {
        s.kind = shapekind::Line;
    } else if (id == QLatin1String("arrow")) {
        s.kind = shapekind::Arrow;
    } else if (auto *brush = qobject_cast<BrushTool *>(tool)) {
        s.kind = shapekind::Pen;
        s.points = brush->points;
    } else if (auto *marker = qobject_cast<HighlighterTool *>(tool)) {
        s.kind = shapekind::Highlighter;
        s.points = marker->points;
    } else if (auto *blur = qobject_cast<BlurTool *>(tool)) {
        s.kind = shapekind::Blur;
        s.points = blur->points;
    } else if (auto *mosaic = qobject_cast<MosaicTool *>(tool)) {
        if (mosaic->dragged) {
            s.kind = shapekind::Mosaic;
            s.points = mosaic->points;
        } else {
            s.kind = shapekind::MagicMosaic;
            s.tolerance = mosaic->tolerance();
        }
    } else if (qobject_cast<StampTool *>(tool)) {
        s.kind = shapekind::Stamp;
        const QString glyph = tool->property("stampGlyph").toString();
        s.text = glyph.isEmpty() ? QStringLiteral("✓") : glyph;
    } else {
        return;
    }
    if (s.kind <= shapekind::Arrow && std::abs(s.p2.x() - s.p1.x()) + std::abs(s.p2.y() - s.p1.y()) <= 1)
        return;
    m_doc.shapes.append(s);
    rebuildCommittedLayer();
    pushSnapshot();
}

int EditorWindow::hitTestShape(const QPoint &imagePoint)
{
    const double t = 6.0 / std::max(m_zoom, 0.01);
    for (int i = int(m_doc.shapes.size()) - 1; i >= 0; --i)
        if (shapeHitArea(m_doc.shapes.at(i), m_image, m_effectCache, t).contains(imagePoint))
            return i;
    return -1;
}

bool EditorWindow::clearSelection()
{
    const bool had = m_selectedShape >= 0;
    m_selectedShape = -1;
    m_shapeDragging = m_shapeDragMoved = false;
    if (had)
        update();
    return had;
}

void EditorWindow::deleteSelected()
{
    if (m_selectedShape < 0 || m_selectedShape >= m_doc.shapes.size())
        return;
    m_doc.shapes.removeAt(m_selectedShape);
    m_selectedShape = -1;
    rebuildCommittedLayer();
    pushSnapshot();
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
    ClipboardService::instance().setImage(composeResult());
    m_handedOnIndex = m_commands.index();
    ToastNotification::notify(tr("Vorpix · 已复制"), tr("带标注图已复制到剪贴板"), 3500);
}

void EditorWindow::doPin()
{
    Q_EMIT pinRequested(composeResult());
    m_handedOnIndex = m_commands.index();
    ToastNotification::notify(tr("Vorpix · 已钉到桌面"), tr("已生成桌面贴图，查看器保持打开"), 3500);
}

void EditorWindow::rotateBy(int degrees)
{
    if (m_image.isNull() || (degrees != 90 && degrees != -90))
        return;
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
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (!m_immersive && pos.y() < kTitleBand) {
        m_windowDragPending = true;
        m_windowDragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        return;
    }
    if (m_viewMode == View || m_spacePan) {
        beginPan(pos);
        return;
    }
    if (!isOnCanvas(pos))
        return;
    const QPoint ip = toImagePoint(pos);
    const int hit = hitTestShape(ip);
    if (hit >= 0) {
        m_selectedShape = hit;
        m_shapeDragging = true;
        m_shapeDragMoved = false;
        m_shapeDragStart = ip;
        m_shapeDragOrigin = m_doc.shapes.at(hit);
        setCursor(Qt::SizeAllCursor);
        update();
        return;
    }
    clearSelection();
    Tool *tool = activeToolPtr();
    if (!tool)
        return;
    tool->source = m_image;
    m_drawing = true;
    m_drawStart = ip;
    m_previewLayer = transparentLayer();
    {
        QPainter p(&m_previewLayer);
        p.setRenderHint(QPainter::Antialiasing, true);
        tool->drawStart(ip, p);
    }
    if (tool->isOneShot()) {
        commitShapeFromTool(tool, ip);
        m_previewLayer = transparentLayer();
        m_drawing = false;
    }
    update();
}

void EditorWindow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_windowDragPending && (event->buttons() & Qt::LeftButton)) {
        if (!isMaximized() && !m_immersive)
            move(event->globalPosition().toPoint() - m_windowDragOffset);
        return;
    }
    if (m_panning) {
        m_panX = m_panStartOffset.x() + (pos.x() - m_panStartPos.x());
        m_panY = m_panStartOffset.y() + (pos.y() - m_panStartPos.y());
        clampPan();
        update();
        return;
    }
    if (m_shapeDragging && m_selectedShape >= 0 && m_selectedShape < m_doc.shapes.size()) {
        const QPoint d = toImagePoint(pos) - m_shapeDragStart;
        ShapeItem s = m_shapeDragOrigin;
        s.p1 += d;
        s.p2 += d;
        for (QPoint &pt : s.points)
            pt += d;
        m_doc.shapes[m_selectedShape] = s;
        m_shapeDragMoved = true;
        rebuildCommittedLayer();
        return;
    }
    if (m_drawing) {
        if (Tool *tool = activeToolPtr()) {
            m_previewLayer.fill(Qt::transparent);
            QPainter p(&m_previewLayer);
            p.setRenderHint(QPainter::Antialiasing, true);
            tool->drawMove(toImagePoint(pos), p);
        }
        update();
    }
}

void EditorWindow::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    m_windowDragPending = false;
    if (m_panning) {
        m_panning = false;
        setCursor(m_viewMode == View || m_spacePan ? Qt::OpenHandCursor : Qt::CrossCursor);
        return;
    }
    if (m_shapeDragging) {
        m_shapeDragging = false;
        if (m_shapeDragMoved && m_selectedShape >= 0 && m_doc.shapes.at(m_selectedShape) != m_shapeDragOrigin)
            pushSnapshot();
        m_shapeDragMoved = false;
        setCursor(Qt::CrossCursor);
        return;
    }
    if (m_drawing) {
        m_drawing = false;
        if (Tool *tool = activeToolPtr()) {
            const QPoint ip = toImagePoint(pos);
            m_previewLayer.fill(Qt::transparent);
            {
                QPainter p(&m_previewLayer);
                p.setRenderHint(QPainter::Antialiasing, true);
                tool->drawEnd(ip, p);
            }
            commitShapeFromTool(tool, ip);
        }
        m_previewLayer = transparentLayer();
        update();
    }
}

void EditorWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_immersive && event->position().y() < kTitleBand)
        toggleMaximize();
    else
        QWidget::mouseDoubleClickEvent(event);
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
        if (key == Qt::Key_Escape && m_immersive) {
            setImmersive(false);
            return;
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
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && m_selectedShape >= 0) {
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
        if (m_viewMode == View)
            close();
        else if (!clearSelection())
            setViewMode(View);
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
        p.drawLine(band.bottomLeft(), band.bottomRight());
        p.setPen(ui::Color::TextPrimary);
        const QString title = m_viewMode == Edit ? tr("编辑标注") : windowTitle();
        p.drawText(QRect(12, 0, std::max(0, width() - 300), kTitleBand), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Vorpix") + (title.isEmpty() ? QString() : QStringLiteral(" · ") + title));
    }
    p.save();
    p.setClipRect(canvasRect());
    p.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 1.0);
    p.setTransform(imageToWidget());
    p.drawPixmap(0, 0, m_image);
    p.drawPixmap(0, 0, m_committedLayer);
    if (m_drawing)
        p.drawPixmap(0, 0, m_previewLayer);
    if (m_selectedShape >= 0 && m_selectedShape < m_doc.shapes.size()) {
        const ShapeItem &s = m_doc.shapes.at(m_selectedShape);
        const QRectF box = shapeHitArea(s, m_image, m_effectCache, 0).boundingRect();
        p.setPen(QPen(ui::Color::BrandBright, 1.0 / std::max(m_zoom, 0.01), Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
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
    // Annotations nobody has received yet (not saved, copied or pinned, and no
    // listener takes the result) are lost by closing: ask first.
    const bool resultTaken = isSignalConnected(QMetaMethod::fromSignal(&EditorWindow::editingFinished));
    if (!m_cancelled && !resultTaken && hasUnsavedAnnotations() && m_commands.index() != m_handedOnIndex) {
        if (VorpixMessageBox::confirmCautious(this, tr("未保存的编辑"), tr("当前图片有未保存的标注，关闭后将丢失。\n是否关闭？"))
            != VorpixMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    m_finished = true;
    Q_EMIT editingFinished(m_cancelled ? m_originalImage : composeResult());
    QWidget::closeEvent(event);
}

} // namespace vorpix
