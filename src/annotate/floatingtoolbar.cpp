/*
 * Builds the tool bar and its attribute panel when first needed and turns presses into signals for
 * the host. Setters called before the build store their values in members, and ensureBuilt()
 * applies them once the widgets exist. After that, state flows two ways: clicks update the
 * remembered tool colour and width and then emit, while the host's setters change checks,
 * visibility and sizes without emitting a choice. Object mode changes which chips and widths look
 * checked but leaves the remembered tool values alone, so they can be shown again later. Scaling
 * is worked out from the base metrics after the build.
 */
#include "annotate/floatingtoolbar.h"

#include "recording/recordingsupport.h"
#include "widgets/iconfactory.h"
#include "widgets/qsstemplate.h"
#include "widgets/theme.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace vorpix {

namespace {

// On the orange of a checked tool or a chosen item the text is the warm dark
// (ui::Color::OnBrandPrimary): the warm white does not read there.
const char kToolbarQss[] =
    "#FloatingToolbar{background:transparent;border:none;}"
    "QToolButton{background:transparent;border:none;border-radius:4px;color:#ECE7DF;"
    "padding:0px;}"
    "QToolButton:hover{background:#45402F;}"
    "QToolButton:checked{background:#C7752C;color:#17140F;}"
    "QToolButton:disabled{color:#5A5346;}"
    "QToolButton#ai,QToolButton#ocr,QToolButton#translate{color:#FF9F45;}"
    "QToolButton#ai:hover,QToolButton#ocr:hover,QToolButton#translate:hover{"
    "background:rgba(255,159,69,0.15);}"
    "QToolButton#cancel:hover{background:#C42B1C;color:#FFFFFF;}"
    "QToolButton#confirm{background:#FF9F45;color:#1A1611;}"
    "QToolButton#confirm:hover{background:#F58C38;}";

// The chip rules here share a selector with the style sheet each chip gets in
// buildAttributePanel(). A chip's own sheet wins where both set a property, so border and radius
// must be changed in both places, while the 18 px size comes from here.
const char kPanelQss[] =
    "#AttrPanel{background:#2C2820;border:1px solid rgba(255,248,235,0.16);border-radius:6px;}"
    "QLabel{color:#B5AC9C;font-size:11px;}"
    "QToolButton#ColorChip{border:1px solid transparent;border-radius:3px;min-width:18px;"
    "max-width:18px;min-height:18px;max-height:18px;}"
    "QToolButton#ColorChip:checked{border:2px solid #FFFFFF;}"
    "QToolButton#ThickBtn{background:transparent;border:none;border-radius:3px;min-width:24px;"
    "min-height:24px;}"
    "QToolButton#ThickBtn:hover{background:#45402F;}"
    "QToolButton#ThickBtn:checked{background:#C7752C;}"
    "QComboBox{background:#1E1B16;color:#ECE7DF;border:1px solid #3C3529;border-radius:3px;"
    "padding:2px 6px;font-size:11px;min-height:18px;}"
    "QComboBox:focus{border-color:#FF9F45;}"
    "QComboBox QAbstractItemView{background:#1E1B16;color:#ECE7DF;border:1px solid #3C3529;"
    "outline:none;selection-background-color:#C7752C;selection-color:#17140F;}"
    "QComboBox QAbstractItemView::item{min-height:22px;padding:0 6px;}";

// Set on each stamp button itself rather than on the panel, so it needs no object name in its
// selector.
const char kGlyphQss[] =
    "QToolButton{background:transparent;color:#ECE7DF;border:none;border-radius:3px;"
    "font-family:'Segoe UI Emoji';font-size:14px;}"
    "QToolButton:hover{background:#45402F;}"
    "QToolButton:checked{background:#C7752C;color:#17140F;}";

const QColor kIconColor(0xE0, 0xE0, 0xE0);
// The icon of a checked tool, on its orange: the warm dark its text has there.
const QColor kCheckedIconColor(0x17, 0x14, 0x0F);

// A tool's icon: light on the bar, dark on the orange once it is the tool in use.
QIcon toolIcon(IconFactory::Kind kind)
{
    // Each size is added for both states, and Qt picks the On pixmap while the button is checked,
    // so no code has to swap icons when the tool changes. The 48 px copy serves high-density
    // screens: a 19 px icon at 200% needs 38 pixels, more than the 24 px copy has.
    QIcon icon;
    for (const int px : {24, 48}) {
        icon.addPixmap(IconFactory::make(kind, kIconColor, px).pixmap(px, px), QIcon::Normal, QIcon::Off);
        icon.addPixmap(IconFactory::make(kind, kCheckedIconColor, px).pixmap(px, px), QIcon::Normal, QIcon::On);
    }
    return icon;
}
const QColor kAiIconColor(0xFF, 0x9F, 0x45);
// Button and icon sizes at scale 1.0. applyUiScale() multiplies these constants, not the current
// sizes.
constexpr int kButtonPx = 33;
constexpr int kIconPx = 19;

// The margins must match what applyUiScale() computes at scale 1.0, because ensureBuilt() skips
// that call for an unscaled bar.
QHBoxLayout *makeGroupRow(QWidget *widget)
{
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(0);
    return row;
}

QFrame *makeSeparator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("QFrame { color: #3C3529; background: #3C3529; }"));
    line->setFixedWidth(1);
    return line;
}

