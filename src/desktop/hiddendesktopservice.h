#pragma once

#include "base/singleton.h"
#include "desktop/a11y.h"
#include "platform/vdesk.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <functional>
#include <optional>
#include <memory>

namespace vorpix {

namespace boundedcall {
struct StuckKeys;
}

// The thread every job of the hidden desktop runs on, bound to the desktop before it
// runs its event loop.
class DesktopWorkerThread : public QThread {
    Q_OBJECT
public:
    explicit DesktopWorkerThread(vdesk::DeskHandle desk, QObject *parent = nullptr);

protected:
    void run() override;

private:
    vdesk::DeskHandle m_desk = nullptr;
    vdesk::DeskHandle m_previous = nullptr;
    QString m_bindError;
};

// "Background mode": a hidden desktop on which programs are started and then listed,
// captured and driven without touching the user's screen, cursor or keyboard. The
// service owns the desktop, one worker thread bound to it and the programs it started,
// which end with the mode.
//
// The ...Sync operations are called from the service's (GUI) thread; each waits for
// the worker to run its job, at most a bounded time, so a program that stops
// responding holds neither the GUI nor the MCP bridge. Every operation on a window is
// limited to windows of programs started here, named by the tagged handles the
// listings hand out; input is also subject to the locked-session policy.
class HiddenDesktopService : public QObject, public Singleton<HiddenDesktopService> {
    Q_OBJECT
    friend class Singleton<HiddenDesktopService>;

public:
    ~HiddenDesktopService() override;

    bool start(QString *err = nullptr);
    void stop();
    // The start an AI client asks for (background_start). The kill switch ends a
    // desktop started so, with its programs; one the user started stays theirs.
    bool startForAi(QString *err = nullptr);
    // The kill switch: ends the mode when an AI client started it, and the background
    // tools then tell the client why. True when it ended it.
    bool stopForKillSwitch();
    // An AI client started the running desktop; false for one the user started (and
    // while none runs). Set before runningChanged(true) is emitted.
    bool startedByAi() const { return running && m_forAi; }
    bool isSupported() const;
    bool isRunning() const { return running; }
    // Looks whether the desktop's X server still runs; when it ended on its own the
    // mode stops (its programs end) and `serverLost` tells why. The running state after.
    bool checkServer();
    // How the desktop's server ended when the mode stopped by itself the last time, in
    // the user's words; empty after a start or a stop asked for.
    QString lostCause() const;
    // The same with what it means for the background tools (start again), or that the
    // user's kill switch ended it; empty when the mode did not stop so.
    QString lostReason() const;
    QString deskName() const { return m_deskName; }
    QDateTime startedAt() const { return m_startedAt; }
    // On the worker: the window is a listed window of the desktop, or lies inside one,
    // and belongs to a program started here.
    bool isOnThisDesk(quint64 hwnd) const;
    void postToWorker(std::function<void()> job);

    quint64 launchAppSync(const QString &exe, const QStringList &args, QString *err = nullptr);
    QList<vdesk::DeskWindow> listWindowsSync();
    QImage captureWindowSync(quint64 hwnd, QString *err = nullptr);
    bool clickPointSync(quint64 hwnd, int x, int y, int button, bool doubleClick, QString *err = nullptr);
    bool scrollPointSync(quint64 hwnd, int x, int y, int steps, bool horizontal, QString *err = nullptr);
    bool typeTextSync(quint64 hwnd, const QString &text, QString *err = nullptr);
    bool pressKeySync(quint64 hwnd, const QString &key, bool ctrl, bool shift, bool alt, int repeat,
                      QString *err = nullptr);

    // The element functions on the worker, whose element ids are its own: ids listed
    // here serve invoke and set-value here, never ids of another thread's listing.
    // Only windows of programs started here; acting follows the locked-session policy.
    QList<a11y::UiElement> listElementsSync(quint64 hwnd, int limit, QString *err = nullptr);
    bool invokeElementSync(const QString &id, QString *method, QString *err = nullptr);
    bool setElementValueSync(const QString &id, const QString &value, QString *err = nullptr);

    void launchApp(const QString &exe, const QStringList &args, std::function<void(quint64, const QString &)> callback);
    void listWindows(std::function<void(const QList<vdesk::DeskWindow> &)> callback);
    void captureWindow(quint64 hwnd, std::function<void(const QImage &, const QString &)> callback);

    // The handles of the hidden desktop's windows carry this tag in their upper bits: a
    // private display numbers its windows as the user's display does, so an untagged
    // handle (one of the user's windows) never names a window here.
    static constexpr quint64 kHandleTag = quint64(0x5644) << 32;
    static quint64 taggedHandle(quint64 window) { return window ? window | kHandleTag : 0; }
    // The desktop's own number of a tagged handle; 0 for a handle without the tag.
    static quint64 untaggedHandle(quint64 handle)
    {
        return (handle & ~quint64(0xffffffffu)) == kHandleTag ? handle & 0xffffffffu : 0;
    }

    // How long a blocking call waits for the worker (ms); tests shorten it.
    int syncTimeoutMs = 5000;

    // The locked-session policy for input into the desktop (the rule the MCP dispatcher
    // applies to background tools): empty when `tool` may act now, else the refusal.
    static QString lockRefusal(const QString &tool);

Q_SIGNALS:
    void runningChanged(bool running);
    // The desktop's X server ended without being asked (`cause` says how); the mode
    // has stopped.
    void serverLost(const QString &cause);

private:
    HiddenDesktopService();
    bool startFor(bool ai, QString *err);

    template <class R>
    R runSync(R failure, QString *err, std::function<R(QString *)> job, bool listing = false);
    // A job on a window of a program started here (the window of the worker's last
    // element listing when none is given); `tool` names input for the locked-session
    // policy, null for reading.
    template <class R>
    R onOwnWindow(const char *tool, std::optional<quint64> hwnd, R failure, QString *err,
                  std::function<R(QString *)> act);

    DesktopWorkerThread *worker = nullptr;
    QObject *context = nullptr;
    vdesk::DeskHandle desk = nullptr;
    QString m_deskName;
    QDateTime m_startedAt;
    QList<quint64> launched;
    bool running = false;
    bool m_lost = false; // the mode stopped by itself: its server ended
    bool m_forAi = false;  // an AI client started the running desktop
    bool m_killed = false; // the kill switch ended the last one
    vdesk::ServerEnd m_lostEnd;
    QTimer *m_serverWatch = nullptr;
    std::shared_ptr<boundedcall::StuckKeys> m_stuck;
};

} // namespace vorpix
