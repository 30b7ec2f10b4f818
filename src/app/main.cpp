// The start function of vorpix: the composition root. Every service and manager is
// created and connected here, in a fixed order; each flow lives in its own unit.

#include "app/application.h"
#include "app/logger.h"
#include "app/startup.h"
#include "config/configmanager.h"
#include "history/historymanager.h"
#include "hub/trayservice.h"
#include "platform/windowfunctions.h"

#include <QMessageBox>
#include <QPainter>
#include <QSystemTrayIcon>

using namespace vorpix;

namespace {

// Stand-in window icon until the UI kit's painted logo is wired in.
QIcon provisionalLogo()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x3b, 0x82, 0xf6));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 14, 14);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(18, 20), QPointF(32, 46), QPointF(46, 20)}));
    return QIcon(pm);
}

} // namespace

int qMain(int argc, char **argv)
{
    // Phase A: before the application object exists.
    const startup::StartClock clock;
    startup::applyUiScaleFromSettings(argc > 0 ? argv[0] : nullptr);
    const bool platformOptionSet = platform::preferGrayscaleTextRendering();

    Application app(argc, argv);
    if (platformOptionSet)
        qunsetenv("QT_QPA_PLATFORM");
    clock.mark("QApplication ctor");

    // Phase B: services every run mode needs.
    app.initialize();
    clock.mark("app.initialize");
    // Crash check and crash handler: installed by the crash-report unit.
    // Network proxy: applied by the proxy unit.
    app.setWindowIcon(provisionalLogo());
    // Screen layout to the log, session-wake watcher, folder sweep and DPI note:
    // the capture services and platform layer add them here.

    // Phase C: the command line and its one-shot, dump and headless branches.

    // Phase D: the interactive instance.
    // Elevated restart and the single-instance guard come before the tray.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        QMessageBox::critical(nullptr, QStringLiteral("Vorpix"),
                              startup::noSystemTrayText());
        return 1;
    }

    TrayService &tray = TrayService::instance();
    tray.initialize();
    QObject::connect(&tray, &TrayService::quitRequested, &app, &QCoreApplication::quit);
    clock.mark("Tray initialized");

    // Managers (pins, history, capture, gestures, guidance), MCP hooks and bridge,
    // hotkeys, recording, hub wiring and the start actions are created here by
    // their units, in the start order.

    // History database and workflow store, after the bridge, before the capture manager.
    auto *historyManager = new HistoryManager(&app);
    historyManager->initialize();
    clock.mark("History initialized");

    clock.mark("Hotkeys registered");
    qCInfo(vpCore).noquote() << "Vorpix ready · v" + QCoreApplication::applicationVersion() << "· cold-start ="
                             << clock.elapsedMs() << "ms";

    return app.exec();
}

int main(int argc, char **argv)
{
    return qMain(argc, argv);
}
