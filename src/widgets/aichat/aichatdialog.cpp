// The chat window's frame: construction, title bar, head row with the profile and model
// pickers, sidebar, message area, input bar, the arm button, the consent and token
// lines, busy state, the event filter, hosting, and the sample state of the render dump.
#include "widgets/aichat/aichatdialog.h"

#include "ai/aiapiservice.h"
#include "ai/aichatsession.h"
#include "ai/aispec.h"
#include "ai/aiturnrecord.h"
#include "base/durationtext.h"
#include "app/application.h"
#include "base/logger.h"
#include "base/quitwatch.h"
#include "capture/input/automationarmer.h"
#include "config/configmanager.h"
#include "mcp/mcptooldispatcher.h"
#include "widgets/aichat/imagepreviewwindow.h"
#include "widgets/aichat/turncard.h"
#include "widgets/iconfactory.h"
#include "widgets/opaqueshape.h"
#include "widgets/shownbound.h"
#include "widgets/theme.h"
#include "mcp/automationnotice.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace vorpix {

// Live windows of this class: the constructor adds one, the destructor takes one away, and the
// constructor logs a warning when the count passes 1. Every new way out of the object's life has
// to keep that pairing.
int AiChatDialog::s_liveCount = 0;

namespace {

// One entry of a head-row picker: the text it shows and the id it stands for.
struct HeadRowItem {
    QString text;
    // Empty for a placeholder row such as "no provider configured". The profile picker's handler
    // ignores an empty id, so a placeholder can never be stored as the active profile.
    QString data;
};

// Fills a head-row picker with these entries and chooses `current` (the first entry
// when negative), its signals blocked. A picker that already shows exactly that is left
// as it is, so the refill that follows the picker's own choice neither rebuilds it
// under its handler nor closes its open list.
void refillHeadRowCombo(QComboBox *combo, const QList<HeadRowItem> &items, int current)
{
    // Settled before the comparison below, which would otherwise set -1 against the combo's index
    // 0 and rebuild on each call. With no items it stays -1, which is also what an empty combo
    // reports.
    if (current < 0 && !items.isEmpty())
        current = 0;
    // Equal counts are checked first, so the loop below runs only when each index exists on both
    // sides; it stops at the first entry that differs.
    bool same = combo->count() == items.size() && combo->currentIndex() == current;
    for (qsizetype i = 0; same && i < items.size(); ++i)
        same = combo->itemText(int(i)) == items.at(i).text && combo->itemData(int(i)).toString() == items.at(i).data;
    if (same)
        return;
    // clear() and the first addItem() both move the current index. Unblocked, they would run the
    // pickers' handlers, which write the active profile and the chat model to the configuration,
    // so a mere refresh would overwrite the user's choice.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const HeadRowItem &item : items)
        combo->addItem(item.text, item.data);
    combo->setCurrentIndex(current);
}

} // namespace

// Gives the host name shown in the consent line. A host parsed from the endpoint wins; an empty
// endpoint, or one from which no host can be parsed, falls back to the provider's usual host. A
// custom provider has none, so it gets a descriptive text, and any other provider name ends at the
// last return.
QString endpointHost(const QString &endpoint, const QString &provider)
{
    if (!endpoint.isEmpty()) {
        const QUrl url(endpoint, QUrl::TolerantMode);
        if (!url.host().isEmpty())
            return url.host(QUrl::FullyDecoded);
    }
    if (provider == QLatin1String("openai"))
        return QStringLiteral("api.openai.com");
    if (provider == QLatin1String("custom"))
        return QCoreApplication::translate("vorpix::AiChatDialog", "（自定义服务）");
    return QStringLiteral("api.anthropic.com");
}

// Builds the whole window once, from the title bar down to the input bar; later calls only refresh
// or hide parts of it. The build functions store the widgets in members that the refresh functions
// read, so those refreshes check for null where they can run early. applyTheme() runs twice:
// before any child exists, and again after all of them do.
AiChatDialog::AiChatDialog(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("AiChatDialog"));
    setAccessibleName(tr("AI 对话"));
    ++s_liveCount;
    // The count already includes this window, so 1 is the normal value. A second window is
    // reported but still built.
    if (s_liveCount > 1)
        qCWarning(vpUi).noquote()
            << QStringLiteral("AI chat · chat windows open at once = %1 · there should be one; an attached picture "
                              "may reach the wrong window")
                   .arg(s_liveCount);
    setWindowTitle(tr("AI 对话"));
    // The corners outside the rounded panel must show the desktop. setEmbedded() turns this off
    // for a docked page, which fills its whole rectangle, and on again afterwards.
    setAttribute(Qt::WA_TranslucentBackground);
    // Standalone, its rounded panel without a compositing manager; docked, the whole page.
    ui::keepOpaqueShape(this, [this] { return m_embedded ? QRegion(rect()) : ui::roundedRegion(QRectF(rect()), 12); });
    applyTheme();
    if (Application *app = Application::instance())
        connect(app, &Application::effectiveThemeChanged, this, [this] { applyTheme(); });
    // setEmbedded(false) sets the same 1040 × 680 again after docking has cleared it, so change
    // both places together.
    setMinimumSize(1040, 680);
    // Closing must not destroy the object: closeEvent() only hides it, and the messages and any
    // running answer stay with it for the next present().
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Whatever ends the program, an answer still streaming is stored with what arrived,
    // marked as interrupted.
    QuitWatch::instance().addKeeper(this, [this] { keepRunningTurns(); });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildTitleBar());
    auto *body = new QWidget;
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(buildSidebar());
    auto *column = new QWidget;
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildThumbnailBar());
    col->addWidget(buildMessageArea(), 1);
    col->addWidget(buildInputBar());
    bodyLayout->addWidget(column, 1);
    root->addWidget(body, 1);

    McpToolDispatcher::instance().registerBuiltinTools();
    renderEmptyState();
    refreshConversationList();
    applyTheme();
    // The window lives as long as the program: its pickers and the consent line follow
    // the profiles wherever they change (made, edited, deleted or made current on the
    // settings page, imported, or chosen here). Queued, so a change made by a picker's
    // own handler is shown after that handler has run.
    connect(
        &ConfigManager::instance(), &ConfigManager::aiProfilesChanged, this,
        [this] {
            // All three read the configuration afresh, so their order does not matter here. When a
            // picker's handler has already refreshed them, refillHeadRowCombo() finds nothing
            // changed and leaves the lists alone.
            refreshProfileCombo();
            refreshModelCombo();
            refreshConsentLabel();
        },
        Qt::QueuedConnection);
}

