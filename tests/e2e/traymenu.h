#pragma once

// The rows of the program's tray menu as a screen reader reads them.

#include "a11yclient.h"
#include "e2eprogram.h"

namespace vorpix::test {

// Opens the tray menu, moves to its first row and reads the names of the menu's rows
// (a popup menu is in no window's tree: it is found through the row that took the
// focus); the menu is closed again. Empty when the menu did not open.
inline QStringList trayMenuNames(A11yClient &a11y, qint64 pid)
{
    if (!openTrayMenu(pid) || !xdotool({QStringLiteral("key"), QStringLiteral("Down")}))
        return {};
    A11yNode row;
    QTest::qWaitFor(
        [&] {
            row = a11y.lastFocused(pid);
            return !row.isNull() && row.role == QLatin1String("menu item") && row.has("showing");
        },
        15000);
    const A11yNode menu = row.isNull() ? A11yNode() : a11y.parent(row);
    const QStringList names = menu.isNull() ? QStringList() : a11y.names(pid, true, menu.ref);
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QTest::qWaitFor([&] { return !a11y.refresh(row).has("showing"); }, 5000);
    return names;
}

} // namespace vorpix::test
