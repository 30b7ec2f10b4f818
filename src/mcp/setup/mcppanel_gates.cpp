// The MCP page's safety section: the permission gates, the mouse-and-keyboard grant
// with its countdown and emergency stop, and the one-line summary the hub shows.

#include "base/durationtext.h"
#include "capture/input/automationarmer.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "mcp/setup/mcppanel.h"
#include "mcp/setup/mcppanel_p.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/card.h"
#include "widgets/formrow.h"
#include "widgets/switch.h"
#include "mcp/automationnotice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vorpix {

namespace {

ConfigManager &config()
{
    return ConfigManager::instance();
}

// Shows a stored value on a switch without emitting toggled, so reloadSettings does not run the
// handlers that write the setting back to the configuration. A null switch, or one already in the
// wanted state, is left alone.
void setQuietly(ui::Switch *s, bool on)
{
    if (!s || s->isChecked() == on)
        return;
    const QSignalBlocker block(s);
    s->setChecked(on);
    // Handlers of toggled do not run under the blocker, so the repaint is requested by hand.
    s->update();
}

} // namespace

// An empty result means that no shortcut is set; refreshEmergencyKey and refreshSummary both test
// for that.
QString McpPanel::emergencyStopKeyText()
{
    return mcptools::automationKillSwitchText();
}

// Each switch on this card writes its setting the moment it is toggled; there is no apply step.
// The switches are also handed to members, so that reloadSettings can bring them up to date later.
ui::Card *McpPanel::buildGateCard()
{
    auto *card = new ui::Card;
    card->setHeader(tr("安全门控"), tr("关掉的能力，AI 调到就直接被拒 —— 拒绝同样会记进下面的审计"), ui::Card::HeadNote::Trailing);
    ConfigManager &c = config();
    // The setter arrives as a member pointer, so one lambda serves every row. The first row gets
    // no divider, because nothing stands above it on the card.
    auto addRow = [card](ui::Switch **out, const QString &label, const QString &hint, bool initial,
                         void (ConfigManager::*setter)(bool), bool firstRow) {
        auto *row = new ui::FormRow(label, hint);
        row->setDivider(!firstRow);
        auto *s = new ui::Switch;
        *out = s;
        // The initial state is set before the connection below exists, so building the card writes
        // nothing to the configuration.
        s->setChecked(initial);
        s->setAccessibleName(label);
        // The handler captures the setter by value and nothing from this function's frame, which
        // is gone by the time a user toggles. The switch is also the context object, so the
        // connection ends with it.
        QObject::connect(s, &QPushButton::toggled, s, [setter](bool on) { (ConfigManager::instance().*setter)(on); });
        row->addControl(s);
        card->body()->addWidget(row);
    };
    addRow(&m_allowScreenshot, tr("允许 AI 截屏"), tr("screenshot_* 全家。关掉之后 MCP 基本等于废了 —— 这是它的核心价值"),
           c.mcpAllowScreenshot(), &ConfigManager::setMcpAllowScreenshot, true);
    addRow(&m_allowRecording, tr("允许 AI 录屏"),
           tr("recording_start。截屏是一帧，录屏会持续记录屏幕并存成文件 —— 所以单独一个开关，出厂是关的。AI 发起的录屏"
              "一律不录声音（麦克风和系统声音都不录），而且有时长上限；要录声音请自己到录屏页录"),
           c.mcpAllowRecording(), &ConfigManager::setMcpAllowRecording, false);
    addRow(&m_allowDelete, tr("允许 AI 删除历史记录"), tr("delete_shot 只删记录和内部副本，保存目录里的原图不动；记录本身删了不可恢复"),
           c.mcpAllowDelete(), &ConfigManager::setMcpAllowDelete, false);
    addRow(&m_autoLaunch, tr("主程序没开时自动拉起"),
           tr("只对用 vorpix --mcp 启动的客户端有效：Vorpix 没开时它会先把 Vorpix 拉起来。上面写进客户端的 vorpix-mcp "
              "从不启动 Vorpix，没开时只回 need_gui（并告诉 AI 怎么请你打开）。关掉后两种都只回 need_gui"),
           c.mcpAutoLaunchGui(), &ConfigManager::setMcpAutoLaunchGui, false);
    addRow(&m_keepAiShots, tr("AI 截的图自动进历史"),
           tr("带紫色 AI 徽章，方便回头翻。关掉则只进临时缓存 —— 代价是标注 / 钉图 / 复制拿不到 id"),
           c.mcpKeepAiShotsInHistory(), &ConfigManager::setMcpKeepAiShotsInHistory, false);
    return card;
}

