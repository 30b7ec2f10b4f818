#pragma once

#include <QString>

// The history's full-text index and the expressions that query it.
//
// FTS5's default tokenizer splits text at spaces and punctuation only, so a run of
// Chinese or Japanese text is one long token and a word inside it ("工具" in
// "截图工具") cannot be found. The index therefore holds a searchable form of each
// text in which every Han and kana character stands alone; a search word gets the
// same treatment and becomes a phrase, so "工具" matches the two characters in a row
// anywhere in the text. Latin text keeps its words and its prefix matching.
namespace vorpix::searchtext {

// Version of the searchable form kept in the database's user_version; an index
// written in another form is rebuilt once at start. (2: a shot's name is indexed
// with the name of the file it points at.)
inline constexpr int kIndexVersion = 2;

// The most of a shot's recognised text the index holds (its start): far above any page
// a recognition gives, so that a text the program stored whole is found whole, while a
// field of hundreds of megabytes is not read whole to index it.
inline constexpr qsizetype kMaxIndexedChars = 1024 * 1024;
// The most of a shot's name and of the file name it points at the index holds.
inline constexpr qsizetype kMaxIndexedNameChars = 4096;

// True for Han ideographs and Japanese kana (scripts written without spaces).
bool isUnspacedScript(char32_t codePoint);

// The text as the index stores it: every Han or kana character surrounded by spaces.
QString searchableText(const QString &text);

// FTS5 MATCH expression for the search words in `text`: each word (split at white
// space and control characters) becomes a quoted FTS5 string (embedded quotes doubled), so punctuation and
// the words AND, OR, NOT are plain text, never query syntax; all words must occur and
// the last one matches as a prefix. Empty when the text holds no word.
QString matchExpression(const QString &text);

} // namespace vorpix::searchtext
