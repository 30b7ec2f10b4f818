/*
 * Runs one chat turn as a loop driven by the event loop. start() resets the turn and calls
 * sendCurrent(); streamed chunks arrive in onChunk(), and the last chunk of a reply goes to
 * onFinishedChunk(), which either ends the turn or runs the requested tools, adds the calls and
 * their results to m_toolTurns and schedules the next send. onError() and retryAfterOverflow() may
 * send the same round again instead of ending the turn. finishRecord() sets m_finished, the flag
 * that callbacks and timers test before they go on. Slots may stop or delete the session during a
 * signal, so the longer methods hold a QPointer and test it before touching members.
 */
#include "ai/aichatsession.h"

#include "ai/aiapiservice.h"
#include "ai/aishot.h"
#include "base/logger.h"
#include "config/configmanager.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "mcp/mcpyield.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace vorpix {

// onFinishedChunk() relies on this equality: a call whose arguments were too large to parse has to
// land in its size refusal. With a higher dispatcher limit such a call could pass the check and
// run without the arguments the model sent.
static_assert(AiToolUse::kMaxInputBytes == McpToolDispatcher::kMaxArgumentBytes,
              "arguments too large to parse are exactly those the dispatcher refuses");

namespace {

// A function-local static handed out by reference, so the setter and the waiter share one hook for
// all sessions of the process.
std::function<void(int)> &retryWait()
{
    static std::function<void(int)> wait;
    return wait;
}

// An empty std::function tests false, which selects the real wait. The session may be stopped
// during the wait, so the caller checks for that as soon as this returns.
void waitBeforeRetry(int ms)
{
    if (retryWait())
        retryWait()(ms);
    else
        mcptools::pauseResponsive(ms);
}

// QJsonObject keeps its keys sorted, so equal objects give equal text. The repeat check in
// onFinishedChunk() compares such strings, and the argument limits are measured on their UTF-8
// length.
QString compactJson(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// What the model may see of a result whose text is private (the clipboard's
// contents): the record and the repeat check keep only its length.
QJsonObject displayedResult(const QString &tool, const QJsonObject &result)
{
    // An error is passed through unchanged, so deniedGate() can still read its wording later.
    if (!mcptools::returnsPrivateText(tool) || result.value(QStringLiteral("isError")).toBool())
        return result;
    QJsonArray content;
    for (const QJsonValue &v : result.value(QStringLiteral("content")).toArray()) {
        QJsonObject item = v.toObject();
        // Items that are not text, such as images, are carried over as they are.
        if (item.value(QStringLiteral("type")).toString() == QLatin1String("text"))
            item.insert(QStringLiteral("text"), mcptools::redactedTyping(item.value(QStringLiteral("text")).toString()));
        content.append(item);
    }
    // The change is made on a copy, because the caller still sends the full result to the model.
    QJsonObject shown = result;
    shown.insert(QStringLiteral("content"), content);
    return shown;
}

} // namespace

void AiChatSession::setRetryWaitForTesting(std::function<void(int)> wait)
{
    retryWait() = std::move(wait);
}

AiChatSession::AiChatSession(QObject *parent)
    : QObject(parent)
{
}

AiChatSession::~AiChatSession()
{
    // Ends a turn that is still running and cancels its request; abort() emits no signal, so no
    // slot is called from here.
    abort();
}

bool AiChatSession::isResponsesApiActive() const
{
    return m_request.provider == AiRequest::OpenAi && ConfigManager::instance().aiUseResponsesApi();
}

// Never true together with isResponsesApiActive(). A provider for which both are false gets the
// Anthropic form in rawFormat().
bool AiChatSession::isChatPathActive() const
{
    return m_request.provider == AiRequest::Custom
        || (m_request.provider == AiRequest::OpenAi && !ConfigManager::instance().aiUseResponsesApi());
}

aihistory::RawFormat AiChatSession::rawFormat() const
{
    if (isResponsesApiActive())
        return aihistory::RawFormat::OpenAiResponses;
    if (isChatPathActive())
        return aihistory::RawFormat::OpenAiChat;
    return aihistory::RawFormat::Anthropic;
}

// Both patterns have to match. "This model does not support tools" matches "tools" and "not
// support", so it returns true; "Unknown parameter: temperature" matches only the refusal pattern
// and stays an ordinary error. "tool_choice" needs its own alternative because the underscore is a
// word character, so \b does not end "tool" there.
bool AiChatSession::looksLikeToolsUnsupported(const QString &text)
{
    static const QRegularExpression toolWord(QStringLiteral("\\btools?\\b|function[ _]?call|tool[ _]choice"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression refusal(
        QStringLiteral("not support|unsupported|unrecognized|not permitted|not allowed|unknown "
                       "(parameter|field|argument)|invalid (parameter|field|argument)|requires --enable"),
        QRegularExpression::CaseInsensitiveOption);
    return toolWord.match(text).hasMatch() && refusal.match(text).hasMatch();
}

// Drops a reply still in progress, then clears the state of the previous turn. m_toolsDisabled is
// left alone, so a session that learned its service takes no tools keeps that knowledge. A count
// given to noteHistoryTrimmed() before this call is cleared here.
void AiChatSession::start(const AiRequest &request)
{
    cancelReply();
    m_request = request;
    m_overflowRetries = 0;
    m_trimmedPending = 0;
    m_toolRounds = 0;
    m_repeatCount = 0;
    m_turnInputTokens = m_turnOutputTokens = 0;
    m_roundInputTokens = m_roundOutputTokens = 0;
    m_trimNoticeShown = false;
    m_resendSameRound = false;
    m_finished = false;
    m_cutOff = false;
    m_turnArgumentBytes = 0;
    m_shotsWithoutGrant = 0;
    m_toolTurns = QJsonArray();
    m_roundText.clear();
    m_turnText.clear();
    m_lastSignature.clear();
    m_record = AiTurnRecord();
    m_record.model = request.model.isEmpty() ? ConfigManager::instance().aiChatModelEffective() : request.model;
    m_turnTimer.start();
    sendCurrent();
}

void AiChatSession::cancelReply()
{
    // With no reply held this does nothing, so it can be called in any state of the turn.
    if (m_reply) {
        // The whole request, also while the client waits to retry it: nothing of it
        // reaches this session any more.
        m_reply->cancel();
        m_reply.reset();
    }
}

void AiChatSession::scheduleSend()
{
    // The zero timer lets the current callback or tool loop return before the next request starts.
    // With this as context the timer dies with the session, and m_finished is tested because a
    // stop can come in between.
    QTimer::singleShot(0, this, [this] {
        if (!m_finished)
            sendCurrent();
    });
}

void AiChatSession::sendCurrent()
{
    // Only the newest image stays in the native turns. The slimmed array is stored back, so older
    // pictures are not carried into later rounds either.
    m_toolTurns = slimOldScreenshots(m_toolTurns, 1);
    // Tools are changed on the copy only; m_request keeps its own list, so the emptiness test
    // below gives the same answer in later rounds.
    AiRequest copy = m_request;
    copy.rawTurns = m_toolTurns;
    // The flag is used up here. A resend after a tools refusal or an overflow continues the same
    // round: no new record entry and no second roundStarted.
    const bool resend = m_resendSameRound;
    m_resendSameRound = false;
    if (!resend) {
        m_record.rounds.append(AiTurnRound());
        QPointer<AiChatSession> self(this);
        Q_EMIT roundStarted(int(m_record.rounds.size()));
        if (!self || m_finished)
            return;
    }
    // A request without tools stays without them. On the two OpenAI forms the caller's list is
    // replaced by the dispatcher's list in that form; on the Anthropic path it goes out as given.
    if (!copy.tools.isEmpty()) {
        McpToolDispatcher &dispatcher = McpToolDispatcher::instance();
        if (isResponsesApiActive())
            copy.tools = dispatcher.toolsListForOpenAi();
        else if (isChatPathActive())
            copy.tools = m_toolsDisabled ? QJsonArray() : dispatcher.toolsListForOpenAiChat();
    }
    // onError() reads this: a complaint about tools counts as a refusal of them only if some were
    // sent.
    m_toolsSent = !copy.tools.isEmpty();
    m_roundText.clear();
    m_roundInputTokens = m_roundOutputTokens = 0;
    // Comes after the tools are chosen, so the budget is worked out on the copy with the tool list
    // it will be sent with. Trimming may shorten both the messages and the raw turns.
    applyHistoryBudget(copy);
    QPointer<AiChatSession> self(this);
    // The callbacks capture a QPointer rather than this, so a call that arrives after the session
    // is deleted is ignored.
    copy.onContextOverflow = [self](const QString &message) {
        if (self && !self->m_finished)
            self->retryAfterOverflow(message);
    };
    auto handle = std::make_unique<AiRequestHandle>(AiApiService::instance().sendStreaming(
        copy,
        [self](const AiChunk &chunk) {
            if (self)
                self->onChunk(chunk);
        },
        [self](const QString &message) {
            if (self)
                self->onError(message);
        }));
    // A refused request has already ended the turn through onError.
    if (self && !m_finished)
        m_reply = std::move(handle);
}

void AiChatSession::onChunk(const AiChunk &chunk)
{
    // m_cutOff covers the gap between passing the text limit and the timer that cancels the reply;
    // chunks arriving in it are dropped.
    if (m_finished || m_cutOff)
        return;
    // Output figures of 10, 40 and 55 in one round count as 55, not 105.
    m_roundInputTokens = std::max(m_roundInputTokens, chunk.inputTokens);
    m_roundOutputTokens = std::max(m_roundOutputTokens, chunk.outputTokens);
    // Shown before the first text is added, so the notice stands above the answer. A round that
    // brings only tool calls shows it with its last chunk.
    if (!chunk.text.isEmpty() || chunk.done)
        flushTrimNotice();
    if (!chunk.text.isEmpty()) {
        // Notes also count in m_turnText and can push it past the limit, hence the floor of 0.
        // With 4,194,300 characters taken of 4,194,304, a chunk of 10 has room for 4: those are
        // kept and the reply is cut.
        const qsizetype room = std::max<qsizetype>(kMaxTurnTextChars - m_turnText.size(), 0);
        const QString text = chunk.text.size() > room ? chunk.text.left(room) : chunk.text;
        m_roundText += text;
        m_turnText += text;
        if (!m_record.rounds.isEmpty())
            m_record.rounds.last().text += text;
        QPointer<AiChatSession> self(this);
        if (!text.isEmpty())
            Q_EMIT textDelta(text);
        if (!self || m_finished)
            return;
        if (text.size() < chunk.text.size()) {
            // Not from inside the reply's own callback: the reply is ended from a timer.
            m_cutOff = true;
            QTimer::singleShot(0, this, [this] {
                if (!m_finished)
                    cutOffLongText();
            });
            // Returning here also skips the done branch, so tool calls that came with this chunk
            // are not run.
            return;
        }
    }
    if (chunk.done) {
        // The tools run after the reply's own handlers have unwound: a tool may wait
        // in a nested event loop for a long time.
        QTimer::singleShot(0, this, [this, chunk] {
            if (!m_finished)
                onFinishedChunk(chunk);
        });
    }
}

void AiChatSession::cutOffLongText()
{
    qCWarning(vpService).noquote() << "AiChatSession: the model's text passed" << kMaxTurnTextChars
                                   << "characters — the rest of the reply is not taken";
    // Cancelled first, so that no further text can follow the note.
    cancelReply();
    appendNote(QCoreApplication::translate("AiChatSession", "\n\n> 说明：模型这次的回答超过了 Vorpix 单次接收的上限（%n 字），后面的内容 Vorpix 没有接收。\n\n",
                                           nullptr, int(kMaxTurnTextChars)));
    // The round's tokens have to be in the turn totals before finishRecord() copies them.
    takeRoundUsage();
    finishRecord(AiTurnEnd::CutOff, QString());
    Q_EMIT done(m_turnText, m_turnInputTokens, m_turnOutputTokens);
}

void AiChatSession::onError(const QString &message)
{
    if (m_finished || m_cutOff)
        return;
    // Tried only before the first tool round and only once a session, since m_toolsDisabled is set
    // below. A later message of this kind ends the turn as an error.
    if (isChatPathActive() && m_toolsSent && m_toolRounds == 0 && !m_toolsDisabled
        && looksLikeToolsUnsupported(message)) {
        qCInfo(vpService).noquote()
            << "AI chat · the service does not take tools; this conversation goes on in text only ·"
            << QStringLiteral("\"%1\"").arg(message.left(200));
        m_toolsDisabled = true;
        m_reply.reset();
        // Set before the note is added: appendNote() emits textDelta, and a slot may end the
        // session, which is why self is tested before scheduling.
        m_resendSameRound = true;
        QPointer<AiChatSession> self(this);
        appendNote(QStringLiteral("> ")
                   + tr("说明：当前模型（或服务）不支持工具调用，这次只能纯文字回答，不会截图或操作界面。"
                        "需要这些能力请换一个支持 function calling 的模型。")
                   + QStringLiteral("\n\n"));
        if (self && !m_finished)
            scheduleSend();
        return;
    }
    takeRoundUsage();
    // The record is complete and isFinished() is true before the signal, so a slot on error() can
    // read both.
    finishRecord(AiTurnEnd::Error, message);
    Q_EMIT error(message);
}

// Clearing the round's figures makes a second call add nothing. If the session is aborted while a
// tool runs, abort() calls this again and the round is still counted once.
void AiChatSession::takeRoundUsage()
{
    m_turnInputTokens += m_roundInputTokens;
    m_turnOutputTokens += m_roundOutputTokens;
    m_roundInputTokens = m_roundOutputTokens = 0;
}

void AiChatSession::onFinishedChunk(const AiChunk &chunk)
{
    takeRoundUsage();
    m_reply.reset();
    // Both conditions are needed to go on. With any other stop reason the turn ends, even if the
    // reply listed calls.
    if (chunk.toolUses.isEmpty() || chunk.stopReason != QLatin1String("tool_use")) {
        finishRecord(AiTurnRecord::endFromStopReason(chunk.stopReason), QString());
        Q_EMIT done(m_turnText, m_turnInputTokens, m_turnOutputTokens);
        return;
    }
    // Another tool call is still on the stack (a replay's step or a client's call
    // waiting for something): this round's calls run once it has returned, never
    // inside it, as the bridge's calls do.
    if (McpToolDispatcher::instance().depth() > 0) {
        QPointer<AiChatSession> self(this);
        // Looks again every 25 ms until the dispatcher is free, with its own copy of the chunk.
        // The round counter has not moved yet, and takeRoundUsage() adds 0 on the repeated entry,
        // so waiting costs nothing from the limits.
        QTimer::singleShot(25, this, [self, chunk] {
            if (self && !self->m_finished)
                self->onFinishedChunk(chunk);
        });
        return;
    }
    ++m_toolRounds;
    // With kMaxLoopCount at 80, the 79th tool round still runs (79 > 79 is false). The 80th reply
    // that asks for tools ends the turn without running them.
    if (m_toolRounds > kMaxLoopCount - 1) {
        qCWarning(vpService).noquote() << "AiChatSession: hit kMaxLoopCount" << kMaxLoopCount
                                       << "— finishing gracefully with partial result";
        finishRecord(AiTurnEnd::LoopLimit, QString());
        Q_EMIT done(m_turnText, m_turnInputTokens, m_turnOutputTokens);
        return;
    }

    // A round of more calls than any task needs is cut: only the first ones run and go
    // back to the model.
    QList<AiToolUse> uses = chunk.toolUses;
    // A reply with 63 calls gives 13 here and the first 50 run; with 50 or fewer it is 0.
    const qsizetype cutCalls = std::max<qsizetype>(uses.size() - kMaxCallsPerRound, 0);
    if (cutCalls > 0) {
        qCWarning(vpService).noquote() << "AiChatSession: a response with" << uses.size() << "tool calls — the first"
                                       << kMaxCallsPerRound << "run, the rest are dropped";
        uses.resize(kMaxCallsPerRound);
        appendNote(QStringLiteral("> ")
                   + tr("说明：模型这一轮要调用 %n 个工具，一轮最多执行 %1 个，所以只执行了前 %1 个，其余 %2 个没有执行。", nullptr,
                        int(chunk.toolUses.size()))
                         .arg(kMaxCallsPerRound)
                         .arg(cutCalls)
                   + QStringLiteral("\n\n"));
    }

    // What each call may send: a call larger than one call may be, or past what the turn
    // has left, is refused without running (arguments too large were never even parsed),
    // and the model's next request carries a note in place of its arguments.
    McpToolDispatcher &dispatcher = McpToolDispatcher::instance();
    QStringList turnRefusals;
    QStringList refusalDetails;
    QList<QJsonObject> sentInputs;
    for (const AiToolUse &use : std::as_const(uses)) {
        // An oversized call has no parsed input to measure, so its reported size is used;
        // otherwise the size is that of the compact JSON in UTF-8.
        const qsizetype bytes = use.isOversized() ? use.inputBytes : compactJson(use.input).toUtf8().size();
        QString refusal;
        QString detail = QStringLiteral("refused by the chat's bounds");
        // The limit per call is tested first, then the total of the turn. A refused call adds
        // nothing to the total: with 2000 KB of 2048 KB used, a 100 KB call that is within the
        // limit per call is refused, yet a following 40 KB call still runs.
        if (bytes > McpToolDispatcher::kMaxArgumentBytes) {
            refusal = McpToolDispatcher::oversizedArgumentsText(bytes);
            detail = QStringLiteral("arguments too large: %1 bytes").arg(bytes);
        } else if (m_turnArgumentBytes + bytes > kMaxTurnArgumentBytes) {
            refusal = QStringLiteral("Refused: this turn has already sent %1 KB of tool arguments, the most Vorpix takes "
                                     "in one chat turn is %2 KB. Finish the turn with what you have; the user can ask "
                                     "again in a new message.")
                          .arg(m_turnArgumentBytes / 1024)
                          .arg(kMaxTurnArgumentBytes / 1024);
        } else {
            m_turnArgumentBytes += bytes;
        }
        // The three lists get one entry per call and are read by the same index as uses below. An
        // empty refusal means the call may run.
        turnRefusals << refusal;
        refusalDetails << detail;
        // Kilobytes are rounded up: 1 byte reads as 1 KB, 2049 bytes as 3 KB.
        sentInputs << (!refusal.isEmpty()
                           ? QJsonObject{{QStringLiteral("omitted"),
                                          QStringLiteral("%1 KB of arguments, refused and not kept").arg((bytes + 1023) / 1024)}}
                           : use.input);
    }

    // Read once for the whole round. The configuration can change while a tool runs, and results
    // must go back in the same form as the calls they answer.
    const aihistory::RawFormat format = rawFormat();
    if (format == aihistory::RawFormat::Anthropic) {
        QJsonArray content;
        // The text block is left out when empty, because the Anthropic API rejects empty text
        // blocks.
        if (!m_roundText.isEmpty())
            content.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                       {QStringLiteral("text"), m_roundText}});
        for (qsizetype i = 0; i < uses.size(); ++i)
            content.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_use")},
                                       {QStringLiteral("id"), uses.at(i).id},
                                       {QStringLiteral("name"), uses.at(i).name},
                                       {QStringLiteral("input"), sentInputs.at(i)}});
        m_toolTurns.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                       {QStringLiteral("content"), content}});
    } else if (format == aihistory::RawFormat::OpenAiChat) {
        // This form carries the arguments as a JSON string, not as an object.
        QJsonArray calls;
        for (qsizetype i = 0; i < uses.size(); ++i)
            calls.append(QJsonObject{{QStringLiteral("id"), uses.at(i).id},
                                     {QStringLiteral("type"), QStringLiteral("function")},
                                     {QStringLiteral("function"),
                                      QJsonObject{{QStringLiteral("name"), uses.at(i).name},
                                                  {QStringLiteral("arguments"), compactJson(sentInputs.at(i))}}}});
        m_toolTurns.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                       {QStringLiteral("content"), m_roundText},
                                       {QStringLiteral("tool_calls"), calls}});
    } else {
        // In the Responses form each call is an item of its own, tied to its output by call_id,
        // with no enclosing message.
        for (qsizetype i = 0; i < uses.size(); ++i)
            m_toolTurns.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("function_call")},
                                           {QStringLiteral("call_id"), uses.at(i).id},
                                           {QStringLiteral("name"), uses.at(i).name},
                                           {QStringLiteral("arguments"), compactJson(sentInputs.at(i))}});
    }

    QPointer<AiChatSession> self(this);
    // A stop (or the end of the session) while a tool runs or waits: nothing more of
    // this round is run, recorded or announced.
    const auto stopped = [&self] { return !self || self->m_finished; };
    QString signature;
    QJsonArray anthropicResults;
    QList<QPair<QString, QJsonObject>> chatImages;
    for (qsizetype callIndex = 0; callIndex < uses.size(); ++callIndex) {
        const AiToolUse &use = uses.at(callIndex);
        AiToolStep step;
        step.id = use.id;
        step.name = use.name;
        // Taken from sentInputs, so the arguments of a refused call do not enter the record.
        step.args = AiTurnRecord::sanitizeArgs(sentInputs.at(callIndex), use.name);
        step.state = AiToolStep::Running;
        Q_EMIT toolStarted(step);
        if (stopped())
            return;
        // Started before the first dispatch and read after the last retry, so step.ms includes the
        // waits.
        QElapsedTimer callTimer;
        callTimer.start();
        // In the screenshot test below, the counter comes last in the condition and so moves only
        // for a screen-capturing call made without the grant. Values 0 to 9 let ten calls through;
        // the eleventh sees 10 and is refused.
        QString refusal = turnRefusals.at(callIndex);
        // Every picture of the screen goes into the history: a turn the user has not let
        // operate the computer takes a few, not one a round.
        if (refusal.isEmpty() && dispatcher.capturesScreen(use.name)
            && !McpToolDispatcher::automationGrantRefusal(QStringLiteral("ai_chat")).isEmpty()
            && m_shotsWithoutGrant++ >= kMaxShotsWithoutGrant)
            refusal = QStringLiteral("Refused: this turn has already taken %1 screenshots, the most a chat turn takes while "
                                     "the user has not let you operate the computer. Answer with what you have seen; for "
                                     "a task that needs more, ask the user to grant control (%2) first.")
                          .arg(kMaxShotsWithoutGrant)
                          .arg(u'"' + QCoreApplication::translate("vorpix::AiChatDialog", "允许操作电脑") + u'"');
        // A refused call also yields a result object, so recording, the repeat check and the
        // answer to the model work the same for both. Every call needs an answer in the next
        // request.
        QJsonObject result = refusal.isEmpty()
                                 ? dispatcher.dispatch(QStringLiteral("ai_chat"), use.name, use.input)
                                 : dispatcher.refuseCall(QStringLiteral("ai_chat"), use.name, sentInputs.at(callIndex),
                                                         refusalDetails.at(callIndex), refusal);
        if (stopped())
            return;
        int waited = 0;
        // Only an error that names a numeric retry_after_ms is tried again; other results leave
        // the loop at once.
        while (result.value(QStringLiteral("isError")).toBool()) {
            const QJsonValue after = result.value(QStringLiteral("retry_after_ms"));
            if (!after.isDouble())
                break;
            const int m = int(after.toDouble());
            // The budget covers all waits of one call. If the tool keeps asking for 3000 ms, two
            // waits of 3100 make 6200, and a third would reach 9300 > 8000, so the last error
            // stands after three dispatches. A fraction below 1 becomes 0 and also stops.
            if (m < 1 || m > kMaxRetryAfterMs || waited + m + kRetryExtraMs > kRetryBudgetMs)
                break;
            waitBeforeRetry(m + kRetryExtraMs);
            if (stopped())
                return;
            waited += m + kRetryExtraMs;
            result = dispatcher.dispatch(QStringLiteral("ai_chat"), use.name, use.input);
            if (stopped())
                return;
        }
        result = mcpyield::withAutoWaitNote(result, waited);
        const bool isError = result.value(QStringLiteral("isError")).toBool();
        // From here shown feeds the record and the repeat check, while result keeps the full
        // content for the model and the image storage.
        const QJsonObject shown = displayedResult(use.name, result);
        step.ms = callTimer.elapsed();
        step.result = resultTextFromDispatch(shown);
        if (!isError) {
            step.state = AiToolStep::Ok;
        } else {
            // A non-empty gate marks the step as denied rather than failed.
            step.gate = AiTurnRecord::deniedGate(step.result);
            step.state = step.gate.isEmpty() ? AiToolStep::Error : AiToolStep::Denied;
        }
        // One entry per call: name, arguments, an error mark and a short form of the result. The
        // round counts as a repeat only if all of them match, so the same action with a different
        // summary is progress.
        signature += use.name + u':' + compactJson(sentInputs.at(callIndex)) + (isError ? QStringLiteral("=>E:") : QStringLiteral("=>:"))
                     + summarizeDispatchResult(shown) + u';';
        QList<aishot::Persisted> saved;
        // A stored shot handed back (get_shot) is not a new picture: only new ones are kept.
        // Their names and rows are decided here; the files are encoded and written on a
        // worker (a 4K picture takes the better part of a second), which the next tool
        // call and the step's thumbnail wait for.
        if (!dispatcher.isHumanPreview(use.name) && aishot::producesNewImage(use.name)) {
            aishot::Plan plan = aishot::planResultImages(result);
            // Copied out before the plan is moved into writePlanned(), after which it must not be
            // read.
            saved = plan.saved;
            aishot::writePlanned(std::move(plan));
            for (const aishot::Persisted &p : std::as_const(saved)) {
                if (p.id > 0)
                    step.shots << p.id;
            }
        }
        // Stored before toolFinished is emitted, so a slot finds the step in record() and a stop
        // from that slot does not lose it.
        if (!m_record.rounds.isEmpty())
            m_record.rounds.last().steps.append(step);
        Q_EMIT toolFinished(step);
        if (stopped())
            return;
        for (const aishot::Persisted &p : std::as_const(saved)) {
            Q_EMIT toolImageReturned(use.name, p.id, p.path);
            if (stopped())
                return;
        }
        // Shapes only the copy for the model; the record and the stored pictures were made from
        // the result before this.
        QJsonObject shaped = McpToolDispatcher::applyImageOutputOptions(result, use.input);
        // The dropped calls have no entry that could carry an answer, so the last result that ran
        // tells the model about them.
        if (cutCalls > 0 && callIndex == uses.size() - 1) {
            QJsonArray content = shaped.value(QStringLiteral("content")).toArray();
            content.append(mcptools::textContent(
                QStringLiteral("Note: your response asked for %1 tool calls; Vorpix runs at most %2 calls of one "
                               "response, so only the first %2 ran and the other %3 were not run. Ask for fewer calls "
                               "at a time.")
                    .arg(chunk.toolUses.size())
                    .arg(kMaxCallsPerRound)
                    .arg(cutCalls)));
            shaped.insert(QStringLiteral("content"), content);
        }
        if (format == aihistory::RawFormat::Anthropic) {
            QJsonObject block{{QStringLiteral("type"), QStringLiteral("tool_result")},
                              {QStringLiteral("tool_use_id"), use.id},
                              {QStringLiteral("content"), buildToolResultContentFromDispatch(shaped)}};
            if (shaped.value(QStringLiteral("isError")).toBool())
                block.insert(QStringLiteral("is_error"), true);
            // Collected here and sent as one user message after the loop, since the Anthropic API
            // expects all results of a round together in the message after the calls.
            anthropicResults.append(block);
        } else if (format == aihistory::RawFormat::OpenAiResponses) {
            m_toolTurns.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("function_call_output")},
                                           {QStringLiteral("call_id"), use.id},
                                           {QStringLiteral("output"), buildResponsesToolOutputFromDispatch(shaped)}});
        } else {
            m_toolTurns.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("tool")},
                                           {QStringLiteral("tool_call_id"), use.id},
                                           {QStringLiteral("content"), buildChatToolText(shaped)}});
            // Pictures wait until every call has its tool message: in the Chat Completions form
            // those must directly follow the assistant message with the calls, so the images go in
            // one message after them.
            chatImages.append({use.name, shaped});
        }
    }
    if (format == aihistory::RawFormat::Anthropic) {
        m_toolTurns.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                       {QStringLiteral("content"), anthropicResults}});
    } else if (format == aihistory::RawFormat::OpenAiChat) {
        const QJsonObject images = chatToolImagesMessage(chatImages);
        if (!images.isEmpty())
            m_toolTurns.append(images);
    }

    // The first of a run of equal rounds sets m_lastSignature with the count at 0. The second to
    // fourth raise it to 3 and go on; the fifth makes it 4 > 3 and ends the turn. A different
    // round starts the count again.
    if (signature == m_lastSignature) {
        ++m_repeatCount;
        if (m_repeatCount > kStuckRepeats) {
            qCWarning(vpService).noquote() << "AiChatSession: stuck loop detected (same action+result x"
                                           << kStuckRepeats + 1 << ") — finishing gracefully";
            finishRecord(AiTurnEnd::Stuck, QString());
            Q_EMIT done(m_turnText, m_turnInputTokens, m_turnOutputTokens);
            return;
        }
    } else {
        m_repeatCount = 0;
        m_lastSignature = signature;
    }
    qCInfo(vpService).noquote() << "AiChatSession: loop round" << m_toolRounds << "after" << uses.size()
                                << "tool_use call(s)";
    scheduleSend();
}

