#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorpix::startcleanup {

// What a run that was killed (kill -9, a crash, a power cut) can leave behind, and
// where: the program's own names only, never a user's file.
struct Places {
    QStringList saveFolders;     // the capture folders: hidden temporaries of the checked writer
    QString recordingFolder;     // recording placeholders, working files and unfinished recordings
    QString internalCopyFolder;  // the history's own copies
    QString tempFolder;          // GIF frame folders ("vorpix-rec-XXXXXX")
};

struct Report {
    int temporaries = 0;   // ".<name>.tmp-XXXXXX" beside captures, ".trim-XXXXXX.mp4" claims
    int placeholders = 0;  // empty recording files whose recording never began
    int recordings = 0;    // unfinished recordings (no history row, not playable)
    int frameFolders = 0;  // GIF frame folders of recordings that never finished
    int orphanCopies = 0;  // internal copies without a history row
    QStringList removed;   // what went, for the log
    QStringList shown;     // playable recordings a killed run left hidden, now under their names
    int total() const { return temporaries + placeholders + recordings + frameFolders + orphanCopies; }
};

// Removes the debris of ended runs from `places`. Only what is older than `settle`
// before `now` goes (a one-shot run beside the instance may be writing this moment).
// `knownPaths` holds the history's paths and internal file names; `playable` says
// whether a recording can be read. Runs on any thread; it touches files only.
Report removeDebris(const Places &places, const QSet<QString> &knownPaths,
                    const std::function<bool(const QString &path)> &playable, const QDateTime &now,
                    int settleSeconds = 120);

// The places of this program, its history's known paths, and the sweep on the thread
// pool, with one log line of what was done. Called once by the interactive instance
// after the history is open.
void scheduleAtStart();

} // namespace vorpix::startcleanup
