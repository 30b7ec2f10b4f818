// Session lock state and wake events from systemd-logind over D-Bus; the peer of a
// local socket from the kernel (SO_PEERCRED).
#include "platform/session.h"

#include "base/localsockets.h"
#include "base/logger.h"
#include "platform/linux/busgate.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>

#include <unistd.h>

#include <atomic>

namespace vorpix::platform {

namespace {

constexpr auto kService = "org.freedesktop.login1";
constexpr auto kManagerPath = "/org/freedesktop/login1";
constexpr auto kManager = "org.freedesktop.login1.Manager";
constexpr auto kSession = "org.freedesktop.login1.Session";
constexpr auto kProperties = "org.freedesktop.DBus.Properties";
constexpr int kTimeoutMs = 500;

// How often the session's events reach the program at most: the events that came in
// between follow together, in order.
constexpr int kEventIntervalMs = 500;
constexpr int kMaxPendingEvents = 8;

std::atomic<int> g_override{-1};
thread_local int t_lastError = 0;

QMutex g_mutex;
std::function<void(const QString &)> g_onWake;
std::function<void(bool)> g_onLockChanged;
std::atomic<QObject *> g_watcher{nullptr};
// The lock state as the watcher hears it (-1 until it knows): asked of nobody.
std::atomic<int> g_watchedLock{-1};
QString g_sessionPath; // cached once found
// Events heard and not yet handed to the program: "lock 0", "lock 1" or a wake event.
QStringList g_pendingEvents;

QDBusConnection systemBus()
{
    return QDBusConnection::systemBus();
}

// The logind object of a process's session; empty with the D-Bus error code.
QString sessionPathOf(quint32 pid, int *error)
{
    QDBusConnection bus = systemBus();
    if (!bus.isConnected()) {
        *error = int(QDBusError::Disconnected);
        return {};
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kManagerPath),
                                                       QLatin1String(kManager), QStringLiteral("GetSessionByPID"));
    call << pid;
    QDBusReply<QDBusObjectPath> reply = bus.call(call, QDBus::Block, kTimeoutMs);
    if (reply.isValid())
        return reply.value().path();
    // A process outside any session (started from a service manager) asks by name.
    const QString id = qEnvironmentVariable("XDG_SESSION_ID", QStringLiteral("auto"));
    QDBusMessage byName = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kManagerPath),
                                                         QLatin1String(kManager), QStringLiteral("GetSession"));
    byName << id;
    QDBusReply<QDBusObjectPath> second = bus.call(byName, QDBus::Block, kTimeoutMs);
    if (second.isValid())
        return second.value().path();
    *error = int(second.error().type());
    return {};
}

QString ownSessionPath(int *error)
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_sessionPath.isEmpty())
            return g_sessionPath;
    }
    const QString path = sessionPathOf(quint32(::getpid()), error);
    QMutexLocker lock(&g_mutex);
    if (!path.isEmpty())
        g_sessionPath = path;
    return path;
}

QVariant sessionProperty(const QString &path, const char *name, int *error)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), path, QLatin1String(kProperties),
                                                       QStringLiteral("Get"));
    call << QLatin1String(kSession) << QLatin1String(name);
    QDBusReply<QDBusVariant> reply = systemBus().call(call, QDBus::Block, kTimeoutMs);
    if (!reply.isValid()) {
        *error = int(reply.error().type());
        return {};
    }
    return reply.value().variant();
}

// Hands what waits to the program's callbacks, on the GUI thread.
void handOverEvents()
{
    QStringList events;
    std::function<void(const QString &)> onWake;
    std::function<void(bool)> onLock;
    {
        QMutexLocker lock(&g_mutex);
        events.swap(g_pendingEvents);
        onWake = g_onWake;
        onLock = g_onLockChanged;
    }
    for (const QString &e : std::as_const(events)) {
        if (e.startsWith(QLatin1String("lock "))) {
            if (onLock)
                onLock(e.endsWith(QLatin1Char('1')));
        } else if (onWake) {
            onWake(e);
        }
    }
}

// An event heard on the bus thread, queued for the program.
void queueEvent(const QString &event)
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_pendingEvents.isEmpty() && g_pendingEvents.constLast() == event)
            return;
        g_pendingEvents.append(event);
        while (g_pendingEvents.size() > kMaxPendingEvents)
            g_pendingEvents.removeFirst();
    }
    busgate::post(QStringLiteral("session events"), kEventIntervalMs, handOverEvents);
}

