#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vorpix::startcleanup {

// How a recording cut short is made into one that plays; the program's own unless a test
// gives others.
struct Recovery {
    // Cuts a recording's working file back to what plays; false when nothing plays.
    std::function<bool(const QString &path)> cutToWhatPlays;
    // Whether a finished recording can be read.
    std::function<bool(const QString &path)> playable;
    // Makes the GIF of a GIF recording's frame folder, written to `gifPath`.
    enum class Frames { Made, NoFrame, Failed };
    std::function<Frames(const QString &framesDir, const QString &gifPath)> gifFromFrames;
};
Recovery programRecovery();

struct Report {
    int temporaries = 0;   // working files (and working folders) of writers that were killed
    int recordings = 0;    // working files of recordings cut short of which nothing plays
    int frameFolders = 0;  // GIF recordings' frame folders, made into their GIF where they could be
    int orphanCopies = 0;  // the history's own copies without a history row
    QStringList removed;   // what went, for the log
    QStringList shown;     // recordings cut short, made to play and now under their names
    QStringList kept;      // marked, but no working file of this user: left where it is
    int total() const { return temporaries + recordings + frameFolders + orphanCopies; }
};

// Finishes or removes what runs of the data folder `dataDir` left when they were killed,
// as their marks name it (base/workingfiles.h), and nothing else: a recording's working
// file is cut back to what plays and shows under its name, a GIF recording's frames
// become its GIF, every other working file goes. A mark that a running process holds
// (this one's included) is left alone; a mark naming what is not a working file of this
// user (a visible name, a link, another user's file) is dropped and the file kept. Runs
// on any thread; it touches files only.
Report finishWorkingFiles(const QString &dataDir, const Recovery &recovery);

// The history's own copies in `folder` ("Vorpix_<name>.png|jpg") that no row names and
// that are older than `settleSeconds` (a capture writes its copy before its row). When
// the history cannot answer (`known` empty) nothing is an orphan.
void removeOrphanCopies(const QString &folder, const std::optional<QSet<QString>> &known, const QDateTime &now,
                        Report *report, int settleSeconds = 120);

// The start's clean-up, on a thread of its own at a low priority, with one log line
// of what was done; the recordings made to play go into the history, and the user is
// told. Called once by the interactive instance after the history is open.
void scheduleAtStart();

} // namespace vorpix::startcleanup
