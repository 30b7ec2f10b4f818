// An MCP client's messages on the standard input of either MCP server (vorpix-mcp and
// "vorpix --mcp"): bytes in reads of any size, cut into lines and read into requests
// and the errors owed as both servers do (jsonrpc::takeLines, finishLines,
// parseLine), each request answered by what both answer alike (initialize, prompts).
// For every input: the lines do not depend on how the bytes were split into reads and
// are the input cut at its LFs, NUL bytes included, without a CR before the LF; a line
// over the limit is refused alone and the next one still read; requests have a method
// and an id a reply can echo; error replies are JSON-RPC errors with such an id (a parse
// error, an invalid request, or invalid params for a name past its bound); a
// batch is read only in the protocol version that has batches; initialize answers a
// supported version, the one asked for when it is supported; a prompt is found exactly
// when the prompt list names it.

#include "fuzzsupport.h"

#include "mcp/jsonrpclines.h"
#include "mcp/mcpproto.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace vorpix;

namespace {

// The lines of `bytes` in reads of the sizes in `cuts` (all at once when empty).
QList<jsonrpc::Line> readLines(const QByteArray &bytes, const QByteArray &cuts, qsizetype limit)
{
    jsonrpc::LineBuffer buffer;
    QList<jsonrpc::Line> lines;
    for (qsizetype at = 0, i = 0; at < bytes.size(); ++i) {
        const qsizetype length = cuts.isEmpty() ? bytes.size() : qsizetype(uchar(cuts.at(i % cuts.size())) % 40) + 1;
        lines += jsonrpc::takeLines(buffer, QByteArrayView(bytes).sliced(at, std::min(length, bytes.size() - at)), limit);
        at += length;
    }
    if (const std::optional<jsonrpc::Line> last = jsonrpc::finishLines(buffer))
        lines << *last;
    return lines;
}

bool sameLines(const QList<jsonrpc::Line> &a, const QList<jsonrpc::Line> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).bytes != b.at(i).bytes || a.at(i).tooLong != b.at(i).tooLong)
            return false;
    }
    return true;
}

bool echoableId(const QJsonValue &id)
{
    return id.isUndefined() || id.isNull() || id.isString() || id.isDouble();
}

void answer(const QJsonObject &request)
{
    const QString method = request.value(QStringLiteral("method")).toString();
    const QJsonObject params = request.value(QStringLiteral("params")).toObject();
    mcpproto::isNotification(request);
    if (method == QLatin1String("initialize")) {
        const QString asked = params.value(QStringLiteral("protocolVersion")).toString();
        const QString given = mcpproto::initializeResult(asked).value(QStringLiteral("protocolVersion")).toString();
        const QStringList supported = mcpproto::supportedProtocolVersions();
        fuzz::check(supported.contains(given), "initialize answered an unsupported version", given);
        fuzz::check(!supported.contains(asked) || given == asked, "a supported version was not taken", asked);
        return;
    }
    static const QStringList names = [] {
        QStringList list;
        for (const QJsonValue &p : mcpproto::promptsList())
            list << p.toObject().value(QStringLiteral("name")).toString();
        return list;
    }();
    const QString name = params.value(QStringLiteral("name")).toString();
    bool found = false;
    const QJsonObject prompt = mcpproto::promptGet(name, params.value(QStringLiteral("arguments")).toObject(), &found);
    fuzz::check(found == names.contains(name), "a prompt is found other than by its listed name", name);
    if (found)
        fuzz::check(!prompt.value(QStringLiteral("messages")).toArray().isEmpty(), "a prompt without its message", name);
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
    const qsizetype limit = in.ConsumeIntegralInRange(1, 4096);
    const QStringList versions{QString(), QStringLiteral("2025-06-18"), QStringLiteral("2025-03-26"),
                               QStringLiteral("2024-11-05")};
    const QString version = versions.at(in.ConsumeIntegralInRange<qsizetype>(0, versions.size() - 1));
    const QByteArray cuts = fuzz::takeBytes(in, 8);
    const QByteArray bytes = fuzz::restBytes(in);

    const QList<jsonrpc::Line> lines = readLines(bytes, QByteArray(), limit);
    fuzz::check(sameLines(lines, readLines(bytes, cuts, limit)), "the lines depend on how the bytes were split");
    QList<QByteArray> cut = bytes.split('\n');
    if (cut.constLast().isEmpty())
        cut.removeLast();
    fuzz::check(lines.size() == cut.size(), "the lines are not the input cut at its LFs");

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const jsonrpc::Line &line = lines.at(i);
        QByteArray expected = cut.at(i);
        if (expected.size() > limit) {
            fuzz::check(line.tooLong && line.bytes.isEmpty(), "a line over the limit was read");
        } else {
            if (expected.endsWith('\r'))
                expected.chop(1);
            fuzz::check(!line.tooLong && line.bytes == expected, "a line within the limit was not read as it is");
        }

        const jsonrpc::Incoming incoming = jsonrpc::parseLine(line, version);
        fuzz::check(!incoming.batch || jsonrpc::versionHasBatches(version), "a batch read in a version without batches",
                    version);
        if (line.tooLong || line.bytes.trimmed().contains('\0'))
            fuzz::check(incoming.requests.isEmpty() && incoming.errors.size() == 1, "a refused line was read");
        for (const QJsonObject &error : incoming.errors) {
            const QJsonObject body = error.value(QStringLiteral("error")).toObject();
            const int code = body.value(QStringLiteral("code")).toInt();
            // Invalid params only for a name, token or address past its bound.
            const bool overlong = code == jsonrpc::kInvalidParams
                && body.value(QStringLiteral("message")).toString().contains(QLatin1String(" are taken"));
            fuzz::check(code == jsonrpc::kParseError || code == jsonrpc::kInvalidRequest || overlong,
                        "an error reply of another code", body.value(QStringLiteral("message")).toString());
            fuzz::check(error.value(QStringLiteral("jsonrpc")).toString() == QLatin1String("2.0")
                            && echoableId(error.value(QStringLiteral("id"))) && error.contains(QStringLiteral("id")),
                        "an error reply that is no JSON-RPC error");
        }
        for (const QJsonObject &request : incoming.requests) {
            fuzz::check(!request.value(QStringLiteral("method")).toString().isEmpty(), "a request without its method");
            fuzz::check(echoableId(request.value(QStringLiteral("id"))), "a request whose id no reply can echo");
            answer(request);
        }
    }
    return 0;
}
