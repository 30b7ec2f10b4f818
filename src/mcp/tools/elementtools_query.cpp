// Looking at the controls of a window before acting on them: the listing with ids
// (list_ui_elements), the element under a point (element_from_point), one element's
// live state (get_element_state), and scrolling one into view.
#include "mcp/tools/elementtools_p.h"

#include "mcp/mcpelements.h"
#include "mcp/mcptargets.h"
#include "mcp/mcptools.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorpix::mcptools {

namespace {

// QJsonDocument takes an array or an object, so the kind is chosen here. A value that is neither
// comes out as "{}", since toObject then gives an empty object.
QString compactJson(const QJsonValue &value)
{
    return QString::fromUtf8(value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// The rectangle comes from the caller in logical pixels; e.rect is in physical ones and is not
// used here. toolListUiElements prints its text lines from these same objects.
QJsonObject elementObject(const a11y::UiElement &e, const QRect &logical)
{
    // QRect edges are inclusive, hence the + 1: left 10 and right 19 make a width of 10.
    const int w = logical.right() - logical.left() + 1;
    const int h = logical.bottom() - logical.top() + 1;
    // The rectangle's centre as QRect::center gives it, summed in 64 bits.
    const qint64 x2 = qint64(logical.left()) + w - 1;
    const qint64 y2 = qint64(logical.top()) + h - 1;
    // With left 10 and w 10, x2 is 19 and clickX is 29 / 2 = 14. The sum is brought back to int
    // only after the halving, when it fits again.
    return {{QStringLiteral("id"), e.id},
            {QStringLiteral("name"), e.name},
            {QStringLiteral("controlType"), e.controlType},
            {QStringLiteral("enabled"), e.enabled},
            {QStringLiteral("rect"),
             QJsonObject{{QStringLiteral("x"), logical.left()},
                         {QStringLiteral("y"), logical.top()},
                         {QStringLiteral("w"), w},
                         {QStringLiteral("h"), h}}},
            {QStringLiteral("clickX"), int((logical.left() + x2) / 2)},
            {QStringLiteral("clickY"), int((logical.top() + y2) / 2)},
            {QStringLiteral("patterns"), QJsonArray::fromStringList(e.patterns)}};
}

// Exact, case-sensitive type names. resolveTypeTarget uses this both to prefer fields in a search
// by name and to pick what its error message lists.
bool isInputField(const a11y::UiElement &e)
{
    return e.controlType == QLatin1String("Edit") || e.controlType == QLatin1String("ComboBox");
}

// 2.5 becomes 3 and -2.5 becomes -3. The result is 64 bits wide so that toolElementFromPoint can
// go on adding before it narrows to int.
qint64 roundAway(double v)
{
    return qint64(std::round(v)); // std::round rounds halves away from zero
}

} // namespace

// hwnd must be the window the elements were listed from, because the conversion from physical to
// logical pixels is made for that window. The order of the list is kept.
QJsonArray uiElementsToJson(const QList<a11y::UiElement> &elements, quint64 hwnd)
{
    QJsonArray out;
    for (const a11y::UiElement &e : elements)
        out.append(elementObject(e, winquery::physicalRectToLogical(hwnd, e.rect)));
    return out;
}

// Used to tell a window's frame from its content: toolListUiElements counts the elements for which
// this is false and warns when there are none.
bool isWindowChromeElement(const a11y::UiElement &element)
{
    static const QStringList kChrome{QStringLiteral("最小化"), QStringLiteral("最大化"), QStringLiteral("向下还原"),
                                     QStringLiteral("还原"),   QStringLiteral("关闭"),   QStringLiteral("系统"),
                                     QStringLiteral("Minimize"), QStringLiteral("Maximize"), QStringLiteral("Restore"),
                                     QStringLiteral("Close"),  QStringLiteral("System")};
    if (element.controlType == QLatin1String("TitleBar"))
        return true;
    // The whole name is compared, ignoring case: "close" is chrome, "Close tab" is not. The
    // control type plays no part here, so what decides is the name alone.
    return kChrome.contains(element.name, Qt::CaseInsensitive);
}

// Tries the most exact key first: a given id, then automation_id, then name. On success *id and
// *label are set and *error is left alone. On failure it is the other way round, and *error says
// what the caller could try next.
bool resolveTypeTarget(const QJsonObject &args, QString *id, QString *label, QString *error)
{
    const QString given = args.value(QStringLiteral("id")).toString().trimmed();
    // A given id wins over the other keys and is taken as it stands: no window is resolved and no
    // listing is made. Whether the element still exists shows when the caller uses the id.
    if (!given.isEmpty()) {
        *id = given;
        *label = QStringLiteral("id=%1").arg(given);
        return true;
    }
    // 0 stands for "no window named" and is passed to the listing like that.
    quint64 hwnd = 0;
    if (args.contains(QStringLiteral("hwnd")) || args.contains(QStringLiteral("title_contains"))) {
        winquery::WindowInfo window;
        if (!resolveTargetWindow(args, &window, error, nullptr))
            return false;
        hwnd = window.hwnd;
    }
    const QString automationId = args.value(QStringLiteral("automation_id")).toString().trimmed();
    const QString name = args.value(QStringLiteral("name")).toString().trimmed();
    // At least one key is needed before the tree is walked, as an empty search text could not
    // single out a field.
    if (automationId.isEmpty() && name.isEmpty()) {
        *error = QStringLiteral("Provide 'id' (from list_ui_elements/element_from_point), or 'automation_id'/'name' to "
                                "locate the input field.");
        return false;
    }
    QString listError;
    const QList<a11y::UiElement> elements = a11y::listClickableElements(hwnd, kListMaxElements, &listError);
    // An empty list ends the search even when the listing reported no error; the general text then
    // fills in, so *error is not left empty.
    if (elements.isEmpty()) {
        *error = listError.isEmpty() ? QStringLiteral("no UI elements in target window") : listError;
        return false;
    }
    // Points into elements, which is const and outlives each use of the pointer. The id and label
    // are copied out before the function returns.
    const a11y::UiElement *match = nullptr;
    if (!automationId.isEmpty()) {
        for (const a11y::UiElement &e : elements) {
            // The whole automation id must agree apart from case, and the first one in list order
            // wins, whatever its control type.
            if (e.automationId.compare(automationId, Qt::CaseInsensitive) == 0) {
                match = &e;
                break;
            }
        }
    }
    // Also reached when an automation_id was given but not found, so a name passed along with it
    // serves as a second chance.
    if (!match && !name.isEmpty()) {
        // Input fields are searched first, and other elements only if no field fits. With a Text
        // "Email" listed ahead of an Edit "Email", the first round skips the label and picks the
        // Edit; without the rounds the label would win.
        for (const bool fieldsOnly : {true, false}) {
            for (const a11y::UiElement &e : elements) {
                if ((!fieldsOnly || isInputField(e)) && a11y::nameMatches(e.name, name, true)) {
                    match = &e;
                    break;
                }
            }
            if (match)
                break;
        }
    }
    if (match) {
        *id = match->id;
        *label = QStringLiteral("%1 \"%2\"").arg(match->controlType, match->name);
        return true;
    }

    // When both keys were given and both failed, the message names the automation_id alone.
    QString text = QStringLiteral("No field matching %1 in target window.")
                       .arg(!automationId.isEmpty() ? QStringLiteral("automation_id '%1'").arg(automationId)
                                                    : QStringLiteral("name '%1'").arg(name));
    // The window's other fields are what the screen shows: named only while it may be read.
    if (!screenTextAllowed()) {
        *error = text + QStringLiteral(" Pass the field's id from list_ui_elements once the user allows reading the "
                                       "screen, or click the field first and use type_text.");
        return false;
    }
    QString fields;
    int listed = 0;
    for (const a11y::UiElement &e : elements) {
        if (!isInputField(e))
            continue;
        // Tested when a further field turns up, so exactly eight fields are listed without an
        // ellipsis, while a ninth adds it and ends the loop.
        if (listed == 8) {
            fields += QStringLiteral("  …\n");
            break;
        }
        ++listed;
        fields += QStringLiteral("  [%1] %2 \"%3\"%4\n")
                      .arg(e.id, e.controlType, e.name.left(40),
                           e.automationId.isEmpty() ? QString() : QStringLiteral(" automation_id=%1").arg(e.automationId));
    }
    if (listed > 0) {
        text += QStringLiteral("\nInput fields in this window:\n") + fields
                + QStringLiteral("Pass one as id:\"el_N\" (or its name / automation_id).");
    } else {
        // With no input field to offer, the names of all listed elements are searched for near
        // misses instead.
        QList<QString> names;
        for (const a11y::UiElement &e : elements)
            names.append(e.name);
        // The name is the better text to compare with names; the automation_id stands in when no
        // name was given.
        const QList<QString> near = a11y::nearestNames(names, name.isEmpty() ? automationId : name, 3);
        text += QStringLiteral(" No Edit/ComboBox in this window");
        text += near.isEmpty() ? QStringLiteral(".")
                               : QStringLiteral("; closest names: '%1'.").arg(QStringList(near).join(QStringLiteral("', '")));
        text += QStringLiteral(" If the field is not published on the accessibility bus (canvas / custom control), click it first "
                               "and use type_text.");
    }
    *error = text;
    return false;
}

namespace elementtools {

QJsonObject toolListUiElements(const QJsonObject &args)
{
    // Stays 0 when no window is named. That selects the foreground window, in the heading as well
    // as in the lookup further down.
    quint64 target = 0;
    QString note;
    if (args.contains(QStringLiteral("hwnd")) || args.contains(QStringLiteral("title_contains"))) {
        winquery::WindowInfo info;
        QString error;
        if (!resolveTargetWindow(args, &info, &error, &note))
            return mcpError(error);
        target = info.hwnd;
    }
    // 0 (and anything below) leaves the listing's own 200.
    const int max = std::clamp(argInt(args, "max", 120), 0, kListMaxElements);
    QString listError;
    const QList<a11y::UiElement> list = a11y::listClickableElements(target, max, &listError);
    // An empty list fails only if the listing gave a reason. Without one the answer goes on,
    // reports 0 elements and gets one of the warnings below.
    if (list.isEmpty() && !listError.isEmpty())
        return mcpError(listError);
    // The conversion to logical pixels needs a real window handle, so the 0 for "foreground" is
    // replaced here.
    const quint64 window = target != 0 ? target : winquery::foregroundWindow().hwnd;
    const QJsonArray array = uiElementsToJson(list, window);
    const bool detail = argBool(args, "detail", false);

    QString text = QStringLiteral("%1 interactive element(s) in %2 window:\n")
                       .arg(QString::number(list.size()), target != 0 ? QStringLiteral("target") : QStringLiteral("foreground"));
    // The text lines are built from the JSON objects that detail:true appends at the end, so both
    // show the same ids and coordinates.
    for (const QJsonValue &v : array)
        text += uiElementLine(v.toObject(), !detail);
    text += QStringLiteral("\nTo act: call click_element_by_id with one id (preferred — uses the element's accessibility action, no mouse "
                           "movement). Note: when a modal/dialog is open, the elements BEHIND its mask are still listed "
                           "here (they are still in the tree) — pick from the top-most layer; clicking a covered one is "
                           "refused.");
    if (!detail)
        text += QStringLiteral(" Pass the id as the string shown in brackets, e.g. id:\"el_3\".");

    const winquery::WindowInfo info = winquery::windowInfo(window);
    const bool web = isWebishWindowClass(info.className);
    // Elements that are not part of the window frame. An empty list counts 0 as well and so takes
    // the same branch as a list of nothing but title-bar buttons.
    int content = 0;
    for (const a11y::UiElement &e : list)
        content += isWindowChromeElement(e) ? 0 : 1;
    // The two warnings give different advice: a web window may fill its tree a little later, so
    // the caller is told to list again, while for others the way on is a screenshot or OCR.
    if (content == 0) {
        if (web)
            text += QStringLiteral("\n\n⚠ WEBVIEW CONTENT NOT READY: every element listed is a title-bar button — the "
                                   "page itself is missing. Chromium and Electron build their accessibility tree LAZILY, so "
                                   "the first enumeration of a %1 window often returns only the shell. This is NOT an "
                                   "empty or broken page. Call list_ui_elements again (the second call usually has the "
                                   "DOM), or use screenshot_window to see it. Note dialogs rendered in a portal (antd "
                                   "Modal, popovers, dropdowns) are the last to appear in the tree — if you are after "
                                   "one of those and it stays missing, drive it from a screenshot instead.")
                        .arg(info.className);
        else
            text += QStringLiteral("\n\n⚠ ONLY WINDOW CHROME: every element listed is a title-bar button — no content "
                                   "was found. This window may not publish its content on the accessibility bus at all "
                                   "(custom-drawn / canvas / an old toolkit). Fall back to screenshot_window plus "
                                   "click_ocr_text or coordinate clicks.");
    } else {
        const int width = info.rect.right() - info.rect.left() + 1;
        const int height = info.rect.bottom() - info.rect.top() + 1;
        // Reached with at least one content element. An 800x600 window with 3 of them gets the
        // hint; one 500 wide does not, as a small window may well have few controls, and neither
        // does a web window.
        if (width >= 600 && height >= 400 && !web && content <= 5)
            text += QStringLiteral("\n\nⓘ FEW ELEMENTS: only %1 content element(s) in a %2x%3 window. If the control "
                                   "you need is not listed, this window draws it itself and the accessibility bus cannot see it "
                                   "— find it by its visible text with find_ocr_text / click_ocr_text (the tool "
                                   "computes the coordinates) rather than guessing coordinates from a screenshot. "
                                   "screenshot_with_marks will not help here: its numbered boxes come from this same "
                                   "element list.")
                        .arg(QString::number(content), QString::number(width), QString::number(height));
    }

    const QString detailHint =
        QStringLiteral("\nNeed each element's rect or patterns? Call list_ui_elements again with detail:true.");
    const winquery::WindowInfo again = winquery::windowInfo(window);
    const int logicalWidth = again.rect.right() + 1 - again.rect.left();
    // A handle of 0 means that nothing is known about the window. The width test keeps the
    // division below from dividing by zero.
    if (again.hwnd != 0 && logicalWidth > 0) {
        // The scale is measured from the two converted corners. The right edge is inclusive, so 1
        // is added after the conversion, on the physical side: 1200 physical pixels over 800
        // logical ones give "1.50".
        const int physicalWidth = winquery::logicalToPhysical(again.rect.bottomRight()).x() + 1
                                  - winquery::logicalToPhysical(again.rect.topLeft()).x();
        const QString scale = QString::number(double(physicalWidth) / logicalWidth, 'f', 2);
        if (!detail)
            text += QStringLiteral("\nCOORDINATE SPACE: @x,y is each element's click point (its rect's centre) in "
                                   "LOGICAL desktop pixels (dpiScale=%1 for this window). Pass it to click / drag / "
                                   "mouse_move / element_from_point with origin:\"desktop\" and NO scaling of your own.")
                        .arg(scale)
                    + detailHint;
        else
            text += QStringLiteral("\nCOORDINATE SPACE: rect / clickX / clickY above are LOGICAL desktop pixels "
                                   "(coordSpace=\"logical\", dpiScale=%1 for this window). Pass them to click / "
                                   "mouse_move / element_from_point with origin:\"desktop\" and NO scaling of your own. "
                                   "If a click still lands off-target, do NOT apply a DPI factor by hand — call "
                                   "diagnose_coordinates, which reports this window's logical rect, physical rect and "
                                   "DPR side by side.")
                        .arg(scale);
    } else if (!detail) {
        // Without window data there is no scale to report, but the hint about detail:true still
        // belongs in the short form.
        text += detailHint;
    }
    // Holds what resolveTargetWindow had to say about its choice of window, and is empty when no
    // window was named.
    text += note;
    // The JSON comes last, after all hints, so that what follows "JSON: " is the array and nothing
    // else.
    if (detail)
        text += QStringLiteral("\nJSON: ") + compactJson(array);
    return mcpOkText(text);
}

QJsonObject toolElementFromPoint(const QJsonObject &args)
{
    QPoint point;
    QString error;
    if (!resolveLogicalPoint(args, &point, &error, defaultOriginFor(QStringLiteral("element_from_point"))))
        return mcpError(error);
    // The lookup works in physical pixels while the caller gave a logical point. Both forms are
    // kept, because together they tie the two spaces to each other below.
    const QPoint physical = winquery::logicalToPhysical(point);
    a11y::UiElement element;
    QList<QString> ancestry;
    if (!a11y::elementFromPoint(physical, &element, &ancestry, &error))
        return mcpError(error);

    // These stay 0 when the element has no usable rectangle, so the answer then carries a zero
    // rectangle and is still a success.
    int x = 0, y = 0, w = 0, h = 0;
    const QRect &r = element.rect;
    if (!r.isNull() && r.left() <= r.right() && r.top() <= r.bottom()) {
        // Through the screen that holds the logical point.
        qreal ratio = 1.0;
        QPoint geometry;
        // With no screen at the point, ratio stays 1 and geometry (0,0). The mapping is then a
        // plain shift by the distance between the physical and the logical point.
        if (QScreen *screen = QGuiApplication::screenAt(point)) {
            if (screen->devicePixelRatio() > 0)
                ratio = screen->devicePixelRatio();
            geometry = screen->geometry().topLeft();
        }
        // In 64 bits and held to int: a point far off every screen never wraps round.
        const qint64 px = physical.x() - roundAway((double(point.x()) - geometry.x()) * ratio);
        // px and py are the screen's top left corner in physical pixels, worked back from the
        // point known in both spaces. For a screen at logical x 1920 with ratio 1.5, a point at
        // 2020 that is physical 2070 gives px = 2070 - 150 = 1920.
        const qint64 py = physical.y() - roundAway((double(point.y()) - geometry.y()) * ratio);
        const auto toInt = [](qint64 v) {
            return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        };
        // The way back from physical to logical: with px 1920, ratio 1.5 and the screen at 1920, a
        // left edge at 2220 is 300 / 1.5 = 200 into the screen and becomes 2120.
        const auto mapX = [&](int v) { return toInt(geometry.x() + roundAway((v - px) / ratio)); };
        const auto mapY = [&](int v) { return toInt(geometry.y() + roundAway((v - py) / ratio)); };
        x = mapX(r.left());
        y = mapY(r.top());
        // Taken from the two mapped edges, so that x and w agree with where the right edge lands.
        // Physical 2220 to 2369 maps to 2120 and 2219, which makes a width of 100.
        w = toInt(qint64(mapX(r.right())) - x + 1);
        h = toInt(qint64(mapY(r.bottom())) - y + 1);
    }
    // The id is called "elementId" here and in get_element_state, but "id" in the objects of
    // list_ui_elements.
    const QJsonObject probe{{QStringLiteral("elementId"), element.id},
                            {QStringLiteral("name"), element.name},
                            {QStringLiteral("controlType"), element.controlType},
                            {QStringLiteral("automationId"), element.automationId},
                            {QStringLiteral("className"), element.className},
                            {QStringLiteral("enabled"), element.enabled},
                            {QStringLiteral("patterns"), QJsonArray::fromStringList(element.patterns)},
                            {QStringLiteral("x"), x},
                            {QStringLiteral("y"), y},
                            {QStringLiteral("w"), w},
                            {QStringLiteral("h"), h},
                            {QStringLiteral("ancestry"), QJsonArray::fromStringList(QStringList(ancestry))}};
    // An element without patterns is still a valid find; the patterns only choose the advice
    // given.
    const QString action =
        element.patterns.isEmpty()
            ? QStringLiteral("No actionable pattern — likely static/decorative.")
            : QStringLiteral("Actionable: call click_element_by_id{id:\"%1\"} (or type_into_element for edits).").arg(element.id);
    // An unnamed element is shown by its automation id. All seven values go in with one arg call,
    // so a "%7" inside a name is not replaced by the JSON.
    return mcpOkText(QStringLiteral("Element at (%1,%2): %3 \"%4\"%5. %6\nJSON: %7")
                         .arg(QString::number(point.x()), QString::number(point.y()), element.controlType,
                              element.name.isEmpty() ? element.automationId : element.name,
                              element.enabled ? QString() : QStringLiteral(" [disabled]"), action, compactJson(probe)));
}

// Finds the element through resolveTypeTarget, so it takes an id or a description of the field,
// and then reads the state by id. The answer is built twice in step: object for the JSON, parts
// for the sentence.
QJsonObject toolGetElementState(const QJsonObject &args)
{
    QString id, label, error;
    if (!resolveTypeTarget(args, &id, &label, &error))
        return mcpError(error);
    a11y::UiElementState state;
    if (!a11y::getElementState(id, &state, &error))
        return mcpError(error);
    QJsonObject object{{QStringLiteral("elementId"), id},
                       {QStringLiteral("enabled"), state.enabled},
                       {QStringLiteral("focused"), state.focused},
                       {QStringLiteral("offscreen"), state.offscreen},
                       {QStringLiteral("patterns"), QJsonArray::fromStringList(state.patterns)}};
    // Enabled is named either way, focused just when true; the JSON holds both as booleans. The
    // toggle, expand, selected and range keys appear only if the element has such a state, so a
    // missing key does not mean false.
    QStringList parts{state.enabled ? QStringLiteral("enabled") : QStringLiteral("disabled")};
    if (state.focused)
        parts << QStringLiteral("focused");
    // A password field says that it is one; its content is never read.
    // A long value is read no further than its start, and the answer says how long it is.
    const bool cut = state.hasValue && state.valueLength > state.value.size();
    // The password test must come before hasValue, here and in the sentence below. In the other
    // order, a password field that also reports a value would have it written into the answer.
    if (state.password) {
        object.insert(QStringLiteral("password"), true);
    } else if (state.hasValue) {
        object.insert(QStringLiteral("value"), state.value);
        // Added only for a value that was cut, so an answer with "value" and no "valueLength"
        // holds the complete text.
        if (cut)
            object.insert(QStringLiteral("valueLength"), double(state.valueLength));
    }
    if (state.hasToggle) {
        object.insert(QStringLiteral("toggle"), state.toggle);
        parts << QStringLiteral("toggle=") + state.toggle;
    }
    if (state.hasExpand) {
        object.insert(QStringLiteral("expand"), state.expand);
        parts << QStringLiteral("expand=") + state.expand;
    }
    if (state.hasSelected) {
        object.insert(QStringLiteral("selected"), state.selected);
        parts << (state.selected ? QStringLiteral("selected") : QStringLiteral("not-selected"));
    }
    // The sentence shows at most 120 characters, the JSON all that was read. A value of 300
    // characters read in full is shortened in the sentence without a remark, because cut compares
    // the lengths before this shortening.
    if (state.password)
        parts << QStringLiteral("password field (value not readable)");
    else if (state.hasValue)
        parts << QStringLiteral("value=\"%1\"").arg(state.value.left(120))
                     + (cut ? QStringLiteral(" (a text of %1 characters: the JSON holds its first %2)")
                                  .arg(state.valueLength)
                                  .arg(state.value.size())
                            : QString());
    // Six significant digits in the sentence, the unrounded number in the JSON: 33.33333333 reads
    // as 33.3333.
    if (state.hasRangeValue) {
        object.insert(QStringLiteral("rangeValue"), state.rangeValue);
        parts << QStringLiteral("range=") + QString::number(state.rangeValue, 'g', 6);
    }
    return mcpOkText(QStringLiteral("State of %1: %2\nJSON: %3")
                         .arg(label, parts.join(QStringLiteral(", ")), compactJson(object)));
}

// Despite its name, resolveTypeTarget also serves here for elements that are not input fields: a
// given id is accepted for any control, and a name falls back to other elements when no field
// fits.
QJsonObject toolScrollElementIntoView(const QJsonObject &args)
{
    QString id, label, error;
    if (!resolveTypeTarget(args, &id, &label, &error))
        return mcpError(error);
    if (!a11y::scrollElementIntoView(id, &error))
        return mcpError(error);
    // The label is "id=el_3" when an id was given, otherwise the type and name of the match, such
    // as Edit "Email", which shows the caller what the search settled on.
    return mcpOkText(QStringLiteral("Scrolled %1 into view.").arg(label));
}

} // namespace elementtools

} // namespace vorpix::mcptools
