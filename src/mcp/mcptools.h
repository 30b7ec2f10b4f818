#pragma once

#include "mcp/hostguard.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QString>

class QEventLoop;

#include <initializer_list>
#include <utility>

// The toolkit every MCP tool builds its answer and reads its arguments with. A tool
// result is the object of an MCP "tools/call" result: "content" always, "isError"
// only on failure. Keys that begin with "_" are private between a tool and the
// dispatcher, which removes them before the result leaves.
namespace vorpix::mcptools {

inline constexpr const char *kActedElementKey = "_actedElementName";
// What the call's audit row says of it, in place of the summary of its answer (for a
// tool whose answer leaves out what the user must be able to check afterwards).
inline constexpr const char *kAuditDetailKey = "_auditDetail";
// The number of a deferred picture in its image item (DeferredImages).
inline constexpr const char *kDeferredImageKey = "_deferredImage";

QJsonObject textContent(const QString &text);
// An image item of the picture at its logical size, as a PNG (the program's encoder);
// inside a DeferredImages scope the PNG is left to the scope.
QJsonObject pixmapToImageContent(const QPixmap &pixmap);

// The pictures of one call whose PNG waits until it is known at what size and in
// what format the client gets them. While a scope is open (the bridge opens one around
// a call, on the GUI thread), pixmapToImageContent keeps the picture here and gives
// the image item empty "data" and a private number. Whoever opened the scope encodes
// each picture once (scaled first where the client asked for a smaller one) and makes
// the full-size file copy off the reply's path; resolve() fills every item still
// without its data before the result leaves.
class DeferredImages {
public:
    DeferredImages();
    ~DeferredImages();
    DeferredImages(const DeferredImages &) = delete;
    DeferredImages &operator=(const DeferredImages &) = delete;

    static DeferredImages *current();

    // The picture an item stands for, or a null image when the item is not one of
    // this scope's.
    QImage image(const QJsonObject &item) const;
    // The full-size PNG of an item's picture, encoded on the first request.
    QByteArray fullSizePng(const QJsonObject &item);
    // That PNG if it was made already; empty otherwise.
    QByteArray madePng(const QJsonObject &item) const;
    // The item with its data: the full-size PNG where it still has none.
    QJsonObject resolved(const QJsonObject &item);
    // Every item of the result resolved.
    QJsonObject resolve(const QJsonObject &result);

