// The Privacy and data group: where the data lives (measured), how long history and
// the MCP audit keep it, the data actions, and every use of the network.
#include "settings/settingspanel.h"

#include "base/datapaths.h"
#include "base/pathdisplay.h"
#include "config/configmanager.h"
#include "history/bytesize.h"
#include "history/storageservice.h"
#include "platform/filereveal.h"
#include "settings/settingsui.h"
#include "settings/settingswrite_p.h"
#include "update/updateservice.h"
#include "widgets/badge.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/formrow.h"
#include "widgets/switch.h"
#include "widgets/vorpixmessagebox.h"
#include "mcp/automationnotice.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDirIterator>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrentRun>

namespace vorpix {

namespace {

// The button has no parent yet. The caller must put it into a layout or a row, or nothing will own
// it. The accessible name is a fixed identifier and is not translated.
QPushButton *neutralButton(const QString &text, const char *accessible)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QStringLiteral("NeutralButton"));
    b->setCursor(Qt::PointingHandCursor);
    b->setAccessibleName(QLatin1String(accessible));
    return b;
}

// Returns a layout without a parent, to be filled first and then added to the card with addLayout.
// At that point Qt gives the layout and the widgets in it to the card's widget.
QHBoxLayout *footerRow()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 6, 0, 0);
    return row;
}

// Starts empty; the refresh methods write the text once there are figures to show.
QLabel *statLabel()
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("HintLabel"));
    label->setWordWrap(true);
    return label;
}

// Blank-separated lines of a network row's hint.
QString lines(std::initializer_list<QString> parts)
{
    // One newline goes between the parts and none after the last, so three parts give exactly
    // three lines.
    QStringList l(parts);
    return l.join(u'\n');
}

} // namespace

