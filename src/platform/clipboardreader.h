#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace vorpix::platform {

// What another program holds on the clipboard, as one bounded read took it. The owner
// of the clipboard hands its contents over when asked, in one piece or in as many as it
// likes: a read takes no more than its byte bounds and stops at its deadline, so a
// program that hands over endless bytes, or none, holds nobody.
struct ClipboardContent {
    enum class Status {
        Read,     // the clipboard was read (what it holds is below; may be nothing usable)
        Empty,    // nobody holds the clipboard, or its owner offers nothing
        TimedOut, // the owner did not hand over what was asked for by the deadline
        Failed,   // the clipboard could not be reached
    };
    Status status = Status::Empty;
    QStringList formats;     // the MIME types its owner offers
    QString text;            // its text (the first textBytes bytes of it at most)
    bool textCut = false;    // the text went on past the bound: `text` is its start
    QList<QUrl> urls;        // its list of addresses (files copied in a file manager)
    bool secret = false;     // marked as a password manager's secret
    bool offersImage = false; // it offers a picture
    QImage image;            // the picture, when asked for and its bytes within the bound
    bool imageCut = false;   // the picture's bytes went past the bound: `image` stays null
};

struct ClipboardLimits {
    qint64 textBytes = 1024 * 1024;
    // 0: only whether a picture is offered.
    qint64 imageBytes = 0;
    // For the whole read, every piece of every format included.
    int deadlineMs = 3000;
};

// The clipboard of the desktop's other programs, read without the toolkit: the toolkit
// reads a transfer whole, however long it goes on, on the GUI thread. Reads block the
// calling thread (not the GUI thread) until done or the deadline.
class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    // Whether another program's clipboard is read here; the in-process stand-in reads
    // nothing and leaves the clipboard to the toolkit's own in-process one.
    virtual bool readsOtherPrograms() const = 0;
    virtual ClipboardContent read(const ClipboardLimits &limits) = 0;
};

} // namespace vorpix::platform
