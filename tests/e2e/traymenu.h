#pragma once

// The rows of the program's menus (its tray menu, a window's context menu) as a screen
// reader reads them, chosen with the keyboard.

#include "a11yclient.h"
#include "e2edesktop.h"

namespace vorpix::test {

// Opens the tray menu, moves to its first row and reads the names of the menu's rows
// (a popup menu is in no window's tree: it is found through the row that took the
// focus); the menu is closed again. Empty when the menu did not open.
inline QStringList trayMenuNames(A11yClient &a11y, qint64 pid)
{
    if (!openTrayMenu(pid) || !xdotool({QStringLiteral("key"), QStringLiteral("Down")}))
        return {};
    A11yNode row;
    (void)QTest::qWaitFor(
        [&] {
            row = a11y.lastFocused(pid);
            return !row.isNull() && row.role == QLatin1String("menu item") && row.has("showing");
        },
        test::scaledMs(15000));
    const A11yNode menu = row.isNull() ? A11yNode() : a11y.parent(row);
    const QStringList names = menu.isNull() ? QStringList() : a11y.names(pid, true, menu.ref);
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    (void)QTest::qWaitFor([&] { return !a11y.refresh(row).has("showing"); }, test::scaledMs(5000));
    return names;
}

// Chooses the row at `path` (a submenu's name, then the row in it) of the menu that is
// open and holds the keyboard, as a user does: each row is reached with Down, a submenu
// is opened with Right and the last row chosen with Return. False when a row of the path
// was not found (the menu is closed again).
inline bool chooseOpenMenuRow(A11yClient &a11y, qint64 pid, const QStringList &path)
{
    if (path.isEmpty())
        return false;
    // The menu row that has the keyboard, once it differs from `previous`.
    const auto focusedRow = [&](int previous) {
        A11yNode row;
        (void)QTest::qWaitFor(
            [&] {
                row = a11y.lastFocused(pid);
                return !row.isNull() && row.role == QLatin1String("menu item") && row.has("showing")
                       && row.ref != previous;
            },
            test::scaledMs(5000));
        return row;
    };
    A11yNode row = focusedRow(0);
    for (qsizetype level = 0; level < path.size(); ++level) {
        // Down to the row (a menu opens with none or its first row active).
        for (int steps = 0; row.name != path[level]; ++steps) {
            if (steps > 40 || !xdotool({QStringLiteral("key"), QStringLiteral("Down")})) {
                xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")});
                return false;
            }
            row = focusedRow(row.ref);
        }
        if (level + 1 < path.size()) {
            if (!xdotool({QStringLiteral("key"), QStringLiteral("Right")}))
                return false;
            row = focusedRow(row.ref);
        }
    }
    return xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

// Opens the tray menu and chooses the row at `path` (see chooseOpenMenuRow).
inline bool chooseTrayRow(A11yClient &a11y, qint64 pid, const QStringList &path)
{
    return !path.isEmpty() && openTrayMenu(pid) && chooseOpenMenuRow(a11y, pid, path);
}

// Opens the context menu of `window` (the right button in its middle) and chooses the
// row named `row` with the keyboard.
inline bool chooseContextMenuRow(A11yClient &a11y, quint64 window, const QString &row)
{
    const qint64 pid = processOfWindow(window);
    const QRect frame = windowGeometry(QString::number(window));
    const QStringList before = visibleWindows(pid);
    return pid && frame.isValid()
        && xdotool({QStringLiteral("mousemove"), QString::number(frame.center().x()), QString::number(frame.center().y())})
        && xdotool({QStringLiteral("click"), QStringLiteral("3")}) && waitForMenu(pid, before)
        && chooseOpenMenuRow(a11y, pid, {row});
}

} // namespace vorpix::test
