#include "ai/aistreamparser.h"

#include "ai/aiapiservice.h"

#include <QElapsedTimer>

namespace vorpix {

namespace {

// Characters a reader sees: neither blank nor a control or formatting character.
qsizetype visibleChars(const QString &text)
{
    qsizetype n = 0;
    for (const QChar c : text)
        n += c.isPrint() && !c.isSpace() ? 1 : 0;
    return n;
}

} // namespace

AiStreamParser::AiStreamParser(std::shared_ptr<const IAiProvider> adapter)
    : m_adapter(std::move(adapter))
{
}

AiStreamParser::Step::Bound AiStreamParser::boundPassed() const
{
    using Bound = Step::Bound;
    if (m_textChars + m_context.reasoningChars > AiApiService::kMaxResponseTextChars)
        return Bound::Text;
    if (m_context.toolUses.size() > AiApiService::kMaxResponseToolCalls)
        return Bound::ToolCalls;
    if (m_context.toolCallChars > AiApiService::kMaxResponseToolChars)
        return Bound::ToolChars;
    if (m_reader.eventCount() > AiApiService::kMaxResponseEvents)
        return Bound::Events;
    return Bound::None;
}

AiStreamParser::Step AiStreamParser::step(const QByteArray &bytes, bool atEnd)
{
    Step out;
    if (m_finished)
        return out;
    QElapsedTimer clock;
    clock.start();
    m_reader.append(bytes);
    bool done = false;
    const auto onChunk = [&](const AiChunk &chunk) {
        if (!chunk.text.isEmpty()) {
            ++m_textDeltaCount;
            m_textChars += chunk.text.size();
            // Past the bound the text goes to no one; the response fails right after the event.
            if (m_textChars + m_context.reasoningChars > AiApiService::kMaxResponseTextChars)
                return;
            out.visibleChars += visibleChars(chunk.text);
        }
        out.chunks.append(chunk);
    };
    const auto onDone = [&done] { done = true; };
    QByteArray payload;
    for (;;) {
        // The step ends with its share of chunks or of time; the events left wait.
        if (out.chunks.size() >= kMaxChunks || clock.elapsed() >= kStepMs) {
            out.moreEvents = true;
            break;
        }
        if (!m_reader.nextPayload(&payload))
            break;
        m_adapter->parseSseFrame(payload, m_context, onChunk, onDone);
        if (!m_context.error.isEmpty()) {
            out.serviceFailure = m_context.error;
            return out;
        }
        if ((out.bound = boundPassed()) != Step::Bound::None)
            return out;
        // A response with neither text nor tool calls is decided when the reply ends (as
        // an empty answer), so the caller hears one end only.
        if (done && (m_textDeltaCount > 0 || hasToolUses())) {
            aiprovider::settleToolUses(m_context);
            m_finished = out.finished = true;
            return out;
        }
        done = false;
    }
    // Events without data (which the loop above never sees) count as well.
    if ((out.bound = boundPassed()) != Step::Bound::None)
        return out;
    if (!out.moreEvents) {
        // An event that does not end grows until its blank line comes: it may not grow
        // past what one event holds.
        if (m_reader.pendingSize() > AiApiService::kMaxEventBytes)
            out.bound = Step::Bound::EventBytes;
        else if (atEnd)
            aiprovider::settleToolUses(m_context);
    }
    return out;
}

} // namespace vorpix