QFrame *makePanelSeparator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QStringLiteral("color:#3C3529;background:#3C3529;"));
    line->setFixedWidth(1);
    return line;
}

QIcon thicknessIcon(int w)
{
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    // Light on the bar, dark on the orange of the thickness in use.
    QIcon icon;
    for (const auto &[colour, state] : {std::pair{kIconColor, QIcon::Off}, std::pair{kCheckedIconColor, QIcon::On}}) {
        QPixmap pm(int(std::lround(24 * dpr)), int(std::lround(24 * dpr)));
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // Half the width is taken off the middle line, so w = 3 gives a top of 10.5 and a bottom
        // of 13.5, and w = 8 gives 8 to 16.
        p.drawRoundedRect(QRectF(6, 12 - w / 2.0, 12, w), 1, 1);
        p.end();
        icon.addPixmap(pm, QIcon::Normal, state);
    }
    return icon;
}

} // namespace

QList<QColor> FloatingToolbar::chipColors()
{
    return {QColor(0xFF, 0x3B, 0x30), QColor(0xFF, 0x95, 0x00), QColor(0xFF, 0xCC, 0x00),
            QColor(0x34, 0xC7, 0x59), QColor(0x5A, 0xC8, 0xFA), QColor(0x00, 0x7A, 0xFF),
            QColor(0xAF, 0x52, 0xDE), QColor(0xFF, 0xFF, 0xFF), QColor(0x33, 0x33, 0x33)};
}

// Looks a colour up by its red, green and blue parts. A new entry in chipColors() needs a row here
// too, otherwise its tool tip falls back to the hex form such as #FF3B30.
QString FloatingToolbar::colourName(const QColor &colour)
{
    static const struct {
        QRgb rgb;
        const char *name;
    } names[] = {{0xFF3B30, QT_TR_NOOP("红色")}, {0xFF9500, QT_TR_NOOP("橙色")}, {0xFFCC00, QT_TR_NOOP("黄色")},
                 {0x34C759, QT_TR_NOOP("绿色")}, {0x5AC8FA, QT_TR_NOOP("浅蓝色")}, {0x007AFF, QT_TR_NOOP("蓝色")},
                 {0xAF52DE, QT_TR_NOOP("紫色")}, {0xFFFFFF, QT_TR_NOOP("白色")}, {0x333333, QT_TR_NOOP("深灰色")}};
    for (const auto &n : names) {
        // rgb() carries alpha in the top byte, so opaque red is 0xFFFF3B30; the mask leaves
        // 0xFF3B30, which the table holds. Alpha therefore plays no part in the name.
        if ((colour.rgb() & 0xFFFFFF) == n.rgb)
            return tr(n.name);
    }
    return tr("颜色 %1").arg(colour.name());
}

