#pragma once

#include "mcp/mcptooldispatcher.h"

#include <QString>

#include <functional>

namespace vorpix::callbounds {

// The bounds of the tools whose calls leave something behind once they have answered
// (a window over the user's desktop, a program, a recording kept for good): an AI
// client calling one over and over would pile those up without end. Each such tool has
// a rate (calls a minute) and a count (of what it left that is still there, or, where
// the program cannot count that, calls an hour); a call past either is refused with
// the bound it met, and nothing is done. Calls the user made themselves (a workflow
// they replay) are not counted. Pictures and shots are not among them: the history's
// capacity and the AI folder's sweep keep those in number, and calls run one at a time.

// What a tool's calls leave behind.
enum class Pile { Pins, Programs, BackgroundPrograms, Recordings };

struct Bound {
    Pile pile;
    int perMinute = 0;
    int atOnce = 0;  // of the pile at once, where the program counts it (setLiveCounter)
    int perHour = 0; // calls an hour, where it does not
};

// The bound of `tool`, or null when its calls leave nothing behind.
const Bound *boundOf(const QString &tool);

// How many of a pile are there now (the pins made for AI clients that are still open);
// set by the program that keeps them. An empty counter counts nothing.
void setLiveCounter(Pile pile, std::function<int()> count);

// Empty when a call of `tool` may run at `nowMs` (milliseconds of a steady clock);
// otherwise the refusal: the audit's detail and the text for the client. GUI thread.
McpToolDispatcher::Refusal check(const QString &tool, qint64 nowMs);
// A call of `tool` ran and left its thing behind at `nowMs`. GUI thread.
void noteCall(const QString &tool, qint64 nowMs);

// Tests: forget every call counted so far.
void resetForTesting();

} // namespace vorpix::callbounds
