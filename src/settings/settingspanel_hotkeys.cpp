// The Hotkeys group: the fourteen global hotkeys (recorded, cleared or restored here,
// stored only by Apply), the after-capture preset of four capture sources, the
// workflows that carry a hotkey, and the fixed reference of in-window shortcuts.
#include "settings/settingspanel.h"

#include "base/keynames.h"
#include "capture/input/hotkeyrule.h"
#include "capture/input/hotkeyservice.h"
#include "hub/hotkeytable.h"
#include "platform/shellintegration.h"
#include "settings/hotkeyrows_p.h"
#include "settings/settingsui.h"
#include "widgets/banner.h"
#include "widgets/kbd.h"
#include "widgets/keyfield.h"
#include "widgets/noticestrip.h"
#include "widgets/reflowrow.h"
#include "widgets/theme.h"
#include "settings/workflowaccess.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace vorpix {

namespace {

// Builds the Hotkeys page and keeps its key states and workflow list current. Recording, clearing
// or restoring a key changes just that row's entry in m_hotkeyRows, followed by a new conflict
// check; nothing is registered or stored at that point. refreshHotkeyStatuses then works out each
// row's state from the claims on keys, the pending change, the stored key and the hotkey service.
// m_hotkeyRows and m_hotkeyStatus share the row's key string, which ties a field to its label. The
// workflow card is rebuilt whenever the workflow store reports a change, while the in-window
// shortcuts are fixed text without state.
struct KeyRow {
    const char *keys;
    const char *desc;
};
// The texts are untranslated literals, marked for the translation table under the context
// vorpix::SettingsPanel and passed to tr() when the page is built. An initializer_list merely
// points at its rows: they last here because the table is a constant at namespace scope. A
// KeyGroup that took its rows from a local list would be left pointing at dead memory.
struct KeyGroup {
    const char *title;
    std::initializer_list<KeyRow> rows;
};

// Keys shown as written; only those with words are in the translation table.
const KeyGroup kInWindowShortcuts[] = {
    {QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "截图覆盖层"),
     {{"Esc", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "取消")},
      {"Enter", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "确认 · 复制到剪贴板")},
      {"Ctrl+S", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "保存为文件")},
      {"Ctrl+Z / Ctrl+Y", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "撤销 / 重做")},
      {"←↑↓→", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "选区 ±1px 微调")},
      {"Shift+←↑↓→", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "选区 ±10px 微调")},
      {QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "Ctrl+拖选区"), QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "整体平移选区")},
      {"Tab", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "循环切换工具")},
      {"1-9", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "直选工具（顺序与工具栏一致）")},
      {QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "无选区时 Enter"),
       QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "选中指针下的窗口（或整块屏幕）")},
      {"F10", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "进入 / 离开工具栏（Tab 逐个、Enter 或空格按下）")}}},
    {QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "标注工具单键切换"),
     {{"R / O / A / L", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "矩形 / 椭圆 / 箭头 / 直线")},
      {"P / H / T", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "画笔 / 高亮笔 / 文字")},
      {"M / B / N / K", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "马赛克 / 模糊 / 计数 / 图章")}}},
    {QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "钉图窗口"),
     {{"Esc", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "关闭钉图")},
      {"Ctrl+C / Ctrl+S", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "复制 / 另存为")},
      {"Ctrl+P", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "打印")},
      {"Ctrl+E / Ctrl+T", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "编辑 / 识别文字")},
      {"Shift+F10", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "打开菜单")},
      {"Tab / Shift+Tab", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "在多个钉图间切焦点")},
      {"Ctrl+[ / Ctrl+]", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "透明度 -10% / +10%")},
      {QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "滚轮"), QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "缩放 10%-500%")},
      {QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "双击"), QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "关闭钉图（可在设置中改）")}}},
    {QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "图片查看器"),
     {{"← / →", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "上一张 / 下一张")},
      {"Home / End", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "第一张 / 最后一张")},
      {"Ctrl+O", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "打开图片")},
      {"Ctrl+C / Ctrl+S", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "复制 / 另存为")},
      {"Ctrl+P", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "打印")},
      {"Ctrl+R / Ctrl+L", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "顺时针 / 逆时针旋转")},
      {"F / Ctrl+0", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "适应窗口 / 实际大小")},
      {"Ctrl++ / Ctrl+-", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "放大 / 缩小")},
      {"E", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "编辑标注（Esc 退回查看）")},
      {"Ctrl+Z / Ctrl+Y", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "撤销 / 重做")},
      {"F3", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "钉到桌面")},
      {"Delete", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "删除到回收站")},
      {"Tab / F10", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "进入工具栏与按钮（Esc 回到图片）")},
      {"Shift+F10", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "打开菜单")},
      {"Esc", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "关闭查看器")}}},
};

} // namespace

