// The session watcher against a stand-in systemd-logind on a private D-Bus bus: lock
// state, lock and wake events, the test override and local-socket peers.
#include "platform/session.h"
#include "testsupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace vorpix;

namespace {

constexpr auto kSessionPath = "/org/freedesktop/login1/session/_37";

class FakeSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool LockedHint READ lockedHint)
    Q_PROPERTY(bool Active READ active)
    Q_PROPERTY(bool Remote READ remote)
    Q_PROPERTY(QString Id READ id)
public:
    std::atomic<bool> locked{false}, isActive{true}, isRemote{false};
    bool lockedHint() const { return locked; }
    bool active() const { return isActive; }
    bool remote() const { return isRemote; }
    QString id() const { return QStringLiteral("37"); }
};

class FakeManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public Q_SLOTS:
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(QLatin1String(kSessionPath)); }
    QDBusObjectPath GetSession(const QString &) { return QDBusObjectPath(QLatin1String(kSessionPath)); }
};

} // namespace

class TestSession : public QObject {
    Q_OBJECT
private:
    QProcess m_bus;
    QThread m_serviceThread;
    FakeSession *m_session = nullptr;
    FakeManager *m_manager = nullptr;
    QStringList m_events;

    QDBusConnection service() { return QDBusConnection(QStringLiteral("fake-logind")); }

