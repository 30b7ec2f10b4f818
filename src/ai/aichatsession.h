#pragma once

#include "ai/aihistory.h"
#include "ai/airequest.h"
#include "ai/aiturnrecord.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QObject>
#include <QPair>

#include <functional>
#include <memory>

namespace vorpix {

class AiRequestHandle;

// One chat turn. The chat window builds the request (history, the new question, the
// system prompt, the tool list), creates a session, connects its signals and calls
// start(). The session sends rounds through the streaming client; when the model asks
// for tools, each call runs through the tool dispatcher as the caller "ai_chat" behind
// every permission gate, its result goes back to the model in the provider's own form
// and the next round is sent, at most 79 tool rounds a turn. The turn ends with an
// answer (done), an error (error), a limit, a repeated round, or abort(), which ends it
// silently in every state (streaming, a back-off of the client, a tool's retry wait).
// Everything the turn did is in record(). GUI thread only; the owner deletes the
// session with deleteLater().
class AiChatSession : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxLoopCount = 80;
    static constexpr int kMaxOverflowRetries = 3;
    static constexpr int kMaxRetryAfterMs = 4000;
    static constexpr int kRetryBudgetMs = 8000;
    static constexpr int kRetryExtraMs = 100;
    static constexpr int kStuckRepeats = 3;
    // The most text a turn takes from the model; past it the reply is cut off, the turn
    // ends as cut short and its text says so. (No answer a person reads is this long;
    // without a bound a service could fill the memory.)
    static constexpr qsizetype kMaxTurnTextChars = 4 * 1024 * 1024;
    // The most tool arguments one turn sends (each call is bounded by the dispatcher
    // too); a call past it is refused, and its arguments are not sent back to the model.
    static constexpr qsizetype kMaxTurnArgumentBytes = 2 * 1024 * 1024;
    // The screenshots a turn takes while the chat may not operate the computer: past
    // them a screen-capturing call is refused (each one is stored in the history).
    static constexpr int kMaxShotsWithoutGrant = 10;
    // The most tool calls of one response that run: past them a round is cut, the rest
    // neither run nor go back to the model, and the turn and the model are told.
    static constexpr int kMaxCallsPerRound = 50;

    explicit AiChatSession(QObject *parent = nullptr);
    ~AiChatSession() override;

    void start(const AiRequest &request);
    void abort();
    // The program ends while the turn runs: it ends at once as interrupted, keeping the
    // text and the tool results that arrived; nothing is signalled.
    void interrupt();
    void noteHistoryTrimmed(int count) { m_trimmedPending += count; }

    const AiTurnRecord &record() const { return m_record; }
    bool isFinished() const { return m_finished; }

    aihistory::RawFormat rawFormat() const;
    bool isResponsesApiActive() const;
    bool isChatPathActive() const;
    static bool looksLikeToolsUnsupported(const QString &text);

    // How a dispatcher result reaches the model on each path, and the two short texts
    // the turn keeps of it (pure functions of their arguments).
    static QJsonArray buildToolResultContentFromDispatch(const QJsonObject &result);
    static QJsonArray buildResponsesToolOutputFromDispatch(const QJsonObject &result);
    static QString buildChatToolText(const QJsonObject &result);
    static QJsonObject chatToolImagesMessage(const QList<QPair<QString, QJsonObject>> &pairs);
    static QString resultTextFromDispatch(const QJsonObject &result);
    static QString summarizeDispatchResult(const QJsonObject &result);
    // Every image of the native turns but the newest `keep` becomes a text placeholder.
    static QJsonArray slimOldScreenshots(const QJsonArray &turns, int keep);

    // Tests: the wait before a tool call is sent again (milliseconds); empty restores
    // the responsive wait of the tools.
    static void setRetryWaitForTesting(std::function<void(int ms)> wait);

Q_SIGNALS:
    void roundStarted(int round);
    void textDelta(const QString &chunk);
    void toolStarted(const vorpix::AiToolStep &step);
    void toolFinished(const vorpix::AiToolStep &step);
    void toolImageReturned(const QString &toolName, qint64 historyShotId, const QString &thumbPath);
    void done(const QString &finalText, int totalInputTokens, int totalOutputTokens);
    void error(const QString &message);

private:
    void sendCurrent();
    void onChunk(const AiChunk &chunk);
    void onError(const QString &message);
    void onFinishedChunk(const AiChunk &chunk);
    void retryAfterOverflow(const QString &message);
    void applyHistoryBudget(AiRequest &copy);
    void finishRecord(AiTurnEnd end, const QString &error);
    void flushTrimNotice();
    void appendNote(const QString &note);
    void takeRoundUsage();
    void scheduleSend();
    void cancelReply();
    void cutOffLongText();

    std::unique_ptr<AiRequestHandle> m_reply;
    bool m_toolsDisabled = false;
    bool m_toolsSent = false;
    AiRequest m_request;
    QJsonArray m_toolTurns;
    QString m_roundText;
    QString m_turnText;
    int m_turnInputTokens = 0;
    int m_turnOutputTokens = 0;
    // Usage reported during the round being streamed; services report running totals,
    // so the largest figure of a round counts once.
    int m_roundInputTokens = 0;
    int m_roundOutputTokens = 0;
    int m_toolRounds = 0;
    int m_overflowRetries = 0;
    bool m_trimNoticeShown = false;
    int m_trimmedPending = 0;
    bool m_resendSameRound = false;
    QString m_lastSignature;
    int m_repeatCount = 0;
    bool m_finished = false;
    bool m_cutOff = false;
    qsizetype m_turnArgumentBytes = 0;
    int m_shotsWithoutGrant = 0;
    AiTurnRecord m_record;
    QElapsedTimer m_turnTimer;
};

} // namespace vorpix
