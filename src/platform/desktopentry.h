#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading and writing XDG desktop entries (the autostart entry and the image opener
// the program writes, and other programs' entries it starts). Free functions on text,
// so what is read back is what was written, whatever the path holds.
namespace vorpix::desktopentry {

// The text of the entry at `path`; empty when it is missing, unreadable or larger than
// an entry ever is (kMaxEntryBytes): entries of other programs are read no further.
inline constexpr qint64 kMaxEntryBytes = 1024 * 1024;
QByteArray read(const QString &path);

// The value of `key` in the [Desktop Entry] group of an entry's text (the last one when
// the key repeats, as desktops read it), its escapes (\s \n \t \r \\) resolved; empty
// when absent.
QString value(const QByteArray &text, const QString &key);

// A value as written into an entry: backslashes, line breaks, tabs and a leading space
// escaped, so that value() reads it back unchanged and it stays on its line.
QString escapeValue(const QString &text);

// One argument of an Exec value, double-quoted with '"', '`', '$' and '\' escaped as
// the Exec key requires (before escapeValue, which the whole value then goes through).
QString quoteExecArgument(const QString &argument);

// The words of an Exec value as value() returns it: quoting and escapes resolved,
// field codes (%f, %U, ...) dropped, "%%" a percent sign; empty when a quote is left
// open.
QStringList execArguments(const QString &exec);

} // namespace vorpix::desktopentry
