#pragma once

#include "hub/controlcenter.h"
#include "hub/hubwiring.h"

#include <QDateTime>

namespace vorpix {

struct ShotRecord;

namespace app {

// A capture's age on the start page: "刚刚" up to 59 s (and for times in the future),
// then whole minutes, hours, and days however old.
QString recentAgeText(qint64 seconds);

// One recent capture as the start page shows it: name, age at `now`, tag (AI,
// recording suffix, favourite) and a thumbnail read at cover size 296 × 222 from the
// file, or from the history's internal copy for videos and missing files.
ControlCenter::RecentItem recentItemFor(const ShotRecord &shot, const QDateTime &now);

// Pushes every summary of the start page, the navigation badges and the pin summary
// into the hub; nothing while the hub does not exist.
void refreshHubSummaries(PinManager *pins);

// "quit" → Quit, "ask" → Ask, anything else → hide to the tray; nothing without a hub.
void applyHubCloseAction();

// The start page's MCP client line: the clients whose file held this program's entry
// pointing at its sidecar when it was last read, by display name. Reading no file
// itself: refreshHubSummaries() has the changed files read on a worker, and shows the
// line again once they are.
QStringList connectedMcpClientNames();
// That line in the hub: connected while an outside call came in the last 15 minutes
// and some client's file points here, otherwise configured (entries written) or not
// connected, saying when the last call came; nothing while the hub does not exist.
void refreshHubMcpSummary();

// The click on the notice of remote calls made while the session was locked: the hub
// on its MCP page, the call audit showing exactly that range.
void showLockedActivityInAudit(const QDateTime &from, const QDateTime &to);

// Fills the process-wide hub callbacks (settings at a tab, hub at a page key, the
// history toggle) with the hub built from `deps`.
void installHubCallbacks(const HubDeps &deps);

} // namespace app
} // namespace vorpix
