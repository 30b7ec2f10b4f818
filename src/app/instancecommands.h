#pragma once

#include <QString>

#include <functional>

namespace vorpix {

// The commands a running instance takes from a later start (one line each, see
// SingleInstance) and what it does with them.
enum class InstanceCommand { CaptureRegion, Edit, Settings, Hub, AiChat, Workflows, RunWorkflow, Quit, Annotate, None };

struct ParsedInstanceCommand {
    InstanceCommand command = InstanceCommand::None;
    QString argument; // the text after "edit:", "hub:" or "run-workflow:", unchanged
    int settingsTab = -1;
};

// Matches the prefixes and words in a fixed order, letter case significant, with the
// white space around the message left out. "settings:" takes a base-10 number that
// fits 32 bits, else -1.
ParsedInstanceCommand parseInstanceCommand(const QString &message);

// Where the commands go. The settings, hub and AI chat commands go through the
// process-wide callbacks of app/appcallbacks.h; the rest through these, each of
// which may be empty (the command is then only logged).
struct InstanceCommandTargets {
    std::function<void()> captureRegion;                    // start a region capture
    std::function<void(const QString &path)> openFile;      // open an image or video
    std::function<void(const QString &ref)> runWorkflow;    // run a stored workflow by name or id
    std::function<void()> quit;                             // empty: requestGracefulQuit()
    std::function<void()> startScreenAnnotation;           // live annotation, unless it is on already ("--annotate")
};

// Logs the received command and acts on it.
void handleInstanceCommand(const QString &message, const InstanceCommandTargets &targets);

// Quits through the event loop; when the process still runs `forceAfterMs` later (a
// window refused to close), logs the windows still visible and exits with code 0.
void requestGracefulQuit(const QString &reason, int forceAfterMs = 2000);

} // namespace vorpix
