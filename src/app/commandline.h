#pragma once

#include <QString>
#include <QStringList>

namespace vorpix {

// The parsed command line of vorpix (one record on the start function's stack).
struct StartOptions {
    bool minimized = false;
    bool annotate = false;
    bool mcp = false;
    bool quit = false;
    bool hub = false;
    QString hubPage;
    bool aiChat = false;
    bool settings = false;
    int settingsTab = -1;
    bool ensureRunning = false;
    bool elevatedRestart = false;
    bool workflows = false;
    bool relaunch = false;
    QString screenshotMode;
    QString screenshotOutput;
    QString imageToEdit; // always absolute
    QString dumpAiChat, dumpHubPanels, dumpSofts, dumpHistList, dumpMcpPin, dumpAiSet;
    QString workflowToRun; // trimmed
    bool updateManifest = false; // "--update-manifest": the update check's child process
    bool help = false;      // "--help" or "-h"
    bool version = false;   // "--version"
    QString unknownOption;  // the first argument that begins with "-" and is no option
    // Why the first argument that names nothing cannot be taken: an option without the
    // value it needs, an empty value or argument, a settings tab or hub page that does
    // not exist. One line, for the terminal.
    QString badArgument;
};

// Parses the arguments (the first one is the program and is skipped). The first
// unknown option is kept in `unknownOption` and the first argument that names nothing
// in `badArgument`: the run then refuses to start, and nothing is handed to a running
// instance (an empty argument is never taken for no argument). A bare argument names
// the file to open, like "--edit" (the later one wins), whether or not it exists:
// opening it says why it cannot be.
// Relative paths ("--edit", bare paths) are made absolute here, against this
// process's working directory, because a running instance that receives them has
// its own.
StartOptions parseCommandLine(const QStringList &arguments);

enum class RunKind { Quit, RenderDump, Screenshot, HeadlessMcp, Interactive, Help, BadOption, UpdateManifest, Version };

// Which run the options select, in order of precedence: the usage ("--help"), an
// unknown option or an argument that names nothing (refused), the version
// ("--version"), quit, the update check's child, a render dump, the screenshot run,
// the headless MCP run, the interactive run. None of the first three reaches a running
// instance.
RunKind chooseRun(const StartOptions &options);

// The render dump that runs: its option name ("--dump-hubpanels" …) and folder, in
// the order hubpanels, softs, mcppin, histlist, aiset, aichat. Empty when none.
struct RenderDump {
    QString option;
    QString folder;
};
RenderDump chosenRenderDump(const StartOptions &options);

// The usage the "--help" run prints: every option, one line each.
QString usageText();

// The messages an interactive start hands to a running instance: one for each start
// action the same options give a first instance, in the order that one runs them, so
// a command does there what it does at a first start ("--annotate" starts live
// annotation, "--hub" and "--ai-chat" open both). "--ensure-running" asks for nothing
// ("noop"); without an action a plain start asks for a region capture, a minimised
// one (autostart, restarts) for nothing.
QStringList forwardMessages(const StartOptions &options);

// Minimised: no welcome balloon and no plain-start hub.
inline bool startsMinimized(const StartOptions &o) { return o.minimized; }

// The elevated relaunch is skipped for these starts.
bool skipsElevatedRelaunch(const StartOptions &options);

} // namespace vorpix
