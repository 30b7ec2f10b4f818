#pragma once

#include <QByteArray>
#include <QString>

namespace vorpix::checkedfile {

// Writes all `size` bytes to a file descriptor, again after an interruption: 0, or the
// errno of the failure (a write that takes nothing counts as a full disk). `written`,
// when given, gets the bytes that made it.
int writeAll(int fd, const char *data, qint64 size, qint64 *written = nullptr);

// What to do when the target already exists.
enum class Existing {
    Replace, // the new content replaces it in one step
    Refuse,  // the write fails and the existing file stays (claims a name exclusively)
};

// The one way the program writes a file that matters. The content goes into a private
// temporary file beside the target (".<name>.tmp-XXXXXX", marked as a working file of
// the data folder while it exists: base/workingfiles.h); every write is checked, the
// data is synced to the disk, and only then does the temporary take the target's name
// (a rename, or a hard link for Existing::Refuse, so a name is never taken twice). On any failure (a full
// disk, a missing or read-only folder, a name already taken) the temporary is removed,
// the target is as it was, false is returned and `error` says why in one line.
// A replaced file keeps its permission bits; a new file gets 0666 less the umask, or
// `newFileMode` when it is not negative (0600 for files that hold secrets or tokens).
bool write(const QString &path, const QByteArray &data, QString *error = nullptr,
           Existing existing = Existing::Replace, int newFileMode = -1);

// The same for content that is written piece by piece (an archive streamed from
// other files): the pieces go into a private temporary file beside the target, and
// only commit() (every write checked, the data synced) gives it the target's name,
// replacing an existing file in one step. Until then the target is untouched; without
// a commit (a failure, abandon(), the destructor) the temporary is removed.
class Stream {
public:
    explicit Stream(const QString &path);
    ~Stream();
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    // False when the temporary could not be created (`error()` says why).
    bool isOpen() const { return m_fd >= 0; }
    // Appends at the end; the size written so far is pos().
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &data) { return write(data.constData(), data.size()); }
    // Overwrites bytes already written (a header patched after its data).
    bool writeAt(qint64 offset, const QByteArray &data);
    // Cuts the content back to `size` bytes (a piece that failed halfway).
    bool truncate(qint64 size);
    qint64 pos() const { return m_pos; }
    bool commit();
    void abandon();
    QString error() const { return m_error; }
    // The system's error number of the last failure (ENOSPC for a full disk); 0 while
    // none happened.
    int errorNumber() const { return m_errno; }

private:
    bool fail(const QString &what, int err);

    QString m_path;
    QByteArray m_temp;
    QString m_error;
    int m_errno = 0;
    int m_fd = -1;
    qint64 m_pos = 0;
};

// Gives a finished temporary file the target's name, durably (the file and the new
// name synced), replacing an existing target in one step; the temporary is removed
// on failure. For files that another writer produced (an SQLite copy).
bool replaceWith(const QString &temporary, const QString &target, QString *error = nullptr);
// Copies `source` to `target` without holding it in memory: streamed into a private
// temporary beside the target, every write checked, synced, then renamed over the
// target in one step. A new file gets 0666 less the umask. On failure the target is as
// it was and `error` says why. For files of any size (recordings of several GB).
bool copy(const QString &source, const QString &target, QString *error = nullptr);

// What this thread's last failed write, copy or replace (of any of the functions
// above, a Stream too) failed on: the system's error number (ENOSPC for a full disk,
// EACCES, ENOENT for a missing folder, …) and whether it was the reading of a copy's
// source rather than the writing of the target. Read it right after the failure, on
// the thread that saw it; it is what a user is told (savefailure::why).
struct Failure {
    int errorNumber = 0;
    bool reading = false;
};
Failure lastFailure();

// Puts the names in the folder of `path` on the disk (a file created or renamed there
// survives a power cut).
void syncFolderOf(const QString &path);

// The process's file-mode creation mask, read without changing it (setting it to read
// it would, for that instant, give every file another thread creates mode 0666).
unsigned processUmask();

} // namespace vorpix::checkedfile