    void propertiesChanged(const QVariantMap &changed)
    {
        QDBusMessage m = QDBusMessage::createSignal(QLatin1String(kSessionPath), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("PropertiesChanged"));
        m << QStringLiteral("org.freedesktop.login1.Session") << changed << QStringList();
        service().send(m);
    }
    void signal(const char *path, const char *interface, const char *name, const QVariantList &args = {})
    {
        QDBusMessage m = QDBusMessage::createSignal(QLatin1String(path), QLatin1String(interface), QLatin1String(name));
        m.setArguments(args);
        service().send(m);
    }
    void sessionSignal(const char *name) { signal(kSessionPath, "org.freedesktop.login1.Session", name); }
    void prepareForSleep(bool start)
    {
        signal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {start});
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address")});
        QVERIFY(m_bus.waitForReadyRead(test::scaledMs(5000)));
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // The program asks the system bus: here it is the private one.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("fake-logind"));
        QVERIFY(bus.isConnected());
        m_serviceThread.start();
        m_session = new FakeSession;
        m_manager = new FakeManager;
        m_session->moveToThread(&m_serviceThread);
        m_manager->moveToThread(&m_serviceThread);
        const auto flags = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
        QVERIFY(bus.registerObject(QLatin1String(kSessionPath), m_session, flags));
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/login1"), m_manager, flags));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.login1")));
    }

    void cleanupTestCase()
    {
        platform::resetSessionWatcherForTesting();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
        m_serviceThread.quit();
        m_serviceThread.wait();
        delete m_session;
        delete m_manager;
        m_bus.kill();
        m_bus.waitForFinished(test::scaledMs(30000));
    }

    void init()
    {
        platform::resetSessionWatcherForTesting();
        platform::clearSessionLockOverrideForTesting();
        m_session->locked = false;
        m_session->isActive = true;
        m_events.clear();
    }

    void lockStateFromLogind()
    {
        QCOMPARE(platform::sessionLockState(), platform::SessionLockState::Unlocked);
        QCOMPARE(platform::sessionLockStateText(), QStringLiteral("unlocked"));
        m_session->locked = true;
        QVERIFY(platform::isSessionLocked());
        QCOMPARE(platform::sessionLockStateText(), QStringLiteral("locked"));
    }

    void overrideWinsForEveryThread()
    {
        m_session->locked = true;
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
        QVERIFY(!platform::isSessionLocked());
        bool elsewhere = true;
        QThread *t = QThread::create([&elsewhere] { elsewhere = platform::isSessionLocked(); });
        t->start();
        t->wait();
        delete t;
        QVERIFY(!elsewhere);
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Locked);
        m_session->locked = false;
        QVERIFY(platform::isSessionLocked());
        platform::clearSessionLockOverrideForTesting();
        QVERIFY(!platform::isSessionLocked());
    }

    void lockAndWakeEvents()
    {
        QVERIFY(platform::installSessionWakeWatcher([this](const QString &e) { m_events << QStringLiteral("wake ") + e; }));
        QVERIFY(!platform::installSessionWakeWatcher([this](const QString &) { m_events << QStringLiteral("second"); }));
        platform::setSessionLockListener([this](bool locked) { m_events << QStringLiteral("lock %1").arg(locked); });

        // The watcher subscribes to the bus asynchronously: a signal sent before its
        // match rule is in place is lost, so the first one is sent again until it is
        // heard. A repeated lock is the same transition and reported once.
        for (int attempt = 0; attempt < 20 && m_events.isEmpty(); ++attempt) {
            sessionSignal("Lock");
            QTest::qWaitFor([this] { return !m_events.isEmpty(); }, test::scaledMs(500));
        }
        QTRY_COMPARE(m_events, QStringList{QStringLiteral("lock 1")});
        // The locker then sets the hint: the same transition, reported once.
        m_session->locked = true;
        propertiesChanged({{QStringLiteral("LockedHint"), true}});
        // Unlocking: the lock listener first, then the wake callback. The bus delivers
        // in order, so a second "lock 1" from the hint would show up before these.
        sessionSignal("Unlock");
        QTRY_COMPARE(m_events.size(), 3);
        QCOMPARE(m_events, (QStringList{QStringLiteral("lock 1"), QStringLiteral("lock 0"), QStringLiteral("wake session unlock")}));

        m_events.clear();
        prepareForSleep(true);
        prepareForSleep(false);
        QTRY_COMPARE(m_events, QStringList{QStringLiteral("wake resume from sleep")});

        m_events.clear();
        propertiesChanged({{QStringLiteral("Active"), false}});
        propertiesChanged({{QStringLiteral("Active"), true}});
        QTRY_COMPARE(m_events, QStringList{QStringLiteral("wake console connect")});

        // A locker that only sets the hint is heard as well.
        m_events.clear();
        propertiesChanged({{QStringLiteral("LockedHint"), true}});
        propertiesChanged({{QStringLiteral("LockedHint"), false}});
        QTRY_COMPARE(m_events, (QStringList{QStringLiteral("lock 1"), QStringLiteral("lock 0"),
                                            QStringLiteral("wake session unlock")}));
    }

    // Signals arrive at whatever rate the bus delivers them: the program hears them
    // together, at most twice a second, in order and each change once, and the lock
    // state it reports is the last one heard, without asking the bus.
    void aFloodOfSessionSignalsIsCoalesced()
    {
        QVERIFY(platform::installSessionWakeWatcher([this](const QString &e) { m_events << QStringLiteral("wake ") + e; }));
        platform::setSessionLockListener([this](bool locked) { m_events << QStringLiteral("lock %1").arg(locked); });
        for (int attempt = 0; attempt < 20 && m_events.isEmpty(); ++attempt) {
            prepareForSleep(false);
            QTest::qWaitFor([this] { return !m_events.isEmpty(); }, 500);
        }
        QTRY_VERIFY(!m_events.isEmpty());
        m_events.clear();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 2000; ++i)
            prepareForSleep(false);
        for (int i = 0; i < 1000; ++i) {
            sessionSignal("Lock");
            sessionSignal("Unlock");
        }
        m_session->locked = false;
        // The flood ends on an unlock: its two events are the last to come.
        const QStringList last{QStringLiteral("lock 0"), QStringLiteral("wake session unlock")};
        QTRY_VERIFY2_WITH_TIMEOUT(m_events.size() >= 2 && m_events.mid(m_events.size() - 2) == last,
                                  qPrintable(m_events.join(u',')), test::scaledMs(20000));
        const qint64 rounds = 2 * (clock.elapsed() / 1000 + 1) + 1;
        QVERIFY2(m_events.size() <= 8 * rounds, qPrintable(m_events.join(u',')));
        QVERIFY2(m_events.count(QStringLiteral("wake resume from sleep")) <= rounds, qPrintable(m_events.join(u',')));
        // Asked of the watcher: a logind that now says otherwise is not asked.
        m_session->locked = true;
        QCOMPARE(platform::sessionLockState(), platform::SessionLockState::Unlocked);
    }

    void peerOfALocalSocket()
    {
        QLocalServer server;
        QVERIFY(server.listen(QStringLiteral("vorpix-session-test-%1").arg(QCoreApplication::applicationPid())));
        QLocalSocket client;
        client.connectToServer(server.fullServerName());
        QVERIFY(server.waitForNewConnection(test::scaledMs(2000)));
        QLocalSocket *accepted = server.nextPendingConnection();
        QVERIFY(accepted);
        const platform::LocalSocketPeer peer = platform::localSocketPeer(accepted->socketDescriptor());
        QVERIFY(peer.ok);
        QCOMPARE(peer.processId, quint32(QCoreApplication::applicationPid()));
        QCOMPARE(peer.sessionId, platform::currentSessionId());
        const QString audit = QString::fromLatin1(test::readFile(QStringLiteral("/proc/self/sessionid")));
        if (audit.isEmpty() || audit == QLatin1String("4294967295"))
            QCOMPARE(peer.sessionId, 37u); // from logind
        const platform::LocalSocketPeer none = platform::localSocketPeer(-1);
        QVERIFY(!none.ok);
        QCOMPARE(none.processId, 0u);
        QCOMPARE(none.sessionId, 0xFFFFFFFFu);
    }

    void withoutLogindTheStateIsUnknown()
    {
        QVERIFY(service().unregisterService(QStringLiteral("org.freedesktop.login1")));
        platform::resetSessionWatcherForTesting();
        QCOMPARE(platform::sessionLockState(), platform::SessionLockState::Unknown);
        QVERIFY(!platform::isSessionLocked());
        QVERIFY(platform::sessionLockStateText().startsWith(QStringLiteral("unknown (logind query error ")));
        QVERIFY(service().registerService(QStringLiteral("org.freedesktop.login1")));
    }
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
