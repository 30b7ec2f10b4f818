#pragma once

// The hostile HTTP peer of tests/common/hostile_http.py as a process of its own on
// loopback (it sends as fast as loopback carries, which a server inside the test's own
// event loop cannot): endless heads, header lines, chunk lines, trailers and bodies, a
// body that unpacks without end, a trickle, silence. What it saw (requests, the client's
// close, the client holding it back) comes as lines the test waits for.

#include "testsupport.h"

#include <QProcess>
#include <QStringList>
#include <QTest>

namespace vorpix::test {

class HostileHttpPeer {
public:
    // The peer in `mode` with the script's further options ("--first", "--status",
    // "--limit", "--gap", "--seconds"); false when it did not start.
    bool start(const QString &mode, const QStringList &options = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
            while (m_process.canReadLine())
                m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        });
        m_process.start(QStringLiteral("python3"),
                        QStringList{QStringLiteral(VORPIX_SOURCE_DIR "/tests/common/hostile_http.py"), mode} + options);
        if (!m_process.waitForStarted(test::scaledMs(10000)))
            return false;
        if (!QTest::qWaitFor([this] { return !line(QStringLiteral("PORT ")).isEmpty(); }, test::scaledMs(20000)))
            return false;
        m_port = line(QStringLiteral("PORT ")).mid(5).toInt();
        return m_port > 0;
    }
    ~HostileHttpPeer()
    {
        m_process.kill();
        m_process.waitForFinished(test::scaledMs(5000));
    }

    int port() const { return m_port; }
    QString url(const QString &path = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    // The host and port, as an endpoint setting names it.
    QString endpoint() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    // The first line the peer printed that starts with `prefix`; empty when none yet.
    QString line(const QString &prefix) const
    {
        for (const QString &l : m_lines)
            if (l.startsWith(prefix))
                return l;
        return {};
    }
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &l : m_lines)
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
    // Waits until the peer has printed `n` lines that start with `prefix`.
    bool waitFor(const QString &prefix, int ms, int n = 1)
    {
        return QTest::qWaitFor([&] { return count(prefix) >= n; }, ms);
    }
    QStringList lines() const { return m_lines; }

private:
    QProcess m_process;
    QStringList m_lines;
    int m_port = 0;
};

} // namespace vorpix::test