// Creates the key fields empty and the status labels blank; the stored keys and the states are
// filled in by later loading and refreshing. The rows come from the table in settingshotkeys, so a
// hotkey added there gets its field, buttons and status here without further code.
QWidget *SettingsPanel::buildHotkeysTab()
{
    auto *root = new QWidget(m_groupParent);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);

    // Global hotkeys.
    QVBoxLayout *body = nullptr;
    layout->addWidget(settingsui::makeCard(
        tr("全局热键"), &body, tr("在任何程序里按下都生效。点键位框开始录制，按 Esc 取消，按 Backspace 清空。")));
    auto *table = new QFrame;
    table->setObjectName(QStringLiteral("HotkeyTable"));
    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(0);
    // Puts a separator before every row but the first, so three rows get two lines and the table
    // has none at its edges.
    bool first = true;
    for (const settingshotkeys::Row &spec : settingshotkeys::rows()) {
        if (!first) {
            auto *sep = new QFrame;
            sep->setObjectName(QStringLiteral("HotkeyRowSep"));
            sep->setFrameShape(QFrame::HLine);
            sep->setFixedHeight(1);
            tableLayout->addWidget(sep);
        }
        first = false;
        // This string names the row in both maps and in the accessible names. The lambdas below
        // capture it by value, because they run long after the loop has ended.
        const QString key = QLatin1String(spec.key);
        auto *row = new QFrame;
        // A QFrame selector also matches subclasses, and QLabel is one, so the labels inside the
        // row become transparent as well.
        row->setStyleSheet(QStringLiteral("QFrame{background:transparent;}"));
        // The action, its state and its keys; beside them what follows the capture while
        // the row holds it whole, under them on a narrow window.
        auto *reflow = new ui::ReflowRow(row, 12);
        reflow->setContentsMargins(16, 10, 16, 10);
        auto *keysPart = new QWidget;
        auto *rowLayout = new QHBoxLayout(keysPart);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        reflow->addWidget(keysPart);
        auto *text = new QWidget;
        // Every row has a layout of its own, so columns line up from row to row only because the
        // text (220) and the status (96) have fixed widths.
        text->setFixedWidth(220);
        auto *textLayout = new QVBoxLayout(text);
        textLayout->setContentsMargins(0, 0, 0, 0);
        textLayout->setSpacing(2);
        auto *name = new QLabel(tr(spec.label));
        name->setObjectName(QStringLiteral("HotkeyName"));
        auto *desc = new QLabel(tr(spec.hint));
        desc->setObjectName(QStringLiteral("HotkeyDesc"));
        textLayout->addWidget(name);
        textLayout->addWidget(desc);
        rowLayout->addWidget(text);
        auto *status = new QLabel;
        status->setFixedWidth(96);
        status->setAccessibleName(QStringLiteral("hotkey-status-") + key);
        rowLayout->addWidget(status);
        auto *field = new ui::KeyField;
        field->setObjectName(QStringLiteral("HotkeyButton"));
        field->setFixedHeight(32);
        field->setEmptyText(tr("未设置"));
        field->setAccessibleName(QStringLiteral("hotkey-") + key);
        // The row's name says what the key does, for screen readers too.
        name->setBuddy(field);
        // An empty answer lets the key through; otherwise the text is the reason for the refusal.
        // refreshHotkeyStatuses asks the same rule, so a key that reached the configuration by
        // another way is judged alike.
        field->setRule([](QKeyCombination keys) { return hotkeyrule::refusal(keys); });
        // Every key may be recorded, the program's own hotkeys too (F6 would start a capture).
        HotkeyService::instance().suspendWhileRecording(field);
        // Looks the row up when the signal arrives and not now: its entry is inserted further down
        // in this same pass of the loop.
        connect(field, &ui::KeyField::keysChosen, this, [this, key](const QKeySequence &keys) {
            HotkeyRow &row = m_hotkeyRows[key];
            row.pending = keys;
            // pending and cleared exclude each other. A recorded key has to take back an earlier
            // clearing, because the status refresh looks at cleared first and would go on treating
            // the row as empty. With neither set, the stored key stands.
            row.cleared = false;
            // A new key can cause a clash with another row or end one, so the check covers more
            // than this row.
            refreshHotkeyConflictBanner();
        });
        connect(field, &ui::KeyField::cleared, this, [this, key] { clearHotkeyRow(key); });
        connect(field, &ui::KeyField::refused, this, [this](const QKeySequence &, const QString &why) {
            // The toast is shown before the timer is started: starting a running QTimer restarts
            // it with the new interval, so the longer time has to be set last.
            showInlineToast(why, InlineToastType::Warning);
            // A reason of a sentence or two: time to read it.
            m_toastTimer->start(8000);
        });
        rowLayout->addWidget(field);
        // Captures by reference, which holds because the lambda is called only within this pass of
        // the loop, while rowLayout is still alive.
        auto iconButton = [&](const QString &glyph, const QString &tip, const QString &accessible) {
            auto *b = new QPushButton(glyph);
            b->setObjectName(QStringLiteral("HotkeyRowIconBtn"));
            b->setFixedSize(28, 28);
            b->setCursor(Qt::PointingHandCursor);
            b->setToolTip(tip);
            b->setAccessibleName(accessible);
            rowLayout->addWidget(b);
            return b;
        };
        QPushButton *clear = iconButton(QStringLiteral("✕"), tr("清空这条热键（也可以在录制时按 Backspace）"),
                                        QStringLiteral("hotkey-clear-") + key);
        connect(clear, &QPushButton::clicked, this, [this, key] { clearHotkeyRow(key); });
        // An empty factory text stands for a hotkey that has no key by default; restoreHotkeyRow
        // then clears the row.
        const QString factory = QString::fromLatin1(spec.factory);
        QPushButton *restore = iconButton(QStringLiteral("↺"), tr("恢复这条的出厂键位：%1").arg(keynames::shownFromText(factory)),
                                          QStringLiteral("hotkey-reset-") + key);
        connect(restore, &QPushButton::clicked, this, [this, key, factory] { restoreHotkeyRow(key, factory); });
        rowLayout->addStretch(1);
        // Rows without a preset source have a null pointer here and get no combo box. The item
        // data is the preset number, 0 for the default and 1 to 3 for the presets. The box is
        // filed under the source's name, not under the hotkey's key.
        if (spec.presetSource) {
            auto *preset = new QComboBox;
            preset->setAccessibleName(QStringLiteral("hotkey-preset-") + key);
            preset->setToolTip(tr("截完做哪一套动作。各套在 设置 · 截图 ·「截图后还要做」里编辑。"));
            preset->addItem(tr("截图后：默认"), 0);
            for (int n = 1; n <= 3; ++n)
                preset->addItem(tr("截图后：预设 %1").arg(n), n);
            reflow->addWidget(preset);
            m_presetCombos.insert(QString::fromLatin1(spec.presetSource), preset);
        } else if (key == QLatin1String("lastRegion")) {
            auto *same = new QLabel(tr("截图后同「区域截图」"));
            same->setObjectName(QStringLiteral("HotkeyDesc"));
            reflow->addWidget(same);
        }
        tableLayout->addWidget(row);
        // Starts with no pending key and not cleared, which means "no change, the stored key
        // applies". The page's edit tracking saves and puts back these same parts together with
        // the keys the field shows.
        m_hotkeyRows.insert(key, HotkeyRow{field, QKeySequence(), false});
        m_hotkeyStatus.insert(key, status);
    }
    body->addWidget(table);

    m_conflictBanner = new QLabel;
    m_conflictBanner->setObjectName(QStringLiteral("ConflictBanner"));
    m_conflictBanner->setWordWrap(true);
    m_conflictBanner->setAccessibleName(QStringLiteral("hotkey-conflict"));
    // Hidden until a conflict check finds something to report.
    m_conflictBanner->hide();
    // It shows under the page while keys clash: it covers no group's heading or row.
    new ui::NoticeStrip(m_conflictBanner, m_scroll);

    // Workflows with a hotkey, as the workflow store holds them now: the card follows
    // every change made on the workflow page.
    layout->addWidget(settingsui::makeCard(
        tr("操作流热键"), &body,
        tr("录好的操作流可以绑一个全局键直接跑。它们与上面的全局热键共用同一套冲突检测。")));
    // The workflow rows sit in a container of their own, so a refresh can empty its layout
    // completely without touching the hint and button below.
    m_workflowRows = new QWidget;
    auto *rows = new QVBoxLayout(m_workflowRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    body->addWidget(m_workflowRows);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(8);
    m_workflowHint = new QLabel;
    m_workflowHint->setObjectName(QStringLiteral("HintLabel"));
    m_workflowHint->setWordWrap(true);
    footer->addWidget(m_workflowHint, 1);
    // Called once the container and the hint label both exist: the refresh tests the container for
    // null but writes to the hint without a test.
    refreshWorkflowHotkeys();
    // A workflow's key takes part in the same conflict detection as the rows above, so a change in
    // the store needs a new conflict check as well as a new list.
    settingsworkflows::watch(this, [this] {
        refreshWorkflowHotkeys();
        refreshHotkeyConflictBanner();
    });
    auto *manage = new QPushButton(tr("管理操作流 →"));
    manage->setCursor(Qt::PointingHandCursor);
    manage->setAccessibleName(QStringLiteral("flow-manage"));
    connect(manage, &QPushButton::clicked, this, &SettingsPanel::workflowPageRequested);
    footer->addWidget(manage, 0);
    body->addLayout(footer);

    // In-window shortcuts: a fixed reference.
    layout->addWidget(settingsui::makeCard(tr("窗口内快捷键"), &body, tr("只在对应窗口里生效，不占全局热键，也不能改键。")));
    // A first pass over all groups finds the widest key chip. Each group has its own grid, and
    // giving column 0 this common minimum lines the descriptions up: chips 40, 90 and 120 wide
    // make every key column 120. It measures the translated text, since that is what is drawn.
    int keyColumn = 0;
    for (const KeyGroup &group : kInWindowShortcuts)
        for (const KeyRow &r : group.rows)
            keyColumn = std::max(keyColumn, ui::Kbd::chipSize(tr(r.keys)).width());
    const int groups = int(std::size(kInWindowShortcuts));
    for (int g = 0; g < groups; ++g) {
        auto *title = new QLabel(tr(kInWindowShortcuts[g].title));
        title->setObjectName(QStringLiteral("HotkeyDesc"));
        body->addWidget(title);
        auto *grid = new QGridLayout;
        // Leaves 12 pixels below each group except the last: with four groups, g = 3 gives 4 < 4,
        // which is false, so the margin is 0.
        grid->setContentsMargins(0, 0, 0, g + 1 < groups ? 12 : 0);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(8);
        grid->setColumnMinimumWidth(0, keyColumn);
        grid->setColumnStretch(1, 1);
        int r = 0;
        for (const KeyRow &k : kInWindowShortcuts[g].rows) {
            grid->addWidget(new ui::Kbd(tr(k.keys)), r, 0, Qt::AlignLeft | Qt::AlignVCenter);
            auto *desc = new QLabel(tr(k.desc));
            desc->setWordWrap(true);
            grid->addWidget(desc, r, 1);
            ++r;
        }
        body->addLayout(grid);
    }

    // Raised-rights windows swallow hotkeys only where elevation exists.
    auto *tip = new ui::Banner(ui::Banner::Kind::Warning);
    tip->setTitle(tr("热键在以管理员身份运行的窗口里按了没反应？那不是冲突"));
    tip->setText(tr("前台窗口以管理员身份运行时，系统会拦掉发给普通权限程序的热键 —— 状态仍显示「已注册」，但按键根本送不到。"
                    "解法是让 Vorpix 也以管理员启动：通用页 → 始终以管理员身份启动。"));
    // Made on every platform but shown only where elevation exists, as with the administrator row
    // on the General page that its text refers to.
    tip->setVisible(Elevation::isSupported());
    layout->addWidget(tip);
    layout->addStretch();
    return root;
}