// Builds the widgets first, then loads the stored values, and connects the handlers last. With the
// handlers connected earlier, filling in the stored values could write settings or refresh a
// half-built card.
ui::Card *McpPanel::buildAutomationCard()
{
    auto *card = new ui::Card;
    card->setAccent(ui::Card::Accent::Danger);
    card->setHeader(tr("鼠键自动化"), tr("这一栏和上面的门控不是一个量级：它让 AI 真的动你的鼠标和键盘"), ui::Card::HeadNote::Trailing);

    m_stopBanner = new ui::Banner(ui::Banner::Kind::Danger);
    m_stopBanner->setIcon(IconFactory::Shield);
    m_stopBanner->setText(tr("任何时候按下都会立刻把授权写成过期，正在进行的操作当场中断。此外你只要自己动一下鼠标，AI 就会让路 "
                             "—— 它不会跟你抢光标。"));
    auto *clock = new QWidget;
    auto *clockLayout = new QVBoxLayout(clock);
    clockLayout->setContentsMargins(0, 0, 0, 0);
    clockLayout->setAlignment(Qt::AlignRight);
    m_countdown = new QLabel;
    m_countdown->setObjectName(QStringLiteral("McpCountdown"));
    m_countdown->setAlignment(Qt::AlignRight);
    auto *caption = new QLabel(tr("剩余授权时间"));
    caption->setObjectName(QStringLiteral("McpNote"));
    caption->setAlignment(Qt::AlignRight);
    clockLayout->addWidget(m_countdown);
    clockLayout->addWidget(caption);
    m_stopBanner->addAction(clock);
    m_revoke = new ui::Button(tr("立即收回"), ui::Button::Variant::DangerSolid);
    m_revoke->setSizeVariant(ui::Button::SizeVariant::Small);
    m_revoke->setAccessibleName(tr("立即收回 AI 鼠键授权"));
    // This ends the grant and touches no widget; the countdown and state texts change when
    // refreshArmState next runs.
    connect(m_revoke, &QPushButton::clicked, this, [] { AutomationArmer::instance().disarm(); });
    m_stopBanner->addAction(m_revoke);
    card->body()->addWidget(m_stopBanner);
    refreshEmergencyKey();

    ConfigManager &c = config();
    // Unlike the gate card's helper, this one takes a finished control, since the rows here hold
    // switches, a combo box and a composite box.
    auto addRow = [card](const QString &label, const QString &hint, QWidget *control, bool firstRow) {
        auto *row = new ui::FormRow(label, hint);
        row->setDivider(!firstRow);
        if (control)
            row->addControl(control);
        card->body()->addWidget(row);
        return row;
    };
    m_master = new ui::Switch;
    m_master->setChecked(c.mcpAllowAutomation());
    m_master->setAccessibleName(tr("允许 AI 控制鼠标键盘"));
    addRow(tr("允许 AI 控制鼠标键盘"), tr("总开关。关掉之后 click / type_text / press_key / drag 一律拒绝，隔离桌面里的点击、输入和启动程序"
              "（background_*）也一样"),
           m_master, true);
    m_alwaysAllow = new ui::Switch;
    m_alwaysAllow->setChecked(c.mcpAutomationAlwaysAllow());
    m_alwaysAllow->setAccessibleName(tr("始终允许 AI 控制鼠键，不限时"));
    addRow(tr("始终允许（不限时）"), tr("跳过下面的限时闸门。方便，但等于把钥匙一直插在门上 —— 建议只在自己的开发机上开"),
           m_alwaysAllow, false);
    m_allowLocked = new ui::Switch;
    m_allowLocked->setChecked(c.mcpAllowWhileLocked());
    m_allowLocked->setAccessibleName(tr("锁屏时允许 AI 做后台操作"));
    addRow(tr("锁屏时允许后台操作（远程协同用）"),
           tr("只对远程调用方有效（例如通过 SSH 启动的 AI 客户端）；本机的 AI 客户端在锁屏时照样被拒。锁屏期间 AI 仍可点按 / "
              "填写界面元素、启动程序、操作隔离桌面里的程序；凡是需要真实鼠标键盘的（移动鼠标、坐标点击、打字、按键）仍一律拒绝。"
              "密码框和提权对话框照旧拒绝，锁屏界面本身绝不触碰，AI 也永远不会替你输入密码解锁"),
           m_allowLocked, false);

    // Each item carries its length in seconds as data, and the handlers read that data, never the
    // text. reloadSettings counts on exactly four presets at indexes 0 to 3, so adding or removing
    // one here means changing the 4 used there.
    m_armSecs = new QComboBox;
    m_armSecs->setObjectName(QStringLiteral("McpArmSecs"));
    m_armSecs->setAccessibleName(tr("每次授权时长"));
    m_armSecs->addItem(tr("1 分钟"), 60);
    m_armSecs->addItem(tr("5 分钟"), 300);
    m_armSecs->addItem(tr("15 分钟"), 900);
    m_armSecs->addItem(tr("30 分钟"), 1800);
    addRow(tr("每次授权时长"), tr("点「立即授权」后能用多久。到点自动收回，不需要你记得关"), m_armSecs, false);

    auto *stateBox = new QWidget;
    auto *stateLayout = new QHBoxLayout(stateBox);
    stateLayout->setContentsMargins(0, 0, 0, 0);
    stateLayout->setSpacing(8);
    m_armState = new QLabel;
    m_armState->setObjectName(QStringLiteral("McpState"));
    m_armState->setWordWrap(true);
    // The state sits beside its row's text; a long state (as in some languages) wraps
    // in this width instead of widening the card past the window.
    m_armState->setMaximumWidth(360);
    // The caption is provisional: refreshArmState replaces it with one that names the chosen
    // duration.
    m_grant = new ui::Button(tr("立即授权"), ui::Button::Variant::Default);
    m_grant->setSizeVariant(ui::Button::SizeVariant::Small);
    stateLayout->addWidget(m_armState, 1);
    stateLayout->addWidget(m_grant);
    addRow(tr("授权状态"), tr("三道闸依次生效：总开关 → 是否始终允许 → 限时授权。另外无论哪种状态，密码框 / 提权对话框 / 锁屏等敏感窗口前一律拒绝"),
           stateBox, false);
    // Whom these grants cover, and whom the chat's own grant does not.
    m_armScope = new QLabel(tr("这里的授权对所有 AI 都有效：通过 MCP 接入的外部 AI 客户端，以及 Vorpix 自己的 AI 对话。"
                               "AI 对话窗口里的「允许操作电脑」和「授权并继续」只放行那个对话本身，外部 AI 客户端用不上。"));
    m_armScope->setObjectName(QStringLiteral("McpNote"));
    m_armScope->setWordWrap(true);
    card->body()->addWidget(m_armScope);

    // This has to come after every widget above is created, because it ends in refreshArmState,
    // and before the connections below, so that selecting the stored duration is not taken for a
    // user's choice.
    reloadSettings();
    // The setting is stored before the refresh. refreshArmState takes the switch's own state,
    // which has already changed when toggled arrives.
    connect(m_master, &QPushButton::toggled, this, [this](bool on) {
        config().setMcpAllowAutomation(on);
        refreshArmState();
    });
    connect(m_alwaysAllow, &QPushButton::toggled, this, [this](bool on) {
        config().setMcpAutomationAlwaysAllow(on);
        refreshArmState();
    });
    connect(m_allowLocked, &QPushButton::toggled, this, [](bool on) { config().setMcpAllowWhileLocked(on); });
    // The refresh is needed here because the grant button's caption names the selected duration.
    connect(m_armSecs, &QComboBox::currentIndexChanged, this, [this] {
        config().setMcpAutomationArmDefaultSecs(m_armSecs->currentData().toInt());
        refreshArmState();
    });
    // The handler does not test the master switch itself: refreshArmState keeps the button
    // disabled unless the master switch is on and the unlimited grant is off.
    connect(m_grant, &QPushButton::clicked, this, [this] {
        const int seconds = m_armSecs ? m_armSecs->currentData().toInt() : 300;
        AutomationArmer::instance().arm(seconds);
        showToast(tr("已授权 %n 秒 —— AI 现在可以控制鼠键", nullptr, seconds), ToastKind::Warning);
    });
    return card;
}

