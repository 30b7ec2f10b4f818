#pragma once

#include <QByteArray>
#include <QString>

namespace vorpix::checkedfile {

// What to do when the target already exists.
enum class Existing {
    Replace, // the new content replaces it in one step
    Refuse,  // the write fails and the existing file stays (claims a name exclusively)
};

// The one way the program writes a file that matters. The content goes into a private
// temporary file beside the target; every write is checked, the data is synced to the
// disk, and only then does the temporary take the target's name (a rename, or a hard
// link for Existing::Refuse, so a name is never taken twice). On any failure (a full
// disk, a missing or read-only folder, a name already taken) the temporary is removed,
// the target is as it was, false is returned and `error` says why in one line.
// A replaced file keeps its permission bits; a new file gets 0666 less the umask, or
// `newFileMode` when it is not negative (0600 for files that hold secrets or tokens).
bool write(const QString &path, const QByteArray &data, QString *error = nullptr,
           Existing existing = Existing::Replace, int newFileMode = -1);

// Copies `source` to `target` without holding it in memory: streamed into a private
// temporary beside the target, every write checked, synced, then renamed over the
// target in one step. A new file gets 0666 less the umask. On failure the target is as
// it was and `error` says why. For files of any size (recordings of several GB).
bool copy(const QString &source, const QString &target, QString *error = nullptr);

// The process's file-mode creation mask, read without changing it (setting it to read
// it would, for that instant, give every file another thread creates mode 0666).
unsigned processUmask();

} // namespace vorpix::checkedfile
