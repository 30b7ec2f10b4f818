#pragma once

// An HTTP answer read as the program's client reads it: its bytes handed to the reader
// in pieces, with a given room for the body at each call. For the reader's tests and
// its fuzz target, which read one answer split in many ways and compare.

#include "base/httpwire.h"

#include <QByteArray>

#include <algorithm>
#include <functional>

#include <zlib.h>

namespace vorpix::test {

struct WireReading {
    int status = 0;
    QByteArray body;
    http::ResponseReader::Error error = http::ResponseReader::Error::None;
    bool done = false;
    qsizetype used = 0; // bytes taken before it stopped
};

// Reads `wire` in pieces of the sizes `piece(i)` gives for the i-th piece (a size past
// what is left takes the rest), with at most `room` body bytes a call, then tells of the
// close when `close`. `broken` hears of a reader that breaks its contract: taking
// nothing with room to give, or more than it was given.
inline WireReading readWire(const QByteArray &wire, const std::function<qsizetype(qsizetype)> &piece, qint64 room,
                            bool bodyless, bool close, const std::function<void(const char *)> &broken)
{
    using Error = http::ResponseReader::Error;
    http::ResponseReader reader(bodyless);
    WireReading out;
    qsizetype at = 0;
    for (qsizetype i = 0; at < wire.size() && !reader.done() && reader.error() == Error::None; ++i) {
        const qsizetype size = std::min(piece(i), wire.size() - at);
        qsizetype pos = 0;
        while (pos < size && !reader.done() && reader.error() == Error::None) {
            const qsizetype used = reader.take(wire.constData() + at + pos, size - pos, &out.body, room);
            if (used == 0 && !reader.done() && reader.error() == Error::None)
                broken("the reader took nothing with room to give");
            if (used > size - pos)
                broken("the reader took more than it was given");
            pos += std::max<qsizetype>(used, 0);
            if (used <= 0)
                break;
        }
        at += pos;
        if (pos < size)
            break;
    }
    out.used = at;
    if (close)
        reader.closed();
    out.status = reader.status();
    out.error = reader.error();
    out.done = reader.done();
    return out;
}

// `data` packed with zlib: gzip (window bits 31, the default), zlib (15) or raw deflate
// (-15).
inline QByteArray packed(const QByteArray &data, int windowBits = 31)
{
    z_stream z {};
    deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))) + 64, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    return out;
}

} // namespace vorpix::test
