#pragma once

#include "base/checkedfile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace vorpix {

// Writes a ZIP archive (the classic format of the PKWARE note: 16-bit counts, 32-bit
// sizes and offsets, no ZIP64) entry by entry, stored without compression, names in
// UTF-8 and flagged as such, each entry stamped with the time it was written.
//
// The archive is written under a temporary name beside the target and takes the
// target's name only when close() succeeds: a failure never leaves a broken file at
// the target, nor harms one that was there. Files are copied in chunks, the CRC-32
// computed on the way and the local header completed afterwards, so memory use does
// not grow with the files. An add that would carry the archive past what the format
// can describe (65,535 entries, a name of 65,535 bytes, an entry or the whole archive
// of 4 GiB) is refused with an error text, and the archive stays valid without it.
// One thread; not shared.
class ZipWriter {
public:
    static constexpr quint64 kMaxEntrySize = 0xFFFFFFFFull;
    static constexpr quint64 kMaxArchiveSize = 0xFFFFFFFFull;
    static constexpr int kMaxEntries = 65535;
    static constexpr int kMaxNameBytes = 65535;
    // Bytes of the fixed parts: local header, central header, end record.
    static constexpr int kLocalHeaderSize = 30;
    static constexpr int kCentralHeaderSize = 46;
    static constexpr int kEndRecordSize = 22;

    explicit ZipWriter(const QString &path);
    // Completes an archive that is still open.
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // What the most recent failure was about: a source that could not be read (the
    // archive goes on without it), the archive's own file (a full disk: nothing more
    // can be written), or the limits of the format.
    enum class Failure { None, Source, Output, Limit };

    bool isOpen() const;
    bool addFile(const QString &sourcePath, const QString &entryName);
    bool addData(const QByteArray &data, const QString &entryName);
    // Writes the central directory and the end record and gives the archive its name.
    bool close();
    // Gives up the archive: the target keeps what it had and nothing is left beside it.
    void abandon();
    // The most recent failure; empty while none happened.
    QString errorString() const { return m_error; }
    Failure lastFailure() const { return m_failure; }
    // The system's error number when the archive's own file failed (ENOSPC: the disk
    // is full); 0 otherwise.
    int outputErrorNumber() const { return m_outputErrno; }
    int entryCount() const { return int(m_entries.size()); }

    // Whether an archive of entries with these UTF-8 name lengths and sizes fits the
    // format; false with the text that the writer would give. For callers that refuse
    // before writing anything.
    struct Planned {
        qint64 nameBytes = 0;
        quint64 size = 0;
    };
    static bool fits(const QList<Planned> &entries, QString *error);
    static QString tooLargeText(const QString &what);

    // The CRC-32 of the ZIP format, continued from `crc` (0 to start).
    static quint32 crc32(const char *data, qint64 size, quint32 crc = 0);

private:
    struct Entry {
        QByteArray name;
        quint32 crc32 = 0;
        quint32 size = 0;
        quint32 localHeaderOffset = 0;
        quint16 dosTime = 0;
        quint16 dosDate = 0;
    };

    // Checks the limits for one more entry; false with the error text set.
    bool admits(const QByteArray &name, quint64 size, const QString &what);
    // `writeData` writes the entry's data and sets its CRC; on a failure of the source it
    // fills `sourceError` (an empty text means the output failed).
    bool writeEntry(const QByteArray &name, quint64 size,
                    const std::function<bool(Entry &, QString *sourceError)> &writeData);
    QByteArray localHeader(const Entry &entry) const;

    std::unique_ptr<checkedfile::Stream> m_out;
    QList<Entry> m_entries;
    quint64 m_centralBytes = 0;
    QString m_error;
    Failure m_failure = Failure::None;
    int m_outputErrno = 0;
    bool m_closed = false;
};

} // namespace vorpix
