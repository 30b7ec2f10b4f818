// Room past the end is held with fallocate(FALLOC_FL_KEEP_SIZE): the blocks belong to
// the file while its size stays where the writes left it; ftruncate to that size gives
// them back.

#include "platform/heldroomfile.h"

#include "base/checkedfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vorpix::platform {

HeldRoomFile::~HeldRoomFile()
{
    close();
}

bool HeldRoomFile::open(const QString &path)
{
    close();
    m_error.clear();
    m_noRoom = false;
    const QByteArray name = QFile::encodeName(path);
    m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return fail(errno);
    m_pos = m_size = m_heldEnd = 0;
    m_canHold = true;
    return true;
}

bool HeldRoomFile::holdPast(qint64 bytes)
{
    if (m_fd < 0)
        return false;
    const qint64 end = m_pos + bytes;
    if (!m_canHold || end <= m_heldEnd)
        return true;
    const qint64 from = std::max(m_heldEnd, m_pos);
    int rc;
    do {
        rc = ::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, from, end - from);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_heldEnd = end;
        return true;
    }
    if (errno == ENOSPC || errno == EDQUOT)
        return fail(errno);
    // The file system holds no room this way (or not for this file): the writes
    // themselves show a full disk then.
    m_canHold = false;
    return true;
}

bool HeldRoomFile::write(const char *data, qint64 size)
{
    if (m_fd < 0)
        return false;
    qint64 written = 0;
    const int err = checkedfile::writeAll(m_fd, data, size, &written);
    m_pos += written;
    m_size = std::max(m_size, m_pos);
    return err == 0 || fail(err);
}

qint64 HeldRoomFile::seek(qint64 offset)
{
    if (m_fd < 0)
        return -1;
    const off_t at = ::lseek(m_fd, off_t(offset), SEEK_SET);
    if (at < 0) {
        fail(errno);
        return -1;
    }
    m_pos = at;
    return at;
}

bool HeldRoomFile::truncate(qint64 size)
{
    if (m_fd < 0)
        return false;
    if (::ftruncate(m_fd, off_t(size)) != 0)
        return fail(errno);
    m_size = size;
    m_heldEnd = std::min(m_heldEnd, size);
    if (m_pos > size)
        return seek(size) == size;
    return true;
}

bool HeldRoomFile::sync()
{
    if (m_fd < 0)
        return false;
    int rc;
    do {
        rc = ::fdatasync(m_fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 || fail(errno);
}

bool HeldRoomFile::close()
{
    if (m_fd < 0)
        return true;
    bool ok = true;
    if (m_heldEnd > m_size && ::ftruncate(m_fd, off_t(m_size)) != 0)
        ok = fail(errno);
    if (::close(m_fd) != 0 && errno != EINTR)
        ok = fail(errno);
    m_fd = -1;
    return ok;
}

bool HeldRoomFile::fail(int err)
{
    m_noRoom = err == ENOSPC || err == EDQUOT;
    m_error = qt_error_string(err);
    return false;
}

} // namespace vorpix::platform