AiChatDialog::~AiChatDialog()
{
    --s_liveCount;
}

// ---- title bar and head row

QFrame *AiChatDialog::buildTitleBar()
{
    m_titleBar = new QFrame(this);
    m_titleBar->setObjectName(QStringLiteral("AiTitleBar"));
    m_titleBar->setFixedHeight(44);
    m_titleLayout = new QHBoxLayout(m_titleBar);
    m_titleLayout->setContentsMargins(12, 0, 0, 0);
    m_titleLayout->setSpacing(10);
    auto *sparkle = new QLabel;
    sparkle->setObjectName(QStringLiteral("TitleSparkle"));
    sparkle->setFixedSize(18, 18);
    sparkle->setPixmap(IconFactory::make(IconFactory::Sparkles, ui::c(ui::Role::BrandText), 18).pixmap(18, 18));
    m_titleLayout->addWidget(sparkle);
    m_titleText = new QLabel;
    m_titleText->setObjectName(QStringLiteral("TitleText"));
    m_titleLayout->addWidget(m_titleText);
    refreshTitle();
    m_streamingLabel = new QLabel(tr("●  流式接收中"));
    m_streamingLabel->setObjectName(QStringLiteral("TitleStreaming"));
    m_streamingLabel->setStyleSheet(QStringLiteral("color:%1;").arg(ui::c(ui::Role::Success).name()));
    m_streamingLabel->hide();
    m_titleLayout->addWidget(m_streamingLabel);
    m_titleLayout->addStretch(1);
    // Read before the head row is added, so it is the index the row is about to take: icon 0,
    // title 1, streaming label 2, stretch 3, hence 4. setEmbedded() puts the row back at this
    // place after a host has borrowed it.
    m_headRowIndex = m_titleLayout->count();
    m_titleLayout->addWidget(buildHeadRow());
    // Creates a button and appends it to the title layout at once, so the order of the calls below
    // is the order from left to right. The tooltip doubles as the accessible name unless the
    // caller replaces it.
    const auto titleButton = [this](const char *name, const QString &tip) {
        auto *b = new QToolButton(m_titleBar);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(36, 44);
        b->setIconSize(QSize(18, 18));
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        m_titleLayout->addWidget(b);
        return b;
    };
    m_copyAllBtn = titleButton("TitleCopyAll", tr("复制全部对话"));
    connect(m_copyAllBtn, &QToolButton::clicked, this, &AiChatDialog::copyAllConversation);
    m_configAiBtn = titleButton("TitleConfigAi", tr("打开 AI 设置"));
    // Replaces the translated name set by titleButton() with a fixed one that stays the same in
    // every interface language.
    m_configAiBtn->setAccessibleName(QStringLiteral("ai-config-gear"));
    connect(m_configAiBtn, &QToolButton::clicked, this, &AiChatDialog::aiConfigRequested);
    m_configMcpBtn = titleButton("TitleConfigMcp", tr("MCP · 外部 AI 客户端接入"));
    connect(m_configMcpBtn, &QToolButton::clicked, this, &AiChatDialog::mcpConfigRequested);
    m_minBtn = titleButton("TitleMinAi", tr("最小化"));
    connect(m_minBtn, &QToolButton::clicked, this, &QWidget::showMinimized);
    m_maxBtn = titleButton("TitleMaxAi", tr("最大化"));
    connect(m_maxBtn, &QToolButton::clicked, this, [this] {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
        refreshTitleIcons();
    });
    auto *close = new QToolButton(m_titleBar);
    close->setObjectName(QStringLiteral("TitleCloseAi"));
    close->setFixedSize(46, 44);
    close->setText(QStringLiteral("✕"));
    close->setAccessibleName(tr("关闭"));
    close->setCursor(Qt::ArrowCursor);
    // Hides instead of closing, as Escape does. No request is stopped here, so an answer can go on
    // arriving while the window is out of sight.
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    m_titleLayout->addWidget(close);
    // Lets eventFilter() see presses on the bar; without it the frameless window could not be
    // dragged by its title.
    m_titleBar->installEventFilter(this);
    refreshTitleIcons();
    return m_titleBar;
}

