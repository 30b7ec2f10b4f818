// Quitting while the hidden desktop runs: the desktop stops, and says so to the tray,
// while the tray's icon and menu are still there; the tray lets them go after.
#include "app/application.h"
#include "app/startup.h"
#include "desktop/hiddendesktopservice.h"
#include "hub/trayservice.h"
#include "testsupport.h"

#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace vorpix;

class TestQuitOrder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hiddenDesktopStopsBeforeTheTrayGoes()
    {
        TrayService &tray = startup::trayAfterHiddenDesktop();
        HiddenDesktopService &desktop = HiddenDesktopService::instance();
        QVERIFY2(desktop.isSupported(), "the hidden desktop needs Xvfb (scripts/setup.sh installs it)");
        QString error;
        QVERIFY2(desktop.start(&error), qPrintable(error));
        QVERIFY(tray.menu());
        bool stopped = false, menuThere = false;
        connect(&desktop, &HiddenDesktopService::runningChanged, this, [&](bool running) {
            if (running)
                return;
            stopped = true;
            menuThere = tray.menu() != nullptr;
        });
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCOMPARE(QCoreApplication::exec(), 0); // ends with the application's about-to-quit
        QVERIFY(stopped);
        QVERIFY(menuThere);
        QVERIFY(!tray.menu()); // and then the tray let it go
    }
};

int main(int argc, char **argv)
{
    test::ScopedDataHome home;
    Application app(argc, argv);
    app.initialize();
    TestQuitOrder tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_quitorder.moc"
