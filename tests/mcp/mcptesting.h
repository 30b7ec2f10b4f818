#pragma once

// What the tests of the MCP core share: a scripted application window.

#include "platform/fake/fakeplatform.h"

#include <QRect>
#include <QString>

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

} // namespace vorpix::test
