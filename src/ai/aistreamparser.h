#pragma once

#include "ai/aiprovider.h"
#include "ai/sseeventreader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace vorpix {

// The events of one AI response turned into chunks, in steps that the streaming client
// runs on a worker thread, one step at a time: the bytes a step is given are cut into
// events, each event goes through the protocol's adapter, and the step ends when its
// bytes hold no further complete event, when it holds kMaxChunks chunks, when kStepMs
// have passed, at the protocol's end or when a bound is passed. So however large or
// many the events a service sends, the GUI thread only takes a step's few chunks; the
// rest waits in the parser (and, past its bytes, in the network layer) for the next step.
// Between steps the parser belongs to whoever started them.
class AiStreamParser {
public:
    static constexpr int kMaxChunks = 64;
    static constexpr int kStepMs = 20;

    struct Step {
        QList<AiChunk> chunks; // text and usage, in stream order
        // The protocol's end of a response that has text or tool calls, whose tool calls
        // are settled; nothing after it is parsed.
        bool finished = false;
        // Why the response cannot go on: a bound passed, or the service's own failure.
        enum class Bound { None, Text, ToolCalls, ToolChars, Events, EventBytes };
        Bound bound = Bound::None;
        QString serviceFailure;
        // Characters of text the user sees (not blank) that the step brought.
        qsizetype visibleChars = 0;
        // Complete events wait for the next step.
        bool moreEvents = false;
    };

    explicit AiStreamParser(std::shared_ptr<const IAiProvider> adapter);

    // Takes `bytes` in and parses. `atEnd`: the reply has ended and these are its last
    // bytes: every event is parsed before the step ends, and the tool calls are settled.
    Step step(const QByteArray &bytes, bool atEnd);

    const AiSseParseContext &context() const { return m_context; }
    const SseEventReader &reader() const { return m_reader; }
    int textDeltaCount() const { return m_textDeltaCount; }
    qsizetype textChars() const { return m_textChars; }
    bool hasToolUses() const { return !m_context.toolUses.isEmpty(); }
    // A new attempt: the unread bytes go; what the response told so far stays.
    void clearBytes() { m_reader.clear(); }

private:
    Step::Bound boundPassed() const;

    std::shared_ptr<const IAiProvider> m_adapter;
    SseEventReader m_reader;
    AiSseParseContext m_context;
    int m_textDeltaCount = 0;
    qsizetype m_textChars = 0;
    bool m_finished = false;
};

} // namespace vorpix