// Brings both cards in line with the configuration, for instance after a setting changed
// elsewhere. No stored value is written, since the switches and the combo box are updated with
// their signals blocked.
void McpPanel::reloadSettings()
{
    ConfigManager &c = config();
    setQuietly(m_allowScreenshot, c.mcpAllowScreenshot());
    setQuietly(m_allowRecording, c.mcpAllowRecording());
    setQuietly(m_allowDelete, c.mcpAllowDelete());
    setQuietly(m_autoLaunch, c.mcpAutoLaunchGui());
    setQuietly(m_keepAiShots, c.mcpKeepAiShotsInHistory());
    setQuietly(m_master, c.mcpAllowAutomation());
    setQuietly(m_alwaysAllow, c.mcpAutomationAlwaysAllow());
    setQuietly(m_allowLocked, c.mcpAllowWhileLocked());
    if (m_armSecs) {
        // Removing or adding items can move the current index. Without the blocker, the index
        // handler would store such a passing value as the user's default duration.
        const QSignalBlocker block(m_armSecs);
        const int stored = c.mcpAutomationArmDefaultSecs();
        // The custom item is the fifth; it goes or changes with the stored value.
        while (m_armSecs->count() > 4)
            m_armSecs->removeItem(4);
        // A stored 300 finds the second preset. A stored 600 matches none, so an item for 600
        // seconds is appended at index 4 and selected; the next reload removes it again before
        // searching.
        int index = m_armSecs->findData(stored);
        if (index < 0) {
            m_armSecs->addItem(tr("%n 秒（自定义）", nullptr, stored), stored);
            index = m_armSecs->count() - 1;
        }
        m_armSecs->setCurrentIndex(index);
    }
    refreshEmergencyKey();
    // The blocked signals triggered no refresh, so the texts and enabled states are recomputed
    // here once.
    refreshArmState();
}