QWidget *AiChatDialog::buildHeadRow()
{
    m_headRow = new QWidget;
    m_headRow->setObjectName(QStringLiteral("AiHeadRow"));
    auto *row = new QHBoxLayout(m_headRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_profileCombo = new QComboBox;
    m_profileCombo->setObjectName(QStringLiteral("AiProfileCombo"));
    m_profileCombo->setAccessibleName(QStringLiteral("ai-provider-combo"));
    m_profileCombo->setToolTip(tr("Provider 配置档 —— 在 设置 · AI 里增删改"));
    m_profileCombo->setFixedHeight(26);
    m_profileCombo->setMinimumWidth(150);
    refreshProfileCombo();
    // Runs when the user picks another profile. An index below 0 means no selection, an empty id
    // is the placeholder, and the id already active needs no write. After the write the model list
    // and the consent line are refreshed directly, because both depend on the profile.
    connect(m_profileCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0)
            return;
        const QString id = m_profileCombo->itemData(i).toString();
        if (id.isEmpty() || id == ConfigManager::instance().activeAiProfileId())
            return;
        ConfigManager::instance().setActiveAiProfileId(id);
        refreshModelCombo();
        refreshConsentLabel();
    });
    row->addWidget(m_profileCombo);
    m_modelCombo = new QComboBox;
    m_modelCombo->setObjectName(QStringLiteral("AiModelCombo"));
    m_modelCombo->setAccessibleName(QStringLiteral("ai-model-combo"));
    m_modelCombo->setToolTip(tr("模型"));
    m_modelCombo->setFixedHeight(26);
    m_modelCombo->setMinimumWidth(150);
    refreshModelCombo();
    connect(m_modelCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0)
            return;
        // A row without an id stands for itself: its trimmed label is taken as the model name.
        QString model = m_modelCombo->itemData(i).toString();
        if (model.isEmpty())
            model = m_modelCombo->itemText(i).trimmed();
        ConfigManager::instance().setAiChatModel(model);
    });
    row->addWidget(m_modelCombo);
    m_headConfigBtn = new QPushButton(tr("AI 设置"));
    m_headConfigBtn->setObjectName(QStringLiteral("HeadConfigBtn"));
    m_headConfigBtn->setAccessibleName(QStringLiteral("ai-settings-btn"));
    m_headConfigBtn->setCursor(Qt::PointingHandCursor);
    m_headConfigBtn->setFixedHeight(26);
    connect(m_headConfigBtn, &QPushButton::clicked, this, &AiChatDialog::aiConfigRequested);
    // Standalone, the gear in the title bar sends the same request. setEmbedded(true) hides that
    // bar and shows this button in its place.
    m_headConfigBtn->hide();
    row->addWidget(m_headConfigBtn);
    applyHeadRowStyle();
    return m_headRow;
}

// Lists each profile as "name · kind" with its id as data, and selects the active one. If the
// active id matches no profile, `current` stays -1 and refillHeadRowCombo() selects the first row
// without changing the stored id.
void AiChatDialog::refreshProfileCombo()
{
    if (!m_profileCombo)
        return;
    const ConfigManager &config = ConfigManager::instance();
    const QString active = config.activeAiProfileId();
    const QList<AiProfile> profiles = config.aiProfiles();
    QList<HeadRowItem> items;
    int current = -1;
    for (const AiProfile &p : profiles) {
        // A profile without a name of its own is shown under its preset's label.
        const QString name = aiprofile::presetText(p.name.isEmpty() ? aiPresetById(p.preset)->label : p.name);
        const QString kind = p.provider == QLatin1String("anthropic") ? tr("Messages")
                             : p.provider == QLatin1String("openai")  ? tr("Chat")
                                                                      : tr("自定义");
        // Taken before the append, so the current size is the index this profile will get: an
        // active profile that comes third finds two items and yields 2.
        if (p.id == active)
            current = int(items.size());
        items.append({QStringLiteral("%1 · %2").arg(name, kind), p.id});
    }
    // The combo needs one row to show a text at all. Its empty id keeps the handler from storing
    // it, and the combo is disabled below.
    if (profiles.isEmpty())
        items.append({tr("（未配置 Provider）"), QString()});
    refillHeadRowCombo(m_profileCombo, items, current);
    m_profileCombo->setEnabled(!profiles.isEmpty());
}

// Offers the models of the active profile's preset, plus the stored model when the preset does not
// list it, so a name typed in the settings is still shown and selected. Without a stored model the
// first row is selected; as signals are blocked, that selection is not written back.
void AiChatDialog::refreshModelCombo()
{
    if (!m_modelCombo)
        return;
    const ConfigManager &config = ConfigManager::instance();
    const AiProfile profile = config.activeAiProfile();
    QList<HeadRowItem> items;
    // The first half of a pair is the label, the second the model id. An empty label shows the id
    // itself.
    for (const auto &entry : aiPresetById(profile.preset)->models)
        items.append({entry.first.isEmpty() ? entry.second : entry.first, entry.second});
    const QString stored = config.aiChatModel();
    int current = -1;
    if (!stored.isEmpty()) {
        const auto listed = std::find_if(items.cbegin(), items.cend(), [&](const HeadRowItem &item) { return item.data == stored; });
        // When nothing matches, the distance to the end equals the list's size, which is the index
        // the append below then fills: with three listed models and an unknown stored one,
        // `current` is 3 and the new row becomes row 3. The test against cend() must stay ahead of
        // the append, which invalidates the iterator.
        current = int(listed - items.cbegin());
        if (listed == items.cend())
            items.append({stored, stored});
    }
    // Must be read before the placeholder goes in; afterwards the list is never empty and the
    // combo would be enabled with nothing to choose.
    const bool none = items.isEmpty();
    if (none)
        items.append({tr("（在 AI 设置里填模型名）"), QString()});
    refillHeadRowCombo(m_modelCombo, items, current);
    m_modelCombo->setEnabled(!none);
}

// The id selected in the picker comes first, so it matches what the user sees. The placeholder row
// has an empty id, and then the configuration's effective model is used, as it is before the
// picker exists.
QString AiChatDialog::currentModelId() const
{
    if (m_modelCombo) {
        const QString data = m_modelCombo->currentData().toString().trimmed();
        if (!data.isEmpty())
            return data;
    }
    return ConfigManager::instance().aiChatModelEffective();
}

// ---- sidebar, message area, input bar