// Called when the service says the conversation is too long. It trims a copy to a retry budget and
// sends the round again. The attempts are counted over the whole turn, not per round, and if
// nothing can be dropped the service's message becomes the turn's error.
void AiChatSession::retryAfterOverflow(const QString &message)
{
    m_reply.reset();
    AiRequest copy = m_request;
    copy.rawTurns = m_toolTurns;
    if (m_overflowRetries < kMaxOverflowRetries) {
        const quint32 budget = aihistory::retryBudget(copy, rawFormat());
        const int dropped = aihistory::trim(copy, rawFormat(), budget);
        if (dropped > 0) {
            ++m_overflowRetries;
            // Stored back so that the resend and later rounds start from the shortened history.
            m_request.messages = copy.messages;
            m_toolTurns = copy.rawTurns;
            qCInfo(vpService).noquote() << "AI chat · the service says the conversation is too long · dropped"
                                        << dropped << "earlier messages, trying again · attempt =" << m_overflowRetries;
            m_trimmedPending += dropped;
            m_resendSameRound = true;
            scheduleSend();
            return;
        }
    }
    takeRoundUsage();
    finishRecord(AiTurnEnd::Error, message);
    Q_EMIT error(message);
}

// The caller's copy is trimmed in place and is what goes out next; the same cut is written back to
// the session so it is not repeated each round.
void AiChatSession::applyHistoryBudget(AiRequest &copy)
{
    const int dropped = aihistory::trim(copy, rawFormat(), aihistory::proactiveBudget(copy));
    if (dropped <= 0)
        return;
    m_request.messages = copy.messages;
    m_toolTurns = copy.rawTurns;
    qCInfo(vpService).noquote() << "AI chat · the history is longer than the model's context window · dropped"
                                << dropped << "earlier messages before sending";
    m_trimmedPending += dropped;
}

