#pragma once

// The bytes of HTTP/1.1 as they cross the connection, for the program's one HTTP client
// (base/httpexchange.h): what a request is and what bounds it, the request's head as it
// goes out, and a reader of the answer (status line, header lines, the body's framing,
// the body's compression) that holds no more of what a peer sends than its bounds allow,
// whatever the peer sends. Pure functions and small classes of the bytes alone, so tests
// and the fuzz target call them directly.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSslConfiguration>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

namespace vorpix::http {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// The value of the first field named `name` (letter case aside) among `headers`, its
// further fields of that name joined to it by ", "; null when there is none.
QByteArray headerValue(const HeaderList &headers, QByteArrayView name);

// The head of an answer (its status line and header lines, and those of any "100
// Continue" heads before it) may hold this much, and so may the trailer lines after a
// chunked body: a real service sends a few kilobytes.
inline constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// One line that states a chunk's size, with its extensions: a real one is a few bytes.
inline constexpr qsizetype kMaxChunkLineBytes = 1024;

// How much one request may take and how long it may go on. Every request states a byte
// bound and a time in all; the rest are optional.
struct Bounds {
    // Every byte taken from the peers of the request, its redirects included: status
    // lines, header lines, chunk framing and the body as sent.
    qint64 maxBytes = 0;
    // The body once unpacked; -1: as maxBytes.
    qint64 maxBodyBytes = -1;
    // From the start to the end, redirects and all.
    int totalMs = 0;
    // Nothing moves either way for this long (time the reader leaves a full buffer
    // unread does not count); 0: no such bound.
    int idleMs = 0;
    // Until the whole request has gone out (connection, proxy, encryption, head and
    // body); 0: no such bound.
    int sendMs = 0;
    // Body held for the reader: once this much waits unread, nothing more is taken from
    // the connection until the reader reads, and the peer waits (the connection's own
    // flow control). -1: the whole body, for a reader that reads it at the end (one
    // byte more than maxBodyBytes, so that a body past its bound is seen as such).
    qint64 readAheadBytes = -1;

    qint64 bodyBound() const { return maxBodyBytes >= 0 ? maxBodyBytes : maxBytes; }
    qint64 readAhead() const { return readAheadBytes >= 0 ? readAheadBytes : bodyBound() + 1; }
    // The bytes a body of `bodyBytes` may take on the wire: the body, its framing and a
    // head, with room for honest chunking.
    static qint64 wireFor(qint64 bodyBytes) { return bodyBytes + bodyBytes / 16 + 256 * 1024; }
};

inline constexpr int kMaxRedirects = 10;

enum class Redirects {
    None,       // a redirect is the answer
    NoLessSafe, // followed, but never from HTTPS to plain HTTP; at most kMaxRedirects
};

struct Request {
    QByteArray method = "GET";
    QUrl url;
    HeaderList headers;
    QByteArray body;
    Redirects redirects = Redirects::None;
    Bounds bounds;
    // The TLS settings (certificate authorities, say); empty: the process's default.
    std::optional<QSslConfiguration> tls;

    // Sets the field, replacing any of that name.
    void setHeader(const QByteArray &name, const QByteArray &value);
    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
};

// The head of a request: the request line (the origin form of the URL, or its absolute
// form for a plain HTTP proxy), "Host" (the caller's, else the URL's host and port), the
// caller's other header fields as given, and
// "Content-Length" for a method that carries a body. Lines end in CRLF; a field whose
// name or value holds CR, LF or NUL is left out (the request would say something else).
QByteArray requestHead(const QByteArray &method, const QUrl &url, const HeaderList &headers, qint64 bodyBytes,
                       bool absoluteForm);

// Reads one answer from the bytes a connection delivers, in any split, and gives its
// body without the transfer framing. It takes nothing past its bounds: a head over
// kMaxHeadBytes, a chunk line over kMaxChunkLineBytes or trailers over kMaxHeadBytes
// stop it with an error, so that an endless line costs no more than its bound.
class ResponseReader {
public:
    enum class Error {
        None,
        NotHttp,        // the first line is no HTTP/1.x status line
        HeadTooLarge,   // the head passed kMaxHeadBytes without its blank line
        BadLength,      // a Content-Length that is no number, or two that differ
        BadCoding,      // a transfer coding other than chunked
        BadChunk,       // a chunk size that is no hexadecimal number, or a chunk not closed by its line end
        ChunkLineTooLong,
        TrailersTooLarge,
        CutShort,       // the connection ended before the answer did
    };
    enum class Framing { None, Length, Chunked, UntilClose };

