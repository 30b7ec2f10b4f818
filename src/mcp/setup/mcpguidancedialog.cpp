/*
 * Lets the user pick one of a client's instruction files, compare its present text with the
 * editable rules, and write them. reloadTargets takes a snapshot of the files into m_targets and
 * the combo box, syncSelection finds the chosen entry there by path and redraws the labels, the
 * left view and the write button, and doApply writes, then reloads. The path stored with a combo
 * item links the two, so they must be filled together. The editor stands apart: only the
 * constructor and the restore button set its text, so edits survive a change of instance, a new
 * detection and a write.
 */
#include "mcp/setup/mcpguidancedialog.h"

#include "base/pathdisplay.h"
#include "widgets/qsstemplate.h"
#include "widgets/theme.h"
#include "widgets/vorpixmessagebox.h"
#include "widgets/shownbound.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vorpix {

namespace {

// The two object names pick different rules in qss(). The view has no parent yet; the layout it is
// put into gives it one.
QPlainTextEdit *makeCodeView(bool readOnly)
{
    auto *view = new QPlainTextEdit;
    view->setObjectName(readOnly ? QStringLiteral("GuidanceCodeRo") : QStringLiteral("GuidanceCodeRw"));
    view->setReadOnly(readOnly);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setMinimumHeight(300);
    return view;
}

QLabel *makeHint(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("GuidanceHint"));
    label->setWordWrap(true);
    return label;
}

QPushButton *button(const QString &text)
{
    auto *b = new QPushButton(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setAccessibleName(text);
    return b;
}

} // namespace

// The widgets are made first, since syncSelection and the handlers use them without a null test.
// For Kind::Cursor discoverTargets gives no files, so the combo box stays empty and the write
// button disabled.
McpGuidanceDialog::McpGuidanceDialog(mcpguidance::Kind kind, const QString &preferredPath, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_recommended(mcpguidance::suggestedBody(kind))
{
    setObjectName(QStringLiteral("McpGuidanceDialog"));
    setWindowTitle(kind == mcpguidance::Kind::Codex ? tr("写入 AI 使用规则 · Codex (AGENTS.md)")
                                                    : tr("写入 AI 使用规则 · Claude Code (CLAUDE.md)"));
    resize(940, 620);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(makeHint(tr("一键接入只是让 AI「连得上」，这一步告诉它「该怎么用」—— 优先用界面元素而不是猜坐标、操作完要回读确认、"
                                  "后台模式的边界在哪。规则写在一对标记之间，只替换标记内部，你自己写的内容原样保留，写前还会自动备份。")));

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new QLabel(tr("实例：")));
    m_combo = new QComboBox;
    m_combo->setObjectName(QStringLiteral("GuidanceCombo"));
    m_combo->setAccessibleName(tr("实例："));
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_combo, 1);
    m_badge = new QLabel;
    m_badge->setObjectName(QStringLiteral("GuidanceBadge"));
    row->addWidget(m_badge);
    QPushButton *redetect = button(tr("重新检测"));
    row->addWidget(redetect);
    layout->addLayout(row);

    m_path = new QLabel;
    m_path->setObjectName(QStringLiteral("GuidancePath"));
    m_path->setWordWrap(true);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_path);
    m_action = new QLabel;
    m_action->setObjectName(QStringLiteral("GuidanceAction"));
    m_action->setWordWrap(true);
    // Markdown is on because the texts syncSelection puts here mark words with ** pairs.
    m_action->setTextFormat(Qt::MarkdownText);
    layout->addWidget(m_action);

    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(makeHint(tr("该文件现在的内容（只读）")), 0, 0);
    auto *rightHead = new QHBoxLayout;
    rightHead->setContentsMargins(0, 0, 0, 0);
    rightHead->addWidget(makeHint(tr("将写入的规则（可编辑）")));
    rightHead->addStretch();
    QPushButton *restore = button(tr("恢复推荐内容"));
    restore->setObjectName(QStringLiteral("GuidanceLinkBtn"));
    restore->setFlat(true);
    rightHead->addWidget(restore);
    grid->addLayout(rightHead, 0, 1);
    m_current = makeCodeView(true);
    m_current->setAccessibleName(tr("该文件现在的内容（只读）"));
    m_editor = makeCodeView(false);
    m_editor->setAccessibleName(tr("将写入的规则（可编辑）"));
    grid->addWidget(m_current, 1, 0);
    grid->addWidget(m_editor, 1, 1);
    layout->addLayout(grid, 1);
    layout->addWidget(makeHint(tr("合并方式：规则被 `<!-- VORPIX:GUIDANCE:BEGIN -->` … `END` 一对标记圈起来。已有该块就只替换块内，"
                                  "没有就追加到末尾；块外内容（包括块后面的）一律不动。原文件会备份为同名 `.vorpix.bak`。"
                                  "写入后已在跑的 AI 会话需要重启才会读到新规则。")));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *copy = button(tr("复制规则"));
    QPushButton *cancel = button(tr("取消"));
    m_write = button(tr("写入"));
    m_write->setObjectName(QStringLiteral("PrimaryButton"));
    buttons->addWidget(copy);
    buttons->addWidget(cancel);
    buttons->addWidget(m_write);
    layout->addLayout(buttons);
    ui::showPlainText(m_editor, m_recommended);

    // The new index is not used: syncSelection reads the path stored in the current item.
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] { syncSelection(); });
    // The present path is passed, not the index, because a new scan can add or drop instances and
    // shift the indexes.
    connect(redetect, &QPushButton::clicked, this, [this] { reloadTargets(m_combo->currentData().toString()); });
    connect(restore, &QPushButton::clicked, this, [this] { ui::showPlainText(m_editor, m_recommended); });
    // Copies the editor's text with any edits but without the markers, which merge adds only when
    // writing.
    connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(m_editor->toPlainText()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_write, &QPushButton::clicked, this, [this] { doApply(); });

    setStyleSheet(qss());
    syncSelection();
    reloadTargets(preferredPath);
    // Subscribed last, so the callback finds the widgets it restyles already built.
    ui::subscribeTheme(this, [this] { applyTheme(); });
}

