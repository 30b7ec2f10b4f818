/*
 * Stores incoming bytes with each line end turned into LF, so finding the end of an event is a
 * search for two LFs in a row. After an append(), nextPayload() can be called until it returns
 * false; the read and search offsets persist between calls, so no byte is scanned over and over.
 */
#include "ai/sseeventreader.h"

namespace vorpix {

void SseEventReader::append(const QByteArray &bytes)
{
    if (!m_lastWasCr && !bytes.contains('\r')) {
        m_buffer += bytes;
        return;
    }
    m_buffer.reserve(m_buffer.size() + bytes.size());
    for (const char c : bytes) {
        if (c == '\n' && m_lastWasCr) {
            m_lastWasCr = false;
            continue;
        }
        m_lastWasCr = c == '\r';
        m_buffer += m_lastWasCr ? '\n' : c;
    }
}

bool SseEventReader::nextPayload(QByteArray *payload)
{
    for (;;) {
        // Steps back one byte because the first LF of a pair may have ended the previous read:
        // after "data: a\n" was searched up to 8, the search resumes at 7.
        const qsizetype end = m_buffer.indexOf("\n\n", std::max(m_head, m_searched - 1));
        if (end < 0) {
            m_searched = m_buffer.size();
            // Moving the rest forward only once half the buffer is consumed keeps the copying
            // cheap.
            if (m_head > 0 && m_head >= m_buffer.size() / 2) {
                m_buffer.remove(0, m_head);
                m_searched -= m_head;
                m_head = 0;
            }
            return false;
        }
        const QByteArrayView event(m_buffer.constData() + m_head, end - m_head);
        m_head = end + 2;
        m_searched = m_head;
        ++m_events;
        payload->clear();
        bool any = false;
        qsizetype from = 0;
        while (from <= event.size()) {
            qsizetype nl = event.indexOf('\n', from);
            if (nl < 0)
                nl = event.size();
            const QByteArrayView line = event.sliced(from, nl - from).trimmed();
            from = nl + 1;
            if (!line.startsWith("data:"))
                continue;
            QByteArrayView rest = line.sliced(5);
            if (rest.startsWith(' '))
                rest = rest.sliced(1);
            if (any)
                *payload += '\n';
            *payload += rest;
            any = true;
        }
        // Events without data are skipped here, though already counted.
        if (!payload->isEmpty())
            return true;
    }
}

void SseEventReader::clear()
{
    m_buffer.clear();
    m_head = 0;
    m_searched = 0;
    m_lastWasCr = false;
    m_events = 0;
}

} // namespace vorpix
