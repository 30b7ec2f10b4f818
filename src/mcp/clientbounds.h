#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// What an MCP client sends (or a model in the chat, or a stored step of a workflow) is
// bounded where it enters, before anything copies, logs or stores it: every door uses
// these bounds and these words. The whole line a server reads is bounded by
// jsonrpc::kMaxLineBytes, a tool call's arguments by McpToolDispatcher::kMaxArgumentBytes.
namespace vorpix::clientbounds {

// A tool, method, prompt or request-kind name, and the name of an argument.
inline constexpr qsizetype kMaxNameChars = 128;
// A request id or a progress token given as a string.
inline constexpr qsizetype kMaxIdChars = 256;
// A resource URI.
inline constexpr qsizetype kMaxUriChars = 2048;
// The folder or file name of a process in a client's launching chain, and how many
// processes such a chain names.
inline constexpr qsizetype kMaxPathChars = 4096;
inline constexpr qsizetype kMaxChainLength = 32;

// The sentence that refuses a text over its bound, for answers and logs:
// "the tool name is 2,800,000 characters long; at most 128 are taken". Empty when
// `text` is within `maxChars`.
QString overlong(const QString &what, const QString &text, qsizetype maxChars);

// A client's text, or any outside name a result lists (a window's title, a control's
// name, a workflow's name, recognised text), as an answer, a log line or an audit row
// quotes it: on one line (a character that would break it or turn the direction of what
// follows written as an escape, "\n", "\r", "\u2028", "\u202e"), whole when it is at
// most `maxChars` long, otherwise its first characters, "…" and its length
// ("abcabc… (2,800,000 characters)"), so the quote stays within `maxChars`.
QString clipped(const QString &text, qsizetype maxChars = kMaxNameChars);

// The largest whole number a JSON number carries exactly (2^53 − 1): window and
// history ids reach far past an int.
inline constexpr qint64 kMaxWholeNumber = 9007199254740991LL;

// A whole number as a client may write it: a JSON number without a fraction, or a
// string holding exactly the decimal digits of one ("12", "-3"), at most
// kMaxWholeNumber either way. Nothing for anything else: 1.5, 1e308, "1e3", " 12 ",
// "-0", "012", "+5".
std::optional<qint64> wholeNumber(const QJsonValue &value);

} // namespace vorpix::clientbounds
