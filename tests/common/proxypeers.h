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
#include <QTcpSocket>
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
    bool start()
    {
        if (m_tinyproxy.state() == QProcess::Running && m_microsocks.state() == QProcess::Running)
            return true;
        if (!installed())
            return false;
        m_httpPort = freePort();
        const QString conf = m_dir.filePath(QStringLiteral("tinyproxy.conf"));
        if (!writeFile(conf, QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 8\nAllow 127.0.0.1\n"
                                            "BasicAuth %2 %3\nLogLevel Info\nLogFile \"%4\"\n")
                                 .arg(m_httpPort)
                                 .arg(kUser, kPassword, logPath())
                                 .toUtf8()))
            return false;
        m_tinyproxy.kill();
        m_tinyproxy.waitForFinished(1000);
        m_tinyproxy.start(QStringLiteral("tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), conf});
        m_socksPort = freePort();
        m_microsocks.kill();
        m_microsocks.waitForFinished(1000);
        m_microsocks.start(QStringLiteral("microsocks"), {QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                                                          QString::number(m_socksPort), QStringLiteral("-u"), kUser,
                                                          QStringLiteral("-P"), kPassword});
        return waitForPort(m_httpPort) && waitForPort(m_socksPort);
    }

    void stop()
    {
        for (QProcess *p : {&m_tinyproxy, &m_microsocks}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished(1000);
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

    static bool waitForPort(quint16 port)
    {
        return QTest::qWaitFor(
            [port] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, port);
                return s.waitForConnected(100);
            },
            10000);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_tinyproxy;
    QProcess m_microsocks;
    quint16 m_httpPort = 0;
    quint16 m_socksPort = 0;
};

} // namespace vorpix::test
