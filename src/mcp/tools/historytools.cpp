// The history tools: count, list, search and read the shots of the screenshot
// history, and act on one stored shot (delete, pin, copy).

#include "mcp/tools/toolfamilies.h"

#include "capture/grab/clipboardservice.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"

#include <QJsonArray>

#include <algorithm>

namespace vorpix::mcptools {

// Named, not anonymous: the families share unity batches.
namespace historyfamily {

QJsonObject historyIntProp() { return objType({{"type", QStringLiteral("integer")}}); }

// Schema shared by the tools here that act on one shot: a single required integer named id. readId
// looks for the same key by default, so a rename has to be made in both places.
QJsonObject historyIdSchema()
{
    return objectSchema({{QStringLiteral("id"), historyIntProp()}}, {QStringLiteral("id")});
}

QString isoTime(const ShotRecord &s) { return s.createdAt.toString(Qt::ISODate); }

// The id of a call: only a JSON number that is a whole 64-bit number counts.
qint64 readId(const QJsonObject &args, const char *key = "id")
{
    // toInteger() does not round: a missing key, a string such as "7" or a fraction such as 3.5
    // gives 0, so 3.5 can't end up naming shot 3. The 0 is not rejected here; it goes on to the
    // store like any other id.
    return args.value(QLatin1String(key)).toInteger(0);
}

QJsonObject toolListRecentShots(const QJsonObject &args)
{
    HistoryFilter filter;
    // A missing or non-integer count becomes 10, then the range is enforced: 0 or -5 gives 1, and
    // 500 gives 100. The schema only announces these bounds to the client, so the clamp is what
    // keeps the query and the answer small.
    filter.limit = std::clamp(args.value(QStringLiteral("count")).toInt(10), 1, 100);
    const QList<ShotRecord> shots = StorageService::instance().listShots(filter);
    // This is the number of shots returned, at most the limit, not the size of the history;
    // toolCountShots answers that.
    QString text = QStringLiteral("%1 recent shots:\n").arg(shots.size());
    // The name goes in last on purpose. Chained arg() calls each fill the lowest marker left in
    // the whole string, so a name holding "%1" would take the place of a value added after it.
    for (const ShotRecord &s : shots)
        text += QStringLiteral("  id=%1 · %2 · %3×%4 · %5 bytes · %6\n")
                    .arg(s.id)
                    .arg(isoTime(s))
                    .arg(s.width)
                    .arg(s.height)
                    .arg(s.sizeBytes)
                    .arg(quotedName(s.displayName()));
    return mcpOkText(text);
}

QJsonObject toolGetShot(const QJsonObject &args)
{
    const qint64 id = readId(args);
    ShotRecord shot;
    QPixmap pixmap;
    QJsonObject failure;
    // The order matters: findHistoryShot fills shot, and loadShotFile needs that record to find
    // the picture. The || stops at the first step that fails, and that step's answer in failure is
    // what the client gets.
    if (!findHistoryShot(id, &shot, &failure) || !loadShotFile(shot, &pixmap, &failure))
        return failure;
    return mcpOkImage(pixmap);
}

QJsonObject toolSearchShots(const QJsonObject &args)
{
    const QString keyword = args.value(QStringLiteral("keyword")).toString();
    HistoryFilter filter;
    filter.text = keyword;
    // Same scheme as the recent list with wider bounds: no limit gives 20, 0 gives 1, and 1000
    // gives 200.
    filter.limit = std::clamp(args.value(QStringLiteral("limit")).toInt(20), 1, 200);
    const QList<ShotRecord> shots = StorageService::instance().listShots(filter);
    // The keyword is the client's own text, so it is filled in after the number; a "%1" inside it
    // is then left as typed.
    QString text = QStringLiteral("%1 hits for \"%2\":\n").arg(shots.size()).arg(keyword);
    for (const ShotRecord &s : shots) {
        text += QStringLiteral("  id=%1 · %2 · %3×%4 · %5\n")
                    .arg(s.id)
                    .arg(isoTime(s))
                    .arg(s.width)
                    .arg(s.height)
                    .arg(quotedName(s.displayName()));
        // A shot can match by its file name alone. It keeps its line among the hits and just gets
        // no snippet line.
        if (s.ocrText.isEmpty())
            continue;
        // Decided on the full text, before the cut: 80 characters are shown whole, while 81 are
        // shown as the first 80 with an ellipsis.
        const bool cut = s.ocrText.size() > 80;
        QString snippet = cut ? s.ocrText.left(80) : s.ocrText;
        // Line breaks become spaces so that the snippet stays on its one line below the hit. Doing
        // this after the cut touches at most 80 characters, however long the stored text is.
        snippet.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Both values go into one arg() call, which fills the markers in a single pass, so a "%2"
        // in the recognised text is not taken for a marker. The ellipsis stands outside the quoted
        // snippet and can't be mistaken for part of it.
        text += QStringLiteral("    ocr: %1%2\n").arg(quotedName(snippet), cut ? QStringLiteral("…") : QString());
    }
    return mcpOkText(text);
}

QJsonObject toolDeleteShot(const QJsonObject &args)
{
    const qint64 id = readId(args);
    // The store's delete succeeds for an id it does not hold; say so instead of
    // claiming a deletion.
    ShotRecord shot;
    QJsonObject failure;
    if (!findHistoryShot(id, &shot, &failure))
        return failure;
    if (StorageService::instance().deleteShot(id))
        return mcpOkText(QStringLiteral("Deleted shot id=%1").arg(id));
    return mcpError(QStringLiteral("Failed to delete shot id=%1 (not found?)").arg(id));
}

// What deleting the shot an id names would take from the user: one of the user's own
// captures whose only picture is the history's copy. Empty for an AI client's shot and
// for one whose saved file stays.
QString usersOnlyCopy(const QJsonObject &args)
{
    // Reads the id exactly as toolDeleteShot does, so the shot judged here is the one that the
    // delete would remove.
    const qint64 id = readId(args);
    if (!StorageService::instance().holdsUsersOnlyCopy(id))
        return {};
    return QStringLiteral("shot id=%1, a capture of the user's whose only copy is the one in Vorpix's history").arg(id);
}

QJsonObject toolCountShots(const QJsonObject &)
{
    return mcpOkText(QStringLiteral("Total shots in history: %1").arg(StorageService::instance().totalCount()));
}

QJsonObject toolGetShotOcrText(const QJsonObject &args)
{
    const qint64 id = readId(args);
    ShotRecord shot;
    QJsonObject failure;
    // An unknown id ends here, so an empty text further down can only concern a shot that exists.
    if (!findHistoryShot(id, &shot, &failure))
        return failure;
    // A stored text of hundreds of megabytes is answered by its start, and says so.
    constexpr qsizetype kAnswerChars = 256 * 1024;
    // Tells a text that was shortened to kAnswerChars, 262144 characters, from one that is
    // complete.
    bool cut = false;
    const QString text = StorageService::instance().ocrText(id, kAnswerChars, &cut);
    // The arg() calls bind to the note alone, not to the joined string, so percent signs in the
    // stored text stay untouched. The note gives text.size() rather than the constant, so the
    // figure matches what is really sent.
    if (!text.isEmpty() && cut)
        return mcpOkText(text + QStringLiteral("\n\n[The stored text of shot id=%1 is longer: this answer holds its first "
                                               "%2 characters.]")
                                    .arg(id)
                                    .arg(text.size()));
    if (!text.isEmpty())
        return mcpOkText(text);
    // Having no text is an ordinary state of a shot, so this is a normal answer with a hint and
    // not an error.
    return mcpOkText(
        QStringLiteral("(no OCR text stored for shot id=%1; run OCR from Vorpix UI first)").arg(id));
}

QJsonObject toolPinShot(const QJsonObject &args)
{
    McpToolDispatcher &dispatcher = McpToolDispatcher::instance();
    // The pin is requested through a signal, which returns nothing: without a receiver it would
    // vanish and the client would still be told that the shot was pinned. Checking first also
    // spares loading a picture that nobody would show.
    if (!dispatcher.pinShotConnected())
        return mcpError(QStringLiteral("pin_shot requires the Vorpix GUI to be running (this MCP server runs headless "
                                       "and cannot create desktop pins by itself)."));
    const qint64 id = readId(args);
    ShotRecord shot;
    QPixmap pixmap;
    QJsonObject failure;
    if (!findHistoryShot(id, &shot, &failure) || !loadShotFile(shot, &pixmap, &failure))
        return failure;
    // The receiver gets the loaded picture along with the id. The size in the answer is taken from
    // that picture too, not from the stored record.
    Q_EMIT dispatcher.pinShotRequested(id, pixmap);
    return mcpOkText(
        QStringLiteral("Pinned shot id=%1 (%2x%3) to desktop").arg(id).arg(pixmap.width()).arg(pixmap.height()));
}

QJsonObject toolCopyShotToClipboard(const QJsonObject &args)
{
    const qint64 id = readId(args);
    ShotRecord shot;
    QPixmap pixmap;
    QJsonObject failure;
    if (!findHistoryShot(id, &shot, &failure) || !loadShotFile(shot, &pixmap, &failure))
        return failure;
    // Reached only once the picture has loaded, so a wrong id or an unreadable file leaves what
    // the user copied in place.
    ClipboardService::instance().setImage(pixmap);
    return mcpOkText(
        QStringLiteral("Copied shot id=%1 (%2x%3) to clipboard").arg(id).arg(pixmap.width()).arg(pixmap.height()));
}

} // namespace historyfamily

using namespace historyfamily;

// Adds the family to the dispatcher, pairing each name and schema with its handler. The number
// after the name is 0 for the tools that only read, 1 for the delete and 2 for the two that act on
// the desktop.
void registerHistoryTools(McpToolDispatcher &dispatcher)
{
    // count is not listed as required, so a call may leave it out. The default and the bounds
    // repeat those in toolListRecentShots; change both together, or the client is told one range
    // and given another.
    const QJsonObject countSchema{
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("properties"),
         QJsonObject{{QStringLiteral("count"), objType({{"type", QStringLiteral("integer")},
                                                        {"default", 10},
                                                        {"minimum", 1},
                                                        {"maximum", 100}})}}}};
    // The keyword is required, the limit optional. Its 20, 1 and 200 repeat the numbers used in
    // toolSearchShots and have to stay in step with them.
    const QJsonObject searchSchema{
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("required"), QJsonArray{QStringLiteral("keyword")}},
        {QStringLiteral("properties"),
         QJsonObject{{QStringLiteral("keyword"), objType({{"type", QStringLiteral("string")}})},
                     {QStringLiteral("limit"), objType({{"type", QStringLiteral("integer")},
                                                        {"default", 20},
                                                        {"minimum", 1},
                                                        {"maximum", 200}})}}}};

    dispatcher.registerTool(toolSpec(QStringLiteral("list_recent_shots"), 0,
                                 QStringLiteral("List recent screenshots from local history (filename + meta only)."),
                                 countSchema, toolListRecentShots));
    // The pictures and recognised text of the history are screen content: the
    // screenshot switch covers them; names, sizes and times are not.
    dispatcher.registerTool(withImageOutput(readsScreen(
        toolSpec(QStringLiteral("get_shot"), 0, QStringLiteral("Get a previously captured shot by history id (returns image content)."),
             historyIdSchema(), toolGetShot))));
    // Marked as reading the screen because the hits carry snippets of recognised text, unlike the
    // plain list of recent shots.
    dispatcher.registerTool(readsScreen(toolSpec(
        QStringLiteral("search_shots"), 0, QStringLiteral("Search local screenshot history by keyword (matches filename / OCR text)."),
        searchSchema, toolSearchShots)));
    // Held in a variable because it needs one more field, usersOwn, before it is registered.
    ToolSpec deleteShot = destructive(toolSpec(
        QStringLiteral("delete_shot"), 1,
        QStringLiteral("Remove a screenshot from Vorpix's history by id. This also deletes Vorpix's own internal copy "
                       "of the image (a full-resolution one), so it does free roughly that much disk space. What it "
                       "does NOT touch is the ORIGINAL in the user's save folder — that file stays. If you took the "
                       "shot yourself, its result already gave you the original's full path, so you can tell the "
                       "user exactly which file is left behind; for older history entries MCP exposes only the "
                       "filename, not the path. Deleting one of the user's own captures that was saved nowhere else "
                       "(the history's copy is its only one) is gated like click (armed automation, opt-in); your own "
                       "shots are not."),
        historyIdSchema(), toolDeleteShot));
    // Lets the same tool be judged call by call: the function gets the arguments and returns a
    // description if the shot is the user's only copy, or an empty string if not. The tool's text
    // promises the stricter gate for the first case alone.
    deleteShot.usersOwn = usersOnlyCopy;
    dispatcher.registerTool(deleteShot);
    dispatcher.registerTool(toolSpec(QStringLiteral("count_shots"), 0,
                                 QStringLiteral("Return total number of screenshots in local history."),
                                 schemaNoProps(), toolCountShots));
    dispatcher.registerTool(readsScreen(toolSpec(
        QStringLiteral("get_shot_ocr_text"), 0,
        QStringLiteral("Get the stored OCR text of a history shot (does NOT trigger new OCR). Returns empty hint if no "
                       "OCR text is stored yet."),
        historyIdSchema(), toolGetShotOcrText)));
    // A pin lies over the user's desktop, over whatever they work in: the grant, notice
    // and marker of the other acting tools, and a bound on how many and how fast.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("pin_shot"), 2,
        QStringLiteral("Pin a history shot to the desktop as a floating window (Vorpix signature feature). Requires "
                       "the Vorpix GUI to be running. The pin can be moved, resized, and dismissed by the user. It "
                       "lies over the user's desktop, so it is gated like click (armed automation, opt-in); at most "
                       "10 pins a minute and 20 open at once."),
        historyIdSchema(), toolPinShot));
    // Replacing what the user copied acts on the user's desktop, as clipboard_set does:
    // the same grant, notice and marker.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("copy_shot_to_clipboard"), 2,
        QStringLiteral("Copy a history shot image to the system clipboard, so the user can paste it elsewhere (it "
                       "replaces what the user copied). Gated like click (armed automation, opt-in)."),
        historyIdSchema(), toolCopyShotToClipboard));
}

} // namespace vorpix::mcptools
