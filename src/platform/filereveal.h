#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace vorpix {

// Shows the file selected in the file manager. When no file manager takes that, the
// user is told where the file is (through the handler below) and the folder holding
// it is opened with the default handler as well as may be. The clipboard is never
// touched: it holds what the user put there. Nothing for an empty path.
void revealFileInManager(const QString &path);

// Tells the user that `path` could not be shown in a file manager, naming it (and
// offering to copy it); set once by the interactive instance (a toast). Without one
// the log keeps it.
void setRevealFailureHandler(std::function<void(const QString &path)> handler);

// Opens a web address (http, https) with the desktop's opener (xdg-open). When there
// is no opener, or it finds no browser for the address, the user is told the address
// (through the handler below); the clipboard is not touched. Other schemes are
// refused the same way.
void openWebAddress(const QUrl &url);

// Tells the user that no browser opened `url`, naming it (and offering to copy it);
// set once by the interactive instance (a notice). Without one the log keeps it.
void setBrowserFailureHandler(std::function<void(const QString &url)> handler);

// Opens a folder with the desktop's opener. When nothing shows it (no file manager),
// the user is told its path, as for revealFileInManager. False, and nothing else, when
// the folder does not exist.
bool openFolder(const QString &path);

// The absolute path of the newest file (by modification time) in the folder whose
// name matches one of the wildcard patterns (an empty list matches every file);
// empty when there is none or the folder does not exist.
QString newestFileIn(const QString &dir, const QStringList &patterns);

// Opens a folder as openFolder does, making it first when it does not exist yet (a
// save folder before its first file). False, and nothing opened, when it cannot be made.
bool openFolderMadeIfMissing(const QString &path);

// Reveals the newest matching file of the folder, or opens the folder when it holds
// none; a missing folder is made and opened. False when it cannot be made (or the path
// is empty): nothing opens then, and the caller says so.
bool revealNewestInDir(const QString &dir, const QStringList &patterns);

} // namespace vorpix
