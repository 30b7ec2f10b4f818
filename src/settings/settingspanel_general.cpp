// The General group: appearance, start-up behaviour, file associations, tray and close.
#include "settings/settingspanel.h"

#include "platform/shellintegration.h"
#include "settings/aboutsources.h"
#include "settings/settingsui.h"
#include "widgets/banner.h"
#include "widgets/formrow.h"
#include "widgets/segment.h"
#include "widgets/switch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorpix {

// Builds the General page as a column of cards and handles the file associations shown on it. The
// build creates and labels the controls and gives the settings rows no stored value; loading the
// group does that later. The association boxes follow a path of their own: refreshAssociations
// ticks them from what the desktop reports, the user changes them, applyAssociations writes the
// ticked set and then refreshes again. m_assocBoxes and m_assocStatus carry that state between the
// three methods, so both must be filled before the first refresh.
QWidget *SettingsPanel::buildGeneralTab()
{
    auto *root = new QWidget(m_groupParent);
    auto *layout = new QVBoxLayout(root);
    layout->setSpacing(14);

    // Appearance.
    QVBoxLayout *body = nullptr;
    // makeCard points body at the inside of the new card, and the same variable is reused for the
    // next one. Rows must therefore be added before the next makeCard call, or they land in the
    // wrong card.
    layout->addWidget(settingsui::makeCard(
        tr("外观"), &body, tr("主题对所有窗口即时生效；截图遮罩 / 录制控制条刻意保持深色玻璃，不跟随。")));
    m_theme = new ui::Segment;
    m_theme->addItem(tr("跟随系统"), IconFactory::Monitor, "theme-auto");
    m_theme->addItem(tr("亮色"), std::nullopt, "theme-light");
    m_theme->addItem(tr("暗色"), std::nullopt, "theme-dark");
    // The last argument is false for the first row of a card and true for the rows below it; keep
    // that when rows are moved or added.
    settingsui::addRow(body, tr("主题"), tr("「跟随系统」会订阅系统主题变化事件，切换时所有已打开窗口一起重绘，不需要重启。"),
                       m_theme, false);
    m_language = new QComboBox;
    m_language->setMaximumWidth(220);
    m_language->setAccessibleName(QStringLiteral("general-language"));
    // The language names are not passed through tr(), so they read the same whatever language the
    // interface is in. The items carry no data: the index alone says which is chosen, so their
    // order matters.
    m_language->addItem(QStringLiteral("简体中文"));
    m_language->addItem(QStringLiteral("English"));
    settingsui::addRow(body, tr("界面语言"),
                       tr("应用后控制中心、托盘菜单和 AI 对话立即换成新语言；已经打开的编辑器、钉图等窗口下次打开时换。"),
                       m_language, true);
    m_scale = new QComboBox;
    m_scale->setMaximumWidth(160);
    m_scale->setAccessibleName(QStringLiteral("general-scale"));
    // The second argument is the item's data, a fixed key that stays the same while the visible
    // text is translated.
    m_scale->addItem(tr("自动（跟随系统 DPI）"), QStringLiteral("auto"));
    m_scale->addItem(QStringLiteral("100%"), QStringLiteral("100"));
    m_scale->addItem(QStringLiteral("125%"), QStringLiteral("125"));
    m_scale->addItem(QStringLiteral("150%"), QStringLiteral("150"));
    settingsui::addRow(body, tr("界面缩放"),
                       tr("只影响控制中心与各窗口的绘制大小，「截图坐标始终按逻辑像素计算」，不受它影响。改完需要重启 Vorpix "
                          "才生效。"),
                       m_scale, true);

    // Start-up.
    layout->addWidget(
        settingsui::makeCard(tr("启动行为"), &body, tr("这几项都会写到系统层（桌面会话的自启动项），不只是应用内偏好。")));
    m_autostart = new ui::Switch;
    m_autostart->setAccessibleName(QStringLiteral("general-autostart"));
    m_alwaysAdmin = new ui::Switch;
    m_alwaysAdmin->setAccessibleName(QStringLiteral("general-alwaysadmin"));
    m_checkUpdate = new ui::Switch;
    m_checkUpdate->setAccessibleName(QStringLiteral("general-checkupdate"));
    m_minimizeToTray = new ui::Switch;
    m_minimizeToTray->setAccessibleName(QStringLiteral("general-minimize"));
    settingsui::addRow(body, tr("开机时自动启动"),
                       tr("写入桌面会话的自启动项（~/.config/autostart），指向「当前程序的完整路径」。换过安装位置、或在开发版与"
                          "正式版之间切换过之后，这里会自动检出「指向已失效」——不再出现「勾着但不启动」。"),
                       m_autostart, false);
    ui::FormRow *adminRow = settingsui::addRow(
        body, tr("始终以管理员身份启动"), tr("每次启动都请求管理员权限，热键在以管理员运行的窗口里也生效。"), m_alwaysAdmin, true);
    // The row is hidden rather than left out, so m_alwaysAdmin exists on every platform and other
    // code need not treat it as a special case.
    adminRow->setVisible(Elevation::isSupported());
    const bool blocked = AboutSources::instance().autoCheckBlockedInThisBuild();
    // The same flag disables the switch and picks the hint beside it, so the explanation fits the
    // state of the control.
    m_checkUpdate->setEnabled(!blocked);
    settingsui::addRow(body, tr("自动检查更新"), checkUpdateHint(blocked), m_checkUpdate, true);
    settingsui::addRow(body, tr("启动后最小化到托盘"),
                       tr("关闭：手动启动后直接打开控制中心「开始」页。开启：只在托盘常驻、不弹任何窗口，需要时点托盘图标或按热键"
                          "唤起。开机自启那条路径始终静默，不受本项影响。"),
                       m_minimizeToTray, true);

    // File associations: they act at once and live in the desktop's entries.
    layout->addWidget(settingsui::makeCard(tr("文件关联"), &body, tr("把 Vorpix 加入这些格式的右键「打开方式」列表。")));
    // The desktop's own tool for default applications, where it has one.
    const bool defaultAppsTool = !FileAssociation::systemDefaultAppsSettingsCommand().isEmpty();
    // The banner text and the visibility of the button further down both hang on defaultAppsTool,
    // so the text never points to a button that is hidden.
    auto *banner = new ui::Banner(ui::Banner::Kind::Info);
    banner->setTitle(tr("不抢默认程序"));
    banner->setText(defaultAppsTool
                        ? tr("这里只往右键「打开方式」里加一项，并不会把 Vorpix 设成默认看图程序 —— 默认程序由你在桌面的「默认应用」"
                             "设置里决定。想把它设成默认，请点下方的「打开系统默认应用设置」。")
                        : tr("这里只往右键「打开方式」里加一项，并不会把 Vorpix 设成默认看图程序。想把它设成默认，请在文件管理器里"
                             "右键一张图片，在「打开方式」里选 Vorpix 并设为默认。"));
    body->addWidget(banner);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    // Emptied first so that a second build leaves no pointers to the boxes of an earlier one; the
    // page's edit tracking also walks this list.
    m_assocBoxes.clear();
    const QStringList extensions = FileAssociation::supportedExtensions();
    for (int i = 0; i < extensions.size(); ++i) {
        auto *box = new QCheckBox(extensions[i]);
        // mid(1) drops the first character, so ".png" gives the name "assoc-png".
        box->setAccessibleName(QStringLiteral("assoc-") + extensions[i].mid(1));
        // Four boxes to a line: box 5, counted from 0, goes to row 1, column 1.
        grid->addWidget(box, i / 4, i % 4);
        m_assocBoxes.append(box);
    }
    // Column 4 holds no box and takes the spare width, which keeps the four used columns close
    // together on the left.
    grid->setColumnStretch(4, 1);
    body->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Buttons appear in the order of these calls, and the stretch added between them pushes the
    // later ones to the right.
    auto makeButton = [buttons](const QString &text, const char *accessible) {
        auto *b = new QPushButton(text);
        b->setAccessibleName(QLatin1String(accessible));
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
        return b;
    };
    QPushButton *all = makeButton(tr("全选"), "assoc-select-all");
    QPushButton *none = makeButton(tr("全不选"), "assoc-select-none");
    buttons->addStretch();
    QPushButton *system = makeButton(tr("打开系统默认应用设置"), "assoc-open-system");
    system->setVisible(defaultAppsTool);
    QPushButton *apply = makeButton(tr("应用关联"), "assoc-apply");
    apply->setObjectName(QStringLiteral("PrimaryButton"));
    body->addLayout(buttons);
    m_assocStatus = new QLabel;
    m_assocStatus->setObjectName(QStringLiteral("HintLabel"));
    m_assocStatus->setWordWrap(true);
    body->addWidget(m_assocStatus);
    // Must come after the boxes and the status label are made: without the label the refresh
    // returns at once and the boxes stay unticked.
    refreshAssociations();
    // Selecting all or none changes just the ticks; the desktop's entries stay as they are until
    // the apply button is clicked.
    connect(all, &QPushButton::clicked, this, [this] {
        for (QCheckBox *box : std::as_const(m_assocBoxes))
            box->setChecked(true);
    });
    connect(none, &QPushButton::clicked, this, [this] {
        for (QCheckBox *box : std::as_const(m_assocBoxes))
            box->setChecked(false);
    });
    connect(system, &QPushButton::clicked, this, [this] {
        if (!FileAssociation::openSystemDefaultAppsSettings())
            showInlineToast(tr("桌面的「默认应用」设置没能打开，请到系统设置里手动打开"), InlineToastType::Warning);
    });
    connect(apply, &QPushButton::clicked, this, &SettingsPanel::applyAssociations);

    // Tray and close.
    layout->addWidget(settingsui::makeCard(tr("托盘与关闭"), &body));
    m_closeAction = new QComboBox;
    m_closeAction->setMaximumWidth(260);
    m_closeAction->setAccessibleName(QStringLiteral("general-close-action"));
    m_closeAction->addItem(tr("最小化到托盘（后台待命）"), QStringLiteral("tray"));
    m_closeAction->addItem(tr("退出程序"), QStringLiteral("quit"));
    m_closeAction->addItem(tr("每次询问"), QStringLiteral("ask"));
    settingsui::addRow(body, tr("关闭控制中心时"), tr("选「退出程序」会同时注销全部全局热键，钉图与录制也一并结束。"),
                       m_closeAction, false);
    m_trayRecording = new ui::Switch;
    m_trayRecording->setAccessibleName(QStringLiteral("general-tray-recording"));
    settingsui::addRow(body, tr("托盘图标显示录制状态"),
                       tr("录制中托盘图标右下角带红点，方便在全屏应用里确认还在录 —— 全屏录制时控制条无处可躲（会被录进画面），"
                          "托盘往往是唯一能确认的地方。"),
                       m_trayRecording, true);
    layout->addStretch();
    return root;
}

