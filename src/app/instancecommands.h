#pragma once

#include <QString>

#include <functional>

namespace vorpix {

// The commands a running instance takes from a later start (one line each, see
// SingleInstance) and what it does with them.
enum class InstanceCommand { CaptureRegion, Edit, Settings, Hub, AiChat, Workflows, RunWorkflow, Quit, Annotate, None };

struct ParsedInstanceCommand {
    InstanceCommand command = InstanceCommand::None;
    // The text after "edit:", "hub:", "settings:" or "run-workflow:", unchanged.
    QString argument;
    int settingsTab = -1;
    // "settings:" named something that is no tab number.
    bool settingsTabUnreadable = false;
};

// Matches the prefixes and words in a fixed order, letter case significant, with the
// white space around the message left out. "settings:" takes a base-10 number that
// fits 32 bits; nothing after it is -1 (the window as it is), anything else is
// unreadable.
ParsedInstanceCommand parseInstanceCommand(const QString &message);

// Where the commands go. The settings, hub and AI chat commands go through the
// process-wide callbacks of app/appcallbacks.h; the rest through these, each of
// which may be empty (the command is then only logged). The two that name something
// return why they could not do it (one line, for a terminal), empty once done.
struct InstanceCommandTargets {
    std::function<void()> captureRegion;                    // start a region capture
    std::function<QString(const QString &path)> openFile;   // open an image or video
    std::function<QString(const QString &ref)> runWorkflow; // run a stored workflow by name or id
    std::function<void()> quit;                             // empty: requestGracefulQuit()
    std::function<void()> startScreenAnnotation;           // live annotation, unless it is on already ("--annotate")
};

// Logs the received command and acts on it. Returns why it could not be done (the
// settings tab or hub page it names does not exist, the file does not open, the
// workflow is not there), empty when it was done or asks for nothing.
QString handleInstanceCommand(const QString &message, const InstanceCommandTargets &targets);

// Why a settings tab or a page key of the control center names nothing, in a line
// for a terminal; empty when it names one (-1 and the empty key: the window as it is).
QString settingsTabRefusal(int tab);
// The same for a tab given as text that is no number of a tab.
QString settingsTabRefusal(const QString &tab);
QString hubPageRefusal(const QString &key);

// Quits through the event loop, as the windows allow; when the process still runs
// `forceAfterMs` later (a window refused to close), logs the windows still visible and
// exits all the same. The run ends with `exitCode` (requestedExitCode()).
void requestGracefulQuit(const QString &reason, int forceAfterMs = 2000, int exitCode = 0);
// The exit code the last quit asked for; 0 when none asked for another.
int requestedExitCode();

} // namespace vorpix
