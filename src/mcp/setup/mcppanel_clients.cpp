// The MCP page's AI-client section: one row per client with its state, one-click
// write / re-point / remove, the snippet and command copies and the usage rules; the
// install dialog that writes the ticked configuration files; re-pointing every stale
// client at once.

#include "base/pathdisplay.h"
#include "mcp/setup/mcpguidance.h"
#include "mcp/setup/mcpguidancedialog.h"
#include "mcp/setup/mcppanel.h"
#include "mcp/setup/mcppanel_p.h"
#include "platform/filereveal.h"
#include "widgets/badge.h"
#include "widgets/button.h"
#include "widgets/card.h"
#include "widgets/reflowrow.h"
#include "widgets/vorpixmessagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

#include <QtConcurrent/QtConcurrentRun>

namespace vorpix {

using mcpsetup::IntegrationStatus;
using mcppanel::setBtnIcon;

namespace mcppanel {

// The one source of the state words and colours: the rows, the width measurement in
// makeClientCard() and the install dialog all ask here. `folderMissing` matters for the default
// case alone, where it separates a client that is not installed from one that is not connected.
Chip chipFor(IntegrationStatus::State state, bool folderMissing)
{
    switch (state) {
    case IntegrationStatus::PointsHere:
        return {ui::Role::Success, ui::Tone::Success, McpPanel::tr("已接入 · 指向当前程序")};
    case IntegrationStatus::PointsElsewhere:
        return {ui::Role::Warning, ui::Tone::Warning, McpPanel::tr("已接入 · 指向旧程序")};
    case IntegrationStatus::Unreadable:
        return {ui::Role::Danger, ui::Tone::Danger, McpPanel::tr("配置文件无法解析")};
    default:
        return {ui::Role::TextSecondary, ui::Tone::Neutral, folderMissing ? McpPanel::tr("未安装") : McpPanel::tr("未接入")};
    }
}

} // namespace mcppanel

namespace {

// The state dot: a filled circle in its role's colour of the current theme.
class Dot : public QWidget {
public:
    explicit Dot(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(7, 7);
    }
    // Read at paint time, so assigning it changes nothing on screen until update() is called, as
    // the row's `show` does.
    ui::Role role = ui::Role::TextDisabled;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ui::c(role));
        p.drawEllipse(rect());
    }
};

// Qt does not evaluate style sheet rules on a dynamic property again when the property changes;
// taking the style off and putting it on makes it do so.
void repolish(QWidget *w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
}

// The dot appears as soon as one target is not current; with no targets at all the plain text is
// returned. The targets are looked up on the calling thread each time, at build and after the
// rules dialog closes.
QString rulesButtonText(mcpguidance::Kind kind)
{
    const QList<mcpguidance::Target> targets = mcpguidance::discoverTargets(kind, QString());
    for (const mcpguidance::Target &t : targets) {
        if (t.state != mcpguidance::Current)
            return McpPanel::tr("写规则 ●");
    }
    return McpPanel::tr("写规则");
}

} // namespace

// Lays out the heading and one row per known client. No client's configuration is checked here:
// the stale badge and the update button start hidden, and refreshClients() shows them once it has
// counted clients that point elsewhere.
QWidget *McpPanel::buildClientSection()
{
    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(8);
    auto *title = new QLabel(tr("AI 客户端"));
    title->setObjectName(QStringLiteral("McpSectionTitle"));
    m_staleBadge = new ui::Badge(QString(), ui::Tone::Warning);
    m_staleBadge->hide();
    m_updateAll = new ui::Button(tr("全部更新指向"), ui::Button::Variant::Default);
    m_updateAll->setSizeVariant(ui::Button::SizeVariant::Small);
    setBtnIcon(m_updateAll, IconFactory::Refresh, false);
    m_updateAll->setAccessibleName(tr("把所有指向旧程序的客户端更新为当前程序"));
    m_updateAll->hide();
    connect(m_updateAll, &QPushButton::clicked, this, [this] { updateAllStale(); });
    head->addWidget(title);
    head->addWidget(m_staleBadge);
    head->addStretch(1);
    head->addWidget(m_updateAll);
    layout->addLayout(head);

    auto *card = new ui::Card;
    card->setPadding(ui::Card::Padding::Flush);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const QList<mcpsetup::McpClient> clients = mcpsetup::knownClients();
    for (int i = 0; i < clients.size(); ++i)
        grid->addWidget(makeClientCard(clients.at(i), i == 0), i, 0);
    card->body()->addLayout(grid);
    layout->addWidget(card);
    return section;
}

