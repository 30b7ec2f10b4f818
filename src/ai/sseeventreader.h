#pragma once

#include <QByteArray>

namespace vorpix {

// Cuts a server-sent event stream into the data payloads of its events as bytes
// arrive. Lines may end in LF, CRLF or CR (a CR at the end of one read that is
// followed by LF at the start of the next counts once); a blank line ends an event.
class SseEventReader {
public:
    void append(const QByteArray &bytes);
    // The joined "data:" lines of the next complete event (one leading space of each
    // dropped, parts joined by LF); false when no further event with data is complete.
    bool nextPayload(QByteArray *payload);
    // Bytes after the last complete event, line ends as LF.
    QByteArray pending() const { return m_buffer.mid(m_head); }
    qsizetype pendingSize() const { return m_buffer.size() - m_head; }
    // The events taken out so far, with or without data (comments, keep-alive lines and
    // blank events count too).
    qint64 eventCount() const { return m_events; }
    void clear();

private:
    QByteArray m_buffer;
    qsizetype m_head = 0;      // start of the unread part
    qsizetype m_searched = 0;  // no event end lies before this offset
    bool m_lastWasCr = false;
    qint64 m_events = 0;
};

} // namespace vorpix