QWidget *AiChatDialog::buildSidebar()
{
    auto *side = new QWidget;
    side->setObjectName(QStringLiteral("AiSidebar"));
    side->setFixedWidth(240);
    auto *v = new QVBoxLayout(side);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(8);
    m_newConvBtn = new QPushButton(tr("新对话"));
    m_newConvBtn->setObjectName(QStringLiteral("NewConvBtn"));
    m_newConvBtn->setAccessibleName(QStringLiteral("ai-new-conversation"));
    m_newConvBtn->setIconSize(QSize(14, 14));
    m_newConvBtn->setCursor(Qt::PointingHandCursor);
    // Neither this button nor the conversation list takes keyboard focus, so a click on them
    // leaves the focus where it was, for instance in the message input.
    m_newConvBtn->setFocusPolicy(Qt::NoFocus);
    connect(m_newConvBtn, &QPushButton::clicked, this, &AiChatDialog::onNewConversationClicked);
    v->addWidget(m_newConvBtn);
    m_convSearchEdit = new QLineEdit;
    m_convSearchEdit->setObjectName(QStringLiteral("ConvSearchEdit"));
    m_convSearchEdit->setPlaceholderText(tr("搜索历史对话标题…"));
    m_convSearchEdit->setAccessibleName(tr("搜索历史对话标题…"));
    m_convSearchEdit->setClearButtonEnabled(true);
    m_searchIconAction = m_convSearchEdit->addAction(QIcon(), QLineEdit::LeadingPosition);
    // Filters by hiding rows, so clearing the field brings all of them back. The list is created
    // further down, but this handler runs only on text changes, when the pointer is set.
    connect(m_convSearchEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString needle = text.trimmed();
        for (int i = 0; i < m_convList->count(); ++i) {
            QListWidgetItem *item = m_convList->item(i);
            // The search reads the tooltip and not the visible text, so code that fills the list
            // has to put the full searchable title into the tooltip.
            item->setHidden(!needle.isEmpty()
                            && !item->data(Qt::ToolTipRole).toString().contains(needle, Qt::CaseInsensitive));
        }
    });
    v->addWidget(m_convSearchEdit);
    m_convList = new QListWidget;
    m_convList->setObjectName(QStringLiteral("ConvList"));
    m_convList->setAccessibleName(tr("对话列表"));
    m_convList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Under any other policy the list would not emit customContextMenuRequested, and the
    // conversation menu connected below would never open.
    m_convList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_convList->setFocusPolicy(Qt::NoFocus);
    connect(m_convList, &QListWidget::itemClicked, this, &AiChatDialog::onConversationClicked);
    connect(m_convList, &QListWidget::customContextMenuRequested, this, &AiChatDialog::onConversationContextMenu);
    v->addWidget(m_convList, 1);
    return side;
}

QWidget *AiChatDialog::buildMessageArea()
{
    m_messageArea = new QScrollArea;
    m_messageArea->setObjectName(QStringLiteral("MessageArea"));
    // The content widget takes the viewport's width, so messages are laid out anew when the window
    // is resized.
    m_messageArea->setWidgetResizable(true);
    m_messageArea->setFrameShape(QFrame::NoFrame);
    m_messageArea->viewport()->setAutoFillBackground(false);
    m_messagesWrap = new QWidget;
    m_messagesWrap->setObjectName(QStringLiteral("MessagesWrap"));
    m_messagesLayout = new QVBoxLayout(m_messagesWrap);
    m_messagesLayout->setContentsMargins(12, 16, 16, 16);
    m_messagesLayout->setSpacing(12);
    m_messagesLayout->addStretch(1);
    m_messageArea->setWidget(m_messagesWrap);
    QScrollBar *bar = m_messageArea->verticalScrollBar();
    // Remembers whether the reader is at the end, with 4 pixels of tolerance: at a maximum of
    // 1000, a position of 996 still follows and 995 does not. Scrolling up thus stops the view
    // from being pulled down by arriving text, and scrolling back to the end resumes it.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int v) { m_followBottom = v >= bar->maximum() - 4; });
    // Growing content changes the maximum but not the value, so the flag still says where the
    // reader was before the growth. Only a reader who was at the end is moved to the new one.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
        if (m_followBottom)
            bar->setValue(max);
    });
    return m_messageArea;
}

// Sets the flag at once, so each range change from here on keeps the view at the end. The jump
// itself waits for the event loop, because the height of a message just added is not in the scroll
// range yet. With `this` as context the timer is dropped if the window is destroyed first.
void AiChatDialog::scrollToBottom()
{
    m_followBottom = true;
    QTimer::singleShot(0, this, [this] {
        if (m_messageArea)
            m_messageArea->verticalScrollBar()->setValue(m_messageArea->verticalScrollBar()->maximum());
    });
}

