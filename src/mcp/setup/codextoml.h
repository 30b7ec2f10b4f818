#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Codex keeps its MCP servers in a TOML file, one table per server. This program's
// table is found, written, replaced and dropped without a TOML parser: the text is cut
// into tables at header lines and every line is carried verbatim, so whatever is not
// this program's stays byte for byte (trailing blank lines at the end aside).
// Multi-line strings and arrays are followed, so a line inside one is never taken for
// a header; a server written as dotted keys or an inline table is found too.
// Free functions on strings, so they can be fed anything.
namespace vorpix::mcpsetup::toml {

// One key/value pair: the lines it spans (indexes into its section's or the
// preamble's lines) and its key's full path (the table's path, then the dotted key).
struct Statement {
    int firstLine = 0;
    int lastLine = 0;
    QStringList path;
    bool inlineTable = false; // the value is an inline table { ... }
};

struct Section {
    QStringList path;          // the header's dotted key; empty without a closing bracket
    bool isArrayTable = false; // [[...]]
    QStringList lines;         // the header line and every line up to the next header
    QList<Statement> statements;
};

struct Doc {
    QString eol = QStringLiteral("\n"); // "\r\n" when the text holds one anywhere
    QStringList preamble;               // the lines before the first header
    QList<Statement> preambleStatements;
    QList<Section> sections;
};

// Never fails: any text gives a document, and joining the preamble and every
// section's lines with eol gives the text back.
Doc parse(const QString &text);

// True for [mcp_servers.<name>] and its sub-tables ([mcp_servers.<name>.env]); never
// for an array of tables.
bool sectionIsOurs(const Section &section, const QString &name);

// This program's table: header, command, args, and the env line in the development
// world. No line ends.
QStringList ourSectionLines();

// The text with this program's server taken out (its tables, and dotted keys or an
// inline table naming it) and, for install, its table appended after one blank line.
// Install fails with *error set (translated) when the file holds a form beside which
// the table cannot stand: mcp_servers as an inline table or value, or as an array of
// tables.
// *changed tells whether anything of this program's was there.
bool rewrite(const QString &text, const QString &name, bool install, QString *result, bool *changed,
             QString *error);

// The command this program's server names, read from its table, its dotted
// "command" key or its inline table. *found tells whether any definition of the
// server is there (a definition without a readable command gives an empty command).
QString readCommand(const QString &text, const QString &name, bool *found);

// A TOML string value as the command line reader reads it: a basic string with
// escapes, a literal string, or empty for anything else.
QString readStringValue(const QString &value);

} // namespace vorpix::mcpsetup::toml