// Collects the controls by walking the layouts in item order, so the order follows the layout and
// not the order of creation. Hidden widgets are included, which lets build() fix the Tab order
// once, before the font and stamp groups are ever shown. Before the build there is no layout and
// the list is empty.
QList<QWidget *> FloatingToolbar::keyboardOrder() const
{
    QList<QWidget *> order;
    std::function<void(const QLayout *)> walk = [&](const QLayout *layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (QWidget *w = item->widget()) {
                // A widget that takes Tab is a stop in itself and is not searched further. Others
                // are entered only if they have a layout, so labels and separators drop out.
                if (w->focusPolicy() & Qt::TabFocus)
                    order << w;
                else if (w->layout())
                    walk(w->layout());
            } else if (item->layout()) {
                // Nested layouts are walked the same way. A stretch is neither widget nor layout
                // and is passed over.
                walk(item->layout());
            }
        }
    };
    if (layout())
        walk(layout());
    return order;
}

QList<int> FloatingToolbar::thicknesses()
{
    return {1, 2, 3, 5, 8};
}

QList<int> FloatingToolbar::fontSizes()
{
    return {12, 14, 18, 24, 32};
}

// Built from code points because some lie above 0xFFFF: 0x1F525 becomes two UTF-16 units, so a
// glyph must be handled as a string and never as a single QChar.
QStringList FloatingToolbar::stampGlyphs()
{
    QStringList glyphs;
    for (char32_t cp : {0x2713, 0x2717, 0x2605, 0x2606, 0x26A0, 0x24D8, 0x2753, 0x2757, 0x26A1,
                        0x2764, 0x1F525, 0x2B50})
        glyphs << QString::fromUcs4(&cp, 1);
    return glyphs;
}

