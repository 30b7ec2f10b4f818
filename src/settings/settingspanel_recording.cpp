// The recording card: the defaults a recording starts with, the overlays it draws,
// and the audio devices it would use right now.
#include "settings/settingspanel.h"

#include "config/configmanager.h"
#include "recording/audiocapture.h"
#include "recording/recordingsupport.h"
#include "settings/settingsui.h"
#include "widgets/banner.h"
#include "widgets/formrow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vorpix {

namespace {

using settingsui::selectData;

QLabel *hintLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("HintLabel"));
    label->setWordWrap(true);
    return label;
}

QLabel *gridLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("FormLabel"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

QFrame *SettingsPanel::buildRecordingCard()
{
    QVBoxLayout *body = nullptr;
    QFrame *card = settingsui::makeCard(tr("录屏"), &body);
    auto *gridA = new QGridLayout;
    gridA->setColumnMinimumWidth(0, ui::FormRow::textColumnWidth());
    gridA->setColumnStretch(2, 1);
    gridA->setHorizontalSpacing(16);
    gridA->setVerticalSpacing(12);
    auto combo = [](const char *accessible) {
        auto *c = new QComboBox;
        c->setMaximumWidth(280);
        c->setAccessibleName(QLatin1String(accessible));
        return c;
    };
    m_recFormat = combo("recording-format");
    m_recFormat->addItem(tr("GIF（体积大，任何地方都能贴）"), QStringLiteral("gif"));
    if (mp4RecordingSupported())
        m_recFormat->addItem(tr("MP4（体积小得多，更流畅）"), QStringLiteral("mp4"));
    m_recAudio = combo("recording-audio");
    m_recAudio->addItem(tr("不录声音"), QStringLiteral("none"));
    if (audioCaptureSupported()) {
        m_recAudio->addItem(tr("系统声音 + 麦克风（推荐，讲解录屏用）"), QStringLiteral("both"));
        m_recAudio->addItem(tr("只录系统声音（电脑正在播的）"), QStringLiteral("system"));
        m_recAudio->addItem(tr("只录麦克风"), QStringLiteral("mic"));
    }
    m_recGain = combo("recording-gain");
    m_recGain->addItem(tr("自动（推荐，声音太轻时自动补上来）"), QStringLiteral("auto"));
    m_recGain->addItem(tr("不处理（录到什么是什么）"), QStringLiteral("off"));
    m_recGain->addItem(tr("固定 +6 dB"), QStringLiteral("6"));
    m_recGain->addItem(tr("固定 +12 dB"), QStringLiteral("12"));
    m_recGain->addItem(tr("固定 +20 dB"), QStringLiteral("20"));
    m_gifWidth = new QSpinBox;
    m_gifWidth->setMaximumWidth(280);
    m_gifWidth->setRange(0, 7680);
    m_gifWidth->setSingleStep(160);
    m_gifWidth->setSuffix(tr(" 像素"));
    m_gifWidth->setSpecialValueText(tr("不限制（保留原画质）"));
    m_gifWidth->setAccessibleName(QStringLiteral("recording-gif-width"));
    m_gifWidth->setToolTip(tr("GIF 输出的最大宽度（物理像素），超过则等比缩小。仅影响 GIF,MP4 不受此项限制。"));
    gridA->addWidget(gridLabel(tr("默认格式")), 0, 0);
    gridA->addWidget(m_recFormat, 0, 1);
    gridA->addWidget(gridLabel(tr("录制声音")), 1, 0);
    gridA->addWidget(m_recAudio, 1, 1);
    gridA->addWidget(gridLabel(tr("录音增益")), 2, 0);
    gridA->addWidget(m_recGain, 2, 1);
    gridA->addWidget(gridLabel(tr("GIF 宽度")), 3, 0);
    gridA->addWidget(m_gifWidth, 3, 1);
    body->addLayout(gridA);

    body->addWidget(hintLabel(tr("录制时两个按钮当场选，这里只决定按 Enter 时用哪种。GIF 能直接粘进聊天窗口；MP4 体积小得多、更清楚，"
                                 "且只有它能带声音。4K 屏录 GIF 建议把宽度限到 1280 左右，体积约降到 1/9。")));
    body->addWidget(hintLabel(tr("GIF 没有音轨，会忽略此项 —— 要声音就录 MP4。增益只补小声、不会把大声推爆（超过上限会自动压住）。")));
    m_deviceLine = hintLabel(QString());
    body->addWidget(m_deviceLine);

    auto *gridB = new QGridLayout;
    gridB->setContentsMargins(0, 0, 0, 0);
    gridB->setHorizontalSpacing(12);
    m_barMode = combo("recording-bar-mode");
    m_barMode->addItem(tr("先挪出录制区，躲不开才排除（推荐）"), QStringLiteral("auto"));
    m_barMode->addItem(tr("一律系统级排除（远程桌面里会看不见它）"), QStringLiteral("always"));
    m_barMode->addItem(tr("不处理（全屏录制时它会入镜）"), QStringLiteral("off"));
    gridB->addWidget(gridLabel(tr("控制条防自录")), 0, 0);
    gridB->addWidget(m_barMode, 0, 1);
    body->addLayout(gridB);
    body->addWidget(hintLabel(tr("区域录制时控制条会自动挪到区域外，本来就录不进去；全屏录制无处可躲，「推荐」这一档才会挂系统级排除。"
                                 "系统级排除对远程桌面 / 投屏同样隐身 —— 远程操作这台机器时会「点了录制却找不到控制条」，那正是"
                                 "这一项的取舍所在。")));

    auto *banner = new ui::Banner(ui::Banner::Kind::Warning);
    banner->setIcon(IconFactory::Eye);
    banner->setTitle(tr("下面两项会把你的操作画进成片里"));
    banner->setText(tr("点击波纹暴露你点了屏幕上的哪个位置；按键提示会把你按下的键逐个渲染进画面 —— 录制期间在别的窗口输入的内容同样"
                       "会被画上去。录教程时它们很有用，录报错窗口 / 后台管理页时建议关掉。关掉之后连采集这一步都不会发生，不是采集"
                       "了却不画出来。"));
    body->addWidget(banner);
    m_showClicks = new QCheckBox(tr("鼠标点击时画一圈波纹"));
    m_showClicks->setAccessibleName(QStringLiteral("recording-show-clicks"));
    body->addWidget(settingsui::makeCheckRow(m_showClicks, tr("每次左键单击在落点画一圈 1.2 秒的扩散波纹，方便观众跟上你点了哪里")));
    m_showKeys = new QCheckBox(tr("在画面底部显示最近按下的键"));
    m_showKeys->setAccessibleName(QStringLiteral("recording-show-keys"));
    body->addWidget(settingsui::makeCheckRow(
        m_showKeys, tr("底部居中显示最近 4 个按键（含 Ctrl / Alt 组合），每个停留 1.8 秒。⚠ 它扫的是全键盘，不区分你当时在哪个窗口打字")));

    m_refreshDeviceLine = [this] {
        if (!m_deviceLine || !m_recAudio)
            return;
        const QString mode = m_recAudio->currentData().toString();
        if (mode == QLatin1String("none") || !audioCaptureSupported()) {
            m_deviceLine->clear();
            return;
        }
        QStringList parts;
        if (mode == QLatin1String("system") || mode == QLatin1String("both")) {
            const QString name = defaultAudioDeviceName(AudioSourceKind::System);
            parts << tr("系统声音：%1").arg(name.isEmpty() ? tr("（读不到设备名）") : name);
        }
        if (mode == QLatin1String("mic") || mode == QLatin1String("both")) {
            const QString name = defaultAudioDeviceName(AudioSourceKind::Microphone);
            parts << tr("麦克风：%1").arg(name.isEmpty() ? tr("（读不到设备名 —— 是否没插麦克风？）") : name);
        }
        m_deviceLine->setText(tr("当前设备（跟随系统默认，在系统声音设置里改）—— %1").arg(parts.join(QStringLiteral(" · "))));
    };
    m_refreshDeviceLine();
    connect(m_recAudio, &QComboBox::currentIndexChanged, this, [this] { m_refreshDeviceLine(); });
    return card;
}

void SettingsPanel::loadRecordingControls()
{
    const ConfigManager &c = ConfigManager::instance();
    if (m_barMode)
        selectData(m_barMode, c.recordingBarCaptureMode());
    if (m_showClicks)
        m_showClicks->setChecked(c.recordingShowClicks());
    if (m_showKeys)
        m_showKeys->setChecked(c.recordingShowKeys());
    selectData(m_recFormat, c.recordingFormat());
    selectData(m_recAudio, c.recordingAudio());
    selectData(m_recGain, c.recordingGain());
    if (m_refreshDeviceLine)
        m_refreshDeviceLine();
}

void SettingsPanel::syncRecordingFromConfig()
{
    loadRecordingControls();
    if (m_gifWidth)
        m_gifWidth->setValue(ConfigManager::instance().gifMaxWidth());
}

} // namespace vorpix
