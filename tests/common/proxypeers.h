#pragma once

// tinyproxy (HTTP, Basic auth) and microsocks (SOCKS5, user and password) on 127.0.0.1,
// started for a test and stopped with the object. Both take the user "vxuser" with the
// password "vx-pass". Qt never sends a request for "localhost" or a loopback address
// through a proxy, so targets behind them are named by the unspecified address 0.0.0.0
// (kProxiedHost): Qt does not take it for a local one, while Linux delivers a
// connection to it on this host, where a target listening on 127.0.0.1 takes it.

#include "testsupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace vorpix::test {

class ProxyPeers {
public:
    static inline const QString kUser = QStringLiteral("vxuser");
    static inline const QString kPassword = QStringLiteral("vx-pass");
    static inline const QString kProxiedHost = QStringLiteral("0.0.0.0");

    ~ProxyPeers() { stop(); }

    static bool installed()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("tinyproxy")).isEmpty()
            && !QStandardPaths::findExecutable(QStringLiteral("microsocks")).isEmpty();
    }

    // Starts both unless they already run; false when either does not come up.
    bool start() { return startHttp() && startSocks(); }

    // tinyproxy alone, for a test that needs only the HTTP proxy.
    bool startHttp()
    {
        if (m_tinyproxy.state() == QProcess::Running)
            return true;
        if (QStandardPaths::findExecutable(QStringLiteral("tinyproxy")).isEmpty())
            return false;
        const QString conf = m_dir.filePath(QStringLiteral("tinyproxy.conf"));
        return startOnAFreePort(m_tinyproxy, &m_httpPort, [&](quint16 port) {
            if (!writeFile(conf, QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 8\nAllow 127.0.0.1\n"
                                                "BasicAuth %2 %3\nLogLevel Info\nLogFile \"%4\"\n")
                                     .arg(port)
                                     .arg(kUser, kPassword, logPath())
                                     .toUtf8()))
                return false;
            m_tinyproxy.start(QStringLiteral("tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), conf});
            return true;
        });
    }

    bool startSocks()
    {
        if (m_microsocks.state() == QProcess::Running)
            return true;
        if (QStandardPaths::findExecutable(QStringLiteral("microsocks")).isEmpty())
            return false;
        return startOnAFreePort(m_microsocks, &m_socksPort, [&](quint16 port) {
            m_microsocks.start(QStringLiteral("microsocks"),
                               {QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port),
                                QStringLiteral("-u"), kUser, QStringLiteral("-P"), kPassword});
            return true;
        });
    }

    void stop()
    {
        for (QProcess *p : {&m_tinyproxy, &m_microsocks}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(test::scaledMs(3000)))
                    p->kill();
                p->waitForFinished(test::scaledMs(1000));
            }
        }
    }

    quint16 httpPort() const { return m_httpPort; }
    quint16 socksPort() const { return m_socksPort; }
    QString logPath() const { return m_dir.filePath(QStringLiteral("tinyproxy.log")); }

    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

private:
    // A port found free may be taken by another test's server before the peer binds
    // it; the peer then ends, and is started again on another port. It is up once it
    // holds the listening socket itself.
    template <class Launch>
    static bool startOnAFreePort(QProcess &process, quint16 *port, Launch launch)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            process.kill();
            process.waitForFinished(test::scaledMs(1000));
            *port = freePort();
            if (!launch(*port) || !process.waitForStarted(test::scaledMs(30000)))
                return false;
            const qint64 pid = process.processId();
            if (QTest::qWaitFor([&] { return listensOn(pid, *port) || process.state() != QProcess::Running; }, test::scaledMs(10000))
                && process.state() == QProcess::Running)
                return true;
        }
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_tinyproxy;
    QProcess m_microsocks;
    quint16 m_httpPort = 0;
    quint16 m_socksPort = 0;
};

} // namespace vorpix::test
