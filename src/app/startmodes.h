#pragma once

#include "app/commandline.h"
#include "app/fileopencheck.h"
#include "app/instancecommands.h"

#include <QImage>

#include <functional>

namespace vorpix::startmodes {

// The one-shot and headless runs of the command line. Each returns the process's
// exit code.

// "--help": the usage on standard output; 0.
int runHelp();
// "--version": the version on standard output.
int runVersion();
// An unknown option: one line naming it on standard error; 2. Nothing is forwarded.
int runBadOption(const QString &option);

// "--quit": hands "quit" to the running instance. 0 when one took it; 1, with a line
// on standard error, when none did.
int runQuit();

// An interactive start on a process without a desktop: it cannot become the
// instance, so it only hands `messages` to a running one. 0 when one took them; 1,
// with a line on standard error saying that the display is missing, when none did.
int runForwardOnly(const QStringList &messages);

// After the command went to the running instance: 1, with the reason on standard
// error, when it names a file to edit that cannot be opened (the instance shows its
// notice about it); else 0.
int checkFileToEdit(const StartOptions &options);
// The reason a file named on the command line did not open, on standard error;
// nothing for Problem::None.
void sayWhyNotOpened(fileopencheck::Problem problem, const QString &path);

// "--screenshot full [output]": 2 for another mode, 1 when the grab is empty or the
// file cannot be written, 0 when saved. `grab` takes the whole virtual screen; when
// it cannot, it may say why in `why`, which the failure line then names.
using ScreenGrab = std::function<QImage(QString *why)>;
int runScreenshot(const StartOptions &options, const ScreenGrab &grab);

// The default output of "--screenshot full" without a path.
QString defaultScreenshotPath(const QString &screenshotDir, const QDateTime &now);

// The start actions of a first interactive instance, run once the event loop runs:
// the settings page, a workflow (600 ms later), the hub, workflows or AI chat page,
// the plain-start hub (unless minimised or `minimizeToTrayOnStart`), then the image
// to edit. Each goes through its process-wide callback or command target; an empty
// one does nothing.
void scheduleStartActions(const StartOptions &options, bool minimizeToTrayOnStart,
                          const InstanceCommandTargets &targets);

// The developer render dumps (renderdumps::run, with its exit codes).
int runRenderDump(const RenderDump &dump);
// The headless MCP server on standard input and output.
int runHeadlessMcp();

// "--update-manifest", the update check's child: reads the manifest (through the
// network proxy of the settings, which it does not change) and writes it to standard
// output, as manifestfetch::runChild says. It starts none of the program's services,
// connects to no display and writes no log: called before the application object
// exists, it makes the one it needs.
int runUpdateManifest(int argc, char **argv);
// The "--screenshot" grab: every screen, laid out as the monitors are, in one image.
// Null without a desktop ("no X display: set DISPLAY").
QImage grabVirtualScreen(QString *why);

} // namespace vorpix::startmodes
