// The tray icon on a real X desktop with a tray host: it shows with its tool tip, a
// left click asks for a region capture once (a double click adds nothing), and the
// menu's hints are there.
#include "config/configmanager.h"
#include "hub/trayservice.h"
#include "testsupport.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWindow>

#include <algorithm>

using namespace vorpix;

namespace {

bool xdotool(const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    const bool ok = p.waitForFinished(test::scaledMs(10000)) && p.exitCode() == 0;
    if (out)
        *out = p.readAllStandardOutput();
    return ok;
}

// The centre of the icon's window in the tray host, in root coordinates.
QPoint iconCentre()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qstrcmp(w->metaObject()->className(), "QSystemTrayIconSys") != 0 || !w->isVisible())
            continue;
        QByteArray shell;
        if (!xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(w->winId())},
                     &shell))
            return {};
        QHash<QByteArray, int> v;
        for (const QByteArray &line : shell.split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0)
                v.insert(line.left(eq), line.mid(eq + 1).toInt());
        }
        return QPoint(v.value("X") + v.value("WIDTH") / 2, v.value("Y") + v.value("HEIGHT") / 2);
    }
    return {};
}

bool iconExposed()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qstrcmp(w->metaObject()->className(), "QSystemTrayIconSys") == 0)
            return w->windowHandle() && w->windowHandle()->isExposed();
    }
    return false;
}

} // namespace

class TestTrayX11 : public QObject {
    Q_OBJECT
private:
    test::ScopedDataHome m_home;

private Q_SLOTS:
    void iconShowsAndAClickAsksForARegion()
    {
        ConfigManager::instance().load();
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), test::scaledMs(5000));
        TrayService &tray = TrayService::instance();
        tray.initialize();
        QVERIFY(tray.isVisible());
        QCOMPARE(tray.toolTip(), QStringLiteral("Vorpix · F6 截图"));
        QCOMPARE(tray.trayIcon()->contextMenu(), tray.menu());

        // Ready for the pointer once the icon sits in the tray host's strip (top right,
        // 200 x 24) and is on the screen.
        QPoint centre;
        const QRect strip(1920 - 200, 0, 200, 24);
        QTRY_VERIFY_WITH_TIMEOUT(strip.contains(centre = iconCentre()) && iconExposed(), test::scaledMs(20000));
        QSignalSpy region(&tray, &TrayService::captureRegionRequested);
        // The single click and the double click land 8 pixels apart, too far to make
        // one double click of the three presses, however slowly they come.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(centre.x() - 4), QString::number(centre.y())}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(region.size(), 1);

        // A double click asks once: its first press is a click, the second a double click,
        // which asks for nothing.
        QSignalSpy activated(tray.trayIcon(), &QSystemTrayIcon::activated);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(centre.x() + 4), QString::number(centre.y())}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                         QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
        QTRY_VERIFY(std::any_of(activated.cbegin(), activated.cend(), [](const QList<QVariant> &a) {
            return a.at(0).value<QSystemTrayIcon::ActivationReason>() == QSystemTrayIcon::DoubleClick;
        }));

        // The right button opens the menu with its hints; its activation comes after
        // every one of the double click's.
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        QTRY_VERIFY(tray.menu()->isVisible());
        const auto triggers = std::count_if(activated.cbegin(), activated.cend(), [](const QList<QVariant> &a) {
            return a.at(0).value<QSystemTrayIcon::ActivationReason>() == QSystemTrayIcon::Trigger;
        });
        QCOMPARE(int(triggers), 1);
        QCOMPARE(region.size(), 2);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_VERIFY(!tray.menu()->isVisible());
        QCOMPARE(region.size(), 2);
    }
};

QTEST_MAIN(TestTrayX11)
#include "tst_tray_x11.moc"
