// The bytes of HTTP as the program's client reads and writes them: an answer's head,
// framing and packing read in any split of the bytes, each bound holding at its size
// (an endless line costs no more than its bound), and the request's head as it goes out.
// Beside the table, answers generated from a small grammar of HTTP/1.1 (heads, fields,
// lengths, chunks with extensions, trailers, line ends), read in random splits.
#include "base/httpwire.h"
#include "generatedcases.h"
#include "httpwirereading.h"

#include <QTest>

#include <limits>

using namespace vorpix;
using http::ResponseReader;
using Error = ResponseReader::Error;

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so the enum must be
// declared to it before the tables below can have an Error column. The macro specialises a
// template of Qt's, which is why it stands outside the namespaces.
Q_DECLARE_METATYPE(ResponseReader::Error)

namespace {

using Outcome = test::WireReading;

// Reads `wire` in pieces of the given sizes (the rest in one), with at most `room` body
// bytes a call, then tells of the close when `close`.
Outcome readIn(const QByteArray &wire, const QList<qsizetype> &pieces, qint64 room, bool close, bool bodyless = false)
{
    // The size asked for once the list runs out is the largest there is, which is how the rest
    // goes in one piece. Mind the order of the two flags: readWire takes bodyless before close and
    // readIn the other way round, and the compiler would accept them swapped. A broken promise
    // reported by readWire ends the whole run through qFatal, not just the current row.
    return test::readWire(
        wire, [&pieces](qsizetype i) { return i < pieces.size() ? pieces.at(i) : std::numeric_limits<qsizetype>::max(); },
        room, bodyless, close, [](const char *broken) { qFatal("%s", broken); });
}

// As many pieces of one byte as the wire has bytes, so that each byte reaches the reader alone.
QList<qsizetype> onesOf(qsizetype n)
{
    // The parentheses matter: with braces this would be a list of the two values n and 1.
    return QList<qsizetype>(n, 1);
}

// A head of exactly `bytes` bytes (status line, one padding field, the blank line).
QByteArray headOf(qsizetype bytes)
{
    // The stated length is 2 so that a caller can append "ok" as the body.
    const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-Pad: ";
    const QByteArray end = "\r\n\r\n";
    // The fixed parts take 43 and 4 bytes, so headOf(100) has 53 bytes of padding. Sizes below 47
    // can't be made this way.
    return start + QByteArray(bytes - start.size() - end.size(), 'p') + end;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data runs before its
// namesake and fills the table that QFETCH reads, so a column's name and type must agree in both.
// Most reader tests go through readIn; the endless forms call take() themselves, because they must
// count what it consumed while the input has no end.
class TestHttpWire : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The columns close and bodyless are input, the rest is expected. Body is what must have been
    // handed out even when the answer fails later, and done tells a finished answer from one that
    // still waits for bytes without an error. With an error, a status of 0 means that the status
    // is not compared.
    void answersReadTheSameInAnySplit_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("bodyless");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Error>("error");
        QTest::addColumn<bool>("done");
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
        QTest::newRow("stated length") << ok + "Content-Length: 5\r\n\r\nhello" << false << false << 200 << QByteArray("hello") << Error::None << true;
        // The reader must finish at the second body byte and leave "MORE" out of the body, even
        // when it arrives in the same piece.
        QTest::newRow("bytes after the length belong to nothing") << ok + "Content-Length: 2\r\n\r\nokMORE" << false << false << 200 << QByteArray("ok") << Error::None << true;
        QTest::newRow("the same length twice") << ok + "Content-Length: 2\r\nContent-Length: 2\r\n\r\nok" << false << false << 200 << QByteArray("ok") << Error::None << true;
        // Sizes are hexadecimal: "3" gives "abc" and "A" gives the ten digits. The second line
        // also has a space before its semicolon, which must not spoil the number.
        QTest::newRow("chunks with extensions and trailers")
            << chunked + "3;a=b\r\nabc\r\nA ; x\r\n0123456789\r\n0\r\nX-T: 1\r\n\r\n" << false << false << 200 << QByteArray("abc0123456789") << Error::None << true;
        QTest::newRow("line feeds alone") << QByteArray("HTTP/1.1 200 OK\nTransfer-Encoding: chunked\n\n2\nok\n0\n\n") << false << false << 200 << QByteArray("ok") << Error::None << true;
        QTest::newRow("a body to the close") << QByteArray("HTTP/1.0 200 OK\r\n\r\nabc") << true << false << 200 << QByteArray("abc") << Error::None << true;
        // Same bytes as the row above without the close: the body is given out as it comes, but
        // the answer can't be done, since only the close would end it.
        QTest::newRow("a body to the close, still open") << QByteArray("HTTP/1.0 200 OK\r\n\r\nabc") << false << false << 200 << QByteArray("abc") << Error::None << false;
        // The interim head is passed over, so the status to report is 201 and the body starts
        // after the second head.
        QTest::newRow("continue, then the answer") << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nx")
                                                   << false << false << 201 << QByteArray("x") << Error::None << true;
        // The status outweighs the stated length: waiting for those 5 bytes would leave the answer
        // unfinished.
        QTest::newRow("204 has no body") << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n") << false << false << 204 << QByteArray() << Error::None << true;
        QTest::newRow("an answer to HEAD has no body") << ok + "Content-Length: 5\r\n\r\n" << false << true << 200 << QByteArray() << Error::None << true;
        QTest::newRow("no HTTP at all") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << false << false << 0 << QByteArray() << Error::NotHttp << false;
        QTest::newRow("a status line without a code") << QByteArray("HTTP/1.1 OK\r\n\r\n") << false << false << 0 << QByteArray() << Error::NotHttp << false;
        QTest::newRow("switching protocols") << QByteArray("HTTP/1.1 101 Switching\r\n\r\n") << false << false << 0 << QByteArray() << Error::NotHttp << false;
        // The status line was read before the length was refused, so the status stays 200 here and
        // in the rows below that fail after it.
        QTest::newRow("a length that is no number") << ok + "Content-Length: 12a\r\n\r\n" << false << false << 200 << QByteArray() << Error::BadLength << false;
        QTest::newRow("two lengths that differ") << ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nokk" << false << false << 200 << QByteArray() << Error::BadLength << false;
        QTest::newRow("a coding besides chunked") << ok + "Transfer-Encoding: gzip, chunked\r\n\r\n" << false << false << 200 << QByteArray() << Error::BadCoding << false;
        QTest::newRow("a chunk size that is no number") << chunked + "zz\r\n" << false << false << 200 << QByteArray() << Error::BadChunk << false;
        // A one followed by fifteen hexadecimal zeros is 2 to the 60th, the first value that needs
        // 61 bits.
        QTest::newRow("a chunk size past 60 bits") << chunked + "1000000000000000\r\n" << false << false << 200 << QByteArray() << Error::BadChunk << false;
        // The three bytes are handed out before the end of the chunk is checked, so "abc" is in
        // the body although the "X" in place of the line end fails the answer.
        QTest::newRow("a chunk longer than it says") << chunked + "3\r\nabcX\r\n" << false << false << 200 << QByteArray("abc") << Error::BadChunk << false;
        QTest::newRow("cut short in a chunk") << chunked + "5\r\nab" << true << false << 200 << QByteArray("ab") << Error::CutShort << false;
        // The status line was complete before the close, so its 200 is known even though the head
        // never ended.
        QTest::newRow("cut short in the head") << ok + "Content-Le" << true << false << 200 << QByteArray() << Error::CutShort << false;
        QTest::newRow("a head of its bound") << headOf(http::kMaxHeadBytes) + "ok" << false << false << 200 << QByteArray("ok") << Error::None << true;
        QTest::newRow("a head a byte past its bound") << headOf(http::kMaxHeadBytes + 1) + "ok" << false << false << 200 << QByteArray() << Error::HeadTooLarge << false;
        // Two bytes of "1;", the bound less 3 of 'e' and the "\r\n" make one byte more than the
        // bound: the carriage return counts towards it, the line feed doesn't. The generator below
        // counts in the same way.
        const QByteArray lineAtBound = "1;" + QByteArray(http::kMaxChunkLineBytes - 3, 'e') + "\r\n";
        QTest::newRow("a chunk line of its bound") << chunked + lineAtBound + "x\r\n0\r\n\r\n" << false << false << 200 << QByteArray("x") << Error::None << true;
        // mid(2) drops the "1;" and the new opening puts it back with one more 'e', so the line is
        // the one above grown by a single byte.
        QTest::newRow("a chunk line a byte past its bound") << chunked + "1;e" + lineAtBound.mid(2) + "x\r\n0\r\n\r\n" << false << false << 200 << QByteArray() << Error::ChunkLineTooLong << false;
        // The padding alone is as long as the bound, so the field's name and the line ends push
        // the trailers past it.
        QTest::newRow("trailers past their bound") << chunked + "0\r\nX-T: " + QByteArray(http::kMaxHeadBytes, 't') + "\r\n\r\n" << false << false << 200 << QByteArray() << Error::TrailersTooLarge << false;
    }
    void answersReadTheSameInAnySplit()
    {
        QFETCH(QByteArray, wire);
        QFETCH(bool, close);
        QFETCH(bool, bodyless);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Error, error);
        QFETCH(bool, done);
        // The three ways differ in room as well as in pieces: no practical limit, one body byte a
        // call, and five. The small rooms make the reader stop inside a body with input still in
        // hand and resume from there.
        const struct {
            const char *name;
            QList<qsizetype> pieces;
            qint64 room;
        } splits[] = {{"whole", {}, qint64(1) << 40}, {"byte by byte", onesOf(wire.size()), 1}, {"odd pieces", {3, 7, 1, 64, 5, 300}, 5}};
        for (const auto &split : splits) {
            const Outcome out = readIn(wire, split.pieces, split.room, close, bodyless);
            QVERIFY2(out.error == error, split.name);
            QVERIFY2(out.done == done, split.name);
            QVERIFY2(out.body == body, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(split.name), QString::fromLatin1(out.body.left(80)))));
            // A row that expects an error and gives 0 says nothing about the status, so it is
            // compared just where the answer is good or the row names a code.
            if (error == Error::None || status > 0)
                QVERIFY2(out.status == status, split.name);
        }
    }

    // An endless line or head costs its bound and no more: the reader stops within it,
    // however the bytes come.
    void endlessFormsStopWithinTheirBound_data()
    {
        QTest::addColumn<QByteArray>("opening");
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<Error>("error");
        QTest::addColumn<qsizetype>("bound"); // of the bytes after the opening
        const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        // The chunk line's size is valid and its extension never ends, so the length of the line
        // is the one thing that can stop the reader.
        QTest::newRow("chunk extension") << chunked + "10;ext=" << QByteArray("x") << Error::ChunkLineTooLong << http::kMaxChunkLineBytes;
        QTest::newRow("header lines") << QByteArray("HTTP/1.1 200 OK\r\n") << QByteArray("X-Pad: 0123456789\r\n") << Error::HeadTooLarge << http::kMaxHeadBytes;
        QTest::newRow("one header line") << QByteArray("HTTP/1.1 200 OK\r\nX: ") << QByteArray("h") << Error::HeadTooLarge << http::kMaxHeadBytes;
        QTest::newRow("status line") << QByteArray("HTTP/1.1 200 ") << QByteArray("s") << Error::HeadTooLarge << http::kMaxHeadBytes;
        // Each of these heads is complete and small; they must be counted together, or an endless
        // run of them would never reach the bound.
        QTest::newRow("continue heads") << QByteArray() << QByteArray("HTTP/1.1 100 Continue\r\n\r\n") << Error::HeadTooLarge << http::kMaxHeadBytes;
        // Blank lines ahead of the status line count towards the head too, though they add nothing
        // to it.
        QTest::newRow("blank lines before the status") << QByteArray() << QByteArray("\r\n") << Error::HeadTooLarge << http::kMaxHeadBytes;
        QTest::newRow("trailer lines") << chunked + "0\r\n" << QByteArray("X-T: 0123456789\r\n") << Error::TrailersTooLarge << http::kMaxHeadBytes;
    }
    void endlessFormsStopWithinTheirBound()
    {
        QFETCH(QByteArray, opening);
        QFETCH(QByteArray, piece);
        QFETCH(Error, error);
        QFETCH(qsizetype, bound);
        for (const qsizetype pieceSize : {qsizetype(1), qsizetype(4096), qsizetype(1) << 20}) {
            ResponseReader reader;
            QByteArray body;
            // The opening must be taken whole and without reaching a bound, so that what is
            // counted afterwards is the endless part alone. An empty opening must give 0.
            QCOMPARE(reader.take(opening.constData(), opening.size(), &body, 1 << 20), opening.size());
            // Blocks are made of whole pieces, at least one, so lines stay well formed: for the
            // 19-byte header line, 4096 gives 215 lines (4085 bytes) and 1 gives a single line.
            const QByteArray block = piece.repeated(std::max<qsizetype>(1, pieceSize / piece.size()));
            qsizetype taken = 0;
            // Sixteen times the bound is offered; the reader may take no more than it.
            while (reader.error() == Error::None && taken < 16 * bound) {
                const qsizetype used = reader.take(block.constData(), block.size(), &body, 1 << 20);
                taken += used;
                // Taking less than was offered means that the reader has stopped. Leaving here
                // also keeps a reader that takes nothing from looping for ever; whether it stopped
                // for the right reason is checked below.
                if (used < block.size())
                    break;
            }
            QVERIFY2(reader.error() == error, qPrintable(QString::number(pieceSize)));
            QVERIFY2(taken <= bound + opening.size(), qPrintable(QStringLiteral("took %1 past a bound of %2").arg(taken).arg(bound)));
        }
    }

    // Answers made from a small grammar of HTTP/1.1: fields, lengths, chunks (their
    // extensions up to twice their bound), trailers, both line ends, read in random
    // splits with random room. Each reads as made, or fails at the bound it passed
    // without taking more than that bound.
    void generatedAnswers()
    {
        const int cases = test::attackCases(300);
        QHash<int, int> outcomes; // how many cases ended each way
        for (int n = 0; n < cases; ++n) {
            // Each case has its own generator, made from the run's seed and the case's number, so
            // it doesn't depend on the cases before it. Its draws come in order, though: adding
            // one changes everything drawn after it in the case.
            test::CaseRng rng(test::attackSeed(), n);
            const QByteArray eol = rng.pick({QByteArray("\r\n"), QByteArray("\n")});
            QByteArray head;
            // These interim heads go into the same buffer as the final one, because the bound on
            // the head is held against their sum.
            for (qint64 i = rng.between(0, 2); i > 0; --i)
                head += "HTTP/1.1 100 Continue" + eol + eol;
            const int status = int(rng.pick({200, 201, 206, 400, 404, 429, 500, 503}));
            head += "HTTP/1.1 " + QByteArray::number(status) + ' ' + rng.bytes(rng.size(300)) + eol;
            for (qint64 i = rng.between(0, 40); i > 0; --i)
                head += "X-F" + QByteArray::number(i) + ": " + rng.bytes(rng.size(1 << 15)) + eol;
            const QByteArray body = rng.bytes(rng.size(200000));
            const int framing = int(rng.between(0, 2)); // length, chunked, to the close
            QByteArray wire;
            // The first error in the order of the wire is the one that counts, so the later places
            // set it only while it is still None.
            Error expected = Error::None;
            qsizetype stopBy = -1; // the bytes the reader may take at most before it fails
            if (framing == 0)
                head += "Content-Length: " + QByteArray::number(body.size()) + eol;
            else if (framing == 1)
                head += "Transfer-Encoding: chunked" + eol;
            head += eol;
            wire = head;
            // The head starts the wire, so the bound itself is the furthest the reader may get.
            // The rest of the answer is still built and offered.
            if (head.size() > http::kMaxHeadBytes) {
                expected = Error::HeadTooLarge;
                stopBy = http::kMaxHeadBytes;
            }
            if (framing == 1) {
                // The body's chunks, then the last chunk; any of their lines may carry an
                // extension.
                const auto chunkLine = [&](qsizetype size) {
                    const QByteArray extension = rng.chance(30) ? ';' + rng.bytes(rng.size(2 * http::kMaxChunkLineBytes)) : QByteArray();
                    const QByteArray line = QByteArray::number(size, 16) + extension;
                    // The line counts with its carriage return but without its line feed. With
                    // "\r\n" a line of the bound less one byte still passes and one of the bound
                    // fails; with "\n" alone a line of the bound passes too.
                    if (expected == Error::None && line.size() + (eol.size() - 1) > http::kMaxChunkLineBytes) {
                        expected = Error::ChunkLineTooLong;
                        // The wire doesn't hold this line yet, so its size is where the line
                        // starts. Appending first would put the limit too far on.
                        stopBy = wire.size() + http::kMaxChunkLineBytes;
                    }
                    wire += line + eol;
                };
                for (qsizetype at = 0; at < body.size();) {
                    // The added 1 keeps a chunk from having size 0, which would end the body
                    // early, and the minimum cuts the last one to what is left.
                    const qsizetype size = std::min<qsizetype>(body.size() - at, rng.size(70000) + 1);
                    chunkLine(size);
                    wire += body.mid(at, size) + eol;
                    at += size;
                }
                chunkLine(0);
                QByteArray trailers;
                for (qint64 i = rng.chance(30) ? rng.between(1, 30) : 0; i > 0; --i)
                    trailers += "X-T" + QByteArray::number(i) + ": " + rng.bytes(rng.size(1 << 15)) + eol;
                trailers += eol;
                // The blank line that ends the trailers is counted with them, as it is in the
                // head. An answer without trailers has that line alone.
                if (expected == Error::None && trailers.size() > http::kMaxHeadBytes) {
                    expected = Error::TrailersTooLarge;
                    // Taken before the trailers are appended, so the limit counts from their first
                    // byte.
                    stopBy = wire.size() + http::kMaxHeadBytes;
                }
                wire += trailers;
            } else {
                wire += body;
            }
            QList<qsizetype> pieces;
            for (qsizetype left = wire.size(); left > 0;) {
                // At least one byte a piece, so each pass shortens what is left and the pieces add
                // up to exactly the wire.
                const qsizetype size = std::min<qsizetype>(left, rng.size(100000) + 1);
                pieces << size;
                left -= size;
            }
            // The room is at least 1, since no body could move with 0. The close is told only for
            // the framing that needs it; the other two must finish by their own length or last
            // chunk.
            const Outcome out = readIn(wire, pieces, rng.size(1 << 20) + 1, framing == 2);
            QVERIFY2(out.error == expected, qPrintable(rng.label() + QStringLiteral(": error %1").arg(int(out.error))));
            ++outcomes[int(expected)];
            if (expected != Error::None) {
                QVERIFY2(out.used <= stopBy, qPrintable(rng.label() + QStringLiteral(": took %1 of at most %2").arg(out.used).arg(stopBy)));
                // A failed answer may have given part of its body, so only its error and the bytes
                // it took are checked.
                continue;
            }
            QVERIFY2(out.done && out.status == status, qPrintable(rng.label()));
            QVERIFY2(out.body == body, qPrintable(rng.label()));
        }
        // The grammar reaches every bound, and answers within them, in any run of the
        // suite's size.
        if (cases >= 300) {
            // Guards the generator itself: a change to its sizes that no longer reached one of the
            // bounds would otherwise leave the test passing without trying it. A shorter run may
            // miss one by chance, hence the condition.
            for (const Error e : {Error::None, Error::HeadTooLarge, Error::ChunkLineTooLong, Error::TrailersTooLarge})
                QVERIFY2(outcomes.value(int(e)) > 0, qPrintable(QStringLiteral("no case ended as %1").arg(int(e))));
        }
    }

    void requestHeads_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<QList<QByteArray>>("fields"); // name, value, name, value …
        QTest::addColumn<qint64>("bodyBytes");
        QTest::addColumn<QByteArray>("head");
        using L = QList<QByteArray>;
        // The fragment stays out of the request, while the query goes as written: "%20" must not
        // be turned into a space, which would split the request line.
        QTest::newRow("origin form") << QByteArray("GET") << "http://h.example/a/b?x=1&y=%20#frag" << false << L {} << qint64(0)
                                     << QByteArray("GET /a/b?x=1&y=%20 HTTP/1.1\r\nHost: h.example\r\n\r\n");
        QTest::newRow("a port of its own, no path") << QByteArray("GET") << "https://h.example:8443" << false << L {} << qint64(0)
                                                    << QByteArray("GET / HTTP/1.1\r\nHost: h.example:8443\r\n\r\n");
        // 443 is the default of https, so Host leaves it out, unlike the 8443 above.
        QTest::newRow("the scheme's own port") << QByteArray("GET") << "https://h.example:443/x" << false << L {} << qint64(0)
                                               << QByteArray("GET /x HTTP/1.1\r\nHost: h.example\r\n\r\n");
        QTest::newRow("an IPv6 address") << QByteArray("GET") << "http://[::1]:9000/x" << false << L {} << qint64(0)
                                         << QByteArray("GET /x HTTP/1.1\r\nHost: [::1]:9000\r\n\r\n");
        // The user and password appear neither in the target nor in Host, while the port and the
        // bare "?q" stay.
        QTest::newRow("absolute form for a proxy") << QByteArray("GET") << "http://user:pw@h.example:81/x?q" << true << L {} << qint64(0)
                                                   << QByteArray("GET http://h.example:81/x?q HTTP/1.1\r\nHost: h.example:81\r\n\r\n");
        QTest::newRow("a body's length") << QByteArray("POST") << "http://h/x" << false << L {"Content-Type", "application/json"} << qint64(12)
                                         << QByteArray("POST /x HTTP/1.1\r\nHost: h\r\nContent-Type: application/json\r\nContent-Length: 12\r\n\r\n");
        // A PUT states its length even when it is 0; the GET rows above with no fields and no body
        // state none.
        QTest::newRow("an empty PUT states it") << QByteArray("PUT") << "http://h/x" << false << L {} << qint64(0)
                                                << QByteArray("PUT /x HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\n\r\n");
        // The field's name matches in any case and takes the place of the Host made from the URL,
        // so there is just one, and its ":443" stays although it is the scheme's default.
        QTest::newRow("the caller's Host goes as named") << QByteArray("PUT") << "https://b.h.example/k" << false << L {"host", "b.h.example:443"}
                                                         << qint64(1) << QByteArray("PUT /k HTTP/1.1\r\nHost: b.h.example:443\r\nContent-Length: 1\r\n\r\n");
        // Left out are a line break in a value, one in a name, a zero byte, and the caller's own
        // length of 99. QByteArrayLiteral is needed for the zero byte: a plain string would end at
        // it and become a harmless "a".
        QTest::newRow("fields that would say more are left out")
            << QByteArray("GET") << "http://h/" << false
            << L {"X-A", "1\r\nX-Injected: 1", "X-B\r\nX-C", "1", "X-D", QByteArrayLiteral("a\0b"), "Content-Length", "99", "X-E", "ok"} << qint64(0)
            << QByteArray("GET / HTTP/1.1\r\nHost: h\r\nX-E: ok\r\nContent-Length: 0\r\n\r\n");
    }
    void requestHeads()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, url);
        QFETCH(bool, absolute);
        QFETCH(QList<QByteArray>, fields);
        QFETCH(qint64, bodyBytes);
        QFETCH(QByteArray, head);
        http::HeaderList headers;
        // The flat list is read two at a time; a last name without a value would be skipped.
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
            headers.append({fields.at(i), fields.at(i + 1)});
        // The whole head is compared, so the order of the fields and the closing blank line are
        // checked as well.
        QCOMPARE(http::requestHead(method, QUrl(url), headers, bodyBytes, absolute), head);
    }

    // A packed body unpacks in any split and any room, never giving more than its room;
    // one that unpacks to far more than it is costs no more than the room asked for.
    void packedBodies_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<int>("windowBits"); // of the packer
        // As zlib reads it, 15 is the window's size with a zlib wrapper, 16 more asks for a gzip
        // wrapper, and a negative value for no wrapper. Both deflate rows name the same coding, so
        // the decoder has to tell them apart by the bytes.
        QTest::newRow("gzip") << QByteArray("gzip") << 31;
        QTest::newRow("deflate as zlib") << QByteArray("deflate") << 15;
        QTest::newRow("deflate raw") << QByteArray("deflate") << -15;
    }
    void packedBodies()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(int, windowBits);
        QByteArray plain;
        for (int i = 0; i < 20000; ++i)
            plain += QByteArray::number(i * 7919) + ',';
        const QByteArray packed = test::packed(plain, windowBits);
        for (const qint64 room : {qint64(1), qint64(1000), qint64(1) << 30}) {
            http::ContentDecoder decoder(http::ContentDecoder::codingOf(encoding));
            QByteArray out;
            qsizetype at = 0;
            // Input that is used up isn't the end: with a small room, output is still held and
            // must be drained by further calls. The guard stops a decoder that makes no headway;
            // the plain text is at most 200000 bytes, so even a room of 1 stays far below it.
            for (int guard = 0; guard < 10000000 && (at < packed.size() || decoder.holdsOutput()); ++guard) {
                // This is 0 once the input is spent, and such a call just fetches held output.
                const qsizetype piece = std::min<qsizetype>(packed.size() - at, 777);
                qsizetype used = 0;
                const qsizetype before = out.size();
                QVERIFY(decoder.decode(packed.constData() + at, piece, &used, &out, room));
                QVERIFY(out.size() - before <= room);
                // The decoder may use less than it was offered when the room fills, so the
                // position moves by what it used and the remainder is offered again.
                at += used;
                if (used == 0 && out.size() == before && !decoder.holdsOutput())
                    break;
            }
            // The right bytes are not enough: the decoder must also have seen the end of the
            // packed stream, or a body cut short could pass as whole.
            QVERIFY(decoder.ended());
            QCOMPARE(out, plain);
        }
        // Bytes that are not what the coding says.
        http::ContentDecoder broken(http::ContentDecoder::codingOf(encoding));
        QByteArray out;
        qsizetype used = 0;
        // The first byte, 0xff, fits none of the three: it starts neither a gzip nor a zlib
        // header, and as raw deflate it names the reserved block type.
        const QByteArray junk = QByteArrayLiteral("\xff\xfe\xfd not packed at all").repeated(10);
        QVERIFY(!broken.decode(junk.constData(), junk.size(), &used, &out, 1 << 20));
    }
    void aBombCostsItsRoom()
    {
        const QByteArray packed = test::packed(QByteArray(64 * 1024 * 1024, '\0'));
        // Makes sure the case is what it claims: 64 MiB from less than 128 KiB is more than 512
        // times the input.
        QVERIFY(packed.size() < 128 * 1024);
        http::ContentDecoder decoder(http::ContentDecoder::Coding::Gzip);
        QByteArray out;
        qsizetype used = 0;
        QVERIFY(decoder.decode(packed.constData(), packed.size(), &used, &out, 100000));
        // All the input was offered at once, yet exactly the room comes out and the rest stays
        // with the decoder until it is asked for.
        QCOMPARE(out.size(), 100000);
        QVERIFY(decoder.holdsOutput());
        // A coding that isn't handled maps to Identity, and so does a list that contains gzip.
        // Case and surrounding spaces don't matter.
        QCOMPARE(http::ContentDecoder::codingOf("br"), http::ContentDecoder::Coding::Identity);
        QCOMPARE(http::ContentDecoder::codingOf(" GZIP "), http::ContentDecoder::Coding::Gzip);
        QCOMPARE(http::ContentDecoder::codingOf("gzip, br"), http::ContentDecoder::Coding::Identity);
    }
};

// Makes a main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestHttpWire)
#include "tst_httpwire.moc"