// The bar itself refuses focus, so a click on its background leaves the keys where they were; only
// its controls can be reached by Tab.
FloatingToolbar::FloatingToolbar(QWidget *parent, Build build) : QWidget(parent)
{
    setObjectName(QStringLiteral("FloatingToolbar"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    if (build == Build::Now)
        ensureBuilt();
}

FloatingToolbar::~FloatingToolbar() = default;

// Does its work once; later calls return at once. The build has to come before the replay of
// stored state, since the replayed setters use the buttons it creates.
void FloatingToolbar::ensureBuilt()
{
    if (m_built)
        return;
    // Set before build() so that a call coming back in during the build returns, and so that the
    // setters below act on the buttons instead of only storing their values again.
    m_built = true;
    build();
    setUndoEnabled(m_undoEnabled);
    setRedoEnabled(m_redoEnabled);
    // The list is emptied as it is taken. Entries are applied in the order they were given, so the
    // last tool tip for a key wins.
    for (const auto &[key, tooltip] : std::exchange(m_pendingToolTips, {}))
        setActionToolTip(key, tooltip);
    // The build already uses the sizes for scale 1.0, so only another scale needs a pass over the
    // buttons.
    if (std::abs(m_uiScale - 1.0) > 1e-12)
        applyUiScale();
}

// Without the children there is no layout to measure, so asking for the size forces the build. The
// cast is needed because Qt declares this method const.
QSize FloatingToolbar::sizeHint() const
{
    const_cast<FloatingToolbar *>(this)->ensureBuilt();
    return QWidget::sizeHint();
}

// Builds before the base class shows the widget, so the first display already has its contents. On
// hiding, focus is handed over first: once the bar is hidden Qt moves focus away by itself, and
// the test for a focused child would no longer hold.
void FloatingToolbar::setVisible(bool visible)
{
    if (visible)
        ensureBuilt();
    // A control that goes away with the bar hands the keys back to the host.
    if (!visible && parentWidget() && isAncestorOf(QApplication::focusWidget()))
        parentWidget()->setFocus(Qt::OtherFocusReason);
    QWidget::setVisible(visible);
}

// Creates the children in the order their layouts need: group rows first, then the buttons that go
// into them, then the panel, and last the Tab order, which reads the finished layouts. Called only
// through ensureBuilt(), since a second run would add everything twice.
void FloatingToolbar::build()
{
    setStyleSheet(QString::fromLatin1(kToolbarQss));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(32);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 200));
    // The widget takes ownership of the effect.
    setGraphicsEffect(shadow);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);

    auto *mainBar = new QWidget(this);
    mainBar->setObjectName(QStringLiteral("FloatingMainBar"));
    mainBar->setAttribute(Qt::WA_StyledBackground, true);
    mainBar->setStyleSheet(QStringLiteral(
        "#FloatingMainBar{background-color:#2C2820;border:1px solid rgba(255,248,235,0.16);"
        "border-radius:6px;}"));
    auto *barRow = new QHBoxLayout(mainBar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(0);
    outer->addWidget(mainBar);

    m_toolGroup = new QActionGroup(this);
    m_toolGroup->setExclusive(true);

    // The numbers passed to the action helper below are indexes into these rows: 0 holds the
    // tools, and 5 holds cancel and confirm. Separators go between groups only, so six groups get
    // five.
    constexpr int kGroups = 6;
    for (int g = 0; g < kGroups; ++g) {
        auto *group = new QWidget(mainBar);
        m_groupRows << makeGroupRow(group);
        barRow->addWidget(group);
        if (g + 1 < kGroups)
            barRow->addWidget(makeSeparator(mainBar));
    }

    struct ToolEntry {
        const char *id;
        QString label;
        IconFactory::Kind icon;
    };
    const ToolEntry tools[] = {
        {"rect", tr("矩形 (R)"), IconFactory::Square},
        {"ellipse", tr("椭圆 (O)"), IconFactory::Circle},
        {"arrow", tr("箭头 (A)"), IconFactory::ArrowUpRight},
        {"line", tr("直线 (L)"), IconFactory::Slash},
        {"pencil", tr("画笔 (P)"), IconFactory::Pencil},
        {"highlighter", tr("高亮笔 (H)"), IconFactory::Highlighter},
        {"mosaic", tr("马赛克 (M)"), IconFactory::Mosaic},
        {"blur", tr("模糊 (B)"), IconFactory::Droplet},
        {"text", tr("文字 (T)"), IconFactory::Type},
        {"callout", tr("标注框 (G)"), IconFactory::Callout},
        {"counter", tr("计数 (N)"), IconFactory::ListOrdered},
        {"stamp", tr("图章 (K)"), IconFactory::Stamp},
    };
    for (const ToolEntry &t : tools)
        addToolButton(m_groupRows[0], QString::fromLatin1(t.id), t.label, m_toolGroup,
                      toolIcon(t.icon));

    // Creates a button and returns it unconnected, so each use below has to connect its clicked
    // signal.
    const auto action = [this](int group, const char *key, const QString &tooltip,
                               IconFactory::Kind kind, const QColor &color) {
        return addActionButton(m_groupRows[group], QString::fromLatin1(key), tooltip,
                               IconFactory::make(kind, color, 24));
    };
    m_undoButton = action(1, "undo", tr("撤销 (Ctrl+Z)"), IconFactory::Undo, kIconColor);
    m_redoButton = action(1, "redo", tr("重做 (Ctrl+Y)"), IconFactory::Redo, kIconColor);
    connect(m_undoButton, &QToolButton::clicked, this, &FloatingToolbar::undoRequested);
    connect(m_redoButton, &QToolButton::clicked, this, &FloatingToolbar::redoRequested);

    connect(action(2, "scroll", tr("滚动截图 （当前选区，滚目标窗自动拼接）"),
                   IconFactory::ScrollCapture, kIconColor),
            &QToolButton::clicked, this, &FloatingToolbar::scrollCaptureRequested);
    connect(action(2, "record", tr("录制 GIF （当前选区，可直接粘进聊天窗口）"),
                   IconFactory::CircleDot, kIconColor),
            &QToolButton::clicked, this, [this] { Q_EMIT recordRequested(QStringLiteral("gif")); });
    // Where MP4 is not supported the button is not created at all, and a tool tip set for
    // "record-mp4" then finds no match.
    if (mp4RecordingSupported()) {
        connect(action(2, "record-mp4", tr("录制视频 MP4 （当前选区，体积小得多、可带声音）"),
                       IconFactory::RecordVideo, kIconColor),
                &QToolButton::clicked, this,
                [this] { Q_EMIT recordRequested(QStringLiteral("mp4")); });
    }

    QToolButton *ai = action(3, "ai", tr("问 AI 关于此截图"), IconFactory::Sparkles, kAiIconColor);
    // Replaces the accessible name that was taken from the tool tip. A later setActionToolTip()
    // for "ai" overwrites this one in turn.
    ai->setAccessibleName(QStringLiteral("ai-ask-about-shot"));
    connect(ai, &QToolButton::clicked, this, &FloatingToolbar::aiRequested);
    connect(action(3, "ocr", tr("OCR 提取文字"), IconFactory::ScanLine, kAiIconColor),
            &QToolButton::clicked, this, &FloatingToolbar::ocrRequested);
    connect(action(3, "translate", tr("AI 翻译图中文字"), IconFactory::Languages, kAiIconColor),
            &QToolButton::clicked, this, &FloatingToolbar::translateRequested);

    // The export styling (rounded corners, border, shadow) is opened by the user, not
    // with every selection.
    m_stylingButton = action(4, "styling", tr("出图美化 · 圆角、边框、阴影"), IconFactory::Palette, kIconColor);
    // The stored state is put on the button before the signal is connected, so restoring an open
    // state during the build does not emit stylingToggled.
    m_stylingButton->setCheckable(true);
    m_stylingButton->setChecked(m_stylingOpen);
    // Listens to toggled, which also fires on setChecked(). That is why setStylingOpen() has to
    // block the button's signals.
    connect(m_stylingButton, &QToolButton::toggled, this, [this](bool open) {
        m_stylingOpen = open;
        Q_EMIT stylingToggled(open);
    });
    connect(action(4, "upload", tr("上传并复制链接"), IconFactory::Upload, kIconColor),
            &QToolButton::clicked, this, &FloatingToolbar::uploadRequested);
    connect(action(4, "pin", tr("钉桌面 (F7)"), IconFactory::Pin, kIconColor),
            &QToolButton::clicked, this, &FloatingToolbar::pinRequested);
    connect(action(4, "save", tr("保存 (Ctrl+S)"), IconFactory::Save, kIconColor),
            &QToolButton::clicked, this, &FloatingToolbar::saveRequested);

    connect(action(5, "cancel", tr("取消 (Esc)"), IconFactory::Close, kIconColor),
            &QToolButton::clicked, this, &FloatingToolbar::cancelRequested);
    // Takes a different icon colour from its neighbours because this button has an orange
    // background even when unchecked.
    connect(action(5, "confirm", tr("复制并退出 (Enter)"), IconFactory::Check,
                   ui::Color::SurfaceCanvas),
            &QToolButton::clicked, this, &FloatingToolbar::confirmRequested);

    m_attrPanel = buildAttributePanel();
    m_attrPanel->show();
    // Left alignment keeps the panel at its own width; without it the column layout would stretch
    // it to the width of the main bar.
    outer->addWidget(m_attrPanel, 0, Qt::AlignLeft);

    // Links each control to the one before it, pair by pair from the front, as Qt needs for a
    // chain. A list of fewer than two sets nothing.
    const QList<QWidget *> order = keyboardOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

// Pairs a button with a checkable action in the exclusive group. The action holds the checked
// state and the id, so setActiveToolId() works on actions and the buttons follow.
QToolButton *FloatingToolbar::addToolButton(QHBoxLayout *row, const QString &id,
                                            const QString &label, QActionGroup *group,
                                            const QIcon &icon)
{
    auto *button = new QToolButton(this);
    // The prefix keeps tool buttons apart from action buttons, whose object name is the bare key
    // that setActionToolTip() searches for.
    button->setObjectName(QStringLiteral("tool_") + id);
    button->setFixedSize(kButtonPx, kButtonPx);
    button->setIconSize(QSize(kIconPx, kIconPx));
    button->setIcon(icon);
    button->setCheckable(true);
    button->setToolTip(label);
    // The buttons show icons only: screen readers read the tool tip as the name.
    button->setAccessibleName(label);
    button->setProperty("toolId", id);
    // Reached by Tab (and F10 from the host); a click leaves the keys with the host.
    button->setFocusPolicy(Qt::TabFocus);
    button->setCursor(Qt::PointingHandCursor);

    auto *act = new QAction(icon, label, group);
    act->setCheckable(true);
    act->setData(id);
    // Copies the action's text, icon and tool tip onto the button, so the tool tip and the empty
    // text have to be set after this call.
    button->setDefaultAction(act);
    button->setToolTip(label);
    button->setText(QString());
    // triggered follows user activation and not setChecked(), so the host can set the active tool
    // without hearing it back as toolSelected.
    connect(act, &QAction::triggered, this, [this, id](bool checked) {
        if (checked)
            Q_EMIT toolSelected(id);
    });
    row->addWidget(button);
    return button;
}

// Before the build the request is queued, and ensureBuilt() sends it through here again.
// Afterwards the key is matched against object names at any depth.
void FloatingToolbar::setActionToolTip(const QString &key, const QString &tooltip)
{
    if (!m_built) {
        m_pendingToolTips.append({key, tooltip});
        return;
    }
    for (QToolButton *button : findChildren<QToolButton *>(key)) {
        button->setToolTip(tooltip);
        button->setAccessibleName(tooltip);
    }
}

// The key becomes the object name, which both the style sheet rules such as #cancel and
// setActionToolTip() rely on. Renaming a key means changing those places too.
QToolButton *FloatingToolbar::addActionButton(QHBoxLayout *row, const QString &key,
                                              const QString &tooltip, const QIcon &icon)
{
    auto *button = new QToolButton(this);
    button->setObjectName(key);
    button->setFixedSize(kButtonPx, kButtonPx);
    button->setIconSize(QSize(kIconPx, kIconPx));
    button->setIcon(icon);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setFocusPolicy(Qt::TabFocus);
    button->setCursor(Qt::PointingHandCursor);
    row->addWidget(button);
    return button;
}

// Fills the panel from the static choice lists and checks the entries that match the current tool
// values. The separator and the font and stamp groups start hidden until setActiveToolMeta() asks
// for them.
QFrame *FloatingToolbar::buildAttributePanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("AttrPanel"));
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setStyleSheet(QString::fromLatin1(kPanelQss) + ui::comboArrowQss(QString(), true));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(10);

    row->addWidget(new QLabel(tr("颜色"), panel));

    m_chipRow = new QWidget(panel);
    auto *chips = new QHBoxLayout(m_chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(3);
    for (const QColor &color : chipColors()) {
        auto *chip = new QToolButton(m_chipRow);
        chip->setObjectName(QStringLiteral("ColorChip"));
        chip->setCheckable(true);
        // Exclusion is done by hand in the click handler, because reflectChecked() must be able to
        // leave every chip unchecked, as for an object whose colour is not among the choices.
        chip->setAutoExclusive(false);
        chip->setStyleSheet(
            QStringLiteral("QToolButton#ColorChip{background-color:%1;border:1px solid "
                           "transparent;border-radius:3px;}QToolButton#ColorChip:checked{"
                           "border:2px solid #FFFFFF;}")
                .arg(color.name()));
        chip->setFocusPolicy(Qt::TabFocus);
        chip->setAccessibleName(colourName(color));
        chip->setToolTip(colourName(color));
        chip->setProperty("colourSwatch", true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setProperty("chipColor", color);
        chip->setChecked(color == m_toolColor);
        // A click on the checked chip would toggle it off, so the loop sets it again along with
        // clearing the others. The handler hangs on clicked, so these setChecked() calls do not
        // run it again. The tool colour is updated in object mode as well, and before the signal,
        // so a receiver reading toolColor() gets the new value.
        connect(chip, &QToolButton::clicked, this, [this, chip, color] {
            for (auto *other : m_chipRow->findChildren<QToolButton *>(QStringLiteral("ColorChip")))
                other->setChecked(other == chip);
            m_toolColor = color;
            Q_EMIT colorChanged(color);
        });
        chips->addWidget(chip);
    }
    row->addWidget(m_chipRow);

    row->addWidget(makePanelSeparator(panel));

    m_thicknessCaption = new QLabel(tr("线粗"), panel);
    row->addWidget(m_thicknessCaption);

    m_thicknessRow = new QWidget(panel);
    auto *widths = new QHBoxLayout(m_thicknessRow);
    widths->setContentsMargins(0, 0, 0, 0);
    widths->setSpacing(2);
    for (int px : thicknesses()) {
        auto *button = new QToolButton(m_thicknessRow);
        button->setObjectName(QStringLiteral("ThickBtn"));
        button->setCheckable(true);
        button->setAutoExclusive(false);
        button->setFocusPolicy(Qt::TabFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(QStringLiteral("%1 px").arg(px));
        button->setProperty("thickPx", px);
        button->setChecked(px == m_toolThickness);
        button->setIcon(thicknessIcon(px));
        button->setIconSize(QSize(24, 24));
        // Works like the colour chips: the pressed width stays checked, the others are cleared,
        // and the value is stored before it is announced.
        connect(button, &QToolButton::clicked, this, [this, button, px] {
            for (auto *other : m_thicknessRow->findChildren<QToolButton *>())
                other->setChecked(other == button);
            m_toolThickness = px;
            Q_EMIT thicknessChanged(px);
        });
        widths->addWidget(button);
    }
    row->addWidget(m_thicknessRow);

    m_metaSeparator = makePanelSeparator(panel);
    m_metaSeparator->hide();
    row->addWidget(m_metaSeparator);

    m_fontGroup = new QWidget(panel);
    auto *fontRow = new QHBoxLayout(m_fontGroup);
    fontRow->setContentsMargins(0, 0, 0, 0);
    fontRow->setSpacing(6);
    fontRow->addWidget(new QLabel(tr("字号"), m_fontGroup));
    m_fontCombo = new QComboBox(m_fontGroup);
    for (int px : fontSizes())
        m_fontCombo->addItem(QStringLiteral("%1 pt").arg(px), px);
    // Index 2 is 18 in fontSizes(). It is chosen before the signal is connected, so the starting
    // size is not announced; reordering that list changes the default.
    m_fontCombo->setCurrentIndex(2);
    m_fontCombo->setFixedHeight(22);
    m_fontCombo->setFocusPolicy(Qt::TabFocus);
    connect(m_fontCombo, &QComboBox::currentIndexChanged, this, [this] {
        Q_EMIT fontSizeChanged(m_fontCombo->currentData().toInt());
    });
    fontRow->addWidget(m_fontCombo);
    m_fontGroup->hide();
    row->addWidget(m_fontGroup);

    m_stampGroup = new QWidget(panel);
    auto *stampRow = new QHBoxLayout(m_stampGroup);
    stampRow->setContentsMargins(0, 0, 0, 0);
    stampRow->setSpacing(2);
    stampRow->addWidget(new QLabel(tr("图章"), m_stampGroup));
    const QStringList glyphs = stampGlyphs();
    for (const QString &glyph : glyphs) {
        auto *button = new QToolButton(m_stampGroup);
        button->setText(glyph);
        button->setCheckable(true);
        // Qt keeps one button checked among those sharing this parent, so no handler is needed to
        // clear the others. Unlike colours and widths, the glyph is never shown as unset.
        button->setAutoExclusive(true);
        button->setFixedSize(24, 22);
        button->setFocusPolicy(Qt::TabFocus);
        button->setToolTip(tr("图章 %1").arg(glyph));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QString::fromLatin1(kGlyphQss));
        // The first glyph starts checked without a signal, since stampGlyphChanged is tied to
        // clicks.
        button->setChecked(glyph == glyphs.first());
        connect(button, &QToolButton::clicked, this,
                [this, glyph] { Q_EMIT stampGlyphChanged(glyph); });
        stampRow->addWidget(button);
    }
    m_stampGroup->hide();
    row->addWidget(m_stampGroup);

    row->addStretch();
    return panel;
}

// Goes through the actions, whose setChecked() does not fire triggered. An id that matches no tool
// leaves the current check in place.
void FloatingToolbar::setActiveToolId(const QString &id)
{
    ensureBuilt();
    if (id.isEmpty()) {
        // The group is made non-exclusive while everything is unchecked, and exclusive again
        // afterwards so that the next choice clears the previous one.
        m_toolGroup->setExclusive(false);
        for (QAction *a : m_toolGroup->actions())
            a->setChecked(false);
        m_toolGroup->setExclusive(true);
        return;
    }
    for (QAction *a : m_toolGroup->actions()) {
        if (a->data().toString() == id) {
            a->setChecked(true);
            return;
        }
    }
}

// Changes only the panel, not the checked tool, so a host calls it alongside setActiveToolId().
// For "callout" the font group and separator appear; for "counter" neither group does, but the
// caption changes; an id not named here gets the plain panel.
void FloatingToolbar::setActiveToolMeta(const QString &id)
{
    ensureBuilt();
    const bool font = id == QLatin1String("text") || id == QLatin1String("callout");
    const bool stamp = id == QLatin1String("stamp");
    m_fontGroup->setVisible(font);
    m_stampGroup->setVisible(stamp);
    m_metaSeparator->setVisible(font || stamp);
    m_thicknessCaption->setText(id == QLatin1String("counter") || stamp ? tr("大小")
                                                                        : tr("线粗"));
    m_attrPanel->show();
    // The size hints change with the groups shown, so visibility is settled first, then the panel
    // is resized and then the bar around it. This also shrinks the bar when a group goes away.
    m_attrPanel->resize(m_attrPanel->sizeHint());
    resize(sizeHint());
}

// The tool's own colour and width are not touched here, which is what lets clearObjectProperties()
// bring them back.
void FloatingToolbar::showObjectProperties(const QColor &c, int width)
{
    ensureBuilt();
    m_objectMode = true;
    reflectChecked(c, width);
}

void FloatingToolbar::clearObjectProperties()
{
    // Outside object mode the panel already shows the tool's values, so there is nothing to
    // restore.
    if (!m_objectMode)
        return;
    m_objectMode = false;
    reflectChecked(m_toolColor, m_toolThickness);
}

// Checks the entries equal to the given values and clears the rest. An invalid colour or a width
// below 1 clears its row, and so does a value between the choices: width 4 matches none of 1, 2,
// 3, 5 and 8. No clicked signal is fired, so the values shown are not reported as a choice.
void FloatingToolbar::reflectChecked(const QColor &c, int width)
{
    if (!m_built)
        return;
    for (auto *chip : m_chipRow->findChildren<QToolButton *>(QStringLiteral("ColorChip")))
        chip->setChecked(c.isValid() && c == chip->property("chipColor").value<QColor>());
    for (auto *button : m_thicknessRow->findChildren<QToolButton *>())
        button->setChecked(width >= 1 && width == button->property("thickPx").toInt());
}

void FloatingToolbar::setStylingOpen(bool open)
{
    // Stored first because the blocked signal would otherwise have updated it, and because build()
    // reads it when the button does not exist yet.
    m_stylingOpen = open;
    if (!m_built)
        return;
    const QSignalBlocker quiet(m_stylingButton);
    m_stylingButton->setChecked(open);
}

// Keeps the value for a bar not yet built; ensureBuilt() calls this again with it. The default is
// false, so undo starts disabled until the host says otherwise.
void FloatingToolbar::setUndoEnabled(bool enabled)
{
    m_undoEnabled = enabled;
    if (!m_built)
        return;
    m_undoButton->setEnabled(enabled);
    m_undoButton->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void FloatingToolbar::setRedoEnabled(bool enabled)
{
    m_redoEnabled = enabled;
    if (!m_built)
        return;
    m_redoButton->setEnabled(enabled);
    m_redoButton->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void FloatingToolbar::setUiScale(double s)
{
    // Values outside the range are pulled to its ends: 0.5 becomes 0.7 and 1.5 becomes 1.0. The
    // comparison allows for rounding error, so setting the same scale again causes no new layout.
    const double clamped = std::clamp(s, 0.7, 1.0);
    if (std::abs(clamped - m_uiScale) <= 1e-12 * std::max(std::abs(clamped), std::abs(m_uiScale)))
        return;
    m_uiScale = clamped;
    if (m_built)
        applyUiScale();
}

// Works from the base constants each time, so repeated changes do not pile up rounding. At 0.7 a
// button is 33 * 0.7 = 23.1, rounded to 23, and its icon 13.3, rounded to 13.
void FloatingToolbar::applyUiScale()
{
    const int button = int(std::lround(kButtonPx * m_uiScale));
    const int icon = int(std::lround(kIconPx * m_uiScale));
    for (auto *b : findChildren<QToolButton *>()) {
        b->setFixedSize(button, button);
        b->setIconSize(QSize(icon, icon));
    }
    // Margins do not go below 2. At 0.7 the side margin is 2.8, rounded to 3, while the top margin
    // of 1.4 would round to 1 and is held at 2.
    const int mx = std::max(2, int(std::lround(4 * m_uiScale)));
    const int my = std::max(2, int(std::lround(2 * m_uiScale)));
    for (QHBoxLayout *row : std::as_const(m_groupRows)) {
        row->setContentsMargins(mx, my, mx, my);
        row->setSpacing(0);
    }
    // Comes last, because the size hint depends on the button sizes and margins set above.
    resize(sizeHint());
}

} // namespace vorpix
