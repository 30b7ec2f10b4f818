#pragma once

#include "mcp/hostguard.h"

#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QString>

#include <initializer_list>
#include <utility>

// The toolkit every MCP tool builds its answer and reads its arguments with. A tool
// result is the object of an MCP "tools/call" result: "content" always, "isError"
// only on failure. Keys that begin with "_" are private between a tool and the
// dispatcher, which removes them before the result leaves.
namespace vorpix::mcptools {

inline constexpr const char *kActedElementKey = "_actedElementName";

QJsonObject textContent(const QString &text);
QJsonObject pixmapToImageContent(const QPixmap &pixmap);
QJsonObject mcpOkText(const QString &text);
QJsonObject mcpOkImage(const QPixmap &pixmap);
QJsonObject mcpError(const QString &text);
// An error that is a refusal (a guard said no), audited as "denied".
QJsonObject mcpRefused(const QString &text);
QJsonObject withActedElement(QJsonObject result, const QString &name);
QJsonObject schemaNoProps();
QJsonObject objType(std::initializer_list<std::pair<const char *, QJsonValue>> members);

// Lenient readers: numbers also as digit strings, bools also as numbers or words.
int argInt(const QJsonObject &args, const char *key, int def);
bool argBool(const QJsonObject &args, const char *key, bool def);

// Some text item begins with "Refused:" or "Yielded:".
bool looksLikeRefusal(const QJsonObject &result);
// "%1 字": the length of a typed text, never its content.
QString redactedTyping(const QString &text);
// Tools whose "text" or "value" argument is text the user may not want shown or kept:
// typed passwords, clipboard contents. Audits, workflow pages and
// the chat's turn records keep its length only.
bool carriesPrivateText(const QString &tool);
// Tools whose results carry such text (the clipboard's contents).
bool returnsPrivateText(const QString &tool);

// Waits `ms` while the GUI keeps running timers and sockets (user input waits).
void sleepResponsive(int ms);
bool responsiveWaitActive();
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
