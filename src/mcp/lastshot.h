#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// What screenshot_window remembers of the last window image it returned, so that a
// client asking again for an unchanged window gets a short note instead of the same
// image. Kept per caller: a client is only ever told "unchanged" about an image that
// it received itself.
namespace vorpix::mcptools {

struct LastShot {
    quint64 window = 0;
    QByteArray hash; // fingerprint of the pixels
    int width = 0;
    int height = 0;
    qint64 atMs = 0; // when it was returned, ms since the epoch
    bool valid = false;
};

// Who is calling: the caller string and the client's launching chain (every
// outside client starts a sidecar of its own, so the chain tells clients apart).
QString callerKey(const QString &caller);

// The record of the caller whose call is being dispatched (see CallerScope); a
// call outside any scope gets a record of its own that no caller shares.
LastShot &lastShotSlot();
// The record of one caller, by key.
LastShot &lastShotSlotFor(const QString &key);
// After a call: any other tool that returned an image makes that caller's record
// stale (the client's latest image is no longer the window's).
void forgetLastShotAfter(const QString &tool, const QJsonObject &result);

// The caller string of the call being dispatched ("ai_chat", "external_mcp", …);
// empty outside any call.
QString callerOfCurrentCall();

// The caller of the call being dispatched, for as long as it lives.
class CallerScope {
public:
    explicit CallerScope(const QString &caller);
    ~CallerScope();
    CallerScope(const CallerScope &) = delete;
    CallerScope &operator=(const CallerScope &) = delete;

private:
    QString m_saved;
    bool m_hadSaved;
};

// The records kept at most; the least recently used go first.
inline constexpr int kLastShotCallers = 64;

} // namespace vorpix::mcptools
