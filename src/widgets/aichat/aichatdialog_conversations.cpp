// The chat window's conversations: sending a message, one session per running turn,
// the turn cards it drives, storing and reloading conversations, the sidebar list with
// rename and delete, copying, stopping, and granting computer control from a card.
#include "widgets/aichat/aichatdialog.h"

#include "ai/aichatsession.h"
#include "ai/aiturnrecord.h"
#include "base/logger.h"
#include "capture/grab/clipboardservice.h"
#include "capture/input/automationarmer.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "widgets/aichat/turncard.h"
#include "widgets/shownbound.h"
#include "widgets/theme.h"
#include "widgets/toastnotification.h"
#include "widgets/vorpixmessagebox.h"

#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QScrollArea>
#include <QListWidget>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace vorpix {

QString AiChatDialog::systemPrompt()
{
    static const QString text = [] {
        QFile f(QStringLiteral(":/aichat/systemprompt.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    return text;
}

bool AiChatDialog::isForegroundStream(qint64 convId) const
{
    return convId == m_currentConvId && convId == m_streamConvId;
}

QString AiChatDialog::draftText() const
{
    return m_inputEdit->toPlainText();
}

void AiChatDialog::setDraftText(const QString &text)
{
    ui::showPlainText(m_inputEdit, text);
}

bool AiChatDialog::activeBusy() const
{
    return m_sessions.contains(m_currentConvId);
}

void AiChatDialog::sendText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    ui::showPlainText(m_inputEdit, text);
    onSendClicked();
}

void AiChatDialog::clearMessages()
{
    if (m_emptyState) {
        m_emptyState = nullptr;
        m_keyHintBanner = nullptr;
    }
    while (QLayoutItem *item = m_messagesLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_messagesLayout->addStretch(1);
}

void AiChatDialog::onSendClicked()
{
    const QString text = m_inputEdit->toPlainText().trimmed();
    if (text.isEmpty())
        return;
    if (m_sessions.contains(m_currentConvId)) {
        m_queuedText = text;
        m_inputEdit->clear();
        QToolTip::showText(m_inputEdit->mapToGlobal(QPoint(0, 0)), tr("已排队，本轮回复结束后自动发送"), m_inputEdit);
        return;
    }
    if (m_messages.isEmpty() && m_emptyState)
        clearMessages();

    AiMessage message{0, text, QPixmap()};
    if (!m_pendingAttachment.isNull()) {
        message.image = m_pendingAttachment;
        m_pendingAttachment = QPixmap();
        refreshAttachChip();
    } else if (m_messages.isEmpty()) {
        message.image = m_currentShot;
    }
    m_messages.append(message);
    appendUserBubble(text, m_messages.size() >= 2 ? message.image : QPixmap());

    StorageService &store = StorageService::instance();
    bool created = false;
    if (m_currentConvId < 0) {
        const qint64 id = store.createConversation(text.left(40));
        if (id < 1) {
            // Nothing of this conversation can be stored: its turn runs under a key of
            // its own, which no stored conversation and no other turn has.
            m_currentConvId = m_nextUnstoredId--;
            refreshConversationList();
            qCWarning(vpUi) << "AI chat · conversation not stored · the turn runs unsaved";
            ToastNotification::notify(tr("Vorpix · 对话未保存"), tr("历史记录库不可用，这段对话不会被保存"), 3500);
        } else {
            m_currentConvId = id;
            created = true;
        }
    }
    if (m_currentConvId > 0) {
        const QByteArray bytes =
            message.image.isNull() ? QByteArray() : StorageService::encodePng(message.image.toImage());
        store.appendMessage(m_currentConvId, QStringLiteral("user"), text, bytes);
        if (created)
            refreshConversationList();
    }
    m_inputEdit->clear();

    AiRequest request;
    request.messages = m_messages;
    request.model = currentModelId();
    request.provider = aiRequestProviderFor(ConfigManager::instance().aiProvider());
    request.tools = McpToolDispatcher::instance().toolsListForClaude();
    request.system = systemPrompt();

    TurnCard *card = appendTurnCard(text);
    m_liveCard = card;
    card->start(request.model);
    scrollToBottom();
    setBusy(true);

    const qint64 convId = m_currentConvId;
    m_streamConvId = convId;
    auto *session = new AiChatSession(this);
    m_sessions.insert(convId, session);
    connectSession(session, convId);
    updateTokenLabel();
    session->start(request);
}

void AiChatDialog::connectSession(AiChatSession *session, qint64 convId)
{
    const auto live = [this, convId]() -> TurnCard * { return isForegroundStream(convId) ? m_liveCard.data() : nullptr; };
    connect(session, &AiChatSession::roundStarted, this, [live](int round) {
        if (TurnCard *c = live())
            c->beginRound(round);
    });
    connect(session, &AiChatSession::textDelta, this, [live](const QString &text) {
        if (TurnCard *c = live())
            c->appendText(text);
    });
    connect(session, &AiChatSession::toolStarted, this, [live](const AiToolStep &step) {
        if (TurnCard *c = live())
            c->stepStarted(step);
    });
    connect(session, &AiChatSession::toolFinished, this, [live](const AiToolStep &step) {
        if (TurnCard *c = live())
            c->stepFinished(step);
    });
    connect(session, &AiChatSession::toolImageReturned, this, [live](const QString &, qint64 id, const QString &path) {
        if (TurnCard *c = live())
            c->stepImage(id, path);
    });
    connect(session, &AiChatSession::done, this, [this, session, convId] { finishSession(session, convId); });
    connect(session, &AiChatSession::error, this, [this, session, convId] { finishSession(session, convId); });
}

void AiChatDialog::finishSession(AiChatSession *session, qint64 convId)
{
    if (m_sessions.value(convId) != session)
        return;
    const AiTurnRecord record = session->record();
    // What the conversation keeps of the turn (in the history, and for the model's next
    // request) is bounded; the card shows the whole answer.
    const AiTurnRecord kept = record.boundedForStorage();
    const bool foreground = isForegroundStream(convId);
    const QPointer<TurnCard> card = foreground ? m_liveCard : nullptr;
    if (foreground) {
        if (m_liveCard) {
            m_liveCard->finish(record);
            showGrantQuestion(m_liveCard);
        }
        m_liveCard = nullptr;
        if (!kept.fullText().isEmpty())
            m_messages.append(AiMessage{1, kept.fullText(), QPixmap()});
        if (record.tokensIn > 0)
            m_tokensIn = record.tokensIn;
        if (record.tokensOut > 0)
            m_tokensOut = record.tokensOut;
        m_streamConvId = -1;
    }
    const qint64 stored = persistTurn(convId, kept);
    if (card)
        card->messageId = stored;
    m_sessions.remove(convId);
    session->deleteLater();
    updateTokenLabel();
    refreshConversationList();
    if (convId == m_currentConvId && !foreground) {
        const QString queued = m_queuedText;
        loadConversation(convId);
        m_queuedText = queued;
    }
    if (convId == m_currentConvId) {
        setBusy(false);
        if (!m_queuedText.isEmpty()) {
            const QString queued = std::exchange(m_queuedText, QString());
            QTimer::singleShot(0, this, [this, queued] { sendText(queued); });
        }
    }
}

void AiChatDialog::showGrantQuestion(TurnCard *card)
{
    if (!card || !card->grantQuestion())
        return;
    // Once the card is laid out: the question comes into view, its answer under it.
    QPointer<TurnCard> target(card);
    QTimer::singleShot(0, this, [this, target] {
        if (target && target->grantQuestion() && m_messageArea)
            m_messageArea->ensureWidgetVisible(target->grantQuestion(), 0, 24);
    });
}

void AiChatDialog::keepRunningTurns()
{
    const QHash<qint64, AiChatSession *> running = std::exchange(m_sessions, {});
    for (auto it = running.cbegin(); it != running.cend(); ++it) {
        AiChatSession *session = it.value();
        session->interrupt();
        const qint64 stored = persistTurn(it.key(), session->record().boundedForStorage());
        qCInfo(vpUi).noquote() << "AI chat · the program ends during an answer · kept as interrupted · conversation ="
                               << it.key() << "· message =" << stored;
        session->deleteLater();
    }
    m_streamConvId = -1;
}

qint64 AiChatDialog::persistTurn(qint64 convId, const AiTurnRecord &record)
{
    if (convId < 1)
        return -1;
    return StorageService::instance().appendAssistantTurn(convId, record.fullText(), record.toJsonString());
}

void AiChatDialog::loadConversation(qint64 convId)
{
    if (convId < 1)
        return;
    const QList<MessageRow> rows = StorageService::instance().listMessages(convId);
    if (rows.isEmpty())
        return;
    m_messages.clear();
    m_currentShot = QPixmap();
    m_currentConvId = convId;
    m_tokensIn = m_tokensOut = 0;
    updateTokenLabel();
    clearMessages();
    m_emptyState = nullptr;
    m_liveCard = nullptr;
    m_queuedText.clear();
    QString lastUserText;
    TurnCard *lastCard = nullptr;
    for (const MessageRow &row : rows) {
        const bool assistant = row.role != QLatin1String("user");
        AiMessage message{assistant ? 1 : 0, row.text, QPixmap()};
        if (!assistant && !row.imageBytes.isEmpty()) {
            QPixmap image;
            if (image.loadFromData(row.imageBytes, "PNG")) {
                message.image = image;
                if (m_currentShot.isNull())
                    m_currentShot = image;
            }
        }
        m_messages.append(message);
        if (assistant) {
            lastCard = appendTurnCard(lastUserText, false); // the last one is marked below
            lastCard->messageId = row.id;
            if (const auto record = AiTurnRecord::fromJsonString(row.turnJson))
                lastCard->setRecord(*record);
            else
                lastCard->setLegacyText(row.text);
        } else {
            appendUserBubble(row.text, QPixmap());
            lastUserText = row.text;
        }
    }
    markLatestCard(lastCard);
    showGrantQuestion(lastCard);
    if (m_thumbLabel) {
        if (m_currentShot.isNull()) {
            m_thumbLabel->setPixmap(QPixmap());
            m_thumbLabel->setText(tr("无图"));
            m_thumbLabel->setCursor(Qt::ArrowCursor);
            m_thumbLabel->setToolTip(QString());
        } else {
            m_thumbLabel->setPixmap(m_currentShot.scaled(60, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            m_thumbLabel->setText(QString());
            m_thumbLabel->setCursor(Qt::PointingHandCursor);
            m_thumbLabel->setToolTip(tr("点击查看大图"));
        }
    }
    refreshTitle();
    refreshConsentLabel();
    scrollToBottom();
    m_streamConvId = -1;
    if (m_sessions.contains(convId)) {
        TurnCard *placeholder = appendTurnCard(lastUserText);
        placeholder->start(currentModelId());
        setBusy(true);
    } else {
        setBusy(false);
    }
}

void AiChatDialog::onConversationClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    if (id != m_currentConvId)
        loadConversation(id);
}

void AiChatDialog::refreshConversationList()
{
    if (!m_convList)
        return;
    m_convList->clear();
    for (const ConversationRow &c : StorageService::instance().listConversations()) {
        const QString title = c.title.isEmpty() ? tr("（无标题）") : c.title;
        auto *row = new QWidget;
        auto *v = new QVBoxLayout(row);
        v->setContentsMargins(10, 7, 8, 7);
        v->setSpacing(6);
        auto *titleLabel = new QLabel;
        titleLabel->setObjectName(QStringLiteral("ConvCardTitle"));
        titleLabel->setTextFormat(Qt::PlainText);
        titleLabel->setText(ui::elided(QFontMetrics(titleLabel->font()), title, Qt::ElideRight, 166));
        v->addWidget(titleLabel);
        auto *time = new QLabel(c.updatedAt.toString(QStringLiteral("MM-dd HH:mm")) + QStringLiteral("  ·  ")
                                + tr("%n 条消息", nullptr, c.messageCount));
        time->setObjectName(QStringLiteral("ConvCardTime"));
        v->addWidget(time);
        auto *item = new QListWidgetItem;
        item->setData(Qt::UserRole, c.id);
        item->setData(Qt::ToolTipRole, c.title);
        item->setData(Qt::AccessibleTextRole, title);
        item->setSizeHint(row->sizeHint());
        m_convList->addItem(item);
        m_convList->setItemWidget(item, row);
        if (c.id == m_currentConvId)
            m_convList->setCurrentItem(item);
    }
}

void AiChatDialog::onConversationContextMenu(const QPoint &pos)
{
    QListWidgetItem *item = m_convList->itemAt(pos);
    if (!item)
        return;
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    QMenu menu(this);
    menu.setStyleSheet(conversationMenuStyleSheet());
    QAction *rename = menu.addAction(tr("重命名…"));
    menu.addSeparator();
    QAction *remove = menu.addAction(tr("删除"));
    QAction *chosen = menu.exec(m_convList->viewport()->mapToGlobal(pos));
    if (chosen == rename)
        requestRenameConversation(id);
    else if (chosen == remove)
        requestDeleteConversation(id);
}

void AiChatDialog::requestRenameConversation(qint64 id)
{
    QString current;
    for (const ConversationRow &c : StorageService::instance().listConversations())
        if (c.id == id)
            current = c.title;
    bool ok = false;
    const QString title =
        QInputDialog::getText(this, tr("重命名对话"), tr("新标题："), QLineEdit::Normal, current, &ok).trimmed();
    if (ok && !title.isEmpty()) {
        StorageService::instance().renameConversation(id, title);
        refreshConversationList();
    }
}

void AiChatDialog::requestDeleteConversation(qint64 id)
{
    if (VorpixMessageBox::confirm(this, tr("删除对话"), tr("删除这段对话和它的全部消息？删除后不能恢复。"), tr("删除"))
        != VorpixMessageBox::Yes)
        return;
    // A turn still running for it stops first: it drives the desktop no further and
    // stores nothing.
    if (AiChatSession *session = m_sessions.take(id)) {
        session->abort();
        session->deleteLater();
        if (id == m_streamConvId)
            m_streamConvId = -1;
    }
    StorageService::instance().deleteConversation(id);
    if (id == m_currentConvId)
        resetConversation();
    refreshConversationList();
}

void AiChatDialog::onNewConversationClicked()
{
    resetConversation();
    refreshConversationList();
    m_inputEdit->setFocus(Qt::OtherFocusReason);
}

void AiChatDialog::resetConversation()
{
    m_messages.clear();
    m_tokensIn = m_tokensOut = 0;
    m_currentConvId = -1;
    m_streamConvId = -1;
    m_pendingAttachment = QPixmap();
    refreshAttachChip();
    m_liveCard = nullptr;
    m_queuedText.clear();
    m_currentShot = QPixmap();
    resetThumbnailBar();
    updateTokenLabel();
    renderEmptyState();
    setBusy(false);
}

void AiChatDialog::copyAllConversation()
{
    QStringList parts;
    for (int i = 0; i < m_messagesLayout->count(); ++i) {
        QWidget *w = m_messagesLayout->itemAt(i)->widget();
        if (!w)
            continue;
        if (auto *card = qobject_cast<TurnCard *>(w)) {
            const QString md = card->toMarkdown(false).trimmed();
            if (!md.isEmpty())
                parts << QStringLiteral("### AI\n") + md;
            continue;
        }
        if (auto *bubble = w->findChild<QLabel *>(QStringLiteral("UserBubble"))) {
            const QVariant raw = bubble->property("rawText");
            const QString text = (raw.isValid() ? raw.toString() : bubble->text()).trimmed();
            if (!text.isEmpty())
                parts << QStringLiteral("### %1\n").arg(tr("你")) + text;
        }
    }
    const QPoint at = m_copyAllBtn ? m_copyAllBtn->mapToGlobal(QPoint(0, m_copyAllBtn->height())) : QPoint();
    if (parts.isEmpty()) {
        if (m_copyAllBtn)
            QToolTip::showText(at, tr("当前没有可复制的对话"), m_copyAllBtn);
        return;
    }
    ClipboardService::instance().setText(parts.join(QStringLiteral("\n\n")));
    if (m_copyAllBtn)
        QToolTip::showText(at, tr("已复制 %n 条对话", nullptr, int(parts.size())), m_copyAllBtn);
}

void AiChatDialog::collapseAllProcesses()
{
    for (TurnCard *card : m_messagesWrap->findChildren<TurnCard *>()) {
        if (!card->isRunning())
            card->setProcessExpanded(false);
    }
}

void AiChatDialog::authorizeAndContinue(bool always)
{
    if (always) {
        // The user's explicit, permanent choice.
        ConfigManager::instance().setMcpAllowAutomation(true);
        ConfigManager::instance().setMcpAutomationAlwaysAllow(true);
    } else {
        // A one-off grant for this chat's own tool calls; the stored switch stays.
        const int secs = ConfigManager::instance().mcpAutomationArmDefaultSecs();
        AutomationArmer::instance().armForCaller(QLatin1String(kChatCaller), secs > 0 ? secs : 1);
    }
    refreshArmButton();
    continueAfterGrant();
}

void AiChatDialog::continueAfterGrant()
{
    sendText(tr("已授权操作电脑，请继续。"));
}

void AiChatDialog::onStopClicked()
{
    AiChatSession *session = m_sessions.value(m_currentConvId);
    if (!session)
        return;
    m_queuedText.clear();
    session->abort();
    finishSession(session, m_currentConvId);
}

TurnCard *AiChatDialog::appendTurnCard(const QString &text, bool latest)
{
    auto *card = new TurnCard(nullptr);
    card->prompt = text;
    connect(card, &TurnCard::stopRequested, this, &AiChatDialog::onStopClicked);
    connect(card, &TurnCard::sendRequested, this, &AiChatDialog::sendText);
    connect(card, &TurnCard::resendRequested, this, &AiChatDialog::sendText);
    connect(card, &TurnCard::authorizeRequested, this, &AiChatDialog::authorizeAndContinue);
    connect(card, &TurnCard::continueRequested, this, &AiChatDialog::continueAfterGrant);
    card->setAutomationPermitted(m_automationPermitted);
    // The answer to the request for computer control stays with the stored turn, so the
    // card asks no more when the conversation is shown again.
    connect(card, &TurnCard::grantAnswered, this, [card] {
        StorageService &store = StorageService::instance();
        if (card->messageId < 1)
            return;
        if (auto stored = AiTurnRecord::fromJsonString(store.assistantTurn(card->messageId))) {
            stored->grantAnswered = true;
            store.setAssistantTurn(card->messageId, stored->toJsonString());
        }
    });
    connect(card, &TurnCard::aiSettingsRequested, this, &AiChatDialog::aiConfigRequested);
    connect(card, &TurnCard::mcpSettingsRequested, this, &AiChatDialog::mcpConfigRequested);
    connect(card, &TurnCard::focusInputRequested, this, [this] { m_inputEdit->setFocus(Qt::OtherFocusReason); });
    connect(card, &TurnCard::previewImageRequested, this, &AiChatDialog::showImagePreviewPix);
    connect(card, &TurnCard::editImageRequested, this, &AiChatDialog::editImageRequested);
    m_messagesLayout->insertWidget(std::max(0, m_messagesLayout->count() - 1), card);
    if (latest)
        markLatestCard(card);
    else
        card->setIsLatest(false);
    return card;
}

void AiChatDialog::markLatestCard(TurnCard *card)
{
    // One card is the latest at a time: only the one that stops being it changes.
    if (m_latestCard && m_latestCard != card)
        m_latestCard->setIsLatest(false);
    if (card)
        card->setIsLatest(true);
    m_latestCard = card;
}

void AiChatDialog::appendUserBubble(const QString &text, const QPixmap &pixmap)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addStretch(1);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!pixmap.isNull()) {
        auto *image = new QLabel;
        image->setPixmap(pixmap.width() > 240 ? pixmap.scaledToWidth(240, Qt::SmoothTransformation) : pixmap);
        image->setStyleSheet(QStringLiteral("border:1px solid %1; border-radius:%2px;").arg(ui::c(ui::Role::Border).name()).arg(6));
        image->setCursor(Qt::PointingHandCursor);
        image->setProperty("toolPreviewPix", pixmap);
        image->installEventFilter(this);
        column->addWidget(image, 0, Qt::AlignRight);
    }
    auto *bubble = new QLabel(text);
    bubble->setObjectName(QStringLiteral("UserBubble"));
    bubble->setWordWrap(true);
    bubble->setTextFormat(Qt::PlainText);
    bubble->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The user's own message shows as long as an answer does.
    ui::setShownChars(bubble, 16 * 1024);
    fitSegmentWidth(bubble, text, 28, 600);
    column->addWidget(bubble, 0, Qt::AlignRight);
    h->addLayout(column);
    auto *avatar = new QLabel;
    avatar->setObjectName(QStringLiteral("MsgAvatar"));
    avatar->setFixedSize(28, 28);
    avatar->setPixmap(userAvatar());
    h->addWidget(avatar, 0, Qt::AlignTop);
    m_messagesLayout->insertWidget(std::max(0, m_messagesLayout->count() - 1), row);
}

} // namespace vorpix
