#pragma once

#include "ai/airequest.h"
#include "widgets/dialogchrome.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QToolButton;
class QVBoxLayout;

namespace vorpix {

class AiChatSession;
class TurnCard;
struct AiTurnRecord;

// The host part of an endpoint for the consent line: the URL's host, else the vendor's
// public API host for "openai" and "anthropic" providers, or "（自定义服务）".
QString endpointHost(const QString &endpoint, const QString &provider);

// The one AI chat window of the program, standalone (frameless, own title bar) or docked
// as the hub's AI page (the hub shows its head row). The user chats with the active AI
// profile about captures; each message starts a turn (an AiChatSession keyed by its
// conversation) whose events feed a TurnCard; several conversations may run a turn at
// once, only the shown one streams into the window. Conversations, messages and each
// finished turn's record are stored in the history database and reloaded from it.
// Attachments come from the capture flows, the history or the whole screen. Computer
// control granted here (the arm button, a card's "授权 … 并继续") is a timed grant for the
// chat's own tool calls only; "一直允许" is the user's permanent switch.
class AiChatDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kChatCaller = "ai_chat";

    explicit AiChatDialog(QWidget *parent = nullptr);
    ~AiChatDialog() override;

    void setEmbedded(bool embedded);
    bool isEmbedded() const { return m_embedded; }
    void present();
    void setBusy(bool busy);
    QString currentModelId() const;
    void scrollToBottom();
    void refreshKeyHint();
    void refreshConsentLabel();
    void updateTokenLabel();
    void buildProbeStateForDump();
    static void fitSegmentWidth(QLabel *label, const QString &text, int padding, int maxTextWidth);
    QWidget *headRow() const { return m_headRow; }

    // Conversations (16.108).
    void sendText(const QString &text);
    void openWithPixmap(const QPixmap &pixmap);
    void openEmpty() { openWithPixmap(QPixmap()); }
    bool isForegroundStream(qint64 convId) const;
    bool activeBusy() const;
    // A turn of any conversation is still running.
    bool hasRunningTurn() const { return !m_sessions.isEmpty(); }
    // Shows a stored conversation, as a click on it in the list does.
    void showConversation(qint64 convId) { loadConversation(convId); }
    // The text typed but not sent.
    QString draftText() const;
    void setDraftText(const QString &text);
    static int liveInstanceCount() { return s_liveCount; }
    qint64 currentConversationId() const { return m_currentConvId; }
    QString queuedText() const { return m_queuedText; }
    // The conversation list's two actions: rename (asks for the title) and delete
    // (asks first; a turn still running for it is stopped and stores nothing).
    void requestRenameConversation(qint64 id);
    void requestDeleteConversation(qint64 id);
    // The chat system prompt sent with every request.
    static QString systemPrompt();

    // Attachments and the empty state (16.109).
    void setPendingAttachment(const QPixmap &pixmap);
    // The same without bringing the window up (a rebuilt window taking over).
    void restorePendingAttachment(const QPixmap &pixmap);
    QPixmap pendingAttachment() const { return m_pendingAttachment; }
    void refreshAttachChip();
    void showImagePreview();
    void showImagePreviewPix(const QPixmap &pixmap);
    void pickAttachmentFromHistory();

    // Look (16.112).
    void applyTheme();
    static QString chatStyleSheet();
    static QString conversationMenuStyleSheet();

    // Tests: the text the token label shows for given counts and model (no widget).
    static QString tokenLabelText(int tokensIn, int tokensOut, const QString &model);
    void setTokenCountsForTesting(int in, int out)
    {
        m_tokensIn = in;
        m_tokensOut = out;
        updateTokenLabel();
    }

Q_SIGNALS:
    void aiConfigRequested();
    void mcpConfigRequested();
    void editImageRequested(const QPixmap &pixmap);
    void attachScreenshotRequested();
    void attachFullScreenRequested();
    void summaryChanged(const QString &text);
    void hostAttentionRequested();

public Q_SLOTS:
    void onSendClicked();
    void onStopClicked();
    void onSuggestionClicked();
    void onConversationClicked(QListWidgetItem *item);
    void onConversationContextMenu(const QPoint &pos);
    void onNewConversationClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QFrame *buildTitleBar();
    QWidget *buildHeadRow();
    QWidget *buildSidebar();
    QWidget *buildMessageArea();
    QWidget *buildInputBar();
    QFrame *buildThumbnailBar();
    void refreshProfileCombo();
    void refreshModelCombo();
    void refreshArmButton();
    void toggleArm();
    void refreshSendButton();