McpGuidanceDialog::~McpGuidanceDialog() = default;

// The badge has its own style sheet with a colour worked out when it was set, which a new dialog
// sheet does not replace. syncSelection sets it again with the new theme's colour.
void McpGuidanceDialog::applyTheme()
{
    setStyleSheet(qss());
    syncSelection();
}

void McpGuidanceDialog::reloadTargets(const QString &preferredPath)
{
    m_targets = mcpguidance::discoverTargets(m_kind, QString());
    // clear, addItem and setCurrentIndex can emit currentIndexChanged, which would run
    // syncSelection against a half-filled combo box. With signals held back, the call at the end
    // draws the final state once.
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    for (const mcpguidance::Target &t : std::as_const(m_targets))
        m_combo->addItem(t.label, t.path);
    // Index 0 is the client's default file, which discoverTargets lists first. It is the fallback
    // when preferredPath is empty or its instance is gone.
    int index = 0;
    if (!preferredPath.isEmpty()) {
        const int found = m_combo->findData(preferredPath);
        if (found >= 0)
            index = found;
    }
    m_combo->setCurrentIndex(index);
    syncSelection();
}

void McpGuidanceDialog::syncSelection()
{
    // An empty combo box gives an empty path, which is never matched, so target stays null. The
    // pointer goes into m_targets and holds because nothing here changes that list.
    const QString path = m_combo->currentData().toString();
    const mcpguidance::Target *target = nullptr;
    for (const mcpguidance::Target &t : std::as_const(m_targets)) {
        if (!path.isEmpty() && t.path == path) {
            target = &t;
            break;
        }
    }
    // Reached with an empty list, for one. Clears what an earlier selection left, so nothing on
    // screen describes a file that is not chosen.
    if (!target) {
        m_path->clear();
        m_badge->clear();
        m_action->clear();
        m_current->clear();
        m_write->setEnabled(false);
        return;
    }
    // Unread is the one state that blocks writing, matching apply, which refuses such a file too.
    // Missing stays writable, since apply creates the file and its folder.
    m_write->setEnabled(target->state != mcpguidance::Unread);
    m_path->setText(pathdisplay::forDisplay(path));
    QString badge;
    ui::Role role = ui::Role::TextSecondary;
    QString action;
    switch (target->state) {
    case mcpguidance::Missing:
        badge = QObject::tr("○ 未创建");
        action = QObject::tr("该文件还不存在 —— 写入会新建它，内容只有 Vorpix 的规则块。");
        break;
    case mcpguidance::NoBlock:
        badge = QObject::tr("○ 未写入");
        role = ui::Role::BrandText;
        action = QObject::tr("文件已存在但还没有 Vorpix 规则 —— 写入会**追加到末尾**，你原有的内容一行不动。");
        break;
    case mcpguidance::Current:
        badge = QObject::tr("✓ 已是最新");
        role = ui::Role::Success;
        action = QObject::tr("规则已是最新版本 —— 再次写入只会用右栏内容替换标记块内部（改过右栏才需要写）。");
        break;
    case mcpguidance::Outdated:
        badge = QObject::tr("⚠ 可更新");
        role = ui::Role::BrandText;
        action = QObject::tr("规则是旧版本 —— 写入会**就地替换标记块内部**，块外你自己写的内容一行不动。");
        break;
    case mcpguidance::Unread:
        badge = QObject::tr("⚠ 未读取");
        role = ui::Role::Warning;
        action = QObject::tr("这个文件超过 %1 MB 或不是普通文件，不像是规则文件 —— Vorpix 不读也不改它。")
                     .arg(mcpguidance::kMaxFileBytes / (1024 * 1024));
        break;
    default:
        break;
    }
    m_badge->setText(badge);
    m_badge->setStyleSheet(QStringLiteral("border:none;background:transparent;font-size:%1px;font-weight:bold;color:%2;")
                               .arg(11)
                               .arg(ui::c(role).name()));
    m_action->setText(action);
    // For Missing and Unread the content is empty, so a note stands in for it; an existing empty
    // file shows an empty view. Otherwise this is the whole file, markers included, with LF line
    // ends.
    ui::showPlainText(m_current, target->state == mcpguidance::Missing  ? tr("（该文件还不存在 —— 写入时会自动创建）")
                                 : target->state == mcpguidance::Unread ? tr("（没有读取）")
                                                                        : target->content);
    m_write->setText(target->state == mcpguidance::Missing ? tr("新建并写入") : tr("写入"));
}

