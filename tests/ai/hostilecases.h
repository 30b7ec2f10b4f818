#pragma once

// The grammar of what a hostile AI service sends, as tests/ai/hostile_service.py renders
// it: the framing of the reply (a stated length, chunks, chunks with extensions, header
// lines without end, gzip, a connection closed early or never), its events (text,
// reasoning, tool calls and their arguments, failures, unknown kinds, comments,
// keep-alive lines, ends of a choice or a response, usage), what each event's field
// holds and how long it is (empty to tens of megabytes), and keys left out or set to
// null. One grammar for the tests that put it to a chat turn in their own process and
// for those that put it to the running program's windows.

#include "generatedcases.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace vorpix::test {

// What a case may draw on; the defaults are every choice of the grammar.
struct StreamGrammar {
    QStringList kinds{"text", "reasoning", "toolstart", "toolargs", "error", "unknown",
                      "comment", "keepalive", "finish", "done", "usage"};
    // What a field holds (see field_of in the service).
    QStringList chars{"x"};
    // The share of fields drawn up to `largest` bytes rather than up to 4 KiB.
    int largePercent = 30;
    qint64 largest = 40 * 1024 * 1024;
    // The share of cases whose last event repeats without end.
    int endlessPercent = 40;
};

inline QJsonObject streamCase(CaseRng &rng, const StreamGrammar &g = {})
{
    static const QStringList framings{"chunked", "chunked", "length", "chunkext", "headers", "gzip", "early", "open"};
    static const QStringList keys{"finish_reason", "delta", "index", "id", "name", "type", "choices", "content", "message",
                                  "error", "usage", "item", "arguments", "content_block", "stop_reason", "response", "call_id"};
    QJsonArray events;
    const int n = int(rng.between(1, 6));
    for (int i = 0; i < n; ++i) {
        QJsonObject e{{"kind", rng.pick(g.kinds)}};
        if (g.chars.size() > 1)
            e.insert("chars", rng.pick(g.chars));
        // Most fields small, every order of magnitude up to the largest as likely.
        e.insert("size", double(rng.chance(100 - g.largePercent) ? rng.size(4096) : rng.size(g.largest)));
        e.insert("count", double(rng.chance(80) ? rng.between(1, 3) : rng.between(4, 200)));
        for (const char *which : {"drop", "null"}) {
            if (!rng.chance(30))
                continue;
            QJsonArray named;
            for (int k = int(rng.between(1, 2)); k > 0; --k)
                named.append(rng.pick(keys));
            e.insert(QLatin1String(which), named);
        }
        events.append(e);
    }
    return QJsonObject{{"framing", rng.pick(framings)},
                       {"sep", rng.pick<QString>({"lf", "crlf", "cr"})},
                       {"events", events},
                       {"endless", rng.chance(g.endlessPercent)},
                       {"extSize", double(rng.size(1024 * 1024))},
                       {"cutAt", double(rng.size(4 * 1024 * 1024))}};
}

// A model list as a service answers "GET /models" (see generated_models in the
// service): up to millions of entries, ids of every length, repeated ones, other shapes
// and types, no JSON at all, and framings that end early or never.
inline QJsonObject modelListCase(CaseRng &rng)
{
    const qint64 count = rng.chance(60) ? rng.size(2000) : rng.size(2000000);
    const qint64 idSize = rng.chance(80) ? rng.size(64) : rng.size(64 * 1024);
    return QJsonObject{{"count", double(std::min<qint64>(count, std::max<qint64>(1, 64 * 1024 * 1024 / (idSize + 32))))},
                       {"idSize", double(idSize)},
                       {"dupes", double(rng.chance(30) ? rng.between(1, 50) : 0)},
                       {"shape", rng.pick<QString>({"data", "data", "models", "bare", "nested", "types", "junk"})},
                       {"framing", rng.pick<QString>({"chunked", "chunked", "length", "early", "open"})},
                       {"cutAt", double(rng.size(8 * 1024 * 1024))}};
}

} // namespace vorpix::test
