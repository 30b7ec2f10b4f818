#pragma once

#include <QByteArray>
#include <QString>

// Names and texts that other programs and files hand the program (a window's title and
// class, a process's name, a control's accessible name, a desktop entry's name, a file's
// bytes) are bounded where they come in, before anything keeps, shows or forwards them:
// every door uses these bounds.
namespace vorpix::outsidetext {

// The largest settings file (INI) the program reads. Its own "config.ini" is a few
// dozen kilobytes; one far larger is someone else's doing and is not read.
inline constexpr qint64 kMaxSettingsBytes = 16 * 1024 * 1024;

// A name another program gives: a window's title or class, a process's name, the name
// of a control. Real ones are a line of a few dozen characters.
inline constexpr qsizetype kMaxNameChars = 1024;

// A name as the program keeps it: on one line (every control character, line and
// paragraph separators included, becomes a blank), without the characters that turn the
// writing direction of what follows (embeddings, overrides and isolates, U+202A–U+202E
// and U+2066–U+2069), and at most `maxChars` characters long, cut at a whole character
// and ended with "…" when it was longer.
QString name(const QString &text, qsizetype maxChars = kMaxNameChars);

// Whether `c` turns the writing direction of the text that follows it.
bool turnsDirection(char16_t c);

// UTF-8 of which only the first bytes may have been read, decoded without the broken
// character a cut can leave at its end.
QString fromUtf8Prefix(const QByteArray &bytes);

// What reading a whole file within a bound came to.
enum class Read { Whole, Missing, TooLarge, Unreadable };

// Reads the file at `path` whole into `out` when it holds at most `maxBytes` bytes;
// a larger one is not read (TooLarge), whatever its size claims (a file that grows
// while it is read, a pipe, a file under /proc).
Read readFile(const QString &path, qint64 maxBytes, QByteArray *out);

// Whether the file at `path` is at most `maxBytes` long (a missing file is).
bool fitsBound(const QString &path, qint64 maxBytes);

} // namespace vorpix::outsidetext
