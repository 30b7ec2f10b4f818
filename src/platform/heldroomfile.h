#pragma once

// A file written from its start towards its end that holds disk room past its end, so
// that what must come last (an MP4's index, a GIF's trailer) still fits when the disk
// fills meanwhile. The room is allocated to the file without growing its size, so no
// other program can take it; close() gives back what was not used. On a file system
// that cannot hold room this way, holdPast() succeeds and holds nothing.
// One object is used by one thread at a time.

#include <QString>

namespace vorpix::platform {

class HeldRoomFile
{
public:
    HeldRoomFile() = default;
    ~HeldRoomFile();
    HeldRoomFile(const HeldRoomFile &) = delete;
    HeldRoomFile &operator=(const HeldRoomFile &) = delete;

    // Creates or truncates the file for writing.
    bool open(const QString &path);
    bool isOpen() const { return m_fd >= 0; }
    // Holds room up to `bytes` past the current write position. False when the disk
    // has no room for it (the error is then "disk full"); what was held stays held.
    bool holdPast(qint64 bytes);
    // Writes all of it at the current position; false with the reason on failure
    // (what a partial write put in the file stays there).
    bool write(const char *data, qint64 size);
    // Moves the write position; -1 on failure.
    qint64 seek(qint64 offset);
    // Cuts the file at `size` (a write that failed halfway is taken back).
    bool truncate(qint64 size);
    // Puts what was written so far, and the file's size, on the disk: a power cut after
    // this keeps it. False with the reason on failure.
    bool sync();
    qint64 pos() const { return m_pos; }
    qint64 size() const { return m_size; }
    // Room is held up to this offset (0 where none can be held).
    qint64 heldEnd() const { return m_heldEnd; }
    // Gives back the room held past the end and closes; false when that failed.
    bool close();

    // The reason of the last failure; empty when none.
    QString errorString() const { return m_error; }
    // The last failure was a full disk (or a quota).
    bool failedForRoom() const { return m_noRoom; }

private:
    bool fail(int err);

    int m_fd = -1;
    qint64 m_pos = 0;
    qint64 m_size = 0;
    qint64 m_heldEnd = 0; // room is held up to here
    bool m_canHold = true;
    bool m_noRoom = false;
    QString m_error;
};

} // namespace vorpix::platform
