#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// What both MCP servers of the system (the sidecar vorpix-mcp and the main program's
// headless stdio server) answer alike: protocol versions, the initialize result, the
// usage rules, the prompts, error results, and the rules of the bridge between a
// client and the running main program (socket name, token, time-outs).
namespace vorpix::mcpproto {

// Newest first.
QStringList supportedProtocolVersions();
QString protocolVersion();
// A supported version asked for exactly is answered with itself; anything else with
// the newest.
QString negotiateProtocolVersion(const QString &requested);
QJsonObject initializeResult(const QString &requested);
// The client an "initialize" request's params describe, for the log, each text held to
// its bound: "client=%1 v%2 · protocol=%3 · capabilities=[%4]".
QString describeClient(const QJsonObject &initializeParams);
QString instructionsText(bool devWorld);
QJsonArray promptsList();
// Empty object with *found false for an unknown name (names are case-sensitive).
QJsonObject promptGet(const QString &name, const QJsonObject &arguments, bool *found = nullptr);
// {"content": [{"type": "text", "text": text}], "isError": true}
QJsonObject makeError(const QString &text);

// The "[need_gui]" answer of a call while the main program is not running: how the
// user starts it (`program` is the command that does). `autoLaunchOff` adds where
// `vorpix --mcp` is told to start it by itself.
QString needGuiText(const QString &program, bool autoLaunchOff = false);
// The main program's command beside the running one (the sidecar's sibling), or its
// bare name when there is none.
QString mainProgramCommand();

// A message without an "id" (or with a null one): never answered, never acted on.
bool isNotification(const QJsonObject &message);
// JSON-RPC "internal error", with its text for a bridge reply that is not a JSON object.
inline constexpr int kInternalError = -32603;
QString invalidBridgeReplyText();

// "vorpix" or, in the development world, "vorpix-dev".
QString serverEntryName();

// The bridge's socket name (a file name inside localsockets::socketDir()).
QString socketName();
QString bridgeTokenFileName();
// The token file's content, trimmed; empty when it cannot be read.
QByteArray readBridgeToken(const QString &dataDir);
// Constant time over equal lengths; an empty expected token never matches.
bool bridgeTokenMatches(const QByteArray &expected, const QByteArray &presented);

// The bridge reads one request per line. Where the first line of what a connection
// sent so far stands: still incomplete, complete (its LF is there), or longer than
// `maxBytes` (with or without its LF), which ends the connection unread.
enum class BridgeLine { Incomplete, Complete, TooLong };
BridgeLine bridgeLineState(const QByteArray &buffer, qsizetype maxBytes);

// One request line of the bridge as the program reads it: a tool call (name and
// arguments), or a resources request ("kind"), with the token and the host chain the
// client sent. Anything that is not a JSON object, or members of other types, read as
// empty: the token check refuses such a request.
struct BridgeRequest {
    QString name;
    QJsonObject arguments;
    QByteArray token;
    QString kind;
    QJsonArray hostChain;
};
BridgeRequest parseBridgeRequest(const QByteArray &line);
// The line the bridge tells a connection it turns away because it holds as many as it
// takes: a tool error ("Busy: …", with retry_after_ms) that a resources request reads
// as its error too. Nothing of such a connection was read or run.
QByteArray bridgeBusyLine();
bool isBridgeBusyLine(const QByteArray &line);
// handle_file_dialog waits at most this long for the dialog, and as long again for its
// field to hold the path; then up to 2 s for the dialog to close.
inline constexpr int kFileDialogMaxWaitMs = 15000;
inline constexpr int kFileDialogConfirmMs = 2000;
// How long a client waits for the reply line of one tool call, 30000..660000 ms; for
// handle_file_dialog at least its longest run.
int bridgeReadTimeoutMs(const QString &tool, const QJsonObject &args);
QString bridgeTimeoutText(const QString &tool, int elapsedMs, bool readOnly);
// The program ended the connection after `elapsedMs` without answering the call.
QString bridgeClosedText(const QString &tool, int elapsedMs, bool readOnly);
// The first catalogue entry of that name decides; unknown names are not read-only.
bool catalogSaysReadOnly(const QJsonArray &catalog, const QString &tool);

} // namespace vorpix::mcpproto
