#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace vorpix::workingfiles {

// A working file is what a writer writes under a name of its own until the file is
// whole: the checked writer's temporary, a recording while it records, a GIF
// recording's frame folder, a trim, a scratch folder. For as long as its writer has it,
// a mark in the data folder ("working/<id>.mark") names it, and the writing process
// holds that mark locked; the lock goes with the process, however it ends. A mark that
// a later start finds unlocked is what a run of this data folder left when it was
// killed: that start finishes or removes what the mark names, and nothing else. So a
// start never touches another instance's working files (they are marked in its data
// folder), nor a file that a running process still writes (this one's new work
// included), nor a file the user made (none is marked).
//
// A writer marks the name before it creates the file, and unmarks it once the file has
// its own name or is gone, so no working file exists unmarked.

enum class Kind {
    Temporary, // removed at the next start: a file, or a folder with what is in it
    Recording, // a recording's working file: what plays of it takes the name it was recorded for
    Frames,    // a GIF recording's frame folder: made into the GIF it names, then removed
};

// Marks `path` (absolute) as a working file of this process. Safe on any thread. False,
// with nothing marked, when there is no data folder yet or the mark cannot be written:
// the writer goes on, and only a kill would then leave its file behind.
bool mark(Kind kind, const QString &path);
// The writer is done with `path`: the file has its name, is gone, or is now the user's.
void unmark(const QString &path);

// A mark for the span of a scope (or until release()).
class Scoped {
public:
    Scoped() = default;
    Scoped(Kind kind, const QString &path);
    ~Scoped() { release(); }
    Scoped(const Scoped &) = delete;
    Scoped &operator=(const Scoped &) = delete;
    Scoped(Scoped &&other) noexcept;
    Scoped &operator=(Scoped &&other) noexcept;
    void release();
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

// A folder of its own in the temporary folder (or in `folder`), made from `nameTemplate`
// (its last six letters "XXXXXX" become random ones), marked as a working file for its
// life and removed with what is in it when it goes, unless keep() gave it to the user.
class TemporaryDir {
public:
    explicit TemporaryDir(Kind kind = Kind::Temporary, const QString &nameTemplate = QStringLiteral("vorpix-XXXXXX"),
                          const QString &folder = {});
    ~TemporaryDir();
    TemporaryDir(const TemporaryDir &) = delete;
    TemporaryDir &operator=(const TemporaryDir &) = delete;
    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return m_path + u'/' + name; }
    // Removes it now; false when something in it stayed (the next start tries again).
    bool remove();
    // It stays, now the user's (named in a message): no start clears it.
    void keep();

private:
    QString m_path;
};

// The folder of the marks of `dataDir`.
QString markFolder(const QString &dataDir);

// A working file whose writer is gone.
struct Left {
    Kind kind = Kind::Temporary;
    QString path;
    QString markFile;
};

// The marks in `dataDir` that no process holds, each with what it names, read in steps:
// next() reads at most `step` entries of the mark folder, so a folder of many thousands
// of marks is gone through in pieces, in time that grows with their number. Marks that
// cannot be read (a run killed while it wrote one) are removed on the way. Any thread.
class LeftBehindReader {
public:
    explicit LeftBehindReader(const QString &dataDir);
    ~LeftBehindReader();
    LeftBehindReader(const LeftBehindReader &) = delete;
    LeftBehindReader &operator=(const LeftBehindReader &) = delete;
    // The unheld marks among the next `step` entries; empty once the folder is read
    // through (check atEnd(): a step may find none).
    QList<Left> next(int step = 512);
    bool atEnd() const { return m_end; }

private:
    QString m_folder;
    void *m_dir = nullptr;
    bool m_end = false;
};

// Every mark of `dataDir` that no process holds (in the order the folder lists them).
QList<Left> leftBehind(const QString &dataDir);
// Whether a process still writing holds a mark of `dataDir` that names `path`.
bool isLive(const QString &dataDir, const QString &path);
// The paths that marks of `dataDir` held by running processes name, read in one pass
// (this process's own included): what a start leaves to its writers.
QSet<QString> livePaths(const QString &dataDir);
// Whether this process holds a mark naming `path`.
bool isHeldHere(const QString &path);
// Removes the mark of a killed run once what it names is dealt with.
void forget(const Left &left);

} // namespace vorpix::workingfiles
