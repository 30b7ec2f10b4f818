#pragma once

// Helpers of the tests that run on a real X desktop: the "other program" they drive,
// and a plain coloured window of their own.

#include "platform/xcb/xcbsupport.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <cstdlib>

namespace vorpix::test {

// Starts the inputprobe program (tests/capture/inputprobe) and reads what it reports.
class ProbeProcess {
public:
    explicit ProbeProcess(const QStringList &args)
    {
        m_process.setProgram(builtProgram(QStringLiteral("tests/capture/inputprobe")));
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~ProbeProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(test::scaledMs(2000)))
                m_process.kill();
            m_process.waitForFinished(test::scaledMs(1000));
        }
    }

    // Waits for the window; its X11 id, 0 when it did not come up.
    quint64 waitReady(int ms = test::scaledMs(10000))
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            for (const QString &l : lines()) {
                if (l.startsWith(QLatin1String("ready ")))
                    return l.mid(6).toULongLong();
            }
            QTest::qWait(20);
        }
        return 0;
    }

    QStringList lines()
    {
        m_buffer += QString::fromUtf8(m_process.readAllStandardOutput());
        QStringList out = m_buffer.split(u'\n');
        out.removeLast(); // an unfinished line stays in the buffer
        return out;
    }
    void clearLines()
    {
        lines();
        const int cut = m_buffer.lastIndexOf(u'\n');
        m_buffer = cut < 0 ? m_buffer : m_buffer.mid(cut + 1);
    }
    // Lines received since the last clear that start with the prefix.
    QStringList linesStartingWith(const QString &prefix)
    {
        QStringList out;
        for (const QString &l : lines()) {
            if (l.startsWith(prefix))
                out.append(l);
        }
        return out;
    }
    bool waitForLine(const QString &prefix, int ms = test::scaledMs(5000))
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (!linesStartingWith(prefix).isEmpty())
                return true;
            QTest::qWait(20);
        }
        return false;
    }
    void send(const QByteArray &command) { m_process.write(command + '\n'); }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QString m_buffer;
};

// True while another client holds the keyboard (an overlay or a menu that grabbed
// it): a grab of our own is refused. A grab that succeeds is let go at once.
inline bool keyboardHeldElsewhere()
{
    const std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
    if (!c)
        return false;
    xcb_grab_keyboard_reply_t *r = xcb_grab_keyboard_reply(
        c->get(), xcb_grab_keyboard(c->get(), 0, c->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool held = r && r->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    if (r && r->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(c->get(), XCB_CURRENT_TIME);
        c->sync();
    }
    std::free(r);
    return held;
}

// Waits until the X server has carried out every request Qt sent so far (a window's
// new flags, shape or position), so that input from another connection meets them.
inline void syncWithX()
{
    if (xcb_connection_t *c = platform::xcb::qtConnection())
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Whether a compositing manager owns the screen's selection, as the window system says.
inline bool compositorRunning()
{
    std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
    if (!c)
        return false;
    xcb_get_selection_owner_reply_t *r = xcb_get_selection_owner_reply(
        c->get(), xcb_get_selection_owner(c->get(), platform::xcb::atom(c->get(), "_NET_WM_CM_S0")), nullptr);
    const bool owned = r && r->owner != XCB_NONE;
    std::free(r);
    return owned;
}

// A window of one colour, placed where it is asked without the window manager's help.
class Swatch : public QWidget {
public:
    explicit Swatch(QColor c)
        : QWidget(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
        , m_colour(c)
    {
    }
    void setColour(QColor c)
    {
        m_colour = c;
        repaint();
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

} // namespace vorpix::test
