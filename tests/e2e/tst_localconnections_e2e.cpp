// The program's local sockets under a flood of idle connections, from outside: the
// real program started with the usual soft limit of 1,024 descriptors, then more than
// a thousand raw connections to each of its sockets (the MCP bridge, the single
// instance) that send nothing. The program holds only a bounded number of them, keeps
// its sockets and descriptors for its own work (a full-screen capture by its hotkey, a
// command handed over by a second start, the official SDK client through vorpix-mcp),
// and closes the idle ones.

#include "mcpe2e.h"
#include "rawlocalsocket.h"

#include "app/singleinstance.h"
#include "mcp/bridgeclient.h"
#include "mcp/mcpbridge.h"

#include <QDir>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace vorpix;
using test::textOf;

namespace {

int openDescriptors(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// A program of the same user that connects to the sockets again and again on many
// threads, sending nothing and hanging up at once, until it is stopped (or, at the
// latest, after `maxMs`).
class ReconnectFlood {
public:
    ReconnectFlood(const QStringList &paths, int threadsPerPath, int maxMs)
    {
        for (const QString &path : paths) {
            for (int i = 0; i < threadsPerPath; ++i) {
                m_threads.emplace_back([this, path, maxMs] {
                    QElapsedTimer clock;
                    clock.start();
                    while (!m_stop && clock.elapsed() < maxMs) {
                        const int fd = test::connectRawLocal(path, test::scaledMs(1000));
                        if (fd >= 0) {
                            ++m_connections;
                            ::close(fd);
                        }
                    }
                });
            }
        }
    }
    ~ReconnectFlood()
    {
        m_stop = true;
        for (std::thread &t : m_threads)
            t.join();
    }
    int connections() const { return m_connections; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::vector<std::thread> m_threads;
};

} // namespace

class TestLocalConnectionsE2E : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void idleConnectionsAreBounded()
    {
        // This test's own connections need descriptors beyond the usual 1,024.
        rlimit own{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &own) == 0);
        const rlimit started = own;
        own.rlim_cur = own.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &own);
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &own) == 0);
        // As many as fit under this test's limit, more than the program's 1,024 in all.
        const int perSocket = int(std::min<rlim_t>(1100, (own.rlim_cur - 200) / 2));
        QVERIFY2(perSocket > 520, qPrintable(QStringLiteral("descriptor limit %1").arg(own.rlim_cur)));

        test::Program vorpix;
        // Started as a desktop session starts programs: a soft limit of 1,024.
        vorpix.process.setChildProcessModifier([started] {
            rlimit usual = started;
            usual.rlim_cur = std::min<rlim_t>(1024, started.rlim_max);
            ::setrlimit(RLIMIT_NOFILE, &usual);
        });
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        const QString bridge = bridgeclient::socketPath();
        const QString instance = SingleInstance::socketPath();
        QVERIFY2(QFile::exists(bridge) && QFile::exists(instance), qPrintable(bridge + u' ' + instance));
        const int baseline = openDescriptors(pid);

        // What the program writes is read all along: a full pipe would stop it.
        const auto readOutput = [&] {
            vorpix.process.waitForReadyRead(0);
            vorpix.out += vorpix.process.readAll();
        };
        readOutput();
        const qsizetype outputBefore = vorpix.out.size();
        std::vector<int> clients;
        int refused = 0;
        for (const QString &path : {bridge, instance}) {
            for (int i = 0; i < perSocket; ++i) {
                const int fd = test::connectRawLocal(path, test::scaledMs(10000), readOutput);
                if (fd < 0)
                    ++refused;
                else
                    clients.push_back(fd);
                if (i % 50 == 0)
                    readOutput();
            }
        }
        QCOMPARE(refused, 0);
        // The program holds no more than its bounds, however many came.
        const int bound = baseline + McpBridge::kMaxConnections + SingleInstance::kMaxConnections + 24;
        QVERIFY(QTest::qWaitFor(
            [&] {
                readOutput();
                return openDescriptors(pid) <= bound;
            },
            test::scaledMs(10000)));
        QVERIFY2(openDescriptors(pid) <= bound,
                 qPrintable(QStringLiteral("%1 descriptors open, %2 before the connections").arg(openDescriptors(pid)).arg(baseline)));
        // The flood left a few lines in the log, not one a connection.
        const QByteArray floodLines = vorpix.out.mid(outputBefore);
        QVERIFY2(floodLines.count('\n') < 60, floodLines.right(4000).constData());

        // Its own work goes on: the sockets are there, the SDK client is served, a
        // second start hands its command over, the capture hotkey captures.
        QVERIFY(QFile::exists(bridge));
        QVERIFY(QFile::exists(instance));
        {
            test::McpDriver mcp(vorpix.home.path(), vorpix.env);
            QVERIFY(mcp.tools().contains(QStringLiteral("get_screen_info")));
            const QJsonObject info = mcp.call(QStringLiteral("get_screen_info"), {});
            QVERIFY2(!info.value(QStringLiteral("isError")).toBool() && !textOf(info).contains(QStringLiteral("[need_gui]")),
                     qPrintable(textOf(info)));
        }
        QCOMPARE(vorpix.run({QStringLiteral("--ensure-running")}), 0);
        const int shots = test::historyRows(db);
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F6")}));
        QVERIFY2(QTest::qWaitFor([&] { return test::historyRows(db) == shots + 1; }, test::scaledMs(15000)), vorpix.out.right(3000).constData());
        QCOMPARE(vorpix.process.state(), QProcess::Running);

        // The idle ones are closed, none left hanging.
        QVERIFY(QTest::qWaitFor(
            [&] {
                readOutput();
                return std::all_of(clients.begin(), clients.end(), [](int fd) { return test::closedByPeer(fd); });
            },
            McpBridge::kIdleMs + test::scaledMs(20000)));
        int open = 0;
        for (const int fd : clients) {
            open += !test::closedByPeer(fd);
            ::close(fd);
        }
        QCOMPARE(open, 0);
        QVERIFY(openDescriptors(pid) <= baseline + 24);
        readOutput();
        QVERIFY(!vorpix.out.contains("Too many open files"));
    }

    // While another program of the user reconnects on 40 threads to both sockets, the
    // user's own clients are served: the SDK client's calls through vorpix-mcp answer
    // (or say that Vorpix is busy, never a timeout it did not wait), and a second start
    // of vorpix ends 0 only when the instance said it opened the settings, otherwise
    // 1 with the reason.
    void busySocketsServeRealClients()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        const auto readOutput = [&] {
            vorpix.process.waitForReadyRead(0);
            vorpix.out += vorpix.process.readAll();
        };
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("get_screen_info")));
        ReconnectFlood flood({bridgeclient::socketPath(), SingleInstance::socketPath()}, 20, test::scaledMs(180000));
        QVERIFY(QTest::qWaitFor([&] { return flood.connections() > 2000; }, test::scaledMs(30000)));

        QStringList failed;
        int served = 0;
        for (int i = 0; i < 30; ++i) {
            const QJsonObject info = mcp.call(QStringLiteral("get_screen_info"), {});
            readOutput();
            const QString text = textOf(info);
            if (!info.value(QStringLiteral("isError")).toBool())
                ++served;
            else if (!text.startsWith(QStringLiteral("Busy: Vorpix is serving as many connections as it takes")))
                failed << text;
        }
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QStringLiteral("\n"))));
        QVERIFY2(served >= 25, qPrintable(QString::number(served)));

        int opened = 0;
        for (int i = 0; i < 4; ++i) {
            QProcess second;
            second.setProcessEnvironment(vorpix.env);
            second.start(vorpix.program, {QStringLiteral("--settings"), QStringLiteral("1")});
            QVERIFY(second.waitForFinished(test::scaledMs(30000)));
            readOutput();
            const QString err = QString::fromLocal8Bit(second.readAllStandardError());
            if (second.exitCode() == 0) {
                QCOMPARE(err, QString());
                ++opened;
                QVERIFY2(vorpix.waitFor("command received · settings:1", test::scaledMs(10000), opened),
                         vorpix.out.right(3000).constData());
            } else {
                QCOMPARE(second.exitCode(), 1);
                QVERIFY2(err.startsWith(QStringLiteral("vorpix: the running Vorpix is busy with other connections")),
                         qPrintable(err));
            }
        }
        QVERIFY(opened >= 1);
        readOutput();
        QCOMPARE(vorpix.out.count("command received · settings:1"), opened);
        QCOMPARE(vorpix.process.state(), QProcess::Running);
    }
};

QTEST_MAIN(TestLocalConnectionsE2E)
#include "tst_localconnections_e2e.moc"
