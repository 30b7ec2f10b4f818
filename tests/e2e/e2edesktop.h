#pragma once

// What an end-to-end test puts around the real program in place of the user's desktop,
// and how it presses the program's controls: a file manager on the session bus that
// records what it was asked to show, a default handler ("xdg-open") that records what
// it was asked to open, and the program's controls found by accessible name on the
// accessibility bus by a client of its own (tests registered with the A11Y flag).

#include "a11yclient.h"
#include "e2eprogram.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QUrl>

namespace vorpix::test {

// The freedesktop file manager interface on the test's session bus: every ShowItems
// call is answered and its URIs kept. It answers on the bus's own thread, so a test
// busy in a blocking call never makes the program's call wait.
class FileManagerStandIn : public QDBusVirtualObject {
public:
    FileManagerStandIn()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        m_registered = bus.isConnected() && bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))
                    && bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), this);
    }
    ~FileManagerStandIn() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    }

    bool registered() const { return m_registered; }
    // The URIs of every ShowItems call so far, in order.
    QStringList shown() const
    {
        QMutexLocker lock(&m_lock);
        return m_shown;
    }
    // True once a ShowItems call named this file (as a file URI).
    bool waitForShown(const QString &file, int ms = test::scaledMs(15000)) const
    {
        const QString uri = QUrl::fromLocalFile(file).toString();
        return QTest::qWaitFor([&] { return shown().contains(uri); }, ms);
    }

    QString introspect(const QString &) const override
    {
        return QStringLiteral("<interface name=\"org.freedesktop.FileManager1\">"
                              "<method name=\"ShowItems\"><arg name=\"uris\" type=\"as\" direction=\"in\"/>"
                              "<arg name=\"startupId\" type=\"s\" direction=\"in\"/></method></interface>");
    }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.FileManager1")
            || message.member() != QLatin1String("ShowItems"))
            return false;
        {
            QMutexLocker lock(&m_lock);
            m_shown += message.arguments().value(0).toStringList();
        }
        connection.send(message.createReply());
        return true;
    }

private:
    mutable QMutex m_lock;
    QStringList m_shown;
    bool m_registered = false;
};

// An "xdg-open" of the test's own, first on the program's PATH: it writes each
// argument it gets as a line to `log` and opens nothing. False when it cannot be
// written.
inline bool recordDefaultHandler(Program &program, const QString &log)
{
    const QString dir = program.home.filePath(QStringLiteral("opener"));
    QFile script(dir + QStringLiteral("/xdg-open"));
    if (!QDir().mkpath(dir) || !script.open(QIODevice::WriteOnly))
        return false;
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log.toUtf8() + "'; done\n");
    script.close();
    if (!script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    program.env.insert(QStringLiteral("PATH"), dir + u':' + program.env.value(QStringLiteral("PATH")));
    program.process.setProcessEnvironment(program.env);
    return true;
}

// The local files the recorded default handler was asked to open, in order.
inline QStringList openedFiles(const QString &log)
{
    QFile f(log);
    QStringList out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (!line.isEmpty())
            out << QUrl::fromUserInput(QString::fromUtf8(line)).toLocalFile();
    }
    return out;
}

// F6 with the probe's window in front, a drag from `from` to `to` on the overlay and
// Return: true once the capture went through the pipeline (file, clipboard, history).
inline bool captureWithF6(Program &program, quint64 probeWindow, QPoint from, QPoint to)
{
    return xdotool({QStringLiteral("windowfocus"), QString::number(probeWindow)})
        && xdotool({QStringLiteral("key"), QStringLiteral("F6")}) && program.waitForOverlays(1, QSize(1920, 1080))
        && dragWithXdotool(from, to) && xdotool({QStringLiteral("key"), QStringLiteral("Return")})
        && program.waitFor("Post-capture · clipboard", test::scaledMs(10000));
}

// The ids of the program's windows on screen, read while at least one of them (the
// hub) is known to be there: a search that meets a window being destroyed fails and
// reads as none, so an empty answer is asked again.
inline QStringList shownWindows(qint64 pid)
{
    QStringList ids;
    // After a time-out the list stays empty, which the callers see.
    (void)QTest::qWaitFor([&] { return !(ids = visibleWindows(pid)).isEmpty(); }, test::scaledMs(5000));
    return ids;
}