// Replaces the ticks with what the desktop has registered now, so choices not yet applied are
// lost.
void SettingsPanel::refreshAssociations()
{
    // No label means the General page has not been built, and then there is nothing to refresh.
    if (!m_assocStatus)
        return;
    const QStringList registered = FileAssociation::registeredExtensions();
    for (QCheckBox *box : std::as_const(m_assocBoxes)) {
        // setChecked would emit toggled; blocked, so that a refresh is not taken for a click by
        // the user.
        const QSignalBlocker block(box);
        box->setChecked(registered.contains(box->text(), Qt::CaseInsensitive));
    }
    // The text lists what the desktop reports, including an extension that has no box here.
    m_assocStatus->setText(
        registered.isEmpty()
            ? tr("当前没有关联任何格式 —— 勾选后点「应用关联」写入。勾选状态每次打开本页都现读桌面的关联项，不读 config.ini。")
            : tr("当前已关联：%1。勾选状态每次打开本页都现读桌面的关联项，不读 config.ini —— 你可能在系统设置里改过，"
                 "配置文件会与现实脱节。")
                  .arg(registered.join(u' ')));
}

void SettingsPanel::applyAssociations()
{
    QStringList chosen;
    for (QCheckBox *box : std::as_const(m_assocBoxes))
        if (box->isChecked())
            chosen.append(box->text());
    // An empty choice means removing the associations, so it goes to unregister instead of
    // registering an empty list.
    const bool ok = chosen.isEmpty() ? FileAssociation::unregister() : FileAssociation::registerForImages(chosen);
    // Read back on failure too: the boxes then return to what the desktop really holds and do not
    // keep showing a choice that was not stored.
    refreshAssociations();
    if (ok)
        showInlineToast(tr("文件关联已更新"), InlineToastType::Success);
    else
        showInlineToast(tr("写桌面关联项失败 —— 关联未改变"), InlineToastType::Error);
}

} // namespace vorpix