QWidget *AiChatDialog::buildInputBar()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("AiInputBar"));
    bar->setMinimumHeight(88);
    auto *v = new QVBoxLayout(bar);
    v->setContentsMargins(12, 8, 12, 8);
    v->setSpacing(4);

    m_attachChip = new QFrame;
    m_attachChip->setObjectName(QStringLiteral("AttachChip"));
    m_attachChip->setAttribute(Qt::WA_StyledBackground);
    auto *chip = new QHBoxLayout(m_attachChip);
    chip->setContentsMargins(8, 4, 8, 4);
    chip->setSpacing(8);
    m_attachChipThumb = new QLabel;
    m_attachChipThumb->setFixedSize(40, 28);
    m_attachChipThumb->setAlignment(Qt::AlignCenter);
    chip->addWidget(m_attachChipThumb);
    auto *chipText = new QLabel(tr("已附加截图，将随下一条消息发送"));
    chipText->setObjectName(QStringLiteral("AttachChipText"));
    chip->addWidget(chipText, 1);
    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("AttachChipRemove"));
    remove->setText(QStringLiteral("✕"));
    remove->setCursor(Qt::PointingHandCursor);
    remove->setToolTip(tr("移除附图"));
    remove->setAccessibleName(QStringLiteral("ai-attach-chip-remove"));
    // The pending picture is the state and the chip only displays it, so the picture is dropped
    // first and the chip refreshed from that.
    connect(remove, &QToolButton::clicked, this, [this] {
        m_pendingAttachment = QPixmap();
        refreshAttachChip();
    });
    chip->addWidget(remove);
    m_attachChip->hide();
    v->addWidget(m_attachChip);

    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("InputCardFrame"));
    auto *c = new QHBoxLayout(card);
    c->setContentsMargins(8, 6, 6, 6);
    c->setSpacing(6);
    m_inputEdit = new QTextEdit;
    m_inputEdit->setObjectName(QStringLiteral("InputEdit"));
    m_inputEdit->setAccessibleName(tr("输入消息"));
    m_inputEdit->setFixedHeight(36);
    m_inputEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    // Pasted formatting is dropped, which fits the rest of the code: it reads the field with
    // toPlainText().
    m_inputEdit->setAcceptRichText(false);
    // What goes in is the user's own typing (a draft, a queued message): kept whole.
    ui::setShownChars(m_inputEdit, std::numeric_limits<int>::max());
    m_inputEdit->setPlaceholderText(tr("问点什么…（Shift+Enter 换行，Enter 发送）"));
    // eventFilter() needs this both to turn Enter into sending and to update the send button after
    // each key.
    m_inputEdit->installEventFilter(this);
    c->addWidget(m_inputEdit, 1);
    m_sendBtn = new QPushButton;
    m_sendBtn->setObjectName(QStringLiteral("SendBtn"));
    m_sendBtn->setAccessibleName(tr("发送"));
    m_sendBtn->setFixedSize(36, 32);
    m_sendBtn->setIconSize(QSize(16, 16));
    m_sendBtn->setCursor(Qt::PointingHandCursor);
    m_sendBtn->setToolTip(tr("发送 (Enter)"));
    // Stays off until the field holds something other than white space. refreshSendButton() and
    // setBusy() apply the same rule.
    m_sendBtn->setEnabled(false);
    connect(m_sendBtn, &QPushButton::clicked, this, &AiChatDialog::onSendClicked);
    c->addWidget(m_sendBtn);
    m_stopBtn = new QPushButton;
    m_stopBtn->setObjectName(QStringLiteral("StopBtn"));
    m_stopBtn->setAccessibleName(tr("停止接收"));
    m_stopBtn->setFixedSize(36, 32);
    m_stopBtn->setIconSize(QSize(14, 14));
    m_stopBtn->setCursor(Qt::PointingHandCursor);
    m_stopBtn->setToolTip(tr("停止接收"));
    m_stopBtn->hide();
    connect(m_stopBtn, &QPushButton::clicked, this, &AiChatDialog::onStopClicked);
    c->addWidget(m_stopBtn);
    v->addWidget(card);

    auto *composer = new QHBoxLayout;
    composer->setContentsMargins(4, 2, 4, 0);
    composer->setSpacing(8);
    m_attachScreenBtn = new QPushButton(tr("带上当前屏幕"));
    m_attachScreenBtn->setObjectName(QStringLiteral("ComposerAction"));
    m_attachScreenBtn->setAccessibleName(QStringLiteral("ai-attach-fullscreen"));
    m_attachScreenBtn->setIconSize(QSize(13, 13));
    m_attachScreenBtn->setCursor(Qt::PointingHandCursor);
    m_attachScreenBtn->setToolTip(tr("不用框选，直接把当前整屏作为附件带上"));
    connect(m_attachScreenBtn, &QPushButton::clicked, this, &AiChatDialog::attachFullScreenRequested);
    composer->addWidget(m_attachScreenBtn);
    m_armBtn = new QPushButton;
    m_armBtn->setObjectName(QStringLiteral("ComposerAction"));
    m_armBtn->setAccessibleName(QStringLiteral("ai-allow-automation"));
    m_armBtn->setIconSize(QSize(13, 13));
    m_armBtn->setCursor(Qt::PointingHandCursor);
    connect(m_armBtn, &QPushButton::clicked, this, &AiChatDialog::toggleArm);
    composer->addWidget(m_armBtn);
    composer->addStretch(1);
    v->addLayout(composer);
    // Gives the button its first text, icon and tooltip; from then on the signals connected below
    // keep it current, including the countdown.
    refreshArmButton();
    AutomationArmer &armer = AutomationArmer::instance();
    connect(&armer, &AutomationArmer::armedChanged, this, [this] { refreshArmButton(); });
    connect(&ConfigManager::instance(), &ConfigManager::mcpSettingsChanged, this, [this] { refreshArmButton(); });
    connect(&armer, &AutomationArmer::remainingChanged, this, [this] { refreshArmButton(); });
    // Grants are kept per caller. One given to another caller leaves this button's state as it
    // was, so only the chat's own is acted on.
    connect(&armer, &AutomationArmer::callerGrantChanged, this, [this](const QString &caller) {
        if (caller == QLatin1String(kChatCaller))
            refreshArmButton();
    });

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(4, 0, 4, 0);
    m_consentLabel = new QLabel;
    m_consentLabel->setObjectName(QStringLiteral("ConsentLabel"));
    footer->addWidget(m_consentLabel);
    footer->addStretch(1);
    m_tokenLabel = new QLabel(tokenLabelText(0, 0, QString()));
    m_tokenLabel->setObjectName(QStringLiteral("TokenLabel"));
    footer->addWidget(m_tokenLabel);
    v->addLayout(footer);
    refreshConsentLabel();
    refreshInputIcons();
    return bar;
}

// ---- computer control

void AiChatDialog::toggleArm()
{
    // One click reverses what the button shows: any permission in force is withdrawn, otherwise
    // the chat gets a timed one. The duration comes from the settings but is at least one second,
    // so a stored zero or negative value still makes a valid grant.
    AutomationArmer &armer = AutomationArmer::instance();
    const ConfigManager &config = ConfigManager::instance();
    const bool alwaysAllowed = config.mcpAllowAutomation() && config.mcpAutomationAlwaysAllow();
    // Covers the same three sources that refreshArmButton() shows as granted: "always allow", the
    // chat's own grant, and the general grant. The general one counts only while automation is
    // switched on in the settings. If the two functions disagreed, a click on a granted state
    // could extend it instead of taking it back.
    if (alwaysAllowed || armer.isArmedFor(QLatin1String(kChatCaller)) || (config.mcpAllowAutomation() && armer.isArmed())) {
        // Takes back every grant, "always allow" included.
        armer.disarm();
    } else {
        // A grant for this chat's own tool calls: the stored switch stays as it is and
        // outside clients still need their own grant.
        armer.armForCaller(QLatin1String(kChatCaller),
                           std::max(1, ConfigManager::instance().mcpAutomationArmDefaultSecs()));
    }
    refreshArmButton();
}