void McpPanel::refreshEmergencyKey()
{
    if (!m_stopBanner)
        return;
    QString key = emergencyStopKeyText();
    // Spaces out the key names for display, so "Ctrl+Q" reads "Ctrl + Q". An empty text stays
    // empty, which the title below relies on.
    key.replace(u'+', QStringLiteral(" + "));
    m_stopBanner->setTitle(key.isEmpty() ? tr("急停：未设置快捷键（到 设置 · 快捷键 里设一个）") : tr("急停：%1").arg(key));
}

// Derives the card's texts, colours and enabled states from the two switches and the armer. The
// branches follow the order in which the gates apply: master switch off, then unlimited, then no
// time left, then a running grant. It ends by sending out a new summary, so callers need not do
// that themselves.
void McpPanel::refreshArmState()
{
    const int remaining = AutomationArmer::instance().remainingSecs();
    const bool always = m_alwaysAllow && m_alwaysAllow->isChecked();
    const bool master = m_master && m_master->isChecked();
    if (m_armState && m_countdown) {
        QString state;
        QString countdown;
        ui::Role role = ui::Role::TextSecondary;
        if (!master) {
            state = tr("○ 总开关已关 —— 所有鼠键工具一律拒绝");
            countdown = tr("已关闭");
        } else if (always) {
            state = tr("⚠ 始终允许（不限时）· AI 随时可控制鼠键");
            countdown = QStringLiteral("∞");
            role = ui::Role::Warning;
        } else if (remaining < 1) {
            state = tr("○ 未授权（AI 鼠键操作会被拒）");
            countdown = QStringLiteral("--:--");
        } else {
            countdown = duration::countdown(remaining);
            state = tr("✓ 已授权 · 剩余 %1").arg(countdown);
            role = ui::Role::Success;
        }
        // The chat's own grant lets the chat (and it alone) through whatever this card says.
        const int chatLeft = AutomationArmer::instance().remainingSecsFor(QStringLiteral("ai_chat"));
        // The note is dropped when the master switch and the unlimited grant are both on, since a
        // time limit for the chat would then mean nothing. It does appear with the master switch
        // off, because the chat's own grant still counts there.
        if (chatLeft > 0 && !(master && always))
            state += u'\n'
                     + tr("AI 对话另有自己的授权（剩余 %1），只放行对话本身；外部 AI 客户端不在其内").arg(duration::countdown(chatLeft));
        m_armState->setText(state);
        // The colour is looked up on each refresh, so a changed role or theme colour takes effect
        // the next time this runs.
        m_armState->setStyleSheet(QStringLiteral("color:%1;").arg(ui::rgba(ui::c(role))));
        m_countdown->setText(countdown);
    }
    // A timed grant changes nothing while the master switch is off or the unlimited grant is on,
    // so the duration box and the button are disabled in both cases.
    const bool grantable = master && !always;
    if (m_armSecs)
        m_armSecs->setEnabled(grantable);
    if (m_grant) {
        m_grant->setEnabled(grantable);
        const int seconds = m_armSecs ? m_armSecs->currentData().toInt() : 300;
        // Whole minutes are shown as minutes and anything else as seconds: 300 gives 5 minutes,
        // while 90 leaves a remainder of 30 and is shown as 90 seconds.
        m_grant->setText(seconds % 60 != 0 ? tr("立即授权 %n 秒", nullptr, seconds) : tr("立即授权 %n 分钟", nullptr, seconds / 60));
        m_grant->setAccessibleName(m_grant->text());
    }
    refreshSummary();
}