// Builds a row whose state is still blank and registers a `show` function for it in m_clientRows.
// refreshClients() calls that function with each state it has read, so everything that depends on
// the state belongs in `show`, not in the construction.
QFrame *McpPanel::makeClientCard(const mcpsetup::McpClient &client, bool first)
{
    auto *row = new QFrame;
    row->setAttribute(Qt::WA_StyledBackground);
    row->setObjectName(first ? QStringLiteral("McpClientRowFirst") : QStringLiteral("McpClientRow"));
    // disableClientWrites() finds the rows by this prefix and their buttons by object name.
    // Changing either here without changing it there would leave the write buttons enabled during
    // a write.
    row->setAccessibleName(QStringLiteral("mcp-client-") + client.id);
    row->setProperty("stale", false);
    // The client and its file, and beside them its buttons while the row holds them
    // whole; under them on a narrow window.
    auto *layout = new ui::ReflowRow(row, 8);
    layout->setContentsMargins(16, 8, 16, 8);
    auto *clientPart = new QWidget;
    auto *clientLayout = new QHBoxLayout(clientPart);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(16);

    auto *nameColumn = new QWidget;
    auto *nameLayout = new QVBoxLayout(nameColumn);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(4);
    auto *titleLine = new QHBoxLayout;
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->setSpacing(8);
    auto *name = new QLabel(client.displayName);
    name->setObjectName(QStringLiteral("McpClientName"));
    titleLine->addWidget(name);
    titleLine->addWidget(new ui::Badge(client.format == mcpsetup::ClientFormat::CodexToml ? QStringLiteral("TOML")
                                                                                          : QStringLiteral("JSON"),
                                       ui::Tone::Neutral));
    titleLine->addStretch(1);
    auto *stateLine = new QHBoxLayout;
    stateLine->setContentsMargins(0, 0, 0, 0);
    stateLine->setSpacing(8);
    auto *dot = new Dot;
    auto *chip = new QLabel;
    chip->setObjectName(QStringLiteral("McpState"));
    stateLine->addWidget(dot, 0, Qt::AlignVCenter);
    stateLine->addWidget(chip);
    stateLine->addStretch(1);
    // 190 px holds every state in Chinese; where one reads longer the column is as wide
    // as the longest, the same in every row so that the paths beside it stay in line.
    QFont chipFont = chip->font();
    chipFont.setPixelSize(12); // the page's style for the chip
    const QFontMetrics chipMetrics(chipFont);
    int widestState = 0;
    // Measures eight texts, four states with and without the folder. The flag changes the text of
    // the unconnected state only, but asking for all pairs keeps this loop free of chipFor()'s
    // rules.
    for (const auto state : {IntegrationStatus::PointsHere, IntegrationStatus::PointsElsewhere, IntegrationStatus::Unreadable,
                             IntegrationStatus::NotConnected}) {
        for (const bool folderMissing : {false, true})
            widestState = std::max(widestState, chipMetrics.horizontalAdvance(mcppanel::chipFor(state, folderMissing).text));
    }
    // Dot 7, spacing 8, the widest text and 2 px to spare. A widest text of 150 px gives 167, so
    // 190 holds; one of 200 px gives 217.
    nameColumn->setFixedWidth(std::max(190, dot->width() + stateLine->spacing() + widestState + 2));
    nameLayout->addLayout(titleLine);
    nameLayout->addLayout(stateLine);
    clientLayout->addWidget(nameColumn, 0, Qt::AlignVCenter);

    auto *pathColumn = new QWidget;
    auto *pathLayout = new QVBoxLayout(pathColumn);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    pathLayout->setSpacing(4);
    pathLayout->addWidget(mcppanel::makeMonoPath(pathdisplay::forDisplay(client.configPath)));
    auto *note = new QLabel;
    note->setObjectName(QStringLiteral("McpNote"));
    note->setWordWrap(true);
    pathLayout->addWidget(note);
    clientLayout->addWidget(pathColumn, 1, Qt::AlignVCenter);
    layout->addWidget(clientPart);

    // 490 px holds the buttons in Chinese; where their texts are longer the column
    // grows to their full width rather than squeezing them.
    auto *actions = new QWidget;
    actions->setMinimumWidth(490);
    actions->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *actionLayout = new QHBoxLayout(actions);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    actionLayout->setSpacing(4);
    // Buttons stand in the row in the order of these calls. The lambda captures by reference, so
    // it may be used only while the row is being built.
    auto small = [&](const QString &text, ui::Button::Variant variant) {
        auto *b = new ui::Button(text, variant);
        b->setSizeVariant(ui::Button::SizeVariant::Small);
        b->setAccessibleName(client.displayName + QStringLiteral(" · ") + text);
        actionLayout->addWidget(b);
        return b;
    };
    auto *primary = small(tr("一键写入"), ui::Button::Variant::Primary);
    primary->setObjectName(QStringLiteral("McpPrimary"));
    primary->setAccessibleName(client.displayName + QStringLiteral(" · ") + tr("一键写入"));
    // Shared by the theme subscription and by `show`: when `show` changes the kind, a later theme
    // change repaints the new icon. A plain copy in each closure would let the two drift apart.
    auto iconKind = std::make_shared<IconFactory::Kind>(IconFactory::Plus);
    auto paintPrimary = [primary, iconKind] {
        primary->setIcon(IconFactory::make(*iconKind, primary->foregroundColor(), 14));
        primary->setIconSize(QSize(14, 14));
    };
    paintPrimary();
    ui::subscribeTheme(primary, paintPrimary);
    const bool toml = client.format == mcpsetup::ClientFormat::CodexToml;
    auto *copy = small(toml ? tr("复制 TOML") : tr("复制 JSON"), ui::Button::Variant::Default);
    copy->setObjectName(QStringLiteral("McpCopy"));
    setBtnIcon(copy, IconFactory::Copy, false);
    // Stays null for clients other than the three below, so the connections further down test it
    // first.
    ui::Button *rules = nullptr;
    if (client.id == QLatin1String("claude-code") || client.id == QLatin1String("codex")
        || client.id == QLatin1String("cursor")) {
        rules = small(tr("写规则"), ui::Button::Variant::Default);
        rules->setObjectName(QStringLiteral("McpRules"));
        if (client.id == QLatin1String("cursor")) {
            rules->setToolTip(tr("Cursor 没有全局记忆文件 —— 规则是项目级的，点开会把正文复制到剪贴板，粘到项目根的 AGENTS.md 或 "
                                 ".cursor/rules/ 里"));
        } else {
            rules->setToolTip(tr("告诉 AI 该怎么用 Vorpix（优先用界面元素而不是猜坐标、操作完要回读确认、后台模式的边界）。"
                                 "写入前可与现有文件左右对照。"));
            // This text is worked out from the rule files' present state. Cursor's button keeps
            // its plain text, because its rules only go to the clipboard and there is no file to
            // compare.
            rules->setText(rulesButtonText(client.id == QLatin1String("codex") ? mcpguidance::Kind::Codex
                                                                               : mcpguidance::Kind::ClaudeCode));
        }
    }
    if (!client.cliCommand.isEmpty()) {
        auto *command = small(tr("复制命令"), ui::Button::Variant::Default);
        setBtnIcon(command, IconFactory::Copy, false);
        command->setToolTip(client.cliCommand);
        // Captures a copy of the command alone, since `client` is a reference that need not
        // outlive this function.
        connect(command, &QPushButton::clicked, this, [this, cli = client.cliCommand] {
            QGuiApplication::clipboard()->setText(cli);
            showToast(tr("已复制 CLI 命令到剪贴板"), ToastKind::Success);
        });
    }
    auto *folder = small(tr("目录"), ui::Button::Variant::Default);
    folder->setToolTip(tr("打开配置文件所在目录"));
    setBtnIcon(folder, IconFactory::Folder, false);
    auto *remove = small(tr("移除"), ui::Button::Variant::Danger);
    remove->setObjectName(QStringLiteral("McpRemove"));
    setBtnIcon(remove, IconFactory::Close, false);
    actionLayout->addStretch(1);
    layout->addWidget(actions);

    // Instances of a multi-target client are looked up at the click, so one created after the page
    // was built is offered too. A client with a single file is wrapped as a list of one, and both
    // take the same path through installWithDialog().
    connect(primary, &QPushButton::clicked, this, [this, client] {
        QList<mcpsetup::ClaudeCodeTarget> targets;
        if (client.multiTarget) {
            targets = mcpsetup::discoverClaudeCodeTargets();
        } else {
            mcpsetup::ClaudeCodeTarget one;
            one.label = client.displayName;
            one.configPath = client.configPath;
            targets << one;
        }
        // The page checks the files again once the writes are done.
        installWithDialog(client.displayName, targets, client.format, {});
    });
    connect(copy, &QPushButton::clicked, this, [this, format = client.format, toml] {
        QGuiApplication::clipboard()->setText(mcpsetup::buildMcpServerSnippet(format));
        showToast(toml ? tr("已复制 TOML 片段到剪贴板") : tr("已复制 JSON 片段到剪贴板"), ToastKind::Success);
    });
    if (rules && client.id == QLatin1String("cursor")) {
        connect(rules, &QPushButton::clicked, this, [this] {
            QGuiApplication::clipboard()->setText(mcpguidance::suggestedBody(mcpguidance::Kind::Cursor));
            VorpixMessageBox::info(this, tr("规则已复制"),
                                   tr("Cursor 没有全局记忆文件，规则是「项目级」的。\n\n已把规则复制到剪贴板 —— 粘到你项目根目录的 "
                                      "AGENTS.md，或 .cursor/rules/ 下的任一规则文件里即可。"),
                                   VorpixMessageBox::PlainText);
        });
    } else if (rules) {
        const mcpguidance::Kind kind =
            client.id == QLatin1String("codex") ? mcpguidance::Kind::Codex : mcpguidance::Kind::ClaudeCode;
        connect(rules, &QPushButton::clicked, this, [this, rules, kind] {
            {
                // The inner block destroys the dialog before the button's text is worked out
                // again. That happens however the dialog was closed, as its result is not looked
                // at.
                McpGuidanceDialog dialog(kind, QString(), this);
                dialog.exec();
            }
            rules->setText(rulesButtonText(kind));
        });
    }
    connect(folder, &QPushButton::clicked, this, [this, path = client.configPath] {
        if (!vorpix::openFolder(QFileInfo(path).absolutePath()))
            showToast(tr("目录尚不存在 — 接入后会自动创建"), ToastKind::Warning);
    });
    connect(remove, &QPushButton::clicked, this, [this, client] {
        // The client loses its way to this program: asked first. The file is backed up
        // before it changes, as for every write.
        if (VorpixMessageBox::confirm(this, tr("从 %1 移除 Vorpix").arg(client.displayName),
                                      tr("从 %1 的配置文件里删掉 %2 这一项？%1 重启后就不能再调用 Vorpix。\n\n改动前会把原文件"
                                         "备份在它旁边（文件名带 .bak 和时间），想恢复时把备份改回原名即可。")
                                          .arg(client.displayName, mcpsetup::serverEntryName()),
                                      tr("移除"), tr("取消"))
            != VorpixMessageBox::Yes)
            return;
        // Set only after the confirmation, so a cancelled question leaves the counter alone. Each
        // call with true needs its call with false in the result function, or the write buttons
        // stay disabled.
        setClientButtonsBusy(true);
        offGuiThread<mcpsetup::InstallResult>(
            [client] { return mcpsetup::removeFromFile(client.configPath, client.format); },
            [this, client](const mcpsetup::InstallResult &r) {
                setClientButtonsBusy(false);
                // A removal that found no entry also counts as a success; `replaced` then picks
                // the wording that there was nothing to remove.
                if (!r.ok)
                    showToast(tr("移除失败：%1").arg(r.error), ToastKind::Error);
                else
                    showToast(r.replaced ? tr("已从 %1 移除 —— 重启 %1 生效").arg(client.displayName)
                                         : tr("%1 中本就没有这一项").arg(client.displayName),
                              ToastKind::Success);
            });
    });

    // Runs on the GUI thread for every check result and sets the whole row from the state. It
    // captures by value because it outlives this function: the widget pointers are copied, and so
    // is the whole `client`, although it came in as a reference.
    const auto show = [=, multi = client.multiTarget](const IntegrationStatus &status, bool folderMissing) {
        const mcppanel::Chip c = mcppanel::chipFor(status.state, folderMissing);
        dot->role = c.role;
        dot->update();
        chip->setText(c.text);
        const bool stale = status.state == IntegrationStatus::PointsElsewhere;
        // The state reads in its role's colour on the row (tinted while it is stale).
        const QColor ground = stale ? ui::blendOver(ui::c(ui::Role::SurfaceRaised), ui::soft(ui::Role::Warning))
                                    : ui::c(ui::Role::SurfaceRaised);
        chip->setStyleSheet(QStringLiteral("color:%1;").arg(ui::readableOn(ui::c(c.role), ground).name()));
        // Restyling is done only when the flag flips, not at each refresh.
        if (row->property("stale").toBool() != stale) {
            row->setProperty("stale", stale);
            repolish(row);
        }
        // Only the state that points elsewhere sets a tip below; without this reset the old tip
        // would remain after the client has been updated.
        primary->setToolTip(QString());
        switch (status.state) {
        case IntegrationStatus::PointsHere:
            note->setText(multi ? tr("配置指向当前程序。多实例客户端 —— 「重新接入」会列出所有实例让你勾选。")
                                : tr("配置指向当前程序，可以直接用。"));
            primary->setEnabled(true);
            primary->setText(tr("重写配置"));
            primary->setVariant(ui::Button::Variant::Default);
            *iconKind = IconFactory::Refresh;
            remove->setEnabled(true);
            break;
        case IntegrationStatus::PointsElsewhere:
            note->setText(tr("配置里写的是 %1 —— 那不是当前这个程序。客户端不会报错，但 spawn 出来的东西连不上。")
                              .arg(pathdisplay::forDisplay(status.command)));
            primary->setEnabled(true);
            primary->setText(tr("更新指向"));
            primary->setToolTip(tr("更新为指向当前程序"));
            primary->setVariant(ui::Button::Variant::Primary);
            *iconKind = IconFactory::Refresh;
            remove->setEnabled(true);
            break;
        case IntegrationStatus::Unreadable:
            note->setText(tr("配置文件存在但读不出来（格式坏了？）。接入 / 移除都会拒绝改写 —— 先修好这个文件，"
                             "免得把你原有的配置写没了。"));
            // Both write buttons go off, since neither operation rewrites a file it cannot parse.
            // Text, variant and icon of the primary button keep whatever the previous state gave
            // them.
            primary->setEnabled(false);
            remove->setEnabled(false);
            break;
        default:
            note->setText(folderMissing ? tr("没检测到这个客户端的配置目录 —— 装了之后回来点「一键写入」。")
                                        : tr("配置目录在，但还没有 %1 这一项。").arg(mcpsetup::serverEntryName()));
            primary->setEnabled(true);
            primary->setText(tr("一键写入"));
            primary->setVariant(ui::Button::Variant::Primary);
            *iconKind = IconFactory::Plus;
            // There is no entry to remove in this state.
            remove->setEnabled(false);
            break;
        }
        // The button's text may have changed above, so the name read to assistive tools follows
        // it.
        primary->setAccessibleName(client.displayName + QStringLiteral(" · ") + primary->text());
        // Has to come after setVariant(), because the icon is drawn in the button's foreground
        // colour, and after the kind was changed.
        paintPrimary();
    };
    // The position in this list ties a check result to its row: refreshClients() reads the files
    // in this order and hands the states back by index.
    m_clientRows.append({client.configPath, client.format, show});
    return row;
}

