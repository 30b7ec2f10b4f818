/*
 * Builds and reads the JSON that tools exchange with their clients, turns arguments into text fit
 * for display or storage, and provides waits that keep the GUI thread working. Stopping rests on a
 * counter: stopRunningToolCalls raises it and quits the registered loops, and calls and waits
 * notice by comparing it with the value saved at their start. The scopes for calls, deferred
 * images and caller chains each save what they replace and restore it when destroyed, so they must
 * end in reverse order of creation. Apart from the mutex-guarded read-only names, this shared
 * state is unlocked.
 */
#include "mcp/mcptools.h"

#include "base/outsidetext.h"
#include "base/pathdisplay.h"
#include "capture/output/pngwriter.h"
#include "mcp/clientbounds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <limits>

namespace vorpix::mcptools {

namespace {

QList<hostguard::HostProc> g_callerHostChain;
// A count and not a flag, because something the GUI runs during one wait can begin another; the
// outer wait must still show as active when the inner one ends.
int g_responsiveWaitDepth = 0;
// Raised by every stop; a call is stopped once it differs from the value at its start.
quint64 g_stopGeneration = 0;
ToolCallScope *g_innermostCall = nullptr;
// Borrowed pointers: StoppableLoop adds and removes them, and a stop quits each loop still listed.
QList<QEventLoop *> g_stoppableLoops;

int currentLoopLevel()
{
    const QThread *thread = QThread::currentThread();
    return thread ? thread->loopLevel() : 0;
}

// Waits `ms` keeping the GUI running; false when a stop came during the wait.
bool waitKeepingGuiRunning(int ms)
{
    if (ms <= 0)
        return true;
    QCoreApplication *app = QCoreApplication::instance();
    // With no application, or off its thread, there are no GUI events to serve here, so a plain
    // sleep does. A stop cannot shorten it, hence the unconditional true.
    if (!app || QThread::currentThread() != app->thread()) {
        QThread::msleep(ulong(ms));
        return true;
    }
    const quint64 generation = g_stopGeneration;
    QElapsedTimer clock;
    clock.start();
    ++g_responsiveWaitDepth;
    struct DepthGuard {
        ~DepthGuard() { --g_responsiveWaitDepth; }
    } guard;
    QEventLoop loop;
    const StoppableLoop stoppable(&loop);
    // The loop is the timer's context object, so when a stop ends a 500 ms wait after 20 ms, the
    // pending timer goes with the loop and never calls into a dead object.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // Timers, repaints and posted events are handled during the wait; mouse and key events stay
    // queued for a later loop.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (generation != g_stopGeneration)
        return false;
    // The loop may end early, as coarse timers can. If a 3000 ms wait comes back after 2900, the
    // last 100 are slept with the GUI blocked; a rest of 5 ms or less is let go.
    const qint64 left = ms - clock.elapsed();
    if (left > 5)
        QThread::msleep(ulong(left));
    return true;
}

// A JSON number that is a whole int, or nothing.
bool wholeInt(double d, int *out)
{
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined. 3.0 passes as 3; 3.5 and 1e10 fail and leave `out` untouched.
    if (!std::isfinite(d) || d != std::floor(d) || d < double(std::numeric_limits<int>::min())
        || d > double(std::numeric_limits<int>::max()))
        return false;
    *out = int(d);
    return true;
}

} // namespace

QJsonObject textContent(const QString &text)
{
    return {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}};
}

