// Renders each widget of the UI kit in the light and the dark theme into PNG files
// under <build>/gallery, for a person to look at, and checks in each picture what a
// user would see: the theme's tone (a dark picture in the dark theme, a light one in
// the light theme) and the content each shows (texts and icons drawn, fills and signs
// in their colours, a thumbnail's colour, a program's window in the preview).

#include "ai/access/aiformkit.h"
#include "annotate/annotatetoolbar.h"
#include "annotate/editorwindow.h"
#include "annotate/floatingtoolbar.h"
#include "capture/scroll/scrollcapturehud.h"
#include "mcp/setup/mcppanel.h"
#include "mcp/setup/mcpsetup.h"
#include "recording/videoplayerwindow.h"
#include "ai/access/aiservicedialog.h"
#include "ai/access/aiservicescard.h"
#include "ai/access/providerpicker.h"
#include "desktop/hiddendesktopservice.h"
#include "history/historypanel.h"
#include "hub/controlcenter.h"
#include "desktop/sandboxpanel.h"
#include "pins/pinspanel.h"
#include "hub/settingspagewiring.h"
#include "settings/settingspanel.h"
#include "widgets/aiactionoverlay.h"
#include "widgets/aichat/aichatdialog.h"
#include "widgets/aichat/turncard.h"
#include "widgets/badge.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/card.h"
#include "widgets/colorpickerdialog.h"
#include "widgets/empty.h"
#include "widgets/flowlayout.h"
#include "widgets/formrow.h"
#include "widgets/iconfactory.h"
#include "widgets/intentdialog.h"
#include "widgets/kbd.h"
#include "widgets/levelmeter.h"
#include "widgets/pill.h"
#include "widgets/qsstemplate.h"
#include "widgets/segment.h"
#include "widgets/switch.h"
#include "widgets/theme.h"
#include "widgets/titlebar.h"
#include "widgets/titlebarpill.h"
#include "widgets/toastnotification.h"
#include "widgets/vorpixmessagebox.h"
#include "widgettest.h"
#include "contrastchecks.h"
#include "mcpclientfiles.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "workflow/workflowpanel.h"
#include "workflow/workflowplayer.h"
#include "workflow/workflowrecordbadge.h"
#include "workflow/workflowrecorder.h"
#include "workflow/workflowstore.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableWidget>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPushButton>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vorpix;

namespace {

// VORPIX_BINARY_DIR has to be a string literal macro: it is joined with "/gallery" at compile
// time. The folder need not exist beforehand, as savePicture() creates it.
QString galleryDir()
{
    return QStringLiteral(VORPIX_BINARY_DIR "/gallery");
}

// This word is both the ending of each picture's file name and part of the row names in
// settingsDialogs_data(), so changing it renames the saved pictures as well.
QString themeName(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// The mean grey level of a picture, 0 (black) to 255 (white).
double meanGrey(const QImage &image)
{
    // In Format_RGB32 each pixel is one 32-bit QRgb, which is what allows a scan line to be read
    // through a QRgb pointer below. Other formats, such as an indexed or 24-bit one, would give
    // wrong values or read past the line.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            sum += qGray(line[x]);
    }
    // A null picture has no pixels to divide by and gives -1. That value would count as "below
    // 100" in the dark theme, so a caller has to refuse null pictures first, as savePicture()
    // does.
    return rgb.isNull() ? -1 : sum / (double(rgb.width()) * rgb.height());
}

// The pixels of exactly this colour in a picture.
int pixelsOf(const QPixmap &pixmap, QColor colour)
{
    // The match is exact, with the alpha byte masked off on both sides, so blended edge pixels do
    // not count. It suits areas of one flat colour, such as the filled thumbnails the tests make.
    // The count is in device pixels and so grows with the screen's pixel ratio.
    const QImage rgb = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            n += (line[x] & 0xffffff) == (colour.rgb() & 0xffffff);
    }
    return n;
}

// Saves the picture; a themed picture must also read as its theme: mostly dark (mean
// grey below 100) in the dark theme, mostly light (above 180) in the light theme.
bool savePicture(const QPixmap &pixmap, const QString &name, bool dark, bool themed = true)
{
    // QPixmap::save() does not create folders, so the folder is made before each save. mkpath()
    // also succeeds when it already exists.
    QDir().mkpath(galleryDir());
    // The theme is part of the file name ("controls" becomes controls-light.png and
    // controls-dark.png), so the two rows of a test do not overwrite each other. The file is
    // written before the tone is judged, which leaves a picture to look at when the check below
    // refuses it.
    if (pixmap.isNull() || !pixmap.save(galleryDir() + u'/' + name + u'-' + themeName(dark) + u".png"))
        return false;
    // Bars and markers that look the same in both themes come with themed = false: they are saved
    // under the theme's name, but their tone is not judged.
    if (!themed)
        return true;
    // The two limits leave a gap on purpose to read: a mean grey of 150 passes in neither theme,
    // 60 passes only as dark and 220 only as light. A page that mixes large dark and light areas
    // therefore fails in both.
    const double grey = meanGrey(pixmap.toImage());
    if (dark ? grey < 100 : grey > 180)
        return true;
    qWarning().noquote() << name << themeName(dark) << "does not read as its theme: mean grey" << grey;
    return false;
}

// Shows the widget (offscreen), lets it settle and saves what it paints; `shot` gets
// the picture.
bool shoot(QWidget *widget, const QString &name, bool dark, QPixmap *shot = nullptr)
{
    // The order matters: showing gives the widget its layout and style, processEvents() delivers
    // the events that this posts, and only then is it painted into the picture. The widget is
    // hidden again before returning, so a caller that needs it visible afterwards has to call
    // show() itself, as hub() and sandbox() do.
    widget->show();
    QCoreApplication::processEvents();
    const QPixmap picture = widget->grab();
    const bool saved = savePicture(picture, name, dark);
    widget->hide();
    // The picture is handed over even when saving or the tone check failed; the returned flag
    // alone tells about those.
    if (shot)
        *shot = picture;
    return saved;
}

// What cannot be read for contrast in `root`, and any of `texts` it did not paint at
// all (a check of contrast over texts that are not there proves nothing).
QStringList readableTexts(QWidget *root, const QString &where, const QStringList &texts)
{
    // The painted runs are joined with line breaks so that a searched text cannot match across the
    // end of one run and the start of the next. The search is for a part of the text: "大小" is
    // found in a longer run that holds it.
    QString painted;
    for (const test::PaintedText &run : test::paintedTexts(root))
        painted += run.text + u'\n';
    QStringList faults;
    for (const QString &text : texts) {
        if (!painted.contains(text))
            faults << QStringLiteral("%1: \"%2\" is not painted").arg(where, text);
    }
    // Texts that were not painted and texts with too little contrast come back in one list, so an
    // empty list means both that the expected texts are there and that no low contrast was
    // reported.
    return faults + test::contrast::lowContrastTexts(root, where);
}

// The part of a grab of `root` that `w` covers.
QImage partOf(const QPixmap &picture, const QWidget *root, const QWidget *w)
{
    // Widget positions are in logical pixels and the grab is in device pixels, so the rectangle is
    // scaled by the picture's ratio. At a ratio of 2 a widget at (10, 5) of size 100 × 30 is cut
    // out at (20, 10) with 200 × 60. `w` must be a descendant of `root`, otherwise mapTo() has no
    // path to map along.
    const qreal dpr = picture.devicePixelRatio();
    const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
    return picture.toImage()
        .copy(QRect(QPoint(qRound(r.x() * dpr), qRound(r.y() * dpr)), r.size() * dpr))
        .convertToFormat(QImage::Format_RGB32);
}

// Each channel is compared on its own and the limit is inclusive: with the default of 24, a red of
// 0x35 (53) accepts 29 to 77. Alpha is ignored, so masked and unmasked values can be compared with
// each other.
bool near(QRgb a, QRgb b, int tolerance = 24)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
           && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// What is drawn on a part beyond its plain fill: the pixels far from its most common
// colour (the text or icon a widget shows).
int inkOf(const QImage &part)
{
    // The first pass counts how often each colour occurs and takes the most frequent as the fill;
    // the second counts pixels more than 32 away from it in some channel. The fill needs no
    // knowledge of the theme, and faint shading or soft edges close to the fill do not count as
    // ink. An empty part gives 0.
    QHash<QRgb, int> counts;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            ++counts[part.pixel(x, y) & 0xffffff];
    QRgb fill = 0;
    // Starting at -1 lets the first colour in the table win even before any comparison with a real
    // count. When two colours are equally frequent, the hash's iteration order decides which
    // becomes the fill.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), fill = it.key();
    int ink = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            ink += near(part.pixel(x, y), fill, 32) ? 0 : 1;
    return ink;
}

// The share of a part's pixels near a colour.
double shareNear(const QImage &part, QColor colour)
{
    // The result lies between 0 and 1, with near()'s default tolerance of 24 per channel. A null
    // part gives 0 and not a division by zero.
    int n = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            n += near(part.pixel(x, y), colour.rgb()) ? 1 : 0;
    return part.isNull() ? 0 : double(n) / (part.width() * part.height());
}

// The pixels of a part in the hue of `colour`, clearly coloured (not a grey).
int pixelsOfHue(const QImage &part, QColor colour)
{
    int n = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
            const QColor c = part.pixelColor(x, y);
            // Hue is an angle, so the shorter way round the circle counts: hues 358 and 4 differ
            // by 354, and min(354, 360 - 354) = 6 lies within the limit of 8. Without this, reds
            // on either side of 0 would not match each other.
            const int apart = qAbs(c.hsvHue() - colour.hsvHue());
            // Qt gives greys a hue of -1, which the first condition leaves out. The limits on
            // saturation and value, both on a scale of 255, drop washed-out and nearly black
            // pixels whose hue says little.
            n += c.hsvHue() >= 0 && qMin(apart, 360 - apart) <= 8 && c.hsvSaturation() > 120 && c.value() > 80 ? 1 : 0;
        }
    return n;
}

