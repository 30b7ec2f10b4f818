#pragma once

// The hostile AI service of tests/ai/hostile_service.py as a process of its own on
// loopback (it sends as fast as loopback carries, which a service inside the test's own
// event loop cannot), for the tests that drive the streaming client or the program
// against it.

#include "testsupport.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTest>

#include "../common/procstatus.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace vorpix::test {

class HostileAiService {
public:
    // The service in `mode` ("script": each request by the "hostile:MODE" named last in
    // it), its lines ending in `sep` ("lf", "crlf" or "cr"), for `seconds`; false when it
    // did not start. In "case" mode with `caseFile`, a request that names no case is
    // answered by the case that file holds.
    bool start(const QString &mode, int count = 0, const QString &sep = QStringLiteral("lf"), int seconds = 240,
               const QString &caseFile = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args{QStringLiteral(VORPIX_SOURCE_DIR "/tests/ai/hostile_service.py"), mode, QString::number(count),
                         QStringLiteral("--sep"), sep, QStringLiteral("--seconds"), QString::number(seconds)};
        if (!caseFile.isEmpty())
            args << QStringLiteral("--case-file") << caseFile;
        m_process.start(QStringLiteral("python3"), args);
        if (!m_process.waitForStarted(test::scaledMs(10000)))
            return false;
        // The service prints its port once it listens.
        if (!QTest::qWaitFor([this] { return m_process.canReadLine(); }, test::scaledMs(20000)))
            return false;
        const QByteArray first = m_process.readLine().trimmed();
        m_port = first.startsWith("PORT ") ? first.mid(5).toInt() : 0;
        return m_port > 0;
    }
    ~HostileAiService()
    {
        m_process.kill();
        m_process.waitForFinished(test::scaledMs(5000));
    }
    int port() const { return m_port; }
    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1/v1").arg(m_port); }

private:
    QProcess m_process;
    int m_port = 0;
};

// A bound on memory growth, `plainKiB` in a plain build, in this build. Under
// AddressSanitizer the bound only guards the machine: the instrumented reader parses
// many times slower than Qt's network layer (not instrumented) takes in what a fast
// service sends, and in that build the layer took in all of it (4.6 GB for the million
// empty events a plain build reads in 1.4 s at +4 MB, and still at +43 MB when its
// reader was slowed to 10 MB/s), so what the memory holds there says nothing of the
// program's bounds.
inline long memoryBoundKiB(long plainKiB)
{
#if defined(__SANITIZE_ADDRESS__)
    return std::max(plainKiB, 6L * 1024 * 1024);
#else
    return plainKiB;
#endif
}

// Watches a process's resident memory on a thread of its own, every 10 ms, and ends the
// process once it holds more than `limitKiB`: a program that kept what a hostile service
// sends would take the machine's memory long before a test could look (its event loop
// is held meanwhile). The test's own process ends with a message, another one is
// killed; either way the test fails.
class MemoryGuard {
public:
    MemoryGuard(qint64 pid, long limitKiB)
        : m_thread([this, pid, limitKiB] {
            const bool self = pid == qint64(::getpid());
            const QString proc = self ? QStringLiteral("self") : QString::number(pid);
            while (!m_stop.load()) {
                const long rss = procStatusKiB(proc, "VmRSS:");
                if (rss > limitKiB) {
                    m_tripped = true;
                    if (self) {
                        std::fprintf(stderr, "FAIL: the memory grew to %ld MiB, past the test's guard of %ld MiB\n",
                                     rss / 1024, limitKiB / 1024);
                        std::fflush(stderr);
                        std::_Exit(1);
                    }
                    ::kill(pid_t(pid), SIGKILL);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        })
    {
    }
    ~MemoryGuard()
    {
        m_stop = true;
        m_thread.join();
    }
    bool tripped() const { return m_tripped.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_tripped{false};
    std::thread m_thread;
};

} // namespace vorpix::test