// The image is reduced to logical size: 3000x2000 pixels at ratio 2.0 go out as 1500x1000. A null
// pixmap still yields an image item, with empty data.
QJsonObject pixmapToImageContent(const QPixmap &pixmap)
{
    QPixmap copy = pixmap;
    const qreal r = copy.devicePixelRatio();
    if (!copy.isNull() && r > 1.0)
        copy = copy.scaled(qRound(copy.width() / r), qRound(copy.height() / r), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
    copy.setDevicePixelRatio(1.0);
    QImage image = copy.toImage();
    image.setDevicePixelRatio(1.0);
    // While a collector is active the costly PNG encoding is put off: the item carries empty data
    // and the picture's number, and must pass through resolve() before a client can use it.
    if (DeferredImages *deferred = DeferredImages::current(); deferred && !image.isNull()) {
        return {{QStringLiteral("type"), QStringLiteral("image")},
                {QStringLiteral("data"), QString()},
                {QStringLiteral("mimeType"), QStringLiteral("image/png")},
                {QLatin1String(kDeferredImageKey), deferred->add(image)}};
    }
    const QByteArray bytes = image.isNull() ? QByteArray() : pngwriter::encode(image);
    return {{QStringLiteral("type"), QStringLiteral("image")},
            {QStringLiteral("data"), QString::fromLatin1(bytes.toBase64())},
            {QStringLiteral("mimeType"), QStringLiteral("image/png")}};
}

namespace {
DeferredImages *g_deferredImages = nullptr;
}

DeferredImages::DeferredImages()
    : m_outer(g_deferredImages)
{
    g_deferredImages = this;
}

DeferredImages::~DeferredImages()
{
    g_deferredImages = m_outer;
}

DeferredImages *DeferredImages::current()
{
    return g_deferredImages;
}

// The number handed out is the entry's position; appending leaves earlier numbers valid.
int DeferredImages::add(const QImage &image)
{
    m_entries.append({image, {}});
    return int(m_entries.size()) - 1;
}

// Gives -1 for a missing, fractional or out-of-range number. A number is a mere position, so an
// item must be looked up in the collector that issued it.
int DeferredImages::indexOf(const QJsonObject &item) const
{
    const QJsonValue number = item.value(QLatin1String(kDeferredImageKey));
    if (!number.isDouble())
        return -1;
    const int i = number.toInt(-1);
    return i >= 0 && i < m_entries.size() ? i : -1;
}

QImage DeferredImages::image(const QJsonObject &item) const
{
    const int i = indexOf(item);
    return i < 0 ? QImage() : m_entries.at(i).image;
}

// Encodes on first request and keeps the bytes, so later requests for the same picture cost
// nothing. An empty encoding is not remembered and is tried again.
QByteArray DeferredImages::fullSizePng(const QJsonObject &item)
{
    const int i = indexOf(item);
    if (i < 0)
        return {};
    Entry &entry = m_entries[i];
    if (entry.png.isEmpty())
        entry.png = pngwriter::encode(entry.image);
    return entry.png;
}

// Returns only what fullSizePng() has already made; it never encodes, so empty can mean "not yet".
QByteArray DeferredImages::madePng(const QJsonObject &item) const
{
    const int i = indexOf(item);
    return i < 0 ? QByteArray() : m_entries.at(i).png;
}

QJsonObject DeferredImages::resolved(const QJsonObject &item)
{
    if (indexOf(item) < 0)
        return item;
    QJsonObject out = item;
    out.insert(QStringLiteral("data"), QString::fromLatin1(fullSizePng(item).toBase64()));
    out.remove(QLatin1String(kDeferredImageKey));
    return out;
}

// Fills in the deferred items and leaves the others alone; a result without any comes back as it
// was.
QJsonObject DeferredImages::resolve(const QJsonObject &result)
{
    QJsonArray content = result.value(QStringLiteral("content")).toArray();
    bool changed = false;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QJsonObject item = content.at(i).toObject();
        if (!item.contains(QLatin1String(kDeferredImageKey)))
            continue;
        content[i] = resolved(item);
        changed = true;
    }
    if (!changed)
        return result;
    QJsonObject out = result;
    out.insert(QStringLiteral("content"), content);
    return out;
}

// Prefers the collector's original, which spares decoding. Once that collector is gone, a still
// deferred item has only its empty data and gives a null image.
QImage imageOfItem(const QJsonObject &item)
{
    if (const DeferredImages *deferred = DeferredImages::current()) {
        const QImage image = deferred->image(item);
        if (!image.isNull())
            return image;
    }
    const QByteArray bytes = QByteArray::fromBase64(item.value(QStringLiteral("data")).toString().toLatin1());
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes))
        return {};
    return image;
}

QJsonObject mcpOkText(const QString &text)
{
    return {{QStringLiteral("content"), QJsonArray{textContent(text)}}};
}

QJsonObject mcpOkImage(const QPixmap &pixmap)
{
    return {{QStringLiteral("content"), QJsonArray{pixmapToImageContent(pixmap)}}};
}

QJsonObject mcpError(const QString &text)
{
    return {{QStringLiteral("isError"), true}, {QStringLiteral("content"), QJsonArray{textContent(text)}}};
}

// An error result with an extra mark that tells a refusal from a failure in running the tool.
QJsonObject mcpRefused(const QString &text)
{
    QJsonObject r = mcpError(text);
    r.insert(QStringLiteral("_denied"), true);
    return r;
}

QString quotedName(const QString &name)
{
    return clientbounds::clipped(name, outsidetext::kMaxNameChars);
}

QJsonObject withActedElement(QJsonObject result, const QString &name)
{
    if (!name.isEmpty())
        result.insert(QLatin1String(kActedElementKey), name);
    return result;
}

QJsonObject schemaNoProps()
{
    return {{QStringLiteral("type"), QStringLiteral("object")}, {QStringLiteral("properties"), QJsonObject()}};
}

