#pragma once

// One chat turn run as the chat window runs it (a session feeding a turn card in a
// scrolled view), measured as a user would notice it: how it ended and how long that
// took, the longest the event loop went without running (what the window, and the kill
// switch's hotkey, waited for at most), how much the peak memory grew, and how much the
// day's log grew.

#include "ai/aichatsession.h"
#include "ai/aiturnrecord.h"
#include "base/logger.h"
#include "widgets/aichat/turncard.h"

#include "../common/procstatus.h"
#include "hostileservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollArea>
#include <QTimer>

namespace vorpix::test {

// The event loop's heartbeat while it lives: the longest gap between two beats is the
// longest the window (and the kill switch's hotkey) waited.
class Heartbeat {
public:
    Heartbeat()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_beat.restart()); });
        m_beat.start();
        m_timer.start();
    }
    qint64 longestGapMs() const { return std::max(m_longest, m_beat.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_beat;
    qint64 m_longest = 0;
};

struct HostileTurnOutcome {
    bool ended = false;
    AiTurnEnd end = AiTurnEnd::Running;
    QString error;     // the record's error text, as the card shows it
    QString textStart; // the first characters of the answer
    qint64 ms = 0;
    qint64 longestGapMs = 0;
    long peakKiB = 0;
    qint64 logBytes = 0;
    bool memoryTripped = false;

    QString describe() const
    {
        return QStringLiteral("ended %1 (%2) after %3 ms, longest gap %4 ms, memory +%5 MiB, log +%6 KiB: %7")
            .arg(ended)
            .arg(AiTurnRecord::endToString(end))
            .arg(ms)
            .arg(longestGapMs)
            .arg(peakKiB / 1024)
            .arg(logBytes / 1024)
            .arg(error.left(200));
    }
};

// Runs the turn for at most `limitMs`; a memory guard ends the test's process once it
// grows by `memoryBoundKiB` (a program that held what a hostile service sends would take
// the machine's memory before the turn could be measured).
inline HostileTurnOutcome runHostileTurn(const AiRequest &request, int limitMs, long memoryBoundKiB)
{
    HostileTurnOutcome out;
    QScrollArea area;
    area.resize(900, 600);
    area.setWidgetResizable(true);
    auto *card = new TurnCard;
    area.setWidget(card);
    area.show();
    AiChatSession session;
    QObject::connect(&session, &AiChatSession::roundStarted, card, &TurnCard::beginRound);
    QObject::connect(&session, &AiChatSession::textDelta, card, &TurnCard::appendText);
    QObject::connect(&session, &AiChatSession::toolStarted, card, &TurnCard::stepStarted);
    QObject::connect(&session, &AiChatSession::toolFinished, card, &TurnCard::stepFinished);
    QObject::connect(&session, &AiChatSession::done, card, [&] { out.ended = true; });
    QObject::connect(&session, &AiChatSession::error, card, [&] { out.ended = true; });

    const QString logFile = logger::currentLogFilePath();
    const qint64 logBefore = logFile.isEmpty() ? 0 : QFileInfo(logFile).size();
    // From here on the peak resident size counts anew.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
    refs.close();
    const long before = procStatusKiB(QStringLiteral("self"), "VmRSS:");
    const MemoryGuard guard(QCoreApplication::applicationPid(), before + memoryBoundKiB);

    QElapsedTimer clock;
    clock.start();
    {
        const Heartbeat heart;
        card->start(request.model);
        session.start(request);
        // Waits for events (the heart beats every 5 ms) rather than spinning.
        while (!out.ended && clock.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        out.longestGapMs = heart.longestGapMs();
    }
    out.ms = clock.elapsed();
    out.peakKiB = procStatusKiB(QStringLiteral("self"), "VmHWM:") - before;
    out.memoryTripped = guard.tripped();
    // What the card shows at the end, laid out as the window would.
    card->finish(session.record());
    QCoreApplication::processEvents();
    out.end = session.record().end;
    out.error = session.record().error;
    out.textStart = session.record().fullText().left(200);
    session.abort();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    out.logBytes = logFile.isEmpty() ? 0 : QFileInfo(logFile).size() - logBefore;
    return out;
}

// A request of `provider` to the service on `port` with one user message.
inline AiRequest hostileRequest(AiRequest::Provider provider, int port, const QString &message)
{
    AiRequest r;
    r.provider = provider;
    r.endpoint = QStringLiteral("http://127.0.0.1:%1/v1").arg(port);
    r.apiKey = QStringLiteral("sk-test-0123456789abcdef");
    r.model = QStringLiteral("m1");
    r.messages = {AiMessage{0, message, QPixmap()}};
    return r;
}

} // namespace vorpix::test
