#include "settings/zipwriter.h"

#include "base/logger.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <array>
#include <QCoreApplication>

namespace vorpix {

namespace {

constexpr qint64 kChunk = 1 << 20;

const std::array<quint32, 256> &crcTable()
{
    // Built once, thread-safely, before its first use.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void stamp(const QDateTime &now, quint16 *time, quint16 *date)
{
    const int year = std::max(now.date().year(), 1980);
    *time = quint16((now.time().hour() << 11) | (now.time().minute() << 5) | (now.time().second() / 2));
    *date = quint16(((year - 1980) << 9) | (now.date().month() << 5) | now.date().day());
}

} // namespace

quint32 ZipWriter::crc32(const char *data, qint64 size, quint32 crc)
{
    const std::array<quint32, 256> &table = crcTable();
    quint32 c = crc ^ 0xFFFFFFFFu;
    for (qint64 i = 0; i < size; ++i)
        c = table[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QString ZipWriter::tooLargeText(const QString &what)
{
    return QCoreApplication::translate("vorpix::ZipWriter", "%1 超过 4 GiB,本打包器不支持 ZIP64").arg(what);
}

bool ZipWriter::fits(const QList<Planned> &entries, QString *error)
{
    if (entries.size() > kMaxEntries) {
        if (error)
            *error = QCoreApplication::translate("vorpix::ZipWriter", "条目有 %n 个,超过 65535 个,本打包器不支持 ZIP64", nullptr,
                                                int(entries.size()));
        return false;
    }
    quint64 total = kEndRecordSize;
    for (const Planned &e : entries) {
        if (e.nameBytes > kMaxNameBytes) {
            if (error)
                *error = QCoreApplication::translate("vorpix::ZipWriter", "有文件名超过 65535 字节,ZIP 放不下");
            return false;
        }
        if (e.size > kMaxEntrySize) {
            if (error)
                *error = tooLargeText(QCoreApplication::translate("vorpix::ZipWriter", "其中一个文件"));
            return false;
        }
        total += quint64(kLocalHeaderSize + kCentralHeaderSize) + 2 * quint64(e.nameBytes) + e.size;
    }
    if (total > kMaxArchiveSize) {
        if (error)
            *error = tooLargeText(QCoreApplication::translate("vorpix::ZipWriter", "整个压缩包"));
        return false;
    }
    return true;
}

ZipWriter::ZipWriter(const QString &path)
    : m_out(std::make_unique<checkedfile::Stream>(path))
{
    if (!m_out->isOpen()) {
        m_outputErrno = m_out->errorNumber();
        m_error = QCoreApplication::translate("vorpix::ZipWriter", "无法写入 %1:%2").arg(path, m_out->error());
        m_out.reset();
    }
}

ZipWriter::~ZipWriter()
{
    if (m_out && !m_closed)
        close();
}

void ZipWriter::abandon()
{
    if (!m_out || m_closed)
        return;
    m_closed = true;
    m_out->abandon();
}

bool ZipWriter::isOpen() const
{
    return m_out && !m_closed;
}

bool ZipWriter::admits(const QByteArray &name, quint64 size, const QString &what)
{
    const auto refuse = [this](const QString &text) {
        m_error = text;
        m_failure = Failure::Limit;
        return false;
    };
    if (m_entries.size() >= kMaxEntries)
        return refuse(QCoreApplication::translate("vorpix::ZipWriter", "条目已满 65535 个,本打包器不支持 ZIP64,%1 没有加进去").arg(what));
    if (name.size() > kMaxNameBytes)
        return refuse(QCoreApplication::translate("vorpix::ZipWriter", "%1 的名字超过 65535 字节,ZIP 放不下").arg(what));
    if (size > kMaxEntrySize)
        return refuse(tooLargeText(what));
    // The archive must stay closable: this entry with its local header, every central
    // record so far and this one's, and the end record.
    const quint64 end = quint64(m_out->pos()) + kLocalHeaderSize + quint64(name.size()) + size + m_centralBytes
                        + kCentralHeaderSize + quint64(name.size()) + kEndRecordSize;
    if (end > kMaxArchiveSize)
        return refuse(tooLargeText(QCoreApplication::translate("vorpix::ZipWriter", "加上 %1 后整个压缩包").arg(what)));
    return true;
}

QByteArray ZipWriter::localHeader(const Entry &e) const
{
    QByteArray h;
    h.reserve(kLocalHeaderSize + e.name.size());
    put32(h, 0x04034b50);
    put16(h, 20);
    put16(h, 0x0800);
    put16(h, 0);
    put16(h, e.dosTime);
    put16(h, e.dosDate);
    put32(h, e.crc32);
    put32(h, e.size);
    put32(h, e.size);
    put16(h, quint16(e.name.size()));
    put16(h, 0);
    h.append(e.name);
    return h;
}

bool ZipWriter::writeEntry(const QByteArray &name, quint64 size,
                           const std::function<bool(Entry &, QString *sourceError)> &writeData)
{
    Entry e;
    e.name = name;
    e.size = quint32(size);
    e.localHeaderOffset = quint32(m_out->pos());
    stamp(QDateTime::currentDateTime(), &e.dosTime, &e.dosDate);
    const qint64 start = m_out->pos();
    auto undo = [&](const QString &reason) {
        m_error = QCoreApplication::translate("vorpix::ZipWriter", "写入 %1 失败:%2").arg(QString::fromUtf8(name), reason);
        m_failure = Failure::Output;
        m_outputErrno = m_out->errorNumber();
        // The archive stays valid for the entries before this one.
        m_out->truncate(start);
        return false;
    };
    if (!m_out->write(localHeader(e)))
        return undo(m_out->error());
    QString sourceError;
    if (!writeData(e, &sourceError)) {
        if (sourceError.isEmpty())
            return undo(m_out->error());
        m_error = sourceError;
        m_failure = Failure::Source;
        if (!m_out->truncate(start))
            return undo(m_out->error());
        return false;
    }
    // The CRC is known only now: complete the header in place.
    char crc[4];
    qToLittleEndian(e.crc32, crc);
    if (!m_out->writeAt(start + 14, QByteArray(crc, 4)))
        return undo(m_out->error());
    m_entries.append(e);
    m_centralBytes += kCentralHeaderSize + quint64(name.size());
    return true;
}

bool ZipWriter::addData(const QByteArray &data, const QString &entryName)
{
    if (!isOpen())
        return false;
    const QByteArray name = entryName.toUtf8();
    if (!admits(name, quint64(data.size()), entryName))
        return false;
    return writeEntry(name, quint64(data.size()), [&](Entry &e, QString *) {
        e.crc32 = crc32(data.constData(), data.size());
        return m_out->write(data);
    });
}

bool ZipWriter::addFile(const QString &sourcePath, const QString &entryName)
{
    if (!isOpen())
        return false;
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        m_error = QCoreApplication::translate("vorpix::ZipWriter", "读不出 %1:%2").arg(sourcePath, source.errorString());
        m_failure = Failure::Source;
        return false;
    }
    const quint64 size = quint64(source.size());
    const QByteArray name = entryName.toUtf8();
    if (!admits(name, size, sourcePath))
        return false;
    return writeEntry(name, size, [&](Entry &e, QString *sourceError) {
        QByteArray chunk;
        quint64 copied = 0;
        quint32 crc = 0;
        while (copied < size) {
            chunk = source.read(std::min<qint64>(kChunk, qint64(size - copied)));
            if (chunk.isEmpty()) {
                *sourceError = QCoreApplication::translate("vorpix::ZipWriter", "读不出 %1:%2").arg(
                    sourcePath, source.error() != QFileDevice::NoError ? source.errorString() : QCoreApplication::translate("vorpix::ZipWriter", "文件在读的时候变短了"));
                return false;
            }
            crc = crc32(chunk.constData(), chunk.size(), crc);
            if (!m_out->write(chunk))
                return false;
            copied += quint64(chunk.size());
        }
        e.crc32 = crc;
        return true;
    });
}

bool ZipWriter::close()
{
    if (!m_out || m_closed)
        return false;
    m_closed = true;
    const quint32 directoryOffset = quint32(m_out->pos());
    QByteArray directory;
    directory.reserve(qsizetype(m_centralBytes));
    for (const Entry &e : std::as_const(m_entries)) {
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0x0800);
        put16(directory, 0);
        put16(directory, e.dosTime);
        put16(directory, e.dosDate);
        put32(directory, e.crc32);
        put32(directory, e.size);
        put32(directory, e.size);
        put16(directory, quint16(e.name.size()));
        directory.append(12, '\0'); // extra and comment lengths, disk, internal and external attributes
        put32(directory, e.localHeaderOffset);
        directory.append(e.name);
    }
    QByteArray end;
    put32(end, 0x06054b50);
    put32(end, 0); // this disk and the directory's disk
    put16(end, quint16(m_entries.size()));
    put16(end, quint16(m_entries.size()));
    put32(end, quint32(directory.size()));
    put32(end, directoryOffset);
    put16(end, 0);
    if (!m_out->write(directory) || !m_out->write(end) || !m_out->commit()) {
        m_error = QCoreApplication::translate("vorpix::ZipWriter", "写中央目录失败:%1").arg(m_out->error());
        m_failure = Failure::Output;
        m_outputErrno = m_out->errorNumber();
        m_out->abandon();
        return false;
    }
    qCInfo(vpService).noquote() << "ZipWriter closed ·" << m_entries.size() << "entries";
    return true;
}

} // namespace vorpix