    void connectSession(AiChatSession *session, qint64 convId);
    void finishSession(AiChatSession *session, qint64 convId);
    // The stored message's id; -1 when the conversation is not stored.
    qint64 persistTurn(qint64 convId, const AiTurnRecord &record);
    // Every turn still running ends as interrupted and is stored as far as it came.
    void keepRunningTurns();
    void loadConversation(qint64 convId);
    void refreshConversationList();
    void resetConversation();
    void copyAllConversation();
    void collapseAllProcesses();
    void authorizeAndContinue(bool always);
    // Goes on with the conversation once computer control is allowed.
    void continueAfterGrant();
    TurnCard *appendTurnCard(const QString &text, bool latest = true);
    void markLatestCard(TurnCard *card);
    // Brings a card's request for computer control into view.
    void showGrantQuestion(TurnCard *card);
    void appendUserBubble(const QString &text, const QPixmap &pixmap);
    void clearMessages();
    void runInnerSearch(const QString &text);
    void resetThumbnailBar();
    // The title says what the chat is about: the conversation's screenshot, or nothing
    // in particular.
    void refreshTitle();
    void renderEmptyState();

    void applyHeadRowStyle();
    void refreshTitleIcons();
    void refreshInputIcons();
    void refreshPaintedChildren();
    static QPixmap userAvatar();
    // The orange of the suggestion tiles' signs, strong enough that their thin strokes
    // read at 3:1 on the tile.
    static QColor suggestionIconColour();

    static int s_liveCount;

    QPixmap m_currentShot;
    QPixmap m_pendingAttachment;
    QList<AiMessage> m_messages;
    QHash<qint64, AiChatSession *> m_sessions;
    qint64 m_streamConvId = -1;
    int m_tokensIn = 0;
    int m_tokensOut = 0;
    qint64 m_currentConvId = -1;
    // Keys of turns whose conversation the store could not create: never a stored id,
    // never another turn's.
    qint64 m_nextUnstoredId = -2;
    QListWidget *m_convList = nullptr;
    QPushButton *m_newConvBtn = nullptr;
    QLineEdit *m_convSearchEdit = nullptr;
    QAction *m_searchIconAction = nullptr;
    QFrame *m_titleBar = nullptr;
    QHBoxLayout *m_titleLayout = nullptr;
    int m_headRowIndex = -1;
    QWidget *m_headRow = nullptr;
    QComboBox *m_profileCombo = nullptr;
    QPushButton *m_headConfigBtn = nullptr;
    QComboBox *m_modelCombo = nullptr;
    QToolButton *m_configAiBtn = nullptr;
    QToolButton *m_configMcpBtn = nullptr;
    QToolButton *m_copyAllBtn = nullptr;
    QToolButton *m_minBtn = nullptr;
    QToolButton *m_maxBtn = nullptr;
    QLabel *m_thumbLabel = nullptr;
    QLabel *m_thumbMeta = nullptr;
    QLabel *m_titleText = nullptr;
    QLabel *m_streamingLabel = nullptr;
    QScrollArea *m_messageArea = nullptr;
    bool m_followBottom = true;
    QWidget *m_emptyState = nullptr;
    QWidget *m_keyHintBanner = nullptr;
    QWidget *m_messagesWrap = nullptr;
    QVBoxLayout *m_messagesLayout = nullptr;
    QPointer<TurnCard> m_liveCard;
    QPointer<TurnCard> m_latestCard;
    QString m_queuedText;
    QTextEdit *m_inputEdit = nullptr;
    QPushButton *m_sendBtn = nullptr;
    QPushButton *m_stopBtn = nullptr;
    QLabel *m_consentLabel = nullptr;
    QLabel *m_tokenLabel = nullptr;
    QToolButton *m_attachBtn = nullptr;
    QFrame *m_attachChip = nullptr;
    QLabel *m_attachChipThumb = nullptr;
    QPushButton *m_attachScreenBtn = nullptr;
    QPushButton *m_armBtn = nullptr;
    // Whether the chat's AI may use the mouse and keyboard now, as the cards were last told.
    bool m_automationPermitted = false;
    QLineEdit *m_innerSearch = nullptr;
    bool m_embedded = false;
    ui::WindowDrag m_drag;
};

} // namespace vorpix
