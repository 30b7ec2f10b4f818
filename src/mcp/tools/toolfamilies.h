#pragma once

#include "mcp/mcptooldispatcher.h"

#include <QJsonObject>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QScreen;

namespace vorpix {
struct ShotRecord;
}

// The MCP tool families: each registers its tools with the dispatcher, in the order
// clients see them. One source file per family.
namespace vorpix::mcptools {

// What the families share.
using ToolHandler = QJsonObject (*)(const QJsonObject &args);
// A tool of `kind` with no flags set.
ToolSpec toolSpec(const QString &name, int kind, const QString &description, QJsonObject inputSchema,
                  ToolHandler handler);
// {"type": "object", "properties": …} with "required" when any are named.
QJsonObject objectSchema(const QJsonObject &properties, const QStringList &required = {});
// The screen under the pointer, else the primary one, else the first; null without screens.
QScreen *screenUnderCursor();
// The screen a call names by its index in the application's list, or, when it names
// none, the one under the pointer (with its index). `screen` is null when there is no
// screen or the index is out of range; `count` says how many there are.
struct ChosenScreen {
    QScreen *screen = nullptr;
    int index = 0;
    int count = 0;
};
ChosenScreen chooseScreen(bool named, int index);
// The history shot of that id, or the error result "Shot not found: id=…".
bool findHistoryShot(qint64 id, ShotRecord *shot, QJsonObject *failure);
// A shot's pixels as its saved file holds them (never the history's own copy), or the
// error result "Cannot read shot file: …".
bool loadShotFile(const ShotRecord &shot, QPixmap *pixmap, QJsonObject *failure);

// list_recent_shots, get_shot, search_shots, delete_shot, count_shots,
// get_shot_ocr_text, pin_shot, copy_shot_to_clipboard.
void registerHistoryTools(McpToolDispatcher &dispatcher);

// screenshot_fullscreen, screen_preview, screenshot_region, screenshot_element,
// get_screen_info, compare_screenshots, annotate_image.
void registerCaptureTools(McpToolDispatcher &dispatcher);

// workflow_list, workflow_run, workflow_record_start, workflow_record_stop.
void registerWorkflowTools(McpToolDispatcher &dispatcher);

// recording_start, recording_stop, recording_status, list_recordings,
// get_recording. The first three need the recorder's hooks (the program with its
// GUI); without them they say so. (Built with the dispatcher's recording hooks.)
void registerRecordingTools(McpToolDispatcher &dispatcher);
// A duration for people: "(unknown)", "1.5s", "1m 1.5s".
QString humanMs(int ms);

// The element listing lends screenshot_element the window and the rectangle of an
// element id it handed out: the window handle and the element's rectangle in
// physical pixels relative to the window frame's top-left. Until one is installed
// every id is unknown.
using ElementCaptureLookup = std::function<bool(const QString &id, quint64 *window, QRect *rect, QString *error)>;
void setElementCaptureLookup(ElementCaptureLookup lookup);

// The upper bounds annotate_image keeps items to (see capturetools.cpp).
inline constexpr int kAnnotateMaxItems = 500;
inline constexpr int kAnnotateMaxThickness = 64;
inline constexpr int kAnnotateMaxFontPx = 512;

} // namespace vorpix::mcptools
