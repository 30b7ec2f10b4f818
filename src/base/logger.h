#pragma once

#include <QDateTime>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace vorpix {

// The categories of the program; each is enabled from the info level up.
const QLoggingCategory &vpCore();
const QLoggingCategory &vpConfig();
const QLoggingCategory &vpService();
const QLoggingCategory &vpCapture();
const QLoggingCategory &vpUi();
// Window placement across screen layouts.
const QLoggingCategory &vpWinpos();

// Opens today's file in <data>/logs, prunes old files and installs the handler
// that writes every message to that file and to standard error.
void initLogger();

// Deletes "app-*.log" files older than `days` (never `current`), then the oldest
// remaining ones until the total is at most `limitBytes`. Returns the deleted names
// in the order they were deleted.
QStringList pruneLogDir(const QString &folder, const QDateTime &now, int days, qint64 limitBytes,
                        const QString &current);

namespace logger {
// Size at which a day's file stops growing.
inline constexpr qint64 kFileCapBytes = 52428800;
// Lines of one kind (the same level, category and first kRepeatKeyChars characters, digits
// alike) are written at most kRepeatLines times in kRepeatWindowMs; the rest of the
// window's lines of that kind are counted, and one line with the count follows once the
// window is over (or the process ends). At most kRepeatKinds kinds are told apart at once.
inline constexpr int kRepeatLines = 100;
inline constexpr int kRepeatWindowMs = 60000;
inline constexpr int kRepeatKeyChars = 48;
inline constexpr int kRepeatKinds = 2048;
// Writes the counts of lines left out so far, whether or not their window is over.
void writeRepeatCounts();
// Tests: a shorter window (0 restores it); forgets what was counted.
void setRepeatWindowForTesting(int ms);
// Formats one line as the handler writes it (without the line feed).
QString formatLine(const QTime &time, qint64 pid, QtMsgType type, const char *category,
                   const QString &message);
// Whether messages are also written to standard error (on by default). A one-shot
// run of the command line turns it off: the terminal then shows only its result.
void setConsoleEcho(bool on);
// Keeps the lines meant for standard error back until releaseConsoleEcho(): a start
// that may only hand its command to the running instance prints nothing but its result.
void holdConsoleEcho();
// Prints the lines kept back and echoes on (`print`), or drops them and echoes no more.
// Nothing when nothing is held.
void releaseConsoleEcho(bool print);
// The file the handler writes to, empty before initLogger() or when it could not open.
QString currentLogFilePath();
// Empties that file in place; the handler goes on writing to it. False when there is
// no open file or it could not be cut.
bool truncateCurrentLogFile();
} // namespace logger

} // namespace vorpix
