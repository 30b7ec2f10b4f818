#pragma once

#include <QString>
#include <QStringList>

namespace vorpix {

// Shows the file selected in the file manager; when no file manager takes that, opens
// the folder holding it. Nothing for an empty path.
void revealFileInManager(const QString &path);

// The absolute path of the newest file (by modification time) in the folder whose
// name matches one of the wildcard patterns (an empty list matches every file);
// empty when there is none or the folder does not exist.
QString newestFileIn(const QString &dir, const QStringList &patterns);

// Reveals the newest matching file of the folder, or opens the folder when it holds
// none; a missing folder is created and opened. Nothing for an empty path.
void revealNewestInDir(const QString &dir, const QStringList &patterns);

} // namespace vorpix
