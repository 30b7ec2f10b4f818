#pragma once

#include <QImage>
#include <QString>

namespace vorpix::fileopencheck {

// Whether a file named to be opened (on the command line, by a later start, from a
// dialog) can be: an image is read whole, as the editor reads it; a video only has to
// be there, the player says what it makes of it.
// A picture past the bounds of pictures from outside (its file, its unpacked text, its
// pixels) is TooLarge and left alone.
enum class Problem { None, Missing, Folder, Unreadable, TooLarge };

struct Result {
    Problem problem = Problem::None;
    QImage image;        // the image read, for an image that opens
    QString readerError; // the image reader's words (the bound, for TooLarge)
};

Result check(const QString &path);

// What the notice says about a problem, in the interface's language.
QString noticeText(Problem problem, const QString &path, const QString &readerError = QString());
// Why the file does not open, for the terminal of the command that named it ("cannot
// open …"); empty for Problem::None.
QString terminalReason(Problem problem, const QString &path);

} // namespace vorpix::fileopencheck