// Sets the default as a pending change, in the same form as a key recorded by hand, so it takes
// effect only when applied. An unknown row is ignored; find is used because operator[] would add
// an empty row for it.
void SettingsPanel::restoreHotkeyRow(const QString &key, const QString &defaultKeys)
{
    const auto it = m_hotkeyRows.find(key);
    if (it == m_hotkeyRows.end())
        return;
    // Must come before the parsing: an empty text gives an empty sequence, and the check below
    // would return without clearing anything.
    if (defaultKeys.isEmpty()) {
        clearHotkeyRow(key);
        return;
    }
    // Portable text is read the same way whatever the platform or language. A text that yields no
    // key leaves the row as it was.
    const QKeySequence seq(defaultKeys, QKeySequence::PortableText);
    if (seq.isEmpty())
        return;
    // Set even when the default equals the stored key, so such a row also counts as waiting to be
    // applied.
    it->pending = seq;
    it->cleared = false;
    // The field does not follow pending by itself; without this it would go on showing the old
    // keys.
    if (it->field)
        it->field->setKeys(seq);
    refreshHotkeyConflictBanner();
}

// Rebuilds the list from scratch on every call, so rows never have to be matched against workflows
// that were renamed, removed or given another key.
void SettingsPanel::refreshWorkflowHotkeys()
{
    // The store may change before this page has been built; then there is no list to fill.
    if (!m_workflowRows)
        return;
    QLayout *rows = m_workflowRows->layout();
    // takeAt hands the item over to the caller, and a layout item does not own its widget, so both
    // are deleted here. The widget goes first, since it is reached through the item.
    while (QLayoutItem *item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<settingsworkflows::Summary> workflows = settingsworkflows::list();
    // Counts the rows added so far. It decides whether a row gets a divider, which the first one
    // does not, and later gives the numbers for the hint.
    int bound = 0;
    for (const settingsworkflows::Summary &w : workflows) {
        // A hotkey made of spaces counts as none.
        if (w.hotkey.trimmed().isEmpty())
            continue;
        // %n takes the number of steps and selects the plural form; %1 is filled in afterwards by
        // arg with the run count.
        auto *row = new ui::FormRow(w.name, tr("%n 步 · 已运行 %1 次", nullptr, w.steps).arg(w.runCount));
        row->setDivider(bound > 0);
        row->addControl(new ui::Kbd(keynames::shownFromText(w.hotkey)));
        auto *run = new QPushButton(tr("运行"));
        run->setCursor(Qt::PointingHandCursor);
        run->setAccessibleName(QStringLiteral("flow-run-%1").arg(w.id));
        // Copied because w refers into a list that is gone by the time the button is clicked.
        const qint64 id = w.id;
        connect(run, &QPushButton::clicked, this, [this, id] { Q_EMIT workflowRunRequested(id); });
        row->addControl(run);
        rows->addWidget(row);
        ++bound;
    }
    // Five workflows with two keys bound give 3 here, and the hint reports three without a hotkey.
    const int unbound = int(workflows.size()) - bound;
    // The empty list is tested first: with no workflows unbound is 0 as well, and the last text
    // would claim that all 0 of them have a key.
    m_workflowHint->setText(workflows.isEmpty() ? tr("还没有录过操作流 —— 去「操作流」页录第一条，再回来给它绑个热键。")
                            : unbound > 0       ? tr("还有 %n 条操作流没有绑定热键。", nullptr, unbound)
                                                : tr("全部 %n 条操作流都绑了热键。", nullptr, bound));
}

// Gives each row the first state that fits: key not allowed, clash, waiting to be applied, not
// set, registered, taken. The order matters, because a later test assumes the earlier ones failed.
// A key that is both forbidden and pending must show that it is forbidden.
void SettingsPanel::refreshHotkeyStatuses()
{
    const ConfigManager &c = ConfigManager::instance();
    const HotkeyService &service = HotkeyService::instance();
    // Fetched once, so all rows are judged against the same list of claims.
    const QList<HotkeyClaim> claims = hotkeyClaims();
    for (auto it = m_hotkeyStatus.constBegin(); it != m_hotkeyStatus.constEnd(); ++it) {
        const settingshotkeys::Row *spec = settingshotkeys::row(it.key());
        QLabel *status = it.value();
        if (!spec || !status)
            continue;
        // Who else claims this row's key, as the page names them.
        QString keyText;
        QStringList others;
        // Two passes, because another claim on the key may stand earlier in the list than this
        // row's own. With claims A "Ctrl+1", B "Ctrl+2" and a workflow "Ctrl+1", row A finds its
        // text first and then collects the workflow, while row B collects nothing. A row without a
        // claim keeps an empty keyText and so clashes with nobody.
        for (const HotkeyClaim &claim : claims) {
            if (claim.rowKey == it.key())
                keyText = claim.keyText;
        }
        for (const HotkeyClaim &claim : claims) {
            if (!keyText.isEmpty() && claim.keyText == keyText && claim.rowKey != it.key())
                others << claim.name;
        }
        // value() yields a default row when the key is missing, which reads as unchanged and so
        // falls back to the stored key.
        const HotkeyRow row = m_hotkeyRows.value(it.key());
        // The key the row would have after applying: none if cleared, else the pending one, else
        // the stored one read through the getter in the row's table entry.
        const QKeySequence shownKeys = row.cleared ? QKeySequence() : row.pending.isEmpty() ? (c.*(spec->get))() : row.pending;
        QString text, name, tip;
        if (const QString why = hotkeyrule::refusal(shownKeys); !why.isEmpty()) {
            // Kept from an older version or written into config.ini by hand: never
            // registered, and said so here.
            text = tr("⚠ 不能用");
            name = QStringLiteral("StatusWarn");
            tip = why;
        } else if (!others.isEmpty()) {
            text = tr("⚠ 冲突");
            name = QStringLiteral("StatusWarn");
            // The joiner closes one pair of brackets and opens the next, so the names A and B come
            // out as 「A」「B」 within the pair already in the text. Both values go into a single arg
            // call, so a "%1" inside a name is not replaced.
            tip = tr("%1 也用在「%2」上：同一组键只能给一个动作，换一个键或清空其中一条。")
                      .arg(keyText, others.join(tr("」「")));
        } else if (!row.pending.isEmpty() || row.cleared) {
            // Decided before the service is asked, since the service answers for the key
            // registered now and not for the one waiting to be applied.
            text = tr("待应用");
            name = QStringLiteral("StatusDisabled");
            tip = tr("点「应用」或「确定」后生效。");
        } else if ((c.*(spec->get))().isEmpty()) {
            // No tip here, so a screen reader gets just the state itself.
            text = tr("未设置");
            name = QStringLiteral("StatusDisabled");
        } else if (service.isRegistered(spec->id)) {
            text = tr("✓  已注册");
            name = QStringLiteral("StatusOk");
        } else {
            // What remains is a stored key that is allowed, clashes with no other claim and yet is
            // not registered. The cause is not known here, so the tip offers the likely reasons.
            text = tr("⚠ 被占用");
            name = QStringLiteral("StatusWarn");
            tip = tr("这个键没能注册成全局热键：多半是别的程序已经占用了它，或者它不能用作全局热键。换一个键试试。");
        }
        status->setText(text);
        status->setToolTip(tip);
        // The shown state, for a screen reader (the name says which row it is).
        status->setAccessibleDescription(tip.isEmpty() ? text : text + QStringLiteral(" · ") + tip);
        // The style sheet picks the label's look by object name, and Qt does not apply it anew
        // when the name changes, hence the unpolish and polish. Skipped when the name stays the
        // same, which spares restyling every label on each refresh.
        if (status->objectName() != name) {
            status->setObjectName(name);
            status->style()->unpolish(status);
            status->style()->polish(status);
        }
    }
}

} // namespace vorpix
