#pragma once

#include "recording/recordpanel.h"

#include <QSize>

namespace vorpix {

class ControlCenter;
struct ShotRecord;

namespace app {

struct HubDeps;

// The hub's side of the record page: it feeds the page the platform's abilities, the
// devices, gifski's state and the newest recordings, keeps the page's options and the
// settings in step, and carries out the page's requests (starting and stopping, the
// level test, the five clip actions).

// The options as the settings hold them.
RecordPanel::Options recordOptionsFromConfig();
// Writes the page's options into the settings.
void writeRecordOptions(const RecordPanel::Options &o);
// One history entry as a row of the page's clip list; the thumbnail fits `box`
// (device pixels) at `dpr`.
RecordPanel::Clip clipFromShot(const ShotRecord &shot, QSize box, qreal dpr);
// "mm:ss" / "h:mm:ss" of a stored duration; empty for 0 or less.
QString clipDurationText(int durationMs);

void refreshAudioDevices();
void refreshRecordingClips();
void runClipAction(qint64 id, RecordPanel::ClipAction action);

// gifski's state on the page: found or not at once, its version once "--version" ran.
void probeGifski(RecordPanel *page, QObject *processParent);
// The page's requests to the recording service and the service's state on the page.
void connectRecordingService(RecordPanel *page, ControlCenter *hub);

// Creates the page, wires it and installs it as the hub's record page.
void wireRecordPage(ControlCenter *hub, const HubDeps &deps);

} // namespace app
} // namespace vorpix
