// Window control through the window manager (openbox under Xvfb), checked on a real
// window of this test as the window manager leaves it.

#include "desktop/winquery.h"
#include "testsupport.h"

#include <QProcess>
#include <QTest>
#include <QWidget>

using namespace vorpix;

class TestWindowControlX11 : public QObject {
    Q_OBJECT

    static QString wmState(quint64 hwnd)
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(hwnd), QStringLiteral("_NET_WM_STATE")});
        xprop.waitForFinished(test::scaledMs(5000));
        return QString::fromUtf8(xprop.readAllStandardOutput());
    }

    // The window the window manager names active, as another client reads it.
    static quint64 activeWindow()
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
        xprop.waitForFinished(test::scaledMs(5000));
        const QString out = QString::fromUtf8(xprop.readAllStandardOutput());
        return out.section(u'#', 1).trimmed().section(u',', 0, 0).toULongLong(nullptr, 16);
    }

private Q_SLOTS:
    void stateMoveTopmostAndClose()
    {
        QWidget w;
        w.setWindowTitle(QStringLiteral("Control me"));
        w.resize(300, 200);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, test::scaledMs(5000)));
        const quint64 hwnd = w.winId();
        QTRY_VERIFY(winquery::windowInfo(hwnd).hwnd != 0);

        QVERIFY(winquery::maximizeWindow(hwnd));
        QTRY_VERIFY_WITH_TIMEOUT(wmState(hwnd).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")), test::scaledMs(15000));
        QVERIFY(winquery::restoreWindow(hwnd));
        QTRY_VERIFY_WITH_TIMEOUT(!wmState(hwnd).contains(QStringLiteral("MAXIMIZED")), test::scaledMs(15000));

        // The rectangle is the window's frame, as the listing reads it back; the window
        // manager's decorations come off the client's size.
        QVERIFY(winquery::moveResizeWindow(hwnd, QRect(120, 140, 400, 300)));
        QTRY_COMPARE_WITH_TIMEOUT(winquery::windowInfo(hwnd).rect, QRect(120, 140, 400, 300), test::scaledMs(15000));
        QTRY_VERIFY_WITH_TIMEOUT(w.width() < 400 && w.height() < 300, test::scaledMs(15000)); // once the toolkit has seen the new size
        QVERIFY(!winquery::moveResizeWindow(hwnd, QRect()));

        QVERIFY(winquery::setWindowTopmost(hwnd, true));
        QTRY_VERIFY_WITH_TIMEOUT(wmState(hwnd).contains(QStringLiteral("_NET_WM_STATE_ABOVE")), test::scaledMs(15000));
        QVERIFY(winquery::setWindowTopmost(hwnd, false));
        QTRY_VERIFY_WITH_TIMEOUT(!wmState(hwnd).contains(QStringLiteral("_NET_WM_STATE_ABOVE")), test::scaledMs(15000));

        QVERIFY(winquery::minimizeWindow(hwnd));
        QTRY_VERIFY_WITH_TIMEOUT(winquery::windowInfo(hwnd).minimized, test::scaledMs(15000));
        QTRY_VERIFY_WITH_TIMEOUT(activeWindow() != hwnd, test::scaledMs(15000));
        QVERIFY(winquery::restoreWindow(hwnd));
        QTRY_VERIFY_WITH_TIMEOUT(!winquery::windowInfo(hwnd).minimized, test::scaledMs(15000));
        // Restored from minimised, it is also the active window.
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), hwnd, test::scaledMs(15000));

        QVERIFY(winquery::closeWindow(hwnd));
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), test::scaledMs(15000));
        QVERIFY(!winquery::closeWindow(0));
    }
};

QTEST_MAIN(TestWindowControlX11)
#include "tst_windowcontrol_x11.moc"
