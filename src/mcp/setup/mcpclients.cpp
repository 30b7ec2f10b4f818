/*
 * Works out where each supported AI client keeps its MCP configuration, and which server name and
 * executable belong in it. The path functions build on the home folder or the platform's
 * configuration root and return native separators; knownClients gathers them into one table with
 * each file's format. The development build switches the server name and the Claude Code
 * locations, so it stays apart from the normal one. Nothing here reads or writes a configuration
 * file.
 */
#include "mcp/setup/mcpsetup.h"

#include "base/datapaths.h"
#include "base/pathdisplay.h"
#include "mcp/setup/setupfiles.h"
#include "platform/processfunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>

namespace vorpix::mcpsetup {

namespace {

// Guards g_sidecarOverride, which the setter and sidecarExePath may reach from different threads.
QMutex g_sidecarMutex;
QString g_sidecarOverride;

QString home()
{
    return QDir::homePath();
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

bool isDevWorld()
{
    return datapaths::isDevWorld();
}

bool isDevBuild()
{
    return datapaths::isDevBuild();
}

QString serverEntryName()
{
    // Follows the build, not isDevWorld(); the Claude Code paths below use the same test, so name
    // and file switch together.
    return isDevBuild() ? QStringLiteral("vorpix-dev") : QStringLiteral("vorpix");
}

QString currentExePath()
{
    return native(QCoreApplication::applicationFilePath());
}

QString sidecarExePath()
{
    {
        QMutexLocker lock(&g_sidecarMutex);
        // An empty override means none, so passing an empty path to the setter brings back the
        // path beside the application.
        if (!g_sidecarOverride.isEmpty())
            return native(g_sidecarOverride);
    }
    return native(QCoreApplication::applicationDirPath() + QStringLiteral("/vorpix-mcp"));
}

void setSidecarExePathForTesting(const QString &path)
{
    QMutexLocker lock(&g_sidecarMutex);
    g_sidecarOverride = path;
}

QString claudeCodeConfigPath()
{
    return native(home() + (isDevBuild() ? QStringLiteral("/.claude-dev/.claude.json") : QStringLiteral("/.claude.json")));
}

QString claudeDesktopConfigPath()
{
    return native(platform::userConfigRoot() + QStringLiteral("/Claude/claude_desktop_config.json"));
}

QString codexHome()
{
    const QString fromEnv = qEnvironmentVariable("CODEX_HOME");
    // An unset and an empty CODEX_HOME both fall back to the home folder. Cleaning drops a
    // trailing slash, so "/data/codex/" gives "/data/codex/config.toml" without a doubled
    // separator.
    return native(fromEnv.isEmpty() ? home() + QStringLiteral("/.codex") : QDir::cleanPath(fromEnv));
}

QString codexConfigPath()
{
    return native(codexHome() + QStringLiteral("/config.toml"));
}

QString cursorConfigPath()
{
    return native(home() + QStringLiteral("/.cursor/mcp.json"));
}

QString clineConfigPath()
{
    return native(home() + QStringLiteral("/.cline/mcp.json"));
}

QString zedConfigPath()
{
    return native(platform::userConfigRoot() + QStringLiteral("/zed/settings.json"));
}

QString openCodeConfigPath()
{
    return native(platform::userConfigRoot() + QStringLiteral("/opencode/opencode.json"));
}

QString claudeCodeCliCommand()
{
    QString sidecar = sidecarExePath();
    // Undoes the native separators, since a shell may read a backslash as an escape.
    sidecar.replace(u'\\', u'/');
    // Pasted into a terminal: any folder name reaches the client as one word.
    return QStringLiteral("claude mcp add %1 -- %2").arg(serverEntryName(), pathdisplay::forShell(sidecar));
}

QList<McpClient> knownClients()
{
    // Ids and names go through fromLatin1, so they must stay within Latin-1. Paths are computed
    // anew on each call and follow a changed override or environment.
    auto client = [](const char *id, const char *name, const QString &path, ClientFormat format) {
        McpClient c;
        c.id = QString::fromLatin1(id);
        c.displayName = QString::fromLatin1(name);
        c.configPath = path;
        c.format = format;
        return c;
    };
    McpClient claudeCode = client("claude-code", "Claude Code", claudeCodeConfigPath(), ClientFormat::Json);
    // Claude Code alone can have several configuration files; discoverClaudeCodeTargets lists
    // them, and configPath holds just the default one.
    claudeCode.multiTarget = true;
    claudeCode.cliCommand = claudeCodeCliCommand();
    return {claudeCode,
            client("claude-desktop", "Claude Desktop", claudeDesktopConfigPath(), ClientFormat::Json),
            client("codex", "Codex", codexConfigPath(), ClientFormat::CodexToml),
            client("cursor", "Cursor", cursorConfigPath(), ClientFormat::Json),
            client("cline", "Cline", clineConfigPath(), ClientFormat::Json),
            client("zed", "Zed Editor", zedConfigPath(), ClientFormat::Zed),
            client("opencode", "OpenCode", openCodeConfigPath(), ClientFormat::OpenCode)};
}

QList<ClaudeCodeTarget> discoverClaudeCodeTargets()
{
    const bool dev = isDevBuild();
    const QString base = home();
    ClaudeCodeTarget first;
    first.label = dev ? QObject::tr("开发环境（默认）") : QObject::tr("本地生产环境（全局）");
    // Must stay the same path as claudeCodeConfigPath(), or the default target and the client
    // table would name different files.
    first.configPath = native(base + (dev ? QStringLiteral("/.claude-dev/.claude.json") : QStringLiteral("/.claude.json")));
    first.isDefault = true;

    // The default target comes first and is listed even when its file does not exist, so the
    // result is never empty.
    QList<ClaudeCodeTarget> targets{first};
    // Each numbered folder directly under home adds one target; a folder named F gives
    // F/.claude.json there, with isDefault left untouched.
    for (const auto &[n, name] : files::instanceFolders(base, QStringLiteral(".claude"), dev)) {
        ClaudeCodeTarget t;
        t.label = dev ? QObject::tr("开发实例 %1").arg(n) : QObject::tr("实例 %1").arg(n);
        t.configPath = native(base + u'/' + name + QStringLiteral("/.claude.json"));
        targets.append(t);
    }
    return targets;
}

} // namespace vorpix::mcpsetup
