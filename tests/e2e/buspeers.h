#pragma once

// Programs on a D-Bus bus that the program listens to, played by the door tests: each
// holds a connection of its own, may own a well-known name (the desktop portal, the
// login manager, the tray's StatusNotifierWatcher), answers method calls with what
// it is told, and sends signals from a thread of its own at any rate. The login
// manager lives on the system bus, which a test replaces with a bus of its own
// (PrivateBus, given to the program as DBUS_SYSTEM_BUS_ADDRESS).

#include "testsupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace vorpix::test {

// A message bus of the test's own (dbus-daemon with the session bus's rules).
class PrivateBus {
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                       QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1"),
                                                       QStringLiteral("--address=unix:tmpdir=/tmp")});
        (void)QTest::qWaitFor(
            [&] {
                m_daemon.waitForReadyRead(20);
                m_address += QString::fromUtf8(m_daemon.readAllStandardOutput());
                return m_address.contains(u'\n') || m_daemon.state() == QProcess::NotRunning;
            },
            scaledMs(10000));
        m_address = m_address.trimmed();
    }
    ~PrivateBus()
    {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
    }
    // Its address; empty when it did not start.
    QString address() const { return m_daemon.state() == QProcess::Running ? m_address : QString(); }

private:
    QProcess m_daemon;
    QString m_address;
};

// One peer: its connection, the name it owns, the calls it answers and the signals it sends.
class BusPeer : public QDBusVirtualObject {
public:
    // What a method call is answered with: its reply's arguments, or nullopt for "not
    // known here" (an error reply). Called on the connection's thread.
    using Answer = std::function<std::optional<QVariantList>(const QDBusMessage &)>;

    // A peer on the bus at `address` (empty: the session bus of this test).
    explicit BusPeer(const QString &connectionName, const QString &address = {})
        : m_name(connectionName)
    {
        const QString at = address.isEmpty() ? QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")) : address;
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(at, connectionName));
        // Calls are answered on a thread of the peer's own: the test's thread may wait
        // on the program meanwhile (which may be waiting on this peer).
        m_serving.setObjectName(connectionName);
        m_serving.start();
        moveToThread(&m_serving);
    }
    ~BusPeer() override
    {
        stop();
        if (!m_objectPath.isEmpty())
            m_bus->unregisterObject(m_objectPath);
        m_serving.quit();
        m_serving.wait();
        m_bus.reset();
        QDBusConnection::disconnectFromBus(m_name);
    }
    bool connected() const { return m_bus->isConnected(); }
    QDBusConnection &bus() { return *m_bus; }

    bool own(const QString &service) { return m_bus->registerService(service); }
    bool disown(const QString &service) { return m_bus->unregisterService(service); }
    // Answers calls on `path` and the paths below it; `interfaces` is what an
    // introspection of them is told (<interface> elements).
    bool serve(const QString &path, Answer answer, const QString &interfaces = {})
    {
        m_answer = std::move(answer);
        m_interfaces = interfaces;
        m_objectPath = path;
        return m_bus->registerVirtualObject(path, this, QDBusConnection::SubPath);
    }
    // How often `member` was called so far, and when it was last (ms of the steady
    // clock, 0 for never).
    int calls(const QString &member) const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls.value(member);
    }
    qint64 lastCallMs(const QString &member) const
    {
        QMutexLocker lock(&m_mutex);
        return m_lastCall.value(member);
    }
    static qint64 nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Sends what `next(i)` makes (an invalid message ends the flood early) for
    // `seconds`, `perSecond` a second (0: as fast as the bus takes them), from a
    // thread of its own; `last` is sent once at the end when valid.
    void flood(int perSecond, double seconds, std::function<QDBusMessage(int)> next, QDBusMessage last = {})
    {
        stop();
        m_stop = false;
        m_done = false;
        m_thread = std::thread([this, perSecond, seconds, next = std::move(next), last] {
            QElapsedTimer clock;
            clock.start();
            const qint64 endMs = qint64(seconds * 1000);
            for (int i = 0; !m_stop && clock.elapsed() < endMs; ++i) {
                const QDBusMessage m = next(i);
                if (m.type() == QDBusMessage::InvalidMessage)
                    break;
                m_bus->send(m);
                ++m_sent;
                if (perSecond > 0) {
                    const qint64 due = qint64(i + 1) * 1000 / perSecond;
                    while (!m_stop && clock.elapsed() < std::min(due, endMs))
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            }
            if (last.type() != QDBusMessage::InvalidMessage) {
                m_bus->send(last);
                ++m_sent;
            }
            m_done = true;
        });
    }
    bool done() const { return m_done.load(); }
    int sent() const { return m_sent.load(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    QString introspect(const QString &) const override { return m_interfaces; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        {
            QMutexLocker lock(&m_mutex);
            ++m_calls[message.member()];
            m_lastCall[message.member()] = nowMs();
        }
        const std::optional<QVariantList> reply = m_answer ? m_answer(message) : std::nullopt;
        if (!reply)
            return false;
        connection.send(message.createReply(*reply));
        return true;
    }

private:
    QString m_name;
    QThread m_serving;
    std::unique_ptr<QDBusConnection> m_bus;
    QString m_objectPath;
    Answer m_answer;
    QString m_interfaces;
    mutable QMutex m_mutex;
    QHash<QString, int> m_calls;
    QHash<QString, qint64> m_lastCall;
    std::thread m_thread;
    std::atomic<bool> m_stop{false}, m_done{true};
    std::atomic<int> m_sent{0};
};

// The desktop portal's colour-scheme change: `value` 1 dark, 2 light (a well-formed one).
inline QDBusMessage colourSchemeChange(const QVariant &value)
{
    QDBusMessage m = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                QStringLiteral("org.freedesktop.portal.Settings"),
                                                QStringLiteral("SettingChanged"));
    m << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme") << QVariant::fromValue(QDBusVariant(value));
    return m;
}

} // namespace vorpix::test