// Every visible text of the grab shows: each button and label with a text has ink.
QStringList blankTexts(const QPixmap &picture, const QWidget *root)
{
    // Returns the texts that should be seen but left almost no ink in the picture; an empty list
    // is the good case. The picture must be a grab of this same `root`, as each widget's place in
    // it is computed from `root`.
    QStringList blank;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        // isVisibleTo() asks whether the widget would show if `root` were shown. isVisible() would
        // be false for everything here, since shoot() has already hidden the root when this runs,
        // and the check would then look at nothing.
        if (!w->isVisibleTo(root))
            continue;
        // Widgets that are neither a button nor a label leave the text empty and drop out at the
        // next test, as do buttons with only an icon.
        QString text;
        if (auto *b = qobject_cast<const QAbstractButton *>(w))
            text = b->text();
        else if (auto *l = qobject_cast<const QLabel *>(w))
            text = l->text();
        // Fewer than 12 pixels off the fill counts as blank. An icon beside the text adds to the
        // ink too, so this finds widgets that draw nothing visible, not a missing letter.
        if (!text.trimmed().isEmpty() && inkOf(partOf(picture, root, w)) < 12)
            blank << text;
    }
    return blank;
}

// The canvas colour is read once, while the page is built, so the theme has to be chosen before
// this is called; a later change of theme would not recolour it. The style rule names the page's
// object name, which keeps the background from being applied to the widgets placed on it.
QWidget *page(QWidget *parent = nullptr)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("GalleryPage"));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#GalleryPage { background: %1; }").arg(ui::c(ui::Role::SurfaceCanvas).name()));
    return w;
}

// Adding to the layout makes the new widget the parent of each child, so the row owns them and
// they must be passed as fresh pointers. The stretch at the end takes the spare width and keeps
// the children at their own size on the left.
QWidget *row(std::initializer_list<QWidget *> widgets)
{
    auto *w = new QWidget;
    auto *layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *child : widgets)
        layout->addWidget(child);
    layout->addStretch();
    return w;
}

// Builds one page with the small controls in their variants and states. The unique_ptr owns the
// page alone; everything made with new inside gets a parent through the layouts and goes with it.
// widgets() finds controls here by their text and by their order, so renaming or moving them needs
// a look there.
std::unique_ptr<QWidget> controlsPage()
{
    using ui::Button;
    std::unique_ptr<QWidget> w(page());
    auto *column = new QVBoxLayout(w.get());
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *primary = new Button(QStringLiteral("保存"), Button::Variant::Primary);
    primary->setKbd(QStringLiteral("Ctrl+S"));
    auto *withIcon = new Button(QStringLiteral("复制"), Button::Variant::Default);
    withIcon->setLeadingIcon(IconFactory::Copy);
    auto *disabled = new Button(QStringLiteral("禁用"), Button::Variant::Default);
    // The disabled button still has to show its text: blankTexts() goes by visibility and does not
    // skip disabled widgets.
    disabled->setEnabled(false);
    column->addWidget(row({primary, withIcon, new Button(QStringLiteral("取消"), Button::Variant::Ghost),
                           new Button(QStringLiteral("删除"), Button::Variant::Danger),
                           new Button(QStringLiteral("全部清空"), Button::Variant::DangerSolid),
                           new Button(QStringLiteral("已连接"), Button::Variant::SuccessSolid), disabled}));
    auto *small = new Button(QStringLiteral("小"), Button::Variant::Default);
    small->setSizeVariant(Button::SizeVariant::Small);
    auto *large = new Button(QStringLiteral("大按钮"), Button::Variant::Primary);
    large->setSizeVariant(Button::SizeVariant::Large);
    auto *keyed = new Button(QStringLiteral("区域截图"), Button::Variant::Default);
    keyed->setKbd(QStringLiteral("F6"));
    column->addWidget(row({small, large, keyed, new ui::Kbd(QStringLiteral("Ctrl+Shift+A")),
                           new ui::Kbd(QStringLiteral("Esc"))}));

    auto *mcp = new ui::Pill(QStringLiteral("MCP 运行中"), ui::Tone::Success);
    mcp->setLeadingIcon(IconFactory::Plug);
    column->addWidget(row({new ui::Pill(QStringLiteral("中性")), mcp, new ui::Pill(QStringLiteral("品牌"), ui::Tone::Brand),
                           new ui::Pill(QStringLiteral("警告"), ui::Tone::Warning),
                           new ui::Pill(QStringLiteral("危险"), ui::Tone::Danger),
                           new ui::Pill(QStringLiteral("信息"), ui::Tone::Info),
                           new ui::Pill(QStringLiteral("AI"), ui::Tone::Ai)}));
    column->addWidget(row({new ui::Badge(QStringLiteral("PNG")), new ui::Badge(QStringLiteral("品牌"), ui::Tone::Brand),
                           new ui::Badge(QStringLiteral("成功"), ui::Tone::Success),
                           new ui::Badge(QStringLiteral("警告"), ui::Tone::Warning),
                           new ui::Badge(QStringLiteral("危险"), ui::Tone::Danger),
                           new ui::Badge(QStringLiteral("信息"), ui::Tone::Info),
                           new ui::Badge(QStringLiteral("AI"), ui::Tone::Ai)}));

    auto *on = new ui::Switch;
    on->setChecked(true);
    auto *offDisabled = new ui::Switch;
    offDisabled->setEnabled(false);
    auto *segment = new ui::Segment;
    segment->addItem(QStringLiteral("列表"), IconFactory::ListView);
    segment->addItem(QStringLiteral("网格"), IconFactory::GridView);
    segment->addItem(QStringLiteral("时间线"));
    // The middle item is chosen, so the picture shows a selected item with an unselected neighbour
    // on each side.
    segment->setCurrentIndex(1);
    auto *meter = new ui::LevelMeter;
    meter->setActive(true);
    meter->setLevel(0.72);
    auto *idle = new ui::LevelMeter;
    // The order is relied upon: findChildren() returns children in the order they were added to
    // the row, and widgets() takes the first switch as the one that is off and the second as the
    // one that is on. That `on` was constructed earlier does not matter.
    column->addWidget(row({new ui::Switch, on, offDisabled, segment, meter, idle}));

    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("PNG"), QStringLiteral("JPG")});
    combo->setStyleSheet(ui::comboArrowQss({}) + QStringLiteral("QComboBox{padding:4px 8px;}"));
    auto *spin = new QSpinBox;
    spin->setValue(90);
    spin->setStyleSheet(ui::spinArrowQss({}));
    auto *pill = new ui::TitlebarPill;
    pill->setFixedWidth(140);
    pill->setAccent(ui::c(ui::Role::Info), false);
    // The three pills differ in state: active with 45% filled, paused with 70% filled and strong
    // emphasis, and one left as constructed at the end of the row.
    pill->setProgressFill(ui::TitlebarPill::Fill::Active, 0.45);
    auto *paused = new ui::TitlebarPill;
    paused->setFixedWidth(140);
    paused->setAccent(ui::c(ui::Role::Warning), false);
    paused->setEmphasis(ui::TitlebarPill::Emphasis::Strong);
    paused->setProgressFill(ui::TitlebarPill::Fill::Paused, 0.7);
    column->addWidget(row({combo, spin, pill, paused, new ui::TitlebarPill}));
    w->resize(900, 300);
    return w;
}

// Builds the page with the larger pieces: title bars, cards, banners, form rows, wrapping tags and
// the empty state. Ownership works as in controlsPage(): the returned pointer holds the page and
// the page holds the rest.
std::unique_ptr<QWidget> panelsPage()
{
    std::unique_ptr<QWidget> w(page());
    auto *column = new QVBoxLayout(w.get());
    // The column has no side margins so that the two title bars reach the page's edges. The nested
    // `body` layout adds the 16 pixels at each side for everything below them.
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(12);

    auto *bar = new ui::TitleBar;
    bar->setTitle(QStringLiteral("设置"));
    bar->setSubtitle(QStringLiteral("v3.9.5"));
    bar->setLogo(IconFactory::appLogo(20));
    column->addWidget(bar);
    auto *shell = new ui::TitleBar;
    shell->setShellMode(true);
    shell->setTitle(QStringLiteral("Vorpix 控制中心"));
    shell->addTrailing(new ui::Pill(QStringLiteral("有更新"), ui::Tone::Brand));
    column->addWidget(shell);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 0, 16, 0);
    body->setSpacing(12);
    column->addLayout(body);

    auto *cards = new QHBoxLayout;
    const std::pair<ui::Card::Accent, QString> accents[] = {
        {ui::Card::Accent::None, QStringLiteral("普通")}, {ui::Card::Accent::Brand, QStringLiteral("品牌")},
        {ui::Card::Accent::Danger, QStringLiteral("危险")}, {ui::Card::Accent::Ai, QStringLiteral("AI")}};
    for (const auto &[accent, name] : accents) {
        auto *card = new ui::Card;
        card->setAccent(accent);
        // The brand card puts its subtitle in the trailing place and the other three below the
        // title, so both placements of the head note appear in one picture.
        card->setHeader(name + QStringLiteral("卡片"), QStringLiteral("副标题说明"),
                        accent == ui::Card::Accent::Brand ? ui::Card::HeadNote::Trailing : ui::Card::HeadNote::Below);
        card->body()->addWidget(new QLabel(QStringLiteral("卡片内容")));
        cards->addWidget(card);
    }
    body->addLayout(cards);

    const std::pair<ui::Banner::Kind, QString> kinds[] = {
        {ui::Banner::Kind::Info, QStringLiteral("信息")}, {ui::Banner::Kind::Success, QStringLiteral("成功")},
        {ui::Banner::Kind::Warning, QStringLiteral("警告")}, {ui::Banner::Kind::Danger, QStringLiteral("危险")},
        {ui::Banner::Kind::Ai, QStringLiteral("AI")}};
    for (const auto &[kind, name] : kinds) {
        auto *banner = new ui::Banner(kind);
        banner->setTitle(name + QStringLiteral("提示"));
        // The text is longer than one line, which makes a banner that widens its window instead of
        // wrapping visible in the picture.
        banner->setText(QStringLiteral("这是一段较长的说明文字，用来看换行和行宽限制是否正常工作，"
                                       "文字超过一行时应在文本列内折行而不是撑宽窗口。"));
        // One of the five banners carries a button, so the layouts with and without an action
        // stand next to each other.
        if (kind == ui::Banner::Kind::Warning)
            banner->addAction(new ui::Button(QStringLiteral("去设置"), ui::Button::Variant::Default));
        body->addWidget(banner);
    }

    auto *form = new ui::FormRow(QStringLiteral("截图后复制到剪贴板"), QStringLiteral("关闭后只保存文件，不占用剪贴板"));
    form->addControl(new ui::Switch);
    body->addWidget(form);
    auto *highlighted = new ui::FormRow(QStringLiteral("保存格式"), QString());
    highlighted->setHighlighted(true);
    auto *segment = new ui::Segment;
    segment->addItem(QStringLiteral("PNG"));
    segment->addItem(QStringLiteral("JPG"));
    highlighted->addControl(segment);
    body->addWidget(highlighted);

    auto *tags = new QWidget;
    auto *flow = new ui::FlowLayout(tags, 0, 8, 8);
    for (const char *tag : {"截图", "标注", "钉图", "录屏", "文字识别", "翻译", "历史", "AI 对话", "工作流", "MCP"})
        flow->addWidget(new ui::Badge(QString::fromUtf8(tag), ui::Tone::Info));
    // The fixed width is far less than the page's, so the ten tags have to break over several
    // lines and the flow layout's spacing in both directions can be seen.
    tags->setFixedWidth(300);
    body->addWidget(tags);

    auto *empty = new ui::Empty;
    empty->setIcon(IconFactory::Images);
    empty->setTitle(QStringLiteral("还没有截图"));
    empty->setText(QStringLiteral("按 F6 截取屏幕区域，截图会出现在这里。"));
    empty->setFootnote(QStringLiteral("历史保存在本机，不会上传。"));
    empty->addAction(new ui::Button(QStringLiteral("立即截图"), ui::Button::Variant::Primary));
    body->addWidget(empty);
    w->resize(900, 1200);
    return w;
}

} // namespace

