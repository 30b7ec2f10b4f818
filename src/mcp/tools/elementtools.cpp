// The element tool family as AI clients see it: seventeen tools that inspect the
// controls of windows, move and click the pointer, drag, scroll, type, wait for a
// window to change or settle, and find and click text by OCR. Names, kinds, flags,
// schemas and descriptions are registered here; the handlers live in
// elementtools_*.cpp.
#include "mcp/tools/elementtools_p.h"

#include "mcp/mcptargets.h"
#include "mcp/mcptools.h"
#include "mcp/tools/toolfamilies.h"

#include <QJsonArray>

namespace vorpix::mcptools {

namespace {

using namespace elementtools;

// Builds one entry of a tool's input schema in JSON Schema form: prop("integer") gives
// {"type":"integer"}, and a description adds a second key. The property's name is not part of the
// result; the caller pairs the two in the list it hands to objectSchema. There is no way to pass a
// minimum, maximum or default here, so a range such as "200..15000 (default 3000)" for timeout_ms
// is prose inside the description. A client that validates against the schema alone will let
// timeout_ms 50 through, so the quoted limits are worth checking against the handler whenever
// either side changes.
QJsonObject prop(const char *type, const QString &description = {})
{
    // The doubled braces are an initializer list holding a single key/value pair. QLatin1String
    // only views the caller's characters, but QJsonValue stores a string of its own, so the object
    // does not depend on `type` staying alive. The bytes are read as Latin-1, one character per
    // byte, which suits the ASCII type names used here ("integer", "string", "boolean").
    // Descriptions contain dashes and arrows, so they arrive as QString instead. The word is not
    // checked, and a misspelt type would be published as written.
    QJsonObject p{{QStringLiteral("type"), QLatin1String(type)}};
    // isEmpty() is true both for the null QString of the default argument and for an explicit "",
    // so neither publishes an empty description. drag's title_contains takes this path:
    // prop("string") yields {"type":"string"} and nothing else. Inserting the key after "type"
    // does not influence the output order, because QJsonObject keeps its keys sorted and
    // "description" comes before "type" either way.
    if (!description.isEmpty())
        p.insert(QStringLiteral("description"), description);
    // A new object is built on each call, so two tools that ask for the same property share no
    // state, and changing one schema cannot alter another. Whether the argument must be given is
    // not recorded in the property: JSON Schema keeps that as a list of names on the enclosing
    // object, which is the second argument of objectSchema.
    return p;
}

// An integer property that only names its type.
QJsonObject integer()
{
    // Serves the pointer coordinates and scroll's dy, whose meaning is told in the description of
    // the tool itself. A parameter that needs its own note uses prop("integer", ...) instead, as
    // scroll's x does while its y stays bare. The missing lower bound matters: a monitor to the
    // left of the main one has negative x in desktop coordinates, and dy = -120 is one wheel notch
    // down. A minimum of 0 added here would make both invalid for a client that checks arguments
    // before sending them.
    return prop("integer");
}

// Like prop("boolean", ...), but the default becomes a schema key that a client can read, where
// type_text's submit, for one, states it only in its description. In JSON Schema "default" is an
// annotation: it tells the client what leaving the argument out means and does not by itself put a
// value into the call. Changing `def` at a call site therefore changes what is advertised, and the
// handler's own treatment of a missing argument has to be changed with it. Several descriptions
// also repeat the value in words ("Default false. When false, ..."), which makes a third place to
// keep in step.
QJsonObject boolWithDefault(bool def, const QString &description = {})
{
    // "default" is written for false as well as for true, so boolWithDefault(false) gives
    // {"type":"boolean","default":false} and a client need not guess what omission means. The
    // value goes in as a bool, not as text, because a default should itself satisfy the declared
    // type: the string "false" would not be a valid boolean in the schema.
    QJsonObject p = objType({{"type", QStringLiteral("boolean")}, {"default", def}});
    // Same rule as in prop: no text, no key. It applies where the tool description already
    // explains the switch, namely `double` in click and in click_ocr_text and `contains` in
    // click_ocr_text. The last of these comes out as {"type":"boolean","default":true}, while
    // find_ocr_text gives its own `contains` a description and so publishes three keys.
    if (!description.isEmpty())
        p.insert(QStringLiteral("description"), description);
    // None of the properties made by this helper is named in a tool's list of required arguments.
    // Keep it so when adding one: a default says what happens when the argument is absent, and it
    // tells the client nothing if the argument may not be absent.
    return p;
}

// The `button` parameter shared by click and drag, so that both offer the same choices under the
// same spelling. A value added here is advertised by both tools at once, which means toolClick and
// toolDrag both have to accept it before it goes in. There is no description key, because each
// tool already lists left|right|middle in its own text; those two texts need the same edit as the
// enum.
QJsonObject buttonProp()
{
    // "enum" makes the set closed and, as JSON string comparison is exact, case-sensitive: "left"
    // passes validation, "Left" and "center" do not. The default has to be one of the listed
    // values, otherwise the schema would announce a default that it rejects itself. For click,
    // leaving the button out also matters beyond the choice of button, since its description
    // offers the automatic upgrade to an accessibility action for a left single-click.
    return objType({{"type", QStringLiteral("string")},
                    {"enum", QJsonArray{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("middle")}},
                    {"default", QStringLiteral("left")}});
}

// "origin" with the tool's default origin as its schema default; `withWindow` adds
// the third value "window".
QJsonObject originProp(const QString &tool, bool withWindow, const QString &description)
{
    // These two values are common to the six tools that take an origin: mouse_move, click, scroll,
    // type_text, element_from_point and drag. They come from named constants rather than literals
    // written here, so the schema follows if a constant's spelling changes. The descriptions do
    // not: they quote 'desktop' and 'active_window' as plain text, as do hints such as
    // click{x,y,origin:'desktop'} in find_ocr_text, and would have to be edited by hand.
    QJsonArray values{QLatin1String(kOriginDesktop), QLatin1String(kOriginActiveWindow)};
    // element_from_point and drag pass true and get three values; mouse_move, click, scroll and
    // type_text pass false and keep two. In the two tools that offer it, 'window' is described
    // together with 'active_window' as coordinates inside the target window, which hwnd or
    // title_contains may name. With the value left out of the enum, a client that validates will
    // not send 'window' to click, whose active_window means the foreground window. Taking hwnd is
    // not what decides this: type_text has that parameter too and still passes false.
    if (withWindow)
        values.append(QStringLiteral("window"));
    // The default is looked up by tool name, because it differs between tools: the descriptions
    // give 'desktop' for click and drag but 'active_window' for element_from_point. `tool`
    // therefore has to be the exact name under which the tool is registered; a string copied from
    // a neighbouring block would ask for that neighbour's default. The descriptions repeat the
    // default in words, so a change in defaultOriginFor needs a matching edit there. Unlike prop,
    // this helper writes the description unconditionally, so an empty one would be published as
    // ""; the six callers all pass text.
    return objType({{"type", QStringLiteral("string")},
                    {"enum", values},
                    {"default", defaultOriginFor(tool)},
                    {"description", description}});
}

// Marks a finished spec as one the screen switch applies to. It wraps tools that hand back or
// depend on what a window shows: the element list, the two waits, element_from_point,
// get_element_state and both OCR tools. The mark is independent of the number passed to toolSpec:
// click_ocr_text passes 2 as click does, yet is wrapped, since it has to read the window's pixels
// to find its target. When adding a tool, decide this separately from whether it acts on the
// window, because nothing here warns if the wrapper is forgotten.
ToolSpec screenTool(ToolSpec spec)
{
    // toolSpec takes no argument for this flag, so it has to be set afterwards, on the spec that
    // toolSpec returned. `spec` is a by-value parameter, which means the write touches only this
    // function's own object; the marked spec is the return value, and calling screenTool on a
    // named spec without using the result would leave that spec as it was. The function only
    // records the flag. It checks no setting, so registration goes the same way whatever the user
    // has switched on.
    spec.screen = true;
    // Returning the spec lets the wrappers nest in a single expression. For wait_for_change the
    // order is toolSpec first, then screenTool, then withImageOutput, and only then registerTool,
    // so the dispatcher is handed a spec that already carries both additions. Nothing is
    // registered and modified later. A by-value parameter is returned as an rvalue, so a movable
    // ToolSpec is moved here and its long description need not be copied.
    return spec;
}

} // namespace

// Hands the dispatcher one spec per tool: name, a number, description, input schema and the
// address of the handler. No handler runs here. The number is 0 for the tools that inspect or wait
// and 2 for those that click, type, scroll, drag or move the pointer. objectSchema's second list
// names the required arguments and must repeat the property names exactly; tools such as click
// leave it out, so {} is valid for them. Tool names also occur as plain text in other tools'
// descriptions and in originProp calls, so renaming one means searching the whole function.
void registerElementTools(McpToolDispatcher &dispatcher)
{
    // Shared by wait_for_ui_idle and wait_for_change, so an edit here rewords both. Other tools
    // spell out their own hwnd text, because what omission means deserves different words there:
    // type_text, for example, adds that the named window is activated before typing. The string is
    // a local that is copied into the schemas during registration, so nothing refers to it after
    // this function returns. QString shares its data between copies, which makes the reuse cheap.
    const QString hwndOmitForeground = QStringLiteral("Target window (from list_visible_windows); omit = foreground");
    // Used for title_contains by wait_for_ui_idle, wait_for_change, element_from_point and
    // type_into_element. list_ui_elements has a longer text of its own, since there the title is
    // also worth passing together with hwnd, to find the window again when the handle has gone
    // stale. In the mouse_move text below, %1 stands twice but .arg() is called once: QString::arg
    // replaces each occurrence of the lowest-numbered marker, so both get the same page label. A
    // second .arg() would find no marker left, and a literal %1 added to that text would be
    // replaced too.
    const QString titleAlt = QStringLiteral("Title substring to resolve the window (alt to hwnd)");

    // 1
    dispatcher.registerTool(toolSpec(
        QStringLiteral("mouse_move"), 2,
        QStringLiteral(
            "Move mouse cursor to (x, y). By default (x,y) are virtual-desktop absolute logical coordinates. With "
            "origin='active_window', (x,y) are coordinates INSIDE the current foreground window (0,0 = window top-left) "
            "— exactly what screenshot_active_window shows, and it works when the target is on a second or left monitor "
            "with negative coordinates. Coordinates are clamped to the virtual desktop. Requires opt-in + armed window "
            "+ non-secure focus (out of the box the opt-in switch is on and %1 is OFF, so the user grants it on the "
            "MCP page — 5 minutes by default — or turns %1 on). Before calling, tell the user where you will "
            "point/click and wait for an OK. Press Ctrl+Alt+Esc to abort anytime.")
            .arg(mcpPageLabel("始终允许（不限时）")),
        objectSchema({{QStringLiteral("x"), integer()},
                      {QStringLiteral("y"), integer()},
                      {QStringLiteral("origin"),
                       originProp(QStringLiteral("mouse_move"), false,
                                  QStringLiteral("'desktop'(default)=absolute virtual-desktop coords; "
                                                 "'active_window'=coords inside the foreground window (matches "
                                                 "screenshot_active_window; correct on second/negative-coord "
                                                 "monitors)."))}},
                     {QStringLiteral("x"), QStringLiteral("y")}),
        &toolMouseMove));

    // 2
    dispatcher.registerTool(toolSpec(
        QStringLiteral("click"), 2,
        QStringLiteral(
            "Click at current cursor position (or move to x/y first if provided). button = left|right|middle (default "
            "left). double=true for double-click. Same armed/opt-in/secure-focus checks as mouse_move. AUTO-UPGRADE: a "
            "left single-click at x/y first probes the accessibility bus at that point; if a programmatically-actionable control "
            "is there (button/checkbox/list-item) it is invoked through its accessibility action — the physical cursor is NOT moved and the hit is "
            "pixel-accurate (the target window does get focused, same as a real click). Falls back to a real pixel "
            "click when there is no such element (canvas/game/custom-drawn), when the element looks like a container "
            "rather than a control, or when the accessibility action fails. If the control under the point is DISABLED the call "
            "is refused (clicking it would do nothing). Pass raw:true to force the pixel click and skip all of this. "
            "Either way, if the point lands on the desktop/taskbar the click is REFUSED; pass allow_desktop:true only if "
            "you truly mean it. A point inside the terminal/app you (the AI) run in is always refused."),
        objectSchema(
            {{QStringLiteral("button"), buttonProp()},
             {QStringLiteral("x"), integer()},
             {QStringLiteral("y"), integer()},
             {QStringLiteral("origin"),
              originProp(QStringLiteral("click"), false,
                         QStringLiteral("'desktop'(default)=absolute coords; 'active_window'=coords inside the "
                                        "foreground window (matches screenshot_active_window; use this when the target "
                                        "window is on a second/negative-coord monitor to avoid clicking the wrong "
                                        "screen)."))},
             {QStringLiteral("double"), boolWithDefault(false)},
             {QStringLiteral("allow_desktop"),
              boolWithDefault(false, QStringLiteral("Default false. When false, a click landing on the desktop/taskbar "
                                                    "is refused. Set true only to intentionally click the desktop."))},
             {QStringLiteral("raw"),
              boolWithDefault(false, QStringLiteral("Default false. When false, a left single-click at x/y auto-upgrades "
                                                    "to an accessibility action if an actionable control is under the point. Set "
                                                    "true to force a real pixel click (needed for canvas/drag-handles "
                                                    "or when the accessibility action misfires)."))},
             {QStringLiteral("verify"),
              boolWithDefault(true, QStringLiteral("Default true (only when x/y is inside the foreground window). "
                                                   "Compares the window before/after and appends a warning if NOTHING "
                                                   "visibly changed, so a silently-ignored click cannot look like a "
                                                   "success. Costs ~150ms. Set false in a tight loop you will verify "
                                                   "yourself at the end."))}}),
        &toolClick));

    // 3
    dispatcher.registerTool(toolSpec(
        QStringLiteral("scroll"), 2,
        QStringLiteral(
            "Scroll by wheel. dy: positive = up, negative = down; 120 = 1 wheel notch, magnitude "
            "clamped to ±1200 (~10 notches). PREFER passing x/y: the tool then asks the accessible scrollable container under "
            "that point to scroll itself — the cursor is NOT moved and it cannot scroll the wrong window. Without x/y it "
            "falls back to a real wheel event at the CURRENT cursor position (whatever happens to be under it). With x/y "
            "but no scrollable accessible container there (canvas/game/custom-drawn), the cursor is moved there and a real "
            "wheel event is sent. Pass raw:true to force that wheel path. Same armed checks as mouse_move."),
        objectSchema({{QStringLiteral("dy"), integer()},
                      {QStringLiteral("x"),
                       prop("integer", QStringLiteral("Point to scroll AT (with y). Omit to scroll at the current "
                                                      "cursor."))},
                      {QStringLiteral("y"), integer()},
                      {QStringLiteral("origin"),
                       originProp(QStringLiteral("scroll"), false,
                                  QStringLiteral("Same rule as click: 'desktop'(default)=absolute logical coords, "
                                                 "'active_window'=coords inside the foreground window."))},
                      {QStringLiteral("raw"),
                       boolWithDefault(false, QStringLiteral("Force a real wheel event instead of the accessible container's "
                                                             "scroll."))}},
                     {QStringLiteral("dy")}),
        &toolScroll));

    // 4
    dispatcher.registerTool(toolSpec(
        QStringLiteral("type_text"), 2,
        QStringLiteral(
            "Type text into an input field as synthetic key events (XTest) — supports Chinese/any Unicode, does NOT use "
            "the clipboard or rely on IME; at most 1000 characters per call — longer text is refused, nothing typed. "
            "This is how you SEARCH (type a name), SEND A MESSAGE (type then submit), or FILL A FORM. PREFERRED: pass the "
            "target IN THIS CALL — 'id' (from list_ui_elements / element_from_point) or 'automation_id' / 'name', or "
            "'x','y' (clicked first, same coordinates as click). Focusing and typing then happen in one step, so the "
            "user cannot move focus in between. Without a target the text goes to the CURRENTLY FOCUSED control; if the "
            "user clicked or pressed a key somewhere since your previous action the call is REFUSED (focus may have "
            "moved) — re-establish focus, or pass focus_confirmed:true after verifying it. Typing STOPS midway if the "
            "user clicks/presses a key or focus changes; the result says how many characters went out. Set submit=true "
            "to press Enter after typing. Max 1000 chars. Same armed/secure-context gating as click. Without "
            "hwnd/title_contains the keys go to the FOREGROUND window (REFUSED if that is the terminal/host app you "
            "yourself run in)."),
        objectSchema(
            {{QStringLiteral("hwnd"),
              prop("integer", QStringLiteral("Optional target window (from list_visible_windows): it is activated "
                                             "before typing. Omit = type into the current foreground window."))},
             {QStringLiteral("title_contains"),
              prop("string", QStringLiteral("Optional title substring to pick the target window (alt to hwnd)."))},
             {QStringLiteral("text"),
              prop("string", QStringLiteral("Text to type into the focused field (Unicode OK, e.g. a friend name or "
                                            "message)"))},
             {QStringLiteral("submit"),
              prop("boolean", QStringLiteral("If true, press Enter after typing (submit search / send message). Default "
                                             "false"))},
             {QStringLiteral("id"),
              prop("string", QStringLiteral("Target field id from list_ui_elements / element_from_point. The field is "
                                            "focused and written in this same call (inserted at the caret; pass "
                                            "clear:true to replace its content)."))},
             {QStringLiteral("automation_id"),
              prop("string", QStringLiteral("Alt to id: locate the field by automation id (its accessible id) in the target window."))},
             {QStringLiteral("name"),
              prop("string", QStringLiteral("Alt to id: locate the field by (partial) name in the target window."))},
             {QStringLiteral("clear"),
              prop("boolean", QStringLiteral("Only with id/automation_id/name: replace the field's content instead of "
                                             "inserting. Default false."))},
             {QStringLiteral("x"),
              prop("integer", QStringLiteral("With y: click this point first to focus the field, then type (same "
                                             "coordinate rules and 'origin' as click)."))},
             {QStringLiteral("y"), prop("integer", QStringLiteral("See x."))},
             {QStringLiteral("origin"),
              originProp(QStringLiteral("type_text"), false,
                         QStringLiteral("Coordinate origin for x/y, same as click: 'desktop'(default)=absolute coords; "
                                        "'active_window'=coords inside the foreground window."))},
             {QStringLiteral("focus_confirmed"),
              prop("boolean", QStringLiteral("Set true ONLY after you verified (get_element_state focused=true / fresh "
                                             "screenshot) that focus is on the right field, to bypass the 'user clicked "
                                             "since your last action' refusal. Default false."))}},
            {QStringLiteral("text")}),
        &toolTypeText));

    // 5. Control names are what a screenshot would show: the screen switch applies.
    dispatcher.registerTool(screenTool(toolSpec(
        QStringLiteral("list_ui_elements"), 0,
        QStringLiteral(
            "List interactive UI elements (buttons, menu items, list items, edits, links, checkboxes...) inside the "
            "foreground window over the accessibility bus (AT-SPI). PREFER THIS over screenshot+coordinate guessing: to click "
            "something, call this then click_element_by_id with the matching id (uses the element's accessibility action — far more reliable "
            "than pixel coordinates, and moves no mouse). Each line gives the element's id, controlType, name and its "
            "click point @x,y (the centre of its rect). Coordinates are LOGICAL desktop pixels — the units click, drag, "
            "mouse_move and origin 'desktop' expect — so @x,y can be passed to click or drag with NO scaling. Optional "
            "'hwnd' (from list_visible_windows) targets a specific window. Pass detail:true to also get a JSON array "
            "with every element's full rect and element patterns."),
        objectSchema(
            {{QStringLiteral("hwnd"),
              prop("integer", QStringLiteral("Target window handle from list_visible_windows; omit = foreground "
                                             "window"))},
             {QStringLiteral("title_contains"),
              prop("string", QStringLiteral("Title substring to resolve the window (alt to hwnd). Pass it ALONGSIDE "
                                            "hwnd when the app restarts often (dev server / hot reload): if the handle "
                                            "has gone stale the tool re-resolves by title instead of failing, and tells "
                                            "you the new hwnd."))},
             {QStringLiteral("max"), prop("integer", QStringLiteral("Max elements (default 120)"))},
             {QStringLiteral("detail"),
              prop("boolean", QStringLiteral("Default false: compact list — each line ends with its click point @x,y "
                                             "('(offscreen)' when it has no on-screen box), no JSON. true = the lines "
                                             "without @x,y, followed by a JSON array with every element's rect, "
                                             "clickX/clickY (the same values as @x,y), element patterns and enabled flag — "
                                             "about 4x longer. Ids, names, types and '(disabled)' marks are identical "
                                             "in both."))}}),
        &toolListUiElements)));

    // 6
    dispatcher.registerTool(toolSpec(
        QStringLiteral("click_element_by_id"), 2,
        QStringLiteral(
            "Click/activate a UI element by its id from the most recent list_ui_elements call. Uses the element's "
            "accessibility actions (Invoke/Toggle/Select/Expand/DoDefaultAction) — does NOT move the mouse unless it must fall back "
            "to a clickable point. This is the precise way to click; prefer it over the coordinate-based 'click' tool. "
            "Ids expire when you call list_ui_elements again. OVERLAY GUARD: an accessibility action ignores z-order, so a modal "
            "mask / popup / drawer covering the element would NOT stop it — it would silently activate something the "
            "user cannot even see (a web modal is open, but list_ui_elements still lists the page underneath). This tool "
            "therefore REFUSES when the element is covered by an overlay inside the same window and tells you what is "
            "on top. Note it does NOT refuse when a different window merely sits on top — acting on background windows "
            "is a feature. When refused: act on the top-most layer (re-list and pick from the dialog), close the "
            "overlay, or pass raw:true for a real pixel click."),
        objectSchema(
            {{QStringLiteral("id"), prop("string", QStringLiteral("Element id e.g. 'el_12'"))},
             {QStringLiteral("raw"),
              prop("boolean", QStringLiteral("Default false. true = skip the accessibility action and send a REAL left click at the "
                                             "element's point: it moves the cursor (and puts it back) and hits whatever "
                                             "is TOP-MOST there, exactly like a human. Use it after the overlay guard "
                                             "refuses, or when Invoke's semantics are wrong. Requires the window to be "
                                             "in front and the point to be genuinely visible."))},
             {QStringLiteral("verify"),
              prop("boolean", QStringLiteral("Default true. Compares the window before/after and warns if NOTHING "
                                             "visibly changed, so a silently-ignored click cannot look like a success. "
                                             "Costs ~150ms. Set false in a tight loop of clicks you will verify yourself "
                                             "at the end."))}},
            {QStringLiteral("id")}),
        &toolClickElementById));

    // 7
    dispatcher.registerTool(toolSpec(
        QStringLiteral("click_text"), 2,
        QStringLiteral(
            "Find and click a UI element by its visible text/name in the foreground window (read over the accessibility bus, AT-SPI). "
            "High-level convenience over list_ui_elements + click_element_by_id. match='exact' (default) or 'contains'. "
            "If multiple elements match, nothing is clicked and the candidates are listed (number, id, type, name, "
            "position) — call again with index:N to click the N-th, or use click_element_by_id. Optional 'hwnd' targets "
            "a specific window."),
        objectSchema(
            {{QStringLiteral("text"), prop("string", QStringLiteral("Visible text/name to match"))},
             // The two ways the tool matches: another word would silently be exact.
             {QStringLiteral("match"),
              objType({{"type", QStringLiteral("string")},
                       {"enum", QJsonArray{QStringLiteral("exact"), QStringLiteral("contains")}},
                       {"description", QStringLiteral("'exact' (default) or 'contains'")}})},
             {QStringLiteral("index"),
              prop("integer", QStringLiteral("0-based pick among several matches (numbers as listed in the ambiguity "
                                             "error; same convention as click_ocr_text). Ignored when exactly one "
                                             "element matches."))},
             {QStringLiteral("hwnd"), prop("integer", QStringLiteral("Target window handle; omit = foreground"))},
             {QStringLiteral("verify"),
              prop("boolean", QStringLiteral("Default true. Compares the window before/after and warns if NOTHING "
                                             "visibly changed, so a silently-ignored click cannot look like a success. "
                                             "Costs ~150ms."))}},
            {QStringLiteral("text")}),
        &toolClickText));

    // 8
    dispatcher.registerTool(toolSpec(
        QStringLiteral("click_mark"), 2,
        QStringLiteral(
            "Click the interactive element with the given mark index from the most recent screenshot_with_marks (or "
            "list_ui_elements) call. Uses the element's accessibility action. Indices expire when you re-mark/re-list. Same overlay "
            "guard as click_element_by_id: refused when the element is covered by a modal mask / popup inside the same "
            "window (its accessibility action would otherwise fire the hidden element); pass raw:true for a real pixel click."),
        objectSchema({{QStringLiteral("index"), prop("integer", QStringLiteral("Mark index e.g. 12"))},
                      {QStringLiteral("raw"),
                       prop("boolean", QStringLiteral("Default false. true = skip the accessibility action and send a REAL left click at that "
                                                      "mark's point (hits whatever is top-most there, like a human "
                                                      "click)."))}},
                     {QStringLiteral("index")}),
        &toolClickMark));

    // 9
    dispatcher.registerTool(screenTool(toolSpec(
        QStringLiteral("wait_for_ui_idle"), 0,
        QStringLiteral(
            "Wait until a window's content stops changing (settles), THEN return — so your next screenshot doesn't "
            "catch a mid-animation / pre-render frame. Poll the target window (hwnd or title_contains; default "
            "foreground) and return once its content is stable for stable_ms, or when timeout_ms is hit. Call this "
            "right AFTER a click / type / navigation and BEFORE screenshot_window/screenshot_active_window. Returns text "
            "(no image). LIMITATION — it compares 8x8 GRAYSCALE thumbnails, so it is blind to changes that keep overall "
            "brightness: a hue-only repaint (e.g. a blue→red theme swap) or motion confined to a small area can read as "
            "'settled'. When you specifically need to catch that kind of change, verify by content instead "
            "(get_element_state / read_window_text / compare_screenshots)."),
        objectSchema({{QStringLiteral("hwnd"), prop("integer", hwndOmitForeground)},
                      {QStringLiteral("title_contains"), prop("string", titleAlt)},
                      {QStringLiteral("timeout_ms"), prop("integer", QStringLiteral("Max wait, 200..15000 (default 3000)"))},
                      {QStringLiteral("stable_ms"),
                       prop("integer", QStringLiteral("Content must be unchanged this long to count as settled, "
                                                      "100..5000 (default 350)"))}}),
        &toolWaitForUiIdle)));

    // 10
    dispatcher.registerTool(withImageOutput(screenTool(toolSpec(
        QStringLiteral("wait_for_change"), 0,
        QStringLiteral(
            "Wait until a window's content CHANGES, then return that frame as an image. The mirror image of "
            "wait_for_ui_idle: that one waits for motion to STOP (use before a screenshot), this one waits for it to "
            "START (use after an action). USE THIS TO CATCH TOASTS AND OTHER SHORT-LIVED FEEDBACK. After a click that "
            "fires an asynchronous request (HTTP, IPC, save, login) wait_for_ui_idle is the wrong tool: the screen goes "
            "still the instant the request is sent, so it returns in ~300ms while the result is still in flight — and by "
            "the time you screenshot, the toast that carried the error message has already expired. That failure mode "
            "is silent and has caused a real misdiagnosis ('the request was never sent' when in fact it was sent and "
            "rejected). Call this instead and you get the toast itself. It reports how much changed and WHERE "
            "(top-centre / centre / bottom-right ...) so you can tell a toast from a spinner. If nothing changes before "
            "timeout_ms it still returns the current frame, plus how to read that. Needs hwnd or title_contains."),
        objectSchema(
            {{QStringLiteral("hwnd"), prop("integer", hwndOmitForeground)},
             {QStringLiteral("title_contains"), prop("string", titleAlt)},
             {QStringLiteral("timeout_ms"),
              prop("integer", QStringLiteral("How long to watch for a change, 300..30000 (default 6000 — covers a "
                                             "typical request round-trip plus a 3-6s toast)"))},
             {QStringLiteral("settle_ms"),
              prop("integer", QStringLiteral("After a change is detected, wait this long before capturing so fade-in "
                                             "animations finish, 0..3000 (default 250). Lower it only if you are "
                                             "chasing something that vanishes almost instantly."))},
             {QStringLiteral("min_changed_cells"),
              prop("integer", QStringLiteral("Sensitivity: how many cells of a 48x48 grid must differ to count as a "
                                             "change, 1..2304 (default 8). For scale: a typical toast measures ~20 "
                                             "cells and a still window measures 0. Raise it to ignore small animations "
                                             "like a loading spinner; lower it to catch tiny badges."))}}),
        &toolWaitForChange))));

    // 11
    dispatcher.registerTool(screenTool(toolSpec(
        QStringLiteral("element_from_point"), 0,
        QStringLiteral(
            "Identify the UI element under a point you saw in a screenshot: returns its name, controlType, automationId, "
            "whether it's actionable, and an elementId you can pass straight to click_element_by_id / "
            "type_into_element. Coordinates follow the same rule as click: origin='active_window' (default) treats "
            "(x,y) as coords INSIDE the target window exactly as screenshot_active_window/screenshot_window show them; "
            "origin='desktop' = absolute virtual-desktop logical coords. No DPI math needed — the tool maps "
            "logical→physical for you. Use this to turn 'I see something here' into 'here is what it is and how to "
            "click it'."),
        objectSchema({{QStringLiteral("x"), integer()},
                      {QStringLiteral("y"), integer()},
                      {QStringLiteral("origin"),
                       originProp(QStringLiteral("element_from_point"), true,
                                  QStringLiteral("'active_window'(default)/'window'=coords inside the target window; "
                                                 "'desktop'=absolute virtual-desktop logical coords."))},
                      {QStringLiteral("hwnd"),
                       prop("integer", QStringLiteral("Target window for window-local coords; omit = foreground"))},
                      {QStringLiteral("title_contains"), prop("string", titleAlt)}},
                     {QStringLiteral("x"), QStringLiteral("y")}),
        &toolElementFromPoint)));

    // 12
    const QString fieldHwnd = QStringLiteral("Target window for automation_id/name lookup; omit = foreground");
    // Only `text` is required, because the field can be named in three ways (id, automation_id,
    // name) and a plain list of required names cannot say "one of these". A call with text alone
    // therefore passes the schema, and the missing target is left to the handler. Empty text is
    // meaningful: with `clear` left at true, {"text":"","id":"el_12"} is the documented way to
    // empty a field, so no minimum length may be put on it. Note that `clear` defaults to true
    // here but to false in type_text, where text is inserted at the caret; copying the property
    // between the two would reverse the advertised behaviour.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("type_into_element"), 2,
        QStringLiteral(
            "Type text into a SPECIFIC input element reliably: it focuses the element first (over the accessibility bus), then "
            "sets the text — preferring the field's editable text over AT-SPI (a whole-value replace that does not depend "
            "on keyboard focus), and only then keystrokes (which stop midway if the user "
            "clicks/presses a key or focus moves). This fixes the type_text pitfall where focus drifts and text lands in "
            "the wrong box. Target the field by 'id' (from list_ui_elements / element_from_point), or by "
            "'automation_id' / 'name' within a window (hwnd/title_contains; default foreground). clear=true (default) "
            "replaces existing content; submit=true presses Enter after. Reads the value back to confirm."),
        objectSchema(
            {{QStringLiteral("text"),
              prop("string", QStringLiteral("Text to type (Unicode OK). Empty + clear=true clears the field."))},
             {QStringLiteral("id"),
              prop("string", QStringLiteral("Element id from list_ui_elements / element_from_point (preferred)"))},
             {QStringLiteral("automation_id"),
              prop("string", QStringLiteral("Resolve the field by its automation id (its accessible id) within the target window"))},
             {QStringLiteral("name"),
              prop("string", QStringLiteral("Resolve the field by name substring (prefers Edit/ComboBox)"))},
             {QStringLiteral("hwnd"), prop("integer", fieldHwnd)},
             {QStringLiteral("title_contains"), prop("string", titleAlt)},
             {QStringLiteral("clear"),
              boolWithDefault(true, QStringLiteral("Replace existing content (default true). false = append at caret."))},
             {QStringLiteral("submit"),
              boolWithDefault(false, QStringLiteral("Press Enter after typing (submit search / send)"))}},
            {QStringLiteral("text")}),
        &toolTypeIntoElement));

    // 13
    dispatcher.registerTool(screenTool(toolSpec(
        QStringLiteral("get_element_state"), 0,
        QStringLiteral(
            "Read a UI element's live STATE to VERIFY an action worked: enabled, focused, value, toggled (checkbox "
            "On/Off), expanded (tree node), selected (list/tab item), range value (slider). Target by 'id' (from "
            "list_ui_elements / element_from_point) or by 'automation_id'/'name' within a window. After a "
            "click/toggle/type, call this to confirm the state actually changed instead of assuming that delivered input "
            "== effect."),
        objectSchema(
            {{QStringLiteral("id"),
              prop("string", QStringLiteral("Element id from list_ui_elements / element_from_point (preferred)"))},
             {QStringLiteral("automation_id"),
              prop("string", QStringLiteral("Resolve by automation id (its accessible id) within the target window"))},
             {QStringLiteral("name"), prop("string", QStringLiteral("Resolve by name substring (prefers Edit/ComboBox)"))},
             {QStringLiteral("hwnd"), prop("integer", fieldHwnd)},
             {QStringLiteral("title_contains"), prop("string", QStringLiteral("Title substring to resolve the window"))}}),
        &toolGetElementState)));

    // 14
    dispatcher.registerTool(toolSpec(
        QStringLiteral("drag"), 2,
        QStringLiteral(
            "Drag from one point to another (press → move → release) — for reordering lists, dragging on a canvas, "
            "moving sliders, or dropping files. Start point is (x,y); end is (to_x,to_y). Coordinates follow the same "
            "rule as click: origin='desktop'(default)=absolute logical, 'active_window'=inside the foreground/target "
            "window. button=left|right|middle. Gated as automation. Like click, an end on the desktop/taskbar is "
            "refused unless allow_desktop:true, and an end inside the terminal/app you (the AI) run in always is."),
        objectSchema(
            {{QStringLiteral("x"), integer()},
             {QStringLiteral("y"), integer()},
             {QStringLiteral("to_x"), integer()},
             {QStringLiteral("to_y"), integer()},
             {QStringLiteral("button"), buttonProp()},
             {QStringLiteral("origin"),
              originProp(QStringLiteral("drag"), true,
                         QStringLiteral("'desktop'(default)=absolute virtual-desktop logical coords — the same space "
                                        "list_ui_elements / find_ocr_text report clickX/clickY in, so you can paste "
                                        "those straight in. 'active_window'/'window'=coords inside the target window "
                                        "(hwnd / title_contains, else the foreground window)."))},
             {QStringLiteral("hwnd"),
              prop("integer", QStringLiteral("Window for window-local coords (with origin=active_window)"))},
             {QStringLiteral("title_contains"), prop("string")},
             {QStringLiteral("duration_ms"), prop("integer", QStringLiteral("Total drag time 0..10000 (default 300)"))},
             {QStringLiteral("steps"), prop("integer", QStringLiteral("Interpolation steps 1..200 (default 20)"))},
             {QStringLiteral("allow_desktop"),
              boolWithDefault(false, QStringLiteral("Default false. When false, a drag that starts or ends on the "
                                                    "desktop/taskbar is refused. Set true only to drag to or from the "
                                                    "desktop on purpose (e.g. dropping a file there)."))}},
            {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("to_x"), QStringLiteral("to_y")}),
        &toolDrag));

    // 15
    dispatcher.registerTool(screenTool(toolSpec(
        QStringLiteral("find_ocr_text"), 0,
        QStringLiteral(
            "Locate on-screen TEXT by instant OCR (the local OCR engine) inside a window, returning each match's logical "
            "click point — WITHOUT clicking. Use for Electron/Canvas/custom-drawn areas that publish NO accessible "
            "elements (where list_ui_elements/click_text find nothing). Target by hwnd/title_contains (default "
            "foreground). Then click{x,y,origin:'desktop'} or click_ocr_text."),
        objectSchema({{QStringLiteral("text"), prop("string", QStringLiteral("Text to find on screen (OCR)"))},
                      {QStringLiteral("contains"),
                       boolWithDefault(true, QStringLiteral("true=substring match (default), false=exact"))},
                      {QStringLiteral("hwnd"), prop("integer", QStringLiteral("Target window; omit = foreground"))},
                      {QStringLiteral("title_contains"),
                       prop("string", QStringLiteral("Title substring to resolve the window"))}},
                     {QStringLiteral("text")}),
        &toolFindOcrText)));

    // 16
    dispatcher.registerTool(screenTool(toolSpec(
        QStringLiteral("click_ocr_text"), 2,
        QStringLiteral(
            "Click on-screen TEXT located by instant OCR — the reliable way to hit Electron/Canvas/custom-drawn UI that "
            "has NO accessible controls (prefer click_text / click_element_by_id when accessible controls DO exist). OCRs "
            "the target window, matches 'text', and clicks the match's center. If multiple matches, pass index:N (see "
            "find_ocr_text). double=true for double-click. Same armed/opt-in/secure-focus gating as click — including "
            "the same AUTO-UPGRADE: if the OCR hit point happens to sit on a real accessible control, it is invoked through its accessibility action "
            "(cursor not moved) instead of a pixel click; that is rare here by nature (OCR targets surfaces without accessible "
            "elements) but free when it happens. A DISABLED control under the point is refused. Pass raw:true to force "
            "the pixel click."),
        objectSchema(
            {{QStringLiteral("text"), prop("string", QStringLiteral("On-screen text to click (OCR)"))},
             {QStringLiteral("contains"), boolWithDefault(true)},
             {QStringLiteral("index"), prop("integer", QStringLiteral("Which match to click when several match (0-based)"))},
             {QStringLiteral("double"), boolWithDefault(false)},
             {QStringLiteral("raw"),
              boolWithDefault(false, QStringLiteral("Default false. When false, the OCR hit point auto-upgrades to an "
                                                    "accessibility action if an actionable control happens to be there. Set true "
                                                    "to force a real pixel click."))},
             {QStringLiteral("hwnd"), prop("integer", QStringLiteral("Target window; omit = foreground"))},
             {QStringLiteral("title_contains"), prop("string", QStringLiteral("Title substring to resolve the window"))}},
            {QStringLiteral("text")}),
        &toolClickOcrText)));

    // 17
    dispatcher.registerTool(toolSpec(
        QStringLiteral("scroll_element_into_view"), 2,
        QStringLiteral(
            "Scroll a UI element into view (the element's accessibility scroll-into-view) — call this before clicking an item in a "
            "long list/tree/document that may be scrolled off-screen. Target by 'id' (from list_ui_elements / "
            "element_from_point) or 'automation_id'/'name' within a window."),
        objectSchema(
            {{QStringLiteral("id"), prop("string", QStringLiteral("Element id from list_ui_elements / element_from_point"))},
             {QStringLiteral("automation_id"),
              prop("string", QStringLiteral("Resolve by automation id (its accessible id) within the target window"))},
             {QStringLiteral("name"), prop("string", QStringLiteral("Resolve by name substring"))},
             {QStringLiteral("hwnd"), prop("integer", fieldHwnd)},
             {QStringLiteral("title_contains"), prop("string", QStringLiteral("Title substring to resolve the window"))}}),
        &toolScrollElementIntoView));
}

} // namespace vorpix::mcptools