// Adds a note of the program to the turn's text, the record and the stream alike. It stays out of
// m_roundText, from which the model's own words are sent back, so the model does not see it as
// something it said. The signal comes last because a slot may delete the session.
void AiChatSession::appendNote(const QString &note)
{
    m_turnText += note;
    if (!m_record.rounds.isEmpty())
        m_record.rounds.last().text += note;
    Q_EMIT textDelta(note);
}

void AiChatSession::flushTrimNotice()
{
    // Shown at most once a turn; messages dropped after that are counted but not announced.
    if (m_trimmedPending <= 0 || m_trimNoticeShown)
        return;
    m_trimNoticeShown = true;
    const QString note = QStringLiteral("> ")
                         + tr("说明：对话已经很长，这次省略了较早的 %n 条消息，模型看不到它们了。"
                              "要引用前面的内容，请把关键信息重新说一遍。",
                              nullptr, m_trimmedPending)
                         + QStringLiteral("\n\n");
    m_trimmedPending = 0;
    appendNote(note);
}

// Callers add the round's usage before this and emit done or error after it, because the totals
// are copied here.
void AiChatSession::finishRecord(AiTurnEnd end, const QString &error)
{
    m_finished = true;
    m_record.end = end;
    m_record.error = error;
    // The timer is invalid if start() was never called, for example when an unused session is
    // destroyed; the duration is then 0.
    m_record.ms = m_turnTimer.isValid() ? m_turnTimer.elapsed() : 0;
    m_record.tokensIn = m_turnInputTokens;
    m_record.tokensOut = m_turnOutputTokens;
}

void AiChatSession::interrupt()
{
    // A turn that has already ended keeps its first outcome.
    if (!m_finished) {
        takeRoundUsage();
        finishRecord(AiTurnEnd::Interrupted, QString());
    }
    cancelReply();
}

void AiChatSession::abort()
{
    // The record is closed before the request is cancelled, so a callback arriving during the
    // cancel finds m_finished set and does nothing.
    if (!m_finished) {
        takeRoundUsage();
        finishRecord(AiTurnEnd::Stopped, QString());
    }
    cancelReply();
}

} // namespace vorpix
