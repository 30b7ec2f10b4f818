#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace vorpix {

// One tool call of a chat turn, as the turn card shows it and the history keeps it.
struct AiToolStep {
    enum State { Running = 0, Ok = 1, Error = 2, Denied = 3 };

    QString id;
    QString name;
    QString args;   // sanitizeArgs: redacted compact JSON, clipped to 2000 characters
    QString result; // the display text of the tool's result
    State state = Running;
    qint64 ms = 0;
    QString gate;       // the permission gate that refused the call, else empty
    QList<qint64> shots; // history ids of the images the call produced

    // The first line of the result, trimmed.
    QString resultHeadline() const;
    bool operator==(const AiToolStep &) const = default;
};

// One model request and response of a turn.
struct AiTurnRound {
    QString text;
    QList<AiToolStep> steps;
    bool operator==(const AiTurnRound &) const = default;
};

// Truncated: the model stopped at its own output limit for one reply (it can go on);
// CutOff: the program stopped taking the answer at its own bound; Interrupted: the
// program ended while the turn ran, and what had arrived is kept.
enum class AiTurnEnd {
    Running = 0, Completed = 1, Stopped = 2, Truncated = 3, LoopLimit = 4, Stuck = 5, Error = 6, Interrupted = 7, CutOff = 8
};

// A chat turn: one user message and every round the model needed to answer it. The
// chat stores it as compact JSON ("v": 1) in the assistant message's turn column and
// reads it back when a conversation is reopened.
struct AiTurnRecord {
    AiTurnEnd end = AiTurnEnd::Running;
    QString error;
    QString model;
    qint64 ms = 0;
    int tokensIn = 0;
    int tokensOut = 0;
    QList<AiTurnRound> rounds;
    // The user answered the card's request for computer control (granted or refused it),
    // so it is not asked again when the turn is shown again.
    bool grantAnswered = false;

    static QString endToString(AiTurnEnd end);
    static AiTurnEnd endFromString(const QString &text);
    // "max_tokens" is Truncated, anything else Completed.
    static AiTurnEnd endFromStopReason(const QString &stopReason);
    // The gate ("automation", "recording", "screenshot", "delete") a refusal text names.
    static QString deniedGate(const QString &resultText);
    // The arguments as they may be kept: values of secret-like keys (passwords, tokens,
    // keys, credentials, authorisation, cookies) become "[REDACTED]", long strings are
    // clipped, and the typed or pasted text of `tool` (when it carries private text) is
    // kept as its length only, as the call audit does.
    static QString sanitizeArgs(const QJsonObject &args, const QString &tool = QString());
    // The key names a secret ("token", "api_key", "authorization", "…-key", …).
    static bool isSecretKey(const QString &key);
    // `text` cut to `limit` UTF-16 units followed by "…(共 N 字)"; unchanged when short.
    static QString clip(const QString &text, int limit);

    static std::optional<AiTurnRecord> fromJson(const QJsonObject &object);
    static std::optional<AiTurnRecord> fromJsonString(const QString &text);
    QJsonObject toJson() const;
    QString toJsonString() const;

    // The record as the history keeps it: the rounds' texts together at most
    // `maxTextChars` characters; a text cut there ends with a note saying how much of
    // how much was kept. Everything else is kept as it is.
    static constexpr qsizetype kMaxStoredTextChars = 256 * 1024;
    AiTurnRecord boundedForStorage(qsizetype maxTextChars = kMaxStoredTextChars) const;

    // The last round's text when that round called no tools.
    QString answerText() const;
    // Every round's text, trimmed, empty ones skipped, joined by a blank line.
    QString fullText() const;
    int toolCount() const;
    int countSteps(AiToolStep::State state) const;
    // Whether the turn card keeps its step list open: for every ending but Completed,
    // Truncated and CutOff, and for those while a step still runs.
    bool keepsProcessOpen() const;

    bool operator==(const AiTurnRecord &) const = default;
};

} // namespace vorpix

Q_DECLARE_METATYPE(vorpix::AiToolStep)