// `work` runs on a pool thread and must not touch the page or its widgets, so callers give it
// copies. The watcher belongs to the page and the page is the connection's context: once the page
// is gone `done` is not called, though work already started still runs to its end. As the
// definition is in this source file, only code here can instantiate the template implicitly.
template <class T>
void McpPanel::offGuiThread(std::function<T()> work, std::function<void(const T &)> done)
{
    auto *watcher = new QFutureWatcher<T>(this);
    connect(watcher, &QFutureWatcher<T>::finished, this, [watcher, done] {
        // Deleted later because the watcher is still emitting the signal that brought us here, and
        // its result is read on the next line.
        watcher->deleteLater();
        done(watcher->result());
    });
    // Set after the connection is made, so that work finishing at once cannot finish unnoticed.
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

// Counts instead of storing a flag, because operations can overlap. Two starts give 2; the first
// end leaves 1, so the buttons stay off and nothing is checked; the second gives 0, which releases
// the update button and reads all states again.
void McpPanel::setClientButtonsBusy(bool busy)
{
    m_clientWrites += busy ? 1 : -1;
    if (m_clientWrites > 0) {
        disableClientWrites();
        return;
    }
    // The rows' states say again which buttons apply.
    if (m_updateAll)
        m_updateAll->setEnabled(true);
    // The rows' own buttons are not enabled here: that happens in each row's `show` when the check
    // returns. If a check is already running, this call is remembered and another check follows
    // it.
    refreshClients();
}

// Touches the primary and remove buttons only; copying, the rules and opening the folder stay
// usable during a write.
void McpPanel::disableClientWrites()
{
    // While a client's file is read for a write or written, no second write starts.
    for (QFrame *row : findChildren<QFrame *>()) {
        if (!row->accessibleName().startsWith(QLatin1String("mcp-client-")))
            continue;
        for (ui::Button *b : row->findChildren<ui::Button *>())
            if (b->objectName() == QLatin1String("McpPrimary") || b->objectName() == QLatin1String("McpRemove"))
                b->setEnabled(false);
    }
    if (m_updateAll)
        m_updateAll->setEnabled(false);
}

void McpPanel::refreshClients()
{
    // Any number of calls during a check set the same flag and so cost one further check, not one
    // each. At most one check runs at a time.
    if (m_clientChecks > 0) {
        m_checkAgain = true;
        return;
    }
    ++m_clientChecks;
    // The worker gets its own list of paths and formats, since m_clientRows belongs to the GUI
    // thread and its entries hold functions that touch widgets.
    QList<std::pair<QString, mcpsetup::ClientFormat>> files;
    for (const ClientRow &row : std::as_const(m_clientRows))
        files.append({row.path, row.format});
    using States = QList<std::pair<IntegrationStatus, bool>>;
    offGuiThread<States>(
        [files] {
            States states;
            // The second value is true when the folder that should hold the file is not there: for
            // "x/config.json" the folder "x" is tested, not the file.
            for (const auto &[path, format] : files)
                states.append({mcpsetup::checkIntegration(path, format), !QFileInfo(QFileInfo(path).absolutePath()).isDir()});
            return states;
        },
        [this](const States &states) {
            // Lowered before anything else, so that the repeat call at the end gets past the guard
            // at the top.
            --m_clientChecks;
            int connected = 0;
            int stale = 0;
            for (qsizetype i = 0; i < states.size() && i < m_clientRows.size(); ++i) {
                const IntegrationStatus::State state = states.at(i).first.state;
                m_clientRows[i].show(states.at(i).first, states.at(i).second);
                // A client that points elsewhere counts as connected and as stale. With two
                // pointing here, one elsewhere and one not connected, `connected` is 3 and `stale`
                // is 1.
                connected += state == IntegrationStatus::PointsHere || state == IntegrationStatus::PointsElsewhere;
                stale += state == IntegrationStatus::PointsElsewhere;
            }
            // The `show` calls above enabled buttons by state alone. If a write began while the
            // files were being checked, they have to go off again.
            if (m_clientWrites > 0)
                disableClientWrites();
            if (m_connectedBadge) {
                m_connectedBadge->setText(tr("%1 / %n 个客户端已接入", nullptr, int(m_clientRows.size())).arg(connected));
                m_connectedBadge->setTone(connected > 0 ? ui::Tone::Success : ui::Tone::Neutral);
            }
            if (m_staleBadge) {
                m_staleBadge->setText(tr("%n 个指向旧程序", nullptr, stale));
                m_staleBadge->setVisible(stale > 0);
            }
            if (m_updateAll)
                m_updateAll->setVisible(stale > 0);
            refreshSummary();
            Q_EMIT clientsRefreshed();
            // Reads and clears the flag in one step. If it stayed set, each check would start the
            // next without end.
            if (std::exchange(m_checkAgain, false))
                refreshClients();
        });
}

// Checks each known client again on the worker instead of trusting the states on screen, so a file
// changed since the last refresh is judged as it is now. Files that do not point elsewhere are
// left alone, and one failure does not stop the remaining clients.
void McpPanel::updateAllStale()
{
    struct Outcome {
        int updated = 0;
        int failed = 0;
        QStringList failures;
    };
    setClientButtonsBusy(true);
    offGuiThread<Outcome>(
        [] {
            Outcome o;
            for (const mcpsetup::McpClient &client : mcpsetup::knownClients()) {
                if (mcpsetup::checkIntegration(client.configPath, client.format).state != IntegrationStatus::PointsElsewhere)
                    continue;
                const mcpsetup::InstallResult r = mcpsetup::installToFile(client.configPath, client.format);
                if (r.ok) {
                    ++o.updated;
                } else {
                    ++o.failed;
                    o.failures << r.error;
                }
            }
            return o;
        },
        [this](const Outcome &o) {
            setClientButtonsBusy(false);
            // One failure is enough for the error toast, even beside successes: 2 updated and 1
            // failed reports both numbers and the first error. Each counted failure also added its
            // text, so first() has an entry there.
            if (o.updated == 0 && o.failed == 0)
                showToast(tr("没有指向旧程序的客户端 — 无需更新"), ToastKind::Info);
            else if (o.failed > 0)
                showToast(tr("%1 个成功，%n 个失败：%2", nullptr, o.failed).arg(o.updated).arg(o.failures.first()), ToastKind::Error);
            else
                showToast(tr("已把 %n 个客户端更新为指向当前程序 — 重启对应客户端生效", nullptr, o.updated), ToastKind::Success);
        });
}

// First of three steps: read the states on a worker, ask in chooseAndInstall(), write on a worker.
// The buttons are busy during the two worker steps and released between them. Cancelling the
// dialog ends the sequence without a toast and without calling `done`.
void McpPanel::installWithDialog(const QString &clientName, const QList<mcpsetup::ClaudeCodeTarget> &targets,
                                 mcpsetup::ClientFormat format, const std::function<void()> &done)
{
    // The targets' states are read first, off the GUI thread; the dialog shows them.
    setClientButtonsBusy(true);
    // The states are appended in the order of the targets, and chooseAndInstall() pairs the two
    // lists by index.
    offGuiThread<QList<IntegrationStatus>>(
        [targets, format] {
            QList<IntegrationStatus> states;
            for (const mcpsetup::ClaudeCodeTarget &target : targets)
                states.append(mcpsetup::checkIntegration(target.configPath, format));
            return states;
        },
        [this, clientName, targets, format, done](const QList<IntegrationStatus> &states) {
            setClientButtonsBusy(false);
            chooseAndInstall(clientName, targets, states, format, done);
        });
}

void McpPanel::chooseAndInstall(const QString &clientName, const QList<mcpsetup::ClaudeCodeTarget> &targets,
                                const QList<mcpsetup::IntegrationStatus> &states, mcpsetup::ClientFormat format,
                                const std::function<void()> &done)
{
    const QString entry = mcpsetup::serverEntryName();
    // Lives on the stack and owns its widgets, so the check boxes are gone when this function
    // returns. What the later write needs is copied into `paths` before that.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("McpInstallDialog"));
    dialog.setWindowTitle(tr("接入 %1").arg(clientName));
    dialog.setMinimumWidth(560);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(12);
    auto *intro = new QLabel(tr("将向以下配置文件写入 MCP 服务条目「%1」。\n勾选需要接入的目标 —— 可只选部分，也可全选：").arg(entry));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("McpInstallList"));
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(8);
    QList<std::pair<QCheckBox *, QString>> boxes;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const mcpsetup::ClaudeCodeTarget &target = targets.at(i);
        // value() gives a default status when the index is past the end, where at() would assert.
        const IntegrationStatus status = states.value(i);
        const mcppanel::Chip c = mcppanel::chipFor(status.state, false);
        auto *card = new ui::Card;
        card->setPadding(ui::Card::Padding::Compact);
        auto *box = new QCheckBox(target.label);
        box->setAccessibleName(target.label);
        // Ticks the targets that need a write. One that already points here starts unticked but
        // can be ticked to rewrite it; an unreadable one is unticked and disabled, so it cannot be
        // chosen.
        box->setChecked(status.state == IntegrationStatus::NotConnected || status.state == IntegrationStatus::PointsElsewhere);
        box->setEnabled(status.state != IntegrationStatus::Unreadable);
        auto *chip = new QLabel(c.text);
        chip->setObjectName(QStringLiteral("McpState"));
        chip->setStyleSheet(QStringLiteral("color:%1;").arg(ui::rgba(ui::c(c.role))));
        card->body()->addWidget(box);
        card->body()->addWidget(chip);
        card->body()->addWidget(mcppanel::makeMonoPath(pathdisplay::forDisplay(target.configPath)));
        listLayout->addWidget(card);
        boxes.append({box, target.configPath});
    }
    listLayout->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setMaximumHeight(320);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    auto *bottom = new QHBoxLayout;
    auto *all = new QCheckBox(tr("全选"));
    all->setAccessibleName(tr("全选"));
    // Disabled boxes do not count. If all are disabled `allTicked` stays true, and `anyEnabled` is
    // what keeps the box unticked. Unconnected, stale and unreadable targets together give a
    // ticked box; adding one that points here gives an unticked one.
    bool anyEnabled = false;
    bool allTicked = true;
    for (const auto &[box, path] : std::as_const(boxes)) {
        if (box->isEnabled()) {
            anyEnabled = true;
            allTicked = allTicked && box->isChecked();
        }
    }
    all->setChecked(anyEnabled && allTicked);
    // Connected after the initial tick, so setting that leaves the single boxes alone. The link
    // goes one way: ticking a single box afterwards does not change this one.
    connect(all, &QCheckBox::toggled, &dialog, [boxes](bool on) {
        for (const auto &[box, path] : boxes) {
            if (box->isEnabled())
                box->setChecked(on);
        }
    });
    auto *cancel = new ui::Button(tr("取消"), ui::Button::Variant::Default);
    auto *ok = new ui::Button(tr("接入选中"), ui::Button::Variant::Primary);
    cancel->setAccessibleName(tr("取消"));
    ok->setAccessibleName(tr("接入选中"));
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    bottom->addWidget(all);
    bottom->addStretch();
    bottom->addWidget(cancel);
    bottom->addWidget(ok);
    layout->addLayout(bottom);
    ok->setDefault(true);

    if (dialog.exec() != QDialog::Accepted)
        return;
    QStringList paths;
    for (const auto &[box, path] : std::as_const(boxes)) {
        // Only paths are carried on from here; the worker must not touch the check boxes.
        if (box->isChecked() && box->isEnabled())
            paths.append(path);
    }
    struct Outcome {
        int written = 0;
        int failed = 0;
        int removed = 0;
        QStringList failures;
    };
    // Also runs when nothing was ticked: the worker then loops over no paths and the result ends
    // in the toast that no target was chosen.
    setClientButtonsBusy(true);
    offGuiThread<Outcome>(
        [paths, format] {
            Outcome o;
            // The files are written one after another, and a failure is noted without stopping or
            // undoing the others.
            for (const QString &path : paths) {
                const mcpsetup::InstallResult r = mcpsetup::installToFile(path, format);
                if (r.ok) {
                    ++o.written;
                    o.removed += r.staleRemoved;
                } else {
                    ++o.failed;
                    o.failures << r.error;
                }
            }
            return o;
        },
        [this, done](const Outcome &o) {
            // Released before the toast, which starts a new check of all clients, so the rows
            // catch up with the files just written.
            setClientButtonsBusy(false);
            const QString suffix = o.removed >= 1 ? tr(" · 并清理了 %n 个失效残留", nullptr, o.removed) : QString();
            // By written and failed: 2 and 0 is a success, 1 and 1 a warning with both numbers, 0
            // and 2 an error with the first reason, 0 and 0 means nothing was ticked. The note on
            // removed leftovers is added to the full success only.
            if (o.written >= 1 && o.failed == 0)
                showToast(tr("已接入 %n 个配置 —— 重启对应客户端生效%1", nullptr, o.written).arg(suffix), ToastKind::Success);
            else if (o.written >= 1)
                showToast(tr("部分成功：%1 个已接入，%n 个失败", nullptr, o.failed).arg(o.written), ToastKind::Warning);
            else if (o.failed >= 1)
                showToast(tr("接入失败：%1").arg(o.failures.first()), ToastKind::Error);
            else
                showToast(tr("未选择任何目标"), ToastKind::Warning);
            // `done` may be empty, as it is from the row's own button, and calling an empty
            // std::function throws.
            if (done)
                done();
        });
}

} // namespace vorpix
