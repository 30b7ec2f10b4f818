#include "app/startmodes.h"

#include "app/appcallbacks.h"
#include "app/catalogues.h"
#include "app/networkproxy.h"
#include "app/renderdumps.h"
#include "base/writtenfiles.h"
#include "base/logger.h"
#include "app/singleinstance.h"
#include "capture/output/postcapture.h"
#include "capture/grab/screencaptureservice.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "base/datapaths.h"
#include "mcp/mcpserver.h"
#include "update/manifestfetch.h"
#include "update/updateservice.h"
#include "platform/quitsignals.h"
#include "platform/windowfunctions.h"
#include "workflow/workflowstore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace vorpix::startmodes {

namespace {

void writeLine(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Why a run that needs the screen cannot do its work here.
QString noDesktopReason()
{
    return QStringLiteral("no X display: set DISPLAY");
}

// Hands `messages` to the running instance and says what it answered; when none took
// them, writes why (`failure` when no instance runs) and returns 1.
int forwardOrSay(const QStringList &messages, const QString &failure)
{
    SingleInstance guard;
    if (guard.forward(messages))
        return reportAnswers(guard);
    const QString why = guard.notDeliveredReason();
    writeLine(stderr, QStringLiteral("vorpix: ") + (why.isEmpty() ? failure : why));
    return 1;
}

// A start action that could not be done ends the start: its reason on standard
// error, exit code 1.
void endStartWith(const QString &reason)
{
    if (reason.isEmpty())
        return;
    sayWhyNotDone(reason);
    qCWarning(vpCore).noquote() << "Start · the command of this start could not be done · quitting ·" << reason;
    requestGracefulQuit(QStringLiteral("quit"), 2000, 1);
}

} // namespace

int runHelp()
{
    const QByteArray bytes = usageText().toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return 0;
}

int runVersion()
{
    writeLine(stdout, QStringLiteral("Vorpix %1").arg(QCoreApplication::applicationVersion()));
    return 0;
}

int runBadOption(const StartOptions &options)
{
    if (!options.unknownOption.isEmpty())
        writeLine(stderr, QStringLiteral("vorpix: unknown option \"%1\" (vorpix --help lists the options)")
                              .arg(options.unknownOption));
    else
        writeLine(stderr, QStringLiteral("vorpix: %1 (vorpix --help lists the options)").arg(options.badArgument));
    return 2;
}

int runQuit()
{
    return forwardOrSay({QStringLiteral("quit")}, QStringLiteral("no running instance to quit"));
}

int runForwardOnly(const QStringList &messages)
{
    return forwardOrSay(messages, noDesktopReason()
                                      + QStringLiteral(" to start Vorpix (no running instance received \"%1\")")
                                            .arg(messages.join(QStringLiteral("\", \""))));
}

int reportAnswers(const SingleInstance &guard)
{
    for (const QString &reason : guard.refusals())
        sayWhyNotDone(reason);
    if (guard.answerMissing()) {
        writeLine(stderr, QStringLiteral("vorpix: ") + guard.answerMissingReason());
        return 1;
    }
    return guard.refusals().isEmpty() ? 0 : 1;
}

void sayWhyNotDone(const QString &reason)
{
    if (!reason.isEmpty())
        writeLine(stderr, QStringLiteral("vorpix: ") + reason);
}

QString defaultScreenshotPath(const QString &screenshotDir, const QDateTime &now)
{
    return QStringLiteral("%1/Vorpix_%2.png").arg(screenshotDir, now.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

int runScreenshot(const StartOptions &options, const ScreenGrab &grab)
{
    if (options.screenshotMode != QLatin1String("full")) {
        writeLine(stderr, QStringLiteral("Usage: vorpix --screenshot full <output.png>"));
        return 2;
    }
    QString why;
    QElapsedTimer phase;
    phase.start();
    const QImage image = grab ? grab(&why) : QImage();
    const qint64 grabMs = phase.restart();
    if (image.isNull()) {
        writeLine(stderr, why.isEmpty() ? QStringLiteral("Capture failed") : QStringLiteral("Capture failed: ") + why);
        return 1;
    }
    QString output = options.screenshotOutput;
    // The terminal gets what the system said.
    QString words, error;
    bool saved = false;
    if (!output.isEmpty()) {
        saved = postcapture::writeImageFile(image, output, "png", -1, &words, checkedfile::Existing::Replace, nullptr,
                                            &error);
    } else {
        // Another run in the same second chooses the same name: a taken one gives way.
        output = defaultScreenshotPath(ConfigManager::instance().saveDirFor(ConfigManager::Screenshot),
                                       QDateTime::currentDateTime());
        const QString written = postcapture::writeImageFileUnderNewName(image, output, "png", -1, &words, &error);
        saved = !written.isEmpty();
        if (saved) {
            output = written;
            // Named by the program in its own folder: the folder's sweep may take it.
            writtenfiles::note(written);
        }
    }
    writeLine(stdout, saved ? QStringLiteral("OK: ") + output : QStringLiteral("FAIL: %1 · %2").arg(output, error));
    if (!saved)
        writeLine(stderr, QStringLiteral("vorpix: the screenshot was not saved to \"%1\": %2").arg(output, error));
    qCInfo(vpCore).noquote() << QStringLiteral("Screenshot · %1×%2 · grab %3 ms · encode and write %4 ms")
                                    .arg(image.width())
                                    .arg(image.height())
                                    .arg(grabMs)
                                    .arg(phase.elapsed());
    if (!saved)
        qCWarning(vpCore).noquote() << "Screenshot · not saved ·" << output << "·" << error;
    return saved ? 0 : 1;
}

void scheduleStartActions(const StartOptions &o, bool minimizeToTrayOnStart, const InstanceCommandTargets &targets)
{
    QObject *context = QCoreApplication::instance();
    if (o.settings) {
        const int tab = o.settingsTab;
        QTimer::singleShot(0, context, [tab] {
            if (app::g_openSettingsPage)
                app::g_openSettingsPage(tab);
        });
    }
    if (!o.workflowToRun.isEmpty() && targets.runWorkflow) {
        const QString ref = o.workflowToRun;
        const auto run = targets.runWorkflow;
        QTimer::singleShot(600, context, [run, ref] { endStartWith(run(ref)); });
    }
    if (o.annotate && targets.startScreenAnnotation)
        targets.startScreenAnnotation();
    auto openHub = [context](const QString &page) {
        QTimer::singleShot(0, context, [page] {
            if (app::g_openHubAtPage)
                app::g_openHubAtPage(page);
        });
    };
    if (o.hub)
        openHub(o.hubPage);
    else if (o.workflows)
        openHub(QStringLiteral("workflow"));
    if (o.aiChat) {
        QTimer::singleShot(0, context, [] {
            if (app::g_openEmptyAiChat)
                app::g_openEmptyAiChat();
        });
    }
    const bool plainStart = !o.hub && !o.workflows && !o.aiChat && !o.settings && !o.annotate
                            && o.imageToEdit.isEmpty() && o.workflowToRun.isEmpty() && !o.minimized;
    if (plainStart && !minimizeToTrayOnStart)
        openHub(QString());
    if (!o.imageToEdit.isEmpty() && targets.openFile) {
        const QString path = o.imageToEdit;
        const auto open = targets.openFile;
        QTimer::singleShot(0, context, [open, path] { endStartWith(open(path)); });
    }
}

// Seam: the developer render dumps render windows of the hub, settings and chat
// into image files; they arrive with those windows.
int runRenderDump(const RenderDump &dump)
{
    return renderdumps::run(dump);
}

// The headless MCP server on stdin and stdout. AI clients may start it without a
// display: it then runs on the offscreen platform and serves what needs no screen;
// tool calls go to the running program over the bridge.
int runHeadlessMcp()
{
    // stdout carries protocol lines only; the log goes to stderr and the log file.
    if (!StorageService::instance().initialize())
        qCWarning(vpCore) << "Headless MCP · history database not available; resources stay empty";
    else
        WorkflowStore::instance().initialize();
    McpServer::instance().start();
    platform::installQuitSignalHandlers([](int) { QCoreApplication::quit(); });
    const int code = QCoreApplication::exec();
    McpServer::instance().stop();
    return code;
}

QImage grabVirtualScreen(QString *why)
{
    if (!platform::runsOnDesktop()) {
        if (why)
            *why = noDesktopReason();
        return {};
    }
    return screencapture::composeVirtualDesktop(ScreenCaptureService::instance().grabAllScreens(false));
}

int runUpdateManifest(int argc, char **argv)
{
    // Its lines would only say again that a check ran; a failure reaches the program
    // on its standard error.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            writeLine(stderr, text);
    });
    QCoreApplication app(argc, argv);
    datapaths::applyApplicationIdentity();
    ConfigManager &config = ConfigManager::instance();
    config.setMemoryOnly(true);
    config.load();
    NetworkProxy::apply(config.networkProxy(), config.networkProxyPassword());
    // A failure is worded in the program's language, by the program and by the network
    // layer, for whoever reads it here (its parent words it again in its own).
    catalogues::install(config.language(), &app);
    return manifestfetch::runChild(UpdateService::manifestUrl(), UpdateService::kManifestChildTimeoutMs);
}

} // namespace vorpix::startmodes