void McpGuidanceDialog::doApply()
{
    const QString path = m_combo->currentData().toString();
    if (path.isEmpty())
        return;
    // Asked at the click, since the list on screen may be out of date. A deleted instance has to
    // stop here: apply makes missing folders and would bring it back.
    if (!mcpguidance::isAllowedPath(m_kind, path, QString())) {
        VorpixMessageBox::warning(this, tr("写入失败"),
                                  tr("目标不在可写入列表内（实例可能已被删除）：\n%1").arg(pathdisplay::forDisplay(path)));
        // The refused path is no longer listed, so the selection falls back to the default file.
        reloadTargets(QString());
        return;
    }
    QString error;
    QString backup;
    // On failure the dialog stays as it is, with the edits still in the editor, so the user can
    // try again.
    if (!mcpguidance::apply(path, m_editor->toPlainText(), &error, &backup)) {
        VorpixMessageBox::warning(this, tr("写入失败"), error);
        return;
    }
    // Name a backup only when one was made (a new or empty file has none).
    const QString text = backup.isEmpty()
                             ? tr("规则已写入：\n%1\n\n注意：已经在跑的 AI 会话不会自动重读规则，需要重启该客户端才生效。")
                                   .arg(pathdisplay::forDisplay(path))
                             : tr("规则已写入：\n%1\n\n原文件已备份为 %2\n\n注意：已经在跑的 AI 会话不会自动重读规则，需要重启该客户端才生效。")
                                   .arg(pathdisplay::forDisplay(path), QFileInfo(backup).fileName());
    VorpixMessageBox::info(this, tr("已写入"), text);
    // The dialog stays open. Reloading reads the file just written, so the badge and the left view
    // show what is now on disk, with the same instance selected.
    reloadTargets(path);
}

