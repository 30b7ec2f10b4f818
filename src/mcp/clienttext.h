#pragma once

#include <QString>

// What a tool hands its client when something below it failed. The services write their
// failures for the user, in the interface's language (the program's own texts are
// Chinese, with an English catalogue); AI clients and the chat's model read English.
namespace vorpix::mcptools {

// The English of a text written for the user: a text of the program's catalogue (its
// placeholders filled, those that hold catalogue texts themselves in English too) becomes
// the catalogue's English; a text without Chinese outside quotes passes as it is;
// anything else becomes a short English note, and the text itself goes to the log.
QString clientText(const QString &userText);

// The text holds Chinese outside quotes ("…", “…”, 「…」): a sentence in the user's
// language rather than a name it quotes.
bool hasUserLanguage(const QString &text);

} // namespace vorpix::mcptools
