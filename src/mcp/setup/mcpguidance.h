#pragma once

#include <QList>
#include <QString>

#include <utility>

// The usage-rules block this program keeps in AI clients' instruction files (Claude
// Code's CLAUDE.md, Codex's AGENTS.md): between a begin line carrying the block
// version and an end line, so it can be found, versioned and replaced while every
// other line of the user's file stays. The texts, the state of a file's block, the
// merge, the files that can carry it, and the write with its backup.
namespace vorpix::mcpguidance {

enum class Kind : int { ClaudeCode = 0, Codex = 1, Cursor = 2 };

// The state of one instruction file.
enum BlockState : int {
    Missing = 0,  // no such file
    NoBlock = 1,  // no begin marker followed by an end marker
    Current = 2,  // a block of version 6 or newer
    Outdated = 3, // an older block, or one without a readable version
    Unread = 4,   // larger than kMaxFileBytes, or no plain file: not read, never written
};

// The largest instruction file read or changed. Real ones take a few kilobytes; one far
// larger (or a pipe, a device) is left as it is.
inline constexpr qint64 kMaxFileBytes = 1024 * 1024;

inline constexpr int kBlockVersion = 7;

QString blockBegin(); // "<!-- VORPIX:GUIDANCE:BEGIN"
QString blockEnd();   // "<!-- VORPIX:GUIDANCE:END -->"

// The recommended rules for a client, in the interface language, with the server entry
// name filled in; the template with an empty client line for any other value.
QString suggestedBody(Kind kind);
// The first complete block: (start, one past the end marker); (-1, -1) when none.
std::pair<int, int> findBlock(const QString &text);
int detectState(const QString &content, bool exists);
// "v<version>-<8 hex digits of SHA-256 over the bodies, each followed by a zero byte>".
QString signatureOf(int version, const QList<QString> &bodies);
QString currentSignature();
// The text with its block replaced in place, or the block appended after one empty
// line (the block alone for a blank text); a line break follows an appended block.
QString merge(const QString &existing, const QString &body);

struct Target {
    QString label;
    QString path;
    bool isDefault = false;
    int state = Missing;
    QString content;
};

struct OutdatedTarget {
    Kind kind = Kind::ClaudeCode;
    Target target;
};

struct UpdateFailure {
    OutdatedTarget target;
    QString error;
};

// The client's global file first, then the numbered instance folders of the home
// folder in ascending number, each read now. An empty home means the user's (and, for
// Codex, $CODEX_HOME). Cursor has none.
QList<Target> discoverTargets(Kind kind, const QString &home);
// Whether the path is exactly one that discoverTargets offers now.
bool isAllowedPath(Kind kind, const QString &path, const QString &home);
QList<Target> filterOutdated(const QList<Target> &targets);
// The outdated blocks of Claude Code, then of Codex.
QList<OutdatedTarget> scanOutdated(const QString &home);
bool shouldPrompt(const QList<OutdatedTarget> &outdated, const QString &currentSignature,
                  const QString &dismissedSignature);
// Merges the body into the file. A file over kMaxFileBytes, or one that is no plain
// file, is refused and left as it is. An existing non-empty file is first copied whole to
// "<file>.vorpix.bak" beside it (the previous backup is replaced only once the new one
// is complete); a backup that cannot be written stops the write. The file is replaced
// through the checked writer. *backupPath names the backup made, empty when none.
bool apply(const QString &path, const QString &body, QString *error, QString *backupPath = nullptr);
// Writes the recommended body into every still-allowed target; the number written.
int updateAll(const QList<OutdatedTarget> &outdated, QList<UpdateFailure> *failures, const QString &home);

} // namespace vorpix::mcpguidance
