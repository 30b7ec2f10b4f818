// The listener every local socket of the program goes through: connections bounded in
// number (the oldest one nobody waits on makes room) and in idle time, and a socket
// that stays when the process runs out of descriptors.

#include "base/locallistener.h"
#include "rawlocalsocket.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocalSocket>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vorpix;

namespace {

int openDescriptors()
{
    int n = 0;
    if (DIR *d = ::opendir("/proc/self/fd")) {
        while (const dirent *e = ::readdir(d))
            n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n;
}

// What a raw connection has received so far (kept across looks), and whether its
// other end has closed it after that.
struct Received {
    QByteArray bytes;
    bool closed = false;
};
Received receivedOn(int fd)
{
    static QHash<int, Received> seen;
    Received &r = seen[fd];
    char buffer[256];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            r.bytes.append(buffer, int(n));
            continue;
        }
        r.closed = r.closed || n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        return r;
    }
}

} // namespace

class TestLocalListener : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{QStringLiteral("/tmp/vxll-XXXXXX")};

    QString socketPath(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private Q_SLOTS:
    // Never more connections than the bound: a new one takes the place of the oldest
    // one nobody holds open; when every one is held, the new one is closed at once.
    void connectionsAreBoundedInNumber()
    {
        LocalListener::Limits limits;
        limits.maxConnections = 3;
        LocalListener listener(QStringLiteral("Test"), limits);
        QVERIFY(listener.listen(socketPath("count")));
        QList<QPointer<QLocalSocket>> served;
        connect(&listener, &LocalListener::newConnection, this, [&](QLocalSocket *s) { served.append(s); });

        std::vector<int> clients;
        for (int i = 0; i < 3; ++i) {
            clients.push_back(test::connectRawLocal(listener.path()));
            QVERIFY(clients.back() >= 0);
            QTRY_COMPARE(served.size(), i + 1);
        }
        // The first one is waited on; the second is the oldest nobody holds.
        LocalListener::holdOpen(served[0], true);
        for (int i = 3; i < 6; ++i) {
            clients.push_back(test::connectRawLocal(listener.path()));
            QTRY_COMPARE(served.size(), i + 1);
            QVERIFY(listener.connectionCount() <= 3);
        }
        QCOMPARE(listener.connectionCount(), 3);
        QTRY_VERIFY(test::closedByPeer(clients[1]) && test::closedByPeer(clients[2]) && test::closedByPeer(clients[3]));
        QVERIFY(!test::closedByPeer(clients[0]));
        QVERIFY(!test::closedByPeer(clients[4]) && !test::closedByPeer(clients[5]));

        // All held: the next one is refused, the held ones stay.
        LocalListener::holdOpen(served[4], true);
        LocalListener::holdOpen(served[5], true);
        clients.push_back(test::connectRawLocal(listener.path()));
        QTRY_VERIFY(test::closedByPeer(clients.back()));
        QCOMPARE(served.size(), 6);
        QCOMPARE(listener.connectionCount(), 3);
        for (const int held : {0, 4, 5})
            QVERIFY(!test::closedByPeer(clients[size_t(held)]));
        for (const int fd : clients)
            ::close(fd);
    }

    // A connection that has begun a request (it sent bytes, read or not, and has no
    // answer yet) never makes room for a new one: the oldest one with nothing begun
    // does, and when every one has begun, the new one is turned away. Whoever is
    // closed for the bound is told the busy line first; a connection that got its
    // answer may make room again.
    void turnedAwayConnectionsAreToldSo()
    {
        LocalListener::Limits limits;
        limits.maxConnections = 3;
        limits.busyLine = "busy\n";
        LocalListener listener(QStringLiteral("Test"), limits);
        QVERIFY(listener.listen(socketPath("busy")));
        QList<QPointer<QLocalSocket>> served;
        connect(&listener, &LocalListener::newConnection, this, [&](QLocalSocket *s) { served.append(s); });
        std::vector<int> clients;
        const auto connectOne = [&](const char *sends) {
            const int fd = test::connectRawLocal(listener.path());
            if (fd >= 0 && *sends)
                (void)::send(fd, sends, std::strlen(sends), MSG_NOSIGNAL);
            clients.push_back(fd);
            return fd >= 0;
        };
        auto toldBusy = [](int fd) {
            const Received r = receivedOn(fd);
            return r.bytes.endsWith("busy\n") && r.closed;
        };
        // A request begun with half a line, a silent one, a whole line.
        QVERIFY(connectOne("{\"name\":"));
        QTRY_COMPARE(served.size(), 1);
        QVERIFY(connectOne(""));
        QTRY_COMPARE(served.size(), 2);
        QVERIFY(connectOne("x\n"));
        QTRY_COMPARE(served.size(), 3);
        QVERIFY(connectOne(""));
        QTRY_COMPARE(served.size(), 4);
        QTRY_VERIFY(toldBusy(clients[1]));
        QVERIFY(!receivedOn(clients[0]).closed && !receivedOn(clients[2]).closed);
        // The new silent one is the next to make room.
        QVERIFY(connectOne(""));
        QTRY_COMPARE(served.size(), 5);
        QTRY_VERIFY(toldBusy(clients[3]));
        // Every one has begun: the next is turned away, told so, and the others stay.
        QVERIFY(::send(clients[4], "y", 1, MSG_NOSIGNAL) == 1);
        QTRY_VERIFY(served[4] && served[4]->bytesAvailable() > 0);
        QVERIFY(connectOne(""));
        QTRY_VERIFY(toldBusy(clients[5]));
        QCOMPARE(served.size(), 5);
        for (const int begun : {0, 2, 4})
            QVERIFY(!receivedOn(clients[size_t(begun)]).closed);
        // Read and answered, the first one waits with nothing begun again.
        served[0]->readAll();
        served[0]->write("ok\n");
        served[0]->flush();
        QTRY_COMPARE(receivedOn(clients[0]).bytes, QByteArray("ok\n"));
        QVERIFY(connectOne(""));
        QTRY_COMPARE(served.size(), 6);
        QTRY_VERIFY(toldBusy(clients[0]));
        QCOMPARE(listener.connectionCount(), 3);
        for (const int fd : clients)
            ::close(fd);
    }

    // A connection that sends nothing is closed after the idle time; one that is held
    // open (its request runs) or keeps talking is not.
    void idleConnectionsAreClosed()
    {
        LocalListener::Limits limits;
        limits.idleMs = 300;
        LocalListener listener(QStringLiteral("Test"), limits);
        QVERIFY(listener.listen(socketPath("idle")));
        QList<QPointer<QLocalSocket>> served;
        connect(&listener, &LocalListener::newConnection, this, [&](QLocalSocket *s) {
            served.append(s);
            connect(s, &QLocalSocket::readyRead, s, [s] { s->readAll(); });
        });
        const int idle = test::connectRawLocal(listener.path());
        const int held = test::connectRawLocal(listener.path());
        const int talking = test::connectRawLocal(listener.path());
        QTRY_COMPARE(served.size(), 3);
        LocalListener::holdOpen(served[1], true);
        QElapsedTimer clock;
        clock.start();
        while (!test::closedByPeer(idle) && clock.elapsed() < test::scaledMs(5000)) {
            QVERIFY(::send(talking, "x", 1, MSG_NOSIGNAL) == 1);
            QTest::qWait(50);
        }
        QVERIFY2(test::closedByPeer(idle), "an idle connection stayed open");
        QVERIFY(clock.elapsed() >= 250);
        QVERIFY(LocalListener::closedHere(served[0]) || served[0].isNull());
        for (int i = 0; i < 12; ++i) { // well past the idle time
            QVERIFY(::send(talking, "x", 1, MSG_NOSIGNAL) == 1);
            QTest::qWait(50);
        }
        QVERIFY(!test::closedByPeer(held));
        QVERIFY(!test::closedByPeer(talking));
        QCOMPARE(listener.connectionCount(), 2);
        for (const int fd : {idle, held, talking})
            ::close(fd);
    }

    // With every descriptor of the process taken, the connections waiting are taken and
    // closed, and the socket stays: once descriptors are free again, a new connection is
    // served as before.
    void theSocketStaysWhenDescriptorsRunOut()
    {
        LocalListener listener(QStringLiteral("Test"), {});
        QVERIFY(listener.listen(socketPath("full")));
        QCOMPARE(LocalListener::spareDescriptorsForTesting(), 1);
        int served = 0;
        connect(&listener, &LocalListener::newConnection, this, [&] { ++served; });

        rlimit saved{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &saved); });
        rlimit tight = saved;
        tight.rlim_cur = rlim_t(openDescriptors() + 40);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &tight) == 0);
        // Clients until the process has no descriptor left, all waiting in the queue.
        std::vector<int> clients;
        for (int fd; clients.size() < 200 && (fd = test::connectRawLocal(listener.path())) >= 0;)
            clients.push_back(fd);
        QVERIFY(clients.size() < 200);
        // More than the process can take wait in the queue; each wakes the listener.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
        QVERIFY(listener.isListening());
        QVERIFY(QFile::exists(listener.path()));
        // Those the listener could not keep are closed, not left hanging.
        int closed = 0;
        for (const int fd : clients)
            closed += test::closedByPeer(fd);
        QVERIFY2(closed > 0, qPrintable(QStringLiteral("%1 clients, %2 served").arg(clients.size()).arg(served)));

        for (const int fd : clients)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved);
        QTRY_COMPARE(LocalListener::spareDescriptorsForTesting(), 1);
        const int before = served;
        QLocalSocket fresh;
        fresh.connectToServer(listener.path());
        QVERIFY(fresh.waitForConnected(test::scaledMs(2000)));
        QTRY_COMPARE(served, before + 1);
    }

    // Closing removes the socket file only when it is still the one this listener bound.
    void closeRemovesOnlyItsOwnFile()
    {
        const QString path = socketPath("own");
        {
            LocalListener listener(QStringLiteral("Test"), {});
            QVERIFY(listener.listen(path));
            QString error;
            LocalListener second(QStringLiteral("Test"), {});
            QVERIFY(!second.listen(path, &error));
            QVERIFY(second.addressInUse());
        }
        QVERIFY(!QFile::exists(path));
        LocalListener first(QStringLiteral("Test"), {});
        QVERIFY(first.listen(path));
        QVERIFY(QFile::remove(path));
        LocalListener other(QStringLiteral("Test"), {});
        QVERIFY(other.listen(path));
        first.close();
        QVERIFY(QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestLocalListener)
#include "tst_locallistener.moc"