// Derives the button's text, icon and tooltip from the current grants and keeps no copy of them,
// so it can be called from any signal and as often as the countdown ticks.
void AiChatDialog::refreshArmButton()
{
    if (!m_armBtn)
        return;
    const AutomationArmer &armer = AutomationArmer::instance();
    const ConfigManager &config = ConfigManager::instance();
    const int chatLeft = armer.remainingSecsFor(QLatin1String(kChatCaller));
    // A general grant has no effect while the settings switch is off, so it counts as 0 then. With
    // 40 seconds left for the chat and 120 for everyone, the button shows 120 with the switch on
    // and 40 with it off.
    const int everyoneLeft = config.mcpAllowAutomation() ? armer.remainingSecs() : 0;
    const int left = std::max(chatLeft, everyoneLeft);
    // Each state says whom its grant covers: the chat's own grant is not the one outside
    // AI clients need, the MCP page's grants cover them too.
    QString tip;
    // The keys that stop automation now (none only when no key could be registered).
    const QString keys = mcptools::automationKillSwitchText();
    // Tested before the countdown, since a permission without a time limit would make any
    // remaining time misleading.
    if (config.mcpAllowAutomation() && config.mcpAutomationAlwaysAllow()) {
        // A time-limited grant would change nothing: say what holds instead.
        m_armBtn->setText(tr("已始终允许操作电脑"));
        tip = tr("「MCP 接入」页开着「始终允许（不限时）」：所有 AI（包括通过 MCP 接入的外部 AI 客户端）随时可以点击 / 输入 / 切换窗口。")
            + (keys.isEmpty() ? tr("点一下收回（同时关掉「始终允许」）") : tr("点一下收回（同时关掉「始终允许」）；%1 也能急停").arg(keys));
        m_armBtn->setIcon(IconFactory::make(IconFactory::Shield, ui::c(ui::Role::Warning), 13));
    } else if (left > 0) {
        m_armBtn->setText(tr("已授权 · 剩 %1").arg(duration::countdown(left)));
        tip = everyoneLeft > 0 ? tr("「MCP 接入」页的限时授权正在生效：所有 AI（包括通过 MCP 接入的外部 AI 客户端）现在都可以点击 / 输入 / 切换窗口。")
                               : tr("这个对话里的 AI 现在可以点击 / 输入 / 切换窗口；这份授权只对这个对话有效，通过 MCP 接入的外部 AI 客户端仍会被拒。");
        tip += keys.isEmpty() ? tr("再点一次立刻收回；你一动鼠标它就让路") : tr("再点一次立刻收回；你一动鼠标它就让路，%1 也能急停").arg(keys);
        m_armBtn->setIcon(IconFactory::make(IconFactory::Shield, ui::c(ui::Role::Success), 13));
    } else {
        m_armBtn->setText(tr("允许操作电脑"));
        tip = tr("授权这个对话里的 AI 操作鼠标键盘（限时，过期自动收回）。只对这个对话有效：通过 MCP 接入的外部 AI 客户端要在「MCP 接入」页另行授权");
        m_armBtn->setIcon(IconFactory::make(IconFactory::Shield, ui::c(ui::Role::TextSecondary), 13));
    }
    m_armBtn->setToolTip(tip);
    // Screen readers get the same explanation of whom the grant covers as the tooltip gives.
    m_armBtn->setAccessibleDescription(tip);
    // A card of any conversation that stopped for want of this permission says what
    // holds now: still waiting for it, or free to go on.
    const bool permitted = (config.mcpAllowAutomation() && config.mcpAutomationAlwaysAllow()) || left > 0;
    // This function runs on every tick of the countdown, but the cards hear only about a change
    // between permitted and not: going from 30 to 29 seconds touches none, reaching 0 updates all
    // of them. Only the cards present at that moment are told.
    if (permitted != m_automationPermitted) {
        m_automationPermitted = permitted;
        if (m_messagesWrap)
            for (TurnCard *card : m_messagesWrap->findChildren<TurnCard *>())
                card->setAutomationPermitted(permitted);
    }
}

// Must run again whenever the endpoint or provider may have changed, as the label keeps only the
// finished text. The profile handlers, showEvent() and present() all call it.
void AiChatDialog::refreshConsentLabel()
{
    if (!m_consentLabel)
        return;
    // The host the request really goes to: a preset profile with no endpoint of its
    // own is sent to its preset's address.
    const ConfigManager &config = ConfigManager::instance();
    m_consentLabel->setText(tr("本次请求将发送到 %1").arg(endpointHost(config.aiEndpointEffective(), config.aiProvider())));
}

