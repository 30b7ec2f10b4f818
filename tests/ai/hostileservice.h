#pragma once

// The hostile AI service of tests/ai/hostile_service.py as a process of its own on
// loopback (it sends as fast as loopback carries, which a service inside the test's own
// event loop cannot), for the tests that drive the streaming client or the program
// against it.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTest>

namespace vorpix::test {

class HostileAiService {
public:
    // The service in `mode` ("script": each request by the "hostile:MODE" named last in
    // it), its lines ending in `sep` ("lf", "crlf" or "cr"); false when it did not start.
    bool start(const QString &mode, int count = 0, const QString &sep = QStringLiteral("lf"))
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("python3"), {QStringLiteral(VORPIX_SOURCE_DIR "/tests/ai/hostile_service.py"), mode,
                                                    QString::number(count), QStringLiteral("--sep"), sep,
                                                    QStringLiteral("--seconds"), QStringLiteral("240")});
        if (!m_process.waitForStarted(10000))
            return false;
        // The service prints its port once it listens.
        if (!QTest::qWaitFor([this] { return m_process.canReadLine(); }, 20000))
            return false;
        const QByteArray first = m_process.readLine().trimmed();
        m_port = first.startsWith("PORT ") ? first.mid(5).toInt() : 0;
        return m_port > 0;
    }
    ~HostileAiService()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int port() const { return m_port; }
    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1/v1").arg(m_port); }

private:
    QProcess m_process;
    int m_port = 0;
};

// A field of /proc/<pid>/status in KiB ("VmRSS:", "VmHWM:"); 0 when it cannot be read.
inline long procStatusKiB(const QString &pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    return 0;
}

} // namespace vorpix::test