// How many pixels of the screen inside `area` are near `colour`, as another client
// reads them.
inline int pixelsNear(QColor colour, const QRect &area)
{
    const QImage screen = screenImage();
    const QRect box = area.intersected(screen.rect());
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            n += nearColour(screen.pixelColor(x, y), colour) ? 1 : 0;
    }
    return n;
}

// The bounding box of the screen's pixels inside `area` that `match`; null when none.
inline QRect boxWhere(const QRect &area, const std::function<bool(QColor)> &match)
{
    const QImage screen = screenImage();
    const QRect clipped = area.intersected(screen.rect());
    QRect box;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (match(screen.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The X id of a visible window titled exactly `title`, once one shows; 0 when none
// does within `ms`.
inline quint64 waitForWindowTitled(const QString &title, int ms = test::scaledMs(15000))
{
    QByteArray out;
    const QString pattern = u'^' + QRegularExpression::escape(title) + u'$';
    if (!QTest::qWaitFor(
            [&] {
                return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern},
                               &out)
                    && !out.trimmed().isEmpty();
            },
            ms))
        return 0;
    return out.split('\n').value(0).trimmed().toULongLong();
}

// A later start with "--hub <page>" brings the hub forward at that page: its window
// id once the page shows, 0 when it does not.
inline quint64 showHubPage(Program &program, const QString &page)
{
    const QByteArray marker = "Control center · page " + page.toUtf8() + '\n';
    const qsizetype seen = program.out.count(marker);
    if (program.run({QStringLiteral("--hub"), page}) != 0)
        return 0;
    if (!QTest::qWaitFor(
            [&] {
                program.process.waitForReadyRead(20);
                program.out += program.process.readAll();
                return program.out.count(marker) > seen;
            },
            kHubOpenMs))
        return 0;
    return waitForWindowTitled(QStringLiteral("控制中心"));
}

// The accessibility client the end-to-end tests share (one pyatspi process a test).
inline A11yClient &a11y()
{
    static A11yClient client;
    return client;
}

// The process that shows `window` (its _NET_WM_PID); 0 when it is not known.
inline qint64 processOfWindow(quint64 window)
{
    QByteArray out;
    return xdotool({QStringLiteral("getwindowpid"), QString::number(window)}, &out) ? out.trimmed().toLongLong() : 0;
}

// The control inside `window` whose accessible name is `name` (or starts with it, with
// `prefix`), as a screen reader finds it on the accessibility bus, once it is on screen;
// a null node when it is not there within `ms`. With `pressable`, labels of that name
// are passed over.
inline A11yNode waitForControl(quint64 window, const QString &name, bool prefix = false, bool pressable = false,
                               int ms = test::scaledMs(15000))
{
    const qint64 pid = processOfWindow(window);
    A11yNode found;
    if (!pid)
        return found;
    // After a time-out the node stays null, which the callers check.
    (void)QTest::qWaitFor(
        [&] {
            const QRect frame = windowGeometry(QString::number(window));
            for (const A11yNode &n : a11y().find(pid, A11yQuery{name, QString(), prefix})) {
                if ((pressable && n.role == QLatin1String("label")) || (frame.isValid() && !frame.intersects(n.rect)))
                    continue;
                found = n;
                return true;
            }
            return false;
        },
        ms);
    return found;
}

// The controls on screen inside `window` (of `role` when one is given), in tree order.
inline QList<A11yNode> controlsIn(quint64 window, const QString &role = QString(), int limit = 2000)
{
    const QRect frame = windowGeometry(QString::number(window));
    QList<A11yNode> out;
    for (const A11yNode &n : a11y().find(processOfWindow(window), A11yQuery{QString(), role}, limit)) {
        if (frame.isValid() && frame.contains(n.rect.center()))
            out.append(n);
    }
    return out;
}

// Every name and text the controls on screen inside `window` show, one a line, as a
// screen reader reads them.
inline QString shownIn(quint64 window)
{
    QStringList lines;
    for (const A11yNode &n : controlsIn(window)) {
        if (!n.name.isEmpty())
            lines << n.name;
        if (!n.text.isEmpty() && n.text != n.name)
            lines << n.text;
    }
    return lines.join(u'\n');
}

// Presses the control named `name` in `window` through its accessible action; false,
// with a warning saying why, when it is not found or does not take the press.
inline bool pressControl(quint64 window, const QString &name, bool prefix = false)
{
    const A11yNode control = waitForControl(window, name, prefix, true);
    if (control.isNull()) {
        qWarning().noquote() << "no control named" << name << "in window" << window;
        return false;
    }
    return a11y().press(control);
}

} // namespace vorpix::test
