#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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

// The folders the program writes its working files in. A mark is acted on only for a
// path in one of them, in the working-name form of its kind there, reached from the
// folder without following a link at any level.
struct Places {
    // A working file beside the file it becomes (".<name>.tmp-…", a trim) lies at any
    // depth below one of these: the home and data folders, the temporary and runtime
    // folders, the save folders.
    QStringList roots;
    QString temporary;  // scratch and frame folders ("vorpix-…") lie right in it
    QString runtime;    // the hidden desktop's credentials lie right in it
    QString recordings; // a recording's working file (".Vorpix_<time>.mp4|gif") lies right in it
};
// The program's folders as the settings and the environment give them now.
Places programPlaces();

struct Report {
    int temporaries = 0;   // working files (and working folders) of writers that were killed
    int recordings = 0;    // working files of recordings cut short of which nothing plays
    int frameFolders = 0;  // GIF recordings' frame folders, made into their GIF where they could be
    int droppedCopies = 0; // the history's own copies whose rows it deleted
    QStringList removed;   // what went, for the log
    QStringList shown;     // recordings cut short, made to play and now under their names
    int keptCount = 0;     // marked, but no working file of this user in the program's folders: left where it is
    QStringList kept;      // the first few of those, for the log
    int total() const { return temporaries + recordings + frameFolders + droppedCopies; }
};

// Finishes or removes what runs of the data folder `dataDir` left when they were killed,
// as their marks name it (base/workingfiles.h), and nothing else: a recording's working
// file is cut back to what plays and shows under its name, a GIF recording's frames
// become its GIF, every other working file goes. A mark that a running process holds
// (this one's included) is left alone; a mark naming what is not a working file of this
// user in `places` (another name, a link on the way, another user's file) is dropped
// and the file kept. The marks are read in steps, in time that grows with their number.
// Runs on any thread; it touches files only.
Report finishWorkingFiles(const QString &dataDir, const Recovery &recovery, const Places &places = programPlaces());

// Removes the history's own copies named in `fileNames` ("Vorpix_<name>.png|jpg" in
// `folder`, files of this user, not links): the copies the history says it dropped.
// The names of those now gone, removed here or before.
QStringList removeDroppedCopies(const QString &folder, const QStringList &fileNames, Report *report);

// How many of the history's own copies lie in `folder` (counted up to `limit`).
int countCopies(const QString &folder, int limit);

// The start's clean-up, on a thread of its own at a low priority, with one log line
// of what was done; the recordings made to play go into the history, and the user is
// told. A history that is new while copies lie there keeps them all and says so.
// Called once by the interactive instance after the history is open.
void scheduleAtStart();

} // namespace vorpix::startcleanup
