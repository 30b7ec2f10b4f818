// Commands a later start hands to the running instance over its local socket: lines
// cut into messages as the bytes arrive, each parsed into a command. For every input:
// the messages do not depend on how the bytes were split into reads; no message is
// empty or holds a control character; a line over the limit is refused and nothing
// after it is read; and messages a start may forward
// (isForwardable) arrive exactly as sent.

#include "fuzzsupport.h"

#include "app/instancecommands.h"
#include "app/singleinstance.h"

using namespace vorpix;

namespace {

// What the instance reads from one connection, in reads of the sizes in `cuts`.
SingleInstance::Received readAll(const QByteArray &bytes, const QByteArray &cuts, qsizetype limit)
{
    SingleInstance::Received all;
    QByteArray pending;
    qsizetype at = 0;
    for (qsizetype i = 0; at < bytes.size() && !all.tooLong; ++i) {
        const qsizetype length = cuts.isEmpty() ? bytes.size() : qsizetype(uchar(cuts.at(i % cuts.size())) % 32) + 1;
        pending += bytes.mid(at, length);
        at += length;
        const SingleInstance::Received r = SingleInstance::takeMessages(&pending, false, limit);
        all.messages += r.messages;
        all.tooLong = r.tooLong;
    }
    if (!all.tooLong) {
        const SingleInstance::Received r = SingleInstance::takeMessages(&pending, true, limit);
        all.messages += r.messages;
        all.tooLong = r.tooLong;
    }
    return all;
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
    const qsizetype limit = in.ConsumeIntegralInRange(1, 96);
    const QByteArray cuts = fuzz::takeBytes(in, 8);
    const bool asSent = in.ConsumeBool();
    const QByteArray raw = fuzz::restBytes(in);

    if (!asSent) {
        const SingleInstance::Received whole = readAll(raw, QByteArray(), limit);
        const SingleInstance::Received split = readAll(raw, cuts, limit);
        fuzz::check(split.messages == whole.messages && split.tooLong == whole.tooLong,
                    "the messages depend on how the bytes were split into reads");
        for (const QString &message : whole.messages) {
            fuzz::check(!message.isEmpty(), "an empty message");
            fuzz::check(SingleInstance::isForwardable(message), "a message with a control character", message);
            parseInstanceCommand(message);
        }
        // Refused exactly when a line (or the unfinished rest) is over the limit.
        bool overLimit = false;
        for (const QByteArray &line : raw.split('\n'))
            overLimit = overLimit || line.size() > limit;
        fuzz::check(whole.tooLong == overLimit, "a line over the limit was read, or one within it refused");
        return 0;
    }

    // Messages as a start sends them: each that may be forwarded, one line each.
    QStringList sent;
    QByteArray bytes;
    for (const QByteArray &part : raw.split('\x1f')) {
        const QString message = QString::fromUtf8(part);
        if (message.isEmpty() || !SingleInstance::isForwardable(message) || message.toUtf8().size() > limit)
            continue;
        sent << message;
        bytes += message.toUtf8() + '\n';
    }
    const SingleInstance::Received got = readAll(bytes, cuts, limit);
    fuzz::check(!got.tooLong && got.messages == sent, "forwarded messages did not arrive as sent");
    return 0;
}
