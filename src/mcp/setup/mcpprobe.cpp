/*
 * Starts the sidecar as a child process with a reduced environment, sends it two JSON-RPC requests
 * over standard input and judges the link by the replies on standard output. The requests are
 * written together and their replies matched by id, so the order of arrival does not matter.
 * Success needs both replies and at least one listed tool; otherwise the result carries a
 * translated error. The child is ended before the probe returns, whichever way it went.
 */
#include "mcp/setup/mcpsetup.h"
#include "base/logger.h"
#include "platform/childprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <algorithm>

namespace vorpix::mcpsetup {

namespace {

// What an MCP client hands the server it starts: the SDK clients pass these few
// variables and the entry's own "env"; nothing else of the user's session (where this
// program keeps its data and sockets the sidecar finds out itself).
QProcessEnvironment clientEnvironment()
{
    const QProcessEnvironment mine = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment env;
    for (const char *name : {"HOME", "LOGNAME", "PATH", "SHELL", "TERM", "USER"}) {
        const QString key = QString::fromLatin1(name);
        // A variable that is missing here stays missing for the child, instead of being passed on
        // as an empty string.
        if (mine.contains(key))
            env.insert(key, mine.value(key));
    }
    // The entry's variables go in last, so they win over an inherited one of the same name.
    const QJsonObject entryEnv = buildMcpServerEntry().value(QStringLiteral("env")).toObject();
    for (auto it = entryEnv.begin(); it != entryEnv.end(); ++it)
        env.insert(it.key(), it.value().toString());
    return env;
}

// Messages are separated by line feeds. Compact JSON contains no raw line feed, so the one
// appended here is the only one in the message.
QByteArray request(const QJsonObject &message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

QString mark(bool received)
{
    return received ? QStringLiteral("✓") : QStringLiteral("✗");
}

} // namespace

ProbeResult probeMcpServer(int timeoutMs)
{
    ProbeResult result;
    QElapsedTimer timer;
    timer.start();

    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // Nobody reads the child's error output here. Sending it to the null device keeps a talkative
    // child from blocking on a full pipe, and standard output carries replies alone.
    child.setStandardErrorFile(QProcess::nullDevice());
    child.setProcessEnvironment(clientEnvironment());
    platform::prepareChild(child, platform::ChildLife::EndsWithThisProgram);
    child.start(sidecarExePath(), {}, QIODevice::ReadWrite);
    // Starting gets at most 3 seconds, or the whole timeout when that is shorter; the time spent
    // counts against the total, as the timer is already running.
    if (!child.waitForStarted(std::min(timeoutMs, 3000))) {
        const QString why = child.error() == QProcess::FailedToStart ? platform::startFailureText(child) : child.errorString();
        result.error = QObject::tr("无法启动 MCP sidecar 子进程（vorpix-mcp）：%1").arg(why);
        child.kill();
        child.waitForFinished(1000);
        return result;
    }

    // The ids 1 and 2 are what the read loop recognises the replies by, so they must stay in step
    // with the tests there.
    child.write(request(QJsonObject{
        {QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
        {QStringLiteral("id"), 1},
        {QStringLiteral("method"), QStringLiteral("initialize")},
        {QStringLiteral("params"),
         QJsonObject{{QStringLiteral("protocolVersion"), QStringLiteral("2024-11-05")},
                     {QStringLiteral("capabilities"), QJsonObject()},
                     {QStringLiteral("clientInfo"),
                      QJsonObject{{QStringLiteral("name"), QStringLiteral("vorpix-selftest")},
                                  {QStringLiteral("version"), QStringLiteral("1.0")}}}}}}));
    child.write(request(QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                    {QStringLiteral("id"), 2},
                                    {QStringLiteral("method"), QStringLiteral("tools/list")}}));
    child.waitForBytesWritten(2000);

    bool gotInit = false;
    bool gotTools = false;
    QString toolsError;
    QByteArray buffer;
    while (timer.elapsed() < timeoutMs && !(gotInit && gotTools)) {
        // The wait is never below 50 ms, so the loop can overrun slightly: with a timeout of 5000
        // and 4990 elapsed, it still waits up to 50 ms.
        const int wait = std::max<qint64>(50, timeoutMs - timer.elapsed());
        // A failed wait means that time ran out or the child closed its output. Bytes that had
        // already arrived are still read before giving up.
        if (!child.waitForReadyRead(wait) && child.bytesAvailable() == 0)
            break;
        buffer += child.readAllStandardOutput();
        qsizetype lf;
        // One read may bring half a line or several lines. Complete ones are taken off the front,
        // and an unfinished rest stays in the buffer for the next read.
        while ((lf = buffer.indexOf('\n')) >= 0) {
            const QByteArray line = buffer.left(lf).trimmed();
            buffer.remove(0, lf + 1);
            if (line.isEmpty())
                continue;
            const QJsonObject reply = QJsonDocument::fromJson(line).object();
            const QJsonValue idValue = reply.value(QStringLiteral("id"));
            // Text that is not JSON parses to an empty object, and notifications have no id. Both
            // end up as -1 and are skipped.
            const int id = idValue.isDouble() ? idValue.toInt() : -1;
            const QJsonObject res = reply.value(QStringLiteral("result")).toObject();
            if (id == 1) {
                gotInit = true;
                result.protocolVersion = res.value(QStringLiteral("protocolVersion")).toString();
                const QJsonObject info = res.value(QStringLiteral("serverInfo")).toObject();
                result.serverName = info.value(QStringLiteral("name")).toString();
                result.build = info.value(QStringLiteral("build")).toString();
            } else if (id == 2) {
                gotTools = true;
                result.toolCount = int(res.value(QStringLiteral("tools")).toArray().size());
                // An error reply has no result, so the tool count is 0 and the message is kept for
                // the log line below.
                toolsError = reply.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString();
            }
        }
    }
    // Taken before the shutdown below, so the reported time covers the exchange and not the
    // child's exit.
    result.elapsedMs = timer.elapsed();

    // Closing its input tells the server that the client has gone. It gets 2 seconds to leave by
    // itself, then it is killed and waited for up to 1 second more.
    child.closeWriteChannel();
    if (!child.waitForFinished(2000)) {
        child.kill();
        child.waitForFinished(1000);
    }

    // A server that lists no tools reaches no running program: the link does not work.
    // What it told the client (in English, for an AI client) goes to the log; the user
    // reads it in the program's own words.
    if (gotInit && gotTools && result.toolCount == 0) {
        if (!toolsError.isEmpty())
            qCWarning(vpService).noquote() << "MCP self-test · the server lists no tools ·" << toolsError.left(400);
        result.error = QObject::tr("MCP 子进程没有列出任何工具 —— 它找不到正在运行的 Vorpix");
        return result;
    }
    if (gotInit && gotTools) {
        result.ok = true;
        return result;
    }
    if (timer.elapsed() < timeoutMs)
        result.error = QObject::tr("MCP 子进程提前退出或响应异常 — 收到 initialize=%1 tools/list=%2").arg(mark(gotInit), mark(gotTools));
    else
        result.error = QObject::tr("MCP 握手超时（%1ms）— 收到 initialize=%2 tools/list=%3")
                           .arg(timeoutMs)
                           .arg(mark(gotInit), mark(gotTools));
    return result;
}

} // namespace vorpix::mcpsetup