// Builds the Privacy page and keeps in members what is filled or read later;
// loadPrivacyTabFromConfig then sets the values and starts the statistics. The update switch is
// linked to the one in the General group only if that one exists by now, so the General group has
// to be built first. The actions on this page, such as exporting, wiping and purging, run when
// clicked and do not wait for the settings to be written.
QWidget *SettingsPanel::buildPrivacyTab()
{
    auto *root = new QWidget(m_groupParent);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto *intro = new QLabel(tr("你的东西存在哪、留多久、什么时候会离开这台机器 —— 这一页把这三件事说完。"));
    intro->setObjectName(QStringLiteral("SectionSub"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // Data locations.
    QVBoxLayout *body = nullptr;
    layout->addWidget(settingsui::makeCard(
        tr("数据位置"), &body,
        datapaths::isPortable() ? tr("便携版：除截图目录外，所有东西都在程序旁的 data 文件夹里，整个程序文件夹拷走就能在别的电脑上接着用。")
                                : tr("你的东西都在这三个地方；另外缓存目录里有下载的更新包和画好的图标，删掉也会自动重建或重新下载。")));
    // reveal separates a file from a folder: the database is shown selected in the file manager,
    // while the two directories are opened themselves.
    struct LocSpec {
        QString label;
        QString path;
        QString hint;
        bool reveal;
    };
    // The paths are read once, while the page is built. The rows, their buttons and later size
    // scans work with these copies.
    const LocSpec locs[] = {
        {tr("截图目录"), ConfigManager::instance().effectiveSaveDir(),
         tr("截图与录屏的原始文件。删这里的文件不会影响历史记录里的缩略图。"), false},
        {tr("数据库"), StorageService::instance().dbPath(),
         tr("历史索引、OCR 文本、钉图会话、操作流、AI 对话、MCP 审计都在这一个文件里。"), true},
        {tr("日志目录"), datapaths::appDataDir() + QStringLiteral("/logs"),
         tr("按天滚动。不含截图内容，但会记录窗口标题 —— 发日志给我们前请自己过一眼。"), false},
    };
    // Drops the entries of an earlier build, which would otherwise be measured and added to the
    // total a second time.
    m_privacyLocs.clear();
    bool first = true;
    for (const LocSpec &loc : locs) {
        auto *row = new ui::FormRow(loc.label, loc.hint);
        row->setDivider(!first);
        first = false;
        // Only the label gets the display form of the path. Opening and measuring use loc.path as
        // it is, since a form made for reading need not be a path that can be opened.
        auto *path = new QLabel(pathdisplay::forDisplay(loc.path));
        path->setObjectName(QStringLiteral("MonoPath"));
        path->setWordWrap(true);
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addTextExtra(path);
        // Placeholder until the first scan reports; refreshPrivacySizes replaces the text.
        auto *size = new ui::Badge(tr("统计中…"), ui::Tone::Neutral);
        auto *count = new QLabel;
        count->setObjectName(QStringLiteral("HintLabel"));
        auto *open = new ui::Button(tr("打开"), ui::Button::Variant::Default);
        open->setSizeVariant(ui::Button::SizeVariant::Small);
        open->setLeadingIcon(IconFactory::ExternalLink);
        open->setCursor(Qt::PointingHandCursor);
        open->setAccessibleName(tr("打开 %1").arg(loc.label));
        // Copied out because loc refers to an element of a local array, which is gone by the time
        // the button is clicked.
        const QString target = loc.path;
        const bool reveal = loc.reveal;
        connect(open, &QPushButton::clicked, this, [this, target, reveal, label = loc.label] {
            if (reveal) {
                revealFileInManager(target);
                return;
            }
            // A folder not made yet (nothing saved there so far) is made and opened.
            if (!openFolderMadeIfMissing(target)) {
                showInlineToast(tr("%1还不存在，也没能建立：%2").arg(label, pathdisplay::forDisplay(target)),
                                InlineToastType::Error);
                return;
            }
            // Opening may just have created the folder, so the sizes are taken again and a row
            // that said the folder did not exist is corrected.
            refreshPrivacySizes();
        });
        row->addControl(size);
        row->addControl(count);
        row->addControl(open);
        body->addWidget(row);
        // The order of this list is the order in which the paths are measured and the results
        // handed back to the rows.
        m_privacyLocs.append({size, count, loc.path});
    }
    QHBoxLayout *footer = footerRow();
    m_privacyTotal = statLabel();
    // Undoes the wrapping that statLabel turns on, so the total stays on one line.
    m_privacyTotal->setWordWrap(false);
    footer->addWidget(m_privacyTotal, 1);
    QPushButton *recount = neutralButton(tr("重新统计"), "privacy-recount-sizes");
    connect(recount, &QPushButton::clicked, this, &SettingsPanel::refreshPrivacySizes);
    footer->addWidget(recount);
    body->addLayout(footer);

    // History capacity.
    layout->addWidget(settingsui::makeCard(
        tr("历史容量"), &body, tr("历史面板保留多少张。超出后自动裁掉最旧的，为磁盘和启动速度兜底。")));
    // Values of a hand-edited config.ini that would remove more wait here for the user.
    m_removalBanner = new ui::Banner(ui::Banner::Kind::Warning);
    m_removalBanner->setAccessibleName(QStringLiteral("privacy-removal-waits"));
    auto *confirmRemoval = new ui::Button(tr("确认，按新值删除"), ui::Button::Variant::Default);
    confirmRemoval->setSizeVariant(ui::Button::SizeVariant::Small);
    confirmRemoval->setAccessibleName(QStringLiteral("privacy-removal-confirm"));
    confirmRemoval->setAccessibleDescription(tr("确认 config.ini 里这些会删除数据的设置，从现在起按它们删除"));
    // Nothing is redrawn here: the banner follows waitingRemovalsChanged, which is connected
    // below.
    connect(confirmRemoval, &QPushButton::clicked, this, [] { ConfigManager::instance().confirmWaitingRemovals(); });
    m_removalBanner->addAction(confirmRemoval);
    auto *keepRemoval = new ui::Button(tr("保留原来的值"), ui::Button::Variant::Ghost);
    keepRemoval->setSizeVariant(ui::Button::SizeVariant::Small);
    keepRemoval->setAccessibleName(QStringLiteral("privacy-removal-keep"));
    keepRemoval->setAccessibleDescription(tr("不用 config.ini 里的这些值，设置改回确认前的值"));
    // Going back changes values that the controls on this page show, so they are loaded again.
    // That reload covers the whole page, and edits there that were not yet written are replaced as
    // well.
    connect(keepRemoval, &QPushButton::clicked, this, [this] {
        ConfigManager::instance().revertWaitingRemovals();
        loadPrivacyTabFromConfig();
    });
    m_removalBanner->addAction(keepRemoval);
    body->addWidget(m_removalBanner);
    connect(&ConfigManager::instance(), &ConfigManager::waitingRemovalsChanged, this, &SettingsPanel::refreshRemovalBanner);
    // Sets the first state, since the signal reports only later changes. With nothing waiting,
    // this is what hides the banner on a new page.
    refreshRemovalBanner();
    m_historyCapacity = new QSpinBox;
    // The minimum of 20 means that the history cannot be set to keep nothing. The arrows move by
    // 50 from the present value, so from 20 they go to 70 and then 120.
    m_historyCapacity->setRange(20, 100000);
    m_historyCapacity->setSingleStep(50);
    settingsui::setCountSuffix(m_historyCapacity, [](int n) { return tr("%n 张", "images", n); });
    m_historyCapacity->setMaximumWidth(130);
    m_historyCapacity->setAccessibleName(QStringLiteral("history-capacity"));
    settingsui::addRow(body, tr("保留最近"),
                       tr("你自己截的图和录屏最多留这么多张；AI 客户端（MCP 工具、AI 对话里的工具调用）截的图另外计数，也最多留这么多张，"
                          "只在它们之间裁，挤不掉你自己的。调小时不会立刻删，下一次截图入库时才按新上限裁剪一次。"),
                       m_historyCapacity, false);
    // A badge takes the place of a switch because there is no setting behind this row, and so
    // nothing to load or write for it.
    auto *always = new ui::Badge(tr("始终生效"), ui::Tone::Success);
    always->setToolTip(tr("裁剪只在未收藏的记录里挑最旧的删，这条没有开关可关。"));
    auto *favRow = new ui::FormRow(tr("收藏的不计入上限"),
                                   tr("打了星的记录永远不会被自动裁掉，也不占用上面这个额度 —— 想长期留着的图记得点一下星，这是唯一保险。"));
    favRow->addControl(always);
    body->addWidget(favRow);
    m_trimDeletesFiles = new ui::Switch;
    m_trimDeletesFiles->setCheckable(true);
    m_trimDeletesFiles->setAccessibleName(QStringLiteral("history-trim-deletes-files"));
    settingsui::addRow(body, tr("裁剪时同时删除磁盘原图"),
                       tr("默认「关闭」：只从历史库里移除记录、回收 Vorpix 自己那份内部副本，你保存目录里的原图文件原封不动。开启后"
                          "才会连文件一起删 —— 这是不可逆操作，慎开。"),
                       m_trimDeletesFiles, true);
    m_screenshotDirCap = new QSpinBox;
    // The minimum of 0 doubles as "no limit": Qt shows the special text below in place of the
    // number and the suffix when the box stands at its minimum. Raising the minimum to 1 would
    // make 1 GB read as unlimited.
    m_screenshotDirCap->setRange(0, 1000);
    m_screenshotDirCap->setSingleStep(1);
    m_screenshotDirCap->setSuffix(QStringLiteral(" GB"));
    m_screenshotDirCap->setSpecialValueText(tr("不限"));
    m_screenshotDirCap->setMaximumWidth(130);
    m_screenshotDirCap->setAccessibleName(QStringLiteral("screenshot-dir-cap"));
    settingsui::addRow(body, tr("截图目录上限"),
                       tr("截图和标注目录里 Vorpix 存的图总共超过这个大小时，把最旧的移到回收站（还能找回），清到上限的九成。仍在历史"
                          "面板里的图（含收藏）不会动，你自己放进去的文件也不会动。设为「不限」则从不清理。"),
                       m_screenshotDirCap, true);
    // The variable is used again; the earlier footer already belongs to its own card through
    // addLayout.
    footer = footerRow();
    m_historyStat = statLabel();
    footer->addWidget(m_historyStat, 1);
    QPushButton *openHistory = neutralButton(tr("打开历史"), "privacy-open-history");
    connect(openHistory, &QPushButton::clicked, this, &SettingsPanel::historyPageRequested);
    footer->addWidget(openHistory);
    body->addLayout(footer);

    // Data management.
    layout->addWidget(settingsui::makeCard(tr("数据管理"), &body, tr("带走或清空。两个操作都不联网。")));
    // One row of the data card. The slot is a pointer to a member function, so the loop below can
    // connect each button the same way and the compiler checks that the handler exists.
    struct Action {
        QString label, button;
        const char *accessible;
        void (SettingsPanel::*slot)();
        QString hint;
    };
    const Action actions[] = {
        {tr("导出所有截图为 ZIP"), tr("导出…"), "privacy-export-zip", &SettingsPanel::onExportShotsZip,
         tr("把保存目录里的原图 + 一份 manifest.json（文件名、时间、来源、尺寸、OCR 文本、标签）打成一个包。换电脑或做备份用。"
            "包内不压缩（PNG / JPG / MP4 本来就是压缩过的），所以很快。")},
        {tr("导出数据库"), tr("另存为…"), "privacy-export-db", &SettingsPanel::onExportDatabase,
         tr("只导 .db 文件本体，适合排查问题时发给我们（「会包含 OCR 文本和窗口标题」，先自行确认）。")},
        {tr("导出设置"), tr("导出…"), "privacy-export-settings", &SettingsPanel::onExportSettings,
         tr("全部设置（快捷键、截图后动作、预设……）和操作流存成一个文件，换电脑或重装后导回来。AI Key、上传密钥、代理密码不会导出；"
            "服务地址、上传的 Access Key 与代理用户名会一起带走。")},
        {tr("导入设置"), tr("导入…"), "privacy-import-settings", &SettingsPanel::onImportSettings,
         tr("用导出的文件替换现在的设置（现在的会自动备份），重启后生效；操作流按名字合并，同名的保留现有的。")},
    };
    // The loop over the locations left this false, so it is set again for the first row of this
    // card.
    first = true;
    for (const Action &a : actions) {
        QPushButton *button = neutralButton(a.button, a.accessible);
        connect(button, &QPushButton::clicked, this, a.slot);
        settingsui::addRow(body, a.label, a.hint, button, !first);
        first = false;
    }
    // Kept out of the table because it needs the look of a dangerous action, while the loop makes
    // neutral buttons.
    auto *wipe = new QPushButton(tr("清空所有本地数据"));
    wipe->setObjectName(QStringLiteral("DangerButton"));
    wipe->setCursor(Qt::PointingHandCursor);
    wipe->setAccessibleName(QStringLiteral("privacy-wipe-all"));
    connect(wipe, &QPushButton::clicked, this, &SettingsPanel::onWipeLocalData);
    settingsui::addRow(body, tr("清空所有本地数据"),
                       tr("删除历史记录、缩略图、OCR 缓存、钉图会话、操作流、AI 对话记录、MCP 审计和各个 AI 服务的 API Key，并把配置恢复出厂"
                          "（上传密钥一并清空）。「保存目录里的原图不会被动」，需要的话请单独手动删除。此操作不可撤销，执行前会要求你输入 DELETE "
                          "二次确认。"),
                       wipe, true);

    // Network.
    layout->addWidget(settingsui::makeCard(
        tr("遥测与联网"), &body, tr("Vorpix 不统计你的任何使用行为；下面几行是它会用到网络的全部场合。")));
    auto *banner = new ui::Banner(ui::Banner::Kind::Success);
    banner->setIcon(IconFactory::Shield);
    banner->setTitle(tr("不联网上报任何使用数据"));
    banner->setText(tr("没有埋点、没有崩溃自动上报、没有匿名统计、没有「改善用户体验计划」—— 程序不做任何统计上报，所以这里也没有对应的开关。"
                       "你的截图、OCR 文本、窗口标题、操作流录制内容「永远不会离开这台机器」，除非你自己主动点了「AI 提问」或「上传图床」"
                       "这两个入口。"));
    body->addWidget(banner);
    m_netCheckUpdate = new ui::Switch;
    m_netCheckUpdate->setCheckable(true);
    m_netCheckUpdate->setAccessibleName(QStringLiteral("net-check-update"));
    settingsui::addRow(
        body, tr("检查更新"),
        lines({tr("「什么时候发」：开着「自动检查更新」时，启动时一次、之后每隔 4 小时一次；或你在「关于」页手动点检查。发现新版本时，"
                  "还会从同一个发布服务器下载安装包（同样不带任何本机信息）。"),
               tr("「发什么」：向发布服务器 GET 一个 update.json，请求里只有一个 User-Agent，内容是当前版本号（不带 cookie、不带 "
                  "referer）。"),
               tr("「发到哪」：%1").arg(UpdateService::manifestUrl())}),
        m_netCheckUpdate, true);
    // Makes a button that leads to another tab of this panel. The tab number is captured by value,
    // and two of the three uses go to the Capture tab, where both the upload and the OCR settings
    // are found.
    auto gotoButton = [this](const QString &text, const char *accessible, int tab) {
        QPushButton *b = neutralButton(text, accessible);
        connect(b, &QPushButton::clicked, this, [this, tab] { showTab(tab); });
        return b;
    };
    settingsui::addRow(body, tr("AI 请求"),
                       lines({tr("「什么时候发」：只在你主动用 AI 功能时（AI 对话、AI 解释、AI 识字、翻译、智能标注）。"),
                              tr("「发什么」：你选中的截图和你输入的提问。"),
                              tr("「发到哪」：「你自己配置的」 API 端点 —— 发给谁完全取决于你在 AI 页配的 profile；不配 Key 就一次都不会发。")}),
                       gotoButton(tr("配置端点 →"), "net-goto-ai", Ai), true);
    settingsui::addRow(body, tr("图床上传"),
                       lines({tr("「什么时候发」：只在你点「分享 / 上传」那一下，或你在「截图后还要做」里打开了自动上传。"),
                              tr("「发什么」：被上传的那一张图。"),
                              tr("「发到哪」：「你自己的」 S3 兼容存储（endpoint / bucket 都是你填的）。")}),
                       gotoButton(tr("配置 S3 →"), "net-goto-s3", Capture), true);
    settingsui::addRow(body, tr("本地 OCR 引擎下载"),
                       lines({tr("「什么时候发」：只在你点「下载引擎」那一下（装一次就不再下）。"),
                              tr("「发什么」：一个普通的文件下载请求，不带任何标识。"),
                              tr("「发到哪」：https://download.vorpix.app/vorpix/ocr/（清单用 config.ini 的 ocr/engineManifestUrl 可改）"),
                              tr("装好之后识字全程离线，一个字节都不出去。")}),
                       gotoButton(tr("OCR 设置 →"), "net-goto-ocr", Capture), true);
    auto *legacy = statLabel();
    legacy->setText(tr("较旧的配置文件里可能还有 privacy/crashReport 与 privacy/usageStats 两项：它们从不上报任何东西，启动时会被自动"
                       "从 config.ini 里清掉。"));
    body->addWidget(legacy);

    // MCP audit.
    layout->addWidget(settingsui::makeCard(
        tr("MCP 审计"), &body,
        tr("外部 AI 客户端（Claude Code / Claude Desktop / Codex）经 MCP 调用本机能力的完整流水。截屏、点击、输入、删记录 —— 每一次都"
           "记，且不可由 AI 自己清除。")));
    m_auditRetention = new QSpinBox;
    // The value is passed on as an age in days when old records are purged, so the minimum of 1
    // keeps the page from asking for everything to be purged.
    m_auditRetention->setRange(1, 365);
    settingsui::setCountSuffix(m_auditRetention, [](int n) { return tr("%n 天", nullptr, n); });
    m_auditRetention->setMaximumWidth(110);
    m_auditRetention->setAccessibleName(QStringLiteral("mcp-audit-retention"));
    settingsui::addRow(body, tr("审计日志保留"),
                       tr("超期自动清理（启动时清一次，改完这个数按「确定 / 应用」也立刻清一次）。排查「AI 到底点了什么」时往回翻这份"
                          "记录，比看应用日志直接。"),
                       m_auditRetention, false);
    m_auditKeepImages = new ui::Switch;
    m_auditKeepImages->setCheckable(true);
    m_auditKeepImages->setAccessibleName(QStringLiteral("mcp-audit-keep-images"));
    settingsui::addRow(body, tr("记录截屏返回的图像"),
                       tr("默认「关闭」：只记「谁在什么时候截了哪块区域」，不留图，否则审计库会比截图目录还大。开启后仅存一张「缩略图」"
                          "（不是原图），用于事后核对 AI 当时看到了什么。"),
                       m_auditKeepImages, true);
    m_armDefaultSecs = new QComboBox;
    m_armDefaultSecs->setMaximumWidth(140);
    m_armDefaultSecs->setAccessibleName(QStringLiteral("mcp-arm-default-secs"));
    // The data is the duration in seconds, so 5 minutes carries 300. Loading and writing use this
    // number and not the text, which may be translated.
    m_armDefaultSecs->addItem(tr("1 分钟"), 60);
    m_armDefaultSecs->addItem(tr("5 分钟"), 300);
    m_armDefaultSecs->addItem(tr("15 分钟"), 900);
    m_armDefaultSecs->addItem(tr("30 分钟"), 1800);
    ui::FormRow *armRow = settingsui::addRow(body, tr("鼠键控制授权时长"), QString(), m_armDefaultSecs, true);
    // Reads the shortcut text on each call, so the hint names the key in force at that time. With
    // no key set, the sentence about taking the permission back at once is left out.
    const auto armHint = [armRow] {
        const QString keys = mcptools::automationKillSwitchText();
        armRow->setHint(keys.isEmpty()
                            ? tr("每次授权 AI 操作鼠键的有效期，到点自动收回。⚠️ 与它同族的「始终允许（不限时）」"
                                 "在 控制中心 · MCP 接入 页 —— 那个开着时本项不起作用。")
                            : tr("每次授权 AI 操作鼠键的有效期，到点自动收回。随时可按 %1 立刻收回。⚠️ 与它同族的「始终允许（不限时）」"
                                 "在 控制中心 · MCP 接入 页 —— 那个开着时本项不起作用。")
                                  .arg(keys));
    };
    // Fills the hint for the first time, as the row was created with an empty one; the
    // registration after it takes care of later changes.
    armHint();
    mcptools::onKillSwitchTextChanged(armRow, armHint);
    footer = footerRow();
    m_auditStat = statLabel();
    footer->addWidget(m_auditStat, 1);
    QPushButton *purge = neutralButton(tr("立即清理超期"), "mcp-audit-purge-now");
    // Purges when clicked, using the number that stands in the box, whether or not that number has
    // been written to the configuration.
    connect(purge, &QPushButton::clicked, this, &SettingsPanel::purgeExpiredAudit);
    footer->addWidget(purge);
    body->addLayout(footer);
    layout->addStretch();

    // The update switch here and the General group's are one setting: they show the
    // same state, and a change never bounces back.
    if (m_checkUpdate) {
        // Builds the slot for one direction, and the two connections below use it once each way.
        // The blocker lasts until the slot returns and silences the switch being set, so other
        // slots connected to that switch do not hear of a mirrored change either.
        const auto mirror = [](ui::Switch *other) {
            return [other](bool on) {
                const QSignalBlocker block(other);
                other->setChecked(on);
            };
        };
        connect(m_checkUpdate, &QPushButton::toggled, this, mirror(m_netCheckUpdate));
        connect(m_netCheckUpdate, &QPushButton::toggled, this, mirror(m_checkUpdate));
    }
    return root;
}

// Shows the settings that wait for confirmation, or hides the banner if there are none. It runs
// once when the page is built and again on each waitingRemovalsChanged.
void SettingsPanel::refreshRemovalBanner()
{
    if (!m_removalBanner)
        return;
    const QList<ConfigManager::WaitingRemoval> waiting = ConfigManager::instance().waitingRemovals();
    m_removalBanner->setVisible(!waiting.isEmpty());
    if (waiting.isEmpty())
        return;
    // Within this function the name hides the helper function lines() defined above.
    QStringList lines;
    // Each entry becomes one line with its label, the value in the file and the value still in
    // force. The three go through a single arg() call, so a percent sign with a digit in a
    // configured value is not taken for a placeholder.
    for (const ConfigManager::WaitingRemoval &w : waiting)
        lines.append(tr("%1：config.ini 里是「%2」，现在仍按「%3」").arg(w.label, w.configured, w.inForce));
    m_removalBanner->setTitle(tr("config.ini 里有会删除数据的设置等你确认"));
    m_removalBanner->setText(tr("这些值是直接写进设置文件的，会比之前删掉更多东西；确认之前程序不按它们删除任何东西。\n%1")
                                 .arg(lines.join(u'\n')));
}

// Copies the configuration into the controls that exist and then refreshes the three statistics.
// The values come first because refreshHistoryStat takes the limit from the capacity box. Setting
// the update switch also carries its state over to the General group through the mirror
// connection.
void SettingsPanel::loadPrivacyTabFromConfig()
{
    const ConfigManager &c = ConfigManager::instance();
    if (m_historyCapacity)
        m_historyCapacity->setValue(c.historyCapacity());
    if (m_screenshotDirCap)
        m_screenshotDirCap->setValue(c.screenshotDirCapGb());
    if (m_trimDeletesFiles)
        m_trimDeletesFiles->setChecked(c.historyTrimDeletesFiles());
    if (m_netCheckUpdate)
        m_netCheckUpdate->setChecked(c.checkUpdateOnStart());
    if (m_auditRetention)
        m_auditRetention->setValue(c.mcpAuditRetentionDays());
    if (m_auditKeepImages)
        m_auditKeepImages->setChecked(c.mcpAuditKeepImages());
    if (m_armDefaultSecs) {
        const int secs = c.mcpAutomationArmDefaultSecs();
        int at = m_armDefaultSecs->findData(secs);
        // A duration that is not among the four presets gets an entry of its own instead of being
        // rounded. For 120 seconds findData gives -1, a fifth entry is added, and its index is 5 -
        // 1 = 4. A second load with the same value finds that entry and adds nothing.
        if (at < 0) {
            m_armDefaultSecs->addItem(tr("%n 秒（自定义）", nullptr, secs), secs);
            at = m_armDefaultSecs->count() - 1;
        }
        m_armDefaultSecs->setCurrentIndex(at);
    }
    // The sizes arrive later from a worker thread, while the two refreshes after it finish before
    // this method returns.
    refreshPrivacySizes();
    refreshHistoryStat();
    refreshAuditStat();
}

// Offers the values of this page to the pass. Each control is tested by itself, so one that does
// not exist leaves its setting untouched.
void SettingsPanel::writePrivacyControls(settingswrite::Pass &pass)
{
    using C = ConfigManager;
    if (m_historyCapacity)
        pass.put("history/capacity", m_historyCapacity->value(), &C::setHistoryCapacity);
    if (m_trimDeletesFiles)
        pass.put("history/trimDeletesFiles", m_trimDeletesFiles->isChecked(), &C::setHistoryTrimDeletesFiles);
    if (m_netCheckUpdate)
        pass.put("startup/checkUpdate", m_netCheckUpdate->isChecked(), &C::setCheckUpdateOnStart);
    // Spelled out instead of using put() because two things depend on the change: storing the
    // number and purging by it. Without the test, each write of the settings would start a purge
    // even when the retention is the same.
    if (m_auditRetention && pass.changed(QStringLiteral("ai/mcpAuditRetentionDays"), m_auditRetention->value())) {
        ConfigManager::instance().setMcpAuditRetentionDays(m_auditRetention->value());
        StorageService::instance().purgeMcpAuditOlderThan(m_auditRetention->value());
    }
    if (m_auditKeepImages)
        pass.put("ai/mcpAuditKeepImages", m_auditKeepImages->isChecked(), &C::setMcpAuditKeepImages);
    // Takes the seconds from the entry's data. A custom duration added while loading carries its
    // own number, so it is written back unchanged.
    if (m_armDefaultSecs)
        pass.put("ai/mcpAutomationArmDefaultSecs", m_armDefaultSecs->currentData().toInt(),
                 &C::setMcpAutomationArmDefaultSecs);
}

namespace {

// The result for one path. It starts as Missing with zeros, which is right as it stands for a path
// that is neither a file nor a folder. The file count is filled for folders only.
struct PlaceSize {
    enum Kind { Missing, File, Folder } kind = Missing;
    qint64 bytes = 0;
    int files = 0;
};

// Runs on a worker: a folder of 100,000 files takes the better part of a second.
QList<PlaceSize> measurePlaces(const QStringList &paths)
{
    // Uses nothing but its argument and local variables, and touches no widget, as Qt widgets may
    // be used only from the GUI thread.
    QList<PlaceSize> sizes;
    for (const QString &path : paths) {
        PlaceSize size;
        const QFileInfo info(path);
        if (info.isFile()) {
            size.kind = PlaceSize::File;
            size.bytes = info.size();
        } else if (info.isDir()) {
            size.kind = PlaceSize::Folder;
            // Goes through all levels below the folder. The filter lists files without hidden
            // ones, and links to directories are not followed, so a link that points back up
            // cannot make the walk endless.
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                size.bytes += it.fileInfo().size();
                ++size.files;
            }
        }
        // Appended for missing places too. The caller matches results to rows by position, and a
        // gap would shift the later sizes onto the wrong rows.
        sizes.append(size);
    }
    return sizes;
}

} // namespace

// Measures the data locations on a worker thread and writes the results into the rows when it is
// done, so the window does not freeze over a large folder. The call returns at once with the rows
// marked as counting. It may be called again while a scan is running; the newest one decides what
// is shown.
void SettingsPanel::refreshPrivacySizes()
{
    QStringList paths;
    for (const PrivacyLoc &loc : std::as_const(m_privacyLocs)) {
        // Rows without labels are passed over both here and where the results are used, so that
        // the positions in the two lists correspond.
        if (!loc.size || !loc.count)
            continue;
        paths.append(loc.path);
        loc.size->setText(tr("正在统计…"));
    }
    // Numbers the scan so that late answers can be told apart. If scan 5 is still running when
    // scan 6 starts, 5 finds the member at 6 when it finishes and drops its result. The older
    // worker is not stopped, only ignored.
    const int scan = ++m_privacyScan;
    // A child of the panel, so if the panel goes away during a scan the watcher goes with it and
    // the handler does not run on a destroyed panel.
    auto *watcher = new QFutureWatcher<QList<PlaceSize>>(this);
    // Connected before setFuture, so that a scan which ends very quickly is still noticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, scan] {
        // Comes before the test for an outdated scan, so those watchers are freed too. It has to
        // be deleteLater, because the watcher is still emitting the signal being handled.
        watcher->deleteLater();
        if (scan != m_privacyScan)
            return; // a later scan answers
        const QList<PlaceSize> sizes = watcher->result();
        qint64 total = 0;
        qsizetype at = 0;
        for (const PrivacyLoc &loc : std::as_const(m_privacyLocs)) {
            if (!loc.size || !loc.count || at >= sizes.size())
                continue;
            // The index moves on only for rows that take a result. With all three locations
            // present it runs 0, 1, 2, in the order in which the paths were collected.
            const PlaceSize &size = sizes.at(at++);
            total += size.bytes;
            // The file count is cleared for a file or a missing place, since the same row may have
            // shown a number after an earlier scan. A missing place adds 0 to the total.
            switch (size.kind) {
            case PlaceSize::File:
                loc.size->setText(bytesize::forDisplay(size.bytes));
                loc.count->clear();
                break;
            case PlaceSize::Folder:
                loc.size->setText(bytesize::forDisplay(size.bytes));
                loc.count->setText(tr("%n 个文件", nullptr, size.files));
                break;
            case PlaceSize::Missing:
                loc.size->setText(tr("尚未创建"));
                loc.count->clear();
                break;
            }
        }
        if (m_privacyTotal)
            m_privacyTotal->setText(tr("合计占用 %1").arg(bytesize::forDisplay(total)));
        // Sent after all the texts are set, and only for the newest scan; an outdated one has
        // already returned.
        Q_EMIT privacySizesShown();
    });
    // QtConcurrent::run keeps its own copy of the list, so the worker does not depend on the local
    // variable after this method returns.
    watcher->setFuture(QtConcurrent::run(measurePlaces, paths));
}