    int add(const QImage &image);

private:
    struct Entry {
        QImage image;
        QByteArray png;
    };
    int indexOf(const QJsonObject &item) const;
    QList<Entry> m_entries;
    DeferredImages *m_outer = nullptr;
};

// The picture of an image item: the deferred picture, else its data decoded.
QImage imageOfItem(const QJsonObject &item);
QJsonObject mcpOkText(const QString &text);
QJsonObject mcpOkImage(const QPixmap &pixmap);
QJsonObject mcpError(const QString &text);
// An error that is a refusal (a guard said no), audited as "denied".
QJsonObject mcpRefused(const QString &text);
QJsonObject withActedElement(QJsonObject result, const QString &name);
QJsonObject schemaNoProps();
QJsonObject objType(std::initializer_list<std::pair<const char *, QJsonValue>> members);

// A name from outside (another program's window title or class, a control's name, a
// workflow's or a file's name, recognised text) as a line of a result quotes it: on one
// line and within the bound of names (clientbounds::clipped), so that no name starts a
// line of its own or turns the direction of the lines after it.
QString quotedName(const QString &name);

// Lenient readers: numbers also as digit strings, bools also as numbers or words.
int argInt(const QJsonObject &args, const char *key, int def);
bool argBool(const QJsonObject &args, const char *key, bool def);

// Some text item begins with "Refused:" or "Yielded:".
bool looksLikeRefusal(const QJsonObject &result);
// A command line for people to read: the program and each argument, quoted for a
// POSIX shell where it holds blanks or shell characters, so nothing is ambiguous.
QString commandLineForDisplay(const QString &program, const QStringList &arguments);
// "%1 字": the length of a typed text, never its content, as audits and records keep it.
QString redactedTyping(const QString &text);
// The same length as the user reads it on screen, in the interface's language.
QString typedLengthShown(const QString &text);
// Stored arguments (argumentsText) as the user reads them: the lengths of private
// texts in the interface's language.
QString argumentsShown(QString stored);
// A label of the MCP page of Vorpix's window, and the page's own name, in double
// quotes as the user reads them on screen (in the interface's language): the English
// texts that tell an AI client which switch the user should turn on name it so, and
// the client passes the name on as it stands.
QString mcpPageLabel(const char *label);
QString mcpPageName();
// Tools whose "text" or "value" argument is text the user may not want shown or kept:
// typed passwords, clipboard contents. Audits, workflow pages and
// the chat's turn records keep its length only.
bool carriesPrivateText(const QString &tool);
// Whether the tool catalogue marks a tool read-only (it changes nothing): the dispatcher
// notes each tool as it registers it. False for a tool it does not know.
void noteReadOnlyTool(const QString &tool, bool readOnly);
bool isReadOnlyTool(const QString &tool);
// A call's arguments as compact JSON, the private texts of carriesPrivateText() by
// their length only (as `lengthOf` writes it), cut to `maxChars` characters with "…".
QString argumentsText(const QString &tool, const QJsonObject &args, int maxChars,
                      QString (*lengthOf)(const QString &) = redactedTyping);
// Tools whose results carry such text (the clipboard's contents).
bool returnsPrivateText(const QString &tool);

// Waits `ms` while the GUI keeps running timers and sockets (user input waits).
// Inside a tool call that the kill switch stopped it throws ToolCallStopped, before
// the wait or as soon as the stop comes, for the dispatcher to answer the call.
void sleepResponsive(int ms);
// The same wait for code outside tool calls (the chat's automatic retries): it never
// throws, and the kill switch only ends it early.
void pauseResponsive(int ms);
bool responsiveWaitActive();

// The kill switch's reach into the tool calls running now. The dispatcher keeps a
// ToolCallScope around each handler; stopRunningToolCalls() stops every call open at
// that moment: waits in them end at once (sleepResponsive throws ToolCallStopped when
// it waits for the call itself; event loops of a tool's own end when run through
// execUnlessStopped or registered with StoppableLoop), and the dispatcher answers such
// a call as stopped. Calls started
// afterwards run as usual. GUI thread.
struct ToolCallStopped {};
class ToolCallScope {
public:
    ToolCallScope();
    ~ToolCallScope();
    ToolCallScope(const ToolCallScope &) = delete;
    ToolCallScope &operator=(const ToolCallScope &) = delete;
    bool stopped() const;

private:
    friend bool waitsForInnermostCall();
    quint64 m_generation;
    int m_loopLevel;
    ToolCallScope *m_outer;
};
void stopRunningToolCalls();
// An event loop that a stop quits, for as long as the object lives.
class StoppableLoop {
public:
    explicit StoppableLoop(QEventLoop *loop);
    ~StoppableLoop();
    StoppableLoop(const StoppableLoop &) = delete;
    StoppableLoop &operator=(const StoppableLoop &) = delete;

private:
    QEventLoop *m_loop;
};
// A tool's own wait for what the event loop brings (the OCR engine's answer, the
// recorder's finished file, a replay's end): runs `loop` until it quits, or until a
// stop quits it. False when a stop ended it, or when the call it waits for was stopped
// before and the wait did not begin; the caller then gives up its wait.
bool execUnlessStopped(QEventLoop &loop);
// For a tool that waits in an event loop of its own (the OCR function): while it
// lives, other tool calls are answered as busy, as during sleepResponsive.
class BusyWaitScope {
public:
    BusyWaitScope();
    ~BusyWaitScope();
    BusyWaitScope(const BusyWaitScope &) = delete;
    BusyWaitScope &operator=(const BusyWaitScope &) = delete;
};

// The launching chain of the client whose call is being dispatched.
const QList<hostguard::HostProc> &callerHostChain();
class CallerHostScope {
public:
    explicit CallerHostScope(QList<hostguard::HostProc> chain);
    ~CallerHostScope();
    CallerHostScope(const CallerHostScope &) = delete;
    CallerHostScope &operator=(const CallerHostScope &) = delete;

private:
    QList<hostguard::HostProc> m_saved;
};

} // namespace vorpix::mcptools