QJsonObject objType(std::initializer_list<std::pair<const char *, QJsonValue>> members)
{
    QJsonObject o;
    for (const auto &[key, value] : members)
        o.insert(QLatin1String(key), value);
    return o;
}

// Accepts numbers and decimal strings: 12, 12.0 and " 12 " all give 12, while 12.5, "12.5" and
// "0x10" give `def`.
int argInt(const QJsonObject &args, const char *key, int def)
{
    const QJsonValue v = args.value(QLatin1String(key));
    int n = 0;
    if (v.isDouble())
        return wholeInt(v.toDouble(), &n) ? n : def;
    if (v.isString()) {
        bool ok = false;
        const int parsed = v.toString().trimmed().toInt(&ok, 10);
        return ok ? parsed : def;
    }
    return def;
}

// A number never falls back to `def`: 0.5 or one beyond int gives false even when `def` is true.
// Unrecognised strings and other types do fall back.
bool argBool(const QJsonObject &args, const char *key, bool def)
{
    const QJsonValue v = args.value(QLatin1String(key));
    if (v.isBool())
        return v.toBool();
    if (v.isDouble()) {
        int n = 0;
        return wholeInt(v.toDouble(), &n) && n != 0;
    }
    if (v.isString()) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("yes"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0") || s == QLatin1String("no"))
            return false;
    }
    return def;
}

// Judges by how a text begins, case included, so the wording of refusals is relied on here:
// rewording those prefixes would make this miss them.
bool looksLikeRefusal(const QJsonObject &result)
{
    const QJsonArray content = result.value(QStringLiteral("content")).toArray();
    for (const QJsonValue &item : content) {
        const QString text = item.toObject().value(QStringLiteral("text")).toString();
        if (text.startsWith(QLatin1String("Refused:")) || text.startsWith(QLatin1String("Yielded:")))
            return true;
    }
    return false;
}

// This form stays untranslated because argumentsShown() searches stored arguments for exactly it;
// change both together. "hello" becomes "5 字".
QString redactedTyping(const QString &text)
{
    return QStringLiteral("%1 字").arg(text.size());
}

namespace {

QString lengthShown(int characters)
{
    return QCoreApplication::translate("vorpix::mcptools", "%n 字", nullptr, characters);
}

struct ReadOnlyTools {
    QMutex mutex;
    QSet<QString> names;
};

ReadOnlyTools &readOnlyTools()
{
    static ReadOnlyTools tools;
    return tools;
}

} // namespace

void noteReadOnlyTool(const QString &tool, bool readOnly)
{
    ReadOnlyTools &tools = readOnlyTools();
    const QMutexLocker lock(&tools.mutex);
    if (readOnly)
        tools.names.insert(tool);
    else
        tools.names.remove(tool);
}

bool isReadOnlyTool(const QString &tool)
{
    ReadOnlyTools &tools = readOnlyTools();
    const QMutexLocker lock(&tools.mutex);
    return tools.names.contains(tool);
}

QString typedLengthShown(const QString &text)
{
    return lengthShown(int(text.size()));
}

// Swaps each stored length for its form in the user's language, copying the text between matches
// as it stands. In {"text":"5 字"} only the quoted value changes; without a match the whole text
// returns unchanged.
QString argumentsShown(QString stored)
{
    static const QRegularExpression length(QStringLiteral("\"(\\d+) 字\""));
    QString shown;
    qsizetype done = 0;
    QRegularExpressionMatchIterator it = length.globalMatch(stored);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        shown += QStringView(stored).mid(done, m.capturedStart() - done);
        shown += QLatin1Char('"') + lengthShown(m.captured(1).toInt()) + QLatin1Char('"');
        done = m.capturedEnd();
    }
    return shown + QStringView(stored).mid(done);
}

// Looks the label up in the page's own translation context, so the quoted name reads as on the
// page; `label` must equal the source string used there.
QString mcpPageLabel(const char *label)
{
    return u'"' + QCoreApplication::translate("vorpix::McpPanel", label) + u'"';
}

QString mcpPageName()
{
    return u'"' + QCoreApplication::translate("vorpix::ControlCenter", "MCP 接入") + u'"';
}

QString commandLineForDisplay(const QString &program, const QStringList &arguments)
{
    QStringList words;
    for (const QString &word : QStringList{program} + arguments)
        words << pathdisplay::forShell(word);
    return words.join(u' ');
}

// A new tool that takes private text must be listed here, and its text must arrive as "text" or
// "value", or argumentsText() will show it in full.
bool carriesPrivateText(const QString &tool)
{
    static const QStringList tools{QStringLiteral("type_text"), QStringLiteral("type_into_element"),
                                   QStringLiteral("background_type"), QStringLiteral("clipboard_set"),
                                   QStringLiteral("set_element_value")};
    return tools.contains(tool);
}