// Shows how full the history is. With 120 records, 10 favourites, 30 from AI clients and a limit
// of 100, 120 - 10 - 30 = 80 count against the limit and there is room for 20.
void SettingsPanel::refreshHistoryStat()
{
    if (!m_historyStat)
        return;
    const StorageService &store = StorageService::instance();
    const int count = store.totalCount();
    const int favourites = store.favoriteCount();
    const int byAi = store.aiShotCount();
    // The box wins over the configuration when it exists, so the room shown fits the limit the
    // user sees on the page.
    const int limit = m_historyCapacity ? m_historyCapacity->value() : ConfigManager::instance().historyCapacity();
    // The AI clients' shots have a limit of their own: the user's room is the user's.
    const int counted = count - favourites - byAi;
    // The count can be above the limit, for example after the limit was lowered. With 130 counted
    // and a limit of 100, the difference of -30 is shown as 0.
    const int room = std::max(0, limit - counted);
    // The AI part is mentioned only if there are such shots. The sentences are separate
    // translations with their own numbering: %2 is the counted number in the first and the AI
    // shots in the second, so the order of the arg() calls differs as well.
    if (byAi == 0) {
        m_historyStat->setText(tr("当前 %n 张（其中 %1 张已收藏）· 计入上限的 %2 张 · 距离上限还有 %3 张", nullptr, count)
                                   .arg(favourites)
                                   .arg(counted)
                                   .arg(room));
        return;
    }
    m_historyStat->setText(tr("当前 %n 张（其中 %1 张已收藏，%2 张是 AI 客户端截的、另外计数）· 你的计入上限的 %3 张 · 距离上限还有 %4 张",
                              nullptr, count)
                               .arg(favourites)
                               .arg(byAi)
                               .arg(counted)
                               .arg(room));
}