// Formats the token total with a cost estimate. Prices are dollars per million tokens, input and
// output apart. For 14600 in and 720 out on an "opus" model: 14600 × 15 + 720 × 75 = 273000,
// divided by a million is 0.273, shown as "$0.2730", or as "¥1.9656" in the Chinese interface at
// the fixed factor 7.2.
QString AiChatDialog::tokenLabelText(int tokensIn, int tokensOut, const QString &model)
{
    // The table's names are in lower case and the search is case-sensitive, so the model id is
    // lowered first.
    const QString id = model.toLower();
    struct Price {
        const char *needle;
        double in, out;
    };
    // The first name contained in the id wins, so a longer name has to stand before one it
    // contains. With "gpt-4o" ahead of "gpt-4o-mini", the mini model would be priced at 2.5 and 10
    // instead of 0.15 and 0.6.
    static const Price kPrices[] = {{"opus", 15, 75},          {"haiku", 1, 5},    {"sonnet", 3, 15},
                                    {"gpt-4o-mini", 0.15, 0.6}, {"gpt-4o", 2.5, 10}, {"gpt-4-turbo", 10, 30}};
    const Price *price = nullptr;
    for (const Price &p : kPrices) {
        if (id.contains(QLatin1String(p.needle))) {
            price = &p;
            break;
        }
    }
    // A model without a known list price gets no estimate rather than a made-up one.
    if (!price)
        return QCoreApplication::translate("vorpix::AiChatDialog", "%1 token · 价格未知").arg(qint64(tokensIn) + tokensOut);
    const double in = price->in;
    const double out = price->out;
    // The list prices are in US dollars; the Chinese interface shows them in yuan.
    const double dollars = (double(tokensIn) * in + double(tokensOut) * out) / 1000000.0;
    // The two counts are added as 64-bit numbers in each of the texts, so large values cannot
    // overflow an int.
    if (ConfigManager::instance().language() == QLatin1String("zh_CN"))
        return QCoreApplication::translate("vorpix::AiChatDialog", "%1 token · 预计 ¥%2")
            .arg(qint64(tokensIn) + tokensOut)
            .arg(dollars * 7.2, 0, 'f', 4);
    return QCoreApplication::translate("vorpix::AiChatDialog", "%1 token · 预计 $%2")
        .arg(qint64(tokensIn) + tokensOut)
        .arg(dollars, 0, 'f', 4);
}

void AiChatDialog::updateTokenLabel()
{
    if (!m_tokenLabel)
        return;
    const QString text = tokenLabelText(m_tokensIn, m_tokensOut, currentModelId());
    m_tokenLabel->setText(text);
    // Docked, the title bar with its streaming label is hidden, so the summary goes out as a
    // signal, and the busy state has to travel inside its text.
    if (m_embedded)
        Q_EMIT summaryChanged(activeBusy() ? tr("流式接收中 · %1").arg(text) : text);
}

// Swaps the send and stop buttons, of which only one is visible at a time. The input field is read
// without a null check because buildInputBar() creates it before the send button. When the answer
// ends, a draft typed meanwhile enables sending at once.
void AiChatDialog::setBusy(bool busy)
{
    if (m_sendBtn) {
        m_sendBtn->setVisible(!busy);
        m_sendBtn->setEnabled(!busy && !m_inputEdit->toPlainText().trimmed().isEmpty());
    }
    if (m_stopBtn)
        m_stopBtn->setVisible(busy);
    if (m_streamingLabel)
        m_streamingLabel->setVisible(busy);
}

void AiChatDialog::refreshSendButton()
{
    if (m_sendBtn)
        m_sendBtn->setEnabled(!m_inputEdit->toPlainText().trimmed().isEmpty() && !activeBusy());
}

// Fixes a label's width to its longest line, up to a limit. With a padding of 24 and a limit of
// 600, a longest line of 100 pixels gives 24 + 100 + 8 = 132, while one of 900 is held at 624.
// Measuring goes through ui::shownText(), so the width matches the text as it is displayed.
void AiChatDialog::fitSegmentWidth(QLabel *label, const QString &text, int padding, int maxTextWidth)
{
    if (!label)
        return;
    const QFontMetrics fm(label->font());
    int widest = 0;
    for (const QString &line : ui::shownText(text).split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    label->setFixedWidth(std::min(padding + maxTextWidth, std::max(0, padding + widest + 8)));
}

// ---- events and hosting

bool AiChatDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_thumbLabel && event->type() == QEvent::MouseButtonRelease && !m_currentShot.isNull()) {
        showImagePreview();
        return true;
    }
    // A label opts in to the large preview by carrying a pixmap in its "toolPreviewPix" property.
    // For a widget that is no label, or has no such property, the variant is invalid and the event
    // goes on.
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto *label = qobject_cast<QLabel *>(watched);
        const QVariant pix = label ? label->property("toolPreviewPix") : QVariant();
        if (pix.isValid()) {
            showImagePreviewPix(pix.value<QPixmap>());
            return true;
        }
    }
    // The title frames move the window; docked in the hub the page stays where it is.
    if (event->type() == QEvent::MouseButtonPress) {
        // Dragging is allowed only while this is a top-level window and the watched widget is a
        // QFrame. QLabel and QTextEdit derive from QFrame as well, so think of this line before
        // installing the filter on another widget. The press is not swallowed.
        m_drag.press(this, static_cast<QMouseEvent *>(event), isWindow() && qobject_cast<QFrame *>(watched));
    } else if (event->type() == QEvent::MouseMove && m_drag.isDragging()) {
        auto *me = static_cast<QMouseEvent *>(event);
        // A move without the left button held neither moves the window nor is swallowed.
        if (me->buttons() & Qt::LeftButton) {
            m_drag.move(this, me);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_drag.release();
    }
    if (watched == m_inputEdit && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Covers the main and the keypad Enter key. Returning true keeps the line break out of the
        // field; with Shift held the key goes on to the editor, which inserts one.
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && !(ke->modifiers() & Qt::ShiftModifier)) {
            onSendClicked();
            return true;
        }
        // The filter sees the key before the editor does, so the text is still the old one. The
        // check is put off until the key has been processed; otherwise the first letter typed
        // would leave the send button disabled.
        QTimer::singleShot(0, this, &AiChatDialog::refreshSendButton);
    }
    return QWidget::eventFilter(watched, event);
}