// Apart from logo(), each test runs once per theme through its _data function. It sets the theme
// before it builds a widget, because colours may be read during construction, as page() does. The
// stores, the configuration, the recorder, the player and the isolated desktop are single
// instances that live through all rows, so a test either tolerates what an earlier row left or
// puts it back.
class TestGallery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs X_data() before X() and then X() once per row. The other theme tests call this
    // function from their own _data slot, which fills that test's own table with the same two
    // rows; each reads the value with QFETCH under the column name "dark".
    void icons_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void icons()
    {
        QFETCH(bool, dark);
        test::useTheme(dark);
        // The sheet follows the enum's meta-object, so a kind added to the enum gets its cell and
        // its check without a change here.
        const QMetaEnum meta = QMetaEnum::fromType<IconFactory::Kind>();
        const int columns = 10;
        const int cell = 56;
        // Integer division rounded up: 41 kinds would give (41 + 9) / 10 = 5 rows, the last with a
        // single icon. Plain division would cut off an unfinished last row.
        const int rows = (meta.keyCount() + columns - 1) / columns;
        // Two grids of ten 56-pixel columns stand side by side with 16 pixels between them, 1136
        // pixels in all. The left grid shows the icons that make() gives and the right one the
        // painted forms.
        QPixmap sheet(columns * cell * 2 + 16, rows * cell + 8);
        sheet.fill(ui::c(ui::Role::SurfaceBase));
        QPainter p(&sheet);
        QFont font = p.font();
        font.setPixelSize(8);
        p.setFont(font);
        for (int i = 0; i < meta.keyCount(); ++i) {
            // meta.value(i) turns the position in the enum into its value. The two need not be
            // equal, so `i` is used for the cell and never as the kind itself.
            const auto kind = IconFactory::Kind(meta.value(i));
            // Cell number 23 is column 3 of row 2 and starts at (168, 112). The 28-pixel icon is
            // set in by 14 on the left, which centres it in the 56-pixel cell, and the name goes
            // below it from y + 34.
            const QPoint at((i % columns) * cell, (i / columns) * cell);
            IconFactory::make(kind, ui::c(ui::Role::TextPrimary)).paint(&p, QRect(at + QPoint(14, 4), QSize(28, 28)));
            p.setPen(ui::c(ui::Role::TextSecondary));
            p.drawText(QRect(at + QPoint(0, 34), QSize(cell, 16)), Qt::AlignCenter,
                       QString::fromLatin1(meta.key(i)));
            // Beside it, the painted form the kind falls back to.
            QPainter *painter = &p;
            // The transformations below add up on the painter, so they are undone by restore()
            // after each icon; otherwise the next cell would be shifted and enlarged by this
            // one's.
            painter->save();
            painter->translate(columns * cell + 16 + at.x() + 14, at.y() + 4);
            painter->setRenderHint(QPainter::Antialiasing);
            // This maps a drawing 24 units wide onto the 28-pixel square. The next three calls
            // enlarge it by 1.125 about its centre (12, 12), not about its corner: the full 24
            // units become 31.5 pixels, reaching 1.75 pixels past the square on each side.
            painter->scale(28 / 24.0, 28 / 24.0);
            painter->translate(12, 12);
            painter->scale(1.125, 1.125);
            painter->translate(-12, -12);
            IconFactory::drawKind_(*painter, kind, ui::c(ui::Role::BrandText));
            painter->restore();
        }
        // The painter has to let go of the pixmap before it is saved and read back below.
        p.end();
        QVERIFY(savePicture(sheet, QStringLiteral("icons"), dark));
        // Every kind's icon draws something: its 28 × 28 square is not plain background.
        const QImage drawn = sheet.toImage().convertToFormat(QImage::Format_RGB32);
        // Alpha is masked off here and in the comparison below, so only the three colour channels
        // decide what counts as drawn.
        const QRgb background = ui::c(ui::Role::SurfaceBase).rgb() & 0xffffff;
        for (int i = 0; i < meta.keyCount(); ++i) {
            // The offsets (14, 4) must stay equal to those used when painting, or the square that
            // is counted would miss the icon. The sheet is a plain pixmap of ratio 1, so painter
            // coordinates are pixel positions.
            const QPoint at((i % columns) * cell + 14, (i / columns) * cell + 4);
            int ink = 0;
            for (int y = 0; y < 28; ++y)
                for (int x = 0; x < 28; ++x)
                    ink += (drawn.pixel(at + QPoint(x, y)) & 0xffffff) != background;
            // Ten of the square's 784 pixels are enough: the check catches an icon that comes out
            // empty, not one that is drawn wrongly. It covers the left grid; the painted forms on
            // the right are there to be looked at.
            QVERIFY2(ink >= 10, meta.key(i));
        }
    }

    void widgets_data() { icons_data(); }
    // Every text of the kit's widgets shows; filled buttons show their fill (not the
    // page behind them) and the danger one its red; a switch that is on looks unlike
    // one that is off.
    void widgets()
    {
        QFETCH(bool, dark);
        test::useTheme(dark);
        const std::unique_ptr<QWidget> controls = controlsPage();
        QPixmap picture;
        QVERIFY(shoot(controls.get(), QStringLiteral("controls"), dark, &picture));
        QStringList blank = blankTexts(picture, controls.get());
        QVERIFY2(blank.isEmpty(), qPrintable(blank.join(QStringLiteral(", "))));
        // Finds a button by its text and cuts it out of the picture taken above. `picture` is
        // captured by reference and reused for the panels page further down, so this must not be
        // called after that second shoot().
        const auto button = [&](const QString &text) {
            for (ui::Button *b : controls->findChildren<ui::Button *>())
                if (b->text() == text)
                    return partOf(picture, controls.get(), b);
            return QImage();
        };
        const QColor canvas = ui::c(ui::Role::SurfaceCanvas);
        for (const QString &filled : {QStringLiteral("保存"), QStringLiteral("全部清空"), QStringLiteral("已连接")})
            QVERIFY2(shareNear(button(filled), canvas) < 0.3, qPrintable(filled));
        // A good part of a solid button is text, rounded corners and border, so 30% in the danger
        // colour is asked for and not all of it. The message prints the share that was measured.
        QVERIFY2(shareNear(button(QStringLiteral("全部清空")), ui::c(ui::Role::Danger)) > 0.3,
                 qPrintable(QString::number(shareNear(button(QStringLiteral("全部清空")), ui::c(ui::Role::Danger)))));
        const QList<ui::Switch *> switches = controls->findChildren<ui::Switch *>();
        // The size is tested first, so the two index accesses are not reached with fewer than two
        // switches. The checked states confirm the order in which controlsPage() placed them.
        QVERIFY(switches.size() >= 2 && !switches[0]->isChecked() && switches[1]->isChecked());
        // Two images are compared pixel by pixel, so any visible difference is enough, whatever
        // colours the theme gives the two states.
        QVERIFY(partOf(picture, controls.get(), switches[0]) != partOf(picture, controls.get(), switches[1]));

        // Every button's text reads on its fill, the orange and the solid ones too.
        QStringList buttonTexts;
        // The key hint drawn in a button is listed beside its caption, because it is a text of its
        // own on the same fill.
        for (ui::Button *b : controls->findChildren<ui::Button *>())
            buttonTexts << b->text() << b->kbd();
        const QStringList faint = test::contrast::lowContrastTexts(controls.get(), QStringLiteral("buttons"), buttonTexts);
        QVERIFY2(faint.isEmpty(), qUtf8Printable(faint.join(u'\n')));

        const std::unique_ptr<QWidget> panels = panelsPage();
        QVERIFY(shoot(panels.get(), QStringLiteral("panels"), dark, &picture));
        blank = blankTexts(picture, panels.get());
        QVERIFY2(blank.isEmpty(), qPrintable(blank.join(QStringLiteral(", "))));
    }

    void dialogs_data() { icons_data(); }
    void dialogs()
    {
        QFETCH(bool, dark);
        test::useTheme(dark);
        // The message boxes show their title, text and buttons; the critical one's sign
        // is in the danger colour.
        VorpixMessageBox question(nullptr, VorpixMessageBox::Question, QStringLiteral("删除截图"),
                                  QStringLiteral("确定要删除这 3 张截图吗？文件会移到回收站。"), QStringLiteral("删除"),
                                  QStringLiteral("取消"));
        QPixmap picture;
        // The box is shown through shoot() and not with exec(), which would start its own event
        // loop and wait for an answer that nobody gives here.
        QVERIFY(shoot(&question, QStringLiteral("messagebox-question"), dark, &picture));
        QStringList blank = blankTexts(picture, &question);
        QVERIFY2(blank.isEmpty(), qPrintable(blank.join(QStringLiteral(", "))));
        QStringList faint = test::contrast::lowContrastTexts(&question, QStringLiteral("question"));
        QVERIFY2(faint.isEmpty(), qUtf8Printable(faint.join(u'\n')));
        VorpixMessageBox critical(nullptr, VorpixMessageBox::Critical, QStringLiteral("Vorpix"),
                                  QStringLiteral("当前系统没有可用的托盘区,Vorpix 无法在后台运行。"), QString(), QString());
        QVERIFY(shoot(&critical, QStringLiteral("messagebox-critical"), dark, &picture));
        blank = blankTexts(picture, &critical);
        QVERIFY2(blank.isEmpty(), qPrintable(blank.join(QStringLiteral(", "))));
        const QLabel *sign = critical.findChild<QLabel *>(QStringLiteral("MsgKindIcon"));
        QVERIFY(sign);
        // The sign is counted by hue because the soft edges of a small icon blend with the
        // background and an exact match would miss them. Twenty pixels are enough to tell a red
        // sign from a missing or grey one.
        const int red = pixelsOfHue(partOf(picture, &critical, sign), ui::c(ui::Role::Danger));
        QVERIFY2(red >= 20, qPrintable(QString::number(red)));
        // The picker's preview shows the colour it was opened with.
        ColorPickerDialog picker(QColor(0xF0, 0x7A, 0x1F, 200), nullptr, QString(), true);
        QVERIFY(shoot(&picker, QStringLiteral("colorpicker"), dark, &picture));
        // The colour has an alpha of 200, so it may appear mixed with what lies behind it; the hue
        // allows for that better than an exact value. The count runs over the whole dialog and
        // asks for 30 × 150 = 4500 pixels, an area and not just a thin mark.
        const int orange = pixelsOfHue(picture.toImage().convertToFormat(QImage::Format_RGB32), QColor(0xF0, 0x7A, 0x1F));
        QVERIFY2(orange >= 30 * 150, qPrintable(QString::number(orange)));
        faint = test::contrast::lowContrastTexts(&picker, QStringLiteral("colour picker"));
        QVERIFY2(faint.isEmpty(), qUtf8Printable(faint.join(u'\n')));
        IntentDialog intent;
        QVERIFY(shoot(&intent, QStringLiteral("intent"), dark, &picture));
        blank = blankTexts(picture, &intent);
        QVERIFY2(blank.isEmpty(), qPrintable(blank.join(QStringLiteral(", "))));
        faint = test::contrast::lowContrastTexts(&critical, QStringLiteral("critical"))
                + test::contrast::lowContrastTexts(&intent, QStringLiteral("intent"));
        QVERIFY2(faint.isEmpty(), qUtf8Printable(faint.join(u'\n')));
    }

    // The windows the settings page opens from under its own style sheet: the local-data
    // wipe's question (Qt's input dialog) and the ZIP export's file dialog (Qt's own).
    // Each reads as its theme and every text in it can be read.
    void settingsDialogs_data()
    {
        // This table has a second column and so does not use icons_data(). The opener is the
        // accessible name of the button on the privacy tab that opens the window; two openers in
        // two themes give four rows.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("opener");
        for (const bool dark : {false, true}) {
            QTest::addRow("wipe, %s", qPrintable(themeName(dark))) << dark << QStringLiteral("privacy-wipe-all");
            QTest::addRow("ZIP export, %s", qPrintable(themeName(dark))) << dark << QStringLiteral("privacy-export-zip");
        }
    }
    void settingsDialogs()
    {
        QFETCH(bool, dark);
        QFETCH(QString, opener);
        test::useTheme(dark);
        // The export asks for a file only when there is something to export.
        StorageService &store = StorageService::instance();
        QVERIFY(store.initialize());
        // Each of the four rows writes the same file again and adds a record to the store, which
        // lives on between rows. A test that uses the store later has to expect captures it did
        // not add.
        const QString shot = QDir(Application::dataPath()).filePath(QStringLiteral("Vorpix_Region_gallery.png"));
        QPixmap image(320, 200);
        image.fill(QColor(0x35, 0x61, 0x8E));
        QVERIFY(image.save(shot));
        QVERIFY(store.insertShot(image, shot, QString(), ConfigManager::categoryToken(ConfigManager::Screenshot)) > 0);

        SettingsPanel panel;
        panel.resize(1180, 900);
        panel.show();
        panel.showTab(SettingsPanel::Privacy);
        QAbstractButton *button = nullptr;
        // The button is found by its accessible name, which does not change with the language of
        // its caption. It has to keep that name for this test to find it.
        for (QAbstractButton *b : panel.findChildren<QAbstractButton *>()) {
            if (b->accessibleName() == opener)
                button = b;
        }
        QVERIFY2(button, qPrintable(opener));
        QStringList faint;
        QPixmap picture;
        // The first function opens the window and the second reads it, telling by its result
        // whether it is satisfied. Each reading replaces `faint`, so the last one counts. The
        // picture is taken when nothing is faint or when `last` says that no further try follows,
        // so a failing run also leaves a picture.
        const bool shown = test::readNextWindow([button] { button->click(); }, [&](QWidget *window, bool last) {
            faint = test::contrast::lowContrastTexts(window, opener);
            if (faint.isEmpty() || last)
                picture = window->grab();
            return faint.isEmpty();
        });
        QVERIFY2(shown, "no window opened");
        // Saving comes before the contrast check, which ends the test on failure; the other way
        // round there would be no picture of the window that failed.
        QVERIFY(savePicture(picture, QStringLiteral("settings-") + opener, dark));
        QVERIFY2(faint.isEmpty(), qUtf8Printable(faint.join(u'\n')));
    }

    void notices_data() { icons_data(); }
    void notices()
    {
        QFETCH(bool, dark);
        test::useTheme(dark);
        // Each notify call is followed directly by a grab of current(), so every picture belongs
        // to the notice just raised and is taken before the next one is.
        ToastNotification::notify(QStringLiteral("截图已保存"), QStringLiteral("/home/user/Pictures/Vorpix/截图.png"), 0);
        QVERIFY(savePicture(ToastNotification::current()->grab(), QStringLiteral("toast-persistent"), dark));
        // One flat colour stays exactly the same when the picture is scaled down, which lets
        // pixelsOf() find the thumbnail in the grab. 1920 × 1080 divided by 30 is 64 × 36; the
        // check asks for 60 × 30 = 1800 of those 2304 pixels and so leaves room for a border and
        // rounded corners.
        QPixmap shot(1920, 1080);
        shot.fill(QColor(0x35, 0x61, 0x8E));
        ToastNotification::notifyThumbnail(QStringLiteral("截图已复制"), shot, [] {}, [] {});
        const QPixmap thumbnailToast = ToastNotification::current()->grab();
        QVERIFY(savePicture(thumbnailToast, QStringLiteral("toast-thumbnail"), dark));
        // The thumbnail of the 16:9 capture shows (64 × 36 at most, its inside at least).
        QVERIFY2(pixelsOf(thumbnailToast, QColor(0x35, 0x61, 0x8E)) >= 60 * 30,
                 qPrintable(QString::number(pixelsOf(thumbnailToast, QColor(0x35, 0x61, 0x8E)))));
        ToastNotification::notifyCopied(QStringLiteral("Hello, Vorpix\n第二行"));
        QVERIFY(savePicture(ToastNotification::current()->grab(), QStringLiteral("toast-copied"), dark));
        ToastNotification::current()->close();

        AiActionOverlay overlay;
        // The result is marked on the action being shown, so showAction() has to come before
        // markResult().
        overlay.showAction(QRect(120, 120, 160, 40), QStringLiteral("点击"), QStringLiteral("「保存」按钮"));
        overlay.markResult(true, QStringLiteral("已完成"));
        // The marker of an AI action looks the same in both themes.
        QVERIFY(savePicture(overlay.grab(), QStringLiteral("action-overlay"), dark, false));
    }

    // The hub at its first size on a 1920 × 1040 desktop: the start page with
    // captures, and the pins page with three pins and a saved session.
    void hub_data() { icons_data(); }
    void hub()
    {
        QFETCH(bool, dark);
        test::useTheme(dark);
        ControlCenter hub;
        hub.resize(ControlCenter::initialSizeFor(QSize(1920, 1040)));
        QList<ControlCenter::RecentItem> recent;
        // The tints differ clearly from each other because the checks below recognise each capture
        // by its exact colour. The first three are used again for the pins, so changing one
        // affects both pages.
        const QColor tints[] = {QColor(0x35, 0x61, 0x8E), QColor(0xC7, 0x75, 0x2C), QColor(0x16, 0x7C, 0x3C),
                                QColor(0x7A, 0x4C, 0xA8), QColor(0x9B, 0x91, 0x84)};
        // `tags`, `tagTexts` and `tints` are read with the same index, so each needs an entry for
        // all five items: item 1 is the AI capture, item 2 the recording and item 3 the favourite.
        const ControlCenter::TagKind tags[] = {ControlCenter::TagKind::None, ControlCenter::TagKind::Ai,
                                               ControlCenter::TagKind::Recording, ControlCenter::TagKind::Favorite,
                                               ControlCenter::TagKind::None};
        const char *tagTexts[] = {"", "AI", "MP4", "已收藏", ""};
        for (int i = 0; i < 5; ++i) {
            QPixmap thumb(592, 444);
            thumb.fill(tints[i]);
            QPainter p(&thumb);
            p.setPen(QPen(Qt::white, 6));
            p.drawRect(60, 60, 300, 180);
            p.drawLine(60, 320, 520, 320);
            p.end();
            // The ages come out as 1, 8, 15, 22 and 29 minutes. The "8 分钟前" looked for further
            // down is item 1, so a change of this formula has to be followed there.
            recent.append({QStringLiteral("/tmp/Vorpix_Region_%1.png").arg(i),
                           QStringLiteral("Vorpix_Region_20261213_19%1512.png").arg(i), QStringLiteral("%1 分钟前").arg(i * 7 + 1),
                           QString::fromUtf8(tagTexts[i]), tags[i], thumb});
        }
        hub.setRecentItems(recent);
        // The hub is fed by hand with fixed texts and counts, not by the services behind them, so
        // the pictures stay comparable from run to run.
        hub.setLibrarySummary(QStringLiteral("42 张 · 18.3 MB"));
        hub.setNavBadge(ControlCenter::Page::History, QStringLiteral("42"));
        hub.setNavBadge(ControlCenter::Page::Pins, QStringLiteral("3"));
        hub.setAutomationState(true, 305);
        hub.setMcpSummary(ControlCenter::McpLink::None, QStringLiteral("还没有客户端接入 —— 点右上角「MCP 接入 →」一键写入"));
        hub.setSandboxState(false, QStringLiteral("未运行 —— AI 可在独立桌面操作，完全不碰你的键鼠"));
        hub.setWorkflowSummary(2, QStringLiteral("录一遍，以后一键重放"));
        hub.setRecordingHotkey(QStringLiteral("Ctrl+Alt+R"));
        hub.setHotkeySummary(QStringLiteral("14 个全局热键已注册"));
        hub.setPinSummary(QStringLiteral("3 个钉图在桌面上"));
        QPixmap start;
        QVERIFY(shoot(&hub, QStringLiteral("hub-start"), dark, &start));
        // The recent captures show as thumbnails: each tint is on the page. On a small
        // screen the page scrolls: the whole of it is read, not the part in sight.
        hub.show();
        QCoreApplication::processEvents();
        // The hub may hold several scroll areas; the visible one with the largest content is taken
        // as the page. isVisible() needs the hub to be on show, which is why it is shown again
        // after shoot() has hidden it.
        QScrollArea *page = nullptr;
        for (QScrollArea *area : hub.findChildren<QScrollArea *>()) {
            if (area->isVisible() && area->widget()
                && (!page || area->widget()->height() * area->widget()->width() > page->widget()->height() * page->widget()->width()))
                page = area;
        }
        QVERIFY(page);
        // Grabbing the content widget and not the scroll area paints the page at its full height,
        // including what is scrolled out of sight.
        const QPixmap wholePage = page->widget()->grab();
        hub.hide();
        for (const QColor &tint : tints)
            QVERIFY2(pixelsOf(wholePage, tint) >= 1000, qPrintable(tint.name()));
        // Every text of the page reads: the tags on their colours, the times under the
        // captures, the status line.
        hub.show();
        // The recent captures in sight, their tags and times with them.
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        // The scrolling has to be carried out before the texts are read, since readableTexts()
        // reports a text that was not painted.
        QCoreApplication::processEvents();
        // One text stands for each kind: the AI, recording and favourite tags, the time under a
        // capture and the status line set by setPinSummary(). Leaving one off the page fails the
        // test just as low contrast does.
        const QStringList faintStart = readableTexts(&hub, QStringLiteral("start page"),
                                                     {QStringLiteral("AI"), QStringLiteral("MP4"), QStringLiteral("已收藏"),
                                                      QStringLiteral("8 分钟前"), QStringLiteral("3 个钉图在桌面上")});
        QVERIFY2(faintStart.isEmpty(), qUtf8Printable(faintStart.join(u'\n')));

        auto *pins = new PinsPanel;
        QList<PinInfo> list;
        for (int i = 0; i < 3; ++i) {
            PinInfo info;
            info.id = quint64(i + 1);
            info.title = QStringLiteral("Vorpix_Region_%1.png").arg(i);
            info.source = QStringLiteral("区域截图");
            info.size = QSize(800, 450);
            // Zoom runs 100%, 150%, 200%. Pin 0 is an ordinary one on top, pin 1 is hidden and not
            // on top, and pin 2 lets clicks through and has a QR code, so the page shows each of
            // these states once.
            info.zoom = 1.0 + i * 0.5;
            info.screen = QStringLiteral("屏幕 1(1920 × 1080)");
            info.hidden = i == 1;
            info.clickThrough = i == 2;
            info.onTop = i != 1;
            info.hasQr = i == 2;
            QPixmap thumb(246, 138);
            thumb.fill(tints[i]);
            info.thumbnail = thumb;
            list.append(info);
        }
        pins->setPins(list);
        PinsPanel::SessionInfo session;
        session.count = 3;
        session.bytes = 1234567;
        session.lastSave = QDateTime(QDate(2026, 12, 13), QTime(19, 30, 5));
        session.dbPath = QStringLiteral("/home/user/.local/share/VorpixQt/Vorpix/history.db");
        pins->setSessionInfo(session);
        // The panel is put into its page before that page is shown. The summary then comes from
        // the same list the panel was given, so the two agree.
        hub.setPageWidget(ControlCenter::Page::Pins, pins);
        hub.showPage(ControlCenter::Page::Pins);
        hub.setPanelSummary(PinsPanel::summaryFor(list));
        QPixmap pinsPage;
        QVERIFY(shoot(&hub, QStringLiteral("hub-pins"), dark, &pinsPage));
        // The shown pins' thumbnails in their own colours (the hidden one is faded).
        for (int i : {0, 2})
            QVERIFY2(pixelsOf(pinsPage, tints[i]) >= 1000, qPrintable(tints[i].name()));
    }

    // The history page as a user meets it after a search: a capture with 305 characters
    // of recognised text is chosen. The text scrolls in its box; the window keeps its
    // first size (a 1920 × 1040 desktop's, as far as the screen holds it), with the item's
    // buttons and the status bar inside it; the next item, with a short text, has a short box.
    void history_data() { icons_data(); }
    void history()
    {
        QFETCH(bool, dark);
        test::useTheme(dark);
        StorageService &store = StorageService::instance();
        QVERIFY(store.initialize());
        // Adds a capture with its recognised text and gives its id, or -1 if writing the file,
        // inserting the record or storing the text failed. A single check for a positive id
        // therefore covers all three steps.
        const auto addShot = [&](const QString &name, const QString &text) {
            const QString path = QDir(Application::dataPath()).filePath(name);
            QPixmap image(640, 360);
            image.fill(QColor(0x35, 0x61, 0x8E));
            const qint64 id = image.save(path)
                                  ? store.insertShot(image, path, QString(), ConfigManager::categoryToken(ConfigManager::Screenshot))
                                  : -1;
            return id > 0 && store.setOcrText(id, text) ? id : -1;
        };
        // Text recognised in a table: many short lines.
        QString longText;
        // Row 3 reads "第 3 行 ¥37.50". The loop ends with row 22 at 314 characters, as whole lines
        // are added until 305 is reached, and truncate() then cuts the last line so that the
        // length is exactly 305.
        for (int row = 1; longText.size() < 305; ++row)
            longText += QStringLiteral("第 %1 行 ¥%2\n").arg(row).arg(row * 12.5, 0, 'f', 2);
        longText.truncate(305);
        const qint64 longId = addShot(QStringLiteral("Vorpix_Region_ocr_long.png"), longText);
        const qint64 shortId = addShot(QStringLiteral("Vorpix_Region_ocr_short.png"), QStringLiteral("发票 2026-12"));
        QVERIFY(longId > 0 && shortId > 0);

        ControlCenter hub;
        // As on a 1920 × 1040 desktop, within the screen the test runs on.
        const QSize first =
            ControlCenter::initialSizeFor(QSize(1920, 1040)).boundedTo(hub.screen()->availableGeometry().size());
        // `first` is the size all later checks compare with. A text box that asked for its full
        // height would raise the page's minimum size and make the window grow beyond it.
        hub.resize(first);
        auto *history = new HistoryPanel;
        history->setEmbedded(true);
        hub.setPageWidget(ControlCenter::Page::History, history);
        hub.showPage(ControlCenter::Page::History);
        hub.show();
        // The captures are looked up by id and not by count, because the store also holds those
        // added by other rows and tests. The check is repeated until both are listed, so the panel
        // may load its list after it is shown.
        const auto listed = [history](qint64 id) {
            const QList<ShotRecord> &records = history->listedRecords();
            return std::any_of(records.begin(), records.end(), [id](const ShotRecord &r) { return r.id == id; });
        };
        QTRY_VERIFY(listed(longId) && listed(shortId));
        // One round of layout can post further layout requests, for example when a box changes its
        // height and its parent has to follow. Three rounds let these work through, so that the
        // sizes read afterwards are the final ones.
        const auto settle = [] {
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
        };
        // What must stay inside the window: the item's buttons and the status bar.
        const auto outside = [&] {
            QStringList out;
            QList<QWidget *> kept;
            for (QPushButton *b : history->findChildren<QPushButton *>()) {
                const QString name = b->objectName();
                if (b->isVisibleTo(&hub) && (name == QLatin1String("PrimaryAction") || name == QLatin1String("GhostAction")
                                             || name == QLatin1String("DangerAction")))
                    kept << b;
            }
            // The status bar is added without a check. If it is not found, the null pointer stays
            // in the list and the loop below reports it as "no status bar", so its absence does
            // not pass unnoticed.
            kept << hub.findChild<QWidget *>(QStringLiteral("HubStatusBar"));
            for (QWidget *w : std::as_const(kept)) {
                // The whole rectangle of a widget, mapped into the hub, has to lie within the hub;
                // a button cut off at the edge counts as outside. The null test comes first and
                // guards the mapping.
                if (!w || !hub.rect().contains(QRect(w->mapTo(&hub, QPoint(0, 0)), w->size())))
                    out << (w ? (w->objectName() + u' ' + (qobject_cast<QPushButton *>(w) ? qobject_cast<QPushButton *>(w)->text() : QString()))
                              : QStringLiteral("no status bar"));
            }
            return out;
        };

        history->selectId(longId);
        settle();
        // The picture is saved before the size and place checks, so that a page that has grown too
        // large can be looked at.
        QVERIFY(savePicture(hub.grab(), QStringLiteral("hub-history-long-text"), dark));
        QVERIFY2(hub.size() == first, qPrintable(QStringLiteral("%1×%2").arg(hub.width()).arg(hub.height())));
        QStringList out = outside();
        QVERIFY2(out.isEmpty(), qPrintable(out.join(QStringLiteral(", "))));
        auto *box = history->findChild<QAbstractScrollArea *>(QStringLiteral("OcrBox"));
        QVERIFY2(box, "the recognised text has no box of its own");
        // A scroll bar's maximum above 0 means that the content is taller than the view. Together
        // with the unchanged window size this shows that the text scrolls in its box and does not
        // stretch the page.
        QVERIFY2(box->verticalScrollBar()->maximum() > 0, "the long text does not scroll in its box");
        const int longBox = box->height();

        // The `box` found above is used again after this, so the panel has to keep the same widget
        // for the text when another item is chosen. The shorter height and a scroll range of 0
        // then show that the box follows its text in both directions.
        history->selectId(shortId);
        settle();
        QVERIFY2(hub.size() == first, qPrintable(QStringLiteral("%1×%2").arg(hub.width()).arg(hub.height())));
        QVERIFY2(box->height() < longBox, qPrintable(QStringLiteral("%1 after %2").arg(box->height()).arg(longBox)));
        QCOMPARE(box->verticalScrollBar()->maximum(), 0);
        out = outside();
        QVERIFY2(out.isEmpty(), qPrintable(out.join(QStringLiteral(", "))));
    }

    // The isolated-desktop page stopped, and running with one program on the desktop.
    // The AI chat: its empty state (with the key banner, no key being set), a turn that
    // asks for computer control, and the render dump's sample conversation.
    void aiChat_data() { icons_data(); }
    void aiChat()
    {
        QFETCH(bool, dark);
        test::useTheme(dark);
        AiChatDialog chat;
        chat.resize(1200, 780);
        chat.openEmpty();
        // What a user sees first: the suggestions, and the banner while no key is set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Widgets released with deleteLater() remain children until their DeferredDelete event is
        // delivered, and findChildren() would count them. The flush just above makes the exact
        // counts of one banner and six suggestions dependable.
        const QList<QWidget *> banners = chat.findChildren<QWidget *>(QStringLiteral("PermBanner"));
        QCOMPARE(banners.size(), 1);
        // The dialog has not been shown yet, so visibility is asked relative to it.
        QVERIFY(banners.first()->isVisibleTo(&chat));
        QCOMPARE(chat.findChildren<QPushButton *>(QStringLiteral("SuggestionCard")).size(), 6);
        QVERIFY(shoot(&chat, QStringLiteral("aichat-empty"), dark));

        TurnCard *card = nullptr;
        chat.buildProbeStateForDump();
        QCoreApplication::processEvents();
        // The loop keeps the last card found. The checks that follow expect it to be the one that
        // waits for the user's permission.
        for (TurnCard *c : chat.findChildren<TurnCard *>())
            card = c;
        QVERIFY(card);
        // The dump's checks: an avatar, a card and its authorisation box.
        QVERIFY(!chat.findChildren<QLabel *>(QStringLiteral("MsgAvatar")).isEmpty());
        QCOMPARE(card->findChildren<QFrame *>(QStringLiteral("TurnAuth")).size(), 1);
        QCOMPARE(card->property("state").toString(), QStringLiteral("waiting"));
        QVERIFY(shoot(&chat, QStringLiteral("aichat-dump"), dark));

        // The card alone, as wide as in the window: the refused step and the box below it.
        card->setFixedWidth(900);
        // The card is still a child of the chat window, which shoot() has hidden. grab() paints a
        // widget by itself, so the card can be pictured alone at its new width.
        QVERIFY(shoot(card, QStringLiteral("aichat-turn-auth"), dark));
    }

    void sandbox_data() { icons_data(); }
    void sandbox()
    {
        QFETCH(bool, dark);
        test::useTheme(dark);
        ControlCenter hub;
        hub.resize(ControlCenter::initialSizeFor(QSize(1920, 1040)));
        auto *page = new SandboxPanel;
        // The panel reports its summary by signal and the hub shows it. The connection is made
        // before the page is shown, so that no report from then on is lost.
        QObject::connect(page, &SandboxPanel::summaryChanged, &hub, &ControlCenter::setPanelSummary);
        hub.setPageWidget(ControlCenter::Page::Sandbox, page);
        hub.showPage(ControlCenter::Page::Sandbox);
        QPixmap stopped;
        QVERIFY(shoot(&hub, QStringLiteral("hub-sandbox-stopped"), dark, &stopped));
        const QColor program(0x35, 0x61, 0x8e);
        // This is the baseline for the later check: the colour that the program's window will have
        // is hardly present while nothing runs, so the 2000 pixels found afterwards must come from
        // that window.
        QVERIFY(pixelsOf(stopped, program) < 100);
        // Every text of the page reads, its notes among them.
        QStringList faint = test::contrast::lowContrastTexts(page, QStringLiteral("isolated desktop, stopped"));
        QVERIFY2(faint.isEmpty(), qUtf8Printable(faint.join(u'\n')));

        HiddenDesktopService &desk = HiddenDesktopService::instance();
        QString err;
        QVERIFY2(desk.start(&err), qPrintable(err));
        // The started helper program opens a window with the given title, filled with #35618e.
        // That is the same colour as `program` above, and the two have to be changed together.
        QVERIFY2(desk.launchAppSync(QStringLiteral(VORPIX_DESKPEER),
                                    {QStringLiteral("--title"), QStringLiteral("演示窗口 — 隔离桌面"), QStringLiteral("--color"),
                                     QStringLiteral("#35618e")},
                                    &err),
                 qPrintable(err));
        // The launch returning does not mean that the window is there yet, so the list is polled,
        // with the time limit scaled for slow machines.
        QTRY_VERIFY_WITH_TIMEOUT(!desk.listWindowsSync().isEmpty(), test::scaledMs(30000));
        hub.show();
        // The comma expression refreshes the list on every try and then uses only previewIsLive()
        // as the result. Without the refresh inside it, the loop would keep asking about an old
        // state.
        QTRY_VERIFY_WITH_TIMEOUT((page->refreshWindows(), page->previewIsLive()), test::scaledMs(10000));
        QPixmap running;
        QVERIFY(shoot(&hub, QStringLiteral("hub-sandbox"), dark, &running));
        // The program's window shows in the preview.
        QVERIFY2(pixelsOf(running, program) >= 2000, qPrintable(QString::number(pixelsOf(running, program))));
        faint = test::contrast::lowContrastTexts(page, QStringLiteral("isolated desktop, running"));
        QVERIFY2(faint.isEmpty(), qUtf8Printable(faint.join(u'\n')));
        // The service is a single instance, and the next theme's row begins with a picture of the
        // stopped page, so the desktop is taken down here.
        desk.stop();
    }

    // The settings page at each of its groups. Each picture shows the group's head at
    // the top of the page (or the page's end for the last groups) on the theme's canvas.
    void settings_data() { icons_data(); }
    void settings()
    {
        QFETCH(bool, dark);
        test::useTheme(dark);
        app::installAiCards(); // the AI group with its two cards, as the hub builds it
        SettingsPanel panel;
        panel.resize(1180, 900);
        // The panel is shown before anything is measured, because the scroll range and the
        // positions of the groups come from its layout.
        panel.show();
        QScrollBar *bar = panel.scrollArea()->verticalScrollBar();
        QWidget *content = panel.scrollArea()->widget();
        for (int group = 0; group < SettingsPanel::tabSpecs().size(); ++group) {
            panel.showTab(group);
            // The bar cannot go past its end, so the target is the smaller value: with a head at
            // 5200 and a maximum of 4700 the page stops at 4700 and the head stays below the top.
            const int target = std::min(bar->maximum(), panel.groupHead(group)->mapTo(content, QPoint(0, 0)).y());
            // The position is awaited and not read once, which allows for scrolling that takes
            // some time. The current group must match as well, also for the last groups, whose
            // heads cannot reach the top.
            QTRY_COMPARE(bar->value(), target);
            QTRY_COMPARE(panel.currentGroup(), group);
            const QPixmap shot = panel.grab();
            // The navigation column is drawn on the theme's canvas.
            QCOMPARE(shot.toImage().pixelColor(4, shot.height() / 2).rgb(), ui::c(ui::Role::SheetCanvas).rgb());
            QVERIFY(savePicture(shot, QStringLiteral("settings-%1").arg(QLatin1String(SettingsPanel::tabSpecs()[group].key)),
                                dark));
        }
    }

    // The workflow page idle with three workflows, while the user records and while a
    // replay runs, and the recording badge.
    void workflow_data() { icons_data(); }
    void workflow()
    {
        QFETCH(bool, dark);
        test::useTheme(dark);
        WorkflowStore &store = WorkflowStore::instance();
        // The order of the two calls matters: with && the workflow store is set up only after the
        // storage service has succeeded.
        QVERIFY(StorageService::instance().initialize() && store.initialize());
        // The store lives through both theme rows. Adding the samples again in the second row
        // would give six workflows and break the count of three checked below.
        if (store.count() == 0) {
            // Stand-ins for the two tools the replay below runs.
            for (const char *name : {"activate_window", "wait_for_ui_idle"}) {
                // The handler answers at once and does nothing, so the replay runs without a real
                // window to activate or wait for.
                ToolSpec tool;
                tool.name = QString::fromLatin1(name);
                tool.inputSchema = mcptools::schemaNoProps();
                tool.handler = [](const QJsonObject &) { return mcptools::mcpOkText(QStringLiteral("ok")); };
                McpToolDispatcher::instance().registerTool(tool);
            }
            const auto add = [&](const QString &name, const QString &hotkey, const QList<QPair<QString, QJsonObject>> &steps) {
                WorkflowRecord r;
                r.name = name;
                r.hotkey = hotkey;
                // The steps given as tool and arguments become records whose other fields stay at
                // zero or empty.
                for (const auto &[tool, args] : steps)
                    r.steps.append(WorkflowStep{tool, args, 0, 0, {}, {}});
                // On failure QVERIFY returns from this lambda alone and marks the test as failed;
                // the function around it carries on.
                QVERIFY(store.save(r));
            };
            // This is the workflow replayed at the end, so its steps use just the two tools
            // registered above. The steps of the other two workflows are shown on the page and
            // never run here.
            add(QStringLiteral("周报导出"), QString(),
                {{QStringLiteral("activate_window"), {{"title_contains", "周报"}}},
                 {QStringLiteral("wait_for_ui_idle"), {}}});
            add(QStringLiteral("登录测试环境"), QString(),
                {{QStringLiteral("launch_app"), {{"path", "/usr/bin/firefox"}}},
                 {QStringLiteral("type_into_element"), {{"id", "el_4"}, {"_elementName", "用户名"}, {"text", "tester"}}},
                 {QStringLiteral("click_element_by_id"), {{"id", "el_7"}, {"_elementName", "登录"}}}});
            add(QStringLiteral("填写报销单"), QStringLiteral("Ctrl+Alt+K"),
                {{QStringLiteral("click_element_by_id"), {{"id", "el_2"}, {"_elementName", "新建报销"}}},
                 {QStringLiteral("type_into_element"), {{"id", "el_5"}, {"_elementName", "金额"}, {"text", "128.50"}}},
                 {QStringLiteral("press_key"), {{"key", "enter"}}},
                 {QStringLiteral("wait_for_ui_idle"), {{"timeout_ms", 3000}}}});
        }
        ControlCenter hub;
        hub.resize(ControlCenter::initialSizeFor(QSize(1920, 1040)));
        auto *page = new WorkflowPanel;
        page->setEmbedded(true);
        hub.setPageWidget(ControlCenter::Page::Workflow, page);
        hub.showPage(ControlCenter::Page::Workflow);
        // findByName() is dereferenced directly, which is sound as long as the sample of that name
        // is in the store; renaming it above means renaming it here as well.
        page->selectWorkflow(store.findByName(QStringLiteral("填写报销单"))->id);
        QCOMPARE(page->workflowList()->count(), 3);
        QCOMPARE(page->nameField()->text(), QStringLiteral("填写报销单"));
        // What a step will type shows whole.
        const QAbstractItemModel *steps = page->stepTable()->model();
        // Rows count from 0, so row 1 is the second step, the one that types. Column 2 shows the
        // element's readable name from "_elementName" and not its id "el_5"; column 3 holds the
        // text to type.
        QCOMPARE(steps->index(1, 2).data().toString(), QStringLiteral("金额"));
        QVERIFY2(steps->index(1, 3).data().toString().contains(QStringLiteral("128.50")),
                 qPrintable(steps->index(1, 3).data().toString()));
        QVERIFY(shoot(&hub, QStringLiteral("hub-workflow"), dark));

        WorkflowRecorder &recorder = WorkflowRecorder::instance();
        recorder.start(QString(), WorkflowRecorder::User);
        // The calls are noted by hand and no mouse or key is really used. The page follows the
        // shared recorder, so its button has to count exactly these two steps.
        recorder.noteCall(QStringLiteral("click"), {{"x", 640}, {"y", 360}}, true, QString());
        recorder.noteCall(QStringLiteral("press_key"), {{"key", "ctrl+s"}}, true, QString());
        QCOMPARE(page->recordButton()->text(), QStringLiteral("停止并保存 · 已记 2 步"));
        QVERIFY(shoot(&hub, QStringLiteral("hub-workflow-recording"), dark));

        WorkflowRecordBadge badge;
        // The badge is filled here from the recorder's state; its step count and last tool have to
        // be set before its text is checked.
        badge.setInitiator(WorkflowRecorder::User);
        badge.setStepCount(recorder.stepCount());
        badge.setLastTool(recorder.steps().constLast().tool);
        QVERIFY(badge.stopButton()->isVisibleTo(&badge));
        QCOMPARE(badge.statusLabel()->text(), QStringLiteral("正在录制操作流 · 已记 2 步"));
        // Always dark, whatever the theme.
        badge.show();
        QCoreApplication::processEvents();
        QVERIFY(savePicture(badge.grab(), QStringLiteral("workflow-badge"), dark, false));
        badge.hide();
        // The recording is dropped and not saved: as a fourth workflow it would break the count of
        // three when the next theme's row runs.
        recorder.cancel();

        WorkflowRecord slow = *store.findByName(QStringLiteral("周报导出"));
        // A delay of 60 seconds on the last step holds the replay there, at index 1 or "第 2/2 步",
        // long enough to be checked and pictured. The record is saved under its own id, so the
        // number of workflows does not change.
        slow.steps.last().delayMs = 60000;
        QVERIFY(store.save(slow));
        page->selectWorkflow(slow.id);
        WorkflowPlayer &player = WorkflowPlayer::instance();
        QVERIFY(player.start(slow.id));
        QTRY_COMPARE(player.currentIndex(), 1);
        QTRY_COMPARE(page->statusLabel()->text(), QStringLiteral("第 2/2 步 · wait_for_ui_idle"));
        QCOMPARE(page->runButton()->text(), QStringLiteral("■ 停止"));
        QVERIFY(shoot(&hub, QStringLiteral("hub-workflow-replaying"), dark));
        // The spy is set up before stop(). QSignalSpy::wait() counts signals that arrive while it
        // waits, so finished() is expected from the event loop after stop() has returned. Waiting
        // for it also leaves the shared player idle for the next row.
        QSignalSpy finished(&player, &WorkflowPlayer::finished);
        player.stop();
        QVERIFY(finished.wait(test::scaledMs(5000)));
    }

    // The AI service dialog empty, after a model list and after a failed fetch; the
    // services card with rows and empty.
    void aiServices_data() { icons_data(); }
    void aiServices()
    {
        QFETCH(bool, dark);
        test::useTheme(dark);
        AiProfile blank;
        blank.id = QStringLiteral("gallery");
        aiaccess::AiServiceDialog empty(blank, QString(), true);
        // Without a service and a key there is nothing to save, so the button must be disabled in
        // the empty dialog.
        QVERIFY(!empty.saveButton()->isEnabled());
        QVERIFY(shoot(&empty, QStringLiteral("ai-service-empty"), dark));

        aiaccess::AiServiceDialog fetched(blank, QString(), true);
        fetched.picker()->choose(QStringLiteral("deepseek"));
        fetched.keyField()->setText(QStringLiteral("sk-gallery-0000000000000000"));
        // The result of a fetch is put together by hand and given to presentFetch(), so no network
        // is needed. The status line is checked against these values: three models, one filtered
        // out, 350 ms.
        aiprofile::VerifyOk ok;
        ok.latencyMs = 350;
        ok.models = {QStringLiteral("deepseek-flash"), QStringLiteral("deepseek-v4-pro"), QStringLiteral("deepseek-reasoner")};
        ok.dropped = 1;
        // One of the three models comes with token limits and the other two without, so both cases
        // appear in the list.
        ok.modelLimits = {{QStringLiteral("deepseek-flash"), aiprofile::TokenLimits::make(1000000, 384000, aiprofile::LimitSource::Endpoint)}};
        fetched.presentFetch({ok, {}});
        QCOMPARE(fetched.modelStatus()->text(), QStringLiteral("✓ 发现 3 个可对话模型（已滤掉 1 个向量 / 重排 / 语音等）· 往返 350 ms"));
        QVERIFY(shoot(&fetched, QStringLiteral("ai-service-fetched"), dark));

        aiaccess::AiServiceDialog failed(blank, QString(), true);
        failed.picker()->choose(aiprofile::kCustomPresetKey);
        failed.endpointField()->setText(QStringLiteral("https://relay.example.com"));
        aiprofile::VerifyError notFound;
        notFound.code = aiprofile::VerifyError::NotFound;
        notFound.requestedUrl = QStringLiteral("https://relay.example.com/models");
        notFound.suggestedUrl = QStringLiteral("https://relay.example.com/v1");
        // Here the first half of the result is empty and the second holds the error. The suggested
        // address, which differs from the one entered by "/v1", is what makes the dialog offer its
        // correction.
        failed.presentFetch({std::nullopt, notFound});
        QVERIFY(failed.endpointFix()->isVisibleTo(&failed));
        QVERIFY(shoot(&failed, QStringLiteral("ai-service-failed"), dark));
        // Labels, hints, marks and buttons of the dialog all read.
        QStringList faint;
        for (QWidget *dialog : {static_cast<QWidget *>(&empty), static_cast<QWidget *>(&fetched), static_cast<QWidget *>(&failed)})
            faint += test::contrast::lowContrastTexts(dialog, QStringLiteral("AI service dialog"));
        QVERIFY2(faint.isEmpty(), qUtf8Printable(faint.join(u'\n')));


        ConfigManager &config = ConfigManager::instance();
        AiProfile a = blank;
        a.id = QStringLiteral("g1");
        a.name = QStringLiteral("DeepSeek 深度求索");
        a.preset = QStringLiteral("deepseek");
        a.provider = QStringLiteral("openai");
        a.model = QStringLiteral("deepseek-flash");
        AiProfile b = blank;
        b.id = QStringLiteral("g2");
        b.name = QStringLiteral("Claude");
        b.preset = QStringLiteral("anthropic_official");
        b.provider = QStringLiteral("anthropic");
        b.model = QStringLiteral("claude-sonnet-5-5");
        b.userContextWindow = 200000;
        b.endpointMaxOutput = 64000;
        // The profiles are stored before the card is built, so that it finds both rows when it is
        // constructed; the first one is expected to be marked as the current service.
        config.setAiProfiles({a, b});
        {
            aiaccess::AiServicesCard card;
            card.resize(760, 300);
            QCOMPARE(card.rowCount(), 2);
            QVERIFY(card.rowTextForTesting(0).contains(QStringLiteral("当前")));
            QVERIFY(shoot(&card, QStringLiteral("ai-services-card"), dark));
            // Neither service has a key: each row's link to enter one can be read.
            faint = test::contrast::lowContrastTexts(&card, QStringLiteral("services card"),
                                                                       {QStringLiteral("去填写")});
            QVERIFY2(faint.isEmpty(), qUtf8Printable(faint.join(u'\n')));
        }
        // The configuration is shared, so emptying it serves the empty card below and also leaves
        // no services behind for later tests. The card with the rows has gone out of scope by
        // then.
        config.setAiProfiles({});
        aiaccess::AiServicesCard none;
        none.resize(760, 300);
        QVERIFY(none.emptyStateVisible());
        QVERIFY(shoot(&none, QStringLiteral("ai-services-empty"), dark));
    }

    // The always-dark bars over the screen or an image: the texts on their orange (a
    // checked tool, a stamp glyph, the main button, a chosen state) and their captions
    // read as painted, whatever the theme.
    void darkBars_data() { icons_data(); }
    void darkBars()
    {
        QFETCH(bool, dark);
        test::useTheme(dark);
        // The findings of all five bars are gathered and judged once at the end, so one run names
        // every bar with a text that is hard to read and does not stop at the first.
        QStringList faint;
        AnnotateToolbar live;
        // The tool is chosen before the bar is read, so that its caption is painted on the fill of
        // a checked button.
        live.setActiveTool(AnnotateTool::Pen);
        live.show();
        faint += readableTexts(&live, QStringLiteral("live-annotation bar"), {QStringLiteral("画笔")});
        QVERIFY(savePicture(live.grab(), QStringLiteral("bar-live-annotation"), dark, false));

        FloatingToolbar tools;
        tools.setActiveToolId(QStringLiteral("stamp"));
        tools.setActiveToolMeta(QStringLiteral("stamp"));
        tools.show();
        QWidget *panel = tools.findChild<QWidget *>(QStringLiteral("AttrPanel"));
        QVERIFY(panel);
        faint += readableTexts(panel, QStringLiteral("tool panel"), {QStringLiteral("✓"), QStringLiteral("大小")});

        ScrollCaptureHud hud;
        // Automatic scrolling is made available before it is switched on. While it runs the button
        // reads "停止滚动", which is the text looked for below.
        hud.setAutoScrollAvailable(true);
        hud.setAutoScrolling(true);
        hud.show();
        faint += readableTexts(&hud, QStringLiteral("scrolling capture bar"), {QStringLiteral("停止滚动"), QStringLiteral("完成")});
        QVERIFY(savePicture(hud.grab(), QStringLiteral("bar-scroll-capture"), dark, false));

        QPixmap image(640, 400);
        image.fill(QColor(0x35, 0x61, 0x8E));
        EditorWindow viewer(image, QString());
        viewer.resize(1000, 700);
        viewer.show();
        QWidget *browse = viewer.findChild<QWidget *>(QStringLiteral("BrowseBar"));
        QVERIFY(browse);
        // Its shadow paints it through a picture, where no run of text can be told; the
        // colours are the same without it.
        browse->setGraphicsEffect(nullptr);
        faint += readableTexts(browse, QStringLiteral("viewer bar"), {QStringLiteral("编辑")});

        VideoPlayerWindow player;
        player.resize(900, 600);
        player.show();
        auto *mute = player.findChild<QToolButton *>(QStringLiteral("muteBtn"));
        QVERIFY(mute);
        // The button is checked before its text is read, because the caption on the highlighted
        // fill is the case of interest.
        mute->setChecked(true);
        QWidget *controls = player.findChild<QWidget *>(QStringLiteral("PlayerBar"));
        QVERIFY(controls);
        // This bar needs its effect removed for the same reason as the viewer's bar above. Passing
        // nullptr also deletes the effect, so the bar stays without it for the rest of the test.
        controls->setGraphicsEffect(nullptr);
        faint += readableTexts(controls, QStringLiteral("player bar"), {QStringLiteral("静音")});
        faint.removeDuplicates();
        QVERIFY2(faint.isEmpty(), qUtf8Printable(faint.join(u'\n')));
    }

    // The MCP page's AI clients in each of their states: the state beside each dot reads
    // on its row, the tinted row of a client that points at an old program too; and the
    // page's texts where the grant to drive the mouse and keyboard is given.
    void mcpClients_data() { icons_data(); }
    void mcpClients()
    {
        QFETCH(bool, dark);
        test::useTheme(dark);
        // The clients' files must be in place before the panel is built, since it works out each
        // client's state from them.
        QVERIFY(test::writeMcpClientsInEveryState());
        const QString home = QDir::homePath();
        // This file is valid JSON with an empty list of servers, so the client has a configuration
        // that can be read but no entry in it.
        QVERIFY(test::writeFile(home + QStringLiteral("/.config/Claude/claude_desktop_config.json"), "{\"mcpServers\": {}}\n"));
        McpPanel page;
        page.resize(1300, 1000);
        page.show();
        // The states are worked out in the background, and the rows are not final until that work
        // has ended. Reading earlier could miss some of the five states asked for below.
        QTRY_VERIFY_WITH_TIMEOUT(!page.clientWorkRunning(), test::scaledMs(30000));
        const QStringList states{QStringLiteral("已接入 · 指向当前程序"), QStringLiteral("已接入 · 指向旧程序"),
                                 QStringLiteral("配置文件无法解析"), QStringLiteral("未接入"), QStringLiteral("未安装")};
        // One row whose accessible name is known leads to the card: its parent widget holds the
        // rows of the other clients too.
        QWidget *clients = nullptr; // the card that holds the rows
        for (QFrame *row : page.findChildren<QFrame *>()) {
            if (row->accessibleName() == QLatin1String("mcp-client-claude-code"))
                clients = row->parentWidget();
        }
        QVERIFY(clients);
        QVERIFY(savePicture(clients->grab(), QStringLiteral("mcp-clients"), dark));
        QStringList faint = readableTexts(clients, QStringLiteral("MCP clients"), states);
        // The mouse-and-keyboard card: its countdown on the emergency-stop banner, brought
        // into view (the page is no taller than the screen).
        page.showTab(McpPanel::Gate);
        auto *scroll = page.findChild<QScrollArea *>(QStringLiteral("McpScroll"));
        QWidget *banner = page.findChild<QLabel *>(QStringLiteral("McpCountdown"));
        // The countdown label lies somewhere inside the banner, so the parents are followed up to
        // the first ui::Banner. If there is no label or no banner around it, the pointer ends as
        // null and the check below stops the test.
        while (banner && !qobject_cast<ui::Banner *>(banner))
            banner = banner->parentWidget();
        QVERIFY(scroll && banner);
        scroll->ensureWidgetVisible(banner, 0, 16);
        // Nothing has started the countdown in this test, so it shows its resting text "--:--".
        faint += readableTexts(&page, QStringLiteral("MCP page"), {QStringLiteral("--:--")});
        QVERIFY2(faint.isEmpty(), qUtf8Printable(faint.join(u'\n')));
    }

    void logo()
    {
        // The eight sizes add up to 588 and the nine gaps of 8 around them to 72, giving a width
        // of 660. The height of 536 holds two rows of up to 256 pixels at y = 8 and y = 272. A
        // size added to appLogoSizes() needs more room here.
        QPixmap sheet(16 + 20 + 24 + 32 + 48 + 64 + 128 + 256 + 9 * 8, 256 + 16 + 256 + 8);
        sheet.fill(QColor(0x80, 0x80, 0x80));
        QPainter p(&sheet);
        int x = 8;
        for (int n : IconFactory::appLogoSizes()) {
            // The upper row shows each size as it is rendered directly, and the lower row the same
            // size as the application icon delivers it, so the two can be compared column by
            // column.
            p.drawPixmap(x, 8, IconFactory::renderAppLogoPhysical_(n));
            p.drawPixmap(x, 8 + 256 + 8, IconFactory::appLogoIconWithRecordingBadge(false).pixmap(QSize(n, n)));
            x += n + 8;
        }
        p.end();
        QVERIFY(savePicture(sheet, QStringLiteral("logo"), false, false));
        // Each size draws the logo: the middle of each square is not the grey behind it.
        const QImage drawn = sheet.toImage();
        // The walk repeats the steps used for painting: size 16 starts at x = 8 with its middle at
        // (16, 16), and size 20 at x = 32 with its middle at (42, 18). Both loops have to use the
        // same gap, or the middle would be read beside the logo. The upper row is the one checked.
        x = 8;
        for (int n : IconFactory::appLogoSizes()) {
            QVERIFY2(drawn.pixelColor(x + n / 2, 8 + n / 2) != QColor(0x80, 0x80, 0x80), qPrintable(QString::number(n)));
            x += n + 8;
        }
    }
};

VORPIX_WIDGET_TEST_MAIN(TestGallery)

#include "tst_gallery.moc"
