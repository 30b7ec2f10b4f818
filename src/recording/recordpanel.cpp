// The record page: its option cards, the start box, loading and reporting the options,
// and the page's look.

#include "recording/recordpanel.h"

#include "widgets/badge.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/card.h"
#include "widgets/empty.h"
#include "widgets/formrow.h"
#include "widgets/iconfactory.h"
#include "widgets/kbd.h"
#include "widgets/levelmeter.h"
#include "widgets/qsstemplate.h"
#include "widgets/segment.h"
#include "widgets/switch.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace vorpix {

namespace {

// The position in this list is the index of the item in m_barSegment. setOptions() looks the index
// up and pushOptions() reads the string back, so the list and the addItem() order in
// buildSettingsCard() must change together.
const QStringList kBarModes = {QStringLiteral("auto"), QStringLiteral("always"), QStringLiteral("off")};

// The gain option is one string that holds either a mode or a number of dB. Anything other than
// the two mode words counts as custom, so "12" and "0" both give index 2.
int gainToIndex(const QString &gain)
{
    if (gain == QLatin1String("off"))
        return 0;
    if (gain == QLatin1String("auto"))
        return 1;
    return 2;
}

// Selects by stored data because the visible labels are translated. findData() gives -1 for an
// unknown value, and the first entry is taken instead: an fps of 25 is not on offer and shows as
// the first item, whose data is 0.
void selectData(QComboBox *combo, const QVariant &value)
{
    const int index = combo->findData(value);
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

// The object name is what the style sheet selects on. panelStyleSheet() and refreshTheme() know
// RecCombo and RecAudioCombo, so a combo with another name stays unstyled until both are extended.
QComboBox *makeCombo(const char *objectName, const QString &accessibleName)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QLatin1String(objectName));
    combo->setAccessibleName(accessibleName);
    return combo;
}

} // namespace

