// The answers of every peer the program asks over HTTP (AI services, S3, the download
// server), read by the program's one client: the status line, the header lines, the
// body's framing (a stated length, chunks with extensions and trailers, to the close)
// and its packing (gzip, deflate). For every answer: it reads the same however its bytes
// are split and however little room the reader gives; no bound of the head or the chunk
// lines lets more through than its size; the unpacked body never grows past its room.

#include "fuzzsupport.h"

#include "base/httpwire.h"
#include "httpwirereading.h"

#include <limits>

using namespace vorpix;
using http::ResponseReader;

namespace {

using Read = test::WireReading;

// The answer read in pieces of the sizes in `cuts` (whole when there are none).
Read readAll(const QByteArray &wire, const QByteArray &cuts, qint64 room, bool bodyless, bool close)
{
    return test::readWire(
        wire,
        [&cuts](qsizetype i) {
            return cuts.isEmpty() ? std::numeric_limits<qsizetype>::max() : qsizetype(uchar(cuts.at(i % cuts.size()))) + 1;
        },
        room, bodyless, close, [](const char *broken) { fuzz::check(false, broken); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool bodyless = in.ConsumeBool();
    const bool close = in.ConsumeBool();
    const qint64 room = in.ConsumeIntegralInRange<qint64>(1, 4096);
    const QByteArray cuts = fuzz::takeBytes(in, 16);
    const QByteArray wire = fuzz::restBytes(in);

    const Read whole = readAll(wire, {}, qint64(1) << 40, bodyless, close);
    const Read pieces = readAll(wire, cuts, room, bodyless, close);
    // Where the reader stops once a bound is passed depends on the piece the bound fell
    // in (it takes none of that piece); everything else of the answer may not.
    fuzz::check(whole.error == pieces.error && whole.done == pieces.done && whole.status == pieces.status
                    && whole.body == pieces.body
                    && (whole.used == pieces.used || whole.error != ResponseReader::Error::None),
                "the answer depends on how its bytes were split or on the reader's room");
    if (whole.error == ResponseReader::Error::HeadTooLarge)
        fuzz::check(whole.used <= http::kMaxHeadBytes, "a head past its bound was taken");
    if (!whole.done)
        fuzz::check(whole.used == wire.size() || whole.error != ResponseReader::Error::None,
                    "an answer neither done nor failed left bytes untaken");

    // The body, unpacked as gzip and as deflate with the room given: never more at a time.
    for (const auto coding : {http::ContentDecoder::Coding::Gzip, http::ContentDecoder::Coding::Deflate}) {
        http::ContentDecoder decoder(coding);
        QByteArray out;
        qsizetype at = 0;
        for (int turns = 0; turns < 100000; ++turns) {
            qsizetype used = 0;
            const qsizetype before = out.size();
            if (!decoder.decode(whole.body.constData() + at, whole.body.size() - at, &used, &out, room))
                break;
            fuzz::check(out.size() - before <= room, "unpacking gave more than its room");
            fuzz::check(used <= whole.body.size() - at, "unpacking took more than it was given");
            at += used;
            if (out.size() > 1 << 20)
                out.clear();
            if (used == 0 && out.size() == before && !decoder.holdsOutput())
                break;
        }
    }
    return 0;
}