// `lengthOf` picks the replacement: redactedTyping for the fixed form, typedLengthShown for the
// translated one. Only top-level strings are replaced.
QString argumentsText(const QString &tool, const QJsonObject &args, int maxChars, QString (*lengthOf)(const QString &))
{
    QJsonObject shown = args;
    if (carriesPrivateText(tool)) {
        for (const char *key : {"text", "value"}) {
            const QJsonValue v = shown.value(QLatin1String(key));
            if (v.isString())
                shown.insert(QLatin1String(key), lengthOf(v.toString()));
        }
    }
    QString text = QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact));
    // Cutting comes after the replacement, so no private text is left at the cut. With `maxChars`
    // 300, a text of 350 ends up as 301 characters and is no longer parseable JSON.
    if (text.size() > maxChars)
        text = text.left(maxChars) + QStringLiteral("…");
    return text;
}

bool returnsPrivateText(const QString &tool)
{
    return tool == QLatin1String("clipboard_get");
}

// A wait belongs to the innermost call when no event loop was entered since that call
// began: it runs in the call's own handler, not in something the GUI ran meanwhile.
bool waitsForInnermostCall()
{
    // For example, a call begun at loop level 1 waits in a nested loop; a timer slot run there
    // sees level 2, so a stop does not throw through that unrelated slot.
    return g_innermostCall && g_innermostCall->m_loopLevel == currentLoopLevel();
}

namespace {

void throwIfInnermostCallStopped()
{
    if (waitsForInnermostCall() && g_innermostCall->stopped())
        throw ToolCallStopped{};
}

} // namespace

// Throws ToolCallStopped if the call was stopped before or during the wait. The wait's own result
// can be ignored, because the second check compares with the call's start.
void sleepResponsive(int ms)
{
    throwIfInnermostCallStopped();
    waitKeepingGuiRunning(ms);
    throwIfInnermostCallStopped();
}

// A stop still cuts this wait short, but nothing is thrown or reported, so the caller carries on.
void pauseResponsive(int ms)
{
    waitKeepingGuiRunning(ms);
}

ToolCallScope::ToolCallScope()
    : m_generation(g_stopGeneration)
    , m_loopLevel(currentLoopLevel())
    , m_outer(g_innermostCall)
{
    g_innermostCall = this;
}

ToolCallScope::~ToolCallScope()
{
    g_innermostCall = m_outer;
}

bool ToolCallScope::stopped() const
{
    return m_generation != g_stopGeneration;
}

void stopRunningToolCalls()
{
    // Raised before any loop quits, so that every wait that returns already finds the counter
    // changed.
    ++g_stopGeneration;
    // Copied: a loop that quits may end a wait that unregisters itself meanwhile.
    const QList<QEventLoop *> loops = g_stoppableLoops;
    for (QEventLoop *loop : loops)
        loop->quit();
}

// Keeps the bare pointer, so the loop must outlive this object: declare it after the loop.
StoppableLoop::StoppableLoop(QEventLoop *loop)
    : m_loop(loop)
{
    g_stoppableLoops.append(loop);
}

StoppableLoop::~StoppableLoop()
{
    g_stoppableLoops.removeOne(m_loop);
}

// True means the loop ended with no stop meanwhile. Nothing here limits the time, so the caller
// must have arranged what quits the loop.
bool execUnlessStopped(QEventLoop &loop)
{
    // Quitting a loop that is not running yet has no effect, so a stop from before this point
    // would be lost and exec() could block on.
    if (waitsForInnermostCall() && g_innermostCall->stopped())
        return false;
    const quint64 generation = g_stopGeneration;
    const StoppableLoop stoppable(&loop);
    loop.exec();
    return generation == g_stopGeneration;
}

bool responsiveWaitActive()
{
    return g_responsiveWaitDepth > 0;
}

// Lets a wait that does its own blocking count as active for responsiveWaitActive(), through the
// same depth counter.
BusyWaitScope::BusyWaitScope()
{
    ++g_responsiveWaitDepth;
}

BusyWaitScope::~BusyWaitScope()
{
    --g_responsiveWaitDepth;
}

const QList<hostguard::HostProc> &callerHostChain()
{
    return g_callerHostChain;
}

// The previous chain is moved aside before the new one takes its place, so nested scopes each give
// back the chain they found.
CallerHostScope::CallerHostScope(QList<hostguard::HostProc> chain)
    : m_saved(std::move(g_callerHostChain))
{
    g_callerHostChain = std::move(chain);
}

CallerHostScope::~CallerHostScope()
{
    g_callerHostChain = std::move(m_saved);
}

} // namespace vorpix::mcptools
