/*
 * Works on HTTP/1.1 bytes without a socket: one part writes a request's head, one cuts an answer
 * into status, header fields and unframed body, and one inflates a gzip or deflate body.
 * ResponseReader and ContentDecoder are fed pieces of any size, keep their state between calls and
 * stop when the room for output is used up. Each tells how much input it took, and the caller
 * offers the rest again. When the connection ends, closed() must be called, since some bodies end
 * only there. A failed ResponseReader stays failed.
 */
#include "base/httpwire.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace vorpix::http {

namespace {

// Such a byte would end its line early and let the rest be read as another field, so requestHead
// drops fields that hold one and takes the host from the URL instead.
bool hasLineBreakOrNul(QByteArrayView text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

QByteArray trimmedField(QByteArrayView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text.at(from) == ' ' || text.at(from) == '\t'))
        ++from;
    while (to > from && (text.at(to - 1) == ' ' || text.at(to - 1) == '\t' || text.at(to - 1) == '\r'))
        --to;
    return text.sliced(from, to - from).toByteArray();
}

// A non-negative decimal number of at most 18 digits; -1 for anything else.
qint64 decimalValue(QByteArrayView text)
{
    // Eighteen digits stay below 10^18, which fits qint64, so the loop needs no overflow check.
    // Signs, inner blanks and empty text give -1.
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A hexadecimal number of at most 15 digits; -1 for anything else.
qint64 hexValue(QByteArrayView text)
{
    // Fifteen hex digits reach at most 2^60 - 1, so the sum cannot overflow.
    if (text.isEmpty() || text.size() > 15)
        return -1;
    qint64 value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Lower-cased, with empty items left out: ", Chunked" gives just "chunked". A blank value gives an
// empty list.
QList<QByteArray> commaList(const QByteArray &value)
{
    QList<QByteArray> items;
    for (const QByteArray &item : value.split(',')) {
        const QByteArray t = trimmedField(item).toLower();
        if (!t.isEmpty())
            items << t;
    }
    return items;
}

} // namespace

// Every field of that name goes, whatever its case, and the new one is put at the end of the list.
void Request::setHeader(const QByteArray &name, const QByteArray &value)
{
    headers.removeIf([&](const auto &field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

// Repeated fields are joined in order: two fields "5" and "5" read as "5, 5". endOfHead relies on
// this to see conflicting lengths.
QByteArray headerValue(const HeaderList &headers, QByteArrayView name)
{
    QByteArray value;
    bool found = false;
    for (const auto &[field, text] : headers) {
        if (field.size() != name.size() || QByteArrayView(field).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (found)
            value += ", ";
        value += text;
        found = true;
    }
    // A field that is present but empty must come back non-null, because endOfHead tells an absent
    // field from an empty one by isNull().
    if (found && value.isNull())
        value = QByteArray("");
    return value;
}

QByteArray requestHead(const QByteArray &method, const QUrl &url, const HeaderList &headers, qint64 bodyBytes,
                       bool absoluteForm)
{
    QByteArray target;
    if (absoluteForm) {
        target = url.toEncoded(QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::FullyEncoded);
        if (url.path().isEmpty())
            target += '/';
    } else {
        target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment | QUrl::FullyEncoded);
        if (target.isEmpty() || target.startsWith('?'))
            target.prepend('/');
    }
    // A Host the caller names (a signed request names the one it signed) goes as named.
    QByteArray host = headerValue(headers, "Host");
    if (host.isEmpty() || hasLineBreakOrNul(host) || host.contains(',')) {
        host = url.host(QUrl::FullyEncoded).toLatin1();
        if (host.contains(':'))
            host = '[' + host + ']';
        const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
        if (url.port() > 0 && url.port() != defaultPort)
            host += ':' + QByteArray::number(url.port());
    }

    QByteArray head = method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    bool lengthGiven = false;
    for (const auto &[name, value] : headers) {
        if (name.isEmpty() || hasLineBreakOrNul(name) || name.contains(':') || hasLineBreakOrNul(value))
            continue;
        if (name.compare("host", Qt::CaseInsensitive) == 0)
            continue;
        // The caller's number is not used, only the fact that it named the field; the value sent
        // is bodyBytes, so both cannot disagree.
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
            lengthGiven = true;
            continue;
        }
        head += name + ": " + value + "\r\n";
    }
    // An empty POST, PUT or PATCH still states "Content-Length: 0", while a GET without a body
    // states nothing unless the caller named the field.
    if (bodyBytes > 0 || lengthGiven || method == "POST" || method == "PUT" || method == "PATCH")
        head += "Content-Length: " + QByteArray::number(bodyBytes) + "\r\n";
    head += "\r\n";
    return head;
}

// --- ResponseReader ---

bool ResponseReader::lineState() const
{
    switch (m_state) {
    case State::StatusLine:
    case State::Headers:
    case State::ChunkSize:
    case State::ChunkEnd:
    case State::Trailers:
        return true;
    default:
        return false;
    }
}

// Failed is final: take() consumes nothing more and closed() leaves the error as it is.
void ResponseReader::fail(Error error)
{
    m_state = State::Failed;
    m_error = error;
    m_line.clear();
}

// Returns how many bytes were consumed, which may be fewer than size: when the body room is used
// up, after the answer's end, or on failure. Line states need no room, so a head is read even with
// bodyRoom 0. An unfinished line waits in m_line: "HTTP/1.1 20" and then "0 OK\r\n" make one
// status line.
qsizetype ResponseReader::take(const char *data, qsizetype size, QByteArray *body, qint64 bodyRoom)
{
    qsizetype pos = 0;
    while (pos < size && m_state != State::Done && m_state != State::Failed) {
        if (lineState()) {
            const void *found = std::memchr(data + pos, '\n', size_t(size - pos));
            const qsizetype end = found ? static_cast<const char *>(found) - data : size;
            // n counts the line feed as well, if there is one; the text kept in m_line leaves it
            // out.
            const qsizetype n = end - pos + (found ? 1 : 0);
            // Every byte of the head and the trailers counts, line ends and blank lines
            // too; a chunk line may not grow past its own bound.
            if (m_state == State::StatusLine || m_state == State::Headers) {
                m_headBytes += n;
                if (m_headBytes > kMaxHeadBytes) {
                    fail(Error::HeadTooLarge);
                    return pos;
                }
            } else if (m_state == State::Trailers) {
                m_trailerBytes += n;
                if (m_trailerBytes > kMaxHeadBytes) {
                    fail(Error::TrailersTooLarge);
                    return pos;
                }
            } else if (m_line.size() + (end - pos) > kMaxChunkLineBytes) {
                fail(m_state == State::ChunkSize ? Error::ChunkLineTooLong : Error::BadChunk);
                return pos;
            }
            m_line.append(data + pos, end - pos);
            pos += n;
            if (found) {
                // Lines may end in CR LF or in a bare LF.
                if (m_line.endsWith('\r'))
                    m_line.chop(1);
                // The line is moved out first, because fail() clears m_line while onLine() still
                // works on the text, and because the next line has to start empty.
                const QByteArray line = std::exchange(m_line, QByteArray());
                onLine(line);
            }
            continue;
        }
        // Body bytes: the stated length, the current chunk, or everything to the close.
        if (bodyRoom <= 0)
            return pos;
        qint64 n = std::min<qint64>(size - pos, bodyRoom);
        if (m_framing != Framing::UntilClose)
            n = std::min(n, m_left);
        body->append(data + pos, qsizetype(n));
        pos += qsizetype(n);
        bodyRoom -= n;
        if (m_framing == Framing::UntilClose)
            continue;
        // Traced for "5", "hello", an empty line, "0", an empty line: m_left is 5, the data brings
        // it to 0, ChunkEnd takes the empty line, ChunkSize reads 0 and goes to Trailers, and the
        // last empty line gives Done.
        m_left -= n;
        if (m_left == 0)
            m_state = m_state == State::ChunkData ? State::ChunkEnd : State::Done;
    }
    return pos;
}

// Closing is a proper end only for a body without stated framing. Anywhere else before Done, even
// before the first byte, the answer was cut short.
void ResponseReader::closed()
{
    if (m_state == State::Done || m_state == State::Failed)
        return;
    if (m_state == State::Body && m_framing == Framing::UntilClose) {
        m_state = State::Done;
        return;
    }
    fail(Error::CutShort);
}

void ResponseReader::onLine(const QByteArray &line)
{
    switch (m_state) {
    case State::StatusLine:
        onStatusLine(line);
        return;
    case State::Headers:
        onHeaderLine(line);
        return;
    case State::ChunkSize: {
        // Chunk extensions are ignored: "1A;x=y" is read as "1A", a chunk of 26 bytes.
        const qsizetype semicolon = line.indexOf(';');
        const qint64 size = hexValue(trimmedField(semicolon < 0 ? QByteArrayView(line) : QByteArrayView(line).first(semicolon)));
        if (size < 0) {
            fail(Error::BadChunk);
            return;
        }
        m_left = size;
        m_state = size == 0 ? State::Trailers : State::ChunkData;
        return;
    }
    case State::ChunkEnd:
        if (!line.isEmpty()) {
            fail(Error::BadChunk);
            return;
        }
        m_state = State::ChunkSize;
        return;
    case State::Trailers:
        if (line.isEmpty())
            m_state = State::Done;
        return;
    default:
        return;
    }
}

void ResponseReader::onStatusLine(const QByteArray &line)
{
    // Blank lines before the status line are passed over (they count toward the head).
    if (line.isEmpty())
        return;
    // "HTTP/1.x NNN[ reason]"
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || line.at(7) < '0' || line.at(7) > '9' || line.at(8) != ' '
        || (line.size() > 12 && line.at(12) != ' ')) {
        fail(Error::NotHttp);
        return;
    }
    // In "HTTP/1.1 200 OK" the digits stand at 9 to 11. Non-digits give -1 and "099" gives 99, and
    // both are refused below.
    const qint64 status = decimalValue(QByteArrayView(line).sliced(9, 3));
    if (status < 100 || status > 999) {
        fail(Error::NotHttp);
        return;
    }
    m_status = int(status);
    m_headers.clear();
    m_state = State::Headers;
}

void ResponseReader::onHeaderLine(const QByteArray &line)
{
    if (line.isEmpty()) {
        endOfHead();
        return;
    }
    // A folded line continues the field before it.
    if (line.at(0) == ' ' || line.at(0) == '\t') {
        // "X: a" followed by " b" becomes the value "a b". A folded line with no field before it
        // is dropped.
        if (!m_headers.isEmpty()) {
            QByteArray &value = m_headers.last().second;
            value += ' ' + trimmedField(line);
        }
        return;
    }
    const qsizetype colon = line.indexOf(':');
    // A line that is no field says nothing the program reads; it counts toward the head.
    if (colon <= 0)
        return;
    m_headers.append({trimmedField(QByteArrayView(line).first(colon)), trimmedField(QByteArrayView(line).sliced(colon + 1))});
}

// Chooses how the body ends, and the order matters: informational heads first, then answers that
// have no body whatever their fields say, then Transfer-Encoding, which overrides Content-Length,
// then the length, and last the close of the connection.
void ResponseReader::endOfHead()
{
    // An informational head ("100 Continue") comes before the real one.
    if (m_status >= 100 && m_status < 200) {
        if (m_status == 101) {
            fail(Error::NotHttp);
            return;
        }
        // Back to the start for the next head. m_headBytes is not set back, so all heads of one
        // answer share the same bound.
        ++m_informational;
        m_status = 0;
        m_headers.clear();
        m_state = State::StatusLine;
        return;
    }
    if (m_bodyless || m_status == 204 || m_status == 304) {
        m_framing = Framing::None;
        m_state = State::Done;
        return;
    }
    const QByteArray coding = header("Transfer-Encoding");
    if (!coding.isNull()) {
        // Only chunked by itself is read; "gzip, chunked" or an empty value fails.
        if (commaList(coding) != QList<QByteArray> {"chunked"}) {
            fail(Error::BadCoding);
            return;
        }
        m_framing = Framing::Chunked;
        m_state = State::ChunkSize;
        return;
    }
    const QByteArray length = header("Content-Length");
    if (!length.isNull()) {
        qint64 stated = -1;
        // Equal repeats are accepted, "5, 5" being 5; "5, 6" or an empty item fails, as the body's
        // end would be unclear.
        for (const QByteArray &item : length.split(',')) {
            const qint64 value = decimalValue(trimmedField(item));
            if (value < 0 || (stated >= 0 && value != stated)) {
                fail(Error::BadLength);
                return;
            }
            stated = value;
        }
        m_contentLength = stated;
        m_framing = Framing::Length;
        m_left = stated;
        // A length of 0 must be Done here, since no body byte may ever come to move the state on,
        // and closed() would then report CutShort.
        m_state = stated == 0 ? State::Done : State::Body;
        return;
    }
    m_framing = Framing::UntilClose;
    m_state = State::Body;
}

// --- ContentDecoder ---

struct ContentDecoder::Stream {
    // zlib's state points back to this struct, so it must stay at one address while open; the
    // unique_ptr sees to that.
    z_stream z {};
    bool open = false;
    bool ended = false;
    bool produced = false; // output or a stream end came of it
    bool triedRaw = false;
    bool full = false; // the last output piece was filled: more may wait in the stream
};

// Several codings at once, or an unknown one, count as Identity: the body is then handed on as it
// came.
ContentDecoder::Coding ContentDecoder::codingOf(QByteArrayView contentEncoding)
{
    const QList<QByteArray> codings = commaList(contentEncoding.toByteArray());
    if (codings.size() != 1)
        return Coding::Identity;
    if (codings.first() == "gzip" || codings.first() == "x-gzip")
        return Coding::Gzip;
    if (codings.first() == "deflate")
        return Coding::Deflate;
    return Coding::Identity;
}

namespace {

// Zeroing selects zlib's own allocators. windowBits picks the format: 15 for zlib, 15 + 16 for
// gzip, -15 for a raw stream.
bool openInflate(z_stream *z, int windowBits)
{
    *z = z_stream {};
    return inflateInit2(z, windowBits) == Z_OK;
}

} // namespace

ContentDecoder::ContentDecoder(Coding coding)
    : m_coding(coding)
    , m_stream(std::make_unique<Stream>())
{
    if (coding == Coding::Identity)
        return;
    // gzip with its header; deflate as the zlib format it names (a raw stream is tried
    // when that fails at the first bytes, as some servers send).
    m_stream->open = openInflate(&m_stream->z, coding == Coding::Gzip ? 15 + 16 : 15);
}

ContentDecoder::~ContentDecoder()
{
    if (m_stream->open)
        inflateEnd(&m_stream->z);
}

bool ContentDecoder::ended() const
{
    return m_coding == Coding::Identity || m_stream->ended;
}

// While this is true, decode() can give more output even without new input, so the caller should
// call it again once there is room.
bool ContentDecoder::holdsOutput() const
{
    return m_coding != Coding::Identity && m_stream->full && !m_stream->ended;
}

// Appends at most room bytes to out and sets *used to the input consumed; false means broken data
// or a stream that could not be opened. With a room of 100 KiB the pieces are 64 and then 36 KiB.
bool ContentDecoder::decode(const char *data, qsizetype size, qsizetype *used, QByteArray *out, qint64 room)
{
    *used = 0;
    if (m_coding == Coding::Identity) {
        const qsizetype n = qsizetype(std::min<qint64>(size, room));
        out->append(data, n);
        *used = n;
        return true;
    }
    Stream &s = *m_stream;
    if (!s.open)
        return false;
    // Out in pieces, so that a large room costs only what the stream really gives.
    constexpr qsizetype kPiece = 64 * 1024;
    while (room > 0) {
        if (s.ended) {
            // Another gzip member may follow; anything else after the end is ignored.
            if (m_coding == Coding::Gzip && size - *used >= 2 && uchar(data[*used]) == 0x1f && uchar(data[*used + 1]) == 0x8b) {
                // Reset keeps the gzip setting, so members in a row come out as one body.
                inflateReset(&s.z);
                s.ended = false;
                continue;
            }
            *used = size;
            return true;
        }
        // Without input, only output the stream still holds comes out.
        if (*used >= size && !s.full)
            return true;
        const qsizetype piece = qsizetype(std::min<qint64>(room, kPiece));
        const qsizetype before = out->size();
        // Grown before next_out is set, since resizing may move the buffer, and cut back
        // afterwards to what inflate really wrote.
        out->resize(before + piece);
        s.z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data + *used));
        // avail_in is narrower than qsizetype, so input goes in by at most 1 GiB a round.
        s.z.avail_in = uInt(std::min<qsizetype>(size - *used, qsizetype(1) << 30));
        s.z.next_out = reinterpret_cast<Bytef *>(out->data() + before);
        s.z.avail_out = uInt(piece);
        const uInt inBefore = s.z.avail_in;
        const int result = inflate(&s.z, Z_NO_FLUSH);
        const qsizetype taken = qsizetype(inBefore - s.z.avail_in);
        const qsizetype given = piece - qsizetype(s.z.avail_out);
        out->resize(before + given);
        // *used has not been moved yet, so the raw attempt reads the same bytes from their start.
        // triedRaw allows it once; a second data error ends in false.
        if (result == Z_DATA_ERROR && m_coding == Coding::Deflate && !s.produced && !s.triedRaw && *used == 0) {
            inflateEnd(&s.z);
            s.triedRaw = true;
            s.open = openInflate(&s.z, -15);
            if (!s.open)
                return false;
            continue;
        }
        // Z_BUF_ERROR only says that no progress was possible, which the check at the loop's end
        // handles.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return false;
        *used += taken;
        room -= given;
        // A filled piece may leave output inside zlib though all input is taken. Another round
        // then runs with no input; if nothing comes, full is cleared and the loop ends.
        s.full = given == piece;
        if (given > 0 || result == Z_STREAM_END)
            s.produced = true;
        if (result == Z_STREAM_END) {
            s.ended = true;
            s.full = false;
            continue;
        }
        // Neither input taken nor output given: it needs more input than there is.
        if (taken == 0 && given == 0) {
            s.full = false;
            return true;
        }
    }
    return true;
}

} // namespace vorpix::http