// Switches between a window of its own and a page inside a host. The flag is set first because the
// shape function given in the constructor reads it when the shape is refreshed at the end.
void AiChatDialog::setEmbedded(bool embedded)
{
    m_embedded = embedded;
    m_titleBar->setVisible(!embedded);
    m_headConfigBtn->setVisible(embedded);
    if (embedded) {
        // The window's minimum would force its size on the host, so a docked page gives it up.
        setMinimumSize(0, 0);
        setAttribute(Qt::WA_TranslucentBackground, false);
    } else {
        setMinimumSize(1040, 680);
        setAttribute(Qt::WA_TranslucentBackground, true);
        // A negative index means that a host has taken the head row into a layout of its own. It
        // goes back to its remembered place, clamped to the items now present, and is shown
        // explicitly because a change of parent hides a widget.
        if (m_titleLayout->indexOf(m_headRow) < 0) {
            m_titleLayout->insertWidget(std::max(0, std::min(m_headRowIndex, m_titleLayout->count())), m_headRow);
            m_headRow->show();
        }
    }
    ui::refreshOpaqueShape(this);
}

// Brings the chat to the front and puts the cursor in the input field. Docked, only the consent
// line and the focus are handled here; showing the page is up to the host.
void AiChatDialog::present()
{
    refreshConsentLabel();
    if (!m_embedded) {
        // Size and position are set only when the window was hidden, so one already open stays
        // where the user put it.
        if (!isVisible()) {
            if (QScreen *screen = QGuiApplication::primaryScreen()) {
                const QRect avail = screen->availableGeometry();
                // Takes 90 percent of the available area, at most 1330 × 830. On 1920 × 1040 that
                // gives 1330 × 830; on 1366 × 728 it gives 1229 × 655, and the minimum size raises
                // the height to 680.
                resize(std::min(int(avail.width() * 0.9), 1330), std::min(int(avail.height() * 0.9), 830));
                // Has to follow the resize, as rect() must already have the new size for the
                // window to be centred.
                move(avail.center() - rect().center());
            }
            show();
        }
        raise();
        activateWindow();
    }
    m_inputEdit->setFocus(Qt::OtherFocusReason);
}

void AiChatDialog::closeEvent(QCloseEvent *event)
{
    // While the program is quitting the close must go through; refusing it here could hold up the
    // exit.
    if (QuitWatch::instance().quitting()) {
        QWidget::closeEvent(event);
        return;
    }
    if (!m_embedded)
        hide();
    // Otherwise the close is always refused: a standalone window has just been hidden instead, and
    // a docked page stays as it is.
    event->ignore();
}

void AiChatDialog::keyPressEvent(QKeyEvent *event)
{
    // Docked, Escape goes on to the base class, which leaves it unhandled so that the host can
    // react to it.
    if (event->key() == Qt::Key_Escape && !m_embedded) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Key, profile and conversations may have changed while the window was hidden, so what depends on
// them is read again each time it appears.
void AiChatDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshKeyHint();
    refreshConsentLabel();
    updateTokenLabel();
    refreshConversationList();
}

// The banner asks for an API key, so it is visible only while there is none. It may not exist at
// the time of the call.
void AiChatDialog::refreshKeyHint()
{
    if (m_keyHintBanner)
        m_keyHintBanner->setVisible(!AiApiService::instance().hasApiKey());
}

// ---- the render dump's sample

void AiChatDialog::buildProbeStateForDump()
{
    // Fills the window from fixed texts, without a request: one user message and one finished turn
    // whose steps include success, error and refusal. Starting from the empty state, that is
    // cleared first so it does not stand among the messages.
    if (m_emptyState)
        clearMessages();
    appendUserBubble(QStringLiteral("[dump] 把设置里的「自动检查更新」关掉"), QPixmap());
    AiTurnRecord r;
    r.end = AiTurnEnd::Completed;
    r.model = QStringLiteral("claude-opus-4-8");
    r.ms = 11200;
    r.tokensIn = 14600;
    r.tokensOut = 720;
    // Shortens the step entries below. The gate names the permission a step lacked; only the
    // denied one passes it, and the rest keep the empty default.
    const auto step = [](const char *id, const char *name, const char *args, const QString &result,
                         AiToolStep::State state, qint64 ms, const char *gate = "") {
        AiToolStep s;
        s.id = QLatin1String(id);
        s.name = QLatin1String(name);
        // The arguments contain Chinese window titles and need decoding as UTF-8, while ids and
        // names are plain ASCII.
        s.args = QString::fromUtf8(args);
        s.result = result;
        s.state = state;
        s.ms = ms;
        s.gate = QLatin1String(gate);
        return s;
    };
    // The rounds run in order, each with its text and the tools called after it. The last has no
    // steps, and its text serves as the closing answer, with a paragraph break and a rule to
    // exercise the formatting.
    r.rounds = {
        AiTurnRound{QStringLiteral("先找到设置窗口。"),
                    {step("t1", "list_visible_windows", "{}", QStringLiteral("9 个窗口，命中「Vorpix 设置」"), AiToolStep::Ok, 38)}},
        AiTurnRound{QString(),
                    {step("t2", "list_ui_elements", "{\"window\":\"Vorpix 设置\"}", QStringLiteral("142 个元素 · 找到 e87"),
                          AiToolStep::Ok, 640),
                     step("t3", "click_element_by_id", "{\"element_id\":\"e87\"}",
                          QStringLiteral("[blocked] 目标 e87 被同窗口浮层覆盖"), AiToolStep::Error, 90)}},
        AiTurnRound{QStringLiteral("被弹层挡住了，关掉再点。"),
                    {step("t4", "click_element_by_id", "{\"element_id\":\"e87\"}", QStringLiteral("Automation is not armed."),
                          AiToolStep::Denied, 3, "automation")}},
        AiTurnRound{QStringLiteral("还没有操作电脑的许可，授权后我接着点。\n\n---\n\n也可以自己去 设置 · 通用 里取消勾选。"), {}}};
    TurnCard *card = appendTurnCard(QStringLiteral("[dump] 把设置里的「自动检查更新」关掉"));
    card->setRecord(r);
    card->setProcessExpanded(true);
}

} // namespace vorpix
