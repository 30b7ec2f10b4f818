#pragma once

#include "base/checkedfile.h"

#include <QString>

// Why a save or an export did not happen, in the user's words: the format, the folder,
// the disk or the permission, never a bare "failed". One wording for every road that
// writes a file the user chose or expects (save as, export, the capture's own save).
namespace vorpix::savefailure {

// Why `path` could not be written, from the failure the checked writer (or the system)
// reported: a missing folder, no permission, a read-only or full disk, a name too long,
// a folder in the way; anything else as the system words it.
QString why(const QString &path, const checkedfile::Failure &failure);
// The same for an error number the system gave directly.
QString why(const QString &path, int errorNumber);

// Why an image cannot be saved under `path` as the format its name asks for (no
// extension, or one of no format this program writes); empty when it can.
QString imageFormatProblem(const QString &path);

// The notice's line: the file's name, and why it was not saved.
QString notSaved(const QString &path, const QString &why);

} // namespace vorpix::savefailure
