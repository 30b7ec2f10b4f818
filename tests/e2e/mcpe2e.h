#pragma once

// The MCP end-to-end tests' common ground: the real program started so that the
// sidecar finds it from HOME alone, the official SDK client as a line-driven peer
// (tests/e2e/mcpclient/mcp_driver.mjs), the pieces of a tool result, and the audit
// table as another reader sees it.

#include "e2eprogram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vorpix::test {

// The SDK client as a peer process, one request line in, one result line out.
class McpDriver {
public:
    // The client starts `server` with `serverArgs`: the built sidecar by default, the
    // command an AI client's entry names, or the program's own headless mode
    // (`vorpix --mcp`).
    McpDriver(const QString &home, const QProcessEnvironment &programEnv,
              const QString &server = QStringLiteral(VORPIX_SIDECAR), const QStringList &serverArgs = {})
        : m_server(server), m_serverArgs(serverArgs)
    {
        start(home, programEnv);
    }
    void start(const QString &home, const QProcessEnvironment &programEnv)
    {
        QProcessEnvironment env;
        for (const char *k : {"LOGNAME", "PATH", "SHELL", "TERM", "USER", "VORPIX_SOCKET_DIR"})
            if (programEnv.contains(QLatin1String(k)))
                env.insert(QLatin1String(k), programEnv.value(QLatin1String(k)));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("VORPIX_MCP_CLIENT_MODULES"), QStringLiteral(VORPIX_MCP_CLIENT_MODULES));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(VORPIX_NODE), QStringList{QStringLiteral(VORPIX_MCP_DRIVER), m_server} + m_serverArgs);
        m_process.waitForStarted(test::scaledMs(10000));
    }
    ~McpDriver()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(test::scaledMs(10000)))
            m_process.kill();
    }
    QStringList tools()
    {
        const QByteArray line = readLine(test::scaledMs(30000));
        if (!line.startsWith("tools ")) {
            qWarning() << "the MCP client did not list the tools:" << line << m_process.errorString();
            return {};
        }
        QStringList names;
        for (const QJsonValue &v : QJsonDocument::fromJson(line.mid(6)).array())
            names << v.toString();
        return names;
    }
    QJsonObject call(const QString &name, const QJsonObject &args = {})
    {
        send(name, args);
        return receive();
    }
    // A call whose result is read later (receive), so the test can act meanwhile.
    void send(const QString &name, const QJsonObject &args = {})
    {
        m_process.write(QJsonDocument(QJsonObject{{"name", name}, {"arguments", args}}).toJson(QJsonDocument::Compact) + '\n');
        ++calls;
        ++callsOf[name];
    }
    QJsonObject receive() { return QJsonDocument::fromJson(readLine(test::scaledMs(130000))).object(); }
    // Whether the result of a sent call has come, without waiting for it.
    bool hasResult()
    {
        m_process.waitForReadyRead(0);
        return m_process.canReadLine();
    }
    // False once the client has ended (its connection closed, it crashed).
    bool running() const { return m_process.state() == QProcess::Running; }
    int calls = 0;
    QHash<QString, int> callsOf;

private:
    QByteArray readLine(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!m_process.canReadLine() && t.elapsed() < ms && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(100);
        return m_process.readLine().trimmed();
    }
    QString m_server = QStringLiteral(VORPIX_SIDECAR);
    QStringList m_serverArgs;
    QProcess m_process;
};

// The lines of config.ini ([ai] section) of a user who turned on "always allow" for the
// AI's mouse and keyboard; a new installation has it off.
#define VORPIX_AUTOMATION_ALLOWED "mcpAutomationAlwaysAllow=true\n"

// The program with its data where the sidecar looks for it given only HOME
// (~/.local/share/VorpixQt/Vorpix), `config` as its config.ini; started, with the
// bridge's token and the tool catalogue written.
inline bool startForMcp(Program &vorpix, const QByteArray &config = {})
{
    vorpix.env.insert(QStringLiteral("XDG_DATA_HOME"), vorpix.home.filePath(QStringLiteral(".local/share")));
    vorpix.env.insert(QStringLiteral("XDG_CONFIG_HOME"), vorpix.home.filePath(QStringLiteral(".config")));
    vorpix.process.setProcessEnvironment(vorpix.env);
    const QString dataDir = vorpix.home.filePath(QStringLiteral(".local/share/VorpixQt/Vorpix"));
    if (!config.isEmpty() && !writeFile(dataDir + QStringLiteral("/config.ini"), config))
        return false;
    return vorpix.start() && QFile::exists(dataDir + QStringLiteral("/history.db"))
        && QTest::qWaitFor(
               [&] {
                   return QFile::exists(dataDir + QStringLiteral("/mcp-bridge.token"))
                       && QFile::exists(dataDir + QStringLiteral("/mcp-tools.json"));
               },
               test::scaledMs(30000));
}

inline QString mcpDataDir(const Program &vorpix)
{
    return vorpix.home.filePath(QStringLiteral(".local/share/VorpixQt/Vorpix"));
}

// The text items of a tool result (and a client-side error), joined by line feeds.
inline QString textOf(const QJsonObject &result)
{
    QStringList parts;
    for (const QJsonValue &item : result.value(QStringLiteral("content")).toArray())
        if (item.toObject().value(QStringLiteral("type")).toString() == QLatin1String("text"))
            parts << item.toObject().value(QStringLiteral("text")).toString();
    return parts.join(u'\n') + result.value(QStringLiteral("error")).toString();
}

inline QImage imageOf(const QJsonObject &result)
{
    for (const QJsonValue &item : result.value(QStringLiteral("content")).toArray())
        if (item.toObject().value(QStringLiteral("type")).toString() == QLatin1String("image"))
            return QImage::fromData(QByteArray::fromBase64(item.toObject().value(QStringLiteral("data")).toString().toLatin1()));
    return {};
}

// One row of the MCP audit.
struct AuditRow {
    QString tool;
    QString params;
    QString verdict;
};

inline QList<AuditRow> auditRows(const QString &db)
{
    QList<AuditRow> rows;
    readHistory(db, QStringLiteral("SELECT tool, params, verdict FROM mcp_audit ORDER BY id"), [&](const QSqlQuery &q) {
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    });
    return rows;
}

// tool → number of its audit rows, once there are `total` rows in all.
inline QHash<QString, int> auditCountsOnce(const QString &db, int total, QList<AuditRow> *rows = nullptr)
{
    QList<AuditRow> seen;
    // Fewer rows than expected show in the counts the callers compare.
    (void)QTest::qWaitFor([&] { return (seen = auditRows(db)).size() >= total; }, test::scaledMs(5000));
    QHash<QString, int> counts;
    for (const AuditRow &r : std::as_const(seen))
        ++counts[r.tool];
    if (rows)
        *rows = seen;
    return counts;
}

} // namespace vorpix::test
