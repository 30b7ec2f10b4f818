// Requests on the bridge of the running program: lines as a client's bytes arrive,
// each read into a tool call or a resources request with its token and the client's
// host chain, as McpBridge reads them. For every input: a line over the limit is
// refused whether or not its end came with it, and nothing after it is read; the
// lines read do not depend on how the bytes were split; the chain a client claims
// only ever adds to the chain the program found itself; the reply wait of any call
// lies in 30 s .. 11 min.

#include "fuzzsupport.h"

#include "mcp/hostguard.h"
#include "mcp/mcpproto.h"

using namespace vorpix;

namespace {

struct Read {
    QList<QByteArray> lines;
    bool refused = false;
};

// What the bridge takes off one connection, in reads of the sizes in `cuts`.
Read readLines(const QByteArray &bytes, const QByteArray &cuts, qsizetype limit)
{
    Read read;
    QByteArray buffer;
    qsizetype at = 0;
    for (qsizetype i = 0; at < bytes.size() && !read.refused; ++i) {
        const qsizetype length = cuts.isEmpty() ? bytes.size() : qsizetype(uchar(cuts.at(i % cuts.size())) % 40) + 1;
        buffer += bytes.mid(at, length);
        at += length;
        for (;;) {
            const mcpproto::BridgeLine state = mcpproto::bridgeLineState(buffer, limit);
            if (state == mcpproto::BridgeLine::TooLong) {
                read.refused = true;
                break;
            }
            if (state == mcpproto::BridgeLine::Incomplete)
                break;
            const qsizetype lf = buffer.indexOf('\n');
            read.lines << buffer.left(lf);
            buffer.remove(0, lf + 1);
        }
    }
    return read;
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
    // A small limit, so lines over it are within the fuzzer's reach.
    const qsizetype limit = in.ConsumeIntegralInRange(2, 4096);
    const QByteArray cuts = fuzz::takeBytes(in, 8);
    const QByteArray bytes = fuzz::restBytes(in);

    const Read whole = readLines(bytes, QByteArray(), limit);
    const Read split = readLines(bytes, cuts, limit);
    fuzz::check(split.lines == whole.lines && split.refused == whole.refused,
                "the lines read depend on how the bytes were split");
    // Refused exactly at the first line over the limit (the unfinished rest counts).
    const QList<QByteArray> all = bytes.split('\n');
    qsizetype firstLong = -1;
    for (qsizetype i = 0; i < all.size() && firstLong < 0; ++i) {
        if (all.at(i).size() > limit)
            firstLong = i;
    }
    if (firstLong >= 0)
        fuzz::check(whole.refused && whole.lines == all.mid(0, firstLong), "a line over the limit was read");
    else
        fuzz::check(!whole.refused && whole.lines == all.mid(0, all.size() - 1), "a line within the limit was refused");

    const QList<hostguard::HostProc> found{{1000, 1700000000000, QStringLiteral("bash"), QString()},
                                           {1200, 1700000001000, QStringLiteral("node"), QStringLiteral("/opt/client")}};
    for (const QByteArray &line : whole.lines) {
        const mcpproto::BridgeRequest request = mcpproto::parseBridgeRequest(line.trimmed());
        const QList<hostguard::HostProc> claimed = hostguard::chainFromJson(request.hostChain);
        for (const hostguard::HostProc &p : claimed)
            fuzz::check(p.pid > 0, "a claimed process without an id");
        const QList<hostguard::HostProc> merged = hostguard::mergeChains(found, claimed);
        fuzz::check(merged.mid(0, found.size()) == found, "a claimed chain changed the one found");
        hostguard::describeChain(merged);
        const int wait = mcpproto::bridgeReadTimeoutMs(request.name, request.arguments);
        fuzz::check(wait >= 30000 && wait <= 660000, "a reply wait outside 30 s .. 11 min",
                    QString::number(wait));
    }
    return 0;
}
