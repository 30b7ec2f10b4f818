#pragma once

#include <QList>
#include <QString>

namespace vorpix::pathdisplay {

// One replacement: `token` stands for `dir` (forward slashes, no trailing slash).
struct Fold {
    QString token;
    QString dir;
};

// The replacements for the current environment, longest folder first: the Windows-
// style profile variables when they are set (LOCALAPPDATA, APPDATA, USERPROFILE),
// then the home folder as "~".
QList<Fold> folds();

// The path with the first matching folder replaced by its token, so lines stay short
// and the account name stays out of screenshots and logs. Folders match whole
// (a path that only shares a prefix is left alone), letter case significant as the
// file system is.
QString forDisplay(const QString &path);

// A path (or any one word of a command) as a text a user pastes into a terminal: a
// POSIX shell reads it back as this one word, unchanged. As it is when it holds only
// characters no shell treats specially, otherwise in single quotes (a single quote
// inside written as '\''); an empty word is ''.
QString forShell(const QString &word);

} // namespace vorpix::pathdisplay
