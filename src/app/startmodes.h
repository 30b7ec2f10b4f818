#pragma once

#include "app/commandline.h"
#include "app/fileopencheck.h"
#include "app/instancecommands.h"
#include "app/singleinstance.h"

#include <QImage>

#include <functional>

namespace vorpix::startmodes {

// The one-shot and headless runs of the command line. Each returns the process's
// exit code.

// "--help": the usage on standard output; 0.
int runHelp();
// "--version": the version on standard output.
int runVersion();
// An unknown option, or an argument that names nothing: one line naming it on
// standard error; 2. Nothing is forwarded.
int runBadOption(const StartOptions &options);

// "--quit": hands "quit" to the running instance. 0 when one took it; 1, with a line
// on standard error, when none did.
int runQuit();

// An interactive start on a process without a desktop: it cannot become the
// instance, so it only hands `messages` to a running one. What reportAnswers() says
// when one took them; 1, with a line on standard error saying that the display is
// missing, when none did.
int runForwardOnly(const QStringList &messages);

// After the commands went to the running instance: 0 when it did them all; 1 when it
// could not do one (a file that does not open, a workflow that is not there), each
// reason on standard error; 1 as well, with a line saying so, when it did not answer.
int reportAnswers(const SingleInstance &guard);

// "vorpix: " and why a command could not be done, on standard error; nothing for an
// empty reason.
void sayWhyNotDone(const QString &reason);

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
// one does nothing. A file or workflow that cannot be opened or started is named on
// standard error with the reason (sayWhyNotDone), and the run then ends with exit
// code 1, as a start that handed the same command to a running instance does.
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
