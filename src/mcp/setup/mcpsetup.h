#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// Connecting outside AI clients to the sidecar: the seven clients and where each keeps
// its configuration file, this program's server entry in each file format, writing,
// removing and checking that entry (every other byte of the file stays as it was),
// and the self-test that starts the sidecar the way a client does.
// Paths are absolute with native separators. Every function runs on the calling
// thread; only probeMcpServer blocks for long (the MCP page runs it on a worker).
namespace vorpix::mcpsetup {

// The numbers are stored and passed around: fixed.
enum class ClientFormat : int {
    Json = 0,      // "mcpServers" object (Claude Code, Claude Desktop, Cursor, Cline)
    Zed = 1,       // "context_servers" object, JSON with comments
    OpenCode = 2,  // "mcp" object, JSON with comments
    CodexToml = 3, // one [mcp_servers.<name>] table per server
};

struct McpClient {
    QString id;
    QString displayName;
    QString configPath;
    ClientFormat format = ClientFormat::Json;
    bool multiTarget = false; // Claude Code: the install dialog offers discoverClaudeCodeTargets()
    QString cliCommand;       // Claude Code only: "claude mcp add <name> -- <sidecar>"
};

struct ClaudeCodeTarget {
    QString label;
    QString configPath;
    bool isDefault = false;
};

struct InstallResult {
    bool ok = false;
    QString path;       // the path the call was given
    QString backupPath; // the backup this call made; empty when none
    bool replaced = false;
    int staleRemoved = 0;
    QString error; // translated; empty when ok
};

struct IntegrationStatus {
    enum State : int {
        NotConnected = 0,    // no file, an empty one, or no entry of this program's name
        PointsHere = 1,      // the entry starts this installation's sidecar, which exists
        PointsElsewhere = 2, // an entry whose command is empty, another file or a missing one
        Unreadable = 3,      // the file exists, is no empty plain file, and cannot be read or parsed
    };
    State state = NotConnected;
    QString command;
};

struct ProbeResult {
    bool ok = false;
    int toolCount = 0;
    qint64 elapsedMs = 0;
    QString protocolVersion;
    QString serverName;
    QString build;
    QString error;
};

// ---- Clients, names and paths

// VORPIX_DEV is set to a non-empty value (or the start-up marked the development world).
bool isDevWorld();
// The development rule for naming: the world, or an executable in a development build
// folder (datapaths::looksLikeDevBuildPath, which a release build never follows).
bool isDevBuild();
// "vorpix-dev" when isDevBuild(), else "vorpix"; computed on every call.
QString serverEntryName();
QString currentExePath();
// The program folder + "/vorpix-mcp"; its existence is not tested.
QString sidecarExePath();
// Tests point the sidecar elsewhere (a stub); an empty path brings the real one back.
void setSidecarExePathForTesting(const QString &path);

QString claudeCodeConfigPath();
QString claudeDesktopConfigPath();
QString codexHome(); // $CODEX_HOME when set, else ~/.codex
QString codexConfigPath();
QString cursorConfigPath();
QString clineConfigPath();
QString zedConfigPath();
QString openCodeConfigPath();
QString claudeCodeCliCommand();
// The seven clients, freshly built, always in the same order.
QList<McpClient> knownClients();
// The default Claude Code file first, then the numbered instance folders of the home
// folder in ascending number; never empty.
QList<ClaudeCodeTarget> discoverClaudeCodeTargets();

// ---- Entries

// The format-0 entry: {"args": [], "command": sidecar, "env": {"VORPIX_DEV": "1"} in
// the development world}.
QJsonObject buildMcpServerEntry();
// The entry of one format (Zed and OpenCode carry VORPIX_DEV in their own env fields).
QJsonObject buildJsonEntry(ClientFormat format);
// The key of the server map: "context_servers", "mcp" or "mcpServers".
QString jsonTopKey(ClientFormat format);
// The executable an existing entry names; empty when the member is missing or of
// another type.
QString extractCommand(ClientFormat format, const QJsonValue &entry);
// What a user pastes by hand: the TOML table lines with a final line feed, or an
// indented JSON document {top key: {entry name: entry}}.
QString buildMcpServerSnippet(ClientFormat format);
QString buildMcpServerJsonSnippet();

// ---- The entry in a client's file

// Writes or refreshes this program's entry. An existing file is backed up beside
// itself first (path + ".bak.yyyyMMdd_HHmmss", "_1"… when taken) and rewritten
// through the checked writer; only the entry (and a dead entry of the other world)
// changes, every other byte stays. A file that does not parse, or whose top level or
// server map is not an object, is refused and left as it was, and so is a file another
// user owns or one its owner made read-only (the error says which). A symbolic link
// stays a link: its target is rewritten. Any thread: the MCP page runs these on a
// worker, since a client's file can be large.
InstallResult installToFile(const QString &path, ClientFormat format);
InstallResult removeFromFile(const QString &path, ClientFormat format);
// Reads only.
IntegrationStatus checkIntegration(const QString &path, ClientFormat format);

// ---- Self-test

// Starts the sidecar with what an AI client passes it (HOME, LOGNAME, PATH, SHELL,
// TERM, USER and the entry's environment), runs initialize and tools/list and reports.
// Blocks for at most about timeoutMs + 3000 ms; any thread.
ProbeResult probeMcpServer(int timeoutMs);

} // namespace vorpix::mcpsetup