void fireWake(const char *event)
{
    queueEvent(QString::fromLatin1(event));
}

void fireLock(bool locked)
{
    queueEvent(locked ? QStringLiteral("lock 1") : QStringLiteral("lock 0"));
}

// Receives logind's signals on the bus thread, never on the GUI thread.
class Watcher : public QObject {
    Q_OBJECT
public:
    bool lockedKnown = false;
    bool locked = false;
    bool active = true;
    bool remote = false;

    bool current() const { return g_watcher.load() == this; }

public Q_SLOTS:
    // Connects to the session's signals and reads its state, on the bus thread.
    void listen();
    void prepareForSleep(bool start)
    {
        if (!start && current())
            fireWake("resume from sleep");
    }
    void lock() { lockChanged(true); }
    void unlock() { lockChanged(false); }
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        if (interface != QLatin1String(kSession) || !current())
            return;
        if (changed.contains(QStringLiteral("Remote")))
            remote = changed.value(QStringLiteral("Remote")).toBool();
        if (changed.contains(QStringLiteral("LockedHint")))
            lockChanged(changed.value(QStringLiteral("LockedHint")).toBool());
        if (changed.contains(QStringLiteral("Active"))) {
            const bool nowActive = changed.value(QStringLiteral("Active")).toBool();
            if (nowActive && !active)
                fireWake(remote ? "remote connect" : "console connect");
            active = nowActive;
        }
    }
    void displayChanged()
    {
        if (current())
            fireWake("display settings changed");
    }
    void watchScreen(QScreen *screen)
    {
        connect(screen, &QScreen::geometryChanged, this, &Watcher::displayChanged);
    }

private:
    // The Lock/Unlock signals and the LockedHint property both report a change:
    // each transition is passed on once.
    void lockChanged(bool nowLocked)
    {
        if (!current() || (lockedKnown && nowLocked == locked))
            return;
        lockedKnown = true;
        locked = nowLocked;
        g_watchedLock = nowLocked ? 1 : 0;
        fireLock(nowLocked);
        if (!nowLocked)
            fireWake("session unlock");
    }
};

quint32 auditSessionOf(quint32 pid)
{
    QFile f(QStringLiteral("/proc/%1/sessionid").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0xFFFFFFFF;
    bool ok = false;
    const quint32 id = f.readAll().trimmed().toUInt(&ok);
    return ok ? id : 0xFFFFFFFF; // 4294967295 is the kernel's own "none"
}

// The audit session of the process when the kernel keeps one, else its logind
// session (a numeric id as is, another id as a stable number).
quint32 sessionIdOf(quint32 pid)
{
    const quint32 audit = auditSessionOf(pid);
    if (audit != 0xFFFFFFFF)
        return audit;
    int error = 0;
    const QString path = sessionPathOf(pid, &error);
    if (path.isEmpty())
        return 0xFFFFFFFF;
    const QString id = sessionProperty(path, "Id", &error).toString();
    if (id.isEmpty())
        return 0xFFFFFFFF;
    bool numeric = false;
    const quint32 n = id.toUInt(&numeric);
    return numeric ? n : quint32(qHash(id) & 0x7fffffff);
}

} // namespace

