#pragma once

// The accessibility app of the door tests (hostilepeers/hostile_a11y.py) with its one
// window: a tree of its elements on the accessibility bus that no toolkit would
// publish, fixed (--children N, --cycle, --text N) or of a shape the test made
// (--shape FILE); the modes are told in the script's head.

#include "e2edesktop.h"

#include <QProcess>
#include <QTest>

namespace vorpix::test {

class HostileA11yApp {
public:
    HostileA11yApp(const QString &title, const QStringList &mode)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(VORPIX_HOSTILE_A11Y), title} + mode);
        m_ready = QTest::qWaitFor(
            [&] {
                m_process.waitForReadyRead(20);
                m_out += m_process.readAllStandardOutput();
                return m_out.contains("ready") || m_process.state() == QProcess::NotRunning;
            },
            scaledMs(20000))
            && m_out.contains("ready");
        if (m_ready)
            m_window = waitForWindowTitled(title);
    }
    ~HostileA11yApp()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    HostileA11yApp(const HostileA11yApp &) = delete;
    HostileA11yApp &operator=(const HostileA11yApp &) = delete;

    // The app's window; 0 when the app did not come up.
    quint64 window() const { return m_ready ? m_window : 0; }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    QByteArray m_out;
    bool m_ready = false;
    quint64 m_window = 0;
};

} // namespace vorpix::test