// Builds the line from up to three parts: the number of records, the newest call and the stored
// thumbnails. It is read again on loading the page and after a purge from the button.
void SettingsPanel::refreshAuditStat()
{
    if (!m_auditStat)
        return;
    const StorageService::McpAuditStats stats = StorageService::instance().mcpAuditStats();
    if (stats.rows < 1) {
        m_auditStat->setText(tr("还没有任何 MCP 调用记录"));
        return;
    }
    QString text = tr("共 %n 条", nullptr, stats.rows);
    // Left out when there is no valid time, so the line does not show an empty date beside a tool
    // name.
    if (stats.latestAt.isValid())
        text += tr(" · 最近一条 %1(%2)").arg(QLocale().toString(stats.latestAt, QStringLiteral("MM-dd HH:mm")), stats.latestTool);
    // Joined as a part of its own because its count is another one than that of the records: 12
    // records with 3 thumbnails need a plural form for each number.
    text += stats.withThumb < 1 ? tr(" · 未存任何图像") : tr(" · 其中 %n 条存了缩略图", nullptr, stats.withThumb);
    m_auditStat->setText(text);
}

// Deletes the audit records older than the number of days in the box, or in the configuration if
// the box does not exist. The retention setting itself is not changed by this.
void SettingsPanel::purgeExpiredAudit()
{
    const int days = m_auditRetention ? m_auditRetention->value() : ConfigManager::instance().mcpAuditRetentionDays();
    const int removed = StorageService::instance().purgeMcpAuditOlderThan(days);
    // Done before the message appears, so the line behind the dialog already shows what is left.
    refreshAuditStat();
    // %n stands for the days in the first sentence and for the removed records in the second,
    // where the days go into %1. With 4 records removed at 30 days, tr() fills in 4 and arg()
    // fills in 30.
    VorpixMessageBox::info(this, tr("Vorpix · MCP 审计"),
                           removed < 1 ? tr("没有超过 %n 天的记录", nullptr, days)
                                       : tr("清理了 %n 条超过 %1 天的记录", nullptr, removed).arg(days),
                           VorpixMessageBox::PlainText);
}

} // namespace vorpix
