#pragma once

#include "history/storageservice.h"

#include <QList>
#include <QString>
#include <QStringList>

// The data actions of the settings page's Privacy group that act on the local data
// itself: the history files as one ZIP archive, a copy of the history database, and
// the wipe of everything the program gathered. The archive and the copy are long
// writes and run on any thread (the page runs them off the GUI thread); the wipe uses
// the history's connection, on the GUI thread.
namespace vorpix::localdata {

struct ZipOutcome {
    bool ok = false;
    int added = 0;            // entries whose file went into the archive
    int missing = 0;          // entries listed in the manifest without a file
    QStringList missingFiles; // for each of those, the file it names (and why it could not be read)
    QStringList standIns;     // pictures whose own file is gone, packed from the history's copy
    bool diskFull = false;    // the archive failed because its disk has no room left
    QString error;            // why it failed; empty when ok
};

// Packs each shot's file as "shots/" and the name of that file (the name the user saved
// it under, with its real extension; a name that two shots share gets " (2)", " (3)",
// … before the extension), newest first, then "manifest.json" describing every shot.
// A picture whose own file is gone is packed from the history's copy of it, under the
// copy's name, and named in `standIns`; a recording whose file is gone is never
// replaced by its first-frame picture. What the archive will hold (headers, names and
// data) is counted before anything is written: when the classic ZIP format cannot
// describe it (65,535 entries, 4 GiB) it is refused. A file that is gone or cannot be
// read is left out and named; a failure of the archive itself (a full disk) fails the
// export. A failure leaves no file at `target` (an earlier file there stays as it was).
ZipOutcome exportHistoryZip(const QString &target, const QList<ShotRecord> &shots);

// Copies the history database by SQLite itself, through a connection of its own (a
// consistent copy that includes the writes committed just before) to a temporary file
// beside `target`, which then takes the target's name. The live database (or any name
// of its files) is refused; a failure keeps an existing target.
bool exportDatabase(const QString &target, QString *error);

// The shots, internal copies, pin sessions, audit, conversations and workflows, the
// AI key file, the logs (the current log file is emptied and goes on being written)
// and the thumbnails folder. The settings are the caller's. Returns what could not be
// deleted, one line each; empty when everything went.
QStringList wipeLocalData();

} // namespace vorpix::localdata
