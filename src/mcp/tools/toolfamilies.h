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
struct ScreenSnapshot;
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
// A logical area of the virtual desktop (x, y, w, h in logical pixels) out of the
// screens' pictures, one image pixel per logical pixel, black where no screen is: the
// same pixels as composing the whole desktop and cutting the area out. Worked in 64
// bits, so a far-off place never wraps round onto the desktop. Null when the area
// lies off the desktop.
QImage composeDesktopArea(const QList<ScreenSnapshot> &snapshots, qint64 x, qint64 y, qint64 w, qint64 h);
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

// background_start, background_stop, background_launch, background_windows,
// background_screenshot, background_elements, background_click, background_ocr,
// background_scroll, background_type, background_press_key: the hidden desktop, through
// the dispatcher's background hooks (unavailable without them).
void registerBackgroundTools(McpToolDispatcher &dispatcher);

// list_visible_windows, screenshot_active_window, screenshot_window, activate_window,
// read_window_text, window_control, wait_for_element, diagnose_coordinates,
// get_selected_text, select_text, dismiss_dialog, handle_file_dialog,
// screenshot_with_marks.
void registerWindowTools(McpToolDispatcher &dispatcher);

// clipboard_get, clipboard_set, press_key, cursor_position, launch_app.
void registerMiscTools(McpToolDispatcher &dispatcher);

// The user's switch "允许 AI 截屏" covers every way a tool hands over what is on the
// screen, also as text: window contents, selections, the clipboard. True with the
// refusal in `out` when it is off.
bool refuseWhenScreenshotsOff(const QString &tool, QJsonObject *out);

// The most elements a tool boxes or lists in one call.
inline constexpr int kMaxListedElements = 500;

// mouse_move, click, scroll, type_text, list_ui_elements, click_element_by_id,
// click_text, click_mark, wait_for_ui_idle, wait_for_change, element_from_point,
// type_into_element, get_element_state, drag, find_ocr_text, click_ocr_text,
// scroll_element_into_view (elementtools*.cpp; what they share in elementtools.h).
void registerElementTools(McpToolDispatcher &dispatcher);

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