// The ids after # must match the object names set where the widgets are made; Qt silently ignores
// a rule whose id matches nothing. Names between @ signs are placeholders filled at the end, so
// the sheet has to be built again when the theme changes. combobox-popup:0 makes the combo box
// open a plain scrolling list.
QString McpGuidanceDialog::qss()
{
    ui::QssTemplate sheet(
        "QDialog{background:@surfaceBase@;}"
        "QLabel{color:@textPrimary@;}"
        "QLabel#GuidanceHint{color:@textSecondary@;font-size:@fontCaption@px;border:none;background:transparent;}"
        "QLabel#GuidanceBadge{border:none;background:transparent;font-size:@fontCaption@px;}"
        "QLabel#GuidancePath{color:@textSecondary@;font-family:'DejaVu Sans Mono',monospace;font-size:@fontCaption@px;"
        "border:none;background:transparent;}"
        "QComboBox#GuidanceCombo{background:@surfaceOverlay@;color:@textPrimary@;border:1px solid @border@;"
        "border-radius:@radiusSm@px;padding:5px @spaceSm@px;font-size:@fontCaption@px;min-height:18px;combobox-popup:0;}"
        "QComboBox#GuidanceCombo:hover{border-color:@borderStrong@;}"
        "QComboBox#GuidanceCombo:focus{border-color:@brandFill@;}"
        "QComboBox#GuidanceCombo QAbstractItemView{background:@surfaceRaised@;color:@textPrimary@;border:1px solid @border@;"
        "outline:none;selection-background-color:@accentSoft@;selection-color:@brandText@;}"
        "QComboBox#GuidanceCombo QAbstractItemView::item{min-height:22px;padding:0 @spaceSm@px;}"
        "QLabel#GuidanceAction{background:@surfaceOverlay@;border:1px solid @border@;border-radius:@radiusSm@px;"
        "padding:7px @spaceSm@px;font-size:@fontCaption@px;color:@textSecondary@;}"
        "QPlainTextEdit#GuidanceCodeRo, QPlainTextEdit#GuidanceCodeRw{font-family:'JetBrains Mono','DejaVu Sans Mono',monospace;"
        "font-size:@fontCaption@px;background:@surfaceOverlay@;border:1px solid @border@;border-radius:@radiusSm@px;}"
        "QPlainTextEdit#GuidanceCodeRo{color:@textSecondary@;}"
        "QPlainTextEdit#GuidanceCodeRw{color:@textPrimary@;}"
        "QPushButton{background:@surfaceOverlay@;color:@textPrimary@;border:1px solid @border@;border-radius:@radiusSm@px;"
        "padding:5px 14px;font-size:@fontSmall@px;}"
        "QPushButton:hover{border-color:@brandFill@;}"
        "QPushButton:disabled{color:@textDisabled@;}"
        "QPushButton#PrimaryButton{background:@brandButton@;color:@onBrandStrong@;font-weight:bold;border:1px solid transparent;}"
        "QPushButton#PrimaryButton:hover{background:@brandFill@;}"
        "QPushButton#PrimaryButton:disabled{background:@accentSoft@;color:@textDisabled@;}"
        "QPushButton#GuidanceLinkBtn{border:none;background:transparent;color:@brandText@;font-size:@fontCaption@px;padding:0;}");
    return sheet.fillTokens() + ui::comboArrowQss(QStringLiteral("QComboBox#GuidanceCombo"));
}

} // namespace vorpix
