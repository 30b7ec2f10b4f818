#pragma once

// What the tests of the MCP core share: a scripted application window, and the
// dispatcher's settings.

#include "mcp/mcptooldispatcher.h"
#include "platform/fake/fakeplatform.h"

#include <QRect>
#include <QSettings>
#include <QString>
#include <QVariantMap>

namespace vorpix::test {

// Adds a mapped, titled application window of process `pid` on top of the fake
// desktop's windows.
inline void addAppWindow(quint64 id, const QString &title, quint32 pid, const QRect &frame)
{
    platform::WindowProps w;
    w.id = id;
    w.title = title;
    w.className = QStringLiteral("app");
    w.pid = pid;
    w.mapped = true;
    w.frameRect = frame;
    w.windowTypes = {QStringLiteral("NORMAL")};
    platform::fake::windows().addWindow(w);
}

// Replaces the dispatcher's settings ("config.ini" of the data directory) with these
// values; the dispatcher reads them at its next call. The tests' user has turned on
// "always allow" for automation unless the values say otherwise; an invalid value
// leaves its key out (a new installation's default).
inline void setDispatcherConfig(const QString &dataDir, const QVariantMap &values)
{
    QSettings s(dataDir + QStringLiteral("/config.ini"), QSettings::IniFormat);
    s.clear();
    QVariantMap all{{QStringLiteral("ai/mcpAutomationAlwaysAllow"), true}};
    all.insert(values);
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (it.value().isValid())
            s.setValue(it.key(), it.value());
    s.sync();
    McpToolDispatcher::resyncConfigForTesting();
}

} // namespace vorpix::test