// Joins the self-test result, the grant state, the stop key and the latest call into one line. A
// switch that does not exist yet counts as off, so the line can be built before the automation
// card.
void McpPanel::refreshSummary()
{
    QStringList parts;
    if (!m_selfTestRan)
        parts << tr("MCP 未自检");
    else if (m_lastProbe.ok)
        parts << tr("MCP 链路正常 · %n 个工具", nullptr, m_lastProbe.toolCount);
    else
        parts << tr("MCP 自检未通过");
    // These tests repeat the order used in refreshArmState; a change to the precedence has to be
    // made in both places, or the hub and the card will disagree.
    const bool always = m_alwaysAllow && m_alwaysAllow->isChecked();
    const bool master = m_master && m_master->isChecked();
    const int remaining = AutomationArmer::instance().remainingSecs();
    if (!master)
        parts << tr("鼠键已关闭");
    else if (always)
        parts << tr("鼠键始终允许");
    else if (remaining < 1)
        parts << tr("鼠键未授权");
    else
        parts << tr("鼠键已授权 · 剩余 %1").arg(duration::countdown(remaining));
    const QString key = emergencyStopKeyText();
    parts << (key.isEmpty() ? tr("急停未设置") : tr("急停 %1").arg(key));
    const StorageService::McpAuditStats calls = StorageService::instance().mcpAuditStats();
    // Without a valid time there is no call to report, and the part is left out.
    if (calls.latestAt.isValid())
        parts << tr("最近一次调用 %1 · %2").arg(calls.latestAt.toString(QStringLiteral("HH:mm:ss")), calls.latestTool);
    Q_EMIT summaryChanged(parts.join(QStringLiteral("  ·  ")));
}

} // namespace vorpix