void Watcher::listen()
{
    if (!current())
        return;
    QDBusConnection bus = systemBus();
    bool sessionNotify = false;
    if (bus.isConnected()) {
        int error = 0;
        const QString path = ownSessionPath(&error);
        bus.connect(QLatin1String(kService), QLatin1String(kManagerPath), QLatin1String(kManager),
                    QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
        if (!path.isEmpty()) {
            sessionNotify = bus.connect(QLatin1String(kService), path, QLatin1String(kSession), QStringLiteral("Lock"),
                                        this, SLOT(lock()))
                            && bus.connect(QLatin1String(kService), path, QLatin1String(kSession),
                                           QStringLiteral("Unlock"), this, SLOT(unlock()))
                            && bus.connect(QLatin1String(kService), path, QLatin1String(kProperties),
                                           QStringLiteral("PropertiesChanged"), this,
                                           SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
            const QVariant hint = sessionProperty(path, "LockedHint", &error);
            if (hint.isValid() && !lockedKnown) {
                locked = hint.toBool();
                lockedKnown = true;
                g_watchedLock = locked ? 1 : 0;
            }
            active = sessionProperty(path, "Active", &error).toBool();
            remote = sessionProperty(path, "Remote", &error).toBool();
        }
    }
    qCInfo(vpService).noquote() << "Session wake watcher listening · session notify ="
                                << (sessionNotify ? "true" : "false");
}

bool installSessionWakeWatcher(std::function<void(const QString &)> onWake)
{
    if (g_watcher.load())
        return false;
    auto *watcher = new Watcher;
    {
        QMutexLocker lock(&g_mutex);
        g_onWake = std::move(onWake);
        g_pendingEvents.clear();
    }
    g_watchedLock = -1;
    g_watcher = watcher;
    // The bus is asked and heard on the bus thread: logind's answers and signals never
    // wait on, or queue up for, the GUI thread.
    watcher->moveToThread(busgate::thread());
    QMetaObject::invokeMethod(watcher, &Watcher::listen, Qt::QueuedConnection);
    bool displayNotify = false;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        for (QScreen *s : QGuiApplication::screens())
            watcher->watchScreen(s);
        QObject::connect(qGuiApp, &QGuiApplication::screenAdded, watcher, [watcher](QScreen *s) {
            watcher->watchScreen(s);
            watcher->displayChanged();
        });
        QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, watcher, &Watcher::displayChanged);
        displayNotify = true;
    }
    qCInfo(vpService).noquote() << "Session wake watcher installed · display notify ="
                                << (displayNotify ? "true" : "false");
    return true;
}

void setSessionLockListener(std::function<void(bool)> onLockChanged)
{
    QMutexLocker lock(&g_mutex);
    g_onLockChanged = std::move(onLockChanged);
}

SessionLockState sessionLockState()
{
    const int pinned = g_override.load();
    if (pinned >= 0)
        return pinned == 1 ? SessionLockState::Locked : SessionLockState::Unlocked;
    // The watcher keeps the state as logind reports it: nothing to ask then.
    const int watched = g_watchedLock.load();
    if (watched >= 0) {
        t_lastError = 0;
        return watched == 1 ? SessionLockState::Locked : SessionLockState::Unlocked;
    }
    int error = 0;
    const QString path = ownSessionPath(&error);
    if (path.isEmpty()) {
        t_lastError = error;
        return SessionLockState::Unknown;
    }
    const QVariant hint = sessionProperty(path, "LockedHint", &error);
    if (!hint.isValid()) {
        t_lastError = error;
        return SessionLockState::Unknown;
    }
    t_lastError = 0;
    return hint.toBool() ? SessionLockState::Locked : SessionLockState::Unlocked;
}

bool isSessionLocked()
{
    return sessionLockState() == SessionLockState::Locked;
}

QString sessionLockStateText()
{
    switch (sessionLockState()) {
    case SessionLockState::Locked: return QStringLiteral("locked");
    case SessionLockState::Unlocked: return QStringLiteral("unlocked");
    case SessionLockState::Unknown: break;
    }
    return QStringLiteral("unknown (logind query error %1)").arg(t_lastError);
}

void setSessionLockOverrideForTesting(SessionLockState state)
{
    g_override.store(state == SessionLockState::Locked ? 1 : state == SessionLockState::Unlocked ? 0 : -1);
}

void clearSessionLockOverrideForTesting()
{
    g_override.store(-1);
}

quint32 currentSessionId()
{
    return sessionIdOf(quint32(::getpid()));
}

LocalSocketPeer localSocketPeer(qintptr socketDescriptor)
{
    LocalSocketPeer peer;
    if (socketDescriptor == 0)
        return peer;
    localsockets::PeerCredentials cred;
    if (!localsockets::peerCredentials(socketDescriptor, &cred) || cred.pid <= 0)
        return peer;
    peer.processId = quint32(cred.pid);
    peer.sessionId = sessionIdOf(peer.processId);
    peer.ok = peer.sessionId != 0xFFFFFFFF;
    return peer;
}

void resetSessionWatcherForTesting()
{
    // The watcher lives on the bus thread and goes there; until then it is no longer
    // the current one and passes nothing on.
    if (QObject *old = g_watcher.exchange(nullptr))
        QMetaObject::invokeMethod(old, &QObject::deleteLater, Qt::QueuedConnection);
    g_watchedLock = -1;
    QMutexLocker lock(&g_mutex);
    g_onWake = nullptr;
    g_onLockChanged = nullptr;
    g_sessionPath.clear();
    g_pendingEvents.clear();
}

} // namespace vorpix::platform

#include "session_logind.moc"