// The order matters here: build the controls, connect them, then load the options. Each later step
// relies on the pointers that the builders fill in.
RecordPanel::RecordPanel(QWidget *parent) : QWidget(parent)
{
    // Makes the struct known to Qt's meta-type system, so optionsChanged can carry it through a
    // queued connection.
    qRegisterMetaType<Options>();
    setObjectName(QStringLiteral("RecordPanelRoot"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute, and
    // #RecordPanelRoot sets one.
    setAttribute(Qt::WA_StyledBackground);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("RecScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The viewport would otherwise fill itself with the palette colour and hide the panel's
    // background; the transparent rule in panelStyleSheet() covers the content widget.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content = new QWidget;
    m_content->setAttribute(Qt::WA_StyledBackground);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(12);

    buildOptionsCard(m_column);
    buildSettingsCard(m_column);
    m_column->addStretch(1);
    m_scroll->setWidget(m_content);
    m_row->addWidget(m_scroll, 1);
    buildInspector();

    // Connecting has to wait until all the controls exist. A combo box emits currentIndexChanged
    // when its first item is added, and pushOptions() reads every control, so a connection made
    // inside the builders would reach pointers that are not set yet.
    for (ui::Segment *segment : {m_scopeSegment, m_formatSegment, m_barSegment})
        connect(segment, &ui::Segment::currentIndexChanged, this, &RecordPanel::pushOptions);
    // editingFinished reports once, on Enter or loss of focus, so half-typed numbers are not sent
    // out with each key.
    connect(m_gainEdit, &QLineEdit::editingFinished, this, &RecordPanel::pushOptions);
    for (QComboBox *combo : {m_fpsCombo, m_gifWidthCombo, m_afterCombo})
        connect(combo, &QComboBox::currentIndexChanged, this, &RecordPanel::pushOptions);
    for (ui::Switch *sw : {m_cursorSwitch, m_clicksSwitch, m_keysSwitch, m_openTrimSwitch})
        connect(sw, &QPushButton::toggled, this, &RecordPanel::pushOptions);
    connect(m_gainSegment, &ui::Segment::currentIndexChanged, this, [this] {
        syncGainEditable();
        pushOptions();
    });
    // The options are pushed first so that m_options already holds the new source when
    // syncMonitor() runs.
    connect(m_audioCombo, &QComboBox::currentIndexChanged, this, [this] {
        pushOptions();
        syncMonitor();
    });
    connect(m_startButton, &QPushButton::clicked, this, &RecordPanel::onStartClicked);

    // Besides the direct calls on show, hide and option changes, the monitor is checked once a
    // second. The timer also runs while the page is hidden, so syncMonitor() must be cheap and fit
    // to be repeated without effect.
    m_monitorTimer = new QTimer(this);
    m_monitorTimer->setInterval(1000);
    connect(m_monitorTimer, &QTimer::timeout, this, &RecordPanel::syncMonitor);
    m_monitorTimer->start();

    // findChildren() sees just the rows that are already in the panel's widget tree, so this has
    // to follow setWidget(), which brings the content under the panel. A row added later needs the
    // same call.
    for (ui::FormRow *row : findChildren<ui::FormRow *>())
        row->setTextColumnCh(34);
    ui::subscribeTheme(this, [this] { refreshTheme(); });

    // Shows the default options in the controls. It reports nothing, as setOptions() suppresses
    // pushing while it loads.
    setOptions(m_options);
    refreshTheme();
    rebuildClips();
    refreshStatus();
}

// Widgets here are created without a parent and get one when a layout that belongs to a widget
// takes them in. A control that is created but never added to a row would therefore have no owner.
void RecordPanel::buildOptionsCard(QVBoxLayout *column)
{
    auto *card = new ui::Card;
    auto *inner = new QHBoxLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(24);
    card->body()->addLayout(inner);
    auto *form = new QWidget;
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(0);
    inner->addWidget(form, 1);

    auto *scopeRow = new ui::FormRow(tr("录制范围"),
                                     tr("区域录制不限时长，录到你手动停为止。「全屏」直接录光标所在那一块屏，不弹取景框；"
                                        "「窗口」先选一个窗口，录它当时所在的矩形。"));
    scopeRow->setDivider(false);
    // The item order is the numeric order of Scope: setOptions() casts the enum to an index and
    // pushOptions() casts it back. Index 0 is the region, 1 the screen, 2 the window.
    m_scopeSegment = new ui::Segment;
    m_scopeSegment->addItem(tr("选区域"), IconFactory::Square, "rec.scope.region");
    m_scopeSegment->addItem(tr("全屏"), IconFactory::Monitor, "rec.scope.screen");
    m_scopeSegment->addItem(tr("窗口"), IconFactory::WindowRestore, "rec.scope.window");
    scopeRow->addControl(m_scopeSegment);
    formColumn->addWidget(scopeRow);

    auto *formatRow = new ui::FormRow(tr("输出格式"),
                                      tr("GIF 走 gifski 合成，画质好、体积大，聊天窗里粘上去会动；MP4 用 H.264 边录边编，"
                                         "停止即完成，能带声音。"));
    // Index 1 means MP4 in setOptions(), pushOptions() and setMp4Supported(), so the two items
    // cannot be swapped here alone.
    m_formatSegment = new ui::Segment;
    m_formatSegment->addItem(QStringLiteral("GIF"), std::nullopt, "rec.format.gif");
    m_formatSegment->addItem(QStringLiteral("MP4(H.264)"), std::nullopt, "rec.format.mp4");
    formatRow->addControl(m_formatSegment);
    formColumn->addWidget(formatRow);

    auto *audioRow = new ui::FormRow(tr("音频"),
                                     tr("系统声音录的是默认输出设备放出的声音（它在 PulseAudio 里的监听源），麦克风录的是默认输入设备；"
                                        "两路都录时分别采集再合成。⚠ 只有 MP4 装得下音轨，GIF 一律无声。"));
    // The second argument of each item is the value that is stored in the options; the text is for
    // display and may be translated or reworded freely.
    m_audioCombo = makeCombo("RecAudioCombo", tr("录制音频来源"));
    m_audioCombo->addItem(tr("系统声音 + 麦克风（两路混音）"), QStringLiteral("both"));
    m_audioCombo->addItem(tr("仅系统声音"), QStringLiteral("system"));
    m_audioCombo->addItem(tr("仅麦克风"), QStringLiteral("mic"));
    m_audioCombo->addItem(tr("不录声音"), QStringLiteral("none"));
    audioRow->addControl(m_audioCombo);
    formColumn->addWidget(audioRow);

    auto *deviceRow = new ui::FormRow(tr("输入设备"), QString());
    m_levelMeter = new ui::LevelMeter;
    m_levelMeter->setToolTip(tr("当前输入电平 —— 进到这一页就开始试麦，离开立即停止采集"));
    deviceRow->addControl(m_levelMeter);
    m_reEnumerate = new ui::Button(tr("重新枚举"), ui::Button::Variant::Default);
    m_reEnumerate->setSizeVariant(ui::Button::SizeVariant::Small);
    m_reEnumerate->setAccessibleName(tr("重新枚举音频设备"));
    m_reEnumerate->setToolTip(tr("重新问一次系统：现在有哪些输入/输出设备、默认是哪个"));
    connect(m_reEnumerate, &QPushButton::clicked, this, &RecordPanel::reEnumerateDevicesRequested);
    deviceRow->addControl(m_reEnumerate);
    formColumn->addWidget(deviceRow);
    m_deviceHint = new QLabel;
    m_deviceHint->setObjectName(QStringLiteral("RecDeviceHint"));
    m_deviceHint->setWordWrap(true);
    formColumn->addWidget(m_deviceHint);

    auto *gainRow = new ui::FormRow(tr("录音增益"),
                                    tr("默认自动即可 —— 外置麦克风的默认电平常低到听不见。要确定性的结果就选自定义，"
                                       "直接填 dB；抬到削波会在电平表上亮黄格。"));
    // Index 2 is the custom mode that unlocks the dB field in syncGainEditable(), and the order
    // also matches gainToIndex().
    m_gainSegment = new ui::Segment;
    m_gainSegment->addItem(tr("关"), std::nullopt, "rec.gain.off");
    m_gainSegment->addItem(tr("自动"), std::nullopt, "rec.gain.auto");
    m_gainSegment->addItem(tr("自定义"), std::nullopt, "rec.gain.manual");
    gainRow->addControl(m_gainSegment);
    m_gainEdit = new QLineEdit;
    m_gainEdit->setObjectName(QStringLiteral("RecGainEdit"));
    m_gainEdit->setAccessibleName(tr("自定义录音增益 dB"));
    // Accepts whole dB from -30 to 40. The line edit does not take ownership of a validator, so
    // the edit is passed as its parent to have both deleted together.
    m_gainEdit->setValidator(new QIntValidator(-30, 40, m_gainEdit));
    m_gainEdit->setPlaceholderText(QStringLiteral("+12"));
    gainRow->addControl(m_gainEdit);
    auto *unit = new QLabel(QStringLiteral("dB"));
    unit->setObjectName(QStringLiteral("RecUnit"));
    gainRow->addControl(unit);
    formColumn->addWidget(gainRow);

    // The start box shares the card's row with the form. The form has the stretch and the box a
    // fixed width, so extra width goes to the form.
    buildStartBox(inner);
    column->addWidget(card);
}

// Equal stretches at the top and bottom keep the contents vertically centred when the form beside
// the box is taller.
void RecordPanel::buildStartBox(QHBoxLayout *row)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("RecGoBox"));
    box->setFixedWidth(200);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(8);
    v->addStretch(1);
    m_disc = new QLabel;
    m_disc->setObjectName(QStringLiteral("RecDisc"));
    // The 56 pixel square becomes a circle through the 28 pixel radius of #RecDisc in
    // panelStyleSheet(). A new size needs half its value there.
    m_disc->setFixedSize(56, 56);
    m_disc->setAlignment(Qt::AlignCenter);
    v->addWidget(m_disc, 0, Qt::AlignHCenter);
    m_startButton = new ui::Button(tr("开始录制"), ui::Button::Variant::DangerSolid);
    m_startButton->setObjectName(QStringLiteral("RecStart"));
    m_startButton->setSizeVariant(ui::Button::SizeVariant::Large);
    m_startButton->setAccessibleName(tr("开始录制"));
    v->addWidget(m_startButton);
    // The keys and the hint sit in a block of their own so that 2 pixels separate them instead of
    // the 8 used between the other parts of the box.
    auto *keysBlock = new QWidget;
    auto *keysBlockLayout = new QVBoxLayout(keysBlock);
    keysBlockLayout->setContentsMargins(0, 0, 0, 0);
    keysBlockLayout->setSpacing(2);
    m_keysBox = new QWidget;
    m_keysBox->setObjectName(QStringLiteral("RecGoKeys"));
    m_keysLayout = new QVBoxLayout(m_keysBox);
    m_keysLayout->setContentsMargins(0, 0, 0, 0);
    m_keysLayout->setSpacing(2);
    keysBlockLayout->addWidget(m_keysBox, 0, Qt::AlignHCenter);
    m_goHint = new QLabel;
    m_goHint->setObjectName(QStringLiteral("RecGoHint"));
    m_goHint->setAlignment(Qt::AlignHCenter);
    m_goHint->setWordWrap(true);
    keysBlockLayout->addWidget(m_goHint);
    v->addWidget(keysBlock);
    auto *pauseRow = new QWidget;
    pauseRow->setObjectName(QStringLiteral("RecGoPause"));
    auto *pauseLayout = new QHBoxLayout(pauseRow);
    pauseLayout->setContentsMargins(0, 0, 0, 0);
    pauseLayout->setSpacing(4);
    m_pauseIcon = new QLabel;
    m_pauseIcon->setObjectName(QStringLiteral("RecGoPauseIcon"));
    m_pauseIcon->setFixedSize(12, 12);
    pauseLayout->addWidget(m_pauseIcon);
    auto *pauseText = new QLabel(tr("录制中可暂停 / 继续"));
    pauseText->setObjectName(QStringLiteral("RecGoPauseText"));
    pauseText->setWordWrap(true);
    pauseLayout->addWidget(pauseText);
    v->addWidget(pauseRow, 0, Qt::AlignHCenter);
    v->addStretch(1);
    row->addWidget(box);
}

// Rows appear on the page in the order in which they are added to the body here, so moving a block
// of code moves the row.
void RecordPanel::buildSettingsCard(QVBoxLayout *column)
{
    auto *card = new ui::Card;
    QVBoxLayout *body = card->body();
    auto *head = new QWidget;
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(8);
    auto *title = new QLabel(tr("录制选项"));
    title->setObjectName(QStringLiteral("VxCardTitle"));
    headRow->addWidget(title);
    auto *sub = new QLabel(tr("这些参数会直接画进成片 —— 录之前就该看得见"));
    sub->setObjectName(QStringLiteral("VxCardSub"));
    headRow->addWidget(sub);
    headRow->addStretch(1);
    m_restore = new ui::Button(tr("恢复默认"), ui::Button::Variant::Ghost);
    m_restore->setSizeVariant(ui::Button::SizeVariant::Small);
    m_restore->setAccessibleName(tr("把录制选项恢复为出厂默认"));
    connect(m_restore, &QPushButton::clicked, this, &RecordPanel::restoreDefaultsRequested);
    headRow->addWidget(m_restore);
    body->addWidget(head);

    // Builds a labelled row, appends it at once and returns the switch for the caller to keep. The
    // label doubles as the accessible name, because the switch has no text of its own set here.
    auto addSwitchRow = [body](const QString &label, const QString &hint, bool divider) {
        auto *row = new ui::FormRow(label, hint);
        row->setDivider(divider);
        auto *sw = new ui::Switch;
        sw->setAccessibleName(label);
        row->addControl(sw);
        body->addWidget(row);
        return sw;
    };
    m_cursorSwitch = addSwitchRow(tr("录入鼠标指针"),
                                  tr("把鼠标指针画进成片，做教程时看得出鼠标在哪。录纯界面的 GIF 或产品图时可以关掉。"), true);

    // The banner's title speaks of the two items below it, so the click and key switches have to
    // stay directly under it, with the cursor switch above.
    m_banner = new ui::Banner(ui::Banner::Kind::Warning);
    m_banner->setIcon(IconFactory::Eye);
    m_banner->setTitle(tr("下面两项会把你的操作画进成片"));
    m_banner->setText(tr("点击波纹暴露你点在了哪里；按键提示把你按下的键逐个渲染进画面，而且它扫的是全键盘、"
                         "不区分你当时在哪个窗口打字。录登录、录后台、录带密码的界面之前，先看一眼这里 —— "
                         "关掉之后连采集这一步都不会发生。"));
    body->addWidget(m_banner);

    m_clicksSwitch = addSwitchRow(tr("点击波纹"),
                                  tr("每次鼠标左键点击，在落点画一圈红色衰减圆环。做教程很好用；但它同时暴露了你点在哪里 —— "
                                     "录制表单时能顺着圆环看出输入顺序。"),
                                  false);
    m_keysSwitch = addSwitchRow(tr("按键可视化"),
                                tr("在录制区域底部居中显示刚按下的键（含 Ctrl / Alt / Shift 组合）。录密码、录验证码、"
                                   "录任何输入框内容时务必关掉 —— 逐键都会显示出来。"),
                                true);

    auto *barRow = new ui::FormRow(tr("控制条防自录"),
                                   tr("录制控制条优先挪出录制区；实在躲不开（全屏录制）才用系统级排除。注意：系统级排除在远程桌面里"
                                      "会让控制条整个消失，远程办公建议保持「先挪开」。"));
    // Same order as kBarModes; the tooltips below are also attached by index.
    m_barSegment = new ui::Segment;
    m_barSegment->addItem(tr("先挪开"), std::nullopt, "rec.bar.auto");
    m_barSegment->addItem(tr("系统级排除"), std::nullopt, "rec.bar.always");
    m_barSegment->addItem(tr("不处理"), std::nullopt, "rec.bar.off");
    m_barSegment->itemAt(0)->setToolTip(tr("推荐。区域录制时把控制条挪到录制区外（基本都躲得开）；只有真的躲不开（全屏录制）才挂"
                                           "系统级排除 —— 所以大多数时候远程桌面里仍然看得见控制条。"));
    m_barSegment->itemAt(1)->setToolTip(tr("一律挂系统级排除。任何抓屏路径都拍不到它 —— 代价是远程桌面 / 投屏里它整个消失，"
                                           "「远程点了录制找不到控制条」就是这一档。"));
    m_barSegment->itemAt(2)->setToolTip(tr("从不挂。远程一定看得见；代价是全屏录制时它会被录进成片。"));
    barRow->addControl(m_barSegment);
    body->addWidget(barRow);

    auto *fpsRow = new ui::FormRow(tr("帧率"),
                                   tr("此前只能改代码常量。GIF 每帧都是独立位图，10 fps 是画质与体积的平衡点；MP4 有帧间压缩，"
                                      "30 fps 的体积增幅远小于 3 倍。"));
    // Data 0 stands for following the format, and it must stay the first item because
    // setFormatDefaultFps() renames item 0 and selectData() falls back to it.
    m_fpsCombo = makeCombo("RecCombo", tr("录制帧率"));
    m_fpsCombo->addItem(tr("跟随格式"), 0);
    for (int fps : {10, 15, 24, 30})
        m_fpsCombo->addItem(tr("%1 fps").arg(fps), fps);
    fpsRow->addControl(m_fpsCombo);
    body->addWidget(fpsRow);

    auto *widthRow = new ui::FormRow(tr("GIF 最大宽度"),
                                     tr("超过这个物理像素宽度就等比降采样。仅影响 GIF,MP4 不受此项限制。2K 屏上录一段 30 秒全屏 GIF "
                                        "不降采样能到 40 MB 以上。"));
    // Data 0 stands for no limit; the other values are widths in pixels.
    m_gifWidthCombo = makeCombo("RecCombo", tr("GIF 最大宽度"));
    m_gifWidthCombo->addItem(tr("不限制（原画质）"), 0);
    for (int w : {640, 800, 1024, 1280})
        m_gifWidthCombo->addItem(tr("%1 px").arg(w), w);
    widthRow->addControl(m_gifWidthCombo);
    body->addWidget(widthRow);

    m_openTrimSwitch = addSwitchRow(tr("停止后打开剪辑"),
                                    tr("GIF 录完先落 PNG 帧序列，停止时弹裁剪框，可掐头去尾、可留多段再合成；MP4 走帧精确重编码切割。"
                                       "关掉则停止即出成片，不再打断。"),
                                    true);
    // Shares its object name with m_deviceHint to get the same text style, so a lookup by that
    // name finds more than one label. It stays hidden until setVideoTrimSupported(false) gives it
    // a text.
    m_trimNote = new QLabel;
    m_trimNote->setObjectName(QStringLiteral("RecDeviceHint"));
    m_trimNote->setWordWrap(true);
    m_trimNote->hide();
    body->addWidget(m_trimNote);

    auto *afterRow = new ui::FormRow(tr("录完自动做什么"),
                                     tr("成片一律进历史库（在历史页按「录屏」类型筛得出来）—— 这一项管的是「要不要打扰你」，"
                                        "不是「要不要留存」。"));
    m_afterCombo = makeCombo("RecCombo", tr("录完自动做什么"));
    m_afterCombo->addItem(tr("复制文件并弹通知"), QStringLiteral("copy"));
    m_afterCombo->addItem(tr("打开所在文件夹"), QStringLiteral("folder"));
    m_afterCombo->addItem(tr("直接用播放器打开"), QStringLiteral("open"));
    m_afterCombo->addItem(tr("什么都不做"), QStringLiteral("none"));
    afterRow->addControl(m_afterCombo);
    body->addWidget(afterRow);
    column->addWidget(card);
}

// Loads a full set of options into the controls without reporting it. Setting a control fires its
// change signal, and without m_suppressPush the first one would make pushOptions() read a mix of
// new and old controls and overwrite m_options with it.
void RecordPanel::setOptions(const Options &o)
{
    m_options = o;
    m_suppressPush = true;
    m_scopeSegment->setCurrentIndex(int(o.scope));
    m_formatSegment->setCurrentIndex(o.mp4 ? 1 : 0);
    selectData(m_audioCombo, o.audio);
    const int gainIndex = gainToIndex(o.gain);
    m_gainSegment->setCurrentIndex(gainIndex);
    // The field is written in custom mode alone, so a typed value outlives a switch to another
    // mode. After 12, then automatic, then custom again, pushOptions() still finds 12 in it.
    if (gainIndex == 2)
        m_gainEdit->setText(o.gain);
    m_clicksSwitch->setChecked(o.showClicks);
    m_keysSwitch->setChecked(o.showKeys);
    m_cursorSwitch->setChecked(o.showCursor);
    // An unknown mode gives -1 and is shown as index 0, "auto".
    const int barIndex = int(kBarModes.indexOf(o.barMode));
    m_barSegment->setCurrentIndex(barIndex < 0 ? 0 : barIndex);
    selectData(m_fpsCombo, o.fps);
    selectData(m_gifWidthCombo, o.gifMaxWidth);
    m_openTrimSwitch->setChecked(o.openTrim);
    selectData(m_afterCombo, o.afterAction);
    m_suppressPush = false;
    // Called explicitly because a control that already had the right value emits nothing, and its
    // handler would then not have run.
    syncGainEditable();
    syncMonitor();
    refreshStatus();
}

// Collects the controls into a new set of options and reports it if something changed. It starts
// from a copy of m_options, so a field without a control on this page passes through unchanged.
void RecordPanel::pushOptions()
{
    if (m_suppressPush)
        return;
    Options o = m_options;
    // A segment index of -1, meaning no selection, is pulled up to 0 so that the cast yields a
    // valid scope.
    o.scope = Scope(qBound(0, m_scopeSegment->currentIndex(), 2));
    o.mp4 = m_formatSegment->currentIndex() == 1;
    o.audio = m_audioCombo->currentData().toString();
    const int gainIndex = m_gainSegment->currentIndex();
    if (gainIndex == 0) {
        o.gain = QStringLiteral("off");
    } else if (gainIndex == 1) {
        o.gain = QStringLiteral("auto");
    } else {
        // Parsing and printing again normalises the text, so " 12 " becomes "12". Text that is not
        // a number becomes "0", which still counts as custom mode when it is loaded back.
        bool ok = false;
        const int db = m_gainEdit->text().trimmed().toInt(&ok, 10);
        o.gain = QString::number(ok ? db : 0);
    }
    o.showClicks = m_clicksSwitch->isChecked();
    o.showKeys = m_keysSwitch->isChecked();
    o.showCursor = m_cursorSwitch->isChecked();
    o.barMode = kBarModes.at(qBound(0, m_barSegment->currentIndex(), 2));
    o.fps = m_fpsCombo->currentData().toInt();
    o.gifMaxWidth = m_gifWidthCombo->currentData().toInt();
    o.openTrim = m_openTrimSwitch->isChecked();
    o.afterAction = m_afterCombo->currentData().toString();
    // Leaving the dB field fires editingFinished even if the text is unchanged, so equal options
    // end here without a signal.
    if (o == m_options)
        return;
    // Stored before the signal goes out, so that a receiver that calls back into the panel meets
    // the new options.
    m_options = o;
    Q_EMIT optionsChanged(m_options);
    refreshStatus();
}

// Depends on the segment alone, so it can be called at any time. The field keeps its text while it
// is disabled.
void RecordPanel::syncGainEditable()
{
    const bool manual = m_gainSegment->currentIndex() == 2;
    m_gainEdit->setEnabled(manual);
    m_gainEdit->setToolTip(manual ? tr("填 dB，如 12 表示抬高 12 dB") : tr("选「自定义」后可填"));
}

// Sends a request and changes nothing here: the button keeps its look until setRecordingState() is
// called, so a start that fails or is cancelled leaves the panel as it was.
void RecordPanel::onStartClicked()
{
    if (m_recording)
        Q_EMIT stopRecordingRequested();
    else
        Q_EMIT startRecordingRequested(Scope(qBound(0, m_scopeSegment ? m_scopeSegment->currentIndex() : 0, 2)));
}

// The owner reports the actual state here. A repeated state returns early, and m_recording is
// updated before the refreshes because refreshIcons() reads it.
void RecordPanel::setRecordingState(bool recording)
{
    if (recording == m_recording)
        return;
    m_recording = recording;
    const QString text = recording ? tr("停止录制") : tr("开始录制");
    m_startButton->setText(text);
    m_startButton->setAccessibleName(text);
    refreshIcons();
    syncMonitor();
    refreshStatus();
}

// Disables the MP4 item and explains why in its tooltip. The current selection and m_options are
// left as they are.
void RecordPanel::setMp4Supported(bool supported)
{
    m_mp4Supported = supported;
    QPushButton *item = m_formatSegment->itemAt(1);
    item->setEnabled(supported);
    item->setToolTip(supported ? QString() : tr("本平台还不支持 MP4 录制，只能录 GIF"));
}

// Disables the switch without unchecking it, so the stored preference stays in the options and is
// there again when support is reported.
void RecordPanel::setVideoTrimSupported(bool supported)
{
    m_videoTrimSupported = supported;
    m_openTrimSwitch->setEnabled(supported);
    m_trimNote->setText(supported ? QString()
                                  : tr("本平台还不能裁剪视频（videoTrimSupported() 为 false），这一项在这里不起作用 —— "
                                       "录完直接出成片。"));
    m_trimNote->setVisible(!supported);
}

void RecordPanel::setFormatDefaultFps(int gifFps, int mp4Fps)
{
    m_gifDefaultFps = gifFps;
    m_mp4DefaultFps = mp4Fps;
    // Changes the label of item 0 but not its data, so the choice is still stored as 0. Rates of
    // 10 and 30 are filled in as "GIF 10 / MP4 30"; if either is not positive, the label stays as
    // it is.
    if (gifFps > 0 && mp4Fps > 0)
        m_fpsCombo->setItemText(0, tr("跟随格式（GIF %1 / MP4 %2）").arg(gifFps).arg(mp4Fps));
}

// Puts the panel through ten display states and calls snap with a name after each one. snap has to
// capture before it returns, since the next state replaces the current one at once. The values
// saved at the top are put back at the end.
int RecordPanel::walkAllVisualStates(const std::function<void(const QString &)> &snap)
{
    const QList<Clip> clips = m_clips;
    const bool recording = m_recording;
    const bool monitoring = m_monitoring;
    const bool gifskiFound = m_gifskiFound;
    const QString gifskiVersion = m_gifskiVersion;
    const AudioDevices devices = m_devices;
    const bool trim = m_videoTrimSupported;

    setClips({});
    snap(QStringLiteral("clips:empty"));
    QList<Clip> samples;
    // Three rows cover the variants: the middle one is a GIF that cannot be trimmed, the outer two
    // are MP4 clips that can. The durations run from 00:10 to 00:12.
    for (int i = 0; i < 3; ++i) {
        Clip c;
        c.id = i + 1;
        c.name = QStringLiteral("Vorpix_20250101_12000%1.%2").arg(i).arg(i == 1 ? QStringLiteral("gif") : QStringLiteral("mp4"));
        c.path = c.name;
        c.format = i == 1 ? QStringLiteral("GIF") : QStringLiteral("MP4");
        c.sizeText = QStringLiteral("1.2 MB");
        c.dimensionsText = QStringLiteral("1280 × 720 · 30 fps");
        c.durationText = QStringLiteral("00:1%1").arg(i);
        c.timeText = QStringLiteral("01-01 12:0%1").arg(i);
        c.trimmable = i != 1;
        samples << c;
    }
    setClips(samples);
    snap(QStringLiteral("clips:three"));
    setRecordingState(true);
    snap(QStringLiteral("recording:on"));
    setRecordingState(false);
    snap(QStringLiteral("recording:off"));
    setMonitoring(true);
    setAudioLevel(0.7);
    snap(QStringLiteral("monitor:on"));
    setMonitoring(false);
    snap(QStringLiteral("monitor:off"));
    setGifskiInfo(true, QStringLiteral("1.32.0"));
    snap(QStringLiteral("gifski:found"));
    setGifskiInfo(false, QString());
    snap(QStringLiteral("gifski:missing"));
    setAudioDevices({});
    snap(QStringLiteral("devices:unknown"));
    setVideoTrimSupported(false);
    snap(QStringLiteral("trim:unsupported"));

    // The list is assigned directly and drawn by the rebuildClips() below, after the other values
    // are back, so the rows are built from the restored state.
    m_clips = clips;
    setRecordingState(recording);
    setMonitoring(monitoring);
    setGifskiInfo(gifskiFound, gifskiVersion);
    setAudioDevices(devices);
    setVideoTrimSupported(trim);
    rebuildClips();
    // Equals the number of snap() calls above, so a new state has to raise it.
    return 10;
}

// Builds the page's style sheet from the current role colours. They end up in it as plain text, so
// the string is out of date after a theme change and refreshTheme() asks for a new one.
QString RecordPanel::panelStyleSheet() const
{
    auto c = [](ui::Role role) { return ui::rgba(ui::c(role)); };
    QString s;
    s += QStringLiteral("#RecordPanelRoot{background-color:%1;}").arg(c(ui::Role::SurfaceBase));
    // The two child steps lead from the scroll area to its viewport and on to the content widget,
    // so the panel's background shows through all three.
    s += QStringLiteral("#RecScroll,#RecScroll > QWidget > QWidget,#RecInspScroll,#RecInspScroll > QWidget > QWidget"
                        "{background:transparent;border:none;}");
    s += QStringLiteral("#RecInspector{background-color:%1;border-left:1px solid %2;}")
             .arg(c(ui::Role::SurfaceBase), c(ui::Role::BorderSubtle));
    // Docked at the bottom, the dividing line moves from the left edge to the top. Qt matches
    // property selectors when a widget is polished, so a change of the docked property needs a new
    // polish to show.
    s += QStringLiteral("#RecInspector[docked=\"bottom\"]{border-left:none;border-top:1px solid %1;}")
             .arg(c(ui::Role::BorderSubtle));
    s += QStringLiteral("#RecInspector QLabel#VxCardTitle{color:%1;font-size:13px;font-weight:600;}")
             .arg(c(ui::Role::TextPrimary));
    s += QStringLiteral("#RecInspector QLabel#VxCardSub{color:%1;font-size:12px;}").arg(c(ui::Role::TextSecondary));
    s += QStringLiteral("#RecGoBox{background-color:%1;border:1px solid %2;border-radius:8px;}")
             .arg(c(ui::Role::SurfaceOverlay), c(ui::Role::Border));
    s += QStringLiteral("#RecDisc{background-color:%1;border-radius:28px;}").arg(ui::rgba(ui::soft(ui::Role::Record)));
    s += QStringLiteral("#RecGoHint,#RecGoKeysLabel,#RecGoKeysPlus,#RecGoPauseText,#RecDeviceHint,#RecUnit"
                        "{font-size:11px;color:%1;}")
             .arg(c(ui::Role::TextSecondary));
    // The first row has its own name and no border, so lines appear between rows but not above the
    // list.
    s += QStringLiteral("#RecClipRow{border-top:1px solid %1;}#RecClipRowFirst{border:none;}").arg(c(ui::Role::BorderSubtle));
    s += QStringLiteral("#RecClipThumb{background-color:%1;border:1px solid %2;border-radius:6px;}")
             .arg(c(ui::Role::SurfaceSunken), c(ui::Role::Border));
    // These two colours do not go through a role, so the duration tag keeps the same look over a
    // thumbnail in either theme.
    s += QStringLiteral("#RecClipDuration{background-color:%1;color:%2;border-radius:3px;}")
             .arg(ui::rgba(ui::Color::SurfaceGlass), ui::rgba(ui::Color::TextPrimary));
    s += QStringLiteral("#RecClipName{font-size:13px;color:%1;}#RecClipMeta{font-size:11px;color:%2;}")
             .arg(c(ui::Role::TextPrimary), c(ui::Role::TextSecondary));
    // combobox-popup:0 makes the popup an ordinary list view, which the QAbstractItemView rules
    // that follow can style.
    s += QStringLiteral("QComboBox#RecCombo,QComboBox#RecAudioCombo{background-color:%1;color:%2;border:1px solid %3;"
                        "border-radius:6px;padding:4px 8px 4px 10px;font-size:12px;min-width:168px;combobox-popup:0;}"
                        "QComboBox#RecCombo:focus,QComboBox#RecAudioCombo:focus{border-color:%4;}")
             .arg(c(ui::Role::SurfaceOverlay), c(ui::Role::TextPrimary), c(ui::Role::Border), c(ui::Role::AccentEdge));
    s += QStringLiteral("QComboBox#RecCombo QAbstractItemView,QComboBox#RecAudioCombo QAbstractItemView{background-color:%1;"
                        "color:%2;border:1px solid %3;outline:none;selection-background-color:%4;}"
                        "QComboBox#RecCombo QAbstractItemView::item,QComboBox#RecAudioCombo QAbstractItemView::item"
                        "{min-height:22px;padding-left:8px;}")
             .arg(c(ui::Role::SurfaceRaised), c(ui::Role::TextPrimary), c(ui::Role::Border),
                  ui::rgba(ui::soft(ui::Role::AccentSoft)));
    s += QStringLiteral("QLineEdit#RecGainEdit{background-color:%1;color:%2;border:1px solid %3;border-radius:6px;"
                        "padding:3px 6px 3px 8px;font-family:'JetBrains Mono','Cascadia Code',Consolas,monospace;"
                        "font-size:12px;max-width:64px;}QLineEdit#RecGainEdit:focus{border-color:%4;}"
                        "QLineEdit#RecGainEdit:disabled{color:%5;}")
             .arg(c(ui::Role::SurfaceOverlay), c(ui::Role::TextPrimary), c(ui::Role::Border), c(ui::Role::AccentEdge),
                  c(ui::Role::TextDisabled));
    return s;
}

// Applies the new sheet first and then lets the custom widgets update what a style sheet does not
// reach. The widgets are looked up on each call, so those added since the last theme change are
// included.
void RecordPanel::refreshTheme()
{
    setStyleSheet(panelStyleSheet() + ui::scrollBarQss() + ui::comboArrowQss(QStringLiteral("QComboBox#RecCombo"))
                  + ui::comboArrowQss(QStringLiteral("QComboBox#RecAudioCombo")));
    refreshIcons();
    for (ui::FormRow *row : findChildren<ui::FormRow *>())
        row->refreshTheme();
    for (ui::Card *card : findChildren<ui::Card *>())
        card->refreshTheme();
    for (ui::Button *button : findChildren<ui::Button *>())
        button->refreshTheme();
    syncInspectorHeight();
    for (ui::Segment *segment : findChildren<ui::Segment *>())
        segment->refreshTheme();
    for (ui::Switch *sw : findChildren<ui::Switch *>())
        sw->update();
    for (ui::Badge *badge : findChildren<ui::Badge *>())
        badge->refreshTheme();
    for (ui::Empty *empty : findChildren<ui::Empty *>())
        empty->refreshTheme();
    for (ui::Kbd *kbd : findChildren<ui::Kbd *>()) {
        // Asks the layout to measure the key caps again before they are repainted, in case their
        // size hint has changed.
        kbd->updateGeometry();
        kbd->update();
    }
    if (m_banner)
        m_banner->refreshTheme();
    if (m_levelMeter)
        m_levelMeter->update();
    // Comes last so that the clip rows are built anew under the sheet that was just applied.
    rebuildClips();
}

// The colour is drawn into each pixmap, so icons do not follow the style sheet and have to be made
// again. refreshTheme() calls this for new colours and setRecordingState() for the symbol in the
// disc.
void RecordPanel::refreshIcons()
{
    if (m_disc) {
        m_disc->setPixmap(IconFactory::make(m_recording ? IconFactory::Pause : IconFactory::Circle,
                                            ui::c(ui::Role::Record), 26)
                              .pixmap(26, 26));
    }
    if (m_pauseIcon)
        m_pauseIcon->setPixmap(IconFactory::make(IconFactory::Pause, ui::c(ui::Role::TextPrimary), 12).pixmap(12, 12));
    if (m_reEnumerate) {
        m_reEnumerate->setIcon(IconFactory::make(IconFactory::Refresh, ui::c(ui::Role::TextPrimary), 13));
        m_reEnumerate->setIconSize(QSize(13, 13));
    }
    if (m_restore) {
        m_restore->setIcon(IconFactory::make(IconFactory::Undo, ui::c(ui::Role::TextSecondary), 13));
        m_restore->setIconSize(QSize(13, 13));
    }
}

// The inspector's place depends on the size of the panel, so it is worked out again after each
// resize.
void RecordPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeInspector();
}

void RecordPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Deferred to the event loop because the layouts may not have their final sizes while the show
    // event is handled.
    QTimer::singleShot(0, this, &RecordPanel::placeInspector);
    syncMonitor();
    refreshStatus();
}

// Lets the monitor react to leaving the page right away, where the timer could take up to a
// second.
void RecordPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    syncMonitor();
}

} // namespace vorpix