    // `bodyless`: the answer has no body whatever its head says (the answer to HEAD).
    explicit ResponseReader(bool bodyless = false)
        : m_bodyless(bodyless)
    {
    }

    // Takes bytes that follow those taken before. Body bytes (without the chunk framing)
    // are appended to `body`, at most `bodyRoom` of them in this call. Returns how many of
    // the `size` bytes it used: fewer when the room ran out, when the answer ended (bytes
    // after the end belong to no answer) or when an error stopped it.
    qsizetype take(const char *data, qsizetype size, QByteArray *body, qint64 bodyRoom);
    // The peer closed the connection: a body that runs to the close ends; any other answer
    // not yet complete is cut short.
    void closed();

    bool headDone() const { return m_state > State::Headers; }
    bool done() const { return m_state == State::Done; }
    Error error() const { return m_error; }
    // The final answer's status, 0 before its status line.
    int status() const { return m_status; }
    const HeaderList &headers() const { return m_headers; }
    QByteArray header(QByteArrayView name) const { return headerValue(m_headers, name); }
    Framing framing() const { return m_framing; }
    // The stated length of the body; -1 when the answer states none.
    qint64 contentLength() const { return m_contentLength; }
    // The informational heads ("100 Continue") passed over before the final one.
    int informational() const { return m_informational; }

private:
    enum class State { StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done, Failed };

    bool lineState() const;
    // Handles one complete line (without its line end) of the current state.
    void onLine(const QByteArray &line);
    void onStatusLine(const QByteArray &line);
    void onHeaderLine(const QByteArray &line);
    void endOfHead();
    void fail(Error error);

    bool m_bodyless = false;
    State m_state = State::StatusLine;
    Error m_error = Error::None;
    Framing m_framing = Framing::None;
    int m_status = 0;
    int m_informational = 0;
    HeaderList m_headers;
    QByteArray m_line;
    qsizetype m_headBytes = 0;
    qsizetype m_trailerBytes = 0;
    qint64 m_contentLength = -1;
    qint64 m_left = 0; // of the body's stated length, or of the current chunk
};

// Undoes the compression a body was sent with ("Content-Encoding": gzip or deflate, the
// two the program asks for), piece by piece, never giving more at a time than the room
// it is given: a small body that unpacks to gigabytes costs no more than the room.
class ContentDecoder {
public:
    enum class Coding { Identity, Gzip, Deflate };
    // The coding a "Content-Encoding" value names; Identity for none or one this decoder
    // does not know (the body then passes as it came).
    static Coding codingOf(QByteArrayView contentEncoding);

    explicit ContentDecoder(Coding coding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // Decodes from `data`, appending at most `room` bytes to `out`; `*used` is how much
    // of `data` it took. False when the bytes are not what the coding says.
    bool decode(const char *data, qsizetype size, qsizetype *used, QByteArray *out, qint64 room);
    // All of the compressed stream has been read (bytes after it are ignored).
    bool ended() const;
    // Unpacked bytes may still wait in the stream for room, with no input needed.
    bool holdsOutput() const;

private:
    struct Stream;
    Coding m_coding;
    std::unique_ptr<Stream> m_stream;
};

} // namespace vorpix::http
