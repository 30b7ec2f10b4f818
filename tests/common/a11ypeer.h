#pragma once

// Starts the accessibility test program (a11ypeer/a11ypeer.cpp) and waits until its
// window is on the desktop and its controls are on the accessibility bus.

#include "testsupport.h"
#include "desktop/a11y.h"
#include "platform/backend.h"
#include "platform/windowsystem.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRect>
#include <QTest>

namespace vorpix::test {

// The shown top-level window with this title, or of this program when the title is
// empty; 0 when none.
inline quint64 findWindow(const QString &title, qint64 pid = 0)
{
    platform::WindowBackend &windows = platform::windows();
    for (const quint64 w : windows.topLevelWindows()) {
        const auto props = windows.properties(w);
        if (props && props->mapped && (title.isEmpty() || props->title == title) && (!pid || props->pid == pid))
            return w;
    }
    return 0;
}

// The window (as findWindow), once its elements can be listed; 0 on time-out.
inline quint64 waitForAccessibleWindow(const QString &title, qint64 pid = 0, int ms = test::scaledMs(20000))
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        const quint64 w = findWindow(title, pid);
        if (w) {
            QString err;
            if (!a11y::listClickableElements(w, 0, &err).isEmpty())
                return w;
        }
        QTest::qWait(50);
    }
    return 0;
}

class A11yPeer {
public:
    explicit A11yPeer(const QStringList &args = {})
    {
        m_process.setProgram(QStringLiteral(VORPIX_BINARY_DIR "/tests/desktop/vorpix-a11y-peer"));
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~A11yPeer()
    {
        m_process.kill();
        m_process.waitForFinished(test::scaledMs(5000));
    }
    A11yPeer(const A11yPeer &) = delete;
    A11yPeer &operator=(const A11yPeer &) = delete;

    quint64 waitForWindow(const QString &title, int ms = test::scaledMs(20000));
    // Every line the program printed so far.
    QStringList lines()
    {
        m_out += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool waitForLine(const QString &line, int ms = test::scaledMs(10000))
    {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (lines().contains(line))
                return true;
            m_process.waitForReadyRead(50);
        }
        return lines().contains(line);
    }
    qint64 pid() const { return m_process.processId(); }
    // The last rectangle the program reported for a control inside its window
    // ("geometry NAME X Y W H"); empty when it reported none.
    QRect reportedGeometry(const QString &name)
    {
        const QString prefix = QStringLiteral("geometry ") + name + QLatin1Char(' ');
        QRect rect;
        for (const QString &line : lines()) {
            if (!line.startsWith(prefix))
                continue;
            const QStringList v = line.mid(prefix.size()).split(QLatin1Char(' '));
            if (v.size() == 4)
                rect = QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
        }
        return rect;
    }

private:
    QProcess m_process;
    QByteArray m_out;
};

inline quint64 A11yPeer::waitForWindow(const QString &title, int ms)
{
    return waitForAccessibleWindow(title, 0, ms);
}

// The listed element of that name (an empty record when none).
inline a11y::UiElement elementNamed(const QList<a11y::UiElement> &elements, const QString &name)
{
    for (const a11y::UiElement &e : elements) {
        if (e.name == name)
            return e;
    }
    return {};
}

} // namespace vorpix::test
