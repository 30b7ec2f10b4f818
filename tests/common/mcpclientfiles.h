#pragma once

#include "mcp/setup/mcpsetup.h"
#include "testsupport.h"

#include <QDir>

namespace vorpix::test {

// AI clients in the states the MCP page tells apart, in the user's home folder: one
// pointing at this program's sidecar (a stand-in script), one at an old program, one
// whose file cannot be read.
inline bool writeMcpClientsInEveryState()
{
    const QString home = QDir::homePath();
    const QString sidecar = home + QStringLiteral("/bin/vorpix-mcp");
    if (!writeFile(sidecar, "#!/bin/sh\n"))
        return false;
    mcpsetup::setSidecarExePathForTesting(sidecar);
    return writeFile(home + QStringLiteral("/.claude.json"),
                     "{\"mcpServers\": {\"vorpix\": {\"command\": \"" + sidecar.toUtf8() + "\"}}}\n")
           && writeFile(home + QStringLiteral("/.cline/mcp.json"),
                        "{\"mcpServers\": {\"vorpix\": {\"command\": \"/opt/old/vorpix-mcp\"}}}\n")
           && writeFile(home + QStringLiteral("/.config/opencode/opencode.json"), "{\"mcp\": {\"vorpix\": ");
}

} // namespace vorpix::test
