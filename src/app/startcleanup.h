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
    QString recordingFolder;     // recordings cut short, their placeholders, unfinished trims
    QString exportFolder;        // where recordings are exported to: their copies' temporaries
    QString internalCopyFolder;  // the history's own copies
    QString tempFolder;          // GIF recordings' frame folders ("vorpix-rec-XXXXXX")
};

// How a recording cut short is made into one that plays; the program's own unless a test
// gives others.
struct Recovery {
    // Cuts a recording's working file back to what plays; false when nothing plays.
    std::function<bool(const QString &path)> cutToWhatPlays;
    // Whether a finished recording can be read.
    std::function<bool(const QString &path)> playable;
    // Makes the GIF of a GIF recording's frame folder, written to `gifPath`.
    std::function<bool(const QString &framesDir, const QString &gifPath)> gifFromFrames;
};
Recovery programRecovery();

struct Report {
    int temporaries = 0;   // ".<name>.tmp-XXXXXX" beside captures and exports, ".trim-XXXXXX.mp4" claims
    int placeholders = 0;  // empty recording files whose recording never began
    int recordings = 0;    // recordings cut short of which nothing plays (no history row)
    int trims = 0;         // trimmed copies a trim cut short was writing
    int frameFolders = 0;  // GIF recordings' frame folders whose process is gone
    int orphanCopies = 0;  // internal copies without a history row
    QStringList removed;   // what went, for the log
    QStringList shown;     // recordings cut short, made to play and now under their names
    int total() const { return temporaries + placeholders + recordings + trims + frameFolders + orphanCopies; }
};

// Removes the debris of ended runs from `places`, and makes what recordings cut short
// left into files that play, under the names they were recorded for. Temporaries go
// only when older than `settle` before `now` (a one-shot run beside the instance may be
// writing them this moment). `knownPaths` holds the history's paths and internal file
// names. Runs on any thread; it touches files only.
Report removeDebris(const Places &places, const QSet<QString> &knownPaths, const Recovery &recovery,
                    const QDateTime &now, int settleSeconds = 120);

// The places of this program, its history's known paths, and the sweep on the thread
// pool, with one log line of what was done; the recordings made to play go into the
// history, and the user is told. Called once by the interactive instance after the
// history is open.
void scheduleAtStart();

} // namespace vorpix::startcleanup
